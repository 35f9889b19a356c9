// An image over the 3D view as an "overlay_image" set. The words of the
// corner, direction and blending tables match exactly; the handler accepts
// and writes more corners than the schema lists (the three centre ones) and
// the absolute position. An unknown blending word switches blending off, an
// unknown corner or direction leaves the caller's value; each is warned
// about.
//
// The image travels by name: building registers a copy of it, named after
// the copy's address, so that later changes to the overlay's image do not
// reach a set already built; applying looks the name up and ignores names
// the resources do not hold. Without image resources the name is skipped
// both ways (there is nowhere to register the copy, and a name alone would
// refer to nothing); the other keys still travel.
//
// The size is the image's pixel size times the two scale keys. A product
// that is negative, NaN or beyond an unsigned int makes no size: the size
// is then left as it was rather than converted to an undefined value.

#include "PropertyHandlers/qlnUgOverlayImagePropertyHandler_p.h"

#include "qlnUgCheck_p.h"

#include "qlnImage.h"
#include "qlnVisOverlayImage.h"

namespace qln {
namespace ug {

namespace {

const KRFxPropDef* const kUgOverlayImageKeys[] = {
        &KRFxPC_OverlayImage::IMAGE_NAME,       &KRFxPC_OverlayImage::IMAGE_SCALE_WIDTH,
        &KRFxPC_OverlayImage::IMAGE_SCALE_HEIGHT, &KRFxPC_OverlayImage::LAYOUT_CORNER,
        &KRFxPC_OverlayImage::LAYOUT_DIRECTION, &KRFxPC_OverlayImage::BLENDING_MODE,
        &KRFxPC_OverlayImage::GLOBAL_ALPHA};

using UgOverlayItem = vis::OverlayItem;

const internal::PropertyWord kUgOverlayCornerWords[] = {{"top_left", UgOverlayItem::TOP_LEFT},
                                                        {"top_right", UgOverlayItem::TOP_RIGHT},
                                                        {"bottom_left", UgOverlayItem::BOTTOM_LEFT},
                                                        {"bottom_right", UgOverlayItem::BOTTOM_RIGHT},
                                                        {"center", UgOverlayItem::CENTER},
                                                        {"top_center", UgOverlayItem::TOP_CENTER},
                                                        {"bottom_center", UgOverlayItem::BOTTOM_CENTER}};

const internal::PropertyWord kUgOverlayDirectionWords[] = {{"horizontal", UgOverlayItem::HORIZONTAL},
                                                           {"vertical", UgOverlayItem::VERTICAL},
                                                           {"absolute_position", UgOverlayItem::ABSOLUTE_POSITION}};

const internal::PropertyWord kUgOverlayBlendingWords[] = {{"no_blending", vis::OverlayImage::NO_BLENDING},
                                                          {"global_alpha", vis::OverlayImage::GLOBAL_ALPHA},
                                                          {"texture_alpha", vis::OverlayImage::TEXTURE_ALPHA}};

// The pixel count times the scale, truncated toward zero; false for a
// product that is negative, NaN or too large for an unsigned int.
bool ugOverlayScaledSize(unsigned int pixels, double scale, unsigned int* size)
{
    const double product = static_cast<double>(pixels) * scale;
    if (!(product >= 0.0 && product < 4294967296.0)) return false;
    *size = static_cast<unsigned int>(product);
    return true;
}

} // namespace

QLNUG_PROPERTY_KEY_TABLE(OverlayImagePropertyHandlerPrivate, KRFxPC_OverlayImage, kUgOverlayImageKeys)
QLNUG_PROPERTY_HANDLER_ACCESS(OverlayImagePropertyHandler, KRFxPC_OverlayImage)

OverlayImagePropertyHandler::OverlayImagePropertyHandler(PropertySet* propSet, ImageResources* imageResources)
    : m_pimpl(new OverlayImagePropertyHandlerPrivate)
{
    m_pimpl->bind(propSet, propertySetClassType());
    m_pimpl->m_imageResources = imageResources;
}

void OverlayImagePropertyHandler::applyToOverlayImage(vis::OverlayImage* overlayImage,
                                                      vis::OverlayItem::LayoutCorner* layoutCorner,
                                                      vis::OverlayItem::LayoutDirection* layoutDirection) const
{
    if (!QLNUG_CHECK(overlayImage, nullptr)) return;
    const OverlayImagePropertyHandlerPrivate& p = *m_pimpl;
    Variant v = p.value(IMAGE_NAME);
    if (v.isValid() && p.m_imageResources.notNull())
    {
        Image* image = p.m_imageResources->imageResource(v.getString());
        if (image) overlayImage->setImage(image);
    }
    v = p.value(BLENDING_MODE);
    if (v.isValid())
    {
        int blending = vis::OverlayImage::NO_BLENDING;
        if (!internal::propertyWordToValue(kUgOverlayBlendingWords, internal::propertyWordOf(v, false), &blending))
        {
            QLNUG_WARN_UNKNOWN_VALUE("BLENDING_MODE");
            blending = vis::OverlayImage::NO_BLENDING;
        }
        overlayImage->setBlendingMode(static_cast<vis::OverlayImage::Blending>(blending));
    }
    v = p.value(GLOBAL_ALPHA);
    if (v.isValid()) overlayImage->setGlobalAlpha(v.getFloat());
    v = p.value(LAYOUT_CORNER);
    if (v.isValid() && layoutCorner)
    {
        int corner = 0;
        if (internal::propertyWordToValue(kUgOverlayCornerWords, internal::propertyWordOf(v, false), &corner))
            *layoutCorner = static_cast<vis::OverlayItem::LayoutCorner>(corner);
        else
            QLNUG_WARN_UNKNOWN_VALUE("LAYOUT_CORNER");
    }
    v = p.value(LAYOUT_DIRECTION);
    if (v.isValid() && layoutDirection)
    {
        int direction = 0;
        if (internal::propertyWordToValue(kUgOverlayDirectionWords, internal::propertyWordOf(v, false), &direction))
            *layoutDirection = static_cast<vis::OverlayItem::LayoutDirection>(direction);
        else
            QLNUG_WARN_UNKNOWN_VALUE("LAYOUT_DIRECTION");
    }
    const Variant scaleWidth = p.value(IMAGE_SCALE_WIDTH);
    const Variant scaleHeight = p.value(IMAGE_SCALE_HEIGHT);
    const Image* image = overlayImage->image();
    unsigned int width = 0;
    unsigned int height = 0;
    if (scaleWidth.isValid() && scaleHeight.isValid() && image &&
        ugOverlayScaledSize(image->width(), scaleWidth.getDouble(), &width) &&
        ugOverlayScaledSize(image->height(), scaleHeight.getDouble(), &height))
        overlayImage->setSize(width, height);
}

void OverlayImagePropertyHandler::buildProperties(const vis::OverlayImage& overlayImage,
                                                  vis::OverlayItem::LayoutCorner layoutCorner,
                                                  vis::OverlayItem::LayoutDirection layoutDirection)
{
    OverlayImagePropertyHandlerPrivate& p = *m_pimpl;
    const Image* image = overlayImage.image();
    if (!image) return;
    if (p.m_imageResources.notNull())
    {
        PtrRef<Image> copy = new Image(*image);
        const Str name = Str::numberFromAddress(copy.p());
        p.m_imageResources->addImageResource(name, copy.p());
        p.setValue(IMAGE_NAME, Variant(name));
    }
    p.setValue(GLOBAL_ALPHA, Variant(overlayImage.globalAlpha()));
    p.setValue(BLENDING_MODE, Variant(internal::propertyValueToWord(kUgOverlayBlendingWords, overlayImage.blendingMode(),
                                                                    "no_blending")));
    p.setValue(LAYOUT_CORNER,
               Variant(internal::propertyValueToWord(kUgOverlayCornerWords, layoutCorner, "top_left")));
    p.setValue(LAYOUT_DIRECTION,
               Variant(internal::propertyValueToWord(kUgOverlayDirectionWords, layoutDirection, "horizontal")));
}

} // namespace ug
} // namespace qln
