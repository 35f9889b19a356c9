#pragma once

// How a cutting plane, cut surface, isosurface or isovolume is drawn: five
// values of their own (not the part's KRDrawStyle), with the keywords that
// the zipped format stores. The four attribute records share them.

class KRString;

enum KRFeatureDrawStyle : int
{
    KR_FEATURE_DS_SURFACE = 0,
    KR_FEATURE_DS_SURFACE_MESH = 1,
    KR_FEATURE_DS_SURFACE_OUTLINE_MESH = 2,
    KR_FEATURE_DS_LINE = 3,
    KR_FEATURE_DS_OUTLINE = 4
};

// Lower-cases a copy of the text and compares it exactly with the five
// keywords; no trimming. Any other text, the empty one included, is 0.
KRFeatureDrawStyle KRFeatureDrawStyleFromString(KRString sText);
// The keyword of the style; "surface" for 0 and for values outside 0..4.
KRString KRFeatureDrawStyleToString(int iDrawStyle);
