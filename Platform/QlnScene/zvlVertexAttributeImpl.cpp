/*
 * Presents one of three typed arrays as plain floats. Each constructor fills one reference and the
 * matching component count, and the accessors find the array by testing which reference is set.
 */
#include "zvlVertexAttributeImpl.h"

namespace zvl {

VertexAttributeImpl::VertexAttributeImpl(const std::string& name, Array<float>* values)
    : m_name(name), m_componentCount(1), m_floats(values)
{
}

VertexAttributeImpl::VertexAttributeImpl(const std::string& name, Array<Vec2f>* values)
    : m_name(name), m_componentCount(2), m_vec2s(values)
{
}

VertexAttributeImpl::VertexAttributeImpl(const std::string& name, Array<Vec3f>* values)
    : m_name(name), m_componentCount(3), m_vec3s(values)
{
}

VertexAttributeImpl::~VertexAttributeImpl() = default;

size_t VertexAttributeImpl::valueCount() const
{
    if (m_floats.notNull()) return m_floats->size();
    if (m_vec2s.notNull()) return m_vec2s->size();
    if (m_vec3s.notNull()) return m_vec3s->size();
    return 0;
}

const float* VertexAttributeImpl::data() const
{
    // Also covers an attribute made with a null array, so the last return can rely on m_vec3s
    // being set.
    if (valueCount() == 0) return nullptr;
    if (m_floats.notNull()) return m_floats->ptr();
    if (m_vec2s.notNull()) return m_vec2s->ptr()->ptr();
    return m_vec3s->ptr()->ptr();
}

} // namespace zvl
