#pragma once

// The node container of a geometry: positions, optional user ids, optional
// source indices, a cached bounding box and a version counter. Every change
// to the positions or the node count marks the box dirty and raises the
// version, so caches elsewhere (the display model compares the version) can
// tell that they are stale; the box is recomputed on demand.
//
// Id lookups: Find answers from an id index (KRIntMultiMap) built on its
// first call and rebuilt when the ids changed since, so callers looping over
// ids stay linear; concurrent readers may call it (one of them builds, under
// a lock, the others wait; once built, a lookup takes no lock). Every member
// that changes ids marks the index stale; a caller writing ids through
// GetIDArray or GetIDPtr calls IncreaseVersion afterwards. FindIndices converts many ids at once,
// never scanning the nodes per id: a few ids are sorted and the nodes tested
// against them in one pass; many ids go through a table from id to node when
// the ids are densely numbered, else through the nodes sorted by id.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KRONode.h"
#include "Foundation/KROVectorArray.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class KRNodes : public KRRefCountClass
{
public:
    KRNodes(bool bWithIDs, bool bWithSourceIndices);
    // Adopts the arrays; ids and source indices may be null.
    KRNodes(KRVectorArray* pNodeArray, KRIntArray* paiIDs, KRIntArray* paiSourceIndices);
    // Adopts the buffers (array new); the id and source-index buffers may be
    // null and otherwise hold iNumItems values too.
    KRNodes(KRVector* pNodes, int iNumItems, int* piIDs, int* piSourceIndices);
    ~KRNodes() override;

    KRNodes(KRNodes const&) = delete;
    KRNodes& operator=(KRNodes const&) = delete;

    // Access.
    int GetNumNodes() const { return m_paNodes ? m_paNodes->GetNumItems() : 0; }
    KRVector const& Get(int iIndex) const { return m_paNodes->Get(iIndex); }
    KRVector const& Get(unsigned long iIndex) const { return m_paNodes->Get(static_cast<size_t>(iIndex)); }
    KRVector const& operator[](int iIndex) const { return m_paNodes->Get(iIndex); }
    KRVectorArray* GetNodeArray() { return m_paNodes; }
    KRVectorArray const* GetNodeArray() const { return m_paNodes; }
    KRVector* GetNodePtr() const { return m_paNodes ? m_paNodes->GetDataPtr() : nullptr; }
    [[nodiscard]] bool IsValidNodeIdx(int iIndex) const { return iIndex >= 0 && iIndex < GetNumNodes(); }

    [[nodiscard]] bool HasIDs() const { return m_paiIDs != nullptr; }
    [[nodiscard]] bool HasSourceIndices() const { return m_paiSourceIndices != nullptr; }
    KRIntArray* GetIDArray() const { return m_paiIDs; }
    int* GetIDPtr() const { return m_paiIDs ? m_paiIDs->GetDataPtr() : nullptr; }
    // -1 when the nodes carry none.
    int GetID(int iIndex) const { return m_paiIDs ? m_paiIDs->Get(iIndex) : -1; }
    int GetSourceIndex(int iIndex) const { return m_paiSourceIndices ? m_paiSourceIndices->Get(iIndex) : -1; }
    // All source indices at once (null when the nodes carry none), for loops
    // over every node.
    const KRIntArray* GetSourceIndexArray() const { return m_paiSourceIndices; }
    // Whether source index k is k for every source index held, known without
    // looking at them: set only by SetSourceIndicesInOrder (or a Copy of
    // nodes that have it), dropped by every other change of the source
    // indices or of their count. Readers that would compare every source
    // index with its position ask this first.
    [[nodiscard]] bool SourceIndicesInOrder() const { return m_bSourceIndicesInOrder && m_paiSourceIndices; }
    void SetID(int iIndex, int iID);
    void SetSourceIndex(int iIndex, int iSourceIndex);
    void GetNode(int iIndex, KRNode* pNode) const;

    // Index of the first node with the id, -1 when none has it.
    int Find(int iID) const;
    // Looks up iNumIDs ids at once: piIndices[i] becomes the index of the
    // first node with id piIDs[i], or -1. Returns how many were found.
    int FindIndices(int const* piIDs, int iNumIDs, int* piIndices) const;

    int GetVersion() const { return m_iVersion; }
    [[nodiscard]] bool IsBoundingBoxDirty() const { return m_boundingBox.IsDirty(); }

    // Changes.
    void Set(int iIndex, KRVector const& pos);
    void Set(unsigned long iIndex, KRVector const& pos);
    void Set(int iIndex, KRNode const& node);
    // Returns the new node's index.
    int AddGrow(KRVector const& pos, int iID = -1, int iSourceIndex = -1);
    void AddGrow(KRNode const* pNodes, int iNumNodes);
    // Inserts before the existing node iIndex.
    [[nodiscard]] bool Insert(int iIndex, KRVector const& pos, int iID = -1, int iSourceIndex = -1);
    [[nodiscard]] bool Insert(int iIndex, KRNode const& node);
    bool Delete(int iIndex);
    bool Delete(int iFirstIndex, int iNumNodes);
    [[nodiscard]] virtual bool SetNumNodes(int iNumNodes);

    void SetNodePtr(KRVector* pNodes, int iNumNodes);
    // The positions stay the caller's buffer.
    void SetSharedNodePtr(KRVector* pNodes, int iNumNodes);
    void SetNodeArray(KRVectorArray* pNodeArray);
    bool CopyNodeArray(KRVectorArray const& aNodes);
    void SetIDPtr(int* piIDs, int iNumIDs);
    void SetSharedIDPtr(int* piIDs, int iNumIDs);
    void SetSourceIndexPtr(int* piIndexArray, int iNumIndices);
    void SetSharedSourceIndexPtr(int* piIndexArray, int iNumIndices);
    void SetIDArray(KRIntArray* paiIDs);
    void SetSourceIndexArray(KRIntArray* paiSourceIndices);
    void CopyIDArray(KRIntArray const& aiIDs);
    void CopySourceIndexArray(KRIntArray const& aiSourceIndices);
    // Source indices 0, 1, ..., iNumIndices - 1 (a new array when the nodes
    // carry none), known in order from then on; false, with no source
    // indices, when the memory cannot be had or the count is negative.
    [[nodiscard]] bool SetSourceIndicesInOrder(int iNumIndices);

    void DisplaceNodes(KRVector const& offset);
    void ScaleNodes(double fFactor);
    void ScaleNodes(double fFactorX, double fFactorY, double fFactorZ);
    void Copy(KRNodes const& other);
    // Positions (p1 - p0)·t + p0; with bCopy the ids and source indices of
    // nodes0 too.
    bool CreateInterpolatedNodes(KRNodes const& nodes0, KRNodes const& nodes1, double fT, bool bCopy);

    // Bounding box.
    void ComputeBoundingBox();
    // Null when there are no nodes; recomputes a dirty box.
    KRBox const* GetBoundingBox(KRBox* pBox = nullptr);
    // The box must be clean.
    KRBox const* GetBoundingBox(KRBox* pBox = nullptr) const;
    void SetBoundingBox(KRBox const& box);
    void FlagBoundingBoxDirty()
    {
        m_boundingBox.SetDirty(true);
        ++m_iVersion;
    }
    // Also marks the id index stale: ids may have been written directly.
    void IncreaseVersion()
    {
        ++m_iVersion;
        IDsChanged();
    }

private:
    void DeleteArrays();
    // Removes the nodes from all arrays; the range must be valid.
    void RemoveRange(int iFirstIndex, int iNumNodes);
    // The array (created when missing) assigned from the source.
    static void AssignArray(KRIntArray*& paiTarget, KRIntArray const& aiSource);
    static void AdoptArray(KRIntArray*& paiTarget, KRIntArray* paiSource);
    void IDsChanged() { ++m_uIDsChanges; }
    void SourceIndicesChanged() { m_bSourceIndicesInOrder = false; }

    struct IDIndex;
    void InitIDIndex();

    KRVectorArray* m_paNodes;
    KRIntArray* m_paiIDs;
    KRIntArray* m_paiSourceIndices;
    KRBox m_boundingBox;
    int m_iVersion;
    // Raised by every change of the ids; the id index records the count it
    // was built at, with the id buffer and count.
    std::uint64_t m_uIDsChanges = 0;
    bool m_bSourceIndicesInOrder = false;
    std::unique_ptr<IDIndex> m_pIDIndex;
};
