#include "Foundation/KROIdentifiers.h"

namespace {

// Equal ids match; with the wildcard a negative id on either side matches too.
bool idsMatch(int iA, int iB, bool bWildcard)
{
    return iA == iB || (bWildcard && (iA < 0 || iB < 0));
}

} // namespace

bool KRPartID::IsEqual(KRPartID const& other, bool bWildcard) const
{
    return idsMatch(iGeometryID, other.iGeometryID, bWildcard) && idsMatch(iID, other.iID, bWildcard);
}

bool KRPartInstanceID::IsValid(bool bCheckState, bool bCheckModel) const
{
    if (!KRPartID::IsValid())
        return false;
    if (bCheckState && iStateID < 0)
        return false;
    return !(bCheckModel && iModelID < 0);
}

bool KRPartInstanceID::IsEqual(KRPartInstanceID const& other, bool bCompareState, bool bCompareModel,
                               bool bWildcard) const
{
    if (!KRPartID::IsEqual(other, bWildcard))
        return false;
    if (bCompareState && !idsMatch(iStateID, other.iStateID, bWildcard))
        return false;
    return !(bCompareModel && !idsMatch(iModelID, other.iModelID, bWildcard));
}

bool KRPartItem::IsEqual(KRPartItem const& other, bool bCompareState, bool bCompareModel, bool bWildcard) const
{
    if (!KRPartInstanceID::IsEqual(other, bCompareState, bCompareModel, bWildcard))
        return false;
    if (!idsMatch(iItemIdx, other.iItemIdx, bWildcard))
        return false;
    return bWildcard || ucSubItemIdx == other.ucSubItemIdx;
}

bool KRPartItem::IsValid(KRItemType eType) const
{
    // Kinds 1 to 8 address an item of the part and need its index; 5 to 8
    // also a sub-index. Those and the whole part (9) need a valid part id.
    // Kinds from 10 on (intersections, free coordinates, ...) carry no
    // indices. No kind is negative; such a value is treated like "none".
    const int iType = static_cast<int>(eType);
    if (iType <= 0)
        return false;
    if (iType >= 10)
        return true;
    if (iType >= 5 && iType <= 8 && ucSubItemIdx == NO_SUB_ITEM)
        return false;
    if (iType <= 8 && iItemIdx < 0)
        return false;
    return KRPartID::IsValid();
}
