#pragma once

// KRVectorGlyphs: the glyph choices every vector drawable of the engine
// makes alike (feature-extraction vectors, display-part vectors): which
// glyph an engine vector type draws and how the 3D arrow glyph is built.

#include "DataModel/KRODataElementResults.h"

namespace zvl {
class DrawableVectors;
}

class KRVectorGlyphs
{
public:
    KRVectorGlyphs() = delete;

    // The framework's glyph type of an engine vector type: 0 arrow (type 1
    // and any unknown type), 1 symmetric arrow (101), 2 reverse symmetric
    // arrow (102).
    static int GlyphType(KRVectorType vectorType);

    // Builds the 3D arrow glyph of the vector type (20 slices, proportions
    // relative to the vector length) into the drawable with its type hint.
    static void SetArrowGlyph(zvl::DrawableVectors* pDrawable, KRVectorType vectorType, float fShaftRelativeRadius,
                              float fHeadRelativeRadius, float fHeadRelativeLength);
};
