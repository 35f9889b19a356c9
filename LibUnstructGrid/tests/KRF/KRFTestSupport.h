#pragma once

// Helpers of the native-format tests: files in the run's private temporary
// folder, binary file contents built word by word in either byte order, the
// messages logged on the format's logger, and a minimal block that opens the
// block base's tools to the tests.

#include "KRF/KROKRFBlock.h"
#include "KRF/KROKRFParser.h"
#include "Foundation/KROString.h"

#include "LogTestSupport.h"
#include "QlnTestSupport.h"

#include "zvlString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace krftest {

inline std::string TempPath(const std::string& name)
{
    return qlntest::tempDir() + "/" + name;
}

inline KRString Path(const std::string& path)
{
    return KRString(path.c_str());
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::wstring Text(const KRString& s)
{
    return std::wstring(~s);
}

// Binary file contents, 32-bit words in this machine's byte order or, for a
// file written on a machine of the other order, reversed.
class Bytes
{
public:
    explicit Bytes(bool bOtherByteOrder = false) : m_bSwap(bOtherByteOrder) {}

    Bytes& Int(int32_t iValue) { return Word(&iValue); }
    Bytes& Float(float fValue) { return Word(&fValue); }
    Bytes& Ints(std::initializer_list<int32_t> values)
    {
        for (int32_t v : values)
            Int(v);
        return *this;
    }
    // An 80-byte text field, zero-padded (or cut).
    Bytes& Text80(const std::string& text)
    {
        std::string field(80, '\0');
        std::memcpy(&field[0], text.data(), std::min<size_t>(text.size(), 80));
        m_bytes += field;
        return *this;
    }
    Bytes& Raw(const std::string& bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    // File header: version 1, or version 2 with an info record.
    Bytes& Header(int iVersion = 1, int iInfoSize = 4, int iCompressed = 0)
    {
        Ints({231272, -160871, 251271, iVersion});
        if (iVersion >= 2)
            Ints({iInfoSize, iCompressed});
        return *this;
    }
    // A block: type id, id, two-word header record with the data size, the
    // data and the end marker.
    Bytes& Block(int iTypeID, int iBlockID, const std::string& data)
    {
        Ints({iTypeID, iBlockID, 8, static_cast<int32_t>(data.size())});
        m_bytes += data;
        return Int(-999);
    }

    const std::string& str() const { return m_bytes; }

private:
    Bytes& Word(const void* pValue)
    {
        char aBytes[4];
        std::memcpy(aBytes, pValue, 4);
        if (m_bSwap)
            std::swap(aBytes[0], aBytes[3]), std::swap(aBytes[1], aBytes[2]);
        m_bytes.append(aBytes, 4);
        return *this;
    }

    bool m_bSwap;
    std::string m_bytes;
};

// The messages logged on "qln.zvl.unstruct.krf" while the guard lives.
class KRFLog
{
public:
    KRFLog() : m_capture("qln.zvl.unstruct.krf") {}

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const zvl::LogEvent& event : m_capture.events())
            messages.push_back(event.message().toUtf8().ptr());
        return messages;
    }
    bool Contains(const std::string& text) const
    {
        for (const std::string& message : Messages())
        {
            if (message.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    size_t Count() const { return m_capture.events().size(); }
    zvl::Logger::Level LevelOf(const std::string& text) const
    {
        for (const zvl::LogEvent& event : m_capture.events())
        {
            if (std::string(event.message().toUtf8().ptr()).find(text) != std::string::npos)
                return event.level();
        }
        return zvl::Logger::LL_DEBUG;
    }

private:
    logtest::CaptureLogger m_capture;
};

// A parser on a new file with the given contents, the input file opened and,
// when asked, its header checked.
inline std::unique_ptr<KRFParser> OpenParser(const std::string& name, const std::string& contents,
                                             bool bCheckHeader = true)
{
    const std::string path = TempPath(name);
    WriteFile(path, contents);
    std::unique_ptr<KRFParser> pParser(new KRFParser(Path(path)));
    EXPECT_TRUE(pParser->OpenInputFile());
    if (bCheckHeader)
    {
        EXPECT_TRUE(pParser->CheckFileHeader());
    }
    return pParser;
}

// A block with the base's tools made public. Its first pass takes an ASCII
// block's lines up to the next keyword line, or a binary block's header by
// its own size and its data section.
class TestBlock : public KRFBlock
{
public:
    TestBlock(KRFParser* pParser, int iBlockID, KRFBlockType blockType = KRF_NODES, int* piDeleted = nullptr)
        : KRFBlock(pParser, iBlockID), m_piDeleted(piDeleted)
    {
        m_blockType = blockType;
    }
    ~TestBlock() override
    {
        if (m_piDeleted)
            ++*m_piDeleted;
    }

    bool ParseBlock() override
    {
        if (!SetBlockStart() || !SkipBlockContents(8, &m_iNumLines, nullptr))
            return false;
        m_bParsed = true;
        return true;
    }
    bool ReadBlock() override { return m_bRead = true; }
    bool WriteBlock() override { return false; }
    int GetSize() override { return m_iNumLines; }
    void FreeBlock() override { m_bRead = false; }

    void SetParsed(bool bParsed) { m_bParsed = bParsed; }
    long long GetBlockStartPos() const { return m_blockStartPos; }

    using KRFBlock::CheckItemCount;
    using KRFBlock::CountLineWords;
    using KRFBlock::GetNumCommaSeparatedValues;
    using KRFBlock::GetString;
    using KRFBlock::Read1DData;
    using KRFBlock::Read3DData;
    using KRFBlock::ReadCommaSeparatedData;
    using KRFBlock::ReadData;
    using KRFBlock::ReadRecord;
    using KRFBlock::ScanLineInts;
    using KRFBlock::SkipBlockContents;
    using KRFBlock::SkipDataSection;
    using KRFBlock::SkipHeader;
    using KRFBlock::ValidateHeaderSize;
    using KRFBlock::WriteCommaSeparatedData;
    using KRFBlock::WriteEOB;
    using KRFBlock::WriteHeader;
    // The option-line id reader; GetID() stays the block id.
    int GetIDOfLine(KRString& sLine) { return KRFBlock::GetID(sLine); }

private:
    int* m_piDeleted;
    int m_iNumLines = 0;
};

} // namespace krftest
