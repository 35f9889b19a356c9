/*
 * Forwards both calls to the nodes, so count and positions follow later changes made to them.
 */
#include "Foundation/KRONodesValueArray.h"

#include "Foundation/KRONodes.h"
#include "Foundation/KROZvlConvertApi.h"

zvl::Vec3f KRNodesValueArray::val(size_t index) const
{
    return KRZvlConvertApi::toVec3f(m_pNodes->Get(static_cast<unsigned long>(index)));
}

size_t KRNodesValueArray::size() const
{
    return static_cast<size_t>(m_pNodes->GetNumNodes());
}
