#pragma once

// An ordered set of clipping planes, as a view hands them to its models.
// By default a point is clipped when it lies behind any plane; with
// must-be-behind-all only a point behind every plane is (a bounded cut-out).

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
    bool mustBeBehindAllPlanesToClip() const { return m_behindAll; }
    void setMustBeBehindAllPlanesToClip(bool behindAll) { m_behindAll = behindAll; }
    size_t planeCount() const { return m_planes.size(); }
    // The plane at index (reported, and the invalid plane, past the end).
    Plane plane(size_t index) const;

private:
    std::vector<Plane> m_planes;
    bool m_behindAll = false;
};

} // namespace zvl
