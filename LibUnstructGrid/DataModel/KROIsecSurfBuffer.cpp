#include "DataModel/KROIsecSurfBuffer.h"

#include "Foundation/KROVector.h"
#include "zvlAssert.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

// ---------------------------------------------------------------------------
// Buckets

// The room the last table of this thread left. Tables above kMaxSpareItems
// vertices are not kept.
struct KRIsecVertexBuckets::Spare
{
    std::vector<int> heads;
    std::vector<int> filed;
    std::vector<Entry> entries;
    // The slot shift the last table ended with: a thread's tables mostly
    // follow one another over the same part, and a table that starts at
    // its predecessor's size files its vertices without growing.
    int iSlotShift = 0;
};

namespace {

const size_t kMaxSpareItems = static_cast<size_t>(1) << 20;
// A thread's first table's slots: 2^10, grown as vertices come.
constexpr int kFirstSlotShift = 32 - 10;

} // namespace

KRIsecVertexBuckets::Spare& KRIsecVertexBuckets::ThreadSpare()
{
    thread_local Spare spare;
    return spare;
}

KRIsecVertexBuckets::~KRIsecVertexBuckets()
{
    Release();
}

void KRIsecVertexBuckets::Release()
{
    Spare& spare = ThreadSpare();
    if (m_iNumNodes > 0)
        spare.iSlotShift = m_iSlotShift;
    if (m_entries.capacity() > spare.entries.capacity() && m_entries.capacity() <= kMaxSpareItems)
    {
        m_entries.clear();
        spare.entries.swap(m_entries);
    }
    if (m_heads.capacity() > spare.heads.capacity() && m_heads.capacity() <= 2 * kMaxSpareItems)
    {
        m_heads.clear();
        spare.heads.swap(m_heads);
    }
    if (m_filed.capacity() > spare.filed.capacity() && m_filed.capacity() <= kMaxSpareItems)
    {
        m_filed.clear();
        spare.filed.swap(m_filed);
    }
    m_entries.clear();
    m_heads.clear();
    m_filed.clear();
    m_iSlotShift = 32;
    m_iNumNodes = 0;
}

void KRIsecVertexBuckets::Init(int iNumNodes)
{
    Release();
    if (iNumNodes <= 0)
        return;
    Spare& spare = ThreadSpare();
    spare.entries.swap(m_entries);
    spare.heads.swap(m_heads);
    spare.filed.swap(m_filed);
    m_entries.clear();
    m_filed.clear();
    // Its predecessor's size, for a part of no fewer than four nodes a
    // slot: a small part after a large one does not clear a large table.
    m_iSlotShift = kFirstSlotShift;
    while (spare.iSlotShift > 0 && m_iSlotShift > spare.iSlotShift && m_iSlotShift > 1 &&
           (static_cast<size_t>(1) << (33 - m_iSlotShift)) <= static_cast<size_t>(iNumNodes) / 4)
        --m_iSlotShift;
    m_heads.assign(static_cast<size_t>(1) << (32 - m_iSlotShift), 0);
    m_iNumNodes = iNumNodes;
}

void KRIsecVertexBuckets::File(int iVertex)
{
    Entry& entry = m_entries[static_cast<size_t>(iVertex)];
    int& iHead = m_heads[Slot(entry.iNode)];
    entry.iNext = iHead - 1;
    iHead = iVertex + 1;
}

void KRIsecVertexBuckets::Grow()
{
    --m_iSlotShift;
    m_heads.assign(static_cast<size_t>(1) << (32 - m_iSlotShift), 0);
    for (int iVertex : m_filed)
        File(iVertex);
}

int KRIsecVertexBuckets::FindIn(int iNode, const KRVector& point, double fSquaredDistance) const
{
    if (static_cast<unsigned int>(iNode) >= static_cast<unsigned int>(m_iNumNodes))
        return -1;
    const Entry* pEntries = m_entries.data();
    for (int v = m_heads[Slot(iNode)] - 1; v >= 0; v = pEntries[static_cast<size_t>(v)].iNext)
        if (pEntries[static_cast<size_t>(v)].iNode == iNode &&
            (pEntries[static_cast<size_t>(v)].position - point).L2Norm() <= fSquaredDistance)
            return v;
    return -1;
}

int KRIsecVertexBuckets::Find(int iNearNode, int iFarNode, const KRVector& point, double fSquaredDistance) const
{
    const int v = FindIn(iNearNode, point, fSquaredDistance);
    if (v >= 0 || iFarNode == iNearNode)
        return v;
    return FindIn(iFarNode, point, fSquaredDistance);
}

void KRIsecVertexBuckets::Insert(int iNode, int iVertex, const KRVector& position)
{
    if (iVertex < 0)
        return;
    // Output vertices arrive in order, so the next one is appended; a gap
    // (never left by the merge) is filled with unfiled entries.
    if (m_entries.size() <= static_cast<size_t>(iVertex))
    {
        if (m_entries.size() < static_cast<size_t>(iVertex))
            m_entries.resize(static_cast<size_t>(iVertex), Entry{KRVector(0.0, 0.0, 0.0), -1, -1});
        m_entries.push_back(Entry{position, -1, -1});
    }
    if (static_cast<unsigned int>(iNode) >= static_cast<unsigned int>(m_iNumNodes))
        return;
    Entry& entry = m_entries[static_cast<size_t>(iVertex)];
    entry.position = position;
    entry.iNode = iNode;
    m_filed.push_back(iVertex);
    // At most one filed vertex per two slots keeps the chains short.
    if (m_iSlotShift > 1 && m_filed.size() * 2 > m_heads.size())
        Grow();
    else
        File(iVertex);
}

// ---------------------------------------------------------------------------
// Buffer

KRIsecSurfBuffer::KRIsecSurfBuffer() : m_pafScalars(nullptr), m_paVectors(nullptr), m_pafContours(nullptr) {}

KRIsecSurfBuffer::~KRIsecSurfBuffer()
{
    delete m_pafScalars;
    delete m_paVectors;
    delete m_pafContours;
}

void KRIsecSurfBuffer::Configure(bool bScalars, bool bVectors, bool bContours)
{
    if (bScalars && !m_pafScalars)
        m_pafScalars = new KRRealArray;
    if (bVectors && !m_paVectors)
        m_paVectors = new KRVectorArray;
    if (bContours && !m_pafContours)
        m_pafContours = new KRRealArray;
}

void KRIsecSurfBuffer::Alloc(int iNumPolygons, int iNumVertices)
{
    const int p = iNumPolygons < 1 ? 1 : iNumPolygons;
    const int v = iNumVertices < 1 ? 1 : iNumVertices;
    auto reserve = [](KRArray& array, int iCapacity) {
        if (array.GetNumAllocated() < iCapacity)
            array.Alloc(iCapacity);
        else
            array.SetNumItems(0);
    };
    reserve(m_aNodes, v);
    reserve(m_aiKeys, v);
    reserve(m_aiFarKeys, v);
    reserve(m_aiConn, v);
    if (m_pafScalars)
        reserve(*m_pafScalars, v);
    if (m_paVectors)
        reserve(*m_paVectors, v);
    if (m_pafContours)
        reserve(*m_pafContours, v);
    reserve(m_aubNumVertsInPoly, p);
    reserve(m_aiSourceElements, p);
}

void KRIsecSurfBuffer::SetNumItemsZero()
{
    m_aNodes.SetNumItems(0);
    m_aiKeys.SetNumItems(0);
    m_aiFarKeys.SetNumItems(0);
    m_aiConn.SetNumItems(0);
    m_aubNumVertsInPoly.SetNumItems(0);
    m_aiSourceElements.SetNumItems(0);
    if (m_pafScalars)
        m_pafScalars->SetNumItems(0);
    if (m_paVectors)
        m_paVectors->SetNumItems(0);
    if (m_pafContours)
        m_pafContours->SetNumItems(0);
}

KRIsecSurfBuffer::VertexAppender::VertexAppender(KRIsecSurfBuffer* pBuffer) : m_pBuffer(pBuffer)
{
    Open();
}

namespace {

// The writable end of an array (its slots valued once, on the first take
// after an allocation) and the room after it.
template <class T, class Array>
T* OpenEnd(Array* pArray, int* piRoom)
{
    const int iRoom = pArray->GetNumAllocated() - pArray->GetNumItems();
    if (iRoom < *piRoom)
        *piRoom = iRoom;
    T* pData = pArray->GetDataPtr();
    return pData ? pData + pArray->GetNumItems() : nullptr;
}

// Grows an array's allocation to at least iNumSlots slots, its real buffer
// geometrically.
void GrowTo(KRArray* pArray, int iNumSlots)
{
    if (pArray->GetNumAllocated() < iNumSlots)
        pArray->Realloc(iNumSlots);
}

} // namespace

void KRIsecSurfBuffer::VertexAppender::Open()
{
    KRIsecSurfBuffer& b = *m_pBuffer;
    m_iNumAdded = 0;
    m_iFirstVertex = b.m_aNodes.GetNumItems();
    int iRoom = 0x7fffffff;
    m_pNodes = OpenEnd<KRVector>(&b.m_aNodes, &iRoom);
    m_piKeys = OpenEnd<int>(&b.m_aiKeys, &iRoom);
    m_piFarKeys = OpenEnd<int>(&b.m_aiFarKeys, &iRoom);
    m_piConn = OpenEnd<int>(&b.m_aiConn, &iRoom);
    m_pfScalars = b.m_pafScalars ? OpenEnd<double>(b.m_pafScalars, &iRoom) : nullptr;
    m_pVectors = b.m_paVectors ? OpenEnd<KRVector>(b.m_paVectors, &iRoom) : nullptr;
    m_pfContours = b.m_pafContours ? OpenEnd<double>(b.m_pafContours, &iRoom) : nullptr;
    // An array without a buffer has no room.
    const bool bAll = m_pNodes && m_piKeys && m_piFarKeys && m_piConn && (m_pfScalars || !b.m_pafScalars) &&
                      (m_pVectors || !b.m_paVectors) && (m_pfContours || !b.m_pafContours);
    m_iRoom = bAll && iRoom > 0 ? iRoom : 0;
}

void KRIsecSurfBuffer::VertexAppender::Commit()
{
    if (m_iNumAdded == 0)
        return;
    KRIsecSurfBuffer& b = *m_pBuffer;
    const int n = m_iNumAdded;
    b.m_aNodes.SetNumItems(b.m_aNodes.GetNumItems() + n);
    b.m_aiKeys.SetNumItems(b.m_aiKeys.GetNumItems() + n);
    b.m_aiFarKeys.SetNumItems(b.m_aiFarKeys.GetNumItems() + n);
    b.m_aiConn.SetNumItems(b.m_aiConn.GetNumItems() + n);
    if (b.m_pafScalars)
        b.m_pafScalars->SetNumItems(b.m_pafScalars->GetNumItems() + n);
    if (b.m_paVectors)
        b.m_paVectors->SetNumItems(b.m_paVectors->GetNumItems() + n);
    if (b.m_pafContours)
        b.m_pafContours->SetNumItems(b.m_pafContours->GetNumItems() + n);
    m_iFirstVertex += n;
    m_iRoom -= n;
    m_iNumAdded = 0;
    m_pNodes += n;
    m_piKeys += n;
    m_piFarKeys += n;
    m_piConn += n;
    if (m_pfScalars)
        m_pfScalars += n;
    if (m_pVectors)
        m_pVectors += n;
    if (m_pfContours)
        m_pfContours += n;
}

bool KRIsecSurfBuffer::VertexAppender::Grow(int iNumVertices)
{
    Commit();
    KRIsecSurfBuffer& b = *m_pBuffer;
    // Room for this polygon and as many vertices again as the arrays hold,
    // so that growing stays rare.
    const long long llWanted =
        static_cast<long long>(std::max(b.m_aNodes.GetNumItems(), b.m_aiConn.GetNumItems())) * 2 + iNumVertices;
    if (iNumVertices < 0 || llWanted > 0x7fffffff)
        return false;
    const int iWanted = static_cast<int>(llWanted);
    KRArray* apArrays[] = {&b.m_aNodes, &b.m_aiKeys, &b.m_aiFarKeys, &b.m_aiConn, b.m_pafScalars, b.m_paVectors,
                           b.m_pafContours};
    for (KRArray* pArray : apArrays)
        if (pArray)
            GrowTo(pArray, std::max(iWanted, pArray->GetNumItems() + iNumVertices));
    Open();
    return iNumVertices <= m_iRoom;
}

namespace {

// The value array of the buffer as a pointer and a count (0 for none).
template <class T, class Array>
const T* ValuesOf(const Array* pa, int* piNum)
{
    *piNum = pa ? pa->GetNumItems() : 0;
    return pa ? pa->GetDataPtr() : nullptr;
}

} // namespace

inline void KRIsecVertexBuckets::FileNext(int iNode, int iVertex, const KRVector& position)
{
    if (static_cast<unsigned int>(iNode) >= static_cast<unsigned int>(m_iNumNodes) ||
        static_cast<size_t>(iVertex) != m_entries.size() || (m_filed.size() + 1) * 2 > m_heads.size())
    {
        FileOther(iNode, iVertex, position);
        return;
    }
    m_filed.push_back(iVertex);
    int& iHead = m_heads[Slot(iNode)];
    m_entries.push_back(Entry{position, iHead - 1, iNode});
    iHead = iVertex + 1;
}

void KRIsecVertexBuckets::FileOther(int iNode, int iVertex, const KRVector& position)
{
    // The merge's vertices follow the table's: the next one is appended and
    // filed at the head of its slot, growing the table first when it is
    // due. Anything else (a gap, a node outside the table) takes the
    // general path.
    if (static_cast<unsigned int>(iNode) >= static_cast<unsigned int>(m_iNumNodes) ||
        static_cast<size_t>(iVertex) != m_entries.size())
    {
        Insert(iNode, iVertex, position);
        return;
    }
    m_filed.push_back(iVertex);
    if (m_iSlotShift > 1 && m_filed.size() * 2 > m_heads.size())
    {
        m_entries.push_back(Entry{position, -1, iNode});
        Grow();
        return;
    }
    int& iHead = m_heads[Slot(iNode)];
    m_entries.push_back(Entry{position, iHead - 1, iNode});
    iHead = iVertex + 1;
}

int KRIsecVertexBuckets::Merge(const int* piConn, int iNumConn, const KRVector* pNodes, const int* piKeys,
                               const int* piFarKeys, int iNumVertices, double fSquaredDistance, int iFirstNew,
                               int* piOutConn, int* piNumOutConn, int* piNewSources)
{
    // The table's arrays and sizes in locals (the stores of the walk could
    // otherwise be its own sizes to the compiler), taken again after each
    // vertex filed.
    const unsigned int uiNumNodes = static_cast<unsigned int>(m_iNumNodes);
    const int* piHeads = m_heads.data();
    const Entry* pEntries = m_entries.data();
    int iShift = m_iSlotShift;
    auto slot = [&](int iNode) {
        return static_cast<size_t>((static_cast<uint32_t>(iNode) * 0x9E3779B1u) >> iShift);
    };
    auto findIn = [&](int iNode, const KRVector& p) {
        for (int v = piHeads[slot(iNode)] - 1; v >= 0;)
        {
            const Entry& entry = pEntries[static_cast<size_t>(v)];
            if (entry.iNode == iNode && (entry.position - p).L2Norm() <= fSquaredDistance)
                return v;
            v = entry.iNext;
        }
        return -1;
    };
    // The heads of the vertices a few entries on are asked for while this
    // one is merged: they lie all over the node table. A slot lies in the
    // table whatever the node, and asking for a head reads nothing, so
    // nodes outside the table need no test here (a table of no nodes, with
    // no slots nor a slot shift that a 32-bit hash can take, is walked
    // without). Always inlined: as a call the compiler takes it for a pure
    // function and drops it.
    constexpr int kAhead = 24;
    auto prefetch = [&](int c) __attribute__((always_inline)) {
        const int v = piConn[c];
        if (static_cast<unsigned int>(v) >= static_cast<unsigned int>(iNumVertices))
            return;
        __builtin_prefetch(piHeads + slot(piKeys[v]));
        __builtin_prefetch(piHeads + slot(piFarKeys[v]));
    };
    int iNumNew = 0;
    int iNumOut = 0;
    auto merge = [&](int c) __attribute__((always_inline)) {
        const int v = piConn[c];
        if (static_cast<unsigned int>(v) >= static_cast<unsigned int>(iNumVertices))
            return;
        const KRVector& p = pNodes[v];
        const int iNear = piKeys[v];
        const int iFar = piFarKeys[v];
        int iFound = static_cast<unsigned int>(iNear) < uiNumNodes ? findIn(iNear, p) : -1;
        if (iFound < 0 && iFar != iNear && static_cast<unsigned int>(iFar) < uiNumNodes)
            iFound = findIn(iFar, p);
        if (iFound >= 0)
        {
            piOutConn[iNumOut++] = iFound;
            return;
        }
        const int iNew = iFirstNew + iNumNew;
        piOutConn[iNumOut++] = iNew;
        piNewSources[iNumNew++] = v;
        FileNext(iNear, iNew, p);
        piHeads = m_heads.data();
        pEntries = m_entries.data();
        iShift = m_iSlotShift;
    };
    int c = 0;
    if (uiNumNodes == 0)
    {
        for (; c < iNumConn; ++c)
            merge(c);
        *piNumOutConn = iNumOut;
        return iNumNew;
    }
    const int iAhead = std::min(kAhead, iNumConn);
    for (int i = 0; i < iAhead; ++i)
        prefetch(i);
    for (; c + kAhead < iNumConn; ++c)
    {
        prefetch(c + kAhead);
        merge(c);
    }
    for (; c < iNumConn; ++c)
        merge(c);
    *piNumOutConn = iNumOut;
    return iNumNew;
}

void KRIsecSurfBuffer::ExtractPolygonsNoDups(KRIsecVertexBuckets* pBuckets, double fSquaredDistance,
                                             KRVectorArray* paRetNodes, KRIntArray* paiRetConn,
                                             KRUbyteArray* paubRetNumVertsInPoly, KRIntArray* paiRetSourcElIndices,
                                             KRFEMResultMappingType scalarMapping, KRRealArray* pafRetScalars,
                                             KRFEMResultMappingType vectorMapping, KRVectorArray* paRetVectors,
                                             KRFEMResultMappingType contourMapping,
                                             KRRealArray* pafRetContours) const
{
    ZVL_ASSERT_RETURN(pBuckets && paRetNodes && paiRetConn && paubRetNumVertsInPoly && paiRetSourcElIndices, );
    const int iNumConn = m_aiConn.GetNumItems();
    const int iNumPolygons = m_aubNumVertsInPoly.GetNumItems();
    // A vertex needs both its nodes; the scan gives every vertex both.
    const int iNumVertices = std::min(m_aNodes.GetNumItems(), std::min(m_aiKeys.GetNumItems(), m_aiFarKeys.GetNumItems()));
    const int* piConn = m_aiConn.GetDataPtr();
    const KRVector* pNodes = m_aNodes.GetDataPtr();
    const int* piKeys = m_aiKeys.GetDataPtr();
    const int* piFarKeys = m_aiFarKeys.GetDataPtr();

    int iNumScalars = 0;
    int iNumVectors = 0;
    int iNumContours = 0;
    const double* pfScalars = ValuesOf<double>(m_pafScalars, &iNumScalars);
    const KRVector* pVectors = ValuesOf<KRVector>(m_paVectors, &iNumVectors);
    const double* pfContours = ValuesOf<double>(m_pafContours, &iNumContours);
    const bool bNodeScalars = pafRetScalars && scalarMapping == KRFEM_RESMAPPING_NODES;
    const bool bNodeVectors = paRetVectors && vectorMapping == KRFEM_RESMAPPING_NODES;
    const bool bNodeContours = pafRetContours && contourMapping == KRFEM_RESMAPPING_NODES;

    // The walk writes the entries and the buffer vertices of the new output
    // vertices into the thread's scratch, appended to the outputs in one
    // copy each after it (room made in an output is zeroed before it can be
    // written, so writing there would cost a second pass).
    struct Scratch
    {
        std::vector<int> conn;
        std::vector<int> newSources;
        std::vector<KRVector> vectors;
        std::vector<double> reals;
    };
    thread_local Scratch scratch;
    // Room for a value per entry covers every output of the range.
    const size_t uiRoom = static_cast<size_t>(std::max(iNumConn, iNumPolygons));
    if (scratch.conn.size() < uiRoom)
    {
        scratch.conn.resize(uiRoom);
        scratch.newSources.resize(uiRoom);
        scratch.vectors.resize(uiRoom);
        scratch.reals.resize(uiRoom);
    }
    int* piOutConn = scratch.conn.data();
    int* piNewSources = scratch.newSources.data();
    const int iFirstNew = paRetNodes->GetNumItems();
    int iNumOutConn = 0;
    const int iNumNew = pBuckets->Merge(piConn, iNumConn, pNodes, piKeys, piFarKeys, iNumVertices, fSquaredDistance,
                                        iFirstNew, piOutConn, &iNumOutConn, piNewSources);
    KRAppendValues(paiRetConn, piOutConn, iNumOutConn);

    // The new vertices and their values per node, each in a loop of its own.
    KRVector* pNewNodes = scratch.vectors.data();
    for (int i = 0; i < iNumNew; ++i)
        pNewNodes[i] = pNodes[piNewSources[i]];
    KRAppendValues(paRetNodes, pNewNodes, iNumNew);
    auto perNode = [&](bool bNode, auto* paOut, const auto* pIn, int iNumIn, auto* pOut, const auto& undefined) {
        if (!bNode)
            return;
        for (int i = 0; i < iNumNew; ++i)
        {
            const int v = piNewSources[i];
            pOut[i] = v < iNumIn ? pIn[v] : undefined;
        }
        KRAppendValues(paOut, pOut, iNumNew);
    };
    perNode(bNodeScalars, pafRetScalars, pfScalars, iNumScalars, scratch.reals.data(), KR_UNDEFINED_REAL);
    perNode(bNodeVectors, paRetVectors, pVectors, iNumVectors, scratch.vectors.data(), KR_UNDEFINED_VECTOR);
    perNode(bNodeContours, pafRetContours, pfContours, iNumContours, scratch.reals.data(), KR_UNDEFINED_REAL);

    // Per polygon: the value at its first vertex; per connectivity entry:
    // the value of the entry's vertex. Values per node were written above.
    auto perPolygonOrEntry = [&](KRFEMResultMappingType mapping, auto* paOut, const auto* pIn, int iNumIn,
                                 auto* pOut, const auto& undefined) {
        if (!paOut)
            return;
        auto at = [&](int i) {
            return static_cast<unsigned int>(i) < static_cast<unsigned int>(iNumIn) ? pIn[i] : undefined;
        };
        if (mapping == KRFEM_RESMAPPING_ELEMENT)
        {
            const unsigned char* pubCounts = m_aubNumVertsInPoly.GetDataPtr();
            int iFirst = 0;
            for (int i = 0; i < iNumPolygons; ++i)
            {
                pOut[i] = at(iFirst);
                iFirst += pubCounts[i];
            }
            KRAppendValues(paOut, pOut, iNumPolygons);
        }
        else if (mapping == KRFEM_RESMAPPING_ELEMENT_NODES)
        {
            for (int c = 0; c < iNumConn; ++c)
                pOut[c] = at(piConn[c]);
            KRAppendValues(paOut, pOut, iNumConn);
        }
    };
    perPolygonOrEntry(scalarMapping, pafRetScalars, pfScalars, iNumScalars, scratch.reals.data(), KR_UNDEFINED_REAL);
    perPolygonOrEntry(vectorMapping, paRetVectors, pVectors, iNumVectors, scratch.vectors.data(),
                      KR_UNDEFINED_VECTOR);
    // Contours per element are refused before the merge; none are laid out.
    if (contourMapping == KRFEM_RESMAPPING_ELEMENT_NODES)
        perPolygonOrEntry(contourMapping, pafRetContours, pfContours, iNumContours, scratch.reals.data(),
                          KR_UNDEFINED_REAL);

    KRAppendValues(paubRetNumVertsInPoly, m_aubNumVertsInPoly.GetDataPtr(), iNumPolygons);
    KRAppendValues(paiRetSourcElIndices, m_aiSourceElements.GetDataPtr(), m_aiSourceElements.GetNumItems());
    // A range far larger than the scan's leaves no scratch of its size
    // behind on the thread.
    if (uiRoom > kMaxSpareItems)
        scratch = Scratch();
}

void KRIsecSurfBuffer::ExtractPolygons(KRVectorArray* paRetNodes, KRIntArray* paiRetConn,
                                       KRUbyteArray* paubRetNumVertsInPoly, KRIntArray* paiRetSourcElIndices,
                                       KRRealArray* pafRetScalars, KRVectorArray* paRetVectors,
                                       KRRealArray* pafRetContours) const
{
    ZVL_ASSERT_RETURN(paRetNodes && paiRetConn && paubRetNumVertsInPoly && paiRetSourcElIndices, );
    const int iOffset = paRetNodes->GetNumItems();
    KRAppendValues(paRetNodes, m_aNodes.GetDataPtr(), m_aNodes.GetNumItems());
    for (int c = 0; c < m_aiConn.GetNumItems(); ++c)
        paiRetConn->AddGrow(m_aiConn.GetDataPtr()[c] + iOffset);
    if (pafRetScalars && m_pafScalars)
        KRAppendValues(pafRetScalars, m_pafScalars->GetDataPtr(), m_pafScalars->GetNumItems());
    if (paRetVectors && m_paVectors)
        KRAppendValues(paRetVectors, m_paVectors->GetDataPtr(), m_paVectors->GetNumItems());
    if (pafRetContours && m_pafContours)
        KRAppendValues(pafRetContours, m_pafContours->GetDataPtr(), m_pafContours->GetNumItems());
    KRAppendValues(paubRetNumVertsInPoly, m_aubNumVertsInPoly.GetDataPtr(), m_aubNumVertsInPoly.GetNumItems());
    KRAppendValues(paiRetSourcElIndices, m_aiSourceElements.GetDataPtr(), m_aiSourceElements.GetNumItems());
}
