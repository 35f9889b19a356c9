// The merge table of cut vertices: which earlier vertex a crossing finds
// (newest first, the bucket of its near node before that of its far node,
// within the squared distance), the nodes at both ends of the table, and
// tables that follow one another on a thread starting empty whatever the
// earlier ones filed.

#include "DataModel/KROIsecSurfBuffer.h"

#include "Foundation/KROVector.h"

#include <gtest/gtest.h>

#include <memory>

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

} // namespace krisecbuckets
