#pragma once

#include "qlnUgVisualizationPartQuery.h"

#include "qlnUgUnstructGridModel.h"

#include "qlnConstants.h"
#include "qlnPtrRef.h"

class KRPart;

namespace qln {
namespace ug {

class VisualizationPartQueryPrivate
{
public:
    qln::PtrRef<const UnstructGridModel> model;
    size_t frameIndex = qln::UNDEFINED_SIZE_T;
    size_t geometryIndex = qln::UNDEFINED_SIZE_T;
    int partId = -1;
    // Found at construction; null when the frame has no such part.
    const KRPart* part = nullptr;
};

} // namespace ug
} // namespace qln
