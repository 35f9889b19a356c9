#pragma once

#include "qlnUgCuttingPlane.h"
#include "qlnUgCuttingPlaneData.h"

#include "VisualFeatures/qlnUgFeatureSupport_p.h"

#include "DataModel/KROCutPlaneParameters.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "Features/KROCutPlaneAttributes.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class CuttingPlanePrivate : public internal::UgFeatureRecords<KRCutPlaneParameters, KRCutPlaneAttributes>
{
public:
    // The mapped scalar and vector get the first section the metadata lists;
    // nothing while the plane is in no model.
    void validateSections();
    // The computed cut in the first frame that shows the state; null when
    // there is none.
    KRDisplayCutPlane* display(int stateId) const;
};

class CuttingPlaneDataPrivate
{
public:
    internal::UgFeatureSurfaceLists surface;
    std::vector<size_t> triangleSourceElements;
    std::vector<size_t> triangleSourceParts;
    std::vector<unsigned int> lines;
    std::vector<size_t> lineSourceElements;
    std::vector<size_t> lineSourceParts;
    std::vector<unsigned int> originalTriangles;
    std::vector<qln::Vec3d> originalVertices;
};

} // namespace ug
} // namespace qln
