// Fringe texture coordinates: one (s, t) per drawn vertex from the value the
// result mapping puts at it. One pass over the vertices (node mapping) or
// the primitives (element mappings: one legend lookup per primitive, shared
// by its vertices); nothing is allocated but the output. The values are
// gathered in chunks and mapped by the legend a chunk at a time (see
// KRTextureCoordBatch).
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
#include "zvlAssert.h"

#include <bitset>
#include <cmath>

namespace {

// Values go to the legend in chunks: a chunk of gathered values is mapped to
// colour indices in one MapFringeColors call (its vectorised contiguous
// path), and the coordinates come from a table of the legend's index
// coordinates filled as indices are met. That is what the legend's per-value
// coordinate gives whenever it maps by colour index: on even levels, and for
// values outside the range. Legends of uneven levels interpolate within a
// level, so there each value goes through the per-value coordinate.
class KRTextureCoordBatch
{
public:
    static constexpr int kChunk = 1024;
    static constexpr int kMaxTable = 4096;

    KRTextureCoordBatch(const KRColorLegend& legend, const KRRealArray& values, bool bScale, double dFactor)
        : m_legend(legend), m_pdValues(values.GetDataPtr()), m_nValues(values.GetNumItems()), m_bScale(bScale),
          m_dFactor(dFactor), m_bByIndex(legend.HasEvenSpacedLevels())
    {
    }

    // Queues the value at index i for the target; indices outside the values
    // queue nothing (false). The sink gets (target, coordinate) in queue
    // order.
    template <class Sink>
    bool Add(long long i, unsigned int uTarget, Sink& sink)
    {
        if (i < 0 || i >= m_nValues)
            return false;
        double v = m_pdValues[i];
        if (m_bScale && !KRIsUndefined(v))
            v *= m_dFactor;
        m_adValues[m_n] = v;
        m_auTargets[m_n] = uTarget;
        if (++m_n == kChunk)
            Flush(sink);
        return true;
    }

    template <class Sink>
    void Flush(Sink& sink)
    {
        if (m_n == 0)
            return;
        if (m_bByIndex)
        {
            m_legend.MapFringeColors(m_adValues, m_n, nullptr, m_n, m_ausColors);
            for (int k = 0; k < m_n; ++k)
                sink(m_auTargets[k], Lookup(m_ausColors[k]));
        }
        else
        {
            for (int k = 0; k < m_n; ++k)
            {
                float s = 0.0f, t = 0.0f;
                m_legend.GetTextureCoordinates(m_adValues[k], &s, &t);
                sink(m_auTargets[k], zvl::Vector2<float>(s, t));
            }
        }
        m_n = 0;
    }

private:
    // Each colour index asks the legend once; a call over a few vertices
    // asks only for the indices it meets.
    zvl::Vector2<float> Lookup(unsigned short usColor)
    {
        if (usColor < kMaxTable && m_filled[usColor])
            return m_table[usColor];
        float s = 0.0f, t = 0.0f;
        m_legend.GetTextureCoordinates(usColor, &s, &t);
        if (usColor < kMaxTable)
        {
            m_table[usColor].set(s, t);
            m_filled[usColor] = true;
        }
        return zvl::Vector2<float>(s, t);
    }

    const KRColorLegend& m_legend;
    const double* m_pdValues;
    long long m_nValues;
    bool m_bScale;
    double m_dFactor;
    bool m_bByIndex;
    int m_n = 0;
    std::bitset<kMaxTable> m_filled;
    double m_adValues[kChunk];
    unsigned short m_ausColors[kChunk];
    unsigned int m_auTargets[kChunk];
    zvl::Vector2<float> m_table[kMaxTable];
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
    const zvl::Vector2<float> undefined(fUndefS, fUndefT);

    const KRDataPartScalarResult* pData = scalarResult.GetDataScalarPart();
    const KRRealArray* paValues = pData ? pData->GetResults(mapping) : nullptr;
    const bool bValues = paValues && paValues->GetNumItems() > 0;
    // Node values reach every vertex in one pass, which writes the undefined
    // ones itself: the output is written once, not twice.
    if (!(bValues && mapping == KRFEM_RESMAPPING_NODES))
    {
        for (size_t v = 0; v < nVertices; ++v)
            pOut[v] = undefined;
    }
    ZVL_ASSERT_RETURN(pData, coords);
    if (!bValues)
        return coords;

    bool bScale = false;
    double dFactor = 1.0;
    const KRFrame* pFrame = m_pParentFrame;
    const KRFrameGenerator* pGenerator = pFrameSet ? pFrameSet->GetGenerator() : nullptr;
    if (pGenerator && pGenerator->GetModeShapeInterpolateScalars() && pFrame &&
        pFrame->GetFrameType() == KR_FRAME_TYPE_MODE_SHAPE && !pFrameSet->GetShaderBasedModeShapeAnimationActive())
    {
        bScale = true;
        dFactor = std::fabs(static_cast<double>(pFrame->GetModeShapeInterpolationFactor()));
    }
    // About 46 KB of chunk buffers and coordinate table, on the stack: the
    // output stays the only allocation.
    KRTextureCoordBatch batch(legend, *paValues, bScale, dFactor);
    // Targets are vertices, or primitives whose coordinate goes to their
    // k vertices.
    auto toVertex = [pOut](unsigned int v, const zvl::Vector2<float>& coord) { pOut[v] = coord; };

    const unsigned int* piVertexNodes = vertexNodeIndices.size() > 0 ? vertexNodeIndices.ptr() : nullptr;
    const size_t nVertexNodes = vertexNodeIndices.size();
    if (mapping == KRFEM_RESMAPPING_NODES)
    {
        const size_t n = nVertices < nVertexNodes ? nVertices : nVertexNodes;
        for (size_t v = 0; v < n; ++v)
        {
            if (!batch.Add(piVertexNodes[v], static_cast<unsigned int>(v), toVertex))
                pOut[v] = undefined;
        }
        batch.Flush(toVertex);
        for (size_t v = n; v < nVertices; ++v)
            pOut[v] = undefined;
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
    auto toPrimitive = [&](unsigned int p, const zvl::Vector2<float>& coord) {
        for (size_t j = 0; j < k; ++j)
        {
            const unsigned int v = piIndices[size_t(p) * k + j];
            if (v < nVertices)
                pOut[v] = coord;
        }
    };

    if (mapping == KRFEM_RESMAPPING_ELEMENT)
    {
        for (size_t p = 0; p < nUsable; ++p)
            batch.Add(piSources[p], static_cast<unsigned int>(p), toPrimitive);
        batch.Flush(toPrimitive);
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
            if (iStart >= 0)
                batch.Add(static_cast<long long>(iStart) + ubSurface, static_cast<unsigned int>(p), toPrimitive);
        }
        batch.Flush(toPrimitive);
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
            // The first place of the node in the element (KRFindInt's answer
            // with occurrence 1), scanned in place: elements hold a few nodes.
            const int iNode = static_cast<int>(piVertexNodes[v]);
            int iLocal = -1;
            for (long long j = iStart; j < iEnd; ++j)
            {
                if (piConnectivity[j] == iNode)
                {
                    iLocal = static_cast<int>(j - iStart);
                    break;
                }
            }
            if (iLocal >= 0)
                batch.Add(iStart + iLocal, v, toVertex);
        }
    }
    batch.Flush(toVertex);
    return coords;
}
