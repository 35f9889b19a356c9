#pragma once

// KRFNodeBlock: the "*NODES" block, the node coordinates of a mesh in file
// order, each node optionally with an integer id. Element and face-set blocks
// refer to a node block by its id and map their node references to node
// positions through GetNodeIndex.
//
// The first pass records where the block starts, whether the nodes carry ids
// and how many there are; ReadBlock loads coordinates (doubles, read at float
// precision) and ids on demand, FreeBlock drops them. A block can also be
// filled in memory and written in either form of its parser's file.

#include "KRF/KROKRFBlock.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROVectorArray.h"

#include <memory>

class KRSortedIntArray;

class KRFNodeBlock : public KRFBlock
{
public:
    KRFNodeBlock(KRFParser* pParser, int iBlockID);
    ~KRFNodeBlock() override;

    // The base text and "\nNum nodes: %d\nWith ID: %d".
    KRString GetBlockInfo() override;
    [[nodiscard]] bool ParseBlock() override;
    // True at once when already read.
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // The number of nodes held.
    int GetSize() override;
    // Drops nodes, ids and the id index; the first-pass facts stay.
    void FreeBlock() override;
    // Hands the nodes read from the file over to aNodes (and the ids to
    // paiIDs when given) without copying them, then frees the block, which
    // reads them again when asked. False, nothing moved, for a block that is
    // not read from a file or holds no nodes.
    [[nodiscard]] bool TakeNodes(KRVectorArray& aNodes, KRIntArray* paiIDs);

    // The node count the parse found, once it is checked against the bytes
    // that hold the nodes: by the parse of a stored section, by the read of
    // a compressed one (0 before). A read block may hold another count
    // (GetNodes()).
    int GetNumParsedNodes() const;
    // Parsed and not read: what the first pass found; otherwise whether ids
    // are held (or room for them).
    [[nodiscard]] bool WithID() const;
    // The index of the node with an id, -1 when there is none. Without ids a
    // node's id is its index. With duplicate ids one of their nodes.
    int GetNodeIndex(int iNodeID) const;

    // A block read from a file must be read before these are used.
    KRVectorArray* GetNodes();
    const KRVectorArray* GetNodes() const;
    // Never null; empty without ids.
    KRIntArray* GetIDs();
    const KRIntArray* GetIDs() const;

    // Copies x, y, z triples (and ids when given) from position 0, growing
    // the arrays as needed.
    void SetNodes(const float* pfNodes, int iNumNodes, const int* piIDs);
    // The nodes become a copy; the ids a copy, or none for null.
    bool SetNodes(const KRVectorArray& aNodes, const KRIntArray* paiIDs);
    // Room for that many nodes (and ids when asked), none held; nothing for a
    // count of 0 or less.
    void Allocate(int iNumNodes, bool bWithID);
    // Appends within the room Allocate made; a negative id stores none.
    // False when the room is used up (a node appended without its id stays).
    [[nodiscard]] bool AddNode(KRVector node, int iNodeID);

private:
    [[nodiscard]] bool ParseASCII();
    [[nodiscard]] bool ParseBinary();
    [[nodiscard]] bool ReadASCII();
    [[nodiscard]] bool ReadBinary();
    [[nodiscard]] bool ReadBinaryNodes();
    [[nodiscard]] bool WriteASCII();
    [[nodiscard]] bool WriteBinary();
    void DropIndex();

    bool m_bWithID;
    int m_iNumNodes;
    KRVectorArray m_aNodes;
    KRIntArray m_aiIDs;
    // Built from the ids on the first lookup; dropped whenever they change.
    mutable std::unique_ptr<KRSortedIntArray> m_paiSortedIDs;
    // ASCII: the lengths of the runs of node lines between option lines, so
    // the second pass takes the same lines as nodes as the first pass counted.
    KRIntArray m_aiLineRuns;
};
