// The per-part step of the visualization model update: a display part's
// elements (or indexed face set) become its render index and vertex data.
// Every stage works on contiguous arrays produced in one pass by the surface
// extractor, the vertex splitters and compactor and the edge extractors.

#include "DisplayModel/KROUpdateFrameVizPartsFunctor.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataFEMSurfaceExtractor.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRONodesValueArray.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartResults.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"
#include "KROZvlTriangleVertexSplitter.h"
#include "zvlAssert.h"
#include "zvlConstants.h"
#include "zvlFunctorRange.h"
#include "zvlOutlineEdgeExtractor.h"
#include "zvlTimer.h"
#include "zvlTriangleMeshEdgeExtractor.h"
#include "zvlVertexCompactor.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

namespace {

typedef zvl::Array<unsigned int> KRPartVizUIntArray;

// The frame set stores its angles in degrees while the splitter and the outline extractor get
// radians: 180 becomes pi, 30 about 0.5236.
double KRPartVizRadians(double dDegrees)
{
    return dDegrees * M_PI / 180.0;
}

// Whole milliseconds of the lap.
int KRPartVizLapMs(zvl::Timer& timer)
{
    // The cast truncates: a lap of 0.0029 s counts as 2, and a step shorter than one millisecond
    // adds 0 to its timing.
    return static_cast<int>(timer.lapTime() * 1000.0);
}

// False both for a part with no type and for one whose type is unknown, so callers can rely on the
// type they read next applying to the whole part.
bool KRPartVizHasSingleType(const KRDataFEMElements* pElements)
{
    const KRFEMElementType type = pElements->GetSingleElementType();
    return type != KRFEM_NULL_ELEMENT && type != KRFEM_UNKNOWN_ELEMENT;
}

// With these types each surface triangle is a complete element face, so no key is needed to tell
// which triangles belong together. A quad face, in contrast, consists of two triangles that must
// be treated as one.
bool KRPartVizOnlyTriangleFaces(const KRDataFEMElements* pElements)
{
    const KRFEMElementType type = pElements->GetSingleElementType();
    return type == KRFEM_TRIANGLES || type == KRFEM_TETRAHEDRONS;
}

// Every index gets a vertex of its own: the values are picked through the
// indices and the indices become 0, 1, 2, ...
template <typename T>
zvl::ref<zvl::Array<T>> KRPartVizPickPerIndex(const zvl::Array<T>& values, const KRPartVizUIntArray& indices)
{
    // Values {a, b, c} with indices {2, 0, 2} give {c, a, c}. The indices are only read here; the
    // caller replaces them with KRPartVizConsecutive once every per-vertex array has been picked
    // through the old ones.
    zvl::ref<zvl::Array<T>> picked = new zvl::Array<T>(indices.size());
    const size_t iNumValues = values.size();
    for (size_t i = 0; i < indices.size(); ++i)
    {
        const unsigned int v = indices[i];
        // An index out of range asserts and then yields a default value, so the result keeps one
        // entry per index.
        ZVL_ASSERT(v < iNumValues);
        (*picked)[i] = v < iNumValues ? values[v] : T();
    }
    return picked;
}

zvl::ref<KRPartVizUIntArray> KRPartVizConsecutive(size_t iCount)
{
    zvl::ref<KRPartVizUIntArray> indices = new KRPartVizUIntArray(iCount);
    indices->setConsecutive(0u);
    return indices;
}

unsigned long KRPartVizMaxIndex(size_t iNumVertices)
{
    // The subtraction is unsigned, so a count of 0 would wrap to a huge index without the test. 8
    // vertices give 7.
    return iNumVertices > 0 ? static_cast<unsigned long>(iNumVertices - 1) : 0;
}

// Node line indices through the node-to-vertex map; false when a node has
// no vertex.
zvl::ref<KRPartVizUIntArray> KRPartVizMapNodesToVertices(const KRPartVizUIntArray& nodeIndices,
                                                         const std::vector<unsigned int>& nodeToVertex)
{
    // One output per input in the same order, so the two ends of each line stay next to each
    // other.
    zvl::ref<KRPartVizUIntArray> mapped = new KRPartVizUIntArray(nodeIndices.size());
    for (size_t i = 0; i < nodeIndices.size(); ++i)
    {
        const unsigned int n = nodeIndices[i];
        const unsigned int v = n < nodeToVertex.size() ? nodeToVertex[n] : zvl::UNDEFINED_UINT;
        // Both a node beyond the map and one marked undefined end up here. Index 0 is written for
        // them to keep the array complete and its line pairs aligned.
        ZVL_ASSERT(v != zvl::UNDEFINED_UINT);
        (*mapped)[i] = v == zvl::UNDEFINED_UINT ? 0u : v;
    }
    return mapped;
}

// Line or point node indices become vertex indices over the used nodes
// only; with bOwnVertices every index gets a vertex of its own. The input
// is held here, as it may be the array that *pIndices replaces.
void KRPartVizCompactPrimitives(zvl::ref<KRPartVizUIntArray> nodeIndices, const zvl::ValueArray<zvl::Vec3f>& positions,
                                bool bOwnVertices, zvl::ref<KRPartVizUIntArray>* pIndices,
                                zvl::ref<KRPartVizUIntArray>* pOrigIndices,
                                zvl::ref<KRVizDataVertices::VertexArray>* pVertices)
{
    // With nothing to draw the three outputs keep what they held before the call.
    if (nodeIndices.isNull() || nodeIndices->empty()) return;
    zvl::VertexCompactor compactor(*nodeIndices, positions);
    *pIndices = compactor.indices();
    *pOrigIndices = compactor.perVertexOriginalIndices();
    *pVertices = compactor.vertexArray();
    if (!bOwnVertices) return;
    // This refers to the array *pIndices holds, so the vertices and the original indices have to
    // be picked before *pIndices is replaced. Indices {0, 1, 1, 2} over 3 vertices turn into 4
    // vertices with indices {0, 1, 2, 3}.
    const KRPartVizUIntArray& indices = **pIndices;
    *pVertices = KRPartVizPickPerIndex(**pVertices, indices);
    *pOrigIndices = KRPartVizPickPerIndex(**pOrigIndices, indices);
    *pIndices = KRPartVizConsecutive(indices.size());
}

} // namespace

// Reads everything that is the same for all parts once: the element visibility mask and criterion
// and the angles in radians. Null pointers are tolerated here, and operator() refuses to run with
// them.
KRUpdateFrameVizPartsFunctor::KRUpdateFrameVizPartsFunctor(const KRFrameGenerator* pGenerator, const KRFrame* pFrame,
                                                           int iFrameIndex, KRUpdateFrameVizPartsFunctorTiming* pTiming)
    : m_pGenerator(pGenerator),
      m_pFrame(pFrame),
      m_pFrameSet(pFrame ? pFrame->GetParent() : nullptr),
      m_pTiming(pTiming),
      m_iFrameIndex(iFrameIndex),
      m_dNormalEdgeThreshold(0.0),
      m_dOutlineCreaseAngle(0.0),
      m_dMaximumOutlineCreaseAngle(DBL_MAX),
      m_ubElementVisibleMask(pGenerator ? pGenerator->GetElementVisibleMask() : 0),
      m_ubElementVisibleCriterion(pGenerator ? pGenerator->GetElementVisibleCriterion() : 0)
{
    ZVL_ASSERT_RETURN(m_pFrameSet, );
    const KRFrameSetAttributes& attributes = m_pFrameSet->GetAttributes();
    m_dNormalEdgeThreshold = KRPartVizRadians(attributes.GetNormalEdgeThresholdDegrees());
    m_dOutlineCreaseAngle = KRPartVizRadians(attributes.GetOutlineCreaseAngleDegrees());
    const double dMaximum = attributes.GetMaximumOutlineCreaseAngleDegrees();
    // An undefined maximum leaves DBL_MAX in place, which the build methods take as "no upper
    // limit" and then do not pass to the outline extractor.
    if (!KRIsUndefined(dMaximum)) m_dMaximumOutlineCreaseAngle = KRPartVizRadians(dMaximum);
}

// Builds the parts whose indices lie in the half-open range, cut off at the frame's number of
// parts. A range of 4 to 8 in a frame with 6 parts builds parts 4 and 5.
void KRUpdateFrameVizPartsFunctor::operator()(const zvl::FunctorRange<int>& range) const
{
    // The methods called from here use these four pointers without testing them again.
    ZVL_ASSERT_RETURN(m_pGenerator && m_pFrame && m_pFrameSet && m_pTiming, );
    // The functor is const but the frame's parts are what it builds.
    KRFrame* pFrame = const_cast<KRFrame*>(m_pFrame);
    const int iNumParts = pFrame->GetNumParts();
    for (int i = range.begin(); i < range.end() && i < iNumParts; ++i)
        BuildPart(pFrame->GetPart(i));
}

// Returns the part whose visualization data can stand in for this one's, or null when this part
// needs a build of its own. BuildPart and BuildsFromDisplacedElements both ask here, so they reach
// the same decision.
KRPart* KRUpdateFrameVizPartsFunctor::EqualPartTaken(KRPart* pPart) const
{
    KRPart* pEqualPart = m_pGenerator->FindEqualPart(pPart->GetID(), m_iFrameIndex);
    // Scalar filtering and a visibility result select the elements to draw, so the data of another
    // part may hold a different selection. A negative result ID means there is none.
    if (!pEqualPart || m_pGenerator->IsScalarFilteringEnabledForPart(pPart->GetFrameSetPartIdent()) ||
        m_pGenerator->GetVisibilityResultID() >= 0)
        return nullptr;
    // Expanded elements are built again in every frame they are displaced in.
    const KRDataFEMPart* pDataPart = pPart->GetDataPart();
    const KRDataFEMElements* pElements = pDataPart ? pDataPart->GetElements() : nullptr;
    // All three must hold: a displacement is selected, the part has displacement data and its
    // attributes ask for it.
    const bool bDisplaced = m_pGenerator->GetDisplacementID() >= 0 && pPart->GetDisplacements() &&
                            pPart->GetPartAttributes()->GetPartAttributes().GetDisplacements();
    return bDisplaced && pElements && pElements->GetExpansionManager() ? nullptr : pEqualPart;
}

// Tells in advance whether BuildPart would go to BuildFromElements for a part with displacements
// switched on. It repeats the order of BuildPart's branches (visible, no equal part, no face set,
// elements present), so a change to one has to be made in the other.
bool KRUpdateFrameVizPartsFunctor::BuildsFromDisplacedElements(KRPart* pPart) const
{
    const KRDataFEMPart* pDataPart = pPart ? pPart->GetDataPart() : nullptr;
    const KRFrameSetPartAttributes* pFSAttributes = pPart ? pPart->GetPartAttributes() : nullptr;
    if (!pDataPart || !pFSAttributes)
        return false;
    const KRPartAttributes& attributes = pFSAttributes->GetPartAttributes();
    return attributes.GetVisible() && attributes.GetDisplacements() && !EqualPartTaken(pPart) &&
           !pDataPart->GetIFS() && pDataPart->GetElements();
}

// Chooses the source of the part's data in a fixed order: an equal part, then the indexed face
// set, then the elements, then nothing. A hidden part returns early and keeps whatever data it
// had.
void KRUpdateFrameVizPartsFunctor::BuildPart(KRPart* pPart) const
{
    ZVL_ASSERT_RETURN(pPart, );
    const KRDataFEMPart* pDataPart = pPart->GetDataPart();
    ZVL_ASSERT_RETURN(pDataPart, );
    // The elements' node indices are looked up in the part's nodes during the build, so both have
    // to be the same object.
    ZVL_ASSERT(pPart->GetNodes() == pDataPart->GetNodes());
    const KRFrameSetPartAttributes* pFSAttributes = pPart->GetPartAttributes();
    ZVL_ASSERT_RETURN(pFSAttributes, );
    const KRPartAttributes& attributes = pFSAttributes->GetPartAttributes();
    if (!attributes.GetVisible()) return;

    const KRDataFEMElements* pElements = pDataPart->GetElements();
    const bool bDisplaced =
            m_pGenerator->GetDisplacementID() >= 0 && pPart->GetDisplacements() && attributes.GetDisplacements();
    const bool bModeShapeFrame = m_pFrame->GetFrameType() == KR_FRAME_TYPE_MODE_SHAPE;
    const bool bShaderModeShape = m_pFrameSet->GetShaderBasedModeShapeAnimationActive();

    if (KRPart* pEqualPart = EqualPartTaken(pPart))
    {
        // The index data is taken unchanged in every case below. The vertices set afterwards must
        // therefore have the order and number those indices were made for. The equal part has to
        // be built before this point, because what it holds now is what gets taken.
        pPart->SetVizDataIFS(pEqualPart->GetVizDataIFS());
        if (bModeShapeFrame && bShaderModeShape)
        {
            // The shader does the animation in this mode, so the equal part's vertices fit
            // whatever the frame's interpolation factor is.
            pPart->SetVizDataVertices(pEqualPart->GetVizDataVertices());
        }
        else if (bModeShapeFrame)
        {
            // Without the shader the frame's own interpolation factor has to go into the vertices,
            // so they cannot be taken from the equal part.
            pPart->SetVizDataVerticesFromModeShapeDisplacements(m_pFrame->GetModeShapeInterpolationFactor());
        }
        else if (bDisplaced)
        {
            pPart->SetVizDataVerticesFromDisplacements(pEqualPart);
            // Once displaced, the two triangles of a quad face need not lie in one plane, and
            // their differing normals would show the diagonal under flat shading. Faces that are
            // single triangles cannot have this, so they are left out.
            if (!attributes.GetSmooth() && pElements && KRPartVizHasSingleType(pElements) &&
                !KRPartVizOnlyTriangleFaces(pElements))
            {
                KRVizDataIFS* pIFS = pPart->GetVizDataIFS();
                KRVizDataVertices* pVertices = pPart->GetVizDataVertices();
                ZVL_ASSERT(pIFS && pVertices);
                if (pIFS && pVertices && pIFS->hasTriangles() && pIFS->trianglesFlatNormalSourceIndices.notNull() &&
                    pVertices->trianglesVertexNormals.notNull())
                {
                    // Every vertex of one element face carries its source's normal again.
                    const KRPartVizUIntArray& sources = *pIFS->trianglesFlatNormalSourceIndices;
                    KRVizDataVertices::VertexArray& normals = *pVertices->trianglesVertexNormals;
                    // The shorter length bounds the loop, so neither array is overrun if their
                    // sizes differ. With sources {undefined, undefined, 0} only normal 2 changes
                    // and becomes a copy of normal 0.
                    const size_t iNum = sources.size() < normals.size() ? sources.size() : normals.size();
                    for (size_t v = 0; v < iNum; ++v)
                        if (sources[v] != KRVizDataIFS::UNDEFINED_UINT && sources[v] < normals.size())
                            normals[v] = normals[sources[v]];
                }
            }
        }
        else
        {
            // Nothing moves the nodes, so vertices and indices both come from the equal part.
            pPart->SetVizDataVertices(pEqualPart->GetVizDataVertices());
        }
    }
    else if (pDataPart->GetIFS())
    {
        // The face set takes precedence: a part that has elements as well is still built from its
        // face set.
        BuildFromIFS(pPart);
    }
    else if (pElements)
    {
        BuildFromElements(pPart);
    }
    else
    {
        // Clearing both keeps a part that has lost its source from drawing the data of an earlier
        // build.
        pPart->SetVizDataVertices(nullptr);
        pPart->SetVizDataIFS(nullptr);
    }
    // 8. Whichever way the data came: the box of what is drawn (in a
    // shader-animated mode-shape frame the box of the animated positions)
    // and the contour lines on it.
    if (bModeShapeFrame && bShaderModeShape && pPart->GetDisplacements() && attributes.GetDisplacements())
        pPart->ComputeShaderBasedModeShapeAnimationBoundingBox(m_pFrame->GetModeShapeInterpolationFactor());
    else
        pPart->ComputeBoundingBox(true);
    pPart->UpdateContourLines();
    // Counts the parts that got this far; hidden ones have already returned.
    ++m_pTiming->parts;
}

// Reworks the index data that SetFromIFS puts on the part. The indices start out referring to
// nodes and, primitive kind by primitive kind, are replaced by indices into the new vertex arrays,
// with the original node index kept per vertex.
void KRUpdateFrameVizPartsFunctor::BuildFromIFS(KRPart* pPart) const
{
    const KRFrameSetPartAttributes* pFSAttributes = pPart->GetPartAttributes();
    const KRPartAttributes& attributes = pFSAttributes->GetPartAttributes();
    // Filled by SetFromIFS and handed to the mesh edge extractor, where it tells which triangles
    // come from the same polygon. Their common edges are not polygon edges.
    zvl::ref<KRPartVizUIntArray> polygonKeys = new KRPartVizUIntArray;
    pPart->SetFromIFS(*pPart->GetDataPart()->GetIFS(), polygonKeys.p());
    zvl::ref<KRVizDataIFS> ifs = pPart->GetVizDataIFS();
    ZVL_ASSERT_RETURN(ifs.notNull(), );
    zvl::ref<KRVizDataVertices> vertices = new KRVizDataVertices;

    const KRNodes* pNodes = pPart->GetNodes();
    if (attributes.GetDisplacements() && pPart->GetDisplacedNodes()) pNodes = pPart->GetDisplacedNodes();
    // A factor of 0 is the undeformed position of the animation, so the displaced nodes chosen
    // above are dropped again.
    if (!m_pFrameSet->GetShaderBasedModeShapeAnimationActive() &&
        m_pFrame->GetFrameType() == KR_FRAME_TYPE_MODE_SHAPE && m_pFrame->GetModeShapeInterpolationFactor() == 0.0f)
        pNodes = pPart->GetNodes();
    ZVL_ASSERT_RETURN(pNodes, );
    const KRNodesValueArray nodePositions(*pNodes);

    if (ifs->hasTriangles())
    {
        // A node can get several vertices here, where the surface bends by more than the
        // threshold. The index array read by the splitter holds node indices; it holds vertex
        // indices only after setTriangleIndices below.
        KRZvlTriangleVertexSplitter splitter(m_dNormalEdgeThreshold, *ifs->trianglesIndices(), pNodes, nullptr);
        ifs->trianglesVertexOrigIndices = splitter.perVertexOriginalIndices();
        vertices->setTrianglesVertexArray(splitter.vertexArray().p());
        vertices->trianglesVertexNormals = splitter.vertexNormals();
        // The original indices have one entry per vertex, so their size is the vertex count.
        const size_t iNumVertices = ifs->trianglesVertexOrigIndices->size();
        ifs->setTriangleIndices(splitter.triangleIndices().p(), KRPartVizMaxIndex(iNumVertices));
    }
    // The line indices are both input and output. Passing false lets lines that meet at a node
    // share its vertex.
    KRPartVizCompactPrimitives(ifs->linesIndices, nodePositions, false, &ifs->linesIndices,
                               &ifs->linesVertexOrigIndices, &vertices->linesVertexArray);
    KRPartVizCompactPrimitives(ifs->pointsIndices, nodePositions, false, &ifs->pointsIndices,
                               &ifs->pointsVertexOrigIndices, &vertices->pointsVertexArray);
    const KRDrawStyle drawStyle = attributes.GetDrawStyle();
    // The line draw styles are drawn from the mesh edges too, so they need them even when the mesh
    // itself is switched off.
    if ((attributes.GetMesh() || drawStyle == KR_DRAWSTYLE_LINES || drawStyle == KR_DRAWSTYLE_HIDDEN_LINES) &&
        ifs->trianglesIndices())
    {
        zvl::TriangleMeshEdgeExtractor extractor;
        // The triangles already use vertex indices at this point, so the extracted lines can be
        // stored as they are. BuildFromElements extracts over nodes and has to map its lines.
        extractor.setTriangles(*ifs->trianglesIndices(), *polygonKeys);
        ifs->setElementMeshIndices(extractor.lineIndices().p());
    }
    if ((attributes.GetOutlineMesh() || drawStyle == KR_DRAWSTYLE_OUTLINE) && vertices->trianglesVertexArray() &&
        ifs->trianglesIndices())
    {
        // The crease angles are measured on vertex positions, which is why the condition above
        // also asks for the vertex array.
        zvl::OutlineEdgeExtractor extractor(m_dOutlineCreaseAngle, *vertices->trianglesVertexArray());
        if (m_dMaximumOutlineCreaseAngle != DBL_MAX) extractor.setMaxAngleForOutlineEdge(m_dMaximumOutlineCreaseAngle);
        extractor.addPrimitives(3, *ifs->trianglesIndices(), nullptr);
        ifs->setOutlineMeshIndices(extractor.lineIndices().p());
    }
    // Comes after the edge extraction, because the split may give neighbouring triangles separate
    // vertices. No keys are passed, and the triangles are treated as separate faces. The step is
    // skipped when the shader computes the flat normals.
    if (ifs->hasTriangles() && !attributes.GetSmooth() && !m_pFrameSet->GetUseShaderComputedFlatNormals())
        m_pGenerator->SplitNodesForFlatShading(ifs.p(), vertices.p(), true, nullptr, -1);
    pPart->SetVizDataVertices(vertices.p());
}

// Decides what has to be split and extracted, then builds new index and vertex objects aside. They
// are set on the part only at the very end, so the part's previous data stays readable for the
// reuse test and for taking over triangles and edges.
void KRUpdateFrameVizPartsFunctor::BuildFromElements(KRPart* pPart) const
{
    const KRFrameSetPartAttributes* pFSAttributes = pPart->GetPartAttributes();
    const KRPartAttributes& attributes = pFSAttributes->GetPartAttributes();
    const KRDataFEMPart* pDataPart = pPart->GetDataPart();
    const KRDataFEMElements* pElements = pDataPart->GetElements();
    const KRFrameSetAttributes& frameSetAttributes = m_pFrameSet->GetAttributes();
    const int iNumElements = pElements->GetNumElements();

    // 1. Element flags, when anything filters the elements.
    std::vector<unsigned char> elementFlags;
    const bool bScalarFiltering = m_pGenerator->IsScalarFilteringEnabledForPart(pPart->GetFrameSetPartIdent());
    if (m_pGenerator->GetVisibleSetIDs().GetNumItems() > 0 || bScalarFiltering ||
        m_pGenerator->GetVisibilityResultID() >= 0)
    {
        // A negative element count is treated as 0. The flags start at 0 and are filled by
        // ComputeElementFlags.
        elementFlags.assign(static_cast<size_t>(iNumElements > 0 ? iNumElements : 0), 0);
        // A failure leaves the flags as filled so far, which then filter.
        m_pGenerator->ComputeElementFlags(m_pFrame, pPart, elementFlags.data());
    }
    // Null tells the extractor and AddExpandedElements that no element is filtered out.
    const unsigned char* pubFlags = elementFlags.empty() ? nullptr : elementFlags.data();

    // 2.-4. What the build splits and extracts.
    bool bSplitPerElementFace = false;
    const KRScalarAttributes& scalarAttributes = pFSAttributes->GetScalarAttributes();
    // A vertex holds one value, so results that are not per node need separate vertices for each
    // face. If two quads with values 1 and 5 share an edge, its nodes need both values. Averaging
    // at the nodes leaves one value each, so that type needs no split.
    if (scalarAttributes.GetFringes() && scalarAttributes.GetFringesType() != KR_FRINGES_NODE_AVERAGE)
    {
        if (const KRPartScalarResult* pScalar = pPart->GetScalarResult())
        {
            bSplitPerElementFace = pScalar->GetResultMappingType() != KRFEM_RESMAPPING_NODES;
        }
        else if (const KRDatabase* pDatabase = m_pFrameSet->GetDatabase())
        {
            // With no scalar result on the part, the mapping type comes from the database's
            // description of the result that would be shown. If that is not found either, the
            // vertices stay shared.
            const KRResultID id = m_pGenerator->GetEffectiveFringesResultID(pPart->GetFrameSetPartIdent());
            const KRDatabaseMetaData* pMeta = pDatabase->GetMetaData();
            const KRDataResultInfo* pInfo = pMeta ? pMeta->GetScalars().GetByID(id.iID) : nullptr;
            bSplitPerElementFace = pInfo && pInfo->GetMappingType() != KRFEM_RESMAPPING_NODES;
        }
    }
    const bool bFlatShading = !attributes.GetSmooth();
    // Without flat normal interpolation in the renderer every face needs
    // vertices of its own.
    if (bFlatShading && (m_pFrameSet->GetFlatShadingSplitAllVertices() ||
                         !m_pFrameSet->GetOpenGLCapabilities().supportsShaderBasedPipeline()))
        bSplitPerElementFace = true;
    const bool bTextured = pFSAttributes->GetTextureAttributes().GetImage() != nullptr;
    const KRDrawStyle drawStyle = attributes.GetDrawStyle();
    bool bMesh = attributes.GetMesh() || drawStyle == KR_DRAWSTYLE_LINES || drawStyle == KR_DRAWSTYLE_HIDDEN_LINES;
    bool bOutline = attributes.GetOutlineMesh() || drawStyle == KR_DRAWSTYLE_OUTLINE;
    // The undeformed model has a draw style of its own, which can need mesh or outline edges the
    // part's style does not.
    if (frameSetAttributes.GetUndeformedModel() && attributes.GetDisplacements() && pPart->GetDisplacedNodes())
    {
        const KRDrawStyle undeformed = frameSetAttributes.GetUndeformedDrawStyle();
        if (undeformed == KR_DRAWSTYLE_LINES || undeformed == KR_DRAWSTYLE_HIDDEN_LINES) bMesh = true;
        if (undeformed == KR_DRAWSTYLE_OUTLINE) bOutline = true;
    }

    // 5. New index and vertex data.
    zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
    zvl::ref<KRVizDataVertices> vertices = new KRVizDataVertices;
    // These arrays are filled by the extractor along with the primitives and record the element
    // each primitive came from.
    ifs->trianglesSourceElementIndices = new KRPartVizUIntArray;
    ifs->trianglesSourceElementSurfaceLocalIndices = new zvl::Array<unsigned char>;
    ifs->linesSourceElementIndices = new KRPartVizUIntArray;
    ifs->pointsSourceElementIndices = new KRPartVizUIntArray;
    zvl::ref<KRPartVizUIntArray> surfaceKeys;
    // One key per triangle naming its element face. It stays null when no step needs it, and the
    // extractor then has nothing to fill.
    if (bMesh || bFlatShading || bSplitPerElementFace) surfaceKeys = new KRPartVizUIntArray;

    // 6. The nodes.
    const bool bShaderModeShape = m_pFrameSet->GetShaderBasedModeShapeAnimationActive();
    const bool bModeShapeFrame = m_pFrame->GetFrameType() == KR_FRAME_TYPE_MODE_SHAPE;
    const KRNodes* pNodes = pPart->GetNodes();
    if (attributes.GetDisplacements() && pPart->GetDisplacedNodes()) pNodes = pPart->GetDisplacedNodes();
    // Declared out here because pNodes may point to it, and the splitter, the edge extractors and
    // AddExpandedElements read pNodes until the end of the method.
    std::unique_ptr<KRNodes> interpolated;
    if (!bShaderModeShape && bModeShapeFrame)
    {
        const float fFactor = m_pFrame->GetModeShapeInterpolationFactor();
        if (fFactor != 0.0f && pPart->GetNodes() && pPart->GetDisplacedNodes())
        {
            const KRNodes* pUndisplaced = pPart->GetNodes();
            const KRNodes* pDisplaced = pPart->GetDisplacedNodes();
            ZVL_ASSERT(pUndisplaced->GetNumNodes() == pDisplaced->GetNumNodes());
            // Interpolation pairs the nodes one to one. With different counts the nodes chosen
            // above stay in use.
            if (pUndisplaced->GetNumNodes() == pDisplaced->GetNumNodes())
            {
                interpolated.reset(new KRNodes(false, false));
                interpolated->CreateInterpolatedNodes(*pUndisplaced, *pDisplaced, fFactor, false);
                pNodes = interpolated.get();
            }
        }
        else if (fFactor == 0.0f)
        {
            pNodes = pPart->GetNodes();
        }
    }
    ZVL_ASSERT_RETURN(pNodes, );
    const KRNodesValueArray nodePositions(*pNodes);

    KRDataFEMSurfaceExtractor extractor(*pElements);
    // These settings hold for every generate call on this extractor, so triangles, lines, points
    // and a later second pass over the triangles see the same selection of elements.
    extractor.setElementFlagsFilter(pubFlags, m_ubElementVisibleMask, m_ubElementVisibleCriterion);
    extractor.setRemoveInnerSurfaces(m_pGenerator->GetRemoveInnerSurfaces());
    extractor.setUseFirstOrderSurfaces(m_pGenerator->GetUseFirstOrderSurfaces());
    extractor.setElementSurfaceVisibilityMasks(pPart->GetElementSurfaceVisibilityMasks());

    const KRDatabase* pDatabase = m_pFrameSet->GetDatabase();
    const double dScale =
            pDatabase ? pDatabase->GetDisplacementScaleFactor(m_pGenerator->GetDisplacementID()) : 1.0;
    // Compares the part's present data with the inputs of this build. When it matches, the
    // triangle step is skipped and the old triangles are taken over further down.
    const bool bReuseOwn = m_pGenerator->canReuseTriangleData(
            pPart, pNodes, bSplitPerElementFace, bFlatShading, bTextured, m_pGenerator->GetRemoveInnerSurfaces(),
            m_pGenerator->GetUseFirstOrderSurfaces(), dScale, m_dOutlineCreaseAngle);
    const bool bOnlyTriangleFaces = KRPartVizHasSingleType(pElements) && KRPartVizOnlyTriangleFaces(pElements);
    zvl::Timer timer;
    // Keeps the triangles as node indices for the edge extraction, while the index data gets
    // vertex indices. It stays null on reuse and is then generated only if edges are missing.
    zvl::ref<KRPartVizUIntArray> nodeTriangles;
    std::vector<zvl::Vec3f> triangleNormals;

    // Record what shaped the triangle data, for the next build's reuse test.
    KRVizDataPartContext& ctx = ifs->partContext;
    // These values have to describe exactly the inputs used below. A new setting that changes the
    // triangles must be recorded here and compared in the reuse test, or outdated triangles would
    // be kept.
    ctx.elements = pElements;
    ctx.elementsVersion = static_cast<int>(pElements->GetVersion());
    ctx.elementFilterApplied = pubFlags != nullptr;
    // Interpolated nodes die with this build; a later build could get the
    // same address, so they are not recorded and never match.
    ctx.nodes = interpolated ? nullptr : pNodes;
    ctx.nodesVersion = pNodes->GetVersion();
    ctx.displacementScaleFactor = dScale;
    ctx.outlineCreaseAngle = m_dOutlineCreaseAngle;
    ctx.splitPerElementFace = bSplitPerElementFace;
    ctx.flatShading = bFlatShading;
    ctx.textured = bTextured;
    ctx.removeInnerSurfaces = m_pGenerator->GetRemoveInnerSurfaces();
    ctx.useFirstOrderSurfaces = m_pGenerator->GetUseFirstOrderSurfaces();

    // 6. Triangles.
    if (!bReuseOwn)
    {
        nodeTriangles = extractor.generateTriangles(ifs->trianglesSourceElementIndices.p(), surfaceKeys.p(),
                                                    ifs->trianglesSourceElementSurfaceLocalIndices.p());
        // A part made of lines or points alone, or one with all faces filtered out, skips the
        // triangle steps and carries on with its lines and points.
        if (nodeTriangles.notNull() && !nodeTriangles->empty())
        {
            timer.restart();
            // Smooth shading needs vertex normals and splits at creases, and textured parts take
            // this path even when flat. The remaining flat parts get by with one vertex per used
            // node and no normals yet.
            if (!bFlatShading || bTextured)
            {
                // The triangle normals are requested only for an outline, whose extractor uses
                // them again below.
                KRZvlTriangleVertexSplitter splitter(m_dNormalEdgeThreshold, *nodeTriangles, pNodes,
                                                     bOutline ? &triangleNormals : nullptr);
                ifs->trianglesVertexOrigIndices = splitter.perVertexOriginalIndices();
                vertices->setTrianglesVertexArray(splitter.vertexArray().p());
                vertices->trianglesVertexNormals = splitter.vertexNormals();
                ifs->setTriangleIndices(splitter.triangleIndices().p(),
                                        KRPartVizMaxIndex(ifs->trianglesVertexOrigIndices->size()));
            }
            else
            {
                zvl::VertexCompactor compactor(*nodeTriangles, nodePositions);
                ifs->trianglesVertexOrigIndices = compactor.perVertexOriginalIndices();
                vertices->setTrianglesVertexArray(compactor.vertexArray().p());
                ifs->setTriangleIndices(compactor.indices().p(),
                                        KRPartVizMaxIndex(ifs->trianglesVertexOrigIndices->size()));
            }
            m_pTiming->triangleVertexTime.add(KRPartVizLapMs(timer));

            if (bSplitPerElementFace)
            {
                if (!bOnlyTriangleFaces)
                {
                    m_pGenerator->SplitNodesPerElementFace(ifs.p(), vertices.p(), surfaceKeys.p());
                    m_pTiming->elementFaceSplitTime.add(KRPartVizLapMs(timer));
                }
                else
                {
                    // Every face is one triangle: each corner its own vertex.
                    const KRPartVizUIntArray& corners = *ifs->trianglesIndices();
                    vertices->setTrianglesVertexArray(
                            KRPartVizPickPerIndex(*vertices->trianglesVertexArray(), corners).p());
                    if (!bFlatShading || bTextured)
                    {
                        ZVL_ASSERT(vertices->trianglesVertexNormals.notNull());
                        if (vertices->trianglesVertexNormals.notNull())
                            vertices->trianglesVertexNormals =
                                    KRPartVizPickPerIndex(*vertices->trianglesVertexNormals, corners);
                    }
                    // The original node indices are picked as well, so each new vertex can still
                    // be traced to its node.
                    ifs->trianglesVertexOrigIndices = KRPartVizPickPerIndex(*ifs->trianglesVertexOrigIndices, corners);
                    const size_t iNumCorners = corners.size();
                    ifs->setTriangleIndices(KRPartVizConsecutive(iNumCorners).p(), KRPartVizMaxIndex(iNumCorners));
                }
            }
            else if (bFlatShading && !m_pFrameSet->GetUseShaderComputedFlatNormals())
            {
                m_pGenerator->SplitNodesForFlatShading(ifs.p(), vertices.p(), bOnlyTriangleFaces, surfaceKeys.p(),
                                                       pElements->GetNumElementSurfaces(-1));
                m_pTiming->flatShadingSplitTime.add(KRPartVizLapMs(timer));
            }
            // Normals are computed once each face has its own vertices; a shared vertex could hold
            // just one of the normals its faces need. Faces of several triangles then go through
            // their keys to get a common normal.
            if (bFlatShading && bSplitPerElementFace && ifs->hasTriangles())
            {
                ZVL_ASSERT(surfaceKeys.notNull() && !surfaceKeys->empty());
                vertices->computeTriangleNormals(ifs->trianglesIndices());
                if (!bOnlyTriangleFaces && surfaceKeys.notNull())
                    m_pGenerator->ComputeFlatShadingNormals(surfaceKeys.p(), ifs.p(), vertices.p());
            }
        }
    }

    // 7. Meshes, lines, points.
    if (bReuseOwn)
    {
        // Still the data of the previous build, as the new objects have not been set on the part
        // yet.
        const KRVizDataIFS* pOldIFS = pPart->GetVizDataIFS();
        ++m_pTiming->triangleDataReused;
        // Triangle indices and vertices belong together, so both are taken over from the same
        // build.
        ifs->reuseTriangleDataFrom(pOldIFS);
        vertices->reuseTriangleDataFrom(pPart->GetVizDataVertices());
        if (bMesh && pOldIFS->elementMeshIndices())
        {
            ++m_pTiming->elementMeshReused;
            ifs->reuseElementMeshDataFrom(pOldIFS);
            // Clearing the flag keeps the extraction below from replacing the mesh just taken
            // over. If the old data had no mesh, the flag stays set and the mesh is extracted now.
            bMesh = false;
        }
        if (bOutline && pOldIFS->outlineMeshIndices())
        {
            ++m_pTiming->outlineMeshReused;
            ifs->reuseOutlineMeshDataFrom(pOldIFS);
            bOutline = false;
        }
    }
    // Edges are found on the node triangles, where neighbouring faces still share indices. After a
    // split they may not, and inner edges would look like borders. The resulting lines are then
    // mapped to vertices.
    if (ifs->hasTriangles() && (bMesh || bOutline) && ifs->trianglesVertexOrigIndices.notNull())
    {
        if (nodeTriangles.isNull())
        {
            if (surfaceKeys.isNull()) surfaceKeys = new KRPartVizUIntArray;
            // The triangles were taken over, so only their node indices and keys are needed; the
            // source element arrays are already in place.
            nodeTriangles = extractor.generateTriangles(nullptr, surfaceKeys.p(), nullptr);
        }
        const size_t iNumNodes = static_cast<size_t>(pNodes->GetNumNodes() > 0 ? pNodes->GetNumNodes() : 0);
        std::vector<unsigned int> nodeToVertex(iNumNodes, zvl::UNDEFINED_UINT);
        const KRPartVizUIntArray& origIndices = *ifs->trianglesVertexOrigIndices;
        // When a node has several vertices the last one wins: original indices {4, 7, 4} map node
        // 4 to vertex 2 and node 7 to vertex 1. Any of them would do for a line, since they share
        // the node's position.
        for (size_t v = 0; v < origIndices.size(); ++v)
            if (origIndices[v] < iNumNodes) nodeToVertex[origIndices[v]] = static_cast<unsigned int>(v);
        timer.restart();
        if (bMesh)
        {
            ZVL_ASSERT(surfaceKeys.notNull());
            if (surfaceKeys.notNull())
            {
                zvl::TriangleMeshEdgeExtractor meshExtractor;
                // The two triangles of a quad have the same key, which lets the extractor leave
                // out their diagonal.
                meshExtractor.setTriangles(*nodeTriangles, *surfaceKeys);
                ifs->setElementMeshIndices(
                        KRPartVizMapNodesToVertices(*meshExtractor.lineIndices(), nodeToVertex).p());
            }
            m_pTiming->elementMeshTime.add(KRPartVizLapMs(timer));
        }
        if (bOutline)
        {
            // Takes positions per node, matching the node indices in nodeTriangles.
            zvl::OutlineEdgeExtractor outlineExtractor(m_dOutlineCreaseAngle, nodePositions);
            if (m_dMaximumOutlineCreaseAngle != DBL_MAX)
                outlineExtractor.setMaxAngleForOutlineEdge(m_dMaximumOutlineCreaseAngle);
            // The normals are missing when the triangles were taken over or went through the
            // compactor; null is passed then.
            outlineExtractor.addPrimitives(3, *nodeTriangles, triangleNormals.empty() ? nullptr : &triangleNormals);
            ifs->setOutlineMeshIndices(
                    KRPartVizMapNodesToVertices(*outlineExtractor.lineIndices(), nodeToVertex).p());
            m_pTiming->outlineMeshTime.add(KRPartVizLapMs(timer));
        }
    }

    // Lines and points are extracted in every build, also when the triangles are reused. If faces
    // are split, each line end and point gets its own vertex too, so values that differ per
    // element can meet at a node.
    zvl::ref<KRPartVizUIntArray> lines = extractor.generateLines(ifs->linesSourceElementIndices.p());
    KRPartVizCompactPrimitives(lines, nodePositions, bSplitPerElementFace, &ifs->linesIndices,
                               &ifs->linesVertexOrigIndices, &vertices->linesVertexArray);
    zvl::ref<KRPartVizUIntArray> points = extractor.generatePoints(ifs->pointsSourceElementIndices.p());
    KRPartVizCompactPrimitives(points, nodePositions, bSplitPerElementFace, &ifs->pointsIndices,
                               &ifs->pointsVertexOrigIndices, &vertices->pointsVertexArray);
    if (bModeShapeFrame && bShaderModeShape && pPart->GetDisplacements() && attributes.GetDisplacements() &&
        pPart->GetNodes())
    {
        // The shader needs the undisplaced positions as well. They are looked up through the index
        // data, so the triangles, lines and points have to be complete first.
        vertices->updateUndisplacedVertexData(*pPart->GetNodes(), *ifs);
        vertices->computeUndisplacedTriangleNormals(ifs->trianglesIndices());
    }
    if (!bReuseOwn)
    {
        timer.restart();
        // Runs after the line and point compaction, which replaces whole arrays and would discard
        // anything added to them earlier.
        m_pGenerator->AddExpandedElements(ifs.p(), vertices.p(), pElements, pNodes, bFlatShading, pubFlags);
        m_pTiming->expandedElementsTime.add(KRPartVizLapMs(timer));
    }
    // From here on the part's previous data is replaced, so pOldIFS must not be read past this
    // point.
    pPart->SetVizDataVertices(vertices.p());
    pPart->SetVizDataIFS(ifs.p());
}
