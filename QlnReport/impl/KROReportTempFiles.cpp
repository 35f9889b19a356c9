// Exclusive temporary files through mkstemps: the C library draws the name
// and opens it with O_CREAT | O_EXCL, drawing again while the name exists.

#include "impl/KROReportTempFiles.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

bool createExclusiveTempFile(const std::string& dir, const std::string& prefix, const std::string& suffix,
                             std::string& pathOut)
{
    pathOut.clear();
    if (dir.empty()) return false;
    std::string sPattern = dir;
    if (sPattern.back() != '/') sPattern += '/';
    sPattern += prefix + "XXXXXX" + suffix;
    std::vector<char> buffer(sPattern.begin(), sPattern.end());
    buffer.push_back('\0');
    const int iFile = ::mkstemps(buffer.data(), static_cast<int>(suffix.size()));
    if (iFile < 0) return false;
    if (::close(iFile) != 0)
    {
        ::unlink(buffer.data());
        return false;
    }
    pathOut.assign(buffer.data());
    return true;
}
