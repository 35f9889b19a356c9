/*
 * Keeps render parts in one list and their primitive kinds in a second one, matched by index.
 * Parts are appended to both lists and cleared from both together, so entry i of one belongs to
 * entry i of the other. The setters and queries walk the lists up to partCount and pick entries by
 * kind, passing over null parts.
 */
#include "DisplayParts/KROVizPartBundle.h"

#include "zvlAssert.h"
#include "zvlEffect.h"
#include "zvlModelBasicList.h"

void KRVizPartBundle::addPart(zvl::Part* part, PartType type)
{
    ZVL_ASSERT_RETURN(part, );
    m_parts.push_back(part);
    m_partTypes.push_back(type);
}

size_t KRVizPartBundle::partCount() const
{
    ZVL_ASSERT(m_parts.size() == m_partTypes.size());
    // The shorter length keeps an index valid in both lists even if they should differ.
    return m_parts.size() < m_partTypes.size() ? m_parts.size() : m_partTypes.size();
}

zvl::Part* KRVizPartBundle::part(size_t index)
{
    ZVL_ASSERT_RETURN(index < partCount(), nullptr);
    return m_parts.at(index);
}

const zvl::Part* KRVizPartBundle::part(size_t index) const
{
    ZVL_ASSERT_RETURN(index < partCount(), nullptr);
    return m_parts.at(index);
}

KRVizPartBundle::PartType KRVizPartBundle::partType(size_t index) const
{
    // An index out of range yields TRIANGLES, which looks like a real answer, so compare the index
    // with partCount first.
    ZVL_ASSERT_RETURN(index < partCount(), TRIANGLES);
    return m_partTypes[index];
}

void KRVizPartBundle::removeAllParts()
{
    m_parts.clear();
    m_partTypes.clear();
}

bool KRVizPartBundle::hasPartType(PartType type) const
{
    const size_t n = partCount();
    for (size_t i = 0; i < n; ++i)
    {
        ZVL_ASSERT(m_parts.at(i));
        if (m_parts.at(i) && m_partTypes[i] == type)
            return true;
    }
    return false;
}

void KRVizPartBundle::setEffectOnParts(PartType type, zvl::Effect* effect)
{
    const size_t n = partCount();
    for (size_t i = 0; i < n; ++i)
    {
        zvl::Part* p = m_parts.at(i);
        ZVL_ASSERT(p);
        if (p && m_partTypes[i] == type)
            p->setEffect(effect);
    }
}

void KRVizPartBundle::setPriorityOnParts(PartType type, int priority)
{
    const size_t n = partCount();
    for (size_t i = 0; i < n; ++i)
    {
        zvl::Part* p = m_parts.at(i);
        ZVL_ASSERT(p);
        if (p && m_partTypes[i] == type)
            p->setPriority(priority);
    }
}

void KRVizPartBundle::setRenderStateOnParts(zvl::RenderState* state)
{
    const size_t n = partCount();
    for (size_t i = 0; i < n; ++i)
    {
        zvl::Part* p = m_parts.at(i);
        ZVL_ASSERT(p);
        // The state is set on the effect, not on the part, so other parts that use the same effect
        // get it too.
        if (p && p->effect())
            p->effect()->setRenderState(state);
    }
}

void KRVizPartBundle::appendVisiblePartsToModel(zvl::ModelBasicList* model) const
{
    ZVL_ASSERT_RETURN(model, );
    const size_t n = partCount();
    for (size_t i = 0; i < n; ++i)
    {
        zvl::Part* p = m_parts.at(i);
        ZVL_ASSERT(p);
        if (p)
            model->addPart(p);
    }
}
