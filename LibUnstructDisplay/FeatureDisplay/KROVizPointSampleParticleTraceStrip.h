#pragma once

// KRVizPointSampleParticleTraceStrip: what comets and arrows share. Each
// pulse becomes one triangle strip of vertex pairs along the trace: two
// pairs at the head, one pair per trace point inside the time window behind
// it (newest first) and a tail-end pair where the window starts. Both
// vertices of a pair share position, forward vector, alpha and texture
// coordinate; their circle factors (-1 or +1 across, 1 on the leading pair)
// let the shader program widen the strip into a comet or an arrow.
//
// The attribute arrays are members, emptied and refilled on every call with
// their capacity kept, so an animation allocates no vertex storage once the
// longest comet has been seen.

#include "FeatureDisplay/KROVizPointSampleParticleTrace.h"

#include "zvlArray.h"
#include "zvlRef.h"
#include "zvlVector2.h"
#include "zvlVector3.h"

class KRColorLegend;
class KRFrameSet;
class KRParticleTraceAttributes;
class KRParticleTraceData;
class KRRealRange;

namespace zvl {
class Effect;
class ShaderProgram;
} // namespace zvl

class KRVizPointSampleParticleTraceStrip : public KRVizPointSampleParticleTrace
{
public:
    ~KRVizPointSampleParticleTraceStrip() override;
    KRVizPointSampleParticleTraceStrip(const KRVizPointSampleParticleTraceStrip&) = delete;
    KRVizPointSampleParticleTraceStrip& operator=(const KRVizPointSampleParticleTraceStrip&) = delete;

    void GetZvlPartsPointSample(double fFirstSampleTime, double fSampleInterval, double fLastTime,
                                zvl::ModelBasicList* pModelList) override;

    // Appends the circle factors of a strip of spinePointCount pairs
    // (asserted above 0).
    static void CreateCircleFactorArray(unsigned int spinePointCount, zvl::Array<zvl::Vec2f>* circleFactors);

    // The window behind the head, in time units.
    double GetTimeLength() const { return m_timeLength; }
    const zvl::Effect* GetEffect() const { return m_effect.p(); }
    const zvl::Array<zvl::Vec3f>* GetTracePointFwdVectors() const { return m_tracePointFwdVectors.p(); }

protected:
    // bAlpha: the strips carry an alpha per vertex (comets).
    KRVizPointSampleParticleTraceStrip(KRParticleTraceData* pTraceData, bool bAlpha, const char* szPartName);

    // Create of comets and arrows: the window is fLengthFraction of the
    // frame's trace time range; the programs are the form's own.
    bool CreateStrip(const KRParticleTraceAttributes& attributes, double fLengthFraction,
                     const KRRealRange& timeRange, const KRFrameSet& frameSet, const KRColorLegend* pLegend,
                     zvl::ShaderProgram* pProgram, zvl::ShaderProgram* pFringesProgram);

    // One forward vector per trace point: the first segment's direction at
    // the first point, the bisector of its two segments at an inner point,
    // the last segment's direction at the last.
    void ComputeForwardVectorArray();
    // Makes the missing arrays and empties all, keeping their capacity.
    void CreateResetDrawableArrays();
    // Appends the strip of the pulse at the time; false (nothing appended)
    // when the trace has no step at the time. Every output but the vertices
    // may be null; texture coordinates are written only with fringes.
    bool ExtractVertexAttributeArraysForComet(double fTime, zvl::Array<zvl::Vec3f>* vertices,
                                              zvl::Array<zvl::Vec3f>* fwdVectors, zvl::Array<float>* alphaFactors,
                                              zvl::Array<zvl::Vec2f>* textureCoords) const;
    // Position, forward vector and texture coordinate at the time (each may
    // be null); false when the trace has no step there.
    bool ComputeInterpolatedVertexAttributes(double fTime, zvl::Vec3f* pPosition, zvl::Vec3f* pFwdVector,
                                             zvl::Vec2f* pTexCoord) const;

    KRParticleTraceData* m_pTraceData;
    zvl::ref<zvl::Array<zvl::Vec3f>> m_tracePointFwdVectors;
    double m_timeLength;
    const KRColorLegend* m_pColorLegend;
    zvl::ref<zvl::Effect> m_effect;
    zvl::ref<zvl::Array<zvl::Vec3f>> m_vertices;
    zvl::ref<zvl::Array<zvl::Vec3f>> m_fwdVectors;
    zvl::ref<zvl::Array<float>> m_alphaFactors;
    zvl::ref<zvl::Array<zvl::Vec2f>> m_circleFactors;
    zvl::ref<zvl::Array<zvl::Vec2f>> m_textureCoords;

private:
    const bool m_bAlpha;
    const char* m_szPartName;
};
