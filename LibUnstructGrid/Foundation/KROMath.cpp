#include "Foundation/KROMath.h"

#include <climits>

bool KRFIsLess(float a, float b)
{
    return KRFeq(a, b, KR_FLOAT_TOLERANCE) ? false : a < b;
}

bool KRFIsGreater(float a, float b)
{
    return KRFeq(a, b, KR_FLOAT_TOLERANCE) ? false : a > b;
}

bool KRFIsLessOrEqual(float a, float b)
{
    return !KRFIsGreater(a, b);
}

bool KRFIsGreaterOrEqual(float a, float b)
{
    return !KRFIsLess(a, b);
}

int KRFloatDIV(float a, float b)
{
    if (KRFeqZero(b))
        return INT_MAX;
    // Converting a quotient outside the int range is undefined behaviour;
    // saturate instead (NaN joins the "no result" marker).
    const double q = static_cast<double>(a / b);
    if (!(q < 2147483648.0))
        return INT_MAX;
    if (!(q > -2147483649.0))
        return INT_MIN;
    return static_cast<int>(q);
}

int KRSquared(int a, bool bKeepSign)
{
    // Squared in 64 bits so that an overflowing square wraps instead of being
    // undefined behaviour.
    const long long sq = static_cast<long long>(a) * a;
    const long long res = (bKeepSign && a < 0) ? -sq : sq;
    return static_cast<int>(static_cast<unsigned int>(static_cast<unsigned long long>(res)));
}

namespace {

template <typename T>
T squaredFlushed(T x, bool bKeepSign)
{
    if (std::fabs(static_cast<double>(x)) < 1e-18)
        return T(0);
    return (bKeepSign && x < T(0)) ? x * (-x) : x * x;
}

template <typename T>
int signOf(T x)
{
    return x < T(0) ? -1 : 1;
}

} // namespace

float KRSquared(float x, bool bKeepSign) { return squaredFlushed(x, bKeepSign); }
double KRSquared(double x, bool bKeepSign) { return squaredFlushed(x, bKeepSign); }

unsigned int KRRoundUpPow2(unsigned int n)
{
    // Smears the highest set bit of n - 1 downwards; exact powers of two stay.
    unsigned int v = n - 1u;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1u;
}

unsigned int KRPow2(unsigned int n)
{
    return n < 32u ? (1u << n) : 0u;
}

double KRLog2(double x)
{
    return std::log(x) / 0.6931471805599453;
}

int KRSign(float x) { return signOf(x); }
int KRSign(double x) { return signOf(x); }

double KRRound(double x)
{
    return x >= 0.0 ? std::floor(x + 0.5) : std::ceil(x - 0.5);
}

float KRRound(float x)
{
    return static_cast<float>(KRRound(static_cast<double>(x)));
}

double KRRound(double x, int iDecimals)
{
    double b = x * std::pow(10.0, iDecimals + 1);
    b = x < 0.0 ? b - 5.0 : b + 5.0;
    double intPart = 0.0;
    std::modf(b / 10.0, &intPart);
    return intPart / std::pow(10.0, iDecimals);
}

float KRRound(float x, int iDecimals)
{
    float b = x * powf(10.0f, static_cast<float>(iDecimals + 1));
    b = x < 0.0f ? b - 5.0f : b + 5.0f;
    float intPart = 0.0f;
    modff(b / 10.0f, &intPart);
    return intPart / powf(10.0f, static_cast<float>(iDecimals));
}

double KRRoundToDigits(double x, int iDigits)
{
    if (KRFeqZero(x))
        return 0.0;
    // An infinite magnitude would never be scaled into [0.1, 1]; NaN would
    // pass through anyway. Both are returned as they are.
    if (!std::isfinite(x))
        return x;
    double m = std::fabs(x);
    int e = 0;
    if (m > 1.0)
    {
        while (m > 1.0)
        {
            m /= 10.0;
            ++e;
        }
    }
    else
    {
        while (m < 0.1)
        {
            m *= 10.0;
            --e;
        }
    }
    const double scale = std::pow(10.0, iDigits);
    const double r = std::floor(m * scale + 0.5) / scale * std::pow(10.0, e);
    return x < 0.0 ? -r : r;
}
