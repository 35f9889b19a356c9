/*
 * Checks the render parts that cutting planes yield and when frame-set updates compute features
 * again. One fixture cuts a whole model, so data runs from the manager's parameters through a
 * frame-set update to the frame's display plane; the other gives a display plane a hand-made
 * triangle and calls its part building directly. In the second, changed parameters need an
 * explicit recompute step before the build, while attributes are passed in at build time. Part
 * names show which parts exist, and part pointers whether they were kept or rebuilt.
 */
#include "../../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "../PartFeatureTestSupport.h"
#include "../DisplayParts/RenderPartTestSupport.h"
#include "KeptObjectsTestSupport.h"

#include "DisplayModel/KROContourLines.h"
#include "Features/KROCutPlaneAttributes.h"
#include "Features/KROCutPlaneManager.h"
#include "DataModel/KROCutplaneGrid.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KRORange.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "FeatureDisplay/KRODisplayFeatureLists.h"
#include "FeatureDisplay/KRODisplayIsoSurface.h"
#include "FeatureDisplay/KRODisplayIsoVolume.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROMatrix4Array.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "DisplayModel/KROScalarSettings.h"
#include "Foundation/KROUbyteArray.h"
#include "DisplayModel/KROVectorSettings.h"
#include "LogTestSupport.h"
#include "DisplayModel/KROZvlFrameSetModel.h"
#include "zvlClipPlaneSet.h"
#include "zvlDrawableGeo.h"
#include "zvlDrawableVectors.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"
#include "zvlPlane.h"
#include "zvlTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using partfeattest::PartFeatModel;
using renderparttest::RecordingEffectFactory;

namespace {

// Names come in list order, so comparing the whole vector also checks the number and order of the
// parts. An empty list gives an empty vector.
std::vector<std::string> CutPlaneZvlNames(zvl::ModelBasicList* pList)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < pList->partCount(); ++i)
        names.push_back(pList->part(i)->name());
    return names;
}

// Main-list parts come first, then line-list parts, so two snapshots are equal only if the same
// objects sit in the same places. These pointers keep nothing alive, and the address of a freed
// part could be reused by a new one; snapshots taken before a rebuild are therefore wrapped in
// qlntest::KeptObjects.
std::vector<const zvl::Part*> CutPlaneZvlPartObjects(KRDisplayCutPlane* pPlane)
{
    std::vector<const zvl::Part*> parts;
    for (zvl::ModelBasicList* pList : {pPlane->GetMainPartList(), pPlane->GetLinePartList()})
    {
        for (size_t i = 0; i < pList->partCount(); ++i)
            parts.push_back(pList->part(i));
    }
    return parts;
}

// The id must be set before the settings are added, because they are then fetched back by that id.
// Callers so change the very object that the frame set finds on its own lookups.
KRScalarSettings* CutPlaneZvlScalarSettings(KRFrameSet* pFrameSet, const KRResultID& id)
{
    KRScalarSettings* pSettings = new KRScalarSettings;
    pSettings->SetResultID(id);
    pFrameSet->AddScalarSettings(pSettings);
    return pFrameSet->GetScalarSettings(id);
}

// The hexahedron model with one cutting plane through the first hexahedron
// at x = 0.5, its render parts built by the frame.
struct CutPlaneZvlModel
{
    // Must stay declared before model: members are initialised in declaration order, and model's
    // constructor is given factory.p().
    zvl::ref<RecordingEffectFactory> factory = new RecordingEffectFactory;
    PartFeatModel model;
    // The manager's index, not the plane's id. It is -1 until the constructor body adds the plane;
    // PlaneID() turns it into the id used in part names.
    int iPlane = -1;

    explicit CutPlaneZvlModel(const char* pszName, KRDataKRFInterface* pInterface = nullptr)
        : model(pszName, pInterface, factory.p())
    {
        KRCutPlaneManager* pManager = model.frameSet->GetCutPlaneManager();
        // Tests make no assumption about the id that results from passing -1; they ask PlaneID()
        // for it.
        iPlane = pManager->Add(-1, false);
        pManager->SetPos(iPlane, KRVector(0.5, 0.5, 0.5));
        pManager->SetNormal(iPlane, KRVector(1.0, 0.0, 0.0));
    }
    KRCutPlaneAttributes& Attributes() { return *model.frameSet->GetCutPlaneManager()->GetAttributes(iPlane); }
    int PlaneID() const { return model.frameSet->GetCutPlaneManager()->GetID(iPlane); }
    // The frame holds no display plane until an update has run, so call Compute() or
    // UpdateCutIsoParticle() first.
    KRDisplayCutPlane* Display() { return model.pFrame->GetCutPlane(iPlane); }
    // On failure ASSERT_TRUE leaves this helper, not the calling test, which then runs on.
    void Compute() { ASSERT_TRUE(model.frameSet->UpdateCutPlanes(0, true, nullptr)); }
    // Builds the parts again from the current attributes and the extraction results already in the
    // display plane, without going through a frame-set update. This lets a test alter an attribute
    // or a stored result and see its effect alone.
    bool Rebuild() { return Display()->UpdateZvlParts(model.frameSet.p(), Attributes(), 0); }
};

// A display plane of id 10 (manager index 0) holding one triangle result
// (0,0,0) (1,0,0) (0,1,0) with node scalars 0, 10, 10, in a frame set that
// renders through the recording factory.
struct CutPlaneZvlManual
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    zvl::ref<RecordingEffectFactory> factory = new RecordingEffectFactory;
    KRDisplayCutPlane plane;
    // Handed to the plane in the constructor and not deleted here. Tests go on using the pointer
    // to attach scalars, vectors or a transformation, which must be in place before Build().
    KRFeatureExtractionResult* pResult = new KRFeatureExtractionResult;

    CutPlaneZvlManual()
    {
        zvl::OpenGLCapabilities capabilities;
        capabilities.setSupportsFixedFunction(true);
        frameSet->ConfigureRenderingCapabilities(capabilities, factory.p(), nullptr, factory.p(), nullptr, nullptr,
                                                 nullptr, nullptr, nullptr);
        // Build() asks for frame 0, so the frame set gets exactly that one frame.
        frameSet->SetNumFrames(1);
        frameSet->SetFrame(0, frameSet->CreateFrame());
        KRCutPlaneManager* pManager = frameSet->GetCutPlaneManager();
        pManager->Add(10, false);
        pManager->SetPos(0, KRVector(0, 0, 0));
        pManager->SetNormal(0, KRVector(0, 0, 1));

        zvl::ref<zvl::Array<zvl::Vec3f>> vertices(new zvl::Array<zvl::Vec3f>);
        vertices->add(zvl::Vec3f(0, 0, 0));
        vertices->add(zvl::Vec3f(1, 0, 0));
        vertices->add(zvl::Vec3f(0, 1, 0));
        pResult->SetVertexArray(vertices.p());
        pResult->trianglesIndices = new zvl::Array<unsigned int>;
        for (unsigned int k = 0; k < 3; ++k)
            pResult->trianglesIndices->add(k);
        plane.AddFeatureExtractionResults(pResult);
        // Gives the plane its starting parameters. A test that changes the manager's parameters
        // afterwards calls Recompute() again before Build(), or the plane would still work from
        // the earlier ones.
        Recompute();
    }
    KRCutPlaneManager* Manager() { return frameSet->GetCutPlaneManager(); }
    // Read afresh by each Build(), so a change to these needs no Recompute().
    KRCutPlaneAttributes& Attributes() { return *Manager()->GetAttributes(0); }
    // The display takes the manager's current parameters.
    void Recompute() { plane.SetComputedParameters(*Manager()->GetParameters(0)); }
    // Makes a new per-node result, which the caller hangs on pResult. Pass one value per vertex,
    // three for the fixture's triangle. The minimum and maximum are worked out after the values
    // are copied, so that they match: {0, 5, 10} gives 0 and 10.
    KRDataPartScalarResult* NodeValues(const std::vector<double>& values)
    {
        KRDataPartScalarResult* pData = new KRDataPartScalarResult;
        KRRealArray afValues;
        for (double f : values)
            afValues.AddGrow(f);
        pData->CopyResults(afValues);
        pData->SetResultMapping(KRFEM_RESMAPPING_NODES);
        pData->RecomputeMinMax();
        return pData;
    }
    bool Build() { return plane.UpdateZvlParts(frameSet.p(), Attributes(), 0); }
};

// A native-format interface whose stored cutting plane is one triangle with
// node scalars 100, 200 and 300 and no source part id.
class CutPlaneZvlStoredCut : public KRDataKRFInterface
{
public:
    // Answers any plane and frame with the same triangle at x = 0.5, leaving the grid and error
    // outputs untouched. The result is new and passes to papResults. Its scalars, 100 to 300, lie
    // far outside the legend range of 0 to 10 that the tests start from.
    bool GetCutPlane(const KRCutPlaneParameters&, int, KRFeatureExtractionResultPtrArray* papResults,
                     KRCutPlaneGrid**, KRProgress*, KRError*) override
    {
        ++m_iCalls;
        KRFeatureExtractionResult* pResult = new KRFeatureExtractionResult;
        zvl::ref<zvl::Array<zvl::Vec3f>> vertices(new zvl::Array<zvl::Vec3f>);
        vertices->add(zvl::Vec3f(0.5f, 0, 0));
        vertices->add(zvl::Vec3f(0.5f, 1, 0));
        vertices->add(zvl::Vec3f(0.5f, 0, 1));
        pResult->SetVertexArray(vertices.p());
        pResult->trianglesIndices = new zvl::Array<unsigned int>;
        for (unsigned int k = 0; k < 3; ++k)
            pResult->trianglesIndices->add(k);
        pResult->pDataScl = new KRDataPartScalarResult;
        KRRealArray afValues;
        for (double f : {100.0, 200.0, 300.0})
            afValues.AddGrow(f);
        pResult->pDataScl->CopyResults(afValues);
        pResult->pDataScl->SetResultMapping(KRFEM_RESMAPPING_NODES);
        pResult->pDataScl->RecomputeMinMax();
        papResults->Add(pResult);
        return true;
    }
    // Counts the reads of the stored cut, so a test can tell a real computation from an update
    // that found nothing to do.
    int m_iCalls = 0;
};

} // namespace

// One model goes through all the styles in turn, so each pass also shows that the parts of the
// style before it are gone: the outline mesh, for one, must not survive into the line style.
TEST(DisplayCutPlaneZvlParts, DrawStylesGiveTheirParts)
{
    struct Case
    {
        KRFeatureDrawStyle style;
        const char* pszMesh; // the line-list part, null for none
        // The cut at x = 0.5 is one quadrilateral, hence two triangles. The line and outline
        // styles still put one part in the main list, but its drawable holds no triangles.
        size_t nSurfaceTriangles;
    } cases[] = {
        {KR_FEATURE_DS_SURFACE, nullptr, 2},
        {KR_FEATURE_DS_SURFACE_MESH, "CutPlane Mesh ID: ", 2},
        {KR_FEATURE_DS_SURFACE_OUTLINE_MESH, "CutPlane Outline Mesh ID: ", 2},
        {KR_FEATURE_DS_LINE, nullptr, 0},
        {KR_FEATURE_DS_OUTLINE, nullptr, 0},
    };
    CutPlaneZvlModel m("cutplane-zvl-styles");
    for (const Case& c : cases)
    {
        m.Attributes().SetDrawStyle(c.style);
        m.Compute();
        const std::string sID = std::to_string(m.PlaneID());
        KRDisplayCutPlane* pDisplay = m.Display();
        ASSERT_EQ(1, pDisplay->GetNumFeatureExtractionResults()) << c.style;
        EXPECT_EQ(std::vector<std::string>{"Cutplane ID: " + sID + ", FER: 0 : Surface"},
                  CutPlaneZvlNames(pDisplay->GetMainPartList()))
            << c.style;
        const zvl::DrawableGeo* pSurface = pDisplay->GetMainPartList()->part(0)->drawable();
        ASSERT_NE(nullptr, pSurface) << c.style;
        EXPECT_EQ(c.nSurfaceTriangles, pSurface->triangleCount()) << c.style;
        const std::vector<std::string> lineNames = CutPlaneZvlNames(pDisplay->GetLinePartList());
        // A null pszMesh asks for an empty line list; otherwise the list must hold exactly one
        // part, whose name ends in the plane's id.
        EXPECT_EQ(c.pszMesh ? std::vector<std::string>{c.pszMesh + sID} : std::vector<std::string>{}, lineNames)
            << c.style;
    }
}

TEST(DisplayCutPlaneZvlParts, InvisiblePlaneShowsNothing)
{
    CutPlaneZvlModel m("cutplane-zvl-invisible");
    m.Compute();
    // A part has to be there first, or the empty lists below would prove nothing.
    ASSERT_EQ(1u, m.Display()->GetMainPartList()->partCount());
    m.Attributes().SetVisible(false);
    // Hiding the plane counts as a successful build, not a failed one: the result is true, both
    // lists are empty, and the bounding box is invalid.
    EXPECT_TRUE(m.Rebuild());
    EXPECT_EQ(0u, m.Display()->GetMainPartList()->partCount());
    EXPECT_EQ(0u, m.Display()->GetLinePartList()->partCount());
    EXPECT_FALSE(m.Display()->GetBoundingBox().IsValid());
}

// Mended fault: a cut read from a file carries no source part instance id,
// and the frame's lookup lets -1 match the first part, whose elements have
// nothing to do with the cut. Such results are drawn as the section.
TEST(DisplayCutPlaneZvlParts, CrinkleCutDrawsResultsWithoutSourcePartIdAsSection)
{
    CutPlaneZvlModel m("cutplane-zvl-crinkle");
    m.Attributes().SetCrinkleCutSurface(true);
    m.Attributes().SetDrawStyle(KR_FEATURE_DS_SURFACE_MESH);
    m.Compute();
    KRDisplayCutPlane* pDisplay = m.Display();
    // The whole faces of the cut hexahedron: six faces of two triangles.
    EXPECT_EQ(12u, pDisplay->GetMainPartList()->part(0)->drawable()->triangleCount());
    ASSERT_EQ(1u, pDisplay->GetLinePartList()->partCount());
    // Kept as a number because the rebuild below replaces the line parts. The mesh of whole
    // element faces and that of the flat section differ in vertex count, which tells the two
    // apart.
    const size_t nCrinkleMeshVertices = pDisplay->GetLinePartList()->part(0)->drawable()->vertexCount();

    // A default-constructed id stands for a result that names no source part. The crinkle
    // attribute stays switched on, so the change of shape below comes from this id alone.
    pDisplay->GetFeatureExtractionResults(0)->partInstanceID = KRPartInstanceID();
    ASSERT_TRUE(m.Rebuild());
    // Two triangles are the flat quadrilateral again, as against the twelve of the whole faces.
    EXPECT_EQ(2u, pDisplay->GetMainPartList()->part(0)->drawable()->triangleCount());
    ASSERT_EQ(1u, pDisplay->GetLinePartList()->partCount());
    EXPECT_NE(nCrinkleMeshVertices, pDisplay->GetLinePartList()->part(0)->drawable()->vertexCount());
}

TEST(DisplayCutPlaneZvlParts, TransformedResultMovesItsSurfaceButNotItsContourLines)
{
    CutPlaneZvlManual f;
    // Contour lines are drawn only if the computed parameters name a result for them, so the id is
    // set and passed on with Recompute() before the build.
    f.Manager()->GetParameters(0)->SetContourLinesID(KRResultID(1, -1));
    f.Recompute();
    renderparttest::RenderLegendOf(f.frameSet.p(), KRResultID(1, -1));
    CutPlaneZvlScalarSettings(f.frameSet.p(), KRResultID(1, -1));
    f.pResult->pDataContour = f.NodeValues({0, 10, 10});
    f.pResult->transformationMatrix.setIdentity();
    // Element (0, 3) is the x translation, so the matrix moves the result by 5 along x. The
    // surface part carries such a move as a transform on the part, while the contour-line part
    // must have none.
    f.pResult->transformationMatrix(0, 3) = 5.0;
    ASSERT_TRUE(f.Build());
    ASSERT_EQ(1u, f.plane.GetMainPartList()->partCount());
    EXPECT_NE(nullptr, f.plane.GetMainPartList()->part(0)->transform());
    ASSERT_EQ(1u, f.plane.GetLinePartList()->partCount());
    EXPECT_EQ(nullptr, f.plane.GetLinePartList()->part(0)->transform());
}

TEST(DisplayCutPlaneZvlParts, ContourLinesFollowTheirColourMode)
{
    CutPlaneZvlManual f;
    const KRResultID id(1, -1);
    KRColorLegend* pLegend = renderparttest::RenderLegendOf(f.frameSet.p(), id);
    KRScalarSettings* pSettings = CutPlaneZvlScalarSettings(f.frameSet.p(), id);
    f.pResult->pDataContour = f.NodeValues({0, 10, 10});

    // Without a contour-lines id there are no contour lines.
    ASSERT_TRUE(f.Build());
    EXPECT_EQ(0u, f.plane.GetLinePartList()->partCount());

    f.Manager()->GetParameters(0)->SetContourLinesID(id);
    f.Recompute();
    struct Case
    {
        KRContourLinesColorMode mode;
        // The kind under which the recording factory logs the effect: plain lines for the single
        // colour, fringe lines for legend colours.
        const char* pszEffect;
    } cases[] = {{KR_CONTOUR_LINES_SINGLE_COLOR, "normalLines"}, {KR_CONTOUR_LINES_LEGEND_COLORS, "fringeLines"}};
    // Both passes build on the same plane, so the count of one line part also shows that a new
    // build replaces the earlier contour part instead of adding a second.
    for (const Case& c : cases)
    {
        pSettings->GetContourLines().SetColorMode(c.mode);
        pSettings->GetContourLines().SetLineWidth(3);
        ASSERT_TRUE(f.Build());
        ASSERT_EQ(1u, f.plane.GetLinePartList()->partCount()) << c.mode;
        const zvl::Part* pPart = f.plane.GetLinePartList()->part(0);
        EXPECT_EQ("CutPlane Contour Lines ID: 10, FER: 0", pPart->name());
        const zvl::DrawableGeo* pGeo = pPart->drawable();
        ASSERT_NE(nullptr, pGeo);
        EXPECT_GT(pGeo->vertexCount(), 0u);
        // Each line segment takes two vertices of its own, so an odd count would mean a broken
        // segment.
        EXPECT_EQ(0u, pGeo->vertexCount() % 2);
        // The factory is asked how this very effect was made, which gives the kind, line width and
        // legend that the plane requested.
        const renderparttest::EffectCall call = f.factory->Of(pPart->effect());
        EXPECT_EQ(c.pszEffect, call.kind);
        EXPECT_EQ(3, call.width);
        const bool bLegend = c.mode == KR_CONTOUR_LINES_LEGEND_COLORS;
        // Legend colours need one texture coordinate per vertex. In the single-colour mode a
        // missing array counts as size 0, so either no array or an empty one will do.
        EXPECT_EQ(bLegend ? pGeo->vertexCount() : 0u,
                  pGeo->textureCoordArray().notNull() ? pGeo->textureCoordArray()->size() : 0u);
        if (bLegend)
        {
            EXPECT_EQ(pLegend, call.legend);
        }
    }
}

// Six grid points go in and three vectors come out, in grid order. Point 0 drops out for its zero
// vector, point 1 for its undefined vector and point 5 because another plane clips it; points 2, 3
// and 4 remain.
TEST(DisplayCutPlaneZvlParts, RegularGridVectorsAreFilteredClampedAndProjected)
{
    CutPlaneZvlManual f;
    // Plane 20 clips and lies at y = 5 facing -y: the last grid point, at
    // y = 9, lies behind it.
    const int iOther = f.Manager()->Add(20, false);
    f.Manager()->SetPos(iOther, KRVector(0, 5, 0));
    f.Manager()->SetNormal(iOther, KRVector(0, -1, 0));
    f.Manager()->GetAttributes(iOther)->SetUseClipping(true);
    f.Manager()->SetMapVectorID(0, KRResultID(3, -1));
    f.Recompute();
    f.Attributes().SetShowRegGridVectors(true);
    f.Attributes().SetProjectVectorsOnPlane(true);
    KRVectorSettings* pSettings = new KRVectorSettings;
    pSettings->SetResultID(KRResultID(3, -1));
    pSettings->EnableClamping(true);
    pSettings->SetClampRange(2.0, 5.0);
    // A scale of 1 without automatic scaling leaves the drawn lengths equal to the clamped ones,
    // so the expected vectors can be written as plain numbers.
    pSettings->SetVectorScaleFactor(1.0);
    pSettings->EnableAutoScale(false);
    f.frameSet->AddVectorSettings(pSettings);

    KRVector undefined;
    undefined.SetUndefined();
    const KRVector points[] = {KRVector(0, 0, 0), KRVector(1, 0, 0), KRVector(2, 0, 0),
                               KRVector(3, 0, 0), KRVector(4, 0, 0), KRVector(0, 9, 0)};
    const KRVector vectors[] = {KRVector(0, 0, 0), undefined,         KRVector(0, 0, 1),
                                KRVector(0, 0, 9), KRVector(0, 1, 0), KRVector(0, 0, 3)};
    KRCutPlaneGrid* pGrid = new KRCutPlaneGrid(6, 1, false, true);
    for (int i = 0; i < 6; ++i)
    {
        pGrid->GetNodes()[i] = points[i];
        (*pGrid->GetVectors())[i] = vectors[i];
        // Each point is marked as computed, so this flag cannot be the cause when a point is
        // dropped.
        pGrid->GetComputed()[i] = 1;
    }
    f.plane.SetGrid(pGrid);
    // Confirms the setup before the build; 10 is the id of the plane being drawn. Measured along
    // plane 20's normal from y = 5, the point at y = 9 lies at -4 and is clipped, while the origin
    // lies at +5 and is kept.
    ASSERT_TRUE(f.Manager()->IsPointClipped(0, points[5], 10));
    ASSERT_FALSE(f.Manager()->IsPointClipped(0, points[0], 10));

    ASSERT_TRUE(f.Build());
    zvl::Part* pGridPart = nullptr;
    for (size_t i = 0; i < f.plane.GetMainPartList()->partCount(); ++i)
    {
        // The main list also holds the triangle's surface part, so the grid part is picked out by
        // name.
        if (f.plane.GetMainPartList()->part(i)->name() == "Cutplane RegGrid Vector ID: 10")
            pGridPart = f.plane.GetMainPartList()->part(i);
    }
    ASSERT_NE(nullptr, pGridPart);
    // Vector glyphs are not a DrawableGeo and drawable() gives null for them, so the drawable is
    // fetched through anyDrawable() and cast.
    const auto* pVectors = dynamic_cast<const zvl::DrawableVectors*>(pGridPart->anyDrawable());
    ASSERT_NE(nullptr, pVectors);
    // Along the normal: length 1 clamped up to 2, 9 down to 5; (0, 1, 0)
    // projected onto the plane z = 0 keeps its length 1, clamped to 2.
    const std::vector<zvl::Vec3f> expected = {zvl::Vec3f(0, 0, 2), zvl::Vec3f(0, 0, 5), zvl::Vec3f(0, 2, 0)};
    ASSERT_EQ(expected.size(), pVectors->vectorCount());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const zvl::Vec3f v = (*pVectors->vectorArray())[i];
        EXPECT_NEAR(expected[i].x(), v.x(), 1e-5) << i;
        EXPECT_NEAR(expected[i].y(), v.y(), 1e-5) << i;
        EXPECT_NEAR(expected[i].z(), v.z(), 1e-5) << i;
    }
}

TEST(DisplayCutPlaneZvlParts, QuickUpdateRebuildsOnlyWhereItMust)
{
    struct Case
    {
        const char* pszName;
        KRQuickUpdateTask task;
        bool bContourLines;
        // True if the update must keep the part objects and change them in place, false if it must
        // make new ones. The number of parts stays the same either way, so only the pointers tell
        // the two apart.
        bool bSameParts;
    } cases[] = {
        {"attributes", KR_QUICK_UPDATE_PART_SETTINGS, false, true},
        {"legend", KR_QUICK_UPDATE_LEGEND, false, true},
        {"legend with contour lines", KR_QUICK_UPDATE_LEGEND, true, false},
        {"feature settings", KR_QUICK_UPDATE_FEATURE_SETTINGS, false, false},
        {"visibility", KR_QUICK_UPDATE_VISIBILITY, false, false},
    };
    for (const Case& c : cases)
    {
        // A new fixture for each case, so that no parts or settings carry over from the case
        // before.
        CutPlaneZvlManual f;
        const KRResultID id(1, -1);
        renderparttest::RenderLegendOf(f.frameSet.p(), id);
        CutPlaneZvlScalarSettings(f.frameSet.p(), id);
        f.Manager()->GetParameters(0)->SetMapScalarID(id);
        if (c.bContourLines)
            f.Manager()->GetParameters(0)->SetContourLinesID(id);
        f.Recompute();
        f.pResult->pDataScl = f.NodeValues({0, 5, 10});
        f.pResult->pDataContour = f.NodeValues({0, 5, 10});
        ASSERT_TRUE(f.Build());
        // Wrapped so that the old parts can still be compared by pointer after the update has
        // replaced them.
        const qlntest::KeptObjects<zvl::Part> before(CutPlaneZvlPartObjects(&f.plane));
        ASSERT_FALSE(before.empty());
        zvl::DrawableGeo* pSurface = f.plane.GetMainPartList()->part(0)->drawable();
        // Taking the coordinates away makes the legend update visible: a part that is kept must
        // get them back, though its pointer has not changed.
        pSurface->setTextureCoordArray(nullptr);

        f.plane.QuickUpdate(c.task, f.frameSet.p(), f.Attributes(), 0);
        const std::vector<const zvl::Part*> after = CutPlaneZvlPartObjects(&f.plane);
        ASSERT_EQ(before.size(), after.size()) << c.pszName;
        EXPECT_EQ(c.bSameParts, before.pointers() == after) << c.pszName;
        // Looked at only where the parts are kept. With contour lines the legend update makes new
        // parts, and the old surface then says nothing about the result.
        if (c.task == KR_QUICK_UPDATE_LEGEND && c.bSameParts)
        {
            EXPECT_TRUE(pSurface->textureCoordArray().notNull()) << "the legend update gives the fringes anew";
        }
    }
}

TEST(FrameSetFeatureUpdates, KindUpdatesWithoutFramesOrWithBadIndexDoNothing)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    frameSet->GetCutPlaneManager()->Add(-1, false);
    // With no frames at all, 0 is as invalid as -1, and each kind of update reports false.
    for (int iFrame : {-1, 0})
    {
        EXPECT_FALSE(frameSet->UpdateCutPlanes(iFrame, true, nullptr)) << iFrame;
        EXPECT_FALSE(frameSet->UpdateCutSurfaces(iFrame, true, nullptr)) << iFrame;
        EXPECT_FALSE(frameSet->UpdateIsoSurfaces(iFrame, true, nullptr)) << iFrame;
        EXPECT_FALSE(frameSet->UpdateIsoVolumes(iFrame, true, nullptr)) << iFrame;
    }

    CutPlaneZvlModel m("frameset-feature-badindex");
    // Once there is a frame, -1 is accepted and gives it its display plane, whereas -2 is still
    // refused and leaves the frame without one.
    EXPECT_FALSE(m.model.frameSet->UpdateCutPlanes(-2, true, nullptr));
    EXPECT_EQ(0, m.model.pFrame->GetNumCutPlanes());
    EXPECT_TRUE(m.model.frameSet->UpdateCutPlanes(-1, false, nullptr));
    EXPECT_EQ(1, m.model.pFrame->GetNumCutPlanes());
}

TEST(FrameSetFeatureUpdates, SecondUpdateCutIsoParticleComputesNothing)
{
    CutPlaneZvlModel m("frameset-feature-second");
    m.model.frameSet->UpdateCutIsoParticle(0);
    ASSERT_EQ(1, m.model.pFrame->GetNumCutPlanes());
    const qlntest::KeptObjects<zvl::Part> built(CutPlaneZvlPartObjects(m.Display()));
    ASSERT_FALSE(built.empty());

    // Capturing starts after the first update, so the messages of that computation are not among
    // those checked.
    logtest::CaptureAllLevels log("qln.zvl.unstruct");
    m.model.frameSet->UpdateCutIsoParticle(0);
    for (const std::string& message : log.messages())
        EXPECT_EQ(std::string::npos, message.find("computed")) << message;
    // This holds even if nothing was logged: the same pointers mean that the parts were left
    // alone, not rebuilt alike.
    EXPECT_EQ(built.pointers(), CutPlaneZvlPartObjects(m.Display()));

    // A moved plane is computed again.
    m.model.frameSet->GetCutPlaneManager()->SetPos(m.iPlane, KRVector(1.5, 0.5, 0.5));
    m.model.frameSet->UpdateCutIsoParticle(0);
    EXPECT_NE(built.pointers(), CutPlaneZvlPartObjects(m.Display()));
}

// Showing a frame through the frame-set model brings its features up to
// date; an index naming no frame computes nothing.
TEST(FrameSetFeatureUpdates, ShowingAFrameComputesItsFeatures)
{
    CutPlaneZvlModel m("frameset-feature-show");
    zvl::ref<KRZvlFrameSetModel> shown = new KRZvlFrameSetModel(m.model.frameSet.p());
    // Frame index 0 is the one that counts here; -1 lies below the valid range, 1 and 7 above it.
    for (int iIndex : {-1, 1, 7})
    {
        shown->setFrameIndex(iIndex);
        EXPECT_EQ(0, m.model.pFrame->GetNumCutPlanes()) << iIndex;
    }
    shown->setFrameIndex(0);
    ASSERT_EQ(1, m.model.pFrame->GetNumCutPlanes());
    EXPECT_FALSE(CutPlaneZvlPartObjects(m.Display()).empty());
}

// Three planes stand at x = 0, 1 and 2 with normals along x, and the middle one does not clip.
// Each case therefore yields two clip planes, the first and the last, at places that depend on the
// frame and on the model's own transform.
TEST(FrameSetFeatureUpdates, ClipPlaneSetFollowsTheFrameAndModelTransform)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRCutPlaneManager* pManager = frameSet->GetCutPlaneManager();
    for (int i = 0; i < 3; ++i)
    {
        pManager->Add(10 * (i + 1), false);
        pManager->SetPos(i, KRVector(i, 0, 0));
        pManager->SetNormal(i, KRVector(1, 0, 0));
        pManager->GetAttributes(i)->SetUseClipping(i != 1);
    }
    // The parameters are copied, given per-frame matrices and set back as a whole. There are
    // matrices for frames 0 and 1 only, each moving the plane 3 along x.
    KRCutPlaneParameters moved(*pManager->GetParameters(2));
    KRMatrix4Array aMatrices;
    KRMatrix4 shift;
    shift.LoadIdentity();
    shift.Translate(KRVector(3, 0, 0));
    aMatrices.AddGrow(shift);
    aMatrices.AddGrow(shift);
    moved.SetPerFrameTransformationMatrices(aMatrices);
    pManager->SetParameters(2, moved);
    pManager->SetMustBeBehindAllCuttingPlanesToClip(true);

    struct Case
    {
        int iFrame;
        bool bModelShift;
        // The x at which the first clip plane must lie. The last plane, from x = 2, is at 2 + 3 =
        // 5 in frames 0 and 1, at 2 in frame 2, which has no matrix, and at 2 + 10 = 12 when the
        // model is shifted as well.
        double fFirstX;
        double fLastX;
    } cases[] = {{0, false, 0, 5}, {1, false, 0, 5}, {2, false, 0, 2}, {2, true, 10, 12}};
    for (const Case& c : cases)
    {
        zvl::ref<zvl::Transform> transform;
        if (c.bModelShift)
        {
            transform = new zvl::Transform;
            zvl::Mat4d m;
            // The rest of m is the identity, so this one element makes the transform a shift of 10
            // along x.
            m(0, 3) = 10.0;
            transform->setLocalTransform(m);
        }
        // Called in every case, with null where no shift is wanted, so the transform always
        // matches the case at hand.
        frameSet->SetModelTransform(transform.p());
        zvl::ref<zvl::ClipPlaneSet> set(new zvl::ClipPlaneSet);
        // A plane already in the set must be gone after the call; if the set were only added to,
        // the count below would be 3.
        set->addPlane(zvl::Plane());
        frameSet->RetrieveCuttingPlaneClipPlaneSetForFrame(c.iFrame, set.p());
        ASSERT_EQ(2u, set->planeCount()) << c.iFrame;
        EXPECT_TRUE(set->mustBeBehindAllPlanesToClip());
        // The planes stand across the x axis, so the point (x, 7, 7) has distance 0 for the right
        // x, whatever its y and z.
        EXPECT_NEAR(0.0, set->plane(0).distance(zvl::Vec3d(c.fFirstX, 7, 7)), 1e-9) << c.iFrame;
        EXPECT_NEAR(0.0, set->plane(1).distance(zvl::Vec3d(c.fLastX, 7, 7)), 1e-9) << c.iFrame;
    }
}

TEST(FrameSetFeatureUpdates, UpdateCutIsoParticleStoresTheFramesClipPlanesEachTime)
{
    CutPlaneZvlModel m("frameset-feature-clipstore");
    m.Attributes().SetUseClipping(true);
    m.model.frameSet->UpdateCutIsoParticle(0);
    EXPECT_EQ(1u, m.model.frameSet->GetClippingData().storedCuttingPlaneClipPlanes().planeCount());
    // Nothing to compute, yet the stored planes are replaced.
    m.Attributes().SetUseClipping(false);
    // Clipping does not alter the cut itself, so the storing must not depend on whether something
    // was computed. Otherwise the one plane from the first call would stay behind.
    m.model.frameSet->UpdateCutIsoParticle(0);
    EXPECT_EQ(0u, m.model.frameSet->GetClippingData().storedCuttingPlaneClipPlanes().planeCount());
}

TEST(FrameSetFeatureUpdates, SetParticleTraceManagerTakesANewManagerOnly)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRParticleTraceManager* pOld = frameSet->GetParticleTraceManager();
    // Handing back the manager already in use must change nothing. A setter that released its old
    // manager first would be left holding a dead pointer.
    frameSet->SetParticleTraceManager(pOld);
    EXPECT_EQ(pOld, frameSet->GetParticleTraceManager());
    KRParticleTraceManager* pNew = new KRParticleTraceManager;
    // The frame set takes the new manager over, so it is not deleted here, and pOld is not used
    // again after the swap.
    frameSet->SetParticleTraceManager(pNew);
    EXPECT_EQ(pNew, frameSet->GetParticleTraceManager());
}

// Precomputed features bring their own values: a result whose settings ask
// for the full range gets it after an update that changed something, and
// keeps a range set later while nothing changes.
TEST(FrameSetFeatureUpdates, PrecomputedFeaturesWidenFullRangeLegendsWhenChanged)
{
    // Passed to the model and not deleted here; the test keeps the pointer to read the call count.
    CutPlaneZvlStoredCut* pStored = new CutPlaneZvlStoredCut;
    CutPlaneZvlModel m("frameset-feature-fullrange", pStored);
    const KRResultID id(1, -1);
    // Has to be set before the first update, so that the cut is taken from the stored interface.
    m.model.database->GetMetaData()->SetFeatureExtractionMode(KR_FEATURES_PRECOMPUTED);
    m.model.frameSet->GetCutPlaneManager()->SetMapScalarID(m.iPlane, id);
    KRColorLegend* pLegend = renderparttest::RenderLegendOf(m.model.frameSet.p(), id);
    CutPlaneZvlScalarSettings(m.model.frameSet.p(), id)->SetAutoFullRange(true);
    ASSERT_EQ(KRRealRange(0.0, 10.0), pLegend->GetRange());

    logtest::CaptureAllLevels log("qln.zvl.unstruct");
    m.model.frameSet->UpdateCutIsoParticle(0);
    EXPECT_EQ(1, pStored->m_iCalls);
    KRRealMinMax full;
    // The expected range comes from the frame set itself, so the test does not depend on the
    // model's own scalar values.
    ASSERT_TRUE(m.model.frameSet->GetScalarMinMax(id, &full));
    EXPECT_EQ(KRRealRange(full.min, full.max), pLegend->GetRange());
    EXPECT_NE(KRRealRange(0.0, 10.0), pLegend->GetRange());
    int nFullRangeLines = 0;
    for (const std::string& message : log.messages())
        nFullRangeLines += message == "Full range set for scalar result due to precomputed items" ? 1 : 0;
    // Exactly one message: the range is set once for the update, not again for each item.
    EXPECT_EQ(1, nFullRangeLines);
    // The plane's surface carries the legend's texture coordinates.
    const zvl::DrawableGeo* pSurface = m.Display()->GetMainPartList()->part(0)->drawable();
    ASSERT_NE(nullptr, pSurface);
    EXPECT_TRUE(pSurface->textureCoordArray().notNull());

    // Stands for a range chosen later by hand. The second update reads no cut and finds nothing
    // changed, so it must leave this range alone.
    pLegend->SetRange(KRRealRange(0.0, 10.0), true);
    m.model.frameSet->UpdateCutIsoParticle(0);
    EXPECT_EQ(1, pStored->m_iCalls);
    EXPECT_EQ(KRRealRange(0.0, 10.0), pLegend->GetRange());
}

// Mended: the full range set for precomputed features reached the cutting
// planes only; isosurfaces and isovolumes kept fringes of the old range.
// Their texture coordinates now already follow the widened legend: a legend
// update run afterwards gives the same coordinates.
TEST(FrameSetFeatureUpdates, PrecomputedFullRangeRecoloursIsosurfacesAndIsovolumes)
{
    CutPlaneZvlStoredCut* pStored = new CutPlaneZvlStoredCut;
    CutPlaneZvlModel m("frameset-feature-fullrange-iso", pStored);
    const KRResultID id(1, -1);
    KRFrameSet* pFrameSet = m.model.frameSet.p();
    m.model.database->GetMetaData()->SetFeatureExtractionMode(KR_FEATURES_PRECOMPUTED);
    // The plane, the isosurface and the isovolume all map the same result, so one legend colours
    // the three of them.
    pFrameSet->GetCutPlaneManager()->SetMapScalarID(m.iPlane, id);
    KRIsoSurfaceManager* pSurfaces = pFrameSet->GetIsoSurfaceManager();
    const int iSurface = pSurfaces->Add(-1, false);
    pSurfaces->GetParameters(iSurface)->SetIsoScalarID(id);
    // This value and the isovolume's 11.5 to 15.5 lie above the legend's starting range of 0 to
    // 10, so coordinates worked out from that range would run past its top.
    pSurfaces->GetParameters(iSurface)->SetIsoScalarValue(15.5);
    pSurfaces->SetMapScalarID(iSurface, id);
    KRIsoVolumeManager* pVolumes = pFrameSet->GetIsoVolumeManager();
    const int iVolume = pVolumes->Add(-1, false);
    pVolumes->GetParameters(iVolume)->SetIsoScalarID(id);
    pVolumes->GetParameters(iVolume)->SetMinIsoScalarValue(11.5);
    pVolumes->GetParameters(iVolume)->SetMaxIsoScalarValue(15.5);
    pVolumes->SetMapScalarID(iVolume, id);
    KRColorLegend* pLegend = renderparttest::RenderLegendOf(pFrameSet, id);
    CutPlaneZvlScalarSettings(pFrameSet, id)->SetAutoFullRange(true);

    pFrameSet->UpdateCutIsoParticle(0);
    ASSERT_NE(KRRealRange(0.0, 10.0), pLegend->GetRange());
    KRDisplayIsoSurface* pSurface = m.model.pFrame->GetIsoSurface(iSurface);
    KRDisplayIsoVolume* pVolume = m.model.pFrame->GetIsoVolume(iVolume);
    ASSERT_TRUE(pSurface && pVolume);
    // Gives one inner vector per part, left empty for a part without texture coordinates, so that
    // the positions still match the part list and a lost array shows up as a difference.
    const auto Coords = [](zvl::ModelBasicList* pList)
    {
        std::vector<std::vector<float>> coords;
        for (size_t i = 0; i < pList->partCount(); ++i)
        {
            std::vector<float> one;
            const zvl::DrawableGeo* pGeo = pList->part(i)->drawable();
            if (pGeo && pGeo->textureCoordArray().notNull())
                for (size_t k = 0; k < pGeo->textureCoordArray()->size(); ++k)
                    one.push_back(pGeo->textureCoordArray()->get(k).x());
            coords.push_back(one);
        }
        return coords;
    };
    // Read before the legend updates below, since those write the coordinates anew and would hide
    // fringes left from the old range.
    const std::vector<std::vector<float>> surface = Coords(pSurface->GetMainPartList());
    const std::vector<std::vector<float>> volume = Coords(pVolume->GetMainPartList());
    ASSERT_FALSE(surface.empty());
    // Two empty lists would compare equal, so there must be coordinates to compare.
    ASSERT_FALSE(surface[0].empty());
    ASSERT_FALSE(volume.empty());
    ASSERT_FALSE(volume[0].empty());
    pSurface->QuickUpdate(KR_QUICK_UPDATE_LEGEND, pFrameSet, *pSurfaces->GetAttributes(iSurface));
    pVolume->QuickUpdate(KR_QUICK_UPDATE_LEGEND, pFrameSet, *pVolumes->GetAttributes(iVolume));
    EXPECT_EQ(surface, Coords(pSurface->GetMainPartList()));
    EXPECT_EQ(volume, Coords(pVolume->GetMainPartList()));
}

// The cut's node vectors are drawn as glyphs made from the vector
// settings; without settings no glyph part is made.
TEST(DisplayCutPlaneZvlParts, MappedVectorsGetAGlyphPartFromTheVectorSettings)
{
    for (bool bSettings : {false, true})
    {
        SCOPED_TRACE(bSettings);
        CutPlaneZvlManual f;
        const KRResultID vectorID(3, -1);
        f.Manager()->SetMapVectorID(0, vectorID);
        f.Recompute();
        f.Attributes().SetShowVectors(true);
        KRDataPartVectorResult* pVectors = new KRDataPartVectorResult;
        KRVectorArray aVectors;
        // One vector per vertex, along z, with lengths 1, 2 and 3.
        for (int k = 0; k < 3; ++k)
            aVectors.AddGrow(KRVector(0, 0, 1.0 + k));
        pVectors->CopyVectors(aVectors);
        pVectors->SetResultMapping(KRFEM_RESMAPPING_NODES);
        f.pResult->pDataVec = pVectors;
        if (bSettings)
        {
            KRVectorSettings* pSettings = new KRVectorSettings;
            pSettings->SetResultID(vectorID);
            f.frameSet->AddVectorSettings(pSettings);
            ASSERT_TRUE(f.Build());
        }
        else
        {
            // Without settings the build raises an assertion whose text names pSettings. The part
            // list is still searched afterwards, to show that no glyph part was made.
            krtest::ExpectAssert([&] { f.Build(); }, "pSettings");
        }
        const zvl::Part* pGlyphs = nullptr;
        zvl::ModelBasicList* pMain = f.plane.GetMainPartList();
        for (size_t i = 0; i < pMain->partCount(); ++i)
            if (pMain->part(i)->name() == "Cutplane Vector ID: 10, FER: 0 : Surface")
                pGlyphs = pMain->part(i);
        EXPECT_EQ(bSettings, pGlyphs != nullptr);
        if (pGlyphs)
        {
            EXPECT_NE(nullptr, pGlyphs->anyDrawable());
            EXPECT_EQ(nullptr, pGlyphs->drawable());
            EXPECT_NE(nullptr, pGlyphs->effect());
        }
    }
}

// A grid read from a file may hold fewer vectors or scalars than points:
// the grid vectors stop at the last vector, and points without a scalar
// take the legend's undefined colour, without reading past either array.
TEST(DisplayCutPlaneZvlParts, RegularGridVectorsStayInsideShortGridArrays)
{
    CutPlaneZvlManual f;
    const KRResultID scalarID(1, -1);
    f.Manager()->SetMapVectorID(0, KRResultID(3, -1));
    f.Manager()->SetMapScalarID(0, scalarID);
    f.Recompute();
    f.Attributes().SetShowRegGridVectors(true);
    KRColorLegend* pLegend = renderparttest::RenderLegendOf(f.frameSet.p(), scalarID);
    KRVectorSettings* pSettings = new KRVectorSettings;
    pSettings->SetResultID(KRResultID(3, -1));
    pSettings->SetColorMode(KR_VECTOR_COLOR_SCALAR_LEGEND);
    f.frameSet->AddVectorSettings(pSettings);

    // The last two arguments ask for the scalar and the vector array; both are filled for all four
    // points before they are shortened.
    KRCutPlaneGrid* pGrid = new KRCutPlaneGrid(4, 1, true, true);
    for (int i = 0; i < 4; ++i)
    {
        pGrid->GetNodes()[i] = KRVector(i, 0, 0);
        (*pGrid->GetVectors())[i] = KRVector(1, 0, 0);
        pGrid->GetScalars()->Set(i, 5.5);
    }
    // Shortened only after filling, so the cut-off entries may still hold likely values. Reading
    // past the end would then give a fourth vector, or the colour of 5.5 where the undefined
    // colour is due.
    pGrid->GetVectors()->SetNumItems(3);
    pGrid->GetScalars()->SetNumItems(1);
    f.plane.SetGrid(pGrid);

    ASSERT_TRUE(f.Build());
    // The grid vectors are the last part added to the main list; the name check below guards that
    // assumption.
    const zvl::Part* pGridPart = f.plane.GetMainPartList()->part(f.plane.GetMainPartList()->partCount() - 1);
    ASSERT_EQ("Cutplane RegGrid Vector ID: 10", pGridPart->name());
    const auto* pVectors = dynamic_cast<const zvl::DrawableVectors*>(pGridPart->anyDrawable());
    ASSERT_NE(nullptr, pVectors);
    // Four points but three vectors: the fourth point gets no glyph, and the colour array has to
    // match the vectors, not the points.
    ASSERT_EQ(3u, pVectors->vectorCount());
    ASSERT_TRUE(pVectors->colorArray().notNull());
    ASSERT_EQ(3u, pVectors->colorArray()->size());
    KRByteColor defined, undefined;
    // The expected colours are taken from the legend the same way for both values, through the
    // texture level index, so the test does not fix any colour by hand.
    pLegend->GetColor(pLegend->GetTextureLevelIndex(5.5f), &defined);
    pLegend->GetColor(pLegend->GetTextureLevelIndex(static_cast<float>(KR_UNDEFINED_REAL)), &undefined);
    EXPECT_EQ(KRZvlConvertApi::toColor3f(defined), (*pVectors->colorArray())[0]);
    // Point 2 has a vector but lies past the single scalar, so its glyph is drawn in the undefined
    // colour instead of being left out.
    EXPECT_EQ(KRZvlConvertApi::toColor3f(undefined), (*pVectors->colorArray())[2]);
}
