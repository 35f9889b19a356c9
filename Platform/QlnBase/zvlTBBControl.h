#pragma once

// The switch for parallel execution of the scene library's loops. The
// headless stand-in runs every loop serially, so it only answers the switch.

namespace zvl {

class TBBControl
{
public:
    TBBControl() = delete;

    static bool isEnabled();
    static void setEnabled(bool enabled);
};

} // namespace zvl
