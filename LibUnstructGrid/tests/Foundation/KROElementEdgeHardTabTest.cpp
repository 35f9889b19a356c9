/*
 * Checks the table that turns a bit mask of cut element edges into the list of those edges,
 * ordered around the cut polygon. The first tests compare known entries, the memory layout and the
 * match between each index and its edges. A geometric test then builds masks by splitting the
 * corner nodes of element types in two, looks the masks up, and requires neighbouring edges in the
 * result to lie on a common face. Bad arguments must be reported.
 */
#include "Foundation/KROElementEdgeHardTab.h"
#include "Foundation/KROFEMElement.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Collects the edges of an entry up to its first negative slot. The slot count bounds the loop as
// well, in case an entry is full and has no end mark.
std::vector<int> entry(int iIndex)
{
    std::vector<int> aiEdges;
    for (int s = 0; s < KR_ELEMENTEDGE_HARDTAB_NUMEDGES; ++s)
    {
        const int iEdge = KRLookupElementEdgeHardTab(iIndex, s);
        if (iEdge < 0)
            break;
        aiEdges.push_back(iEdge);
    }
    return aiEdges;
}

TEST(KRElementEdgeHardTab, HoldsTheKnownEntries)
{
    struct Case
    {
        int index;
        std::vector<int> edges;
    };
    // Bit e of the index stands for edge e: 14 is 2 + 4 + 8 and lists 1, 2, 3. The order need not
    // ascend: 54 is 2 + 4 + 16 + 32 but reads 1, 2, 5, 4, because the list follows the polygon.
    // Sorting an entry would break it.
    const Case cases[] = {
        {0, {}},
        {1, {0}},
        {14, {1, 2, 3}},
        {19, {0, 1, 4}},
        {29, {0, 2, 3, 4}},
        {43, {0, 1, 3, 5}},
        {54, {1, 2, 5, 4}},
        {51, {0, 1, 5, 4}},
        {549, {0, 2, 9, 5}},
        {2048, {11}},
        {4095, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(entry(c.index), c.edges) << "index " << c.index;

    EXPECT_EQ(KRLookupElementEdgeHardTab(0, 0), -1);
    EXPECT_EQ(KRLookupElementEdgeHardTab(4095, 11), 11);
    EXPECT_EQ(KRLookupElementEdgeHardTab(54, 2), 5);
    // Entry 54 fills slots 0 to 3, so slot 4 holds the first end mark.
    EXPECT_EQ(KRLookupElementEdgeHardTab(54, 4), -1);
    // A whole entry reads the same slots.
    for (const Case& c : cases)
    {
        const int* piEntry = KRElementEdgeHardTabEntry(c.index);
        // Must stop the test on null, since the loop below reads through the pointer.
        ASSERT_NE(nullptr, piEntry);
        for (int s = 0; s < KR_ELEMENTEDGE_HARDTAB_NUMEDGES; ++s)
            EXPECT_EQ(KRLookupElementEdgeHardTab(c.index, s), piEntry[s]) << "index " << c.index << " slot " << s;
    }
    // The entries lie one after another, so the cut indexes them from the
    // first (the first and the last entry stand for the rest).
    EXPECT_EQ(KRElementEdgeHardTabEntry(0) + (KR_ELEMENTEDGE_HARDTAB_NUMENTRIES - 1) * KR_ELEMENTEDGE_HARDTAB_NUMEDGES,
              KRElementEdgeHardTabEntry(KR_ELEMENTEDGE_HARDTAB_NUMENTRIES - 1));
    for (const Case& c : cases)
        EXPECT_EQ(KRElementEdgeHardTabEntry(0) + c.index * KR_ELEMENTEDGE_HARDTAB_NUMEDGES,
                  KRElementEdgeHardTabEntry(c.index))
            << "index " << c.index;
}

TEST(KRElementEdgeHardTab, EveryEntryListsTheBitsOfItsIndexThenOnlyEndMarks)
{
    for (int i = 0; i < KR_ELEMENTEDGE_HARDTAB_NUMENTRIES; ++i)
    {
        // Gathers the listed edges as bits, which must add up to the index again: entry 19 lists
        // 0, 1, 4, and 1 + 2 + 16 is 19.
        int iSeen = 0;
        int s = 0;
        for (; s < KR_ELEMENTEDGE_HARDTAB_NUMEDGES; ++s)
        {
            const int e = KRLookupElementEdgeHardTab(i, s);
            if (e == -1)
                break;
            // The range is checked before e is used as a shift count, because a negative or too
            // large shift is undefined.
            ASSERT_TRUE(e >= 0 && e < 12) << "index " << i;
            // A repeated edge would leave iSeen unchanged and pass the final comparison, so it is
            // caught here.
            ASSERT_FALSE(iSeen & (1 << e)) << "edge twice in entry " << i;
            iSeen |= 1 << e;
        }
        // s goes on from the slot of the end mark, so an edge hidden behind the mark is found.
        for (; s < KR_ELEMENTEDGE_HARDTAB_NUMEDGES; ++s)
            ASSERT_EQ(KRLookupElementEdgeHardTab(i, s), -1) << "edge after the end in entry " << i;
        ASSERT_EQ(iSeen, i);
    }
}

// Corner-node splits of one element type, checked against its own faces.
struct Element
{
    explicit Element(KRFEMElementType type) : desc(KRFEM_ELEMENT_DESCRIPTIONS[type]) {}
    // Refers to the entry in the description table, without a copy; the type serves as the index.
    const KRFEMElementDescription& desc;

    bool onFace(int f, int node) const
    {
        const KRFEMElementSurface& s = desc.pFirstOrderSurfaces[f];
        for (int k = 0; k < s.ubNumNodes; ++k)
            if (s.aubNodes[k] == node)
                return true;
        return false;
    }
    // Two edges share a face when one surface contains all their end nodes.
    bool shareFace(int a, int b) const
    {
        const KRFEMElementEdge& ea = desc.pEdges[a];
        const KRFEMElementEdge& eb = desc.pEdges[b];
        for (int f = 0; f < desc.ubNumSurfaces; ++f)
            if (onFace(f, ea.aubNodes[0]) && onFace(f, ea.aubNodes[1]) && onFace(f, eb.aubNodes[0]) &&
                onFace(f, eb.aubNodes[1]))
                return true;
        return false;
    }
    // Bit n of side tells on which side of the cut node n lies. An edge is cut when its end nodes
    // have different bits, and the result is the table index for that cut. Swapping the two sides
    // gives the same mask.
    int cutMask(unsigned side) const
    {
        int mask = 0;
        for (int e = 0; e < desc.ubNumEdges; ++e)
            if (((side >> desc.pEdges[e].aubNodes[0]) & 1u) != ((side >> desc.pEdges[e].aubNodes[1]) & 1u))
                mask |= 1 << e;
        return mask;
    }
    // Tells whether the given nodes hang together through edges that stay within the set. The
    // search starts from the lowest set bit, so 0b0110 starts with 0b0010, and spreads until a
    // pass adds nothing. An empty set would count as connected; the caller does not pass one.
    bool connected(unsigned nodes) const
    {
        unsigned reached = nodes & (~nodes + 1);
        for (bool grew = true; grew;)
        {
            grew = false;
            for (int e = 0; e < desc.ubNumEdges; ++e)
            {
                const unsigned pair = (1u << desc.pEdges[e].aubNodes[0]) | (1u << desc.pEdges[e].aubNodes[1]);
                // The edge must lie wholly inside the set and have one end reached and the other
                // not. Without the last condition grew would be set again on each pass and the
                // loop would not end.
                if ((pair & nodes) == pair && (pair & reached) && (pair & ~reached))
                {
                    reached |= pair;
                    grew = true;
                }
            }
        }
        return reached == nodes;
    }
    // The set must equal the nodes of a face exactly; a part of a face does not count.
    bool isFace(unsigned nodes) const
    {
        for (int f = 0; f < desc.ubNumSurfaces; ++f)
        {
            unsigned faceNodes = 0;
            for (int k = 0; k < desc.pFirstOrderSurfaces[f].ubNumNodes; ++k)
                faceNodes |= 1u << desc.pFirstOrderSurfaces[f].aubNodes[k];
            if (faceNodes == nodes)
                return true;
        }
        return false;
    }
};

TEST(KRElementEdgeHardTab, CutPolygonsRunAroundTheElementFaces)
{
    // Chooses which splits must give an ordered polygon: those with both sides connected, those
    // cutting off one corner or a whole face, or those cutting off one corner.
    enum Rule { BothSidesConnected, CornerOrFace, Corner };
    struct Case
    {
        KRFEMElementType type;
        Rule rule;
        int expectedOrderedSplits;
    };
    // Splits are counted once, whichever side is named. A tetrahedron has 4 single corners and 3
    // two-by-two splits, making 7; a hexahedron has 8 corners and 3 pairs of opposite faces,
    // making 11; a pyramid has its 5 corners.
    const Case cases[] = {
        {KRFEM_TETRAHEDRONS, BothSidesConnected, 7},
        {KRFEM_PENTAHEDRONS, BothSidesConnected, 22},
        {KRFEM_HEXAHEDRONS, CornerOrFace, 11},
        {KRFEM_PYRAMIDS, Corner, 5},
    };
    for (const Case& c : cases)
    {
        const Element el(c.type);
        const int n = el.desc.ubNumPrimaryNodes;
        const unsigned all = (1u << n) - 1;
        int ordered = 0;
        // Starting at 1 and stopping before all leaves out the splits with an empty side. A split
        // and its complement are both visited.
        for (unsigned side = 1; side < all; ++side)
        {
            const unsigned other = all & ~side;
            const int size = __builtin_popcount(side);
            // With n - 1 nodes on this side, the single corner is on the other.
            const bool corner = size == 1 || size == n - 1;
            bool polygon = false;
            if (c.rule == BothSidesConnected)
                polygon = el.connected(side) && el.connected(other);
            else if (c.rule == CornerOrFace)
                polygon = corner || el.isFace(side) || el.isFace(other);
            else
                polygon = corner;
            const int mask = el.cutMask(side);
            const std::vector<int> edges = entry(mask);
            // Splits that give no ordered polygon must still list the right number of edges; just
            // the order check is skipped for them.
            ASSERT_EQ(static_cast<int>(edges.size()), __builtin_popcount(static_cast<unsigned>(mask)));
            if (!polygon)
                continue;
            ++ordered;
            // The modulo pairs the last edge with the first, so the polygon must also close.
            for (size_t i = 0; i < edges.size(); ++i)
                EXPECT_TRUE(el.shareFace(edges[i], edges[(i + 1) % edges.size()]))
                    << el.desc.pszName << " side " << side << " mask " << mask << " slot " << i;
        }
        EXPECT_EQ(ordered, 2 * c.expectedOrderedSplits) << el.desc.pszName; // each split seen from both sides
    }
}

TEST(KRElementEdgeHardTab, RejectsArgumentsOutOfRange)
{
    EXPECT_THROW(KRLookupElementEdgeHardTab(-1, 0), std::logic_error);
    // The count itself is the first index past the end.
    EXPECT_THROW(KRLookupElementEdgeHardTab(KR_ELEMENTEDGE_HARDTAB_NUMENTRIES, 0), std::logic_error);
    EXPECT_THROW(KRLookupElementEdgeHardTab(0, -1), std::logic_error);
    EXPECT_THROW(KRLookupElementEdgeHardTab(0, KR_ELEMENTEDGE_HARDTAB_NUMEDGES), std::logic_error);
    EXPECT_THROW(KRElementEdgeHardTabEntry(-1), std::logic_error);
    EXPECT_THROW(KRElementEdgeHardTabEntry(KR_ELEMENTEDGE_HARDTAB_NUMENTRIES), std::logic_error);
}

} // namespace
