#pragma once

// The engine's undefined-value convention and the small value helpers every
// engine type builds on.
//
// A value that does not exist holds the largest value of its type
// (KR_UNDEFINED_REAL, FLT_MAX, INT_MAX). Writers store exactly that value;
// readers test against a threshold, so a marker that went through single
// precision or arithmetic still counts as undefined. Two tests exist on
// purpose:
//   KRIsUndefined        not below the threshold, NaN included;
//   KRIsAboveUndefined   strictly above the threshold, NaN excluded (the test
//                        of the "skip undefined" flags and of vectors and
//                        rectangles).

#include <cfloat>
#include <cstddef>

// The engine's own name of its 32-bit int (a typedef may be repeated).
typedef int KRint;

// The undefined double, written wherever a double value does not exist.
constexpr double KR_UNDEFINED_REAL = DBL_MAX;

// Thresholds of the undefined tests (the float one is the single-precision
// 2.99e38, exactly 2.9899999662667713e38).
constexpr double KR_UNDEFINED_REAL_LIMIT = 1e308;
constexpr float KR_UNDEFINED_FLOAT_LIMIT = 2.99e38f;

// Relative tolerances of KRFeq (KROMath.h).
constexpr double KR_DOUBLE_TOLERANCE = 1e-12;
constexpr double KR_REAL_TOLERANCE = 1e-12;
constexpr float KR_FLOAT_TOLERANCE = 1e-6f;

// True when the value is not below the threshold; NaN counts as undefined.
[[nodiscard]] inline bool KRIsUndefined(double dValue) { return !(dValue < KR_UNDEFINED_REAL_LIMIT); }
[[nodiscard]] inline bool KRIsUndefined(float fValue) { return !(fValue < KR_UNDEFINED_FLOAT_LIMIT); }

// True when the value is strictly above the threshold; NaN does not count.
[[nodiscard]] inline bool KRIsAboveUndefined(double dValue) { return dValue > KR_UNDEFINED_REAL_LIMIT; }
[[nodiscard]] inline bool KRIsAboveUndefined(float fValue) { return fValue > KR_UNDEFINED_FLOAT_LIMIT; }

// A double as the single precision a file stores: an undefined value (NaN
// included) becomes the undefined float FLT_MAX, and a defined one beyond
// the float range the nearest end of it, so no conversion leaves the range.
inline float KRToStoredFloat(double dValue)
{
    if (KRIsUndefined(dValue) || dValue > static_cast<double>(FLT_MAX)) return FLT_MAX;
    if (dValue < -static_cast<double>(FLT_MAX)) return -FLT_MAX;
    return static_cast<float>(dValue);
}

// KRToStoredFloat of nValues doubles one after the other, the same floats
// bit for bit, four a step where the host has vector compares: a writer
// stores hundreds of millions of result values.
void KRToStoredFloats(const double* pdValues, size_t nValues, float* pfOut);

// minimum <= value <= maximum, both ends included; an empty interval
// (minimum > maximum) holds nothing and is not reported.
[[nodiscard]] bool KRValueInRange(int iValue, int iMin, int iMax);
[[nodiscard]] bool KRValueInRange(unsigned int uiValue, unsigned int uiMin, unsigned int uiMax);
[[nodiscard]] bool KRValueInRange(float fValue, float fMin, float fMax);

// Clamps *value to [minimum, maximum]; true when it was changed. Asserts that
// maximum >= minimum and, when execution goes on, clamps with the same
// comparisons. A NaN value is left alone.
bool KRClampValue(int* piValue, int iMin, int iMax);
bool KRClampValue(unsigned int* puiValue, unsigned int uiMin, unsigned int uiMax);
bool KRClampValue(float* pfValue, float fMin, float fMax);
bool KRClampValue(double* pdValue, double fMin, double fMax);

namespace krbase {

// The clamp shared by KRClampValue and the ranges, without their assertions.
template <typename T>
inline bool ClampInPlace(T* pValue, T min, T max)
{
    if (*pValue < min)
    {
        *pValue = min;
        return true;
    }
    if (*pValue > max)
    {
        *pValue = max;
        return true;
    }
    return false;
}

} // namespace krbase

void KRSwapValues(int* piA, int* piB);
void KRSwapValues(unsigned int* puiA, unsigned int* puiB);
void KRSwapValues(float* pfA, float* pfB);
void KRSwapPointers(void** ppA, void** ppB);
