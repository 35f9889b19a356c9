#include "KRODataKRFxInterface.h"

#include "KROKRFxAccess.h"
#include "KROKRFxInfoCase.h"
#include "KROKRFxLegacyProperties.h"
#include "KROLegacyPropertyGroupAPI.h"
#include "KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlRef.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

bool KRDataKRFxInterface::ReadLegacyPropertiesFromArchive(int iCaseID, KRLegacyPropertyGroupAPI* pViewCaseGroup)
{
    ZVL_ASSERT_RETURN(pViewCaseGroup && m_pAccess, false);
    KRFxInfoCase caseInfo;
    if (!m_pAccess->GetCaseByID(iCaseID, &caseInfo))
    {
        LogError(zvl::String("Error accessing file."), ZVL_CODE_LOCATION);
        return false;
    }
    if (caseInfo.m_iID == -1)
    {
        LogError(zvl::String("The specified case does not exist (case ID %1)").arg(iCaseID), ZVL_CODE_LOCATION);
        return false;
    }
    zvl::ref<zvl::XmlDocument> caseDoc = zvl::XmlDocument::create();
    if (!m_pAccess->ReadXmlFile(caseInfo.m_sPath, caseDoc.p()))
    {
        LogError(zvl::String("Cannot read Case.xml file for case ID %1.").arg(iCaseID), ZVL_CODE_LOCATION);
        return false;
    }
    const zvl::XmlElement* pCaseRoot = caseDoc->getRootElement(zvl::String("Case"));
    if (!pCaseRoot)
    {
        LogError(zvl::String("Invalid Case.xml file (case ID %1)").arg(iCaseID), ZVL_CODE_LOCATION);
        return false;
    }
    const KRString sEntry =
        KRZvlConvertApi::toKRString(pCaseRoot->getAttributeString(zvl::String("Properties"), zvl::String()));
    if (sEntry.IsBlank()) return true;

    zvl::ref<zvl::XmlDocument> propertiesDoc = zvl::XmlDocument::create();
    if (!m_pAccess->ReadXmlFile(caseInfo.m_sFolder + KRFxAccess::GetPathSeparator() + sEntry, propertiesDoc.p()))
    {
        LogError(zvl::String("Cannot read Properties.xml file for case ID %1").arg(iCaseID), ZVL_CODE_LOCATION);
        return false;
    }
    // What the legacy reader makes of the document's content is the answer;
    // it reports nothing of its own.
    KRKRFxLegacyProperties reader;
    reader.CreateProperties(*propertiesDoc, pViewCaseGroup);
    return true;
}
