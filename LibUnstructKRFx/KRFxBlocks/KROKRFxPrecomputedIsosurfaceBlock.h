#pragma once

// KRFxPrecomputedIsosurfaceBlock: an iso surface of one scalar result at one
// value computed before the archive was written, with its display settings
// and, per state, the part pieces.

#include "KRFxBlocks/KROKRFxPrecomputedFeatureBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsosurfaceState.h"

class KRFxPrecomputedIsosurfaceBlock
    : public KRFxPrecomputedFeatureBlock<KRFxPrecomputedIsosurfaceState, KRFxPrecomputedIsosurfaceStatePtrArray>
{
public:
    KRFxPrecomputedIsosurfaceBlock(KRFxDatabase* pDatabase, int iID);

    using KRFxBlock::WriteBlock;
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;

    int GetIsosurfaceID() const { return m_iFeatureID; }
    void SetIsosurfaceID(int iID) { m_iFeatureID = iID; }
    double GetIsoValue() const { return m_dIsoValue; }
    void SetIsoValue(double dValue) { m_dIsoValue = dValue; }
    int GetIsoScalarResultID() const { return m_iIsoScalarResultID; }
    void SetIsoScalarResultId(int iID) { m_iIsoScalarResultID = iID; }
    void SetMapScalarResultId(int iID) { m_iMapScalarResultID = iID; }
    void SetMapVectorResultId(int iID) { m_iMapVectorResultID = iID; }
    [[nodiscard]] bool GetShowSurface() const { return m_bShowSurface; }
    void SetShowSurface(bool bShow) { m_bShowSurface = bShow; }

private:
    double m_dIsoValue;
    int m_iIsoScalarResultID;
};
