#pragma once

// Summary ("bulk") values of one result over a model part or over one
// connected region of a cutting plane's cut: extremes, means and integrals
// of the element and node values on the surface and in the volume, the area
// and volume covered, item counts and the bounding box. A plain record; a
// value field left at the largest double was not computed (no defined value
// contributed).

#include "qlnConstants.h"
#include "qlnVector.h"

#include <cfloat>
#include <cstddef>

namespace qln {
namespace ug {

class BulkValues
{
public:
    BulkValues() = default;

    size_t geometryIndex = qln::UNDEFINED_SIZE_T;
    // For a cut region: the part whose cut the region belongs to.
    int partId = -1;
    double surfaceElementMin = DBL_MAX;
    double surfaceElementMax = DBL_MAX;
    double surfaceElementAverage = DBL_MAX;
    // Sum of area times element value.
    double surfaceElementIntegral = DBL_MAX;
    double volumeElementMin = DBL_MAX;
    double volumeElementMax = DBL_MAX;
    double volumeElementAverage = DBL_MAX;
    // Sum of element volume times element value.
    double volumeElementIntegral = DBL_MAX;
    double surfaceNodeMin = DBL_MAX;
    double surfaceNodeMax = DBL_MAX;
    double surfaceNodeAverage = DBL_MAX;
    double volumeNodeMin = DBL_MAX;
    double volumeNodeMax = DBL_MAX;
    double volumeNodeAverage = DBL_MAX;
    double surfaceArea = DBL_MAX;
    double volume = DBL_MAX;
    // Part: element faces of the drawn surface; cut region: elements cut.
    size_t surfaceElementCount = 0;
    // Part: nodes of the part; cut region: distinct nodes of its triangles.
    size_t nodeCount = 0;
    size_t elementCount = 0;
    qln::Vec3d boundingBoxCenter = qln::UNDEFINED_VECTOR;
    qln::Vec3d boundingBoxMin;
    qln::Vec3d boundingBoxMax;
};

} // namespace ug
} // namespace qln
