// State and set loading of KRDatabase.
//
// A state load walks the requested models; per model it finds the geometry
// id in the state's directory entry, shares a geometry object that another
// loaded model already holds under that id (the id map of KRODatabase.cpp
// answers without walking the states), reads what is missing, forced or
// stale, and then reads the requested results kind by kind. Every kind runs
// through one procedure (LoadItems) parameterised by a small table of its
// texts, checks and model operations.

#include "Database/KRODatabase.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "Database/KRODataInterface.h"
#include "DataModel/KRODataSets.h"
#include "Database/KRODatabaseLog.h"
#include "Database/KRODatabaseMetaData.h"
#include "Database/KROFEMGeometrySpec.h"
#include "Database/KROFEMResultSpec.h"
#include "Database/KROFEMSetSpec.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROProgress.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROVectorArray.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlAssert.h"
#include "zvlTimer.h"

#include <cfloat>
#include <vector>

// Carries one AddState() call through LoadModel(), LoadGeometry(), LoadResults() and
// RunCalculators(). It owns only the timer, the progress numbers and the runs; everything else is
// borrowed and must outlive it.
struct KRDatabase::LoadContext
{
    LoadContext(int iState, const KRStateSpec& request, bool bForceReads, KRProgress* pProgressIn, KRError* pErrorIn,
                KRDataState* pStateIn, const KRDataStateInfo* pInfo)
        : iStateID(iState), spec(request), bForce(bForceReads), pProgress(pProgressIn), pError(pErrorIn),
          pState(pStateIn), pStateInfo(pInfo)
    {
    }

    int iStateID;
    // Bound to the local request in AddState(), whose list pointers may in turn point into the
    // local native lists there.
    const KRStateSpec& spec;
    bool bForce;
    KRProgress* pProgress;
    KRError* pError;
    KRDataState* pState;
    const KRDataStateInfo* pStateInfo;
    zvl::Timer timer;
    // iPercent is the progress already given out and iStep the share of one result. LoadModel()
    // sets both afresh, so each model counts up from 5 again.
    int iPercent = 0;
    int iStep = 0;
    // The calculators that make requested calculated results, in order.
    std::vector<KRResultCalculatorManager::CalculatorInvokation> runs;
};

namespace {

// One requested item: result id and section (-1 for the kinds without).
struct ItemRequest
{
    int iID;
    int iSection;
};

// A null list becomes an empty one, so a kind that was not requested loads nothing and counts as a
// success.
std::vector<ItemRequest> Requests(const KRResultIDArray* pa)
{
    std::vector<ItemRequest> items;
    if (pa)
        for (int i = 0; i < pa->GetNumItems(); ++i)
            items.push_back({pa->Get(i).iID, pa->Get(i).iSectionID});
    return items;
}

// These ids carry no section. The -1 is only a filler, as the kinds requested this way have
// bSections off and never pass it on.
std::vector<ItemRequest> Requests(const KRIntArray* pa)
{
    std::vector<ItemRequest> items;
    if (pa)
        for (int i = 0; i < pa->GetNumItems(); ++i)
            items.push_back({pa->Get(i), -1});
    return items;
}

// Counts raw entries, including negative ids and results that LoadItems() later skips.
template <class List>
int Count(const List* pa)
{
    return pa ? pa->GetNumItems() : 0;
}

// The texts and checks of one result kind.
struct KindTable
{
    const char* pszMissing;    // %1 result id (%2 state id where given)
    const char* pszFailure;    // %1 state id where given
    const char* pszSuccess;    // %1 name; null: nothing logged
    // When set, the requested section is checked against the result's own sections and passed on
    // to the reader.
    bool bSections;
    // When set, a result whose metadata names models is skipped for the models it does not name.
    bool bModelFilter;
    // When set, a loaded object that is marked stale is read again and loses its mark. When not
    // set, only a forced load replaces a loaded object.
    bool bStaleTest;
};

// LoadItems() recognises scalars by the address of this table, so a copy of it would not be
// treated as the scalar kind.
const KindTable kScalarKind = {"Could not find meta data for scalar result with ID: %1", "Error getting scalar result",
                               "Scalar result %1 Load time %2", true, true, true};
const KindTable kVectorKind = {"Could not find meta data for vector result with ID: %1", "Error getting vector result",
                               "Vector result %1 Load time %2", true, true, true};
const KindTable kTensorKind = {"Could not find meta data for tensor result with ID: %1", "Error getting tensor result",
                               "Tensor result %1 Load time %2", true, true, true};
const KindTable kDisplacementKind = {"Could not find meta data for displacement result with ID: %1",
                                     "Error getting displacement result", nullptr, false, true, true};
const KindTable kTransformationKind = {"Could not find meta data for transformation result with ID: %1",
                                       "Error reading transformations from state with ID: %1.",
                                       "Tranformation result %1 Load time %2", false, true, true};
// Visibility results ignore both the model lists and the stale marks: once on the model, one is
// read again only by a forced load.
const KindTable kVisibilityKind = {"Could not find meta data for visibility result with ID: %1",
                                   "Error reading visibility result from state with ID: %1.",
                                   "Visibility result %1 Load time %2", false, false, false};
// Unlike the other kinds with sections, element results take no part in the stale test.
const KindTable kElementKind = {"Could not find meta data for element result with ID: %1 in state ID: %2",
                                "Error getting element result", "Element result %1 Load time %2", true, true, false};

// The two overloads let LoadItems() compile for either info type.
const KRIntArray& SectionIDs(const KRDataResultInfo& info)
{
    return info.GetResultSectionIDs();
}

const KRIntArray& SectionIDs(const KRDataTransformationInfo&)
{
    // Static, because the function returns a reference that has to stay valid after the call. The
    // transformation table has bSections off, so the list is needed for compiling only.
    static const KRIntArray s_none;
    return s_none;
}

bool PopulatesFromInterface(const KRDataResultInfo& info)
{
    return info.GetPopulateFromInterface();
}

// Also needed only so that the template compiles, since the question is asked for scalars alone.
bool PopulatesFromInterface(const KRDataTransformationInfo&)
{
    return true;
}

// An empty tag whose only task is to carry two types into the generic lambda in LoadResults(),
// which reads them back with decltype.
template <class I, class R>
struct KindTypes
{
    using Info = I;
    using Result = R;
};

// Stops at the first undefined position. Parts that are missing, or that have no nodes or no node
// array, count as defined.
bool HasUndefinedPosition(const KRDataDisplacements& displacements)
{
    for (int i = 0; i < displacements.GetNumParts(); ++i)
    {
        const KRDataPartDisplacements* pPart = displacements.GetPart(i);
        // Positions their reader found defined while writing them are not
        // searched again: a search of every state's positions costs a pass
        // over hundreds of megabytes on large models.
        const KRNodes* pNodes = pPart && !pPart->PositionsKnownDefined() ? pPart->GetNodes() : nullptr;
        if (pNodes && pNodes->GetNodeArray() && pNodes->GetNodeArray()->FindUndefined(0) >= 0)
            return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// One kind of results

namespace {

// The operations of a kind on a model: Find(model, item) -> existing object
// or null; Read(spec, object) -> bool through the interface; Finish(model,
// object, item) -> false only when the read object is refused.
template <class Info, class Result, class InfoList, class Find, class Read, class Finish>
bool LoadItems(const std::vector<ItemRequest>& items, const KindTable& kind, InfoList& infos,
               KRDatabaseMetaData& meta, KRDataFEMModel* pModel, bool bForce, int iStateID,
               KRStaleObjectSet& stale, const zvl::ref<zvl::Logger>& logger, KRError* pError, KRProgress* pProgress,
               int& iPercent, int iStep, zvl::Timer& timer, Find find, Read read, Finish finish)
{
    // Each item passes the same stages: metadata check, section check, model filter, reuse of a
    // loaded object, read, finish. The first refusal ends the loop, and results finished before it
    // stay on the model.
    for (const ItemRequest& item : items)
    {
        // A negative id stands for no request: it is passed over without an error and uses up no
        // progress.
        if (item.iID < 0)
            continue;
        const Info* pInfo = infos.GetByID(item.iID);
        if (!pInfo)
        {
            KRDBRefuse(logger, pError, [&] { return zvl::String(kind.pszMissing).arg(item.iID).arg(iStateID); });
            return false;
        }
        if (kind.bSections)
        {
            const KRIntArray& aiSections = SectionIDs(*pInfo);
            // A result without sections accepts only -1, and one with sections accepts only those
            // it lists. With sections {1, 2}, a request for section 2 passes, while 3 or -1 is
            // refused.
            if (aiSections.GetNumItems() == 0)
            {
                if (item.iSection != -1)
                {
                    KRDBRefuse(logger, pError, [&] {
                        return zvl::String("Section %1 specified for results with no section information: \"%2\"")
                            .arg(item.iSection)
                            .arg(KRZvlConvertApi::toString(pInfo->GetName()));
                    });
                    return false;
                }
            }
            else if (aiSections.Find(item.iSection) < 0)
            {
                // Looked up only to choose the message: a section the metadata does not know at
                // all, or a known one that this result lacks.
                const KRDataResultSectionInfo* pSection = meta.GetResultSections().GetByID(item.iSection);
                KRDBRefuse(logger, pError, [&] {
                    if (!pSection)
                        return zvl::String("Illegal result section specified: %1").arg(item.iSection);
                    return zvl::String("Section \"%1\" not available for result \"%2\"")
                        .arg(KRZvlConvertApi::toString(pSection->GetName()))
                        .arg(KRZvlConvertApi::toString(pInfo->GetName()));
                });
                return false;
            }
        }
        // An empty model list means the result applies to every model. A mismatch is no error,
        // because the same request is used for each model: a result listed for model 2 is simply
        // left out while model 1 loads.
        if (kind.bModelFilter && pInfo->GetModelIDs().GetNumItems() > 0 &&
            pInfo->GetModelIDs().Find(pModel->GetID()) < 0)
            continue;
        // Only scalars may be listed without being read from the interface.
        if (&kind == &kScalarKind && !PopulatesFromInterface(*pInfo))
            continue;
        KRRefCountClass* pExisting = find(pModel, item);
        // A loaded object is kept unless the load is forced or, for kinds that take the stale
        // test, the object is marked.
        if (pExisting && !bForce)
        {
            if (!kind.bStaleTest || stale.find(zvl::ref<KRRefCountClass>(pExisting)) == stale.end())
                continue;
        }
        // The mark belongs to the object about to be replaced, and the set holds a counted
        // reference to it. Erasing it lets the old object go once finish has taken it off the
        // model.
        if (kind.bStaleTest && pExisting)
            stale.erase(zvl::ref<KRRefCountClass>(pExisting));

        // Reads into a new object while the old one stays on the model, so a failed read does not
        // leave half-filled data there.
        zvl::ref<Result> result(new Result);
        KRFEMResultSpec spec;
        spec.SetFEMGeometry(pModel->GetGeometry());
        spec.SetResultID(item.iID);
        if (kind.bSections)
            spec.SetResultSectionID(item.iSection);
        spec.SetStateID(iStateID);
        spec.SetModelID(pModel->GetID());
        // Each read reports inside its own slice. With iPercent at 50 and iStep at 12, the first
        // result gets 50 to 62 and the next 62 to 74.
        const KRIntRange range = KRProgress::SafeStartSubRange(pProgress, iPercent, iPercent + iStep);
        iPercent += iStep;
        // The returned value is dropped on purpose: the call starts a new lap, so that dLap below
        // covers the read alone.
        timer.lapTime();
        if (!read(spec, result.p()))
        {
            // The sub-range is closed on the failure path too, so that the caller's progress range
            // is restored either way.
            KRProgress::SafeEndSubRange(pProgress, range);
            // Only logged here, since most of the read operations have already handed pError to
            // the interface.
            KRDBLogError(logger, [&] { return zvl::String(kind.pszFailure).arg(iStateID); });
            return false;
        }
        const double dLap = timer.lapTime();
        if (kind.pszSuccess)
            KRDBLogInfo(logger, [&] {
                return zvl::String(kind.pszSuccess).arg(KRZvlConvertApi::toString(pInfo->GetName())).arg(dLap);
            });
        KRProgress::SafeEndSubRange(pProgress, range);
        // A refusal here fails the whole load. Only the displacement operation makes use of it.
        if (!finish(pModel, result.p(), item))
            return false;
    }
    return true;
}

} // namespace

// Runs the kinds as one chain of && from scalars to element results, so the first failing kind
// keeps the later ones from being read. LoadGeometry() must have run before, because each read and
// the node averages use the model's geometry.
bool KRDatabase::LoadResults(LoadContext& ctx, KRDataFEMModel* pModel)
{
    KRDataInterface* pInterface = m_pInterface;
    KRError* pError = ctx.pError;
    KRProgress* pProgress = ctx.pProgress;
    KRDatabaseMetaData& meta = *m_pMetaData;
    const KRStateSpec& spec = ctx.spec;
    const bool bAverage = pInterface->GetComputeNodeAverage();
    const KRDataFEMGeometry* pGeometry = pModel->GetGeometry();
    // Binds the arguments that all kinds share. The percentage is passed by reference, so every
    // kind continues where the one before it stopped.
    auto load = [&](auto tag, const std::vector<ItemRequest>& items, const KindTable& kind, auto& infos, auto find,
                    auto read, auto finish) {
        using Info = typename decltype(tag)::Info;
        using Result = typename decltype(tag)::Result;
        return LoadItems<Info, Result>(items, kind, infos, meta, pModel, ctx.bForce, ctx.iStateID, m_staleObjects,
                                       m_logger, pError, pProgress, ctx.iPercent, ctx.iStep, ctx.timer, find, read, finish);
    };
    // Result and section together form the key, so two sections of one result can be held on a
    // model side by side.
    auto rid = [](const ItemRequest& item) { return KRResultID(item.iID, item.iSection); };

    return load(
               KindTypes<KRDataResultInfo, KRDataScalarResult>(), Requests(spec.m_paScalarResultIDs), kScalarKind,
               meta.GetScalars(),
               [&](KRDataFEMModel* m, const ItemRequest& item) -> KRRefCountClass* { return m->GetScalarByID(rid(item)); },
               [&](const KRFEMResultSpec& s, KRDataScalarResult* r) { return pInterface->GetScalar(s, r, pProgress, pError); },
               [&](KRDataFEMModel* m, KRDataScalarResult* r, const ItemRequest& item) {
                   if (bAverage)
                       r->ComputeNodeAverage(pGeometry);
                   // The id is set before the result is added, because later loads look for it by
                   // that id. The old object is removed first, so that the model does not hold two
                   // under one id.
                   r->SetID(rid(item));
                   m->DeleteScalarByID(rid(item));
                   m->AddScalar(r);
                   return true;
               }) &&
           load(
               KindTypes<KRDataResultInfo, KRDataVectorResult>(), Requests(spec.m_paVectorResultIDs), kVectorKind,
               meta.GetVectors(),
               [&](KRDataFEMModel* m, const ItemRequest& item) -> KRRefCountClass* { return m->GetVectorByID(rid(item)); },
               [&](const KRFEMResultSpec& s, KRDataVectorResult* r) { return pInterface->GetVector(s, r, pProgress, pError); },
               [&](KRDataFEMModel* m, KRDataVectorResult* r, const ItemRequest& item) {
                   // A part that does not fit its geometry part keeps the
                   // values as read.
                   if (bAverage)
                       static_cast<void>(r->ComputeNodeAverage(pGeometry));
                   r->SetID(rid(item));
                   m->DeleteVectorByID(rid(item));
                   m->AddVector(r);
                   return true;
               }) &&
           load(
               KindTypes<KRDataResultInfo, KRDataTensorResult>(), Requests(spec.m_paTensorResultIDs), kTensorKind,
               meta.GetTensors(),
               [&](KRDataFEMModel* m, const ItemRequest& item) -> KRRefCountClass* { return m->GetTensorByID(rid(item)); },
               [&](const KRFEMResultSpec& s, KRDataTensorResult* r) { return pInterface->GetTensor(s, r, pProgress, pError); },
               [&](KRDataFEMModel* m, KRDataTensorResult* r, const ItemRequest& item) {
                   // Tensors get no node average here, whatever bAverage says.
                   r->SetID(rid(item));
                   m->DeleteTensorByID(rid(item));
                   m->AddTensor(r);
                   return true;
               }) &&
           load(
               KindTypes<KRDataResultInfo, KRDataDisplacements>(), Requests(spec.m_paiDisplacementIDs), kDisplacementKind,
               meta.GetDisplacements(),
               [&](KRDataFEMModel* m, const ItemRequest& item) -> KRRefCountClass* {
                   return m->GetDisplacementsByID(item.iID);
               },
               [&](const KRFEMResultSpec& s, KRDataDisplacements* r) {
                   return pInterface->GetDisplacement(s, r, pProgress, pError);
               },
               [&](KRDataFEMModel* m, KRDataDisplacements* pDisplacements, const ItemRequest& item) {
                   // For displacements, transformations and visibility results the reader has to
                   // set the id itself; here it is only checked. The removal below goes by the
                   // object's own id.
                   ZVL_ASSERT_AS(pDisplacements->GetID() == item.iID, "pDisplacements->GetID() == resultSpec.GetResultID()");
                   // Checked before the old displacements are removed, so a refused read leaves
                   // them on the model.
                   if (HasUndefinedPosition(*pDisplacements))
                   {
                       KRDBRefuse(m_logger, pError,
                                  [] { return zvl::String("Undefined displacement results are not allowed."); });
                       return false;
                   }
                   m->DeleteDisplacementsByID(pDisplacements->GetID());
                   m->AddDisplacements(pDisplacements);
                   // Freshly read displacements are unscaled, so a factor set earlier has to be
                   // applied again after every read. DBL_MAX means that no factor is set. The
                   // scaling goes through the model by id and thus has to follow
                   // AddDisplacements().
                   const double dFactor = GetDisplacementScaleFactor(item.iID);
                   if (dFactor < DBL_MAX)
                       m->ScaleDisplacements(dFactor, item.iID, KR_NO_RESULT_ID);
                   return true;
               }) &&
           load(
               KindTypes<KRDataTransformationInfo, KRDataTransformations>(), Requests(spec.m_paiTransformationIDs), kTransformationKind,
               meta.GetTransformations(),
               [&](KRDataFEMModel* m, const ItemRequest& item) -> KRRefCountClass* {
                   return m->GetTransformationsByID(item.iID);
               },
               [&](const KRFEMResultSpec& s, KRDataTransformations* r) {
                   return pInterface->GetTransformations(s, r, pProgress, pError);
               },
               [&](KRDataFEMModel* m, KRDataTransformations* pTransformations, const ItemRequest& item) {
                   ZVL_ASSERT_AS(pTransformations->GetID() == item.iID,
                                 "pTransformations->GetID() == resultSpec.GetResultID()");
                   m->DeleteTransformationsByID(pTransformations->GetID());
                   m->AddTransformations(pTransformations);
                   return true;
               }) &&
           load(
               KindTypes<KRDataResultInfo, KRDataVisibilityResult>(), Requests(spec.m_paiVisibilityIDs), kVisibilityKind,
               meta.GetVisibilityResults(),
               [&](KRDataFEMModel* m, const ItemRequest& item) -> KRRefCountClass* {
                   return m->GetVisibilityResultByID(item.iID);
               },
               [&](const KRFEMResultSpec& s, KRDataVisibilityResult* r) {
                   // Gets null in place of pError, so a failed visibility read shows in the log
                   // and in the return value but leaves no details in the caller's error object.
                   return pInterface->GetVisibility(s, r, pProgress, nullptr);
               },
               [&](KRDataFEMModel* m, KRDataVisibilityResult* pVisibility, const ItemRequest& item) {
                   ZVL_ASSERT_AS(pVisibility->GetID() == item.iID, "pVisibility->GetID() == resultSpec.GetResultID()");
                   m->DeleteVisibilityResultByID(pVisibility->GetID());
                   m->AddVisibilityResult(pVisibility);
                   return true;
               }) &&
           load(
               KindTypes<KRDataResultInfo, KRDataElementResult>(), Requests(spec.m_paElementResultIDs), kElementKind,
               meta.GetElementResults(),
               [&](KRDataFEMModel* m, const ItemRequest& item) -> KRRefCountClass* {
                   return m->GetElementResultByID(rid(item));
               },
               [&](const KRFEMResultSpec& s, KRDataElementResult* r) {
                   return pInterface->GetElementResult(s, r, pProgress, pError);
               },
               [&](KRDataFEMModel* m, KRDataElementResult* r, const ItemRequest& item) {
                   r->SetID(rid(item));
                   m->DeleteElementResultByID(rid(item));
                   m->AddElementResult(r);
                   return true;
               });
}

// ---------------------------------------------------------------------------
// Geometry sharing

bool KRDatabase::LoadGeometry(LoadContext& ctx, KRDataFEMModel* pModel, int iGeometryID, int iTotal)
{
    // Tries three sources in turn: the geometry the model holds, one that another loaded model
    // holds under the id, and the interface. A held geometry with another id counts as none: if
    // the model has 4 and the directory entry names 6, then 6 is looked up.
    KRDataFEMGeometry* pGeometry = pModel->GetGeometry();
    if (pGeometry && pGeometry->GetID() != iGeometryID)
        pGeometry = nullptr;
    // A model appended at the end of the gather order (the last model of
    // the last state) that held no geometry extends the id map in place.
    const bool bAtEnd = !pModel->GetGeometry() && m_apStates.GetSize() > 0 &&
                        m_apStates[m_apStates.GetSize() - 1] == ctx.pState &&
                        ctx.pState->GetNumFEMModels() > 0 &&
                        ctx.pState->GetFEMModel(ctx.pState->GetNumFEMModels() - 1) == pModel;
    if (!pGeometry)
    {
        pGeometry = GetFEMGeometryByID(iGeometryID);
        if (pGeometry)
        {
            // Asked before SetGeometry(), because linking a geometry can itself outdate the map.
            // NoteGeometryAppended() needs to know whether the map was current before the link.
            const bool bMapValid = bAtEnd && GeometryMapValid();
            pModel->SetGeometry(pGeometry);
            NoteGeometryAppended(bMapValid, pGeometry);
            KRDBLogInfo(m_logger,
                        [&] { return zvl::String("Geometry reused from another state. GeoID: %1").arg(iGeometryID); });
        }
    }
    // Applies to a held geometry and to one just shared alike: either is good enough unless the
    // load is forced or the object is marked stale.
    if (pGeometry && !ctx.bForce && !IsObjectStale(pGeometry))
        return true;

    if (pGeometry)
        m_staleObjects.erase(zvl::ref<KRRefCountClass>(pGeometry));
    zvl::ref<KRDataFEMGeometry> newGeometry(new KRDataFEMGeometry);
    KRFEMGeometrySpec spec;
    spec.SetGeometryID(iGeometryID);
    spec.SetStateID(ctx.iStateID);
    spec.SetModelID(pModel->GetID());
    // With results to follow, the geometry read gets 5 to 50 percent; without any it gets 5 to
    // 100. A reused geometry never comes here, so iPercent stays at 5 and the results share the
    // rest.
    ctx.iPercent = iTotal > 0 ? 50 : 100;
    const KRIntRange range = KRProgress::SafeStartSubRange(ctx.pProgress, 5, ctx.iPercent);
    ctx.timer.lapTime();
    // The new geometry is linked only after a successful read; until then the model keeps what it
    // had.
    if (!m_pInterface->GetGeometry(spec, newGeometry.p(), ctx.pProgress, ctx.pError))
    {
        KRProgress::SafeEndSubRange(ctx.pProgress, range);
        KRDBLogError(m_logger, [] { return zvl::String("Error getting geometry from interface"); });
        return false;
    }
    KRProgress::SafeEndSubRange(ctx.pProgress, range);
    const double dLap = ctx.timer.lapTime();
    KRDBLogInfo(m_logger, [&] {
        return zvl::String("Geometry loaded from current interface. GeoID: %1 Time used: %2").arg(iGeometryID).arg(dLap);
    });
    // bAtEnd was worked out when the model had no geometry, but the sharing step above may have
    // given it one since. Replacing that one is no plain append, hence the second test.
    const bool bMapValid = bAtEnd && !pModel->GetGeometry() && GeometryMapValid();
    pModel->SetGeometry(newGeometry.p());
    NoteGeometryAppended(bMapValid, newGeometry.p());
    return true;
}

// ---------------------------------------------------------------------------
// One model of a state

bool KRDatabase::LoadModel(LoadContext& ctx, int iModelID)
{
    // True means that nothing failed, not that the model was loaded: a model the state does not
    // list, or one that is not read from the interface, also returns true.
    ctx.timer.lapTime();
    int iGeometryID = -1;
    const KRIntArray& aiInfoModels = ctx.pStateInfo->GetModelIDs();
    // A state entry that names no models says nothing about geometry either, so the first id of
    // the first geometry entry in the metadata serves for any requested model.
    if (aiInfoModels.GetNumItems() == 0)
    {
        const KRDataFEMGeometryInfoINPArray& aGeometries = m_pMetaData->GetGeometries();
        const KRDataFEMGeometryInfo* pFirst = aGeometries.GetSize() > 0 ? aGeometries.GetAt(0) : nullptr;
        if (pFirst && pFirst->GetGeometryIDs().GetNumItems() > 0)
            iGeometryID = pFirst->GetGeometryIDs().Get(0);
    }
    else
    {
        // Model and geometry ids are matched by position. With models {10, 20} and geometries {3,
        // 4}, model 20 gets geometry 4; with geometries {3} it gets none and is refused below.
        const int iPos = aiInfoModels.Find(iModelID);
        if (iPos < 0)
            return true;
        // Geometry ids come from the source: a shorter list names none.
        const KRIntArray& aiInfoGeometries = ctx.pStateInfo->GetGeometryIDs();
        if (iPos < aiInfoGeometries.GetNumItems())
            iGeometryID = aiInfoGeometries.Get(iPos);
    }
    // Comes before the check of the model's metadata, so even a model that is not read from the
    // interface needs a geometry id to pass.
    if (iGeometryID < 0)
    {
        KRDBRefuse(m_logger, ctx.pError, [] { return zvl::String("No geometry found or specified."); });
        return false;
    }
    const KRDataFEMModelInfo* pModelInfo = m_pMetaData->GetModels().GetByID(iModelID);
    if (!pModelInfo || !pModelInfo->GetReadFromInterface())
        return true;

    KRDataFEMModel* pModel = ctx.pState->GetFEMModelByID(iModelID);
    if (!pModel)
    {
        zvl::ref<KRDataFEMModel> model(new KRDataFEMModel);
        model->SetID(iModelID);
        // Asked before the model is added, since the add can move the link version. Only a map
        // that was current before may be stamped as current afterwards.
        const bool bMapValid = GeometryMapValid();
        ctx.pState->AddFEMModel(model.p());
        // A model without geometry changes no id lookup.
        if (bMapValid)
            m_ulGeometryMapVersion = KRGeometryLinkVersion();
        // The state holds the model from here on, so the plain pointer stays valid after the local
        // reference ends.
        pModel = model.p();
    }

    const KRStateSpec& spec = ctx.spec;
    const int iTotal = Count(spec.m_paScalarResultIDs) + Count(spec.m_paVectorResultIDs) +
                       Count(spec.m_paTensorResultIDs) + Count(spec.m_paiDisplacementIDs) +
                       Count(spec.m_paiTransformationIDs) + Count(spec.m_paElementResultIDs) +
                       Count(spec.m_paiVisibilityIDs);
    KRProgress::SafeUpdate(ctx.pProgress, 5);
    ctx.iPercent = 5;
    if (!LoadGeometry(ctx, pModel, iGeometryID, iTotal))
        return false;
    // Whole-number division. After a geometry read, 4 results get (100 - 50) / 4 = 12 each and end
    // at 98; with a reused geometry they get 95 / 4 = 23 and end at 97. With more results than
    // percent left the step is 0. AddState() reports the final 100.
    ctx.iStep = iTotal > 0 ? (100 - ctx.iPercent) / iTotal : 0;

    // Sets come after the geometry, because AddSets() hands the reader the geometries that are
    // loaded at that moment.
    if (spec.m_paiSetIDs && spec.m_paiSetIDs->GetNumItems() > 0)
    {
        // A set that cannot be read is logged by AddSets; the model loads
        // without it.
        static_cast<void>(AddSets(spec.m_paiSetIDs, ctx.pError));
        KRDBLogInfo(m_logger, [] { return zvl::String("Adding new sets"); });
    }
    if (!LoadResults(ctx, pModel))
        return false;
    // Has to follow LoadResults(), which puts the native inputs of the calculators on the model.
    RunCalculators(ctx, pModel);
    return true;
}

// Runs each calculator on every model load, with no test here whether its result is already
// present.
void KRDatabase::RunCalculators(LoadContext& ctx, KRDataFEMModel* pModel)
{
    if (ctx.runs.empty())
        return;
    const bool bAverage = m_pInterface->GetComputeNodeAverage();
    for (const KRResultCalculatorManager::CalculatorInvokation& run : ctx.runs)
    {
        const KRResultCalculator* pCalculator = run.calculator.p();
        if (!pCalculator)
            continue;
        // The emptiness test spares a search of the model when nothing is stale. A mark on the old
        // result is dropped because the result is about to be computed again.
        if (!m_staleObjects.empty())
        {
            if (KRRefCountClass* pExisting =
                    FindModelResult(*pModel, pCalculator->outputResultType(), run.resultId))
                m_staleObjects.erase(zvl::ref<KRRefCountClass>(pExisting));
        }
        KRDBLogInfo(m_logger, [&] {
            return zvl::String("Calculating result '%1' (resultId: %2)...")
                .arg(KRZvlConvertApi::toString(pCalculator->outputResultName()))
                .arg(run.resultId.iID);
        });
        // A timer of its own, so that the laps of ctx.timer are not disturbed.
        zvl::Timer timer;
        // A calculator that fails leaves the load going: its result is missing.
        static_cast<void>(pCalculator->calculateResultForModel(run.resultId, bAverage, pModel));
        KRDBLogInfo(m_logger,
                    [&] { return zvl::String("Calculating result done. Time used: %1").arg(timer.elapsedTime()); });
    }
}

// ---------------------------------------------------------------------------
// States

bool KRDatabase::AddState(int iStateID, const KRStateSpec& spec, bool bForce, KRProgress* pProgress, KRError* pError)
{
    // Finds the state's directory entry, finds or creates the loaded state, turns calculated
    // results into their native inputs, and then loads model by model. A failure undoes nothing:
    // the state and the models loaded so far stay.
    ZVL_ASSERT_RETURN(m_pMetaData, false);
    zvl::Timer timer;
    KRDBLogInfo(m_logger, [&] { return zvl::String("KRDatabase::AddState() called. Database ID: %1").arg(m_iID); });
    if (!m_pInterface)
        return true;

    const KRDataStateInfoINPArray& aStateInfos = m_pMetaData->GetStates();
    // States are often loaded in order, so the entry after the current one is tried first. With
    // the current index at 4, a request for the state in entry 5 needs no search; any other
    // request falls back to one.
    int iInfo = m_iCurrentStateIndex + 1;
    if (iInfo < 0 || iInfo >= aStateInfos.GetSize() || !aStateInfos.GetAt(iInfo) ||
        aStateInfos.GetAt(iInfo)->GetID() != iStateID)
        iInfo = FindStateInfoIndex(iStateID);
    // -1 is no state id: a directory entry without one names no state that
    // the state list could hold.
    if (iInfo < 0 || iStateID == -1)
    {
        KRDBRefuse(m_logger, pError, [] { return zvl::String("No state found or specified"); });
        return false;
    }
    // Moved before anything is read, so it points to this state even if one of its models then
    // fails to load.
    m_iCurrentStateIndex = iInfo;

    KRDataState* pState = nullptr;
    // The loaded state is looked for first at the position of its directory entry, and searched by
    // id only if that place is absent, empty or holds another state.
    if (iInfo < m_apStates.GetSize() && m_apStates[iInfo] && m_apStates[iInfo]->GetID() == iStateID)
        pState = m_apStates[iInfo];
    else if (const int iIndex = FindLoadedStateIndex(iStateID); iIndex >= 0)
        pState = m_apStates[iIndex];
    if (!pState)
    {
        zvl::ref<KRDataState> state(new KRDataState);
        state->SetID(iStateID);
        // The state list keeps the state alive, so pState remains usable after the local reference
        // is gone.
        if (AppendLoadedState(state.p()) < 0)
            return false;
        pState = state.p();
        KRDBLogInfo(m_logger, [&] { return zvl::String("Adding a new state with id: %1").arg(iStateID); });
    }

    // Declared outside the branch because paiModelIDs may point to it for the rest of the
    // function.
    KRIntArray aiAllModels;
    const KRIntArray* paiModelIDs = spec.m_paiModelIDs;
    if (!paiModelIDs)
    {
        m_pMetaData->GetAllFEMModelIDs(&aiAllModels);
        paiModelIDs = &aiAllModels;
    }
    // Calculated results are replaced by the native results their
    // calculators need; the calculators run after each model's reads.
    KRStateSpec request = spec;
    // Stays in function scope because the lists of the request are pointed at it below and are
    // read until the last model is done.
    KRResultCalculatorManager::ResutIds native;
    std::vector<KRResultCalculatorManager::CalculatorInvokation> runs;
    if (m_compatibleResCalcs.notNull())
    {
        // Works from the caller's spec, which still names the calculated results, and not from the
        // request being rewritten.
        m_compatibleResCalcs->determineRequiredNativeResultsAndCalculators(spec, &native, &runs);
        // A calculator's inputs may be of a kind the request has no list
        // of (a scalar made from a vector): such a kind is read all the same.
        if (request.m_paScalarResultIDs || native.scalarIds.GetNumItems() > 0)
            request.m_paScalarResultIDs = &native.scalarIds;
        if (request.m_paVectorResultIDs || native.vectorIds.GetNumItems() > 0)
            request.m_paVectorResultIDs = &native.vectorIds;
        if (request.m_paTensorResultIDs || native.tensorIds.GetNumItems() > 0)
            request.m_paTensorResultIDs = &native.tensorIds;
        if (request.m_paiDisplacementIDs || native.displacementIds.GetNumItems() > 0)
            request.m_paiDisplacementIDs = &native.displacementIds;
    }
    LoadContext ctx(iStateID, request, bForce, pProgress, pError, pState, aStateInfos.GetAt(iInfo));
    ctx.runs = std::move(runs);
    // The model list may belong to the caller's request, which a load does
    // not change; iterate a copy all the same, as models are added meanwhile.
    const KRIntArray aiModelIDs = *paiModelIDs;
    for (int i = 0; i < aiModelIDs.GetNumItems(); ++i)
        if (!LoadModel(ctx, aiModelIDs.Get(i)))
            return false;

    // The steps per result are rounded down, so this call is what brings the progress to its end.
    KRProgress::SafeUpdate(pProgress, 100);
    KRDBLogInfo(m_logger,
                [&] { return zvl::String("AddState() done. Time used: %1").arg(timer.elapsedTime()); });
    return true;
}

// Stops at the first state that fails and keeps those loaded before it. It has no error object to
// pass on, so the reasons appear only in the log. An empty list succeeds.
bool KRDatabase::AddStates(const KRIntArray& aiStateIDs, const KRStateSpec& spec, bool bForce, KRProgress* pProgress)
{
    for (int i = 0; i < aiStateIDs.GetNumItems(); ++i)
        if (!AddState(aiStateIDs.Get(i), spec, bForce, pProgress, nullptr))
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// Sets

bool KRDatabase::AddSets(const KRIntArray* paiSetIDs, KRError* pError)
{
    // Reads only the sets that the set manager does not hold yet. The first unknown or unreadable
    // one ends the call, and sets added before it stay.
    ZVL_ASSERT_RETURN(paiSetIDs, false);
    if (!m_pInterface)
        return true;
    for (int i = 0; i < paiSetIDs->GetNumItems(); ++i)
    {
        const int iSetID = paiSetIDs->Get(i);
        // A set already held is never read again here, not even during a forced load, as the force
        // flag is not passed on to this method.
        if (iSetID < 0 || m_pSetManager->GetSetByID(iSetID))
            continue;
        if (!m_pMetaData->GetSets().GetByID(iSetID))
        {
            KRDBLogError(m_logger, [] { return zvl::String("Illegal set ID specified"); });
            return false;
        }
        KRDataFEMGeometryPtrArray apGeometries;
        // Called without a state or model filter, so the reader receives geometries from all
        // loaded states.
        GatherFEMGeometries(&apGeometries, nullptr, nullptr);
        zvl::ref<KRDataSet> set(new KRDataSet);
        KRFEMSetSpec setSpec;
        setSpec.SetSetID(iSetID);
        setSpec.SetFEMGeometries(apGeometries);
        if (!m_pInterface->GetSet(setSpec, set.p(), nullptr, pError))
        {
            KRDBLogError(m_logger, [&] { return zvl::String("Error reading set. ID: %1.").arg(iSetID); });
            return false;
        }
        KRDBLogInfo(m_logger, [&] { return zvl::String("Set loaded from current interface. ID: %1").arg(iSetID); });
        // The reader must have set the id itself: the set manager is searched by id above, and a
        // set stored under another id would not be found by the next request.
        ZVL_ASSERT_AS(set->GetID() == setSpec.GetSetID(), "pSet->GetID() == setSpec.GetSetID()");
        m_pSetManager->AddSet(set.p());
    }
    return true;
}
