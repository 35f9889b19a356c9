/*
 * Keeps the drawing settings of an isosurface as plain values behind getters and setters. The
 * setters marked override implement KRStoredIsoSurfaceLook, so code that knows only that interface
 * can fill in a look; visibility, highlight and the enum form of the draw style are reachable only
 * through the class itself. No setter reports a change, so whoever keeps something built from
 * these values must notice the change by other means.
 */
#pragma once

// KRIsoSurfaceAttributes: how one isosurface is drawn; shared by counted
// reference like the cutting plane's (KROCutPlaneAttributes.h), stored
// without checks and without a version.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROColor.h"
#include "Features/KROFeatureDrawStyle.h"
#include "Database/KROStoredFeatureRegistry.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateArray.h"

class KRIsoSurfaceAttributes final : public KRRefCountClass, public KRStoredIsoSurfaceLook
{
public:
    using DrawStyle = KRFeatureDrawStyle;

    KRIsoSurfaceAttributes();
    KRIsoSurfaceAttributes(const KRIsoSurfaceAttributes& other) = default;
    KRIsoSurfaceAttributes& operator=(const KRIsoSurfaceAttributes& other) = default;
    ~KRIsoSurfaceAttributes() override;

    bool GetVisible() const { return m_bVisible; }
    // Independent of the show-surface flag: changing one leaves the other as it was.
    void SetVisible(bool bVisible) { m_bVisible = bVisible; }
    // Off: no surface, surface-line or mesh parts; vectors and contour lines
    // are still built.
    bool GetShowSurface() const { return m_bShowSurface; }
    void SetShowSurface(bool bShow) override { m_bShowSurface = bShow; }
    bool GetHighlight() const { return m_bHighlight; }
    void SetHighlight(bool bHighlight) { m_bHighlight = bHighlight; }
    const KRByteColor& GetColor() const { return m_color; }
    void SetColor(const KRByteColor& color) override { m_color = color; }
    DrawStyle GetDrawStyle() const { return m_drawStyle; }
    void SetDrawStyle(DrawStyle drawStyle) { m_drawStyle = drawStyle; }
    // Writes the same field as SetDrawStyle, so the later of the two calls wins.
    void SetDrawStyleFromString(KRString sDrawStyle) override { m_drawStyle = KRFeatureDrawStyleFromString(sDrawStyle); }
    KRString GetDrawStyleAsString() const { return KRFeatureDrawStyleToString(m_drawStyle); }
    float GetOpacity() const { return m_fOpacity; }
    void SetOpacity(float fOpacity) override { m_fOpacity = fOpacity; }
    float GetSpecularIntensity() const { return m_fSpecularIntensity; }
    void SetSpecularIntensity(float fIntensity) override { m_fSpecularIntensity = fIntensity; }

private:
    // Members are initialised in this order whatever the constructor's list says, so keep the two
    // in step.
    bool m_bVisible;
    bool m_bShowSurface;
    bool m_bHighlight;
    KRByteColor m_color;
    DrawStyle m_drawStyle;
    float m_fOpacity;
    float m_fSpecularIntensity;
};

class KRIsoSurfaceAttributesPtrArray : public KROArray<KRIsoSurfaceAttributes*, KRIsoSurfaceAttributes*>
{
};
