// The walk over a binary KRF file's blocks by their sizes that tells a file
// cut short (KROKRFCutShort.h).

#include "KRF/KROKRFCutShort.h"

#include "Foundation/KROString.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KRF/KROKRFCommon.h"
#include "KRF/KROKRFParser.h"

std::string KRFCutShortProblem(const std::string& sPath)
{
    KRFParser parser{KRString(sPath.c_str())};
    bool bBrisk = false;
    const std::string sCut = ": it seems cut short";
    if (!parser.IsKRFFile(KRString(sPath.c_str()), &bBrisk) || bBrisk || !parser.OpenInputFile())
        return std::string();
    // The magic words have been read: the header fails for the end of the
    // file, or for a version this reader does not read.
    if (!parser.CheckFileHeader())
        return parser.GetFileVersion() >= 3 ? std::string() : "the file ends inside its header" + sCut;
    if (parser.IsAsciiFile())
        return std::string();
    std::string sLast;
    for (;;)
    {
        // The previous block's end marker, then the next one's type and id.
        const long long iBefore = parser.GetRemainingInputSize();
        KRFBlockType eType = KRF_UNKNOWN;
        int iID = -1;
        bool bEOF = false;
        const bool bFound = parser.FindNextBlock(&eType, &iID, &bEOF);
        // The scan takes a word the file ends inside for its end: the file
        // ends whole only on a word's boundary.
        if (bFound ? bEOF && iBefore % 4 != 0 : iBefore < 12)
            return "the file ends " +
                   (sLast.empty() ? std::string("inside the first block") : "inside the block after \"" + sLast + "\"") +
                   sCut;
        if (!bFound || bEOF)
            return std::string();
        const std::string sBlock = KRZvlConvertApi::toUtf8StdString(KRString(GetBlockTokenText(eType))) + " " +
                                   std::to_string(iID);
        const long long iHeld = parser.GetRemainingInputSize();
        int iHeaderSize = 0;
        int iDataSize = 0;
        if (iHeld < 8)
            return "the file ends inside block \"" + sBlock + "\"" + sCut;
        if (!parser.ReadOneInt(&iHeaderSize) || !parser.ReadOneInt(&iDataSize) || iHeaderSize < 8 || iDataSize < 0)
            return std::string();
        // Its header record and data section, then its end marker; the
        // block's bytes count its type and id as well.
        const long long iBytes = static_cast<long long>(iHeaderSize) + iDataSize + 4;
        if (iBytes > iHeld)
            return "the file ends inside block \"" + sBlock + "\" (it holds " + std::to_string(iHeld + 8) +
                   " of its " + std::to_string(iBytes + 8) + " bytes)" + sCut;
        if (!parser.SkipForward(iBytes - 12))
            return std::string();
        sLast = sBlock;
    }
}

