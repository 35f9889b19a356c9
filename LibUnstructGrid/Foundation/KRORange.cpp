#include "Foundation/KRORange.h"

#include "Foundation/KROMath.h"

#include "zvlAssert.h"

#include <initializer_list>
#include <limits>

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

namespace {

// Values a run: a run's extremes are compared with the tracker's, and only
// the run that supplies a new one is looked at again for its first index.
constexpr int kTrackRun = 1024;

// The smallest and largest values of a run that count (NaN never does, nor
// with bSkipUndefined an undefined value); +inf and -inf when none.
void RunExtremes(const double* pdValues, int iNum, bool bSkipUndefined, double* pdMin, double* pdMax)
{
    const double dInf = std::numeric_limits<double>::infinity();
    int i = 0;
    double dMin = dInf;
    double dMax = -dInf;
#if defined(__SSE2__)
    // MINPD and MAXPD answer their second operand when the first is NaN,
    // so NaN values fall out; undefined ones are replaced by the bound that
    // leaves the extreme as it is.
    const __m128d inf = _mm_set1_pd(dInf);
    const __m128d negInf = _mm_set1_pd(-dInf);
    const __m128d limit = _mm_set1_pd(KR_UNDEFINED_REAL_LIMIT);
    __m128d min0 = inf, min1 = inf, max0 = negInf, max1 = negInf;
    for (; i + 4 <= iNum; i += 4)
    {
        __m128d v0 = _mm_loadu_pd(pdValues + i);
        __m128d v1 = _mm_loadu_pd(pdValues + i + 2);
        __m128d w0 = v0;
        __m128d w1 = v1;
        if (bSkipUndefined)
        {
            const __m128d d0 = _mm_cmplt_pd(v0, limit);
            const __m128d d1 = _mm_cmplt_pd(v1, limit);
            v0 = _mm_or_pd(_mm_and_pd(d0, v0), _mm_andnot_pd(d0, inf));
            v1 = _mm_or_pd(_mm_and_pd(d1, v1), _mm_andnot_pd(d1, inf));
            w0 = _mm_or_pd(_mm_and_pd(d0, w0), _mm_andnot_pd(d0, negInf));
            w1 = _mm_or_pd(_mm_and_pd(d1, w1), _mm_andnot_pd(d1, negInf));
        }
        min0 = _mm_min_pd(v0, min0);
        min1 = _mm_min_pd(v1, min1);
        max0 = _mm_max_pd(w0, max0);
        max1 = _mm_max_pd(w1, max1);
    }
    double adMin[4];
    double adMax[4];
    _mm_storeu_pd(adMin, min0);
    _mm_storeu_pd(adMin + 2, min1);
    _mm_storeu_pd(adMax, max0);
    _mm_storeu_pd(adMax + 2, max1);
    for (int k = 0; k < 4; ++k)
    {
        dMin = adMin[k] < dMin ? adMin[k] : dMin;
        dMax = adMax[k] > dMax ? adMax[k] : dMax;
    }
#endif
    for (; i < iNum; ++i)
    {
        const double d = pdValues[i];
        if (bSkipUndefined && KRIsUndefined(d))
            continue;
        dMin = d < dMin ? d : dMin;
        dMax = d > dMax ? d : dMax;
    }
    *pdMin = dMin;
    *pdMax = dMax;
}

// The first index of the run holding a value equal to dValue that counts.
int FirstIndexOf(const double* pdValues, int iNum, bool bSkipUndefined, double dValue)
{
    int i = 0;
#if defined(__SSE2__)
    // A value equal to dValue is undefined exactly when dValue is, so only
    // the first equal one needs the full test below: four values a step
    // until a step holds one (ascending times hold their maximum last).
    const __m128d wanted = _mm_set1_pd(dValue);
    for (; i + 4 <= iNum; i += 4)
    {
        const __m128d e0 = _mm_cmpeq_pd(_mm_loadu_pd(pdValues + i), wanted);
        const __m128d e1 = _mm_cmpeq_pd(_mm_loadu_pd(pdValues + i + 2), wanted);
        if (_mm_movemask_pd(_mm_or_pd(e0, e1)) != 0)
            break;
    }
#endif
    for (; i < iNum; ++i)
        if (pdValues[i] == dValue && !(bSkipUndefined && KRIsUndefined(pdValues[i])))
            return i;
    return -1;
}

} // namespace

void KRTrackValues(const double* pdValues, int iNum, bool bSkipUndefined, int iIndexBase, KRRealMinMax* pMinMax)
{
    ZVL_ASSERT_RETURN(pMinMax && (pdValues || iNum <= 0), );
    // The runs that first hold the smallest and the largest value beyond the
    // tracker's bounds; the extremes themselves come from the values there
    // (a run's minimum of 0 may be -0 where the first zero is +0).
    int iMinRun = -1;
    int iMaxRun = -1;
    double dMin = pMinMax->min;
    double dMax = pMinMax->max;
    for (int iFirst = 0; iFirst < iNum; iFirst += kTrackRun)
    {
        const int iCount = iNum - iFirst < kTrackRun ? iNum - iFirst : kTrackRun;
        double dRunMin = 0.0;
        double dRunMax = 0.0;
        RunExtremes(pdValues + iFirst, iCount, bSkipUndefined, &dRunMin, &dRunMax);
        if (dRunMin < dMin)
        {
            dMin = dRunMin;
            iMinRun = iFirst;
        }
        if (dRunMax > dMax)
        {
            dMax = dRunMax;
            iMaxRun = iFirst;
        }
    }
    for (const bool bMin : {true, false})
    {
        const int iRun = bMin ? iMinRun : iMaxRun;
        if (iRun < 0)
            continue;
        const int iCount = iNum - iRun < kTrackRun ? iNum - iRun : kTrackRun;
        const int iAt = FirstIndexOf(pdValues + iRun, iCount, bSkipUndefined, bMin ? dMin : dMax);
        if (iAt < 0)
            continue;
        if (bMin)
            pMinMax->SetMin(pdValues[iRun + iAt], iIndexBase + iRun + iAt);
        else
            pMinMax->SetMax(pdValues[iRun + iAt], iIndexBase + iRun + iAt);
    }
}
