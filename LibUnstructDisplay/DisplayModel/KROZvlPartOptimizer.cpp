// The part optimizer in three stages.
//
// Registration copies nothing: a group keeps references to every part's
// arrays and transform, in order. Merging counts first and sizes every
// merged array once to its final length, then fills it through raw pointers
// in one pass per part (a transform is applied in single precision while
// copying); merged lines become a run of vertex pairs (no index array),
// merged triangles keep their indices, offset by the vertices of the parts
// before. Split-only parts keep their own arrays and transform.
//
// Splitting: without a batch store only split-only triangle entries are cut.
// With a store a step is in capture mode when its map is empty at the start
// (record the splitter's batches and drawables), else in replay mode: a key
// with a record is cut along its batches, or, when its look has neither
// fringes nor displacements (the drawable cannot differ between frames), the
// recorded drawables are shown as they are and nothing is built. A record
// that names primitives the new drawable lacks (a store replayed onto other
// geometry) is not followed: the drawable is split afresh instead.

#include "DisplayModel/KROZvlPartOptimizer.h"

#include "Foundation/KROColor.h"
#include "KROColorLegend.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetAttributes.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayModel/KROPartAttributes.h"
#include "DisplayModel/KROPartMaterial.h"
#include "DisplayModel/KROScalarAttributes.h"
#include "KROZvlEffectFactory.h"
#include "KROZvlEffectOptions.h"
#include "DisplayModel/KROZvlPartOptimizerGroups.h"
#include "KROZvlPartSourceInfoWriter.h"
#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlDrawableGeo.h"
#include "zvlDrawableGeoSplitter.h"
#include "zvlEffect.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlPart.h"
#include "zvlPrimitiveSet.h"
#include "zvlPrimitiveSetDirect.h"
#include "zvlRenderStateCullFace.h"
#include "zvlRenderStateDepth.h"
#include "zvlRenderStatePolygonOffset.h"
#include "zvlRenderStateClipPlanes_FF.h"
#include "zvlString.h"
#include "zvlTimer.h"
#include "zvlTransform.h"
#include "zvlUniformSet.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

typedef zvl::Collection<zvl::DrawableGeo> KRZvlOptimizerGeos;

zvl::Logger* KRZvlOptimizerLogger()
{
    // Looked up once, at the first call, and held by the static reference from then on. C++11 runs
    // this initialization a single time even when several threads arrive together.
    static zvl::ref<zvl::Logger> s_logger = zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct"));
    return s_logger.p();
}

void KRZvlOptimizerLogDebug(const char* prefix, const char* text, size_t geoCount, const zvl::CodeLocation& location)
{
    zvl::Logger* logger = KRZvlOptimizerLogger();
    // Tested before the message is put together, so that a run without debug logging builds no
    // strings. The text carries a %1 for the count: "onlySplit: " with "split: GeoCount: %1" and 3
    // drawables gives "onlySplit: split: GeoCount: 3". A prefix must therefore not contain a %1 of
    // its own.
    if (!logger || !logger->isDebugEnabled()) return;
    logger->debug(zvl::String(std::string(prefix) + text).arg(static_cast<unsigned long>(geoCount)), location);
}

void KRZvlOptimizerSetRenderMode(KRFrameSet* pFrameSet, zvl::DrawableGeo* pGeo)
{
    // Without a frame set the drawable falls back to plain vertex arrays.
    pGeo->setRenderMode(pFrameSet && pFrameSet->GetUseVBOs() ? zvl::DrawableGeo::BUFFER_OBJECT
                                                              : zvl::DrawableGeo::VERTEX_ARRAY);
}

// Whether every primitive the batches name is one of the drawable's.
bool KRZvlOptimizerBatchesFit(const std::vector<std::vector<unsigned int>>& batches, size_t numPrimitives)
{
    for (const std::vector<unsigned int>& batch : batches)
        for (const unsigned int p : batch)
            if (p >= numPrimitives) return false;
    return true;
}

void KRZvlOptimizerCollect(const zvl::DrawableGeoSplitter& splitter, KRZvlOptimizerGeos* pGeos)
{
    // Appends to the collection; it does not clear it first. The callers in the splitting stage
    // rely on getting it empty.
    pGeos->reserve(splitter.geoCount());
    for (size_t i = 0; i < splitter.geoCount(); ++i) pGeos->push_back(splitter.geo(i));
}

// A plain cut; a limit of 0 means no limit: the drawable is kept whole (the
// frame set's default batch size is 0, so batching without a size set must
// not fail).
void KRZvlOptimizerPlainSplit(zvl::DrawableGeo* pGeo, unsigned long limit, KRZvlOptimizerGeos* pGeos)
{
    if (limit == 0)
    {
        pGeos->push_back(pGeo);
        return;
    }
    zvl::DrawableGeoSplitter splitter;
    splitter.split(pGeo, limit, nullptr);
    KRZvlOptimizerCollect(splitter, pGeos);
}

// The recorded drawables of the key when they can be shown as they are.
template <class MapT, class KeyT>
bool KRZvlOptimizerReuseRecorded(MapT* pMap, const KeyT& key, bool bSameOnEveryFrame, const char* prefix,
                                 KRZvlOptimizerGeos* pGeos)
{
    // A null map means that no store is in use. With fringes or displacements the caller passes
    // false, because the recorded drawables hold the values of the frame they were captured from
    // and would show those on later frames.
    if (!pMap || !bSameOnEveryFrame) return false;
    const auto it = pMap->find(key);
    // A miss leaves pGeos untouched, so the caller can go on to build the drawable and fill the
    // same collection. On a hit the recorded list replaces whatever pGeos held.
    if (it == pMap->end() || it->second.isNull()) return false;
    *pGeos = it->second->m_drawables;
    KRZvlOptimizerLogDebug(prefix, "split: Just reusing drawableGeos: GeoCount: %1", pGeos->size(), ZVL_CODE_LOCATION);
    return true;
}

// The splitting stage with a store: replay along a record, capture into a
// new record, or a plain split when replaying a key that has none.
template <class MapT, class KeyT>
void KRZvlOptimizerSplitWithStore(zvl::DrawableGeo* pGeo, MapT* pMap, bool bCaptureMode, const KeyT& key,
                                  unsigned long limit, const char* prefix, KRZvlOptimizerGeos* pGeos)
{
    // The record is looked up before the mode is considered, so an existing record is followed in
    // either mode.
    const auto it = pMap->find(key);
    if (it != pMap->end() && it->second.notNull())
    {
        const std::vector<std::vector<unsigned int>>& batches = it->second->m_batches;
        // Prescribed batches are primitive numbers and would index past the end of a smaller
        // drawable. A record naming primitive 500 does not fit a drawable of 400 faces, whose last
        // number is 399, and the drawable then takes the plain split below.
        if (KRZvlOptimizerBatchesFit(batches, pGeo->faceCount()))
        {
            zvl::DrawableGeoSplitter splitter;
            splitter.splitUsingPrescribedBatches(pGeo, batches);
            KRZvlOptimizerCollect(splitter, pGeos);
            KRZvlOptimizerLogDebug(prefix, "splitUsingPrescribedBatches: GeoCount: %1", splitter.geoCount(),
                                   ZVL_CODE_LOCATION);
            return;
        }
        // Recorded on other geometry: cut this drawable by itself.
        KRZvlOptimizerPlainSplit(pGeo, limit, pGeos);
        KRZvlOptimizerLogDebug(prefix, "split: GeoCount: %1", pGeos->size(), ZVL_CODE_LOCATION);
        return;
    }
    // The mode is passed in, not read from the map here: once the first key of a capturing step is
    // recorded the map is no longer empty, and a test at this point would capture that one key and
    // nothing else.
    if (bCaptureMode)
    {
        // Without a limit there is nothing to cut and so no batches to record. The drawable goes
        // out whole and the map stays as it was, which means that a step in which this happens for
        // every key leaves the store empty, and the next step captures again.
        if (limit == 0)
        {
            KRZvlOptimizerPlainSplit(pGeo, limit, pGeos);
            return;
        }
        zvl::DrawableGeoSplitter splitter;
        zvl::ref<KRZvlPrimitiveGroupData> record(new KRZvlPrimitiveGroupData);
        // The record enters the map before its drawables are filled in below. That works because
        // the map holds a reference to the same object, not a copy of its contents.
        record->m_batches = splitter.splitAndCaptureBatches(pGeo, limit);
        (*pMap)[key] = record;
        KRZvlOptimizerCollect(splitter, pGeos);
        // Copies the whole collection, so it must hold this key's pieces and nothing else.
        // Triangle groups and split-only parts may show this list again on later frames; combined
        // lines use only the batches.
        record->m_drawables = *pGeos;
        KRZvlOptimizerLogDebug(prefix, "splitAndCaptureBatches: GeoCount: %1", splitter.geoCount(), ZVL_CODE_LOCATION);
        return;
    }
    // Replaying a key without a record, such as a part that was not visible when the store was
    // filled. Nothing is added to the store, so the same key is split by itself again on the next
    // frame.
    KRZvlOptimizerPlainSplit(pGeo, limit, pGeos);
    KRZvlOptimizerLogDebug(prefix, "split: GeoCount: %1", pGeos->size(), ZVL_CODE_LOCATION);
}

// Indices plus the vertices of the parts before, widening [*pLo, *pHi] to
// the values written; in blocks of four with a running extreme per lane so
// that the loop vectorizes and its extremes stay in registers.
void KRZvlOptimizerCopyOffset(unsigned int* __restrict pOut, const unsigned int* __restrict pIn, size_t n,
                              unsigned int offset, unsigned int* pLo, unsigned int* pHi)
{
    // Each lane starts from the extremes handed in, so calls for one part after another accumulate
    // a single range, and a call with n = 0 leaves *pLo and *pHi as they were. The __restrict
    // qualifiers require that the input and output arrays do not overlap.
    unsigned int lo[4], hi[4];
    for (int k = 0; k < 4; ++k)
    {
        lo[k] = *pLo;
        hi[k] = *pHi;
    }
    size_t i = 0;
    // With n = 10 the block loop takes the values 0 to 7 in two rounds, and the loop after it
    // takes 8 and 9 through lane 0.
    for (; i + 4 <= n; i += 4)
    {
        for (int k = 0; k < 4; ++k)
        {
            const unsigned int v = pIn[i + k] + offset;
            pOut[i + k] = v;
            lo[k] = v < lo[k] ? v : lo[k];
            hi[k] = v > hi[k] ? v : hi[k];
        }
    }
    for (; i < n; ++i)
    {
        const unsigned int v = pIn[i] + offset;
        pOut[i] = v;
        lo[0] = v < lo[0] ? v : lo[0];
        hi[0] = v > hi[0] ? v : hi[0];
    }
    // Folds the four lanes into one range. With offset 100 and the indices 0 to 3, the lanes see
    // 100, 101, 102 and 103, and the range grows to include 100 and 103.
    for (int k = 0; k < 4; ++k)
    {
        *pLo = lo[k] < *pLo ? lo[k] : *pLo;
        *pHi = hi[k] > *pHi ? hi[k] : *pHi;
    }
}

// Asks for the first 2 KB of an array's values ahead of their use.
template <class T>
void KRZvlOptimizerPrefetch(const zvl::Array<T>* pArray)
{
    if (!pArray) return;
    const char* p = reinterpret_cast<const char*>(pArray->ptr());
    // One request per 64 bytes: an array of 100 four-byte indices takes 400 bytes and gives 7
    // requests, an array beyond the cap gives 32, and an empty one none. A prefetch is only a
    // hint, so leaving it out changes the speed but not the result.
    const size_t bytes = std::min<size_t>(pArray->size() * sizeof(T), 2048);
    for (size_t b = 0; b < bytes; b += 64) __builtin_prefetch(p + b);
}

size_t KRZvlOptimizerPrimitiveTotal(const KRZvlOptimizerGeos& geos)
{
    // Sums over all pieces of one cut, so that each output part can report the size of the whole.
    // Pieces of 400, 400 and 200 primitives give 1000; a null piece counts as 0.
    size_t total = 0;
    for (size_t i = 0; i < geos.size(); ++i) total += geos[i] ? geos[i]->faceCount() : 0;
    return total;
}

} // namespace

// The output list is created once here and afterwards only emptied and refilled. The frame set
// starts as null and has to be set before OptimizeParts, since the steps produce nothing without
// it. A primitive count of 0 stands for no limit.
KRZvlPartOptimizer::KRZvlPartOptimizer()
    : m_outputParts(new zvl::ModelBasicList), m_pFrameSet(nullptr), m_primitivesPerOutputGeo(0)
{
}

KRZvlPartOptimizer::~KRZvlPartOptimizer() = default;

void KRZvlPartOptimizer::AddLinesPart(bool bSplitOnly, int iFrameSetPartIndex, KRPartID partId,
                                      zvl::Array<zvl::Vector3<float>> const* pVertices,
                                      zvl::Array<unsigned int> const* pIndices,
                                      zvl::Array<zvl::Vector2<float>> const* pTextureCoords,
                                      zvl::Transform* pTransform, KRByteColor const& color, int iLineWidth,
                                      bool bHiddenLines, bool bHighlight, float fVisualPriority, bool bDisplacements)
{
    // The identity is the key by which parts are merged: parts with equal values end up in one
    // drawable with one effect. An attribute that changes how lines look has to be part of it, or
    // parts that should look different would be drawn alike.
    const KRZvlLineIdent ident(partId.iGeometryID, color, iLineWidth, bHiddenLines, bHighlight,
                               pTextureCoords != nullptr, fVisualPriority, bDisplacements);
    if (bSplitOnly)
    {
        // A split-only part may be registered once between two calls of Clear. Where the assertion
        // does not stop the run, a second registration replaces the first.
        ZVL_ASSERT(m_splitOnlyLineParts.find(partId) == m_splitOnlyLineParts.end());
        zvl::ref<KRZvlSplitOnlyLineData> entry(new KRZvlSplitOnlyLineData(ident, iFrameSetPartIndex));
        entry->m_vertices = pVertices;
        entry->m_indices = pIndices;
        entry->m_textureCoords = pTextureCoords;
        entry->m_transform = pTransform;
        m_splitOnlyLineParts[partId] = entry;
        return;
    }
    // The map lookup inserts an empty reference for a new identity, and because this is a
    // reference into the map, the assignment that follows stores the group there. The group is
    // created with the index of its first part, so the source information of the merged output
    // names that part for all of them.
    zvl::ref<KRZvlCombinedLines>& group = m_lineGroups[ident];
    if (group.isNull()) group = new KRZvlCombinedLines(ident, iFrameSetPartIndex);
    group->AddLinesPart(pVertices, pIndices, pTextureCoords, pTransform);
}

void KRZvlPartOptimizer::AddTrianglesPart(bool bSplitOnly, int iFrameSetPartIndex, KRPartID partId,
                                          zvl::Array<zvl::Vector3<float>> const* pVertices,
                                          zvl::Array<unsigned int> const* pIndices,
                                          zvl::Array<zvl::Vector3<float>> const* pNormals,
                                          zvl::Array<zvl::Vector2<float>> const* pTextureCoords,
                                          zvl::Transform* pTransform, KRFrameSetPartAttributes* pPartAttributes,
                                          bool bDisplacements, bool bContourPolygonOffset)
{
    ZVL_ASSERT_RETURN(pPartAttributes, );
    const KRPartAttributes& attr = pPartAttributes->GetPartAttributes();
    const KRPartMaterial& material = pPartAttributes->GetMaterial();
    const KRScalarAttributes& scalar = pPartAttributes->GetScalarAttributes();

    // Equal front and back colours are how AddTriangleOutputParts later recognizes a surface that
    // needs no two-sided effect.
    KRByteColor frontColor(material.GetColor());
    KRByteColor backColor = material.GetDifferentFrontAndBack() ? KRByteColor(material.GetBackColor()) : frontColor;
    const KRFrameGenerator* pGenerator = m_pFrameSet ? m_pFrameSet->GetGenerator() : nullptr;
    // Under a fringe result the legend gives the colours, so the material colours are dropped from
    // the identity and parts of different materials can be merged. The colour set here still shows
    // where fringes cannot be drawn: a part without texture coordinates gets bFringes false below
    // and is drawn plainly in it.
    if (scalar.GetFringes() && pGenerator &&
        pGenerator->GetEffectiveFringesResultID(pPartAttributes->GetFrameSetPartIdent()).iID != -1)
    {
        frontColor = scalar.GetAllUndefinedColor();
        backColor = frontColor;
    }
    const bool bHiddenLines = attr.GetDrawStyle() == KR_DRAWSTYLE_HIDDEN_LINES;
    // Alpha counts only when the part is switched to transparent; a material alpha of 128 on an
    // opaque part still gives 255. The value 255 is also the test for opaque when the output parts
    // are made, which is why the hidden-line style forces it.
    unsigned char ubAlpha = attr.GetTransparent() ? material.GetAlpha() : 255;
    if (bHiddenLines) ubAlpha = 255;
    // Set when lines or contours are to be drawn on the same surface. The offset shifts the depth
    // of the filled triangles, so that lines lying exactly in the surface do not flicker against
    // it.
    const bool bPolygonOffset =
        attr.GetForcePolygonOffset() || attr.GetMesh() || attr.GetOutlineMesh() || bHiddenLines || bContourPolygonOffset;
    const bool bFringes = scalar.GetFringes() && pTextureCoords != nullptr;

    const KRZvlTriangleIdent ident(partId.iGeometryID, frontColor, backColor, ubAlpha, bPolygonOffset, bHiddenLines,
                                   attr.GetHighlight(), attr.GetLighting(), attr.GetVisualPriority(), bFringes,
                                   bDisplacements, attr.GetSmooth());
    if (bSplitOnly)
    {
        // As for lines, one registration per part id until the next Clear. The entry refers to the
        // part's own arrays and transform, and the key is what ties the part to its batch record
        // on other frames.
        ZVL_ASSERT(m_splitOnlyTriangleParts.find(partId) == m_splitOnlyTriangleParts.end());
        zvl::ref<KRZvlSplitOnlyTriangleData> entry(new KRZvlSplitOnlyTriangleData(ident, iFrameSetPartIndex));
        entry->m_vertices = pVertices;
        entry->m_normals = pNormals;
        entry->m_indices = pIndices;
        entry->m_textureCoords = pTextureCoords;
        entry->m_transform = pTransform;
        m_splitOnlyTriangleParts[partId] = entry;
        return;
    }
    zvl::ref<KRZvlCombinedTriangles>& group = m_triangleGroups[ident];
    if (group.isNull()) group = new KRZvlCombinedTriangles(ident, iFrameSetPartIndex);
    group->AddTrianglesPart(pVertices, pIndices, pNormals, pTextureCoords, pTransform);
}

void KRZvlPartOptimizer::Clear()
{
    // Drops the registrations together with the output, but keeps the frame set and the batch
    // size. UpdateVizModel calls this before it updates the parts of a frame and OptimizeParts
    // after that; without it the parts of the previous update would be merged in again.
    m_lineGroups.clear();
    m_triangleGroups.clear();
    m_splitOnlyTriangleParts.clear();
    m_splitOnlyLineParts.clear();
    m_outputParts->removeAllParts();
}

void KRZvlPartOptimizer::OptimizeParts(KRZvlPartOptimizerSplitBatches* pBatches)
{
    zvl::Timer timer;
    // The registrations stay in place, so without this a second call would add every output part
    // twice.
    m_outputParts->removeAllParts();
    // Each step has its own map in the store and decides by itself whether it captures or replays:
    // a store with line records but no triangle records replays the lines and captures the
    // triangles. A null store turns into null maps, and the steps then record nothing.
    OptimizeLines(pBatches ? &pBatches->m_lineBatches : nullptr);
    OptimizeTriangles(pBatches ? &pBatches->m_triangleBatches : nullptr);
    OptimizeSplitOnlyTriangles(pBatches ? &pBatches->m_splitOnlyTriangleBatches : nullptr);
    OptimizeSplitOnlyLines(pBatches ? &pBatches->m_splitOnlyLineBatches : nullptr);
    zvl::Logger* logger = KRZvlOptimizerLogger();
    if (logger && logger->isInfoEnabled())
    {
        logger->info(zvl::String("KRZvlPartOptimizer::OptimizeParts() Time: %1").arg(timer.elapsedTime()),
                     ZVL_CODE_LOCATION);
    }
}

void KRZvlPartOptimizer::AppendPartsToModel(zvl::ModelBasicList* pModel)
{
    ZVL_ASSERT_RETURN(pModel, );
    // The model receives the same part objects, not copies. Before OptimizeParts has run the list
    // is empty and nothing is added.
    for (size_t i = 0; i < m_outputParts->partCount(); ++i) pModel->addPart(m_outputParts->part(i));
}

KRZvlEffectFactory* KRZvlPartOptimizer::EffectFactoryForStep() const
{
    // The result is null without a frame set, and each step returns on null. That check is what
    // lets the steps use m_pFrameSet without testing it again.
    KRZvlEffectFactory* pEffectFactory = m_pFrameSet ? m_pFrameSet->GetEffectFactory() : nullptr;
    ZVL_ASSERT(pEffectFactory);
    return pEffectFactory;
}

KRColorLegend* KRZvlPartOptimizer::SplitOnlyLegend(int iFrameSetPartIndex, KRPartID partId) const
{
    // A split-only part is coloured by the legend of its own effective fringe result, whereas the
    // merged groups share one legend. Without a generator there is no legend, and the output parts
    // fall back to plain colours.
    const KRFrameGenerator* pGenerator = m_pFrameSet->GetGenerator();
    if (!pGenerator) return nullptr;
    const KRFrameSetPartIdent ident(krFemModelId(iFrameSetPartIndex), partId.iID);
    return m_pFrameSet->GetColorLegend(static_cast<KRLegendType>(0), pGenerator->GetEffectiveFringesResultID(ident));
}

void KRZvlPartOptimizer::OptimizeLines(KRZvlPartOptimizerSplitBatches::UniqueLinesBatches_T* pBatches)
{
    KRZvlEffectFactory* pFactory = EffectFactoryForStep();
    if (!pFactory) return;
    KRColorLegend* pLegend = m_pFrameSet->GetColorLegend(static_cast<KRLegendType>(0), KR_NO_RESULT_ID);
    // Decided once, before the loop, because the loop itself fills the map.
    const bool bCaptureMode = pBatches && pBatches->empty();

    for (const auto& keyed : m_lineGroups)
    {
        const KRZvlCombinedLines& group = *keyed.second;
        const size_t numParts = group.m_indexArrays.size();
        // Counts indices, not vertices, since each index becomes a vertex of its own in the merged
        // array. A part with 4 vertices and the indices 0 1, 1 2, 2 3 contributes 6.
        size_t total = 0;
        bool bAnyTextureCoords = false;
        for (size_t p = 0; p < numParts; ++p)
        {
            // Must skip the same parts as the copying loop below. A part counted but not copied
            // would leave unset vertices at the end, and one copied but not counted would write
            // past the array.
            if (group.m_vertexArrays[p].isNull() || group.m_indexArrays[p].isNull()) continue;
            total += group.m_indexArrays[p]->size();
            bAnyTextureCoords = bAnyTextureCoords || group.m_textureCoordArrays[p].notNull();
        }

        zvl::ref<zvl::Array<zvl::Vec3f>> vertices(new zvl::Array<zvl::Vec3f>);
        zvl::ref<zvl::Array<zvl::Vec2f>> textureCoords(new zvl::Array<zvl::Vec2f>);
        vertices->resize(total);
        if (bAnyTextureCoords) textureCoords->resize(total);
        // Taken after the resize, because resizing can move the storage.
        zvl::Vec3f* pOut = vertices->ptr();
        zvl::Vec2f* pOutTex = textureCoords->ptr();
        size_t written = 0;
        size_t writtenTex = 0;
        for (size_t p = 0; p < numParts; ++p)
        {
            const zvl::Array<zvl::Vec3f>* pVertexArray = group.m_vertexArrays[p].p();
            const zvl::Array<unsigned int>* pIndexArray = group.m_indexArrays[p].p();
            ZVL_ASSERT(pVertexArray && pIndexArray);
            if (!pVertexArray || !pIndexArray) continue;
            const unsigned int* pIndices = pIndexArray->ptr();
            const size_t numIndices = pIndexArray->size();
            const zvl::Vec3f* pSrc = pVertexArray->ptr();
            const size_t numSrc = pVertexArray->size();
            const zvl::Transform* pTransform = group.m_transforms[p].p();
            // The world transform is worked into the vertices, which is what allows parts with
            // different transforms to share one drawable. It is also why the output parts below
            // are given no transform of the part.
            const zvl::Mat4f matrix = pTransform ? zvl::Mat4f(pTransform->worldTransform()) : zvl::Mat4f();
            for (size_t i = 0; i < numIndices; ++i)
            {
                // An index past the part's vertices (caller error) gives the origin.
                const unsigned int v = pIndices[i];
                const zvl::Vec3f point = v < numSrc ? pSrc[v] : zvl::Vec3f(0, 0, 0);
                pOut[written++] = pTransform ? matrix.transformPoint(point) : point;
            }
            const zvl::Array<zvl::Vec2f>* pTexArray = group.m_textureCoordArrays[p].p();
            if (pTexArray)
            {
                const zvl::Vec2f* pTex = pTexArray->ptr();
                const size_t numTex = pTexArray->size();
                for (size_t i = 0; i < numIndices; ++i)
                    pOutTex[writtenTex++] = pIndices[i] < numTex ? pTex[pIndices[i]] : zvl::Vec2f(0, 0);
            }
        }
        // Texture coordinates only of the parts that have them, as many as
        // were written.
        if (bAnyTextureCoords) textureCoords->resize(writtenTex);
        // A group whose parts have no indices gives neither an output part nor a record.
        if (vertices->size() == 0) continue;

        zvl::ref<zvl::DrawableGeo> geo(new zvl::DrawableGeo);
        geo->setVertexArray(vertices.p());
        zvl::ref<zvl::PrimitiveSetDirect> lines(new zvl::PrimitiveSetDirect(zvl::PT_LINES));
        // The vertices are drawn in order, two per line, so 6 vertices give 3 lines. The count has
        // to equal the length of the merged vertex array.
        lines->setIndexCount(total);
        geo->addPrimitiveSet(lines.p());
        const bool bTextureCoords = textureCoords->size() > 0;
        if (bTextureCoords) geo->setTextureCoordArray(textureCoords.p());
        KRZvlOptimizerSetRenderMode(m_pFrameSet, geo.p());

        // Combined lines are merged afresh on each step. Only the recorded batches are replayed
        // for them, never the recorded drawables.
        KRZvlOptimizerGeos geos;
        if (pBatches)
            KRZvlOptimizerSplitWithStore(geo.p(), pBatches, bCaptureMode, keyed.first, m_primitivesPerOutputGeo, "",
                                         &geos);
        else
            geos.push_back(geo.p());
        AddLineOutputParts(keyed.first, group.GetFrameSetPartIndex(), pLegend, bTextureCoords, geos, nullptr,
                           pFactory);
    }
}

void KRZvlPartOptimizer::OptimizeTriangles(KRZvlPartOptimizerSplitBatches::UniqueTrianglesBatches_T* pBatches)
{
    KRZvlEffectFactory* pFactory = EffectFactoryForStep();
    if (!pFactory) return;
    KRColorLegend* pLegend = m_pFrameSet->GetColorLegend(static_cast<KRLegendType>(0), KR_NO_RESULT_ID);
    const bool bCaptureMode = pBatches && pBatches->empty();

    for (const auto& keyed : m_triangleGroups)
    {
        const KRZvlTriangleIdent& ident = keyed.first;
        const KRZvlCombinedTriangles& group = *keyed.second;
        KRZvlOptimizerGeos geos;
        // Asked before anything is counted or copied, so that a group that looks the same on all
        // frames costs no merging after the first. Fringes change the texture coordinates from
        // frame to frame and displacements change the vertices, so either one rules this out.
        if (KRZvlOptimizerReuseRecorded(pBatches, ident, !ident.GetFringes() && !ident.GetDisplacements(), "",
                                        &geos))
        {
            AddTriangleOutputParts(ident, group.GetFrameSetPartIndex(), pLegend, geos, nullptr, pFactory);
            continue;
        }

        const size_t numParts = group.m_vertexArrays.size();
        size_t numVertices = 0;
        size_t numTriangles = 0;
        bool bAnyNormals = false;
        bool bAnyTex = false;
        for (size_t p = 0; p < numParts; ++p)
        {
            const zvl::Array<zvl::Vec3f>* pVertexArray = group.m_vertexArrays[p].p();
            // A part without vertices is left out altogether, its indices included, just as in the
            // copying loop. The sizes computed here are exact array lengths, so both loops must
            // agree on which parts count.
            if (!pVertexArray) continue;
            numVertices += pVertexArray->size();
            // Integer division drops an incomplete last triangle: 10 indices count as 3 triangles,
            // and 9 indices are copied later.
            if (group.m_indexArrays[p].notNull()) numTriangles += group.m_indexArrays[p]->size() / 3;
            if (group.m_normalArrays[p].notNull() && group.m_normalArrays[p]->size() > 0) bAnyNormals = true;
            if (group.m_textureCoordArrays[p].notNull() && group.m_textureCoordArrays[p]->size() > 0) bAnyTex = true;
        }
        // Normals and texture coordinates stay one per merged vertex: a part
        // without them (or with fewer than its vertices) gets zeros, so that
        // no drawn vertex reads past the arrays or another part's values.
        const size_t numNormals = bAnyNormals ? numVertices : 0;
        const size_t numTex = bAnyTex ? numVertices : 0;

        // Every array sized once to what it will hold.
        zvl::ref<zvl::Array<zvl::Vec3f>> vertices(new zvl::Array<zvl::Vec3f>(numVertices));
        zvl::ref<zvl::Array<zvl::Vec3f>> normals(new zvl::Array<zvl::Vec3f>(numNormals));
        zvl::ref<zvl::Array<zvl::Vec2f>> textureCoords(new zvl::Array<zvl::Vec2f>(numTex));
        zvl::ref<zvl::Array<unsigned int>> indices(new zvl::Array<unsigned int>(3 * numTriangles));
        zvl::Vec3f* pOutV = vertices->ptr();
        zvl::Vec3f* pOutN = normals->ptr();
        zvl::Vec2f* pOutT = textureCoords->ptr();
        unsigned int* pOutI = indices->ptr();
        // Start values that the first index replaces. For two parts of 4 and 3 vertices with the
        // indices 0 to 3 and 0 to 2, the second part is written as 4 to 6 and the range ends as 0
        // to 6.
        unsigned int minIndex = std::numeric_limits<unsigned int>::max();
        unsigned int maxIndex = 0;
        size_t vertexOffset = 0;
        // One pass per part over all its arrays; the next part's arrays are
        // fetched meanwhile (thousands of small arrays scattered in memory).
        for (size_t p = 0; p < numParts; ++p)
        {
            if (p + 1 < numParts)
            {
                KRZvlOptimizerPrefetch(group.m_vertexArrays[p + 1].p());
                KRZvlOptimizerPrefetch(group.m_normalArrays[p + 1].p());
                KRZvlOptimizerPrefetch(group.m_indexArrays[p + 1].p());
            }
            const zvl::Array<zvl::Vec3f>* pVertexArray = group.m_vertexArrays[p].p();
            ZVL_ASSERT(pVertexArray);
            if (!pVertexArray) continue;
            const zvl::Transform* pTransform = group.m_transforms[p].p();
            const zvl::Mat4f matrix = pTransform ? zvl::Mat4f(pTransform->worldTransform()) : zvl::Mat4f();
            const size_t n = pVertexArray->size();
            const zvl::Vec3f* pSrc = pVertexArray->ptr();
            if (pTransform)
                for (size_t i = 0; i < n; ++i) *pOutV++ = matrix.transformPoint(pSrc[i]);
            else if (n > 0)
            {
                // Copied only when there is something to copy, since memcpy must not be given a
                // null pointer even for a length of 0.
                std::memcpy(pOutV, pSrc, n * sizeof(zvl::Vec3f));
                pOutV += n;
            }
            if (bAnyNormals)
            {
                const zvl::Array<zvl::Vec3f>* pNormalArray = group.m_normalArrays[p].p();
                // Extra normals beyond the vertex count are ignored and missing ones become zero.
                // For 4 vertices and 3 normals, three are copied, one is zeroed and the output
                // still advances by 4, which keeps normals and vertices in step. Normals are
                // directions, so they go through transformVector and take no translation.
                const size_t nn = pNormalArray ? std::min(pNormalArray->size(), n) : 0;
                const zvl::Vec3f* pSrcN = nn > 0 ? pNormalArray->ptr() : nullptr;
                if (pTransform)
                    for (size_t i = 0; i < nn; ++i) pOutN[i] = matrix.transformVector(pSrcN[i]);
                else if (nn > 0)
                    std::memcpy(pOutN, pSrcN, nn * sizeof(zvl::Vec3f));
                for (size_t i = nn; i < n; ++i) pOutN[i] = zvl::Vec3f(0, 0, 0);
                pOutN += n;
            }
            if (bAnyTex)
            {
                const zvl::Array<zvl::Vec2f>* pTexArray = group.m_textureCoordArrays[p].p();
                // The same rule as for normals: the output advances by the vertex count whatever
                // the part brings.
                const size_t nt = pTexArray ? std::min(pTexArray->size(), n) : 0;
                if (nt > 0) std::memcpy(pOutT, pTexArray->ptr(), nt * sizeof(zvl::Vec2f));
                for (size_t i = nt; i < n; ++i) pOutT[i] = zvl::Vec2f(0, 0);
                pOutT += n;
            }
            const zvl::Array<unsigned int>* pIndexArray = group.m_indexArrays[p].p();
            ZVL_ASSERT_AS(pIndexArray, "pIndices");
            if (pIndexArray)
            {
                // Whole triangles only, as counted above.
                const size_t ni = (pIndexArray->size() / 3) * 3;
                // The offset is the number of vertices merged before this part, so it may only be
                // advanced after this call.
                KRZvlOptimizerCopyOffset(pOutI, pIndexArray->ptr(), ni, static_cast<unsigned int>(vertexOffset),
                                         &minIndex, &maxIndex);
                pOutI += ni;
            }
            // Advanced for a part without indices too, since its vertices have been copied and
            // occupy their place in the merged array.
            vertexOffset += n;
        }
        if (numVertices == 0) continue;

        zvl::ref<zvl::DrawableGeo> geo(new zvl::DrawableGeo);
        geo->setVertexArray(vertices.p());
        if (numNormals > 0) geo->setNormalArray(normals.p());
        if (numTex > 0) geo->setTextureCoordArray(textureCoords.p());
        zvl::ref<zvl::PrimitiveSetIndexedUInt> triangles(new zvl::PrimitiveSetIndexedUInt(zvl::PT_TRIANGLES));
        // The range was gathered while the indices were copied, so no further pass over them is
        // needed here.
        triangles->setIndicesWithRange(indices.p(), minIndex, maxIndex);
        geo->addPrimitiveSet(triangles.p());
        KRZvlOptimizerSetRenderMode(m_pFrameSet, geo.p());

        // Without a store the merged drawable stays whole, whatever batch size is set.
        if (pBatches)
            KRZvlOptimizerSplitWithStore(geo.p(), pBatches, bCaptureMode, ident, m_primitivesPerOutputGeo, "",
                                         &geos);
        else
            geos.push_back(geo.p());
        // No split-only transform is passed: the vertices already carry the parts' transforms, and
        // applying one again would move them twice.
        AddTriangleOutputParts(ident, group.GetFrameSetPartIndex(), pLegend, geos, nullptr, pFactory);
    }
}

// What tells the two kinds of split-only parts apart: the primitive, the
// normals (lines have none), and whether a drawable is cut without a batch
// store (lines are kept whole then).
struct KRZvlSplitOnlyKind
{
    zvl::PrimitiveType primitiveType;
    // Read only when no batch store is passed; with a store both kinds go through the same
    // splitting.
    bool bCutWithoutStore;
    const char* pszLogPrefix;
};

namespace {

const zvl::Array<zvl::Vec3f>* KRZvlSplitOnlyNormals(const KRZvlSplitOnlyTriangleData& entry)
{
    // These two overloads let the shared template below serve both kinds. The type of the entry
    // selects one at compile time, and the line version exists because line entries take no
    // normals.
    return entry.m_normals.p();
}

const zvl::Array<zvl::Vec3f>* KRZvlSplitOnlyNormals(const KRZvlSplitOnlyLineData&)
{
    return nullptr;
}

} // namespace

template <class TParts, class FAddOutputParts>
void KRZvlPartOptimizer::OptimizeSplitOnlyParts(const TParts& parts, const KRZvlSplitOnlyKind& kind,
                                                KRZvlPartOptimizerSplitBatches::UniqueSplitOnlyPartBatches_T* pBatches,
                                                FAddOutputParts addOutputParts)
{
    KRZvlEffectFactory* pFactory = EffectFactoryForStep();
    if (!pFactory) return;
    // Fixed before the loop for the same reason as in the merged steps: the first record makes the
    // map non-empty.
    const bool bCaptureMode = pBatches && pBatches->empty();
    const char* prefix = kind.pszLogPrefix;

    for (const auto& keyed : parts)
    {
        auto& entry = *keyed.second;
        const auto& ident = entry.m_identifier;
        // Needed on the reuse path as well, since the output parts and their effects are made anew
        // for each frame even when the drawables are shared.
        KRColorLegend* pLegend = SplitOnlyLegend(entry.m_iFrameSetPartIndex, keyed.first);
        KRZvlOptimizerGeos geos;
        // The key is the part id, so a record follows a part from frame to frame. When the
        // recorded drawables can be shown, the block is skipped and the arrays of this frame's
        // part are not looked at.
        if (!KRZvlOptimizerReuseRecorded(pBatches, keyed.first, !ident.GetFringes() && !ident.GetDisplacements(),
                                         prefix, &geos))
        {
            // Such a part gets no output part and no record.
            if (entry.m_vertices.isNull() || entry.m_vertices->size() == 0) continue;
            zvl::ref<zvl::DrawableGeo> geo(new zvl::DrawableGeo);
            // The drawable shows the part's own arrays; it changes none of them.
            geo->setVertexArray(const_cast<zvl::Array<zvl::Vec3f>*>(entry.m_vertices.p()));
            if (const zvl::Array<zvl::Vec3f>* pNormals = KRZvlSplitOnlyNormals(entry))
                geo->setNormalArray(const_cast<zvl::Array<zvl::Vec3f>*>(pNormals));
            if (entry.m_textureCoords.notNull())
                geo->setTextureCoordArray(const_cast<zvl::Array<zvl::Vec2f>*>(entry.m_textureCoords.p()));
            zvl::ref<zvl::PrimitiveSetIndexedUInt> primitives(new zvl::PrimitiveSetIndexedUInt(kind.primitiveType));
            primitives->setIndices(const_cast<zvl::Array<unsigned int>*>(entry.m_indices.p()));
            geo->addPrimitiveSet(primitives.p());
            KRZvlOptimizerSetRenderMode(m_pFrameSet, geo.p());
            // Three ways to fill the collection: along the store, by a plain cut up to the batch
            // size, or with the uncut drawable. Exactly one of them runs, because each adds to the
            // same collection.
            if (pBatches)
                KRZvlOptimizerSplitWithStore(geo.p(), pBatches, bCaptureMode, keyed.first, m_primitivesPerOutputGeo,
                                             prefix, &geos);
            else if (kind.bCutWithoutStore)
                KRZvlOptimizerPlainSplit(geo.p(), m_primitivesPerOutputGeo, &geos);
            else
                geos.push_back(geo.p());
        }
        // The entry is handed over as non-const because finishing an output part may create the
        // entry's transform.
        addOutputParts(entry, pLegend, geos, pFactory);
    }
}

void KRZvlPartOptimizer::OptimizeSplitOnlyTriangles(
    KRZvlPartOptimizerSplitBatches::UniqueSplitOnlyPartBatches_T* pBatches)
{
    const KRZvlSplitOnlyKind kind = {zvl::PT_TRIANGLES, true, "onlySplit: "};
    OptimizeSplitOnlyParts(m_splitOnlyTriangleParts, kind, pBatches,
                           [this](KRZvlSplitOnlyTriangleData& entry, KRColorLegend* pLegend,
                                  const KRZvlOptimizerGeos& geos, KRZvlEffectFactory* pFactory) {
                               // The address of the transform reference is passed, not the
                               // transform. A non-null address marks the output as split-only even
                               // when the part itself has no transform.
                               AddTriangleOutputParts(entry.m_identifier, entry.m_iFrameSetPartIndex, pLegend, geos,
                                                      &entry.m_transform, pFactory);
                           });
}

void KRZvlPartOptimizer::OptimizeSplitOnlyLines(KRZvlPartOptimizerSplitBatches::UniqueSplitOnlyPartBatches_T* pBatches)
{
    const KRZvlSplitOnlyKind kind = {zvl::PT_LINES, false, "onlySplitLines: "};
    OptimizeSplitOnlyParts(m_splitOnlyLineParts, kind, pBatches,
                           [this](KRZvlSplitOnlyLineData& entry, KRColorLegend* pLegend, const KRZvlOptimizerGeos& geos,
                                  KRZvlEffectFactory* pFactory) {
                               // Whether the lines are textured is taken from the registration,
                               // because the drawables may come from a record and are not
                               // inspected.
                               AddLineOutputParts(entry.m_identifier, entry.m_iFrameSetPartIndex, pLegend,
                                                  entry.m_textureCoords.notNull(), geos, &entry.m_transform, pFactory);
                           });
}

void KRZvlPartOptimizer::AddLineOutputParts(const KRZvlLineIdent& ident, int iFrameSetPartIndex,
                                            KRColorLegend* pLegend, bool bTextureCoords,
                                            const zvl::Collection<zvl::DrawableGeo>& geos,
                                            zvl::ref<zvl::Transform>* pSplitOnlyTransform,
                                            KRZvlEffectFactory* pFactory)
{
    for (size_t i = 0; i < geos.size(); ++i)
    {
        zvl::DrawableGeo* pGeo = geos[i];
        if (!pGeo) continue;
        // Set again on each drawable, because pieces made by the splitter and drawables taken from
        // a record have not been through this frame's setting.
        KRZvlOptimizerSetRenderMode(m_pFrameSet, pGeo);
        zvl::ref<zvl::Part> part(new zvl::Part);
        part->setDrawable(pGeo);
        part->setName("OptimizedLinePart");
        // Belongs together with the priorities in AddTriangleOutputParts: 500000 for transparent
        // triangles, 600000 for z-buffer-only ones. Hidden-style lines take the highest of these
        // values and ordinary lines the lowest, so a change to one number has to keep that order.
        part->setPriority(ident.GetHiddenLines() ? 700000 : 100000);
        // Fringe colours need both a legend and texture coordinates to look them up with. When
        // either is missing the lines take the plain colour of their identity.
        zvl::ref<zvl::Effect> effect = pLegend && bTextureCoords
                                           ? pFactory->createScalarFringesLines(pLegend, ident.GetLineWidth())
                                           : pFactory->createNormalLines(KRRGBColor(ident.GetColor()),
                                                                         ident.GetLineWidth());
        part->setVisualHintFlag(zvl::Part::HALO, ident.GetHighlight());
        // The factory's result is tested before any state is set on it; on null the part is still
        // added, with no effect.
        if (effect.notNull())
        {
            effect->setRenderState(new zvl::RenderStateDepth(true, 3, true));
            ConfigureEffectWithNeededClipping(m_pFrameSet, effect.p());
        }
        part->setEffect(effect.p());
        FinishOutputPart(part.p(), ident.GetVisualPriority(), iFrameSetPartIndex, geos, pSplitOnlyTransform);
    }
}

void KRZvlPartOptimizer::AddTriangleOutputParts(const KRZvlTriangleIdent& ident, int iFrameSetPartIndex,
                                                KRColorLegend* pLegend, const zvl::Collection<zvl::DrawableGeo>& geos,
                                                zvl::ref<zvl::Transform>* pSplitOnlyTransform,
                                                KRZvlEffectFactory* pFactory)
{
    const bool bTransparent = ident.GetAlpha() != 255;
    KRZvlEffectOptions options;
    // The cast comes before the division, as integer division would turn each alpha below 255 into
    // 0. An alpha of 128 gives about 0.5. At 255 the options are left as they are and the part
    // counts as opaque.
    if (bTransparent) options.setTransparent(true, static_cast<float>(ident.GetAlpha()) / 255.0f);
    options.setLighting(ident.GetLighting());
    // Smooth shading takes precedence. The choice between normals computed in the shader and flat
    // interpolation is made only for parts that are not smooth.
    options.setTriangleNormalMode(ident.GetSmooth() ? KRZvlEffectOptions::NORMAL_INTERPOLATION_SMOOTH
                                  : m_pFrameSet->GetUseShaderComputedFlatNormals()
                                      ? KRZvlEffectOptions::SHADER_COMPUTED_FLAT_NORMALS
                                      : KRZvlEffectOptions::NORMAL_INTERPOLATION_FLAT);
    const KRSimpleTransparencyCullMode cullMode = m_pFrameSet->GetAttributes().GetSimpleTransparencyCullMode();

    for (size_t i = 0; i < geos.size(); ++i)
    {
        zvl::DrawableGeo* pGeo = geos[i];
        if (!pGeo) continue;
        KRZvlOptimizerSetRenderMode(m_pFrameSet, pGeo);
        zvl::ref<zvl::Part> part(new zvl::Part);
        part->setDrawable(pGeo);
        part->setName(pSplitOnlyTransform ? "OptimizedOnlySplitTrianglesPart" : "OptimizedTrianglesPart");
        // Transparency is tested first, and an opaque part that is not z-buffer-only keeps the
        // priority a new part starts with.
        if (bTransparent) part->setPriority(500000);
        else if (ident.GetZBufferOnly()) part->setPriority(600000);

        zvl::ref<zvl::Effect> effect;
        // The order of the tests matters: z-buffer-only wins over fringes, since such a part shows
        // no colour, and fringes without a legend drop through to the material colours. Equal
        // front and back colours, as AddTrianglesPart sets them for a one-coloured material or a
        // fringe result, choose the one-sided effect.
        if (ident.GetZBufferOnly())
            effect = pFactory->createZBufferOnlyTriangles();
        else if (ident.GetFringes() && pLegend)
            effect = pFactory->createScalarFringesTriangles(pLegend, options);
        else if (ident.GetFrontColor() == ident.GetBackColor())
            effect = pFactory->createNormalTriangles(KRRGBColor(ident.GetFrontColor()), 0.5f, options);
        else
            effect = pFactory->createTwoSidedNormalTriangles(KRRGBColor(ident.GetFrontColor()),
                                                             KRRGBColor(ident.GetBackColor()), 0.5f, options);
        part->setVisualHintFlag(zvl::Part::HALO, ident.GetHighlight());
        part->setVisualHintFlag(zvl::Part::TRANSPARENCY, bTransparent);
        if (effect.notNull())
        {
            effect->setRenderState(new zvl::RenderStateDepth(true, 3, true));
            // The offset state belongs to the frame set and is shared by the effects; when it has
            // none, the part is drawn without an offset.
            if (ident.GetPolygonOffset() && m_pFrameSet->GetRenderStatePolygonOffset())
                effect->setRenderState(m_pFrameSet->GetRenderStatePolygonOffset());
            if (bTransparent)
            {
                // Mode 0 decides by geometry and culls back faces only where the drawable is
                // closed, mode 1 never culls, and the other modes always do. On an open surface
                // culling would make the side turned away vanish. The test looks at the single
                // drawable, so after a split each piece is judged on its own.
                const bool bCull = cullMode == 0 ? KRPart::IsClosedDrawableGeo(pGeo) : cullMode != 1;
                if (bCull) effect->setRenderState(new zvl::RenderStateCullFace(true, zvl::RenderStateCullFace::BACK));
            }
            ConfigureEffectWithNeededClipping(m_pFrameSet, effect.p());
        }
        part->setEffect(effect.p());
        FinishOutputPart(part.p(), ident.GetVisualPriority(), iFrameSetPartIndex, geos, pSplitOnlyTransform);
    }
}

void KRZvlPartOptimizer::FinishOutputPart(zvl::Part* pPart, float fVisualPriority, int iFrameSetPartIndex,
                                          const zvl::Collection<zvl::DrawableGeo>& geos,
                                          zvl::ref<zvl::Transform>* pSplitOnlyTransform)
{
    // A non-null pointer means a split-only part, whose vertices are still in the part's own
    // coordinates and which therefore needs the part's transform. Merged parts are already
    // transformed.
    if (pSplitOnlyTransform)
    {
        if (fVisualPriority > 0.0f)
        {
            // The new transform is stored in the entry, so the other pieces of the same part find
            // it and share it. When the part came with a transform, the lift factor is set on that
            // very object and not on a copy.
            if (pSplitOnlyTransform->isNull()) *pSplitOnlyTransform = new zvl::Transform;
            (*pSplitOnlyTransform)->setEyeLiftFactor(fVisualPriority);
        }
        pPart->setTransform(pSplitOnlyTransform->p());
    }
    else if (fVisualPriority > 0.0f)
    {
        // Merged vertices need no placement, so this transform exists only to carry the lift. Each
        // piece gets its own, and at a priority of 0 or less the part has no transform at all.
        zvl::ref<zvl::Transform> transform(new zvl::Transform);
        transform->setEyeLiftFactor(fVisualPriority);
        pPart->setTransform(transform.p());
    }
    // Model and part ids are derived from the frame set index and become -1 when it names no part.
    // The primitive count is that of all pieces together.
    KRZvlPartSourceInfoWriter::writeCoreInfo(pPart, KR_NORMAL_PART, krPartId(iFrameSetPartIndex),
                                             krFemModelId(iFrameSetPartIndex), iFrameSetPartIndex,
                                             KRZvlOptimizerPrimitiveTotal(geos));
    // A drawable cut into three gives three output parts, each marked as a piece and each carrying
    // the same total; a drawable left whole is not marked.
    if (geos.size() > 1) KRZvlPartSourceInfoWriter::addInfoIsPartOptimizerSplittingArtifact(pPart, true);
    m_outputParts->addPart(pPart);
}

void KRZvlPartOptimizer::ConfigureEffectWithNeededClipping(KRFrameSet* pFrameSet, zvl::Effect* pEffect)
{
    // Clipping is read while the effect is being made. An effect made while no clipping is active
    // carries none of its state, so switching clipping on later does not reach it through this
    // method.
    if (!pFrameSet || !pEffect || !pFrameSet->IsAnyClippingActive()) return;
    // The shader path is preferred and takes the clipping values as uniforms. Clip planes as
    // render state are used only without a shader program factory and where the fixed-function
    // pipeline is supported.
    if (pFrameSet->GetShaderProgramFactory())
    {
        const zvl::UniformSet* pUniforms = pFrameSet->GetSharedClippingUniformSet();
        if (pUniforms) pEffect->setUniformsFromUniformSet(*pUniforms);
    }
    else if (pFrameSet->GetOpenGLCapabilities().supportsFixedFunction())
    {
        zvl::RenderStateClipPlanes_FF* pClipPlanes = pFrameSet->GetSharedRenderStateClipPlanes_FF();
        if (pClipPlanes) pEffect->setRenderState(pClipPlanes);
    }
}

int KRZvlPartOptimizer::krPartId(int iFrameSetPartIndex) const
{
    // The index is checked against the frame set before it is used: with 5 parts, 0 to 4 are
    // looked up, while -1 and 5 give -1, as does a missing frame set.
    const KRFrameSetPartAttributes* pAttributes =
        m_pFrameSet && iFrameSetPartIndex >= 0 && iFrameSetPartIndex < m_pFrameSet->GetNumParts()
            ? static_cast<const KRFrameSet*>(m_pFrameSet)->GetPartAttributes(iFrameSetPartIndex)
            : nullptr;
    return pAttributes ? pAttributes->GetFrameSetPartIdent().iPartID : -1;
}

int KRZvlPartOptimizer::krFemModelId(int iFrameSetPartIndex) const
{
    // Same range check and same -1 as for the part id. SplitOnlyLegend also builds its part
    // identity from this value, so an index out of range leads to a lookup with model id -1.
    const KRFrameSetPartAttributes* pAttributes =
        m_pFrameSet && iFrameSetPartIndex >= 0 && iFrameSetPartIndex < m_pFrameSet->GetNumParts()
            ? static_cast<const KRFrameSet*>(m_pFrameSet)->GetPartAttributes(iFrameSetPartIndex)
            : nullptr;
    return pAttributes ? pAttributes->GetFrameSetPartIdent().iModelID : -1;
}
