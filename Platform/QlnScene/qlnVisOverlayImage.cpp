// The public image overlay over the scene library's item, which holds the
// image, its blending, and the size and priority the view lays the overlay
// out by.

#include "qlnVisOverlayImage.h"

#include "zvlOverlayImage.h"

namespace qln {
namespace vis {

OverlayImage::OverlayImage() : m_item(new zvl::OverlayImage) { m_item->addRef(); }
OverlayImage::~OverlayImage() { m_item->release(); }

void OverlayImage::setImage(Image* image) { m_item->setImage(image); }
Image* OverlayImage::image() const { return m_item->image(); }

void OverlayImage::setBlendingMode(Blending mode) { m_item->setBlending(static_cast<zvl::OverlayImage::Blending>(mode)); }
OverlayImage::Blending OverlayImage::blendingMode() const { return static_cast<Blending>(m_item->blending()); }
void OverlayImage::setGlobalAlpha(float alpha) { m_item->setGlobalAlpha(alpha); }
float OverlayImage::globalAlpha() const { return m_item->globalAlpha(); }

unsigned int OverlayImage::width() const { return m_item->sizeHint().x(); }
unsigned int OverlayImage::height() const { return m_item->sizeHint().y(); }

void OverlayImage::setSize(unsigned int width, unsigned int height)
{
    m_item->setSizeHint(zvl::Vector2<unsigned int>(width, height));
}

int OverlayImage::priority() const { return m_item->priority(); }
void OverlayImage::setPriority(int priority) { m_item->setPriority(priority); }
zvl::OverlayItem* OverlayImage::internal_zvlOverlayItem() { return m_item; }

} // namespace vis
} // namespace qln
