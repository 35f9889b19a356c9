#pragma once

// A legend of named categories, each with a colour (what a model coloured by
// element sets or element types lists), shown as an overlay item. The scene
// library's item behind it keeps the same title and categories and draws
// nothing.

#include "qlnColor.h"
#include "qlnStr.h"
#include "qlnVisOverlayItem.h"

#include <cstddef>
#include <vector>

namespace zvl {
class OverlayCategoryLegend;
}

namespace qln {
namespace vis {

class OverlayCategoryLegend : public OverlayItem
{
public:
    OverlayCategoryLegend();
    ~OverlayCategoryLegend() override;

    void setTitle(const Str& title);
    Str title() const;
    void addCategory(const Str& title, const Color3f& color);
    void removeAllCategories();
    size_t categoryCount() const;
    // Index below categoryCount(); an empty title and black past the end.
    Str categoryTitle(size_t index) const;
    Color3f categoryColor(size_t index) const;

    unsigned int width() const override;
    unsigned int height() const override;
    void setSize(unsigned int width, unsigned int height) override;
    int priority() const override;
    void setPriority(int priority) override;
    zvl::OverlayItem* internal_zvlOverlayItem() override;

private:
    OverlayCategoryLegend(const OverlayCategoryLegend&) = delete;
    OverlayCategoryLegend& operator=(const OverlayCategoryLegend&) = delete;

    zvl::OverlayCategoryLegend* m_item;
};

} // namespace vis
} // namespace qln
