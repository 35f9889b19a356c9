#pragma once

// KRFxElementBlock: the elements of one part over the nodes of one node
// block, in groups of one element type each, with optional IDs, element
// indices, beam cross-section data, polyhedron data and user property
// arrays; turned into the engine's element set by GetFEMElements.
//
// Block content is untrusted: a read checks every group against its counts
// (connects, IDs, indices, beam and polyhedron arrays one per element), and
// GetFEMElements builds a set only when the element indices name each
// element exactly once. Groups whose element type stores no nodes hold at
// most kMaxElementsWithoutNodes elements, as no entry bounds their count.

#include "KRFx/KROKRFxBlock.h"
#include "KRFxBlocks/KROKRFxElementBlockGroup.h"

#include <unordered_map>

class KRDataFEMElements;

class KRFxElementBlock : public KRFxBlock
{
public:
    static const int kMaxElementsWithoutNodes = 1 << 20;

    static const char* const sm_szElementIndices;
    static const char* const sm_szElementToCrossSectionIDMapping;
    static const char* const sm_szDirections;
    static const char* const sm_szEccentricities;
    static const char* const sm_szPolyhedronElementNodeCounts;
    static const char* const sm_szPolyhedronFaceCounts;
    static const char* const sm_szPolyhedronFaceLocalNodes;
    static const char* const sm_szPolyhedronFaceNodeCounts;

    KRFxElementBlock(KRFxDatabase* pDatabase, int iID);
    ~KRFxElementBlock() override;
    KRFxElementBlock(const KRFxElementBlock&) = delete;
    KRFxElementBlock& operator=(const KRFxElementBlock&) = delete;

    using KRFxBlock::WriteBlock;
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    void FreeBlock() override;

    // Takes the group over; refused (kept by the caller) when its having IDs
    // differs from the block's.
    [[nodiscard]] bool AddElementGroup(KRFxElementBlockGroup* pGroup);
    int GetNumElementGroups() const { return m_apElementGroups.GetSize(); }
    KRFxElementBlockGroup* GetElementGroup(int iIndex);
    bool AddElementProperties(const KRIntArray& aiProperties);
    int GetNumProperties() const { return m_apProperties.GetSize(); }
    KRIntArray* GetProperties(int iIndex);

    int GetNodeBlockID() const { return m_iNodeBlockID; }
    void SetNodeBlockID(int iID) { m_iNodeBlockID = iID; }
    // The node block ID; for an unread block the block document's, parsed at
    // most once until the block changes.
    int GetOrParseNodeBlockID();
    int GetCrossSectionsBlockID() const { return m_iCrossSectionsBlockID; }
    void SetCrossSectionsBlockID(int iID) { m_iCrossSectionsBlockID = iID; }
    int GetNumEccentricitiesPerElement() const { return m_iNumEccPerElement; }
    void SetNumEccentricitiesPerElement(int iCount) { m_iNumEccPerElement = iCount; }
    [[nodiscard]] bool WithID() const { return m_bWithID; }
    [[nodiscard]] bool GetElementNodeIDMapping() const { return m_bNodeIDMapping; }
    void SetElementNodeIDMapping(bool bMapping) { m_bNodeIDMapping = bMapping; }
    [[nodiscard]] bool GetShellsOnlyFlag() const { return m_bShellsOnly; }
    // n when the last read found the node indices of the block's one group
    // to name exactly nodes 0 .. n-1 of its node block, else 0 (not known,
    // node IDs, more groups, or a change since). Asked before the elements
    // are taken, which drops it.
    int EveryNodeUsedByRead() const { return m_iEveryNodeUsed; }
    void SetShellsOnlyFlag(bool bShellsOnly) { m_bShellsOnly = bShellsOnly; }

    // The groups' element count; for an unread block without groups, from
    // the block document, parsed at most once until the block changes.
    int GetNumElements();
    int GetNumElementNodes() const;
    // Position of the first element with the ID, through an index built on
    // first use and dropped when groups change; -1 when none.
    int GetElementIndex(int iID);
    bool GetCombinedElementIDArray(KRIntArray* paiIDs);
    // A new element set (the caller owns it), or null (logged) when the
    // groups do not make one. The block keeps its groups.
    KRDataFEMElements* GetFEMElements();
    // The same element set for a reader that does not use the block's node
    // references and element IDs again: a block of one group read from the
    // archive, its elements in stored order, hands those two arrays over to
    // the set instead of copying them (tens of megabytes for a large model)
    // and is left unread, so a later ReadBlock loads it again; until then its
    // other values (beam and polyhedron data, properties) stay readable. Other
    // blocks (filled in memory, several groups, elements out of order) are
    // copied and stay read.
    KRDataFEMElements* TakeFEMElements();
    void AssignConsecutivesElementIndicesForAllGroups();

private:
    // Why the group does not hold what its counts say, or null.
    const char* CheckGroup(const KRFxElementBlockGroup& group) const;
    // iNodesExpected: the node count the group's indices likely name (its
    // node block's), 0 when not known.
    [[nodiscard]] bool ReadGroup(const zvl::XmlElement* pGroupElement, KRFxElementBlockGroup* pGroup, int iGroup,
                                 int iNodesExpected, int* piEveryNodeUsed);
    [[nodiscard]] bool ReadFileInfo(const zvl::XmlElement* pGroupElement, const char* pszRole, KRIntArray* paiValues,
                                    bool* pbPresent);
    [[nodiscard]] bool ReadGroupFailed(const zvl::String& sMessage, int iGroup);
    KRDataFEMElements* MakeFEMElements(bool bTake);
    void DropCaches();
    // Reads node block ID, flags and element count from the block document,
    // once until the block changes.
    void ParseDocumentOnce();

    int m_iNodeBlockID;
    int m_iCrossSectionsBlockID;
    int m_iNumEccPerElement;
    bool m_bWithID;
    bool m_bNodeIDMapping;
    bool m_bShellsOnly;
    // Set by TakeFEMElements: the groups lack their references and IDs.
    bool m_bHandedOver;
    KRFxElementBlockGroupPtrArray m_apElementGroups;
    KRFxElementPropertiesPtrArray m_apProperties;
    int m_iParsedNumElements; // below 0 while the document is not parsed
    int m_iParsedNodeBlockID;
    int m_iEveryNodeUsed = 0;
    std::unordered_map<int, int> m_idIndex;
};
