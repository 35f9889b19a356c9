#pragma once

// A named generic vertex attribute of float components: one value of one,
// two or three floats per vertex, read by a shader program under its name
// ("a_fwdVector"). The attribute shares the array it is given, so whoever
// made the array may refill it between frames without making a new
// attribute.

#include "zvlArray.h"
#include "zvlObject.h"
#include "zvlRef.h"
#include "zvlVector2.h"
#include "zvlVector3.h"

#include <cstddef>
#include <string>

namespace zvl {

class VertexAttributeImpl : public Object
{
public:
    VertexAttributeImpl(const std::string& name, Array<float>* values);
    VertexAttributeImpl(const std::string& name, Array<Vec2f>* values);
    VertexAttributeImpl(const std::string& name, Array<Vec3f>* values);
    ~VertexAttributeImpl() override;

    const std::string& name() const { return m_name; }
    // Floats per vertex: 1, 2 or 3.
    int componentCount() const { return m_componentCount; }
    // The number of vertices the array holds values for.
    size_t valueCount() const;
    // The first float of the first vertex's value; null without values.
    const float* data() const;

private:
    std::string m_name;
    int m_componentCount;
    ref<Array<float>> m_floats;
    ref<Array<Vec2f>> m_vec2s;
    ref<Array<Vec3f>> m_vec3s;
};

} // namespace zvl
