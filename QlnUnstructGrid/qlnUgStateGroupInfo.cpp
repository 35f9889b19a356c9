/*
 * Implements a group's id, name and growing list of state ids. Lookups scan the list from the
 * front, and adding uses that same scan to check for a repeated id before appending. Indexes run
 * in insertion order and start again from 0 after clearing.
 */
#include "qlnUgStateGroupInfo_p.h"

#include "qlnUgCheck_p.h"

namespace qln {
namespace ug {

StateGroupInfo::StateGroupInfo() : m_pimpl(new StateGroupInfoPrivate) {}

StateGroupInfo::StateGroupInfo(int id, const qln::Str& name) : m_pimpl(new StateGroupInfoPrivate)
{
    m_pimpl->id = id;
    m_pimpl->name = name;
}

StateGroupInfo::StateGroupInfo(const StateGroupInfo& other) : m_pimpl(new StateGroupInfoPrivate)
{
    *this = other;
}

StateGroupInfo& StateGroupInfo::operator=(const StateGroupInfo& other)
{
    if (this != &other) *m_pimpl = *other.m_pimpl;
    return *this;
}

StateGroupInfo::~StateGroupInfo() = default;

int StateGroupInfo::id() const { return m_pimpl->id; }
qln::Str StateGroupInfo::name() const { return m_pimpl->name; }
size_t StateGroupInfo::stateCount() const { return m_pimpl->stateIds.size(); }

int StateGroupInfo::stateId(size_t index) const
{
    // With two ids stored, index 2 fails the check and returns before the vector is read out of
    // bounds.
    if (!QLNUG_CHECK(index < m_pimpl->stateIds.size(), nullptr)) return 0;
    return m_pimpl->stateIds[index];
}

bool StateGroupInfo::hasStateId(int stateId) const
{
    for (int id : m_pimpl->stateIds)
        if (id == stateId) return true;
    return false;
}

void StateGroupInfo::addStateId(int stateId)
{
    // The check's result is not used, so the append below runs either way.
    QLNUG_CHECK(!hasStateId(stateId), nullptr);
    m_pimpl->stateIds.push_back(stateId);
}

void StateGroupInfo::clear() { m_pimpl->stateIds.clear(); }

} // namespace ug
} // namespace qln
