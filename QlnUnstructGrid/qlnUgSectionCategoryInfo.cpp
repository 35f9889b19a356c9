/*
 * Keeps an id and a name behind a private object that each info allocates for itself. Copying goes
 * through the assignment operator, which copies the private fields into the target's own object,
 * so later changes to one info leave the other alone.
 */
#include "qlnUgSectionCategoryInfo.h"


namespace qln {
namespace ug {

class SectionCategoryInfoPrivate
{
public:
    // -1 is what a default-constructed info reports.
    int id = -1;
    qln::Str name;
};

SectionCategoryInfo::SectionCategoryInfo() : m_pimpl(new SectionCategoryInfoPrivate) {}

SectionCategoryInfo::SectionCategoryInfo(int id, const qln::Str& name) : m_pimpl(new SectionCategoryInfoPrivate)
{
    m_pimpl->id = id;
    m_pimpl->name = name;
}

SectionCategoryInfo::SectionCategoryInfo(const SectionCategoryInfo& other) : m_pimpl(new SectionCategoryInfoPrivate)
{
    *this = other;
}

SectionCategoryInfo& SectionCategoryInfo::operator=(const SectionCategoryInfo& other)
{
    // Copies the fields, not the pointer; a field added to the private class is carried along
    // without a change here.
    if (this != &other) *m_pimpl = *other.m_pimpl;
    return *this;
}

SectionCategoryInfo::~SectionCategoryInfo() = default;

int SectionCategoryInfo::id() const { return m_pimpl->id; }
qln::Str SectionCategoryInfo::name() const { return m_pimpl->name; }

bool SectionCategoryInfo::operator==(const SectionCategoryInfo& other) const
{
    // Fields are listed by hand, so a new one takes part in equality only once added here.
    return m_pimpl->id == other.m_pimpl->id && m_pimpl->name == other.m_pimpl->name;
}

} // namespace ug
} // namespace qln
