/*
 * Answers how many nodes, surfaces and edges an element type has and which nodes they join, and
 * translates element types between the public and the engine enumeration. The public type's value
 * is the row number in both constant arrays, so their order must follow the public enumeration
 * exactly. Polyhedrons have a row, but their counts differ per element, so the count functions
 * answer UNDEFINED_SIZE_T and the list functions refuse them. Translating a public type to the
 * engine and back returns the same type, while several engine types share one public type.
 */
#include "qlnUgElement.h"

#include "qlnUgCheck_p.h"
#include "qlnUgElement_p.h"

#include "qlnConstants.h"

// One table holds the topology of every public element type. It repeats what
// the engine's element table says in the public type order, so the public
// answers need no engine call; a test walks both tables and keeps them equal.

namespace qln {
namespace ug {

namespace {

// Entries that a row leaves out are zero, so only the first `surfaces` and `edges` entries have
// meaning and callers must check an index against those counts.
struct UgElementTopology
{
    unsigned char nodes;
    unsigned char surfaces;
    unsigned char edges;
    bool volume;
    // Surface lists: node count, then the nodes; up to six surfaces of up to
    // eight nodes.
    unsigned char surfaceNodes[6][9];
    // Only the two end nodes are kept, also for types with mid-edge nodes. TRIANGLES_6 lists edge
    // {0, 1}, though its surface passes node 3 between them.
    unsigned char edgeNodes[12][2];
};

// Surface nodes run around the border, with mid-edge nodes between their corners. In the volume
// types, two surfaces that share an edge run along it in opposite directions: in TETRAHEDRONS,
// surface (0, 2, 1) goes from 1 to 0 and surface (0, 1, 3) from 0 to 1. Reversing one list alone
// breaks this. A volume type with mid-edge nodes keeps the surface and edge order of its plain
// type, so an index means the same in both.
const UgElementTopology UG_ELEMENT_TOPOLOGY[] = {
    // POINTS
    {1, 0, 0, false, {}, {}},
    // BEAMS
    {2, 0, 1, false, {}, {{0, 1}}},
    // BEAMS_3
    {3, 0, 1, false, {}, {{0, 2}}},
    // TRIANGLES
    {3, 1, 3, false, {{3, 0, 1, 2}}, {{0, 1}, {1, 2}, {2, 0}}},
    // TRIANGLES_6
    {6, 1, 3, false, {{6, 0, 3, 1, 4, 2, 5}}, {{0, 1}, {1, 2}, {2, 0}}},
    // QUADS
    {4, 1, 4, false, {{4, 0, 1, 2, 3}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
    // QUADS_8
    {8, 1, 4, false, {{8, 0, 4, 1, 5, 2, 6, 3, 7}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
    // QUADS_9: the centre node 8 is on no surface list
    {9, 1, 4, false, {{8, 0, 4, 1, 5, 2, 6, 3, 7}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
    // TETRAHEDRONS
    {4, 4, 6, true, {{3, 0, 2, 1}, {3, 0, 1, 3}, {3, 1, 2, 3}, {3, 0, 3, 2}},
     {{0, 3}, {0, 1}, {1, 3}, {1, 2}, {0, 2}, {2, 3}}},
    // TETRAHEDRONS_10
    {10, 4, 6, true, {{6, 0, 6, 2, 5, 1, 4}, {6, 0, 4, 1, 8, 3, 7}, {6, 1, 5, 2, 9, 3, 8}, {6, 0, 7, 3, 9, 2, 6}},
     {{0, 3}, {0, 1}, {1, 3}, {1, 2}, {0, 2}, {2, 3}}},
    // PYRAMIDS
    {5, 5, 8, true, {{4, 0, 3, 2, 1}, {3, 0, 1, 4}, {3, 1, 2, 4}, {3, 2, 3, 4}, {3, 0, 4, 3}},
     {{0, 1}, {1, 2}, {2, 3}, {0, 3}, {0, 4}, {1, 4}, {2, 4}, {3, 4}}},
    // PYRAMIDS_13
    {13, 5, 8, true,
     {{8, 0, 8, 3, 7, 2, 6, 1, 5}, {6, 0, 5, 1, 10, 4, 9}, {6, 1, 6, 2, 11, 4, 10}, {6, 2, 7, 3, 12, 4, 11},
      {6, 0, 9, 4, 12, 3, 8}},
     {{0, 1}, {1, 2}, {2, 3}, {0, 3}, {0, 4}, {1, 4}, {2, 4}, {3, 4}}},
    // PENTAHEDRONS
    {6, 5, 9, true, {{3, 0, 2, 1}, {3, 3, 4, 5}, {4, 0, 1, 4, 3}, {4, 1, 2, 5, 4}, {4, 0, 3, 5, 2}},
     {{1, 4}, {0, 1}, {0, 3}, {0, 2}, {1, 2}, {2, 5}, {4, 5}, {3, 4}, {3, 5}}},
    // PENTAHEDRONS_15
    {15, 5, 9, true,
     {{6, 0, 8, 2, 7, 1, 6}, {6, 3, 9, 4, 10, 5, 11}, {8, 0, 6, 1, 13, 4, 9, 3, 12}, {8, 1, 7, 2, 14, 5, 10, 4, 13},
      {8, 0, 12, 3, 11, 5, 14, 2, 8}},
     {{1, 4}, {0, 1}, {0, 3}, {0, 2}, {1, 2}, {2, 5}, {4, 5}, {3, 4}, {3, 5}}},
    // HEXAHEDRONS
    {8, 6, 12, true,
     {{4, 0, 3, 2, 1}, {4, 4, 5, 6, 7}, {4, 0, 1, 5, 4}, {4, 1, 2, 6, 5}, {4, 2, 3, 7, 6}, {4, 0, 4, 7, 3}},
     {{1, 5}, {0, 1}, {0, 4}, {0, 3}, {1, 2}, {2, 6}, {5, 6}, {4, 5}, {4, 7}, {3, 7}, {6, 7}, {2, 3}}},
    // HEXAHEDRONS_20
    {20, 6, 12, true,
     {{8, 0, 11, 3, 10, 2, 9, 1, 8}, {8, 4, 12, 5, 13, 6, 14, 7, 15}, {8, 0, 8, 1, 17, 5, 12, 4, 16},
      {8, 1, 9, 2, 18, 6, 13, 5, 17}, {8, 2, 10, 3, 19, 7, 14, 6, 18}, {8, 0, 16, 4, 15, 7, 19, 3, 11}},
     {{1, 5}, {0, 1}, {0, 4}, {0, 3}, {1, 2}, {2, 6}, {5, 6}, {4, 5}, {4, 7}, {3, 7}, {6, 7}, {2, 3}}},
    // POLYHEDRONS: counts per element
    {0, 0, 0, true, {}, {}},
    // UNKNOWN_ELEMENT_TYPE
    {0, 0, 0, false, {}, {}},
};

// This proves the number of rows, not their order: two swapped rows still compile. A new public
// type also needs its entry in UG_TO_ENGINE_ELEMENT_TYPE and a case in the switch below.
static_assert(sizeof(UG_ELEMENT_TOPOLOGY) / sizeof(UG_ELEMENT_TOPOLOGY[0]) == Element::UNKNOWN_ELEMENT_TYPE + 1,
              "one topology row per public element type");

// Public types outside the table read as UNKNOWN_ELEMENT_TYPE.
const UgElementTopology& ugTopologyOf(Element::Type type)
{
    // As unsigned, a negative value becomes a large one, so the single comparison with the last
    // row catches both ends.
    const unsigned int row = static_cast<unsigned int>(type);
    const unsigned int last = Element::UNKNOWN_ELEMENT_TYPE;
    return UG_ELEMENT_TOPOLOGY[row <= last ? row : last];
}

// Public order to engine order; the public enumeration lists pyramids before
// pentahedrons and hexahedrons last.
const KRFEMElementType UG_TO_ENGINE_ELEMENT_TYPE[] = {
    KRFEM_POINTS,     KRFEM_BEAMS,          KRFEM_BEAMS_3,     KRFEM_TRIANGLES,     KRFEM_TRIANGLES_6,
    KRFEM_QUADS,      KRFEM_QUADS_8,        KRFEM_QUADS_9,     KRFEM_TETRAHEDRONS,  KRFEM_TETRAHEDRONS_10,
    KRFEM_PYRAMIDS,   KRFEM_PYRAMIDS_13,    KRFEM_PENTAHEDRONS, KRFEM_PENTAHEDRONS_15, KRFEM_HEXAHEDRONS,
    KRFEM_HEXAHEDRONS_20, KRFEM_POLYHEDRONS, KRFEM_NULL_ELEMENT};

} // namespace

size_t Element::nodesPerElement(Type elementType)
{
    // Polyhedrons are singled out because their row holds 0, which would read as an element
    // without nodes.
    return elementType == POLYHEDRONS ? qln::UNDEFINED_SIZE_T : ugTopologyOf(elementType).nodes;
}

size_t Element::surfacesPerElement(Type elementType)
{
    return elementType == POLYHEDRONS ? qln::UNDEFINED_SIZE_T : ugTopologyOf(elementType).surfaces;
}

size_t Element::edgesPerElement(Type elementType)
{
    return elementType == POLYHEDRONS ? qln::UNDEFINED_SIZE_T : ugTopologyOf(elementType).edges;
}

bool Element::isVolumeElement(Type elementType)
{
    // Polyhedrons need no exception here, since their row has a valid volume flag.
    return ugTopologyOf(elementType).volume;
}

std::vector<unsigned int> Element::elementSurface(Type elementType, size_t surfaceIndex)
{
    // Must come before the index check: for polyhedrons surfacesPerElement gives UNDEFINED_SIZE_T,
    // which is no bound to test an index against.
    if (!QLNUG_CHECK(elementType != POLYHEDRONS, "Use DataElements to interrogate Polyhedrons")) return {};
    // Types without surfaces, such as BEAMS or the unknown type, have a count of 0, so every index
    // fails here.
    if (!QLNUG_CHECK(surfaceIndex < surfacesPerElement(elementType), "Invalid surface index")) return {};
    const unsigned char* list = ugTopologyOf(elementType).surfaceNodes[surfaceIndex];
    // The first entry is the length and is not returned: surface 1 of TETRAHEDRONS is stored as
    // {3, 0, 1, 3} and gives {0, 1, 3}.
    return std::vector<unsigned int>(list + 1, list + 1 + list[0]);
}

std::vector<unsigned int> Element::elementEdge(Type elementType, size_t edgeIndex)
{
    if (!QLNUG_CHECK(elementType != POLYHEDRONS, "Use DataElements to interrogate Polyhedrons")) return {};
    if (!QLNUG_CHECK(edgeIndex < edgesPerElement(elementType), "Invalid edge index")) return {};
    const unsigned char* edge = ugTopologyOf(elementType).edgeNodes[edgeIndex];
    // Edge 0 of HEXAHEDRONS_20 gives {1, 5}; its mid-edge node 17 has to be taken from a surface
    // list.
    return {edge[0], edge[1]};
}

Element::Type ElementPrivate::elementType(KRFEMElementType krType)
{
    switch (krType)
    {
        case KRFEM_POINTS: return Element::POINTS;
        case KRFEM_BEAMS: return Element::BEAMS;
        case KRFEM_BEAMS_3: return Element::BEAMS_3;
        case KRFEM_TRIANGLES: return Element::TRIANGLES;
        case KRFEM_TRIANGLES_6: return Element::TRIANGLES_6;
        // These three engine types become one public type, so the way back is not exact:
        // KRFEM_SHELL turns into QUADS, and QUADS into KRFEM_QUADS.
        case KRFEM_QUADS:
        case KRFEM_SHELL:
        case KRFEM_RIGIDSHELL: return Element::QUADS;
        case KRFEM_QUADS_8: return Element::QUADS_8;
        case KRFEM_QUADS_9: return Element::QUADS_9;
        case KRFEM_TETRAHEDRONS: return Element::TETRAHEDRONS;
        case KRFEM_TETRAHEDRONS_10: return Element::TETRAHEDRONS_10;
        case KRFEM_PYRAMIDS: return Element::PYRAMIDS;
        case KRFEM_PYRAMIDS_13: return Element::PYRAMIDS_13;
        case KRFEM_PENTAHEDRONS: return Element::PENTAHEDRONS;
        case KRFEM_PENTAHEDRONS_15: return Element::PENTAHEDRONS_15;
        // The same holds here: KRFEM_BRICK and KRFEM_THICKSHELL come back as KRFEM_HEXAHEDRONS.
        case KRFEM_HEXAHEDRONS:
        case KRFEM_BRICK:
        case KRFEM_THICKSHELL: return Element::HEXAHEDRONS;
        case KRFEM_HEXAHEDRONS_20: return Element::HEXAHEDRONS_20;
        case KRFEM_POLYHEDRONS: return Element::POLYHEDRONS;
        // The switch has no default, so a compiler can warn about an engine type without a case.
        // Values that match none also reach the return below.
        case KRFEM_UNKNOWN_ELEMENT:
        case KRFEM_NULL_ELEMENT: break;
    }
    return Element::UNKNOWN_ELEMENT_TYPE;
}

KRFEMElementType ElementPrivate::elementType(Element::Type type)
{
    // Uses the same unsigned test as ugTopologyOf. A value outside the enumeration gives
    // KRFEM_NULL_ELEMENT, just as UNKNOWN_ELEMENT_TYPE does through its array entry.
    const unsigned int row = static_cast<unsigned int>(type);
    return row <= Element::UNKNOWN_ELEMENT_TYPE ? UG_TO_ENGINE_ELEMENT_TYPE[row] : KRFEM_NULL_ELEMENT;
}

} // namespace ug
} // namespace qln
