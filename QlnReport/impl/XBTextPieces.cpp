#include "impl/XBTextPieces.h"

#include "zvlAssert.h"

#include <climits>

void XBTextPieces::AddRange(const KRString& sText, int iFrom, int iTo)
{
    if (iFrom < 0 || iTo <= iFrom || iTo > sText.Length()) return;
    m_aPieces.push_back({~sText + iFrom, static_cast<size_t>(iTo - iFrom), 0});
}

void XBTextPieces::AddOwned(std::wstring sPiece)
{
    if (sPiece.empty()) return;
    m_aOwned.push_back(std::move(sPiece));
    m_aPieces.push_back({nullptr, m_aOwned.back().size(), m_aOwned.size() - 1});
}

void XBTextPieces::Build(KRString& sText) const
{
    size_t uTotal = 0;
    for (const Piece& piece : m_aPieces) uTotal += piece.uLength;
    // The engine string counts in int.
    ZVL_ASSERT_RETURN(uTotal < static_cast<size_t>(INT_MAX), );
    std::wstring sResult;
    sResult.reserve(uTotal);
    for (const Piece& piece : m_aPieces)
        sResult.append(piece.pRange ? piece.pRange : m_aOwned[piece.uOwned].data(), piece.uLength);
    // Written once more into the engine string, which has no way to adopt
    // the buffer: no fill, no length scan.
    sText.Assign(sResult.c_str(), static_cast<int>(sResult.size()));
}
