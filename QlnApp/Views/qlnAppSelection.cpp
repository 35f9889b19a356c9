// Adds by index or point share one road: the checks of the operation (a
// current view, model and part, the item kind, the bounds), a target point,
// a ray from the view's eye through it, the model's first hit along the
// ray, then add(). The element-node form takes its node from the element's
// node list, checking the list's length as well as the element's node
// count, so an element without a node list adds nothing.

#include "qlnAppSelection.h"

#include "Views/qlnAppSelection_p.h"
#include "qlnAppModels.h"
#include "qlnAppParts.h"
#include "qlnAppViews.h"
#include "Component/qlnAppCurrentItem_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataState.h"
#include "qlnUgElementsQuery.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnConstants.h"
#include "qlnRay.h"
#include "qlnVisCamera.h"
#include "qlnVisView.h"

namespace qln {
namespace app {

namespace {

// The texts of one add operation's checks; null where it has no message.
struct SelectionAddTexts
{
    // A null text here still leaves the check itself in force: selectionCheckAdd tests the view
    // and the model for each operation and merely passes no message on failure.
    const char* viewMessage;
    const char* modelMessage;
    const char* partMessage;
    // The kind the selection must already be set to; an add of another kind is refused and does
    // not switch the selection over.
    Selection::ItemType type;
    // Handed over as text because the shared check compares a parameter named itemType, while the
    // reported condition speaks of the member.
    const char* typeCondition;
    const char* typeMessage;
};

const SelectionAddTexts s_selectionAddNode = {
    "Cannot add node to selection, there is no current view.",
    "Cannot add node to selection, there is no current model.",
    "Cannot add node to selection, there is no current part.",
    Selection::NODE, "m_itemType == Selection::NODE",
    "Cannot add node to selection because it's current type is not nodes."};
const SelectionAddTexts s_selectionAddElement = {
    nullptr, nullptr, "Cannot add element to selection, there is no current part.",
    Selection::ELEMENT, "m_itemType == Selection::ELEMENT",
    "Cannot add element to selection because it's current type is not elements."};
// Shares the view and model texts with the node form; the part and kind texts are its own.
const SelectionAddTexts s_selectionAddElementNode = {
    "Cannot add node to selection, there is no current view.",
    "Cannot add node to selection, there is no current model.",
    "Cannot add element node to selection, there is no current part.",
    Selection::ELEMENT_NODE, "m_itemType == Selection::ELEMENT_NODE",
    "Cannot add element node to selection because it's current type is not element nodes."};
const SelectionAddTexts s_selectionAddSurface = {
    nullptr, nullptr, "Cannot add element surface to selection, there is no current part.",
    Selection::ELEMENT_SURFACE, "m_itemType == Selection::ELEMENT_SURFACE",
    "Cannot add element surface to selection because it's current type is not element surfaces."};
const SelectionAddTexts s_selectionAddCoordinate = {
    nullptr, nullptr, "Cannot add coordinate to selection, there is no current part.",
    Selection::COORDINATE, "m_itemType == Selection::COORDINATE",
    "Cannot add coordinate to selection because it's current type is not coordinates."};

// The view, model, part and item-kind checks of an add; the current part
// when all hold, else null.
const qln::ug::DataPart* selectionCheckAdd(const SelectionAddTexts& texts, Selection::ItemType itemType)
{
    // The first failed check ends the operation, so one add reports at most one of these four.
    // With neither a view nor a part, for example, the view's message is the one given.
    if (!QLNUG_CHECK_AS(Views::instance()->current(), "view != __null", texts.viewMessage)) return nullptr;
    if (!QLNUG_CHECK_AS(Models::instance()->current(), "model != __null", texts.modelMessage)) return nullptr;
    const qln::ug::DataPart* part = Parts::instance()->current();
    if (!QLNUG_CHECK_AS(part, "part != __null", texts.partMessage)) return nullptr;
    // Comes last, so a wrong item kind is reported when view, model and part are all present.
    if (!QLNUG_CHECK_AS(itemType == texts.type, texts.typeCondition, texts.typeMessage)) return nullptr;
    return part;
}

// Zero for a part without elements. The callers' bound check then fails for every index, which is
// what lets them use part->elements() afterwards without testing it for null.
size_t selectionElementCount(const qln::ug::DataPart* part)
{
    return part->elements() ? part->elements()->elementCount() : 0;
}

// Zero for a part without nodes, so that index 0 already fails the bound check and part->nodes()
// is not reached through null.
size_t selectionNodeCount(const qln::ug::DataPart* part)
{
    return part->nodes() ? part->nodes()->nodeCount() : 0;
}

// The model's first hit along the current view's line of sight through the
// point (the ray's direction is the target minus the eye, not normalized);
// a default hit item (state id -1) when nothing is hit.
qln::ug::HitItem selectionPick(const qln::Vec3d& target)
{
    // The target only fixes the direction. With the eye at (0, 0, 10) and a target at (0, 0, 1)
    // the direction is (0, 0, -9), and whatever the model meets first on that line becomes the
    // item, even where it lies nearer than the target.
    qln::vis::View* view = Views::instance()->current();
    const qln::ug::UnstructGridModel* model = Models::instance()->current();
    qln::Vec3d eye;
    if (view && view->camera()) static_cast<void>(view->camera()->toLookAt(&eye, nullptr, nullptr));
    qln::ug::HitItem hitItem;
    // The return value is dropped because a miss shows in the item itself: its state id stays -1,
    // which add() refuses through geometryIdOf.
    if (model) static_cast<void>(model->rayIntersect(qln::Ray(eye, target - eye), &hitItem));
    return hitItem;
}

} // namespace

// The bound is tested before the mode. With three items and multi-selection switched off, index 2
// passes the first test and fails the second; index 0 passes both.
bool SelectionPrivate::checkItemIndex(size_t index) const
{
    if (!QLNUG_CHECK_AS(index < m_items.size(), "index < count()", nullptr)) return false;
    return QLNUG_CHECK_AS(m_multiSelect || index == 0, "m_multiSelect || index == 0", nullptr);
}

// Writes *geometryId only when it returns true, so callers preset it to -1. stateIdText is the
// caller's own expression for the state id, which lets a failed check quote the argument as that
// caller names it.
bool SelectionPrivate::geometryIdOf(const qln::ug::HitItem& item, const char* stateIdText, int* geometryId) const
{
    qln::ug::UnstructGridModel* model = Models::instance()->current();
    const qln::ug::DataSource* source = model ? model->dataSource() : nullptr;
    if (!QLNUG_CHECK_AS(source, "source", nullptr)) return false;
    if (!QLNUG_CHECK_AS(item.stateId() != -1, stateIdText, nullptr)) return false;
    // State ids and positions in the source's list are different numbers; the id must be turned
    // into a position before state() can be asked.
    const size_t stateIndex = source->stateIndex(item.stateId());
    if (!QLNUG_CHECK_AS(stateIndex != qln::UNDEFINED_SIZE_T, "stateIndex != qln::UNDEFINED_SIZE_T", nullptr))
        return false;
    const qln::ug::DataState* state = source->state(stateIndex);
    if (!QLNUG_CHECK_AS(state, "state", nullptr)) return false;
    // A hit names a geometry of its state; a forged index gives no id.
    const qln::ug::DataGeometry* geometry =
        item.geometryIndex() < state->geometryCount() ? state->geometry(item.geometryIndex()) : nullptr;
    *geometryId = geometry ? geometry->id() : -1;
    // True even when the geometry index lies outside the state: the item is then kept with
    // geometry id -1.
    return true;
}

Selection::Selection() : m_pimpl(new SelectionPrivate) {}

Selection::~Selection() = default;

size_t Selection::count()
{
    return m_pimpl->m_items.size();
}

bool Selection::isMultiSelectionEnabled() const
{
    return m_pimpl->m_multiSelect;
}

// Changes the flag alone. Items already held stay and still count after switching off, but index 0
// is then the only one that get, set and remove accept; the next add() clears them.
void Selection::enableMultiSelection(bool enable)
{
    m_pimpl->m_multiSelect = enable;
}

Selection::ItemType Selection::itemType() const
{
    return m_pimpl->m_itemType;
}

void Selection::setItemType(ItemType type)
{
    // Setting the same kind again keeps the items. A real change empties both lists first, so that
    // items gathered as one kind are not carried over to another.
    if (type == m_pimpl->m_itemType) return;
    removeAll();
    m_pimpl->m_itemType = type;
}

// The end point of each add form. It returns the number of items, not an index: with
// multi-selection on and 3 items held, a hit gives 4 and a miss gives 3. The item kind is checked
// by the forms that take an index or a point, not here.
size_t Selection::add(const qln::ug::HitItem& hitItem)
{
    // Runs before the hit is examined, so in single mode a miss leaves the selection empty and 0
    // is returned.
    if (!m_pimpl->m_multiSelect) removeAll();
    int geometryId = -1;
    if (!m_pimpl->geometryIdOf(hitItem, "hitItem.stateId() != -1", &geometryId)) return count();
    // The two lists must grow together: entry i of m_initialGeometryId belongs to entry i of
    // m_items.
    m_pimpl->m_items.push_back(hitItem);
    m_pimpl->m_initialGeometryId.push_back(geometryId);
    return count();
}

// The index counts within the current part's nodes, not across the model. The node's position
// serves as the pick target, and the stored item is what the ray hits there.
size_t Selection::addNode(size_t index)
{
    const qln::ug::DataPart* part = selectionCheckAdd(s_selectionAddNode, m_pimpl->m_itemType);
    if (!part) return count();
    if (!QLNUG_CHECK_AS(index < selectionNodeCount(part), "index < part->nodes()->nodeCount()", nullptr))
        return count();
    return add(selectionPick(part->nodes()->node(index)));
}

// An element has no single position, so its centroid is the target. The bound check comes before
// the query is built, since it also rules out a part without elements.
size_t Selection::addElement(size_t index)
{
    const qln::ug::DataPart* part = selectionCheckAdd(s_selectionAddElement, m_pimpl->m_itemType);
    if (!part) return count();
    if (!QLNUG_CHECK_AS(index < selectionElementCount(part), "index < part->elements()->elementCount()", nullptr))
        return count();
    const qln::ug::ElementsQuery query(part->elements(), part->nodes());
    return add(selectionPick(query.elementCentroid(index)));
}

// Goes from element to local node to the part's node number, with a bound check before each step.
// The last pick is the same as addNode's for that node number.
size_t Selection::addElementNode(size_t elementIndex, size_t localNodeIndex)
{
    const qln::ug::DataPart* part = selectionCheckAdd(s_selectionAddElementNode, m_pimpl->m_itemType);
    if (!part) return count();
    if (!QLNUG_CHECK_AS(elementIndex < selectionElementCount(part), "elementIndex < part->elements()->elementCount()",
                        nullptr))
        return count();
    const size_t nodesPerElement = part->elements()->nodesPerElement(elementIndex);
    if (!QLNUG_CHECK_AS(localNodeIndex < nodesPerElement, "localNodeIndex < nodesPerElement", nullptr))
        return count();
    // The element's node list may be shorter than its type's node count
    // (or empty): no entry there, no node to add.
    const std::vector<unsigned int> nodes = part->elements()->elementNodes(elementIndex);
    // For an element type of 8 nodes with an empty node list, local index 3 passes the check
    // against nodesPerElement and is stopped here, before nodes[3] would read past the end.
    if (!QLNUG_CHECK_AS(localNodeIndex < nodes.size(), "localNodeIndex < nodesPerElement", nullptr))
        return count();
    const size_t index = nodes[localNodeIndex];
    // The node list holds numbers into the part's nodes; one beyond the node count would otherwise
    // reach node() unchecked.
    if (!QLNUG_CHECK_AS(index < selectionNodeCount(part), "index < part->nodes()->nodeCount()", nullptr))
        return count();
    return add(selectionPick(part->nodes()->node(index)));
}

// The ray aims at the element's centroid, not at the surface, so the pick cannot choose the
// surface; the caller's index does.
size_t Selection::addElementSurface(size_t elementIndex, size_t surfaceIndex)
{
    const qln::ug::DataPart* part = selectionCheckAdd(s_selectionAddSurface, m_pimpl->m_itemType);
    if (!part) return count();
    if (!QLNUG_CHECK_AS(elementIndex < selectionElementCount(part), "elementIndex < part->elements()->elementCount()",
                        nullptr))
        return count();
    if (!QLNUG_CHECK_AS(surfaceIndex < part->elements()->surfacesPerElement(elementIndex),
                        "surfaceIndex < surfacesPerElement", nullptr))
        return count();
    const qln::ug::ElementsQuery query(part->elements(), part->nodes());
    qln::ug::HitItem hitItem = selectionPick(query.elementCentroid(elementIndex));
    // Replaces the surface the pick may have found. It must come before add(), which stores a copy
    // of the item.
    hitItem.setElementLocalSurfaceIndex(surfaceIndex);
    return add(hitItem);
}

// The current part is required but not otherwise used: the point may lie anywhere, and the item is
// the first hit on the way through it.
size_t Selection::addCoordinate(const qln::Vec3d& coordinate)
{
    if (!selectionCheckAdd(s_selectionAddCoordinate, m_pimpl->m_itemType)) return count();
    return add(selectionPick(coordinate));
}

// Replaces an existing entry and does not lengthen the lists, so an index equal to count() is
// refused.
void Selection::set(size_t index, const qln::ug::HitItem& item)
{
    if (!m_pimpl->checkItemIndex(index)) return;
    m_pimpl->m_items[index] = item;
    int geometryId = -1;
    if (m_pimpl->geometryIdOf(item, "item.stateId() != -1", &geometryId))
        m_pimpl->m_initialGeometryId[index] = geometryId;
}

// Hands out a copy; changing it has no effect on the selection until it is passed to set(). A
// refused index gives a default item.
qln::ug::HitItem Selection::get(size_t index)
{
    if (!m_pimpl->checkItemIndex(index)) return qln::ug::HitItem();
    return m_pimpl->m_items[index];
}

// Both lists lose the same position. Items A, B, C with geometry ids 4, 5, 6 become A, C with 4, 6
// after remove(1); later items move down by one.
void Selection::remove(size_t index)
{
    if (!m_pimpl->checkItemIndex(index)) return;
    internal::appEraseAt(&m_pimpl->m_items, index);
    internal::appEraseAt(&m_pimpl->m_initialGeometryId, index);
}

// The item kind and the multi-selection flag survive; setItemType and add() rely on this when they
// clear the lists.
void Selection::removeAll()
{
    m_pimpl->m_items.clear();
    m_pimpl->m_initialGeometryId.clear();
}

// Checks the bound alone, not the selection mode. A result of -1 means either a refused index or
// an item whose geometry was not found when it was added.
int Selection::initialGeometryId(size_t index) const
{
    if (!QLNUG_CHECK_AS(index < m_pimpl->m_initialGeometryId.size(), "index < m_initialGeometryId.size()", nullptr))
        return -1;
    return m_pimpl->m_initialGeometryId[index];
}

} // namespace app
} // namespace qln
