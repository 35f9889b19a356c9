// Isosurfaces and isovolumes of a model: defaults, the checks of precomputed
// features, the lists in step with their managers, the texture kept or made
// once, and data and samples of features across the bar (scalar 1 is x, so
// the isosurface of 1.5 is the plane x = 1.5) checked against the frame's
// own computed features.

#include "UgFeatureTestSupport.h"

#include "VisualFeatures/qlnUgIsosurface_p.h"
#include "VisualFeatures/qlnUgIsovolume_p.h"
#include "qlnUgIsosurface.h"
#include "qlnUgIsosurfaceData.h"
#include "qlnUgIsovolume.h"
#include "qlnUgIsovolumeData.h"

#include "DataModel/KROImage.h"
#include "FeatureDisplay/KRODisplayIsoSurface.h"
#include "FeatureDisplay/KRODisplayIsoVolume.h"

#include "qlnImage.h"

#include <cfloat>
#include <limits>

using namespace qln::ug;
using ugtest::ContinueAndRecord;
using ugtest::UgBarModel;

namespace {

// Checks isosurfaces and isovolumes first as free-standing objects, then as members of a model,
// and last by the data computed for them in a frame. The data tests follow one path: set up a
// feature, add it to a UgBarModel, update, then compare data() and the sample calls with the
// frame's own pieces or with values known from the bar. The features' engine parameters and
// attributes are reached through m_pimpl, to check ids and versions and to set up states that the
// public setters do not offer. The constant is passed to the sample calls where the triangle is
// not known.
const size_t kUgIsoAnyTriangle = std::numeric_limits<size_t>::max();

// Uses scalar 1 both to place the surface and to colour it, so in state 1 the mapped value at a
// vertex equals both the iso value and its x. The surface is not yet in a model; the caller adds
// it and updates.
qln::PtrRef<Isosurface> ugSurfaceAt(double value)
{
    qln::PtrRef<Isosurface> surface = new Isosurface;
    surface->setIsoScalarResultId(1);
    surface->setMapScalarResultId(1);
    surface->setIsoValue(value);
    return surface;
}

} // namespace

TEST(UgIsoFeatures, NewFeaturesReadTheDefaults)
{
    qln::PtrRef<Isosurface> surface = new Isosurface;
    EXPECT_EQ(0.0, surface->isoValue());
    for (int id : {surface->isoScalarResultId(), surface->mapScalarResultId(), surface->mapVectorResultId(),
                   surface->mapContourLinesResultId()})
        EXPECT_EQ(-1, id);
    EXPECT_TRUE(surface->visible());
    EXPECT_FALSE(surface->highlight());
    EXPECT_TRUE(surface->surfaceGeometryVisible());
    EXPECT_EQ(qln::Color3f(1, 1, 1), surface->surfaceColor());
    EXPECT_EQ(Isosurface::SURFACE, surface->drawStyle());
    EXPECT_EQ(1.0f, surface->opacity());
    EXPECT_EQ(0.5f, surface->specularIntensity());
    EXPECT_FALSE(surface->isPrecomputed());
    // -1 marks a surface that has not been numbered; adding it to a model gives it an id from 0
    // up.
    EXPECT_EQ(-1, surface->m_pimpl->m_krParameters->GetID());

    qln::PtrRef<Isovolume> volume = new Isovolume;
    EXPECT_EQ(0.0, volume->minimumIsoValue());
    EXPECT_EQ(0.0, volume->maximumIsoValue());
    for (int id : {volume->isoScalarResultId(), volume->mapScalarResultId(), volume->mapVectorResultId()})
        EXPECT_EQ(-1, id);
    EXPECT_TRUE(volume->visible());
    EXPECT_TRUE(volume->volumeGeometryVisible());
    EXPECT_EQ(qln::Color3f(1, 1, 1), volume->volumeColor());
    EXPECT_EQ(Isovolume::SURFACE, volume->drawStyle());
    EXPECT_EQ(1.0f, volume->opacity());
    EXPECT_EQ(0.5f, volume->specularIntensity());
    EXPECT_EQ(nullptr, volume->textureImage());
    EXPECT_FALSE(volume->textureEnvironmentMapping());
}

TEST(UgIsoFeatures, SettersReadBackAndOnlyGeometryCountsVersions)
{
    qln::PtrRef<Isosurface> surface = new Isosurface;
    // Taken as a baseline, since the test depends on the steps and not on the starting number.
    const int version = surface->m_pimpl->m_krParameters->GetVersion();
    surface->setSurfaceGeometryVisible(false);
    surface->setSurfaceColor(qln::Color3f(0, 0.5f, 1));
    surface->setDrawStyle(Isosurface::OUTLINE);
    // A value outside the enumeration is ignored, which leaves OUTLINE in place.
    surface->setDrawStyle(static_cast<Isosurface::DrawStyle>(-1));
    EXPECT_EQ(version, surface->m_pimpl->m_krParameters->GetVersion());
    EXPECT_FALSE(surface->surfaceGeometryVisible());
    EXPECT_EQ(Isosurface::OUTLINE, surface->drawStyle());
    surface->setIsoValue(2.5);
    surface->setMapContourLinesResultId(4);
    // One step for the iso value and one for the contour lines result; the appearance setters
    // above added none.
    EXPECT_EQ(version + 2, surface->m_pimpl->m_krParameters->GetVersion());
    EXPECT_EQ(2.5, surface->isoValue());
    EXPECT_EQ(KRResultID(4, -1), surface->m_pimpl->m_krParameters->GetContourLinesID());

    qln::PtrRef<Isovolume> volume = new Isovolume;
    // A minimum above the maximum is stored as given: the two are neither swapped nor clamped, so
    // they can be set in either order.
    volume->setMinimumIsoValue(5);
    volume->setMaximumIsoValue(1);
    EXPECT_EQ(5.0, volume->minimumIsoValue());
    EXPECT_EQ(1.0, volume->maximumIsoValue());
    volume->setVolumeGeometryVisible(false);
    EXPECT_FALSE(volume->volumeGeometryVisible());
    volume->setTextureEnvironmentMapping(true);
    EXPECT_TRUE(volume->textureEnvironmentMapping());
    volume->setDrawStyle(Isovolume::LINES);
    volume->setDrawStyle(static_cast<Isovolume::DrawStyle>(9));
    EXPECT_EQ(Isovolume::LINES, volume->drawStyle());
}

TEST(UgIsoFeatures, PrecomputedFeaturesKeepTheirValuesAndResults)
{
    qln::PtrRef<Isosurface> surface = new Isosurface;
    // Set directly on the engine parameters, which gives a precomputed feature without having to
    // open a file.
    surface->m_pimpl->m_krParameters->SetPrecomputed(true);
    qln::PtrRef<Isovolume> volume = new Isovolume;
    volume->m_pimpl->m_krParameters->SetPrecomputed(true);
    ContinueAndRecord record;
    surface->setSurfaceColor(qln::Color3f(0, 0, 1));
    surface->setOpacity(0.5f);
    // Clearing a result stays allowed: with -1 the condition !isPrecomputed() || (resultId < 0)
    // holds through its second half, while an id such as 1 fails both halves.
    surface->setMapScalarResultId(-1);
    EXPECT_EQ(0u, record.count()) << record.all();
    // The condition and message texts are compared with what the checks record, so rewording a
    // check in the library means changing its row here.
    const struct
    {
        std::function<void()> set;
        const char* condition;
        const char* message;
    } cases[] = {
        {[&] { surface->setIsoValue(2.5); }, "!isPrecomputed()", "Cannot set the iso value of a precomputed isosurface."},
        {[&] { surface->setIsoScalarResultId(1); }, "!isPrecomputed() || (resultId < 0)",
         "Cannot set the iso scalar result of a precomputed isosurface."},
        {[&] { surface->setMapScalarResultId(1); }, "!isPrecomputed() || (resultId < 0)",
         "Cannot set the map scalar of a precomputed isosurface."},
        {[&] { surface->setMapVectorResultId(2); }, "!isPrecomputed() || (resultId < 0)",
         "Cannot set the map vector of a precomputed isosurface."},
        {[&] { surface->setMapContourLinesResultId(1); }, "!isPrecomputed() || (resultId < 0)",
         "Cannot set the map contour lines of a precomputed isosurface."},
        {[&] { volume->setMinimumIsoValue(1); }, "!isPrecomputed()",
         "Cannot set the minimum iso value of a precomputed isovolume."},
        {[&] { volume->setMaximumIsoValue(1); }, "!isPrecomputed()",
         "Cannot set the maximum iso value of a precomputed isovolume."},
        {[&] { volume->setIsoScalarResultId(1); }, "!isPrecomputed() || (resultId < 0)",
         "Cannot set the iso scalar result of a precomputed isovolume."},
        {[&] { volume->setMapScalarResultId(1); }, "!isPrecomputed() || (resultId < 0)",
         "Cannot set the map scalar of a precomputed isovolume."},
        {[&] { volume->setMapVectorResultId(1); }, "!isPrecomputed() || (resultId < 0)",
         "Cannot set the map vector of a precomputed isovolume."},
    };
    for (const auto& c : cases)
    {
        // Empties the record so that a row is judged by its own setter call.
        record.clear();
        c.set();
        EXPECT_TRUE(record.has(c.condition, c.message)) << c.message << "\n" << record.all();
    }
    // The refused setters must not have disturbed the appearance set before them.
    EXPECT_EQ(0.5f, surface->opacity());
}

TEST(UgIsoFeatures, ListsStayInStepAndFeaturesMoveBetweenModels)
{
    UgBarModel first;
    UgBarModel second;
    qln::PtrRef<Isosurface> surfaces[] = {new Isosurface, new Isosurface};
    qln::PtrRef<Isovolume> volumes[] = {new Isovolume, new Isovolume};
    for (auto& s : surfaces) first.model->addIsosurface(s.p());
    for (auto& v : volumes) first.model->addIsovolume(v.p());
    // The managers belong to the first model's frame set and are read through it up to the point
    // where that model is emptied.
    FrameSet* fs = first.model->m_pimpl->krFrameSet();
    ASSERT_EQ(2, fs->GetIsoSurfaceManager()->GetNumSurfaces());
    ASSERT_EQ(2, fs->GetIsoVolumeManager()->GetNumVolumes());
    // Ids are dealt out from 0 in the order of adding, so the second surface has 1.
    EXPECT_EQ(1, surfaces[1]->m_pimpl->m_krParameters->GetID());
    // Compares pointers: the manager must hold the very parameters object of the feature, or later
    // setter calls would not reach it.
    EXPECT_EQ(volumes[1]->m_pimpl->m_krParameters.p(), fs->GetIsoVolumeManager()->GetParameters(1));
    {
        ContinueAndRecord record;
        // The surface still has the first model's frame set, so the check fires and the second
        // model's list stays empty, as the count after this block confirms.
        second.model->addIsosurface(surfaces[0].p());
        EXPECT_TRUE(record.has("isosurf->m_pimpl->m_frameSet.isNull()", "Isosurfaces cannot be shared between models."));
        second.model->addIsovolume(volumes[0].p());
        EXPECT_TRUE(record.has("isosurf->m_pimpl->m_frameSet.isNull()", "Isovolumes cannot be shared between models."));
        // Pins a mended fault: indices at the count were read unchecked.
        EXPECT_EQ(nullptr, first.model->isosurface(2));
        EXPECT_EQ(nullptr, first.model->isovolume(2));
    }
    EXPECT_EQ(0u, second.model->isosurfaceCount());
    // Removal closes the gap, so the second surface moves from index 1 to index 0.
    first.model->removeIsosurface(surfaces[0].p());
    EXPECT_EQ(surfaces[1].p(), first.model->isosurface(0));
    // The kept id 0 is free again in the first model, taken in none.
    first.model->addIsosurface(surfaces[0].p());
    EXPECT_EQ(0, surfaces[0]->m_pimpl->m_krParameters->GetID());
    // Emptying the first model detaches its features; without this step the second model would
    // refuse them as shared.
    first.model->removeAllIsosurfaces();
    first.model->removeAllIsovolumes();
    EXPECT_EQ(0, fs->GetIsoVolumeManager()->GetNumVolumes());
    for (auto& s : surfaces) second.model->addIsosurface(s.p());
    for (auto& v : volumes) second.model->addIsovolume(v.p());
    EXPECT_EQ(2u, second.model->isosurfaceCount());
    EXPECT_EQ(2u, second.model->isovolumeCount());
    // Pins a mended fault: an isovolume coming back to a model where its id
    // is taken gets a free one.
    second.model->removeIsovolume(volumes[0].p());
    qln::PtrRef<Isovolume> third = new Isovolume;
    second.model->addIsovolume(third.p());
    second.model->addIsovolume(volumes[0].p());
    EXPECT_EQ(0, third->m_pimpl->m_krParameters->GetID());
    EXPECT_EQ(2, volumes[0]->m_pimpl->m_krParameters->GetID());
}

TEST(UgIsoFeatures, IsosurfaceDataAndSamplesMatchTheFramesSurface)
{
    UgBarModel m;
    qln::PtrRef<Isosurface> surface = ugSurfaceAt(1.5);
    surface->setMapVectorResultId(2);
    m.model->addIsosurface(surface.p());
    // The surface has to be added before the update, because its geometry is computed for the
    // frame at that point.
    ASSERT_TRUE(m.update());
    const KRDisplayIsoSurface* engine = m.frame(0)->GetIsoSurface(0);
    ASSERT_TRUE(engine);
    // Sums over the pieces of the engine's surface. The triangle sum counts vertex indices, three
    // to a triangle, which is also what allTriangles hands out.
    size_t engineVertices = 0, engineTriangles = 0;
    for (int i = 0; i < engine->GetNumFeatureExtractionResults(); ++i)
        if (const KRFeatureExtractionResult* piece = engine->GetFeatureExtractionResults(i); piece && piece->trianglesIndices)
        {
            engineTriangles += piece->trianglesIndices->size();
            engineVertices += piece->CurrentVertexArray()->size();
        }
    IsosurfaceData data;
    surface->data(1, &data);
    std::vector<unsigned int> triangles;
    std::vector<qln::Vec3d> vertices, vectors;
    std::vector<double> scalars;
    data.allTriangles(&triangles);
    data.allVertices(&vertices);
    data.allScalarResults(&scalars);
    data.allVectorResults(&vectors);
    ASSERT_GT(triangles.size(), 0u);
    EXPECT_EQ(engineTriangles, triangles.size());
    EXPECT_EQ(engineVertices, vertices.size());
    // The tolerance covers single precision in the engine; the plane itself is known exactly.
    for (const qln::Vec3d& v : vertices) EXPECT_NEAR(1.5, v.x(), 1e-6);
    for (double s : scalars) EXPECT_NEAR(1.5, s, 1e-6);
    ASSERT_EQ(vertices.size(), vectors.size());
    // The bar's vector is (x, 1, 0), so y is 1 wherever the surface cuts.
    EXPECT_NEAR(1.0, vectors[0].y(), 1e-6);

    // A second call on the same object appends instead of replacing. The indices of the added
    // triangles must be shifted by the vertices already there: with V vertices, an index t comes
    // back as t + V.
    surface->data(1, &data);
    std::vector<unsigned int> twice;
    data.allTriangles(&twice);
    ASSERT_EQ(2 * triangles.size(), twice.size());
    EXPECT_EQ(triangles[0] + vertices.size(), twice[triangles.size()]);

    EXPECT_NEAR(1.5, surface->sampleScalarValue(1, qln::Vec3d(1.5, 0.3, 0.6), kUgIsoAnyTriangle), 1e-6);
    EXPECT_NEAR(1.5, surface->sampleVector(1, qln::Vec3d(1.5, 0.3, 0.6), kUgIsoAnyTriangle).x(), 1e-6);
    // The model shows state 1 alone, so a request for state 3 has no frame to sample and yields
    // DBL_MAX, the mark for no value.
    EXPECT_EQ(DBL_MAX, surface->sampleScalarValue(3, qln::Vec3d(1.5, 0.3, 0.6), kUgIsoAnyTriangle));
    // The scalar tolerance is 1e-10 whatever the model's size: a point just
    // off the surface has no value.
    EXPECT_EQ(DBL_MAX, surface->sampleScalarValue(1, qln::Vec3d(1.5 + 1e-6, 0.3, 0.6), kUgIsoAnyTriangle));
    EXPECT_EQ(static_cast<double>(1e-10f), internal::kUgIsoSampleTolerance);
    // The tolerance is a float widened to double, which is why it is not exactly 1e-10; a plain
    // double literal would fail this comparison.
    EXPECT_EQ(1.000000013351432e-10, internal::kUgIsoSampleTolerance);
}

TEST(UgIsoFeatures, IsosurfaceDataSkipsPiecesWithoutTriangles)
{
    UgBarModel m;
    qln::PtrRef<Isosurface> surface = ugSurfaceAt(1.5);
    m.model->addIsosurface(surface.p());
    ASSERT_TRUE(m.update());
    KRDisplayIsoSurface* engine = m.frame(0)->GetIsoSurface(0);
    ASSERT_TRUE(engine);
    // A piece of vertices without triangles adds nothing, its vertices
    // included.
    KRFeatureExtractionResult* empty = new KRFeatureExtractionResult;
    zvl::ref<zvl::Array<zvl::Vec3f>> stray = new zvl::Array<zvl::Vec3f>(3);
    empty->SetVertexArray(stray.p());
    // The returned number is the index of the new piece, and so equals the count of pieces before
    // it. The loop below relies on this to sum over the earlier ones.
    const int added = engine->AddFeatureExtractionResults(empty);
    IsosurfaceData data;
    surface->data(1, &data);
    std::vector<qln::Vec3d> vertices;
    data.allVertices(&vertices);
    size_t expected = 0;
    for (int i = 0; i < added; ++i) expected += engine->GetFeatureExtractionResults(i)->CurrentVertexArray()->size();
    // If the stray piece were not skipped, the result would be three vertices larger.
    EXPECT_EQ(expected, vertices.size());
}

TEST(UgIsoFeatures, IsovolumeScalarsFollowTheSplitVertices)
{
    UgBarModel m;
    qln::PtrRef<Isovolume> volume = new Isovolume;
    volume->setIsoScalarResultId(1);
    volume->setMapScalarResultId(1);
    // The range cuts through the first two cells, so the volume has surfaces at x = 0.5 and x =
    // 1.5 as well as the bar's own sides between them.
    volume->setMinimumIsoValue(0.5);
    volume->setMaximumIsoValue(1.5);
    m.model->addIsovolume(volume.p());
    ASSERT_TRUE(m.update());
    IsovolumeData data;
    volume->data(1, &data);
    std::vector<qln::Vec3d> vertices;
    std::vector<double> scalars;
    data.allVertices(&vertices);
    data.allScalarResults(&scalars);
    ASSERT_FALSE(vertices.empty());
    // One value per vertex handed out, the value at that vertex (x).
    ASSERT_EQ(vertices.size(), scalars.size());
    // Scalar 1 is x in state 1, so a value paired with the wrong vertex shows up as soon as the
    // two differ in x.
    for (size_t i = 0; i < vertices.size(); ++i) EXPECT_NEAR(vertices[i].x(), scalars[i], 1e-6) << i;
    // The sample is the engine's own, with the fixed tolerance.
    KRDisplayIsoVolume* engine = m.frame(0)->GetIsoVolume(0);
    ASSERT_TRUE(engine && engine->GetNumFeatureExtractionResults() > 0);
    // A point on the side y = 0 of the bar, with x = 1 well inside the range, so it lies on the
    // skin of the volume.
    const KRVector at(1.0, 0.0, 0.5);
    double expectedSample = DBL_MAX;
    // Stops at the first piece that has a value there, so that a later piece cannot replace it.
    for (int i = 0; i < engine->GetNumFeatureExtractionResults() && expectedSample == DBL_MAX; ++i)
        if (const KRFeatureExtractionResult* piece = engine->GetFeatureExtractionResults(i))
            expectedSample = piece->SampleScalarValue(at, -1, static_cast<double>(1e-10f));
    // Makes sure that a value was found. Otherwise both sides of the next comparison could be
    // DBL_MAX and agree without testing anything.
    ASSERT_LT(expectedSample, 1e308);
    EXPECT_EQ(expectedSample, volume->sampleScalarValue(1, qln::Vec3d(1.0, 0.0, 0.5), kUgIsoAnyTriangle));

    // A piece with 4 node values and a split map of 6 entries gives 6.
    KRFeatureExtractionResult* piece = engine->GetFeatureExtractionResults(0);
    ASSERT_TRUE(piece->pDataScl);
    zvl::ref<zvl::Array<unsigned int>> map = new zvl::Array<unsigned int>(6);
    // The entries point at the original nodes, with 1 and 2 used twice as for split vertices. They
    // stay below 4, the number of node values set next.
    const unsigned int entries[] = {0, 1, 2, 3, 1, 2};
    for (size_t i = 0; i < 6; ++i) (*map)[i] = entries[i];
    piece->perVertexOriginalIndices = map;
    ASSERT_TRUE(piece->pDataScl->SetNumResults(4));
    // A new object, because the first one already holds the volume's data and the count below is
    // for a single call.
    IsovolumeData forged;
    volume->data(1, &forged);
    forged.allScalarResults(&scalars);
    // Six for the changed piece. The other pieces add the length of their split map, or their
    // number of node values where they have no map; those without triangles add nothing.
    size_t expected = 6;
    for (int i = 1; i < engine->GetNumFeatureExtractionResults(); ++i)
    {
        const KRFeatureExtractionResult* other = engine->GetFeatureExtractionResults(i);
        if (other && other->trianglesIndices && other->trianglesIndices->size() > 0)
            expected += other->perVertexOriginalIndices ? other->perVertexOriginalIndices->size()
                                                        : static_cast<size_t>(other->pDataScl->GetNumResults());
    }
    EXPECT_EQ(expected, scalars.size());
}

TEST(UgIsoFeatures, TextureIsKeptOrMadeOnce)
{
    qln::PtrRef<Isovolume> volume = new Isovolume;
    qln::PtrRef<qln::Image> image = new qln::Image(2, 1);
    image->setPixel(1, 0, 10, 20, 30, 255);
    volume->setTextureImage(image.p());
    EXPECT_EQ(image.p(), volume->textureImage());
    // The cast to const picks the const form of GetTextureImage. The reference also keeps this
    // engine image alive after the texture is cleared.
    zvl::ref<const KRRGBImage> engine = static_cast<const KRIsoVolumeAttributes&>(*volume->m_pimpl->m_krAttributes).GetTextureImage();
    ASSERT_TRUE(engine.notNull());
    EXPECT_EQ(2, engine->GetSize().width);
    // Later changes to the public image do not reach the engine's copy.
    image->setPixel(1, 0, 99, 99, 99, 255);
    // The engine stores three bytes to a pixel without alpha, so index 4 is 1 * 3 + 1, the green
    // of the second pixel: still 20, not 99.
    EXPECT_EQ(20, engine->GetImageDataPtr()[4]);
    volume->setTextureImage(nullptr);
    EXPECT_EQ(nullptr, volume->textureImage());
    // Clearing has to reach the engine attributes too, not just the public image.
    EXPECT_TRUE(static_cast<const KRIsoVolumeAttributes&>(*volume->m_pimpl->m_krAttributes).GetTextureImage().isNull());

    // A texture that came with the engine records (as from a file) becomes
    // one public image, handed out on every request.
    qln::PtrRef<Isovolume> stored = new Isovolume;
    zvl::ref<KRRGBImage> fileImage = new KRRGBImage;
    const unsigned char rgb[] = {1, 2, 3};
    ASSERT_TRUE(fileImage->SetRGBData(rgb, 1, 1));
    // Bypasses the public setter, so the feature has no public image yet when textureImage() is
    // first asked.
    stored->m_pimpl->m_krAttributes->SetTextureImage(fileImage.p());
    qln::Image* made = stored->textureImage();
    ASSERT_TRUE(made);
    EXPECT_EQ(1u, made->width());
    // Compares pointers: a new image on a second request would leave callers holding different
    // objects for one texture.
    EXPECT_EQ(made, stored->textureImage());
}
