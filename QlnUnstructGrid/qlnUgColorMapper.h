#pragma once

// How the values of one scalar result become colours: filled contours with
// equal-width or explicit levels, or a continuous gradient; one of eleven
// colour schemes or custom colours; and the colours (and masking) of values
// above and below the range and of undefined values. The mapper keeps only
// its custom-colour stops: everything else lives in the result's engine
// colour legend, so the legend that draws the fringes and the overlay is
// the mapper's state. Each ScalarSettings object owns one mapper.

#include "qlnColor.h"
#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

#include <vector>

namespace qln {
namespace ug {

class ColorMapperPrivate;

class ColorMapper : public qln::RefCountedObject
{
public:
    enum Type
    {
        FILLED_CONTOURS_UNIFORM = 0,
        FILLED_CONTOURS = 1,
        CONTINUOUS = 2
    };

    enum ColorScheme : int
    {
        NORMAL = 0,
        NORMAL_INVERTED = 1,
        BLACK_TO_WHITE = 2,
        WHITE_TO_BLACK = 3,
        GREEN_TO_BROWN = 4,
        WHITE_TO_BROWN = 5,
        METAL_CASTING = 6,
        BLUE_TO_WHITE_TO_RED = 7,
        THERMAL_1 = 8,
        THERMAL_2 = 9,
        THERMAL_3 = 10,
        CUSTOM = 11
    };

    // A mapper of no scalar settings: its accessors report the misuse, read
    // the engine defaults and change nothing.
    ColorMapper();
    ~ColorMapper() override;

    // Derived from the legend on every call.
    Type type() const;
    void setTypeFilledContoursUniform(unsigned int numColors);
    // values.size() - 1 levels with the given bounds; the automatic range
    // is switched off.
    void setTypeFilledContours(const std::vector<double>& values);
    void setTypeContinuous();
    // 0 for a continuous mapper.
    unsigned int numberOfFilledContoursColors() const;

    // Clears the custom colours; CUSTOM and unknown values select NORMAL.
    void setColorScheme(ColorScheme scheme);
    ColorScheme colorScheme() const;
    void setCustomFilledContoursColors(const std::vector<qln::Color3f>& levelColors);
    // Continuous mappers only; the legend range widens to cover the values.
    void setCustomContinuousColorsAtValues(const std::vector<double>& values,
                                           const std::vector<qln::Color3f>& colorAtValues);
    std::vector<double> customContinuousValues() const;
    std::vector<qln::Color3f> customContinuousColors() const;
    // Empty: automatic tick marks.
    void setCustomContinuousTickMarks(const std::vector<double>& tickMarks);
    std::vector<double> customContinuousTickMarks() const;

    std::vector<qln::Color3f> filledContoursColors() const;
    // The range minimum, then each level's upper bound.
    std::vector<double> filledContoursLevelValues() const;

    // Masked values are drawn fully transparent.
    void setAboveRangeColor(const qln::Color3f& color);
    qln::Color3f aboveRangeColor() const;
    void enableAboveRangeMasking(bool enable);
    bool isAboveRangeMaskingEnabled() const;
    void setBelowRangeColor(const qln::Color3f& color);
    qln::Color3f belowRangeColor() const;
    void enableBelowRangeMasking(bool enable);
    bool isBelowRangeMaskingEnabled() const;
    // Stores the colour opaque, which switches undefined masking off.
    void setUndefinedColor(const qln::Color3f& color);
    qln::Color3f undefinedColor() const;
    void enableUndefinedMasking(bool enable);
    bool isUndefinedMaskingEnabled() const;

    void setTextureSize(unsigned int size);

    qln::internal::PimplPointerHolder<ColorMapperPrivate> m_pimpl;

private:
    ColorMapper(const ColorMapper&) = delete;
    ColorMapper& operator=(const ColorMapper&) = delete;
};

} // namespace ug
} // namespace qln
