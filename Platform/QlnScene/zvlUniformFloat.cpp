/*
 * Each constructor flattens its value into one float list, so a colour and a four-element array
 * are stored alike and only valueCount tells the shapes apart.
 */
#include "zvlUniformFloat.h"

namespace zvl {

UniformFloat::UniformFloat(const char* name, float value) : Uniform(name), m_values{value}
{
}

UniformFloat::UniformFloat(const char* name, const Vector3<float>& value)
    : Uniform(name), m_values{value.x(), value.y(), value.z()}
{
}

UniformFloat::UniformFloat(const char* name, const std::vector<float>& values) : Uniform(name), m_values(values)
{
}

UniformFloat::UniformFloat(const char* name, const Color4f& value)
    : Uniform(name), m_values{value.r(), value.g(), value.b(), value.a()}
{
}

UniformFloat::~UniformFloat() = default;

} // namespace zvl
