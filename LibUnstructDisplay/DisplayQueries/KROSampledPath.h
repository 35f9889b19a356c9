#pragma once

// A surface path resampled at a regular spacing: each sample point with the
// traverser and the segment of that traverser's points it lies on, and its
// position (0 to 1) along that segment. A segment index at a traverser's last
// point means the jump to the next traverser's first point.

#include "Foundation/KROIntArray.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"

class KRSampledPath
{
public:
    KRVectorArray avPoints;
    KRIntArray aiTraverser;
    KRIntArray aiSegment;
    KRRealArray afFactor;

    // Empties all four arrays and makes room for n samples.
    void Reserve(int n)
    {
        avPoints.SetNumItems(0);
        aiTraverser.SetNumItems(0);
        aiSegment.SetNumItems(0);
        afFactor.SetNumItems(0);
        avPoints.ReserveCapacity(n);
        aiTraverser.ReserveCapacity(n);
        aiSegment.ReserveCapacity(n);
        afFactor.ReserveCapacity(n);
    }
    int GetNumSamples() const { return avPoints.GetNumItems(); }
};
