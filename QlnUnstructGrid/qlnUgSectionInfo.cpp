/*
 * Holds a section's id, name and category id in a private object owned by one info. The category
 * is kept as a bare number that is not looked up or checked here.
 */
#include "qlnUgSectionInfo.h"


namespace qln {
namespace ug {

class SectionInfoPrivate
{
public:
    int id = -1;
    // -1 until a category is given, the same default as the section's own id.
    int categoryId = -1;
    qln::Str name;
};

SectionInfo::SectionInfo() : m_pimpl(new SectionInfoPrivate) {}

SectionInfo::SectionInfo(int id, const qln::Str& name, int categoryId) : m_pimpl(new SectionInfoPrivate)
{
    m_pimpl->id = id;
    m_pimpl->categoryId = categoryId;
    m_pimpl->name = name;
}

// The private object must exist before the body runs, because assignment writes through it.
SectionInfo::SectionInfo(const SectionInfo& other) : m_pimpl(new SectionInfoPrivate)
{
    *this = other;
}

SectionInfo& SectionInfo::operator=(const SectionInfo& other)
{
    if (this != &other) *m_pimpl = *other.m_pimpl;
    return *this;
}

SectionInfo::~SectionInfo() = default;

int SectionInfo::id() const { return m_pimpl->id; }
int SectionInfo::categoryId() const { return m_pimpl->categoryId; }
qln::Str SectionInfo::name() const { return m_pimpl->name; }

bool SectionInfo::operator==(const SectionInfo& other) const
{
    // Two sections with equal id and name still differ when their categories do.
    return m_pimpl->id == other.m_pimpl->id && m_pimpl->name == other.m_pimpl->name &&
           m_pimpl->categoryId == other.m_pimpl->categoryId;
}

} // namespace ug
} // namespace qln
