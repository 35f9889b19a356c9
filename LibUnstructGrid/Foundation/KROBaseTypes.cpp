/*
 * Narrows arrays of doubles to storable floats and supplies the non-template range tests, clamps
 * and swaps for plain values. The array conversion handles blocks of four where SSE2 exists and
 * leaves the rest to the scalar KRToStoredFloat, so both paths must give identical results.
 */
#include "Foundation/KROBaseTypes.h"

#include "zvlAssert.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

template <typename T>
void swapTo(T* pA, T* pB)
{
    T tmp = *pA;
    *pA = *pB;
    *pB = tmp;
}

} // namespace

void KRToStoredFloats(const double* pdValues, size_t nValues, float* pfOut)
{
    size_t i = 0;
#if defined(__SSE2__)
    // A value not at most FLT_MAX (NaN among them) is stored as FLT_MAX, one
    // below -FLT_MAX as -FLT_MAX, any other converted as the cast converts
    // it: the masks of each pair of doubles are narrowed to the lanes of
    // their floats.
    const __m128d top = _mm_set1_pd(static_cast<double>(FLT_MAX));
    const __m128d bottom = _mm_set1_pd(-static_cast<double>(FLT_MAX));
    const __m128 floatTop = _mm_set1_ps(FLT_MAX);
    const __m128 floatBottom = _mm_set1_ps(-FLT_MAX);
    // With 10 values the blocks start at 0 and 4; 8 + 4 exceeds 10, so values 8 and 9 go to the
    // scalar loop.
    for (; i + 4 <= nValues; i += 4)
    {
        const __m128d a = _mm_loadu_pd(pdValues + i);
        const __m128d b = _mm_loadu_pd(pdValues + i + 2);
        const __m128 converted = _mm_movelh_ps(_mm_cvtpd_ps(a), _mm_cvtpd_ps(b));
        // The negated compare is also true for NaN, which a plain greater-than would miss. The
        // shuffle keeps one 32-bit half of each 64-bit mask, in the order a0, a1, b0, b1.
        const __m128 above = _mm_shuffle_ps(_mm_castpd_ps(_mm_cmpnle_pd(a, top)),
                                            _mm_castpd_ps(_mm_cmpnle_pd(b, top)), _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 below = _mm_shuffle_ps(_mm_castpd_ps(_mm_cmplt_pd(a, bottom)),
                                            _mm_castpd_ps(_mm_cmplt_pd(b, bottom)), _MM_SHUFFLE(2, 0, 2, 0));
        __m128 stored = _mm_or_ps(_mm_andnot_ps(above, converted), _mm_and_ps(above, floatTop));
        // No lane has both masks set, since NaN fails the less-than compare, so this blend cannot
        // undo the previous one.
        stored = _mm_or_ps(_mm_andnot_ps(below, stored), _mm_and_ps(below, floatBottom));
        _mm_storeu_ps(pfOut + i, stored);
    }
#endif
    for (; i < nValues; ++i)
        pfOut[i] = KRToStoredFloat(pdValues[i]);
}

bool KRValueInRange(int iValue, int iMin, int iMax)
{
    return iMin <= iValue && iValue <= iMax;
}

bool KRValueInRange(unsigned int uiValue, unsigned int uiMin, unsigned int uiMax)
{
    return uiMin <= uiValue && uiValue <= uiMax;
}

bool KRValueInRange(float fValue, float fMin, float fMax)
{
    // A NaN in any argument makes the result false.
    return fMin <= fValue && fValue <= fMax;
}

bool KRClampValue(int* piValue, int iMin, int iMax)
{
    ZVL_ASSERT(iMax >= iMin);
    // The minimum is tested first: if execution continues with the interval 5 to 3, 4 becomes 5
    // and 6 becomes 3.
    return krbase::ClampInPlace(piValue, iMin, iMax);
}

bool KRClampValue(unsigned int* puiValue, unsigned int uiMin, unsigned int uiMax)
{
    ZVL_ASSERT(uiMax >= uiMin);
    return krbase::ClampInPlace(puiValue, uiMin, uiMax);
}

bool KRClampValue(float* pfValue, float fMin, float fMax)
{
    ZVL_ASSERT(fMax >= fMin);
    return krbase::ClampInPlace(pfValue, fMin, fMax);
}

bool KRClampValue(double* pdValue, double fMin, double fMax)
{
    ZVL_ASSERT(fMax >= fMin);
    return krbase::ClampInPlace(pdValue, fMin, fMax);
}

void KRSwapValues(int* piA, int* piB) { swapTo(piA, piB); }
void KRSwapValues(unsigned int* puiA, unsigned int* puiB) { swapTo(puiA, puiB); }
void KRSwapValues(float* pfA, float* pfB) { swapTo(pfA, pfB); }
// Exchanges the two stored addresses; the objects they point to are untouched.
void KRSwapPointers(void** ppA, void** ppB) { swapTo(ppA, ppB); }
