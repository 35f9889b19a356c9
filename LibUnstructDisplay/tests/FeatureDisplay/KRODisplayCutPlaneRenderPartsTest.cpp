/*
 * Checks how the cutting plane display object picks styles, clips, tags, colours and picks the
 * parts it holds, without rendering a frame. Most tests follow one path: a frame set is filled
 * with planes, the display plane takes over the parameters of one id, extraction results or bare
 * parts are put in through the access helper, and an update method runs before parts, effects or
 * uniform sets are inspected. Clipping depends on the whole frame set and not just on the plane
 * under test, so the helpers build several planes at once. The capabilities given to the frame set
 * decide whether clipping shows up as shader uniforms or as a fixed function render state.
 */
#include "KROColorLegend.h"
#include "Features/KROCutPlaneAttributes.h"
#include "Features/KROCutPlaneManager.h"
#include "DataModel/KROCutplaneGrid.h"
#include "Foundation/KRORealArray.h"
#include "DisplayModel/KROFrameSetAttributes.h"
#include "DataModel/KROSelection.h"
#include "zvlRay.h"
#include "Foundation/KROUbyteArray.h"
#include "zvlDrawableGeo.h"
#include "zvlPrimitiveSet.h"
#include "zvlRenderStateDepth.h"
#include "DataModel/KRODataScalarResult.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROMatrix4Array.h"
#include "Foundation/KROVectorArray.h"
#include "KROZvlEffectFactory.h"
#include "KROZvlPartSourceInfo.h"
#include "zvlClippingUniformSetController.h"
#include "zvlEffect.h"
#include "zvlModelBasicList.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlPart.h"
#include "zvlRenderStateClipPlanes_FF.h"
#include "zvlRenderStatePolygonOffset.h"
#include "zvlUniformInt.h"
#include "zvlUniformSet.h"

#include "DisplayCutPlaneTestAccess.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Access = KRDisplayCutPlaneTestAccess;

// Exactly one of the two pipelines is switched on, so bShader alone decides which clipping path a
// test takes.
zvl::OpenGLCapabilities CutPlaneTestCapabilities(bool bShader)
{
    zvl::OpenGLCapabilities capabilities;
    capabilities.setSupportsShaderBasedPipeline(bShader);
    capabilities.setSupportsFixedFunction(!bShader);
    return capabilities;
}

// A frame set whose cutting-plane manager holds planes of ids 10, 20, ...
// with the given clipping flags.
zvl::ref<KRFrameSet> FrameSetWithPlanes(const std::vector<bool>& abClipping, bool bShader)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    frameSet->ConfigureRenderingCapabilities(CutPlaneTestCapabilities(bShader));
    KRCutPlaneManager* pManager = frameSet->GetCutPlaneManager();
    for (size_t i = 0; i < abClipping.size(); ++i)
    {
        // Ids run 10, 20, 30 while indices run 0, 1, 2. The two ranges do not overlap in these
        // tests, so code that takes an index for an id cannot pass by chance.
        const int iIndex = pManager->Add(static_cast<int>(10 * (i + 1)), false);
        pManager->GetAttributes(iIndex)->SetUseClipping(abClipping[i]);
        // Plane i goes through (i, 0, 0) with its normal along x, so a plane can be recognised
        // later by its x offset alone.
        pManager->SetPos(iIndex, KRVector(static_cast<double>(i), 0, 0));
        pManager->SetNormal(iIndex, KRVector(1, 0, 0));
    }
    return frameSet;
}

// Computes the display plane from the manager's parameters of that id.
void ComputeAs(KRDisplayCutPlane* pPlane, const KRFrameSet& frameSet, int iID)
{
    const KRCutPlaneManager* pManager = frameSet.GetCutPlaneManager();
    // The id must be one the manager holds, because the parameters found for it are dereferenced
    // at once.
    pPlane->SetComputedParameters(*pManager->GetParameters(pManager->Find(iID)));
}

// Tells three states apart: {-99} when there is no uniform set, an empty vector when the set has
// no integer uniform of that name, and the flags themselves otherwise. As the expected flags are 0
// or 1, a missing set cannot be mistaken for a real array.
std::vector<int> EnabledFlags(zvl::UniformSet* pSet)
{
    if (!pSet)
        return {-99};
    const auto* pUniform = dynamic_cast<const zvl::UniformInt*>(pSet->uniformByName("u_clipPlaneEnabled"));
    return pUniform ? pUniform->values() : std::vector<int>{};
}

// Every entry 1 but [iFirst, iEnd).
std::vector<int> FlagsOffIn(int iFirst, int iEnd)
{
    // The range is half open and cut off at the array size: (2, 3) gives 1, 1, 0, 1 and so on, (0,
    // 0) leaves all entries at 1, and an end past the last entry is allowed. iFirst must not be
    // negative, as it is used as an index unchecked.
    std::vector<int> flags(zvl::ClippingUniformSetController::MAX_NUM_CLIPPING_PLANES, 1);
    for (int k = iFirst; k < iEnd && k < static_cast<int>(flags.size()); ++k) flags[k] = 0;
    return flags;
}

// Gives null both for a part without source info and for one whose info is of another type.
const KRZvlPartSourceInfo* CutPlaneSourceInfo(const zvl::Part* pPart)
{
    return dynamic_cast<const KRZvlPartSourceInfo*>(pPart->sourceInfo());
}

// The build style is 2, a number that none of the overrides maps to, so the first row can only
// pass by falling back to it. Only surface and outline overrides have numbers of their own, 0 and
// 4; the other styles listed all end up as 3.
TEST(DisplayCutPlane, ResultDrawStyleFollowsOverrideOrBuildStyle)
{
    struct Case
    {
        // When false, override_ is not applied to the result and only appears in the failure
        // message.
        bool bOverride;
        KRDrawStyle override_;
        int iExpected;
    } cases[] = {
        {false, KR_DRAWSTYLE_SURFACE, 2},      {true, KR_DRAWSTYLE_SURFACE, 0},
        {true, KR_DRAWSTYLE_LINES, 3},         {true, KR_DRAWSTYLE_POINTS, 3},
        {true, KR_DRAWSTYLE_OUTLINE, 4},       {true, KR_DRAWSTYLE_HIDDEN_LINES, 3},
        {true, KR_DRAWSTYLE_NONE, 3},
    };
    KRDisplayCutPlane plane;
    Access::SetBuildDrawStyle(&plane, 2);
    for (const Case& c : cases)
    {
        // A new result for each row keeps an override from one row out of the next.
        KRFeatureExtractionResult result;
        if (c.bOverride)
            result.SetOverrideDrawStyle(c.override_);
        EXPECT_EQ(c.iExpected, plane.FeatureExtractionDrawStyle(result)) << c.override_ << " " << c.bOverride;
    }
}

// ClearAll drops the link between results and parts, but the part list still holds both parts
// afterwards. Code that wants the geometry gone has to empty the part lists as well.
TEST(DisplayCutPlane, ClearAllEmptiesMapsButKeepsBuiltParts)
{
    KRDisplayCutPlane plane;
    KRFeatureExtractionResult* pResult = new KRFeatureExtractionResult;
    plane.AddFeatureExtractionResults(pResult);
    Access::AddSurfacePart(&plane, pResult);
    Access::AddLinesPart(&plane, pResult);
    plane.ClearAll();
    EXPECT_EQ(0u, Access::NumMapped(plane));
    EXPECT_EQ(2u, plane.GetMainPartList()->partCount());
}

// The index counts clipping planes only, in manager order: 10 gets 0, 20 gets 1 and 30 gets 2.
// Plane 40 does not clip and comes later, so it has no influence.
TEST(DisplayCutPlane, ClipPlaneIndexCountsClippingPlanesBeforeIt)
{
    // Planes 10 and 20 clip, 30 is this one, 40 does not clip.
    zvl::ref<KRFrameSet> frameSet = FrameSetWithPlanes({true, true, true, false}, true);
    KRCutPlaneManager* pManager = frameSet->GetCutPlaneManager();
    // The vector result id, the attribute and the grid set further down are all put in place so
    // that the grid vectors count as shown and get an enable array of their own.
    pManager->SetMapVectorID(pManager->Find(30), KRResultID(3, -1));
    pManager->GetAttributes(pManager->Find(30))->SetShowRegGridVectors(true);
    KRDisplayCutPlane plane;
    ComputeAs(&plane, *frameSet, 30);
    plane.SetGrid(new KRCutPlaneGrid(2, 2, false, true));
    // With no active clipping the update would leave null uniform sets, and the checks below would
    // say nothing about the index.
    ASSERT_TRUE(frameSet->IsAnyClippingActive());

    plane.UpdateCachedClippingUniformSets(frameSet.p());
    EXPECT_EQ(2, plane.GetClipPlaneIndex());
    // The plane's own geometry is clipped by the others but not by itself, so just entry 2 is off.
    EXPECT_EQ(FlagsOffIn(2, 3), EnabledFlags(plane.GetClippingUniformSet()));
    // For the grid vectors the entries from 0 up to and including the plane's own index are off,
    // here 0, 1 and 2.
    EXPECT_EQ(FlagsOffIn(0, 3), EnabledFlags(plane.GetGridVectorClippingUniformSet()));
    // The shared clipping uniforms come along.
    EXPECT_EQ(frameSet->GetSharedClippingUniformSet()->count() + 1, plane.GetClippingUniformSet()->count());
}

// Plane 10 clips and 20 does not. The uniform sets still exist, since the plane is clipped by 10,
// but with index -1 there is no entry to turn off and so no enable array is added.
TEST(DisplayCutPlane, ClippingUniformsOfANonClippingPlaneCarryNoEnableArray)
{
    zvl::ref<KRFrameSet> frameSet = FrameSetWithPlanes({true, false}, true);
    KRDisplayCutPlane plane;
    ComputeAs(&plane, *frameSet, 20);
    plane.UpdateCachedClippingUniformSets(frameSet.p());
    EXPECT_EQ(-1, plane.GetClipPlaneIndex());
    // Keeps a missing set apart from a set without the array, which is what the next check
    // expects.
    ASSERT_NE(nullptr, plane.GetClippingUniformSet());
    EXPECT_EQ(std::vector<int>{}, EnabledFlags(plane.GetClippingUniformSet()));
    // No grid: the grid vectors are not shown.
    EXPECT_EQ(std::vector<int>{}, EnabledFlags(plane.GetGridVectorClippingUniformSet()));
}

// Null sets here, against the filled ones in the test before, show that the sets depend on whether
// some plane in the frame set clips, not on whether this one does.
TEST(DisplayCutPlane, NoClippingLeavesNoCachedUniformSets)
{
    zvl::ref<KRFrameSet> frameSet = FrameSetWithPlanes({false, false}, true);
    KRDisplayCutPlane plane;
    ComputeAs(&plane, *frameSet, 10);
    plane.UpdateCachedClippingUniformSets(frameSet.p());
    EXPECT_EQ(-1, plane.GetClipPlaneIndex());
    EXPECT_EQ(nullptr, plane.GetClippingUniformSet());
    EXPECT_EQ(nullptr, plane.GetGridVectorClippingUniformSet());
}

// Mended: more clipping planes than the enable array holds wrote past its end.
TEST(DisplayCutPlane, EnableArrayStaysInsideWithMoreClippingPlanesThanEntries)
{
    // With M entries in the enable array the last plane gets index M + 2, which is past the last
    // valid entry, M - 1.
    const int n = zvl::ClippingUniformSetController::MAX_NUM_CLIPPING_PLANES + 3;
    zvl::ref<KRFrameSet> frameSet = FrameSetWithPlanes(std::vector<bool>(n, true), true);
    KRCutPlaneManager* pManager = frameSet->GetCutPlaneManager();
    const int iLast = pManager->GetID(n - 1);
    pManager->SetMapVectorID(n - 1, KRResultID(3, -1));
    pManager->GetAttributes(n - 1)->SetShowRegGridVectors(true);
    KRDisplayCutPlane plane;
    ComputeAs(&plane, *frameSet, iLast);
    plane.SetGrid(new KRCutPlaneGrid(2, 2, false, true));
    plane.UpdateCachedClippingUniformSets(frameSet.p());
    // The index itself is not limited to the array size; only the writing of flags is.
    EXPECT_EQ(n - 1, plane.GetClipPlaneIndex());
    // The plane's own entry lies outside the array, so nothing is turned off and all flags stay 1.
    EXPECT_EQ(FlagsOffIn(0, 0), EnabledFlags(plane.GetClippingUniformSet()));
    // The range 0 to n covers the whole array, so all flags are 0 even though the range ends
    // beyond it.
    EXPECT_EQ(FlagsOffIn(0, n), EnabledFlags(plane.GetGridVectorClippingUniformSet()));
}

// Parts linked to a result carry that result's part index, and parts in the line list carry -1
// because no result stands behind them. A main part that was never linked to a result gets no
// source info at all.
TEST(DisplayCutPlane, SourceInfoTagsMapAndLineListParts)
{
    zvl::ref<KRFrameSet> frameSet = FrameSetWithPlanes({true, true}, true);
    KRDisplayCutPlane plane;
    ComputeAs(&plane, *frameSet, 20);
    // Has to come before the source info update: it works out the clip plane index, 1 for plane 20
    // as the second clipping plane, which the tags are expected to carry.
    plane.UpdateCachedClippingUniformSets(frameSet.p());
    KRFeatureExtractionResult* pResult = new KRFeatureExtractionResult;
    pResult->partIndex = 4;
    plane.AddFeatureExtractionResults(pResult);
    const zvl::Part* pSurface = Access::AddSurfacePart(&plane, pResult);
    const zvl::Part* pLines = Access::AddLinesPart(&plane, pResult);
    const zvl::Part* pMesh = Access::AddLineListPart(&plane);
    const zvl::Part* pOther = Access::AddMainPart(&plane);
    plane.UpdateSourceInfoInZvlParts();

    struct Case
    {
        const zvl::Part* pPart;
        int iSourcePart;
    } cases[] = {{pSurface, 4}, {pLines, 4}, {pMesh, -1}};
    for (const Case& c : cases)
    {
        const KRZvlPartSourceInfo* pInfo = CutPlaneSourceInfo(c.pPart);
        ASSERT_NE(nullptr, pInfo);
        EXPECT_EQ(KR_CUTPLANE, pInfo->entityType());
        EXPECT_EQ(20, pInfo->entityId());
        EXPECT_EQ(-1, pInfo->femModelId());
        EXPECT_EQ(c.iSourcePart, pInfo->masterPartFrameSetIndex());
        EXPECT_EQ(1, pInfo->disableClippingAgainstPlaneIndex());
    }
    EXPECT_EQ(nullptr, CutPlaneSourceInfo(pOther));
}

// An opacity just under 1 still counts as opaque: 0.9991 does, 0.998 does not. Transparent
// surfaces get priority 500000 in place of 0. The hints are bit flags, 1 for transparent and 2 for
// highlighted, so a highlighted plane at 0.5 gives 3.
TEST(DisplayCutPlane, OpacityDecidesTransparencyPriorityAndHints)
{
    struct Case
    {
        float fOpacity;
        bool bHighlight;
        int iPriority;
        unsigned int uHints;
    } cases[] = {{0.9991f, false, 0, 0u}, {0.998f, false, 500000, 1u}, {1.0f, true, 0, 2u}, {0.5f, true, 500000, 3u}};
    zvl::ref<KRFrameSet> frameSet = FrameSetWithPlanes({false}, true);
    for (const Case& c : cases)
    {
        KRDisplayCutPlane plane;
        ComputeAs(&plane, *frameSet, 10);
        KRFeatureExtractionResult* pResult = new KRFeatureExtractionResult;
        plane.AddFeatureExtractionResults(pResult);
        zvl::Part* pSurface = Access::AddSurfacePart(&plane, pResult);
        zvl::Part* pOther = Access::AddMainPart(&plane);
        KRCutPlaneAttributes attributes;
        attributes.SetOpacity(c.fOpacity);
        attributes.SetHighlight(c.bHighlight);
        plane.UpdateZvlEffectsOnGeometry(frameSet.p(), attributes);
        plane.UpdateVisualHintsInZvlParts(attributes);
        EXPECT_EQ(c.iPriority, pSurface->priority()) << c.fOpacity;
        EXPECT_EQ(c.uHints, pSurface->visualHintFlags()) << c.fOpacity;
        // A main part without a result behind it keeps its hints at zero, even when the plane is
        // transparent or highlighted.
        EXPECT_EQ(0u, pOther->visualHintFlags());
        EXPECT_NE(nullptr, pSurface->effect());
    }
}

// Results 0 and 1 are plain and share one effect. Result 2 has its own colour and needs a separate
// effect, as a shared one would colour the plain parts too. Result 3 is overridden to lines.
TEST(DisplayCutPlane, EffectsShareOneSurfaceEffectAndGiveOwnColoursTheirOwn)
{
    zvl::ref<KRFrameSet> frameSet = FrameSetWithPlanes({false}, true);
    KRDisplayCutPlane plane;
    ComputeAs(&plane, *frameSet, 10);
    KRFeatureExtractionResult* apResults[4];
    for (KRFeatureExtractionResult*& pResult : apResults)
    {
        pResult = new KRFeatureExtractionResult;
        plane.AddFeatureExtractionResults(pResult);
    }
    apResults[2]->SetOverrideSurfaceColor(KRByteColor(255, 0, 0));
    apResults[3]->SetOverrideDrawStyle(KR_DRAWSTYLE_LINES);
    zvl::Part* apParts[4];
    // All four are added as surface parts, result 3 included, so its effect must follow from the
    // draw style and not from the kind of part it was added as.
    for (int i = 0; i < 4; ++i) apParts[i] = Access::AddSurfacePart(&plane, apResults[i]);
    zvl::Part* pLines = Access::AddLinesPart(&plane, apResults[0]);
    KRCutPlaneAttributes attributes;
    attributes.SetDrawStyle(KR_FEATURE_DS_SURFACE_MESH);
    plane.UpdateZvlEffectsOnGeometry(frameSet.p(), attributes);

    EXPECT_EQ(apParts[0]->effect(), apParts[1]->effect());
    EXPECT_NE(apParts[0]->effect(), apParts[2]->effect());
    // The mesh draws on the surfaces: they are pushed behind it.
    EXPECT_NE(nullptr, apParts[0]->effect()->renderState(zvl::RenderState::POLYGON_OFFSET));
    EXPECT_NE(nullptr, apParts[2]->effect()->renderState(zvl::RenderState::POLYGON_OFFSET));
    // A result drawn as lines and the surface-lines part share the lines effect.
    EXPECT_EQ(apParts[3]->effect(), pLines->effect());
    EXPECT_EQ(nullptr, pLines->effect()->renderState(zvl::RenderState::POLYGON_OFFSET));

    // The same parts are updated a second time without the mesh, so an offset left over from the
    // first run would be caught here.
    attributes.SetDrawStyle(KR_FEATURE_DS_SURFACE);
    plane.UpdateZvlEffectsOnGeometry(frameSet.p(), attributes);
    EXPECT_EQ(nullptr, apParts[0]->effect()->renderState(zvl::RenderState::POLYGON_OFFSET));
}

// Planes 10, 20 and 40 clip, at x = 0, 1 and 3, and in frame 1 plane 40 has moved to x = 5. Plane
// 10 is therefore clipped at 1 and 5, and plane 20 at 0 and 5. Plane 30 does not clip, has nothing
// to leave out and uses the frame set's shared state.
TEST(DisplayCutPlane, FixedFunctionClipPlanesLeaveOutThePlaneItself)
{
    zvl::ref<KRFrameSet> frameSet = FrameSetWithPlanes({true, true, false, true}, false);
    ASSERT_EQ(nullptr, frameSet->GetShaderProgramFactory());
    KRCutPlaneManager* pManager = frameSet->GetCutPlaneManager();
    // Plane 40 moves by (2, 0, 0) in frame 1.
    KRCutPlaneParameters moved(*pManager->GetParameters(3));
    KRMatrix4Array aMatrices;
    KRMatrix4 identity, shift;
    identity.LoadIdentity();
    shift.LoadIdentity();
    shift.Translate(KRVector(2, 0, 0));
    // The position in the array is the frame index: the identity serves frame 0 and the shift
    // frame 1.
    aMatrices.AddGrow(identity);
    aMatrices.AddGrow(shift);
    moved.SetPerFrameTransformationMatrices(aMatrices);
    pManager->SetParameters(3, moved);

    struct Case
    {
        int iID;
        bool bPrivate;
        std::vector<double> afOffsets; // x of each plane's point
    } cases[] = {{10, true, {1, 5}}, {20, true, {0, 5}}, {30, false, {}}};
    for (const Case& c : cases)
    {
        KRDisplayCutPlane plane;
        ComputeAs(&plane, *frameSet, c.iID);
        zvl::Part* pMain = Access::AddMainPart(&plane);
        zvl::Part* pSkipped = Access::AddMainPart(&plane);
        zvl::Part* pMesh = Access::AddLineListPart(&plane);
        // Frame 1 selects the shifted matrix. The last argument names a part that must be passed
        // over, which is checked on its effect below.
        plane.UpdateFFClippingRenderState(frameSet.p(), 1, pSkipped);
        const auto* pState = dynamic_cast<const zvl::RenderStateClipPlanes_FF*>(
            pMain->effect()->renderState(zvl::RenderState::CLIP_PLANES_FF));
        ASSERT_NE(nullptr, pState) << c.iID;
        // Comparing pointers shows that main parts and line list parts get the very same state
        // object, not equal copies.
        EXPECT_EQ(pState, pMesh->effect()->renderState(zvl::RenderState::CLIP_PLANES_FF));
        EXPECT_EQ(nullptr, pSkipped->effect()->renderState(zvl::RenderState::CLIP_PLANES_FF));
        EXPECT_EQ(!c.bPrivate, pState == frameSet->GetSharedRenderStateClipPlanes_FF()) << c.iID;
        // For the shared state only its identity is checked, since its planes belong to the frame
        // set.
        if (!c.bPrivate)
            continue;
        ASSERT_EQ(c.afOffsets.size(), pState->planeCount()) << c.iID;
        for (size_t k = 0; k < c.afOffsets.size(); ++k)
        {
            EXPECT_NEAR(0.0, pState->plane(k).distance(zvl::Vec3d(c.afOffsets[k], 0, 0)), 1e-12) << c.iID;
            // A zero distance would also hold for a plane facing the other way, so the direction
            // of the normal is checked separately.
            EXPECT_NEAR(1.0, pState->plane(k).normal().x(), 1e-12);
        }
    }
}

// The plane clips, yet the call must leave the effect without this state, because in the shader
// pipeline clipping goes through the uniform sets.
TEST(DisplayCutPlane, ShaderPipelineSetsNoFixedFunctionClipPlanes)
{
    zvl::ref<KRFrameSet> frameSet = FrameSetWithPlanes({true}, true);
    KRDisplayCutPlane plane;
    ComputeAs(&plane, *frameSet, 10);
    zvl::Part* pMain = Access::AddMainPart(&plane);
    plane.UpdateFFClippingRenderState(frameSet.p(), 0, nullptr);
    EXPECT_EQ(nullptr, pMain->effect()->renderState(zvl::RenderState::CLIP_PLANES_FF));
}

// A unit square at height z (two triangles) over x in [x0, x0 + 1], cut
// from elements 7 and 8.
KRFeatureExtractionResult* CutSquare(float x0, float z)
{
    KRFeatureExtractionResult* pResult = new KRFeatureExtractionResult;
    const std::vector<zvl::Vec3f> v = {{x0, 0, z}, {x0 + 1, 0, z}, {x0 + 1, 1, z}, {x0, 1, z}};
    pResult->SetVertexArray(new zvl::Array<zvl::Vec3f>(v.data(), v.size()));
    // The square is split along the diagonal from (x0, 0) to (x0 + 1, 1). Triangle 0 lies on the
    // side of larger x and triangle 1 on the side of smaller x.
    const unsigned int tri[] = {0, 1, 2, 0, 2, 3};
    pResult->trianglesIndices = new zvl::Array<unsigned int>(tri, 6);
    // One source element for each triangle, in the same order as the triangles.
    const unsigned int src[] = {7, 8};
    pResult->trianglesSourceElementIndices = new zvl::Array<unsigned int>(src, 2);
    return pResult;
}

TEST(DisplayCutPlane, PickNumbersTrianglesAcrossResults)
{
    struct Case
    {
        const char* name;
        int iBuildStyle;
        bool bOverrideLines;
        double x; // where the ray comes down
        bool bHit;
        int iPolygon;
    } cases[] = {
        {"first result", 0, false, 0.75, true, 0},
        {"second result after two triangles", 0, false, 2.1, true, 3},
        {"between the results", 0, false, 1.5, false, -1},
        // Drawn as lines: the triangles the result was cut into are picked.
        {"line style", 3, false, 2.75, true, 2},
        {"outline style", 4, false, 2.1, true, 3},
        {"override as lines", 0, true, 2.1, true, 3},
    };
    for (const Case& c : cases)
    {
        KRDisplayCutPlane plane;
        Access::SetBuildDrawStyle(&plane, c.iBuildStyle);
        KRFeatureExtractionResult* pFirst = CutSquare(0, 0);
        // The second square starts at x = 2, which leaves a gap from 1 to 2 for the ray that must
        // miss.
        KRFeatureExtractionResult* pSecond = CutSquare(2, 0);
        if (c.bOverrideLines)
            pSecond->SetOverrideDrawStyle(KR_DRAWSTYLE_LINES);
        plane.AddFeatureExtractionResults(pFirst);
        plane.AddFeatureExtractionResults(pSecond);
        // The last argument chooses the kind of part: false for the surface part, true for the
        // surface lines part.
        Access::AddBuiltPart(&plane, pFirst, false);
        Access::AddBuiltPart(&plane, pSecond, false);
        KRPickResult picks;
        EXPECT_EQ(c.bHit, plane.Pick(zvl::Ray(zvl::Vec3d(c.x, 0.25, 5), zvl::Vec3d(0, 0, -1)), &picks)) << c.name;
        if (!c.bHit)
        {
            // A miss must leave the pick result empty as well as return false.
            EXPECT_EQ(0, picks.GetNumItems()) << c.name;
            continue;
        }
        ASSERT_EQ(1, picks.GetNumItems()) << c.name;
        EXPECT_EQ(2, picks.GetItem(0)->ubPartType) << c.name;
        EXPECT_EQ(c.iPolygon, picks.GetItem(0)->iPolygonIdx) << c.name;
    }
}

// Before parameters or results are set, the plane has id -1 and an invalid bounding box, and
// picking or appending to a model must work and simply yield nothing.
TEST(DisplayCutPlane, NewPlaneShowsAndPicksNothing)
{
    KRDisplayCutPlane plane;
    KRPickResult picks;
    EXPECT_FALSE(plane.Pick(zvl::Ray(zvl::Vec3d(0, 0, 5), zvl::Vec3d(0, 0, -1)), &picks));
    EXPECT_EQ(-1, plane.GetID());
    EXPECT_FALSE(plane.GetBoundingBox().IsValid());
    zvl::ref<zvl::ModelBasicList> model = new zvl::ModelBasicList;
    plane.AppendVisiblePartsToModel(model.p());
    EXPECT_EQ(0u, model->partCount());
}

// Result 0 has scalars and both kinds of part, so the surface gets the coordinates and the lines
// lose theirs. Result 1 has no scalars and loses them. Result 2 has only a lines part, which then
// takes the coordinates itself.
TEST(DisplayCutPlane, TextureCoordinatesGoToTheSurfaceElseTheLinesPart)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    legend->SetRange(KRRealRange(0.0, 10.0), true);
    legend->Generate();
    KRDisplayCutPlane plane;
    KRFeatureExtractionResult* apResults[3];
    for (int i = 0; i < 3; ++i)
    {
        apResults[i] = CutSquare(static_cast<float>(2 * i), 0);
        const unsigned int seg[] = {0, 1};
        apResults[i]->linesIndices = new zvl::Array<unsigned int>(seg, 2);
        plane.AddFeatureExtractionResults(apResults[i]);
    }
    // Results 0 and 2 carry node scalars.
    for (int i : {0, 2})
    {
        KRDataPartScalarResult* pScalars = new KRDataPartScalarResult;
        pScalars->SetResultMapping(KRFEM_RESMAPPING_NODES);
        KRRealArray* pValues = new KRRealArray;
        // Four values, one for each corner of the square, to go with the node mapping.
        for (double f : {1.0, 2.0, 3.0, 4.0}) pValues->AddGrow(f);
        pScalars->SetResults(pValues);
        apResults[i]->pDataScl = pScalars;
    }
    zvl::Part* pSurface0 = Access::AddBuiltPart(&plane, apResults[0], false);
    zvl::Part* pLines0 = Access::AddBuiltPart(&plane, apResults[0], true);
    zvl::Part* pSurface1 = Access::AddBuiltPart(&plane, apResults[1], false);
    zvl::Part* pLines2 = Access::AddBuiltPart(&plane, apResults[2], true);
    const std::vector<zvl::Part*> all = {pSurface0, pLines0, pSurface1, pLines2};
    // All parts start out with coordinates, so a null array afterwards proves that the update
    // removed them and not merely that none were set.
    for (zvl::Part* pPart : all) pPart->drawable()->setTextureCoordArray(new zvl::Array<zvl::Vec2f>(4));

    plane.UpdateScalarTextureCoordinates(legend.p());
    EXPECT_TRUE(pSurface0->drawable()->textureCoordArray().notNull());
    EXPECT_EQ(pSurface0->drawable()->vertexCount(), pSurface0->drawable()->textureCoordArray()->size());
    EXPECT_TRUE(pLines0->drawable()->textureCoordArray().isNull());
    EXPECT_TRUE(pSurface1->drawable()->textureCoordArray().isNull());
    EXPECT_TRUE(pLines2->drawable()->textureCoordArray().notNull());

    // Without a legend there is nothing to map scalars to, and the coordinates are removed even
    // from parts whose results have scalars.
    plane.UpdateScalarTextureCoordinates(nullptr);
    for (zvl::Part* pPart : all) EXPECT_TRUE(pPart->drawable()->textureCoordArray().isNull());
}

// The links of the grid lines part, as (first, second) point pairs.
std::vector<std::pair<unsigned int, unsigned int>> GridLinks(const KRDisplayCutPlane& plane)
{
    std::vector<std::pair<unsigned int, unsigned int>> links;
    // The const is cast away just to call GetLinePartList; the list is only read.
    const zvl::ModelBasicList* pLines = const_cast<KRDisplayCutPlane&>(plane).GetLinePartList();
    // No links are returned unless there is exactly one part, so an unexpected extra part also
    // fails the comparison in the test.
    if (pLines->partCount() != 1)
        return links;
    const auto* pGeo = dynamic_cast<const zvl::DrawableGeo*>(pLines->part(0)->drawable());
    const auto* pSet = pGeo ? dynamic_cast<const zvl::PrimitiveSetIndexedUInt*>(pGeo->primitiveSet(0)) : nullptr;
    if (!pSet)
        return links;
    // Indices are taken two at a time, and an odd one at the end would be left out and not read
    // past.
    for (size_t k = 0; k + 1 < pSet->indexCount(); k += 2) links.emplace_back(pSet->index(k), pSet->index(k + 1));
    return links;
}

// The 3 x 2 grid numbers its points 0, 1, 2 in the first row and 3, 4, 5 in the second. Each point
// links to its next neighbour along the row, then to the one in the next row, which makes 4 + 3 =
// 7 links. They are compared in order, column by column, so a change in the loop order fails the
// test too. A link needs both ends computed: without point 1 three links go and four remain.
TEST(DisplayCutPlane, GridLinesLinkComputedNeighbours)
{
    using Links = std::vector<std::pair<unsigned int, unsigned int>>;
    struct Case
    {
        const char* name;
        int iNotComputed;
        int iShortTo; // points and flags kept, -1 for all
        Links expected;
    } cases[] = {
        {"all computed", -1, -1, {{0, 1}, {0, 3}, {3, 4}, {1, 2}, {1, 4}, {4, 5}, {2, 5}}},
        {"point 1 not computed", 1, -1, {{0, 3}, {3, 4}, {4, 5}, {2, 5}}},
        {"corner 5 not computed", 5, -1, {{0, 1}, {0, 3}, {3, 4}, {1, 2}, {1, 4}}},
        // A grid from a file with fewer points than NumI x NumJ.
        {"flags for four points only", -1, 4, {{0, 1}, {0, 3}, {1, 2}}},
    };
    zvl::ref<KRFrameSet> frameSet = FrameSetWithPlanes({false}, true);
    frameSet->GetAttributes().SetMeshColor(KRByteColor(0, 255, 0));
    for (const Case& c : cases)
    {
        KRDisplayCutPlane plane;
        ComputeAs(&plane, *frameSet, 10);
        KRCutPlaneGrid* pGrid = new KRCutPlaneGrid(3, 2, false, false);
        for (int k = 0; k < 6; ++k)
        {
            // Point k sits at column k % 3 and row k / 3; point 4, for example, is at (1, 1).
            pGrid->GetNodes().Set(k, KRVector(k % 3, k / 3, 0));
            pGrid->GetComputed().Set(k, k == c.iNotComputed ? 0 : 1);
        }
        if (c.iShortTo >= 0)
        {
            // Only the flags are cut down here, while the grid keeps its six nodes. Points 4 and 5
            // then have no flag and must count as not computed, which leaves just the links among
            // points 0 to 3.
            pGrid->GetComputed().Alloc(c.iShortTo, -1, true);
            pGrid->GetComputed().SetAllItems(1);
            ASSERT_EQ(c.iShortTo, pGrid->GetComputed().GetNumItems());
        }
        plane.SetGrid(pGrid);
        Access::AddGridLines(&plane, frameSet.p());
        EXPECT_EQ(c.expected, GridLinks(plane)) << c.name;
        ASSERT_EQ(1u, plane.GetLinePartList()->partCount());
        const zvl::Part* pPart = plane.GetLinePartList()->part(0);
        EXPECT_EQ("CutPlane ID: 10 - Grid Lines", pPart->name());
        const auto* pDepth =
            dynamic_cast<const zvl::RenderStateDepth*>(pPart->effect()->renderState(zvl::RenderState::DEPTH));
        ASSERT_NE(nullptr, pDepth);
        EXPECT_EQ(3, pDepth->function());
        // Grid lines belong in the line list alone; the main list must stay empty.
        EXPECT_EQ(0u, plane.GetMainPartList()->partCount());
    }
}

} // namespace
