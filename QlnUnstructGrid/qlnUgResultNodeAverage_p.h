#pragma once

// Node averaging of a scalar or vector result: each part is averaged by the
// engine over the elements of the geometry part at the same position. After
// a refused part-count check only the positions that both lists hold are
// averaged, and nothing without a geometry.

#include "qlnUgDataGeometry.h"
#include "qlnUgDataPart.h"
#include "qlnUgResultPartList_p.h"

namespace qln {
namespace ug {

template <class TPart, class TKRResult>
void ugComputeNodeAverage(const UgResultPartList<TPart, TKRResult>& parts, const DataGeometry* geometry, bool countsMatch)
{
    if (!geometry) return;
    const size_t geometryParts = geometry->partCount();
    const size_t count = countsMatch || parts.count() < geometryParts ? parts.count() : geometryParts;
    for (size_t i = 0; i < count; ++i)
    {
        TPart* part = parts.at(i);
        const DataPart* geometryPart = geometry->part(i);
        if (part && geometryPart) part->m_pimpl->computeNodeAverage(geometryPart);
    }
}

} // namespace ug
} // namespace qln
