#pragma once

// A display part's surface as the walker's face set. Render vertices are
// split at creases and between elements, and neighbouring elements may have
// coincident nodes of their own; the view welds the triangle corners by
// position once, at construction (KRSP_PartIFSWeld), so that the walker
// crosses those borders. Triangles answer welded corner nodes; line segments
// and points answer the part's own nodes.

#include "DisplayQueries/KROSP_IFS.h"

class KRBox;

class KRSP_PartIFS : public KRSP_IFS
{
public:
    explicit KRSP_PartIFS(const KRPart* pPart);
    ~KRSP_PartIFS() override;

    const KRVector& GetNode(int iNode) const override;
    const KRVector* GetNodePtr() const override;
    int GetNumNodes() const override;
    int GetNumPolygons() const override;
    const KRMatrix4* GetTransformationMatrix() const override;
    bool GetPolygonsFromElement(int iElement, KRIntArray* paiPolygons) const override;
    KRIntArray GetPolygonConnects(int iPolygon) const override;
    KRVector GetPolygonCentroid(int iPolygon) const override;
    const KRPart* GetPart() const override { return m_pPart; }
    int GetElementFromPolygon(int iPolygon) const override;
    int GetPartElementFromPolygon(int iPolygon) const override { return GetElementFromPolygon(iPolygon); }
    bool IsPartBased() const override { return true; }
    // The representative of the node; -1 for a node that no triangle uses.
    // Without weld lists (a part without triangles or without the render
    // vertex-to-node list) the node itself.
    int OrigToWeldedIndex(int iNode) const override;
    // Parts carry no feature values: asserts and returns false.
    bool SampleFeatureExtractionScalarValue(double* pfValue, const KRVector& point, int iPolygon) const override;

    // The part's render box, transformed: the cached one, or the nodes' when
    // the cache is stale. False when the part shows nothing.
    static bool PartBoundingBox(const KRPart* pPart, KRBox* pBox);

private:
    const KRPart* m_pPart;
    KRIntArray m_aiWeldedCorners; // three per triangle
    KRIntArray m_aiNodeToWelded;  // per undeformed node
    bool m_bWelded = true;
};
