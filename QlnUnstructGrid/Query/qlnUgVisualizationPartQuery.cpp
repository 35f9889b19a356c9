// The visible geometry of one display part, read from its index, vertex and
// render data.
//
// Distinct nodes and elements are collected with a mark array over the
// largest index met (one pass to find it, one to mark, one to emit in
// ascending order): linear in the primitives, where a sorted set would cost
// a node allocation per entry. Element surfaces are listed by surface
// number, then element: each distinct pair marks one bit in a word per
// element (surfaces 0 to 62 and the "no surface" 255; the rare others,
// polyhedron faces past 62, are sorted apart) and counts in its surface's
// bucket, then a walk over the elements in order writes each pair straight
// to its place in its bucket. A part whose element indices are too sparse
// for a word each sorts one 64-bit key per primitive instead. Outline edges come from the part's outline mesh when it has one;
// otherwise the edge extractor classifies the triangles' edges once, with
// the crease angle of the frame set the model shows.

#include "Query/qlnUgVisualizationPartQuery_p.h"

#include "Model/qlnUgFrameSet_p.h"
#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "DataModel/KRODataFEMPart.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartResults.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"
#include "DisplayParts/KROVizPartBundle.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodesValueArray.h"
#include "KROColorLegend.h"

#include "zvlDrawableGeo.h"
#include "zvlOutlineEdgeExtractor.h"
#include "zvlPart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qln {
namespace ug {

namespace {

typedef zvl::Array<unsigned int> UgVisIndexArray;

// Appends, ascending and once each, the values of the given arrays (null
// arrays are skipped).
void ugVisDistinct(const UgVisIndexArray* const* arrays, size_t arrayCount, std::vector<size_t>* out)
{
    // One past the largest value, so the mark array can be indexed by value directly. With arrays
    // {7, 2} and {2} the bound is 8, two marks are set and the output is 2, 7. Without input the
    // bound stays 0 and the output ends up empty.
    size_t bound = 0;
    for (size_t a = 0; a < arrayCount; ++a)
        if (arrays[a])
            for (unsigned int v : *arrays[a]) bound = std::max(bound, static_cast<size_t>(v) + 1);
    std::vector<unsigned char> marks(bound, 0);
    size_t distinct = 0;
    for (size_t a = 0; a < arrayCount; ++a)
        if (arrays[a])
            for (unsigned int v : *arrays[a])
            {
                // Counted before the mark is set, so a repeated value adds nothing and the output
                // can be sized exactly once.
                distinct += marks[v] == 0;
                marks[v] = 1;
            }
    // The emit loop writes from index 0, so whatever the caller had in the vector is replaced.
    out->resize(distinct);
    size_t next = 0;
    for (size_t v = 0; v < bound; ++v)
        if (marks[v]) (*out)[next++] = v;
}

// The part's current transformation when it is not the identity, in single
// precision as the vertices are.
bool ugVisTransformation(const KRPart& part, float matrix[16])
{
    KRMatrix4 current;
    // On false the matrix is left unwritten; callers must then pass null to ugVisVertices instead
    // of the array.
    if (!part.GetCurrentTransformationMatrix(&current) || current.IsIdentity()) return false;
    const double* m = current.GetPtr();
    for (int i = 0; i < 16; ++i) matrix[i] = static_cast<float>(m[i]);
    return true;
}

// The vertex list widened to doubles, transformed when a matrix is given
// (the matrix is stored column by column).
void ugVisVertices(const zvl::Array<zvl::Vec3f>& source, const float* matrix, std::vector<qln::Vec3d>* out)
{
    out->resize(source.size());
    for (size_t i = 0; i < source.size(); ++i)
    {
        const zvl::Vec3f& p = source[i];
        // Widening a float to a double is exact, so untransformed vertices keep their stored
        // values.
        if (!matrix)
        {
            (*out)[i] = qln::Vec3d(p.x(), p.y(), p.z());
            continue;
        }
        // Stored by columns, matrix[4] is row 0 of column 1 and matrix[12] to matrix[14] hold the
        // translation. The sum is formed in float and widened afterwards. The bottom row (3, 7,
        // 11, 15) is not read, so there is no division by w.
        const float x = matrix[0] * p.x() + matrix[4] * p.y() + matrix[8] * p.z() + matrix[12];
        const float y = matrix[1] * p.x() + matrix[5] * p.y() + matrix[9] * p.z() + matrix[13];
        const float z = matrix[2] * p.x() + matrix[6] * p.y() + matrix[10] * p.z() + matrix[14];
        (*out)[i] = qln::Vec3d(x, y, z);
    }
}

// The node index of each entry of an index list through the vertices' node
// indices; false when an index has no vertex.
bool ugVisNodeIndices(const UgVisIndexArray& indices, const UgVisIndexArray& vertexNodes,
                      std::vector<unsigned int>* out)
{
    // Sized before the indices are checked, so a false return leaves a partly filled list. Callers
    // therefore pass a local vector and swap it into their output on success alone.
    out->resize(indices.size());
    for (size_t i = 0; i < indices.size(); ++i)
    {
        if (indices[i] >= vertexNodes.size()) return false;
        (*out)[i] = vertexNodes[indices[i]];
    }
    return true;
}

// The geometry drawable of the part's first triangles render part, null
// when it has none.
const zvl::DrawableGeo* ugVisSurfaceDrawable(const KRPart* part)
{
    // Accepting null here lets the normal and texture coordinate queries pass their part on
    // unchecked.
    if (!part) return nullptr;
    const KRVizPartBundle& bundle = part->GetVizPartBundle();
    // The first bundle entry of type TRIANGLES decides the answer. If it has no render part or no
    // drawable the result is null, and later entries are not tried.
    for (size_t i = 0; i < bundle.partCount(); ++i)
    {
        if (bundle.partType(i) != KRVizPartBundle::TRIANGLES) continue;
        const zvl::Part* renderPart = bundle.part(i);
        if (!QLNUG_CHECK(renderPart, "No triangles render part")) return nullptr;
        const zvl::DrawableGeo* drawable = renderPart->drawable();
        QLNUG_CHECK(drawable, "No geometry drawable");
        return drawable;
    }
    return nullptr;
}

} // namespace

// Appends pairs to two parallel lists: entry i of one belongs to entry i of the other, and entries
// already there are kept. For triangles of elements {5, 2, 5} with surfaces {1, 0, 1} and one line
// of element 2, it adds (2, 0), (5, 1), (2, 255). Both the sorting path and the bucket path below
// produce this same order, so the choice between them affects cost and not the result.
void ugVisAppendElementSurfaces(const zvl::Array<unsigned int>* triangles, const zvl::Array<unsigned char>* surfaces,
                                const zvl::Array<unsigned int>* lines, const zvl::Array<unsigned int>* points,
                                std::vector<size_t>* elementIndices, std::vector<unsigned char>* surfaceIndices)
{
    const UgVisIndexArray* others[2] = {lines, points};
    // Each primitive's (element, surface): lines and points name no surface,
    // nor do triangles past the surface list.
    const auto forEachPair = [&](auto visit) {
        const size_t triangleCount = triangles ? triangles->size() : 0;
        // The smaller of the two sizes keeps both reads in range: extra surface entries are
        // ignored, and triangles beyond the list fall to the second loop with 255.
        const size_t surfaceCount = surfaces ? std::min(surfaces->size(), triangleCount) : 0;
        const unsigned int* elementOf = triangleCount > 0 ? triangles->ptr() : nullptr;
        const unsigned char* surfaceOf = surfaceCount > 0 ? surfaces->ptr() : nullptr;
        for (size_t t = 0; t < surfaceCount; ++t) visit(elementOf[t], surfaceOf[t]);
        for (size_t t = surfaceCount; t < triangleCount; ++t) visit(elementOf[t], 255u);
        for (const UgVisIndexArray* other : others)
            if (other)
                for (unsigned int element : *other) visit(element, 255u);
    };
    // A first walk over the pairs gathers the two numbers that choose the path: how many
    // primitives there are, duplicates included, and the largest element index.
    size_t primitives = 0;
    unsigned int largest = 0;
    forEachPair([&](unsigned int element, unsigned int) {
        ++primitives;
        largest = std::max(largest, element);
    });
    // Without primitives both output lists stay as they were.
    if (primitives == 0) return;

    // A word per element costs 8 bytes; sorting a key per primitive costs
    // about as much per primitive and a log factor.
    if (static_cast<size_t>(largest) + 1 > 4 * primitives)
    {
        // Ten primitives with a largest element of 1000 come here, since 1001 exceeds 40: ten keys
        // are sorted instead of clearing and walking 1001 words.
        std::vector<uint64_t> keys;
        keys.reserve(primitives);
        forEachPair([&](unsigned int element, unsigned int surface) {
            // The surface sits above the 32 bits of the element, so plain numeric order sorts by
            // surface first and by element within it. Element 5 on surface 1 becomes 0x100000005.
            keys.push_back(element | (static_cast<uint64_t>(surface) << 32));
        });
        std::sort(keys.begin(), keys.end());
        // Equal keys are neighbours only after the sort, which is why unique has to follow it.
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        elementIndices->reserve(elementIndices->size() + keys.size());
        surfaceIndices->reserve(surfaceIndices->size() + keys.size());
        for (uint64_t key : keys)
        {
            // The low half gives the element back and the high half the surface, which fits a byte
            // because it came from one or is 255.
            elementIndices->push_back(static_cast<size_t>(key & 0xffffffffu));
            surfaceIndices->push_back(static_cast<unsigned char>(key >> 32));
        }
        return;
    }

    // Bit s for surface s below 63, bit 63 for 255; other surfaces as keys
    // (surface above element, as the sparse path orders them).
    constexpr unsigned int kWordSurfaces = 63;
    // One word per element index from 0 to the largest, unused indices included; the test above
    // limits this to four words per primitive.
    std::vector<uint64_t> words(static_cast<size_t>(largest) + 1, 0);
    std::vector<uint64_t> rare;
    // Pairs of surface s are counted in slot s + 1, so a running sum turns the counts into start
    // positions in place. Surface 255 uses slot 256, hence 257 slots, and slot 0 stays 0 as the
    // start of the first bucket.
    size_t bucket[257] = {};
    forEachPair([&](unsigned int element, unsigned int surface) {
        if (surface < kWordSurfaces || surface == 255u)
        {
            const uint64_t bit = uint64_t(1) << (surface == 255u ? kWordSurfaces : surface);
            // The bit must be tested before the next line sets it; otherwise no pair would be
            // counted. A pair met again finds its bit set and adds 0.
            bucket[surface + 1] += (words[element] & bit) == 0;
            words[element] |= bit;
        }
        else
        {
            // Surfaces 63 to 254 arrive here with their duplicates, so they are counted later,
            // once the list has been sorted and made unique.
            rare.push_back(element | (static_cast<uint64_t>(surface) << 32));
        }
    });
    std::sort(rare.begin(), rare.end());
    rare.erase(std::unique(rare.begin(), rare.end()), rare.end());
    for (uint64_t key : rare) ++bucket[(key >> 32) + 1];
    // Where each surface's pairs begin.
    for (size_t surface = 1; surface <= 256; ++surface) bucket[surface] += bucket[surface - 1];
    // After the running sum the last slot holds the number of distinct pairs. With one pair each
    // on surfaces 0, 1 and 255, the starts are 0, 1 and 2 and the total is 3.
    const size_t pairs = bucket[256];
    // The old sizes are taken before the lists grow, because bucket positions count from the first
    // appended entry.
    const size_t elementStart = elementIndices->size();
    const size_t surfaceStart = surfaceIndices->size();
    elementIndices->resize(elementStart + pairs);
    surfaceIndices->resize(surfaceStart + pairs);
    // Taken after the resize, which may move the storage and would leave earlier pointers
    // dangling.
    size_t* outElements = elementIndices->data() + elementStart;
    unsigned char* outSurfaces = surfaceIndices->data() + surfaceStart;
    // Rare surfaces share no bucket with those held in the words, so it makes no difference which
    // of the two groups is written first. The keys are sorted, which keeps elements ascending
    // inside each rare bucket.
    for (uint64_t key : rare)
    {
        // From here on a bucket's start doubles as its write position and moves forward with each
        // pair, so the slots no longer tell where a bucket begins.
        const size_t at = bucket[key >> 32]++;
        outElements[at] = static_cast<size_t>(key & 0xffffffffu);
        outSurfaces[at] = static_cast<unsigned char>(key >> 32);
    }
    // Elements are visited in ascending order, which gives each bucket its element order without a
    // sort. Clearing the lowest set bit with word & (word - 1) makes one turn per surface present:
    // 0b1010 yields bit 1, then 0b1000 yields bit 3, then the word is 0.
    for (size_t element = 0; element < words.size(); ++element)
        for (uint64_t word = words[element]; word != 0; word &= word - 1)
        {
            // This builtin is undefined for zero; the loop condition keeps zero words out.
            const unsigned int bit = static_cast<unsigned int>(__builtin_ctzll(word));
            const unsigned int surface = bit == kWordSurfaces ? 255u : bit;
            const size_t at = bucket[surface]++;
            outElements[at] = element;
            outSurfaces[at] = static_cast<unsigned char>(surface);
        }
}

// Looks the display part up once; the queries below then read that stored pointer and do not
// search again. A failed lookup is reported here, and the queries handle a null part themselves,
// so the object can still be called.
VisualizationPartQuery::VisualizationPartQuery(const UnstructGridModel* model, size_t frameIndex, size_t geometryIndex,
                                               int partId)
    : m_pimpl(new VisualizationPartQueryPrivate)
{
    // The arguments are recorded before the checks, so they are kept even when the part is not
    // found.
    m_pimpl->model = model;
    m_pimpl->frameIndex = frameIndex;
    m_pimpl->geometryIndex = geometryIndex;
    m_pimpl->partId = partId;
    if (!QLNUG_CHECK(model, "model cannot be NULL")) return;
    const KRFrameSet* frameSet = model->m_pimpl->krFrameSet();
    if (!frameSet) return;
    // Has to come before GetFrame: it rejects indices past the last frame before the value is
    // narrowed to int.
    if (!QLNUG_CHECK(frameIndex < static_cast<size_t>(frameSet->GetNumFrames()), "frameIndex out of bounds")) return;
    const KRFrame* frame = frameSet->GetFrame(static_cast<int>(frameIndex));
    // An index too large for int, such as an undefined one, becomes -1 instead of wrapping to some
    // other geometry's number.
    const int model_ = geometryIndex > static_cast<size_t>(INT32_MAX) ? -1 : static_cast<int>(geometryIndex);
    // With a null frame the part is not assigned, and the check after this reports it like a part
    // that was not found.
    if (frame) m_pimpl->part = frame->GetPartByID(KRPartInstanceID(-1, model_, -1, partId));
    QLNUG_CHECK(m_pimpl->part, "illegal parameters: cannot find the specified part");
}

VisualizationPartQuery::~VisualizationPartQuery() = default;

// Replaces the list with the node indices behind the triangle, line and point vertices. A node
// used by several vertices, or by several kinds of primitive, appears once.
void VisualizationPartQuery::visibleNodes(std::vector<size_t>* visibleNodes)
{
    if (!QLNUG_CHECK(visibleNodes, "visibleNodes cannot be NULL")) return;
    const KRVizDataIFS* ifs = m_pimpl->part ? m_pimpl->part->GetVizDataIFS() : nullptr;
    // Without a part or its index data these are three null pointers, which ugVisDistinct skips,
    // so the caller gets an empty list and not its old contents.
    const UgVisIndexArray* arrays[3] = {ifs ? ifs->trianglesVertexOrigIndices.p() : nullptr,
                                        ifs ? ifs->linesVertexOrigIndices.p() : nullptr,
                                        ifs ? ifs->pointsVertexOrigIndices.p() : nullptr};
    ugVisDistinct(arrays, 3, visibleNodes);
}

// Works like visibleNodes, but over the source element of the triangles, lines and points, so an
// element drawn as many triangles is listed once.
void VisualizationPartQuery::visibleElements(std::vector<size_t>* elementIndices)
{
    if (!QLNUG_CHECK(elementIndices, "elementIndices cannot be NULL")) return;
    const KRVizDataIFS* ifs = m_pimpl->part ? m_pimpl->part->GetVizDataIFS() : nullptr;
    const UgVisIndexArray* arrays[3] = {ifs ? ifs->trianglesSourceElementIndices.p() : nullptr,
                                        ifs ? ifs->linesSourceElementIndices.p() : nullptr,
                                        ifs ? ifs->pointsSourceElementIndices.p() : nullptr};
    ugVisDistinct(arrays, 3, elementIndices);
}

// Appends to both lists, unlike visibleNodes and visibleElements, which replace theirs. A caller
// that reuses its vectors must clear them first.
void VisualizationPartQuery::visibleElementSurfaces(std::vector<size_t>* elementIndices,
                                                    std::vector<unsigned char>* surfaceIndices)
{
    if (!QLNUG_CHECK(elementIndices, "elementIndices cannot be NULL")) return;
    if (!QLNUG_CHECK(surfaceIndices, "surfaceIndices cannot be NULL")) return;
    const KRPart* part = m_pimpl->part;
    const KRDataFEMPart* dataPart = part ? part->GetDataPart() : nullptr;
    const KRVizDataIFS* ifs = part ? part->GetVizDataIFS() : nullptr;
    // The data part serves as a condition only: without its elements nothing is appended, even if
    // index data exists.
    if (!dataPart || !dataPart->GetElements() || !ifs) return;
    ugVisAppendElementSurfaces(ifs->trianglesSourceElementIndices.p(), ifs->trianglesSourceElementSurfaceLocalIndices.p(),
                               ifs->linesSourceElementIndices.p(), ifs->pointsSourceElementIndices.p(), elementIndices,
                               surfaceIndices);
}

// Gives the triangles as node indices, three in a row per triangle, by mapping display vertices
// back to their nodes. The caller's list is swapped on success and otherwise keeps its contents.
void VisualizationPartQuery::visibleTriangles(std::vector<unsigned int>* indices)
{
    if (!QLNUG_CHECK(indices, "indices cannot be NULL")) return;
    const KRVizDataIFS* ifs = m_pimpl->part ? m_pimpl->part->GetVizDataIFS() : nullptr;
    if (!ifs || !ifs->trianglesIndices() || !ifs->trianglesVertexOrigIndices) return;
    std::vector<unsigned int> nodes;
    if (ugVisNodeIndices(*ifs->trianglesIndices(), *ifs->trianglesVertexOrigIndices, &nodes)) indices->swap(nodes);
}

// Gives edge segments as node indices, either from the stored outline mesh or from the extractor.
// The result replaces the list; on the early returns the list is left as it was.
void VisualizationPartQuery::outlineEdges(std::vector<unsigned int>* edgeSegmentsNodeIndices)
{
    if (!QLNUG_CHECK(edgeSegmentsNodeIndices, "edgeSegmentsNodeIndices cannot be NULL")) return;
    const KRPart* part = m_pimpl->part;
    const KRVizDataIFS* ifs = part ? part->GetVizDataIFS() : nullptr;
    if (!ifs || !ifs->trianglesVertexOrigIndices) return;
    std::vector<unsigned int> nodes;
    if (ifs->outlineMeshIndices())
    {
        // The outline mesh indexes the same vertices as the triangles, so the triangles' node list
        // translates it. An index out of range ends the query here, without falling back to the
        // extractor.
        if (ugVisNodeIndices(*ifs->outlineMeshIndices(), *ifs->trianglesVertexOrigIndices, &nodes))
            edgeSegmentsNodeIndices->swap(nodes);
        return;
    }
    // The extractor needs geometry, so this path asks for more than the outline mesh does:
    // triangle vertices, triangle indices and the part's current nodes.
    const KRVizDataVertices* vertices = part->GetVizDataVertices();
    const KRNodes* partNodes = part->GetCurrentNodes(nullptr);
    if (!vertices || !vertices->trianglesVertexArray() || vertices->trianglesVertexArray()->empty() ||
        !ifs->trianglesIndices() || !partNodes)
        return;
    if (!ugVisNodeIndices(*ifs->trianglesIndices(), *ifs->trianglesVertexOrigIndices, &nodes)) return;
    const KRFrameSet* frameSet = part->GetParentFrameSet();
    // A part without a parent frame set uses 60 degrees, which the conversion below turns into
    // about 1.047 radians.
    const double degrees = frameSet ? frameSet->GetAttributes().GetOutlineCreaseAngleDegrees() : 60.0;
    const KRNodesValueArray positions(*partNodes);
    const size_t nodeCount = positions.size();
    // The extractor is given positions by node index, so one index beyond them abandons the query
    // before it is built.
    for (unsigned int node : nodes)
        if (node >= nodeCount) return;
    zvl::OutlineEdgeExtractor extractor(degrees * 3.14159265358979323846 / 180.0, positions);
    // The length counts indices, not triangles: 4 triangles pass 12. Because nodes are passed in,
    // the lines that come out are node indices already and need no mapping.
    extractor.addPrimitives(3, nodes.data(), nodes.size(), nullptr);
    const zvl::ref<zvl::Array<unsigned int>> lines = extractor.lineIndices();
    edgeSegmentsNodeIndices->assign(lines->begin(), lines->end());
}

// Here the indices refer to the returned vertices, not to nodes as in visibleTriangles. The two
// outputs are filled independently, so a part with indices but no vertex array changes the index
// list alone and leaves the vertices untouched.
void VisualizationPartQuery::visibleIndexedTriangles(std::vector<unsigned int>* indices,
                                                     std::vector<qln::Vec3d>* vertices)
{
    if (!QLNUG_CHECK(indices && vertices, "indices cannot be NULL")) return;
    const KRPart* part = m_pimpl->part;
    const KRVizDataIFS* ifs = part ? part->GetVizDataIFS() : nullptr;
    if (ifs && ifs->trianglesIndices()) indices->assign(ifs->trianglesIndices()->begin(), ifs->trianglesIndices()->end());
    const KRVizDataVertices* data = part ? part->GetVizDataVertices() : nullptr;
    if (!data || !data->trianglesVertexArray()) return;
    // Left uninitialised on purpose of use: it is filled when ugVisTransformation returns true,
    // and otherwise null is passed and the array is not read.
    float matrix[16];
    ugVisVertices(*data->trianglesVertexArray(), ugVisTransformation(*part, matrix) ? matrix : nullptr, vertices);
}

// The line counterpart of visibleIndexedTriangles: the indices refer to the returned vertices,
// which carry the part's current transformation.
void VisualizationPartQuery::visibleIndexedLines(std::vector<unsigned int>* indices, std::vector<qln::Vec3d>* vertices)
{
    if (!QLNUG_CHECK(indices && vertices, "indices cannot be NULL")) return;
    const KRPart* part = m_pimpl->part;
    const KRVizDataIFS* ifs = part ? part->GetVizDataIFS() : nullptr;
    if (ifs && ifs->linesIndices) indices->assign(ifs->linesIndices->begin(), ifs->linesIndices->end());
    const KRVizDataVertices* data = part ? part->GetVizDataVertices() : nullptr;
    // An index list assigned above stays in place even when this returns without vertices.
    if (!data || !data->linesVertexArray) return;
    float matrix[16];
    ugVisVertices(*data->linesVertexArray, ugVisTransformation(*part, matrix) ? matrix : nullptr, vertices);
}

// Points have no index list; the result is one transformed position per stored point vertex, in
// stored order. Without point vertices the caller's list is left unchanged.
void VisualizationPartQuery::visiblePoints(std::vector<qln::Vec3d>* points)
{
    if (!QLNUG_CHECK(points, "points cannot be NULL")) return;
    const KRPart* part = m_pimpl->part;
    const KRVizDataVertices* data = part ? part->GetVizDataVertices() : nullptr;
    if (!data || !data->pointsVertexArray) return;
    float matrix[16];
    ugVisVertices(*data->pointsVertexArray, ugVisTransformation(*part, matrix) ? matrix : nullptr, points);
}

// Reads the render drawable and not the part's vertex data. The normals are copied as stored,
// without the current transformation that visibleIndexedTriangles applies to positions.
void VisualizationPartQuery::visibleNodesNormals(std::vector<qln::Vec3d>* normals)
{
    if (!QLNUG_CHECK(normals, "normals cannot be NULL")) return;
    // Clearing first means that a missing part, drawable or array gives an empty list, not the
    // values of an earlier call.
    normals->clear();
    const zvl::DrawableGeo* drawable = ugVisSurfaceDrawable(m_pimpl->part);
    if (!drawable) return;
    const zvl::ref<zvl::Array<zvl::Vec3f>>& array = drawable->normalArray();
    if (!QLNUG_CHECK(array.notNull(), "No normals")) return;
    normals->reserve(array->size());
    for (const zvl::Vec3f& n : *array) normals->push_back(qln::Vec3d(n.x(), n.y(), n.z()));
}

// Follows the same path as visibleNodesNormals and is likewise empty on failure, but the values
// stay in single precision.
void VisualizationPartQuery::visibleNodesTextureCoordinates(std::vector<qln::Vec2f>* textureCoordinates)
{
    if (!QLNUG_CHECK(textureCoordinates, "textureCoordinates cannot be NULL")) return;
    textureCoordinates->clear();
    const zvl::DrawableGeo* drawable = ugVisSurfaceDrawable(m_pimpl->part);
    if (!drawable) return;
    const zvl::ref<zvl::Array<zvl::Vec2f>>& array = drawable->textureCoordArray();
    if (!QLNUG_CHECK(array.notNull(), "No texture coordinates")) return;
    textureCoordinates->reserve(array->size());
    for (const zvl::Vec2f& t : *array) textureCoordinates->push_back(qln::Vec2f(t.x(), t.y()));
}

// Goes from the part to its frame set and its scalar result, whose id selects the legend that
// supplies the texture. A break anywhere along this chain leaves the image empty.
void VisualizationPartQuery::fringesLegendTextureImage(qln::Image* image)
{
    if (!QLNUG_CHECK(image, "image cannot be NULL")) return;
    // Empties the image before the first possible return, so a caller can recognise failure by a
    // size of 0 by 0.
    image->setFromRgba(nullptr, 0, 0);
    const KRPart* part = m_pimpl->part;
    if (!part) return;
    const KRFrameSet* frameSet = part->GetParentFrameSet();
    if (!QLNUG_CHECK(frameSet, "No frameset")) return;
    const KRPartScalarResult* scalar = part->GetScalarResult();
    if (!QLNUG_CHECK(scalar, "No scalar available")) return;
    const KRColorLegend* legend = frameSet->GetColorLegend(static_cast<KRLegendType>(0), scalar->GetID());
    if (!QLNUG_CHECK(legend, "No legend")) return;
    const KRRGBImage* texture = legend->GetTextureImage();
    if (!QLNUG_CHECK(texture, "No pRGBImage")) return;
    Convert::toImage(*texture, image);
    // These two checks only report; the converted image is handed back whatever its size.
    QLNUG_CHECK(image->width() > 0, "No pRGBImage width");
    QLNUG_CHECK(image->height() > 0, "No pRGBImage height");
}

// Like hasLines and hasPoints, answers false when there is no part or it has no index data,
// without reporting an error.
bool VisualizationPartQuery::hasTriangles() const
{
    const KRVizDataIFS* ifs = m_pimpl->part ? m_pimpl->part->GetVizDataIFS() : nullptr;
    return ifs && ifs->hasTriangles();
}

bool VisualizationPartQuery::hasLines() const
{
    const KRVizDataIFS* ifs = m_pimpl->part ? m_pimpl->part->GetVizDataIFS() : nullptr;
    return ifs && ifs->hasLines();
}

bool VisualizationPartQuery::hasPoints() const
{
    const KRVizDataIFS* ifs = m_pimpl->part ? m_pimpl->part->GetVizDataIFS() : nullptr;
    return ifs && ifs->hasPoints();
}

} // namespace ug
} // namespace qln
