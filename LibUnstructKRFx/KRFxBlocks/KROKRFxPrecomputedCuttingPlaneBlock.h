/*
 * Adds the plane, a grid spacing and two display flags to the shared settings and state handling
 * of the base template. To write, fill the block through the setters and AddState, then call
 * WriteBlock; to read, call ReadBlock before using the getters. Because the state type carries
 * grid fields, the base also handles part colours and a grid for each state.
 */
#pragma once

// KRFxPrecomputedCuttingPlaneBlock: a cutting plane computed before the
// archive was written, with its plane, display settings and, per state, the
// part pieces (with their colours) and an optional regular vector grid.

#include "KRFxBlocks/KROKRFxPrecomputedCuttingPlaneState.h"
#include "KRFxBlocks/KROKRFxPrecomputedFeatureBlock.h"
#include "Foundation/KROVector.h"

class KRFxPrecomputedCuttingPlaneBlock
    : public KRFxPrecomputedFeatureBlock<KRFxPrecomputedCuttingPlaneState, KRFxPrecomputedCuttingPlaneStatePtrArray>
{
public:
    KRFxPrecomputedCuttingPlaneBlock(KRFxDatabase* pDatabase, int iID);

    using KRFxBlock::WriteBlock;
    [[nodiscard]] bool ReadBlock() override;
    // Declaring this override alone would hide any other WriteBlock overloads of KRFxBlock; the
    // using declaration above keeps them callable on this type.
    [[nodiscard]] bool WriteBlock() override;

    // The ID lives in the base as the feature ID.
    int GetCuttingPlaneID() const { return m_iFeatureID; }
    void SetCuttingPlaneID(int iID) { m_iFeatureID = iID; }
    KRVector GetPoint() const { return m_vPoint; }
    void SetPoint(const KRVector& vPoint) { m_vPoint = vPoint; }
    KRVector GetNormal() const { return m_vNormal; }
    // Kept as given, not scaled to unit length: after setting (0, 0, 2), GetNormal returns (0, 0,
    // 2).
    void SetNormal(const KRVector& vNormal) { m_vNormal = vNormal; }
    void SetMapScalarResultID(int iID) { m_iMapScalarResultID = iID; }
    void SetMapVectorResultID(int iID) { m_iMapVectorResultID = iID; }
    double GetGridSpacing() const { return m_dGridSpacing; }
    void SetGridSpacing(double dSpacing) { m_dGridSpacing = dSpacing; }
    [[nodiscard]] bool GetShowSurface() const { return m_bShowSurface; }
    void SetShowSurface(bool bShow) { m_bShowSurface = bShow; }
    [[nodiscard]] bool GetUseClipping() const { return m_bUseClipping; }
    void SetUseClipping(bool bUse) { m_bUseClipping = bUse; }
    [[nodiscard]] bool GetGridLinesVisible() const { return m_bGridLinesVisible; }
    void SetGridLinesVisible(bool bVisible) { m_bGridLinesVisible = bVisible; }

private:
    KRVector m_vPoint;
    KRVector m_vNormal;
    double m_dGridSpacing;
    bool m_bUseClipping;
    bool m_bGridLinesVisible;
};
