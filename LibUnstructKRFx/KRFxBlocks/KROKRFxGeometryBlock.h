#pragma once

// KRFxGeometryBlock: for every state, the parts (element or indexed face set
// blocks) of each of its geometries; a block with one state describes a
// geometry that does not change over the states. The current document form
// gives the geometry count per state; the legacy form (read only) holds one
// geometry per state with part names on the parts.
//
// The geometry count comes from the file, and every state of the block holds
// that many geometries: a read refuses a negative count and more than
// kMaxGeometries geometries over all states.

#include "KRFx/KROKRFxBlock.h"
#include "KRFxBlocks/KROKRFxGeometryState.h"

#include <unordered_map>
#include <vector>

class KRDataFEMGeometryInfoINPArray;
class KRDataStateInfoINPArray;
class KRError;

// Hash of a block-ID list, for finding equal lists without scanning.
struct KRFxBlockIDListHash
{
    size_t operator()(const std::vector<int>& ids) const;
};

class KRFxGeometryBlock : public KRFxBlock
{
public:
    // Most geometries (geometry count per state times states) one document
    // may describe, in the Geometry and the GeometryInfo block.
    static const int kMaxGeometries = 1 << 20;

    KRFxGeometryBlock(KRFxDatabase* pDatabase, int iID);
    ~KRFxGeometryBlock() override;
    KRFxGeometryBlock(const KRFxGeometryBlock&) = delete;
    KRFxGeometryBlock& operator=(const KRFxGeometryBlock&) = delete;

    using KRFxBlock::WriteBlock;
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    void FreeBlock() override;

    void SetGeometryCountPerState(int iCount) { m_iGeometryCountPerState = iCount; }
    int GetGeometryCountPerState() const { return m_iGeometryCountPerState; }
    // Takes ownership of the state.
    bool AddState(KRFxGeometryState* pState);
    int GetNumStates() const { return m_apStates.GetSize(); }
    KRFxGeometryState* GetState(int iIndex);
    const KRFxGeometryState* GetState(int iIndex) const;
    // The only state of a single-state block whatever the ID; otherwise the
    // first state with the ID, or null.
    KRFxGeometryState* GetStateByID(int iID);
    const KRFxGeometryState* GetStateByID(int iID) const;
    [[nodiscard]] bool HasStateWithID(int iID) const;
    // Block ID of the first part with the ID in a geometry with the API
    // geometry ID; -1 (and the kind untouched) when none.
    int GetBlockID(int iAPIGeometryID, int iPartID, KRFxBlockType* peType) const;
    // Whether the document is of the current form; reads it each time.
    [[nodiscard]] bool HasGeometryCountPerState();
    // Appends the geometry info of a legacy document's first state.
    [[nodiscard]] bool GetLegacyGeometryInfo(KRDataFEMGeometryInfoINPArray* paGeometryInfos, KRError* pError);
    void UpdateGeometryIDsBasedOnStateInfo(KRDataFEMGeometryInfoINPArray* paGeometryInfos,
                                           KRDataStateInfoINPArray* paStateInfos);
    // Position of the list among the lists that got a generated ID, or -1.
    int GetAPIGeometryIDFromBlockIDs(const std::vector<int>& blockIDs);

private:
    int FindStateIndex(int iID) const;
    // Position of an equal list in m_blockIDLists, or -1.
    int FindBlockIDList(const std::vector<int>& blockIDs, size_t nHash) const;
    // The part of a part element; false (logged) for a kind that is no part.
    [[nodiscard]] bool ReadPart(const zvl::XmlElement* pElement, KRFxGeometryPart* pPart);

    int m_iGeometryCountPerState;
    std::vector<std::vector<int>> m_blockIDLists;
    // Hash of each list in m_blockIDLists to its position there.
    std::unordered_multimap<size_t, int> m_blockIDListIndex;
    KRFxGeometryStatePtrArray m_apStates;
    // State ID to the position of its first state; empty until first needed.
    mutable std::unordered_map<int, int> m_stateIndex;
};
