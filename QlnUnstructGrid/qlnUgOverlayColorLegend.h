#pragma once

// The colour legend of one scalar result as an overlay item of a view. The
// model makes one per shown result legend and configures its scene item
// from the engine legend each time a view asks for overlay items.

#include "qlnPimplPointerHolder.h"
#include "qlnVisOverlayItem.h"

namespace qln {
namespace ug {

class OverlayColorLegendPrivate;

class OverlayColorLegend : public qln::vis::OverlayItem
{
public:
    // No scene item and no result (-1): its size reads 0 x 0 (reported) and
    // setting it does nothing.
    OverlayColorLegend();
    ~OverlayColorLegend() override;

    int resultId() const;

    unsigned int width() const override;
    unsigned int height() const override;
    void setSize(unsigned int width, unsigned int height) override;
    int priority() const override;
    void setPriority(int priority) override;
    zvl::OverlayItem* internal_zvlOverlayItem() override;

    qln::internal::PimplPointerHolder<OverlayColorLegendPrivate> m_pimpl;

private:
    OverlayColorLegend(const OverlayColorLegend&) = delete;
    OverlayColorLegend& operator=(const OverlayColorLegend&) = delete;
};

} // namespace ug
} // namespace qln
