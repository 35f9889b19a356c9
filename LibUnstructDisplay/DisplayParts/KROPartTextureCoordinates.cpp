// Fringe texture coordinates: one (s, t) per drawn vertex from the value the
// result mapping puts at it. One pass over the vertices (node mapping) or
// the primitives (element mappings: one legend lookup per primitive, shared
// by its vertices); nothing is allocated but the output.
//
// Every value is read at an index taken from the render data or the
// element topology, and results come from files: node, element, element-node
// and element-surface indices are compared with the value count, and vertex
// indices with the output size, before use. A vertex whose value index is
// outside the values (a surface start of -1 without neighbour information, a
// beam face of 255, a node missing from its element) keeps the undefined
// colour's coordinate.

#include "KROPart.h"

#include "KROColorLegend.h"
#include "KRODataFEMElements.h"
#include "KRODataFEMPart.h"
#include "KRODataScalarResult.h"
#include "KROFrame.h"
#include "KROFrameGenerator.h"
#include "KROFrameSet.h"
#include "KROPartResults.h"
#include "KROSort.h"
#include "zvlAssert.h"

#include <cmath>

namespace {

// The coordinate of the value at an index of the value array; indices
// outside it write nothing.
struct KRTextureCoordValueReader
{
    const KRColorLegend& legend;
    const double* pdValues;
    long long nValues;
    bool bScale;
    double dFactor;

    bool Get(long long i, zvl::Vector2<float>* pCoord) const
    {
        if (i < 0 || i >= nValues)
            return false;
        double v = pdValues[i];
        if (bScale && !KRIsUndefined(v))
            v *= dFactor;
        float s = 0.0f, t = 0.0f;
        legend.GetTextureCoordinates(v, &s, &t);
        pCoord->set(s, t);
        return true;
    }
};

} // namespace

zvl::ref<zvl::Array<zvl::Vector2<float>>> KRPart::CreateResultVertexTextureCoordinates(
    const KRFrameSet* pFrameSet, KRFEMResultMappingType mapping, unsigned long ulNumVertices,
    const KRColorLegend& legend, const KRPartScalarResult& scalarResult, const zvl::Array<unsigned int>& indices,
    unsigned int numVerticesPerPrimitive, const zvl::Array<unsigned int>& vertexNodeIndices,
    const zvl::Array<unsigned int>* primitiveSourceElementIndices,
    const zvl::Array<unsigned char>* primitiveSourceElementSurfaceLocalIndices) const
{
    zvl::ref<zvl::Array<zvl::Vector2<float>>> coords = new zvl::Array<zvl::Vector2<float>>;
    if (ulNumVertices == 0)
        return coords;

    float fUndefS = 0.0f, fUndefT = 0.0f;
    legend.GetTextureCoordinates(static_cast<unsigned short>(0), &fUndefS, &fUndefT);
    const size_t nVertices = static_cast<size_t>(ulNumVertices);
    coords->resize(nVertices);
    zvl::Vector2<float>* pOut = coords->ptr();
    for (size_t v = 0; v < nVertices; ++v)
        pOut[v].set(fUndefS, fUndefT);

    const KRDataPartScalarResult* pData = scalarResult.GetDataScalarPart();
    ZVL_ASSERT_RETURN(pData, coords);
    const KRRealArray* paValues = pData->GetResults(mapping);
    if (!paValues || paValues->GetNumItems() == 0)
        return coords;

    KRTextureCoordValueReader reader{legend, paValues->GetDataPtr(), paValues->GetNumItems(), false, 1.0};
    const KRFrame* pFrame = m_pParentFrame;
    const KRFrameGenerator* pGenerator = pFrameSet ? pFrameSet->GetGenerator() : nullptr;
    if (pGenerator && pGenerator->GetModeShapeInterpolateScalars() && pFrame &&
        pFrame->GetFrameType() == KR_FRAME_TYPE_MODE_SHAPE && !pFrameSet->GetShaderBasedModeShapeAnimationActive())
    {
        reader.bScale = true;
        reader.dFactor = std::fabs(static_cast<double>(pFrame->GetModeShapeInterpolationFactor()));
    }

    const unsigned int* piVertexNodes = vertexNodeIndices.size() > 0 ? vertexNodeIndices.ptr() : nullptr;
    const size_t nVertexNodes = vertexNodeIndices.size();
    if (mapping == KRFEM_RESMAPPING_NODES)
    {
        const size_t n = nVertices < nVertexNodes ? nVertices : nVertexNodes;
        for (size_t v = 0; v < n; ++v)
            reader.Get(piVertexNodes[v], pOut + v);
        return coords;
    }
    if (mapping != KRFEM_RESMAPPING_ELEMENT && mapping != KRFEM_RESMAPPING_ELEMENT_NODES &&
        mapping != KRFEM_RESMAPPING_ELEMENT_SURFACES)
    {
        ZVL_FAIL_MSG("Unsupported result mapping type");
        return coords;
    }

    // The element mappings walk primitives of k vertices each.
    const size_t k = numVerticesPerPrimitive;
    ZVL_ASSERT_RETURN(k > 0 && indices.size() % k == 0, coords);
    ZVL_ASSERT_RETURN(primitiveSourceElementIndices, coords);
    const size_t nPrimitives = indices.size() / k;
    const unsigned int* piIndices = nPrimitives > 0 ? indices.ptr() : nullptr;
    const size_t nSources = primitiveSourceElementIndices->size();
    const unsigned int* piSources = nSources > 0 ? primitiveSourceElementIndices->ptr() : nullptr;
    const size_t nUsable = nPrimitives < nSources ? nPrimitives : nSources;
    // One coordinate for all k vertices of a primitive.
    auto spread = [&](size_t p, const zvl::Vector2<float>& coord) {
        for (size_t j = 0; j < k; ++j)
        {
            const unsigned int v = piIndices[p * k + j];
            if (v < nVertices)
                pOut[v] = coord;
        }
    };

    if (mapping == KRFEM_RESMAPPING_ELEMENT)
    {
        for (size_t p = 0; p < nUsable; ++p)
        {
            zvl::Vector2<float> coord;
            if (reader.Get(piSources[p], &coord))
                spread(p, coord);
        }
        return coords;
    }

    const KRDataFEMElements* pElements = m_pDataPart ? m_pDataPart->GetElements() : nullptr;
    ZVL_ASSERT_RETURN(pElements, coords);
    const long long nElements = pElements->GetNumElements();

    if (mapping == KRFEM_RESMAPPING_ELEMENT_SURFACES)
    {
        ZVL_ASSERT_RETURN(primitiveSourceElementSurfaceLocalIndices, coords);
        const zvl::Array<unsigned char>& surfaces = *primitiveSourceElementSurfaceLocalIndices;
        const size_t n = nUsable < surfaces.size() ? nUsable : surfaces.size();
        for (size_t p = 0; p < n; ++p)
        {
            const long long e = piSources[p];
            const unsigned char ubSurface = surfaces[p];
            if (e >= nElements || ubSurface == 255)
                continue;
            const int iStart = pElements->GetElementSurfaceStart(static_cast<int>(e));
            zvl::Vector2<float> coord;
            if (iStart >= 0 && reader.Get(static_cast<long long>(iStart) + ubSurface, &coord))
                spread(p, coord);
        }
        return coords;
    }

    // Element nodes: each vertex takes the value at its node's first place
    // in the source element's connectivity.
    const int* piStarts = pElements->GetElementStartsPtr();
    const KRIntArray& aiConnectivity = pElements->GetElementNodes();
    const int* piConnectivity = aiConnectivity.GetDataPtr();
    const long long nConnectivity = aiConnectivity.GetNumItems();
    for (size_t p = 0; p < nUsable; ++p)
    {
        const long long e = piSources[p];
        if (e >= nElements)
            continue;
        const long long iStart = piStarts[e];
        const long long iEnd = e + 1 < nElements ? piStarts[e + 1] : nConnectivity;
        const bool bNodesKnown = iStart >= 0 && iStart < iEnd && iEnd <= nConnectivity;
        ZVL_ASSERT(bNodesKnown);
        if (!bNodesKnown)
            continue;
        for (size_t j = 0; j < k; ++j)
        {
            const unsigned int v = piIndices[p * k + j];
            if (v >= nVertices || v >= nVertexNodes)
                continue;
            const int iLocal = KRFindInt(piConnectivity + iStart, static_cast<int>(iEnd - iStart),
                                         static_cast<int>(piVertexNodes[v]), 1);
            if (iLocal >= 0)
                reader.Get(iStart + iLocal, pOut + v);
        }
    }
    return coords;
}
