// The public overlay of one result legend: the scene item it wraps draws
// (and remembers size and priority); the model configures that item from
// the engine legend. An object a host constructed has no item: it reports
// size reads, answers 0 x 0 and ignores sizes and priorities.

#include "Model/qlnUgOverlayColorLegend_p.h"

#include "qlnUgCheck_p.h"

namespace qln {
namespace ug {

OverlayColorLegend::OverlayColorLegend() : m_pimpl(new OverlayColorLegendPrivate) {}
OverlayColorLegend::~OverlayColorLegend() = default;

int OverlayColorLegend::resultId() const { return m_pimpl->m_resultId.iID; }

unsigned int OverlayColorLegend::width() const
{
    if (!QLNUG_CHECK_AS(m_pimpl->m_item.notNull(), "m_object", nullptr)) return 0;
    return m_pimpl->m_item->width();
}

unsigned int OverlayColorLegend::height() const
{
    if (!QLNUG_CHECK_AS(m_pimpl->m_item.notNull(), "m_object", nullptr)) return 0;
    return m_pimpl->m_item->height();
}

void OverlayColorLegend::setSize(unsigned int width, unsigned int height)
{
    if (m_pimpl->m_item.notNull()) m_pimpl->m_item->setSizeHint(zvl::Vector2<unsigned int>(width, height));
}

int OverlayColorLegend::priority() const { return m_pimpl->m_item.notNull() ? m_pimpl->m_item->priority() : 0; }

void OverlayColorLegend::setPriority(int priority)
{
    if (m_pimpl->m_item.notNull()) m_pimpl->m_item->setPriority(priority);
}

zvl::OverlayItem* OverlayColorLegend::internal_zvlOverlayItem() { return m_pimpl->m_item.p(); }

} // namespace ug
} // namespace qln
