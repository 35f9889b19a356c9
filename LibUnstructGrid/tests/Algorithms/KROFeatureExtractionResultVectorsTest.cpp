/*
 * Checks how a feature extraction result turns its vectors into a drawable: where the arrows sit,
 * how lengths are filtered, clamped and scaled, how colours are picked, and when nothing is drawn.
 * The tests put a vector result on a small fixture with SetVectors and then call Create, which
 * supplies the arguments that do not vary. Positions come from the fixture's vertex and index
 * arrays, so the number of vectors has to agree with them.
 */
#include "Algorithms/KROFeatureExtractionResult.h"

#include "../Foundation/ExpectAssert.h"
#include "Foundation/KROBaseTypes.h"
#include "DataModel/KRODataElementResults.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"
#include "zvlDrawableVectors.h"
#include "zvlDrawableVectorsSimple.h"
#include "zvlScalarMapper.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using krtest::ExpectAssert;

// Colour red = the value, so tests read the value back; the undefined
// value maps to 255.
class ValueAsRedMapper : public zvl::ScalarMapper
{
public:
    zvl::Vec2f mapToTextureCoord(double) const override { return zvl::Vec2f(0.0f, 0.0f); }
    zvl::Color3ub mapToColor(double v) const override
    {
        // The undefined value is caught before the cast, since converting a double outside the
        // range of unsigned char is undefined behaviour. Other values given to this mapper have to
        // lie between 0 and 255.
        return zvl::Color3ub(v >= KR_UNDEFINED_REAL ? 255 : static_cast<unsigned char>(v), 0, 0);
    }
};

zvl::ref<zvl::Array<unsigned int>> VecUInts(const std::vector<unsigned int>& values)
{
    return new zvl::Array<unsigned int>(values.data(), values.size());
}

// The caller owns the returned object. The vectors are gathered in a local array that dies on
// return, so the result relies on the copy made by CopyVectors.
KRDataPartVectorResult* VecResult(KRFEMResultMappingType mapping, const std::vector<KRVector>& vectors)
{
    KRDataPartVectorResult* pResult = new KRDataPartVectorResult;
    pResult->SetResultMapping(mapping);
    KRVectorArray a;
    for (const KRVector& v : vectors) a.AddGrow(v);
    pResult->CopyVectors(a);
    return pResult;
}

// Replaces the result's vectors (it owns them).
void SetVectors(KRFeatureExtractionResult& result, KRFEMResultMappingType mapping, const std::vector<KRVector>& vectors)
{
    // On a fresh result the pointer is null and the delete does nothing; later calls free the
    // previous vectors, so one test can call this repeatedly.
    delete result.pDataVec;
    result.pDataVec = VecResult(mapping, vectors);
}

// Two triangles over a square of side 3 in z = 0 and a segment from its
// corner (0, 3) to (6, 6).
void FillSquareAndSegment(KRFeatureExtractionResult* pResult)
{
    // Vertex 4 is used by the segment alone. The shape fixes the vector counts that match it: 5
    // for nodes, 3 for elements (two triangles and a segment) and 8 for element nodes (3 + 3 + 2).
    std::vector<zvl::Vec3f> v = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {6, 6, 0}};
    pResult->SetVertexArray(new zvl::Array<zvl::Vec3f>(v.data(), v.size()));
    pResult->trianglesIndices = VecUInts({0, 1, 2, 0, 2, 3});
    pResult->linesIndices = VecUInts({3, 4});
}

// Gives null for a null drawable as well as for one of another type. The pointer owns nothing and
// stays valid while a reference keeps the drawable alive.
const zvl::DrawableVectors* Arrows(const zvl::ref<zvl::Drawable>& d)
{
    return dynamic_cast<const zvl::DrawableVectors*>(d.p());
}

std::vector<zvl::Vec3f> Items(const zvl::Array<zvl::Vec3f>* a)
{
    return a ? std::vector<zvl::Vec3f>(a->ptr(), a->ptr() + a->size()) : std::vector<zvl::Vec3f>();
}

// A range whose minimum is above its maximum, such as 1 to 0, is switched off, which lets a test
// isolate one step. The green passed here comes back as the single colour (0, 1, 0).
zvl::ref<zvl::Drawable> Create(KRFeatureExtractionResult& result, double scale, double clampMin, double clampMax,
                               double filterMin, double filterMax, zvl::ScalarMapper* mapper = nullptr,
                               bool simple = false, int vectorType = 1)
{
    return result.CreateDrawableVectors(mapper, scale, clampMin, clampMax, filterMin, filterMax, simple,
                                        static_cast<KRVectorType>(vectorType), KRByteColor(0, 255, 0), 0.02, 0.07,
                                        0.2);
}

} // namespace

TEST(KRFeatureExtractionResultVectors, PositionsPerMapping)
{
    struct Case
    {
        const char* name;
        KRFEMResultMappingType mapping;
        std::vector<zvl::Vec3f> positions;
    };
    // Triangles come before segments. Triangle 0, 1, 2 has its centroid at ((0 + 3 + 3) / 3, (0 +
    // 0 + 3) / 3) = (2, 1), and the segment its midpoint at ((0 + 6) / 2, (3 + 6) / 2) = (3, 4.5).
    // Element nodes repeat a corner for every element that uses it.
    const std::vector<Case> cases = {
        {"nodes: the vertices", KRFEM_RESMAPPING_NODES, {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {6, 6, 0}}},
        {"elements: centroids, then midpoints", KRFEM_RESMAPPING_ELEMENT, {{2, 1, 0}, {1, 2, 0}, {3, 4.5f, 0}}},
        {"element nodes: corners, then ends",
         KRFEM_RESMAPPING_ELEMENT_NODES,
         {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 0, 0}, {3, 3, 0}, {0, 3, 0}, {0, 3, 0}, {6, 6, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KRFeatureExtractionResult result;
        FillSquareAndSegment(&result);
        SetVectors(result, c.mapping, std::vector<KRVector>(c.positions.size(), KRVector(1, 0, 0)));
        const zvl::ref<zvl::Drawable> d = Create(result, 1.0, 1.0, 0.0, 1.0, 0.0);
        ASSERT_NE(nullptr, Arrows(d));
        EXPECT_EQ(c.positions, Items(Arrows(d)->vertexArray().p()));
        if (c.mapping == KRFEM_RESMAPPING_NODES)
        {
            EXPECT_EQ(result.vertexArray.p(), Arrows(d)->vertexArray().p()) << "shared, not copied";
        }
    }
}

TEST(KRFeatureExtractionResultVectors, FiltersClampsAndScalesLengths)
{
    struct Case
    {
        const char* name;
        double scale, clampMin, clampMax, filterMin, filterMax;
        std::vector<float> lengths; // of vectors of length 0.5, 1, 2, 5, 0
    };
    // With clamp [1, 2] and scale 10, a length of 0.5 becomes 1 and then 10, and 5 becomes 2 and
    // then 20; scaling first would turn both into 2. The zero vector stays zero even though the
    // clamp starts at 1. Filtered vectors get length 0 instead of leaving the array. The last case
    // needs limits kept in double: rounded to float, 1 + 1e-9 is 1 and the length 1 would pass.
    const std::vector<Case> cases = {
        {"both ranges off: only scaled", 2.0, 1.0, 0.0, 1.0, 0.0, {1, 2, 4, 10, 0}},
        {"clamp [1, 2] then scale 10", 10.0, 1.0, 2.0, 1.0, 0.0, {10, 10, 20, 20, 0}},
        {"filter [1, 2]: the bounds pass", 1.0, 1.0, 0.0, 1.0, 2.0, {0, 1, 2, 0, 0}},
        {"filter just inside the bounds", 1.0, 1.0, 0.0, 1.0 + 1e-9, 2.0 - 1e-9, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KRFeatureExtractionResult result;
        FillSquareAndSegment(&result);
        // The vectors point along different axes, and (3, 4, 0) has length 5, so a length taken
        // from a single component would be noticed.
        SetVectors(result, KRFEM_RESMAPPING_NODES, {KRVector(0.5, 0, 0), KRVector(0, 1, 0),
                                                             KRVector(0, 0, 2), KRVector(3, 4, 0), KRVector(0, 0, 0)});
        const zvl::ref<zvl::Drawable> d = Create(result, c.scale, c.clampMin, c.clampMax, c.filterMin, c.filterMax);
        ASSERT_NE(nullptr, Arrows(d));
        std::vector<float> lengths;
        for (const zvl::Vec3f& v : Items(Arrows(d)->vectorArray().p())) lengths.push_back(v.length());
        ASSERT_EQ(c.lengths.size(), lengths.size());
        for (size_t i = 0; i < lengths.size(); ++i) EXPECT_NEAR(c.lengths[i], lengths[i], 1e-5f) << i;
    }
}

TEST(KRFeatureExtractionResultVectors, ColoursFromTheMapperIncludingFilteredVectors)
{
    ValueAsRedMapper mapper;
    KRFeatureExtractionResult result;
    FillSquareAndSegment(&result);
    SetVectors(result, KRFEM_RESMAPPING_ELEMENT, {KRVector(1, 0, 0), KRVector(9, 0, 0), KRVector(1, 0, 0)});
    zvl::ref<zvl::Drawable> d = Create(result, 1.0, 1.0, 0.0, 0.0, 2.0, &mapper);
    ASSERT_NE(nullptr, Arrows(d));
    EXPECT_TRUE(Arrows(d)->colorArray().isNull()) << "no scalar result: the single colour";
    EXPECT_EQ(zvl::Color3f(0, 1, 0), Arrows(d)->singleColor());

    // Both objects are handed on, the array to the scalar result and that to the feature result;
    // nothing in this test deletes them.
    KRDataPartScalarResult* pScalars = new KRDataPartScalarResult;
    KRRealArray* pValues = new KRRealArray;
    const double values[] = {10, 20};
    pValues->CopyData(values, 2);
    pScalars->SetResults(pValues);
    pScalars->SetResultMapping(KRFEM_RESMAPPING_ELEMENT);
    result.pDataScl = pScalars;
    d = Create(result, 1.0, 1.0, 0.0, 0.0, 2.0, &mapper);
    ASSERT_NE(nullptr, Arrows(d));
    ASSERT_TRUE(Arrows(d)->colorArray().notNull());
    const std::vector<zvl::Color3f> expected = {zvl::Color3f::fromByteColor(10, 0, 0),
                                                zvl::Color3f::fromByteColor(20, 0, 0),
                                                zvl::Color3f::fromByteColor(255, 0, 0)};
    const zvl::Array<zvl::Color3f>& colors = *Arrows(d)->colorArray();
    EXPECT_EQ(expected, std::vector<zvl::Color3f>(colors.ptr(), colors.ptr() + colors.size()))
        << "the filtered-out second vector keeps its colour; the third reads past the values: undefined";
    // Filtering zeroes the vector but keeps its slot, so vectors, colours and positions still line
    // up by index.
    EXPECT_EQ(zvl::Vec3f(0, 0, 0), (*Arrows(d)->vectorArray())[1]);
    EXPECT_TRUE(Arrows(Create(result, 1.0, 1.0, 0.0, 0.0, 2.0, nullptr))->colorArray().isNull()) << "no mapper";
}

TEST(KRFeatureExtractionResultVectors, SimpleOrArrowGlyphOfEachVectorType)
{
    struct Case
    {
        int vectorType;
        int glyph;
    };
    // Types 101 and 102 select glyphs 1 and 2, while 7 falls to glyph 0 like type 1. Both kinds of
    // drawable are held to this table.
    const std::vector<Case> cases = {{1, 0}, {101, 1}, {102, 2}, {7, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vectorType);
        KRFeatureExtractionResult result;
        FillSquareAndSegment(&result);
        SetVectors(result, KRFEM_RESMAPPING_NODES, std::vector<KRVector>(5, KRVector(1, 0, 0)));
        const zvl::ref<zvl::Drawable> arrows = Create(result, 1.0, 1.0, 0.0, 1.0, 0.0, nullptr, false, c.vectorType);
        ASSERT_NE(nullptr, Arrows(arrows));
        EXPECT_EQ(c.glyph, Arrows(arrows)->vectorTypeHint());
        ASSERT_NE(nullptr, Arrows(arrows)->glyph());
        EXPECT_GT(Arrows(arrows)->triangleCount(), 0u);

        const zvl::ref<zvl::Drawable> lines = Create(result, 1.0, 1.0, 0.0, 1.0, 0.0, nullptr, true, c.vectorType);
        const auto* simple = dynamic_cast<const zvl::DrawableVectorsSimple*>(lines.p());
        ASSERT_NE(nullptr, simple);
        EXPECT_EQ(c.glyph, static_cast<int>(simple->vectorType()));
        EXPECT_EQ(5u, simple->vectorCount());
        EXPECT_EQ(zvl::Color3f(0, 1, 0), simple->singleColor());
    }
}

TEST(KRFeatureExtractionResultVectors, NothingToDrawGivesNoDrawable)
{
    KRFeatureExtractionResult result;
    FillSquareAndSegment(&result);
    EXPECT_TRUE(Create(result, 1.0, 1.0, 0.0, 1.0, 0.0).isNull()) << "no vector result";
    // The vector result exists here but its array is empty; a null array raises an assertion
    // instead, as AssertionMessages checks.
    SetVectors(result, KRFEM_RESMAPPING_NODES, {});
    EXPECT_TRUE(Create(result, 1.0, 1.0, 0.0, 1.0, 0.0).isNull()) << "no vectors (mended: no empty arrays)";
    KRFeatureExtractionResult noVertices;
    SetVectors(noVertices, KRFEM_RESMAPPING_NODES, {KRVector(1, 0, 0)});
    EXPECT_TRUE(Create(noVertices, 1.0, 1.0, 0.0, 1.0, 0.0).isNull());
}

// Vector counts that differ from the positions built (vectors from a file)
// give no drawable instead of reaching the drawable with unequal arrays; a
// polygon naming a vertex past the vertices gives none either.
TEST(KRFeatureExtractionResultVectors, MendedCountMismatchGivesNoDrawable)
{
    KRFeatureExtractionResult result;
    FillSquareAndSegment(&result);
    SetVectors(result, KRFEM_RESMAPPING_ELEMENT, {KRVector(1, 0, 0), KRVector(1, 0, 0)});
    EXPECT_TRUE(Create(result, 1.0, 1.0, 0.0, 1.0, 0.0).isNull()) << "two vectors for three polygons";

    SetVectors(result, KRFEM_RESMAPPING_ELEMENT, std::vector<KRVector>(3, KRVector(1, 0, 0)));
    // The vector count now matches the three elements, so index 40 is what prevents the drawable.
    result.linesIndices = VecUInts({3, 40});
    EXPECT_TRUE(Create(result, 1.0, 1.0, 0.0, 1.0, 0.0).isNull()) << "segment end past the vertices";

    // Node mapping uses the vertex array directly, so the bad segment index plays no part; four
    // vectors against five vertices raise an assertion.
    SetVectors(result, KRFEM_RESMAPPING_NODES, std::vector<KRVector>(4, KRVector(1, 0, 0)));
    ExpectAssert([&] { Create(result, 1.0, 1.0, 0.0, 1.0, 0.0); }, "vertexArray->size() == vecRes->size()");
}

TEST(KRFeatureExtractionResultVectors, AssertionMessages)
{
    KRFeatureExtractionResult result;
    FillSquareAndSegment(&result);
    SetVectors(result, KRFEM_RESMAPPING_ELEMENT_SURFACES, std::vector<KRVector>(3, KRVector(1, 0, 0)));
    ExpectAssert([&] { Create(result, 1.0, 1.0, 0.0, 1.0, 0.0); }, "Unsupported result mapping");
    SetVectors(result, KRFEM_RESMAPPING_NODES, {});
    result.pDataVec->SetVectors(nullptr);
    ExpectAssert([&] { Create(result, 1.0, 1.0, 0.0, 1.0, 0.0); }, "apiVectors");
}
