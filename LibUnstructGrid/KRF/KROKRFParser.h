#pragma once

// KRFParser: reader and writer of one native (KRF) file, ASCII or binary,
// with optionally compressed binary data sections. Blocks never touch the
// file: they read and write lines, 32-bit words, vectors, 80-byte texts and
// raw bytes through the parser, which takes binary values from an in-memory
// copy of the block's data section while one is loaded.
//
// Everything read here comes from a file that may be damaged or forged, so
// every size and count taken from the file is checked against the bytes that
// are really there before it is used to allocate, skip or index.

#include "KRF/KROKRFCommon.h"
#include "Foundation/KROString.h"
#include "Foundation/KROUbyteArray.h"

#include "zvlRef.h"
#include "zvlTriState.h"

#include <cstdio>
#include <memory>
#include <vector>

class KRFBlock;
class KRFBlockDB;
class KRDecompressStream;
class KRProgress;
class KRVector;

namespace zvl {
class CodeLocation;
class FileWriter;
class Logger;
class String;
} // namespace zvl

class KRFParser
{
public:
    explicit KRFParser(KRString sInputFile);
    virtual ~KRFParser();

    KRFParser(const KRFParser&) = delete;
    KRFParser& operator=(const KRFParser&) = delete;

    // Empties the block database, closes both files and restores the reading
    // state; the file version stays.
    void Reset();

    void SetInputFile(KRString sInputFile);
    KRString GetInputFileName() const;
    int GetFileVersion() const { return m_iFileVersion; }
    [[nodiscard]] bool IsAsciiFile() const { return !m_bBinary; }
    [[nodiscard]] bool IsCompressedFile() const { return m_bCompressed; }
    [[nodiscard]] virtual bool IsBriskFile() const;

    // Bytes delivered by the binary read primitives since the last clear.
    void ClearReadCount() { m_iReadCount = 0; }
    int GetReadCount() const { return m_iReadCount; }

    KRFBlockDB* GetBlockDB() { return m_pBlockDB; }
    const KRFBlockDB* GetBlockDB() const { return m_pBlockDB; }

    // Opens the input file for reading (binary mode, so positions are byte
    // offsets in both encodings) and starts the line count.
    [[nodiscard]] bool OpenInputFile();
    [[nodiscard]] bool GetCurrentFilePos(long long* piPos) const;
    // 0 on success (the C library's convention); drops a handed-back line.
    int GotoFilePos(long long iPos);

    // The parse passes and block lookups (KROKRFParserPasses.cpp). ParseFile
    // opens the input file and files one block object per block found; the
    // blocks then load their contents on demand and the file stays open until
    // Reset. Types passed to the per-type lookups are 0 to 36.
    [[nodiscard]] bool ParseFile(KRProgress* pProgress);
    [[nodiscard]] bool ParseBlocks(KRProgress* pProgress);
    [[nodiscard]] bool CheckBlockIDs();
    [[nodiscard]] bool VerifyFile(KRProgress* pProgress);
    [[nodiscard]] bool ReadBlocks();
    KRFBlock* CreateBlock(KRFBlockType blockType, int iBlockID);
    KRFBlock* GetBlock(KRFBlockType blockType, int iBlockID);
    KRFBlock* GetBlockByIndex(KRFBlockType blockType, int iIndex);
    int GetBlockIndex(KRFBlockType blockType, int iBlockID);
    KRFBlock* GetBlock(int iIndex);
    int GetNumBlocks(KRFBlockType blockType);
    int GetNumBlocks();
    int GetUnusedBlockID(KRFBlockType blockType) const;
    [[nodiscard]] bool AddBlock(KRFBlock* pBlock);
    [[nodiscard]] bool IsFileParsed() const { return m_bFileParsed; }
    void SetFastParsing(bool bFastParsing) { m_bFastParsing = bFastParsing; }
    [[nodiscard]] bool FastParsing() const { return m_bFastParsing; }
    // Whether words read from the input are swapped to this machine's order.
    [[nodiscard]] bool SwapsBytes() const { return m_bSwapBytes; }

    // Recognition and headers.
    [[nodiscard]] virtual bool IsKRFFile(KRString sFileName, bool* pbBriskFile);
    [[nodiscard]] bool CheckBinary(FILE* pFile) const;
    [[nodiscard]] virtual bool CheckFileHeader();
    [[nodiscard]] bool ReadFileInfo();
    [[nodiscard]] virtual bool SkipHeader();
    [[nodiscard]] virtual bool SkipMidFileHeader(int iFirstWord);
    [[nodiscard]] virtual bool IsEndOfBlock(int iValue) const;

    // Lines. ReadLine gives the next line that is neither blank nor a comment,
    // with its line terminator; an empty line with true means the end of the
    // file. ReadNextLine does the same without copying: the line is then
    // GetCurrentLine(). ReadNextLineText reads the same line without widening
    // it: its 8-bit text is GetCurrentLineText() of GetCurrentLineLength()
    // bytes (zero-terminated, cut at a zero byte of the file; the pointer
    // holds until the next read or seek of the parser), and
    // GetCurrentLine() widens it when asked, so readers that scan numbers
    // never pay for the engine string. (A reference to GetCurrentLine() held
    // across ReadNextLineText calls is not brought up to date.)
    [[nodiscard]] bool ReadLine(KRString* psString);
    [[nodiscard]] bool ReadNextLine();
    [[nodiscard]] bool ReadNextLineText();
    const KRString& GetCurrentLine() const;
    const char* GetCurrentLineText() const { return m_pszLine; }
    int GetCurrentLineLength() const { return m_iLineLength; }
    int GetLineNumber() const { return m_iLineNumber; }
    void SetPendingLine() { m_bPendingLine = true; }
    void UnSetPendingLine() { m_bPendingLine = false; }
    [[nodiscard]] bool IsAtEndOfFile() const;

    // Value lines read in bulk where they lie in the input buffer (ASCII
    // input), for readers of many lines of numbers: no call and no copy per
    // line. BufferedLines gives the unread buffered text from *ppcText on;
    // behind it stands a zero byte that is no byte of the file, so a scan
    // stops there at the latest. The reader takes whole lines from its start,
    // only lines that ReadNextLineText would deliver as they are: each ends
    // with its '\n' within MAX_LINE_PIECE bytes and holds neither a zero byte
    // nor a byte beyond ASCII, and none is blank or a comment line. It then
    // always calls TakeBufferedLines with the position after the last line
    // taken, their count and the start of the last one, which becomes the
    // current line (no line taken leaves the current line as it was). The
    // line count grows by the lines taken. False when nothing is buffered or
    // a line is handed back: ReadNextLineText reads on then.
    [[nodiscard]] bool BufferedLines(const char** ppcText);
    void TakeBufferedLines(const char* pcEnd, int iNumLines, const char* pcLastLine);
    // Passes over the buffered value lines ahead (lines that start with a
    // digit, a sign or a point, taken as BufferedLines allows) and returns
    // how many; the first-pass counts of node, element and result lines.
    int PassValueLines();
    // The longest line that a read delivers whole, its line end included.
    static constexpr int MAX_LINE_PIECE = 8191;

    // The block scan: the next block's type and id, the file positioned at
    // its first line (ASCII) or its header record (binary). At the end of the
    // file true with *pbEOF set; the caller sets *pbEOF false first.
    [[nodiscard]] bool FindNextBlock(KRFBlockType* pBlockType, int* piBlockID, bool* pbEOF);
    [[nodiscard]] bool AnalyzeASCIIBlockHeader(KRString sLine, KRFBlockType& blockType, int& iBlockID);
    KRString GetFileContext() const;

    // Binary read primitives: from the loaded data section while one is being
    // read, else from the file; words and floats swapped to this machine's
    // byte order. With pEOF given, the end of the file before the value is
    // reported there (true, value untouched) instead of as an error.
    [[nodiscard]] bool ReadOneInt(int* piValue, bool* pEOF = nullptr);
    [[nodiscard]] bool ReadOneFloat(float* pfValue, bool* pEOF = nullptr);
    [[nodiscard]] bool ReadOneVector(KRVector* pVec);
    [[nodiscard]] bool ReadC80(char* pszText);
    [[nodiscard]] bool ReadC80AsString(KRString* psText, bool* pEOF = nullptr);
    [[nodiscard]] bool ReadBytes(unsigned char* pubData, int iNumBytes);
    // Several words or floats in one step; the read count grows by 4 each.
    [[nodiscard]] bool ReadInts(int* piValues, int iNumValues);
    [[nodiscard]] bool ReadFloats(float* pfValues, int iNumValues);
    // ReadInts into memory that the caller makes ready for writing itself:
    // an array read in pieces is prepared over its whole length (where
    // helper threads can take its pages beside the reads), so a piece is
    // not prepared again.
    [[nodiscard]] bool ReadIntsIntoPrepared(int* piValues, int iNumValues);
    // Items of an optional id word and iWordsPerItem words (ints or floats)
    // each: ids to piIDs, words to pValues, as the one-word readers would
    // deliver them. Inside a loaded section a run of items is copied and
    // swapped in one pass after one bounds check; as many whole items as the
    // section holds are stored, and the read fails when that is fewer than
    // iNumItems. The read count grows by 4 per word delivered.
    [[nodiscard]] bool ReadWordItems(int* piIDs, void* pValues, int iWordsPerItem, int iNumItems);
    // Items of an optional id, a vector, an optional second vector and an
    // optional float, by the same rules.
    [[nodiscard]] bool ReadVectorItems(int* piIDs, KRVector* pVec, KRVector* pVec2, float* pfValues, int iNumItems);
    [[nodiscard]] bool SeekForward(int iNumBytes);
    // The same for sums of sizes read from a file (nothing for 0 or less).
    [[nodiscard]] bool SkipForward(long long iNumBytes);

    // Data sections.
    // A compressed section is unpacked only as far as reads reach into it,
    // so a block takes from a stream no more than its own counts need; a
    // stream that unpacks to less than its declared size fails the reads
    // beyond its end. A declared size beyond what the stream can decode to
    // (KRMaxDecompressedSize) fails at once, before anything is allocated.
    // No read unpacks a section beyond GetUnpackLimit: a read that would
    // fails before anything is unpacked for it ("Error reading data section
    // of a block into memory"), as does a section whose memory cannot be
    // had.
    [[nodiscard]] bool StartReadDataBlock(int iDataSize, int* piPayloadSize = nullptr);
    // The most bytes a compressed section of this file may unpack to: a
    // fixed allowance, or a multiple of the file's size when that is more.
    // A stream of zeros unpacks to a million times its bytes, so a block's
    // counts from a few kilobytes could claim gigabytes that the stream
    // really holds; the values a model's file holds (its coordinates, its
    // connectivity and the results over them) are real data of which a
    // compressed file still stores a good part, so no section of a genuine
    // file comes near the multiple, whatever its own stream compresses to
    // (the all-zero results of a state of rest least of all, which are no
    // larger than the mesh they lie on).
    long long GetUnpackLimit() const;
    // Loads a data section that is stored as it is whatever the file's
    // compression (the blocks of the Brisk variant); reads then stay inside
    // its iDataSize bytes. An empty section is entered as well, so that every
    // read from it fails.
    [[nodiscard]] bool StartReadStoredDataBlock(int iDataSize);
    void FinishReadDataBlock();
    // Bytes of the section: the payload size of one being read (of a
    // compressed one, reads unpack what they reach), the announced size of
    // one being written.
    int GetDataBlockSize() const;
    [[nodiscard]] bool InDataBlock() const { return m_bInDataBlock; }
    // Where the reads stand in the section being read.
    int GetDataBlockPosition() const { return m_iDataBlockPos; }
    // Writing a section: Start, the section's writes, FinishWriteDataBlock
    // (which gives the size to store for it), the block's record and then
    // WriteDataBlock. The section is gathered in memory until the record
    // before it is written.
    void StartWriteDataBlock(int iDataSize);
    // The same for a section that follows a record of iRecordSize bytes,
    // the first write after FinishWriteDataBlock. Where the stored size is
    // the announced one (an uncompressed file the parser created), the
    // record's place is kept and the section goes to the file as it is
    // written, through a chunk of fixed size, so that writing a block holds
    // no copy of its data; the record is then written into its place. The
    // file's bytes are the same either way; a section written short of
    // iDataSize is filled with zeros.
    void StartWriteDataBlock(int iDataSize, int iRecordSize);
    [[nodiscard]] bool FinishWriteDataBlock(int* piWrittenDataSize);
    [[nodiscard]] bool WriteDataBlock();
    // Bytes that the binary readers can still deliver: the rest of the
    // loaded section (of a compressed one, what its payload size promises),
    // else the rest of the input file (for an ASCII file including a
    // handed-back line).
    long long GetRemainingInputSize() const;
    // Whether the binary readers can still deliver iNumBytes bytes: within
    // a compressed section the stream is unpacked that far (and no further)
    // to find out. Counts read from a file are checked with it before
    // anything is allocated for them.
    [[nodiscard]] bool InputHolds(long long iNumBytes);
    // Block ids that ranges of the text id lists stand for, over the lists
    // that the file's blocks hold at a time: no more than the input file has
    // bytes, which could list as many one by one. A range of a few
    // characters names many blocks, and a list of many ranges many times as
    // many; a limit per list would not bound a file. False, and nothing
    // taken, when iNumIDs more would pass it; a block gives back what it
    // took when it drops its lists.
    [[nodiscard]] bool TakeRangeIDs(long long iNumIDs);
    void ReturnRangeIDs(long long iNumIDs);

    // Writing. A new file is written beside its name and takes its place
    // at CloseOutputFile, only when every byte was written, flushed and
    // closed (zvlFileWriter.h); a name that stands for a device, a fifo, a
    // socket or a folder is refused at CreateOutputFile. Blocks appended to
    // a file that fail (or are never closed) are cut off again. The first
    // write that fails logs its reason; later ones fail silently. An output
    // file that is not closed by CloseOutputFile (Reset, the destructor, a
    // new CreateOutputFile) is dropped: the name keeps what it named.
    void SetOutputFile(KRString sOutputFile);
    [[nodiscard]] bool CreateOutputFile(bool bBinary, bool bCompressed);
    [[nodiscard]] virtual bool WriteFileHeader();
    [[nodiscard]] bool WriteFileInfo();
    [[nodiscard]] bool AppendFile(KRString sFileName);
    // False when no output file is open, or when writing it failed.
    [[nodiscard]] bool CloseOutputFile();
    // Writes the parsed input's blocks again, in the input's order, into a
    // new binary output file (uncompressed, the name of SetOutputFile) by the
    // rule above, one block at a time: each is read, written and freed before
    // the next is read, and its sections go to the file as they are written
    // (StartWriteDataBlock with a record), so that converting a file of
    // millions of elements holds one block's data, not the whole file's nor
    // a second copy of the block's as bytes. Blocks that look up
    // others while they are written find them filed. False when the file
    // cannot be made or closed, or a block cannot be read or written:
    // *piFailedBlock is then that block's index (-1 for the file itself) and
    // *pbReadFailed whether its read failed, and the name keeps what it
    // named. Every block is left unread.
    [[nodiscard]] bool WriteBlocksAsBinary(int* piFailedBlock, bool* pbReadFailed);
    // Why writing the output file failed, in the system's words ("No space
    // left on device", "'/x/full' is not a regular file"); empty when
    // nothing failed.
    KRString GetOutputError() const;
    [[nodiscard]] bool Write(int iValue);
    [[nodiscard]] bool Write(float fValue);
    [[nodiscard]] bool Write(double dValue);
    [[nodiscard]] bool Write(const KRVector& vec);
    [[nodiscard]] bool WriteC80(KRString sText);
    [[nodiscard]] bool Write(const unsigned char* pubData, int iNumBytes);
    [[nodiscard]] virtual bool WriteEOB();
    [[nodiscard]] bool WriteLine(const KRString& sLine);
    [[nodiscard]] bool Write(const KRString& sText);
    [[nodiscard]] bool WriteLineForm(const wchar_t* pszFormat, ...);
    [[nodiscard]] bool WriteForm(const wchar_t* pszFormat, ...);

protected:
    void LogError(const zvl::String& sMessage, const zvl::CodeLocation& location) const;
    void LogWarning(const zvl::String& sMessage, const zvl::CodeLocation& location) const;
    // Words of a file header read without a check, then, when the file has
    // an info record, its size word and that many bytes.
    [[nodiscard]] bool SkipWordsAndInfo(int iNumWords);
    // Bytes copied (fewer at the end of the file or on a read error).
    // bPrepared: the caller has prepared pData for writing.
    int ReadInput(void* pData, int iNumBytes, bool bPrepared = false);
    // Makes the file position the logical one and empties the buffer, for
    // code that reads the file itself.
    void DropReadBuffer(long long iPos);

private:
    // Buffered input. Every read from the input file goes through one large
    // buffer, so lines are split out of it without a call into the C library
    // per line; the position and the end-of-file state are those of the
    // logical reader, not of the file behind the buffer.
    [[nodiscard]] bool SeekInput(long long iPos);
    long long GetInputPos() const { return m_iBufferStart + m_iBufferPos; }
    // Keeps the unread buffered bytes, moved to the buffer's start, and adds
    // what the file gives behind them; false when it gives nothing.
    [[nodiscard]] bool RefillReadBuffer();
    [[nodiscard]] bool ReadValue4(void* pValue, bool* pEOF, const char* pszError);
    // Whether the active section holds iNumBytes more bytes (unpacking a
    // compressed one as far as that); logs the error when not.
    [[nodiscard]] bool SectionHolds(long long iNumBytes, const char* pszError);
    // Unpacks the compressed section being read until it holds iEnd bytes,
    // its payload size or all its stream gives, whichever comes first; true
    // when it holds iEnd bytes.
    [[nodiscard]] bool UnpackSectionTo(long long iEnd);
    void DropSectionStream();
    [[nodiscard]] bool ReadRaw(void* pData, int iNumBytes, const char* pszError, bool bPrepared = false);
    [[nodiscard]] bool ReadWords(void* pValues, int iNumValues, const char* pszError, bool bPrepared = false);
    [[nodiscard]] bool WriteRaw(const void* pData, int iNumBytes, const char* pszError);
    [[nodiscard]] bool ReadPhysicalLine(bool* pbEndOfFile);
    // Puts back the byte that terminates a line read in place in the input
    // buffer; with bKeepLine the line is first copied into the line buffer,
    // so it stays the current line while the input buffer changes.
    void ReleaseLineEnd(bool bKeepLine);
    void WidenNonASCIILine();
    [[nodiscard]] bool FindNextBinaryBlock(KRFBlockType* pBlockType, int* piBlockID, bool* pbEOF);
    [[nodiscard]] bool FindNextASCIIBlock(KRFBlockType* pBlockType, int* piBlockID, bool* pbEOF);
    [[nodiscard]] bool LoadDataSection(int iDataSize, int* piPayloadSize);
    // The next iNumBytes bytes of the section being read, without moving on:
    // in the loaded section itself, or read from the file into the scratch
    // buffer when the section is read from the file. Null when they cannot
    // be read.
    const unsigned char* PeekSectionBytes(long long iNumBytes, std::vector<unsigned char>& aubScratch);
    void AddToReadCount(long long iNumBytes);
    // How many whole items of iItemBytes bytes the loaded section still
    // holds, up to iNumItems; logs pszError when fewer.
    int ItemsInSection(long long iItemBytes, int iNumItems, const char* pszError);
    void CloseFile(FILE*& pFile);
    // Drops the output file without putting it in place.
    void DropOutputFile();
    // A failed write: its message with the reason the first time, false.
    bool OutputFailed(const char* pszMessage, const zvl::CodeLocation& location);
    // The section being written goes to the file (StartWriteDataBlock with
    // a record): what the chunk gathered is written out.
    [[nodiscard]] bool StreamSectionBytes(const void* pData, int iNumBytes, const char* pszError);
    [[nodiscard]] bool FlushStreamedSection();
    void EndStreamedSection();

protected:
    // The header checks of derived parsers (the Brisk variant) work on these.
    KRString m_sInputFile;
    KRString m_sOutputFile;
    FILE* m_pInFile;
    // The output file's stream, of m_pOutWriter.
    FILE* m_pOutFile;
    std::unique_ptr<zvl::FileWriter> m_pOutWriter;
    bool m_bOutputFailureLogged;
    bool m_bBinary;
    bool m_bSwapBytes;
    int m_iReadCount;
    KRFBlockDB* m_pBlockDB;
    // The current line widened, valid when m_bLineWide is set.
    mutable KRString m_sLine;
    mutable bool m_bLineWide;
    int m_iLineLength;
    int m_iLineNumber;
    bool m_bPendingLine;
    bool m_bFileParsed;
    int m_iFileVersion;
    bool m_bFastParsing;
    KRUbyteArray m_aubDataBlock;
    bool m_bInDataBlock;
    int m_iDataBlockPos;
    // A large section of an uncompressed file is not loaded: its reads go
    // to the file, which holds it from m_iSectionInFileStart on, so the
    // values land in the arrays that keep them without a staging copy.
    bool m_bSectionInFile;
    long long m_iSectionInFileStart;
    int m_iUncompressedSize;
    // Payload size of the section being read.
    int m_iSectionSize;
    // What the compressed section being read may unpack to (GetUnpackLimit).
    long long m_iUnpackLimit;
    // The compressed section being read while it has bytes left to unpack:
    // its stream's bytes and the decoder over them (owned).
    KRUbyteArray m_aubSectionStream;
    KRDecompressStream* m_pSectionStream;
    zvl::TriState m_tsReadingDataBlock;
    bool m_bCompressed;
    // Blocks are appended to the output file (AppendFile): its writes all go
    // to the file's end, so no record is written into a kept place.
    bool m_bOutputAppended = false;
    // The section being written goes to the file: m_aubDataBlock is the
    // chunk that gathers its writes (m_iStreamedBytes of them so far), the
    // section's size is m_iSectionSize, and its record's place is kept from
    // m_iRecordPos on for m_iRecordSize bytes, written when m_bRecordPending
    // and the section is finished.
    bool m_bSectionStreamed = false;
    bool m_bRecordPending = false;
    bool m_bRecordWritten = false;
    bool m_bStreamFailed = false;
    int m_iStreamedBytes = 0;
    int m_iRecordSize = 0;
    long long m_iRecordPos = -1;
    // What the lists of the blocks took of TakeRangeIDs.
    long long m_iRangeIDsTaken;
    zvl::ref<zvl::Logger> m_logger;

    // The 8-bit text of the current line: in place in the input buffer when
    // the whole line lies there and is plain ASCII (a zero byte written over
    // the next byte, m_pcLineEndSlot, whose value m_cLineEndByte keeps until
    // the next read), else in the line buffer, reused for every line.
    const char* m_pszLine;
    char* m_pszLineBuffer;
    char* m_pcLineEndSlot;
    char m_cLineEndByte;
    // The slot of the current line's end while BufferedLines has put its
    // byte back, for TakeBufferedLines to terminate the line again when no
    // line is taken.
    char* m_pcHeldLineEndSlot;

    // Bytes of the input file from file position m_iBufferStart; the reader
    // stands at m_iBufferPos, the file itself behind m_iBufferEnd.
    char* m_pcReadBuffer;
    // Its size: the file's size within bounds, so that opening a small file
    // does not claim a megabyte.
    int m_iReadBufferSize;
    long long m_iBufferStart;
    int m_iBufferPos;
    int m_iBufferEnd;
    // A read met the end of the file (the C library's end-of-file flag of
    // the logical reader); cleared by every positioning.
    bool m_bInputEnd;
};
