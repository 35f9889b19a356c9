/*
 * Checks what a frame answers when asked for its render parts, and what a scene model answers when
 * it shows one frame of a frame set at a time. The fixture opens a database, generates one frame
 * per state and, through BuildRenderParts, turns the display parts into render parts; a test then
 * changes style, visibility, mirroring, features or the frame index and compares the results.
 * Frames must exist before BuildRenderParts, and BuildRenderParts must run before parts are
 * expected. Many checks compare pointers, because the sharing of parts, drawables and effects is
 * itself under test. BundleParts supplies the reference list for them, taken straight from the
 * display parts.
 */
#include "../DisplayModelTestSupport.h"

#include "AssertTestSupport.h"
#include "Database/KRODataStateInfo.h"
#include "FeatureDisplay/KRODisplayFeatureLists.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayModel/KROMirrorHandler.h"
#include "Foundation/KROPlane.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DisplayParts/KROVizPartBundle.h"
#include "Foundation/KROZvlConvertApi.h"
#include "DisplayModel/KROZvlFrameSetModel.h"
#include "zvlCamera.h"
#include "zvlCullSettings.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlHitItemCollection.h"
#include "zvlModelBasicList.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlPart.h"
#include "zvlPartRenderHintCollection.h"
#include "zvlPrimitiveSet.h"
#include "zvlRay.h"
#include "zvlRayIntersectSpec.h"
#include "zvlRenderStateFrontFace.h"
#include "zvlTransform.h"
#include "zvlUniformFloat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace {

// The states model read from its file and taken through the frame
// generator's three steps (fringes of scalar 1) into frames of the
// fixed-function pipeline; the render parts are then built per draw style.
struct FrameSetModelFixture
{
    // Members are destroyed in reverse order, so the frame set declared after the database goes
    // first and the database outlives it.
    zvl::ref<KRDatabase> database;
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;

    // The checks here are EXPECT macros because the fatal ASSERT macros return from the function
    // they stand in and cannot be used in a constructor. After a failed step the constructor
    // therefore goes on, and one load error can show up as several failures.
    FrameSetModelFixture(const std::string& name, int iNumStates) : database(new KRDatabase(new KRDataKRFInterface))
    {
        database->SetID(1);
        database->SetFilenames(
                krftest::ModelFile(name, krftest::AllForms()[1], krfres::StatesResultModel(iNumStates)));
        KRError error;
        EXPECT_TRUE(database->Open(nullptr, &error));
        zvl::OpenGLCapabilities capabilities;
        capabilities.setSupportsFixedFunction(true);
        frameSet->ConfigureRenderingCapabilities(capabilities);
        frameSet->SetID(1);
        frameSet->SetDatabase(database.p());
        KRFrameGenerator* pGenerator = frameSet->GetGenerator();
        KRIntArray aiStates;
        // State IDs count from 1 while frames count from 0: with two states the IDs are 1 and 2,
        // and their frames are reached as Frame(0) and Frame(1).
        for (int s = 1; s <= iNumStates; ++s)
            aiStates.AddGrow(s);
        pGenerator->SetStateIDs(aiStates);
        // The model IDs of state 1 are used for the whole run of states. The pointer is tested
        // again after the EXPECT, which reports a null but does not stop the constructor from
        // using it.
        const KRDataStateInfo* pInfo = database->GetMetaData()->GetStates().GetByID(1);
        EXPECT_TRUE(pInfo);
        if (pInfo)
            pGenerator->SetFEMModelIDs(pInfo->GetModelIDs());
        pGenerator->SetFringeResultID(KRResultID(1, -1));
        pGenerator->SetDisplacementID(4);
        // The settings name the same result ID as the generator's fringe result, so the two calls
        // must be changed together.
        zvl::ref<KRScalarSettings> settings = new KRScalarSettings;
        settings->SetResultID(KRResultID(1, -1));
        frameSet->AddScalarSettings(settings.p());
        EXPECT_TRUE(pGenerator->GenerateDisplayModel(-1, nullptr, false, false, &error));
        EXPECT_EQ(iNumStates, frameSet->GetNumFrames());
    }
    ~FrameSetModelFixture()
    {
        // The frames are dropped before the database is detached, so no frame is left in the set
        // when it loses its data source.
        frameSet->SetNumFrames(0);
        frameSet->SetDatabase(nullptr);
    }

    KRFrame* Frame(int i) { return frameSet->GetFrame(i); }

    // Every part slot in the style, fringes on, render parts of every frame
    // built.
    void BuildRenderParts(KRDrawStyle style)
    {
        // The attribute slots belong to the frame set and not to a frame, so setting a slot once
        // changes that part in all frames. This has to come before the regeneration below, which
        // reads the style.
        for (int i = 0; i < frameSet->GetNumParts(); ++i)
        {
            KRPartAttributes& general = frameSet->GetPartAttributes(i)->GetPartAttributes();
            general.SetDrawStyle(style);
            frameSet->GetPartAttributes(i)->GetScalarAttributes().SetFringes(true);
        }
        // The render data (meshes, outlines) follows the style.
        EXPECT_TRUE(frameSet->GetGenerator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
        for (int f = 0; f < frameSet->GetNumFrames(); ++f)
        {
            for (int i = 0; i < Frame(f)->GetNumParts(); ++i)
            {
                KRPart* pPart = Frame(f)->GetPart(i);
                EXPECT_TRUE(pPart->UpdateZvlParts(frameSet.p(), pPart->GetPartAttributes(), nullptr, 0))
                        << "frame " << f << " part " << i;
            }
        }
    }

    // The visible render parts of the frame's display parts, in part order.
    std::vector<const zvl::Part*> BundleParts(int iFrame)
    {
        // The result holds bare pointers. The local list is gone when the method returns, so they
        // stay valid only as long as the display parts keep these render parts; fetch them again
        // after another BuildRenderParts.
        std::vector<const zvl::Part*> parts;
        zvl::ref<zvl::ModelBasicList> list = new zvl::ModelBasicList;
        for (int i = 0; i < Frame(iFrame)->GetNumParts(); ++i)
            Frame(iFrame)->GetPart(i)->AppendVisiblePartsToModel(list.p());
        for (size_t i = 0; i < list->partCount(); ++i)
            parts.push_back(list->part(i));
        return parts;
    }

    void MirrorTwoPassesAndMasterPlane()
    {
        // The plane has the coefficients 0, 0, 1, -5, that is z - 5 = 0, so a point at height z is
        // reflected to 10 - z. The bounding box is flagged dirty at the end because a box worked
        // out before the call would not include the copies.
        KRMirrorHandler* pMirror = frameSet->GetMirrorHandler();
        pMirror->SetNumPasses(2);
        pMirror->SetMasterPlane(KRPlane(0.0, 0.0, 1.0, -5.0));
        pMirror->SetEnabled(true);
        frameSet->FlagBoundingBoxDirty();
    }
};

std::vector<std::string> NamesOf(const zvl::ModelBasicList& list)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < list.partCount(); ++i)
        names.push_back(list.part(i)->name());
    return names;
}

bool FrameSetModelFrontFaceCW(const zvl::Part* pPart)
{
    // A part with no effect, or an effect with no front-face state, counts as not clockwise. That
    // fits the OpenGL default, which is counter-clockwise.
    const auto* pState = dynamic_cast<const zvl::RenderStateFrontFace*>(
            pPart->effect() ? pPart->effect()->renderState(zvl::RenderState::FRONT_FACE) : nullptr);
    return pState && pState->mode() == zvl::RenderStateFrontFace::CW;
}

// A ray down the z axis through the part's first vertex. (The states model
// lies on a line, so its triangles have no area: the frame is drawn as
// points to be hit.)
zvl::Ray FrameSetModelRayOntoFirstVertex(const zvl::Part& part)
{
    // The function returns a value, so it cannot use ASSERT. It reports missing vertices with
    // EXPECT and then leaves with a default ray instead of reading element 0 of an empty array.
    const zvl::DrawableGeo* pGeo = part.drawable();
    EXPECT_TRUE(pGeo && pGeo->vertexArray().notNull() && pGeo->vertexArray()->size() > 0);
    if (!pGeo || pGeo->vertexArray().isNull() || pGeo->vertexArray()->size() == 0)
        return zvl::Ray();
    const zvl::Vec3f& v = (*pGeo->vertexArray())[0];
    // The ray starts 10 above the vertex and points along -z, so it passes through the vertex
    // after a distance of 10.
    return zvl::Ray(zvl::Vec3d(v.x(), v.y(), v.z() + 10.0), zvl::Vec3d(0, 0, -1));
}

} // namespace

// One fixture runs through all the styles in turn, so each case also shows that the parts of the
// style before it are gone. Hidden lines is the one style with two render parts for a display
// part: the triangles and then their lines.
TEST(FrameRenderModel, FrameOfAKRFFileYieldsItsNamedRenderPartsInEveryDrawStyle)
{
    FrameSetModelFixture f("framemodel-styles", 1);
    struct Case
    {
        KRDrawStyle style;
        std::vector<std::string> names;
    };
    // Part 0 is the face set, part 1 the block of two quads: triangles only.
    const Case cases[] = {
        {KR_DRAWSTYLE_SURFACE, {"PartIdx 0 : trianglesPart", "PartIdx 1 : trianglesPart"}},
        {KR_DRAWSTYLE_LINES, {"PartIdx 0 : trianglesAsLinesPart", "PartIdx 1 : trianglesAsLinesPart"}},
        {KR_DRAWSTYLE_POINTS, {"PartIdx 0 : trianglesAsPointsPart", "PartIdx 1 : trianglesAsPointsPart"}},
        {KR_DRAWSTYLE_OUTLINE, {"PartIdx 0 : trianglesAsLinesPart", "PartIdx 1 : trianglesAsLinesPart"}},
        {KR_DRAWSTYLE_HIDDEN_LINES,
         {"PartIdx 0 : trianglesPart", "PartIdx 0 : trianglesAsLinesPart", "PartIdx 1 : trianglesPart",
          "PartIdx 1 : trianglesAsLinesPart"}},
        {KR_DRAWSTYLE_HIDDEN, {}},
        {KR_DRAWSTYLE_NONE, {}},
    };
    for (const Case& c : cases)
    {
        f.BuildRenderParts(c.style);
        zvl::ModelBasicList* pModel = f.Frame(0)->GetZvlModel();
        EXPECT_EQ(c.names, NamesOf(*pModel)) << "style " << c.style;
        // The display parts' own render parts, not copies.
        const std::vector<const zvl::Part*> bundle = f.BundleParts(0);
        // The sizes are asserted first, since the loop below indexes both lists with the same
        // counter.
        ASSERT_EQ(bundle.size(), pModel->partCount()) << "style " << c.style;
        for (size_t i = 0; i < bundle.size(); ++i)
            EXPECT_EQ(bundle[i], pModel->part(i)) << "style " << c.style << " part " << i;
        // The box must be valid exactly when the style yields parts, so the two empty styles at
        // the end of the table expect an invalid one.
        EXPECT_EQ(!c.names.empty(), pModel->boundingBox().isValid()) << "style " << c.style;
    }
}

TEST(FrameRenderModel, EachRequestRefillsTheSameListAndAHiddenDisplayPartGivesNothing)
{
    FrameSetModelFixture f("framemodel-hidden", 1);
    f.BuildRenderParts(KR_DRAWSTYLE_SURFACE);
    zvl::ModelBasicList* pFirst = f.Frame(0)->GetZvlModel();
    ASSERT_EQ(2u, pFirst->partCount());
    f.frameSet->GetPartAttributes(0)->GetPartAttributes().SetVisible(false);
    // The visibility flag takes effect on the next request, with no BuildRenderParts in between.
    // Both pointers name one list, so the count of pFirst had to be checked before this call:
    // afterwards it holds a single part.
    zvl::ModelBasicList* pSecond = f.Frame(0)->GetZvlModel();
    EXPECT_EQ(pFirst, pSecond);
    EXPECT_EQ(std::vector<std::string>{"PartIdx 1 : trianglesPart"}, NamesOf(*pSecond));
}

// A mirror copy shares its source's drawable and has a transform of its own. A reflection turns
// the triangle winding round, so a reflected copy needs clockwise front faces, and with that an
// effect different from its source's.
TEST(FrameRenderModel, MirroringAppendsCopiesAfterThePartsAndReversesTheirFrontFacesWhereReflected)
{
    FrameSetModelFixture f("framemodel-mirror", 1);
    f.BuildRenderParts(KR_DRAWSTYLE_SURFACE);
    KRMirrorHandler* pMirror = f.frameSet->GetMirrorHandler();
    pMirror->SetNumPasses(1);
    // One pass is configured but mirroring is off, so the count must stay at 2.
    pMirror->SetEnabled(false);
    EXPECT_EQ(2u, f.Frame(0)->GetZvlModel()->partCount());

    f.MirrorTwoPassesAndMasterPlane();
    zvl::ModelBasicList* pModel = f.Frame(0)->GetZvlModel();
    // The two parts, then 5 copies of each (sweep 0: passes 0 and 1; sweep
    // 1: the original and both passes across the master plane).
    ASSERT_EQ(12u, pModel->partCount());
    const std::vector<const zvl::Part*> bundle = f.BundleParts(0);
    for (size_t i = 2; i < 12; ++i)
    {
        const zvl::Part* pCopy = pModel->part(i);
        const zvl::Part* pSource = bundle[i % 2];
        EXPECT_EQ(pSource->drawable(), pCopy->drawable()) << i;
        EXPECT_EQ(pSource->name(), pCopy->name()) << i;
        ASSERT_TRUE(pCopy->transform()) << i;
        // Copies come in pairs, one for each source part, so i % 2 picks the source and (i - 2) /
        // 2 the pair. Pairs 0 and 1 are passes 1 and 2 of sweep 0; pairs 2 to 4 are sweep 1 with j
        // = 0 (the original), 1 and 2. For example, i = 9 gives pair 3, hence sweep 1 and j = 1.
        const int iPass = static_cast<int>(i - 2) / 2;
        const bool bSweep1 = iPass >= 2;
        const int j = bSweep1 ? iPass - 2 : iPass + 1;
        // Two reflections cancel out. A copy is reflected if either its pass or the master plane
        // reflects it, but not both. For i = 6, j is 0 and the sweep is 1, so the result is true
        // whatever the passes do.
        const bool bReflected = (j > 0 && pMirror->IsPassReflected(j - 1)) != bSweep1;
        EXPECT_EQ(bReflected, FrameSetModelFrontFaceCW(pCopy)) << i;
        // A reflected copy has its own effect; the others share the source's.
        EXPECT_EQ(!bReflected, pCopy->effect() == pSource->effect()) << i;
    }
    EXPECT_FALSE(FrameSetModelFrontFaceCW(bundle[0]));
    // A part's reflected copies share one reflected effect, made anew on
    // each request.
    std::vector<const zvl::Effect*> reflected;
    // Even indices are the copies of part 0. At least one is reflected, namely the one at index 6,
    // which is the original taken across the master plane.
    for (size_t i = 2; i < 12; i += 2)
    {
        if (FrameSetModelFrontFaceCW(pModel->part(i)))
            reflected.push_back(pModel->part(i)->effect());
    }
    ASSERT_FALSE(reflected.empty());
    for (const zvl::Effect* pEffect : reflected)
        EXPECT_EQ(reflected[0], pEffect);
    // Holding a reference keeps the old effect alive through the next request. Without it the
    // effect could be freed and a new one created at the same address, and the pointer comparison
    // below would then fail without cause.
    zvl::ref<zvl::Effect> kept = const_cast<zvl::Effect*>(reflected[0]);
    zvl::ModelBasicList* pAgain = f.Frame(0)->GetZvlModel();
    for (size_t i = 2; i < 12; ++i)
        EXPECT_NE(kept.p(), pAgain->part(i)->effect()) << i;
}

// The cutting plane is left out of the mirroring and added after the copies, its main part first
// and its line part second.
TEST(FrameRenderModel, FeaturePartsAreMirroredExceptCuttingPlanesWhichComeLastOncePerRequest)
{
    FrameSetModelFixture f("framemodel-features", 1);
    f.BuildRenderParts(KR_DRAWSTYLE_SURFACE);
    KRFrame* pFrame = f.Frame(0);
    KRDisplayIsoSurface* pIso = new KRDisplayIsoSurface;
    // The references held by the test keep these render parts alive, so their addresses can be
    // compared with the list's entries further down.
    zvl::ref<zvl::Part> isoPart = new zvl::Part;
    isoPart->setName("iso");
    pIso->GetMainPartList()->addPart(isoPart.p());
    pFrame->GetIsoSurfaceList()->Add(pIso);
    KRDisplayCutPlane* pCut = new KRDisplayCutPlane;
    zvl::ref<zvl::Part> cutPart = new zvl::Part;
    cutPart->setName("cut");
    zvl::ref<zvl::Part> cutLines = new zvl::Part;
    cutLines->setName("cut lines");
    pCut->GetMainPartList()->addPart(cutPart.p());
    pCut->GetLinePartList()->addPart(cutLines.p());
    pFrame->GetCutPlaneList()->Add(pCut);
    KRMirrorHandler* pMirror = f.frameSet->GetMirrorHandler();
    pMirror->SetNumPasses(1);
    pMirror->SetEnabled(true);
    // The second request must give the same eight names. If the cutting plane's parts were left
    // over from the first request, they would appear twice.
    for (int iRequest = 0; iRequest < 2; ++iRequest)
    {
        // Parts, isosurface, one copy of each, then the cutting plane's two.
        const std::vector<std::string> expected = {
            "PartIdx 0 : trianglesPart", "PartIdx 1 : trianglesPart", "iso", "PartIdx 0 : trianglesPart",
            "PartIdx 1 : trianglesPart", "iso", "cut", "cut lines"};
        zvl::ModelBasicList* pModel = pFrame->GetZvlModel();
        EXPECT_EQ(expected, NamesOf(*pModel)) << "request " << iRequest;
        ASSERT_EQ(expected.size(), pModel->partCount());
        // Index 2 holds the isosurface part itself and index 5 its mirror copy, while 6 and 7 are
        // the cutting plane's own parts.
        EXPECT_EQ(isoPart.p(), pModel->part(2));
        EXPECT_NE(isoPart.p(), pModel->part(5));
        EXPECT_EQ(cutPart.p(), pModel->part(6));
        EXPECT_EQ(cutLines.p(), pModel->part(7));
    }
}

TEST(FrameSetModel, NewModelShowsFrameZeroAtTheEndOfTheTracesAndIsNamedAfterItsFrameSet)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    frameSet->SetID(7);
    zvl::ref<KRZvlFrameSetModel> model = new KRZvlFrameSetModel(frameSet.p());
    // The frame set has no frames here, so index 0 is just the starting value and names nothing
    // that could be shown.
    EXPECT_EQ(0, model->frameIndex());
    EXPECT_EQ(DBL_MAX, model->particleTraceTime());
    EXPECT_EQ("FrameSet: 7", model->name());
    model->setParticleTraceTime(2.5);
    EXPECT_EQ(2.5, model->particleTraceTime());
    // No frame: no parts, no hit, no box.
    zvl::Collection<zvl::Part> parts;
    model->allParts(&parts);
    EXPECT_EQ(0u, parts.size());
    EXPECT_FALSE(model->boundingBox().isValid());
}

TEST(FrameSetModel, ModelWithoutFrameSetIsRefusedAndStaysEmpty)
{
    asserttest::expectAssertRefused([] { zvl::ref<KRZvlFrameSetModel> model = new KRZvlFrameSetModel(nullptr); },
                                    "pFrameSet", nullptr, asserttest::MessagePlace::Anywhere);
    // While this object lives a failed assertion is recorded and execution goes on, which lets the
    // test use a model built on a null frame set.
    asserttest::ContinueOnAssert going;
    zvl::ref<KRZvlFrameSetModel> model = new KRZvlFrameSetModel(nullptr);
    model->setFrameIndex(0);
    zvl::Collection<zvl::Part> parts;
    model->allParts(&parts);
    zvl::PartRenderHintCollection hints;
    model->findVisibleParts(&hints, zvl::Camera(), zvl::CullSettings(), 0xFFFFFFFFu);
    model->updateBoundingBoxesRecursive();
    EXPECT_EQ(0u, parts.size());
    EXPECT_EQ(0u, hints.count());
    EXPECT_FALSE(model->boundingBox().isValid());
    // The constructor is the only place that reports the null. The calls made after it must cope
    // with it silently, or the count would exceed 1.
    EXPECT_EQ(1u, going.countOf("pFrameSet"));
}

TEST(FrameSetModel, AnswersPartsAndBoxOfTheShownFrameWithMirrorCopies)
{
    FrameSetModelFixture f("framesetmodel-parts", 2);
    f.BuildRenderParts(KR_DRAWSTYLE_SURFACE);
    KRBox plain;
    // The box without mirroring has to be taken before mirroring is switched on, as it is the
    // baseline for the z = 5 comparison below.
    ASSERT_TRUE(f.frameSet->GetBoundingBox(&plain, false, false, false));
    f.MirrorTwoPassesAndMasterPlane();
    zvl::ref<KRZvlFrameSetModel> model = new KRZvlFrameSetModel(f.frameSet.p());
    EXPECT_EQ("FrameSet: 1", model->name());
    for (int iFrame : {0, 1})
    {
        model->setFrameIndex(iFrame);
        zvl::Collection<zvl::Part> parts;
        model->allParts(&parts);
        ASSERT_EQ(12u, parts.size()) << "frame " << iFrame;
        const std::vector<const zvl::Part*> bundle = f.BundleParts(iFrame);
        EXPECT_EQ(bundle[0], parts[0]);
        EXPECT_EQ(bundle[1], parts[1]);
        zvl::PartRenderHintCollection hints;
        model->findVisibleParts(&hints, zvl::Camera(), zvl::CullSettings(), 0xFFFFFFFFu);
        ASSERT_EQ(12u, hints.count());
        // Compared by drawable, which a mirror copy shares with its source, so the check holds
        // even if the two queries return different copy objects.
        for (size_t i = 0; i < 12; ++i)
            EXPECT_EQ(parts[i]->drawable(), hints.part(i)->drawable()) << i;
    }
    // A part whose enable mask shares no bit is not visible.
    model->setFrameIndex(0);
    // Mask 2 and the query mask 1 have no bit in common. The mask carries over to the mirror
    // copies: the part and its 5 copies drop out, leaving 12 - 6 = 6 hints.
    const_cast<zvl::Part*>(f.BundleParts(0)[0])->setEnableMask(2u);
    zvl::PartRenderHintCollection hints;
    model->findVisibleParts(&hints, zvl::Camera(), zvl::CullSettings(), 1u);
    EXPECT_EQ(6u, hints.count());

    // The box covers all frames and the mirror copies, whichever is shown.
    KRBox mirrored;
    f.frameSet->GetBoundingBox(&mirrored, false, true, true);
    const zvl::BoundingBox box = model->boundingBox();
    ASSERT_TRUE(box.isValid());
    EXPECT_EQ(KRZvlConvertApi::toBoundingBox(mirrored).min(), box.min());
    EXPECT_EQ(KRZvlConvertApi::toBoundingBox(mirrored).max(), box.max());
    // Reflected across z = 5, the model reaches past 5 where it did not.
    EXPECT_LT(plain.m_max.z, 5.0);
    EXPECT_GT(box.max().z(), 5.0);
    // Changing the shown frame must leave the box as it was, because it spans all frames.
    model->setFrameIndex(1);
    EXPECT_EQ(box.max(), model->boundingBox().max());
}

TEST(FrameSetModel, FrameIndexNamingNoFrameShowsNothingAndLeavesTheUniforms)
{
    FrameSetModelFixture f("framesetmodel-range", 2);
    f.BuildRenderParts(KR_DRAWSTYLE_POINTS);
    // Frame 1 gets a factor other than 1, so if index 2 were clamped to the last frame the
    // uniforms would show it.
    f.Frame(1)->SetModeShapeInterpolationFactor(-0.5f);
    f.frameSet->GetGenerator()->SetModeShapeInterpolateScalars(true);
    zvl::ref<KRZvlFrameSetModel> model = new KRZvlFrameSetModel(f.frameSet.p());
    const zvl::Ray ray = FrameSetModelRayOntoFirstVertex(*f.BundleParts(0)[0]);
    zvl::ref<zvl::RayIntersectSpec> spec = new zvl::RayIntersectSpec(&ray, nullptr, nullptr, 0xFFFFFFFFu);
    // The valid indices are 0 and 1, so -1 and 2 are the nearest values outside the range. The
    // index is stored as given and not clamped.
    for (int iIndex : {-1, 2, 1000})
    {
        model->setFrameIndex(iIndex);
        EXPECT_EQ(iIndex, model->frameIndex());
        EXPECT_EQ(std::vector<float>{1.0f}, f.frameSet->GetModeShapeUniform()->values()) << iIndex;
        EXPECT_EQ(std::vector<float>{1.0f}, f.frameSet->GetModeShapeScalarUniform()->values()) << iIndex;
        zvl::Collection<zvl::Part> parts;
        model->allParts(&parts);
        EXPECT_EQ(0u, parts.size()) << iIndex;
        zvl::PartRenderHintCollection hints;
        model->findVisibleParts(&hints, zvl::Camera(), zvl::CullSettings(), 0xFFFFFFFFu);
        EXPECT_EQ(0u, hints.count()) << iIndex;
        zvl::ref<zvl::HitItemCollection> hits = new zvl::HitItemCollection;
        EXPECT_FALSE(model->rayIntersect(*spec, hits.p())) << iIndex;
        model->updateBoundingBoxesRecursive();
    }
    // The same ray hits the shown frame's parts.
    model->setFrameIndex(0);
    // With a valid index the same ray and spec do hit, so the misses above come from the index and
    // not from a badly aimed ray.
    zvl::ref<zvl::HitItemCollection> hits = new zvl::HitItemCollection;
    EXPECT_TRUE(model->rayIntersect(*spec, hits.p()));
}

TEST(FrameSetModel, FrameChangeGivesTheModeShapeFactorToTheUniforms)
{
    FrameSetModelFixture f("framesetmodel-modeshape", 2);
    f.Frame(1)->SetModeShapeInterpolationFactor(-0.5f);
    zvl::ref<KRZvlFrameSetModel> model = new KRZvlFrameSetModel(f.frameSet.p());
    zvl::UniformFloat* pFactor = f.frameSet->GetModeShapeUniform();
    zvl::UniformFloat* pScalar = f.frameSet->GetModeShapeScalarUniform();
    f.frameSet->GetGenerator()->SetModeShapeInterpolateScalars(true);
    // It is the index change that copies the frame's factor to the uniforms, so the factor is set
    // on the frame beforehand. The factor uniform keeps the sign, while the scalar uniform gets
    // 0.5 for -0.5.
    model->setFrameIndex(1);
    EXPECT_EQ(std::vector<float>{-0.5f}, pFactor->values());
    EXPECT_EQ(std::vector<float>{0.5f}, pScalar->values());
    // Without scalar interpolation the scalar factor keeps its value.
    f.frameSet->GetGenerator()->SetModeShapeInterpolateScalars(false);
    f.Frame(0)->SetModeShapeInterpolationFactor(0.25f);
    model->setFrameIndex(0);
    EXPECT_EQ(std::vector<float>{0.25f}, pFactor->values());
    EXPECT_EQ(std::vector<float>{0.5f}, pScalar->values());
}

// The frame set is given its root transform before the model exists. Choosing a frame then hangs
// the transforms of that frame's parts under the root, in part order.
TEST(FrameSetModel, ModelTransformTakesTheShownFramesPartsAsChildren)
{
    FrameSetModelFixture f("framesetmodel-transform", 2);
    f.BuildRenderParts(KR_DRAWSTYLE_SURFACE);
    zvl::ref<zvl::Transform> root = new zvl::Transform;
    f.frameSet->SetModelTransform(root.p());
    zvl::ref<KRZvlFrameSetModel> model = new KRZvlFrameSetModel(f.frameSet.p());
    model->setFrameIndex(1);
    const std::vector<const zvl::Part*> bundle = f.BundleParts(1);
    ASSERT_EQ(2u, bundle.size());
    ASSERT_EQ(2u, root->childCount());
    for (size_t i = 0; i < 2; ++i)
    {
        // Parts without a transform got a new one.
        ASSERT_TRUE(bundle[i]->transform());
        EXPECT_EQ(bundle[i]->transform(), root->child(i));
        EXPECT_EQ(root.p(), root->child(i)->parent());
    }
    // Index 5 names no frame, so the children of the frame shown before must be removed and not
    // left under the root.
    model->setFrameIndex(5);
    EXPECT_EQ(0u, root->childCount());
}
