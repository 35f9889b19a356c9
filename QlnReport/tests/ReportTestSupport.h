#pragma once

// Helpers of the report library's tests: temporary paths, the messages the
// report logger receives, and small archives.

#include "LogTestSupport.h"
#include "QlnTestSupport.h"

#include "Foundation/KROString.h"

#include <algorithm>
#include <string>
#include <vector>

namespace reptest {

// The rule under each heading of a template's validation summary.
inline const std::string kSumSep = "---------------------------------\r\n";

inline std::string path(const std::string& name)
{
    return qlntest::tempDir() + "/" + name;
}

inline KRString krPath(const std::string& name)
{
    return KRString(path(name).c_str());
}

// Captures the errors of "qln.comp.Report" while it lives.
class ReportLog
{
public:
    ReportLog() : m_capture("qln.comp.Report") {}
    std::vector<std::string> messages() const { return m_capture.messages(); }
    bool has(const std::string& message) const
    {
        const std::vector<std::string> all = messages();
        return std::find(all.begin(), all.end(), message) != all.end();
    }
    bool empty() const { return m_capture.events().empty(); }

private:
    logtest::CaptureAllLevels m_capture;
};

} // namespace reptest
