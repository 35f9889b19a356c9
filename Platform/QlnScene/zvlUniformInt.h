#pragma once

// An integer uniform: one value or an array of values, kept as given.

#include "zvlUniform.h"

#include <cstddef>
#include <vector>

namespace zvl {

class UniformInt : public Uniform
{
public:
    UniformInt(const char* name, int value);
    explicit UniformInt(const char* name);
    ~UniformInt() override;

    // Replaces the values with the count integers at values (none for a null pointer).
    void setArray(size_t count, const int* values);

    size_t valueCount() const { return m_values.size(); }
    const std::vector<int>& values() const { return m_values; }

private:
    std::vector<int> m_values;
};

} // namespace zvl
