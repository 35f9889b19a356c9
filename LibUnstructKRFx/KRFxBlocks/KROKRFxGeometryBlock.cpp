// KRFxGeometryBlock: both document forms, lookups and the geometry IDs the
// engine's state infos get.

#include "KRFxBlocks/KROKRFxGeometryBlock.h"

#include "Database/KRODataFEMGeometryInfo.h"
#include "Database/KRODataFEMPartInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Foundation/KROError.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxIDIndex.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <memory>
#include <unordered_set>

// Order counts, so {4, 7} and {7, 4} are different lists and normally hash apart; an empty list
// gives the start value. Different lists can still share a hash, which is why FindBlockIDList
// compares the contents as well.
size_t KRFxBlockIDListHash::operator()(const std::vector<int>& ids) const
{
    // FNV-1a over the IDs.
    size_t uHash = 14695981039346656037ull;
    for (int iID : ids)
    {
        // The step through unsigned int keeps a negative ID from being sign-extended into a wider
        // size_t: -1 goes in as 0xFFFFFFFF.
        uHash ^= static_cast<size_t>(static_cast<unsigned int>(iID));
        uHash *= 1099511628211ull;
    }
    return uHash;
}

// One geometry per state is also the count ReadBlock takes for a legacy document, which has no
// count attribute.
KRFxGeometryBlock::KRFxGeometryBlock(KRFxDatabase* pDatabase, int iID)
    : KRFxBlock(pDatabase, iID), m_iGeometryCountPerState(1)
{
    m_eType = KRFX_BLOCK_GEOMETRY;
}

KRFxGeometryBlock::~KRFxGeometryBlock()
{
    FreeBlock();
}

// The pointer array does not own its states, so they are deleted one by one before it is emptied.
// The state index holds positions in that array and has to go with it. Clearing the block-ID lists
// restarts generated geometry IDs at 0, and resetting m_bRead lets the next ReadBlock load the
// document again. The geometry count is left as it is.
void KRFxGeometryBlock::FreeBlock()
{
    for (int i = 0; i < m_apStates.GetSize(); ++i) delete m_apStates[i];
    m_apStates.RemoveAll();
    m_stateIndex.clear();
    m_blockIDLists.clear();
    m_blockIDListIndex.clear();
    m_bRead = false;
}

bool KRFxGeometryBlock::AddState(KRFxGeometryState* pState)
{
    ZVL_ASSERT_RETURN(pState, false);
    if (m_apStates.Add(pState) < 0) return false;
    // An index not built yet stays empty, so that the first lookup builds it over all states;
    // adding a single entry here would make it look complete. In a built index emplace keeps an
    // existing entry: with states 5, 7 and then another 5, ID 5 still leads to position 0.
    if (!m_stateIndex.empty()) m_stateIndex.emplace(pState->GetStateID(), m_apStates.GetSize() - 1);
    return true;
}

// The block keeps ownership, so the pointer is valid only until FreeBlock or the destructor runs.
KRFxGeometryState* KRFxGeometryBlock::GetState(int iIndex)
{
    return m_apStates.GetAt(iIndex);
}

const KRFxGeometryState* KRFxGeometryBlock::GetState(int iIndex) const
{
    return m_apStates.GetAt(iIndex);
}

int KRFxGeometryBlock::FindStateIndex(int iID) const
{
    return KRFxFindIndexByID(m_apStates, &m_stateIndex, iID, "pGeometryState",
                             [](const KRFxGeometryState& state) { return state.GetStateID(); });
}

// The single-state shortcut comes before the ID lookup because that state stands for all states of
// an unchanging geometry. If the only state has ID 5, asking for 9 still returns it, while
// HasStateWithID(9) is false.
KRFxGeometryState* KRFxGeometryBlock::GetStateByID(int iID)
{
    if (m_apStates.GetSize() == 1) return m_apStates.GetAt(0);
    const int iIndex = FindStateIndex(iID);
    return iIndex < 0 ? nullptr : m_apStates.GetAt(iIndex);
}

const KRFxGeometryState* KRFxGeometryBlock::GetStateByID(int iID) const
{
    if (m_apStates.GetSize() == 1) return m_apStates.GetAt(0);
    const int iIndex = FindStateIndex(iID);
    return iIndex < 0 ? nullptr : m_apStates.GetAt(iIndex);
}

bool KRFxGeometryBlock::HasStateWithID(int iID) const
{
    return FindStateIndex(iID) >= 0;
}

// States, geometries and parts are searched in order. A geometry with the right API ID but without
// the part does not end the search, since a later state may hold the part under the same API ID.
// Only IDs stored in the states are compared; those generated by UpdateGeometryIDsBasedOnStateInfo
// are not written back to the states and are not found here.
int KRFxGeometryBlock::GetBlockID(int iAPIGeometryID, int iPartID, KRFxBlockType* peType) const
{
    for (int s = 0; s < m_apStates.GetSize(); ++s)
    {
        const KRFxGeometryState* pState = m_apStates.GetAt(s);
        if (!pState) continue;
        for (int g = 0; g < pState->GetGeometryCountPerState(); ++g)
        {
            if (pState->GetAPIGeometryID(g) != iAPIGeometryID) continue;
            for (int p = 0; p < pState->GetPartCount(g); ++p)
            {
                const KRFxGeometryPart part = pState->GetPart(g, p);
                if (part.partID != iPartID) continue;
                if (peType) *peType = part.blockType;
                return part.blockID;
            }
        }
    }
    return -1;
}

// Serves both document forms and GetLegacyGeometryInfo, so all of them accept the same kinds of
// part. The kind comes from the element's name. A missing BlockID or PartID becomes -1 and is no
// error; on a refused kind pPart is left unchanged.
bool KRFxGeometryBlock::ReadPart(const zvl::XmlElement* pElement, KRFxGeometryPart* pPart)
{
    const KRFxBlockType eType = KRFxDatabase::GetBlockType(pElement->name());
    if (eType != KRFX_BLOCK_ELEMENTS && eType != KRFX_BLOCK_INDEXED_FACE_SET)
    {
        LogError(zvl::String("Only Elements and Indexed face sets are allowed in geometry spec"), ZVL_CODE_LOCATION);
        return false;
    }
    pPart->blockType = eType;
    pPart->blockID = pElement->getAttributeInt(zvl::String("BlockID"), -1);
    pPart->partID = pElement->getAttributeInt(zvl::String("PartID"), -1);
    return true;
}

bool KRFxGeometryBlock::ReadBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    // A block already read keeps its states, as a second pass would append them all again.
    // FreeBlock has to come first to force a new read.
    if (m_bRead) return true;
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = GetRootElementOrLog(doc.p());
    if (!pRoot) return false;
    bool bCurrentForm = false;
    // The presence of this attribute, not its value, tells the forms apart. A legacy document
    // falls back to a count of 1, which gives its states room for geometry 0.
    const int iCount = pRoot->getAttributeInt(zvl::String("GeometryCountPerState"), 1, &bCurrentForm);
    if (iCount < 0)
    {
        LogError(zvl::String("Geometry::GeometryCountPerState %1 invalid").arg(iCount), ZVL_CODE_LOCATION);
        return false;
    }
    // Every state holds the count's geometries, whatever its document says:
    // the total is checked before any state is made.
    long long llGeometries = 0;
    // Adding the count once per State element gives count times states in a long long, where an
    // int could overflow. A count of 1000 passes with 1048 states (1048000) and is refused with
    // 1049 (1049000), the limit being 1048576.
    for (const zvl::XmlElement* pStateElement = pRoot->firstChildElement(zvl::String("State")); pStateElement;
         pStateElement = pStateElement->nextSiblingElement(zvl::String("State")))
        llGeometries += iCount;
    if (llGeometries > kMaxGeometries)
    {
        LogError(zvl::String("Geometry::GeometryCountPerState %1 gives more than %2 geometries")
                     .arg(iCount)
                     .arg(kMaxGeometries),
                 ZVL_CODE_LOCATION);
        return false;
    }
    m_iGeometryCountPerState = iCount;
    for (const zvl::XmlElement* pStateElement = pRoot->firstChildElement(zvl::String("State")); pStateElement;
         pStateElement = pStateElement->nextSiblingElement(zvl::String("State")))
    {
        // The unique_ptr frees a half-filled state when one of the returns below leaves on a bad
        // index or part.
        std::unique_ptr<KRFxGeometryState> state(
            new KRFxGeometryState(pStateElement->getAttributeInt(zvl::String("ID"), -1), iCount));
        if (bCurrentForm)
        {
            for (const zvl::XmlElement* pGeometry = pStateElement->firstChildElement(zvl::String("Geometry"));
                 pGeometry; pGeometry = pGeometry->nextSiblingElement(zvl::String("Geometry")))
            {
                // A missing Index reads as -1 and is refused like one out of range, so the state
                // calls below always get a valid index.
                const int iIndex = pGeometry->getAttributeInt(zvl::String("Index"), -1);
                if (iIndex < 0 || iIndex >= iCount)
                {
                    LogError(zvl::String("Illegal Geometry Index specified in Geometry::State::Geometry block"),
                             ZVL_CODE_LOCATION);
                    return false;
                }
                const int iAPIID = pGeometry->getAttributeInt(zvl::String("APIGeometryID"), -1);
                // Without an API ID the geometry keeps the -1 set by the state's constructor,
                // which later makes UpdateGeometryIDsBasedOnStateInfo generate an ID from its
                // block IDs.
                if (iAPIID >= 0) state->SetAPIGeometryID(iIndex, iAPIID);
                std::vector<KRFxGeometryPart> parts;
                for (const zvl::XmlElement* pPart = pGeometry->firstChildElement(); pPart;
                     pPart = pPart->nextSiblingElement())
                {
                    KRFxGeometryPart part;
                    if (!ReadPart(pPart, &part)) return false;
                    parts.push_back(part);
                }
                // The whole list is set at once, so a second Geometry element with the same Index
                // replaces the parts of the first instead of adding to them.
                state->SetGeometryParts(iIndex, std::move(parts));
            }
        }
        else
        {
            for (const zvl::XmlElement* pPart = pStateElement->firstChildElement(); pPart;
                 pPart = pPart->nextSiblingElement())
            {
                // This child holds no part; ReadPart would refuse its name and fail the whole
                // read.
                if (pPart->name() == zvl::String("TovrexAPIGeometryIDs")) continue;
                KRFxGeometryPart part;
                if (!ReadPart(pPart, &part)) return false;
                // In the legacy form the parts are direct children of the state and all belong to
                // its one geometry, index 0.
                state->AddGeometryPart(0, part);
            }
        }
        AddState(state.release());
    }
    m_bRead = true;
    return true;
}

// Writes the current form only. A block read from a legacy document therefore changes form when
// written, and its part names are not carried over, because KRFxGeometryPart has no place for
// them.
bool KRFxGeometryBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot) return false;
    // Written even when the count is 1, since a reader would otherwise take the document for the
    // legacy form.
    pRoot->setAttributeInt(zvl::String("GeometryCountPerState"), m_iGeometryCountPerState);
    for (int s = 0; s < m_apStates.GetSize(); ++s)
    {
        const KRFxGeometryState* pState = m_apStates.GetAt(s);
        ZVL_ASSERT_MSG(pState, "pGeometryState");
        if (!pState) continue;
        zvl::XmlElement* pStateElement = pRoot->addChildElement(zvl::String("State"), zvl::String());
        pStateElement->setAttributeInt(zvl::String("ID"), pState->GetStateID());
        // A state with fewer geometries than the block writes its missing
        // ones empty, so the document keeps the block's count.
        for (int g = 0; g < m_iGeometryCountPerState; ++g)
        {
            zvl::XmlElement* pGeometry = pStateElement->addChildElement(zvl::String("Geometry"), zvl::String());
            pGeometry->setAttributeInt(zvl::String("Index"), g);
            // With a block count of 2 and a state holding one geometry, index 1 ends here as an
            // element with only its Index. The check also keeps the state from being asked for a
            // geometry it does not have.
            if (g >= pState->GetGeometryCountPerState()) continue;
            // An unset ID is left out of the document and comes back as -1 on reading.
            if (pState->GetAPIGeometryID(g) >= 0)
                pGeometry->setAttributeInt(zvl::String("APIGeometryID"), pState->GetAPIGeometryID(g));
            for (int p = 0; p < pState->GetPartCount(g); ++p)
            {
                const KRFxGeometryPart part = pState->GetPart(g, p);
                zvl::XmlElement* pPart = pGeometry->addChildElement(
                    zvl::String(KRFxDatabase::GetBlockElementName(part.blockType)), zvl::String());
                pPart->setAttributeInt(zvl::String("BlockID"), part.blockID);
                pPart->setAttributeInt(zvl::String("PartID"), part.partID);
            }
        }
    }
    return WriteBlockXml(*doc);
}

// Also false when the document has no usable root element, so false alone does not prove the
// legacy form.
bool KRFxGeometryBlock::HasGeometryCountPerState()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = GetRootElementOrLog(doc.p());
    if (!pRoot) return false;
    bool bFound = false;
    pRoot->getAttributeInt(zvl::String("GeometryCountPerState"), 1, &bFound);
    return bFound;
}

// Reads the document afresh and leaves the block's own states alone, because the part names needed
// here are not kept by ReadBlock. A document without states succeeds and adds nothing. On a
// refused part the unfinished info is dropped and the array stays as it was.
bool KRFxGeometryBlock::GetLegacyGeometryInfo(KRDataFEMGeometryInfoINPArray* paGeometryInfos, KRError* pError)
{
    ZVL_ASSERT_RETURN(m_pDatabase && paGeometryInfos, false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = GetRootElementOrLog(doc.p());
    if (!pRoot) return false;
    const zvl::XmlElement* pState = pRoot->firstChildElement(zvl::String("State"));
    if (!pState) return true;
    std::unique_ptr<KRDataFEMGeometryInfo> info(new KRDataFEMGeometryInfo);
    // The ID is the position the info is about to take: appended to an array of three, it gets ID
    // 3.
    info->SetGeometryID(paGeometryInfos->GetSize());
    for (const zvl::XmlElement* pPart = pState->firstChildElement(); pPart; pPart = pPart->nextSiblingElement())
    {
        if (pPart->name() == zvl::String("TovrexAPIGeometryIDs")) continue;
        KRFxGeometryPart part;
        if (!ReadPart(pPart, &part))
        {
            KRError::SafeSetError(pError, KRError::KR_ERR_MISSING_DATA);
            return false;
        }
        const int iNumParts = info->GetParts().GetSize();
        // The fallback IDs come from the number of parts collected so far. With two parts present,
        // a part without PartID gets 2 and one with a negative PartID gets 3.
        int iPartID = pPart->getAttributeInt(zvl::String("PartID"), iNumParts);
        if (iPartID < 0) iPartID = iNumParts + 1;
        KRDataFEMPartInfo* pInfo = new KRDataFEMPartInfo;
        pInfo->SetID(iPartID);
        pInfo->SetName(KRZvlConvertApi::toKRString(pPart->getAttributeString(zvl::String("PartName"), zvl::String())));
        pInfo->SetBoundaryCondition(false);
        info->GetParts().Add(pInfo);
    }
    paGeometryInfos->Add(info.release());
    return true;
}

// The hash only narrows the search; the comparison of the contents decides, as unequal lists may
// share a hash.
int KRFxGeometryBlock::FindBlockIDList(const std::vector<int>& blockIDs, size_t nHash) const
{
    const auto range = m_blockIDListIndex.equal_range(nHash);
    int iFound = -1;
    for (auto it = range.first; it != range.second; ++it)
    {
        // The first list made among equal ones, as a scan in order finds it.
        if (m_blockIDLists[static_cast<size_t>(it->second)] == blockIDs && (iFound < 0 || it->second < iFound))
            iFound = it->second;
    }
    return iFound;
}

// Looks up without adding: -1 until UpdateGeometryIDsBasedOnStateInfo has given the list an ID,
// and again after FreeBlock. The blocks must be in the same order as in the geometry.
int KRFxGeometryBlock::GetAPIGeometryIDFromBlockIDs(const std::vector<int>& blockIDs)
{
    return FindBlockIDList(blockIDs, KRFxBlockIDListHash()(blockIDs));
}

// Gives every state info one geometry ID per geometry index, and every geometry info the set of
// IDs it takes over all states. Explicit API IDs are used as they are; otherwise equal block-ID
// lists share one generated ID. For one geometry whose states use blocks {10}, {11} and {10}, the
// state infos get 0, 1 and 0 and the geometry info gets 0 and 1. The lists outlive the call, so a
// repeated call finds the same IDs.
void KRFxGeometryBlock::UpdateGeometryIDsBasedOnStateInfo(KRDataFEMGeometryInfoINPArray* paGeometryInfos,
                                                          KRDataStateInfoINPArray* paStateInfos)
{
    ZVL_ASSERT_RETURN(paGeometryInfos && paStateInfos, );
    const int iNumStates = m_apStates.GetSize();
    const int iNumInfos = paStateInfos->GetSize();
    // States and infos are paired by position, not by ID, so their numbers must agree unless a
    // single state serves all infos.
    ZVL_ASSERT_RETURN(iNumStates == iNumInfos || iNumStates == 1, );
    ZVL_ASSERT_RETURN(paGeometryInfos->GetSize() == m_iGeometryCountPerState, );
    const int iCount = m_iGeometryCountPerState;
    KRIntArray aiGeometryIDs;
    KRIntArray aiModelIDs;
    if (iCount > 0)
    {
        aiGeometryIDs.Alloc(iCount, -1, true);
        aiModelIDs.Alloc(iCount, -1, true);
        // The model ID of a geometry is its index, the same for every state, so this array is
        // filled once.
        for (int g = 0; g < iCount; ++g) aiModelIDs.Set(g, g);
    }
    // At most one new list can arise per info and geometry: 100 infos with 3 geometries add up to
    // 300. The reservation only saves regrowth, so above the limit it is skipped and the
    // containers grow as needed.
    const size_t nMostLists = m_blockIDLists.size() + static_cast<size_t>(iNumInfos) * static_cast<size_t>(iCount);
    if (nMostLists <= static_cast<size_t>(kMaxGeometries))
    {
        m_blockIDListIndex.reserve(nMostLists);
        m_blockIDLists.reserve(nMostLists);
    }
    // Each geometry info's IDs, unique in order of first use, built here and
    // set at the end so no list is searched or copied per state.
    std::vector<KRIntArray> infoIDs(static_cast<size_t>(iCount));
    std::vector<std::unordered_set<int>> infoIDSets(static_cast<size_t>(iCount));
    for (int i = 0; i < iNumInfos; ++i)
    {
        // A single state is reused for every info, which then all get the same IDs.
        const KRFxGeometryState* pState = m_apStates.GetAt(iNumStates >= 2 ? i : 0);
        KRDataStateInfo* pStateInfo = paStateInfos->GetAt(i);
        ZVL_ASSERT_MSG(pState && pStateInfo, "pGeometryState && pStateInfo");
        if (!pState || !pStateInfo) continue;
        for (int g = 0; g < iCount; ++g)
        {
            int iGeometryID = pState->GetAPIGeometryID(g);
            if (iGeometryID < 0)
            {
                std::vector<int> blockIDs = pState->GetBlockIDs(g);
                const size_t nHash = KRFxBlockIDListHash()(blockIDs);
                iGeometryID = FindBlockIDList(blockIDs, nHash);
                if (iGeometryID < 0)
                {
                    // The ID is the position the list is about to take, so it has to be read
                    // before the push_back. The list is moved away last, after its hash and the
                    // search are done with it.
                    iGeometryID = static_cast<int>(m_blockIDLists.size());
                    m_blockIDListIndex.emplace(nHash, iGeometryID);
                    m_blockIDLists.push_back(std::move(blockIDs));
                }
            }
            // Every slot is overwritten for each info, so the shared array carries nothing over
            // from the previous one.
            aiGeometryIDs.Set(g, iGeometryID);
            // The set answers whether the ID is new for this geometry, and the array keeps the
            // order of first use, which the set alone would lose.
            if (infoIDSets[static_cast<size_t>(g)].insert(iGeometryID).second)
                infoIDs[static_cast<size_t>(g)].AddGrow(iGeometryID);
        }
        pStateInfo->SetGeometryIDs(aiGeometryIDs);
        pStateInfo->SetModelIDs(aiModelIDs);
    }
    for (int g = 0; g < iCount; ++g)
    {
        KRDataFEMGeometryInfo* pInfo = paGeometryInfos->GetAt(g);
        if (!pInfo) continue;
        // Old IDs are removed even when this pass collected none, as with an empty state info
        // array.
        pInfo->ClearGeometryIDs();
        if (infoIDs[static_cast<size_t>(g)].GetNumItems() > 0) pInfo->SetGeometryIDs(infoIDs[static_cast<size_t>(g)]);
    }
}
