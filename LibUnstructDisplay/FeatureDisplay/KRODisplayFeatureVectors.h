#pragma once

// KRDisplayFeatureVectors: the vector glyphs of a feature's result
// (cutting planes, isosurfaces, isovolumes, cut surfaces): the drawable made
// from the frame set's vector settings of the mapped vector result, and the
// shader program that draws it.

#include "Foundation/KROIdentifiers.h"
#include "zvlRef.h"

class KRColorLegend;
class KRFeatureExtractionResult;
class KRFrameSet;

namespace zvl {
class Drawable;
class ShaderProgram;
} // namespace zvl

class KRDisplayFeatureVectors
{
public:
    struct Glyphs
    {
        // Null when the result cannot make glyphs.
        zvl::ref<zvl::Drawable> drawable;
        // Null without a shader program factory.
        zvl::ref<zvl::ShaderProgram> program;
        // False when the frame set has no settings for the vector result
        // (asserted); nothing else is then made.
        bool bSettings = false;
    };

    // Visible and clamp ranges only where the settings enable them, the
    // current auto scale when autoscaling, colours by pLegend only in the
    // legend colour mode; values are passed in single precision.
    static Glyphs Create(KRFrameSet* pFrameSet, KRFeatureExtractionResult* pResult, KRResultID mapVectorID,
                         KRColorLegend* pLegend);
};
