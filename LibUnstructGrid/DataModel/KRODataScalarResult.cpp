/*
 * Holds the scalar values of one part's result and their min/max record, derives node averages
 * from them, and answers queries at nodes, elements, element nodes and element surfaces from
 * whichever mapping the values have. Values live either as shared single-precision pending floats
 * or as doubles in m_pafData, and Values() gives the doubles, widening pending floats first. The
 * pending state changes under m_pendingMutex, with m_bPending as the flag that is tested before
 * taking the lock. Writers drop or widen pending values before they touch m_pafData, then bring
 * the record up to date. The per-model result at the end combines the records of its parts and
 * runs the node averaging over them part by part.
 */
#include "DataModel/KRODataScalarResult.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataResultEvaluation.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KROLargeBuffer.h"
#include "Foundation/KRORange.h"
#include "Foundation/KRORealArray.h"
#include "zvlAssert.h"
#include "zvlFunctorRange.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A single-precision undefined marker seen as a double.
const double kScalarFloatUndefinedLimit = static_cast<double>(KR_UNDEFINED_FLOAT_LIMIT);

// Face node counts are bytes, and the block's copy of a face wants one slot
// more than the face holds: room for any face.
constexpr int kFaceBufferSize = 256;

// The record of a walk in order over the defined values (undefined ones and
// NaNs skipped).
void RecomputeRecord(const KRRealArray* pafValues, KRRealMinMax* pMinMax)
{
    // A null array therefore leaves an empty record, not the previous one.
    pMinMax->Reset();
    if (!pafValues)
        return;
    KRTrackValues(pafValues->GetDataPtr(), pafValues->GetNumItems(), true, 0, pMinMax);
}

} // namespace

// Values kept as the file's floats: immutable once made, so copies of a
// part share them.
struct KRDataPartScalarResult::PendingValues
{
    // pafFloats must not be null, since the methods below dereference it unchecked;
    // SetPendingValues refuses null before it gets here. iItems may differ from the number of
    // floats in either direction.
    PendingValues(std::shared_ptr<const KRFloatArray> pafFloats, int iItems)
        : pafValues(std::move(pafFloats)), iNumItems(iItems)
    {
    }

    // The defined ones among the iNumItems doubles WidenInto writes.
    int NumDefined() const
    {
        // Items beyond the stored floats will be widened as undefined, so they add nothing: with 3
        // floats and 5 items, at most 3 are counted.
        const int iCount = std::min(iNumItems, pafValues->GetNumItems());
        const float* pfIn = iCount > 0 ? pafValues->GetDataPtr() : nullptr;
        int iDefined = 0;
        // The test runs on the converted value, so the count agrees with what a walk over the
        // widened array would find.
        for (int k = 0; k < iCount; ++k)
            iDefined += KRIsUndefined(ConvertedValue(static_cast<double>(pfIn[k]))) ? 0 : 1;
        return iDefined;
    }

    // Writes the iNumItems doubles a converting reader stores.
    void WidenInto(double* pfOut) const
    {
        // Surplus floats are ignored and missing ones are filled at the end: 5 items over 3 floats
        // give 3 converted values and 2 undefined ones.
        const int iCount = std::min(iNumItems, pafValues->GetNumItems());
        const float* pfIn = iCount > 0 ? pafValues->GetDataPtr() : nullptr;
        // Fresh pages are made ready a piece of values ahead.
        constexpr int kAhead = 1 << 15;
        // The byte size is computed in size_t, since 8 bytes times an int count can exceed the int
        // range.
        KRWriteAhead ahead(pfOut, iNumItems > 0 ? sizeof(double) * static_cast<size_t>(iNumItems) : 0);
        for (int k0 = 0; k0 < iCount; k0 += kAhead)
        {
            // The last piece is shortened to the count. With 70000 floats the pieces end at 32768,
            // 65536 and 70000.
            const int kEnd = iCount - k0 < kAhead ? iCount : k0 + kAhead;
            ahead.Reach(sizeof(double) * static_cast<size_t>(kEnd));
            for (int k = k0; k < kEnd; ++k)
                pfOut[k] = ConvertedValue(static_cast<double>(pfIn[k]));
        }
        ahead.ReachEnd();
        // The lower bound keeps the start of the fill from falling before pfOut should the count
        // be negative.
        std::fill(pfOut + std::max(iCount, 0), pfOut + iNumItems, KR_UNDEFINED_REAL);
    }

    // Shared ownership keeps the floats alive while a copied result or a caller of
    // GetPendingFloats still uses them, even after this result has widened.
    const std::shared_ptr<const KRFloatArray> pafValues;
    const int iNumItems;
};

// m_pafData starts as an empty array, not null; the setters replace or empty it but keep it
// non-null, and many methods rely on that.
KRDataPartScalarResult::KRDataPartScalarResult()
    : m_pafData(new KRRealArray), m_mapping(KRFEM_RESMAPPING_UNKNOWN), m_pafNodeAverageData(nullptr)
{
}

// Both arrays are owned here, including those handed in through SetResults, TakeMeasuredResults
// and SetNodeAverageResult, so a caller must not delete them.
KRDataPartScalarResult::~KRDataPartScalarResult()
{
    delete m_pafData;
    delete m_pafNodeAverageData;
}

// ---------------------------------------------------------------------------
// Values

// ---------------------------------------------------------------------------
// Values kept as floats

bool KRDataPartScalarResult::SetPendingValues(std::shared_ptr<const KRFloatArray> pafValues, int iNumItems,
                                              const KRRealMinMax* pMeasured)
{
    // A refused call changes nothing: the previous values and record stay.
    if (!pafValues || iNumItems < 0)
        return false;
    const int iNumValues = pafValues->GetNumItems();
    // A record supplied by the caller covers all the floats, so it holds only if none are cut off.
    // With 100 floats and 80 items its extreme could sit at index 90, so the first 80 are measured
    // again. Extra items are undefined and cannot change it.
    const KRRealMinMax record =
        pMeasured && iNumItems >= iNumValues
            ? *pMeasured
            : MeasureFileValues(iNumValues > 0 ? pafValues->GetDataPtr() : nullptr, std::min(iNumItems, iNumValues));
    // With no items there is nothing to widen later, so the result becomes an ordinary empty array
    // and the pending flag stays false.
    if (iNumItems == 0)
    {
        TakeMeasuredResults(new KRRealArray, record);
        return true;
    }
    // Made before the old values are given up, so a failed allocation here leaves the result as it
    // was.
    auto pPending = std::make_shared<const PendingValues>(std::move(pafValues), iNumItems);
    // Has to come before the pending members are set: it drops pending values itself and would
    // discard the new ones. The empty array also releases the doubles held so far.
    TakeMeasuredResults(new KRRealArray, record);
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    m_pPending = std::move(pPending);
    m_iPendingNumItems = iNumItems;
    // Set last and with release order, so a thread that sees the flag through an acquiring load
    // also sees the pointer and the count written above.
    m_bPending.store(true, std::memory_order_release);
    return true;
}

std::shared_ptr<const KRFloatArray> KRDataPartScalarResult::GetPendingFloats() const
{
    // A quick exit without the lock; the flag is tested again below because another thread may
    // widen the values in between.
    if (!HasPendingValues())
        return nullptr;
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    // The bare floats are given out only when they match the item count. With 100 floats for 120
    // items a caller would miss the 20 undefined ones, so it gets null and has to read the
    // doubles.
    if (!m_bPending.load(std::memory_order_relaxed) ||
        m_pPending->pafValues->GetNumItems() != m_pPending->iNumItems)
        return nullptr;
    return m_pPending->pafValues;
}

int KRDataPartScalarResult::GetNumDefinedValues() const
{
    // Counting on the floats avoids allocating the doubles just for a number. If another thread
    // widens them before the lock is taken, the walk over m_pafData below gives the same count.
    if (HasPendingValues())
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        if (m_bPending.load(std::memory_order_relaxed))
            return m_pPending->NumDefined();
    }
    const int iNumItems = m_pafData->GetNumItems();
    const double* pfValues = iNumItems > 0 ? m_pafData->GetDataPtr() : nullptr;
    int iDefined = 0;
    for (int k = 0; k < iNumItems; ++k)
        iDefined += KRIsUndefined(pfValues[k]) ? 0 : 1;
    return iDefined;
}

// Two passes instead of one that tracks indices: the smallest and largest
// defined value first (four lanes, undefined values and NaNs replaced by
// infinities that cannot win), then the first position holding each. The
// record of a walk in order that takes strictly smaller or larger values
// holds exactly that: the first value equal to the extreme. Its start
// values (1e300, -1e300) keep -infinity from being the largest.
KRRealMinMax KRDataPartScalarResult::MeasureFileValues(const float* pfValues, int iNumValues, int iFirstIndex)
{
    // iFirstIndex is added to the recorded positions only, so a piece of a larger array can be
    // measured with indices of the whole. For {3, 1, 7, 1} and iFirstIndex 100 the record is
    // minimum 1 at 101 and maximum 7 at 102.
    KRRealMinMax record;
    if (!pfValues || iNumValues <= 0)
        return record;
    constexpr float fInfinity = std::numeric_limits<float>::infinity();
    float fMin = fInfinity;
    float fMax = -fInfinity;
    int i = 0;
#if defined(__SSE2__)
    {
        const __m128 limit = _mm_set1_ps(KR_UNDEFINED_FLOAT_LIMIT);
        const __m128 positive = _mm_set1_ps(fInfinity);
        const __m128 negative = _mm_set1_ps(-fInfinity);
        // Four pairs of lanes, sixteen values a step: one pair would wait
        // for each minimum and maximum before the next (every load measures
        // millions of values). Which zero of a tie a lane keeps does not
        // matter: the record's values come from their first positions.
        __m128 smallest[4] = {positive, positive, positive, positive};
        __m128 largest[4] = {negative, negative, negative, negative};
        // Blends without a branch: where the comparison holds the lane keeps its value, elsewhere
        // it becomes +infinity for the minimum and -infinity for the maximum. The comparison is
        // false for NaN, so NaNs drop out the same way.
        const auto measure = [&](int k, const __m128 v) {
            // Not above the limit and not NaN.
            const __m128 defined = _mm_cmple_ps(v, limit);
            const __m128 taken = _mm_and_ps(defined, v);
            smallest[k] = _mm_min_ps(_mm_or_ps(taken, _mm_andnot_ps(defined, positive)), smallest[k]);
            largest[k] = _mm_max_ps(_mm_or_ps(taken, _mm_andnot_ps(defined, negative)), largest[k]);
        };
        for (; i + 16 <= iNumValues; i += 16)
            for (int k = 0; k < 4; ++k)
                measure(k, _mm_loadu_ps(pfValues + i + 4 * k));
        // Takes the remaining groups of four into the first pair. Of 23 values, 16 go through the
        // loop above, 4 through this one and 3 through the scalar loop below.
        for (; i + 4 <= iNumValues; i += 4)
            measure(0, _mm_loadu_ps(pfValues + i));
        // The four pairs are folded into the first, whose lanes are then compared one by one.
        for (int k = 1; k < 4; ++k)
        {
            smallest[0] = _mm_min_ps(smallest[k], smallest[0]);
            largest[0] = _mm_max_ps(largest[k], largest[0]);
        }
        float afSmallest[4];
        float afLargest[4];
        _mm_storeu_ps(afSmallest, smallest[0]);
        _mm_storeu_ps(afLargest, largest[0]);
        for (int k = 0; k < 4; ++k)
        {
            fMin = afSmallest[k] < fMin ? afSmallest[k] : fMin;
            fMax = afLargest[k] > fMax ? afLargest[k] : fMax;
        }
    }
#endif
    // Continues at the i the vector loops reached, or walks everything when there is no SSE2. The
    // test is written as "at most the limit" so that NaN fails it.
    for (; i < iNumValues; ++i)
    {
        const float f = pfValues[i];
        if (f <= KR_UNDEFINED_FLOAT_LIMIT)
        {
            fMin = f < fMin ? f : fMin;
            fMax = f > fMax ? f : fMax;
        }
    }
    // No defined value: the record stays empty. A defined extreme is at
    // most the limit, so no undefined value or NaN equals it.
    if (fMin == fInfinity)
        return record;
    // Both first positions in one walk, which ends once it has met both.
    const bool bHasMax = fMax > -fInfinity;
    int iFirstMin = -1;
    // When -infinity is the only defined value there is no maximum to look for; 0 marks it as
    // already found, so the search does not run to the end of the array for it.
    int iFirstMax = bHasMax ? -1 : 0;
    i = 0;
#if defined(__SSE2__)
    {
        const __m128 smallest = _mm_set1_ps(fMin);
        const __m128 largest = _mm_set1_ps(fMax);
        for (; i + 4 <= iNumValues && (iFirstMin < 0 || iFirstMax < 0); i += 4)
        {
            const __m128 v = _mm_loadu_ps(pfValues + i);
            const int iMinLanes = _mm_movemask_ps(_mm_cmpeq_ps(v, smallest));
            const int iMaxLanes = _mm_movemask_ps(_mm_cmpeq_ps(v, largest));
            // The lowest set bit is the earliest lane: lanes 1 and 3 equal give mask 1010 in
            // binary, hence i + 1. The test for a position still negative keeps a later group from
            // replacing the first match.
            if (iFirstMin < 0 && iMinLanes != 0)
                iFirstMin = i + __builtin_ctz(static_cast<unsigned>(iMinLanes));
            if (iFirstMax < 0 && iMaxLanes != 0)
                iFirstMax = i + __builtin_ctz(static_cast<unsigned>(iMaxLanes));
        }
    }
#endif
    // Finishes the last values that do not fill a group of four, and ends at once if both
    // positions are known.
    for (; i < iNumValues && (iFirstMin < 0 || iFirstMax < 0); ++i)
    {
        if (iFirstMin < 0 && pfValues[i] == fMin)
            iFirstMin = i;
        if (iFirstMax < 0 && pfValues[i] == fMax)
            iFirstMax = i;
    }
    // The extremes are values of the array, so both were met.
    if (iFirstMin < 0 || iFirstMax < 0)
        return record;
    // The value is read back from the array instead of taken from fMin, since 0.0 and -0.0 compare
    // equal and the record should hold the one stored at that position.
    record.SetMin(static_cast<double>(pfValues[iFirstMin]), iFirstIndex + iFirstMin);
    if (bHasMax)
        record.SetMax(static_cast<double>(pfValues[iFirstMax]), iFirstIndex + iFirstMax);
    return record;
}

void KRDataPartScalarResult::TrackValues(KRRealMinMax& record, const double* pdValues, int iNumValues, int iFirstIndex)
{
    // The record is widened, not reset, so an array can be measured in consecutive pieces: 1000
    // values with first index 0, then the next ones with first index 1000.
    if (pdValues)
        KRTrackValues(pdValues, iNumValues, true, iFirstIndex, &record);
}

void KRDataPartScalarResult::WidenPendingValues() const
{
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    // Of several threads that found the flag set, the first to get the lock does the work; the
    // others leave here and use its result.
    if (!m_bPending.load(std::memory_order_relaxed))
        return;
    // Without the memory the values cannot be given at all: the count
    // already promises them, so an empty array must not stand in for them.
    if (!m_pafData->SizeUnfilled(m_pPending->iNumItems))
        throw std::bad_alloc();
    // The min/max record needs no update, as it was measured on these same floats and widening a
    // defined float to double is exact.
    m_pPending->WidenInto(m_pafData->GetDataPtr());
    m_pPending.reset();
    // Cleared only after the whole array is written, because a reader that sees false goes to
    // m_pafData without the lock. If sizing fails above, the flag and the floats stay, so a later
    // call can try again.
    m_bPending.store(false, std::memory_order_release);
}

void KRDataPartScalarResult::DropPendingValues()
{
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    // Gives up this result's share only; copies that hold the same floats keep them. m_pafData is
    // not filled, so the caller must supply its new content.
    m_pPending.reset();
    m_bPending.store(false, std::memory_order_release);
}

// ---------------------------------------------------------------------------
// Values

KRRealArray* KRDataPartScalarResult::GetResults()
{
    ZVL_ASSERT(m_pafData);
    // The caller may write through the returned pointer unnoticed, so the record is marked as
    // unmeasured until MeasureMinMaxIfUnknown or RecomputeMinMax runs. The const overload leaves
    // the mark alone.
    m_bMinMaxMeasured = false;
    return Values();
}

const KRRealArray* KRDataPartScalarResult::GetResults() const
{
    ZVL_ASSERT(m_pafData);
    return Values();
}

const KRRealArray* KRDataPartScalarResult::GetResults(KRFEMResultMappingType mapping) const
{
    // The result's own mapping is tested first, so node-based values are returned directly and not
    // looked for among the averages. Any other mapping that is not held gives null.
    if (mapping == m_mapping)
        return Values();
    return mapping == KRFEM_RESMAPPING_NODES ? m_pafNodeAverageData : nullptr;
}

int KRDataPartScalarResult::GetNumResults(KRFEMResultMappingType mapping) const
{
    if (mapping == m_mapping)
        return GetNumResults();
    return mapping == KRFEM_RESMAPPING_NODES ? GetNumNodeAverageResults() : 0;
}

void KRDataPartScalarResult::SetResults(KRRealArray* pafValues)
{
    // Dropped first because RecomputeMinMax skips the scan while values are pending and would
    // leave the old record. The array passed in becomes owned by this result; null empties the
    // values. Node averages are not touched.
    DropPendingValues();
    if (!pafValues)
    {
        m_pafData->SetNumItems(0);
    }
    else if (pafValues != m_pafData)
    {
        delete m_pafData;
        m_pafData = pafValues;
    }
    RecomputeMinMax();
}

void KRDataPartScalarResult::TakeMeasuredResults(KRRealArray* pafValues, const KRRealMinMax& record)
{
    ZVL_ASSERT_RETURN(pafValues, );
    DropPendingValues();
    // Passing the array already held is allowed and only replaces the record; deleting it first
    // would leave a dangling pointer.
    if (pafValues != m_pafData)
    {
        delete m_pafData;
        m_pafData = pafValues;
    }
    // The record is taken without a scan, so it must describe exactly these values, with indices
    // counted from 0.
    m_minMax = record;
    m_bMinMaxMeasured = true;
}

void KRDataPartScalarResult::CopyResults(const KRRealArray& afValues)
{
    DropPendingValues();
    *m_pafData = afValues;
    RecomputeMinMax();
}

void KRDataPartScalarResult::CopyResults(const KRFloatArray& afValues)
{
    DropPendingValues();
    const int iNumValues = afValues.GetNumItems();
    m_pafData->Alloc(iNumValues, -1, true);
    if (iNumValues > 0)
    {
        const float* pfSource = afValues.GetDataPtr();
        double* pfValues = m_pafData->GetDataPtr();
        // Undefined markers are only widened here, not replaced;
        // ConvertUndefinedFloatToUndefinedRealIfNeeded turns them into the double marker.
        for (int i = 0; i < iNumValues; ++i)
            pfValues[i] = static_cast<double>(pfSource[i]);
    }
    RecomputeMinMax();
}

bool KRDataPartScalarResult::SetNumResults(int iNumResults)
{
    ZVL_ASSERT_RETURN(iNumResults >= 0, false);
    // Called for its effect: pending floats have to be in m_pafData before the resize, or the
    // values to be kept would not be there.
    Values();
    m_minMax.Reset();
    const bool bHadValues = m_pafData->GetNumItems() > 0;
    KRResizeFilled(*m_pafData, iNumResults, KR_UNDEFINED_REAL);
    // Undefined values alone give the reset record.
    m_bMinMaxMeasured = true;
    // Cutting values off may remove an extreme, so kept values are scanned again. Growing from 3
    // to 5 items keeps the 3 and adds 2 undefined ones.
    if (bHadValues && iNumResults > 0)
        RecomputeMinMax();
    return true;
}

double KRDataPartScalarResult::GetValue(int iIndex) const
{
    // A negative index is a caller's error, while one past the end simply reads as undefined.
    ZVL_ASSERT_RETURN(iIndex >= 0, KR_UNDEFINED_REAL);
    const KRRealArray* pafData = Values();
    return iIndex < pafData->GetNumItems() ? pafData->GetDataPtr()[iIndex] : KR_UNDEFINED_REAL;
}

void KRDataPartScalarResult::SetValue(int iIndex, double fValue)
{
    ZVL_ASSERT_RETURN(iIndex >= 0, );
    if (iIndex >= Values()->GetNumItems())
        return;
    // Most writes adjust the record without a scan. With the minimum 2 at index 4, writing 1 there
    // just lowers the minimum, but writing 5 asks for a rescan, since another item may now be the
    // smallest.
    const bool bRecompute = krresult::TrackWrite(m_minMax, iIndex, fValue);
    m_pafData->Set(iIndex, fValue);
    // The rescan must follow the Set above, or it would find the overwritten value again.
    if (bRecompute)
        RecomputeMinMax();
}

void KRDataPartScalarResult::SetAllValues(double fValue)
{
    // Values() widens pending floats first; otherwise they would still stand in for the array
    // after the fill.
    if (Values()->GetNumAllocated() > 0)
        m_pafData->SetAllItems(fValue);
    if (m_pafNodeAverageData && m_pafNodeAverageData->GetNumAllocated() > 0)
        m_pafNodeAverageData->SetAllItems(fValue);
    RecomputeMinMax();
    RecomputeNodeAverageMinMax();
}

void KRDataPartScalarResult::ConvertUndefinedFloatToUndefinedRealIfNeeded()
{
    // Pending values are converted as they widen.
    if (HasPendingValues())
        return;
    bool bChanged = false;
    const int iNumValues = m_pafData->GetNumItems();
    double* pfValues = iNumValues > 0 ? m_pafData->GetDataPtr() : nullptr;
    // Every loaded state passes here and nearly never holds a marker: whole
    // blocks are tested first by a loop of fixed length without branches,
    // and only a block with a value above
    // the limit is walked value by value.
    constexpr int kValuesPerBlock = 256;
    for (int iFirst = 0; iFirst < iNumValues; iFirst += kValuesPerBlock)
    {
        // Only full blocks get the quick test; a shorter tail is walked directly. With 600 values,
        // 0 to 255 and 256 to 511 are tested as blocks and 512 to 599 one by one.
        const int iEnd = std::min(iFirst + kValuesPerBlock, iNumValues);
        if (iEnd - iFirst == kValuesPerBlock)
        {
#if defined(__SSE2__)
            const __m128d limit = _mm_set1_pd(kScalarFloatUndefinedLimit);
            __m128d above = _mm_setzero_pd();
            for (int k = 0; k < kValuesPerBlock; k += 2)
                above = _mm_or_pd(above, _mm_cmpgt_pd(_mm_loadu_pd(pfValues + iFirst + k), limit));
            const bool bAny = _mm_movemask_pd(above) != 0;
#else
            bool bAny = false;
            for (int k = 0; k < kValuesPerBlock; ++k)
                bAny |= pfValues[iFirst + k] > kScalarFloatUndefinedLimit;
#endif
            if (!bAny)
                continue;
        }
        for (int i = iFirst; i < iEnd; ++i)
        {
            const double dConverted = ConvertedValue(pfValues[i]);
            if (dConverted != pfValues[i])
            {
                pfValues[i] = dConverted;
                bChanged = true;
            }
        }
    }
    // A replaced marker may have been counted in the record as an ordinary value, so the extremes
    // are searched again.
    if (bChanged)
        RecomputeMinMax();
}

KRRealMinMax KRDataPartScalarResult::GetMinMax(KRFEMResultMappingType mapping) const
{
    if (mapping == m_mapping)
        return m_minMax;
    // A mapping for which no values are held gives an empty record.
    return mapping == KRFEM_RESMAPPING_NODES ? m_nodeAverageMinMax : KRRealMinMax();
}

void KRDataPartScalarResult::RecomputeMinMax()
{
    // Pending values were measured when they were set and cannot have
    // changed since.
    m_bMinMaxMeasured = true;
    if (HasPendingValues())
        return;
    // Needs m_pafData to hold the current values, so callers write them before they call this.
    RecomputeRecord(m_pafData, &m_minMax);
}

void KRDataPartScalarResult::TakeMeasuredMinMax(const KRRealMinMax& record)
{
    m_bMinMaxMeasured = true;
    // For pending values the given record is ignored: the one measured on the floats already
    // applies.
    if (HasPendingValues())
        return;
    m_minMax = record;
}

void KRDataPartScalarResult::MeasureMinMaxIfUnknown()
{
    // Costs a scan only after a writable array was handed out or an unmeasured record was copied.
    if (!m_bMinMaxMeasured)
        RecomputeMinMax();
}

// ---------------------------------------------------------------------------
// Node averages

int KRDataPartScalarResult::GetNumNodeAverageResults() const
{
    return m_pafNodeAverageData ? m_pafNodeAverageData->GetNumItems() : 0;
}

void KRDataPartScalarResult::SetNodeAverageResult(KRRealArray* pafValues)
{
    // Without this test, setting the array already held would delete it and keep the dangling
    // pointer.
    if (pafValues == m_pafNodeAverageData)
        return;
    delete m_pafNodeAverageData;
    // Ownership passes to this result. The averages' record is not updated here, so
    // RecomputeNodeAverageMinMax has to follow.
    m_pafNodeAverageData = pafValues;
}

void KRDataPartScalarResult::DeleteNodeAverageResults()
{
    delete m_pafNodeAverageData;
    m_pafNodeAverageData = nullptr;
    m_nodeAverageMinMax.Reset();
}

void KRDataPartScalarResult::RecomputeNodeAverageMinMax()
{
    RecomputeRecord(m_pafNodeAverageData, &m_nodeAverageMinMax);
}

double KRDataPartScalarResult::GetNodeAverageValue(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0, KR_UNDEFINED_REAL);
    if (!m_pafNodeAverageData || iIndex >= m_pafNodeAverageData->GetNumItems())
        return KR_UNDEFINED_REAL;
    return m_pafNodeAverageData->GetDataPtr()[iIndex];
}

void KRDataPartScalarResult::ComputeNodeAverage(const KRDataFEMPart* pDataPart)
{
    ZVL_ASSERT_RETURN(m_pafData, );
    ZVL_ASSERT_RETURN(pDataPart, );
    const KRFEMResultMappingType mapping = m_mapping;
    // Old averages go before the checks below, so an early return leaves none instead of stale
    // ones. Node-based values need no averages and therefore end without any.
    DeleteNodeAverageResults();
    const int iNumNodes = pDataPart->GetNumNodes();
    const KRDataFEMElements* pElements = pDataPart->GetElements();
    if (iNumNodes <= 0 || GetNumResults() == 0 || mapping == KRFEM_RESMAPPING_NODES || !pElements)
        return;

    // Each defined contribution weighs the same: a node shared by two elements with the values 2
    // and 4 gets 3. Nodes that receive no contribution become undefined.
    m_pafNodeAverageData = krresult::NewNodeAverages<KRRealArray>(*pElements, mapping, Values()->GetDataPtr(),
                                                                  GetNumResults(), iNumNodes);
    RecomputeNodeAverageMinMax();
}

// ---------------------------------------------------------------------------
// Values at nodes, elements, element nodes and element surfaces

double KRDataPartScalarResult::GetNodeValue(int iNode, bool* pbDerived) const
{
    ZVL_ASSERT_RETURN(m_pafData, KR_UNDEFINED_REAL);
    // Set before the index checks, so it tells how a value would be obtained even when the answer
    // is undefined.
    if (pbDerived)
        *pbDerived = m_mapping != KRFEM_RESMAPPING_NODES;
    if (iNode < 0)
        return KR_UNDEFINED_REAL;
    if (m_mapping == KRFEM_RESMAPPING_NODES)
    {
        const KRRealArray* pafData = Values();
        return iNode < pafData->GetNumItems() ? pafData->GetDataPtr()[iNode] : KR_UNDEFINED_REAL;
    }
    // Other mappings depend on ComputeNodeAverage or SetNodeAverageResult having run; without
    // averages every node reads as undefined.
    if (m_pafNodeAverageData && iNode < m_pafNodeAverageData->GetNumItems())
        return m_pafNodeAverageData->GetDataPtr()[iNode];
    return KR_UNDEFINED_REAL;
}

double KRDataPartScalarResult::GetElementValue(int iElement, const KRDataFEMElements* pElements, bool* pbDerived,
                                               KRInterpolationType how, int* piExtremeNode) const
{
    ZVL_ASSERT_RETURN(pElements, KR_UNDEFINED_REAL);
    ZVL_ASSERT_RETURN(m_pafData, KR_UNDEFINED_REAL);
    if (pbDerived)
        *pbDerived = m_mapping != KRFEM_RESMAPPING_ELEMENT;
    // An empty result ends here, before a data pointer is asked for.
    if (GetNumResults() == 0)
        return KR_UNDEFINED_REAL;
    // With element-node values, an element whose start is 8 and which has 4 nodes is formed from
    // the values 8 to 11. piExtremeNode is written only for a minimum or maximum that exists, so
    // the caller should set it beforehand.
    return krresult::ElementValue(*pElements, m_mapping, Values()->GetDataPtr(), GetNumResults(), iElement, how,
                                  piExtremeNode);
}

double KRDataPartScalarResult::GetElementNodeValue(int iElement, unsigned char ubLocalNode,
                                                   const KRDataFEMElements* pElements, bool* pbDerived) const
{
    ZVL_ASSERT_RETURN(m_pafData, KR_UNDEFINED_REAL);
    ZVL_ASSERT_RETURN(pElements, KR_UNDEFINED_REAL);
    // The local node is translated to the part's node through the connectivity. The answer is then
    // the stored value for node mapping, or the node average for element and surface mapping.
    if (m_mapping != KRFEM_RESMAPPING_ELEMENT_NODES)
        return GetNodeValue(pElements->GetElementNode(iElement, ubLocalNode), pbDerived);
    if (pbDerived)
        *pbDerived = false;
    // Element-node values run parallel to the connectivity: start 8 and local node 2 give value
    // 10. The sum is made in 64 bits so that a bad start cannot overflow before the range check.
    const long long llPosition = static_cast<long long>(pElements->GetElementStart(iElement)) + ubLocalNode;
    return llPosition >= 0 && llPosition < GetNumResults() ? Values()->GetDataPtr()[llPosition] : KR_UNDEFINED_REAL;
}

double KRDataPartScalarResult::GetElementSurfaceValue(int iElement, unsigned char ubSurface,
                                                      const KRDataFEMElements* pElements, bool* pbDerived) const
{
    ZVL_ASSERT_RETURN(pElements && m_pafData, KR_UNDEFINED_REAL);
    const int iNumValues = GetNumResults();
    if (iNumValues == 0)
        return KR_UNDEFINED_REAL;
    const double* pfValues = Values()->GetDataPtr();
    // Indices derived from connectivity or element starts are checked here, so a bad one reads as
    // undefined and drops out of the mean.
    auto valueAt = [&](long long llIndex) {
        return llIndex >= 0 && llIndex < iNumValues ? pfValues[llIndex] : KR_UNDEFINED_REAL;
    };
    // The mean of the defined values at the given indices; DBL_MAX when none.
    double fSum = 0.0;
    int iCount = 0;
    auto add = [&](long long llIndex) {
        const double fValue = valueAt(llIndex);
        if (!KRIsUndefined(fValue))
        {
            fSum += fValue;
            ++iCount;
        }
    };
    // The first two mappings return a stored value at once; the node-based ones collect values
    // with add and share the mean at the end. Paths that give up early may leave *pbDerived
    // unwritten.
    switch (m_mapping)
    {
    case KRFEM_RESMAPPING_ELEMENT:
        if (pbDerived)
            *pbDerived = false;
        return valueAt(iElement);
    case KRFEM_RESMAPPING_ELEMENT_SURFACES:
    {
        if (pbDerived)
            *pbDerived = false;
        const int iSurfaceStart = pElements->GetElementSurfaceStart(iElement);
        // Surface values are numbered through the block: start 12 and surface 3 give value 15. A
        // negative start means there is no numbering, so no value can be found.
        return iSurfaceStart >= 0 ? valueAt(static_cast<long long>(iSurfaceStart) + ubSurface) : KR_UNDEFINED_REAL;
    }
    case KRFEM_RESMAPPING_NODES:
    {
        // Every node of the surface, mid-side nodes included.
        int aiNodes[kFaceBufferSize];
        int iNumNodes = 0;
        // If the block cannot give the surface, nothing is added and the mean below comes out
        // undefined.
        if (pElements->GetElementSurface(iElement, ubSurface, aiNodes, kFaceBufferSize, &iNumNodes, false))
            for (int i = 0; i < iNumNodes; ++i)
                add(aiNodes[i]);
        break;
    }
    case KRFEM_RESMAPPING_ELEMENT_NODES:
    {
        // A polyhedron's face comes from the block's face lists, as in the
        // node averaging; the type table has no rows for it.
        int iNumLocal = 0;
        const unsigned char* pubLocal = krresult::SurfaceLocalNodes(*pElements, iElement,
                                                                    pElements->GetElementType(iElement), ubSurface,
                                                                    &iNumLocal);
        ZVL_ASSERT_AS(pubLocal, "eltSurf");
        if (!pubLocal)
            return KR_UNDEFINED_REAL;
        // The local node numbers are offsets from the element's start. With start 20 and local
        // nodes 0, 3, 7 and 4, the values 20, 23, 27 and 24 are averaged.
        const long long llStart = pElements->GetElementStart(iElement);
        for (int i = 0; llStart >= 0 && i < iNumLocal; ++i)
            add(llStart + pubLocal[i]);
        break;
    }
    default:
        return KR_UNDEFINED_REAL;
    }
    if (pbDerived)
        *pbDerived = true;
    // Undefined values count in neither sum nor divisor: 1, 2, undefined and 3 give 6 / 3 = 2.
    return iCount > 0 ? fSum / iCount : KR_UNDEFINED_REAL;
}

// ---------------------------------------------------------------------------
// Whole results

void KRDataPartScalarResult::CreateInterpolatedResult(const KRDataPartScalarResult& res0,
                                                      const KRDataPartScalarResult& res1, double fT)
{
    ZVL_ASSERT_RETURN(m_pafData, );
    // Both inputs widened before this result's values are replaced (either
    // may be this result).
    const KRRealArray& afValues0 = *res0.Values();
    const KRRealArray& afValues1 = *res1.Values();
    // Averages must be present in both inputs or in neither; a mixed pair is refused before
    // anything of this result is replaced.
    ZVL_ASSERT_RETURN((res0.m_pafNodeAverageData && res1.m_pafNodeAverageData) ||
                              (!res0.m_pafNodeAverageData && !res1.m_pafNodeAverageData), );
    if (!res0.m_pafNodeAverageData)
    {
        delete m_pafNodeAverageData;
        m_pafNodeAverageData = nullptr;
    }
    else
    {
        // An existing array is reused, which also matters when this result is one of the inputs:
        // its averages are still being read.
        if (!m_pafNodeAverageData)
            m_pafNodeAverageData = new KRRealArray;
        m_pafNodeAverageData->Interpolate(*res0.m_pafNodeAverageData, *res1.m_pafNodeAverageData, fT, true, true);
    }
    // This result may hold pending values of its own when it is neither input. They would hide the
    // interpolated ones and make RecomputeMinMax skip its scan.
    DropPendingValues();
    m_pafData->Interpolate(afValues0, afValues1, fT, true, true);
    m_mapping = res0.m_mapping;
    RecomputeMinMax();
    RecomputeNodeAverageMinMax();
}

void KRDataPartScalarResult::Copy(const KRDataPartScalarResult& other)
{
    ZVL_ASSERT_RETURN(m_pafData && other.m_pafData, );
    if (&other == this)
        return;
    // Pending values are shared, not widened.
    std::shared_ptr<const PendingValues> pPending;
    // The other result's lock is released before this one's is taken. The two are never held
    // together, so two results copied into each other by different threads cannot block one
    // another here.
    if (other.HasPendingValues())
    {
        std::lock_guard<std::mutex> lock(other.m_pendingMutex);
        if (other.m_bPending.load(std::memory_order_relaxed))
            pPending = other.m_pPending;
    }
    delete m_pafNodeAverageData;
    m_pafNodeAverageData = nullptr;
    DropPendingValues();
    if (pPending)
    {
        // The doubles are not needed while the shared floats stand in for them; WidenPendingValues
        // sizes the array again on demand.
        m_pafData->Free();
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        // The count is read before the pointer is moved from on the next line.
        m_iPendingNumItems = pPending->iNumItems;
        m_pPending = std::move(pPending);
        m_bPending.store(true, std::memory_order_release);
    }
    else
    {
        *m_pafData = *other.m_pafData;
    }
    if (other.m_pafNodeAverageData)
        m_pafNodeAverageData = new KRRealArray(*other.m_pafNodeAverageData);
    // The records are copied instead of measured, since the values are the same. The measured flag
    // goes along, so a record out of date in the source is known to be so in the copy.
    m_minMax = other.m_minMax;
    m_bMinMaxMeasured = other.m_bMinMaxMeasured;
    m_nodeAverageMinMax = other.m_nodeAverageMinMax;
}

// ---------------------------------------------------------------------------
// KRDataScalarResult

KRRealMinMax KRDataScalarResult::GetMinMax() const
{
    // Slots without a result are skipped. The index in the combined record counts within the part
    // that holds the extreme, not across the model.
    return UnionOverParts([](const KRDataPartScalarResult& part) { return part.GetMinMax(); });
}

KRRealMinMax KRDataScalarResult::GetNodeAverageMinMax() const
{
    return UnionOverParts([](const KRDataPartScalarResult& part) { return part.GetNodeAverageMinMax(); });
}

KRRealMinMax KRDataScalarResult::GetMinMax(KRFEMResultMappingType mapping) const
{
    // The model's mapping is that of the first part present, so parts are expected to share one
    // mapping.
    if (mapping == GetResultMapping())
        return GetMinMax();
    return mapping == KRFEM_RESMAPPING_NODES ? GetNodeAverageMinMax() : KRRealMinMax();
}

void KRDataScalarResult::ComputeNodeAverage(const KRDataFEMGeometry* pGeometry)
{
    ZVL_ASSERT_RETURN(pGeometry, );
    // Each index works on the result in its own slot and only reads the geometry, so ranges do not
    // depend on one another as long as no result sits in two slots.
    zvl::runFunctorRange(0, m_apParts.GetSize(), KRComputeNodeAverageFunctor(m_apParts, *pGeometry));
}

void KRComputeNodeAverageFunctor::operator()(const zvl::FunctorRange<int>& range) const
{
    for (int i = range.begin(); i < range.end(); ++i)
    {
        KRDataPartScalarResult* pPart = m_apParts.GetAt(i);
        // Slot i of the result pairs with part i of the geometry. If either is missing the slot is
        // passed over, and averages it already had stay.
        const KRDataFEMPart* pGeometryPart = pPart ? m_geometry.GetPart(i) : nullptr;
        if (pGeometryPart)
            pPart->ComputeNodeAverage(pGeometryPart);
    }
}
