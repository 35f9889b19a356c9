#pragma once

// KRScalarSettings: how one scalar result is shown by every frame of a frame
// set: the legend range policy, the element filter by value range, the
// min/max display and the contour lines. Reference counted; the frame set's
// registry holds one reference, the grid API's settings object may hold
// another. Setters that test report a change by their result; nothing here
// re-renders.

#include "Foundation/KROBaseAPI.h"
#include "DisplayModel/KROContourLines.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KRORange.h"

class KRScalarSettings : public KRRefCountClass
{
public:
    // Result id (-1, -1), then the defaults of Reset.
    KRScalarSettings();
    ~KRScalarSettings() override;

    // Every field but the result id back to its default, contour lines
    // included.
    void Reset();

    const KRResultID& GetResultID() const { return m_resultID; }
    // Asserts a result id >= 0.
    bool SetResultID(KRResultID id);

    bool GetAutoFullRange() const { return m_bAutoFullRange; }
    bool SetAutoFullRange(bool b) { return Store(m_bAutoFullRange, b); }
    bool IsFilteringEnabled() const { return m_bFiltering; }
    // Also shows the filter range, or hides it, when the flag changes.
    bool EnableFiltering(bool b);
    bool IsLabelFilteringEnabled() const { return m_bLabelFiltering; }
    void EnableLabelFiltering(bool b) { m_bLabelFiltering = b; }
    bool GetShowFilterRange() const { return m_bShowFilterRange; }
    bool ShowFilterRange(bool b) { return Store(m_bShowFilterRange, b); }
    bool GetInvertedFiltering() const { return m_bInvertedFiltering; }
    bool SetInvertedFiltering(bool b) { return Store(m_bInvertedFiltering, b); }
    bool GetFilterPartsWithNoResult() const { return m_bFilterPartsWithNoResult; }
    bool SetFilterPartsWithNoResult(bool b) { return Store(m_bFilterPartsWithNoResult, b); }
    const KRRealRange& GetVisibleRange() const { return m_visibleRange; }
    // Asserts min <= max; unchanged when both bounds compare equal within
    // the relative tolerance.
    bool SetVisibleRange(double fMin, double fMax);
    bool GetShowMinMax() const { return m_bShowMinMax; }
    bool SetShowMinMax(bool b) { return Store(m_bShowMinMax, b); }
    bool GetShowMinMaxFromVisibleItemsOnly() const { return m_bShowMinMaxFromVisibleItemsOnly; }
    bool SetShowMinMaxFromVisibleItemsOnly(bool b) { return Store(m_bShowMinMaxFromVisibleItemsOnly, b); }
    bool GetComputeMinMaxFromVisibleItems() const { return m_bComputeMinMaxFromVisibleItems; }
    bool SetComputeMinMaxFromVisibleItems(bool b) { return Store(m_bComputeMinMaxFromVisibleItems, b); }
    bool GetComputeMinMaxFromCurrentResultMapping() const { return m_bComputeMinMaxFromCurrentResultMapping; }
    bool SetComputeMinMaxFromCurrentResultMapping(bool b) { return Store(m_bComputeMinMaxFromCurrentResultMapping, b); }

    KRContourLines& GetContourLines() { return m_contourLines; }
    const KRContourLines& GetContourLines() const { return m_contourLines; }

private:
    template <class T>
    static bool Store(T& field, const T& value)
    {
        if (field == value)
            return false;
        field = value;
        return true;
    }

    KRResultID m_resultID;
    bool m_bAutoFullRange;
    bool m_bFiltering;
    bool m_bLabelFiltering;
    bool m_bShowFilterRange;
    bool m_bInvertedFiltering;
    bool m_bFilterPartsWithNoResult;
    KRRealRange m_visibleRange;
    bool m_bShowMinMax;
    bool m_bShowMinMaxFromVisibleItemsOnly;
    bool m_bComputeMinMaxFromVisibleItems;
    bool m_bComputeMinMaxFromCurrentResultMapping;
    KRContourLines m_contourLines;
};
