// Items of a display part: where a node, polygon, element, element node or
// the whole part lies, which value the fringe result gives it, which legend
// colours the part, and the part's highlight lists. Positions use the nodes
// as drawn (displaced when displacements are on) and end in the current
// transformation. Item and sub-item indices come from picks, selections and
// files, so each one is checked against the arrays it indexes.

#include "DisplayParts/KROPart.h"

#include "KROColorLegend.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROGeometryMath.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPartHighlightItems.h"
#include "DisplayParts/KROPartResults.h"
#include "DisplayModel/KROScalarAttributes.h"
#include "Foundation/KROVectorArray.h"
#include "zvlAssert.h"

#include <cfloat>
#include <memory>

namespace {

// Both ids have to match. The result is used in assertions only, so an item of another part is not
// turned away by it.
bool KRPartItemBelongsTo(const KRPartItem& item, const KRPartInstanceID& id)
{
    return item.iID == id.iID && item.iGeometryID == id.iGeometryID;
}

// A missing offset counts as zero, and the comparison is exact, so even a tiny offset is treated
// as one.
bool KRPartItemOffsetIsZero(const KRVector* pOffset)
{
    return !pOffset || (pOffset->x == 0.0 && pOffset->y == 0.0 && pOffset->z == 0.0);
}

} // namespace

// Works out the position in the part's own coordinates and transforms it once at the end. The
// output is written only on success. Nodes, polygons, elements, element nodes and the whole part
// are handled; other types, edges among them, return false.
bool KRPart::GetItemPosition(KRItemType eType, const KRPartItem& item, const KRVector* pOffset,
                             KRVector* pPosition) const
{
    ZVL_ASSERT_RETURN(pPosition, false);
    ZVL_ASSERT(KRPartItemBelongsTo(item, GetID()));
    // An undefined offset, such as ComputeItemOffsetFromGlobalCoordinate leaves behind on failure,
    // is treated as no offset at all.
    if (pOffset && pOffset->IsUndefined())
        pOffset = nullptr;
    const KRNodes* pNodes = GetCurrentNodes();
    const KRDataFEMElements* pElements = m_pDataPart ? m_pDataPart->GetElements() : nullptr;
    const int iItem = item.iItemIdx;

    KRVector position(0.0, 0.0, 0.0);
    switch (static_cast<int>(eType))
    {
    case 1:
        if (!pNodes || !pNodes->IsValidNodeIdx(iItem))
            return false;
        position = pNodes->Get(iItem);
        // The offset is added before the transformation, so it is measured along the part's own
        // axes.
        if (pOffset)
            position += *pOffset;
        break;
    case 2:
    {
        if (!m_pVizDataIFS || !pNodes || iItem < 0 || iItem >= GetNumPolygons())
            return false;
        ZVL_ASSERT(KRPartItemOffsetIsZero(pOffset));
        // The corner array is owned here, and the smart pointer frees it on the early returns
        // below as well.
        std::unique_ptr<KRIntArray> paiCorners(GetPolygonConnects(iItem));
        if (!paiCorners || paiCorners->GetNumItems() <= 0)
            return false;
        for (int k = 0; k < paiCorners->GetNumItems(); ++k)
        {
            // KRGetPolyCenteroid receives bare pointers and no node count, so each corner has to
            // be checked before the call.
            if (!pNodes->IsValidNodeIdx(paiCorners->Get(k)))
                return false;
        }
        KRGetPolyCenteroid(paiCorners->GetDataPtr(), paiCorners->GetNumItems(), pNodes->GetNodePtr(), &position);
        break;
    }
    case 4:
        if (!pElements || !pNodes || iItem < 0 || iItem >= pElements->GetNumElements())
            return false;
        ZVL_ASSERT(KRPartItemOffsetIsZero(pOffset));
        // The centroid is requested untransformed because the shared step at the end applies the
        // matrix; asking for it here would apply it twice.
        position = GetElementCentroid(iItem, true, false);
        if (position.IsUndefined())
            return false;
        break;
    case 5:
    {
        if (!pElements || !pNodes || iItem < 0 || iItem >= pElements->GetNumElements())
            return false;
        ZVL_ASSERT(KRPartItemOffsetIsZero(pOffset));
        const int* piNodes = pElements->GetElementNodes(iItem);
        const int iSub = item.ucSubItemIdx;
        if (!piNodes || iSub >= pElements->GetNumElementNodes(iItem))
            return false;
        ZVL_ASSERT_RETURN(pNodes->IsValidNodeIdx(piNodes[iSub]), false);
        position = pNodes->Get(piNodes[iSub]);
        break;
    }
    case 9:
        if (pOffset)
        {
            // For a part the offset is the position itself, not a shift from the centre. Without
            // one, the middle of the local bounding box is used, or the local origin if there is
            // no box.
            position = *pOffset;
        }
        else
        {
            KRBox box;
            if (GetLocalBoundingBox(&box, true))
                position = (box.m_min + box.m_max) * 0.5;
        }
        break;
    default: return false;
    }
    KRMatrix4 matrix;
    if (GetCurrentTransformationMatrix(&matrix))
        position.TransformPoint(matrix);
    *pPosition = position;
    return true;
}

bool KRPart::GetItemBoundaryPosition(KRItemType eType, const KRPartItem& item, const KRVector& boundaryPoint,
                                     const KRVector* pOffset, KRVector* pPosition) const
{
    ZVL_ASSERT_RETURN(pPosition, false);
    KRVector position;
    if (!GetItemPosition(eType, item, pOffset, &position))
        return false;
    if ((eType == KR_ITEM_ELEMENT || eType == KR_ITEM_PART) && pOffset && !pOffset->IsUndefined() &&
        !KRPartItemOffsetIsZero(pOffset))
        ZVL_ASSERT_MSG(false, "Not implemented");
    *pPosition = position;
    return true;
}

// The reverse of GetItemPosition for a whole part: it takes a global point back into the part's
// own coordinates. If the part is moved by (10,0,0), the global point (12,0,0) gives the offset
// (2,0,0), and GetItemPosition with that offset returns (12,0,0) again. Other item types return
// false with the offset undefined.
bool KRPart::ComputeItemOffsetFromGlobalCoordinate(KRItemType eType, const KRPartItem& item, const KRVector& global,
                                                   KRVector* pOffset) const
{
    ZVL_ASSERT_RETURN(pOffset, false);
    *pOffset = KR_UNDEFINED_VECTOR;
    ZVL_ASSERT(KRPartItemBelongsTo(item, GetID()));
    KRVector position;
    if (!GetItemPosition(eType, item, nullptr, &position) || eType != KR_ITEM_PART)
        return false;
    KRVector local = global;
    KRMatrix4 matrix;
    if (GetCurrentTransformationMatrix(&matrix))
    {
        // A singular matrix stays as it is: the point is then taken as given.
        KRMatrix4 inverse = matrix;
        if (inverse.Invert())
            local.TransformPoint(inverse);
    }
    *pOffset = local;
    return true;
}

// The output is set to DBL_MAX before the result is looked up, so it holds a definite value even
// when the part has no scalar result or the item type has none. The derived flag is only handed on
// to the lookups and stays untouched in those cases.
bool KRPart::GetItemScalarValue(KRItemType eType, const KRPartItem& item, double* pfValue, bool* pbDerived) const
{
    ZVL_ASSERT_RETURN(pfValue, false);
    ZVL_ASSERT(item.iID == GetID().iID);
    ZVL_ASSERT(item.iGeometryID == GetID().iGeometryID);
    *pfValue = DBL_MAX;
    const KRDataPartScalarResult* pData = m_pScalarResult ? m_pScalarResult->GetDataScalarPart() : nullptr;
    if (!pData)
        return false;
    const KRDataFEMElements* pElements = m_pDataPart ? m_pDataPart->GetElements() : nullptr;
    switch (static_cast<int>(eType))
    {
    case 1: *pfValue = pData->GetNodeValue(item.iItemIdx, pbDerived); break;
    case 4:
        ZVL_ASSERT_RETURN(pElements, false);
        *pfValue = pData->GetElementValue(item.iItemIdx, pElements, pbDerived, KR_INTERPOLATION_AVERAGE, nullptr);
        break;
    case 5:
        ZVL_ASSERT_RETURN(pElements, false);
        *pfValue = pData->GetElementNodeValue(item.iItemIdx, item.ucSubItemIdx, pElements, pbDerived);
        break;
    default: break;
    }
    // The return value is taken from the number itself, so an item that exists but has no defined
    // result also reports false.
    return !KRIsAboveUndefined(*pfValue);
}

const KRColorLegend* KRPart::GetCurrentLegend() const
{
    const KRFrameSet* pFrameSet = GetParentFrameSet();
    ZVL_ASSERT_RETURN(pFrameSet, nullptr);
    const KRColorLegend* pLegend = nullptr;
    // Item colours are tested first and win even when the part has a scalar result. Only the
    // legend of a scalar result is looked up by a result id; the other two use a default one.
    if (GetFringesDisplayType() == KR_FRINGES_ITEM_COLORS)
        pLegend = pFrameSet->GetColorLegend(static_cast<KRLegendType>(1), KRResultID());
    else if (m_pScalarResult)
        pLegend = pFrameSet->GetColorLegend(static_cast<KRLegendType>(0), m_pScalarResult->GetID());
    else
        pLegend = pFrameSet->GetColorLegend(static_cast<KRLegendType>(2), KRResultID());
    ZVL_ASSERT(pLegend);
    ZVL_ASSERT(!pLegend || pLegend->IsGenerated());
    return pLegend;
}

// Items out of range are skipped, not reported. The count is not the number of new entries: adding
// nodes 3, 3 and 7 when 3 is already held returns 3, though the list grows by one. For element
// nodes, aiSubItems runs parallel to aiItems, and an item without a partner there is skipped.
int KRPart::AddHighlightItems(KRItemType eType, const KRIntArray& aiItems, const KRIntArray& aiSubItems)
{
    if (!m_pHighlightItems)
        m_pHighlightItems = new KRPartHighlightItems;
    const int iType = static_cast<int>(eType);
    // Read through the const accessors: the writable ones forget the lookup
    // sets that keep the "already held" test below from scanning the list.
    const KRPartHighlightItems& items = *m_pHighlightItems;
    const KRIntArray* paiEdgePolygons = nullptr;
    // Edges need a second list, with the polygon of each edge, that runs parallel to the list of
    // edges.
    const KRIntArray* paiList = items.GetItems(eType, iType == 3 ? &paiEdgePolygons : nullptr);
    const KRIntArray* paiSubIndices = items.GetItemsSubIndex(eType);
    int iLimit = 0;
    switch (iType)
    {
    case 1: iLimit = GetNumNodes(); break;
    case 2: iLimit = GetNumPolygons(); break;
    case 3: iLimit = GetNumConnects(); break;
    case 4:
    case 5: iLimit = GetNumElements(); break;
    default: ZVL_ASSERT_MSG(false, "Unhandled item type"); return 0;
    }
    if (!paiList)
        return 0;

    // Counts every item in range that the list holds afterwards, except an
    // element node it already held.
    int iCount = 0;
    for (int i = 0; i < aiItems.GetNumItems(); ++i)
    {
        const int iItem = aiItems.Get(i);
        if (iItem < 0 || iItem >= iLimit)
            continue;
        if (iType == 5)
        {
            // Element and local node are stored in two parallel lists, so a pair can be told apart
            // only while both have the same length.
            ZVL_ASSERT(paiSubIndices && paiSubIndices->GetNumItems() == paiList->GetNumItems());
            if (!paiSubIndices || paiSubIndices->GetNumItems() != paiList->GetNumItems() ||
                i >= aiSubItems.GetNumItems())
                continue;
            const int iSub = aiSubItems.Get(i);
            if (m_pHighlightItems->HoldsItem(eType, iItem, iSub))
                continue;
            m_pHighlightItems->AppendItem(eType, iItem, iSub);
            ++iCount;
            continue;
        }
        if (!m_pHighlightItems->HoldsItem(eType, iItem, 0))
        {
            int iPolygon = 0;
            if (iType == 3)
            {
                // The limit above is a plain count of connects, so an edge can pass it and still
                // belong to no polygon; such an edge is neither stored nor counted.
                iPolygon = GetPolygonFromEdgeIndex(iItem);
                if (iPolygon == -1 || !paiEdgePolygons)
                    continue;
            }
            // The last argument carries the polygon for an edge and stays 0 for the other types
            // handled here.
            m_pHighlightItems->AppendItem(eType, iItem, iPolygon);
        }
        ++iCount;
    }
    return iCount;
}

// Each given item removes at most one entry. True means that there was a list to work on, not that
// something was removed.
bool KRPart::DeleteHighlightItems(KRItemType eType, const KRIntArray& aiItems, const KRIntArray& aiSubItems)
{
    if (!m_pHighlightItems)
        return false;
    const int iType = static_cast<int>(eType);
    KRIntArray* paiEdgePolygons = nullptr;
    KRIntArray* paiList = m_pHighlightItems->GetItems(eType, iType == 3 ? &paiEdgePolygons : nullptr);
    if (!paiList)
        return false;
    KRIntArray* paiSubIndices = m_pHighlightItems->GetItemsSubIndex(eType);
    for (int i = 0; i < aiItems.GetNumItems(); ++i)
    {
        const int iItem = aiItems.Get(i);
        int iPos = -1;
        if (iType == 5)
        {
            if (!paiSubIndices || i >= aiSubItems.GetNumItems())
                continue;
            for (int k = 0; k < paiList->GetNumItems() && k < paiSubIndices->GetNumItems(); ++k)
            {
                // The element alone is not enough, since several of its nodes may be highlighted;
                // the local node has to match too.
                if (paiList->Get(k) == iItem && paiSubIndices->Get(k) == aiSubItems.Get(i))
                {
                    iPos = k;
                    break;
                }
            }
        }
        else
        {
            iPos = paiList->GetNumItems() > 0 ? paiList->Find(iItem, 0, true) : -1;
        }
        if (iPos < 0)
            continue;
        paiList->Delete(iPos);
        // The companion lists lose the entry at the same position. Otherwise every later item
        // would be paired with the local node or polygon of its predecessor.
        if (iType == 5 && paiSubIndices && iPos < paiSubIndices->GetNumItems())
            paiSubIndices->Delete(iPos);
        if (iType == 3 && paiEdgePolygons && iPos < paiEdgePolygons->GetNumItems())
            paiEdgePolygons->Delete(iPos);
    }
    return true;
}

// Returns only the number of points newly stored, unlike AddHighlightItems. Points added earlier
// in the same call are found as well, so passing A, A and B to an empty list stores two and
// returns 2.
int KRPart::AddHighlight3DCoordinates(const KRVectorArray& aPoints)
{
    if (!m_pHighlightItems)
        m_pHighlightItems = new KRPartHighlightItems;
    KRVectorArray* paStored = m_pHighlightItems->Get3DCoordinates();
    int iCount = 0;
    for (int i = 0; i < aPoints.GetNumItems(); ++i)
    {
        const KRVector& point = aPoints.Get(i);
        if (paStored->GetNumItems() > 0 && paStored->Find(point, false) >= 0)
            continue;
        paStored->AddGrow(point);
        ++iCount;
    }
    return iCount;
}

// Removes at most one stored point per given point, and returns true even if none matched, as long
// as highlight items exist.
bool KRPart::DeleteHighlight3DCoordinates(const KRVectorArray& aPoints)
{
    if (!m_pHighlightItems)
        return false;
    KRVectorArray* paStored = m_pHighlightItems->Get3DCoordinates();
    for (int i = 0; i < aPoints.GetNumItems(); ++i)
    {
        const int iPos = paStored->GetNumItems() > 0 ? paStored->Find(aPoints.Get(i), true) : -1;
        if (iPos >= 0)
            paStored->Delete(iPos);
    }
    return true;
}

void KRPart::DeleteAllHighlightItems()
{
    // Only the contents go; the object itself stays allocated and is reused by the next add.
    if (m_pHighlightItems)
        m_pHighlightItems->DeleteAll();
}
