/*
 * Keeps the states loaded from one data source beside the source's directory and answers lookups
 * by id over both. Open fills the directory through the interface and then applies the default
 * displacement scales; states come in later through AddState or AppendLoadedState. Methods that
 * change the state list raise version counters shared by all databases, and a later lookup that
 * finds its map's stamp out of date rebuilds the map first. Reload matches loaded states to the
 * newly read directory by name, because ids may differ after reopening. Displacement factors sit
 * in two parallel lists apart from the states, so they outlast ClearAll.
 */
#include "Database/KRODatabase.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "Database/KRODataInterface.h"
#include "DataModel/KRODataSets.h"
#include "Database/KRODatabaseLog.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMath.h"
#include "Foundation/KROResultIDArray.h"
#include "zvlAssert.h"
#include "zvlLogManager.h"
#include "zvlTimer.h"

#include <cfloat>
#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

// Both map stamps start at 0 with empty maps. That is right whatever the counters hold: a
// differing counter forces a rebuild, and an equal one finds an empty map, the correct answer
// while no state is loaded.
KRDatabase::KRDatabase(KRDataInterface* pInterface)
    : m_iID(-1),
      m_pInterface(pInterface),
      m_pMetaData(new KRDatabaseMetaData),
      m_pSetManager(nullptr),
      m_iCurrentStateIndex(-2),
      m_logger(zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct"))),
      m_bDeleteUnreferencedData(true),
      m_ulGeometryMapVersion(0),
      m_ulStateMapVersion(0)
{
    // The database holds its own reference to the metadata, given back by SafeRelease in the
    // destructor. The set manager and the interface are not counted and are deleted there
    // directly.
    m_pMetaData->addRef();
    m_pSetManager = new KRDataSetManager(this);
    ZVL_ASSERT(m_pMetaData && m_pSetManager);
    m_apStates.SetParent(this);
}

KRDatabase::~KRDatabase()
{
    KRRefCountClass::SafeRelease(m_pMetaData);
    delete m_pSetManager;
    delete m_pInterface;
    m_apStates.RemoveAll();
    KRRaiseGeometryLinkVersion();
}

// Replaces the whole list, so a source of several files needs SetFilenames instead.
void KRDatabase::SetFilename(const KRString& sFilename)
{
    m_aFilenames.SetNumItems(0);
    m_aFilenames.AddGrow(sFilename);
}

// ---------------------------------------------------------------------------
// What the states and data sets read (KRDataStateOwner)

const KRDataStateInfo* KRDatabase::FindStateInfo(int iStateID) const
{
    // Searches the directory's list directly and leaves m_stateInfoIndex untouched, whereas
    // GetStateInfoByID may rebuild that index even though it is const.
    return m_pMetaData ? m_pMetaData->GetStates().GetByID(iStateID) : nullptr;
}

const KRDataStateInfo* KRDatabase::GetStateInfoByID(int iStateID) const
{
    if (!m_pMetaData)
        return nullptr;
    const int iIndex = FindStateInfoIndex(iStateID);
    return iIndex >= 0 ? m_pMetaData->GetStates().GetAt(iIndex) : nullptr;
}

KRString KRDatabase::GetSetName(int iSetID) const
{
    // An id the directory does not list gives a default-constructed string, so a caller cannot
    // tell an unknown set from one whose name is just that.
    const KRDataSetInfo* pInfo = m_pMetaData ? m_pMetaData->GetSets().GetByID(iSetID) : nullptr;
    return pInfo ? pInfo->GetName() : KRString();
}

KRString KRDatabase::GetSetDescription(int iSetID) const
{
    const KRDataSetInfo* pInfo = m_pMetaData ? m_pMetaData->GetSets().GetByID(iSetID) : nullptr;
    return pInfo ? pInfo->GetDescription() : KRString();
}

// ---------------------------------------------------------------------------
// State list

int KRDatabase::AddState(KRDataState* pState)
{
    ZVL_ASSERT_RETURN(pState, -1);
    // The id -1 means "not set". It is refused here because the id map would otherwise file the
    // state under the same value that stands for no state.
    ZVL_ASSERT_RETURN(!pState->FindID(-1), -1);
    // Both counters move because a state brings its models' geometries as well as its id. The maps
    // are not touched here; the next lookup sees the outdated stamp and rebuilds.
    KRRaiseGeometryLinkVersion();
    KRRaiseStateIDVersion();
    return m_apStates.Add(pState);
}

void KRDatabase::SetNumStates(int iNumStates)
{
    ZVL_ASSERT_RETURN(iNumStates >= 0, );
    KRRaiseGeometryLinkVersion();
    KRRaiseStateIDVersion();
    m_apStates.SetSize(iNumStates);
}

void KRDatabase::DeleteState(int iIndex)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apStates.GetSize(), );
    KRRaiseGeometryLinkVersion();
    KRRaiseStateIDVersion();
    m_apStates.RemoveAt(iIndex);
}

// The counters are raised before it is known whether a state has the id. A miss therefore costs a
// rebuild of the maps but never a wrong answer.
bool KRDatabase::DeleteStateByID(int iStateID)
{
    KRRaiseGeometryLinkVersion();
    KRRaiseStateIDVersion();
    return m_apStates.DeleteByID(iStateID);
}

// File names, the interface and the recorded displacement scale factors stay, so a closed source
// can be opened again afterwards without naming its files anew.
void KRDatabase::ClearAll()
{
    KRRaiseGeometryLinkVersion();
    KRRaiseStateIDVersion();
    m_apStates.RemoveAll();
    m_pMetaData->ClearAll();
    m_pSetManager->SetNumSets(0);
}

int KRDatabase::FindLoadedStateIndex(int iStateID) const
{
    if (m_ulStateMapVersion != KRStateIDVersion())
    {
        // Empty slots are skipped but still count towards the index, and emplace keeps the first
        // entry of an id. With the ids 5, (empty), 7, 5 the map holds 5 at 0 and 7 at 2; the
        // second 5 is not reachable by id.
        m_stateIndexByID.clear();
        for (int i = 0; i < m_apStates.GetSize(); ++i)
            if (const KRDataState* pState = m_apStates[i])
                m_stateIndexByID.emplace(pState->GetID(), i);
        m_ulStateMapVersion = KRStateIDVersion();
    }
    const auto it = m_stateIndexByID.find(iStateID);
    return it == m_stateIndexByID.end() ? -1 : it->second;
}

KRDataState* KRDatabase::GetStateByID(int iStateID)
{
    const int iIndex = FindLoadedStateIndex(iStateID);
    return iIndex >= 0 ? m_apStates[iIndex] : nullptr;
}

const KRDataState* KRDatabase::GetStateByID(int iStateID) const
{
    const int iIndex = FindLoadedStateIndex(iStateID);
    return iIndex >= 0 ? m_apStates[iIndex] : nullptr;
}

int KRDatabase::FindStateInfoIndex(int iStateID) const
{
    return m_stateInfoIndex.Find(m_pMetaData->GetStates(), iStateID);
}

int KRDatabase::AppendLoadedState(KRDataState* pState)
{
    // Validity must be read before AddState, which raises both counters and makes either map look
    // outdated. A map that was outdated already must keep its old stamp: stamping it anew would
    // hide the entries it lacks. The state must have no geometries yet, since none are added to
    // the geometry map here.
    const bool bMapValid = GeometryMapValid();
    const bool bStateMapValid = m_ulStateMapVersion == KRStateIDVersion();
    const int iIndex = AddState(pState);
    // An empty state at the end changes no geometry lookup, and its id is
    // found at its index unless an earlier state has it.
    if (bMapValid)
        m_ulGeometryMapVersion = KRGeometryLinkVersion();
    if (bStateMapValid && iIndex >= 0)
    {
        m_stateIndexByID.emplace(pState->GetID(), iIndex);
        m_ulStateMapVersion = KRStateIDVersion();
    }
    return iIndex;
}

// ---------------------------------------------------------------------------
// Geometries of the loaded states

namespace {

// An empty list cannot stand for "none": it lets every id through, just as null does.
bool PassesFilter(const KRIntArray* paiIDs, int iID)
{
    return !paiIDs || paiIDs->GetNumItems() == 0 || paiIDs->Find(iID) >= 0;
}

} // namespace

void KRDatabase::GatherFEMGeometries(KRDataFEMGeometryPtrArray* papFEMGeometries, const KRIntArray* paiStateIDs,
                                     const KRIntArray* paiModelIDs) const
{
    ZVL_ASSERT_RETURN(papFEMGeometries, );
    // Distinct by address: the output's geometries and the gathered ones in
    // order, sorted once by address (stably, so the first of equal entries
    // comes first); a gathered one is appended when it is the first of its
    // run. A search of the output per model would be quadratic, and a hash
    // set would allocate per geometry.
    const int iNumHeld = papFEMGeometries->GetSize();
    std::vector<KRDataFEMGeometry*> candidates;
    for (int i = 0; i < iNumHeld; ++i)
        candidates.push_back(papFEMGeometries->GetAt(i));
    for (int i = 0; i < m_apStates.GetSize(); ++i)
    {
        const KRDataState* pState = m_apStates[i];
        if (!pState || !PassesFilter(paiStateIDs, pState->GetID()))
            continue;
        for (int m = 0; m < pState->GetNumFEMModels(); ++m)
        {
            const KRDataFEMModel* pModel = pState->GetFEMModel(m);
            if (pModel && pModel->GetGeometry() && PassesFilter(paiModelIDs, pModel->GetID()))
                candidates.push_back(const_cast<KRDataFEMGeometry*>(pModel->GetGeometry()));
        }
    }
    // Sorting positions instead of the pointers keeps the gather order available. Say the output
    // holds A, and B, A, B are gathered: the candidates are A, B, A, B and, with A at the lower
    // address, the order is 0, 2, 1, 3. Positions 0 and 1 begin their runs and are marked; of the
    // gathered ones only position 1 is, so B is appended once.
    std::vector<int> order(candidates.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // std::less gives a total order over unrelated pointers, which the built-in comparison
        // does not promise.
        return std::less<const KRDataFEMGeometry*>()(candidates[static_cast<size_t>(a)],
                                                    candidates[static_cast<size_t>(b)]);
    });
    std::vector<char> first(candidates.size(), 0);
    for (size_t k = 0; k < order.size(); ++k)
        if (k == 0 || candidates[static_cast<size_t>(order[k])] != candidates[static_cast<size_t>(order[k - 1])])
            first[static_cast<size_t>(order[k])] = 1;
    // Starts behind the geometries the output held on entry, so those are not added again;
    // duplicates the output already had are left in place.
    for (size_t i = static_cast<size_t>(iNumHeld); i < candidates.size(); ++i)
        if (first[i])
            papFEMGeometries->Add(candidates[i]);
}

bool KRDatabase::GeometryMapValid() const
{
    return m_ulGeometryMapVersion == KRGeometryLinkVersion();
}

// Walks states and models in the same order as GatherFEMGeometries, without filters, so that
// emplace keeps the geometry that would be gathered first for an id. The map holds plain pointers
// and no references: its entries may be used only while the stamp is current, and code that
// unlinks or frees a geometry has to raise the link version.
void KRDatabase::RebuildGeometryMap() const
{
    m_geometryByID.clear();
    for (int i = 0; i < m_apStates.GetSize(); ++i)
    {
        const KRDataState* pState = m_apStates[i];
        if (!pState)
            continue;
        for (int m = 0; m < pState->GetNumFEMModels(); ++m)
        {
            const KRDataFEMModel* pModel = pState->GetFEMModel(m);
            if (pModel && pModel->GetGeometry())
                m_geometryByID.emplace(pModel->GetGeometry()->GetID(),
                                       const_cast<KRDataFEMGeometry*>(pModel->GetGeometry()));
        }
    }
    m_ulGeometryMapVersion = KRGeometryLinkVersion();
}

// The reference is to the cache itself, so its contents may change under the holder at the next
// lookup after a link change.
const std::unordered_map<int, KRDataFEMGeometry*>& KRDatabase::GeometryMap() const
{
    if (!GeometryMapValid())
        RebuildGeometryMap();
    return m_geometryByID;
}

// bMapWasValid has to be determined before the geometry is linked to its model, because linking
// moves the version. An outdated map is left with its old stamp, so the next lookup rebuilds it in
// full.
void KRDatabase::NoteGeometryAppended(bool bMapWasValid, KRDataFEMGeometry* pGeometry) const
{
    if (!bMapWasValid || !pGeometry)
        return;
    // The geometry is the last in gather order: an id held before keeps its
    // first geometry.
    m_geometryByID.emplace(pGeometry->GetID(), pGeometry);
    m_ulGeometryMapVersion = KRGeometryLinkVersion();
}

KRDataFEMGeometry* KRDatabase::GetFEMGeometryByID(int iGeometryID)
{
    return const_cast<KRDataFEMGeometry*>(std::as_const(*this).GetFEMGeometryByID(iGeometryID));
}

const KRDataFEMGeometry* KRDatabase::GetFEMGeometryByID(int iGeometryID) const
{
    const auto& map = GeometryMap();
    const auto it = map.find(iGeometryID);
    return it == map.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------
// Displacement scale factors

void KRDatabase::ScaleDisplacements(double fFactor, int iDisplacementID, KRResultID vectorID)
{
    for (int i = 0; i < m_apStates.GetSize(); ++i)
        if (KRDataState* pState = m_apStates[i])
            pState->ScaleDisplacements(fFactor, iDisplacementID, vectorID);
    // Position i in both lists belongs to one displacement result. With the ids 3, 8 and the
    // factors 2.0, 0.5, a call with 4.0 for id 8 overwrites position 1, while id 9 would be
    // appended to both lists. The vector id is passed to the states but not recorded.
    const int iIndex = m_aiDisplacementIDs.Find(iDisplacementID);
    if (iIndex >= 0)
    {
        m_afDisplacementScaleFactors.Set(iIndex, fFactor);
        return;
    }
    m_aiDisplacementIDs.AddGrow(iDisplacementID);
    m_afDisplacementScaleFactors.AddGrow(fFactor);
}

double KRDatabase::GetDisplacementScaleFactor(int iDisplacementID) const
{
    ZVL_ASSERT(m_aiDisplacementIDs.GetNumItems() == m_afDisplacementScaleFactors.GetNumItems());
    const int iIndex = m_aiDisplacementIDs.Find(iDisplacementID);
    // DBL_MAX marks "nothing recorded"; returning 1 would look the same as a recorded factor of 1.
    // The upper bound also covers lists of unequal length.
    if (iIndex < 0 || iIndex >= m_afDisplacementScaleFactors.GetNumItems())
        return DBL_MAX;
    return m_afDisplacementScaleFactors.Get(iIndex);
}

// Forgets the records only: displacements of loaded states keep the scaling they have.
void KRDatabase::ClearAllDisplacementScaleFactors()
{
    m_aiDisplacementIDs.SetNumItems(0);
    m_afDisplacementScaleFactors.SetNumItems(0);
}

void KRDatabase::SetDisplacementScalingFromMetaData()
{
    ZVL_ASSERT_RETURN(m_pMetaData, );
    const KRDataResultInfoINPArray* pDisplacementArray = &m_pMetaData->GetDisplacements();
    ZVL_ASSERT_RETURN(pDisplacementArray, );
    for (int i = 0; i < pDisplacementArray->GetSize(); ++i)
    {
        const KRDataResultInfo* pDispInfo = pDisplacementArray->GetAt(i);
        ZVL_ASSERT(pDispInfo);
        if (!pDispInfo)
            continue;
        const float fFactor = pDispInfo->GetDefaultScaleFactor();
        // A default within the tolerance of 1 records nothing, so GetDisplacementScaleFactor still
        // answers DBL_MAX for that id unless a factor was recorded earlier, which then stays.
        if (!KRFeq(fFactor, 1.0f, KR_FLOAT_TOLERANCE))
            ScaleDisplacements(static_cast<double>(fFactor), pDispInfo->GetID(), KR_NO_RESULT_ID);
    }
}

// ---------------------------------------------------------------------------
// Opening and closing

bool KRDatabase::IsOpen() const
{
    return m_pInterface && m_pInterface->IsOpen();
}

bool KRDatabase::Open(KRProgress* pProgress, KRError* pError)
{
    ZVL_ASSERT_RETURN(m_iID != -1, false);
    ZVL_ASSERT_RETURN(m_pInterface != NULL, false);
    // An interface that is already open is refused, which is why Reload calls Close first.
    ZVL_ASSERT_RETURN(!m_pInterface->IsOpen(), false);
    zvl::Timer timer;
    KRDBLogInfo(m_logger, [&] { return zvl::String("KRDatabase::Open() called. Database ID: %1").arg(m_iID); });

    if (!m_pInterface->Open(m_aFilenames, pProgress, pError))
    {
        KRDBLogError(m_logger, [] { return zvl::String("Error opening database via interface."); });
        return false;
    }
    m_pMetaData->ClearAll();
    if (!m_pInterface->GetMetaData(m_pMetaData, pProgress, pError))
    {
        KRDBLogError(m_logger, [] { return zvl::String("Error getting meta data from interface."); });
        return false;
    }
    // Set after the directory is read, so that the first file name replaces whatever name the
    // interface filled in.
    if (m_aFilenames.GetNumItems() > 0)
        m_pMetaData->GetSimulationInfo().SetFilename(m_aFilenames.Get(0));
    // Needs the filled directory: calculators are chosen by whether they accept the metadata, and
    // they add their results to it.
    ChooseResultCalculators();
    SetDisplacementScalingFromMetaData();

    KRDBLogInfo(m_logger,
                [&] { return zvl::String("Interface created. Type: %1").arg(m_pInterface->GetType()); });
    KRDBLogInfo(m_logger,
                [&] { return zvl::String("Database opened. Time used: %1").arg(timer.elapsedTime()); });
    return true;
}

void KRDatabase::Close()
{
    // Closing has no failure a caller of the database could act on.
    if (m_pInterface)
        static_cast<void>(m_pInterface->Close());
}

bool KRDatabase::UpdateMetaData(KRProgress* pProgress, KRError* pError)
{
    ZVL_ASSERT_RETURN(m_pInterface != NULL, false);
    // The old entries go before the new ones are read, so a failed read does not bring the
    // previous directory back.
    m_pMetaData->ClearAll();
    if (!m_pInterface->GetMetaData(m_pMetaData, pProgress, pError))
    {
        KRDBLogError(m_logger, [] { return zvl::String("Error getting meta data from interface."); });
        return false;
    }
    SetDisplacementScalingFromMetaData();
    return true;
}

namespace {

// The id lists whose change means the directory's structure changed;
// tensors and visibility results do not count.
struct StructureIDs
{
    // The ids are copied out of the metadata because Open clears and refills that same object; a
    // pointer to it would compare the new directory with itself.
    KRIntArray aiModels, aiParts, aiElementResults, aiSets, aiDisplacements, aiTransformations;
    KRResultIDArray aScalars, aVectors;

    explicit StructureIDs(const KRDatabaseMetaData& meta)
    {
        meta.GetAllFEMModelIDs(&aiModels);
        meta.GetAllPartIDs(&aiParts);
        meta.GetAllElementResultIDs(&aiElementResults);
        meta.GetAllSetIDs(&aiSets);
        meta.GetAllScalarResultIDs(&aScalars);
        meta.GetAllVectorResultIDs(&aVectors);
        meta.GetAllDisplacementIDs(&aiDisplacements);
        meta.GetAllTransformationResultIDs(&aiTransformations);
    }

    // Order counts: 1, 2 against 2, 1 is a difference, so a source that merely lists its models in
    // another order counts as changed.
    static bool Same(const KRIntArray& a, const KRIntArray& b)
    {
        if (a.GetNumItems() != b.GetNumItems())
            return false;
        for (int i = 0; i < a.GetNumItems(); ++i)
            if (a.Get(i) != b.Get(i))
                return false;
        return true;
    }

    bool operator==(const StructureIDs& o) const
    {
        return Same(aiModels, o.aiModels) && Same(aiParts, o.aiParts) &&
               Same(aiElementResults, o.aiElementResults) && Same(aiSets, o.aiSets) && aScalars == o.aScalars &&
               aVectors == o.aVectors && Same(aiDisplacements, o.aiDisplacements) &&
               Same(aiTransformations, o.aiTransformations);
    }
};

} // namespace

bool KRDatabase::Reload(KRProgress* pProgress, KRError* pError)
{
    // Names have to be collected before Open, which clears the directory they come from. An empty
    // slot still adds an entry, so that position i here and in m_apStates stays the same state.
    KRStringArray asStateNames;
    for (int i = 0; i < m_apStates.GetSize(); ++i)
    {
        const KRDataState* pState = m_apStates[i];
        const KRDataStateInfo* pInfo = pState ? pState->GetMetaData() : nullptr;
        asStateNames.AddGrow(pInfo ? pInfo->GetName() : KRString());
    }
    const StructureIDs before(*m_pMetaData);

    Close();
    if (!Open(pProgress, pError))
    {
        ClearAll();
        KRDBLogError(m_logger, [] { return zvl::String("Error reloading database, file not found."); });
        return false;
    }
    const bool bStructureChanged = !(StructureIDs(*m_pMetaData) == before);

    KRDataStateInfoINPArray& aStateInfos = m_pMetaData->GetStates();
    // The first state info of each name, as FindName finds it, without a
    // walk of the directory per loaded state. A null name equals only a null
    // name, so the key tells it from an empty one.
    const auto nameKey = [](const KRString& sName) {
        // The leading letter keeps the keys apart: an empty name gives "S" and a name "N" gives
        // "SN", while a null name's key begins with "N".
        return (sName.IsNull() ? std::wstring(1, L'N') : std::wstring(1, L'S')) + ~sName;
    };
    std::unordered_map<std::wstring, int> infoOfName;
    // After a structure change the loop does not run and the map stays empty, so the loop below
    // finds no name and deletes every loaded state.
    for (int i = 0; !bStructureChanged && i < aStateInfos.GetSize(); ++i)
        if (const KRDataStateInfo* pInfo = aStateInfos.GetAt(i))
            infoOfName.emplace(nameKey(pInfo->GetName()), i);
    // Runs backwards because DeleteState closes the gap: removing state 1 of 0 to 2 shifts only
    // state 2, which is done, and the names still match the states to come.
    for (int i = m_apStates.GetSize() - 1; i >= 0; --i)
    {
        const auto itInfo = infoOfName.find(nameKey(asStateNames.Get(i)));
        const int iInfo = itInfo == infoOfName.end() ? -1 : itInfo->second;
        if (iInfo < 0)
        {
            DeleteState(i);
            continue;
        }
        KRDataState* pState = m_apStates[i];
        const KRDataStateInfo* pStateInfo = aStateInfos.GetAt(iInfo);
        ZVL_ASSERT(pState);
        ZVL_ASSERT(pStateInfo);
        if (!pState || !pStateInfo)
            continue;
        // The same name may have a new id in the reopened source; the state takes it over so that
        // lookups by id lead to its new info.
        pState->SetID(pStateInfo->GetID());
        const KRIntArray& aiModelIDs = pStateInfo->GetModelIDs();
        const KRIntArray& aiGeometryIDs = pStateInfo->GetGeometryIDs();
        // Without geometry ids there is nothing to match, so the state keeps its models as they
        // are, including those the directory does not list.
        if (aiGeometryIDs.GetNumItems() == 0)
            continue;
        for (int m = pState->GetNumFEMModels() - 1; m >= 0; --m)
        {
            KRDataFEMModel* pModel = pState->GetFEMModel(m);
            if (!pModel || !pModel->GetGeometry())
                continue;
            // With the models 1, 2, 3 and the geometries 10, 11 listed, the geometry of model 2
            // gets id 11, that of model 3 (position 2) keeps its id, and a loaded model 9 is
            // deleted. Going backwards keeps the remaining model indexes right after a deletion.
            const int iPos = aiModelIDs.Find(pModel->GetID());
            if (iPos < 0)
                pState->DeleteFEMModel(m);
            else if (iPos < aiGeometryIDs.GetNumItems())
                // A directory listing fewer geometries than models names no
                // geometry for this one: it keeps its id.
                pModel->GetGeometry()->SetID(aiGeometryIDs.Get(iPos));
        }
    }
    return true;
}
