/*
 * Builds the one triangle set drawn for merged indexed triangle parts, and can append a part to it
 * or cut one out without merging everything again. setupDrawableGeo must run first, since both
 * edits work on its drawable and expect exactly one primitive set there. The methods share
 * nq2zvlMapper, which gives each part's first position in the index array. Its starts are index
 * positions, not triangle numbers, and lookup, removal and appending all depend on that unit.
 */
#include "qlnGeoZvlPartIndexedTrianglesPrivate_p.h"

#include "qlnGeoDrawableArrays_p.h"
#include "zvlAssert.h"
#include "zvlDrawableGeo.h"

#include <algorithm>

namespace qln {
namespace geo {

ZvlPartIndexedTrianglesPrivate::ZvlPartIndexedTrianglesPrivate(
    const zvl::OpenGLCapabilities& capabilities, zvl::ShaderProgram* unlitProgram,
    zvl::ShaderProgram* unlitTwoSidedProgram, zvl::ShaderProgram* litProgram, zvl::ShaderProgram* litTwoSidedProgram,
    zvl::ShaderProgram* texturedProgram, zvl::ShaderProgram* texturedUnlitProgram, zvl::RenderState* clipPlanes)
    : ZvlPartTrianglesBase(INDEXED_TRIANGLES, capabilities, unlitProgram, unlitTwoSidedProgram, litProgram,
                           litTwoSidedProgram, texturedProgram, texturedUnlitProgram, clipPlanes)
{
    setName("IndexedTriangles part");
    setPriority(10);
}

ZvlPartIndexedTrianglesPrivate::~ZvlPartIndexedTrianglesPrivate() = default;

void ZvlPartIndexedTrianglesPrivate::setupDrawableGeo(const std::vector<Vec3d>& vertices,
                                                      const std::vector<unsigned int>& indices,
                                                      const std::vector<Vec2f>& textureCoords, double)
{
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    const size_t numVertices = vertices.size();
    ZVL_ASSERT(textureCoords.size() == 0 || textureCoords.size() == numVertices);

    zvl::ref<zvl::Array<zvl::Vec3f>> vertexArray = geoDrawableVertexArray(vertices);
    zvl::ref<zvl::Array<zvl::Vec2f>> textureArray;
    // With a wrong count textureArray stays null, and the geometry is given no texture
    // coordinates.
    if (!textureCoords.empty() && textureCoords.size() == numVertices)
        textureArray = geoDrawableTextureCoordArray(textureCoords);

    const unsigned int* in = indices.data();
    geo->addPrimitiveSet(geoDrawablePrimitiveSet(zvl::PT_TRIANGLES, numVertices, indices.size(),
                                                 [in](size_t i) { return in[i]; })
                             .p());
    geo->setVertexArray(vertexArray.p());
    geo->setTextureCoordArray(textureArray.p());
    // Normals are worked out from the vertices and the triangles, so both must already be in the
    // geometry.
    geo->computeNormals();
    setDrawable(geo.p());
}

size_t ZvlPartIndexedTrianglesPrivate::partIndex(unsigned long primitiveIndex, unsigned long* itemIndex) const
{
    ZVL_ASSERT_MSG(nq2zvlMapper.size() > 0, "No parts available");
    // The hit is a triangle number while the stored starts are index positions, so each start is
    // divided by three: a part starting at index 12 begins at triangle 4.
    return scanPartIndex(primitiveIndex, itemIndex, [](unsigned long long indicesStartIndex, size_t) {
        ZVL_ASSERT((indicesStartIndex % 3) == 0);
        return indicesStartIndex / 3;
    });
}

bool ZvlPartIndexedTrianglesPrivate::removeNqPart(size_t nqPartIndex)
{
    auto nq2zvlIt = nq2zvlMapper.find(nqPartIndex);
    ZVL_ASSERT(nq2zvlIt != nq2zvlMapper.end());
    if (nq2zvlIt == nq2zvlMapper.end()) return false;
    const unsigned long long indicesStartIndex = nq2zvlIt->second;
    // A part's run ends where the next map entry starts; the last part has no next entry and runs
    // to the end of the index array. This relies on part numbers and starts rising together.
    auto next = std::next(nq2zvlIt);
    const bool hasNext = next != nq2zvlMapper.end();
    const unsigned long long nextStart = hasNext ? next->second : 0;

    zvl::DrawableGeo* geo = dynamic_cast<zvl::DrawableGeo*>(drawable());
    ZVL_ASSERT_AS(geo, "dynamic_cast<zvl::DrawableGeo*>(drawable())");
    if (!geo) return false;
    ZVL_ASSERT_AS(geo->vertexArray().notNull(), "vertices.notNull()");
    ZVL_ASSERT_AS(geo->vertexCount() == 0 || geo->vertexArray()->ptr(), "verticesPtr");
    ZVL_ASSERT(geo->primitiveSetCount() == 1);
    if (geo->vertexArray().isNull() || geo->primitiveSetCount() != 1) return false;
    zvl::PrimitiveSet* primitiveSet = geo->primitiveSet(0);
    ZVL_ASSERT(primitiveSet);
    if (!primitiveSet) return false;
    ZVL_ASSERT(primitiveSet->primitiveType() == zvl::PT_TRIANGLES);

    // The set holds either 32-bit or 16-bit indices. Both cases go through the same template, so
    // the edit keeps the index width it finds.
    if (auto* uintSet = dynamic_cast<zvl::PrimitiveSetIndexedUInt*>(primitiveSet))
        return removeNqPartIndices(geo, uintSet, indicesStartIndex, nextStart, hasNext, nqPartIndex);
    auto* ushortSet = dynamic_cast<zvl::PrimitiveSetIndexedUShort*>(primitiveSet);
    ZVL_ASSERT_AS(ushortSet, "dynamic_cast<zvl::PrimitiveSetIndexedUShort*>(primitiveSet)");
    if (!ushortSet) return false;
    return removeNqPartIndices(geo, ushortSet, indicesStartIndex, nextStart, hasNext, nqPartIndex);
}

// Cuts one part out by filling new, shorter arrays and then putting them in place of the old ones.
// The index run comes from the map starts, while the vertex run is found from the smallest and
// largest index inside that run. Returns false, with nothing changed, when the set has no index
// array or the part starts at or past its end.
template <typename IndexT>
bool ZvlPartIndexedTrianglesPrivate::removeNqPartIndices(zvl::DrawableGeo* geo, zvl::PrimitiveSetIndexed<IndexT>* set,
                                                         unsigned long long indicesStartIndex,
                                                         unsigned long long nextStart, bool hasNext,
                                                         size_t nqPartIndex)
{
    zvl::Array<IndexT>* indices = set->indices();
    ZVL_ASSERT(indices);
    if (!indices) return false;
    const size_t numIndices = indices->size();
    ZVL_ASSERT(numIndices > indicesStartIndex);
    if (numIndices <= indicesStartIndex) return false;
    ZVL_ASSERT_AS(indices->ptr(), "indicesPtr");

    const size_t s = static_cast<size_t>(indicesStartIndex);
    size_t numIndicesToRemove = hasNext ? static_cast<size_t>(nextStart) - s : numIndices - s;
    // Clamped so that a next start beyond the end of the array cannot carry the loops below past
    // it.
    numIndicesToRemove = std::min(numIndicesToRemove, numIndices - s);

    // If this part owns all the indices, no triangles would remain; the rebuild is then skipped,
    // both arrays stay as they are and only the map is updated.
    if (numIndices - numIndicesToRemove > 0)
    {
        const IndexT* oldIndices = indices->ptr();
        IndexT smallest = oldIndices[s];
        IndexT largest = oldIndices[s];
        for (size_t i = s; i < s + numIndicesToRemove; ++i)
        {
            smallest = std::min(smallest, oldIndices[i]);
            largest = std::max(largest, oldIndices[i]);
        }
        ZVL_ASSERT_AS(largest > smallest, "vectorArrayStopIndex > vectorArrayStartIndex");

        const zvl::Array<zvl::Vec3f>& oldVertices = *geo->vertexArray();
        const size_t oldVertexCount = oldVertices.size();
        // The vertex run is half open, with stop one past the largest index, and both ends are
        // held within the array. For indices from 4 to 7 and 20 vertices, first is 4, stop is 8
        // and 4 vertices are removed.
        const size_t first = std::min<size_t>(smallest, oldVertexCount);
        const size_t stop = std::min<size_t>(static_cast<size_t>(largest) + 1, oldVertexCount);
        const size_t numVerticesToRemove = stop > first ? stop - first : 0;

        const size_t newNumIndices = numIndices - numIndicesToRemove;
        zvl::ref<zvl::Array<IndexT>> newIndices = new zvl::Array<IndexT>(newNumIndices);
        IndexT* out = newIndices->ptr();
        size_t k = 0;
        for (size_t i = 0; i < numIndices; ++i)
        {
            if (i >= s && i < s + numIndicesToRemove) continue;
            const IndexT value = oldIndices[i];
            // Remaining indices above the removed run point at vertices that move down, so they
            // are lowered by the same amount; smaller ones stay. With vertices 4 to 7 gone, index
            // 9 becomes 5 and index 2 stays 2.
            out[k++] = value >= smallest ? static_cast<IndexT>(value - numVerticesToRemove) : value;
        }

        const size_t newNumVertices = oldVertexCount - numVerticesToRemove;
        zvl::ref<zvl::Array<zvl::Vec3f>> newVertices = new zvl::Array<zvl::Vec3f>(newNumVertices);
        zvl::Vec3f* vout = newVertices->ptr();
        size_t v = 0;
        for (size_t i = 0; i < oldVertexCount; ++i)
        {
            if (i >= first && i < stop) continue;
            vout[v++] = oldVertices[i];
        }

        ZVL_ASSERT(newNumIndices + numIndicesToRemove == indices->size());
        ZVL_ASSERT(newNumVertices + numVerticesToRemove == oldVertices.size());
        // oldIndices and oldVertices refer to the arrays being replaced here, so they must not be
        // read after these two calls.
        set->setIndices(newIndices.p());
        geo->setVertexArray(newVertices.p());
    }

    // The count is given in index positions, the same unit as the starts in the map.
    rekeyAfterRemoval(nqPartIndex, numIndicesToRemove);
    return true;
}

// The two overloads differ only in index width; the unnamed last argument has no effect in either.
void ZvlPartIndexedTrianglesPrivate::addToDrawableGeo(size_t nqPartIndex,
                                                      const zvl::ref<zvl::Array<zvl::Vec3f>>& vertices,
                                                      const zvl::ref<zvl::Array<unsigned short>>& indices,
                                                      const std::vector<double>&)
{
    ZVL_ASSERT_RETURN(vertices.notNull() && indices.notNull(), );
    addToDrawableGeoIndices(nqPartIndex, vertices, *indices);
}

void ZvlPartIndexedTrianglesPrivate::addToDrawableGeo(size_t nqPartIndex,
                                                      const zvl::ref<zvl::Array<zvl::Vec3f>>& vertices,
                                                      const zvl::ref<zvl::Array<unsigned int>>& indices,
                                                      const std::vector<double>&)
{
    ZVL_ASSERT_RETURN(vertices.notNull() && indices.notNull(), );
    addToDrawableGeoIndices(nqPartIndex, vertices, *indices);
}

// Puts the new part behind the existing vertices and indices, so nothing already there is
// renumbered. No offset is added to the incoming indices: with 20 vertices in place, the first new
// vertex must already be called 20. Does nothing unless the drawable is a DrawableGeo with exactly
// one primitive set.
template <typename IndexT>
void ZvlPartIndexedTrianglesPrivate::addToDrawableGeoIndices(size_t nqPartIndex,
                                                             const zvl::ref<zvl::Array<zvl::Vec3f>>& vertices,
                                                             const zvl::Array<IndexT>& indices)
{
    ZVL_ASSERT(vertices->size() > 3);
    ZVL_ASSERT(indices.size() > 3);
    zvl::DrawableGeo* geo = dynamic_cast<zvl::DrawableGeo*>(drawable());
    ZVL_ASSERT_AS(geo, "dynamic_cast<zvl::DrawableGeo*>(drawable())");
    if (!geo) return;
    ZVL_ASSERT(geo->primitiveSetCount() == 1);
    if (geo->primitiveSetCount() != 1) return;

    const size_t oldVertexCount = geo->vertexCount();
    zvl::ref<zvl::Array<zvl::Vec3f>> newVertices = new zvl::Array<zvl::Vec3f>(oldVertexCount + vertices->size());
    for (size_t i = 0; i < oldVertexCount; ++i) (*newVertices)[i] = (*geo->vertexArray())[i];
    for (size_t i = 0; i < vertices->size(); ++i) (*newVertices)[oldVertexCount + i] = (*vertices)[i];
    geo->setVertexArray(newVertices.p());
    const size_t total = newVertices->size();

    // This reference keeps the old set alive once it is removed from the geometry, because the
    // lambda below still reads its indices.
    zvl::ref<zvl::PrimitiveSet> oldSet = geo->primitiveSet(0);
    geo->removeAllPrimitiveSets();
    const size_t k = oldSet->indexCount();
    // The set is built anew for the larger vertex total. Positions below k come from the old set
    // and the rest from the new indices: with k at 12, position 14 reads indices[2].
    geo->addPrimitiveSet(geoDrawablePrimitiveSet(zvl::PT_TRIANGLES, total, k + indices.size(),
                                                 [&](size_t i) {
                                                     return i < k ? oldSet->index(i)
                                                                  : static_cast<unsigned int>(indices[i - k]);
                                                 })
                             .p());
    // The old index count is where the new part starts. A number already in the map would have its
    // start overwritten, so pass one that is not in use.
    nq2zvlMapper[nqPartIndex] = k;
    // Has to follow the new vertices and the new set, so that the appended triangles get normals
    // too.
    geo->computeNormals();
}

} // namespace geo
} // namespace qln
