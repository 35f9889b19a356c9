// KRFxDatabase: the data entries of blocks, binary (".dat") or text
// (".txt").
//
// Binary entries go through the archive's typed entries in one piece. Text
// entries are written line by line into one buffer (KRNumberLines: "%d" and
// "%g" forms without the C library or the process locale) that goes to the
// archive 64 KiB at a time. Text entries are read from the entry's bytes in
// place: each line is parsed up to its line feed and never beyond (a line
// feed stops every number, and the entry's last line, which may lack one, is
// parsed from a terminated copy), numbers through zvl::NumberParser in the C
// locale. The expected count only sizes the array up to what the entry's
// bytes can hold (every item takes at least two bytes), so a forged
// "NumItems" cannot make the reader allocate.

#include "KRFx/KROKRFxDatabase.h"

#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KROFile.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KROIntArray.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxZipRawData.h"
#include "Foundation/KRONumberLines.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROUtils.h"
#include "Foundation/KROVectorArray.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlNumberParser.h"
#include "zvlString.h"

#include <cfloat>
#include <climits>
#include <charconv>
#include <cstring>
#include <string>

namespace {

// Sends the text lines of one entry to the archive's open new file.
class KRFxTextEntrySink
{
public:
    // The sink borrows the archive pointer and opens or closes nothing itself. KRFxWriteTextEntry
    // opens the entry before it builds the sink and closes it after the last flush.
    explicit KRFxTextEntrySink(KRFxAccess* pAccess) : m_pAccess(pAccess) {}
    // The buffer arrives as pointer and length without a terminating zero, so it is copied into
    // m_sChunk first and converted from there. The conversion goes through c_str(), so a zero byte
    // would cut the chunk short; the lines written here are numbers, blanks and the word UNDEF,
    // which contain none.
    bool Write(const unsigned char* pubData, int iNumBytes)
    {
        m_sChunk.assign(reinterpret_cast<const char*>(pubData), static_cast<size_t>(iNumBytes));
        return m_pAccess->WriteNewFile(KRString(m_sChunk.c_str()));
    }

private:
    KRFxAccess* m_pAccess;
    // Kept as a member so that its storage can be reused from one chunk to the next.
    std::string m_sChunk;
};

typedef KRNumberLines<KRFxTextEntrySink> KRFxTextLines;

// Not less than 2.99e38, or not a number.
inline bool KRFxIsUndefinedFloat(float f)
{
    // Written as a negated "less than" because comparisons with a NaN are false: NaN, infinity and
    // FLT_MAX (about 3.4e38) count as undefined, 2.98e38 does not. Turning it into f >= 2.99e38f
    // would let NaN through as a number. Large negative values count as defined.
    return !(f < 2.99e38f);
}

inline bool KRFxIsLineBlank(char c)
{
    // The carriage return is in the set so that lines ending in CR LF parse like those ending in
    // LF. The line feed is left out because the cursor has already cut the line there.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The lines of a text entry in place. Lines ending in a line feed are parsed
// in the entry's bytes; the last line, when it has none, from a copy that
// ends in a zero byte.
class KRFxTextLineCursor
{
public:
    // The cursor keeps pointers into the caller's bytes, which must outlive it. Lines handed out
    // from the copy in m_sLast last as long as the cursor does.
    KRFxTextLineCursor(const char* pcData, size_t nBytes) : m_pcNext(pcData), m_pcEnd(pcData + nBytes) {}

    // The next line as [begin, end); false after the last one.
    bool Next(const char** ppcBegin, const char** ppcEnd)
    {
        // Reaching the end exactly means no further line, so a closing line feed does not produce
        // an empty one: "5\n" gives one line, while "5\n\n" gives two, the second empty.
        if (m_pcNext >= m_pcEnd) return false;
        const char* pcFeed = static_cast<const char*>(memchr(m_pcNext, '\n', static_cast<size_t>(m_pcEnd - m_pcNext)));
        if (pcFeed)
        {
            *ppcBegin = m_pcNext;
            *ppcEnd = pcFeed;
            m_pcNext = pcFeed + 1;
            return true;
        }
        // parseFloat is given no end pointer, so it needs a character that stops it. Inside the
        // entry that is the line feed; here it is the zero byte of the copy, without which a
        // number at the very end could be read on past the entry's bytes.
        m_sLast.assign(m_pcNext, m_pcEnd);
        // Moving to the end makes the next call return false, so the copied line is handed out
        // once.
        m_pcNext = m_pcEnd;
        *ppcBegin = m_sLast.c_str();
        *ppcEnd = m_sLast.c_str() + m_sLast.size();
        return true;
    }

private:
    const char* m_pcNext;
    const char* m_pcEnd;
    std::string m_sLast;
};

// One "%g" conversion within [p, end): skips blanks, reads a float; false
// when no number starts before the line's end.
inline bool KRFxScanFloat(const char** pp, const char* pcEnd, float* pfValue)
{
    // Works on a local pointer and stores it back on success only, so successive calls walk along
    // a line: in "1.5 2 3" the first call leaves *pp at the blank before the 2. After a failure
    // *pp is unchanged, but *pfValue may already have been overwritten.
    const char* p = *pp;
    while (p < pcEnd && KRFxIsLineBlank(*p)) ++p;
    // Must come before parseFloat: on a blank line the skipping stops at the line feed, and there
    // is nothing left in this line to parse.
    if (p >= pcEnd) return false;
    const char* pcAfter = p;
    *pfValue = zvl::NumberParser::parseFloat(p, &pcAfter);
    // An end pointer that has not moved means no number was found. One beyond the line's end means
    // the parser took characters that belong to another line, and that is refused too.
    if (pcAfter == p || pcAfter > pcEnd) return false;
    *pp = pcAfter;
    return true;
}

// One "%d" conversion within [p, end); a value beyond the int range is no
// conversion.
inline bool KRFxScanInt(const char** pp, const char* pcEnd, long long* plValue)
{
    const char* p = *pp;
    while (p < pcEnd && KRFxIsLineBlank(*p)) ++p;
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over
    // here.
    if (p < pcEnd && *p == '+') ++p;
    long long lValue = 0;
    // The bounds are passed in, so this needs no stop character. It refuses what does not fit a
    // long long, not what exceeds an int; the narrower limits are left to the callers, INT_MIN to
    // INT_MAX in ReadDataInt and 0 to 255 in ReadData.
    const std::from_chars_result result = std::from_chars(p, pcEnd, lValue);
    if (result.ec != std::errc() || result.ptr == p) return false;
    *plValue = lValue;
    *pp = result.ptr;
    return true;
}

// At most nMax characters of the text from the failing line on (it may run
// into the following lines), for the parse messages.
zvl::String KRFxTextPiece(const char* pcLine, const char* pcEntryEnd, size_t nMax)
{
    // Both pointers must lie in the entry's own bytes. The parse pointers of an unterminated last
    // line point into the cursor's copy and cannot be compared with the entry's end, which is why
    // the line readers also receive pcThisLine.
    const size_t nLeft = pcLine < pcEntryEnd ? static_cast<size_t>(pcEntryEnd - pcLine) : 0;
    return zvl::String::fromAscii(pcLine, nLeft < nMax ? nLeft : nMax);
}

// Longest line of a text entry: the writers' longest is an int line of 20
// values (at most 12 characters each, with its blank) and its line feed.
const unsigned long long KRFX_MAX_TEXT_LINE_BYTES = 256;

// Room for the expected count, at most what the entry's bytes can hold.
int KRFxReserveCount(long long llExpected, unsigned int uiBytes, int iPerItem)
{
    // A zero or negative count reserves nothing; the array then grows as the lines come in.
    if (llExpected <= 0) return 0;
    // The shortest item is one character and its separator, and the last one may lack the
    // separator, hence the rounding up: the three bytes "1\n2" hold two items. With 101 bytes and
    // a count of one million the limit is 51 items, which is 306 floats for tensors. A tensor line
    // also fits this, since a line starting with U stands for all six values.
    const long long llMostItems = (static_cast<long long>(uiBytes) + 1) / 2;
    const long long llItems = llExpected < llMostItems ? llExpected : llMostItems;
    return static_cast<int>(llItems * iPerItem);
}

} // namespace

KRString KRFxDatabase::GetFilenameWithExtension(const KRString& sBaseFilename) const
{
    // Writing chooses the format by this setting, whereas the read methods go by the extension of
    // the name they are given. Entries of either kind can therefore be read whatever the setting
    // is.
    return sBaseFilename + KRString(m_bWriteASCIIDataFiles ? L".txt" : L".dat");
}

// ---- Writing ---------------------------------------------------------------

namespace {

// Opens the entry, writes every line with fnLine (which returns the lines'
// result), closes it. Messages as the kind gives them.
template <class TLineWriter>
bool KRFxWriteTextEntry(KRFxAccess* pAccess, const KRString& sPath, int iNumLines, const char* pszOpenFailure,
                        const char* pszLineFailure, zvl::String* psFailure, TLineWriter fnLine)
{
    // The callers log psFailure, and only when it is not empty. It is set for a failed open, line
    // or flush; a failed CloseNewFile returns false with it still empty, so the callers add no
    // message of their own then.
    if (!pAccess->OpenNewFile(sPath))
    {
        *psFailure = zvl::String(pszOpenFailure);
        return false;
    }
    KRFxTextEntrySink sink(pAccess);
    {
        // The inner block ends the line buffer's life before the entry is closed, so nothing can
        // be written through it afterwards.
        KRFxTextLines lines(sink);
        for (int i = 0; i < iNumLines; ++i)
        {
            if (!fnLine(lines, i))
            {
                *psFailure = zvl::String(pszLineFailure);
                return false;
            }
        }
        // What is still in the buffer after the last line has not reached the archive yet. Without
        // this flush before the close, an entry smaller than one chunk would come out empty.
        if (!lines.Flush())
        {
            *psFailure = zvl::String(pszLineFailure);
            return false;
        }
    }
    return pAccess->CloseNewFile();
}

} // namespace

bool KRFxDatabase::WriteDataInt(const KRString& sBaseFilename, const KRIntArray& aiData, unsigned int uiValuesPerLine)
{
    ZVL_ASSERT(uiValuesPerLine >= 1 && uiValuesPerLine <= 20);
    // Twenty is also the most ReadDataInt takes from one line, and KRFX_MAX_TEXT_LINE_BYTES is
    // derived from it, so the three have to change together. The binary form is refused as well,
    // although it has no lines.
    if (uiValuesPerLine > 20)
    {
        LogError(zvl::String("Max number of items per line is 20, %1 were requested").arg(uiValuesPerLine),
                 ZVL_CODE_LOCATION);
        return false;
    }
    // Keeps the division into lines below from dividing by zero where the assertion is not active.
    if (uiValuesPerLine == 0) uiValuesPerLine = 1;
    const KRString sPath = m_sFolder + KRFxAccess::GetPathSeparator() + GetFilenameWithExtension(sBaseFilename);
    if (!m_bWriteASCIIDataFiles)
    {
        if (m_pAccess->WriteDataInt(sPath, aiData)) return true;
        LogError(zvl::String("CCould not write new file for binary int data."), ZVL_CODE_LOCATION);
        return false;
    }
    const int iCount = aiData.GetNumItems();
    const int iPerLine = static_cast<int>(uiValuesPerLine);
    // Values that do not fill a whole line go on lines of their own. With 23 values and 10 per
    // line there are 2 full lines and 3 left over, so 5 lines are written; line index 4 takes
    // value 20 + (4 - 2) = 22, the last one.
    const int iFullLines = iCount / iPerLine;
    const int iLeft = iCount - iFullLines * iPerLine;
    const int* piValues = aiData.GetDataPtr();
    zvl::String sFailure;
    const bool bOk = KRFxWriteTextEntry(
        m_pAccess, sPath, iFullLines + iLeft, "Could not open new file for ASCII int data.",
        "Could not write new file for ASCII int data.", &sFailure, [=](KRFxTextLines& lines, int iLine) {
            if (iLine < iFullLines)
            {
                // Full lines: every value followed by a blank.
                const int* p = piValues + static_cast<size_t>(iLine) * static_cast<size_t>(iPerLine);
                // The results of the single values are not looked at; EndLine gives the result for
                // the line, and that is what stops KRFxWriteTextEntry.
                for (int k = 0; k < iPerLine; ++k) lines.Int(p[k]);
                lines.TrailingBlank();
                return lines.EndLine();
            }
            lines.Int(piValues[static_cast<size_t>(iFullLines) * static_cast<size_t>(iPerLine) + (iLine - iFullLines)]);
            return lines.EndLine();
        });
    if (!bOk && !sFailure.isEmpty()) LogError(sFailure, ZVL_CODE_LOCATION);
    return bOk;
}

bool KRFxDatabase::WriteDataFloat(const KRString& sBaseFilename, const KRFloatArray& afData)
{
    const KRString sPath = m_sFolder + KRFxAccess::GetPathSeparator() + GetFilenameWithExtension(sBaseFilename);
    if (!m_bWriteASCIIDataFiles)
    {
        if (m_pAccess->WriteDataFloat(sPath, afData)) return true;
        LogError(zvl::String("Error writing binary float data."), ZVL_CODE_LOCATION);
        return false;
    }
    const float* pfValues = afData.GetDataPtr();
    zvl::String sFailure;
    // The lambda captures the raw data pointer, not the array, which is fine because it runs
    // entirely within this call. An undefined value becomes the word UNDEF, which ReadTextFloats
    // recognises by its first letter and turns into FLT_MAX; written again, that gives UNDEF once
    // more.
    const bool bOk = KRFxWriteTextEntry(m_pAccess, sPath, afData.GetNumItems(),
                                        "Could not open new file for ASCII float data.",
                                        "Error writing ASCII float value.", &sFailure,
                                        [=](KRFxTextLines& lines, int i) {
                                            const float f = pfValues[i];
                                            if (KRFxIsUndefinedFloat(f))
                                                lines.Word("UNDEF");
                                            else
                                                lines.Float(f);
                                            return lines.EndLine();
                                        });
    if (!bOk && !sFailure.isEmpty()) LogError(sFailure, ZVL_CODE_LOCATION);
    return bOk;
}

bool KRFxDatabase::WriteDataVector(const KRString& sBaseFilename, const KRVectorFloatArray& avData)
{
    const KRString sPath = m_sFolder + KRFxAccess::GetPathSeparator() + GetFilenameWithExtension(sBaseFilename);
    if (!m_bWriteASCIIDataFiles)
    {
        if (m_pAccess->WriteDataVectorAsFloat(sPath, avData)) return true;
        LogError(zvl::String("Error writing binary vector data."), ZVL_CODE_LOCATION);
        return false;
    }
    const KRVectorFloat* pvValues = avData.GetDataPtr();
    zvl::String sFailure;
    // One vector per line, its three components separated by blanks, or the single word UNDEF.
    // ReadDataVector relies on this layout, as it takes one vector from a line.
    const bool bOk = KRFxWriteTextEntry(m_pAccess, sPath, avData.GetNumItems(),
                                        "Could not open new file for ASCII vector data.",
                                        "Error writing ASCII vector value.", &sFailure,
                                        [=](KRFxTextLines& lines, int i) {
                                            const KRVectorFloat& v = pvValues[i];
                                            if (v.IsUndefined())
                                                lines.Word("UNDEF");
                                            else
                                                lines.Float(v.x).Float(v.y).Float(v.z);
                                            return lines.EndLine();
                                        });
    if (!bOk && !sFailure.isEmpty()) LogError(sFailure, ZVL_CODE_LOCATION);
    return bOk;
}

bool KRFxDatabase::WriteDataTensor(const KRString& sBaseFilename, const KRFloatArray& afData)
{
    // Six consecutive floats make one tensor. The text form writes GetNumItems() / 6 lines, so 12
    // floats give 2 lines, and the reader compares counts in tensors, not floats.
    ZVL_ASSERT_AS(afData.GetNumItems() % 6 == 0, "afData.GetNumItems() % 6 == 0");
    const KRString sPath = m_sFolder + KRFxAccess::GetPathSeparator() + GetFilenameWithExtension(sBaseFilename);
    if (!m_bWriteASCIIDataFiles)
    {
        // Tensors have no binary form of their own: they are stored as a plain float entry, and
        // ReadDataTensor restores the grouping by six when it checks the count.
        if (m_pAccess->WriteDataFloat(sPath, afData)) return true;
        LogError(zvl::String("Error writing binary tensor data."), ZVL_CODE_LOCATION);
        return false;
    }
    const float* pfValues = afData.GetDataPtr();
    zvl::String sFailure;
    const bool bOk = KRFxWriteTextEntry(m_pAccess, sPath, afData.GetNumItems() / 6,
                                        "Could not open new file for ASCII tensor data.",
                                        "Error writing ASCII tensor value.", &sFailure,
                                        [=](KRFxTextLines& lines, int i) {
                                            const float* p = pfValues + 6 * static_cast<size_t>(i);
                                            bool bUndefined = false;
                                            // One undefined component makes the whole tensor
                                            // undefined. The other five values are then not
                                            // written, and reading the line back gives six times
                                            // FLT_MAX.
                                            for (int k = 0; k < 6; ++k) bUndefined = bUndefined || KRFxIsUndefinedFloat(p[k]);
                                            if (bUndefined)
                                                lines.Word("UNDEF");
                                            else
                                                for (int k = 0; k < 6; ++k) lines.Float(p[k]);
                                            return lines.EndLine();
                                        });
    if (!bOk && !sFailure.isEmpty()) LogError(sFailure, ZVL_CODE_LOCATION);
    return bOk;
}

bool KRFxDatabase::WriteData(const KRString& sBaseFilename, const KRUbyteArray& aubData)
{
    const KRString sPath = m_sFolder + KRFxAccess::GetPathSeparator() + GetFilenameWithExtension(sBaseFilename);
    if (!m_bWriteASCIIDataFiles)
    {
        if (m_pAccess->WriteData(sPath, aubData)) return true;
        LogError(zvl::String("Error writing binary unsigned byte data."), ZVL_CODE_LOCATION);
        return false;
    }
    const unsigned char* pubValues = aubData.GetDataPtr();
    zvl::String sFailure;
    const bool bOk = KRFxWriteTextEntry(m_pAccess, sPath, aubData.GetNumItems(),
                                        "Could not open new file for ASCII unsigned byte data.",
                                        "Error writing ASCII unsigned byte value.", &sFailure,
                                        [=](KRFxTextLines& lines, int i) {
                                            // The byte is written as a decimal number, so 65
                                            // becomes the text "65" and not the letter A. ReadData
                                            // parses it back with KRFxScanInt.
                                            lines.Int(pubValues[i]);
                                            return lines.EndLine();
                                        });
    if (!bOk && !sFailure.isEmpty()) LogError(sFailure, ZVL_CODE_LOCATION);
    return bOk;
}

// ---- Reading ---------------------------------------------------------------

namespace {

bool KRFxIsTextEntryName(const KRString& sPath)
{
    // The comparison ignores case, so ".TXT" is text as well. Any other extension, or none, is
    // read as a binary entry.
    return KRGetFileExtension(sPath).CompareNoCase(KRString(L".txt")) == 0;
}

// Reads the whole entry, empties the array and reserves what the expected
// count needs (at most what the bytes can hold), then hands every line to
// fnLine(pcLine, pcLineEnd, pcThisLine, pcEntryEnd), which logs its own
// failure. pcThisLine is where the line starts in the entry, for messages.
// Only the entry's read failure comes back in psFailure.
template <class TArray, class TLineReader>
bool KRFxReadTextEntryLines(KRFxAccess* pAccess, const KRString& sPath, TArray* paData, int iNumItems, int iPerItem,
                            const char* pszReadFailure, zvl::String* psFailure, TLineReader fnLine)
{
    // Every item (a tensor: six floats) is one line of at most
    // KRFX_MAX_TEXT_LINE_BYTES, so the count bounds what the entry may hold:
    // a larger one is refused before a byte is extracted.
    const unsigned long long ullMaxBytes =
        iNumItems > 0 ? static_cast<unsigned long long>(iNumItems) * KRFX_MAX_TEXT_LINE_BYTES : 0;
    // Owns the extracted bytes that the cursor and the message pointers refer to, so it has to
    // stay alive until the last line has been handled. An entry without bytes counts as a read
    // failure, even when zero items are expected.
    KRFxZipRawData raw;
    if (!pAccess->ReadDataRawAtMost(sPath, KRFxAccess::LOG_ERRORS, ullMaxBytes,
                                    "Text entry '%1' holds %2 bytes, more than the %3 its item count takes", &raw) ||
        raw.NumBytes() == 0)
    {
        *psFailure = zvl::String(pszReadFailure);
        return false;
    }
    // Emptied only after the entry has been read, so a failed read leaves the caller's array as it
    // was. When a later line fails, the array keeps the items of the lines before it, and callers
    // must not use it as a complete result.
    paData->SetNumItems(0);
    const int iReserve = KRFxReserveCount(iNumItems, raw.NumBytes(), iPerItem);
    // An array that already has enough room keeps its storage, which spares an allocation when one
    // array is used for many blocks.
    if (iReserve > paData->GetNumAllocated()) paData->Alloc(iReserve);
    const char* pcData = static_cast<const char*>(raw.DataPtr());
    const char* pcEntryEnd = pcData + raw.NumBytes();
    KRFxTextLineCursor cursor(pcData, raw.NumBytes());
    const char* pcLine = nullptr;
    const char* pcLineEnd = nullptr;
    const char* pcInEntry = pcData;
    while (cursor.Next(&pcLine, &pcLineEnd))
    {
        const char* pcThisLine = pcInEntry;
        // Steps over the line and its line feed in the entry itself, in parallel with the cursor.
        // In "12\n7" the second line starts at offset 2 + 1 = 3, even though the cursor hands it
        // out from its copy.
        pcInEntry += (pcLineEnd - pcLine) + 1;
        // The line reader has logged its failure already. Leaving psFailure empty keeps the caller
        // from logging a second message.
        if (!fnLine(pcLine, pcLineEnd, pcThisLine, pcEntryEnd)) return false;
    }
    return true;
}

} // namespace

bool KRFxDatabase::ReadDataInt(const KRString& sFilename, KRIntArray* paiData, int iNumItems, bool* pbZeroBased,
                               int* piEveryIndexUsed, int iMarksExpected)
{
    // Set before anything can fail, so the caller gets a defined value on every path. Of the reads
    // below, only the binary one that also converts to zero-based receives this pointer; for text
    // entries it stays 0.
    if (piEveryIndexUsed) *piEveryIndexUsed = 0;
    ZVL_ASSERT_MSG(paiData, "paiData");
    if (!paiData) return false;
    const KRString sPath = GetPathInFolder(sFilename);
    if (!KRFxIsTextEntryName(sPath))
    {
        KRFxAccess::ExpectedItems expected;
        expected.llExpected = iNumItems;
        if (!(pbZeroBased ? m_pAccess->ReadDataIntOneToZeroBased(sPath, paiData, pbZeroBased, &expected, piEveryIndexUsed,
                                                                  iMarksExpected)
                          : m_pAccess->ReadDataInt(sPath, paiData, &expected)))
            return BinaryReadFailed(expected, sPath, "Could not read binary int data.");
    }
    else
    {
        zvl::String sFailure;
        const bool bOk = KRFxReadTextEntryLines(
            m_pAccess, sPath, paiData, iNumItems, 1, "Could not read ASCII int data", &sFailure,
            [&](const char* pcLine, const char* pcLineEnd, const char*, const char*) {
                const char* p = pcLine;
                int iRead = 0;
                long long lValue = 0;
                // The range test comes after the scan in the same condition, so a value outside
                // the int range ends the line without being added. So does anything that is not a
                // number: "1 2 x" gives the two values 1 and 2.
                while (iRead < 20 && KRFxScanInt(&p, pcLineEnd, &lValue) && lValue >= INT_MIN && lValue <= INT_MAX)
                {
                    paiData->AddGrow(static_cast<int>(lValue));
                    ++iRead;
                }
                // A line passes with at least one value, since full lines and single leftover
                // values both occur. A blank line yields none and fails the whole entry.
                if (iRead > 0) return true;
                LogError(zvl::String("Could not read integer values '%1' from file '%2'")
                             .arg(zvl::String::fromAscii(pcLine, static_cast<size_t>(pcLineEnd - pcLine)))
                             .arg(KRZvlConvertApi::toString(sPath)),
                         ZVL_CODE_LOCATION);
                return false;
            });
        if (!bOk)
        {
            if (!sFailure.isEmpty()) LogError(sFailure, ZVL_CODE_LOCATION);
            return false;
        }
        // The conversion needs the complete array, so it runs after the last line. An empty array
        // is reported as zero-based without calling it.
        if (pbZeroBased)
            *pbZeroBased =
                paiData->GetNumItems() == 0 || KRArrayOneToZeroBased(paiData->GetDataPtr(), paiData->GetNumItems());
    }
    return CheckCount(iNumItems, paiData->GetNumItems(), sPath, false);
}

bool KRFxDatabase::ReadDataFloat(const KRString& sFilename, KRFloatArray* pafData, int iNumItems,
                                 KRRealMinMax* pRecord)
{
    ZVL_ASSERT_MSG(pafData, "pafData");
    if (!pafData) return false;
    const KRString sPath = GetPathInFolder(sFilename);
    if (!KRFxIsTextEntryName(sPath))
    {
        KRFxAccess::ExpectedItems expected;
        expected.llExpected = iNumItems;
        if (!m_pAccess->ReadDataFloat(sPath, pafData, &expected, pRecord))
            return BinaryReadFailed(expected, sPath, "Could not read binary float data.");
    }
    else if (!ReadTextFloats(sPath, pafData, iNumItems, 1, "Could not read ASCII float data",
                             "Could not read one float value in file '%1' (text: %2 ...)", 15))
    {
        return false;
    }
    else if (pRecord)
    {
        *pRecord = KRDataPartScalarResult::MeasureFileValues(
            pafData->GetNumItems() > 0 ? pafData->GetDataPtr() : nullptr, pafData->GetNumItems());
    }
    return CheckCount(iNumItems, pafData->GetNumItems(), sPath, false);
}

KRFxAccess::DirectRead KRFxDatabase::ReadDataFloatsAsDoubles(const KRString& sFilename, int iNumItems,
                                                             int iComponents, double* pdOut, bool* pbUndefined)
{
    const KRString sPath = GetPathInFolder(sFilename);
    // Text entries have no direct route. DIRECT_NOT_TAKEN is returned without logging, so the
    // caller can tell it from a failure and read the entry through the array methods.
    if (KRFxIsTextEntryName(sPath)) return KRFxAccess::DIRECT_NOT_TAKEN;
    KRFxAccess::ExpectedItems expected;
    expected.llExpected = iNumItems;
    const KRFxAccess::DirectRead eRead =
        m_pAccess->ReadDataFloatsAsDoubles(sPath, &expected, iComponents, pdOut, pbUndefined);
    // Called for its message; the bool it returns is dropped because the caller gets the three-way
    // result. iComponents only selects the wording here.
    if (eRead == KRFxAccess::DIRECT_FAILED)
        BinaryReadFailed(expected, sPath,
                         iComponents == 3 ? "Could not read binary vector data." : "Could not read binary float data.");
    return eRead;
}

bool KRFxDatabase::ReadDataTensor(const KRString& sFilename, KRFloatArray* pafData, int iNumTensors)
{
    ZVL_ASSERT_MSG(pafData, "pafData");
    if (!pafData) return false;
    const KRString sPath = GetPathInFolder(sFilename);
    if (!KRFxIsTextEntryName(sPath))
    {
        KRFxAccess::ExpectedItems expected;
        expected.llExpected = iNumTensors;
        // llExpected counts tensors while the entry holds floats, so the archive is told that six
        // items make one unit: 10 expected tensors correspond to 60 floats.
        expected.iItemsPerUnit = 6;
        if (!m_pAccess->ReadDataFloat(sPath, pafData, &expected))
            return BinaryReadFailed(expected, sPath, "Could not read binary tensor data.", true);
    }
    else if (!ReadTextFloats(sPath, pafData, iNumTensors, 6, "Could not read ASCII tensor data",
                             "Could not read six float values in file '%1' (text: %2 ...)", 45))
    {
        return false;
    }
    // Back to tensors for the comparison, with the flag that selects the tensor wording of the
    // message. In a text entry the float count is a multiple of six, because ReadTextFloats adds
    // whole lines.
    return CheckCount(iNumTensors, pafData->GetNumItems() / 6, sPath, true);
}

bool KRFxDatabase::ReadTextFloats(const KRString& sPath, KRFloatArray* pafData, int iNumItems, int iPerLine,
                                  const char* pszReadFailure, const char* pszParseFailure, size_t nPieceLength)
{
    zvl::String sFailure;
    const bool bOk = KRFxReadTextEntryLines(
        m_pAccess, sPath, pafData, iNumItems, iPerLine, pszReadFailure, &sFailure,
        [&](const char* pcLine, const char* pcLineEnd, const char* pcThisLine, const char* pcEntryEnd) {
            // The first character alone decides, before any blanks are skipped. The one word
            // stands for all iPerLine values, so the array gets that many entries and the
            // positions of later items stay right.
            if (pcLine < pcLineEnd && *pcLine == 'U')
            {
                for (int k = 0; k < iPerLine; ++k) pafData->AddGrow(FLT_MAX);
                return true;
            }
            const char* p = pcLine;
            // Sized for a tensor, the widest line, so iPerLine must not exceed 6. The values are
            // collected here and appended after the last one has parsed; a line that breaks off
            // after four numbers adds nothing to the array.
            float afValues[6];
            for (int k = 0; k < iPerLine; ++k)
            {
                if (!KRFxScanFloat(&p, pcLineEnd, &afValues[k]))
                {
                    LogError(zvl::String(pszParseFailure)
                                 .arg(KRZvlConvertApi::toString(sPath))
                                 .arg(KRFxTextPiece(pcThisLine, pcEntryEnd, nPieceLength)),
                             ZVL_CODE_LOCATION);
                    return false;
                }
            }
            for (int k = 0; k < iPerLine; ++k) pafData->AddGrow(afValues[k]);
            return true;
        });
    if (!bOk && !sFailure.isEmpty()) LogError(sFailure, ZVL_CODE_LOCATION);
    return bOk;
}

bool KRFxDatabase::ReadDataVector(const KRString& sFilename, KRVectorFloatArray* pavData, int iNumItems,
                                  KRRealMinMax* pSquared)
{
    ZVL_ASSERT_MSG(pavData, "pavData");
    if (!pavData) return false;
    const KRString sPath = GetPathInFolder(sFilename);
    if (!KRFxIsTextEntryName(sPath))
    {
        KRFxAccess::ExpectedItems expected;
        expected.llExpected = iNumItems;
        if (!m_pAccess->ReadDataVectorAsFloat(sPath, pavData, &expected, pSquared))
            return BinaryReadFailed(expected, sPath, "Could not read binary vector data.");
        return CheckCount(iNumItems, pavData->GetNumItems(), sPath, false);
    }
    const KRVectorFloat vUndefined(KR_UNDEFINED_VECTOR);
    zvl::String sFailure;
    const bool bOk = KRFxReadTextEntryLines(
        m_pAccess, sPath, pavData, iNumItems, 1, "Could not read ASCII vector data", &sFailure,
        [&](const char* pcLine, const char* pcLineEnd, const char* pcThisLine, const char* pcEntryEnd) {
            if (pcLine < pcLineEnd && *pcLine == 'U')
            {
                pavData->AddGrow(vUndefined);
                return true;
            }
            const char* p = pcLine;
            KRVectorFloat v;
            // The conditions run from left to right and share p, so x, y and z are taken in that
            // order. Text after the third number is not looked at.
            if (!KRFxScanFloat(&p, pcLineEnd, &v.x) || !KRFxScanFloat(&p, pcLineEnd, &v.y) ||
                !KRFxScanFloat(&p, pcLineEnd, &v.z))
            {
                LogError(zvl::String("Could not read three float values in file '%1' (text: %2 ...)")
                             .arg(KRZvlConvertApi::toString(sPath))
                             .arg(KRFxTextPiece(pcThisLine, pcEntryEnd, 45)),
                         ZVL_CODE_LOCATION);
                return false;
            }
            pavData->AddGrow(v);
            return true;
        });
    if (!bOk)
    {
        if (!sFailure.isEmpty()) LogError(sFailure, ZVL_CODE_LOCATION);
        return false;
    }
    // The text route fills pSquared itself, while the binary reader above receives the pointer.
    // Reset clears what an earlier use left in it before the lengths of this array are tracked.
    if (pSquared)
    {
        pSquared->Reset();
        KRDataPartVectorResult::TrackFileSquaredLengths(pavData->GetNumItems() > 0 ? pavData->GetDataPtr() : nullptr,
                                                        pavData->GetNumItems(), 0, pSquared);
    }
    return CheckCount(iNumItems, pavData->GetNumItems(), sPath, false);
}

bool KRFxDatabase::ReadData(const KRString& sFilename, KRUbyteArray* paubData, int iNumItems)
{
    ZVL_ASSERT_MSG(paubData, "paubData");
    if (!paubData) return false;
    const KRString sPath = GetPathInFolder(sFilename);
    if (!KRFxIsTextEntryName(sPath))
    {
        KRFxAccess::ExpectedItems expected;
        expected.llExpected = iNumItems;
        if (!m_pAccess->ReadData(sPath, paubData, &expected))
            return BinaryReadFailed(expected, sPath, "Could not read binary unsigned byte data.");
        return CheckCount(iNumItems, paubData->GetNumItems(), sPath, false);
    }
    zvl::String sFailure;
    const bool bOk = KRFxReadTextEntryLines(
        m_pAccess, sPath, paubData, iNumItems, 1, "Could not read ASCII unsigned byte data", &sFailure,
        [&](const char* pcLine, const char* pcLineEnd, const char* pcThisLine, const char* pcEntryEnd) {
            const char* p = pcLine;
            long long lValue = 0;
            if (!KRFxScanInt(&p, pcLineEnd, &lValue))
            {
                LogError(zvl::String("Could not read one unsigned byte value in file '%1' (text: %2 ...)")
                             .arg(KRZvlConvertApi::toString(sPath))
                             .arg(KRFxTextPiece(pcThisLine, pcEntryEnd, 4)),
                         ZVL_CODE_LOCATION);
                return false;
            }
            // KRFxScanInt lets through much larger numbers, so the byte range has to be tested
            // before the cast; 256 would otherwise be stored as 0. One value is read per line, so
            // the array's current size is the zero-based index of the rejected one.
            if (lValue < 0 || lValue > 255)
            {
                LogError(zvl::String("Found value %1 (index %2) outside unsigned byte range.")
                             .arg(lValue)
                             .arg(paubData->GetNumItems()),
                         ZVL_CODE_LOCATION);
                return false;
            }
            paubData->AddGrow(static_cast<unsigned char>(lValue));
            return true;
        });
    if (!bOk)
    {
        if (!sFailure.isEmpty()) LogError(sFailure, ZVL_CODE_LOCATION);
        return false;
    }
    return CheckCount(iNumItems, paubData->GetNumItems(), sPath, false);
}

bool KRFxDatabase::BinaryReadFailed(const KRFxAccess::ExpectedItems& expected, const KRString& sPath,
                                    const char* pszFailure, bool bTensors)
{
    // An entry sized for another count was refused before extracting: the
    // count is what is wrong.
    if (expected.bMismatch)
        return CheckCount(expected.llExpected, expected.llDeclared, sPath, bTensors);
    LogError(zvl::String(pszFailure), ZVL_CODE_LOCATION);
    return false;
}

bool KRFxDatabase::CheckCount(long long iExpected, long long iRead, const KRString& sPath, bool bTensors)
{
    // Too many items fail as well as too few. Both counts must be in the same unit, tensors when
    // bTensors is set and single items otherwise; the flag changes the wording and converts
    // nothing.
    if (iExpected == iRead) return true;
    LogError(zvl::String(bTensors ? "Number of specified tensors (%1) does not match number of tensors (%2) in '%3'"
                                  : "Number of specified items (%1) does not match number of items (%2) in '%3'")
                 .arg(iExpected)
                 .arg(iRead)
                 .arg(KRZvlConvertApi::toString(sPath)),
             ZVL_CODE_LOCATION);
    return false;
}
