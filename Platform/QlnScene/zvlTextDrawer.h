#pragma once

// Collects texts at positions of a camera's viewport (pixels from its
// lower-left corner) and draws them in one pass, each glyph a textured quad,
// on the shader path or, when asked, the fixed-function path.
//
// Placement of a text's box (its extent in the font):
// - vertical alignment: 0 puts the box's top at the anchor, 1 centres it on
//   the anchor, 2 (the default) puts its bottom there;
// - horizontal alignment justifies the lines inside the box (single-line
//   texts are not moved by it); the box starts at the anchor's x;
// - the relative offset then moves the box by fractions of its own width
//   and height;
// - orientation 1 turns the placed box a quarter turn counter-clockwise
//   about the anchor (text reading upwards).
//
// Tests may watch what is drawn: a render observer sees every drawer's
// texts and settings when it renders.

#include "zvlColor3.h"
#include "zvlObject.h"
#include "zvlRef.h"
#include "zvlString.h"
#include "zvlVector2.h"
#include "zvlVector3.h"

#include <vector>

namespace zvl {

class Font;
class MatrixState;
class OpenGLContext;

class TextDrawer : public Object
{
public:
    struct Entry
    {
        String text;
        Vec3f position;
    };

    explicit TextDrawer(Font* font);
    ~TextDrawer() override;

    void setTextColor(const Color3f& color) { m_textColor = color; }
    const Color3f& textColor() const { return m_textColor; }
    void setVerticalAlignment(int alignment) { m_verticalAlignment = alignment; }
    int verticalAlignment() const { return m_verticalAlignment; }
    void setHorizontalAlignment(int alignment) { m_horizontalAlignment = alignment; }
    int horizontalAlignment() const { return m_horizontalAlignment; }
    void setRelativeOffset(const Vec2d& offset) { m_relativeOffset = offset; }
    const Vec2d& relativeOffset() const { return m_relativeOffset; }
    void setTextOrientation(int orientation) { m_orientation = orientation; }
    int textOrientation() const { return m_orientation; }

    void addText(const String& text, const Vec2f& position);
    void addText(const String& text, const Vec3f& position);
    const std::vector<Entry>& texts() const { return m_texts; }
    Font* font() const { return m_font.p(); }

    // Draws every text in the matrix state's viewport.
    void render(OpenGLContext* oglContext, const MatrixState& matrixState, bool software);

    typedef void (*RenderObserver)(const TextDrawer& drawer, void* userData);
    static void setRenderObserver(RenderObserver observer, void* userData);

private:
    void buildGlyphQuads(std::vector<float>* vertices);

    ref<Font> m_font;
    Color3f m_textColor;
    int m_verticalAlignment;
    int m_horizontalAlignment;
    Vec2d m_relativeOffset;
    int m_orientation;
    std::vector<Entry> m_texts;
};

} // namespace zvl
