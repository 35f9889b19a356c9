// KRFxResultBlock: the Results document, attributes and state entries.

#include "KRFxBlocks/KROKRFxResultBlock.h"

#include "Foundation/KROIntArray.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

KRFxResultBlock::KRFxResultBlock(KRFxDatabase* pDatabase, int iID)
    : KRFxBlock(pDatabase, iID),
      m_resultType(KRFEM_RESTYPE_SCALAR),
      m_strainType(KRFEM_STRAIN_NONE),
      m_mapping(KRFEM_RESMAPPING_UNKNOWN),
      m_fDefaultScaleFactor(1.0f),
      m_bRelativeDisplacements(false),
      m_iBaseResultID(-1),
      m_deriveOperation(KRFEM_DERIVE_NONE),
      m_baseResultType(KRFEM_RESTYPE_NONE)
{
    // Marks the block as a results block; the member is inherited, so it can only be set in the
    // body.
    m_eType = KRFX_BLOCK_RESULTS;
}

KRFxResultBlock::~KRFxResultBlock()
{
    // The states are plain pointers that the array does not release, so they are freed here while
    // this class's FreeBlock can still be called.
    FreeBlock();
}

// Drops the states but keeps the name, types, IDs and attributes. The metadata flag is not touched
// either, so a later ReadMetaData returns at once with those values still in place.
void KRFxResultBlock::FreeBlock()
{
    for (int i = 0; i < m_apStates.GetSize(); ++i) delete m_apStates[i];
    m_apStates.RemoveAll();
    // The index stores positions in m_apStates. If it outlived the states, FindStateIndex would
    // answer with positions that no longer exist.
    m_stateIndex.clear();
    m_bRead = false;
}

void KRFxResultBlock::AddAttribute(const KRString& sName, const KRString& sValue)
{
    m_attributes.emplace(sName, sValue);
}

KRStringArray KRFxResultBlock::GetAttributeNames() const
{
    KRStringArray asNames;
    for (const auto& attribute : m_attributes) asNames.AddGrow(attribute.first);
    return asNames;
}

KRString KRFxResultBlock::GetAttribute(const KRString& sName) const
{
    const auto it = m_attributes.find(sName);
    // An absent attribute and one stored with an empty value give the same answer;
    // GetAttributeNames tells them apart.
    return it == m_attributes.end() ? KRString() : it->second;
}

bool KRFxResultBlock::AddState(KRFxResultState* pState)
{
    ZVL_ASSERT_RETURN(pState, false);
    // On failure the state has not been stored and still belongs to the caller.
    if (m_apStates.Add(pState) < 0) return false;
    // An empty index has not been built yet and is left for FindStateIndex to fill. Once built, it
    // must follow each addition: the third state is entered with position 2. The state's ID must
    // therefore be set before it is added.
    if (!m_stateIndex.empty()) m_stateIndex.emplace(pState->iStateID, m_apStates.GetSize() - 1);
    return true;
}

// Takes a position in the list, not a state ID; GetStateByID does the lookup by ID.
KRFxResultState* KRFxResultBlock::GetState(int iIndex)
{
    return m_apStates.GetAt(iIndex);
}

const KRFxResultState* KRFxResultBlock::GetState(int iIndex) const
{
    return m_apStates.GetAt(iIndex);
}

// Gives the position of a state, or -1 when there is none. The first lookup that needs the index
// builds it, so even a call on a const block can change m_stateIndex.
int KRFxResultBlock::FindStateIndex(int iStateID) const
{
    const int iNumStates = m_apStates.GetSize();
    // A single state with ID -1 serves every state, so asking for 7 gives position 0. This must
    // come before the index lookup, which would find no 7 and give -1. With two or more states, -1
    // is an ordinary ID.
    if (iNumStates == 1 && m_apStates.GetAt(0) && m_apStates.GetAt(0)->iStateID == -1) return 0;
    if (m_stateIndex.empty() && iNumStates > 0)
    {
        m_stateIndex.reserve(static_cast<size_t>(iNumStates));
        for (int i = 0; i < iNumStates; ++i)
        {
            // The ID is copied into the index, so changing iStateID on a state afterwards is not
            // noticed until the index is rebuilt. States with IDs 10, 20 and 30 give position 1
            // for 20 and -1 for 40.
            const KRFxResultState* pState = m_apStates.GetAt(i);
            if (pState) m_stateIndex.emplace(pState->iStateID, i);
        }
    }
    const auto it = m_stateIndex.find(iStateID);
    return it == m_stateIndex.end() ? -1 : it->second;
}

KRFxResultState* KRFxResultBlock::GetStateByID(int iStateID)
{
    const int iIndex = FindStateIndex(iStateID);
    // The -1 of a failed lookup is caught here, so the caller gets null and the array is not asked
    // for a negative position.
    return iIndex < 0 ? nullptr : m_apStates.GetAt(iIndex);
}

const KRFxResultState* KRFxResultBlock::GetStateByID(int iStateID) const
{
    const int iIndex = FindStateIndex(iStateID);
    return iIndex < 0 ? nullptr : m_apStates.GetAt(iIndex);
}

// Lists the IDs in the order of the states. A lone state that serves every ID appears as -1, so
// the result does not show which IDs GetStateByID will answer.
KRIntArray KRFxResultBlock::GetStateIDs() const
{
    KRIntArray aiIDs;
    for (int i = 0; i < m_apStates.GetSize(); ++i)
    {
        const KRFxResultState* pState = m_apStates.GetAt(i);
        if (pState) aiIDs.AddGrow(pState->iStateID);
    }
    return aiIDs;
}

// Reads everything on the root element except the states. ReadMetaData and ReadBlock share it, so
// both give the same values for the same document.
void KRFxResultBlock::ReadAttributes(const zvl::XmlElement* pRoot)
{
    // Fetches one text attribute of the root as a KRString, using the given default when it is
    // missing.
    const auto text = [pRoot](const char* pszName, const char* pszDefault) {
        return KRZvlConvertApi::toKRString(pRoot->getAttributeString(zvl::String(pszName), zvl::String(pszDefault)));
    };
    m_name = text("Name", "");
    m_resultType = KRFxBlock::GetResultType(text("ResultType", ""));
    m_strainType = KRFxBlock::GetStrainType(text("StrainType", ""));
    m_mapping = KRFxBlock::GetMappingType(text("ResultMapping", ""));
    // The result is identified by two numbers, an ID and a section ID, stored as separate
    // attributes; either one becomes -1 when missing.
    m_resultID = KRResultID(pRoot->getAttributeInt(zvl::String("ResultID"), -1),
                            pRoot->getAttributeInt(zvl::String("SectionID"), -1));
    m_fDefaultScaleFactor = pRoot->getAttributeFloat(zvl::String("DefaultScaleFactor"), 1.0f);
    m_bRelativeDisplacements = pRoot->getAttributeBool(zvl::String("RelativeDisplacements"), false);
    m_iBaseResultID = pRoot->getAttributeInt(zvl::String("BaseResultID"), -1);
    // The defaults here are texts that go through the same parsers as stored values, so they must
    // stay words those parsers know.
    m_baseResultType = KRFxBlock::GetResultType(text("BaseResultType", "Unknown"));
    m_deriveOperation = KRFxBlock::GetDeriveOperation(text("DeriveOperation", "None"));
    for (const zvl::XmlElement* pAttribute = pRoot->firstChildElement(zvl::String("Attribute")); pAttribute;
         pAttribute = pAttribute->nextSiblingElement(zvl::String("Attribute")))
    {
        AddAttribute(KRZvlConvertApi::toKRString(pAttribute->getAttributeString(zvl::String("Name"), zvl::String())),
                     KRZvlConvertApi::toKRString(pAttribute->getAttributeString(zvl::String("Value"), zvl::String())));
    }
}

bool KRFxResultBlock::ReadMetaData()
{
    if (m_bMetaDataRead) return true;
    static_cast<void>(KRFxBlock::ReadMetaData()); // the base only sets the flag
    if (!m_pDatabase) return false;
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    const zvl::XmlElement* pRoot = GetRootElement(doc.p());
    if (!pRoot) return false;
    // The states are left out and m_bRead stays false, so a later ReadBlock still parses the
    // document and adds them.
    ReadAttributes(pRoot);
    return true;
}

bool KRFxResultBlock::ReadBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    if (m_bRead) return true;
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    const zvl::XmlElement* pRoot = GetRootElement(doc.p());
    if (!pRoot) return false;
    // The attributes are read again even after ReadMetaData, so ReadBlock does not depend on it
    // having been called.
    ReadAttributes(pRoot);
    for (const zvl::XmlElement* pStateElement = pRoot->firstChildElement(zvl::String("State")); pStateElement;
         pStateElement = pStateElement->nextSiblingElement(zvl::String("State")))
    {
        KRFxResultState* pState = new KRFxResultState;
        pState->iStateID = pStateElement->getAttributeInt(zvl::String("ID"), -1);
        const zvl::XmlElement* pValues = pStateElement->firstChildElement(zvl::String("ResultValues"));
        // A state without this element keeps an empty list of block IDs, which is how WriteBlock
        // stores an empty list.
        if (pValues) KRFxAccess::GetIntArray(pValues, &pState->aiValuesBlockIDs);
        AddState(pState);
    }
    // Set only after the loop, so a missing root element leaves the block unread and a later call
    // can try again.
    m_bRead = true;
    return true;
}

bool KRFxResultBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot) return false;
    pRoot->setAttributeString(zvl::String("Name"), KRZvlConvertApi::toString(m_name));
    pRoot->setAttributeString(zvl::String("ResultType"), KRZvlConvertApi::toString(KRFxBlock::GetResultType(m_resultType)));
    // The strain type is left out when there is none; ReadAttributes then hands empty text to
    // GetStrainType.
    if (m_strainType != KRFEM_STRAIN_NONE)
        pRoot->setAttributeString(zvl::String("StrainType"), KRZvlConvertApi::toString(KRFxBlock::GetStrainType(m_strainType)));
    pRoot->setAttributeString(zvl::String("ResultMapping"), KRZvlConvertApi::toString(KRFxBlock::GetMappingType(m_mapping)));
    pRoot->setAttributeInt(zvl::String("ResultID"), m_resultID.iID);
    pRoot->setAttributeInt(zvl::String("SectionID"), m_resultID.iSectionID);
    pRoot->setAttributeFloat(zvl::String("DefaultScaleFactor"), m_fDefaultScaleFactor);
    pRoot->setAttributeBool(zvl::String("RelativeDisplacements"), m_bRelativeDisplacements);
    pRoot->setAttributeInt(zvl::String("BaseResultID"), m_iBaseResultID);
    pRoot->setAttributeString(zvl::String("BaseResultType"), KRZvlConvertApi::toString(KRFxBlock::GetResultType(m_baseResultType)));
    pRoot->setAttributeString(zvl::String("DeriveOperation"),
                              KRZvlConvertApi::toString(KRFxBlock::GetDeriveOperation(m_deriveOperation)));
    for (const auto& attribute : m_attributes)
    {
        zvl::XmlElement* pAttribute = pRoot->addChildElement(zvl::String("Attribute"), zvl::String());
        pAttribute->setAttributeString(zvl::String("Name"), KRZvlConvertApi::toString(attribute.first));
        pAttribute->setAttributeString(zvl::String("Value"), KRZvlConvertApi::toString(attribute.second));
    }
    for (int i = 0; i < m_apStates.GetSize(); ++i)
    {
        const KRFxResultState* pState = m_apStates.GetAt(i);
        ZVL_ASSERT_MSG(pState, "pState");
        // A null entry is skipped and the remaining states are still written.
        if (!pState) continue;
        zvl::XmlElement* pStateElement = pRoot->addChildElement(zvl::String("State"), zvl::String());
        pStateElement->setAttributeInt(zvl::String("ID"), pState->iStateID);
        // The child element is created inside the second operand, so short-circuiting keeps a
        // state with no block IDs from getting an empty ResultValues element. If the array cannot
        // be stored, the write ends before WriteBlockXml.
        if (pState->aiValuesBlockIDs.GetNumItems() > 0 &&
            !KRFxAccess::SetIntArray(pStateElement->addChildElement(zvl::String("ResultValues"), zvl::String()),
                                     pState->aiValuesBlockIDs))
            return false;
    }
    return WriteBlockXml(*doc);
}
