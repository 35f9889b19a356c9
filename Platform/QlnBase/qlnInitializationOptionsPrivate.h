#pragma once

// The framework side of the initialization options (not a public header).

#include "zvlAssert.h"

namespace qln {

class InitializationOptionsPrivate
{
public:
    // Host option 0 continue, 1 throw, 2 console, 3 interactive (the framework
    // keeps it as console); any other value fails an assertion and continues.
    static zvl::Assert::FailedAction toZvlFailedAssertAction(int hostAction);
};

} // namespace qln
