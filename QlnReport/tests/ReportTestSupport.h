#pragma once

// Helpers of the report library's tests: temporary paths, the messages the
// report logger receives, and small archives.

#include "LogTestSupport.h"
#include "QlnTestSupport.h"

#include "Foundation/KROString.h"

#include "qlnStr.h"

#include <algorithm>
#include <cstddef>
#include <map>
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

// Field values chained through later keys: "$(a)" expands to 64 x 64 x
// nLetters characters (a holds 64 x "$(b)", b 64 x "$(c)", c the letters).
inline std::map<qln::Str, qln::Str> chainedFields(size_t nLetters)
{
    std::string sA;
    std::string sB;
    for (int i = 0; i < 64; ++i)
    {
        sA += "$(b)";
        sB += "$(c)";
    }
    return {{qln::Str("a"), qln::Str(sA)}, {qln::Str("b"), qln::Str(sB)}, {qln::Str("c"), qln::Str(std::string(nLetters, 'c'))}};
}

} // namespace reptest
