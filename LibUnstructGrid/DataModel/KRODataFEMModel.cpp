// The seven result lists share one implementation: each list's operations
// delegate to the counted-slot templates (KROCountedSlots.h), which hold the
// reference rules and the first-match scans.
//
// Derived displacements and vectors are built part by part in whole arrays:
// a part is built only when its source has one entry per node of the part,
// since both sources come from files and a count that differs would make
// "entry j belongs to node j" read past one of the arrays.

#include "DataModel/KRODataFEMModel.h"

#include "Foundation/KROBoundingBox.h"
#include "DataModel/KROCountedSlots.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROResultIDArray.h"
#include "Foundation/KROVectorArray.h"
#include "zvlAssert.h"

#include <algorithm>

namespace {

using namespace krslots;

// Each listed id in list order; absent ids are skipped.
template <class TArray, class IdList>
bool RemoveListed(TArray& apSlots, const IdList& ids)
{
    // An id that no slot carries costs one scan and changes nothing, so callers may pass ids
    // gathered from other models.
    for (int k = 0; k < ids.GetNumItems(); ++k)
        RemoveByID(apSlots, ids.Get(k));
    // The result is true even when no id matched or the list was empty, so it tells nothing about
    // how many slots went.
    return true;
}

// The union of the records of the matching results; valid when min <= max.
template <class TArray, class Matches, class Record>
bool UnionOfRecords(const TArray& apSlots, KRRealMinMax* pMinMax, Matches matches, Record record, bool bSkipUndefined)
{
    // The reset comes first, so the range describes this call alone and nothing the caller had in
    // it before takes part in the union.
    pMinMax->Reset();
    for (int i = 0; i < apSlots.GetSize(); ++i)
    {
        // Slots may be empty, so the null test has to come before the predicate, which takes a
        // reference.
        const auto* pResult = apSlots.GetAt(i);
        if (pResult && matches(*pResult))
            pMinMax->Update(record(*pResult), bSkipUndefined);
    }
    // Validity is judged on the united range: one matching result with a usable record is enough,
    // and matching results without one do not turn the answer to false.
    return pMinMax->IsValid(false);
}

// The highest reference count among the per-part objects of a result; 0
// without any.
template <class TResult>
int HighestPartRefCount(const TResult& result)
{
    // Starting at 0 keeps "no parts at all" apart from "parts held once". With part counts 1, 3
    // and 1 the answer is 3: a single part shared elsewhere decides for the whole result.
    int iHighest = 0;
    for (int i = 0; i < result.GetNumParts(); ++i)
        iHighest = std::max(iHighest, KRRefCountClass::SafeGetRefCount(result.GetPart(i)));
    return iHighest;
}

// Visits the slots from the last down (a removal never moves a slot still to
// come) and deletes each candidate that is stale (it leaves the stale set
// first) or, with bDeleteUnreferenced, any candidate.
template <class TArray, class IsCandidate>
int PruneSlots(TArray& apSlots, IsCandidate isCandidate, bool bDeleteUnreferenced, KRStaleObjectSet& staleObjects)
{
    // Counts slots really removed, which can be fewer than the candidates met.
    int iNumDeleted = 0;
    for (int i = apSlots.GetSize() - 1; i >= 0; --i)
    {
        // Empty slots and results that are no candidates are passed over before the stale set is
        // looked at, so a stale result that is no candidate keeps both its slot and its entry in
        // the set.
        auto* pResult = apSlots.GetAt(i);
        if (!pResult || !isCandidate(*pResult))
            continue;
        // The set is keyed by references to the common base class, so the result is wrapped as one
        // for the lookup; results of different types can share one set this way.
        const auto itStale = staleObjects.find(zvl::ref<KRRefCountClass>(pResult));
        const bool bStale = itStale != staleObjects.end();
        // Erasing the entry first means the set no longer names the result once its slot is gone.
        // The slot's own reference keeps the result alive until RemoveSlot.
        if (bStale)
            staleObjects.erase(itStale);
        // With bDeleteUnreferenced false only stale candidates get past this line; with true every
        // candidate does, stale or not.
        if (!bStale && !bDeleteUnreferenced)
            continue;
        if (RemoveSlot(apSlots, i))
            ++iNumDeleted;
    }
    return iNumDeleted;
}

// The per-part slot of a result, null where the result has fewer slots than
// the geometry has parts.
template <class TResult>
auto PartSlot(TResult& result, int iPartIndex)
{
    // Results come from files and can have fewer slots than the geometry: for a result of 3 slots,
    // index 2 gives its last part and index 3 gives null. The constness of the result carries over
    // to the part through the deduced type.
    return iPartIndex >= 0 && iPartIndex < result.GetNumParts() ? result.GetPart(iPartIndex) : nullptr;
}

} // namespace

// A new model has no geometry, and the methods that need one return early until SetGeometry has
// been called.
KRDataFEMModel::KRDataFEMModel() : m_iID(-1), m_pGeometry(nullptr) {}

// The result lists hold counted references that plain pointer arrays do not drop by themselves, so
// each list has to be emptied here. A new result list needs its own line, or its objects would
// outlive the model unreleased.
KRDataFEMModel::~KRDataFEMModel()
{
    RemoveAllSlots(m_apDisplacements);
    RemoveAllSlots(m_apScalarResults);
    RemoveAllSlots(m_apVectorResults);
    RemoveAllSlots(m_apTensorResults);
    RemoveAllSlots(m_apElementResults);
    RemoveAllSlots(m_apTransformations);
    RemoveAllSlots(m_apVisibilityResults);
    // Going through SetGeometry rather than a bare release also lowers the geometry's model count
    // and raises the link version, so caches of geometry lookups notice that this model is gone.
    SetGeometry(nullptr);
}

// Three things change together here: the reference on the geometry, its count of models, and the
// global link version. Assigning m_pGeometry anywhere else would let them drift apart.
void KRDataFEMModel::SetGeometry(KRDataFEMGeometry* pGeometry)
{
    // Setting the geometry already held changes no link, so it leaves the version alone and spares
    // the caches a needless rebuild.
    if (pGeometry == m_pGeometry)
        return;
    KRRaiseGeometryLinkVersion();
    // The new geometry is referenced before the old one is released, so that objects reachable
    // only through the old one cannot take the new one with them.
    KRRefCountClass::SafeAddRef(pGeometry);
    if (pGeometry)
        ++pGeometry->m_iNumModels;
    KRDataFEMGeometry* pOld = m_pGeometry;
    m_pGeometry = pGeometry;
    // The count has to drop before the release below, because that release may destroy the old
    // geometry. The member already points at the new geometry by then, so the model never shows
    // one that is gone.
    if (pOld)
        --pOld->m_iNumModels;
    KRRefCountClass::SafeRelease(pOld);
}

int KRDataFEMModel::GetPartIndex(int iPartID) const
{
    // The index returned is also the slot number to use in the per-part slots and matrices of this
    // model's results. A missing geometry and an unknown part id both give -1.
    return m_pGeometry ? m_pGeometry->GetPartIndex(iPartID) : -1;
}

// ---------------------------------------------------------------------------
// Displacements

int KRDataFEMModel::GetNumDisplacements() const { return m_apDisplacements.GetSize(); }
bool KRDataFEMModel::SetNumDisplacements(int iNum) { return ResizeSlots(m_apDisplacements, iNum); }
// The list keeps its reference and the caller gets a plain pointer, which may be null for an empty
// slot. Whoever needs the result beyond a later replacement or deletion has to take a reference of
// their own.
KRDataDisplacements* KRDataFEMModel::GetDisplacements(int iIndex) { return m_apDisplacements.GetAt(iIndex); }
const KRDataDisplacements* KRDataFEMModel::GetDisplacements(int iIndex) const
{
    return m_apDisplacements.GetAt(iIndex);
}
void KRDataFEMModel::SetDisplacements(int iIndex, KRDataDisplacements* pDisplacements)
{
    ReplaceSlot(m_apDisplacements, iIndex, pDisplacements);
}
int KRDataFEMModel::AddDisplacements(KRDataDisplacements* pDisplacements)
{
    return AppendSlot(m_apDisplacements, pDisplacements);
}
// Removing a slot moves the later ones down, so a loop that deletes by index should run from the
// last slot to the first, as PruneSlots does.
bool KRDataFEMModel::DeleteDisplacements(int iIndex) { return RemoveSlot(m_apDisplacements, iIndex); }
// Displacements are keyed by a plain int, unlike scalars, vectors, tensors and element results,
// which use a KRResultID. CreateDisplacements and CreateVectorResult convert between the two.
int KRDataFEMModel::GetDisplacementsIndex(int iID) const { return SlotOf(m_apDisplacements, iID); }
KRDataDisplacements* KRDataFEMModel::GetDisplacementsByID(int iID) { return ObjectOf(m_apDisplacements, iID); }
const KRDataDisplacements* KRDataFEMModel::GetDisplacementsByID(int iID) const
{
    return ObjectOf(m_apDisplacements, iID);
}
bool KRDataFEMModel::DeleteDisplacementsByID(int iID) { return RemoveByID(m_apDisplacements, iID); }
// A null list and an empty list mean opposite things: null clears every displacement result, while
// an empty list removes none.
bool KRDataFEMModel::DeleteDisplacementsByID(const KRIntArray* paiIDs)
{
    return paiIDs ? RemoveListed(m_apDisplacements, *paiIDs) : RemoveAllSlots(m_apDisplacements);
}

// ---------------------------------------------------------------------------
// Scalars

int KRDataFEMModel::GetNumScalars() const { return m_apScalarResults.GetSize(); }
bool KRDataFEMModel::SetNumScalars(int iNum) { return ResizeSlots(m_apScalarResults, iNum); }
KRDataScalarResult* KRDataFEMModel::GetScalar(int iIndex) { return m_apScalarResults.GetAt(iIndex); }
const KRDataScalarResult* KRDataFEMModel::GetScalar(int iIndex) const { return m_apScalarResults.GetAt(iIndex); }
void KRDataFEMModel::SetScalar(int iIndex, KRDataScalarResult* pScalar)
{
    ReplaceSlot(m_apScalarResults, iIndex, pScalar);
}
int KRDataFEMModel::AddScalar(KRDataScalarResult* pScalar) { return AppendSlot(m_apScalarResults, pScalar); }
bool KRDataFEMModel::DeleteScalar(int iIndex) { return RemoveSlot(m_apScalarResults, iIndex); }
// An index found here holds only until the list changes; after a deletion it may name another
// result, so look it up again.
int KRDataFEMModel::GetScalarIndex(KRResultID id) const { return SlotOf(m_apScalarResults, id); }
KRDataScalarResult* KRDataFEMModel::GetScalarByID(KRResultID id) { return ObjectOf(m_apScalarResults, id); }
const KRDataScalarResult* KRDataFEMModel::GetScalarByID(KRResultID id) const
{
    return ObjectOf(m_apScalarResults, id);
}
bool KRDataFEMModel::DeleteScalarByID(KRResultID id) { return RemoveByID(m_apScalarResults, id); }
// The ids come by reference, so there is no "null means all" form as there is for displacements.
bool KRDataFEMModel::DeleteScalarsByID(const KRResultIDArray& aIDs) { return RemoveListed(m_apScalarResults, aIDs); }

// ---------------------------------------------------------------------------
// Vectors

int KRDataFEMModel::GetNumVectors() const { return m_apVectorResults.GetSize(); }
bool KRDataFEMModel::SetNumVectors(int iNum) { return ResizeSlots(m_apVectorResults, iNum); }
KRDataVectorResult* KRDataFEMModel::GetVector(int iIndex) { return m_apVectorResults.GetAt(iIndex); }
const KRDataVectorResult* KRDataFEMModel::GetVector(int iIndex) const { return m_apVectorResults.GetAt(iIndex); }
void KRDataFEMModel::SetVector(int iIndex, KRDataVectorResult* pVector)
{
    ReplaceSlot(m_apVectorResults, iIndex, pVector);
}
int KRDataFEMModel::AddVector(KRDataVectorResult* pVector) { return AppendSlot(m_apVectorResults, pVector); }
bool KRDataFEMModel::DeleteVector(int iIndex) { return RemoveSlot(m_apVectorResults, iIndex); }
int KRDataFEMModel::GetVectorIndex(KRResultID id) const { return SlotOf(m_apVectorResults, id); }
// Null when no vector result has the id; CreateDisplacements and ScaleDisplacements both rely on
// that to tell a missing source.
KRDataVectorResult* KRDataFEMModel::GetVectorByID(KRResultID id) { return ObjectOf(m_apVectorResults, id); }
const KRDataVectorResult* KRDataFEMModel::GetVectorByID(KRResultID id) const
{
    return ObjectOf(m_apVectorResults, id);
}
bool KRDataFEMModel::DeleteVectorByID(KRResultID id) { return RemoveByID(m_apVectorResults, id); }
bool KRDataFEMModel::DeleteVectorsByID(const KRResultIDArray& aIDs) { return RemoveListed(m_apVectorResults, aIDs); }

// ---------------------------------------------------------------------------
// Tensors

int KRDataFEMModel::GetNumTensors() const { return m_apTensorResults.GetSize(); }
bool KRDataFEMModel::SetNumTensors(int iNum) { return ResizeSlots(m_apTensorResults, iNum); }
KRDataTensorResult* KRDataFEMModel::GetTensor(int iIndex) { return m_apTensorResults.GetAt(iIndex); }
const KRDataTensorResult* KRDataFEMModel::GetTensor(int iIndex) const { return m_apTensorResults.GetAt(iIndex); }
void KRDataFEMModel::SetTensor(int iIndex, KRDataTensorResult* pTensor)
{
    ReplaceSlot(m_apTensorResults, iIndex, pTensor);
}
int KRDataFEMModel::AddTensor(KRDataTensorResult* pTensor) { return AppendSlot(m_apTensorResults, pTensor); }
bool KRDataFEMModel::DeleteTensor(int iIndex) { return RemoveSlot(m_apTensorResults, iIndex); }
int KRDataFEMModel::GetTensorIndex(KRResultID id) const { return SlotOf(m_apTensorResults, id); }
KRDataTensorResult* KRDataFEMModel::GetTensorByID(KRResultID id) { return ObjectOf(m_apTensorResults, id); }
const KRDataTensorResult* KRDataFEMModel::GetTensorByID(KRResultID id) const
{
    return ObjectOf(m_apTensorResults, id);
}
// DeleteUnreferencedItems does not visit tensors, so they leave the model through the deletions
// here, a replacement, a cut in the number of slots, or the destructor.
bool KRDataFEMModel::DeleteTensorByID(KRResultID id) { return RemoveByID(m_apTensorResults, id); }

// ---------------------------------------------------------------------------
// Element position results

int KRDataFEMModel::GetNumElementResults() const { return m_apElementResults.GetSize(); }
bool KRDataFEMModel::SetNumElementResults(int iNum) { return ResizeSlots(m_apElementResults, iNum); }
KRDataElementResult* KRDataFEMModel::GetElementResult(int iIndex) { return m_apElementResults.GetAt(iIndex); }
const KRDataElementResult* KRDataFEMModel::GetElementResult(int iIndex) const
{
    return m_apElementResults.GetAt(iIndex);
}
void KRDataFEMModel::SetElementResult(int iIndex, KRDataElementResult* pResult)
{
    ReplaceSlot(m_apElementResults, iIndex, pResult);
}
int KRDataFEMModel::AddElementResult(KRDataElementResult* pResult) { return AppendSlot(m_apElementResults, pResult); }
bool KRDataFEMModel::DeleteElementResult(int iIndex) { return RemoveSlot(m_apElementResults, iIndex); }
int KRDataFEMModel::GetElementResultIndex(KRResultID id) const { return SlotOf(m_apElementResults, id); }
KRDataElementResult* KRDataFEMModel::GetElementResultByID(KRResultID id)
{
    return ObjectOf(m_apElementResults, id);
}
const KRDataElementResult* KRDataFEMModel::GetElementResultByID(KRResultID id) const
{
    return ObjectOf(m_apElementResults, id);
}
bool KRDataFEMModel::DeleteElementResultByID(KRResultID id) { return RemoveByID(m_apElementResults, id); }
// True even if none of the ids was found, as RemoveListed reports no misses.
bool KRDataFEMModel::DeleteElementResultsByID(const KRResultIDArray& aIDs)
{
    return RemoveListed(m_apElementResults, aIDs);
}

// ---------------------------------------------------------------------------
// Transformations

int KRDataFEMModel::GetNumTransformations() const { return m_apTransformations.GetSize(); }
bool KRDataFEMModel::SetNumTransformations(int iNum) { return ResizeSlots(m_apTransformations, iNum); }
KRDataTransformations* KRDataFEMModel::GetTransformations(int iIndex) { return m_apTransformations.GetAt(iIndex); }
const KRDataTransformations* KRDataFEMModel::GetTransformations(int iIndex) const
{
    return m_apTransformations.GetAt(iIndex);
}
void KRDataFEMModel::SetTransformations(int iIndex, KRDataTransformations* pTransformations)
{
    ReplaceSlot(m_apTransformations, iIndex, pTransformations);
}
int KRDataFEMModel::AddTransformations(KRDataTransformations* pTransformations)
{
    return AppendSlot(m_apTransformations, pTransformations);
}
bool KRDataFEMModel::DeleteTransformations(int iIndex) { return RemoveSlot(m_apTransformations, iIndex); }
int KRDataFEMModel::GetTransformationsIndex(int iID) const { return SlotOf(m_apTransformations, iID); }
// Null for an unknown id, which GetPartBoundingBox takes as "no transformation" and not as an
// error.
KRDataTransformations* KRDataFEMModel::GetTransformationsByID(int iID) { return ObjectOf(m_apTransformations, iID); }
const KRDataTransformations* KRDataFEMModel::GetTransformationsByID(int iID) const
{
    return ObjectOf(m_apTransformations, iID);
}
bool KRDataFEMModel::DeleteTransformationsByID(int iID) { return RemoveByID(m_apTransformations, iID); }
bool KRDataFEMModel::DeleteAllTransformations() { return RemoveAllSlots(m_apTransformations); }

// ---------------------------------------------------------------------------
// Visibility

int KRDataFEMModel::GetNumVisibilityResults() const { return m_apVisibilityResults.GetSize(); }
bool KRDataFEMModel::SetNumVisibilityResults(int iNum) { return ResizeSlots(m_apVisibilityResults, iNum); }
KRDataVisibilityResult* KRDataFEMModel::GetVisibilityResult(int iIndex)
{
    return m_apVisibilityResults.GetAt(iIndex);
}
const KRDataVisibilityResult* KRDataFEMModel::GetVisibilityResult(int iIndex) const
{
    return m_apVisibilityResults.GetAt(iIndex);
}
void KRDataFEMModel::SetVisibilityResult(int iIndex, KRDataVisibilityResult* pResult)
{
    ReplaceSlot(m_apVisibilityResults, iIndex, pResult);
}
int KRDataFEMModel::AddVisibilityResult(KRDataVisibilityResult* pResult)
{
    return AppendSlot(m_apVisibilityResults, pResult);
}
bool KRDataFEMModel::DeleteVisibilityResult(int iIndex) { return RemoveSlot(m_apVisibilityResults, iIndex); }
int KRDataFEMModel::GetVisibilityResultIndex(int iID) const { return SlotOf(m_apVisibilityResults, iID); }
KRDataVisibilityResult* KRDataFEMModel::GetVisibilityResultByID(int iID)
{
    return ObjectOf(m_apVisibilityResults, iID);
}
const KRDataVisibilityResult* KRDataFEMModel::GetVisibilityResultByID(int iID) const
{
    return ObjectOf(m_apVisibilityResults, iID);
}
bool KRDataFEMModel::DeleteVisibilityResultByID(int iID) { return RemoveByID(m_apVisibilityResults, iID); }
// Clears the list in one call, the same operation the destructor uses.
bool KRDataFEMModel::DeleteAllVisibilityResults() { return RemoveAllSlots(m_apVisibilityResults); }

// ---------------------------------------------------------------------------
// Ranges and boxes

bool KRDataFEMModel::GetScalarMinMax(KRResultID id, KRRealMinMax* pMinMax, KRFEMResultMappingType mapping) const
{
    ZVL_ASSERT_RETURN(pMinMax, false);
    // An id whose iID is -1 matches every scalar result, giving the range over all of them;
    // otherwise the whole id must be equal. The mapping picks which record of each result is read,
    // and Update is told not to skip undefined records, unlike for vectors and displacements.
    return UnionOfRecords(
            m_apScalarResults, pMinMax,
            [id](const KRDataScalarResult& result) { return id.iID == -1 || result.GetID() == id; },
            [mapping](const KRDataScalarResult& result) { return result.GetMinMax(mapping); }, false);
}

bool KRDataFEMModel::GetVectorMinMax(KRResultID id, KRRealMinMax* pMinMax) const
{
    ZVL_ASSERT_RETURN(pMinMax, false);
    // As for scalars, iID -1 unites all vector results. With two results of ranges 0 to 4 and 2 to
    // 9, the answer is 0 to 9, while asking for the first by its id gives 0 to 4.
    return UnionOfRecords(
            m_apVectorResults, pMinMax,
            [id](const KRDataVectorResult& result) { return id.iID == -1 || result.GetID() == id; },
            [](const KRDataVectorResult& result) { return result.GetVectorMinMax(); }, true);
}

bool KRDataFEMModel::GetDisplacementMinMax(int iID, KRRealMinMax* pMinMax) const
{
    ZVL_ASSERT_RETURN(pMinMax, false);
    // The ranges are those kept by the displacement results, so the geometry is not needed here;
    // -1 again stands for all of them.
    return UnionOfRecords(
            m_apDisplacements, pMinMax,
            [iID](const KRDataDisplacements& result) { return iID == -1 || result.GetID() == iID; },
            [](const KRDataDisplacements& result) { return result.GetVectorMinMax(); }, true);
}

// The box is built in two steps, first from the displaced or undeformed nodes and then through the
// part's matrix. The same part index addresses the geometry, the displacement result and the
// matrices, so all three have to follow the slot order of the geometry.
bool KRDataFEMModel::GetPartBoundingBox(KRBox* pBox, int iPartIndex, int iDisplacementID, int iTransformationID)
{
    ZVL_ASSERT_RETURN(pBox, false);
    if (!m_pGeometry)
        return false;
    const bool bInRange = (iPartIndex >= 0) && (iPartIndex < m_pGeometry->GetNumParts());
    // The assertion reports a bad index, and the test after it still returns false, so the
    // accesses below can count on an index within the geometry.
    ZVL_ASSERT_AS(bInRange, "(iPartIndex >= 0) && (iPartIndex < m_pGeometry->GetNumParts())");
    if (!bInRange)
        return false;

    // A displacement result without positions for the part gives no box:
    // the undeformed nodes would put the part where it is not drawn.
    KRNodes* pNodes = nullptr;
    // The undeformed nodes are used only when no displacement result has the id. Displaced nodes
    // are full positions, not offsets, so their box needs nothing added.
    if (KRDataDisplacements* pDisplacements = GetDisplacementsByID(iDisplacementID))
    {
        KRDataPartDisplacements* pPart = PartSlot(*pDisplacements, iPartIndex);
        pNodes = pPart ? pPart->GetNodes() : nullptr;
    }
    else if (KRDataFEMPart* pPart = m_pGeometry->GetPart(iPartIndex))
    {
        pNodes = pPart->GetNodes();
    }
    // Without nodes, or when the nodes give no box, the method fails before any matrix is applied,
    // and the content of pBox should not be used.
    if (!pNodes || !pNodes->GetBoundingBox(pBox))
        return false;

    // A transformation result holds one matrix per part slot; one that holds
    // none for this slot leaves the box as it is.
    const KRDataTransformations* pTransformations = GetTransformationsByID(iTransformationID);
    // Only the upper bound needs testing here, as the index was found to be 0 or more above.
    if (pTransformations && iPartIndex < pTransformations->GetNumMatrices())
        pBox->Transform(pTransformations->GetMatrix(iPartIndex));
    return true;
}

bool KRDataFEMModel::GetBoundingBox(KRBox* pBox, int iDisplacementID, int iTransformationID)
{
    ZVL_ASSERT_RETURN(pBox, false);
    if (!m_pGeometry)
        return false;
    // True from here on says that the model has a geometry, not that a part added a box; with no
    // contributing part the box stays as reset.
    pBox->Reset();
    for (int i = 0; i < m_pGeometry->GetNumParts(); ++i)
    {
        // Each part gets a fresh box, and only a successful one is added. If the second of three
        // parts has no displaced positions, the result spans the first and third alone.
        KRBox partBox;
        if (GetPartBoundingBox(&partBox, i, iDisplacementID, iTransformationID))
            pBox->Add(partBox);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Derived displacements and vectors

void KRDataFEMModel::ScaleDisplacements(double fFactor, int iDisplacementID, KRResultID vectorID)
{
    KRDataDisplacements* pDisplacements = GetDisplacementsByID(iDisplacementID);
    if (!pDisplacements || !m_pGeometry)
        return;
    // A negative iID means "no vector result" and skips the lookup. The scaling gets null both
    // then and when the id is unknown.
    const KRDataVectorResult* pVectors = vectorID.iID >= 0 ? GetVectorByID(vectorID) : nullptr;
    pDisplacements->ScaleDisplacements(fFactor, m_pGeometry, pVectors);
}

// Turns a node vector result into displaced positions, undeformed node plus vector, stored as a
// displacement result with the same iID. Parts that do not fit are skipped one by one, so true
// does not promise positions for every part.
bool KRDataFEMModel::CreateDisplacements(KRResultID vectorID, bool bKeepSource, bool bRebuild)
{
    const KRDataVectorResult* pVectors = GetVectorByID(vectorID);
    if (!pVectors || !m_pGeometry)
        return false;
    // Only iID is carried over, so vector results that differ in the rest of their id share one
    // displacement result: ids (5, -1) and (5, 2) both lead to displacements 5.
    KRDataDisplacements* pTarget = GetDisplacementsByID(vectorID.iID);
    // Without bRebuild an existing target is taken as done: nothing is computed and the source
    // vector result stays.
    if (pTarget && !bRebuild)
        return true;
    // Holds a reference only on a newly made target. An existing one is held by the model's list,
    // and pTarget serves both cases below.
    zvl::ref<KRDataDisplacements> newTarget;
    if (!pTarget)
    {
        newTarget = new KRDataDisplacements;
        pTarget = newTarget.p();
    }
    pTarget->SetID(vectorID.iID);
    const int iNumParts = m_pGeometry->GetNumParts();
    // One slot per geometry part, so that a part index is valid in both. On a rebuild, a slot
    // whose part is skipped below keeps what it had.
    pTarget->SetNumParts(iNumParts);

    for (int i = 0; i < pVectors->GetNumParts(); ++i)
    {
        const KRDataPartVectorResult* pPartVectors = pVectors->GetPart(i);
        if (!pPartVectors)
            continue;
        // The vector result may have more slots than the geometry: with 5 slots for 4 parts, index
        // 4 gives null here, which is asserted and then skipped.
        const KRDataFEMPart* pFEMPart = i < iNumParts ? m_pGeometry->GetPart(i) : nullptr;
        ZVL_ASSERT(pFEMPart);
        if (!pFEMPart)
            continue;
        // Vectors per element, per element node or of another count than
        // the part's nodes do not displace the nodes: the slot stays.
        const int iNumNodes = pFEMPart->GetNumNodes();
        if (pPartVectors->GetResultMapping() != KRFEM_RESMAPPING_NODES || pPartVectors->GetNumVectors() != iNumNodes)
            continue;
        zvl::ref<KRNodes> displaced(new KRNodes(false, false));
        // If the node storage cannot be set up, this part is left out and the others are still
        // built.
        if (!displaced->SetNumNodes(iNumNodes))
            continue;
        // The data pointers are fetched only when there are nodes; a part without nodes still gets
        // an empty set of positions.
        if (iNumNodes > 0)
        {
            const KRVector* pUndeformed = pFEMPart->GetNodes()->GetNodePtr();
            const KRVector* pOffsets = pPartVectors->GetVectors()->GetDataPtr();
            KRVector* pPositions = displaced->GetNodePtr();
            // A node at (1, 0, 0) with vector (0, 0, 0.5) ends up at (1, 0, 0.5). The count test
            // above is what lets one index run over all three arrays.
            for (int j = 0; j < iNumNodes; ++j)
                pPositions[j] = pUndeformed[j] + pOffsets[j];
        }
        zvl::ref<KRDataPartDisplacements> part(new KRDataPartDisplacements);
        part->SetNodes(displaced.p());
        pTarget->SetPart(i, part.p());
    }

    // A new target enters the list only once it is filled, and the list then takes over from the
    // local reference. A rebuilt target is in the list already and must not be added twice.
    if (newTarget)
        AddDisplacements(pTarget);
    // The source goes last, because pVectors and the part vectors read in the loop belong to it.
    if (!bKeepSource)
        DeleteVectorByID(vectorID);
    return true;
}

// The reverse of CreateDisplacements: vectors are displaced position minus undeformed node. Going
// there and back can differ in the last digits, since both steps round.
bool KRDataFEMModel::CreateVectorResult(int iDisplacementID, bool bKeepSource, bool bRebuild)
{
    const KRDataDisplacements* pDisplacements = GetDisplacementsByID(iDisplacementID);
    if (!pDisplacements || !m_pGeometry)
        return false;
    // The second half of the id is fixed at -1, so displacements made from vector result (5, 2)
    // come back as (5, -1) and not under the id they came from.
    const KRResultID targetID(iDisplacementID, -1);
    KRDataVectorResult* pTarget = GetVectorByID(targetID);
    if (pTarget && !bRebuild)
        return true;
    zvl::ref<KRDataVectorResult> newTarget;
    if (!pTarget)
    {
        newTarget = new KRDataVectorResult;
        pTarget = newTarget.p();
    }
    pTarget->SetID(targetID);
    const int iNumParts = m_pGeometry->GetNumParts();
    pTarget->SetNumParts(iNumParts);

    // The loop runs over the geometry's parts, and PartSlot supplies null for those the
    // displacement result has no slot for, so extra slots of the source are never read.
    for (int i = 0; i < iNumParts; ++i)
    {
        const KRDataPartDisplacements* pPartDisplacements = PartSlot(*pDisplacements, i);
        const KRNodes* pDisplaced = pPartDisplacements ? pPartDisplacements->GetNodes() : nullptr;
        const KRDataFEMPart* pFEMPart = m_pGeometry->GetPart(i);
        const KRNodes* pNodes = pFEMPart ? pFEMPart->GetNodes() : nullptr;
        // Displaced positions of another count than the part's nodes are
        // not this part's: the slot stays.
        if (!pDisplaced || !pNodes || pDisplaced->GetNumNodes() != pNodes->GetNumNodes())
            continue;
        const int iNumNodes = pNodes->GetNumNodes();
        zvl::ref<KRDataPartVectorResult> part(new KRDataPartVectorResult);
        // The mapping marks the vectors as one per node, which CreateDisplacements requires before
        // it uses them as offsets.
        part->SetResultMapping(KRFEM_RESMAPPING_NODES);
        if (iNumNodes > 0)
        {
            KRVectorArray* paVectors = new KRVectorArray;
            paVectors->Alloc(iNumNodes, -1, true);
            const KRVector* pUndeformed = pNodes->GetNodePtr();
            const KRVector* pPositions = pDisplaced->GetNodePtr();
            KRVector* pVectors = paVectors->GetDataPtr();
            // A node displaced from (1, 0, 0) to (1, 0, 0.5) gives the vector (0, 0, 0.5).
            for (int j = 0; j < iNumNodes; ++j)
                pVectors[j] = pPositions[j] - pUndeformed[j];
            part->SetVectors(paVectors);
        }
        else
        {
            // A part with no nodes still gets a part result with zero vectors, which sets it apart
            // from a part whose positions were missing or did not fit.
            part->SetNumVectors(0);
        }
        pTarget->SetPart(i, part.p());
    }

    if (newTarget)
        AddVector(pTarget);
    // The displaced nodes were read from the source through plain pointers, so it may be dropped
    // only now that every part is built.
    if (!bKeepSource)
        DeleteDisplacementsByID(iDisplacementID);
    return true;
}

// ---------------------------------------------------------------------------
// Pruning

int KRDataFEMModel::DeleteUnreferencedItems(const KRResultIDArray& aScalarIDs, const KRResultIDArray& aVectorIDs,
                                            bool bDeleteUnreferenced, KRStaleObjectSet* pStaleObjectSet)
{
    // The stale set is required even when bDeleteUnreferenced is true; without it nothing is
    // pruned and the count is 0.
    ZVL_ASSERT_AS(pStaleObjectSet, "staleObjectSet");
    if (!pStaleObjectSet)
        return 0;
    KRStaleObjectSet& stale = *pStaleObjectSet;
    // The inner lambda keeps a reference to the id list, not a copy, so it must not be stored
    // beyond this call. A result whose id is in the list is in use and is no candidate.
    auto notListed = [](const KRResultIDArray& aIDs) {
        return [&aIDs](const auto& result) { return aIDs.Find(result.GetID()) < 0; };
    };
    // Exactly 1 means that there is at least one part and that this result alone holds each of
    // them. Counts 1, 1 and 2 give 2, so the result stays; a result without parts gives 0 and
    // stays too.
    auto partsHeldOnlyHere = [](const auto& result) { return HighestPartRefCount(result) == 1; };

    // Scalars and vectors are judged by the caller's id lists. A listed result survives even when
    // it is in the stale set.
    int iNumDeleted = PruneSlots(m_apScalarResults, notListed(aScalarIDs), bDeleteUnreferenced, stale);
    iNumDeleted += PruneSlots(m_apVectorResults, notListed(aVectorIDs), bDeleteUnreferenced, stale);
    // Element results and displacements have no id list here, so the reference counts of their
    // parts decide whether something else still uses them.
    iNumDeleted += PruneSlots(m_apElementResults, partsHeldOnlyHere, bDeleteUnreferenced, stale);
    iNumDeleted += PruneSlots(m_apDisplacements, partsHeldOnlyHere, bDeleteUnreferenced, stale);
    // The sum covers these four lists; tensors, transformations and visibility results are not
    // pruned.
    return iNumDeleted;
}
