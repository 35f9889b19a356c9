#pragma once

// The host's side of a long operation: it receives percentages (0 to 100)
// and answers whether the operation should stop. The kit never deletes it.

namespace qln {
namespace ug {

class Progress
{
public:
    virtual ~Progress() {}
    virtual void setProgress(int percentage) = 0;
    virtual bool isAbortRequested() = 0;
};

} // namespace ug
} // namespace qln
