// Levels, ranges, contour levels and generation of the colour legend.
//
// Level boundaries made from a step are produced by repeated addition of the
// step, so that they match what users see elsewhere for the same datum and
// step. SetStepSize on a legend of the plain shape (contiguous levels over the
// whole range) builds the new level list in one pass and recolours once; any
// other shape goes through SetContourLevel value by value.

#include "KROColorLegend.h"

#include "DataModel/KROImage.h"
#include "Foundation/KROMath.h"
#include "zvlAssert.h"
#include "zvlRenderStateTextureBindings.h"
#include "zvlRenderStateTextureMapping_FF.h"

#include <cfloat>
#include <climits>
#include <cmath>

const int KRColorLegend::NUM_HARDCODED_LEVELS = 13;

// Settings that Reset does not touch, such as the user scaling, the tick mark options and
// m_iIndex, get their defaults only here and therefore survive a later Reset.
KRColorLegend::KRColorLegend()
    : m_iNumInterpolationContourLevels(24), m_iNumLevelColors(0), m_iNumTextureLevels(0), m_iNumColorSamples(20000),
      m_iMaxTextureSize(1024), m_pLevelColors(nullptr), m_pfTextureCoords(nullptr), m_pTextureImage(new KRRGBImage),
      m_undefinedColor(150, 150, 150), m_ubUndefinedAlpha(255), m_belowColor(0, 0, 255), m_aboveColor(255, 0, 0),
      m_textColor(255, 255, 255), m_linesColor(255, 255, 255), m_iLineWidth(1), m_ubAboveAlpha(255),
      m_ubBelowAlpha(255), m_drawAboveBelowColors(KR_AUTO), m_bDrawUndefinedColor(false),
      m_bDrawTextUsingContrastingColor(false), m_iLegendBarWidth(25), m_mode(KR_LEGEND_INTERPOLATED),
      m_range(0.0, 1.0), m_dLogRange(0.0), m_dLogRangeMin(0.0), m_bTexturedFringes(true), m_type(KRLegendType(0)),
      m_bAutoDescription(true), m_iMaxNumLevelsToDraw(25), m_iMaxNumTickMarks(10), m_display(KRLegendDisplay(0)),
      m_iIndex(-1), m_fMinTickMarkTextDistance(0.0f), m_tickMarksPosition(TickMarksPosition(4)),
      m_direction(Direction(1)), m_cNumericFormat('g'), m_iNumericPrecision(-1), m_drawPosition(100.0f, 100.0f),
      m_drawSize(100.0f, 300.0f), m_bLabelsRightSide(true), m_bAutoPlacement(true), m_dUserScaleFirst(1.0),
      m_dUserScaleConstant(0.0), m_bPrefixSeparatorLineText(false), m_bDrawTickMarks(true),
      m_bDrawTopAndBottomTickMarks(true), m_bDrawTickMarksInterpolatedOverLegend(false),
      m_bDrawLegendWithMinimumValueOnTop(false), m_bSkipOverlappingTickMarkLabels(true), m_bDirty(true),
      m_bNewMappingNeeded(true), m_bFreeIfUnreferenced(true), m_bLogarithmic(false), m_coloring(KRLegendColoring(0)),
      m_fMarkerBoxHeight(25.0f), m_fMarkerVerticalMargin(8.0f), m_bForceUniformTickMarkSpacing(true),
      m_bForceUniformTextureLevels(false), m_bEvenSpacedLevels(true), m_bSingleColorZeroRangeMode(false),
      m_singleColorZeroRangeColor(KRByteColor::BLUE), m_bLevelsAscending(false)
{
    // Takes the legend's own reference to the image created in the initialiser list; the
    // destructor gives it back through SafeRelease.
    m_pTextureImage->addRef();
    Reset();
    Generate();
}

KRColorLegend::~KRColorLegend()
{
    delete[] m_pLevelColors;
    delete[] m_pfTextureCoords;
    KRRefCountClass::SafeRelease(m_pTextureImage);
}

bool KRColorLegend::Reset()
{
    m_iNumInterpolationContourLevels = 24;
    m_iNumColorSamples = 20000;
    m_iMaxTextureSize = 1024;
    m_undefinedColor = KRByteColor(150, 150, 150);
    m_ubUndefinedAlpha = 255;
    m_belowColor = KRByteColor(0, 0, 255);
    m_aboveColor = KRByteColor(255, 0, 0);
    m_textColor = KRByteColor(255, 255, 255);
    m_linesColor = KRByteColor(255, 255, 255);
    m_iLineWidth = 1;
    m_ubAboveAlpha = 255;
    m_ubBelowAlpha = 255;
    m_drawAboveBelowColors = KR_AUTO;
    m_bDrawUndefinedColor = false;
    m_bDrawTextUsingContrastingColor = false;
    m_iLegendBarWidth = 25;
    // Assigned directly because SetMode returns early when the mode is unchanged, which would skip
    // the rebuilding of the levels; SetupInterpolatedLegend is called below instead.
    m_mode = KR_LEGEND_INTERPOLATED;
    m_range = KRRealRange(0.0, 1.0);
    m_type = KRLegendType(0);
    m_typeID = KR_NO_RESULT_ID;
    m_bPrefixSeparatorLineText = false;
    m_bLogarithmic = false;
    m_coloring = KRLegendColoring(0);
    m_bEvenSpacedLevels = true;
    SetupInterpolatedLegend();
    m_adCustomInterpolatedTickMarks.clear();
    return Generate();
}

// Brings the lookup tables, the level colours and the texture image up to date with the current
// levels. m_bDirty is cleared only after every step has succeeded, because the lookups use the
// tables only while it is false; after a failure they fall back to scanning the levels.
bool KRColorLegend::Generate()
{
    // Without levels there is nothing to build: the call succeeds and leaves m_bDirty as it was.
    if (m_mode == KR_LEGEND_LEVELS && m_aLevels.GetSize() == 0)
        return true;
    UpdateLevelsAscending();
    bool bOk = ComputeLevelColors();
    if (bOk && m_type != KRLegendType(2))
        bOk = ComputeTextureImage();
    if (!bOk)
        return false;
    m_bDirty = false;
    // Cached render states must not outlive the texture data they were made for, so they are
    // dropped after each successful run.
    ReleaseRenderStates();
    return true;
}

void KRColorLegend::ReleaseRenderStates()
{
    m_textureBindings = nullptr;
    m_textureMappingFF = nullptr;
}

// Drops the derived data but keeps the levels and settings, so Generate can build everything
// again. The pointers are set to null because IsFreed tests them and the destructor deletes them
// once more.
void KRColorLegend::Free()
{
    delete[] m_pLevelColors;
    m_pLevelColors = nullptr;
    delete[] m_pfTextureCoords;
    m_pfTextureCoords = nullptr;
    m_pTextureImage->Delete();
    m_bDirty = true;
    m_bNewMappingNeeded = true;
}

bool KRColorLegend::IsFreed() const
{
    return !m_pLevelColors || !m_pfTextureCoords;
}

void KRColorLegend::SetMode(KRLegendMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    if (m_mode == KR_LEGEND_INTERPOLATED)
    {
        SetupInterpolatedLegend();
    }
    else
    {
        // Going through zero levels first discards the interpolated ones, so none of their fields
        // carry over into the ten new levels. With a linear range of 0 to 1 each new level is 0.1
        // wide.
        SetNumLevels(0, true);
        SetNumLevels(10, true);
    }
}

void KRColorLegend::SetType(KRLegendType type)
{
    if (type == m_type)
        return;
    m_type = type;
    m_bDirty = true;
    m_bNewMappingNeeded = true;
}

// Resizes the level list and recolours it. With bEvenSpacing the ranges are rewritten even when
// the count stays the same; without it an unchanged count is a no-op, and a changed one leaves the
// ranges of the remaining levels alone.
bool KRColorLegend::SetNumLevels(int iNumLevels, bool bEvenSpacing)
{
    ZVL_ASSERT(m_mode == KR_LEGEND_LEVELS);
    ZVL_ASSERT_RETURN(iNumLevels >= 0, false);
    if (iNumLevels == m_aLevels.GetSize() && !bEvenSpacing)
        return true;
    if (m_type != KRLegendType(0))
    {
        SetNumGeneratedTextureLevels(iNumLevels);
        if (iNumLevels <= KR_LEGEND_MAX_NUM_CONTINOUS_LEVELS)
            SetNumLevelColors(iNumLevels);
    }
    // Set before the resize, so that a failing SetSize still leaves the legend marked for
    // regeneration.
    m_bDirty = true;
    m_bNewMappingNeeded = true;
    if (!m_aLevels.SetSize(iNumLevels))
        return false;
    if (bEvenSpacing)
        SetEvenSpacedRanges();
    UpdateLevelColors(false);
    return true;
}

// The reference points into the level array, so adding, inserting or removing levels can
// invalidate it. A change made through it does not set m_bDirty here.
KRLegendLevel& KRColorLegend::GetLevel(int iLevelIndex)
{
    ZVL_ASSERT((iLevelIndex >= 0) && (iLevelIndex < GetNumLevels()));
    return m_aLevels.ElementAt(iLevelIndex);
}

const KRLegendLevel& KRColorLegend::GetLevel(int iLevelIndex) const
{
    ZVL_ASSERT((iLevelIndex >= 0) && (iLevelIndex < GetNumLevels()));
    const KRLegendLevel* pLevel = m_aLevels.GetData(iLevelIndex);
    // The fallback is static so that the returned reference stays valid after the call.
    static const KRLegendLevel s_defaultLevel;
    return pLevel ? *pLevel : s_defaultLevel;
}

bool KRColorLegend::AddLevel(const KRLegendLevel& level)
{
    ZVL_ASSERT(m_mode == KR_LEGEND_LEVELS);
    if (m_aLevels.Add(level) < 0)
        return false;
    m_bDirty = true;
    m_bNewMappingNeeded = true;
    return true;
}

bool KRColorLegend::AddLevel(int iID, const KRString& sName, const KRByteColor& color)
{
    ZVL_ASSERT(m_mode == KR_LEGEND_LEVELS);
    KRLegendLevel level;
    level.SetColor(color, 255);
    level.SetID(iID);
    level.SetName(sName);
    if (m_aLevels.Add(level) < 0)
        return false;
    m_bDirty = true;
    m_bNewMappingNeeded = true;
    return true;
}

// The arguments come top first, whereas SetRange takes the lower bound first; the call below swaps
// them.
bool KRColorLegend::AddLevel(KRByteColor topColor, double dTopValue, KRByteColor bottomColor, double dBottomValue)
{
    ZVL_ASSERT(m_mode == KR_LEGEND_LEVELS);
    KRLegendLevel level;
    level.SetTopColor(topColor, 255);
    level.SetBottomColor(bottomColor, 255);
    level.SetRange(dBottomValue, dTopValue, m_bLogarithmic);
    if (m_aLevels.Add(level) < 0)
        return false;
    m_bDirty = true;
    m_bNewMappingNeeded = true;
    return true;
}

void KRColorLegend::SetLevel(int iLevelIndex, const KRLegendLevel& level)
{
    ZVL_ASSERT(m_mode == KR_LEGEND_LEVELS);
    ZVL_ASSERT_RETURN((iLevelIndex >= 0) && (iLevelIndex < GetNumLevels()), );
    m_aLevels.SetAt(iLevelIndex, level);
    m_bDirty = true;
    m_bNewMappingNeeded = true;
}

void KRColorLegend::SetLevel(int iLevelIndex, int iID, const KRString& sName, const KRByteColor& color)
{
    ZVL_ASSERT(m_mode == KR_LEGEND_LEVELS);
    ZVL_ASSERT_RETURN((iLevelIndex >= 0) && (iLevelIndex < GetNumLevels()), );
    KRLegendLevel level;
    level.SetColor(color, 255);
    level.SetID(iID);
    level.SetName(sName);
    m_aLevels.SetAt(iLevelIndex, level);
    m_bDirty = true;
}

// Accepts any index: a negative one inserts at the front, one at or past the end appends. With
// three levels, -2 becomes 0 and 7 makes the new level number 3.
void KRColorLegend::InsertLevel(int iLevelIndex, int iID, const KRString& sName, const KRByteColor& color)
{
    ZVL_ASSERT(m_mode == KR_LEGEND_LEVELS);
    if (iLevelIndex < 0)
        iLevelIndex = 0;
    if (iLevelIndex >= GetNumLevels())
    {
        AddLevel(iID, sName, color);
        return;
    }
    KRLegendLevel level;
    level.SetColor(color, 255);
    level.SetID(iID);
    level.SetName(sName);
    if (!m_aLevels.InsertAt(iLevelIndex, level))
        return;
    m_bDirty = true;
    m_bNewMappingNeeded = true;
}

void KRColorLegend::DeleteLevel(int iLevelIndex)
{
    ZVL_ASSERT(m_mode == KR_LEGEND_LEVELS);
    ZVL_ASSERT_RETURN((iLevelIndex >= 0) && (iLevelIndex < GetNumLevels()), );
    m_aLevels.RemoveAt(iLevelIndex);
    m_bDirty = true;
    m_bNewMappingNeeded = true;
}

void KRColorLegend::RemoveAllLevels()
{
    m_aLevels.RemoveAll();
}

// Checks whether the levels can be searched by bisection and, if so, builds the tables for it: the
// maxima of all levels and a guide that narrows a value down to a few of them. Ascending means
// that no range is reversed and that neither the minima nor the maxima ever decrease; gaps and
// overlaps are allowed.
void KRColorLegend::UpdateLevelsAscending()
{
    const int n = m_aLevels.GetSize();
    bool bAscending = true;
    for (int i = 0; i < n && bAscending; ++i)
    {
        const KRRealRange& r = m_aLevels.GetData(i)->GetRange();
        // Written as a negation so that a NaN bound also counts as not ascending.
        if (!(r.min <= r.max))
            bAscending = false;
        else if (i > 0)
        {
            const KRRealRange& p = m_aLevels.GetData(i - 1)->GetRange();
            bAscending = p.min <= r.min && p.max <= r.max;
        }
    }
    m_bLevelsAscending = bAscending;
    // Cleared before any early return, so tables of an earlier level list never remain.
    m_adLevelMaxima.clear();
    m_adGuideEdges.clear();
    m_aiGuide.clear();
    if (!bAscending || n == 0)
        return;
    m_adLevelMaxima.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        m_adLevelMaxima[static_cast<size_t>(i)] = m_aLevels.GetData(i)->GetRange().max;
    const double dFirst = m_adLevelMaxima.front();
    const double dLast = m_adLevelMaxima.back();
    // With equal or infinite end maxima no useful bucket width exists. The guide stays empty and
    // LevelMaximaLowerBound bisects all maxima instead.
    if (!(dLast > dFirst) || !std::isfinite(dLast - dFirst))
        return;
    // One bucket per level: a lookup then compares a few maxima instead of
    // walking a chain of dependent halvings.
    const int nBuckets = n;
    m_adGuideEdges.resize(static_cast<size_t>(nBuckets));
    m_aiGuide.resize(static_cast<size_t>(nBuckets) + 1);
    // Maxima 1, 2, 3, 5 give a step of 1, edges 1, 2, 3, 4 and guide entries 0, 1, 2, 3: each
    // entry is the first level whose maximum is not below the edge. iLevel only moves forward, so
    // the whole build takes linear time.
    const double dStep = (dLast - dFirst) / nBuckets;
    int iLevel = 0;
    for (int b = 0; b < nBuckets; ++b)
    {
        const double dEdge = dFirst + b * dStep;
        m_adGuideEdges[static_cast<size_t>(b)] = dEdge;
        while (iLevel < n && m_adLevelMaxima[static_cast<size_t>(iLevel)] < dEdge)
            ++iLevel;
        m_aiGuide[static_cast<size_t>(b)] = iLevel;
    }
    // The closing entry lets the last bucket read its upper limit at b + 1 like the others.
    m_aiGuide[static_cast<size_t>(nBuckets)] = n;
}

// The first index in [iLo, iHi) whose value is not below v (iHi when none),
// without data-dependent branches.
static int KRLegendLowerBound(const double* pdSorted, int iLo, int iHi, double v)
{
    // Happens when no maximum lies between two neighbouring edges; both guide entries are then
    // equal and already are the answer.
    if (iHi <= iLo)
        return iLo;
    const double* pBase = pdSorted + iLo;
    int iLen = iHi - iLo;
    while (iLen > 1)
    {
        const int iHalf = iLen / 2;
        // Everything before pBase is below v, and the answer is never past pBase + iLen. For 1, 2,
        // 3, 5 and v = 2.5, the 2 is below v, so the base moves to 3; 3 is not below v, so it
        // stays, and the result is index 2.
        pBase = pBase[iHalf - 1] < v ? pBase + iHalf : pBase;
        iLen -= iHalf;
    }
    return static_cast<int>(pBase - pdSorted) + (*pBase < v ? 1 : 0);
}

int KRColorLegend::LevelMaximaLowerBound(double dValue) const
{
    const int n = static_cast<int>(m_adLevelMaxima.size());
    const int nBuckets = static_cast<int>(m_adGuideEdges.size());
    if (nBuckets == 0)
        return KRLegendLowerBound(m_adLevelMaxima.data(), 0, n, dValue);
    // The first edge equals the first maximum, so a value not above it belongs to index 0. Only an
    // unordered value (NaN) can reach the full search on this line.
    if (!(dValue > m_adGuideEdges.front()))
        return dValue <= m_adLevelMaxima.front() ? 0 : KRLegendLowerBound(m_adLevelMaxima.data(), 0, n, dValue);
    // The estimated bucket, corrected so that edge b <= value < edge b + 1;
    // the answer then lies between the guide entries of b and b + 1.
    const double dEstimate = (dValue - m_adGuideEdges.front()) / (m_adLevelMaxima.back() - m_adGuideEdges.front()) *
                             nBuckets;
    // Compared as a double before the cast, because the estimate for a value far above the last
    // maximum may not fit an int; such values go to the last bucket. With maxima 1, 2, 3, 5, the
    // value 4.5 gives 3.5 and so bucket 3, where only the maximum 5 is compared.
    int b = dEstimate < nBuckets ? static_cast<int>(dEstimate) : nBuckets - 1;
    // Rounding in the estimate can miss the right bucket, so these two loops settle it against the
    // stored edges.
    while (b > 0 && m_adGuideEdges[static_cast<size_t>(b)] > dValue)
        --b;
    while (b + 1 < nBuckets && m_adGuideEdges[static_cast<size_t>(b) + 1] <= dValue)
        ++b;
    return KRLegendLowerBound(m_adLevelMaxima.data(), m_aiGuide[static_cast<size_t>(b)],
                              m_aiGuide[static_cast<size_t>(b) + 1], dValue);
}

// A value is "not above" a level when it passes the level's upper bound
// check of KRRealRange::ValueInRange.
static bool KRLegendValueNotAboveMax(double dValue, double dMax)
{
    return !(dValue > dMax) || KRFeq(dValue, dMax, KR_DOUBLE_TOLERANCE);
}

// Bisection needs tables that match the levels. m_bDirty covers announced changes, the size test a
// list whose length changed without the flag, and NaN is excluded because it has no place in an
// ordering.
bool KRColorLegend::CanBisectLevels(double dValue) const
{
    return !m_bDirty && m_bLevelsAscending && !std::isnan(dValue) &&
           m_adLevelMaxima.size() == static_cast<size_t>(m_aLevels.GetSize());
}

// Returns the first level that contains the value, or -1. On a boundary shared by two levels the
// lower index wins, in the scan as in the bisection.
int KRColorLegend::FindLevelIndex(double dValue) const
{
    const int n = m_aLevels.GetSize();
    if (n == 0)
        return -1;
    const KRLegendLevel* pLevels = m_aLevels.GetData(0);
    if (!CanBisectLevels(dValue))
    {
        for (int i = 0; i < n; ++i)
        {
            if (pLevels[i].GetRange().ValueInRange(dValue))
                return i;
        }
        return -1;
    }
    // Bounds ascend: the first level the value is not above (within the
    // tolerance) is the only candidate the scan could stop at, since every
    // level before it lies wholly below the value and every level after it
    // starts no lower. The exact bisection finds the first maximum not below
    // the value; maxima just below it within the tolerance come before.
    int i = LevelMaximaLowerBound(dValue);
    // With levels 0 to 1 and 1 to 2, a value above 1 by less than the tolerance bisects to index
    // 1; stepping back gives index 0, which is where the scan would stop.
    while (i > 0 && KRLegendValueNotAboveMax(dValue, m_adLevelMaxima[static_cast<size_t>(i - 1)]))
        --i;
    // The candidate can still lie wholly above the value. With levels 0 to 1 and 2 to 3, the value
    // 1.5 leads to index 1, whose minimum is 2, so the result is -1.
    if (i < n && pLevels[i].GetRange().ValueInRange(dValue))
        return i;
    return -1;
}

// Unlike FindLevelIndex, this uses no tolerance and does not ask whether the level contains the
// value. A value below ascending levels gives 0, one in a gap gives the level above it, and one
// above every maximum gives -1.
int KRColorLegend::FindFirstLevelWithMaxAtLeast(double dValue) const
{
    const int n = m_aLevels.GetSize();
    if (n == 0)
        return -1;
    if (!CanBisectLevels(dValue))
    {
        const KRLegendLevel* pLevels = m_aLevels.GetData(0);
        for (int i = 0; i < n; ++i)
        {
            if (pLevels[i].GetRange().max >= dValue)
                return i;
        }
        return -1;
    }
    const int i = LevelMaximaLowerBound(dValue);
    return i < n ? i : -1;
}

// Either output pointer may be null, and neither output is written when no level matches.
bool KRColorLegend::FindLevel(double dValue, KRLegendLevel* pLevel, int* piLevelIndex) const
{
    const int i = FindLevelIndex(dValue);
    if (i < 0)
        return false;
    if (pLevel)
        *pLevel = *m_aLevels.GetData(i);
    if (piLevelIndex)
        *piLevelIndex = i;
    return true;
}

bool KRColorLegend::GetLevelIDs(KRIntArray* paiLevelIDs) const
{
    ZVL_ASSERT_RETURN(paiLevelIDs, false);
    const int n = m_aLevels.GetSize();
    // With no levels the caller's array stays as it was passed in, and the call still succeeds.
    if (n > 0)
    {
        paiLevelIDs->Alloc(n, -1, true);
        for (int i = 0; i < n; ++i)
            paiLevelIDs->Set(i, m_aLevels.GetData(i)->GetID());
    }
    return true;
}

// Pins a colour to one value of the interpolated legend. The value is first clamped to the range;
// it then recolours an existing boundary or splits the level around it. In an empty legend the
// below and above colours serve as the far ends.
bool KRColorLegend::SetInterpolationColor(double dValue, const KRByteColor& color, unsigned char ubAlpha)
{
    ZVL_ASSERT(m_mode == KR_LEGEND_INTERPOLATED);
    if (dValue < m_range.min)
        dValue = m_range.min;
    if (dValue > m_range.max)
        dValue = m_range.max;
    const int n = m_aLevels.GetSize();
    if (n == 0)
    {
        KRLegendLevel level;
        if (KRFeq(dValue, m_range.min, KR_DOUBLE_TOLERANCE))
        {
            level.SetBottomColor(color, ubAlpha);
            level.SetTopColor(m_aboveColor, m_ubAboveAlpha);
            level.SetRange(m_range.min, m_range.max, m_bLogarithmic);
            m_aLevels.Add(level);
        }
        else if (KRFeq(dValue, m_range.max, KR_DOUBLE_TOLERANCE))
        {
            level.SetBottomColor(m_belowColor, m_ubBelowAlpha);
            level.SetTopColor(color, ubAlpha);
            level.SetRange(m_range.min, m_range.max, m_bLogarithmic);
            m_aLevels.Add(level);
        }
        else
        {
            // An inner value needs two levels that meet at it, both showing the new colour there,
            // so that the interpolation passes through it without a jump.
            level.SetBottomColor(m_belowColor, m_ubBelowAlpha);
            level.SetTopColor(color, ubAlpha);
            level.SetRange(m_range.min, dValue, m_bLogarithmic);
            m_aLevels.Add(level);
            KRLegendLevel upper;
            upper.SetBottomColor(color, ubAlpha);
            upper.SetTopColor(m_aboveColor, m_ubAboveAlpha);
            upper.SetRange(dValue, m_range.max, m_bLogarithmic);
            m_aLevels.Add(upper);
        }
    }
    else
    {
        for (int i = 0; i < m_aLevels.GetSize(); ++i)
        {
            KRLegendLevel& level = m_aLevels.ElementAt(i);
            // A copy, because the split below still needs the old maximum after the level's own
            // range has changed.
            const KRRealRange r = level.GetRange();
            // The loop goes on after a boundary match, since two levels share an inner boundary.
            // With levels 0 to 0.5 and 0.5 to 1, the value 0.5 sets the top colour of the first
            // and the bottom colour of the second.
            if (KRFeq(r.min, dValue, KR_DOUBLE_TOLERANCE))
            {
                level.SetBottomColor(color, ubAlpha);
            }
            else if (KRFeq(r.max, dValue, KR_DOUBLE_TOLERANCE))
            {
                level.SetTopColor(color, ubAlpha);
            }
            else if (r.ValueInRange(dValue))
            {
                // The upper half takes over the old top colour before the lower half loses it.
                // Green at 0.25 in a blue-to-red level 0 to 1 gives blue to green up to 0.25 and
                // green to red above.
                KRLegendLevel upper;
                upper.SetBottomColor(color, ubAlpha);
                upper.SetTopColor(level.GetTopColor(), level.GetTopAlpha());
                upper.SetRange(dValue, r.max, m_bLogarithmic);
                level.SetRange(r.min, dValue, m_bLogarithmic);
                level.SetTopColor(color, ubAlpha);
                // The insertion may move the array's elements, so the reference level is not used
                // after it.
                m_aLevels.InsertAt(i + 1, upper);
                m_bDirty = true;
                return true;
            }
        }
    }
    m_bDirty = true;
    m_bNewMappingNeeded = true;
    return true;
}

// Returns true only when the range really changed. bRescaleLevels moves the levels along in
// proportion; a logarithmic legend gets its levels spaced evenly again in any case.
bool KRColorLegend::SetRange(const KRRealRange& range, bool bRescaleLevels)
{
    KRRealRange r = range;
    if (m_bLogarithmic)
    {
        // The bounds are adjusted before their logarithms are taken, and the log fields are set
        // before the equality test, so they are also refreshed when the range itself stays the
        // same.
        KRLegendLevel::GuardLogarithmicRange(&r.min, &r.max);
        m_dLogRangeMin = std::log10(r.min);
        m_dLogRange = std::log10(r.max) - m_dLogRangeMin;
    }
    if (r == m_range)
        return false;
    if (bRescaleLevels)
    {
        const int n = m_aLevels.GetSize();
        const double w0 = m_range.max - m_range.min;
        const double w1 = r.max - r.min;
        for (int i = 0; i < n; ++i)
        {
            KRLegendLevel& level = m_aLevels.ElementAt(i);
            double dMin;
            double dMax;
            if (w0 != 0.0)
            {
                // Keeps each bound at the same fraction of the range. Going from 0 to 10 to 100 to
                // 200, a level 2 to 4 becomes 120 to 140.
                dMin = (level.GetRange().min - m_range.min) / w0 * w1 + r.min;
                dMax = (level.GetRange().max - m_range.min) / w0 * w1 + r.min;
            }
            else
            {
                // An old range of zero width has no fractions to keep, so each level gets an equal
                // share of the new one.
                dMin = r.min + i * w1 / n;
                dMax = r.min + (i + 1) * w1 / n;
            }
            level.SetRange(dMin, dMax, m_bLogarithmic);
        }
    }
    m_range = r;
    // Replaces the proportional bounds computed above with equal steps in log10.
    if (m_bLogarithmic)
        SetEvenSpacedRanges();
    m_bDirty = true;
    m_bNewMappingNeeded = true;
    return true;
}

bool KRColorLegend::SetLogarithmic(bool bLogarithmic, bool bUpdateLevels)
{
    if (bLogarithmic == m_bLogarithmic)
        return false;
    m_bLogarithmic = bLogarithmic;
    if (bUpdateLevels)
    {
        // This may return early because the range is unchanged, so the levels are spaced again
        // explicitly on the next line. When switching to logarithmic, the call is still needed to
        // guard the range and set the log fields.
        SetRange(m_range, true);
        SetEvenSpacedRanges();
    }
    m_bNewMappingNeeded = true;
    m_bDirty = true;
    return true;
}

void KRColorLegend::SetEvenSpacedRanges()
{
    const int n = m_aLevels.GetSize();
    if (n <= 0)
        return;
    if (m_bLogarithmic)
    {
        ZVL_ASSERT_AS(GetRange().min > 0.0, "GetRange().min > 0.0f");
        const double dLogMin = std::log10(m_range.min);
        // Equal steps are taken in the exponent: 1 to 1000 with three levels gives 1 to 10, 10 to
        // 100 and 100 to 1000. The range minimum must be positive here.
        const double dStep = (std::log10(m_range.max) - dLogMin) / n;
        for (int i = 0; i < n; ++i)
        {
            const KRRealRange r(std::pow(10.0, dLogMin + i * dStep), std::pow(10.0, dLogMin + (i + 1) * dStep));
            m_aLevels.ElementAt(i).SetRange(r, true);
        }
        return;
    }
    const double dStep = (m_range.max - m_range.min) / n;
    double dMin = m_range.min;
    double dMax = m_range.min + dStep;
    for (int i = 0; i < n; ++i)
    {
        if (i > 0)
        {
            // Both bounds run through the same sums, so the top of one level equals the bottom of
            // the next. The last top can miss the range maximum by rounding: ten levels over 0 to
            // 1 end at 0.9999999999999999.
            dMin += dStep;
            dMax += dStep;
        }
        m_aLevels.ElementAt(i).SetRange(dMin, dMax, m_bLogarithmic);
    }
}

bool KRColorLegend::HasEvenSpacedLevels() const
{
    const int n = m_aLevels.GetSize();
    if (n == 0)
        return false;
    const double dWidth = m_aLevels.GetData(0)->GetRange().GetRange();
    for (int i = 1; i < n; ++i)
    {
        // Compared with the first level rather than the previous one, so small differences cannot
        // add up unnoticed along the list.
        if (!KRFeq(m_aLevels.GetData(i)->GetRange().GetRange(), dWidth, KR_DOUBLE_TOLERANCE))
            return false;
    }
    return true;
}

void KRColorLegend::SetUserScaling(double dConstantTerm, double dFirstDegreeTerm)
{
    m_dUserScaleConstant = dConstantTerm;
    m_dUserScaleFirst = dFirstDegreeTerm;
}

void KRColorLegend::GetUserScaling(double* pfConstantTerm, double* pfFirstDegreeTerm) const
{
    ZVL_ASSERT_RETURN(pfConstantTerm && pfFirstDegreeTerm, );
    *pfConstantTerm = m_dUserScaleConstant;
    *pfFirstDegreeTerm = m_dUserScaleFirst;
}

// Makes the value a boundary by splitting the level that contains it. In an empty legend with the
// range 0 to 10, the values 4 and 7 give 0 to 4, 4 to 7 and 7 to 10. Only a value outside the
// range returns false.
bool KRColorLegend::SetContourLevel(double dValue)
{
    ZVL_ASSERT(m_mode == KR_LEGEND_LEVELS);
    if (!m_range.ValueInRange(dValue))
        return false;
    // The range ends already are boundaries, so the call succeeds without a change; an empty
    // legend stays empty.
    if (KRFeq(dValue, m_range.min, KR_DOUBLE_TOLERANCE) || KRFeq(dValue, m_range.max, KR_DOUBLE_TOLERANCE))
        return true;
    const int n = m_aLevels.GetSize();
    if (n > 0)
    {
        for (int i = 0; i < n; ++i)
        {
            KRLegendLevel& level = m_aLevels.ElementAt(i);
            if (!level.GetRange().ValueInRange(dValue))
                continue;
            // Saved first, because the next line overwrites the maximum that the upper piece
            // needs.
            const double dOldMax = level.GetRange().max;
            level.SetRange(level.GetRange().min, dValue, m_bLogarithmic);
            KRLegendLevel upper;
            upper.SetRange(dValue, dOldMax, m_bLogarithmic);
            m_aLevels.InsertAt(i + 1, upper);
            // The inserted piece also contains the value and would be split again if the loop went
            // on.
            break;
        }
    }
    else
    {
        KRLegendLevel lower;
        lower.SetRange(m_range.min, dValue, m_bLogarithmic);
        KRLegendLevel upper;
        upper.SetRange(dValue, m_range.max, m_bLogarithmic);
        m_aLevels.Add(lower);
        m_aLevels.Add(upper);
    }
    UpdateLevelColors(false);
    m_bDirty = true;
    m_bNewMappingNeeded = true;
    return true;
}

bool KRColorLegend::SetContourLevels(KRRealArray afValues)
{
    ZVL_ASSERT(m_mode == KR_LEGEND_LEVELS);
    const int n = afValues.GetNumItems();
    for (int i = 0; i < n; ++i)
    {
        // Stops at the first value outside the range; the boundaries made before it stay.
        if (!SetContourLevel(afValues.Get(i)))
            return false;
    }
    m_bDirty = true;
    m_bNewMappingNeeded = true;
    return true;
}

// Whether adding or subtracting the step moves a value: a step below half the
// spacing of doubles at the value leaves it where it was.
static bool KRLegendStepMoves(double dValue, double dStep)
{
    // At 1e16 doubles are 2 apart, so adding 0.5 gives 1e16 again and a loop stepping by it would
    // never end.
    return dValue + dStep != dValue && dValue - dStep != dValue;
}

// Lays boundaries one step apart over the range. With two or more levels the boundary between the
// first two is the datum, and the walk goes both ways from it; otherwise it starts at the range
// minimum.
bool KRColorLegend::SetStepSize(double dStepSize)
{
    // The negated test also rejects NaN.
    if (!(dStepSize > 0.0))
        return false;
    // Every value the walk visits lies within the range (or at the datum),
    // and the spacing of doubles only grows with magnitude: a step that
    // moves the largest of them moves them all, so the walk ends.
    const int n = m_aLevels.GetSize();
    const double dStart = n >= 2 ? m_aLevels.GetData(1)->GetRange().min : m_range.min;
    const double dLargest = std::fmax(std::fabs(dStart), std::fmax(std::fabs(m_range.min), std::fabs(m_range.max)));
    if (!KRLegendStepMoves(dStart, dStepSize) || !KRLegendStepMoves(dLargest, dStepSize))
        return false;
    if (RebuildStepLevels(dStepSize))
        return true;
    if (n >= 2)
    {
        // Keeps the first two levels, and with them the datum, and drops the rest before new
        // boundaries are set.
        SetNumLevels(2, false);
        const double dDatum = m_aLevels.GetData(1)->GetRange().min;
        for (double v = dDatum + dStepSize; v < m_range.max; v += dStepSize)
            SetContourLevel(v);
        for (double v = dDatum - dStepSize; v > m_range.min; v -= dStepSize)
            SetContourLevel(v);
    }
    else
    {
        // Stopping a hundredth of a step early avoids a sliver at the top. For 0 to 1 with step
        // 0.3333 the third sum, 0.9999, is left out and three levels result. RebuildStepLevels
        // must use the same limit to produce the same levels.
        const double dEnd = m_range.max - static_cast<double>(0.01f) * dStepSize;
        for (double v = m_range.min + dStepSize; v < dEnd; v += dStepSize)
            SetContourLevel(v);
    }
    return true;
}

// Builds in one pass what the walk in SetStepSize would build by repeated splitting. With the
// range 0 to 10, datum 4 and step 3, it finds 1 below and 7 above and writes 0 to 1, 1 to 4, 4 to
// 7 and 7 to 10. False normally means that the shape does not qualify and the caller has to walk.
bool KRColorLegend::RebuildStepLevels(double dStepSize)
{
    // The plain shapes: no levels, one level over the whole range, or two or
    // more levels of which the first two meet at the datum and span the range.
    // A step under 1e-11 of the largest bound could make neighbouring values
    // equal within the range tolerance; the value-by-value path decides those.
    const int n = m_aLevels.GetSize();
    const double dMin = m_range.min;
    const double dMax = m_range.max;
    const double dLargest = std::fmax(std::fabs(dMin), std::fabs(dMax));
    if (!(dStepSize > 1e-11 * dLargest) || !(dMin < dMax) || m_mode != KR_LEGEND_LEVELS)
        return false;
    if (n == 1 && !(m_aLevels.GetData(0)->GetRange() == m_range))
        return false;
    // Copies of the levels that keep their places, with their texture spans
    // (which copies do not carry).
    KRLegendLevel lower;
    KRLegendLevel upper;
    float afLowerSpan[2] = {0.0f, 0.0f};
    float afUpperSpan[2] = {0.0f, 0.0f};
    if (n >= 1)
    {
        // Held by value, because the slots these levels come from are overwritten during the
        // rewrite.
        lower = *m_aLevels.GetData(0);
        afLowerSpan[0] = m_aLevels.GetData(0)->GetFromSCoord();
        afLowerSpan[1] = m_aLevels.GetData(0)->GetToSCoord();
    }
    double dDatum = dMin;
    if (n >= 2)
    {
        upper = *m_aLevels.GetData(1);
        afUpperSpan[0] = m_aLevels.GetData(1)->GetFromSCoord();
        afUpperSpan[1] = m_aLevels.GetData(1)->GetToSCoord();
        dDatum = upper.GetRange().min;
        // Exact comparisons; nothing has been modified yet, so the fallback path starts from the
        // original list.
        if (!(lower.GetRange().min == dMin && lower.GetRange().max == dDatum && upper.GetRange().max == dMax))
            return false;
    }

    // The values the value-by-value path would split at, in ascending order;
    // those equal to a range bound within the tolerance change nothing.
    auto accepted = [&](double v) {
        return !KRFeq(v, dMin, KR_DOUBLE_TOLERANCE) && !KRFeq(v, dMax, KR_DOUBLE_TOLERANCE);
    };
    std::vector<double> adBelow;
    std::vector<double> adAbove;
    const double dEstimate = (dMax - dMin) / dStepSize + 2.0;
    // Only limits the memory reserved in advance; a longer list still grows as values are added.
    if (dEstimate < 1e7)
        adAbove.reserve(static_cast<size_t>(dEstimate));
    if (n >= 2)
    {
        // Walks away from the datum, so adBelow is in descending order and its last entry is the
        // lowest boundary.
        for (double v = dDatum - dStepSize; v > dMin; v -= dStepSize)
        {
            if (accepted(v))
                adBelow.push_back(v);
        }
        for (double v = dDatum + dStepSize; v < dMax; v += dStepSize)
        {
            if (accepted(v))
                adAbove.push_back(v);
        }
    }
    else
    {
        const double dEnd = dMax - static_cast<double>(0.01f) * dStepSize;
        for (double v = dMin + dStepSize; v < dEnd; v += dStepSize)
        {
            if (accepted(v))
                adAbove.push_back(v);
        }
    }
    // The first change to the list: levels beyond the second go, even when no new boundary
    // follows.
    if (n >= 2)
        SetNumLevels(2, false);
    // The step is too wide to put a boundary inside the range, so the levels stay as they are.
    if (adBelow.empty() && adAbove.empty())
        return true;

    // Splitting keeps the split level's own fields (and texture span) on its
    // lowest piece; the other pieces are new default levels. The list is
    // rewritten in place, slot by slot.
    const size_t nTotal = adBelow.size() + adAbove.size() + (n >= 2 ? 2 : 1);
    if (nTotal > static_cast<size_t>(INT_MAX) || !m_aLevels.SetSize(static_cast<int>(nTotal)))
        return false;
    const KRLegendLevel defaultLevel;
    int k = 0;
    // Each level is coloured as it is placed, as UpdateLevelColors would
    // colour the finished list, so the list is walked once.
    const int nLevels = static_cast<int>(nTotal);
    auto place = [&](const KRLegendLevel& source, const float* pfSpan, double dBottom, double dTop) {
        KRLegendLevel& slot = m_aLevels.ElementAt(k);
        slot = source;
        slot.SetTextureCoordinateRange(pfSpan[0], pfSpan[1]);
        slot.SetRange(dBottom, dTop, m_bLogarithmic);
        ColorLevelFromColoring(k, nLevels, &slot);
        ++k;
    };
    const float afNoSpan[2] = {0.0f, 0.0f};
    if (n >= 2)
    {
        place(lower, afLowerSpan, dMin, adBelow.empty() ? dDatum : adBelow.back());
        // Read backwards to place the levels in ascending order. With minimum 5, datum 10 and step
        // 2, adBelow holds 8 and 6: the lower level covers 5 to 6, and this loop adds 6 to 8 and 8
        // to 10.
        for (size_t j = adBelow.size(); j-- > 0;)
            place(defaultLevel, afNoSpan, adBelow[j], j == 0 ? dDatum : adBelow[j - 1]);
        place(upper, afUpperSpan, dDatum, adAbove.empty() ? dMax : adAbove.front());
    }
    else
    {
        // adAbove has an entry here: with fewer than two levels adBelow is empty, so the case of
        // both being empty has already returned.
        place(n == 1 ? lower : defaultLevel, n == 1 ? afLowerSpan : afNoSpan, dMin, adAbove.front());
    }
    // Pieces above the datum (or above the first boundary without levels).
    for (size_t j = 0; j < adAbove.size(); ++j)
        place(defaultLevel, afNoSpan, adAbove[j], j + 1 < adAbove.size() ? adAbove[j + 1] : dMax);
    m_bDirty = true;
    m_bNewMappingNeeded = true;
    return true;
}

// Reads the step back from the levels. The first and last levels are left out when there are more
// than two, since the range ends may cut them short: 0 to 1, 1 to 4, 4 to 7, 7 to 9 gives 3.
// Unequal inner levels give KR_UNDEFINED_REAL.
double KRColorLegend::GetStepSize() const
{
    const int n = m_aLevels.GetSize();
    if (n < 2)
        return m_range.GetRange();
    if (n == 2)
        return GetLevelSize(0);
    const double s = GetLevelSize(1);
    for (int i = 2; i <= n - 2; ++i)
    {
        if (!KRFeq(GetLevelSize(i), s, KR_DOUBLE_TOLERANCE))
            return KR_UNDEFINED_REAL;
    }
    return s;
}

bool KRColorLegend::SetDatumAndStepSize(double dDatum, double dStepSize)
{
    if (!(dStepSize > 0))
    {
        ZVL_ASSERT_AS(dStepSize > 0, "fStepSize > 0");
        return false;
    }
    SetNumLevels(0, true);
    // Shifts an outside datum by whole steps, which keeps the grid of boundaries the same. For the
    // range 0 to 10 and step 4, a datum of 25 moves by four steps to 9, and one of -5 moves by two
    // steps to 3.
    if (dDatum > m_range.max)
        dDatum -= (std::trunc((dDatum - m_range.max) / dStepSize) + 1) * dStepSize;
    else if (dDatum < m_range.min)
        dDatum += (std::trunc((m_range.min - dDatum) / dStepSize) + 1) * dStepSize;
    // A step wider than the range can carry the datum past the other end: with 0 to 10, datum 12
    // and step 20 it lands at -8 and the call fails. The old levels are already gone by then.
    if (!m_range.ValueInRange(dDatum) || !SetContourLevel(dDatum) || !SetStepSize(dStepSize))
        return false;
    m_bDirty = true;
    m_bNewMappingNeeded = true;
    return true;
}

bool KRColorLegend::SetDatumAndNumLevels(double dDatum, int iNumLevels)
{
    ZVL_ASSERT_RETURN(iNumLevels >= 2, false);
    if (dDatum < m_range.min)
        dDatum = m_range.min;
    if (dDatum > m_range.max)
        dDatum = m_range.max;
    SetNumLevels(0, true);
    const double dWidth = m_range.GetRange();
    // An inner datum usually cuts the first and last levels short, so the width is shared among
    // one level fewer. For 0 to 10, datum 4 and five levels, the step 2.5 puts boundaries at 1.5,
    // 4, 6.5 and 9.
    if (!SetContourLevel(dDatum) || !SetStepSize(dWidth / (iNumLevels - 1)))
        return false;
    if (GetNumLevels() != iNumLevels)
    {
        // Needed when the datum lies on the grid of range ends: with datum 0 the step 2.5 yields
        // only four levels, while 10 / 5 = 2 yields five. The list is emptied first so that no
        // boundary of the first attempt remains.
        SetNumLevels(0, true);
        if (!SetContourLevel(dDatum) || !SetStepSize(dWidth / iNumLevels))
            return false;
    }
    ZVL_ASSERT(GetNumLevels() == iNumLevels);
    m_bDirty = true;
    m_bNewMappingNeeded = true;
    return true;
}

// An explicitly set size wins over the width of the range. A level with neither counts as 1, so
// the result is always positive.
double KRColorLegend::GetLevelSize(int iLevelIndex) const
{
    const KRLegendLevel& level = GetLevel(iLevelIndex);
    if (level.GetSize() > 0.0f)
        return level.GetSize();
    const double dWidth = level.GetRange().GetRange();
    return dWidth > 0.0 ? dWidth : 1.0;
}

// The explicit size takes precedence in GetLevelSize, so from here on the range widths no longer
// affect the sizes or their total.
void KRColorLegend::SetAllLevelsEqualSize()
{
    for (int i = 0; i < m_aLevels.GetSize(); ++i)
        m_aLevels.ElementAt(i).SetSize(1.0f);
}

double KRColorLegend::GetTotalSize(bool bLimitToMaxLevelsToDraw) const
{
    int n = m_aLevels.GetSize();
    // Only the first m_iMaxNumLevelsToDraw levels count: with a limit of 25, forty levels of size
    // 1 total 25.
    if (bLimitToMaxLevelsToDraw && m_iMaxNumLevelsToDraw < n)
        n = m_iMaxNumLevelsToDraw;
    double dTotal = 0.0;
    for (int i = 0; i < n; ++i)
        dTotal += GetLevelSize(i);
    return dTotal;
}
