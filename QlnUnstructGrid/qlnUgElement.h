#pragma once

// Element types and their topology: nodes, surfaces and edges per type, and
// the local node lists of each surface and edge. Static operations only.

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class Element
{
public:
    enum Type : int
    {
        POINTS = 0,
        BEAMS = 1,
        BEAMS_3 = 2,
        TRIANGLES = 3,
        TRIANGLES_6 = 4,
        QUADS = 5,
        QUADS_8 = 6,
        QUADS_9 = 7,
        TETRAHEDRONS = 8,
        TETRAHEDRONS_10 = 9,
        PYRAMIDS = 10,
        PYRAMIDS_13 = 11,
        PENTAHEDRONS = 12,
        PENTAHEDRONS_15 = 13,
        HEXAHEDRONS = 14,
        HEXAHEDRONS_20 = 15,
        POLYHEDRONS = 16,
        UNKNOWN_ELEMENT_TYPE = 17
    };

    // qln::UNDEFINED_SIZE_T for POLYHEDRONS (their counts vary per element).
    static size_t nodesPerElement(Type elementType);
    static size_t surfacesPerElement(Type elementType);
    static size_t edgesPerElement(Type elementType);
    [[nodiscard]] static bool isVolumeElement(Type elementType);

    // Local node indices of one surface (corner and mid-side nodes
    // alternating around the face) and of one edge.
    static std::vector<unsigned int> elementSurface(Type elementType, size_t surfaceIndex);
    static std::vector<unsigned int> elementEdge(Type elementType, size_t edgeIndex);

private:
    Element() = delete;
};

} // namespace ug
} // namespace qln
