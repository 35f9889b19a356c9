#include "zvlDrawableGeo.h"

#include "zvlAssert.h"
#include "zvlPrimitiveSet.h"

namespace zvl {

DrawableGeo::DrawableGeo() = default;

DrawableGeo::~DrawableGeo() = default;

void DrawableGeo::addPrimitiveSet(PrimitiveSet* primitiveSet)
{
    ZVL_ASSERT_RETURN(primitiveSet, );
    m_primitiveSets.emplace_back(primitiveSet);
}

PrimitiveSet* DrawableGeo::primitiveSet(size_t index)
{
    ZVL_ASSERT_RETURN(index < m_primitiveSets.size(), nullptr);
    return m_primitiveSets[index].p();
}

const PrimitiveSet* DrawableGeo::primitiveSet(size_t index) const
{
    ZVL_ASSERT_RETURN(index < m_primitiveSets.size(), nullptr);
    return m_primitiveSets[index].p();
}

} // namespace zvl
