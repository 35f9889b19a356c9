#pragma once

#include "qlnUgVisualizationParticleTraceQuery.h"

#include "qlnUgUnstructGridModel.h"

#include "qlnConstants.h"
#include "qlnPtrRef.h"

namespace qln {
namespace ug {

class VisualizationParticleTraceQueryPrivate
{
public:
    qln::PtrRef<const UnstructGridModel> model;
    size_t frameIndex = qln::UNDEFINED_SIZE_T;
    // Accepted by the constructor and never read.
    size_t geometryIndex = qln::UNDEFINED_SIZE_T;
};

} // namespace ug
} // namespace qln
