#pragma once

// KRFBriskParser: the parser of plain native files and of the binary Brisk
// variant. A Brisk file differs from a plain binary file in three places
// only: its file header (five magic words and one passed-over word before
// the version), the header of a file appended to it, and a second
// end-of-block marker. Everything between is the plain binary format, so the
// parse passes, blocks and writer of KRFParser serve both.

#include "KRF/KROKRFParser.h"

// Words of the Brisk file header (the first two are the plain header's).
constexpr int KRF_BRISK_MAGIC_3 = -251271;
constexpr int KRF_BRISK_MAGIC_4 = -7897451;
constexpr int KRF_BRISK_MAGIC_5 = 8871211;
// The Brisk end-of-block marker, accepted beside the plain one.
constexpr int KRF_BRISK_END_OF_BLOCK = -47474747;

class KRFBriskParser : public KRFParser
{
public:
    explicit KRFBriskParser(KRString sInputFile);
    ~KRFBriskParser() override;

    // Whether the file of the last header check has a Brisk header.
    [[nodiscard]] bool IsBriskFile() const override;
    // Closes blocks with the Brisk marker.
    [[nodiscard]] bool WriteEOB() override;
    // A plain native file or a Brisk file; the out-flag (may be null) tells
    // which, and stays untouched when the file cannot be opened.
    [[nodiscard]] bool IsKRFFile(KRString sFileName, bool* pbBriskFile) override;
    [[nodiscard]] bool IsEndOfBlock(int iValue) const override;
    [[nodiscard]] bool CheckFileHeader() override;
    // Skips the header of an appended file of either layout.
    [[nodiscard]] bool SkipMidFileHeader(int iFirstWord) override;
    [[nodiscard]] bool SkipHeader() override;

private:
    bool m_bBriskFile;
};
