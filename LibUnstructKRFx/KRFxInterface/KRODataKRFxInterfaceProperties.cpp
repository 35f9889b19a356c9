// The view properties of a case: the property-set collection of its new
// view-property entry with the texture and overlay images that its sets
// name, and the legacy property groups of older cases. Case.xml names both
// entries by attributes of its root, relative to the case folder.
//
// Images are looked up once per distinct name in a map ordered by name, and
// handed to the caller's image collection only when every one of them has
// been read: a texture that cannot be read leaves the image collection as
// it was, while the property sets stay with the caller. Names are the
// caller's texts, but the archive stores "a/b" and "a\b" as one entry: each
// entry is read once per call and its image shared by the names that reach
// it, so a case cannot make one call decode the same entry over and over
// by spelling its name in many ways.
//
// The legacy reader prepares the legacy groups in one walk over the child
// groups of the case group; a cut surface is checked for both block IDs and
// an active database before any block is looked up.

#include "KRFxInterface/KRODataKRFxInterface.h"

#include "Foundation/KROFile.h"
#include "Foundation/KROIFS.h"
#include "DataModel/KROImage.h"
#include "DataModel/KROImageCollection.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFx/KROKRFxTextureEntry.h"
#include "KRFxBlocks/KROKRFxIndexedFaceSetBlock.h"
#include "KRFx/KROKRFxInfoCase.h"
#include "KRFxProperties/KROKRFxLegacyProperties.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "KRFxProperties/KROKRFxPropDef.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "LegacyProperties/KROLegacyPartAttributes.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "Foundation/KRONodes.h"
#include "LegacyProperties/KROPropertyValue.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlPropertySetCollection.h"
#include "zvlRef.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <map>
#include <set>
#include <utility>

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

// The steps both legacy readers share: the case root and, when the case
// names a legacy entry, its groups read into the case group (*pbNamed
// tells). Null with the text of the failure otherwise.
const zvl::XmlElement* KRFxIfReadLegacyGroups(KRFxAccess* pAccess, int iCaseID, zvl::XmlDocument* pCaseDoc,
                                              KRLegacyPropertyGroupAPI* pViewCaseGroup, bool* pbNamed,
                                              zvl::String* psFailure)
{
    *pbNamed = false;
    KRFxInfoCase caseInfo;
    const zvl::XmlElement* pCaseRoot = KRFxIfReadCaseRoot(pAccess, iCaseID, &caseInfo, pCaseDoc, psFailure);
    if (!pCaseRoot) return nullptr;
    const KRString sEntry =
        KRZvlConvertApi::toKRString(pCaseRoot->getAttributeString(zvl::String("Properties"), zvl::String()));
    if (sEntry.IsBlank()) return pCaseRoot;

    zvl::ref<zvl::XmlDocument> propertiesDoc = zvl::XmlDocument::create();
    if (!pAccess->ReadXmlFile(caseInfo.m_sFolder + KRFxAccess::GetPathSeparator() + sEntry, propertiesDoc.p()))
    {
        *psFailure = zvl::String("Cannot read Properties.xml file for case ID %1").arg(iCaseID);
        return nullptr;
    }
    // What the legacy reader makes of the document's content is the answer;
    // it reports nothing of its own.
    KRKRFxLegacyProperties reader;
    static_cast<void>(reader.CreateProperties(*propertiesDoc, pViewCaseGroup));
    *pbNamed = true;
    return pCaseRoot;
}

// The images of one call by name, each archive entry read at most once:
// names that reach an entry already read share its image. Handed to an image
// collection in ascending order of names, each image once, named with the
// first of its names in that order.
class KRFxIfImageLoads
{
public:
    bool HasName(const zvl::String& sName) const { return m_byName.find(sName) != m_byName.end(); }

    // The image of the entry for the name: shared when the entry was read
    // before, else read now. False when it cannot be read.
    bool Load(KRFxAccess* pAccess, const KRString& sEntry, const zvl::String& sName)
    {
        if (HasName(sName)) return true;
        const int iEntry = pAccess->InternalFindFile(sEntry, KRFxAccess::SILENT);
        const auto known = iEntry >= 0 ? m_byEntry.find(iEntry) : m_byEntry.end();
        if (known != m_byEntry.end())
        {
            m_byName.emplace(sName, known->second);
            return true;
        }
        zvl::ref<KRRGBImage> pImage(new KRRGBImage);
        if (!pAccess->ReadImage(sEntry, pImage.p())) return false;
        pImage->SetName(KRZvlConvertApi::toKRString(sName));
        m_byName.emplace(sName, pImage);
        if (iEntry >= 0) m_byEntry.emplace(iEntry, pImage);
        return true;
    }

    void HandOver(KRImageCollection* pImageResources) const
    {
        std::set<const KRRGBImage*> handed;
        for (const auto& entry : m_byName)
        {
            if (!handed.insert(entry.second.p()).second) continue;
            entry.second->SetName(KRZvlConvertApi::toKRString(entry.first));
            pImageResources->AddImage(entry.second.p());
        }
    }

private:
    std::map<zvl::String, zvl::ref<KRRGBImage>> m_byName;
    std::map<int, zvl::ref<KRRGBImage>> m_byEntry;
};

// The navigation-cube face images of one call by archive entry, so that
// faces naming one entry share its image.
using KRFxIfCubeImages = std::map<int, zvl::ref<KRRefCountClass>>;

// The texture of a legacy part-attributes group under its current ID, read
// into the images unless it is blank or known; false for an unreadable one
// (its name in *psFailed).
bool KRFxIfLoadLegacyTexture(KRFxAccess* pAccess, KRLegacyPropertyGroupAPI* pGroup, KRFxIfImageLoads* pImages,
                             zvl::String* psFailed)
{
    const KRPropertyValue* pTextureProp = KRLegacyTakePartTexture(pGroup);
    if (!pTextureProp) return true;
    // The legacy reader types both IDs as texts.
    ZVL_ASSERT(pTextureProp->GetPropertyType() == KR_PT_STRING);
    const KRString sPath =
        pTextureProp->GetPropertyType() == KR_PT_STRING ? pTextureProp->GetString() : KRString();
    if (sPath.IsBlank()) return true;
    const zvl::String sName = KRZvlConvertApi::toString(sPath);
    if (pImages->Load(pAccess, sPath, sName)) return true;
    *psFailed = sName;
    return false;
}

// The face sets and node sets of one call by the pair of block IDs that
// names them: cut surfaces naming the same blocks share them, so a document
// cannot make one call copy a large node block once per group.
using KRFxIfCutSurfaces = std::map<std::pair<int, int>, std::pair<zvl::ref<KRIFS>, zvl::ref<KRNodes>>>;

// Gives a legacy cut-surface group its face set and nodes from the blocks of
// the active database that it names; false with the text of the failure.
bool KRFxIfLoadCutSurface(KRFxDatabase* pDatabase, KRLegacyPropertyGroupAPI* pGroup, int iCaseID,
                          KRFxIfCutSurfaces* pLoaded, zvl::String* psFailure)
{
    KRPropertyValue* pIFSValue = pGroup->GetPropertyByID(KR_PP_CU_PART_IFS_PTR);
    KRPropertyValue* pNodesValue = pGroup->GetPropertyByID(KR_PN_CU_NODES_PTR);
    const int iSurfaceID = pGroup->GetNumContextItems() > 1 ? pGroup->GetContext(1) : -1;
    const int iDatabaseID = pDatabase ? pDatabase->GetID() : -1;
    // Mended fault: both values were only asserted present, and the database
    // was not checked at all. A value that is missing or holds no block ID,
    // or no active database, names no block: the surface fails as for a
    // missing block, with block ID -1.
    const bool bIFSValue = pDatabase && pIFSValue && pIFSValue->GetPropertyType() == KR_PT_INT;
    const bool bNodesValue = pDatabase && pNodesValue && pNodesValue->GetPropertyType() == KR_PT_INT;
    const int iIFSBlockID = bIFSValue ? pIFSValue->GetInt() : -1;
    const int iNodesBlockID = bNodesValue ? pNodesValue->GetInt() : -1;
    auto* pIFSBlock =
        bIFSValue ? dynamic_cast<KRFxIndexedFaceSetBlock*>(pDatabase->GetBlockByID(KRFX_BLOCK_INDEXED_FACE_SET,
                                                                                   iIFSBlockID))
                  : nullptr;
    auto* pNodeBlock =
        bNodesValue ? dynamic_cast<KRFxNodeBlock*>(pDatabase->GetBlockByID(KRFX_BLOCK_NODES, iNodesBlockID))
                    : nullptr;
    if (!pIFSBlock)
    {
        *psFailure = zvl::String("Cannot find IFS block %1 for cut surface %2. (case ID %3) (DB ID %4)")
                         .arg(iIFSBlockID)
                         .arg(iSurfaceID)
                         .arg(iCaseID)
                         .arg(iDatabaseID);
        return false;
    }
    if (!pNodeBlock)
    {
        *psFailure = zvl::String("Cannot find nodes block %1 for cut surface %2. (case ID %3) (DB ID %4)")
                         .arg(iNodesBlockID)
                         .arg(iSurfaceID)
                         .arg(iCaseID)
                         .arg(iDatabaseID);
        return false;
    }
    const std::pair<int, int> key(iIFSBlockID, iNodesBlockID);
    auto loaded = pLoaded->find(key);
    if (loaded == pLoaded->end())
    {
        if (!pIFSBlock->ReadBlock() || !pNodeBlock->ReadBlock())
        {
            *psFailure = zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID);
            return false;
        }
        zvl::ref<KRNodes> pNodes(new KRNodes(false, false));
        if (pNodeBlock->GetNodes().GetNumItems() > 0)
        {
            KRVectorArray* pPositions = new KRVectorArray;
            pNodeBlock->GetNodes(pPositions);
            pNodes->SetNodeArray(pPositions);
        }
        zvl::ref<KRIFS> pIFS(pIFSBlock->GetIFS());
        if (!pIFS)
        {
            *psFailure = zvl::String("Error creating IFS for cut surface %1. (case ID %2) (DB ID %3)")
                             .arg(iSurfaceID)
                             .arg(iCaseID)
                             .arg(iDatabaseID);
            return false;
        }
        loaded = pLoaded->emplace(key, std::make_pair(pIFS, pNodes)).first;
    }
    // The values take their own references.
    pIFSValue->SetPointer(loaded->second.first.p());
    pNodesValue->SetPointer(loaded->second.second.p());
    return true;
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

KRString KRDataKRFxInterface::FindTextureEntry(const KRString& sImageName, const KRString& sCaseFolder)
{
    const KRString sRaw = KRFxTextureEntryName(sImageName, sCaseFolder, true);
    return m_pAccess && m_pAccess->IsFileInArchive(sRaw) ? sRaw : KRFxTextureEntryName(sImageName, sCaseFolder, false);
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
    KRFxIfImageLoads images;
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
        if (images.HasName(sName)) continue;

        const KRString sImageName = KRZvlConvertApi::toKRString(sName);
        const KRString sEntry = FindTextureEntry(sImageName, sCaseFolder);
        if (!images.Load(m_pAccess, sEntry, sName))
        {
            LogError(zvl::String("Error reading texture '%1'").arg(KRZvlConvertApi::toString(sEntry)),
                     ZVL_CODE_LOCATION);
            return;
        }
    }
    images.HandOver(pImageResources);
}

bool KRDataKRFxInterface::ReadLegacyPropertiesFromArchive(int iCaseID, KRLegacyPropertyGroupAPI* pViewCaseGroup)
{
    ZVL_ASSERT_RETURN(pViewCaseGroup && m_pAccess, false);
    zvl::ref<zvl::XmlDocument> caseDoc = zvl::XmlDocument::create();
    bool bNamed = false;
    zvl::String sFailure;
    if (!KRFxIfReadLegacyGroups(m_pAccess, iCaseID, caseDoc.p(), pViewCaseGroup, &bNamed, &sFailure))
    {
        LogError(sFailure, ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRDataKRFxInterface::GetLegacyCaseProperties(int iCaseID, KRLegacyPropertyGroupAPI* pViewCaseGroup,
                                                  KRImageCollection* pImageResources)
{
    ZVL_ASSERT_RETURN(pViewCaseGroup && m_pAccess, false);
    zvl::ref<zvl::XmlDocument> caseDoc = zvl::XmlDocument::create();
    bool bNamed = false;
    zvl::String sFailure;
    const zvl::XmlElement* pCaseRoot =
        KRFxIfReadLegacyGroups(m_pAccess, iCaseID, caseDoc.p(), pViewCaseGroup, &bNamed, &sFailure);
    if (!pCaseRoot)
    {
        LogError(sFailure, ZVL_CODE_LOCATION);
        return false;
    }
    if (!bNamed) return true;

    // The stored features carry their own settings.
    if (HasPreComputedFeatures())
    {
        for (int iClass : {KR_CT_CUTPLANE, KR_CT_ISO_SURFACE, KR_CT_ISO_VOLUME})
            pViewCaseGroup->RemoveAllGroupsOfType(iClass);
    }
    const zvl::XmlElement* pLogo = pCaseRoot->firstChildElement(zvl::String("Logo"));
    KRFxIfImageLoads images;
    KRFxIfCubeImages cubeImages;
    KRFxIfCutSurfaces cutSurfaces;
    KRLegacyPropertyGroupAPI* pViewSettings = nullptr;
    static const int s_aiCubeFaceIDs[] = {KR_PG_NC_POS_X_IMAGE, KR_PG_NC_NEG_X_IMAGE, KR_PG_NC_POS_Y_IMAGE,
                                          KR_PG_NC_NEG_Y_IMAGE, KR_PG_NC_POS_Z_IMAGE, KR_PG_NC_NEG_Z_IMAGE};
    const int iNumGroups = pViewCaseGroup->GetNumGroups();
    for (int i = 0; i < iNumGroups; ++i)
    {
        KRLegacyPropertyGroupAPI* pGroup = pViewCaseGroup->GetGroup(i);
        ZVL_ASSERT(pGroup);
        if (!pGroup) continue;
        switch (pGroup->GetClassType())
        {
        case KR_CT_PART_ATTRIBUTES:
        {
            // The legacy reader gives every group its class's context length.
            if (pGroup->GetNumContextItems() > 2) pGroup->SetContext(2, 0);
            zvl::String sFailed;
            if (!KRFxIfLoadLegacyTexture(m_pAccess, pGroup, &images, &sFailed))
            {
                LogError(zvl::String("Error reading texture '%1'").arg(sFailed), ZVL_CODE_LOCATION);
                return false;
            }
            KRLegacyCopyDeprecatedPartColors(pGroup);
            break;
        }
        case KR_CT_FRAME_GENERATOR_SETTINGS:
            pGroup->AddInt(KR_PI_FG_FEM_MODEL_IDS, 0, true);
            break;
        case KR_CT_CUT_SURFACE:
            if (!KRFxIfLoadCutSurface(m_pDatabase, pGroup, iCaseID, &cutSurfaces, &sFailure))
            {
                LogError(sFailure, ZVL_CODE_LOCATION);
                return false;
            }
            break;
        case KR_CT_NAVIGATION_CUBE:
            for (int iFaceID : s_aiCubeFaceIDs)
            {
                KRPropertyValue* pFace = pGroup->GetPropertyByID(iFaceID);
                // A face naming an entry read before shares its image.
                const int iEntry = pFace && pFace->GetPropertyType() == KR_PT_STRING
                                       ? m_pAccess->InternalFindFile(pFace->GetString(), KRFxAccess::SILENT)
                                       : -1;
                const auto known = iEntry >= 0 ? cubeImages.find(iEntry) : cubeImages.end();
                if (known != cubeImages.end())
                {
                    pFace->SetPointer(known->second.p());
                    continue;
                }
                if (!ImportRGBImageProperty(iCaseID, pFace)) return false;
                if (iEntry >= 0 && pFace->GetPointer()) cubeImages.emplace(iEntry, pFace->GetPointer());
            }
            break;
        case KR_CT_VIEW_SETTINGS:
            pViewSettings = pGroup;
            break;
        default:
            break;
        }
    }

    if (pLogo)
    {
        zvl::ref<KRLegacyPropertyGroupAPI> pNewViewSettings;
        if (!pViewSettings)
        {
            pNewViewSettings = new KRLegacyPropertyGroupAPI;
            pNewViewSettings->SetClassType(KR_CT_VIEW_SETTINGS);
            pNewViewSettings->SetID(pViewCaseGroup->GetUnusedGroupID());
            const bool bAdded = pViewCaseGroup->AddGroup(pNewViewSettings.p());
            ZVL_ASSERT(bAdded);
            pViewSettings = pNewViewSettings.p();
        }
        const KRString sLogoPath =
            KRZvlConvertApi::toKRString(pLogo->getAttributeString(zvl::String("ImageFilename"), zvl::String()));
        const KRString sLogoName = m_pAccess->GetFilename() + KRString(L"|") + sLogoPath;
        if (!images.Load(m_pAccess, sLogoPath, KRZvlConvertApi::toString(sLogoName)))
        {
            LogError(zvl::String("Unable to read texture image"), ZVL_CODE_LOCATION);
            return false;
        }
        pViewSettings->AddBool(KR_PB_VS_LO_LOGO_SHOW, true, true);
        pViewSettings->AddString(KR_PG_VS_LO_LOGO_IMAGE, sLogoName, true);
        pViewSettings->AddInt(KR_PI_VS_LO_LOGO_POSITION, pLogo->getAttributeInt(zvl::String("Position"), 2), true);
        pViewSettings->AddFloat(KR_PF_VS_LO_LOGO_XSCALE, pLogo->getAttributeFloat(zvl::String("ScaleX"), 1.0f), true);
        pViewSettings->AddFloat(KR_PF_VS_LO_LOGO_YSCALE, pLogo->getAttributeFloat(zvl::String("ScaleY"), 1.0f), true);
        pViewSettings->AddInt(KR_PI_VS_LO_LOGO_XOFFSET, pLogo->getAttributeInt(zvl::String("OffsetX"), 5), true);
        pViewSettings->AddInt(KR_PI_VS_LO_LOGO_YOFFSET, pLogo->getAttributeInt(zvl::String("OffsetY"), 5), true);
    }
    if (pImageResources) images.HandOver(pImageResources);
    return true;
}

bool KRDataKRFxInterface::ImportRGBImageProperty(int iCaseID, KRPropertyValue* pValue)
{
    ZVL_ASSERT_RETURN(m_pAccess, false);
    if (!pValue) return true;
    const KRString sPath = pValue->GetPropertyType() == KR_PT_STRING ? pValue->GetString() : KRString();
    if (sPath.IsBlank())
    {
        pValue->SetPointer(nullptr);
        return true;
    }
    zvl::ref<KRRGBImage> pImage(new KRRGBImage);
    if (!m_pAccess->ReadImage(sPath, pImage.p()))
    {
        LogError(zvl::String("Unable to read texture image"), ZVL_CODE_LOCATION);
        return false;
    }
    pImage->SetName(KRString::MakeFormWide(L"%d_%ls", iCaseID, ~KRGetFileName(sPath, true)));
    pValue->SetPointer(pImage.p());
    return true;
}
