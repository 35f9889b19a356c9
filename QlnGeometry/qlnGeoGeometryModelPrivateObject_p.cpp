#include "qlnGeoGeometryModelPrivateObject_p.h"

#include "zvlAssert.h"

namespace qln {
namespace geo {

GeometryModelPrivateObject::GeometryModelPrivateObject() : m_model(nullptr), m_modelCount(0), m_dirty(true)
{
}

GeometryModelPrivateObject::~GeometryModelPrivateObject() = default;

void GeometryModelPrivateObject::refModel(GeometryModelPrivate* model)
{
    if (m_modelCount == 0)
    {
        ZVL_ASSERT_AS(m_model == nullptr, "m_model == __null");
        ZVL_ASSERT(m_modelCount == 0);
        if (model)
        {
            m_model = model;
            m_modelCount = 1;
        }
        return;
    }

    if (model)
    {
        // Counting an attachment to another model would tie the object to
        // the first model on behalf of the second: a later detach from the
        // second would then take it from the first while still held there.
        ZVL_ASSERT_MSG(m_model == model, "Already associated with another model");
        if (m_model != model) return;
        ++m_modelCount;
        return;
    }

    ZVL_ASSERT(m_model);
    --m_modelCount;
    if (m_modelCount == 0) m_model = nullptr;
}

void GeometryModelPrivateObject::setDirty(bool dirty)
{
    m_dirty = dirty;
}

} // namespace geo
} // namespace qln
