/*
 * Pins the two-word render class key that PartClassificationPrivate computes from a part's
 * settings and data. geoClassify builds a part of a given kind, adds the effects in order and
 * returns the words, which the tests compare with words composed by hand from shifted fields. Word
 * 0 carries the primitive kind, flags, sizes, light intensities and sampler fields; word 1 carries
 * the colours and opacities, or the texture's border colour. Further tests cover ordering, refused
 * input, unsupported effects and values too large for their field.
 */
#include "GeoTestSupport.h"
#include "qlnGeoDataIndexedPolylines.h"
#include "qlnGeoDataIndexedTriangles.h"
#include "qlnGeoDataPoints.h"
#include "qlnGeoDataTriangleFan.h"
#include "qlnGeoDataTriangleStrip.h"
#include "qlnGeoEffectColor.h"
#include "qlnGeoEffectEyeLift.h"
#include "qlnGeoEffectFrontAndBackColor.h"
#include "qlnGeoEffectFrontAndBackOpacity.h"
#include "qlnGeoEffectHalo.h"
#include "qlnGeoEffectLighting.h"
#include "qlnGeoEffectLineWidth.h"
#include "qlnGeoEffectOpacity.h"
#include "qlnGeoEffectPointSize.h"
#include "qlnGeoEffectPolygonOffset.h"
#include "qlnGeoEffectTexture.h"
#include "qlnGeoGeometryModel.h"
#include "qlnGeoPart.h"
#include "qlnGeoPartClassification_p.h"
#include "qlnGeoPartSettings.h"
#include "qlnGeoPart_p.h"
#include "qlnImage.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace qln;
using namespace qln::geo;

namespace {

using Words = std::vector<unsigned long long>;

// Unsigned long long, because most flags sit above bit 31, where shifting a plain int would be
// undefined.
const unsigned long long kBit = 1ULL;
// A part without colour effects: red 0, green 129, blue 163, ambient 51,
// specular 127.
const unsigned long long kDefaultIntensities = (51ULL << 8) | 127ULL;
// The bytes are those an explicit front colour uses: blue at bit 8, green at 16, red at 24. Red is
// 0 by default and so needs no term.
const unsigned long long kDefaultColorWord1 = (163ULL << 8) | (129ULL << 16);
// Bits 48 and 49 lie directly above the point size byte at bits 40 to 47, so a size that
// overflowed its byte would land in these flags.
const unsigned long long kIntersectable = kBit << 49;
const unsigned long long kLighting = kBit << 48;

const std::vector<Vec3d> kGeoClassVertices = {Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(1, 1, 0)};

// Four shared vertices are enough for a non-empty primitive of each kind listed here. A kind not
// listed falls back to points.
PtrRef<Data> geoClassData(int kind)
{
    switch (kind)
    {
    case Data::INDEXED_TRIANGLES: return new DataIndexedTriangles(kGeoClassVertices, {0, 1, 2});
    case Data::TRIANGLE_FAN: return new DataTriangleFan(kGeoClassVertices);
    case Data::TRIANGLE_STRIP: return new DataTriangleStrip(kGeoClassVertices);
    case Data::INDEXED_POLYLINES: return new DataIndexedPolylines(kGeoClassVertices, {{0, 1, 2}});
    default: return new DataPoints(kGeoClassVertices);
    }
}

// The order of `effects` matters: they are added one by one, and of two colours the later one
// decides the key.
Words geoClassify(int kind, const std::vector<PtrRef<Effect>>& effects)
{
    PtrRef<Part> part = new Part(geoClassData(kind).p());
    for (const PtrRef<Effect>& effect : effects) part->settings()->addEffect(effect.p());
    return PartClassificationPrivate(part->settings(), part->data()).encodedValue();
}

// One row of the table test: a primitive kind, the effects to add and the two words expected.
struct ClassCase
{
    const char* name;
    int kind;
    // A factory, not a list, so that each case creates its own effect objects when it runs and
    // shares none with another case.
    std::function<std::vector<PtrRef<Effect>>()> effects;
    Words expected;
};

PtrRef<Effect> geoColor(float r, float g, float b)
{
    return new EffectColor(Color3f(r, g, b));
}

} // namespace

class GeoClassification : public geotest::GeoTest
{
};

// Fields are written as separate shifted terms so that a mismatch can be traced to one of them.
// Bits 56 and 58 to 61 mark the primitive kind, and each case sets exactly one of these.
TEST_F(GeoClassification, KeyWordsByKindAndEffectList)
{
    // An explicit colour replaces the default green 129 and blue 163 entirely, so pure red leaves
    // this one byte set in word 1.
    const unsigned long long red = 255ULL << 24;
    const unsigned long long blue = 255ULL << 8;
    const std::vector<ClassCase> cases = {
        {"triangles without effects", Data::INDEXED_TRIANGLES, [] { return std::vector<PtrRef<Effect>>{}; },
         {kDefaultIntensities | kLighting | kIntersectable | (kBit << 59), kDefaultColorWord1}},
        {"fan", Data::TRIANGLE_FAN, [] { return std::vector<PtrRef<Effect>>{}; },
         {kDefaultIntensities | kLighting | kIntersectable | (kBit << 60), kDefaultColorWord1}},
        {"strip", Data::TRIANGLE_STRIP, [] { return std::vector<PtrRef<Effect>>{}; },
         {kDefaultIntensities | kLighting | kIntersectable | (kBit << 61), kDefaultColorWord1}},
        {"polylines: width 1, never lit", Data::INDEXED_POLYLINES, [] { return std::vector<PtrRef<Effect>>{}; },
         {kDefaultIntensities | (1ULL << 32) | kIntersectable | (kBit << 58), kDefaultColorWord1}},
        {"points: size 1, never lit", Data::POINTS, [] { return std::vector<PtrRef<Effect>>{}; },
         {kDefaultIntensities | (1ULL << 40) | kIntersectable | (kBit << 56), kDefaultColorWord1}},
        {"the colour added last decides", Data::INDEXED_TRIANGLES,
         [] { return std::vector<PtrRef<Effect>>{geoColor(1, 0, 0), geoColor(0, 0, 1)}; },
         {kDefaultIntensities | kLighting | kIntersectable | (kBit << 59), blue}},
        {"red 0.5 and 0.501 truncate alike", Data::INDEXED_TRIANGLES,
         [] { return std::vector<PtrRef<Effect>>{geoColor(0.501f, 0, 0)}; },
         {kDefaultIntensities | kLighting | kIntersectable | (kBit << 59), 127ULL << 24}},
        {"opacity 0 as no opacity", Data::INDEXED_TRIANGLES,
         [] { return std::vector<PtrRef<Effect>>{geoColor(1, 0, 0), new EffectOpacity(0.0f)}; },
         {kDefaultIntensities | kLighting | kIntersectable | (kBit << 59), red}},
        {"front and back colour and opacity", Data::INDEXED_TRIANGLES,
         [] {
             // Front red gives 255 at bit 24 and back green 255 at bit 48. Front opacity 1.0 gives
             // 255 in the lowest byte; back opacity 0.5 gives 127.5, cut to 127, at bit 32.
             return std::vector<PtrRef<Effect>>{new EffectFrontAndBackColor(Color3f(1, 0, 0), Color3f(0, 1, 0)),
                                                new EffectFrontAndBackOpacity(1.0f, 0.5f)};
         },
         {kDefaultIntensities | kLighting | kIntersectable | (kBit << 59),
          red | (255ULL << 48) | 255ULL | (127ULL << 32)}},
        {"lighting off clears bit 48; halo, eye lift, offset", Data::INDEXED_TRIANGLES,
         [] {
             // Halo, eye lift and polygon offset set bits 53, 54 and 55 in that order; the point
             // and line cases below confirm the first two separately.
             return std::vector<PtrRef<Effect>>{new EffectLighting(false), new EffectHalo, new EffectEyeLift,
                                                new EffectPolygonOffset};
         },
         {kDefaultIntensities | kIntersectable | (kBit << 53) | (kBit << 54) | (kBit << 55) | (kBit << 59),
          kDefaultColorWord1}},
        {"point size and halo", Data::POINTS,
         [] { return std::vector<PtrRef<Effect>>{new EffectPointSize(3), new EffectHalo}; },
         {kDefaultIntensities | (3ULL << 40) | kIntersectable | (kBit << 53) | (kBit << 56), kDefaultColorWord1}},
        {"line width", Data::INDEXED_POLYLINES,
         [] { return std::vector<PtrRef<Effect>>{new EffectLineWidth(7), new EffectEyeLift}; },
         {kDefaultIntensities | (7ULL << 32) | kIntersectable | (kBit << 54) | (kBit << 58), kDefaultColorWord1}},
    };
    for (const ClassCase& c : cases)
    {
        // Names the case in a failure message, since all cases share the one expectation below.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, geoClassify(c.kind, c.effects()));
    }
}

// The comparison is lexicographic. The two keys share word 0 and differ only by 5 against 6 in
// word 1, so just one direction of < may hold.
TEST_F(GeoClassification, PrimitiveQueriesOrderAndEncodedValue)
{
    PartClassificationPrivate key;
    EXPECT_EQ(Words({0, 0}), key.encodedValue());
    key.setEncodedValue({kBit << 56 | kIntersectable, 5});
    EXPECT_TRUE(key.isPointPrimitive());
    EXPECT_TRUE(key.isIntersectable());
    EXPECT_FALSE(key.isIndexedTrianglePrimitive());
    PartClassificationPrivate other;
    other.setEncodedValue({kBit << 56 | kIntersectable, 6});
    EXPECT_TRUE(key < other) << "word 1 decides when word 0 ties";
    EXPECT_FALSE(other < key);
    EXPECT_TRUE(key != other);
    // A key takes exactly two words; a list of one has to be refused before anything is stored.
    geotest::expectAssert([&] { key.setEncodedValue({1}); }, "values.size() == 2", nullptr);
    EXPECT_EQ(5u, key.encodedValue()[1]) << "a refused value changes nothing";
}

// Parts that differ only in placement or identifier must get equal keys, or they could not be
// merged into one drawable.
TEST_F(GeoClassification, OnlyIntersectabilityAndNoPrimitivesDifferAsTheySay)
{
    PtrRef<Part> a = new Part(geoClassData(Data::INDEXED_TRIANGLES).p());
    PtrRef<Part> b = new Part(geoClassData(Data::INDEXED_TRIANGLES).p());
    Mat4d shift;
    shift.setRowCol(0, 3, 5.0);
    b->setTransformation(shift);
    b->setId(42);
    EXPECT_EQ(PartClassificationPrivate(a->settings(), a->data()), PartClassificationPrivate(b->settings(), b->data()))
        << "matrix and identifier are not part of the key";
    // Changes bit 49 alone, which is enough to separate two otherwise equal parts.
    b->settings()->setIntersectable(false);
    EXPECT_NE(PartClassificationPrivate(a->settings(), a->data()), PartClassificationPrivate(b->settings(), b->data()));

    geotest::ContinueOnAssert scope; // the data reports the index count
    PtrRef<Part> empty = new Part(new DataIndexedTriangles(kGeoClassVertices, {0, 1}));
    // Two indices divided by three give zero triangles, so encoding stops at the intersectable
    // flag: not even the default intensities are present.
    EXPECT_EQ(Words({kIntersectable, 0}),
              PartClassificationPrivate(empty->settings(), empty->data()).encodedValue())
        << "no whole triangle: no primitive bit and no effect fields";
}

// The three reports have different texts, so one scope can count them all without earlier
// classifications disturbing later counts.
TEST_F(GeoClassification, UnsupportedEffectsAreReportedAndIgnored)
{
    geotest::ContinueOnAssert scope;
    // Both effects are foreign to points: each must be reported once, and the key must equal that
    // of a point part with no effects.
    const Words withOpacity = geoClassify(Data::POINTS, {new EffectOpacity(0.5f), new EffectLighting(false)});
    EXPECT_EQ(2u, scope.countOf("Effect not supported by Point primitive"));
    EXPECT_EQ(geoClassify(Data::POINTS, {}), withOpacity);
    geoClassify(Data::INDEXED_POLYLINES, {new EffectPointSize(4)});
    EXPECT_EQ(1u, scope.countOf("Effect not supported by Polyline primitive"));
    geoClassify(Data::INDEXED_TRIANGLES, {new EffectLineWidth(4)});
    EXPECT_EQ(1u, scope.countOf("Effect not supported by triangle based primitives"));
}

// A default key already holds zeros, so zeros after both refused calls show that encode checks its
// arguments before it writes a field.
TEST_F(GeoClassification, MissingSettingsOrDataLeaveBothWordsZero)
{
    PtrRef<Part> part = new Part(geoClassData(Data::POINTS).p());
    PartClassificationPrivate key;
    geotest::expectAssert([&] { key.encode(nullptr, part->data()); }, "settings", "Missing part settings");
    geotest::expectAssert([&] { key.encode(part->settings(), nullptr); }, "data", "Missing part data");
    EXPECT_EQ(Words({0, 0}), key.encodedValue());
}

// Unlike in geoClassify, the part is added to a model before its key is taken. The texture is
// combined with a colour and an opacity to show which of them reaches word 1.
TEST_F(GeoClassification, TexturedKeyTakesIdSamplerAndBorder)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    PtrRef<Image> image = new Image(2, 2);
    PtrRef<EffectTexture> texture = new EffectTexture(image.p());
    texture->setSamplerWrapMode(EffectTexture::CLAMP_TO_BORDER);
    texture->setSamplerMinifyingFilter(EffectTexture::NEAREST_MIPMAP_LINEAR);
    texture->setSamplerMagnificationFilter(EffectTexture::NEAREST);
    texture->setBorderColor(Color4f(1, 0, 0, 1));
    PtrRef<Part> part = new Part(geoClassData(Data::INDEXED_TRIANGLES).p());
    // Were this colour used, word 1 would hold 255 at bit 16; the expected word has nothing there.
    part->settings()->addEffect(geoColor(0, 1, 0).p());
    part->settings()->addEffect(new EffectOpacity(0.2f));
    part->settings()->addEffect(texture.p());
    model->addPart(part.p());

    const Words words = PartClassificationPrivate(part->settings(), part->data()).encodedValue();
    // The sampler values do not overlap: 2 at bit 22 sets bit 23, and 4 at bit 19 sets bit 21. The
    // zero term at bit 16 only documents the magnification field.
    const unsigned long long expected0 = (kBit << 52) | (1ULL << 24) | (2ULL << 22) | (4ULL << 19) | (0ULL << 16) |
                                         kDefaultIntensities | kLighting | kIntersectable | (kBit << 59);
    EXPECT_EQ(expected0, words[0]);
    // Border red in the front-blue byte, alpha 255 OR the opacity byte 51.
    EXPECT_EQ((255ULL << 8) | 255ULL, words[1]) << "the texture decides the colour group; border alpha wins";
}

// Opacities and sizes past their bytes used to spill into the neighbouring
// fields (opacity 2 set front blue, point size 512 the intersectable bit);
// every field now stays inside its bits, the report stays.
TEST_F(GeoClassification, FieldsStayInsideTheirBitsPastTheirRange)
{
    // Asserts must not throw here, as the checks concern the key that is still produced after the
    // report.
    geotest::ContinueOnAssert scope;
    // Opacity 2 scales to 510, which is binary 1 1111 1110 and would set bit 8, the lowest bit of
    // front blue. The black base colour keeps the rest of word 1 at zero, so a spill would show.
    const Words opacity2 = geoClassify(Data::INDEXED_TRIANGLES, {geoColor(0, 0, 0), new EffectOpacity(2.0f)});
    EXPECT_EQ(1u, scope.countOf("frontOpacity < 256"));
    EXPECT_EQ(255ULL, opacity2[1]) << "clamped to 255; front blue untouched";

    const Words negative = geoClassify(Data::INDEXED_TRIANGLES, {geoColor(0, 0, 0), new EffectOpacity(-1.0f)});
    EXPECT_EQ(0ULL, negative[1]);
    // Converting NaN to an integer is undefined in C++, so a dependable 0 requires it to be caught
    // before the conversion.
    const Words notANumber = geoClassify(
        Data::INDEXED_TRIANGLES, {geoColor(0, 0, 0), new EffectOpacity(std::numeric_limits<float>::quiet_NaN())});
    EXPECT_EQ(0ULL, notANumber[1]);

    PtrRef<Part> part = new Part(geoClassData(Data::POINTS).p());
    // 512 is bit 9 and the size field starts at bit 40, so unclamped it would set bit 49.
    // Intersectability is switched off to make that visible.
    part->settings()->addEffect(new EffectPointSize(512));
    part->settings()->setIntersectable(false);
    const PartClassificationPrivate key(part->settings(), part->data());
    EXPECT_EQ(1u, scope.countOf("pointSize < 256"));
    EXPECT_FALSE(key.isIntersectable()) << "a large point size no longer makes the part pickable";
    // Reads back the size byte alone, bits 40 to 47, which must hold the clamped maximum.
    EXPECT_EQ(255ULL, (key.encodedValue()[0] >> 40) & 0xFF);
}
