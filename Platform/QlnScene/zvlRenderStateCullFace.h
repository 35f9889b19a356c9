#pragma once

// Face culling on or off and which faces go: 0 back faces (the default),
// 1 front faces, 2 both. A holder the effect carries; the views apply it.

#include "zvlRenderState.h"

namespace zvl {

class RenderStateCullFace : public RenderState
{
public:
    enum Mode
    {
        BACK = 0,
        FRONT = 1,
        FRONT_AND_BACK = 2
    };

    explicit RenderStateCullFace(bool enableCulling = true, Mode faceMode = BACK)
        : RenderState(CULL_FACE), m_enableCulling(enableCulling), m_faceMode(faceMode)
    {
    }
    ~RenderStateCullFace() override;

    bool isCullingEnabled() const { return m_enableCulling; }
    Mode mode() const { return m_faceMode; }

private:
    bool m_enableCulling;
    Mode m_faceMode;
};

} // namespace zvl
