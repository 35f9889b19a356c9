/*
 * Translates draw styles to and from their keywords through one table indexed by the enum value,
 * so a new style needs its keyword at the matching position.
 */
#include "Features/KROFeatureDrawStyle.h"

#include "Foundation/KROString.h"

// In value order: the keyword of style i is entry i.
static const char* const s_apszFeatureDrawStyleKeywords[] = {"surface", "surface_mesh", "surface_outline_mesh",
                                                             "line", "outline"};
static const int s_nFeatureDrawStyleKeywords =
    int(sizeof(s_apszFeatureDrawStyleKeywords) / sizeof(s_apszFeatureDrawStyleKeywords[0]));

KRFeatureDrawStyle KRFeatureDrawStyleFromString(KRString sText)
{
    sText.ToLower();
    for (int i = 0; i < s_nFeatureDrawStyleKeywords; ++i)
    {
        if (sText == KRString(s_apszFeatureDrawStyleKeywords[i]))
            return KRFeatureDrawStyle(i);
    }
    return KR_FEATURE_DS_SURFACE;
}

KRString KRFeatureDrawStyleToString(int iDrawStyle)
{
    // Checked before the lookup because -1 or 5 would read outside the five entries; both give
    // "surface".
    if (iDrawStyle < 0 || iDrawStyle >= s_nFeatureDrawStyleKeywords)
        iDrawStyle = KR_FEATURE_DS_SURFACE;
    return KRString(s_apszFeatureDrawStyleKeywords[iDrawStyle]);
}
