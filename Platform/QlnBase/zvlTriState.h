#pragma once

namespace zvl {

// A flag that can also be undecided (0).
enum TriState
{
    TS_UNDEFINED = 0,
    TS_TRUE = 1,
    TS_FALSE = 2
};

} // namespace zvl
