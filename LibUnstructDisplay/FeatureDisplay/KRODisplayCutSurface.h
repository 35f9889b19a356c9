#pragma once

// KRDisplayCutSurface: a cut surface as computed for one frame: the
// parameters it was computed with, the one surface with its sampled results
// (owned, by value) and the render parts built from it.

#include "KROCutSurfaceParameters.h"
#include "KROFeatureExtractionResult.h"
#include "KROIdentifiers.h"
#include "zvlPart.h"
#include "zvlRef.h"

class KRRealMinMax;

namespace zvl {
class ModelBasicList;
}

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

protected:
    KRCutSurfaceParameters m_computedParameters;
    KRFeatureExtractionResult m_cutSurface;
    zvl::ref<zvl::Part> m_surfacePart;
    zvl::ref<zvl::Part> m_vectorPart;
    zvl::ref<zvl::Part> m_meshPart;
};
