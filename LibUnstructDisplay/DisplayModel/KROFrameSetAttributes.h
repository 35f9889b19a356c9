/*
 * Keeps display settings as plain members behind inline accessors, with no link to an owner and no
 * change notification. Nothing here tells display code that a value has changed, so whoever calls
 * a setter also has to see to the refresh.
 */
#pragma once

// KRFrameSetAttributes: the global display settings of a frame set (crease
// angles, the undeformed-model overlay, highlight and mesh colours, ambient
// light, transparency culling). A plain record held by value; the setters
// store without checking.

#include "Foundation/KROColor.h"
#include "Foundation/KRODrawStyle.h"

// How transparent triangles are culled when they are drawn without sorting.
enum KRSimpleTransparencyCullMode : int
{
    // Value 0 is also what the constructor stores, so a new record culls nothing.
    KR_SIMPLE_TRANSPARENCY_CULL_NONE = 0,
    KR_SIMPLE_TRANSPARENCY_CULL_BACK = 1,
    KR_SIMPLE_TRANSPARENCY_CULL_FRONT = 2
};

class KRFrameSetAttributes
{
public:
    KRFrameSetAttributes();

    // The two crease angles are independent: setting one leaves the other as it was, so a caller
    // that needs them in order has to arrange that.
    double GetOutlineCreaseAngleDegrees() const { return m_fOutlineCreaseAngleDegrees; }
    void SetOutlineCreaseAngleDegrees(double fDegrees) { m_fOutlineCreaseAngleDegrees = fDegrees; }
    double GetMaximumOutlineCreaseAngleDegrees() const { return m_fMaximumOutlineCreaseAngleDegrees; }
    void SetMaximumOutlineCreaseAngleDegrees(double fDegrees) { m_fMaximumOutlineCreaseAngleDegrees = fDegrees; }
    double GetNormalEdgeThresholdDegrees() const { return m_fNormalEdgeThresholdDegrees; }
    void SetNormalEdgeThresholdDegrees(double fDegrees) { m_fNormalEdgeThresholdDegrees = fDegrees; }

    bool GetUndeformedModel() const { return m_bUndeformedModel; }
    void SetUndeformedModel(bool bShow) { m_bUndeformedModel = bShow; }
    // The reference names the member itself and shows any later change; copy the colour to keep
    // the old value.
    const KRByteColor& GetUndeformedColor() const { return m_undeformedColor; }
    void SetUndeformedColor(const KRByteColor& color) { m_undeformedColor = color; }
    const KRDrawStyle& GetUndeformedDrawStyle() const { return m_undeformedDrawStyle; }
    void SetUndeformedDrawStyle(const KRDrawStyle& drawStyle) { m_undeformedDrawStyle = drawStyle; }
    // Switching this on leaves m_undeformedColor untouched, so the stored colour is still there
    // when it is switched off.
    bool GetUndeformedColorFollowPartColor() const { return m_bUndeformedColorFollowPartColor; }
    void SetUndeformedColorFollowPartColor(bool bFollow) { m_bUndeformedColorFollowPartColor = bFollow; }

    // No operation changes the highlight mode.
    int GetPartHighlightMode() const { return m_iPartHighlightMode; }
    const KRByteColor& GetPartHighlightColor() const { return m_partHighlightColor; }
    void SetPartHighlightColor(const KRByteColor& color) { m_partHighlightColor = color; }

    // Held as float: the default compares equal to 0.2f but not to the double 0.2.
    float GetAmbientIntensity() const { return m_fAmbientIntensity; }
    void SetAmbientIntensity(float fIntensity) { m_fAmbientIntensity = fIntensity; }
    const KRByteColor& GetMeshColor() const { return m_meshColor; }
    void SetMeshColor(const KRByteColor& color) { m_meshColor = color; }
    KRSimpleTransparencyCullMode GetSimpleTransparencyCullMode() const { return m_simpleTransparencyCullMode; }
    void SetSimpleTransparencyCullMode(KRSimpleTransparencyCullMode mode) { m_simpleTransparencyCullMode = mode; }

private:
    // Members are initialized in this order whatever the constructor's list says; keep the two in
    // step.
    double m_fOutlineCreaseAngleDegrees;
    double m_fMaximumOutlineCreaseAngleDegrees;
    double m_fNormalEdgeThresholdDegrees;
    bool m_bUndeformedModel;
    KRByteColor m_undeformedColor;
    KRDrawStyle m_undeformedDrawStyle;
    bool m_bUndeformedColorFollowPartColor;
    int m_iPartHighlightMode;
    KRByteColor m_partHighlightColor;
    float m_fAmbientIntensity;
    KRByteColor m_meshColor;
    KRSimpleTransparencyCullMode m_simpleTransparencyCullMode;
};
