// Element groups of element blocks: see KROKRFxElementGroups.h.

#include "KRFxExport/KROKRFxElementGroups.h"

#include "DataModel/KRODataFEMElements.h"
#include "Foundation/KROIntArray.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxElementBlockGroup.h"

#include "zvlAssert.h"

#include <memory>

// Sorts the visible elements of a part by type and turns such lists into the groups an element
// block holds. Build gathers the element indices of all types in one array, where type t occupies
// the range from m_starts[t] up to, but not including, m_starts[t + 1]. MakeGroup copies a chosen
// list of elements into a group, renumbering nodes and elements if maps are given.
// MakeSingleTypeGroup takes a whole set of one type without any visibility test and can borrow its
// arrays. Both return a group the caller owns, which AddGroup then passes to a block or deletes.
void KRFxElementTypeGroups::Build(const KRDataFEMElements& elements, const unsigned char* pubFlags,
                                  unsigned char ubMask, unsigned char ubCriterion)
{
    const int iNumElements = elements.GetNumElements();
    std::array<int, KRFEM_NUM_ELEMENT_TYPES> counts{};
    for (int e = 0; e < iNumElements; ++e)
    {
        const KRFEMElementType type = elements.GetElementType(e);
        if (KRFEMIsValidElementType(type) && elements.IsElementVisible(e, pubFlags, ubMask, ubCriterion))
            ++counts[type];
    }
    m_starts[0] = 0;
    // Running totals turn counts into ranges: counts of 2, 0 and 3 for the first three types give
    // starts 0, 2, 2 and 5, so an absent type has an empty range.
    for (int t = 0; t < KRFEM_NUM_ELEMENT_TYPES; ++t)
        m_starts[t + 1] = m_starts[t] + counts[t];
    m_indices.assign(static_cast<size_t>(m_starts[KRFEM_NUM_ELEMENT_TYPES]), 0);
    std::array<int, KRFEM_NUM_ELEMENT_TYPES> fill{};
    for (int t = 0; t < KRFEM_NUM_ELEMENT_TYPES; ++t)
        fill[t] = m_starts[t];
    // This pass must apply the same test as the counting pass, or a type would overrun its range
    // or leave zeros in it. Elements of a type keep their ascending order.
    for (int e = 0; e < iNumElements; ++e)
    {
        const KRFEMElementType type = elements.GetElementType(e);
        if (KRFEMIsValidElementType(type) && elements.IsElementVisible(e, pubFlags, ubMask, ubCriterion))
            m_indices[static_cast<size_t>(fill[type]++)] = e;
    }
}

void KRFxElementGroups::CopyBytes(KRIntArray* paiOut, const unsigned char* pubValues, size_t nValues)
{
    // Empty input leaves the target array as it was.
    if (nValues == 0) return;
    paiOut->Alloc(static_cast<int>(nValues), -1, true);
    int* piOut = paiOut->GetDataPtr();
    for (size_t i = 0; i < nValues; ++i)
        piOut[i] = pubValues[i];
}

KRFxElementBlockGroup* KRFxElementGroups::MakeGroup(const KRDataFEMElements& elements, KRFEMElementType type,
                                                    const int* piElements, int iCount, const int* piNodeMap,
                                                    const int* piCompactIndices)
{
    // The smart pointer frees the group if an allocation below throws; release hands it to the
    // caller at the end.
    std::unique_ptr<KRFxElementBlockGroup> group(new KRFxElementBlockGroup);
    group->elementType = type;
    group->iNumElements = iCount;
    // Elements may differ in node count, so the total is summed before the connectivity is
    // allocated in one piece.
    long long nConnects = 0;
    for (int i = 0; i < iCount; ++i)
        nConnects += elements.GetNumElementNodes(piElements[i]);
    if (nConnects > 0) group->aiConnects.Alloc(static_cast<int>(nConnects), -1, true);
    int* piConnects = group->aiConnects.GetDataPtr();
    for (int i = 0; i < iCount; ++i)
    {
        const int e = piElements[i];
        const int n = elements.GetNumElementNodes(e);
        const int* piNodes = elements.GetElementNodes(e);
        for (int k = 0; k < n; ++k)
        {
            int iNode = piNodes ? piNodes[k] : -1;
            if (piNodeMap)
            {
                // The map is indexed by the set's node number and yields the compact one. With
                // piNodeMap[4] = 0 and piNodeMap[7] = 1, nodes 7 and 4 are stored as 1 and 0.
                // Every node of a listed element is expected to have an entry of zero or more.
                const int compactNodeIndex = iNode >= 0 ? piNodeMap[iNode] : -1;
                ZVL_ASSERT(compactNodeIndex >= 0);
                iNode = compactNodeIndex;
            }
            *piConnects++ = iNode;
        }
    }
    const KRIntArray* paiIDs = elements.GetIDArray();
    // IDs are taken only if there is exactly one per element of the whole set, because they are
    // looked up by the set's element index, not by position in the group.
    if (paiIDs && paiIDs->GetNumItems() == elements.GetNumElements() && iCount > 0)
    {
        group->aiIDs.Alloc(iCount, -1, true);
        for (int i = 0; i < iCount; ++i)
            group->aiIDs[i] = paiIDs->Get(piElements[i]);
    }
    if (iCount > 0)
    {
        group->aiElementIndices.Alloc(iCount, -1, true);
        // Without a compact map the group records the set's own element indices.
        for (int i = 0; i < iCount; ++i)
            group->aiElementIndices[i] = piCompactIndices ? piCompactIndices[piElements[i]] : piElements[i];
    }
    // Only the node counts are filled for polyhedrons here; the face lists of the group are not
    // touched.
    if (type == KRFEM_POLYHEDRONS && iCount > 0)
    {
        group->aiPolyhedronElementNodeCounts.Alloc(iCount, -1, true);
        for (int i = 0; i < iCount; ++i)
            group->aiPolyhedronElementNodeCounts[i] = elements.GetNumElementNodes(piElements[i]);
    }
    return group.release();
}

KRFxElementBlockGroup* KRFxElementGroups::MakeSingleTypeGroup(const KRDataFEMElements& elements, bool bBorrow)
{
    const KRFEMElementType type = elements.GetSingleElementType();
    // Null tells the caller that the set has no single valid type.
    if (type == KRFEM_UNKNOWN_ELEMENT || !KRFEMIsValidElementType(type)) return nullptr;
    const int iNumElements = elements.GetNumElements();
    std::unique_ptr<KRFxElementBlockGroup> group(new KRFxElementBlockGroup);
    group->elementType = type;
    group->iNumElements = iNumElements;
    // A borrowed array is never written through (see the header), so the
    // set's own arrays may stand in for copies.
    const auto take = [bBorrow](KRIntArray* paiTo, const KRIntArray& aiFrom) {
        // With borrowing, the group points into the element set, which must therefore outlive it
        // and keep its arrays in place. An empty array takes the copying branch.
        if (bBorrow && aiFrom.GetNumItems() > 0)
            paiTo->SetSharedDataPtr(const_cast<int*>(aiFrom.GetDataPtr()), aiFrom.GetNumItems());
        else
            *paiTo = aiFrom;
    };
    // The connectivity can be taken whole because the group holds every element in the set's own
    // order. For the same reason aiElementIndices is not filled.
    take(&group->aiConnects, elements.GetElementNodes());
    const KRIntArray* paiIDs = elements.GetIDArray();
    if (paiIDs && paiIDs->GetNumItems() == iNumElements && iNumElements > 0) take(&group->aiIDs, *paiIDs);
    if (type == KRFEM_POLYHEDRONS)
    {
        if (iNumElements > 0)
        {
            // The node counts are computed per element, so the group holds its own array even when
            // borrowing.
            group->aiPolyhedronElementNodeCounts.Alloc(iNumElements, -1, true);
            for (int e = 0; e < iNumElements; ++e)
                group->aiPolyhedronElementNodeCounts[e] = elements.GetNumElementNodes(e);
        }
        CopyWholePolyhedronLists(elements, group.get());
    }
    return group.release();
}

// Copying the lists uncut is right only for a group that contains all elements of the set in their
// original order. The byte lists are widened to integers, so they are copied even when the other
// arrays are borrowed.
void KRFxElementGroups::CopyWholePolyhedronLists(const KRDataFEMElements& elements, KRFxElementBlockGroup* pGroup)
{
    const std::vector<unsigned char>& faceCounts = elements.GetPolyhedronFaceCounts();
    const std::vector<unsigned char>& faceNodeCounts = elements.GetPolyhedronFaceNodeCounts();
    const std::vector<unsigned char>& faceLocalNodes = elements.GetPolyhedronFaceLocalNodes();
    CopyBytes(&pGroup->aiPolyhedronFaceCounts, faceCounts.data(), faceCounts.size());
    CopyBytes(&pGroup->aiPolyhedronFaceNodeCounts, faceNodeCounts.data(), faceNodeCounts.size());
    CopyBytes(&pGroup->aiPolyhedronFaceLocalNodes, faceLocalNodes.data(), faceLocalNodes.size());
}

bool KRFxElementGroups::AddGroup(KRFxElementBlock* pBlock, KRFxElementBlockGroup* pGroup)
{
    if (pBlock->AddElementGroup(pGroup)) return true;
    // A refused group is deleted here, so the caller must not use or delete the pointer after the
    // call, whatever the result.
    delete pGroup;
    return false;
}
