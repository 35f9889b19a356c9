#pragma once

// Intrusive smart pointers. They hold one reference on the pointee through its
// own addRef()/release() and never delete it themselves: whether and how the
// object goes away at its last release is the object's business. That lets
// them hold any class with addRef() and release(), the framework's Object as
// well as the engine's reference-counted base.

#include <cstddef>
#include <functional>
#include <utility>

namespace zvl {

template <typename T>
class ref
{
public:
    ref() : m_p(nullptr) {}
    ref(std::nullptr_t) : m_p(nullptr) {}
    ref(T* p) : m_p(p) { if (m_p) m_p->addRef(); }
    ref(const ref& other) : ref(other.m_p) {}
    ref(ref&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    template <typename U>
    ref(const ref<U>& other) : ref(other.p()) {}

    ~ref() { if (m_p) m_p->release(); }

    ref& operator=(T* p)
    {
        // Take the new reference before letting go of the old one, so that
        // assigning an object to the pointer that holds it is safe.
        if (p) p->addRef();
        T* old = m_p;
        m_p = p;
        if (old) old->release();
        return *this;
    }
    ref& operator=(const ref& other) { return *this = other.m_p; }
    ref& operator=(ref&& other) noexcept
    {
        if (this != &other)
        {
            T* old = m_p;
            m_p = other.m_p;
            other.m_p = nullptr;
            if (old) old->release();
        }
        return *this;
    }
    template <typename U>
    ref& operator=(const ref<U>& other) { return *this = other.p(); }

    T* p() const { return m_p; }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }

    bool notNull() const { return m_p != nullptr; }
    bool isNull() const { return m_p == nullptr; }
    explicit operator bool() const { return m_p != nullptr; }

    void swap(ref& other) noexcept { std::swap(m_p, other.m_p); }

private:
    T* m_p;
};

// The same for objects that are only read through it. The objects' addRef()
// and release() are const, so the constant form is the same pointer over a
// const type.
template <typename T>
using cref = ref<const T>;

// Comparison and ordering by address, so the pointers work as keys of ordered
// and hashed containers.
template <typename A, typename B> bool operator==(const ref<A>& a, const ref<B>& b) { return a.p() == b.p(); }
template <typename A, typename B> bool operator!=(const ref<A>& a, const ref<B>& b) { return a.p() != b.p(); }
template <typename A, typename B> bool operator<(const ref<A>& a, const ref<B>& b) { return std::less<const void*>()(a.p(), b.p()); }

template <typename A, typename B> bool operator==(const ref<A>& a, const B* b) { return a.p() == b; }
template <typename A, typename B> bool operator!=(const ref<A>& a, const B* b) { return a.p() != b; }
template <typename A> bool operator==(const ref<A>& a, std::nullptr_t) { return a.isNull(); }
template <typename A> bool operator!=(const ref<A>& a, std::nullptr_t) { return a.notNull(); }

template <typename T> void swap(ref<T>& a, ref<T>& b) noexcept { a.swap(b); }

} // namespace zvl

namespace std {
template <typename T> struct hash<zvl::ref<T>>
{
    size_t operator()(const zvl::ref<T>& r) const { return std::hash<const void*>()(r.p()); }
};
} // namespace std
