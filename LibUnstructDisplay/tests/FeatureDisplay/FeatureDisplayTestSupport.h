/*
 * Lets a test ask which kind of effect a drawn part received, without reading the effect itself.
 * FrameSetRecording plugs the recorder into a frame set; each effect made through a non-const
 * creator is then an empty zvl::Effect whose address leads back to its kind and options. The
 * helpers below it supply what drawing needs: a legend and vector settings matched by result id,
 * and strips of triangles with optional values. A strip has to exist before values are added,
 * since their number comes from its vertex array.
 */
#pragma once

// What the feature display tests share: an effect factory that records what
// each effect was made for, a frame set using it, a legend for a result and
// small triangle results.

#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KRORealArray.h"
#include "KROTextureAttributes.h"
#include "Foundation/KROVectorArray.h"
#include "DisplayModel/KROVectorSettings.h"
#include "KROZvlEffectFactory.h"
#include "KROZvlEffectOptions.h"
#include "zvlEffect.h"
#include "zvlOpenGLCapabilities.h"

#include <map>
#include <string>
#include <vector>

namespace featuretest {

// Each effect it makes is remembered with its kind ("triangles", "fringe
// triangles", "textured", "lines", "fringe lines") and its options.
class FeatureEffectRecorder : public KRZvlEffectFactory
{
public:
    // The defaults also stand for the creators that take no options: a "lines" effect reads as
    // opaque, alpha 1 and not highlighted.
    struct Made
    {
        std::string kind;
        bool bTransparent = false;
        float fAlpha = 1.0f;
        bool bHighlight = false;
        int iPlane = -1; // textured: the projection plane
    };

    // The pointer leads into the map. Entries of a std::map stay where they are when others are
    // added, so it remains good while the recorder lives.
    const Made* Find(const zvl::Effect* pEffect) const
    {
        const auto it = m_made.find(pEffect);
        return it != m_made.end() ? &it->second : nullptr;
    }
    // Three outcomes: the recorded kind, "other" for an effect this recorder did not note, and
    // "none" for a null pointer.
    std::string KindOf(const zvl::Effect* pEffect) const
    {
        const Made* pMade = Find(pEffect);
        return pMade ? pMade->kind : (pEffect ? "other" : "none");
    }

    zvl::ref<zvl::Effect> createNormalTriangles(KRRGBColor const&, float, KRZvlEffectOptions const& o) override
    {
        return Record("triangles", &o);
    }
    zvl::ref<zvl::Effect> createTwoSidedNormalTriangles(KRRGBColor const&, KRRGBColor const&, float,
                                                        KRZvlEffectOptions const& o) override
    {
        return Record("two-sided", &o);
    }
    zvl::ref<zvl::Effect> createScalarFringesTriangles(KRColorLegend*, KRZvlEffectOptions const& o) override
    {
        return Record("fringe triangles", &o);
    }
    zvl::ref<zvl::Effect> createTexturedTriangles(KRRGBColor const&, KRTextureAttributes* pTexture,
                                                  KRZvlEffectOptions const& o) override
    {
        zvl::ref<zvl::Effect> effect = Record("textured", &o);
        // Record has already made the entry, so this only adds the plane to it. Without texture
        // attributes the plane stays -1.
        m_made[effect.p()].iPlane = pTexture ? pTexture->GetPlane() : -1;
        return effect;
    }
    zvl::ref<zvl::Effect> createZBufferOnlyTriangles() override { return Record("zbuffer", nullptr); }
    zvl::ref<zvl::Effect> createNormalLines(KRRGBColor const&, int) override { return Record("lines", nullptr); }
    zvl::ref<zvl::Effect> createScalarFringesLines(KRColorLegend*, int) override
    {
        return Record("fringe lines", nullptr);
    }
    zvl::ref<zvl::Effect> createNormalPoints(KRRGBColor const&, int) override { return Record("points", nullptr); }
    zvl::ref<zvl::Effect> createScalarFringesPoints(KRColorLegend*, int) override
    {
        return Record("fringe points", nullptr);
    }
    // The const creators cannot write to the maps, so their effects go unrecorded and KindOf
    // answers "other" for them.
    zvl::ref<zvl::Effect> createNormalTrianglesConst(KRRGBColor const&, float, KRZvlEffectOptions const&) const override
    {
        return new zvl::Effect;
    }
    zvl::ref<zvl::Effect> createScalarFringesTrianglesConst(KRColorLegend const*,
                                                            KRZvlEffectOptions const&) const override
    {
        return new zvl::Effect;
    }
    zvl::ref<zvl::Effect> createNormalLinesConst(KRRGBColor const&, int) const override { return new zvl::Effect; }
    zvl::ref<zvl::Effect> createScalarFringesLinesConst(KRColorLegend const*, int) const override
    {
        return new zvl::Effect;
    }

private:
    zvl::ref<zvl::Effect> Record(const char* pszKind, const KRZvlEffectOptions* pOptions)
    {
        // A new effect for each call, even with equal arguments, so that two parts never share an
        // entry.
        zvl::ref<zvl::Effect> effect(new zvl::Effect);
        Made made;
        made.kind = pszKind;
        // Null options leave the defaults of Made in place.
        if (pOptions)
        {
            made.bTransparent = pOptions->transparent();
            made.fAlpha = pOptions->alpha();
            made.bHighlight = pOptions->highlight();
        }
        m_made[effect.p()] = made;
        m_effects.push_back(effect);
        return effect;
    }

    // Keyed by address. If a recorded effect were freed, a later one could be created at the same
    // address and take over its entry, which is why the list below holds a reference to each.
    std::map<const zvl::Effect*, Made> m_made;
    std::vector<zvl::ref<zvl::Effect>> m_effects; // keeps the keys alive
};

// A frame set drawing through the recording factory in the fixed-function
// pipeline (no shader program factory).
inline zvl::ref<KRFrameSet> FrameSetRecording(FeatureEffectRecorder* pFactory, bool bFixedFunction = true)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    zvl::OpenGLCapabilities capabilities;
    // Passing false declares a context that supports neither pipeline, as the shader based one is
    // switched off in any case.
    capabilities.setSupportsFixedFunction(bFixedFunction);
    capabilities.setSupportsShaderBasedPipeline(false);
    // The same recorder fills all four factory places, so an effect is noted whichever of them it
    // is requested from.
    frameSet->ConfigureRenderingCapabilities(capabilities, pFactory, nullptr, pFactory, nullptr, pFactory, nullptr,
                                             pFactory, nullptr);
    return frameSet;
}

// A scalar legend over [0, 10] for the result, owned by the frame set.
inline KRColorLegend* AddScalarLegend(KRFrameSet* pFrameSet, KRResultID id)
{
    KRColorLegend* pLegend = new KRColorLegend;
    // Type, result id and range are set before the legend is handed over, so the handler receives
    // it complete.
    pLegend->SetType(KRLegendType(0));
    pLegend->SetTypeID(id);
    pLegend->SetRange(KRRealRange(0.0, 10.0), true);
    pFrameSet->GetLegendHandler()->AddLegend(pLegend);
    return pLegend;
}

inline void AddVectorSettings(KRFrameSet* pFrameSet, KRResultID id)
{
    // The local reference ends with this function; from then on the settings live by whatever
    // reference the frame set holds.
    zvl::ref<KRVectorSettings> settings = new KRVectorSettings;
    settings->SetResultID(id);
    pFrameSet->AddVectorSettings(settings.p());
}

// A strip of unit squares along x starting at x0 (height y0 to y0 + 1,
// z = 0), two triangles per square: (0, 1, 2) lower right, (0, 2, 3) upper
// left; triangle k's source element is 100 + k.
inline KRFeatureExtractionResult* SquareStrip(float x0, float y0, int nSquares)
{
    // The result comes back as a raw pointer that nothing here deletes, so the caller has to hand
    // it on or hold it.
    KRFeatureExtractionResult* pResult = new KRFeatureExtractionResult;
    std::vector<zvl::Vec3f> v;
    std::vector<unsigned int> tri, src;
    for (int k = 0; k < nSquares; ++k)
    {
        const float x = x0 + static_cast<float>(k);
        // Index of the square's first vertex. Squares share no vertices, even along a common side:
        // the second one uses vertices 4 to 7 with triangles (4, 5, 6) and (4, 6, 7).
        const unsigned int b = static_cast<unsigned int>(v.size());
        v.insert(v.end(), {{x, y0, 0}, {x + 1, y0, 0}, {x + 1, y0 + 1, 0}, {x, y0 + 1, 0}});
        tri.insert(tri.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        // Two triangles per square, so square 1 gets the source elements 102 and 103.
        src.push_back(100 + 2 * k);
        src.push_back(101 + 2 * k);
    }
    pResult->SetVertexArray(new zvl::Array<zvl::Vec3f>(v.data(), v.size()));
    pResult->trianglesIndices = new zvl::Array<unsigned int>(tri.data(), tri.size());
    pResult->trianglesSourceElementIndices = new zvl::Array<unsigned int>(src.data(), src.size());
    return pResult;
}

// Node scalars 1, 2, 3, ... on every vertex.
inline void AddNodeScalars(KRFeatureExtractionResult* pResult)
{
    KRDataPartScalarResult* pScalars = new KRDataPartScalarResult;
    pScalars->SetResultMapping(KRFEM_RESMAPPING_NODES);
    KRRealArray* pValues = new KRRealArray;
    // One value per vertex, so the vertex array must be set by now. A strip of one square gets 1
    // to 4.
    for (size_t i = 0; i < pResult->vertexArray->size(); ++i) pValues->AddGrow(1.0 + static_cast<double>(i));
    pScalars->SetResults(pValues);
    // Has to follow SetResults, as the minimum and maximum come from the values just stored.
    pScalars->RecomputeMinMax();
    pResult->pDataScl = pScalars;
}

// Node vectors (1, 0, 0) on every vertex.
inline void AddNodeVectors(KRFeatureExtractionResult* pResult)
{
    KRDataPartVectorResult* pVectors = new KRDataPartVectorResult;
    pVectors->SetResultMapping(KRFEM_RESMAPPING_NODES);
    KRVectorArray* pArray = new KRVectorArray;
    // The count must match the vertices because the mapping is by node.
    for (size_t i = 0; i < pResult->vertexArray->size(); ++i) pArray->AddGrow(KRVector(1, 0, 0));
    pVectors->SetVectors(pArray);
    pResult->pDataVec = pVectors;
}

} // namespace featuretest
