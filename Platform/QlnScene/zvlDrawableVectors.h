#pragma once

// A field of vectors drawn as glyphs: one vector per origin, coloured by a
// single colour or by a colour per vector. The stand-in holds what the
// readers of such a drawable take from it (the web export packs origins,
// vectors and colours); the glyphs and their drawing are the scene
// library's. Arrays are shared, not copied, as with DrawableGeo.

#include "zvlArray.h"
#include "zvlColor3.h"
#include "zvlObject.h"
#include "zvlRef.h"
#include "zvlVector3.h"

#include <string>

namespace zvl {

class DrawableVectors : public Object
{
public:
    DrawableVectors();
    // The names of the uniforms that carry a glyph's placement matrix and
    // its colour to the shader.
    DrawableVectors(const char* vectorMatrixUniformName, const char* colorUniformName);
    ~DrawableVectors() override;

    // Vector k starts at origin k. The two arrays are meant to be equally
    // long; the drawable does not check, its readers do.
    void setVectors(Array<Vec3f>* vertices, Array<Vec3f>* vectors);
    const ref<Array<Vec3f>>& vertexArray() const { return m_vertices; }
    const ref<Array<Vec3f>>& vectorArray() const { return m_vectors; }

    void setSingleColor(const Color3f& color) { m_singleColor = color; }
    const Color3f& singleColor() const { return m_singleColor; }
    // One colour per vector; null draws all in the single colour.
    void setColors(Array<Color3f>* colors) { m_colors = colors; }
    const ref<Array<Color3f>>& colorArray() const { return m_colors; }

    const std::string& vectorMatrixUniformName() const { return m_vectorMatrixUniformName; }
    const std::string& colorUniformName() const { return m_colorUniformName; }

private:
    std::string m_vectorMatrixUniformName;
    std::string m_colorUniformName;
    ref<Array<Vec3f>> m_vertices;
    ref<Array<Vec3f>> m_vectors;
    ref<Array<Color3f>> m_colors;
    Color3f m_singleColor;
};

} // namespace zvl
