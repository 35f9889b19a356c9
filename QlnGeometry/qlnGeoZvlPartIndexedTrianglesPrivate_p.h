#pragma once

// The drawable of a render class of indexed triangles: one triangle set over
// the merged vertices. One source part can be cut out of it or appended.

#include "qlnGeoZvlPartTrianglesBase_p.h"
#include "zvlArray.h"
#include "zvlVector3.h"

namespace qln {
namespace geo {

class ZvlPartIndexedTrianglesPrivate : public ZvlPartTrianglesBase
{
public:
    ZvlPartIndexedTrianglesPrivate(const zvl::OpenGLCapabilities& capabilities, zvl::ShaderProgram* unlitProgram,
                                   zvl::ShaderProgram* unlitTwoSidedProgram, zvl::ShaderProgram* litProgram,
                                   zvl::ShaderProgram* litTwoSidedProgram, zvl::ShaderProgram* texturedProgram,
                                   zvl::ShaderProgram* texturedUnlitProgram, zvl::RenderState* clipPlanes);
    ~ZvlPartIndexedTrianglesPrivate() override;

    void setupDrawableGeo(const std::vector<Vec3d>& vertices, const std::vector<unsigned int>& indices,
                          const std::vector<Vec2f>& textureCoords, double);

    size_t partIndex(unsigned long primitiveIndex, unsigned long* itemIndex) const override;
    // Removes the part's index run and its vertex run (a part's vertices
    // are one run no other part uses), lowering later indices and starts.
    bool removeNqPart(size_t nqPartIndex) override;

    // Appends vertices and indices (already counted in the merged vertex
    // array) as source part `nqPartIndex`.
    void addToDrawableGeo(size_t nqPartIndex, const zvl::ref<zvl::Array<zvl::Vec3f>>& vertices,
                          const zvl::ref<zvl::Array<unsigned short>>& indices, const std::vector<double>&);
    void addToDrawableGeo(size_t nqPartIndex, const zvl::ref<zvl::Array<zvl::Vec3f>>& vertices,
                          const zvl::ref<zvl::Array<unsigned int>>& indices, const std::vector<double>&);

private:
    template <typename IndexT>
    bool removeNqPartIndices(zvl::DrawableGeo* geo, zvl::PrimitiveSetIndexed<IndexT>* set,
                             unsigned long long indicesStartIndex, unsigned long long nextStart, bool hasNext,
                             size_t nqPartIndex);
    template <typename IndexT>
    void addToDrawableGeoIndices(size_t nqPartIndex, const zvl::ref<zvl::Array<zvl::Vec3f>>& vertices,
                                 const zvl::Array<IndexT>& indices);
};

} // namespace geo
} // namespace qln
