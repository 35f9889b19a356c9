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

#include <cfloat>
#include <string>
#include <vector>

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

namespace {

// The state list read as a stream: a document of 100,000 states would take
// a tree of hundreds of megabytes. Each "State" below the root becomes a
// record; of a state's first "KRFxExportInfo", its first "VisibleSetIDs" and
// first "PartFlags" give one value per child element (its first text as a
// number, 0 without one), as a tree's reading did.
class KRFxStateInfoReader : public KRFxBlockDocumentVisitor
{
public:
    explicit KRFxStateInfoReader(const KRFxStateInfoBlock& block) : m_block(block) {}
    ~KRFxStateInfoReader() override
    {
        for (KRFxStateInfo* pInfo : aStates) delete pInfo;
    }
    KRFxStateInfoReader(const KRFxStateInfoReader&) = delete;
    KRFxStateInfoReader& operator=(const KRFxStateInfoReader&) = delete;

    bool Inside(const zvl::XmlVisitedElement& element) override
    {
        const int iDepth = element.depth();
        if (iDepth == 2)
        {
            m_pState = nullptr;
            m_pList = nullptr;
            m_bExport = false;
            if (element.name() != "State") return true;
            m_pState = new KRFxStateInfo;
            aStates.push_back(m_pState);
            m_pState->id = element.getAttributeInt("ID", -1);
            m_pState->name = KRZvlConvertApi::toKRString(element.getAttributeString("Name", zvl::String()));
            m_pState->refValue = element.getAttributeFloat("RefValue", FLT_MAX);
            m_pState->refType = m_block.GetRefType(
                KRZvlConvertApi::toKRString(element.getAttributeString("RefType", zvl::String())));
            m_pState->parentID = element.getAttributeInt("ParentID", -1);
            m_pState->group = element.getAttributeBool("Group", false);
            m_bExportSeen = m_bSetsSeen = m_bFlagsSeen = false;
        }
        else if (iDepth == 3)
        {
            m_pList = nullptr;
            m_bExport = m_pState && !m_bExportSeen && element.name() == "KRFxExportInfo";
            if (!m_bExport) return true;
            m_bExportSeen = true;
            m_pState->polygonModel = element.getAttributeBool("PolygonModel", true);
            m_pState->visiblePartsOnly = element.getAttributeBool("VisiblePartsOnly", false);
            m_pState->firstOrderNodesOnly = element.getAttributeBool("FirstOrderNodesOnly", false);
        }
        else if (iDepth == 4)
        {
            m_pList = nullptr;
            if (!m_bExport) return true;
            if (!m_bSetsSeen && element.name() == "VisibleSetIDs")
            {
                m_bSetsSeen = true;
                m_pList = &m_pState->visibleSetIDs;
            }
            else if (!m_bFlagsSeen && element.name() == "PartFlags")
            {
                m_bFlagsSeen = true;
                m_pList = &m_pState->partFlags;
            }
        }
        else if (iDepth == 5 && m_pList)
        {
            m_bValueText = false;
            m_sValue.clear();
        }
        return true;
    }
    bool text(int iDepth, const std::string& sText, bool) override
    {
        if (iDepth == 5 && m_pList && !m_bValueText)
        {
            m_bValueText = true;
            m_sValue = sText;
        }
        return true;
    }
    bool endElement(int iDepth) override
    {
        if (iDepth == 5 && m_pList) m_pList->AddGrow(zvl::String::fromUtf8(m_sValue.c_str()).toInt());
        if (iDepth == 4) m_pList = nullptr;
        return true;
    }

    std::vector<KRFxStateInfo*> aStates;

private:
    const KRFxStateInfoBlock& m_block;
    KRFxStateInfo* m_pState = nullptr;
    bool m_bExport = false;
    bool m_bExportSeen = false;
    bool m_bSetsSeen = false;
    bool m_bFlagsSeen = false;
    KRIntArray* m_pList = nullptr;
    bool m_bValueText = false;
    std::string m_sValue;
};

} // namespace

bool KRFxStateInfoBlock::ReadBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    if (m_bRead) return true;
    KRFxStateInfoReader reader(*this);
    if (!VisitDocumentOrLog(reader)) return false;
    for (KRFxStateInfo*& pInfo : reader.aStates)
    {
        AddStateInfo(pInfo);
        pInfo = nullptr;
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
