// The element block in memory: groups, lookups, element sets and filling.
// Reading and writing files live in KROKRFElementBlockFile.cpp.
//
// Element sets are made group by group with bulk copies: a group's node
// references are one run of the set's connectivity and its ids one run of
// the set's ids; only the element starts (and types, with several groups)
// are written per element.
//
// Id lookups are asked once per item by the reader interface, so they go
// through a map of the ids built on first use (the scan over the groups it
// stands for would make a query over all elements quadratic). Its answer is
// the scan's: the first element, in block order, that holds the id.

#include "KRF/KROKRFElementBlock.h"

#include "Foundation/KROColor.h"
#include "DataModel/KRODataFEMElements.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFParser.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <algorithm>
#include <climits>

// The node block id starts at -1, which VerifyBlock refuses, so a block has to be given one by its
// file or by SetNodeBlockID. The description id starts at 0, which stands for none.
KRFElementBlock::KRFElementBlock(KRFParser* pParser, int iBlockID)
    : KRFBlock(pParser, iBlockID),
      m_iDescriptionBlockID(0),
      m_iNodeBlockID(-1),
      m_bGroupHeaders(false),
      m_bWithID(false),
      m_iPartID(-1),
      m_tsElementNodeIDMapping(zvl::TS_FALSE),
      m_tsReadMapping(zvl::TS_UNDEFINED),
      m_bElementExpansions(false)
{
    m_blockType = KRF_ELEMENTS;
}

// Polyhedra and NULL are sorted out before the type table is asked. Callers either refuse the -1
// or raise it to 0 before they multiply with it.
int KRFElementBlock::NodesPerElement(KRFEMElementType type)
{
    if (!KRFEMIsValidElementType(type) || type == KRFEM_POLYHEDRONS || type == KRFEM_NULL_ELEMENT)
        return -1;
    return KRFEMGetNumElementNodes(type);
}

KRFElementBlock::~KRFElementBlock()
{
    FreeBlock();
    DeleteGroups();
}

void KRFElementBlock::DeleteGroups()
{
    // The array holds plain pointers, so the groups must be deleted before it is emptied. The
    // index goes too, because its positions refer to these groups.
    for (int i = 0; i < m_apElementGroups.GetSize(); ++i)
        delete m_apElementGroups[i];
    m_apElementGroups.RemoveAll();
    DropIndex();
}

KRString KRFElementBlock::GetBlockInfo()
{
    KRString sInfo = KRFBlock::GetBlockInfo() +
                     KRString::MakeFormWide(L"\nName: %ls\nPart ID: %d", ~m_sName, m_iPartID) +
                     KRString::MakeFormWide(L"\nNode Block ID: #%d", m_iNodeBlockID);
    // A parsed block that is not read would fail the assertions in both count methods, so the
    // counts are left out then.
    if (m_bRead)
    {
        sInfo += KRString::MakeFormWide(L"\nNum Elements: %d", GetNumElements());
        sInfo += KRString::MakeFormWide(L"\nNum Element Nodes: %d", GetNumElementNodes());
    }
    return sInfo + KRString::MakeFormWide(L"\nNum Element Groups: %d", GetNumElementGroups());
}

bool KRFElementBlock::VerifyBlock()
{
    if (!m_bParsed)
        return Error(KRString(L"Element Block not parsed"), ZVL_CODE_LOCATION);
    if (m_iNodeBlockID <= 0)
        return Error(KRString(L"No node block is specified in *ELEMENTS block."), ZVL_CODE_LOCATION);
    if (!m_pParser->GetBlock(KRF_NODES, m_iNodeBlockID))
    {
        return Error(KRString::MakeFormWide(L"Node block (*NODES) with id = %d not found in file", m_iNodeBlockID),
                     ZVL_CODE_LOCATION);
    }
    // An id below 1 means that no description was named, and only a named one has to exist.
    if (m_iDescriptionBlockID >= 1 && !m_pParser->GetBlock(KRF_DESCRIPTION, m_iDescriptionBlockID))
    {
        return Error(KRString::MakeFormWide(L"Description block (*DESCRIPTION) with id = %d not found in file",
                                            m_iDescriptionBlockID),
                     ZVL_CODE_LOCATION);
    }
    return true;
}

int KRFElementBlock::GetSize()
{
    return SumOfElements();
}

int KRFElementBlock::SumOfElements() const
{
    // Summed in 64 bits and then capped: two groups of 1,500,000,000 elements give 2,147,483,647
    // instead of a negative number. CheckGroupsHold refuses such a block, so an element set is
    // never made from a capped count.
    long long iSum = 0;
    for (int i = 0; i < m_apElementGroups.GetSize(); ++i)
        iSum += m_apElementGroups[i]->iNumElements;
    return static_cast<int>(std::min<long long>(iSum, INT_MAX));
}

// The counts stay while the arrays go, so GetSize still answers for a freed block, but
// CheckGroupsHold refuses one that has elements with node references. The index was built from the
// ids dropped here and must go with them.
void KRFElementBlock::FreeBlock()
{
    for (int i = 0; i < m_apElementGroups.GetSize(); ++i)
    {
        m_apElementGroups[i]->aiConnects.Free();
        m_apElementGroups[i]->aiElementIDs.Free();
    }
    DropIndex();
    m_bRead = false;
}

KRString KRFElementBlock::GetName() const
{
    return m_sName.IsEmpty() ? m_sDescription : m_sName;
}

bool KRFElementBlock::WithID() const
{
    // The flag from the file holds even when no values are loaded. In memory the first group with
    // node references decides for the whole block, and CheckGroupsHold then holds every other
    // group to that answer.
    if (m_bParsed)
        return m_bWithID;
    for (int i = 0; i < m_apElementGroups.GetSize(); ++i)
    {
        const KRFElementBlockGroup* pGroup = m_apElementGroups[i];
        if (pGroup->aiConnects.GetNumItems() > 0)
            return pGroup->aiElementIDs.GetNumItems() > 0;
    }
    return false;
}

KRFElementBlockGroup* KRFElementBlock::GetElementGroup(int iGroup)
{
    ZVL_ASSERT_RETURN(iGroup >= 0 && iGroup < m_apElementGroups.GetSize(), nullptr);
    // The index is dropped when the pointer is handed out, not when the group changes. Finish all
    // changes before the next GetElementIndex call, which builds the index again, or fetch the
    // group anew.
    DropIndex();
    return m_apElementGroups[iGroup];
}

const KRFElementBlockGroup* KRFElementBlock::GetElementGroup(int iGroup) const
{
    ZVL_ASSERT_RETURN(iGroup >= 0 && iGroup < m_apElementGroups.GetSize(), nullptr);
    return m_apElementGroups[iGroup];
}

int KRFElementBlock::GetNumElements() const
{
    // A block from a file must have been read; one filled in memory has no such condition. GetSize
    // gives the same sum without the assertion.
    ZVL_ASSERT(!m_bParsed || m_bRead);
    return SumOfElements();
}

int KRFElementBlock::GetNumElements(int iGroup) const
{
    if (iGroup < 0 || iGroup >= m_apElementGroups.GetSize())
        return 0;
    return m_apElementGroups[iGroup]->iNumElements;
}

int KRFElementBlock::GetNumElementNodes() const
{
    ZVL_ASSERT(!m_bParsed || m_bRead);
    long long iSum = 0;
    for (int i = 0; i < m_apElementGroups.GetSize(); ++i)
    {
        const KRFElementBlockGroup* pGroup = m_apElementGroups[i];
        // The node count of a type that has none is -1. Without the lower bound, ten such elements
        // would take ten off the sum.
        iSum += static_cast<long long>(pGroup->iNumElements) * std::max(0, NodesPerElement(pGroup->elementType));
    }
    return static_cast<int>(std::min<long long>(iSum, INT_MAX));
}

// ---------------------------------------------------------------------------
// Element sets

bool KRFElementBlock::CheckGroupsHold(bool bIDs)
{
    // The totals are kept in 64 bits so that the comparison with INT_MAX below sees the true sums.
    long long iNumElements = 0;
    long long iNumNodes = 0;
    for (int g = 0; g < m_apElementGroups.GetSize(); ++g)
    {
        const KRFElementBlockGroup& group = *m_apElementGroups[g];
        const int n = NodesPerElement(group.elementType);
        // An empty group may have any type, as it adds nothing to a set; only elements without a
        // node count are refused.
        if (group.iNumElements < 0 || (n < 0 && group.iNumElements > 0))
            return Error(KRString(L"Illegal element type"), ZVL_CODE_LOCATION);
        const long long iGroupNodes = static_cast<long long>(group.iNumElements) * std::max(n, 0);
        // The match must be exact, because the arrays are later copied or handed over by this
        // count: 100 elements of a type with 4 nodes need 400 references, no more and no fewer.
        if (group.aiConnects.GetNumItems() != iGroupNodes)
            return Error(KRString(L"Number of element nodes does not match number of elements"), ZVL_CODE_LOCATION);
        // Mended fault: a group given fewer ids than elements was read past
        // its ids.
        if (bIDs && group.aiElementIDs.GetNumItems() != group.iNumElements)
            return Error(KRString(L"Number of IDs does not match number of elements"), ZVL_CODE_LOCATION);
        iNumElements += group.iNumElements;
        iNumNodes += iGroupNodes;
    }
    // The set's counts and element starts are ints. Past this check GetNumElements and
    // GetNumElementNodes return exact sums, not capped ones.
    if (iNumElements > INT_MAX || iNumNodes > INT_MAX)
        return Error(KRString(L"Too many elements in block"), ZVL_CODE_LOCATION);
    return true;
}

KRDataFEMElements* KRFElementBlock::GetFEMElements()
{
    return MakeFEMElements(false);
}

KRDataFEMElements* KRFElementBlock::TakeFEMElements()
{
    // Both conditions are needed. Only a parsed block can load its values again after they are
    // given away, and only a single group's arrays are already the one run that the set needs.
    return MakeFEMElements(m_bParsed && m_apElementGroups.GetSize() == 1);
}

// Checks everything first, then allocates the set, then fills it group by group. The checks come
// before the allocation, so their early returns have nothing to delete.
KRDataFEMElements* KRFElementBlock::MakeFEMElements(bool bTake)
{
    ZVL_ASSERT_RETURN(!m_bParsed || m_bRead, nullptr);
    const bool bIDs = WithID();
    if (!CheckGroupsHold(bIDs))
        return nullptr;
    const int iNumGroups = m_apElementGroups.GetSize();
    for (int g = 0; bIDs && g < iNumGroups; ++g)
    {
        // Mended fault: the element set takes only ids of 0 or more, and a
        // negative one failed an assertion there.
        const KRFElementBlockGroup& group = *m_apElementGroups[g];
        const int* piIDs = group.aiElementIDs.GetDataPtr();
        if (std::any_of(piIDs, piIDs + group.aiElementIDs.GetNumItems(), [](int iID) { return iID < 0; }))
            return Error(KRString(L"Element ids must be 0 or more"), ZVL_CODE_LOCATION), nullptr;
    }
    const int iNumElements = GetNumElements();
    const int iNumNodes = GetNumElementNodes();
    // The node references and ids are appended group by group into the
    // allocation, which writes each value once, or the one group's arrays
    // become the set's; only the starts are counted in.
    KRDataFEMElements* pElements = new KRDataFEMElements;
    // When the arrays are handed over, no room for node references is asked for, since the group's
    // own array takes that place. A type per element is needed only with several groups; a single
    // type is stored once below.
    if (!pElements->Allocate(iNumElements, bTake ? 0 : iNumNodes, iNumGroups > 1, bIDs, false, 0, false))
    {
        delete pElements;
        Error(KRString(L"Error Allocation memory"), ZVL_CODE_LOCATION);
        return nullptr;
    }
    if (iNumGroups == 1)
        pElements->SetSingleElementType(m_apElementGroups[0]->elementType);
    if (iNumElements == 0)
        return pElements;
    pElements->SetNumElements(iNumElements);
    KRIntArray& aiSetConnects = pElements->GetElementNodes();
    KRIntArray* paiSetIDs = bIDs ? pElements->GetIDArray() : nullptr;
    KRFEMElementType* pTypes = pElements->GetElementTypes();
    // i is the block-wide index of the group's first element and iOffset the place of its first
    // node reference. After a group of 10 elements with 8 nodes they are 10 and 80, so the third
    // element of a following group with 4 nodes has index 12 and starts at 80 + 2 * 4 = 88.
    int i = 0;
    int iOffset = 0;
    for (int g = 0; g < iNumGroups; ++g)
    {
        KRFElementBlockGroup& group = *m_apElementGroups[g];
        const int n = std::max(0, NodesPerElement(group.elementType));
        const int iCount = group.iNumElements;
        if (iCount == 0)
            continue;
        if (bTake)
        {
            // The counts were checked above: the arrays hold exactly these.
            if (n > 0)
                aiSetConnects.SetDataPtr(group.aiConnects.StealData(), iCount * n);
            if (paiSetIDs)
                paiSetIDs->SetDataPtr(group.aiElementIDs.StealData(), iCount);
        }
        else
        {
            if (n > 0)
                aiSetConnects.Add(group.aiConnects.GetDataPtr(), iCount * n);
            if (paiSetIDs)
                paiSetIDs->Add(group.aiElementIDs.GetDataPtr(), iCount);
        }
        if (pTypes)
            std::fill(pTypes + i, pTypes + i + iCount, group.elementType);
        // One group's starts in one pass.
        if (iNumGroups > 1 || !pElements->SetEvenElementStarts(n))
            for (int k = 0; k < iCount; ++k)
                pElements->SetElementStart(i + k, iOffset + k * n);
        i += iCount;
        iOffset += n * iCount;
    }
    pElements->SetNumElements(iNumElements);
    // The group keeps its element count but has lost its arrays, so the block must no longer count
    // as read. Clearing the flag makes the next ReadBlock load the values again instead of
    // returning at once.
    if (bTake)
        FreeBlock();
    return pElements;
}

// ---------------------------------------------------------------------------
// Lookups

int KRFElementBlock::GetElementID(int iIndex) const
{
    ZVL_ASSERT(!m_bParsed || m_bRead);
    if (iIndex < 0)
        return -1;
    // Each group's element count is taken off the index until it falls inside a group: with groups
    // of 10 and 5 elements, index 12 is the third element of the second group. Groups without ids
    // are counted too, which keeps the index block-wide.
    for (int g = 0; g < m_apElementGroups.GetSize(); ++g)
    {
        const KRFElementBlockGroup& group = *m_apElementGroups[g];
        if (iIndex < group.iNumElements)
            return iIndex < group.aiElementIDs.GetNumItems() ? group.aiElementIDs[iIndex] : -1;
        iIndex -= group.iNumElements;
    }
    return -1;
}

void KRFElementBlock::DropIndex() const
{
    // The map and the two arrays are filled together and must be dropped together. GetElementIndex
    // tests only the map and appends to the arrays, so entries left in them would mix with the new
    // ones. The early return keeps repeated changes cheap.
    if (!m_idIndex.IsBuilt())
        return;
    m_idIndex.Clear();
    m_aiIndexedGroupStarts.Free();
    m_aiIndexedGroupFirsts.Free();
}

int KRFElementBlock::GetElementIndex(int iID) const
{
    ZVL_ASSERT_RETURN(!m_bParsed || m_bRead, -1);
    const int iNumGroups = m_apElementGroups.GetSize();
    if (!m_idIndex.IsBuilt())
    {
        // The ids of the groups that have them, one after the other; a block
        // of one group with ids (the common case) is mapped in place.
        KRIntArray aiCombined;
        const int* piIDs = nullptr;
        int iNumIDs = 0;
        long long iFirst = 0;
        for (int g = 0; g < iNumGroups; ++g)
        {
            const KRFElementBlockGroup& group = *m_apElementGroups[g];
            const int iGroupIDs = group.aiElementIDs.GetNumItems();
            // Groups without ids get no entry in the two arrays, so an entry's number is not the
            // group's number in the block.
            if (iGroupIDs > 0 && iNumIDs <= INT_MAX - iGroupIDs && iFirst <= INT_MAX)
            {
                m_aiIndexedGroupStarts.AddGrow(iNumIDs);
                m_aiIndexedGroupFirsts.AddGrow(static_cast<int>(iFirst));
                iNumIDs += iGroupIDs;
                piIDs = group.aiElementIDs.GetDataPtr();
            }
            // Counted for groups without ids as well, since the result is an index over all
            // elements and not only over those with ids.
            iFirst += group.iNumElements;
        }
        // With one entry piIDs already points at that group's ids. With more it points at the last
        // group's only, so the ids are first joined in block order, which keeps their positions in
        // line with the recorded starts.
        if (m_aiIndexedGroupStarts.GetNumItems() > 1)
        {
            aiCombined.Alloc(iNumIDs);
            for (int g = 0; g < iNumGroups; ++g)
            {
                const KRIntArray& aiIDs = m_apElementGroups[g]->aiElementIDs;
                if (aiIDs.GetNumItems() > 0 && aiCombined.GetNumItems() + aiIDs.GetNumItems() <= iNumIDs)
                    aiCombined.Add(aiIDs.GetDataPtr(), aiIDs.GetNumItems());
            }
            piIDs = aiCombined.GetDataPtr();
        }
        m_idIndex.Build(piIDs, iNumIDs, nullptr, iNumIDs);
    }
    const int iPosition = m_idIndex.FindFirst(iID);
    if (iPosition < 0)
        return -1;
    // The group whose ids hold the position: the last that starts at or
    // before it.
    const int* piStarts = m_aiIndexedGroupStarts.GetDataPtr();
    // upper_bound finds the first start beyond the position, and the group is the one before it:
    // with starts 0 and 10, position 12 gives 2 - 1 = 1, and so does position 10. The first start
    // is 0, so the result is never negative.
    const int iGroup =
        static_cast<int>(std::upper_bound(piStarts, piStarts + m_aiIndexedGroupStarts.GetNumItems(), iPosition) -
                         piStarts) -
        1;
    // Turns a position among the ids into a block-wide index. Take groups of 10 elements with ids,
    // 4 without and 15 with ids: the starts are 0 and 10, the firsts 0 and 14, and position 12
    // becomes 14 + (12 - 10) = 16.
    const long long iIndex = static_cast<long long>(m_aiIndexedGroupFirsts[iGroup]) + (iPosition - piStarts[iGroup]);
    return iIndex <= INT_MAX ? static_cast<int>(iIndex) : -1;
}

bool KRFElementBlock::AllElementsHaveIDs() const
{
    for (int g = 0; g < m_apElementGroups.GetSize(); ++g)
    {
        const KRFElementBlockGroup& group = *m_apElementGroups[g];
        // After FreeBlock a group with elements fails this test, since its count stays while its
        // ids are gone; ask only while the values are loaded.
        if (group.aiElementIDs.GetNumItems() != group.iNumElements)
            return false;
    }
    return true;
}

void KRFElementBlock::GetCombinedElementIDArray(KRIntArray* paiIDs) const
{
    ZVL_ASSERT_RETURN(paiIDs, );
    const int iNumElements = SumOfElements();
    // The caller's array is emptied first, so it loses its old contents and stays empty for a
    // block without elements.
    paiIDs->Free();
    if (iNumElements <= 0)
        return;
    paiIDs->Alloc(iNumElements);
    for (int g = 0; g < m_apElementGroups.GetSize(); ++g)
    {
        const KRIntArray& aiIDs = m_apElementGroups[g]->aiElementIDs;
        // Never more than the elements: a group given more ids than elements
        // in memory would otherwise grow the array past them.
        const int iNum = std::min(aiIDs.GetNumItems(), iNumElements - paiIDs->GetNumItems());
        if (iNum > 0)
            paiIDs->Add(aiIDs.GetDataPtr(), iNum);
    }
    // Fails when some group has fewer ids than elements, because the result would then no longer
    // line up with the element indices.
    ZVL_ASSERT(paiIDs->GetNumItems() == iNumElements);
}

// ---------------------------------------------------------------------------
// Filling in memory

bool KRFElementBlock::AddElements(KRFEMElementType elementType, const int* piConnects, int iNumElements,
                                  const int* piIDs, int iCrossectionsBlockID, int iDirectionsBlockID)
{
    const int n = NodesPerElement(elementType);
    // Mended fault: polyhedra and NULL elements have no node count, which
    // failed an assertion in the type table.
    if (elementType == KRFEM_UNKNOWN_ELEMENT || n < 0)
    {
        if (m_logger && m_logger->isErrorEnabled())
            m_logger->error(zvl::String("Illegal element type"), ZVL_CODE_LOCATION);
        return false;
    }
    ZVL_ASSERT_RETURN(iNumElements >= 0, false);
    ZVL_ASSERT_RETURN(piConnects || iNumElements == 0 || n == 0, false);
    const int iNumGroups = m_apElementGroups.GetSize();
    KRFElementBlockGroup* pGroup = iNumGroups > 0 ? m_apElementGroups[iNumGroups - 1] : nullptr;
    // Only the last group is compared, so that the elements keep the order of the calls. Adding
    // types A, B and A again makes three groups, not two.
    if (!pGroup || pGroup->elementType != elementType || pGroup->iCrossectionsBlockID != iCrossectionsBlockID ||
        pGroup->iDirectionsBlockID != iDirectionsBlockID)
    {
        // The new group is still empty when it is added, and the pointer is released only after
        // AddElementGroup has taken it over; on failure it is deleted here.
        std::unique_ptr<KRFElementBlockGroup> pNew(new KRFElementBlockGroup);
        pNew->elementType = elementType;
        pNew->iCrossectionsBlockID = iCrossectionsBlockID;
        pNew->iDirectionsBlockID = iDirectionsBlockID;
        if (!AddElementGroup(pNew.get()))
            return false;
        pGroup = pNew.release();
    }
    // Ids are matched to elements by position. If the group already held 3 elements without ids,
    // the first new id would land on its first element instead of its fourth.
    if (piIDs && pGroup->aiElementIDs.GetNumItems() != pGroup->iNumElements)
    {
        if (m_logger && m_logger->isErrorEnabled())
            m_logger->error(zvl::String("Number of IDs does not match number of elements"), ZVL_CODE_LOCATION);
        return false;
    }
    // Multiplied in 64 bits, because the references can pass the int range while the elements do
    // not: 300,000,000 elements with 8 nodes need 2,400,000,000 references. Both limits are tested
    // before the group's count or arrays change.
    const long long iNumConnects = static_cast<long long>(iNumElements) * n;
    if (static_cast<long long>(pGroup->iNumElements) + iNumElements > INT_MAX ||
        pGroup->aiConnects.GetNumItems() + iNumConnects > INT_MAX)
    {
        if (m_logger && m_logger->isErrorEnabled())
            m_logger->error(zvl::String("Too many elements in block"), ZVL_CODE_LOCATION);
        return false;
    }
    // The new elements may bring ids that the built index does not know, so the next lookup has to
    // build it again.
    DropIndex();
    pGroup->iNumElements += iNumElements;
    if (iNumConnects > 0)
        pGroup->aiConnects.AddGrow(piConnects, static_cast<int>(iNumConnects));
    if (piIDs && iNumElements > 0)
        pGroup->aiElementIDs.AddGrow(piIDs, iNumElements);
    return true;
}

bool KRFElementBlock::AddElementGroup(KRFElementBlockGroup* pGroup)
{
    ZVL_ASSERT_RETURN(pGroup, false);
    // An empty group passes with any type, but AddElements refuses to add elements to it if the
    // type has no node count. The array lengths are not compared with the count here;
    // CheckGroupsHold does that before a set is made.
    if (pGroup->iNumElements > 0 && NodesPerElement(pGroup->elementType) < 0)
    {
        if (m_logger && m_logger->isErrorEnabled())
            m_logger->error(zvl::String("Illegal element type"), ZVL_CODE_LOCATION);
        return false;
    }
    DropIndex();
    return m_apElementGroups.Add(pGroup) >= 0;
}
