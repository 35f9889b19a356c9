#pragma once

// A path over the visible surfaces of one frame of a model through picked
// way points, and the values of a scalar result along it with the path
// length at each value (the data of a value-along-path plot). All way
// points lie on parts or all on cutting planes: over parts the path is
// traced across the surfaces, over a cutting plane it is the straight
// polyline through the picked points, sampled evenly. The query reads the
// frame as the model's last update left it; use it before the next update.

#include "qlnUgHitItem.h"

#include "qlnPimplPointerHolder.h"
#include "qlnVector.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class SurfacePathQueryPrivate;
class UnstructGridModel;

class SurfacePathQuery
{
public:
    // Where the path meets each way point; another value counts as NODE.
    enum PointType : int
    {
        NODE = 0,
        ELEMENT = 1,
        INTERSECTION_POINT = 2
    };

    SurfacePathQuery(UnstructGridModel* model, size_t frameIndex, PointType pointType, std::vector<HitItem> hitItems);
    ~SurfacePathQuery();

    // On: 100 samples along the path (the default); off: the computed path
    // points as they are.
    void enableSampling(bool enable);
    // Appends the path's points (the list is not cleared); false, appending
    // nothing, when the way points make no path.
    [[nodiscard]] bool generatePath(std::vector<qln::Vec3d>* pathPoints);
    // The scalar result along the path, with the path length of each value.
    // Over parts both lists are overwritten, over a cutting plane the pairs
    // are appended.
    [[nodiscard]] bool getScalarResultValues(int scalarResultId, std::vector<double>* length,
                                             std::vector<double>* results);

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<SurfacePathQueryPrivate> m_pimpl;

private:
    SurfacePathQuery(const SurfacePathQuery&) = delete;
    SurfacePathQuery& operator=(const SurfacePathQuery&) = delete;
};

} // namespace ug
} // namespace qln
