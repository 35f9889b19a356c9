#pragma once

// KRColorLegend: maps scalar result values to colours and to fringe texture
// coordinates for the display model, and fills the scene library's legend
// overlay.
//
// A legend holds ascending levels (KRLegendLevel) over a value range, in one
// of two modes: levels mode, where each level is a flat band of a filled
// contour plot, or interpolated mode, where the levels are the segments
// between colour stops of a ramp. Its colours come from one of 18 colorings.
// Generate turns the levels into a colour table of 16-bit colour indices (0
// undefined, 1 below, 2 above, 3 on the samples of the range), a parallel
// table of texture coordinates, and a fringe texture of one row; display parts
// map whole value arrays to colour indices in one pass and then look colours
// and texture coordinates up by index.
//
// Every change marks the legend dirty; its users call Generate before they
// read colours, texture coordinates or the texture of a dirty legend. Changes
// that alter which colour a value gets also set the new-mapping-needed flag,
// which the display model clears once it has remapped its parts.
//
// The sources split by topic: levels and ranges (KROColorLegend.cpp),
// colorings (KROColorLegendColorings.cpp), colour table, mapping and texture
// (KROColorLegendTexture.cpp), overlay and tick marks
// (KROColorLegendOverlay.cpp).

#include "Foundation/KROColor.h"
#include "Foundation/KROCoord2D.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROIntArray.h"
#include "KROLegendLevel.h"
#include "KROLegendTypes.h"
#include "Foundation/KRORange.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROString.h"
#include "zvlRef.h"
#include "zvlScalarMapperContinuousDomain.h"

#include <vector>

class KRRGBImage;

namespace zvl {
class OverlayColorLegendContinuousDomain;
class RenderStateTextureBindings;
class RenderStateTextureMapping_FF;
} // namespace zvl

// Channel curves of the colorings: start, end, position, rising. The result
// is truncated to a byte.
unsigned char KRInterpolateLinear(double dStart, double dEnd, double dPos, bool bRising);
unsigned char KRInterpolateParabol(double dStart, double dEnd, double dPos, bool bRising);

class KRColorLegend : public zvl::ScalarMapperContinuousDomain
{
public:
    enum TickMarksPosition : int
    {
    };
    enum Direction : int
    {
    };
    enum MarkerPosition : int
    {
    };

    // The largest level count with fixed colour tables (colorings 0 and 1).
    static const int NUM_HARDCODED_LEVELS;

    KRColorLegend();
    ~KRColorLegend() override;
    KRColorLegend(const KRColorLegend&) = delete;
    KRColorLegend& operator=(const KRColorLegend&) = delete;

    // Scalar-mapper interface.
    zvl::Vec2f mapToTextureCoord(double dValue) const override;
    zvl::Color3ub mapToColor(double dValue) const override;
    bool updateTexture(zvl::TextureImage* pImage) const override;
    double normalizedValue(double dValue) const override;
    double domainValue(double dNormalized) const override;
    zvl::Array<double> tickValuesHint() const override;
    int version() const override;
    // The label of a value: the user-scaled value, a space and the text.
    virtual KRString FormatNumber(double dValue, const KRString& sText) const;

    // Lifecycle and state.
    bool Reset();
    bool Generate();
    void Free();
    bool IsFreed() const;
    bool IsGenerated() const;
    void SetDirty(bool bDirty) { m_bDirty = bDirty; }
    bool GetDirty() const { return m_bDirty; }
    void SetNewMappingNeeded(bool bNeeded) { m_bNewMappingNeeded = bNeeded; }
    bool GetNewMappingNeeded() const { return m_bNewMappingNeeded; }
    void SetFreeIfUnreferenced(bool bFree) { m_bFreeIfUnreferenced = bFree; }
    bool GetFreeIfUnreferenced() const { return m_bFreeIfUnreferenced; }

    // Mode, kind and identity.
    void SetMode(KRLegendMode mode);
    KRLegendMode GetMode() const { return m_mode; }
    void SetType(KRLegendType type);
    KRLegendType GetType() const { return m_type; }
    void SetTypeID(const KRResultID& typeID) { m_typeID = typeID; }
    const KRResultID& GetTypeID() const { return m_typeID; }
    void SetAutoDescription(bool bAuto) { m_bAutoDescription = bAuto; }
    bool GetAutoDescription() const { return m_bAutoDescription; }
    void SetDisplay(KRLegendDisplay display) { m_display = display; }
    KRLegendDisplay GetDisplay() const { return m_display; }

    // Levels.
    int GetNumLevels() const { return m_aLevels.GetSize(); }
    bool SetNumLevels(int iNumLevels, bool bEvenSpacing);
    KRLegendLevel& GetLevel(int iLevelIndex);
    const KRLegendLevel& GetLevel(int iLevelIndex) const;
    bool AddLevel(const KRLegendLevel& level);
    bool AddLevel(int iID, const KRString& sName, const KRByteColor& color);
    bool AddLevel(KRByteColor topColor, double dTopValue, KRByteColor bottomColor, double dBottomValue);
    void SetLevel(int iLevelIndex, const KRLegendLevel& level);
    void SetLevel(int iLevelIndex, int iID, const KRString& sName, const KRByteColor& color);
    void InsertLevel(int iLevelIndex, int iID, const KRString& sName, const KRByteColor& color);
    void DeleteLevel(int iLevelIndex);
    void RemoveAllLevels();
    bool FindLevel(double dValue, KRLegendLevel* pLevel, int* piLevelIndex) const;
    bool GetLevelIDs(KRIntArray* paiLevelIDs) const;
    bool SetInterpolationColor(double dValue, const KRByteColor& color, unsigned char ubAlpha);

    // Range and scale.
    bool SetRange(const KRRealRange& range, bool bRescaleLevels);
    KRRealRange GetRange() const { return m_range; }
    bool SetLogarithmic(bool bLogarithmic, bool bUpdateLevels);
    bool GetLogarithmic() const { return m_bLogarithmic; }
    void SetEvenSpacedRanges();
    bool HasEvenSpacedLevels() const;
    void SetUserScaling(double dConstantTerm, double dFirstDegreeTerm);
    void GetUserScaling(double* pfConstantTerm, double* pfFirstDegreeTerm) const;
    double ConvertValueUserScaling(double dValue) const { return dValue * m_dUserScaleFirst + m_dUserScaleConstant; }

    // Contour levels (levels mode).
    bool SetContourLevel(double dValue);
    bool SetContourLevels(KRRealArray afValues);
    bool SetStepSize(double dStepSize);
    double GetStepSize() const;
    bool SetDatumAndStepSize(double dDatum, double dStepSize);
    bool SetDatumAndNumLevels(double dDatum, int iNumLevels);

    // Level sizes.
    double GetLevelSize(int iLevelIndex) const;
    void SetAllLevelsEqualSize();
    double GetTotalSize(bool bLimitToMaxLevelsToDraw) const;

    // Colorings.
    void SetLegendColoring(KRLegendColoring coloring, bool bResetAboveBelowColors);
    KRLegendColoring GetLegendColoring() const { return m_coloring; }
    void GetColorFromRelPos(double dRelPos, KRByteColor* pColor, unsigned char* pubAlpha) const;
    void GetHardcodedLevelColor(int iLevel, int iNumLevels, KRByteColor* pColor) const;
    void GetDefaultColor(int iLevel, int iNumLevels, double dPosition, KRByteColor* pColor, bool bPositionIsValue,
                         unsigned char* pubAlpha) const;
    bool UpdateLevelColors(bool bSwap);
    void SetupInterpolatedLegend();
    static void GetDefaultAboveBelowColor(KRLegendColoring coloring, KRByteColor* pAboveColor,
                                          KRByteColor* pBelowColor);
    static void GetDefaultAboveBelowAlpha(KRLegendColoring coloring, unsigned char* pubAboveAlpha,
                                          unsigned char* pubBelowAlpha);
    void SetAboveColor(const KRByteColor& color, unsigned char ubAlpha);
    void SetBelowColor(const KRByteColor& color, unsigned char ubAlpha);
    void SetUndefinedColor(const KRByteColor& color, unsigned char ubAlpha);
    const KRByteColor& GetAboveColor() const { return m_aboveColor; }
    const KRByteColor& GetBelowColor() const { return m_belowColor; }
    const KRByteColor& GetUndefinedColor() const { return m_undefinedColor; }
    unsigned char GetAboveAlpha() const { return m_ubAboveAlpha; }
    unsigned char GetBelowAlpha() const { return m_ubBelowAlpha; }
    unsigned char GetUndefinedAlpha() const { return m_ubUndefinedAlpha; }
    void SetAboveBelowColorFromMinMaxColor();
    bool HasCustomLegendColoring() const;
    void Interpolate(const KRLegendLevel* pLevel, double dValue, KRByteColor* pColor, unsigned char* pubAlpha) const;

    // Colour table and texture.
    bool SetNumLevelColors(int iNumLevels);
    bool SetNumGeneratedTextureLevels(int iNumLevels);
    int GetMaxNumTextureLevels() const;
    void SetMaxTextureSize(int iSize) { m_iMaxTextureSize = iSize; }
    int GetMaxTextureSize() const { return m_iMaxTextureSize; }
    void SetNumInterpolationContourLevels(int iNumLevels);
    int GetNumInterpolationContourLevels() const { return m_iNumInterpolationContourLevels; }
    void SetForceUniformTextureLevels(bool bForce) { m_bForceUniformTextureLevels = bForce; }
    bool GetForceUniformTextureLevels() const { return m_bForceUniformTextureLevels; }
    void SetTexturedFringes(bool bTextured) { m_bTexturedFringes = bTextured; }
    bool GetTexturedFringes() const { return m_bTexturedFringes; }
    void SetSingleColorZeroRangeMode(KRByteColor color);
    void DisableSingleColorZeroRangeMode() { m_bSingleColorZeroRangeMode = false; }
    bool IsSingleColorZeroRangeModeEnabled(KRByteColor* pColor) const;
    bool ComputeLevelColors();
    bool ComputeTextureImage();
    bool ComputeTextureImageNormal();
    bool ComputeTextureImageUniformLevels();
    bool ComputeTextureCoords(int iStartPixel);
    KRRGBImage* GetTextureImage() const { return m_pTextureImage; }
    int GetTextureImageVersion() const;
    bool GetTransparentTexture() const;
    bool GetTransparentLevels() const;
    int GetNumLevelColors() const { return m_iNumLevelColors; }
    int GetNumTextureLevels() const { return m_iNumTextureLevels; }

    // Mapping.
    void MapFringeColors(const double* pfValues, int iNumValues, const int* piIndices, int iNumOutputs,
                         unsigned short* pusColorIndices) const;
    unsigned short GetTextureLevelIndex(double dValue) const;
    void GetColor(const int& iLevelIdx, KRByteColor* pColor) const;
    unsigned short GetColorIndex(int iLevel) const;
    unsigned short GetColorIndexByLevelID(int iID) const;
    void GetTextureCoordinates(const unsigned short& usLevelIdx, float* pfS, float* pfT) const;
    void GetTextureCoordinates(double dValue, float* pfS, float* pfT) const;
    void GetInterpolatedColor(double dValue, KRByteColor* pColor) const;

    // Cached render states of the fringe texture.
    zvl::RenderStateTextureBindings* gocLegendTextureBindings();
    const zvl::RenderStateTextureBindings* GetLegendTextureBindings() const;
    zvl::RenderStateTextureMapping_FF* gocLegendTextureMappingFF();
    const zvl::RenderStateTextureMapping_FF* GetLegendTextureMappingFF() const;

    // Overlay and tick marks.
    void configureOverlayColorLegend(zvl::OverlayColorLegendContinuousDomain* pOverlay);
    void SetCustomInterpolatedTickMarks(const std::vector<double>& adValues);
    std::vector<double> GetCustomInterpolatedTickMarks() const { return m_adCustomInterpolatedTickMarks; }
    void GetCurrentInterpolatedTickMarks(std::vector<double>* padValues, std::vector<double>* padNormalized) const;
    // The values of GetCurrentInterpolatedTickMarks as domain values (user
    // scaling undone); empty when there are none or the scaling has no
    // first-degree term.
    std::vector<double> CurrentTickValuesInDomain() const;
    void AddCustomMarker(MarkerPosition position, const KRByteColor& color, const KRString& sText);
    int CustomMarkerCount() const { return static_cast<int>(m_aMarkerPositions.size()); }
    void GetCustomMarker(int iIndex, MarkerPosition* pPosition, KRByteColor* pColor, KRString* psText) const;
    void ClearCustomMarkers();
    bool NeedToDrawLegendAboveAndBelow() const;

    // Overlay settings, stored as given; they mark nothing dirty.
    void SetDescription(const KRString& sDescription) { m_sDescription = sDescription; }
    const KRString& GetDescription() const { return m_sDescription; }
    void SetTextColor(const KRByteColor& color) { m_textColor = color; }
    const KRByteColor& GetTextColor() const { return m_textColor; }
    void SetLinesColor(const KRByteColor& color) { m_linesColor = color; }
    const KRByteColor& GetLinesColor() const { return m_linesColor; }
    void SetLineWidth(int iWidth) { m_iLineWidth = iWidth; }
    int GetLineWidth() const { return m_iLineWidth; }
    void SetLegendBarWidth(int iWidth) { m_iLegendBarWidth = iWidth; }
    int GetLegendBarWidth() const { return m_iLegendBarWidth; }
    void SetMaxNumLevelsToDraw(int iNum) { m_iMaxNumLevelsToDraw = iNum; }
    int GetMaxNumLevelsToDraw() const { return m_iMaxNumLevelsToDraw; }
    // Values of 0 or less are ignored.
    void SetMaxNumTickMarks(int iNum)
    {
        if (iNum > 0)
            m_iMaxNumTickMarks = iNum;
    }
    int GetMaxNumTickMarks() const { return m_iMaxNumTickMarks; }
    void SetMinTickMarkTextDistance(float fDistance) { m_fMinTickMarkTextDistance = fDistance; }
    float GetMinTickMarkTextDistance() const { return m_fMinTickMarkTextDistance; }
    void SetNumericFormat(char cFormat, int iPrecision)
    {
        m_cNumericFormat = cFormat;
        m_iNumericPrecision = iPrecision;
    }
    char GetNumericFormat() const { return m_cNumericFormat; }
    int GetNumericPrecision() const { return m_iNumericPrecision; }
    void SetDrawPosition(const KRFloatCoord2D& position) { m_drawPosition = position; }
    const KRFloatCoord2D& GetDrawPosition() const { return m_drawPosition; }
    void SetDrawSize(const KRFloatSize2D& size) { m_drawSize = size; }
    const KRFloatSize2D& GetDrawSize() const { return m_drawSize; }
    void SetLabelsRightSide(bool b) { m_bLabelsRightSide = b; }
    bool GetLabelsRightSide() const { return m_bLabelsRightSide; }
    void SetAutoPlacement(bool b) { m_bAutoPlacement = b; }
    bool GetAutoPlacement() const { return m_bAutoPlacement; }
    void SetDrawAboveBelowColors(KROnOffAuto value) { m_drawAboveBelowColors = value; }
    KROnOffAuto GetDrawAboveBelowColors() const { return m_drawAboveBelowColors; }
    void SetDrawUndefinedColor(bool b) { m_bDrawUndefinedColor = b; }
    bool GetDrawUndefinedColor() const { return m_bDrawUndefinedColor; }
    void SetDrawTextUsingContrastingColor(bool b) { m_bDrawTextUsingContrastingColor = b; }
    bool GetDrawTextUsingContrastingColor() const { return m_bDrawTextUsingContrastingColor; }
    void SetDrawTickMarks(bool b) { m_bDrawTickMarks = b; }
    bool GetDrawTickMarks() const { return m_bDrawTickMarks; }
    void SetDrawTopAndBottomTickMarks(bool b) { m_bDrawTopAndBottomTickMarks = b; }
    bool GetDrawTopAndBottomTickMarks() const { return m_bDrawTopAndBottomTickMarks; }
    void SetDrawTickMarksInterpolatedLegendOverLegend(bool b) { m_bDrawTickMarksInterpolatedOverLegend = b; }
    bool GetDrawTickMarksInterpolatedLegendOverLegend() const { return m_bDrawTickMarksInterpolatedOverLegend; }
    void SetDrawLegendWithMinimumValueOnTop(bool b) { m_bDrawLegendWithMinimumValueOnTop = b; }
    bool GetDrawLegendWithMinimumValueOnTop() const { return m_bDrawLegendWithMinimumValueOnTop; }
    void SetSkipOverlappingTickMarkLabels(bool b) { m_bSkipOverlappingTickMarkLabels = b; }
    bool GetSkipOverlappingTickMarkLabels() const { return m_bSkipOverlappingTickMarkLabels; }
    void SetForceUniformTickMarkSpacing(bool b) { m_bForceUniformTickMarkSpacing = b; }
    bool GetForceUniformTickMarkSpacing() const { return m_bForceUniformTickMarkSpacing; }
    void SetTickMarksPosition(TickMarksPosition position) { m_tickMarksPosition = position; }
    TickMarksPosition GetTickMarksPosition() const { return m_tickMarksPosition; }
    void SetDirection(Direction direction) { m_direction = direction; }
    Direction GetDirection() const { return m_direction; }
    void SetMarkerBoxHeight(float fHeight) { m_fMarkerBoxHeight = fHeight; }
    float GetMarkerBoxHeight() const { return m_fMarkerBoxHeight; }
    void SetMarkerVerticalMargin(float fMargin) { m_fMarkerVerticalMargin = fMargin; }
    float GetMarkerVerticalMargin() const { return m_fMarkerVerticalMargin; }
    void SetPrefixSeparatorLineText(bool b) { m_bPrefixSeparatorLineText = b; }
    bool GetPrefixSeparatorLineText() const { return m_bPrefixSeparatorLineText; }
    void SetAllTickMarksOverrideText(const KRString& sText) { m_sAllTickMarksOverrideText = sText; }
    const KRString& GetAllTickMarksOverrideText() const { return m_sAllTickMarksOverrideText; }
    void SetIndex(int iIndex) { m_iIndex = iIndex; }
    int GetIndex() const { return m_iIndex; }

private:
    // The fast path of SetStepSize; false when the legend's levels do not
    // have the plain shape it rebuilds.
    bool RebuildStepLevels(double dStepSize);
    // Records, at generation, whether level bounds ascend so that lookups
    // may search by bisection.
    void UpdateLevelsAscending();
    bool CanBisectLevels(double dValue) const;
    // The first level whose maximum is not below the value (the level count
    // when none); levels ascending.
    int LevelMaximaLowerBound(double dValue) const;
    int FindLevelIndex(double dValue) const;
    int FindFirstLevelWithMaxAtLeast(double dValue) const;
    void ReleaseRenderStates();
    bool ComputeTextureImageVariant(bool bUniformLevels);
    // Level j of n (n >= 2) coloured from the coloring on both ends.
    void ColorLevelFromColoring(int j, int n, KRLegendLevel* pLevel) const;
    void FillTextureRow0(bool bUniformLevels, int iStartPixel, int iEndPixel);
    void FillZeroRangeRow(int iStartPixel, int iEndPixel);

    KRLegendLevelArray m_aLevels;
    int m_iNumInterpolationContourLevels;
    int m_iNumLevelColors;
    int m_iNumTextureLevels;
    int m_iNumColorSamples;
    int m_iMaxTextureSize;
    KRByteColor* m_pLevelColors;
    float* m_pfTextureCoords;
    KRRGBImage* m_pTextureImage;
    KRByteColor m_undefinedColor;
    unsigned char m_ubUndefinedAlpha;
    KRByteColor m_belowColor;
    KRByteColor m_aboveColor;
    KRByteColor m_textColor;
    KRByteColor m_linesColor;
    int m_iLineWidth;
    unsigned char m_ubAboveAlpha;
    unsigned char m_ubBelowAlpha;
    KROnOffAuto m_drawAboveBelowColors;
    bool m_bDrawUndefinedColor;
    bool m_bDrawTextUsingContrastingColor;
    int m_iLegendBarWidth;
    KRLegendMode m_mode;
    KRRealRange m_range;
    double m_dLogRange;
    double m_dLogRangeMin;
    bool m_bTexturedFringes;
    KRLegendType m_type;
    KRResultID m_typeID;
    KRString m_sDescription;
    bool m_bAutoDescription;
    int m_iMaxNumLevelsToDraw;
    int m_iMaxNumTickMarks;
    KRLegendDisplay m_display;
    int m_iIndex;
    float m_fMinTickMarkTextDistance;
    TickMarksPosition m_tickMarksPosition;
    Direction m_direction;
    char m_cNumericFormat;
    int m_iNumericPrecision;
    KRFloatCoord2D m_drawPosition;
    KRFloatSize2D m_drawSize;
    bool m_bLabelsRightSide;
    bool m_bAutoPlacement;
    double m_dUserScaleFirst;
    double m_dUserScaleConstant;
    bool m_bPrefixSeparatorLineText;
    bool m_bDrawTickMarks;
    bool m_bDrawTopAndBottomTickMarks;
    bool m_bDrawTickMarksInterpolatedOverLegend;
    KRString m_sAllTickMarksOverrideText;
    bool m_bDrawLegendWithMinimumValueOnTop;
    bool m_bSkipOverlappingTickMarkLabels;
    bool m_bDirty;
    bool m_bNewMappingNeeded;
    bool m_bFreeIfUnreferenced;
    bool m_bLogarithmic;
    KRLegendColoring m_coloring;
    std::vector<MarkerPosition> m_aMarkerPositions;
    std::vector<KRByteColor> m_aMarkerColors;
    std::vector<KRString> m_aMarkerTexts;
    float m_fMarkerBoxHeight;
    float m_fMarkerVerticalMargin;
    std::vector<double> m_adCustomInterpolatedTickMarks;
    bool m_bForceUniformTickMarkSpacing;
    bool m_bForceUniformTextureLevels;
    zvl::ref<zvl::RenderStateTextureBindings> m_textureBindings;
    zvl::ref<zvl::RenderStateTextureMapping_FF> m_textureMappingFF;
    bool m_bEvenSpacedLevels;
    bool m_bSingleColorZeroRangeMode;
    KRByteColor m_singleColorZeroRangeColor;
    // Not stored settings: whether every level has min <= max and the bounds
    // of the levels never decrease, as found by the last Generate, and then
    // the level maxima in one contiguous array for bisection.
    bool m_bLevelsAscending;
    std::vector<double> m_adLevelMaxima;
    // A guide over the maxima: bucket b covers values from edge b to edge
    // b + 1 (evenly spaced between the first and last maximum), and the
    // first maximum not below edge b is m_aiGuide[b].
    std::vector<double> m_adGuideEdges;
    std::vector<int> m_aiGuide;
};
