#pragma once

// Whether an update kept an object or built a new one, told by address while
// the old object is still alive. Once the old object is freed, the allocator
// may hand its address to the very next object of its size (the system
// allocator usually does; a sanitizer's quarantine does not), so a new object
// would look like the old one. KeptObjects holds a reference on each object
// it is given, which keeps them, and their addresses, for as long as it
// lives: compare before it goes. This is how the tests tell a kept object
// from a rebuilt one; where the objects carry no reference count, they tell
// them by content (a mark the old object holds) or by a version counter.
// CI runs the tests under the sanitizers only, whose allocator never hands an
// address back soon, so a comparison with a freed object would pass there and
// fail in a host's plain build.
//
//     const qlntest::KeptObjects<zvl::Part> before(Parts());
//     Update();
//     EXPECT_EQ(before.pointers(), Parts());     // kept
//     EXPECT_FALSE(before.anyOf(Parts()));       // every one new

#include "zvlRef.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace qlntest {

template <typename T>
class KeptObjects
{
public:
    KeptObjects() = default;
    explicit KeptObjects(const std::vector<const T*>& objects) { add(objects); }
    explicit KeptObjects(const std::vector<T*>& objects) { add(objects); }
    explicit KeptObjects(const T* object) { add(std::vector<const T*>{object}); }

    template <typename U>
    void add(const std::vector<U*>& objects)
    {
        for (U* object : objects)
        {
            m_kept.emplace_back(object);
            m_pointers.push_back(object);
        }
    }

    // The objects given, in their order; their addresses are theirs alone
    // while this lives.
    const std::vector<const T*>& pointers() const { return m_pointers; }
    size_t size() const { return m_pointers.size(); }
    bool empty() const { return m_pointers.empty(); }
    const T* operator[](size_t i) const { return m_pointers[i]; }

    // Whether any of the objects given is among these.
    template <typename U>
    bool anyOf(const std::vector<U*>& objects) const
    {
        for (const U* object : objects)
            if (object && std::find(m_pointers.begin(), m_pointers.end(), object) != m_pointers.end())
                return true;
        return false;
    }

private:
    std::vector<zvl::cref<T>> m_kept;
    std::vector<const T*> m_pointers;
};

} // namespace qlntest
