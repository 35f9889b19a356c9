#pragma once

// Helpers of the tests of the native format's blocks: files parsed by the
// parser's first pass, files written with the writer, and the typed blocks
// found in a parsed file.

#include "KRFTestSupport.h"

#include "KROKRFBlock.h"
#include "KROKRFParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace krftest {

// A parser on a new file with the given contents; ParseFile not yet run.
inline std::unique_ptr<KRFParser> NewParser(const std::string& name, const std::string& contents)
{
    const std::string path = TempPath(name);
    WriteFile(path, contents);
    return std::unique_ptr<KRFParser>(new KRFParser(Path(path)));
}

// The bytes of a new file written by the writer: its header, then what
// fWrite writes through the parser it is given.
template <class Write>
std::string WrittenFile(const std::string& name, bool bBinary, bool bCompressed, Write fWrite)
{
    const std::string path = TempPath(name);
    KRFParser writer(KRString(L""));
    writer.SetOutputFile(Path(path));
    EXPECT_TRUE(writer.CreateOutputFile(bBinary, bCompressed)) << name;
    fWrite(writer);
    EXPECT_TRUE(writer.CloseOutputFile()) << name;
    return ReadFile(path);
}

// The bytes of a new file into which a block (of another parser) writes
// itself; whether the write succeeds is checked against bWritten. The block
// keeps its own parser.
inline std::string WrittenBlock(const std::string& name, KRFBlock& block, bool bBinary, bool bCompressed,
                                bool bWritten)
{
    KRFParser* pOwnParser = block.GetParser();
    const std::string bytes = WrittenFile(name, bBinary, bCompressed, [&](KRFParser& writer) {
        block.SetParser(&writer);
        EXPECT_EQ(bWritten, block.WriteBlock()) << name;
    });
    block.SetParser(pOwnParser);
    return bytes;
}

// The block of a type and id in a parsed file, as its class; null when
// there is none or it has another class.
template <class Block>
Block* BlockOf(KRFParser& parser, KRFBlockType blockType, int iBlockID)
{
    return dynamic_cast<Block*>(parser.GetBlock(blockType, iBlockID));
}

} // namespace krftest
