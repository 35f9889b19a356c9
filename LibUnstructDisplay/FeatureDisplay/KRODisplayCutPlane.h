#pragma once

// KRDisplayCutPlane: a cutting plane as computed for one frame: the
// parameters it was computed with, the cut of every part, an optional
// regular sampling grid and the render parts built from them.

#include "DataModel/KROCutPlaneParameters.h"
#include "FeatureDisplay/KRODisplayFeatureResults.h"

#include <map>

class KRBox;
class KRColorLegend;
class KRCutPlaneAttributes;
class KRCutPlaneGrid;
class KRFrameSet;
class KRPickResult;
enum KRQuickUpdateTask : int;

namespace zvl {
class Part;
class Ray;
class UniformSet;
} // namespace zvl

class KRDisplayCutPlane : public KRDisplayFeatureResults<KRCutPlaneParameters>
{
public:
    KRDisplayCutPlane();
    ~KRDisplayCutPlane() override;

    // Deletes the results and the grid and sets the computed version to 0;
    // the parts of the last build stay until the next one.
    void ClearAll();
    KRCutPlaneGrid* GetGrid() const { return m_pGrid; }
    // Takes the grid; the old one is deleted.
    void SetGrid(KRCutPlaneGrid* pGrid);

    // ---- Sample grid (KRODisplayCutPlaneGrid.cpp) ----
    // Lays a regular grid over the part of the plane inside the box and
    // samples the cut's scalars and vectors at it. False, and the current
    // grid kept, when the plane misses the box, the spacing is not positive
    // or the point count would not fit an int.
    bool ComputeGrid(const KRCutPlaneParameters& parameters, const KRBox& box);
    // Without a valid range from the results, the lengths of the grid's
    // defined vectors.
    bool GetVectorMinMax(const KRResultID& id, KRRealMinMax* pMinMax) const;

    // The feature draw style of one result: the build draw style, or the
    // result's override (a part draw style) mapped onto the feature styles.
    int FeatureExtractionDrawStyle(const KRFeatureExtractionResult& result) const;
    // Picks the surface and surface-lines parts of every result; hit
    // triangles are numbered across the plane's results. Results drawn as
    // lines or outline are picked on the triangles they were cut into.
    bool Pick(const zvl::Ray& ray, KRPickResult* pPickResult) const;

    // Builds (KRODisplayCutPlaneZvlParts.cpp): every part of the plane from
    // its results and grid for the frame of that index; always true. An
    // invisible plane is left with no parts.
    bool UpdateZvlParts(KRFrameSet* pFrameSet, const KRCutPlaneAttributes& attributes, int iFrameIndex);
    // Attribute (1) and legend (5) changes are applied to the parts as they
    // are where possible; every other task rebuilds.
    void QuickUpdate(KRQuickUpdateTask task, KRFrameSet* pFrameSet, const KRCutPlaneAttributes& attributes,
                     int iFrameIndex);

    // Render parts (KRODisplayCutPlaneRenderParts.cpp).
    // The plane's own clipping uniforms (not clipped by itself) and those of
    // its regular-grid vectors (clipped by no cutting plane), and the plane's
    // position among the clipping cutting planes.
    void UpdateCachedClippingUniformSets(KRFrameSet* pFrameSet);
    void UpdateZvlEffectsOnGeometry(KRFrameSet* pFrameSet, const KRCutPlaneAttributes& attributes);
    void UpdateSourceInfoInZvlParts();
    void UpdateVisualHintsInZvlParts(const KRCutPlaneAttributes& attributes);
    // Fixed-function pipeline only: the clip planes on every part's effect but
    // pSkipPart's.
    void UpdateFFClippingRenderState(KRFrameSet* pFrameSet, int iFrameIndex, const zvl::Part* pSkipPart);
    // Drops the fringe texture coordinates of the main parts and, with a
    // legend, gives each result's surface part (else its lines part) those
    // of its scalars. Always true.
    bool UpdateScalarTextureCoordinates(const KRColorLegend* pLegend);

    int GetClipPlaneIndex() const { return m_iClipPlaneIndex; }
    zvl::UniformSet* GetClippingUniformSet() { return m_clippingUniformSet.p(); }
    zvl::UniformSet* GetGridVectorClippingUniformSet() { return m_gridVectorClippingUniformSet.p(); }

private:
    friend class KRDisplayCutPlaneTestAccess;
    using PartMap = std::map<const KRFeatureExtractionResult*, zvl::ref<zvl::Part>>;

    // Build steps: the links between computed neighbouring grid points, as
    // one part of the line list (none without a grid, points or flags).
    void AddGridLinesPart(KRFrameSet* pFrameSet);
    void AddResultSurfaceParts(KRFrameSet* pFrameSet, const KRCutPlaneAttributes& attributes, int iFrameIndex,
                               KRColorLegend* pLegend);
    void AddMeshParts(KRFrameSet* pFrameSet, const KRCutPlaneAttributes& attributes, int iFrameIndex);
    void AddContourLineParts(KRFrameSet* pFrameSet);
    // The regular-grid-vector part, null when none was built.
    zvl::Part* AddRegGridVectorPart(KRFrameSet* pFrameSet, const KRCutPlaneAttributes& attributes,
                                    int iFrameIndex);

    KRCutPlaneGrid* m_pGrid;
    // The surface and surface-lines part built from each result.
    PartMap m_surfaceParts;
    PartMap m_linesParts;
    int m_iBuildDrawStyle;
    zvl::ref<zvl::UniformSet> m_clippingUniformSet;
    zvl::ref<zvl::UniformSet> m_gridVectorClippingUniformSet;
    int m_iClipPlaneIndex;
};
