#pragma once

// KRFBlock: the base of every block of a native (KRF) file. A block is read in
// two passes: ParseBlock records where it starts and what its header says
// (counts, options, the data size) while the parser scans the file, and
// ReadBlock loads its contents on demand later; FreeBlock drops them again.
// The base holds what every block has and gives the derived blocks their
// common tools: the readers that load numbers item by item from ASCII lines
// or binary data sections, comma-separated integer lists with ranges, header
// and end handling, header records, and error reports in the block's words.
//
// A block holds a plain pointer to its parser and must not outlive it.

#include "KRF/KROKRFCommon.h"
#include "Foundation/KROString.h"

#include "zvlRef.h"

#include <cstdint>
#include <new>
#include <type_traits>

class KRFParser;
class KRFloatArray;
class KRIntArray;
class KRVector;
class KRVectorArray;

namespace zvl {
class CodeLocation;
class Logger;
} // namespace zvl

class KRFBlock
{
public:
    KRFBlock(KRFParser* pParser, int iBlockID);
    virtual ~KRFBlock();

    KRFBlock(const KRFBlock&) = delete;
    KRFBlock& operator=(const KRFBlock&) = delete;

    // "%ls - ID: %d" of keyword and id; derived blocks append lines.
    virtual KRString GetBlockInfo();
    // "id, " for every id of the list, as the block descriptions list them:
    // built in one buffer, so a list of any length costs one pass.
    static KRString IDListInfo(const KRIntArray& aiIDs);
    [[nodiscard]] virtual bool VerifyBlock();
    [[nodiscard]] virtual bool ParseBlock() = 0;
    [[nodiscard]] virtual bool ReadBlock() = 0;
    [[nodiscard]] virtual bool WriteBlock() = 0;
    virtual int GetSize() = 0;
    virtual void FreeBlock() = 0;

    int GetID() const { return m_iBlockID; }
    void SetID(int iBlockID) { m_iBlockID = iBlockID; }
    KRFBlockType GetType() const { return m_blockType; }
    KRString GetToken() const;
    KRFParser* GetParser() { return m_pParser; }
    const KRFParser* GetParser() const { return m_pParser; }
    void SetParser(KRFParser* pParser) { m_pParser = pParser; }
    [[nodiscard]] bool IsParsed() const { return m_bParsed; }
    [[nodiscard]] bool IsRead() const { return m_bRead; }
    int GetDataSize() const { return m_iDataSize; }

    // Intrusive reference count; the last Release deletes the block.
    int AddRef();
    int Release();
    int GetRefCount() const { return m_iRefCount; }

    [[nodiscard]] bool SetBlockStart();
    [[nodiscard]] bool GotoBlockStart();
    // Parses this block from another block's start (the same parser's).
    [[nodiscard]] bool Clone(const KRFBlock* pSource);

    // Logs "%1\nBlock Type: %2. ID: %3" at error level; always false.
    bool Error(KRString sMessage, const zvl::CodeLocation& location);
    // The line of a text file that holds the block's keyword line, counted
    // from 1; 0 in a binary file and before the first pass.
    int GetKeywordLine() const { return m_iKeywordLine; }
    // Tells what the reader passes over of a text file, so that a file that
    // loads as less than its author wrote says why: logs the warning
    // "line N: WHAT is passed over" (no line when iLine is 0 or less).
    void PassedOver(int iLine, const KRString& sWhat) const;
    // "*KEYWORD ID", the block as its keyword line names it.
    KRString KeywordLineName() const;

protected:
    // Headers and ends.
    [[nodiscard]] bool SkipHeader();
    // The start of a second pass: a block not parsed is refused ("Block not
    // parsed"); then back to the block start and past the header ("Error
    // skipping header").
    [[nodiscard]] bool StartReadBlock();
    // The end of a second pass: a failed read drops what it read
    // (FreeBlock), a successful one marks the block read. Returns bRead.
    [[nodiscard]] bool FinishRead(bool bRead);
    [[nodiscard]] bool SkipDataSection(int iDataSize);
    [[nodiscard]] bool ValidateHeaderSize(int iHeaderSize, int iMinSize);
    // The first pass over a block's extent without looking at its contents:
    // in an ASCII file every line up to the next keyword line (handed back)
    // or the end of the file, counting the lines that are no option lines;
    // in a binary file the header record by its own size (tested against the
    // minimum when one above 0 is given) and the data section behind it.
    [[nodiscard]] bool SkipBlockContents(int iMinHeaderSize, int* piNumDataLines, int* piHeaderSize);
    [[nodiscard]] bool WriteHeader();
    [[nodiscard]] bool WriteEOB();
    // The start of writing a block that holds its contents while read: a
    // block of a file that is not read is refused ("Block not read"), as it
    // would come out empty; then the header ("Error writing the header").
    [[nodiscard]] bool StartWriteBlock();
    // Whether a data section of the stored size can hold iNumRecords records
    // of at least iRecordSize bytes each (*pbHolds), for first passes that
    // check a count from the file before they make an object per record. In
    // a plain file the stored size and the bytes the file holds after the
    // current position decide. A compressed section is not unpacked here:
    // each record must have a byte of the section as stored, and the read
    // checks the unpacked bytes as it takes the records. False when the
    // stored size is negative.
    [[nodiscard]] bool DataSectionHolds(int iDataSize, long long iNumRecords, long long iRecordSize, bool* pbHolds);
    // The same for a block whose read checks a plain file's section as it
    // takes the records (a count past it fails the read of this block
    // alone): in a compressed file only, a section that cannot hold the
    // records is refused ("Block data too short for its item count").
    [[nodiscard]] bool CompressedSectionHolds(int iDataSize, long long iNumRecords, long long iRecordSize);
    // Whether the compressed data section being read may unpack to iNumBytes
    // of a model's arrays (coordinates, connectivity), which a loaded
    // geometry holds for all its blocks at once: up to 2 MB, and beyond that
    // no more than 256 times the section's stored bytes, which real
    // coordinates and connectivity never come near; else "Error reading data
    // section of a block into memory". Always true outside a compressed
    // section, and for a count the payload cannot hold (the reads find the
    // section too short).
    [[nodiscard]] bool CompressedArraysHold(long long iNumBytes);
    // Loads the data section that the first pass recorded; logs "Error
    // reading start of data block" when it cannot. The payload size goes to
    // piPayloadSize when given.
    [[nodiscard]] bool StartReadDataSection(int* piPayloadSize = nullptr);
    // After a binary block's data section was collected (bSectionWritten:
    // every write into it succeeded): finishes it, puts the size as stored
    // into *piRecordDataSize, then writes the header record and the section
    // ("Error writing data block to file").
    [[nodiscard]] bool WriteRecordAndDataSection(const void* pRecord, int iRecordSize, int32_t* piRecordDataSize,
                                                 bool bSectionWritten = true);

    // Reads a header record by the reading rule: its own size (tested
    // against the kind's minimum), the fields that lie wholly inside it
    // (absent optional fields take their values of absence), then skips to
    // its end.
    [[nodiscard]] bool ReadRecord(void* pRecord, const KRFRecordLayout& layout);
    // The same after the own size was read and tested by the caller: the
    // size goes into the record, then the fields and the skip to its end.
    [[nodiscard]] bool ReadRecordFields(void* pRecord, const KRFRecordLayout& layout, int iOwnSize);
    template <class Record>
    [[nodiscard]] bool ReadRecord(Record* pRecord)
    {
        return ReadRecord(pRecord, Record::Layout());
    }

    // Checks a count read from the file before anything is sized by it:
    // in a binary file the data still to be read must hold iNumItems items of
    // iBytesPerItem bytes; in an ASCII file, where every item is a line,
    // iNumItems items of iValuesPerItem values cannot need more lines and
    // values than bytes remain.
    [[nodiscard]] bool CheckItemCount(long long iNumItems, long long iValuesPerItem, long long iBytesPerItem);

    // Option line helpers: the text between the first two double quotes, and
    // the number after the first '#'.
    KRString GetString(KRString& sLine);
    int GetID(KRString& sLine);
    // Whether the first word of a line is the keyword, and the second word
    // as KRString::AsInt reads it (iDefault when it has none): what
    // GetFirstWord and GetNextWord give, without copying the line, for the
    // option lines that come once per step.
    [[nodiscard]] static bool FirstWordIs(const KRString& sLine, const wchar_t* pszKeyword);
    static int SecondWordAsInt(const KRString& sLine, int iDefault);

    // Item readers (see the source for the line formats).
    [[nodiscard]] bool ReadData(KRIntArray* paiValues, int iValuesPerItem, int iNumItems, KRIntArray* paiIDs);
    [[nodiscard]] bool ReadData(int* piValues, int iValuesPerItem, int iNumItems, int* piIDs);
    [[nodiscard]] bool ReadData(KRFloatArray* pafValues, int iValuesPerItem, int iNumItems, KRIntArray* paiIDs);
    [[nodiscard]] bool ReadData(float* pfValues, int iValuesPerItem, int iNumItems, int* piIDs);
    [[nodiscard]] bool ReadData(KRVectorArray* paVectors, int iNumItems, KRIntArray* paiIDs);
    [[nodiscard]] bool Read3DData(int* piMap, KRVector* pData, KRVector* pData2, int iNumItems);
    [[nodiscard]] bool Read1DData(int* piMap, KRVector* pVec, float* pfData, int iNumItems);
    // Binary items of the loaded data section, each [int32 id] and one float32
    // (into pafValues) or three (into paVectors, widened): the arrays are
    // replaced by exactly iNumItems items, and the ids by as many when paiIDs
    // is given. One check that the section holds them all, then the words are
    // copied out in chunks, swapped and spread, with no call per item.
    [[nodiscard]] bool ReadBinaryItems(KRFloatArray* pafValues, KRVectorArray* paVectors, KRIntArray* paiIDs,
                                       int iNumItems);
    // The binary step records of the step blocks begin with the step number,
    // the 80-byte step name and the time.
    [[nodiscard]] bool ReadStepRecordStart(int* piStepNumber, KRString* psName, float* pfTime);
    // Replaces the list by iNumIDs ids (of blocks of listedType) of the
    // loaded data section, once the count is found to be 0 or more and
    // within what the section still holds, and in a compressed file no more
    // than the file's blocks of that type or 16 a stored byte of the section
    // (else "Block data too short for its item count").
    [[nodiscard]] bool ReadIDList(KRIntArray* paiIDs, int iNumIDs, KRFBlockType listedType);
    // The check of ReadIDList alone, without a message.
    [[nodiscard]] bool IDListFits(long long iNumIDs, KRFBlockType listedType);

    // Comma-separated integer lists with ranges ("1, 3-5, 9").
    // Appends a list of at most 2^20 values (more fails the read).
    [[nodiscard]] bool ReadCommaSeparatedData(KRIntArray* paiValues);
    // Appends a text list of block ids, read as the list above, but of any
    // length: a range stands for every id in it, first, first + 1, ...,
    // last, whether the file holds those blocks or not, and what the ranges
    // of the file's lists stand for together is held to the parser's range
    // ids (TakeRangeIDs, as many as the file has bytes; past them: "The
    // block's id ranges name more blocks than the file could list"), taken
    // before any id of a range is made and given back by ReleaseRangeIDs.
    [[nodiscard]] bool ReadBlockIDList(KRIntArray* paiIDs);
    // For a block that drops the lists it read with ReadBlockIDList.
    void ReleaseRangeIDs();
    [[nodiscard]] bool ReadCommaSeparatedData(int* piValues, int iNumValues);
    int GetNumCommaSeparatedValues(KRString& sLine);

    // The words of a line, as many as KRString::GetNumWords counts, as
    // integers (each its leading integer, 0 when it has none); at most
    // iMaxValues are stored. Returns the number of words.
    static int ScanLineInts(const KRString& sLine, int* piValues, int iMaxValues);
    // The same over the zero-terminated 8-bit text of the parser's current
    // line (KRFParser::GetCurrentLineText), without widening it.
    static int ScanLineInts(const char* pszLine, int* piValues, int iMaxValues);
    // The number of words KRString::GetNumWords counts in the widened line,
    // taken from the zero-terminated 8-bit text of a line.
    static int CountLineWords(const char* pszLine);
    [[nodiscard]] bool WriteCommaSeparatedData(const KRIntArray& aiValues);
    // The first iNumValues words of a line (words end at a blank, tab or
    // comma) as floats; a word that is missing or no number gives 0.
    static void ScanLineFloats(const KRString& sLine, float* pfValues, int iNumValues);
    // A formatted scan of blank-separated numbers, as sscanf with "%d" for
    // each 'i' and "%g" for each 'f' of pszKinds would in the "C" locale:
    // ints go to piInts, floats to pfFloats, in order; the scan stops at the
    // first text that is no number. Returns the number of values scanned.
    static int ScanLineNumbers(const KRString& sLine, const char* pszKinds, int* piInts, float* pfFloats);

    int m_iBlockID;
    bool m_bParsed;
    bool m_bRead;
    KRFBlockType m_blockType;
    KRFParser* m_pParser;
    long long m_blockStartPos;
    int m_iKeywordLine;
    int m_iDataSize;
    int m_iRefCount;
    zvl::ref<zvl::Logger> m_logger;

private:
    [[nodiscard]] bool CheckParsedAndCount(int iNumItems, const char* pszCountMessage);
    [[nodiscard]] bool ReadVectorItems(int* piMap, KRVector* pVec, KRVector* pVec2, float* pfData, int iNumItems);
    // A list of at most iMaxValues values (*pbTooMany past them); its ranges
    // stand for every value in them, those of a list of block ids
    // (bBlockIDs) counted against the parser's range ids.
    [[nodiscard]] bool ReadCommaList(KRIntArray* paiValues, long long iMaxValues, bool* pbTooMany,
                                     bool bBlockIDs = false);
    [[nodiscard]] bool ReadLongCommaList(KRIntArray* paiValues, bool bBlockIDs);
    [[nodiscard]] bool AppendRangeBlockIDs(KRIntArray* paiValues, int iFirst, int iLast, long long iMaxValues,
                                           bool* pbTooMany);

    // What the lists of this block took of the parser's range ids.
    long long m_iRangeIDs;
};

// The start of a block's ReadBlock: 0 when the block is read already, -1
// when it is not parsed ("Block not parsed") or its start cannot be reached,
// else 1 with the parser at the block start.
int KRFStartRead(KRFBlock& block);

