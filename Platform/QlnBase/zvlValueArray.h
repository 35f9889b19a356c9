#pragma once

// Read-only array interface: an element count and elements by value. Geometry
// helpers take their inputs through it, so they run on framework arrays and on
// views of other containers (which may convert each element on the fly) alike.

#include <cstddef>

namespace zvl {

template <typename T>
class ValueArray
{
public:
    virtual ~ValueArray() {}

    virtual T val(size_t index) const = 0;
    virtual size_t size() const = 0;
};

} // namespace zvl
