// Whole-set operations of the indexed face set: merging, reordering, removal
// of repeated (interior) and collapsed polygons, and node compaction.
//
// Strategy: every operation first checks that each polygon it reads lies
// inside the node-index array (face sets come from files), so a refused set
// is left exactly as it was, and then works in one or two linear passes over
// the contiguous arrays: merging grows every array once for all polygons it
// appends, reordering copies polygon by polygon into new arrays, collapsed
// polygons are cleaned in place. Repeated polygons are found in hash buckets
// keyed by the sum of their node indices (equal polygons have equal sums), so
// polygons are compared only within a bucket, as sorted node lists: the same
// nodes counted with repetition, whatever their order and orientation.

#include "Foundation/KROIFS.h"

#include "Foundation/KROGeometryMath.h"
#include "Foundation/KROHash.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROTemplateArray.h"
#include "zvlAssert.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Reported where a polygon does not lie inside the node-index array.
const char* const kMergePolygonInside = "polygon inside m_aiConnects";

// A polygon's node indices in ascending order (room for 255).
int SortedPolygonNodes(const KRIFS& ifs, int iPolyIndex, int* piSorted)
{
    int iStart = 0;
    int iNumVerts = 0;
    if (!ifs.GetPolygonExtent(iPolyIndex, &iStart, &iNumVerts))
        return -1;
    const int* piNodes = ifs.GetConnects()->GetDataPtr() + iStart;
    std::copy(piNodes, piNodes + iNumVerts, piSorted);
    std::sort(piSorted, piSorted + iNumVerts);
    return iNumVerts;
}

} // namespace

struct KRIFS::WholeSetOps
{
    // Whether every polygon of the set can be read; reports once when not.
    static bool AllPolygonsInside(const KRIFS& ifs)
    {
        for (int i = 0; i < ifs.m_iNumPolygons; ++i)
        {
            if (!ifs.GetPolygonExtent(i, nullptr, nullptr))
            {
                ZVL_ASSERT_AS(false, kMergePolygonInside);
                return false;
            }
        }
        return true;
    }

    // Whether the polygons follow each other in the node-index array from
    // its start, as in-place cleaning needs; reports once when not.
    static bool PolygonsInOrder(const KRIFS& ifs)
    {
        long long llNext = 0;
        for (int i = 0; i < ifs.m_iNumPolygons; ++i)
        {
            int iStart = 0;
            int iNumVerts = 0;
            if (!ifs.GetPolygonExtent(i, &iStart, &iNumVerts) || iStart != llNext)
            {
                ZVL_ASSERT_AS(false, "polygons in order inside m_aiConnects");
                return false;
            }
            llNext += iNumVerts;
        }
        return true;
    }

    static int SourceIndexAt(const KRIFS& ifs, int i)
    {
        const KRIntArray* pai = ifs.m_paiSourceIndices;
        return (pai && i < pai->GetNumItems()) ? pai->GetDataPtr()[i] : -1;
    }

    static unsigned char SubIndexAt(const KRIFS& ifs, int i)
    {
        const KRUbyteArray* paub = ifs.m_paubSourceSubIndices;
        return (paub && i < paub->GetNumItems()) ? paub->GetDataPtr()[i] : 255;
    }

    // Brings a per-polygon array to iNumPolygons entries within its
    // allocation, new entries iFill (a set from a file may hold fewer).
    template <class ArrayT, class T>
    static void FitEntries(ArrayT* pArray, int iNumPolygons, T fill)
    {
        if (!pArray)
            return;
        const int iOld = pArray->GetNumItems();
        if (iOld >= iNumPolygons)
        {
            pArray->SetNumItems(iNumPolygons);
            return;
        }
        if (pArray->GetNumAllocated() < iNumPolygons)
            pArray->Realloc(iNumPolygons, -1, false);
        pArray->SetNumItems(iNumPolygons);
        T* pData = pArray->GetDataPtr();
        for (int i = iOld; i < iNumPolygons; ++i)
            pData[i] = fill;
    }

    // Room for iNumConnects more node indices; false for a borrowed buffer,
    // which cannot grow.
    static bool ReserveConnects(KRIFS& ifs, long long llNumConnects)
    {
        const long long llNeeded = ifs.GetNumConnects() + llNumConnects;
        if (llNeeded > INT_MAX)
            return false;
        if (ifs.m_aiConnects.GetNumAllocated() < llNeeded)
            ifs.m_aiConnects.Realloc(static_cast<int>(llNeeded), -1, false);
        return ifs.m_aiConnects.GetNumAllocated() >= llNeeded;
    }

    // Merge steps after the room is made: the other's polygons with their
    // starts, counts, source and sub-indices, then their node indices plus
    // the offset. The caller checked that every polygon of the other can be
    // read and sized the per-polygon arrays.
    static void AppendPolygons(KRIFS& ifs, const KRIFS& other, int iNodeOffset)
    {
        const int iNumOther = other.m_iNumPolygons;
        int iRunning = ifs.GetNumConnects();
        const int* piOther = other.m_aiConnects.GetDataPtr();
        int* piConnects = ifs.m_aiConnects.GetDataPtr();
        for (int i = 0; i < iNumOther; ++i)
        {
            int iStart = 0;
            int iNumVerts = 0;
            static_cast<void>(other.GetPolygonExtent(i, &iStart, &iNumVerts)); // checked by the caller
            ifs.m_paiPolygonStart->Add(iRunning);
            ifs.m_paubNumVerticesInPolygon->Add(static_cast<unsigned char>(iNumVerts));
            if (ifs.m_paiSourceIndices)
            {
                ifs.m_paiSourceIndices->Add(SourceIndexAt(other, i));
                if (ifs.m_paubSourceSubIndices)
                    ifs.m_paubSourceSubIndices->Add(SubIndexAt(other, i));
            }
            for (int k = 0; k < iNumVerts; ++k)
                piConnects[iRunning + k] = piOther[iStart + k] + iNodeOffset;
            iRunning += iNumVerts;
        }
        ifs.m_aiConnects.SetNumItems(iRunning);
        ifs.m_iNumPolygons += iNumOther;
    }

    // Makes room for iNumNew more polygons and iNumConnects more node
    // indices, every per-polygon array holding one entry per polygon.
    static bool Prepare(KRIFS& ifs, long long llNumNew, long long llNumConnects)
    {
        const long long llNumPolygons = ifs.m_iNumPolygons + llNumNew;
        if (llNumPolygons > INT_MAX || !ReserveConnects(ifs, llNumConnects))
            return false;
        if (!ifs.ReallocGrow(static_cast<int>(llNumPolygons)))
            return false;
        const int iNumOwn = ifs.m_iNumPolygons;
        FitEntries(ifs.m_paiPolygonStart, iNumOwn, 0);
        FitEntries(ifs.m_paubNumVerticesInPolygon, iNumOwn, static_cast<unsigned char>(0));
        FitEntries(ifs.m_paiSourceIndices, iNumOwn, -1);
        FitEntries(ifs.m_paubSourceSubIndices, iNumOwn, static_cast<unsigned char>(255));
        return true;
    }

    // Installs new per-polygon arrays (null: none) after a rebuild of the
    // node indices; the polygon count becomes iNumPolygons.
    static void Install(KRIFS& ifs, KRIntArray* paiStarts, KRUbyteArray* paubCounts, KRIntArray* paiSources,
                        KRUbyteArray* paubSubs, int iNumPolygons)
    {
        delete ifs.m_paiPolygonStart;
        ifs.m_paiPolygonStart = paiStarts;
        delete ifs.m_paubNumVerticesInPolygon;
        ifs.m_paubNumVerticesInPolygon = paubCounts;
        delete ifs.m_paiSourceIndices;
        ifs.m_paiSourceIndices = paiSources;
        delete ifs.m_paubSourceSubIndices;
        ifs.m_paubSourceSubIndices = paubSubs;
        ifs.m_iNumPolygons = iNumPolygons;
    }
};

namespace {

// An owned per-polygon array of n entries, or null when the set has none.
template <class ArrayT>
ArrayT* NewEntries(bool bWanted, int iNumEntries)
{
    if (!bWanted)
        return nullptr;
    ArrayT* pArray = new ArrayT;
    if (iNumEntries > 0)
        pArray->Alloc(iNumEntries, -1, true);
    return pArray;
}

} // namespace

bool KRIFS::Merge(const KRIFS& other, int iNodeOffset)
{
    if (other.m_iNumPolygons <= 0 || other.GetNumConnects() <= 0)
        return true;
    if (&other == this)
    {
        const KRIFS copy(other);
        return Merge(copy, iNodeOffset);
    }
    if (!WholeSetOps::AllPolygonsInside(other))
        return false;
    if (!WholeSetOps::Prepare(*this, other.m_iNumPolygons, other.GetNumConnects()))
        return false;
    WholeSetOps::AppendPolygons(*this, other, iNodeOffset);
    // A type the starts cannot decide stays mixed, which readers walk polygon by
    // polygon.
    static_cast<void>(ComputePolygonType());
    return true;
}

bool KRIFS::MergeMultiple(const KRIFSConstPtrArray& apIFS, const KRIntArray& aiNodeOffsets)
{
    const int iNumSets = apIFS.GetSize();
    if (iNumSets == 0 || iNumSets != aiNodeOffsets.GetNumItems())
        return false;
    // A set merged into itself is read from a copy taken before the merge.
    std::vector<const KRIFS*> sets(static_cast<size_t>(iNumSets));
    std::unique_ptr<KRIFS> pSelfCopy;
    long long llNumPolygons = 0;
    long long llNumConnects = 0;
    for (int j = 0; j < iNumSets; ++j)
    {
        const KRIFS* pIFS = apIFS.GetAt(j);
        if (pIFS == this)
        {
            if (!pSelfCopy)
                pSelfCopy.reset(new KRIFS(*this));
            pIFS = pSelfCopy.get();
        }
        sets[static_cast<size_t>(j)] = pIFS;
        if (!pIFS)
            continue;
        if (!WholeSetOps::AllPolygonsInside(*pIFS))
            return false;
        llNumPolygons += pIFS->m_iNumPolygons;
        llNumConnects += pIFS->GetNumConnects();
    }
    if (llNumPolygons == 0 || llNumConnects == 0)
        return true;
    if (!WholeSetOps::Prepare(*this, llNumPolygons, llNumConnects))
        return false;
    for (int j = 0; j < iNumSets; ++j)
        if (const KRIFS* pIFS = sets[static_cast<size_t>(j)])
            WholeSetOps::AppendPolygons(*this, *pIFS, aiNodeOffsets.Get(j));
    // A type the starts cannot decide stays mixed, which readers walk polygon by
    // polygon.
    static_cast<void>(ComputePolygonType());
    return true;
}

bool KRIFS::ReorderPolygons(const KRIntArray* paiNewOrder)
{
    ZVL_ASSERT_RETURN(paiNewOrder, false);
    ZVL_ASSERT_RETURN(m_paiPolygonStart, false);
    const int n = m_iNumPolygons;
    if (paiNewOrder->GetNumItems() != n)
        return false;
    if (n == 0)
        return true;
    // Every polygon must be named once: a repeat or a gap would lose
    // polygons or duplicate them, an index outside would read past the set.
    const int* piOrder = paiNewOrder->GetDataPtr();
    std::vector<unsigned char> named(static_cast<size_t>(n), 0);
    for (int k = 0; k < n; ++k)
    {
        const int p = piOrder[k];
        if (p < 0 || p >= n || named[static_cast<size_t>(p)])
            return false;
        named[static_cast<size_t>(p)] = 1;
    }
    if (!WholeSetOps::AllPolygonsInside(*this))
        return false;

    long long llNumConnects = 0;
    for (int i = 0; i < n; ++i)
    {
        int iNumVerts = 0;
        static_cast<void>(GetPolygonExtent(i, nullptr, &iNumVerts)); // all inside, checked above
        llNumConnects += iNumVerts;
    }
    KRIntArray aiConnects;
    if (llNumConnects > 0)
        aiConnects.Alloc(static_cast<int>(llNumConnects), m_aiConnects.GetGrowBy(), true);
    KRIntArray* paiStarts = NewEntries<KRIntArray>(true, n);
    KRIntArray* paiSources = NewEntries<KRIntArray>(m_paiSourceIndices != nullptr, n);
    KRUbyteArray* paubSubs = NewEntries<KRUbyteArray>(m_paiSourceIndices && m_paubSourceSubIndices, n);
    const int* piOld = m_aiConnects.GetDataPtr();
    int* piNew = llNumConnects > 0 ? aiConnects.GetDataPtr() : nullptr;
    int* piStarts = paiStarts->GetDataPtr();
    int iRunning = 0;
    for (int k = 0; k < n; ++k)
    {
        const int p = piOrder[k];
        int iStart = 0;
        int iNumVerts = 0;
        static_cast<void>(GetPolygonExtent(p, &iStart, &iNumVerts)); // all inside, checked above
        if (paiSources)
            paiSources->GetDataPtr()[k] = WholeSetOps::SourceIndexAt(*this, p);
        if (paubSubs)
            paubSubs->GetDataPtr()[k] = WholeSetOps::SubIndexAt(*this, p);
        piStarts[k] = iRunning;
        std::copy(piOld + iStart, piOld + iStart + iNumVerts, piNew + iRunning);
        iRunning += iNumVerts;
    }
    if (llNumConnects > 0)
        m_aiConnects.SetDataPtr(aiConnects.StealData(), iRunning);
    else
        m_aiConnects.SetNumItems(0);
    WholeSetOps::Install(*this, paiStarts, nullptr, paiSources, paubSubs, n);
    // The counts follow from the starts just installed, which keep the
    // polygons inside the node indices.
    static_cast<void>(ComputeNumPolygonVertices());
    return true;
}

bool KRIFS::ReorderPolygonsByType()
{
    if (m_polygonType >= KR_POLYTYPE_POINTS && m_polygonType <= KR_POLYTYPE_QUADS)
        return true;
    const int n = m_iNumPolygons;
    std::vector<unsigned char> counts(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i)
    {
        int iNumVerts = 0;
        // An unreadable polygon is named nowhere, which the reorder refuses.
        if (GetPolygonExtent(i, nullptr, &iNumVerts))
            counts[static_cast<size_t>(i)] = static_cast<unsigned char>(iNumVerts);
    }
    KRIntArray aiOrder;
    if (n > 0)
        aiOrder.Alloc(n, -1, false);
    for (int iNumVerts = 1; iNumVerts <= 5; ++iNumVerts)
        for (int i = 0; i < n; ++i)
        {
            const int iCount = counts[static_cast<size_t>(i)];
            if (iNumVerts < 5 ? iCount == iNumVerts : iCount > 4)
                aiOrder.Add(i);
        }
    return ReorderPolygons(&aiOrder);
}

int KRIFS::HashPolygon(int iPolyIndex, int iNumBuckets) const
{
    ZVL_ASSERT_RETURN(iNumBuckets > 0, 0);
    int iStart = 0;
    int iNumVerts = 0;
    if (!GetPolygonExtent(iPolyIndex, &iStart, &iNumVerts))
        return 0;
    // A 64-bit unsigned sum cannot overflow for 255 indices, and negative
    // (forged) indices wrap to large ones: the bucket stays in 0 .. B - 1.
    const int* piNodes = m_aiConnects.GetDataPtr() + iStart;
    uint64_t uiSum = 0;
    for (int k = 0; k < iNumVerts; ++k)
        uiSum += static_cast<uint32_t>(piNodes[k]);
    return static_cast<int>(uiSum % static_cast<uint64_t>(iNumBuckets));
}

bool KRIFS::PolygonsEqual(int iPolyIndex1, int iPolyIndex2) const
{
    int aiNodes1[255];
    int aiNodes2[255];
    const int iNum1 = SortedPolygonNodes(*this, iPolyIndex1, aiNodes1);
    const int iNum2 = SortedPolygonNodes(*this, iPolyIndex2, aiNodes2);
    return iNum1 >= 0 && iNum1 == iNum2 && std::equal(aiNodes1, aiNodes1 + iNum1, aiNodes2);
}

void KRIFS::ProcessBucket(KRUbyteArray* paubVisiblePolys, const KRHashElement* pFirst) const
{
    ZVL_ASSERT_RETURN(paubVisiblePolys, );
    if (!pFirst)
        return;
    unsigned char* pubMarks = paubVisiblePolys->GetDataPtr();
    const int iNumMarks = paubVisiblePolys->GetNumItems();
    auto valid = [iNumMarks](int i) { return i >= 0 && i < iNumMarks; };
    if (!pFirst->pNext)
    {
        if (valid(pFirst->iValue))
            pubMarks[pFirst->iValue] = 1;
        return;
    }
    // p stays the polygon compared after it is marked, so every later copy
    // of it is marked too. Its sorted nodes are taken once.
    int aiNodesP[255];
    int aiNodesQ[255];
    for (const KRHashElement* pP = pFirst; pP; pP = pP->pNext)
    {
        const int p = pP->iValue;
        if (!valid(p) || pubMarks[p] != 255)
            continue;
        const int iNumP = SortedPolygonNodes(*this, p, aiNodesP);
        if (iNumP < 0)
            continue;
        for (const KRHashElement* pQ = pP->pNext; pQ; pQ = pQ->pNext)
        {
            const int q = pQ->iValue;
            if (!valid(q) || q == p || pubMarks[q] != 255)
                continue;
            if (SortedPolygonNodes(*this, q, aiNodesQ) == iNumP && std::equal(aiNodesP, aiNodesP + iNumP, aiNodesQ))
            {
                pubMarks[p] = 0;
                pubMarks[q] = 0;
            }
        }
    }
}

bool KRIFS::RemoveInteriorPolygons()
{
    // Below two polygons nothing repeats (and one polygon would make no
    // bucket at all).
    const int n = m_iNumPolygons;
    if (n < 2)
        return true;
    if (!WholeSetOps::AllPolygonsInside(*this))
        return false;

    KRUbyteArray aubMarks;
    aubMarks.Alloc(n, -1, true);
    aubMarks.SetAllItems(255);
    const int iNumBuckets = n / 2;
    KRHash hash;
    if (!hash.Init(n, iNumBuckets))
        return false;
    for (int i = 0; i < n; ++i)
        hash.Insert(HashPolygon(i, iNumBuckets), i);
    for (int b = 0; b < iNumBuckets; ++b)
        if (const KRHashElement* pFirst = hash.GetBucket(b))
            ProcessBucket(&aubMarks, pFirst);

    const unsigned char* pubMarks = aubMarks.GetDataPtr();
    int iNumKept = 0;
    long long llNumConnects = 0;
    for (int i = 0; i < n; ++i)
    {
        if (pubMarks[i] == 0)
            continue;
        int iNumVerts = 0;
        static_cast<void>(GetPolygonExtent(i, nullptr, &iNumVerts)); // all inside, checked above
        ++iNumKept;
        llNumConnects += iNumVerts;
    }
    if (iNumKept == 0)
        return false;
    if (iNumKept == n)
        return true;

    KRIntArray* paiStarts = NewEntries<KRIntArray>(m_paiPolygonStart != nullptr, iNumKept);
    KRUbyteArray* paubCounts = NewEntries<KRUbyteArray>(m_paubNumVerticesInPolygon != nullptr, iNumKept);
    KRIntArray* paiSources = NewEntries<KRIntArray>(m_paiSourceIndices != nullptr, iNumKept);
    KRUbyteArray* paubSubs = NewEntries<KRUbyteArray>(m_paiSourceIndices && m_paubSourceSubIndices, iNumKept);
    KRIntArray aiConnects;
    aiConnects.Alloc(static_cast<int>(std::max(llNumConnects, 1LL)), m_aiConnects.GetGrowBy(), true);
    const int* piOld = m_aiConnects.GetDataPtr();
    int* piNew = aiConnects.GetDataPtr();
    int iRunning = 0;
    int k = 0;
    for (int i = 0; i < n; ++i)
    {
        if (pubMarks[i] == 0)
            continue;
        int iStart = 0;
        int iNumVerts = 0;
        static_cast<void>(GetPolygonExtent(i, &iStart, &iNumVerts)); // all inside, checked above
        if (paiStarts)
            paiStarts->GetDataPtr()[k] = iRunning;
        if (paubCounts)
            paubCounts->GetDataPtr()[k] = static_cast<unsigned char>(iNumVerts);
        if (paiSources)
            paiSources->GetDataPtr()[k] = WholeSetOps::SourceIndexAt(*this, i);
        if (paubSubs)
            paubSubs->GetDataPtr()[k] = WholeSetOps::SubIndexAt(*this, i);
        std::copy(piOld + iStart, piOld + iStart + iNumVerts, piNew + iRunning);
        iRunning += iNumVerts;
        ++k;
    }
    if (iRunning > 0)
        m_aiConnects.SetDataPtr(aiConnects.StealData(), iRunning);
    else
        m_aiConnects.SetNumItems(0);
    WholeSetOps::Install(*this, paiStarts, paubCounts, paiSources, paubSubs, iNumKept);
    return true;
}

bool KRIFS::CleanCollapsedPolygons(bool bRemoveRepeatedVertices)
{
    const int n = m_iNumPolygons;
    if (n <= 0)
        return true;
    ZVL_ASSERT_RETURN(m_aiConnects.GetNumItems() > 0, false);
    // In place, each polygon is written at or before where it is read:
    // that needs the polygons one after the other from the start.
    if (!WholeSetOps::PolygonsInOrder(*this))
        return false;

    int* piConnects = m_aiConnects.GetDataPtr();
    int* piSources = m_paiSourceIndices ? m_paiSourceIndices->GetDataPtr() : nullptr;
    unsigned char* pubSubs = m_paiSourceIndices && m_paubSourceSubIndices ? m_paubSourceSubIndices->GetDataPtr() : nullptr;
    const int iNumSources = m_paiSourceIndices ? m_paiSourceIndices->GetNumItems() : 0;
    const int iNumSubs = pubSubs ? m_paubSourceSubIndices->GetNumItems() : 0;
    std::unique_ptr<KRUbyteArray> paubCounts(new KRUbyteArray);
    paubCounts->Alloc(n, -1, true);
    unsigned char* pubCounts = paubCounts->GetDataPtr();
    int iWrite = 0;
    int iNumKept = 0;
    bool bChanged = false;
    for (int i = 0; i < n; ++i)
    {
        int iStart = 0;
        int iSrcNumPolyVerts = 0;
        static_cast<void>(GetPolygonExtent(i, &iStart, &iSrcNumPolyVerts)); // in order, checked above
        const int iNewNumPolyVerts = KRCleanCollapsedPolygon(piConnects + iStart, iSrcNumPolyVerts,
                                                             bRemoveRepeatedVertices, piConnects + iWrite);
        if (iNewNumPolyVerts <= 0)
        {
            // Its source entries go with it: the kept ones move up.
            bChanged = true;
            continue;
        }
        ZVL_ASSERT(iNewNumPolyVerts > 1 && iNewNumPolyVerts < 256);
        if (iNewNumPolyVerts != iSrcNumPolyVerts)
        {
            ZVL_ASSERT(iNewNumPolyVerts < iSrcNumPolyVerts);
            bChanged = true;
        }
        pubCounts[iNumKept] = static_cast<unsigned char>(iNewNumPolyVerts);
        if (piSources && i < iNumSources && iNumKept < iNumSources)
            piSources[iNumKept] = piSources[i];
        if (pubSubs && i < iNumSubs && iNumKept < iNumSubs)
            pubSubs[iNumKept] = pubSubs[i];
        iWrite += iNewNumPolyVerts;
        ++iNumKept;
    }
    if (!bChanged)
        return true;

    m_iNumPolygons = iNumKept;
    m_aiConnects.SetNumItems(iWrite);
    WholeSetOps::FitEntries(m_paiSourceIndices, iNumKept, -1);
    WholeSetOps::FitEntries(m_paubSourceSubIndices, iNumKept, static_cast<unsigned char>(255));
    paubCounts->SetNumItems(iNumKept);
    delete m_paiPolygonStart;
    m_paiPolygonStart = nullptr;
    delete m_paubNumVerticesInPolygon;
    m_paubNumVerticesInPolygon = paubCounts.release();
    // The starts follow from the counts just kept, each below 256.
    static_cast<void>(ComputePolygonStart());
    // A type the starts cannot decide stays mixed, which readers walk polygon by
    // polygon.
    static_cast<void>(ComputePolygonType());
    return true;
}

bool KRIFS::RemoveUnusedNodes(const KRNodes& nodes, KRNodes* pUsedNodes)
{
    ZVL_ASSERT_RETURN(pUsedNodes, false);
    if (m_iNumPolygons <= 0)
        return pUsedNodes->SetNumNodes(0);
    ZVL_ASSERT_RETURN(m_aiConnects.GetNumItems() > 0, false);
    const int iNumNodes = nodes.GetNumNodes();
    ZVL_ASSERT_RETURN(iNumNodes, false);
    // An index outside the nodes would stay unrenumbered among the new
    // numbers: refused before anything changes.
    const int* piConnects = m_aiConnects.GetDataPtr();
    const int iNumConnects = m_aiConnects.GetNumItems();
    for (int k = 0; k < iNumConnects; ++k)
    {
        if (piConnects[k] < 0 || piConnects[k] >= iNumNodes)
        {
            ZVL_ASSERT_AS(false, "node index inside nodes");
            return false;
        }
    }
    KRIntArray aiMapping;
    int iNewMaxIndex = -1;
    if (!m_aiConnects.CompactIndices(iNumNodes - 1, &aiMapping, &iNewMaxIndex))
        return false;

    const bool bIDs = nodes.HasIDs() && pUsedNodes->HasIDs();
    const bool bSourceIndices = nodes.HasSourceIndices() && pUsedNodes->HasSourceIndices();
    const bool bInPlace = &nodes == pUsedNodes;
    // In place, node i moves to its new index m <= i: walking up, no node
    // is overwritten before it is read.
    if (!bInPlace && !pUsedNodes->SetNumNodes(iNewMaxIndex + 1))
        return false;
    const int* piMap = aiMapping.GetDataPtr();
    const KRVector* pFrom = nodes.GetNodePtr();
    KRVector* pTo = pUsedNodes->GetNodePtr();
    for (int i = 0; i < iNumNodes; ++i)
    {
        const int iMap = piMap[i];
        if (iMap < 0)
            continue;
        ZVL_ASSERT_RETURN(iMap <= iNewMaxIndex, false);
        pTo[iMap] = pFrom[i];
        if (bIDs)
            pUsedNodes->SetID(iMap, nodes.GetID(i));
        if (bSourceIndices)
            pUsedNodes->SetSourceIndex(iMap, nodes.GetSourceIndex(i));
    }
    if (bInPlace && !pUsedNodes->SetNumNodes(iNewMaxIndex + 1))
        return false;
    pUsedNodes->FlagBoundingBoxDirty();
    return true;
}
