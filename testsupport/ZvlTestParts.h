#pragma once

// Scene parts of plain triangles for the tests and benchmarks that draw or
// pick them: vertices and triangle indices, with a look of one colour
// (fixed-function material, lit or unlit, depth-tested) or without a look.

#include "zvlArray.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlPart.h"
#include "zvlPrimitiveSet.h"
#include "zvlRenderStateDepth.h"
#include "zvlRenderStateLighting_FF.h"
#include "zvlRenderStateMaterial_FF.h"

#include <vector>

namespace zvltest {

// Lighting of a look.
enum class Lit
{
    NO,
    YES
};

// The triangles, with normals when given (one per vertex).
inline zvl::ref<zvl::Part> trianglesPart(const std::vector<zvl::Vec3f>& positions, const std::vector<unsigned int>& triangles,
                                         const std::vector<zvl::Vec3f>& normals = {})
{
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>;
    for (const zvl::Vec3f& p : positions) vertices->add(p);
    zvl::ref<zvl::Array<unsigned int>> indices = new zvl::Array<unsigned int>;
    for (unsigned int i : triangles) indices->add(i);
    zvl::ref<zvl::PrimitiveSetIndexedUInt> set = new zvl::PrimitiveSetIndexedUInt(zvl::PT_TRIANGLES);
    set->setIndices(indices.p());
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(vertices.p());
    if (!normals.empty())
    {
        zvl::ref<zvl::Array<zvl::Vec3f>> normalArray = new zvl::Array<zvl::Vec3f>;
        for (const zvl::Vec3f& n : normals) normalArray->add(n);
        geo->setNormalArray(normalArray.p());
    }
    geo->addPrimitiveSet(set.p());
    zvl::ref<zvl::Part> part = new zvl::Part;
    part->setDrawable(geo.p());
    part->updateBoundingBox();
    return part;
}

// The part given a look of one colour, depth-tested (less or equal).
inline zvl::ref<zvl::Part> coloured(zvl::ref<zvl::Part> part, const zvl::Color3f& color, Lit lit)
{
    zvl::ref<zvl::Effect> effect = new zvl::Effect;
    effect->setRenderState(new zvl::RenderStateMaterial_FF(color));
    effect->setRenderState(new zvl::RenderStateLighting_FF(lit == Lit::YES));
    effect->setRenderState(new zvl::RenderStateDepth(true, 3, true));
    part->setEffect(effect.p());
    return part;
}

// The rectangle x0..x1, y0..y1 at depth z as two triangles.
inline zvl::ref<zvl::Part> rectanglePart(double x0, double y0, double x1, double y1, double z)
{
    const float fz = static_cast<float>(z);
    return trianglesPart({zvl::Vec3f(static_cast<float>(x0), static_cast<float>(y0), fz),
                          zvl::Vec3f(static_cast<float>(x1), static_cast<float>(y0), fz),
                          zvl::Vec3f(static_cast<float>(x1), static_cast<float>(y1), fz),
                          zvl::Vec3f(static_cast<float>(x0), static_cast<float>(y1), fz)},
                         {0, 1, 2, 0, 2, 3});
}

} // namespace zvltest
