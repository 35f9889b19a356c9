#pragma once

// Order of the intersected edges of a cut element: for every set of cut
// edges, written as a bit mask over the element type's edge list, the edges
// in the order in which the cut polygon's points are made.

constexpr int KR_ELEMENTEDGE_HARDTAB_NUMENTRIES = 4096; // one entry per mask of 12 edges
constexpr int KR_ELEMENTEDGE_HARDTAB_NUMEDGES = 12;     // slots of one entry

// Slot iEdge of entry iHardTabIndex: an edge number, or -1 past the entry's
// last edge (and for arguments out of range, after the assertion).
int KRLookupElementEdgeHardTab(int iHardTabIndex, int iEdge);
// The KR_ELEMENTEDGE_HARDTAB_NUMEDGES slots of entry iHardTabIndex (as
// KRLookupElementEdgeHardTab reads them), for loops over one entry; null
// for an index out of range, after the assertion. The entries lie one after
// another: entry i starts i * KR_ELEMENTEDGE_HARDTAB_NUMEDGES slots past
// entry 0.
const int* KRElementEdgeHardTabEntry(int iHardTabIndex);
