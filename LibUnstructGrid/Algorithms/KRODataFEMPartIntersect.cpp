// A part's share of a cutting plane or any other intersector surface.
//
// Strategy: the intersector classifies every node (or iso value) once into a
// side byte. For a block of one element type a scan over the raw arrays sums
// each element's corner sides without a branch per corner and stops only at
// the few elements the surface crosses; it gathers them in batches and asks
// for their corners' positions and values ahead, so the cut does not wait on
// memory edge by edge. With an intersector that cuts by sides the candidates
// find their cut edges in a per-type table of corner-side masks; every other
// element (mixed blocks, polyhedra, undefined corners, data the scan cannot
// vouch for) takes the general path through EvaluateElement, which gives the
// same edges. Before the scan reads an element, the block's corner windows
// (DataModel/KROElementCornerRuns.h, built once per connectivity, by the
// block's first whole-part computation as its scan comes to them) let it
// pass over whole chunks of sixteen elements whose corners' sides, read
// sixteen at a time, hold no crossing: a plane or iso value crosses a small
// share of the chunks, so most of the connectivity is never read. The sides
// are the call's own, so nothing about positions or values is kept between
// calls; the chunks are tested a few crossing chunks ahead of the scan, so
// that their connectivity is asked for before it is read. Elements go
// through a buffer in ranges of c + 1 (c = min(n, 4095): ranges of whole
// chunks, few enough that their set-up does not count); each range's
// polygons are merged into the output through a table of buckets per node,
// keyed by the cut edges' nodes, so a vertex is compared only with the few
// earlier vertices of the same edge ends (the result does not depend on
// where the ranges end: every vertex is merged with all earlier ones, in
// element order). The polygon
// builder works in fixed buffers (an element has at most 255 crossings),
// cuts the edges of an element of a table type inline where the intersector
// offers a cut of node edges for what is asked (KRNodeEdgeCut: iso values
// or a plane, values per node, no vectors or contours), else in one call to
// the intersector (IntersectEdges), orders polygons of more than three
// corners by GrahamScan and appends a polygon to the buffer only once it is
// final, through raw pointers with its room made once (the buffer's counts
// are set when the range is done).
//
// These are members of KRDataFEMPart (DataModel/KRODataFEMPart.h), defined
// here beside the intersectors and the feature record they drive, which
// stand above the data model.

#include "DataModel/KRODataFEMPart.h"

#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "DataModel/KROElementCornerRuns.h"
#include "Foundation/KROElementEdgeHardTab.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "Foundation/KROGeometryMath.h"
#include "DataModel/KROGrahamScan.h"
#include "DataModel/KROIsecSurfBuffer.h"
#include "Foundation/KROMath.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROSort.h"
#include "Algorithms/KROSurfaceIntersector.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kMaxCrossings = 256;

// What the polygon builder asks of the intersector and the buffer, the same
// for every element of a computation, so asked once; and the buffer's
// appender, whose counts are set when the context is left.
struct PolygonContext
{
    PolygonContext(const KRSurfaceIntersector& intersector, KRIsecSurfBuffer* pBuffer)
        : bScalars(intersector.HasScalars() && pBuffer->m_pafScalars),
          bVectors(intersector.HasVectors() && pBuffer->m_paVectors),
          bContours(intersector.HasContours() && pBuffer->m_pafContours),
          bReturnsNormal(intersector.ReturnsNormalContribution()),
          normal(intersector.GetNormalContribution()),
          piHardTab(KRElementEdgeHardTabEntry(0)),
          appender(pBuffer)
    {
        normal.Normalize();
        bFixedNormal = bReturnsNormal && normal.Length() == 1.0;
        bNodeCut = intersector.GetNodeEdgeCut(bScalars, bVectors, bContours, &cut);
    }

    bool bScalars;
    bool bVectors;
    bool bContours;
    bool bReturnsNormal;
    // The intersector's normal, normalised; polygons are ordered about it
    // when it is a unit vector, else about a normal of their own points.
    KRVector normal;
    bool bFixedNormal;
    // The edge order table's first entry; the entries follow it.
    const int* piHardTab;
    // The intersector's inline cut of node edges, when it has one for what
    // is asked (bNodeCut).
    KRNodeEdgeCut cut;
    bool bNodeCut;
    KRIsecSurfBuffer::VertexAppender appender;
};

// The crossings of one element in the order they are found, before the
// polygon is ordered; kept out of the buffer until the polygon is final.
// The values are written only where the buffer takes them from the
// intersector (see AppendCrossings).
struct ElementCrossings
{
    KRVector aPos[kMaxCrossings];
    int aiKeys[kMaxCrossings];
    int aiFarKeys[kMaxCrossings];
    double adScalars[kMaxCrossings];
    double adContours[kMaxCrossings];
    KRVector aVectors[kMaxCrossings];
};

// Values piOrder[0 .. m - 1] of the crossings, or undefined ones when the
// intersector gives none (null).
template <class T>
void WriteValues(T* pOut, const T* pValues, const int* piOrder, int m, const T& undefined)
{
    if (pValues)
        for (int i = 0; i < m; ++i)
            pOut[i] = pValues[piOrder[i]];
    else
        for (int i = 0; i < m; ++i)
            pOut[i] = undefined;
}

// Writes crossings piOrder[0 .. m - 1] of the element to the buffer's next
// vertices (values the intersector does not give undefined); the room is
// made, and the caller counts them with their connectivity.
void WriteCrossings(const ElementCrossings& cr, const int* piOrder, int m, const PolygonContext& ctx)
{
    const KRIsecSurfBuffer::VertexAppender& out = ctx.appender;
    KRVector* pNodes = out.Nodes();
    int* piKeys = out.Keys();
    int* piFarKeys = out.FarKeys();
    for (int i = 0; i < m; ++i)
    {
        const int c = piOrder[i];
        pNodes[i] = cr.aPos[c];
        piKeys[i] = cr.aiKeys[c];
        piFarKeys[i] = cr.aiFarKeys[c];
    }
    if (double* pfScalars = out.Scalars())
        WriteValues(pfScalars, ctx.bScalars ? cr.adScalars : nullptr, piOrder, m, KR_UNDEFINED_REAL);
    if (double* pfContours = out.Contours())
        WriteValues(pfContours, ctx.bContours ? cr.adContours : nullptr, piOrder, m, KR_UNDEFINED_REAL);
    if (KRVector* pVectors = out.Vectors())
        WriteValues(pVectors, ctx.bVectors ? cr.aVectors : nullptr, piOrder, m, KR_UNDEFINED_VECTOR);
}

// The corners at the ends of an element's edge, from its type's table or
// else from the element (a polyhedron's faces); false when the edge has no
// such corners.
inline bool EdgeCorners(const KRDataFEMElements& elements, int iElementIdx, const KRFEMElementEdge* pTableEdges,
                        int iNumTableEdges, int iEdge, int iNumCorners, unsigned char* pA, unsigned char* pB)
{
    if (pTableEdges && iEdge < iNumTableEdges)
    {
        *pA = pTableEdges[iEdge].aubNodes[0];
        *pB = pTableEdges[iEdge].aubNodes[1];
    }
    else if (!elements.GetElementEdge(iElementIdx, static_cast<unsigned char>(iEdge), pA, pB))
    {
        return false;
    }
    return *pA < iNumCorners && *pB < iNumCorners;
}

// Whether the crossing at t along the edge from node A to node B makes a
// vertex: one that falls on a node (t at 0 or 1) does only the first time
// that node is hit, which aiNodeHits records.
inline bool TakeCrossingAt(double t, int iNodeA, int iNodeB, int* aiNodeHits, int* piNumHits)
{
    int iHitNode = -1;
    if (std::fabs(t) < 1e-10)
        iHitNode = iNodeA;
    else if (std::fabs(t - 1.0) < 1e-10)
        iHitNode = iNodeB;
    if (iHitNode < 0)
        return true;
    for (int h = 0; h < *piNumHits; ++h)
        if (aiNodeHits[h] == iHitNode)
            return false;
    aiNodeHits[(*piNumHits)++] = iHitNode;
    return true;
}

// The cut edges of an element of a table type: the first iNumEdges of the
// edge order, their corners from the type's table (or the element).
struct TableTypeEdges
{
    const KRDataFEMElements& elements;
    int iElementIdx;
    const int* piOrder;
    int iNumEdges;
    const KRFEMElementEdge* pTableEdges;
    int iNumTableEdges;
    const int* piNodes;
    int iNumCorners;
    int iStart;
};

// The crossings of the edges through the inline node cut, each written at
// its place among the crossings taken so far (as IntersectEdges and the
// compaction would leave them); an edge whose ends cannot be read is cut by
// IntersectEdge. The count of crossings taken.
template <bool bIso, bool bScalars>
int CutNodeEdges(const KRSurfaceIntersector& intersector, const PolygonContext& ctx, const TableTypeEdges& edges,
                 ElementCrossings* pCrossings, int* aiNodeHits, int* piNumHits, KRVector* pNormalSum)
{
    const KRNodeEdgeCut& cut = ctx.cut;
    ElementCrossings& cr = *pCrossings;
    int m = 0;
    for (int i = 0; i < edges.iNumEdges; ++i)
    {
        unsigned char a = 0;
        unsigned char b = 0;
        if (!EdgeCorners(edges.elements, edges.iElementIdx, edges.pTableEdges, edges.iNumTableEdges, edges.piOrder[i],
                         edges.iNumCorners, &a, &b))
            continue;
        const int iNodeA = edges.piNodes[a];
        const int iNodeB = edges.piNodes[b];
        double t = 0.0;
        KRVector normal;
        if (!cut.Readable(iNodeA, iNodeB))
        {
            intersector.IntersectEdge(iNodeA, iNodeB, edges.iElementIdx, edges.iStart + a, edges.iStart + b,
                                      &cr.aPos[m], bScalars ? &cr.adScalars[m] : nullptr, nullptr, nullptr,
                                      ctx.bReturnsNormal ? &normal : nullptr, &t);
        }
        else
        {
            cut.Cut<bIso, true, bScalars, true>(iNodeA, iNodeB, &cr.aPos[m], bScalars ? &cr.adScalars[m] : nullptr,
                                                &normal, &t);
        }
        if (!TakeCrossingAt(t, iNodeA, iNodeB, aiNodeHits, piNumHits))
            continue;
        cr.aiKeys[m] = t < 0.5 ? iNodeA : iNodeB;
        cr.aiFarKeys[m] = t < 0.5 ? iNodeB : iNodeA;
        if (ctx.bReturnsNormal)
            *pNormalSum += normal;
        ++m;
    }
    return m;
}

// The polygon of one element's cut edges (in the order the caller lists
// them), appended to the buffer: the crossings of the edges, one per node
// where several edges meet at a node; more than three in convex order about
// the intersector's normal (or the points' own); turned to agree with the
// sum of the edges' normals when the intersector gives normals. Its vertex
// count, or 0 when it has fewer than iMinNumVertices (nothing appended).
// The buffer is the one the context's appender writes to.
int BuildElementPolygon(const KRSurfaceIntersector& intersector, PolygonContext& ctx,
                        const KRDataFEMElements& elements, int iElementIdx, KRFEMElementType type, int iStart,
                        const int* piNodes, int iNumCorners, const unsigned char* pubCutEdges, int iNumCutEdges,
                        int iHardTabIndex, int iMinNumVertices, ElementCrossings* pCrossings)
{
    const bool bPolyhedron = type == KRFEM_POLYHEDRONS;
    const KRFEMElementEdge* pTableEdges = bPolyhedron ? nullptr : KRFEM_ELEMENT_DESCRIPTIONS[type].pEdges;
    const int iNumTableEdges = bPolyhedron ? 0 : KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumEdges;
    const int* piOrder = nullptr;
    if (!bPolyhedron && iHardTabIndex >= 0 && iHardTabIndex < KR_ELEMENTEDGE_HARDTAB_NUMENTRIES)
        piOrder = ctx.piHardTab + iHardTabIndex * KR_ELEMENTEDGE_HARDTAB_NUMEDGES;
    else if (!bPolyhedron)
        piOrder = KRElementEdgeHardTabEntry(iHardTabIndex);
    if (!bPolyhedron && !piOrder)
        return 0;
    ElementCrossings& cr = *pCrossings;
    KRVector normalSum(0.0, 0.0, 0.0);
    int m = 0;
    int aiNodeHits[kMaxCrossings];
    int iNumHits = 0;
    // A table type has at most KR_ELEMENTEDGE_HARDTAB_NUMEDGES cut edges:
    // they are cut by the intersector's inline node cut one by one, or
    // listed first and cut in one call, then taken in order as below (the
    // same crossings, the same checks, in the same order).
    if (!bPolyhedron)
    {
        constexpr int kMaxEdges = KR_ELEMENTEDGE_HARDTAB_NUMEDGES;
        // An edge past the order's slots or an empty slot among the cut
        // edges is refused.
        const int iNumListed = iNumCutEdges < kMaxEdges ? iNumCutEdges : kMaxEdges;
        int iNumOrdered = 0;
        while (iNumOrdered < iNumListed && piOrder[iNumOrdered] != -1)
            ++iNumOrdered;
        if (iNumOrdered < iNumCutEdges)
        {
            const int iEdge = -1;
            ZVL_ASSERT_RETURN(iEdge != -1, 0);
        }
        if (ctx.bNodeCut)
        {
            const TableTypeEdges edges{elements,       iElementIdx, piOrder,     iNumOrdered, pTableEdges,
                                       iNumTableEdges, piNodes,     iNumCorners, iStart};
            const bool bIso = ctx.cut.kind == KRNodeEdgeCut::Kind::kIso;
            auto cutEdges = bIso ? (ctx.bScalars ? CutNodeEdges<true, true> : CutNodeEdges<true, false>)
                                 : (ctx.bScalars ? CutNodeEdges<false, true> : CutNodeEdges<false, false>);
            m = cutEdges(intersector, ctx, edges, &cr, aiNodeHits, &iNumHits, &normalSum);
        }
        else
        {
            int aiNodes1[kMaxEdges];
            int aiNodes2[kMaxEdges];
            int aiElementNodes1[kMaxEdges];
            int aiElementNodes2[kMaxEdges];
            KRVector aNormals[kMaxEdges];
            double adT[kMaxEdges];
            int k = 0;
            for (int i = 0; i < iNumOrdered; ++i)
            {
                unsigned char a = 0;
                unsigned char b = 0;
                if (!EdgeCorners(elements, iElementIdx, pTableEdges, iNumTableEdges, piOrder[i], iNumCorners, &a,
                                 &b))
                    continue;
                aiNodes1[k] = piNodes[a];
                aiNodes2[k] = piNodes[b];
                aiElementNodes1[k] = iStart + a;
                aiElementNodes2[k] = iStart + b;
                ++k;
            }
            const KRIsecEdgeBatch batch{k,
                                        iElementIdx,
                                        aiNodes1,
                                        aiNodes2,
                                        aiElementNodes1,
                                        aiElementNodes2,
                                        cr.aPos,
                                        ctx.bScalars ? cr.adScalars : nullptr,
                                        ctx.bVectors ? cr.aVectors : nullptr,
                                        ctx.bContours ? cr.adContours : nullptr,
                                        ctx.bReturnsNormal ? aNormals : nullptr,
                                        adT};
            intersector.IntersectEdges(batch);
            for (int j = 0; j < k; ++j)
            {
                const double t = adT[j];
                const int iNodeA = aiNodes1[j];
                const int iNodeB = aiNodes2[j];
                if (!TakeCrossingAt(t, iNodeA, iNodeB, aiNodeHits, &iNumHits))
                    continue;
                // Crossings move down only after one was dropped.
                if (m != j)
                {
                    cr.aPos[m] = cr.aPos[j];
                    if (ctx.bScalars)
                        cr.adScalars[m] = cr.adScalars[j];
                    if (ctx.bVectors)
                        cr.aVectors[m] = cr.aVectors[j];
                    if (ctx.bContours)
                        cr.adContours[m] = cr.adContours[j];
                }
                cr.aiKeys[m] = t < 0.5 ? iNodeA : iNodeB;
                cr.aiFarKeys[m] = t < 0.5 ? iNodeB : iNodeA;
                if (ctx.bReturnsNormal)
                    normalSum += aNormals[j];
                ++m;
            }
        }
    }
    // A polyhedron's cut edges, one by one.
    for (int i = 0; bPolyhedron && i < iNumCutEdges && m < kMaxCrossings - 1; ++i)
    {
        const int iEdge = pubCutEdges[i];
        unsigned char a = 0;
        unsigned char b = 0;
        if (!EdgeCorners(elements, iElementIdx, pTableEdges, iNumTableEdges, iEdge, iNumCorners, &a, &b))
            continue;
        const int iNodeA = piNodes[a];
        const int iNodeB = piNodes[b];
        KRVector normal;
        double t = 0.0;
        cr.adScalars[m] = KR_UNDEFINED_REAL;
        cr.adContours[m] = KR_UNDEFINED_REAL;
        intersector.IntersectEdge(iNodeA, iNodeB, iElementIdx, iStart + a, iStart + b, &cr.aPos[m],
                                  ctx.bScalars ? &cr.adScalars[m] : nullptr, ctx.bVectors ? &cr.aVectors[m] : nullptr,
                                  ctx.bContours ? &cr.adContours[m] : nullptr, &normal, &t);
        if (!TakeCrossingAt(t, iNodeA, iNodeB, aiNodeHits, &iNumHits))
            continue;
        cr.aiKeys[m] = t < 0.5 ? iNodeA : iNodeB;
        cr.aiFarKeys[m] = t < 0.5 ? iNodeB : iNodeA;
        ++m;
        normalSum += normal;
    }

    // The polygon's crossings in their final order: as found, or the convex
    // hull's order (points inside the hull or on a hull edge dropped).
    static constexpr int kIdentity[3] = {0, 1, 2};
    const int* piFinal = kIdentity;
    int aiOrder[kMaxCrossings];
    if (m > 3)
    {
        m = krgraham::OrderCutPolygon(cr.aPos, m, ctx.bFixedNormal ? &ctx.normal : nullptr, aiOrder);
        if (m == 0)
            return 0;
        piFinal = aiOrder;
    }
    if (m < iMinNumVertices || !ctx.appender.MakeRoom(m))
        return 0;

    // Every vertex is appended with its own connectivity entry; the entries
    // run backwards when the polygon turns against the edges' normals.
    const int f = ctx.appender.NextVertex();
    WriteCrossings(cr, piFinal, m, ctx);
    // The written vertices are the crossings in piFinal's order.
    const bool bReverse = ctx.bReturnsNormal && KRPolygonNormalOpposes(piFinal, m, cr.aPos, normalSum);
    int* piConn = ctx.appender.Conn();
    if (bReverse)
        for (int i = 0; i < m; ++i)
            piConn[i] = f + m - 1 - i;
    else
        for (int i = 0; i < m; ++i)
            piConn[i] = f + i;
    ctx.appender.Added(m);
    return m;
}

// The fast rejection of uncut elements: a scan over the raw arrays of a
// block of one table type with P corners, sides per node or per element
// node. It stops at the next element that the flags let through and that
// may be cut, or whose arrays it cannot vouch for (the general path then
// checks that element in full).
struct SideScan
{
    const unsigned char* pubFlags;
    unsigned char ubMask;
    unsigned char ubValue;
    const int* piStarts;
    const int* piConn;
    int iNumConn;
    int iNumElements;
    const unsigned char* pubSides;
    size_t uiNumSides;
    int iNumCorners;
};

// The sum of the sides of P corners, unrolled. Node indices are clamped to
// the side count, where the guard byte lies, so the sum has no branch.
template <size_t... K>
inline unsigned int SumNodeSides(const int* piCorners, const unsigned char* pSides, size_t n,
                                 std::index_sequence<K...>)
{
    const size_t aj[] = {static_cast<unsigned int>(piCorners[K])...};
    return (0u + ... + static_cast<unsigned int>(pSides[aj[K] < n ? aj[K] : n]));
}

// The same for corners known to be below the side count: no clamp.
template <size_t... K>
inline unsigned int SumNodeSidesBelow(const int* piCorners, const unsigned char* pSides, std::index_sequence<K...>)
{
    return (0u + ... + static_cast<unsigned int>(pSides[static_cast<unsigned int>(piCorners[K])]));
}

template <size_t... K>
inline unsigned int SumElementNodeSides(const unsigned char* pSides, std::index_sequence<K...>)
{
    return (0u + ... + static_cast<unsigned int>(pSides[K]));
}

// Per element: the flag test, the start checks and the sum of the corners'
// sides (0 below, 1 above, 2 undefined, the guard byte more than all of them
// together). A sum of 0 is all below and a sum of P all above unless an
// undefined corner takes part, and such an element is no cut either; every
// other sum stops the scan: a cut, an element with an undefined corner (the
// general path drops it) or one with a clamped corner, which the general
// path reports.
//
// bBelow, for sides per node: the elements' starts hold their corners and
// every corner is below the side count (the corner runs vouch for the
// chunk), so neither is checked element by element; the elements stopped
// at are the same.
template <int P, bool bPerNode, bool bFlags, bool bBelow = false>
int NextCandidate(int i, int iLast, const SideScan& scan)
{
    static_assert(bPerNode || !bBelow, "corners below the side count are node indices");
    const int p = P > 0 ? P : scan.iNumCorners;
    const unsigned char* pSides = scan.pubSides;
    const size_t n = scan.uiNumSides;
    for (; i <= iLast; ++i)
    {
        if (bFlags && (scan.pubFlags[i] & scan.ubMask) != scan.ubValue)
            continue;
        if constexpr (bBelow)
        {
            const int* piCorners = scan.piConn + scan.piStarts[i];
            __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(piCorners) + 512));
            unsigned int uSum = 0;
            if constexpr (P > 0)
            {
                uSum = SumNodeSidesBelow(piCorners, pSides, std::make_index_sequence<static_cast<size_t>(P)>());
            }
            else
            {
                for (int k = 0; k < p; ++k)
                    uSum += pSides[static_cast<unsigned int>(piCorners[k])];
            }
            if (uSum != 0u && uSum != static_cast<unsigned int>(p))
                return i;
            continue;
        }
        const int s = scan.piStarts[i];
        const int e = i + 1 < scan.iNumElements ? scan.piStarts[i + 1] : scan.iNumConn;
        if (s < 0 || e > scan.iNumConn || e - s < p)
            return i;
        unsigned int uSum = 0;
        if (bPerNode)
        {
            const int* piCorners = scan.piConn + s;
            // The connectivity a few elements on, asked for while the side
            // loads of this one wait (a hint: nothing is read there).
            __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(piCorners) + 512));
            if constexpr (P > 0)
            {
                uSum = SumNodeSides(piCorners, pSides, n, std::make_index_sequence<static_cast<size_t>(P)>());
            }
            else
            {
                for (int k = 0; k < p; ++k)
                {
                    const size_t j = static_cast<unsigned int>(piCorners[k]);
                    uSum += pSides[j < n ? j : n];
                }
            }
        }
        else
        {
            if (static_cast<size_t>(s) + static_cast<size_t>(p) > n)
                return i;
            if constexpr (P > 0)
            {
                uSum = SumElementNodeSides(pSides + s, std::make_index_sequence<static_cast<size_t>(P)>());
            }
            else
            {
                for (int k = 0; k < p; ++k)
                    uSum += pSides[static_cast<size_t>(s) + k];
            }
        }
        if (uSum != 0u && uSum != static_cast<unsigned int>(p))
            return i;
    }
    return i;
}

// The candidates among the sixteen elements of a chunk whose corners step
// one node at a time, below the side count (HoldsCornersBelow and
// StepsOneNode of the corner runs), from the corners of its first element:
// bit j for element j when the sum of its corners' sides is neither 0 nor
// P, as NextCandidate stops. Corner k's sides of the sixteen elements lie
// side by side, so sixteen bytes a corner give every element's sum at once
// (at most 31 corners of sides at most 2: no byte overflows). Beside it,
// per element the sides its edge masks are looked up by, as a candidate's
// corners read one by one give them: byte j of aubAbove bit k for corner k
// of element j above (bits past the eighth corner are lost: no type of
// more corners has edge masks), and bit j of *puUndefined for an element
// with an undefined corner (whose bits are not those).
inline unsigned int SteppingChunkCandidates(const int* piFirstCorners, int iNumCorners, const unsigned char* pSides,
                                            unsigned char* aubAbove, unsigned int* puUndefined)
{
    static_assert(KRElementCornerRuns::kChunkSize == 16, "a chunk's sums fill sixteen bytes");
#if defined(__SSE2__)
    __m128i sums = _mm_setzero_si128();
    // Horner's rule from the last corner down: bit k of each byte is corner
    // k's side while every side is 0 or 1.
    __m128i above = _mm_setzero_si128();
    __m128i most = _mm_setzero_si128();
    for (int k = iNumCorners - 1; k >= 0; --k)
    {
        const __m128i v =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSides + static_cast<unsigned int>(piFirstCorners[k])));
        sums = _mm_add_epi8(sums, v);
        above = _mm_add_epi8(_mm_add_epi8(above, above), v);
        most = _mm_max_epu8(most, v);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(aubAbove), above);
    *puUndefined = static_cast<unsigned int>(_mm_movemask_epi8(_mm_cmpgt_epi8(most, _mm_set1_epi8(1))));
    const __m128i none = _mm_cmpeq_epi8(sums, _mm_setzero_si128());
    const __m128i all = _mm_cmpeq_epi8(sums, _mm_set1_epi8(static_cast<char>(iNumCorners)));
    return ~static_cast<unsigned int>(_mm_movemask_epi8(_mm_or_si128(none, all))) & 0xffffu;
#else
    unsigned int uMask = 0;
    unsigned int uUndefined = 0;
    for (int j = 0; j < 16; ++j)
    {
        unsigned int uSum = 0;
        unsigned int uAbove = 0;
        for (int k = 0; k < iNumCorners; ++k)
        {
            const unsigned int uSide =
                pSides[static_cast<unsigned int>(piFirstCorners[k]) + static_cast<unsigned int>(j)];
            uSum += uSide;
            uAbove |= (uSide & 1u) << (k & 31);
            if (uSide > 1)
                uUndefined |= 1u << j;
        }
        aubAbove[j] = static_cast<unsigned char>(uAbove);
        if (uSum != 0u && uSum != static_cast<unsigned int>(iNumCorners))
            uMask |= 1u << j;
    }
    *puUndefined = uUndefined;
    return uMask;
#endif
}

using NextCandidateFn = int (*)(int, int, const SideScan&);

template <int P>
NextCandidateFn PickNextCandidateOf(bool bPerNode, bool bFlags, bool bBelow)
{
    if (bPerNode && bBelow)
        return bFlags ? NextCandidate<P, true, true, true> : NextCandidate<P, true, false, true>;
    if (bPerNode)
        return bFlags ? NextCandidate<P, true, true> : NextCandidate<P, true, false>;
    if (bBelow)
        return nullptr;
    return bFlags ? NextCandidate<P, false, true> : NextCandidate<P, false, false>;
}

// The scan for the block's corner count; with bBelow the one over chunks
// whose corners the runs vouch for (null for sides per element node).
NextCandidateFn PickNextCandidate(int iNumCorners, bool bPerNode, bool bFlags, bool bBelow)
{
    switch (iNumCorners)
    {
        case 4: return PickNextCandidateOf<4>(bPerNode, bFlags, bBelow);
        case 6: return PickNextCandidateOf<6>(bPerNode, bFlags, bBelow);
        case 8: return PickNextCandidateOf<8>(bPerNode, bFlags, bBelow);
        default: return PickNextCandidateOf<0>(bPerNode, bFlags, bBelow);
    }
}

// The cut edges of one set of corners above, in ascending order (as the
// bits of its edge mask).
struct CutEdgeList
{
    unsigned char aubEdges[16];
    unsigned char ubNumEdges;
};

// Per table type of at most eight corners and sixteen edges: for every set
// of corners above (bit k for corner k) the mask of the edges whose ends lie
// on different sides, as EvaluateElement finds them, and in *ppLists those
// edges listed. Null for other types.
const unsigned short* CutEdgeMasks(KRFEMElementType type, const CutEdgeList** ppLists)
{
    struct Tables
    {
        std::vector<unsigned short> masks[KRFEM_NUM_ELEMENT_TYPES];
        std::vector<CutEdgeList> lists[KRFEM_NUM_ELEMENT_TYPES];
        Tables()
        {
            for (int t = 0; t < KRFEM_NUM_ELEMENT_TYPES; ++t)
            {
                if (t == KRFEM_POLYHEDRONS)
                    continue;
                const KRFEMElementDescription& desc = KRFEM_ELEMENT_DESCRIPTIONS[t];
                const int p = desc.ubNumPrimaryNodes;
                const int iNumEdges = KRFEMGetNumElementEdges(static_cast<KRFEMElementType>(t));
                if (p > 8 || iNumEdges > 16 || (iNumEdges > 0 && !desc.pEdges))
                    continue;
                std::vector<unsigned short>& masks = this->masks[t];
                masks.assign(static_cast<size_t>(1) << p, 0);
                for (unsigned int uBits = 0; uBits < masks.size(); ++uBits)
                    for (int j = 0; j < iNumEdges; ++j)
                    {
                        const int a = desc.pEdges[j].aubNodes[0];
                        const int b = desc.pEdges[j].aubNodes[1];
                        if (a < p && b < p && ((uBits >> a) & 1u) != ((uBits >> b) & 1u))
                            masks[uBits] = static_cast<unsigned short>(masks[uBits] | (1u << j));
                    }
                std::vector<CutEdgeList>& lists = this->lists[t];
                lists.assign(masks.size(), CutEdgeList{});
                for (size_t uBits = 0; uBits < masks.size(); ++uBits)
                    for (unsigned int u = masks[uBits]; u != 0; u &= u - 1)
                        lists[uBits].aubEdges[lists[uBits].ubNumEdges++] = static_cast<unsigned char>(__builtin_ctz(u));
            }
        }
    };
    static const Tables tables;
    *ppLists = nullptr;
    if (!KRFEMIsValidElementType(type) || tables.masks[type].empty())
        return nullptr;
    *ppLists = tables.lists[type].data();
    return tables.masks[type].data();
}

// A new framework array of the int values, taken as unsigned.
zvl::ref<zvl::Array<unsigned int>> ToUIntArray(const KRIntArray& values)
{
    zvl::ref<zvl::Array<unsigned int>> result = new zvl::Array<unsigned int>(static_cast<size_t>(values.GetNumItems()));
    const int* pIn = values.GetDataPtr();
    unsigned int* pOut = result->ptr();
    for (int i = 0; i < values.GetNumItems(); ++i)
        pOut[i] = static_cast<unsigned int>(pIn[i]);
    return result;
}

} // namespace

// ---------------------------------------------------------------------------
// Cutting plane

KRFeatureExtractionResult* KRDataFEMPart::ComputeCutPlane(const KRCutPlaneParameters& params,
                                                          KRFEMResultMappingType scalarMapping,
                                                          KRFEMResultMappingType vectorMapping, const KRNodes& nodes,
                                                          const unsigned char* pubElementFlags,
                                                          const KRRealArray* pafScalars, const KRVectorArray* paVectors,
                                                          KRFEMResultMappingType contourMapping,
                                                          const KRRealArray* pafContours) const
{
    if (!m_pNodes || !nodes.GetNodeArray())
        return nullptr;
    KRPlaneIntersector intersector(params, pafScalars, scalarMapping, pafContours, contourMapping, paVectors,
                                   vectorMapping, nodes.GetNodeArray(), nodes.GetBoundingBox());
    intersector.SetTolerance(1e-7);
    unsigned char ubMask = 0;
    unsigned char ubValue = 0;
    params.GetElementVisibleMask(&ubMask, &ubValue);
    std::unique_ptr<KRFeatureExtractionResult> pResult(new KRFeatureExtractionResult);
    if (!ComputeIntersectionSurface(pResult.get(), &intersector, pubElementFlags, ubMask, ubValue))
        return nullptr;
    pResult->ComputeNodeAverageValues();
    return pResult.release();
}

// ---------------------------------------------------------------------------
// Polygon lists into a feature result

namespace {

// The values of the polygons as the result lays them out: element values
// once per triangle and then once per line; element-node values per triangle
// corner (the value at the corner's first occurrence in its polygon) and per
// line end. Node values stay as they are, one per vertex.
template <class Array, class T>
class PolygonValueLayout
{
public:
    PolygonValueLayout(const Array* paValues, KRFEMResultMappingType mapping, bool bLines)
        : m_paValues(paValues), m_mapping(mapping), m_bLines(bLines)
    {
    }
    bool Remaps() const
    {
        return m_paValues &&
               (m_mapping == KRFEM_RESMAPPING_ELEMENT || m_mapping == KRFEM_RESMAPPING_ELEMENT_NODES);
    }
    void Triangle(int iPolygon, int o, const int* piConn, int iNumConn, const int* piCorners)
    {
        if (!Remaps())
            return;
        if (m_mapping == KRFEM_RESMAPPING_ELEMENT)
        {
            m_aTriangles.AddGrow(At(iPolygon));
            return;
        }
        for (int k = 0; k < 3; ++k)
        {
            const int j = KRFindInt(piConn + o, iNumConn, piCorners[k], 1);
            m_aTriangles.AddGrow(At(o + (j < 0 ? 0 : j)));
        }
    }
    void Line(int iPolygon, int o)
    {
        if (!Remaps() || !m_bLines)
            return;
        if (m_mapping == KRFEM_RESMAPPING_ELEMENT)
        {
            m_aLines.AddGrow(At(iPolygon));
            return;
        }
        m_aLines.AddGrow(At(o));
        m_aLines.AddGrow(At(o + 1));
    }
    // The laid-out values as a new array (the caller owns it), or the
    // values as they stood.
    Array* Finish(Array* paOriginal)
    {
        if (!Remaps())
            return paOriginal;
        Array* paOut = new Array;
        KRAppendValues(paOut, m_aTriangles.GetDataPtr(), m_aTriangles.GetNumItems());
        KRAppendValues(paOut, m_aLines.GetDataPtr(), m_aLines.GetNumItems());
        delete paOriginal;
        return paOut;
    }

private:
    T At(int i) const
    {
        return (i >= 0 && i < m_paValues->GetNumItems()) ? m_paValues->GetDataPtr()[i] : Undefined();
    }
    static T Undefined();

    const Array* m_paValues;
    KRFEMResultMappingType m_mapping;
    bool m_bLines;
    Array m_aTriangles;
    Array m_aLines;
};

template <>
double PolygonValueLayout<KRRealArray, double>::Undefined()
{
    return KR_UNDEFINED_REAL;
}
template <>
KRVector PolygonValueLayout<KRVectorArray, KRVector>::Undefined()
{
    return KR_UNDEFINED_VECTOR;
}

KRDataPartScalarResult* MakeScalarResult(KRFEMResultMappingType mapping, KRRealArray* pafValues)
{
    KRDataPartScalarResult* pResult = new KRDataPartScalarResult;
    pResult->SetResultMapping(mapping);
    pResult->SetResults(pafValues);
    return pResult;
}

} // namespace

bool KRDataFEMPart::ComputeIntersectionSurface(KRFeatureExtractionResult* pExtRes,
                                               const KRSurfaceIntersector* pIntersector,
                                               const unsigned char* pubElementFlags, unsigned char ubMask,
                                               unsigned char ubValue) const
{
    ZVL_ASSERT_RETURN(pExtRes && pIntersector, false);
    if (pIntersector->HasContours())
        ZVL_ASSERT_RETURN(pIntersector->GetContourMapping() == KRFEM_RESMAPPING_NODES ||
                              pIntersector->GetContourMapping() == KRFEM_RESMAPPING_ELEMENT_NODES,
                          false);
    std::unique_ptr<KRRealArray> pafScalars(pIntersector->HasScalars() ? new KRRealArray : nullptr);
    std::unique_ptr<KRRealArray> pafContours(pIntersector->HasContours() ? new KRRealArray : nullptr);
    std::unique_ptr<KRVectorArray> paVectors(pIntersector->HasVectors() ? new KRVectorArray : nullptr);
    KRVectorArray aNodes;
    KRIntArray aiConn;
    KRUbyteArray aubNumVerts;
    KRIntArray aiSources;
    if (!FindIntersectionsAndGenSurf(*pIntersector, pubElementFlags, ubMask, ubValue, &aNodes, &aiConn, &aubNumVerts,
                                     &aiSources, pafScalars.get(), paVectors.get(), pafContours.get()) ||
        aubNumVerts.GetNumItems() == 0)
        return false;

    pExtRes->partInstanceID = KRPartInstanceID(GetPartID(), -1, -1);
    pExtRes->SetVertexArray(KRZvlConvertApi::toVec3fArray(aNodes).p());

    PolygonValueLayout<KRRealArray, double> scalars(pafScalars.get(), pIntersector->GetScalarMapping(), true);
    PolygonValueLayout<KRVectorArray, KRVector> vectors(paVectors.get(), pIntersector->GetVectorMapping(), true);
    PolygonValueLayout<KRRealArray, double> contours(pafContours.get(), pIntersector->GetContourMapping(), false);
    // The triangles are written straight into the result's arrays (room for
    // the most they can be, trimmed after), not gathered first and copied.
    zvl::ref<zvl::Array<unsigned int>> pTriangles;
    zvl::ref<zvl::Array<unsigned int>> pTriangleSources;
    size_t uiNumTriangles = 0;
    KRIntArray aiLines;
    KRIntArray aiLineSources;
    // Read-only pointers: the writable ones would first value every
    // reserved slot.
    const int* piConn = static_cast<const KRIntArray&>(aiConn).GetDataPtr();
    const unsigned char* pubNumVerts = static_cast<const KRUbyteArray&>(aubNumVerts).GetDataPtr();
    const int* piSources = static_cast<const KRIntArray&>(aiSources).GetDataPtr();
    const int iNumConn = aiConn.GetNumItems();
    // Room for every triangle and line up front: grown item by item, the
    // arrays would be copied over and over (they grow by an eighth).
    int iMaxTriangles = 0;
    int iNumLines = 0;
    for (int p = 0; p < aubNumVerts.GetNumItems(); ++p)
    {
        const int c = pubNumVerts[p];
        iMaxTriangles += c > 2 ? c - 2 : 0;
        iNumLines += c == 2 ? 1 : 0;
    }
    if (iMaxTriangles > 0)
    {
        pTriangles = new zvl::Array<unsigned int>(3 * static_cast<size_t>(iMaxTriangles));
        pTriangleSources = new zvl::Array<unsigned int>(static_cast<size_t>(iMaxTriangles));
    }
    if (iNumLines > 0)
    {
        aiLines.Alloc(2 * iNumLines);
        aiLineSources.Alloc(iNumLines);
    }
    // Values laid out per triangle corner or per triangle, asked once.
    const bool bRemaps = scalars.Remaps() || vectors.Remaps() || contours.Remaps();
    unsigned int* const puTriangles = iMaxTriangles > 0 ? pTriangles->ptr() : nullptr;
    unsigned int* const puTriangleSources = iMaxTriangles > 0 ? pTriangleSources->ptr() : nullptr;
    const int iNumPolygons = aubNumVerts.GetNumItems();
    int o = 0;
    for (int p = 0; p < iNumPolygons; ++p)
    {
        const int c = pubNumVerts[p];
        if (o + c > iNumConn)
            break;
        const int iSource = piSources[p];
        // Triangles and quadrilaterals (most of a cut) whose vertices all
        // differ from the next, without values to lay out, are written
        // straight: the fan of the general path below, unrolled.
        if ((c == 3 || c == 4) && !bRemaps)
        {
            const int* q = piConn + o;
            const bool bRepeats = c == 3 ? ((q[0] == q[1]) | (q[1] == q[2]) | (q[2] == q[0]))
                                         : ((q[0] == q[1]) | (q[1] == q[2]) | (q[2] == q[3]) | (q[3] == q[0]));
            if (!bRepeats)
            {
                unsigned int* puTriangle = puTriangles + 3 * uiNumTriangles;
                puTriangle[0] = static_cast<unsigned int>(q[0]);
                puTriangle[1] = static_cast<unsigned int>(q[1]);
                puTriangle[2] = static_cast<unsigned int>(q[2]);
                puTriangleSources[uiNumTriangles] = static_cast<unsigned int>(iSource);
                if (c == 4)
                {
                    puTriangle[3] = static_cast<unsigned int>(q[0]);
                    puTriangle[4] = static_cast<unsigned int>(q[2]);
                    puTriangle[5] = static_cast<unsigned int>(q[3]);
                    puTriangleSources[uiNumTriangles + 1] = static_cast<unsigned int>(iSource);
                }
                uiNumTriangles += static_cast<size_t>(c - 2);
                o += c;
                continue;
            }
        }
        if (c == 2)
        {
            aiLines.AddGrow(piConn[o]);
            aiLines.AddGrow(piConn[o + 1]);
            aiLineSources.AddGrow(iSource);
            scalars.Line(p, o);
            vectors.Line(p, o);
        }
        else if (c > 2)
        {
            // A polygon whose vertices all differ from the next (round the
            // end too) is its own clean-up; only one that the merge
            // collapsed is cleaned.
            bool bRepeats = piConn[o + c - 1] == piConn[o];
            for (int k = 1; k < c; ++k)
                bRepeats |= piConn[o + k] == piConn[o + k - 1];
            int aiClean[256];
            const int* piClean = piConn + o;
            const int iClean = bRepeats ? KRCleanCollapsedPolygon(piConn + o, c, true, aiClean) : c;
            if (bRepeats)
                piClean = aiClean;
            unsigned int* puTriangle = puTriangles + 3 * uiNumTriangles;
            unsigned int* puSource = puTriangleSources + uiNumTriangles;
            for (int k = 0; k + 2 < iClean; ++k)
            {
                const int aiTri[3] = {piClean[0], piClean[k + 1], piClean[k + 2]};
                puTriangle[3 * k] = static_cast<unsigned int>(aiTri[0]);
                puTriangle[3 * k + 1] = static_cast<unsigned int>(aiTri[1]);
                puTriangle[3 * k + 2] = static_cast<unsigned int>(aiTri[2]);
                puSource[k] = static_cast<unsigned int>(iSource);
                if (bRemaps)
                {
                    scalars.Triangle(p, o, piConn, c, aiTri);
                    vectors.Triangle(p, o, piConn, c, aiTri);
                    contours.Triangle(p, o, piConn, c, aiTri);
                }
            }
            uiNumTriangles += static_cast<size_t>(std::max(iClean - 2, 0));
        }
        o += c;
    }

    if (uiNumTriangles > 0)
    {
        pTriangles->resize(3 * uiNumTriangles);
        pTriangles->squeeze();
        pTriangleSources->resize(uiNumTriangles);
        pTriangleSources->squeeze();
        pExtRes->trianglesIndices = pTriangles;
        pExtRes->trianglesSourceElementIndices = pTriangleSources;
    }
    if (aiLines.GetNumItems() > 0)
    {
        pExtRes->linesIndices = ToUIntArray(aiLines);
        pExtRes->linesSourceElementIndices = ToUIntArray(aiLineSources);
    }
    if (pafScalars)
        pExtRes->pDataScl = MakeScalarResult(pIntersector->GetScalarMapping(), scalars.Finish(pafScalars.release()));
    if (pafContours)
        pExtRes->pDataContour =
            MakeScalarResult(pIntersector->GetContourMapping(), contours.Finish(pafContours.release()));
    if (paVectors)
    {
        pExtRes->pDataVec = new KRDataPartVectorResult;
        pExtRes->pDataVec->SetResultMapping(pIntersector->GetVectorMapping());
        pExtRes->pDataVec->SetVectors(vectors.Finish(paVectors.release()));
    }
    return true;
}

// ---------------------------------------------------------------------------
// All elements

bool KRDataFEMPart::FindIntersectionsAndGenSurf(const KRSurfaceIntersector& intersector,
                                                const unsigned char* pubElementFlags, unsigned char ubMask,
                                                unsigned char ubValue, KRVectorArray* paRetNodes,
                                                KRIntArray* paiRetConn, KRUbyteArray* paubRetNumVertsInPoly,
                                                KRIntArray* paiRetSourcElIndices, KRRealArray* pafRetScalars,
                                                KRVectorArray* paRetVectors, KRRealArray* pafRetContours) const
{
    ZVL_ASSERT_RETURN(paRetNodes, false);
    ZVL_ASSERT_RETURN(paiRetConn, false);
    ZVL_ASSERT_RETURN(paubRetNumVertsInPoly, false);
    ZVL_ASSERT_RETURN(paiRetSourcElIndices, false);
    const int n = m_pElements ? m_pElements->GetNumElements() : 0;
    if (n == 0)
        return true;

    const int g = std::max(n / 10, 10);
    paRetNodes->Alloc(4 * g, 4 * g);
    paiRetConn->Alloc(4 * g, 4 * g);
    if (pafRetScalars)
        pafRetScalars->Alloc(4 * g, 4 * g);
    if (paRetVectors)
        paRetVectors->Alloc(4 * g, 4 * g);
    if (pafRetContours)
        pafRetContours->Alloc(4 * g, 4 * g);
    paubRetNumVertsInPoly->Alloc(g, g);
    paiRetSourcElIndices->Alloc(g, g);

    KRBox box;
    // Without nodes the box stays reset; there is nothing to merge then.
    static_cast<void>(intersector.GetNodesBoundingBox(&box));
    const double d = box.LargestExtent() * intersector.GetRemoveDuplicateNodeDistThreshold();
    const double d2 = d * d;
    KRIsecVertexBuckets buckets;
    buckets.Init(intersector.GetNumNodes());
    intersector.ClassifyNodes();

    const int c = std::min(n, 4095);
    KRIsecSurfBuffer buffer;
    buffer.Configure(pafRetScalars != nullptr, paRetVectors != nullptr, pafRetContours != nullptr);
    buffer.Alloc(c / 2, 2 * c);
    // A block's first whole-part computation builds its corner runs chunk
    // by chunk as the scan comes to them (the connectivity read for the
    // runs is at hand for the elements the scan then reads) and leaves them
    // to the block for the computations after it.
    std::unique_ptr<KRElementCornerRuns> pBuilding(m_pElements->GetReadyCornerRuns() ? nullptr
                                                                                      : m_pElements->StartCornerRuns());
    for (int s = 0; s < n;)
    {
        const int e = std::min(s + c, n - 1);
        buffer.SetNumItemsZero();
        int iMaxEdges = 0;
        if (!IntersectElementRange(intersector, s, e, pubElementFlags, ubMask, ubValue, &buffer, &iMaxEdges,
                                   pBuilding.get()))
            return false;
        buffer.ExtractPolygonsNoDups(&buckets, d2, paRetNodes, paiRetConn, paubRetNumVertsInPoly,
                                     paiRetSourcElIndices, intersector.GetScalarMapping(), pafRetScalars,
                                     intersector.GetVectorMapping(), paRetVectors, intersector.GetContourMapping(),
                                     pafRetContours);
        s = e + 1;
    }
    m_pElements->KeepCornerRuns(std::move(pBuilding));
    return true;
}

bool KRDataFEMPart::FindIntersectionsAndGenSurfElementRange(const KRSurfaceIntersector& intersector, int iFirstElIdx,
                                                            int iLastElIdx, const unsigned char* pubElementFlags,
                                                            unsigned char ubMask, unsigned char ubValue,
                                                            KRIsecSurfBuffer* pBuffer,
                                                            int* piMaxNumEdgesIntersected) const
{
    return IntersectElementRange(intersector, iFirstElIdx, iLastElIdx, pubElementFlags, ubMask, ubValue, pBuffer,
                                 piMaxNumEdgesIntersected, nullptr);
}

bool KRDataFEMPart::IntersectElementRange(const KRSurfaceIntersector& intersector, int iFirstElIdx, int iLastElIdx,
                                          const unsigned char* pubElementFlags, unsigned char ubMask,
                                          unsigned char ubValue, KRIsecSurfBuffer* pBuffer,
                                          int* piMaxNumEdgesIntersected, KRElementCornerRuns* pBuilding) const
{
    ZVL_ASSERT_RETURN(pBuffer, false);
    ZVL_ASSERT_RETURN(piMaxNumEdgesIntersected, false);
    ZVL_ASSERT_RETURN(m_pElements, false);
    const int iNumElements = m_pElements->GetNumElements();
    ZVL_ASSERT_RETURN(iFirstElIdx >= 0 && iFirstElIdx < iNumElements, false);
    ZVL_ASSERT_RETURN(iLastElIdx >= 0 && iLastElIdx < iNumElements, false);
    ZVL_ASSERT_RETURN(iFirstElIdx <= iLastElIdx, false);
    *piMaxNumEdgesIntersected = 0;

    // Most elements lie wholly on one side. For a block of one table type
    // and sides per node or element node they are rejected here from the
    // raw arrays, without a call per element; the others take the general
    // path below, which repeats every check.
    size_t uiNumSides = 0;
    KRFEMResultMappingType sideMapping = KRFEM_RESMAPPING_NODES;
    const unsigned char* pubSides = intersector.GetSides(&uiNumSides, &sideMapping);
    const KRFEMElementType singleType = m_pElements->GetSingleElementType();
    const bool bFastReject = pubSides && !m_pElements->GetElementTypes() && KRFEMIsValidElementType(singleType) &&
                             singleType != KRFEM_POLYHEDRONS &&
                             (sideMapping == KRFEM_RESMAPPING_NODES || sideMapping == KRFEM_RESMAPPING_ELEMENT_NODES);
    // The scan sums the corners' sides; past 31 corners a sum could reach
    // the guard byte's (no table type comes near).
    const int p = bFastReject ? KRFEM_ELEMENT_DESCRIPTIONS[singleType].ubNumPrimaryNodes : 0;
    const int* piStarts = m_pElements->GetElementStartsPtr();
    const KRDataFEMElements& elements = *m_pElements;
    const int* piConn = elements.GetElementNodes().GetDataPtr();
    const int iNumConn = m_pElements->GetNumElementNodes();
    const bool bPerNode = sideMapping == KRFEM_RESMAPPING_NODES;

    const SideScan scan{pubElementFlags, ubMask,  ubValue,  piStarts, piConn,
                        iNumConn,        iNumElements, pubSides, uiNumSides, p};
    const NextCandidateFn nextCandidate =
        bFastReject && p <= 31 ? PickNextCandidate(p, bPerNode, pubElementFlags != nullptr, false) : nullptr;
    const NextCandidateFn nextCandidateBelow =
        bFastReject && p <= 31 ? PickNextCandidate(p, bPerNode, pubElementFlags != nullptr, true) : nullptr;

    PolygonContext ctx(intersector, pBuffer);
    std::unique_ptr<ElementCrossings> pCrossings(new ElementCrossings);
    KRUbyteArray aubCutEdges;
    auto cutElement = [&](int i, KRFEMElementType type, int iStart, const int* piCorners, int iNumCorners, int iMin,
                          int k, int iMask, const unsigned char* pubCutEdges) {
        *piMaxNumEdgesIntersected = std::max(*piMaxNumEdgesIntersected, k);
        if (k < iMin)
            return;
        const int m = BuildElementPolygon(intersector, ctx, elements, i, type, iStart, piCorners, iNumCorners,
                                          pubCutEdges, k, iMask, iMin, pCrossings.get());
        if (m >= iMin)
        {
            pBuffer->m_aubNumVertsInPoly.AddGrow(static_cast<unsigned char>(m));
            pBuffer->m_aiSourceElements.AddGrow(i);
        }
    };
    auto processElement = [&](int i) {
        if (pubElementFlags && (pubElementFlags[i] & ubMask) != ubValue)
            return;
        KRFEMElementType type = KRFEM_NULL_ELEMENT;
        int iStart = 0;
        const int* piCorners = nullptr;
        int iNumCorners = 0;
        const bool bCorners = m_pElements->GetElementCorners(i, &type, &iStart, &piCorners, &iNumCorners);
        if (bCorners && !intersector.MayCutElement(i, iStart, piCorners, iNumCorners))
            return;
        const int iMin = bCorners && KRFEM_ELEMENT_DESCRIPTIONS[type].bVolume ? 3 : 2;
        int iMask = -1;
        const int k = intersector.EvaluateElement(*m_pElements, i, &iMask, &aubCutEdges);
        if (k < iMin || !bCorners)
        {
            *piMaxNumEdgesIntersected = std::max(*piMaxNumEdgesIntersected, k);
            return;
        }
        const int iHardTabIndex = iMask;
        if (type != KRFEM_POLYHEDRONS && (iHardTabIndex < 0 || iHardTabIndex >= KR_ELEMENTEDGE_HARDTAB_NUMENTRIES))
        {
            ZVL_ASSERT(iHardTabIndex >= 0 && iHardTabIndex < KR_ELEMENTEDGE_HARDTAB_NUMENTRIES);
            *piMaxNumEdgesIntersected = std::max(*piMaxNumEdgesIntersected, k);
            return;
        }
        cutElement(i, type, iStart, piCorners, iNumCorners, iMin, k, iMask, aubCutEdges.GetDataPtr());
    };

    if (!nextCandidate)
    {
        for (int i = iFirstElIdx; i <= iLastElIdx; ++i)
            processElement(i);
        intersector.CountVisitedElements(iLastElIdx - iFirstElIdx + 1);
        return true;
    }

    // An intersector that finds cut edges from the sides lets the scan's
    // candidates skip it: the corners' sides, read again, give the edge mask
    // from a table of the block's type (the same edges EvaluateElement
    // lists, in the same order). Candidates the scan could not vouch for, or
    // with an undefined corner, take the general path.
    const CutEdgeList* pEdgeLists = nullptr;
    const unsigned short* puEdgeMasks =
        intersector.EvaluatesBySides() ? CutEdgeMasks(singleType, &pEdgeLists) : nullptr;
    const int iMinOfType = KRFEM_ELEMENT_DESCRIPTIONS[singleType].bVolume ? 3 : 2;
    // iAbove: the corners above of a candidate whose sides the scan formed
    // already (all defined, its start and corners vouched for), else -1.
    auto processCandidate = [&](int i, int iAbove) {
        const int s = piStarts[i];
        if (puEdgeMasks && iAbove >= 0)
        {
            const CutEdgeList& cut = pEdgeLists[iAbove];
            return cutElement(i, singleType, s, piConn + s, p, iMinOfType, cut.ubNumEdges,
                              static_cast<int>(puEdgeMasks[iAbove]), cut.aubEdges);
        }
        const int e = i + 1 < iNumElements ? piStarts[i + 1] : iNumConn;
        if (!puEdgeMasks || s < 0 || e > iNumConn || e - s < p)
            return processElement(i);
        unsigned int uBits = 0;
        for (int c = 0; c < p; ++c)
        {
            const size_t j = bPerNode ? static_cast<unsigned int>(piConn[s + c]) : static_cast<size_t>(s) + c;
            if (j >= uiNumSides || pubSides[j] > 1)
                return processElement(i);
            uBits |= static_cast<unsigned int>(pubSides[j]) << c;
        }
        const CutEdgeList& cut = pEdgeLists[uBits];
        cutElement(i, singleType, s, piConn + s, p, iMinOfType, cut.ubNumEdges, static_cast<int>(puEdgeMasks[uBits]),
                   cut.aubEdges);
    };

    // Chunks of elements whose corners' sides hold no crossing are passed
    // over whole (see DataModel/KROElementCornerRuns.h); the scan runs over
    // the others. Passing over a chunk answers as the scan would: every
    // element in it is uncut or has an undefined corner, and the chunks the
    // runs cannot vouch for are scanned.
    constexpr int kShift = KRElementCornerRuns::kChunkShift;
    constexpr int kChunkSize = KRElementCornerRuns::kChunkSize;
    // Runs being built serve from the chunk they have reached, which this
    // range must begin at; the block's own are built on first use.
    if (pBuilding &&
        (pBuilding->GetNumChunks() != (iFirstElIdx >> kShift) || !pBuilding->Matches(iNumElements, iNumConn, p)))
        pBuilding = nullptr;
    const KRElementCornerRuns* pRuns = pBuilding ? pBuilding : elements.GetCornerRuns();
    if (pRuns && !pRuns->Matches(iNumElements, iNumConn, p))
        pRuns = nullptr;
    // The chunks are tested a few crossing chunks ahead of the scan: the
    // starts of a chunk that may cross are asked for when it is found, and
    // its connectivity when the scan comes near, so that the scan does not
    // wait on memory at the head of every chunk it reads.
    constexpr int kAhead = 8;
    constexpr int kConnAhead = 3;
    int aiAhead[kAhead];
    // Per chunk ahead: whether its corners are vouched below the side
    // count (HoldsCornersBelow), so that the scan reads it unchecked.
    bool abAheadBelow[kAhead];
    // And whether its corners step one node at a time (StepsOneNode), so
    // that its sixteen elements' side sums are formed at once.
    bool abAheadSteps[kAhead];
    int iAheadFirst = 0;
    int iNumAhead = 0;
    int iNextTested = iFirstElIdx >> kShift;
    const int iLastChunk = iLastElIdx >> kShift;
    auto chunkFirst = [&](int c) { return std::max(iFirstElIdx, c << kShift); };
    auto chunkLast = [&](int c) { return std::min(iLastElIdx, ((c + 1) << kShift) - 1); };
    // Always inlined: a function of prefetches alone looks pure to the
    // compiler, which then drops its calls.
    auto prefetchConn = [&](int c) __attribute__((always_inline)) {
        const int f = chunkFirst(c);
        const int l = chunkLast(c);
        const int s = piStarts[f];
        const int e = l + 1 < iNumElements ? piStarts[l + 1] : iNumConn;
        if (s < 0 || e > iNumConn || s >= e)
            return;
        const char* pFirst = reinterpret_cast<const char*>(piConn + s);
        const char* pEnd = reinterpret_cast<const char*>(piConn + e);
        for (const char* q = pFirst; q < pEnd; q += 64)
            __builtin_prefetch(q);
        __builtin_prefetch(pEnd - 1);
    };
    // The chunks' windows, built a few chunks at a time as they come up (one
    // call per chunk cost about a fifth of the build); the connectivity of
    // the next few is asked for meanwhile.
    constexpr int kBuildBatch = 8;
    auto buildChunk = [&](int c) __attribute__((always_inline)) {
        if (c < pBuilding->GetNumChunks())
            return;
        const int iAheadFirst = chunkFirst(std::min(c + kBuildBatch, iLastChunk));
        const int s = piStarts[iAheadFirst];
        // Hints only: the addresses may lie past the arrays' ends.
        if (s >= 0 && s < iNumConn)
        {
            const uintptr_t uFirst = reinterpret_cast<uintptr_t>(piConn + s);
            for (int b = 0; b < kBuildBatch * KRElementCornerRuns::kChunkSize * p * static_cast<int>(sizeof(int));
                 b += 64)
                __builtin_prefetch(reinterpret_cast<const void*>(uFirst + static_cast<uintptr_t>(b)));
        }
        for (int b = 0; b < kBuildBatch * KRElementCornerRuns::kChunkSize * static_cast<int>(sizeof(int)); b += 64)
            __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(piStarts + iAheadFirst) +
                                                             static_cast<uintptr_t>(b)));
        pBuilding->AppendChunks(piStarts, piConn, std::min(c + kBuildBatch, iLastChunk + 1));
    };
    // The chunks that may cross are found up to 64 at a time, ahead of the
    // queue: bit j of uMayCross for chunk iMaskFirst + j, those taken into
    // the queue cleared; iNextTested the first chunk not yet tested.
    uint64_t uMayCross = 0;
    int iMaskFirst = 0;
    auto nextMayCross = [&]() -> int {
        while (uMayCross == 0)
        {
            if (iNextTested > iLastChunk)
                return -1;
            const int c0 = iNextTested;
            const int c1 = std::min(c0 + 64, iLastChunk + 1);
            if (pBuilding)
                for (int c = c0; c < c1; c += kBuildBatch)
                    buildChunk(c);
            if (bPerNode)
            {
                uMayCross = pRuns->MayCrossByNodesMask(c0, c1, pubSides, uiNumSides);
            }
            else
            {
                for (int c = c0; c < c1; ++c)
                    uMayCross |= static_cast<uint64_t>(pRuns->MayCrossByElementNodes(c, piStarts, iNumConn,
                                                                                     pubSides, uiNumSides))
                                 << (c - c0);
            }
            iMaskFirst = c0;
            iNextTested = c1;
        }
        const int c = iMaskFirst + __builtin_ctzll(uMayCross);
        uMayCross &= uMayCross - 1;
        return c;
    };
    auto testAhead = [&] {
        while (iNumAhead < kAhead)
        {
            const int c = nextMayCross();
            if (c < 0)
                break;
            __builtin_prefetch(piStarts + chunkFirst(c));
            __builtin_prefetch(piStarts + chunkLast(c) + 1);
            aiAhead[(iAheadFirst + iNumAhead) % kAhead] = c;
            const bool bBelow = nextCandidateBelow && bPerNode && pRuns->HoldsCornersBelow(c, uiNumSides);
            abAheadBelow[(iAheadFirst + iNumAhead) % kAhead] = bBelow;
            abAheadSteps[(iAheadFirst + iNumAhead) % kAhead] = bBelow && !pubElementFlags && pRuns->StepsOneNode(c);
            ++iNumAhead;
            // Each chunk's connectivity is asked for once: here when few
            // chunks are ahead of it, else as the scan opens the chunk
            // kConnAhead before it.
            if (iNumAhead <= kConnAhead)
                prefetchConn(c);
        }
    };
    int iOpenChunk = -1;
    bool bOpenBelow = false;
    // The candidates of the open chunk, bit j for its element j, when its
    // side sums were formed at once (bOpenMask).
    bool bOpenMask = false;
    unsigned int uOpenMask = 0;
    // And with it the corners above of its elements, and which of them
    // have an undefined corner (SteppingChunkCandidates).
    unsigned char aubOpenAbove[kChunkSize];
    unsigned int uOpenUndefined = 0;
    long long llNumVisited = 0;
    auto next = [&](int i) {
        if (!pRuns)
            return nextCandidate(i, iLastElIdx, scan);
        while (i <= iLastElIdx)
        {
            if ((i >> kShift) != iOpenChunk)
            {
                // The next chunk that may cross: every chunk before it
                // holds no crossing, and those before i were read.
                testAhead();
                if (iNumAhead == 0)
                    return iLastElIdx + 1;
                iOpenChunk = aiAhead[iAheadFirst];
                bOpenBelow = abAheadBelow[iAheadFirst];
                bOpenMask = abAheadSteps[iAheadFirst] && chunkFirst(iOpenChunk) == (iOpenChunk << kShift) &&
                            chunkLast(iOpenChunk) == (iOpenChunk << kShift) + kChunkSize - 1;
                if (bOpenMask)
                    uOpenMask = SteppingChunkCandidates(piConn + piStarts[iOpenChunk << kShift], p, pubSides,
                                                        aubOpenAbove, &uOpenUndefined);
                iAheadFirst = (iAheadFirst + 1) % kAhead;
                --iNumAhead;
                if (iNumAhead >= kConnAhead)
                    prefetchConn(aiAhead[(iAheadFirst + kConnAhead - 1) % kAhead]);
                i = std::max(i, iOpenChunk << kShift);
                llNumVisited += chunkLast(iOpenChunk) - i + 1;
            }
            const int iChunkLast = chunkLast(iOpenChunk);
            if (bOpenMask)
            {
                const unsigned int uRest = uOpenMask & (~0u << (i - (iOpenChunk << kShift)));
                if (uRest != 0)
                    return (iOpenChunk << kShift) + __builtin_ctz(uRest);
                i = iChunkLast + 1;
                continue;
            }
            const int j = (bOpenBelow ? nextCandidateBelow : nextCandidate)(i, iChunkLast, scan);
            if (j <= iChunkLast)
                return j;
            i = iChunkLast + 1;
        }
        return i;
    };

    // The scan gathers a batch of candidates and asks for their corners'
    // positions and values ahead; by the time the batch is cut they are in
    // the cache instead of each cut edge waiting for memory. Candidates are
    // cut in element order, as one by one. Measured no faster on the
    // isosurface and the oblique cut: a rolling distance (a candidate's
    // corners asked for 1 to 63 candidates before it is cut; at 8M too) and
    // asking for the last byte of each position as well. Taking the arrays
    // once for the range costs instructions (the loop spills them). Slower,
    // by 5-10%: a stepping chunk's rows asked for line by line when it
    // opens, skipping the corners whose lines the previous candidate asked
    // for, and asking for the next candidate's corners again just before it
    // is cut. Without the ask a later isosurface takes about a third longer.
    constexpr int kBatch = 64;
    int aiBatch[kBatch];
    int aiBatchAbove[kBatch];
    for (int i = iFirstElIdx; i <= iLastElIdx;)
    {
        int iNumBatch = 0;
        for (; iNumBatch < kBatch; ++i)
        {
            i = next(i);
            if (i > iLastElIdx)
                break;
            // A candidate of a chunk whose sides were formed at once (next
            // returns it from the open chunk) has its corners above known.
            const int iInChunk = i & (kChunkSize - 1);
            aiBatchAbove[iNumBatch] =
                bOpenMask && ((uOpenUndefined >> iInChunk) & 1u) == 0 ? aubOpenAbove[iInChunk] : -1;
            aiBatch[iNumBatch++] = i;
            const int s = piStarts[i];
            if (bPerNode && s >= 0 && s <= iNumConn - p)
                intersector.PrefetchNodes(piConn + s, p);
        }
        for (int b = 0; b < iNumBatch; ++b)
            processCandidate(aiBatch[b], aiBatchAbove[b]);
    }
    // The scan tests every chunk of the range; the runs being built must
    // hold them all whatever it did.
    if (pBuilding && pBuilding->GetNumChunks() <= iLastChunk)
        pBuilding->AppendChunks(piStarts, piConn, iLastChunk + 1);
    intersector.CountVisitedElements(pRuns ? llNumVisited : static_cast<long long>(iLastElIdx - iFirstElIdx + 1));
    return true;
}

// ---------------------------------------------------------------------------
// One element

int KRDataFEMPart::CreateIntersectionPolyOneElement(int iMinNumVertices, const KRSurfaceIntersector& intersector,
                                                    int iElementIdx, const KRUbyteArray* paubEdgesIntersected,
                                                    int iHardTabIndex, KRIsecSurfBuffer* pBuffer) const
{
    ZVL_ASSERT_RETURN(m_pElements, 0);
    ZVL_ASSERT_RETURN(iElementIdx < m_pElements->GetNumElements(), 0);
    ZVL_ASSERT_RETURN(pBuffer, 0);
    ZVL_ASSERT_RETURN(paubEdgesIntersected, 0);
    const int iNumEdgesIntersected = paubEdgesIntersected->GetNumItems();
    ZVL_ASSERT_RETURN(iNumEdgesIntersected >= 2, 0);
    KRFEMElementType type = KRFEM_NULL_ELEMENT;
    int iStart = 0;
    const int* piNodes = nullptr;
    int iNumCorners = 0;
    if (!m_pElements->GetElementCorners(iElementIdx, &type, &iStart, &piNodes, &iNumCorners))
        return 0;
    if (type != KRFEM_POLYHEDRONS)
        ZVL_ASSERT_RETURN(iHardTabIndex >= 0 && iHardTabIndex < KR_ELEMENTEDGE_HARDTAB_NUMENTRIES, 0);
    PolygonContext ctx(intersector, pBuffer);
    std::unique_ptr<ElementCrossings> pCrossings(new ElementCrossings);
    return BuildElementPolygon(intersector, ctx, *m_pElements, iElementIdx, type, iStart, piNodes, iNumCorners,
                               paubEdgesIntersected->GetDataPtr(), iNumEdgesIntersected, iHardTabIndex,
                               iMinNumVertices, pCrossings.get());
}
