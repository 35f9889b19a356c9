// Cutting planes of a model: defaults and read-backs, the checks of
// precomputed planes, the model's list in step with the frame set's manager
// (ids, sharing, removal), and the data and samples of a cut across the bar
// checked against the engine's own cut of the same frame.

#include "UgFeatureTestSupport.h"

#include "VisualFeatures/qlnUgCuttingPlane_p.h"
#include "qlnUgCuttingPlane.h"
#include "qlnUgCuttingPlaneData.h"

#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "Features/KROCutPlaneManager.h"

#include <cfloat>
#include <limits>

using namespace qln::ug;
using ugtest::ContinueAndRecord;
using ugtest::UgBarModel;

namespace {

// The largest size_t, given as the triangle index when a point is sampled without naming the
// triangle it lies in. Index 0, by contrast, is a real triangle.
const size_t kUgAnyTriangle = std::numeric_limits<size_t>::max();

// A plane across the bar at x = 1.5 (inside hexahedron 1), mapping scalar 1.
qln::PtrRef<CuttingPlane> ugCrossPlane(double x = 1.5)
{
    qln::PtrRef<CuttingPlane> plane = new CuttingPlane;
    plane->setPoint(qln::Vec3d(x, 0.5, 0.5));
    plane->setNormal(qln::Vec3d(1, 0, 0));
    // Scalar 1 reads the same as x on the cuts tested here, so a plane at x = 1.5 is expected to
    // show 1.5 at each of its vertices.
    plane->setMapScalarResultId(1);
    return plane;
}

// Fetches the manager through the model's frame set on each call instead of keeping the pointer,
// so the tests ask the model's current frame set.
KRCutPlaneManager* ugPlanes(UgBarModel& m) { return m.model->m_pimpl->krFrameSet()->GetCutPlaneManager(); }

} // namespace

TEST(UgCuttingPlane, NewPlaneReadsTheDefaults)
{
    qln::PtrRef<CuttingPlane> plane = new CuttingPlane;
    EXPECT_EQ(qln::Vec3d(0, 0, 0), plane->point());
    EXPECT_EQ(qln::Vec3d(0, 0, 1), plane->normal());
    // An id of -1 means that no result is mapped; 0 is already a valid result id.
    EXPECT_EQ(-1, plane->mapScalarResultId());
    EXPECT_EQ(-1, plane->mapVectorResultId());
    EXPECT_EQ(-1, plane->mapContourLinesResultId());
    EXPECT_EQ(0.025, plane->vectorGridSpacing());
    EXPECT_EQ(CuttingPlane::RELATIVE, plane->vectorGridSpacingMode());
    EXPECT_FALSE(plane->computeFromVisibleParts());
    EXPECT_FALSE(plane->alsoComputeFromUndeformedModel());
    EXPECT_EQ(0u, plane->transformationMatrixFrameCount());
    EXPECT_FALSE(plane->isPrecomputed());
    // The engine id stays at -1 until a model takes the plane in and gives it a free one.
    EXPECT_EQ(-1, plane->m_pimpl->m_krParameters->GetID());
    EXPECT_TRUE(plane->visible());
    EXPECT_FALSE(plane->highlight());
    EXPECT_TRUE(plane->planeSurfaceVisible());
    EXPECT_FALSE(plane->crinkleCutSurface());
    EXPECT_EQ(CuttingPlane::SURFACE, plane->drawStyle());
    EXPECT_EQ(qln::Color3f(1, 1, 1), plane->surfaceColor());
    EXPECT_FALSE(plane->useSourcePartColor());
    EXPECT_FALSE(plane->clipping());
    EXPECT_FALSE(plane->gridLinesVisible());
    EXPECT_FALSE(plane->projectVectorsOnPlane());
    // On although no vector result is mapped yet. The flag comes into step with the mapped id only
    // when setMapVectorResultId is first called, so do not read it as a sign that vectors are
    // mapped.
    EXPECT_TRUE(plane->m_pimpl->m_krAttributes->GetShowRegGridVectors());
    EXPECT_EQ(1.0f, plane->opacity());
    EXPECT_EQ(0.5f, plane->specularIntensity());
}

TEST(UgCuttingPlane, SettersReadBackAndCountVersionsOnlyForGeometry)
{
    qln::PtrRef<CuttingPlane> plane = new CuttingPlane;
    const KRCutPlaneParameters& params = *plane->m_pimpl->m_krParameters;
    // The version belongs to the geometry parameters. The local copy is raised by hand next to
    // each setter that must count, so a setter that counts twice or not at all fails at its own
    // line.
    int version = params.GetVersion();
    // Appearance counts no version.
    plane->setSurfaceColor(qln::Color3f(0.5f, 0.5f, 0.5f));
    plane->setOpacity(0.25f);
    plane->setClipping(true);
    plane->setDrawStyle(CuttingPlane::LINES);
    EXPECT_EQ(version, params.GetVersion());
    // Stored as a byte: 0.5 * 255 is 127.5, which is rounded up to 128, so the colour reads back
    // as 128/255, about 0.502, and not as the 0.5 that was set.
    EXPECT_FLOAT_EQ(128.0f / 255.0f, plane->surfaceColor().r());
    EXPECT_EQ(CuttingPlane::LINES, plane->drawStyle());
    // The value 7 is ignored, and the style set before it stays.
    plane->setDrawStyle(static_cast<CuttingPlane::DrawStyle>(7));
    EXPECT_EQ(CuttingPlane::LINES, plane->drawStyle());
    // The surface flag and the matrices count one every time.
    plane->setPlaneSurfaceVisible(true);
    EXPECT_EQ(++version, params.GetVersion());
    // Counts as a change even though the list is empty and the plane had no matrices before.
    plane->setPerFrameTransformationMatrices({});
    EXPECT_EQ(++version, params.GetVersion());
    // Kept at its length of 2 and not scaled to a unit vector.
    plane->setNormal(qln::Vec3d(0, 0, 2));
    EXPECT_EQ(qln::Vec3d(0, 0, 2), plane->normal());
    EXPECT_EQ(++version, params.GetVersion());
    // Setting the same normal again must not count, in contrast to the surface flag and the
    // matrices above.
    plane->setNormal(qln::Vec3d(0, 0, 2));
    EXPECT_EQ(version, params.GetVersion());

    // Mapping a vector result also switches on the computing of the grid in the parameters and the
    // grid flag in the attributes; -1 switches both off again.
    plane->setMapVectorResultId(3);
    EXPECT_TRUE(params.GetComputeGrid());
    EXPECT_TRUE(plane->m_pimpl->m_krAttributes->GetShowRegGridVectors());
    plane->setMapVectorResultId(-1);
    EXPECT_FALSE(params.GetComputeGrid());
    EXPECT_FALSE(plane->m_pimpl->m_krAttributes->GetShowRegGridVectors());

    // The two sources of the cut are separate settings; turning this one on leaves the
    // visible-parts setting off.
    plane->setAlsoComputeFromUndeformedModel(true);
    EXPECT_TRUE(plane->alsoComputeFromUndeformedModel());
    EXPECT_FALSE(plane->computeFromVisibleParts());
    plane->setVectorGridSpacing(CuttingPlane::ABSOLUTE, 0.5);
    EXPECT_EQ(0.5, plane->vectorGridSpacing());
    EXPECT_EQ(CuttingPlane::ABSOLUTE, plane->vectorGridSpacingMode());

    qln::Mat4d shift;
    // Marks the second matrix, so that index 1 can be told from the matrix handed back for a bad
    // index, which holds 0 at this place.
    shift.setRowCol(0, 3, 2.0);
    plane->setPerFrameTransformationMatrices({qln::Mat4d(), shift});
    ASSERT_EQ(2u, plane->transformationMatrixFrameCount());
    EXPECT_EQ(2.0, plane->frameTransformationMatrix(1).rowCol(0, 3));
    // Created just before the bad call, so a check that fails in the setters above is not taken in
    // by the recorder.
    ContinueAndRecord record;
    // Index 2 equals the count and is one past the end. The call reports it and returns a matrix
    // with 0 here, not the last valid one, which holds 2.0.
    EXPECT_EQ(0.0, plane->frameTransformationMatrix(2).rowCol(0, 3));
    EXPECT_TRUE(record.has("", "Invalid index"));
}

TEST(UgCuttingPlane, ChecksRefuseMisuseWithTheirMessages)
{
    qln::PtrRef<CuttingPlane> plane = new CuttingPlane;
    ContinueAndRecord record;
    plane->setSurfaceColor(qln::Color3f(1.5f, 0, 0));
    EXPECT_TRUE(record.has("color.isValid()",
                           "Invalid color specified. All components must be in the 0.0 to 1.0 range."));
    plane->setSpecularIntensity(1.5f);
    EXPECT_TRUE(record.has("(intensity >= 0.0) && (intensity <= 1.0)",
                           "Invalid specular intensity specified. Must be in the 0.0 to 1.0 range."));
    // Empties the record, so the next lookups can match only messages raised from here on.
    record.clear();
    CuttingPlaneData data;
    // A plane finds its cuts through the frame set it gets from a model, and this one was not
    // added to any.
    plane->data(1, &data);
    EXPECT_TRUE(record.has("m_pimpl->m_frameSet.notNull()",
                           "Cannot get data from a cutting plane that is not in use by a UnstructGridModel"));
    // DBL_MAX is the answer for "no value", here because there is no cut to sample. Callers have
    // to test for it before they use the number.
    EXPECT_EQ(DBL_MAX, plane->sampleScalarValue(1, qln::Vec3d(0, 0, 0), kUgAnyTriangle));
    record.clear();
    // The data object checks its output pointers itself, so these messages do not depend on a
    // plane or a model.
    data.allTriangles(nullptr);
    EXPECT_TRUE(record.has("triangles", "Parameter cannot be NULL"));
    data.allOriginalTriangles(nullptr, nullptr);
    EXPECT_TRUE(record.has("triangles && vertices", "Parameters cannot be NULL"));
}

TEST(UgCuttingPlane, PrecomputedPlaneKeepsItsGeometryAndResults)
{
    qln::PtrRef<CuttingPlane> plane = new CuttingPlane;
    plane->m_pimpl->m_krParameters->SetPrecomputed(true);
    ContinueAndRecord record;
    // A negative id takes a mapping away and needs no new computation, so a precomputed plane
    // accepts it. The same rule holds for the vector and contour line results below.
    plane->setMapScalarResultId(-1);
    plane->setOpacity(0.5f);
    EXPECT_EQ(0u, record.count()) << record.all();
    EXPECT_EQ(0.5f, plane->opacity());
    const struct
    {
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*set)(CuttingPlane&);
        const char* condition;
        const char* message;
    } cases[] = {
        {[](CuttingPlane& p) { p.setMapScalarResultId(0); }, "!isPrecomputed() || (resultId < 0)",
         "Cannot set the map scalar of a precomputed cutting plane."},
        {[](CuttingPlane& p) { p.setMapVectorResultId(2); }, "!isPrecomputed() || (resultId < 0)",
         "Cannot set the map vector of a precomputed cutting plane."},
        {[](CuttingPlane& p) { p.setMapContourLinesResultId(1); }, "!isPrecomputed() || (resultId < 0)",
         "Cannot set the map contour lines of a precomputed cutting plane."},
        {[](CuttingPlane& p) { p.setPoint(qln::Vec3d(1, 0, 0)); }, "!isPrecomputed()",
         "Cannot set the position of a precomputed cutting plane."},
        {[](CuttingPlane& p) { p.setNormal(qln::Vec3d(1, 0, 0)); }, "!isPrecomputed()",
         "Cannot set the normal of a precomputed cutting plane."},
        {[](CuttingPlane& p) { p.setVectorGridSpacing(CuttingPlane::ABSOLUTE, 1); }, "!isPrecomputed()",
         "Cannot set the grid spacing of a precomputed cutting plane."},
    };
    for (const auto& c : cases)
    {
        // Cleared for each row, so a message left by an earlier setter cannot satisfy this one.
        record.clear();
        c.set(*plane);
        EXPECT_TRUE(record.has(c.condition, c.message)) << c.message << "\n" << record.all();
    }
}

TEST(UgCuttingPlane, ModelListStaysInStepWithTheManager)
{
    UgBarModel m;
    qln::PtrRef<CuttingPlane> planes[] = {new CuttingPlane, new CuttingPlane, new CuttingPlane};
    // Added in array order to an empty manager, the planes get the ids 0, 1 and 2, which at this
    // point equal their indices.
    for (auto& p : planes) m.model->addCuttingPlane(p.p());
    ASSERT_EQ(3u, m.model->cuttingPlaneCount());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(i, planes[i]->m_pimpl->m_krParameters->GetID());
        EXPECT_EQ(planes[i].p(), m.model->cuttingPlane(static_cast<size_t>(i)));
        // The manager holds the plane's own parameter and attribute objects, not copies, so what a
        // setter writes on the plane is what the engine sees.
        EXPECT_EQ(planes[i]->m_pimpl->m_krParameters.p(), ugPlanes(m)->GetParameters(i));
        EXPECT_EQ(planes[i]->m_pimpl->m_krAttributes.p(), ugPlanes(m)->GetAttributes(i));
    }
    m.model->removeCuttingPlane(planes[1].p());
    ASSERT_EQ(2, ugPlanes(m)->GetNumPlanes());
    // The later plane moves up from index 2 to index 1. Its id does not move with it, so from here
    // on an index and an id are no longer the same number.
    EXPECT_EQ(planes[2].p(), m.model->cuttingPlane(1));
    qln::PtrRef<CuttingPlane> fourth = new CuttingPlane;
    m.model->addCuttingPlane(fourth.p());
    // Takes the lowest id not in use: 0 and 2 are held, so the new plane gets 1.
    EXPECT_EQ(1, fourth->m_pimpl->m_krParameters->GetID());
    // Pins a mended fault: the removed plane comes back with its id 1 taken;
    // it gets a free id instead of sharing one.
    m.model->addCuttingPlane(planes[1].p());
    EXPECT_EQ(3, planes[1]->m_pimpl->m_krParameters->GetID());
    // Find turns an id into an index. The order is now first, third, fourth and the returned
    // second plane, so id 3 sits at index 3.
    EXPECT_EQ(3, ugPlanes(m)->Find(3));
    EXPECT_EQ(4, ugPlanes(m)->GetNumPlanes());
    // A returning plane whose id is still free keeps it.
    m.model->removeCuttingPlane(planes[0].p());
    // Re-added at the end of the list, but id 0 was not given to another plane in the meantime, so
    // it is kept.
    m.model->addCuttingPlane(planes[0].p());
    EXPECT_EQ(0, planes[0]->m_pimpl->m_krParameters->GetID());

    // Pins a mended fault: an index at the count was read unchecked.
    ContinueAndRecord record;
    EXPECT_EQ(nullptr, m.model->cuttingPlane(m.model->cuttingPlaneCount()));
    EXPECT_TRUE(record.has("", "Illegal index specified"));

    m.model->removeAllCuttingPlanes();
    EXPECT_EQ(0u, m.model->cuttingPlaneCount());
    EXPECT_EQ(0, ugPlanes(m)->GetNumPlanes());
    // Removal also clears the plane's link to the frame set, which is what lets another model take
    // it.
    EXPECT_TRUE(planes[0]->m_pimpl->m_frameSet.isNull());
}

TEST(UgCuttingPlane, PlaneBelongsToOneModelAtATime)
{
    UgBarModel first;
    UgBarModel second;
    qln::PtrRef<CuttingPlane> plane = new CuttingPlane;
    first.model->addCuttingPlane(plane.p());
    {
        // The recorder is confined to this block, so the adding and removing that follow run
        // without it.
        ContinueAndRecord record;
        second.model->addCuttingPlane(plane.p());
        EXPECT_TRUE(record.has("cuttingplane->m_pimpl->m_frameSet.isNull()",
                               "Cutting planes cannot be shared between models."));
    }
    // The refused plane must not be in the list either; the check stops the call before anything
    // is added.
    EXPECT_EQ(0u, second.model->cuttingPlaneCount());
    first.model->removeCuttingPlane(plane.p());
    second.model->addCuttingPlane(plane.p());
    EXPECT_EQ(1u, second.model->cuttingPlaneCount());
    second.model->removeAllCuttingPlanes();
    first.model->addCuttingPlane(plane.p());
    // The plane had id 0 in its first stay, and it is free in this model again.
    EXPECT_EQ(0, plane->m_pimpl->m_krParameters->GetID());
    // A new data source unlinks every plane.
    first.model->setDataSource(second.source.p());
    EXPECT_EQ(0u, first.model->cuttingPlaneCount());
    EXPECT_TRUE(plane->m_pimpl->m_frameSet.isNull());
}

TEST(UgCuttingPlane, DataOfTheCutMatchesTheFramesOwnCut)
{
    UgBarModel m;
    qln::PtrRef<CuttingPlane> plane = ugCrossPlane();
    m.model->addCuttingPlane(plane.p());
    // The cut is computed during the update, so the plane has to be in the model before it.
    ASSERT_TRUE(m.update());
    const KRDisplayCutPlane* engineCut = m.frame(0)->GetCutPlane(0);
    ASSERT_TRUE(engineCut);
    // The cut at x = 1.5 passes through one part, so the engine holds a single piece, and its
    // arrays can be compared one to one with the data below.
    ASSERT_EQ(1, engineCut->GetNumFeatureExtractionResults());
    const KRFeatureExtractionResult* piece = engineCut->GetFeatureExtractionResults(0);

    CuttingPlaneData data;
    // The first argument is the state id, 1, and not the frame index, which is 0 for the same
    // state.
    plane->data(1, &data);
    std::vector<unsigned int> triangles;
    std::vector<qln::Vec3d> vertices;
    std::vector<double> scalars;
    std::vector<size_t> elements, parts;
    data.allTriangles(&triangles);
    data.allVertices(&vertices);
    data.allScalarResults(&scalars);
    data.allTrianglesSourceElementIndices(&elements);
    data.allTrianglesSourcePartIndices(&parts);
    ASSERT_EQ(piece->trianglesIndices->size(), triangles.size());
    // Compared with the vertices as currently shown. The vertices from allOriginalTriangles are
    // compared with vertexArray further down.
    ASSERT_EQ(piece->CurrentVertexArray()->size(), vertices.size());
    ASSERT_FALSE(triangles.empty());
    for (const qln::Vec3d& v : vertices) EXPECT_NEAR(1.5, v.x(), 1e-6);
    for (double s : scalars) EXPECT_NEAR(1.5, s, 1e-6);
    // One source index per triangle, so a third of the number of vertex indices. The plane lies
    // inside hexahedron 1, so each entry is 1.
    EXPECT_EQ(std::vector<size_t>(triangles.size() / 3, 1), elements);
    EXPECT_EQ(std::vector<size_t>(triangles.size() / 3, 0), parts);
    std::vector<unsigned int> original;
    std::vector<qln::Vec3d> originalVertices;
    data.allOriginalTriangles(&original, &originalVertices);
    EXPECT_EQ(triangles.size(), original.size());
    EXPECT_EQ(piece->vertexArray->size(), originalVertices.size());

    // A second call appends, its indices offset by the first call's vertices.
    plane->data(1, &data);
    std::vector<unsigned int> twice;
    data.allTriangles(&twice);
    ASSERT_EQ(2 * triangles.size(), twice.size());
    for (size_t i = 0; i < triangles.size(); ++i)
        EXPECT_EQ(triangles[i] + vertices.size(), twice[triangles.size() + i]);

    // One part asked for: no part indices; a part the cut misses: nothing.
    CuttingPlaneData partData;
    plane->partData(1, 0, 10, &partData);
    partData.allTriangles(&triangles);
    // The vector still holds the indices of the whole cut, so finding it empty also shows that the
    // getter replaces what was there instead of adding to it.
    partData.allTrianglesSourcePartIndices(&parts);
    EXPECT_FALSE(triangles.empty());
    EXPECT_TRUE(parts.empty());
    CuttingPlaneData missed;
    plane->partData(1, kUgAnyTriangle, 11, &missed);
    missed.allTriangles(&triangles);
    EXPECT_TRUE(triangles.empty());
    // A state no frame shows leaves the data as it is.
    plane->data(7, &missed);
    missed.allVertices(&vertices);
    EXPECT_TRUE(vertices.empty());
}

TEST(UgCuttingPlane, SamplesTheMappedResultsOnTheCut)
{
    UgBarModel m;
    qln::PtrRef<CuttingPlane> plane = ugCrossPlane();
    plane->setMapVectorResultId(2);
    // A second plane with neither a scalar nor a vector result, to tell "nothing mapped" apart
    // from "point not on the cut".
    qln::PtrRef<CuttingPlane> bare = ugCrossPlane(2.5);
    bare->setMapScalarResultId(-1);
    m.model->addCuttingPlane(plane.p());
    m.model->addCuttingPlane(bare.p());
    ASSERT_TRUE(m.update());
    // On the plane in x but away from its middle in y and z, so the value cannot come from the
    // plane's own point.
    const qln::Vec3d at(1.5, 0.25, 0.75);
    EXPECT_NEAR(1.5, plane->sampleScalarValue(1, at, kUgAnyTriangle), 1e-6);
    EXPECT_NEAR(1.5, plane->sampleScalarValue(1, at, 0), 1e-6);
    const qln::Vec3d v = plane->sampleVector(1, at, kUgAnyTriangle);
    EXPECT_NEAR(1.5, v.x(), 1e-6);
    EXPECT_NEAR(1.0, v.y(), 1e-6);
    // State 2 has no frame, which gives the same DBL_MAX as a point off the cut or a missing
    // result.
    EXPECT_EQ(DBL_MAX, plane->sampleScalarValue(2, at, kUgAnyTriangle));
    EXPECT_EQ(DBL_MAX, bare->sampleScalarValue(1, qln::Vec3d(2.5, 0.5, 0.5), kUgAnyTriangle));
    EXPECT_EQ(DBL_MAX, bare->sampleVector(1, qln::Vec3d(2.5, 0.5, 0.5), kUgAnyTriangle).y());
    // A point off the cut has no value.
    EXPECT_EQ(DBL_MAX, plane->sampleScalarValue(1, qln::Vec3d(1.7, 0.5, 0.5), kUgAnyTriangle));
}

TEST(UgCuttingPlane, AppearanceChangesComputeNoCutGeometryChangesDo)
{
    UgBarModel m;
    qln::PtrRef<CuttingPlane> plane = ugCrossPlane();
    m.model->addCuttingPlane(plane.p());
    ASSERT_TRUE(m.update());
    // A mark on the computed piece survives exactly as long as the cut is
    // not computed again.
    const auto mark = [&] { m.frame(0)->GetCutPlane(0)->GetFeatureExtractionResults(0)->partIndex = 4711; };
    // Tests the cut and its number of pieces first, so a frame without cuts answers false instead
    // of being read through a null pointer.
    const auto marked = [&] {
        const KRDisplayCutPlane* cut = m.frame(0)->GetCutPlane(0);
        return cut && cut->GetNumFeatureExtractionResults() > 0 && cut->GetFeatureExtractionResults(0)->partIndex == 4711;
    };
    mark();
    plane->setSurfaceColor(qln::Color3f(1, 0, 0));
    plane->setOpacity(0.5f);
    // Only the cutting planes are asked for. Colour and opacity raise no geometry version, so the
    // update has to leave the computed piece in place.
    ASSERT_TRUE(m.update(UnstructGridModel::CUTTING_PLANES));
    EXPECT_TRUE(marked());
    // The new colour still reaches the engine, because the manager shares the attributes with the
    // plane.
    EXPECT_EQ(KRByteColor(255, 0, 0), ugPlanes(m)->GetAttributes(0)->GetColor());
    // Moving the point counts a geometry version, so the next update computes the cut again and
    // the mark is lost.
    plane->setPoint(qln::Vec3d(2.5, 0.5, 0.5));
    ASSERT_TRUE(m.update(UnstructGridModel::CUTTING_PLANES));
    EXPECT_FALSE(marked());
    CuttingPlaneData data;
    plane->data(1, &data);
    std::vector<qln::Vec3d> vertices;
    data.allVertices(&vertices);
    ASSERT_FALSE(vertices.empty());
    EXPECT_NEAR(2.5, vertices[0].x(), 1e-6);
    // Removing a plane that is not in the model makes every frame compute
    // its remaining cuts again.
    mark();
    qln::PtrRef<CuttingPlane> stranger = new CuttingPlane;
    m.model->removeCuttingPlane(stranger.p());
    EXPECT_EQ(1u, m.model->cuttingPlaneCount());
    // The model's list is unchanged, but the frame has already dropped its cuts; they are missing
    // until the next update computes them.
    EXPECT_EQ(0, m.frame(0)->GetNumCutPlanes());
}
