// The display part's identity, its holders (counted references, shared by
// clones) and the operations that fill its render data from an indexed face
// set or from displaced nodes. The vertex fills run once over the per-vertex
// node indices into one preallocated array each.

#include "DisplayParts/KROPart.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataState.h"
#include "DataModel/KROElementExpansionManager.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DataModel/KROImage.h"
#include "Foundation/KROIFS.h"
#include "Algorithms/KROIFSConverter.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPartContourLines.h"
#include "DisplayParts/KROPartHighlightItems.h"
#include "DisplayParts/KROPartItemColors.h"
#include "DisplayParts/KROPartResults.h"
#include "DisplayParts/KROPartVertexPositions.h"
#include "zvlAssert.h"

namespace {

// Moves one counted reference from the object held now to pNew. pHeld is a reference to the
// caller's pointer, so the member or array slot itself is changed. Passing null just drops what is
// held; that is how the destructor empties the holders.
template <class T>
void KRPartSwapHolder(T*& pHeld, T* pNew)
{
    // Needed because the release comes first: with a count of 1, setting the same object again
    // would destroy it before the new reference is taken.
    if (pHeld == pNew)
        return;
    KRRefCountClass::SafeRelease(pHeld);
    pHeld = pNew;
    KRRefCountClass::SafeAddRef(pHeld);
}

// Cuts or grows a holder array without losing references. Going from 5 entries to 2 releases
// entries 2, 3 and 4 before the array shrinks; growing releases nothing. A negative count is
// refused with false and leaves the array as it was.
template <class T>
bool KRPartResizeHolders(KROArray<T*, T*>& apHolders, int iNumResults)
{
    ZVL_ASSERT_RETURN(iNumResults >= 0, false);
    for (int i = iNumResults; i < apHolders.GetSize(); ++i)
    {
        KRRefCountClass::SafeRelease(apHolders[i]);
        apHolders[i] = nullptr;
    }
    apHolders.SetSize(iNumResults, -1);
    return true;
}

// Replaces one existing slot and never grows the array, so the array must have been sized or added
// to first.
template <class T>
void KRPartSetHolder(KROArray<T*, T*>& apHolders, int iIndex, T* pHolder)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < apHolders.GetSize(), );
    KRPartSwapHolder(apHolders[iIndex], pHolder);
}

// Linear search that passes over empty slots and returns the first match, or -1. If two holders
// carry the same id, the later one is not found this way.
template <class T>
int KRPartFindHolder(const KROArray<T*, T*>& apHolders, const KRResultID& id)
{
    for (int i = 0; i < apHolders.GetSize(); ++i)
    {
        const T* pHolder = apHolders[i];
        if (pHolder && pHolder->GetID() == id)
            return i;
    }
    return -1;
}

// Returns the number of entries removed: 1, or 0 for an index outside the array. The array gets
// shorter, so indices found earlier must be looked up again.
template <class T>
int KRPartDeleteHolder(KROArray<T*, T*>& apHolders, int iIndex)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < apHolders.GetSize(), 0);
    KRRefCountClass::SafeRelease(apHolders[iIndex]);
    apHolders.RemoveAt(iIndex, 1);
    return 1;
}

// Shares the holders and does not duplicate them: both arrays end up with the same pointers, each
// counted once more. The target must hold nothing beforehand, because its slots are overwritten
// without a release.
template <class T>
void KRPartCopyHolders(KROArray<T*, T*>& apTarget, const KROArray<T*, T*>& apSource)
{
    if (apSource.GetSize() == 0)
        return;
    apTarget.SetSize(apSource.GetSize(), -1);
    for (int i = 0; i < apSource.GetSize(); ++i)
    {
        apTarget[i] = apSource[i];
        KRRefCountClass::SafeAddRef(apTarget[i]);
    }
}

inline zvl::Vector3<float> KRPartToFloat(const KRVector& v)
{
    return zvl::Vector3<float>(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// Widens a stored vertex again, so that the expansion offsets below are subtracted and added as
// KRVector and rounded to float once, at the end.
inline KRVector KRPartToDouble(const zvl::Vector3<float>& v)
{
    return KRVector(v.x(), v.y(), v.z());
}

// Positions of the nodes named per vertex, in a fresh array.
zvl::ref<KRVizDataVertices::VertexArray> KRPartVerticesFromNodes(const zvl::Array<unsigned int>& origIndices,
                                                                 const KRNodes& displaced,
                                                                 const KRNodes* pUndeformed, double fFactor)
{
    // One vertex per entry of origIndices, so vertex i and origIndices[i] stay paired.
    zvl::ref<KRVizDataVertices::VertexArray> vertices = new KRVizDataVertices::VertexArray(origIndices.size());
    KRPartFillVerticesFromNodes(origIndices, displaced, pUndeformed, fFactor, vertices.p());
    return vertices;
}

} // namespace

void KRPartFillVerticesFromNodes(const zvl::Array<unsigned int>& origIndices, const KRNodes& displaced,
                                 const KRNodes* pUndeformed, double fFactor,
                                 KRVizDataVertices::VertexArray* pVertices)
{
    ZVL_ASSERT_RETURN(pVertices, );
    // The shorter of the two arrays sets the range; vertices past the last index keep the values
    // they had.
    const size_t n = origIndices.size() < pVertices->size() ? origIndices.size() : pVertices->size();
    zvl::Vector3<float>* pOut = pVertices->ptr();
    const unsigned int* pOrig = origIndices.ptr();
    const KRVector* pD = displaced.GetNodePtr();
    const KRVector* pU = pUndeformed ? pUndeformed->GetNodePtr() : nullptr;
    // A node set without an array counts as having no nodes, so the range test below also keeps
    // the loop from reading through a null pointer.
    const int iDisplaced = pD ? displaced.GetNumNodes() : 0;
    const int iUndeformed = pU ? pUndeformed->GetNumNodes() : 0;
    // When blending, both node arrays are read at the same index, so the smaller count is the
    // limit: 100 displaced and 80 undeformed nodes leave 80 usable. An undeformed set that was
    // passed but is empty leaves none.
    const int iUsable = pUndeformed && iUndeformed < iDisplaced ? iUndeformed : iDisplaced;
    // A negative count must not reach the cast, where it would turn into a huge unsigned limit.
    const size_t iNumNodes = iUsable > 0 ? static_cast<size_t>(iUsable) : 0;
    // Collected in the loop and asserted once after it, so a bad index set raises one assert and
    // the remaining vertices are still filled.
    bool bOutOfRange = false;
    for (size_t i = 0; i < n; ++i)
    {
        const unsigned int o = pOrig[i];
        if (o >= iNumNodes)
        {
            bOutOfRange = true;
            // The vertex gets a default position and is not skipped, since dropping it would shift
            // every later vertex against the indices that name it.
            pOut[i] = zvl::Vector3<float>();
            continue;
        }
        pOut[i] = KRPartToFloat(pU ? pU[o] + (pD[o] - pU[o]) * fFactor : pD[o]);
    }
    ZVL_ASSERT(!bOutOfRange);
}

// The pointers must start as null because the setters release whatever they find in them. The part
// index of -1 makes GetPartAttributes return null until a real index is set.
KRPart::KRPart()
    : m_iPartIndex(-1),
      m_pTransformationMatrix(nullptr),
      m_pNodes(nullptr),
      m_pDisplacements(nullptr),
      m_pScalarResult(nullptr),
      m_pContourLines(nullptr),
      m_pItemColors(nullptr),
      m_pDataPart(nullptr),
      m_pParentFrame(nullptr),
      m_pHighlightItems(nullptr)
{
}

// Two kinds of ownership end here. The matrix and the highlight items belong to this part alone
// and are deleted; the other holders are counted and only released, so clones keep theirs. The
// parent frame is a plain back pointer and is left alone.
KRPart::~KRPart()
{
    delete m_pTransformationMatrix;
    m_pTransformationMatrix = nullptr;
    SetNodes(nullptr);
    SetDisplacements(nullptr);
    SetScalarResult(nullptr);
    SetContourLines(nullptr);
    SetItemColors(nullptr);
    KRPartResizeHolders(m_apVectors, 0);
    KRPartResizeHolders(m_apElementResults, 0);
    SetDataPart(nullptr);
    delete m_pHighlightItems;
}

// The copy shares the counted data with this part. Setting another holder on one of them leaves
// the other unchanged, but a change inside a shared object is seen by both.
KRPart* KRPart::Clone() const
{
    KRPart* pClone = new KRPart;
    pClone->CopyMembers(*this);
    return pClone;
}

// Meant for a part that has just been constructed: the render parts are appended to the bundle and
// the holder arrays are overwritten, so earlier contents would be mixed in or leak. The highlight
// items stay behind, because each part deletes its own and a shared pointer would be freed twice.
void KRPart::CopyMembers(const KRPart& other)
{
    m_iPartIndex = other.m_iPartIndex;
    m_partID = other.m_partID;
    m_boundingBox = other.m_boundingBox;
    ZVL_ASSERT(!m_pTransformationMatrix);
    // The matrix is copied by value, unlike the holders after it, because each part deletes its
    // own.
    if (other.m_pTransformationMatrix)
        SetPartTransformationMatrix(other.m_pTransformationMatrix);
    SetNodes(other.m_pNodes);
    SetDisplacements(other.m_pDisplacements);
    SetScalarResult(other.m_pScalarResult);
    SetContourLines(other.m_pContourLines);
    SetItemColors(other.m_pItemColors);
    m_pVizDataIFS = other.m_pVizDataIFS;
    m_pVizDataVertices = other.m_pVizDataVertices;
    // Adds the same render part objects, not copies of them. The cast is needed because a const
    // source hands out const parts while the bundle takes non-const ones.
    for (size_t i = 0; i < other.m_vizPartBundle.partCount(); ++i)
        m_vizPartBundle.addPart(const_cast<zvl::Part*>(other.m_vizPartBundle.part(i)),
                                other.m_vizPartBundle.partType(i));
    KRPartCopyHolders(m_apVectors, other.m_apVectors);
    KRPartCopyHolders(m_apElementResults, other.m_apElementResults);
    SetDataPart(other.m_pDataPart);
    m_pParentFrame = other.m_pParentFrame;
}

// ---------------------------------------------------------------------------
// Identity

KRPartInstanceID KRPart::GetID() const
{
    // The asserts only check that the stored id agrees with the data part; the id returned is the
    // stored one in either case.
    ZVL_ASSERT(m_pParentFrame);
    if (m_pDataPart)
    {
        ZVL_ASSERT(m_pDataPart->GetID() == m_partID.iID);
        if (m_pDataPart->GetOwnerGeometry())
            ZVL_ASSERT(m_pDataPart->GetGeometryID() == m_partID.iGeometryID);
    }
    return m_partID;
}

// A data part that is set must already carry the new id, so when both change, clear the data part
// first or set the matching one before the id.
void KRPart::SetID(const KRPartInstanceID& id)
{
    if (m_pDataPart)
    {
        ZVL_ASSERT(id.iID == m_pDataPart->GetID());
        if (m_pDataPart->GetOwnerGeometry())
            ZVL_ASSERT(id.iGeometryID == m_pDataPart->GetGeometryID());
    }
    m_partID = id;
    // Told only after the id is stored, so a frame that asks this part for its id gets the new
    // one.
    if (m_pParentFrame)
        m_pParentFrame->OnPartIDChanged();
}

// Leaves out the geometry id: two parts with the same model and part id but different geometries
// give the same identifier.
KRFrameSetPartIdent KRPart::GetFrameSetPartIdent() const
{
    return KRFrameSetPartIdent(m_partID.iModelID, m_partID.iID);
}

KRFrame* KRPart::GetParentFrame() const
{
    ZVL_ASSERT(m_pParentFrame);
    return m_pParentFrame;
}

KRFrameSet* KRPart::GetParentFrameSet() const
{
    ZVL_ASSERT_RETURN(m_pParentFrame, nullptr);
    return m_pParentFrame->GetParent();
}

// Looked up by model id on every call and not kept, so it follows the frame's present data state.
// Null when there is no frame or no state.
KRDataFEMModel* KRPart::GetFEMModel() const
{
    ZVL_ASSERT_RETURN(m_pParentFrame, nullptr);
    KRDataState* pState = m_pParentFrame->GetDataState();
    return pState ? pState->GetFEMModelByID(m_partID.iModelID) : nullptr;
}

void KRPart::SetDataPart(KRDataFEMPart* pDataPart)
{
    KRPartSwapHolder(m_pDataPart, pDataPart);
}

// Gives -1 when no data part is set, as does the geometry id below. That is the normal state after
// FreeAllMemoryNotNeededForVisualization.
int KRPart::GetDataPartID() const
{
    return m_pDataPart ? m_pDataPart->GetID() : -1;
}

int KRPart::GetDataGeometryID() const
{
    return m_pDataPart ? m_pDataPart->GetGeometryID() : -1;
}

// The attributes belong to the frame set and are found by part index, so parts with the same index
// in different frames of a set get the same attributes. Null is returned when the part has no
// frame, the frame has no set, or the index is outside the set's parts.
KRFrameSetPartAttributes* KRPart::GetPartAttributes()
{
    ZVL_ASSERT_RETURN(m_pParentFrame, nullptr);
    KRFrameSet* pFrameSet = m_pParentFrame->GetParent();
    ZVL_ASSERT_RETURN(pFrameSet, nullptr);
    ZVL_ASSERT_RETURN(m_iPartIndex >= 0 && m_iPartIndex < pFrameSet->GetNumParts(), nullptr);
    KRFrameSetPartAttributes* pAttributes = pFrameSet->GetPartAttributes(m_iPartIndex);
    ZVL_ASSERT(pAttributes);
    return pAttributes;
}

// The cast does no harm here: the other overload changes nothing in the part.
const KRFrameSetPartAttributes* KRPart::GetPartAttributes() const
{
    return const_cast<KRPart*>(this)->GetPartAttributes();
}

// ---------------------------------------------------------------------------
// Held data

void KRPart::SetPartTransformationMatrix(const KRMatrix4* pMatrix)
{
    // Null means the part has no transformation, which is kept distinct from holding an identity
    // matrix.
    if (!pMatrix)
    {
        delete m_pTransformationMatrix;
        m_pTransformationMatrix = nullptr;
        return;
    }
    // An existing matrix object is reused and only its values change; the caller keeps ownership
    // of pMatrix.
    if (!m_pTransformationMatrix)
        m_pTransformationMatrix = new KRMatrix4;
    *m_pTransformationMatrix = *pMatrix;
}

void KRPart::SetNodes(KRNodes* pNodes)
{
    KRPartSwapHolder(m_pNodes, pNodes);
}

void KRPart::SetDisplacements(KRPartDisplacements* pDisplacements)
{
    KRPartSwapHolder(m_pDisplacements, pDisplacements);
}

// Displaced nodes are chosen only when the part's attributes ask for displacements and the part
// holds some; otherwise the undeformed ones are returned. pbDisplaced may be null and reports the
// choice made, so the returned pointer needs its own null check. No reference is added for the
// caller.
const KRNodes* KRPart::GetCurrentNodes(bool* pbDisplaced) const
{
    const KRFrameSetPartAttributes* pAttributes = GetPartAttributes();
    const bool bDisplaced = pAttributes && pAttributes->GetPartAttributes().GetDisplacements() && m_pDisplacements;
    if (pbDisplaced)
        *pbDisplaced = bDisplaced;
    return bDisplaced ? GetDisplacedNodes() : m_pNodes;
}

KRNodes* KRPart::GetDisplacedNodes()
{
    return m_pDisplacements ? m_pDisplacements->GetNodes() : nullptr;
}

const KRNodes* KRPart::GetDisplacedNodes() const
{
    const KRPartDisplacements* pDisplacements = m_pDisplacements;
    return pDisplacements ? pDisplacements->GetNodes() : nullptr;
}

void KRPart::SetScalarResult(KRPartScalarResult* pResult)
{
    KRPartSwapHolder(m_pScalarResult, pResult);
}

void KRPart::SetContourLines(KRPartContourLines* pContourLines)
{
    KRPartSwapHolder(m_pContourLines, pContourLines);
}

void KRPart::SetItemColors(KRPartItemColors* pItemColors)
{
    KRPartSwapHolder(m_pItemColors, pItemColors);
}

void KRPart::SetElementSurfaceVisibilityMasks(const KRUbyteArray& aMasks)
{
    m_elementSurfaceVisibilityMasks = aMasks;
}

// ---------------------------------------------------------------------------
// Vector and element-result holders

bool KRPart::SetNumVectorResults(int iNumResults)
{
    // Call this before SetVectorResult, which accepts only indices below the current size.
    return KRPartResizeHolders(m_apVectors, iNumResults);
}

void KRPart::SetVectorResult(int iIndex, KRPartVectorResult* pResult)
{
    KRPartSetHolder(m_apVectors, iIndex, pResult);
}

// The part takes a reference of its own, so the caller still has to release the one it holds.
int KRPart::AddVectorResult(KRPartVectorResult* pResult)
{
    KRRefCountClass::SafeAddRef(pResult);
    return m_apVectors.Add(pResult);
}

// The index must lie within the array; unlike SetVectorResult, nothing is checked here. The slot
// may be empty, and the caller gets no reference of its own.
KRPartVectorResult* KRPart::GetVectorResult(int iIndex)
{
    return m_apVectors[iIndex];
}

const KRPartVectorResult* KRPart::GetVectorResult(int iIndex) const
{
    return m_apVectors[iIndex];
}

int KRPart::GetVectorIndex(const KRResultID& id) const
{
    return KRPartFindHolder(m_apVectors, id);
}

// Null when no holder has the id. The search runs on each call, so keep the pointer when it is
// needed repeatedly.
KRPartVectorResult* KRPart::GetVectorResultByID(const KRResultID& id)
{
    const int iIndex = GetVectorIndex(id);
    return iIndex >= 0 ? m_apVectors[iIndex] : nullptr;
}

const KRPartVectorResult* KRPart::GetVectorResultByID(const KRResultID& id) const
{
    const int iIndex = GetVectorIndex(id);
    return iIndex >= 0 ? m_apVectors[iIndex] : nullptr;
}

int KRPart::DeleteVectorResult(int iIndex)
{
    return KRPartDeleteHolder(m_apVectors, iIndex);
}

// Element results follow the same rules as vector results but live in their own array, so an index
// from one says nothing about the other.
bool KRPart::SetNumElementResults(int iNumResults)
{
    return KRPartResizeHolders(m_apElementResults, iNumResults);
}

void KRPart::SetElementResult(int iIndex, KRPartElementResult* pResult)
{
    KRPartSetHolder(m_apElementResults, iIndex, pResult);
}

int KRPart::AddElementResult(KRPartElementResult* pResult)
{
    KRRefCountClass::SafeAddRef(pResult);
    return m_apElementResults.Add(pResult);
}

KRPartElementResult* KRPart::GetElementResult(int iIndex)
{
    return m_apElementResults[iIndex];
}

const KRPartElementResult* KRPart::GetElementResult(int iIndex) const
{
    return m_apElementResults[iIndex];
}

// Returns -1 when no holder matches; test for that before passing the index to GetElementResult.
int KRPart::GetElementResultIndex(const KRResultID& id) const
{
    return KRPartFindHolder(m_apElementResults, id);
}

KRPartElementResult* KRPart::GetElementResultByID(const KRResultID& id)
{
    const int iIndex = GetElementResultIndex(id);
    return iIndex >= 0 ? m_apElementResults[iIndex] : nullptr;
}

const KRPartElementResult* KRPart::GetElementResultByID(const KRResultID& id) const
{
    const int iIndex = GetElementResultIndex(id);
    return iIndex >= 0 ? m_apElementResults[iIndex] : nullptr;
}

int KRPart::DeleteElementResult(int iIndex)
{
    return KRPartDeleteHolder(m_apElementResults, iIndex);
}

// ---------------------------------------------------------------------------
// Render data

void KRPart::SetFromIFS(const KRIFS& ifs, zvl::Array<unsigned int>* triangleKeys)
{
    // The key array is required even when the caller has no use for it, because the source
    // elements of the triangles are copied from it at the end.
    ZVL_ASSERT_RETURN(triangleKeys, );
    zvl::ref<KRVizDataIFS> data = new KRVizDataIFS;
    // A new object replaces the old one, which is not edited, because clones may still refer to
    // it. The local reference and the member name the same object, so what is filled in below
    // reaches the part.
    m_pVizDataIFS = data;
    // Without source indices these arrays stay null, and the line and point generators are then
    // given null pointers.
    if (ifs.GetSourceIndices())
    {
        data->trianglesSourceElementIndices = new zvl::Array<unsigned int>;
        data->linesSourceElementIndices = new zvl::Array<unsigned int>;
        data->pointsSourceElementIndices = new zvl::Array<unsigned int>;
    }
    KRIFSConverter converter(ifs);
    zvl::ref<zvl::Array<unsigned int>> triangles = converter.generateTriangles(triangleKeys);
    data->setTriangleIndices(triangles.p(), 0xFFFFFFFFul);
    data->linesIndices = converter.generateLines(data->linesSourceElementIndices.p());
    data->pointsIndices = converter.generatePoints(data->pointsSourceElementIndices.p());
    // Copies the contents, so the caller can reuse or change its key array without touching the
    // render data.
    if (data->trianglesSourceElementIndices.notNull())
        *data->trianglesSourceElementIndices = *triangleKeys;
}

// Rebuilds the vertices at the full displacement, keeping the connectivity, which SetFromIFS must
// have set before. copyFrom is needed only for expanded elements. It must be another part, since
// this part's own vertices are replaced by an empty set before the source is read.
void KRPart::SetVizDataVerticesFromDisplacements(const KRPart* copyFrom)
{
    const KRNodes* pDisplaced = GetDisplacedNodes();
    // Without displaced nodes the part keeps the vertices it has.
    if (!pDisplaced)
        return;
    ZVL_ASSERT_RETURN(m_pVizDataIFS.notNull(), );
    const KRVizDataIFS& ifs = *m_pVizDataIFS;
    zvl::ref<KRVizDataVertices> vertices = new KRVizDataVertices;
    m_pVizDataVertices = vertices;
    if (ifs.trianglesVertexOrigIndices.notNull())
    {
        const zvl::Array<unsigned int>& orig = *ifs.trianglesVertexOrigIndices;
        zvl::ref<KRVizDataVertices::VertexArray> triangles;
        if (HasExpandedElements())
        {
            // Expanded beams and shells keep each vertex's offset from its
            // node, as the equal part computed it.
            const KRVizDataVertices* pSource = copyFrom ? copyFrom->GetVizDataVertices() : nullptr;
            // These must be the nodes the source vertices were computed from; only then is vertex
            // minus node the pure expansion offset.
            const KRNodes* pCurrent = copyFrom ? copyFrom->GetCurrentNodes() : nullptr;
            ZVL_ASSERT_RETURN(pSource && pSource->trianglesVertexArray() && pCurrent, );
            const KRVizDataVertices::VertexArray& source = *pSource->trianglesVertexArray();
            const size_t n = orig.size();
            triangles = new KRVizDataVertices::VertexArray(n);
            // Node o is read from both sets, so the smaller one sets the limit.
            const size_t iNumNodes = static_cast<size_t>(
                pDisplaced->GetNumNodes() < pCurrent->GetNumNodes() ? pDisplaced->GetNumNodes() : pCurrent->GetNumNodes());
            ZVL_ASSERT(source.size() >= n);
            // For example, a source vertex at 10.5 on a node at 10 has an offset of 0.5; with the
            // node displaced to 12, the new vertex lies at 12.5.
            for (size_t i = 0; i < n; ++i)
            {
                const unsigned int o = orig[i];
                if (o >= iNumNodes || i >= source.size())
                {
                    (*triangles)[i] = zvl::Vector3<float>();
                    continue;
                }
                (*triangles)[i] = KRPartToFloat(pDisplaced->Get(static_cast<int>(o)) +
                                                (KRPartToDouble(source[i]) - pCurrent->Get(static_cast<int>(o))));
            }
        }
        else
        {
            // No expansion means each vertex sits on its node. With null for the undeformed nodes,
            // the factor of 1.0 is not used.
            triangles = KRPartVerticesFromNodes(orig, *pDisplaced, nullptr, 1.0);
        }
        vertices->setTrianglesVertexArray(triangles.p());
        // Must follow the setting of the vertex array, since the normals come from the new
        // positions.
        vertices->computeTriangleNormals(ifs.trianglesIndices());
    }
    // Lines and points are placed right on their nodes, also when the part has expanded elements.
    if (ifs.linesVertexOrigIndices.notNull())
        vertices->linesVertexArray = KRPartVerticesFromNodes(*ifs.linesVertexOrigIndices, *pDisplaced, nullptr, 1.0);
    if (ifs.pointsVertexOrigIndices.notNull())
        vertices->pointsVertexArray = KRPartVerticesFromNodes(*ifs.pointsVertexOrigIndices, *pDisplaced, nullptr, 1.0);
}

// Shows the shape at a fraction of its displacement: 0 gives the undeformed part, 1 the full
// displacement and -1 the opposite swing. Needs the connectivity, the undeformed nodes and the
// displaced nodes.
void KRPart::SetVizDataVerticesFromModeShapeDisplacements(float fFactor)
{
    const KRNodes* pDisplaced = GetDisplacedNodes();
    if (!pDisplaced)
        return;
    ZVL_ASSERT_RETURN(m_pVizDataIFS.notNull(), );
    const KRNodes* pUndeformed = m_pNodes;
    ZVL_ASSERT_RETURN(pUndeformed, );
    const KRVizDataIFS& ifs = *m_pVizDataIFS;
    // The previous triangle vertices carry the expansion offsets.
    zvl::ref<KRVizDataVertices::VertexArray> previous;
    // Taken before the member is replaced below; this reference keeps the old array alive while
    // its offsets are read.
    if (m_pVizDataVertices.notNull())
        previous = m_pVizDataVertices->trianglesVertexArray();
    zvl::ref<KRVizDataVertices> vertices = new KRVizDataVertices;
    m_pVizDataVertices = vertices;
    const double fBlend = fFactor;
    if (ifs.trianglesVertexOrigIndices.notNull())
    {
        const zvl::Array<unsigned int>& orig = *ifs.trianglesVertexOrigIndices;
        zvl::ref<KRVizDataVertices::VertexArray> triangles;
        // Without earlier vertices there is no offset to recover, and the vertices are then placed
        // by the nodes alone.
        if (HasExpandedElements() && previous.notNull())
        {
            const size_t n = orig.size();
            triangles = new KRVizDataVertices::VertexArray(n);
            const size_t iNumNodes = static_cast<size_t>(
                pDisplaced->GetNumNodes() < pUndeformed->GetNumNodes() ? pDisplaced->GetNumNodes()
                                                                       : pUndeformed->GetNumNodes());
            for (size_t i = 0; i < n; ++i)
            {
                const unsigned int o = orig[i];
                if (o >= iNumNodes || i >= previous->size())
                {
                    (*triangles)[i] = zvl::Vector3<float>();
                    continue;
                }
                const KRVector& d = pDisplaced->Get(static_cast<int>(o));
                const KRVector& u = pUndeformed->Get(static_cast<int>(o));
                // Taking d away gives the offset only if the previous vertices stand at the full
                // displacement, as SetVizDataVerticesFromDisplacements leaves them. With u = 10, d
                // = 14 and a previous vertex at 14.5 the offset is 0.5, and a factor of 0.5 gives
                // 10 + 0.5 + 2 = 12.5. Vertices already blended with another factor do not give
                // the offset, so restore the full displacement before blending again.
                const KRVector offset = KRPartToDouble((*previous)[i]) - d;
                (*triangles)[i] = KRPartToFloat(u + offset + (d - u) * fBlend);
            }
        }
        else
        {
            triangles = KRPartVerticesFromNodes(orig, *pDisplaced, pUndeformed, fBlend);
        }
        vertices->setTrianglesVertexArray(triangles.p());
        vertices->computeTriangleNormals(ifs.trianglesIndices());
    }
    if (ifs.linesVertexOrigIndices.notNull())
        vertices->linesVertexArray =
            KRPartVerticesFromNodes(*ifs.linesVertexOrigIndices, *pDisplaced, pUndeformed, fBlend);
    if (ifs.pointsVertexOrigIndices.notNull())
        vertices->pointsVertexArray =
            KRPartVerticesFromNodes(*ifs.pointsVertexOrigIndices, *pDisplaced, pUndeformed, fBlend);
}

// Asks the data part's elements each time, so the answer is false once the data part has been
// released.
bool KRPart::HasExpandedElements() const
{
    const KRDataFEMElements* pElements = m_pDataPart ? m_pDataPart->GetElements() : nullptr;
    const KRElementExpansionManager* pManager = pElements ? pElements->GetExpansionManager() : nullptr;
    return pManager && pManager->GetNumExpansions(false) > 0;
}

// Drops the model data and the arrays the render parts were built from; the render parts,
// displacements and result holders stay. Memory shared with clones is freed only when the last of
// them lets go. Afterwards SetFromIFS has to run again before vertices can be rebuilt.
void KRPart::FreeAllMemoryNotNeededForVisualization()
{
    SetDataPart(nullptr);
    SetNodes(nullptr);
    m_pVizDataVertices = nullptr;
    m_pVizDataIFS = nullptr;
    // The result object itself stays and loses only its link to the model data. Clones share that
    // object, so the link is gone for them too.
    if (m_pScalarResult)
        m_pScalarResult->SetDataScalarPart(nullptr);
    if (m_pContourLines)
        m_pContourLines->SetDataScalarPart(nullptr);
    for (int i = 0; i < m_apVectors.GetSize(); ++i)
    {
        // Slots may be empty, as SetVectorResult accepts null.
        if (m_apVectors[i])
            m_apVectors[i]->SetDataVectorPart(nullptr);
    }
}
