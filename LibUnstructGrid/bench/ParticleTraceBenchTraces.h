#pragma once

// The traces the particle-trace benchmarks share: helices of varying radius
// and pitch, so every point sits at a bend, with a time (0.01 per point) and
// a mapped scalar (the point index) per point. Made once per process.

#include "Algorithms/KROParticleTraceData.h"
#include "Foundation/KROVector.h"

#include "zvlRef.h"

#include <cmath>
#include <vector>

namespace qlnbench {

inline const std::vector<zvl::ref<KRParticleTraceData>>& HelixTraces(int iNumTraces, int iNumPoints)
{
    static std::vector<zvl::ref<KRParticleTraceData>> traces;
    if (!traces.empty())
        return traces;
    for (int t = 0; t < iNumTraces; ++t)
    {
        zvl::ref<KRParticleTraceData> trace = new KRParticleTraceData;
        trace->Configure(true, true, false, iNumPoints);
        const double radius = 1.0 + 0.01 * t;
        const double step = 0.02 + 0.00005 * t;
        for (int i = 0; i < iNumPoints; ++i)
        {
            const int iPoint = trace->AddPoint(
                    KRVector(radius * std::cos(step * i), radius * std::sin(step * i), 0.001 * i + 0.1 * t));
            trace->SetTimeValue(iPoint, 0.01 * i);
            trace->SetMapScalarValue(iPoint, i);
        }
        traces.push_back(trace);
    }
    return traces;
}

} // namespace qlnbench
