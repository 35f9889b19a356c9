// A frame's parts, state and place in its frame set. Lookups by part
// identity go through an exact-key index built on first use (a frame of many
// parts is filled by AddPart, which looks each part up first); a key or a
// part with an unset field keeps the wildcard scan.

#include "DisplayModel/KROFrame.h"

#include "DataModel/KRODataState.h"
#include "Database/KRODataStateInfo.h"
#include "FeatureDisplay/KRODisplayFeatureLists.h"
#include "FeatureDisplay/KRODisplayParticleTrace.h"
#include "FeatureDisplay/KRODisplayParticleTracePtrArray.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROPartInstanceIDArray.h"
#include "zvlAssert.h"

#include <cfloat>

namespace {

// Zero counts as set; only a negative field makes an ID unfit for the exact-key index.
bool KRFrameHasUnsetField(const KRPartInstanceID& id)
{
    return id.iGeometryID < 0 || id.iID < 0 || id.iModelID < 0;
}

// iID belongs in the middle field, because the index hash leaves that field's low 8 bits unmixed
// to keep consecutive parts in neighbouring entries.
KRFirstSlotIndex::Key KRFrameKeyOf(const KRPartInstanceID& id)
{
    return KRFirstSlotIndex::Key{id.iGeometryID, id.iID, id.iModelID};
}

} // namespace

KRFrame::KRFrame()
    : m_iDataStateID(-1),
      m_frameType(KR_FRAME_TYPE_STATE),
      m_fModeShapeInterpolationFactor(1.0f),
      m_pParent(nullptr),
      m_pDataState(nullptr),
      m_papCutPlanes(new KRDisplayCutPlanePtrArray),
      m_papCutSurfaces(new KRDisplayCutSurfacePtrArray),
      m_papIsoSurfaces(new KRDisplayIsoSurfacePtrArray),
      m_papIsoVolumes(new KRDisplayIsoVolumePtrArray),
      m_papParticleTraces(new KRDisplayParticleTracePtrArray),
      m_zvlModel(new zvl::ModelBasicList),
      m_zvlParticleTraceModel(new zvl::ModelBasicList)
{
    m_zvlModel->setName("KRFrame::m_zvlModel");
    m_zvlParticleTraceModel->setName("KRFrame::m_zvlParticleTraceModel");
}

// Parts and feature arrays belong to the frame and are deleted here. The data state is reference
// counted, so SetDataState(nullptr) gives back the frame's reference instead.
KRFrame::~KRFrame()
{
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        delete m_apParts[i];
        m_apParts[i] = nullptr;
    }
    SetDataState(nullptr);
    m_papCutPlanes->DeleteFrom(0);
    m_papCutSurfaces->DeleteFrom(0);
    m_papIsoSurfaces->DeleteFrom(0);
    m_papIsoVolumes->DeleteFrom(0);
    m_papParticleTraces->DeleteFrom(0);
    delete m_papCutPlanes;
    m_papCutPlanes = nullptr;
    delete m_papCutSurfaces;
    m_papCutSurfaces = nullptr;
    delete m_papIsoSurfaces;
    m_papIsoSurfaces = nullptr;
    delete m_papIsoVolumes;
    m_papIsoVolumes = nullptr;
    delete m_papParticleTraces;
    m_papParticleTraces = nullptr;
}

KRFrame* KRFrame::Clone() const
{
    KRFrame* pClone = new KRFrame;
    pClone->CopyMembers(*this);
    return pClone;
}

// Parts are cloned and get this frame as parent, while the data state is shared through an added
// reference. Copying m_pParent does not enter this frame in the set's list, so GetFrameIndex
// cannot find it until the set holds it. Feature display objects are not copied.
void KRFrame::CopyMembers(const KRFrame& other)
{
    m_iDataStateID = other.m_iDataStateID;
    m_frameType = other.m_frameType;
    m_boundingBox = other.m_boundingBox;
    m_pParent = other.m_pParent;
    m_partOptimizer.SetFrameSet(other.m_pParent);
    m_partOptimizer.SetPrimitivesPerOutputGeo(other.m_partOptimizer.GetPrimitivesPerOutputGeo());
    SetDataState(other.m_pDataState);
    ZVL_ASSERT(m_papCutPlanes && m_papCutSurfaces && m_papIsoSurfaces && m_papIsoVolumes && m_papParticleTraces);
    const int iNumParts = other.m_apParts.GetSize();
    if (iNumParts == 0)
        return;
    SetNumParts(iNumParts);
    for (int i = 0; i < iNumParts; ++i)
    {
        const KRPart* pSource = other.m_apParts[i];
        // An empty source slot stays empty, so part indices agree in both frames.
        if (!pSource)
            continue;
        ZVL_ASSERT(m_apParts[i] == nullptr);
        delete m_apParts[i];
        KRPart* pClone = pSource->Clone();
        pClone->SetParentFrame(this);
        m_apParts[i] = pClone;
    }
    // The loop writes slots directly instead of through SetPart, so the index has to be dropped
    // here.
    m_partIndex.Drop();
}

// Frames of a mode shape add their position in the frame set to the stored ID: a stored 100 at
// position 2 gives 102. Without a parent, or when the parent does not list this frame, the stored
// ID is returned unchanged.
int KRFrame::GetDataStateID() const
{
    if (m_frameType != KR_FRAME_TYPE_MODE_SHAPE || !m_pParent)
        return m_iDataStateID;
    for (int i = 0; i < m_pParent->GetNumFrames(); ++i)
    {
        if (m_pParent->GetFrame(i) == this)
            return m_iDataStateID + i;
    }
    return m_iDataStateID;
}

void KRFrame::SetDataState(KRDataState* pState)
{
    // Without this test, setting the same state again could release its last reference before
    // adding the new one.
    if (pState == m_pDataState)
        return;
    KRRefCountClass::SafeRelease(m_pDataState);
    m_pDataState = pState;
    KRRefCountClass::SafeAddRef(m_pDataState);
}

// DBL_MAX means that there is no time: no data state, no metadata, or a reference type other than
// 0.
double KRFrame::GetTime() const
{
    const KRDataStateInfo* pInfo = m_pDataState ? m_pDataState->GetMetaData() : nullptr;
    if (!pInfo || pInfo->GetReferenceType() != 0)
        return DBL_MAX;
    return pInfo->GetReferenceValue();
}

// Searches the parent's frames one by one, so the cost grows with the size of the set. A frame
// without a parent, or not listed by it, asserts and gives -1.
int KRFrame::GetFrameIndex() const
{
    if (m_pParent)
    {
        for (int i = 0; i < m_pParent->GetNumFrames(); ++i)
        {
            if (m_pParent->GetFrame(i) == this)
                return i;
        }
    }
    ZVL_ASSERT_MSG(false, "Unexpected error while finding frame index");
    return -1;
}

// A valid index can still give null, since AddPart accepts a null part and StealPart leaves an
// empty slot.
KRPart* KRFrame::GetPart(int iIndex)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apParts.GetSize(), nullptr);
    return m_apParts[iIndex];
}

const KRPart* KRFrame::GetPart(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apParts.GetSize(), nullptr);
    return m_apParts[iIndex];
}

bool KRFrame::SetNumParts(int iNumParts)
{
    ZVL_ASSERT_RETURN(iNumParts >= 0, false);
    // The frame owns its parts, so those beyond the new end are deleted before the array shrinks.
    // Going from 5 to 3 deletes slots 3 and 4; growing skips the loop.
    for (int i = iNumParts; i < m_apParts.GetSize(); ++i)
    {
        delete m_apParts[i];
        m_apParts[i] = nullptr;
    }
    // A kept index could return a slot past the new end.
    m_partIndex.Drop();
    return m_apParts.SetSize(iNumParts, -1);
}

// Takes ownership of the part and deletes the one it replaces; null just empties the slot. Unlike
// AddPart, it does not look for another part with the same ID.
void KRFrame::SetPart(int iIndex, KRPart* pPart)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apParts.GetSize(), );
    KRPart* pStored = m_apParts[iIndex];
    // Storing the part already there would delete it.
    ZVL_ASSERT_RETURN(!pPart || pPart != pStored, );
    delete pStored;
    m_apParts[iIndex] = nullptr;
    m_partIndex.Drop();
    if (pPart)
    {
        pPart->SetParentFrame(this);
        pPart->SetPartIndex(iIndex);
        m_apParts[iIndex] = pPart;
    }
}

// Returns the new slot, or -1 when the lookup finds a part for this ID. In that case the part is
// neither stored nor deleted, so it remains the caller's, although its parent frame has already
// been set to this one.
int KRFrame::AddPart(KRPart* pPart)
{
    if (pPart)
    {
        pPart->SetParentFrame(this);
        if (GetPartByID(pPart->GetID()))
            return -1;
    }
    const int iIndex = m_apParts.Add(pPart);
    // An empty slot needs no index entry, as BuildPartIndex skips such slots too.
    if (!pPart)
        return iIndex;
    pPart->SetPartIndex(iIndex);
    // The new slot comes last, so it cannot hide an earlier match.
    if (m_partIndex.IsBuilt())
    {
        // A built index is extended rather than dropped. Otherwise the lookup at the start of each
        // AddPart would rebuild it over all parts while a frame is being filled.
        const KRPartInstanceID id = pPart->GetID();
        if (KRFrameHasUnsetField(id))
            m_partIndex.SetHasWildcardSlots();
        else
            m_partIndex.AddIfAbsent(KRFrameKeyOf(id), iIndex);
    }
    return iIndex;
}

// Ownership passes to the caller. The slot stays behind as null, so the other parts keep their
// indices.
KRPart* KRFrame::StealPart(int iIndex)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apParts.GetSize(), nullptr);
    KRPart* pPart = m_apParts[iIndex];
    m_apParts[iIndex] = nullptr;
    m_partIndex.Drop();
    return pPart;
}

// Walks the slots in ascending order because AddIfAbsent keeps the first slot of a key, the same
// one the linear scan would return.
void KRFrame::BuildPartIndex() const
{
    const int iNumParts = m_apParts.GetSize();
    // StartBuild also clears the wildcard flag, so it has to come before the loop that may set it.
    m_partIndex.StartBuild(static_cast<size_t>(iNumParts));
    for (int i = 0; i < iNumParts; ++i)
    {
        const KRPart* pPart = m_apParts[i];
        if (!pPart)
            continue;
        const KRPartInstanceID id = pPart->GetID();
        if (KRFrameHasUnsetField(id))
            m_partIndex.SetHasWildcardSlots();
        else
            m_partIndex.AddIfAbsent(KRFrameKeyOf(id), i);
    }
}

// The index answers only when neither the ID nor any stored part has an unset field. With a
// wildcard part in slot 0 and an exact match in slot 3, the index would give 3 even where the scan
// stops at 0. Returns -1 if nothing matches.
int KRFrame::FindPartSlotByID(const KRPartInstanceID& id) const
{
    if (!KRFrameHasUnsetField(id))
    {
        if (!m_partIndex.IsBuilt())
            BuildPartIndex();
        if (!m_partIndex.HasWildcardSlots())
            return m_partIndex.Find(KRFrameKeyOf(id));
    }
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        const KRPart* pPart = m_apParts[i];
        if (pPart && pPart->GetID().IsEqual(id, false, true, true))
            return i;
    }
    return -1;
}

KRPart* KRFrame::GetPartByID(const KRPartInstanceID& id)
{
    const int iSlot = FindPartSlotByID(id);
    return iSlot >= 0 ? m_apParts[iSlot] : nullptr;
}

const KRPart* KRFrame::GetPartByID(const KRPartInstanceID& id) const
{
    const int iSlot = FindPartSlotByID(id);
    return iSlot >= 0 ? m_apParts[iSlot] : nullptr;
}

bool KRFrame::GetPartIDs(int iFirst, int iLast, KRPartInstanceIDArray* pIDs) const
{
    ZVL_ASSERT_RETURN(pIDs, false);
    pIDs->SetNumItems(0);
    const int iCount = m_apParts.GetSize();
    if (iCount == 0)
        return false;
    // A negative bound means the open end. With 10 parts, (-1, -1) covers 0 to 9 and (4, -1)
    // covers 4 to 9, while (4, 10) fails and leaves the list empty, since the last index is 9.
    if (iFirst < 0)
        iFirst = 0;
    if (iLast < 0)
        iLast = iCount - 1;
    if (iFirst > iCount - 1 || iLast > iCount - 1 || iLast < iFirst)
        return false;
    pIDs->Realloc(iLast - iFirst + 1, -1, false);
    // Sets the count back to zero after Realloc, so that Add fills the list from its first item.
    pIDs->SetNumItems(0);
    for (int i = iFirst; i <= iLast; ++i)
    {
        const KRPart* pPart = m_apParts[i];
        // An empty slot adds a default ID instead of being left out, so item n always belongs to
        // part iFirst + n.
        pIDs->Add(pPart ? pPart->GetID() : KRPartInstanceID());
    }
    return true;
}

// ---------------------------------------------------------------------------
// Feature display objects

int KRFrame::GetNumCutPlanes() const
{
    // The counts, getters and searches from here on follow one pattern: a missing array yields 0,
    // null or -1 respectively.
    ZVL_ASSERT_RETURN(m_papCutPlanes, 0);
    return m_papCutPlanes->GetSize();
}

int KRFrame::GetNumCutSurfaces() const
{
    ZVL_ASSERT_RETURN(m_papCutSurfaces, 0);
    return m_papCutSurfaces->GetSize();
}

int KRFrame::GetNumIsoSurfaces() const
{
    ZVL_ASSERT_RETURN(m_papIsoSurfaces, 0);
    return m_papIsoSurfaces->GetSize();
}

int KRFrame::GetNumIsoVolumes() const
{
    ZVL_ASSERT_RETURN(m_papIsoVolumes, 0);
    return m_papIsoVolumes->GetSize();
}

// Unlike GetPart, the feature getters do no range check of their own; the index goes straight to
// the array.
KRDisplayCutPlane* KRFrame::GetCutPlane(int iIndex)
{
    ZVL_ASSERT_RETURN(m_papCutPlanes, nullptr);
    return (*m_papCutPlanes)[iIndex];
}

const KRDisplayCutPlane* KRFrame::GetCutPlane(int iIndex) const
{
    ZVL_ASSERT_RETURN(m_papCutPlanes, nullptr);
    return m_papCutPlanes->GetAt(iIndex);
}

KRDisplayCutSurface* KRFrame::GetCutSurface(int iIndex)
{
    ZVL_ASSERT_RETURN(m_papCutSurfaces, nullptr);
    return (*m_papCutSurfaces)[iIndex];
}

KRDisplayIsoSurface* KRFrame::GetIsoSurface(int iIndex)
{
    ZVL_ASSERT_RETURN(m_papIsoSurfaces, nullptr);
    return (*m_papIsoSurfaces)[iIndex];
}

const KRDisplayIsoSurface* KRFrame::GetIsoSurface(int iIndex) const
{
    ZVL_ASSERT_RETURN(m_papIsoSurfaces, nullptr);
    return m_papIsoSurfaces->GetAt(iIndex);
}

KRDisplayIsoVolume* KRFrame::GetIsoVolume(int iIndex)
{
    ZVL_ASSERT_RETURN(m_papIsoVolumes, nullptr);
    return (*m_papIsoVolumes)[iIndex];
}

const KRDisplayIsoVolume* KRFrame::GetIsoVolume(int iIndex) const
{
    ZVL_ASSERT_RETURN(m_papIsoVolumes, nullptr);
    return m_papIsoVolumes->GetAt(iIndex);
}

int KRFrame::FindCutPlane(int iID) const
{
    ZVL_ASSERT_RETURN(m_papCutPlanes, -1);
    return m_papCutPlanes->Find(iID, 0);
}

int KRFrame::FindCutSurface(int iID) const
{
    ZVL_ASSERT_RETURN(m_papCutSurfaces, -1);
    return m_papCutSurfaces->Find(iID, 0);
}

int KRFrame::FindIsoSurface(int iID) const
{
    ZVL_ASSERT_RETURN(m_papIsoSurfaces, -1);
    return m_papIsoSurfaces->Find(iID, 0);
}

int KRFrame::FindIsoVolume(int iID) const
{
    ZVL_ASSERT_RETURN(m_papIsoVolumes, -1);
    return m_papIsoVolumes->Find(iID, 0);
}

int KRFrame::GetNumParticleTraces() const
{
    ZVL_ASSERT_RETURN(m_papParticleTraces, 0);
    return m_papParticleTraces->GetSize();
}

KRDisplayParticleTrace* KRFrame::GetParticleTrace(int iIndex)
{
    ZVL_ASSERT_RETURN(m_papParticleTraces, nullptr);
    return (*m_papParticleTraces)[iIndex];
}

const KRDisplayParticleTrace* KRFrame::GetParticleTrace(int iIndex) const
{
    ZVL_ASSERT_RETURN(m_papParticleTraces, nullptr);
    return m_papParticleTraces->GetAt(iIndex);
}

// A trace is identified by group ID and seed point index together, where the other feature
// searches take a single ID.
int KRFrame::FindParticleTrace(int iGroupID, int iSeedPointIndex) const
{
    ZVL_ASSERT_RETURN(m_papParticleTraces, -1);
    return m_papParticleTraces->Find(iGroupID, iSeedPointIndex, 0);
}
