#pragma once

// Holder of a public class's private implementation object: owns it, deletes
// it with the holder and is neither copied nor moved (a public object keeps
// its private object for life). The private class may be incomplete where the
// holder is declared; the owning class defines its destructor where it is
// complete.

namespace qln {
namespace internal {

template <typename T>
class PimplPointerHolder
{
public:
    explicit PimplPointerHolder(T* p = nullptr) : m_p(p) {}
    ~PimplPointerHolder() { delete m_p; }
    PimplPointerHolder(const PimplPointerHolder&) = delete;
    PimplPointerHolder& operator=(const PimplPointerHolder&) = delete;

    void reset(T* p)
    {
        if (p == m_p) return;
        T* old = m_p;
        m_p = p;
        delete old;
    }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    bool isNull() const { return m_p == nullptr; }

private:
    T* m_p;
};

} // namespace internal
} // namespace qln
