#include "zvlModelBasicList.h"

#include "zvlAssert.h"
#include "zvlPart.h"

#include <algorithm>

namespace zvl {

ModelBasicList::ModelBasicList() = default;

ModelBasicList::~ModelBasicList() = default;

void ModelBasicList::addPart(Part* part)
{
    ZVL_ASSERT_RETURN(part, );
    m_parts.emplace_back(part);
}

void ModelBasicList::removePart(Part* part)
{
    auto it = std::find(m_parts.begin(), m_parts.end(), part);
    ZVL_ASSERT_RETURN(it != m_parts.end(), );
    m_parts.erase(it);
}

void ModelBasicList::removeAllParts()
{
    m_parts.clear();
}

Part* ModelBasicList::part(size_t index)
{
    ZVL_ASSERT_RETURN(index < m_parts.size(), nullptr);
    return m_parts[index].p();
}

const Part* ModelBasicList::part(size_t index) const
{
    ZVL_ASSERT_RETURN(index < m_parts.size(), nullptr);
    return m_parts[index].p();
}

bool ModelBasicList::partVisible(const Part* part, const Camera*, const CullSettings*, unsigned int enableMask) const
{
    return part && (part->enableMask() & enableMask) != 0;
}

void ModelBasicList::allParts(std::vector<Part*>* parts)
{
    ZVL_ASSERT_RETURN(parts, );
    for (const ref<Part>& part : m_parts) parts->push_back(part.p());
}

void ModelBasicList::updateBoundingBoxesRecursive()
{
    m_boundingBox.reset();
    for (const ref<Part>& part : m_parts)
    {
        part->updateBoundingBox();
        m_boundingBox.add(part->boundingBox());
    }
}

} // namespace zvl
