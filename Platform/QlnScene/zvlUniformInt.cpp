/*
 * Keeps integers in one list, which stays empty when only a name is given.
 */
#include "zvlUniformInt.h"

namespace zvl {

UniformInt::UniformInt(const char* name, int value) : Uniform(name), m_values{value}
{
}

UniformInt::UniformInt(const char* name) : Uniform(name)
{
}

UniformInt::~UniformInt() = default;

void UniformInt::setArray(size_t count, const int* values)
{
    // With count 0 the null range is empty, so assign just clears.
    if (!values)
        count = 0;
    m_values.assign(values, values + count);
}

} // namespace zvl
