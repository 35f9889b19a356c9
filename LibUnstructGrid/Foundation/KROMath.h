#pragma once

// The engine's scalar math: tolerant comparisons, zero tests, guarded
// division, squares, powers of two and rounding.
//
// KRFeq compares relatively: it bounds the ratio of the two values, not their
// difference, so tiny non-zero values are still told apart; only a comparison
// against an exact zero falls back to the absolute zero test. The comparisons
// are inline because vector, matrix and range code calls them per item.

#include "Foundation/KROBaseTypes.h"

#include <cmath>

// Absolute zero tests: strictly below 1e-60 (doubles) and the single-precision
// 1e-30 (floats).
[[nodiscard]] inline bool KRFeqZero(double dValue) { return std::fabs(dValue) < 1e-60; }
[[nodiscard]] inline bool KRFeqZero(float fValue) { return std::fabs(fValue) < 1e-30f; }

// Tolerant equality: true when both values have the same sign and the smaller
// magnitude is at least (1 - tol) times the larger one; a value equals zero
// when its magnitude passes KRFeqZero. A NaN operand compares equal (every
// comparison with it fails, and only failing ones reject).
[[nodiscard]] inline bool KRFeq(double a, double b, double const& tol)
{
    const double hi = 1.0 + tol;
    const double lo = 1.0 - tol;
    const bool aIsRef = std::fabs(a) > std::fabs(b);
    const double ref = aIsRef ? a : b;
    const double cand = aIsRef ? b : a;
    if (!(std::fabs(ref) > 0.0))
        return true;
    if (cand == 0.0)
        return KRFeqZero(ref);
    const double r = cand / ref;
    return !(r < lo || r > hi);
}

// The float form: magnitudes are compared widened to double, the ratio is
// taken in single precision.
[[nodiscard]] inline bool KRFeq(float a, float b, float const& tol)
{
    if (a == b)
        return true;
    const float hi = 1.0f + tol;
    const float lo = 1.0f - tol;
    const bool aIsRef = std::fabs(static_cast<double>(a)) > std::fabs(static_cast<double>(b));
    const float ref = aIsRef ? a : b;
    const float cand = aIsRef ? b : a;
    if (!(std::fabs(static_cast<double>(ref)) > 0.0))
        return true;
    if (cand == 0.0f)
        return KRFeqZero(ref);
    const float r = cand / ref;
    return !(r < lo || r > hi);
}

// Ordered float comparisons that treat values equal within KR_FLOAT_TOLERANCE
// as equal.
[[nodiscard]] bool KRFIsLess(float a, float b);
[[nodiscard]] bool KRFIsGreater(float a, float b);
[[nodiscard]] bool KRFIsLessOrEqual(float a, float b);
[[nodiscard]] bool KRFIsGreaterOrEqual(float a, float b);

// a / b truncated toward zero; INT_MAX when b is zero by KRFeqZero. A quotient
// beyond the int range saturates (INT_MAX or INT_MIN), a NaN quotient gives
// INT_MAX.
int KRFloatDIV(float a, float b);

// a * a; with bKeepSign and a negative, -(a * a). The float and double forms
// give 0 for magnitudes below 1e-18.
int KRSquared(int a, bool bKeepSign);
float KRSquared(float x, bool bKeepSign);
double KRSquared(double x, bool bKeepSign);

// The smallest power of two not below n (n from 1 to 2^31).
unsigned int KRRoundUpPow2(unsigned int n);
// 1 << n for n from 0 to 31; 0 for larger n (the power does not fit).
unsigned int KRPow2(unsigned int n);
double KRLog2(double x);

// -1 below zero, else 1 (both zeros give 1).
int KRSign(float x);
int KRSign(double x);

// Nearest integer, halves away from zero.
double KRRound(double x);
float KRRound(float x);
// Rounded to iDecimals decimals, halves away from zero; a negative count
// rounds to tens, hundreds and so on.
double KRRound(double x, int iDecimals);
float KRRound(float x, int iDecimals);
// Rounded to iDigits significant digits; values zero by KRFeqZero give 0.
double KRRoundToDigits(double x, int iDigits);
