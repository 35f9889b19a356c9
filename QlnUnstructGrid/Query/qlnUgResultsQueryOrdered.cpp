// The smallest and largest values of a whole result, read through the data
// interface at each call.
//
// Min/max takes each part's recomputed extremes, so it costs one pass over
// the values besides the read. The ordered selection makes one pass per
// part that keeps the part's best min(N, count) value indices in a heap: a
// value that does not beat the worst kept one costs one comparison, so a
// part of millions of values is selected from at about the cost of reading
// it, without an index array or a sort of it. Only the N x parts candidates
// are sorted at the end. Candidates are plain records; the
// public positions, which own a private object each, are made only for the
// N answers. Positions and item ids of candidates come from the geometry
// with every index checked against it first: the values come from a file
// and may outnumber the part's nodes or elements.

#include "Query/qlnUgResultsQuery_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Database/KRODataInterface.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KROFEMResultSpec.h"
#include "Foundation/KROBaseTypes.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"

#include "zvlRef.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qln {
namespace ug {

namespace {

// One candidate value: its components (1 or 3), the number it is ordered
// by (the value, or the squared length of a vector) and where it lies.
struct UgOrderedCandidate
{
    double value[3];
    double key;
    KRVector position;
    int partId;
    int itemId;
};

// Position and item id of value k of a part by the mapping; an undefined
// position and the raw index where the geometry has no such item.
void ugOrderedLocate(const KRDataFEMPart& part, KRFEMResultMappingType mapping, int k, KRVector* position,
                     int* itemId)
{
    position->SetUndefined();
    *itemId = -1;
    const KRNodes* nodes = part.GetNodes();
    const KRDataFEMElements* elements = part.GetElements();
    const int nodeCount = nodes ? nodes->GetNumNodes() : 0;
    switch (mapping)
    {
        case KRFEM_RESMAPPING_NODES:
            if (k < nodeCount)
            {
                *position = nodes->Get(k);
                *itemId = nodes->GetID(k);
            }
            break;
        case KRFEM_RESMAPPING_ELEMENT:
            if (elements && nodes && k < elements->GetNumElements())
            {
                elements->GetElementCentroid(k, nodes, position);
                *itemId = elements->GetElementID(k);
            }
            break;
        case KRFEM_RESMAPPING_ELEMENT_NODES:
            if (elements && k < elements->GetNumElementNodes())
            {
                const int node = elements->GetElementNode(k);
                if (node >= 0 && node < nodeCount)
                {
                    *position = nodes->Get(node);
                    *itemId = nodes->GetID(node);
                }
            }
            break;
        case KRFEM_RESMAPPING_ELEMENT_SURFACES:
            if (elements && nodes)
            {
                int element = -1;
                unsigned char surface = 255;
                elements->GetElementAndSurfaceFromElementSurfaceIndex(k, &element, &surface);
                if (element >= 0 && element < elements->GetNumElements() && surface != 255)
                {
                    elements->GetElementSurfaceCentroid(element, surface, nodes, position, nullptr);
                    *itemId = elements->GetElementID(element);
                }
            }
            break;
        default: break;
    }
    if (*itemId == -1) *itemId = k;
}

// Values of one part slot seen through the same interface for scalars and
// vectors.
struct UgOrderedPartValues
{
    const double* scalars = nullptr;
    // Scalars a reader kept as the file's floats: each read as the double
    // its widening gives, without widening the part.
    const float* floats = nullptr;
    std::shared_ptr<const KRFloatArray> heldFloats;
    const KRVector* vectors = nullptr;
    int count = 0;
    int minIndex = -1;
    int maxIndex = -1;

    bool isScalar() const { return scalars || floats; }
    double key(int k) const
    {
        if (scalars) return scalars[k];
        if (floats) return KRDataPartScalarResult::ConvertedValue(static_cast<double>(floats[k]));
        const KRVector& v = vectors[k];
        return v.x * v.x + v.y * v.y + v.z * v.z;
    }
};

// A part's values with its recomputed min/max indices; without recompute a
// scalar part's indices are left out (-1): the ordered selection finds
// whether they would be set in its own pass.
UgOrderedPartValues ugOrderedPartValues(KRDataScalarResult* scalar, KRDataVectorResult* vector, int slot,
                                        bool recompute = true)
{
    UgOrderedPartValues values;
    if (scalar)
    {
        KRDataPartScalarResult* part = slot < scalar->GetNumParts() ? scalar->GetPart(slot) : nullptr;
        if (!part) return values;
        values.heldFloats = part->GetPendingFloats();
        if (values.heldFloats)
        {
            values.floats = values.heldFloats->GetDataPtr();
            values.count = values.heldFloats->GetNumItems();
        }
        else
        {
            // Read only: the record a reader measured as it wrote the values
            // stays theirs, and is not measured again.
            const KRRealArray* array = static_cast<const KRDataPartScalarResult*>(part)->GetResults();
            if (!array) return values;
            values.scalars = array->GetDataPtr();
            values.count = array->GetNumItems();
        }
        if (!recompute) return values;
        part->MeasureMinMaxIfUnknown();
        values.minIndex = part->GetMinMax().iMinIdx;
        values.maxIndex = part->GetMinMax().iMaxIdx;
    }
    else
    {
        KRDataPartVectorResult* part = slot < vector->GetNumParts() ? vector->GetPart(slot) : nullptr;
        const KRVectorArray* array = part ? part->GetVectors() : nullptr;
        if (!array) return values;
        part->RecomputeMinMax();
        values.vectors = array->GetDataPtr();
        values.count = array->GetNumItems();
        values.minIndex = part->GetVectorMinMax().iMinIdx;
        values.maxIndex = part->GetVectorMinMax().iMaxIdx;
    }
    if (values.minIndex >= values.count || values.maxIndex >= values.count) values.minIndex = values.maxIndex = -1;
    return values;
}

UgOrderedCandidate ugOrderedCandidate(const KRDataFEMPart& part, KRFEMResultMappingType mapping,
                                      const UgOrderedPartValues& values, int k)
{
    UgOrderedCandidate candidate;
    ugOrderedLocate(part, mapping, k, &candidate.position, &candidate.itemId);
    candidate.partId = part.GetID();
    candidate.key = values.key(k);
    if (values.isScalar())
    {
        candidate.value[0] = candidate.key;
        candidate.value[1] = candidate.value[2] = DBL_MAX;
    }
    else
    {
        candidate.value[0] = values.vectors[k].x;
        candidate.value[1] = values.vectors[k].y;
        candidate.value[2] = values.vectors[k].z;
    }
    return candidate;
}

// Key order of a policy, a strict weak order also when a file gives NaNs:
// a NaN follows every number (sorts must not be handed a comparison that
// is not an order); among themselves NaNs are equal.
bool ugOrderedKeyBefore(double a, double b, OrderedPolicyType policy)
{
    if (std::isnan(a) || std::isnan(b)) return !std::isnan(a) && std::isnan(b);
    return policy == ORDERED_MINIMUM ? a < b : a > b;
}

// Candidate order of a policy: the better key first, equal keys by item id.
bool ugOrderedBefore(const UgOrderedCandidate& a, const UgOrderedCandidate& b, OrderedPolicyType policy)
{
    if (ugOrderedKeyBefore(a.key, b.key, policy)) return true;
    if (ugOrderedKeyBefore(b.key, a.key, policy)) return false;
    return a.itemId < b.itemId;
}

// Scalars from index first on until one beats worst (a number: the heap's
// top), noting on the way whether a defined value lies below the min/max
// record's start 1e300 and one above -1e300: the index of that value, or
// the count. NaNs and equal values never beat it.
inline double ugOrderedScalar(const double* values, int k) { return values[k]; }
inline double ugOrderedScalar(const float* values, int k)
{
    return KRDataPartScalarResult::ConvertedValue(static_cast<double>(values[k]));
}

#if defined(__SSE2__)
// Values k to k + 3 as two pairs of the doubles ugOrderedScalar gives.
inline void ugOrderedLoad4(const double* values, int k, __m128d* a, __m128d* b)
{
    *a = _mm_loadu_pd(values + k);
    *b = _mm_loadu_pd(values + k + 2);
}
inline void ugOrderedLoad4(const float* values, int k, __m128d* a, __m128d* b)
{
    const __m128 f = _mm_loadu_ps(values + k);
    const __m128d limit = _mm_set1_pd(static_cast<double>(KR_UNDEFINED_FLOAT_LIMIT));
    const __m128d undefined = _mm_set1_pd(KR_UNDEFINED_REAL);
    const __m128d lo = _mm_cvtps_pd(f);
    const __m128d hi = _mm_cvtps_pd(_mm_movehl_ps(f, f));
    // Above the single-precision limit: undefined (NaN compares false).
    const __m128d loMarked = _mm_cmpgt_pd(lo, limit);
    const __m128d hiMarked = _mm_cmpgt_pd(hi, limit);
    *a = _mm_or_pd(_mm_and_pd(loMarked, undefined), _mm_andnot_pd(loMarked, lo));
    *b = _mm_or_pd(_mm_and_pd(hiMarked, undefined), _mm_andnot_pd(hiMarked, hi));
}
#endif

// The top as a float for comparing floats as they are: a float beats the
// top exactly when it beats that float. The top of a selection over floats
// is one of them, widened, so it converts back exactly; false for one that
// does not (nor serves: a marker or an undefined value on top, or NaN).
bool ugOrderedFloatBound(double worst, float* bound)
{
    if (!(worst >= -static_cast<double>(FLT_MAX) && worst <= static_cast<double>(KR_UNDEFINED_FLOAT_LIMIT)))
        return false;
    *bound = static_cast<float>(worst);
    return static_cast<double>(*bound) == worst;
}

template <bool Minimum, class T>
int ugOrderedScanScalars(const T* values, int first, int count, double worst, bool* low, bool* high)
{
    bool lo = *low, hi = *high;
    int k = first;
#if defined(__SSE2__)
    bool scanned = false;
    float bound = 0;
    if constexpr (std::is_same<T, float>::value)
    {
        if (ugOrderedFloatBound(worst, &bound))
        {
            // Floats compared as they are, four a step: a float beats the
            // top exactly when it beats the bound, and is defined (noted
            // in both flags, when not minus infinity) exactly when it is at
            // most the single-precision limit.
            const __m128 top = _mm_set1_ps(bound);
            const __m128 limit = _mm_set1_ps(KR_UNDEFINED_FLOAT_LIMIT);
            const __m128 minusInfinity = _mm_set1_ps(-std::numeric_limits<float>::infinity());
            __m128 loLanes = _mm_setzero_ps();
            __m128 hiLanes = _mm_setzero_ps();
            for (; k + 8 <= count; k += 8)
            {
                const __m128 f0 = _mm_loadu_ps(values + k);
                const __m128 f1 = _mm_loadu_ps(values + k + 4);
                const __m128 defined0 = _mm_cmple_ps(f0, limit);
                const __m128 defined1 = _mm_cmple_ps(f1, limit);
                loLanes = _mm_or_ps(loLanes, _mm_or_ps(defined0, defined1));
                hiLanes = _mm_or_ps(hiLanes, _mm_or_ps(_mm_and_ps(defined0, _mm_cmpgt_ps(f0, minusInfinity)),
                                                       _mm_and_ps(defined1, _mm_cmpgt_ps(f1, minusInfinity))));
                const __m128 beats = Minimum ? _mm_or_ps(_mm_cmplt_ps(f0, top), _mm_cmplt_ps(f1, top))
                                             : _mm_or_ps(_mm_cmpgt_ps(f0, top), _mm_cmpgt_ps(f1, top));
                if (_mm_movemask_ps(beats) != 0) break;
            }
            for (; k + 4 <= count; k += 4)
            {
                const __m128 f = _mm_loadu_ps(values + k);
                const __m128 defined = _mm_cmple_ps(f, limit);
                loLanes = _mm_or_ps(loLanes, defined);
                hiLanes = _mm_or_ps(hiLanes, _mm_and_ps(defined, _mm_cmpgt_ps(f, minusInfinity)));
                const __m128 beats = Minimum ? _mm_cmplt_ps(f, top) : _mm_cmpgt_ps(f, top);
                if (_mm_movemask_ps(beats) != 0) break;
            }
            lo |= _mm_movemask_ps(loLanes) != 0;
            hi |= _mm_movemask_ps(hiLanes) != 0;
            scanned = true;
        }
    }
    // Four values a step, in lanes: a step without a value that beats the
    // top costs a few vector compares. Flags may note values past the one
    // found: every value is noted in the end anyway.
    if (!scanned)
    {
        const __m128d top = _mm_set1_pd(worst);
        const __m128d start = _mm_set1_pd(1e300);
        const __m128d negativeStart = _mm_set1_pd(-1e300);
        const __m128d limit = _mm_set1_pd(KR_UNDEFINED_REAL_LIMIT);
        __m128d loLanes = _mm_setzero_pd();
        __m128d hiLanes = _mm_setzero_pd();
        for (; k + 4 <= count; k += 4)
        {
            __m128d a, b;
            ugOrderedLoad4(values, k, &a, &b);
            loLanes = _mm_or_pd(loLanes, _mm_or_pd(_mm_cmplt_pd(a, start), _mm_cmplt_pd(b, start)));
            hiLanes = _mm_or_pd(hiLanes, _mm_or_pd(_mm_and_pd(_mm_cmpgt_pd(a, negativeStart), _mm_cmplt_pd(a, limit)),
                                                   _mm_and_pd(_mm_cmpgt_pd(b, negativeStart), _mm_cmplt_pd(b, limit))));
            const __m128d beats = Minimum ? _mm_or_pd(_mm_cmplt_pd(a, top), _mm_cmplt_pd(b, top))
                                          : _mm_or_pd(_mm_cmpgt_pd(a, top), _mm_cmpgt_pd(b, top));
            if (_mm_movemask_pd(beats) != 0) break;
        }
        lo |= _mm_movemask_pd(loLanes) != 0;
        hi |= _mm_movemask_pd(hiLanes) != 0;
    }
#endif
    for (; k < count; ++k)
    {
        const double x = ugOrderedScalar(values, k);
        lo |= x < 1e300;
        hi |= (x > -1e300) & (x < KR_UNDEFINED_REAL_LIMIT);
        if (Minimum ? x < worst : x > worst) break;
    }
    *low = lo;
    *high = hi;
    return k;
}

// The best min(take, count) value indices of a part, best first; equal keys
// by value index. The heap's top is the worst index kept; a later index
// never beats an equal key, so only a strictly better one enters. For
// scalars the same pass tells whether the recomputed min/max would have both
// indices; for vectors the caller has the recomputed record.
bool ugOrderedSelect(const UgOrderedPartValues& values, size_t take, OrderedPolicyType policy, std::vector<int>* out)
{
    out->clear();
    const bool scalars = values.isScalar();
    bool low = !scalars, high = !scalars;
    // The scan over the scalars as they are held, doubles or floats.
    const auto scan = [&values, &low, &high](bool minimum, int from, int to, double worst) {
        if (values.floats)
            return minimum ? ugOrderedScanScalars<true>(values.floats, from, to, worst, &low, &high)
                           : ugOrderedScanScalars<false>(values.floats, from, to, worst, &low, &high);
        return minimum ? ugOrderedScanScalars<true>(values.scalars, from, to, worst, &low, &high)
                       : ugOrderedScanScalars<false>(values.scalars, from, to, worst, &low, &high);
    };
    if (take == 0 || values.count <= 0)
    {
        if (scalars) scan(true, 0, values.count, -DBL_MAX);
        return low && high;
    }
    out->reserve(take);
    const auto better = [&values, policy](int a, int b) {
        const double ka = values.key(a), kb = values.key(b);
        if (ugOrderedKeyBefore(ka, kb, policy)) return true;
        if (ugOrderedKeyBefore(kb, ka, policy)) return false;
        return a < b;
    };
    std::vector<int>& heap = *out;
    const auto enter = [&](int k) {
        if (heap.size() < take)
        {
            heap.push_back(k);
            std::push_heap(heap.begin(), heap.end(), better);
            return;
        }
        std::pop_heap(heap.begin(), heap.end(), better);
        heap.back() = k;
        std::push_heap(heap.begin(), heap.end(), better);
    };
    const bool minimum = policy == ORDERED_MINIMUM;
    int k = 0;
    while (k < values.count)
    {
        const double worst = heap.size() < take ? 0.0 : values.key(heap.front());
        if (heap.size() < take || std::isnan(worst))
        {
            // Filling, or past a NaN at the top: every number enters.
            const double key = values.key(k);
            if (scalars) scan(true, k, k + 1, -DBL_MAX);
            if (heap.size() < take || !std::isnan(key)) enter(k);
            ++k;
            continue;
        }
        if (scalars)
        {
            k = scan(minimum, k, values.count, worst);
            if (k < values.count) enter(k++);
            continue;
        }
        const double key = values.key(k);
        if (minimum ? key < worst : key > worst) enter(k);
        ++k;
    }
    std::sort_heap(heap.begin(), heap.end(), better);
    return low && high;
}

void ugOrderedStore(const UgOrderedCandidate& candidate, size_t components, KRFEMResultMappingType mapping,
                    ResultsQueryResultPosition* position)
{
    position->initialize(Convert::toVec3d(candidate.position), candidate.value, components, candidate.partId,
                         candidate.itemId, Convert::toResultMapping(mapping));
}

} // namespace

bool ResultsQueryPrivate::loadResult(KRFEMResultType type, int resultId, int stateId, size_t geometryIndex,
                                     KRDataScalarResult* scalar, KRDataVectorResult* vector,
                                     KRDataFEMGeometry** geometry, KRFEMResultMappingType* mapping) const
{
    // The state is prepared first, so that it is loaded even when a later
    // check fails.
    *geometry = prepareState(stateId, geometryIndex);
    KRDatabase* db = database();
    KRDataInterface* dataInterface = db ? db->GetInterface() : nullptr;
    if (!QLNUG_CHECK(dataInterface, "The data source has no data interface")) return false;
    const KRDataResultInfo* info = findResultInfo(type, resultId, stateId, false);
    if (!info || !*geometry) return false;
    const KRIntArray& sections = info->GetResultSectionIDs();
    KRFEMResultSpec spec;
    spec.SetFEMGeometry(*geometry);
    spec.SetMappingType(info->GetMappingType());
    spec.SetModelID(static_cast<int>(geometryIndex));
    spec.SetResultID(resultId);
    spec.SetResultSectionID(sections.GetNumItems() > 0 ? sections.Get(0) : -1);
    spec.SetStateID(stateId);
    *mapping = info->GetMappingType();
    return scalar ? dataInterface->GetScalar(spec, scalar, nullptr, nullptr)
                  : dataInterface->GetVector(spec, vector, nullptr, nullptr);
}

bool ResultsQueryPrivate::minimumAndMaximum(KRFEMResultType type, int resultId, int stateId, size_t geometryIndex,
                                            ResultsQueryResultPosition* minimum,
                                            ResultsQueryResultPosition* maximum) const
{
    if (!QLNUG_CHECK(minimum && maximum, "minimum and maximum cannot be NULL")) return false;
    const bool isScalar = type == KRFEM_RESTYPE_SCALAR;
    zvl::ref<KRDataScalarResult> scalar(isScalar ? new KRDataScalarResult : nullptr);
    zvl::ref<KRDataVectorResult> vector(isScalar ? nullptr : new KRDataVectorResult);
    KRDataFEMGeometry* geometry = nullptr;
    KRFEMResultMappingType mapping = KRFEM_RESMAPPING_UNKNOWN;
    if (!loadResult(type, resultId, stateId, geometryIndex, scalar.p(), vector.p(), &geometry, &mapping)) return false;

    const size_t components = isScalar ? 1 : 3;
    const int slots = isScalar ? scalar->GetNumParts() : vector->GetNumParts();
    std::vector<UgOrderedCandidate> minima, maxima;
    for (int slot = 0; slot < slots && slot < geometry->GetNumParts(); ++slot)
    {
        const KRDataFEMPart* part = geometry->GetPart(slot);
        const UgOrderedPartValues values = ugOrderedPartValues(scalar.p(), vector.p(), slot);
        if (!part || values.minIndex < 0 || values.maxIndex < 0) continue;
        minima.push_back(ugOrderedCandidate(*part, mapping, values, values.minIndex));
        maxima.push_back(ugOrderedCandidate(*part, mapping, values, values.maxIndex));
    }
    if (minima.empty())
    {
        const double undefined[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
        minimum->initialize(qln::UNDEFINED_VECTOR, undefined, components, -1, -1, UNKNOWN_RESULT_MAPPING);
        maximum->initialize(qln::UNDEFINED_VECTOR, undefined, components, -1, -1, UNKNOWN_RESULT_MAPPING);
        return true;
    }
    const auto smallest = std::min_element(minima.begin(), minima.end(),
                                           [](const UgOrderedCandidate& a, const UgOrderedCandidate& b) {
                                               return ugOrderedBefore(a, b, ORDERED_MINIMUM);
                                           });
    const auto largest = std::min_element(maxima.begin(), maxima.end(),
                                          [](const UgOrderedCandidate& a, const UgOrderedCandidate& b) {
                                              return ugOrderedBefore(a, b, ORDERED_MAXIMUM);
                                          });
    ugOrderedStore(*smallest, components, mapping, minimum);
    ugOrderedStore(*largest, components, mapping, maximum);
    return true;
}

bool ResultsQueryPrivate::ordered(KRFEMResultType type, OrderedPolicyType policy, size_t count, int resultId,
                                  int stateId, size_t geometryIndex,
                                  std::vector<ResultsQueryResultPosition>* positions) const
{
    if (!QLNUG_CHECK(positions, "positions cannot be NULL")) return false;
    const bool isScalar = type == KRFEM_RESTYPE_SCALAR;
    zvl::ref<KRDataScalarResult> scalar(isScalar ? new KRDataScalarResult : nullptr);
    zvl::ref<KRDataVectorResult> vector(isScalar ? nullptr : new KRDataVectorResult);
    KRDataFEMGeometry* geometry = nullptr;
    KRFEMResultMappingType mapping = KRFEM_RESMAPPING_UNKNOWN;
    if (!loadResult(type, resultId, stateId, geometryIndex, scalar.p(), vector.p(), &geometry, &mapping)) return false;
    const int partCount = geometry->GetNumParts();
    if (partCount == 0 && count > 0) return false;

    std::vector<UgOrderedCandidate> candidates;
    std::vector<int> order;
    for (int slot = 0; slot < partCount; ++slot)
    {
        const KRDataFEMPart* part = geometry->GetPart(slot);
        // Scalars are not rescanned for their min/max: the selection's pass
        // tells whether the part has them.
        const UgOrderedPartValues values = ugOrderedPartValues(scalar.p(), vector.p(), slot, !isScalar);
        if (!part || (!isScalar && (values.minIndex < 0 || values.maxIndex < 0))) continue;
        // A part with fewer values than asked gives all it has.
        const size_t take = std::min(count, static_cast<size_t>(std::max(values.count, 0)));
        if (!ugOrderedSelect(values, take, policy, &order)) continue;
        for (int k : order) candidates.push_back(ugOrderedCandidate(*part, mapping, values, k));
    }
    const auto before = [policy](const UgOrderedCandidate& a, const UgOrderedCandidate& b) {
        return ugOrderedBefore(a, b, policy);
    };
    if (isScalar)
        std::sort(candidates.begin(), candidates.end(), before);
    else
        std::stable_sort(candidates.begin(), candidates.end(), before);

    positions->clear();
    positions->resize(count);
    const size_t filled = std::min(count, candidates.size());
    for (size_t i = 0; i < filled; ++i) ugOrderedStore(candidates[i], isScalar ? 1 : 3, mapping, &(*positions)[i]);
    return true;
}

bool ResultsQuery::minimumAndMaximumScalar(int resultId, int stateId, size_t geometryIndex,
                                           ResultsQueryResultPosition* minimum, ResultsQueryResultPosition* maximum)
{
    return m_pimpl->minimumAndMaximum(KRFEM_RESTYPE_SCALAR, resultId, stateId, geometryIndex, minimum, maximum);
}

bool ResultsQuery::minimumAndMaximumVector(int resultId, int stateId, size_t geometryIndex,
                                           ResultsQueryResultPosition* minimum, ResultsQueryResultPosition* maximum)
{
    return m_pimpl->minimumAndMaximum(KRFEM_RESTYPE_VECTOR, resultId, stateId, geometryIndex, minimum, maximum);
}

bool ResultsQuery::minimumScalars(size_t count, int resultId, int stateId, size_t geometryIndex,
                                  std::vector<ResultsQueryResultPosition>* positions)
{
    return m_pimpl->ordered(KRFEM_RESTYPE_SCALAR, ORDERED_MINIMUM, count, resultId, stateId, geometryIndex, positions);
}

bool ResultsQuery::maximumScalars(size_t count, int resultId, int stateId, size_t geometryIndex,
                                  std::vector<ResultsQueryResultPosition>* positions)
{
    return m_pimpl->ordered(KRFEM_RESTYPE_SCALAR, ORDERED_MAXIMUM, count, resultId, stateId, geometryIndex, positions);
}

bool ResultsQuery::minimumVectors(size_t count, int resultId, int stateId, size_t geometryIndex,
                                  std::vector<ResultsQueryResultPosition>* positions)
{
    return m_pimpl->ordered(KRFEM_RESTYPE_VECTOR, ORDERED_MINIMUM, count, resultId, stateId, geometryIndex, positions);
}

bool ResultsQuery::maximumVectors(size_t count, int resultId, int stateId, size_t geometryIndex,
                                  std::vector<ResultsQueryResultPosition>* positions)
{
    return m_pimpl->ordered(KRFEM_RESTYPE_VECTOR, ORDERED_MAXIMUM, count, resultId, stateId, geometryIndex, positions);
}

} // namespace ug
} // namespace qln
