/*
 * Maps an engine vector type to a glyph number, and uses that one number both to pick the arrow
 * mesh and to tell the drawable which kind it holds.
 */
#include "Algorithms/KROVectorGlyphs.h"

#include "zvlArrowGenerator.h"
#include "zvlAssert.h"
#include "zvlDrawableVectors.h"
#include "zvlGeometryBuilderTriangles.h"

int KRVectorGlyphs::GlyphType(KRVectorType vectorType)
{
    switch (vectorType)
    {
    case KR_VECTORTYPE_SYMMETRIC_ARROW: return 1;
    case KR_VECTORTYPE_SYMMETRIC_REVERSE_ARROW: return 2;
    default: return 0;
    }
}

void KRVectorGlyphs::SetArrowGlyph(zvl::DrawableVectors* pDrawable, KRVectorType vectorType,
                                   float fShaftRelativeRadius, float fHeadRelativeRadius, float fHeadRelativeLength)
{
    ZVL_ASSERT_RETURN(pDrawable, );
    zvl::ArrowGenerator generator;
    // The 16-bit triangle indices below rely on this count staying small: they can address at most
    // 65536 vertices.
    generator.setNumSlices(20);
    generator.setHeadRelativeLength(fHeadRelativeLength);
    generator.setHeadRelativeRadius(fHeadRelativeRadius);
    generator.setShaftRelativeRadius(fShaftRelativeRadius);

    zvl::GeometryBuilderTriangles builder;
    // Taken once so that mesh and hint agree: KR_VECTORTYPE_SYMMETRIC_REVERSE_ARROW gives 2, hence
    // generateReverseSymmetric and hint 2.
    const int iGlyphType = GlyphType(vectorType);
    if (iGlyphType == 1)
        generator.generateSymmetric(&builder);
    else if (iGlyphType == 2)
        generator.generateReverseSymmetric(&builder);
    else
        generator.generate(&builder);
    pDrawable->setVectorTypeHint(iGlyphType);

    // If filling this array fails, the function returns before setGlyph and no new mesh reaches
    // the drawable.
    zvl::ref<zvl::Array<unsigned short>> triangles = new zvl::Array<unsigned short>;
    // A glyph of 20 slices has a few hundred vertices: always 16-bit.
    ZVL_ASSERT_RETURN(builder.trianglesUShort(triangles.p()), );
    pDrawable->setGlyph(*triangles, builder.vertices());
}
