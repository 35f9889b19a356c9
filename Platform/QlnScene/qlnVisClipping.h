#pragma once

// The public face of a view's clipping planes. The view keeps one clipping
// state, the zvl::ClipPlaneSet it hands its models; this class reads and
// extends that set rather than holding planes of its own, so planes added
// here and a set given through View::setClipPlanes are the same planes.

#include "qlnPlane.h"

#include <cstddef>

namespace qln {
namespace vis {

class View;

class Clipping
{
public:
    // Bound to its view for the view's life (the view owns it).
    explicit Clipping(View* view) : m_view(view) {}

    // Appends the plane; a view without a plane set gets a new one first.
    void addPlane(const Plane& plane);
    size_t planeCount() const;
    // The plane at the index; the invalid (all zero) plane past the end.
    Plane plane(size_t index) const;
    void removeAllPlanes();

private:
    Clipping(const Clipping&) = delete;
    Clipping& operator=(const Clipping&) = delete;

    View* m_view;
};

} // namespace vis
} // namespace qln
