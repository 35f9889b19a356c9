#pragma once

// Reference-counted contiguous array of plain values.
//
// Elements are moved and copied as raw bytes, so T must be trivially
// copyable; growth reallocates the block in place where the allocator can and
// at least doubles the capacity, which keeps add() amortised O(1). New
// elements that resize() or reserve() make are left uninitialised: the usual
// pattern is resize(n) followed by n writes, and a clearing pass would only
// cost time on millions of items.
//
// Shared-buffer mode wraps a caller's buffer without owning it (no copy, no
// free). While shared, the array can be read and written in place but not
// grown, shrunk or squeezed; assign() or clear() give it its own storage again.

#include "zvlAssert.h"
#include "zvlObject.h"
#include "zvlRef.h"
#include "zvlValueArray.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace zvl {

template <typename T>
class Array : public Object, public ValueArray<T>
{
    static_assert(std::is_trivially_copyable<T>::value, "zvl::Array holds trivially copyable values only");

public:
    Array() : m_data(nullptr), m_size(0), m_capacity(0), m_shared(false) {}
    explicit Array(size_t size) : Array() { resize(size); }
    Array(const T* data, size_t size) : Array() { assign(data, size); }
    // A copy always owns its buffer, also when the source is shared.
    Array(const Array& other) : Object(), ValueArray<T>(), m_data(nullptr), m_size(0), m_capacity(0), m_shared(false)
    {
        assign(other.m_data, other.m_size);
    }
    Array& operator=(const Array& other)
    {
        if (this != &other) assign(other.m_data, other.m_size);
        return *this;
    }
    ~Array() override { freeOwned(); }

    size_t size() const final { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t capacity() const { return m_capacity; }
    bool isShared() const { return m_shared; }

    T val(size_t index) const final { return get(index); }

    const T& get(size_t index) const { ZVL_ASSERT(index < m_size); return m_data[index]; }
    T& get(size_t index) { ZVL_ASSERT(index < m_size); return m_data[index]; }
    const T& operator[](size_t index) const { return get(index); }
    T& operator[](size_t index) { return get(index); }
    void set(size_t index, const T& value) { ZVL_ASSERT_RETURN(index < m_size, ); m_data[index] = value; }

    const T* ptr() const { return m_data; }
    T* ptr() { return m_data; }
    const T* ptr(size_t index) const { ZVL_ASSERT(index < m_size); return m_data + index; }
    T* ptr(size_t index) { ZVL_ASSERT(index < m_size); return m_data + index; }

    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }

    // Sets the element count; keeps the first min(old, new) elements.
    void resize(size_t size)
    {
        ZVL_ASSERT_RETURN(!m_shared, );
        if (size > m_capacity && !reallocate(size)) return;
        m_size = size;
    }

    // Makes room for at least `capacity` elements without changing the count.
    void reserve(size_t capacity)
    {
        ZVL_ASSERT_RETURN(!m_shared, );
        if (capacity > m_capacity) reallocate(capacity);
    }

    void add(const T& value)
    {
        ZVL_ASSERT_RETURN(!m_shared, );
        if (m_size == m_capacity)
        {
            // The value may live in this array's own block: keep a copy
            // before the block moves.
            const T copy = value;
            if (!reallocate(grownCapacity(m_size + 1))) return;
            m_data[m_size++] = copy;
            return;
        }
        m_data[m_size++] = value;
    }

    // Element i becomes first + i for every element (index arrays of
    // primitives drawn in vertex order).
    void setConsecutive(T first)
    {
        static_assert(std::is_integral<T>::value, "setConsecutive needs integer elements");
        for (size_t i = 0; i < m_size; ++i) m_data[i] = static_cast<T>(first + static_cast<T>(i));
    }

    // Gives back the capacity beyond the element count.
    void squeeze()
    {
        ZVL_ASSERT_RETURN(!m_shared, );
        if (m_capacity == m_size) return;
        if (m_size == 0)
        {
            freeOwned();
            return;
        }
        reallocate(m_size);
    }

    // Empties the array and frees (or, when shared, lets go of) its buffer.
    void clear()
    {
        freeOwned();
        m_data = nullptr;
        m_size = m_capacity = 0;
        m_shared = false;
    }

    // Replaces the contents by a copy of `size` values; the array owns the
    // result. `data` may point into this array.
    void assign(const T* data, size_t size)
    {
        ZVL_ASSERT_RETURN(data || size == 0, );
        if (size == 0)
        {
            clear();
            return;
        }
        T* block = allocate(size);
        if (!block) return;
        std::memcpy(static_cast<void*>(block), static_cast<const void*>(data), size * sizeof(T));
        freeOwned();
        m_data = block;
        m_size = m_capacity = size;
        m_shared = false;
    }
    void assign(const Array& other) { if (this != &other) assign(other.m_data, other.m_size); }

    // Wraps a caller's buffer of `size` elements without copying or owning
    // it; the caller keeps it alive for as long as this array uses it.
    void setSharedPtr(T* data, size_t size)
    {
        ZVL_ASSERT_RETURN(data || size == 0, );
        freeOwned();
        m_data = data;
        m_size = m_capacity = size;
        m_shared = true;
    }

    // A new array of the elements at the given indices, in index order. An
    // index beyond the array is reported and gives no array (null).
    template <typename Index>
    ref<Array<T>> extractElements(const ValueArray<Index>& indices) const
    {
        return extract(indices.size(), [&indices](size_t i) { return indices.val(i); });
    }
    template <typename Index>
    ref<Array<T>> extractElements(const Array<Index>& indices) const
    {
        const Index* p = indices.ptr();
        return extract(indices.size(), [p](size_t i) { return p[i]; });
    }

private:
    template <typename IndexAt>
    ref<Array<T>> extract(size_t count, const IndexAt& indexAt) const
    {
        ref<Array<T>> result = new Array<T>(count);
        if (result->size() != count) return ref<Array<T>>();
        T* out = result->ptr();
        for (size_t i = 0; i < count; ++i)
        {
            const auto index = indexAt(i);
            static_assert(std::is_integral<decltype(index)>::value, "indices must be integers");
            if (!isValidIndex(index))
            {
                ZVL_FAIL_MSG("Element index out of range");
                return ref<Array<T>>();
            }
            out[i] = m_data[static_cast<size_t>(index)];
        }
        return result;
    }

    template <typename Index>
    bool isValidIndex(Index index) const
    {
        if constexpr (std::is_signed<Index>::value)
        {
            if (index < 0) return false;
        }
        return static_cast<size_t>(index) < m_size;
    }

    size_t grownCapacity(size_t needed) const
    {
        size_t doubled = m_capacity > maxCount() / 2 ? maxCount() : m_capacity * 2;
        if (doubled < 8) doubled = 8;
        return doubled > needed ? doubled : needed;
    }

    // No object may span more than PTRDIFF_MAX bytes (pointer differences
    // within it must fit), so a larger count is refused before the allocator
    // is asked.
    static constexpr size_t maxCount()
    {
        return static_cast<size_t>(std::numeric_limits<std::ptrdiff_t>::max()) / sizeof(T);
    }

    static T* allocate(size_t count)
    {
        ZVL_ASSERT_RETURN(count <= maxCount(), nullptr);
        void* block = std::malloc(count * sizeof(T));
        if (!block) throw std::bad_alloc();
        return static_cast<T*>(block);
    }

    // Grows or shrinks the owned block to `capacity` elements, keeping the
    // first min(size, capacity) elements.
    bool reallocate(size_t capacity)
    {
        ZVL_ASSERT_RETURN(capacity <= maxCount(), false);
        void* block = std::realloc(static_cast<void*>(m_data), capacity * sizeof(T));
        if (!block) throw std::bad_alloc();
        m_data = static_cast<T*>(block);
        m_capacity = capacity;
        if (m_size > capacity) m_size = capacity;
        return true;
    }

    void freeOwned()
    {
        if (!m_shared) std::free(static_cast<void*>(m_data));
        m_data = nullptr;
        m_size = m_capacity = 0;
        m_shared = false;
    }

    T* m_data;
    size_t m_size;
    size_t m_capacity;
    bool m_shared;
};

} // namespace zvl
