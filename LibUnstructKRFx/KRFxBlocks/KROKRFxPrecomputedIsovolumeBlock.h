/*
 * Extends the shared feature block with a lower and an upper iso value, the scalar result they
 * refer to and a texture. The accessors only touch members; XML is involved only in ReadBlock and
 * WriteBlock, so changes made through setters are stored at the next WriteBlock.
 */
#pragma once

// KRFxPrecomputedIsovolumeBlock: an iso volume of one scalar result between
// two values computed before the archive was written, with its display
// settings, an optional texture and, per state, the part pieces.

#include "KRFxBlocks/KROKRFxPrecomputedFeatureBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsovolumeState.h"

class KRFxPrecomputedIsovolumeBlock
    : public KRFxPrecomputedFeatureBlock<KRFxPrecomputedIsovolumeState, KRFxPrecomputedIsovolumeStatePtrArray>
{
public:
    KRFxPrecomputedIsovolumeBlock(KRFxDatabase* pDatabase, int iID);

    using KRFxBlock::WriteBlock;
    [[nodiscard]] bool ReadBlock() override;
    // The using declaration above is needed because this override would otherwise hide any further
    // WriteBlock overloads of the base.
    [[nodiscard]] bool WriteBlock() override;

    int GetIsovolumeID() const { return m_iFeatureID; }
    void SetIsovolumeID(int iID) { m_iFeatureID = iID; }
    double GetMinIsoValue() const { return m_dMinIsoValue; }
    void SetMinIsoValue(double dValue) { m_dMinIsoValue = dValue; }
    double GetMaxIsoValue() const { return m_dMaxIsoValue; }
    void SetMaxIsoValue(double dValue) { m_dMaxIsoValue = dValue; }
    int GetIsoScalarResultID() const { return m_iIsoScalarResultID; }
    void SetIsoScalarResultId(int iID) { m_iIsoScalarResultID = iID; }
    void SetMapScalarResultId(int iID) { m_iMapScalarResultID = iID; }
    void SetMapVectorResultId(int iID) { m_iMapVectorResultID = iID; }
    // Uses the base's surface flag, so the value is stored as SurfaceVisible like that of the
    // other features.
    [[nodiscard]] bool GetShowVolume() const { return m_bShowSurface; }
    void SetShowVolume(bool bShow) { m_bShowSurface = bShow; }
    KRString GetTextureImageName() const { return m_sTextureImageName; }
    void SetTextureImageName(const KRString& sName) { m_sTextureImageName = sName; }
    [[nodiscard]] bool GetTextureEnvironmentMapping() const { return m_bTextureEnvironmentMapping; }
    void SetTextureEnvironmentMapping(bool bEnvironment) { m_bTextureEnvironmentMapping = bEnvironment; }

private:
    // The two bounds are kept and written independently, exactly as given.
    double m_dMinIsoValue;
    double m_dMaxIsoValue;
    int m_iIsoScalarResultID;
    KRString m_sTextureImageName;
    // Stored separately from the image name: setting or clearing one leaves the other alone.
    bool m_bTextureEnvironmentMapping;
};
