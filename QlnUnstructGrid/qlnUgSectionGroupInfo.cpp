/*
 * Implements a value object holding an id, a name and a list of section ids. Constructors allocate
 * the private object first and then fill it; copies take over all fields, the id list included,
 * into their own object.
 */
#include "qlnUgSectionGroupInfo.h"


namespace qln {
namespace ug {

class SectionGroupInfoPrivate
{
public:
    int id = -1;
    qln::Str name;
    std::vector<int> sectionIds;
};

SectionGroupInfo::SectionGroupInfo() : m_pimpl(new SectionGroupInfoPrivate) {}

SectionGroupInfo::SectionGroupInfo(int id, const qln::Str& name, const std::vector<int>& sectionIds)
    : m_pimpl(new SectionGroupInfoPrivate)
{
    m_pimpl->id = id;
    m_pimpl->name = name;
    // The list is stored as given, neither sorted nor stripped of duplicates: {4, 4} stays two
    // entries and compares unequal to {4}.
    m_pimpl->sectionIds = sectionIds;
}

SectionGroupInfo::SectionGroupInfo(const SectionGroupInfo& other) : m_pimpl(new SectionGroupInfoPrivate)
{
    *this = other;
}

SectionGroupInfo& SectionGroupInfo::operator=(const SectionGroupInfo& other)
{
    if (this != &other) *m_pimpl = *other.m_pimpl;
    return *this;
}

SectionGroupInfo::~SectionGroupInfo() = default;

int SectionGroupInfo::id() const { return m_pimpl->id; }
qln::Str SectionGroupInfo::name() const { return m_pimpl->name; }
// Returns a copy of the vector, so callers can alter it without changing the group.
std::vector<int> SectionGroupInfo::sectionIds() const { return m_pimpl->sectionIds; }

bool SectionGroupInfo::operator==(const SectionGroupInfo& other) const
{
    return m_pimpl->id == other.m_pimpl->id && m_pimpl->name == other.m_pimpl->name &&
           m_pimpl->sectionIds == other.m_pimpl->sectionIds;
}

} // namespace ug
} // namespace qln
