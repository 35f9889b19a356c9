// Every member reads or writes one field of the bound model's frame set, its
// attributes, its frame generator or its cutting-plane manager, or forwards
// to the model's private side (fonts, legend text, shader switch). An object
// that no model has bound reports the misuse on every call and then answers
// the defaults of a new model (from engine records in their initial state),
// changing nothing.

#include "Model/qlnUgModelSettings_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetAttributes.h"
#include "Features/KROCutPlaneManager.h"

namespace qln {
namespace ug {

namespace {

// The part optimizer's primitives per output geometry when a host asks for
// optimized rendering.
const int kModelSettingsOptimizeBatchSize = 21485;

// Created on the first read that needs it and never modified, so unbound objects all read the same
// initial engine record.
const KRFrameSetAttributes& modelSettingsDefaultAttributes()
{
    static const KRFrameSetAttributes defaults;
    return defaults;
}

} // namespace

UnstructGridModelPrivate* ModelSettingsPrivate::model() const
{
    // This is where the misuse gets reported, so each member should call model() just once; a
    // second call would report twice.
    if (!QLNUG_CHECK_AS(m_unstructModelPrivate, "m_unstructModelPrivate", nullptr)) return nullptr;
    return m_unstructModelPrivate;
}

ModelSettings::ModelSettings() : m_pimpl(new ModelSettingsPrivate) {}
ModelSettings::~ModelSettings() = default;

// Reads of the bound frame set (bound) or the fallback of an unbound object.
#define QLNUG_FRAME_SET_READ(bound, fallback)                                                                          \
    const UnstructGridModelPrivate* m = m_pimpl->model();                                                              \
    const KRFrameSet* fs = m ? m->krFrameSet() : nullptr;                                                              \
    return fs ? (bound) : (fallback)
// Falls back to the default record when there is no model and also when the model has no frame
// set. The expression reads through the name attributes. The macro ends in a return, so it must be
// the last thing in a getter.
#define QLNUG_ATTRIBUTES_READ(expr)                                                                                    \
    const UnstructGridModelPrivate* m = m_pimpl->model();                                                              \
    const KRFrameSetAttributes& attributes =                                                                           \
            m && m->krFrameSet() ? m->krFrameSet()->GetAttributes() : modelSettingsDefaultAttributes();                \
    return expr
// The statement may use m and fs and runs only if both exist; otherwise the value is dropped. It
// is a single macro argument: braces do not protect commas, so a comma outside parentheses in a
// block would split it and fail to compile.
#define QLNUG_FRAME_SET_WRITE(statement)                                                                               \
    UnstructGridModelPrivate* m = m_pimpl->model();                                                                    \
    if (KRFrameSet* fs = m ? m->krFrameSet() : nullptr) statement

Color3f ModelSettings::meshColor() const { QLNUG_ATTRIBUTES_READ(Convert::toColor3f(attributes.GetMeshColor())); }

void ModelSettings::setMeshColor(const Color3f& meshColor)
{
    // Checked before the model is looked up, so an invalid colour is reported as such even on an
    // unbound object, and the stored colour stays as it was.
    if (!QLNUG_CHECK(meshColor.isValid(), "Invalid color specified. All components must be in the 0.0 to 1.0 range."))
        return;
    QLNUG_FRAME_SET_WRITE(fs->GetAttributes().SetMeshColor(Convert::toKRByteColor(meshColor)));
}

Color3f ModelSettings::highlightColor() const
{
    QLNUG_ATTRIBUTES_READ(Convert::toColor3f(attributes.GetPartHighlightColor()));
}

void ModelSettings::setHighlightColor(const Color3f& color)
{
    QLNUG_FRAME_SET_WRITE(fs->GetAttributes().SetPartHighlightColor(Convert::toKRByteColor(color)));
}

float ModelSettings::ambientIntensity() const { QLNUG_ATTRIBUTES_READ(attributes.GetAmbientIntensity()); }

void ModelSettings::setAmbientIntensity(float intensity)
{
    // The intensity is stored first, so the model's reconfiguration of the frame set already finds
    // the new value. Swapping the two would configure with the previous one.
    QLNUG_FRAME_SET_WRITE({
        fs->GetAttributes().SetAmbientIntensity(intensity);
        m->configureFrameSetFromCapablities();
    });
}

bool ModelSettings::showUndeformedModel() const { QLNUG_ATTRIBUTES_READ(attributes.GetUndeformedModel()); }

void ModelSettings::setShowUndeformedModel(bool show)
{
    QLNUG_FRAME_SET_WRITE(fs->GetAttributes().SetUndeformedModel(show));
}

ModelSettings::UndeformedDrawStyle ModelSettings::undeformedModelDrawStyle() const
{
    // Only the outline style is recognised by name. Whatever other style the engine record holds
    // is read as LINES.
    QLNUG_ATTRIBUTES_READ(attributes.GetUndeformedDrawStyle() == KR_DRAWSTYLE_OUTLINE ? OUTLINE : LINES);
}

void ModelSettings::setUndeformedModelDrawStyle(UndeformedDrawStyle drawStyle)
{
    // Mirrors the getter: OUTLINE maps to the engine's outline style and anything else to lines,
    // so both host styles read back as they were set.
    QLNUG_FRAME_SET_WRITE(fs->GetAttributes().SetUndeformedDrawStyle(drawStyle == OUTLINE ? KR_DRAWSTYLE_OUTLINE
                                                                                          : KR_DRAWSTYLE_LINES));
}

Color3f ModelSettings::undeformedModelColor() const
{
    QLNUG_ATTRIBUTES_READ(Convert::toColor3f(attributes.GetUndeformedColor()));
}

void ModelSettings::setUndeformedModelColor(Color3f color)
{
    QLNUG_FRAME_SET_WRITE(fs->GetAttributes().SetUndeformedColor(Convert::toKRByteColor(color)));
}

bool ModelSettings::undeformedModelUsePartColor() const
{
    QLNUG_ATTRIBUTES_READ(attributes.GetUndeformedColorFollowPartColor());
}

void ModelSettings::setUndeformedModelUsePartColor(bool usePartColor)
{
    QLNUG_FRAME_SET_WRITE(fs->GetAttributes().SetUndeformedColorFollowPartColor(usePartColor));
}

bool ModelSettings::useShaderPrograms() const
{
    const UnstructGridModelPrivate* m = m_pimpl->model();
    // The switch belongs to the model and not to the frame set, so no frame set is needed. Unbound
    // objects answer true, the default of a new model.
    return m ? m->useShaderPrograms() : true;
}

bool ModelSettings::setUseShaderPrograms(bool use)
{
    UnstructGridModelPrivate* m = m_pimpl->model();
    // For a bound object the result is the model's own answer. False from an unbound one means
    // that nothing was switched.
    return m ? m->setUseShaderPrograms(use) : false;
}

// The fallbacks of frame set reads are literals, not values from a default record. If a new
// model's default changes, the literal in the matching getter has to change with it.
bool ModelSettings::optimizePartRendering() const { QLNUG_FRAME_SET_READ(fs->GetOptimizeZvlParts(), false); }

void ModelSettings::setOptimizePartRendering(bool optimize)
{
    // The batch size is written whether optimizing is turned on or off. Setting the number of
    // frames to 0 drops the frames built under the previous choice, which would otherwise keep
    // their parts as they are. The old value is not compared, so setting the same value again
    // drops the frames too.
    QLNUG_FRAME_SET_WRITE({
        fs->SetOptimizeZvlParts(optimize);
        fs->SetOptimizeZvlPartsBatchSize(kModelSettingsOptimizeBatchSize);
        static_cast<void>(fs->SetNumFrames(0));
    });
}

vis::Font* ModelSettings::colorLegendTitleFont()
{
    UnstructGridModelPrivate* m = m_pimpl->model();
    // The fonts are kept in the model's private side, which holds the reference; the caller gets a
    // plain pointer. Null means an unbound object or a model with no font stored.
    return m ? m->m_colorLegendTitleFont.p() : nullptr;
}

void ModelSettings::setColorLegendTitleFont(vis::Font* font)
{
    // Only stores the font. No legend is touched here, and passing null removes the model's own
    // font.
    if (UnstructGridModelPrivate* m = m_pimpl->model()) m->m_colorLegendTitleFont = font;
}

vis::Font* ModelSettings::colorLegendDetailsFont()
{
    UnstructGridModelPrivate* m = m_pimpl->model();
    // What the host calls the details font is the tick marks font in the model; the getter and
    // setter must keep using this same field.
    return m ? m->m_colorLegendTickMarksFont.p() : nullptr;
}

void ModelSettings::setColorLegendDetailsFont(vis::Font* font)
{
    if (UnstructGridModelPrivate* m = m_pimpl->model()) m->m_colorLegendTickMarksFont = font;
}

double ModelSettings::outlineMeshCreaseAngleDegrees() const
{
    QLNUG_ATTRIBUTES_READ(attributes.GetOutlineCreaseAngleDegrees());
}

void ModelSettings::setOutlineMeshCreaseAngleDegrees(double degrees)
{
    // The angle is passed on in degrees as given, without a range check here. The same holds for
    // the other two crease angles below.
    QLNUG_FRAME_SET_WRITE(fs->GetAttributes().SetOutlineCreaseAngleDegrees(degrees));
}

double ModelSettings::maximumOutlineMeshCreaseAngleDegrees() const
{
    QLNUG_ATTRIBUTES_READ(attributes.GetMaximumOutlineCreaseAngleDegrees());
}

void ModelSettings::setMaximumOutlineMeshCreaseAngleDegrees(double degrees)
{
    QLNUG_FRAME_SET_WRITE(fs->GetAttributes().SetMaximumOutlineCreaseAngleDegrees(degrees));
}

double ModelSettings::smoothSurfaceNormalsCreaseAngleDegrees() const
{
    // The host's crease angle for smooth normals is the engine's normal edge threshold, a field
    // separate from the two outline angles above.
    QLNUG_ATTRIBUTES_READ(attributes.GetNormalEdgeThresholdDegrees());
}

void ModelSettings::setSmoothSurfaceNormalsCreaseAngleDegrees(double degrees)
{
    QLNUG_FRAME_SET_WRITE(fs->GetAttributes().SetNormalEdgeThresholdDegrees(degrees));
}

bool ModelSettings::removeInternalSurfaces() const
{
    // This setting lives in the frame generator, reached through the frame set. The generator
    // pointer is used untested, so a frame set is expected to have one.
    QLNUG_FRAME_SET_READ(fs->GetGenerator()->GetRemoveInnerSurfaces(), true);
}

void ModelSettings::setRemoveInternalSurfaces(bool remove)
{
    QLNUG_FRAME_SET_WRITE(fs->GetGenerator()->SetRemoveInnerSurfaces(remove));
}

bool ModelSettings::mustBeBehindAllCuttingPlanesToClip() const
{
    // Kept by the cutting-plane manager, not in the attributes, so it applies to the frame set's
    // planes together and not to a single plane.
    QLNUG_FRAME_SET_READ(fs->GetCutPlaneManager()->GetMustBeBehindAllCuttingPlanesToClip(), false);
}

void ModelSettings::setMustBeBehindAllCuttingPlanesToClip(bool mustBeBehindAll)
{
    QLNUG_FRAME_SET_WRITE(fs->GetCutPlaneManager()->SetMustBeBehindAllCuttingPlanesToClip(mustBeBehindAll));
}

bool ModelSettings::isViewClippingIgnored() const { QLNUG_FRAME_SET_READ(fs->IsExplicitViewClippingIgnored(), false); }

void ModelSettings::setIgnoreViewClipping(bool ignore)
{
    QLNUG_FRAME_SET_WRITE(fs->SetIgnoreExplicitViewClipping(ignore));
}

bool ModelSettings::useFirstOrderElementNodesOnly() const
{
    QLNUG_FRAME_SET_READ(fs->GetGenerator()->GetUseFirstOrderSurfaces(), false);
}

void ModelSettings::setUseFirstOrderElementNodesOnly(bool firstOrderOnly)
{
    QLNUG_FRAME_SET_WRITE(fs->GetGenerator()->SetUseFirstOrderSurfaces(firstOrderOnly));
}

bool ModelSettings::useVertexBufferObjects() const { QLNUG_FRAME_SET_READ(fs->GetUseVBOs(), true); }

void ModelSettings::setUseVertexBufferObjects(bool use) { QLNUG_FRAME_SET_WRITE(fs->SetUseVBOs(use)); }

bool ModelSettings::useShaderComputedFlatNormals() const
{
    QLNUG_FRAME_SET_READ(fs->GetUseShaderComputedFlatNormals(), false);
}

void ModelSettings::setUseShaderComputedFlatNormals(bool use)
{
    QLNUG_FRAME_SET_WRITE(fs->SetUseShaderComputedFlatNormals(use));
}

bool ModelSettings::useShaderBasedModeShapeAnimation() const
{
    QLNUG_FRAME_SET_READ(fs->GetUseShaderBasedModeShapeAnimation(), true);
}

void ModelSettings::setUseShaderBasedModeShapeAnimation(bool use)
{
    QLNUG_FRAME_SET_WRITE(fs->SetUseShaderBasedModeShapeAnimation(use));
}

Str ModelSettings::colorLegendNoResultOverrideTickMarksText() const
{
    const UnstructGridModelPrivate* m = m_pimpl->model();
    // Returns a copy of the model's text. An empty string can mean an unbound object as well as a
    // model with no override text.
    return m ? m->m_noResultsTickMarksText : Str();
}

void ModelSettings::setColorLegendNoResultOverrideTickMarksText(const Str& text)
{
    if (UnstructGridModelPrivate* m = m_pimpl->model()) m->m_noResultsTickMarksText = text;
}

ModelSettings::SimpleTransparencyCullMode ModelSettings::simpleTransparencyCullMode() const
{
    // Engine values 1 and 2 have a host counterpart; 0 and every other value read as AUTOMATIC.
    QLNUG_ATTRIBUTES_READ(attributes.GetSimpleTransparencyCullMode() == 1   ? NO_CULLING
                          : attributes.GetSimpleTransparencyCullMode() == 2 ? CULL_BACK_FACES
                                                                             : AUTOMATIC);
}

void ModelSettings::setSimpleTransparencyCullMode(SimpleTransparencyCullMode mode)
{
    // The host's number is passed straight to the engine, so the two enums have to agree: the
    // getter reads 1 as NO_CULLING and 2 as CULL_BACK_FACES. Any other mode is stored as 0, which
    // reads back as AUTOMATIC.
    const int engineMode = mode == NO_CULLING || mode == CULL_BACK_FACES ? static_cast<int>(mode) : 0;
    QLNUG_FRAME_SET_WRITE(
            fs->GetAttributes().SetSimpleTransparencyCullMode(static_cast<KRSimpleTransparencyCullMode>(engineMode)));
}

#undef QLNUG_FRAME_SET_READ
#undef QLNUG_ATTRIBUTES_READ
#undef QLNUG_FRAME_SET_WRITE

} // namespace ug
} // namespace qln
