#pragma once

#include "Foundation/KROVector.h"

#include <gtest/gtest.h>

namespace krtest {

// Component-wise comparison of two vectors within an absolute tolerance.
inline void ExpectNear(KRVector const& actual, KRVector const& expected, double tol = 1e-12)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

} // namespace krtest
