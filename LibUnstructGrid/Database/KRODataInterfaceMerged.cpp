// Merging directories: every GetMetaData reads each sub-interface's directory
// afresh and appends it in sub-interface order, states and results numbered
// from 1 per kind. The id tables are emptied first and rebuilt with the
// directory, so a sub-interface whose directory changed is routed by what it
// reports now, and repeated calls do not pile up entries.
//
// A local result joins the first global result alike in every compared
// property and of the same name. Comparing every local result with every
// global one is quadratic in the number of results, so each global list gets a
// hash index of those properties while it is built. A result is appended only
// when nothing alike is there, so the properties within a global list are
// unique and the index answers what the scan would.
//
// Derived results are merged after all base results, in passes: a pass
// merges, in list order, each derived result whose base has a global id by
// then, so a base listed after the result it serves is found one pass later.
// Passes repeat while one merges something new; a derived result whose base
// never gets a global id (missing, or of a kind merged later) is left out of
// the merged directory.

#include "Database/KRODataInterfaceMerged.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataValueCollection.h"
#include "DataModel/KRODataVisibilityResult.h"
#include "Database/KRODatabaseMetaData.h"
#include "Database/KROFEMGeometrySpec.h"
#include "Database/KROFEMQuerySpec.h"
#include "Database/KROFEMResultSpec.h"

#include "zvlAssert.h"

#include <cwchar>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// The table slot of a result type, -1 outside 1 to 6.
int TypeSlot(KRFEMResultType eType)
{
    const int iType = static_cast<int>(eType);
    return iType >= KRFEM_RESTYPE_SCALAR && iType <= KRFEM_RESTYPE_ELEMENT ? iType - 1 : -1;
}

const KRString& SectionNameAttribute()
{
    static const KRString s_sName(L"Section Name");
    return s_sName;
}

const KRString& RotationalComponentsAttribute()
{
    static const KRString s_sName(L"Rotational Components");
    return s_sName;
}

// The properties by which results of several sub-interfaces are taken for
// one: strings compare exactly (a null string differs from an empty one).
struct ResultKey
{
    explicit ResultKey(const KRDataResultInfo& info)
        : iResultType(info.GetResultType())
        , iMappingType(info.GetMappingType())
        , iDeriveOperation(info.GetDeriveOperation())
        , iBaseResultType(info.GetBaseResultType())
        , sNature(info.GetNature())
        , sSectionName(info.GetAttributeValue(SectionNameAttribute()))
        , sRotationalComponents(info.GetAttributeValue(RotationalComponentsAttribute()))
        , sName(info.GetName())
    {
    }

    bool operator==(const ResultKey& o) const
    {
        return iResultType == o.iResultType && iMappingType == o.iMappingType &&
               iDeriveOperation == o.iDeriveOperation && iBaseResultType == o.iBaseResultType &&
               sNature == o.sNature && sSectionName == o.sSectionName &&
               sRotationalComponents == o.sRotationalComponents && sName == o.sName;
    }

    int iResultType;
    int iMappingType;
    int iDeriveOperation;
    int iBaseResultType;
    KRString sNature;
    KRString sSectionName;
    KRString sRotationalComponents;
    KRString sName;
};

struct ResultKeyHash
{
    static void Mix(size_t& h, size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }
    // Equal strings hash alike; a null string hashes as the empty one.
    static size_t Of(const KRString& s) { return std::hash<std::wstring_view>()(std::wstring_view(~s)); }

    size_t operator()(const ResultKey& k) const
    {
        size_t h = std::hash<int>()(k.iResultType);
        Mix(h, std::hash<int>()(k.iMappingType));
        Mix(h, std::hash<int>()(k.iDeriveOperation));
        Mix(h, std::hash<int>()(k.iBaseResultType));
        Mix(h, Of(k.sNature));
        Mix(h, Of(k.sSectionName));
        Mix(h, Of(k.sRotationalComponents));
        Mix(h, Of(k.sName));
        return h;
    }
};

// Appends a new record to an owning list; the record is freed when the list
// refuses it by a thrown assertion.
template <class List, class Record>
Record* AppendOwned(List& list, std::unique_ptr<Record> pRecord)
{
    Record* p = pRecord.get();
    list.Add(p);
    pRecord.release();
    return p;
}

const KRIntArray* StateResultIDs(const KRDataStateInfo& state, KRFEMResultType eType)
{
    switch (eType)
    {
    case KRFEM_RESTYPE_SCALAR:
        return state.GetScalarResultIDs();
    case KRFEM_RESTYPE_VECTOR:
        return state.GetVectorResultIDs();
    case KRFEM_RESTYPE_DISPLACEMENT:
        return state.GetDisplacementResultIDs();
    case KRFEM_RESTYPE_VISIBILITY:
        return state.GetVisibilityResultIDs();
    case KRFEM_RESTYPE_TENSOR:
        return state.GetTensorResultIDs();
    case KRFEM_RESTYPE_ELEMENT:
        return state.GetElementResultIDs();
    case KRFEM_RESTYPE_NONE:
        break;
    }
    return nullptr;
}

void SetStateResultIDs(KRDataStateInfo* pState, KRFEMResultType eType, const KRIntArray& aiIDs)
{
    switch (eType)
    {
    case KRFEM_RESTYPE_SCALAR:
        return pState->SetScalarResultIDs(&aiIDs);
    case KRFEM_RESTYPE_VECTOR:
        return pState->SetVectorResultIDs(&aiIDs);
    case KRFEM_RESTYPE_DISPLACEMENT:
        return pState->SetDisplacementResultIDs(&aiIDs);
    case KRFEM_RESTYPE_VISIBILITY:
        return pState->SetVisibilityResultIDs(&aiIDs);
    case KRFEM_RESTYPE_TENSOR:
        return pState->SetTensorResultIDs(&aiIDs);
    case KRFEM_RESTYPE_ELEMENT:
        return pState->SetElementResultIDs(&aiIDs);
    case KRFEM_RESTYPE_NONE:
        break;
    }
}

// The base or the derived local results of a type in list order; none when
// either directory lacks the type's list.
std::vector<const KRDataResultInfo*> LocalResultsToMerge(KRFEMResultType eType, const KRDatabaseMetaData& localMeta,
                                                         const KRDatabaseMetaData& globalMeta, bool bDerived)
{
    std::vector<const KRDataResultInfo*> apInfos;
    const KRDataResultInfoINPArray* pLocalResults = localMeta.GetResults(eType);
    const KRDataResultInfoINPArray* pGlobalResults = globalMeta.GetResults(eType);
    ZVL_ASSERT(pLocalResults);
    ZVL_ASSERT(pGlobalResults);
    if (!pLocalResults || !pGlobalResults)
        return apInfos;
    for (int k = 0; k < pLocalResults->GetSize(); ++k)
    {
        const KRDataResultInfo* pInfo = pLocalResults->GetAt(k);
        if (pInfo && (pInfo->GetBaseResultID() >= 0) == bDerived)
            apInfos.push_back(pInfo);
    }
    return apInfos;
}

// Base results first, in this order, then the derived vectors and scalars.
constexpr KRFEMResultType BASE_MERGE_ORDER[] = {KRFEM_RESTYPE_TENSOR,       KRFEM_RESTYPE_VECTOR,
                                                KRFEM_RESTYPE_SCALAR,       KRFEM_RESTYPE_DISPLACEMENT,
                                                KRFEM_RESTYPE_VISIBILITY,   KRFEM_RESTYPE_ELEMENT};
constexpr KRFEMResultType DERIVED_MERGE_ORDER[] = {KRFEM_RESTYPE_VECTOR, KRFEM_RESTYPE_SCALAR};
constexpr KRFEMResultType PER_STATE_LIST_TYPES[] = {KRFEM_RESTYPE_SCALAR,     KRFEM_RESTYPE_VECTOR,
                                                    KRFEM_RESTYPE_DISPLACEMENT, KRFEM_RESTYPE_TENSOR,
                                                    KRFEM_RESTYPE_ELEMENT,    KRFEM_RESTYPE_VISIBILITY};

} // namespace

// What one GetMetaData carries from sub-interface to sub-interface.
struct KRDataInterfaceMerged::MergeContext
{
    int iNextStateID = 1;
    std::array<int, NUM_RESULT_TYPES> aiNextResultIDs{1, 1, 1, 1, 1, 1};
    // Per global list: the properties of each merged result -> its global id.
    std::array<std::unordered_map<ResultKey, int, ResultKeyHash>, NUM_RESULT_TYPES> aAlikeIndex;
    // Per type, for the sub-interface being merged: local result id -> the
    // smallest global id it went into (the base a derived result refers to).
    std::array<std::unordered_map<int, int>, NUM_RESULT_TYPES> aBaseGlobalIDs;

    void StartInterface()
    {
        for (auto& map : aBaseGlobalIDs)
            map.clear();
    }

    void NoteMerged(int iSlot, int iLocalID, int iGlobalID)
    {
        const auto inserted = aBaseGlobalIDs[iSlot].emplace(iLocalID, iGlobalID);
        if (!inserted.second && iGlobalID < inserted.first->second)
            inserted.first->second = iGlobalID;
    }

    // The global id of a base result of the sub-interface being merged, -1
    // while it has none.
    int BaseGlobalID(KRFEMResultType eBaseType, int iLocalBaseID) const
    {
        const int iSlot = TypeSlot(eBaseType);
        if (iSlot < 0)
            return -1;
        const auto it = aBaseGlobalIDs[iSlot].find(iLocalBaseID);
        return it != aBaseGlobalIDs[iSlot].end() ? it->second : -1;
    }
};

KRDataInterfaceMerged::KRDataInterfaceMerged(KRDataInterface* pFirst) : KRDataInterface(TYPE_MERGED)
{
    AddInterface(pFirst);
}

KRDataInterfaceMerged::~KRDataInterfaceMerged() = default;

void KRDataInterfaceMerged::AddInterface(KRDataInterface* pInterface)
{
    m_interfaces.push_back(pInterface);
    for (auto& maps : m_resultLocalToGlobalMappings)
        maps.emplace_back();
}

KRDataInterfaceInfo KRDataInterfaceMerged::GetInfo() const
{
    KRDataInterfaceInfo info;
    info.SetInterfaceName(KRString(L"Merged Database"));
    return info;
}

bool KRDataInterfaceMerged::IsDatabase(const KRStringArray&) const
{
    return true;
}

KRDataInterface* KRDataInterfaceMerged::CreateInterface() const
{
    ZVL_ASSERT_RETURN(m_interfaces.size() > 0, nullptr);
    auto* pInterface = new KRDataInterfaceMerged(m_interfaces[0]);
    pInterface->CopySettings(this);
    return pInterface;
}

bool KRDataInterfaceMerged::Open(const KRStringArray&, KRProgress*, KRError*)
{
    return true;
}

void KRDataInterfaceMerged::ClearTables()
{
    m_stateGlobalToLocalMapping.clear();
    for (auto& map : m_resultGlobalToLocalMappings)
        map.clear();
    for (auto& maps : m_resultLocalToGlobalMappings)
        for (auto& map : maps)
            map.clear();
}

bool KRDataInterfaceMerged::GetMetaData(KRDatabaseMetaData* pMetaData, KRProgress*, KRError*)
{
    ZVL_ASSERT_RETURN(pMetaData, false);
    pMetaData->ClearAll();
    ClearTables();

    MergeContext context;
    for (size_t i = 0; i < m_interfaces.size(); ++i)
    {
        KRDataInterface* pInterface = m_interfaces[i];
        ZVL_ASSERT_AS(pInterface, "interface");
        if (!pInterface)
            continue;

        // A failing sub-interface contributes whatever it delivered.
        KRDatabaseMetaData localMeta;
        static_cast<void>(pInterface->GetMetaData(&localMeta, nullptr, nullptr));

        if (i == 0)
        {
            const KRDataFEMModelInfoINPArray& models = localMeta.GetModels();
            for (int k = 0; k < models.GetSize(); ++k)
                if (const KRDataFEMModelInfo* pModel = models.GetAt(k))
                    AppendOwned(pMetaData->GetModels(), std::make_unique<KRDataFEMModelInfo>(*pModel));
            const KRDataFEMGeometryInfoINPArray& geometries = localMeta.GetGeometries();
            for (int k = 0; k < geometries.GetSize(); ++k)
                if (const KRDataFEMGeometryInfo* pGeometry = geometries.GetAt(k))
                    AppendOwned(pMetaData->GetGeometries(), std::make_unique<KRDataFEMGeometryInfo>(*pGeometry));
        }

        MergeStates(localMeta, pMetaData, context, i);

        context.StartInterface();
        for (KRFEMResultType eType : BASE_MERGE_ORDER)
            MergeBaseResults(eType, localMeta, pMetaData, context, i);
        for (KRFEMResultType eType : DERIVED_MERGE_ORDER)
            MergeDerivedResults(eType, localMeta, pMetaData, context, i);
    }

    KRDataStateInfoINPArray& states = pMetaData->GetStates();
    for (int k = 0; k < states.GetSize(); ++k)
    {
        KRDataStateInfo* pStateInfo = states.GetAt(k);
        ZVL_ASSERT(pStateInfo);
        if (!pStateInfo)
            continue;
        for (KRFEMResultType eType : PER_STATE_LIST_TYPES)
            MapPerStateResultIDs(pStateInfo, eType);
    }
    return true;
}

void KRDataInterfaceMerged::MergeStates(const KRDatabaseMetaData& localMeta, KRDatabaseMetaData* pGlobalMeta,
                                        MergeContext& context, size_t interfaceIndex)
{
    const KRDataStateInfoINPArray& localStates = localMeta.GetStates();
    const int nStates = localStates.GetSize();
    LocalToGlobalMap localToGlobalStateIdMap;
    // The merged copy of each local state, by list position: ids need not be
    // unique, so a copy is not looked up by id.
    std::vector<KRDataStateInfo*> apCopies(static_cast<size_t>(nStates), nullptr);
    for (int k = 0; k < nStates; ++k)
    {
        const KRDataStateInfo* pLocal = localStates.GetAt(k);
        if (!pLocal)
            continue;
        const int iGlobalID = context.iNextStateID++;
        auto pCopy = std::make_unique<KRDataStateInfo>(*pLocal);
        pCopy->SetID(iGlobalID);
        m_stateGlobalToLocalMapping.emplace(iGlobalID, GlobalMetaItemIdInfo{interfaceIndex, pLocal->GetID()});
        localToGlobalStateIdMap.emplace(pLocal->GetID(), iGlobalID);
        apCopies[static_cast<size_t>(k)] = AppendOwned(pGlobalMeta->GetStates(), std::move(pCopy));
    }

    // Parent links stay inside one sub-interface. A parent id that names no
    // state of it is left out (-1) rather than read through a missing entry.
    for (int k = 0; k < nStates; ++k)
    {
        const KRDataStateInfo* pLocal = localStates.GetAt(k);
        KRDataStateInfo* pGlobalStateInfo = apCopies[static_cast<size_t>(k)];
        if (!pLocal || !pGlobalStateInfo || pLocal->GetParentID() < 0)
            continue;
        const int iLocalParentID = pLocal->GetParentID();
        const auto itParent = localToGlobalStateIdMap.find(iLocalParentID);
        pGlobalStateInfo->SetParentID(-1);
        ZVL_ASSERT_AS(itParent != localToGlobalStateIdMap.end(),
                      "localToGlobalStateIdMap.find(iLocalParentID) != localToGlobalStateIdMap.end()");
        if (itParent != localToGlobalStateIdMap.end())
            pGlobalStateInfo->SetParentID(itParent->second);
    }
}

bool KRDataInterfaceMerged::MergeResult(KRFEMResultType eType, const KRDataResultInfo& info,
                                        KRDatabaseMetaData* pGlobalMeta, MergeContext& context,
                                        size_t interfaceIndex)
{
    const int iSlot = TypeSlot(eType);
    const bool bDerived = info.GetBaseResultID() >= 0;
    const int iGlobalBaseID = bDerived ? context.BaseGlobalID(info.GetBaseResultType(), info.GetBaseResultID()) : -1;
    if (bDerived && iGlobalBaseID < 0)
        return false;

    // The search runs over the list being merged into, with the result type
    // among the compared properties, so a record filed under another kind
    // than its type says can never lead to a record of another list.
    ResultKey key(info);
    auto& alikeIndex = context.aAlikeIndex[static_cast<size_t>(iSlot)];
    const auto itAlike = alikeIndex.find(key);
    int iGlobalID = -1;
    if (itAlike == alikeIndex.end())
    {
        iGlobalID = context.aiNextResultIDs[static_cast<size_t>(iSlot)]++;
        auto pCopy = std::make_unique<KRDataResultInfo>(info);
        pCopy->SetID(iGlobalID);
        if (bDerived)
            pCopy->SetBaseResultID(iGlobalBaseID);
        AppendOwned(*pGlobalMeta->GetResults(eType), std::move(pCopy));
        alikeIndex.emplace(std::move(key), iGlobalID);
    }
    else
    {
        iGlobalID = itAlike->second;
    }

    m_resultGlobalToLocalMappings[static_cast<size_t>(iSlot)].emplace(
        iGlobalID, GlobalMetaItemIdInfo{interfaceIndex, info.GetID()});
    context.NoteMerged(iSlot, info.GetID(), iGlobalID);
    m_resultLocalToGlobalMappings[static_cast<size_t>(iSlot)][interfaceIndex].emplace(info.GetID(), iGlobalID);
    return true;
}

void KRDataInterfaceMerged::MergeBaseResults(KRFEMResultType eType, const KRDatabaseMetaData& localMeta,
                                             KRDatabaseMetaData* pGlobalMeta, MergeContext& context,
                                             size_t interfaceIndex)
{
    // Base results always merge; only a derived one can wait for its base.
    for (const KRDataResultInfo* pInfo : LocalResultsToMerge(eType, localMeta, *pGlobalMeta, false))
        static_cast<void>(MergeResult(eType, *pInfo, pGlobalMeta, context, interfaceIndex));
}

void KRDataInterfaceMerged::MergeDerivedResults(KRFEMResultType eType, const KRDatabaseMetaData& localMeta,
                                                KRDatabaseMetaData* pGlobalMeta, MergeContext& context,
                                                size_t interfaceIndex)
{
    std::vector<const KRDataResultInfo*> apPending = LocalResultsToMerge(eType, localMeta, *pGlobalMeta, true);

    // A merged result leaves the pending list: met again, it would only find
    // its own merged record.
    while (!apPending.empty())
    {
        size_t nStillPending = 0;
        for (const KRDataResultInfo* pInfo : apPending)
            if (!MergeResult(eType, *pInfo, pGlobalMeta, context, interfaceIndex))
                apPending[nStillPending++] = pInfo;
        if (nStillPending == apPending.size())
            break;   // nothing new: the rest can never find a base
        apPending.resize(nStillPending);
    }
}

void KRDataInterfaceMerged::MapPerStateResultIDs(KRDataStateInfo* pStateInfo, KRFEMResultType eType) const
{
    const auto itOwner = m_stateGlobalToLocalMapping.find(pStateInfo->GetID());
    const KRIntArray* paiLocalIDs = StateResultIDs(*pStateInfo, eType);
    if (itOwner == m_stateGlobalToLocalMapping.end() || !paiLocalIDs || paiLocalIDs->GetNumItems() == 0)
        return;
    const size_t interfaceIndex = static_cast<size_t>(itOwner->second.interfaceIndex);
    const int nIDs = paiLocalIDs->GetNumItems();
    KRIntArray aiGlobalIDs;
    aiGlobalIDs.Alloc(nIDs, -1, true);
    for (int k = 0; k < nIDs; ++k)
        aiGlobalIDs[k] = GetGlobalResultID(interfaceIndex, eType, paiLocalIDs->Get(k));
    SetStateResultIDs(pStateInfo, eType, aiGlobalIDs);
}

int KRDataInterfaceMerged::SameResultIndex(const KRDatabaseMetaData*, const KRDataResultInfo* pInfo,
                                           const KRDatabaseMetaData* pGlobalMeta)
{
    ZVL_ASSERT_RETURN(pInfo && pGlobalMeta, -1);
    const KRDataResultInfoINPArray* pGlobalResults = pGlobalMeta->GetResults(pInfo->GetResultType());
    ZVL_ASSERT_RETURN(pGlobalResults, -1);
    const ResultKey key(*pInfo);
    for (int k = 0; k < pGlobalResults->GetSize(); ++k)
    {
        const KRDataResultInfo* pGlobal = pGlobalResults->GetAt(k);
        if (pGlobal && ResultKey(*pGlobal) == key)
            return k;
    }
    return -1;
}

const KRDataInterfaceMerged::GlobalToLocalMap*
KRDataInterfaceMerged::GetResultGlobalToLocalMapping(KRFEMResultType eType) const
{
    const int iSlot = TypeSlot(eType);
    return iSlot >= 0 ? &m_resultGlobalToLocalMappings[static_cast<size_t>(iSlot)] : nullptr;
}

const KRDataInterfaceMerged::LocalToGlobalMap*
KRDataInterfaceMerged::GetResultLocalToGlobalMapping(size_t interfaceIndex, KRFEMResultType eType) const
{
    ZVL_ASSERT_RETURN(interfaceIndex < m_interfaces.size(), nullptr);
    const int iSlot = TypeSlot(eType);
    return iSlot >= 0 ? &m_resultLocalToGlobalMappings[static_cast<size_t>(iSlot)][interfaceIndex] : nullptr;
}

int KRDataInterfaceMerged::GetGlobalResultID(size_t interfaceIndex, KRFEMResultType eType, int iLocalID) const
{
    const LocalToGlobalMap* pLocalToGlobalMap = GetResultLocalToGlobalMapping(interfaceIndex, eType);
    ZVL_ASSERT_RETURN(pLocalToGlobalMap, -1);
    const auto it = pLocalToGlobalMap->find(iLocalID);
    return it != pLocalToGlobalMap->end() ? it->second : -1;
}

int KRDataInterfaceMerged::GetLocalResultID(size_t interfaceIndex, KRFEMResultType eType, int iGlobalID) const
{
    const GlobalToLocalMap* pGlobalToLocal = GetResultGlobalToLocalMapping(eType);
    if (!pGlobalToLocal)
        return -1;
    const auto range = pGlobalToLocal->equal_range(iGlobalID);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second.interfaceIndex == interfaceIndex)
            return it->second.localId;
    return -1;
}

bool KRDataInterfaceMerged::GetGeometry(const KRFEMGeometrySpec& spec, KRDataFEMGeometry* pGeometry,
                                        KRProgress* pProgress, KRError* pError)
{
    const auto itState = m_stateGlobalToLocalMapping.find(spec.GetStateID());
    if (itState == m_stateGlobalToLocalMapping.end())
        return false;
    KRDataInterface* pFirst = m_interfaces.empty() ? nullptr : m_interfaces[0];
    ZVL_ASSERT_AS(pFirst, "interface");
    if (!pFirst)
        return false;
    KRFEMGeometrySpec localSpec(spec);
    localSpec.SetStateID(itState->second.localId);
    return pFirst->GetGeometry(localSpec, pGeometry, pProgress, pError);
}

bool KRDataInterfaceMerged::LocalizeResultSpec(KRFEMResultType eType, const KRFEMResultSpec& spec,
                                               KRFEMResultSpec* pLocalSpec, KRDataInterface** ppOwner) const
{
    const auto itState = m_stateGlobalToLocalMapping.find(spec.GetStateID());
    if (itState == m_stateGlobalToLocalMapping.end())
        return false;
    const size_t interfaceIndex = static_cast<size_t>(itState->second.interfaceIndex);
    // -1 as well for an id that is no global result id.
    const int iLocalResultID = GetLocalResultID(interfaceIndex, eType, spec.GetResultID());
    if (iLocalResultID < 0 || interfaceIndex >= m_interfaces.size())
        return false;
    KRDataInterface* pOwner = m_interfaces[interfaceIndex];
    ZVL_ASSERT_AS(pOwner, "interface");
    if (!pOwner)
        return false;
    *pLocalSpec = spec;
    pLocalSpec->SetStateID(itState->second.localId);
    pLocalSpec->SetResultID(iLocalResultID);
    *ppOwner = pOwner;
    return true;
}

template <class Result>
bool KRDataInterfaceMerged::ForwardResult(KRFEMResultType eType, const KRFEMResultSpec& spec, Result* pResult,
                                          KRProgress* pProgress, KRError* pError,
                                          bool (KRDataInterface::*pfnGet)(const KRFEMResultSpec&, Result*,
                                                                          KRProgress*, KRError*))
{
    KRFEMResultSpec localSpec;
    KRDataInterface* pOwner = nullptr;
    if (!LocalizeResultSpec(eType, spec, &localSpec, &pOwner))
        return false;
    return (pOwner->*pfnGet)(localSpec, pResult, pProgress, pError);
}

bool KRDataInterfaceMerged::GetScalar(const KRFEMResultSpec& spec, KRDataScalarResult* pResult, KRProgress* pProgress,
                                      KRError* pError)
{
    return ForwardResult(KRFEM_RESTYPE_SCALAR, spec, pResult, pProgress, pError, &KRDataInterface::GetScalar);
}

bool KRDataInterfaceMerged::GetVector(const KRFEMResultSpec& spec, KRDataVectorResult* pResult, KRProgress* pProgress,
                                      KRError* pError)
{
    return ForwardResult(KRFEM_RESTYPE_VECTOR, spec, pResult, pProgress, pError, &KRDataInterface::GetVector);
}

bool KRDataInterfaceMerged::GetTensor(const KRFEMResultSpec& spec, KRDataTensorResult* pResult, KRProgress* pProgress,
                                      KRError* pError)
{
    return ForwardResult(KRFEM_RESTYPE_TENSOR, spec, pResult, pProgress, pError, &KRDataInterface::GetTensor);
}

bool KRDataInterfaceMerged::GetDisplacement(const KRFEMResultSpec& spec, KRDataDisplacements* pResult,
                                            KRProgress* pProgress, KRError* pError)
{
    if (!ForwardResult(KRFEM_RESTYPE_DISPLACEMENT, spec, pResult, pProgress, pError,
                       &KRDataInterface::GetDisplacement))
        return false;
    if (pResult)
        pResult->SetID(spec.GetResultID());
    return true;
}

bool KRDataInterfaceMerged::GetVisibility(const KRFEMResultSpec& spec, KRDataVisibilityResult* pResult,
                                          KRProgress* pProgress, KRError* pError)
{
    if (!ForwardResult(KRFEM_RESTYPE_VISIBILITY, spec, pResult, pProgress, pError, &KRDataInterface::GetVisibility))
        return false;
    if (pResult)
        pResult->SetID(spec.GetResultID());
    return true;
}

bool KRDataInterfaceMerged::GetElementResult(const KRFEMResultSpec& spec, KRDataElementResult* pResult,
                                             KRProgress* pProgress, KRError* pError)
{
    return ForwardResult(KRFEM_RESTYPE_ELEMENT, spec, pResult, pProgress, pError,
                         &KRDataInterface::GetElementResult);
}

bool KRDataInterfaceMerged::Query(const KRFEMQuerySpec& spec, KRDataValueCollection* pValues, KRProgress* pProgress,
                                  KRError* pError)
{
    ZVL_ASSERT_RETURN(pValues, false);
    const size_t nInterfaces = m_interfaces.size();
    std::vector<KRIntArray> aaiLocalStateIDs(nInterfaces);
    std::vector<KRIntArray> aaiLocalResultIDs(nInterfaces);
    const KRIntArray& aiStateIDs = spec.GetStateIDs();
    const KRIntArray& aiResultIDs = spec.GetResultIDs();
    for (int k = 0; k < aiStateIDs.GetNumItems(); ++k)
    {
        const auto itState = m_stateGlobalToLocalMapping.find(aiStateIDs.Get(k));
        if (itState == m_stateGlobalToLocalMapping.end())
            return false;
        const size_t interfaceIndex = static_cast<size_t>(itState->second.interfaceIndex);
        if (interfaceIndex >= nInterfaces)
            return false;
        KRIntArray& aiLocalStates = aaiLocalStateIDs[interfaceIndex];
        if (aiLocalStates.GetNumItems() == 0)
        {
            // -1 stands for a result the sub-interface does not have.
            KRIntArray& aiLocalResults = aaiLocalResultIDs[interfaceIndex];
            for (int r = 0; r < aiResultIDs.GetNumItems(); ++r)
                aiLocalResults.AddGrow(GetLocalResultID(interfaceIndex, spec.GetResultType(), aiResultIDs.Get(r)));
        }
        aiLocalStates.AddGrow(itState->second.localId);
    }

    for (size_t i = 0; i < nInterfaces; ++i)
    {
        if (aaiLocalStateIDs[i].GetNumItems() == 0 || aaiLocalResultIDs[i].GetNumItems() == 0)
            continue;
        KRDataInterface* pInterface = m_interfaces[i];
        ZVL_ASSERT_AS(pInterface, "interface");
        if (!pInterface)
            return false;
        KRFEMQuerySpec localSpec(spec);
        localSpec.SetStateIDs(aaiLocalStateIDs[i]);
        localSpec.SetResultIDs(aaiLocalResultIDs[i]);
        KRDataValueCollection localValues;
        if (!pInterface->Query(localSpec, &localValues, pProgress, pError))
            return false;
        const KRDataValuePtrArray& apValues = localValues.GetValues();
        for (int k = 0; k < apValues.GetSize(); ++k)
            if (const KRDataValue* pValue = apValues.GetAt(k))
                pValues->AddValue(*pValue);
    }
    return true;
}
