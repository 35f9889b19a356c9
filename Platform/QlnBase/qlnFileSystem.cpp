// Thin forwarding to zvl::FileSystem through the string conversions, so the
// public API and the framework agree on every path rule.

#include "qlnFileSystem.h"

#include "qlnConvert.h"
#include "zvlFileSystem.h"

namespace qln {

Str FileSystem::parentPath(const Str& path)
{
    return Convert::toStr(zvl::FileSystem::parentPath(Convert::toZvlString(path)));
}

Str FileSystem::fileName(const Str& path)
{
    return Convert::toStr(zvl::FileSystem::fileName(Convert::toZvlString(path)));
}

Str FileSystem::toNativeSeparators(const Str& path)
{
    return Convert::toStr(zvl::FileSystem::toNativeSeparators(Convert::toZvlString(path)));
}

} // namespace qln
