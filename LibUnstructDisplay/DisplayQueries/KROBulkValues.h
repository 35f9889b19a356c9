#pragma once

// Summary ("bulk") values of one result over a display part or over one
// connected region of a cut: extremes, means and integrals over the surface
// and the volume and over the nodal values, sizes, counts and the box. A
// plain record; DBL_MAX (undefined) wherever a computation did not reach.

#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"

#include <cfloat>

class KRBulkValues
{
public:
    int iGeometryIndex = -1;
    int iPartID = -1;
    double fSurfaceMin = DBL_MAX;
    double fSurfaceMax = DBL_MAX;
    double fSurfaceAverage = DBL_MAX;
    double fSurfaceIntegral = DBL_MAX;
    double fVolumeMin = DBL_MAX;
    double fVolumeMax = DBL_MAX;
    double fVolumeAverage = DBL_MAX;
    double fVolumeIntegral = DBL_MAX;
    double fSurfaceNodeMin = DBL_MAX;
    double fSurfaceNodeMax = DBL_MAX;
    double fSurfaceNodeAverage = DBL_MAX;
    double fVolumeNodeMin = DBL_MAX;
    double fVolumeNodeMax = DBL_MAX;
    double fVolumeNodeAverage = DBL_MAX;
    double fSurfaceArea = DBL_MAX;
    double fVolume = DBL_MAX;
    int iNumSurfaceItems = 0;
    int iNumNodes = 0;
    int iNumElements = 0;
    KRVector vBoxCenter = KR_UNDEFINED_VECTOR;
    KRVector vBoxMin = KR_UNDEFINED_VECTOR;
    KRVector vBoxMax = KR_UNDEFINED_VECTOR;
    KRVectorArray avTriangleVertices; // cut regions, on request: three corners per triangle
};
