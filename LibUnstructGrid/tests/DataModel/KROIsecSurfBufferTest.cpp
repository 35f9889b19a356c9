// The merge table of cut vertices: which earlier vertex a crossing finds
// (newest first, the bucket of its near node before that of its far node,
// within the squared distance), the nodes at both ends of the table, and
// tables that follow one another on a thread starting empty whatever the
// earlier ones filed; and the merge of a range's polygons into the outputs
// (the vertex each entry takes, the values of each mapping) against the
// table's contract.

#include "DataModel/KROIsecSurfBuffer.h"

#include "Foundation/KROBaseTypes.h"
#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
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

// ---------------------------------------------------------------------------
// Merging a range's polygons into the outputs

// The outputs of a merge, each as plain values.
struct MergeOutputs
{
    std::vector<KRVector> nodes;
    std::vector<int> conn;
    std::vector<int> counts;
    std::vector<int> sources;
    std::vector<double> scalars;
    std::vector<KRVector> vectors;
    std::vector<double> contours;
};

// One range's polygons as the scan leaves them in a buffer: the arrays of
// the outputs, indexed by buffer vertex, with the vertices' nodes.
struct RangeData : MergeOutputs
{
    std::vector<int> keys;
    std::vector<int> farKeys;

    void Fill(KRIsecSurfBuffer* pBuffer) const
    {
        pBuffer->Configure(true, true, true);
        pBuffer->SetNumItemsZero();
        for (size_t v = 0; v < nodes.size(); ++v)
        {
            pBuffer->m_aNodes.AddGrow(nodes[v]);
            pBuffer->m_aiKeys.AddGrow(keys[v]);
            pBuffer->m_aiFarKeys.AddGrow(farKeys[v]);
        }
        for (int c : conn)
            pBuffer->m_aiConn.AddGrow(c);
        for (size_t p = 0; p < counts.size(); ++p)
        {
            pBuffer->m_aubNumVertsInPoly.AddGrow(static_cast<unsigned char>(counts[p]));
            pBuffer->m_aiSourceElements.AddGrow(sources[p]);
        }
        for (double s : scalars)
            pBuffer->m_pafScalars->AddGrow(s);
        for (const KRVector& w : vectors)
            pBuffer->m_paVectors->AddGrow(w);
        for (double s : contours)
            pBuffer->m_pafContours->AddGrow(s);
    }
};

// The merge as its contract reads, over one chain per node.
void ReferenceMerge(const RangeData& r, ReferenceBuckets* pBuckets, double d2, KRFEMResultMappingType mapping,
                    MergeOutputs* pOut)
{
    const int iNumVertices = static_cast<int>(r.nodes.size());
    auto valueAt = [](const auto& values, int i, const auto& undefined) {
        return i >= 0 && i < static_cast<int>(values.size()) ? values[static_cast<size_t>(i)] : undefined;
    };
    for (int v : r.conn)
    {
        if (v < 0 || v >= iNumVertices)
            continue;
        const KRVector& p = r.nodes[static_cast<size_t>(v)];
        const int iFound = pBuckets->Find(r.keys[static_cast<size_t>(v)], r.farKeys[static_cast<size_t>(v)], p, d2);
        if (iFound >= 0)
        {
            pOut->conn.push_back(iFound);
            continue;
        }
        const int iNew = static_cast<int>(pOut->nodes.size());
        if (mapping == KRFEM_RESMAPPING_NODES)
        {
            pOut->scalars.push_back(valueAt(r.scalars, v, KR_UNDEFINED_REAL));
            pOut->contours.push_back(valueAt(r.contours, v, KR_UNDEFINED_REAL));
            pOut->vectors.push_back(valueAt(r.vectors, v, KR_UNDEFINED_VECTOR));
        }
        pOut->conn.push_back(iNew);
        pOut->nodes.push_back(p);
        pBuckets->Insert(r.keys[static_cast<size_t>(v)], iNew, p);
    }
    if (mapping == KRFEM_RESMAPPING_ELEMENT)
    {
        // The value at each polygon's first entry; contours have none.
        int iFirst = 0;
        for (int c : r.counts)
        {
            pOut->scalars.push_back(valueAt(r.scalars, iFirst, KR_UNDEFINED_REAL));
            pOut->vectors.push_back(valueAt(r.vectors, iFirst, KR_UNDEFINED_VECTOR));
            iFirst += c;
        }
    }
    else if (mapping == KRFEM_RESMAPPING_ELEMENT_NODES)
    {
        for (int v : r.conn)
        {
            pOut->scalars.push_back(valueAt(r.scalars, v, KR_UNDEFINED_REAL));
            pOut->vectors.push_back(valueAt(r.vectors, v, KR_UNDEFINED_VECTOR));
            pOut->contours.push_back(valueAt(r.contours, v, KR_UNDEFINED_REAL));
        }
    }
    pOut->counts.insert(pOut->counts.end(), r.counts.begin(), r.counts.end());
    pOut->sources.insert(pOut->sources.end(), r.sources.begin(), r.sources.end());
}

// The items of an engine array.
template <class T, class Array>
std::vector<T> ItemsOf(const Array& array)
{
    std::vector<T> items;
    for (int i = 0; i < array.GetNumItems(); ++i)
        items.push_back(array.Get(i));
    return items;
}

// The engine arrays of a merge's outputs.
struct MergeArrays
{
    KRVectorArray nodes;
    KRIntArray conn;
    KRUbyteArray counts;
    KRIntArray sources;
    KRRealArray scalars;
    KRVectorArray vectors;
    KRRealArray contours;

    void Merge(const KRIsecSurfBuffer& buffer, KRIsecVertexBuckets* pBuckets, double d2,
               KRFEMResultMappingType mapping)
    {
        buffer.ExtractPolygonsNoDups(pBuckets, d2, &nodes, &conn, &counts, &sources, mapping, &scalars, mapping,
                                     &vectors, mapping, &contours);
    }
    MergeOutputs Values() const
    {
        MergeOutputs out;
        out.nodes = ItemsOf<KRVector>(nodes);
        out.conn = ItemsOf<int>(conn);
        out.counts = ItemsOf<int>(counts);
        out.sources = ItemsOf<int>(sources);
        out.scalars = ItemsOf<double>(scalars);
        out.vectors = ItemsOf<KRVector>(vectors);
        out.contours = ItemsOf<double>(contours);
        return out;
    }
};

// Doubles compared bit for bit (the undefined value and a NaN included).
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool SameBits(const KRVector& a, const KRVector& b)
{
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

template <class T>
void ExpectSameValues(const std::vector<T>& expected, const std::vector<T>& actual, const char* pszWhat,
                      const std::string& context)
{
    ASSERT_EQ(expected.size(), actual.size()) << pszWhat << ", " << context;
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_TRUE(SameBits(expected[i], actual[i])) << pszWhat << " " << i << ", " << context;
}

void ExpectSameOutputs(const MergeOutputs& expected, const MergeOutputs& actual, const std::string& context)
{
    ExpectSameValues(expected.nodes, actual.nodes, "node", context);
    EXPECT_EQ(expected.conn, actual.conn) << context;
    EXPECT_EQ(expected.counts, actual.counts) << context;
    EXPECT_EQ(expected.sources, actual.sources) << context;
    ExpectSameValues(expected.scalars, actual.scalars, "scalar", context);
    ExpectSameValues(expected.vectors, actual.vectors, "vector", context);
    ExpectSameValues(expected.contours, actual.contours, "contour", context);
}

TEST(KRIsecSurfBuffer, MergeTakesTheFirstFoundVertexAndTheValuesOfEachMapping)
{
    // A triangle of vertices 0 1 2 and a polygon of five entries: vertex 3
    // lies on vertex 1 with its nodes swapped (found in the far bucket),
    // vertex 4 lies within the distance of vertex 2 under the same nodes
    // (the near bucket), -1 and 9 are no vertices, vertex 5 is new and has
    // no values (the value arrays end at vertex 4). The outputs already
    // hold a vertex, an entry and a polygon.
    RangeData r;
    r.nodes = {KRVector(0, 0, 0), KRVector(1, 0, 0), KRVector(0, 1, 0),
               KRVector(1, 0, 0), KRVector(0, 1, 0.05), KRVector(2, 2, 2)};
    r.keys = {0, 1, 2, 7, 2, 5};
    r.farKeys = {3, 7, 4, 1, 4, 6};
    r.conn = {0, 1, 2, 3, 4, -1, 5, 9};
    r.counts = {3, 5};
    r.sources = {40, 41};
    r.scalars = {10, 11, 12, 13, 14};
    r.vectors = {KRVector(10, 0, 0), KRVector(11, 0, 0), KRVector(12, 0, 0), KRVector(13, 0, 0),
                 KRVector(14, 0, 0)};
    r.contours = {20, 21, 22, 23, 24};
    KRIsecSurfBuffer buffer;
    r.Fill(&buffer);

    const double u = KR_UNDEFINED_REAL;
    const KRVector uv = KR_UNDEFINED_VECTOR;
    struct Case
    {
        KRFEMResultMappingType mapping;
        std::vector<double> scalars;
        std::vector<KRVector> vectors;
        std::vector<double> contours;
    };
    const Case cases[] = {
        {KRFEM_RESMAPPING_NODES,
         {-1, 10, 11, 12, u},
         {KRVector(-1, 0, 0), KRVector(10, 0, 0), KRVector(11, 0, 0), KRVector(12, 0, 0), uv},
         {-1, 20, 21, 22, u}},
        // Per polygon the value at its first entry; contours have none.
        {KRFEM_RESMAPPING_ELEMENT, {-1, 10, 13}, {KRVector(-1, 0, 0), KRVector(10, 0, 0), KRVector(13, 0, 0)}, {-1}},
        // Per entry, the entries that are no vertex included.
        {KRFEM_RESMAPPING_ELEMENT_NODES,
         {-1, 10, 11, 12, 13, 14, u, u, u},
         {KRVector(-1, 0, 0), KRVector(10, 0, 0), KRVector(11, 0, 0), KRVector(12, 0, 0), KRVector(13, 0, 0),
          KRVector(14, 0, 0), uv, uv, uv},
         {-1, 20, 21, 22, 23, 24, u, u, u}},
        // Mappings the merge does not lay out add no values.
        {KRFEM_RESMAPPING_UNKNOWN, {-1}, {KRVector(-1, 0, 0)}, {-1}},
    };
    for (const Case& c : cases)
    {
        MergeArrays out;
        out.nodes.AddGrow(KRVector(-5, -5, -5));
        out.conn.AddGrow(0);
        out.counts.AddGrow(1);
        out.sources.AddGrow(7);
        out.scalars.AddGrow(-1);
        out.vectors.AddGrow(KRVector(-1, 0, 0));
        out.contours.AddGrow(-1);
        KRIsecVertexBuckets buckets;
        buckets.Init(8);
        out.Merge(buffer, &buckets, 0.01, c.mapping);

        MergeOutputs expected;
        expected.nodes = {KRVector(-5, -5, -5), KRVector(0, 0, 0), KRVector(1, 0, 0), KRVector(0, 1, 0),
                          KRVector(2, 2, 2)};
        expected.conn = {0, 1, 2, 3, 2, 3, 4};
        expected.counts = {1, 3, 5};
        expected.sources = {7, 40, 41};
        expected.scalars = c.scalars;
        expected.vectors = c.vectors;
        expected.contours = c.contours;
        ExpectSameOutputs(expected, out.Values(), "mapping " + std::to_string(c.mapping));
    }
}

TEST(KRIsecSurfBuffer, MergeIntoATableOfNoNodesKeepsEveryVertex)
{
    // A part without nodes sets up a table of none; a table may also never
    // have been set up. Its merge files nothing, so every entry that is a
    // vertex takes a new output vertex, twins and all, whatever the nodes.
    RangeData r;
    r.nodes = {KRVector(0, 0, 0), KRVector(1, 0, 0), KRVector(0, 0, 0), KRVector(1, 0, 0)};
    r.keys = {0, 1, 0, -1};
    r.farKeys = {1, 0, 1, 5};
    // More entries than the walk asks for ahead, so that every step of it
    // runs.
    for (int i = 0; i < 40; ++i)
        r.conn.push_back(i % 5 == 4 ? -1 : i % 4);
    r.counts = {40};
    r.sources = {3};
    KRIsecSurfBuffer buffer;
    r.Fill(&buffer);
    for (bool bSetUp : {true, false})
    {
        KRIsecVertexBuckets buckets;
        if (bSetUp)
            buckets.Init(0);
        MergeArrays out;
        out.Merge(buffer, &buckets, 1.0, KRFEM_RESMAPPING_NODES);
        const MergeOutputs values = out.Values();
        ASSERT_EQ(32u, values.conn.size()) << bSetUp;
        ASSERT_EQ(32u, values.nodes.size()) << bSetUp;
        for (size_t i = 0; i < values.conn.size(); ++i)
            EXPECT_EQ(static_cast<int>(i), values.conn[i]) << bSetUp << " entry " << i;
        EXPECT_EQ(std::vector<int>{40}, values.counts) << bSetUp;
    }
}

TEST(KRIsecSurfBuffer, MergeOfManyRangesMatchesOneChainPerNode)
{
    // Ranges of polygons of three to eight entries over a few hundred nodes
    // of a large part, on a coarse lattice so that many vertices meet an
    // earlier one within the distance (some only beyond it), with entries
    // that are no vertex, value arrays that end early, a NaN position
    // (never within any distance) and a vertex listed twice; the outputs
    // grow far past their first room and every mapping is laid out.
    const KRFEMResultMappingType mappings[] = {KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_ELEMENT,
                                               KRFEM_RESMAPPING_ELEMENT_NODES};
    const int kNumNodes = 2000000;
    const double d2 = 0.3;
    for (KRFEMResultMappingType mapping : mappings)
    {
        Lcg lcg{77u};
        std::vector<int> hot;
        for (int h = 0; h < 400; ++h)
            hot.push_back(lcg.Next(kNumNodes));
        hot.push_back(-1);
        hot.push_back(kNumNodes);
        auto node = [&] { return hot[static_cast<size_t>(lcg.Next(static_cast<int>(hot.size())))]; };
        MergeArrays out;
        MergeOutputs expected;
        KRIsecVertexBuckets buckets;
        buckets.Init(kNumNodes);
        ReferenceBuckets reference(kNumNodes);
        KRIsecSurfBuffer buffer;
        int iNumFound = 0;
        for (int iRange = 0; iRange < 30; ++iRange)
        {
            RangeData r;
            const int iNumPolygons = 1 + lcg.Next(120);
            for (int p = 0; p < iNumPolygons; ++p)
            {
                const int iCount = 3 + lcg.Next(6);
                r.counts.push_back(iCount);
                r.sources.push_back(1000 * iRange + p);
                for (int k = 0; k < iCount; ++k)
                {
                    const int v = static_cast<int>(r.nodes.size());
                    r.conn.push_back(v);
                    r.nodes.push_back(KRVector(lcg.Next(5) * 0.5, lcg.Next(5) * 0.5, lcg.Next(2) * 0.5));
                    const int iNear = node();
                    r.keys.push_back(iNear);
                    r.farKeys.push_back(lcg.Next(4) == 0 ? iNear : node());
                    r.scalars.push_back(v + 0.5);
                    r.vectors.push_back(KRVector(v, iRange, p));
                    r.contours.push_back(-v - 0.25);
                }
            }
            const int iNumVertices = static_cast<int>(r.nodes.size());
            for (int k = 0; k < 4; ++k)
            {
                const size_t c = static_cast<size_t>(lcg.Next(static_cast<int>(r.conn.size())));
                const int aiBad[] = {-1, iNumVertices, iNumVertices + 3, r.conn[(c + 1) % r.conn.size()]};
                r.conn[c] = aiBad[k];
            }
            r.nodes[static_cast<size_t>(lcg.Next(iNumVertices))].y = std::numeric_limits<double>::quiet_NaN();
            if (iRange % 3 == 1)
            {
                r.scalars.resize(r.scalars.size() / 2);
                r.vectors.resize(r.vectors.size() / 3);
                r.contours.resize(r.contours.size() / 4);
            }
            r.Fill(&buffer);
            const size_t uiBefore = expected.conn.size() - expected.nodes.size();
            ReferenceMerge(r, &reference, d2, mapping, &expected);
            out.Merge(buffer, &buckets, d2, mapping);
            iNumFound += static_cast<int>(expected.conn.size() - expected.nodes.size() - uiBefore);
            ExpectSameOutputs(expected, out.Values(), "mapping " + std::to_string(mapping) + ", range " +
                                                          std::to_string(iRange));
            if (HasFatalFailure() || HasNonfatalFailure())
                return;
        }
        // The merge met earlier vertices and made new ones.
        EXPECT_GT(iNumFound, 1000) << mapping;
        EXPECT_GT(expected.nodes.size(), 1000u) << mapping;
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
