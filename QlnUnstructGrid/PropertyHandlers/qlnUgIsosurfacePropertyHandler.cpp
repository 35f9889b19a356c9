// One isosurface as an "isosurface" set. Absent keys leave the surface's
// settings as they were; a draw-style word matches without regard to case
// and an unknown one is skipped silently, as this handler reports nothing.

#include "PropertyHandlers/qlnUgIsosurfacePropertyHandler_p.h"

#include "PropertyHandlers/qlnUgFeatureWords_p.h"
#include "qlnUgCheck_p.h"
#include "qlnUgIsosurface.h"

namespace qln {
namespace ug {

namespace internal {

// Defined once here for the handlers of all three feature kinds. A const array at namespace scope
// is private to its source file unless declared extern first, so the include of
// qlnUgFeatureWords_p.h is what lets the other handlers link to it. Its size must agree with that
// declaration. The words are what sets store, so renaming one would make existing sets with the
// old word lose their draw style.
const PropertyWord kUgFeatureDrawStyleWords[5] = {{"surface", Isosurface::SURFACE},
                                                  {"surface_mesh", Isosurface::SURFACE_MESH},
                                                  {"surface_outline_mesh", Isosurface::SURFACE_OUTLINE_MESH},
                                                  {"line", Isosurface::LINES},
                                                  {"outline", Isosurface::OUTLINE}};

} // namespace internal

namespace {

// Each key listed here has its own step in both applyToIsosurface and buildProperties; a new key
// needs all three places.
const KRFxPropDef* const kUgIsosurfaceKeys[] = {
        &KRFxPC_Isosurface::VISIBLE,           &KRFxPC_Isosurface::ISO_VALUE,
        &KRFxPC_Isosurface::ISO_SCALAR_RESULT_ID, &KRFxPC_Isosurface::MAP_SCALAR_RESULT_ID,
        &KRFxPC_Isosurface::MAP_VECTOR_RESULT_ID, &KRFxPC_Isosurface::SURFACE_VISIBLE,
        &KRFxPC_Isosurface::SURFACE_COLOR,     &KRFxPC_Isosurface::COMPUTE_FROM_VISIBLE_PARTS,
        &KRFxPC_Isosurface::DRAW_STYLE,        &KRFxPC_Isosurface::OPACITY,
        &KRFxPC_Isosurface::SPECULAR_INTENSITY};

} // namespace

QLNUG_PROPERTY_KEY_TABLE(IsosurfacePropertyHandlerPrivate, KRFxPC_Isosurface, kUgIsosurfaceKeys)
QLNUG_PROPERTY_HANDLER_COMMON(IsosurfacePropertyHandler, KRFxPC_Isosurface)

void IsosurfacePropertyHandler::applyToIsosurface(Isosurface* isosurface) const
{
    // A null isosurface fails the check and ends the call before the set is read.
    if (!QLNUG_CHECK(isosurface, nullptr)) return;
    const IsosurfacePropertyHandlerPrivate& p = *m_pimpl;
    // One variable serves all the keys in turn. A value is passed on only if the set holds it, so
    // a set with just ISO_VALUE changes the iso value and nothing else.
    Variant v = p.value(VISIBLE);
    if (v.isValid()) isosurface->setVisible(v.getBool());
    v = p.value(ISO_VALUE);
    if (v.isValid()) isosurface->setIsoValue(v.getDouble());
    v = p.value(ISO_SCALAR_RESULT_ID);
    if (v.isValid()) isosurface->setIsoScalarResultId(v.getInt());
    v = p.value(MAP_SCALAR_RESULT_ID);
    if (v.isValid()) isosurface->setMapScalarResultId(v.getInt());
    v = p.value(MAP_VECTOR_RESULT_ID);
    if (v.isValid()) isosurface->setMapVectorResultId(v.getInt());
    v = p.value(SURFACE_VISIBLE);
    if (v.isValid()) isosurface->setSurfaceGeometryVisible(v.getBool());
    v = p.value(SURFACE_COLOR);
    if (v.isValid()) isosurface->setSurfaceColor(v.getColor3f());
    v = p.value(COMPUTE_FROM_VISIBLE_PARTS);
    if (v.isValid()) isosurface->setComputeFromVisibleParts(v.getBool());
    v = p.value(DRAW_STYLE);
    int style = 0;
    // An absent value stops the condition before a word is read from it. For "outline" the lookup
    // puts Isosurface::OUTLINE into style and returns true; for an unlisted word it returns false
    // and the initial 0 is not used.
    if (v.isValid() &&
        internal::propertyWordToValue(internal::kUgFeatureDrawStyleWords, internal::propertyWordOf(v, true), &style))
        isosurface->setDrawStyle(static_cast<Isosurface::DrawStyle>(style));
    v = p.value(OPACITY);
    if (v.isValid()) isosurface->setOpacity(v.getFloat());
    v = p.value(SPECULAR_INTENSITY);
    if (v.isValid()) isosurface->setSpecularIntensity(v.getFloat());
}

// Stores the full state rather than only what differs from a default, so applying the set to
// another isosurface carries over each of these settings.
void IsosurfacePropertyHandler::buildProperties(const Isosurface& isosurface)
{
    IsosurfacePropertyHandlerPrivate& p = *m_pimpl;
    p.setValue(VISIBLE, Variant(isosurface.visible()));
    p.setValue(ISO_VALUE, Variant(isosurface.isoValue()));
    p.setValue(ISO_SCALAR_RESULT_ID, Variant(isosurface.isoScalarResultId()));
    p.setValue(MAP_SCALAR_RESULT_ID, Variant(isosurface.mapScalarResultId()));
    p.setValue(MAP_VECTOR_RESULT_ID, Variant(isosurface.mapVectorResultId()));
    p.setValue(SURFACE_VISIBLE, Variant(isosurface.surfaceGeometryVisible()));
    p.setValue(SURFACE_COLOR, Variant(isosurface.surfaceColor()));
    p.setValue(COMPUTE_FROM_VISIBLE_PARTS, Variant(isosurface.computeFromVisibleParts()));
    // The table used for applying is searched the other way round, so LINES is stored as "line".
    // The last argument is the word for a style the table does not list.
    p.setValue(DRAW_STYLE,
               Variant(internal::propertyValueToWord(internal::kUgFeatureDrawStyleWords, isosurface.drawStyle(), "surface")));
    p.setValue(OPACITY, Variant(isosurface.opacity()));
    p.setValue(SPECULAR_INTENSITY, Variant(isosurface.specularIntensity()));
}

} // namespace ug
} // namespace qln
