/*
 * Size and rectangle arithmetic that rewrites its object in place; only Normalize reorders edges,
 * so rectangles with swapped corners need it before Intersect, which would otherwise find no
 * overlap.
 */
#include "Foundation/KROCoord2D.h"

#include "zvlAssert.h"

#include <algorithm>

const KRIntCoord2D KRIntCoord2D::ZERO(0, 0);

namespace {

template <typename T>
void normalizeRect(T& left, T& top, T& right, T& bottom)
{
    if (top > bottom)
        std::swap(top, bottom);
    if (left > right)
        std::swap(left, right);
}

} // namespace

void KRIntSize2D::ScaleFitInside(KRIntSize2D const& box)
{
    if (IsZero() || box.IsZero())
        return;
    const long long w = width;
    const long long h = height;
    // A size with one zero field has no aspect ratio; dividing by it would
    // crash the process.
    ZVL_ASSERT_RETURN(h != 0, );
    // 64-bit products: image sizes multiplied together overflow int.
    const long long candidateWidth = box.height * w / h;
    // The box height is tried first and the width takes over when the result is too wide. For
    // 400x200 in a 100x100 box, 100 * 400 / 200 = 200 exceeds 100, so the height becomes 100 * 200
    // / 400 = 50.
    if (candidateWidth <= box.width)
    {
        width = static_cast<int>(candidateWidth);
        height = box.height;
        return;
    }
    ZVL_ASSERT_RETURN(w != 0, );
    height = static_cast<int>(box.width * h / w);
    width = box.width;
}

void KRIntRect::Normalize() { normalizeRect(left, top, right, bottom); }
void KRFloatRect::Normalize() { normalizeRect(left, top, right, bottom); }

void KRFloatRect::Offset(float dx, float dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

void KRFloatRect::Inflate(float dx, float dy)
{
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
}

bool KRFloatRect::Intersect(KRFloatRect const& other)
{
    float newLeft = std::max(left, other.left);
    float newRight = std::min(right, other.right);
    float newTop = std::max(top, other.top);
    float newBottom = std::min(bottom, other.bottom);
    bool bOverlap = true;
    // The negated test makes a NaN extent count as no overlap, like edges that merely touch: (0,
    // 0, 10, 10) with (10, 5, 20, 15) becomes (0, 5, 0, 10) and returns false.
    if (!(newRight - newLeft > 0.0f))
    {
        newLeft = 0.0f;
        newRight = 0.0f;
        bOverlap = false;
    }
    if (!(newBottom - newTop > 0.0f))
    {
        newTop = 0.0f;
        newBottom = 0.0f;
        bOverlap = false;
    }
    Set(newLeft, newTop, newRight, newBottom);
    return bOverlap;
}
