// The stored visualization settings of a native file: the legacy property
// groups of its properties blocks, gathered under one view-case group and
// adapted to the engine, and the textures their part attributes name.
//
// The groups are the blocks' own groups, changed in place, so a second call
// on the same open file finds its changes made: the texture value already
// under its new id, and cut surfaces already holding their loaded face set
// and nodes, which are then kept rather than looked up again.

#include "KRFInterface/KRODataKRFInterface.h"

#include "Foundation/KROIFS.h"
#include "DataModel/KROImage.h"
#include "DataModel/KROImageCollection.h"
#include "KRF/KROKRFIndexedFaceSetBlock.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFPropertiesBlock.h"
#include "KRFBlocks/KROKRFTextureBlock.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "LegacyProperties/KROLegacyPartAttributes.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "Foundation/KRONodes.h"
#include "LegacyProperties/KROPropertyValue.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlRef.h"
#include "zvlString.h"

#include <map>
#include <memory>

namespace {

// Texture names as the engine's string type orders them.
struct StringLess
{
    bool operator()(const zvl::String& a, const zvl::String& b) const { return a < b; }
};

using TextureMap = std::map<zvl::String, zvl::ref<KRRGBImage>, StringLess>;

} // namespace

KRRGBImage* KRDataKRFInterface::LoadTexture(KRString sTextureName)
{
    ZVL_ASSERT_RETURN(m_pParser, nullptr);
    const int iNumBlocks = m_pParser->GetNumBlocks(KRF_TEXTURES);
    for (int i = 0; i < iNumBlocks; ++i)
    {
        auto* pBlock = dynamic_cast<KRFTextureBlock*>(m_pParser->GetBlockByIndex(KRF_TEXTURES, i));
        if (!pBlock || pBlock->GetImageCategory() != 0 || pBlock->GetName() != sTextureName || !pBlock->ReadBlock())
            continue;
        // The caller takes the new image over, unreferenced.
        std::unique_ptr<KRRGBImage> pImage(new KRRGBImage);
        if (!pBlock->GetTextureData() ||
            !pImage->SetRGBData(pBlock->GetTextureData(), pBlock->GetSizeX(), pBlock->GetSizeY()))
            continue;
        pImage->SetName(pBlock->GetName());
        return pImage.release();
    }
    return nullptr;
}

bool KRDataKRFInterface::LoadCutSurface(KRLegacyPropertyGroupAPI* pGroup)
{
    KRPropertyValue* pIFSValue = pGroup->GetPropertyByID(KR_PP_CU_PART_IFS_PTR);
    KRPropertyValue* pNodesValue = pGroup->GetPropertyByID(KR_PN_CU_NODES_PTR);
    const int iSurfaceID = pGroup->GetContext(1);
    // A group of an earlier call holds its face set and nodes already.
    if (pIFSValue && pNodesValue && pIFSValue->GetPropertyType() == KR_PT_REF_POINTER &&
        pNodesValue->GetPropertyType() == KR_PT_REF_POINTER)
        return true;
    // Mended fault: both values were only asserted present before they were
    // read. A value that is missing or holds no block id names no block, so
    // the surface cannot be loaded.
    const bool bIFSValue = pIFSValue && pIFSValue->GetPropertyType() == KR_PT_INT;
    const bool bNodesValue = pNodesValue && pNodesValue->GetPropertyType() == KR_PT_INT;
    const int iIFSBlockID = bIFSValue ? pIFSValue->GetInt() : -1;
    const int iNodeBlockID = bNodesValue ? pNodesValue->GetInt() : -1;
    auto* pIFSBlock = bIFSValue
                          ? dynamic_cast<KRFIndexedFaceSetBlock*>(m_pParser->GetBlock(KRF_INDEXEDFACESET, iIFSBlockID))
                          : nullptr;
    auto* pNodeBlock =
        bNodesValue ? dynamic_cast<KRFNodeBlock*>(m_pParser->GetBlock(KRF_NODES, iNodeBlockID)) : nullptr;
    if (!pIFSBlock)
    {
        LogError(zvl::String("Not able to read IFS block %1 for cut surface %2").arg(iIFSBlockID).arg(iSurfaceID),
                 ZVL_CODE_LOCATION);
        return false;
    }
    if (!pNodeBlock)
    {
        LogError(zvl::String("Not able to read Nodes block %1 for cut surface %2").arg(iNodeBlockID).arg(iSurfaceID),
                 ZVL_CODE_LOCATION);
        return false;
    }
    if (!pIFSBlock->ReadBlock() || !pNodeBlock->ReadBlock() || !pNodeBlock->GetNodes())
    {
        LogError(zvl::String("Error reading block."), ZVL_CODE_LOCATION);
        return false;
    }
    zvl::ref<KRNodes> pNodes(new KRNodes(false, false));
    pNodes->CopyNodeArray(*pNodeBlock->GetNodes());
    zvl::ref<KRIFS> pIFS(pIFSBlock->GetIFS());
    if (!pIFS)
    {
        LogError(zvl::String("Error creating IFS for cut surface"), ZVL_CODE_LOCATION);
        return false;
    }
    // The values take their own references.
    pIFSValue->SetPointer(pIFS.p());
    pNodesValue->SetPointer(pNodes.p());
    return true;
}

bool KRDataKRFInterface::GetLegacyProperties(KRLegacyPropertyGroupAPI* pViewCaseGroup, KRImageCollection* pImages)
{
    ZVL_ASSERT_RETURN(pViewCaseGroup && m_pParser, false);
    const int iNumBlocks = m_pParser->GetNumBlocks(KRF_PROPERTIES);
    if (iNumBlocks == 0)
        return false;
    pViewCaseGroup->SetID(1);
    pViewCaseGroup->SetClassType(KR_CT_VIEW_CASE);
    const bool bFeatures = HasPreComputedFeatures();
    TextureMap textures;
    for (int i = 0; i < iNumBlocks; ++i)
    {
        auto* pPropBlock = dynamic_cast<KRFPropertiesBlock*>(m_pParser->GetBlockByIndex(KRF_PROPERTIES, i));
        ZVL_ASSERT_RETURN(pPropBlock, false);
        // A block that fails to read gives its group as far as it was read.
        static_cast<void>(pPropBlock->ReadBlock());
        KRLegacyPropertyGroupAPI* pGroup = pPropBlock->GetProperties();
        ZVL_ASSERT_RETURN(pGroup, false);
        const int iClass = pGroup->GetClassType();
        // The features' own readers serve these groups.
        if (bFeatures && (iClass == KR_CT_CUTPLANE || iClass == KR_CT_ISO_SURFACE))
            continue;
        if (iClass == KR_CT_PART_ATTRIBUTES)
        {
            if (pGroup->GetNumContextItems() > 2)
                pGroup->SetContext(2, 0);
            KRPropertyValue* pTextureProp = KRLegacyTakePartTexture(pGroup);
            // Mended fault: a texture name of another type than text reached
            // an assertion, which file data must not reach.
            if (pTextureProp && pTextureProp->GetPropertyType() != KR_PT_STRING)
            {
                LogError(zvl::String("Texture name of the part attributes (block ID %1) is no text")
                             .arg(pPropBlock->GetID()),
                         ZVL_CODE_LOCATION);
                return false;
            }
            if (pTextureProp)
            {
                const KRString sName = pTextureProp->GetAsString();
                const zvl::String sKey = KRZvlConvertApi::toString(sName);
                if (!sName.IsBlank() && textures.find(sKey) == textures.end())
                {
                    zvl::ref<KRRGBImage> pImage(LoadTexture(sName));
                    if (!pImage)
                    {
                        LogError(zvl::String("Error reading texture '%1'").arg(sKey), ZVL_CODE_LOCATION);
                        return false;
                    }
                    pImage->SetName(sName);
                    textures.emplace(sKey, pImage);
                }
            }
        }
        else if (iClass == KR_CT_FRAME_GENERATOR_SETTINGS)
        {
            pGroup->AddInt(KR_PI_FG_FEM_MODEL_IDS, 0, true);
        }
        else if (iClass == KR_CT_CUT_SURFACE)
        {
            if (!LoadCutSurface(pGroup))
                return false;
        }
        if (iClass == KR_CT_PART_ATTRIBUTES)
            KRLegacyCopyDeprecatedPartColors(pGroup);
        pViewCaseGroup->AddGroup(pGroup);
    }
    if (pImages)
    {
        for (const auto& entry : textures)
            pImages->AddImage(entry.second.p());
    }
    return true;
}
