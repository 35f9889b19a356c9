#pragma once

// How a view culls parts it would draw too small. Only declared for now:
// models hand it on from the pick request to the visibility test.

#include "zvlObject.h"

namespace zvl {

class CullSettings : public Object
{
public:
    CullSettings();
    ~CullSettings() override;
};

} // namespace zvl
