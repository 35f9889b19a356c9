#pragma once

// A font for overlay text: glyph metrics in pixels and a coverage atlas of
// the glyphs drawn so far, uploaded as one texture per context. Glyphs are
// loaded on first use by the concrete font (FontFreeType over a TrueType
// file; tests use fonts of fixed metrics). Every text of a font has the same
// height, ascent plus descent, so rows of text line up.

#include "zvlObject.h"
#include "zvlString.h"
#include "zvlVector2.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace zvl {

class OpenGLContext;

class Font : public Object
{
public:
    struct Glyph
    {
        int advance = 0;        // pen movement in pixels
        int left = 0;           // bitmap left edge relative to the pen
        int top = 0;            // bitmap top edge above the baseline
        unsigned int width = 0; // bitmap size in pixels
        unsigned int height = 0;
        unsigned int atlasX = 0; // bitmap corner in the atlas
        unsigned int atlasY = 0;
        bool inAtlas = false;    // false when the atlas had no room: drawn as nothing
    };

    Font();
    ~Font() override;

    // Width (sum of the advances) and height (ascent plus descent) in pixels.
    virtual Vector2<unsigned int> textExtent(const String& text);

    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }

    const Glyph& glyph(wchar_t character);

    static constexpr unsigned int ATLAS_SIZE = 512;
    // The texture of the atlas in this context, made on the first call for
    // the context and uploaded again when glyphs were added since it was
    // last uploaded there. A font drawn by turns in several contexts (a
    // model's legend in two views) keeps a texture in each of the
    // MAX_CONTEXT_TEXTURES contexts it drew in most recently, rather than
    // making another one at every turn.
    unsigned int atlasTextureOglId(OpenGLContext* oglContext);
    static constexpr size_t MAX_CONTEXT_TEXTURES = 8;

protected:
    // Fills the glyph's metrics and its coverage bitmap (width x height
    // bytes, top row first); false when the font has no such glyph.
    virtual bool loadGlyph(wchar_t character, Glyph* glyph, std::vector<unsigned char>* coverage) = 0;
    void setLineMetrics(int ascent, int descent);

private:
    void placeInAtlas(Glyph* glyph, const std::vector<unsigned char>& coverage);

    int m_ascent;
    int m_descent;
    std::unordered_map<wchar_t, Glyph> m_glyphs;
    std::vector<unsigned char> m_atlasRgba;
    unsigned int m_atlasPenX;
    unsigned int m_atlasPenY;
    unsigned int m_atlasRowHeight;
    // Counts the changes of the atlas, so that each context's texture
    // knows whether it shows the latest.
    unsigned long long m_atlasVersion;
    struct ContextTexture
    {
        unsigned long long contextId;
        unsigned int oglId;
        unsigned long long atlasVersion;
    };
    // The textures made, the one drawn with longest ago first; a context's
    // id is never reused, so the entry of a context that is gone is only
    // dropped for a newer one.
    std::vector<ContextTexture> m_textures;
};

} // namespace zvl
