#pragma once

// A view's camera. Only declared for now: the models of the kit receive it
// and hand it on; the parts that project and unproject fill it in.

#include "zvlObject.h"

namespace zvl {

class Camera : public Object
{
public:
    Camera();
    ~Camera() override;
};

} // namespace zvl
