// Vector glyphs of a display part. One pass walks the items of the vector
// mapping (nodes, elements, element-node slots, element faces) in order and
// decides per item, from an optional mask of the items the drawn primitives
// reference, from the vector itself and the visible range, whether it is
// drawn; a shared counter thins what passes to every step-th vector, so the
// settings' maximum count holds for the whole frame. The output arrays are
// reserved once for the number of candidate items. Vectors, values and
// index data may come from files and need not agree in length with the
// items: an item whose vector lies past the vector array is not drawn, a
// missing colour value reads as undefined, and mask entries outside their
// mask are ignored.

#include "DisplayParts/KROPart.h"

#include "Foundation/KROBaseTypes.h"
#include "KROColorLegend.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPartResults.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROSort.h"
#include "Foundation/KROVectorArray.h"
#include "Algorithms/KROVectorGlyphs.h"
#include "DisplayModel/KROVectorSettings.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlAssert.h"
#include "zvlDrawableVectors.h"
#include "zvlDrawableVectorsSimple.h"
#include "zvlMatrix4.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using PartVecMask = zvl::Array<unsigned char>;

// A mask of n cleared bytes.
void PartVecClearMask(PartVecMask* pMask, size_t n)
{
    // The mask ends with exactly n entries, one per item, so later index checks against its size
    // are checks against the item count.
    pMask->resize(n);
    // An empty array may have no storage, and memset needs a valid pointer even for a length of
    // zero.
    if (n > 0)
        std::memset(pMask->ptr(), 0, n);
}

// Marks every value of the array that names an entry of the mask.
void PartVecMarkAll(const zvl::ref<zvl::Array<unsigned int>>& values, PartVecMask* pMask)
{
    // A null array marks nothing and leaves earlier marks alone, so several arrays can be gathered
    // into one mask by calling this once for each.
    if (values.isNull())
        return;
    const size_t n = pMask->size();
    unsigned char* mask = pMask->ptr();
    const unsigned int* v = values->ptr();
    const size_t count = values->size();
    // With a mask of 4 entries, the values 1, 3, 3, 7 set bytes 1 and 3: the repeat writes the
    // same byte again and 7 is passed over.
    for (size_t i = 0; i < count; ++i)
        if (v[i] < n)
            mask[v[i]] = 1;
}

// Counts the non-zero bytes, so an item that many primitives reference counts once. The result
// bounds the number of glyphs when only referenced items are drawn.
size_t PartVecCountMarked(const PartVecMask& mask)
{
    size_t count = 0;
    const unsigned char* m = mask.ptr();
    for (size_t i = 0, n = mask.size(); i < n; ++i)
        count += m[i] ? 1 : 0;
    return count;
}

// The element-face items of a block: the running face counter at the start
// of each element, and their total.
size_t PartVecSurfaceStarts(const KRDataFEMElements& elements, std::vector<size_t>* pStarts)
{
    const int iNumElements = elements.GetNumElements();
    pStarts->resize(static_cast<size_t>(iNumElements > 0 ? iNumElements : 0));
    // For elements with 6, 4 and 6 faces the starts become 0, 6, 10 and the returned total is 16.
    // Face f of element e is then item starts[e] + f.
    size_t total = 0;
    for (int e = 0; e < iNumElements; ++e)
    {
        (*pStarts)[static_cast<size_t>(e)] = total;
        // A negative face count adds nothing, so the starts cannot decrease. An element without
        // faces gets the same start as the next one, and the walk in PartVecForEachItem then makes
        // no visit for it.
        const int iFaces = elements.GetNumElementSurfaces(e);
        total += static_cast<size_t>(iFaces > 0 ? iFaces : 0);
    }
    return total;
}

// How the items of a mapping are walked and placed.
struct PartVecItems
{
    KRFEMResultMappingType mapping = KRFEM_RESMAPPING_UNKNOWN;
    // Borrowed from the data part. It may be null for the node mapping, which doesn't read it;
    // PartVecItemsOf refuses the element-based mappings without it.
    const KRDataFEMElements* pElements = nullptr;
    // Item numbers run from 0 to numItems - 1. The same number indexes the vectors, the mask and
    // the colour values.
    size_t numItems = 0;
    // One entry per element, so its size also serves as the element count where faces are walked
    // or marked.
    std::vector<size_t> surfaceStarts; // element-face mapping only
};

// The items of the mapping; false (asserted) for an element-based mapping
// without elements or for a mapping that has no items.
bool PartVecItemsOf(const KRPart& part, KRFEMResultMappingType mapping, int iNumNodes, PartVecItems* pItems)
{
    pItems->mapping = mapping;
    const KRDataFEMPart* pDataPart = part.GetDataPart();
    // A null result is accepted here, because the node mapping needs no elements; the check for
    // the other mappings follows the switch.
    pItems->pElements = pDataPart ? pDataPart->GetElements() : nullptr;
    switch (mapping)
    {
    // The node count comes from the caller, since counting uses the part's own node number while
    // drawing uses that of the current nodes.
    case KRFEM_RESMAPPING_NODES: pItems->numItems = static_cast<size_t>(iNumNodes > 0 ? iNumNodes : 0); return true;
    case KRFEM_RESMAPPING_ELEMENT:
    case KRFEM_RESMAPPING_ELEMENT_NODES:
    case KRFEM_RESMAPPING_ELEMENT_SURFACES: break;
    default: ZVL_ASSERT_AS(false, "Should never get here"); return false;
    }
    const KRDataFEMElements* elements = pItems->pElements;
    ZVL_ASSERT_RETURN(elements, false);
    if (mapping == KRFEM_RESMAPPING_ELEMENT)
    {
        const int n = elements->GetNumElements();
        pItems->numItems = static_cast<size_t>(n > 0 ? n : 0);
    }
    else if (mapping == KRFEM_RESMAPPING_ELEMENT_NODES)
    {
        // Without an argument this is the number of node slots over all elements, not of distinct
        // nodes: two quads that share an edge have 6 nodes but 8 slots, hence 8 items.
        const int n = elements->GetNumElementNodes();
        pItems->numItems = static_cast<size_t>(n > 0 ? n : 0);
    }
    else
    {
        pItems->numItems = PartVecSurfaceStarts(*elements, &pItems->surfaceStarts);
    }
    return true;
}

// The mask of the items the part's drawn primitives reference.
void PartVecReferencedMask(const KRPart& part, const PartVecItems& items, PartVecMask* pMask)
{
    // Sized and cleared before the early return, so a part without render data still gets a mask
    // of full length, with nothing marked. Callers index it by item number without a further
    // check.
    PartVecClearMask(pMask, items.numItems);
    const KRVizDataIFS* pIFS = part.GetVizDataIFS();
    if (!pIFS)
        return;
    switch (items.mapping)
    {
    // These arrays name the node behind each drawn vertex. Triangles, lines and points add to the
    // same mask, so a node counts as referenced when at least one of the three kinds uses it.
    case KRFEM_RESMAPPING_NODES:
        PartVecMarkAll(pIFS->trianglesVertexOrigIndices, pMask);
        PartVecMarkAll(pIFS->linesVertexOrigIndices, pMask);
        PartVecMarkAll(pIFS->pointsVertexOrigIndices, pMask);
        break;
    case KRFEM_RESMAPPING_ELEMENT:
        // These arrays hold one source element per primitive, and the element index is the item
        // number itself.
        PartVecMarkAll(pIFS->trianglesSourceElementIndices, pMask);
        PartVecMarkAll(pIFS->linesSourceElementIndices, pMask);
        PartVecMarkAll(pIFS->pointsSourceElementIndices, pMask);
        break;
    case KRFEM_RESMAPPING_ELEMENT_NODES:
    {
        // Stands in for a source or node array that is null. With length zero it makes
        // GetReferencedElementNodes skip every primitive or vertex, and it has to outlive the
        // calls below because the lambda returns a reference to it.
        const zvl::Array<unsigned int> none;
        const auto arrayOr = [&none](const zvl::ref<zvl::Array<unsigned int>>& a) -> const zvl::Array<unsigned int>& {
            return a.notNull() ? *a : none;
        };
        if (pIFS->hasTriangles())
            part.GetReferencedElementNodes(*pIFS->trianglesIndices(), 3, arrayOr(pIFS->trianglesSourceElementIndices),
                                           arrayOr(pIFS->trianglesVertexOrigIndices), pMask);
        if (pIFS->hasLines())
            part.GetReferencedElementNodes(*pIFS->linesIndices, 2, arrayOr(pIFS->linesSourceElementIndices),
                                           arrayOr(pIFS->linesVertexOrigIndices), pMask);
        if (pIFS->hasPoints())
            part.GetReferencedElementNodes(*pIFS->pointsIndices, 1, arrayOr(pIFS->pointsSourceElementIndices),
                                           arrayOr(pIFS->pointsVertexOrigIndices), pMask);
        break;
    }
    case KRFEM_RESMAPPING_ELEMENT_SURFACES:
    {
        const zvl::Array<unsigned int>* pSources = pIFS->trianglesSourceElementIndices.p();
        const zvl::Array<unsigned char>* pFaces = pIFS->trianglesSourceElementSurfaceLocalIndices.p();
        if (!pSources || !pFaces || !items.pElements)
            break;
        // Entry t of both arrays describes triangle t, so only the length they have in common can
        // be used.
        const size_t numTriangles = std::min(pSources->size(), pFaces->size());
        const size_t numElements = items.surfaceStarts.size();
        for (size_t t = 0; t < numTriangles; ++t)
        {
            const unsigned int e = (*pSources)[t];
            const unsigned char origElementSurfaceLocalIndex = (*pFaces)[t];
            ZVL_ASSERT_AS(origElementSurfaceLocalIndex != 255, "origElementSurfaceLocalIndex != 255");
            if (origElementSurfaceLocalIndex == 255 || e >= numElements)
                continue;
            // A face index beyond the element's faces would name another
            // element's face.
            if (origElementSurfaceLocalIndex >= items.pElements->GetNumElementSurfaces(static_cast<int>(e)))
                continue;
            // With starts 0, 6, 10, face 2 of element 1 is item 8. Had face 5 been let through for
            // this element of 4 faces, it would have marked item 11, which is face 1 of element 2.
            const size_t s = items.surfaceStarts[e] + origElementSurfaceLocalIndex;
            if (s < pMask->size())
                (*pMask)[s] = 1;
        }
        break;
    }
    default: break;
    }
}

// Calls visit(item, vectorIndex-equal item index, element, local face) for
// every item of the mapping in order. Element and face are -1 / 255 where
// the mapping has none.
template <class Visit>
void PartVecForEachItem(const PartVecItems& items, Visit visit)
{
    // Walking element by element gives the element and local face of each item directly, where
    // finding them from the item number alone would take a search in surfaceStarts.
    if (items.mapping == KRFEM_RESMAPPING_ELEMENT_SURFACES)
    {
        const size_t numElements = items.surfaceStarts.size();
        size_t s = 0;
        for (size_t e = 0; e < numElements; ++e)
        {
            // An element's items end where the next one's begin, and the last element's end at the
            // total. With starts 0, 6, 10 and 16 items the ends are 6, 10 and 16.
            const size_t end = e + 1 < numElements ? items.surfaceStarts[e + 1] : items.numItems;
            // The item counter s runs on across elements while the face f restarts at 0, which
            // matches the numbering of PartVecSurfaceStarts.
            for (unsigned int f = 0; s < end; ++f, ++s)
                visit(s, static_cast<int>(e), static_cast<unsigned char>(f));
        }
        return;
    }
    // In the other mappings the item number already is the node, element or slot index, so the
    // visitor needs nothing more.
    for (size_t i = 0; i < items.numItems; ++i)
        visit(i, -1, static_cast<unsigned char>(255));
}

// The position of an item on the nodes given; false when the item's nodes
// are not all there.
bool PartVecItemPosition(const PartVecItems& items, const KRNodes& nodes, size_t item, int iElement,
                         unsigned char ubFace, KRVector* pPosition)
{
    // Taken from the nodes passed in, not from the items: the drawing code calls this for the
    // current nodes and again for the undeformed ones, and the two sets need not have the same
    // length.
    const size_t numNodes = static_cast<size_t>(nodes.GetNumNodes());
    switch (items.mapping)
    {
    case KRFEM_RESMAPPING_NODES:
        if (item >= numNodes)
            return false;
        *pPosition = nodes.Get(static_cast<int>(item));
        return true;
    case KRFEM_RESMAPPING_ELEMENT:
    case KRFEM_RESMAPPING_ELEMENT_SURFACES:
    {
        // In the element mapping the item is the element; for faces the item is a running face
        // number, so the element has to come from the walk.
        const int e = items.mapping == KRFEM_RESMAPPING_ELEMENT ? static_cast<int>(item) : iElement;
        const int* piNodes = items.pElements->GetElementNodes(e);
        const int iCount = items.pElements->GetNumElementNodes(e);
        if (!piNodes)
            return false;
        // The centroid calls below work from the element's nodes, so each node index is checked
        // against the given nodes first. One index out of range leaves the whole item without a
        // position.
        for (int k = 0; k < iCount; ++k)
            if (piNodes[k] < 0 || static_cast<size_t>(piNodes[k]) >= numNodes)
                return false;
        if (items.mapping == KRFEM_RESMAPPING_ELEMENT)
            items.pElements->GetElementCentroid(e, &nodes, pPosition);
        else
            items.pElements->GetElementSurfaceCentroid(e, ubFace, &nodes, pPosition, nullptr);
        return true;
    }
    case KRFEM_RESMAPPING_ELEMENT_NODES:
    {
        const KRIntArray& slots = items.pElements->GetElementNodes();
        // Leads from the slot to the node it holds; a node shared by several elements therefore
        // gives several items at the same place.
        const int iNode = slots.Get(static_cast<int>(item));
        if (iNode < 0 || static_cast<size_t>(iNode) >= numNodes)
            return false;
        *pPosition = nodes.Get(iNode);
        return true;
    }
    default: return false;
    }
}

// The vector at i, or null past the array.
const KRVector* PartVecVectorAt(const KRVectorArray& vectors, size_t i)
{
    // A negative count is treated as an empty array. The pointer returned points into the array
    // itself and holds only while that array is unchanged.
    const int n = vectors.GetNumItems();
    return i < static_cast<size_t>(n > 0 ? n : 0) ? &vectors.GetDataPtr()[i] : nullptr;
}

// Tests the length of the vector as stored, before clamping and scaling: (3, 4, 0) is tested as 5
// whatever the scale factor is.
bool PartVecInVisibleRange(const KRVector& v, const KRVectorSettings& settings)
{
    return settings.GetVisibleRange().ValueInRange(v.Length());
}

// Every step-th vector of those that pass; see KRPart::CreateVectorDrawable.
int PartVecThinningStep(const KRVectorSettings& settings, int iNumVisibleVectorsInFrame)
{
    // A non-zero skip setting takes precedence over the maximum count. Skipping 2 gives step 3, so
    // passing vectors 0, 3, 6 are drawn. Negative settings give step 1, because the caller divides
    // by the step.
    const int iSkipBy = settings.GetDrawSkipBy();
    if (iSkipBy != 0)
        return iSkipBy + 1 > 0 ? iSkipBy + 1 : 1;
    const int M = settings.GetDrawMaxCount();
    const int N = iNumVisibleVectorsInFrame;
    // For N = 1000 and M = 100 the quotient 900 / 99 is about 9.09, rounded up to 10, so the step
    // is 11 and 91 vectors remain. Requiring M above 1 keeps the divisor above zero.
    if (M > 1 && M < N)
        return static_cast<int>(std::ceil(static_cast<float>(N - M) / static_cast<float>(M - 1))) + 1;
    return 1;
}

} // namespace

// For each primitive this takes its source element, turns each vertex into a node and looks that
// node up in the element's own node list. Start of the element plus position in the list is the
// slot to mark. It only sets marks, so the caller clears the mask and may call once per primitive
// kind.
void KRPart::GetReferencedElementNodes(const zvl::Array<unsigned int>& aPrimitiveIndices,
                                       unsigned int uiNodesPerPrimitive,
                                       const zvl::Array<unsigned int>& aSourceElements,
                                       const zvl::Array<unsigned int>& aVertexToNode,
                                       zvl::Array<unsigned char>* pReferencedElementNodes) const
{
    const KRDataFEMElements* elements = m_pDataPart ? m_pDataPart->GetElements() : nullptr;
    ZVL_ASSERT_AS(pReferencedElementNodes, "referencedElementNodes");
    ZVL_ASSERT_AS(elements, "elements");
    if (!pReferencedElementNodes || !elements)
        return;
    // Zero nodes per primitive would divide by zero below.
    if (uiNodesPerPrimitive == 0)
        return;
    const size_t k = uiNodesPerPrimitive;
    // The division drops an incomplete last primitive: 8 indices at 3 per triangle give 2
    // triangles and the last 2 indices are not read.
    const size_t numPrimitives = aPrimitiveIndices.size() / k;
    const size_t numElements = static_cast<size_t>(std::max(0, elements->GetNumElements()));
    const size_t numSlots = pReferencedElementNodes->size();
    unsigned char* referenced = pReferencedElementNodes->ptr();
    size_t r = 0;
    // The index offset r advances in the loop header, so it stays at p times k when a primitive is
    // skipped with continue.
    for (size_t p = 0; p < numPrimitives; ++p, r += k)
    {
        // The source and node arrays need not match the primitives they
        // describe (render data built from files): what they lack marks
        // nothing.
        if (p >= aSourceElements.size() || aSourceElements[p] >= numElements)
            continue;
        const int e = static_cast<int>(aSourceElements[p]);
        const int* elementNodes = elements->GetElementNodes(e);
        ZVL_ASSERT_AS(elementNodes, "elementNodes");
        if (!elementNodes)
            continue;
        const int iStart = elements->GetElementStart(e);
        const int iNumElementNodes = elements->GetNumElementNodes(e);
        for (size_t v = 0; v < k; ++v)
        {
            const unsigned int uiVertex = aPrimitiveIndices[r + v];
            // A node index above 0x7FFFFFFF does not fit in an int and is skipped before the cast.
            // Only this vertex is passed over; the others of the primitive can still mark their
            // slots.
            if (uiVertex >= aVertexToNode.size() || aVertexToNode[uiVertex] > 0x7FFFFFFFu)
                continue;
            const int iLocal = KRFindInt(elementNodes, iNumElementNodes, static_cast<int>(aVertexToNode[uiVertex]), 1);
            if (iLocal < 0 || iStart < 0)
                continue;
            // If the element starts at slot 8 and its nodes are 4, 5, 9, 7, a vertex on node 9 is
            // found at position 2 and marks slot 10.
            const size_t slot = static_cast<size_t>(iStart) + static_cast<size_t>(iLocal);
            if (slot < numSlots)
                referenced[slot] = 1;
        }
    }
}

// Counts this part's vectors for one result before any thinning, with the same walk and mask that
// CreateVectorDrawable uses. It returns 0 when the part has no frame, is invisible, has vectors
// switched off, or lacks the result or its settings.
int KRPart::GetNumVisibleVectors(KRResultID resultID) const
{
    if (!m_pParentFrame)
        return 0;
    const KRFrameSetPartAttributes* pAttributes = GetPartAttributes();
    if (!pAttributes || !pAttributes->GetPartAttributes().GetVisible() || !pAttributes->GetPartAttributes().GetVectors())
        return 0;
    const KRPartVectorResult* pResult = GetVectorResultByID(resultID);
    const KRVectorArray* pVectors = pResult ? pResult->GetVectorArray() : nullptr;
    if (!pVectors)
        return 0;
    const KRFrameSet* pFrameSet = GetParentFrameSet();
    const KRVectorSettings* pSettings = pFrameSet ? pFrameSet->GetVectorSettings(resultID) : nullptr;
    if (!pSettings)
        return 0;

    PartVecItems items;
    if (!PartVecItemsOf(*this, pResult->GetResultMappingType(), GetNumNodes(), &items))
        return 0;
    const bool bReferencedOnly = pSettings->GetShowReferencedNodesOnly();
    const bool bFiltering = pSettings->IsFilteringEnabled();
    zvl::ref<PartVecMask> mask = new PartVecMask;
    // Filled only on request; otherwise it stays empty. The tests in the walk therefore check
    // bReferencedOnly before they index it.
    if (bReferencedOnly)
        PartVecReferencedMask(*this, items, mask.p());

    int iCount = 0;
    PartVecForEachItem(items, [&](size_t item, int, unsigned char) {
        if (bReferencedOnly && !(*mask)[item])
            return;
        const KRVector* v = PartVecVectorAt(*pVectors, item);
        // IsZero(true), spelled out so that the walk needs no call per item.
        if (!v || v->IsUndefined() || (v->x == 0.0 && v->y == 0.0 && v->z == 0.0))
            return;
        // The range is tested after undefined vectors have been dropped, so no length is taken of
        // an undefined value.
        if (bFiltering && !PartVecInVisibleRange(*v, *pSettings))
            return;
        ++iCount;
    });
    return iCount;
}

// Collects parallel arrays of positions, vectors and, where needed, undisplaced positions and
// colours, then finishes the vector lengths and hands the arrays to one of two drawable types.
// Entry i of each array belongs to the same glyph. The result is null when no glyph remains. The
// transformation applies to the vectors only, not to the positions.
zvl::ref<zvl::Drawable> KRPart::CreateVectorDrawable(const KRPartVectorResult& vectorResult,
                                                     const KRVectorSettings& settings,
                                                     KRColorLegend* pColorByScalarLegend,
                                                     const zvl::Matrix4<float>* pVectorTransformation,
                                                     int iNumVisibleVectorsInFrame) const
{
    const KRNodes* pCurrentNodes = GetCurrentNodes();
    if (!pCurrentNodes || pCurrentNodes->GetNumNodes() <= 0 || !vectorResult.GetVectorArray())
        return nullptr;

    // Which vectors, placed at which items.
    KRFEMResultMappingType mapping = vectorResult.GetResultMappingType();
    const KRVectorArray* pVectors = vectorResult.GetVectorArray();
    // Averaged results hold one vector per node, so mapping and array have to change together: the
    // item number indexes both. The colour values below are then fetched for the node mapping as
    // well.
    if (settings.GetShowNodeAverageValues())
    {
        mapping = KRFEM_RESMAPPING_NODES;
        pVectors = vectorResult.GetNodeAverageVectorArray();
    }
    ZVL_ASSERT_AS(pVectors, "apiVectors");
    if (!pVectors)
        return nullptr;
    const double fScale =
        settings.IsAutoscalingEnabled() ? settings.GetCurrentAutoScaleFactor() : settings.GetVectorScaleFactor();
    const bool bReferencedOnly = settings.GetShowReferencedNodesOnly();

    PartVecItems items;
    if (!PartVecItemsOf(*this, mapping, pCurrentNodes->GetNumNodes(), &items))
        return nullptr;

    // Frame-set state: shader-driven or CPU mode-shape animation.
    KRFrameSet* pFrameSet = m_pParentFrame ? GetParentFrameSet() : nullptr;
    const bool bShaderModeShape = pFrameSet && pFrameSet->GetShaderBasedModeShapeAnimationActive();
    if (bShaderModeShape)
        ZVL_ASSERT_AS(m_pNodes, "m_pNodes");
    // The shader needs the undisplaced position of each glyph, which comes from m_pNodes; without
    // those nodes the glyphs stay at the current positions.
    const bool bUndisplaced = bShaderModeShape && m_pNodes;
    // The two animation modes exclude each other, so the displacement is not scaled here when the
    // shader is active.
    const bool bCpuModeShape = !bShaderModeShape && m_pParentFrame &&
                               m_pParentFrame->GetFrameType() == KR_FRAME_TYPE_MODE_SHAPE && m_pNodes;
    const float fModeShapeFactor = bCpuModeShape ? m_pParentFrame->GetModeShapeInterpolationFactor() : 1.0f;

    // Colours from the part's fringes, for the same mapping as the vectors.
    const KRRealArray* pValues = nullptr;
    bool bColors = false;
    if (settings.GetColorMode() == KR_VECTOR_COLOR_SCALAR_LEGEND && m_pScalarResult)
    {
        const KRDataPartScalarResult* pDataScalar = m_pScalarResult->GetDataScalarPart();
        pValues = pDataScalar && pColorByScalarLegend ? pDataScalar->GetResults(mapping) : nullptr;
        // Without values for this mapping, or without a legend, no colour array is made and the
        // glyphs keep the single colour from the settings.
        bColors = pValues != nullptr;
    }

    zvl::ref<PartVecMask> mask = new PartVecMask;
    size_t numCandidates = items.numItems;
    if (bReferencedOnly)
    {
        PartVecReferencedMask(*this, items, mask.p());
        numCandidates = PartVecCountMarked(*mask);
    }

    const int iStep = PartVecThinningStep(settings, iNumVisibleVectorsInFrame);
    // Division rounded up: 10 candidates at step 3 give (10 + 2) / 3 = 4, matching items 0, 3, 6
    // and 9. It is an upper bound, as candidates can still fail the tests below.
    const size_t numReserved = (numCandidates + static_cast<size_t>(iStep) - 1) / static_cast<size_t>(iStep);
    zvl::ref<zvl::Array<zvl::Vec3f>> positions = new zvl::Array<zvl::Vec3f>;
    zvl::ref<zvl::Array<zvl::Vec3f>> vectors = new zvl::Array<zvl::Vec3f>;
    zvl::ref<zvl::Array<zvl::Vec3f>> undisplaced = bUndisplaced ? new zvl::Array<zvl::Vec3f> : nullptr;
    zvl::ref<zvl::Array<zvl::Color3f>> colors = bColors ? new zvl::Array<zvl::Color3f> : nullptr;
    positions->reserve(numReserved);
    vectors->reserve(numReserved);
    if (undisplaced.notNull())
        undisplaced->reserve(numReserved);
    if (colors.notNull())
        colors->reserve(numReserved);

    const bool bFiltering = settings.IsFilteringEnabled();
    // May be null. It is dereferenced only when bCpuModeShape or bUndisplaced is set, and both
    // require m_pNodes.
    const KRNodes* pUndeformed = m_pNodes;
    const size_t numValues = pValues ? static_cast<size_t>(std::max(0, pValues->GetNumItems())) : 0;
    // The tests every item meets stay small enough to inline into the walk;
    // the drawing of the few items that pass the thinning is a call.
    const auto passes = [&](size_t item) -> const KRVector* {
        // The flag comes first because the mask is empty when it is off. The returned pointer
        // leads into the vector array, so no vector is copied during the walk.
        if (bReferencedOnly && !(*mask)[item])
            return nullptr;
        const KRVector* v = PartVecVectorAt(*pVectors, item);
        if (!v || v->IsUndefined())
            return nullptr;
        if (bFiltering && !PartVecInVisibleRange(*v, settings))
            return nullptr;
        return v;
    };
    // Works out all positions before adding anything, so an early return leaves the arrays at
    // equal length.
    const auto draw = [&](size_t item, int iElement, unsigned char ubFace, const KRVector& v) {
        KRVector p;
        if (!PartVecItemPosition(items, *pCurrentNodes, item, iElement, ubFace, &p))
            return;
        KRVector u = p;
        if ((bCpuModeShape || bUndisplaced) &&
            !PartVecItemPosition(items, *pUndeformed, item, iElement, ubFace, &u))
            return;
        // Blends from the undeformed to the displaced position: a coordinate going from 10 to 14
        // with factor 0.5 becomes 12.
        if (bCpuModeShape)
            p = u + (p - u) * static_cast<double>(fModeShapeFactor);
        if (bUndisplaced)
            undisplaced->add(KRZvlConvertApi::toVec3f(u));
        positions->add(KRZvlConvertApi::toVec3f(p));
        vectors->add(KRZvlConvertApi::toVec3f(v));
        if (colors.notNull())
        {
            ZVL_ASSERT_AS(pColorByScalarLegend, "pColorByScalarLegend");
            KRByteColor color(0, 0, 0);
            // The length check covers value arrays shorter than the items. The legend chooses the
            // colour for an undefined value too, and black is only the starting value.
            const double fValue = item < numValues ? pValues->GetDataPtr()[item] : KR_UNDEFINED_REAL;
            if (pColorByScalarLegend)
                pColorByScalarLegend->GetInterpolatedColor(fValue, &color);
            colors->add(KRZvlConvertApi::toColor3f(color));
        }
    };
    // c mod step = 0 for the c-th vector that passes, counted down instead
    // of divided: every vector that passes advances the count, drawn or not.
    int iUntilDrawn = 0;
    // With step 3 the first passing vector is drawn and the counter goes from 3 to 2; the next two
    // lower it to 0, and the fourth is drawn. A vector whose position cannot be found still uses
    // up its turn. The counter starts at zero in each call.
    PartVecForEachItem(items, [&](size_t item, int iElement, unsigned char ubFace) {
        const KRVector* v = passes(item);
        if (!v)
            return;
        if (iUntilDrawn == 0)
        {
            draw(item, iElement, ubFace, *v);
            iUntilDrawn = iStep;
        }
        --iUntilDrawn;
    });
    if (positions->size() == 0)
        return nullptr;

    // Lengths: clamped first (filtering looked at the unscaled length), then
    // scaled; then turned as directions.
    const bool bClamping = settings.IsClampingEnabled();
    const float fScaleF = static_cast<float>(fScale);
    zvl::Vec3f* out = vectors->ptr();
    // A vector (3, 4, 0) of length 5 clamped to length 2 becomes (1.2, 1.6, 0); a scale factor of
    // 10 then gives (12, 16, 0). Scaling first would clamp a different length.
    for (size_t i = 0, n = vectors->size(); i < n; ++i)
    {
        zvl::Vec3f w = out[i];
        if (bClamping)
        {
            const float L = w.length();
            // A zero vector has no direction to stretch, and dividing by its length would give
            // undefined numbers, so clamping leaves it as it is.
            if (L > 0.0f)
            {
                double fClamped = L;
                settings.GetClampRange().ClampValue(&fClamped);
                w = w * (static_cast<float>(fClamped) / L);
            }
        }
        w = w * fScaleF;
        if (pVectorTransformation)
            w = pVectorTransformation->transformVector(w);
        out[i] = w;
    }

    const KRVectorType vectorType = settings.GetVectorType();
    const zvl::Color3f singleColor = KRZvlConvertApi::toColor3f(settings.GetColor());
    // KRPartZvlPartsAddVectors picks the shader program by this same setting; the two choices have
    // to stay in step, or a drawable would be paired with the program of the other type.
    if (settings.GetDrawMode() == KR_VECTOR_DRAW_SIMPLE_LINES)
    {
        zvl::ref<zvl::DrawableVectorsSimple> simple =
            new zvl::DrawableVectorsSimple("u_transformationMatrix", "u_color");
        simple->setVectors(positions.p(), vectors.p());
        simple->setSingleColor(singleColor);
        simple->setHeadRelativeLength(static_cast<float>(settings.GetHeadRelativeLength()));
        simple->setHeadRelativeRadius(static_cast<float>(settings.GetHeadRelativeRadius()));
        simple->setLineWidth(static_cast<float>(settings.GetSimpleVectorLineWidth()));
        // The glyph type is cast straight to the drawable's own enumeration, so the numeric values
        // of the two have to agree.
        simple->setVectorType(
            static_cast<zvl::DrawableVectorsSimple::VectorType>(KRVectorGlyphs::GlyphType(vectorType)));
        if (colors.notNull())
            simple->setColors(colors.p());
        // The undisplaced array exists only under shader-based animation, which implies a frame
        // set, so pFrameSet needs no test here or in the arrow branch.
        if (undisplaced.notNull())
            simple->setUndisplacedVertices(undisplaced.p(), pFrameSet->GetModeShapeUniform());
        // Comes last, once the arrays, sizes and type it works from have been set.
        simple->generate();
        return simple.p();
    }

    zvl::ref<zvl::DrawableVectors> arrows = new zvl::DrawableVectors("u_transformationMatrix", "u_color");
    arrows->setVectors(positions.p(), vectors.p());
    arrows->setSingleColor(singleColor);
    if (colors.notNull())
        arrows->setColors(colors.p());
    if (undisplaced.notNull())
        arrows->setUndisplacedVertices(undisplaced.p(), pFrameSet->GetModeShapeUniform());
    KRVectorGlyphs::SetArrowGlyph(arrows.p(), vectorType, static_cast<float>(settings.GetShaftRelativeRadius()),
                                  static_cast<float>(settings.GetHeadRelativeRadius()),
                                  static_cast<float>(settings.GetHeadRelativeLength()));
    return arrows.p();
}
