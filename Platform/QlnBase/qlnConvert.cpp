/*
 * Builds a new value of the target type from the components of the source, so no state is shared
 * between the two sides. Colours, vectors and planes pass their components in the same order, with
 * no range check or scaling here. Strings and boxes need more care, as noted at each.
 */
#include "qlnConvert.h"

namespace qln {

zvl::String Convert::toZvlString(const Str& str)
{
    // Only a pointer goes over, without a length, so the text is read as UTF-8 up to its
    // terminating zero.
    return zvl::String::fromUtf8(str.c_str());
}

Str Convert::toStr(const zvl::String& str)
{
    return Str(str.toStdWString());
}

zvl::Color3f Convert::toZvlColor3f(const Color3f& c) { return zvl::Color3f(c.r(), c.g(), c.b()); }
Color3f Convert::toColor3f(const zvl::Color3f& c) { return Color3f(c.r(), c.g(), c.b()); }
zvl::Color4f Convert::toZvlColor4f(const Color4f& c) { return zvl::Color4f(c.r(), c.g(), c.b(), c.a()); }
Color4f Convert::toColor4f(const zvl::Color4f& c) { return Color4f(c.r(), c.g(), c.b(), c.a()); }

zvl::Vec2f Convert::toZvlVec2f(const Vec2f& v) { return zvl::Vec2f(v.x(), v.y()); }
Vec2f Convert::toVec2f(const zvl::Vec2f& v) { return Vec2f(v.x(), v.y()); }
zvl::Vec2d Convert::toZvlVec2d(const Vec2d& v) { return zvl::Vec2d(v.x(), v.y()); }
Vec2d Convert::toVec2d(const zvl::Vec2d& v) { return Vec2d(v.x(), v.y()); }
zvl::Vec3d Convert::toZvlVec3d(const Vec3d& v) { return zvl::Vec3d(v.x(), v.y(), v.z()); }
Vec3d Convert::toVec3d(const zvl::Vec3d& v) { return Vec3d(v.x(), v.y(), v.z()); }
zvl::Vec3f Convert::toZvlVec3f(const Vec3f& v) { return zvl::Vec3f(v.x(), v.y(), v.z()); }
Vec3f Convert::toVec3f(const zvl::Vec3f& v) { return Vec3f(v.x(), v.y(), v.z()); }

zvl::Mat4d Convert::toZvlMat4d(const Mat4d& m)
{
    zvl::Mat4d out;
    // Copies the elements in storage order without transposing, which is right only while both
    // matrix types lay out their 16 values alike.
    for (int i = 0; i < 16; ++i) out.ptr()[i] = m.ptr()[i];
    return out;
}

Mat4d Convert::toMat4d(const zvl::Mat4d& m)
{
    Mat4d out;
    for (int i = 0; i < 16; ++i) out.ptr()[i] = m.ptr()[i];
    return out;
}

zvl::BoundingBox Convert::toZvlBoundingBox(const BoundingBox& box)
{
    // A default box stands for empty, so the result does not rely on both libraries marking
    // emptiness by the same limits. The source limits are lost: min x = 2 with max x = 1 is not
    // valid and comes out as the default box.
    if (!box.isValid()) return zvl::BoundingBox();
    return zvl::BoundingBox(toZvlVec3d(box.min()), toZvlVec3d(box.max()));
}

BoundingBox Convert::toBoundingBox(const zvl::BoundingBox& box)
{
    if (!box.isValid()) return BoundingBox();
    return BoundingBox(toVec3d(box.min()), toVec3d(box.max()));
}

zvl::Plane Convert::toZvlPlane(const Plane& p) { return zvl::Plane(p.A(), p.B(), p.C(), p.D()); }
Plane Convert::toPlane(const zvl::Plane& p) { return Plane(p.A(), p.B(), p.C(), p.D()); }

} // namespace qln
