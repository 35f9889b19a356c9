// The update's data steps. A host-reader source has its states loaded here,
// one after the other, reporting (i + 1) * 50 / n to the host and asking
// it about an abort after each; every other source loads in the display
// pipeline's populate step. After a full update the states that only the
// database and the source's own state object hold (reference count exactly
// 2: no frame of any model shows them) are dropped; the per-frame start
// drops every state the spec does not name.

#include "Model/qlnUgUnstructGridModel_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataSourceInterface.h"
#include "qlnUgDataSourceReader.h"
#include "qlnUgDataState.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgError.h"
#include "qlnUgLog_p.h"
#include "qlnUgProgress.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataState.h"
#include "Database/KRODatabase.h"
#include "Foundation/KROBaseAPI.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

namespace qln {
namespace ug {

namespace {

void ugDataLogDiscard(int stateId)
{
    QLNUG_LOG_DEBUG_ON("qln.comp.UnstructGrid", zvl::String("Discarding state id=%1, as it is not in use").arg(stateId));
}

} // namespace

bool UnstructGridModelPrivate::loadDataFromReaderForState(int stateId, DataSourceReader* reader, Error* error)
{
    DataStateSpec spec;
    fillDataStateSpec(&spec);
    const bool ok = reader->loadState(stateId, spec, error);
    if (ok) makeSureAllKRDataFEMGeometriesHasID();
    return ok;
}

bool UnstructGridModelPrivate::loadDataFromReader(DataSourceReader* reader, Progress* progress, Error* error)
{
    const std::vector<int> stateIds = m_modelSpec.stateIds();
    const size_t n = stateIds.size();
    for (size_t i = 0; i < n; ++i)
    {
        if (!loadDataFromReaderForState(stateIds[i], reader, error)) return false;
        if (!progress) continue;
        if (progress->isAbortRequested())
        {
            QLNUG_CHECK_AS(error, "error", nullptr);
            Error::safeSetErrorCode(error, Error::ERR_USER_ABORT);
            return false;
        }
        progress->setProgress(static_cast<int>(static_cast<float>(i + 1) * 50.0f / static_cast<float>(n)));
    }
    return true;
}

void UnstructGridModelPrivate::makeSureAllKRDataFEMGeometriesHasID()
{
    KRDatabase* db = krDatabase();
    if (!db) return;
    KRDataFEMGeometryPtrArray geometries;
    db->GatherFEMGeometries(&geometries, nullptr, nullptr);
    int largest = -1;
    for (int i = 0; i < geometries.GetSize(); ++i)
    {
        const KRDataFEMGeometry* pGeo = geometries.GetAt(i);
        if (QLNUG_CHECK(pGeo, nullptr)) largest = std::max(largest, pGeo->GetID());
    }
    for (int i = 0; i < geometries.GetSize(); ++i)
    {
        KRDataFEMGeometry* pGeo = geometries.GetAt(i);
        if (!pGeo || pGeo->GetID() >= 0) continue;
        QLNUG_CHECK_AS(false, "pGeo->GetID() >= 0", "Should not get here anymore!");
        if (largest < INT_MAX) pGeo->SetID(++largest);
    }
}

void UnstructGridModelPrivate::discardStatesNotInUse()
{
    DataSourceInterface* source = dynamic_cast<DataSourceInterface*>(m_dataSource.p());
    if (!source) return;
    KRDatabase* db = source->internal_database();
    if (!db) return;
    for (size_t i = source->stateCount(); i-- > 0;)
    {
        const DataState* state = source->state(i);
        if (!state) continue;
        const int id = state->id();
        const KRDataState* krState = db->GetStateByID(id);
        // Held by the database and the source's state object only.
        if (!krState || KRRefCountClass::SafeGetRefCount(krState) != 2) continue;
        ugDataLogDiscard(id);
        source->discardState(id);
    }
    QLNUG_CHECK_AS(static_cast<int>(source->stateCount()) == db->GetNumStates(),
                   "(int)dataSourceInterface->stateCount() == dataSourceInterface->internal_database()->GetNumStates()",
                   nullptr);
}

void UnstructGridModelPrivate::discardStatesNotSpecified()
{
    DataSourceInterface* source = dynamic_cast<DataSourceInterface*>(m_dataSource.p());
    if (!source) return;
    const std::vector<int> ids = m_modelSpec.stateIds();
    const std::unordered_set<int> named(ids.begin(), ids.end());
    for (size_t i = source->stateCount(); i-- > 0;)
    {
        const DataState* state = source->state(i);
        if (!state || named.count(state->id())) continue;
        ugDataLogDiscard(state->id());
        source->discardState(state->id());
    }
}

} // namespace ug
} // namespace qln
