// Fringe texture coordinates: one (s, t) per drawn vertex from the value the
// result mapping puts at it, in one pass over the vertices or primitives,
// nothing allocated but the output.
//
// Strategy. Values are gathered a chunk at a time and mapped a chunk at a
// time (KRTextureCoordBatch). A primitive whose source value is the one the
// previous primitive queued (the triangles of one element or face) shares
// that value's mapping instead of mapping it again. On even levels a chunk
// goes through the legend's MapFringeColors (its vectorised contiguous path)
// and each colour index becomes a coordinate through a small direct-mapped
// cache of the legend's index coordinates: that is the legend's per-value
// coordinate whenever it maps by colour index. A large call (eight vertices
// or more per colour index) instead keeps the coordinate of every colour index in the last
// entries of its own output, maps the vertices before them by plain reads,
// and maps those last vertices through the cache at the end (neighbouring
// vertices jump between distant indices, which a small cache keeps
// missing). On uneven linear levels a value inside the range is
// interpolated within its level, found through a uniform grid over the
// range whose buckets name the first candidate level (a step or two of
// compares); values outside the range, NaN, logarithmic legends and legends
// whose level maxima do not ascend ask the legend's per-value coordinate.
// Both fast paths repeat the legend's arithmetic step for step, so the
// coordinates are bit for bit the legend's.
//
// Element mappings write through the primitive index list. As long as the
// primitives name the vertices in order (each primitive its own next k
// vertices, as flat shading draws them) every vertex gets its coordinate
// once, in order; at the first primitive off that layout the vertices not written
// yet take the undefined coordinate and the rest is written where the list
// says (a later primitive wins a shared vertex). So there is no clearing
// pass over the whole output before the values are written. In order, the
// output is touched a block (4096 vertices) ahead of the writes with the
// undefined coordinate: the fresh pages fault in a tight loop and the
// values then land in cache; faulting them between the reads of the index
// list measured slower.
//
// Every value is read at an index taken from the render data or the
// element topology, and results come from files: node, element, element-node
// and element-surface indices are compared with the value count, and vertex
// indices with the output size, before use. A vertex whose value index is
// outside the values (a surface start of -1 without neighbour information, a
// beam face of 255, a node missing from its element) keeps the undefined
// colour's coordinate.

#include "DisplayParts/KROPart.h"

#include "KROColorLegend.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayParts/KROPartResults.h"
#include "zvlAssert.h"

#include <algorithm>
#include <cmath>

namespace {

// A coordinate as plain data: the chunk and cache tables are not cleared
// on construction.
struct KRTexCoordST
{
    float s;
    float t;
};

// Colour index -> the legend's coordinate of that index, one entry per
// slot (index modulo the slot count). Neighbouring values take neighbouring
// indices, so a window of indices stays in the cache; a miss asks the legend.
class KRTexCoordColorCache
{
public:
    static constexpr size_t kMaxSlots = 2048;

    // About one slot per eight values expected, 64 to kMaxSlots: a call
    // over a few vertices prepares a few slots. Unused: nothing prepared.
    KRTexCoordColorCache(const KRColorLegend& legend, size_t nValuesExpected, bool bUsed) : m_legend(legend)
    {
        if (!bUsed)
            return;
        size_t nSlots = 64;
        while (nSlots < kMaxSlots && nSlots * 8 < nValuesExpected)
            nSlots *= 2;
        m_mask = nSlots - 1;
        // Slot i starts tagged with an index that belongs to slot i ^ 1, so
        // no index finds an entry it did not fill.
        for (size_t i = 0; i < nSlots; ++i)
            m_ausTags[i] = static_cast<unsigned short>(i ^ 1u);
    }

    KRTexCoordST Get(unsigned short usColor)
    {
        const size_t i = usColor & m_mask;
        if (m_ausTags[i] != usColor)
        {
            float s = 0.0f, t = 0.0f;
            m_legend.GetTextureCoordinates(usColor, &s, &t);
            m_aCoords[i] = KRTexCoordST{s, t};
            m_ausTags[i] = usColor;
        }
        return m_aCoords[i];
    }

private:
    const KRColorLegend& m_legend;
    size_t m_mask = 0;
    unsigned short m_ausTags[kMaxSlots];
    KRTexCoordST m_aCoords[kMaxSlots];
};

// The legend's per-value coordinate on uneven linear levels for values
// within the range: the first level whose maximum is not below the value
// (what the legend's level search answers when the maxima ascend), then the
// legend's interpolation within that level, in the same operations. A
// uniform grid over the range names, per bucket, the first level whose
// maximum reaches the bucket's lower edge; from there the answer is a step
// or two of compares, whichever bucket rounding picked. Map answers false
// where the legend must be asked: values outside [min, max] (the legend's
// tolerance, below, above, undefined), NaN, no level found, or a legend the
// grid does not serve (logarithmic, more than kMaxLevels levels, maxima not
// ascending, a range without positive finite width).
class KRTexCoordLevelGrid
{
public:
    static constexpr int kMaxLevels = 256;

    KRTexCoordLevelGrid(const KRColorLegend& legend, bool bUsed) : m_legend(legend)
    {
        if (!bUsed)
            return;
        const KRRealRange range = legend.GetRange();
        m_dMin = range.min;
        m_dMax = range.max;
        m_n = legend.GetNumLevels();
        if (legend.GetLogarithmic() || m_n < 1 || m_n > kMaxLevels || !(m_dMax > m_dMin))
            return;
        for (int i = 0; i < m_n; ++i)
        {
            const KRLegendLevel& level = legend.GetLevel(i);
            const KRRealRange& r = level.GetRange();
            m_adMax[i] = r.max;
            m_adLow[i] = r.min;
            m_adWidth[i] = r.max - r.min;
            m_afFrom[i] = level.GetFromSCoord();
            m_afSpan[i] = level.GetToSCoord() - level.GetFromSCoord();
            if (std::isnan(r.max) || (i > 0 && !(m_adMax[i] >= m_adMax[i - 1])))
                return;
        }
        m_nBuckets = 4 * m_n;
        m_dBucketScale = m_nBuckets / (m_dMax - m_dMin);
        if (!std::isfinite(m_dBucketScale) || !std::isfinite(m_dMin))
            return;
        int iLevel = 0;
        for (int b = 0; b < m_nBuckets; ++b)
        {
            const double dEdge = m_dMin + b / m_dBucketScale;
            while (iLevel < m_n && m_adMax[iLevel] < dEdge)
                ++iLevel;
            m_ausGuide[b] = static_cast<unsigned short>(iLevel);
        }
        m_bUsable = true;
    }

    bool Map(double v, KRTexCoordST* pCoord)
    {
        if (!m_bUsable || !(v >= m_dMin && v <= m_dMax))
            return false;
        int b = static_cast<int>((v - m_dMin) * m_dBucketScale);
        b = b < m_nBuckets ? b : m_nBuckets - 1;
        int i = m_ausGuide[b];
        while (i > 0 && !(m_adMax[i - 1] < v))
            --i;
        while (i < m_n && m_adMax[i] < v)
            ++i;
        if (i >= m_n)
            return false;
        if (!m_bRowKnown)
        {
            // The legend gives the first such value itself; its t is the
            // row every level coordinate lies on.
            m_legend.GetTextureCoordinates(v, &pCoord->s, &pCoord->t);
            m_fRowT = pCoord->t;
            m_bRowKnown = true;
            return true;
        }
        float f = static_cast<float>((v - m_adLow[i]) / m_adWidth[i]);
        if (!(f > 0.0001f))
            f = 0.0001f;
        if (f > 0.9999f)
            f = 0.9999f;
        pCoord->s = m_afFrom[i] + m_afSpan[i] * f;
        pCoord->t = m_fRowT;
        return true;
    }

private:
    const KRColorLegend& m_legend;
    bool m_bUsable = false;
    bool m_bRowKnown = false;
    float m_fRowT = 0.0f;
    int m_n = 0;
    int m_nBuckets = 0;
    double m_dMin = 0.0;
    double m_dMax = 0.0;
    double m_dBucketScale = 0.0;
    double m_adMax[kMaxLevels];
    double m_adLow[kMaxLevels];
    double m_adWidth[kMaxLevels];
    float m_afFrom[kMaxLevels];
    float m_afSpan[kMaxLevels];
    unsigned short m_ausGuide[4 * kMaxLevels];
};

// Values go to the legend a chunk at a time; the sink gets (target,
// coordinate) in queue order. With bShare (primitive targets) each queued
// item is a target and a value slot, and an item whose value index is the
// previous item's shares its slot, so the triangles of one element or face
// map their value once; without it (vertex targets, whose neighbours rarely
// share a value index) item and slot are one.
template <bool bShare>
class KRTextureCoordBatch
{
public:
    static constexpr int kChunk = 1024;

    KRTextureCoordBatch(const KRColorLegend& legend, const KRRealArray& values, bool bScale, double dFactor,
                        size_t nValuesExpected)
        : m_legend(legend), m_pdValues(values.GetDataPtr()), m_nValues(values.GetNumItems()), m_bScale(bScale),
          m_dFactor(dFactor), m_bByIndex(legend.HasEvenSpacedLevels()), m_cache(legend, nValuesExpected, m_bByIndex),
          m_grid(legend, !m_bByIndex)
    {
    }

    // Queues the value at index i for the target; an index outside the
    // values queues nothing (false).
    template <class Sink>
    bool Add(long long i, unsigned int uTarget, Sink& sink)
    {
        if (i < 0 || i >= m_nValues)
            return false;
        if (m_nItems == kChunk)
            Flush(sink);
        if (!bShare || i != m_iLast)
        {
            double v = m_pdValues[i];
            if (m_bScale && !KRIsUndefined(v))
                v *= m_dFactor;
            m_adValues[m_nSlots++] = v;
            m_iLast = i;
        }
        m_auTargets[m_nItems] = uTarget;
        if (bShare)
            m_ausSlots[m_nItems] = static_cast<unsigned short>(m_nSlots - 1);
        ++m_nItems;
        return true;
    }

    template <class Sink>
    void Flush(Sink& sink)
    {
        if (m_nItems == 0)
            return;
        if (bShare)
        {
            MapSlots();
            for (int k = 0; k < m_nItems; ++k)
                sink(m_auTargets[k], m_aCoords[m_ausSlots[k]]);
        }
        else if (m_bByIndex)
        {
            m_legend.MapFringeColors(m_adValues, m_nSlots, nullptr, m_nSlots, m_ausColors);
            for (int k = 0; k < m_nItems; ++k)
                sink(m_auTargets[k], Lookup(m_ausColors[k]));
        }
        else
        {
            MapSlots();
            for (int k = 0; k < m_nItems; ++k)
                sink(m_auTargets[k], m_aCoords[k]);
        }
        m_nItems = 0;
        m_nSlots = 0;
        m_iLast = -1;
    }

    bool MapsByIndex() const { return m_bByIndex; }

    // Coordinates of the colour indices below nTable, read instead of the
    // cache while set (nullptr: the cache again). Flush before changing it.
    void SetIndexTable(const zvl::Vector2<float>* pTable, size_t nTable)
    {
        m_pTable = pTable;
        m_nTable = pTable ? nTable : 0;
    }

private:
    KRTexCoordST Lookup(unsigned short usColor)
    {
        if (usColor < m_nTable)
            return KRTexCoordST{m_pTable[usColor].x(), m_pTable[usColor].y()};
        return m_cache.Get(usColor);
    }

    void MapSlots()
    {
        if (m_bByIndex)
        {
            m_legend.MapFringeColors(m_adValues, m_nSlots, nullptr, m_nSlots, m_ausColors);
            for (int k = 0; k < m_nSlots; ++k)
                m_aCoords[k] = Lookup(m_ausColors[k]);
            return;
        }
        for (int k = 0; k < m_nSlots; ++k)
        {
            if (!m_grid.Map(m_adValues[k], &m_aCoords[k]))
                m_legend.GetTextureCoordinates(m_adValues[k], &m_aCoords[k].s, &m_aCoords[k].t);
        }
    }

    const KRColorLegend& m_legend;
    const double* m_pdValues;
    long long m_nValues;
    bool m_bScale;
    double m_dFactor;
    bool m_bByIndex;
    int m_nItems = 0;
    int m_nSlots = 0;
    long long m_iLast = -1;
    const zvl::Vector2<float>* m_pTable = nullptr;
    size_t m_nTable = 0;
    double m_adValues[kChunk];
    unsigned short m_ausColors[kChunk];
    KRTexCoordST m_aCoords[kChunk];
    unsigned int m_auTargets[kChunk];
    unsigned short m_ausSlots[bShare ? kChunk : 1];
    KRTexCoordColorCache m_cache;
    KRTexCoordLevelGrid m_grid;
};

// Writes of the element mappings through the primitive index list: while
// each primitive names the next k vertices, every vertex is written once in
// order (a primitive without a value writes the undefined coordinate on its
// own vertices); the first primitive off that layout gives every vertex not
// yet written the undefined coordinate, and from then on only values are
// written, where the list says. In order, the output is touched a block
// ahead (see the file comment). Call Enter for every primitive in order
// before queueing its values.
class KRTexCoordPrimitiveWalk
{
public:
    KRTexCoordPrimitiveWalk(zvl::Vector2<float>* pOut, size_t nVertices, const unsigned int* piIndices, size_t k,
                            const zvl::Vector2<float>& undefined)
        : m_pOut(pOut), m_nVertices(nVertices), m_piIndices(piIndices), m_k(k), m_undefined(undefined),
          m_nTouchLimit(nVertices)
    {
    }

    // Whether primitive p, entered next, draws the next k vertices below
    // nLimit.
    bool IsNextInOrder(size_t p, size_t nLimit) const
    {
        if (!m_bInOrder || m_k > nLimit - std::min(nLimit, m_nWritten))
            return false;
        const unsigned int* pi = m_piIndices + p * m_k;
        for (size_t j = 0; j < m_k; ++j)
        {
            if (pi[j] != m_nWritten + j)
                return false;
        }
        return true;
    }

    // Writes stay below nLimit (the output's index table): the block-ahead
    // touch stops there, and Enter refuses a primitive that would not write
    // in order below it.
    void SetLimit(size_t nLimit) { m_nTouchLimit = nLimit; }

    // False, and nothing entered, for a primitive that would not write in
    // order below the limit while one is set.
    bool Enter(size_t p)
    {
        if (!m_bInOrder)
            return true;
        if (IsNextInOrder(p, m_nTouchLimit))
        {
            m_nWritten += m_k;
            ++m_nInOrder;
            if (m_nWritten > m_nTouched)
            {
                const size_t nEnd = std::min(m_nTouchLimit, m_nTouched + 4096);
                std::fill(m_pOut + m_nTouched, m_pOut + nEnd, m_undefined);
                m_nTouched = nEnd;
            }
            return true;
        }
        if (m_nTouchLimit < m_nVertices)
            return false;
        std::fill(m_pOut + m_nWritten, m_pOut + m_nVertices, m_undefined);
        m_bInOrder = false;
        return true;
    }

    // The entered primitive has no value.
    void Skip()
    {
        if (m_bInOrder)
            std::fill(m_pOut + (m_nWritten - m_k), m_pOut + m_nWritten, m_undefined);
    }

    // Vertex v of the entered primitive has no value.
    void SkipVertex(size_t v)
    {
        if (m_bInOrder)
            m_pOut[v] = m_undefined;
    }

    // Primitives entered while in order: primitive p of them draws vertices
    // p * k to p * k + k - 1.
    size_t NumInOrder() const { return m_nInOrder; }

    // After the last primitive: vertices no primitive wrote.
    void Finish()
    {
        if (m_bInOrder)
            std::fill(m_pOut + m_nWritten, m_pOut + m_nVertices, m_undefined);
    }

private:
    zvl::Vector2<float>* m_pOut;
    size_t m_nVertices;
    const unsigned int* m_piIndices;
    size_t m_k;
    zvl::Vector2<float> m_undefined;
    size_t m_nWritten = 0;
    size_t m_nInOrder = 0;
    size_t m_nTouched = 0;
    size_t m_nTouchLimit;
    bool m_bInOrder = true;
};

// On even levels and at least eight vertices per colour index, the last
// entries of the output get the legend's coordinate of every colour index
// (see the file comment); answers where the table starts, or nVertices
// without one.
template <class Batch>
size_t KRTexCoordPlaceIndexTable(const KRColorLegend& legend, Batch& batch, zvl::Vector2<float>* pOut,
                                 size_t nVertices)
{
    const size_t nColors =
        static_cast<size_t>(KR_LEGEND_START_IDX) + static_cast<size_t>(std::max(0, legend.GetNumLevelColors()));
    if (!batch.MapsByIndex() || nColors > nVertices / 8)
        return nVertices;
    const size_t nTableAt = nVertices - nColors;
    for (size_t c = 0; c < nColors; ++c)
    {
        float s = 0.0f, t = 0.0f;
        legend.GetTextureCoordinates(static_cast<unsigned short>(c), &s, &t);
        pOut[nTableAt + c].set(s, t);
    }
    batch.SetIndexTable(pOut + nTableAt, nColors);
    return nTableAt;
}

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
    // Left uninitialised: every path below writes each vertex.
    coords->resize(nVertices);
    zvl::Vector2<float>* pOut = coords->ptr();
    const zvl::Vector2<float> undefined(fUndefS, fUndefT);
    auto fillUndefined = [&](size_t from) { std::fill(pOut + from, pOut + nVertices, undefined); };

    const KRDataPartScalarResult* pData = scalarResult.GetDataScalarPart();
    const KRRealArray* paValues = pData ? pData->GetResults(mapping) : nullptr;
    if (!paValues || paValues->GetNumItems() == 0)
    {
        fillUndefined(0);
        ZVL_ASSERT_RETURN(pData, coords);
        return coords;
    }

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
    const unsigned int* piVertexNodes = vertexNodeIndices.size() > 0 ? vertexNodeIndices.ptr() : nullptr;
    const size_t nVertexNodes = vertexNodeIndices.size();
    auto toVertex = [pOut](unsigned int v, const KRTexCoordST& c) { pOut[v].set(c.s, c.t); };

    if (mapping == KRFEM_RESMAPPING_NODES)
    {
        KRTextureCoordBatch<false> batch(legend, *paValues, bScale, dFactor, nVertices);
        const size_t n = nVertices < nVertexNodes ? nVertices : nVertexNodes;
        auto mapVertices = [&](size_t from, size_t to) {
            for (size_t v = from; v < to; ++v)
            {
                if (!batch.Add(piVertexNodes[v], static_cast<unsigned int>(v), toVertex))
                    pOut[v] = undefined;
            }
            batch.Flush(toVertex);
        };
        // On even levels a large call keeps the legend's coordinate of every
        // colour index in the last entries of the output while the vertices
        // before them are mapped (each lookup a plain read: neighbouring
        // vertices jump between distant indices, which a small cache keeps
        // missing), then maps the vertices of those entries through the
        // cache. Node vertices are independent, so the order is free.
        const size_t nTableAt = KRTexCoordPlaceIndexTable(legend, batch, pOut, nVertices);
        const size_t nFirst = n < nTableAt ? n : nTableAt;
        mapVertices(0, nFirst);
        batch.SetIndexTable(nullptr, 0);
        mapVertices(nFirst, n);
        fillUndefined(n);
        return coords;
    }
    if (mapping != KRFEM_RESMAPPING_ELEMENT && mapping != KRFEM_RESMAPPING_ELEMENT_NODES &&
        mapping != KRFEM_RESMAPPING_ELEMENT_SURFACES)
    {
        fillUndefined(0);
        ZVL_FAIL_MSG("Unsupported result mapping type");
        return coords;
    }

    // The element mappings walk primitives of k vertices each.
    const size_t k = numVerticesPerPrimitive;
    const KRDataFEMElements* pElements =
        mapping != KRFEM_RESMAPPING_ELEMENT && m_pDataPart ? m_pDataPart->GetElements() : nullptr;
    if (!(k > 0 && indices.size() % k == 0) || !primitiveSourceElementIndices ||
        (mapping != KRFEM_RESMAPPING_ELEMENT && !pElements) ||
        (mapping == KRFEM_RESMAPPING_ELEMENT_SURFACES && !primitiveSourceElementSurfaceLocalIndices))
    {
        fillUndefined(0);
        ZVL_ASSERT_RETURN(k > 0 && indices.size() % k == 0, coords);
        ZVL_ASSERT_RETURN(primitiveSourceElementIndices, coords);
        ZVL_ASSERT_RETURN(pElements, coords);
        ZVL_ASSERT_RETURN(primitiveSourceElementSurfaceLocalIndices, coords);
        return coords;
    }
    const size_t nPrimitives = indices.size() / k;
    const unsigned int* piIndices = nPrimitives > 0 ? indices.ptr() : nullptr;
    const size_t nSources = primitiveSourceElementIndices->size();
    const unsigned int* piSources = nSources > 0 ? primitiveSourceElementIndices->ptr() : nullptr;
    const size_t nUsable = nPrimitives < nSources ? nPrimitives : nSources;
    // On even levels a large call keeps an index table in the output's last
    // entries: primitives enter only while they write in order below it;
    // the first that would not ends the table, after the values still
    // queued are mapped through it.
    KRTexCoordPrimitiveWalk walk(pOut, nVertices, piIndices, k, undefined);
    // One coordinate for all k vertices of a primitive; those entered in
    // order draw the next k vertices, without a look at the index list.
    auto toPrimitive = [&](unsigned int p, const KRTexCoordST& c) {
        if (p < walk.NumInOrder())
        {
            zvl::Vector2<float>* pFirst = pOut + size_t(p) * k;
            for (size_t j = 0; j < k; ++j)
                pFirst[j].set(c.s, c.t);
            return;
        }
        for (size_t j = 0; j < k; ++j)
        {
            const unsigned int v = piIndices[size_t(p) * k + j];
            if (v < nVertices)
                pOut[v].set(c.s, c.t);
        }
    };

    if (mapping == KRFEM_RESMAPPING_ELEMENT)
    {
        KRTextureCoordBatch<true> batch(legend, *paValues, bScale, dFactor, nUsable);
        walk.SetLimit(KRTexCoordPlaceIndexTable(legend, batch, pOut, nVertices));
        for (size_t p = 0; p < nUsable; ++p)
        {
            if (!walk.Enter(p))
            {
                batch.Flush(toPrimitive);
                batch.SetIndexTable(nullptr, 0);
                walk.SetLimit(nVertices);
                walk.Enter(p);
            }
            if (!batch.Add(piSources[p], static_cast<unsigned int>(p), toPrimitive))
                walk.Skip();
        }
        batch.Flush(toPrimitive);
        walk.Finish();
        return coords;
    }

    const long long nElements = pElements->GetNumElements();
    if (mapping == KRFEM_RESMAPPING_ELEMENT_SURFACES)
    {
        KRTextureCoordBatch<true> batch(legend, *paValues, bScale, dFactor, nUsable);
        const zvl::Array<unsigned char>& surfaces = *primitiveSourceElementSurfaceLocalIndices;
        const size_t n = nUsable < surfaces.size() ? nUsable : surfaces.size();
        // The faces of one element come in a row: its surface start is
        // asked once.
        long long eLast = -1;
        int iStartLast = -1;
        walk.SetLimit(KRTexCoordPlaceIndexTable(legend, batch, pOut, nVertices));
        for (size_t p = 0; p < n; ++p)
        {
            if (!walk.Enter(p))
            {
                batch.Flush(toPrimitive);
                batch.SetIndexTable(nullptr, 0);
                walk.SetLimit(nVertices);
                walk.Enter(p);
            }
            const long long e = piSources[p];
            const unsigned char ubSurface = surfaces[p];
            if (e != eLast && e < nElements)
            {
                iStartLast = pElements->GetElementSurfaceStart(int(e));
                eLast = e;
            }
            const int iStart = e < nElements && ubSurface != 255 ? iStartLast : -1;
            if (iStart < 0 ||
                !batch.Add(static_cast<long long>(iStart) + ubSurface, static_cast<unsigned int>(p), toPrimitive))
                walk.Skip();
        }
        batch.Flush(toPrimitive);
        walk.Finish();
        return coords;
    }

    // Element nodes: each vertex takes the value at its node's first place
    // in the source element's connectivity.
    KRTextureCoordBatch<false> batch(legend, *paValues, bScale, dFactor, nUsable * k);
    const int* piStarts = pElements->GetElementStartsPtr();
    const KRIntArray& aiConnectivity = pElements->GetElementNodes();
    const int* piConnectivity = aiConnectivity.GetDataPtr();
    const long long nConnectivity = aiConnectivity.GetNumItems();
    walk.SetLimit(KRTexCoordPlaceIndexTable(legend, batch, pOut, nVertices));
    for (size_t p = 0; p < nUsable; ++p)
    {
        if (!walk.Enter(p))
        {
            batch.Flush(toVertex);
            batch.SetIndexTable(nullptr, 0);
            walk.SetLimit(nVertices);
            walk.Enter(p);
        }
        const long long e = piSources[p];
        if (e >= nElements)
        {
            walk.Skip();
            continue;
        }
        const long long iStart = piStarts[e];
        const long long iEnd = e + 1 < nElements ? piStarts[e + 1] : nConnectivity;
        const bool bNodesKnown = iStart >= 0 && iStart < iEnd && iEnd <= nConnectivity;
        ZVL_ASSERT(bNodesKnown);
        if (!bNodesKnown)
        {
            walk.Skip();
            continue;
        }
        for (size_t j = 0; j < k; ++j)
        {
            const unsigned int v = piIndices[p * k + j];
            if (v >= nVertices || v >= nVertexNodes)
            {
                walk.SkipVertex(v);
                continue;
            }
            // The first place of the node in the element (KRFindInt's answer
            // with occurrence 1), scanned in place: elements hold a few nodes.
            const int iNode = static_cast<int>(piVertexNodes[v]);
            long long iAt = iStart;
            while (iAt < iEnd && piConnectivity[iAt] != iNode)
                ++iAt;
            if (iAt == iEnd || !batch.Add(iAt, v, toVertex))
                walk.SkipVertex(v);
        }
    }
    batch.Flush(toVertex);
    walk.Finish();
    return coords;
}
