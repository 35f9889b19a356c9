// The view's clip plane set seen as public planes (see qlnVisClipping.h).

#include "qlnVisClipping.h"

#include "qlnConvert.h"
#include "qlnVisView.h"
#include "zvlClipPlaneSet.h"
#include "zvlRef.h"

namespace qln {
namespace vis {

void Clipping::addPlane(const Plane& plane)
{
    // The set is made on first use, so a view that is never given a plane keeps none.
    zvl::ClipPlaneSet* planes = m_view->internal_clipPlanes();
    if (!planes)
    {
        // The local reference holds the new set through the hand-over to the view and the append
        // below.
        zvl::ref<zvl::ClipPlaneSet> created = new zvl::ClipPlaneSet;
        m_view->setClipPlanes(created.p());
        planes = created.p();
    }
    planes->addPlane(Convert::toZvlPlane(plane));
}

size_t Clipping::planeCount() const
{
    const zvl::ClipPlaneSet* planes = m_view->clipPlanes();
    return planes ? planes->planeCount() : 0;
}

Plane Clipping::plane(size_t index) const
{
    const zvl::ClipPlaneSet* planes = m_view->clipPlanes();
    if (!planes || index >= planes->planeCount()) return Plane();
    return Convert::toPlane(planes->plane(index));
}

void Clipping::removeAllPlanes()
{
    // Empties the set but leaves it with the view, so other holders of that set lose its planes
    // too.
    if (zvl::ClipPlaneSet* planes = m_view->internal_clipPlanes()) planes->removeAllPlanes();
}

} // namespace vis
} // namespace qln
