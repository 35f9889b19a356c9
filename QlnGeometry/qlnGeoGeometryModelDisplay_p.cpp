// The display-model side of the geometry model: each rebuild files the
// visible parts into render classes, merges every class once and makes one
// drawable part of it; plus the two read-only services over the result
// (the model description and the compact geometry export).

#include "qlnGeoCombinedPartIndexedPolylines_p.h"
#include "qlnGeoCombinedPartIndexedTriangles_p.h"
#include "qlnGeoCombinedPartPoints_p.h"
#include "qlnGeoCombinedPartTriangleFan_p.h"
#include "qlnGeoCombinedPartTriangleStrip_p.h"
#include "qlnGeoDataIndexedPolylines.h"
#include "qlnGeoDataIndexedPolylines_p.h"
#include "qlnGeoDataIndexedTriangles.h"
#include "qlnGeoDataIndexedTriangles_p.h"
#include "qlnGeoDataPoints.h"
#include "qlnGeoDataPoints_p.h"
#include "qlnGeoDataTriangleFan.h"
#include "qlnGeoDataTriangleFan_p.h"
#include "qlnGeoDataTriangleStrip.h"
#include "qlnGeoDataTriangleStrip_p.h"
#include "qlnGeoGeometryModelPrivateBoundingBox_p.h"
#include "qlnGeoGeometryModel_p.h"
#include "qlnGeoPart.h"
#include "qlnGeoPartClassification_p.h"
#include "qlnGeoPartSettings.h"
#include "qlnGeoPart_p.h"
#include "qlnGeoTextureCoordinates.h"
#include "qlnGeoTextureCoordinates_p.h"
#include "qlnGeoZvlPartIndexedPolylinesPrivate_p.h"
#include "qlnGeoZvlPartIndexedTrianglesPrivate_p.h"
#include "qlnGeoZvlPartPointsPrivate_p.h"
#include "qlnGeoZvlPartTriangleFansPrivate_p.h"
#include "qlnGeoZvlPartTriangleStripsPrivate_p.h"
#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlColor4.h"
#include "zvlQgeoWriter.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlLogger.h"
#include "zvlRenderStateClipPlanes_FF.h"
#include "zvlShaderProgram.h"
#include "zvlUniform.h"
#include "zvlUniformFloat.h"
#include "zvlUniformSet.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace qln {
namespace geo {

namespace {

// Every index of the merged range names one of the part's vertices. An
// index past them would be shifted onto another part's vertex by the merge
// and read past the vertices by normals and ray tests.
bool geoIndicesWithinVertices(const unsigned int* indices, size_t count, size_t vertexCount)
{
    // The largest index decides for the whole list: with indices 0, 2 and 5, a part of 6 vertices
    // passes and one of 5 fails. The separate test of count lets an empty list pass even for a
    // part without vertices, where 0 < 0 would fail.
    unsigned int largest = 0;
    for (size_t i = 0; i < count; ++i) largest = std::max(largest, indices[i]);
    return count == 0 || largest < vertexCount;
}

bool geoPolylinesWithinVertices(const std::vector<std::vector<unsigned int>>& polylines, size_t vertexCount)
{
    // The first polyline with an index out of range settles the answer. Empty polylines pass, and
    // so does an empty list of polylines, which the caller sorts out itself.
    for (const std::vector<unsigned int>& polyline : polylines)
        if (!geoIndicesWithinVertices(polyline.data(), polyline.size(), vertexCount)) return false;
    return true;
}

template <typename Map, typename Combined>
Combined* geoFindOrCreateCombinedPart(Map* map, const PartClassificationPrivate& key, PartSettings* settings,
                                      std::mutex* mapMutex)
{
    // The lock covers the lookup and the creation, not the adding of geometry that follows. The
    // returned pointer belongs to the map, so it is good only as long as the map keeps its entry.
    std::lock_guard<std::mutex> lock(*mapMutex);
    // For an unknown key, operator[] inserts an empty slot, which is filled at once below. The
    // settings of the part that opens a class then serve every later part with an equal key, so
    // whatever must look different has to make the keys differ.
    PtrRef<Combined>& slot = (*map)[key];
    if (!slot)
    {
        slot = new Combined;
        slot->settings = settings;
    }
    return slot.p();
}

// Adds a part of vertex-run data (points, fans, strips) to the combined part
// of its classification; the texts name the checks as they are reported.
template <typename DataT, typename Map, typename Combined>
void geoCombineVertexRunPart(Data* partData, const char* castText, const char* combinedText, Map* map,
                             const PartClassificationPrivate& key, PartSettings* settings, std::mutex* mapMutex,
                             size_t partIndex, const std::vector<Vec2f>* textureCoords, const Mat4d& matrix)
{
    DataT* data = dynamic_cast<DataT*>(partData);
    ZVL_ASSERT_AS(data, castText);
    // Tested before the lookup, so that a part without vertices does not open a class that would
    // end up as an empty drawable part.
    if (!data || data->m_pimpl->vertices().empty()) return;
    Combined* combined = geoFindOrCreateCombinedPart<Map, Combined>(map, key, settings, mapMutex);
    ZVL_ASSERT_AS(combined, combinedText);
    if (combined) combined->add(partIndex, data->m_pimpl->vertices(), textureCoords, matrix);
}

} // namespace

// Files one processed part under its render class: skips it if it has nothing to draw, builds its
// key, and adds its geometry to the map of its primitive kind. partIndex must be the part's
// position in m_partsProcessed, because deletePart() later looks the part up in the drawables by
// that number.
void GeometryModelPrivate::combineGeometry(size_t partIndex, GeoIndexedTrianglesMap* uniquePartIndexedTrianglesMap,
                                           GeoIndexedPolylinesMap* uniquePartIndexedPolylinesMap,
                                           GeoPointsMap* uniquePartPointsMap,
                                           GeoTriangleFanMap* uniquePartTriangleFanMap,
                                           GeoTriangleStripMap* uniquePartTriangleStripMap)
{
    ZVL_ASSERT(uniquePartIndexedTrianglesMap);
    ZVL_ASSERT(uniquePartIndexedPolylinesMap);
    ZVL_ASSERT(uniquePartPointsMap);
    ZVL_ASSERT(uniquePartTriangleFanMap);
    ZVL_ASSERT(uniquePartTriangleStripMap);
    if (!uniquePartIndexedTrianglesMap || !uniquePartIndexedPolylinesMap || !uniquePartPointsMap ||
        !uniquePartTriangleFanMap || !uniquePartTriangleStripMap)
        return;
    ZVL_ASSERT_RETURN(partIndex < m_partsProcessed.size(), );

    Part* part = m_partsProcessed[partIndex].p();
    ZVL_ASSERT(part);
    if (!part) return;
    Data* partData = part->m_pimpl->data();
    ZVL_ASSERT(partData);
    if (!partData) return;
    PartSettings* settings = part->m_pimpl->settings();
    // Hidden parts and parts without settings stop here and reach no render class, so they take no
    // room in the merged data.
    if (!settings || !settings->visible()) return;

    TextureCoordinates* coords = part->m_pimpl->textureCoordinates();
    // An empty coordinate list gives no coordinates, as no list does.
    const std::vector<Vec2f>* textureCoords =
        coords && !coords->m_pimpl->coordinates().empty() ? &coords->m_pimpl->coordinates() : nullptr;

    // The key comes from the settings and the data together; parts with equal keys end up in one
    // drawable part.
    PartClassificationPrivate key(settings, partData);
    // The part remembers its key even if a check further down then leaves its geometry out.
    part->m_pimpl->setPartClassification(key);

    // The model's matrix stands on the left, so the part's own placement acts first: a part moved
    // by 1 along x in a model scaled by 2 has its origin at x = 2. The matrix goes along with each
    // part's geometry because one drawable part holds parts with different placements.
    const Mat4d matrix =
        m_hasTransformation ? m_transformation * part->m_pimpl->transformation() : part->m_pimpl->transformation();
    const char* const outOfRange = "Part index at or past its vertex count";

    // The key names the primitive kind and the cast in each branch confirms it. A key of none of
    // the five kinds falls through, and the part is not drawn.
    if (key.isIndexedTrianglePrimitive())
    {
        DataIndexedTriangles* data = dynamic_cast<DataIndexedTriangles*>(partData);
        ZVL_ASSERT_AS(data, "dynamic_cast<DataIndexedTriangles*>(partData)");
        if (!data) return;
        const std::vector<Vec3d>& vertices = data->m_pimpl->vertices();
        const std::vector<unsigned int>& indices = data->m_pimpl->indices();
        // Integer division cuts off an unfinished last triangle: 8 indices give 8 / 3 * 3 = 6, so
        // the last 2 are not examined, and 2 indices give 0, which leaves the part out.
        const size_t wholeTriangleIndices = indices.size() / 3 * 3;
        if (vertices.empty() || wholeTriangleIndices == 0) return;
        const bool inRange = geoIndicesWithinVertices(indices.data(), wholeTriangleIndices, vertices.size());
        ZVL_ASSERT_MSG(inRange, outOfRange);
        // One bad index leaves out the whole part, while the other parts of its class are still
        // merged.
        if (!inRange) return;
        // The class is looked up only after all checks have passed, so a rejected part cannot
        // leave an empty class behind in the map.
        CombinedPartIndexedTriangles* combinedPartIndexedTriangles =
            geoFindOrCreateCombinedPart<GeoIndexedTrianglesMap, CombinedPartIndexedTriangles>(
                uniquePartIndexedTrianglesMap, key, settings, &m_classificationMapMutex);
        ZVL_ASSERT(combinedPartIndexedTriangles);
        if (combinedPartIndexedTriangles)
            combinedPartIndexedTriangles->add(partIndex, vertices, textureCoords, indices, matrix);
    }
    else if (key.isIndexedPolylinePrimitive())
    {
        DataIndexedPolylines* data = dynamic_cast<DataIndexedPolylines*>(partData);
        ZVL_ASSERT_AS(data, "dynamic_cast<DataIndexedPolylines*>(partData)");
        if (!data) return;
        const std::vector<Vec3d>& vertices = data->m_pimpl->vertices();
        const std::vector<std::vector<unsigned int>>& polylines = data->m_pimpl->polylinesIndices();
        if (vertices.empty() || polylines.empty()) return;
        // Each polyline has its own index list, but all of them refer to the one vertex list of
        // the part.
        const bool inRange = geoPolylinesWithinVertices(polylines, vertices.size());
        ZVL_ASSERT_MSG(inRange, outOfRange);
        if (!inRange) return;
        CombinedPartIndexedPolylines* combinedPartIndexedPolylines =
            geoFindOrCreateCombinedPart<GeoIndexedPolylinesMap, CombinedPartIndexedPolylines>(
                uniquePartIndexedPolylinesMap, key, settings, &m_classificationMapMutex);
        ZVL_ASSERT(combinedPartIndexedPolylines);
        if (combinedPartIndexedPolylines)
            combinedPartIndexedPolylines->add(partIndex, vertices, textureCoords, polylines, matrix);
    }
    else if (key.isPointPrimitive())
    {
        // Points, fans and strips carry no indices, as the order of their vertices defines the
        // primitives. They therefore need no range check and share one helper.
        geoCombineVertexRunPart<DataPoints, GeoPointsMap, CombinedPartPoints>(
            partData, "dynamic_cast<DataPoints*>(partData)", "combinedPartPoints",
            uniquePartPointsMap, key, settings, &m_classificationMapMutex, partIndex, textureCoords, matrix);
    }
    else if (key.isTriangleFanPrimitive())
    {
        geoCombineVertexRunPart<DataTriangleFan, GeoTriangleFanMap, CombinedPartTriangleFan>(
            partData, "dynamic_cast<DataTriangleFan*>(partData)", "combinedPartTriangleFan",
            uniquePartTriangleFanMap, key, settings, &m_classificationMapMutex, partIndex, textureCoords, matrix);
    }
    else if (key.isTriangleStripPrimitive())
    {
        geoCombineVertexRunPart<DataTriangleStrip, GeoTriangleStripMap, CombinedPartTriangleStrip>(
            partData, "dynamic_cast<DataTriangleStrip*>(partData)", "combinedPartTriangleStrip",
            uniquePartTriangleStripMap, key, settings, &m_classificationMapMutex, partIndex, textureCoords, matrix);
    }
}

// Bit 0 is set for every drawable part, and bit 1 only for an intersectable class: 3 is binary 11,
// 1 is binary 01. A mask test with the value 2 thus finds the intersectable ones. A null
// classification counts as not intersectable.
unsigned int GeometryModelPrivate::partEnableMask(PartClassificationPrivate* classification) const
{
    return classification && classification->isIntersectable() ? 3u : 1u;
}

// Makes the drawable part of one merged class of indexed triangles. The result is null if the
// class, the merged data or its settings are missing, and buildDisplayModelParts() then appends
// nothing.
zvl::ref<ZvlPartIndexedTrianglesPrivate> GeometryModelPrivate::createZvlPart(PartClassificationPrivate* partClass,
                                                                           CombinedPartIndexedTriangles* combinedTriangles,
                                                                           double value)
{
    ZVL_ASSERT(partClass);
    ZVL_ASSERT(combinedTriangles);
    if (!partClass || !combinedTriangles) return nullptr;
    // The settings are needed for the effect at the end; testing them here avoids building
    // geometry that could not be given a look.
    ZVL_ASSERT(combinedTriangles->settings.get());
    if (!combinedTriangles->settings.get()) return nullptr;

    const std::vector<Vec3d>& vertices = *combinedTriangles->vertices();
    const std::vector<unsigned int>& indices = *combinedTriangles->indices();
    const std::vector<Vec2f>& textureCoords = *combinedTriangles->textureCoords();

    zvl::ref<ZvlPartIndexedTrianglesPrivate> part = new ZvlPartIndexedTrianglesPrivate(
        m_viewCapabilities, m_programs[UNLIT_PROGRAM].p(), m_programs[UNLIT_TWO_SIDED_PROGRAM].p(),
        m_programs[LIT_PROGRAM].p(), m_programs[LIT_TWO_SIDED_PROGRAM].p(), m_programs[TEXTURED_PROGRAM].p(),
        m_programs[TEXTURED_UNLIT_PROGRAM].p(), m_clipPlanesFF.p());
    part->setEnableMask(partEnableMask(partClass));
    // Hands over the entries keyed by processed part index. Through these keys deletePart() finds
    // the drawable parts that hold a given part.
    part->nq2zvlMapper.insert(combinedTriangles->partStartMap.begin(), combinedTriangles->partStartMap.end());
    part->setClassification(*partClass);
    part->setupDrawableGeo(vertices, indices, textureCoords, value);
    part->setupEffect(combinedTriangles->settings.get());
    return part;
}

namespace {

// Shared maker for fans and strips. As a free function it reaches the programs and clip planes
// through the model's accessors, and ZvlKind must accept the same constructor arguments as the
// indexed triangle kind.
template <typename ZvlKind, typename Combined>
zvl::ref<ZvlKind> geoCreateVertexRunZvlPart(GeometryModelPrivate* model, PartClassificationPrivate* partClass,
                                            Combined* combinedPart, double value)
{
    ZVL_ASSERT(partClass);
    ZVL_ASSERT(combinedPart);
    if (!partClass || !combinedPart) return nullptr;
    ZVL_ASSERT(combinedPart->settings.get());
    if (!combinedPart->settings.get()) return nullptr;

    const std::vector<Vec3d>& vertices = *combinedPart->vertices();
    const std::vector<Vec2f>& textureCoords = *combinedPart->textureCoords();
    zvl::ref<ZvlKind> part = new ZvlKind(
        model->viewCapabilities(), model->shaderProgram(GeometryModelPrivate::UNLIT_PROGRAM),
        model->shaderProgram(GeometryModelPrivate::UNLIT_TWO_SIDED_PROGRAM),
        model->shaderProgram(GeometryModelPrivate::LIT_PROGRAM),
        model->shaderProgram(GeometryModelPrivate::LIT_TWO_SIDED_PROGRAM),
        model->shaderProgram(GeometryModelPrivate::TEXTURED_PROGRAM),
        model->shaderProgram(GeometryModelPrivate::TEXTURED_UNLIT_PROGRAM), model->clipPlanesFF());
    // These steps match those for indexed triangles, apart from the missing index list; a step
    // added to one maker is likely to be needed in the others as well.
    part->setEnableMask(model->partEnableMask(partClass));
    part->nq2zvlMapper.insert(combinedPart->partStartMap.begin(), combinedPart->partStartMap.end());
    part->setClassification(*partClass);
    part->setupDrawableGeo(vertices, textureCoords, value);
    part->setupEffect(combinedPart->settings.get());
    return part;
}

} // namespace

zvl::ref<ZvlPartTriangleFansPrivate> GeometryModelPrivate::createZvlPart(PartClassificationPrivate* partClass,
                                                                       CombinedPartTriangleFan* combinedPart,
                                                                       double value)
{
    // ZvlKind has to be written out because it occurs only in the helper's return type and cannot
    // be deduced; the type of the combined part follows from the argument. That same argument type
    // selects among the createZvlPart() overloads.
    return geoCreateVertexRunZvlPart<ZvlPartTriangleFansPrivate>(this, partClass, combinedPart, value);
}

zvl::ref<ZvlPartTriangleStripsPrivate> GeometryModelPrivate::createZvlPart(PartClassificationPrivate* partClass,
                                                                         CombinedPartTriangleStrip* combinedPart,
                                                                         double value)
{
    return geoCreateVertexRunZvlPart<ZvlPartTriangleStripsPrivate>(this, partClass, combinedPart, value);
}

// Polylines get the two unlit programs only, plain and textured: they have no faces to light, and
// no front and back to tell apart.
zvl::ref<ZvlPartIndexedPolylinesPrivate> GeometryModelPrivate::createZvlPart(PartClassificationPrivate* partClass,
                                                                           CombinedPartIndexedPolylines* combinedPart)
{
    ZVL_ASSERT(partClass);
    ZVL_ASSERT(combinedPart);
    if (!partClass || !combinedPart) return nullptr;
    ZVL_ASSERT(combinedPart->settings.get());
    if (!combinedPart->settings.get()) return nullptr;

    const std::vector<Vec3d>& vertices = *combinedPart->vertices();
    const std::vector<Vec2f>& textureCoords = *combinedPart->textureCoords();
    const std::vector<std::vector<unsigned int>>& polylines = *combinedPart->polylinesIndices();
    zvl::ref<ZvlPartIndexedPolylinesPrivate> part = new ZvlPartIndexedPolylinesPrivate(
        m_viewCapabilities, m_programs[UNLIT_PROGRAM].p(), m_programs[TEXTURED_UNLIT_PROGRAM].p(), m_clipPlanesFF.p());
    part->setEnableMask(partEnableMask(partClass));
    part->nq2zvlMapper.insert(combinedPart->partStartMap.begin(), combinedPart->partStartMap.end());
    part->setClassification(*partClass);
    part->setupDrawableGeo(vertices, textureCoords, polylines);
    part->setupEffect(combinedPart->settings.get());
    return part;
}

// Points use a pair of programs of their own, one for colour and one for texture, instead of those
// of surfaces and lines.
zvl::ref<ZvlPartPointsPrivate> GeometryModelPrivate::createZvlPart(PartClassificationPrivate* partClass,
                                                                 CombinedPartPoints* combinedPart)
{
    ZVL_ASSERT(partClass);
    ZVL_ASSERT(combinedPart);
    if (!partClass || !combinedPart) return nullptr;
    ZVL_ASSERT(combinedPart->settings.get());
    if (!combinedPart->settings.get()) return nullptr;

    const std::vector<Vec3d>& vertices = *combinedPart->vertices();
    const std::vector<Vec2f>& textureCoords = *combinedPart->textureCoords();
    zvl::ref<ZvlPartPointsPrivate> part =
        new ZvlPartPointsPrivate(m_viewCapabilities, m_programs[POINTS_COLOR_PROGRAM].p(),
                                 m_programs[POINTS_TEXTURE_PROGRAM].p(), m_clipPlanesFF.p());
    part->setEnableMask(partEnableMask(partClass));
    part->nq2zvlMapper.insert(combinedPart->partStartMap.begin(), combinedPart->partStartMap.end());
    part->setClassification(*partClass);
    part->setupDrawableGeo(vertices, textureCoords);
    part->setupEffect(combinedPart->settings.get());
    return part;
}

// Works in two passes: first every processed part is filed, then each class becomes one drawable
// part. Five triangle parts, three with one key and two with another, give two drawable parts. The
// new parts are appended to what m_zvlModel already holds, so the model must exist, and must be
// empty if a fresh display is wanted. The maps are local, so they let go of the merged data on
// return.
void GeometryModelPrivate::buildDisplayModelParts()
{
    GeoIndexedTrianglesMap uniquePartIndexedTrianglesMap;
    GeoIndexedPolylinesMap uniquePartIndexedPolylinesMap;
    GeoPointsMap uniquePartPointsMap;
    GeoTriangleFanMap uniquePartTriangleFanMap;
    GeoTriangleStripMap uniquePartTriangleStripMap;

    // All parts must be filed before any drawable part is made, or a class could be turned into a
    // drawable before its last part was added.
    for (size_t i = 0; i < m_partsProcessed.size(); ++i)
    {
        combineGeometry(i, &uniquePartIndexedTrianglesMap, &uniquePartIndexedPolylinesMap, &uniquePartPointsMap,
                        &uniquePartTriangleFanMap, &uniquePartTriangleStripMap);
    }

    // A generic lambda, because the five makers return references to different types. A maker that
    // gave null is passed over here.
    auto append = [this](const auto& part) {
        if (part.notNull()) m_zvlModel->addPart(part.p());
    };
    // The kinds are appended in a fixed order: indexed triangles, polylines, points, fans, strips.
    // A drawable part's position in this sequence also becomes its record number in
    // exportGeometry().
    for (auto& entry : uniquePartIndexedTrianglesMap)
    {
        // Map keys are const, while createZvlPart() takes a pointer to a changeable
        // classification, hence the copy.
        PartClassificationPrivate key = entry.first;
        append(createZvlPart(&key, entry.second.p(), 0.0));
    }
    for (auto& entry : uniquePartIndexedPolylinesMap)
    {
        PartClassificationPrivate key = entry.first;
        append(createZvlPart(&key, entry.second.p()));
    }
    for (auto& entry : uniquePartPointsMap)
    {
        PartClassificationPrivate key = entry.first;
        append(createZvlPart(&key, entry.second.p()));
    }
    for (auto& entry : uniquePartTriangleFanMap)
    {
        PartClassificationPrivate key = entry.first;
        append(createZvlPart(&key, entry.second.p(), 0.0));
    }
    for (auto& entry : uniquePartTriangleStripMap)
    {
        PartClassificationPrivate key = entry.first;
        append(createZvlPart(&key, entry.second.p(), 0.0));
    }
}

// Takes one part out of the existing display model without rebuilding it. The part is first cut
// from the drawables, emptied drawables go next, and then the part's own state and the lists are
// settled. The result is false, with nothing changed, if the part is null or not among the
// processed ones.
bool GeometryModelPrivate::deletePart(Part* part)
{
    ZVL_ASSERT_RETURN(part, false);
    auto found = std::find(m_partsProcessed.begin(), m_partsProcessed.end(), part);
    if (found == m_partsProcessed.end()) return false;
    // The position is the part's key in the drawables and must be read before the entry is erased.
    // All higher keys move down by one: with p = 2, the part known as 3 has to be found under 2
    // afterwards.
    const size_t p = static_cast<size_t>(found - m_partsProcessed.begin());

    {
        // The same mutex guards modelInfo() and exportGeometry(), so neither of them sees a
        // display model with only some of its keys shifted. The part lists further down are
        // handled outside this lock.
        std::lock_guard<std::mutex> lock(m_displayModelMutex);
        // One flag per primitive kind: once a drawable part of a kind has cut the part out, the
        // remaining ones of that kind are only given new keys.
        bool kindTookRemoval[ZvlPart::TRIANGLE_STRIPS + 1] = {false, false, false, false, false, false};
        // Collected for a second loop, because removing a drawable part inside the first would
        // move its successor to position i, and the loop would step over it.
        std::vector<ZvlPart*> tookRemoval;
        for (size_t i = 0; i < m_zvlModel->partCount(); ++i)
        {
            ZvlPart* drawablePart = dynamic_cast<ZvlPart*>(m_zvlModel->part(i));
            ZVL_ASSERT(drawablePart);
            if (!drawablePart) continue;
            const int kind = drawablePart->primitives();
            const bool holdsKey = drawablePart->nq2zvlMapper.count(p) != 0;
            // The order of the conditions matters. The range test comes before kind is used as an
            // array index, and removeNqPart(), which changes the drawable part, runs last and only
            // for one that holds the key.
            if (kind >= 0 && kind <= ZvlPart::TRIANGLE_STRIPS && !kindTookRemoval[kind] && holdsKey &&
                drawablePart->removeNqPart(p))
            {
                kindTookRemoval[kind] = true;
                tookRemoval.push_back(drawablePart);
                continue;
            }
            // Keys follow the list of processed parts, which loses entry p:
            // also a drawable that could not cut the part out drops its key.
            drawablePart->rekeyAfterRemoval(p, 0);
        }
        for (ZvlPart* drawablePart : tookRemoval)
        {
            // A drawable part goes only if no other part is left in it; one that still shows other
            // parts of the class stays.
            if (drawablePart->nq2zvlMapper.empty()) m_zvlModel->removePart(drawablePart);
        }
    }

    // The part leaves the model altogether: detached, and no longer waiting
    // for a removal that the next rebuild would count twice.
    PtrRef<Part> keep = part;
    // The mark and the list entry have to go together, or one of them would still announce a
    // removal that has already been made.
    if (waitsForRemoval(part))
    {
        unmarkWaitingForRemoval(part);
        auto it = std::find(m_partsToBeRemoved.begin(), m_partsToBeRemoved.end(), part);
        if (it != m_partsToBeRemoved.end()) m_partsToBeRemoved.erase(it);
    }
    // A part that is waiting to be added to this model again keeps its link, as does one that by
    // now belongs to another model; detaching it here would undo that.
    if (part->m_pimpl->model() == this && part->m_pimpl->waitingToBeAddedTo() != this) part->m_pimpl->refModel(nullptr);
    // This drops the list's reference; keep still holds the part until the method returns.
    m_partsProcessed.erase(found);
    m_partsAccumulatedStale = true;
    return true;
}

Str GeometryModelPrivate::modelInfo(const Str& name) const
{
    Str info = Str("GeometryModel - name: %1\n").arg(name);
    info += Str("Part count: %1 (Unique (rendered) part count: %2)\n")
                .arg(static_cast<int>(partCount()))
                .arg(static_cast<int>(renderedPartCount()));

    std::lock_guard<std::mutex> lock(m_displayModelMutex);
    if (m_zvlModel.notNull())
    {
        // The sums cover drawable parts only, so hidden parts and those turned away by the checks
        // in combineGeometry() do not count.
        size_t faces = 0;
        size_t vertices = 0;
        for (size_t i = 0; i < m_zvlModel->partCount(); ++i)
        {
            const zvl::Part* drawablePart = m_zvlModel->part(i);
            const zvl::DrawableGeo* geo = drawablePart ? drawablePart->drawable() : nullptr;
            // A drawable part without geometry adds no faces or vertices, but it is still included
            // in the part count printed below.
            if (!geo) continue;
            faces += geo->faceCount();
            vertices += geo->vertexCount();
        }
        info += Str("Zvl model: %1 parts, Face count: %2, Vert count: %3\n")
                    .arg(static_cast<int>(m_zvlModel->partCount()))
                    .arg(static_cast<int>(faces))
                    .arg(static_cast<int>(vertices));
    }
    return info;
}

// Works in two stages: the drawables are collected under the lock, and the file is written after
// it is released, so slow disk access does not block other users of the display model. The
// references in the records keep geometry and effects alive meanwhile.
bool GeometryModelPrivate::exportGeometry(const Str& fileName)
{
    struct Record
    {
        // Position in the display model, counted from 1 and not from 0.
        int number;
        zvl::ref<zvl::DrawableGeo> geo;
        zvl::ref<zvl::Effect> effect;
    };
    std::vector<Record> records;
    {
        std::lock_guard<std::mutex> lock(m_displayModelMutex);
        // An empty display model writes nothing: the file stays as it was.
        if (m_zvlModel.isNull() || m_zvlModel->partCount() == 0) return false;
        for (size_t i = 0; i < m_zvlModel->partCount(); ++i)
        {
            zvl::Part* part = m_zvlModel->part(i);
            ZVL_ASSERT(part);
            if (!part) continue;
            zvl::DrawableGeo* geo = part->drawable();
            // Points and polylines have no triangles and drop out here. The others keep their
            // numbers: of three drawables with a polyline in the middle, the records are 1 and 3.
            // If all of them drop out, a file with zero records is still written.
            if (geo && part->effect() && geo->primitiveSetCount() > 0 && geo->triangleCount() != 0)
                records.push_back(Record{static_cast<int>(i + 1), geo, part->effect()});
        }
    }

    // Written beside the target and renamed over it once complete, so a
    // failure leaves the earlier file; the reason is logged once.
    const std::string target = fileName.toStdString();
    zvl::QgeoWriter writer;
    if (!writer.open(target)) return exportGeometryFailed(target, writer.errorText());
    // The count is written ahead of the records, so the loop below must write every record and may
    // not skip one.
    writer.writeHeader(static_cast<int32_t>(records.size()));
    for (const Record& record : records)
    {
        zvl::DrawableGeo* drawableGeo = record.geo.p();
        ZVL_ASSERT(drawableGeo);

        // Stays at the default colour if the effect has no uniform called u_color with at least
        // four values.
        zvl::Color4f color;
        const zvl::UniformSet& uniforms = record.effect->uniformSet();
        for (size_t u = 0; u < uniforms.count(); ++u)
        {
            // The cast gives null for uniforms of other types. The test of valueCount() has to
            // stay in front of the four reads below, which do not check the length again.
            const zvl::UniformFloat* uniform = dynamic_cast<const zvl::UniformFloat*>(uniforms.uniform(u));
            if (uniform && uniform->name() == "u_color" && uniform->valueCount() >= 4)
            {
                const std::vector<float>& v = uniform->values();
                color = zvl::Color4f(v[0], v[1], v[2], v[3]);
            }
        }

        const size_t vertexCount = drawableGeo->vertexCount();
        const size_t triangleCount = drawableGeo->triangleCount();
        // Announces how much follows: the vertices, then three indices per triangle. The loops
        // below must write exactly these amounts, or a reader would lose its place in the
        // following records.
        writer.writeRecordHead(record.number, zvl::QgeoWriter::packColor(color.r(), color.g(), color.b(), color.a()),
                               static_cast<int32_t>(vertexCount), static_cast<int32_t>(triangleCount),
                               zvl::QgeoWriter::TRIANGLES);

        // The vertex array is touched only if there are vertices; otherwise the pointer stays null
        // and the loop does not run.
        const zvl::Vec3f* vertices = vertexCount > 0 ? drawableGeo->vertexArray()->ptr() : nullptr;
        for (size_t v = 0; v < vertexCount; ++v)
        {
            writer.writeVertex(vertices[v].x(), vertices[v].y(), vertices[v].z());
        }

        // Triangle lists as they are; fans and strips as lists of their
        // triangles, so the record holds 3 indices per announced triangle.
        for (size_t s = 0; s < drawableGeo->primitiveSetCount(); ++s)
        {
            const zvl::PrimitiveSet* set = drawableGeo->primitiveSet(s);
            if (!set) continue;
            // A strip of 5 vertices, for example, has 3 triangles and so writes 9 indices.
            const size_t triangles = set->triangleCount();
            unsigned int corners[3];
            for (size_t t = 0; t < triangles; ++t)
            {
                // Fills in the three vertex indices of triangle t, which spares this loop any
                // distinction between lists, fans and strips.
                set->triangleCorners(t, corners);
                for (unsigned int corner : corners) writer.write(static_cast<int32_t>(corner));
            }
        }
    }

    // The single writes are not checked on the way; the outcome is asked for here, once the last
    // record is out.
    if (writer.commit()) return true;
    return exportGeometryFailed(target, writer.errorText());
}

// Always returns false, so that exportGeometry() can log the reason and fail in one statement.
bool GeometryModelPrivate::exportGeometryFailed(const std::string& target, const std::string& reason) const
{
    // Asking for the level first saves putting the message together when errors are not logged.
    if (m_logger->isErrorEnabled())
        m_logger->error(zvl::String("Cannot write the compact geometry file '%1': %2")
                            .arg(zvl::String::fromUtf8(target.c_str()))
                            .arg(zvl::String::fromUtf8(reason.c_str())),
                        ZVL_CODE_LOCATION);
    return false;
}

} // namespace geo
} // namespace qln
