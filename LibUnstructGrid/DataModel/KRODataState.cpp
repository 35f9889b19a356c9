/*
 * Looks up and aggregates over a state's models, which sit in an array of slots where any slot may
 * be empty. Models are found by id, and everything else is reached through them: geometries, parts
 * by a running index across models, and the per-part results of a part instance. The const lookups
 * do the work, and most of their mutable twins call them and cast the answer back. Changes to the
 * slots raise the geometry link version first, while a change of id or parent raises the state id
 * version. Ranges, boxes and counts for the whole state are gathered in one pass over the slots.
 */
#include "DataModel/KRODataState.h"

#include "Foundation/KROBoundingBox.h"
#include "DataModel/KROCountedSlots.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROVersionCounter.h"
#include "zvlAssert.h"

#include <climits>
#include <utility>

namespace {

using namespace krslots;

// The per-part entry of a result at a part slot; null without the result or
// where it has fewer slots than the geometry.
template <class TResult>
auto PartEntry(const TResult* pResult, int iPartIndex) -> decltype(pResult->GetPart(0))
{
    return (pResult && iPartIndex >= 0 && iPartIndex < pResult->GetNumParts()) ? pResult->GetPart(iPartIndex)
                                                                               : nullptr;
}

// The entry of the instance's part in the result that lookup finds in the
// instance's model; null when the model, the part or the result is missing.
template <class Lookup>
auto InstanceEntry(const KRDataState& state, const KRPartInstanceID& instance, Lookup lookup)
{
    // The instance names its model by id, so the part's slot is searched in that model's geometry.
    // The slot then serves as index into the result, which relies on results listing parts in the
    // geometry's slot order.
    const KRDataFEMModel* pModel = state.GetFEMModelByID(instance.iModelID);
    const int iPartIndex = pModel ? pModel->GetPartIndex(instance.iID) : -1;
    // The lookup runs only with a part index of 0 or more, which also proves that pModel is not
    // null. Otherwise PartEntry gets a null result and answers null.
    return PartEntry(iPartIndex >= 0 ? lookup(*pModel) : nullptr, iPartIndex);
}

// The mutable form of what a const lookup of this state answered.
template <class T>
T* Mutable(const T* p)
{
    // Meant for non-const members only: they own mutable access to what they look up and borrow
    // the const overload just for the search. Calling it from a const member would hand out write
    // access that the member does not promise.
    return const_cast<T*>(p);
}

} // namespace

namespace {

// One counter serves all states, so a change in any of them alters the number that
// KRStateIDVersion gives.
KRVersionCounter s_StateIDVersion;

} // namespace

unsigned long long KRStateIDVersion()
{
    return s_StateIDVersion.Get();
}

void KRRaiseStateIDVersion()
{
    s_StateIDVersion.Raise();
}

KRDataState::KRDataState() : m_iID(-1), m_pParent(nullptr) {}

void KRDataState::SetID(int iID)
{
    // A state without parent may change its id without raising the version, because SetParent
    // raises it once the state is attached. Setting the id it already has changes nothing and
    // raises nothing.
    if (iID != m_iID && m_pParent)
        KRRaiseStateIDVersion();
    m_iID = iID;
}

void KRDataState::SetParent(KRDataStateOwner* pParent)
{
    // Raised for attaching and detaching alike, even when the parent stays the same.
    KRRaiseStateIDVersion();
    m_pParent = pParent;
}

KRDataState::~KRDataState()
{
    RemoveAllSlots(m_apFEMModels);
}

KRDataStateInfo* KRDataState::GetMetaData()
{
    return Mutable(std::as_const(*this).GetMetaData());
}

const KRDataStateInfo* KRDataState::GetMetaData() const
{
    // The metadata belongs to the parent and is found under the state's current id, so a state
    // without parent has none, and after SetID another entry may answer.
    ZVL_ASSERT_RETURN(m_pParent, nullptr);
    return m_pParent->FindStateInfo(m_iID);
}

// ---------------------------------------------------------------------------
// Models

int KRDataState::GetFEMModelIndex(int iModelID) const
{
    return SlotOf(m_apFEMModels, iModelID);
}

KRDataFEMModel* KRDataState::GetFEMModelByID(int iModelID)
{
    return ObjectOf(m_apFEMModels, iModelID);
}

const KRDataFEMModel* KRDataState::GetFEMModelByID(int iModelID) const
{
    return ObjectOf(m_apFEMModels, iModelID);
}

int KRDataState::AddFEMModel(KRDataFEMModel* pModel)
{
    // Raised before the slot changes and whatever the outcome, as in the other slot edits below. A
    // refused edit therefore raises the version too.
    KRRaiseGeometryLinkVersion();
    return AppendSlot(m_apFEMModels, pModel);
}

void KRDataState::SetFEMModel(int iIndex, KRDataFEMModel* pModel)
{
    KRRaiseGeometryLinkVersion();
    ReplaceSlot(m_apFEMModels, iIndex, pModel);
}

bool KRDataState::SetNumFEMModels(int iNumModels)
{
    KRRaiseGeometryLinkVersion();
    // A negative count always enters this branch, since the size is at least 0. With 3 slots, -1
    // is asserted and refused, 2 shrinks, and 3 or more goes straight to ResizeSlots.
    if (iNumModels < m_apFEMModels.GetSize())
    {
        // Only the first half of the quoted condition needs testing, as the enclosing branch has
        // established the second. The explicit return below is what refuses the count if execution
        // goes on after the assertion.
        ZVL_ASSERT_AS(iNumModels >= 0, "iNumModels >= 0 && iNumModels < m_apFEMModels.GetSize()");
        if (iNumModels < 0)
            return false;
    }
    return ResizeSlots(m_apFEMModels, iNumModels);
}

bool KRDataState::DeleteFEMModel(int iIndex)
{
    KRRaiseGeometryLinkVersion();
    return RemoveSlot(m_apFEMModels, iIndex);
}

void KRDataState::GetFEMModelIDs(KRIntArray* paiModelIDs) const
{
    // The ids are appended to what the array already holds. Empty slots add nothing, so a position
    // in the array is not a slot index.
    ZVL_ASSERT_RETURN(paiModelIDs, );
    for (int i = 0; i < m_apFEMModels.GetSize(); ++i)
        if (const KRDataFEMModel* pModel = m_apFEMModels[i])
            paiModelIDs->AddGrow(pModel->GetID());
}

// ---------------------------------------------------------------------------
// Geometries

KRDataFEMGeometry* KRDataState::GetFEMGeometryByID(int iGeometryID)
{
    return Mutable(std::as_const(*this).GetFEMGeometryByID(iGeometryID));
}

const KRDataFEMGeometry* KRDataState::GetFEMGeometryByID(int iGeometryID) const
{
    // An index of 0 or more guarantees a model with a geometry in that slot, so the next line
    // dereferences it without another test.
    const int iIndex = GetFEMModelIndexFromGeometryID(iGeometryID);
    return iIndex >= 0 ? m_apFEMModels[iIndex]->GetGeometry() : nullptr;
}

void KRDataState::GetFEMGeometryIDs(KRIntArray* paiGeometryIDs, const KRIntArray* paiModelIDs) const
{
    ZVL_ASSERT_RETURN(paiGeometryIDs, );
    for (int i = 0; i < m_apFEMModels.GetSize(); ++i)
    {
        const KRDataFEMModel* pModel = m_apFEMModels[i];
        const KRDataFEMGeometry* pGeometry = pModel ? pModel->GetGeometry() : nullptr;
        if (!pGeometry || (paiModelIDs && paiModelIDs->Find(pModel->GetID()) < 0))
            continue;
        // Models may have geometries with the same id, which is listed once: geometry ids 7, 7, 9
        // append 7, 9. An id in the array before the call is not repeated either.
        if (paiGeometryIDs->Find(pGeometry->GetID()) < 0)
            paiGeometryIDs->AddGrow(pGeometry->GetID());
    }
}

// With several models on the same geometry id, the first in slot order is the answer.
int KRDataState::GetFEMModelIndexFromGeometryID(int iGeometryID) const
{
    for (int i = 0; i < m_apFEMModels.GetSize(); ++i)
    {
        const KRDataFEMModel* pModel = m_apFEMModels[i];
        if (pModel && pModel->GetGeometry() && pModel->GetGeometry()->GetID() == iGeometryID)
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Parts across models

template <class Fn>
bool KRDataState::ForEachPartModel(const KRIntArray* paiModelIDs, Fn fn) const
{
    // Passes over empty slots, ids that find no model and models without geometry, so fn may use
    // GetGeometry() unchecked. A true from fn ends the walk and becomes its result.
    auto visit = [&fn](const KRDataFEMModel* pModel) { return pModel && pModel->GetGeometry() && fn(*pModel); };
    if (paiModelIDs)
    {
        // Models come in list order here, not slot order, and an id listed twice is visited twice.
        // A running part index therefore means the same part only with the same list.
        for (int k = 0; k < paiModelIDs->GetNumItems(); ++k)
            if (visit(GetFEMModelByID(paiModelIDs->Get(k))))
                return true;
        return false;
    }
    for (int i = 0; i < m_apFEMModels.GetSize(); ++i)
        if (visit(m_apFEMModels[i]))
            return true;
    return false;
}

int KRDataState::GetNumParts(const KRIntArray* paiModelIDs) const
{
    int iNumParts = 0;
    // The visitor never stops the walk, so the answer says nothing here.
    static_cast<void>(ForEachPartModel(paiModelIDs, [&iNumParts](const KRDataFEMModel& model) {
        iNumParts += model.GetGeometry()->GetNumParts();
        return false;
    }));
    return iNumParts;
}

bool KRDataState::GetFEMModelAndPartIndex(int iGlobalIndex, int* piLocalIndex, KRDataFEMModel** ppModel,
                                          const KRIntArray* paiModelIDs)
{
    // Maps a running part index to a model and the slot in its geometry. With geometries of 3 and
    // 4 parts, index 5 passes the first (5 - 0 >= 3, so iPassed becomes 3) and gives local index 2
    // in the second. Index 7 passes both and gives false, leaving the outputs untouched.
    ZVL_ASSERT_RETURN(iGlobalIndex >= 0, false);
    ZVL_ASSERT_RETURN(piLocalIndex, false);
    int iPassed = 0;
    return ForEachPartModel(paiModelIDs, [&](const KRDataFEMModel& model) {
        const int iNumParts = model.GetGeometry()->GetNumParts();
        // The difference never goes negative, since iPassed grows by a part count only when at
        // least that many remain. A geometry without parts is passed over by the same test.
        if (iGlobalIndex - iPassed >= iNumParts)
        {
            iPassed += iNumParts;
            return false;
        }
        *piLocalIndex = iGlobalIndex - iPassed;
        // The walk hands out const models because it is const itself; this member is not, so the
        // cast only restores the caller's access.
        if (ppModel)
            *ppModel = Mutable(&model);
        return true;
    });
}

KRDataFEMModel* KRDataState::GetFEMModelByPartIndex(int iGlobalIndex, const KRIntArray* paiModelIDs)
{
    int iLocalIndex = -1;
    KRDataFEMModel* pModel = nullptr;
    return GetFEMModelAndPartIndex(iGlobalIndex, &iLocalIndex, &pModel, paiModelIDs) ? pModel : nullptr;
}

KRDataFEMPart* KRDataState::GetFEMPart(int iGlobalIndex, const KRIntArray* paiModelIDs)
{
    int iLocalIndex = -1;
    KRDataFEMModel* pModel = nullptr;
    if (!GetFEMModelAndPartIndex(iGlobalIndex, &iLocalIndex, &pModel, paiModelIDs))
        return nullptr;
    return pModel->GetGeometry()->GetPart(iLocalIndex);
}

KRPartInstanceID KRDataState::GetPartInstanceID(int iGlobalIndex, const KRIntArray* paiModelIDs)
{
    int iLocalIndex = -1;
    KRDataFEMModel* pModel = nullptr;
    // Stays as constructed when the index lies past the last part or the part slot is empty, so
    // the caller has to test the instance for being set.
    KRPartInstanceID instance;
    if (!GetFEMModelAndPartIndex(iGlobalIndex, &iLocalIndex, &pModel, paiModelIDs))
        return instance;
    if (const KRDataFEMPart* pPart = pModel->GetGeometry()->GetPart(iLocalIndex))
        instance.Set(pPart->GetPartID(), m_iID, pModel->GetID());
    return instance;
}

// ---------------------------------------------------------------------------
// Per-part results of a part instance

const KRDataPartScalarResult* KRDataState::GetScalarPart(KRPartInstanceID instance, KRResultID id) const
{
    // An id of -1 stands for no result and is answered before any model is searched.
    if (id.iID == -1)
        return nullptr;
    return InstanceEntry(*this, instance, [id](const KRDataFEMModel& model) { return model.GetScalarByID(id); });
}

KRDataPartScalarResult* KRDataState::GetScalarPart(KRPartInstanceID instance, KRResultID id)
{
    return Mutable(std::as_const(*this).GetScalarPart(instance, id));
}

const KRDataPartVectorResult* KRDataState::GetVectorPart(KRPartInstanceID instance, KRResultID id) const
{
    if (id.iID == -1)
        return nullptr;
    return InstanceEntry(*this, instance, [id](const KRDataFEMModel& model) { return model.GetVectorByID(id); });
}

KRDataPartVectorResult* KRDataState::GetVectorPart(KRPartInstanceID instance, KRResultID id)
{
    return Mutable(std::as_const(*this).GetVectorPart(instance, id));
}

const KRDataPartTensorResult* KRDataState::GetTensorPart(KRPartInstanceID instance, KRResultID id) const
{
    if (id.iID == -1)
        return nullptr;
    return InstanceEntry(*this, instance, [id](const KRDataFEMModel& model) { return model.GetTensorByID(id); });
}

KRDataPartTensorResult* KRDataState::GetTensorPart(KRPartInstanceID instance, KRResultID id)
{
    return Mutable(std::as_const(*this).GetTensorPart(instance, id));
}

const KRDataPartElementResult* KRDataState::GetElementResultPart(KRPartInstanceID instance, KRResultID id) const
{
    if (id.iID == -1)
        return nullptr;
    return InstanceEntry(*this, instance,
                         [id](const KRDataFEMModel& model) { return model.GetElementResultByID(id); });
}

KRDataPartElementResult* KRDataState::GetElementResultPart(KRPartInstanceID instance, KRResultID id)
{
    return Mutable(std::as_const(*this).GetElementResultPart(instance, id));
}

const KRDataPartDisplacements* KRDataState::GetDisplacementPart(KRPartInstanceID instance, int iDisplacementID) const
{
    if (iDisplacementID == -1)
        return nullptr;
    return InstanceEntry(*this, instance, [iDisplacementID](const KRDataFEMModel& model) {
        return model.GetDisplacementsByID(iDisplacementID);
    });
}

KRDataPartDisplacements* KRDataState::GetDisplacementPart(KRPartInstanceID instance, int iDisplacementID)
{
    return Mutable(std::as_const(*this).GetDisplacementPart(instance, iDisplacementID));
}

const KRDataPartVisibilityResult* KRDataState::GetVisibilityPart(KRPartInstanceID instance, int iVisibilityID) const
{
    // Unlike the lookups above, -1 gets no early answer here; it goes to the model's lookup like
    // any other id.
    return InstanceEntry(*this, instance, [iVisibilityID](const KRDataFEMModel& model) {
        return model.GetVisibilityResultByID(iVisibilityID);
    });
}

KRDataPartVisibilityResult* KRDataState::GetVisibilityPart(KRPartInstanceID instance, int iVisibilityID)
{
    return Mutable(std::as_const(*this).GetVisibilityPart(instance, iVisibilityID));
}

const KRMatrix4* KRDataState::GetTransformationMatrix(KRPartInstanceID instance, int iTransformationID) const
{
    const KRDataFEMModel* pModel = GetFEMModelByID(instance.iModelID);
    const int iPartIndex = pModel ? pModel->GetPartIndex(instance.iID) : -1;
    const KRDataTransformations* pTransformations =
            iPartIndex >= 0 ? pModel->GetTransformationsByID(iTransformationID) : nullptr;
    // A result read from a file may hold fewer matrices than the geometry
    // has parts.
    if (!pTransformations || iPartIndex >= pTransformations->GetNumMatrices())
        return nullptr;
    // The address of the matrix itself, with no copy made, so it is good only as long as the
    // transformations keep that matrix.
    return &pTransformations->GetMatrix(iPartIndex);
}

// ---------------------------------------------------------------------------
// Whole-state operations

void KRDataState::ScaleDisplacements(double fFactor, int iDisplacementID, KRResultID vectorID)
{
    for (int i = 0; i < m_apFEMModels.GetSize(); ++i)
        if (KRDataFEMModel* pModel = m_apFEMModels[i])
            pModel->ScaleDisplacements(fFactor, iDisplacementID, vectorID);
}

template <class Range>
bool KRDataState::UnionOverModels(int iModelID, KRRealMinMax* pMinMax, Range range) const
{
    ZVL_ASSERT_RETURN(pMinMax, false);
    // Reset before the search, so a range left over from an earlier call does not survive even
    // when no model matches. A model id of -1 takes in every model.
    pMinMax->Reset();
    for (int i = 0; i < m_apFEMModels.GetSize(); ++i)
    {
        const KRDataFEMModel* pModel = m_apFEMModels[i];
        if (!pModel || (iModelID != -1 && pModel->GetID() != iModelID))
            continue;
        // A fresh range for each model, merged only if the model reports success, so a model
        // lacking the result leaves the union alone.
        KRRealMinMax modelMinMax;
        if (range(*pModel, &modelMinMax))
            pMinMax->Update(modelMinMax, true);
    }
    // Success depends on the merged range and not on each model: one model with values is enough.
    return pMinMax->IsValid(false);
}

bool KRDataState::GetScalarMinMax(int iModelID, KRResultID id, KRRealMinMax* pMinMax,
                                  KRFEMResultMappingType mapping) const
{
    return UnionOverModels(iModelID, pMinMax, [&](const KRDataFEMModel& model, KRRealMinMax* pModelMinMax) {
        return model.GetScalarMinMax(id, pModelMinMax, mapping);
    });
}

bool KRDataState::GetVectorMinMax(int iModelID, KRResultID id, KRRealMinMax* pMinMax) const
{
    return UnionOverModels(iModelID, pMinMax, [&](const KRDataFEMModel& model, KRRealMinMax* pModelMinMax) {
        return model.GetVectorMinMax(id, pModelMinMax);
    });
}

bool KRDataState::GetDisplacementMinMax(int iModelID, int iDisplacementID, KRRealMinMax* pMinMax) const
{
    return UnionOverModels(iModelID, pMinMax, [&](const KRDataFEMModel& model, KRRealMinMax* pModelMinMax) {
        return model.GetDisplacementMinMax(iDisplacementID, pModelMinMax);
    });
}

bool KRDataState::GetBoundingBox(KRBox* pBox, int iDisplacementID, int iTransformationID)
{
    ZVL_ASSERT_RETURN(pBox, false);
    pBox->Reset();
    bool bAnyModel = false;
    for (int i = 0; i < m_apFEMModels.GetSize(); ++i)
    {
        KRDataFEMModel* pModel = m_apFEMModels[i];
        if (!pModel)
            continue;
        // The result tells whether the state holds a model, not whether a box was found. If no
        // model yields one, the answer is still true and the box stays as reset.
        bAnyModel = true;
        KRBox modelBox;
        if (pModel->GetBoundingBox(&modelBox, iDisplacementID, iTransformationID))
            pBox->Add(modelBox);
    }
    return bAnyModel;
}

template <class Count>
int KRDataState::SumOverGeometries(Count count) const
{
    // Summed in 64 bits and capped at the end: three geometries of 1,000,000,000 nodes give
    // 2,147,483,647 rather than a wrapped negative number. A geometry used by two models counts
    // twice.
    long long llSum = 0;
    for (int i = 0; i < m_apFEMModels.GetSize(); ++i)
    {
        const KRDataFEMModel* pModel = m_apFEMModels[i];
        if (pModel && pModel->GetGeometry())
            llSum += count(*pModel->GetGeometry());
    }
    return llSum > INT_MAX ? INT_MAX : static_cast<int>(llSum);
}

int KRDataState::GetTotalNumNodes() const
{
    return SumOverGeometries([](const KRDataFEMGeometry& geometry) { return geometry.GetTotalNumNodes(); });
}

int KRDataState::GetTotalNumElements() const
{
    return SumOverGeometries([](const KRDataFEMGeometry& geometry) { return geometry.GetTotalNumElements(); });
}

int KRDataState::GetTotalNumElementNodes() const
{
    return SumOverGeometries([](const KRDataFEMGeometry& geometry) { return geometry.GetTotalNumElementNodes(); });
}

int KRDataState::DeleteUnreferencedItems(const KRResultIDArray& aScalarIDs, const KRResultIDArray& aVectorIDs,
                                         bool bDeleteUnreferenced, KRStaleObjectSet* pStaleObjectSet)
{
    // Adds up what the models report. The model slots themselves stay, so indices remain valid
    // during the loop.
    int iNumDeleted = 0;
    for (int i = 0; i < m_apFEMModels.GetSize(); ++i)
        if (KRDataFEMModel* pModel = m_apFEMModels[i])
            iNumDeleted += pModel->DeleteUnreferencedItems(aScalarIDs, aVectorIDs, bDeleteUnreferenced,
                                                           pStaleObjectSet);
    return iNumDeleted;
}
