#pragma once

// The rules every particle-trace visual shares: the radius of tubes,
// ribbons, spheres, comets and arrows, the fringe decision, the clipping
// uniforms, the pulse times of the point-sample forms and the trace segment
// that holds a time.

class KRColorLegend;
class KRFrameSet;
class KRParticleTraceAttributes;
class KRParticleTraceData;

namespace zvl {
class Effect;
}

// The attributes' radius, scaled to the frame set's model extent when the
// attributes ask for it (0.006 of the largest extent per unit radius). An
// invalid frame-set box leaves the radius unscaled.
float KRVizPTCompute3DPrimitiveRadius(const KRParticleTraceAttributes& attributes, const KRFrameSet& frameSet);

// Clipping uniforms for a trace effect: the frame set's shared clipping
// uniforms, or, when the attributes ignore clipping, uniforms that switch
// clipping off. Callers set them only while the frame set clips.
void KRVizPTSetClippingUniformsInEffect(const KRParticleTraceAttributes& attributes, const KRFrameSet& frameSet,
                                        zvl::Effect* pEffect);

// Fringes are drawn with a legend, mapped scalars on the trace and fringes
// asked for; otherwise the attribute colour.
bool KRVizPTDrawFringes(const KRParticleTraceAttributes& attributes, const KRParticleTraceData& traceData,
                        const KRColorLegend* pLegend);

// The pulse times of a point-sample visual: first, first + interval, ...
// while at most last. The first time moves forward by whole intervals to the
// trace's first time so pulses stay in phase; the last is clamped to the
// trace's last time.
struct KRVizPTSampleTimes
{
    double fFirst = 0.0;
    double fInterval = 0.0;
    double fLast = 0.0;
    // An estimate for reservations, capped: never more than the caller may
    // allocate up front.
    int iReserveCount = 0;
};

// False when there is nothing to sample: fewer than iMinPoints points, a
// trace without times, an interval that is not a positive number that moves
// the time on, or no pulse inside the trace.
bool KRVizPTComputeSampleTimes(const KRParticleTraceData& traceData, int iMinPoints, double fFirstSampleTime,
                               double fSampleInterval, double fLastTime, KRVizPTSampleTimes* pTimes);

// The segment of the trace at a time: the lower point i, the upper j (i again
// at the last point) and the fraction f between them. False when the trace
// has no times or no step at that time.
bool KRVizPTFindTraceSegment(const KRParticleTraceData& traceData, double fTime, int* piLower, int* piUpper,
                             double* pfFraction);

// The last point an incremental visual draws at a time: the point at or just
// before it, or -1 for the whole trace (a time past the last point). A trace
// without times (a stored legacy trace) is drawn whole.
int KRVizPTStepUpToTime(const KRParticleTraceData& traceData, double fTime);
