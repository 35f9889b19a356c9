// One part's visual settings as a "part_settings" set. Absent keys leave
// the settings as they were. The draw style is read from a keyword or from
// the integer codes older files hold; anything unknown gives surface. The
// older boolean "visual_priority" sets the eye lift before the eye lift key,
// which wins when both are present. Building names a texture image after its
// address, so parts sharing one image share one name and one registration;
// texture keys are written only with an image, and a name the resources do
// not hold leaves the image while the other texture keys still apply.

#include "PropertyHandlers/qlnUgPartSettingsPropertyHandler_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgPartSettingsTexture.h"

#include <climits>

namespace qln {
namespace ug {

namespace {

using UgPart = PartSettingsPropertyHandler;

// The two CONTEXT keys belong to encodeContext and decodeContext; applyToPartSettings and
// buildProperties cover the others and leave these two alone.
const KRFxPropDef* const kUgPartKeys[] = {&KRFxPC_PartSettings::CONTEXT_GEOMETRY_INDEX,
                                          &KRFxPC_PartSettings::CONTEXT_PART_ID,
                                          &KRFxPC_PartSettings::VISIBLE,
                                          &KRFxPC_PartSettings::DRAW_STYLE,
                                          &KRFxPC_PartSettings::COLOR,
                                          &KRFxPC_PartSettings::OPACITY,
                                          &KRFxPC_PartSettings::SPECULAR_INTENSITY,
                                          &KRFxPC_PartSettings::LIGHTING,
                                          &KRFxPC_PartSettings::SMOOTH_SHADING,
                                          &KRFxPC_PartSettings::LINE_WIDTH,
                                          &KRFxPC_PartSettings::POINT_SIZE,
                                          &KRFxPC_PartSettings::FRINGES_VISIBLE,
                                          &KRFxPC_PartSettings::CONTOUR_LINES_VISIBLE,
                                          &KRFxPC_PartSettings::VECTORS_VISIBLE,
                                          &KRFxPC_PartSettings::DISPLACEMENT_VISIBLE,
                                          &KRFxPC_PartSettings::ELEMENTSET_FILTERING_ENABLED,
                                          &KRFxPC_PartSettings::EYE_LIFT_FACTOR,
                                          &KRFxPC_PartSettings::TEXTURE_IMAGE_NAME,
                                          &KRFxPC_PartSettings::TEXTURE_ENVIRONMENT_MAPPING,
                                          &KRFxPC_PartSettings::TEXTURE_REPEAT_FACTOR,
                                          &KRFxPC_PartSettings::TEXTURE_AUTO_IMAGE_SCALE,
                                          &KRFxPC_PartSettings::TEXTURE_MODULATE,
                                          &KRFxPC_PartSettings::TEXTURE_FILTER_NEAREST};

// Read by toDrawStyle and written by toVariant. A style without a row here would be written as
// surface and lose its identity on the way back.
const internal::PropertyWord kUgPartStyleWords[] = {{"surface", PartSettings::SURFACE},
                                                    {"surface_mesh", PartSettings::SURFACE_MESH},
                                                    {"surface_outline_mesh", PartSettings::SURFACE_OUTLINE_MESH},
                                                    {"line", PartSettings::LINES},
                                                    {"point", PartSettings::POINTS},
                                                    {"outline", PartSettings::OUTLINE},
                                                    {"hidden_line_removed", PartSettings::HIDDEN_LINES_REMOVED},
                                                    {"none", PartSettings::NONE}};

// The style of each older integer code, by code.
const PartSettings::DrawStyle kUgPartStyleOfCode[] = {
        PartSettings::SURFACE, PartSettings::LINES,        PartSettings::POINTS,
        PartSettings::OUTLINE, PartSettings::HIDDEN_LINES_REMOVED, PartSettings::SURFACE_MESH,
        PartSettings::SURFACE_OUTLINE_MESH, PartSettings::NONE};

// The flags between the sizes and the eye lift, in key order.
struct UgPartFlag
{
    UgPart::PropertyKey key;
    // set and get must name the same setting, since one loop applies through set and another
    // builds through get.
    void (PartSettings::*set)(bool);
    bool (PartSettings::*get)() const;
};
// Both applyToPartSettings and buildProperties walk this table, so a row added here travels both
// ways.
const UgPartFlag kUgPartFlags[] = {
        {UgPart::FRINGES_VISIBLE, &PartSettings::setFringesVisible, &PartSettings::fringesVisible},
        {UgPart::CONTOUR_LINES_VISIBLE, &PartSettings::setContourLinesVisible, &PartSettings::contourLinesVisible},
        {UgPart::VECTORS_VISIBLE, &PartSettings::setVectorsVisible, &PartSettings::vectorsVisible},
        {UgPart::DISPLACEMENT_VISIBLE, &PartSettings::setDisplacementVisible, &PartSettings::displacementVisible},
        {UgPart::ELEMENTSET_FILTERING_ENABLED, &PartSettings::setElementSetFilteringEnabled,
         &PartSettings::elementSetFilteringEnabled}};

// The texture's flags after its repeat factor, in key order.
struct UgPartTextureFlag
{
    UgPart::PropertyKey key;
    void (PartSettingsTexture::*set)(bool);
    bool (PartSettingsTexture::*get)() const;
};
const UgPartTextureFlag kUgPartTextureFlags[] = {
        {UgPart::TEXTURE_AUTO_IMAGE_SCALE, &PartSettingsTexture::setAutoScaling, &PartSettingsTexture::autoScaling},
        {UgPart::TEXTURE_MODULATE, &PartSettingsTexture::setModulate, &PartSettingsTexture::modulate},
        {UgPart::TEXTURE_FILTER_NEAREST, &PartSettingsTexture::setFilterNearest, &PartSettingsTexture::filterNearest}};

// Changes the part's texture settings in place. Each key stands alone: the flags and the repeat
// factor are applied even when no image could be found, and absent ones keep their values.
void ugApplyPartTexture(const PartSettingsPropertyHandlerPrivate& p, PartSettingsTexture& texture)
{
    Variant v = p.value(UgPart::TEXTURE_IMAGE_NAME);
    // The name means something only to the image resources, so without them it is passed over. The
    // pointer is null when the constructor was given none.
    if (v.isValid() && p.m_imageResources.notNull())
    {
        Image* image = p.m_imageResources->imageResource(v.getString());
        // A null result is not passed on, so an unknown name keeps the current image rather than
        // taking it away.
        if (image) texture.setImage(image);
    }
    v = p.value(UgPart::TEXTURE_ENVIRONMENT_MAPPING);
    if (v.isValid()) texture.setEnvironmentMapping(v.getBool());
    v = p.value(UgPart::TEXTURE_REPEAT_FACTOR);
    if (v.isValid()) texture.setRepeatFactor(v.getFloat());
    for (const UgPartTextureFlag& flag : kUgPartTextureFlags)
    {
        v = p.value(flag.key);
        if (v.isValid()) (texture.*flag.set)(v.getBool());
    }
}

} // namespace

QLNUG_PROPERTY_KEY_TABLE(PartSettingsPropertyHandlerPrivate, KRFxPC_PartSettings, kUgPartKeys)
QLNUG_PROPERTY_HANDLER_ACCESS(PartSettingsPropertyHandler, KRFxPC_PartSettings)

PartSettingsPropertyHandler::PartSettingsPropertyHandler(PropertySet* propSet, ImageResources* imageResources)
    : m_pimpl(new PartSettingsPropertyHandlerPrivate)
{
    m_pimpl->bind(propSet, propertySetClassType());
    // A null argument leaves the handler bound to its set but without resources. Both uses of the
    // pointer test it first, so the other keys work as usual, applying skips only the image name,
    // and building leaves out the texture keys.
    if (QLNUG_CHECK(imageResources, nullptr)) m_pimpl->m_imageResources = imageResources;
}

// Decides on the variant's type before its content. An INT is an index into kUgPartStyleOfCode: 4
// gives HIDDEN_LINES_REMOVED and 5 gives SURFACE_MESH, while -1 and 8 lie outside its eight
// entries and give SURFACE. The order of that array is thus fixed by the files that hold such
// codes and must not be rearranged. A STRING goes through the word table.
PartSettings::DrawStyle PartSettingsPropertyHandlerPrivate::toDrawStyle(const Variant& variant)
{
    if (variant.type() == Variant::INT)
    {
        const int code = variant.getInt();
        return code >= 0 && code < static_cast<int>(sizeof(kUgPartStyleOfCode) / sizeof(kUgPartStyleOfCode[0]))
                       ? kUgPartStyleOfCode[code]
                       : PartSettings::SURFACE;
    }
    // A value that is neither INT nor STRING ends here as surface, an unsigned integer included,
    // as only the INT type is taken for a code.
    if (!QLNUG_CHECK_AS(variant.type() == Variant::STRING, "variant.type() == Variant::STRING", nullptr))
        return PartSettings::SURFACE;
    int style = PartSettings::SURFACE;
    if (!internal::propertyWordToValue(kUgPartStyleWords, variant.getString(), &style)) return PartSettings::SURFACE;
    return static_cast<PartSettings::DrawStyle>(style);
}

Variant PartSettingsPropertyHandlerPrivate::toVariant(PartSettings::DrawStyle style)
{
    return Variant(internal::propertyValueToWord(kUgPartStyleWords, style, "surface"));
}

// Returns true only when both parts of the context were found with the exact types encodeContext
// stores, UINT for the index and INT for the id. Otherwise it returns false and leaves both
// outputs untouched, so the caller must look at the result before using them.
bool PartSettingsPropertyHandler::decodeContext(size_t* geoIdx, int* partId) const
{
    if (!QLNUG_CHECK_AS(geoIdx && partId, "geoIdx && partId", nullptr)) return false;
    const PartSettingsPropertyHandlerPrivate& p = *m_pimpl;
    const Variant index = p.value(CONTEXT_GEOMETRY_INDEX);
    Variant id = p.value(CONTEXT_PART_ID);
    // The older keyword is tried only when the current key is absent. A present id of the wrong
    // type is not replaced by it and fails the type test below.
    if (!id.isValid())
    {
        static const Str olderPartIdKeyword("contextpart_id");
        id = p.keywordValue(olderPartIdKeyword);
    }
    // Types are compared, not converted: an index stored as INT 3 is refused, though the number
    // would fit.
    if (index.type() != Variant::UINT || id.type() != Variant::INT) return false;
    *geoIdx = index.getUInt();
    *partId = id.getInt();
    return true;
}

void PartSettingsPropertyHandler::encodeContext(size_t geoIdx, int partId)
{
    // The cast picks the UINT type, without which decodeContext would refuse the index.
    m_pimpl->setValue(CONTEXT_GEOMETRY_INDEX, Variant(static_cast<unsigned int>(geoIdx)));
    m_pimpl->setValue(CONTEXT_PART_ID, Variant(partId));
}

void PartSettingsPropertyHandler::applyToPartSettings(PartSettings* settings) const
{
    if (!QLNUG_CHECK(settings, nullptr)) return;
    const PartSettingsPropertyHandlerPrivate& p = *m_pimpl;
    Variant v = p.value(VISIBLE);
    if (v.isValid()) settings->setVisible(v.getBool());
    v = p.value(DRAW_STYLE);
    if (v.isValid()) settings->setDrawStyle(PartSettingsPropertyHandlerPrivate::toDrawStyle(v));
    v = p.value(COLOR);
    if (v.isValid()) settings->setColor(v.getColor3f());
    v = p.value(OPACITY);
    if (v.isValid()) settings->setOpacity(v.getFloat());
    v = p.value(SPECULAR_INTENSITY);
    if (v.isValid()) settings->setSpecularIntensity(v.getFloat());
    v = p.value(LIGHTING);
    if (v.isValid()) settings->setLighting(v.getBool());
    v = p.value(SMOOTH_SHADING);
    if (v.isValid()) settings->setSmoothShading(v.getBool());
    v = p.value(LINE_WIDTH);
    if (v.isValid()) settings->setLineWidth(v.getUInt());
    v = p.value(POINT_SIZE);
    if (v.isValid()) settings->setPointSize(v.getUInt());
    for (const UgPartFlag& flag : kUgPartFlags)
    {
        v = p.value(flag.key);
        if (v.isValid()) (settings->*flag.set)(v.getBool());
    }
    static const Str visualPriorityKeyword("visual_priority");
    // Must stay ahead of EYE_LIFT_FACTOR for the precedence to hold. A true value gives 0.5 and a
    // false one resets the lift to 0.0; if the set also holds a factor of 2.0, that is applied
    // over it and 2.0 remains.
    v = p.keywordValue(visualPriorityKeyword);
    if (v.isValid()) settings->setEyeLiftFactor(v.getBool() ? 0.5f : 0.0f);
    v = p.value(EYE_LIFT_FACTOR);
    if (v.isValid()) settings->setEyeLiftFactor(v.getFloat());
    ugApplyPartTexture(p, settings->textureSettings());
}

// The counterpart of applyToPartSettings. Keys before the texture are written whatever their
// values; the older visual_priority is not written, as EYE_LIFT_FACTOR carries the lift.
void PartSettingsPropertyHandler::buildProperties(const PartSettings& settings)
{
    PartSettingsPropertyHandlerPrivate& p = *m_pimpl;
    p.setValue(VISIBLE, Variant(settings.visible()));
    p.setValue(DRAW_STYLE, PartSettingsPropertyHandlerPrivate::toVariant(settings.drawStyle()));
    p.setValue(COLOR, Variant(settings.color()));
    p.setValue(OPACITY, Variant(settings.opacity()));
    p.setValue(SPECULAR_INTENSITY, Variant(settings.specularIntensity()));
    p.setValue(LIGHTING, Variant(settings.lighting()));
    p.setValue(SMOOTH_SHADING, Variant(settings.smoothShading()));
    p.setValue(LINE_WIDTH, Variant(settings.lineWidth()));
    p.setValue(POINT_SIZE, Variant(settings.pointSize()));
    for (const UgPartFlag& flag : kUgPartFlags) p.setValue(flag.key, Variant((settings.*flag.get)()));
    p.setValue(EYE_LIFT_FACTOR, Variant(settings.eyeLiftFactor()));

    const PartSettingsTexture& texture = settings.textureSettings();
    Image* image = texture.image();
    // Leaves the method, so a key that has nothing to do with the texture has to be written above
    // this line.
    if (!image || p.m_imageResources.isNull()) return;
    const Str name = Str::numberFromAddress(image);
    // The image itself is handed over, not a copy made here: a second part with the same image
    // gives the same address, hence the same name. Registering comes before writing the name, so
    // the set does not refer to an image the resources have yet to be given.
    p.m_imageResources->addImageResource(name, image);
    p.setValue(TEXTURE_IMAGE_NAME, Variant(name));
    p.setValue(TEXTURE_ENVIRONMENT_MAPPING, Variant(texture.environmentMapping()));
    p.setValue(TEXTURE_REPEAT_FACTOR, Variant(texture.repeatFactor()));
    for (const UgPartTextureFlag& flag : kUgPartTextureFlags) p.setValue(flag.key, Variant((texture.*flag.get)()));
}

} // namespace ug
} // namespace qln
