#pragma once

// KRFBriskBlock: the shared frame of the three blocks that carry a Brisk
// file's viewer state (settings, items, part attributes). They exist in
// binary files only and are never written. Their data section is stored as
// it is, even in a compressed file, and holds records that each begin with
// their own size.
//
// The record counts come from the header record, so before anything is sized
// by them the first pass checks that the data section can hold that many
// records of their smallest size; the second pass loads the data section and
// reads the records from memory, so no record can reach into the next block.

#include "KRF/KROKRFBlock.h"

#include "zvlCodeLocation.h"

#include <memory>
#include <new>

class KRFBriskBlock : public KRFBlock
{
protected:
    KRFBriskBlock(KRFParser* pParser, int iBlockID, KRFBlockType blockType, const wchar_t* pszAsciiMessage);

    // The first pass up to the header record: the start is recorded and an
    // ASCII file refused.
    [[nodiscard]] bool StartParse();
    // The first pass after the header record: the data section must hold at
    // least iMinDataBytes, then it is skipped up to the end marker.
    [[nodiscard]] bool FinishParse(int iDataSize, long long iMinDataBytes);
    // The second pass up to the records: back to the start, the header
    // skipped and the data section loaded.
    [[nodiscard]] bool StartRead();
    // Leaves the data section; sets the read flag when bRead.
    [[nodiscard]] bool FinishRead(bool bRead);

    // The smallest byte count of iNumRecords records (none for a count below
    // 1) of iRecordSize bytes.
    static long long MinBytes(int iNumRecords, int iRecordSize);
    // Reads a record's own size (its first word).
    [[nodiscard]] bool ReadStructSize(int* piStructSize);
    // Reads the rest of a record whose own size was read and tested.
    template <class Record>
    [[nodiscard]] bool ReadRecordBody(Record* pRecord, int iStructSize)
    {
        return ReadRecordFields(pRecord, Record::Layout(), iStructSize);
    }
    // Reads iNumRecords records one after the other. A record whose own size
    // is below iSize (bExact: other than iSize) fails with pszWrongSize.
    template <class Record>
    [[nodiscard]] bool ReadRecords(Record* pRecords, int iNumRecords, int iSize, bool bExact,
                                   const wchar_t* pszWrongSize);
    // A new array of iNumRecords records at their defaults (null for none);
    // false with "Out of memory." when it cannot be had.
    template <class Record>
    [[nodiscard]] bool AllocRecords(std::unique_ptr<Record[]>* ppRecords, int iNumRecords);

private:
    const wchar_t* m_pszAsciiMessage;
};

template <class Record>
bool KRFBriskBlock::AllocRecords(std::unique_ptr<Record[]>* ppRecords, int iNumRecords)
{
    ppRecords->reset();
    if (iNumRecords <= 0)
        return true;
    ppRecords->reset(new (std::nothrow) Record[static_cast<size_t>(iNumRecords)]);
    if (*ppRecords)
        return true;
    return Error(KRString(L"Out of memory."), ZVL_CODE_LOCATION);
}

template <class Record>
bool KRFBriskBlock::ReadRecords(Record* pRecords, int iNumRecords, int iSize, bool bExact, const wchar_t* pszWrongSize)
{
    for (int i = 0; i < iNumRecords; ++i)
    {
        int iStructSize = 0;
        if (!ReadStructSize(&iStructSize))
            return false;
        if (bExact ? iStructSize != iSize : iStructSize < iSize)
            return Error(KRString(pszWrongSize), ZVL_CODE_LOCATION);
        if (!ReadRecordBody(&pRecords[i], iStructSize))
            return false;
    }
    return true;
}
