#pragma once

// KRDisplayIsoFeature: what isosurfaces and isovolumes share in one frame:
// the results computed part by part, the render parts built from them
// (surface, surface lines, vectors and, for isosurfaces, contour lines in
// the part list; meshes in the mesh list), their effects, source info,
// hints and clipping, picking across the results and quick updates. The two
// kinds differ in names, entity type, contour lines, the vectors' id test
// and clipping, the texture image, the polygon-offset rule and the
// fixed-function test: KRDisplayIsoFeatureKind describes them.

#include "FeatureDisplay/KRODisplayFeatureResults.h"
#include "DisplayModel/KROFrameSet.h"
#include "zvlPart.h"

#include <map>

class KRColorLegend;
class KRPickResult;

namespace zvl {
class Ray;
}

template <class TParams, class TAttributes>
class KRDisplayIsoFeature : public KRDisplayFeatureResults<TParams>
{
public:
    KRDisplayIsoFeature() = default;
    ~KRDisplayIsoFeature() override = default;

    // Deletes the results and forgets their parts; the part lists keep the
    // parts of the last build until the next one.
    void ClearAll();

    // Triangles are numbered across the results in result order (null
    // results included, with no triangle). Results drawn as lines or
    // outline at the last build are picked on their triangles.
    bool Pick(const zvl::Ray& ray, KRPickResult* pPickResult) const;

    // Rebuilds every render part. Always true.
    bool UpdateZvlParts(KRFrameSet* pFrameSet, const TAttributes& attributes);
    void UpdateZvlEffectsOnGeometry(KRFrameSet* pFrameSet, const TAttributes& attributes);
    void UpdateSourceInfoInZvlParts();
    void UpdateVisualHintsInZvlParts(const TAttributes& attributes);
    void UpdateFFClipingRenderState(KRFrameSet* pFrameSet);
    // Drops the texture coordinates of the part list's parts and, with a
    // legend, gives each result's surface part (else its surface-lines part)
    // those of its mapped scalars. Always true.
    bool UpdateScalarTextureCoordinates(const KRColorLegend* pLegend);
    void QuickUpdate(KRQuickUpdateTask task, KRFrameSet* pFrameSet, const TAttributes& attributes);

    // The parts built for a result; null when none.
    zvl::Part* GetSurfacePart(const KRFeatureExtractionResult* pResult) const;
    zvl::Part* GetSurfaceLinesPart(const KRFeatureExtractionResult* pResult) const;
    int GetBuildDrawStyle() const { return m_iBuildDrawStyle; }

protected:
    using Base = KRDisplayFeatureResults<TParams>;
    using PartMap = std::map<const KRFeatureExtractionResult*, zvl::ref<zvl::Part>>;

private:
    // The texture image's per-vertex coordinates on every surface part with
    // normals and no fringe coordinates (isovolumes with an image and
    // without environment mapping).
    void ProjectTextureImage(const TAttributes& attributes);
    void AddMeshPart(KRFrameSet* pFrameSet, KRFeatureExtractionResult* pResult, int iDrawStyle);
    void AddVectorPart(KRFrameSet* pFrameSet, KRFeatureExtractionResult* pResult, int iIndex, KRColorLegend* pLegend);
    void AddContourLinesPart(KRFrameSet* pFrameSet, KRFeatureExtractionResult* pResult, int iIndex);

    PartMap m_surfaceParts;
    PartMap m_surfaceLinesParts;
    int m_iBuildDrawStyle = 0;
};
