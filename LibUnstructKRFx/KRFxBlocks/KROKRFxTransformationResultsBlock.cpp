#include "KRFxBlocks/KROKRFxTransformationResultsBlock.h"

#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

KRFxTransformationResultsBlock::KRFxTransformationResultsBlock(KRFxDatabase* pDatabase, int iID)
    : KRFxBlock(pDatabase, iID), m_iResultID(-1)
{
    m_eType = KRFX_BLOCK_TRANSFORMATION_RESULTS;
}

KRFxTransformationResultsBlock::~KRFxTransformationResultsBlock()
{
    DeleteStates();
}

void KRFxTransformationResultsBlock::DeleteStates()
{
    for (int i = 0; i < m_apStates.GetSize(); ++i)
        delete m_apStates.GetAt(i);
    m_apStates.RemoveAll();
}

void KRFxTransformationResultsBlock::FreeBlock()
{
    DeleteStates();
    m_bRead = false;
}

bool KRFxTransformationResultsBlock::AddState(KRFxResultState* pState)
{
    ZVL_ASSERT_RETURN(pState, false);
    return m_apStates.Add(pState) >= 0;
}

KRFxResultState* KRFxTransformationResultsBlock::GetState(int iIndex)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apStates.GetSize(), nullptr);
    return m_apStates.GetAt(iIndex);
}

const KRFxResultState* KRFxTransformationResultsBlock::GetState(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apStates.GetSize(), nullptr);
    return m_apStates.GetAt(iIndex);
}

KRFxResultState* KRFxTransformationResultsBlock::GetStateByID(int iStateID)
{
    for (int i = 0; i < m_apStates.GetSize(); ++i)
    {
        KRFxResultState* pState = m_apStates.GetAt(i);
        if (pState && pState->iStateID == iStateID) return pState;
    }
    return nullptr;
}

const KRFxResultState* KRFxTransformationResultsBlock::GetStateByID(int iStateID) const
{
    return const_cast<KRFxTransformationResultsBlock*>(this)->GetStateByID(iStateID);
}

bool KRFxTransformationResultsBlock::ReadMetaData()
{
    if (m_bMetaDataRead) return true;
    static_cast<void>(KRFxBlock::ReadMetaData()); // the base only sets the flag
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = GetRootElementOrLog(doc.p());
    if (!pRoot) return false;
    m_sName = KRZvlConvertApi::toKRString(pRoot->getAttributeString(zvl::String("Name"), zvl::String()));
    m_iResultID = pRoot->getAttributeInt(zvl::String("ResultID"), -1);
    return true;
}

bool KRFxTransformationResultsBlock::ReadBlock()
{
    ZVL_ASSERT_MSG(m_pDatabase, "m_pDatabase");
    if (!m_pDatabase) return false;
    if (m_bRead) return true;
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = GetRootElementOrLog(doc.p());
    if (!pRoot) return false;
    // A read after a failed one starts from an empty list.
    DeleteStates();
    m_sName = KRZvlConvertApi::toKRString(pRoot->getAttributeString(zvl::String("Name"), zvl::String()));
    m_iResultID = pRoot->getAttributeInt(zvl::String("ResultID"), -1);
    const zvl::String sState("State");
    for (const zvl::XmlElement* pElement = pRoot->firstChildElement(sState); pElement;
         pElement = pElement->nextSiblingElement(sState))
    {
        KRFxResultState* pState = new KRFxResultState();
        pState->iStateID = pElement->getAttributeInt(zvl::String("ID"), -1);
        const zvl::XmlElement* pValues = pElement->firstChildElement(zvl::String("ResultValues"));
        if (pValues) KRFxAccess::GetIntArray(pValues, &pState->aiValuesBlockIDs);
        m_apStates.Add(pState);
    }
    m_bRead = true;
    return true;
}

bool KRFxTransformationResultsBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot) return false;
    pRoot->setAttributeString(zvl::String("Name"), KRZvlConvertApi::toString(m_sName));
    pRoot->setAttributeInt(zvl::String("ResultID"), m_iResultID);
    for (int i = 0; i < m_apStates.GetSize(); ++i)
    {
        const KRFxResultState* pState = m_apStates.GetAt(i);
        ZVL_ASSERT_MSG(pState, "pState");
        if (!pState) return false;
        zvl::XmlElement* pElement = pRoot->addChildElement(zvl::String("State"), zvl::String());
        if (!pElement) return false;
        pElement->setAttributeInt(zvl::String("ID"), pState->iStateID);
        if (pState->aiValuesBlockIDs.GetNumItems() <= 0) continue;
        zvl::XmlElement* pValues = pElement->addChildElement(zvl::String("ResultValues"), zvl::String());
        if (!pValues || !KRFxAccess::SetIntArray(pValues, pState->aiValuesBlockIDs)) return false;
    }
    return WriteBlockXml(*doc);
}
