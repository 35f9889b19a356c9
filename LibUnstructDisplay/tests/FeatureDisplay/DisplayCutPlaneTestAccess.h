#pragma once

// Test access to a cutting plane's display object: puts render parts into
// its maps and lists as a build does, for tests that need built parts
// without building them.

#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"

// Puts parts into the plane's maps and lists as a build does.
class KRDisplayCutPlaneTestAccess
{
public:
    static zvl::Part* AddSurfacePart(KRDisplayCutPlane* pPlane, KRFeatureExtractionResult* pResult)
    {
        zvl::ref<zvl::Part> part(new zvl::Part);
        pPlane->m_surfaceParts[pResult] = part;
        pPlane->GetMainPartList()->addPart(part.p());
        return part.p();
    }
    static zvl::Part* AddLinesPart(KRDisplayCutPlane* pPlane, KRFeatureExtractionResult* pResult)
    {
        zvl::ref<zvl::Part> part(new zvl::Part);
        pPlane->m_linesParts[pResult] = part;
        pPlane->GetMainPartList()->addPart(part.p());
        return part.p();
    }
    static zvl::Part* AddMainPart(KRDisplayCutPlane* pPlane)
    {
        zvl::ref<zvl::Part> part(new zvl::Part);
        part->setEffect(new zvl::Effect);
        pPlane->GetMainPartList()->addPart(part.p());
        return part.p();
    }
    static zvl::Part* AddLineListPart(KRDisplayCutPlane* pPlane)
    {
        zvl::ref<zvl::Part> part(new zvl::Part);
        part->setEffect(new zvl::Effect);
        pPlane->GetLinePartList()->addPart(part.p());
        return part.p();
    }
    static size_t NumMapped(const KRDisplayCutPlane& plane)
    {
        return plane.m_surfaceParts.size() + plane.m_linesParts.size();
    }
    // A surface (or surface-lines) part with the drawable the build makes.
    static zvl::Part* AddBuiltPart(KRDisplayCutPlane* pPlane, KRFeatureExtractionResult* pResult, bool bLines)
    {
        zvl::ref<zvl::Part> part(new zvl::Part);
        part->setDrawable(bLines ? pResult->CreateLinesDrawableGeo(nullptr, false).p()
                                 : pResult->CreateTrianglesDrawableGeo(nullptr, false).p());
        (bLines ? pPlane->m_linesParts : pPlane->m_surfaceParts)[pResult] = part;
        pPlane->GetMainPartList()->addPart(part.p());
        return part.p();
    }
    static void AddGridLines(KRDisplayCutPlane* pPlane, KRFrameSet* pFrameSet) { pPlane->AddGridLinesPart(pFrameSet); }
    static void SetBuildDrawStyle(KRDisplayCutPlane* pPlane, int iStyle) { pPlane->m_iBuildDrawStyle = iStyle; }
};
