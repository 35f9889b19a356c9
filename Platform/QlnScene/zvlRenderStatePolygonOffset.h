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

    // The usual offset that pushes filled polygons behind lines and points
    // drawn at the same depth: fill mode on, factor and units 1.
    void configurePolygonPositiveOffset()
    {
        m_fill = true;
        m_line = false;
        m_point = false;
        m_factor = 1.0f;
        m_units = 1.0f;
    }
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
