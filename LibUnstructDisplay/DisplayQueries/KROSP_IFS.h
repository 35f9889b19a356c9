#pragma once

// The indexed face set through which the surface-path walker sees a surface:
// a display part (welded so the walk crosses element and crease borders) or
// one feature-extraction result of a frame. Node and polygon indices are the
// surface's own; GetPolygonConnects gives the node indices that the walker
// uses (welded ones on a part).

#include "Foundation/KROIntArray.h"
#include "Foundation/KROVector.h"

class KRMatrix4;
class KRPart;

class KRSP_IFS
{
public:
    virtual const KRVector& GetNode(int iNode) const = 0;
    virtual const KRVector* GetNodePtr() const = 0;
    virtual int GetNumNodes() const = 0;
    virtual int GetNumPolygons() const = 0;
    virtual const KRMatrix4* GetTransformationMatrix() const = 0;
    virtual bool GetPolygonsFromElement(int iElement, KRIntArray* paiPolygons) const = 0;
    virtual KRIntArray GetPolygonConnects(int iPolygon) const = 0;
    virtual KRVector GetPolygonCentroid(int iPolygon) const = 0;
    virtual const KRPart* GetPart() const = 0;
    virtual int GetElementFromPolygon(int iPolygon) const = 0;
    virtual int GetPartElementFromPolygon(int iPolygon) const = 0;
    virtual bool IsPartBased() const = 0;
    // The node that stands for this node after welding; unwelded surfaces
    // answer the node itself.
    virtual int OrigToWeldedIndex(int iNode) const { return iNode; }
    virtual bool SampleFeatureExtractionScalarValue(double* pfValue, const KRVector& point, int iPolygon) const = 0;

    // The surface path owns its views and deletes them through this interface.
    virtual ~KRSP_IFS() = default;
};
