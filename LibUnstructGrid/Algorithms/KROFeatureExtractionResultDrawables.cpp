// Drawables of a feature result: the surface, the segments, mesh and outline
// edges, and the crinkle-cut faces of the elements a cut went through.
// Every output array is sized once before it is filled. Values and vertex
// indices may come from files: a value position past its array reads the
// undefined value and an index past the vertices is left out, so nothing is
// read outside an array.

#include "Algorithms/KROFeatureExtractionResult.h"

#include "Foundation/KROBaseTypes.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataScalarResult.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "zvlAssert.h"
#include "zvlConstants.h"
#include "zvlDrawableGeo.h"
#include "zvlMeshEdgeExtractor.h"
#include "zvlOutlineEdgeExtractor.h"
#include "zvlPrimitiveSet.h"
#include "zvlScalarMapper.h"
#include "zvlTriangleMeshEdgeExtractor.h"

#include <algorithm>
#include <cmath>

namespace {

using FeatureUIntArray = zvl::Array<unsigned int>;
using FeatureVec3fArray = zvl::Array<zvl::Vec3f>;
using FeatureVec2fArray = zvl::Array<zvl::Vec2f>;

// About 1.047 radians, the same angle SplitAtCreases() uses, so the edges drawn as outline match
// the folds where the surface shading breaks. Change both together.
const double kFeatureOutlineCreaseAngle = 60.0 * 3.14159265358979323846 / 180.0;

bool FeatureHasItems(const zvl::ref<FeatureUIntArray>& array)
{
    return array.notNull() && array->size() > 0;
}

// values[i], or the undefined value past the end.
double FeatureValueAt(const KRRealArray* pValues, size_t i)
{
    // A null array counts as length zero, so callers can pass GetResults() or
    // GetNodeAverageResults() without a check of their own. With five values, position 4 is read
    // and position 5 gives the undefined value.
    const size_t n = pValues ? static_cast<size_t>(pValues->GetNumItems()) : 0;
    return i < n ? pValues->GetDataPtr()[i] : KR_UNDEFINED_REAL;
}

// Indices and vertices must belong to the same state of the result: split indices go with
// splittedVertexArray, shared topology with vertexArray. A mixed pair would still draw, but
// between the wrong points.
zvl::ref<zvl::DrawableGeo> FeatureDrawableOf(zvl::PrimitiveType type, FeatureUIntArray* indices,
                                             FeatureVec3fArray* vertices)
{
    zvl::ref<zvl::PrimitiveSetIndexedUInt> set = new zvl::PrimitiveSetIndexedUInt(type);
    set->setIndices(indices);
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->addPrimitiveSet(set.p());
    geo->setVertexArray(vertices);
    return geo;
}

// The cut elements: the distinct source elements of the triangles that name
// an element of the block, in increasing order.
std::vector<int> FeatureCutElements(const FeatureUIntArray* pSources, const KRDataFEMElements& elements)
{
    // A negative element count becomes zero before the cast, which would otherwise turn it into a
    // huge table size.
    const size_t numElements = static_cast<size_t>(std::max(0, elements.GetNumElements()));
    // One flag per element removes duplicates and gives increasing order without a sort. With 10
    // elements, the sources 7, 2, 7, 12 mark 7 and 2, drop 12 as past the table, and give the list
    // 2, 7.
    std::vector<unsigned char> marked(numElements, 0);
    size_t count = 0;
    const size_t n = pSources ? pSources->size() : 0;
    for (size_t i = 0; i < n; ++i)
    {
        const unsigned int e = pSources->get(i);
        if (e < numElements && !marked[e])
        {
            marked[e] = 1;
            ++count;
        }
    }
    std::vector<int> cut;
    cut.reserve(count);
    for (size_t e = 0; e < numElements; ++e)
        if (marked[e])
            cut.push_back(static_cast<int>(e));
    return cut;
}

// Room for the triangles of any face of the element: a face has at most as
// many nodes as its element, and its triangles name at most three times as
// many.
size_t FeatureFaceBufferSize(const KRDataFEMElements& elements, int e)
{
    // An element of 8 nodes gets 3 * 8 + 3 = 27 entries. With fewer than 3 nodes, or a negative
    // count, the lower limit of 3 still gives 12.
    return 3 * static_cast<size_t>(std::max(3, elements.GetNumElementNodes(e))) + 3;
}

} // namespace

zvl::ref<zvl::DrawableGeo> KRFeatureExtractionResult::CreateTrianglesDrawableGeo(zvl::ScalarMapper* mapper,
                                                                                 bool useBufferObjects)
{
    // Cleared even when null is returned below. The record numbers the triangles of a crinkle-cut
    // drawable, and the triangles of the plain surface are numbered differently, so an old record
    // would name wrong elements.
    crinkleCutSourceElementIndices = nullptr;
    if (trianglesIndices.isNull())
        return nullptr;
    // Must come before the arrays are read: splitting replaces trianglesIndices and changes what
    // CurrentVertexArray() returns. A second call does nothing, so the surface and segment
    // drawables can be made in either order.
    splitNodes();
    ZVL_ASSERT(m_splittedNodes);
    zvl::ref<zvl::DrawableGeo> geo =
        FeatureDrawableOf(zvl::PT_TRIANGLES, trianglesIndices.p(), CurrentVertexArray());
    // Works on the split vertices: corners on the two sides of a crease are separate there, so
    // each side can have its own normal.
    geo->computeNormals();
    geo->convertFromUIntToUShort();
    geo->setRenderMode(useBufferObjects ? zvl::DrawableGeo::BUFFER_OBJECT : zvl::DrawableGeo::VERTEX_ARRAY);
    // Comes after the vertices and the primitive set are in place, since
    // CreateTextureCoordinates() takes the vertex count and, for element values, the corners from
    // the drawable.
    if (pDataScl && mapper)
        geo->setTextureCoordArray(CreateTextureCoordinates(mapper, geo.p()).p());
    return geo;
}

zvl::ref<zvl::DrawableGeo> KRFeatureExtractionResult::CreateLinesDrawableGeo(zvl::ScalarMapper* mapper,
                                                                             bool useBufferObjects)
{
    if (linesIndices.isNull())
        return nullptr;
    // Splitting renumbers the segments too, placing their ends after the triangle vertices. In a
    // full split with 6 triangle indices and 4 segment indices, the segments become 6 to 9, and
    // the drawable holds the whole vertex array although it names just that tail. Segments alone,
    // without values that ask for a full split, stay on vertexArray.
    splitNodes();
    zvl::ref<zvl::DrawableGeo> geo = FeatureDrawableOf(zvl::PT_LINES, linesIndices.p(), CurrentVertexArray());
    geo->convertFromUIntToUShort();
    geo->setRenderMode(useBufferObjects ? zvl::DrawableGeo::BUFFER_OBJECT : zvl::DrawableGeo::VERTEX_ARRAY);
    if (pDataScl && mapper)
        geo->setTextureCoordArray(CreateTextureCoordinates(mapper, geo.p()).p());
    return geo;
}

// Does not split the result itself, so it works both before and after splitNodes(). Edges are
// found on shared topology, where neighbouring triangles name the same vertices. On split indices
// two neighbours may have no vertex in common, and their shared edge could not be recognised.
zvl::ref<zvl::DrawableGeo> KRFeatureExtractionResult::CreateMeshLinesDrawableGeo()
{
    if (trianglesIndices.notNull())
    {
        // The split keeps the shared triangles in originalTrianglesIndices. That array stays null
        // when the result was split without triangle indices, and trianglesIndices is then used as
        // it stands.
        const FeatureUIntArray& triangles = m_splittedNodes && originalTrianglesIndices.notNull()
                                                ? *originalTrianglesIndices
                                                : *trianglesIndices;
        zvl::ref<FeatureUIntArray> edges;
        if (trianglesSourceElementIndices.notNull())
        {
            zvl::TriangleMeshEdgeExtractor extractor;
            extractor.setTriangles(triangles, *trianglesSourceElementIndices);
            edges = extractor.lineIndices();
        }
        else
        {
            zvl::MeshEdgeExtractor extractor;
            extractor.addPrimitives(3, triangles);
            edges = extractor.lineIndices();
        }
        // These edges index the shared vertices, so vertexArray is right here even for a split
        // result, where CurrentVertexArray() would return the other array.
        return FeatureDrawableOf(zvl::PT_LINES, edges.p(), vertexArray.p());
    }
    if (linesIndices.isNull())
        return nullptr;
    // The segments, unlike the edges above, may have been renumbered by a split, so they go with
    // the current vertices.
    return FeatureDrawableOf(zvl::PT_LINES, linesIndices.p(), CurrentVertexArray());
}

zvl::ref<zvl::DrawableGeo> KRFeatureExtractionResult::CreateOutlineMeshLinesDrawableGeo()
{
    // Vertices are needed as well as triangles, because the fold angle is measured from positions.
    if (trianglesIndices.notNull() && vertexArray.notNull())
    {
        const FeatureUIntArray& triangles = m_splittedNodes && originalTrianglesIndices.notNull()
                                                ? *originalTrianglesIndices
                                                : *trianglesIndices;
        zvl::OutlineEdgeExtractor extractor(kFeatureOutlineCreaseAngle, *vertexArray);
        extractor.addPrimitives(3, triangles, nullptr);
        zvl::ref<FeatureUIntArray> edges = extractor.lineIndices();
        return FeatureDrawableOf(zvl::PT_LINES, edges.p(), vertexArray.p());
    }
    // Segments stand in just when there is no triangle array at all. Triangles without vertices
    // give null rather than the segments.
    if (trianglesIndices.notNull() || linesIndices.isNull())
        return nullptr;
    return FeatureDrawableOf(zvl::PT_LINES, linesIndices.p(), CurrentVertexArray());
}

zvl::ref<zvl::DrawableGeo> KRFeatureExtractionResult::CreateDrawStyleLinesDrawableGeo(zvl::ScalarMapper* mapper)
{
    zvl::ref<zvl::DrawableGeo> geo = CreateMeshLinesDrawableGeo();
    // For values per element or element node the coordinates come from node averages, so
    // ComputeNodeAverageValues() has to run before this unless all values are equal. The outline
    // drawable below has the same precondition.
    if (geo.notNull() && pDataScl && mapper)
        geo->setTextureCoordArray(CreateTextureCoordinatesDrawStyleLineOrOutline(mapper, geo.p()).p());
    return geo;
}

zvl::ref<zvl::DrawableGeo> KRFeatureExtractionResult::CreateDrawStyleOutlineDrawableGeo(zvl::ScalarMapper* mapper)
{
    zvl::ref<zvl::DrawableGeo> geo = CreateOutlineMeshLinesDrawableGeo();
    if (geo.notNull() && pDataScl && mapper)
        geo->setTextureCoordArray(CreateTextureCoordinatesDrawStyleLineOrOutline(mapper, geo.p()).p());
    return geo;
}

zvl::ref<zvl::Array<zvl::Vec2f>> KRFeatureExtractionResult::CreateTextureCoordinates(const zvl::ScalarMapper* mapper,
                                                                                   zvl::DrawableGeo* drawable)
{
    ZVL_ASSERT_AS(mapper, "pScalarMapper");
    if (!mapper || !drawable)
        return nullptr;
    const size_t vertexCount = drawable->vertexCount();
    zvl::ref<FeatureVec2fArray> coords = new FeatureVec2fArray(vertexCount);
    zvl::Vec2f* out = coords->ptr();
    const zvl::Vec2f undefinedCoord = mapper->mapToTextureCoord(KR_UNDEFINED_REAL);
    // Cleared only where not every coordinate is written below: without
    // values, and per element (a vertex no triangle names keeps it).
    if (!pDataScl)
    {
        std::fill(out, out + vertexCount, zvl::Vec2f());
        return coords;
    }

    const KRRealArray* pValues = pDataScl->GetResults();
    const size_t numValues = pValues ? static_cast<size_t>(pValues->GetNumItems()) : 0;
    // The flag counts only when there is a first value to stand for all the others. With an empty
    // array the code goes on to the undefined value instead.
    const bool allEqual = m_mapScalarResultAllEqual && numValues > 0;
    const double firstValue = FeatureValueAt(pValues, 0);
    const KRFEMResultMappingType mapping = pDataScl->GetResultMapping();

    if (mapping == KRFEM_RESMAPPING_ELEMENT)
    {
        // Each face writes one coordinate to all its corners, so a vertex shared by two faces
        // would keep the colour of the later one. The full split prevents that. When all values
        // are equal the split is only at creases and vertices may still be shared, but then each
        // face writes the same coordinate.
        ZVL_ASSERT(m_splittedNodes);
        std::fill(out, out + vertexCount, zvl::Vec2f());
        const zvl::PrimitiveSet* set = drawable->primitiveSetCount() > 0 ? drawable->primitiveSet(0) : nullptr;
        if (!set)
            return coords;
        const size_t triangles = set->triangleCount();
        // Segment values follow those of the result's triangles.
        const size_t faces = triangles > 0 ? triangles : set->faceCount();
        // A drawable without triangles holds the segments, whose values start after those of the
        // result's triangles. With 10 triangles and 4 segments, face 2 of the segment drawable
        // reads value 10 + 2 = 12 and colours the vertices named at index positions 4 and 5. The
        // triangle count is taken from the result, as the drawable has none.
        const size_t first = triangles > 0 ? 0 : (trianglesIndices.notNull() ? trianglesIndices->size() / 3 : 0);
        const unsigned int cornersPerFace = triangles > 0 ? 3 : 2;
        for (size_t f = 0; f < faces; ++f)
        {
            const zvl::Vec2f coord = mapper->mapToTextureCoord(allEqual ? firstValue : FeatureValueAt(pValues, first + f));
            for (unsigned int c = 0; c < cornersPerFace; ++c)
            {
                const unsigned int v = set->index(cornersPerFace * f + c);
                if (v < vertexCount)
                    out[v] = coord;
            }
        }
        return coords;
    }

    // Tested after the element case, which handles missing values face by face, and before the
    // cases below, which read through the data pointer.
    if (numValues == 0)
    {
        std::fill(out, out + vertexCount, undefinedCoord);
        return coords;
    }
    if (allEqual)
    {
        std::fill(out, out + vertexCount, mapper->mapToTextureCoord(firstValue));
        return coords;
    }
    const double* values = pValues->GetDataPtr();
    if (mapping == KRFEM_RESMAPPING_NODES)
    {
        // Node values belong to the shared vertices, so a drawable on the split vertices has to go
        // back through perVertexOriginalIndices. The vertex count tells which array the drawable
        // was made on.
        const bool viaOriginals = m_splittedNodes && splittedVertexArray.notNull() &&
                                  vertexCount == splittedVertexArray->size() && perVertexOriginalIndices.notNull();
        const size_t numOriginals = viaOriginals ? perVertexOriginalIndices->size() : 0;
        const unsigned int* originals = viaOriginals ? perVertexOriginalIndices->ptr() : nullptr;
        for (size_t i = 0; i < vertexCount; ++i)
        {
            // If split vertex 7 was copied from shared vertex 2, it takes value 2. A vertex whose
            // index was invalid at the split carries UNDEFINED_UINT, and the range test below
            // relies on that lying past the value count to give the undefined value.
            const size_t shared = viaOriginals ? (i < numOriginals ? originals[i] : zvl::UNDEFINED_UINT) : i;
            // The value passes through single precision before it is mapped, unlike the element
            // values above: 0.1 becomes about 0.1000000015. A value very close to a limit of the
            // mapper may therefore fall on its other side.
            const double value = shared < numValues ? static_cast<double>(static_cast<float>(values[shared]))
                                                    : KR_UNDEFINED_REAL;
            out[i] = mapper->mapToTextureCoord(value);
        }
        return coords;
    }
    if (mapping == KRFEM_RESMAPPING_ELEMENT_NODES)
    {
        // No lookup is needed, because a full split orders its vertices as the values are ordered:
        // triangle corners first, then segment ends. Two triangles and one segment give 8 vertices
        // and 8 values, and the segment's ends are number 6 and 7 in both. If there are fewer
        // values than vertices, the remaining vertices get the undefined value.
        ZVL_ASSERT_AS(m_splittedNodes && vertexCount == numValues,
                      "m_splittedNodes && (KRint)vertexCount == resultArray->GetNumItems()");
        for (size_t i = 0; i < vertexCount; ++i)
        {
            const double value = i < numValues ? static_cast<double>(static_cast<float>(values[i])) : KR_UNDEFINED_REAL;
            out[i] = mapper->mapToTextureCoord(value);
        }
        return coords;
    }
    // Reached by mappings not handled above whose values differ. Equal or missing values have
    // already returned, whatever the mapping.
    ZVL_ASSERT_AS(false, "Cut/iso: Unsupported result mapping");
    std::fill(out, out + vertexCount, undefinedCoord);
    return coords;
}

zvl::ref<zvl::Array<zvl::Vec2f>> KRFeatureExtractionResult::CreateTextureCoordinatesDrawStyleLineOrOutline(
    const zvl::ScalarMapper* mapper, zvl::DrawableGeo* drawable)
{
    ZVL_ASSERT_AS(mapper, "pScalarMapper");
    if (!mapper || !drawable)
        return nullptr;
    // The element branch below reads each face as two corners, which holds for line primitives but
    // not for triangles.
    ZVL_ASSERT_AS(drawable->triangleCount() == 0, "drawableGeo->triangleCount() == 0");
    const size_t vertexCount = drawable->vertexCount();
    zvl::ref<FeatureVec2fArray> coords = new FeatureVec2fArray(vertexCount);
    zvl::Vec2f* out = coords->ptr();
    // Cleared only where not every coordinate is written below: without
    // values, and per element (a vertex no segment names keeps it).
    if (!pDataScl)
    {
        std::fill(out, out + vertexCount, zvl::Vec2f());
        return coords;
    }

    // Edges found from triangles lie on vertexArray, while a drawable of the result's own segments
    // may lie on the split array. The vertex count decides between them, and sharedOf() then gives
    // the position of a vertex among node values or node averages.
    const bool viaOriginals = m_splittedNodes && splittedVertexArray.notNull() &&
                              vertexCount == splittedVertexArray->size() && perVertexOriginalIndices.notNull();
    const size_t numOriginals = viaOriginals ? perVertexOriginalIndices->size() : 0;
    const unsigned int* originals = viaOriginals ? perVertexOriginalIndices->ptr() : nullptr;
    auto sharedOf = [&](size_t i) -> size_t {
        return viaOriginals ? (i < numOriginals ? originals[i] : zvl::UNDEFINED_UINT) : i;
    };

    const KRRealArray* pValues = pDataScl->GetResults();
    const size_t numValues = pValues ? static_cast<size_t>(pValues->GetNumItems()) : 0;
    const bool allEqual = m_mapScalarResultAllEqual && numValues > 0;
    const double firstValue = FeatureValueAt(pValues, 0);
    const KRFEMResultMappingType mapping = pDataScl->GetResultMapping();

    // An edge can border several triangles with different values, so it has no element value of
    // its own. Its two ends take the node averages, which are stored per shared vertex. Without
    // averages the ends get the undefined value, unless all values are equal.
    if (mapping == KRFEM_RESMAPPING_ELEMENT || mapping == KRFEM_RESMAPPING_ELEMENT_NODES)
    {
        const KRRealArray* pAverages = pDataScl->GetNodeAverageResults();
        ZVL_ASSERT_AS(pAverages || allEqual, "nodeAvgResultArray");
        std::fill(out, out + vertexCount, zvl::Vec2f());
        const zvl::PrimitiveSet* set = drawable->primitiveSetCount() > 0 ? drawable->primitiveSet(0) : nullptr;
        const size_t faces = set ? set->faceCount() : 0;
        for (size_t f = 0; f < faces; ++f)
        {
            for (unsigned int c = 0; c < 2; ++c)
            {
                const unsigned int v = set->index(2 * f + c);
                if (v >= vertexCount)
                    continue;
                out[v] = mapper->mapToTextureCoord(allEqual ? firstValue : FeatureValueAt(pAverages, sharedOf(v)));
            }
        }
        return coords;
    }
    if (numValues == 0)
    {
        std::fill(out, out + vertexCount, mapper->mapToTextureCoord(KR_UNDEFINED_REAL));
        return coords;
    }
    if (allEqual)
    {
        std::fill(out, out + vertexCount, mapper->mapToTextureCoord(firstValue));
        return coords;
    }
    const double* values = pValues->GetDataPtr();
    // Runs over all vertices rather than the edge ends, so vertices no edge names get a coordinate
    // too and the array needs no clearing first.
    for (size_t i = 0; i < vertexCount; ++i)
    {
        const size_t shared = sharedOf(i);
        const double value =
            shared < numValues ? static_cast<double>(static_cast<float>(values[shared])) : KR_UNDEFINED_REAL;
        out[i] = mapper->mapToTextureCoord(value);
    }
    return coords;
}

void KRFeatureExtractionResult::GetCrinkleCutGeometry(const KRDataFEMElements* elements, const KRNodes* nodes,
                                                      const KRDataPartScalarResult* partScalar,
                                                      std::vector<zvl::Vec3f>* vertices,
                                                      std::vector<unsigned int>* sourceElements,
                                                      std::vector<double>* values) const
{
    // Elements are needed for every output, but nodes only for positions. A caller that wants just
    // sources or values may pass null nodes and null vertices.
    ZVL_ASSERT_RETURN(elements, );
    if (vertices)
        ZVL_ASSERT_RETURN(nodes, );
    const std::vector<int> cut = FeatureCutElements(trianglesSourceElementIndices.p(), *elements);

    // The outputs are reserved once and appended to, so that no element is
    // written twice (a resize would zero them first). Their size comes from
    // a counting pass that asks the element table for the faces of the
    // first element of each type only: a type's faces give the same number
    // of corners whenever the table answers (none when it refuses an
    // element), so its count bounds every later element of the type from
    // above. Polyhedra count face by face. The filling pass asks the table
    // as before and appends what it answers, so the output does not depend
    // on the count; a count too low would cost one more allocation, never a
    // corner.
    size_t bufferSize = 0;
    for (int e : cut)
        bufferSize = std::max(bufferSize, FeatureFaceBufferSize(*elements, e));
    std::vector<int> faceIndices(bufferSize);
    // Face numbers are passed as unsigned char, so faces 0 to 254 are visited. The filling pass
    // uses the same limit, which keeps the count in line with what is appended. The flag is only
    // ever cleared here, so the caller sets it to true first.
    auto faceCorners = [&](int e, int numFaces, bool* pAllAnswered) {
        size_t corners = 0;
        for (int f = 0; f < numFaces && f < 255; ++f)
        {
            int n = 0;
            if (elements->GetElementSurfaceTriangles(e, static_cast<unsigned char>(f), faceIndices.data(),
                                                     static_cast<int>(faceIndices.size()), &n))
                corners += static_cast<size_t>(std::max(0, n));
            else
                *pAllAnswered = false;
        }
        return corners;
    };
    // Per table type: its face count and the corners they gave, once known.
    struct TypeCorners
    {
        int numFaces = -1;
        size_t corners = 0;
    };
    TypeCorners typeCorners[KRFEM_NUM_ELEMENT_TYPES];
    size_t total = 0;
    for (int e : cut)
    {
        const KRFEMElementType type = elements->GetElementType(e);
        const int numFaces = elements->GetNumElementSurfaces(e);
        const bool tableType = KRFEMIsValidElementType(type) && type != KRFEM_POLYHEDRONS;
        // The stored count is used just for an element with the same number of faces as the one it
        // came from. An element of the type with a different number is counted by itself.
        if (tableType && typeCorners[type].numFaces == numFaces)
        {
            total += typeCorners[type].corners;
            continue;
        }
        bool allAnswered = true;
        const size_t corners = faceCorners(e, numFaces, &allAnswered);
        total += corners;
        // A count is stored only when every face answered. Six four-node faces of two triangles
        // each give 36 corners. With one face refused the count would be 30, and each later
        // element of the type would be reserved 6 corners short.
        if (tableType && allAnswered && typeCorners[type].numFaces < 0)
        {
            typeCorners[type].numFaces = numFaces;
            typeCorners[type].corners = corners;
        }
    }
    const bool withValues = values && pDataScl;
    // The outputs may already hold entries from the caller, so room is added to the present size
    // instead of being set to the total.
    if (vertices)
        vertices->reserve(vertices->size() + total);
    if (withValues)
        values->reserve(values->size() + total);
    if (sourceElements)
        sourceElements->reserve(sourceElements->size() + total / 3);

    const int numNodes = nodes ? nodes->GetNumNodes() : 0;
    const KRVector* pNodes = nodes ? nodes->GetNodePtr() : nullptr;
    const KRRealArray* pFirst = withValues ? pDataScl->GetResults() : nullptr;
    const bool noValues = !pFirst || pFirst->GetNumItems() == 0;
    const double firstValue = FeatureValueAt(pFirst, 0);
    // Two results are at work here. The mapped result pDataScl decides the mapping, whether there
    // are values, and the common value when all are equal. Differing values come from partScalar,
    // addressed by whole elements and nodes, because a crinkle-cut face has nodes the cut geometry
    // does not. Both must therefore use the same mapping.
    const KRRealArray* pPartValues = partScalar ? partScalar->GetResults() : nullptr;
    const size_t numPartValues = pPartValues ? static_cast<size_t>(pPartValues->GetNumItems()) : 0;
    const double* partValues = numPartValues > 0 ? pPartValues->GetDataPtr() : nullptr;
    const KRFEMResultMappingType mapping = withValues ? pDataScl->GetResultMapping() : KRFEM_RESMAPPING_NODES;
    if (withValues && !noValues && !m_mapScalarResultAllEqual)
        ZVL_ASSERT_AS(mapping == KRFEM_RESMAPPING_ELEMENT || mapping == KRFEM_RESMAPPING_NODES ||
                          mapping == KRFEM_RESMAPPING_ELEMENT_NODES,
                      "Cut/iso: Unsupported result mapping");
    // The position is signed so that a negative node number or element start gives the undefined
    // value.
    auto partValueAt = [&](long long position) {
        return position >= 0 && static_cast<size_t>(position) < numPartValues ? partValues[position]
                                                                              : KR_UNDEFINED_REAL;
    };

    // Values that do not change along an element are found once for it.
    const bool valuePerCorner = withValues && !noValues && !m_mapScalarResultAllEqual &&
                                (mapping == KRFEM_RESMAPPING_NODES || mapping == KRFEM_RESMAPPING_ELEMENT_NODES);
    // A face's corners are made in these two buffers (sized once, for the
    // largest face) and appended in one piece: one capacity check per face
    // and output instead of one per corner.
    std::vector<zvl::Vec3f> faceVertices(vertices ? bufferSize : 0);
    std::vector<double> faceValues(valuePerCorner ? bufferSize : 0);
    for (int e : cut)
    {
        const int numFaces = elements->GetNumElementSurfaces(e);
        const int* elementNodes = elements->GetElementNodes(e);
        const int numElementNodes = elements->GetNumElementNodes(e);
        const long long elementStart = elements->GetElementStart(e);
        double elementValue = KR_UNDEFINED_REAL;
        // Missing values are tested first, so the all-equal flag has no effect on an empty result.
        // For the two node mappings elementValue is set but not used, as their values are written
        // corner by corner.
        if (noValues)
            elementValue = KR_UNDEFINED_REAL;
        else if (m_mapScalarResultAllEqual)
            elementValue = firstValue;
        else if (mapping == KRFEM_RESMAPPING_ELEMENT)
            elementValue = partValueAt(e);
        else
            elementValue = firstValue;
        size_t elementCorners = 0;
        size_t elementTriangles = 0;
        for (int f = 0; f < numFaces && f < 255; ++f)
        {
            int n = 0;
            if (!elements->GetElementSurfaceTriangles(e, static_cast<unsigned char>(f), faceIndices.data(),
                                                      static_cast<int>(faceIndices.size()), &n) ||
                n <= 0)
                continue;
            // The reported count is limited to the buffer size, so a larger answer cannot lead the
            // loops below past the end of any of the buffers.
            const size_t corners = std::min(static_cast<size_t>(n), faceIndices.size());
            const int* faceNodes = faceIndices.data();
            if (vertices)
            {
                zvl::Vec3f* out = faceVertices.data();
                for (size_t k = 0; k < corners; ++k)
                {
                    const int node = faceNodes[k];
                    // An invalid node becomes the origin instead of being dropped. Leaving out a
                    // corner would shift all later vertices against their values and source
                    // elements.
                    if (node >= 0 && node < numNodes)
                        out[k].set(static_cast<float>(pNodes[node].x), static_cast<float>(pNodes[node].y),
                                   static_cast<float>(pNodes[node].z));
                    else
                        out[k].set(0.0f, 0.0f, 0.0f);
                }
                vertices->insert(vertices->end(), out, out + corners);
            }
            elementCorners += corners;
            elementTriangles += corners / 3;
            if (valuePerCorner && mapping == KRFEM_RESMAPPING_NODES)
            {
                for (size_t k = 0; k < corners; ++k)
                    faceValues[k] = partValueAt(faceNodes[k]);
                values->insert(values->end(), faceValues.data(), faceValues.data() + corners);
            }
            else if (valuePerCorner)
            {
                for (size_t k = 0; k < corners; ++k)
                {
                    // Element-node values are stored by place within the element, while a face
                    // names its nodes by number, so the place is searched for. With element start
                    // 40 and nodes 5, 9, 12, 7, a corner at node 12 has place 2 and reads value
                    // 42. If a node occurs twice in the element, the first place counts, and a
                    // node not found gives the undefined value.
                    int local = 0;
                    while (local < numElementNodes && elementNodes[local] != faceNodes[k])
                        ++local;
                    faceValues[k] = local < numElementNodes ? partValueAt(elementStart + local) : KR_UNDEFINED_REAL;
                }
                values->insert(values->end(), faceValues.data(), faceValues.data() + corners);
            }
        }
        // What is the same for every face of the element goes in once.
        if (withValues && !valuePerCorner)
            values->insert(values->end(), elementCorners, elementValue);
        // One entry per triangle against three vertices and three values, so entry t belongs to
        // corners 3t to 3t + 2 as long as the outputs started out matching.
        if (sourceElements)
            sourceElements->insert(sourceElements->end(), elementTriangles, static_cast<unsigned int>(e));
    }
}

zvl::ref<zvl::DrawableGeo> KRFeatureExtractionResult::CreateCrinkleCutTrianglesDrawableGeo(
    const KRDataFEMElements* elements, const KRNodes* nodes, const KRDataPartScalarResult* partScalar,
    zvl::ScalarMapper* mapper, bool useBufferObjects)
{
    if (trianglesIndices.isNull() || !elements || !nodes)
        return nullptr;
    // The faces below are built from the source elements, which a split leaves as they are. The
    // call still changes the result: its index arrays are renumbered for whoever reads them next.
    splitNodes();
    std::vector<zvl::Vec3f> vertices;
    std::vector<unsigned int> sources;
    std::vector<double> values;
    GetCrinkleCutGeometry(elements, nodes, partScalar, &vertices, &sources, &values);

    const size_t vertexCount = vertices.size();
    zvl::ref<FeatureVec2fArray> coords;
    if (pDataScl && mapper)
    {
        coords = new FeatureVec2fArray(vertexCount);
        zvl::Vec2f* out = coords->ptr();
        // Vertices and values were appended in the same order, so vertex i has value i and needs
        // no index lookup.
        for (size_t i = 0; i < vertexCount; ++i)
            out[i] = mapper->mapToTextureCoord(i < values.size() ? values[i] : KR_UNDEFINED_REAL);
    }
    // Replaces the record of an earlier call, and making the plain surface clears it. It thus fits
    // the most recently built of these two kinds of surface, and an older crinkle-cut drawable
    // should not be matched against it.
    crinkleCutSourceElementIndices = new FeatureUIntArray(sources.data(), sources.size());

    // The corners are unshared, so the indices simply count up. Each triangle has its own three
    // vertices and gets its own normals, which keeps the element faces flat.
    zvl::ref<FeatureUIntArray> indices = new FeatureUIntArray(vertexCount);
    unsigned int* pIndices = indices->ptr();
    for (size_t i = 0; i < vertexCount; ++i)
        pIndices[i] = static_cast<unsigned int>(i);
    zvl::ref<FeatureVec3fArray> positions = new FeatureVec3fArray(vertices.data(), vertexCount);
    zvl::ref<zvl::DrawableGeo> geo = FeatureDrawableOf(zvl::PT_TRIANGLES, indices.p(), positions.p());
    geo->computeNormals();
    geo->convertFromUIntToUShort();
    geo->setRenderMode(useBufferObjects ? zvl::DrawableGeo::BUFFER_OBJECT : zvl::DrawableGeo::VERTEX_ARRAY);
    if (coords.notNull())
        geo->setTextureCoordArray(coords.p());
    return geo;
}

zvl::ref<zvl::DrawableGeo> KRFeatureExtractionResult::CreateCrinkleCutMeshLinesDrawableGeo(
    const KRDataFEMElements* elements, const KRNodes* nodes)
{
    if (trianglesIndices.isNull() || !FeatureHasItems(trianglesSourceElementIndices) || !elements || !nodes)
        return nullptr;
    const std::vector<int> cut = FeatureCutElements(trianglesSourceElementIndices.p(), *elements);

    size_t bufferSize = 0;
    // A face has no more nodes than its element. The extra entry keeps the buffer from being empty
    // when an element reports no nodes.
    for (int e : cut)
        bufferSize = std::max(bufferSize, static_cast<size_t>(std::max(0, elements->GetNumElementNodes(e))) + 1);
    std::vector<int> faceNodes(bufferSize);
    size_t total = 0;
    for (int e : cut)
    {
        const int numFaces = elements->GetNumElementSurfaces(e);
        for (int f = 0; f < numFaces && f < 255; ++f)
        {
            int n = 0;
            if (elements->GetElementSurface(e, static_cast<unsigned char>(f), faceNodes.data(),
                                            static_cast<int>(faceNodes.size()), &n, false) &&
                n > 1)
                total += 2 * static_cast<size_t>(n);
        }
    }

    zvl::ref<FeatureVec3fArray> positions = new FeatureVec3fArray(total);
    zvl::Vec3f* out = positions->ptr();
    const int numNodes = nodes->GetNumNodes();
    const KRVector* pNodes = nodes->GetNodePtr();
    auto position = [&](int node) {
        return node >= 0 && node < numNodes
                   ? zvl::Vec3f(static_cast<float>(pNodes[node].x), static_cast<float>(pNodes[node].y),
                                static_cast<float>(pNodes[node].z))
                   : zvl::Vec3f();
    };
    size_t written = 0;
    for (int e : cut)
    {
        const int numFaces = elements->GetNumElementSurfaces(e);
        for (int f = 0; f < numFaces && f < 255; ++f)
        {
            int n = 0;
            if (!elements->GetElementSurface(e, static_cast<unsigned char>(f), faceNodes.data(),
                                             static_cast<int>(faceNodes.size()), &n, false) ||
                n < 2)
                continue;
            // The remainder closes the loop: four nodes give the edges 0-1, 1-2, 2-3 and 3-0. Each
            // face writes its own edges, so an edge shared by two faces appears twice. The bound
            // on written stops at the end of the array should the table now report more nodes than
            // in the counting pass.
            for (int j = 0; j < n && written + 2 <= total; ++j)
            {
                out[written++] = position(faceNodes[static_cast<size_t>(j)]);
                out[written++] = position(faceNodes[static_cast<size_t>((j + 1) % n)]);
            }
        }
    }
    // Every line end has its own position, so consecutive indices pair them up: 0 and 1 form the
    // first edge, 2 and 3 the second.
    zvl::ref<FeatureUIntArray> indices = new FeatureUIntArray(total);
    unsigned int* pIndices = indices->ptr();
    for (size_t i = 0; i < total; ++i)
        pIndices[i] = static_cast<unsigned int>(i);
    return FeatureDrawableOf(zvl::PT_LINES, indices.p(), positions.p());
}
