// Colour table, fringe mapping and the fringe texture of the colour legend.
//
// MapFringeColors turns a whole value array into 16-bit colour indices in one
// pass: scale, limits and the logarithmic terms are computed once and the
// loop is instantiated per combination of logarithmic and indexed input, so
// the inner loop holds no branch that does not depend on the value. Colours
// and texture coordinates are then table lookups by index. Lookups of single
// values in uneven legends bisect the levels when their bounds ascend (which
// Generate records) and fall back to the scan otherwise.
//
// The texture is one row of colours in an image 8 rows high; the other rows
// keep the undefined colour. Every pixel write stays within the row, whatever
// the level count: a level list longer than the texture is cut at its end.

#include "KROColorLegend.h"

#include "DataModel/KROImage.h"
#include "Foundation/KROMath.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlAssert.h"
#include "zvlRenderStateTextureBindings.h"
#include "zvlRenderStateTextureMapping_FF.h"
#include "zvlSampler.h"
#include "zvlTexture.h"
#include "zvlTexture2D_FF.h"
#include "zvlTextureImage.h"

#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The t texture coordinates of row 0 and of the last (undefined) row.
const float KR_LEGEND_T_COORD_ROW0 = 0.11875f;
// With 8 rows 0.99375 * 8 = 7.95 falls in row 7, and 0.11875 * 8 = 0.95 in row 0, so an unfiltered
// lookup gets the intended row with each.
const float KR_LEGEND_T_COORD_UNDEFINED = 0.99375f;

// Writes to row 0, which starts at the beginning of the image data. A column outside the image is
// ignored, so callers need not clip, and alpha is dropped for an image with three components.
void KRLegendWritePixel(KRRGBImage* pImage, int iX, const KRByteColor& color, unsigned char ubAlpha)
{
    const int iWidth = pImage->GetSize().width;
    if (iX < 0 || iX >= iWidth)
        return;
    const int nComp = pImage->GetNumComponents();
    unsigned char* pub = pImage->GetImageDataPtr() + static_cast<size_t>(iX) * nComp;
    pub[0] = color.r;
    pub[1] = color.g;
    pub[2] = color.b;
    if (nComp > 3)
        pub[3] = ubAlpha;
}

// Copies all components, alpha included, within row 0. Nothing happens if either column is outside
// the image.
void KRLegendCopyPixel(KRRGBImage* pImage, int iFrom, int iTo)
{
    const int iWidth = pImage->GetSize().width;
    if (iFrom < 0 || iFrom >= iWidth || iTo < 0 || iTo >= iWidth)
        return;
    const int nComp = pImage->GetNumComponents();
    unsigned char* pub = pImage->GetImageDataPtr();
    for (int c = 0; c < nComp; ++c)
        pub[static_cast<size_t>(iTo) * nComp + c] = pub[static_cast<size_t>(iFrom) * nComp + c];
}

} // namespace

// Keeps the colour table and the texture coordinates the same size, since one index addresses
// both. A count of 0 frees them, an unchanged count keeps them with their contents, and a rejected
// count leaves everything as it was.
bool KRColorLegend::SetNumLevelColors(int iNumLevels)
{
    if (iNumLevels == 0)
    {
        delete[] m_pLevelColors;
        m_pLevelColors = nullptr;
        delete[] m_pfTextureCoords;
        m_pfTextureCoords = nullptr;
        m_iNumLevelColors = 0;
        return true;
    }
    // The upper limit also keeps a sample index plus the reserved entries within the 16 bits in
    // which MapFringeColors stores it.
    ZVL_ASSERT_RETURN(iNumLevels > 0 && iNumLevels <= KR_LEGEND_MAX_NUM_CONTINOUS_LEVELS, false);
    if (m_pLevelColors && m_pfTextureCoords && iNumLevels == m_iNumLevelColors)
        return true;
    m_iNumLevelColors = iNumLevels;
    delete[] m_pLevelColors;
    delete[] m_pfTextureCoords;
    // The extra entries at the front hold the undefined, below and above colours. Both arrays
    // start zeroed and have to be filled by ComputeLevelColors and ComputeTextureCoords, hence the
    // flags set below.
    m_pLevelColors = new KRByteColor[static_cast<size_t>(iNumLevels) + KR_LEGEND_START_IDX]();
    m_pfTextureCoords = new float[static_cast<size_t>(iNumLevels) + KR_LEGEND_START_IDX]();
    m_bDirty = true;
    m_bNewMappingNeeded = true;
    return true;
}

// Fills the table behind the colour indices: 0 undefined, 1 below, 2 above, then the samples from
// the lower to the upper end of the range. A legend of type 0 uses the configured number of
// samples, other types one per level. Without levels just the three reserved entries are set.
bool KRColorLegend::ComputeLevelColors()
{
    SetNumLevelColors(m_type != KRLegendType(0) ? GetNumLevels() : m_iNumColorSamples);
    ZVL_ASSERT_RETURN(m_pLevelColors, false);
    m_pLevelColors[0] = m_undefinedColor;
    m_pLevelColors[1] = m_belowColor;
    m_pLevelColors[2] = m_aboveColor;
    const int n = m_aLevels.GetSize();
    if (n == 0)
        return true;
    const int nCount = m_iNumLevelColors;
    // Dividing by the count minus one puts the last sample on the maximum: five samples from 0 to
    // 10 are 0, 2.5, 5, 7.5 and 10. A single sample takes the minimum, and its step is never used
    // for a colour.
    const double dStep = nCount < 2 ? 1.0 : (m_range.max - m_range.min) / (nCount - 1);
    double v = m_range.min;
    int iCur = 0;
    const KRLegendLevel* pLevels = m_aLevels.GetData(0);
    for (int k = 0; k < nCount; ++k)
    {
        // The values rise, so the level index moves forward and no search is needed. A value
        // exactly on a boundary still belongs to the lower level. The index stops at the last
        // level, which also serves a final sample that rounding has pushed past the maximum.
        if (v > pLevels[iCur].GetRange().max && iCur + 1 < n)
            ++iCur;
        Interpolate(pLevels + iCur, v, m_pLevelColors + KR_LEGEND_START_IDX + k, nullptr);
        v += dStep;
    }
    return true;
}

// Keeps a fifth of the largest texture free for the pixels outside the range. With a maximum of
// 4096 this gives 3276 levels.
int KRColorLegend::GetMaxNumTextureLevels() const
{
    return static_cast<int>(std::floor(static_cast<float>(m_iMaxTextureSize) * 0.8f));
}

// Sizes the image for the given number of levels and stores the number that really fits, which may
// be smaller. Later code has to work with m_iNumTextureLevels and not with the number it asked
// for. A count of 0 deletes the image.
bool KRColorLegend::SetNumGeneratedTextureLevels(int iNumLevels)
{
    if (iNumLevels == 0)
    {
        m_pTextureImage->Delete();
        m_iNumTextureLevels = 0;
        return true;
    }
    ZVL_ASSERT_RETURN(iNumLevels > 0, false);
    if (m_pTextureImage->GetSize().width > 0 && m_pTextureImage->GetSize().height > 0 &&
        iNumLevels == m_iNumTextureLevels)
        return true;
    // The extra fifth makes room for the below and above pixels on both sides: 100 levels ask for
    // 120 pixels, which are rounded up to 128.
    int iWidth = iNumLevels + static_cast<int>(static_cast<float>(iNumLevels) * 0.2f);
    // Too many levels are cut to what the largest texture can hold. With a maximum of 4096, 5000
    // levels would need 6000 pixels and become 3276 levels in 4096 pixels.
    if (iWidth > m_iMaxTextureSize || iWidth < iNumLevels)
    {
        iNumLevels = GetMaxNumTextureLevels();
        iWidth = m_iMaxTextureSize;
    }
    // The rounding to a power of two comes after the size check, so the width stays within the
    // maximum if that maximum is itself a power of two.
    if (iNumLevels < 1 || iWidth < 1 || !m_pTextureImage->Alloc(static_cast<int>(KRRoundUpPow2(
                                                                    static_cast<unsigned int>(iWidth))),
                                                                8, true))
    {
        // With 0 stored, a retry with the same count does not match the early return above and
        // allocates again.
        m_iNumTextureLevels = 0;
        return false;
    }
    m_iNumTextureLevels = iNumLevels;
    m_bDirty = true;
    m_bNewMappingNeeded = true;
    return true;
}

// Sets the number of texture levels that ComputeTextureImageVariant uses in interpolated mode. The
// image is not rebuilt here; the flags leave that to the next Generate.
void KRColorLegend::SetNumInterpolationContourLevels(int iNumLevels)
{
    m_iNumInterpolationContourLevels = iNumLevels;
    m_bDirty = true;
    m_bNewMappingNeeded = true;
}

void KRColorLegend::SetSingleColorZeroRangeMode(KRByteColor color)
{
    m_bSingleColorZeroRangeMode = true;
    m_singleColorZeroRangeColor = color;
}

// The colour is handed out whether or not the mode is on, so the return value has to be checked
// before it is used. The pointer may be null.
bool KRColorLegend::IsSingleColorZeroRangeModeEnabled(KRByteColor* pColor) const
{
    if (pColor)
        *pColor = m_singleColorZeroRangeColor;
    return m_bSingleColorZeroRangeMode;
}

bool KRColorLegend::ComputeTextureImage()
{
    // Stored in a member because GetTextureCoordinates for a value later chooses between the per
    // level lookup and the index table by it.
    m_bEvenSpacedLevels = HasEvenSpacedLevels();
    if (!m_bEvenSpacedLevels && m_bForceUniformTextureLevels)
        return ComputeTextureImageUniformLevels();
    return ComputeTextureImageNormal();
}

bool KRColorLegend::ComputeTextureImageNormal()
{
    return ComputeTextureImageVariant(false);
}

bool KRColorLegend::ComputeTextureImageUniformLevels()
{
    return ComputeTextureImageVariant(true);
}

// Builds the whole texture: chooses the level count, gets an image of fitting size and format,
// fills it with the undefined colour, paints row 0 and derives the texture coordinates from the
// result. The order matters, as each step reads the size or the count left by the one before.
bool KRColorLegend::ComputeTextureImageVariant(bool bUniformLevels)
{
    // A levels legend of type 0 uses the finest resolution that fits, so that uneven level
    // boundaries are met closely. Other types need one pixel per level.
    int iNumTextureLevels = GetMaxNumTextureLevels();
    if (m_mode == KR_LEGEND_INTERPOLATED)
        iNumTextureLevels = m_iNumInterpolationContourLevels;
    else if (m_type != KRLegendType(0))
        iNumTextureLevels = GetNumLevels();
    if (!SetNumGeneratedTextureLevels(iNumTextureLevels))
        return false;

    const int iWidth = m_pTextureImage->GetSize().width;
    ZVL_ASSERT_AS(iWidth <= m_iMaxTextureSize, "imageSize.x <= m_iMaxTextureSize");
    ZVL_ASSERT_AS(iWidth >= m_iNumTextureLevels, "imageSize.x >= m_iNumTextureLevels");
    if (iWidth < m_iNumTextureLevels || m_iNumTextureLevels < 1)
        return false;

    const bool bTransparent = GetTransparentTexture();
    const int nComp = m_pTextureImage->GetNumComponents();
    // The image must have four components exactly when some colour is not opaque. A replacement
    // takes over the version of the old image, so that the increase at the end gives a number
    // higher than before and not a restart. Size and version are read before the old image is
    // released.
    if ((bTransparent && nComp == 3) || (!bTransparent && nComp == 4))
    {
        KRRGBImage* pNew = bTransparent ? new KRRGBAImage : new KRRGBImage;
        pNew->addRef();
        pNew->SetVersion(m_pTextureImage->GetVersion());
        const bool bAllocated = pNew->Alloc(iWidth, m_pTextureImage->GetSize().height, true);
        KRRefCountClass::SafeRelease(m_pTextureImage);
        m_pTextureImage = pNew;
        if (!bAllocated)
            return false;
    }

    const unsigned char ubUndefinedAlpha = m_pTextureImage->GetNumComponents() > 3 ? m_ubUndefinedAlpha : 255;
    // Covers all rows, and just row 0 is painted afterwards. The last row therefore keeps the
    // undefined colour that index 0 addresses.
    m_pTextureImage->Fill(m_undefinedColor, ubUndefinedAlpha);

    // The levels are centred. With 128 pixels and 100 levels they take pixels 14 to 113.
    const int iStartPixel = (iWidth - m_iNumTextureLevels) / 2;
    const int iEndPixel = iStartPixel + m_iNumTextureLevels - 1;
    ZVL_ASSERT(iStartPixel >= 0);
    ZVL_ASSERT_AS(iEndPixel < iWidth, "iEndPixel < imageSize.x");
    ZVL_ASSERT(iEndPixel - iStartPixel + 1 == m_iNumTextureLevels);

    FillTextureRow0(bUniformLevels, iStartPixel, iEndPixel);

    // The end colours are repeated one pixel outwards. The coordinate of the last colour sample is
    // the right edge of the levels, (14 + 100) / 128 in the example, which falls on pixel 114 and
    // not 113. Without the copy the maximum would be drawn in the above colour.
    if (iStartPixel >= 1)
        KRLegendCopyPixel(m_pTextureImage, iStartPixel, iStartPixel - 1);
    if (iEndPixel < iWidth - 1)
        KRLegendCopyPixel(m_pTextureImage, iEndPixel, iEndPixel + 1);
    // The pixels beyond the repeated ones take the outer colours: 0 to 12 below and 115 to 127
    // above in the example. Starting right next to the levels would overwrite the copies.
    for (int x = 0; x <= iStartPixel - 2; ++x)
        KRLegendWritePixel(m_pTextureImage, x, m_belowColor, m_ubBelowAlpha);
    for (int x = iEndPixel + 2; x < iWidth; ++x)
        KRLegendWritePixel(m_pTextureImage, x, m_aboveColor, m_ubAboveAlpha);

    ComputeTextureCoords(iStartPixel);
    // Raised after the last pixel is written, so a new version number stands for a finished image.
    m_pTextureImage->IncreaseVersion();
    return true;
}

// Paints a range without width, where no value can be assigned to a pixel. Either one colour fills
// the row, or the levels share it equally and each blends from its bottom to its top colour. With
// neither that mode nor a level the pixels keep the undefined colour.
void KRColorLegend::FillZeroRangeRow(int iStartPixel, int iEndPixel)
{
    const int n = m_aLevels.GetSize();
    for (int l = iStartPixel; l <= iEndPixel; ++l)
    {
        if (m_bSingleColorZeroRangeMode)
        {
            KRLegendWritePixel(m_pTextureImage, l, m_singleColorZeroRangeColor, 255);
            continue;
        }
        if (n == 0)
            continue;
        // The whole part of f is the level and the fraction the place within it. Two levels over
        // pixels 12 to 115 give f = 2 * 26 / 104 = 0.5 at pixel 38, the middle of the first level,
        // and 1.5 at pixel 90, the middle of the second.
        const double f = static_cast<double>(n) * (l - iStartPixel) / (iEndPixel - iStartPixel + 1);
        int iLevel = static_cast<int>(f);
        if (iLevel >= n)
            iLevel = n - 1;
        const KRLegendLevel& level = *m_aLevels.GetData(iLevel);
        const double t = f - std::trunc(f);
        const KRByteColor& top = level.GetTopColor();
        const KRByteColor& bottom = level.GetBottomColor();
        const KRByteColor color(static_cast<unsigned char>(static_cast<int>(bottom.r + (top.r - bottom.r) * t)),
                                static_cast<unsigned char>(static_cast<int>(bottom.g + (top.g - bottom.g) * t)),
                                static_cast<unsigned char>(static_cast<int>(bottom.b + (top.b - bottom.b) * t)));
        const int iAlpha = level.GetBottomAlpha() + static_cast<int>((level.GetTopAlpha() - level.GetBottomAlpha()) * t);
        KRLegendWritePixel(m_pTextureImage, l, color, static_cast<unsigned char>(iAlpha));
    }
}

// Paints the level pixels of row 0 and, for continuous legends, records in each level the stretch
// of the texture it occupies, which GetTextureCoordinates for a value reads. The normal form
// spreads the range over the pixels; the uniform form gives the levels about the same number of
// pixels, however wide they are.
void KRColorLegend::FillTextureRow0(bool bUniformLevels, int iStartPixel, int iEndPixel)
{
    const int iWidth = m_pTextureImage->GetSize().width;
    // Handled first, because the steps below would all be zero for such a range. The row then
    // covers a tenth to nine tenths of the width, pixels 12 to 115 of 128.
    if (KRFeqZero(m_range.max - m_range.min))
    {
        FillZeroRangeRow(static_cast<int>(iWidth * 0.1), static_cast<int>(iWidth * 0.9));
        return;
    }
    const int n = m_aLevels.GetSize();
    if (n == 0)
        return;
    if (m_type != KRLegendType(0))
    {
        ZVL_ASSERT_AS((iEndPixel - iStartPixel + 1) == n, "(iEndPixel - iStartPixel + 1) == iNumLevels");
        // Only the pixels of the texture levels: an item legend may have more
        // levels than the texture has room for.
        for (int i = 0; i < n && iStartPixel + i <= iEndPixel; ++i)
            KRLegendWritePixel(m_pTextureImage, iStartPixel + i, m_aLevels.GetData(i)->GetTopColor(),
                               m_ubUndefinedAlpha);
        return;
    }

    const float fWidth = static_cast<float>(iWidth);
    const int N = m_iNumTextureLevels;
    int iCur = 0;
    int iFirst = iStartPixel;
    KRByteColor color;
    unsigned char ubAlpha = 255;
    if (!bUniformLevels)
    {
        double v = m_range.min;
        double dStep = N < 2 ? 1.0 : (m_range.max - m_range.min) / (N - 1);
        // On a logarithmic scale v is an exponent and the pixels are equal steps of it. From 1 to
        // 1000 over 300 pixels a step is 0.01 of a decade.
        if (m_bLogarithmic)
        {
            v = std::log10(m_range.min);
            dStep = (std::log10(m_range.max) - v) / N;
        }
        for (int j = iStartPixel; j <= iEndPixel; ++j)
        {
            const double dValue = m_bLogarithmic ? std::pow(10.0, v) : v;
            KRLegendLevel* pLevel = &m_aLevels.ElementAt(iCur);
            if (!pLevel->GetRange().ValueInRange(dValue))
            {
                // The value has left the current level, so its stretch is closed at this pixel and
                // the next one opens here. A level from pixel 14 up to pixel 64 of 128 gets the
                // coordinates 0.109 to 0.5. This needs ascending levels, since the index just
                // moves forward.
                pLevel->SetTextureCoordinateRange(static_cast<float>(iFirst) / fWidth, static_cast<float>(j) / fWidth);
                iFirst = j;
                if (iCur + 1 < n)
                    ++iCur;
            }
            Interpolate(m_aLevels.GetData(iCur), dValue, &color, &ubAlpha);
            KRLegendWritePixel(m_pTextureImage, j, color, ubAlpha);
            v += dStep;
        }
    }
    else
    {
        // The pixels per level: 100 pixels and 3 levels give 33. At least 1 is kept when there are
        // more levels than pixels, because p is a divisor below.
        int p = (iEndPixel - iStartPixel + 1) / n;
        if (p < 1)
            p = 1;
        // Restarts the value at the minimum of the given level, with a step that crosses that
        // level in iPixels pixels. On a logarithmic scale value and step are exponents.
        auto levelStart = [this](const KRLegendLevel& level, double* pdV, double* pdStep, int iPixels) {
            const KRRealRange& r = level.GetRange();
            if (m_bLogarithmic)
            {
                *pdV = std::log10(r.min);
                *pdStep = (std::log10(r.max) - std::log10(r.min)) / iPixels;
            }
            else
            {
                *pdV = r.min;
                *pdStep = (r.max - r.min) / iPixels;
            }
        };
        double v = 0.0;
        double dStep = 0.0;
        levelStart(*m_aLevels.GetData(0), &v, &dStep, p);
        for (int i = iStartPixel; i <= iEndPixel; ++i)
        {
            const double dValue = m_bLogarithmic ? std::pow(10.0, v) : v;
            if (i > iFirst + p)
            {
                m_aLevels.ElementAt(iCur).SetTextureCoordinateRange(static_cast<float>(iFirst) / fWidth,
                                                                    static_cast<float>(i) / fWidth);
                iFirst = i;
                ZVL_ASSERT_AS(iCur + 1 < n, "iCurrentLevelIndex < m_aLevels.GetSize()");
                if (iCur + 1 < n)
                    ++iCur;
                // The last level also takes the pixels left over by the division, 33 + 1 = 34 in
                // the example. This has to come before levelStart, whose step depends on p.
                if (iCur == n - 1)
                    p += (iEndPixel - iStartPixel + 1) % p;
                levelStart(*m_aLevels.GetData(iCur), &v, &dStep, p);
            }
            Interpolate(m_aLevels.GetData(iCur), dValue, &color, &ubAlpha);
            KRLegendWritePixel(m_pTextureImage, i, color, ubAlpha);
            v += dStep;
        }
    }
    // Closes the stretch that is still open. Levels the row had no pixels left for get the same
    // stretch, so none keeps coordinates from an earlier build.
    const float fFrom = static_cast<float>(iFirst) / fWidth;
    const float fTo = static_cast<float>(iEndPixel + 1) / fWidth;
    for (int i = iCur; i < n; ++i)
        m_aLevels.ElementAt(i).SetTextureCoordinateRange(fFrom, fTo);
}

// Computes the s coordinate for every colour index from the place of the levels in the image, so
// it has to run after the image has its final width and level count.
bool KRColorLegend::ComputeTextureCoords(int iStartPixel)
{
    ZVL_ASSERT_RETURN(m_pfTextureCoords, false);
    ZVL_ASSERT_RETURN(m_pTextureImage, false);
    const double W = m_pTextureImage->GetSize().width;
    if (!(W > 0.0))
        return false;
    const double N = m_iNumTextureLevels;
    const int nCount = m_iNumLevelColors;
    for (int k = 0; k < nCount; ++k)
    {
        const double dFraction = nCount < 2 ? 0.5 : static_cast<double>(k) / (nCount - 1);
        // The start of the levels plus a share of their width. With 128 pixels, 100 levels from
        // pixel 14 and five samples, the middle sample gets 14 / 128 + 100 / 128 * 0.5 = 0.5. The
        // clamping below keeps the result between the coordinates used for below and above.
        float s = static_cast<float>(iStartPixel * (1.0 / W) + (N / W) * dFraction);
        if (s < KR_LEGEND_MIN_S_TEXTURE_COORD)
            s = KR_LEGEND_MIN_S_TEXTURE_COORD;
        if (s > KR_LEGEND_MAX_S_TEXTURE_COORD)
            s = KR_LEGEND_MAX_S_TEXTURE_COORD;
        m_pfTextureCoords[KR_LEGEND_START_IDX + k] = s;
    }
    // The undefined index is told apart by its t coordinate, so its s may be anywhere in the row.
    // Below and above use the two outermost coordinates, near the ends of row 0.
    m_pfTextureCoords[0] = 0.5f;
    m_pfTextureCoords[1] = KR_LEGEND_MIN_S_TEXTURE_COORD;
    m_pfTextureCoords[2] = KR_LEGEND_MAX_S_TEXTURE_COORD;
    return true;
}

// Tells whether there is data to read, not whether it is current: m_bDirty is not looked at, so
// this can be true for a legend that waits for regeneration.
bool KRColorLegend::IsGenerated() const
{
    return m_pLevelColors && m_pfTextureCoords && m_pTextureImage->GetImageDataPtr();
}

int KRColorLegend::GetTextureImageVersion() const
{
    return m_pTextureImage->GetVersion();
}

bool KRColorLegend::GetTransparentLevels() const
{
    for (int i = 0; i < m_aLevels.GetSize(); ++i)
    {
        const KRLegendLevel* pLevel = m_aLevels.GetData(i);
        if (pLevel->GetTopAlpha() != 255 || pLevel->GetBottomAlpha() != 255)
            return true;
    }
    return false;
}

// Decides between three and four image components. One alpha value other than 255, in an outer
// colour or in a level, is enough to need the fourth.
bool KRColorLegend::GetTransparentTexture() const
{
    return m_ubAboveAlpha != 255 || m_ubBelowAlpha != 255 || m_ubUndefinedAlpha != 255 || GetTransparentLevels();
}

namespace {

// The fringe mapping of one value, with everything that does not depend on
// the value computed once.
struct KRLegendFringeMapper
{
    double dMin;
    double dMax;
    // Samples per unit of value. 0 marks a range without positive width and sends Map to plain
    // comparisons with dMin.
    double dScale;
    // The limits lie a hundred thousandth of the end value outside the range, so a value that
    // rounding has moved slightly past an end keeps the end colour. A maximum of 100 gives
    // 100.001; an end at 0 has no margin.
    double dBelowLimit;
    double dAboveLimit;
    // The two logarithmic terms are 0 for a linear legend, whose mapping does not read them.
    double dLogMin;
    double dLogWidth;
    double dCountMinusOne;
    double dCount;
    int iCount;

    // Returns 0 for undefined, 1 for below, 2 for above, or the index of the nearest sample after
    // the reserved entries. These are the indices of the tables filled by ComputeLevelColors and
    // ComputeTextureCoords.
    template <bool bLog>
    unsigned short Map(double v) const
    {
        // Without a scale there is no position to compute. A value equal to the minimum gets the
        // first sample, and anything else is above or below.
        if (dScale == 0.0)
        {
            if (KRIsUndefined(v))
                return 0;
            if (v > dMin)
                return 2;
            if (v < dMin)
                return 1;
            return KR_LEGEND_START_IDX;
        }
        if (bLog)
        {
            if (KRIsUndefined(v))
                return 0;
            if (v < dBelowLimit)
                return 1;
            if (v > dAboveLimit)
                return 2;
            // A value of zero or less has no logarithm and gets -1, which ends as below. The 0.5
            // turns the later truncation into rounding: from 1 to 1000 with 4 samples the value 10
            // gives 1 / 3 * 3 + 0.5 = 1.5, so sample 1.
            const double r = v <= 0.0 ? -1.0 : (std::log10(v) - dLogMin) / dLogWidth * dCountMinusOne + 0.5;
            // A NaN position (logarithmic terms of a range from zero or
            // below) gives the undefined index rather than reaching the
            // conversion.
            if (std::isnan(r))
                return 0;
            if (r < 0.0)
                return 1;
            if (r >= iCount)
                return 2;
            return static_cast<unsigned short>(static_cast<int>(r) + KR_LEGEND_START_IDX);
        }
        // The linear case written as selects: every value runs the same
        // instructions, so the loop does not depend on branch prediction.
        // The position is clamped before its conversion, so no value can
        // overflow it; with a defined value and a range of positive width
        // it is never NaN.
        const double r = (v - dMin) * dScale + 0.5;
        // The comparison is false for NaN, so NaN becomes 0 here and does not reach the integer
        // conversion either.
        double rc = r > 0.0 ? r : 0.0;
        rc = rc < dCount ? rc : dCount;
        int iIndex = static_cast<int>(rc) + KR_LEGEND_START_IDX;
        iIndex = r < 0.0 ? 1 : iIndex;
        iIndex = r >= dCount ? 2 : iIndex;
        // The position alone would accept values up to half a sample below the range. In the
        // example above -1 gives 0.1 and so sample 0, and this comparison makes it below.
        iIndex = v < dBelowLimit ? 1 : iIndex;
        iIndex = v > dAboveLimit ? 2 : iIndex;
        // Has to be the last select. An undefined value is a very large number that the line
        // before has marked as above, and NaN fails the comparison too, so both end at 0.
        iIndex = v < KR_UNDEFINED_REAL_LIMIT ? iIndex : 0;
        return static_cast<unsigned short>(iIndex);
    }
};

// Writes every output. An index outside the values, or an output beyond their number when there
// are no indices, gets 0 and is drawn as undefined.
template <bool bLog, bool bIndexed>
void KRLegendMapAll(const KRLegendFringeMapper& mapper, const double* pfValues, int iNumValues, const int* piIndices,
                    int iNumOutputs, unsigned short* pusOut)
{
    for (int i = 0; i < iNumOutputs; ++i)
    {
        int iIndex = i;
        if (bIndexed)
        {
            iIndex = piIndices[i];
            if (iIndex < 0 || iIndex >= iNumValues)
            {
                pusOut[i] = 0;
                continue;
            }
        }
        else if (i >= iNumValues)
        {
            pusOut[i] = 0;
            continue;
        }
        pusOut[i] = mapper.template Map<bLog>(pfValues[iIndex]);
    }
}

#if defined(__SSE2__)
// The linear mapping of contiguous values, eight at a time. A value within
// the legend range needs none of the checks: v >= min gives a position of at
// least 0.5 and v <= max one below the sample count, both exactly as the
// scalar arithmetic (no fused multiply-add) rounds them. So a block of eight
// values that all lie in the range takes the bare conversion, and any other
// block (values outside, undefined or NaN) goes through the scalar form; both
// give the same indices. Indices reach 65002, so they are offset by 32768 to
// fit the signed packing and flipped back.
int KRLegendMapLinearSse2(const KRLegendFringeMapper& mapper, const double* pfValues, int iCount,
                          unsigned short* pusOut)
{
    // A maximum under the undefined limit ensures that a value found inside the range is a defined
    // one, so the blocks need no separate check. Returning 0 leaves all values to the scalar loop.
    if (!(mapper.dMax < KR_UNDEFINED_REAL_LIMIT) || !(mapper.dScale > 0.0))
        return 0;
    const __m128d vMin = _mm_set1_pd(mapper.dMin);
    const __m128d vMax = _mm_set1_pd(mapper.dMax);
    const __m128d vScale = _mm_set1_pd(mapper.dScale);
    const __m128d vHalf = _mm_set1_pd(0.5);
    const __m128i vStart = _mm_set1_epi32(KR_LEGEND_START_IDX - 32768);
    const __m128i vFlip = _mm_set1_epi16(static_cast<short>(0x8000));
    int i = 0;
    for (; i + 8 <= iCount; i += 8)
    {
        const double* p = pfValues + i;
        const __m128d v0 = _mm_loadu_pd(p);
        const __m128d v1 = _mm_loadu_pd(p + 2);
        const __m128d v2 = _mm_loadu_pd(p + 4);
        const __m128d v3 = _mm_loadu_pd(p + 6);
        const __m128d inRange = _mm_and_pd(
            _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(v0, vMin), _mm_cmple_pd(v0, vMax)),
                       _mm_and_pd(_mm_cmpge_pd(v1, vMin), _mm_cmple_pd(v1, vMax))),
            _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(v2, vMin), _mm_cmple_pd(v2, vMax)),
                       _mm_and_pd(_mm_cmpge_pd(v3, vMin), _mm_cmple_pd(v3, vMax))));
        // Both lanes must have passed all eight comparisons. NaN fails them, so a block that
        // contains one takes the scalar way.
        if (_mm_movemask_pd(inRange) != 3)
        {
            for (int k = 0; k < 8; ++k)
                pusOut[i + k] = mapper.Map<false>(p[k]);
            continue;
        }
        auto position = [&](__m128d v) {
            // The conversion truncates as the scalar cast does. It leaves two integers in the
            // lower half, which the unpacking joins into four while keeping the order of the
            // values.
            return _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(_mm_sub_pd(v, vMin), vScale), vHalf));
        };
        const __m128i a = _mm_add_epi32(_mm_unpacklo_epi64(position(v0), position(v1)), vStart);
        const __m128i b = _mm_add_epi32(_mm_unpacklo_epi64(position(v2), position(v3)), vStart);
        // The packing saturates at 32767, so index 65002 travels as 32234 and index 3 as -32765.
        // Flipping the top bit adds the 32768 back.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pusOut + i), _mm_xor_si128(_mm_packs_epi32(a, b), vFlip));
    }
    // A multiple of eight. The caller has to map the remaining values, up to seven.
    return i;
}
#endif

} // namespace

// Maps values to colour indices with the range and sample count of the last build; being const, it
// does not regenerate a stale legend. With piIndices output i takes the value at piIndices[i],
// without it value i.
void KRColorLegend::MapFringeColors(const double* pfValues, int iNumValues, const int* piIndices, int iNumOutputs,
                                    unsigned short* pusColorIndices) const
{
    if (iNumOutputs < 1)
        return;
    ZVL_ASSERT_RETURN(pusColorIndices, );
    // Comes before the check of the value pointer, so an empty array may be passed as null. All
    // its outputs are undefined.
    if (iNumValues == 0)
    {
        for (int i = 0; i < iNumOutputs; ++i)
            pusColorIndices[i] = 0;
        return;
    }
    ZVL_ASSERT_RETURN(pfValues, );
    KRLegendFringeMapper mapper;
    const double dWidth = m_range.max - m_range.min;
    mapper.iCount = m_iNumLevelColors;
    mapper.dCountMinusOne = m_iNumLevelColors - 1;
    mapper.dCount = m_iNumLevelColors;
    mapper.dMin = m_range.min;
    mapper.dMax = m_range.max;
    // A width that is zero, negative or NaN gives 0, which avoids the division and selects the
    // comparison branch of Map.
    mapper.dScale = dWidth > 0.0 ? (m_iNumLevelColors - 1) / dWidth : 0.0;
    mapper.dBelowLimit = m_range.min - std::fabs(m_range.min) / 100000.0;
    mapper.dAboveLimit = m_range.max + std::fabs(m_range.max) / 100000.0;
    mapper.dLogMin = 0.0;
    mapper.dLogWidth = 0.0;
    if (m_bLogarithmic)
    {
        mapper.dLogMin = std::log10(m_range.min);
        mapper.dLogWidth = std::log10(m_range.max) - mapper.dLogMin;
    }
    if (m_bLogarithmic)
    {
        if (piIndices)
            KRLegendMapAll<true, true>(mapper, pfValues, iNumValues, piIndices, iNumOutputs, pusColorIndices);
        else
            KRLegendMapAll<true, false>(mapper, pfValues, iNumValues, piIndices, iNumOutputs, pusColorIndices);
    }
    else
    {
        if (piIndices)
            KRLegendMapAll<false, true>(mapper, pfValues, iNumValues, piIndices, iNumOutputs, pusColorIndices);
        else
        {
            int iDone = 0;
#if defined(__SSE2__)
            // The contiguous linear case with a range of positive width is
            // the hot one (every vertex of every fringe part).
            iDone = KRLegendMapLinearSse2(mapper, pfValues, iNumValues < iNumOutputs ? iNumValues : iNumOutputs,
                                              pusColorIndices);
#endif
            // Finishes what the blocks left over. With 20 values and 25 outputs 16 are done
            // already; this call maps 4 more and sets the last 5 to 0. Both counts and both
            // pointers move by the same amount, which keeps the bounds check in the loop right.
            KRLegendMapAll<false, false>(mapper, pfValues + iDone, iNumValues - iDone, piIndices, iNumOutputs - iDone,
                                         pusColorIndices + iDone);
        }
    }
}

// Goes through the array mapping with one value, so a single lookup and a mapped array agree on
// the index.
unsigned short KRColorLegend::GetTextureLevelIndex(double dValue) const
{
    unsigned short usIndex = 0;
    MapFringeColors(&dValue, 1, nullptr, 1, &usIndex);
    return usIndex;
}

// Gives the colour in which an index is drawn: the table entry, or with textured fringes the
// texture pixel under its coordinate, which can differ slightly. The colour is left unchanged when
// the table or image it needs is absent.
void KRColorLegend::GetColor(const int& iLevelIdx, KRByteColor* pColor) const
{
    ZVL_ASSERT_RETURN(pColor, );
    ZVL_ASSERT_RETURN(iLevelIdx >= 0 && iLevelIdx < KR_LEGEND_START_IDX + m_iNumLevelColors, );
    if (!m_bTexturedFringes)
    {
        if (m_pLevelColors)
            *pColor = m_pLevelColors[iLevelIdx];
        return;
    }
    // Needs its own case, because the s coordinate of index 0 is 0.5 and would read an ordinary
    // level colour from the middle of row 0.
    if (iLevelIdx == 0)
    {
        *pColor = m_undefinedColor;
        return;
    }
    if (!m_pfTextureCoords)
        return;
    const float s = m_pfTextureCoords[iLevelIdx];
    ZVL_ASSERT(m_pfTextureCoords[iLevelIdx] >= KR_LEGEND_MIN_S_TEXTURE_COORD);
    ZVL_ASSERT(m_pfTextureCoords[iLevelIdx] <= KR_LEGEND_MAX_S_TEXTURE_COORD);
    const int iWidth = m_pTextureImage->GetSize().width;
    const int x = static_cast<int>(s * static_cast<float>(iWidth));
    if (x >= 0 && x < iWidth && m_pTextureImage->GetSize().height > 0)
        *pColor = m_pTextureImage->GetPixel(x, 0);
}

// Shifts a level number past the reserved entries. A negative level, the usual result of a failed
// search, becomes the undefined index.
unsigned short KRColorLegend::GetColorIndex(int iLevel) const
{
    return iLevel < 0 ? 0 : static_cast<unsigned short>(iLevel + KR_LEGEND_START_IDX);
}

// Takes the first level with this ID. An unknown ID gives 0 and is drawn in the undefined colour.
unsigned short KRColorLegend::GetColorIndexByLevelID(int iID) const
{
    ZVL_ASSERT(m_mode == KR_LEGEND_LEVELS);
    for (int i = 0; i < m_aLevels.GetSize(); ++i)
    {
        if (m_aLevels.GetData(i)->GetID() == iID)
            return GetColorIndex(i);
    }
    return 0;
}

// Index 0 leads to the last row, which holds the undefined colour, and every other index to row 0.
// The coordinates belong to the last build, so the legend must not be dirty. With a bad index or
// no coordinates the outputs stay as they were.
void KRColorLegend::GetTextureCoordinates(const unsigned short& usLevelIdx, float* pfS, float* pfT) const
{
    ZVL_ASSERT_RETURN(pfS && pfT, );
    ZVL_ASSERT_RETURN(usLevelIdx < KR_LEGEND_START_IDX + m_iNumLevelColors, );
    ZVL_ASSERT_RETURN(m_pfTextureCoords, );
    ZVL_ASSERT(!m_bDirty);
    if (usLevelIdx == 0)
    {
        *pfS = m_pfTextureCoords[0];
        *pfT = KR_LEGEND_T_COORD_UNDEFINED;
        return;
    }
    ZVL_ASSERT(m_pfTextureCoords[usLevelIdx] >= KR_LEGEND_MIN_S_TEXTURE_COORD);
    ZVL_ASSERT(m_pfTextureCoords[usLevelIdx] <= KR_LEGEND_MAX_S_TEXTURE_COORD);
    *pfS = m_pfTextureCoords[usLevelIdx];
    *pfT = KR_LEGEND_T_COORD_ROW0;
}

void KRColorLegend::GetTextureCoordinates(double dValue, float* pfS, float* pfT) const
{
    ZVL_ASSERT_RETURN(pfS && pfT, );
    // In an uneven legend the evenly spaced samples can miss a narrow level, so the coordinate is
    // interpolated in the stretch recorded for the level itself. Values outside the range go on to
    // the index lookup, which knows below, above and undefined.
    if (!m_bEvenSpacedLevels && m_range.ValueInRange(dValue))
    {
        const int i = FindFirstLevelWithMaxAtLeast(dValue);
        if (i >= 0)
        {
            const KRLegendLevel& level = *m_aLevels.GetData(i);
            const KRRealRange& r = level.GetRange();
            float f;
            if (m_bLogarithmic)
                f = dValue <= 0.0 ? 0.0f
                                  : static_cast<float>((std::log10(dValue) - std::log10(r.min)) /
                                                       (std::log10(r.max) - std::log10(r.min)));
            else
                f = static_cast<float>((dValue - r.min) / (r.max - r.min));
            // Keeps the coordinate off the edges of the stretch, where it could pick the
            // neighbouring level. The negated comparison also catches NaN, which a level without
            // width produces from 0 / 0. With a stretch from 0.25 to 0.5, a value halfway through
            // the level gets 0.375.
            if (!(f > 0.0001f))
                f = 0.0001f;
            if (f > 0.9999f)
                f = 0.9999f;
            *pfS = level.GetFromSCoord() + (level.GetToSCoord() - level.GetFromSCoord()) * f;
            *pfT = KR_LEGEND_T_COORD_ROW0;
            return;
        }
    }
    GetTextureCoordinates(GetTextureLevelIndex(dValue), pfS, pfT);
}

// Interpolates in the level itself and not in the sampled table, so the result does not depend on
// the number of samples. A value in no level takes the above colour if it exceeds the maximum and
// the below colour otherwise.
void KRColorLegend::GetInterpolatedColor(double dValue, KRByteColor* pColor) const
{
    ZVL_ASSERT_RETURN(pColor, );
    const int i = FindLevelIndex(dValue);
    if (i >= 0)
        Interpolate(m_aLevels.GetData(i), dValue, pColor, nullptr);
    else if (dValue > m_range.max)
        *pColor = m_aboveColor;
    else
        *pColor = m_belowColor;
}

zvl::Color3ub KRColorLegend::mapToColor(double dValue) const
{
    KRByteColor color(0, 0, 0);
    GetInterpolatedColor(dValue, &color);
    return KRZvlConvertApi::toColor3ub(color);
}

zvl::Vec2f KRColorLegend::mapToTextureCoord(double dValue) const
{
    // These zeros are returned if the lookup ends early, for example when no coordinates have been
    // built.
    float s = 0.0f;
    float t = 0.0f;
    GetTextureCoordinates(dValue, &s, &t);
    return zvl::Vec2f(s, t);
}

// Maps the range to 0 to 1, linearly or by exponent, and holds values outside it at the ends. From
// 0 to 10 the value 2.5 gives 0.25. A range without width gives 0 for every value.
double KRColorLegend::normalizedValue(double dValue) const
{
    if (m_bLogarithmic)
    {
        // Zero and negative values have no logarithm. The very low exponent puts them at the
        // bottom of the bar.
        const double a = dValue <= 0.0 ? -307.0 : std::log10(dValue);
        if (m_dLogRange == 0.0)
            return 0.0;
        return KRLegendClampUnit((a - m_dLogRangeMin) / m_dLogRange);
    }
    const double dWidth = m_range.max - m_range.min;
    if (dWidth == 0.0)
        return 0.0;
    return KRLegendClampUnit((dValue - m_range.min) / dWidth);
}

// The inverse of normalizedValue, but without holding the result in the range: an input above 1
// gives a value beyond the maximum. On a logarithmic range from 1 to 100, 0.5 gives 10 to the
// power 0.5 * 2 + 0, which is 10.
double KRColorLegend::domainValue(double dNormalized) const
{
    if (m_bLogarithmic)
        return std::pow(10.0, dNormalized * m_dLogRange + m_dLogRangeMin);
    return dNormalized * (m_range.max - m_range.min) + m_range.min;
}

// Copies the image into the library's texture image, always with four components; a three
// component source gets alpha 255. Returns false and leaves pImage untouched if the legend has not
// been generated.
bool KRColorLegend::updateTexture(zvl::TextureImage* pImage) const
{
    if (!IsGenerated())
        return false;
    ZVL_ASSERT_AS(m_pTextureImage, "apiTexImage");
    ZVL_ASSERT_RETURN(pImage, false);
    const int iWidth = m_pTextureImage->GetSize().width;
    const int iHeight = m_pTextureImage->GetSize().height;
    const int nComp = m_pTextureImage->GetNumComponents();
    const unsigned char* pubSrc = m_pTextureImage->GetImageDataPtr();
    const size_t nPixels = static_cast<size_t>(iWidth) * static_cast<size_t>(iHeight);
    std::vector<unsigned char> aubRGBA(nPixels * 4);
    for (size_t i = 0; i < nPixels; ++i)
    {
        aubRGBA[i * 4 + 0] = pubSrc[i * nComp + 0];
        aubRGBA[i * 4 + 1] = pubSrc[i * nComp + 1];
        aubRGBA[i * 4 + 2] = pubSrc[i * nComp + 2];
        aubRGBA[i * 4 + 3] = nComp > 3 ? pubSrc[i * nComp + 3] : 255;
    }
    return pImage->setData(aubRGBA.data(), static_cast<unsigned int>(iWidth), static_cast<unsigned int>(iHeight));
}

// Creates the bindings on the first call and returns the same object for as long as the member is
// set. Returns null if the legend has no image even after generating, so callers have to check.
zvl::RenderStateTextureBindings* KRColorLegend::gocLegendTextureBindings()
{
    if (m_textureBindings.isNull())
    {
        if (m_bDirty)
            Generate();
        if (m_pTextureImage->GetImageDataPtr())
        {
            zvl::ref<zvl::TextureImage> image = new zvl::TextureImage;
            updateTexture(image.p());
            zvl::ref<zvl::Texture> texture = new zvl::Texture(image.p());
            zvl::ref<zvl::Sampler> sampler = new zvl::Sampler;
            sampler->setMinFilter(zvl::Sampler::Filter(0));
            sampler->setMagFilter(zvl::Sampler::Filter(0));
            sampler->setWrapModeS(zvl::Sampler::WrapMode(0));
            sampler->setWrapModeT(zvl::Sampler::WrapMode(0));
            m_textureBindings = new zvl::RenderStateTextureBindings;
            m_textureBindings->addBinding(texture.p(), sampler.p(), "u_texture2D");
        }
    }
    return m_textureBindings.p();
}

// Does not create anything: null until gocLegendTextureBindings has built the bindings.
const zvl::RenderStateTextureBindings* KRColorLegend::GetLegendTextureBindings() const
{
    return m_textureBindings.p();
}

// The fixed function counterpart of gocLegendTextureBindings, with its own cached object and its
// own copy of the image. It follows the same rules: created on first use, and null without image
// data.
zvl::RenderStateTextureMapping_FF* KRColorLegend::gocLegendTextureMappingFF()
{
    if (m_textureMappingFF.isNull())
    {
        if (m_bDirty)
            Generate();
        if (m_pTextureImage->GetImageDataPtr())
        {
            zvl::ref<zvl::TextureImage> image = new zvl::TextureImage;
            updateTexture(image.p());
            zvl::ref<zvl::Texture2D_FF> texture =
                new zvl::Texture2D_FF(image.p(), zvl::Texture2D_FF::MipmapGeneration(2));
            texture->setWrapMode(zvl::Texture2D_FF::WrapMode(1));
            texture->setMinFilter(zvl::Texture2D_FF::Filter(0));
            texture->setMagFilter(zvl::Texture2D_FF::Filter(0));
            m_textureMappingFF = new zvl::RenderStateTextureMapping_FF(texture.p());
        }
    }
    return m_textureMappingFF.p();
}

// Returns what gocLegendTextureMappingFF has created, or null before that.
const zvl::RenderStateTextureMapping_FF* KRColorLegend::GetLegendTextureMappingFF() const
{
    return m_textureMappingFF.p();
}
