#pragma once

// The engine's progress object over the host's: percentages (already mapped
// into the engine's current sub-range) go to the host's setProgress, and the
// host's abort answer goes back to the engine. Null host: nothing reported,
// never aborted.

#include "Foundation/KROProgress.h"

namespace qln {
namespace ug {

class Progress;

class NqAPIProgress : public KRProgress
{
public:
    explicit NqAPIProgress(Progress* progress) : m_progress(progress) {}

protected:
    void OnUpdateProgress(int percentage) override;
    bool OnCheckAbort() override;

private:
    Progress* m_progress;
};

} // namespace ug
} // namespace qln
