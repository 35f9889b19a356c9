#pragma once

// Base of the render states an effect carries. Each state has a kind; an
// effect holds at most one state per kind.

#include "zvlObject.h"

namespace zvl {

class RenderState : public Object
{
public:
    enum Type
    {
        BLENDING,
        DEPTH,
        POLYGON_OFFSET,
        LINE_WIDTH,
        POINT_SIZE,
        MATERIAL_FF,
        LIGHTING_FF,
        CLIP_PLANES_FF,
        TEXTURE_MAPPING_FF,
        TEXTURE_BINDINGS,
        COLOR_MASK,
        SHADE_MODEL_FF,
        CULL_FACE,
        FRONT_FACE
    };

    explicit RenderState(Type type) : m_type(type) {}
    ~RenderState() override;

    Type type() const { return m_type; }

private:
    Type m_type;
};

} // namespace zvl
