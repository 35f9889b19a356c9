#pragma once

// The record of one surface walk: per path point its position, the mesh node
// or mesh edge it lies on, and the polygons (with their elements) around it,
// kept in two flat lists addressed by a first index and a count per point.
// A point is on a mesh node when its node is set and its edge pair is
// (-1, -1), on a mesh edge when its node is -1 and both edge entries are set,
// and inside a polygon otherwise.

#include "Foundation/KROIntArray.h"
#include "Foundation/KROVectorArray.h"

#include <cfloat>

class KRIFSPathData
{
public:
    KRVectorArray avPoints;
    KRIntArray aiEdgeIndices; // two per point
    KRIntArray aiNodeIndices;
    KRIntArray aiNumAssociatedPolygons;
    KRIntArray aiAssociatedPolygons; // flat
    KRIntArray aiAssociatedElements; // flat, parallel to aiAssociatedPolygons
    KRIntArray aiFirstAssociated;
    KRIntArray aiElementSurfaceIndices; // filled once the whole path is known

    // Empties every list but the element-surface indices.
    void Reset();
    // Reverses the per-point lists; the flat lists stay, their offsets travel
    // with the points.
    void Reverse();
    // Removes the last point; a record too short for that is reset.
    void PopLastPoint();
    double GetGeometricLength() const;
};

// A candidate crossing of a mesh edge by the walk.
class KRNodeOnEdge
{
public:
    int iFirstNode = -1;
    int iSecondNode = -1;
    KRVector point = KRVector(1e8, 1e8, 1e8);
    double fScore = -DBL_MAX;
};
