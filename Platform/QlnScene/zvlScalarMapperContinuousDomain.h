#pragma once

// A scalar mapper over a continuous value domain: it maps through a
// normalized position, so it must give both directions of that mapping.

#include "zvlScalarMapper.h"

namespace zvl {

class ScalarMapperContinuousDomain : public ScalarMapper
{
public:
    ~ScalarMapperContinuousDomain() override;

    double normalizedValue(double domainValue) const override = 0;
    double domainValue(double normalizedValue) const override = 0;
};

} // namespace zvl
