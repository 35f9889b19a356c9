#pragma once

// What the application layer records of a view beside the view itself:
// nothing yet; every view gets a default record and callers get copies.

namespace qln {
namespace app {

class ViewInfo
{
public:
    ViewInfo() = default;
};

} // namespace app
} // namespace qln
