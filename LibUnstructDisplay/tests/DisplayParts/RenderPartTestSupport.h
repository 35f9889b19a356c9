/*
 * Builds a small display part by hand, with a factory that remembers its effects, so that
 * render-part tests can check which parts were made and with which effects. The fixture's
 * constructor puts the recording factory into the frame set, then fills the element data, the
 * index arrays and the vertices, all of which must agree on the same node and element numbers. A
 * test changes attributes or adds fringes, calls Update, and then reads the outcome through Parts
 * and Find. An effect found on a part leads back to its creation arguments through the factory's
 * Of, which matches by address.
 */
#pragma once

// The render-part tests' small display part and an effect factory that
// records which effect it made for what. The part, in a frame of a frame set
// configured for the fixed-function pipeline (so the recording factory
// serves): nodes n0..n4; triangles (n0 n1 n2) and (n0 n2 n3) from triangle
// elements 0 and 1 over vertices v0..v3 on n0..n3; one segment over two
// line vertices on n3 n4 from beam element 2; one point vertex on n4 from
// element 2; element mesh (5 edges) and outline (4 edges) over the triangle
// vertices.

#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartResults.h"
#include "KROZvlEffectFactory.h"
#include "KROZvlEffectOptions.h"
#include "zvlEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace renderparttest {

// Arguments a create function does not take are stored as neutral values: black for the color,
// null for the legend, default options and 0 for the width. A test comparing one of these fields
// should therefore look at kind first.
struct EffectCall
{
    std::string kind;
    KRByteColor color;
    // Not owned, kept for comparing identity with the legend the test set up.
    const KRColorLegend* legend = nullptr;
    KRZvlEffectOptions options;
    // Holds the line width for lines and the size for points; triangle effects record 0.
    int width = 0;
};

// Each create call makes a plain effect and records the call.
class RecordingEffectFactory : public KRZvlEffectFactory
{
public:
    // The call that made the effect; kind "none" for an effect it did not make.
    EffectCall Of(const zvl::Effect* pEffect) const
    {
        // Matches by address. The references held in m_calls keep recorded effects alive, so the
        // address of an earlier effect cannot be reused by a later one and lead to the wrong call.
        for (const auto& entry : m_calls)
        {
            if (entry.first.p() == pEffect)
                return entry.second;
        }
        EffectCall none;
        none.kind = "none";
        return none;
    }

    zvl::ref<zvl::Effect> createNormalTriangles(KRRGBColor const& color, float, KRZvlEffectOptions const& o) override
    {
        return Make("normalTriangles", KRByteColor(color), nullptr, o, 0);
    }
    // The front color alone is recorded; the back color and the float are dropped, so a test
    // cannot check them through Of.
    zvl::ref<zvl::Effect> createTwoSidedNormalTriangles(KRRGBColor const& front, KRRGBColor const&, float,
                                                        KRZvlEffectOptions const& o) override
    {
        return Make("twoSidedTriangles", KRByteColor(front), nullptr, o, 0);
    }
    zvl::ref<zvl::Effect> createScalarFringesTriangles(KRColorLegend* legend, KRZvlEffectOptions const& o) override
    {
        return Make("fringeTriangles", KRByteColor(0, 0, 0), legend, o, 0);
    }
    zvl::ref<zvl::Effect> createTexturedTriangles(KRRGBColor const& color, KRTextureAttributes*,
                                                  KRZvlEffectOptions const& o) override
    {
        return Make("texturedTriangles", KRByteColor(color), nullptr, o, 0);
    }
    zvl::ref<zvl::Effect> createZBufferOnlyTriangles() override
    {
        return Make("zBufferOnly", KRByteColor(0, 0, 0), nullptr, KRZvlEffectOptions(), 0);
    }
    zvl::ref<zvl::Effect> createNormalLines(KRRGBColor const& color, int width) override
    {
        return Make("normalLines", KRByteColor(color), nullptr, KRZvlEffectOptions(), width);
    }
    zvl::ref<zvl::Effect> createScalarFringesLines(KRColorLegend* legend, int width) override
    {
        return Make("fringeLines", KRByteColor(0, 0, 0), legend, KRZvlEffectOptions(), width);
    }
    zvl::ref<zvl::Effect> createNormalPoints(KRRGBColor const& color, int size) override
    {
        return Make("normalPoints", KRByteColor(color), nullptr, KRZvlEffectOptions(), size);
    }
    zvl::ref<zvl::Effect> createScalarFringesPoints(KRColorLegend* legend, int size) override
    {
        return Make("fringePoints", KRByteColor(0, 0, 0), legend, KRZvlEffectOptions(), size);
    }
    // The const variants cannot append to m_calls, which is not mutable. Their effects stay
    // unrecorded, and Of answers "none" for them.
    zvl::ref<zvl::Effect> createNormalTrianglesConst(KRRGBColor const&, float, KRZvlEffectOptions const&) const override
    {
        return new zvl::Effect;
    }
    zvl::ref<zvl::Effect> createScalarFringesTrianglesConst(KRColorLegend const*, KRZvlEffectOptions const&) const override
    {
        return new zvl::Effect;
    }
    zvl::ref<zvl::Effect> createNormalLinesConst(KRRGBColor const&, int) const override { return new zvl::Effect; }
    zvl::ref<zvl::Effect> createScalarFringesLinesConst(KRColorLegend const*, int) const override
    {
        return new zvl::Effect;
    }

private:
    // The common end of the recording create functions. A new effect is made per call and stored
    // with its arguments before it is returned, so two calls with equal arguments still give two
    // entries that Of can tell apart.
    zvl::ref<zvl::Effect> Make(const char* kind, const KRByteColor& color, const KRColorLegend* legend,
                               const KRZvlEffectOptions& options, int width)
    {
        zvl::ref<zvl::Effect> effect = new zvl::Effect;
        EffectCall call;
        call.kind = kind;
        call.color = color;
        call.legend = legend;
        call.options = options;
        call.width = width;
        m_calls.emplace_back(effect, call);
        return effect;
    }

    std::vector<std::pair<zvl::ref<zvl::Effect>, EffectCall>> m_calls;
};

inline zvl::Array<unsigned int>* RenderUIntArray(const std::vector<unsigned int>& values)
{
    return new zvl::Array<unsigned int>(values.data(), values.size());
}

inline KRVizDataVertices::VertexArray* RenderVertices(const std::vector<zvl::Vector3<float>>& values)
{
    return new KRVizDataVertices::VertexArray(values.data(), values.size());
}

// A scalar result with the values in its own mapping.
inline KRPartScalarResult* ScalarResultOf(const KRResultID& id, const std::vector<double>& values,
                                          KRFEMResultMappingType mapping)
{
    // The ID belongs to the part result, while values, mapping and range belong to the data object
    // inside it. The number of values is not checked against the mapping here, so the caller has
    // to supply one per node or per element as the mapping demands.
    KRPartScalarResult* pResult = new KRPartScalarResult;
    pResult->SetID(id);
    KRDataPartScalarResult* pData = new KRDataPartScalarResult;
    KRRealArray afValues;
    for (double f : values)
        afValues.AddGrow(f);
    pData->CopyResults(afValues);
    pData->SetResultMapping(mapping);
    // The range is derived from the values, so it is recomputed after they have been copied in.
    pData->RecomputeMinMax();
    pResult->SetDataScalarPart(pData);
    return pResult;
}

// A generated legend of type 0 for the result, levels of one unit over
// 0..10, handed to the frame set's legend handler.
inline KRColorLegend* RenderLegendOf(KRFrameSet* pFrameSet, const KRResultID& id)
{
    // The settings come before Generate, which builds the legend from them. Ten levels over 0..10
    // make each level one unit wide, so a value such as 3.5 falls in the level from 3 to 4.
    KRColorLegend* pLegend = new KRColorLegend;
    pLegend->SetType(KRLegendType(0));
    pLegend->SetTypeID(id);
    pLegend->SetRange(KRRealRange(0.0, 10.0), true);
    pLegend->SetMode(KR_LEGEND_LEVELS);
    pLegend->SetNumLevels(10, true);
    pLegend->Generate();
    pFrameSet->GetLegendHandler()->AddLegend(pLegend);
    return pLegend;
}

struct RenderPartFixture
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    zvl::ref<RecordingEffectFactory> factory = new RecordingEffectFactory;
    // Plain pointers to the frame and part that the constructor installs in the frame set; use
    // them while the fixture, and with it frameSet, is alive.
    KRFrame* pFrame = nullptr;
    KRPart* pPart = nullptr;
    zvl::ref<KRDataFEMPart> dataPart = new KRDataFEMPart;
    zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
    zvl::ref<KRVizDataVertices> vertices = new KRVizDataVertices;

    // With bWithOutline false the outline indices stay unset while the element mesh is still
    // there, which lets a test see what happens to a part without an outline.
    explicit RenderPartFixture(bool bWithOutline = true)
    {
        zvl::OpenGLCapabilities capabilities;
        capabilities.setSupportsFixedFunction(true);
        // The same factory is passed in two argument positions, so effects requested through
        // either one end up in the same record.
        frameSet->ConfigureRenderingCapabilities(capabilities, factory.p(), nullptr, factory.p(), nullptr, nullptr,
                                                 nullptr, nullptr, nullptr);
        // The part and frame counts are set before slot 0 is filled, first in the frame set and
        // then in the frame.
        frameSet->SetNumParts(1);
        frameSet->SetNumFrames(1);
        pFrame = frameSet->CreateFrame();
        frameSet->SetFrame(0, pFrame);
        pFrame->SetNumParts(1);
        pPart = frameSet->CreatePart();
        pFrame->SetPart(0, pPart);
        pPart->SetPartIndex(0);
        // The last number, 9, is the ID that the data part receives below; change both together.
        pPart->SetID(KRPartInstanceID(1, 3, 5, 9));

        KRDataFEMElements* pElements = new KRDataFEMElements;
        const int aiTri0[] = {0, 1, 2};
        const int aiTri1[] = {0, 2, 3};
        const int aiBeam[] = {3, 4};
        // The order of these calls gives the elements their indices 0, 1 and 2, which the source
        // element arrays below refer to. The checks are EXPECT because the fatal ASSERT macros
        // cannot be used in a constructor, so a failure is reported and the setup goes on.
        EXPECT_TRUE(pElements->AddElement(KRFEM_TRIANGLES, aiTri0, 3, -1, -1));
        EXPECT_TRUE(pElements->AddElement(KRFEM_TRIANGLES, aiTri1, 3, -1, -1));
        EXPECT_TRUE(pElements->AddElement(KRFEM_BEAMS, aiBeam, 2, -1, -1));
        dataPart->SetElements(pElements);
        dataPart->SetID(9);
        pPart->SetDataPart(dataPart.p());

        // The second argument is the highest vertex index in use, 3 for v0..v3, not the vertex
        // count 4.
        ifs->setTriangleIndices(RenderUIntArray({0, 1, 2, 0, 2, 3}), 3);
        ifs->trianglesVertexOrigIndices = RenderUIntArray({0, 1, 2, 3});
        ifs->trianglesSourceElementIndices = RenderUIntArray({0, 1});
        const unsigned char aubSurfaces[] = {0, 0};
        ifs->trianglesSourceElementSurfaceLocalIndices = new zvl::Array<unsigned char>(aubSurfaces, 2);
        // Two entries make an edge. The diagonal 2-0 shared by both triangles is listed once here
        // and is missing from the outline below, which accounts for five edges against four.
        ifs->setElementMeshIndices(RenderUIntArray({0, 1, 1, 2, 2, 0, 2, 3, 3, 0}));
        if (bWithOutline)
            ifs->setOutlineMeshIndices(RenderUIntArray({0, 1, 1, 2, 2, 3, 3, 0}));
        ifs->linesIndices = RenderUIntArray({0, 1});
        // Lines and points number their own vertices from 0, and these arrays lead back to the
        // nodes: line vertex 1 is node 4, and so is point vertex 0.
        ifs->linesVertexOrigIndices = RenderUIntArray({3, 4});
        ifs->linesSourceElementIndices = RenderUIntArray({2});
        ifs->pointsIndices = RenderUIntArray({0});
        ifs->pointsVertexOrigIndices = RenderUIntArray({4});
        ifs->pointsSourceElementIndices = RenderUIntArray({2});
        pPart->SetVizDataIFS(ifs.p());

        // A unit square in z = 0, with both triangles running counter-clockwise seen from +z. The
        // normals are computed afterwards because they need these positions as well as the
        // triangle indices.
        vertices->setTrianglesVertexArray(RenderVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
        vertices->computeTriangleNormals(ifs->trianglesIndices());
        vertices->linesVertexArray = RenderVertices({{0, 1, 0}, {2, 2, 0}});
        vertices->pointsVertexArray = RenderVertices({{2, 2, 0}});
        pPart->SetVizDataVertices(vertices.p());
    }

    // Index 0 must stay equal to the part index set in the constructor, or the tests would change
    // the attributes of another part.
    KRFrameSetPartAttributes& Attributes() { return *frameSet->GetPartAttributes(0); }
    KRPartAttributes& General() { return Attributes().GetPartAttributes(); }

    // Passes on the attributes that Attributes and General expose, so changes made through them
    // have to come before this call to count in it.
    bool Update() { return pPart->UpdateZvlParts(frameSet.p(), &Attributes(), nullptr, 0); }

    // A generated legend of type 0 for the result, levels of one unit over
    // 0..10, and the result as the part's fringes.
    KRColorLegend* AddFringes(const KRResultID& id, const std::vector<double>& values,
                              KRFEMResultMappingType mapping)
    {
        // The legend, the scalar result and the generator's fringe result must carry the same ID
        // to belong together. The returned pointer is the one to compare with EffectCall::legend.
        KRColorLegend* pLegend = RenderLegendOf(frameSet.p(), id);
        pPart->SetScalarResult(ScalarResultOf(id, values, mapping));
        Attributes().GetScalarAttributes().SetFringes(true);
        frameSet->GetGenerator()->SetFringeResultID(id);
        return pLegend;
    }

    // Name and kind of each render part in bundle order.
    std::vector<std::pair<std::string, int>> Parts() const
    {
        std::vector<std::pair<std::string, int>> parts;
        const KRVizPartBundle& bundle = pPart->GetVizPartBundle();
        for (size_t i = 0; i < bundle.partCount(); ++i)
            parts.emplace_back(bundle.part(i)->name(), int(bundle.partType(i)));
        return parts;
    }

    // The first render part of the name (without the "PartIdx" prefix).
    zvl::Part* Find(const std::string& name) const
    {
        KRVizPartBundle& bundle = pPart->GetVizPartBundle();
        for (size_t i = 0; i < bundle.partCount(); ++i)
        {
            const std::string& full = bundle.part(i)->name();
            // Compares the end of the full name. The size test comes first because the unsigned
            // subtraction would wrap for a name longer than the full one. With 12 characters
            // against 5, the comparison starts at position 7. A short name also matches longer
            // names with the same ending, and the first in bundle order wins.
            if (full.size() >= name.size() && full.compare(full.size() - name.size(), name.size(), name) == 0)
                return bundle.part(i);
        }
        // Null means no part has this ending; the test has to check before using the result.
        return nullptr;
    }
};

} // namespace renderparttest
