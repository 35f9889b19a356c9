/*
 * Settles the legend's font and size and leaves measuring and drawing to ModelRendererFF. Both
 * steps take the font from font(), so the measured texts match the drawn ones.
 */
#include "zvlOverlayCategoryLegend.h"

#include "zvlFontBitmap.h"
#include "zvlFontFreeType.h"
#include "zvlModelRendererFF.h"

namespace zvl {

namespace {

// The pixel size of overlay texts, as the public normal font has it.
const unsigned int g_categoryLegendFontPixelSize = 12;

} // namespace

OverlayCategoryLegend::OverlayCategoryLegend() : m_sizeHint(0, 0) {}
OverlayCategoryLegend::~OverlayCategoryLegend() = default;

void OverlayCategoryLegend::setFont(Font* font) { m_font = font; }

Font* OverlayCategoryLegend::font()
{
    // A null font set through setFont() brings the default back at the next call.
    if (m_font.isNull())
    {
        m_font = FontFreeType::create(FontFreeType::defaultFontFilePath(), g_categoryLegendFontPixelSize).p();
        // The built-in bitmap font needs no file.
        if (m_font.isNull()) m_font = new FontBitmap(1);
    }
    return m_font.p();
}

Vector2<unsigned int> OverlayCategoryLegend::sizeHint()
{
    // One non-zero side is enough to count as set: (120, 0) is returned as it stands.
    if (m_sizeHint.x() != 0 || m_sizeHint.y() != 0) return m_sizeHint;
    return ModelRendererFF::categoryLegendSize(*this, font());
}

void OverlayCategoryLegend::render(OpenGLContext* oglContext, const Vector2<int>& position,
                                   const Vector2<unsigned int>& size, LayoutCorner layoutCorner)
{
    renderNonShaderWhereOffered(oglContext, position, size, layoutCorner);
}

// The corner is ignored, since position and size already fix the rectangle.
void OverlayCategoryLegend::renderNonShader(OpenGLContext* oglContext, const Vector2<int>& position,
                                            const Vector2<unsigned int>& size, LayoutCorner)
{
    static_cast<void>(
            ModelRendererFF::renderCategoryLegend(oglContext, *this, font(), position.x(), position.y(), size.x(), size.y()));
}

} // namespace zvl
