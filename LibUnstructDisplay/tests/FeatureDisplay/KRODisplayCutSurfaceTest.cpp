/*
 * Checks which parts a cut surface display builds, how they are named, drawn and ordered, and what
 * a ray picks on them. Tests give a display the two-square parameters, set attributes and call
 * UpdateZvlParts with a frame set whose effect factory records what it makes. The parts are then
 * read back from the display and their effects looked up in that recorder. Scalars and vectors are
 * written straight into the display's own extraction result, after the computed parameters are set
 * and before the update that should show them.
 */
#include "FeatureDisplayTestSupport.h"

#include "../../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "Features/KROCutSurfaceAttributes.h"
#include "DataModel/KROCutSurfaceParameters.h"
#include "FeatureDisplay/KRODisplayCutSurface.h"
#include "Foundation/KROIFS.h"
#include "DataModel/KROImage.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "DataModel/KROSelection.h"
#include "KROZvlPartSourceInfo.h"
#include "zvlDrawableGeo.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"
#include "zvlRay.h"
#include "zvlRenderStatePolygonOffset.h"
#include "zvlTransform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class KRCutSurfaceAttributesTestAccess
{
public:
    // Writes the fields directly, so a row can combine draw style number, opacity and highlight
    // without going through setters.
    static void Set(KRCutSurfaceAttributes* p, int iDrawStyle, float fOpacity, bool bHighlight)
    {
        p->m_iDrawStyle = iDrawStyle;
        p->m_fOpacity = fOpacity;
        p->m_bHighlight = bHighlight;
    }
    static void SetVisible(KRCutSurfaceAttributes* p, bool bVisible) { p->m_bVisible = bVisible; }
    static void SetShowVectors(KRCutSurfaceAttributes* p, bool bShow) { p->m_bShowVectors = bShow; }
};

namespace {

using featuretest::FeatureEffectRecorder;
using CutAccess = KRCutSurfaceAttributesTestAccess;

const KRResultID kCutMapScalar(5, 0);
const KRResultID kCutMapVector(8, -1);

// Two unit squares side by side (x 0 to 2, z = 0) as two quads.
std::unique_ptr<KRCutSurfaceParameters> CutSurfaceSquares(int iID)
{
    std::unique_ptr<KRCutSurfaceParameters> parameters(new KRCutSurfaceParameters);
    parameters->SetID(iID);
    KRVectorArray* pPoints = new KRVectorArray;
    // Points 1 and 2 belong to both quads, so there are six nodes rather than eight, and per-node
    // data needs six values.
    for (const KRVector& p : {KRVector(0, 0, 0), KRVector(1, 0, 0), KRVector(1, 1, 0), KRVector(0, 1, 0),
                              KRVector(2, 0, 0), KRVector(2, 1, 0)})
        pPoints->AddGrow(p);
    zvl::ref<KRNodes> nodes = new KRNodes(pPoints, nullptr, nullptr);
    // The local references end with this function while the nodes and polygons are used later, so
    // the parameters have to hold on to them.
    parameters->SetNodes(nodes.p());
    zvl::ref<KRIFS> ifs = new KRIFS;
    const int quad0[] = {0, 1, 2, 3};
    const int quad1[] = {1, 4, 5, 2};
    EXPECT_TRUE(ifs->AddGrowPolygon(quad0, 4));
    EXPECT_TRUE(ifs->AddGrowPolygon(quad1, 4));
    parameters->SetIFS(ifs.p());
    return parameters;
}

// Gives the nodes the values 1, 2, 3 and so on; six nodes span 1 to 6. RecomputeMinMax comes after
// SetResults because the range is taken from the stored values.
void CutSurfaceScalars(KRFeatureExtractionResult* pResult, int nNodes)
{
    KRDataPartScalarResult* pScalars = new KRDataPartScalarResult;
    pScalars->SetResultMapping(KRFEM_RESMAPPING_NODES);
    KRRealArray* pValues = new KRRealArray;
    for (int i = 0; i < nNodes; ++i) pValues->AddGrow(1.0 + i);
    pScalars->SetResults(pValues);
    pScalars->RecomputeMinMax();
    pResult->pDataScl = pScalars;
}

zvl::ref<KRRGBImage> CutSurfaceImage()
{
    zvl::ref<KRRGBImage> image = new KRRGBImage;
    const unsigned char rgb[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
    EXPECT_TRUE(image->SetRGBData(rgb, 2, 2));
    return image;
}

} // namespace

// Each row builds with fresh objects, so no part or effect carries over. A failed ASSERT leaves
// the whole test and the later rows do not run.
TEST(DisplayCutSurface, BuildTableGivesPartsNamesEffectsPrioritiesAndHints)
{
    struct Case
    {
        const char* name;
        // As the rows use them: 0 is the filled surface, 1 adds the mesh, 2 adds the outline mesh,
        // 3 and 4 draw the surface itself as lines.
        int iDrawStyle;
        bool bMapped;
        bool bImage;
        float fOpacity;
        bool bHighlight;
        std::string surfaceEffect;
        std::string meshName; // empty: no mesh part
        int iPriority;
        // Transparency accounts for 1 and highlight for 2: opacity 0.5 with highlight gives 3 and
        // priority 500000, opacity 0.999 with highlight gives 2 and priority 0.
        unsigned int uHints;
        // Fringes need texture coordinates in filled and line styles alike; an image needs them
        // only on a filled surface, so style 4 with an image has none.
        bool bTexCoords;
        // True in the rows that have a mesh part, whose lines lie in the plane of the surface and
        // would otherwise compete with it in depth.
        bool bOffset;
    } cases[] = {
        {"plain colour", 0, false, false, 1.0f, false, "triangles", "", 0, 0, false, false},
        {"fringes win over the image", 1, true, true, 1.0f, false, "fringe triangles", "Cut surface Mesh ID: 7", 0, 0,
         true, true},
        {"image under the outline mesh", 2, false, true, 0.5f, true, "textured", "Cut surface Outline Mesh ID: 7",
         500000, 3, true, true},
        {"lines with fringes", 3, true, false, 1.0f, false, "fringe lines", "", 0, 0, true, false},
        {"outline with an image: plain lines", 4, false, true, 0.999f, true, "lines", "", 0, 2, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zvl::ref<FeatureEffectRecorder> factory = new FeatureEffectRecorder;
        zvl::ref<KRFrameSet> frameSet = featuretest::FrameSetRecording(factory.p());
        featuretest::AddScalarLegend(frameSet.p(), kCutMapScalar);
        std::unique_ptr<KRCutSurfaceParameters> parameters = CutSurfaceSquares(7);
        // Fringes take three things here: the legend in the frame set, the same id in the
        // parameters, and the values in the result.
        if (c.bMapped)
            parameters->SetMapScalarID(kCutMapScalar);
        KRDisplayCutSurface display;
        display.SetComputedParameters(*parameters);
        if (c.bMapped)
            CutSurfaceScalars(&display.GetFeatureExtractionResults(), 6);
        KRCutSurfaceAttributes attributes;
        CutAccess::Set(&attributes, c.iDrawStyle, c.fOpacity, c.bHighlight);
        zvl::ref<KRRGBImage> image = CutSurfaceImage();
        if (c.bImage)
            attributes.SetTextureImage(image.p());

        EXPECT_TRUE(display.UpdateZvlParts(frameSet.p(), attributes));
        const zvl::Part* pSurface = display.GetSurfacePart();
        ASSERT_NE(nullptr, pSurface);
        EXPECT_EQ("Cut surface ID: 7 : Surface", pSurface->name());
        EXPECT_EQ(c.surfaceEffect, factory->KindOf(pSurface->effect()));
        EXPECT_EQ(c.iPriority, pSurface->priority());
        EXPECT_EQ(c.uHints, pSurface->visualHintFlags());
        ASSERT_NE(nullptr, pSurface->drawable());
        EXPECT_EQ(c.bTexCoords, pSurface->drawable()->textureCoordArray().notNull());
        EXPECT_EQ(c.bOffset, pSurface->effect()->renderState(zvl::RenderState::POLYGON_OFFSET) != nullptr);
        if (c.surfaceEffect == "textured")
        {
            EXPECT_EQ(KR_TEXTURE_PLANE_NEAREST, factory->Find(pSurface->effect())->iPlane);
        }
        const auto* pInfo = dynamic_cast<const KRZvlPartSourceInfo*>(pSurface->sourceInfo());
        ASSERT_NE(nullptr, pInfo);
        EXPECT_EQ(KR_CUT_SURFACE, pInfo->entityType());
        EXPECT_EQ(7, pInfo->entityId());
        // Nothing here sets a part index on the result, and -1 is what the source info then
        // reports.
        EXPECT_EQ(-1, pInfo->masterPartFrameSetIndex());
        // Compares presence both ways, so a mesh part that should not exist fails too.
        ASSERT_EQ(!c.meshName.empty(), display.GetMeshPart() != nullptr);
        if (display.GetMeshPart())
        {
            EXPECT_EQ(c.meshName, display.GetMeshPart()->name());
            EXPECT_EQ("lines", factory->KindOf(display.GetMeshPart()->effect()));
            // Surface and mesh share one transform.
            EXPECT_EQ(pSurface->transform(), display.GetMeshPart()->transform());
        }
        EXPECT_EQ(nullptr, display.GetVectorPart());
    }
}

// Each quad becomes two triangles: quad 0 gives 0 and 1, quad 1 gives 2 and 3. The pick reports
// the triangle number, not the quad.
TEST(DisplayCutSurface, TrianglesRememberTheirPolygonAndPickingUsesThem)
{
    struct Case
    {
        int iDrawStyle;
        // With y = 0.25, x = 1.1 is only 0.1 into quad 1 and lies above its diagonal from (1, 0)
        // to (2, 1), so triangle 3 is hit; x = 1.75 lies below it and hits 2. The surface ends at
        // x = 2, so 3.5 misses.
        double x; // where the ray comes down
        bool bHit;
        int iPolygon;
    } cases[] = {{0, 0.75, true, 0}, {0, 1.75, true, 2}, {3, 1.1, true, 3}, {4, 3.5, false, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        zvl::ref<FeatureEffectRecorder> factory = new FeatureEffectRecorder;
        zvl::ref<KRFrameSet> frameSet = featuretest::FrameSetRecording(factory.p());
        KRDisplayCutSurface display;
        display.SetComputedParameters(*CutSurfaceSquares(2));
        KRCutSurfaceAttributes attributes;
        CutAccess::Set(&attributes, c.iDrawStyle, 1.0f, false);
        display.UpdateZvlParts(frameSet.p(), attributes);
        const KRFeatureExtractionResult& result = display.GetFeatureExtractionResults();
        ASSERT_TRUE(result.trianglesSourceElementIndices.notNull());
        // One entry per triangle, holding the index of its quad.
        EXPECT_EQ((std::vector<unsigned int>{0, 0, 1, 1}),
                  std::vector<unsigned int>(result.trianglesSourceElementIndices->begin(),
                                            result.trianglesSourceElementIndices->end()));
        KRPickResult picks;
        // Style 3 draws lines only, yet its row still expects a hit inside a triangle.
        EXPECT_EQ(c.bHit, display.Pick(zvl::Ray(zvl::Vec3d(c.x, 0.25, 5), zvl::Vec3d(0, 0, -1)), &picks));
        if (!c.bHit)
            continue;
        ASSERT_EQ(1, picks.GetNumItems());
        EXPECT_EQ(3, picks.GetItem(0)->ubPartType);
        EXPECT_EQ(c.iPolygon, picks.GetItem(0)->iPolygonIdx);
    }
}

// All three parts are built before the surface is hidden, so the null checks prove that existing
// parts are removed, not merely that none were made.
TEST(DisplayCutSurface, HiddenSurfaceDropsEveryPartAndPicksNothing)
{
    zvl::ref<FeatureEffectRecorder> factory = new FeatureEffectRecorder;
    zvl::ref<KRFrameSet> frameSet = featuretest::FrameSetRecording(factory.p());
    featuretest::AddVectorSettings(frameSet.p(), kCutMapVector);
    std::unique_ptr<KRCutSurfaceParameters> parameters = CutSurfaceSquares(2);
    parameters->SetMapVectorID(kCutMapVector);
    KRDisplayCutSurface display;
    display.SetComputedParameters(*parameters);
    // Used again after the first update, which therefore has to leave this result object in place.
    KRFeatureExtractionResult& result = display.GetFeatureExtractionResults();
    KRCutSurfaceAttributes attributes;
    // Style 1 brings the mesh part; without it the model below would hold two parts instead of
    // three.
    CutAccess::Set(&attributes, 1, 1.0f, false);
    CutAccess::SetShowVectors(&attributes, true);
    // Vectors need the vertices: the first build makes them.
    display.UpdateZvlParts(frameSet.p(), attributes);
    featuretest::AddNodeVectors(&result);
    display.UpdateZvlParts(frameSet.p(), attributes);
    ASSERT_NE(nullptr, display.GetVectorPart());
    EXPECT_EQ("Cut surface ID: 2 - Vectors", display.GetVectorPart()->name());
    EXPECT_NE(nullptr, display.GetVectorPart()->anyDrawable());
    zvl::ref<zvl::ModelBasicList> model = new zvl::ModelBasicList;
    display.AppendVisiblePartsToModel(model.p());
    ASSERT_EQ(3u, model->partCount());
    EXPECT_EQ(display.GetSurfacePart(), model->part(0));
    EXPECT_EQ(display.GetMeshPart(), model->part(1));
    EXPECT_EQ(display.GetVectorPart(), model->part(2));

    CutAccess::SetVisible(&attributes, false);
    display.UpdateZvlParts(frameSet.p(), attributes);
    EXPECT_EQ(nullptr, display.GetSurfacePart());
    EXPECT_EQ(nullptr, display.GetMeshPart());
    EXPECT_EQ(nullptr, display.GetVectorPart());
    KRPickResult picks;
    // With the surface visible this ray would meet triangle 0, so the miss comes from hiding it.
    EXPECT_FALSE(display.Pick(zvl::Ray(zvl::Vec3d(0.75, 0.25, 5), zvl::Vec3d(0, 0, -1)), &picks));
}

TEST(DisplayCutSurface, VectorsNotPerNodeAreRefused)
{
    zvl::ref<FeatureEffectRecorder> factory = new FeatureEffectRecorder;
    zvl::ref<KRFrameSet> frameSet = featuretest::FrameSetRecording(factory.p());
    featuretest::AddVectorSettings(frameSet.p(), kCutMapVector);
    std::unique_ptr<KRCutSurfaceParameters> parameters = CutSurfaceSquares(2);
    parameters->SetMapVectorID(kCutMapVector);
    KRDisplayCutSurface display;
    display.SetComputedParameters(*parameters);
    KRCutSurfaceAttributes attributes;
    CutAccess::SetShowVectors(&attributes, true);
    // Vectors are switched on but still absent, which this update has to accept; it makes the
    // vertices for the node vectors added next.
    display.UpdateZvlParts(frameSet.p(), attributes);
    featuretest::AddNodeVectors(&display.GetFeatureExtractionResults());
    // Everything else a vector part needs is in place, so the mapping alone causes the refusal.
    // The expected text repeats the asserted condition, and the two must be changed together.
    display.GetFeatureExtractionResults().pDataVec->SetResultMapping(KRFEM_RESMAPPING_ELEMENT);
    krtest::ExpectAssert([&] { display.UpdateZvlParts(frameSet.p(), attributes); },
                         "result.pDataVec->GetResultMapping() == KRFEM_RESMAPPING_NODES");
}
