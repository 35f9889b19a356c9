// One cutting plane as a "cutting_plane" set. Absent keys leave the plane's
// settings as they were. The vector grid spacing travels as a pair of mode
// and spacing: one of the two alone, or an unknown mode word, is warned
// about and changes nothing. A draw-style word outside the table is skipped
// silently. The two vector flags of the set go straight into the plane's
// engine attributes after the mapped vector result, which sets the grid
// flag itself, so that a stored flag wins over the one the result implies.

#include "PropertyHandlers/qlnUgCuttingPlanePropertyHandler_p.h"

#include "PropertyHandlers/qlnUgFeatureWords_p.h"
#include "VisualFeatures/qlnUgCuttingPlane_p.h"
#include "qlnUgCheck_p.h"
#include "qlnUgCuttingPlane.h"

#include "Features/KROCutPlaneAttributes.h"

namespace qln {
namespace ug {

namespace {

// The keys handled through the PropertyKey enumeration. SHOW_VECTORS and SHOW_REG_GRID_VECTORS are
// not among them, so applyToCuttingPlane looks those two up by keyword instead.
const KRFxPropDef* const kUgCutKeys[] = {&KRFxPC_CuttingPlane::VISIBLE,
                                         &KRFxPC_CuttingPlane::POINT,
                                         &KRFxPC_CuttingPlane::NORMAL,
                                         &KRFxPC_CuttingPlane::MAP_SCALAR_RESULT_ID,
                                         &KRFxPC_CuttingPlane::MAP_VECTOR_RESULT_ID,
                                         &KRFxPC_CuttingPlane::VECTOR_GRID_SPACING_MODE,
                                         &KRFxPC_CuttingPlane::VECTOR_GRID_SPACING,
                                         &KRFxPC_CuttingPlane::SURFACE_VISIBLE,
                                         &KRFxPC_CuttingPlane::SURFACE_COLOR,
                                         &KRFxPC_CuttingPlane::CLIP_MODEL,
                                         &KRFxPC_CuttingPlane::COMPUTE_FROM_VISIBLE_PARTS,
                                         &KRFxPC_CuttingPlane::DRAW_STYLE,
                                         &KRFxPC_CuttingPlane::OPACITY,
                                         &KRFxPC_CuttingPlane::SPECULAR_INTENSITY,
                                         &KRFxPC_CuttingPlane::USE_SOURCE_PART_COLOR,
                                         &KRFxPC_CuttingPlane::GRID_LINES_VISIBLE,
                                         &KRFxPC_CuttingPlane::PROJECT_VECTORS_ON_PLANE,
                                         &KRFxPC_CuttingPlane::CRINKLE_CUT_SURFACE};

// Used in both directions: from word to mode in ugApplyCutSpacing and from mode to word in
// buildProperties, so a new mode needs only one row here.
const internal::PropertyWord kUgCutSpacingWords[] = {{"absolute", CuttingPlane::ABSOLUTE},
                                                     {"relative", CuttingPlane::RELATIVE}};

using UgCut = CuttingPlanePropertyHandler;

// The flags applied in key order from the first flag key on, with their
// setters.
using UgCutFlagSetter = void (CuttingPlane::*)(bool);
// Pairs a flag key with the member function that receives its value, so that one loop can serve
// several boolean keys.
struct UgCutFlag
{
    UgCut::PropertyKey key;
    UgCutFlagSetter set;
};
// The rows are applied from top to bottom. A further boolean key can be added as a row here, but
// buildProperties does not use this table and needs its own line.
const UgCutFlag kUgCutLateFlags[] = {{UgCut::USE_SOURCE_PART_COLOR, &CuttingPlane::setUseSourcePartColor},
                                     {UgCut::GRID_LINES_VISIBLE, &CuttingPlane::setGridLinesVisible},
                                     {UgCut::PROJECT_VECTORS_ON_PLANE, &CuttingPlane::setProjectVectorsOnPlane},
                                     {UgCut::CRINKLE_CUT_SURFACE, &CuttingPlane::setCrinkleCutSurface}};

// Sets mode and spacing in a single call once both are known to be usable. For example, "relative"
// with 0.5 calls setVectorGridSpacing(RELATIVE, 0.5), while 0.5 alone ends in the warning, since a
// number without its mode has no definite meaning.
void ugApplyCutSpacing(const CuttingPlanePropertyHandlerPrivate& p, CuttingPlane* plane)
{
    const Variant mode = p.value(UgCut::VECTOR_GRID_SPACING_MODE);
    const Variant spacing = p.value(UgCut::VECTOR_GRID_SPACING);
    // Having neither key is the ordinary case of a set that says nothing about spacing, so it must
    // be sorted out before the test for an incomplete pair.
    if (!mode.isValid() && !spacing.isValid()) return;
    if (!mode.isValid() || !spacing.isValid())
    {
        QLNUG_LOG_WARNING(zvl::String("Both VECTOR_GRID_SPACING_MODE and VECTOR_GRID_SPACING must be set"));
        return;
    }
    int value = 0;
    // The value is used only after a successful lookup; its initial 0 never reaches the plane.
    if (!internal::propertyWordToValue(kUgCutSpacingWords, internal::propertyWordOf(mode, true), &value))
    {
        QLNUG_WARN_UNKNOWN_VALUE("VECTOR_GRID_SPACING_MODE");
        return;
    }
    plane->setVectorGridSpacing(static_cast<CuttingPlane::SpacingMode>(value), spacing.getDouble());
}

} // namespace

QLNUG_PROPERTY_KEY_TABLE(CuttingPlanePropertyHandlerPrivate, KRFxPC_CuttingPlane, kUgCutKeys)
QLNUG_PROPERTY_HANDLER_COMMON(CuttingPlanePropertyHandler, KRFxPC_CuttingPlane)

void CuttingPlanePropertyHandler::applyToCuttingPlane(CuttingPlane* plane) const
{
    if (!QLNUG_CHECK(plane, nullptr)) return;
    const CuttingPlanePropertyHandlerPrivate& p = *m_pimpl;
    // The same variable is refilled for each key, and the isValid() test after each read is what
    // keeps an absent key from overwriting a setting with a default.
    Variant v = p.value(VISIBLE);
    if (v.isValid()) plane->setVisible(v.getBool());
    v = p.value(POINT);
    if (v.isValid()) plane->setPoint(v.getVec3d());
    v = p.value(NORMAL);
    if (v.isValid()) plane->setNormal(v.getVec3d());
    v = p.value(MAP_SCALAR_RESULT_ID);
    if (v.isValid()) plane->setMapScalarResultId(v.getInt());
    v = p.value(MAP_VECTOR_RESULT_ID);
    if (v.isValid()) plane->setMapVectorResultId(v.getInt());
    // Kept in a helper because its two keys must be judged together, unlike the independent ones
    // around it.
    ugApplyCutSpacing(p, plane);
    v = p.value(SURFACE_VISIBLE);
    if (v.isValid()) plane->setPlaneSurfaceVisible(v.getBool());
    v = p.value(SURFACE_COLOR);
    if (v.isValid()) plane->setSurfaceColor(v.getColor3f());
    v = p.value(CLIP_MODEL);
    if (v.isValid()) plane->setClipping(v.getBool());
    v = p.value(COMPUTE_FROM_VISIBLE_PARTS);
    if (v.isValid()) plane->setComputeFromVisibleParts(v.getBool());
    v = p.value(DRAW_STYLE);
    int style = 0;
    // The validity test comes first, so no word is taken from an absent value. The table's numbers
    // are Isosurface enumerators; the cast is right only as long as CuttingPlane::DrawStyle gives
    // the same styles the same numbers.
    if (v.isValid() &&
        internal::propertyWordToValue(internal::kUgFeatureDrawStyleWords, internal::propertyWordOf(v, true), &style))
        plane->setDrawStyle(static_cast<CuttingPlane::DrawStyle>(style));
    v = p.value(OPACITY);
    if (v.isValid()) plane->setOpacity(v.getFloat());
    v = p.value(SPECULAR_INTENSITY);
    if (v.isValid()) plane->setSpecularIntensity(v.getFloat());
    // A set that holds only GRID_LINES_VISIBLE calls setGridLinesVisible and skips the other rows.
    for (const UgCutFlag& flag : kUgCutLateFlags)
    {
        v = p.value(flag.key);
        if (v.isValid()) (plane->*flag.set)(v.getBool());
    }
    // The keyword strings are static, so they are built on the first call and reused afterwards.
    static const Str showVectors(KRFxPC_CuttingPlane::SHOW_VECTORS.keyword());
    static const Str showGridVectors(KRFxPC_CuttingPlane::SHOW_REG_GRID_VECTORS.keyword());
    v = p.keywordValue(showVectors);
    // Must stay below the call to setMapVectorResultId. A set with a vector result and a false
    // grid flag then ends with grid vectors off; in the reverse order the result would have the
    // last word. An absent flag leaves the attribute as the calls above set it.
    if (v.isValid()) plane->m_pimpl->m_krAttributes->SetShowVectors(v.getBool());
    v = p.keywordValue(showGridVectors);
    if (v.isValid()) plane->m_pimpl->m_krAttributes->SetShowRegGridVectors(v.getBool());
}

// Writes each key of kUgCutKeys from the plane's present state, so values already in the set under
// those keys are replaced.
void CuttingPlanePropertyHandler::buildProperties(const CuttingPlane& plane)
{
    CuttingPlanePropertyHandlerPrivate& p = *m_pimpl;
    p.setValue(VISIBLE, Variant(plane.visible()));
    p.setValue(POINT, Variant(plane.point()));
    p.setValue(NORMAL, Variant(plane.normal()));
    p.setValue(MAP_SCALAR_RESULT_ID, Variant(plane.mapScalarResultId()));
    p.setValue(MAP_VECTOR_RESULT_ID, Variant(plane.mapVectorResultId()));
    // Mode and spacing are written together, which satisfies the pair rule when the set is applied
    // again. "absolute" is the word for a mode that has no row in the table.
    p.setValue(VECTOR_GRID_SPACING_MODE,
               Variant(internal::propertyValueToWord(kUgCutSpacingWords, plane.vectorGridSpacingMode(), "absolute")));
    p.setValue(VECTOR_GRID_SPACING, Variant(plane.vectorGridSpacing()));
    p.setValue(SURFACE_VISIBLE, Variant(plane.planeSurfaceVisible()));
    p.setValue(SURFACE_COLOR, Variant(plane.surfaceColor()));
    p.setValue(CLIP_MODEL, Variant(plane.clipping()));
    p.setValue(COMPUTE_FROM_VISIBLE_PARTS, Variant(plane.computeFromVisibleParts()));
    // A style without a row in the shared table is stored as "surface".
    p.setValue(DRAW_STYLE,
               Variant(internal::propertyValueToWord(internal::kUgFeatureDrawStyleWords, plane.drawStyle(), "surface")));
    p.setValue(OPACITY, Variant(plane.opacity()));
    p.setValue(SPECULAR_INTENSITY, Variant(plane.specularIntensity()));
    p.setValue(USE_SOURCE_PART_COLOR, Variant(plane.useSourcePartColor()));
    p.setValue(GRID_LINES_VISIBLE, Variant(plane.gridLinesVisible()));
    p.setValue(PROJECT_VECTORS_ON_PLANE, Variant(plane.projectVectorsOnPlane()));
    p.setValue(CRINKLE_CUT_SURFACE, Variant(plane.crinkleCutSurface()));
}

} // namespace ug
} // namespace qln
