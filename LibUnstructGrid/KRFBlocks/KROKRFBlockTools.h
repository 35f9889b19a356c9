#pragma once

// Tools that the result, state and presentation blocks share beyond the block
// base: the test whether a loaded binary data section still holds a number of
// bytes (counts from the file are checked against it before anything is
// sized by them), the first word of an option line, errors logged on a
// block's logger without the block suffix, and a writer of ASCII lines that
// formats numbers into one buffer and hands the parser large pieces, so that
// writing a million values makes no string per value and does not depend on
// the process locale.

#include "KRF/KROKRFBlock.h"
#include "KRF/KROKRFParser.h"
#include "Foundation/KROString.h"

#include "zvlRef.h"

#include <vector>

namespace zvl {
class Logger;
} // namespace zvl

// Whether the data section being read holds iNumBytes more bytes. A section
// of size 0 is never loaded, and then the reads would come from the file
// behind it: nothing is held then.
[[nodiscard]] bool KRFSectionHolds(KRFParser& parser, long long iNumBytes);

// After a data section read in the first pass: the end-of-block marker must
// follow it ("End of block marker not found at expected position.").
[[nodiscard]] bool KRFReadEndOfBlock(KRFBlock& block);

// The next line of a block's ASCII contents, which is then the parser's
// current line: 1 a line, 0 the end of the block (the end of the file, or a
// keyword line, which is handed back to the parser), -1 a failed read.
int KRFNextBlockLine(KRFParser& parser);

// The first word of a line by the engine string's word rules.
KRString KRFFirstWord(const KRString& sLine);

// The words of a line by the engine string's word rules (blanks, tabs and
// commas separate), each read as a number with nothing but white space around
// it, else 0; at most iMaxValues are stored. Returns the number of words.
int KRFScanWordFloats(const KRString& sLine, float* pfValues, int iMaxValues);

// Logs the message at error level on the logger (when enabled); false.
[[nodiscard]] bool KRFLogError(const zvl::ref<zvl::Logger>& logger, const char* pszMessage);
// The same at warning level.
void KRFLogWarning(const zvl::ref<zvl::Logger>& logger, const char* pszMessage);

// ASCII lines built in one buffer and written through the parser whenever it
// fills. Numbers are formatted in the C locale: integers as "%d", floats as
// "%f" (six decimals).
class KRFTextWriter
{
public:
    explicit KRFTextWriter(KRFParser& parser);
    ~KRFTextWriter();

    KRFTextWriter(const KRFTextWriter&) = delete;
    KRFTextWriter& operator=(const KRFTextWriter&) = delete;

    void Int(int iValue);
    void Fixed(double dValue);
    // "%g".
    void General(double dValue);
    void Char(char c);
    // Narrow text of the process locale.
    void Text(const KRString& sText);
    void Text(const char* pszText);
    void EndLine();
    // The length of the line being built.
    size_t LineLength() const { return m_buffer.size() - m_uiLineStart; }
    // Drops what is buffered and not written yet.
    void Discard();
    // Writes what is buffered; false when any write failed.
    [[nodiscard]] bool Flush();

private:
    void MakeRoom();

    KRFParser& m_parser;
    std::vector<char> m_buffer;
    size_t m_uiLineStart;
    bool m_bWritten;
};
