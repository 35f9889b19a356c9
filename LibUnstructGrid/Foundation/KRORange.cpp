#include "Foundation/KRORange.h"

#include "Foundation/KROMath.h"

#include "zvlAssert.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The undefined-bound test of IsInvalid, IsValid and IsUndefined: INT_MAX for
// ints, KRIsUndefined (NaN included) for doubles and floats.
bool isUndefinedBound(int iValue) { return iValue == INT_MAX; }
bool isUndefinedBound(double dValue) { return KRIsUndefined(dValue); }
bool isUndefinedBound(float fValue) { return KRIsUndefined(fValue); }

template <typename T>
bool isInvalid(T min, T max, bool bCheckUndefined)
{
    if (bCheckUndefined && (isUndefinedBound(min) || isUndefinedBound(max)))
        return true;
    return min > max;
}

template <typename T>
bool isValid(T min, T max, bool bCheckUndefined)
{
    if (bCheckUndefined && (isUndefinedBound(min) || isUndefinedBound(max)))
        return false;
    return min <= max;
}

// The pointer assertions are made by the callers so that their texts name
// the callers' parameters; a missing pointer is still not written through.
template <typename T>
bool getBounds(T min, T max, T* pMin, T* pMax)
{
    if (pMin)
        *pMin = min;
    if (pMax)
        *pMax = max;
    return !isInvalid(min, max, false);
}

template <typename T>
bool clampToBounds(T min, T max, T* pValue)
{
    return pValue ? krbase::ClampInPlace(pValue, min, max) : false;
}

// Just outside a bound still counts as inside when KRFeq holds with it; a NaN
// value is neither below nor above and so is in range.
template <typename T>
bool valueInTolerantRange(T min, T max, T value, T const& tol)
{
    if (value < min)
        return KRFeq(value, min, tol);
    if (value > max)
        return KRFeq(value, max, tol);
    return true;
}

template <typename T>
T relativeValue(T min, T max, T value, T undefined)
{
    const T width = max - min;
    if (KRFeqZero(width))
        return undefined;
    return (value - min) / width;
}

template <typename T>
bool isUndefinedRange(T min, T max, T invalidMin)
{
    return isUndefinedBound(min) || isUndefinedBound(max) || (min == invalidMin && max == -invalidMin);
}

} // namespace

// KRIntRange

bool KRIntRange::Get(int* piMin, int* piMax) const
{
    ZVL_ASSERT(piMin);
    ZVL_ASSERT(piMax);
    return getBounds(min, max, piMin, piMax);
}

bool KRIntRange::IsInvalid(bool bCheckUndefined) const { return isInvalid(min, max, bCheckUndefined); }
bool KRIntRange::IsValid(bool bCheckUndefined) const { return isValid(min, max, bCheckUndefined); }

int KRIntRange::GetRange() const
{
    // In unsigned arithmetic so that the invalid state (INT_MAX, -INT_MAX)
    // wraps instead of overflowing.
    return static_cast<int>(static_cast<unsigned int>(max) - static_cast<unsigned int>(min));
}

bool KRIntRange::ClampValue(int* piValue) const
{
    ZVL_ASSERT(piValue);
    ZVL_ASSERT(max >= min);
    return clampToBounds(min, max, piValue);
}

// KRRealRange

bool KRRealRange::Get(double* pfMin, double* pfMax) const
{
    ZVL_ASSERT(pfMin);
    ZVL_ASSERT(pfMax);
    return getBounds(min, max, pfMin, pfMax);
}

bool KRRealRange::IsInvalid(bool bCheckUndefined) const { return isInvalid(min, max, bCheckUndefined); }
bool KRRealRange::IsValid(bool bCheckUndefined) const { return isValid(min, max, bCheckUndefined); }

bool KRRealRange::ValueInRange(double dValue) const
{
    return valueInTolerantRange(min, max, dValue, KR_DOUBLE_TOLERANCE);
}

bool KRRealRange::ClampValue(double* pfValue) const
{
    ZVL_ASSERT(pfValue);
    ZVL_ASSERT(max >= min);
    return clampToBounds(min, max, pfValue);
}

double KRRealRange::GetRelativeValue(double dValue) const
{
    return relativeValue(min, max, dValue, KR_UNDEFINED_REAL);
}

bool KRRealRange::IsUndefined() const { return isUndefinedRange(min, max, 1e300); }

// KRFloatRange

bool KRFloatRange::Get(float* pfMin, float* pfMax) const
{
    ZVL_ASSERT(pfMin);
    ZVL_ASSERT(pfMax);
    return getBounds(min, max, pfMin, pfMax);
}

bool KRFloatRange::IsInvalid(bool bCheckUndefined) const { return isInvalid(min, max, bCheckUndefined); }
bool KRFloatRange::IsValid(bool bCheckUndefined) const { return isValid(min, max, bCheckUndefined); }

bool KRFloatRange::ValueInRange(float fValue) const
{
    return valueInTolerantRange(min, max, fValue, KR_FLOAT_TOLERANCE);
}

bool KRFloatRange::ClampValue(float* pfValue) const
{
    ZVL_ASSERT(pfValue);
    ZVL_ASSERT(max >= min);
    return clampToBounds(min, max, pfValue);
}

float KRFloatRange::GetRelativeValue(float fValue) const
{
    return relativeValue(min, max, fValue, FLT_MAX);
}

bool KRFloatRange::IsUndefined() const { return isUndefinedRange(min, max, 1e30f); }

// ---------------------------------------------------------------------------
// Measuring an array

// First the smallest and largest value a walk would take, in lanes: values
// it would not take (NaNs, and with bDefinedOnly the undefined ones) are
// replaced by the reset bounds, which cannot win since the walk compares
// strictly. Then the first position holding each: an extreme the walk takes
// is not NaN, and with bDefinedOnly below the undefined limit, so no value
// it skips equals it; the value found is stored as it is (of two zeros the
// first, as the walk keeps it).
KRRealMinMax KRMeasureMinMax(double const* pfValues, int iNumValues, bool bDefinedOnly)
{
    KRRealMinMax record;
    if (!pfValues || iNumValues <= 0)
        return record;
    // A few values are walked once, as the definition does: two passes pay
    // only where the values outgrow the caches between them.
    if (iNumValues <= 2048)
    {
        for (int i = 0; i < iNumValues; ++i)
            if (!bDefinedOnly || pfValues[i] < KR_UNDEFINED_REAL_LIMIT)
                record.Update(pfValues[i], i, false);
        return record;
    }
    const double fStartMin = record.min;
    const double fStartMax = record.max;
    double fMin = fStartMin;
    double fMax = fStartMax;
    int i = 0;
#if defined(__SSE2__)
    {
        const __m128d limit = _mm_set1_pd(KR_UNDEFINED_REAL_LIMIT);
        const __m128d startMin = _mm_set1_pd(fStartMin);
        const __m128d startMax = _mm_set1_pd(fStartMax);
        __m128d smallest[2] = {startMin, startMin};
        __m128d largest[2] = {startMax, startMax};
        for (; i + 4 <= iNumValues; i += 4)
            for (int k = 0; k < 2; ++k)
            {
                const __m128d v = _mm_loadu_pd(pfValues + i + 2 * k);
                // Below the limit (so not NaN), or just not NaN.
                const __m128d taken = bDefinedOnly ? _mm_cmplt_pd(v, limit) : _mm_cmpord_pd(v, v);
                const __m128d value = _mm_and_pd(taken, v);
                smallest[k] = _mm_min_pd(_mm_or_pd(value, _mm_andnot_pd(taken, startMin)), smallest[k]);
                largest[k] = _mm_max_pd(_mm_or_pd(value, _mm_andnot_pd(taken, startMax)), largest[k]);
            }
        double afSmallest[4];
        double afLargest[4];
        _mm_storeu_pd(afSmallest, smallest[0]);
        _mm_storeu_pd(afSmallest + 2, smallest[1]);
        _mm_storeu_pd(afLargest, largest[0]);
        _mm_storeu_pd(afLargest + 2, largest[1]);
        for (int k = 0; k < 4; ++k)
        {
            fMin = afSmallest[k] < fMin ? afSmallest[k] : fMin;
            fMax = afLargest[k] > fMax ? afLargest[k] : fMax;
        }
    }
#endif
    for (; i < iNumValues; ++i)
    {
        const double f = pfValues[i];
        if (bDefinedOnly && !(f < KR_UNDEFINED_REAL_LIMIT))
            continue;
        fMin = f < fMin ? f : fMin;
        fMax = f > fMax ? f : fMax;
    }
    double const* pfEnd = pfValues + iNumValues;
    if (fMin < fStartMin)
    {
        double const* pfFirst = std::find(pfValues, pfEnd, fMin);
        record.SetMin(*pfFirst, static_cast<int>(pfFirst - pfValues));
    }
    if (fMax > fStartMax)
    {
        double const* pfFirst = std::find(pfValues, pfEnd, fMax);
        record.SetMax(*pfFirst, static_cast<int>(pfFirst - pfValues));
    }
    return record;
}
