#pragma once

// KRFElementBlock: the "*ELEMENTS" block, the finite elements of one part as
// node references into one "*NODES" block. The elements are held in groups,
// one per run of elements of one element type, in file order; an element's
// block-wide index is its position in the groups' elements taken one after
// the other. Elements may carry ids, and a group may name the
// "*CROSSECTIONS" and "*DIRECTIONS" blocks of its beams.
//
// The first pass records the options and the groups with their element
// counts (ASCII) or the header record (binary) and skips the values;
// ReadBlock loads node references and ids on demand and FreeBlock drops them
// again, keeping the groups. GetFEMElements turns a read block into the data
// model's element set. A block can also be filled in memory and written in
// either form of its parser's file.
//
// Polyhedra have no fixed node count, so a block cannot hold them: a file
// group of them and AddElements of them are refused.

#include "KRF/KROKRFBlock.h"

#include <vector>
#include "KRF/KROKRFPartBlockInfo.h"
#include "Foundation/KROFEMElement.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROIntMultiMap.h"
#include "Foundation/KROTemplateArray.h"

#include "zvlTriState.h"

#include <memory>

class KRDataFEMElements;
class KRRGBColor;

// One run of elements of one type.
struct KRFElementBlockGroup
{
    KRFEMElementType elementType = KRFEM_NULL_ELEMENT;
    int iNumElements = 0;
    // n node references per element, element after element, where n is the
    // type's node count.
    KRIntArray aiConnects;
    // One id per element when the block carries ids, else empty.
    KRIntArray aiElementIDs;
    int iCrossectionsBlockID = -1;
    int iDirectionsBlockID = -1;
};

// Does not delete the groups it points to; their block does.
class KRFElementBlockGroupPtrArray : public KROArray<KRFElementBlockGroup*, KRFElementBlockGroup*>
{
};

class KRFElementBlock : public KRFBlock, public KRFPartBlockInfo
{
public:
    KRFElementBlock(KRFParser* pParser, int iBlockID);
    ~KRFElementBlock() override;

    // The base text, name, part id and node block; element and node
    // reference counts when read; the number of groups.
    KRString GetBlockInfo() override;
    // The node block must exist, and a description block when one is named.
    [[nodiscard]] bool VerifyBlock() override;
    [[nodiscard]] bool ParseBlock() override;
    // True at once when already read.
    [[nodiscard]] bool ReadBlock() override;
    // For the next ReadBlock call only: the node count of the block's node
    // block. A binary read of node indices then marks the nodes the
    // references name while each piece is in the cache, so that a part over
    // the whole node block need not walk the references again.
    void MarkNodesOnNextRead(int iNumNodes) { m_iNodesToMark = iNumNodes; }
    // The count given to MarkNodesOnNextRead when the last ReadBlock call
    // read the values and found every reference a node index below it and
    // every such node referenced; else 0.
    int EveryNodeUsedByRead() const { return m_iEveryNodeUsed; }
    // Reads one group's iNumElements elements from the file position.
    [[nodiscard]] bool ReadElements(KRFElementBlockGroup* pGroup);
    [[nodiscard]] bool WriteBlock() override;
    // The total number of elements.
    int GetSize() override;
    // Drops every group's node references and ids; groups, types and counts
    // stay.
    void FreeBlock() override;

    int GetNodeBlockID() const override { return m_iNodeBlockID; }
    // Blocks filled in memory name their node block here; files name it in
    // their options or header.
    void SetNodeBlockID(int iNodeBlockID) { m_iNodeBlockID = iNodeBlockID; }
    // The name, or the description when the name is empty.
    KRString GetName() const override;
    void SetName(KRString sName) { m_sName = sName; }
    int GetPartID() const override { return m_iPartID; }
    void SetPartID(int iPartID) { m_iPartID = iPartID; }
    KRRGBColor* GetColor() { return m_pColor.get(); }
    const KRRGBColor* GetColor() const override { return m_pColor.get(); }
    zvl::TriState GetElementNodeIDMapping() const { return m_tsElementNodeIDMapping; }
    void SetElementNodeIDMapping(zvl::TriState tsMapping) { m_tsElementNodeIDMapping = tsMapping; }
    // Parsed: whether the file's elements carry ids. Filled in memory:
    // whether the first group with node references has an id.
    [[nodiscard]] bool WithID() const;
    // Whether some group names a "*CROSSECTIONS" or "*DIRECTIONS" block.
    [[nodiscard]] bool GetElementExpansions() const { return m_bElementExpansions; }

    int GetNumElementGroups() const { return m_apElementGroups.GetSize(); }
    // The caller may change the group, so the id index is dropped.
    KRFElementBlockGroup* GetElementGroup(int iGroup);
    const KRFElementBlockGroup* GetElementGroup(int iGroup) const;
    int GetNumElements() const;
    // 0 for a group index out of range.
    int GetNumElements(int iGroup) const;
    int GetNumElementNodes() const;

    // A new element set of the read block (the caller takes it over), or
    // null with the reason logged when the groups cannot make one. The
    // block keeps its groups and stays read.
    KRDataFEMElements* GetFEMElements();
    // The same element set for a reader that does not look at the block's
    // values again: a block of one group read from a file hands its node
    // references and ids over to the set instead of copying them (tens of
    // megabytes for a large model) and is left parsed but not read, as
    // FreeBlock leaves it, so a later ReadBlock loads it again. Other blocks
    // (filled in memory, or of several groups, whose values the set needs in
    // one piece) are copied and stay read.
    KRDataFEMElements* TakeFEMElements();
    // -1 for an index out of range or in a group without ids.
    int GetElementID(int iIndex) const;
    // The first element (by block-wide index) with the id; -1 when none.
    int GetElementIndex(int iID) const;
    // The ids of all elements in block order; for blocks whose elements all
    // carry ids (AllElementsHaveIDs), the others are misuse.
    void GetCombinedElementIDArray(KRIntArray* paiIDs) const;
    // Whether every group holds one id per element; a block without
    // elements does.
    [[nodiscard]] bool AllElementsHaveIDs() const;

    // Appends iNumElements elements of one type (their node references one
    // element after the other, their ids or null) to the last group when it
    // has the same type and block references, else to a new group. Types
    // without a fixed node count (polyhedra, NULL) and Unknown are refused.
    [[nodiscard]] bool AddElements(KRFEMElementType elementType, const int* piConnects, int iNumElements,
                                   const int* piIDs, int iCrossectionsBlockID, int iDirectionsBlockID);
    // Node references per element of a type that a block can hold; -1 for
    // polyhedra (no fixed count), NULL and values outside the type table.
    static int NodesPerElement(KRFEMElementType type);

    // The block takes the group over when it returns true; a group whose
    // type has no fixed node count but that holds elements stays the
    // caller's.
    [[nodiscard]] bool AddElementGroup(KRFElementBlockGroup* pGroup);

private:
    [[nodiscard]] bool ParseASCII();
    [[nodiscard]] bool ApplyOption(const KRString& sWord, KRString& sLine);
    [[nodiscard]] bool ParseBinary();
    [[nodiscard]] bool CheckBinaryGroupCount(long long iNumGroups, int iDataSize);
    [[nodiscard]] bool ReadASCII();
    [[nodiscard]] bool ReadBinary();
    // Reads one group's record and elements; the bytes it takes are counted
    // off the rest of the data section first, and elements that hold no
    // value off *piValuelessLeft.
    [[nodiscard]] bool ReadBinaryGroup(KRFElementBlockGroup* pGroup, long long* piSectionLeft,
                                       long long* piValuelessLeft);
    [[nodiscard]] bool SizeGroup(KRFElementBlockGroup* pGroup);
    KRDataFEMElements* MakeFEMElements(bool bTake);
    // piZeroBased (binary reads only): references are made zero-based piece
    // by piece as they are read, as long as each piece is all 1 or more;
    // the count of leading references so made.
    [[nodiscard]] bool ReadGroupValues(KRFElementBlockGroup* pGroup, int iFirst, int iCount,
                                       int* piZeroBased = nullptr);
    [[nodiscard]] bool ReadASCIIElementLines(int* piConnects, int iNodes, int iCount, int* piIDs);
    // Makes one-based references zero-based and marks their nodes, in one
    // pass, when all are 1 or more (true); else leaves them as read (false).
    // A reference beyond the marks ends the marking.
    [[nodiscard]] bool ZeroBasedAndMarked(int* piRefs, int iCount);
    [[nodiscard]] bool ReadBinaryValuesWithIDs(KRFElementBlockGroup* pGroup, int iNodes, int* piZeroBased);
    // iZeroBased: leading references already made zero-based.
    [[nodiscard]] bool ResolveNodeReferences(KRFElementBlockGroup* pGroup, bool bIndices, int iZeroBased = 0);
    [[nodiscard]] bool CheckElementIDs(const KRFElementBlockGroup* pGroup);
    // Whether the node references are node indices (else node ids): as the
    // mapping says; when undecided, unless the node block exists with ids.
    [[nodiscard]] bool RefersToIndices() const;
    // Whether every group has whole arrays for its elements (and an id per
    // element with bIDs), so it can be handed on or written; else the
    // reason logged.
    [[nodiscard]] bool CheckGroupsHold(bool bIDs);
    [[nodiscard]] bool WriteASCII(bool bIDs, bool bIndices);
    [[nodiscard]] bool WriteBinary(bool bIDs, bool bIndices);
    void DeleteGroups();
    // The sum of the groups' element counts (at most the largest int).
    int SumOfElements() const;
    void DropIndex() const;

    KRString m_sName;
    KRString m_sDescription;
    int m_iDescriptionBlockID;
    int m_iNodeBlockID;
    std::unique_ptr<KRRGBColor> m_pColor;
    bool m_bGroupHeaders;
    bool m_bWithID;
    int m_iPartID;
    zvl::TriState m_tsElementNodeIDMapping;
    // What the last read made of the references under an undecided mapping
    // (TS_FALSE node indices, TS_TRUE node ids), so that they are written
    // back as what they are.
    zvl::TriState m_tsReadMapping;
    bool m_bElementExpansions;
    KRFElementBlockGroupPtrArray m_apElementGroups;
    // Node marking of one read (see MarkNodesOnNextRead): one byte per node
    // while the read lasts, and whether every reference read so far was
    // marked.
    int m_iNodesToMark = 0;
    int m_iEveryNodeUsed = 0;
    std::vector<unsigned char> m_auNodeMarks;
    bool m_bMarkingWhole = false;

    // ASCII: the lengths of the runs of element lines between other lines
    // of the data section, in file order, so that the second pass takes the
    // same lines as elements as the first pass counted.
    KRIntArray m_aiLineRuns;
    // The id lookup: built on the first GetElementIndex from the ids of the
    // groups with ids taken one after the other, with the block-wide index
    // of each such group's first element; dropped with every change of the
    // groups.
    mutable KRIntMultiMap m_idIndex;
    mutable KRIntArray m_aiIndexedGroupStarts;
    mutable KRIntArray m_aiIndexedGroupFirsts;
};
