#pragma once

// The geometry that one feature (cutting plane, cut surface, isosurface,
// isovolume) produced on one part: single-precision vertices, triangles and
// line segments, the element each of them was cut from, and the scalar,
// vector and contour results mapped onto it.
//
// The geometry arrays are framework arrays held through zvl::ref, so that a
// drawable made from the result can hold the very same array. Producers and
// readers use the public members directly; the holder deletes the result,
// which deletes its three mapped results.
//
// Value layout of a mapped result, by its mapping:
//   1 nodes          one value per vertex of vertexArray;
//   2 elements       one per triangle in triangle order, then one per segment
//                    (element-surface values, 4, are read the same way);
//   3 element nodes  three per triangle (its corners), then two per segment.
//
// splitNodes() gives the result unshared vertices (splittedVertexArray) so
// that a drawable can put per-polygon values or crease normals on them; it
// rewrites trianglesIndices and linesIndices, so readers take vertices from
// CurrentVertexArray() together with those arrays, and shared topology from
// originalTrianglesIndices (split) or trianglesIndices (unsplit).
//
// Stored indices and value counts may come from files: every index is checked
// against the vertices and every value read against its array; what does not
// fit is skipped.

#include "Foundation/KROColor.h"
#include "Foundation/KRODrawStyle.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROTemplateArray.h"
#include "zvlArray.h"
#include "zvlMatrix4.h"
#include "zvlRef.h"
#include "zvlVector2.h"
#include "zvlVector3.h"

#include <memory>
#include <mutex>
#include <vector>

class KRDataFEMElements;
class KRDataPartScalarResult;
class KRDataPartVectorResult;
class KRNodes;
class KRPickResult;
class KRVector;

enum KRVectorType : int;

namespace zvl {
class Drawable;
class DrawableGeo;
class Ray;
class ScalarMapper;
} // namespace zvl

class KRFeatureExtractionResult
{
public:
    KRFeatureExtractionResult();
    ~KRFeatureExtractionResult();

    KRFeatureExtractionResult(const KRFeatureExtractionResult&) = delete;
    KRFeatureExtractionResult& operator=(const KRFeatureExtractionResult&) = delete;

    // Makes the array the shared vertices and drops what an earlier split
    // derived; the index arrays stay as they are.
    void SetVertexArray(zvl::Array<zvl::Vec3f>* vertices);
    // splittedVertexArray when split, else vertexArray (null when absent).
    zvl::Array<zvl::Vec3f>* CurrentVertexArray();
    const zvl::Array<zvl::Vec3f>* CurrentVertexArray() const;
    [[nodiscard]] bool IsSplit() const { return m_splittedNodes; }

    // A full split (one vertex per triangle corner and segment end) when the
    // mapped scalars are per element, element node or element surface and not
    // all equal; else a split at creases of more than 60 degrees. Once only.
    void splitNodes();

    // Node averages of per-element, per-element-node and per-element-surface
    // values of pDataScl, then of pDataContour: one value per vertex of
    // vertexArray, undefined where no polygon touches the vertex.
    void ComputeNodeAverageValues();

    void SetMapScalarResultAllEqual() { m_mapScalarResultAllEqual = true; }
    [[nodiscard]] bool GetMapScalarResultAllEqual() const { return m_mapScalarResultAllEqual; }

    // Adds the other's geometry, source elements, mapped scalars and vectors.
    // Values keep the layout above: this result's triangle values, the
    // other's triangle values, this result's segment values, the other's.
    // Where only one side has values or source elements, the other side's
    // polygons get undefined values or the source UNDEFINED_UINT. Refused
    // (false, nothing changed) for an empty other, a split result, or mapped
    // results of different mappings on the two sides.
    [[nodiscard]] bool Append(const KRFeatureExtractionResult& other);

    // Drawables of the result; null when there is nothing to draw. The
    // surface, mesh and outline drawables hold the result's own arrays.
    // useBufferObjects picks the drawable's render mode; mapper (null for
    // none) colours by pDataScl through texture coordinates.
    zvl::ref<zvl::DrawableGeo> CreateTrianglesDrawableGeo(zvl::ScalarMapper* mapper, bool useBufferObjects);
    zvl::ref<zvl::DrawableGeo> CreateLinesDrawableGeo(zvl::ScalarMapper* mapper, bool useBufferObjects);
    // Edges of the triangles (without those inside one source element's
    // face when source elements are known), else the segments.
    zvl::ref<zvl::DrawableGeo> CreateMeshLinesDrawableGeo();
    // Boundary edges and edges folded by more than 60 degrees, else the
    // segments.
    zvl::ref<zvl::DrawableGeo> CreateOutlineMeshLinesDrawableGeo();
    zvl::ref<zvl::DrawableGeo> CreateDrawStyleLinesDrawableGeo(zvl::ScalarMapper* mapper);
    zvl::ref<zvl::DrawableGeo> CreateDrawStyleOutlineDrawableGeo(zvl::ScalarMapper* mapper);
    // The whole faces of the elements the triangles were cut from; remembers
    // the source element of each of its triangles for picking.
    zvl::ref<zvl::DrawableGeo> CreateCrinkleCutTrianglesDrawableGeo(const KRDataFEMElements* elements,
                                                                    const KRNodes* nodes,
                                                                    const KRDataPartScalarResult* partScalar,
                                                                    zvl::ScalarMapper* mapper, bool useBufferObjects);
    zvl::ref<zvl::DrawableGeo> CreateCrinkleCutMeshLinesDrawableGeo(const KRDataFEMElements* elements,
                                                                    const KRNodes* nodes);
    // Appends the triangles of every face of each cut element (in increasing
    // element order): three unshared vertices and three values per
    // triangle, one source element per triangle. Each output may be null.
    void GetCrinkleCutGeometry(const KRDataFEMElements* elements, const KRNodes* nodes,
                               const KRDataPartScalarResult* partScalar, std::vector<zvl::Vec3f>* vertices,
                               std::vector<unsigned int>* sourceElements, std::vector<double>* values) const;
    // Glyphs of the vectors of pDataVec (KROFeatureExtractionResultVectors.cpp)
    // at the vertices, triangle centroids and segment midpoints, or triangle
    // corners and segment ends, as the vectors are mapped. Each vector is
    // filtered by its length (filterMin <= filterMax turns the filter on: a
    // vector outside becomes the zero vector), clamped in length (clampMin <=
    // clampMax turns clamping on), then scaled; per-vector colours come from
    // the mapper and pDataScl, else all take the single colour. simple picks
    // line vectors over 3D arrows. Null without vectors or vertices, or when
    // the vectors do not match the positions they are placed at.
    zvl::ref<zvl::Drawable> CreateDrawableVectors(zvl::ScalarMapper* mapper, double scaleFactor, double clampMin,
                                                  double clampMax, double filterMin, double filterMax, bool simple,
                                                  KRVectorType vectorType, const KRByteColor& color,
                                                  double shaftRelativeRadius, double headRelativeRadius,
                                                  double headRelativeLength);
    // One texture coordinate per vertex of the drawable, from pDataScl.
    zvl::ref<zvl::Array<zvl::Vec2f>> CreateTextureCoordinates(const zvl::ScalarMapper* mapper,
                                                              zvl::DrawableGeo* drawable);
    zvl::ref<zvl::Array<zvl::Vec2f>> CreateTextureCoordinatesDrawStyleLineOrOutline(const zvl::ScalarMapper* mapper,
                                                                                    zvl::DrawableGeo* drawable);

    // Picking: on a hit, one item is added to the pick result and the
    // answer is true. Polygon indices are shifted by polygonOffset.
    [[nodiscard]] bool Pick(const zvl::DrawableGeo* drawable, const zvl::Ray& ray, KRPickResult* pickResult,
                            unsigned char partType, int polygonOffset) const;
    [[nodiscard]] bool PickSourceTriangles(const zvl::Ray& ray, KRPickResult* pickResult, unsigned char partType,
                                           int polygonOffset) const;
    // The first triangle containing the point within the tolerance, or -1.
    int polygonFromPoint(const KRVector& point, double tolerance) const;
    // Values at a point of triangle polygonIndex (negative: the triangle is
    // looked up); undefined when there is none.
    double SampleScalarValue(const KRVector& point, int polygonIndex, double tolerance) const;
    KRVector SampleVectorValue(const KRVector& point, int polygonIndex) const;

    void SetOverrideSurfaceColor(const KRByteColor& color);
    [[nodiscard]] bool HasOverrideSurfaceColor() const { return m_hasOverrideSurfaceColor; }
    const KRByteColor& GetOverrideSurfaceColor() const { return m_overrideSurfaceColor; }
    void SetOverrideDrawStyle(KRDrawStyle drawStyle);
    [[nodiscard]] bool HasOverrideDrawStyle() const { return m_hasOverrideDrawStyle; }
    KRDrawStyle GetOverrideDrawStyle() const { return m_overrideDrawStyle; }

    zvl::ref<zvl::Array<unsigned int>> trianglesIndices;
    zvl::ref<zvl::Array<unsigned int>> linesIndices;
    zvl::ref<zvl::Array<unsigned int>> trianglesSourceElementIndices;
    zvl::ref<zvl::Array<unsigned int>> linesSourceElementIndices;
    zvl::ref<zvl::Array<unsigned int>> crinkleCutSourceElementIndices;
    zvl::ref<zvl::Array<zvl::Vec3f>> vertexArray;
    KRDataPartScalarResult* pDataScl;
    KRDataPartVectorResult* pDataVec;
    KRDataPartScalarResult* pDataContour;
    zvl::ref<zvl::Array<zvl::Vec3f>> splittedVertexArray;
    zvl::ref<zvl::Array<unsigned int>> perVertexOriginalIndices;
    zvl::ref<zvl::Array<unsigned int>> originalTrianglesIndices;
    KRPartInstanceID partInstanceID;
    int partIndex;
    zvl::Mat4d transformationMatrix;

private:
    // polygonFromPoint's answer through a grid of the triangles, built on
    // first use and rebuilt when the triangles or vertices are replaced.
    int LocatePolygon(const KRVector& point, double tolerance) const;

    struct TriangleLocator;

    void SplitAll();
    void SplitAtCreases();
    void ComputeNodeAverage(KRDataPartScalarResult* pResult) const;

    bool m_splittedNodes;
    KRByteColor m_overrideSurfaceColor;
    bool m_hasOverrideSurfaceColor;
    KRDrawStyle m_overrideDrawStyle;
    bool m_hasOverrideDrawStyle;
    bool m_mapScalarResultAllEqual;
    mutable std::shared_ptr<TriangleLocator> m_pTriangleLocator;
    mutable std::mutex m_triangleLocatorMutex;
};

class KRFeatureExtractionResultPtrArray
    : public KROArray<KRFeatureExtractionResult*, KRFeatureExtractionResult*>
{
};
