/*
 * Holds beam cross sections as owned records and stores them wholly as attributes of XML elements.
 * WriteBlock turns each type into text and hands the parameters to SetParameters; ReadBlock goes
 * the other way through GetCrossSectionTypeFromName and ReadParameters. Both directions use one
 * table, so a listed type comes back as the value it was written from. Records are written and
 * read in list order, which keeps the positions that element blocks refer to.
 */
#include "KRFxBlocks/KROKRFxCrossSectionsBlock.h"

#include "KRFx/KROKRFxDatabase.h"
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

struct KRFxCrossSectionTypeText
{
    KRCrossectionType eType;
    const char* pszText;
};

// Serves both lookups. The texts must stay in upper case, since the name looked for is upper-cased
// before the comparison. KR_CROSSECTION_NONE has its own entry, so a record of that type can be
// written without an assertion and reads back unchanged.
const KRFxCrossSectionTypeText sg_krfxCrossSectionTypes[] = {
    {KR_CROSSECTION_IORH, "IORH"},         {KR_CROSSECTION_PIPE, "PIPE"},
    {KR_CROSSECTION_BOX, "BOX"},           {KR_CROSSECTION_CYLINDER, "CYLINDER"},
    {KR_CROSSECTION_L, "L"},               {KR_CROSSECTION_CHANNEL, "CHANNEL"},
    {KR_CROSSECTION_BAR, "BAR"},           {KR_CROSSECTION_UNSYMMETRIC_I, "UNSYMMETRIC_I"},
    {KR_CROSSECTION_CONE, "CONE"},         {KR_CROSSECTION_NONE, "UNKNOWN"},
};

} // namespace

KRFxCrossSectionsBlock::KRFxCrossSectionsBlock(KRFxDatabase* pDatabase, int iID) : KRFxBlock(pDatabase, iID)
{
    m_eType = KRFX_BLOCK_CROSS_SECTIONS;
}

KRFxCrossSectionsBlock::~KRFxCrossSectionsBlock()
{
    DeleteCrossSections();
}

void KRFxCrossSectionsBlock::DeleteCrossSections()
{
    for (int i = 0; i < m_apCrossSections.GetSize(); ++i)
        delete m_apCrossSections.GetAt(i);
    m_apCrossSections.RemoveAll();
}

void KRFxCrossSectionsBlock::FreeBlock()
{
    DeleteCrossSections();
    // Without this the next ReadBlock would return early and leave the list empty.
    m_bRead = false;
}

int KRFxCrossSectionsBlock::Add(KRFxCrossSectionData* pData)
{
    ZVL_ASSERT_RETURN(pData, -1);
    return m_apCrossSections.Add(pData);
}

KRFxCrossSectionData* KRFxCrossSectionsBlock::GetCrossSection(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apCrossSections.GetSize(), nullptr);
    return m_apCrossSections.GetAt(iIndex);
}

KRCrossectionType KRFxCrossSectionsBlock::GetCrossSectionTypeFromName(const KRString& sName)
{
    // For example " pipe " becomes "PIPE" and gives KR_CROSSECTION_PIPE.
    const zvl::String sUpper = KRZvlConvertApi::toString(sName).trimmed().toUpper();
    for (const KRFxCrossSectionTypeText& entry : sg_krfxCrossSectionTypes)
    {
        if (sUpper == zvl::String(entry.pszText)) return entry.eType;
    }
    return KR_CROSSECTION_NONE;
}

KRString KRFxCrossSectionsBlock::GetCrossSectionNameFromType(KRCrossectionType eType)
{
    for (const KRFxCrossSectionTypeText& entry : sg_krfxCrossSectionTypes)
    {
        if (entry.eType == eType) return KRString(entry.pszText);
    }
    ZVL_FAIL_MSG("Unhandled cross section type");
    return KRString("UNKNOWN");
}

bool KRFxCrossSectionsBlock::SetParameters(const KRFxCrossSectionData& data, zvl::XmlElement* pElement)
{
    ZVL_ASSERT_RETURN(pElement, false);
    const int iNumValues = data.m_afParameterValues.GetNumItems();
    const int iNumNames = data.m_asParameterNames.GetNumItems();
    ZVL_ASSERT(iNumValues == iNumNames);
    // Only complete pairs are written: with 4 values and 3 names the fourth value is left out.
    const int iNum = iNumValues < iNumNames ? iNumValues : iNumNames;
    for (int i = 0; i < iNum; ++i)
        pElement->setAttributeFloat(KRZvlConvertApi::toString(data.m_asParameterNames.Get(i)),
                                    data.m_afParameterValues.Get(i));
    return true;
}

bool KRFxCrossSectionsBlock::ReadParameters(KRFxCrossSectionData* pData, const zvl::XmlElement* pElement)
{
    ZVL_ASSERT_RETURN(pData && pElement, false);
    std::vector<zvl::String> asNames;
    std::vector<zvl::String> asValues;
    const_cast<zvl::XmlElement*>(pElement)->getAttributes(asNames, asValues);
    const zvl::String sType("Type");
    // The shorter list bounds the loop, so both a name and a value exist at each index used.
    const size_t nCount = asNames.size() < asValues.size() ? asNames.size() : asValues.size();
    if (nCount > 0)
    {
        // Room is made for all attributes, Type included: an element with Type and two parameters
        // gets three slots and fills two.
        pData->m_afParameterValues.Alloc(static_cast<int>(nCount));
        pData->m_asParameterNames.Alloc(static_cast<int>(nCount));
    }
    for (size_t i = 0; i < nCount; ++i)
    {
        // The type is an attribute among the parameters; it is never one.
        if (asNames[i] == sType) continue;
        // Name and value are added in the same pass and after the Type test, so the two arrays
        // stay equal in length and order, as SetParameters expects.
        pData->m_asParameterNames.AddGrow(KRZvlConvertApi::toKRString(asNames[i]));
        pData->m_afParameterValues.AddGrow(asValues[i].toFloat(FLT_MAX));
    }
    return true;
}

bool KRFxCrossSectionsBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot) return false;
    const zvl::String sElement("CrossSection");
    const zvl::String sType("Type");
    for (int i = 0; i < m_apCrossSections.GetSize(); ++i)
    {
        const KRFxCrossSectionData* pData = m_apCrossSections.GetAt(i);
        ZVL_ASSERT_RETURN(pData, false);
        zvl::XmlElement* pElement = pRoot->addChildElement(sElement, zvl::String());
        if (!pElement) return false;
        pElement->setAttributeString(sType, KRZvlConvertApi::toString(GetCrossSectionNameFromType(pData->m_eType)));
        SetParameters(*pData, pElement);
    }
    return WriteBlockXml(*doc);
}

bool KRFxCrossSectionsBlock::ReadBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    if (m_bRead) return true;
    // A read after a failed one starts from an empty list.
    DeleteCrossSections();
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = GetRootElementOrLog(doc.p());
    if (!pRoot) return false;
    const zvl::String sElement("CrossSection");
    const zvl::String sType("Type");
    for (const zvl::XmlElement* pElement = pRoot->firstChildElement(sElement); pElement;
         pElement = pElement->nextSiblingElement(sElement))
    {
        KRFxCrossSectionData* pData = new KRFxCrossSectionData();
        // Text outside the table does not fail the read. The record is kept as
        // KR_CROSSECTION_NONE, so the records after it hold their positions.
        pData->m_eType =
            GetCrossSectionTypeFromName(KRZvlConvertApi::toKRString(pElement->getAttributeString(sType, zvl::String())));
        ReadParameters(pData, pElement);
        m_apCrossSections.Add(pData);
    }
    // Reached only when the document had a root element; a failed read leaves the flag clear and
    // can be repeated.
    m_bRead = true;
    return true;
}
