// The colour legend's overlay: filling the scene library's legend overlay,
// tick-mark values, number labels and the above/below boxes. A continuous
// legend that marks its range ends hands the overlay its own tick values
// (nice numbers and both ends) rather than asking for the overlay's nice
// numbers, which know nothing of the ends.

#include "KROColorLegend.h"

#include "Foundation/KROMath.h"
#include "Foundation/KROUtils.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlAssert.h"
#include "zvlOverlayColorLegendContinuousDomain.h"
#include "zvlString.h"

#include <algorithm>
#include <cmath>

// Transfers the legend's state to the overlay in one pass: plain settings first, then markers,
// then tick marks, and last the above and below boxes. An overlay may be configured again and
// again, so each mode that an earlier call could have switched on is switched off or cleared here
// too. A null overlay ends the call with an assertion.
void KRColorLegend::configureOverlayColorLegend(zvl::OverlayColorLegendContinuousDomain* pOverlay)
{
    ZVL_ASSERT_RETURN(pOverlay, );
    using Overlay = zvl::OverlayColorLegendContinuousDomain;
    // Levels and range are read further down, so a stale legend has to be regenerated before
    // anything is handed over.
    if (m_bDirty)
        Generate();
    pOverlay->setupFromScalarMapper(this);
    pOverlay->setResultId(m_typeID.iID);
    pOverlay->setTitle(KRZvlConvertApi::toString(m_sDescription));
    pOverlay->setTextColor(KRZvlConvertApi::toColor3f(m_textColor));
    pOverlay->setLineColor(KRZvlConvertApi::toColor3f(m_linesColor));
    pOverlay->setLineWidth(m_iLineWidth);
    pOverlay->setLegendBarWidth(m_iLegendBarWidth);
    pOverlay->setNumericFormat(m_cNumericFormat);
    pOverlay->setNumericPrecision(m_iNumericPrecision);
    pOverlay->setOverrideTickMarksText(KRZvlConvertApi::toString(m_sAllTickMarksOverrideText));
    pOverlay->setUseTextColorBasedOnBackgroundBrightness(m_bDrawTextUsingContrastingColor);
    pOverlay->setDrawLegendWithMinimumValueOnTop(m_bDrawLegendWithMinimumValueOnTop);
    pOverlay->setSkipOverlappingTickMarkLabels(m_bSkipOverlappingTickMarkLabels);
    pOverlay->setMarkerBoxHeight(m_fMarkerBoxHeight);
    pOverlay->setMarkerVerticalMargin(m_fMarkerVerticalMargin);
    pOverlay->setMinimumTickMarksDistance(m_fMinTickMarkTextDistance);

    // The enum value is passed on as a number, so it is checked against the overlay's range first.
    // A value outside 0 to 4 leaves the position the overlay already had; the direction below is
    // treated the same way.
    const int iPosition = static_cast<int>(m_tickMarksPosition);
    if (iPosition >= 0 && iPosition <= 4)
        pOverlay->setTickMarksPosition(Overlay::TickMarksPosition(iPosition));
    const int iDirection = static_cast<int>(m_direction);
    if (iDirection == 0 || iDirection == 1)
        pOverlay->setDirection(Overlay::Direction(iDirection));

    if (m_bSingleColorZeroRangeMode)
        pOverlay->setSingleColorZeroRangeMode(KRZvlConvertApi::toColor3f(m_singleColorZeroRangeColor));
    else
        pOverlay->disableSingleColorZeroRangeMode();

    // Markers accumulate in the overlay. Without this a second call would show the custom markers,
    // and the Above and Below boxes added at the end, twice.
    pOverlay->clearCustomMarkers();
    for (size_t i = 0; i < m_aMarkerPositions.size(); ++i)
    {
        // Position 0 stays 0 and any other value becomes 1, so the overlay gets one of its two
        // positions whatever was stored.
        pOverlay->addCustomMarker(Overlay::MarkerPosition(static_cast<int>(m_aMarkerPositions[i]) == 0 ? 0 : 1),
                                  KRZvlConvertApi::toColor3ub(m_aMarkerColors[i]),
                                  KRZvlConvertApi::toString(m_aMarkerTexts[i]));
    }
    pOverlay->setWidthToFitText();
    // The overlay gets domain values and applies constant + factor * value for its labels, which
    // is why the tick values set below have to be free of that scaling.
    pOverlay->setNumericScaling(m_dUserScaleConstant, m_dUserScaleFirst);

    // A levels legend with a single level has no inner boundaries to mark and takes the continuous
    // branch with the interpolated legends.
    if (m_mode == KR_LEGEND_LEVELS && GetNumLevels() > 1)
    {
        pOverlay->setForceUniformTickMarkSpacing(m_bForceUniformTickMarkSpacing);
        pOverlay->setTickMarksThroughLegendBar(true);
    }
    else
    {
        pOverlay->setForceUniformTickMarkSpacing(false);
        pOverlay->setTickMarksThroughLegendBar(m_bDrawTickMarksInterpolatedOverLegend);
        if (!m_adCustomInterpolatedTickMarks.empty())
        {
            std::vector<double> adInRange;
            for (double d : m_adCustomInterpolatedTickMarks)
            {
                // Ticks outside the legend range are dropped. If none is left, the overlay still
                // gets the empty list and does not fall back to nice numbers.
                if (m_range.ValueInRange(d))
                    adInRange.push_back(d);
            }
            pOverlay->setTickValues(adInRange, this);
            pOverlay->setForceUniformTickMarkSpacing(m_bForceUniformTickMarkSpacing);
        }
        else
        {
            // The overlay's own nice numbers cannot know that the range ends
            // are to be marked: with that flag set it gets the legend's tick
            // values, which carry the ends, as domain values.
            const std::vector<double> adTicks = m_bDrawTopAndBottomTickMarks ? CurrentTickValuesInDomain()
                                                                             : std::vector<double>();
            // The list is empty when the end marks are off, and also when no ticks could be
            // computed, for example with a scale factor of 0. The overlay's own nice numbers then
            // take over.
            if (!adTicks.empty())
                pOverlay->setTickValues(adTicks, this);
            else if (m_bLogarithmic)
                pOverlay->setupNiceNumbersTickmarksLogarithmic(m_iMaxNumTickMarks, this);
            else
                pOverlay->setupNiceNumbersTickmarks(m_iMaxNumTickMarks, this);
        }
    }

    if (NeedToDrawLegendAboveAndBelow())
    {
        pOverlay->addCustomMarker(Overlay::MarkerPosition(0), KRZvlConvertApi::toColor3ub(m_aboveColor),
                                  zvl::String("Above"));
        pOverlay->addCustomMarker(Overlay::MarkerPosition(1), KRZvlConvertApi::toColor3ub(m_belowColor),
                                  zvl::String("Below"));
    }
}

// Returns the level boundaries: n levels give n + 1 values, the minimum of the first level
// followed by the maximum of each. Levels 0 to 10 and 10 to 25 give 0, 10, 25. This relies on the
// levels being adjacent and ascending, as the minimum of a later level is not looked at. An
// interpolated legend returns an empty array.
zvl::Array<double> KRColorLegend::tickValuesHint() const
{
    zvl::Array<double> aValues;
    if (m_mode == KR_LEGEND_INTERPOLATED)
        return aValues;
    const int n = m_aLevels.GetSize();
    ZVL_ASSERT_RETURN(m_aLevels.GetSize() > 0, aValues);
    aValues.resize(static_cast<size_t>(n) + 1);
    aValues[0] = m_aLevels.GetData(0)->GetRange().min;
    for (int i = 0; i < n; ++i)
        aValues[static_cast<size_t>(i) + 1] = m_aLevels.GetData(i)->GetRange().max;
    return aValues;
}

int KRColorLegend::version() const
{
    return 0;
}

// Custom ticks and end marks exclude each other. Setting a list turns the end marks off, and
// setting an empty list turns them on again, whatever the flag was before.
void KRColorLegend::SetCustomInterpolatedTickMarks(const std::vector<double>& adValues)
{
    m_adCustomInterpolatedTickMarks = adValues;
    m_bDrawTopAndBottomTickMarks = adValues.empty();
}

// Fills two parallel lists: tick values in user scaled units and their normalized positions along
// the bar. Custom ticks are taken over in the order given; otherwise ticks are placed at multiples
// of a nice step, kept clear of the range ends, and sorted. Both lists stay empty when no step can
// be found.
void KRColorLegend::GetCurrentInterpolatedTickMarks(std::vector<double>* padValues,
                                                    std::vector<double>* padNormalized) const
{
    ZVL_ASSERT_RETURN(padValues && padNormalized, );
    padValues->clear();
    padNormalized->clear();
    std::vector<double>& values = *padValues;
    if (!m_adCustomInterpolatedTickMarks.empty())
    {
        values = m_adCustomInterpolatedTickMarks;
    }
    else
    {
        const double a = m_dUserScaleConstant + m_dUserScaleFirst * m_range.min;
        const double b = m_dUserScaleConstant + m_dUserScaleFirst * m_range.max;
        // Written as a negation so that NaN is rejected along with an empty range. A zero factor
        // makes a and b equal and a negative one swaps them, so neither yields ticks.
        if (!(b - a > 0.0))
            return;
        if (m_bLogarithmic)
        {
            const double la = std::log10(a);
            const double lb = std::log10(b);
            const double dStep = KRNiceNumber(static_cast<float>((lb - la) / m_iMaxNumTickMarks));
            const double dLoops = dStep > 0.0 ? std::trunc((lb - la) / dStep) : 0.0;
            // A non-finite span (a range from zero or below) has no ticks.
            if (!(dStep > 0.0) || !std::isfinite(dLoops))
                return;
            // The floor puts t at or below the lower end, so the first step moves it inside and
            // the second skips a tick closer than 0.3 steps to the end. With a lower exponent of
            // 0.9 and a step of 1, t goes from 0 to 1 to 2, so the first inner tick is 100 and not
            // 10, which would crowd the end mark at about 7.9.
            double t = std::floor(la / dStep) * dStep;
            if (t < la + 0.3 * dStep)
                t += dStep;
            if (t < la + 0.3 * dStep)
                t += dStep;
            // From 1 to 1000 with a step of 1 the three passes add 10 and 100; the third finds t =
            // 3 above 2.7 and adds nothing. With the two ends this makes 1, 10, 100, 1000.
            for (long long i = 0; i < static_cast<long long>(dLoops); ++i)
            {
                if (t < lb - 0.3 * dStep)
                {
                    values.push_back(std::pow(10.0, t));
                    t += dStep;
                }
            }
            // The logarithmic ticks include both ends without asking the end mark flag, unlike the
            // linear ones below.
            values.push_back(a);
            values.push_back(b);
        }
        else
        {
            const float fStep = KRNiceNumber(static_cast<float>((b - a) / m_iMaxNumTickMarks));
            // The step is a divisor from here on, so a vanishing one has to leave first.
            if (KRFeqZero(fStep))
                return;
            const double dStep = fStep;
            const int iLoops = KRFloatDIV(static_cast<float>(b - a), fStep);
            // A range on one side of zero is walked upwards from its lower end. From 12 to 47 with
            // a step of 10, t starts at 20, past the lower end and its margin, and the ticks are
            // 20, 30 and 40.
            if ((a > 0.0 && b > 0.0) || (a < 0.0 && b < 0.0))
            {
                double t = static_cast<double>(KRFloatDIV(static_cast<float>(a), fStep)) * dStep;
                if (t < a)
                    t += dStep;
                if (t < a + 0.3 * dStep)
                    t += dStep;
                for (int i = 0; i < iLoops; ++i)
                {
                    if (t < b - 0.3 * dStep)
                    {
                        values.push_back(t);
                        t += dStep;
                    }
                }
            }
            else
            {
                // A range that spans or touches zero is walked from zero outwards, so that zero
                // itself is a tick. From -24 to 26 with a step of 10 this loop adds 0, 10 and 20,
                // and the one below adds -20 and -10.
                double t = 0.0;
                for (int i = 0; i < iLoops; ++i)
                {
                    // The margin also leaves out the zero tick when b is 0, where it would
                    // coincide with the upper end mark.
                    if (b - 0.2 * dStep > std::fabs(t))
                    {
                        values.push_back(t);
                        t += dStep;
                    }
                }
                const int iBelow = KRFloatDIV(static_cast<float>(std::fabs(a)), fStep);
                t = -static_cast<double>(iBelow) * dStep;
                if (t < a)
                    t += dStep;
                if (t < a + 0.2 * dStep)
                    t += dStep;
                for (int i = 0; i < iBelow; ++i)
                {
                    // Stops short of zero, which the upward loop has handled. The tolerance
                    // absorbs the rounding that builds up in t, so a tiny negative value is not
                    // added as a second zero.
                    if (t < -0.2 * dStep)
                    {
                        values.push_back(t);
                        t += dStep;
                    }
                }
            }
            if (m_bDrawTopAndBottomTickMarks)
            {
                values.push_back(a);
                values.push_back(b);
            }
        }
        // The ends are appended last and the negative ticks follow the positive ones, so the order
        // has to be restored.
        std::sort(values.begin(), values.end());
    }
    padNormalized->reserve(values.size());
    // The normalized position is defined on domain values, so the user scaling is taken off first.
    for (double v : values)
        padNormalized->push_back(normalizedValue((v - m_dUserScaleConstant) / m_dUserScaleFirst));
}

// The ticks of GetCurrentInterpolatedTickMarks with the user scaling undone. With constant 32 and
// factor 1.8 a tick at 50 becomes 10. A factor of 0 cannot be undone and gives an empty list.
std::vector<double> KRColorLegend::CurrentTickValuesInDomain() const
{
    std::vector<double> adValues;
    std::vector<double> adNormalized;
    GetCurrentInterpolatedTickMarks(&adValues, &adNormalized);
    std::vector<double> adDomain;
    if (m_dUserScaleFirst == 0.0)
        return adDomain;
    adDomain.reserve(adValues.size());
    for (double v : adValues)
    {
        const double d = (v - m_dUserScaleConstant) / m_dUserScaleFirst;
        if (std::isfinite(d))
            adDomain.push_back(d);
    }
    return adDomain;
}

// A marker is one index across three vectors. They must grow and shrink together, as the readers
// take their count from one and index all of them.
void KRColorLegend::AddCustomMarker(MarkerPosition position, const KRByteColor& color, const KRString& sText)
{
    m_aMarkerPositions.push_back(position);
    m_aMarkerColors.push_back(color);
    m_aMarkerTexts.push_back(sText);
}

// Any of the output pointers may be null. With an index out of range the outputs are left as they
// were.
void KRColorLegend::GetCustomMarker(int iIndex, MarkerPosition* pPosition, KRByteColor* pColor,
                                    KRString* psText) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < CustomMarkerCount(), );
    const size_t i = static_cast<size_t>(iIndex);
    if (pPosition)
        *pPosition = m_aMarkerPositions[i];
    if (pColor)
        *pColor = m_aMarkerColors[i];
    if (psText)
        *psText = m_aMarkerTexts[i];
}

void KRColorLegend::ClearCustomMarkers()
{
    m_aMarkerPositions.clear();
    m_aMarkerColors.clear();
    m_aMarkerTexts.clear();
}

// The user scaling is applied here, so callers pass domain values. A result close to zero is set
// to exactly 0, which avoids labels such as -0.00.
KRString KRColorLegend::FormatNumber(double dValue, const KRString& sText) const
{
    double v = ConvertValueUserScaling(dValue);
    if (KRFeqZero(v))
        v = 0.0;
    const zvl::String sLabel =
        zvl::String("%1 %2").arg(v, 0, m_cNumericFormat, m_iNumericPrecision, L' ').arg(KRZvlConvertApi::toString(sText), 0, L' ');
    return KRZvlConvertApi::toKRString(sLabel);
}

// The on and off settings decide directly. Otherwise the boxes are left out only if both outer
// colours equal the colours at the ends of the legend, since they would then show nothing new.
// Legends whose type is not 0 have no such boxes.
bool KRColorLegend::NeedToDrawLegendAboveAndBelow() const
{
    if (m_type != KRLegendType(0))
        return false;
    switch (m_drawAboveBelowColors)
    {
    case KR_ON: return true;
    case KR_OFF: return false;
    default: break;
    }
    // Without a colour table there is nothing to show that the ends match.
    if (!m_pLevelColors || m_iNumLevelColors < 1)
        return true;
    const bool bBelowMatches = m_belowColor.IsEqual(m_pLevelColors[KR_LEGEND_START_IDX], 3);
    // Three reserved entries precede the samples, so the last of N samples is at N + 2: with 5
    // samples that is index 7.
    const bool bAboveMatches = m_aboveColor.IsEqual(m_pLevelColors[m_iNumLevelColors + 2], 3);
    return !(bBelowMatches && bAboveMatches);
}
