// KRFxStateInfoBlock: the StateInfo document, its records and their lookup.

#include "KRFxBlocks/KROKRFxStateInfoBlock.h"

#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxIDIndex.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

namespace {

const char* const sg_krfxRefTypeTexts[] = {"Time", "Frequency", "LoadCase", "Other"};
const int kKRFxRefTypeOther = 3;

} // namespace

KRFxStateInfoBlock::KRFxStateInfoBlock(KRFxDatabase* pDatabase, int iID) : KRFxBlock(pDatabase, iID)
{
    m_eType = KRFX_BLOCK_STATE_INFO;
}

KRFxStateInfoBlock::~KRFxStateInfoBlock()
{
    FreeBlock();
}

void KRFxStateInfoBlock::FreeBlock()
{
    for (int i = 0; i < m_apStateInfo.GetSize(); ++i) delete m_apStateInfo[i];
    m_apStateInfo.RemoveAll();
    m_idIndex.clear();
    m_bRead = false;
}

bool KRFxStateInfoBlock::AddStateInfo(KRFxStateInfo* pInfo)
{
    ZVL_ASSERT_RETURN(pInfo, false);
    if (m_apStateInfo.Add(pInfo) < 0) return false;
    // An appended record only answers IDs no earlier record carries.
    if (!m_idIndex.empty()) m_idIndex.emplace(pInfo->id, m_apStateInfo.GetSize() - 1);
    return true;
}

KRFxStateInfo* KRFxStateInfoBlock::GetStateInfo(int iIndex)
{
    return m_apStateInfo.GetAt(iIndex);
}

const KRFxStateInfo* KRFxStateInfoBlock::GetStateInfo(int iIndex) const
{
    return m_apStateInfo.GetAt(iIndex);
}

int KRFxStateInfoBlock::FindStateIndex(int iID) const
{
    return KRFxFindIndexByID(m_apStateInfo, &m_idIndex, iID, "pStateInfo",
                             [](const KRFxStateInfo& info) { return info.id; });
}

KRFxStateInfo* KRFxStateInfoBlock::GetStateInfoByID(int iID)
{
    const int iIndex = FindStateIndex(iID);
    return iIndex < 0 ? nullptr : m_apStateInfo.GetAt(iIndex);
}

const KRFxStateInfo* KRFxStateInfoBlock::GetStateInfoByID(int iID) const
{
    const int iIndex = FindStateIndex(iID);
    return iIndex < 0 ? nullptr : m_apStateInfo.GetAt(iIndex);
}

KRFEMReferenceType KRFxStateInfoBlock::GetRefType(const KRString& sText) const
{
    const zvl::String sUpper = KRZvlConvertApi::toString(sText).toUpper();
    for (int i = 0; i < kKRFxRefTypeOther; ++i)
    {
        if (sUpper == zvl::String(sg_krfxRefTypeTexts[i]).toUpper()) return static_cast<KRFEMReferenceType>(i);
    }
    return static_cast<KRFEMReferenceType>(kKRFxRefTypeOther);
}

KRString KRFxStateInfoBlock::GetRefType(KRFEMReferenceType eType) const
{
    if (eType < 0 || eType > kKRFxRefTypeOther) return KRString("Unknown");
    return KRString(sg_krfxRefTypeTexts[eType]);
}

bool KRFxStateInfoBlock::ReadBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    if (m_bRead) return true;
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = GetRootElementOrLog(doc.p());
    if (!pRoot) return false;
    for (const zvl::XmlElement* pState = pRoot->firstChildElement(zvl::String("State")); pState;
         pState = pState->nextSiblingElement(zvl::String("State")))
    {
        KRFxStateInfo* pInfo = new KRFxStateInfo;
        pInfo->id = pState->getAttributeInt(zvl::String("ID"), -1);
        pInfo->name = KRZvlConvertApi::toKRString(pState->getAttributeString(zvl::String("Name"), zvl::String()));
        pInfo->refValue = pState->getAttributeFloat(zvl::String("RefValue"), FLT_MAX);
        pInfo->refType = GetRefType(
            KRZvlConvertApi::toKRString(pState->getAttributeString(zvl::String("RefType"), zvl::String())));
        pInfo->parentID = pState->getAttributeInt(zvl::String("ParentID"), -1);
        pInfo->group = pState->getAttributeBool(zvl::String("Group"), false);
        const zvl::XmlElement* pExport = pState->firstChildElement(zvl::String("KRFxExportInfo"));
        if (pExport)
        {
            pInfo->polygonModel = pExport->getAttributeBool(zvl::String("PolygonModel"), true);
            pInfo->visiblePartsOnly = pExport->getAttributeBool(zvl::String("VisiblePartsOnly"), false);
            pInfo->firstOrderNodesOnly = pExport->getAttributeBool(zvl::String("FirstOrderNodesOnly"), false);
            const zvl::XmlElement* pSets = pExport->firstChildElement(zvl::String("VisibleSetIDs"));
            if (pSets) KRFxAccess::GetIntArray(pSets, &pInfo->visibleSetIDs);
            const zvl::XmlElement* pFlags = pExport->firstChildElement(zvl::String("PartFlags"));
            if (pFlags) KRFxAccess::GetIntArray(pFlags, &pInfo->partFlags);
        }
        AddStateInfo(pInfo);
    }
    m_bRead = true;
    return true;
}

bool KRFxStateInfoBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot) return false;
    for (int i = 0; i < m_apStateInfo.GetSize(); ++i)
    {
        const KRFxStateInfo* pInfo = m_apStateInfo.GetAt(i);
        ZVL_ASSERT_MSG(pInfo, "pStateInfo");
        if (!pInfo) continue;
        zvl::XmlElement* pState = pRoot->addChildElement(zvl::String("State"), zvl::String());
        pState->setAttributeInt(zvl::String("ID"), pInfo->id);
        pState->setAttributeString(zvl::String("Name"), KRZvlConvertApi::toString(pInfo->name));
        pState->setAttributeFloat(zvl::String("RefValue"), pInfo->refValue);
        pState->setAttributeString(zvl::String("RefType"), KRZvlConvertApi::toString(GetRefType(pInfo->refType)));
        pState->setAttributeInt(zvl::String("ParentID"), pInfo->parentID);
        pState->setAttributeBool(zvl::String("Group"), pInfo->group);
        zvl::XmlElement* pExport = pState->addChildElement(zvl::String("KRFxExportInfo"), zvl::String());
        pExport->setAttributeBool(zvl::String("PolygonModel"), pInfo->polygonModel);
        pExport->setAttributeBool(zvl::String("VisiblePartsOnly"), pInfo->visiblePartsOnly);
        pExport->setAttributeBool(zvl::String("FirstOrderNodesOnly"), pInfo->firstOrderNodesOnly);
        if (!KRFxAccess::SetIntArray(pExport->addChildElement(zvl::String("VisibleSetIDs"), zvl::String()),
                                     pInfo->visibleSetIDs) ||
            !KRFxAccess::SetIntArray(pExport->addChildElement(zvl::String("PartFlags"), zvl::String()),
                                     pInfo->partFlags))
            return false;
    }
    return WriteBlockXml(*doc);
}
