/*
 * Gives overlay items their default hit test and the check that lets a fixed-function item serve
 * the shader path too.
 */
#include "zvlOverlayItem.h"

#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"

namespace zvl {

OverlayItem::~OverlayItem() = default;

bool OverlayItem::pick(int x, int y, const Vector2<int>& position, const Vector2<unsigned int>& size)
{
    // Widened before subtracting, so extreme coordinates cannot overflow. The far edges are
    // excluded: at position 5 with width 10, x from 5 to 14 hits, and a zero size never does.
    const long long dx = static_cast<long long>(x) - position.x();
    const long long dy = static_cast<long long>(y) - position.y();
    return dx >= 0 && dy >= 0 && dx < static_cast<long long>(size.x()) && dy < static_cast<long long>(size.y());
}

void OverlayItem::renderNonShaderWhereOffered(OpenGLContext* oglContext, const Vector2<int>& position,
                                              const Vector2<unsigned int>& size, LayoutCorner layoutCorner)
{
    if (oglContext && oglContext->functions() && oglContext->functions()->fixedFunction())
        renderNonShader(oglContext, position, size, layoutCorner);
}

} // namespace zvl
