#pragma once

// Small builders shared by the mesh geometry helpers' tests.

#include "zvlArray.h"
#include "zvlRef.h"
#include "zvlValueArray.h"
#include "zvlVector3.h"

#include <gtest/gtest.h>

#include <vector>

namespace geomtest {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

using UIntVec = std::vector<unsigned int>;
using Vec3fVec = std::vector<zvl::Vec3f>;

template <typename T>
zvl::ref<zvl::Array<T>> MakeArray(const std::vector<T>& values)
{
    return new zvl::Array<T>(values.data(), values.size());
}

template <typename T>
std::vector<T> ToVector(const zvl::ref<zvl::Array<T>>& array)
{
    EXPECT_TRUE(array.notNull());
    if (array.isNull())
        return {};
    return std::vector<T>(array->begin(), array->end());
}

// A value array that is not a framework array: the helpers must read it
// through the interface.
template <typename T>
class VectorView : public zvl::ValueArray<T>
{
public:
    explicit VectorView(const std::vector<T>& values) : m_values(values) {}
    T val(size_t index) const override { return m_values[index]; }
    size_t size() const override { return m_values.size(); }

private:
    const std::vector<T>& m_values;
};

inline void ExpectNearVec(const zvl::Vec3f& expected, const zvl::Vec3f& actual, float tolerance = 1e-6f)
{
    EXPECT_NEAR(expected.x(), actual.x(), tolerance);
    EXPECT_NEAR(expected.y(), actual.y(), tolerance);
    EXPECT_NEAR(expected.z(), actual.z(), tolerance);
}

// A pseudo-random sequence that is the same on every platform.
class TestLcg
{
public:
    explicit TestLcg(unsigned int seed) : m_state(seed) {}
    unsigned int next(unsigned int bound)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<unsigned int>((static_cast<unsigned long long>(m_state >> 8) * bound) >> 24);
    }

private:
    unsigned int m_state;
};

} // namespace geomtest
