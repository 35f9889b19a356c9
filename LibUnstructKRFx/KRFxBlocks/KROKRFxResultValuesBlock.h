#pragma once

// KRFxResultValuesBlock: the numbers of one result for one part in one
// state: scalars, vectors or symmetric tensors (six floats) in the item
// order of the node or element block they map to, optionally with one item
// ID per value and a sorted index for finding a value by item ID.

#include "Foundation/KROFloatArray.h"
#include "KRFx/KROKRFxBlock.h"
#include "Foundation/KROVectorArray.h"

class KRFloatRange;
class KRIntArray;
class KRRealMinMax;
class KRSortedIntArray;

// The block's vectors: an engine vector array that can also lend a caller's
// buffer (ShareResults).
class KRFxValuesVectorArray : public KRVectorFloatArray
{
public:
    using KRTypedArray<KRVectorFloat>::SetSharedDataPtr;
};

class KRFxResultValuesBlock : public KRFxBlock
{
public:
    KRFxResultValuesBlock(KRFxDatabase* pDatabase, int iID);
    ~KRFxResultValuesBlock() override;
    KRFxResultValuesBlock(const KRFxResultValuesBlock&) = delete;
    KRFxResultValuesBlock& operator=(const KRFxResultValuesBlock&) = delete;

    using KRFxBlock::WriteBlock;
    // The document, then the values (and IDs) it names.
    [[nodiscard]] bool ReadBlock() override;
    // The document alone: map-to block, dimension, the values entry and its
    // count, whether IDs come with them. Read once and kept (FreeBlock
    // keeps it), so a reader that reads the values itself, or ReadBlock
    // after it, parses the document once. False (logged) when it cannot be
    // read.
    [[nodiscard]] bool ReadDocument();
    // After ReadDocument: the values entry, its count ("NumItems"), and
    // whether the block has an IDs entry.
    const KRString& GetValuesFilename() const { return m_sValuesFile; }
    int GetNumValuesItems() const { return m_iNumValuesItems; }
    [[nodiscard]] bool HasIDsEntry() const { return m_bIDsEntry; }
    // After ReadDocument: the values entry of a block of one float per item
    // (scalars) or three (vectors) read into the caller's array, its
    // iNumValuesItems items measured into *pRecord as they are read
    // (KRFxDatabase::ReadDataFloat, ReadDataVector); the block holds no
    // values afterwards. False (logged as ReadBlock logs) when they cannot
    // be read.
    [[nodiscard]] bool ReadValuesAsFloats(KRFloatArray* pafValues, KRRealMinMax* pRecord);
    [[nodiscard]] bool ReadValuesAsFloats(KRVectorFloatArray* pavValues, KRRealMinMax* pSquared);
    [[nodiscard]] bool WriteBlock() override;
    void FreeBlock() override;

    int GetMapToBlockID() const { return m_iMapToBlockID; }
    void SetMapToBlockID(int iID) { m_iMapToBlockID = iID; }
    int GetDimension() const { return m_iNumDimensions; }
    void SetDimension(int iDimension) { m_iNumDimensions = iDimension; }
    int GetNumResultItems() const;
    const KRFloatArray* Get1DValues() const;
    const KRVectorFloatArray* Get3DValues() const;
    void Get3DValues(KRVectorArray* pValues) const;
    const KRIntArray* GetIDs() const { return m_paiIDs; }
    [[nodiscard]] bool WithID() const { return m_paiIDs != nullptr; }
    // Value index of an item ID, or -1; without IDs the ID is the index.
    // Const for readers that apply a read block: the sorted index is a
    // cache of the IDs.
    int GetIndex(int iID) const;

    [[nodiscard]] bool Allocate(int iNumItems, bool bIDs, bool bSetNumItems);
    [[nodiscard]] bool AddResult(float fValue, int iID);
    [[nodiscard]] bool AddResult(KRVectorFloat vValue, int iID);
    [[nodiscard]] bool SetResult(int iIndex, float fValue, int iID);
    [[nodiscard]] bool SetResult(int iIndex, KRVectorFloat vValue, int iID);
    [[nodiscard]] bool SetResults(const float* pfResult, int iCount, const int* piIDs);
    [[nodiscard]] bool SetResults(const KRFloatArray& afValues, const KRIntArray* paiIDs);
    [[nodiscard]] bool SetResults(const KRVectorFloatArray& avValues, const KRIntArray* paiIDs);
    [[nodiscard]] bool SetResultsFromKRVectorArray(const KRVectorArray& avValues, const KRIntArray* paiIDs);
    // The values in the caller's buffer of iCount floats, written from where
    // they lie: neither copied nor freed, so a writer that gathers every
    // block into one reused buffer hands each over without a copy. The
    // buffer must stay unchanged until the block is written or dropped.
    [[nodiscard]] bool ShareResults(float* pfValues, int iCount);
    int MakeRelativeScalarResults(const KRFloatRange& range);

private:
    [[nodiscard]] bool AddResultID(int iID);
    [[nodiscard]] bool SetResultID(int iItem, int iID);
    void SetIDs(const int* piIDs, int iCount);
    void DropIDs();

    int m_iMapToBlockID;
    int m_iNumDimensions;
    // What ReadDocument read.
    bool m_bDocumentRead = false;
    KRString m_sValuesFile;
    KRString m_sIDsFile;
    int m_iNumValuesItems = -1;
    bool m_bIDsEntry = false;
    KRFloatArray m_afValues;
    KRFxValuesVectorArray m_avValues;
    KRIntArray* m_paiIDs;
    mutable KRSortedIntArray* m_paiSortedIDs;
};
