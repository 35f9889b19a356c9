// Which colour legends a frame set shows and in what order. Nothing is
// cached: the current legend kind depends on every part slot's fringe
// settings and the generator's item colour source, and the result legends
// on the generator and the feature managers, all of which change between
// calls; the lists are short (one entry per part slot or result).

#include "DisplayModel/KROFrameSet.h"

#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROCutSurfaceManager.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Foundation/KROResultIDArray.h"
#include "DisplayModel/KROScalarAttributes.h"
#include "zvlAssert.h"

#include <memory>

namespace {

// These codes are casts from plain numbers, so they must stay equal to the values that the legend
// handler files its legends under.
constexpr KRLegendType kFrameSetScalarLegendType = static_cast<KRLegendType>(0);
constexpr KRLegendType kFrameSetItemColorLegendType = static_cast<KRLegendType>(1);
constexpr KRLegendType kFrameSetPartLegendType = static_cast<KRLegendType>(2);
// Display has further values than these two; a legend with neither is shown only when the current
// colouring calls for it.
constexpr KRLegendDisplay kLegendDisplayAlways = static_cast<KRLegendDisplay>(1);
constexpr KRLegendDisplay kLegendDisplayNever = static_cast<KRLegendDisplay>(2);

// The null test has to come first because the two calls after it use the pointer.
bool KRLegendDrawable(const KRColorLegend* pLegend)
{
    return pLegend && !pLegend->IsFreed() && pLegend->GetDisplay() != kLegendDisplayNever;
}

} // namespace

// Rebuilds the list from nothing. With bWithModelResults false it holds feature results alone,
// which GetColorLegendDrawOrder uses to tell whether a feature needs a legend that the model does
// not.
void KRFrameSet::GetColorLegendResultIDs(KRResultIDArray* paResultIDs, bool bWithModelResults) const
{
    ZVL_ASSERT_RETURN(paResultIDs, );
    paResultIDs->Free();
    const KRFrameGenerator* pGenerator = GetGenerator();
    if (bWithModelResults)
    {
        // The generator hands over this array, and the unique_ptr deletes it at the end of the
        // block.
        const std::unique_ptr<KRResultIDArray> paFringes(pGenerator->GetAllFringesResultIDs());
        for (int i = 0; i < paFringes->GetNumItems(); ++i) paResultIDs->AddGrow(paFringes->Get(i));
        paResultIDs->AddGrow(pGenerator->GetContourLinesResultID());
    }
    // What the features map as fringes or contour lines; the results they
    // are computed from (iso scalars, trace methods) draw no legend.
    KRResultIDArray aFeatureIDs;
    // One scratch array serves all five managers, so each answer is merged before the next manager
    // is asked.
    GetIsoSurfaceManager()->GetAllReferencedScalarIDs(&aFeatureIDs, false);
    paResultIDs->AddUniqueGrow(aFeatureIDs);
    GetIsoVolumeManager()->GetAllReferencedScalarIDs(&aFeatureIDs, false);
    paResultIDs->AddUniqueGrow(aFeatureIDs);
    GetCutPlaneManager()->GetAllReferencedScalarIDs(&aFeatureIDs);
    paResultIDs->AddUniqueGrow(aFeatureIDs);
    GetCutSurfaceManager()->GetAllReferencedScalarIDs(&aFeatureIDs);
    paResultIDs->AddUniqueGrow(aFeatureIDs);
    GetParticleTraceManager()->GetAllReferencedScalarIDs(&aFeatureIDs, false);
    paResultIDs->AddUniqueGrow(aFeatureIDs);
    // Comes last so that empty IDs from any source go, such as that of a contour result that is
    // not set.
    paResultIDs->DeleteNoResults();
}

// Item colours end the search at once, while a scalar fringe is only remembered, since a later
// part may still have item colours. With part 0 on result fringes and part 1 on item colours, the
// answer is the item colour legend.
KRLegendType KRFrameSet::GetCurrentLegendType() const
{
    const KRFrameGenerator* pGenerator = GetGenerator();
    const bool bItemColors = pGenerator->GetItemColorSource() != KR_ITEM_COLOR_SOURCE_NONE;
    bool bScalarFringe = false;
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        const KRFrameSetPartAttributes* pAttributes = m_apParts[i];
        if (!pAttributes)
            continue;
        const KRScalarAttributes& scalar = pAttributes->GetScalarAttributes();
        const KRFringesDisplayType type = scalar.GetFringesType();
        // Item colours win even while the part's fringes are off.
        if (type == KR_FRINGES_ITEM_COLORS)
            return kFrameSetItemColorLegendType;
        if (!scalar.GetFringes())
            continue;
        if (type == KR_FRINGES_AUTO)
        {
            if (bItemColors)
                return kFrameSetItemColorLegendType;
            // A negative iID means that the part has no result to show, so it does not ask for a
            // scalar legend.
            if (pGenerator->GetEffectiveFringesResultID(pAttributes->GetFrameSetPartIdent()).iID >= 0)
                bScalarFringe = true;
        }
        else if (type == KR_FRINGES_RESULT || type == KR_FRINGES_NODE_AVERAGE)
        {
            bScalarFringe = true;
        }
    }
    return bScalarFringe ? kFrameSetScalarLegendType : kFrameSetPartLegendType;
}

// Order is part legend, item colour legend, then scalar legends sorted by result ID. Legends are
// added to the caller's array, which is not emptied here.
void KRFrameSet::GetColorLegendDrawOrder(KRColorLegendConstPtrArray* papLegends) const
{
    ZVL_ASSERT_RETURN(papLegends, );
    const KRFrameGenerator* pGenerator = GetGenerator();
    const KRColorLegendHandler* pHandler = GetLegendHandler();
    const std::unique_ptr<KRResultIDArray> paFringes(pGenerator->GetAllFringesResultIDs());
    const KRResultID contourID = pGenerator->GetContourLinesResultID();
    const KRLegendType current = GetCurrentLegendType();
    KRResultIDArray aAll, aFeatures;
    GetColorLegendResultIDs(&aAll, true);
    GetColorLegendResultIDs(&aFeatures, false);
    bool bAnyContourLines = false;
    for (int i = 0; i < m_apParts.GetSize() && !bAnyContourLines; ++i)
        bAnyContourLines = m_apParts[i] && m_apParts[i]->GetScalarAttributes().GetContourLines();

    auto append = [papLegends](const KRColorLegend* pLegend) {
        // Legends without automatic placement are left out here, even those set to display always.
        if (pLegend->GetAutoPlacement())
            papLegends->Add(pLegend);
    };
    // At most one of these two kinds is current; the other appears only if it is set to always.
    for (KRLegendType type : {kFrameSetPartLegendType, kFrameSetItemColorLegendType})
    {
        const KRColorLegend* pLegend = pHandler->Find(type, KR_NO_RESULT_ID);
        if (KRLegendDrawable(pLegend) && (current == type || pLegend->GetDisplay() == kLegendDisplayAlways))
            append(pLegend);
    }

    // Sorting brings equal IDs next to each other, which the duplicate test in the loop relies on.
    aAll.Sort(true);
    for (int i = 0; i < aAll.GetNumItems(); ++i)
    {
        const KRResultID id = aAll.Get(i);
        // A result listed twice (a fringe result that is also an override)
        // draws its legend once.
        if (i > 0 && aAll.Get(i - 1) == id)
            continue;
        const KRColorLegend* pLegend = pHandler->Find(kFrameSetScalarLegendType, id);
        if (!KRLegendDrawable(pLegend))
            continue;
        const bool bAlways = pLegend->GetDisplay() == kLegendDisplayAlways;
        const bool bFeature = aFeatures.Find(id) >= 0;
        const bool bContour = id == contourID;
        // Stays true for an ID that is neither a fringe nor the contour result, as it can only
        // come from a feature. A fringe result that no feature uses, while item colours are
        // current and no contour lines are on, is dropped unless its legend is set to always.
        bool bTake = true;
        if (paFringes->Find(id) >= 0)
            bTake = current == kFrameSetScalarLegendType || bFeature || (bContour && bAnyContourLines) || bAlways;
        else if (bContour)
            bTake = bAnyContourLines || bFeature || bAlways;
        if (bTake)
            append(pLegend);
    }
}
