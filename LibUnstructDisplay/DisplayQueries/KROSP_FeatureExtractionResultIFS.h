#pragma once

// The surface of one feature-extraction result (a cut, isosurface or
// isovolume over one part) as the walker's face set: its triangles over the
// shared vertices, each triangle standing for itself as the element, with a
// double-precision copy of the vertices made once.

#include "DisplayQueries/KROSP_IFS.h"
#include "Foundation/KROVectorArray.h"

class KRFeatureExtractionResult;
class KRFrame;

class KRSP_FeatureExtractionResultIFS : public KRSP_IFS
{
public:
    KRSP_FeatureExtractionResultIFS(const KRFeatureExtractionResult* pResult, const KRFrame* pFrame);
    ~KRSP_FeatureExtractionResultIFS() override;

    const KRVector& GetNode(int iNode) const override;
    const KRVector* GetNodePtr() const override;
    int GetNumNodes() const override;
    int GetNumPolygons() const override;
    // One matrix shared by all feature surfaces, overwritten by every call.
    const KRMatrix4* GetTransformationMatrix() const override;
    bool GetPolygonsFromElement(int iElement, KRIntArray* paiPolygons) const override;
    KRIntArray GetPolygonConnects(int iPolygon) const override;
    KRVector GetPolygonCentroid(int iPolygon) const override;
    const KRPart* GetPart() const override;
    int GetElementFromPolygon(int iPolygon) const override { return iPolygon; }
    int GetPartElementFromPolygon(int iPolygon) const override;
    bool IsPartBased() const override { return false; }
    bool SampleFeatureExtractionScalarValue(double* pfValue, const KRVector& point, int iPolygon) const override;

    const KRFeatureExtractionResult* GetFeatureExtractionResult() const { return m_pExtractionResult; }

private:
    const unsigned int* SharedTriangles(int* piNumIndices) const;
    bool Corners(int iPolygon, int* piCorners) const;

    const KRFeatureExtractionResult* m_pExtractionResult;
    const KRFrame* m_pFrame;
    KRVectorArray m_avNodes;
};
