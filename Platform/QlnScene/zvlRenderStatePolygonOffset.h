#pragma once

// Depth offset of polygons drawn filled, as lines or as points: each mode on
// or off, with the offset's factor and units.

#include "zvlRenderState.h"

namespace zvl {

class RenderStatePolygonOffset : public RenderState
{
public:
    RenderStatePolygonOffset() : RenderState(POLYGON_OFFSET) {}
    ~RenderStatePolygonOffset() override;

    void enableFillMode(bool enable) { m_fill = enable; }
    void enableLineMode(bool enable) { m_line = enable; }
    void enablePointMode(bool enable) { m_point = enable; }
    void setFactor(float factor) { m_factor = factor; }
    void setUnits(float units) { m_units = units; }
    bool isFillModeEnabled() const { return m_fill; }
    bool isLineModeEnabled() const { return m_line; }
    bool isPointModeEnabled() const { return m_point; }
    float factor() const { return m_factor; }
    float units() const { return m_units; }

private:
    bool m_fill = false;
    bool m_line = false;
    bool m_point = false;
    float m_factor = 0.0f;
    float m_units = 0.0f;
};

} // namespace zvl
