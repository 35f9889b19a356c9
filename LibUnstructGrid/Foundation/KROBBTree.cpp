// Bounding-volume hierarchy: build and queries.
//
// Build strategy: the split rule (centre of the node box on its largest axis,
// one in-place partition pass over the leaf pointers) fixes the tree, so the
// build keeps that rule exactly and makes each pass cheap instead. A scratch
// copy of the leaf boxes is kept contiguous and permuted together with
// m_ppLeaves, so the partition and the box unions stream through memory
// rather than chase one heap pointer per leaf. Node boxes are accumulated
// leaf by leaf in range order with KRTreeBox::Add, as the tree's own
// GetLeafBoundingBox does, so they come out bit for bit the same.
//
// Internal nodes are taken from contiguous chunks in the order the build
// makes them (siblings side by side, parents before children), a chunk being
// added only when a range is really split. Without group nodes that is
// n - 1 nodes; with them only the ranges of at least the group limit are
// split, a small fraction of n, and a block sized for n - 1 would hold
// mostly unused nodes. Chunks grow with the tree (never beyond the n - 1
// bound), so a large tree needs few allocations and the unused tail of the
// newest chunk stays small; its slots are never constructed, so large
// chunks do not even touch that tail.
//
// Leaves from AllocateLeafBlock share one allocation. Group nodes give up
// most of them during the build; afterwards the leaves still in the
// hierarchy are copied into a block of their own, the references to them
// (root, internal nodes, leaf slots) are moved along, and the large block is
// returned whole, so the heap does not keep a hole per grouped leaf.
//
// All walks (build, queries, size and height statistics, freeing) use an
// explicit stack: the split rule does not bound the depth by log n for
// nested or strongly clustered boxes, and a deep tree must not overflow the
// call stack. The stacks visit nodes in the same order as a recursion, left
// before right, so results and test counters are those of the recursive
// definition.

#include "Foundation/KROBBTree.h"

#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRORaySlabs.h"
#include "Foundation/KROVectorArray.h"
#include "zvlAssert.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace {

// A stack that lives on the call stack up to N entries and moves to the heap
// only for deeper walks, so a query allocates nothing in the common case.
template <class T, int N>
class LocalStack
{
public:
    LocalStack() : m_pData(m_aLocal), m_iSize(0), m_iCapacity(N) {}
    LocalStack(LocalStack const&) = delete;
    LocalStack& operator=(LocalStack const&) = delete;

    bool IsEmpty() const { return m_iSize == 0; }
    void Push(T const& value)
    {
        if (m_iSize == m_iCapacity)
            Grow();
        m_pData[m_iSize++] = value;
    }
    T Pop() { return m_pData[--m_iSize]; }

private:
    void Grow()
    {
        std::vector<T> next(static_cast<size_t>(m_iCapacity) * 2);
        std::copy(m_pData, m_pData + m_iSize, next.begin());
        m_heap.swap(next);
        m_pData = m_heap.data();
        m_iCapacity *= 2;
    }

    T m_aLocal[N];
    T* m_pData;
    int m_iSize;
    int m_iCapacity;
    std::vector<T> m_heap;
};

const int kStackDepth = 128;

inline bool IsLeaf(KRAABBTreeNode const* pNode)
{
    return pNode->m_cNodeType == KR_AB_LEAF;
}

} // namespace

// ---------------------------------------------------------------------------
// KRTreeBox

KRTreeBox& KRTreeBox::operator=(KRBox const& box)
{
    for (int i = 0; i < 3; ++i)
    {
        const double h = (box.m_max[i] - box.m_min[i]) / 2.0;
        m_halfExtent[i] = h;
        m_center[i] = box.m_min[i] + h;
    }
    return *this;
}

void KRTreeBox::GetBox(KRBox* pBox) const
{
    ZVL_ASSERT_RETURN(pBox, );
    pBox->m_min = m_center - m_halfExtent;
    pBox->m_max = m_center + m_halfExtent;
}

bool KRTreeBox::BoxIntersect(KRTreeBox const& other) const
{
    for (int i = 0; i < 3; ++i)
        if (std::fabs(m_center[i] - other.m_center[i]) > m_halfExtent[i] + other.m_halfExtent[i])
            return false;
    return true;
}

bool KRTreeBox::BoxIntersect(KRTreeBox const& other, KRMatrix4 const& m) const
{
    KRVector t = other.m_center;
    t.TransformPoint(m);
    t -= m_center;
    double const* v[3] = {m[0], m[1], m[2]};
    const KRVector& a = m_halfExtent;
    const KRVector& b = other.m_halfExtent;

    for (int i = 0; i < 3; ++i)
    {
        const double r = std::fabs(a[i]) + std::fabs(b.x * v[0][i]) + std::fabs(b.y * v[1][i]) +
                         std::fabs(b.z * v[2][i]);
        if (std::fabs(t[i]) > r)
            return false;
    }
    for (int j = 0; j < 3; ++j)
    {
        const double* vj = v[j];
        const double r = std::fabs(a.x * vj[0]) + std::fabs(a.y * vj[1]) + std::fabs(a.z * vj[2]) + std::fabs(b[j]);
        if (std::fabs(t.x * vj[0] + t.y * vj[1] + t.z * vj[2]) > r)
            return false;
    }
    return true;
}

void KRTreeBox::Add(KRTreeBox const& other)
{
    if (m_halfExtent.x < 0.0)
    {
        *this = other;
        return;
    }
    double* c = m_center.GetPtr();
    double* h = m_halfExtent.GetPtr();
    double const* oc = other.m_center.GetPtr();
    double const* oh = other.m_halfExtent.GetPtr();
    for (int i = 0; i < 3; ++i)
    {
        const double lo = std::min(c[i] - h[i], oc[i] - oh[i]);
        const double hi = std::max(c[i] + h[i], oc[i] + oh[i]);
        h[i] = (hi - lo) / 2.0;
        c[i] = lo + h[i];
    }
}

// ---------------------------------------------------------------------------
// Build

struct KRAABBTree::BuildTask
{
    KRAABBTreeNodeInternal* pParent;
    KRAABBTreeNodeInternal* pSlot; // reserved for the child when it will be internal
    bool bRight;
    int iFirst;
    int iLast;
};

// Contiguous copies of the leaf boxes, kept in the order of m_ppLeaves.
class KRAABBTree::BuildScratch
{
public:
    BuildScratch(KRAABBTreeNodeLeaf* const* ppLeaves, int iNumLeaves)
    {
        m_aBoxes.reserve(static_cast<size_t>(iNumLeaves));
        for (int i = 0; i < iNumLeaves; ++i)
            m_aBoxes.push_back(ppLeaves[i]->m_boundingBox);
    }

    void RangeBox(KRTreeBox* pBox, int iFirst, int iLast) const
    {
        pBox->Reset();
        for (int i = iFirst; i <= iLast; ++i)
            pBox->Add(m_aBoxes[i]);
    }

    // One pass: centres below the split move to the front. Returns the last
    // index of the left half, the median index for a one-sided split.
    int Partition(KRAABBTreeNodeLeaf** ppLeaves, int iFirst, int iLast, int iAxis, double fSplit)
    {
        int i = iFirst;
        int j = iLast;
        while (i < j)
        {
            if (m_aBoxes[i].m_center.GetPtr()[iAxis] < fSplit)
                ++i;
            else
            {
                std::swap(ppLeaves[i], ppLeaves[j]);
                std::swap(m_aBoxes[i], m_aBoxes[j]);
                --j;
            }
        }
        if (j == iFirst || j == iLast)
            j = (iFirst + iLast) / 2;
        return j;
    }

private:
    std::vector<KRTreeBox> m_aBoxes;
};

// A chunk header; the node slots follow it in the same allocation.
struct KRAABBTree::InternalNodeChunk
{
    InternalNodeChunk* pNext;
    int iCapacity;
    int iUsed;

    KRAABBTreeNodeInternal* Slot(int i)
    {
        static_assert(sizeof(InternalNodeChunk) % alignof(KRAABBTreeNodeInternal) == 0 &&
                          alignof(KRAABBTreeNodeInternal) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                      "the node slots that follow the header are aligned");
        return reinterpret_cast<KRAABBTreeNodeInternal*>(reinterpret_cast<char*>(this) + sizeof(InternalNodeChunk)) +
               i;
    }
};

namespace {

// Chunk sizes in nodes: the first small enough for small trees, each next one
// as large as all before it up to the cap (about 5 MB of nodes).
const int kMinInternalChunk = 64;
const int kMaxInternalChunk = 65536;

} // namespace

KRAABBTree::KRAABBTree()
    : m_ppLeaves(nullptr), m_iNumLeaves(0), m_pRoot(nullptr), m_bUseGroupNodes(false), m_iGroupNodeLimit(33),
      m_iNumLeafLeafTests(0), m_iNumBBTests(0), m_iNumBoxPolyTests(0), m_pInternalChunks(nullptr),
      m_iNumInternalNodesAllocated(0), m_iNumInternalNodesUsed(0), m_iNumGroupNodes(0), m_pLeafBlock(nullptr),
      m_iNumBlockLeaves(0), m_iNumBlockLeavesUnused(0)
{
}

KRAABBTree::~KRAABBTree()
{
    FreeThis();
}

void KRAABBTree::Free()
{
    FreeThis();
}

void KRAABBTree::FreeThis()
{
    // Without group nodes there is nothing to delete below the root, and the
    // walk would touch every leaf.
    if (m_pRoot && m_iNumGroupNodes > 0)
        DeleteInternalLeaves(m_pRoot);
    m_pRoot = nullptr;
    m_iNumGroupNodes = 0;
    FreeInternalNodes();
    if (m_ppLeaves)
    {
        for (int i = 0; i < m_iNumLeaves; ++i)
            DeleteLeaf(m_ppLeaves[i]);
        delete[] m_ppLeaves;
    }
    m_ppLeaves = nullptr;
    m_iNumLeaves = 0;
    delete[] m_pLeafBlock;
    m_pLeafBlock = nullptr;
    m_iNumBlockLeaves = 0;
    m_iNumBlockLeavesUnused = 0;
}

bool KRAABBTree::AllocateLeafBlock(int iNumLeaves)
{
    ZVL_ASSERT_RETURN(iNumLeaves > 0, false);
    ZVL_ASSERT_RETURN(!m_ppLeaves && !m_pLeafBlock, false);
    KRAABBTreeNodeLeaf** ppLeaves = new (std::nothrow) KRAABBTreeNodeLeaf*[static_cast<size_t>(iNumLeaves)];
    KRAABBTreeNodeLeaf* pBlock = ppLeaves ? new (std::nothrow) KRAABBTreeNodeLeaf[static_cast<size_t>(iNumLeaves)]
                                          : nullptr;
    if (!pBlock)
    {
        delete[] ppLeaves;
        return false;
    }
    for (int i = 0; i < iNumLeaves; ++i)
        ppLeaves[i] = pBlock + i;
    m_ppLeaves = ppLeaves;
    m_iNumLeaves = iNumLeaves;
    m_pLeafBlock = pBlock;
    m_iNumBlockLeaves = iNumLeaves;
    m_iNumBlockLeavesUnused = 0;
    return true;
}

bool KRAABBTree::InLeafBlock(KRAABBTreeNode const* pNode) const
{
    // Ordered as addresses: the node may lie anywhere.
    const std::less<KRAABBTreeNode const*> before;
    return m_pLeafBlock && !before(pNode, m_pLeafBlock) && before(pNode, m_pLeafBlock + m_iNumBlockLeaves);
}

// A leaf of the block stays allocated until the block goes.
void KRAABBTree::DeleteLeaf(KRAABBTreeNodeLeaf* pLeaf)
{
    if (!pLeaf)
        return;
    if (InLeafBlock(pLeaf))
        ++m_iNumBlockLeavesUnused;
    else
        delete pLeaf;
}

void KRAABBTree::CompactLeafBlock()
{
    if (!m_pLeafBlock || m_iNumBlockLeavesUnused == 0)
        return;
    const int iNumKept = m_iNumBlockLeaves - m_iNumBlockLeavesUnused;
    KRAABBTreeNodeLeaf* pKept = nullptr;
    std::vector<std::pair<KRAABBTreeNode const*, KRAABBTreeNodeLeaf*>> moved;
    if (iNumKept > 0)
    {
        // Without memory for the copies the block simply stays.
        pKept = new (std::nothrow) KRAABBTreeNodeLeaf[static_cast<size_t>(iNumKept)];
        if (!pKept)
            return;
        try
        {
            moved.reserve(static_cast<size_t>(iNumKept));
        }
        catch (std::bad_alloc const&)
        {
            delete[] pKept;
            return;
        }
    }
    int iNext = 0;
    for (int i = 0; i < m_iNumLeaves; ++i)
    {
        KRAABBTreeNodeLeaf* pLeaf = m_ppLeaves[i];
        if (!pLeaf || !InLeafBlock(pLeaf))
            continue;
        if (iNext >= iNumKept)
        {
            // A leaf listed twice: its second slot would outlive the block.
            m_ppLeaves[i] = nullptr;
            continue;
        }
        KRAABBTreeNodeLeaf* pCopy = pKept + iNext++;
        pCopy->m_boundingBox = pLeaf->m_boundingBox;
        pCopy->m_iId = pLeaf->m_iId;
        moved.emplace_back(pLeaf, pCopy);
        m_ppLeaves[i] = pCopy;
    }
    std::sort(moved.begin(), moved.end(), [](auto const& a, auto const& b) {
        return std::less<KRAABBTreeNode const*>()(a.first, b.first);
    });
    auto relink = [this, &moved](KRAABBTreeNode*& pRef) {
        if (!pRef || !InLeafBlock(pRef))
            return;
        auto it = std::lower_bound(moved.begin(), moved.end(), pRef, [](auto const& entry, KRAABBTreeNode const* p) {
            return std::less<KRAABBTreeNode const*>()(entry.first, p);
        });
        pRef = (it != moved.end() && it->first == pRef) ? it->second : nullptr;
    };
    relink(m_pRoot);
    for (InternalNodeChunk* pChunk = m_pInternalChunks; pChunk; pChunk = pChunk->pNext)
        for (int i = 0; i < pChunk->iUsed; ++i)
        {
            relink(pChunk->Slot(i)->m_pLeft);
            relink(pChunk->Slot(i)->m_pRight);
        }
    delete[] m_pLeafBlock;
    m_pLeafBlock = pKept;
    m_iNumBlockLeaves = iNumKept;
    m_iNumBlockLeavesUnused = 0;
}

void KRAABBTree::FreeInternalNodes()
{
    InternalNodeChunk* pChunk = m_pInternalChunks;
    while (pChunk)
    {
        InternalNodeChunk* pNext = pChunk->pNext;
        for (int i = 0; i < pChunk->iUsed; ++i)
            pChunk->Slot(i)->KRAABBTreeNodeInternal::~KRAABBTreeNodeInternal();
        pChunk->~InternalNodeChunk();
        ::operator delete(pChunk);
        pChunk = pNext;
    }
    m_pInternalChunks = nullptr;
    m_iNumInternalNodesAllocated = 0;
    m_iNumInternalNodesUsed = 0;
}

// Internal nodes belong to the chunks freed with the hierarchy, leaves to
// m_ppLeaves; only the group nodes are deleted one by one.
void KRAABBTree::DeleteInternalLeaves(KRAABBTreeNode* pNode)
{
    ZVL_ASSERT_RETURN(pNode, );
    LocalStack<KRAABBTreeNode*, kStackDepth> stack;
    stack.Push(pNode);
    while (!stack.IsEmpty())
    {
        KRAABBTreeNode* p = stack.Pop();
        if (p->m_cNodeType == KR_AB_LEAFGROUP)
            delete p;
        else if (p->m_cNodeType == KR_AB_INTERNAL)
        {
            KRAABBTreeNodeInternal* pInt = static_cast<KRAABBTreeNodeInternal*>(p);
            if (pInt->m_pRight)
                stack.Push(pInt->m_pRight);
            if (pInt->m_pLeft)
                stack.Push(pInt->m_pLeft);
        }
    }
}

void KRAABBTree::GetLeafBoundingBox(KRTreeBox* pBox, int iStartIdx, int iEndIdx) const
{
    ZVL_ASSERT_RETURN(pBox, );
    ZVL_ASSERT(iStartIdx <= iEndIdx);
    pBox->Reset();
    ZVL_ASSERT_RETURN(iStartIdx >= 0 && iEndIdx < m_iNumLeaves, );
    for (int i = iStartIdx; i <= iEndIdx; ++i)
    {
        ZVL_ASSERT(m_ppLeaves[i]);
        if (m_ppLeaves[i])
            pBox->Add(m_ppLeaves[i]->m_boundingBox);
    }
}

bool KRAABBTree::BuildTree()
{
    FreeThis();
    CreateLeaves();
    if (m_iNumLeaves <= 0)
    {
        // A subclass that made no leaves but set a count keeps nothing to free.
        ZVL_ASSERT(m_iNumLeaves == 0);
        if (m_iNumLeaves < 0)
            m_iNumLeaves = 0;
        return true;
    }
    if (!m_ppLeaves)
    {
        ZVL_ASSERT(m_ppLeaves);
        m_iNumLeaves = 0;
        return false;
    }
    for (int i = 0; i < m_iNumLeaves; ++i)
        ZVL_ASSERT_RETURN(m_ppLeaves[i], false);

    if (m_iNumLeaves == 1)
    {
        m_pRoot = m_ppLeaves[0];
        return true;
    }
    const bool bOk = BuildHierarchy();
    CompactLeafBlock();
    return bOk;
}

bool KRAABBTree::BuildHierarchy()
{
    const int n = m_iNumLeaves;
    KRAABBTreeNodeInternal* pRoot = TakeInternalNode();
    if (!pRoot)
        return false;
    BuildScratch scratch(m_ppLeaves, n);
    scratch.RangeBox(&pRoot->m_boundingBox, 0, n - 1);
    m_pRoot = pRoot;

    LocalStack<BuildTask, kStackDepth> stack;
    KRAABBTreeNodeInternal* pNode = pRoot;
    int iFirst = 0;
    int iLast = n - 1;
    bool bOk = true;
    for (;;)
    {
        // Split the range of pNode and queue its two child ranges, left on top.
        const KRTreeBox& box = pNode->m_boundingBox;
        const int iAxis = box.LargestExtentAxis();
        const int iMid = scratch.Partition(m_ppLeaves, iFirst, iLast, iAxis, box.m_center.GetPtr()[iAxis]);
        // Sibling internal nodes take neighbouring slots, so a query that
        // tests both children's boxes mostly reads one stretch of memory.
        KRAABBTreeNodeInternal* pLeftSlot = IsInternalRange(iMid - iFirst + 1) ? TakeInternalNode() : nullptr;
        KRAABBTreeNodeInternal* pRightSlot = IsInternalRange(iLast - iMid) ? TakeInternalNode() : nullptr;
        stack.Push(BuildTask{pNode, pRightSlot, true, iMid + 1, iLast});
        stack.Push(BuildTask{pNode, pLeftSlot, false, iFirst, iMid});

        // Make children until one needs splitting.
        pNode = nullptr;
        while (!pNode && !stack.IsEmpty())
        {
            const BuildTask task = stack.Pop();
            KRAABBTreeNodeInternal* pNewInternal = nullptr;
            KRAABBTreeNode* pChild = MakeChild(scratch, task.iFirst, task.iLast, task.pSlot, &pNewInternal);
            if (!pChild)
            {
                bOk = false;
                continue;
            }
            if (task.bRight)
                task.pParent->m_pRight = pChild;
            else
                task.pParent->m_pLeft = pChild;
            if (pNewInternal)
            {
                pNode = pNewInternal;
                iFirst = task.iFirst;
                iLast = task.iLast;
            }
        }
        if (!pNode)
            break;
    }
    return bOk;
}

bool KRAABBTree::IsInternalRange(int iCount) const
{
    return iCount > 1 && !(m_bUseGroupNodes && iCount < m_iGroupNodeLimit);
}

KRAABBTreeNodeInternal* KRAABBTree::TakeInternalNode()
{
    InternalNodeChunk* pChunk = m_pInternalChunks;
    if (!pChunk || pChunk->iUsed == pChunk->iCapacity)
    {
        if (!AddInternalNodeChunk())
            return nullptr;
        pChunk = m_pInternalChunks;
    }
    KRAABBTreeNodeInternal* pNode = new (pChunk->Slot(pChunk->iUsed)) KRAABBTreeNodeInternal;
    ++pChunk->iUsed;
    ++m_iNumInternalNodesUsed;
    return pNode;
}

bool KRAABBTree::AddInternalNodeChunk()
{
    // A binary tree over at most n terminals has at most n - 1 internal nodes.
    const int iBound = m_iNumLeaves - 1 - m_iNumInternalNodesAllocated;
    ZVL_ASSERT_RETURN(iBound > 0, false);
    const int iCapacity =
        std::min(iBound, std::min(std::max(m_iNumInternalNodesAllocated, kMinInternalChunk), kMaxInternalChunk));
    void* pMemory = ::operator new(sizeof(InternalNodeChunk) +
                                   static_cast<size_t>(iCapacity) * sizeof(KRAABBTreeNodeInternal));
    m_pInternalChunks = new (pMemory) InternalNodeChunk{m_pInternalChunks, iCapacity, 0};
    m_iNumInternalNodesAllocated += iCapacity;
    return true;
}

// The child node for the leaves iFirst..iLast: the leaf itself, a group node,
// or an internal node (pSlot, or a new one when the group could not be made)
// with its box, also put into *ppNewInternal for the caller to split next.
// Leaves are not dereferenced: after the partition passes they lie scattered
// in memory.
KRAABBTreeNode* KRAABBTree::MakeChild(BuildScratch& scratch, int iFirst, int iLast, KRAABBTreeNodeInternal* pSlot,
                                      KRAABBTreeNodeInternal** ppNewInternal)
{
    if (iFirst == iLast)
        return m_ppLeaves[iFirst];
    if (!pSlot)
    {
        if (m_bUseGroupNodes)
        {
            KRAABBTreeNodeLeafGroup* pGroup = CreateGroupNode(iFirst, iLast);
            ZVL_ASSERT_MSG(pGroup, "CreateGroupNode gave no node");
            if (pGroup)
            {
                ++m_iNumGroupNodes;
                return pGroup;
            }
            // The leaves may be gone; a range with missing leaves cannot be split.
            for (int i = iFirst; i <= iLast; ++i)
                if (!m_ppLeaves[i])
                    return nullptr;
        }
        pSlot = TakeInternalNode();
        if (!pSlot)
            return nullptr;
    }
    scratch.RangeBox(&pSlot->m_boundingBox, iFirst, iLast);
    *ppNewInternal = pSlot;
    return pSlot;
}

KRAABBTreeNodeLeafGroup* KRAABBTree::CreateGroupNode(int iStartIdx, int iEndIdx)
{
    const int iNumItems = iEndIdx - iStartIdx + 1;
    ZVL_ASSERT(iNumItems > 1);
    ZVL_ASSERT_RETURN(iNumItems > 0 && iStartIdx >= 0 && iEndIdx < m_iNumLeaves, nullptr);

    KRAABBTreeNodeLeafGroup* pGroup = new KRAABBTreeNodeLeafGroup;
    GetLeafBoundingBox(&pGroup->m_boundingBox, iStartIdx, iEndIdx);
    pGroup->m_aiIds.Alloc(iNumItems, -1, false);
    for (int i = iStartIdx; i <= iEndIdx; ++i)
    {
        KRAABBTreeNodeLeaf* pLeaf = m_ppLeaves[i];
        if (!pLeaf)
            continue;
        pGroup->m_aiIds.Add(pLeaf->m_iId);
        DeleteLeaf(pLeaf);
        m_ppLeaves[i] = nullptr;
    }
    pGroup->m_aiIds.Sort(true);
    return pGroup;
}

// ---------------------------------------------------------------------------
// Statistics and settings

void KRAABBTree::ResetStatistics()
{
    m_iNumLeafLeafTests = 0;
    m_iNumBBTests = 0;
    m_iNumBoxPolyTests = 0;
}

bool KRAABBTree::GetBoundingBox(KRBox* pBox) const
{
    ZVL_ASSERT_RETURN(pBox, false);
    if (!m_pRoot)
        return false;
    m_pRoot->m_boundingBox.GetBox(pBox);
    return true;
}

int KRAABBTree::GetTreeSize() const
{
    if (!m_pRoot)
        return 0;
    // The nodes in use, the internal node slots not (yet) in use, and the
    // leaf pointer array, whose slots stay when group nodes take the leaves.
    long long iSize = SubtreeSize(m_pRoot);
    iSize += static_cast<long long>(m_iNumInternalNodesAllocated - m_iNumInternalNodesUsed) *
             static_cast<long long>(sizeof(KRAABBTreeNodeInternal));
    iSize += static_cast<long long>(m_iNumLeaves) * static_cast<long long>(sizeof(KRAABBTreeNodeLeaf*));
    iSize += static_cast<long long>(m_iNumBlockLeavesUnused) * static_cast<long long>(sizeof(KRAABBTreeNodeLeaf));
    return static_cast<int>(std::min<long long>(iSize, INT_MAX));
}

int KRAABBTree::GetTreeSize(KRAABBTreeNode const* pNode) const
{
    ZVL_ASSERT_RETURN(pNode, 0);
    return static_cast<int>(std::min<long long>(SubtreeSize(pNode), INT_MAX));
}

long long KRAABBTree::SubtreeSize(KRAABBTreeNode const* pNode) const
{
    long long iSize = 0;
    LocalStack<KRAABBTreeNode const*, kStackDepth> stack;
    stack.Push(pNode);
    while (!stack.IsEmpty())
    {
        KRAABBTreeNode const* p = stack.Pop();
        iSize += GetTreeNodeSize(p);
        if (p->m_cNodeType == KR_AB_INTERNAL)
        {
            KRAABBTreeNodeInternal const* pInt = static_cast<KRAABBTreeNodeInternal const*>(p);
            if (pInt->m_pRight)
                stack.Push(pInt->m_pRight);
            if (pInt->m_pLeft)
                stack.Push(pInt->m_pLeft);
        }
    }
    return iSize;
}

int KRAABBTree::GetTreeNodeSize(KRAABBTreeNode const* pNode) const
{
    ZVL_ASSERT_RETURN(pNode, 0);
    switch (pNode->m_cNodeType)
    {
    case KR_AB_INTERNAL:
        return static_cast<int>(sizeof(KRAABBTreeNodeInternal));
    case KR_AB_LEAF:
        return static_cast<int>(sizeof(KRAABBTreeNodeLeaf));
    case KR_AB_LEAFGROUP:
        return static_cast<int>(sizeof(KRAABBTreeNodeLeafGroup)) +
               static_cast<int>(sizeof(int)) *
                   static_cast<KRAABBTreeNodeLeafGroup const*>(pNode)->m_aiIds.GetNumItems();
    default:
        ZVL_FAIL_MSG("Unhandled node type");
        return 0;
    }
}

int KRAABBTree::GetTreeHeight(KRAABBTreeNode const* pNode, int iDepth, int* piMin, int* piMax) const
{
    ZVL_ASSERT_RETURN(pNode, 0);
    int iMinLocal = INT_MAX;
    int iMaxLocal = -1;
    int* piMinUsed = piMin ? piMin : &iMinLocal;
    int* piMaxUsed = piMax ? piMax : &iMaxLocal;

    struct Item
    {
        KRAABBTreeNode const* pNode;
        int iDepth;
    };
    long long iSum = 0;
    LocalStack<Item, kStackDepth> stack;
    stack.Push(Item{pNode, iDepth});
    while (!stack.IsEmpty())
    {
        const Item item = stack.Pop();
        if (item.pNode->IsTerminal())
        {
            *piMinUsed = std::min(*piMinUsed, item.iDepth);
            *piMaxUsed = std::max(*piMaxUsed, item.iDepth);
            iSum += item.iDepth;
        }
        else if (item.pNode->m_cNodeType == KR_AB_INTERNAL)
        {
            KRAABBTreeNodeInternal const* pInt = static_cast<KRAABBTreeNodeInternal const*>(item.pNode);
            if (pInt->m_pRight)
                stack.Push(Item{pInt->m_pRight, item.iDepth + 1});
            if (pInt->m_pLeft)
                stack.Push(Item{pInt->m_pLeft, item.iDepth + 1});
        }
    }
    return static_cast<int>(std::min<long long>(iSum, INT_MAX));
}

KRString KRAABBTree::GetTreeInfo() const
{
    const int n = GetNumLeaves();
    KRString info = KRString::MakeForm("Tree size: %d\n", GetTreeSize());
    info += KRString::MakeForm("Num leaves: %d\n", n);

    // Without a root there are no depths to report: all zero.
    int iMin = 0;
    int iMax = 0;
    int iSum = 0;
    if (m_pRoot)
    {
        iMin = INT_MAX;
        iMax = -1;
        iSum = GetTreeHeight(m_pRoot, 1, &iMin, &iMax);
    }
    const int iAvg = n > 0 ? iSum / n : 0;
    const int iIdeal = n > 0 ? static_cast<int>(std::ceil(std::log(static_cast<float>(n)) / std::log(2.0f))) : 0;
    info += KRString::MakeForm("Tree height: Min: %d - Max: %d - Avg: %d - Ideal: %d\n", iMin, iMax, iAvg, iIdeal);

    KRBox box;
    box.Reset();
    // An empty tree leaves the reset box, which the line shows as such.
    static_cast<void>(GetBoundingBox(&box));
    info += KRString::MakeForm("Bounding box: %g %g %g -> %g %g %g", box.m_min.x, box.m_min.y, box.m_min.z,
                               box.m_max.x, box.m_max.y, box.m_max.z);
    return info;
}

// ---------------------------------------------------------------------------
// Point query

bool KRAABBTree::Find(KRVector const& point, KRAABBTreeNodeLeafConstPtrArray* paResult,
                      double const& fTolerance) const
{
    ZVL_ASSERT_RETURN(paResult, false);
    if (!m_pRoot)
        return false;
    if (m_pRoot->m_boundingBox.PointInBox(point, fTolerance))
        FindPoint(point, m_pRoot, paResult, fTolerance);
    return paResult->GetSize() > 0;
}

void KRAABBTree::FindPoint(KRVector const& point, KRAABBTreeNode const* pNode,
                           KRAABBTreeNodeLeafConstPtrArray* paResult, double const& tolerance)
{
    ZVL_ASSERT_RETURN(pNode && paResult, );
    ZVL_ASSERT(pNode->m_boundingBox.PointInBox(point, tolerance));
    const double fTol = tolerance;

    // Children are tested before they are pushed, so every node popped holds
    // the point; pushing right before left lists the left subtree first.
    LocalStack<KRAABBTreeNode const*, kStackDepth> stack;
    stack.Push(pNode);
    while (!stack.IsEmpty())
    {
        // Named as the recursive form's node, so the assertion texts are too.
        KRAABBTreeNode const* pNode = stack.Pop();
        ZVL_ASSERT(pNode->m_cNodeType != KR_AB_UNDEFINED);
        if (pNode->IsTerminal())
        {
            paResult->Add(KRAABBTreeResultEntry(pNode));
            continue;
        }
        ZVL_ASSERT(pNode->m_cNodeType == KR_AB_INTERNAL);
        if (pNode->m_cNodeType != KR_AB_INTERNAL)
            continue;
        KRAABBTreeNodeInternal const* pIntNode = static_cast<KRAABBTreeNodeInternal const*>(pNode);
        ZVL_ASSERT(pIntNode->m_pLeft && pIntNode->m_pRight);
        KRAABBTreeNode const* pRight = pIntNode->m_pRight;
        KRAABBTreeNode const* pLeft = pIntNode->m_pLeft;
        if (pRight && pRight->m_boundingBox.PointInBox(point, fTol))
            stack.Push(pRight);
        if (pLeft && pLeft->m_boundingBox.PointInBox(point, fTol))
            stack.Push(pLeft);
    }
}

// ---------------------------------------------------------------------------
// Ray query

namespace {

// Whether the ray meets the widened box at a parameter t >= 0, with the
// parameter where it enters it.
bool RayEntry(KRRaySlabs const& ray, KRTreeBox const& box, double fMargin, double* pfEnter)
{
    double afLow[3];
    double afHigh[3];
    for (int i = 0; i < 3; ++i)
    {
        const double fHalf = box.m_halfExtent[i] + fMargin;
        afLow[i] = box.m_center[i] - fHalf;
        afHigh[i] = box.m_center[i] + fHalf;
    }
    return ray.Entry(afLow, afHigh, pfEnter);
}

} // namespace

void KRAABBTree::FindRay(KRVector const& origin, KRVector const& direction, double fMargin,
                         KRAABBTreeRayVisitor* pVisitor) const
{
    ZVL_ASSERT_RETURN(pVisitor, );
    if (!m_pRoot)
        return;
    const KRRaySlabs ray(origin, direction);

    struct Entry
    {
        KRAABBTreeNode const* pNode;
        double fEnter;
    };
    double fMax = std::numeric_limits<double>::infinity();
    LocalStack<Entry, kStackDepth> stack;
    double fRootEnter = 0.0;
    if (RayEntry(ray, m_pRoot->m_boundingBox, fMargin, &fRootEnter))
        stack.Push(Entry{m_pRoot, fRootEnter});
    while (!stack.IsEmpty())
    {
        const Entry entry = stack.Pop();
        // The visitor may have found a nearer hit since the node was pushed.
        if (entry.fEnter > fMax)
            continue;
        KRAABBTreeNode const* pNode = entry.pNode;
        if (pNode->m_cNodeType == KR_AB_LEAF)
        {
            fMax = pVisitor->VisitItems(&static_cast<KRAABBTreeNodeLeaf const*>(pNode)->m_iId, 1);
            continue;
        }
        if (pNode->m_cNodeType == KR_AB_LEAFGROUP)
        {
            KRIntArray const& ids = static_cast<KRAABBTreeNodeLeafGroup const*>(pNode)->m_aiIds;
            if (ids.GetNumItems() > 0)
                fMax = pVisitor->VisitItems(ids.GetDataPtr(), ids.GetNumItems());
            continue;
        }
        ZVL_ASSERT(pNode->m_cNodeType == KR_AB_INTERNAL);
        if (pNode->m_cNodeType != KR_AB_INTERNAL)
            continue;
        KRAABBTreeNodeInternal const* pInt = static_cast<KRAABBTreeNodeInternal const*>(pNode);
        Entry aChildren[2] = {{pInt->m_pLeft, 0.0}, {pInt->m_pRight, 0.0}};
        bool abMet[2] = {false, false};
        for (int c = 0; c < 2; ++c)
            abMet[c] = aChildren[c].pNode &&
                       RayEntry(ray, aChildren[c].pNode->m_boundingBox, fMargin, &aChildren[c].fEnter) &&
                       aChildren[c].fEnter <= fMax;
        // The nearer child goes on top of the stack, so it is visited first.
        const int iNear = abMet[0] && abMet[1] ? (aChildren[1].fEnter < aChildren[0].fEnter ? 1 : 0) : -1;
        if (iNear >= 0)
        {
            stack.Push(aChildren[1 - iNear]);
            stack.Push(aChildren[iNear]);
        }
        else
        {
            for (int c = 0; c < 2; ++c)
                if (abMet[c])
                    stack.Push(aChildren[c]);
        }
    }
}

// ---------------------------------------------------------------------------
// Tree against tree

bool KRAABBTree::Intersect(KRTreeBox const& a, KRTreeBox const& b, KRMatrix4 const& b2a) const
{
    ++m_iNumBBTests;
    return a.BoxIntersect(b, b2a);
}

bool KRAABBTree::IntersectLeafLeaf(KRAABBTreeNodeLeaf const* pA, KRAABBTreeNodeLeaf const* pB, KRMatrix4 const& b2a,
                                   KRVectorArray* /*paLines*/) const
{
    ZVL_ASSERT_RETURN(pA && pB, false);
    ZVL_ASSERT(Intersect(pA->m_boundingBox, pB->m_boundingBox, b2a));
    return true;
}

bool KRAABBTree::IntersectBoxLeaf(KRTreeBox const& box, KRAABBTreeNodeLeaf const* pLeaf, KRMatrix4 const& m) const
{
    ZVL_ASSERT_RETURN(pLeaf, false);
    return Intersect(box, pLeaf->m_boundingBox, m);
}

bool KRAABBTree::Intersect(KRAABBTree const& treeB, KRMatrix4 const& mA, KRMatrix4 const& mB,
                           KRAABBTreeNodeLeafConstPtrArray* paLeavesA,
                           KRAABBTreeNodeLeafConstPtrArray* paLeavesB) const
{
    ZVL_ASSERT_RETURN(paLeavesA && paLeavesB, false);
    return IntersectTrees(treeB, mA, mB, paLeavesA, paLeavesB);
}

bool KRAABBTree::Intersect(KRAABBTree const& treeB, KRMatrix4 const& mA, KRMatrix4 const& mB) const
{
    return IntersectTrees(treeB, mA, mB, nullptr, nullptr);
}

// The recursive definition, walked with a stack of node pairs. With result
// lists every overlapping leaf pair is collected; without, the walk ends at
// the first one (a true child ends its parent's descent, and so the walk).
bool KRAABBTree::IntersectTrees(KRAABBTree const& treeB, KRMatrix4 const& mA, KRMatrix4 const& mB,
                                KRAABBTreeNodeLeafConstPtrArray* paLeavesA,
                                KRAABBTreeNodeLeafConstPtrArray* paLeavesB) const
{
    KRMatrix4 invA = mA;
    KRMatrix4 invB = mB;
    if (!invA.Invert() || !invB.Invert())
        return false;
    if (!m_pRoot || !treeB.m_pRoot)
        return false;
    const KRMatrix4 b2a = invA * mB;
    const KRMatrix4 a2b = invB * mA;
    const bool bCollect = paLeavesA != nullptr;

    struct Pair
    {
        KRAABBTreeNode const* pA;
        KRAABBTreeNode const* pB;
    };
    LocalStack<Pair, kStackDepth> stack;
    stack.Push(Pair{m_pRoot, treeB.m_pRoot});
    bool bFound = false;
    while (!stack.IsEmpty())
    {
        const Pair pair = stack.Pop();
        KRAABBTreeNode const* a = pair.pA;
        KRAABBTreeNode const* b = pair.pB;
        // Only leaves and internal nodes can be walked: group nodes hold no
        // leaves to pair.
        if (a->m_cNodeType == KR_AB_LEAFGROUP || b->m_cNodeType == KR_AB_LEAFGROUP)
        {
            ZVL_FAIL_MSG("Tree against tree needs trees built without group nodes");
            continue;
        }
        if (!Intersect(a->m_boundingBox, b->m_boundingBox, b2a))
            continue;
        const bool bLeafA = IsLeaf(a);
        const bool bLeafB = IsLeaf(b);
        if (bLeafA && bLeafB)
        {
            ++m_iNumLeafLeafTests;
            KRAABBTreeNodeLeaf const* pLeafA = static_cast<KRAABBTreeNodeLeaf const*>(a);
            KRAABBTreeNodeLeaf const* pLeafB = static_cast<KRAABBTreeNodeLeaf const*>(b);
            if (IntersectLeafLeaf(pLeafA, pLeafB, b2a, nullptr))
            {
                if (!bCollect)
                    return true;
                paLeavesA->Add(pLeafA);
                paLeavesB->Add(pLeafB);
                bFound = true;
            }
            continue;
        }
        if (bLeafB)
        {
            ++m_iNumBoxPolyTests;
            if (!IntersectBoxLeaf(a->m_boundingBox, static_cast<KRAABBTreeNodeLeaf const*>(b), b2a))
                continue;
        }
        else if (bLeafA)
        {
            ++m_iNumBoxPolyTests;
            if (!IntersectBoxLeaf(b->m_boundingBox, static_cast<KRAABBTreeNodeLeaf const*>(a), a2b))
                continue;
        }

        const bool bDescendB = bLeafA || (!bLeafB && a->m_boundingBox.LargestExtent() < b->m_boundingBox.LargestExtent());
        KRAABBTreeNode const* pSplit = bDescendB ? b : a;
        if (pSplit->m_cNodeType != KR_AB_INTERNAL)
        {
            ZVL_FAIL_MSG("Unhandled node type");
            continue;
        }
        KRAABBTreeNodeInternal const* pInt = static_cast<KRAABBTreeNodeInternal const*>(pSplit);
        ZVL_ASSERT(pInt->m_pLeft && pInt->m_pRight);
        if (pInt->m_pRight)
            stack.Push(bDescendB ? Pair{a, pInt->m_pRight} : Pair{pInt->m_pRight, b});
        if (pInt->m_pLeft)
            stack.Push(bDescendB ? Pair{a, pInt->m_pLeft} : Pair{pInt->m_pLeft, b});
    }
    return bFound;
}

bool KRAABBTree::TestIntersectNSQ(KRAABBTree const& treeB, KRMatrix4 const& mA, KRMatrix4 const& mB,
                                  KRAABBTreeNodeLeafConstPtrArray* paLeavesA,
                                  KRAABBTreeNodeLeafConstPtrArray* paLeavesB)
{
    ZVL_ASSERT_RETURN(paLeavesA && paLeavesB, false);
    KRMatrix4 invA = mA;
    if (!invA.Invert())
        return false;
    const KRMatrix4 b2a = invA * mB;
    for (int i = 0; i < m_iNumLeaves; ++i)
    {
        KRAABBTreeNodeLeaf const* pA = m_ppLeaves[i];
        for (int j = 0; j < treeB.m_iNumLeaves; ++j)
        {
            KRAABBTreeNodeLeaf const* pB = treeB.m_ppLeaves[j];
            ++m_iNumLeafLeafTests;
            // Grouped leaves leave empty slots.
            ZVL_ASSERT(pA && pB);
            if (!pA || !pB)
                continue;
            if (Intersect(pA->m_boundingBox, pB->m_boundingBox, b2a) && IntersectLeafLeaf(pA, pB, b2a, nullptr))
            {
                paLeavesA->Add(pA);
                paLeavesB->Add(pB);
            }
        }
    }
    return paLeavesA->GetSize() > 0;
}

bool KRAABBTree::GetIntersectionLine(KRAABBTreeNodeLeaf const* pA, KRAABBTreeNodeLeaf const* pB,
                                     KRMatrix4 const& mA, KRMatrix4 const& mB, KRVectorArray* paLines) const
{
    ZVL_ASSERT_RETURN(paLines, false);
    KRMatrix4 invA = mA;
    if (!invA.Invert())
        return false;
    const KRMatrix4 b2a = invA * mB;
    const bool bResult = IntersectLeafLeaf(pA, pB, b2a, paLines);
    if (bResult)
        paLines->TransformPoints(mA);
    return bResult;
}

bool KRAABBTree::GetIntersectionLine(KRAABBTreeNodeLeafConstPtrArray const& aLeavesA,
                                     KRAABBTreeNodeLeafConstPtrArray const& aLeavesB, KRMatrix4 const& mA,
                                     KRMatrix4 const& mB, KRVectorArray* paLines) const
{
    ZVL_ASSERT_RETURN(paLines, false);
    if (aLeavesA.GetSize() != aLeavesB.GetSize())
        return false;
    KRVectorArray aPairLines;
    for (int i = 0; i < aLeavesA.GetSize(); ++i)
    {
        aPairLines.SetNumItems(0);
        // What the pair yields is counted below.
        static_cast<void>(GetIntersectionLine(aLeavesA[i], aLeavesB[i], mA, mB, &aPairLines));
        if (aPairLines.GetNumItems() > 0)
            paLines->AddGrow(aPairLines);
    }
    return paLines->GetNumItems() > 0;
}
