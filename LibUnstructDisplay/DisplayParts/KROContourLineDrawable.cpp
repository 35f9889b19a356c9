/*
 * Builds one line drawable from contour segments stored as consecutive vertex pairs. Vertices are
 * referenced by consecutive indices, and a legend turns each segment's level into texture
 * coordinates.
 */
#include "DisplayParts/KROContourLineDrawable.h"

#include "KROColorLegend.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlDrawableGeo.h"
#include "zvlPrimitiveSet.h"

zvl::ref<zvl::DrawableGeo> KRContourLineDrawable::Create(const KRVectorArray& aVertices, const KRRealArray& afLevels,
                                                         const KRColorLegend* pLegend)
{
    const int nVertices = aVertices.GetNumItems();
    if (nVertices <= 0)
        return nullptr;

    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(KRZvlConvertApi::toVec3fArray(aVertices).p());
    zvl::ref<zvl::Array<unsigned int>> indices = new zvl::Array<unsigned int>(static_cast<size_t>(nVertices));
    indices->setConsecutive(0u);
    zvl::ref<zvl::PrimitiveSetIndexedUInt> lines = new zvl::PrimitiveSetIndexedUInt(zvl::PT_LINES);
    // The range 0 to nVertices - 1 covers the indices just written; the early return keeps the
    // subtraction from going below zero.
    lines->setIndicesWithRange(indices.p(), 0, static_cast<unsigned int>(nVertices - 1));
    geo->addPrimitiveSet(lines.p());
    geo->convertFromUIntToUShort();
    if (pLegend)
    {
        zvl::ref<zvl::Array<zvl::Vector2<float>>> texCoords = new zvl::Array<zvl::Vector2<float>>(nVertices);
        float fUndefS = 0.0f, fUndefT = 0.0f;
        // The cast selects the overload taking a whole number instead of a level; its result is
        // the fallback for segments without one.
        pLegend->GetTextureCoordinates(static_cast<unsigned short>(0), &fUndefS, &fUndefT);
        const int nLevels = afLevels.GetNumItems();
        for (int i = 0; i < nVertices; ++i)
        {
            float s = fUndefS, t = fUndefT;
            // Both ends of segment i / 2 share a level: vertices 4 and 5 read level 2, or keep the
            // undefined coordinates when there are only two levels.
            if (i / 2 < nLevels)
                pLegend->GetTextureCoordinates(afLevels.Get(i / 2), &s, &t);
            (*texCoords)[static_cast<size_t>(i)].set(s, t);
        }
        geo->setTextureCoordArray(texCoords.p());
    }
    return geo;
}
