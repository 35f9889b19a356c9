/*
 * Ties the shared iso records to the isosurface's engine types and holds the lists its data query
 * fills.
 */
#pragma once

#include "qlnUgIsosurface.h"
#include "qlnUgIsosurfaceData.h"

#include "VisualFeatures/qlnUgIsoFeature_p.h"

namespace qln {
namespace ug {

class IsosurfacePrivate : public internal::UgIsoRecords<internal::UgIsoSurfaceKind>
{
};

class IsosurfaceDataPrivate
{
public:
    internal::UgFeatureSurfaceLists lists;
};

} // namespace ug
} // namespace qln
