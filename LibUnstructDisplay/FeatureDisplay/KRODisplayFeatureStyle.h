#pragma once

// KRDisplayFeatureStyle: the drawable and effect choices that the surface
// features (isosurfaces, isovolumes, cut surfaces) make alike from their
// draw style and attributes.

#include "zvlRef.h"

class KRColorLegend;
class KRFeatureExtractionResult;
class KRFrameSet;
class KRZvlEffectOptions;

namespace zvl {
class DrawableGeo;
class Effect;
class RenderStateDepth;
} // namespace zvl

class KRDisplayFeatureStyle
{
public:
    // Surface drawn as its lines or its outline.
    static bool IsLineStyle(int iDrawStyle);
    // Surface with its mesh or outline mesh on top.
    static bool IsMeshStyle(int iDrawStyle);
    // Styles 0 to 2: the triangles; 3: the lines; 4: the outline; else null.
    static zvl::ref<zvl::DrawableGeo> CreateSurfaceDrawable(KRFeatureExtractionResult* pResult, int iDrawStyle,
                                                            KRColorLegend* pLegend, bool bUseVBOs);
    // Style 1: the mesh lines; 2: the outline mesh lines; else null.
    static zvl::ref<zvl::DrawableGeo> CreateMeshDrawable(KRFeatureExtractionResult* pResult, int iDrawStyle);
    // "Mesh" or "Outline Mesh".
    static const char* MeshWord(int iDrawStyle);
    // Lines of width 1 in the frame set's mesh colour, depth-tested less or
    // equal so that they show on the surface they lie on.
    static zvl::ref<zvl::Effect> CreateMeshEffect(KRFrameSet* pFrameSet);
    // That depth test (depth writes on), for other lines on surfaces.
    static zvl::ref<zvl::RenderStateDepth> CreateLineDepth();
    // The opacity below which a surface is transparent, and such a
    // surface's drawing priority.
    static bool IsTransparent(float fOpacity);
    static int TransparentPriority();
    // Highlight, and transparency with the opacity as alpha.
    static KRZvlEffectOptions EffectOptions(bool bHighlight, float fOpacity);
};
