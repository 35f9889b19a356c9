// Vector settings write straight through to the result's engine vector
// settings; the public enumerations reach the engine's numbering through
// small tables with fixed fallbacks.

#include "Model/qlnUgVectorSettings_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"

#include "DisplayModel/KROVectorSettings.h"

#include <algorithm>
#include <climits>

namespace qln {
namespace ug {

// A new object is bound to no engine settings; setKRVectorSettings has to bind one before any
// setter can take effect.
VectorSettingsPrivate::VectorSettingsPrivate() = default;
VectorSettingsPrivate::~VectorSettingsPrivate() = default;

// Only the binding changes: values already written stay in the previous engine object and are not
// carried over to the new one.
void VectorSettingsPrivate::setKRVectorSettings(KRVectorSettings* settings) { m_krVectorSettings = settings; }

// The one gate to the engine object, for reads too, so an unbound use is reported here. The result
// can be null, which is why each setter tests it before writing.
KRVectorSettings* VectorSettingsPrivate::writeSettings() const
{
    QLNUG_CHECK_AS(m_krVectorSettings.notNull(), "m_krVectorSettings.notNull()",
                   "The vector settings are not bound to engine settings");
    return m_krVectorSettings.p();
}

// Getters always have an object to read: when nothing is bound they return the values of a newly
// constructed engine settings object.
const KRVectorSettings& VectorSettingsPrivate::readSettings() const
{
    // One instance shared by all unbound readers, created on the first call. It must never be
    // written to, hence the const return type.
    static const zvl::ref<KRVectorSettings> s_defaults(new KRVectorSettings);
    const KRVectorSettings* settings = writeSettings();
    return settings ? *settings : *s_defaults;
}

VectorSettings::VectorSettings() : m_pimpl(new VectorSettingsPrivate) {}
VectorSettings::~VectorSettings() = default;

// The mode decides which of two separate engine values takes the factor; this method leaves the
// other alone. After (RELATIVE, 0.1) and then (ABSOLUTE, 2.0), autoscaling is off and the vector
// scale factor is 2.0, while 0.1 was written only to the extent ratio.
void VectorSettings::setScaleFactor(ScaleMode mode, double factor)
{
    KRVectorSettings* settings = m_pimpl->writeSettings();
    if (!settings) return;
    static_cast<void>(settings->EnableAutoScale(mode == RELATIVE));
    if (mode == RELATIVE)
        static_cast<void>(settings->SetMaxVectorModelExtentRatio(factor));
    else
        static_cast<void>(settings->SetVectorScaleFactor(factor));
}

VectorSettings::ScaleMode VectorSettings::scaleMode() const
{
    return m_pimpl->readSettings().IsAutoscalingEnabled() ? RELATIVE : ABSOLUTE;
}

// The number means nothing without scaleMode(): with autoscaling on it is a ratio to the model
// extent, otherwise a plain factor.
double VectorSettings::scaleFactor() const
{
    const KRVectorSettings& settings = m_pimpl->readSettings();
    return settings.IsAutoscalingEnabled() ? settings.GetMaxVectorModelExtentRatio() : settings.GetVectorScaleFactor();
}

void VectorSettings::setResultInLocalCoordinates(bool local)
{
    if (KRVectorSettings* settings = m_pimpl->writeSettings()) settings->SetLocalCoordinates(local);
}

bool VectorSettings::resultInLocalCoordinates() const { return m_pimpl->readSettings().GetLocalCoordinates(); }

// A mode other than COLOR_BY_FRINGES is written as the single colour, whereas colorMode() reads
// any engine mode other than the single colour as COLOR_BY_FRINGES.
void VectorSettings::setColorMode(ColorMode mode)
{
    if (KRVectorSettings* settings = m_pimpl->writeSettings())
        static_cast<void>(settings->SetColorMode(mode == COLOR_BY_FRINGES ? KR_VECTOR_COLOR_SCALAR_LEGEND
                                                                          : KR_VECTOR_COLOR_SINGLE));
}

VectorSettings::ColorMode VectorSettings::colorMode() const
{
    return m_pimpl->readSettings().GetColorMode() == KR_VECTOR_COLOR_SINGLE ? SINGLE : COLOR_BY_FRINGES;
}

// The range is checked before the conversion to the engine's byte colour. A component such as 0.5,
// which lies between 127/255 and 128/255, may therefore read back slightly changed.
void VectorSettings::setSingleVectorColor(const qln::Color3f& color)
{
    QLNUG_CHECK(color.isValid(), "Invalid color specified. All components must be in the 0.0 to 1.0 range.");
    if (KRVectorSettings* settings = m_pimpl->writeSettings())
        static_cast<void>(settings->SetColor(Convert::toKRByteColor(color)));
}

qln::Color3f VectorSettings::singleVectorColor() const { return Convert::toColor3f(m_pimpl->readSettings().GetColor()); }

// Zero and negative widths are rejected by the check, before the engine settings are looked up.
void VectorSettings::setSimpleVectorLineWidth(int width)
{
    QLNUG_CHECK(width > 0, "Invalid simple vector line width specified. Need to be greater than 0.");
    if (KRVectorSettings* settings = m_pimpl->writeSettings()) settings->SetSimpleVectorLineWidth(width);
}

int VectorSettings::simpleVectorLineWidth() const { return m_pimpl->readSettings().GetSimpleVectorLineWidth(); }

void VectorSettings::setVectorType(VectorType type)
{
    // The plain arrow is the fallback for any type the two tests below do not match.
    KRVectorType engine = KR_VECTORTYPE_ARROW;
    if (type == SYMMETRIC_ARROW) engine = KR_VECTORTYPE_SYMMETRIC_ARROW;
    if (type == REVERSE_SYMMETRIC_ARROW) engine = KR_VECTORTYPE_SYMMETRIC_REVERSE_ARROW;
    if (KRVectorSettings* settings = m_pimpl->writeSettings()) static_cast<void>(settings->SetVectorType(engine));
}

// An engine type outside the two symmetric ones reads as ARROW, so passing the result back to
// setVectorType would replace such a type with the plain arrow.
VectorSettings::VectorType VectorSettings::vectorType() const
{
    const KRVectorType engine = m_pimpl->readSettings().GetVectorType();
    if (engine == KR_VECTORTYPE_SYMMETRIC_ARROW) return SYMMETRIC_ARROW;
    return engine == KR_VECTORTYPE_SYMMETRIC_REVERSE_ARROW ? REVERSE_SYMMETRIC_ARROW : ARROW;
}

void VectorSettings::setDrawMode(DrawMode mode)
{
    if (KRVectorSettings* settings = m_pimpl->writeSettings())
        static_cast<void>(settings->SetDrawMode(mode == SIMPLE ? KR_VECTOR_DRAW_SIMPLE_LINES : KR_VECTOR_DRAW_ARROWS));
}

VectorSettings::DrawMode VectorSettings::drawMode() const
{
    return m_pimpl->readSettings().GetDrawMode() == KR_VECTOR_DRAW_SIMPLE_LINES ? SIMPLE : NORMAL;
}

void VectorSettings::setClampingRange(double min, double max)
{
    KRVectorSettings* settings = m_pimpl->writeSettings();
    if (!settings) return;
    // The range goes in before clamping is switched on, so clamping is never enabled here with the
    // earlier range still in place.
    static_cast<void>(settings->SetClampRange(min, max));
    static_cast<void>(settings->EnableClamping(true));
}

// Only the switch is cleared. The range stays in the engine settings and the range getters still
// return it, so test isClampingEnabled() before relying on them.
void VectorSettings::disableClamping()
{
    if (KRVectorSettings* settings = m_pimpl->writeSettings()) static_cast<void>(settings->EnableClamping(false));
}

bool VectorSettings::isClampingEnabled() const { return m_pimpl->readSettings().IsClampingEnabled(); }
double VectorSettings::clampingRangeMinimum() const { return m_pimpl->readSettings().GetClampRange().min; }
double VectorSettings::clampingRangeMaximum() const { return m_pimpl->readSettings().GetClampRange().max; }

// Filtering has its own range and switch, independent of clamping, so both can be on at once. As
// there, the range is stored before the switch is set.
void VectorSettings::setLengthFilteringRange(double min, double max)
{
    KRVectorSettings* settings = m_pimpl->writeSettings();
    if (!settings) return;
    static_cast<void>(settings->SetVisibleRange(min, max));
    static_cast<void>(settings->EnableFiltering(true));
}

// Leaves the visible range stored, as disableClamping() does with its own.
void VectorSettings::disableLengthFiltering()
{
    if (KRVectorSettings* settings = m_pimpl->writeSettings()) static_cast<void>(settings->EnableFiltering(false));
}

bool VectorSettings::isLengthFilteringEnabled() const { return m_pimpl->readSettings().IsFilteringEnabled(); }
double VectorSettings::lengthFilteringMinimum() const { return m_pimpl->readSettings().GetVisibleRange().min; }
double VectorSettings::lengthFilteringMaximum() const { return m_pimpl->readSettings().GetVisibleRange().max; }

// This and the two head proportions below are passed on as given, with no range check at this
// level.
void VectorSettings::setArrowShaftRelativeRadius(double radius)
{
    if (KRVectorSettings* settings = m_pimpl->writeSettings()) settings->SetShaftRelativeRadius(radius);
}

double VectorSettings::arrowShaftRelativeRadius() const { return m_pimpl->readSettings().GetShaftRelativeRadius(); }

void VectorSettings::setArrowHeadRelativeRadius(double radius)
{
    if (KRVectorSettings* settings = m_pimpl->writeSettings()) settings->SetHeadRelativeRadius(radius);
}

double VectorSettings::arrowHeadRelativeRadius() const { return m_pimpl->readSettings().GetHeadRelativeRadius(); }

void VectorSettings::setArrowHeadRelativeLength(double length)
{
    if (KRVectorSettings* settings = m_pimpl->writeSettings()) settings->SetHeadRelativeLength(length);
}

double VectorSettings::arrowHeadRelativeLength() const { return m_pimpl->readSettings().GetHeadRelativeLength(); }

// The engine flag has the opposite sense, so the value is negated here and again in the getter:
// show = true stores false.
void VectorSettings::setShowInteriorVectors(bool show)
{
    if (KRVectorSettings* settings = m_pimpl->writeSettings())
        static_cast<void>(settings->SetShowReferencedNodesOnly(!show));
}

bool VectorSettings::showInteriorVectors() const { return !m_pimpl->readSettings().GetShowReferencedNodesOnly(); }

// The engine takes an int, so larger values are capped: 4000000000 becomes 2147483647, where a
// bare cast could turn negative.
void VectorSettings::setDrawSkipBy(unsigned int skip)
{
    if (KRVectorSettings* settings = m_pimpl->writeSettings())
        settings->SetDrawSkipBy(static_cast<int>(std::min<unsigned int>(skip, INT_MAX)));
}

unsigned int VectorSettings::drawSkipBy() const
{
    const int skip = m_pimpl->readSettings().GetDrawSkipBy();
    // A negative engine value reads as 0; cast directly, -1 would become a huge unsigned number.
    return skip > 0 ? static_cast<unsigned int>(skip) : 0u;
}

// Capped at INT_MAX like the skip count, so a size_t too large for the engine's int cannot wrap to
// a small or negative count. Zero is passed on unchanged.
void VectorSettings::setDrawMaximumCount(size_t count)
{
    if (KRVectorSettings* settings = m_pimpl->writeSettings())
        settings->SetDrawMaxCount(static_cast<int>(std::min<size_t>(count, INT_MAX)));
}

size_t VectorSettings::drawMaximumCount() const
{
    const int count = m_pimpl->readSettings().GetDrawMaxCount();
    // Zero and negative engine counts both read as 0, so a caller cannot tell them apart.
    return count > 0 ? static_cast<size_t>(count) : 0;
}

} // namespace ug
} // namespace qln
