#pragma once

// KRDisplayCutPlane: a cutting plane as computed for one frame: the
// parameters it was computed with, the cut of every part, an optional
// regular sampling grid and the render parts built from them.

#include "KROCutPlaneParameters.h"
#include "KRODisplayFeatureResults.h"

class KRBox;
class KRCutPlaneGrid;

class KRDisplayCutPlane : public KRDisplayFeatureResults<KRCutPlaneParameters>
{
public:
    KRDisplayCutPlane();
    ~KRDisplayCutPlane() override;

    // Deletes the results and the grid and sets the computed version to 0;
    // the parts of the last build stay until the next one.
    void ClearAll();
    KRCutPlaneGrid* GetGrid() const { return m_pGrid; }
    // Takes the grid; the old one is deleted.
    void SetGrid(KRCutPlaneGrid* pGrid);

    // ---- Sample grid (KRODisplayCutPlaneGrid.cpp) ----
    // Lays a regular grid over the part of the plane inside the box and
    // samples the cut's scalars and vectors at it. False, and the current
    // grid kept, when the plane misses the box, the spacing is not positive
    // or the point count would not fit an int.
    bool ComputeGrid(const KRCutPlaneParameters& parameters, const KRBox& box);
    // Without a valid range from the results, the lengths of the grid's
    // defined vectors.
    bool GetVectorMinMax(const KRResultID& id, KRRealMinMax* pMinMax) const;

private:
    KRCutPlaneGrid* m_pGrid;
};
