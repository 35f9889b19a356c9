// Splitting, node averaging and joining of feature results. Each works in one
// pass over flat arrays sized up front. Index arrays may come from files, so
// a vertex index at or past the vertex count, or a value position past the
// value array, is skipped (node averages) or gives an undefined value or
// position (splits, joins) instead of a read outside the arrays.

#include "Algorithms/KROFeatureExtractionResult.h"

#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"
#include "zvlAssert.h"
#include "zvlConstants.h"
#include "zvlTriangleVertexSplitter.h"

#include <cmath>
#include <vector>

namespace {

using UIntArray = zvl::Array<unsigned int>;
using Vec3fArray = zvl::Array<zvl::Vec3f>;

size_t SizeOf(const zvl::ref<UIntArray>& array)
{
    return array.notNull() ? array->size() : 0;
}

size_t SizeOf(const zvl::ref<Vec3fArray>& array)
{
    return array.notNull() ? array->size() : 0;
}

// 0, 1, ... count - 1, shifted by first.
zvl::ref<UIntArray> Consecutive(size_t first, size_t count)
{
    zvl::ref<UIntArray> result = new UIntArray(count);
    unsigned int* out = result->ptr();
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<unsigned int>(first + i);
    return result;
}

// The vertices at the given indices, appended at out[0..count-1]; the index
// record gets the index, or UNDEFINED_UINT for an index outside the vertices
// (whose copy is the origin).
void GatherVertices(const Vec3fArray* pVertices, const unsigned int* indices, size_t count, zvl::Vec3f* out,
                    unsigned int* originals)
{
    const size_t n = pVertices ? pVertices->size() : 0;
    const zvl::Vec3f* src = pVertices ? pVertices->ptr() : nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        const unsigned int v = indices[i];
        const bool valid = v < n;
        if (out)
            out[i] = valid ? src[v] : zvl::Vec3f(0.0f, 0.0f, 0.0f);
        originals[i] = valid ? v : zvl::UNDEFINED_UINT;
    }
}

// How many values each side of a result holds before and after the break
// between triangle and segment values, by mapping.
struct ValueLayout
{
    size_t numVertices;
    size_t numTriangles;
    size_t numLines;

    size_t First(KRFEMResultMappingType mapping, size_t numValues) const
    {
        switch (mapping)
        {
            case KRFEM_RESMAPPING_NODES: return numVertices;
            case KRFEM_RESMAPPING_ELEMENT:
            case KRFEM_RESMAPPING_ELEMENT_SURFACES: return numTriangles;
            case KRFEM_RESMAPPING_ELEMENT_NODES: return 3 * numTriangles;
            default: return numValues; // no layout: the values as they stand
        }
    }
    size_t Second(KRFEMResultMappingType mapping) const
    {
        switch (mapping)
        {
            case KRFEM_RESMAPPING_ELEMENT:
            case KRFEM_RESMAPPING_ELEMENT_SURFACES: return numLines;
            case KRFEM_RESMAPPING_ELEMENT_NODES: return 2 * numLines;
            default: return 0;
        }
    }
};

ValueLayout LayoutOf(const KRFeatureExtractionResult& result)
{
    return {SizeOf(result.vertexArray), SizeOf(result.trianglesIndices) / 3, SizeOf(result.linesIndices) / 2};
}

// Interleaves the values of two sides in the layout of the mapping: this
// side's first part, the other's first part, this side's second part, the
// other's. A position past a side's values gives the undefined value.
template <typename T>
std::vector<T> MergeValues(const T* a, size_t na, const ValueLayout& la, const T* b, size_t nb, const ValueLayout& lb,
                           KRFEMResultMappingType mapping, const T& undefined)
{
    const size_t fa = la.First(mapping, na);
    const size_t fb = lb.First(mapping, nb);
    const size_t sa = la.Second(mapping);
    const size_t sb = lb.Second(mapping);
    std::vector<T> out;
    out.reserve(fa + fb + sa + sb);
    auto copy = [&out, &undefined](const T* p, size_t n, size_t from, size_t count) {
        for (size_t i = from; i < from + count; ++i)
            out.push_back(i < n ? p[i] : undefined);
    };
    copy(a, na, 0, fa);
    copy(b, nb, 0, fb);
    copy(a, na, fa, sa);
    copy(b, nb, fb, sb);
    return out;
}

// The mapped result of a join: the values of both sides in the layout of
// their (common) mapping, in this side's result, made when it has none.
template <class Values, class T, class Result, class Get, class Set>
void AppendMapped(Result** ppThis, const Result* pOther, const ValueLayout& la, const ValueLayout& lb,
                  const T& undefined, Get getValues, Set setValues)
{
    Result* pThis = *ppThis;
    if (!pThis && !pOther)
        return;
    const KRFEMResultMappingType mapping = (pThis ? pThis : pOther)->GetResultMapping();
    const Values* pa = pThis ? getValues(*pThis) : nullptr;
    const Values* pb = pOther ? getValues(*pOther) : nullptr;
    const std::vector<T> merged =
        MergeValues<T>(pa ? pa->GetDataPtr() : nullptr, pa ? static_cast<size_t>(pa->GetNumItems()) : 0, la,
                       pb ? pb->GetDataPtr() : nullptr, pb ? static_cast<size_t>(pb->GetNumItems()) : 0, lb, mapping,
                       undefined);
    if (!pThis)
    {
        pThis = new Result;
        pThis->SetResultMapping(mapping);
        *ppThis = pThis;
    }
    Values* pValues = new Values;
    if (!merged.empty())
        pValues->CopyData(merged.data(), static_cast<int>(merged.size()));
    setValues(*pThis, pValues);
}

// The source elements of one polygon kind after a join: one per polygon of
// each side, UNDEFINED_UINT where a side has none. Null when neither side
// has any.
zvl::ref<UIntArray> MergeSources(const zvl::ref<UIntArray>& a, size_t numA, const zvl::ref<UIntArray>& b, size_t numB)
{
    if (SizeOf(a) == 0 && SizeOf(b) == 0)
        return a;
    zvl::ref<UIntArray> result = new UIntArray(numA + numB);
    unsigned int* out = result->ptr();
    for (size_t i = 0; i < numA; ++i)
        out[i] = i < SizeOf(a) ? a->get(i) : zvl::UNDEFINED_UINT;
    for (size_t i = 0; i < numB; ++i)
        out[numA + i] = i < SizeOf(b) ? b->get(i) : zvl::UNDEFINED_UINT;
    return result;
}

// This side's indices, then the other's shifted by the vertex offset, as a
// new array: the two sides may share arrays.
zvl::ref<UIntArray> MergeIndices(const zvl::ref<UIntArray>& a, const zvl::ref<UIntArray>& b, unsigned int offset)
{
    if (SizeOf(b) == 0)
        return a;
    const size_t na = SizeOf(a);
    const size_t nb = b->size();
    zvl::ref<UIntArray> result = new UIntArray(na + nb);
    unsigned int* out = result->ptr();
    for (size_t i = 0; i < na; ++i)
        out[i] = a->get(i);
    for (size_t i = 0; i < nb; ++i)
        out[na + i] = b->get(i) + offset;
    return result;
}

bool MappingsAgree(const KRDataPartScalarResult* a, const KRDataPartScalarResult* b)
{
    return !a || !b || a->GetResultMapping() == b->GetResultMapping();
}

bool MappingsAgree(const KRDataPartVectorResult* a, const KRDataPartVectorResult* b)
{
    return !a || !b || a->GetResultMapping() == b->GetResultMapping();
}

} // namespace

KRFeatureExtractionResult::KRFeatureExtractionResult()
    : pDataScl(nullptr),
      pDataVec(nullptr),
      pDataContour(nullptr),
      partIndex(-1),
      m_splittedNodes(false),
      m_overrideSurfaceColor(0, 0, 0),
      m_hasOverrideSurfaceColor(false),
      m_overrideDrawStyle(KR_DRAWSTYLE_SURFACE),
      m_hasOverrideDrawStyle(false),
      m_mapScalarResultAllEqual(false)
{
}

KRFeatureExtractionResult::~KRFeatureExtractionResult()
{
    delete pDataScl;
    delete pDataVec;
    delete pDataContour;
}

void KRFeatureExtractionResult::SetVertexArray(zvl::Array<zvl::Vec3f>* vertices)
{
    vertexArray = vertices;
    splittedVertexArray = nullptr;
    perVertexOriginalIndices = nullptr;
    originalTrianglesIndices = nullptr;
    m_splittedNodes = false;
}

zvl::Array<zvl::Vec3f>* KRFeatureExtractionResult::CurrentVertexArray()
{
    return m_splittedNodes ? splittedVertexArray.p() : vertexArray.p();
}

const zvl::Array<zvl::Vec3f>* KRFeatureExtractionResult::CurrentVertexArray() const
{
    return m_splittedNodes ? splittedVertexArray.p() : vertexArray.p();
}

void KRFeatureExtractionResult::SetOverrideSurfaceColor(const KRByteColor& color)
{
    m_overrideSurfaceColor = color;
    m_hasOverrideSurfaceColor = true;
}

void KRFeatureExtractionResult::SetOverrideDrawStyle(KRDrawStyle drawStyle)
{
    m_overrideDrawStyle = drawStyle;
    m_hasOverrideDrawStyle = true;
}

// ---------------------------------------------------------------------------
// Splitting

void KRFeatureExtractionResult::splitNodes()
{
    if (m_splittedNodes)
        return;
    const bool bFullSplit = pDataScl && pDataScl->GetResultMapping() != KRFEM_RESMAPPING_NODES &&
                            pDataScl->GetResultMapping() != KRFEM_RESMAPPING_UNKNOWN && !m_mapScalarResultAllEqual;
    if (bFullSplit)
        SplitAll();
    else if (vertexArray.notNull() && SizeOf(trianglesIndices) > 0)
        SplitAtCreases();
}

void KRFeatureExtractionResult::SplitAll()
{
    const size_t numTri = SizeOf(trianglesIndices);
    const size_t numLin = SizeOf(linesIndices);
    zvl::ref<UIntArray> originals = new UIntArray(numTri + numLin);
    zvl::ref<Vec3fArray> split = vertexArray.notNull() ? new Vec3fArray(numTri + numLin) : nullptr;
    zvl::Vec3f* out = split.notNull() ? split->ptr() : nullptr;
    if (numTri > 0)
        GatherVertices(vertexArray.p(), trianglesIndices->ptr(), numTri, out, originals->ptr());
    if (numLin > 0)
        GatherVertices(vertexArray.p(), linesIndices->ptr(), numLin, out ? out + numTri : nullptr,
                       originals->ptr() + numTri);
    if (!vertexArray.notNull())
    {
        // Without vertices nothing can be checked: the record keeps the
        // indices as they are.
        for (size_t i = 0; i < numTri; ++i)
            originals->set(i, trianglesIndices->get(i));
        for (size_t i = 0; i < numLin; ++i)
            originals->set(numTri + i, linesIndices->get(i));
    }
    perVertexOriginalIndices = originals;
    if (split.notNull())
        splittedVertexArray = split;
    if (numTri > 0)
    {
        originalTrianglesIndices = trianglesIndices;
        trianglesIndices = Consecutive(0, numTri);
    }
    if (numLin > 0)
        linesIndices = Consecutive(numTri, numLin);
    m_splittedNodes = true;
}

void KRFeatureExtractionResult::SplitAtCreases()
{
    static const double kCreaseAngle = 60.0 * 3.14159265358979323846 / 180.0;
    zvl::TriangleVertexSplitter splitter(kCreaseAngle, *trianglesIndices, *vertexArray);
    zvl::ref<Vec3fArray> split = splitter.vertexArray();
    zvl::ref<UIntArray> originals = splitter.perVertexOriginalIndices();
    originalTrianglesIndices = trianglesIndices;
    trianglesIndices = splitter.triangleIndices();

    const size_t numLin = SizeOf(linesIndices);
    if (numLin > 0)
    {
        const size_t u = originals->size();
        originals->resize(u + numLin);
        split->resize(u + numLin);
        GatherVertices(vertexArray.p(), linesIndices->ptr(), numLin, split->ptr() + u, originals->ptr() + u);
        linesIndices = Consecutive(u, numLin);
    }
    splittedVertexArray = split;
    perVertexOriginalIndices = originals;
    m_splittedNodes = true;
}

// ---------------------------------------------------------------------------
// Node averages

void KRFeatureExtractionResult::ComputeNodeAverageValues()
{
    ComputeNodeAverage(pDataScl);
    ComputeNodeAverage(pDataContour);
}

void KRFeatureExtractionResult::ComputeNodeAverage(KRDataPartScalarResult* pResult) const
{
    if (!pResult)
        return;
    const KRFEMResultMappingType mapping = pResult->GetResultMapping();
    if (mapping == KRFEM_RESMAPPING_NODES || mapping == KRFEM_RESMAPPING_UNKNOWN)
        return;
    const KRRealArray* pValues = pResult->GetResults();
    if (!pValues || pValues->GetNumItems() == 0)
        return;
    const bool bPerPolygon = mapping == KRFEM_RESMAPPING_ELEMENT || mapping == KRFEM_RESMAPPING_ELEMENT_SURFACES;
    if (!bPerPolygon && mapping != KRFEM_RESMAPPING_ELEMENT_NODES)
    {
        ZVL_FAIL_MSG("Result mapping not supported!");
        return;
    }

    const size_t n = SizeOf(vertexArray);
    const double* values = pValues->GetDataPtr();
    const size_t numValues = static_cast<size_t>(pValues->GetNumItems());
    const unsigned int* originals = m_splittedNodes && perVertexOriginalIndices.notNull()
                                        ? perVertexOriginalIndices->ptr()
                                        : nullptr;
    const size_t numOriginals = m_splittedNodes ? SizeOf(perVertexOriginalIndices) : 0;
    std::vector<double> sums(n, 0.0);
    std::vector<unsigned int> counts(n, 0);

    // A corner adds its value to its shared vertex; corners whose vertex or
    // value lies outside the arrays add nothing, and an undefined value
    // would swamp the mean of the defined ones, so it is left out as well.
    auto add = [&](unsigned int index, size_t valueIndex) {
        if (m_splittedNodes)
            index = index < numOriginals ? originals[index] : zvl::UNDEFINED_UINT;
        if (index >= n || valueIndex >= numValues || KRIsUndefined(values[valueIndex]))
            return;
        sums[index] += values[valueIndex];
        ++counts[index];
    };

    const size_t numTri = SizeOf(trianglesIndices) / 3;
    const size_t numLin = SizeOf(linesIndices) / 2;
    size_t running = 0;
    for (size_t t = 0; t < numTri; ++t, ++running)
        for (size_t k = 0; k < 3; ++k)
            add(trianglesIndices->get(3 * t + k), bPerPolygon ? running : 3 * t + k);
    for (size_t s = 0; s < numLin; ++s, ++running)
        for (size_t k = 0; k < 2; ++k)
            add(linesIndices->get(2 * s + k), bPerPolygon ? running : 3 * numTri + 2 * s + k);

    KRRealArray* pAverages = new KRRealArray;
    if (n > 0)
    {
        pAverages->Alloc(static_cast<int>(n), -1, true);
        double* out = pAverages->GetDataPtr();
        for (size_t v = 0; v < n; ++v)
            out[v] = counts[v] > 0 ? sums[v] / counts[v] : KR_UNDEFINED_REAL;
    }
    pResult->SetNodeAverageResult(pAverages);
    pResult->RecomputeNodeAverageMinMax();
}

// ---------------------------------------------------------------------------
// Joining

bool KRFeatureExtractionResult::Append(const KRFeatureExtractionResult& other)
{
    ZVL_ASSERT_RETURN(other.vertexArray.notNull() && other.vertexArray->size() > 0, false);
    ZVL_ASSERT_RETURN(&other != this, false);
    ZVL_ASSERT_RETURN(!m_splittedNodes && !other.m_splittedNodes, false);
    // Values of different mappings cannot share one array.
    ZVL_ASSERT_RETURN(MappingsAgree(pDataScl, other.pDataScl), false);
    ZVL_ASSERT_RETURN(MappingsAgree(pDataVec, other.pDataVec), false);

    const ValueLayout la = LayoutOf(*this);
    const ValueLayout lb = LayoutOf(other);

    AppendMapped<KRRealArray, double>(
        &pDataScl, other.pDataScl, la, lb, KR_UNDEFINED_REAL,
        [](const KRDataPartScalarResult& r) { return r.GetResults(); },
        [](KRDataPartScalarResult& r, KRRealArray* pValues) { r.SetResults(pValues); });
    AppendMapped<KRVectorArray, KRVector>(
        &pDataVec, other.pDataVec, la, lb, KR_UNDEFINED_VECTOR,
        [](const KRDataPartVectorResult& r) { return r.GetVectors(); },
        [](KRDataPartVectorResult& r, KRVectorArray* pValues) { r.SetVectors(pValues); });

    trianglesSourceElementIndices =
        MergeSources(trianglesSourceElementIndices, la.numTriangles, other.trianglesSourceElementIndices, lb.numTriangles);
    linesSourceElementIndices =
        MergeSources(linesSourceElementIndices, la.numLines, other.linesSourceElementIndices, lb.numLines);

    const unsigned int offset = static_cast<unsigned int>(la.numVertices);
    trianglesIndices = MergeIndices(trianglesIndices, other.trianglesIndices, offset);
    linesIndices = MergeIndices(linesIndices, other.linesIndices, offset);

    const size_t na = SizeOf(vertexArray);
    const size_t nb = other.vertexArray->size();
    zvl::ref<Vec3fArray> vertices = new Vec3fArray(na + nb);
    for (size_t i = 0; i < na; ++i)
        vertices->set(i, vertexArray->get(i));
    for (size_t i = 0; i < nb; ++i)
        vertices->set(na + i, other.vertexArray->get(i));
    vertexArray = vertices;
    return true;
}
