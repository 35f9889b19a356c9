#pragma once

// Plain double-precision geometry of the surface path: tolerant equality,
// the closest points of two lines, projection onto a plane, cotangents and
// barycentric coordinates in triangles and polygons. The walker, the surface
// adapters and the value interpolation along a path all take their geometry
// from here, so that they agree on every tolerance.

#include "Foundation/KROVector.h"

class KRFEMGeometryItemArray;
class KRIFSTraverser;
class KRVectorArray;
class KRRealArray;

class KRSurfacePathUtil
{
public:
    // eps * |a| >= |a - b|: the tolerance scales with the first value.
    static bool FloatEquality(double fA, double fB, double fEpsilon);
    static bool VectorEquality(const KRVector& a, const KRVector& b, double fEpsilon);

    // Parameters s and t of the closest points of the lines p0 + s*d0 and
    // p1 + t*d1 (unit directions); false, outputs untouched, when parallel.
    static bool Intersect(const KRVector& p0, const KRVector& d0, const KRVector& p1, const KRVector& d1,
                          double* pfS, double* pfT);

    // Replaces v by its component in the plane with normal n; false, v kept,
    // when that component is shorter than eps.
    static bool ProjectVectorOntoPlane(KRVector& v, const KRVector& n, double fEpsilon);

    // Cotangent of the angle at b between a - b and c - b.
    static double Cotangent(const KRVector& a, const KRVector& b, const KRVector& c);

    static KRVector TriangleBarycentricCoordinates(const KRVector& a, const KRVector& b, const KRVector& c,
                                                   const KRVector& p);
    static bool PointInTriangle(const KRVector& a, const KRVector& b, const KRVector& c, const KRVector& p,
                                double fEpsilon);

    // Generalized (cotangent) barycentric coordinates of p in a planar
    // polygon. A point on a corner takes weight 1 there and 0 elsewhere.
    static void BarycentricCoordinates(const KRVector& p, const KRVectorArray& polygon, KRRealArray& afWeights);

    // Query items with weights for a result value at one place of the part
    // behind a walker's surface (KROSurfacePathQueryLegacyUtilsItems.cpp).
    // Each appends its items and, in step, one weight per item (the weights
    // of one call sum to 1), and returns how many it appended. Items name
    // the part by its id (index -1); nodes and elements by index and user id.

    // On explicit mesh items: nodes, edges (t = |point - A| / |B - A|),
    // polygons (barycentric weights), element lists, element surfaces.
    static int NodalResultPartNode(const KRIFSTraverser* pTraverser, int iNode, KRFEMGeometryItemArray& aGeoItems,
                                   KRRealArray& afWeightingFactors);
    static int NodalResultPartEdge(const KRIFSTraverser* pTraverser, int iNodeA, int iNodeB, const KRVector& point,
                                   KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors);
    static int NodalResultPartPolygon(const KRIFSTraverser* pTraverser, int iPolygon, const KRVector& point,
                                      KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors);
    static int ElementNodalResultPartNode(const KRIFSTraverser* pTraverser, int iNode, const int* piElements,
                                          int iNumElements, KRFEMGeometryItemArray& aGeoItems,
                                          KRRealArray& afWeightingFactors);
    static int ElementNodalResultPartEdge(const KRIFSTraverser* pTraverser, int iNodeA, int iNodeB,
                                          const int* piElementsA, int iNumElementsA, const int* piElementsB,
                                          int iNumElementsB, const KRVector& point, KRFEMGeometryItemArray& aGeoItems,
                                          KRRealArray& afWeightingFactors);
    static int ElementNodalResultPartPolygon(const KRIFSTraverser* pTraverser, int iPolygon, const KRVector& point,
                                             KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors);
    static int ElementSurfaceResultPartNode(const KRIFSTraverser* pTraverser, int iNode, const int* piElements,
                                            int iNumElements, KRFEMGeometryItemArray& aGeoItems,
                                            KRRealArray& afWeightingFactors);
    static int ElementSurfaceResultPartEdge(const KRIFSTraverser* pTraverser, int iNodeA, int iNodeB,
                                            const int* piElements, int iNumElements, KRFEMGeometryItemArray& aGeoItems,
                                            KRRealArray& afWeightingFactors);
    static int ElementSurfaceResultPartElementSurface(const KRIFSTraverser* pTraverser, int iElementSurface,
                                                      KRFEMGeometryItemArray& aGeoItems,
                                                      KRRealArray& afWeightingFactors);
    static int ElementSurfaceResultPartPolygon(const KRIFSTraverser* pTraverser, int iPolygon,
                                               KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors);
    static int ElementResultPartPoly(const KRIFSTraverser* pTraverser, int iPolygon, KRFEMGeometryItemArray& aGeoItems,
                                     KRRealArray& afWeightingFactors);

    // On point i of the walker's path: on its node (PNN), its edge (PNE), its
    // one polygon (PNP), its element surface (PNES), or over the distinct
    // elements around it (PNX, their mean).
    static int NodalResultPNN(const KRIFSTraverser* pTraverser, int iLocalPathNodeIndex,
                              KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors);
    static int NodalResultPNE(const KRIFSTraverser* pTraverser, int iLocalPathNodeIndex,
                              KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors);
    static int NodalResultPNP(const KRIFSTraverser* pTraverser, int iLocalPathNodeIndex,
                              KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors);
    static int ElementNodalResultPNN(const KRIFSTraverser* pTraverser, int iLocalPathNodeIndex,
                                     KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors);
    static int ElementNodalResultPNE(const KRIFSTraverser* pTraverser, int iLocalPathNodeIndex,
                                     KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors);
    static int ElementNodalResultPNP(const KRIFSTraverser* pTraverser, int iLocalPathNodeIndex,
                                     KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors);
    static int ElementSurfaceResultPNN(const KRIFSTraverser* pTraverser, int iLocalPathNodeIndex,
                                       KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors);
    static int ElementSurfaceResultPNE(const KRIFSTraverser* pTraverser, int iLocalPathNodeIndex,
                                       KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors);
    static int ElementSurfaceResultPNP(const KRIFSTraverser* pTraverser, int iLocalPathNodeIndex,
                                       KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors);
    static int ElementSurfaceResultPNES(const KRIFSTraverser* pTraverser, int iLocalPathNodeIndex,
                                        KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors);
    static int ElementResultPNX(const KRIFSTraverser* pTraverser, int iLocalPathNodeIndex,
                                KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors);
};
