// Sorting mixed result ids into a state's per-kind lists: every id is looked
// up in the six result lists of the directory. A reader does this for every
// state with the state's whole result list, so rather than searching the six
// lists once per id, one pass over them records for each result id the kinds
// that hold it; each id then costs one hash look-up.

#include "Database/KRODataStateInfo.h"

#include "Database/KRODatabaseMetaData.h"

#include "zvlAssert.h"

#include <unordered_map>

KRDataStateInfo::KRDataStateInfo(const KRDataStateInfo& other)
{
    *this = other;
}

KRDataStateInfo& KRDataStateInfo::operator=(const KRDataStateInfo& other)
{
    if (this == &other)
        return *this;
    m_iID = other.m_iID;
    m_iParentID = other.m_iParentID;
    m_bGroup = other.m_bGroup;
    m_sName = other.m_sName;
    m_dReferenceValue = other.m_dReferenceValue;
    m_eReferenceType = other.m_eReferenceType;
    SetScalarResultIDs(other.m_paiScalarResultIDs);
    SetVectorResultIDs(other.m_paiVectorResultIDs);
    SetDisplacementResultIDs(other.m_paiDisplacementResultIDs);
    SetTensorResultIDs(other.m_paiTensorResultIDs);
    SetElementResultIDs(other.m_paiElementResultIDs);
    SetVisibilityResultIDs(other.m_paiVisibilityResultIDs);
    m_aiModelIDs = other.m_aiModelIDs;
    m_aiGeometryIDs = other.m_aiGeometryIDs;
    return *this;
}

KRDataStateInfo::~KRDataStateInfo()
{
    delete m_paiScalarResultIDs;
    delete m_paiVectorResultIDs;
    delete m_paiDisplacementResultIDs;
    delete m_paiTensorResultIDs;
    delete m_paiElementResultIDs;
    delete m_paiVisibilityResultIDs;
}

KRString KRDataStateInfo::GetReferenceTypeAsString() const
{
    switch (m_eReferenceType)
    {
    case KRFEM_REFERENCE_TIME:
        return KRString(L"Time");
    case KRFEM_REFERENCE_FREQUENCY:
        return KRString(L"Frequency");
    case KRFEM_REFERENCE_LOAD_CASE:
        return KRString(L"Load case");
    }
    return KRString();
}

void KRDataStateInfo::SetList(KRIntArray*& rpaiList, const KRIntArray* paiIDs)
{
    if (!paiIDs)
    {
        delete rpaiList;
        rpaiList = nullptr;
        return;
    }
    if (paiIDs == rpaiList)
        return;
    if (!rpaiList)
        rpaiList = new KRIntArray();
    *rpaiList = *paiIDs;
}

void KRDataStateInfo::AddScalarResultID(int iID)
{
    ZVL_ASSERT_RETURN(m_paiScalarResultIDs, );
    m_paiScalarResultIDs->AddUniqueGrow(iID);
}

void KRDataStateInfo::AddVectorResultID(int iID)
{
    ZVL_ASSERT_RETURN(m_paiVectorResultIDs, );
    m_paiVectorResultIDs->AddUniqueGrow(iID);
}

void KRDataStateInfo::AddDisplacementResultID(int iID)
{
    ZVL_ASSERT_RETURN(m_paiDisplacementResultIDs, );
    m_paiDisplacementResultIDs->AddUniqueGrow(iID);
}

void KRDataStateInfo::AddTensorResultID(int iID)
{
    ZVL_ASSERT_RETURN(m_paiTensorResultIDs, );
    m_paiTensorResultIDs->AddUniqueGrow(iID);
}

void KRDataStateInfo::SetResultIDs(const KRDatabaseMetaData* pDBMeta, const KRIntArray* paiIDs)
{
    ZVL_ASSERT_RETURN(pDBMeta, );
    KRIntArray** const appaiLists[] = {&m_paiScalarResultIDs, &m_paiVectorResultIDs, &m_paiDisplacementResultIDs,
                                       &m_paiTensorResultIDs,  &m_paiElementResultIDs, &m_paiVisibilityResultIDs};
    constexpr int NUM_KINDS = static_cast<int>(sizeof(appaiLists) / sizeof(appaiLists[0]));
    if (!paiIDs)
    {
        for (KRIntArray** ppaiList : appaiLists)
            SetList(*ppaiList, nullptr);
        return;
    }

    // The directory's lists in the order in which a result id is assigned to
    // a kind (the same order as appaiLists).
    const KRDataResultInfoINPArray* const apResults[NUM_KINDS] = {
        &pDBMeta->GetScalars(), &pDBMeta->GetVectors(),         &pDBMeta->GetDisplacements(),
        &pDBMeta->GetTensors(), &pDBMeta->GetElementResults(), &pDBMeta->GetVisibilityResults()};
    std::unordered_map<int, unsigned int> mapKinds;   // result id -> bit per kind holding it
    for (int k = 0; k < NUM_KINDS; ++k)
    {
        const KRDataResultInfoINPArray& aResults = *apResults[k];
        for (int i = 0; i < aResults.GetSize(); ++i)
            if (const KRDataResultInfo* pInfo = aResults[i])
                mapKinds[pInfo->GetID()] |= 1u << k;
    }

    KRIntArray aaiIDs[NUM_KINDS];
    const int iNumIDs = paiIDs->GetNumItems();
    for (int i = 0; i < iNumIDs; ++i)
    {
        const int iID = paiIDs->Get(i);
        const auto it = mapKinds.find(iID);
        const unsigned int uiKinds = it != mapKinds.end() ? it->second : 0u;
        // Named after the kinds, so that a failed check reads as the kinds it tested.
        const bool pScl = (uiKinds & 1u) != 0, pVec = (uiKinds & 2u) != 0, pDis = (uiKinds & 4u) != 0;
        const bool pTns = (uiKinds & 8u) != 0, pElm = (uiKinds & 16u) != 0, pVis = (uiKinds & 32u) != 0;
        ZVL_ASSERT(pScl || pVec || pDis || pTns || pElm || pVis);
        const int iNumCat = pScl + pVec + pDis + pTns + pElm + pVis;
        ZVL_ASSERT(iNumCat == 1);
        int iKind = 0;
        while (iKind < NUM_KINDS && !(uiKinds & (1u << iKind)))
            ++iKind;
        if (iKind == NUM_KINDS)
        {
            ZVL_FAIL_MSG("Unhandled condition");
            continue;
        }
        aaiIDs[iKind].AddGrow(iID);
    }
    for (int k = 0; k < NUM_KINDS; ++k)
        SetList(*appaiLists[k], &aaiIDs[k]);
}

void KRDataStateInfoIDIndex::Rebuild(const KRDataStateInfoINPArray& aInfos) const
{
    const int iNumInfos = aInfos.GetSize();
    m_indexByID.clear();
    m_indexByID.reserve(static_cast<size_t>(iNumInfos));
    for (int i = 0; i < iNumInfos; ++i)
        if (const KRDataStateInfo* pInfo = aInfos.GetAt(i))
            m_indexByID.emplace(pInfo->GetID(), Entry{i, pInfo});
    m_iMapSize = iNumInfos;
}

int KRDataStateInfoIDIndex::Mapped(const KRDataStateInfoINPArray& aInfos, int iID) const
{
    const auto it = m_indexByID.find(iID);
    if (it == m_indexByID.end() || it->second.iIndex >= aInfos.GetSize())
        return -1;
    const KRDataStateInfo* pInfo = aInfos.GetAt(it->second.iIndex);
    return pInfo == it->second.pInfo && pInfo->GetID() == iID ? it->second.iIndex : -1;
}

int KRDataStateInfoIDIndex::Find(const KRDataStateInfoINPArray& aInfos, int iID) const
{
    if (m_iMapSize != aInfos.GetSize())
        Rebuild(aInfos);
    const int iMapped = Mapped(aInfos, iID);
    if (iMapped >= 0)
        return iMapped;
    // Not in the map, or the map is stale: the list answers, and when it
    // knows the id the map is built again.
    const int iIndex = aInfos.FindID(iID);
    if (iIndex >= 0)
        Rebuild(aInfos);
    return iIndex;
}

void KRDataStateInfoIDIndex::NoteAppended(const KRDataStateInfoINPArray& aInfos) const
{
    const int iLast = aInfos.GetSize() - 1;
    if (iLast < 0 || m_iMapSize != iLast)
        return;
    if (const KRDataStateInfo* pInfo = aInfos.GetAt(iLast))
        m_indexByID.emplace(pInfo->GetID(), Entry{iLast, pInfo});
    m_iMapSize = iLast + 1;
}
