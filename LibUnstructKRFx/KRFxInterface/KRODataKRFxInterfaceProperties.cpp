// The view properties of a case: the property-set collection of its new
// view-property entry with the texture and overlay images that its sets
// name, and the legacy property groups of older cases. Case.xml names both
// entries by attributes of its root, relative to the case folder.
//
// Images are looked up once per distinct name in a map ordered by name, and
// handed to the caller's image collection only when every one of them has
// been read: a texture that cannot be read leaves the image collection as
// it was, while the property sets stay with the caller.

#include "KRODataKRFxInterface.h"

#include "KROImage.h"
#include "KROImageCollection.h"
#include "KROKRFxAccess.h"
#include "KROKRFxExport.h"
#include "KROKRFxInfoCase.h"
#include "KROKRFxLegacyProperties.h"
#include "KROKRFxPropDef.h"
#include "KROLegacyPropertyGroupAPI.h"
#include "KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlPropertySetCollection.h"
#include "zvlRef.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <map>

namespace {

// The root element "Case" of the Case.xml of a case, read into the document,
// with the case record; null with the text of the failure otherwise. The
// new and the legacy property readers share these first steps and texts.
const zvl::XmlElement* KRFxIfReadCaseRoot(KRFxAccess* pAccess, int iCaseID, KRFxInfoCase* pCaseInfo,
                                          zvl::XmlDocument* pCaseDoc, zvl::String* psFailure)
{
    if (!pAccess->GetCaseByID(iCaseID, pCaseInfo))
    {
        *psFailure = zvl::String("Error accessing file.");
        return nullptr;
    }
    if (pCaseInfo->m_iID == -1)
    {
        *psFailure = zvl::String("The specified case does not exist (case ID %1)").arg(iCaseID);
        return nullptr;
    }
    if (!pAccess->ReadXmlFile(pCaseInfo->m_sPath, pCaseDoc))
    {
        *psFailure = zvl::String("Cannot read Case.xml file for case ID %1.").arg(iCaseID);
        return nullptr;
    }
    const zvl::XmlElement* pCaseRoot = pCaseDoc->getRootElement(zvl::String("Case"));
    if (!pCaseRoot) *psFailure = zvl::String("Invalid Case.xml file (case ID %1)").arg(iCaseID);
    return pCaseRoot;
}

} // namespace

bool KRDataKRFxInterface::HasProperties(int iCaseID)
{
    ZVL_ASSERT_RETURN(m_pAccess, false);
    KRFxInfoCase caseInfo;
    zvl::ref<zvl::XmlDocument> caseDoc = zvl::XmlDocument::create();
    zvl::String sFailure;
    const zvl::XmlElement* pCaseRoot = KRFxIfReadCaseRoot(m_pAccess, iCaseID, &caseInfo, caseDoc.p(), &sFailure);
    if (!pCaseRoot) return false;
    for (const char* pszAttribute : {"KRFxProperties", "Properties"})
    {
        const KRString sEntry =
            KRZvlConvertApi::toKRString(pCaseRoot->getAttributeString(zvl::String(pszAttribute), zvl::String()));
        // A blank attribute names no entry: joined to the folder it would name
        // the case folder itself, which an archive may hold as a folder entry.
        if (sEntry.IsBlank()) continue;
        if (m_pAccess->IsFileInArchive(caseInfo.m_sFolder + KRFxAccess::GetPathSeparator() + sEntry)) return true;
    }
    return false;
}

bool KRDataKRFxInterface::GetCaseProperties(int iCaseID, zvl::PropertySetCollection* propertySetCollection,
                                            KRImageCollection* pImageResources)
{
    ZVL_ASSERT_RETURN(propertySetCollection && m_pAccess, false);
    if (!ReadPropertiesFromArchive(iCaseID, propertySetCollection)) return false;
    KRFxInfoCase caseInfo;
    if (!m_pAccess->GetCaseByID(iCaseID, &caseInfo))
    {
        LogError(zvl::String("Error accessing file."), ZVL_CODE_LOCATION);
        return false;
    }
    LoadReferencedResources(propertySetCollection, pImageResources, caseInfo.m_sFolder);
    return true;
}

bool KRDataKRFxInterface::ReadPropertiesFromArchive(int iCaseID, zvl::PropertySetCollection* propertySetCollection)
{
    ZVL_ASSERT_RETURN(propertySetCollection && m_pAccess, false);
    KRFxInfoCase caseInfo;
    zvl::ref<zvl::XmlDocument> caseDoc = zvl::XmlDocument::create();
    zvl::String sFailure;
    const zvl::XmlElement* pCaseRoot = KRFxIfReadCaseRoot(m_pAccess, iCaseID, &caseInfo, caseDoc.p(), &sFailure);
    if (!pCaseRoot)
    {
        LogError(sFailure, ZVL_CODE_LOCATION);
        return false;
    }
    const KRString sEntry =
        KRZvlConvertApi::toKRString(pCaseRoot->getAttributeString(zvl::String("KRFxProperties"), zvl::String()));
    if (sEntry.IsBlank()) return true;
    // Sets appended before a failure stay with the caller.
    const KRString sPath = caseInfo.m_sFolder + KRFxAccess::GetPathSeparator() + sEntry;
    if (!m_pAccess->ReadProperties(sPath, propertySetCollection))
    {
        LogError(zvl::String("Cannot read properties file for case ID %1.").arg(iCaseID), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

void KRDataKRFxInterface::LoadReferencedResources(const zvl::PropertySetCollection* propertySetCollection,
                                                  KRImageCollection* pImageResources, KRString sCaseFolder)
{
    ZVL_ASSERT_RETURN(propertySetCollection && pImageResources, );
    // The classes whose sets name an image, with the keyword of the name, in
    // the order in which a set's class is tried.
    struct ImageKey
    {
        zvl::String classType;
        zvl::String keyword;
    };
    const ImageKey aImageKeys[] = {
        {zvl::String(KRFxPC_PartSettings::classType()), zvl::String(KRFxPC_PartSettings::TEXTURE_IMAGE_NAME.keyword())},
        {zvl::String(KRFxPC_Isovolume::classType()), zvl::String(KRFxPC_Isovolume::TEXTURE_IMAGE_NAME.keyword())},
        {zvl::String(KRFxPC_OverlayImage::classType()), zvl::String(KRFxPC_OverlayImage::IMAGE_NAME.keyword())},
    };
    std::map<zvl::String, zvl::ref<KRRGBImage>> images;
    for (size_t i = 0; i < propertySetCollection->count(); ++i)
    {
        const zvl::PropertySet* pSet = propertySetCollection->propertySet(i);
        if (!pSet) continue;
        const ImageKey* pKey = nullptr;
        for (const ImageKey& key : aImageKeys)
        {
            if (pSet->classType() == key.classType)
            {
                pKey = &key;
                break;
            }
        }
        if (!pKey) continue;
        const zvl::Variant value = pSet->value(pKey->keyword);
        if (!value.isValid()) continue;
        const zvl::String sName = value.getString();
        if (images.find(sName) != images.end()) continue;

        const KRString sImageName = KRZvlConvertApi::toKRString(sName);
        KRString sEntry = KRFxExport::GetTextureFileName(sImageName, sCaseFolder, true);
        if (!m_pAccess->IsFileInArchive(sEntry)) sEntry = KRFxExport::GetTextureFileName(sImageName, sCaseFolder, false);
        zvl::ref<KRRGBImage> pImage(new KRRGBImage);
        if (!m_pAccess->ReadImage(sEntry, pImage.p()))
        {
            LogError(zvl::String("Error reading texture '%1'").arg(KRZvlConvertApi::toString(sEntry)),
                     ZVL_CODE_LOCATION);
            return;
        }
        pImage->SetName(sImageName);
        images.emplace(sName, pImage);
    }
    for (const auto& entry : images) pImageResources->AddImage(entry.second.p());
}

bool KRDataKRFxInterface::ReadLegacyPropertiesFromArchive(int iCaseID, KRLegacyPropertyGroupAPI* pViewCaseGroup)
{
    ZVL_ASSERT_RETURN(pViewCaseGroup && m_pAccess, false);
    KRFxInfoCase caseInfo;
    zvl::ref<zvl::XmlDocument> caseDoc = zvl::XmlDocument::create();
    zvl::String sFailure;
    const zvl::XmlElement* pCaseRoot = KRFxIfReadCaseRoot(m_pAccess, iCaseID, &caseInfo, caseDoc.p(), &sFailure);
    if (!pCaseRoot)
    {
        LogError(sFailure, ZVL_CODE_LOCATION);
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
