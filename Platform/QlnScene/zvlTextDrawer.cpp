/*
 * Draws text as textured quads cut from a font's glyph atlas. addText collects entries; render
 * turns them all into one triangle list through buildGlyphQuads, then draws it either with
 * fixed-function calls or with the shared text program. Both ways use the same vertices and
 * matrices. The entries stay after drawing, so each render draws them again. A single observer,
 * shared by all drawers, is told of every render.
 */
#include "zvlTextDrawer.h"

#include "zvlFont.h"
#include "zvlMatrixState.h"
#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"
#include "zvlOpenGLResourceManager.h"
#include "zvlRenderStateBlending.h"
#include "zvlShaderProgram.h"
#include "zvlUniformFloat.h"
#include "zvlViewport.h"

#include <cmath>

namespace zvl {

namespace {
// One observer serves the whole process: setting another replaces it, and null turns the reports
// off.
TextDrawer::RenderObserver g_textDrawerObserver = nullptr;
void* g_textDrawerObserverData = nullptr;

// Five floats per vertex: x, y, z, s, t.
void textDrawerAddCorner(std::vector<float>* vertices, const Vec3f& anchor, bool rotated, float lx, float ly, float s,
                         float t)
{
    // The turn is a quarter counter-clockwise about the anchor: the corner (10, 3) goes to (-3,
    // 10).
    const float x = rotated ? -ly : lx;
    const float y = rotated ? lx : ly;
    vertices->insert(vertices->end(), {anchor.x() + x, anchor.y() + y, anchor.z(), s, t});
}
} // namespace

TextDrawer::TextDrawer(Font* font)
    : m_font(font), m_textColor(1.0f, 1.0f, 1.0f), m_verticalAlignment(2), m_horizontalAlignment(0),
      m_relativeOffset(0.0, 0.0), m_orientation(0)
{
}

TextDrawer::~TextDrawer() = default;

void TextDrawer::addText(const String& text, const Vec2f& position)
{
    m_texts.push_back(Entry{text, Vec3f(position.x(), position.y(), 0.0f)});
}

void TextDrawer::addText(const String& text, const Vec3f& position)
{
    m_texts.push_back(Entry{text, position});
}

void TextDrawer::setRenderObserver(RenderObserver observer, void* userData)
{
    g_textDrawerObserver = observer;
    g_textDrawerObserverData = userData;
}

// Appends two triangles per visible glyph. The box is laid out unturned around the anchor, and
// each corner is turned only as it is written, so alignment and offset follow the text's own
// direction.
void TextDrawer::buildGlyphQuads(std::vector<float>* vertices)
{
    const float atlasSize = static_cast<float>(Font::ATLAS_SIZE);
    for (const Entry& entry : m_texts)
    {
        const Vector2<unsigned int> extent = m_font->textExtent(entry.text);
        const float w = static_cast<float>(extent.x());
        const float h = static_cast<float>(extent.y());
        // Box corner relative to the anchor, before any turn.
        float boxX = 0.0f;
        float boxY = 0.0f;
        // Alignment 0 hangs the box below the anchor, 1 centres it, and any other value stands it
        // on the anchor.
        if (m_verticalAlignment == 0) boxY = -h;
        else if (m_verticalAlignment == 1) boxY = -h / 2.0f;
        // The offset is a fraction of the text's own size: -0.5 on a text 40 wide moves it 20 to
        // the left.
        boxX += static_cast<float>(m_relativeOffset.x()) * w;
        boxY += static_cast<float>(m_relativeOffset.y()) * h;
        // Glyphs are drawn texel for pixel, which holds only with the box on
        // whole pixels: off the grid (a text of odd height centred on a
        // pixel edge, as a label at an axis end) a glyph edge meets pixel
        // centres, the nearest texel there is the empty atlas row beside the
        // glyph, and a glyph one pixel high, the minus, is not drawn at all.
        boxX = std::floor(boxX + 0.5f);
        // Adding a half and taking the floor rounds halves upward for negative values too: a
        // centred height of 15 gives -7.5, which becomes -7.
        boxY = std::floor(boxY + 0.5f);
        // The anchor is rounded as well, or a fractional position would undo the rounding of the
        // box. Depth is kept as given.
        const Vec3f anchor(std::floor(entry.position.x() + 0.5f), std::floor(entry.position.y() + 0.5f),
                           entry.position.z());
        const bool rotated = m_orientation == 1;
        float penX = boxX;
        // The box reaches below the baseline by the font's descent, so the baseline lies that far
        // above its lower edge.
        const float baseline = boxY + static_cast<float>(m_font->descent());
        for (size_t i = 0; i < entry.text.size(); ++i)
        {
            const Font::Glyph& g = m_font->glyph(entry.text[i]);
            if (g.inAtlas)
            {
                // With the pen at 0, baseline 3, left 1, width 5, top 9 and height 9, the glyph
                // covers x from 1 to 6 and y from 3 to 12.
                const float x0 = penX + static_cast<float>(g.left);
                const float x1 = x0 + static_cast<float>(g.width);
                const float y1 = baseline + static_cast<float>(g.top);
                const float y0 = y1 - static_cast<float>(g.height);
                const float s0 = static_cast<float>(g.atlasX) / atlasSize;
                const float s1 = static_cast<float>(g.atlasX + g.width) / atlasSize;
                const float t0 = static_cast<float>(g.atlasY) / atlasSize;            // top row
                const float t1 = static_cast<float>(g.atlasY + g.height) / atlasSize; // bottom row
                // Atlas rows run downward while y runs upward, so the lower corners take t1 and
                // the upper ones t0. The two triangles share the diagonal from lower left to upper
                // right.
                textDrawerAddCorner(vertices, anchor, rotated, x0, y0, s0, t1);
                textDrawerAddCorner(vertices, anchor, rotated, x1, y0, s1, t1);
                textDrawerAddCorner(vertices, anchor, rotated, x1, y1, s1, t0);
                textDrawerAddCorner(vertices, anchor, rotated, x0, y0, s0, t1);
                textDrawerAddCorner(vertices, anchor, rotated, x1, y1, s1, t0);
                textDrawerAddCorner(vertices, anchor, rotated, x0, y1, s0, t0);
            }
            // A character without an atlas image, such as a blank, draws nothing but still moves
            // the pen.
            penX += static_cast<float>(g.advance);
        }
    }
}

void TextDrawer::render(OpenGLContext* oglContext, const MatrixState& matrixState, bool software)
{
    // Told before the checks below, so the observer also hears of renders that draw nothing.
    if (g_textDrawerObserver) g_textDrawerObserver(*this, g_textDrawerObserverData);
    if (!oglContext || !oglContext->functions() || m_font.isNull() || m_texts.empty()) return;
    OpenGLFunctions* gl = oglContext->functions();
    OpenGLFunctionsFF* ff = gl->fixedFunction();
    // The software path needs the fixed-function calls and has no fallback.
    if (software && !ff) return;

    std::vector<float> vertices;
    buildGlyphQuads(&vertices);
    // Five floats make a vertex and six vertices a glyph: two visible glyphs give 60 floats and 12
    // vertices.
    const GLsizei vertexCount = static_cast<GLsizei>(vertices.size() / 5);

    gl->glViewport(matrixState.viewportX(), matrixState.viewportY(),
                   Viewport::glSize(matrixState.viewportWidth()), Viewport::glSize(matrixState.viewportHeight()));
    gl->glActiveTexture(GL_TEXTURE0);
    // Called for its effect on the context, not for the name it returns, and only after unit 0 is
    // active, the unit the drawing below uses.
    font()->atlasTextureOglId(oglContext);
    RenderStateBlending::enableTransparencyBlending(oglContext);

    if (software)
    {
        // A current program would take the place of the fixed-function stages set up below.
        ShaderProgram::useNoProgram(oglContext);
        ff->glMatrixMode(GL_PROJECTION);
        ff->glLoadMatrixd(matrixState.projectionMatrix().ptr());
        ff->glMatrixMode(GL_MODELVIEW);
        ff->glLoadMatrixd(matrixState.viewMatrix().ptr());
        gl->glEnable(GL_TEXTURE_2D);
        ff->glColor3f(m_textColor.r(), m_textColor.g(), m_textColor.b());
        ff->glBegin(GL_TRIANGLES);
        for (GLsizei v = 0; v < vertexCount; ++v)
        {
            const float* p = &vertices[static_cast<size_t>(v) * 5];
            ff->glTexCoord2f(p[3], p[4]);
            ff->glVertex3fv(p);
        }
        ff->glEnd();
        gl->glDisable(GL_TEXTURE_2D);
    }
    else
    {
        ShaderProgram* program = oglContext->resourceManager()->getLinkedTextShaderProgram(oglContext);
        if (program && program->useProgram(oglContext))
        {
            // Forgetting the loaded values makes sure the colour is sent for this drawer, whatever
            // was recorded for the shared program before.
            program->clearUniformApplyTracking();
            program->applyFixedUniforms(oglContext, matrixState);
            program->applyUniform(oglContext, UniformFloat("u_color", Color4f(m_textColor, 1.0f)));
        }
        // With no buffer bound, the attribute pointers below are read as addresses in client
        // memory. The vertices must therefore stay alive and unchanged until glDrawArrays returns.
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl->glEnableVertexAttribArray(0);
        gl->glEnableVertexAttribArray(1);
        gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), vertices.data());
        // Texture coordinates start three floats into each vertex, after the position, with the
        // same stride of five floats.
        gl->glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), vertices.data() + 3);
        gl->glDrawArrays(GL_TRIANGLES, 0, vertexCount);
        gl->glDisableVertexAttribArray(1);
    }
    // Blending and the texture binding are switched off, not restored, so a caller that had either
    // on must set it again.
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glDisable(GL_BLEND);
}

} // namespace zvl
