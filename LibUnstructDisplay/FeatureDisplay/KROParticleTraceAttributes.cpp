/*
 * Sets the default look of a group's traces and holds the one setter that checks its value.
 */
#include "FeatureDisplay/KROParticleTraceAttributes.h"

#include "zvlAssert.h"

KRParticleTraceAttributes::KRParticleTraceAttributes()
    : m_bShowTrace(true),
      m_drawType(KR_PTDT_CYLINDERS),
      m_color(KRByteColor::WHITE),
      m_bFringes(true),
      m_bShowStartPosition(true),
      m_f3DPrimitiveRadius(1.0),
      m_b3DPrimitiveRadiusRelative(true),
      m_fRibbonRelativeWidth(2.0),
      m_fRibbonRelativeThickness(0.1667),
      m_fCometLength(0.1),
      m_fArrowLength(0.1),
      m_fPointSamplingNumPulses(100.0),
      m_bIgnoreClipping(false),
      m_iVersion(0)
{
}

void KRParticleTraceAttributes::Set3DPrimitiveRadius(double fRadius)
{
    // Zero is accepted. A negative radius or NaN fails the test, and both the stored radius and
    // the version stay as they were.
    ZVL_ASSERT_RETURN(fRadius >= 0.0, );
    Store(m_f3DPrimitiveRadius, fRadius);
}
