#pragma once

// KRZvlPartOptimizer: fewer render parts for a frame. Instead of one render
// part per display part, the display parts register the triangles and lines
// they would draw, with their look; the optimizer groups them by look key,
// merges each group into one drawable (transforms baked in), keeps
// split-only parts on their own arrays, cuts large drawables with the
// uniform-grid splitter and makes one render part per drawable, with an
// effect from the frame set's effect factory. With a batch store the first
// frame of an update records the cuts and the other frames replay them (see
// KRZvlPartOptimizerSplitBatches). Held by value in its frame.

#include "Foundation/KROIdentifiers.h"
#include "DisplayModel/KROZvlPartOptimizerIdent.h"
#include "DisplayModel/KROZvlPartOptimizerSplitBatches.h"
#include "zvlArray.h"
#include "zvlModelBasicList.h"
#include "zvlRef.h"
#include "zvlVector2.h"
#include "zvlVector3.h"

#include <map>

class KRColorLegend;
class KRFrameSet;
class KRFrameSetPartAttributes;
class KRZvlCombinedLines;
class KRZvlCombinedTriangles;
class KRZvlEffectFactory;
class KRZvlSplitOnlyLineData;
struct KRZvlSplitOnlyKind;
class KRZvlSplitOnlyTriangleData;

namespace zvl {
class Effect;
class Part;
class Transform;
} // namespace zvl

class KRZvlPartOptimizer
{
public:
    KRZvlPartOptimizer();
    ~KRZvlPartOptimizer();
    KRZvlPartOptimizer(const KRZvlPartOptimizer&) = delete;
    KRZvlPartOptimizer& operator=(const KRZvlPartOptimizer&) = delete;

    // Whose effect factory, legends, attributes and settings are read; set
    // before OptimizeParts.
    void SetFrameSet(KRFrameSet* pFrameSet) { m_pFrameSet = pFrameSet; }
    KRFrameSet* GetFrameSet() const { return m_pFrameSet; }
    // The largest number of primitives per output drawable when one is cut.
    void SetPrimitivesPerOutputGeo(unsigned long ulCount) { m_primitivesPerOutputGeo = ulCount; }
    unsigned long GetPrimitivesPerOutputGeo() const { return m_primitivesPerOutputGeo; }

    // Line segments (index pairs). Texture coordinates and transform may be
    // null. The arrays are referenced, not copied.
    void AddLinesPart(bool bSplitOnly, int iFrameSetPartIndex, KRPartID partId,
                      zvl::Array<zvl::Vector3<float>> const* pVertices, zvl::Array<unsigned int> const* pIndices,
                      zvl::Array<zvl::Vector2<float>> const* pTextureCoords, zvl::Transform* pTransform,
                      KRByteColor const& color, int iLineWidth, bool bHiddenLines, bool bHighlight,
                      float fVisualPriority, bool bDisplacements);
    // Triangles (index triples), the look read from the part's attributes.
    // Normals, texture coordinates and transform may be null.
    void AddTrianglesPart(bool bSplitOnly, int iFrameSetPartIndex, KRPartID partId,
                          zvl::Array<zvl::Vector3<float>> const* pVertices, zvl::Array<unsigned int> const* pIndices,
                          zvl::Array<zvl::Vector3<float>> const* pNormals,
                          zvl::Array<zvl::Vector2<float>> const* pTextureCoords, zvl::Transform* pTransform,
                          KRFrameSetPartAttributes* pPartAttributes, bool bDisplacements,
                          bool bContourPolygonOffset);

    // Forgets every registration and output part; frame set and limit stay.
    void Clear();
    // Rebuilds the output parts; pBatches is null or the update's store.
    void OptimizeParts(KRZvlPartOptimizerSplitBatches* pBatches);
    void AppendPartsToModel(zvl::ModelBasicList* pModel);
    size_t GetNumOutputParts() const { return m_outputParts->partCount(); }

    // Adds the frame set's clipping (shared uniforms, or the fixed-function
    // clip planes) to the effect when any clipping is active.
    static void ConfigureEffectWithNeededClipping(KRFrameSet* pFrameSet, zvl::Effect* pEffect);

    // The part id and FEM model id of the frame-set part at the index; -1
    // when there is none.
    int krPartId(int iFrameSetPartIndex) const;
    int krFemModelId(int iFrameSetPartIndex) const;

private:
    typedef std::map<KRZvlLineIdent, zvl::ref<KRZvlCombinedLines>> LineGroups_T;
    typedef std::map<KRZvlTriangleIdent, zvl::ref<KRZvlCombinedTriangles>> TriangleGroups_T;
    typedef std::map<KRPartID, zvl::ref<KRZvlSplitOnlyTriangleData>> SplitOnlyTriangles_T;
    typedef std::map<KRPartID, zvl::ref<KRZvlSplitOnlyLineData>> SplitOnlyLines_T;

    void OptimizeLines(KRZvlPartOptimizerSplitBatches::UniqueLinesBatches_T* pBatches);
    void OptimizeTriangles(KRZvlPartOptimizerSplitBatches::UniqueTrianglesBatches_T* pBatches);
    void OptimizeSplitOnlyTriangles(KRZvlPartOptimizerSplitBatches::UniqueSplitOnlyPartBatches_T* pBatches);
    void OptimizeSplitOnlyLines(KRZvlPartOptimizerSplitBatches::UniqueSplitOnlyPartBatches_T* pBatches);
    // Both: each split-only part keeps its own arrays and transform and is
    // only cut into drawables (or shows the drawables recorded for it);
    // addOutputParts(entry, legend, drawables, factory) makes its parts.
    template <class TParts, class FAddOutputParts>
    void OptimizeSplitOnlyParts(const TParts& parts, const KRZvlSplitOnlyKind& kind,
                                KRZvlPartOptimizerSplitBatches::UniqueSplitOnlyPartBatches_T* pBatches,
                                FAddOutputParts addOutputParts);

    KRZvlEffectFactory* EffectFactoryForStep() const;
    KRColorLegend* SplitOnlyLegend(int iFrameSetPartIndex, KRPartID partId) const;
    void AddLineOutputParts(const KRZvlLineIdent& ident, int iFrameSetPartIndex, KRColorLegend* pLegend,
                            bool bTextureCoords, const zvl::Collection<zvl::DrawableGeo>& geos,
                            zvl::ref<zvl::Transform>* pSplitOnlyTransform, KRZvlEffectFactory* pFactory);
    void AddTriangleOutputParts(const KRZvlTriangleIdent& ident, int iFrameSetPartIndex, KRColorLegend* pLegend,
                                const zvl::Collection<zvl::DrawableGeo>& geos,
                                zvl::ref<zvl::Transform>* pSplitOnlyTransform, KRZvlEffectFactory* pFactory);
    void FinishOutputPart(zvl::Part* pPart, float fVisualPriority, int iFrameSetPartIndex,
                          const zvl::Collection<zvl::DrawableGeo>& geos,
                          zvl::ref<zvl::Transform>* pSplitOnlyTransform);

    LineGroups_T m_lineGroups;
    TriangleGroups_T m_triangleGroups;
    SplitOnlyTriangles_T m_splitOnlyTriangleParts;
    SplitOnlyLines_T m_splitOnlyLineParts;
    zvl::ref<zvl::ModelBasicList> m_outputParts;
    KRFrameSet* m_pFrameSet;
    unsigned long m_primitivesPerOutputGeo;
};
