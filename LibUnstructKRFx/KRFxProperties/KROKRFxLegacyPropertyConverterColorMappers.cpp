// The legacy converter's colour-mapper step: per scalar result of the
// database (ascending id) at most one colour mapper and one colour legend,
// from the result's scalar settings, colour legend and level groups. The
// built-in level colours that the custom-colour test compares with come
// from one legend lookup per (level count, colouring) and call.

#include "KRFxProperties/KROKRFxLegacyConversionSupport.h"
#include "KRFxProperties/KROKRFxLegendLevelColors.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"

#include "zvlAssert.h"
#include "zvlMath.h"

#include <cfloat>
#include <cmath>
#include <map>

namespace {

// The interpolated-level count from which a legend counts as continuous.
constexpr int KRFX_LEGACY_CONTINUOUS_LEVELS = 100;
// The legend colourings 0 to 17.
constexpr int KRFX_LEGACY_NUM_COLORINGS = 18;
// Background type when a background group does not state one.
constexpr int KRFX_LEGACY_BACKGROUND_TYPE_UNSET = 2147483647;

// The "color_scheme" of a legacy legend colouring.
const char* KRFxLegacyColorScheme(int iColoring)
{
    // Colourings without a case of their own, such as 0, 4 or 9, share "normal" with numbers
    // outside 0 to 17, so an unexpected file value still gives a usable scheme text. The results
    // are string literals, so the pointer can be kept without owning it.
    switch (iColoring)
    {
    case 1: return "normal_inverted";
    case 2: return "black_to_white";
    case 3: return "white_to_black";
    case 8: return "metal_casting";
    case 11: return "thermal_1";
    case 12: return "thermal_2";
    case 13: return "thermal_3";
    case 15: return "green_to_brown";
    case 16: return "white_to_brown";
    case 17: return "blue_to_white_to_red";
    default: return "normal";
    }
}

// 9036: the low 8 bits as an alpha; 255 is exactly opaque.
float KRFxLegacyUndefinedOpacity(int iAlpha)
{
    // The cast to unsigned makes the mask well defined for negative input: -1 gives 255 and so
    // 1.0, 128 gives about 0.502, and 256 wraps to 0, fully transparent.
    const unsigned int uiAlpha = static_cast<unsigned int>(iAlpha) & 0xFFu;
    return uiAlpha == 255u ? 1.0f : static_cast<float>(uiAlpha) / 255.0f;
}

// The colour comes first and the value second; each entry of the gradient mapper's
// COLORS_AT_VALUES list has this layout.
zvl::Variant KRFxLegacyColorValuePair(const zvl::Color3f& color, double dValue)
{
    return zvl::Variant(std::vector<zvl::Variant>{zvl::Variant(color), zvl::Variant(dValue)});
}

} // namespace

// The top colours that a levels-mode legend of n evenly spaced levels gives
// each level under a colouring. Results usually share their level count and
// colouring, so one lookup serves them all.
class KRFxLegacyPropertyConverter::LevelColorCache
{
public:
    // An empty vector doubles as the mark for "not built yet", so a count of zero or less never
    // reaches the built-in lookup and yields an empty list. The returned reference stays valid
    // while further keys are added, because a std::map does not move its elements.
    const std::vector<KRByteColor>& topColors(int iNumLevels, int iColoring)
    {
        std::vector<KRByteColor>& colors = m_colors[std::make_pair(iNumLevels, iColoring)];
        if (colors.empty() && iNumLevels > 0) colors = KRFxBuiltInLevelTopColors(iNumLevels, iColoring);
        return colors;
    }

private:
    std::map<std::pair<int, int>, std::vector<KRByteColor>> m_colors;
};

// ---- Colour mappers and legends -------------------------------------------------

bool KRFxLegacyPropertyConverter::hasDifferentTopAndBottomColorLevels(KRFxLPC_ScalarSettingsBundleAPI* pBundle) const
{
    // A level takes part only when it states both colours. One level whose top and bottom differ
    // is enough, and in mode 0 it sends the whole legend to the gradient mapper.
    ZVL_ASSERT_RETURN(pBundle, false);
    for (const KRLegacyPropertyGroupAPI* pLevel : pBundle->m_apColorLegendLevels)
    {
        if (KRFxLegacyHas(*pLevel, KR_PC_LL_TOP_COLOR) && KRFxLegacyHas(*pLevel, KR_PC_LL_BOTTOM_COLOR) &&
            KRFxLegacyByteColor(*pLevel, KR_PC_LL_TOP_COLOR) != KRFxLegacyByteColor(*pLevel, KR_PC_LL_BOTTOM_COLOR))
            return true;
    }
    return false;
}

// Compares the levels' extents, taken from their range bounds. True is also the answer when the
// levels can't be judged, which steers produceColorMappers to the uniform mapper and away from the
// one that needs a value per level.
bool KRFxLegacyPropertyConverter::hasUniformLevels(KRFxLPC_ScalarSettingsBundleAPI* pBundle) const
{
    ZVL_ASSERT_RETURN(pBundle && pBundle->m_pColorLegendSettings, true);
    int iNumLevels = 0;
    // A missing count, or one that disagrees with the level groups found, ends the test as
    // uniform. A negative count becomes a huge size_t in the cast and so counts as a mismatch too.
    if (!KRFxLegacyLookups::ReadInt(*pBundle->m_pColorLegendSettings, KR_PI_CL_NUM_LEVELS, &iNumLevels) ||
        static_cast<size_t>(iNumLevels) != pBundle->m_apColorLegendLevels.size())
        return true;
    // Only the level at position 0 replaces this start value. If that level lacks a bound, the
    // next level of ordinary size that has both bounds differs from DBL_MAX and the answer is
    // false.
    double dFirst = DBL_MAX;
    for (size_t k = 0; k < pBundle->m_apColorLegendLevels.size(); ++k)
    {
        const KRLegacyPropertyGroupAPI& level = *pBundle->m_apColorLegendLevels[k];
        if (!KRFxLegacyHas(level, KR_PF_LL_RANGE_MIN) || !KRFxLegacyHas(level, KR_PF_LL_RANGE_MAX)) continue;
        const double dSize =
            KRFxLegacyFloatAsDouble(level, KR_PF_LL_RANGE_MAX) - KRFxLegacyFloatAsDouble(level, KR_PF_LL_RANGE_MIN);
        // The tolerance is one percent of the current level's size. With a first size of 10, a
        // level of 10.05 passes (0.05 against 0.1005), while one of 10.2 fails (0.2 against
        // 0.102). Equal sizes of zero pass, since 0 is not greater than 0.
        if (k == 0)
            dFirst = dSize;
        else if (std::fabs(dFirst - dSize) > dSize / 100.0)
            return false;
    }
    return true;
}

bool KRFxLegacyPropertyConverter::hasCustomLevelsColorScheme(KRFxLPC_ScalarSettingsBundleAPI* pBundle) const
{
    // A cache for this one call gives the same answer as the shared one; produceColorMappers
    // passes its own cache so that results with equal count and colouring share the lookup.
    LevelColorCache cache;
    return hasCustomLevelsColorScheme(pBundle, &cache);
}

bool KRFxLegacyPropertyConverter::hasCustomLevelsColorScheme(KRFxLPC_ScalarSettingsBundleAPI* pBundle,
                                                             LevelColorCache* pCache) const
{
    // Unlike hasEqualSizeLevels, this test treats a missing legend as a caller's error, so check
    // for the legend before calling.
    ZVL_ASSERT_RETURN(pBundle && pBundle->m_pColorLegendSettings && pCache, false);
    const KRLegacyPropertyGroupAPI& legend = *pBundle->m_pColorLegendSettings;
    int iColoring = 0;
    KRFxLegacyLookups::ReadInt(legend, KR_PI_CL_LEGEND_COLORING, &iColoring);
    // The number comes from the file; one that names no colouring is
    // compared with the normal colouring, as its scheme text is "normal".
    if (iColoring < 0 || iColoring >= KRFX_LEGACY_NUM_COLORINGS) iColoring = 0;
    int iNumLevels = 0;
    // Without a count that matches the level groups there is no sound pairing of levels with
    // built-in colours, so the legend is treated as not custom and keeps its named scheme.
    if (!KRFxLegacyLookups::ReadInt(legend, KR_PI_CL_NUM_LEVELS, &iNumLevels) ||
        static_cast<size_t>(iNumLevels) != pBundle->m_apColorLegendLevels.size())
        return false;

    // The count equals the number of level groups, so the legend holds no
    // more levels than the tree holds groups.
    const std::vector<KRByteColor>& builtIn = pCache->topColors(iNumLevels, iColoring);
    for (const KRLegacyPropertyGroupAPI* pLevel : pBundle->m_apColorLegendLevels)
    {
        // The level index comes from the file: one outside the legend's
        // levels has no built-in colour to differ from and is passed over.
        const int iLevel = pLevel->GetContext(4);
        if (iLevel < 0 || static_cast<size_t>(iLevel) >= builtIn.size()) continue;
        // Both colours must be present although only the top one is compared. When
        // produceColorMappers asks, hasDifferentTopAndBottomColorLevels has already answered
        // false, so the bottom colour of such a level equals its top and needs no test of its own.
        if (KRFxLegacyHas(*pLevel, KR_PC_LL_TOP_COLOR) && KRFxLegacyHas(*pLevel, KR_PC_LL_BOTTOM_COLOR) &&
            builtIn[static_cast<size_t>(iLevel)] != KRFxLegacyByteColor(*pLevel, KR_PC_LL_TOP_COLOR))
            return true;
    }
    return false;
}

bool KRFxLegacyPropertyConverter::hasEqualSizeLevels(KRFxLPC_ScalarSettingsBundleAPI* pBundle) const
{
    // A bundle without a legend is ordinary input here, because produceColorMappers asks this for
    // every bundle, including those that hold only scalar settings or levels. Hence a plain false
    // and no assertion.
    if (!pBundle || !pBundle->m_pColorLegendSettings) return false;
    int iNumLevels = 0;
    // The opposite default to hasUniformLevels: a missing or mismatched count gives false, so
    // uniform spacing is not forced on the legend without evidence from the levels.
    if (!KRFxLegacyLookups::ReadInt(*pBundle->m_pColorLegendSettings, KR_PI_CL_NUM_LEVELS, &iNumLevels) ||
        static_cast<size_t>(iNumLevels) != pBundle->m_apColorLegendLevels.size())
        return false;
    double dFirst = 0.0;
    for (size_t k = 0; k < pBundle->m_apColorLegendLevels.size(); ++k)
    {
        float fSize = 0.0f;
        // This reads the level's stored size, not the difference of its range bounds, so its
        // answer can differ from that of hasUniformLevels. A single level without a size makes the
        // answer false.
        if (!KRFxLegacyLookups::ReadFloat(*pBundle->m_apColorLegendLevels[k], KR_PF_LL_SIZE, &fSize)) return false;
        if (k == 0)
        {
            dFirst = static_cast<double>(fSize);
            // Checking the sign of the first size is enough, as the later sizes must almost equal
            // it.
            if (dFirst < 0.0) return false;
        }
        else if (!zvl::Math::areAlmostEqual(dFirst, static_cast<double>(fSize)))
            return false;
    }
    return true;
}

namespace {

// What the mapper rules read from a result's scalar settings and legend.
struct KRFxLegacyLegendValues
{
    int iResultID = -1;
    bool bRange = false;
    // The start values 0 and -1 form an inverted range, which stands for "no range" until both
    // legend bounds have been read.
    double dMin = 0.0;
    double dMax = -1.0;
    // Null means that the legend states no colouring; KRFxLegacyWriteScheme then writes nothing.
    // Otherwise it points at a string literal.
    const char* pszScheme = nullptr;
    int iMode = 0;
    int iInterpolatedLevels = 0;
    bool bLogarithmic = false;
    bool bAbove = false;
    bool bBelow = false;
    zvl::Color3f above;
    zvl::Color3f below;
    // The flag keeps an alpha that was stated as 0 apart from one that is absent; bNumLevels does
    // the same for the level count.
    bool bUndefinedAlpha = false;
    int iUndefinedAlpha = 0;
    bool bNumLevels = false;
    int iNumLevels = 0;
};

KRFxLegacyLegendValues KRFxLegacyReadLegendValues(int iResultID, const KRLegacyPropertyGroupAPI* pScalar,
                                                  const KRLegacyPropertyGroupAPI* pLegend)
{
    KRFxLegacyLegendValues values;
    values.iResultID = iResultID;
    bool bAutoFullRange = false;
    if (pScalar) KRFxLegacyLookups::ReadBool(*pScalar, KR_PB_SA_AUTO_FULL_RANGE, &bAutoFullRange);
    // Automatic full range in the scalar settings overrides bounds stated by the legend. Both
    // bounds must be present, since one alone would be paired with a start value.
    if (!bAutoFullRange && pLegend && KRFxLegacyHas(*pLegend, KR_PF_CL_RANGE_MIN) &&
        KRFxLegacyHas(*pLegend, KR_PF_CL_RANGE_MAX))
    {
        values.dMin = KRFxLegacyFloatAsDouble(*pLegend, KR_PF_CL_RANGE_MIN);
        values.dMax = KRFxLegacyFloatAsDouble(*pLegend, KR_PF_CL_RANGE_MAX);
    }
    // Equal bounds count as a range, so 5 to 5 is written. Inverted bounds such as 10 to 5 are
    // dropped, as are the untouched start values 0 and -1.
    values.bRange = values.dMin <= values.dMax;
    // Without a legend the result id is the only value that differs from the defaults, which is
    // all the overlay legend set needs in that case.
    if (!pLegend) return values;

    const KRLegacyPropertyGroupAPI& legend = *pLegend;
    int iColoring = 0;
    if (KRFxLegacyLookups::ReadInt(legend, KR_PI_CL_LEGEND_COLORING, &iColoring))
        values.pszScheme = KRFxLegacyColorScheme(iColoring);
    KRFxLegacyLookups::ReadInt(legend, KR_PI_CL_LEGEND_MODE, &values.iMode);
    KRFxLegacyLookups::ReadInt(legend, KR_PI_CL_NUM_INTERP_CONT_LEVELS, &values.iInterpolatedLevels);
    KRFxLegacyLookups::ReadBool(legend, KR_PB_CL_LOGARITHMIC_MODE, &values.bLogarithmic);
    values.bAbove = KRFxLegacyLookups::ReadColor(legend, KR_PC_CL_ABOVE_COLOR, &values.above);
    values.bBelow = KRFxLegacyLookups::ReadColor(legend, KR_PC_CL_BELOW_COLOR, &values.below);
    values.bUndefinedAlpha = KRFxLegacyLookups::ReadInt(legend, KR_PI_CL_UNDEFINED_ALPHA, &values.iUndefinedAlpha);
    values.bNumLevels = KRFxLegacyLookups::ReadInt(legend, KR_PI_CL_NUM_LEVELS, &values.iNumLevels);
    return values;
}

template <class PC>
void KRFxLegacyWriteRange(zvl::PropertySet* pSet, const KRFxLegacyLegendValues& values)
{
    // PC is the property class of the target mapper and supplies the keywords, so the same rule
    // serves several mapper types. The bounds are written as a pair or not at all.
    if (!values.bRange) return;
    KRFxLegacySet(pSet, PC::RANGE_MIN, zvl::Variant(values.dMin));
    KRFxLegacySet(pSet, PC::RANGE_MAX, zvl::Variant(values.dMax));
}

template <class PC>
void KRFxLegacyWriteAboveBelow(zvl::PropertySet* pSet, const KRFxLegacyLegendValues& values)
{
    // Each colour is written on its own; a legend may state one without the other.
    if (values.bAbove) KRFxLegacySet(pSet, PC::ABOVE_RANGE_COLOR, zvl::Variant(values.above));
    if (values.bBelow) KRFxLegacySet(pSet, PC::BELOW_RANGE_COLOR, zvl::Variant(values.below));
}

template <class PC>
void KRFxLegacyWriteUndefinedOpacity(zvl::PropertySet* pSet, const KRFxLegacyLegendValues& values)
{
    if (values.bUndefinedAlpha)
        KRFxLegacySet(pSet, PC::UNDEFINED_OPACITY, zvl::Variant(KRFxLegacyUndefinedOpacity(values.iUndefinedAlpha)));
}

template <class PC>
void KRFxLegacyWriteScheme(zvl::PropertySet* pSet, const KRFxLegacyLegendValues& values)
{
    if (values.pszScheme) KRFxLegacySet(pSet, PC::COLOR_SCHEME, zvl::Variant(values.pszScheme));
}

template <class PC>
void KRFxLegacyWriteLogarithmic(zvl::PropertySet* pSet, const KRFxLegacyLegendValues& values)
{
    // Only true is written; for a linear legend the set simply holds no entry under this keyword.
    if (values.bLogarithmic) KRFxLegacySet(pSet, PC::LOGARITHMIC_SCALE, zvl::Variant(true));
}

// A gradient through the levels' own colours: the bottom of level 0, then the
// top of every level, each at its bound.
void KRFxLegacyWriteGradientMapper(zvl::PropertySet* pSet, const KRFxLegacyLegendValues& values,
                                   const std::vector<const KRLegacyPropertyGroupAPI*>& apLevels)
{
    using PC = KRFxPC_ColorMapperContinuous;
    KRFxLegacySet(pSet, PC::CONTEXT_RESULT_ID, zvl::Variant(values.iResultID));
    KRFxLegacyWriteRange<PC>(pSet, values);
    KRFxLegacyWriteAboveBelow<PC>(pSet, values);
    // n levels have n + 1 bounds. For levels 0 to 10 and 10 to 20 the entries stand at 0, 10 and
    // 20: slot 0 takes the bottom of level 0, and slot i + 1 the top of level i. Slots are found
    // by level index, so tree order doesn't matter, and a skipped level leaves its slot as a
    // default-constructed variant.
    std::vector<zvl::Variant> aColorsAtValues(apLevels.size() + 1);
    for (const KRLegacyPropertyGroupAPI* pLevel : apLevels)
    {
        const KRLegacyPropertyGroupAPI& level = *pLevel;
        if (!KRFxLegacyHas(level, KR_PC_LL_TOP_COLOR) || !KRFxLegacyHas(level, KR_PC_LL_BOTTOM_COLOR) ||
            !KRFxLegacyHas(level, KR_PF_LL_RANGE_MIN) || !KRFxLegacyHas(level, KR_PF_LL_RANGE_MAX))
            continue;
        // The level index comes from the file: one outside the level groups
        // would name an entry past the array.
        const int iLevel = level.GetContext(4);
        if (iLevel < 0 || static_cast<size_t>(iLevel) >= apLevels.size()) continue;
        // Only level 0 contributes its bottom colour. A higher level's lower bound is already
        // represented by the top entry of the level beneath it.
        if (iLevel == 0)
            aColorsAtValues[0] =
                KRFxLegacyColorValuePair(KRZvlConvertApi::toColor3f(KRFxLegacyByteColor(level, KR_PC_LL_BOTTOM_COLOR)),
                                         KRFxLegacyFloatAsDouble(level, KR_PF_LL_RANGE_MIN));
        aColorsAtValues[static_cast<size_t>(iLevel) + 1] =
            KRFxLegacyColorValuePair(KRZvlConvertApi::toColor3f(KRFxLegacyByteColor(level, KR_PC_LL_TOP_COLOR)),
                                     KRFxLegacyFloatAsDouble(level, KR_PF_LL_RANGE_MAX));
    }
    // The colours come from the levels themselves, so the legend's named scheme is not written for
    // this mapper.
    KRFxLegacySet(pSet, PC::COLOR_SCHEME, zvl::Variant("custom"));
    KRFxLegacySet(pSet, PC::COLORS_AT_VALUES, zvl::Variant(aColorsAtValues));
    KRFxLegacyWriteUndefinedOpacity<PC>(pSet, values);
}

// An interpolated legend of 100 levels or more.
void KRFxLegacyWriteContinuousMapper(zvl::PropertySet* pSet, const KRFxLegacyLegendValues& values)
{
    using PC = KRFxPC_ColorMapperContinuous;
    KRFxLegacySet(pSet, PC::CONTEXT_RESULT_ID, zvl::Variant(values.iResultID));
    KRFxLegacyWriteRange<PC>(pSet, values);
    KRFxLegacyWriteLogarithmic<PC>(pSet, values);
    KRFxLegacyWriteAboveBelow<PC>(pSet, values);
    // The mapper is described by its scheme name alone; the level groups are not consulted for an
    // interpolated legend.
    KRFxLegacyWriteScheme<PC>(pSet, values);
    KRFxLegacyWriteUndefinedOpacity<PC>(pSet, values);
}

// Levels of equal size: the interpolated levels, or the legend's own count
// with its level colours when they are not the built-in ones.
void KRFxLegacyWriteUniformMapper(zvl::PropertySet* pSet, const KRFxLegacyLegendValues& values,
                                  const std::vector<const KRLegacyPropertyGroupAPI*>& apLevels, bool bCustomColors)
{
    using PC = KRFxPC_ColorMapperFilledContoursUniform;
    KRFxLegacySet(pSet, PC::CONTEXT_RESULT_ID, zvl::Variant(values.iResultID));
    KRFxLegacyWriteRange<PC>(pSet, values);
    // This must come before the custom colours below, which write "custom" under the same keyword.
    KRFxLegacyWriteScheme<PC>(pSet, values);
    KRFxLegacyWriteLogarithmic<PC>(pSet, values);
    KRFxLegacyWriteAboveBelow<PC>(pSet, values);
    KRFxLegacyWriteUndefinedOpacity<PC>(pSet, values);
    // Interpolated modes take their colour count from the interpolated levels and ignore the level
    // groups. From produceColorMappers that count is below 100 here, because larger ones were
    // handled earlier.
    if (values.iMode != 0)
    {
        KRFxLegacySet(pSet, PC::NUM_COLORS, zvl::Variant(values.iInterpolatedLevels));
        return;
    }
    // hasUniformLevels also says true for a legend without a count, so this case does occur; the
    // set then keeps the entries written so far and no colour count.
    if (!values.bNumLevels) return;
    KRFxLegacySet(pSet, PC::NUM_COLORS, zvl::Variant(values.iNumLevels));
    if (!bCustomColors) return;
    std::vector<zvl::Variant> aColors;
    zvl::Color3f color;
    // Colours are collected in tree order, and a level without a top colour adds no entry.
    for (const KRLegacyPropertyGroupAPI* pLevel : apLevels)
        if (KRFxLegacyLookups::ReadColor(*pLevel, KR_PC_LL_TOP_COLOR, &color)) aColors.emplace_back(color);
    KRFxLegacySet(pSet, PC::COLOR_SCHEME, zvl::Variant("custom"));
    KRFxLegacySet(pSet, PC::LEVEL_COLORS, zvl::Variant(aColors));
}

// Levels at given values: written only when the levels give one value more
// than colours.
void KRFxLegacyWriteLevelValuesMapper(zvl::PropertySet* pSet, const KRFxLegacyLegendValues& values,
                                      const std::vector<const KRLegacyPropertyGroupAPI*>& apLevels)
{
    using PC = KRFxPC_ColorMapperFilledContours;
    KRFxLegacySet(pSet, PC::CONTEXT_RESULT_ID, zvl::Variant(values.iResultID));
    KRFxLegacyWriteUndefinedOpacity<PC>(pSet, values);
    KRFxLegacyWriteLogarithmic<PC>(pSet, values);
    KRFxLegacyWriteAboveBelow<PC>(pSet, values);
    // hasUniformLevels answers false only after it has found a count equal to the number of level
    // groups, so a legend that produceColorMappers sends here has one.
    if (!values.bNumLevels) return;
    std::vector<zvl::Variant> aColors;
    std::vector<zvl::Variant> aValues;
    for (size_t k = 0; k < apLevels.size(); ++k)
    {
        const KRLegacyPropertyGroupAPI& level = *apLevels[k];
        zvl::Color3f color;
        if (KRFxLegacyLookups::ReadColor(level, KR_PC_LL_TOP_COLOR, &color)) aColors.emplace_back(color);
        // The first level gives its lower bound and each level its upper one. Levels 0 to 1, 1 to
        // 5 and 5 to 20 give the values 0, 1, 5, 20 and three colours. This follows tree order,
        // not the level index, so it relies on the groups lying in ascending order.
        if (k == 0 && KRFxLegacyHas(level, KR_PF_LL_RANGE_MIN))
            aValues.emplace_back(KRFxLegacyFloatAsDouble(level, KR_PF_LL_RANGE_MIN));
        if (KRFxLegacyHas(level, KR_PF_LL_RANGE_MAX))
            aValues.emplace_back(KRFxLegacyFloatAsDouble(level, KR_PF_LL_RANGE_MAX));
    }
    // If one of three levels lacked its colour there would be four values for two colours, and no
    // pairing would hold. The set is already in the collection by then and stays there with just
    // the entries written above.
    if (aValues.size() != aColors.size() + 1) return;
    KRFxLegacySet(pSet, PC::COLOR_SCHEME, zvl::Variant("custom"));
    KRFxLegacySet(pSet, PC::LEVEL_COLORS, zvl::Variant(aColors));
    KRFxLegacySet(pSet, PC::LEVEL_VALUES, zvl::Variant(aValues));
}

// The legend's appearance: from the view settings, then from the legend.
void KRFxLegacyWriteLegendSet(zvl::PropertySet* pSet, const KRFxLegacyLegendValues& values,
                              bool bForceUniformSpacing, const KRLegacyPropertyGroupAPI* pLegend,
                              const KRLegacyPropertyGroupAPI* pViewSettings, const KRLegacyPropertyGroupAPI* pBackground)
{
    using PC = KRFxPC_OverlayColorLegend;
    KRFxLegacySet(pSet, PC::CONTEXT_RESULT_ID, zvl::Variant(values.iResultID));
    KRFxLegacySet(pSet, PC::FORCE_UNIFORM_LEVEL_SPACING, zvl::Variant(bForceUniformSpacing));
    // The view settings apply to all legends and go first, so that the legend's own display mode
    // and contrast colour, written later under the same keywords, have the last word.
    if (pViewSettings)
    {
        zvl::Color3f textColor;
        if (KRFxLegacyLookups::ReadColor(*pViewSettings, KR_PC_VS_DS_TEXT_COLOR, &textColor))
        {
            KRFxLegacySet(pSet, PC::TEXT_COLOR, zvl::Variant(textColor));
            KRFxLegacySet(pSet, PC::LINE_COLOR, zvl::Variant(textColor));
        }
        bool bShowLegend = true;
        // Only an explicit false hides the legend; a missing or true flag writes nothing.
        if (KRFxLegacyLookups::ReadBool(*pViewSettings, KR_PB_VS_SHOW_LEGEND, &bShowLegend) && !bShowLegend)
            KRFxLegacySet(pSet, PC::VISIBILITY_MODE, zvl::Variant("never"));
    }
    if (!pLegend) return;
    const KRLegacyPropertyGroupAPI& legend = *pLegend;
    int iValue = 0;
    // Mode 1 shows the legend even if the view settings have just written "never". Values other
    // than 1 and 2 leave the view's choice in place.
    if (KRFxLegacyLookups::ReadInt(legend, KR_PI_CL_DISPLAY_MODE, &iValue) && (iValue == 1 || iValue == 2))
        KRFxLegacySet(pSet, PC::VISIBILITY_MODE, zvl::Variant(iValue == 1 ? "always" : "never"));
    bool bContrast = false;
    // The contrast colour is derived from the background, so without a background group the text
    // colour from the view settings stands.
    if (KRFxLegacyLookups::ReadBool(legend, KR_PB_CL_DRAW_TEXT_CONTRAST_COLOR, &bContrast) && bContrast && pBackground)
    {
        int iBackgroundType = KRFX_LEGACY_BACKGROUND_TYPE_UNSET;
        KRFxLegacyLookups::ReadInt(*pBackground, KR_PI_BG_TYPE, &iBackgroundType);
        // Background type 1 is judged by its bottom left colour; other types, including an
        // unstated one, by the centre colour.
        const KRByteColor reference = KRFxLegacyByteColor(
            *pBackground, iBackgroundType == 1 ? KR_PC_BG_BOTTOM_LEFT_COLOR : KR_PC_BG_CENTER_COLOR);
        // Bright backgrounds get black text and lines, the rest white; a brightness of exactly 0.5
        // gives white.
        const zvl::Color3f contrast =
            KRRGBColor(reference).GetBrightness() > 0.5f ? zvl::Color3f(0.0f, 0.0f, 0.0f) : zvl::Color3f(1.0f, 1.0f, 1.0f);
        KRFxLegacySet(pSet, PC::TEXT_COLOR, zvl::Variant(contrast));
        KRFxLegacySet(pSet, PC::LINE_COLOR, zvl::Variant(contrast));
    }
    float fValue = 0.0f;
    if (KRFxLegacyLookups::ReadFloat(legend, KR_PF_CL_SCALE_CONSTANT_TERM, &fValue))
        KRFxLegacySet(pSet, PC::USER_SCALING_CONSTANT, zvl::Variant(static_cast<double>(fValue)));
    if (KRFxLegacyLookups::ReadFloat(legend, KR_PF_CL_SCALE_FIRST_DEGREE_TERM, &fValue))
        KRFxLegacySet(pSet, PC::USER_SCALING_FIRST_DEGREE, zvl::Variant(static_cast<double>(fValue)));
    bool bAutoDescription = true;
    const KRPropertyValue* pDescription = legend.GetPropertyByID(KR_PS_CL_DESCRIPTION);
    // The description becomes a title only if the legend explicitly turns the automatic
    // description off. Text stored beside a true or missing flag is ignored.
    if (pDescription && KRFxLegacyLookups::ReadBool(legend, KR_PB_CL_AUTO_DESCRIPTION, &bAutoDescription) &&
        !bAutoDescription)
        KRFxLegacySet(pSet, PC::CUSTOM_LEGEND_TITLE, zvl::Variant(KRFxLegacyText(pDescription->GetString())));
    // The bounds test also protects the array lookup below, as the number comes from the legacy
    // group.
    if (KRFxLegacyLookups::ReadInt(legend, KR_PI_CL_DRAW_ABOVE_BELOW_COLORS, &iValue) && iValue >= 0 && iValue <= 2)
    {
        static const char* const s_apszMarkerModes[] = {"never", "always", "auto"};
        KRFxLegacySet(pSet, PC::ABOVE_BELOW_RANGE_MARKER_MODE, zvl::Variant(s_apszMarkerModes[iValue]));
    }
}

} // namespace

void KRFxLegacyPropertyConverter::produceColorMappers(const KRFxLegacyGroupLookups& lookups,
                                                      zvl::PropertySetCollection* propSetCollection) const
{
    // The map's key order produces the ascending result ids of the output, whatever the order of
    // the groups in the tree.
    std::map<int, KRFxLPC_ScalarSettingsBundleAPI> bundles;
    const KRLegacyPropertyGroupAPI* pViewSettings = nullptr;
    const KRLegacyPropertyGroupAPI* pBackground = nullptr;
    for (int i = 0; i < lookups.GetNumGroups(); ++i)
    {
        const KRLegacyPropertyGroupAPI* group = lookups.GetGroup(i);
        if (!group) continue;
        // One pass gathers everything before a set is written, so a legend may precede its scalar
        // settings or its levels. When a kind other than levels occurs twice for the same key, the
        // later group wins; levels accumulate in tree order.
        switch (group->GetClassType())
        {
        case KR_CT_SCALAR_SETTINGS:
            // The result test must precede the map access, since operator[] creates a bundle and
            // each bundle yields a legend set.
            if (lookups.isScalarResult(group->GetContext(1))) bundles[group->GetContext(1)].m_pScalarSettings = group;
            break;
        case KR_CT_COLOR_LEGEND_SETTINGS:
            // A legend group names its result in the second context and counts only if the first
            // is 0, whereas scalar settings name it in the first.
            if (group->GetContext(1) == 0 && lookups.isScalarResult(group->GetContext(2)))
                bundles[group->GetContext(2)].m_pColorLegendSettings = group;
            break;
        case KR_CT_COLOR_LEGEND_LEVEL:
            if (lookups.isScalarResult(group->GetContext(2)))
                bundles[group->GetContext(2)].m_apColorLegendLevels.push_back(group);
            break;
        case KR_CT_VIEW_SETTINGS: pViewSettings = group; break;
        case KR_CT_BACKGROUND: pBackground = group; break;
        default: break;
        }
    }

    SetCache sets(propSetCollection);
    // Shared by all results of this call: ten results with 12 levels and the same colouring need
    // one built-in lookup.
    LevelColorCache levelColors;
    for (const auto& entry : bundles)
    {
        // A copy, because the tests take a non-const pointer while the loop sees const entries.
        // Just pointers are copied; the groups stay in the tree.
        KRFxLPC_ScalarSettingsBundleAPI bundle = entry.second;
        const KRFxLegacyLegendValues values =
            KRFxLegacyReadLegendValues(entry.first, bundle.m_pScalarSettings, bundle.m_pColorLegendSettings);
        const std::vector<const KRLegacyPropertyGroupAPI*>& apLevels = bundle.m_apColorLegendLevels;
        if (bundle.m_pColorLegendSettings)
        {
            // The order of the tests decides. Mode 0 with a two-coloured level gives the gradient;
            // mode 1 with 256 interpolated levels the continuous mapper, with 20 the uniform one;
            // mode 0 with even levels the uniform mapper, with uneven ones the level values. The
            // uniformity test runs only in mode 0, since other modes don't draw on the level
            // groups.
            if (values.iMode == 0 && hasDifferentTopAndBottomColorLevels(&bundle))
                KRFxLegacyWriteGradientMapper(sets.append(KRFxPC_ColorMapperContinuous::classType()), values, apLevels);
            else if (values.iMode != 0 && values.iInterpolatedLevels >= KRFX_LEGACY_CONTINUOUS_LEVELS)
            {
                // Other interpolated modes of so many levels have no mapper.
                if (values.iMode == 1)
                    KRFxLegacyWriteContinuousMapper(sets.append(KRFxPC_ColorMapperContinuous::classType()), values);
            }
            else if (values.iMode != 0 || hasUniformLevels(&bundle))
            {
                zvl::PropertySet* pSet = sets.append(KRFxPC_ColorMapperFilledContoursUniform::classType());
                // The colour comparison is limited to the case that can use its answer:
                // KRFxLegacyWriteUniformMapper returns before the custom colours in other modes or
                // without a count.
                const bool bCustom =
                    values.iMode == 0 && values.bNumLevels && hasCustomLevelsColorScheme(&bundle, &levelColors);
                KRFxLegacyWriteUniformMapper(pSet, values, apLevels, bCustom);
            }
            else
                KRFxLegacyWriteLevelValuesMapper(sets.append(KRFxPC_ColorMapperFilledContours::classType()), values,
                                                 apLevels);
        }
        // Runs for every bundle, also when no legend group or no mapper exists. A logarithmic
        // legend always forces uniform spacing, and a linear one only if its stored level sizes
        // agree.
        KRFxLegacyWriteLegendSet(sets.append(KRFxPC_OverlayColorLegend::classType()), values,
                                 values.bLogarithmic || hasEqualSizeLevels(&bundle), bundle.m_pColorLegendSettings,
                                 pViewSettings, pBackground);
    }
}
