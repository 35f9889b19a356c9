/*
 * Forwards the legend to one item of the scene library and keeps no copy of its title, categories,
 * size or priority, so the getters read the item's present state. Strings and colours are
 * converted on the way in and back on the way out.
 */
#include "qlnVisOverlayCategoryLegend.h"

#include "qlnConvert.h"

#include "zvlOverlayCategoryLegend.h"

namespace qln {
namespace vis {

// The destructor releases the reference taken here; the class forbids copying, so the pair stays
// balanced.
OverlayCategoryLegend::OverlayCategoryLegend() : m_item(new zvl::OverlayCategoryLegend) { m_item->addRef(); }
OverlayCategoryLegend::~OverlayCategoryLegend() { m_item->release(); }

void OverlayCategoryLegend::setTitle(const Str& title) { m_item->setTitle(Convert::toZvlString(title)); }
Str OverlayCategoryLegend::title() const { return Convert::toStr(m_item->title()); }

void OverlayCategoryLegend::addCategory(const Str& title, const Color3f& color)
{
    m_item->addCategory(Convert::toZvlString(title), Convert::toZvlColor3f(color));
}

void OverlayCategoryLegend::removeAllCategories() { m_item->removeAllCategories(); }
size_t OverlayCategoryLegend::categoryCount() const { return m_item->categories().size(); }

Str OverlayCategoryLegend::categoryTitle(size_t index) const
{
    // With three categories, index 3 already fails the test, so the list is not read past its end.
    return index < categoryCount() ? Convert::toStr(m_item->categories()[index].text) : Str();
}

Color3f OverlayCategoryLegend::categoryColor(size_t index) const
{
    return index < categoryCount() ? Convert::toColor3f(m_item->categories()[index].color) : Color3f();
}

unsigned int OverlayCategoryLegend::width() const { return m_item->sizeHint().x(); }
unsigned int OverlayCategoryLegend::height() const { return m_item->sizeHint().y(); }

void OverlayCategoryLegend::setSize(unsigned int width, unsigned int height)
{
    m_item->setSizeHint(zvl::Vector2<unsigned int>(width, height));
}

int OverlayCategoryLegend::priority() const { return m_item->priority(); }
void OverlayCategoryLegend::setPriority(int priority) { m_item->setPriority(priority); }
// Adds no reference: a caller that keeps the item beyond the legend's life must take its own.
zvl::OverlayItem* OverlayCategoryLegend::internal_zvlOverlayItem() { return m_item; }

} // namespace vis
} // namespace qln
