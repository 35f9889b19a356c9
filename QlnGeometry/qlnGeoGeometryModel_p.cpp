/*
 * Keeps the parts of a geometry model and rebuilds the display model from them in one go.
 * Additions and removals wait in two lists beside the processed parts, and marks on the parts tell
 * which list they wait in. Access by index goes through a merged list made on demand. update()
 * rebuilds when forced or when a rebuild bit is set: the display model is emptied, the merged list
 * becomes the processed list, marks and pending lists are cleared, and the drawables are built.
 * Marks and lists must change together, since lookups trust the marks and counts trust the lists.
 */
#include "qlnGeoGeometryModel_p.h"

#include "qlnConstants.h"
#include "qlnGeoGeometryComponent.h"
#include "qlnGeoGeometryModelPrivateBoundingBox_p.h"
#include "qlnGeoPart.h"
#include "qlnGeoPart_p.h"
#include "zvlAssert.h"
#include "zvlClippingUniformSetController.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlRenderStateClipPlanes_FF.h"
#include "zvlShaderProgram.h"
#include "zvlTexture.h"

#include <algorithm>

namespace qln {
namespace geo {

namespace {

const size_t kGeoPartArrayReserve = 1024;

} // namespace

// The merged list starts as not stale because it is empty and partCount() is 0 as well; the pick
// boxes start stale so that their first use builds them.
GeometryModelPrivate::GeometryModelPrivate()
    : m_logger(zvl::LogManager::instance()->logger(zvl::String("qln.comp.Geometry"))),
      m_hasTransformation(false),
      m_dirtyMask(0),
      m_viewClippingActive(false),
      m_clipPlanesFF(new zvl::RenderStateClipPlanes_FF),
      m_clippingUniforms(new zvl::ClippingUniformSetController),
      m_partsAccumulatedStale(false),
      m_pickBoxesStale(true),
      m_zvlModel(new GeometryModelPrivateBoundingBox)
{
    m_partsAccumulated.reserve(kGeoPartArrayReserve);
    m_partsProcessed.reserve(kGeoPartArrayReserve);
    m_partsToBeAdded.reserve(kGeoPartArrayReserve);
    m_partsToBeRemoved.reserve(kGeoPartArrayReserve);
    setupShaders();
}

GeometryModelPrivate::~GeometryModelPrivate()
{
    removeAllParts();
    // No part may keep a mark naming a model that is gone.
    unmarkAllWaitingForRemoval();
}

// The part's own mark settles the usual case; the set is searched only when it has entries, which
// spares a hash lookup per part in the merge loop.
bool GeometryModelPrivate::waitsForRemoval(const Part* part) const
{
    if (part->m_pimpl->waitingToBeRemovedFrom() == this) return true;
    return !m_partsToBeRemovedMarkedElsewhere.empty() && m_partsToBeRemovedMarkedElsewhere.count(part) > 0;
}

// A part has a single mark slot. Say A processed a part and then lost it, and B took it, updated
// and lost it too before A updated: the slot still names A, so B notes the part in its own set.
void GeometryModelPrivate::markWaitingForRemoval(Part* part)
{
    GeometryModelPrivate* marked = part->m_pimpl->waitingToBeRemovedFrom();
    if (marked == this) return;
    if (!marked)
        part->m_pimpl->setWaitingToBeRemovedFrom(this);
    else
        m_partsToBeRemovedMarkedElsewhere.insert(part);
}

void GeometryModelPrivate::unmarkWaitingForRemoval(Part* part)
{
    if (part->m_pimpl->waitingToBeRemovedFrom() == this)
        part->m_pimpl->setWaitingToBeRemovedFrom(nullptr);
    else
        m_partsToBeRemovedMarkedElsewhere.erase(part);
}

// Walks m_partsToBeRemoved, so it must run before that list is cleared or replaced. Marks that
// name another model are left alone, because that model still relies on them.
void GeometryModelPrivate::unmarkAllWaitingForRemoval()
{
    for (const PtrRef<Part>& part : m_partsToBeRemoved)
    {
        if (part && part->m_pimpl->waitingToBeRemovedFrom() == this) part->m_pimpl->setWaitingToBeRemovedFrom(nullptr);
    }
    m_partsToBeRemovedMarkedElsewhere.clear();
}

void GeometryModelPrivate::debugLog(const char* message) const
{
    if (m_logger->isDebugEnabled()) m_logger->debug(zvl::String(message), zvl::CodeLocation(__FILE__, __func__, "", __LINE__));
}

void GeometryModelPrivate::addPart(Part* part)
{
    debugLog("Marking part for add");
    ZVL_ASSERT_MSG(!part->m_pimpl->model(), "Part is already associated with a model");
    // Attaching a part that another model holds would file it in two models.
    if (part->m_pimpl->model()) return;

    part->m_pimpl->refModel(this);

    // Such a part is still in m_partsProcessed, so cancelling the removal is enough; queuing it as
    // an addition too would list it twice.
    if (waitsForRemoval(part))
    {
        // Removed and added again before an update: it keeps its place.
        unmarkWaitingForRemoval(part);
        auto it = std::find(m_partsToBeRemoved.begin(), m_partsToBeRemoved.end(), part);
        if (it != m_partsToBeRemoved.end()) m_partsToBeRemoved.erase(it);
    }
    else
    {
        m_partsToBeAdded.emplace_back(part);
        part->m_pimpl->setWaitingToBeAddedTo(this);
    }

    // Cancelling the last removal can leave both lists empty, and then no bit is added here. The
    // bit set by that removal stays until the next rebuild.
    if (!m_partsToBeAdded.empty() || !m_partsToBeRemoved.empty()) addDirtyMask(MODEL);
    m_partsAccumulatedStale = true;
}

bool GeometryModelPrivate::holdsOrWaitsToRemove(Part* part) const
{
    // A part is attached to this model exactly while it waits to be added
    // or is processed and not waiting for removal.
    return part->m_pimpl->model() == this || waitsForRemoval(part);
}

void GeometryModelPrivate::removePart(Part* part)
{
    debugLog("Marking part for removal");
    const bool held = holdsOrWaitsToRemove(part);
    ZVL_ASSERT_AS(held, "std::find(m_partsToBeAdded.begin(), m_partsToBeAdded.end(), part) != m_partsToBeAdded.end() || "
                        "std::find(m_partsProcessed.begin(), m_partsProcessed.end(), part) != m_partsProcessed.end()");
    ZVL_ASSERT_MSG(part->m_pimpl->model() == this, "Part is not already associated with this model");
    // Detaching a part this model does not hold would take it from the model
    // that does.
    if (!held || part->m_pimpl->model() != this) return;

    part->m_pimpl->refModel(nullptr);

    // A part that was never processed has nothing in the display model to take away, so it just
    // leaves the addition list. Only processed parts enter m_partsToBeRemoved, which keeps that
    // list a subset of m_partsProcessed.
    if (part->m_pimpl->waitingToBeAddedTo() == this)
    {
        part->m_pimpl->setWaitingToBeAddedTo(nullptr);
        auto it = std::find(m_partsToBeAdded.begin(), m_partsToBeAdded.end(), part);
        if (it != m_partsToBeAdded.end()) m_partsToBeAdded.erase(it);
    }
    else
    {
        m_partsToBeRemoved.emplace_back(part);
        markWaitingForRemoval(part);
    }

    if (!m_partsToBeAdded.empty() || !m_partsToBeRemoved.empty()) addDirtyMask(MODEL);
    m_partsAccumulatedStale = true;
}

void GeometryModelPrivate::removeAllParts()
{
    debugLog("Marking all parts for removal");
    if (!m_partsProcessed.empty()) addDirtyMask(MODEL);

    for (const PtrRef<Part>& part : m_partsToBeAdded)
    {
        ZVL_ASSERT(part);
        if (!part) continue;
        ZVL_ASSERT(part->m_pimpl.get());
        ZVL_ASSERT(part->m_pimpl->model() == this);
        part->m_pimpl->setWaitingToBeAddedTo(nullptr);
        if (part->m_pimpl->model() == this) part->m_pimpl->refModel(nullptr);
    }
    m_partsToBeAdded.clear();
    m_partsToBeAdded.reserve(kGeoPartArrayReserve);

    // A processed part that was removed on its own before is detached
    // already, and may since have joined another model: detaching it again
    // would take it, its settings, data, coordinates and effects from that
    // model. Only the parts still attached here are detached.
    unmarkAllWaitingForRemoval();
    // Every processed part now waits for removal and no addition is left, so partCount() gives p +
    // 0 - p = 0 although m_partsProcessed stays filled until the rebuild.
    m_partsToBeRemoved = m_partsProcessed;
    for (const PtrRef<Part>& part : m_partsToBeRemoved)
    {
        ZVL_ASSERT(part);
        if (!part) continue;
        ZVL_ASSERT(part->m_pimpl.get());
        markWaitingForRemoval(part.p());
        if (part->m_pimpl->model() == this) part->m_pimpl->refModel(nullptr);
    }
    m_partsAccumulatedStale = true;
}

// True already for a part that waits to be added, and false as soon as its removal is requested,
// before any update.
bool GeometryModelPrivate::hasPart(Part* part) const
{
    ZVL_ASSERT_MSG(part, "Part is NULL");
    if (!part) return false;
    return part->m_pimpl->model() == this;
}

size_t GeometryModelPrivate::partCount() const
{
    // The subtraction cannot wrap because each part waiting for removal is also a processed one.
    // With 5 processed, 2 to add and 1 to remove, the count is 6.
    return m_partsProcessed.size() + m_partsToBeAdded.size() - m_partsToBeRemoved.size();
}

// Const because the readers are const; it changes only the mutable cache and its flags. With A B C
// D processed, B to be removed and E to be added, the loop copies A, skips B and stops at index 2,
// C and D follow in bulk, then E: A C D E.
void GeometryModelPrivate::updatePartsAccumulated() const
{
    if (!m_partsAccumulatedStale)
    {
        ZVL_ASSERT(m_partsAccumulated.size() == partCount());
        return;
    }

    const size_t a = m_partsToBeAdded.size();
    const size_t r = m_partsToBeRemoved.size();
    const size_t p = m_partsProcessed.size();
    m_partsAccumulated.clear();
    m_partsAccumulated.reserve(p + a - r);

    if (r > 0)
    {
        // Counts the removals still to be met. At zero no later part can be waiting for removal,
        // so the rest is copied without looking at marks.
        size_t countdown = r;
        size_t i = 0;
        for (; i < p && countdown > 0; ++i)
        {
            const PtrRef<Part>& part = m_partsProcessed[i];
            // The part's own removal mark answers in O(1), and the part
            // object next to it is read for the copy anyway.
            if (waitsForRemoval(part.p()))
                --countdown;
            else
                m_partsAccumulated.push_back(part);
        }
        m_partsAccumulated.insert(m_partsAccumulated.end(), m_partsProcessed.begin() + static_cast<std::ptrdiff_t>(i),
                                  m_partsProcessed.end());
    }
    else
    {
        m_partsAccumulated.insert(m_partsAccumulated.end(), m_partsProcessed.begin(), m_partsProcessed.end());
    }
    m_partsAccumulated.insert(m_partsAccumulated.end(), m_partsToBeAdded.begin(), m_partsToBeAdded.end());
    m_partsAccumulatedStale = false;
    // The pick boxes follow the part order, so a new list makes them outdated even if no dirty bit
    // was added.
    m_pickBoxesStale = true;
}

// The index counts in the merged order, so it can shift after any addition or removal. An index
// past the end gives null.
Part* GeometryModelPrivate::part(size_t index)
{
    updatePartsAccumulated();
    ZVL_ASSERT(m_partsAccumulated.size() == partCount());
    if (index >= m_partsAccumulated.size()) return nullptr;
    return m_partsAccumulated[index].p();
}

const Part* GeometryModelPrivate::part(size_t index) const
{
    updatePartsAccumulated();
    ZVL_ASSERT(m_partsAccumulated.size() == partCount());
    if (index >= m_partsAccumulated.size()) return nullptr;
    return m_partsAccumulated[index].p();
}

// Searches linearly and gives UNDEFINED_SIZE_T for a part not in the merged list, which includes
// one waiting for removal.
size_t GeometryModelPrivate::partIndex(Part* part) const
{
    updatePartsAccumulated();
    auto it = std::find(m_partsAccumulated.begin(), m_partsAccumulated.end(), part);
    if (it == m_partsAccumulated.end()) return UNDEFINED_SIZE_T;
    return static_cast<size_t>(it - m_partsAccumulated.begin());
}

Part* GeometryModelPrivate::partById(int id)
{
    return const_cast<Part*>(static_cast<const GeometryModelPrivate*>(this)->partById(id));
}

const Part* GeometryModelPrivate::partById(int id) const
{
    // Parts waiting for removal are still among the processed ones, so they are asked first;
    // otherwise the last loop would return a part that was already removed. A match here ends the
    // search with null.
    for (const PtrRef<Part>& part : m_partsToBeRemoved)
    {
        if (part->m_pimpl->id() == id) return nullptr;
    }
    for (const PtrRef<Part>& part : m_partsToBeAdded)
    {
        if (part->m_pimpl->id() == id) return part.p();
    }
    for (const PtrRef<Part>& part : m_partsProcessed)
    {
        if (part->m_pimpl->id() == id) return part.p();
    }
    return nullptr;
}

bool GeometryModelPrivate::isDirty() const
{
    return m_dirtyMask != 0 || !m_partsToBeAdded.empty() || !m_partsToBeRemoved.empty();
}

// Returns whether a rebuild ran, so false means either nothing to do or a component that is not
// initialized. A lone effect change, 0x40, meets REBUILD_MASK and rebuilds as fully as a forced
// call.
bool GeometryModelPrivate::update(bool force)
{
    if (!GeometryComponent::isInitialized())
    {
        static const char* const s_pszNotInitialized = "GeometryComponent component has not been properly initialized.";
        ZVL_FAIL_MSG(s_pszNotInitialized);
        if (m_logger->isErrorEnabled())
            m_logger->error(zvl::String(s_pszNotInitialized), zvl::CodeLocation(__FILE__, __func__, "", __LINE__));
        return false;
    }

    if (!force && (m_dirtyMask & REBUILD_MASK) != 0) force = true;
    if (force)
    {
        // Texture ids and shared textures belong to one rebuild, so the old ones go before the new
        // drawables ask for theirs.
        clearTextureTracking();
        recreateDisplayModel();
    }
    ZVL_ASSERT(m_dirtyMask == 0);
    return force;
}

void GeometryModelPrivate::recreateDisplayModel()
{
    {
        std::lock_guard<std::mutex> lock(m_displayModelMutex);
        m_zvlModel->removeAllParts();
    }

    // The order matters from here: the merge reads the removal marks, so it comes before they are
    // cleared, and the marks are cleared through the pending lists, so those are emptied last.
    updatePartsAccumulated();
    for (const PtrRef<Part>& part : m_partsToBeAdded) part->m_pimpl->setWaitingToBeAddedTo(nullptr);
    unmarkAllWaitingForRemoval();
    // The merged list stays valid after this: it equals the processed list, and with both pending
    // lists empty partCount() is the same number.
    m_partsProcessed = m_partsAccumulated;
    m_partsToBeAdded.clear();
    m_partsToBeAdded.reserve(kGeoPartArrayReserve);
    m_partsToBeRemoved.clear();
    m_partsToBeRemoved.reserve(kGeoPartArrayReserve);

    // Runs on the new processed list and outside the mutex, which is held only for the emptying
    // before and the box update after.
    buildDisplayModelParts();

    resetDirtyFlags();

    {
        std::lock_guard<std::mutex> lock(m_displayModelMutex);
        m_zvlModel->updateBoundingBoxesRecursive();
    }
    // Cleared last, so bits added during the rebuild itself do not cause another one.
    m_dirtyMask = 0;
}

void GeometryModelPrivate::updateDisplayModelData()
{
    recreateDisplayModel();
    ZVL_ASSERT((m_dirtyMask & DATA_POINTS) == 0);
    ZVL_ASSERT((m_dirtyMask & DATA_INDEXED_POLYLINES) == 0);
    ZVL_ASSERT((m_dirtyMask & DATA_INDEXED_TRIANGLES) == 0);
    ZVL_ASSERT((m_dirtyMask & DATA_TEXTURE_COORDS) == 0);
    ZVL_ASSERT((m_dirtyMask & DATA_TRIANGLE_FAN) == 0);
    ZVL_ASSERT((m_dirtyMask & DATA_TRIANGLE_STRIP) == 0);
}

void GeometryModelPrivate::updateDisplayModelSettings()
{
    recreateDisplayModel();
    ZVL_ASSERT((m_dirtyMask & SETTINGS) == 0);
}

void GeometryModelPrivate::updateDisplayModelParts()
{
    ZVL_ASSERT((m_partsToBeAdded.size() > 0) || (m_partsToBeRemoved.size() > 0));
    // Tested before the rebuild, because the rebuild empties both lists.
    if (!m_partsToBeAdded.empty() || !m_partsToBeRemoved.empty()) recreateDisplayModel();
    ZVL_ASSERT((m_dirtyMask & PART) == 0);
}

void GeometryModelPrivate::updateDisplayModelModel()
{
    recreateDisplayModel();
    ZVL_ASSERT((m_dirtyMask & MODEL) == 0);
}

long long GeometryModelPrivate::addLineSegments(PartSettings*, const std::vector<Vec3d>&)
{
    std::lock_guard<std::mutex> lock(m_displayModelMutex);
    // The cast comes before the subtraction so that an empty display model gives -1 instead of a
    // wrapped unsigned value.
    return static_cast<long long>(m_zvlModel->partCount()) - 1;
}

// Answers from the display model, so pending additions and removals do not show until an update
// has rebuilt it.
BoundingBox GeometryModelPrivate::boundingBox()
{
    std::lock_guard<std::mutex> lock(m_displayModelMutex);
    ZVL_ASSERT(m_zvlModel.notNull());
    return m_zvlModel->nqBoundingBox();
}

size_t GeometryModelPrivate::renderedPartCount() const
{
    ZVL_ASSERT(m_zvlModel.notNull());
    std::lock_guard<std::mutex> lock(m_displayModelMutex);
    return m_zvlModel->partCount();
}

zvl::Model* GeometryModelPrivate::zvlModel()
{
    ZVL_ASSERT(m_zvlModel.notNull());
    return m_zvlModel.p();
}

void GeometryModelPrivate::setTransformation(const Mat4d& matrix)
{
    // Setting an equal matrix again adds no dirty bit and so costs no rebuild.
    if (matrix == m_transformation) return;
    m_transformation = matrix;
    m_hasTransformation = !matrix.isIdentity();
    addDirtyMask(MODEL);
}

} // namespace geo
} // namespace qln
