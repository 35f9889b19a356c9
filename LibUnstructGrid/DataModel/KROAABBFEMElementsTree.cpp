// Element search tree: leaves from the element boxes, point location by the
// candidates of the tree's point query, each tested with the element block's
// exact inside test in the order the query lists them.
//
// The leaves come from one block (KRAABBTree::AllocateLeafBlock): with group
// nodes nearly every leaf is given up during the build, and a million leaves
// allocated one by one would leave the heap riddled with holes that the
// process keeps resident.
//
// Candidates first pass their coarse boxes. The lattice is lo + k * step
// (k = 0..65535) per axis over the node set's box: step a power of two no
// finer than 2^-40 of the largest coordinate and lo a multiple of it, so
// every lattice value is a double exactly, whatever way lo + k * step is
// evaluated. An element's low code is the largest k whose value lies at or
// below its box's low side (0: none needed), its high code the smallest k
// at or above the high side (65535: none), the box being the one
// PointInElement builds. A query finds per axis the last lattice value at
// or below p + t and the first at or above p - t (the sums KRBox::PointInBox
// forms): an element whose codes lie beyond them has a box that the exact
// box test, PointInElement's first step, rejects too, so passing over it
// changes no answer.

#include "DataModel/KROAABBFEMElementsTree.h"

#include "Foundation/KROBoundingBox.h"
#include "DataModel/KRODataFEMElements.h"
#include "Foundation/KRONodes.h"

#include "zvlAssert.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kElementsTreeCodeTop = 65535;

// The lattice of one axis.
struct KRElementsTreeLatticeAxis
{
    double fLo;
    double fStep;
    double fInvStep;

    double At(int k) const { return fLo + static_cast<double>(k) * fStep; }

    // The largest k with At(k) <= s; 0 when none; the top for NaN (which
    // rejects nothing).
    int LastAtOrBelow(double s) const
    {
        if (!(s < At(kElementsTreeCodeTop)))
            return kElementsTreeCodeTop;
        if (!(s >= fLo))
            return 0;
        int k = std::min(static_cast<int>((s - fLo) * fInvStep), kElementsTreeCodeTop - 1);
        while (k > 0 && At(k) > s)
            --k;
        while (k < kElementsTreeCodeTop && At(k + 1) <= s)
            ++k;
        return k;
    }
    // The smallest k with At(k) >= s; the top when none; 0 for NaN (which
    // rejects nothing).
    int FirstAtOrAbove(double s) const
    {
        if (!(s > fLo))
            return 0;
        if (s > At(kElementsTreeCodeTop))
            return kElementsTreeCodeTop;
        int k = std::min(static_cast<int>((s - fLo) * fInvStep) + 1, kElementsTreeCodeTop);
        while (k < kElementsTreeCodeTop && At(k) < s)
            ++k;
        while (k > 0 && At(k - 1) >= s)
            --k;
        return k;
    }
};

// The lattice over [fMin, fMax]; false when there is none (empty,
// non-finite or beyond 2^960).
bool KRElementsTreeMakeLattice(double fMin, double fMax, double* pfLo, double* pfStep)
{
    if (!(std::isfinite(fMin) && std::isfinite(fMax) && fMin <= fMax))
        return false;
    int iMagExp = 0;
    std::frexp(std::max(std::fabs(fMin), std::fabs(fMax)), &iMagExp);
    int iExtentExp = 0;
    std::frexp((fMax - fMin) / 65000.0, &iExtentExp);
    const int iExp = std::max({iExtentExp, iMagExp - 40, -1000});
    if (iExp > 960)
        return false;
    *pfStep = std::ldexp(1.0, iExp);
    *pfLo = (std::floor(fMin / *pfStep) - 4.0) * *pfStep;
    return true;
}

} // namespace

KRAABBFEMElementsTree::KRAABBFEMElementsTree(KRDataFEMElements const* pElements, KRNodes const* pNodes,
                                             bool bCoarseBoxes)
    : m_pElements(pElements), m_pNodes(pNodes), m_afCodeLo{0.0, 0.0, 0.0}, m_afCodeStep{1.0, 1.0, 1.0},
      m_uiCodedElementsVersion(0), m_iCodedNodesVersion(0), m_iCodedNumNodes(0), m_bCoarseBoxes(bCoarseBoxes)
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
    std::vector<std::uint16_t>().swap(m_auiBoxCodes);
}

bool KRAABBFEMElementsTree::BoxCodesAreCurrent() const
{
    return !m_auiBoxCodes.empty() && m_pElements->GetVersion() == m_uiCodedElementsVersion &&
           m_pNodes->GetVersion() == m_iCodedNodesVersion && m_pNodes->GetNumNodes() == m_iCodedNumNodes &&
           m_auiBoxCodes.size() == 6 * static_cast<size_t>(m_pElements->GetNumElements());
}

void KRAABBFEMElementsTree::CreateLeaves()
{
    std::vector<std::uint16_t>().swap(m_auiBoxCodes);
    ZVL_ASSERT_RETURN(m_pElements && m_pNodes, );
    const int n = m_pElements->GetNumElements();
    if (n <= 0 || !AllocateLeafBlock(n))
        return;

    // The lattice over every node: element boxes hold only nodes.
    KRBox nodeBox;
    nodeBox.Reset();
    const KRVector* pPositions = m_pNodes->GetNodePtr();
    const int iNumPositions = m_pNodes->GetNumNodes();
    for (int i = 0; m_bCoarseBoxes && pPositions && i < iNumPositions; ++i)
        nodeBox.Add(pPositions[i]);
    bool bLattice = m_bCoarseBoxes && iNumPositions > 0;
    for (int a = 0; a < 3 && bLattice; ++a)
        bLattice = KRElementsTreeMakeLattice(nodeBox.m_min[a], nodeBox.m_max[a], &m_afCodeLo[a], &m_afCodeStep[a]);
    KRElementsTreeLatticeAxis axes[3];
    for (int a = 0; a < 3; ++a)
        axes[a] = KRElementsTreeLatticeAxis{m_afCodeLo[a], m_afCodeStep[a], 1.0 / m_afCodeStep[a]};
    if (bLattice)
    {
        m_auiBoxCodes.resize(6 * static_cast<size_t>(n));
        m_uiCodedElementsVersion = m_pElements->GetVersion();
        m_iCodedNodesVersion = m_pNodes->GetVersion();
        m_iCodedNumNodes = iNumPositions;
    }

    for (int iElmt = 0; iElmt < n; ++iElmt)
    {
        KRAABBTreeNodeLeaf* pLeaf = m_ppLeaves[iElmt];
        ZVL_ASSERT_RETURN(m_ppLeaves[iElmt], );
        KRBox box;
        box.Reset();
        m_pElements->GetBoundingBox(iElmt, m_pNodes, &box);
        pLeaf->m_boundingBox = box;
        pLeaf->m_iId = iElmt;
        if (!bLattice)
            continue;
        std::uint16_t* puiCodes = m_auiBoxCodes.data() + 6 * static_cast<size_t>(iElmt);
        for (int a = 0; a < 3; ++a)
        {
            // A low code above 0 only where its value lies at or below the
            // box, a high code below the top only where it lies at or above.
            const int iLow = axes[a].LastAtOrBelow(box.m_min[a]);
            puiCodes[a] = static_cast<std::uint16_t>(axes[a].At(iLow) <= box.m_min[a] ? iLow : 0);
            const int iHigh = axes[a].FirstAtOrAbove(box.m_max[a]);
            puiCodes[3 + a] =
                    static_cast<std::uint16_t>(axes[a].At(iHigh) >= box.m_max[a] ? iHigh : kElementsTreeCodeTop);
        }
    }
}

bool KRAABBFEMElementsTree::FindElement(KRVector const& point, int* piElementIndex, double const& fTolerance) const
{
    if (!m_pElements || !m_pNodes)
        return false;
    KRAABBTreeNodeLeafConstPtrArray aCandidates;
    if (!Find(point, &aCandidates, fTolerance))
        return false;

    // Per axis: elements with a low code above aiHigh lie above p + t, those
    // with a high code below aiLow below p - t.
    const bool bCodes = BoxCodesAreCurrent();
    int aiHigh[3] = {kElementsTreeCodeTop, kElementsTreeCodeTop, kElementsTreeCodeTop};
    int aiLow[3] = {0, 0, 0};
    for (int a = 0; a < 3 && bCodes; ++a)
    {
        const KRElementsTreeLatticeAxis axis{m_afCodeLo[a], m_afCodeStep[a], 1.0 / m_afCodeStep[a]};
        aiHigh[a] = axis.LastAtOrBelow(point[a] + fTolerance);
        aiLow[a] = axis.FirstAtOrAbove(point[a] - fTolerance);
    }
    const int iNumElements = m_pElements->GetNumElements();
    std::uint16_t const* puiAllCodes = m_auiBoxCodes.data();
    auto takesPoint = [&](int iElmt) {
        if (bCodes && iElmt >= 0 && iElmt < iNumElements)
        {
            std::uint16_t const* puiCodes = puiAllCodes + 6 * static_cast<size_t>(iElmt);
            if (puiCodes[0] > aiHigh[0] || puiCodes[1] > aiHigh[1] || puiCodes[2] > aiHigh[2] ||
                puiCodes[3] < aiLow[0] || puiCodes[4] < aiLow[1] || puiCodes[5] < aiLow[2])
                return false;
        }
        int iSurface = -1;
        return m_pElements->PointInElement(iElmt, point, m_pNodes, &iSurface, fTolerance);
    };

    for (int c = 0; c < aCandidates.GetSize(); ++c)
    {
        KRAABBTreeNode const* pNode = KRAABBTreeResultNode(aCandidates[c]);
        if (pNode->m_cNodeType == KR_AB_LEAF)
        {
            const int iElmt = static_cast<KRAABBTreeNodeLeaf const*>(pNode)->m_iId;
            if (takesPoint(iElmt))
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
                if (takesPoint(aiIds[i]))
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
