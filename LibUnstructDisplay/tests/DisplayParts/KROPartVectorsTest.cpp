/*
 * Checks how a part turns a vector result into arrow or line drawables: which items get a glyph,
 * where it sits, and how the vector is thinned, clamped, scaled, turned and coloured. A small
 * fixture builds one frame with one hand-made part whose centroids and slots can be worked out on
 * paper. A test stores a result in that part, adjusts the shared settings, asks the part for a
 * drawable and reads back its origin and vector arrays. The result has to be stored before the
 * drawable is requested, and settings are read at creation, so a change needs a new drawable.
 */
#include "../../../testsupport/AssertTestSupport.h"
#include "KROColorLegend.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartResults.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"
#include "DisplayModel/KROVectorSettings.h"
#include "zvlDrawableVectors.h"
#include "zvlDrawableVectorsSimple.h"
#include "zvlMatrix4.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlUniformFloat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

// Returns a new array without an owner; the callers here hand it straight to a member of the
// display data or to a zvl::ref.
zvl::Array<unsigned int>* VecUIntArray(const std::vector<unsigned int>& values)
{
    return new zvl::Array<unsigned int>(values.data(), values.size());
}

// The single ID shared by the stored result, the settings and the lookups, so that all three meet.
// A query with another ID, such as (9, -1), finds no vectors.
const KRResultID kVecID(3, -1);

// One part of one frame: nodes n0..n5 (n5 referenced by nothing);
// triangles (n0 n1 n2) and (n0 n2 n3) from elements 0 and 1, a segment
// (n3 n4) from beam element 2. Element-node slots: 0..2, 3..5, 6..7.
struct VecPartFixture
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    // Plain pointers to objects that the constructor hands to the frame set and the frame; the
    // fixture does not release them itself.
    KRFrame* pFrame = nullptr;
    KRPart* pPart = nullptr;
    zvl::ref<KRDataFEMPart> dataPart = new KRDataFEMPart;
    // The same node object goes into both the display part and the data part, so glyph origins and
    // element centroids come from one set of coordinates.
    zvl::ref<KRNodes> nodes = new KRNodes(false, false);
    zvl::ref<KRVectorSettings> settings = new KRVectorSettings;

    // With bShaderModeShape the frame set animates mode shapes in the shader
    // (set up first: it rebuilds the frames).
    explicit VecPartFixture(bool bShaderModeShape = false)
    {
        if (bShaderModeShape)
        {
            zvl::OpenGLCapabilities capabilities;
            capabilities.setSupportsShaderBasedPipeline(true);
            frameSet->ConfigureRenderingCapabilities(capabilities);
            frameSet->GetGenerator()->SetNumModeShapeFrames(4);
        }
        // The part and frame counts are set before anything is put at index 0, and the attributes
        // of part 0 are fetched only after that.
        frameSet->SetNumParts(1);
        frameSet->SetNumFrames(1);
        pFrame = frameSet->CreateFrame();
        frameSet->SetFrame(0, pFrame);
        pFrame->SetNumParts(1);
        pPart = frameSet->CreatePart();
        pFrame->SetPart(0, pPart);
        pPart->SetPartIndex(0);
        KRPartAttributes& attributes = frameSet->GetPartAttributes(0)->GetPartAttributes();
        // Both flags belong to the starting state the tests rely on: switching the vectors flag
        // off alone brings the visible count down to 0.
        attributes.SetVisible(true);
        attributes.SetVectors(true);

        // Coordinates are chosen for exact centroids: (2, 1, 0) and (1, 2, 0) for the triangles
        // and (3, 4.5, 0) for the beam. They convert to float without rounding, so the tests can
        // compare with plain equality.
        const KRVector positions[] = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {6, 6, 0}, {9, 9, 9}};
        EXPECT_TRUE(nodes->SetNumNodes(6));
        for (int i = 0; i < 6; ++i) nodes->Set(i, positions[i]);
        pPart->SetNodes(nodes.p());
        KRDataFEMElements* pElements = new KRDataFEMElements;
        const int aiTri0[] = {0, 1, 2};
        const int aiTri1[] = {0, 2, 3};
        const int aiBeam[] = {3, 4};
        // The order of these calls fixes the element indices 0, 1, 2 and with them the
        // element-node slots. Reordering them would shift the expected results of the per-element
        // and per-slot tests.
        EXPECT_TRUE(pElements->AddElement(KRFEM_TRIANGLES, aiTri0, 3, -1, -1));
        EXPECT_TRUE(pElements->AddElement(KRFEM_TRIANGLES, aiTri1, 3, -1, -1));
        EXPECT_TRUE(pElements->AddElement(KRFEM_BEAMS, aiBeam, 2, -1, -1));
        dataPart->SetElements(pElements);
        dataPart->SetNodes(nodes.p());
        pPart->SetDataPart(dataPart.p());

        zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
        ifs->setTriangleIndices(VecUIntArray({0, 1, 2, 0, 2, 3}), 3);
        // Maps display vertices to nodes. The triangles number their vertices like the nodes, but
        // the segment below has its own vertices 0 and 1, which stand for nodes 3 and 4. Node 5
        // appears in neither table and so is unreferenced.
        ifs->trianglesVertexOrigIndices = VecUIntArray({0, 1, 2, 3});
        ifs->trianglesSourceElementIndices = VecUIntArray({0, 1});
        ifs->trianglesSourceElementSurfaceLocalIndices = new zvl::Array<unsigned char>(2);
        (*ifs->trianglesSourceElementSurfaceLocalIndices)[0] = 0;
        (*ifs->trianglesSourceElementSurfaceLocalIndices)[1] = 0;
        ifs->linesIndices = VecUIntArray({0, 1});
        ifs->linesVertexOrigIndices = VecUIntArray({3, 4});
        // The segment comes from element 2, not 0: source indices count over the elements of the
        // data part, triangles and beam together.
        ifs->linesSourceElementIndices = VecUIntArray({2});
        pPart->SetVizDataIFS(ifs.p());

        settings->SetResultID(kVecID);
        // With factor 1 and no automatic scaling the drawn vectors equal the stored ones, so tests
        // can compare them directly. Tests of scaling or filtering change these settings
        // themselves.
        settings->SetVectorScaleFactor(1.0);
        settings->EnableAutoScale(false);
        settings->SetShowReferencedNodesOnly(false);
        frameSet->AddVectorSettings(settings.p());
    }

    // A vector result of the mapping with these vectors (undefined where
    // the entry is DBL_MAX).
    KRPartVectorResult* SetVectors(KRFEMResultMappingType mapping, const std::vector<KRVector>& vectors)
    {
        // The number of vectors is not checked against the mapping, which lets a test store too
        // few on purpose.
        KRDataPartVectorResult* pData = new KRDataPartVectorResult;
        KRVectorArray a;
        for (const KRVector& v : vectors) a.AddGrow(v);
        pData->CopyVectors(a);
        pData->SetResultMapping(mapping);
        KRPartVectorResult* pResult = new KRPartVectorResult;
        pResult->SetID(kVecID);
        pResult->SetDataVectorPart(pData);
        // Drops the result of an earlier call, so a test can call this repeatedly and the lookup
        // by kVecID finds the latest one.
        pPart->SetNumVectorResults(0);
        pPart->AddVectorResult(pResult);
        return pResult;
    }

    // Sets the scalar (fringe) result that can colour the vectors. The list may be shorter than
    // the mapping's items; the colour test uses that to get undefined values.
    void SetScalars(KRFEMResultMappingType mapping, const std::vector<double>& values)
    {
        KRPartScalarResult* pResult = new KRPartScalarResult;
        KRDataPartScalarResult* pData = new KRDataPartScalarResult;
        KRRealArray afValues;
        for (double f : values) afValues.AddGrow(f);
        pData->CopyResults(afValues);
        pData->SetResultMapping(mapping);
        pResult->SetDataScalarPart(pData);
        pPart->SetScalarResult(pResult);
    }

    zvl::ref<zvl::Drawable> Create(int iFrameTotal = 0, KRColorLegend* pLegend = nullptr,
                                   const zvl::Matrix4<float>* pTransform = nullptr)
    {
        // The result is looked up by ID and then dereferenced, so SetVectors must have been called
        // first. The settings are passed by reference and carry whatever the test changed last.
        const KRPartVectorResult* pResult = pPart->GetVectorResultByID(kVecID);
        return pPart->CreateVectorDrawable(*pResult, *settings, pLegend, pTransform, iFrameTotal);
    }
};

// Gives null both for an empty reference and for a drawable of another class, so a non-null answer
// also proves that the arrow drawable was chosen.
const zvl::DrawableVectors* Arrows(const zvl::ref<zvl::Drawable>& d)
{
    return dynamic_cast<const zvl::DrawableVectors*>(d.p());
}

// Copies the glyph positions in drawing order. A missing drawable or array gives an empty list
// instead of a crash, so a size check on the result also covers that case.
std::vector<zvl::Vec3f> Origins(const zvl::ref<zvl::Drawable>& d)
{
    const zvl::DrawableVectors* a = Arrows(d);
    std::vector<zvl::Vec3f> out;
    for (size_t i = 0; a && a->vertexArray().notNull() && i < a->vertexArray()->size(); ++i)
        out.push_back((*a->vertexArray())[i]);
    return out;
}

// Same scheme as Origins, but for the vectors after clamping, scaling and transformation. Entry i
// belongs to origin i.
std::vector<zvl::Vec3f> Vectors(const zvl::ref<zvl::Drawable>& d)
{
    const zvl::DrawableVectors* a = Arrows(d);
    std::vector<zvl::Vec3f> out;
    for (size_t i = 0; a && a->vectorArray().notNull() && i < a->vectorArray()->size(); ++i)
        out.push_back((*a->vectorArray())[i]);
    return out;
}

// Marks an item without a value. The tests expect such an item to get no glyph and not to count as
// visible.
const KRVector kUndef(DBL_MAX, DBL_MAX, DBL_MAX);

} // namespace

// Items and their positions per mapping, with and without the referenced
// filter: n5 and the element-node slots of nodes no primitive uses drop out.
TEST(PartVectors, PlacesOneGlyphPerItemOfEachMapping)
{
    struct Case
    {
        const char* name;
        KRFEMResultMappingType mapping;
        int iNumItems;
        bool bReferencedOnly;
        std::vector<zvl::Vec3f> origins;
    };
    // Element origins are averages of the corner nodes: element 0 gives ((0+3+3)/3, (0+0+3)/3) =
    // (2, 1), and the beam gives ((0+6)/2, (3+6)/2) = (3, 4.5). Element nodes repeat n0, n2 and n3
    // because each element has its own slot for a shared node; all eight slots are in use here, so
    // the filter keeps them all.
    const std::vector<Case> cases = {
        {"nodes", KRFEM_RESMAPPING_NODES, 6, false,
         {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {6, 6, 0}, {9, 9, 9}}},
        {"referenced nodes", KRFEM_RESMAPPING_NODES, 6, true, {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {6, 6, 0}}},
        {"elements", KRFEM_RESMAPPING_ELEMENT, 3, false, {{2, 1, 0}, {1, 2, 0}, {3, 4.5f, 0}}},
        {"element nodes", KRFEM_RESMAPPING_ELEMENT_NODES, 8, true,
         {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 0, 0}, {3, 3, 0}, {0, 3, 0}, {0, 3, 0}, {6, 6, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VecPartFixture f;
        // The vectors are all defined and non-zero, so only the mapping and the referenced filter
        // decide what is drawn.
        f.SetVectors(c.mapping, std::vector<KRVector>(static_cast<size_t>(c.iNumItems), KRVector(0, 0, 1)));
        f.settings->SetShowReferencedNodesOnly(c.bReferencedOnly);
        const zvl::ref<zvl::Drawable> d = f.Create();
        ASSERT_NE(nullptr, Arrows(d));
        EXPECT_EQ(c.origins, Origins(d));
        // The part answers this count without being given the drawable, so the check ties its
        // count to the number of glyphs actually placed.
        EXPECT_EQ(static_cast<int>(c.origins.size()), f.pPart->GetNumVisibleVectors(kVecID));
    }
}

TEST(PartVectors, ElementSurfaceVectorsSitAtTheirFaceCentroids)
{
    VecPartFixture f;
    const KRDataFEMElements* pElements = f.dataPart->GetElements();
    // One face per triangle element, none for the beam.
    ASSERT_EQ(2, pElements->GetNumElementSurfaces(-1));
    // One vector per face, in element order. The different lengths show which face a drawn vector
    // belongs to.
    f.SetVectors(KRFEM_RESMAPPING_ELEMENT_SURFACES, {KRVector(0, 0, 1), KRVector(0, 0, 2)});
    f.settings->SetShowReferencedNodesOnly(true);
    const zvl::ref<zvl::Drawable> d = f.Create();
    ASSERT_NE(nullptr, Arrows(d));
    const std::vector<zvl::Vec3f> drawn = {{0, 0, 1}, {0, 0, 2}};
    EXPECT_EQ(drawn, Vectors(d));
    KRVector centroid;
    // Face 0 of element 1 is the second face overall, hence the comparison with origin 1. The
    // centroid is computed in double and narrowed to float to match the drawable's array.
    pElements->GetElementSurfaceCentroid(1, 0, f.nodes.p(), &centroid, nullptr);
    EXPECT_EQ(zvl::Vec3f(float(centroid.x), float(centroid.y), float(centroid.z)), Origins(d)[1]);

    // A triangle naming a face its element does not have marks nothing.
    (*f.pPart->GetVizDataIFS()->trianglesSourceElementSurfaceLocalIndices)[0] = 1;
    // Element 0 has only face 0, so local index 1 is out of range for it. Its real face loses its
    // only reference and the vector of length 1 disappears, while element 1 still marks its own
    // face.
    const std::vector<zvl::Vec3f> second = {{0, 0, 2}};
    EXPECT_EQ(second, Vectors(f.Create()));
}

// Skip-by and the frame-wide maximum: undefined vectors and vectors outside
// the visible range do not advance the count.
TEST(PartVectors, ThinsWhatPassesTheTests)
{
    struct Case
    {
        const char* name;
        int iSkipBy;
        int iMaxCount;
        int iFrameTotal;
        // Expected z components in drawing order. The vectors point along z with scale 1, so z
        // equals the length and identifies the node.
        std::vector<float> drawnZ;
    };
    // Node vectors of lengths 1, 2, undefined, 4, 5, 6; the visible range
    // [0, 4.5] passes 1, 2 and 4.
    const std::vector<Case> cases = {
        {"skip by 1", 1, 0, 0, {1, 4}},
        {"skip by 0, no maximum", 0, 0, 100, {1, 2, 4}},
        {"max 2 of a frame total of 3: step 2", 0, 2, 3, {1, 4}},
        {"max 1 draws all", 0, 1, 100, {1, 2, 4}},
        {"max at the total draws all", 0, 3, 3, {1, 2, 4}},
    };
    // Skip by 1 means every second passing vector: 1, 2, 4 becomes 1, 4. If the undefined entry
    // advanced the count, 4 would land on an odd position and be lost. A maximum of 2 out of 3
    // gives step ceil(1 / 1) + 1 = 2. A maximum of 1 would make the divisor zero, and the expected
    // outcome there is no thinning.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VecPartFixture f;
        f.SetVectors(KRFEM_RESMAPPING_NODES,
                     {KRVector(0, 0, 1), KRVector(0, 0, 2), kUndef, KRVector(0, 0, 4), KRVector(0, 0, 5),
                      KRVector(0, 0, 6)});
        f.settings->EnableFiltering(true);
        f.settings->SetVisibleRange(0.0, 4.5);
        // Both thinning settings are written in each case; a 0 leaves that kind of thinning off.
        f.settings->SetDrawSkipBy(c.iSkipBy);
        f.settings->SetDrawMaxCount(c.iMaxCount);
        std::vector<float> z;
        for (const zvl::Vec3f& v : Vectors(f.Create(c.iFrameTotal))) z.push_back(v.z());
        EXPECT_EQ(c.drawnZ, z);
    }
}

TEST(PartVectors, ThinningStepOfTheFrameWideMaximum)
{
    // Max count 10 of a frame total of 100: step ceil(90 / 9) + 1 = 11.
    VecPartFixture f;
    // The part has only six vectors, but the step follows from the total passed in, which stands
    // for the whole frame. Step 11 therefore reaches no second vector in this part.
    f.SetVectors(KRFEM_RESMAPPING_NODES, std::vector<KRVector>(6, KRVector(1, 0, 0)));
    f.settings->SetDrawMaxCount(10);
    EXPECT_EQ(1u, Origins(f.Create(100)).size()) << "only the first of six with step 11";
    // A total equal to the maximum needs no thinning, so all six are drawn.
    EXPECT_EQ(6u, Origins(f.Create(10)).size());
}

TEST(PartVectors, ClampsBeforeScalingAndLeavesZeroVectors)
{
    VecPartFixture f;
    f.SetVectors(KRFEM_RESMAPPING_NODES, {KRVector(0, 5, 0), KRVector(0, 0, 0), KRVector(0.5, 0, 0), kUndef, kUndef,
                                          kUndef});
    f.settings->EnableClamping(true);
    f.settings->SetClampRange(0.0, 1.0);
    f.settings->SetVectorScaleFactor(3.0);
    // Length 5 is clamped to 1 and then scaled to 3; scaling first would give 15, clamped to 1.
    // The vector of length 0.5 is inside the range and only scaled, to 1.5. The zero vector has no
    // direction and must come through unchanged.
    const std::vector<zvl::Vec3f> expected = {{0, 3, 0}, {0, 0, 0}, {1.5f, 0, 0}};
    EXPECT_EQ(expected, Vectors(f.Create()));
    // The zero vector is drawn but not counted as visible.
    EXPECT_EQ(2, f.pPart->GetNumVisibleVectors(kVecID));

    f.settings->EnableAutoScale(true);
    // Clamping still applies, but the factor 3 set above no longer does.
    const std::vector<zvl::Vec3f> unscaled = {{0, 1, 0}, {0, 0, 0}, {0.5f, 0, 0}};
    EXPECT_EQ(unscaled, Vectors(f.Create())) << "the current auto scale factor (1) replaces the scale factor";
}

TEST(PartVectors, TransformsVectorsAsDirections)
{
    VecPartFixture f;
    f.SetVectors(KRFEM_RESMAPPING_NODES, std::vector<KRVector>(6, KRVector(1, 0, 0)));
    // A quarter turn about z plus a shift of 100 on each axis. As a direction (1, 0, 0) becomes
    // (0, 1, 0); treated as a point it would end up at (100, 101, 100), so the large shift exposes
    // a wrong use of the matrix.
    zvl::Matrix4<float> m(0, -1, 0, 100, 1, 0, 0, 100, 0, 0, 1, 100, 0, 0, 0, 1);
    const zvl::ref<zvl::Drawable> d = f.Create(0, nullptr, &m);
    EXPECT_EQ(zvl::Vec3f(0, 1, 0), Vectors(d)[0]);
    EXPECT_EQ(zvl::Vec3f(3, 0, 0), Origins(d)[1]) << "origins stay";
}

TEST(PartVectors, NodeAverageSettingDrawsTheAveragedVectorsAtTheNodes)
{
    VecPartFixture f;
    KRPartVectorResult* pResult = f.SetVectors(KRFEM_RESMAPPING_ELEMENT,
                                               {KRVector(0, 0, 2), KRVector(0, 0, 4), KRVector(0, 0, 8)});
    // The averages must be computed before the setting is used. Creating a drawable with the
    // setting on and no averages present triggers an assertion.
    ASSERT_TRUE(pResult->GetDataVectorPart()->ComputeNodeAverage(f.dataPart.p()));
    f.settings->SetShowNodeAverageValues(true);
    const zvl::ref<zvl::Drawable> d = f.Create();
    const std::vector<zvl::Vec3f> v = Vectors(d);
    ASSERT_EQ(5u, v.size()) << "n5 belongs to no element: its average is undefined";
    // n0 belongs to elements 0 and 1, so its average is (2 + 4) / 2 = 3. n1 belongs to element 0
    // alone and keeps 2.
    EXPECT_EQ(zvl::Vec3f(0, 0, 3), v[0]);
    EXPECT_EQ(zvl::Vec3f(0, 0, 2), v[1]);
    EXPECT_EQ(zvl::Vec3f(0, 0, 0), Origins(d)[0]);
}

TEST(PartVectors, ColoursByTheFringesOnlyWithLegendAndMatchingValues)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    legend->SetRange(KRRealRange(0.0, 10.0), true);
    struct Case
    {
        const char* name;
        bool bScalars;
        KRFEMResultMappingType scalarMapping;
        bool bLegend;
        bool bColours;
    };
    // Colours per vector need three things together: a scalar result, a legend, and scalars with
    // the same mapping as the vectors. Each of the first three cases takes away one of them.
    const std::vector<Case> cases = {
        {"no fringes", false, KRFEM_RESMAPPING_NODES, true, false},
        {"no legend", true, KRFEM_RESMAPPING_NODES, false, false},
        {"fringes per element for node vectors", true, KRFEM_RESMAPPING_ELEMENT, true, false},
        {"fringes per node", true, KRFEM_RESMAPPING_NODES, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VecPartFixture f;
        f.SetVectors(KRFEM_RESMAPPING_NODES, std::vector<KRVector>(6, KRVector(1, 0, 0)));
        f.settings->SetColorMode(KR_VECTOR_COLOR_SCALAR_LEGEND);
        f.settings->SetColor(KRByteColor(255, 0, 0));
        // Three values for six nodes: the others read undefined.
        if (c.bScalars)
            f.SetScalars(c.scalarMapping, {0.0, 5.0, 10.0});
        const zvl::ref<zvl::Drawable> d = f.Create(0, c.bLegend ? legend.p() : nullptr);
        ASSERT_NE(nullptr, Arrows(d));
        // The single colour from the settings is expected in all cases, also when a colour array
        // is present.
        EXPECT_EQ(zvl::Color3f(1, 0, 0), Arrows(d)->singleColor());
        EXPECT_EQ(c.bColours, Arrows(d)->colorArray().notNull());
        if (!c.bColours)
            continue;
        ASSERT_EQ(6u, Arrows(d)->colorArray()->size());
        KRByteColor expected;
        // Node 1 has the scalar 5.0, so its colour must be what the legend itself gives for 5.0.
        legend->GetInterpolatedColor(5.0, &expected);
        EXPECT_EQ(zvl::Color3f::fromByteColor(expected.r, expected.g, expected.b), (*Arrows(d)->colorArray())[1]);
        // Node 5 lies past the three scalars. It still gets an entry, with the legend's colour for
        // an undefined value, so the colour array stays as long as the vector array.
        legend->GetInterpolatedColor(KR_UNDEFINED_REAL, &expected);
        EXPECT_EQ(zvl::Color3f::fromByteColor(expected.r, expected.g, expected.b), (*Arrows(d)->colorArray())[5]);
    }
}

TEST(PartVectors, DrawModeAndVectorTypePickTheGlyph)
{
    struct Case
    {
        KRVectorDrawMode mode;
        int iVectorType;
        int iGlyph;
    };
    // Types 101 and 102 select glyphs 1 and 2, and the other values tried, 1 and 7, fall back to
    // glyph 0. Both draw modes must agree on this mapping.
    const std::vector<Case> cases = {
        {KR_VECTOR_DRAW_ARROWS, 1, 0},        {KR_VECTOR_DRAW_ARROWS, 101, 1}, {KR_VECTOR_DRAW_ARROWS, 102, 2},
        {KR_VECTOR_DRAW_ARROWS, 7, 0},        {KR_VECTOR_DRAW_SIMPLE_LINES, 1, 0},
        {KR_VECTOR_DRAW_SIMPLE_LINES, 101, 1}, {KR_VECTOR_DRAW_SIMPLE_LINES, 102, 2},
        {KR_VECTOR_DRAW_SIMPLE_LINES, 7, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " type " << c.iVectorType);
        VecPartFixture f;
        f.SetVectors(KRFEM_RESMAPPING_NODES, std::vector<KRVector>(6, KRVector(1, 0, 0)));
        f.settings->SetDrawMode(c.mode);
        f.settings->SetVectorType(static_cast<KRVectorType>(c.iVectorType));
        const zvl::ref<zvl::Drawable> d = f.Create();
        if (c.mode == KR_VECTOR_DRAW_ARROWS)
        {
            ASSERT_NE(nullptr, Arrows(d));
            EXPECT_EQ(c.iGlyph, Arrows(d)->vectorTypeHint());
            ASSERT_NE(nullptr, Arrows(d)->glyph());
            EXPECT_GT(Arrows(d)->glyph()->triangleCount(), 0u);
        }
        else
        {
            // The simple lines use a different drawable class with its own accessors, so the
            // Arrows helper is not used for this mode.
            const auto* simple = dynamic_cast<const zvl::DrawableVectorsSimple*>(d.p());
            ASSERT_NE(nullptr, simple);
            EXPECT_EQ(c.iGlyph, static_cast<int>(simple->vectorType()));
            EXPECT_EQ(6u, simple->vectorCount());
            EXPECT_NE(nullptr, simple->vectorGlyph());
        }
    }
}

TEST(PartVectors, NothingToDrawGivesNoDrawable)
{
    VecPartFixture f;
    f.SetVectors(KRFEM_RESMAPPING_NODES, std::vector<KRVector>(6, kUndef));
    // The result is a null reference, not an empty drawable, so callers of CreateVectorDrawable
    // have to check for null.
    EXPECT_TRUE(f.Create().isNull()) << "every vector undefined";

    f.SetVectors(KRFEM_RESMAPPING_NODES, std::vector<KRVector>(6, KRVector(1, 0, 0)));
    f.settings->SetShowReferencedNodesOnly(true);
    // Without the vertex-to-node tables no primitive can be traced back to a node. Nothing is
    // marked as referenced and the filter rejects all six defined vectors.
    f.pPart->GetVizDataIFS()->trianglesVertexOrigIndices = nullptr;
    f.pPart->GetVizDataIFS()->linesVertexOrigIndices = nullptr;
    EXPECT_TRUE(f.Create().isNull()) << "no node referenced";
    EXPECT_EQ(0, f.pPart->GetNumVisibleVectors(kVecID));
}

// A vector array shorter than the items (vectors from a file): the items
// past its end are not drawn and nothing is read past it.
TEST(PartVectors, ShortVectorArrayDrawsOnlyTheItemsItCovers)
{
    VecPartFixture f;
    // The mapping asks for eight slots but only two vectors exist. Both the drawable and the
    // visible count have to stop at two.
    f.SetVectors(KRFEM_RESMAPPING_ELEMENT_NODES, {KRVector(1, 0, 0), KRVector(2, 0, 0)});
    EXPECT_EQ(2u, Vectors(f.Create()).size());
    EXPECT_EQ(2, f.pPart->GetNumVisibleVectors(kVecID));
}

TEST(PartVectors, VisibleCountNeedsAVisiblePartShowingVectors)
{
    VecPartFixture f;
    f.SetVectors(KRFEM_RESMAPPING_NODES, std::vector<KRVector>(6, KRVector(1, 0, 0)));
    EXPECT_EQ(6, f.pPart->GetNumVisibleVectors(kVecID));
    // An ID the part has no result for counts as zero visible vectors.
    EXPECT_EQ(0, f.pPart->GetNumVisibleVectors(KRResultID(9, -1)));
    // The stored result stays in place; only the part attribute changes, and the count must follow
    // it.
    f.frameSet->GetPartAttributes(0)->GetPartAttributes().SetVectors(false);
    EXPECT_EQ(0, f.pPart->GetNumVisibleVectors(kVecID));
}

TEST(PartVectors, CpuModeShapeFramePlacesElementVectorsBetweenUndeformedAndDisplaced)
{
    VecPartFixture f;
    f.SetVectors(KRFEM_RESMAPPING_ELEMENT, std::vector<KRVector>(3, KRVector(1, 0, 0)));
    zvl::ref<KRPartDisplacements> displacements = new KRPartDisplacements;
    zvl::ref<KRNodes> displaced = new KRNodes(false, false);
    ASSERT_TRUE(displaced->SetNumNodes(6));
    for (int i = 0; i < 6; ++i) displaced->Set(i, f.nodes->Get(i) + KRVector(0, 0, 2));
    // Both inputs are the same node set, so the interpolation yields exactly the nodes moved by 2
    // along z.
    displacements->CreateInterpolatedDisplacements(*displaced, *displaced, 0.0, 1.0);
    f.pPart->SetDisplacements(displacements.p());
    f.frameSet->GetPartAttributes(0)->GetPartAttributes().SetDisplacements(true);
    f.pFrame->SetFrameType(KR_FRAME_TYPE_MODE_SHAPE);
    // Element 0 has its centroid at (2, 1, 0) undeformed and (2, 1, 2) displaced. Factor 0.5 puts
    // the origin halfway, at (2, 1, 1).
    f.pFrame->SetModeShapeInterpolationFactor(0.5f);
    EXPECT_EQ(zvl::Vec3f(2, 1, 1), Origins(f.Create())[0]);
}

// With shader-driven mode-shape animation the origins are the displaced
// centroids and the undisplaced ones the undeformed centroids, animated by
// the frame set's mode-shape uniform; both drawables take them.
TEST(PartVectors, ShaderModeShapeAnimationGivesUndisplacedOrigins)
{
    for (const KRVectorDrawMode mode : {KR_VECTOR_DRAW_ARROWS, KR_VECTOR_DRAW_SIMPLE_LINES})
    {
        SCOPED_TRACE(mode);
        VecPartFixture f(true);
        // Stops here if the animation is not active, because the origins checked below would then
        // mean something else.
        ASSERT_TRUE(f.frameSet->GetShaderBasedModeShapeAnimationActive());
        f.SetVectors(KRFEM_RESMAPPING_ELEMENT, std::vector<KRVector>(3, KRVector(1, 0, 0)));
        zvl::ref<KRPartDisplacements> displacements = new KRPartDisplacements;
        zvl::ref<KRNodes> displaced = new KRNodes(false, false);
        ASSERT_TRUE(displaced->SetNumNodes(6));
        for (int i = 0; i < 6; ++i) displaced->Set(i, f.nodes->Get(i) + KRVector(0, 0, 2));
        displacements->CreateInterpolatedDisplacements(*displaced, *displaced, 0.0, 1.0);
        f.pPart->SetDisplacements(displacements.p());
        f.frameSet->GetPartAttributes(0)->GetPartAttributes().SetDisplacements(true);
        f.settings->SetDrawMode(mode);
        const zvl::ref<zvl::Drawable> d = f.Create();
        // The drawable must refer to this very uniform object, not one with an equal value, so
        // that it follows the frame set's animation without being rebuilt.
        const zvl::UniformFloat* pUniform = f.frameSet->GetModeShapeUniform();
        ASSERT_NE(nullptr, pUniform);
        if (mode == KR_VECTOR_DRAW_ARROWS)
        {
            ASSERT_NE(nullptr, Arrows(d));
            // The origin is the fully displaced centroid, unlike the CPU case where the factor is
            // already applied. The shader needs both end positions to move between them.
            EXPECT_EQ(zvl::Vec3f(2, 1, 2), Origins(d)[0]);
            ASSERT_TRUE(Arrows(d)->undisplacedVertexArray().notNull());
            EXPECT_EQ(zvl::Vec3f(2, 1, 0), (*Arrows(d)->undisplacedVertexArray())[0]);
            EXPECT_EQ(pUniform, Arrows(d)->displacementFactorUniform());
        }
        else
        {
            const auto* simple = dynamic_cast<const zvl::DrawableVectorsSimple*>(d.p());
            ASSERT_NE(nullptr, simple);
            // The simple drawable keeps its undisplaced origins to itself;
            // its origins are the displaced centroids.
            ASSERT_NE(nullptr, simple->vertexArray());
            EXPECT_EQ(zvl::Vec3f(2, 1, 2), (*simple->vertexArray())[0]);
        }
    }
}

TEST(PartVectors, ReferencedElementNodesMarkTheSlotsOfThePrimitivesNodes)
{
    VecPartFixture f;
    const KRVizDataIFS* pIFS = f.pPart->GetVizDataIFS();
    zvl::ref<zvl::Array<unsigned char>> referenced = new zvl::Array<unsigned char>(8);
    // Cleared by hand because the expected array also checks the slots the method leaves
    // untouched.
    for (size_t i = 0; i < 8; ++i) (*referenced)[i] = 0;
    f.pPart->GetReferencedElementNodes(*pIFS->linesIndices, 2, *pIFS->linesSourceElementIndices,
                                       *pIFS->linesVertexOrigIndices, referenced.p());
    // The segment's nodes n3 and n4 are slots 6 and 7 of element 2. n3 also sits in slot 5 of
    // element 1, which must stay 0: marking is limited to the primitive's own source element.
    const std::vector<unsigned char> expected = {0, 0, 0, 0, 0, 0, 1, 1};
    EXPECT_EQ(expected, std::vector<unsigned char>(referenced->ptr(), referenced->ptr() + 8));

    // A vertex whose node the element lacks, a vertex past the node table
    // and a source element past the elements mark nothing.
    zvl::ref<zvl::Array<unsigned int>> primitives = VecUIntArray({0, 1, 9, 1});
    zvl::ref<zvl::Array<unsigned int>> sources = VecUIntArray({0, 7});
    zvl::ref<zvl::Array<unsigned int>> vertexToNode = VecUIntArray({4, 1});
    for (size_t i = 0; i < 8; ++i) (*referenced)[i] = 0;
    f.pPart->GetReferencedElementNodes(*primitives, 2, *sources, *vertexToNode, referenced.p());
    const std::vector<unsigned char> onlyNode1 = {0, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(onlyNode1, std::vector<unsigned char>(referenced->ptr(), referenced->ptr() + 8));
}

TEST(PartVectors, AssertionMessages)
{
    VecPartFixture f;
    zvl::ref<zvl::Array<unsigned int>> none = new zvl::Array<unsigned int>;
    // The output array is the one argument passed as null; the inputs are valid but empty, so the
    // assertion names the output.
    asserttest::expectAssertRefused([&] { f.pPart->GetReferencedElementNodes(*none, 1, *none, *none, nullptr); },
                                    nullptr, "referencedElementNodes", asserttest::MessagePlace::Anywhere);

    // The node-average setting on a result without node averages.
    f.SetVectors(KRFEM_RESMAPPING_ELEMENT, std::vector<KRVector>(3, KRVector(1, 0, 0)));
    f.settings->SetShowNodeAverageValues(true);
    asserttest::expectAssertRefused([&] { f.Create(); }, nullptr, "apiVectors", asserttest::MessagePlace::Anywhere);
    // Switched back so that the next cases reach their own assertions instead of failing again on
    // the missing averages.
    f.settings->SetShowNodeAverageValues(false);

    f.SetVectors(KRFEM_RESMAPPING_UNKNOWN, std::vector<KRVector>(3, KRVector(1, 0, 0)));
    asserttest::expectAssertRefused([&] { f.Create(); }, nullptr, "Should never get here",
                                    asserttest::MessagePlace::Anywhere);

    f.SetVectors(KRFEM_RESMAPPING_ELEMENT_SURFACES, std::vector<KRVector>(40, KRVector(1, 0, 0)));
    (*f.pPart->GetVizDataIFS()->trianglesSourceElementSurfaceLocalIndices)[0] = 255;
    // The face indices of the triangles matter only when referenced items are being collected, so
    // the filter has to be on for this assertion to be reached.
    f.settings->SetShowReferencedNodesOnly(true);
    asserttest::expectAssertRefused([&] { f.Create(); }, nullptr, "origElementSurfaceLocalIndex != 255",
                                    asserttest::MessagePlace::Anywhere);
}
