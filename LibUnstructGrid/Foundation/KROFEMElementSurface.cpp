// Element polygons and face triangles from the element type table.
//
// The table already holds each type's drawing polygons (triangles per face,
// beam segments, the point) and its faces with and without mid-side nodes, so
// these functions only select records and map local node numbers through the
// element's connectivity: no geometry, no allocation per element (the face
// set is allocated by the caller from the counts given here).

#include "Foundation/KROFEMElementSurface.h"

#include "Foundation/KROIFS.h"
#include "Foundation/KROIntArray.h"
#include "zvlAssert.h"

namespace {

// The row of a type that has drawing polygons (rows 0 to 19); null, after
// the report, for the polyhedron, the null element and types outside the
// table, which may come from files.
const KRFEMElementDescription* GetPolygonTable(KRFEMElementType type)
{
    ZVL_ASSERT_RETURN(KRFEMIsValidElementType(type) && KRFEM_ELEMENT_DESCRIPTIONS[type].pPolygons, nullptr);
    return &KRFEM_ELEMENT_DESCRIPTIONS[type];
}

// The one polygon that stands for a face (iSurf >= 0) or a whole element
// (iSurf < 0) when only corner nodes are drawn.
struct FirstOrderPolygon
{
    const unsigned char* pubNodes;
    unsigned char ubNumNodes;
    unsigned char ubSurface;
};

bool GetFirstOrderPolygon(const KRFEMElementDescription& desc, int iSurf, FirstOrderPolygon* pPolygon)
{
    // A quadratic beam drawn by its corner nodes is one segment between its
    // end nodes.
    static const unsigned char kBeam3EndNodes[2] = {0, 2};
    if (iSurf >= 0)
    {
        ZVL_ASSERT_RETURN(iSurf < desc.ubNumSurfaces, false);
        const KRFEMElementSurface& surface = desc.pFirstOrderSurfaces[iSurf];
        *pPolygon = {surface.aubNodes, surface.ubNumNodes, static_cast<unsigned char>(iSurf)};
        return true;
    }
    if (desc.eType == KRFEM_BEAMS_3)
    {
        *pPolygon = {kBeam3EndNodes, 2, 255};
        return true;
    }
    const KRFEMElementPolygon& first = desc.pPolygons[0];
    *pPolygon = {first.aubNodes, first.ubNumNodes, first.ubSurface};
    return true;
}

bool SelectsPolygon(int iSurf, const KRFEMElementPolygon& polygon)
{
    return iSurf == -1 || iSurf == polygon.ubSurface;
}

} // namespace

bool KRCreateIFSFromElement(KRFEMElementType type, const int* piNodeIndices, KRIFS* pIFS, int iSourceIndex, int iSurf,
                            bool bFirstOrder)
{
    ZVL_ASSERT_RETURN(piNodeIndices, false);
    ZVL_ASSERT_RETURN(pIFS, false);
    if (type == KRFEM_UNKNOWN_ELEMENT)
        return true;
    const KRFEMElementDescription* pDesc = GetPolygonTable(type);
    if (!pDesc)
        return false;

    if (bFirstOrder)
    {
        FirstOrderPolygon polygon;
        if (!GetFirstOrderPolygon(*pDesc, iSurf, &polygon))
            return false;
        return pIFS->AddElementPolygon(piNodeIndices, polygon.pubNodes, polygon.ubNumNodes, iSourceIndex,
                                       polygon.ubSurface);
    }
    for (int i = 0; i < pDesc->ubNumPolygons; ++i)
    {
        const KRFEMElementPolygon& polygon = pDesc->pPolygons[i];
        if (SelectsPolygon(iSurf, polygon) &&
            !pIFS->AddElementPolygon(piNodeIndices, polygon.aubNodes, polygon.ubNumNodes, iSourceIndex,
                                     polygon.ubSurface))
            return false;
    }
    return true;
}

int KRAddTrianglesFromElementSurface(std::vector<unsigned int>* pTrianglesIndices, KRFEMElementType type,
                                     const int* piNodeIndices, int iSurf, bool bFirstOrder)
{
    ZVL_ASSERT_RETURN(piNodeIndices, 0);
    ZVL_ASSERT_RETURN(pTrianglesIndices, 0);
    ZVL_ASSERT_RETURN(iSurf >= 0, 0);
    if (type == KRFEM_UNKNOWN_ELEMENT)
        return 0;
    const KRFEMElementDescription* pDesc = GetPolygonTable(type);
    if (!pDesc)
        return 0;
    std::vector<unsigned int>& triangles = *pTrianglesIndices;
    auto globalNode = [piNodeIndices](unsigned char ubLocal) { return static_cast<unsigned int>(piNodeIndices[ubLocal]); };

    if (bFirstOrder)
    {
        ZVL_ASSERT_RETURN(iSurf < pDesc->ubNumSurfaces, 0);
        const KRFEMElementSurface& surface = pDesc->pFirstOrderSurfaces[iSurf];
        const unsigned char ubNumNodes = surface.ubNumNodes;
        ZVL_ASSERT_RETURN(ubNumNodes == 3 || ubNumNodes == 4, 0);
        const unsigned char* pubNodes = surface.aubNodes;
        // A fan from the first corner keeps the face's orientation.
        triangles.insert(triangles.end(), {globalNode(pubNodes[0]), globalNode(pubNodes[1]), globalNode(pubNodes[2])});
        if (ubNumNodes == 4)
            triangles.insert(triangles.end(),
                             {globalNode(pubNodes[0]), globalNode(pubNodes[2]), globalNode(pubNodes[3])});
        return ubNumNodes - 2;
    }

    const KRFEMElementType elementType = type;
    int iNumTriangles = 0;
    for (int i = 0; i < pDesc->ubNumPolygons; ++i)
    {
        const KRFEMElementPolygon& polygon = pDesc->pPolygons[i];
        if (polygon.ubSurface != iSurf)
            continue;
        ZVL_ASSERT(KRFEM_ELEMENT_DESCRIPTIONS[elementType].pPolygons[i].ubNumNodes == 3);
        if (polygon.ubNumNodes != 3)
            continue;
        triangles.insert(triangles.end(), {globalNode(polygon.aubNodes[0]), globalNode(polygon.aubNodes[1]),
                                           globalNode(polygon.aubNodes[2])});
        ++iNumTriangles;
    }
    return iNumTriangles;
}

void KRFEMGetPolygonInfoFromElement(KRFEMElementType type, int iSurf, int* piNumPolys, int* piNumConnects,
                                    bool bFirstOrder)
{
    ZVL_ASSERT(type != KRFEM_POLYHEDRONS);
    ZVL_ASSERT_RETURN(piNumPolys && piNumConnects, );
    *piNumPolys = 0;
    *piNumConnects = 0;
    if (type == KRFEM_UNKNOWN_ELEMENT || type == KRFEM_POLYHEDRONS)
        return;
    const KRFEMElementDescription* pDesc = GetPolygonTable(type);
    if (!pDesc)
        return;

    if (bFirstOrder)
    {
        FirstOrderPolygon polygon;
        if (!GetFirstOrderPolygon(*pDesc, iSurf, &polygon))
            return;
        *piNumPolys = 1;
        *piNumConnects = polygon.ubNumNodes;
        return;
    }
    for (int i = 0; i < pDesc->ubNumPolygons; ++i)
    {
        const KRFEMElementPolygon& polygon = pDesc->pPolygons[i];
        if (!SelectsPolygon(iSurf, polygon))
            continue;
        ++*piNumPolys;
        *piNumConnects += polygon.ubNumNodes;
    }
}

bool KRFEMGetElementSurfaceStart(KRFEMElementType type, KRIntArray* paiElementSurfaceStart)
{
    ZVL_ASSERT(type != KRFEM_POLYHEDRONS);
    ZVL_ASSERT_RETURN(KRFEMIsValidElementType(type) && paiElementSurfaceStart, false);
    const KRFEMElementDescription& desc = KRFEM_ELEMENT_DESCRIPTIONS[type];
    const int iNumSurfaces = desc.ubNumSurfaces;
    if (iNumSurfaces == 0)
        return false;
    paiElementSurfaceStart->Alloc(iNumSurfaces, -1, true);
    if (paiElementSurfaceStart->GetNumItems() != iNumSurfaces)
        return false;   // a borrowed buffer cannot be reallocated
    int* piStarts = paiElementSurfaceStart->GetDataPtr();
    int iStart = 0;
    for (int i = 0; i < iNumSurfaces; ++i)
    {
        piStarts[i] = iStart;
        iStart += desc.pSurfaces[i].ubNumNodes;
    }
    return true;
}
