/*
 * Keeps node positions in one array, with user ids and source indices in optional arrays parallel
 * to it, so one index addresses the same node in each. Changes to positions end by flagging the
 * bounding box, changes to ids or source indices by calling IDsChanged or SourceIndicesChanged.
 * Find relies on this: it builds its id index on demand and compares change counts to tell whether
 * the index is still current. FindIndices answers many ids at once without that index, choosing a
 * search method by the counts and the spread of the ids.
 */
#include "Foundation/KRONodes.h"

#include "Foundation/KROIntMultiMap.h"
#include "Foundation/KROLargeBuffer.h"
#include "zvlAssert.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <utility>
#include <vector>

// A null id or source array means the nodes carry none. AddGrow, SetID and SetIDPtr do not create
// a missing one; CopyIDArray, SetIDArray and SetSourceIndicesInOrder can bring one in later.
KRNodes::KRNodes(bool bWithIDs, bool bWithSourceIndices)
    : m_paNodes(new KRVectorArray), m_paiIDs(bWithIDs ? new KRIntArray : nullptr),
      m_paiSourceIndices(bWithSourceIndices ? new KRIntArray : nullptr), m_iVersion(0)
{
    InitIDIndex();
}

// Takes over the arrays themselves: DeleteArrays deletes them, so they must come from new and have
// no other owner. The id and source arrays may be null.
KRNodes::KRNodes(KRVectorArray* pNodeArray, KRIntArray* paiIDs, KRIntArray* paiSourceIndices)
    : m_paNodes(pNodeArray), m_paiIDs(paiIDs), m_paiSourceIndices(paiSourceIndices), m_iVersion(0)
{
    InitIDIndex();
    ZVL_ASSERT(pNodeArray);
    // The positions are present from construction on.
    if (!m_paNodes)
        m_paNodes = new KRVectorArray;
}

// One count serves all three buffers, so piIDs and piSourceIndices, when given, need iNumItems
// entries each.
KRNodes::KRNodes(KRVector* pNodes, int iNumItems, int* piIDs, int* piSourceIndices)
    : m_paNodes(nullptr), m_paiIDs(nullptr), m_paiSourceIndices(nullptr), m_iVersion(0)
{
    // Checked before anything is allocated: a throwing assertion leaves
    // nothing behind.
    ZVL_ASSERT(pNodes);
    ZVL_ASSERT(iNumItems > 0);
    InitIDIndex();
    m_paNodes = new KRVectorArray;
    if (!pNodes || iNumItems <= 0)
        return;
    m_paNodes->SetDataPtr(pNodes, iNumItems);
    if (piIDs)
    {
        m_paiIDs = new KRIntArray;
        m_paiIDs->SetDataPtr(piIDs, iNumItems);
    }
    if (piSourceIndices)
    {
        m_paiSourceIndices = new KRIntArray;
        m_paiSourceIndices->SetDataPtr(piSourceIndices, iNumItems);
    }
}

KRNodes::~KRNodes()
{
    DeleteArrays();
}

// Leaves even the positions null, so a caller that keeps the object alive must create a new array,
// as Copy does.
void KRNodes::DeleteArrays()
{
    delete m_paNodes;
    m_paNodes = nullptr;
    delete m_paiIDs;
    m_paiIDs = nullptr;
    delete m_paiSourceIndices;
    m_paiSourceIndices = nullptr;
    IDsChanged();
    SourceIndicesChanged();
}

void KRNodes::AssignArray(KRIntArray*& paiTarget, KRIntArray const& aiSource)
{
    if (&aiSource == paiTarget)
        return;
    if (!paiTarget)
        paiTarget = new KRIntArray;
    *paiTarget = aiSource;
}

// Takes ownership of paiSource and deletes the array held before; a null source just drops it.
// Without the identity test, handing back the array already held would delete it and keep a
// dangling pointer.
void KRNodes::AdoptArray(KRIntArray*& paiTarget, KRIntArray* paiSource)
{
    if (paiSource == paiTarget)
        return;
    delete paiTarget;
    paiTarget = paiSource;
}

// ---------------------------------------------------------------------------
// Access

void KRNodes::SetID(int iIndex, int iID)
{
    ZVL_ASSERT_RETURN(m_paiIDs, );
    m_paiIDs->Set(iIndex, iID);
    // Makes the index used by Find stale; without this a lookup could still answer with the old
    // id.
    IDsChanged();
}

void KRNodes::SetSourceIndex(int iIndex, int iSourceIndex)
{
    ZVL_ASSERT_RETURN(m_paiSourceIndices, );
    m_paiSourceIndices->Set(iIndex, iSourceIndex);
    SourceIndicesChanged();
}

void KRNodes::GetNode(int iIndex, KRNode* pNode) const
{
    ZVL_ASSERT_RETURN(pNode, );
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < GetNumNodes(), );
    pNode->Set(Get(iIndex), GetID(iIndex), GetSourceIndex(iIndex));
}

// The id index and what it was built from. uBuiltFor is the id-change count
// it was built at plus one (0: not built); it is published last, with
// release order, so a reader that sees it current sees the whole map. The
// map changes only under the lock and only when it is stale, which needs a
// change of the ids, and no change may run beside readers.
struct KRNodes::IDIndex
{
    // Serialises building only; a reader that finds the index current does not take it.
    std::mutex mutex;
    std::atomic<std::uint64_t> uBuiltFor{0};
    // Buffer and count the map was built from, compared along with the change count before the map
    // is used.
    std::atomic<const int*> piIDs{nullptr};
    std::atomic<int> iNumIDs{0};
    KRIntMultiMap map;
};

namespace {

// Below this many ids a scan is as fast as the index and needs no memory.
constexpr int kNodesIDIndexMinIDs = 32;

} // namespace

// Find dereferences m_pIDIndex without a null test, so each constructor here calls this before it
// returns.
void KRNodes::InitIDIndex()
{
    m_pIDIndex.reset(new IDIndex);
}

// Gives -1 when there are no ids or none matches. Although const, a call may build the shared
// index, which is why that step is locked.
int KRNodes::Find(int iID) const
{
    if (!m_paiIDs)
        return -1;
    const int* piIDs = m_paiIDs->GetDataPtr();
    const int iNumIDs = m_paiIDs->GetNumItems();
    if (iNumIDs < kNodesIDIndexMinIDs)
    {
        for (int i = 0; i < iNumIDs; ++i)
            if (piIDs[i] == iID)
                return i;
        return -1;
    }
    IDIndex& index = *m_pIDIndex;
    // After three counted changes uWanted is 4; an index built after two holds 3 and is rebuilt.
    const std::uint64_t uWanted = m_uIDsChanges + 1;
    auto isCurrent = [&](std::memory_order order) {
        return index.uBuiltFor.load(order) == uWanted && index.piIDs.load(std::memory_order_relaxed) == piIDs &&
               index.iNumIDs.load(std::memory_order_relaxed) == iNumIDs;
    };
    // The acquire load pairs with the release store below: a thread that reads the wanted number
    // also sees the finished map and the buffer and count stored before it.
    if (!isCurrent(std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> lock(index.mutex);
        // Another thread may have built the index while this one waited. Relaxed order is enough
        // here because the mutex already orders the two threads.
        if (!isCurrent(std::memory_order_relaxed))
        {
            // Should Build throw, the 0 stays behind and the next lookup builds again instead of
            // using a half-filled map.
            index.uBuiltFor.store(0, std::memory_order_relaxed);
            index.map.Build(piIDs, iNumIDs, nullptr, iNumIDs);
            index.piIDs.store(piIDs, std::memory_order_relaxed);
            index.iNumIDs.store(iNumIDs, std::memory_order_relaxed);
            index.uBuiltFor.store(uWanted, std::memory_order_release);
        }
    }
    return index.map.FindFirst(iID);
}

namespace {

// Few ids against many nodes: the distinct ids sorted, and one pass over the
// nodes testing each by binary search among them; no node-sized memory.
void FindFewIDs(int const* piNodeIDs, int iNumNodeIDs, int const* piIDs, int iNumIDs, int* piIndices)
{
    std::vector<int> aiKeys(piIDs, piIDs + iNumIDs);
    std::sort(aiKeys.begin(), aiKeys.end());
    // Repeated ids collapse into one key, so iNumOpen counts distinct ids and the pass over the
    // nodes can stop once each has been found. Node ids {7, 3, 7} queried with {7, 9, 7} give keys
    // {7, 9}, first nodes {0, -1} and the result {0, -1, 0}.
    aiKeys.erase(std::unique(aiKeys.begin(), aiKeys.end()), aiKeys.end());
    std::vector<int> aiFirst(aiKeys.size(), -1);
    size_t iNumOpen = aiKeys.size();
    for (int i = 0; i < iNumNodeIDs && iNumOpen > 0; ++i)
    {
        const auto it = std::lower_bound(aiKeys.begin(), aiKeys.end(), piNodeIDs[i]);
        if (it == aiKeys.end() || *it != piNodeIDs[i])
            continue;
        int& iFirst = aiFirst[static_cast<size_t>(it - aiKeys.begin())];
        // Only the first hit is kept, so a node id that occurs several times yields its lowest
        // index.
        if (iFirst < 0)
        {
            iFirst = i;
            --iNumOpen;
        }
    }
    for (int i = 0; i < iNumIDs; ++i)
    {
        // Each queried id is among the keys, so the search lands on it and needs no test for a
        // miss.
        const auto it = std::lower_bound(aiKeys.begin(), aiKeys.end(), piIDs[i]);
        piIndices[i] = aiFirst[static_cast<size_t>(it - aiKeys.begin())];
    }
}

// Node ids in a range not much wider than their count (the usual numbering):
// a table from id to first node, then one lookup per id.
void FindByTable(int const* piNodeIDs, int iNumNodeIDs, int iMinID, size_t iRange, int const* piIDs, int iNumIDs,
                 int* piIndices)
{
    std::vector<int> aiFirst(iRange, -1);
    // Runs backwards so that the lowest index is written last and wins: node ids {5, 6, 5} with
    // minimum 5 give the table {0, 1}.
    for (int i = iNumNodeIDs - 1; i >= 0; --i)
        aiFirst[static_cast<size_t>(static_cast<long long>(piNodeIDs[i]) - iMinID)] = i;
    for (int i = 0; i < iNumIDs; ++i)
    {
        // Widened before subtracting, since the difference of two ints may not fit an int. An id
        // outside the table keeps the -1 that FindIndices filled in.
        const long long llSlot = static_cast<long long>(piIDs[i]) - iMinID;
        if (llSlot >= 0 && static_cast<size_t>(llSlot) < iRange)
            piIndices[i] = aiFirst[static_cast<size_t>(llSlot)];
    }
}

// Scattered node ids: the nodes sorted by id and index, binary search per id.
void FindBySortedNodes(int const* piNodeIDs, int iNumNodeIDs, int const* piIDs, int iNumIDs, int* piIndices)
{
    std::vector<std::pair<int, int>> aNodes(static_cast<size_t>(iNumNodeIDs));
    for (int i = 0; i < iNumNodeIDs; ++i)
        aNodes[static_cast<size_t>(i)] = {piNodeIDs[i], i};
    std::sort(aNodes.begin(), aNodes.end());
    for (int i = 0; i < iNumIDs; ++i)
    {
        // INT_MIN sorts before any node index, so the search lands on the pair with the smallest
        // index for the id: with pairs (40, 2) and (40, 9), id 40 gives 2.
        const auto it = std::lower_bound(aNodes.begin(), aNodes.end(), std::make_pair(piIDs[i], INT_MIN));
        if (it != aNodes.end() && it->first == piIDs[i])
            piIndices[i] = it->second;
    }
}

} // namespace

// Writes one index per queried id, -1 where there is none, and returns the number found; an id
// queried twice counts twice. The three search methods agree on the result, the lowest matching
// index, and differ only in time and memory.
int KRNodes::FindIndices(int const* piIDs, int iNumIDs, int* piIndices) const
{
    ZVL_ASSERT_RETURN(iNumIDs >= 0, 0);
    ZVL_ASSERT_RETURN(iNumIDs == 0 || (piIDs && piIndices), 0);
    // Comes before the early return so the output is defined even without node ids, and because
    // two of the search methods write hits only.
    std::fill(piIndices, piIndices + iNumIDs, -1);
    const int iNumNodeIDs = m_paiIDs ? m_paiIDs->GetNumItems() : 0;
    if (iNumNodeIDs == 0 || iNumIDs == 0)
        return 0;
    const int* piNodeIDs = m_paiIDs->GetDataPtr();

    // With 1600 node ids, up to 100 queried ids take this branch. Below 16 node ids the limit is 0
    // and the branch is not taken, as at least one id is queried here.
    if (iNumIDs <= iNumNodeIDs / 16)
    {
        FindFewIDs(piNodeIDs, iNumNodeIDs, piIDs, iNumIDs, piIndices);
    }
    else
    {
        const auto [minIt, maxIt] = std::minmax_element(piNodeIDs, piNodeIDs + iNumNodeIDs);
        // Needs the wider type: ids reaching from INT_MIN to INT_MAX span 2^32 values.
        const long long llRange = static_cast<long long>(*maxIt) - *minIt + 1;
        // For 1000 node ids the table may have up to 5024 entries: ids 1 to 1000 fit easily, while
        // two groups of ids a million apart are sorted instead.
        if (llRange <= 4LL * iNumNodeIDs + 1024)
            FindByTable(piNodeIDs, iNumNodeIDs, *minIt, static_cast<size_t>(llRange), piIDs, iNumIDs, piIndices);
        else
            FindBySortedNodes(piNodeIDs, iNumNodeIDs, piIDs, iNumIDs, piIndices);
    }
    return static_cast<int>(std::count_if(piIndices, piIndices + iNumIDs, [](int iIndex) { return iIndex >= 0; }));
}

// ---------------------------------------------------------------------------
// Changes

void KRNodes::Set(int iIndex, KRVector const& pos)
{
    m_paNodes->Set(iIndex, pos);
    FlagBoundingBoxDirty();
}

void KRNodes::Set(unsigned long iIndex, KRVector const& pos)
{
    m_paNodes->Set(static_cast<size_t>(iIndex), pos);
    FlagBoundingBoxDirty();
}

void KRNodes::Set(int iIndex, KRNode const& node)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < GetNumNodes(), );
    Set(iIndex, node.GetPos());
    // A negative id or source index in the node means "not given" and leaves the stored value
    // alone. A non-negative one needs its array to exist, which SetID and SetSourceIndex check.
    if (node.GetID() >= 0)
        SetID(iIndex, node.GetID());
    if (node.GetSourceIndex() >= 0)
        SetSourceIndex(iIndex, node.GetSourceIndex());
    FlagBoundingBoxDirty();
}

// Returns the index of the new node, which is appended at the end.
int KRNodes::AddGrow(KRVector const& pos, int iID, int iSourceIndex)
{
    m_paNodes->AddGrow(pos);
    // An id or source index without an array to hold it is reported, since it would be lost.
    ZVL_ASSERT(iID < 0 || m_paiIDs);
    ZVL_ASSERT(iSourceIndex < 0 || m_paiSourceIndices);
    if (m_paiIDs)
    {
        // Appended even when iID is negative; skipping it would shift the ids of later nodes
        // against their positions.
        m_paiIDs->AddGrow(iID);
        ZVL_ASSERT(m_paiIDs->GetNumItems() == m_paNodes->GetNumItems());
        IDsChanged();
    }
    if (m_paiSourceIndices)
    {
        m_paiSourceIndices->AddGrow(iSourceIndex);
        SourceIndicesChanged();
        ZVL_ASSERT(m_paiSourceIndices->GetNumItems() == m_paNodes->GetNumItems());
    }
    m_boundingBox.Add(pos);
    FlagBoundingBoxDirty();
    return GetNumNodes() - 1;
}

void KRNodes::AddGrow(KRNode const* pNodes, int iNumNodes)
{
    ZVL_ASSERT_RETURN(pNodes, );
    ZVL_ASSERT_RETURN(iNumNodes > 0, );
    for (int i = 0; i < iNumNodes; ++i)
        AddGrow(pNodes[i].GetPos(), pNodes[i].GetID(), pNodes[i].GetSourceIndex());
    FlagBoundingBoxDirty();
}

// iIndex must name an existing node, so this cannot append or fill an empty set; AddGrow does
// that.
bool KRNodes::Insert(int iIndex, KRVector const& pos, int iID, int iSourceIndex)
{
    ZVL_ASSERT_RETURN(m_paNodes, false);
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumNodes()), false);
    // Stricter than AddGrow: a negative id is also reported when there is an id array.
    ZVL_ASSERT(((iID < 0) && !m_paiIDs) || ((iID >= 0) && m_paiIDs));
    ZVL_ASSERT(((iSourceIndex < 0) && !m_paiSourceIndices) || ((iSourceIndex >= 0) && m_paiSourceIndices));
    m_paNodes->Insert(iIndex, pos);
    // The arrays stay parallel to the positions whatever the value.
    if (m_paiIDs)
        m_paiIDs->Insert(iIndex, iID);
    IDsChanged();
    if (m_paiSourceIndices)
        m_paiSourceIndices->Insert(iIndex, iSourceIndex);
    SourceIndicesChanged();
    m_boundingBox.Add(pos);
    // A new node changes the node set like any other change: holders of the
    // box or the version must see it.
    FlagBoundingBoxDirty();
    return true;
}

bool KRNodes::Insert(int iIndex, KRNode const& node)
{
    return Insert(iIndex, node.GetPos(), node.GetID(), node.GetSourceIndex());
}

// Shared by both Delete forms, which check the index first and flag the bounding box afterwards.
// The same range leaves every array present, so the remaining entries still line up.
void KRNodes::RemoveRange(int iFirstIndex, int iNumNodes)
{
    m_paNodes->Delete(iFirstIndex, iNumNodes);
    if (m_paiIDs)
        m_paiIDs->Delete(iFirstIndex, iNumNodes);
    IDsChanged();
    if (m_paiSourceIndices)
        m_paiSourceIndices->Delete(iFirstIndex, iNumNodes);
    SourceIndicesChanged();
}

bool KRNodes::Delete(int iIndex)
{
    ZVL_ASSERT_RETURN(m_paNodes, false);
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumNodes()), false);
    RemoveRange(iIndex, 1);
    FlagBoundingBoxDirty();
    return true;
}

// A count past the end is cut to the nodes that are left: with 10 nodes, Delete(8, 5) removes two.
// A count of zero or less removes nothing, skips the index check and still returns true.
bool KRNodes::Delete(int iFirstIndex, int iNumNodes)
{
    ZVL_ASSERT_RETURN(m_paNodes, false);
    int iNumDeleted = 0;
    if (iNumNodes > 0)
    {
        const int iIndex = iFirstIndex;
        ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumNodes()), false);
        // One move of the tail instead of a move per removed node.
        iNumDeleted = std::min(iNumNodes, GetNumNodes() - iIndex);
        RemoveRange(iIndex, iNumDeleted);
    }
    // Each removed node counts as one change, the call itself as one more.
    m_iVersion += iNumDeleted;
    FlagBoundingBoxDirty();
    if (iNumDeleted < iNumNodes)
    {
        // A count beyond the last node: the next single deletion at the same
        // place would find no node there, and is reported as such.
        const int iIndex = iFirstIndex;
        // In the example of 10 nodes and Delete(8, 5), 8 nodes remain, so index 8 fails this
        // check.
        ZVL_ASSERT((iIndex >= 0) && (iIndex < GetNumNodes()));
    }
    return true;
}

// Brings whichever arrays exist to the same length. Zero frees their storage but keeps the array
// objects, so the nodes still count as having ids or source indices.
bool KRNodes::SetNumNodes(int iNumNodes)
{
    ZVL_ASSERT_RETURN(m_paNodes, false);
    ZVL_ASSERT_RETURN(iNumNodes >= 0, false);
    KRArray* apArrays[] = {m_paNodes, m_paiIDs, m_paiSourceIndices};
    for (KRArray* pArray : apArrays)
    {
        if (!pArray)
            continue;
        if (iNumNodes > 0)
            pArray->Realloc(iNumNodes, -1, true);
        else
            pArray->Free();
    }
    // Resizing changes the node set: the cached box and holders of the
    // version must not take the old state for current.
    FlagBoundingBoxDirty();
    IDsChanged();
    SourceIndicesChanged();
    return true;
}

// Replaces the positions only. Ids and source indices keep their length, so after a change of
// count the caller has to bring them in line.
void KRNodes::SetNodePtr(KRVector* pNodes, int iNumNodes)
{
    ZVL_ASSERT_RETURN(m_paNodes, );
    m_paNodes->SetDataPtr(pNodes, iNumNodes);
    FlagBoundingBoxDirty();
}

void KRNodes::SetSharedNodePtr(KRVector* pNodes, int iNumNodes)
{
    ZVL_ASSERT_RETURN(m_paNodes, );
    m_paNodes->SetSharedDataPtr(pNodes, iNumNodes);
    // New positions: a box cached for the old ones is stale.
    FlagBoundingBoxDirty();
}

// Takes ownership of the array and deletes the former one, unless both are the same object.
void KRNodes::SetNodeArray(KRVectorArray* pNodeArray)
{
    ZVL_ASSERT_RETURN(pNodeArray, );
    if (pNodeArray != m_paNodes)
    {
        delete m_paNodes;
        m_paNodes = pNodeArray;
    }
    FlagBoundingBoxDirty();
}

bool KRNodes::CopyNodeArray(KRVectorArray const& aNodes)
{
    if (!m_paNodes)
        m_paNodes = new KRVectorArray;
    if (&aNodes != m_paNodes)
        m_paNodes->CopyData(aNodes);
    FlagBoundingBoxDirty();
    return true;
}

void KRNodes::SetIDPtr(int* piIDs, int iNumIDs)
{
    ZVL_ASSERT_RETURN(m_paiIDs, );
    m_paiIDs->SetDataPtr(piIDs, iNumIDs);
    IDsChanged();
}

void KRNodes::SetSharedIDPtr(int* piIDs, int iNumIDs)
{
    ZVL_ASSERT_RETURN(m_paiIDs, );
    m_paiIDs->SetSharedDataPtr(piIDs, iNumIDs);
    IDsChanged();
}

void KRNodes::SetSourceIndexPtr(int* piIndexArray, int iNumIndices)
{
    ZVL_ASSERT_RETURN(piIndexArray, );
    ZVL_ASSERT_RETURN(m_paiSourceIndices, );
    m_paiSourceIndices->SetDataPtr(piIndexArray, iNumIndices);
    SourceIndicesChanged();
}

void KRNodes::SetSharedSourceIndexPtr(int* piIndexArray, int iNumIndices)
{
    ZVL_ASSERT_RETURN(piIndexArray, );
    ZVL_ASSERT_RETURN(m_paiSourceIndices, );
    m_paiSourceIndices->SetSharedDataPtr(piIndexArray, iNumIndices);
    SourceIndicesChanged();
}

// Takes ownership, so the array must come from new; null removes the ids. CopyIDArray leaves the
// caller's array with the caller.
void KRNodes::SetIDArray(KRIntArray* paiIDs)
{
    AdoptArray(m_paiIDs, paiIDs);
    IDsChanged();
}

void KRNodes::SetSourceIndexArray(KRIntArray* paiSourceIndices)
{
    AdoptArray(m_paiSourceIndices, paiSourceIndices);
    SourceIndicesChanged();
}

void KRNodes::CopyIDArray(KRIntArray const& aiIDs)
{
    AssignArray(m_paiIDs, aiIDs);
    IDsChanged();
}

void KRNodes::CopySourceIndexArray(KRIntArray const& aiSourceIndices)
{
    AssignArray(m_paiSourceIndices, aiSourceIndices);
    SourceIndicesChanged();
}

// Gives entry i the value i. The count is the caller's and is not compared with the number of
// nodes. A negative count or a failed SizeUnfilled removes the array and returns false.
bool KRNodes::SetSourceIndicesInOrder(int iNumIndices)
{
    SourceIndicesChanged();
    if (!m_paiSourceIndices)
        m_paiSourceIndices = new KRIntArray;
    if (iNumIndices < 0 || !m_paiSourceIndices->SizeUnfilled(iNumIndices))
    {
        AdoptArray(m_paiSourceIndices, nullptr);
        return false;
    }
    // Fresh memory: prepared a piece ahead of the writes.
    int* piSources = m_paiSourceIndices->GetDataPtr();
    KRWriteAhead ahead(piSources, sizeof(int) * static_cast<size_t>(iNumIndices));
    constexpr int kPiece = 1 << 14;
    // 20000 indices take two pieces, 0 to 16383 and 16384 to 19999; Reach is told the end of a
    // piece in bytes before that piece is written.
    for (int iFirst = 0; iFirst < iNumIndices; iFirst += kPiece)
    {
        const int iEnd = std::min(iNumIndices, iFirst + kPiece);
        ahead.Reach(sizeof(int) * static_cast<size_t>(iEnd));
        for (int i = iFirst; i < iEnd; ++i)
            piSources[i] = i;
    }
    // Set only once all entries are written; the failure return above does not get here.
    m_bSourceIndicesInOrder = true;
    return true;
}

void KRNodes::DisplaceNodes(KRVector const& offset)
{
    if (m_paNodes)
        m_paNodes->Offset(offset.x, offset.y, offset.z);
    FlagBoundingBoxDirty();
}

void KRNodes::ScaleNodes(double fFactor)
{
    if (m_paNodes)
        m_paNodes->Scale(fFactor);
    FlagBoundingBoxDirty();
}

void KRNodes::ScaleNodes(double fFactorX, double fFactorY, double fFactorZ)
{
    if (m_paNodes)
        m_paNodes->Scale(fFactorX, fFactorY, fFactorZ);
    FlagBoundingBoxDirty();
}

void KRNodes::Copy(KRNodes const& other)
{
    // Copying onto itself has to stop here, or DeleteArrays would destroy the source.
    if (&other == this)
        return;
    DeleteArrays();
    m_boundingBox = other.m_boundingBox;
    // The version is taken over along with the box instead of starting again at 0.
    m_iVersion = other.m_iVersion;
    m_paNodes = new KRVectorArray;
    if (other.m_paNodes)
        *m_paNodes = *other.m_paNodes;
    if (other.m_paiIDs)
        AssignArray(m_paiIDs, *other.m_paiIDs);
    if (other.m_paiSourceIndices)
        AssignArray(m_paiSourceIndices, *other.m_paiSourceIndices);
    // The id index is not copied; Find builds one for the new array when it is needed.
    IDsChanged();
    // The copy holds the same source indices.
    m_bSourceIndicesInOrder = other.m_bSourceIndicesInOrder && m_paiSourceIndices;
}

// Combines the positions of two node sets pairwise by index, so both must have the same count. Ids
// and source indices come from nodes0 alone; nodes1 contributes positions only.
bool KRNodes::CreateInterpolatedNodes(KRNodes const& nodes0, KRNodes const& nodes1, double fT, bool bCopy)
{
    ZVL_ASSERT_RETURN(nodes0.GetNumNodes() == nodes1.GetNumNodes(), false);
    FlagBoundingBoxDirty();
    IDsChanged();
    SourceIndicesChanged();

    // With bCopy the arrays follow nodes0 (filled below), else both go.
    const bool bIDs = bCopy && nodes0.m_paiIDs;
    const bool bSourceIndices = bCopy && nodes0.m_paiSourceIndices;
    if (bIDs && !m_paiIDs)
        m_paiIDs = new KRIntArray;
    else if (!bIDs)
        AdoptArray(m_paiIDs, nullptr);
    if (bSourceIndices && !m_paiSourceIndices)
        m_paiSourceIndices = new KRIntArray;
    else if (!bSourceIndices)
        AdoptArray(m_paiSourceIndices, nullptr);

    const int iNumNodes = nodes0.GetNumNodes();
    ZVL_ASSERT_RETURN(iNumNodes >= 0, false);
    // Has to follow the creation and removal of arrays above, since SetNumNodes sizes only those
    // that exist.
    if (!SetNumNodes(iNumNodes))
        return false;
    // An empty result is a success; it ends here with the box still flagged and nothing
    // interpolated.
    if (iNumNodes == 0)
        return true;

    const KRVectorArray* paNodes0 = nodes0.m_paNodes;
    const KRVectorArray* paNodes1 = nodes1.m_paNodes;
    ZVL_ASSERT_RETURN(m_paNodes && paNodes0 && paNodes1, false);
    ZVL_ASSERT_RETURN(m_paNodes->GetNumItems() == paNodes0->GetNumItems(), false);
    m_paNodes->Interpolate(*paNodes0, *paNodes1, fT, false, false);

    if (bIDs)
    {
        ZVL_ASSERT_RETURN(m_paiIDs, false);
        // The pointer test covers nodes0 being this very object, whose ids are already in place.
        if (nodes0.m_paiIDs != m_paiIDs && nodes0.m_paiIDs->GetNumItems() > 0)
            m_paiIDs->CopyData(*nodes0.m_paiIDs);
    }
    if (bSourceIndices)
    {
        ZVL_ASSERT_RETURN(m_paiSourceIndices, false);
        if (nodes0.m_paiSourceIndices != m_paiSourceIndices && nodes0.m_paiSourceIndices->GetNumItems() > 0)
            m_paiSourceIndices->CopyData(*nodes0.m_paiSourceIndices);
    }
    // Computed at once, so that the const GetBoundingBox can be called on the result.
    ComputeBoundingBox();
    return true;
}

// ---------------------------------------------------------------------------
// Bounding box

void KRNodes::ComputeBoundingBox()
{
    ZVL_ASSERT_RETURN(m_paNodes, );
    // Without the reset, extents of former positions could remain in the box.
    m_boundingBox.Reset();
    m_boundingBox.Add(*m_paNodes);
    m_boundingBox.SetDirty(false);
}

// Recomputes the box only when it is flagged. The result points at the member, so its contents
// follow later updates; pass pBox to keep a copy. Without nodes it returns null and leaves pBox
// untouched.
KRBox const* KRNodes::GetBoundingBox(KRBox* pBox)
{
    ZVL_ASSERT_RETURN(m_paNodes, nullptr);
    if (GetNumNodes() == 0)
        return nullptr;
    if (m_boundingBox.IsDirty())
        ComputeBoundingBox();
    if (pBox)
        *pBox = m_boundingBox;
    return &m_boundingBox;
}

KRBox const* KRNodes::GetBoundingBox(KRBox* pBox) const
{
    ZVL_ASSERT_RETURN(m_paNodes, nullptr);
    if (GetNumNodes() == 0)
        return nullptr;
    // A const call cannot recompute the box, so it must be current already: after a change, call
    // ComputeBoundingBox or the non-const form first.
    ZVL_ASSERT(!m_boundingBox.IsDirty());
    if (pBox)
        *pBox = m_boundingBox;
    return &m_boundingBox;
}

// The box is taken as given, without comparing it with the positions. Clearing the flag makes
// GetBoundingBox return it until the next change flags it again.
void KRNodes::SetBoundingBox(KRBox const& box)
{
    m_boundingBox = box;
    m_boundingBox.SetDirty(false);
}
