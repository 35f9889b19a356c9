/*
 * Stores the id, name and description of a set in a private object, with copies made field by
 * field. Name and description can be edited after construction, while the id changes only when a
 * whole info is assigned.
 */
#include "qlnUgSetInfo.h"


namespace qln {
namespace ug {

class SetInfoPrivate
{
public:
    int id = -1;
    qln::Str name;
    qln::Str description;
};

SetInfo::SetInfo() : m_pimpl(new SetInfoPrivate) {}

SetInfo::SetInfo(int id, const qln::Str& name, const qln::Str& description) : m_pimpl(new SetInfoPrivate)
{
    m_pimpl->id = id;
    m_pimpl->name = name;
    m_pimpl->description = description;
}

SetInfo::SetInfo(const SetInfo& other) : m_pimpl(new SetInfoPrivate)
{
    *this = other;
}

// Replaces the id as well as the texts, so assigning a default-constructed info makes the target
// invalid again.
SetInfo& SetInfo::operator=(const SetInfo& other)
{
    if (this != &other) *m_pimpl = *other.m_pimpl;
    return *this;
}

SetInfo::~SetInfo() = default;

int SetInfo::id() const { return m_pimpl->id; }
qln::Str SetInfo::name() const { return m_pimpl->name; }
qln::Str SetInfo::description() const { return m_pimpl->description; }
void SetInfo::setName(const qln::Str& name) { m_pimpl->name = name; }
void SetInfo::setDescription(const qln::Str& description) { m_pimpl->description = description; }
// Only the id decides: -1 is invalid even when a name is set, while 0 and other negative ids such
// as -5 count as valid.
bool SetInfo::isValid() const { return m_pimpl->id != -1; }

bool SetInfo::operator==(const SetInfo& other) const
{
    return m_pimpl->id == other.m_pimpl->id && m_pimpl->name == other.m_pimpl->name &&
           m_pimpl->description == other.m_pimpl->description;
}

} // namespace ug
} // namespace qln
