// Part settings are a typed window onto one engine part attribute record:
// each setter writes the record (which, once the frame set owns it, reports
// the change code that tells the display what to redo) and each getter reads
// it. The public draw styles fold the engine's style with its mesh and
// outline-mesh flags; opacity is the transparent flag with the alpha byte.

#include "Model/qlnUgPartSettings_p.h"

#include "Model/qlnUgPartSettingsTexture_p.h"
#include "qlnUgCheck_p.h"

#include "DisplayModel/KROFrameSetPartAttributes.h"

#include <algorithm>
#include <climits>

namespace qln {
namespace ug {

namespace {

const char* const kUgInvalidPartColor = "Invalid color specified. All components must be in the 0.0 to 1.0 range.";

// Engine draw style of public styles 0 to 7.
const KRDrawStyle kUgEngineDrawStyles[8] = {KR_DRAWSTYLE_SURFACE, KR_DRAWSTYLE_SURFACE, KR_DRAWSTYLE_SURFACE,
                                            KR_DRAWSTYLE_LINES,   KR_DRAWSTYLE_POINTS,  KR_DRAWSTYLE_OUTLINE,
                                            KR_DRAWSTYLE_HIDDEN_LINES, KR_DRAWSTYLE_NONE};

KRRGBColor ugPartRgb(const qln::Color3f& c) { return KRRGBColor(c.r(), c.g(), c.b()); }
qln::Color3f ugPartColor(const KRRGBColor& c) { return qln::Color3f(c.r, c.g, c.b); }
// Clamps before the signed cast so that a huge width can't turn negative: 3000000000 becomes
// 2147483647, and 5 stays 5.
int ugPartInt(unsigned int value) { return static_cast<int>(std::min<unsigned int>(value, INT_MAX)); }
// A negative engine value reads as 0; cast directly, -1 would come out as 4294967295.
unsigned int ugPartUnsigned(int value) { return value > 0 ? static_cast<unsigned int>(value) : 0u; }

} // namespace

// The texture object has to exist before the body runs, since setKRPartAttribs() passes the record
// on to it.
PartSettingsPrivate::PartSettingsPrivate() : m_texture(new PartSettingsTexture)
{
    // The local reference holds the new record until the members have taken their own references
    // to it.
    zvl::ref<KRFrameSetPartAttributes> record = new KRFrameSetPartAttributes;
    setKRPartAttribs(record.p());
}

PartSettingsPrivate::~PartSettingsPrivate() = default;

// Part and texture settings must share one record, so this is the place to rebind both; setting
// m_krPartAttribs alone would leave texture changes going to the old record. The getters and
// setters below use the record without a null test, so a real record is a precondition for them.
void PartSettingsPrivate::setKRPartAttribs(KRFrameSetPartAttributes* record)
{
    m_krPartAttribs = record;
    m_texture->m_pimpl->setKRPartAttribs(record);
}

PartSettings::PartSettings() : m_pimpl(new PartSettingsPrivate) {}
PartSettings::~PartSettings() = default;

size_t PartSettings::geometryIndex() const
{
    // The cast goes through unsigned int so that the id is widened without sign extension: model
    // id -1 of a fresh record reads as 4294967295, also where size_t has 64 bits.
    return static_cast<size_t>(static_cast<unsigned int>(m_pimpl->krPartAttribs()->GetFrameSetPartIdent().iModelID));
}

int PartSettings::partId() const { return m_pimpl->krPartAttribs()->GetFrameSetPartIdent().iPartID; }

bool PartSettings::visible() const { return m_pimpl->krPartAttribs()->GetPartAttributes().GetVisible(); }
void PartSettings::setVisible(bool visible)
{
    // The cast to void drops the engine setter's return value on purpose; the other setters here
    // do the same.
    static_cast<void>(m_pimpl->krPartAttribs()->GetPartAttributes().SetVisible(visible));
}

// Reverses setDrawStyle(). Styles with an engine counterpart of their own map directly and ignore
// the mesh flags; everything else counts as a surface, and the two flags then decide which kind.
PartSettings::DrawStyle PartSettings::drawStyle() const
{
    const KRPartAttributes& attributes = m_pimpl->krPartAttribs()->GetPartAttributes();
    switch (attributes.GetDrawStyle())
    {
        case KR_DRAWSTYLE_LINES: return LINES;
        case KR_DRAWSTYLE_POINTS: return POINTS;
        case KR_DRAWSTYLE_OUTLINE: return OUTLINE;
        case KR_DRAWSTYLE_HIDDEN_LINES: return HIDDEN_LINES_REMOVED;
        case KR_DRAWSTYLE_NONE: return NONE;
        default: break;
    }
    // Mesh is tested first, so it wins if a record has both flags set; setDrawStyle() never sets
    // both.
    if (attributes.GetMesh()) return SURFACE_MESH;
    return attributes.GetOutlineMesh() ? SURFACE_OUTLINE_MESH : SURFACE;
}

// Writes all three values on each call, so flags of an earlier style can't linger. SURFACE_MESH,
// for example, gives the engine surface style with mesh on and outline mesh off, and a later LINES
// turns both flags off again.
void PartSettings::setDrawStyle(DrawStyle style)
{
    const int index = static_cast<int>(style);
    KRPartAttributes& attributes = m_pimpl->krPartAttribs()->GetPartAttributes();
    // The range test guards the table lookup: a style cast from a number outside 0 to 7 is drawn
    // as a plain surface.
    static_cast<void>(attributes.SetDrawStyle(index >= 0 && index < 8 ? kUgEngineDrawStyles[index] : KR_DRAWSTYLE_SURFACE));
    static_cast<void>(attributes.SetMesh(style == SURFACE_MESH));
    static_cast<void>(attributes.SetOutlineMesh(style == SURFACE_OUTLINE_MESH));
}

// Fringes and contour lines are switched in the record's scalar attributes, unlike vectors and
// displacements, which are in its part attributes.
bool PartSettings::fringesVisible() const { return m_pimpl->krPartAttribs()->GetScalarAttributes().GetFringes(); }
void PartSettings::setFringesVisible(bool visible)
{
    static_cast<void>(m_pimpl->krPartAttribs()->GetScalarAttributes().SetFringes(visible));
}

bool PartSettings::contourLinesVisible() const
{
    return m_pimpl->krPartAttribs()->GetScalarAttributes().GetContourLines();
}
void PartSettings::setContourLinesVisible(bool visible)
{
    static_cast<void>(m_pimpl->krPartAttribs()->GetScalarAttributes().SetContourLines(visible));
}

bool PartSettings::vectorsVisible() const { return m_pimpl->krPartAttribs()->GetPartAttributes().GetVectors(); }
void PartSettings::setVectorsVisible(bool visible)
{
    static_cast<void>(m_pimpl->krPartAttribs()->GetPartAttributes().SetVectors(visible));
}

bool PartSettings::displacementVisible() const
{
    return m_pimpl->krPartAttribs()->GetPartAttributes().GetDisplacements();
}
void PartSettings::setDisplacementVisible(bool visible)
{
    static_cast<void>(m_pimpl->krPartAttribs()->GetPartAttributes().SetDisplacements(visible));
}

bool PartSettings::elementSetFilteringEnabled() const
{
    return m_pimpl->krPartAttribs()->GetPartAttributes().GetElementSetFiltering();
}
void PartSettings::setElementSetFilteringEnabled(bool enabled)
{
    static_cast<void>(m_pimpl->krPartAttribs()->GetPartAttributes().SetElementSetFiltering(enabled));
}

bool PartSettings::intersectable() const { return m_pimpl->krPartAttribs()->GetPartAttributes().GetIntersectable(); }
void PartSettings::setIntersectable(bool intersectable)
{
    static_cast<void>(m_pimpl->krPartAttribs()->GetPartAttributes().SetIntersectable(intersectable));
}

bool PartSettings::alwaysUsePolygonOffset() const
{
    return m_pimpl->krPartAttribs()->GetPartAttributes().GetForcePolygonOffset();
}
void PartSettings::setAlwaysUsePolygonOffset(bool always)
{
    static_cast<void>(m_pimpl->krPartAttribs()->GetPartAttributes().SetForcePolygonOffset(always));
}

int PartSettings::priority() const { return m_pimpl->krPartAttribs()->GetPartAttributes().GetRenderingOrderPriority(); }
void PartSettings::setPriority(int drawOrderPriority)
{
    // The largest value that passes is 99999. The check's answer isn't used here, so it does not
    // decide whether the value is written.
    QLNUG_CHECK_AS(drawOrderPriority <= 99999, "drawOrderPriority < 100000", "drawOrderPriority has to be < 100000");
    static_cast<void>(m_pimpl->krPartAttribs()->GetPartAttributes().SetRenderingOrderPriority(drawOrderPriority));
}

// Any engine value other than the alternative test reads as the standard one.
PartSettings::DepthTestFunc PartSettings::depthTestFunction() const
{
    return m_pimpl->krPartAttribs()->GetPartAttributes().GetDepthTestFunc() == KR_DEPTH_TEST_ALTERNATIVE
                   ? DEPTH_TEST_ALTERNATIVE
                   : DEPTH_TEST_STANDARD;
}

void PartSettings::setDepthTestFunction(DepthTestFunc function)
{
    // Only the two named values may reach the cast below, which hands the public number to the
    // engine unchanged; the two enumerations must therefore keep the same numbering.
    if (function != DEPTH_TEST_STANDARD && function != DEPTH_TEST_ALTERNATIVE) return;
    static_cast<void>(m_pimpl->krPartAttribs()->GetPartAttributes().SetDepthTestFunc(KRDepthTestFunc(function)));
}

qln::Color3f PartSettings::color() const { return ugPartColor(m_pimpl->krPartAttribs()->GetMaterial().GetColor()); }

// Undoes setFrontAndBackColor(): the separate back colour is switched off, yet the back is still
// written, so backColor() then returns the same colour as color().
void PartSettings::setColor(const qln::Color3f& color)
{
    QLNUG_CHECK(color.isValid(), kUgInvalidPartColor);
    KRPartMaterial& material = m_pimpl->krPartAttribs()->GetMaterial();
    static_cast<void>(material.SetDifferentFrontAndBack(false));
    static_cast<void>(material.SetColor(ugPartRgb(color)));
    static_cast<void>(material.SetBackColor(ugPartRgb(color)));
}

// Returns the stored back colour without looking at the flag that says whether front and back
// differ.
qln::Color3f PartSettings::backColor() const
{
    return ugPartColor(m_pimpl->krPartAttribs()->GetMaterial().GetBackColor());
}

void PartSettings::setFrontAndBackColor(const qln::Color3f& frontColor, const qln::Color3f& backColor)
{
    QLNUG_CHECK(frontColor.isValid(), kUgInvalidPartColor);
    QLNUG_CHECK(backColor.isValid(), kUgInvalidPartColor);
    KRPartMaterial& material = m_pimpl->krPartAttribs()->GetMaterial();
    static_cast<void>(material.SetDifferentFrontAndBack(true));
    static_cast<void>(material.SetColor(ugPartRgb(frontColor)));
    static_cast<void>(material.SetBackColor(ugPartRgb(backColor)));
}

// The transparent flag decides first: without it the answer is 1, whatever alpha byte an earlier
// setOpacity() left behind.
float PartSettings::opacity() const
{
    const KRFrameSetPartAttributes* record = m_pimpl->krPartAttribs();
    if (!record->GetPartAttributes().GetTransparent()) return 1.0f;
    return static_cast<float>(record->GetMaterial().GetAlpha()) / 255.0f;
}

// Opacities from 0.999 up count as opaque and only clear the flag. Below that the value is cut to
// a byte, so it may read back slightly lower: 0.5 gives 127.5, stored as 127, which opacity()
// returns as about 0.498.
void PartSettings::setOpacity(float opacity)
{
    KRFrameSetPartAttributes* record = m_pimpl->krPartAttribs();
    if (opacity < 0.999f)
    {
        // Clamped before the cast, because converting a float outside the range of unsigned char
        // is undefined; an opacity of -1 thus becomes alpha 0.
        const float alpha = std::min(std::max(opacity * 255.0f, 0.0f), 255.0f);
        static_cast<void>(record->GetMaterial().SetAlpha(static_cast<unsigned char>(alpha)));
        static_cast<void>(record->GetPartAttributes().SetTransparent(true));
    }
    else
    {
        // Also a NaN: opaque, the alpha byte kept.
        static_cast<void>(record->GetPartAttributes().SetTransparent(false));
    }
}

float PartSettings::specularIntensity() const
{
    return m_pimpl->krPartAttribs()->GetMaterial().GetSpecularIntensity();
}

void PartSettings::setSpecularIntensity(float intensity)
{
    // Both ends of the range are allowed. As with the priority, the answer of the check is not
    // used and the write follows regardless.
    QLNUG_CHECK_AS((intensity >= 0.0f) && (intensity <= 1.0f), "(intensity >= 0.0) && (intensity <= 1.0)",
                   "Invalid specular intensity specified. Must be in the 0.0 to 1.0 range.");
    static_cast<void>(m_pimpl->krPartAttribs()->GetMaterial().SetSpecularIntensity(intensity));
}

unsigned int PartSettings::lineWidth() const
{
    return ugPartUnsigned(m_pimpl->krPartAttribs()->GetPartAttributes().GetLineWidth());
}
// Line width, point size and mesh line width share the same pair of conversions: clamped to
// INT_MAX on writing, negative values read as 0.
void PartSettings::setLineWidth(unsigned int width)
{
    static_cast<void>(m_pimpl->krPartAttribs()->GetPartAttributes().SetLineWidth(ugPartInt(width)));
}

unsigned int PartSettings::pointSize() const
{
    return ugPartUnsigned(m_pimpl->krPartAttribs()->GetPartAttributes().GetPointSize());
}
void PartSettings::setPointSize(unsigned int size)
{
    static_cast<void>(m_pimpl->krPartAttribs()->GetPartAttributes().SetPointSize(ugPartInt(size)));
}

unsigned int PartSettings::meshLineWidth() const
{
    return ugPartUnsigned(m_pimpl->krPartAttribs()->GetPartAttributes().GetMeshLineWidth());
}
void PartSettings::setMeshLineWidth(unsigned int width)
{
    static_cast<void>(m_pimpl->krPartAttribs()->GetPartAttributes().SetMeshLineWidth(ugPartInt(width)));
}

bool PartSettings::smoothShading() const { return m_pimpl->krPartAttribs()->GetPartAttributes().GetSmooth(); }
void PartSettings::setSmoothShading(bool smooth)
{
    static_cast<void>(m_pimpl->krPartAttribs()->GetPartAttributes().SetSmooth(smooth));
}

bool PartSettings::lighting() const { return m_pimpl->krPartAttribs()->GetPartAttributes().GetLighting(); }
void PartSettings::setLighting(bool lighting)
{
    static_cast<void>(m_pimpl->krPartAttribs()->GetPartAttributes().SetLighting(lighting));
}

bool PartSettings::highlight() const { return m_pimpl->krPartAttribs()->GetPartAttributes().GetHighlight(); }
void PartSettings::setHighlight(bool highlight)
{
    static_cast<void>(m_pimpl->krPartAttribs()->GetPartAttributes().SetHighlight(highlight));
}

// Kept in the engine's visual priority, a float that is separate from the integer rendering order
// behind priority().
float PartSettings::eyeLiftFactor() const { return m_pimpl->krPartAttribs()->GetPartAttributes().GetVisualPriority(); }
void PartSettings::setEyeLiftFactor(float factor)
{
    static_cast<void>(m_pimpl->krPartAttribs()->GetPartAttributes().SetVisualPriority(factor));
}

// The object made in the constructor, bound to the same record as these settings; what is set
// through it takes effect on this part without a further call.
PartSettingsTexture& PartSettings::textureSettings() { return *m_pimpl->m_texture; }
const PartSettingsTexture& PartSettings::textureSettings() const { return *m_pimpl->m_texture; }

} // namespace ug
} // namespace qln
