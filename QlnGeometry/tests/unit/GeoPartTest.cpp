/*
 * Checks a part together with its settings and effects, both on its own and inside a geometry
 * model. The tests change a part, its data or its effect list, then read the result from the
 * bounding box, the effect's attachment to models or the model's dirty mask. Where a mask is
 * tested, the model is updated first so that earlier bits do not hide the change. Misuse is tested
 * twice over in places: once with failed checks throwing, and once with them going on, to see what
 * the call then returns or leaves behind.
 */
#include "GeoTestSupport.h"
#include "qlnConstants.h"
#include "qlnGeoDataIndexedTriangles.h"
#include "qlnGeoEffectColor.h"
#include "qlnGeoEffectColor_p.h"
#include "qlnGeoEffectLighting.h"
#include "qlnGeoGeometryModel.h"
#include "qlnGeoGeometryModel_p.h"
#include "qlnGeoPart.h"
#include "qlnGeoPartSettings.h"
#include "qlnGeoPart_p.h"

using namespace qln;
using namespace qln::geo;
using Private = GeometryModelPrivate;

namespace {

// A data object of a kind the component does not know.
class GeoForeignData : public Data
{
public:
    int type() const override { return 99; }
    BoundingBox boundingBox() const override { return BoundingBox(); }
};

// An effect that claims the colour code without being a colour effect.
class GeoImpostorEffect : public Effect
{
public:
    int type() const override { return COLOR; }
    PtrRef<Effect> clone() override { return PtrRef<Effect>(new GeoImpostorEffect); }
};

// The values run row by row, so the 10 is the x offset in the last column: (1, 2, 3) moves to (11,
// 2, 3).
const Mat4d kGeoShift(1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

using GeoPart = geotest::GeoTest;

} // namespace

TEST_F(GeoPart, NewPartDefaults)
{
    Part part;
    EXPECT_EQ(-1, part.id());
    EXPECT_TRUE(part.transformation().isIdentity());
    EXPECT_EQ(nullptr, part.data());
    EXPECT_EQ(nullptr, part.textureCoordinates());
    ASSERT_NE(nullptr, part.settings());
    EXPECT_TRUE(part.settings()->visible());
    EXPECT_TRUE(part.settings()->intersectable());
    EXPECT_EQ(0u, part.settings()->effectCount());
    EXPECT_FALSE(part.boundingBox().isValid());
    EXPECT_TRUE(part.m_pimpl->dirty());
}

TEST_F(GeoPart, BoundingBoxFollowsTheTransformation)
{
    Part part(new DataIndexedTriangles({Vec3d(0, 0, 0), Vec3d(1, 2, 3)}, {}));
    part.setTransformation(kGeoShift);
    EXPECT_TRUE(part.m_pimpl->hasTransformations());
    EXPECT_EQ(Vec3d(10, 0, 0), part.boundingBox().min());
    EXPECT_EQ(Vec3d(11, 2, 3), part.boundingBox().max());
    // A default matrix is the identity, so the part counts as untransformed again and the box is
    // that of the data alone.
    part.setTransformation(Mat4d());
    EXPECT_FALSE(part.m_pimpl->hasTransformations());
    EXPECT_EQ(Vec3d(0, 0, 0), part.boundingBox().min());
}

// Every change that moves the box shows at once (the region picks take
// their boxes from here).
TEST_F(GeoPart, BoundingBoxFollowsEveryChange)
{
    PtrRef<DataIndexedTriangles> data = new DataIndexedTriangles({Vec3d(0, 0, 0), Vec3d(1, 2, 3)}, {});
    Part part(data.p());
    part.setTransformation(kGeoShift);
    // Reading the box before each change matters: a box stored here and not refreshed would show
    // up in the next check.
    EXPECT_EQ(Vec3d(11, 2, 3), part.boundingBox().max());

    // The change is made on the data object, not through the part, and must still reach the part's
    // box: x is 4 + 10 = 14.
    data->setVertices({Vec3d(0, 0, 0), Vec3d(4, 5, 6)});
    EXPECT_EQ(Vec3d(14, 5, 6), part.boundingBox().max()) << "the data's vertices changed";

    part.setData(new DataIndexedTriangles({Vec3d(-1, -1, -1), Vec3d(0, 0, 0)}, {}));
    EXPECT_EQ(Vec3d(9, -1, -1), part.boundingBox().min()) << "another data object";

    // The new matrix replaces the old one and is not multiplied onto it: x is back at -1 instead
    // of 9, and y is -1 + 7 = 6.
    part.setTransformation(Mat4d(1, 0, 0, 0, 0, 1, 0, 7, 0, 0, 1, 0, 0, 0, 0, 1));
    EXPECT_EQ(Vec3d(-1, 6, -1), part.boundingBox().min()) << "another matrix";

    // The part let go of this data when it took the other object; the test's own reference has
    // kept it alive.
    data->removeAll();
    part.setData(data.p());
    EXPECT_FALSE(part.boundingBox().isValid()) << "data without vertices";
}

TEST_F(GeoPart, EffectListKeepsEntriesAndRemovesAllOfOne)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    // Data without primitives: the rebuild classifies it and merges nothing.
    PtrRef<Part> part = new Part(new DataIndexedTriangles);
    PtrRef<EffectColor> color = new EffectColor;
    PtrRef<EffectLighting> lighting = new EffectLighting;
    PartSettings* settings = part->settings();
    settings->addEffect(color.p());
    settings->addEffect(lighting.p());
    // The colour is listed twice on purpose. The index lookup must give its first place, 0, and
    // the model is counted once per listing, hence 2.
    settings->addEffect(color.p());
    model->addPart(part.p());
    EXPECT_EQ(3u, settings->effectCount());
    EXPECT_EQ(lighting.p(), settings->effect(1));
    EXPECT_EQ(0u, settings->effectIndex(color.p()));
    EXPECT_EQ(2u, color->m_pimpl->modelCount());

    // One call takes out both entries, 3 - 2 = 1, and with them the effect's last tie to the
    // model.
    settings->removeEffect(color.p());
    EXPECT_EQ(1u, settings->effectCount());
    EXPECT_EQ(UNDEFINED_SIZE_T, settings->effectIndex(color.p()));
    EXPECT_EQ(nullptr, color->m_pimpl->model());

    settings->removeAllEffects();
    // The update clears the bits left by emptying the list, so the mask read below shows what the
    // second call alone marks.
    model->update(false);
    settings->removeAllEffects();
    EXPECT_EQ(0u, model->m_pimpl->dirtyMask()) << "an empty list marks nothing";
}

TEST_F(GeoPart, FreePartChangesMarkTheModelWhenAdded)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    // Brings the new model's mask to zero, so that a bit set by the free part's changes would be
    // seen.
    model->update(true);
    PtrRef<Part> part = new Part;
    part->setTransformation(kGeoShift);
    part->setId(3);
    EXPECT_EQ(0u, model->m_pimpl->dirtyMask());
    model->addPart(part.p());
    EXPECT_EQ(Private::MODEL | Private::PART | Private::SETTINGS, model->m_pimpl->dirtyMask());
}

TEST_F(GeoPart, MisuseIsRefusedWithItsMessage)
{
    Part part;
    geotest::expectAssert([&] { part.setData(nullptr); }, "data", "Part data pointer is NULL");
    // A new matrix is the identity, so it has to be zeroed explicitly to reach this check.
    geotest::expectAssert([&] { Mat4d zero; zero.setZero(); part.setTransformation(zero); }, "!matrix.isZero()",
                          "Transformation matrix does not contain any values. (All zero)");
    geotest::expectAssert([&] { part.settings()->addEffect(nullptr); }, "effect", "Part effect pointer is NULL");
    geotest::expectAssert([&] { part.settings()->removeEffect(nullptr); }, "effect", "Effect pointer is NULL");
    PtrRef<EffectColor> absent = new EffectColor;
    geotest::expectAssert([&] { part.settings()->removeEffect(absent.p()); },
                          "std::find(m_effects.begin(), m_effects.end(), effect) != m_effects.end()", "Effect not found");
}

// Mended: reading an effect past the list handed out whatever lay there.
TEST_F(GeoPart, EffectPastTheListIsRefused)
{
    Part part;
    part.settings()->addEffect(new EffectLighting);
    // The list holds one effect, so 1 is the first index past its end.
    geotest::expectAssert([&] { part.settings()->effect(1); }, "index < effectCount()", "Index out of bounds");
    // From here on a failed check goes on instead of throwing, which lets the fallback value of
    // the call be read.
    geotest::ContinueOnAssert continueOnAssert;
    EXPECT_EQ(nullptr, part.settings()->effect(1));
    // The cast selects access through a const object, which must give the same null for an index
    // far past the end.
    EXPECT_EQ(nullptr, static_cast<const PartSettings*>(part.settings())->effect(5));
}

TEST_F(GeoPart, UnknownKindsAreNotAttached)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    PtrRef<Part> part = new Part(new DataIndexedTriangles);
    Data* known = part->data();
    model->addPart(part.p());
    PtrRef<GeoForeignData> foreign = new GeoForeignData;
    part->setData(foreign.p());
    EXPECT_EQ(known, part->data()) << "a data kind the component does not know leaves the part unchanged";

    PtrRef<GeoImpostorEffect> impostor = new GeoImpostorEffect;
    // The part is already in the model, so the effect is checked at once. It has been put in the
    // list before the check throws, which is why the rebuild below meets two impostors.
    geotest::expectAssert([&] { part->settings()->addEffect(impostor.p()); }, "dynamic_cast<EffectColor*>(effect)", nullptr);
    geotest::ContinueOnAssert continueOnAssert;
    PtrRef<Part> other = new Part;
    // Listing the impostor on a part without a model and then adding that part give one report
    // between them. The throw above came before the counter existed. The rebuild adds one for each
    // of the two parts: 1 + 2 = 3.
    other->settings()->addEffect(impostor.p());
    model->addPart(other.p());
    EXPECT_EQ(1u, other->settings()->effectCount()) << "listed, not attached";
    EXPECT_EQ(1u, continueOnAssert.countOf("dynamic_cast<EffectColor*>(effect)"));
    // The rebuild passes both listed impostors over, reporting each.
    model->update(false);
    EXPECT_EQ(3u, continueOnAssert.countOf("dynamic_cast<EffectColor*>(effect)"));
    // Detach here, while failed checks go on: detaching reports the
    // impostors again, which must not throw from the model's destructor.
    model->removeAllParts();
}
