/*
 * Holds the content of a part by counted reference and hands out element and node records from it.
 * The setters swap a reference and raise a counter. CreateSearchTree records these counters, the
 * block's and node array's own versions and the objects themselves, then reuses the tree as long
 * as they still match. GetElement reads the block first, then turns its node indices into ids or
 * node copies through the node array.
 */
#include "DataModel/KRODataFEMPart.h"

#include "DataModel/KROAABBFEMElementsTree.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "Foundation/KROElement.h"
#include "DataModel/KROGrahamScan.h"
#include "Foundation/KROIFS.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONode.h"
#include "Foundation/KRONodes.h"
#include "zvlAssert.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"

#include <algorithm>

namespace {

void LogDebug(const char* pszMessage, const zvl::CodeLocation& location)
{
    zvl::Logger* pLogger = zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct"));
    // The message string is built only once debug output is known to be on.
    if (pLogger && pLogger->isDebugEnabled())
        pLogger->debug(zvl::String(pszMessage), location);
}

// Stores a counted reference in a slot: the new object is referenced before
// the old one is released, so setting the held object again is safe.
template <class T>
void ReplaceReference(T*& pSlot, T* pNew)
{
    if (pSlot == pNew)
        return;
    KRRefCountClass::SafeAddRef(pNew);
    T* pOld = pSlot;
    pSlot = pNew;
    KRRefCountClass::SafeRelease(pOld);
}

} // namespace

KRDataFEMPart::KRDataFEMPart()
    : m_iID(-1),
      m_pParentGeometry(nullptr),
      m_pTransformationMatrix(nullptr),
      m_pElements(nullptr),
      m_pNodes(nullptr),
      m_pIFS(nullptr),
      m_iNodeVersion(0),
      m_iElementVersion(0),
      m_iIFSVersion(0),
      m_pSearchTree(nullptr),
      m_iSearchTreeNodeVersion(-1),
      m_iSearchTreeElementVersion(-1),
      m_uiSearchTreeBlockVersion(0),
      m_iSearchTreeNodesVersion(0)
{
}

KRDataFEMPart::~KRDataFEMPart()
{
    // The tree reads the block through a plain pointer, so it goes first. The references in
    // m_searchTreeNodes and m_searchTreeElements are members and end after this body.
    delete m_pSearchTree;
    KRRefCountClass::SafeRelease(m_pElements);
    KRRefCountClass::SafeRelease(m_pNodes);
    KRRefCountClass::SafeRelease(m_pIFS);
    delete m_pTransformationMatrix;
}

void KRDataFEMPart::SetID(int iID)
{
    ZVL_ASSERT_RETURN(iID >= 0, );
    // The owner looks parts up by id, so its index is dropped when the id really changes; setting
    // the same id keeps it.
    if (iID != m_iID && m_pParentGeometry)
        m_pParentGeometry->ForgetPartIndex();
    m_iID = iID;
}

KRPartID KRDataFEMPart::GetPartID() const
{
    // Unlike GetGeometryID, a part without an owner is a normal case here and gives (-1, id)
    // without an assertion.
    return KRPartID(m_pParentGeometry ? m_pParentGeometry->GetID() : -1, m_iID);
}

int KRDataFEMPart::GetGeometryID() const
{
    ZVL_ASSERT_RETURN(m_pParentGeometry, -1);
    return m_pParentGeometry->GetID();
}

int KRDataFEMPart::GetFEMGeoPartIndex() const
{
    ZVL_ASSERT_RETURN(m_pParentGeometry, -1);
    const int iIndex = m_pParentGeometry->GetPartIndex(m_iID);
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < m_pParentGeometry->GetNumParts()), -1);
    return iIndex;
}

int KRDataFEMPart::GetNumElements() const
{
    return m_pElements ? m_pElements->GetNumElements() : 0;
}

void KRDataFEMPart::SetElements(KRDataFEMElements* pElements)
{
    ReplaceReference(m_pElements, pElements);
    // If the tree was recorded at version 3, the counter is now 4 and SearchTreeIsCurrent fails,
    // even when the same block was passed in.
    IncreaseElementVersion();
}

int KRDataFEMPart::GetNumNodes() const
{
    return m_pNodes ? m_pNodes->GetNumNodes() : 0;
}

void KRDataFEMPart::SetNodes(KRNodes* pNodes)
{
    ReplaceReference(m_pNodes, pNodes);
    IncreaseNodeVersion();
}

void KRDataFEMPart::SetIFS(KRIFS* pIFS)
{
    ReplaceReference(m_pIFS, pIFS);
    // The search tree does not depend on the face set, so this counter plays no part in
    // SearchTreeIsCurrent.
    IncreaseIFSVersion();
}

void KRDataFEMPart::SetTransformationMatrix(const KRMatrix4& matrix)
{
    // Later calls assign into the existing matrix, so a pointer from GetTransformationMatrix stays
    // valid and shows the new values.
    if (!m_pTransformationMatrix)
        m_pTransformationMatrix = new KRMatrix4(matrix);
    else
        *m_pTransformationMatrix = matrix;
}

bool KRDataFEMPart::SearchTreeIsCurrent(const KRNodes* pNodes) const
{
    // Comparing addresses is reliable because the recorded objects are still referenced: a new
    // array cannot turn up at the address of a freed one. Without nodes or a block the result is
    // false, so such a tree is rebuilt on the next call.
    return m_pSearchTree && pNodes && pNodes == m_searchTreeNodes.p() && m_iSearchTreeNodeVersion == m_iNodeVersion &&
           m_iSearchTreeElementVersion == m_iElementVersion && m_pElements && m_pElements == m_searchTreeElements.p() &&
           m_pElements->GetVersion() == m_uiSearchTreeBlockVersion && pNodes->GetVersion() == m_iSearchTreeNodesVersion;
}

bool KRDataFEMPart::CreateSearchTree(const KRNodes* pNodes)
{
    if (SearchTreeIsCurrent(pNodes))
        return true;
    // The old tree is deleted while the recorded references still hold its block and nodes; they
    // are replaced further down.
    delete m_pSearchTree;
    m_pSearchTree = new KRAABBFEMElementsTree(m_pElements, pNodes);
    m_pSearchTree->SetUseGroupNodes(true);
    m_pSearchTree->BuildTree();
    m_iSearchTreeNodeVersion = m_iNodeVersion;
    m_iSearchTreeElementVersion = m_iElementVersion;
    m_searchTreeNodes = pNodes;
    m_searchTreeElements = m_pElements;
    m_uiSearchTreeBlockVersion = m_pElements ? m_pElements->GetVersion() : 0;
    m_iSearchTreeNodesVersion = pNodes ? pNodes->GetVersion() : 0;
    return true;
}

void KRDataFEMPart::DeleteSearchTree()
{
    delete m_pSearchTree;
    // The null pointer alone forces a rebuild. The references to the old nodes and block remain
    // until the next build or the part's end.
    m_pSearchTree = nullptr;
    m_iSearchTreeNodeVersion = -1;
    m_iSearchTreeElementVersion = -1;
}

bool KRDataFEMPart::GetElement(int iIndex, KRElement* pElement, bool bNodeIDs, bool bNodeRecords) const
{
    ZVL_ASSERT_RETURN(pElement, false);
    // Missing content is an outcome, not misuse: checked before the index.
    if (!m_pElements || !m_pNodes)
    {
        LogDebug("No elements or nodes available", ZVL_CODE_LOCATION);
        return false;
    }
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumElements()), false);
    if (!m_pElements->GetElement(iIndex, pElement))
        return false;
    const KRIntArray* paiConnects = pElement->GetConnects();
    const int iNumConnects = paiConnects ? paiConnects->GetNumItems() : 0;
    if (bNodeIDs)
    {
        // Node indices come from the file: one outside the nodes (or their
        // ids) has no id.
        const KRIntArray* paiIDs = m_pNodes->GetIDArray();
        // With 10 nodes but 8 ids the limit is 8, so node index 9 gets -1. Without an id array the
        // limit is 0 and all corners get -1.
        const int iNumIDs = paiIDs ? std::min(paiIDs->GetNumItems(), m_pNodes->GetNumNodes()) : 0;
        KRIntArray aiIDs;
        if (iNumConnects > 0)
            aiIDs.Alloc(iNumConnects, -1, true);
        for (int i = 0; i < iNumConnects; ++i)
        {
            const int iNode = paiConnects->Get(i);
            aiIDs.Set(i, (iNode >= 0 && iNode < iNumIDs) ? paiIDs->Get(iNode) : -1);
        }
        // The ids were gathered in a separate array because paiConnects, the element's own list,
        // was still being read in the loop.
        pElement->SetConnects(aiIDs);
    }
    else if (bNodeRecords)
    {
        KRNode* pNodes = iNumConnects > 0 ? new KRNode[static_cast<size_t>(iNumConnects)] : nullptr;
        for (int i = 0; i < iNumConnects; ++i)
        {
            const int iNode = paiConnects->Get(i);
            // An invalid index still fills its entry, with an undefined position, so entry i
            // belongs to corner i.
            if (m_pNodes->IsValidNodeIdx(iNode))
                m_pNodes->GetNode(iNode, pNodes + i);
            else
                pNodes[i].Set(KR_UNDEFINED_VECTOR, -1, -1);
        }
        // The array is handed to the element and not freed here; it is null for an element without
        // connectivity.
        pElement->SetNodes(pNodes);
    }
    return true;
}

bool KRDataFEMPart::GetNode(int iIndex, KRNode* pNode) const
{
    ZVL_ASSERT_RETURN(pNode, false);
    // Without nodes the count is 0 and any index would fail the assertion below, so this case is
    // answered first.
    if (!m_pNodes)
    {
        LogDebug("No nodes available", ZVL_CODE_LOCATION);
        return false;
    }
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumNodes()), false);
    m_pNodes->GetNode(iIndex, pNode);
    return true;
}

KRIntArray KRDataFEMPart::GrahamScan(const KRVector* pPoints, int iNumPoints, const KRVector& normal)
{
    return krgraham::GrahamScan(pPoints, iNumPoints, normal);
}
