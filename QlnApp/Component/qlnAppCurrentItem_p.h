#pragma once

// The current-item rules that Models, Parts and Views share: the range
// check of choosing an index (with or without "none" as a choice), the
// shift of the index when an item is removed, and the identity search. Each
// facade keeps its own list; these helpers hold only the index rules, so
// that the three facades cannot drift apart.
//
// A failed check reports through the framework's assertion handler and
// leaves the stored index unchanged, so that under the continue action no
// later call reads past a list.

#include "qlnUgCheck_p.h"

#include "qlnConstants.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace app {
namespace internal {

// "index < count()" with no message: the one range check of the facades.
inline bool appIndexInRange(size_t index, size_t count, const char* file, int line)
{
    return qln::ug::internal::ugCheckReport(index < count, file, line, "index < count()", nullptr);
}

#define QLNAPP_CHECK_INDEX(index, count) ::qln::app::internal::appIndexInRange(index, count, __FILE__, __LINE__)

class CurrentIndex
{
public:
    // Whether "no current item" may be chosen while items exist.
    enum NoneChoice
    {
        NONE_ALLOWED,
        NONE_REFUSED
    };

    size_t value() const { return m_index; }
    bool isSet() const { return m_index != qln::UNDEFINED_SIZE_T; }

    // Stores the index after the facade's range check: "index < count() ||
    // index == qln::UNDEFINED_SIZE_T" or "index < count()". False, index
    // unchanged, when the check fails.
    bool set(size_t index, size_t count, NoneChoice none)
    {
        if (none == NONE_ALLOWED)
        {
            if (!QLNUG_CHECK_AS(index < count || index == qln::UNDEFINED_SIZE_T,
                                "index < count() || index == qln::UNDEFINED_SIZE_T", nullptr))
                return false;
        }
        else if (!QLNAPP_CHECK_INDEX(index, count))
        {
            return false;
        }
        m_index = index;
        return true;
    }

    // The item just appended becomes current.
    void setToLast(size_t count) { m_index = count == 0 ? qln::UNDEFINED_SIZE_T : count - 1; }
    void clear() { m_index = qln::UNDEFINED_SIZE_T; }

    // After one item was removed, with the count that remains: an index at
    // or past the end (no current item counts as past it) moves to the
    // last item; an empty list has none.
    void afterRemoval(size_t newCount)
    {
        if (newCount == 0)
            m_index = qln::UNDEFINED_SIZE_T;
        else if (m_index >= newCount)
            m_index = newCount - 1;
    }

    // The current index after the check "m_currentIndex !=
    // qln::UNDEFINED_SIZE_T" (the caller's indexed access checks the
    // range); false when no item is current.
    bool checkSet() const
    {
        return QLNUG_CHECK_AS(m_index != qln::UNDEFINED_SIZE_T, "m_currentIndex != qln::UNDEFINED_SIZE_T", nullptr);
    }

private:
    size_t m_index = qln::UNDEFINED_SIZE_T;
};

// The position of the first entry that holds the object (pointer identity),
// else UNDEFINED_SIZE_T; `get` gives an entry's object.
template <typename List, typename Object, typename Get>
size_t appIndexOfObject(const List& list, const Object* object, Get get)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (get(list[i]) == object) return i;
    return qln::UNDEFINED_SIZE_T;
}

// "index != qln::UNDEFINED_SIZE_T" with the facade's message: the object
// passed was not found in its list.
inline bool appFound(size_t index, const char* message, const char* file, int line)
{
    return qln::ug::internal::ugCheckReport(index != qln::UNDEFINED_SIZE_T, file, line,
                                            "index != qln::UNDEFINED_SIZE_T", message);
}

#define QLNAPP_CHECK_FOUND(index, message) ::qln::app::internal::appFound(index, message, __FILE__, __LINE__)

template <typename T>
void appEraseAt(std::vector<T>* list, size_t index)
{
    list->erase(list->begin() + static_cast<std::ptrdiff_t>(index));
}

} // namespace internal
} // namespace app
} // namespace qln
