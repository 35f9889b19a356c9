// The frame set's life, its database link, its frames and its per-part
// attribute slots. The other topics live in the KROFrameSet*.cpp sources.

#include "DisplayModel/KROFrameSet.h"

#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROCutSurfaceManager.h"
#include "Database/KRODataFEMPartInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DataModel/KROImage.h"
#include "DisplayModel/KROFrameSetSetAttributes.h"
#include "Foundation/KROIntArray.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "DisplayModel/KROMirrorHandler.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROPartInstanceIDArray.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DisplayModel/KROSelectionManager.h"
#include "Foundation/KROString.h"
#include "DisplayModel/KROVectorSettings.h"
#include "Database/KRODataSetInfo.h"
#include "DataModel/KRODataSets.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>
#include "zvlAssert.h"
#include "zvlLogManager.h"
#include "zvlRenderStatePolygonOffset.h"
#include "zvlTransform.h"
#include "zvlUniformFloat.h"

// Owns the frames of a model, the attribute records of its parts and sets, and the managers for
// features, selection, mirroring and legends. Slot i of the part attributes belongs to part i of a
// frame, so both lists have to keep the same order. Part records are found by model and part id
// through an index that is built on the first exact lookup and dropped when slots change. Frames
// and set records are deleted outright, while part records, settings and the database are
// reference counted. When the database content changes, OnDatabaseChanged empties what was built
// from the old model, and UpdateSetAttributes later matches the set records to the new sets by id.
KRFrameSet::KRFrameSet()
    : m_pDatabase(nullptr),
      m_iID(-1),
      m_pGenerator(nullptr),
      m_pSelectionManager(nullptr),
      m_pMirrorHandler(nullptr),
      m_pCutPlaneManager(nullptr),
      m_pCutSurfaceManager(nullptr),
      m_pIsoSurfaceManager(nullptr),
      m_pIsoVolumeManager(nullptr),
      m_pParticleTraceManager(nullptr),
      m_pLegendHandler(nullptr),
      m_bUseVBOs(true),
      m_bUseShaderComputedFlatNormals(false),
      m_bUseShaderBasedModeShapeAnimation(true),
      m_bFlatShadingSplitAllVertices(false),
      m_bViewClippingActive(false),
      m_bDropShadowClippingActive(false),
      m_bIgnoreExplicitViewClipping(false),
      m_bOptimizeZvlParts(false),
      m_bOptimizeSplitOnlyParts(false),
      m_bAllowCombineTransformedParts(true),
      m_iOptimizeZvlPartsBatchSize(0),
      m_bDisplayModelBeingUpdated(false),
      m_bC3Mode(false)
{
    m_logger = zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct"));
    m_pCutPlaneManager = new KRCutPlaneManager;
    m_pCutSurfaceManager = new KRCutSurfaceManager;
    m_pIsoSurfaceManager = new KRIsoSurfaceManager;
    m_pIsoVolumeManager = new KRIsoVolumeManager;
    m_pParticleTraceManager = new KRParticleTraceManager;
    // The generator receives a set that is still being built. The feature managers exist by now,
    // but the mirror handler, selection manager and legend handler are still null, so its
    // constructor must not rely on them.
    m_pGenerator = new KRFrameGenerator(this);
    m_pMirrorHandler = new KRMirrorHandler;
    m_pSelectionManager = new KRSelectionManager;
    m_pSelectionManager->SetFrameSet(this);
    m_pLegendHandler = new KRColorLegendHandler;
    // Both mode shape factors start at 1, the neutral value for a multiplier.
    m_modeShapeUniform = new zvl::UniformFloat("u_modeShapeFactor", 1.0f);
    m_modeShapeScalarUniform = new zvl::UniformFloat("u_modeShapeFactorScalar", 1.0f);
    m_userDefinedBoundingBox.Reset();
    m_renderStatePolygonOffset = new zvl::RenderStatePolygonOffset;
    m_renderStatePolygonOffset->configurePolygonPositiveOffset();
}

namespace {

// Drops this set's reference to each item and nulls the slot. The array keeps its length, so a
// caller that goes on using it must also call RemoveAll, as OnDatabaseChanged does.
template <class T>
void KRFrameSetReleaseAll(KROArray<T*, T*>& apItems)
{
    for (int i = 0; i < apItems.GetSize(); ++i)
    {
        KRRefCountClass::SafeRelease(apItems[i]);
        apItems[i] = nullptr;
    }
}

} // namespace

KRFrameSet::~KRFrameSet()
{
    // The selection takes its highlights off the parts while they exist.
    delete m_pSelectionManager;
    m_pSelectionManager = nullptr;
    // Frames are owned by this set alone and are deleted before the part records, the managers and
    // the generator.
    for (int i = 0; i < m_apFrames.GetSize(); ++i)
    {
        delete m_apFrames[i];
        m_apFrames[i] = nullptr;
    }
    // Only this set's references are dropped here; a record that someone else still references
    // lives on.
    KRFrameSetReleaseAll(m_apParts);
    for (int i = 0; i < m_apSetAttributes.GetSize(); ++i)
    {
        delete m_apSetAttributes[i];
        m_apSetAttributes[i] = nullptr;
    }
    KRFrameSetReleaseAll(m_apScalarSettings);
    KRFrameSetReleaseAll(m_apVectorSettings);
    delete m_pCutPlaneManager;
    m_pCutPlaneManager = nullptr;
    delete m_pCutSurfaceManager;
    m_pCutSurfaceManager = nullptr;
    delete m_pIsoSurfaceManager;
    m_pIsoSurfaceManager = nullptr;
    delete m_pIsoVolumeManager;
    m_pIsoVolumeManager = nullptr;
    delete m_pParticleTraceManager;
    m_pParticleTraceManager = nullptr;
    delete m_pGenerator;
    m_pGenerator = nullptr;
    delete m_pMirrorHandler;
    m_pMirrorHandler = nullptr;
    delete m_pLegendHandler;
    m_pLegendHandler = nullptr;
    // The set signs off as a client before it drops its reference, because that release may
    // destroy the database.
    if (m_pDatabase)
    {
        m_pDatabase->RemoveClient(this);
        KRRefCountClass::SafeRelease(m_pDatabase);
        m_pDatabase = nullptr;
    }
}

// The caller owns the new frame until SetFrame stores it in a slot, which also makes this set its
// parent.
KRFrame* KRFrameSet::CreateFrame() const
{
    return new KRFrame;
}

KRPart* KRFrameSet::CreatePart() const
{
    return new KRPart;
}

KRColorLegend* KRFrameSet::CreateColorLegend() const
{
    return new KRColorLegend;
}

// Empties what was built from the old model: frames, part records, settings, selection, mirroring,
// features and legends. The managers themselves stay and can be filled again. Set records are not
// touched here; UpdateSetAttributes sorts them out by id.
void KRFrameSet::OnDatabaseChanged()
{
    m_boundingBox.SetDirty(true);
    m_userDefinedBoundingBox.SetDirty(true);
    SetNumFrames(0);
    SetNumParts(0);
    // The slots are null after the release, so RemoveAll follows to leave an empty list and not a
    // list of null settings.
    KRFrameSetReleaseAll(m_apScalarSettings);
    m_apScalarSettings.RemoveAll();
    KRFrameSetReleaseAll(m_apVectorSettings);
    m_apVectorSettings.RemoveAll();
    // A selection names parts and elements of the old model.
    if (m_pSelectionManager)
        m_pSelectionManager->DeleteAll();
    if (m_pMirrorHandler)
        m_pMirrorHandler->ResetAll();
    GetCutPlaneManager()->RemoveAll();
    GetCutSurfaceManager()->RemoveAll();
    GetIsoSurfaceManager()->RemoveAll();
    GetIsoVolumeManager()->RemoveAll();
    GetParticleTraceManager()->RemoveAllGroups();
    GetLegendHandler()->DeleteAllLegends();
}

void KRFrameSet::OnNewLegendCreated(KRColorLegend*) {}

bool KRFrameSet::OnNewScalarSettings(KRScalarSettings*)
{
    return true;
}

void KRFrameSet::OnNewVectorSettings(KRVectorSettings*) {}

void KRFrameSet::OnNewPartAttributes(KRFrameSetPartAttributes*) {}

void KRFrameSet::OnNewParticleTracesComputed() {}

// Swaps the database link and the reference that goes with it. Frames and records stay as they
// are; emptying them is the work of OnDatabaseChanged.
void KRFrameSet::SetDatabase(KRDatabase* pDatabase)
{
    // Setting the same database again must stop here: if this set held the last reference, the
    // release below would destroy the object that is about to be stored.
    if (pDatabase == m_pDatabase)
        return;
    if (m_pDatabase)
    {
        m_pDatabase->RemoveClient(this);
        KRRefCountClass::SafeRelease(m_pDatabase);
    }
    m_pDatabase = pDatabase;
    KRRefCountClass::SafeAddRef(m_pDatabase);
}

// The member is set in the constructor and cleared only in the destructor, so the assertion guards
// an invariant and not a case callers have to handle. The other manager and handler accessors
// follow the same pattern.
KRFrameGenerator* KRFrameSet::GetGenerator()
{
    ZVL_ASSERT(m_pGenerator);
    return m_pGenerator;
}

const KRFrameGenerator* KRFrameSet::GetGenerator() const
{
    ZVL_ASSERT(m_pGenerator);
    return m_pGenerator;
}

KRColorLegendHandler* KRFrameSet::GetLegendHandler()
{
    ZVL_ASSERT(m_pLegendHandler);
    return m_pLegendHandler;
}

const KRColorLegendHandler* KRFrameSet::GetLegendHandler() const
{
    ZVL_ASSERT(m_pLegendHandler);
    return m_pLegendHandler;
}

KRCutPlaneManager* KRFrameSet::GetCutPlaneManager()
{
    ZVL_ASSERT(m_pCutPlaneManager);
    return m_pCutPlaneManager;
}

const KRCutPlaneManager* KRFrameSet::GetCutPlaneManager() const
{
    ZVL_ASSERT(m_pCutPlaneManager);
    return m_pCutPlaneManager;
}

KRCutSurfaceManager* KRFrameSet::GetCutSurfaceManager()
{
    ZVL_ASSERT(m_pCutSurfaceManager);
    return m_pCutSurfaceManager;
}

const KRCutSurfaceManager* KRFrameSet::GetCutSurfaceManager() const
{
    ZVL_ASSERT(m_pCutSurfaceManager);
    return m_pCutSurfaceManager;
}

KRIsoSurfaceManager* KRFrameSet::GetIsoSurfaceManager()
{
    ZVL_ASSERT(m_pIsoSurfaceManager);
    return m_pIsoSurfaceManager;
}

const KRIsoSurfaceManager* KRFrameSet::GetIsoSurfaceManager() const
{
    ZVL_ASSERT(m_pIsoSurfaceManager);
    return m_pIsoSurfaceManager;
}

KRIsoVolumeManager* KRFrameSet::GetIsoVolumeManager()
{
    ZVL_ASSERT(m_pIsoVolumeManager);
    return m_pIsoVolumeManager;
}

const KRIsoVolumeManager* KRFrameSet::GetIsoVolumeManager() const
{
    ZVL_ASSERT(m_pIsoVolumeManager);
    return m_pIsoVolumeManager;
}

KRParticleTraceManager* KRFrameSet::GetParticleTraceManager()
{
    ZVL_ASSERT(m_pParticleTraceManager);
    return m_pParticleTraceManager;
}

const KRParticleTraceManager* KRFrameSet::GetParticleTraceManager() const
{
    ZVL_ASSERT(m_pParticleTraceManager);
    return m_pParticleTraceManager;
}

int KRFrameSet::GetNumParticleTraceGroups() const
{
    return GetParticleTraceManager()->GetNumGroups();
}

// Shrinking deletes the frames past the new end, so pointers to them become invalid. Growing only
// makes room: the new slots get their frames through SetFrame.
bool KRFrameSet::SetNumFrames(int iNumFrames)
{
    ZVL_ASSERT_RETURN(iNumFrames >= 0, false);
    // The generator's mode shape animation parameters depend on the frame count, so they are
    // marked dirty, but only if the count really changes.
    if (iNumFrames != m_apFrames.GetSize() && m_pGenerator)
        m_pGenerator->SetModeShapeAnimationParamsDirty();
    for (int i = iNumFrames; i < m_apFrames.GetSize(); ++i)
    {
        delete m_apFrames[i];
        m_apFrames[i] = nullptr;
    }
    return m_apFrames.SetSize(iNumFrames, -1);
}

// An index out of range answers null after the assertion. Since a slot may be without a frame,
// null is possible for a valid index too.
KRFrame* KRFrameSet::GetFrame(int iIndex)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apFrames.GetSize(), nullptr);
    return m_apFrames[iIndex];
}

const KRFrame* KRFrameSet::GetFrame(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apFrames.GetSize(), nullptr);
    return m_apFrames[iIndex];
}

// Takes ownership of the frame and deletes the one it replaces. Passing null empties the slot.
void KRFrameSet::SetFrame(int iIndex, KRFrame* pFrame)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apFrames.GetSize(), );
    // Storing the frame that is already there must not delete it, or the slot would point to freed
    // memory.
    if (m_apFrames[iIndex] != pFrame)
    {
        delete m_apFrames[iIndex];
        m_apFrames[iIndex] = pFrame;
    }
    if (pFrame)
        pFrame->SetParent(this);
}

// Stores the size as given and hands it to the part optimizers of the frames present now.
void KRFrameSet::SetOptimizeZvlPartsBatchSize(int iBatchSize)
{
    m_iOptimizeZvlPartsBatchSize = iBatchSize;
    // Zero and negative sizes become 0. Without the test, a size of -5 would turn into a huge
    // unsigned limit.
    const unsigned long ulLimit = iBatchSize > 0 ? static_cast<unsigned long>(iBatchSize) : 0ul;
    for (int i = 0; i < m_apFrames.GetSize(); ++i)
    {
        if (m_apFrames[i])
            m_apFrames[i]->GetPartOptimizer().SetPrimitivesPerOutputGeo(ulLimit);
    }
}

// Gives the index of the first frame that shows the data state, or -1. If several frames share a
// state, the lowest index wins.
int KRFrameSet::FindFrame(int iStateID) const
{
    for (int i = 0; i < m_apFrames.GetSize(); ++i)
    {
        const KRFrame* pFrame = m_apFrames[i];
        if (pFrame && pFrame->GetDataStateID() == iStateID)
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Part-attribute slots. Lookups by (FEM model id, part id) use an exact-key
// index, dropped whenever slots change (PartAttributesIdentsChanged after a
// record's identity was changed in place); a hit is checked against its
// slot, and a miss or a key with an unset field takes the scan.

bool KRFrameSet::SetNumParts(int iNumParts)
{
    // Existing records keep their slots and their attributes. New slots get default records, and
    // records past a smaller count are released.
    ZVL_ASSERT_RETURN(iNumParts >= 0, false);
    const int iOldCount = m_apParts.GetSize();
    if (iNumParts == iOldCount)
        return true;
    // Dropped before anything changes, so the index cannot name a slot that is gone, whichever way
    // the method returns.
    m_partAttributesIndex.Drop();
    if (iNumParts > iOldCount)
    {
        if (!m_apParts.SetSize(iNumParts, -1))
            return false;
        for (int i = iOldCount; i < iNumParts; ++i)
            m_apParts[i] = new KRFrameSetPartAttributes;
        // A second pass, so every new slot already holds a record when the first owner is set. The
        // reference taken here is the one that shrinking and the destructor give back.
        for (int i = iOldCount; i < iNumParts; ++i)
        {
            m_apParts[i]->SetOwner(this);
            KRRefCountClass::SafeAddRef(m_apParts[i]);
        }
        return true;
    }
    for (int i = iNumParts; i < iOldCount; ++i)
    {
        KRRefCountClass::SafeRelease(m_apParts[i]);
        m_apParts[i] = nullptr;
    }
    return m_apParts.SetSize(iNumParts, -1);
}

// The index must lie between 0 and the number of part slots less one; it is not checked here. The
// set keeps its reference, and the caller gets a plain pointer.
KRFrameSetPartAttributes* KRFrameSet::GetPartAttributes(int iIndex)
{
    return m_apParts[iIndex];
}

const KRFrameSetPartAttributes* KRFrameSet::GetPartAttributes(int iIndex) const
{
    return m_apParts[iIndex];
}

// Copies into the stored record and does not replace it, so pointers to the record stay valid.
void KRFrameSet::SetPartAttributes(int iIndex, const KRFrameSetPartAttributes& attributes)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apParts.GetSize(), );
    KRFrameSetPartAttributes* pStored = m_apParts[iIndex];
    ZVL_ASSERT_RETURN(pStored, );
    pStored->Copy(attributes);
    // The copy may bring another model or part id, which the index would not know of.
    m_partAttributesIndex.Drop();
}

namespace {

// An id field of -1 in the request matches anything. Part 7 with model -1 matches a slot with part
// 7 of any model, and -1 for both matches any slot whose part id is set. A slot with a negative
// part id has no identity yet and never matches.
bool KRFrameSetSlotMatches(const KRFrameSetPartAttributes* pAttributes, const KRPartInstanceID& id)
{
    if (!pAttributes)
        return false;
    const KRFrameSetPartIdent& ident = pAttributes->GetFrameSetPartIdent();
    return ident.iPartID >= 0 && (id.iID == -1 || id.iID == ident.iPartID) &&
           (id.iModelID == -1 || id.iModelID == ident.iModelID);
}

} // namespace

// The first match in slot order wins, which matters for requests with an open field and for
// repeated ids. The answer is -1 if no slot fits.
int KRFrameSet::FindPartAttributesByScan(const KRPartInstanceID& id) const
{
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        if (KRFrameSetSlotMatches(m_apParts[i], id))
            return i;
    }
    return -1;
}

// Finds the slot of a part, or -1. The index is filled from this const method, so even a const
// lookup may write to state shared by all callers.
int KRFrameSet::FindPartAttributes(const KRPartInstanceID& id) const
{
    // The index knows complete keys only; a request with an open field has to be matched slot by
    // slot.
    if (id.iID < 0 || id.iModelID < 0)
        return FindPartAttributesByScan(id);
    const KRFirstSlotIndex::Key key{id.iModelID, id.iID, 0};
    if (!m_partAttributesIndex.IsBuilt())
    {
        m_partAttributesIndex.StartBuild(static_cast<size_t>(m_apParts.GetSize()));
        for (int i = 0; i < m_apParts.GetSize(); ++i)
        {
            const KRFrameSetPartAttributes* pAttributes = m_apParts[i];
            if (pAttributes && pAttributes->GetFrameSetPartIdent().iPartID >= 0)
            {
                const KRFrameSetPartIdent& ident = pAttributes->GetFrameSetPartIdent();
                // The first slot of a repeated key is kept, so the index agrees with the scan. If
                // slots 2 and 5 both hold model 1, part 7, the lookup gives 2 either way.
                m_partAttributesIndex.AddIfAbsent(KRFirstSlotIndex::Key{ident.iModelID, ident.iPartID, 0}, i);
            }
        }
    }
    const int iSlot = m_partAttributesIndex.Find(key);
    // The slot is compared again because a record's identity can change in place. If the index
    // leads to slot 3 for part 7 but that record is now part 9, the hit is refused and the scan
    // decides.
    if (iSlot >= 0 && iSlot < m_apParts.GetSize() && KRFrameSetSlotMatches(m_apParts[iSlot], id))
        return iSlot;
    const int iFound = FindPartAttributesByScan(id);
    // The index is out of date if the scan found what it missed, or if it named a slot that no
    // longer fits. It is dropped then, and the next exact lookup rebuilds it. When both find
    // nothing the index is kept, so an unknown id costs a scan at each call but no rebuild.
    if (iFound >= 0 || iSlot >= 0)
        m_partAttributesIndex.Drop();
    return iFound;
}

// The set holds the transform through its own smart pointer; GetModelTransform hands out the plain
// pointer behind it.
void KRFrameSet::SetModelTransform(zvl::Transform* pTransform)
{
    m_modelTransform = pTransform;
}

zvl::Transform* KRFrameSet::GetModelTransform()
{
    return m_modelTransform.p();
}

// Marks the display model as being updated until OnEndUpdateDisplayModel. The mark is a flag and
// not a counter, so the two calls must come in pairs and must not be nested.
void KRFrameSet::OnStartUpdateDisplayModel()
{
    ZVL_ASSERT(!m_bDisplayModelBeingUpdated);
    m_bDisplayModelBeingUpdated = true;
}

void KRFrameSet::OnEndUpdateDisplayModel()
{
    ZVL_ASSERT(m_bDisplayModelBeingUpdated);
    m_bDisplayModelBeingUpdated = false;
}

// To be called after a record's model or part id was changed in place. The check in
// FindPartAttributes sees a slot that no longer fits, but not an earlier slot that has taken on
// the same key while the indexed one still matches.
void KRFrameSet::PartAttributesIdentsChanged()
{
    m_partAttributesIndex.Drop();
}

KRFrameSetPartAttributes* KRFrameSet::GetPartAttributesByID(const KRPartInstanceID& id)
{
    const int iIndex = FindPartAttributes(id);
    return iIndex >= 0 ? m_apParts[iIndex] : nullptr;
}

const KRFrameSetPartAttributes* KRFrameSet::GetPartAttributesByID(const KRPartInstanceID& id) const
{
    const int iIndex = FindPartAttributes(id);
    return iIndex >= 0 ? m_apParts[iIndex] : nullptr;
}

// A null id list means every slot, while an empty list gives no records. Ids without a record are
// skipped, so the output can be shorter than the list and its positions need not line up with it.
// The pointers come without a reference of their own.
int KRFrameSet::GetPartAttributesArrayByID(const KRPartInstanceIDArray* pIDs, KRFrameSetPartAttributesPtrArray* pOut)
{
    ZVL_ASSERT_RETURN(pOut, 0);
    pOut->RemoveAll();
    if (pIDs)
    {
        for (int i = 0; i < pIDs->GetNumItems(); ++i)
        {
            KRFrameSetPartAttributes* pAttributes = GetPartAttributesByID(pIDs->Get(i));
            if (pAttributes)
                pOut->Add(pAttributes);
        }
        return pOut->GetSize();
    }
    pOut->SetSize(m_apParts.GetSize(), -1);
    // Slots are copied one to one here, so position i of the output is slot i.
    for (int i = 0; i < m_apParts.GetSize(); ++i)
        (*pOut)[i] = m_apParts[i];
    return pOut->GetSize();
}

// Lists the part ids, and on request the model ids, of the slots from iFirst to iLast, both
// included. A false answer leaves the output arrays as they were.
bool KRFrameSet::GetPartIDs(int iFirst, int iLast, KRIntArray* pPartIDs, KRIntArray* pModelIDs) const
{
    ZVL_ASSERT_RETURN(pPartIDs, false);
    const int iCount = m_apParts.GetSize();
    if (iCount == 0)
        return false;
    // A negative bound means the end of the list on its side. With 10 slots, -1 and -1 give slots
    // 0 to 9, and 4 and -1 give the six slots 4 to 9. A last slot of 10 is refused and not cut to
    // 9.
    if (iFirst < 0)
        iFirst = 0;
    if (iLast < 0)
        iLast = iCount - 1;
    if (iFirst > iCount - 1 || iLast > iCount - 1 || iLast < iFirst)
        return false;
    const int n = iLast - iFirst + 1;
    pPartIDs->Realloc(n, -1, false);
    // AddGrow appends, so the count has to be zero before the loop; otherwise the new ids would
    // follow other entries.
    pPartIDs->SetNumItems(0);
    if (pModelIDs)
    {
        pModelIDs->Realloc(n, -1, false);
        pModelIDs->SetNumItems(0);
    }
    for (int i = iFirst; i <= iLast; ++i)
    {
        const KRFrameSetPartAttributes* pAttributes = m_apParts[i];
        // A slot without a record still adds an entry, with the default identity. Entry k
        // therefore belongs to slot iFirst + k in both arrays.
        const KRFrameSetPartIdent ident = pAttributes ? pAttributes->GetFrameSetPartIdent() : KRFrameSetPartIdent();
        pPartIDs->AddGrow(ident.iPartID);
        if (pModelIDs)
            pModelIDs->AddGrow(ident.iModelID);
    }
    return true;
}

// The name is looked up through the part in the first frame, so it is empty until that frame and
// its part exist, and also when the database has no entry for the part.
KRString KRFrameSet::GetPartName(int iPartIndex) const
{
    if (m_apFrames.GetSize() == 0)
        return KRString("");
    const KRFrame* pFrame = m_apFrames[0];
    ZVL_ASSERT_RETURN(pFrame, KRString(""));
    const KRPart* pPart = pFrame->GetPart(iPartIndex);
    if (!pPart || !m_pDatabase)
        return KRString("");
    const KRDatabaseMetaData* pMeta = static_cast<const KRDatabase*>(m_pDatabase)->GetMetaData();
    const KRPartInstanceID id = pPart->GetID();
    // The metadata is keyed by geometry id and part id, unlike the attribute slots, which go by
    // model id and part id.
    const KRDataFEMPartInfo* pInfo = pMeta ? pMeta->GetFEMPartInfo(KRPartID(id.iGeometryID, id.iID)) : nullptr;
    return pInfo ? pInfo->GetName() : KRString("");
}

// ---------------------------------------------------------------------------
// Set attributes

KRFrameSetSetAttributes* KRFrameSet::GetSetAttributes(int iIndex)
{
    // The index must be within the list, as it is not checked here.
    return m_apSetAttributes[iIndex];
}

const KRFrameSetSetAttributes* KRFrameSet::GetSetAttributes(int iIndex) const
{
    return m_apSetAttributes[iIndex];
}

// Scans the records in order, so the first one wins if an id is repeated. Null means that no
// record has the id.
KRFrameSetSetAttributes* KRFrameSet::GetSetAttributesByID(int iSetID)
{
    for (int i = 0; i < m_apSetAttributes.GetSize(); ++i)
    {
        if (m_apSetAttributes[i] && m_apSetAttributes[i]->GetID() == iSetID)
            return m_apSetAttributes[i];
    }
    return nullptr;
}

const KRFrameSetSetAttributes* KRFrameSet::GetSetAttributesByID(int iSetID) const
{
    // Casting the const away is sound because the other overload only reads the list.
    return const_cast<KRFrameSet*>(this)->GetSetAttributesByID(iSetID);
}

void KRFrameSet::SetSetAttributes(int iIndex, const KRFrameSetSetAttributes& attributes)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apSetAttributes.GetSize(), );
    ZVL_ASSERT_RETURN(m_apSetAttributes[iIndex], );
    m_apSetAttributes[iIndex]->Copy(attributes);
}

// Existing records stay in place when the list grows, and the new slots get records as their
// constructor leaves them. Shrinking deletes the records past the new end.
bool KRFrameSet::SetNumSetAttributes(int iNumSetAttributes)
{
    ZVL_ASSERT_RETURN(iNumSetAttributes >= 0, false);
    const int iOldCount = m_apSetAttributes.GetSize();
    if (iNumSetAttributes == iOldCount)
        return true;
    if (iNumSetAttributes < iOldCount)
    {
        for (int i = iNumSetAttributes; i < iOldCount; ++i)
        {
            delete m_apSetAttributes[i];
            m_apSetAttributes[i] = nullptr;
        }
        return m_apSetAttributes.SetSize(iNumSetAttributes, -1);
    }
    if (!m_apSetAttributes.SetSize(iNumSetAttributes, -1))
        return false;
    for (int i = iOldCount; i < iNumSetAttributes; ++i)
        m_apSetAttributes[i] = new KRFrameSetSetAttributes;
    return true;
}

// Brings the set records in line with the database's sets, one record per set in the same order,
// and keeps the attributes of sets whose id was there before. If the ids have changed, every
// record is replaced, so pointers from GetSetAttributes must be fetched again.
bool KRFrameSet::UpdateSetAttributes()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    const KRDatabaseMetaData* pMeta = m_pDatabase->GetMetaData();
    const KRDataSetManager* pSets = m_pDatabase->GetSetManager();
    ZVL_ASSERT_RETURN(pMeta && pSets, false);
    std::vector<int> aiSetIDs;
    // The metadata's list comes first; the set manager is asked only if the metadata lists no
    // sets. A missing entry becomes id -1, so the positions after it do not shift.
    const KRDataSetInfoINPArray& infos = pMeta->GetSets();
    if (infos.GetSize() > 0)
    {
        aiSetIDs.reserve(static_cast<size_t>(infos.GetSize()));
        for (int i = 0; i < infos.GetSize(); ++i)
            aiSetIDs.push_back(infos[i] ? infos[i]->GetID() : -1);
    }
    else
    {
        aiSetIDs.reserve(static_cast<size_t>(pSets->GetNumSets()));
        for (int i = 0; i < pSets->GetNumSets(); ++i)
            aiSetIDs.push_back(pSets->GetSet(i) ? pSets->GetSet(i)->GetID() : -1);
    }
    const int n = static_cast<int>(aiSetIDs.size());
    // If ids and order are unchanged, the records stay where they are and pointers to them remain
    // valid.
    if (n == m_apSetAttributes.GetSize())
    {
        bool bSame = true;
        for (int k = 0; k < n && bSame; ++k)
        {
            ZVL_ASSERT(m_apSetAttributes[k]);
            bSame = m_apSetAttributes[k] && m_apSetAttributes[k]->GetID() == aiSetIDs[static_cast<size_t>(k)];
        }
        if (bSame)
            return true;
    }
    // The old records by id, sorted once: a lookup per set in place of a scan
    // of every record (10,000 sets would cost 10^8 comparisons). Pairs sort by
    // id, then by position, so the first record of a repeated id wins, as in
    // GetSetAttributesByID.
    std::vector<std::pair<int, int>> aOldByID;
    aOldByID.reserve(static_cast<size_t>(m_apSetAttributes.GetSize()));
    for (int i = 0; i < m_apSetAttributes.GetSize(); ++i)
    {
        if (m_apSetAttributes[i])
            aOldByID.emplace_back(m_apSetAttributes[i]->GetID(), i);
    }
    std::sort(aOldByID.begin(), aOldByID.end());
    // The new list is built aside, since a set can move to another position and its old record
    // must still be readable. With old ids 3 and 5 and new ids 5 and 8, position 0 copies the
    // record of 5, position 1 starts from defaults, and the record of 3 is dropped.
    std::vector<KRFrameSetSetAttributes*> apNew(static_cast<size_t>(n), nullptr);
    for (int k = 0; k < n; ++k)
    {
        const int d = aiSetIDs[static_cast<size_t>(k)];
        KRFrameSetSetAttributes* pNew = new KRFrameSetSetAttributes;
        // A set without a valid id gets a plain new record; there is no old one to match it to.
        if (d >= 0)
        {
            // Positions are never negative, so the pair with INT_MIN sorts before every record of
            // this id, and the search stops at the first of them.
            const auto itOld = std::lower_bound(aOldByID.begin(), aOldByID.end(), std::make_pair(d, INT_MIN));
            const KRFrameSetSetAttributes* pOld =
                (itOld != aOldByID.end() && itOld->first == d) ? m_apSetAttributes[itOld->second] : nullptr;
            if (pOld)
            {
                pNew->Copy(*pOld);
            }
            else
            {
                pNew->SetDefaultAttributes(k);
                // The defaults are chosen by position k, while the id comes from the database. It
                // is set last so that it holds whatever the defaults write.
                pNew->SetID(d);
            }
        }
        apNew[static_cast<size_t>(k)] = pNew;
    }
    // The old records can go only now, after the last copy has been taken from them.
    for (int i = 0; i < m_apSetAttributes.GetSize(); ++i)
    {
        delete m_apSetAttributes[i];
        m_apSetAttributes[i] = nullptr;
    }
    m_apSetAttributes.SetSize(n, -1);
    for (int k = 0; k < n; ++k)
        m_apSetAttributes[k] = apNew[static_cast<size_t>(k)];
    return true;
}
