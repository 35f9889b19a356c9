#include "../../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "../FeatureDisplay/DisplayCutPlaneTestAccess.h"
#include "Features/KROCutPlaneAttributes.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "Features/KROCutPlaneManager.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "FeatureDisplay/KRODisplayFeatureLists.h"
#include "FeatureDisplay/KRODisplayIsoSurface.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KROIntArray.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "Foundation/KROMatrix4.h"
#include "DisplayModel/KROMirrorHandler.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROPlane.h"
#include "DisplayModel/KRORaySpecification.h"
#include "DataModel/KROSelection.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlRay.h"
#include "zvlTransform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

zvl::Array<unsigned int>* FramePickUInts(const std::vector<unsigned int>& values)
{
    return new zvl::Array<unsigned int>(values.data(), values.size());
}

zvl::Array<zvl::Vec3f>* FramePickVertices(const std::vector<KRVector>& points)
{
    zvl::Array<zvl::Vec3f>* pArray = new zvl::Array<zvl::Vec3f>(points.size());
    for (size_t i = 0; i < points.size(); ++i) (*pArray)[i] = KRZvlConvertApi::toVec3f(points[i]);
    return pArray;
}

// A feature result: the rectangle x0..x1 by 0..1 at height z as two
// triangles from elements 0 and 1 of the part in slot iPart.
KRFeatureExtractionResult* FramePickRectangle(double x0, double x1, double z, int iPart)
{
    KRFeatureExtractionResult* pResult = new KRFeatureExtractionResult;
    pResult->SetVertexArray(FramePickVertices({{x0, 0, z}, {x1, 0, z}, {x1, 1, z}, {x0, 1, z}}));
    pResult->trianglesIndices = FramePickUInts({0, 1, 2, 0, 2, 3});
    pResult->trianglesSourceElementIndices = FramePickUInts({0, 1});
    pResult->partIndex = iPart;
    pResult->partInstanceID = KRPartInstanceID(1, 0, 1, iPart + 1);
    return pResult;
}

KRRaySpecification FramePickDown(double x, double y, int iMode)
{
    KRRaySpecification spec;
    spec.m_ray = zvl::Ray(zvl::Vec3d(x, y, 5.0), zvl::Vec3d(0.0, 0.0, -1.0));
    spec.m_iPickMode = iMode;
    return spec;
}

// A frame of display parts picked on their source primitives (the frame
// set merges render parts, so parts pick their index and vertex data).
struct FramePickFixture
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrame* pFrame = nullptr;
    std::vector<zvl::ref<KRDataFEMPart>> dataParts;

    explicit FramePickFixture(int iNumParts)
    {
        frameSet->SetOptimizeZvlParts(true);
        frameSet->SetNumParts(iNumParts);
        frameSet->SetNumFrames(1);
        pFrame = frameSet->CreateFrame();
        frameSet->SetFrame(0, pFrame);
        pFrame->SetNumParts(iNumParts);
    }
    // A rectangle x0..x1 by 0..1 at height z, as two triangles of two
    // elements (ids 10 × slot + 0, 1) over nodes with ids 100 × (slot + 1) + i,
    // or a segment from (x0, .5, z) to (x1, .5, z) of one beam.
    KRPart* AddPart(int iSlot, double x0, double x1, double z, KRDrawStyle eStyle, bool bSegment = false)
    {
        KRPart* pPart = frameSet->CreatePart();
        pFrame->SetPart(iSlot, pPart);
        pPart->SetPartIndex(iSlot);
        pPart->SetID(KRPartInstanceID(1, 0, 1, iSlot + 1));
        zvl::ref<KRNodes> nodes = new KRNodes(true, false);
        std::vector<KRVector> positions;
        if (bSegment)
            positions = {{x0, .5, z}, {x1, .5, z}};
        else
            positions = {{x0, 0, z}, {x1, 0, z}, {x1, 1, z}, {x0, 1, z}};
        EXPECT_TRUE(nodes->SetNumNodes(int(positions.size())));
        for (int i = 0; i < int(positions.size()); ++i)
        {
            nodes->Set(i, positions[size_t(i)]);
            nodes->SetID(i, 100 * (iSlot + 1) + i);
        }
        pPart->SetNodes(nodes.p());
        zvl::ref<KRDataFEMPart> dataPart = new KRDataFEMPart;
        KRDataFEMElements* pElements = new KRDataFEMElements;
        zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
        zvl::ref<KRVizDataVertices> vertices = new KRVizDataVertices;
        if (bSegment)
        {
            const int aiBeam[] = {0, 1};
            EXPECT_TRUE(pElements->AddElement(KRFEM_BEAMS, aiBeam, 2, 10 * iSlot, -1));
            ifs->linesIndices = FramePickUInts({0, 1});
            ifs->linesVertexOrigIndices = FramePickUInts({0, 1});
            ifs->linesSourceElementIndices = FramePickUInts({0});
            vertices->linesVertexArray = FramePickVertices(positions);
        }
        else
        {
            const int aiTri0[] = {0, 1, 2};
            const int aiTri1[] = {0, 2, 3};
            EXPECT_TRUE(pElements->AddElement(KRFEM_TRIANGLES, aiTri0, 3, 10 * iSlot, -1));
            EXPECT_TRUE(pElements->AddElement(KRFEM_TRIANGLES, aiTri1, 3, 10 * iSlot + 1, -1));
            ifs->setTriangleIndices(FramePickUInts({0, 1, 2, 0, 2, 3}), 3);
            ifs->trianglesVertexOrigIndices = FramePickUInts({0, 1, 2, 3});
            ifs->trianglesSourceElementIndices = FramePickUInts({0, 1});
            ifs->trianglesSourceElementSurfaceLocalIndices = new zvl::Array<unsigned char>(2);
            (*ifs->trianglesSourceElementSurfaceLocalIndices)[0] = 0;
            (*ifs->trianglesSourceElementSurfaceLocalIndices)[1] = 0;
            vertices->setTrianglesVertexArray(FramePickVertices(positions));
        }
        dataPart->SetElements(pElements);
        dataPart->SetID(iSlot + 1);
        dataPart->SetNodes(nodes.p());
        pPart->SetDataPart(dataPart.p());
        dataParts.push_back(dataPart);
        pPart->SetVizDataIFS(ifs.p());
        pPart->SetVizDataVertices(vertices.p());
        KRBox box;
        box.Reset();
        for (const KRVector& p : positions) box.Add(p);
        box.SetDirty(false);
        pPart->SetBoundingBox(box);
        pPart->GetPartAttributes()->GetPartAttributes().SetDrawStyle(eStyle);
        return pPart;
    }
    // A unit cube from x0 as one hexahedron (element id 10 × slot).
    void AddCubePart(int iSlot, double x0)
    {
        KRPart* pPart = frameSet->CreatePart();
        pFrame->SetPart(iSlot, pPart);
        pPart->SetPartIndex(iSlot);
        zvl::ref<KRNodes> nodes = new KRNodes(false, false);
        ASSERT_TRUE(nodes->SetNumNodes(8));
        for (int i = 0; i < 8; ++i)
            nodes->Set(i, KRVector(x0 + ((i + 1) / 2 % 2), i / 2 % 2, i / 4));
        pPart->SetNodes(nodes.p());
        zvl::ref<KRDataFEMPart> dataPart = new KRDataFEMPart;
        KRDataFEMElements* pElements = new KRDataFEMElements;
        const int aiHex[] = {0, 1, 2, 3, 4, 5, 6, 7};
        EXPECT_TRUE(pElements->AddElement(KRFEM_HEXAHEDRONS, aiHex, 8, 10 * iSlot, -1));
        dataPart->SetElements(pElements);
        dataPart->SetNodes(nodes.p());
        pPart->SetDataPart(dataPart.p());
        dataParts.push_back(dataPart);
    }
    // A cutting plane through z, seen from above (normal (0, 0, -1): it
    // keeps z <= z when clipping), cut as the rectangle x0..x1 by 0..1 of
    // elements 0 and 1 of the part in slot iPart, its surface part built.
    int AddCutPlane(double z, bool bClip, double x0, double x1, int iPart)
    {
        KRCutPlaneManager* pManager = frameSet->GetCutPlaneManager();
        const int i = pManager->Add(-1, false);
        pManager->SetPos(i, KRVector(0, 0, z));
        pManager->SetNormal(i, KRVector(0, 0, -1));
        pManager->GetAttributes(i)->SetUseClipping(bClip);
        pFrame->GetCutPlaneList()->SyncWithParameterArray(pManager->GetParameterArray());
        KRDisplayCutPlane* pPlane = pFrame->GetCutPlane(i);
        pPlane->SetComputedParameters(*pManager->GetParameters(i));
        KRFeatureExtractionResult* pResult = FramePickRectangle(x0, x1, z, iPart);
        pPlane->AddFeatureExtractionResults(pResult);
        KRDisplayCutPlaneTestAccess::AddBuiltPart(pPlane, pResult, false);
        return pPlane->GetID();
    }
    // An isosurface of one result: a rectangle x0..x1 by 0..1 at height z,
    // its triangles from elements 0 and 1 of the part in slot iPart.
    void AddIsoSurface(int iID, double x0, double x1, double z, int iPart, const KRMatrix4* pMatrix = nullptr)
    {
        KRIsoSurfaceParametersPtrArray apParams;
        zvl::ref<KRIsoSurfaceParameters> params = new KRIsoSurfaceParameters;
        params->SetID(iID);
        apParams.Add(params.p());
        ASSERT_TRUE(pFrame->GetIsoSurfaceList()->SyncWithParameterArray(apParams));
        KRDisplayIsoSurface* pDisplay = pFrame->GetIsoSurface(0);
        pDisplay->SetComputedParameters(*params);
        KRFeatureExtractionResult* pResult = FramePickRectangle(x0, x1, z, iPart);
        if (pMatrix)
            pResult->transformationMatrix = KRZvlConvertApi::toMat4d(*pMatrix);
        pDisplay->AddFeatureExtractionResults(pResult);
    }
};

// Each item as a letter: I for an isosurface hit, P for a cutting plane's,
// else the part's letter.
std::string FramePickLetters(const KRPickResult& result, const char* partLetters)
{
    std::string s;
    for (int i = 0; i < result.GetNumItems(); ++i)
    {
        const KRPickItem* p = result.GetItem(i);
        s += p->ubPartType == 1 ? 'I' : p->ubPartType == 2 ? 'P' : partLetters[p->part.iIdx];
    }
    return s;
}

} // namespace

// Parts: S surface x 0...4 at z 1, L a lines-style segment at z 3, O an
// outline part at z 2; I an isosurface x .5..1 at z .5. Rays down from
// z 5: A (.2) meets S 4, L 2, O 3; B (.7) meets L, O, I 4.5; C (.45) L, O.
TEST(FramePicking, PickModesTable)
{
    FramePickFixture f(3);
    f.AddPart(0, 0, .4, 1, KR_DRAWSTYLE_SURFACE);
    f.AddPart(1, 0, 1, 3, KR_DRAWSTYLE_LINES, true);
    f.AddPart(2, 0, 1, 2, KR_DRAWSTYLE_OUTLINE);
    f.AddIsoSurface(5, .5, 1, .5, 0);
    struct Case
    {
        int iMode;
        double x;
        const char* all;
        const char* nearest;
    };
    const Case cases[] = {
        {0, .2, "SLO", "L"}, {1, .2, "S", "S"},   {2, .2, "S", "S"},   {3, .2, "S", "S"},
        {4, .2, "SL", "L"},  {5, .2, "SL", "L"},  {6, .2, "", ""},     {7, .2, "", ""},
        {-1, .2, "", ""},
        // The isosurface, farther than L, is dropped by the first-hit rule.
        {0, .7, "LO", "L"},  {1, .7, "I", "I"},   {3, .7, "I", "I"},   {4, .7, "L", "L"},
        {6, .7, "I", "I"},
        // Nothing in the first steps: the fallback runs.
        {1, .45, "L", "L"},  {2, .45, "LO", "L"}, {3, .45, "", ""},    {5, .45, "L", "L"},
        {6, .45, "", ""},
    };
    for (const Case& c : cases)
    {
        const std::string name = "mode " + std::to_string(c.iMode) + " at " + std::to_string(c.x);
        KRPickResult all;
        EXPECT_EQ(*c.all != 0, f.pFrame->PickReturnAll(FramePickDown(c.x, .5, c.iMode), &all)) << name;
        EXPECT_EQ(c.all, FramePickLetters(all, "SLO")) << name;
        KRPickResult nearest;
        EXPECT_EQ(*c.nearest != 0, f.pFrame->Pick(FramePickDown(c.x, .5, c.iMode), &nearest)) << name;
        EXPECT_EQ(c.nearest, FramePickLetters(nearest, "SLO")) << name;
    }
}

// Cutting-plane hits: appended in all-hits mode (where isosurface hits
// merge by the first-hit rule), stamped with the plane, completed with the
// nearest node; a clipping plane clips the parts but stays pickable itself.
TEST(FramePicking, CuttingPlaneHitsAppendAndStayPickableWhenClipping)
{
    FramePickFixture f(1);
    f.AddPart(0, 0, 1, 1, KR_DRAWSTYLE_SURFACE);
    const int iPlaneID = f.AddCutPlane(2, false, 0, 1, 0);
    KRPickResult result;
    ASSERT_TRUE(f.pFrame->PickReturnAll(FramePickDown(.9, .2, 0), &result));
    EXPECT_EQ("SP", FramePickLetters(result, "S")) << "the nearer plane is appended";
    ASSERT_TRUE(f.pFrame->Pick(FramePickDown(.9, .2, 0), &result));
    ASSERT_EQ("P", FramePickLetters(result, "S"));
    const KRPickItem& item = *result.GetItem(0);
    EXPECT_EQ(KRIndexID(0, iPlaneID), item.partTypeItem);
    EXPECT_EQ(f.pFrame->GetCutPlane(0)->GetComputedParameters().GetVersion(), item.iPartTypeVersion);
    EXPECT_EQ(0, item.element.iIdx);
    EXPECT_EQ(1, item.node.iIdx) << "node (1, 0) of element 0 is nearest to (.9, .2)";
    EXPECT_EQ(101, item.node.iID);
    EXPECT_EQ(0, item.element.iID);

    FramePickFixture clipped(1);
    clipped.AddPart(0, 0, 1, 1, KR_DRAWSTYLE_SURFACE);
    clipped.AddCutPlane(.5, true, 0, 1, 0);
    ASSERT_TRUE(clipped.pFrame->PickReturnAll(FramePickDown(.9, .2, 0), &result));
    EXPECT_EQ("P", FramePickLetters(result, "S")) << "the part above the plane is clipped, the plane is not";
}

// Equal first hits of the fallback's two steps both stay.
TEST(FramePicking, EqualFirstHitsOfTwoStepsBothStay)
{
    FramePickFixture f(2);
    f.AddPart(0, 0, 1, 2, KR_DRAWSTYLE_LINES, true);
    f.AddPart(1, 0, 1, 2, KR_DRAWSTYLE_OUTLINE);
    KRPickResult result;
    ASSERT_TRUE(f.pFrame->Pick(FramePickDown(.5, .5, 2), &result));
    EXPECT_EQ("LO", FramePickLetters(result, "LO"));
}

TEST(FramePicking, ItemsCarryTheStoredStateIdAndWorldPoints)
{
    FramePickFixture f(1);
    KRPart* pPart = f.AddPart(0, 0, 1, 1, KR_DRAWSTYLE_SURFACE);
    KRMatrix4 m;
    m.LoadIdentity();
    m.Translate(10, 0, 0);
    pPart->SetPartTransformationMatrix(&m);
    f.pFrame->SetDataStateID(7);
    f.pFrame->SetFrameType(KR_FRAME_TYPE_MODE_SHAPE);
    KRPickResult result;
    ASSERT_TRUE(f.pFrame->Pick(FramePickDown(10.25, .5, 2), &result));
    ASSERT_EQ(1, result.GetNumItems());
    EXPECT_EQ(7, result.GetItem(0)->frame.iID) << "the stored id, not the mode-shape frame's";
    EXPECT_EQ(KRVector(10.25, .5, 1), result.GetItem(0)->intersectionPoint);
    EXPECT_EQ(100, result.GetItem(0)->node.iID);
    EXPECT_FALSE(f.pFrame->Pick(FramePickDown(.25, .5, 2), &result));
    EXPECT_EQ(0, result.GetNumItems());
}

// A clipping cutting plane keeping z <= 2.5 hides the segment at z 3.
TEST(FramePicking, ClippingPlaneHidesPartsBeyondIt)
{
    FramePickFixture f(2);
    f.AddPart(0, 0, 1, 1, KR_DRAWSTYLE_SURFACE);
    f.AddPart(1, 0, 1, 3, KR_DRAWSTYLE_LINES, true);
    KRPickResult result;
    ASSERT_TRUE(f.pFrame->Pick(FramePickDown(.5, .5, 4), &result));
    EXPECT_EQ("L", FramePickLetters(result, "SL"));
    KRCutPlaneManager* pManager = f.frameSet->GetCutPlaneManager();
    const int i = pManager->Add(-1, false);
    pManager->SetPos(i, KRVector(0, 0, 2.5));
    pManager->SetNormal(i, KRVector(0, 0, -1));
    pManager->GetAttributes(i)->SetUseClipping(true);
    ASSERT_TRUE(f.pFrame->Pick(FramePickDown(.5, .5, 4), &result));
    EXPECT_EQ("S", FramePickLetters(result, "SL"));
}

// Mirroring with two passes and a master plane: six passes. A ray that
// meets the part only as the copy of pass (o, j) reports the hit where that
// copy lies.
TEST(FramePicking, MirrorPassesMoveTheRayInAndTheHitsOut)
{
    FramePickFixture f(1);
    f.AddPart(0, 1, 2, 0, KR_DRAWSTYLE_SURFACE);
    KRMirrorHandler* pMirror = f.frameSet->GetMirrorHandler();
    pMirror->SetPlane(1, KRPlane(1, 0, 0, 0));
    pMirror->SetPlane(2, KRPlane(0, 1, 0, -3));
    pMirror->SetNumPasses(2);
    pMirror->SetMasterPlane(KRPlane(0, 0, 1, -4));
    KRPickResult result;
    const zvl::Ray local(zvl::Vec3d(1.25, .6, 3), zvl::Vec3d(0, 0, -1));

    pMirror->SetEnabled(false);
    KRRaySpecification spec;
    spec.m_ray = local;
    ASSERT_TRUE(f.pFrame->Pick(spec, &result));
    EXPECT_EQ(KRVector(1.25, .6, 0), result.GetItem(0)->intersectionPoint) << "one pass, nothing moved";

    pMirror->SetEnabled(true);
    KRMatrix4 master, pass1;
    ASSERT_TRUE(pMirror->GetMasterPlaneMatrix(&master));
    ASSERT_TRUE(pMirror->GetTransformationMatrix(1, &pass1));
    struct Case
    {
        const char* name;
        KRMatrix4 toWorld;
    };
    KRMatrix4 masterPass1 = master;
    masterPass1 *= pass1;
    const Case cases[] = {{"pass (0, 2)", pass1}, {"pass (1, 0)", master}, {"pass (1, 2)", masterPass1}};
    for (const Case& c : cases)
    {
        spec.m_ray = local.getTransformed(KRZvlConvertApi::toMat4d(c.toWorld));
        ASSERT_TRUE(f.pFrame->PickReturnAll(spec, &result)) << c.name;
        ASSERT_EQ(1, result.GetNumItems()) << c.name;
        KRVector expected(1.25, .6, 0);
        expected.TransformPoint(c.toWorld);
        EXPECT_NEAR(0.0, (result.GetItem(0)->intersectionPoint - expected).L2Norm(), 1e-9) << c.name;
        EXPECT_NEAR(3.0, result.GetItem(0)->fDistance, 1e-6) << c.name;
    }
}

// A feature hit names the part and element but no node: the element's node
// nearest to the hit is added. The part and the feature are moved by -10
// in x; the nodes are compared in the part's own space (mended: the world
// point against part-space nodes named node 0).
TEST(FramePicking, FeatureHitsGetTheNearestNodeOfTheirElementOnATransformedPart)
{
    FramePickFixture f(1);
    KRPart* pPart = f.AddPart(0, 0, 1, 1, KR_DRAWSTYLE_SURFACE);
    KRMatrix4 m;
    m.LoadIdentity();
    m.Translate(-10, 0, 0);
    pPart->SetPartTransformationMatrix(&m);
    f.AddIsoSurface(5, 0, 1, .5, 0, &m);
    KRPickResult result;
    ASSERT_TRUE(f.pFrame->Pick(FramePickDown(-9.1, .1, 6), &result));
    ASSERT_EQ(1, result.GetNumItems());
    const KRPickItem& item = *result.GetItem(0);
    EXPECT_EQ(1, item.ubPartType);
    EXPECT_EQ(KRIndexID(0, 5), item.partTypeItem);
    EXPECT_EQ(0, item.element.iIdx);
    EXPECT_EQ(0, item.element.iID);
    EXPECT_EQ(1, item.node.iIdx) << "node (1, 0) is nearest to (.9, .1)";
    EXPECT_EQ(101, item.node.iID);
    EXPECT_EQ(KRVector(-9.1, .1, .5), item.intersectionPoint);

    // Mode 5 has no feature step: a part hit keeps its own node.
    ASSERT_TRUE(f.pFrame->Pick(FramePickDown(-9.1, .1, 5), &result));
    EXPECT_EQ(1, result.GetItem(0)->node.iIdx);
}

// The model transform moves the ray into model space and the hits back;
// ignoring explicit view clipping frees Pick, not PickReturnAll, from the
// ray's distance filter.
TEST(FramePicking, FrameSetPicksTheFrameAtTheIndex)
{
    FramePickFixture f(1);
    f.AddPart(0, 0, 1, 1, KR_DRAWSTYLE_SURFACE);
    zvl::ref<zvl::Transform> transform = new zvl::Transform;
    zvl::Mat4d world;
    world.setIdentity();
    world.setTranslation(zvl::Vec3d(10, 0, 0));
    transform->setWorldTransform(world);
    f.frameSet->SetModelTransform(transform.p());
    KRPickResult result;
    ASSERT_TRUE(f.frameSet->Pick(FramePickDown(10.25, .6, 2), 0, &result));
    ASSERT_EQ(1, result.GetNumItems());
    EXPECT_EQ(0, result.GetItem(0)->frame.iIdx);
    EXPECT_EQ(KRVector(10.25, .6, 1), result.GetItem(0)->intersectionPoint);
    EXPECT_FALSE(f.frameSet->Pick(FramePickDown(.25, .6, 2), 0, &result));
    ASSERT_TRUE(f.frameSet->PickReturnAll(FramePickDown(10.5, .5, 2), 0, &result));
    EXPECT_EQ(2, result.GetNumItems()) << "both triangles meet the ray on their shared edge";

    // A filter admitting only distances up to 2 (squared 4): the part lies 4 away.
    KRRaySpecification filtered = FramePickDown(10.25, .6, 2);
    zvl::ref<zvl::RayDistanceFilter> filter = new zvl::RayDistanceFilter;
    filter->setLegalSquaredDistanceRanges({{0.0, 4.0}});
    filtered.m_ray.setDistanceFilter(filter.get());
    EXPECT_FALSE(f.frameSet->Pick(filtered, 0, &result));
    f.frameSet->SetIgnoreExplicitViewClipping(true);
    EXPECT_TRUE(f.frameSet->Pick(filtered, 0, &result));
    EXPECT_FALSE(f.frameSet->PickReturnAll(filtered, 0, &result));
    krtest::ExpectAssert([&] { f.frameSet->Pick(FramePickDown(.5, .5, 2), 1, &result); },
                         "iFrameIndex >= 0 && iFrameIndex < frameSet.GetNumFrames()");
}

// Point location over the parts: the nearest part wins, skipped parts are
// not asked, ties keep the lower slot.
TEST(FramePicking, FindElementFromPointOverTheParts)
{
    FramePickFixture f(3);
    f.AddCubePart(0, 0);
    f.AddCubePart(1, 0);
    f.AddCubePart(2, 5);
    int iPart = -7, iElement = -7, iSurface = -7;
    ASSERT_TRUE(f.pFrame->FindElementFromPoint(KRVector(.8, .2, .5), &iPart, &iElement, &iSurface, nullptr, 1e-3, false));
    EXPECT_EQ(0, iPart) << "equal distance: the lower slot";
    EXPECT_EQ(0, iElement);
    KRIntArray aiSkip;
    aiSkip.AddGrow(0);
    ASSERT_TRUE(f.pFrame->FindElementFromPoint(KRVector(.8, .2, .5), &iPart, &iElement, &iSurface, &aiSkip, 1e-3, false));
    EXPECT_EQ(1, iPart);
    ASSERT_TRUE(f.pFrame->FindElementFromPoint(KRVector(5.2, .8, .5), &iPart, &iElement, &iSurface, nullptr, 1e-3, false));
    EXPECT_EQ(2, iPart);
    EXPECT_EQ(0, iElement);
    aiSkip.AddGrow(1);
    iElement = -7;
    EXPECT_FALSE(f.pFrame->FindElementFromPoint(KRVector(.8, .2, .5), &iPart, &iElement, &iSurface, &aiSkip, 1e-3, false));
    EXPECT_EQ(-1, iPart);
    EXPECT_EQ(-7, iElement) << "written only on success";
    EXPECT_FALSE(f.pFrame->FindElementFromPoint(KRVector(3, .5, .5), &iPart, &iElement, &iSurface, nullptr, 1e-3, false));
}

// Neighbouring cubes 0..1 (slot 0) and 1..2 (slot 1): a point just outside
// one and inside the other goes to the one holding it inside, whichever
// slot comes first; the search stops only at a part holding the point
// inside, since no later part can come nearer.
TEST(FramePicking, FindElementFromPointPrefersThePartHoldingThePointInside)
{
    FramePickFixture f(2);
    f.AddCubePart(0, 0);
    f.AddCubePart(1, 1);
    struct Case
    {
        double x;
        int iPart;
    };
    // On the shared face both hold the point at distance 0: the lower slot.
    for (const Case& c : {Case{1.0005, 1}, Case{0.9995, 0}, Case{1.0, 0}})
    {
        SCOPED_TRACE(c.x);
        for (const bool bTree : {false, true})
        {
            for (int i = 0; i < 2 && bTree; ++i)
            {
                ASSERT_TRUE(f.dataParts[static_cast<size_t>(i)]->CreateSearchTree(f.pFrame->GetPart(i)->GetCurrentNodes()));
            }
            int iPart = -7, iElement = -7, iSurface = -7;
            ASSERT_TRUE(f.pFrame->FindElementFromPoint(KRVector(c.x, .5, .5), &iPart, &iElement, &iSurface, nullptr,
                                                       1e-3, bTree));
            EXPECT_EQ(c.iPart, iPart);
            EXPECT_EQ(0, iElement) << "element index within the part";
        }
    }
}
