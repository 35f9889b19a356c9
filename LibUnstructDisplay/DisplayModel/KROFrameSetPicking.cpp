// Picking of one frame of the set: the request's ray comes into the frame
// set's model space (the inverse of the model transform), the frame picks,
// and its items go back out into world space with the frame's index. With
// it, the questions asked of the parts across frames: which display parts
// match a part, where a part's item lies, and the element search trees.

#include "DisplayModel/KROFrameSet.h"

#include "DataModel/KRODataFEMPart.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayParts/KROPart.h"
#include "DisplayModel/KROSelectionManager.h"
#include "Foundation/KROMatrix4.h"
#include "DisplayModel/KRORaySpecification.h"
#include "DataModel/KROSelection.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlAssert.h"
#include "zvlTransform.h"

namespace {

// Shared body of Pick and PickReturnAll, which differ in bAllHits alone. It returns false for an
// index out of range, a null result or a missing frame; otherwise the answer is the one the
// frame's own pick gave.
bool FrameSetPickFrame(const KRFrameSet& frameSet, const zvl::Transform* pModelTransform,
                       const KRRaySpecification& spec, int iFrameIndex, KRPickResult* pPickResult, bool bAllHits)
{
    ZVL_ASSERT_RETURN(iFrameIndex >= 0 && iFrameIndex < frameSet.GetNumFrames(), false);
    ZVL_ASSERT_RETURN(pPickResult, false);
    // Emptied before the frame is looked up, so a missing frame leaves no items of an earlier pick
    // behind. The two checks above return earlier and leave the caller's result untouched.
    pPickResult->DeleteAll();
    const KRFrame* pFrame = frameSet.GetFrame(iFrameIndex);
    if (!pFrame)
        return false;
    // The ray is changed below, so the work is done on a copy and the caller's specification stays
    // in world space, ready for a pick in another frame.
    KRRaySpecification local(spec);
    // Ignoring explicit view clipping frees the nearest pick from the ray's
    // distance filter; picking every hit keeps it.
    if (!bAllHits && frameSet.IsExplicitViewClippingIgnored())
        local.m_ray.setDistanceFilter(nullptr);
    const zvl::Mat4d* pWorld = pModelTransform ? &pModelTransform->worldTransform() : nullptr;
    // With a model moved by +10 in x, a world ray at x = 12 is tested at x = 2 in model space, and
    // a hit at x = 2 goes back out as x = 12 below. Without a model transform both conversions are
    // skipped.
    if (pWorld)
        local.m_ray.transform(pWorld->getInverted());
    const bool bHit = bAllHits ? pFrame->PickReturnAll(local, pPickResult) : pFrame->Pick(local, pPickResult);
    pPickResult->SetFrameIndex(iFrameIndex);
    if (pWorld)
    {
        const KRMatrix4 world = KRZvlConvertApi::toKRMatrix4(*pWorld);
        // Of each item, just the intersection point is converted here; whatever else the frame
        // wrote into it stays as it was.
        for (int i = 0; i < pPickResult->GetNumItems(); ++i)
            pPickResult->GetItem(i)->intersectionPoint.TransformPoint(world);
    }
    return bHit;
}

} // namespace

bool KRFrameSet::Pick(const KRRaySpecification& spec, int iFrameIndex, KRPickResult* pPickResult) const
{
    return FrameSetPickFrame(*this, m_modelTransform.p(), spec, iFrameIndex, pPickResult, false);
}

bool KRFrameSet::PickReturnAll(const KRRaySpecification& spec, int iFrameIndex, KRPickResult* pPickResult) const
{
    return FrameSetPickFrame(*this, m_modelTransform.p(), spec, iFrameIndex, pPickResult, true);
}

// Picks like Pick and hands the result to the selection manager, if there is one. The return value
// tells whether something was hit, not whether the selection changed.
bool KRFrameSet::PickAndUpdateSelectionManager(const KRRaySpecification& spec, int iFrameIndex,
                                               KRPickResult* pPickResult)
{
    // Checked here as well as in Pick: on a bad index Pick returns before it empties the result,
    // and old items of the caller's result would then reach the selection manager.
    ZVL_ASSERT_RETURN(iFrameIndex >= 0 && iFrameIndex < GetNumFrames(), false);
    KRPickResult local;
    KRPickResult* pResult = pPickResult ? pPickResult : &local;
    const bool bHit = Pick(spec, iFrameIndex, pResult);
    if (KRSelectionManager* pManager = GetSelectionManager())
        pManager->Add(*pResult);
    return bHit;
}

// Collects matching parts over all frames and returns their number. A part index of 0 or more
// decides first, then an id with iID of 0 or more; with neither, all parts are candidates. The
// geometry id filters in all three cases, and -1 lets any geometry through. Index 2 in a set of 5
// frames gives up to 5 parts, one per frame.
int KRFrameSet::GatherParts(int iPartIndex, KRPartInstanceID id, KRPartPtrArray* paParts)
{
    ZVL_ASSERT_RETURN(paParts, 0);
    paParts->SetSize(0, -1);
    if (iPartIndex >= GetNumParts())
        return 0;
    for (int f = 0; f < GetNumFrames(); ++f)
    {
        KRFrame* pFrame = GetFrame(f);
        if (!pFrame)
            continue;
        KRPart* pPart = nullptr;
        if (iPartIndex >= 0)
        {
            // Frames may hold different numbers of parts, so the index is tested against this
            // frame too; a frame without such a part is passed over.
            pPart = iPartIndex < pFrame->GetNumParts() ? pFrame->GetPart(iPartIndex) : nullptr;
            if (!pPart)
                continue;
        }
        else if (id.iID >= 0)
        {
            pPart = pFrame->GetPartByID(id);
            if (!pPart)
                continue;
        }
        if (pPart)
        {
            if (id.iGeometryID == -1 || id.iGeometryID == pPart->GetDataGeometryID())
                paParts->Add(pPart);
            // A part chosen by index or id is the frame's one candidate, even if its geometry did
            // not match, so the scan over all parts below must not run.
            continue;
        }
        for (int i = 0; i < pFrame->GetNumParts(); ++i)
        {
            KRPart* pCandidate = pFrame->GetPart(i);
            if (pCandidate && (id.iGeometryID == -1 || id.iGeometryID == pCandidate->GetDataGeometryID()))
                paParts->Add(pCandidate);
        }
    }
    return paParts->GetSize();
}

// Builds the trees from the nodes that are current at the time of the call. The first failure ends
// the work with false, and trees built up to then stay until DeleteElementSearchTrees.
bool KRFrameSet::CreateElementSearchTrees()
{
    for (int f = 0; f < GetNumFrames(); ++f)
    {
        KRFrame* pFrame = GetFrame(f);
        ZVL_ASSERT_RETURN(pFrame, false);
        for (int i = 0; i < pFrame->GetNumParts(); ++i)
        {
            KRPart* pPart = pFrame->GetPart(i);
            KRDataFEMPart* pDataPart = pPart ? pPart->GetDataPart() : nullptr;
            if (pDataPart && !pDataPart->CreateSearchTree(pPart->GetCurrentNodes()))
                return false;
        }
    }
    return true;
}

void KRFrameSet::DeleteElementSearchTrees()
{
    for (int f = 0; f < GetNumFrames(); ++f)
    {
        KRFrame* pFrame = GetFrame(f);
        ZVL_ASSERT_RETURN(pFrame, );
        for (int i = 0; i < pFrame->GetNumParts(); ++i)
        {
            KRPart* pPart = pFrame->GetPart(i);
            if (KRDataFEMPart* pDataPart = pPart ? pPart->GetDataPart() : nullptr)
                pDataPart->DeleteSearchTree();
        }
    }
}

namespace {

// The part of the frame that holds the item; null for an item not valid for
// the type (or, with bNeedValidPart, of an invalid part id).
const KRPart* FrameSetItemPart(const KRFrameSet& frameSet, int iFrameIndex, KRItemType eType, const KRPartItem& item,
                               bool bNeedValidPart)
{
    ZVL_ASSERT_RETURN(iFrameIndex >= 0 && iFrameIndex < frameSet.GetNumFrames(), nullptr);
    const KRFrame* pFrame = frameSet.GetFrame(iFrameIndex);
    ZVL_ASSERT_RETURN(pFrame, nullptr);
    // The qualified call tests the part id held in the item's base class, apart from the item's
    // own check against the type.
    if (!item.IsValid(eType) || (bNeedValidPart && !item.KRPartID::IsValid()))
        return nullptr;
    return pFrame->GetPartByID(item);
}

} // namespace

bool KRFrameSet::GetPartItemPosition(int iFrameIndex, KRItemType eType, const KRPartItem& item,
                                     const KRVector* pOffset, KRVector* pPosition) const
{
    ZVL_ASSERT_RETURN(pPosition, false);
    // A valid part id is not demanded here, unlike in GetPartItemBoundaryPosition; the frame's
    // lookup by id decides whether there is a part.
    const KRPart* pPart = FrameSetItemPart(*this, iFrameIndex, eType, item, false);
    return pPart && pPart->GetItemPosition(eType, item, pOffset, pPosition);
}

bool KRFrameSet::GetPartItemBoundaryPosition(int iFrameIndex, KRItemType eType, const KRPartItem& item,
                                             const KRVector& boundaryPoint, const KRVector* pOffset,
                                             KRVector* pPosition) const
{
    ZVL_ASSERT_RETURN(pPosition, false);
    const KRPart* pPart = FrameSetItemPart(*this, iFrameIndex, eType, item, true);
    return pPart && pPart->GetItemBoundaryPosition(eType, item, boundaryPoint, pOffset, pPosition);
}
