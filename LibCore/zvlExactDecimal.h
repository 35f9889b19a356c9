#pragma once

// The rounding step of reading a short decimal exactly without the C
// library: the value of mantissa * 10^power, rounded once as strtof or
// strtod rounds the text, when the operands allow it. When the decimal
// digits form an integer w of at most 2^24 and the power of ten p lies
// within -10..10, both w and 10^|p| are exact floats, so one float
// multiplication or division rounds the exact value once. Doubles take the
// same step with w up to 2^53 and p within -22..22. A float beyond its own
// limits but within the double's takes the double, rounded once more to
// float, unless the double lies exactly halfway between two floats: only
// there could the second rounding differ from rounding the exact value,
// since the double lies on the same side of every other halfway point as
// the exact value (halfway points are doubles, and rounding keeps order).
//
// Inline, since bulk readers of numbers (the native text files' value
// lines) call it once per number; the number reader of zvlNumberParser.h
// takes the same step, so every reader gives the same values.

#include <cfloat>
#include <cstdint>
#include <cstring>

namespace zvl {

static_assert(FLT_EVAL_METHOD == 0, "float and double operations must round to their type");

// The powers of ten that are exact in each type; of internal linkage, so
// that the readers of a shared library reach them directly rather than
// through its symbol table.
static constexpr float ZVL_EXACT_FLOAT_POWERS[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                                   1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
static constexpr double ZVL_EXACT_DOUBLE_POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The integers and powers of ten that are exact in each type.
template <typename Value>
struct ExactDecimals;

template <>
struct ExactDecimals<float>
{
    static constexpr uint64_t kMaxMantissa = uint64_t(1) << 24;
    static constexpr int kMaxPower = 10;
    static float power(int p) { return ZVL_EXACT_FLOAT_POWERS[p]; }
};

template <>
struct ExactDecimals<double>
{
    static constexpr uint64_t kMaxMantissa = uint64_t(1) << 53;
    static constexpr int kMaxPower = 22;
    static double power(int p) { return ZVL_EXACT_DOUBLE_POWERS[p]; }
};

// mantissa * 10^power rounded once to the type, when the exact operands
// allow it; false leaves *result untouched.
template <typename Value>
inline bool exactDecimal(uint64_t mantissa, int power, Value* result)
{
    using Exact = ExactDecimals<Value>;
    if (mantissa > Exact::kMaxMantissa || power < -Exact::kMaxPower || power > Exact::kMaxPower) return false;
    // Dividing by 10^0 is exact too: numbers without a point and numbers
    // with one take the same branch.
    Value value = static_cast<Value>(mantissa);
    if (power > 0)
        value *= Exact::power(power);
    else
        value /= Exact::power(-power);
    *result = value;
    return true;
}

// A float from the double step: within its limits the double is a normal
// number of float range (below 2^53 * 1e22 and above 1e-22).
inline bool floatFromExactDouble(uint64_t mantissa, int power, float* result)
{
    double value = 0.0;
    if (!exactDecimal(mantissa, power, &value)) return false;
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    // The 29 fraction bits a float lacks hold exactly one half.
    if ((bits & 0x1FFFFFFFu) == 0x10000000u) return false;
    *result = static_cast<float>(value);
    return true;
}

// The float of a short decimal by either step; false when neither is exact.
// A mantissa of 0 gives 0 whatever the power.
inline bool exactDecimalFloat(uint64_t mantissa, int power, float* result)
{
    if (mantissa == 0)
    {
        *result = 0.0f;
        return true;
    }
    return exactDecimal(mantissa, power, result) || floatFromExactDouble(mantissa, power, result);
}

} // namespace zvl
