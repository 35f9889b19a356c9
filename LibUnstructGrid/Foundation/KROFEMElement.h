#pragma once

// The finite-element type table: one constant row per element type with its
// node counts, faces (full and corner-only), edges, a triangulation of the
// faces for drawing, and its display name and native-format token.
//
// The element type is the row number. Types read from files may be anything,
// so every accessor checks the type (and record index) by assertion and, when
// execution goes on after a failed check, returns 0 or null instead of
// reading outside the table.

#include "zvlAssert.h"

class KRString;

enum KRFEMElementType : int
{
    KRFEM_BEAMS = 0,
    KRFEM_BEAMS_3 = 1,
    KRFEM_TRIANGLES = 2,
    KRFEM_TRIANGLES_6 = 3,
    KRFEM_QUADS = 4,
    KRFEM_QUADS_8 = 5,
    KRFEM_QUADS_9 = 6,
    KRFEM_TETRAHEDRONS = 7,
    KRFEM_TETRAHEDRONS_10 = 8,
    KRFEM_HEXAHEDRONS = 9,
    KRFEM_HEXAHEDRONS_20 = 10,
    KRFEM_PENTAHEDRONS = 11,
    KRFEM_PENTAHEDRONS_15 = 12,
    KRFEM_BRICK = 13,
    KRFEM_THICKSHELL = 14,
    KRFEM_SHELL = 15,
    KRFEM_RIGIDSHELL = 16,
    KRFEM_POINTS = 17,
    KRFEM_PYRAMIDS = 18,
    KRFEM_PYRAMIDS_13 = 19,
    KRFEM_POLYHEDRONS = 20,
    KRFEM_UNKNOWN_ELEMENT = 21,
    KRFEM_NULL_ELEMENT = 22,
};

constexpr int KRFEM_NUM_ELEMENT_TYPES = 23;

// One drawing polygon: a triangle on a face, a beam segment or the point.
struct KRFEMElementPolygon
{
    unsigned char ubSurface;   // face the polygon lies on; 255 for none
    unsigned char ubNumNodes;  // 3, 2 or 1
    unsigned char aubNodes[8]; // local node indices; unused slots are 0
};

// One face: its node count followed by the local node indices, running
// counter-clockwise seen from outside the element.
struct KRFEMElementSurface
{
    unsigned char ubNumNodes;
    unsigned char aubNodes[100];
};

// One edge: two corner nodes.
struct KRFEMElementEdge
{
    unsigned char aubNodes[2];
};

struct KRFEMElementDescription
{
    KRFEMElementType eType;          // equal to the row index
    unsigned char ubNumNodes;
    unsigned char ubNumPrimaryNodes; // corner nodes
    unsigned char ubNumPolygons;
    unsigned char ubNumConnects;
    unsigned char ubNumSurfaces;
    unsigned char ubNumSurfaceNodes; // sum of the node counts of all faces
    unsigned char ubNumEdges;
    bool bVolume;
    const char* pszName;
    const char* pszKRFToken;
    const KRFEMElementPolygon* pPolygons;
    const KRFEMElementSurface* pSurfaces;
    const KRFEMElementSurface* pFirstOrderSurfaces;
    const KRFEMElementEdge* pEdges;
};

extern const KRFEMElementDescription KRFEM_ELEMENT_DESCRIPTIONS[KRFEM_NUM_ELEMENT_TYPES];

[[nodiscard]] inline bool KRFEMIsValidElementType(KRFEMElementType type)
{
    return static_cast<unsigned int>(type) < static_cast<unsigned int>(KRFEM_NUM_ELEMENT_TYPES);
}

[[nodiscard]] inline bool KRFEMIsVolumeElement(KRFEMElementType type)
{
    ZVL_ASSERT_RETURN(KRFEMIsValidElementType(type), false);
    return KRFEM_ELEMENT_DESCRIPTIONS[type].bVolume;
}

// The count accessors reject the polyhedron: its counts vary per element and
// come from the element block instead.
#define KRFEM_COUNT_ACCESSOR(function, field) \
    inline unsigned char function(KRFEMElementType type) \
    { \
        ZVL_ASSERT_RETURN(type != KRFEM_POLYHEDRONS && KRFEMIsValidElementType(type), 0); \
        return KRFEM_ELEMENT_DESCRIPTIONS[type].field; \
    }

KRFEM_COUNT_ACCESSOR(KRFEMGetNumElementNodes, ubNumNodes)
KRFEM_COUNT_ACCESSOR(KRFEMGetNumElementPrimaryNodes, ubNumPrimaryNodes)
KRFEM_COUNT_ACCESSOR(KRFEMGetNumElementEdges, ubNumEdges)
KRFEM_COUNT_ACCESSOR(KRFEMGetNumElementPolygons, ubNumPolygons)
KRFEM_COUNT_ACCESSOR(KRFEMGetNumElementSurfaces, ubNumSurfaces)
KRFEM_COUNT_ACCESSOR(KRFEMGetNumElementConnects, ubNumConnects)
KRFEM_COUNT_ACCESSOR(KRFEMGetNumElementSurfaceNodes, ubNumSurfaceNodes)

#undef KRFEM_COUNT_ACCESSOR

// The record accessors check the type first, so that the index check reads
// only a valid row. Surface 255 means "on no surface" (beam segments, the
// point) and gives null without a report.
#define KRFEM_RECORD_ACCESSOR(function, Record, index, countField, records, noneIndex) \
    inline const Record* function(KRFEMElementType type, unsigned char index) \
    { \
        noneIndex \
        ZVL_ASSERT_RETURN(KRFEMIsValidElementType(type), nullptr); \
        ZVL_ASSERT_RETURN(index < KRFEM_ELEMENT_DESCRIPTIONS[type].countField, nullptr); \
        return &KRFEM_ELEMENT_DESCRIPTIONS[type].records[index]; \
    }

KRFEM_RECORD_ACCESSOR(KRFEMGetElementSurface, KRFEMElementSurface, ubSurface, ubNumSurfaces, pSurfaces,
                      if (ubSurface == 255) return nullptr;)
KRFEM_RECORD_ACCESSOR(KRFEMGetElementFirstOrderSurface, KRFEMElementSurface, ubSurface, ubNumSurfaces,
                      pFirstOrderSurfaces, if (ubSurface == 255) return nullptr;)
KRFEM_RECORD_ACCESSOR(KRFEMGetElementPolygon, KRFEMElementPolygon, ubPolygon, ubNumPolygons, pPolygons, )
KRFEM_RECORD_ACCESSOR(KRFEMGetElementEdge, KRFEMElementEdge, ubEdge, ubNumEdges, pEdges, )

#undef KRFEM_RECORD_ACCESSOR

inline unsigned char KRFEMGetNumElementConnectsInSurface(KRFEMElementType type, unsigned char ubSurface)
{
    ZVL_ASSERT_RETURN(type != KRFEM_POLYHEDRONS && KRFEMIsValidElementType(type), 0);
    ZVL_ASSERT_RETURN(ubSurface < KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumSurfaces, 0);
    return KRFEM_ELEMENT_DESCRIPTIONS[type].pSurfaces[ubSurface].ubNumNodes;
}

// Display name and native-format token as plain text; null for an invalid type.
inline const char* KRFEMGetElementNameText(KRFEMElementType type)
{
    ZVL_ASSERT_RETURN(KRFEMIsValidElementType(type), nullptr);
    return KRFEM_ELEMENT_DESCRIPTIONS[type].pszName;
}

inline const char* KRFEMGetElementKRFTokenText(KRFEMElementType type)
{
    ZVL_ASSERT_RETURN(KRFEMIsValidElementType(type), nullptr);
    return KRFEM_ELEMENT_DESCRIPTIONS[type].pszKRFToken;
}

// The same as engine strings (include KROString.h to use them); a null
// string for an invalid type.
KRString KRFEMGetElementName(KRFEMElementType type);
KRString KRFEMGetElementKRFToken(KRFEMElementType type);

// Lookups compare exactly (case matters); the first equal row wins. A name in
// no row gives KRFEM_UNKNOWN_ELEMENT, a token in no row KRFEM_NULL_ELEMENT; a
// null text matches no row.
KRFEMElementType KRFEMGetElementTypeFromName(const char* pszName);
KRFEMElementType KRFEMGetElementTypeFromName(const wchar_t* pwszName);
KRFEMElementType KRFEMGetElementTypeFromKRFToken(const char* pszToken);
KRFEMElementType KRFEMGetElementTypeFromKRFToken(const wchar_t* pwszToken);
KRFEMElementType KRFEMGetElementTypeFromName(const KRString& name);
KRFEMElementType KRFEMGetElementTypeFromKRFToken(const KRString& token);

// The largest node count of all types.
int KRFEMGetMaxNumElementNodes();
