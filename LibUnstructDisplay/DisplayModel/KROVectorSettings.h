#pragma once

// KRVectorSettings: how one vector result is drawn by every frame of a frame
// set: glyph shape and proportions, colour, scaling, clamping and filtering
// of lengths, thinning. Reference counted like KRScalarSettings. The scale
// in effect is the current auto scale factor when auto scale is on, else the
// vector scale factor.
//
// Glyph proportions, the null-vector threshold and the extent ratio default
// to single-precision literals widened to double (0.025 is stored as
// 0.02500000037252903), as the data written by earlier versions holds them.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROColor.h"
#include "DataModel/KRODataElementResults.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KRORange.h"
#include "Foundation/KROVector.h"

class KRBox;

// How vectors are coloured.
enum KRVectorColorMode : int
{
    KR_VECTOR_COLOR_SINGLE = 0,
    KR_VECTOR_COLOR_SCALAR_LEGEND = 1
};

// How vectors are drawn.
enum KRVectorDrawMode : int
{
    KR_VECTOR_DRAW_ARROWS = 0,
    KR_VECTOR_DRAW_SIMPLE_LINES = 1
};

class KRVectorSettings : public KRRefCountClass
{
public:
    KRVectorSettings();
    ~KRVectorSettings() override;

    const KRResultID& GetResultID() const { return m_resultID; }
    // Asserts a result id >= 0.
    bool SetResultID(KRResultID id);

    bool GetShowVectors() const { return m_bShowVectors; }
    bool SetShowVectors(bool b) { return Store(m_bShowVectors, b); }
    bool GetLocalCoordinates() const { return m_bLocalCoordinates; }
    void SetLocalCoordinates(bool b) { m_bLocalCoordinates = b; }
    KRVectorType GetVectorType() const { return m_vectorType; }
    bool SetVectorType(KRVectorType type) { return Store(m_vectorType, type); }
    double GetShaftRelativeRadius() const { return m_fShaftRelativeRadius; }
    void SetShaftRelativeRadius(double f) { m_fShaftRelativeRadius = f; }
    double GetHeadRelativeRadius() const { return m_fHeadRelativeRadius; }
    void SetHeadRelativeRadius(double f) { m_fHeadRelativeRadius = f; }
    double GetHeadRelativeLength() const { return m_fHeadRelativeLength; }
    void SetHeadRelativeLength(double f) { m_fHeadRelativeLength = f; }
    int GetSimpleVectorLineWidth() const { return m_iSimpleVectorLineWidth; }
    // Asserts a width > 0.
    void SetSimpleVectorLineWidth(int iWidth);
    KRVectorColorMode GetColorMode() const { return m_colorMode; }
    bool SetColorMode(KRVectorColorMode mode) { return Store(m_colorMode, mode); }
    const KRByteColor& GetColor() const { return m_color; }
    bool SetColor(const KRByteColor& color) { return Store(m_color, color); }
    KRVectorDrawMode GetDrawMode() const { return m_drawMode; }
    bool SetDrawMode(KRVectorDrawMode mode) { return Store(m_drawMode, mode); }
    bool GetShowNodeAverageValues() const { return m_bShowNodeAverageValues; }
    bool SetShowNodeAverageValues(bool b) { return Store(m_bShowNodeAverageValues, b); }
    bool GetShowReferencedNodesOnly() const { return m_bShowReferencedNodesOnly; }
    bool SetShowReferencedNodesOnly(bool b) { return Store(m_bShowReferencedNodesOnly, b); }
    double GetNullVectorThreshold() const { return m_fNullVectorThreshold; }
    // Equal within the relative tolerance is no change.
    bool SetNullVectorThreshold(double f);
    bool GetDrawNullVectorsAsPoints() const { return m_bDrawNullVectorsAsPoints; }
    bool SetDrawNullVectorsAsPoints(bool b) { return Store(m_bDrawNullVectorsAsPoints, b); }
    int GetNullVectorPointSize() const { return m_iNullVectorPointSize; }
    bool SetNullVectorPointSize(int i) { return Store(m_iNullVectorPointSize, i); }

    bool IsAutoscalingEnabled() const { return m_bAutoScale; }
    bool EnableAutoScale(bool b) { return Store(m_bAutoScale, b); }
    double GetMaxVectorModelExtentRatio() const { return m_fMaxVectorModelExtentRatio; }
    // Refuses a ratio below 0. Rescales the current auto scale factor from
    // the old ratio to the new one, so no range needs recomputing.
    bool SetMaxVectorModelExtentRatio(double fRatio);
    double GetCurrentAutoScaleFactor() const { return m_fCurrentAutoScaleFactor; }
    // The factor that draws the longest vector (length fMaxLength) as long
    // as the extent ratio of the box's largest extent; 1 when either is not
    // positive. Always true.
    bool ComputeAutoScaleFactor(const KRBox& box, double fMaxLength);
    double GetVectorScaleFactor() const { return m_fVectorScaleFactor; }
    // Exact comparison.
    bool SetVectorScaleFactor(double f) { return Store(m_fVectorScaleFactor, f); }
    const KRVector& GetDisplayOffsetVector() const { return m_displayOffset; }
    bool SetDisplayOffsetVector(const KRVector& offset);

    bool IsClampingEnabled() const { return m_bClamping; }
    bool EnableClamping(bool b) { return Store(m_bClamping, b); }
    const KRRealRange& GetClampRange() const { return m_clampRange; }
    // Asserts 0 <= min <= max; unchanged when both bounds compare equal
    // within the relative tolerance.
    bool SetClampRange(double fMin, double fMax);
    bool SetClampRange(const KRRealRange& range) { return SetClampRange(range.min, range.max); }
    bool IsFilteringEnabled() const { return m_bFiltering; }
    bool EnableFiltering(bool b) { return Store(m_bFiltering, b); }
    const KRRealRange& GetVisibleRange() const { return m_visibleRange; }
    bool SetVisibleRange(double fMin, double fMax);
    bool SetVisibleRange(const KRRealRange& range) { return SetVisibleRange(range.min, range.max); }

    int GetDrawSkipBy() const { return m_iDrawSkipBy; }
    void SetDrawSkipBy(int i) { m_iDrawSkipBy = i; }
    int GetDrawStartOffset() const { return m_iDrawStartOffset; }
    void SetDrawStartOffset(int i) { m_iDrawStartOffset = i; }
    int GetDrawMaxCount() const { return m_iDrawMaxCount; }
    void SetDrawMaxCount(int i) { m_iDrawMaxCount = i; }

private:
    template <class T>
    static bool Store(T& field, const T& value)
    {
        if (field == value)
            return false;
        field = value;
        return true;
    }
    // Both bounds asserted 0 <= min <= max; relative comparison.
    static bool StoreLengthRange(KRRealRange& range, double fMin, double fMax);

    KRResultID m_resultID;
    bool m_bShowVectors;
    bool m_bLocalCoordinates;
    KRVectorType m_vectorType;
    double m_fShaftRelativeRadius;
    double m_fHeadRelativeRadius;
    double m_fHeadRelativeLength;
    int m_iSimpleVectorLineWidth;
    KRVectorColorMode m_colorMode;
    KRByteColor m_color;
    KRVectorDrawMode m_drawMode;
    bool m_bShowNodeAverageValues;
    bool m_bShowReferencedNodesOnly;
    double m_fNullVectorThreshold;
    bool m_bDrawNullVectorsAsPoints;
    int m_iNullVectorPointSize;
    bool m_bAutoScale;
    double m_fMaxVectorModelExtentRatio;
    double m_fCurrentAutoScaleFactor;
    double m_fVectorScaleFactor;
    KRVector m_displayOffset;
    bool m_bClamping;
    KRRealRange m_clampRange;
    bool m_bFiltering;
    KRRealRange m_visibleRange;
    int m_iDrawSkipBy;
    int m_iDrawStartOffset;
    int m_iDrawMaxCount;
};
