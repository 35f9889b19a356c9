/*
 * Loads glyphs on demand, packs their coverage into one image in rows from left to right, and
 * mirrors that image into a texture for each context. glyph() is the way in for both measuring and
 * drawing; a glyph placed raises the atlas version, and atlasTextureOglId() uploads when a
 * texture's version differs. Look up all glyphs of a text before asking for the texture, or new
 * ones are absent from it until the next call.
 */
#include "zvlFont.h"

#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"

#include <algorithm>

namespace zvl {

Font::Font()
    : m_ascent(0), m_descent(0), m_atlasRgba(static_cast<size_t>(ATLAS_SIZE) * ATLAS_SIZE * 4, 0), m_atlasPenX(1),
      m_atlasPenY(1), m_atlasRowHeight(0), m_atlasVersion(1)
{
    // White everywhere; the glyphs are in the alpha channel.
    for (size_t i = 0; i < m_atlasRgba.size(); i += 4)
    {
        m_atlasRgba[i] = m_atlasRgba[i + 1] = m_atlasRgba[i + 2] = 255;
    }
}

Font::~Font() = default;

void Font::setLineMetrics(int ascent, int descent)
{
    m_ascent = std::max(ascent, 0);
    m_descent = std::max(descent, 0);
}

Vector2<unsigned int> Font::textExtent(const String& text)
{
    long long width = 0;
    for (size_t i = 0; i < text.size(); ++i) width += glyph(text[i]).advance;
    return Vector2<unsigned int>(static_cast<unsigned int>(std::max(width, 0LL)),
                                 static_cast<unsigned int>(m_ascent + m_descent));
}

const Font::Glyph& Font::glyph(wchar_t character)
{
    auto it = m_glyphs.find(character);
    // The map keeps its elements in place when it grows, so references returned earlier stay
    // valid.
    if (it != m_glyphs.end()) return it->second;
    Glyph g;
    std::vector<unsigned char> coverage;
    if (loadGlyph(character, &g, &coverage))
    {
        // A bitmap that does not match its stated size is dropped; the glyph keeps its advance and
        // draws nothing.
        if (coverage.size() != static_cast<size_t>(g.width) * g.height) g.width = g.height = 0;
        placeInAtlas(&g, coverage);
    }
    // Stored even when loading failed, so a character the font lacks is asked for only once and
    // has advance 0.
    return m_glyphs.emplace(character, g).first->second;
}

void Font::placeInAtlas(Glyph* g, const std::vector<unsigned char>& coverage)
{
    if (g->width == 0 || g->height == 0) return;
    if (g->width + 2 > ATLAS_SIZE || g->height + 2 > ATLAS_SIZE) return;
    // Starts a new row when the glyph and its one-pixel gap do not fit. At pen 500 a width of 11
    // ends at 512 and fits; a width of 12 gives 513 and wraps.
    if (m_atlasPenX + g->width + 1 > ATLAS_SIZE)
    {
        m_atlasPenX = 1;
        m_atlasPenY += m_atlasRowHeight + 1;
        m_atlasRowHeight = 0;
    }
    if (m_atlasPenY + g->height + 1 > ATLAS_SIZE) return;
    g->atlasX = m_atlasPenX;
    g->atlasY = m_atlasPenY;
    g->inAtlas = true;
    for (unsigned int row = 0; row < g->height; ++row)
    {
        for (unsigned int col = 0; col < g->width; ++col)
        {
            // Four bytes per pixel, with alpha at offset 3: the pixel at column 1, row 1 is byte
            // (512 + 1) * 4 + 3 = 2055.
            const size_t atlasIndex = (static_cast<size_t>(g->atlasY + row) * ATLAS_SIZE + g->atlasX + col) * 4 + 3;
            m_atlasRgba[atlasIndex] = coverage[static_cast<size_t>(row) * g->width + col];
        }
    }
    m_atlasPenX += g->width + 1;
    m_atlasRowHeight = std::max(m_atlasRowHeight, g->height);
    ++m_atlasVersion;
}

unsigned int Font::atlasTextureOglId(OpenGLContext* oglContext)
{
    if (!oglContext || !oglContext->functions()) return 0;
    OpenGLFunctions* gl = oglContext->functions();
    const unsigned long long contextId = oglContext->uniqueId();
    auto texture = std::find_if(m_textures.begin(), m_textures.end(),
                                [contextId](const ContextTexture& t) { return t.contextId == contextId; });
    if (texture == m_textures.end())
    {
        // The texture of the context drawn in longest ago stays with that
        // context (if it still lives) and goes with it.
        if (m_textures.size() >= MAX_CONTEXT_TEXTURES) m_textures.erase(m_textures.begin());
        // Version 0 differs from the atlas's, which starts at 1, so a new texture is filled below.
        ContextTexture made{contextId, 0, 0};
        gl->glGenTextures(1, &made.oglId);
        m_textures.push_back(made);
    }
    else
    {
        // Moves the entry to the end as the latest used: A, B, C becomes B, C, A when A is drawn
        // with.
        std::rotate(texture, texture + 1, m_textures.end());
    }
    // Taken afresh because push_back() may have moved the storage; in both branches the entry is
    // now last.
    texture = m_textures.end() - 1;
    gl->glBindTexture(GL_TEXTURE_2D, texture->oglId);
    if (texture->atlasVersion != m_atlasVersion)
    {
        gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, ATLAS_SIZE, ATLAS_SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         m_atlasRgba.data());
        texture->atlasVersion = m_atlasVersion;
    }
    return texture->oglId;
}

} // namespace zvl
