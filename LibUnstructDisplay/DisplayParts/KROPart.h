#pragma once

// KRPart: the display part, one model part of one state as shown in one
// frame. It computes nothing itself: it holds counted references to the
// model-side data (data part, nodes) and to the frame's result holders,
// framework references to render index and vertex data, and the render
// parts built from them. A clone shares every holder, the render data and
// the render parts with its source and gets its own identity, box and
// matrix; replacing a holder later changes only the part it is called on.

#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROTemplateArray.h"
#include "Foundation/KROUbyteArray.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"
#include "DisplayParts/KROVizPartBundle.h"
#include "zvlPrimitiveSet.h"
#include "zvlVector2.h"
#include "zvlRef.h"

class KRCutPlaneParameters;
class KRCutSurfaceParameters;
class KRDataFEMModel;
class KRVector;
class KRDataSet;
class KRDataState;
class KRPartitioner;
class KRIntArray;
class KRRealMinMax;
enum KRFringesDisplayType : int;
enum KRQuickUpdateTask : int;
class KRDataFEMPart;
class KRFeatureExtractionResult;
class KRIsoSurfaceParameters;
class KRIsoVolumeParameters;
class KRParticleComputeStatus;
class KRParticlePartParams;
class KRParticleTraceMethod;
class KRRealArray;
class KRVector;
class KRVectorArray;
class KRString;
class KRFrame;
class KRFrameSet;
class KRFrameSetPartAttributes;
class KRIFS;
class KRMatrix4;
class KRNodes;
class KRColorLegend;
class KRPartContourLines;
class KRPartHighlightItems;
class KRPartItem;
class KRVectorArray;
class KRPartDisplacements;
class KRPartElementResult;
class KRPartItemColors;
class KRPartScalarResult;
class KRPartVectorResult;

class KRVectorSettings;

namespace zvl {
class BoundingBox;
class Drawable;
class DrawableGeo;
class Effect;
class ModelBasicList;
class Part;
class Transform;
template <typename T> class Array;
template <typename T> class Matrix4;
} // namespace zvl

class KRPickResult;
namespace zvl {
class Ray;
}

class KRPartVectorResultPtrArray : public KROArray<KRPartVectorResult*, KRPartVectorResult*>
{
};
class KRPartElementResultPtrArray : public KROArray<KRPartElementResult*, KRPartElementResult*>
{
};

class KRPart
{
public:
    KRPart();
    virtual ~KRPart();
    KRPart(const KRPart&) = delete;
    KRPart& operator=(const KRPart&) = delete;

    KRPart* Clone() const;

    // Identity.
    KRPartInstanceID GetID() const;
    void SetID(const KRPartInstanceID& id);
    KRFrameSetPartIdent GetFrameSetPartIdent() const;
    int GetPartIndex() const { return m_iPartIndex; }
    void SetPartIndex(int iIndex) { m_iPartIndex = iIndex; }
    void SetParentFrame(KRFrame* pFrame) { m_pParentFrame = pFrame; }
    KRFrame* GetParentFrame() const;
    KRFrameSet* GetParentFrameSet() const;
    KRDataFEMModel* GetFEMModel() const;
    void SetDataPart(KRDataFEMPart* pDataPart);
    KRDataFEMPart* GetDataPart() { return m_pDataPart; }
    const KRDataFEMPart* GetDataPart() const { return m_pDataPart; }
    int GetDataPartID() const;
    int GetDataGeometryID() const;
    KRFrameSetPartAttributes* GetPartAttributes();
    const KRFrameSetPartAttributes* GetPartAttributes() const;

    // Held data.
    const KRMatrix4* GetPartTransformationMatrix() const { return m_pTransformationMatrix; }
    void SetPartTransformationMatrix(const KRMatrix4* pMatrix);
    void SetNodes(KRNodes* pNodes);
    KRNodes* GetNodes() { return m_pNodes; }
    const KRNodes* GetNodes() const { return m_pNodes; }
    void SetDisplacements(KRPartDisplacements* pDisplacements);
    KRPartDisplacements* GetDisplacements() { return m_pDisplacements; }
    const KRPartDisplacements* GetDisplacements() const { return m_pDisplacements; }
    // The displaced nodes when the part's attributes show displacements and
    // the part has a displacement holder, else the undeformed nodes.
    const KRNodes* GetCurrentNodes(bool* pbDisplaced = nullptr) const;
    KRNodes* GetDisplacedNodes();
    const KRNodes* GetDisplacedNodes() const;
    void SetScalarResult(KRPartScalarResult* pResult);
    KRPartScalarResult* GetScalarResult() { return m_pScalarResult; }
    const KRPartScalarResult* GetScalarResult() const { return m_pScalarResult; }
    void SetContourLines(KRPartContourLines* pContourLines);
    KRPartContourLines* GetContourLines() { return m_pContourLines; }
    const KRPartContourLines* GetContourLines() const { return m_pContourLines; }
    void SetItemColors(KRPartItemColors* pItemColors);
    KRPartItemColors* GetItemColors() { return m_pItemColors; }
    const KRPartItemColors* GetItemColors() const { return m_pItemColors; }
    void SetElementSurfaceVisibilityMasks(const KRUbyteArray& aMasks);
    const KRUbyteArray& GetElementSurfaceVisibilityMasks() const { return m_elementSurfaceVisibilityMasks; }

    // Vector-result holders; slots may be empty.
    bool SetNumVectorResults(int iNumResults);
    int GetNumVectorResults() const { return m_apVectors.GetSize(); }
    void SetVectorResult(int iIndex, KRPartVectorResult* pResult);
    int AddVectorResult(KRPartVectorResult* pResult);
    KRPartVectorResult* GetVectorResult(int iIndex);
    const KRPartVectorResult* GetVectorResult(int iIndex) const;
    int GetVectorIndex(const KRResultID& id) const;
    KRPartVectorResult* GetVectorResultByID(const KRResultID& id);
    const KRPartVectorResult* GetVectorResultByID(const KRResultID& id) const;
    int DeleteVectorResult(int iIndex);

    // Element-result holders, the same way.
    bool SetNumElementResults(int iNumResults);
    int GetNumElementResults() const { return m_apElementResults.GetSize(); }
    void SetElementResult(int iIndex, KRPartElementResult* pResult);
    int AddElementResult(KRPartElementResult* pResult);
    KRPartElementResult* GetElementResult(int iIndex);
    const KRPartElementResult* GetElementResult(int iIndex) const;
    int GetElementResultIndex(const KRResultID& id) const;
    KRPartElementResult* GetElementResultByID(const KRResultID& id);
    const KRPartElementResult* GetElementResultByID(const KRResultID& id) const;
    int DeleteElementResult(int iIndex);

    // Render data (shared) and render parts.
    KRVizDataIFS* GetVizDataIFS() { return m_pVizDataIFS.p(); }
    const KRVizDataIFS* GetVizDataIFS() const { return m_pVizDataIFS.p(); }
    void SetVizDataIFS(KRVizDataIFS* pIFS) { m_pVizDataIFS = pIFS; }
    KRVizDataVertices* GetVizDataVertices() { return m_pVizDataVertices.p(); }
    const KRVizDataVertices* GetVizDataVertices() const { return m_pVizDataVertices.p(); }
    void SetVizDataVertices(KRVizDataVertices* pVertices) { m_pVizDataVertices = pVertices; }
    KRVizPartBundle& GetVizPartBundle() { return m_vizPartBundle; }
    const KRVizPartBundle& GetVizPartBundle() const { return m_vizPartBundle; }
    KRVizPartBundle& GetUndeformedVizPartBundle() { return m_undeformedVizPartBundle; }
    const KRVizPartBundle& GetUndeformedVizPartBundle() const { return m_undeformedVizPartBundle; }

    // Index data of a part made from an indexed face set; triangleKeys gets
    // the source index (or polygon index) of every triangle.
    void SetFromIFS(const KRIFS& ifs, zvl::Array<unsigned int>* triangleKeys);
    // Vertex data from the displaced nodes; copyFrom is the equal part whose
    // index data this part shares (needed for expanded elements).
    void SetVizDataVerticesFromDisplacements(const KRPart* copyFrom);
    void SetVizDataVerticesFromModeShapeDisplacements(float fFactor);
    bool HasExpandedElements() const;

    // Drops what only building render parts needs; holders, box and render
    // parts stay.
    void FreeAllMemoryNotNeededForVisualization();

    // Features of this part (KROPartFeatureExtraction.cpp). The data part
    // does the geometry on the nodes the part shows (interpolated in a
    // mode-shape frame), with the frame's state results; the feature's plane
    // moves into the part's space and each new result (owned by the caller,
    // null when nothing resulted) carries the part's index, id and matrix.
    KRFeatureExtractionResult* ComputeCutPlane(const KRCutPlaneParameters& params) const;
    KRFeatureExtractionResult* ComputeUndeformedCutPlane(const KRCutPlaneParameters& params) const;
    // Samples the mapped results onto the cut surface's nodes, into the
    // scalar and vector results pFeatureExtRes holds.
    bool ComputeCutSurface(const KRCutSurfaceParameters& params, KRFeatureExtractionResult* pFeatureExtRes) const;
    KRFeatureExtractionResult* ComputeIsoSurface(const KRIsoSurfaceParameters& params) const;
    KRFeatureExtractionResult* ComputeIsoVolume(const KRIsoVolumeParameters& params) const;

    // Particle tracing through this part (KROPartParticleTrace.cpp). The
    // per-part view the methods read: false when a piece is missing.
    bool PopulateParticlePartParams(const KRParticleComputeStatus& status, KRParticlePartParams* pParams) const;
    // Traces from startStatus until the particle stops, leaves the part, passes
    // fMaxTime (undefined: no limit) or iMaxNumPoints are made; appends the
    // points (the start first, world space) and returns their number, -1 when
    // a step fails (then nothing is appended to paPositions). The optional
    // arrays get each point's time, mapped scalar and orientation.
    int ComputeParticleTrace(KRParticleTraceMethod* pMethod, int iMaxNumPoints, double fMaxTime, bool bBackward,
                             const KRParticleComputeStatus& startStatus, KRParticleComputeStatus* pOutStatus,
                             KRVectorArray* paPositions, KRRealArray* pafTimes, KRRealArray* pafMapScalars,
                             KRVectorArray* paOrientations, int* piLastElementIndex, KRVector* pLastVelocity) const;

    // Whether the drawable looks like a closed surface: the mean of its
    // normals (outward on a closed surface, so they nearly cancel) is
    // shorter than 0.4. Never without normals.
    static bool IsClosedDrawableGeo(const zvl::DrawableGeo* pGeo);

    // ---- boxes, transformations and value ranges (KROPartBoxes.cpp) ----
    // Attribute matrix times own matrix (the own matrix acts first); false
    // when transformations are off or the part has neither matrix.
    bool GetCurrentTransformationMatrix(KRMatrix4* pMatrix) const;
    void UpdateCurrentTransformationMatrix(KRDataState* pState);
    // False when the part draws nothing; the stored box must not be dirty
    // when it is asked for.
    bool GetLocalBoundingBox(KRBox* pBox, bool bUseStoredBox) const;
    bool GetBoundingBox(KRBox* pBox, bool bLocal, bool bUseStoredBox) const;
    bool GetNodesBoundingBox(KRBox* pBox) const;
    bool ComputeBoundingBox(bool bForce);
    bool ComputeShaderBasedModeShapeAnimationBoundingBox(float fFactor);
    void SetBoundingBox(const KRBox& box);
    const KRBox& GetStoredBoundingBox() const { return m_boundingBox; }
    KRFringesDisplayType GetFringesDisplayType() const;
    KRFEMResultMappingType GetFringesResultMapping() const;
    bool GetScalarMinMax(const KRResultID& id, KRRealMinMax* pMinMax, bool bVisibleItems, bool bCurrentMapping) const;
    bool GetVectorMinMax(KRRealMinMax* pMinMax, const KRResultID& id) const;
    bool GetDisplacementMinMax(KRRealMinMax* pMinMax) const;

    // ---- primitive numbering (KROPartQueries.cpp) ----
    // Triangles, then line segments, then points.
    int GetNumPolygons() const;
    int GetNumConnects() const;
    int GetNumPolygonVertices(int iPolygon) const;
    // Node indices of the polygon's corners (new array, caller owns it).
    KRIntArray* GetPolygonConnects(int iPolygon) const;
    // Node index of one corner without an array; -1 for no such corner.
    int GetPolygonNode(int iPolygon, int iCorner) const;
    int GetSourceIndex(int iPolygon) const;
    int GetElementFromPolygon(int iPolygon) const { return GetSourceIndex(iPolygon); }
    unsigned char GetSourceSubIndex(int iPolygon) const;
    int GetElementNodeFromPolygonNode(int iPolygon, int iCorner) const;
    // The node of every corner in corner order (the array is emptied first).
    void GetConnectsOrigIndices(KRIntArray* paiNodes) const;
    // ---- end of primitive numbering ----

    // ---- element, node and edge queries (KROPartItemQueries.cpp) ----
    int GetNumElements() const;
    int GetNumNodes() const;
    // Triangle t owns edges 3t..3t+2, segment j edge 3T + j; points none.
    int GetPolygonStartEdgeIndex(int iPolygon) const;
    int GetPolygonFromEdgeIndex(int iEdge) const;
    // Writes nothing for an index that is no edge.
    void GetNodesFromEdgeIndex(int iEdge, int* piNode0, int* piNode1) const;
    // Appends the polygons drawn from the element; the array's item count.
    int GetPolygonsFromElement(int iElement, KRIntArray* paiPolygons) const;
    int GetElementFromID(int iID) const;
    int GetElementID(int iElement, bool bIndexPlusOne) const;
    int GetNodeFromID(int iID) const;
    int GetNodeID(int iNode, bool bIndexPlusOne) const;
    bool ComparePartOrigin(const KRPart& other) const;
    // As drawn (displacement at the scale in force, or at the mode-shape
    // factor) or true (displacement unscaled), optionally transformed.
    KRVector GetCurrentNode(int iNode, bool bAsDisplayed, bool bTransform) const;
    KRVector GetPolygonNormal(int iPolygon) const;
    KRVector GetPolygonCentroid(int iPolygon, bool bAsDisplayed) const;
    KRVector GetElementCentroid(int iElement, bool bAsDisplayed, bool bTransform) const;
    // Volume of a volume element by the divergence theorem over its faces
    // triangles; 0 for other types, undefined without elements.
    double GetElementVolume(int iElement, bool bAsDisplayed, bool bTransform) const;
    bool ComputeShrunkenNodes(int iElement, KRVector* pPositions, int iNumPositions, float fFactor) const;
    // Exterior surface of the element (optionally holding the node) whose
    // centroid lies closest to the point. Answers only for parts without
    // render index data.
    bool GetClosestVisibleElementSurface(int iElement, const KRVector& point, unsigned char* pubSurface,
                                         int* piNode) const;
    bool GetElementDrawPos(int iElement, const KRVector& point, KRVector* pPosition, bool bTransform) const;
    bool GetElementNodeDrawPos(int iElement, unsigned char ubLocalNode, const KRVector& point,
                               KRVector* pPosition) const;
    // Elements the fringe result's scalar filter leaves visible.
    bool GetVisibleElementsBasedOnFiltering(KRIntArray* paiElements) const;

    // Recomputes the contour lines from the frame set's settings and legend
    // of their result; drops them when the part draws nothing
    // (KROPartContourLinesCompute.cpp).
    void UpdateContourLines();

    // ---- item positions, values and highlights (KROPartItems.cpp) ----
    // Position of a node (1), polygon centre (2), element centroid (4),
    // element node (5) or the whole part (9) with an optional part-local
    // offset, after the current transformation; false for other kinds and
    // when the data needed is missing.
    bool GetItemPosition(KRItemType eType, const KRPartItem& item, const KRVector* pOffset, KRVector* pPosition) const;
    bool GetItemBoundaryPosition(KRItemType eType, const KRPartItem& item, const KRVector& boundaryPoint,
                                 const KRVector* pOffset, KRVector* pPosition) const;
    // The part-local offset of a global point; whole-part items only.
    bool ComputeItemOffsetFromGlobalCoordinate(KRItemType eType, const KRPartItem& item, const KRVector& global,
                                               KRVector* pOffset) const;
    // The fringe result's value at a node, element or element node; false
    // (and DBL_MAX) without a defined value.
    bool GetItemScalarValue(KRItemType eType, const KRPartItem& item, double* pfValue, bool* pbDerived) const;
    const KRColorLegend* GetCurrentLegend() const;
    // Appends the valid new indices of one kind; the number taken.
    int AddHighlightItems(KRItemType eType, const KRIntArray& aiItems, const KRIntArray& aiSubItems);
    bool DeleteHighlightItems(KRItemType eType, const KRIntArray& aiItems, const KRIntArray& aiSubItems);
    int AddHighlight3DCoordinates(const KRVectorArray& aPoints);
    bool DeleteHighlight3DCoordinates(const KRVectorArray& aPoints);
    void DeleteAllHighlightItems();
    // Null until the first highlight is added.
    const KRPartHighlightItems* GetHighlightItems() const { return m_pHighlightItems; }
    // ---- end of item positions, values and highlights ----

    // ---- render parts, their look and fringe texture coordinates
    //      (KROPartZvlParts.cpp, KROPartEffects.cpp, KROPartTextureCoordinates.cpp) ----
    // Rebuilds the render-part bundle from the index and vertex data: which
    // parts exist follows the draw style; with batching on, triangles and
    // lines go to the frame's part optimizer instead. pReusePart (may be
    // null) lends its triangle texture coordinates under shader-based
    // mode-shape animation. False, bundle empty, without index data, vertex
    // data or attributes.
    bool UpdateZvlParts(KRFrameSet* pFrameSet, KRFrameSetPartAttributes* pAttributes, const KRPart* pReusePart,
                        int iNumVisibleVectors);
    // A named render part drawing the indices (the 16-bit copy when given)
    // over the vertices; null when both arrays are empty. The source type
    // says whose undisplaced arrays go with the vertices.
    zvl::ref<zvl::Part> CreateZvlPart(const KRString& sName, const zvl::Array<unsigned int>* pIndices,
                                      const zvl::Array<unsigned short>* pIndicesUShort,
                                      zvl::PrimitiveType primitiveType, zvl::PrimitiveType sourcePrimitiveType,
                                      const zvl::Array<zvl::Vector3<float>>* pVertices,
                                      const zvl::Array<zvl::Vector3<float>>* pNormals,
                                      const zvl::Array<zvl::Vector2<float>>* pTextureCoords, bool bUseVBOs,
                                      bool bNoUndisplacedAttributes, const zvl::BoundingBox* pBox,
                                      const unsigned long* pulMaxVertexIndex) const;
    // "PartIdx <part index> : <name>".
    void SetPartName(zvl::Part* pPart, const KRString& sName) const;
    // The render parts, and those of the undeformed overlay while the frame
    // set shows it, appended to a model list in bundle order.
    void AppendVisiblePartsToModel(zvl::ModelBasicList* pModel) const;
    // Null when the part has no current transformation and no visual priority.
    zvl::ref<zvl::Transform> CreateZvlTransform(const KRFrameSetPartAttributes& attributes) const;
    // The texture coordinates of the first render part of the type that has a
    // drawable (may be null); null without such a part.
    const zvl::Array<zvl::Vector2<float>>* GetTextureCoordinatesForZvlPart(KRVizPartBundle::PartType type) const;

    zvl::ref<zvl::Effect> GetEffectTriangles(KRFrameSet* pFrameSet, KRFrameSetPartAttributes* pAttributes,
                                             bool bFringesActive, KRColorLegend* pLegend);
    // Fixed-function pipeline only: whether the fringe texture shows some of
    // this part's values transparent, so its triangles sort as transparent.
    bool PartHasTransparentScalarMapping(const KRFrameSetPartAttributes* pAttributes) const;
    void UpdateZvlEffectsOnGeometry(KRFrameSet* pFrameSet, KRFrameSetPartAttributes* pAttributes);
    void UpdateZvlPartPriorities(KRFrameSetPartAttributes* pAttributes);
    void ConfigureTransparentCulling(KRFrameSetPartAttributes* pAttributes);
    void UpdateSourceInfoInZvlParts();
    void UpdateVisualHintsInZvlParts(const KRFrameSet& frameSet, const KRFrameSetPartAttributes& attributes);

    // Per drawn vertex the legend texture coordinate of the scalar value the
    // mapping puts there (node, element, element node, element surface);
    // vertices no value reaches keep the undefined colour's coordinate.
    zvl::ref<zvl::Array<zvl::Vector2<float>>> CreateResultVertexTextureCoordinates(
        const KRFrameSet* pFrameSet, KRFEMResultMappingType mapping, unsigned long ulNumVertices,
        const KRColorLegend& legend, const KRPartScalarResult& scalarResult, const zvl::Array<unsigned int>& indices,
        unsigned int numVerticesPerPrimitive, const zvl::Array<unsigned int>& vertexNodeIndices,
        const zvl::Array<unsigned int>* primitiveSourceElementIndices,
        const zvl::Array<unsigned char>* primitiveSourceElementSurfaceLocalIndices) const;
    // ---- end of render parts ----

    // ---- vector glyphs (KROPartVectors.cpp) ----
    // One drawable of glyphs for the vector result, placed at its items
    // (nodes, element centroids, element nodes, element-face centroids) and
    // drawn as the settings say; pVectorTransformation (may be null) turns
    // every vector as a direction. iNumVisibleVectorsInFrame is the frame's
    // total of GetNumVisibleVectors, against which the settings' maximum
    // count thins the vectors. Null when there is nothing to draw.
    zvl::ref<zvl::Drawable> CreateVectorDrawable(const KRPartVectorResult& vectorResult,
                                                 const KRVectorSettings& settings,
                                                 KRColorLegend* pColorByScalarLegend,
                                                 const zvl::Matrix4<float>* pVectorTransformation,
                                                 int iNumVisibleVectorsInFrame) const;
    // Vectors of the result that the part would draw before thinning: the
    // referenced, defined, non-zero ones within the visible range.
    int GetNumVisibleVectors(KRResultID resultID) const;
    // Sets to 1 the element-node slots (one byte per slot of the part's
    // elements) that the primitives use: primitive p of uiNodesPerPrimitive
    // vertices comes from element aSourceElements[p], its vertices are the
    // entries of aPrimitiveIndices, which name vertices whose nodes
    // aVertexToNode gives.
    void GetReferencedElementNodes(const zvl::Array<unsigned int>& aPrimitiveIndices, unsigned int uiNodesPerPrimitive,
                                   const zvl::Array<unsigned int>& aSourceElements,
                                   const zvl::Array<unsigned int>& aVertexToNode,
                                   zvl::Array<unsigned char>* pReferencedElementNodes) const;
    // ---- end of vector glyphs ----
    // ---- quick updates and the undeformed overlay (KROPartQuickUpdate.cpp,
    //      KROPartUndeformed.cpp) ----
    // Patches the existing render parts for a change that needs no new index
    // data (hints, texture, transform, legend, node positions); rebuilds them
    // where the task asks it or batching is on. Invisible parts are skipped.
    // iNumVisibleVectors: the frame's total of GetNumVisibleVectors.
    void QuickUpdate(KRQuickUpdateTask task, int iNumVisibleVectors);
    // New vertex positions (and triangle normals) from the shown nodes over
    // the existing index data; the triangle vertex array is replaced, the
    // line and point arrays are rewritten in place.
    void UpdateNodesChanged(KRFrameSetPartAttributes* pAttributes);
    // The undeformed overlay (lines, element or outline mesh, points at the
    // undeformed nodes, one colour); with a reuse part its overlay's render
    // parts are shared. False, bundle empty, when the frame set does not show
    // the undeformed model or data or attributes are missing.
    bool UpdateZvlPartsForUndeformedModel(KRFrameSet* pFrameSet, KRFrameSetPartAttributes* pAttributes,
                                          const KRPart* pReusePart);
    // Per vertex the undeformed position of its node.
    zvl::ref<zvl::Array<zvl::Vector3<float>>> CreateUndisplacedVertexArray(
        const zvl::Array<zvl::Vector3<float>>* origVertexArray,
        const zvl::Array<unsigned int>* sourceVertexIndices) const;
    // Only the vertices the indices use, in ascending vertex order, at their
    // nodes' undeformed positions; compactIndices (sized as indices) address
    // the result.
    zvl::ref<zvl::Array<zvl::Vector3<float>>> CreateCompactUndisplacedVertexArray(
        const zvl::Array<unsigned int>* indices, const zvl::Array<zvl::Vector3<float>>* origVertexArray,
        const zvl::Array<unsigned int>* sourceVertexIndices, zvl::Array<unsigned int>* compactIndices) const;
    void UpdateZvlEffectsOnGeometryUndeformedModel(KRFrameSet* pFrameSet, KRFrameSetPartAttributes* pAttributes);
    // ---- end of quick updates and the undeformed overlay ----
    // ---- element flags and set extraction (KROPartElementFlags.cpp) ----
    // One flag byte per element from the frame generator (visible sets,
    // visibility result, scalar filter); null when none of them applies.
    zvl::ref<zvl::Array<unsigned char>> GetElementFlags() const;
    // Adds the elements in the partitioner's region (moved into the part's
    // space), honouring the generator's element visibility when asked; false
    // without a data part.
    bool ExtractSet(const KRPartitioner* pPartitioner, KRDataSet* pSet, bool bUseElementFlags) const;
    // ---- end of element flags and set extraction ----
    // ---- picking and point location (KROPartPicking.cpp) ----
    // The ray (world space) goes into the part's space; hits come back as
    // world-space items. Pick empties the result first; with bMultipleHits
    // false only the nearest hit is kept. True when something was hit.
    bool Pick(const zvl::Ray& ray, KRPickResult* pPickResult, bool bMultipleHits) const;
    // The geometry actually drawn, the ray already in part space: the
    // shader-animated mode-shape geometry, the source primitives, or the
    // triangles, lines and points render parts.
    bool DoPickZvlParts(const zvl::Ray& ray, KRPickResult* pPickResult, bool bMultipleHits) const;
    // Expanded elements (beams drawn as solids) are not picked: always false.
    bool PickExpandedElements(const zvl::Ray& ray, KRPickResult* pPickResult) const;
    bool PickShaderBasedModeShapePart(const zvl::Ray& ray, KRPickResult* pPickResult, bool bMultipleHits) const;
    bool DoPickSourceTriangles(const zvl::Ray& ray, KRPickResult* pPickResult, bool bMultipleHits) const;
    bool DoPickSourceLines(const zvl::Ray& ray, KRPickResult* pPickResult, bool bMultipleHits) const;
    bool DoPickSourcePoints(const zvl::Ray& ray, KRPickResult* pPickResult, bool bMultipleHits) const;
    // One render part's drawable; its type says where its primitives start
    // in the polygon numbering. False for a null drawable.
    bool PickDrawableGeo(const zvl::Ray& ray, const zvl::DrawableGeo* pGeo, KRVizPartBundle::PartType eType,
                         KRPickResult* pPickResult, bool bMultipleHits) const;
    // The polygon's node nearest to the point (part-local), and for two or
    // more corners its nearest edge; nothing written for a polygon without
    // nodes or with a corner outside the nodes.
    void FindClosestNodeAndEdge(int iPolygon, const KRVector& point, int* piNode, int* piEdge) const;
    // The element holding the world-space point, through the data part's
    // search tree when asked and there is one.
    bool FindElementFromPoint(const KRVector& point, int* piElementIndex, int* piSurfaceIndex, double fTolerance,
                              double* pfDistance, bool bUseSearchTree) const;
    // ---- end of picking and point location ----

protected:
    void CopyMembers(const KRPart& other);

    int m_iPartIndex;
    KRPartInstanceID m_partID;
    KRBox m_boundingBox;
    KRMatrix4* m_pTransformationMatrix;
    KRNodes* m_pNodes;
    KRPartDisplacements* m_pDisplacements;
    KRPartScalarResult* m_pScalarResult;
    KRPartVectorResultPtrArray m_apVectors;
    KRPartElementResultPtrArray m_apElementResults;
    KRPartContourLines* m_pContourLines;
    KRPartItemColors* m_pItemColors;
    KRDataFEMPart* m_pDataPart;
    KRFrame* m_pParentFrame;
    zvl::ref<KRVizDataIFS> m_pVizDataIFS;
    zvl::ref<KRVizDataVertices> m_pVizDataVertices;
    KRVizPartBundle m_vizPartBundle;
    KRVizPartBundle m_undeformedVizPartBundle;
    KRUbyteArray m_elementSurfaceVisibilityMasks;
    // Owned; never copied to clones.
    KRPartHighlightItems* m_pHighlightItems;
};
