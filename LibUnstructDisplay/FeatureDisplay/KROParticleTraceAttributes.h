/*
 * The setters all go through the private Store template, which compares before it writes, so
 * setting an equal value leaves the version alone and costs no remake. A display trace records the
 * version when it makes its visual; a later difference between the two shows that the visual is
 * stale.
 */
#pragma once

// KRParticleTraceAttributes: how the traces of one particle-trace group are
// drawn. Every setter that changes a value raises the version, which tells
// the frames to remake the traces' visuals.

#include "Foundation/KROColor.h"

// The display trace picks its visual class by these values, and a value it does not know is drawn
// as a line. The fixed underlying type lets other headers declare the enum without its entries.
enum KRParticleTraceDrawType : int
{
    KR_PTDT_LINES = 0,
    KR_PTDT_CYLINDERS = 1,
    KR_PTDT_SPHERES = 2,
    KR_PTDT_RIBBONS = 3,
    KR_PTDT_COMETS = 4,
    KR_PTDT_ARROWS = 5
};

class KRParticleTraceAttributes
{
public:
    KRParticleTraceAttributes();

    bool GetShowTrace() const { return m_bShowTrace; }
    KRParticleTraceDrawType GetDrawType() const { return m_drawType; }
    const KRByteColor& GetColor() const { return m_color; }
    bool GetFringes() const { return m_bFringes; }
    double Get3DPrimitiveRadius() const { return m_f3DPrimitiveRadius; }
    bool Get3DPrimitiveRadiusRelativeToModelExtent() const { return m_b3DPrimitiveRadiusRelative; }
    double GetRibbonRelativeWidth() const { return m_fRibbonRelativeWidth; }
    double GetRibbonRelativeThickness() const { return m_fRibbonRelativeThickness; }
    double GetCometLength() const { return m_fCometLength; }
    double GetArrowLength() const { return m_fArrowLength; }
    double GetPointSamplingNumPulses() const { return m_fPointSamplingNumPulses; }
    bool GetIgnoreClipping() const { return m_bIgnoreClipping; }
    int GetVersion() const { return m_iVersion; }

    void SetShowTrace(bool bShow) { Store(m_bShowTrace, bShow); }
    void SetDrawType(KRParticleTraceDrawType type) { Store(m_drawType, type); }
    void SetColor(const KRByteColor& color) { Store(m_color, color); }
    void SetFringes(bool bFringes) { Store(m_bFringes, bFringes); }
    void SetShowStartPosition(bool bShow) { Store(m_bShowStartPosition, bShow); }
    // Asserts a radius that is not negative.
    void Set3DPrimitiveRadius(double fRadius);
    void Set3DPrimitiveRadiusRelativeToModelExtent(bool bRelative) { Store(m_b3DPrimitiveRadiusRelative, bRelative); }
    void SetRibbonRelativeWidth(double fWidth) { Store(m_fRibbonRelativeWidth, fWidth); }
    void SetRibbonRelativeThickness(double fThickness) { Store(m_fRibbonRelativeThickness, fThickness); }
    void SetCometLength(double fLength) { Store(m_fCometLength, fLength); }
    void SetArrowLength(double fLength) { Store(m_fArrowLength, fLength); }
    // The count is not checked here. With zero or a negative count the display trace finds no
    // usable period and shows no point samples.
    void SetPointSamplingNumPulses(double fPulses) { Store(m_fPointSamplingNumPulses, fPulses); }
    void SetIgnoreClipping(bool bIgnore) { Store(m_bIgnoreClipping, bIgnore); }

    // Makes the visuals count as stale although no attribute changed, and returns the new version.
    int IncreaseVersion() { return ++m_iVersion; }

private:
    // Example: at version 4, storing 1.0 over 1.0 returns at once and the version stays 4; storing
    // 2.0 makes it 5. Field and value must have the same type, as T is deduced from both.
    template <class T>
    void Store(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        ++m_iVersion;
    }

    bool m_bShowTrace;
    KRParticleTraceDrawType m_drawType;
    KRByteColor m_color;
    bool m_bFringes;
    bool m_bShowStartPosition;
    double m_f3DPrimitiveRadius;
    bool m_b3DPrimitiveRadiusRelative;
    double m_fRibbonRelativeWidth;
    double m_fRibbonRelativeThickness;
    double m_fCometLength;
    double m_fArrowLength;
    double m_fPointSamplingNumPulses;
    bool m_bIgnoreClipping;
    // Starts at 0 and is only counted up, which keeps it apart from the -1 that a display trace
    // uses for a visual to be remade.
    int m_iVersion;
};
