/*
 * Keeps one cutting plane's drawing switches, style, opacity, specular intensity and colour as
 * independent values behind inline accessors. The setters marked override can also be called
 * through a base class, so code that knows only that base can fill in a record. KRCutPlaneManager
 * reads the clipping switch from here when it decides what is hidden; no setter notifies the
 * manager or adjusts another setting.
 */
#pragma once

// KRCutPlaneAttributes: how one cutting plane is drawn. Shared by counted
// reference between the cutting-plane manager and the grid API's feature
// object; every frame's display object reads it when it builds its parts.
// Setters store their argument as given: no range check, no version (a
// change shows when the display objects rebuild or refresh).

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROColor.h"
#include "Features/KROFeatureDrawStyle.h"
#include "Database/KROStoredFeatureRegistry.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateArray.h"

// The manager takes one counted reference when a record enters its list and drops it on removal,
// so code that uses the record after that needs a reference of its own.
class KRCutPlaneAttributes final : public KRRefCountClass, public KRStoredCutPlaneLook
{
public:
    using DrawStyle = KRFeatureDrawStyle;

    KRCutPlaneAttributes();
    KRCutPlaneAttributes(const KRCutPlaneAttributes& other) = default;
    // KRFeatureManagerBase assigns through this to overwrite a listed record in place, so everyone
    // who shares the record sees the new look.
    KRCutPlaneAttributes& operator=(const KRCutPlaneAttributes& other) = default;
    ~KRCutPlaneAttributes() override;

    bool GetVisible() const { return m_bVisible; }
    void SetVisible(bool bVisible) { m_bVisible = bVisible; }
    bool GetHighlight() const { return m_bHighlight; }
    void SetHighlight(bool bHighlight) { m_bHighlight = bHighlight; }
    bool GetShowSurface() const { return m_bShowSurface; }
    void SetShowSurface(bool bShow) override { m_bShowSurface = bShow; }
    bool GetCrinkleCutSurface() const { return m_bCrinkleCutSurface; }
    void SetCrinkleCutSurface(bool bCrinkle) { m_bCrinkleCutSurface = bCrinkle; }
    DrawStyle GetDrawStyle() const { return m_drawStyle; }
    void SetDrawStyle(DrawStyle drawStyle) { m_drawStyle = drawStyle; }
    // Letter case is ignored, and unknown text selects the surface style instead of keeping the
    // old one: "LINE" gives 3, "mesh" gives 0.
    void SetDrawStyleFromString(KRString sDrawStyle) override { m_drawStyle = KRFeatureDrawStyleFromString(sDrawStyle); }
    KRString GetDrawStyleAsString() const { return KRFeatureDrawStyleToString(m_drawStyle); }
    float GetOpacity() const { return m_fOpacity; }
    void SetOpacity(float fOpacity) override { m_fOpacity = fOpacity; }
    float GetSpecularIntensity() const { return m_fSpecularIntensity; }
    void SetSpecularIntensity(float fIntensity) override { m_fSpecularIntensity = fIntensity; }
    const KRByteColor& GetColor() const { return m_color; }
    void SetColor(const KRByteColor& color) override { m_color = color; }
    bool GetUseSourcePartColor() const { return m_bUseSourcePartColor; }
    void SetUseSourcePartColor(bool bUse) { m_bUseSourcePartColor = bUse; }
    bool GetUseClipping() const { return m_bUseClipping; }
    // The manager's clipping tests read this flag but not m_bVisible, so a hidden plane with
    // clipping on still clips.
    void SetUseClipping(bool bUse) override { m_bUseClipping = bUse; }
    bool GetShowVectors() const { return m_bShowVectors; }
    void SetShowVectors(bool bShow) override { m_bShowVectors = bShow; }
    bool GetShowRegGridVectors() const { return m_bShowRegGridVectors; }
    void SetShowRegGridVectors(bool bShow) override { m_bShowRegGridVectors = bShow; }
    bool GetShowRegGridLines() const { return m_bShowRegGridLines; }
    void SetShowRegGridLines(bool bShow) override { m_bShowRegGridLines = bShow; }
    bool GetProjectVectorsOnPlane() const { return m_bProjectVectorsOnPlane; }
    void SetProjectVectorsOnPlane(bool bProject) { m_bProjectVectorsOnPlane = bProject; }

private:
    // None of these fields has an initializer here: a new one must be set in the constructor,
    // while the defaulted copy operations pick it up by themselves.
    bool m_bVisible;
    bool m_bHighlight;
    bool m_bShowSurface;
    bool m_bCrinkleCutSurface;
    DrawStyle m_drawStyle;
    float m_fOpacity;
    float m_fSpecularIntensity;
    KRByteColor m_color;
    bool m_bUseSourcePartColor;
    bool m_bUseClipping;
    bool m_bShowVectors;
    bool m_bShowRegGridVectors;
    bool m_bShowRegGridLines;
    bool m_bProjectVectorsOnPlane;
};

// The cutting-plane manager's attribute list; holds no references itself.
class KRCutPlaneAttributesPtrArray : public KROArray<KRCutPlaneAttributes*, KRCutPlaneAttributes*>
{
};
