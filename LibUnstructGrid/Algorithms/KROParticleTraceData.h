#pragma once

// The computed points of one particle trace: a position per point and,
// optionally, a time, a mapped scalar value and an orientation per point,
// with the range of the times. Shared by reference count between the display
// object that computed the trace and the renderable forms that draw it.
//
// Every optional array that is present has one entry per position. Unset
// entries are undefined: DBL_MAX for times and mapped scalars,
// KR_UNDEFINED_VECTOR for orientations (the trace then has no orientation of
// its own at that point).

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KRORange.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"

#include <memory>

class KRParticleTraceData : public KRRefCountClass
{
public:
    KRParticleTraceData();
    ~KRParticleTraceData() override;

    // Empties the positions, drops the optional arrays, resets the time range.
    void Free();
    // Starts over with the optional arrays the flags ask for, each empty, with
    // room for iNumPoints entries when that is above 0.
    void Configure(bool bTimes, bool bMapScalars, bool bOrientations, int iNumPoints);
    // Shrinks every array's storage to its entries.
    void FreeUnusedMemory();
    // Takes copies of the positions and of the times and mapped scalars given
    // (a null array drops that array) and recomputes the time range. False,
    // with nothing changed, when a given array's length differs from the
    // positions'. Orientations of another length become undefined entries.
    [[nodiscard]] bool Set(const KRVectorArray& aPositions, const KRRealArray* pafTimes,
                           const KRRealArray* pafMapScalars);

    // All points at once, one pass per array: as Configure for times and
    // mapped scalars where their arrays are given (not null), then
    // iNumPoints positions (x, y, z triples) with their times and scalars,
    // as AddPoint, SetTimeValue and SetMapScalarValue point by point give
    // them, time range included. False, and an empty trace, when the memory
    // cannot be had or the count is negative.
    [[nodiscard]] bool SetPoints(const double* pfPositions, const double* pfTimes, const double* pfMapScalars,
                                 int iNumPoints);
    // Appends a point with undefined optional values; returns its index.
    int AddPoint(const KRVector& position);
    void SetPosition(int iIndex, const KRVector& position);
    // Also keeps the time range.
    void SetTimeValue(int iIndex, double fTime);
    void SetMapScalarValue(int iIndex, double fValue);
    void SetOrientation(int iIndex, const KRVector& orientation);

    int GetNumPoints() const { return m_aPositions.GetNumItems(); }
    const KRVector& GetPosition(int iIndex) const;
    const KRVectorArray& GetPositionArray() const { return m_aPositions; }
    double GetTimeValue(int iIndex) const;
    const KRRealArray* GetTimeArray() const { return m_pafTime.get(); }
    double GetMapScalarValue(int iIndex) const;
    const KRRealArray* GetMapScalarArray() const { return m_pafMapScalars.get(); }
    const KRVector& GetOrientation(int iIndex) const;
    [[nodiscard]] bool HasOrientations() const { return m_paOrientation != nullptr; }
    [[nodiscard]] bool HasMapScalars() const { return m_pafMapScalars != nullptr; }

    KRRealRange GetTimeRange() const { return m_timeMinMax; }
    // The last point's time; 0 without times or points.
    double GetMaxTime() const;
    // Resets the range, then takes the mapped scalars' extremes with the
    // points that hold them; false when that gives no valid range (no mapped
    // scalars, or an undefined one among them).
    [[nodiscard]] bool GetScalarMinMax(KRRealMinMax* pMinMax) const;
    // For ascending times: the point at or just before the time (equal within
    // the relative tolerance 1e-12 counts as at); -1 before the first and
    // after the last point.
    int FindStepFromTime(double fMaxTime) const;
    // The range of all times with the points that hold its extremes; false
    // without times or when the range is not valid.
    bool ComputeTimeRange();

private:
    KRParticleTraceData(const KRParticleTraceData&) = delete;
    KRParticleTraceData& operator=(const KRParticleTraceData&) = delete;

    KRVectorArray m_aPositions;
    std::unique_ptr<KRRealArray> m_pafTime;
    std::unique_ptr<KRRealArray> m_pafMapScalars;
    std::unique_ptr<KRVectorArray> m_paOrientation;
    KRRealMinMax m_timeMinMax;
};
