/*
 * Supplies the neutral answers that a mapper inherits for each legend operation it does not
 * override.
 */
#include "zvlScalarMapper.h"

namespace zvl {

ScalarMapper::~ScalarMapper() = default;

Color3ub ScalarMapper::mapToColor(double /*scalarValue*/) const
{
    return Color3ub();
}

// The image is left untouched.
bool ScalarMapper::updateTexture(TextureImage* /*image*/) const
{
    return false;
}

double ScalarMapper::normalizedValue(double /*domainValue*/) const
{
    return 0.0;
}

double ScalarMapper::domainValue(double /*normalizedValue*/) const
{
    return 0.0;
}

Array<double> ScalarMapper::tickValuesHint() const
{
    return Array<double>();
}

// A constant version tells holders nothing ever changed, so a mapper whose mapping can change must
// override this.
int ScalarMapper::version() const
{
    return 0;
}

} // namespace zvl
