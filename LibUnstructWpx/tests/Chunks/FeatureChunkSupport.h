#pragma once

// Render parts and cut results made by hand for the feature chunkers'
// tests: a strip of triangles (or segments) along x, optionally with
// texture coordinates, a transform and a source record.

#include "KROZvlPartSourceInfoWriter.h"

#include "zvlArray.h"
#include "zvlDrawableGeo.h"
#include "zvlPart.h"
#include "zvlPrimitiveSet.h"
#include "zvlTransform.h"

#include <vector>

namespace chunktest {

struct RenderPartSpec
{
    size_t primitives = 10;
    bool lines = false;
    bool texCoords = false;
    const zvl::Mat4d* world = nullptr;
    int masterPartIndex = -1;
    // All vertices in one point.
    bool collapsed = false;
};

// Primitive p uses its own vertices (3 or 2), at x = p, so vertex v of the
// part is unused by every other primitive.
inline zvl::ref<zvl::Part> MakeRenderPart(const RenderPartSpec& spec)
{
    const size_t nodes = spec.lines ? 2 : 3;
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>;
    zvl::ref<zvl::Array<zvl::Vec2f>> coordinates = new zvl::Array<zvl::Vec2f>;
    zvl::ref<zvl::Array<unsigned int>> indices = new zvl::Array<unsigned int>;
    for (size_t p = 0; p < spec.primitives; ++p)
    {
        for (size_t k = 0; k < nodes; ++k)
        {
            const float x = spec.collapsed ? 1.0f : static_cast<float>(p) + (k == 1 ? 0.5f : 0.0f);
            const float y = spec.collapsed ? 1.0f : (k == 2 ? 1.0f : 0.0f);
            indices->add(static_cast<unsigned int>(vertices->size()));
            vertices->add(zvl::Vec3f(x, y, 0.0f));
            coordinates->add(zvl::Vec2f(static_cast<float>(k) / 4.0f, 0.25f));
        }
    }
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(vertices.p());
    if (spec.texCoords) geo->setTextureCoordArray(coordinates.p());
    zvl::ref<zvl::PrimitiveSetIndexedUInt> primSet =
            new zvl::PrimitiveSetIndexedUInt(spec.lines ? zvl::PT_LINES : zvl::PT_TRIANGLES);
    primSet->setIndices(indices.p());
    geo->addPrimitiveSet(primSet.p());
    zvl::ref<zvl::Part> part = new zvl::Part;
    part->setDrawable(geo.p());
    if (spec.world)
    {
        zvl::ref<zvl::Transform> transform = new zvl::Transform;
        transform->setWorldTransform(*spec.world);
        part->setTransform(transform.p());
    }
    if (spec.masterPartIndex >= 0)
        KRZvlPartSourceInfoWriter::writeCoreInfo(part.p(), KR_ISO_SURFACE, 1, 1, spec.masterPartIndex, spec.primitives);
    part->updateBoundingBox();
    return part;
}

} // namespace chunktest
