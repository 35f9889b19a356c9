#pragma once

// A growable list of intrusive references: each entry holds one reference on
// its object (null entries allowed). Used wherever a container keeps a list of
// shared objects.

#include "zvlRef.h"

#include <cstddef>
#include <vector>

namespace zvl {

template <typename T>
class Collection
{
public:
    Collection() {}

    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    void resize(size_t n) { m_items.resize(n); }
    void reserve(size_t n) { m_items.reserve(n); }
    void clear() { m_items.clear(); }

    void push_back(T* p) { m_items.push_back(ref<T>(p)); }
    void push_back(const ref<T>& p) { m_items.push_back(p); }

    T* at(size_t i) const { return m_items[i].p(); }
    T* operator[](size_t i) const { return m_items[i].p(); }
    void set(size_t i, T* p) { m_items[i] = p; }
    void erase(size_t i) { m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i)); }

    // Index of the first entry holding the object, or size() when none does.
    size_t indexOf(const T* p) const
    {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].p() == p) return i;
        return m_items.size();
    }
    bool contains(const T* p) const { return indexOf(p) < m_items.size(); }

    void swap(Collection& other) { m_items.swap(other.m_items); }

private:
    std::vector<ref<T>> m_items;
};

} // namespace zvl
