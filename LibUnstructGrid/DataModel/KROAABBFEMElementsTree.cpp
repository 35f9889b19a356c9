// Element search tree: leaves from the element boxes, point location by the
// candidates of the tree's point query, each tested with the element block's
// exact inside test in the order the query lists them.
//
// The leaves come from one block (KRAABBTree::AllocateLeafBlock): with group
// nodes nearly every leaf is given up during the build, and a million leaves
// allocated one by one would leave the heap riddled with holes that the
// process keeps resident.

#include "KROAABBFEMElementsTree.h"

#include "KROBoundingBox.h"
#include "KRODataFEMElements.h"
#include "KRONodes.h"

#include "zvlAssert.h"

KRAABBFEMElementsTree::KRAABBFEMElementsTree(KRDataFEMElements const* pElements, KRNodes const* pNodes)
    : m_pElements(pElements), m_pNodes(pNodes)
{
    m_bUseGroupNodes = true;
    m_iGroupNodeLimit = 33;
}

KRAABBFEMElementsTree::~KRAABBFEMElementsTree()
{
    Free();
}

void KRAABBFEMElementsTree::CreateLeaves()
{
    ZVL_ASSERT_RETURN(m_pElements && m_pNodes, );
    const int n = m_pElements->GetNumElements();
    if (n <= 0 || !AllocateLeafBlock(n))
        return;
    for (int iElmt = 0; iElmt < n; ++iElmt)
    {
        KRAABBTreeNodeLeaf* pLeaf = m_ppLeaves[iElmt];
        ZVL_ASSERT_RETURN(m_ppLeaves[iElmt], );
        KRBox box;
        box.Reset();
        m_pElements->GetBoundingBox(iElmt, m_pNodes, &box);
        pLeaf->m_boundingBox = box;
        pLeaf->m_iId = iElmt;
    }
}

bool KRAABBFEMElementsTree::FindElement(KRVector const& point, int* piElementIndex, double const& fTolerance) const
{
    if (!m_pElements || !m_pNodes)
        return false;
    KRAABBTreeNodeLeafConstPtrArray aCandidates;
    if (!Find(point, &aCandidates, fTolerance))
        return false;
    int iSurface = -1;
    for (int c = 0; c < aCandidates.GetSize(); ++c)
    {
        KRAABBTreeNode const* pNode = KRAABBTreeResultNode(aCandidates[c]);
        if (pNode->m_cNodeType == KR_AB_LEAF)
        {
            const int iElmt = static_cast<KRAABBTreeNodeLeaf const*>(pNode)->m_iId;
            if (m_pElements->PointInElement(iElmt, point, m_pNodes, &iSurface, fTolerance))
            {
                if (piElementIndex)
                    *piElementIndex = iElmt;
                return true;
            }
        }
        else if (pNode->m_cNodeType == KR_AB_LEAFGROUP)
        {
            KRIntArray const& aiIds = static_cast<KRAABBTreeNodeLeafGroup const*>(pNode)->m_aiIds;
            for (int i = 0; i < aiIds.GetNumItems(); ++i)
            {
                if (m_pElements->PointInElement(aiIds[i], point, m_pNodes, &iSurface, fTolerance))
                {
                    if (piElementIndex)
                        *piElementIndex = aiIds[i];
                    return true;
                }
            }
        }
        else
        {
            ZVL_FAIL_MSG("Unhandled node type");
        }
    }
    return false;
}
