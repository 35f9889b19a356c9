#include "zvlFile.h"

#include "zvlString.h"

namespace zvl {

FILE* File::fopen(const String& fileName, const String& mode)
{
    return ::fopen(fileName.toUtf8().ptr(), mode.toUtf8().ptr());
}

FILE* File::shared_fopen(const String& fileName, const String& mode, FileSharedAccessMode /*sharedAccessMode*/)
{
    return fopen(fileName, mode);
}

} // namespace zvl
