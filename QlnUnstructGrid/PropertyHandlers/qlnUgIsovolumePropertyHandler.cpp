// One isovolume as an "isovolume" set. Absent keys leave the volume's
// settings as they were; a draw-style word matches without regard to case
// and an unknown one, like a texture name the resources do not hold, is
// skipped silently, as this handler reports nothing. Building names the
// texture image after its address, so volumes sharing one image share one
// name and one registration. Without image resources the texture keys are
// skipped both ways: there is nowhere to register the image, and a name
// alone would refer to nothing.

#include "PropertyHandlers/qlnUgIsovolumePropertyHandler_p.h"

#include "PropertyHandlers/qlnUgFeatureWords_p.h"
#include "qlnUgCheck_p.h"
#include "qlnUgIsovolume.h"

namespace qln {
namespace ug {

namespace {

const KRFxPropDef* const kUgIsovolumeKeys[] = {
        &KRFxPC_Isovolume::VISIBLE,          &KRFxPC_Isovolume::MIN_ISO_VALUE,
        &KRFxPC_Isovolume::MAX_ISO_VALUE,    &KRFxPC_Isovolume::ISO_SCALAR_RESULT_ID,
        &KRFxPC_Isovolume::MAP_SCALAR_RESULT_ID, &KRFxPC_Isovolume::MAP_VECTOR_RESULT_ID,
        &KRFxPC_Isovolume::VOLUME_VISIBLE,   &KRFxPC_Isovolume::VOLUME_COLOR,
        &KRFxPC_Isovolume::COMPUTE_FROM_VISIBLE_PARTS, &KRFxPC_Isovolume::DRAW_STYLE,
        &KRFxPC_Isovolume::OPACITY,          &KRFxPC_Isovolume::SPECULAR_INTENSITY,
        &KRFxPC_Isovolume::TEXTURE_IMAGE_NAME, &KRFxPC_Isovolume::TEXTURE_ENVIRONMENT_MAPPING};

} // namespace

QLNUG_PROPERTY_KEY_TABLE(IsovolumePropertyHandlerPrivate, KRFxPC_Isovolume, kUgIsovolumeKeys)
QLNUG_PROPERTY_HANDLER_ACCESS(IsovolumePropertyHandler, KRFxPC_Isovolume)

IsovolumePropertyHandler::IsovolumePropertyHandler(PropertySet* propSet, ImageResources* imageResources)
    : m_pimpl(new IsovolumePropertyHandlerPrivate)
{
    m_pimpl->bind(propSet, propertySetClassType());
    m_pimpl->m_imageResources = imageResources;
}

void IsovolumePropertyHandler::applyToIsovolume(Isovolume* isovolume) const
{
    if (!QLNUG_CHECK(isovolume, nullptr)) return;
    const IsovolumePropertyHandlerPrivate& p = *m_pimpl;
    Variant v = p.value(VISIBLE);
    if (v.isValid()) isovolume->setVisible(v.getBool());
    v = p.value(MIN_ISO_VALUE);
    if (v.isValid()) isovolume->setMinimumIsoValue(v.getDouble());
    v = p.value(MAX_ISO_VALUE);
    if (v.isValid()) isovolume->setMaximumIsoValue(v.getDouble());
    v = p.value(ISO_SCALAR_RESULT_ID);
    if (v.isValid()) isovolume->setIsoScalarResultId(v.getInt());
    v = p.value(MAP_SCALAR_RESULT_ID);
    if (v.isValid()) isovolume->setMapScalarResultId(v.getInt());
    v = p.value(MAP_VECTOR_RESULT_ID);
    if (v.isValid()) isovolume->setMapVectorResultId(v.getInt());
    v = p.value(VOLUME_VISIBLE);
    if (v.isValid()) isovolume->setVolumeGeometryVisible(v.getBool());
    v = p.value(VOLUME_COLOR);
    if (v.isValid()) isovolume->setVolumeColor(v.getColor3f());
    v = p.value(COMPUTE_FROM_VISIBLE_PARTS);
    if (v.isValid()) isovolume->setComputeFromVisibleParts(v.getBool());
    v = p.value(DRAW_STYLE);
    int style = 0;
    if (v.isValid() &&
        internal::propertyWordToValue(internal::kUgFeatureDrawStyleWords, internal::propertyWordOf(v, true), &style))
        isovolume->setDrawStyle(static_cast<Isovolume::DrawStyle>(style));
    v = p.value(OPACITY);
    if (v.isValid()) isovolume->setOpacity(v.getFloat());
    v = p.value(SPECULAR_INTENSITY);
    if (v.isValid()) isovolume->setSpecularIntensity(v.getFloat());
    v = p.value(TEXTURE_IMAGE_NAME);
    if (v.isValid() && p.m_imageResources.notNull())
    {
        Image* image = p.m_imageResources->imageResource(v.getString());
        if (image) isovolume->setTextureImage(image);
    }
    v = p.value(TEXTURE_ENVIRONMENT_MAPPING);
    if (v.isValid()) isovolume->setTextureEnvironmentMapping(v.getBool());
}

void IsovolumePropertyHandler::buildProperties(const Isovolume& isovolume)
{
    IsovolumePropertyHandlerPrivate& p = *m_pimpl;
    p.setValue(VISIBLE, Variant(isovolume.visible()));
    p.setValue(MIN_ISO_VALUE, Variant(isovolume.minimumIsoValue()));
    p.setValue(MAX_ISO_VALUE, Variant(isovolume.maximumIsoValue()));
    p.setValue(ISO_SCALAR_RESULT_ID, Variant(isovolume.isoScalarResultId()));
    p.setValue(MAP_SCALAR_RESULT_ID, Variant(isovolume.mapScalarResultId()));
    p.setValue(MAP_VECTOR_RESULT_ID, Variant(isovolume.mapVectorResultId()));
    p.setValue(VOLUME_VISIBLE, Variant(isovolume.volumeGeometryVisible()));
    p.setValue(VOLUME_COLOR, Variant(isovolume.volumeColor()));
    p.setValue(COMPUTE_FROM_VISIBLE_PARTS, Variant(isovolume.computeFromVisibleParts()));
    p.setValue(DRAW_STYLE,
               Variant(internal::propertyValueToWord(internal::kUgFeatureDrawStyleWords, isovolume.drawStyle(), "surface")));
    p.setValue(OPACITY, Variant(isovolume.opacity()));
    p.setValue(SPECULAR_INTENSITY, Variant(isovolume.specularIntensity()));
    if (p.m_imageResources.isNull()) return;
    // The texture getter makes the image once from a texture a file gave;
    // the isovolume is a shared heap object, never a constant one.
    Image* image = const_cast<Isovolume&>(isovolume).textureImage();
    if (!image) return;
    const Str name = Str::numberFromAddress(image);
    p.m_imageResources->addImageResource(name, image);
    p.setValue(TEXTURE_IMAGE_NAME, Variant(name));
    p.setValue(TEXTURE_ENVIRONMENT_MAPPING, Variant(isovolume.textureEnvironmentMapping()));
}

} // namespace ug
} // namespace qln
