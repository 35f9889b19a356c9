#pragma once

// KRContourLineDrawable: the drawable of a set of contour-line segments (two
// vertices and one level per segment), as display parts and features draw
// them: one line primitive set over all vertices, 16-bit indices where they
// fit and, with a legend, each vertex coloured by its segment's level.

#include "zvlRef.h"

class KRColorLegend;
class KRRealArray;
class KRVectorArray;

namespace zvl {
class DrawableGeo;
}

class KRContourLineDrawable
{
public:
    KRContourLineDrawable() = delete;

    // Null without vertices. A segment without its level (a shorter level
    // list) takes the legend's undefined colour.
    static zvl::ref<zvl::DrawableGeo> Create(const KRVectorArray& aVertices, const KRRealArray& afLevels,
                                             const KRColorLegend* pLegend);
};
