#pragma once

// Text assembled from pieces: ranges of texts that outlive the assembly and
// pieces of its own. The total length is known before the result is made,
// so the result is built in one allocation, never grown: a report of ten
// thousand tags is not copied once per tag or per growth step.

#include "Foundation/KROString.h"

#include <cstddef>
#include <string>
#include <vector>

class XBTextPieces
{
public:
    // The characters [iFrom, iTo) of the text, which must outlive Build.
    void AddRange(const KRString& sText, int iFrom, int iTo);
    void AddOwned(std::wstring sPiece);
    // Replaces the text by the pieces in their order.
    void Build(KRString& sText) const;

private:
    struct Piece
    {
        const wchar_t* pRange;
        size_t uLength;
        size_t uOwned;
    };
    std::vector<Piece> m_aPieces;
    std::vector<std::wstring> m_aOwned;
};
