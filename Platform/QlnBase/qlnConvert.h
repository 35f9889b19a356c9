#pragma once

// Conversions between the public core types and the framework's types, for
// the libraries that pass public values on to the framework and the engine.

#include "qlnBoundingBox.h"
#include "qlnColor.h"
#include "qlnMat4d.h"
#include "qlnPlane.h"
#include "qlnRay.h"
#include "qlnStr.h"
#include "qlnVector.h"
#include "zvlBoundingBox.h"
#include "zvlColor3.h"
#include "zvlColor4.h"
#include "zvlMatrix4.h"
#include "zvlPlane.h"
#include "zvlString.h"
#include "zvlVector2.h"
#include "zvlVector3.h"

namespace zvl {
class Ray;
}

namespace qln {

class Convert
{
public:
    static zvl::String toZvlString(const Str& str);
    static Str toStr(const zvl::String& str);

    static zvl::Color3f toZvlColor3f(const Color3f& color);
    static Color3f toColor3f(const zvl::Color3f& color);
    static zvl::Color4f toZvlColor4f(const Color4f& color);
    static Color4f toColor4f(const zvl::Color4f& color);

    static zvl::Vec2f toZvlVec2f(const Vec2f& v);
    static Vec2f toVec2f(const zvl::Vec2f& v);
    static zvl::Vec2d toZvlVec2d(const Vec2d& v);
    static Vec2d toVec2d(const zvl::Vec2d& v);
    static zvl::Vec3d toZvlVec3d(const Vec3d& v);
    static Vec3d toVec3d(const zvl::Vec3d& v);
    static zvl::Vec3f toZvlVec3f(const Vec3f& v);
    static Vec3f toVec3f(const zvl::Vec3f& v);

    static zvl::Mat4d toZvlMat4d(const Mat4d& m);
    static Mat4d toMat4d(const zvl::Mat4d& m);

    // An empty box converts to an empty box.
    static zvl::BoundingBox toZvlBoundingBox(const BoundingBox& box);
    static BoundingBox toBoundingBox(const zvl::BoundingBox& box);

    static zvl::Plane toZvlPlane(const Plane& plane);
    static Plane toPlane(const zvl::Plane& plane);

    // The framework ray with the same origin and direction. zvl::Ray is a
    // type of the scene library, which stands on this one: the conversion is
    // defined there (qlnConvertZvlRay.cpp), beside the type it makes, so
    // this library never needs the scene library; whoever holds a zvl::Ray
    // links it already.
    static zvl::Ray toZvlRay(const Ray& ray);
};

} // namespace qln
