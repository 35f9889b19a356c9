#pragma once

// Closed intervals of ints, doubles and floats and the min/max trackers that
// also remember which item supplied each extreme.
//
// A range starts at (0, 0); SetInvalid puts it in the start state of an
// accumulation (min far above max), from which the first Update sets both
// bounds. Update compares strictly, so an equal value never replaces a bound
// and a tracker keeps the index of the first item holding the extreme.
// Update is inline: readers widen ranges value by value over whole arrays.

#include "Foundation/KROBaseTypes.h"

#include <climits>

namespace krrange {

// The "skip undefined" test of Update: INT_MAX for ints, strictly above the
// threshold for doubles and floats (NaN is never taken anyway).
[[nodiscard]] inline bool IsSkipped(int iValue) { return iValue == INT_MAX; }
[[nodiscard]] inline bool IsSkipped(double dValue) { return KRIsAboveUndefined(dValue); }
[[nodiscard]] inline bool IsSkipped(float fValue) { return KRIsAboveUndefined(fValue); }

// Shared update of ranges and trackers: each bound is taken (with its index)
// only when strictly beyond ours.
template <typename T>
inline bool Track(T& min, T& max, int& iMinIdx, int& iMaxIdx, T valueMin, int iValueMinIdx, T valueMax,
                  int iValueMaxIdx, bool bSkipUndefined)
{
    if (bSkipUndefined && (IsSkipped(valueMin) || IsSkipped(valueMax)))
        return false;
    bool bChanged = false;
    if (valueMin < min)
    {
        min = valueMin;
        iMinIdx = iValueMinIdx;
        bChanged = true;
    }
    if (valueMax > max)
    {
        max = valueMax;
        iMaxIdx = iValueMaxIdx;
        bChanged = true;
    }
    return bChanged;
}

// Widens [min, max] by [valueMin, valueMax]; with bSkipUndefined nothing is
// taken when either new bound is undefined.
template <typename T>
inline bool Widen(T& min, T& max, T valueMin, T valueMax, bool bSkipUndefined)
{
    int iNoIdx = -1;
    return Track(min, max, iNoIdx, iNoIdx, valueMin, -1, valueMax, -1, bSkipUndefined);
}

// Smallest and largest of iNum (at least one) values into *pMin and *pMax
// (either may be null). With bSkipUndefined the undefined values are left
// out and the scan starts from skipStartMin and skipStartMax: false, with
// the outputs left alone, when they cross (no value was taken).
template <typename T>
inline bool ScanMinMax(const T* pValues, int iNum, bool bSkipUndefined, T skipStartMin, T skipStartMax,
                       T* pMin, T* pMax)
{
    T min = pValues[0];
    T max = pValues[0];
    if (bSkipUndefined)
    {
        min = skipStartMin;
        max = skipStartMax;
        for (int i = 0; i < iNum; ++i)
        {
            const T value = pValues[i];
            if (IsSkipped(value))
                continue;
            if (value < min)
                min = value;
            if (value > max)
                max = value;
        }
        if (min > max)
            return false;
    }
    else
    {
        for (int i = 1; i < iNum; ++i)
        {
            if (pValues[i] < min)
                min = pValues[i];
            if (pValues[i] > max)
                max = pValues[i];
        }
    }
    if (pMin)
        *pMin = min;
    if (pMax)
        *pMax = max;
    return true;
}

} // namespace krrange

class KRIntRange
{
public:
    KRIntRange() : min(0), max(0) {}
    KRIntRange(int iMin, int iMax) : min(iMin), max(iMax) {}

    bool operator==(KRIntRange const& other) const { return min == other.min && max == other.max; }
    bool operator!=(KRIntRange const& other) const { return !(*this == other); }

    void Set(int iMin, int iMax) { min = iMin; max = iMax; }
    void SetZero() { min = 0; max = 0; }
    // min INT_MAX, max INT_MIN + 1.
    void SetInvalid() { min = INT_MAX; max = -INT_MAX; }
    [[nodiscard]] bool Get(int* piMin, int* piMax) const;

    // With bCheckUndefined a bound equal to INT_MAX makes the range invalid.
    [[nodiscard]] bool IsInvalid(bool bCheckUndefined) const;
    [[nodiscard]] bool IsValid(bool bCheckUndefined) const;
    // max - min; wraps instead of overflowing on an invalid range.
    int GetRange() const;

    [[nodiscard]] bool ValueInRange(int iValue) const { return min <= iValue && iValue <= max; }
    bool ClampValue(int* piValue) const;

    // Widens to include the value; with bSkipUndefined INT_MAX is ignored.
    bool Update(int iValue, bool bSkipUndefined)
    {
        return krrange::Widen(min, max, iValue, iValue, bSkipUndefined);
    }
    bool Update(KRIntRange const& other, bool bSkipUndefined)
    {
        return krrange::Widen(min, max, other.min, other.max, bSkipUndefined);
    }

    int min;
    int max;
};

class KRRealRange
{
public:
    KRRealRange() : min(0.0), max(0.0) {}
    KRRealRange(double dMin, double dMax) : min(dMin), max(dMax) {}

    bool operator==(KRRealRange const& other) const { return min == other.min && max == other.max; }
    bool operator!=(KRRealRange const& other) const { return !(*this == other); }

    void Set(double dMin, double dMax) { min = dMin; max = dMax; }
    void SetZero() { min = 0.0; max = 0.0; }
    void SetInvalid() { min = 1e300; max = -1e300; }
    [[nodiscard]] bool Get(double* pfMin, double* pfMax) const;

    // With bCheckUndefined a bound that is KRIsUndefined makes the range invalid.
    [[nodiscard]] bool IsInvalid(bool bCheckUndefined) const;
    [[nodiscard]] bool IsValid(bool bCheckUndefined) const;
    double GetRange() const { return max - min; }

    // min <= value <= max, where a value just outside a bound is still in
    // range when KRFeq (KR_DOUBLE_TOLERANCE) holds with that bound. NaN is in range.
    [[nodiscard]] bool ValueInRange(double dValue) const;
    bool ClampValue(double* pfValue) const;
    // (value - min) / (max - min), not clamped; DBL_MAX for a range of width zero.
    double GetRelativeValue(double dValue) const;
    // A bound is undefined, or the range is exactly in the invalid state.
    [[nodiscard]] bool IsUndefined() const;

    // Widens to include the value; with bSkipUndefined values above 1e308 are ignored.
    bool Update(double dValue, bool bSkipUndefined)
    {
        return krrange::Widen(min, max, dValue, dValue, bSkipUndefined);
    }
    bool Update(KRRealRange const& other, bool bSkipUndefined)
    {
        return krrange::Widen(min, max, other.min, other.max, bSkipUndefined);
    }

    double min;
    double max;
};

class KRFloatRange
{
public:
    KRFloatRange() : min(0.0f), max(0.0f) {}
    KRFloatRange(float fMin, float fMax) : min(fMin), max(fMax) {}

    bool operator==(KRFloatRange const& other) const { return min == other.min && max == other.max; }
    bool operator!=(KRFloatRange const& other) const { return !(*this == other); }

    void Set(float fMin, float fMax) { min = fMin; max = fMax; }
    void SetZero() { min = 0.0f; max = 0.0f; }
    void SetInvalid() { min = 1e30f; max = -1e30f; }
    [[nodiscard]] bool Get(float* pfMin, float* pfMax) const;

    [[nodiscard]] bool IsInvalid(bool bCheckUndefined) const;
    [[nodiscard]] bool IsValid(bool bCheckUndefined) const;
    float GetRange() const { return max - min; }

    // As KRRealRange, with KR_FLOAT_TOLERANCE.
    [[nodiscard]] bool ValueInRange(float fValue) const;
    bool ClampValue(float* pfValue) const;
    // FLT_MAX for a range of width zero.
    float GetRelativeValue(float fValue) const;
    [[nodiscard]] bool IsUndefined() const;

    // With bSkipUndefined values above the single-precision 2.99e38 are ignored.
    bool Update(float fValue, bool bSkipUndefined)
    {
        return krrange::Widen(min, max, fValue, fValue, bSkipUndefined);
    }
    bool Update(KRFloatRange const& other, bool bSkipUndefined)
    {
        return krrange::Widen(min, max, other.min, other.max, bSkipUndefined);
    }

    float min;
    float max;
};


// A real range that also remembers the index of the item that supplied the
// minimum and the maximum (-1 when none). Starts in the invalid state.
class KRRealMinMax : public KRRealRange
{
public:
    KRRealMinMax() { Reset(); }

    void Reset()
    {
        SetInvalid();
        iMinIdx = -1;
        iMaxIdx = -1;
    }
    void SetMin(double dMin, int iIdx) { min = dMin; iMinIdx = iIdx; }
    void SetMax(double dMax, int iIdx) { max = dMax; iMaxIdx = iIdx; }

    bool Update(double dValue, int iIdx, bool bSkipUndefined)
    {
        return krrange::Track(min, max, iMinIdx, iMaxIdx, dValue, iIdx, dValue, iIdx, bSkipUndefined);
    }
    bool Update(KRRealMinMax const& other, bool bSkipUndefined)
    {
        return krrange::Track(min, max, iMinIdx, iMaxIdx, other.min, other.iMinIdx, other.max, other.iMaxIdx, bSkipUndefined);
    }

    int iMinIdx;
    int iMaxIdx;
};

// pMinMax->Update(pdValues[i], iIndexBase + i, false) for every i in
// 0 .. iNum - 1 in turn, with bSkipUndefined leaving out the values
// KRIsUndefined names (NaN among them): the same bounds and first indices,
// from vector compares over runs of values, where only a run that holds a
// new extreme is looked at once more. For arrays of result values (millions
// of them, measured at every load); a long array may come in parts, each
// with the index of its first value.
void KRTrackValues(const double* pdValues, int iNum, bool bSkipUndefined, int iIndexBase, KRRealMinMax* pMinMax);

// The tracker a walk in order over the values gives, from the reset tracker:
// KRTrackValues over the whole array (none for a null array).
inline KRRealMinMax KRMeasureMinMax(const double* pdValues, int iNumValues, bool bDefinedOnly)
{
    KRRealMinMax minMax;
    minMax.Reset();
    if (pdValues) KRTrackValues(pdValues, iNumValues, bDefinedOnly, 0, &minMax);
    return minMax;
}

class KRFloatMinMax : public KRFloatRange
{
public:
    KRFloatMinMax() { Reset(); }

    void Reset()
    {
        SetInvalid();
        iMinIdx = -1;
        iMaxIdx = -1;
    }
    void SetMin(float fMin, int iIdx) { min = fMin; iMinIdx = iIdx; }
    void SetMax(float fMax, int iIdx) { max = fMax; iMaxIdx = iIdx; }

    bool Update(float fValue, int iIdx, bool bSkipUndefined)
    {
        return krrange::Track(min, max, iMinIdx, iMaxIdx, fValue, iIdx, fValue, iIdx, bSkipUndefined);
    }
    bool Update(KRFloatMinMax const& other, bool bSkipUndefined)
    {
        return krrange::Track(min, max, iMinIdx, iMaxIdx, other.min, other.iMinIdx, other.max, other.iMaxIdx, bSkipUndefined);
    }

    int iMinIdx;
    int iMaxIdx;
};
