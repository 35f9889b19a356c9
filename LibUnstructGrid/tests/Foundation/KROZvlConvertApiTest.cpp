/*
 * Checks the conversions between the engine's value types, such as strings, vectors, matrices and
 * boxes, and their zvl counterparts. The tests share no state: each builds a value on one side,
 * converts it and reads the result through the other side's accessors, and several then convert
 * back and compare with the start. The direct reading matters because a round trip alone would
 * hide two conversions that go wrong in opposite ways, such as rows and columns swapped both
 * times.
 */
#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROColor.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROPlane.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROString.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlArray.h"
#include "zvlBoundingBox.h"
#include "zvlColor3.h"
#include "zvlMatrix4.h"
#include "zvlPlane.h"
#include "zvlRef.h"
#include "zvlString.h"
#include "zvlVector3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Api = KRZvlConvertApi;

TEST(KRZvlConvertApi, StringsRoundTripAndNullGivesEmpty)
{
    const wchar_t* aTexts[] = {L"", L"abc", L"Gr\u00fc\u00dfe \u65e5\u672c", L"tab\there"};
    for (const wchar_t* pszText : aTexts)
    {
        const KRString sEngine(pszText);
        const zvl::String framework = Api::toString(sEngine);
        // Both sides are wrapped in std::wstring because comparing the bare pointers would compare
        // addresses, not text.
        EXPECT_EQ(std::wstring(framework.c_str()), std::wstring(pszText));
        EXPECT_TRUE(Api::toKRString(framework) == sEngine);
    }
    // A default-constructed string is null, a different state from the L"" in the table. The
    // assertion makes sure that the null state is what gets converted.
    KRString sNull;
    ASSERT_TRUE(sNull.IsNull());
    EXPECT_TRUE(Api::toString(sNull).isEmpty());
}

TEST(KRZvlConvertApi, NarrowToWideKeepsSignedByteValues)
{
    const std::wstring result = Api::toStdWString(std::string("A\xE9\x80\x7F", 4));
    ASSERT_EQ(result.size(), 4u);
    EXPECT_EQ(result[0], 65);
    // Bytes are widened by value, not decoded as characters: 0xE9 is 233, as a signed byte 233 −
    // 256 = −23, and 0x80 becomes −128. The negative expectations presume that char and wchar_t
    // are signed.
    EXPECT_EQ(result[1], -23);
    EXPECT_EQ(result[2], -128);
    EXPECT_EQ(result[3], 127);
    EXPECT_TRUE(Api::toStdWString(std::string()).empty());
}

TEST(KRZvlConvertApi, Utf8BytesOfEngineText)
{
    EXPECT_EQ(Api::toUtf8StdString(KRString(L"a\\b.xml")), "a\\b.xml");
    // U+00E4 takes two bytes in UTF-8 and U+20AC three, so two characters become five bytes.
    EXPECT_EQ(Api::toUtf8StdString(KRString(L"\u00e4\u20ac")), "\xC3\xA4\xE2\x82\xAC");
    EXPECT_EQ(Api::toUtf8StdString(KRString()), "");
}

TEST(KRZvlConvertApi, VectorsKeepOrWidenOrRoundComponents)
{
    // 1e300 fits only a double, so a detour through float would show up as infinity. The float
    // conversion below therefore uses another vector.
    const KRVector v(0.1, -2.5, 1e300);
    const zvl::Vec3d d = Api::toVec3d(v);
    EXPECT_EQ(d.x(), 0.1);
    EXPECT_EQ(d.y(), -2.5);
    EXPECT_EQ(d.z(), 1e300);

    const zvl::Vec3f f = Api::toVec3f(KRVector(0.1, -2.5, 3.0));
    EXPECT_EQ(f.x(), 0.1f);
    EXPECT_EQ(f.y(), -2.5f);
    EXPECT_EQ(f.z(), 3.0f);

    const KRVectorFloat vf(0.1f, 2.0f, -3.0f);
    EXPECT_EQ(Api::toVec3d(vf).x(), static_cast<double>(0.1f));
    EXPECT_EQ(Api::toVec3f(vf).z(), -3.0f);

    const KRVector back = Api::toKRVector(d);
    EXPECT_TRUE(back.x == v.x && back.y == v.y && back.z == v.z);
    const KRVector widened = Api::toKRVector(zvl::Vec3f(0.1f, 1.0f, 2.0f));
    EXPECT_EQ(widened.x, static_cast<double>(0.1f));
    EXPECT_EQ(widened.z, 2.0);
}

TEST(KRZvlConvertApi, MatrixGroupsBecomeColumnsAndRoundTripExactly)
{
    // Sixteen different values reveal any swapped pair, and the thirds and tenths have no exact
    // float form, so a loss of precision would break the equality.
    KRMatrix4 m;
    for (int i = 0; i < 16; ++i)
        m.v[i] = 0.1 * i + 1.0 / 3.0;
    const zvl::Mat4d f = Api::toMat4d(m);
    // The engine's first index is the column: row 0, column 3 of the result must equal m[3][0].
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(f.rowCol(r, c), m[c][r]) << r << "," << c;
    EXPECT_TRUE(Api::toKRMatrix4(f) == m);

    // A translation sits in the last column on both sides.
    KRMatrix4 t;
    t.LoadIdentity();
    t.Translate(1.0, 2.0, 3.0);
    EXPECT_EQ(Api::toMat4d(t).translation(), zvl::Vec3d(1.0, 2.0, 3.0));

    zvl::Mat4d tenth;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            tenth.setRowCol(r, c, 0.1);
    const KRMatrix4 engine = Api::toKRMatrix4(tenth);
    const double fTenth = 0.1;
    // Comparing bytes is stricter than ==, which would treat 0.0 and -0.0 as the same.
    for (double e : engine.v)
        EXPECT_EQ(std::memcmp(&e, &fTenth, sizeof(double)), 0);
    EXPECT_TRUE(Api::toMat4d(engine) == tenth);
}

TEST(KRZvlConvertApi, BoxesKeepCornersAndEmptiness)
{
    KRBox reset;
    reset.Reset();
    EXPECT_FALSE(Api::toBoundingBox(reset).isValid());

    // A box shrunk to the origin is still valid and must not be confused with the empty box that
    // Reset leaves.
    KRBox zero;
    zero.SetZero();
    const zvl::BoundingBox zeroBox = Api::toBoundingBox(zero);
    EXPECT_TRUE(zeroBox.isValid());
    EXPECT_EQ(zeroBox.min(), zvl::Vec3d(0.0, 0.0, 0.0));
    EXPECT_EQ(zeroBox.max(), zvl::Vec3d(0.0, 0.0, 0.0));

    const KRBox box(-1.5, 0.1, 2.0, 3.0, 0.2, 1e10);
    const zvl::BoundingBox framework = Api::toBoundingBox(box);
    ASSERT_TRUE(framework.isValid());
    EXPECT_EQ(framework.min(), zvl::Vec3d(-1.5, 0.1, 2.0));
    EXPECT_EQ(framework.max(), zvl::Vec3d(3.0, 0.2, 1e10));

    const KRBox back = Api::toKRBox(framework);
    EXPECT_TRUE(back == box);
    EXPECT_TRUE(back.IsDirty());

    // An invalid zvl box becomes the same state as Reset. It is marked dirty too, just like a
    // converted valid box.
    const KRBox empty = Api::toKRBox(zvl::BoundingBox());
    EXPECT_TRUE(empty == reset);
    EXPECT_FALSE(empty.IsValid());
    EXPECT_TRUE(empty.IsDirty());
}

TEST(KRZvlConvertApi, PlanesKeepCoefficientOrder)
{
    // Four different coefficients expose a changed order, and the positive D exposes a flipped
    // sign.
    const KRPlane p(1.0, -2.0, 0.5, 7.25);
    const zvl::Plane f = Api::toPlane(p);
    EXPECT_EQ(f.A(), 1.0);
    EXPECT_EQ(f.B(), -2.0);
    EXPECT_EQ(f.C(), 0.5);
    EXPECT_EQ(f.D(), 7.25);
    const KRPlane back = Api::toKRPlane(f);
    EXPECT_TRUE(back.A == p.A && back.B == p.B && back.C == p.C && back.D == p.D);
}

TEST(KRZvlConvertApi, ColoursUseEachSidesConversion)
{
    const KRByteColor bytes(255, 128, 0);
    EXPECT_EQ(Api::toColor3f(bytes), zvl::Color3f(zvl::Color3ub(255, 128, 0)));
    EXPECT_EQ(Api::toColor3ub(bytes), zvl::Color3ub(255, 128, 0));
    EXPECT_EQ(Api::toColor3f(KRRGBColor(0.25f, 0.5f, 1.0f)), zvl::Color3f(0.25f, 0.5f, 1.0f));

    // Bytes survive the float round trip for every value.
    for (int i = 0; i < 256; ++i)
    {
        // Pairing i with 255 − i makes the green channel differ from the other two, so mixed-up
        // channels show as well.
        const auto u = static_cast<unsigned char>(i);
        const KRByteColor c(u, static_cast<unsigned char>(255 - i), u);
        EXPECT_TRUE(Api::toKRByteColor(Api::toColor3f(c)) == c) << i;
    }
    // The engine's float-to-byte conversion clamps.
    EXPECT_TRUE(Api::toKRByteColor(zvl::Color3f(2.0f, -1.0f, 0.5f)) == KRByteColor(KRRGBColor(2.0f, -1.0f, 0.5f)));
    // 2.0 is clamped to 255 and -1.0 to 0; without the clamp they would lie outside the range of a
    // byte.
    EXPECT_TRUE(Api::toKRByteColor(zvl::Color3f(2.0f, -1.0f, 1.0f)) == KRByteColor(255, 0, 255));
}

TEST(KRZvlConvertApi, ArraysCopyEveryItemAndEmptyGivesEmptyArray)
{
    KRVectorArray aVectors;
    const zvl::ref<zvl::Array<zvl::Vec3f>> emptyVectors = Api::toVec3fArray(aVectors);
    // An empty input gives an array of size 0, not a null reference, so callers can ask for its
    // size without a null test.
    ASSERT_TRUE(emptyVectors.get() != nullptr);
    EXPECT_EQ(emptyVectors->size(), 0u);

    aVectors.AddGrow(KRVector(1.0, 2.0, 3.0));
    aVectors.AddGrow(KRVector(0.1, 0.2, 0.3));
    const zvl::ref<zvl::Array<zvl::Vec3f>> vectors = Api::toVec3fArray(aVectors);
    ASSERT_EQ(vectors->size(), 2u);
    EXPECT_EQ((*vectors)[0], zvl::Vec3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ((*vectors)[1], zvl::Vec3f(0.1f, 0.2f, 0.3f));

    KRRealArray afValues;
    const zvl::ref<zvl::Array<float>> emptyFloats = Api::toFloatArray(afValues);
    ASSERT_TRUE(emptyFloats.get() != nullptr);
    EXPECT_EQ(emptyFloats->size(), 0u);
    const double aValues[] = {0.1, -1e10, 3.0};
    afValues.CopyData(aValues, 3);
    const zvl::ref<zvl::Array<float>> floats = Api::toFloatArray(afValues);
    ASSERT_EQ(floats->size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ((*floats)[i], static_cast<float>(aValues[i]));

    EXPECT_EQ(Api::toKRIntArray(std::vector<int>()).GetNumItems(), 0);
    // The negative number and the repeated 7 check that items are copied as they are, in order and
    // without merging duplicates.
    const std::vector<int> ints = {5, -1, 7, 7};
    const KRIntArray aiInts = Api::toKRIntArray(ints);
    ASSERT_EQ(aiInts.GetNumItems(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(aiInts[i], ints[static_cast<size_t>(i)]);
}

} // namespace
