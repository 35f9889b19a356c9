#pragma once

// A half-open index range [begin, end) handed to a range functor. Loop bodies
// are written as functors over such ranges so that ranges could run side by
// side; the kit runs them one after the other on the calling thread.

namespace zvl {

template <typename T>
class FunctorRange
{
public:
    FunctorRange(T begin, T end) : m_begin(begin), m_end(end) {}

    T begin() const { return m_begin; }
    T end() const { return m_end; }
    bool empty() const { return !(m_begin < m_end); }
    T size() const { return empty() ? T(0) : T(m_end - m_begin); }

private:
    T m_begin;
    T m_end;
};

// Calls the functor once over the whole range [begin, end) on the calling
// thread; an empty range calls nothing.
template <typename T, typename Functor>
void runFunctorRange(T begin, T end, Functor&& functor)
{
    const FunctorRange<T> range(begin, end);
    if (!range.empty()) functor(range);
}

} // namespace zvl
