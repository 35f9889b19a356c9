#pragma once

// Maps scalar values to colours for fringes; the kit draws fringes through a
// texture, so what it asks of a mapper is the texture coordinate of a value.

#include "zvlObject.h"
#include "zvlVector2.h"

namespace zvl {

class ScalarMapper : public Object
{
public:
    ~ScalarMapper() override;

    virtual Vec2f mapToTextureCoord(double scalarValue) const = 0;
};

} // namespace zvl
