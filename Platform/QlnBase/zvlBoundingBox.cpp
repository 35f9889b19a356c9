/*
 * Grows a box by per-axis comparisons against two stored corners and answers size, containment and
 * overlap queries from them. The crossed corners left by reset() let the first added point replace
 * both without a special case. Points go through addPoint one by one, except for whole blocks of
 * float points, which are reduced to twelve running extremes and then merged. Transforming empties
 * the box and refills it from its own corners by the same adds.
 */
#include "zvlBoundingBox.h"

#include "zvlArray.h"
#include "zvlAssert.h"

#include <cfloat>
#include <limits>

namespace zvl {

BoundingBox::BoundingBox()
{
    reset();
}

BoundingBox::BoundingBox(const Vec3d& min, const Vec3d& max)
    : m_min(min), m_max(max)
{
}

BoundingBox::BoundingBox(const Vec3f& min, const Vec3f& max)
    : m_min(Vec3d(min)), m_max(Vec3d(max))
{
}

void BoundingBox::reset()
{
    m_min.set(DBL_MAX, DBL_MAX, DBL_MAX);
    m_max.set(-DBL_MAX, -DBL_MAX, -DBL_MAX);
}

bool BoundingBox::isValid() const
{
    return m_max.x() >= m_min.x() && m_max.y() >= m_min.y() && m_max.z() >= m_min.z();
}

void BoundingBox::add(const Vec3d& point)
{
    addPoint(point.x(), point.y(), point.z());
}

void BoundingBox::add(const Vec3f& point)
{
    addPoint(point.x(), point.y(), point.z());
}

void BoundingBox::add(const Array<Vec3d>& points)
{
    for (const Vec3d& p : points) addPoint(p.x(), p.y(), p.z());
}

void BoundingBox::add(const Array<Vec3f>& points)
{
    // Four points (twelve floats) a block with a running extreme per float:
    // the block loop vectorizes. Float extremes are the double ones (the
    // widening is exact); a NaN never wins a comparison, as in addPoint.
    const size_t n = points.size();
    if (n == 0) return;
    static_assert(sizeof(Vec3f) == 3 * sizeof(float), "points read as packed floats");
    const float* f = reinterpret_cast<const float*>(points.ptr());
    const float inf = std::numeric_limits<float>::infinity();
    float lo[12], hi[12];
    for (int k = 0; k < 12; ++k)
    {
        // Infinities mark a lane that has seen no number yet. With fewer than four points, or only
        // NaN in a lane, lo stays above hi and the merge below skips that lane.
        lo[k] = inf;
        hi[k] = -inf;
    }
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const float* block = f + 3 * i;
        for (int k = 0; k < 12; ++k)
        {
            const float v = block[k];
            lo[k] = v < lo[k] ? v : lo[k];
            hi[k] = v > hi[k] ? v : hi[k];
        }
    }
    for (int k = 0; k < 12; ++k)
    {
        if (lo[k] <= hi[k])
        {
            // Lanes repeat x, y, z, so lanes 1, 4, 7 and 10 all hold y values and merge into axis
            // 1.
            const int c = k % 3;
            if (lo[k] < m_min[c]) m_min[c] = lo[k];
            if (hi[k] > m_max[c]) m_max[c] = hi[k];
        }
    }
    // The points that fill no block: of 10 points, the blocks take 0 to 7 and this loop takes 8
    // and 9.
    for (; i < n; ++i) addPoint(f[3 * i], f[3 * i + 1], f[3 * i + 2]);
}

void BoundingBox::add(const BoundingBox& box)
{
    if (!box.isValid()) return;
    add(box.m_min);
    add(box.m_max);
}

const Vec3d& BoundingBox::min() const
{
    ZVL_ASSERT(isValid());
    return m_min;
}

const Vec3d& BoundingBox::max() const
{
    ZVL_ASSERT(isValid());
    return m_max;
}

Vec3d BoundingBox::center() const
{
    ZVL_ASSERT(isValid());
    return (m_min + m_max) / 2.0;
}

Vec3d BoundingBox::extent() const
{
    ZVL_ASSERT(isValid());
    return m_max - m_min;
}

double BoundingBox::radius() const
{
    return extent().length() / 2.0;
}

bool BoundingBox::contains(const Vec3d& point) const
{
    ZVL_ASSERT(isValid());
    // The test is negated so that a NaN coordinate, which fails the comparisons, counts as
    // outside.
    for (int i = 0; i < 3; ++i)
        if (!(m_min[i] <= point[i] && point[i] <= m_max[i])) return false;
    return true;
}

bool BoundingBox::intersects(const BoundingBox& box) const
{
    ZVL_ASSERT(isValid());
    ZVL_ASSERT(box.isValid());
    // One axis with a gap is enough to separate the boxes. The comparisons are strict, so spans
    // 0..1 and 1..2 still meet.
    for (int i = 0; i < 3; ++i)
        if (m_max[i] < box.m_min[i] || m_min[i] > box.m_max[i]) return false;
    return true;
}

// The caller provides room for eight entries. Validity is not checked here.
void BoundingBox::cornerVertices(Vec3d* corners) const
{
    const Vec3d& a = m_min;
    const Vec3d& b = m_max;
    corners[0].set(a.x(), a.y(), a.z());
    corners[1].set(b.x(), a.y(), a.z());
    corners[2].set(b.x(), b.y(), a.z());
    corners[3].set(a.x(), b.y(), a.z());
    corners[4].set(a.x(), a.y(), b.z());
    corners[5].set(b.x(), a.y(), b.z());
    corners[6].set(b.x(), b.y(), b.z());
    corners[7].set(a.x(), b.y(), b.z());
}

// Shrinking by more than the extent crosses the corners: a span of 0..1 with amount -3 becomes
// 1.5..-0.5, which is invalid.
void BoundingBox::expand(double amount)
{
    const Vec3d half(amount / 2.0, amount / 2.0, amount / 2.0);
    m_min -= half;
    m_max += half;
}

void BoundingBox::transform(const Mat4d& matrix)
{
    // Without this, the corners of an empty box, at plus and minus DBL_MAX, would be added as
    // points and could make it a huge valid box.
    if (!isValid()) return;
    Vec3d corners[8];
    // The corners must be copied out first, because reset() overwrites the values they come from.
    cornerVertices(corners);
    reset();
    // The result encloses the turned box, not its contents, so repeated rotations can inflate it:
    // a span of -1..1 in x and y turned 45 degrees about z becomes about -1.414..1.414, and
    // turning it back gives -2..2.
    for (const Vec3d& c : corners) add(matrix.transformPoint(c));
}

BoundingBox BoundingBox::getTransformed(const Mat4d& matrix) const
{
    BoundingBox box = *this;
    box.transform(matrix);
    return box;
}

String BoundingBox::debugString() const
{
    const auto num = [](double v) { return String::number(v, 'g', -1); };
    return String("BoundingBox:")
        + " min: x=" + num(m_min.x()) + " y=" + num(m_min.y()) + " z=" + num(m_min.z())
        + " max: x=" + num(m_max.x()) + " y=" + num(m_max.y()) + " z=" + num(m_max.z());
}

} // namespace zvl
