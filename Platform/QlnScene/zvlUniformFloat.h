#pragma once

// A float uniform: one value, a vector of two or three, or an array of values, kept
// as the floats passed in their order.

#include "zvlUniform.h"
#include "zvlColor4.h"
#include "zvlVector2.h"
#include "zvlVector3.h"

#include <cstddef>
#include <vector>

namespace zvl {

class UniformFloat : public Uniform
{
public:
    UniformFloat(const char* name, float value);
    UniformFloat(const char* name, const Vector2<float>& value);
    UniformFloat(const char* name, const Vector3<float>& value);
    UniformFloat(const char* name, const std::vector<float>& values);
    // A colour with opacity: four values, red to alpha.
    UniformFloat(const char* name, const Color4f& value);
    ~UniformFloat() override;

    // Makes it a single value.
    void set(float value) { m_values.assign(1, value); }
    size_t valueCount() const { return m_values.size(); }
    const std::vector<float>& values() const { return m_values; }

private:
    std::vector<float> m_values;
};

} // namespace zvl
