// Picking of the geometry model: rays against the display model, mapped
// back from drawn primitives to model parts and their items.

#include "qlnConstants.h"
#include "qlnConvert.h"
#include "qlnGeoGeometryModelPrivateBoundingBox_p.h"
#include "qlnGeoGeometryModel_p.h"
#include "qlnGeoHitItem.h"
#include "qlnGeoZvlPart_p.h"
#include "qlnVisView.h"
#include "zvlAssert.h"
#include "zvlCamera.h"
#include "zvlCullSettings.h"
#include "zvlHitDetailDrawableGeo.h"
#include "zvlHitItem.h"
#include "zvlHitItemCollection.h"
#include "zvlRay.h"
#include "zvlRayIntersectSpec.h"

#include <mutex>

namespace qln {
namespace geo {

namespace {
// Drawable parts of intersectable render classes carry enable mask 3, the
// others 1: a pick asks for bit 2.
constexpr unsigned int kGeoPickIntersectableMask = 2;
} // namespace

bool GeometryModelPrivate::rayIntersect(const vis::View& view, const Ray& ray, HitItem* hitItem)
{
    const zvl::Ray zvlRay(Convert::toZvlVec3d(ray.origin()), Convert::toZvlVec3d(ray.direction()));
    zvl::HitItemCollection hits;
    zvl::cref<zvl::Camera> camera = view.internal_zvlCamera();
    zvl::ref<zvl::CullSettings> cullSettings = new zvl::CullSettings;

    if (isDirty()) update(false);

    const zvl::RayIntersectSpec spec(&zvlRay, camera.p(), cullSettings.p(), kGeoPickIntersectableMask);
    bool anyHit = false;
    {
        std::lock_guard<std::mutex> lock(m_displayModelMutex);
        if (m_zvlModel.notNull()) anyHit = m_zvlModel->rayIntersect(spec, &hits);
    }
    if (!anyHit || hits.count() == 0) return false;

    // The first of the equally near hits wins.
    const zvl::HitItem* closest = hits.item(0);
    for (size_t i = 1; i < hits.count(); ++i)
    {
        const zvl::HitItem* hit = hits.item(i);
        if (hit && closest && hit->distanceAlongRay() < closest->distanceAlongRay()) closest = hit;
    }
    ZVL_ASSERT_RETURN(closest, false);
    ZVL_ASSERT_RETURN(closest->part(), false);
    const ZvlPart* drawablePart = dynamic_cast<const ZvlPart*>(closest->part());
    const zvl::HitDetailDrawableGeo* detail = dynamic_cast<const zvl::HitDetailDrawableGeo*>(closest->detail());
    ZVL_ASSERT_RETURN(drawablePart, false);
    ZVL_ASSERT_RETURN(detail, false);

    unsigned long itemIndex = static_cast<unsigned long>(UNDEFINED_SIZE_T);
    const size_t nqPartIndex = drawablePart->partIndex(static_cast<unsigned long>(detail->faceIndex()), &itemIndex);
    ZVL_ASSERT_RETURN(nqPartIndex != UNDEFINED_SIZE_T, false);
    Part* hitPart = part(nqPartIndex);
    ZVL_ASSERT_RETURN(hitPart, false);

    if (hitItem)
    {
        hitItem->setPart(hitPart);
        hitItem->setItemIndex(static_cast<size_t>(itemIndex));
        hitItem->setIntersectionPoint(Convert::toVec3d(closest->intersectionPoint()));
    }
    return true;
}

} // namespace geo
} // namespace qln
