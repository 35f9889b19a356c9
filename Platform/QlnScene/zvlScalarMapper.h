#pragma once

// Maps scalar values to colours for fringes. The kit draws fringes through a
// texture, so the one operation every mapper gives is the texture coordinate
// of a value. Mappers that also feed a legend overlay answer the rest: the
// colour of a value, the texture image, the normalized position of a value
// and back, tick value hints and a version. A mapper that only gives texture
// coordinates answers them with "nothing": black, no texture, position 0,
// no hints, version 0.

#include "zvlArray.h"
#include "zvlColor3.h"
#include "zvlObject.h"
#include "zvlVector2.h"

namespace zvl {

class TextureImage;

class ScalarMapper : public Object
{
public:
    ~ScalarMapper() override;

    virtual Vec2f mapToTextureCoord(double scalarValue) const = 0;
    virtual Color3ub mapToColor(double scalarValue) const;
    // Fills the image with the mapper's texture; false when it has none.
    virtual bool updateTexture(TextureImage* image) const;
    // Position of a value in the domain, 0 to 1.
    virtual double normalizedValue(double domainValue) const;
    // The value at a normalized position.
    virtual double domainValue(double normalizedValue) const;
    // Values the overlay should put tick marks at; empty for no preference.
    virtual Array<double> tickValuesHint() const;
    // Changes whenever the mapping changes, so holders can tell when to refresh.
    virtual int version() const;
};

} // namespace zvl
