#pragma once

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROString.h"

#include "LogTestSupport.h"
#include "zvlLogEvent.h"
#include "zvlString.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace lptest {

// The text as UTF-8, for comparisons and failure messages.
inline std::string Narrow(const KRString& sText)
{
    return zvl::String(sText).toStdString();
}

// The "ASSERT: " lines logged while a capture was active.
inline std::vector<std::string> AssertLines(const logtest::CaptureLogger& capture)
{
    std::vector<std::string> lines;
    for (const zvl::LogEvent& e : capture.events())
    {
        const std::string line = e.message().toStdString();
        if (line.rfind("ASSERT: ", 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

// Runs the call under the throw action and checks that it fails a check whose
// report holds the text (a condition or a message).
template <class Fn>
void ExpectReport(Fn fn, const std::string& text)
{
    try
    {
        fn();
        ADD_FAILURE() << "nothing reported, expected " << text;
    }
    catch (const std::logic_error& e)
    {
        EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
    }
}

// A reference-counted object that tells when it is destroyed.
class Counted : public KRRefCountClass
{
public:
    explicit Counted(int* piDestroyed) : m_piDestroyed(piDestroyed) {}
    ~Counted() override { ++*m_piDestroyed; }

private:
    int* m_piDestroyed;
};

} // namespace lptest
