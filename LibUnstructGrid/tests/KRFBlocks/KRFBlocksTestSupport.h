#pragma once

// Helpers of the tests of the result, state and presentation blocks: the
// three forms of a file (ASCII, binary, compressed binary) and files that
// blocks write themselves, parsed again by a reader.

#include "../KRF/KRFBlockTestSupport.h"

#include <memory>
#include <string>

namespace krftest {

struct FileForm
{
    const char* pszName;
    bool bBinary;
    bool bCompressed;
};

inline const FileForm (&AllForms())[3]
{
    static const FileForm s_aForms[3] = {{"ascii", false, false}, {"binary", true, false}, {"compressed", true, true}};
    return s_aForms;
}

// A parser over a file of the form into which fWrite wrote through the
// writer it is given; the first pass has run (its result in *pbParsed when
// asked, else expected to succeed).
template <class Write>
std::unique_ptr<KRFParser> WrittenAndParsed(const std::string& name, const FileForm& form, Write fWrite,
                                            bool* pbParsed = nullptr)
{
    const std::string fileName = name + "-" + form.pszName;
    const std::string bytes = WrittenFile(fileName + "-written", form.bBinary, form.bCompressed, fWrite);
    std::unique_ptr<KRFParser> pParser = NewParser(fileName, bytes);
    const bool bParsed = pParser->ParseFile(nullptr);
    if (pbParsed)
        *pbParsed = bParsed;
    else
        EXPECT_TRUE(bParsed) << fileName;
    return pParser;
}

// A parser over an ASCII file of the given block lines; the first pass has
// run (its result in *pbParsed when asked, else expected to succeed).
inline std::unique_ptr<KRFParser> ParsedText(const std::string& name, const std::string& blocks,
                                             bool* pbParsed = nullptr)
{
    std::unique_ptr<KRFParser> pParser = NewParser(name, "*KRF-1.00\n" + blocks);
    const bool bParsed = pParser->ParseFile(nullptr);
    if (pbParsed)
        *pbParsed = bParsed;
    else
        EXPECT_TRUE(bParsed) << name;
    return pParser;
}

// A parser over a binary file of the given blocks (a version 1 header in
// front); the first pass has run, its result in *pbParsed when asked.
inline std::unique_ptr<KRFParser> ParsedBinary(const std::string& name, const std::string& blocks,
                                               bool* pbParsed = nullptr)
{
    std::unique_ptr<KRFParser> pParser = NewParser(name, Bytes().Header(1).str() + blocks);
    const bool bParsed = pParser->ParseFile(nullptr);
    if (pbParsed)
        *pbParsed = bParsed;
    else
        EXPECT_TRUE(bParsed) << name;
    return pParser;
}

} // namespace krftest
