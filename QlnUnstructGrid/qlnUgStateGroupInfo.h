#pragma once

// A named group of states: the ids of its member states, each once, in the
// order they were added.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

#include <cstddef>

namespace qln {
namespace ug {

class StateGroupInfoPrivate;

class StateGroupInfo
{
public:
    StateGroupInfo();
    StateGroupInfo(int id, const qln::Str& name);
    StateGroupInfo(const StateGroupInfo& other);
    StateGroupInfo& operator=(const StateGroupInfo& other);
    ~StateGroupInfo();

    int id() const;
    qln::Str name() const;
    size_t stateCount() const;
    // 0 past the end (after the failed check).
    int stateId(size_t index) const;
    [[nodiscard]] bool hasStateId(int stateId) const;
    // An id already listed is a misuse (and is appended all the same).
    void addStateId(int stateId);
    // Removes the state ids; id and name stay.
    void clear();

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<StateGroupInfoPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
