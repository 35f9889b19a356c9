#include "DataModel/KROImage.h"
#include "KROTextureAttributes.h"
#include "zvlArray.h"
#include "zvlVector2.h"
#include "zvlVector3.h"

#include <gtest/gtest.h>

namespace {

using Vec3fArray = zvl::Array<zvl::Vector3<float>>;

// Vertices of a 2 x 4 x 8 box's corners (x 1..3, y 0..4, z 0..8), all with
// the one normal.
void TextureBoxVertices(const zvl::Vector3<float>& normal, Vec3fArray* pV, Vec3fArray* pN)
{
    const float xs[2] = {1.0f, 3.0f};
    const float ys[2] = {0.0f, 4.0f};
    const float zs[2] = {0.0f, 8.0f};
    for (float x : xs)
        for (float y : ys)
            for (float z : zs)
            {
                pV->add(zvl::Vector3<float>(x, y, z));
                pN->add(normal);
            }
}

} // namespace

TEST(TextureCoordinates, EmptyVerticesGiveAnEmptyArray)
{
    KRTextureAttributes t;
    t.SetDefaults();
    Vec3fArray v;
    Vec3fArray n;
    auto coords = t.CreateVertexTextureCoordinates(v, n);
    ASSERT_TRUE(coords.notNull());
    EXPECT_EQ(0u, coords->size());
}

// The defaults (automatic scale, repeat with tile factor 4) run from 0 to
// the tile factor across the box on the plane the normal picks; a normal
// along -z mirrors u from the box's maximum x.
TEST(TextureCoordinates, NearestPlaneFollowsTheNormalAndMirrorsNegativeSides)
{
    struct Case
    {
        zvl::Vector3<float> normal;
        // Expected (u, v) of vertex (x, y, z) = (3, 4, 8) and (1, 0, 0).
        float uHigh, vHigh, uLow, vLow;
    };
    const Case cases[] = {
        {{0, 0, 1}, 4, 4, 0, 0},     // XY: u from x, v from y
        {{0, 0, -1}, 0, 4, 4, 0},    // XY mirrored: u = -(x - max x)
        {{1, 0, 0}, 4, 4, 0, 0},     // YZ: u from y, v from z
        {{-1, 0, 0}, 0, 4, 4, 0},    // YZ mirrored from max y
        {{0, -1, 0}, 4, 4, 0, 0},    // XZ: u from x, v from z
        {{0, 1, 0}, 0, 4, 4, 0},     // XZ mirrored when the normal points up y
        {{1, 1, 0}, 4, 4, 0, 0},     // tie of x and y: x wins (YZ)
        {{0, 1, 1}, 0, 4, 4, 0},     // tie of y and z: y wins (XZ, mirrored)
    };
    KRTextureAttributes t;
    t.SetDefaults();
    for (const Case& c : cases)
    {
        Vec3fArray v;
        Vec3fArray n;
        TextureBoxVertices(c.normal, &v, &n);
        auto coords = t.CreateVertexTextureCoordinates(v, n);
        ASSERT_EQ(8u, coords->size());
        // Vertex 7 is (3, 4, 8), vertex 0 is (1, 0, 0).
        EXPECT_FLOAT_EQ(c.uHigh, (*coords)[7].x()) << c.normal.x() << c.normal.y() << c.normal.z();
        EXPECT_FLOAT_EQ(c.vHigh, (*coords)[7].y());
        EXPECT_FLOAT_EQ(c.uLow, (*coords)[0].x());
        EXPECT_FLOAT_EQ(c.vLow, (*coords)[0].y());
    }
}

TEST(TextureCoordinates, ImageAspectScalesTheLongerSide)
{
    KRTextureAttributes t;
    t.SetDefaults();
    t.SetPlane(KR_TEXTURE_PLANE_XY);
    t.SetTile(false);
    Vec3fArray v;
    Vec3fArray n;
    TextureBoxVertices(zvl::Vector3<float>(0, 0, 1), &v, &n);

    zvl::ref<KRRGBImage> wide = new KRRGBImage;
    ASSERT_TRUE(wide->Alloc(200, 100, true));
    t.SetImage(wide.get());
    auto coords = t.CreateVertexTextureCoordinates(v, n);
    EXPECT_FLOAT_EQ(0.5f, (*coords)[7].x());
    EXPECT_FLOAT_EQ(1.0f, (*coords)[7].y());

    zvl::ref<KRRGBImage> tall = new KRRGBImage;
    ASSERT_TRUE(tall->Alloc(100, 400, true));
    t.SetImage(tall.get());
    coords = t.CreateVertexTextureCoordinates(v, n);
    EXPECT_FLOAT_EQ(1.0f, (*coords)[7].x());
    EXPECT_FLOAT_EQ(0.25f, (*coords)[7].y());

    zvl::ref<KRRGBImage> square = new KRRGBImage;
    ASSERT_TRUE(square->Alloc(64, 64, true));
    t.SetImage(square.get());
    t.SetImageScale(KRFloatCoord2D(2.0f, 3.0f));
    coords = t.CreateVertexTextureCoordinates(v, n);
    EXPECT_FLOAT_EQ(2.0f, (*coords)[7].x());
    EXPECT_FLOAT_EQ(3.0f, (*coords)[7].y());
}

TEST(TextureCoordinates, FixedScaleBoxAndCombinedProjection)
{
    KRTextureAttributes t;
    t.SetDefaults();
    t.SetTile(false);
    Vec3fArray v;
    Vec3fArray n;
    TextureBoxVertices(zvl::Vector3<float>(0, 0, 1), &v, &n);

    // Keep aspect: one scale 1 / 8 for all axes.
    t.SetKeepTextureAspect(true);
    auto coords = t.CreateVertexTextureCoordinates(v, n);
    EXPECT_FLOAT_EQ(2.0f / 8.0f, (*coords)[7].x());
    EXPECT_FLOAT_EQ(4.0f / 8.0f, (*coords)[7].y());

    // Stored scale and coordinate box.
    t.SetAutoModelScale(false);
    t.SetModelScale(KRVector(0.5, 0.25, 1.0));
    t.SetAutoCoordinateBox(false);
    t.SetCoodinateBox(KRBox(-1, -2, 0, 5, 5, 5));
    coords = t.CreateVertexTextureCoordinates(v, n);
    EXPECT_FLOAT_EQ((3.0f + 1.0f) * 0.5f, (*coords)[7].x());
    EXPECT_FLOAT_EQ((4.0f + 2.0f) * 0.25f, (*coords)[7].y());

    // Combined: no origin, no sign.
    t.SetPlane(KR_TEXTURE_PLANE_COMBINED);
    coords = t.CreateVertexTextureCoordinates(v, n);
    EXPECT_FLOAT_EQ(3.0f * 0.5f + 8.0f * 1.0f, (*coords)[7].x());
    EXPECT_FLOAT_EQ(4.0f * 0.25f + 8.0f * 1.0f, (*coords)[7].y());

    // A flat extent keeps a zero scale on its axis.
    t.SetPlane(KR_TEXTURE_PLANE_XY);
    t.SetAutoModelScale(true);
    t.SetAutoCoordinateBox(true);
    t.SetKeepTextureAspect(false);
    Vec3fArray flat;
    Vec3fArray flatN;
    flat.add(zvl::Vector3<float>(0, 1, 0));
    flat.add(zvl::Vector3<float>(2, 1, 0));
    flatN.add(zvl::Vector3<float>(0, 0, 1));
    flatN.add(zvl::Vector3<float>(0, 0, 1));
    coords = t.CreateVertexTextureCoordinates(flat, flatN);
    EXPECT_FLOAT_EQ(1.0f, (*coords)[1].x());
    EXPECT_FLOAT_EQ(0.0f, (*coords)[1].y());
}
