#pragma once

// Where a case keeps the texture images that its view properties name: the
// one rule that the case writer (which stores them) and the reader (which
// finds them again) share, so it lives with the archive layer below both.

#include "Foundation/KROString.h"
#include "KRFx/KROKRFxAccess.h"

// The archive path of the texture image of that name in the case folder:
// "<folder>\Textures\PartTexture_<name>.raw" for a raw image, else the same
// ending in ".jpg" (a JPEG image).
inline KRString KRFxTextureEntryName(const KRString& sImageName, const KRString& sCaseFolder, bool bRaw)
{
    const KRString sSeparator = KRFxAccess::GetPathSeparator();
    return sCaseFolder + sSeparator + KRString(L"Textures") + sSeparator + KRString(L"PartTexture_") + sImageName +
           KRString(bRaw ? L".raw" : L".jpg");
}
