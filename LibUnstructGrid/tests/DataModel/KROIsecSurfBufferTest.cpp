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

namespace krisecappender {

// Writes vertices v0 .. v0 + n - 1 (position x = v, keys v and v + 100,
// scalar and contour v / 2, vector y = v, connectivity v) at the appender's
// next slots.
void WriteVertices(KRIsecSurfBuffer::VertexAppender* pOut, int v0, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const int v = v0 + i;
        pOut->Nodes()[i] = KRVector(v, 0.0, 0.0);
        pOut->Keys()[i] = v;
        pOut->FarKeys()[i] = v + 100;
        pOut->Conn()[i] = v;
        pOut->Scalars()[i] = 0.5 * v;
        pOut->Contours()[i] = 0.5 * v;
        pOut->Vectors()[i] = KRVector(0.0, v, 0.0);
    }
    pOut->Added(n);
}

// Every array holds vertices 0 .. n - 1 as WriteVertices writes them.
void ExpectVertices(const KRIsecSurfBuffer& buffer, int n, const char* pszCase)
{
    ASSERT_EQ(n, buffer.m_aNodes.GetNumItems()) << pszCase;
    ASSERT_EQ(n, buffer.m_aiKeys.GetNumItems()) << pszCase;
    ASSERT_EQ(n, buffer.m_aiFarKeys.GetNumItems()) << pszCase;
    ASSERT_EQ(n, buffer.m_aiConn.GetNumItems()) << pszCase;
    ASSERT_EQ(n, buffer.m_pafScalars->GetNumItems()) << pszCase;
    ASSERT_EQ(n, buffer.m_pafContours->GetNumItems()) << pszCase;
    ASSERT_EQ(n, buffer.m_paVectors->GetNumItems()) << pszCase;
    for (int v = 0; v < n; ++v)
    {
        EXPECT_EQ(KRVector(v, 0.0, 0.0), buffer.m_aNodes.Get(v)) << pszCase << " vertex " << v;
        EXPECT_EQ(v, buffer.m_aiKeys.Get(v)) << pszCase << " vertex " << v;
        EXPECT_EQ(v + 100, buffer.m_aiFarKeys.Get(v)) << pszCase << " vertex " << v;
        EXPECT_EQ(v, buffer.m_aiConn.Get(v)) << pszCase << " vertex " << v;
        EXPECT_EQ(0.5 * v, buffer.m_pafScalars->Get(v)) << pszCase << " vertex " << v;
        EXPECT_EQ(0.5 * v, buffer.m_pafContours->Get(v)) << pszCase << " vertex " << v;
        EXPECT_EQ(KRVector(0.0, v, 0.0), buffer.m_paVectors->Get(v)) << pszCase << " vertex " << v;
    }
}

struct RoomCase
{
    const char* name;
    int iCapacity;   // vertices the buffer is allocated for
    int iFirst;      // vertices appended one by one before the appender
    int iPolygon;    // vertices of each polygon written through it
    int iNumPolygons;
    bool bGrows;     // whether the arrays must grow
};

// Room is made once per polygon: on the exact capacity nothing grows, one
// vertex past it every array grows and keeps what it held; the vertices
// before the appender's are kept and the next vertex index follows them.
TEST(KRIsecSurfBufferAppender, WritesPolygonsAfterTheItemsGrowingOnlyPastTheRoom)
{
    const RoomCase kCases[] = {
        {"exactly the room", 8, 2, 3, 2, false},
        {"one vertex past the room", 8, 2, 7, 1, true},
        {"polygons past the room", 4, 0, 5, 3, true},
        {"an unallocated buffer", 0, 0, 3, 1, true},
    };
    for (const RoomCase& c : kCases)
    {
        KRIsecSurfBuffer buffer;
        buffer.Configure(true, true, true);
        if (c.iCapacity > 0)
            buffer.Alloc(1, c.iCapacity);
        for (int v = 0; v < c.iFirst; ++v)
        {
            buffer.m_aNodes.AddGrow(KRVector(v, 0.0, 0.0));
            buffer.m_aiKeys.AddGrow(v);
            buffer.m_aiFarKeys.AddGrow(v + 100);
            buffer.m_aiConn.AddGrow(v);
            buffer.m_pafScalars->AddGrow(0.5 * v);
            buffer.m_pafContours->AddGrow(0.5 * v);
            buffer.m_paVectors->AddGrow(KRVector(0.0, v, 0.0));
        }
        {
            KRIsecSurfBuffer::VertexAppender out(&buffer);
            int v = c.iFirst;
            for (int p = 0; p < c.iNumPolygons; ++p)
            {
                ASSERT_TRUE(out.MakeRoom(c.iPolygon)) << c.name;
                EXPECT_EQ(v, out.NextVertex()) << c.name;
                WriteVertices(&out, v, c.iPolygon);
                v += c.iPolygon;
            }
            // Nothing is counted before the appender commits, grows (which
            // commits first) or is left.
            if (!c.bGrows)
            {
                EXPECT_EQ(c.iFirst, buffer.m_aNodes.GetNumItems()) << c.name;
            }
        }
        const int n = c.iFirst + c.iPolygon * c.iNumPolygons;
        ExpectVertices(buffer, n, c.name);
        EXPECT_EQ(c.bGrows, buffer.m_aiConn.GetNumAllocated() > c.iCapacity) << c.name;
    }
}

// Commit counts what was written so far; the appender goes on after it.
TEST(KRIsecSurfBufferAppender, CommitCountsTheVerticesWrittenAndWritingGoesOn)
{
    KRIsecSurfBuffer buffer;
    buffer.Configure(true, true, true);
    buffer.Alloc(1, 16);
    KRIsecSurfBuffer::VertexAppender out(&buffer);
    ASSERT_TRUE(out.MakeRoom(3));
    WriteVertices(&out, 0, 3);
    out.Commit();
    ExpectVertices(buffer, 3, "after the first commit");
    ASSERT_TRUE(out.MakeRoom(4));
    EXPECT_EQ(3, out.NextVertex());
    WriteVertices(&out, 3, 4);
    out.Commit();
    ExpectVertices(buffer, 7, "after the second commit");
}

} // namespace krisecappender
