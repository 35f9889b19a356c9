#pragma once

// Helpers of the Brisk tests: Brisk files written with the parser's own
// write primitives (a writer whose file header is the Brisk one, blocks
// closed by the Brisk marker), and the records of the settings, items and
// part-attribute blocks written field by field up to a chosen own size.

#include "KRFTestSupport.h"

#include "KRF/KROKRFBriskParser.h"
#include "KRF/KROKRFBriskRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace krftest {

// Block type ids of the three blocks.
constexpr int PART_ATTRIBUTES_ID = 1017;
constexpr int SETTINGS_ID = 1018;
constexpr int ITEMS_ID = 1019;

class BriskWriter : public KRFBriskParser
{
public:
    BriskWriter() : KRFBriskParser(KRString(L"")) {}

    // The Brisk header; the passed-over word is 77.
    bool WriteFileHeader() override
    {
        for (int iWord : {231272, -160871, -251271, -7897451, 8871211, 77})
        {
            if (!Write(iWord))
                return false;
        }
        return IsCompressedFile() ? Write(2) && WriteFileInfo() : Write(1);
    }
};

// One record of a block's data section: its fields up to iOwnSize (the size
// word included) are written, and zero bytes fill the rest of the own size.
struct RecordToWrite
{
    const void* pRecord;
    const KRFRecordLayout* pLayout;
    int iOwnSize;
};

template <class Record>
RecordToWrite Rec(const Record& record, int iOwnSize = static_cast<int>(sizeof(Record)))
{
    return {&record, &Record::Layout(), iOwnSize};
}

inline bool WriteRecord(KRFParser& writer, const RecordToWrite& record)
{
    const unsigned char* pubRecord = static_cast<const unsigned char*>(record.pRecord);
    bool bOK = writer.Write(record.iOwnSize);
    int iWritten = 4;
    for (int i = 1; i < record.pLayout->iNumFields && bOK; ++i)
    {
        const KRFRecordField& field = record.pLayout->pFields[i];
        const int iSize = field.kind == KRF_FIELD_TEXT ? KRF_TEXT_FIELD_SIZE : 4;
        if (field.iOffset + iSize > record.iOwnSize)
            break;
        if (field.kind == KRF_FIELD_TEXT)
            bOK = writer.Write(pubRecord + field.iOffset, KRF_TEXT_FIELD_SIZE);
        else if (field.kind == KRF_FIELD_FLOAT)
        {
            float fValue = 0.0f;
            std::memcpy(&fValue, pubRecord + field.iOffset, 4);
            bOK = writer.Write(fValue);
        }
        else
        {
            int iValue = 0;
            std::memcpy(&iValue, pubRecord + field.iOffset, 4);
            bOK = writer.Write(iValue);
        }
        iWritten = field.iOffset + iSize;
    }
    if (bOK && record.iOwnSize > iWritten)
    {
        const std::vector<unsigned char> zeros(static_cast<size_t>(record.iOwnSize - iWritten), 0);
        bOK = writer.Write(zeros.data(), static_cast<int>(zeros.size()));
    }
    return bOK;
}

// A block: type id, block id, the header record (own size, data size, the
// given words), the records as the data section (stored as is) and the end
// marker of the writer. A data size other than -1 replaces the real one.
inline void WriteBriskBlock(KRFParser& writer, int iTypeID, int iBlockID, const std::vector<int>& headerWords,
                            const std::vector<RecordToWrite>& records, int iStoredDataSize = -1)
{
    int iDataSize = 0;
    for (const RecordToWrite& record : records)
        iDataSize += record.iOwnSize;
    EXPECT_TRUE(writer.Write(iTypeID) && writer.Write(iBlockID));
    EXPECT_TRUE(writer.Write(8 + 4 * static_cast<int>(headerWords.size())));
    EXPECT_TRUE(writer.Write(iStoredDataSize >= 0 ? iStoredDataSize : iDataSize));
    for (int iWord : headerWords)
        EXPECT_TRUE(writer.Write(iWord));
    for (const RecordToWrite& record : records)
        EXPECT_TRUE(WriteRecord(writer, record));
    EXPECT_TRUE(writer.WriteEOB());
}

// The bytes of a new Brisk file: the header, then what fWrite writes.
inline std::string BriskFile(const std::string& name, const std::function<void(KRFParser&)>& fWrite,
                             bool bCompressed = false)
{
    const std::string path = TempPath(name);
    BriskWriter writer;
    writer.SetOutputFile(Path(path));
    EXPECT_TRUE(writer.CreateOutputFile(true, bCompressed)) << name;
    fWrite(writer);
    EXPECT_TRUE(writer.CloseOutputFile()) << name;
    return ReadFile(path);
}

// The same file as written on a machine of the other byte order (files of
// words only).
inline std::string Swapped(std::string bytes)
{
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
    {
        std::swap(bytes[i], bytes[i + 3]);
        std::swap(bytes[i + 1], bytes[i + 2]);
    }
    return bytes;
}

} // namespace krftest
