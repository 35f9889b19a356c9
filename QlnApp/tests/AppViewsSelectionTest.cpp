// Views with their selections, and the selection's adds: hits the host
// picked, and hits picked along the line of sight from the current view's
// eye through a node, element centroid or point of the current part.

#include "AppMemoryModel.h"
#include "AppTestSupport.h"

#include "qlnAppModels.h"
#include "qlnAppParts.h"
#include "qlnAppSelection.h"
#include "qlnAppViews.h"

#include "qlnUgDataGeometry.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataState.h"
#include "qlnUgModelSpec.h"

#include "qlnVisCamera.h"
#include "qlnVisView.h"
#include "zvlCamera.h"
#include "zvlMatrix4.h"

using qln::app::Models;
using qln::app::Parts;
using qln::app::Selection;
using qln::app::Views;

namespace {

// Drives the process-wide Views, Parts and Models facades through the selection that belongs to a
// view. The fixture's setUp fills the facades and hands back the current view's selection; the
// tests then add hits to it, either ready made or by index. An add by index takes its target from
// the current part, its ray's start from the current view and its hit from the current model, so
// the stored item is what the ray meets first, even on another part. Refused calls run under a
// recorder, so a test can compare the failed condition's text and then check that the selection or
// view list kept its state.
class AppViewsSelection : public apptest::AppFacadeTest
{
protected:
    // A memory model of two parts in one geometry (cubes at x 0..1 and
    // 2..3), updated, part 0 current, and a view whose eye sits at `eye`
    // (the camera looks down -z).
    Selection* setUp(const qln::Vec3d& eye, size_t geometries = 1, size_t parts = 2)
    {
        // Unlike SetUp, which runs by itself and empties the facades, this is called by the tests
        // that need a model. The order counts: the update acts on the current model, so the model
        // must be in the facade first, and a part can become current only once its model is there.
        m_source = apptest::memorySource(geometries, parts);
        m_model = new qln::ug::UnstructGridModel;
        m_model->setDataSource(m_source.p());
        m_model->modelSpec().setStateId(1);
        Models::instance()->add(m_model.p());
        EXPECT_TRUE(apptest::updateCurrentModel());
        Parts::instance()->setCurrentIndex(0);
        qln::PtrRef<qln::vis::View> view = Views::instance()->add();
        zvl::Mat4d viewMatrix;
        // With no rotation in the matrix, a translation of minus the eye maps the eye to the
        // origin. An eye at (-10, 0.5, 0.5) gives the last column (10, -0.5, -0.5).
        viewMatrix.setRowCol(0, 3, -eye.x());
        viewMatrix.setRowCol(1, 3, -eye.y());
        viewMatrix.setRowCol(2, 3, -eye.z());
        view->internal_zvlCamera()->setViewMatrix(viewMatrix);
        // The pointer is a borrowed one. A test that removes the view and goes on using the
        // selection has to take its own reference first.
        return Views::instance()->currentViewSelection();
    }
    // Only the state id is filled in, which is enough for a ready-made hit to be accepted while a
    // model is current. Tests that must tell two hits apart set the item index as well.
    qln::ug::HitItem hitOnState1() const
    {
        qln::ug::HitItem hit;
        hit.setStateId(1);
        return hit;
    }

    // Kept beside the facades so that a test can compare a selection with the source data and cast
    // rays at the model directly.
    qln::PtrRef<qln::ug::DataSourceMemory> m_source;
    qln::PtrRef<qln::ug::UnstructGridModel> m_model;
};

} // namespace

// Follows one view and its selection while the indexes move beneath them. Identity is compared by
// pointer, since removing a view shifts the later ones down by one.
TEST_F(AppViewsSelection, RemovingAViewTakesItsSelectionAlong)
{
    Views* views = Views::instance();
    EXPECT_EQ(nullptr, views->current());
    EXPECT_EQ(nullptr, views->currentViewSelection());
    EXPECT_TRUE(views->removeCurrent()) << "true with no view";
    // These references keep removed views alive, so their pointers can still be looked up after
    // the list has dropped them.
    std::vector<qln::PtrRef<qln::vis::View>> added;
    for (int i = 0; i < 3; ++i) added.push_back(views->add());
    EXPECT_EQ(2u, views->currentIndex());
    const qln::PtrRef<Selection> secondSelection = views->viewSelection(1);
    EXPECT_EQ(secondSelection.p(), views->viewSelection(added[1].p()));

    // Removing index 0 of three moves the current index from 2 to 1, yet the current view is the
    // same object. The second view's selection moves along with it, from index 1 to index 0.
    EXPECT_TRUE(views->remove(size_t(0)));
    EXPECT_EQ(2u, views->count());
    EXPECT_EQ(1u, views->currentIndex());
    EXPECT_EQ(added[2].p(), views->current());
    EXPECT_EQ(secondSelection.p(), views->viewSelection(size_t(0)));
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, views->indexOf(added[0].p()));

    views->setCurrent(added[1].p());
    EXPECT_EQ(0u, views->currentIndex());
    // The current view is at index 0 of two. Once it is gone the remaining view takes over as
    // current, and only removing that last one leaves the index undefined.
    EXPECT_TRUE(views->removeCurrent());
    EXPECT_EQ(added[2].p(), views->current());
    EXPECT_TRUE(views->remove(added[2].p()));
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, views->currentIndex());
}

TEST_F(AppViewsSelection, ViewMisuseFailsItsCheck)
{
    // Never added to the facade, so a lookup by pointer cannot find it.
    const qln::PtrRef<qln::vis::View> stranger = new qln::vis::View;
    Views::instance()->add();
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* condition;
        const char* message;
    };
    // With a single view listed, index 1 is the first one past the end. The undefined index is
    // refused here too, although the Parts facade accepts it as "no current part". Both refused
    // removals still answer true, so their return value does not tell a refusal from a removal.
    const Case cases[] = {
        {"no current view", [] { Views::instance()->setCurrentIndex(qln::UNDEFINED_SIZE_T); }, "index < count()",
         nullptr},
        {"view past the end", [] { EXPECT_EQ(nullptr, Views::instance()->get(1)); }, "index < count()", nullptr},
        {"remove past the end", [] { EXPECT_TRUE(Views::instance()->remove(size_t(1))); }, "index < count()", nullptr},
        {"info past the end", [] { Views::instance()->viewInfo(size_t(1)); }, "index < count()", nullptr},
        {"selection past the end", [] { EXPECT_EQ(nullptr, Views::instance()->viewSelection(size_t(1))); },
         "index < count()", nullptr},
        {"unlisted view current", [&] { Views::instance()->setCurrent(stranger.p()); },
         "index != qln::UNDEFINED_SIZE_T", "View not found : cannot set it as current."},
        {"remove an unlisted view", [&] { EXPECT_TRUE(Views::instance()->remove(stranger.p())); },
         "index != qln::UNDEFINED_SIZE_T", "View not found : cannot remove it"},
    };
    for (const Case& c : cases)
    {
        // A fresh recorder for each row lets the test run on after the failed check and keeps the
        // count of one limited to that row's call.
        ugtest::ContinueAndRecord misuse;
        c.call();
        EXPECT_TRUE(misuse.has(c.condition, c.message ? c.message : "")) << c.what << "\n" << misuse.all();
        EXPECT_EQ(1u, misuse.count()) << c.what;
    }
    // The one listed view is still there and still current, so none of the refused calls changed
    // the list.
    EXPECT_EQ(1u, Views::instance()->count());
    EXPECT_EQ(0u, Views::instance()->currentIndex());
}

// Goes through the selection's own bookkeeping with ready-made hits, without casting a ray. An add
// answers the number of items held afterwards, not the index of the new one.
TEST_F(AppViewsSelection, AddsReplaceTheItemUnlessMultiSelectionIsOn)
{
    Selection* selection = setUp(qln::Vec3d(0.5, 0.5, 10.0));
    ASSERT_NE(nullptr, selection);
    EXPECT_EQ(0, static_cast<int>(selection->itemType()));
    EXPECT_FALSE(selection->isMultiSelectionEnabled());
    qln::ug::HitItem first = hitOnState1(), second = hitOnState1();
    first.setItemIndex(0);
    second.setItemIndex(1);
    EXPECT_EQ(1u, selection->add(first)) << "any kind of hit, whatever the item type";
    EXPECT_EQ(1u, selection->add(second));
    // The second hit took the place of the first, so index 0 now answers item index 1 and the
    // count has stayed at 1.
    EXPECT_EQ(1u, selection->get(0).itemIndex());
    {
        ugtest::ContinueAndRecord misuse;
        // A refused read still returns a hit, one whose item index is undefined, so a caller gets
        // no null to test for.
        EXPECT_EQ(qln::UNDEFINED_SIZE_T, selection->get(1).itemIndex());
        EXPECT_TRUE(misuse.has("index < count()")) << misuse.all();
    }
    selection->enableMultiSelection(true);
    selection->removeAll();
    // The three hits are equal and each is kept, giving counts of 1, 2 and 3: equal hits are not
    // merged.
    for (size_t i = 1; i <= 3; ++i) EXPECT_EQ(i, selection->add(hitOnState1()));
    selection->enableMultiSelection(false);
    EXPECT_EQ(3u, selection->count()) << "switching off keeps the items";
    static_cast<void>(selection->get(0));
    {
        // With multi-selection off only index 0 may be used, even though three items are held. The
        // read and the removal at index 2 fail the same condition, hence two records, and the
        // removal takes nothing away.
        ugtest::ContinueAndRecord misuse;
        static_cast<void>(selection->get(2));
        selection->remove(2);
        EXPECT_EQ(2u, apptest::countOf(misuse, "m_multiSelect || index == 0")) << misuse.all();
        EXPECT_EQ(3u, selection->count());
    }
    selection->setItemType(Selection::NODE);
    EXPECT_EQ(0u, selection->count()) << "another kind empties it";
    selection->enableMultiSelection(true);
    selection->add(hitOnState1());
    selection->setItemType(Selection::NODE);
    EXPECT_EQ(1u, selection->count()) << "the same kind keeps it";
    const int geometryId = m_source->state(0)->geometry(0)->id();
    // The selection keeps a geometry id for each item, which here must equal the id of the only
    // geometry in the source's state 1.
    EXPECT_EQ(geometryId, selection->initialGeometryId(0));
    selection->set(0, first);
    EXPECT_EQ(0u, selection->get(0).itemIndex());
    selection->remove(0);
    EXPECT_EQ(0u, selection->count());
}

// The eye looks along +x from the left, so every ray towards part 1 (the
// current part) passes through the face of part 0 first: the hits lie well
// inside a face, on part 0 (id 1, index 0 in its geometry).
TEST_F(AppViewsSelection, AddsByIndexPickAlongTheLineOfSight)
{
    // For a corner of part 1 at x 2, the ray crosses the plane x 0 after 10/12 of its way. It is
    // then about 0.42 off the face's centre in y and z, so some 0.08 inside the edges of part 0's
    // face.
    Selection* selection = setUp(qln::Vec3d(-10.0, 0.5, 0.5));
    Parts::instance()->setCurrentIndex(1);
    selection->enableMultiSelection(true);
    {
        ugtest::ContinueAndRecord misuse;
        // No item type has been set yet, so the add is refused and answers the unchanged count of
        // 0.
        EXPECT_EQ(0u, selection->addNode(0));
        EXPECT_TRUE(misuse.has("m_itemType == Selection::NODE",
                               "Cannot add node to selection because it's current type is not nodes."))
            << misuse.all();
    }
    selection->setItemType(Selection::NODE);
    EXPECT_EQ(1u, selection->addNode(0));
    qln::ug::HitItem hit = selection->get(0);
    EXPECT_EQ(1, hit.stateId());
    EXPECT_EQ(1, hit.partId());
    EXPECT_EQ(0u, hit.itemIndex());

    // Each change of type empties the selection, which is why the next add answers 1 again
    // although multi-selection is on.
    selection->setItemType(Selection::ELEMENT_SURFACE);
    // A hexahedron has six surfaces, so 5 is the last valid index.
    EXPECT_EQ(1u, selection->addElementSurface(0, 5));
    EXPECT_EQ(5u, selection->get(0).elementLocalSurfaceIndex());
    EXPECT_EQ(1, selection->get(0).partId());

    selection->setItemType(Selection::ELEMENT_NODE);
    EXPECT_EQ(1u, selection->addElementNode(0, 7));
    EXPECT_EQ(Selection::ELEMENT_NODE, selection->itemType());
    EXPECT_EQ(1, selection->get(0).stateId());
    {
        ugtest::ContinueAndRecord misuse;
        // Local nodes run from 0 to 7, so 8 is refused. The answer is 1 because the item added
        // before is still held; a refused add does not answer 0 as such.
        EXPECT_EQ(1u, selection->addElementNode(0, 8));
        EXPECT_TRUE(misuse.has("localNodeIndex < nodesPerElement")) << misuse.all();
    }

    selection->setItemType(Selection::COORDINATE);
    EXPECT_EQ(1u, selection->addCoordinate(qln::Vec3d(2.5, 0.5, 0.5)));
    EXPECT_EQ(1, selection->get(0).stateId());
    {
        ugtest::ContinueAndRecord misuse;
        // This ray is already at y 8.75 when it reaches x 0, far above both cubes. A miss leaves
        // the state id at -1, and the check on that id keeps the empty hit out of the selection.
        EXPECT_EQ(1u, selection->addCoordinate(qln::Vec3d(50.0, 50.0, 0.0))) << "multi-selection keeps the one before";
        EXPECT_TRUE(misuse.has("hitItem.stateId() != -1")) << misuse.all();
    }
}

TEST_F(AppViewsSelection, ANodeHiddenBehindAnotherPartPicksThatPart)
{
    // The eye looks along +x from the left: part 0 hides part 1.
    Selection* selection = setUp(qln::Vec3d(-10.0, 0.5, 0.5));
    // The current part only supplies the point to aim at; it does not limit which part the ray may
    // hit.
    Parts::instance()->setCurrentIndex(1);
    selection->setItemType(Selection::NODE);
    ASSERT_EQ(1u, selection->addNode(0));
    EXPECT_EQ(1, selection->get(0).partId()) << "part 0 (id 1) was hit, not the current part (id 2)";
    EXPECT_EQ(0u, selection->get(0).itemIndex());
    selection->setItemType(Selection::ELEMENT);
    // The ray towards the centroid (2.5, 0.5, 0.5) runs parallel to the x axis and enters part 0
    // in the middle of its face at x 0.
    ASSERT_EQ(1u, selection->addElement(0));
    EXPECT_EQ(0u, selection->get(0).itemIndex());
}

// An element without a node list (unknown type) has no node to add: the
// node count is checked before the list is read.
TEST_F(AppViewsSelection, AnElementWithoutNodeListAddsNoNode)
{
    Selection* selection = setUp(qln::Vec3d(0.5, 0.5, 10.0));
    // The new element becomes index 1, behind the cube's only hexahedron. With zero nodes even
    // local index 0 is out of range, as 0 < 0 is false.
    Parts::instance()->current()->elements()->addElements(qln::ug::Element::UNKNOWN_ELEMENT_TYPE, 1, nullptr, 0);
    selection->setItemType(Selection::ELEMENT_NODE);
    ugtest::ContinueAndRecord misuse;
    EXPECT_EQ(0u, selection->addElementNode(1, 0));
    EXPECT_TRUE(misuse.has("localNodeIndex < nodesPerElement")) << misuse.all();
}

// Takes each add through its refusals: wrong item type, index out of range, then no current part,
// model or view.
TEST_F(AppViewsSelection, AddsCheckViewModelPartTypeAndBounds)
{
    Selection* selection = setUp(qln::Vec3d(0.5, 0.5, 10.0));
    struct Case
    {
        const char* what;
        Selection::ItemType type;
        std::function<void()> call;
        const char* condition;
        const char* message;
    };
    // The current part is one hexahedron, so node 8, element 1 and surface 6 are each the first
    // index past the end. The last two rows use index 0, which is past the end of an empty
    // selection.
    const Case cases[] = {
        {"node past the end", Selection::NODE, [&] { selection->addNode(8); }, "index < part->nodes()->nodeCount()",
         nullptr},
        {"element past the end", Selection::ELEMENT, [&] { selection->addElement(1); },
         "index < part->elements()->elementCount()", nullptr},
        {"element of an element node", Selection::ELEMENT_NODE, [&] { selection->addElementNode(1, 0); },
         "elementIndex < part->elements()->elementCount()", nullptr},
        {"surface past the element's", Selection::ELEMENT_SURFACE, [&] { selection->addElementSurface(0, 6); },
         "surfaceIndex < surfacesPerElement", nullptr},
        {"element of a surface", Selection::ELEMENT_SURFACE, [&] { selection->addElementSurface(1, 0); },
         "elementIndex < part->elements()->elementCount()", nullptr},
        {"coordinate of another type", Selection::NODE, [&] { selection->addCoordinate(qln::Vec3d()); },
         "m_itemType == Selection::COORDINATE",
         "Cannot add coordinate to selection because it's current type is not coordinates."},
        {"element of another type", Selection::NODE, [&] { selection->addElement(0); },
         "m_itemType == Selection::ELEMENT",
         "Cannot add element to selection because it's current type is not elements."},
        {"element node of another type", Selection::NODE, [&] { selection->addElementNode(0, 0); },
         "m_itemType == Selection::ELEMENT_NODE",
         "Cannot add element node to selection because it's current type is not element nodes."},
        {"surface of another type", Selection::NODE, [&] { selection->addElementSurface(0, 0); },
         "m_itemType == Selection::ELEMENT_SURFACE",
         "Cannot add element surface to selection because it's current type is not element surfaces."},
        {"initial geometry id past the end", Selection::NODE, [&] { selection->initialGeometryId(0); },
         "index < m_initialGeometryId.size()", nullptr},
        {"set past the end", Selection::NODE, [&] { selection->set(0, hitOnState1()); }, "index < count()", nullptr},
    };
    for (const Case& c : cases)
    {
        // The type is set before the recorder starts, so that only the call itself can add to the
        // record.
        selection->setItemType(c.type);
        ugtest::ContinueAndRecord misuse;
        c.call();
        EXPECT_TRUE(misuse.has(c.condition, c.message ? c.message : "")) << c.what << "\n" << misuse.all();
        EXPECT_EQ(0u, selection->count()) << c.what;
    }
    // Without a current part, view or model.
    selection->setItemType(Selection::NODE);
    // Part, model and view are taken away in this order and not put back. Each step expects the
    // message for the one just removed, although those removed earlier are still missing.
    Parts::instance()->setCurrentIndex(qln::UNDEFINED_SIZE_T);
    {
        ugtest::ContinueAndRecord misuse;
        selection->addNode(0);
        // The condition is matched as recorded, with NULL expanded to __null as GCC and Clang do.
        EXPECT_TRUE(misuse.has("part != __null", "Cannot add node to selection, there is no current part."))
            << misuse.all();
    }
    Models::instance()->setCurrent(nullptr);
    {
        ugtest::ContinueAndRecord misuse;
        selection->addNode(0);
        EXPECT_TRUE(misuse.has("model != __null", "Cannot add node to selection, there is no current model."))
            << misuse.all();
        // A ready-made hit needs a model as well: without a source to look into, the add is
        // refused and the count stays 0.
        EXPECT_EQ(0u, selection->add(hitOnState1()));
        EXPECT_TRUE(misuse.has("source")) << misuse.all();
    }
    // This reference keeps the selection alive when removing the view drops it from the facade.
    const qln::PtrRef<Selection> kept = selection;
    static_cast<void>(Views::instance()->removeCurrent());
    ugtest::ContinueAndRecord misuse;
    kept->addNode(0);
    EXPECT_TRUE(misuse.has("view != __null", "Cannot add node to selection, there is no current view."))
        << misuse.all();
}

// A host's click: the current view's camera set up through its public
// handle, its viewport away from the window's corner; the element under
// the pixel is picked through the view and selected, and an add by index
// picks from the same camera's eye.
TEST_F(AppViewsSelection, AnElementPickedAtAPixelOfThePublicCameraIsSelected)
{
    // The eye set here is the same one the look-at below sets again through the public camera.
    Selection* selection = setUp(qln::Vec3d(0.5, 0.5, 10.0));
    ASSERT_NE(nullptr, selection);
    qln::vis::Camera* camera = Views::instance()->current()->camera();
    // Ten pixels a unit; window position (70, 60) sees world (0.5, 0.5), a
    // pixel's ray goes through its centre.
    camera->setViewport(20, 10, 100, 100);
    ASSERT_TRUE(camera->setFromLookAt(qln::Vec3d(0.5, 0.5, 10), qln::Vec3d(0.5, 0.5, 0), qln::Vec3d(0, 1, 0)));
    // A height of 10 units over 100 pixels gives ten pixels a unit. The viewport's centre is at 20
    // + 50 = 70 and 10 + 50 = 60.
    camera->setProjectionAsOrtho(10.0, 1.0, 20.0);
    selection->setItemType(Selection::ELEMENT);
    selection->enableMultiSelection(true);

    qln::ug::HitItem hit;
    // The centre of pixel 88 is 88.5, so x = 0.5 + (88.5 - 70) / 10 = 2.35; likewise y = 0.5 +
    // (63.5 - 60) / 10 = 0.85. That lies over the second cube, x 2..3.
    ASSERT_TRUE(m_model->rayIntersect(88, 63, *Views::instance()->current(), &hit)) << "world (2.35, 0.85)";
    EXPECT_EQ(2, hit.partId());
    EXPECT_NEAR(2.35, hit.intersectionPoint().x(), 1e-9);
    EXPECT_NEAR(0.85, hit.intersectionPoint().y(), 1e-9);
    EXPECT_NEAR(1.0, hit.intersectionPoint().z(), 1e-9) << "the cube's top face";
    EXPECT_EQ(1u, selection->add(hit));
    EXPECT_EQ(2, selection->get(0).partId());
    qln::ug::HitItem miss;
    // Pixel (20, 10) sees world (-4.45, -4.45), beside both cubes.
    EXPECT_FALSE(m_model->rayIntersect(20, 10, *Views::instance()->current(), &miss)) << "the viewport's corner";

    Parts::instance()->setCurrentIndex(1);
    // The ray from the eye to the centroid (2.5, 0.5, 0.5) passes the top face's height z 1 at x
    // of about 2.39, so it enters part 1 and never touches part 0. The picked hit is kept, hence a
    // count of 2.
    EXPECT_EQ(2u, selection->addElement(0));
    EXPECT_EQ(2, selection->get(1).partId()) << "the line of sight from the camera's eye";
}
