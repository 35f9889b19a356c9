/*
 * Public face of the geometry model: checks the arguments, hands the work to GeometryModelPrivate
 * and tells the observing views when an update has changed something. Edits only collect there;
 * they take effect through update(), through a query that calls updateIfDirty() first, or through
 * the hook that a view calls before rendering. The hooks pass their view along with the
 * notification, while update() passes null.
 */
#include "qlnGeoGeometryModel.h"

#include "qlnGeoGeometryModel_p.h"
#include "qlnGeoPart.h"
#include "zvlAssert.h"

namespace qln {
namespace geo {

GeometryModel::GeometryModel() : m_pimpl(new GeometryModelPrivate)
{
}

GeometryModel::~GeometryModel() = default;

size_t GeometryModel::partCount() const
{
    return m_pimpl->partCount();
}

size_t GeometryModel::partIndex(Part* part) const
{
    ZVL_ASSERT_MSG(part, "Part pointer is NULL");
    return m_pimpl->partIndex(part);
}

Part* GeometryModel::part(size_t index)
{
    ZVL_ASSERT_MSG(index < partCount(), "Index out of bounds");
    // Gives null even where the assertion lets execution go on. With 3 parts, indices 0 to 2 are
    // valid and 3 gives null.
    if (index >= partCount()) return nullptr;
    return m_pimpl->part(index);
}

const Part* GeometryModel::part(size_t index) const
{
    ZVL_ASSERT_MSG(index < partCount(), "Index out of bounds");
    if (index >= partCount()) return nullptr;
    return m_pimpl->part(index);
}

Part* GeometryModel::partById(int id)
{
    return m_pimpl->partById(id);
}

const Part* GeometryModel::partById(int id) const
{
    return m_pimpl->partById(id);
}

void GeometryModel::addPart(Part* part)
{
    ZVL_ASSERT_MSG(part, "Part pointer is NULL");
    if (!part) return;
    ZVL_ASSERT_MSG(!m_pimpl->hasPart(part), "Trying to add a part already present in the model");
    // A second entry of one part would corrupt the part order and its
    // attachment count.
    if (m_pimpl->hasPart(part)) return;
    m_pimpl->addPart(part);
}

void GeometryModel::removePart(Part* part)
{
    ZVL_ASSERT_MSG(part, "Part pointer is NULL");
    if (!part) return;
    ZVL_ASSERT_MSG(m_pimpl->hasPart(part), "Trying to remove a part that does not exist in the model");
    if (!m_pimpl->hasPart(part)) return;
    m_pimpl->removePart(part);
}

void GeometryModel::removeAllParts()
{
    m_pimpl->removeAllParts();
}

bool GeometryModel::hasPart(Part* part) const
{
    return m_pimpl->hasPart(part);
}

size_t GeometryModel::renderedPartCount() const
{
    return m_pimpl->renderedPartCount();
}

const Mat4d& GeometryModel::transformation() const
{
    return m_pimpl->transformation();
}

void GeometryModel::setTransformation(const Mat4d& matrix)
{
    m_pimpl->setTransformation(matrix);
}

void GeometryModel::update(bool force)
{
    // The views are told only if the private update reports that it did something, so repeated
    // calls on an unchanged model do not make them redraw.
    if (m_pimpl->update(force)) notifyObservingViews(1, nullptr);
}

void GeometryModel::updateIfDirty()
{
    // Goes through the virtual update(), so an override in a derived class also serves the
    // queries.
    if (m_pimpl->isDirty()) update(false);
}

BoundingBox GeometryModel::boundingBox()
{
    // Has to come before the box is read, or parts added, moved or removed since the last update
    // would be missing from it or still counted.
    updateIfDirty();
    return m_pimpl->boundingBox();
}

bool GeometryModel::rayIntersect(const Ray&, const vis::View&, HitItem*)
{
    updateIfDirty();
    return false;
}

bool GeometryModel::rayIntersect(int, int, const vis::View&, HitItem*)
{
    updateIfDirty();
    return false;
}

bool GeometryModel::regionIntersect(int, int, unsigned int, unsigned int, const vis::View&, bool,
                                    std::vector<PtrRef<Part>>*)
{
    updateIfDirty();
    return false;
}

bool GeometryModel::regionIntersectPartItems(int, int, unsigned int, unsigned int, const vis::View&, bool,
                                             std::vector<PartHitItems>*)
{
    updateIfDirty();
    return false;
}

bool GeometryModel::polygonIntersect(const std::vector<Vec2f>&, const vis::View&, bool, std::vector<PtrRef<Part>>*)
{
    updateIfDirty();
    return false;
}

bool GeometryModel::internal_exportGeometry(const Str&)
{
    return false;
}

zvl::Model* GeometryModel::internal_zvlModel()
{
    return m_pimpl->zvlModel();
}

void GeometryModel::internal_setViewCapabilities(const zvl::OpenGLCapabilities& capabilities, bool forceUpdate)
{
    m_pimpl->setViewCapabilities(capabilities, forceUpdate);
}

bool GeometryModel::internal_canAddToViewWithCapabilities(const zvl::OpenGLCapabilities& capabilities) const
{
    return m_pimpl->canAddToViewWithCapabilities(capabilities);
}

unsigned int GeometryModel::internal_detectAndConfigureViewClippingInModel(const vis::View& view, zvl::OpenGLContext*)
{
    const bool clipping = hasAnyObservingViewsWithClipping(nullptr, nullptr);
    // A false answer ends the hook with 0 and without a notification; otherwise the views would be
    // notified again for each frame.
    if (!m_pimpl->setViewClippingActive(clipping)) return 0;
    notifyObservingViews(1, &view);
    return 1;
}

void GeometryModel::internal_applyViewClippingPlanesBeforeRendering(const zvl::ClipPlaneSet* clipPlaneSet,
                                                                    const zvl::Plane* extraPlane)
{
    m_pimpl->setViewClippingPlanes(clipPlaneSet, extraPlane);
}

void GeometryModel::internal_applyCameraTransformationToClippingPlanes(const zvl::Camera& camera)
{
    m_pimpl->applyCameraTransformationToClippingPlanes(camera);
}

unsigned int GeometryModel::internal_preRenderUpdateModel(const vis::View& view, zvl::OpenGLContext*)
{
    // Calls the private update directly, because the notification has to carry the view that is
    // about to render. An override of update() is therefore not run on this path. The result is 1
    // if the model was changed and 0 if nothing was pending.
    if (!m_pimpl->update(false)) return 0;
    notifyObservingViews(1, &view);
    return 1;
}

} // namespace geo
} // namespace qln
