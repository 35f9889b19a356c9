// The tools' one-line form of a text that came from a file: what shows on
// the terminal, and where it is cut.

#include "../KRToolMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// At most 400 bytes are shown; a text longer than that is cut there and
// says so with "...", one of 400 bytes is whole. Line ends join the lines,
// other control bytes become blanks.
TEST(KRToolMessages, OneLineCutsWhatIsLongerThanItsBoundWithDots)
{
    const std::string fill400(400, 'x');
    const struct
    {
        const char* what;
        std::string text;
        std::string line;
    } cases[] = {
        {"400 bytes", fill400, fill400},
        {"401 bytes", fill400 + "y", fill400 + "..."},
        {"many more", fill400 + std::string(5000, 'y'), fill400 + "..."},
        {"400 bytes and a line end", fill400 + "\n", fill400},
        {"400 bytes and blanks", fill400 + " \t\r\n ", fill400},
        {"a line end past 400 bytes", fill400 + "\nmore", fill400 + "..."},
        {"lines", "first\nsecond.\nthird", "first; second. third"},
        {"control bytes", std::string("a\x1b[31mb\tc\x7f", 10), "a [31mb c"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.line, krtool::OneLine(c.text)) << c.what;
    }
    EXPECT_EQ("abc...", krtool::OneLine("abcdef", 3));
    EXPECT_EQ("abc", krtool::OneLine("abc", 3));
}

// An option begins with "-" and is more than that: a bare "-" is an
// operand wherever it stands, and so is the empty argument; after an
// option that takes a value it is that value, as anything is. "-x" and
// "--bogus" are unknown options.
TEST(KRToolMessages, ReadArgumentsTakesABareDashForAnOperand)
{
    using Options = std::vector<std::pair<std::string, std::string>>;
    const struct
    {
        std::vector<const char*> arguments;
        std::string mistake;
        std::vector<std::string> operands;
        Options options;
    } cases[] = {
        {{"-"}, "", {"-"}, {}},
        {{"in.krf", "-", "--state", "2"}, "", {"in.krf", "-"}, {{"--state", "2"}}},
        {{"--undeformed", "-", "out.png"}, "", {"-", "out.png"}, {{"--undeformed", ""}}},
        {{"--state", "-", "-"}, "", {"-"}, {{"--state", "-"}}},
        {{"", "-"}, "", {"", "-"}, {}},
        {{"-", "-x"}, "unknown option -x", {"-"}, {}},
        {{"--bogus", "-"}, "unknown option --bogus", {}, {}},
        {{"-", "--state"}, "--state needs a value", {"-"}, {}},
    };
    for (const auto& c : cases)
    {
        std::vector<char*> argv = {const_cast<char*>("tool")};
        std::string what = "tool";
        for (const char* argument : c.arguments)
        {
            argv.push_back(const_cast<char*>(argument));
            what += std::string(" '") + argument + "'";
        }
        krtool::Arguments arguments;
        EXPECT_EQ(c.mistake, krtool::ReadArguments(static_cast<int>(argv.size()), argv.data(),
                                                   {{"--state", true}, {"--undeformed", false}}, &arguments))
            << what;
        EXPECT_EQ(c.operands, arguments.operands) << what;
        EXPECT_EQ(c.options, arguments.options) << what;
        EXPECT_FALSE(arguments.bVerbose) << what;
    }
}

} // namespace
