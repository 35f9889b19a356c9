#pragma once

// Plain 2D values of the engine: integer and float coordinates, sizes and
// axis-aligned rectangles (images, textures, legend layouts, overlay
// positions).
//
// The undefined tests differ by type on purpose: integer coordinates and sizes
// test for INT_MAX, float coordinates and sizes for exactly FLT_MAX, float
// rectangles for any field strictly above the single-precision 2.99e38.
// A rectangle spans (left, top) to (right, bottom); only Normalize makes
// left <= right and top <= bottom.

#include "Foundation/KROBaseTypes.h"

#include <climits>

class KRIntCoord2D
{
public:
    constexpr KRIntCoord2D() : x(0), y(0) {}
    constexpr KRIntCoord2D(int iX, int iY) : x(iX), y(iY) {}

    static const KRIntCoord2D ZERO;

    void SetUndefined() { x = INT_MAX; y = INT_MAX; }
    [[nodiscard]] bool IsUndefined() const { return x == INT_MAX || y == INT_MAX; }
    [[nodiscard]] bool IsZero() const { return x == 0 && y == 0; }

    bool operator==(KRIntCoord2D const& other) const { return x == other.x && y == other.y; }
    bool operator!=(KRIntCoord2D const& other) const { return !(*this == other); }

    int x;
    int y;
};

class KRFloatCoord2D
{
public:
    constexpr KRFloatCoord2D() : x(0.0f), y(0.0f) {}
    constexpr KRFloatCoord2D(float fX, float fY) : x(fX), y(fY) {}

    void Set(float fX, float fY) { x = fX; y = fY; }
    void SetUndefined() { Set(FLT_MAX, FLT_MAX); }
    [[nodiscard]] bool IsUndefined() const { return x == FLT_MAX || y == FLT_MAX; }

    bool operator==(KRFloatCoord2D const& other) const { return x == other.x && y == other.y; }
    bool operator!=(KRFloatCoord2D const& other) const { return !(*this == other); }

    float x;
    float y;
};

class KRIntSize2D
{
public:
    constexpr KRIntSize2D() : width(0), height(0) {}
    constexpr KRIntSize2D(int iWidth, int iHeight) : width(iWidth), height(iHeight) {}

    void SetUndefined() { width = INT_MAX; height = INT_MAX; }
    [[nodiscard]] bool IsUndefined() const { return width == INT_MAX || height == INT_MAX; }
    [[nodiscard]] bool IsZero() const { return width == 0 && height == 0; }

    // Scales this size, keeping its aspect ratio, to the largest size that
    // fits in the box. A zero size or box changes nothing.
    void ScaleFitInside(KRIntSize2D const& box);

    bool operator==(KRIntSize2D const& other) const { return width == other.width && height == other.height; }
    bool operator!=(KRIntSize2D const& other) const { return !(*this == other); }

    int width;
    int height;
};

class KRFloatSize2D
{
public:
    constexpr KRFloatSize2D() : width(0.0f), height(0.0f) {}
    constexpr KRFloatSize2D(float fWidth, float fHeight) : width(fWidth), height(fHeight) {}

    void Set(float fWidth, float fHeight) { width = fWidth; height = fHeight; }
    void SetUndefined() { Set(FLT_MAX, FLT_MAX); }
    [[nodiscard]] bool IsUndefined() const { return width == FLT_MAX || height == FLT_MAX; }

    bool operator==(KRFloatSize2D const& other) const { return width == other.width && height == other.height; }
    bool operator!=(KRFloatSize2D const& other) const { return !(*this == other); }

    float width;
    float height;
};

class KRIntRect
{
public:
    constexpr KRIntRect() : left(0), top(0), right(0), bottom(0) {}
    constexpr KRIntRect(int iLeft, int iTop, int iRight, int iBottom)
        : left(iLeft), top(iTop), right(iRight), bottom(iBottom) {}

    void Set(int iLeft, int iTop, int iRight, int iBottom) { *this = KRIntRect(iLeft, iTop, iRight, iBottom); }
    void SetZero() { *this = KRIntRect(); }
    void Normalize();

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    KRIntSize2D Size() const { return KRIntSize2D(Width(), Height()); }
    [[nodiscard]] bool IsZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Width or height 0; a negative extent is not empty.
    [[nodiscard]] bool IsEmpty() const { return Width() == 0 || Height() == 0; }

    bool operator==(KRIntRect const& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    bool operator!=(KRIntRect const& other) const { return !(*this == other); }

    int left;
    int top;
    int right;
    int bottom;
};

class KRFloatRect
{
public:
    constexpr KRFloatRect() : left(0.0f), top(0.0f), right(0.0f), bottom(0.0f) {}
    constexpr KRFloatRect(float fLeft, float fTop, float fRight, float fBottom)
        : left(fLeft), top(fTop), right(fRight), bottom(fBottom) {}

    void Set(float fLeft, float fTop, float fRight, float fBottom)
    {
        *this = KRFloatRect(fLeft, fTop, fRight, fBottom);
    }
    void SetZero() { *this = KRFloatRect(); }
    void Normalize();

    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    KRFloatSize2D Size() const { return KRFloatSize2D(Width(), Height()); }

    void Offset(float dx, float dy);
    // Grows by dx to the left and right and by dy to the top and bottom;
    // negative values shrink.
    void Inflate(float dx, float dy);
    // Becomes the overlap with the other rectangle; false when they do not
    // overlap, in which case each dimension without overlap collapses to 0.
    [[nodiscard]] bool Intersect(KRFloatRect const& other);
    // The left and top edges are inside, the right and bottom edges outside.
    [[nodiscard]] bool PointInRect(float x, float y) const { return left <= x && x < right && top <= y && y < bottom; }

    void SetUndefined() { Set(FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX); }
    [[nodiscard]] bool IsUndefined() const
    {
        return KRIsAboveUndefined(left) || KRIsAboveUndefined(top) || KRIsAboveUndefined(right) ||
               KRIsAboveUndefined(bottom);
    }

    bool operator==(KRFloatRect const& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    bool operator!=(KRFloatRect const& other) const { return !(*this == other); }

    float left;
    float top;
    float right;
    float bottom;
};
