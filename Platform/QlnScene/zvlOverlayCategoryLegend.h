#pragma once

// The scene library's category legend: a title and a list of (text, colour)
// entries. As all overlay items of this stand-in it keeps its size hint and
// priority and draws nothing.

#include "zvlColor3.h"
#include "zvlOverlayItem.h"
#include "zvlString.h"

#include <vector>

namespace zvl {

class OverlayCategoryLegend : public OverlayItem
{
public:
    struct Category
    {
        String text;
        Color3f color;
    };

    OverlayCategoryLegend();
    ~OverlayCategoryLegend() override;

    void setTitle(const String& title) { m_title = title; }
    const String& title() const { return m_title; }
    void addCategory(const String& text, const Color3f& color) { m_categories.push_back(Category{text, color}); }
    void removeAllCategories() { m_categories.clear(); }
    const std::vector<Category>& categories() const { return m_categories; }

    void setSizeHint(const Vector2<unsigned int>& size) { m_sizeHint = size; }
    Vector2<unsigned int> sizeHint() override { return m_sizeHint; }
    Vector2<unsigned int> maximumSize() override { return m_sizeHint; }
    Vector2<unsigned int> minimumSize() override { return m_sizeHint; }
    void render(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size,
                LayoutCorner layoutCorner) override;
    void renderNonShader(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size,
                         LayoutCorner layoutCorner) override;

private:
    String m_title;
    std::vector<Category> m_categories;
    Vector2<unsigned int> m_sizeHint;
};

} // namespace zvl
