/*
 * Brings part-attribute properties of a legacy group under other IDs, in place: the texture by
 * renumbering its property, the colours by adding them again under a second ID.
 */
#include "LegacyProperties/KROLegacyPartAttributes.h"

#include "Foundation/KROColor.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "LegacyProperties/KROPropertyValue.h"

#include "zvlAssert.h"

KRPropertyValue* KRLegacyTakePartTexture(KRLegacyPropertyGroupAPI* pGroup)
{
    ZVL_ASSERT_RETURN(pGroup, nullptr);
    KRPropertyValue* pTexture = pGroup->GetPropertyByID(KR_PS_PA_TX_TEXTURE_IMAGE_PTR);
    if (!pTexture) pTexture = pGroup->GetPropertyByID(KR_PS_PA_TX_TEXTURE_IMAGE_NAME);
    // The ID changes on the group's own property, so a texture found under the name ID is met by
    // the first lookup on a repeat call.
    if (pTexture) pTexture->SetID(KR_PS_PA_TX_TEXTURE_IMAGE_PTR);
    return pTexture;
}

void KRLegacyCopyDeprecatedPartColors(KRLegacyPropertyGroupAPI* pGroup)
{
    ZVL_ASSERT_RETURN(pGroup, );
    // Without this test a group lacking the diffuse colour would gain a default-constructed part
    // colour.
    if (pGroup->FindProperty(KR_PC_PA_DIFFUSE_FRONT) >= 0)
        pGroup->AddByteColor(KR_PC_PA_PART_COLOR, pGroup->GetByteColorByID(KR_PC_PA_DIFFUSE_FRONT, KRByteColor()),
                             true);
    if (pGroup->FindProperty(KR_PC_PA_DIFFUSE_BACK) >= 0)
        pGroup->AddByteColor(KR_PC_PA_PART_COLOR_BACK,
                             pGroup->GetByteColorByID(KR_PC_PA_DIFFUSE_BACK, KRByteColor()), true);
}
