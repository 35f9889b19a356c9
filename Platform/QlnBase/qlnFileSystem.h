#pragma once

// Path texts of the public API, over the framework's file-system helpers:
// the same rules ('/' and '\\' both separate; the kit writes '/').

#include "qlnStr.h"

namespace qln {

class FileSystem
{
public:
    // Everything before the last separator ("/" for a file at the root);
    // a path without a separator is returned as it is.
    static Str parentPath(const Str& path);
    // Everything after the last separator; empty for a path ending in one.
    static Str fileName(const Str& path);
    static Str toNativeSeparators(const Str& path);
};

} // namespace qln
