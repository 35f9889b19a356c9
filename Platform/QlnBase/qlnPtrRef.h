#pragma once

// Smart pointer of the public API over any object with addRef() and
// release(): it holds one reference and never deletes the object itself.

#include <cstddef>
#include <functional>
#include <utility>

namespace qln {

template <typename T>
class PtrRef
{
public:
    PtrRef() : m_p(nullptr) {}
    PtrRef(std::nullptr_t) : m_p(nullptr) {}
    PtrRef(T* p) : m_p(p) { if (m_p) m_p->addRef(); }
    PtrRef(const PtrRef& other) : PtrRef(other.m_p) {}
    PtrRef(PtrRef&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    template <typename U>
    PtrRef(const PtrRef<U>& other) : PtrRef(other.p()) {}
    ~PtrRef() { if (m_p) m_p->release(); }

    PtrRef& operator=(T* p)
    {
        // New reference first, so assigning the held object to itself is safe.
        if (p) p->addRef();
        T* old = m_p;
        m_p = p;
        if (old) old->release();
        return *this;
    }
    PtrRef& operator=(const PtrRef& other) { return *this = other.m_p; }
    PtrRef& operator=(PtrRef&& other) noexcept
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

    T* p() const { return m_p; }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    bool notNull() const { return m_p != nullptr; }
    bool isNull() const { return m_p == nullptr; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p;
};

template <typename A, typename B> bool operator==(const PtrRef<A>& a, const PtrRef<B>& b) { return a.p() == b.p(); }
template <typename A, typename B> bool operator!=(const PtrRef<A>& a, const PtrRef<B>& b) { return a.p() != b.p(); }
template <typename A, typename B> bool operator<(const PtrRef<A>& a, const PtrRef<B>& b) { return std::less<const void*>()(a.p(), b.p()); }
template <typename A, typename B> bool operator==(const PtrRef<A>& a, const B* b) { return a.p() == b; }
template <typename A, typename B> bool operator!=(const PtrRef<A>& a, const B* b) { return a.p() != b; }

} // namespace qln
