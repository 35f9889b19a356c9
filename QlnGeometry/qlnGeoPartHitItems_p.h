/*
 * Plain data whose implicit copy duplicates the three vectors but shares the raw part pointer.
 */
#pragma once

#include <cstddef>
#include <vector>

namespace qln {
namespace geo {

class Part;

class PartHitItemsPrivate
{
public:
    Part* part = nullptr;
    std::vector<size_t> itemIndices;
    std::vector<size_t> vertexIndices;
    std::vector<size_t> polylineSubIndices;
};

} // namespace geo
} // namespace qln
