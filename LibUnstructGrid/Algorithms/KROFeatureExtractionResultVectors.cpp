// Vector glyphs of a feature result. The vectors are mapped like the
// result's scalars: per vertex, per polygon (triangles, then segments) or
// per polygon corner. One pass turns each vector into its drawn form
// (filtered, clamped, scaled, in single precision) and its colour; the
// positions are the vertices themselves for per-vertex vectors (shared, not
// copied) or one array sized once from the polygons. Vectors and index data
// may come from files: when the vectors and the positions differ in number,
// or a polygon names a vertex past the vertex array, no drawable is made,
// since the vector drawables need one origin per vector.

#include "Algorithms/KROFeatureExtractionResult.h"

#include "Foundation/KROBaseTypes.h"
#include "DataModel/KRODataElementResults.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"
#include "Algorithms/KROVectorGlyphs.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlAssert.h"
#include "zvlDrawableVectors.h"
#include "zvlDrawableVectorsSimple.h"
#include "zvlScalarMapper.h"

#include <algorithm>
#include <cmath>

namespace {

using FeatureVecPositions = zvl::Array<zvl::Vec3f>;

// Appends, for each polygon of k corners in the index list, the mean of its
// corners (centroids) or every corner (corners); false when a corner names
// no vertex.
bool FeatureVecAppendPolygonPositions(const zvl::Array<unsigned int>* pIndices, size_t k, bool bCorners,
                                      const FeatureVecPositions& vertices, FeatureVecPositions* pPositions)
{
    if (!pIndices)
        return true;
    const size_t numVertices = vertices.size();
    const size_t numPolygons = pIndices->size() / k;
    const unsigned int* idx = pIndices->ptr();
    const float fInverse = 1.0f / static_cast<float>(k);
    for (size_t p = 0; p < numPolygons; ++p)
    {
        zvl::Vec3f sum(0.0f, 0.0f, 0.0f);
        for (size_t c = 0; c < k; ++c)
        {
            const unsigned int v = idx[p * k + c];
            if (v >= numVertices)
                return false;
            if (bCorners)
                pPositions->add(vertices[v]);
            else
                sum += vertices[v];
        }
        if (!bCorners)
            pPositions->add(sum * fInverse);
    }
    return true;
}

// The vector as drawn: zero outside the visible length range, else
// clamped in length and scaled.
zvl::Vec3f FeatureVecDrawn(KRVector v, double scaleFactor, bool bClamp, double clampMin, double clampMax, bool bFilter,
                           double filterMin, double filterMax)
{
    double L = KR_UNDEFINED_REAL;
    if (bFilter || bClamp)
        L = v.Length();
    if (bFilter && (L < filterMin || L > filterMax))
        return zvl::Vec3f(0.0f, 0.0f, 0.0f);
    if (bClamp && L > 0.0)
    {
        if (L < clampMin)
            v = v * (clampMin / L);
        else if (L > clampMax)
            v = v * (clampMax / L);
    }
    return KRZvlConvertApi::toVec3f(v * scaleFactor);
}

} // namespace

zvl::ref<zvl::Drawable> KRFeatureExtractionResult::CreateDrawableVectors(
    zvl::ScalarMapper* mapper, double scaleFactor, double clampMin, double clampMax, double filterMin,
    double filterMax, bool simple, KRVectorType vectorType, const KRByteColor& color, double shaftRelativeRadius,
    double headRelativeRadius, double headRelativeLength)
{
    if (!pDataVec || vertexArray.isNull())
        return nullptr;
    const KRVectorArray* apiVectors = pDataVec->GetVectors();
    ZVL_ASSERT_AS(apiVectors, "apiVectors");
    if (!apiVectors)
        return nullptr;
    ZVL_ASSERT_AS(apiVectors->GetNumItems() >= 0, "apiVectors->GetNumItems() >= 0");
    const size_t n = static_cast<size_t>(std::max(0, apiVectors->GetNumItems()));
    // No vector, nothing to draw: the vector drawables take no empty arrays.
    if (n == 0)
        return nullptr;

    // Positions first: they decide whether the vectors can be placed at all.
    zvl::ref<FeatureVecPositions> positions;
    const KRFEMResultMappingType mapping = pDataVec->GetResultMapping();
    const FeatureVecPositions* pCurrent = CurrentVertexArray();
    if (mapping == KRFEM_RESMAPPING_NODES)
    {
        positions = vertexArray;
        ZVL_ASSERT_AS(vertexArray->size() == n, "vertexArray->size() == vecRes->size()");
    }
    else if (mapping == KRFEM_RESMAPPING_ELEMENT || mapping == KRFEM_RESMAPPING_ELEMENT_NODES)
    {
        const bool bCorners = mapping == KRFEM_RESMAPPING_ELEMENT_NODES;
        const zvl::Array<unsigned int>* pTriangles = trianglesIndices.p();
        const zvl::Array<unsigned int>* pLines = linesIndices.p();
        const size_t numTriangles = pTriangles ? pTriangles->size() / 3 : 0;
        const size_t numLines = pLines ? pLines->size() / 2 : 0;
        positions = new FeatureVecPositions;
        positions->reserve(bCorners ? 3 * numTriangles + 2 * numLines : numTriangles + numLines);
        if (!pCurrent || !FeatureVecAppendPolygonPositions(pTriangles, 3, bCorners, *pCurrent, positions.p()) ||
            !FeatureVecAppendPolygonPositions(pLines, 2, bCorners, *pCurrent, positions.p()))
            return nullptr;
    }
    else
    {
        ZVL_ASSERT_AS(false, "Unsupported result mapping");
    }
    // An unsupported mapping has no positions; vectors that do not match
    // their positions in number cannot be drawn.
    if (positions.isNull() || positions->size() != n)
        return nullptr;

    // The vectors as drawn and their colours.
    const bool bClamp = clampMin <= clampMax;
    const bool bFilter = filterMin <= filterMax;
    zvl::ref<FeatureVecPositions> vectors = new FeatureVecPositions(n);
    zvl::ref<zvl::Array<zvl::Color3f>> colors;
    const KRRealArray* pValues = nullptr;
    if (mapper && pDataScl)
    {
        colors = new zvl::Array<zvl::Color3f>(n);
        pValues = pDataScl->GetResults();
    }
    const size_t numValues = pValues ? static_cast<size_t>(std::max(0, pValues->GetNumItems())) : 0;
    const KRVector* in = apiVectors->GetDataPtr();
    zvl::Vec3f* out = vectors->ptr();
    for (size_t i = 0; i < n; ++i)
    {
        out[i] = FeatureVecDrawn(in[i], scaleFactor, bClamp, clampMin, clampMax, bFilter, filterMin, filterMax);
        if (colors.notNull())
        {
            const double value = i < numValues ? pValues->GetDataPtr()[i] : KR_UNDEFINED_REAL;
            (*colors)[i] = zvl::Color3f(mapper->mapToColor(value));
        }
    }

    const zvl::Color3f singleColor = KRZvlConvertApi::toColor3f(color);
    if (simple)
    {
        zvl::ref<zvl::DrawableVectorsSimple> drawable =
            new zvl::DrawableVectorsSimple("u_transformationMatrix", "u_color");
        drawable->setHeadRelativeLength(static_cast<float>(headRelativeLength));
        drawable->setHeadRelativeRadius(static_cast<float>(headRelativeRadius));
        drawable->setVectorType(
            static_cast<zvl::DrawableVectorsSimple::VectorType>(KRVectorGlyphs::GlyphType(vectorType)));
        drawable->generate();
        drawable->setSingleColor(singleColor);
        drawable->setColors(colors.p());
        drawable->setVectors(positions.p(), vectors.p());
        return drawable.p();
    }

    zvl::ref<zvl::DrawableVectors> drawable = new zvl::DrawableVectors("u_transformationMatrix", "u_color");
    drawable->setVectors(positions.p(), vectors.p());
    KRVectorGlyphs::SetArrowGlyph(drawable.p(), vectorType, static_cast<float>(shaftRelativeRadius),
                                  static_cast<float>(headRelativeRadius), static_cast<float>(headRelativeLength));
    drawable->setSingleColor(singleColor);
    drawable->setColors(colors.p());
    return drawable.p();
}
