// Element search tree: leaves from the element boxes, point location by the
// candidates of the tree's point query, each tested with the element block's
// exact inside test in the order the query lists them.
//
// A group node's elements are first passed through their coarse boxes. The
// lattice of a group is lo + k * step (k = 0..255) per axis, made from the
// group's own box by a fixed recipe, so the build and every query make the
// same one: step is a power of two no finer than 2^-40 of the largest
// coordinate and lo a multiple of it, so every lattice value is a double
// exactly, whatever way lo + k * step is evaluated. An element's low code is
// the largest k whose value is at or below its box's low side (0: none
// needed), its high code the smallest k at or above the high side (255:
// none). A query finds per axis the last lattice value at or below p + t and
// the first at or above p - t: an element whose codes lie beyond them has a
// box that the exact box test (KRBox::PointInBox, the first step of
// PointInElement) rejects too, so skipping it changes no answer.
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

#include <algorithm>
#include <cmath>

namespace {

constexpr int kElementsTreeCodeTop = 255;

// A group's lattice, per axis; bValid false when the group's box has no
// usable one (empty, non-finite or beyond 2^960).
struct KRElementsTreeLattice
{
    double afLo[3];
    double afStep[3];
    bool bValid;

    double At(int a, int k) const { return afLo[a] + static_cast<double>(k) * afStep[a]; }

    // The largest k with At(k) <= s; 0 when none (or s is NaN: then 255,
    // which rejects nothing).
    int LastAtOrBelow(int a, double s) const
    {
        if (!(s < At(a, kElementsTreeCodeTop)))
            return kElementsTreeCodeTop;
        if (!(s >= At(a, 0)))
            return 0;
        int k = static_cast<int>(std::floor((s - afLo[a]) / afStep[a]));
        k = std::min(std::max(k, 0), kElementsTreeCodeTop - 1);
        while (k > 0 && At(a, k) > s)
            --k;
        while (k < kElementsTreeCodeTop && At(a, k + 1) <= s)
            ++k;
        return k;
    }
    // The smallest k with At(k) >= s; 255 when none (0 for NaN, which
    // rejects nothing).
    int FirstAtOrAbove(int a, double s) const
    {
        if (!(s > At(a, 0)))
            return 0;
        if (s > At(a, kElementsTreeCodeTop))
            return kElementsTreeCodeTop;
        int k = static_cast<int>(std::ceil((s - afLo[a]) / afStep[a]));
        k = std::min(std::max(k, 1), kElementsTreeCodeTop);
        while (k < kElementsTreeCodeTop && At(a, k) < s)
            ++k;
        while (k > 0 && At(a, k - 1) >= s)
            --k;
        return k;
    }
};

KRElementsTreeLattice KRElementsTreeLatticeOf(KRTreeBox const& box)
{
    KRElementsTreeLattice lattice;
    lattice.bValid = false;
    for (int a = 0; a < 3; ++a)
    {
        const double fMin = box.GetMin(a);
        const double fMax = box.GetMax(a);
        if (!(std::isfinite(fMin) && std::isfinite(fMax) && fMin <= fMax))
            return lattice;
        int iMagExp = 0;
        std::frexp(std::max(std::fabs(fMin), std::fabs(fMax)), &iMagExp);
        int iExtentExp = 0;
        std::frexp((fMax - fMin) / 240.0, &iExtentExp);
        const int iExp = std::max({iExtentExp, iMagExp - 40, -1000});
        if (iExp > 960)
            return lattice;
        const double fStep = std::ldexp(1.0, iExp);
        lattice.afStep[a] = fStep;
        lattice.afLo[a] = (std::floor(fMin / fStep) - 4.0) * fStep;
    }
    lattice.bValid = true;
    return lattice;
}

} // namespace

KRAABBFEMElementsTree::KRAABBFEMElementsTree(KRDataFEMElements const* pElements, KRNodes const* pNodes)
    : m_pElements(pElements), m_pNodes(pNodes), m_uiCodedElementsVersion(0), m_iCodedNodesVersion(0),
      m_iCodedNumNodes(0)
{
    m_bUseGroupNodes = true;
    m_iGroupNodeLimit = 33;
}

KRAABBFEMElementsTree::~KRAABBFEMElementsTree()
{
    Free();
}

void KRAABBFEMElementsTree::Free()
{
    KRAABBTree::Free();
    std::vector<unsigned char>().swap(m_aubBoxCodes);
}

bool KRAABBFEMElementsTree::BoxCodesAreCurrent() const
{
    return !m_aubBoxCodes.empty() && m_pElements->GetVersion() == m_uiCodedElementsVersion &&
           m_pNodes->GetVersion() == m_iCodedNodesVersion && m_pNodes->GetNumNodes() == m_iCodedNumNodes &&
           m_aubBoxCodes.size() == 6 * static_cast<size_t>(m_pElements->GetNumElements());
}

void KRAABBFEMElementsTree::CreateLeaves()
{
    ZVL_ASSERT_RETURN(m_pElements && m_pNodes, );
    const int n = m_pElements->GetNumElements();
    if (n <= 0 || !AllocateLeafBlock(n))
        return;
    // Codes that no group sets reject nothing.
    m_aubBoxCodes.assign(6 * static_cast<size_t>(n), 0);
    for (size_t i = 0; i < m_aubBoxCodes.size(); i += 6)
        std::fill(m_aubBoxCodes.begin() + static_cast<std::ptrdiff_t>(i + 3),
                  m_aubBoxCodes.begin() + static_cast<std::ptrdiff_t>(i + 6),
                  static_cast<unsigned char>(kElementsTreeCodeTop));
    m_uiCodedElementsVersion = m_pElements->GetVersion();
    m_iCodedNodesVersion = m_pNodes->GetVersion();
    m_iCodedNumNodes = m_pNodes->GetNumNodes();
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

KRAABBTreeNodeLeafGroup* KRAABBFEMElementsTree::CreateGroupNode(int iStartIdx, int iEndIdx)
{
    KRAABBTreeNodeLeafGroup* pGroup = KRAABBTree::CreateGroupNode(iStartIdx, iEndIdx);
    if (!pGroup || m_aubBoxCodes.empty())
        return pGroup;
    const KRElementsTreeLattice lattice = KRElementsTreeLatticeOf(pGroup->m_boundingBox);
    if (!lattice.bValid)
        return pGroup;
    const int iNumElements = m_pElements->GetNumElements();
    KRIntArray const& aiIds = pGroup->m_aiIds;
    for (int i = 0; i < aiIds.GetNumItems(); ++i)
    {
        const int iElmt = aiIds[i];
        if (iElmt < 0 || iElmt >= iNumElements)
            continue;
        // The very box PointInElement tests.
        KRBox box;
        box.Reset();
        m_pElements->GetBoundingBox(iElmt, m_pNodes, &box);
        unsigned char* pubCodes = m_aubBoxCodes.data() + 6 * static_cast<size_t>(iElmt);
        for (int a = 0; a < 3; ++a)
        {
            // Low: a code k >= 1 only when its value lies at or below the box.
            const int iLow = lattice.LastAtOrBelow(a, box.m_min[a]);
            pubCodes[a] = static_cast<unsigned char>(lattice.At(a, iLow) <= box.m_min[a] ? iLow : 0);
            // High: a code k <= 254 only when its value lies at or above it.
            const int iHigh = lattice.FirstAtOrAbove(a, box.m_max[a]);
            pubCodes[3 + a] = static_cast<unsigned char>(lattice.At(a, iHigh) >= box.m_max[a] ? iHigh
                                                                                              : kElementsTreeCodeTop);
        }
    }
    return pGroup;
}

bool KRAABBFEMElementsTree::FindElement(KRVector const& point, int* piElementIndex, double const& fTolerance) const
{
    if (!m_pElements || !m_pNodes)
        return false;
    KRAABBTreeNodeLeafConstPtrArray aCandidates;
    if (!Find(point, &aCandidates, fTolerance))
        return false;
    int iSurface = -1;
    const bool bCodes = BoxCodesAreCurrent();
    const int iNumElements = m_pElements->GetNumElements();
    unsigned char const* pubAllCodes = m_aubBoxCodes.data();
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
            const KRElementsTreeLattice lattice =
                bCodes ? KRElementsTreeLatticeOf(pNode->m_boundingBox) : KRElementsTreeLattice{{}, {}, false};
            // Per axis: codes above iHigh lie above p + t, codes below
            // iLow below p - t (the sums as KRBox::PointInBox forms them).
            int aiHigh[3] = {kElementsTreeCodeTop, kElementsTreeCodeTop, kElementsTreeCodeTop};
            int aiLow[3] = {0, 0, 0};
            if (lattice.bValid)
            {
                for (int a = 0; a < 3; ++a)
                {
                    aiHigh[a] = lattice.LastAtOrBelow(a, point[a] + fTolerance);
                    aiLow[a] = lattice.FirstAtOrAbove(a, point[a] - fTolerance);
                }
            }
            for (int i = 0; i < aiIds.GetNumItems(); ++i)
            {
                if (lattice.bValid && aiIds[i] >= 0 && aiIds[i] < iNumElements)
                {
                    unsigned char const* pubCodes = pubAllCodes + 6 * static_cast<size_t>(aiIds[i]);
                    if (pubCodes[0] > aiHigh[0] || pubCodes[1] > aiHigh[1] || pubCodes[2] > aiHigh[2] ||
                        pubCodes[3] < aiLow[0] || pubCodes[4] < aiLow[1] || pubCodes[5] < aiLow[2])
                        continue;
                }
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
