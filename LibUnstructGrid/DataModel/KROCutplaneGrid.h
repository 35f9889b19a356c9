#pragma once

// One computed sample grid over a cutting plane: NumI x NumJ points with a
// computed flag per point and optional scalar and vector values. Point (i, j)
// is item i + j * NumI of every per-point array. The grid computes nothing:
// it starts with every point undefined and not computed, and the feature that
// samples the plane (or a reader of a precomputed grid) fills it in.

#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROVectorArray.h"

class KRRealArray;

class KRCutPlaneGrid
{
public:
    // Both counts at least 1, and the point count must fit an int; otherwise
    // the grid is left empty (0 x 0).
    KRCutPlaneGrid(int iNumI, int iNumJ, bool bWithScalars, bool bWithVectors);
    ~KRCutPlaneGrid();

    KRCutPlaneGrid(const KRCutPlaneGrid&) = delete;
    KRCutPlaneGrid& operator=(const KRCutPlaneGrid&) = delete;

    KRVectorArray& GetNodes() { return m_aNodes; }
    const KRVectorArray& GetNodes() const { return m_aNodes; }
    KRUbyteArray& GetComputed() { return m_aubComputed; }
    const KRUbyteArray& GetComputed() const { return m_aubComputed; }
    // Null when the grid was built without them.
    KRRealArray* GetScalars() { return m_pafScalars; }
    const KRRealArray* GetScalars() const { return m_pafScalars; }
    KRVectorArray* GetVectors() { return m_paVectors; }
    const KRVectorArray* GetVectors() const { return m_paVectors; }

    int GetNumI() const { return m_iNumI; }
    int GetNumJ() const { return m_iNumJ; }

private:
    KRVectorArray m_aNodes;
    KRRealArray* m_pafScalars;
    KRVectorArray* m_paVectors;
    KRUbyteArray m_aubComputed;
    int m_iNumI;
    int m_iNumJ;
};
