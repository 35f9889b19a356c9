#include "DataModel/KRODataVectorResult.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataResultEvaluation.h"
#include "Foundation/KRORange.h"
#include "Foundation/KROVectorArray.h"
#include "zvlAssert.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KR_VECTOR_LENGTHS_WIDE 1
#endif

namespace {

const double kFloatUndefinedLimit = static_cast<double>(KR_UNDEFINED_FLOAT_LIMIT);

// Whether the conversion of single-precision markers turns the vector into
// the undefined vector: a component above the float limit, and not the
// undefined vector already.
bool IsFloatMarkedVector(const KRVector& v)
{
    return (v.x > kFloatUndefinedLimit || v.y > kFloatUndefinedLimit || v.z > kFloatUndefinedLimit) &&
           (v.x != KR_UNDEFINED_REAL || v.y != KR_UNDEFINED_REAL || v.z != KR_UNDEFINED_REAL);
}

// Squared lengths of the defined vectors are compared; the two roots are
// taken once at the end (FinishLengthRecord).
void MeasureVectorLength(const KRVector& v, int i, KRRealMinMax* pMinMax)
{
    if (!v.IsUndefined())
        pMinMax->Update(v.L2Norm(), i, false);
}

void FinishLengthRecord(KRRealMinMax* pMinMax)
{
    if (pMinMax->min <= pMinMax->max && pMinMax->min >= 0.0)
    {
        pMinMax->min = std::sqrt(pMinMax->min);
        pMinMax->max = std::sqrt(pMinMax->max);
    }
}

void RecomputeLengthRecord(const KRVectorArray* paVectors, KRRealMinMax* pMinMax)
{
    pMinMax->Reset();
    if (!paVectors)
        return;
    KRDataPartVectorResult::TrackSquaredLengths(paVectors->GetDataPtr(), paVectors->GetNumItems(), 0, pMinMax);
    FinishLengthRecord(pMinMax);
}

double TrackedLength(const KRVector& vector)
{
    return vector.IsUndefined() ? KR_UNDEFINED_REAL : vector.Length();
}

// A stored float vector as SetFloatVectors widens and converts it.
KRVector WidenedFileVector(const KRVectorFloat& v)
{
    const KRVector widened(v.x, v.y, v.z);
    return IsFloatMarkedVector(widened) ? KR_UNDEFINED_VECTOR : widened;
}

// The squared lengths of iNumVectors vectors a run at a time, NaN for an
// undefined one (which no comparison takes), tracked as MeasureVectorLength
// tracks them one by one: fFill(iFirst, iCount, adLengths) writes those of
// vectors iFirst to iFirst + iCount - 1.
template <class FFill>
void TrackRunsOfSquaredLengths(int iNumVectors, int iFirstIndex, KRRealMinMax* pSquared, FFill fFill)
{
    constexpr int kRun = 1024;
    double adLengths[kRun];
    for (int iFirst = 0; iFirst < iNumVectors; iFirst += kRun)
    {
        const int iCount = iNumVectors - iFirst < kRun ? iNumVectors - iFirst : kRun;
        fFill(iFirst, iCount, adLengths);
        KRTrackValues(adLengths, iCount, false, iFirstIndex + iFirst, pSquared);
    }
}

// Whether any of the nFloats floats is above the single-precision limit
// (NaN is not), four a step where the host has vector compares.
bool AnyFloatMarked(const float* pfValues, size_t nFloats)
{
    size_t i = 0;
    bool bAbove = false;
#if defined(__SSE2__)
    const __m128 limit = _mm_set1_ps(KR_UNDEFINED_FLOAT_LIMIT);
    __m128 above = _mm_setzero_ps();
    for (; i + 4 <= nFloats; i += 4)
        above = _mm_or_ps(above, _mm_cmpgt_ps(_mm_loadu_ps(pfValues + i), limit));
    bAbove = _mm_movemask_ps(above) != 0;
#endif
    for (; i < nFloats; ++i)
        bAbove |= pfValues[i] > KR_UNDEFINED_FLOAT_LIMIT;
    return bAbove;
}

#if defined(KR_VECTOR_LENGTHS_WIDE)
// The squared lengths of the first vectors of a run of floats, four a step
// in 256-bit registers where the processor has AVX2: every load of a model
// measures its vectors, hundreds of megabytes of them. Twelve floats (four
// vectors) are widened into three registers of squares, which three lane
// swaps and three shuffles turn into the x, y and z squares of the four;
// each length is x·x + y·y + z·z summed in that order, as KRVector::L2Norm
// sums them, so the lengths are those of the two-wide loop bit for bit. The
// count of vectors done (a multiple of four).
__attribute__((target("avx2"))) int SquaredLengthsWide(const float* pfRun, int iCount, double* adLengths)
{
    int k = 0;
    for (; k + 4 <= iCount; k += 4)
    {
        const __m256d a = _mm256_cvtps_pd(_mm_loadu_ps(pfRun + 3 * k));     // x0 y0 z0 x1
        const __m256d b = _mm256_cvtps_pd(_mm_loadu_ps(pfRun + 3 * k + 4)); // y1 z1 x2 y2
        const __m256d c = _mm256_cvtps_pd(_mm_loadu_ps(pfRun + 3 * k + 8)); // z2 x3 y3 z3
        const __m256d a2 = _mm256_mul_pd(a, a);
        const __m256d b2 = _mm256_mul_pd(b, b);
        const __m256d c2 = _mm256_mul_pd(c, c);
        const __m256d l = _mm256_permute2f128_pd(a2, b2, 0x30); // x0 y0 | x2 y2
        const __m256d m = _mm256_permute2f128_pd(a2, c2, 0x21); // z0 x1 | z2 x3
        const __m256d n = _mm256_permute2f128_pd(b2, c2, 0x30); // y1 z1 | y3 z3
        const __m256d x = _mm256_shuffle_pd(l, m, 0xA);          // x0 x1 x2 x3
        const __m256d y = _mm256_shuffle_pd(l, n, 0x5);          // y0 y1 y2 y3
        const __m256d z = _mm256_shuffle_pd(m, n, 0xA);          // z0 z1 z2 z3
        _mm256_storeu_pd(adLengths + k, _mm256_add_pd(_mm256_add_pd(x, y), z));
    }
    return k;
}

bool SquaredLengthsCanBeWide()
{
    static const bool s_bCan = __builtin_cpu_supports("avx2");
    return s_bCan;
}
#endif

} // namespace

// Vectors kept as the file's floats: immutable once made, so copies of a
// part share them.
struct KRDataPartVectorResult::PendingVectors
{
    PendingVectors(std::shared_ptr<const KRVectorFloatArray> pavFloats, int iItems)
        : pavVectors(std::move(pavFloats)), iNumItems(iItems)
    {
    }

    // Writes the iNumItems vectors a converting reader stores.
    void WidenInto(KRVector* pOut) const
    {
        const int iCount = std::min(iNumItems, pavVectors->GetNumItems());
        const KRVectorFloat* pIn = iCount > 0 ? pavVectors->GetDataPtr() : nullptr;
        for (int k = 0; k < iCount; ++k)
            pOut[k] = WidenedFileVector(pIn[k]);
        std::fill(pOut + std::max(iCount, 0), pOut + iNumItems, KR_UNDEFINED_VECTOR);
    }

    const std::shared_ptr<const KRVectorFloatArray> pavVectors;
    const int iNumItems;
};

KRDataPartVectorResult::KRDataPartVectorResult()
    : m_paData(new KRVectorArray), m_mapping(KRFEM_RESMAPPING_NODES), m_paNodeAverageData(nullptr)
{
}

KRDataPartVectorResult::~KRDataPartVectorResult()
{
    delete m_paData;
    delete m_paNodeAverageData;
}

// ---------------------------------------------------------------------------
// Vectors

// ---------------------------------------------------------------------------
// Vectors kept as floats

bool KRDataPartVectorResult::SetPendingVectors(std::shared_ptr<const KRVectorFloatArray> pavVectors, int iNumItems,
                                               const KRRealMinMax* pSquared)
{
    if (!pavVectors || iNumItems < 0)
        return false;
    const int iNumFloats = pavVectors->GetNumItems();
    KRRealMinMax squared;
    if (pSquared && iNumItems >= iNumFloats)
        squared = *pSquared;
    else if (iNumFloats > 0)
        TrackFileSquaredLengths(pavVectors->GetDataPtr(), std::min(iNumItems, iNumFloats), 0, &squared);
    TakeMeasuredVectors(new KRVectorArray, squared);
    if (iNumItems == 0)
        return true;
    auto pPending = std::make_shared<const PendingVectors>(std::move(pavVectors), iNumItems);
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    m_pPending = std::move(pPending);
    m_iPendingNumItems = iNumItems;
    m_bPending.store(true, std::memory_order_release);
    return true;
}

void KRDataPartVectorResult::TrackFileSquaredLengths(const KRVectorFloat* pVectors, int iNumVectors, int iFirstIndex,
                                                     KRRealMinMax* pSquared)
{
    ZVL_ASSERT_RETURN(pSquared && (pVectors || iNumVectors <= 0), );
    // As TrackSquaredLengths over the widened vectors.
    TrackRunsOfSquaredLengths(iNumVectors, iFirstIndex, pSquared, [pVectors](int iFirst, int iCount, double* adLengths) {
        const KRVectorFloat* pRun = pVectors + iFirst;
        if (AnyFloatMarked(&pRun[0].x, 3 * static_cast<size_t>(iCount)))
        {
            const double dNaN = std::numeric_limits<double>::quiet_NaN();
            for (int k = 0; k < iCount; ++k)
            {
                const KRVector v = WidenedFileVector(pRun[k]);
                adLengths[k] = v.IsUndefined() ? dNaN : v.L2Norm();
            }
            return;
        }
        // No marker in the run: no widened vector is undefined, and the
        // lengths need no test per vector.
        int k = 0;
#if defined(KR_VECTOR_LENGTHS_WIDE)
        if (SquaredLengthsCanBeWide()) k = SquaredLengthsWide(&pRun[0].x, iCount, adLengths);
#endif
#if defined(__SSE2__)
        // Four vectors a step: twelve floats widened into pairs of
        // squares, each length summed as x·x + y·y + z·z in that order,
        // as KRVector::L2Norm sums them.
        const float* pfRun = &pRun[0].x;
        for (; k + 4 <= iCount; k += 4)
        {
            const __m128 a = _mm_loadu_ps(pfRun + 3 * k);     // x0 y0 z0 x1
            const __m128 b = _mm_loadu_ps(pfRun + 3 * k + 4); // y1 z1 x2 y2
            const __m128 c = _mm_loadu_ps(pfRun + 3 * k + 8); // z2 x3 y3 z3
            const __m128d s0 = _mm_mul_pd(_mm_cvtps_pd(a), _mm_cvtps_pd(a));
            const __m128d a1 = _mm_cvtps_pd(_mm_movehl_ps(a, a));
            const __m128d s1 = _mm_mul_pd(a1, a1);
            const __m128d s2 = _mm_mul_pd(_mm_cvtps_pd(b), _mm_cvtps_pd(b));
            const __m128d b1 = _mm_cvtps_pd(_mm_movehl_ps(b, b));
            const __m128d s3 = _mm_mul_pd(b1, b1);
            const __m128d s4 = _mm_mul_pd(_mm_cvtps_pd(c), _mm_cvtps_pd(c));
            const __m128d c1 = _mm_cvtps_pd(_mm_movehl_ps(c, c));
            const __m128d s5 = _mm_mul_pd(c1, c1);
            const __m128d x01 = _mm_move_sd(s1, s0);
            const __m128d y01 = _mm_shuffle_pd(s0, s2, 1);
            const __m128d z01 = _mm_move_sd(s2, s1);
            const __m128d x23 = _mm_move_sd(s4, s3);
            const __m128d y23 = _mm_shuffle_pd(s3, s5, 1);
            const __m128d z23 = _mm_move_sd(s5, s4);
            _mm_storeu_pd(adLengths + k, _mm_add_pd(_mm_add_pd(x01, y01), z01));
            _mm_storeu_pd(adLengths + k + 2, _mm_add_pd(_mm_add_pd(x23, y23), z23));
        }
#endif
        for (; k < iCount; ++k)
        {
            const double x = pRun[k].x;
            const double y = pRun[k].y;
            const double z = pRun[k].z;
            adLengths[k] = x * x + y * y + z * z;
        }
    });
}

void KRDataPartVectorResult::WidenPendingVectors() const
{
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    if (!m_bPending.load(std::memory_order_relaxed))
        return;
    // Without the memory the vectors cannot be given at all: the count
    // already promises them, so an empty array must not stand in for them.
    if (!m_paData->SizeUnfilled(m_pPending->iNumItems))
        throw std::bad_alloc();
    m_pPending->WidenInto(m_paData->GetDataPtr());
    m_pPending.reset();
    m_bPending.store(false, std::memory_order_release);
}

void KRDataPartVectorResult::DropPendingVectors()
{
    if (!HasPendingVectors())
        return;
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    m_pPending.reset();
    m_bPending.store(false, std::memory_order_release);
}

// ---------------------------------------------------------------------------
// Vectors

const KRVectorArray* KRDataPartVectorResult::GetVectors(KRFEMResultMappingType mapping) const
{
    if (mapping == m_mapping)
        return Vectors();
    return mapping == KRFEM_RESMAPPING_NODES ? m_paNodeAverageData : nullptr;
}

void KRDataPartVectorResult::SetVectors(KRVectorArray* paVectors)
{
    DropPendingVectors();
    if (paVectors == m_paData)
        return;
    delete m_paData;
    m_paData = paVectors;
    RecomputeMinMax();
}

void KRDataPartVectorResult::TrackSquaredLengths(const KRVector* pVectors, int iNumVectors, int iFirstIndex,
                                                 KRRealMinMax* pSquared)
{
    ZVL_ASSERT_RETURN(pSquared && (pVectors || iNumVectors <= 0), );
    TrackRunsOfSquaredLengths(iNumVectors, iFirstIndex, pSquared, [pVectors](int iFirst, int iCount, double* adLengths) {
        const double dNaN = std::numeric_limits<double>::quiet_NaN();
        const KRVector* pRun = pVectors + iFirst;
        for (int k = 0; k < iCount; ++k)
            adLengths[k] = pRun[k].IsUndefined() ? dNaN : pRun[k].L2Norm();
    });
}

void KRDataPartVectorResult::TakeMeasuredVectors(KRVectorArray* paVectors, const KRRealMinMax& squared)
{
    ZVL_ASSERT_RETURN(paVectors, );
    DropPendingVectors();
    if (paVectors != m_paData)
    {
        delete m_paData;
        m_paData = paVectors;
    }
    m_lengthMinMax = squared;
    FinishLengthRecord(&m_lengthMinMax);
}

void KRDataPartVectorResult::SetFloatVectors(const KRVectorFloat* pVectors, int iNumVectors)
{
    ZVL_ASSERT_RETURN(iNumVectors >= 0 && (iNumVectors == 0 || pVectors), );
    auto* paNew = new KRVectorArray;
    if (!paNew->SizeUnfilled(iNumVectors))
    {
        delete paNew;
        throw std::bad_alloc();
    }
    KRVector* pOut = iNumVectors > 0 ? paNew->GetDataPtr() : nullptr;
    KRRealMinMax record;
    for (int i = 0; i < iNumVectors; ++i)
    {
        KRVector v(pVectors[i].x, pVectors[i].y, pVectors[i].z);
        if (IsFloatMarkedVector(v))
            v = KR_UNDEFINED_VECTOR;
        MeasureVectorLength(v, i, &record);
        pOut[i] = v;
    }
    FinishLengthRecord(&record);
    DropPendingVectors();
    if (m_paData != paNew)
        delete m_paData;
    m_paData = paNew;
    m_lengthMinMax = record;
}

void KRDataPartVectorResult::CopyVectors(const KRVectorArray& aVectors)
{
    DropPendingVectors();
    if (!m_paData)
        m_paData = new KRVectorArray;
    *m_paData = aVectors;
    RecomputeMinMax();
}

bool KRDataPartVectorResult::SetNumVectors(int iNumVectors)
{
    ZVL_ASSERT_RETURN(iNumVectors >= 0, false);
    // The vectors kept are the widened ones.
    static_cast<void>(Vectors());
    m_lengthMinMax.Reset();
    if (iNumVectors == 0)
    {
        delete m_paData;
        m_paData = nullptr;
        return true;
    }
    if (!m_paData)
        m_paData = new KRVectorArray;
    const bool bHadVectors = m_paData->GetNumItems() > 0;
    KRResizeFilled(*m_paData, iNumVectors, KR_UNDEFINED_VECTOR);
    if (bHadVectors)
        RecomputeMinMax();
    return true;
}

KRVector KRDataPartVectorResult::GetVector(int iIndex) const
{
    const KRVectorArray* paVectors = Vectors();
    if (!paVectors)
        return KR_UNDEFINED_VECTOR;
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < paVectors->GetNumItems(), KR_UNDEFINED_VECTOR);
    return paVectors->GetDataPtr()[iIndex];
}

void KRDataPartVectorResult::SetVector(int iIndex, const KRVector& vector)
{
    ZVL_ASSERT_RETURN(iIndex >= 0, );
    if (!Vectors())
        return;
    ZVL_ASSERT_RETURN(iIndex < m_paData->GetNumItems(), );
    const bool bRecompute = krresult::TrackWrite(m_lengthMinMax, iIndex, TrackedLength(vector));
    m_paData->Set(iIndex, vector);
    if (bRecompute)
        RecomputeMinMax();
}

void KRDataPartVectorResult::CopyResultData(const KRDataPartVectorResult* pSource, int iSourceStart,
                                            int iDestinationStart, int iCount)
{
    const KRVectorArray* paSource = pSource ? pSource->Vectors() : nullptr;
    ZVL_ASSERT_RETURN(paSource, );
    // The vectors not copied over stay as they are, widened.
    if (!Vectors())
        m_paData = new KRVectorArray;
    m_paData->CopyData(*paSource, iCount, iDestinationStart, iSourceStart);
    RecomputeMinMax();
}

void KRDataPartVectorResult::ConvertUndefinedFloatToUndefinedRealIfNeeded()
{
    // Pending vectors are converted as they widen.
    if (HasPendingVectors())
        return;
    bool bChanged = false;
    KRVector* pVectors = GetNumVectors() > 0 ? m_paData->GetDataPtr() : nullptr;
    for (int i = 0; i < GetNumVectors(); ++i)
    {
        KRVector& v = pVectors[i];
        if (IsFloatMarkedVector(v))
        {
            v = KR_UNDEFINED_VECTOR;
            bChanged = true;
        }
    }
    if (bChanged)
        RecomputeMinMax();
}

void KRDataPartVectorResult::RecomputeMinMax()
{
    // Pending vectors were measured when they were set and cannot have
    // changed since.
    if (HasPendingVectors())
        return;
    RecomputeLengthRecord(m_paData, &m_lengthMinMax);
}

// ---------------------------------------------------------------------------
// Node averages

int KRDataPartVectorResult::GetNumNodeAverageResults() const
{
    return m_paNodeAverageData ? m_paNodeAverageData->GetNumItems() : 0;
}

void KRDataPartVectorResult::DeleteNodeAverageResults()
{
    delete m_paNodeAverageData;
    m_paNodeAverageData = nullptr;
    m_nodeAverageMinMax.Reset();
}

void KRDataPartVectorResult::RecomputeNodeAverageMinMax()
{
    RecomputeLengthRecord(m_paNodeAverageData, &m_nodeAverageMinMax);
}

bool KRDataPartVectorResult::ComputeNodeAverage(const KRDataFEMPart* pDataPart)
{
    ZVL_ASSERT_RETURN(pDataPart, true);
    const KRFEMResultMappingType mapping = m_mapping;
    // Node vectors need no averages: pending ones stay pending.
    if (!(mapping == KRFEM_RESMAPPING_NODES ? m_paData : Vectors()))
        return true;
    DeleteNodeAverageResults();
    const int iNumNodes = pDataPart->GetNumNodes();
    const KRDataFEMElements* pElements = pDataPart->GetElements();
    if (iNumNodes <= 0 || mapping == KRFEM_RESMAPPING_NODES || !pElements)
        return true;

    m_paNodeAverageData = krresult::NewNodeAverages<KRVectorArray>(*pElements, mapping, m_paData->GetDataPtr(),
                                                                   GetNumVectors(), iNumNodes);
    RecomputeNodeAverageMinMax();
    return true;
}

KRVector KRDataPartVectorResult::GetElementValue(int iElement, const KRDataFEMElements* pElements, bool* pbDerived,
                                                 KRInterpolationType how, int* piExtremeNode) const
{
    ZVL_ASSERT_RETURN(pElements, KR_UNDEFINED_VECTOR);
    const KRVectorArray* paVectors = Vectors();
    ZVL_ASSERT_RETURN(paVectors, KR_UNDEFINED_VECTOR);
    if (pbDerived)
        *pbDerived = m_mapping != KRFEM_RESMAPPING_ELEMENT;
    if (paVectors->GetNumItems() == 0)
        return KR_UNDEFINED_VECTOR;
    return krresult::ElementValue(*pElements, m_mapping, paVectors->GetDataPtr(), paVectors->GetNumItems(), iElement,
                                  how, piExtremeNode);
}

// ---------------------------------------------------------------------------
// Whole results

void KRDataPartVectorResult::CreateInterpolatedResult(const KRDataPartVectorResult& res0,
                                                      const KRDataPartVectorResult& res1, double fT)
{
    // Both inputs widened before this result's vectors are replaced (either
    // may be this result).
    const KRVectorArray* paVectors0 = res0.Vectors();
    const KRVectorArray* paVectors1 = res1.Vectors();
    ZVL_ASSERT_RETURN((paVectors0 && paVectors1) || (!paVectors0 && !paVectors1), );
    m_lengthMinMax.Reset();
    if (!paVectors0)
    {
        DropPendingVectors();
        delete m_paData;
        m_paData = nullptr;
        return;
    }
    ZVL_ASSERT_RETURN(paVectors0->GetNumItems() == paVectors1->GetNumItems(), );
    // Blended into a new array, so either input may be this result.
    KRVectorArray* paBlend = new KRVectorArray;
    paBlend->Interpolate(*paVectors0, *paVectors1, fT, true, true);
    DropPendingVectors();
    delete m_paData;
    m_paData = paBlend;
    RecomputeMinMax();
}

void KRDataPartVectorResult::Copy(const KRDataPartVectorResult& other)
{
    if (&other == this)
        return;
    // Pending vectors are shared, not widened.
    std::shared_ptr<const PendingVectors> pPending;
    if (other.HasPendingVectors())
    {
        std::lock_guard<std::mutex> lock(other.m_pendingMutex);
        if (other.m_bPending.load(std::memory_order_relaxed))
            pPending = other.m_pPending;
    }
    if (pPending)
    {
        DropPendingVectors();
        delete m_paData;
        m_paData = new KRVectorArray;
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        m_iPendingNumItems = pPending->iNumItems;
        m_pPending = std::move(pPending);
        m_bPending.store(true, std::memory_order_release);
    }
    else if (other.m_paData)
    {
        DropPendingVectors();
        delete m_paData;
        m_paData = new KRVectorArray(*other.m_paData);
    }
    m_lengthMinMax = other.m_lengthMinMax;
    m_mapping = other.m_mapping;
    m_nodeAverageMinMax = other.m_nodeAverageMinMax;
    if (other.m_paNodeAverageData)
    {
        delete m_paNodeAverageData;
        m_paNodeAverageData = new KRVectorArray(*other.m_paNodeAverageData);
    }
}

// ---------------------------------------------------------------------------
// KRDataVectorResult

KRRealMinMax KRDataVectorResult::GetVectorMinMax() const
{
    return UnionOverParts([](const KRDataPartVectorResult& part) { return part.GetVectorMinMax(); });
}

bool KRDataVectorResult::ComputeNodeAverage(const KRDataFEMGeometry* pGeometry)
{
    ZVL_ASSERT_RETURN(pGeometry, false);
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        KRDataPartVectorResult* pPart = m_apParts.GetAt(i);
        const KRDataFEMPart* pGeometryPart = pPart ? pGeometry->GetPart(i) : nullptr;
        if (pGeometryPart && !pPart->ComputeNodeAverage(pGeometryPart))
            return false;
    }
    return true;
}
