#pragma once

// An ordered set of clipping planes, as a view hands them to its models.

#include "zvlObject.h"
#include "zvlPlane.h"

#include <cstddef>
#include <vector>

namespace zvl {

class ClipPlaneSet : public Object
{
public:
    ClipPlaneSet();
    ~ClipPlaneSet() override;

    void addPlane(const Plane& plane) { m_planes.push_back(plane); }
    void removeAllPlanes() { m_planes.clear(); }
    size_t planeCount() const { return m_planes.size(); }
    // The plane at index (reported, and the invalid plane, past the end).
    Plane plane(size_t index) const;

private:
    std::vector<Plane> m_planes;
};

} // namespace zvl
