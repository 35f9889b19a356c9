#pragma once

// A group of particle traces: one trace per seed point through a vector
// result of the model, forward and backward in time, drawn in one style and
// optionally coloured by a scalar result. The settings live in an engine
// group that the model's frame set shares while the group is in the model (a
// group belongs to one model at a time); the frames trace when they are
// shown. A host can instead hand over the traces of a frame itself, and a
// group can show traces stored in the model's file (precomputed).

#include "qlnColor.h"
#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"
#include "qlnVector.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class ParticleTraceData;
class ParticleTraceGroupPrivate;

class ParticleTraceGroup : public qln::RefCountedObject
{
public:
    // Any other value draws lines.
    enum VisualizationStyle : int
    {
        CYLINDERS = 0,
        SPHERES = 1,
        RIBBONS = 2,
        COMETS = 3,
        LINES = 4,
        ARROWS = 5
    };
    // Relative: a factor of 0.006 times the model's largest extent.
    enum ScaleMode : int
    {
        ABSOLUTE = 0,
        RELATIVE = 1
    };

    ParticleTraceGroup();
    ~ParticleTraceGroup() override;

    void setVisible(bool visible);
    bool visible() const;
    void setVectorResultId(int resultId);
    int vectorResultId() const;
    // -1: the traces are not coloured by a result.
    void setMapScalarResultId(int resultId);
    int mapScalarResultId() const;
    void setComputeForward(bool forward);
    bool computeForward() const;
    void setComputeBackward(bool backward);
    bool computeBackward() const;
    void setMaximumNumberOfPointsToCompute(int maximum);
    int maximumNumberOfPointsToCompute() const;
    void setExtrapolateRatioLength(double ratio);
    double extrapolateRatioLength() const;
    void setSeedPoints(const std::vector<qln::Vec3d>& seedPoints);
    std::vector<qln::Vec3d> seedPoints() const;

    void setVisualizationStyle(VisualizationStyle style);
    VisualizationStyle visualizationStyle() const;
    // Stored with 8 bits per channel.
    void setColor(const qln::Color3f& color);
    qln::Color3f color() const;
    // Any mode but RELATIVE counts as absolute; the factor is not negative.
    void set3DPrimitiveRadius(ScaleMode mode, double factor);
    ScaleMode scaleMode() const;
    double scaleFactor() const;
    void setCometLength(double length);
    double cometLength() const;
    void setArrowLength(double length);
    double arrowLength() const;
    void setRibbonRelativeWidth(double width);
    double ribbonRelativeWidth() const;
    void setRibbonRelativeThickness(double thickness);
    double ribbonRelativeThickness() const;
    void setPointSamplingNumberOfPulses(double pulses);
    double pointSamplingNumberOfPulses() const;
    void setIgnoreClipping(bool ignore);
    bool ignoreClipping() const;

    bool isPrecomputed() const;

    // The time range of every trace of the frame (all groups of the model):
    // the largest double for a group in no model, 1e300 and -1e300 for a
    // frame without trace data.
    double minimumTraceTime(size_t frameIndex) const;
    double maximumTraceTime(size_t frameIndex) const;

    // The traces of this group in one frame, one entry per trace: the seed
    // points become the first position of each (for every frame). Each entry
    // needs a position, and times and values either none or one per
    // position; otherwise nothing changes.
    void setTraceData(size_t frameIndex, const std::vector<ParticleTraceData>& groupDataArr);
    // The traces the group has in the frame; traces without points are left
    // out.
    void traceData(size_t frameIndex, std::vector<ParticleTraceData>* groupDataArr) const;

    qln::internal::PimplPointerHolder<ParticleTraceGroupPrivate> m_pimpl;

private:
    ParticleTraceGroup(const ParticleTraceGroup&) = delete;
    ParticleTraceGroup& operator=(const ParticleTraceGroup&) = delete;
};

} // namespace ug
} // namespace qln
