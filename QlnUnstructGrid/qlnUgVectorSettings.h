#pragma once

// How one vector result is drawn as arrows: scaling (absolute factor or
// relative to the model size), local or world coordinates, colour, line
// vectors or 3D arrows and their proportions, clamping and filtering of
// lengths, interior vectors and thinning. A write-through facade over the
// result's engine vector settings, which the model's frame set owns. The
// model hands these objects out per vector result id; one made by the
// public constructor is bound to nothing, reports every use, reads the
// engine defaults and changes nothing.

#include "qlnColor.h"
#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

#include <cstddef>

namespace qln {
namespace ug {

class VectorSettingsPrivate;

class VectorSettings : public qln::RefCountedObject
{
public:
    enum ScaleMode : int
    {
        ABSOLUTE = 0,
        RELATIVE = 1
    };
    enum ColorMode : int
    {
        SINGLE = 0,
        COLOR_BY_FRINGES = 1
    };
    enum DrawMode : int
    {
        NORMAL = 0,
        SIMPLE = 1
    };
    enum VectorType : int
    {
        ARROW = 0,
        SYMMETRIC_ARROW = 1,
        REVERSE_SYMMETRIC_ARROW = 2
    };

    VectorSettings();
    ~VectorSettings() override;

    // RELATIVE: the longest vector as a fraction of the model extent;
    // ABSOLUTE: a plain factor. Each mode keeps its own value.
    void setScaleFactor(ScaleMode mode, double factor);
    ScaleMode scaleMode() const;
    double scaleFactor() const;
    void setResultInLocalCoordinates(bool local);
    bool resultInLocalCoordinates() const;
    void setColorMode(ColorMode mode);
    ColorMode colorMode() const;
    void setSingleVectorColor(const qln::Color3f& color);
    qln::Color3f singleVectorColor() const;
    void setSimpleVectorLineWidth(int width);
    int simpleVectorLineWidth() const;
    void setVectorType(VectorType type);
    VectorType vectorType() const;
    void setDrawMode(DrawMode mode);
    DrawMode drawMode() const;

    void setClampingRange(double min, double max);
    void disableClamping();
    bool isClampingEnabled() const;
    double clampingRangeMinimum() const;
    double clampingRangeMaximum() const;
    void setLengthFilteringRange(double min, double max);
    void disableLengthFiltering();
    bool isLengthFilteringEnabled() const;
    double lengthFilteringMinimum() const;
    double lengthFilteringMaximum() const;

    // Fractions of the vector length.
    void setArrowShaftRelativeRadius(double radius);
    double arrowShaftRelativeRadius() const;
    void setArrowHeadRelativeRadius(double radius);
    double arrowHeadRelativeRadius() const;
    void setArrowHeadRelativeLength(double length);
    double arrowHeadRelativeLength() const;

    // False: only vectors on nodes the display model references.
    void setShowInteriorVectors(bool show);
    bool showInteriorVectors() const;
    void setDrawSkipBy(unsigned int skip);
    unsigned int drawSkipBy() const;
    void setDrawMaximumCount(size_t count);
    size_t drawMaximumCount() const;

    qln::internal::PimplPointerHolder<VectorSettingsPrivate> m_pimpl;

private:
    VectorSettings(const VectorSettings&) = delete;
    VectorSettings& operator=(const VectorSettings&) = delete;
};

} // namespace ug
} // namespace qln
