#pragma once

// How the outer-surface walk of an element block (KRODataFEMElementsOuterFaces.cpp)
// splits a large block over threads, and what the last walk did. Internal:
// the tests split small blocks with it and check that the split took place.

#include <cstddef>

struct KROuterWalkSplit
{
    // Ranges to split into: 0 by the process's cores (at most 4), 1 for one
    // thread, else as many (at most kMaxRanges, and at most one an element).
    int iRanges = 0;
    // Blocks of fewer elements are walked on one thread.
    int iSmallestSplitBlock = kSmallestSplitBlock;
    // The most faces the ranges may leave to their seams before the walk
    // starts again on one thread; -1: an eighth of the elements and 4096.
    long long llDeferredBound = -1;

    static constexpr int kMaxRanges = 16;
    static constexpr int kSmallestSplitBlock = 1 << 18;
};

struct KROuterWalkOutcome
{
    // The ranges whose walks made the lists (1 for a walk on one thread,
    // after falling back to it too); 0 before any walk.
    int iRanges = 0;
    // The faces left to the seams by the split walk, fallen back or not.
    size_t uiDeferred = 0;
};

// Sets the split of the walks to come, for the whole process; the one
// before.
KROuterWalkSplit KRSetOuterWalkSplit(const KROuterWalkSplit& split);
// What the process's last walk did.
KROuterWalkOutcome KRLastOuterWalk();
