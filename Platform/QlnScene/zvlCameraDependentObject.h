#pragma once

// Something the scene library updates whenever a view's camera changes
// before rendering (clipping uniforms that live in eye space, for example).

#include "zvlObject.h"

namespace zvl {

class Camera;

class CameraDependentObject : public Object
{
public:
    ~CameraDependentObject() override;

    virtual void updateForCamera(const Camera& camera) = 0;
};

} // namespace zvl
