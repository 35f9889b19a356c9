/*
 * Keeps a part's metadata in a private object that each PartInfo allocates for itself, so copies
 * are deep and changing one leaves the other as it was.
 */
#include "qlnUgPartInfo.h"

#include <map>

namespace qln {
namespace ug {

// Copying a PartInfo uses this class's implicit copy operations, so a raw pointer member added
// here would be shared between copies.
class PartInfoPrivate
{
public:
    int id = -1;
    qln::Str name;
    bool boundaryCondition = false;
    int parentId = -1;
    std::map<qln::Str, qln::Str> partData;
};

PartInfo::PartInfo() : m_pimpl(new PartInfoPrivate) {}

PartInfo::PartInfo(int id, const qln::Str& name) : m_pimpl(new PartInfoPrivate)
{
    m_pimpl->id = id;
    m_pimpl->name = name;
}

PartInfo::PartInfo(const PartInfo& other) : m_pimpl(new PartInfoPrivate(*other.m_pimpl)) {}

PartInfo& PartInfo::operator=(const PartInfo& other)
{
    if (this != &other) *m_pimpl = *other.m_pimpl;
    return *this;
}

// Defined here because the header only forward-declares PartInfoPrivate, and deleting it needs the
// complete type.
PartInfo::~PartInfo() = default;

int PartInfo::id() const { return m_pimpl->id; }
qln::Str PartInfo::name() const { return m_pimpl->name; }
void PartInfo::setBoundaryCondition(bool boundaryCondition) { m_pimpl->boundaryCondition = boundaryCondition; }
bool PartInfo::isBoundaryCondition() const { return m_pimpl->boundaryCondition; }
void PartInfo::setParentId(int parentId) { m_pimpl->parentId = parentId; }
int PartInfo::parentId() const { return m_pimpl->parentId; }

void PartInfo::setPartData(const qln::Str& name, const qln::Str& value)
{
    // insert does not overwrite: setting "a" to "1" and then to "2" leaves "1".
    m_pimpl->partData.insert(std::make_pair(name, value));
}

qln::Str PartInfo::partDataValue(const qln::Str& name) const
{
    const auto it = m_pimpl->partData.find(name);
    // A stored empty value looks the same as an absent name; partDataNames tells them apart.
    return it == m_pimpl->partData.end() ? qln::Str() : it->second;
}

std::vector<qln::Str> PartInfo::partDataNames() const
{
    std::vector<qln::Str> names;
    names.reserve(m_pimpl->partData.size());
    for (const auto& entry : m_pimpl->partData) names.push_back(entry.first);
    return names;
}

bool PartInfo::operator==(const PartInfo& other) const
{
    // A new field is copied automatically but compared only if added here.
    return m_pimpl->id == other.m_pimpl->id && m_pimpl->name == other.m_pimpl->name &&
           m_pimpl->boundaryCondition == other.m_pimpl->boundaryCondition;
}

} // namespace ug
} // namespace qln
