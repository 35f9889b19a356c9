#pragma once

// KRFPositionResultBlock: the "*POSITIONRESULTS" block, result values at
// free points in space: per item a position with one value (dimension 1) or
// one vector and its arrow style (dimension 3), optionally naming the element
// it lies in by id or index inside one element block. Vectors carry one
// colour and one scaling factor for the whole block.
//
// The first pass keeps the options and the item count; ReadBlock loads the
// items on demand, FreeBlock drops them.

#include "KRF/KROKRFBlock.h"
#include "Foundation/KROColor.h"
#include "DataModel/KRODataElementResults.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROVectorArray.h"

// How an item names its element.
enum KRFItemReference : int
{
    KRF_ITEMREFERENCE_NONE = 0,
    KRF_ITEMREFERENCE_ID = 1,
    KRF_ITEMREFERENCE_INDEX = 2
};

class KRFPositionResultBlock : public KRFBlock
{
public:
    KRFPositionResultBlock(KRFParser* pParser, int iBlockID);
    ~KRFPositionResultBlock() override;

    // The element block the items lie in exists.
    [[nodiscard]] bool VerifyBlock() override;
    [[nodiscard]] bool ParseBlock() override;
    // True at once when already read.
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // The item count, read or not.
    int GetSize() override;
    // Drops the items; the options and the count stay.
    void FreeBlock() override;

    int GetMapToBlockID() const { return m_iMapToBlockID; }
    int GetMapToBlockType() const { return m_iMapToBlockType; }
    int GetMappingType() const { return m_iMappingType; }
    int GetDimension() const { return m_iDimension; }
    [[nodiscard]] bool GetGlobalPositions() const { return m_bGlobalPositions; }
    [[nodiscard]] bool GetGlobalResults() const { return m_bGlobalResults; }
    KRByteColor GetVectorColor() const { return m_vectorColor; }
    float GetScalingFactor() const { return m_fScalingFactor; }
    // The items; none of these reads the block.
    KRIntArray* GetIDs() const { return &m_aiIDs; }
    KRVectorArray* GetPositions() const { return &m_aPositions; }
    KRFloatArray* Get1DResults() const { return &m_afValues; }
    KRVectorArray* Get3DResults() const { return &m_aVectors; }
    KRIntArray* GetVectorTypes() const { return &m_aiVectorTypes; }

    void SetDimension(int iDimension) { m_iDimension = iDimension; }
    void SetMappingType(int iMappingType) { m_iMappingType = iMappingType; }
    void SetMapToBlockType(int iType) { m_iMapToBlockType = iType; }
    void SetMapToBlockID(int iBlockID) { m_iMapToBlockID = iBlockID; }
    void SetGlobalPositions(bool bGlobal) { m_bGlobalPositions = bGlobal; }
    void SetGlobalResults(bool bGlobal) { m_bGlobalResults = bGlobal; }
    void SetScalingFactor(float fFactor) { m_fScalingFactor = fFactor; }
    void SetVectorColor(const KRByteColor& color) { m_vectorColor = color; }

    // Room for iNumResults items (element references when asked); with
    // bSetNumItems they are held.
    void Allocate(int iNumResults, bool bWithIDs, bool bSetNumItems);
    bool SetItemID(int iIndex, int iID);
    bool SetPosition(int iIndex, const KRVector& position);
    bool SetVectorType(int iIndex, KRVectorType vectorType);
    bool Set1DResult(int iIndex, float fValue, int iID);
    bool Set3DResult(int iIndex, const KRVector& value, int iID);

    static KRString GetVectorTypeAsString(KRVectorType vectorType);
    static KRVectorType GetVectorTypeFromString(const KRString& sText);

private:
    [[nodiscard]] bool ParseASCII();
    [[nodiscard]] bool ParseBinary();
    [[nodiscard]] bool ReadASCII();
    [[nodiscard]] bool ReadBinary();
    [[nodiscard]] bool WithReferences() const;
    [[nodiscard]] bool WriteASCII();
    [[nodiscard]] bool WriteBinary();

    int m_iDimension;
    int m_iNumResults;
    int m_iMapToBlockType;
    int m_iMapToBlockID;
    int m_iMappingType;
    bool m_bGlobalPositions;
    bool m_bGlobalResults;
    KRByteColor m_vectorColor;
    float m_fScalingFactor;
    mutable KRIntArray m_aiIDs;
    mutable KRVectorArray m_aPositions;
    mutable KRFloatArray m_afValues;
    mutable KRVectorArray m_aVectors;
    mutable KRIntArray m_aiVectorTypes;
};
