#pragma once

// KRFxNodeBlock: node coordinates (three floats per node, in node order),
// optionally with a user ID per node. Element blocks and indexed face sets
// refer to a node block by its block ID; they find nodes by ID through a
// sorted lookup built on first use and dropped whenever the IDs change.

#include "KRFx/KROKRFxBlock.h"
#include "Foundation/KROString.h"
#include "Foundation/KROVectorArray.h"

#include <memory>

class KRIntArray;
class KRMatrix4;
class KRSortedIntArray;

class KRFxNodeBlock : public KRFxBlock
{
public:
    KRFxNodeBlock(KRFxDatabase* pDatabase, int iID);
    ~KRFxNodeBlock() override;
    KRFxNodeBlock(const KRFxNodeBlock&) = delete;
    KRFxNodeBlock& operator=(const KRFxNodeBlock&) = delete;

    using KRFxBlock::WriteBlock;
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    void FreeBlock() override;
    // For a part over every node of an unread block, in block order: the
    // positions of the block's binary entry straight into doubles (the
    // part's own array), and its IDs when it has them, without the float
    // copy ReadBlock keeps; the block stays unread. Taken only when the
    // block holds exactly iNumNodes nodes, which the caller knows from the
    // data it read (so the file cannot size the array). *pbTaken false,
    // nothing read, where ReadBlock must serve (a read block, another
    // count, a text entry, a big-endian host); false after a logged failure.
    [[nodiscard]] bool ReadNodesAsDoubles(int iNumNodes, KRVectorArray* paPositions,
                                          std::unique_ptr<KRIntArray>* ppaiIDs, bool* pbTaken);

    // A read block's node count; otherwise the "NumItems" of the block
    // document's "File" (-1 without it, 0 without a readable document). The
    // document is parsed at most once until the block changes.
    int GetNumNodes();
    const KRVectorFloatArray& GetNodes() const { return m_avNodes; }
    void GetNodes(KRVectorArray* pNodes) const;
    const KRIntArray* GetIDs() const { return m_paiIDs; }
    [[nodiscard]] bool WithID() const { return m_paiIDs != nullptr; }
    // The index of the node with the ID, or -1; without IDs the ID is the index.
    int GetNodeIndex(int iID);
    void TransformNodes(const KRMatrix4& matrix);

    [[nodiscard]] bool SetNodes(const float* pfNodes, int iNumNodes, const int* piIDs);
    [[nodiscard]] bool SetNodes(const KRVectorFloatArray& avNodes, const KRIntArray* paiIDs);
    bool SetNodesFromKRVectorArray(const KRVectorArray& avNodes, const KRIntArray* paiIDs);
    // Room for iCount nodes (and IDs with bIDs); false below 1.
    [[nodiscard]] bool Allocate(int iCount, bool bIDs);
    // Appends within the room made by Allocate; a negative ID adds none.
    [[nodiscard]] bool AddNode(KRVectorFloat vNode, int iID);

private:
    // What the block document says of its data: whether the nodes carry
    // IDs, and its "File" (*pbFile false when it has none). False (logged)
    // when the document cannot be read.
    [[nodiscard]] bool ReadDataDescription(bool* pbWithID, KRString* psFile, int* piNumItems, KRString* psIDs,
                                           bool* pbFile);
    void DropIDs();
    void DropLookup();
    void SetIDsFrom(bool bIDs, const int* piIDs, int iNumIDs);

    KRVectorFloatArray m_avNodes;
    KRIntArray* m_paiIDs;
    KRSortedIntArray* m_pIDLookup;
    int m_iParsedNumNodes; // document answer of GetNumNodes; below -1 when not parsed
};
