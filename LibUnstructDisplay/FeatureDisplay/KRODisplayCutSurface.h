#pragma once

// KRDisplayCutSurface: a cut surface as computed for one frame: the
// parameters it was computed with, the one surface with its sampled results
// (owned, by value) and the render parts built from it.

#include "DataModel/KROCutSurfaceParameters.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "Foundation/KROIdentifiers.h"
#include "zvlPart.h"
#include "zvlRef.h"

class KRColorLegend;
class KRCutSurfaceAttributes;
class KRFrameSet;
class KRPickResult;
class KRRealMinMax;

namespace zvl {
class DrawableGeo;
class ModelBasicList;
class Ray;
} // namespace zvl

class KRDisplayCutSurface
{
public:
    KRDisplayCutSurface();
    virtual ~KRDisplayCutSurface();
    KRDisplayCutSurface(const KRDisplayCutSurface&) = delete;
    KRDisplayCutSurface& operator=(const KRDisplayCutSurface&) = delete;

    int GetID() const { return m_computedParameters.GetID(); }
    // Asserts a computed id.
    void SetComputedParameters(const KRCutSurfaceParameters& parameters);
    const KRCutSurfaceParameters& GetComputedParameters() const { return m_computedParameters; }
    KRFeatureExtractionResult& GetFeatureExtractionResults() { return m_cutSurface; }
    const KRFeatureExtractionResult& GetFeatureExtractionResults() const { return m_cutSurface; }

    // Merge the surface's range of the mapped result; false when it maps
    // another result or has none.
    bool GetScalarMinMax(const KRResultID& id, KRRealMinMax* pMinMax) const;
    bool GetVectorMinMax(const KRResultID& id, KRRealMinMax* pMinMax) const;
    // The surface part, then the mesh part, then the vector part, where built.
    void AppendVisiblePartsToModel(zvl::ModelBasicList* pModel) const;

    // Rebuilds the surface, mesh and vector parts from the computed
    // parameters' face set and nodes and the sampled results. Always true.
    bool UpdateZvlParts(KRFrameSet* pFrameSet, const KRCutSurfaceAttributes& attributes);
    // The ray in the surface's own coordinates. Surfaces drawn as lines or
    // outline at the last build are picked on their triangles.
    bool Pick(const zvl::Ray& ray, KRPickResult* pPickResult) const;
    // The fringes come with the build: nothing to refresh. True.
    bool UpdateScalarTextureCoordinates(const KRColorLegend* pLegend);

    zvl::Part* GetSurfacePart() const { return m_surfacePart.p(); }
    zvl::Part* GetMeshPart() const { return m_meshPart.p(); }
    zvl::Part* GetVectorPart() const { return m_vectorPart.p(); }
    int GetBuildDrawStyle() const { return m_iBuildDrawStyle; }

protected:
    KRCutSurfaceParameters m_computedParameters;
    KRFeatureExtractionResult m_cutSurface;
    zvl::ref<zvl::Part> m_surfacePart;
    zvl::ref<zvl::Part> m_vectorPart;
    zvl::ref<zvl::Part> m_meshPart;
    // The surface part's drawable, kept for picking.
    zvl::ref<zvl::DrawableGeo> m_surfaceDrawable;
    int m_iBuildDrawStyle = 0;
};
