/*
 * Exercises the part list of a geometry model together with the dirty mask that decides whether an
 * update rebuilds. Adding and removing parts takes effect at once for queries, while the filed
 * list is settled at the next update; until then additions and removals wait, and undoing one
 * restores the earlier order. Parts, data and effects point back to the private side of their
 * model, which is how a later change marks the right bits. The tests also cover objects moving
 * between models, shared effects, and calls refused by a check.
 */
#include "GeoTestSupport.h"
#include "qlnConstants.h"
#include "qlnGeoDataIndexedTriangles.h"
#include "qlnGeoDataIndexedTriangles_p.h"
#include "qlnGeoDataPoints.h"
#include "qlnGeoEffectColor.h"
#include "qlnGeoEffectColor_p.h"
#include "qlnGeoEffectOpacity.h"
#include "qlnGeoGeometryModel.h"
#include "qlnGeoGeometryModel_p.h"
#include "qlnGeoPart.h"
#include "qlnGeoPartSettings.h"
#include "qlnGeoPart_p.h"
#include "qlnGeoTextureCoordinates.h"
#include "qlnGeoTextureCoordinates_p.h"

#include <functional>
#include <vector>

using namespace qln;
using namespace qln::geo;
using Private = GeometryModelPrivate;

namespace {

// Gives each part its own data object and no effects, so parts from two calls share nothing unless
// a test attaches something to both.
PtrRef<Part> makeTrianglePart(int id)
{
    PtrRef<Part> part = new Part(new DataIndexedTriangles({Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0)}, {0, 1, 2}));
    part->setId(id);
    return part;
}

// Collects raw pointers so that a comparison checks identity and order in one go. The cast drops
// the const that comes with reading through a const model, and nothing is changed through it.
std::vector<Part*> partsInOrder(const GeometryModel& model)
{
    std::vector<Part*> result;
    for (size_t i = 0; i < model.partCount(); ++i) result.push_back(const_cast<Part*>(model.part(i)));
    return result;
}

using GeoModelPartList = geotest::GeoTest;

} // namespace

TEST_F(GeoModelPartList, NewModelIsCleanAndForcedUpdateRebuildsEmptyModel)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    EXPECT_EQ(0u, model->partCount());
    EXPECT_FALSE(model->m_pimpl->isDirty());
    // The private update reports whether it rebuilt anything; a clean model without force answers
    // false, and the public call below sends no notification either.
    EXPECT_FALSE(model->m_pimpl->update(false));
    model->update(false);
    EXPECT_TRUE(model->notifications().empty());
    // Force rebuilds even an empty, clean model, and listeners hear of it once. The view is null
    // because the update was not started by one.
    model->update(true);
    ASSERT_EQ(1u, model->notifications().size());
    EXPECT_EQ(1, model->notifications()[0].action);
    EXPECT_EQ(nullptr, model->notifications()[0].view);
    EXPECT_FALSE(model->boundingBox().isValid());
    EXPECT_EQ(0u, model->renderedPartCount());
}

TEST_F(GeoModelPartList, OrderIsSurvivorsThenAdditionsAndStaysAtRebuild)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    std::vector<PtrRef<Part>> parts;
    for (int i = 0; i < 6; ++i) parts.push_back(makeTrianglePart(i));
    // The sixth part is held back and joins after the removals, so the test can tell an append
    // from the filling of a freed slot.
    for (int i = 0; i < 5; ++i) model->addPart(parts[i].p());
    model->update(false);
    model->removePart(parts[3].p());
    model->removePart(parts[1].p());
    model->addPart(parts[5].p());

    // Parts 1 and 3 leave 0, 2 and 4 in their old order, and 5 follows at index 3. Indices already
    // skip the parts waiting for removal, before any update has run.
    const std::vector<Part*> expected = {parts[0].p(), parts[2].p(), parts[4].p(), parts[5].p()};
    EXPECT_EQ(expected, partsInOrder(*model));
    EXPECT_EQ(4u, model->partCount());
    EXPECT_EQ(3u, model->partIndex(parts[5].p()));
    EXPECT_EQ(UNDEFINED_SIZE_T, model->partIndex(parts[1].p()));
    EXPECT_FALSE(model->hasPart(parts[1].p()));
    EXPECT_TRUE(model->hasPart(parts[5].p()));

    // The rebuild settles the waiting lists and must give the same order, or an index read before
    // the update would mean another part afterwards.
    model->update(false);
    EXPECT_FALSE(model->m_pimpl->isDirty());
    EXPECT_EQ(expected, partsInOrder(*model));
}

TEST_F(GeoModelPartList, RemovedThenAddedPartKeepsItsPlace)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    PtrRef<Part> a = makeTrianglePart(1), b = makeTrianglePart(2), c = makeTrianglePart(3);
    model->addPart(a.p());
    model->addPart(b.p());
    model->addPart(c.p());
    model->update(false);
    model->removePart(b.p());
    // Adding the part again before an update cancels its waiting removal. Treated as a new
    // addition it would come last, giving a, c, b.
    model->addPart(b.p());
    EXPECT_EQ((std::vector<Part*>{a.p(), b.p(), c.p()}), partsInOrder(*model));
    EXPECT_TRUE(model->hasPart(b.p()));
}

TEST_F(GeoModelPartList, AddedThenRemovedPartLeavesNoTraceButStillRebuilds)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    model->update(true);
    PtrRef<Part> part = makeTrianglePart(1);
    model->addPart(part.p());
    model->removePart(part.p());
    EXPECT_EQ(0u, model->partCount());
    EXPECT_EQ(nullptr, part->m_pimpl->model());
    // The two waiting entries cancel out, but the MODEL bit set on the way stays, so the next
    // unforced update rebuilds although the list is as before.
    EXPECT_NE(0u, model->m_pimpl->dirtyMask() & Private::MODEL);
    EXPECT_TRUE(model->m_pimpl->update(false));
}

TEST_F(GeoModelPartList, RemoveAllThenAddOneGivesThatPartFirst)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    PtrRef<Part> a = makeTrianglePart(1), b = makeTrianglePart(2), c = makeTrianglePart(3);
    model->addPart(a.p());
    model->update(false);
    // One part is filed by the update and the other still waits to be added, so removeAllParts has
    // to detach both kinds.
    model->addPart(b.p());
    model->removeAllParts();
    EXPECT_EQ(0u, model->partCount());
    EXPECT_EQ(nullptr, a->m_pimpl->model());
    EXPECT_EQ(nullptr, b->m_pimpl->model());
    model->addPart(c.p());
    // The removed part a is still waiting at this point, yet it takes up no index, so c is found
    // at 0 before the update as well as after it.
    ASSERT_EQ(1u, model->partCount());
    EXPECT_EQ(c.p(), model->part(0));
    model->update(false);
    EXPECT_EQ(c.p(), model->part(0));
}

TEST_F(GeoModelPartList, PartByIdIgnoresIdsWaitingForRemoval)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    PtrRef<Part> first = makeTrianglePart(7), second = makeTrianglePart(7), other = makeTrianglePart(8);
    model->addPart(first.p());
    model->addPart(other.p());
    model->update(false);
    EXPECT_EQ(first.p(), model->partById(7));
    model->addPart(second.p());
    // Both parts carry id 7 now, and the waiting addition is found before the filed part.
    EXPECT_EQ(second.p(), model->partById(7));
    model->removePart(first.p());
    // An id that belongs to a part waiting for removal is not found at all, even though the second
    // part with id 7 is in the model. The update drops the removed part and the id works again.
    EXPECT_EQ(nullptr, model->partById(7));
    EXPECT_EQ(nullptr, model->partById(99));
    model->update(false);
    EXPECT_EQ(second.p(), model->partById(7));
}

TEST_F(GeoModelPartList, EachChangeSetsItsDirtyBits)
{
    // A row names a change and the exact mask it must leave. The change gets the model, its one
    // part and the colour effect on that part, and uses what it needs.
    struct Case
    {
        const char* name;
        std::function<void(GeometryModel&, Part&, EffectColor&)> change;
        unsigned int bits;
    };
    // Rows that set an equal value expect 0, since a needless bit would cost a rebuild. Replacing
    // an object marks both the holder and the new content, as with new data giving PART and
    // DATA_POINTS, whereas editing it in place marks the content alone. Removing effects is a
    // change of settings and leaves EFFECT clear.
    const Case cases[] = {
        {"vertices", [](GeometryModel&, Part& p, EffectColor&) { static_cast<DataIndexedTriangles*>(p.data())->setVertices({Vec3d(2, 2, 2)}); }, Private::DATA_INDEXED_TRIANGLES},
        {"part matrix", [](GeometryModel&, Part& p, EffectColor&) { p.setTransformation(Mat4d(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1)); }, Private::PART},
        {"equal part matrix", [](GeometryModel&, Part& p, EffectColor&) { p.setTransformation(Mat4d()); }, 0},
        {"new data", [](GeometryModel&, Part& p, EffectColor&) { p.setData(new DataPoints({Vec3d(1, 1, 1)})); }, Private::PART | Private::DATA_POINTS},
        {"same data", [](GeometryModel&, Part& p, EffectColor&) { p.setData(p.data()); }, 0},
        {"coordinates", [](GeometryModel&, Part& p, EffectColor&) { p.setTextureCoordinates(new TextureCoordinates); }, Private::PART | Private::DATA_TEXTURE_COORDS},
        {"visibility", [](GeometryModel&, Part& p, EffectColor&) { p.settings()->setVisible(false); }, Private::SETTINGS},
        {"same visibility", [](GeometryModel&, Part& p, EffectColor&) { p.settings()->setVisible(true); }, 0},
        {"intersectability", [](GeometryModel&, Part& p, EffectColor&) { p.settings()->setIntersectable(false); }, Private::SETTINGS},
        {"dirty effect added", [](GeometryModel&, Part& p, EffectColor&) { p.settings()->addEffect(new EffectOpacity(0.5f)); }, Private::SETTINGS | Private::EFFECT},
        {"effect value", [](GeometryModel&, Part&, EffectColor& e) { e.setColor(Color3f(1, 0, 0)); }, Private::EFFECT},
        {"effect value as applied", [](GeometryModel&, Part&, EffectColor& e) { e.setColor(QLN_GEO_DEFAULT_COLOR); }, 0},
        {"effects removed", [](GeometryModel&, Part& p, EffectColor&) { p.settings()->removeAllEffects(); }, Private::SETTINGS},
        {"identifier", [](GeometryModel&, Part& p, EffectColor&) { p.setId(42); }, 0},
        {"model matrix", [](GeometryModel& m, Part&, EffectColor&) { m.setTransformation(Mat4d(1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)); }, Private::MODEL},
        {"equal model matrix", [](GeometryModel& m, Part&, EffectColor&) { m.setTransformation(Mat4d()); }, 0},
        {"part removed", [](GeometryModel& m, Part& p, EffectColor&) { m.removePart(&p); }, Private::MODEL},
        {"all removed", [](GeometryModel& m, Part&, EffectColor&) { m.removeAllParts(); }, Private::MODEL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Model, part and effect are new in each round, so bits left by one row can't reach the
        // next.
        PtrRef<GeometryModel> model = new GeometryModel;
        PtrRef<Part> part = makeTrianglePart(1);
        PtrRef<EffectColor> effect = new EffectColor;
        part->settings()->addEffect(effect.p());
        model->addPart(part.p());
        model->update(false);
        // Both conditions must hold before the change: a bit left over from the setup would be
        // counted as the row's own, and an effect that is still dirty would hide whether setting
        // its value marks anything.
        ASSERT_EQ(0u, model->m_pimpl->dirtyMask());
        ASSERT_FALSE(effect->m_pimpl->dirty());
        c.change(*model, *part, *effect);
        EXPECT_EQ(c.bits, model->m_pimpl->dirtyMask());
    }
}

TEST_F(GeoModelPartList, AttachingMarksWhatIsDirtyAndFreeChangesMarkNothing)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    model->update(true);
    PtrRef<Part> part = makeTrianglePart(1);
    part->setTextureCoordinates(new TextureCoordinates);
    part->settings()->addEffect(new EffectColor);
    // A free part has no model to report to, so its changes stay recorded on the objects until it
    // is attached.
    EXPECT_EQ(0u, model->m_pimpl->dirtyMask());
    model->addPart(part.p());
    // Attaching gathers the marks of the part, its settings, effect, data and texture coordinates,
    // and adds MODEL for the changed list.
    EXPECT_EQ(Private::MODEL | Private::PART | Private::SETTINGS | Private::EFFECT | Private::DATA_INDEXED_TRIANGLES |
                  Private::DATA_TEXTURE_COORDS,
              model->m_pimpl->dirtyMask());
    // The data points at the private side of the model, and through that link later vertex changes
    // reach the mask.
    EXPECT_EQ(model->m_pimpl.get(), part->data() ? static_cast<DataIndexedTriangles*>(part->data())->m_pimpl->model() : nullptr);
}

TEST_F(GeoModelPartList, SharedEffectCountsAttachmentsAndRefusesSecondModel)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    PtrRef<GeometryModel> other = new GeometryModel;
    PtrRef<EffectColor> shared = new EffectColor;
    PtrRef<Part> a = makeTrianglePart(1), b = makeTrianglePart(2), c = makeTrianglePart(3);
    a->settings()->addEffect(shared.p());
    b->settings()->addEffect(shared.p());
    model->addPart(a.p());
    model->addPart(b.p());
    // The effect counts one attachment per part and not per model, so removing the first part must
    // leave it attached through the second.
    EXPECT_EQ(2u, shared->m_pimpl->modelCount());
    model->removePart(a.p());
    EXPECT_EQ(1u, shared->m_pimpl->modelCount());
    EXPECT_EQ(model->m_pimpl.get(), shared->m_pimpl->model());

    c->settings()->addEffect(shared.p());
    // The part itself is free, so it is the shared effect, still held by the first model, that
    // makes this fail.
    geotest::expectAssert([&] { other->addPart(c.p()); }, "m_model == model", "Already associated with another model");
}

// Mended: a part removed from one model and then added to another was
// detached a second time by the first model's removeAllParts, taking it,
// its data and its effects from the second model.
TEST_F(GeoModelPartList, RemoveAllLeavesPartsThatJoinedAnotherModel)
{
    PtrRef<GeometryModel> first = new GeometryModel;
    PtrRef<GeometryModel> second = new GeometryModel;
    PtrRef<Part> part = makeTrianglePart(1);
    PtrRef<EffectColor> effect = new EffectColor;
    part->settings()->addEffect(effect.p());
    first->addPart(part.p());
    first->update(false);
    // No update follows, so the part stays on the first model's list of waiting removals while it
    // joins the second.
    first->removePart(part.p());
    second->addPart(part.p());
    second->update(false);

    first->removeAllParts();
    EXPECT_TRUE(second->hasPart(part.p()));
    EXPECT_EQ(second->m_pimpl.get(), part->m_pimpl->model());
    EXPECT_EQ(second->m_pimpl.get(), effect->m_pimpl->model());
    // Setting a value shows that the link still works and not merely that the pointer is kept: the
    // mark arrives at the second model, and EFFECT is the only bit there.
    effect->setColor(Color3f(1, 0, 0));
    EXPECT_EQ(Private::EFFECT, second->m_pimpl->dirtyMask());
    second->removePart(part.p());
    EXPECT_EQ(nullptr, part->m_pimpl->model());
    EXPECT_EQ(nullptr, effect->m_pimpl->model());
}

TEST_F(GeoModelPartList, DestroyedModelLetsItsPartsJoinAnother)
{
    PtrRef<Part> part = makeTrianglePart(1);
    {
        // The reference in this block is the sole owner, so the model is destroyed at the closing
        // brace while the part lives on outside.
        PtrRef<GeometryModel> model = new GeometryModel;
        model->addPart(part.p());
        model->update(false);
    }
    EXPECT_EQ(nullptr, part->m_pimpl->model());
    PtrRef<GeometryModel> other = new GeometryModel;
    other->addPart(part.p());
    EXPECT_TRUE(other->hasPart(part.p()));
}

TEST_F(GeoModelPartList, MisuseIsRefusedWithItsMessage)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    PtrRef<Part> part = makeTrianglePart(1);
    geotest::expectAssert([&] { model->addPart(nullptr); }, "part", "Part pointer is NULL");
    geotest::expectAssert([&] { model->removePart(nullptr); }, "part", "Part pointer is NULL");
    geotest::expectAssert([&] { static_cast<void>(model->hasPart(nullptr)); }, "part", "Part is NULL");
    geotest::expectAssert([&] { model->part(0); }, "index < partCount()", "Index out of bounds");
    geotest::expectAssert([&] { model->removePart(part.p()); }, "m_pimpl->hasPart(part)",
                          "Trying to remove a part that does not exist in the model");
    model->addPart(part.p());
    geotest::expectAssert([&] { model->addPart(part.p()); }, "!m_pimpl->hasPart(part)",
                          "Trying to add a part already present in the model");
    // A second model refuses a part that is held elsewhere, and the refusal must leave both sides
    // as they were: nothing in the new list, and the part still pointing at its first model.
    PtrRef<GeometryModel> other = new GeometryModel;
    geotest::expectAssert([&] { other->addPart(part.p()); }, "!part->m_pimpl->model()",
                          "Part is already associated with a model");
    EXPECT_EQ(0u, other->partCount());
    EXPECT_EQ(model->m_pimpl.get(), part->m_pimpl->model());
}

// Mended: after these checks failed the calls went on, handing null to the
// private side, reading past the part list, or filing a part twice or in
// two models.
TEST_F(GeoModelPartList, FailedChecksStopTheCall)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    PtrRef<Part> part = makeTrianglePart(1);
    model->addPart(part.p());
    // From here on a failed check is counted and the call carries on, so each function has to
    // return by itself before it touches anything.
    geotest::ContinueOnAssert continueOnAssert;
    model->addPart(nullptr);
    model->removePart(nullptr);
    EXPECT_EQ(nullptr, model->part(1));
    model->addPart(part.p());
    EXPECT_EQ(1u, model->partCount());
    EXPECT_EQ(1u, part->m_pimpl->modelCount());
    PtrRef<GeometryModel> other = new GeometryModel;
    other->addPart(part.p());
    EXPECT_EQ(0u, other->partCount());
    EXPECT_EQ(1u, part->m_pimpl->modelCount());
    model->update(false);
    model->removePart(part.p());
    model->removePart(part.p());
    EXPECT_EQ(0u, model->partCount());
    EXPECT_EQ(nullptr, part->m_pimpl->model());
    // The six are the null add, the null remove, the index 1, the repeated add, the add to a
    // second model and the second remove.
    EXPECT_EQ(6u, continueOnAssert.count());
}

TEST_F(GeoModelPartList, PartWaitingForRemovalFromTwoModelsKeepsEachPlace)
{
    PtrRef<GeometryModel> first = new GeometryModel;
    PtrRef<GeometryModel> second = new GeometryModel;
    PtrRef<Part> p = makeTrianglePart(1), q = makeTrianglePart(2), r = makeTrianglePart(3);
    first->addPart(p.p());
    first->addPart(q.p());
    first->update(false);
    second->addPart(r.p());
    second->update(false);

    first->removePart(p.p());
    // The first model has not updated, so the part now waits for removal there while it is a
    // member here. Both models have to keep track of it separately.
    second->addPart(p.p());
    second->update(false);
    second->removePart(p.p());
    EXPECT_FALSE(first->hasPart(p.p()));
    EXPECT_FALSE(second->hasPart(p.p()));
    EXPECT_EQ((std::vector<Part*>{q.p()}), partsInOrder(*first));
    EXPECT_EQ((std::vector<Part*>{r.p()}), partsInOrder(*second));

    // Cancels the removal waiting in the second model. The first model's waiting removal stays, or
    // the part would lose its leading place there.
    second->addPart(p.p());
    EXPECT_EQ((std::vector<Part*>{r.p(), p.p()}), partsInOrder(*second)) << "back in its place in the second model";
    second->removePart(p.p());
    first->addPart(p.p());
    EXPECT_EQ((std::vector<Part*>{p.p(), q.p()}), partsInOrder(*first)) << "back in its place in the first model";
    // The second model settles its removal while the part already belongs to the first again, and
    // this must not detach it there.
    second->update(false);
    first->update(false);
    EXPECT_EQ((std::vector<Part*>{p.p(), q.p()}), partsInOrder(*first));
    EXPECT_EQ((std::vector<Part*>{r.p()}), partsInOrder(*second));
    // Once both models have updated, no waiting removal may remain noted on the part.
    EXPECT_EQ(nullptr, p->m_pimpl->waitingToBeRemovedFrom());
}
