// The element type table and its lookups.
//
// Rows share sub-tables where the geometry is the same (brick and thick shell
// use the hexahedron's, the shells the quadrilateral's, higher-order types the
// corner faces and edges of their linear type), so callers can compare
// sub-table pointers to tell that two types draw alike.

#include "Foundation/KROFEMElement.h"

#include "Foundation/KROString.h"

// A segment lies on no face, hence 255 in the face slot: a search for face 0 passes over it, while
// KRCreateIFSFromElement with iSurf -1 takes it.
static const KRFEMElementPolygon KR_ELEMENTPOLY_BEAMS[1] = {
    {255, 2, {0, 1}},
};

// Node 1 is the middle node here and the ends are 0 and 2. The other quadratic types number their
// corners first, so code that takes the first ubNumPrimaryNodes nodes as corners does not fit this
// type.
static const KRFEMElementPolygon KR_ELEMENTPOLY_BEAMS_3[2] = {
    {255, 2, {0, 1}},
    {255, 2, {1, 2}},
};

static const KRFEMElementPolygon KR_ELEMENTPOLY_TRIANGLES[1] = {
    {0, 3, {0, 1, 2}},
};

// Nodes 3, 4 and 5 lie between 0-1, 1-2 and 2-0. Three triangles cut off the corners and {3, 4, 5}
// fills the middle, all turning the same way as 0, 1, 2.
static const KRFEMElementPolygon KR_ELEMENTPOLY_TRIANGLES_6[4] = {
    {0, 3, {0, 3, 5}},
    {0, 3, {3, 1, 4}},
    {0, 3, {4, 2, 5}},
    {0, 3, {3, 4, 5}},
};

// The quadrilateral is split along the diagonal 0-2. Both triangles carry face 0, so selecting
// that face returns the pair.
static const KRFEMElementPolygon KR_ELEMENTPOLY_QUADS[2] = {
    {0, 3, {0, 1, 2}},
    {0, 3, {0, 2, 3}},
};

// Four corner triangles leave the inner quadrilateral 4, 5, 6, 7, which is split along 5-7: 4 + 2
// = 6 triangles, the polygon count in the type's row.
static const KRFEMElementPolygon KR_ELEMENTPOLY_QUADS_8[6] = {
    {0, 3, {0, 4, 7}},
    {0, 3, {4, 1, 5}},
    {0, 3, {5, 2, 6}},
    {0, 3, {6, 3, 7}},
    {0, 3, {4, 5, 7}},
    {0, 3, {5, 6, 7}},
};

// With the centre node 8 the inner quadrilateral becomes a fan of four triangles around it instead
// of two, which gives 4 + 4 = 8.
static const KRFEMElementPolygon KR_ELEMENTPOLY_QUADS_9[8] = {
    {0, 3, {0, 4, 7}},
    {0, 3, {4, 1, 5}},
    {0, 3, {5, 2, 6}},
    {0, 3, {6, 3, 7}},
    {0, 3, {4, 8, 7}},
    {0, 3, {4, 5, 8}},
    {0, 3, {5, 6, 8}},
    {0, 3, {6, 7, 8}},
};

// Each triangle turns like the entry of the same number in KR_ELEMENTSURF_TETRAHEDRONS. Face 0
// runs 0, 2, 1 and not 0, 1, 2 because it is seen from outside; swapping two nodes would turn the
// face inside out.
static const KRFEMElementPolygon KR_ELEMENTPOLY_TETRAHEDRONS[4] = {
    {0, 3, {0, 2, 1}},
    {1, 3, {0, 1, 3}},
    {2, 3, {1, 2, 3}},
    {3, 3, {0, 3, 2}},
};

// Each face takes four consecutive triangles, three at the corners and one between the mid-side
// nodes. For face 0 the corners are 0, 2 and 1, the mid-side nodes 6, 5 and 4, and the middle
// triangle is {6, 5, 4}.
static const KRFEMElementPolygon KR_ELEMENTPOLY_TETRAHEDRONS_10[16] = {
    {0, 3, {0, 6, 4}},
    {0, 3, {6, 5, 4}},
    {0, 3, {6, 2, 5}},
    {0, 3, {4, 5, 1}},
    {1, 3, {0, 4, 7}},
    {1, 3, {4, 8, 7}},
    {1, 3, {4, 1, 8}},
    {1, 3, {7, 8, 3}},
    {2, 3, {1, 5, 8}},
    {2, 3, {5, 9, 8}},
    {2, 3, {5, 2, 9}},
    {2, 3, {8, 9, 3}},
    {3, 3, {2, 6, 9}},
    {3, 3, {6, 7, 9}},
    {3, 3, {6, 0, 7}},
    {3, 3, {9, 7, 3}},
};

// Each pair is the fan from the first node of the face in KR_ELEMENTSURF_HEXAHEDRONS: face 0 is 0,
// 3, 2, 1 and gives {0, 3, 2} and {0, 2, 1}. KRAddTrianglesFromElementSurface builds the same fan
// for first-order drawing, so both ways split a face along the same diagonal; keep them in step.
static const KRFEMElementPolygon KR_ELEMENTPOLY_HEXAHEDRONS[12] = {
    {0, 3, {0, 3, 2}},
    {0, 3, {0, 2, 1}},
    {1, 3, {4, 5, 6}},
    {1, 3, {4, 6, 7}},
    {2, 3, {0, 1, 5}},
    {2, 3, {0, 5, 4}},
    {3, 3, {1, 2, 6}},
    {3, 3, {1, 6, 5}},
    {4, 3, {2, 3, 7}},
    {4, 3, {2, 7, 6}},
    {5, 3, {0, 4, 7}},
    {5, 3, {0, 7, 3}},
};

// Six triangles per face, 6 x 6 = 36: four at the corners and two for the inner quadrilateral.
// Nodes 8 to 11 lie on the edges of face 0, 12 to 15 on those of face 1, and 16 to 19 on the edges
// joining 0-4, 1-5, 2-6 and 3-7.
static const KRFEMElementPolygon KR_ELEMENTPOLY_HEXAHEDRONS_20[36] = {
    {0, 3, {3, 10, 11}},
    {0, 3, {10, 9, 11}},
    {0, 3, {10, 2, 9}},
    {0, 3, {11, 8, 0}},
    {0, 3, {11, 9, 8}},
    {0, 3, {8, 9, 1}},
    {1, 3, {4, 12, 15}},
    {1, 3, {12, 13, 15}},
    {1, 3, {12, 5, 13}},
    {1, 3, {15, 14, 7}},
    {1, 3, {15, 13, 14}},
    {1, 3, {14, 13, 6}},
    {2, 3, {0, 8, 16}},
    {2, 3, {8, 17, 16}},
    {2, 3, {8, 1, 17}},
    {2, 3, {16, 12, 4}},
    {2, 3, {16, 17, 12}},
    {2, 3, {12, 17, 5}},
    {3, 3, {1, 9, 17}},
    {3, 3, {9, 18, 17}},
    {3, 3, {9, 2, 18}},
    {3, 3, {17, 13, 5}},
    {3, 3, {17, 18, 13}},
    {3, 3, {13, 18, 6}},
    {4, 3, {2, 10, 18}},
    {4, 3, {10, 19, 18}},
    {4, 3, {10, 3, 19}},
    {4, 3, {18, 14, 6}},
    {4, 3, {18, 19, 14}},
    {4, 3, {14, 19, 7}},
    {5, 3, {3, 11, 19}},
    {5, 3, {11, 16, 19}},
    {5, 3, {11, 0, 16}},
    {5, 3, {19, 15, 7}},
    {5, 3, {19, 16, 15}},
    {5, 3, {15, 16, 4}},
};

static const KRFEMElementPolygon KR_ELEMENTPOLY_PENTAHEDRONS[8] = {
    {0, 3, {0, 2, 1}},
    {1, 3, {3, 4, 5}},
    {2, 3, {0, 1, 4}},
    {2, 3, {0, 4, 3}},
    {3, 3, {1, 2, 5}},
    {3, 3, {1, 5, 4}},
    {4, 3, {0, 3, 5}},
    {4, 3, {0, 5, 2}},
};

// The two triangular faces take four triangles each and the three four-sided ones six each: 2 x 4
// + 3 x 6 = 26. Nodes 12, 13 and 14 lie on the edges 0-3, 1-4 and 2-5.
static const KRFEMElementPolygon KR_ELEMENTPOLY_PENTAHEDRONS_15[26] = {
    {0, 3, {0, 8, 6}},
    {0, 3, {8, 7, 6}},
    {0, 3, {8, 2, 7}},
    {0, 3, {6, 7, 1}},
    {1, 3, {5, 11, 10}},
    {1, 3, {11, 9, 10}},
    {1, 3, {11, 3, 9}},
    {1, 3, {10, 9, 4}},
    {2, 3, {0, 6, 12}},
    {2, 3, {6, 1, 13}},
    {2, 3, {12, 6, 9}},
    {2, 3, {6, 13, 9}},
    {2, 3, {12, 9, 3}},
    {2, 3, {9, 13, 4}},
    {3, 3, {1, 7, 13}},
    {3, 3, {7, 2, 14}},
    {3, 3, {13, 7, 10}},
    {3, 3, {7, 14, 10}},
    {3, 3, {13, 10, 4}},
    {3, 3, {10, 14, 5}},
    {4, 3, {2, 8, 14}},
    {4, 3, {8, 0, 12}},
    {4, 3, {14, 8, 11}},
    {4, 3, {8, 12, 11}},
    {4, 3, {14, 11, 5}},
    {4, 3, {11, 12, 3}},
};

// One polygon of a single node lets loops over the polygon table handle points without a special
// case, although the type has no faces or edges.
static const KRFEMElementPolygon KR_ELEMENTPOLY_POINT[1] = {
    {255, 1, {0}},
};

static const KRFEMElementPolygon KR_ELEMENTPOLY_PYRAMIDS[6] = {
    {0, 3, {0, 3, 2}},
    {0, 3, {0, 2, 1}},
    {1, 3, {0, 1, 4}},
    {2, 3, {1, 2, 4}},
    {3, 3, {2, 3, 4}},
    {4, 3, {0, 4, 3}},
};

// The base takes six triangles and each of the four sides four, so 6 + 4 x 4 = 22. Nodes 5 to 8
// lie on the base edges, 9 to 12 on the edges from corners 0 to 3 up to the apex 4.
static const KRFEMElementPolygon KR_ELEMENTPOLY_PYRAMIDS_13[22] = {
    {0, 3, {1, 5, 6}},
    {0, 3, {5, 8, 6}},
    {0, 3, {5, 0, 8}},
    {0, 3, {6, 7, 2}},
    {0, 3, {6, 8, 7}},
    {0, 3, {7, 8, 3}},
    {1, 3, {0, 5, 9}},
    {1, 3, {5, 10, 9}},
    {1, 3, {5, 1, 10}},
    {1, 3, {9, 10, 4}},
    {2, 3, {1, 6, 10}},
    {2, 3, {6, 11, 10}},
    {2, 3, {6, 2, 11}},
    {2, 3, {10, 11, 4}},
    {3, 3, {2, 7, 11}},
    {3, 3, {7, 12, 11}},
    {3, 3, {7, 3, 12}},
    {3, 3, {11, 12, 4}},
    {4, 3, {3, 8, 12}},
    {4, 3, {8, 9, 12}},
    {4, 3, {8, 0, 9}},
    {4, 3, {12, 9, 4}},
};

// The position of an entry in a face table is the face number that ubSurface of the drawing
// polygons refers to. Reordering faces therefore means renumbering the polygons, and the
// first-order table of the same shape must follow.
static const KRFEMElementSurface KR_ELEMENTSURF_TRIANGLES[1] = {
    {3, {0, 1, 2}},
};

static const KRFEMElementSurface KR_ELEMENTSURF_TRIANGLES_6[1] = {
    {6, {0, 3, 1, 4, 2, 5}},
};

static const KRFEMElementSurface KR_ELEMENTSURF_QUADS[1] = {
    {4, {0, 1, 2, 3}},
};

// Quad_9 uses this outline too: its centre node 8 is not on the border, so that row has 9 nodes
// but only 8 face nodes.
static const KRFEMElementSurface KR_ELEMENTSURF_QUADS_8[1] = {
    {8, {0, 4, 1, 5, 2, 6, 3, 7}},
};

static const KRFEMElementSurface KR_ELEMENTSURF_TETRAHEDRONS[4] = {
    {3, {0, 2, 1}},
    {3, {0, 1, 3}},
    {3, {1, 2, 3}},
    {3, {0, 3, 2}},
};

// Corner and mid-side nodes alternate along the border, so the even slots repeat the linear face:
// 0, 6, 2, 5, 1, 4 holds the corners 0, 2, 1.
static const KRFEMElementSurface KR_ELEMENTSURF_TETRAHEDRONS_10[4] = {
    {6, {0, 6, 2, 5, 1, 4}},
    {6, {0, 4, 1, 8, 3, 7}},
    {6, {1, 5, 2, 9, 3, 8}},
    {6, {0, 7, 3, 9, 2, 6}},
};

static const KRFEMElementSurface KR_ELEMENTSURF_HEXAHEDRONS[6] = {
    {4, {0, 3, 2, 1}},
    {4, {4, 5, 6, 7}},
    {4, {0, 1, 5, 4}},
    {4, {1, 2, 6, 5}},
    {4, {2, 3, 7, 6}},
    {4, {0, 4, 7, 3}},
};

static const KRFEMElementSurface KR_ELEMENTSURF_HEXAHEDRONS_20[6] = {
    {8, {0, 11, 3, 10, 2, 9, 1, 8}},
    {8, {4, 12, 5, 13, 6, 14, 7, 15}},
    {8, {0, 8, 1, 17, 5, 12, 4, 16}},
    {8, {1, 9, 2, 18, 6, 13, 5, 17}},
    {8, {2, 10, 3, 19, 7, 14, 6, 18}},
    {8, {0, 16, 4, 15, 7, 19, 3, 11}},
};

// Faces differ in node count, so a face's place in a flat node list is a running sum: counts 3, 3,
// 4, 4, 4 make KRFEMGetElementSurfaceStart write 0, 3, 6, 10, 14.
static const KRFEMElementSurface KR_ELEMENTSURF_PENTAHEDRONS[5] = {
    {3, {0, 2, 1}},
    {3, {3, 4, 5}},
    {4, {0, 1, 4, 3}},
    {4, {1, 2, 5, 4}},
    {4, {0, 3, 5, 2}},
};

static const KRFEMElementSurface KR_ELEMENTSURF_PENTAHEDRONS_15[5] = {
    {6, {0, 8, 2, 7, 1, 6}},
    {6, {3, 9, 4, 10, 5, 11}},
    {8, {0, 6, 1, 13, 4, 9, 3, 12}},
    {8, {1, 7, 2, 14, 5, 10, 4, 13}},
    {8, {0, 12, 3, 11, 5, 14, 2, 8}},
};

static const KRFEMElementSurface KR_ELEMENTSURF_PYRAMIDS[5] = {
    {4, {0, 3, 2, 1}},
    {3, {0, 1, 4}},
    {3, {1, 2, 4}},
    {3, {2, 3, 4}},
    {3, {0, 4, 3}},
};

static const KRFEMElementSurface KR_ELEMENTSURF_PYRAMIDS_13[5] = {
    {8, {0, 8, 3, 7, 2, 6, 1, 5}},
    {6, {0, 5, 1, 10, 4, 9}},
    {6, {1, 6, 2, 11, 4, 10}},
    {6, {2, 7, 3, 12, 4, 11}},
    {6, {0, 9, 4, 12, 3, 8}},
};

static const KRFEMElementEdge KR_ELEMENTEDGE_BEAMS[1] = {
    {{0, 1}},
};

// One edge from end to end, past the middle node 1, since edges join corners only.
static const KRFEMElementEdge KR_ELEMENTEDGE_BEAMS_3[1] = {
    {{0, 2}},
};

// The edges follow the border, so the last one is {2, 0}, with the larger node first. Compare
// edges without relying on node order.
static const KRFEMElementEdge KR_ELEMENTEDGE_TRIANGLES[3] = {
    {{0, 1}}, {{1, 2}}, {{2, 0}},
};

static const KRFEMElementEdge KR_ELEMENTEDGE_QUADS[4] = {
    {{0, 1}}, {{1, 2}}, {{2, 3}}, {{3, 0}},
};

// The position of an edge in its list is part of the meaning of the cut masks in
// KROElementEdgeHardTab.h. Sorting or renumbering the edges would make the same mask stand for
// other edges.
static const KRFEMElementEdge KR_ELEMENTEDGE_TETRAHEDRONS[6] = {
    {{0, 3}}, {{0, 1}}, {{1, 3}}, {{1, 2}}, {{0, 2}}, {{2, 3}},
};

// Twelve edges are the most of any type and fill the 12 slots of a hard table entry. A cut passing
// between faces 0 and 1 crosses edges 0, 2, 5 and 9, which join 1-5, 0-4, 2-6 and 3-7.
static const KRFEMElementEdge KR_ELEMENTEDGE_HEXAHEDRONS[12] = {
    {{1, 5}}, {{0, 1}}, {{0, 4}}, {{0, 3}}, {{1, 2}}, {{2, 6}}, {{5, 6}}, {{4, 5}}, {{4, 7}}, {{3, 7}}, {{6, 7}}, {{2, 3}},
};

static const KRFEMElementEdge KR_ELEMENTEDGE_PENTAHEDRONS[9] = {
    {{1, 4}}, {{0, 1}}, {{0, 3}}, {{0, 2}}, {{1, 2}}, {{2, 5}}, {{4, 5}}, {{3, 4}}, {{3, 5}},
};

static const KRFEMElementEdge KR_ELEMENTEDGE_PYRAMIDS[8] = {
    {{0, 1}}, {{1, 2}}, {{2, 3}}, {{0, 3}}, {{0, 4}}, {{1, 4}}, {{2, 4}}, {{3, 4}},
};

// Rows must stand in enum order, because the accessors index by type without searching. Text
// columns must not be null, as the lookups read them in every row; the null element therefore has
// the text "NULL". A row left out at the end would compile but be zero-filled, with null texts.
// Counts must match the sub-tables, since they are the only bounds the accessors check.
const KRFEMElementDescription KRFEM_ELEMENT_DESCRIPTIONS[KRFEM_NUM_ELEMENT_TYPES] = {
    {KRFEM_BEAMS, 2, 2, 1, 2, 0, 0, 1, false, "Beam", "%BEAMS",
     KR_ELEMENTPOLY_BEAMS, nullptr, nullptr, KR_ELEMENTEDGE_BEAMS},
    {KRFEM_BEAMS_3, 3, 2, 2, 4, 0, 0, 1, false, "Beam_3", "%BEAMS_3",
     KR_ELEMENTPOLY_BEAMS_3, nullptr, nullptr, KR_ELEMENTEDGE_BEAMS_3},
    {KRFEM_TRIANGLES, 3, 3, 1, 3, 1, 3, 3, false, "Triangle", "%TRIANGLES",
     KR_ELEMENTPOLY_TRIANGLES, KR_ELEMENTSURF_TRIANGLES, KR_ELEMENTSURF_TRIANGLES, KR_ELEMENTEDGE_TRIANGLES},
    {KRFEM_TRIANGLES_6, 6, 3, 4, 12, 1, 6, 3, false, "Triangle_6", "%TRIANGLES_6",
     KR_ELEMENTPOLY_TRIANGLES_6, KR_ELEMENTSURF_TRIANGLES_6, KR_ELEMENTSURF_TRIANGLES, KR_ELEMENTEDGE_TRIANGLES},
    {KRFEM_QUADS, 4, 4, 2, 4, 1, 4, 4, false, "Quad", "%QUADS",
     KR_ELEMENTPOLY_QUADS, KR_ELEMENTSURF_QUADS, KR_ELEMENTSURF_QUADS, KR_ELEMENTEDGE_QUADS},
    {KRFEM_QUADS_8, 8, 4, 6, 18, 1, 8, 4, false, "Quad_8", "%QUADS_8",
     KR_ELEMENTPOLY_QUADS_8, KR_ELEMENTSURF_QUADS_8, KR_ELEMENTSURF_QUADS, KR_ELEMENTEDGE_QUADS},
    {KRFEM_QUADS_9, 9, 4, 8, 24, 1, 8, 4, false, "Quad_9", "%QUADS_9",
     KR_ELEMENTPOLY_QUADS_9, KR_ELEMENTSURF_QUADS_8, KR_ELEMENTSURF_QUADS, KR_ELEMENTEDGE_QUADS},
    {KRFEM_TETRAHEDRONS, 4, 4, 4, 12, 4, 12, 6, true, "Tetrahedron", "%TETRAHEDRONS",
     KR_ELEMENTPOLY_TETRAHEDRONS, KR_ELEMENTSURF_TETRAHEDRONS, KR_ELEMENTSURF_TETRAHEDRONS, KR_ELEMENTEDGE_TETRAHEDRONS},
    {KRFEM_TETRAHEDRONS_10, 10, 4, 16, 24, 4, 24, 6, true, "Tetrahedron_10", "%TETRAHEDRONS_10",
     KR_ELEMENTPOLY_TETRAHEDRONS_10, KR_ELEMENTSURF_TETRAHEDRONS_10, KR_ELEMENTSURF_TETRAHEDRONS, KR_ELEMENTEDGE_TETRAHEDRONS},
    {KRFEM_HEXAHEDRONS, 8, 8, 12, 24, 6, 24, 12, true, "Hexahedron", "%HEXAHEDRONS",
     KR_ELEMENTPOLY_HEXAHEDRONS, KR_ELEMENTSURF_HEXAHEDRONS, KR_ELEMENTSURF_HEXAHEDRONS, KR_ELEMENTEDGE_HEXAHEDRONS},
    {KRFEM_HEXAHEDRONS_20, 20, 8, 36, 48, 6, 48, 12, true, "Hexahedron_20", "%HEXAHEDRONS_20",
     KR_ELEMENTPOLY_HEXAHEDRONS_20, KR_ELEMENTSURF_HEXAHEDRONS_20, KR_ELEMENTSURF_HEXAHEDRONS, KR_ELEMENTEDGE_HEXAHEDRONS},
    {KRFEM_PENTAHEDRONS, 6, 6, 8, 18, 5, 18, 9, true, "Pentahedron", "%PENTAHEDRONS",
     KR_ELEMENTPOLY_PENTAHEDRONS, KR_ELEMENTSURF_PENTAHEDRONS, KR_ELEMENTSURF_PENTAHEDRONS, KR_ELEMENTEDGE_PENTAHEDRONS},
    {KRFEM_PENTAHEDRONS_15, 15, 6, 26, 36, 5, 36, 9, true, "Pentahedron_15", "%PENTAHEDRONS_15",
     KR_ELEMENTPOLY_PENTAHEDRONS_15, KR_ELEMENTSURF_PENTAHEDRONS_15, KR_ELEMENTSURF_PENTAHEDRONS, KR_ELEMENTEDGE_PENTAHEDRONS},
    {KRFEM_BRICK, 8, 8, 12, 24, 6, 24, 12, true, "Brick", "%BRICK",
     KR_ELEMENTPOLY_HEXAHEDRONS, KR_ELEMENTSURF_HEXAHEDRONS, KR_ELEMENTSURF_HEXAHEDRONS, KR_ELEMENTEDGE_HEXAHEDRONS},
    {KRFEM_THICKSHELL, 8, 8, 12, 24, 6, 24, 12, true, "Thick shell", "%THICKSHELL",
     KR_ELEMENTPOLY_HEXAHEDRONS, KR_ELEMENTSURF_HEXAHEDRONS, KR_ELEMENTSURF_HEXAHEDRONS, KR_ELEMENTEDGE_HEXAHEDRONS},
    {KRFEM_SHELL, 4, 4, 2, 4, 1, 4, 4, false, "Shell", "%SHELL",
     KR_ELEMENTPOLY_QUADS, KR_ELEMENTSURF_QUADS, KR_ELEMENTSURF_QUADS, KR_ELEMENTEDGE_QUADS},
    {KRFEM_RIGIDSHELL, 4, 4, 2, 4, 1, 4, 4, false, "Rigid Shell", "%RIGIDSHELL",
     KR_ELEMENTPOLY_QUADS, KR_ELEMENTSURF_QUADS, KR_ELEMENTSURF_QUADS, KR_ELEMENTEDGE_QUADS},
    {KRFEM_POINTS, 1, 1, 1, 1, 0, 0, 0, false, "Point", "%POINTS",
     KR_ELEMENTPOLY_POINT, nullptr, nullptr, nullptr},
    {KRFEM_PYRAMIDS, 5, 5, 6, 16, 5, 16, 8, true, "Pyramid", "%PYRAMIDS",
     KR_ELEMENTPOLY_PYRAMIDS, KR_ELEMENTSURF_PYRAMIDS, KR_ELEMENTSURF_PYRAMIDS, KR_ELEMENTEDGE_PYRAMIDS},
    {KRFEM_PYRAMIDS_13, 13, 5, 22, 32, 5, 32, 8, true, "Pyramid_13", "%PYRAMIDS_13",
     KR_ELEMENTPOLY_PYRAMIDS_13, KR_ELEMENTSURF_PYRAMIDS_13, KR_ELEMENTSURF_PYRAMIDS, KR_ELEMENTEDGE_PYRAMIDS},
    {KRFEM_POLYHEDRONS, 0, 0, 0, 0, 0, 0, 0, true, "Polyhedron", "%POLYHEDRONS",
     nullptr, nullptr, nullptr, nullptr},
    {KRFEM_UNKNOWN_ELEMENT, 0, 0, 0, 0, 0, 0, 0, false, "Unknown", "%UNKNOWN",
     nullptr, nullptr, nullptr, nullptr},
    {KRFEM_NULL_ELEMENT, 0, 0, 0, 0, 0, 0, 0, false, "NULL", "NULL",
     nullptr, nullptr, nullptr, nullptr},
};

namespace {

// Compares ASCII table text with narrow or wide input character by character,
// so both lookups need no conversion and no allocation.
template <typename CharT>
bool textEquals(const char* pszTable, const CharT* pText)
{
    // When the input is shorter, its terminator differs from the table character and ends the loop
    // before anything beyond it is read: "Quad" against the row "Quad_8" stops at the underscore.
    for (; *pszTable != '\0'; ++pszTable, ++pText)
    {
        if (static_cast<CharT>(static_cast<unsigned char>(*pszTable)) != *pText)
            return false;
    }
    // The table text is used up here, so the input must end too; otherwise "Quad_8" would match
    // the row "Quad".
    return *pText == CharT(0);
}

// The member pointer selects the column, so names and tokens share one linear search, and notFound
// lets each caller keep its own result for a miss.
template <typename CharT>
KRFEMElementType findRow(const char* KRFEMElementDescription::*field, const CharT* pText, KRFEMElementType notFound)
{
    if (!pText)
        return notFound;
    for (const KRFEMElementDescription& row : KRFEM_ELEMENT_DESCRIPTIONS)
    {
        if (textEquals(row.*field, pText))
            return row.eType;
    }
    return notFound;
}

} // namespace

// The text "Unknown" has a row of its own, so this result does not tell a listed name from a miss.
KRFEMElementType KRFEMGetElementTypeFromName(const char* pszName)
{
    return findRow(&KRFEMElementDescription::pszName, pszName, KRFEM_UNKNOWN_ELEMENT);
}

KRFEMElementType KRFEMGetElementTypeFromName(const wchar_t* pwszName)
{
    return findRow(&KRFEMElementDescription::pszName, pwszName, KRFEM_UNKNOWN_ELEMENT);
}

// A miss differs from the token "%UNKNOWN", which gives KRFEM_UNKNOWN_ELEMENT; only the text
// "NULL" gives the same result as a miss.
KRFEMElementType KRFEMGetElementTypeFromKRFToken(const char* pszToken)
{
    return findRow(&KRFEMElementDescription::pszKRFToken, pszToken, KRFEM_NULL_ELEMENT);
}

KRFEMElementType KRFEMGetElementTypeFromKRFToken(const wchar_t* pwszToken)
{
    return findRow(&KRFEMElementDescription::pszKRFToken, pwszToken, KRFEM_NULL_ELEMENT);
}

// A null engine string equals no row; any other compares by its text.
KRFEMElementType KRFEMGetElementTypeFromName(const KRString& name)
{
    // In the conditional, nullptr takes the pointer type of ~name, which settles the choice among
    // the plain-text overloads; a bare nullptr would be ambiguous.
    return KRFEMGetElementTypeFromName(name.IsNull() ? nullptr : ~name);
}

KRFEMElementType KRFEMGetElementTypeFromKRFToken(const KRString& token)
{
    return KRFEMGetElementTypeFromKRFToken(token.IsNull() ? nullptr : ~token);
}

// Defined here because the header only declares KRString, and an inline body would need the
// complete class.
KRString KRFEMGetElementName(KRFEMElementType type)
{
    return KRString(KRFEMGetElementNameText(type));
}

KRString KRFEMGetElementKRFToken(KRFEMElementType type)
{
    return KRString(KRFEMGetElementKRFTokenText(type));
}

// Gives 20, from Hexahedron_20. The polyhedron counts as 0 in the table, so a buffer of this size
// is not certain to hold a polyhedron's nodes.
int KRFEMGetMaxNumElementNodes()
{
    int iMax = 0;
    for (const KRFEMElementDescription& row : KRFEM_ELEMENT_DESCRIPTIONS)
    {
        // Reads the row directly, because KRFEMGetNumElementNodes would assert on the polyhedron.
        if (row.ubNumNodes > iMax)
            iMax = row.ubNumNodes;
    }
    return iMax;
}
