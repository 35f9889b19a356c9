#pragma once

// KRFResultBlock: the "*RESULTS" block, the values of one result at one step:
// one float per item (dimension 1) or three (dimension 3), for the nodes,
// elements, element nodes or element faces of one node or element block,
// positional or each with an id. Step result blocks list per step the ids of
// the *RESULTS blocks that hold that step's values.
//
// The first pass keeps the options and the value count only; ReadBlock loads
// the values on demand (binary sections in bulk) and FreeBlock drops them.
// A block can also be filled in memory and written in either form.

#include "KRF/KROKRFBlock.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROVectorArray.h"

#include <functional>
#include <memory>

class KRSortedIntArray;

// What one value of a *RESULTS block belongs to.
enum KRFResultMapping : int
{
    KRF_RESULT_PER_NODE = 0,
    KRF_RESULT_PER_ELEMENT = 1,
    KRF_RESULT_PER_ELEMENT_NODE = 3,
    KRF_RESULT_PER_ELEMENT_FACE = 4
};

class KRFResultBlock : public KRFBlock
{
public:
    KRFResultBlock(KRFParser* pParser, int iBlockID);
    ~KRFResultBlock() override;

    KRString GetBlockInfo() override;
    // The node or element block the values refer to exists (per node and per
    // element values only).
    [[nodiscard]] bool VerifyBlock() override;
    [[nodiscard]] bool ParseBlock() override;
    // True at once when already read.
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // GetNumResults(); a parsed block must be read.
    int GetSize() override;
    // Drops values, ids and the id index; what the first pass learned stays.
    void FreeBlock() override;

    int GetNumResults() const;
    int GetDimension() const { return m_iDimension; }
    int GetMappingType() const { return m_iMappingType; }
    // The map-to block id when iType is the block's mapping type or -1; else -1.
    int GetMapToBlockID(int iType) const;
    // Read on demand; null when the read fails or the dimension is the other.
    KRFloatArray* Get1DValues();
    KRVectorArray* Get3DValues();
    // Read on demand; null when the read fails or the block has no ids.
    KRIntArray* GetIDs();
    // Whether ReadFileVectors can serve: a parsed, unread block of
    // 3-component values without ids.
    [[nodiscard]] bool CanReadFileVectors() const;
    // The 3-component values as the file writes them, x, y, z floats per
    // value, read straight into pafXYZ (3 x the value count) without the
    // block keeping them: it stays parsed, not read. Widening them gives
    // Get3DValues' vectors. False (pafXYZ empty, the read's error logged)
    // when the read fails or CanReadFileVectors does not hold. fOnPiece,
    // when given, is handed each piece of floats (in order, together all
    // of them) as soon as it is read, while it is in the cache.
    [[nodiscard]] bool ReadFileVectors(KRFloatArray* pafXYZ,
                                       const std::function<void(const float*, int)>& fOnPiece = nullptr);
    // The same for 1-component values: whether ReadFileScalars can serve (a
    // parsed, unread block of single values without ids), and the values as
    // Get1DValues would give them, read into pafValues (one per value) with
    // the block left parsed, not read; fOnPiece as above.
    [[nodiscard]] bool CanReadFileScalars() const;
    [[nodiscard]] bool ReadFileScalars(KRFloatArray* pafValues,
                                       const std::function<void(const float*, int)>& fOnPiece = nullptr);
    // Parsed and not read: what the file says; otherwise whether ids are held
    // (or room for them).
    [[nodiscard]] bool WithID() const;
    // The position of the value with the id, -1 when there is none. Without
    // ids the values are positional: the id is the position.
    int GetIndex(int iID);

    void SetDimension(int iDimension) { m_iDimension = iDimension; }
    void SetMappingType(int iMappingType) { m_iMappingType = iMappingType; }
    void SetMapToBlockID(int iMapToBlockID) { m_iMapToBlockID = iMapToBlockID; }
    // Dimension 1: iNumValues floats; otherwise iNumValues x, y, z triples.
    // Ids (as many as values) when given.
    [[nodiscard]] bool SetResults(const float* pfResult, int iNumValues, const int* piIDs);
    [[nodiscard]] bool SetResults(const KRFloatArray& afValues, const KRIntArray* paiIDs);
    [[nodiscard]] bool SetResults(const KRVectorArray& aValues, const KRIntArray* paiIDs);
    // Room for iNumValues values (and ids); with bSetNumItems they are held.
    void Allocate(int iNumValues, bool bWithID, bool bSetNumItems);
    // Appends within the room Allocate made; a negative id stores none.
    [[nodiscard]] bool AddResult(float fValue, int iID);
    [[nodiscard]] bool AddResult(KRVector value, int iID);
    [[nodiscard]] bool SetResult(int iIndex, float fValue, int iID);
    [[nodiscard]] bool SetResult(int iIndex, KRVector value, int iID);

private:
    [[nodiscard]] bool ParseASCII();
    [[nodiscard]] bool ParseBinary();
    [[nodiscard]] bool ParseMappingOption(const KRString& sWord, KRString& sOption);
    [[nodiscard]] bool ReadValues();
    [[nodiscard]] bool ReadFileFloats(KRFloatArray* pafValues, int iComponents,
                                      const std::function<void(const float*, int)>& fOnPiece);
    [[nodiscard]] bool WriteASCII(bool bWithID);
    [[nodiscard]] bool WriteBinary(bool bWithID);
    void DropIndex();

    KRIntArray m_aiIDs;
    KRFloatArray m_afValues;
    KRVectorArray m_aValues;
    bool m_bWithID;
    int m_iNumParsedValues;
    int m_iDimension;
    int m_iMapToBlockID;
    int m_iMappingType;
    std::unique_ptr<KRSortedIntArray> m_paiSortedIDs;
};
