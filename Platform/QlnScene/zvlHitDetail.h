#pragma once

// What a hit of a pick met inside the drawable part; each kind of drawable
// answers its own detail.

#include "zvlObject.h"

namespace zvl {

class HitDetail : public Object
{
public:
    HitDetail();
    ~HitDetail() override;
};

} // namespace zvl
