// KRFxElementBlock: element groups, their entries and the engine's element
// set built from them.

#include "KRFxBlocks/KROKRFxElementBlock.h"

#include "DataModel/KRODataFEMElements.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "Foundation/KROUtils.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

// Role names under which a group's additional arrays are listed in the document. WriteBlock passes
// them to AddFileInfo and ReadGroup looks them up again, so changing a text hides the arrays of
// documents already written. For the arrays read through ReadFileInfo that would not even be an
// error: they would simply stay empty.
const char* const KRFxElementBlock::sm_szElementIndices = "ElementIndices";
const char* const KRFxElementBlock::sm_szElementToCrossSectionIDMapping = "ElementToCrossSectionMapping";
const char* const KRFxElementBlock::sm_szDirections = "Directions";
const char* const KRFxElementBlock::sm_szEccentricities = "Eccentricities";
const char* const KRFxElementBlock::sm_szPolyhedronElementNodeCounts = "PolyhedronElementNodeCounts";
const char* const KRFxElementBlock::sm_szPolyhedronFaceCounts = "PolyhedronFaceCounts";
const char* const KRFxElementBlock::sm_szPolyhedronFaceLocalNodes = "PolyhedronFaceLocalNodes";
const char* const KRFxElementBlock::sm_szPolyhedronFaceNodeCounts = "PolyhedronFaceNodeCounts";

namespace {

// Nodes per element of a non-polyhedron type; 0 for types without nodes.
int KRFxElementTypeNodes(KRFEMElementType eType)
{
    // Polyhedrons give 0 as well, because their node count varies from element to element and is
    // kept in aiPolyhedronElementNodeCounts. A caller has to test for KRFEM_POLYHEDRONS before it
    // takes 0 to mean a type without nodes.
    return KRFEMIsValidElementType(eType) && eType != KRFEM_POLYHEDRONS ? KRFEMGetNumElementNodes(eType) : 0;
}

// Sums in 64 bits, so a long array cannot wrap round to a total that happens to match. The flag is
// needed beside the sum because 5, -2 and 1 add up to 4 just as 2 and 2 do. It is set but never
// cleared here, so one flag can gather the result of several calls.
long long KRFxSumOfInts(const KRIntArray& aiValues, bool* pbNegative)
{
    long long llSum = 0;
    const int* piValues = aiValues.GetDataPtr();
    for (int i = 0; i < aiValues.GetNumItems(); ++i)
    {
        if (piValues[i] < 0) *pbNegative = true;
        llSum += piValues[i];
    }
    return llSum;
}

} // namespace

KRFxElementBlock::KRFxElementBlock(KRFxDatabase* pDatabase, int iID)
    : KRFxBlock(pDatabase, iID),
      m_iNodeBlockID(-1),
      m_iCrossSectionsBlockID(-1),
      m_iNumEccPerElement(-1),
      m_bWithID(false),
      m_bNodeIDMapping(false),
      m_bShellsOnly(false),
      m_bHandedOver(false),
      m_iParsedNumElements(-1),
      m_iParsedNodeBlockID(-1)
{
    // The -1 in m_iParsedNumElements means that the document has not been parsed yet; 0 is a valid
    // parsed count and must not be used for that.
    m_eType = KRFX_BLOCK_ELEMENTS;
}

KRFxElementBlock::~KRFxElementBlock()
{
    // A virtual call in a destructor reaches this class's own version, which is the one that frees
    // the groups and properties.
    FreeBlock();
}

// Forgets what was derived from the groups or the document. It has to follow a change of the
// groups, or GetElementIndex would go on answering from a map of the old ones.
void KRFxElementBlock::DropCaches()
{
    m_idIndex.clear();
    m_iParsedNumElements = -1;
    m_iEveryNodeUsed = 0;
}

void KRFxElementBlock::FreeBlock()
{
    for (int i = 0; i < m_apElementGroups.GetSize(); ++i) delete m_apElementGroups[i];
    m_apElementGroups.RemoveAll();
    for (int i = 0; i < m_apProperties.GetSize(); ++i) delete m_apProperties[i];
    m_apProperties.RemoveAll();
    DropCaches();
    // Clearing both flags returns the block to its unread state: ReadBlock loads it again, and
    // MakeFEMElements no longer refuses. Attributes such as m_iNodeBlockID and m_bWithID keep
    // their values until the next read or parse replaces them.
    m_bHandedOver = false;
    m_bRead = false;
}

// The first group decides whether the block carries IDs, and later ones have to agree because
// m_bWithID is a single flag for all groups. Once added, the group belongs to the block and is
// deleted by FreeBlock; when the call returns false, the group still belongs to the caller.
bool KRFxElementBlock::AddElementGroup(KRFxElementBlockGroup* pGroup)
{
    ZVL_ASSERT_RETURN(pGroup, false);
    const bool bIDs = pGroup->aiIDs.GetNumItems() > 0;
    if (m_apElementGroups.GetSize() == 0)
        m_bWithID = bIDs;
    else if (bIDs != m_bWithID)
    {
        LogError(zvl::String("Either all element groups must have IDs or none. (Element block ID %1)").arg(m_iID),
                 ZVL_CODE_LOCATION);
        return false;
    }
    m_apElementGroups.Add(pGroup);
    DropCaches();
    return true;
}

KRFxElementBlockGroup* KRFxElementBlock::GetElementGroup(int iIndex)
{
    return m_apElementGroups.GetAt(iIndex);
}

bool KRFxElementBlock::AddElementProperties(const KRIntArray& aiProperties)
{
    // The block keeps and later deletes a copy of its own, so the caller's array stays the
    // caller's. The order of the calls sets the number in the entry name: the first array is
    // written as "-0001-Properties".
    KRIntArray* paiCopy = new KRIntArray;
    *paiCopy = aiProperties;
    m_apProperties.Add(paiCopy);
    return true;
}

KRIntArray* KRFxElementBlock::GetProperties(int iIndex)
{
    return m_apProperties.GetAt(iIndex);
}

// Answers questions about the element count and the node block from the document alone, without
// loading any data entry.
void KRFxElementBlock::ParseDocumentOnce()
{
    if (m_iParsedNumElements >= 0 || !m_pDatabase) return;
    // Set before the document is opened, so that a document without a usable root is tried once
    // and not again at every call. DropCaches and WriteBlock put the value back to -1 when the
    // answer may have changed.
    m_iParsedNumElements = 0;
    m_iParsedNodeBlockID = -1;
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    const zvl::XmlElement* pRoot = GetRootElement(doc.p());
    if (!pRoot) return;
    m_iParsedNodeBlockID = pRoot->getAttributeInt(zvl::String("NodeBlock"), -1);
    m_iNodeBlockID = m_iParsedNodeBlockID;
    m_bNodeIDMapping = pRoot->getAttributeBool(zvl::String("MapToNodeIDs"), false);
    m_bWithID = pRoot->getAttributeBool(zvl::String("WithID"), false);
    long long llSum = 0;
    for (const zvl::XmlElement* pGroup = pRoot->firstChildElement(zvl::String("ElementGroup")); pGroup;
         pGroup = pGroup->nextSiblingElement(zvl::String("ElementGroup")))
    {
        const zvl::XmlElement* pFile = pGroup->firstChildElement(zvl::String("File"));
        // The count comes from the group's own File child; a group without one adds nothing.
        if (pFile) llSum += pFile->getAttributeInt(zvl::String("NumItems"), 0);
    }
    // The sum is brought into the range of int: three groups of 1,000,000,000 elements add up to
    // 3,000,000,000 and are reported as INT_MAX. A negative sum has to become 0, because a
    // negative value would be taken for "not parsed yet".
    m_iParsedNumElements = llSum < 0 ? 0 : (llSum > INT_MAX ? INT_MAX : static_cast<int>(llSum));
}

int KRFxElementBlock::GetOrParseNodeBlockID()
{
    // After a read the member holds the answer; before one, the document is asked.
    if (m_bRead) return m_iNodeBlockID;
    if (!m_pDatabase) return -1;
    ParseDocumentOnce();
    return m_iParsedNodeBlockID;
}

int KRFxElementBlock::GetNumElements()
{
    // Groups in memory come before the document, so a block being filled through AddElementGroup
    // reports its own elements although m_bRead is still false.
    if (m_bRead || m_apElementGroups.GetSize() > 0)
    {
        long long llSum = 0;
        for (int g = 0; g < m_apElementGroups.GetSize(); ++g) llSum += m_apElementGroups[g]->iNumElements;
        return llSum > INT_MAX ? INT_MAX : static_cast<int>(llSum);
    }
    if (!m_pDatabase) return 0;
    ParseDocumentOnce();
    return m_iParsedNumElements;
}

// Counts node references, not distinct nodes: a node shared by two elements counts twice. Ten
// elements of a 4-node type give 40, while polyhedrons, which have no fixed node count, are
// measured by the length of their connects.
int KRFxElementBlock::GetNumElementNodes() const
{
    long long llSum = 0;
    for (int g = 0; g < m_apElementGroups.GetSize(); ++g)
    {
        const KRFxElementBlockGroup* pGroup = m_apElementGroups.GetAt(g);
        if (pGroup->elementType == KRFEM_POLYHEDRONS)
            llSum += pGroup->aiConnects.GetNumItems();
        else
            llSum += static_cast<long long>(pGroup->iNumElements) * KRFxElementTypeNodes(pGroup->elementType);
    }
    return llSum > INT_MAX ? INT_MAX : static_cast<int>(llSum);
}

int KRFxElementBlock::GetElementIndex(int iID)
{
    if (!m_bWithID) return -1;
    // The map is built at the first lookup and kept until DropCaches. An index is the position
    // over all groups in list order, whatever aiElementIndices says: with groups of 3 and 2
    // elements, the second ID of the second group gives 3 + 1 = 4.
    if (m_idIndex.empty())
    {
        int iOffset = 0;
        for (int g = 0; g < m_apElementGroups.GetSize(); ++g)
        {
            const KRFxElementBlockGroup* pGroup = m_apElementGroups.GetAt(g);
            const int* piIDs = pGroup->aiIDs.GetDataPtr();
            for (int i = 0; i < pGroup->aiIDs.GetNumItems(); ++i) m_idIndex.emplace(piIDs[i], iOffset + i);
            iOffset += pGroup->iNumElements;
        }
    }
    const auto it = m_idIndex.find(iID);
    return it == m_idIndex.end() ? -1 : it->second;
}

// Joins the IDs in group order, the order in which GetElementIndex counts, so the entry at
// position i belongs to the element with index i.
bool KRFxElementBlock::GetCombinedElementIDArray(KRIntArray* paiIDs)
{
    ZVL_ASSERT_RETURN(paiIDs, false);
    paiIDs->SetNumItems(0);
    const int iNumElements = GetNumElements();
    if (iNumElements > 0) paiIDs->Alloc(iNumElements);
    for (int g = 0; g < m_apElementGroups.GetSize(); ++g)
    {
        const KRIntArray& aiIDs = m_apElementGroups[g]->aiIDs;
        if (aiIDs.GetNumItems() > 0) paiIDs->AddGrow(aiIDs.GetDataPtr(), aiIDs.GetNumItems());
    }
    // Holds only where each element has an ID; on a block without IDs the result is empty.
    ZVL_ASSERT(paiIDs->GetNumItems() == iNumElements);
    return true;
}

// Renumbers the index arrays that exist and creates none. ReadBlock needs it after leaving out
// volume groups, since the remaining indices would otherwise have gaps: if a skipped group held 0
// to 3 and the kept one holds 4 to 6, the kept one becomes 0 to 2, which MakeFEMElements accepts.
void KRFxElementBlock::AssignConsecutivesElementIndicesForAllGroups()
{
    int iStart = 0;
    for (int g = 0; g < m_apElementGroups.GetSize(); ++g)
    {
        KRIntArray& aiIndices = m_apElementGroups[g]->aiElementIndices;
        int* piIndices = aiIndices.GetDataPtr();
        for (int i = 0; i < aiIndices.GetNumItems(); ++i) piIndices[i] = iStart + i;
        iStart += aiIndices.GetNumItems();
    }
}

// Returns null for a consistent group, otherwise a text for the first mismatch. ReadGroup calls it
// on what it has loaded, and MakeFEMElements calls it again because groups can also be built or
// changed in memory. The loops there index by iNumElements and copy by node count without testing
// the arrays again, so an array they come to walk needs its length checked here.
const char* KRFxElementBlock::CheckGroup(const KRFxElementBlockGroup& group) const
{
    const long long llCount = group.iNumElements;
    if (llCount < 0) return "negative element count";
    const int iNodes = KRFxElementTypeNodes(group.elementType);
    if (group.elementType == KRFEM_POLYHEDRONS)
    {
        if (llCount > 0 && group.aiPolyhedronElementNodeCounts.GetNumItems() != llCount)
            return "polyhedron node counts not one per element";
        // The flag is read at the end of each || chain, which runs left to right, so the sums have
        // set it by then. Two polyhedrons with 8 and 6 nodes need exactly 14 connects.
        bool bNegative = false;
        if (KRFxSumOfInts(group.aiPolyhedronElementNodeCounts, &bNegative) != group.aiConnects.GetNumItems() ||
            bNegative)
            return "polyhedron node counts do not sum to the connects";
        if (group.aiPolyhedronFaceCounts.GetNumItems() > 0 && group.aiPolyhedronFaceCounts.GetNumItems() != llCount)
            return "polyhedron face counts not one per element";
        // The face arrays form a chain: faces per element add up to the number of faces, and nodes
        // per face add up to the local node entries. One element with 6 faces of 4 nodes has face
        // counts {6}, six node counts and 24 local nodes. Face data may be left out, but then all
        // three arrays have to be empty, since the empty sums are 0.
        if (KRFxSumOfInts(group.aiPolyhedronFaceCounts, &bNegative) != group.aiPolyhedronFaceNodeCounts.GetNumItems() ||
            KRFxSumOfInts(group.aiPolyhedronFaceNodeCounts, &bNegative) !=
                group.aiPolyhedronFaceLocalNodes.GetNumItems() ||
            bNegative)
            return "polyhedron faces do not match their counts";
    }
    else if (iNodes == 0)
    {
        // No connects exist that could confirm the count of such a group, so a fixed limit stands
        // in for the comparison.
        if (llCount > kMaxElementsWithoutNodes) return "too many elements without nodes";
    }
    else if (llCount * iNodes != group.aiConnects.GetNumItems())
        return "connects not the type's node count per element";
    if (m_bWithID && group.aiIDs.GetNumItems() != llCount) return "IDs not one per element";
    if (group.aiElementIndices.GetNumItems() > 0 && group.aiElementIndices.GetNumItems() != llCount)
        return "element indices not one per element";
    if (group.aiCrossSectionMapping.GetNumItems() > 0)
    {
        // A mapping brings the other two arrays with it. With 5 elements and 2 eccentricities per
        // element, the group needs 5 directions and 10 eccentricity vectors.
        if (group.aiCrossSectionMapping.GetNumItems() != llCount || group.avDirections.GetNumItems() != llCount)
            return "cross-section mapping or directions not one per element";
        if (m_iNumEccPerElement < 0 || group.avEccentricities.GetNumItems() != llCount * m_iNumEccPerElement)
            return "eccentricities not the count per element";
    }
    return nullptr;
}

// Writes the arrays of each group as data entries named from the base file name, the group's
// number from 1 and a suffix, and lists names and counts in the document. The document goes out
// last, so a failure on the way returns before a document naming incomplete data is written.
bool KRFxElementBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot) return false;
    pRoot->setAttributeInt(zvl::String("NodeBlock"), m_iNodeBlockID);
    pRoot->setAttributeBool(zvl::String("MapToNodeIDs"), m_bNodeIDMapping);
    pRoot->setAttributeBool(zvl::String("WithID"), m_bWithID);
    // Without a cross-sections block neither attribute is written; ReadBlock then gets -1 for
    // both, and ReadGroup does not look for mappings.
    const bool bCrossSections = m_iCrossSectionsBlockID >= 0;
    if (bCrossSections)
    {
        pRoot->setAttributeInt(zvl::String("CrossSectionsID"), m_iCrossSectionsBlockID);
        pRoot->setAttributeInt(zvl::String("NumEccPerElement"), m_iNumEccPerElement);
    }
    const KRString sBase = GetBaseFilename();
    for (int g = 0; g < m_apElementGroups.GetSize(); ++g)
    {
        const KRFxElementBlockGroup& group = *m_apElementGroups[g];
        const KRString sGroup = sBase + KRString::MakeForm("-%.4d", g + 1);
        zvl::XmlElement* pGroup = pRoot->addChildElement(zvl::String("ElementGroup"), zvl::String());
        pGroup->setAttributeString(zvl::String("Type"), zvl::String(KRFEMIsValidElementType(group.elementType)
                                                                        ? KRFEMGetElementNameText(group.elementType)
                                                                        : "Unknown"));
        // This is the total for the group, not the count per element. ReadGroup needs it as the
        // length of the connects of polyhedrons; for other types it works the length out from the
        // element count and the type.
        pGroup->setAttributeInt(zvl::String("NumElementNodes"), group.aiConnects.GetNumItems());
        KRString sIDs;
        // Without IDs the name stays blank and is passed on to AddFile that way; ReadGroup tests
        // for a blank name before it reads IDs.
        if (m_bWithID)
        {
            sIDs = sGroup + KRString(L"-IDs");
            if (!m_pDatabase->WriteDataInt(sIDs, group.aiIDs)) return false;
        }
        if (group.aiElementIndices.GetNumItems() > 0)
        {
            const KRString sIndices = sGroup + KRString(L"-ElementIndices");
            if (!m_pDatabase->WriteDataInt(sIndices, group.aiElementIndices)) return false;
            if (!m_pDatabase->AddFileInfo(pGroup, KRString(sm_szElementIndices), sIndices,
                                          group.aiElementIndices.GetNumItems()))
                return false;
        }
        // With the mapping on, the connects hold node IDs, which are written as they stand.
        // Otherwise they are indices, which need the shift to counting from 1.
        if (m_bNodeIDMapping)
        {
            if (!m_pDatabase->WriteDataInt(sGroup, group.aiConnects)) return false;
        }
        else
        {
            // The shift is made in a copy so that the group in memory keeps counting from 0: {0,
            // 4, 7} is stored as {1, 5, 8}, and reading takes the 1 off again.
            KRIntArray aiOneBased;
            const int iNum = group.aiConnects.GetNumItems();
            if (iNum > 0)
            {
                aiOneBased.Alloc(iNum, -1, true);
                const int* piIn = group.aiConnects.GetDataPtr();
                int* piOut = aiOneBased.GetDataPtr();
                for (int i = 0; i < iNum; ++i) piOut[i] = piIn[i] + 1;
            }
            if (!m_pDatabase->WriteDataInt(sGroup, aiOneBased)) return false;
        }
        if (!m_pDatabase->AddFile(pGroup, sGroup, group.iNumElements, sIDs))
        {
            LogError(zvl::String("Error adding '%1' to database.").arg(KRZvlConvertApi::toString(sGroup)),
                     ZVL_CODE_LOCATION);
            return false;
        }
        // All three arrays are written and listed together, because ReadGroup fails on a mapping
        // whose directions or eccentricities it cannot find.
        if (bCrossSections && group.aiCrossSectionMapping.GetNumItems() > 0)
        {
            const KRString sMapping = sGroup + KRString(L"-ExpansionMapping");
            const KRString sDirections = sGroup + KRString(L"-Directions");
            const KRString sEccentricities = sGroup + KRString(L"-Eccentricities");
            if (!m_pDatabase->WriteDataInt(sMapping, group.aiCrossSectionMapping) ||
                !m_pDatabase->WriteDataVector(sDirections, group.avDirections) ||
                !m_pDatabase->WriteDataVector(sEccentricities, group.avEccentricities))
                return false;
            if (!m_pDatabase->AddFileInfo(pGroup, KRString(sm_szElementToCrossSectionIDMapping), sMapping,
                                          group.aiCrossSectionMapping.GetNumItems()) ||
                !m_pDatabase->AddFileInfo(pGroup, KRString(sm_szDirections), sDirections,
                                          group.avDirections.GetNumItems()) ||
                !m_pDatabase->AddFileInfo(pGroup, KRString(sm_szEccentricities), sEccentricities,
                                          group.avEccentricities.GetNumItems()))
                return false;
        }
        if (group.elementType == KRFEM_POLYHEDRONS)
        {
            // Suffix and role are separate texts and need not agree. Reading finds an array by its
            // role and takes the entry name from the document, so the suffix only has to be unique
            // within the group.
            const struct
            {
                const char* pszSuffix;
                const char* pszRole;
                const KRIntArray* paiValues;
            } polyhedra[] = {
                {"-PolyhedronStartNodes", sm_szPolyhedronElementNodeCounts, &group.aiPolyhedronElementNodeCounts},
                {"-PolyhedronFaceCounts", sm_szPolyhedronFaceCounts, &group.aiPolyhedronFaceCounts},
                {"-PolyhedronFaceLocalNodes", sm_szPolyhedronFaceLocalNodes, &group.aiPolyhedronFaceLocalNodes},
                {"-PolyhedronFaceNodeCounts", sm_szPolyhedronFaceNodeCounts, &group.aiPolyhedronFaceNodeCounts},
            };
            for (const auto& entry : polyhedra)
            {
                if (!m_pDatabase->WriteDataInt(sGroup + KRString(entry.pszSuffix), *entry.paiValues)) return false;
            }
            for (const auto& entry : polyhedra)
            {
                if (!m_pDatabase->AddFileInfo(pGroup, KRString(entry.pszRole), sGroup + KRString(entry.pszSuffix),
                                              entry.paiValues->GetNumItems()))
                    return false;
            }
        }
    }
    for (int p = 0; p < m_apProperties.GetSize(); ++p)
    {
        const KRIntArray& aiProperties = *m_apProperties[p];
        // An empty array is skipped, but the number still follows the position, so the entries can
        // run from -0001 to -0003. Reading takes the names from the document and does not count.
        if (aiProperties.GetNumItems() == 0) continue;
        zvl::XmlElement* pProperties = pRoot->addChildElement(zvl::String("Properties"), zvl::String());
        const KRString sName = sBase + KRString::MakeForm("-%.4d-Properties", p + 1);
        if (!m_pDatabase->WriteDataInt(sName, aiProperties)) return false;
        if (!m_pDatabase->AddFile(pProperties, sName, aiProperties.GetNumItems(), KRString())) return false;
    }
    // The document about to be written may hold another count than the one parsed earlier.
    m_iParsedNumElements = -1;
    return WriteBlockXml(*doc);
}

// Reads an optional array. An entry that is not listed is no error: the result is true, *pbPresent
// is false and the array is left alone. False means that a listed entry could not be read.
bool KRFxElementBlock::ReadFileInfo(const zvl::XmlElement* pGroupElement, const char* pszRole, KRIntArray* paiValues,
                                    bool* pbPresent)
{
    KRString sFile;
    int iCount = -1;
    *pbPresent = m_pDatabase->GetFileInfo(pGroupElement, KRString(pszRole), &sFile, &iCount);
    return !*pbPresent || m_pDatabase->ReadDataInt(sFile, paiValues, iCount);
}

// Returns false in every case, so a caller can log and fail in one statement. The group number is
// counted from 1 in the message, which matches the number in the group's entry names.
bool KRFxElementBlock::ReadGroupFailed(const zvl::String& sMessage, int iGroup)
{
    LogError(zvl::String("%1 (group %2, Element block ID %3)").arg(sMessage).arg(iGroup + 1).arg(m_iID),
             ZVL_CODE_LOCATION);
    return false;
}

// Fills one group from its element. The caller has to set elementType beforehand, because it
// decides how many connects are read. After a false result the group may be partly filled and has
// to be thrown away, which the caller's unique_ptr does.
bool KRFxElementBlock::ReadGroup(const zvl::XmlElement* pGroupElement, KRFxElementBlockGroup* pGroup, int iGroup,
                                 int iNodesExpected, int* piEveryNodeUsed)
{
    *piEveryNodeUsed = 0;
    const int iNumElementNodes = pGroupElement->getAttributeInt(zvl::String("NumElementNodes"), -1);
    KRString sFile;
    KRString sIDs;
    int iCount = -1;
    if (!m_pDatabase->GetFile(pGroupElement, &sFile, &iCount, &sIDs))
    {
        LogError(zvl::String("Cannot get element info from Xml (Element block ID %1)").arg(m_iID), ZVL_CODE_LOCATION);
        return false;
    }
    // The count sizes everything else of the group: no entry bounds a
    // negative one, nor one of a type without nodes.
    const int iNodes = KRFxElementTypeNodes(pGroup->elementType);
    if (iCount < 0) return ReadGroupFailed(zvl::String("Invalid element count %1").arg(iCount), iGroup);
    if (pGroup->elementType != KRFEM_POLYHEDRONS && iNodes == 0 && iCount > kMaxElementsWithoutNodes)
        return ReadGroupFailed(zvl::String("Element count %1 above %2 for a type without nodes")
                                   .arg(iCount)
                                   .arg(kMaxElementsWithoutNodes),
                               iGroup);
    // Worked out in 64 bits: 300,000,000 elements of an 8-node type need 2,400,000,000 references,
    // which is refused before the cast to int. A polyhedron group without the attribute gets -1
    // and reads no connects; CheckGroup then fails it if its node counts add up to anything.
    const long long llConnects =
        pGroup->elementType == KRFEM_POLYHEDRONS ? iNumElementNodes : static_cast<long long>(iCount) * iNodes;
    if (llConnects > INT_MAX) return ReadGroupFailed(zvl::String("Too many element nodes"), iGroup);
    // Node indices are stored from 1 and held from 0: made so as they are
    // read; an index below 1 fails the group once its other entries are read.
    // The same pass marks the nodes they name, so that a part over every
    // node of its block needs no walk of its own over them.
    bool bZeroBased = true;
    // With the mapping on, the values are node IDs, so neither the shift to counting from 0 nor
    // the marking of nodes applies, and null is passed for both.
    if (llConnects > 0 && !m_pDatabase->ReadDataInt(sFile, &pGroup->aiConnects, static_cast<int>(llConnects),
                                                    m_bNodeIDMapping ? nullptr : &bZeroBased,
                                                    m_bNodeIDMapping ? nullptr : piEveryNodeUsed, iNodesExpected))
    {
        LogError(zvl::String("Error reading element data"), ZVL_CODE_LOCATION);
        return false;
    }
    pGroup->iNumElements = iCount;
    if (m_bWithID)
    {
        // An element without its ID would later be read past the IDs.
        if (sIDs.IsBlank() && iCount > 0) return ReadGroupFailed(zvl::String("Element IDs missing"), iGroup);
        if (!sIDs.IsBlank() && !m_pDatabase->ReadDataInt(sIDs, &pGroup->aiIDs, iCount))
        {
            LogError(zvl::String("Error reading element data"), ZVL_CODE_LOCATION);
            return false;
        }
    }
    bool bPresent = false;
    if (!ReadFileInfo(pGroupElement, sm_szElementIndices, &pGroup->aiElementIndices, &bPresent))
    {
        LogError(zvl::String("Error reading element indices"), ZVL_CODE_LOCATION);
        return false;
    }
    if (m_iCrossSectionsBlockID >= 0)
    {
        bool bMapping = false;
        if (!ReadFileInfo(pGroupElement, sm_szElementToCrossSectionIDMapping, &pGroup->aiCrossSectionMapping,
                          &bMapping))
        {
            LogError(zvl::String("Error reading element data"), ZVL_CODE_LOCATION);
            return false;
        }
        // The mapping is optional, but once it is there the directions and eccentricities are
        // required.
        if (bMapping)
        {
            const char* const roles[2] = {sm_szDirections, sm_szEccentricities};
            KRVectorFloatArray* const targets[2] = {&pGroup->avDirections, &pGroup->avEccentricities};
            for (int k = 0; k < 2; ++k)
            {
                KRString sVectors;
                int iVectors = -1;
                if (!m_pDatabase->GetFileInfo(pGroupElement, KRString(roles[k]), &sVectors, &iVectors) ||
                    !m_pDatabase->ReadDataVector(sVectors, targets[k], iVectors))
                {
                    LogError(zvl::String("Error reading element data"), ZVL_CODE_LOCATION);
                    return false;
                }
            }
        }
    }
    const struct
    {
        const char* pszRole;
        KRIntArray* paiValues;
    } polyhedra[] = {
        {sm_szPolyhedronElementNodeCounts, &pGroup->aiPolyhedronElementNodeCounts},
        {sm_szPolyhedronFaceCounts, &pGroup->aiPolyhedronFaceCounts},
        {sm_szPolyhedronFaceLocalNodes, &pGroup->aiPolyhedronFaceLocalNodes},
        {sm_szPolyhedronFaceNodeCounts, &pGroup->aiPolyhedronFaceNodeCounts},
    };
    // Runs for groups of other types too; their roles are not listed, so ReadFileInfo leaves the
    // arrays empty and no test of the type is needed.
    for (const auto& entry : polyhedra)
    {
        if (!ReadFileInfo(pGroupElement, entry.pszRole, entry.paiValues, &bPresent))
        {
            LogError(zvl::String("Error reading polyhedrons (%1)").arg(zvl::String(entry.pszRole)), ZVL_CODE_LOCATION);
            return false;
        }
    }
    if (!bZeroBased)
        return ReadGroupFailed(zvl::String("Node index 0 or below in '%1' (node indices count from 1)")
                                   .arg(KRZvlConvertApi::toString(sFile)),
                               iGroup);
    const char* pszFault = CheckGroup(*pGroup);
    if (pszFault) return ReadGroupFailed(zvl::String("Malformed element group: %1").arg(zvl::String(pszFault)), iGroup);
    return true;
}

bool KRFxElementBlock::ReadBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    if (m_bRead) return true;
    // What a hand-over left behind is read again whole.
    if (m_bHandedOver) FreeBlock();
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = GetRootElementOrLog(doc.p());
    if (!pRoot) return false;
    m_iNodeBlockID = pRoot->getAttributeInt(zvl::String("NodeBlock"), -1);
    m_bNodeIDMapping = pRoot->getAttributeBool(zvl::String("MapToNodeIDs"), false);
    m_bWithID = pRoot->getAttributeBool(zvl::String("WithID"), false);
    m_iCrossSectionsBlockID = pRoot->getAttributeInt(zvl::String("CrossSectionsID"), -1);
    m_iNumEccPerElement = pRoot->getAttributeInt(zvl::String("NumEccPerElement"), -1);
    DropCaches();
    // The marks of the nodes the indices name are made for the node block's
    // count at once. Only a size: what the read answers does not depend on it.
    int iNodesExpected = 0;
    if (!m_bNodeIDMapping && m_iNodeBlockID >= 0)
    {
        if (auto* pNodeBlock = dynamic_cast<KRFxNodeBlock*>(m_pDatabase->GetBlockByID(KRFX_BLOCK_NODES, m_iNodeBlockID)))
            iNodesExpected = pNodeBlock->GetNumNodes();
    }
    int iGroup = 0;
    int iEveryNodeUsed = 0;
    for (const zvl::XmlElement* pGroupElement = pRoot->firstChildElement(zvl::String("ElementGroup")); pGroupElement;
         pGroupElement = pGroupElement->nextSiblingElement(zvl::String("ElementGroup")), ++iGroup)
    {
        // The unique_ptr frees the group when it is skipped or fails to load; only a complete one
        // is released into the list.
        std::unique_ptr<KRFxElementBlockGroup> group(new KRFxElementBlockGroup);
        group->elementType = KRFEMGetElementTypeFromName(
            KRZvlConvertApi::toKRString(pGroupElement->getAttributeString(zvl::String("Type"), zvl::String())));
        // The continue still runs ++iGroup, so the group numbers in messages follow the document
        // and not the shorter list in memory.
        if (m_bShellsOnly && KRFEMIsVolumeElement(group->elementType)) continue;
        if (!ReadGroup(pGroupElement, group.get(), iGroup, iNodesExpected, &iEveryNodeUsed)) return false;
        m_apElementGroups.Add(group.release());
    }
    // The mark covers the indices of a single group, and the variable holds the result of the last
    // group read. It therefore says something about the block only when the block has exactly one
    // group.
    const int iEveryNodeUsedByGroups = m_apElementGroups.GetSize() == 1 ? iEveryNodeUsed : 0;
    if (m_bShellsOnly) AssignConsecutivesElementIndicesForAllGroups();
    for (const zvl::XmlElement* pProperties = pRoot->firstChildElement(zvl::String("Properties")); pProperties;
         pProperties = pProperties->nextSiblingElement(zvl::String("Properties")))
    {
        KRString sFile;
        int iCount = -1;
        // A Properties element without a file is passed over, whereas a file that is named but
        // cannot be read fails the block.
        if (!m_pDatabase->GetFile(pProperties, &sFile, &iCount, nullptr)) continue;
        std::unique_ptr<KRIntArray> properties(new KRIntArray);
        if (!m_pDatabase->ReadDataInt(sFile, properties.get(), iCount))
        {
            LogError(zvl::String("Error reading element data"), ZVL_CODE_LOCATION);
            return false;
        }
        m_apProperties.Add(properties.release());
    }
    // Assigned only now, because DropCaches above has reset it and the value is valid only after a
    // complete read.
    m_iEveryNodeUsed = iEveryNodeUsedByGroups;
    m_bRead = true;
    return true;
}

// Copies the groups into a new set that belongs to the caller. The block keeps its arrays and can
// be asked again.
KRDataFEMElements* KRFxElementBlock::GetFEMElements()
{
    return MakeFEMElements(false);
}

// Gives the arrays away without copying where that is possible. The block must have been read and
// have a database, so that it can be loaded again afterwards, and it must have one group, since a
// set holds one connects array. In other cases the call falls back to a copy, so a caller who
// needs the block later cannot assume that it has been emptied.
KRDataFEMElements* KRFxElementBlock::TakeFEMElements()
{
    return MakeFEMElements(m_bRead && m_pDatabase && m_apElementGroups.GetSize() == 1);
}

// Checks the groups, finds out whether the elements are already in order and then takes one of
// three ways: hand the single group's arrays over, copy the groups whole, or place each element by
// its index. The result belongs to the caller, or is null after a logged error. Whatever can fail
// does so before the block is changed, so a null result leaves the groups as they were.
KRDataFEMElements* KRFxElementBlock::MakeFEMElements(bool bTake)
{
    // The group is still in the list but has lost its arrays, so there is nothing to build from
    // until ReadBlock has loaded it again.
    if (m_bHandedOver)
    {
        LogError(zvl::String("Element block ID %1 handed its elements over; it is read again first").arg(m_iID),
                 ZVL_CODE_LOCATION);
        return nullptr;
    }
    const int iNumGroups = m_apElementGroups.GetSize();
    long long llElements = 0;
    long long llNodes = 0;
    for (int g = 0; g < iNumGroups; ++g)
    {
        const KRFxElementBlockGroup& group = *m_apElementGroups[g];
        const char* pszFault = CheckGroup(group);
        // CheckGroup does not test the sign of IDs, so a block with a negative ID can be read but
        // not turned into an element set.
        if (!pszFault && m_bWithID)
        {
            const int* piIDs = group.aiIDs.GetDataPtr();
            for (int i = 0; i < group.aiIDs.GetNumItems() && !pszFault; ++i)
                if (piIDs[i] < 0) pszFault = "negative element ID";
        }
        if (pszFault)
        {
            LogError(zvl::String("Malformed element group: %1 (group %2, Element block ID %3)")
                         .arg(zvl::String(pszFault))
                         .arg(g + 1)
                         .arg(m_iID),
                     ZVL_CODE_LOCATION);
            return nullptr;
        }
        llElements += group.iNumElements;
        llNodes += group.elementType == KRFEM_POLYHEDRONS
                       ? group.aiConnects.GetNumItems()
                       : static_cast<long long>(group.iNumElements) * KRFxElementTypeNodes(group.elementType);
    }
    // Groups that are fine one by one can still be too many together: two with 1,500,000,000
    // references each pass CheckGroup but not this test. The casts below rely on it.
    if (llElements > INT_MAX || llNodes > INT_MAX)
    {
        LogError(zvl::String("Too many elements (Element block ID %1)").arg(m_iID), ZVL_CODE_LOCATION);
        return nullptr;
    }
    const int n = static_cast<int>(llElements);
    const int m = static_cast<int>(llNodes);

    // The common case: every group's indices, where it has any, continue the
    // elements before it in order. Those name each of 0 .. n-1 once and put
    // the elements in stored order, so the groups' arrays are copied whole
    // and the three scratch tables of the general case are not needed.
    bool bInOrder = true;
    {
        // k is the number of elements in the groups before this one, and it advances for groups
        // without indices too. {0, 1, 2} followed by {3, 4} is in order; {2, 3, 4} followed by {0,
        // 1} fails at its first value.
        int k = 0;
        for (int g = 0; g < iNumGroups && bInOrder; ++g)
        {
            const KRFxElementBlockGroup& group = *m_apElementGroups[g];
            const int* piIndices = group.aiElementIndices.GetDataPtr();
            for (int i = 0; i < group.aiElementIndices.GetNumItems() && bInOrder; ++i)
                bInOrder = piIndices[i] == k + i;
            k += group.iNumElements;
        }
    }

    // Otherwise each element's index and node count, then the check that the
    // indices name every element 0 .. n-1 exactly once.
    std::vector<int> elementOf(bInOrder ? 0 : static_cast<size_t>(n));
    std::vector<int> nodesOf(bInOrder ? 0 : static_cast<size_t>(n));
    if (!bInOrder)
    {
        // k is the stored position and e the element's index in the set. A group without indices
        // continues from the element before it: after a group that ends with index 4, its first
        // element gets 5.
        int e = 0;
        int k = 0;
        for (int g = 0; g < iNumGroups; ++g)
        {
            const KRFxElementBlockGroup& group = *m_apElementGroups[g];
            const int* piIndices = group.aiElementIndices.GetNumItems() > 0 ? group.aiElementIndices.GetDataPtr() : nullptr;
            const int iNodes = KRFxElementTypeNodes(group.elementType);
            const int* piPolyNodes = group.aiPolyhedronElementNodeCounts.GetDataPtr();
            for (int i = 0; i < group.iNumElements; ++i, ++k, ++e)
            {
                if (piIndices) e = piIndices[i];
                elementOf[static_cast<size_t>(k)] = e;
                nodesOf[static_cast<size_t>(k)] = group.elementType == KRFEM_POLYHEDRONS ? piPolyNodes[i] : iNodes;
            }
        }
        // There are n values, so if all lie in 0 to n-1 and none repeats, none is missing either.
        // The placement loop at the end depends on this twice over: it writes through these
        // indices unchecked, and it has to fill every slot.
        std::vector<unsigned char> seen(static_cast<size_t>(n), 0);
        for (int i = 0; i < n; ++i)
        {
            const int iIndex = elementOf[static_cast<size_t>(i)];
            if (iIndex < 0 || iIndex >= n || seen[static_cast<size_t>(iIndex)])
            {
                LogError(zvl::String("Element indices must name each of 0 to %1 once (Element block ID %2)")
                             .arg(n - 1)
                             .arg(m_iID),
                         ZVL_CODE_LOCATION);
                return nullptr;
            }
            seen[static_cast<size_t>(iIndex)] = 1;
        }
    }

    // The one group's arrays go over to the set only with its elements in
    // stored order; the counts were checked above, so they hold exactly n
    // IDs and m references. Copies are sized unfilled: every slot is written
    // below (the indices name each element once).
    bTake = bTake && bInOrder;
    KRDataFEMElements* pElements = new KRDataFEMElements;
    if (!pElements->Allocate(n, 0, iNumGroups > 1, m_bWithID, false, 0, false))
    {
        delete pElements;
        LogError(zvl::String("Error Allocation memory"), ZVL_CODE_LOCATION);
        return nullptr;
    }
    // With a single group the type is given once for the whole set. The type array may then be
    // absent, which is why pTypes is tested before each use.
    if (iNumGroups == 1) pElements->SetSingleElementType(m_apElementGroups[0]->elementType);
    // With no elements nothing is handed over, even for TakeFEMElements, and the block stays read.
    if (n == 0) return pElements;
    pElements->SetNumElements(n);
    KRIntArray& aiSetConnects = pElements->GetElementNodes();
    KRIntArray* paiSetIDs = m_bWithID ? pElements->GetIDArray() : nullptr;
    KRFEMElementType* pTypes = pElements->GetElementTypes();

    if (bTake)
    {
        KRFxElementBlockGroup& group = *m_apElementGroups[0];
        if (group.elementType == KRFEM_POLYHEDRONS)
        {
            const int* piPolyNodes = group.aiPolyhedronElementNodeCounts.GetDataPtr();
            // The count of element i is added before i moves on, so each start is the sum of the
            // counts before it: 8, 6 and 5 nodes give the starts 0, 8 and 14.
            for (int i = 0, iStart = 0; i < n; iStart += piPolyNodes[i], ++i) pElements->SetElementStart(i, iStart);
        }
        else
        {
            // m = n * iNodes, checked against INT_MAX above.
            if (!pElements->SetEvenElementStarts(KRFxElementTypeNodes(group.elementType)))
            {
                delete pElements;
                LogError(zvl::String("Too many elements (Element block ID %1)").arg(m_iID), ZVL_CODE_LOCATION);
                return nullptr;
            }
        }
        if (m > 0) aiSetConnects.SetDataPtr(group.aiConnects.StealData(), m);
        if (paiSetIDs) paiSetIDs->SetDataPtr(group.aiIDs.StealData(), n);
        pElements->SetNumElements(n);
        // Being handed over and unread sends the next ReadBlock through FreeBlock and a full load.
        // The caches go as well, because the ID map and the node mark describe arrays that the
        // block no longer has.
        m_bHandedOver = true;
        m_bRead = false;
        DropCaches();
        return pElements;
    }

    // The sizes are exact, and the copies below write without checking for room. On failure only
    // the new set has to be deleted.
    if (!aiSetConnects.SizeUnfilled(m) || (paiSetIDs && !paiSetIDs->SizeUnfilled(n)))
    {
        delete pElements;
        LogError(zvl::String("Error Allocation memory"), ZVL_CODE_LOCATION);
        return nullptr;
    }
    int* piSetConnects = aiSetConnects.GetDataPtr();
    int* piSetIDs = paiSetIDs ? paiSetIDs->GetDataPtr() : nullptr;

    if (bInOrder)
    {
        // e is the group's first element and iOffset its first slot in the connects. With 3
        // elements of 4 nodes followed by 2 of 8 nodes, the second group begins at e = 3 and
        // iOffset = 12, its elements start at 12 and 20, and the total is 28.
        int e = 0;
        int iOffset = 0;
        for (int g = 0; g < iNumGroups; ++g)
        {
            const KRFxElementBlockGroup& group = *m_apElementGroups[g];
            const int iCount = group.iNumElements;
            // An empty group moves neither e nor iOffset, and skipping it keeps memcpy from being
            // called for arrays that hold nothing.
            if (iCount == 0) continue;
            int iGroupNodes = 0;
            if (group.elementType == KRFEM_POLYHEDRONS)
            {
                const int* piPolyNodes = group.aiPolyhedronElementNodeCounts.GetDataPtr();
                for (int i = 0; i < iCount; ++i)
                {
                    pElements->SetElementStart(e + i, iOffset + iGroupNodes);
                    iGroupNodes += piPolyNodes[i];
                }
            }
            else
            {
                const int iNodes = KRFxElementTypeNodes(group.elementType);
                for (int i = 0; i < iCount; ++i) pElements->SetElementStart(e + i, iOffset + i * iNodes);
                // Cannot overflow, since the product is part of the total m, which was checked
                // against INT_MAX.
                iGroupNodes = iCount * iNodes;
            }
            if (iGroupNodes > 0)
                std::memcpy(piSetConnects + iOffset, group.aiConnects.GetDataPtr(),
                            sizeof(int) * static_cast<size_t>(iGroupNodes));
            if (pTypes) std::fill(pTypes + e, pTypes + e + iCount, group.elementType);
            if (piSetIDs)
                std::memcpy(piSetIDs + e, group.aiIDs.GetDataPtr(), sizeof(int) * static_cast<size_t>(iCount));
            e += iCount;
            iOffset += iGroupNodes;
        }
        pElements->SetNumElements(n);
        return pElements;
    }

    // With a start table the elements lie in index order; without one each
    // group's nodes follow the previous group's.
    const bool bStartTable = iNumGroups > 1 && m_apElementGroups[0]->aiElementIndices.GetNumItems() > 0;
    // Start of each element in the connects, looked up by element index; it stays empty when the
    // nodes are laid down in stored order.
    std::vector<int> startOf;
    if (bStartTable)
    {
        // Counts are first sorted by index and then summed. Take two groups of one element each,
        // with indices 1 and 0 and with 4 and 8 nodes: countOfIndex becomes {8, 4} and startOf {0,
        // 8}, so the element stored first goes to slot 8. Without the table it would go to slot 0
        // and the other one to slot 4.
        std::vector<int> countOfIndex(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) countOfIndex[static_cast<size_t>(elementOf[static_cast<size_t>(i)])] = nodesOf[static_cast<size_t>(i)];
        startOf.resize(static_cast<size_t>(n));
        int iStart = 0;
        for (int i = 0; i < n; ++i)
        {
            startOf[static_cast<size_t>(i)] = iStart;
            iStart += countOfIndex[static_cast<size_t>(i)];
        }
    }
    // k runs on across the groups, because elementOf and nodesOf cover the whole block. iPos
    // starts again in each group, since it reads from that group's connects, and iOffset is the
    // number of references in the groups before.
    int k = 0;
    int iOffset = 0;
    for (int g = 0; g < iNumGroups; ++g)
    {
        const KRFxElementBlockGroup& group = *m_apElementGroups[g];
        const int* piConnects = group.aiConnects.GetDataPtr();
        const int* piIDs = group.aiIDs.GetDataPtr();
        int iPos = 0;
        for (int i = 0; i < group.iNumElements; ++i, ++k)
        {
            // The element is read at its stored position, through i and iPos, and written at its
            // index e. Starts, types and IDs all have to use e, or they would describe different
            // elements.
            const int e = elementOf[static_cast<size_t>(k)];
            const int iNodes = nodesOf[static_cast<size_t>(k)];
            const int iStart = bStartTable ? startOf[static_cast<size_t>(e)] : iOffset + iPos;
            pElements->SetElementStart(e, iStart);
            if (pTypes) pTypes[e] = group.elementType;
            if (iNodes > 0) std::memcpy(piSetConnects + iStart, piConnects + iPos, sizeof(int) * static_cast<size_t>(iNodes));
            if (piSetIDs) piSetIDs[e] = piIDs[i];
            iPos += iNodes;
        }
        iOffset += iPos;
    }
    pElements->SetNumElements(n);
    return pElements;
}
