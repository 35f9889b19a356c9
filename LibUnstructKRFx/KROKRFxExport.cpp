/*
 * Joins the folder and image name, unaltered, into one archive path.
 */
#include "KROKRFxExport.h"

#include "KRFx/KROKRFxAccess.h"

KRString KRFxExport::GetTextureFileName(const KRString& sImageName, const KRString& sCaseFolder, bool bRaw)
{
    const KRString sSeparator = KRFxAccess::GetPathSeparator();
    // The name comes without extension: "3" with bRaw false ends in "PartTexture_3.jpg".
    return sCaseFolder + sSeparator + KRString(L"Textures") + sSeparator + KRString(L"PartTexture_") + sImageName +
           KRString(bRaw ? L".raw" : L".jpg");
}
