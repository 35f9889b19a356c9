// The merge table of cut vertices: which earlier vertex a crossing finds
// (newest first, the bucket of its near node before that of its far node,
// within the squared distance), the nodes at both ends of the table, and
// tables that follow one another on a thread starting empty whatever the
// earlier ones filed.

#include "DataModel/KROIsecSurfBuffer.h"

#include "Foundation/KROVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// A named namespace: the unity build joins this file with others whose
// unnamed namespaces may hold helpers of the same names.
namespace krisecbuckets {

struct FindCase
{
    const char* name;
    int iNear;
    int iFar;
    KRVector point;
    double fSquaredDistance;
    int iExpected;
};

TEST(KRIsecVertexBuckets, FindTakesTheNewestVertexWithinTheDistanceNearBucketFirst)
{
    KRIsecVertexBuckets buckets;
    buckets.Init(10);
    // Node 2 files vertices 0 and 2 at x = 0 and x = 0.5, node 5 vertex 1
    // at x = 0.25, node 9 (the last node) vertex 3 at x = 4.
    buckets.Insert(2, 0, KRVector(0.0, 0.0, 0.0));
    buckets.Insert(5, 1, KRVector(0.25, 0.0, 0.0));
    buckets.Insert(2, 2, KRVector(0.5, 0.0, 0.0));
    buckets.Insert(9, 3, KRVector(4.0, 0.0, 0.0));
    const FindCase kCases[] = {
        {"newest of the near bucket", 2, 5, KRVector(0.3, 0, 0), 1.0, 2},
        {"older one when only it is near enough", 2, 5, KRVector(-0.1, 0, 0), 0.02, 0},
        {"far bucket when the near one has none near", 2, 5, KRVector(0.25, 0, 0), 0.001, 1},
        {"far bucket when the near one is empty", 7, 5, KRVector(0.25, 0, 0), 0.001, 1},
        {"exactly at the distance", 2, 2, KRVector(0.5, 0.5, 0), 0.25, 2},
        {"just beyond the distance", 2, 2, KRVector(0.5, 0.5, 0), 0.2499, -1},
        {"the last node", 9, 9, KRVector(4, 0, 0), 0.0, 3},
        {"a node past the table", 10, 10, KRVector(4, 0, 0), 1.0, -1},
        {"a negative node", -1, 9, KRVector(4, 0, 0), 1.0, 3},
        {"empty buckets", 0, 1, KRVector(0, 0, 0), 100.0, -1},
    };
    for (const FindCase& c : kCases)
        EXPECT_EQ(c.iExpected, buckets.Find(c.iNear, c.iFar, c.point, c.fSquaredDistance)) << c.name;
}

TEST(KRIsecVertexBuckets, NodesOutsideTheTableAreNotFiled)
{
    KRIsecVertexBuckets buckets;
    buckets.Init(4);
    buckets.Insert(-1, 0, KRVector(1, 1, 1));
    buckets.Insert(4, 1, KRVector(1, 1, 1));
    buckets.Insert(0, 2, KRVector(1, 1, 1));
    for (int iNode = 0; iNode < 4; ++iNode)
        EXPECT_EQ(iNode == 0 ? 2 : -1, buckets.Find(iNode, iNode, KRVector(1, 1, 1), 0.0)) << iNode;
    EXPECT_EQ(-1, buckets.Find(4, -1, KRVector(1, 1, 1), 0.0));
}

TEST(KRIsecVertexBuckets, LaterTablesStartEmpty)
{
    const KRVector p(1.0, 2.0, 3.0);
    {
        KRIsecVertexBuckets first;
        first.Init(100);
        first.Insert(0, 0, p);
        first.Insert(57, 1, p);
        first.Insert(99, 2, p);
        ASSERT_EQ(1, first.Find(57, 57, p, 0.0));
        // Set up again, the same table forgets what it filed.
        first.Init(100);
        EXPECT_EQ(-1, first.Find(57, 57, p, 0.0));
        first.Insert(57, 0, p);
        first.Insert(99, 1, p);
    }
    // Tables of fewer, as many and more nodes than the one before.
    for (int iNumNodes : {60, 100, 1000})
    {
        std::unique_ptr<KRIsecVertexBuckets> pNext(new KRIsecVertexBuckets);
        pNext->Init(iNumNodes);
        for (int iNode : {0, 57, 99})
            EXPECT_EQ(-1, pNext->Find(iNode, iNode, p, 1.0)) << iNumNodes << " nodes, node " << iNode;
        pNext->Insert(iNumNodes - 1, 0, p);
        EXPECT_EQ(0, pNext->Find(iNumNodes - 1, 0, p, 0.0)) << iNumNodes;
    }
}

// A deterministic sequence, the same under every standard library.
struct Lcg
{
    uint32_t u;
    int Next(int n)
    {
        u = u * 1664525u + 1013904223u;
        return static_cast<int>((u >> 8) % static_cast<uint32_t>(n));
    }
};

// The table as its contract reads: one chain per node, newest first.
struct ReferenceBuckets
{
    explicit ReferenceBuckets(int iNumNodes) : chains(static_cast<size_t>(iNumNodes)) {}
    void Insert(int iNode, int iVertex, const KRVector& p)
    {
        if (iNode >= 0 && iNode < static_cast<int>(chains.size()))
            chains[static_cast<size_t>(iNode)].insert(chains[static_cast<size_t>(iNode)].begin(), {iVertex, p});
    }
    int FindIn(int iNode, const KRVector& p, double d2) const
    {
        if (iNode < 0 || iNode >= static_cast<int>(chains.size()))
            return -1;
        for (const auto& entry : chains[static_cast<size_t>(iNode)])
            if ((entry.second - p).L2Norm() <= d2)
                return entry.first;
        return -1;
    }
    int Find(int iNear, int iFar, const KRVector& p, double d2) const
    {
        const int v = FindIn(iNear, p, d2);
        return v >= 0 || iFar == iNear ? v : FindIn(iFar, p, d2);
    }
    std::vector<std::vector<std::pair<int, KRVector>>> chains;
};

TEST(KRIsecVertexBuckets, FindsAsOneChainPerNodeWhileTheTableGrows)
{
    // Vertices of a few hundred hot nodes spread over millions (so that
    // many share a slot) and of nodes outside the table, on a coarse
    // lattice so that several lie within the distance of a point; finds
    // between the inserts see every size the table passes through, and
    // the counts stand at the first doubling and one vertex past it (a
    // part of fewer than 8192 nodes starts at 1024 slots whatever tables
    // came before), and a table of a large part starts at the size of the
    // one before it.
    struct Case
    {
        const char* what;
        int iNumNodes;
        int iNumVertices;
        int iNumHot;
    };
    const Case cases[] = {
        {"no growth", 8000, 512, 300},
        {"one past the first doubling", 8000, 513, 300},
        {"several doublings", 3000000, 6000, 700},
        {"after a larger table", 3000000, 2000, 500},
        {"one hot node", 3000000, 3000, 1},
    };
    for (const Case& c : cases)
    {
        const int kNumNodes = c.iNumNodes;
        Lcg lcg{static_cast<uint32_t>(c.iNumVertices)};
        std::vector<int> hot;
        for (int h = 0; h < c.iNumHot; ++h)
            hot.push_back(lcg.Next(kNumNodes));
        hot.push_back(-1);
        hot.push_back(kNumNodes);
        hot.push_back(kNumNodes - 1);
        auto node = [&] { return hot[static_cast<size_t>(lcg.Next(static_cast<int>(hot.size())))]; };
        auto point = [&] { return KRVector(lcg.Next(4) * 0.5, lcg.Next(4) * 0.5, 0.0); };
        KRIsecVertexBuckets buckets;
        buckets.Init(kNumNodes);
        ReferenceBuckets reference(kNumNodes);
        int iNumFound = 0;
        for (int v = 0; v < c.iNumVertices; ++v)
        {
            for (int q = 0; q < 3; ++q)
            {
                const int iNear = node();
                const int iFar = lcg.Next(4) == 0 ? iNear : node();
                const KRVector p = point();
                const double d2 = lcg.Next(3) * 0.25;
                const int iExpected = reference.Find(iNear, iFar, p, d2);
                ASSERT_EQ(buckets.Find(iNear, iFar, p, d2), iExpected)
                    << c.what << ": vertex " << v << ", nodes " << iNear << " " << iFar;
                iNumFound += iExpected >= 0 ? 1 : 0;
            }
            const int iNode = node();
            const KRVector p = point();
            buckets.Insert(iNode, v, p);
            reference.Insert(iNode, v, p);
        }
        // The finds met vertices, not only empty buckets.
        EXPECT_GT(iNumFound, c.iNumVertices / 4) << c.what;
    }
}

} // namespace krisecbuckets
