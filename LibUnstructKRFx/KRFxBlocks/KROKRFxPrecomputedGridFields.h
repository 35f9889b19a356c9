#pragma once

// KRFxPrecomputedGridFields: the regular vector grid of one cutting plane
// state: the block IDs of its points and values and its size. A grid node
// block ID of -1 means the state has no grid.

struct KRFxPrecomputedGridFields
{
    int iGridNodeBlockID = -1;
    int iGridNumI = -1;
    int iGridNumJ = -1;
    // Nonzero per grid point where a value was computed.
    int iGridComputedResultBlockID = -1;
    int iGridScalarResultBlockID = -1;
    int iGridVectorResultBlockID = -1;
};
