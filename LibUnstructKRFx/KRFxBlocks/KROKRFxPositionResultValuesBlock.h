#pragma once

// KRFxPositionResultValuesBlock: results at arbitrary positions inside the
// elements of one element block. Per position: the index of its element
// within that block, its coordinates and a scalar (dimension 1) or a vector
// with an arrow style (dimension 3). The per-position arrays are parallel
// (entry i of each belongs to position i); writing refuses and reading
// rejects arrays of differing lengths. Each array is one data entry.

#include "DataModel/KRODataElementResults.h"
#include "Foundation/KROColor.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KROIntArray.h"
#include "KRFx/KROKRFxBlock.h"
#include "Foundation/KROVectorArray.h"

class KRFxPositionResultValuesBlock : public KRFxBlock
{
public:
    KRFxPositionResultValuesBlock(KRFxDatabase* pDatabase, int iID);
    ~KRFxPositionResultValuesBlock() override;

    using KRFxBlock::WriteBlock;
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // Empties the five arrays and clears the read flag; the settings stay.
    void FreeBlock() override;

    // 1 or 3; anything else is a misuse.
    void SetDimension(int iDimension);
    int GetDimension() const { return m_iDimension; }
    int GetMapToBlockID() const { return m_iMapToBlockID; }
    void SetMapToBlockID(int iID) { m_iMapToBlockID = iID; }
    [[nodiscard]] bool GetGlobalPositions() const { return m_bGlobalPositions; }
    void SetGlobalPositions(bool bGlobal) { m_bGlobalPositions = bGlobal; }
    [[nodiscard]] bool GetGlobalResults() const { return m_bGlobalResults; }
    void SetGlobalResults(bool bGlobal) { m_bGlobalResults = bGlobal; }
    float GetScalingFactor() const { return m_fScalingFactor; }
    void SetScalingFactor(float fFactor) { m_fScalingFactor = fFactor; }
    const KRByteColor& GetVectorColor() const { return m_vectorColor; }
    void SetVectorColor(const KRByteColor& color) { m_vectorColor = color; }

    const KRIntArray& GetIDs() const { return m_aiElementIndices; }
    const KRVectorFloatArray& GetPositions() const { return m_avPositions; }
    const KRFloatArray& Get1DResults() const { return m_afScalarResults; }
    const KRVectorFloatArray& Get3DResults() const { return m_avVectorResults; }
    const KRIntArray& GetVectorTypes() const { return m_aiVectorTypes; }

    // n entries in the element indices, the positions and the result arrays
    // of the dimension; n <= 0 does nothing. Call after SetDimension.
    void Allocate(int iNumPositions);
    // Each sets entry i of its array and element index i.
    bool SetPosition(int iIndex, const KRVectorFloat& position, int iElementIndex);
    bool Set1DResult(int iIndex, float fValue, int iElementIndex);
    bool Set3DResult(int iIndex, const KRVectorFloat& value, int iElementIndex);
    bool SetVectorType(int iIndex, KRVectorType eType, int iElementIndex);

    static KRVectorType GetVectorTypeFromString(const KRString& sText);
    static KRString GetVectorTypeAsString(KRVectorType eType);

    static const char* const sm_szPositions;
    static const char* const sm_szElementIndices;
    static const char* const sm_szPositionScalarResult;
    static const char* const sm_szPositionVectorResult;
    static const char* const sm_szPositionVectorTypes;

private:
    int m_iDimension;
    int m_iMapToBlockID;
    bool m_bGlobalPositions;
    bool m_bGlobalResults;
    KRByteColor m_vectorColor;
    float m_fScalingFactor;
    KRIntArray m_aiElementIndices;
    KRVectorFloatArray m_avPositions;
    KRFloatArray m_afScalarResults;
    KRVectorFloatArray m_avVectorResults;
    KRIntArray m_aiVectorTypes;
};
