#pragma once

// Element sets from what a user selects: a rectangle or polygon drawn in a
// view, one plane or a group of planes, every visible element, or every
// element of one part. The screen and plane selections read one frame of a
// model and take only what that frame shows, at the positions it shows;
// each call returns a new set with the given id, or a null set when the
// selection fails (nothing partial is returned).

#include "qlnUgDataElementSet.h"

#include "qlnPimplPointerHolder.h"
#include "qlnPlane.h"
#include "qlnPtrRef.h"
#include "qlnVector.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace vis {
class View;
}

namespace ug {

class DataElementSetGeneratorPrivate;
class UnstructGridModel;

class DataElementSetGenerator
{
public:
    // Bits of a plane position mask: an element lies wholly on the side the
    // normal points to (FRONT), touches or crosses the plane (ON), or lies
    // wholly behind it (BACK).
    enum PlanePosition
    {
        FRONT = 1,
        ON = 2,
        BACK = 4
    };

    // The model must outlive the generator.
    DataElementSetGenerator(const UnstructGridModel& model, size_t frameIndex);
    ~DataElementSetGenerator();

    // Window coordinates of the view, the rectangle spanning x .. x + width
    // and y .. y + height. With includePartiallyContained, elements reaching
    // into the rectangle count, and so do elements that cover it.
    qln::PtrRef<DataElementSet> createFromRegion(int setId, int x, int y, unsigned int width, unsigned int height,
                                                 const qln::vis::View& view, bool includePartiallyContained) const;
    // Without includePartiallyContained, elements crossing the polygon's
    // outline are left out.
    qln::PtrRef<DataElementSet> createFromPolygon(int setId, const std::vector<qln::Vec2f>& polygon,
                                                  const qln::vis::View& view, bool includePartiallyContained) const;
    // Elements whose position relative to the plane is in the mask.
    qln::PtrRef<DataElementSet> createFromPlane(int setId, const qln::Plane& plane, int positionMask) const;
    // Elements that every plane accepts.
    qln::PtrRef<DataElementSet> createFromPlanes(int setId, const std::vector<qln::Plane>& planes,
                                                 int positionMask) const;
    qln::PtrRef<DataElementSet> createAllVisibleElements(int setId) const;
    // Every element of the part in the model's current state, shown or not.
    qln::PtrRef<DataElementSet> createAllElementsInPart(int setId, size_t geometryIndex, int partId) const;

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<DataElementSetGeneratorPrivate> m_pimpl;

private:
    DataElementSetGenerator(const DataElementSetGenerator&) = delete;
    DataElementSetGenerator& operator=(const DataElementSetGenerator&) = delete;
};

} // namespace ug
} // namespace qln
