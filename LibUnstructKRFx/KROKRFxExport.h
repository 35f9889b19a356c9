#pragma once

// KRFxExport: the writer of KRFx cases. What is here so far is the one rule
// that the writer and the reader share: where a case keeps the texture
// images that its view properties name.

#include "Foundation/KROString.h"

class KRFxExport
{
public:
    // The archive path of the texture image of that name in the case folder:
    // "<folder>\Textures\PartTexture_<name>.raw" for a raw image, else the
    // same ending in ".jpg" (a JPEG image).
    static KRString GetTextureFileName(const KRString& sImageName, const KRString& sCaseFolder, bool bRaw);
};
