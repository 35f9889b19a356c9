#pragma once

// The scene library's category legend: a title and a list of (text, colour)
// entries, drawn as a column of colour boxes with their texts beside them
// under the title (ModelRendererFF::renderCategoryLegend). Its size is the
// one set, or, until one is set, what its texts need in its font. The font
// is the one given, or else the default font at the size overlay texts use
// (the built-in bitmap font where no font file can be read), made when it is
// first needed. Texts and outlines are black unless told otherwise.

#include "zvlColor3.h"
#include "zvlOverlayItem.h"
#include "zvlRef.h"
#include "zvlString.h"

#include <vector>

namespace zvl {

class Font;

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

    void setFont(Font* font);
    Font* font();
    void setTextColor(const Color3f& color) { m_textColor = color; }
    const Color3f& textColor() const { return m_textColor; }

    // (0, 0) goes back to the size the texts need.
    void setSizeHint(const Vector2<unsigned int>& size) { m_sizeHint = size; }
    Vector2<unsigned int> sizeHint() override;
    Vector2<unsigned int> maximumSize() override { return sizeHint(); }
    Vector2<unsigned int> minimumSize() override { return sizeHint(); }
    void render(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size,
                LayoutCorner layoutCorner) override;
    void renderNonShader(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size,
                         LayoutCorner layoutCorner) override;

private:
    String m_title;
    std::vector<Category> m_categories;
    Vector2<unsigned int> m_sizeHint;
    ref<Font> m_font;
    Color3f m_textColor;
};

} // namespace zvl
