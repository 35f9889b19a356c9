#include "zvlOverlayCategoryLegend.h"

namespace zvl {

OverlayCategoryLegend::OverlayCategoryLegend() : m_sizeHint(200, 200) {}
OverlayCategoryLegend::~OverlayCategoryLegend() = default;

void OverlayCategoryLegend::render(OpenGLContext*, const Vector2<int>&, const Vector2<unsigned int>&, LayoutCorner) {}

void OverlayCategoryLegend::renderNonShader(OpenGLContext*, const Vector2<int>&, const Vector2<unsigned int>&,
                                            LayoutCorner)
{
}

} // namespace zvl
