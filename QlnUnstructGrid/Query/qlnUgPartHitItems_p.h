/*
 * Holds the data behind a PartHitItems: one state, frame, geometry and part, shared by all the
 * listed element indices.
 */
#pragma once

#include "qlnUgPartHitItems.h"

#include "qlnConstants.h"

#include <vector>

namespace qln {
namespace ug {

class PartHitItemsPrivate
{
public:
    int m_stateId = -1;
    size_t m_frameIndex = qln::UNDEFINED_SIZE_T;
    size_t m_geometryIndex = 0;
    int m_partId = -1;
    size_t m_partIndex = qln::UNDEFINED_SIZE_T;
    std::vector<unsigned int> m_elementIndices;
};

} // namespace ug
} // namespace qln
