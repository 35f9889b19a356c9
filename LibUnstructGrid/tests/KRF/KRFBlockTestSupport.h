#pragma once

// Helpers of the tests of the native format's blocks: files parsed by the
// parser's first pass, files written with the writer, and the typed blocks
// found in a parsed file.

#include "KRFTestSupport.h"

#include "Foundation/KROIntArray.h"
#include "KRF/KROKRFBlock.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFParser.h"
#include "Foundation/KROVectorArray.h"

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

// Writes node block #1 of iNumNodes nodes at x = 0, 1, ... (with ids 101,
// 102, ... when asked) through the writer and files it there, so that the
// blocks written after it find it.
inline void WriteNodeBlock(KRFParser& writer, int iNumNodes, bool bNodeIDs)
{
    KRFNodeBlock* pNodes = new KRFNodeBlock(&writer, 1);
    KRVectorArray aNodes;
    KRIntArray aiNodeIDs;
    for (int i = 0; i < iNumNodes; ++i)
    {
        aNodes.AddGrow(KRVector(i, 0, 0));
        aiNodeIDs.AddGrow(101 + i);
    }
    pNodes->SetNodes(aNodes, bNodeIDs ? &aiNodeIDs : nullptr);
    EXPECT_TRUE(pNodes->WriteBlock());
    EXPECT_TRUE(writer.AddBlock(pNodes));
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
