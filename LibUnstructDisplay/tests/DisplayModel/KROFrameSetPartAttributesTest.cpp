/*
 * Checks a single part attribute record without a frame set: its default values, its access by
 * property id and its copy behaviour. The record bundles drawing, material, scalar and texture
 * settings with a part identity and an optional matrix. The same settings can be reached through
 * typed accessors and through ApplyPartAttribute and GetPartAttribute, and the tests write through
 * one route and read through the other to show that both see the same data. Setters return whether
 * the value changed.
 */
#include "../../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DataModel/KROImage.h"
#include "Foundation/KROMatrix4.h"
#include "LegacyProperties/KROPropertyValue.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using krtest::ExpectAssert;

// The palette has eight entries and larger indexes wrap, so 9 gives entry 1 and 16 gives entry 0.
// Negative indexes do not wrap: -3 gives entry 0, not entry 5.
TEST(PartAttributes, PaletteWrapsAndNegativeIndexesTakeTheFirstEntry)
{
    const KRByteColor palette[8] = {{81, 134, 148}, {212, 158, 97}, {217, 82, 28},   {212, 148, 138},
                                    {115, 173, 181}, {125, 84, 56}, {206, 193, 55}, {252, 209, 158}};
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(KRFrameSetPartAttributes::GetDefaultPartColor(i) == palette[i]) << i;
    EXPECT_TRUE(KRFrameSetPartAttributes::GetDefaultPartColor(-3) == palette[0]);
    EXPECT_TRUE(KRFrameSetPartAttributes::GetDefaultPartColor(9) == palette[1]);
    EXPECT_TRUE(KRFrameSetPartAttributes::GetDefaultPartColor(16) == palette[0]);
}

// Pins the values a record has straight after construction. Other tests rely on them: a property
// write counts as a change only if it differs from the value listed here.
TEST(PartAttributes, NewRecordHoldsTheDefaults)
{
    zvl::ref<KRFrameSetPartAttributes> r = new KRFrameSetPartAttributes;
    // The identity (-1, -1) means that the record is not tied to a part yet.
    EXPECT_TRUE(r->GetFrameSetPartIdent() == KRFrameSetPartIdent(-1, -1));
    EXPECT_EQ(nullptr, r->GetTransformationMatrix());
    EXPECT_EQ(nullptr, r->GetOwner());
    const KRPartAttributes& pa = r->GetPartAttributes();
    EXPECT_TRUE(pa.GetVisible() && pa.GetVectors() && pa.GetDisplacements() && pa.GetTransformations());
    EXPECT_EQ(KR_DRAWSTYLE_SURFACE, pa.GetDrawStyle());
    EXPECT_TRUE(pa.GetSmooth() && !pa.GetMesh() && pa.GetShowReferencedNodesOnly() && !pa.GetOutlineMesh());
    EXPECT_TRUE(pa.GetOutlineMeshPartColor() && !pa.GetTransparent() && pa.GetLighting());
    EXPECT_EQ(1, pa.GetPointSize());
    EXPECT_EQ(1, pa.GetLineWidth());
    EXPECT_EQ(1, pa.GetMeshLineWidth());
    EXPECT_FALSE(pa.GetShrunkenElements());
    // Exact comparison is fine here, because the default is expected to be this very float and no
    // arithmetic is involved.
    EXPECT_EQ(0.3f, pa.GetShrinkFactor());
    EXPECT_TRUE(!pa.GetShrunkenIncludeAll() && pa.GetExpandElements() && !pa.GetHighlight());
    EXPECT_FALSE(pa.GetBackfaceCulling());
    EXPECT_EQ(0.0f, pa.GetVisualPriority());
    EXPECT_FALSE(pa.GetForcePolygonOffset());
    EXPECT_EQ(0, pa.GetRenderingOrderPriority());
    EXPECT_EQ(KR_DEPTH_TEST_DEFAULT, pa.GetDepthTestFunc());
    EXPECT_TRUE(pa.GetElementSetFiltering() && pa.GetIntersectable());

    const KRPartMaterial& m = r->GetMaterial();
    const KRRGBColor first(KRFrameSetPartAttributes::GetDefaultPartColor(0));
    EXPECT_TRUE(m.GetColor() == first);
    // The back side starts with the same colour as the front, so switching on different sides does
    // not alter the picture until a back colour is set.
    EXPECT_TRUE(m.GetBackColor() == first);
    EXPECT_EQ(127, m.GetAlpha());
    EXPECT_FALSE(m.GetDifferentFrontAndBack());
    EXPECT_EQ(0.5f, m.GetSpecularIntensity());

    const KRScalarAttributes& s = r->GetScalarAttributes();
    EXPECT_TRUE(s.GetFringes());
    // The automatic type leaves it to the frame set whether item colours, a result or part colours
    // are shown.
    EXPECT_EQ(KR_FRINGES_AUTO, s.GetFringesType());
    EXPECT_TRUE(s.GetAllUndefinedColor() == KRByteColor(150, 150, 150));
    EXPECT_TRUE(s.GetContourLines());

    const KRTextureAttributes& t = r->GetTextureAttributes();
    EXPECT_FALSE(t.IsEnabled() || t.GetEnvironmentMapping() || t.GetDecal() || t.GetFilterNearest());
    EXPECT_EQ(KR_TEXTURE_WM_REPEAT, t.GetTextureWrapMode());
    EXPECT_EQ(4.0f, t.GetTileFactor());
    EXPECT_EQ(nullptr, t.GetImage());
    EXPECT_EQ(KR_TEXTURE_PLANE_NEAREST, t.GetPlane());
    EXPECT_FALSE(t.GetKeepTextureAspect());
    EXPECT_TRUE(t.GetModelScale() == KRVector(1, 1, 1));
    EXPECT_TRUE(t.GetAutoModelScale());
    EXPECT_TRUE(t.GetCoodinateBox() == KRBox(0, 0, 0, 1, 1, 1));
    EXPECT_TRUE(t.GetAutoCoordinateBox());
    EXPECT_TRUE(t.GetImageScale() == KRFloatCoord2D(1, 1));
    EXPECT_TRUE(t.GetAutoImageScale());

    // Defaults can be applied again for another palette index; 9 wraps to entry 1.
    r->SetDefaultAttributes(9);
    EXPECT_TRUE(r->GetMaterial().GetColor() == KRRGBColor(KRFrameSetPartAttributes::GetDefaultPartColor(1)));
}

// The tile flag has no state of its own. It reads true for the repeat mode and false for both
// clamp modes, and setting it writes repeat or plain clamp.
TEST(PartAttributes, TileFlagViewsTheWrapMode)
{
    KRTextureAttributes t;
    // The attributes stand alone here, outside a record, so the defaults are loaded explicitly
    // before anything is read.
    t.SetDefaults();
    EXPECT_TRUE(t.GetTile());
    EXPECT_TRUE(t.SetTile(false));
    EXPECT_EQ(KR_TEXTURE_WM_CLAMP, t.GetTextureWrapMode());
    EXPECT_FALSE(t.GetTile());
    // The mode is already clamp, so nothing changes and the setter answers false.
    EXPECT_FALSE(t.SetTile(false));
    EXPECT_TRUE(t.SetTextureWrapMode(KR_TEXTURE_WM_CLAMP_TO_EDGE));
    // Clamp to edge reads as not tiled as well, although SetTile(false) would never choose it.
    EXPECT_FALSE(t.GetTile());
    EXPECT_TRUE(t.SetTile(true));
    EXPECT_EQ(KR_TEXTURE_WM_REPEAT, t.GetTextureWrapMode());
    // The tile factor compares within the float tolerance and refuses 0.
    EXPECT_FALSE(t.SetTileFactor(4.0f * (1 + 1e-7f)));
    EXPECT_TRUE(t.SetTileFactor(5.0f));
    // The refused value must not be stored, so the factor is still 5 afterwards.
    ExpectAssert([&] { t.SetTileFactor(0.0f); }, "fTileFactor > 0.0f");
    EXPECT_EQ(5.0f, t.GetTileFactor());
    // The wrap mode setter accepts a number that is no known mode. The assert comes later, when
    // GetTile tries to map it to a flag.
    t.SetTextureWrapMode(KRTextureWrapMode(7));
    ExpectAssert([&] { t.GetTile(); }, "m_wrapMode == KR_TEXTURE_WM_CLAMP");
}

// One row per property id the record handles: how to write a value that
// differs from the default, through the property, and the typed read-back.
TEST(PartAttributes, PropertyAccessCoversEveryChangeCode)
{
    // The image is kept alive by this reference for the whole test, since the property value
    // passes it as a plain pointer.
    zvl::ref<KRRGBImage> image = new KRRGBImage;
    struct Row
    {
        int id;
        std::function<void(KRPropertyValue&)> set;
    };
    // Each value has to differ from the default, or the first write would answer false. A property
    // added to the record needs a row here with such a value.
    const std::vector<Row> rows = {
        {KR_PB_PA_VISIBLE, [](KRPropertyValue& p) { p.SetBool(false); }},
        {KR_PI_PA_DRAW_STYLE, [](KRPropertyValue& p) { p.SetInt(3); }},
        {KR_PB_PA_DISPLACEMENTS, [](KRPropertyValue& p) { p.SetBool(false); }},
        {KR_PB_PA_TRANSFORMATIONS, [](KRPropertyValue& p) { p.SetBool(false); }},
        {KR_PB_PA_SMOOTH, [](KRPropertyValue& p) { p.SetBool(false); }},
        {KR_PB_PA_MESH, [](KRPropertyValue& p) { p.SetBool(true); }},
        {KR_PB_PA_SHOW_REFERENCED_NODES_ONLY, [](KRPropertyValue& p) { p.SetBool(false); }},
        {KR_PB_PA_OUTLINE_MESH, [](KRPropertyValue& p) { p.SetBool(true); }},
        {KR_PB_PA_OUTLINE_MESH_PART_COLOR, [](KRPropertyValue& p) { p.SetBool(false); }},
        {KR_PB_PA_TRANSPARENT, [](KRPropertyValue& p) { p.SetBool(true); }},
        {KR_PB_PA_LIGHTING, [](KRPropertyValue& p) { p.SetBool(false); }},
        {KR_PI_PA_POINT_SIZE, [](KRPropertyValue& p) { p.SetInt(4); }},
        {KR_PI_PA_LINE_WIDTH, [](KRPropertyValue& p) { p.SetInt(2); }},
        {KR_PI_PA_MESH_LINE_WIDTH, [](KRPropertyValue& p) { p.SetInt(3); }},
        {KR_PB_PA_SHRUNKEN_ELEMENTS, [](KRPropertyValue& p) { p.SetBool(true); }},
        {KR_PF_PA_SHRINK_FACTOR, [](KRPropertyValue& p) { p.SetFloat(0.5f); }},
        {KR_PB_PA_SHRUNKEN_INCLUDE_ALL, [](KRPropertyValue& p) { p.SetBool(true); }},
        {KR_PB_PA_EXPAND_ELEMENTS, [](KRPropertyValue& p) { p.SetBool(false); }},
        {KR_PB_PA_HIGHLIGH, [](KRPropertyValue& p) { p.SetBool(true); }},
        {KR_PI_PA_ALPHA_FRONT, [](KRPropertyValue& p) { p.SetInt(200); }},
        {KR_PB_PA_DIFFERENT_FRONT_AND_BACK, [](KRPropertyValue& p) { p.SetBool(true); }},
        {KR_PB_PA_DRAW_FRINGE_COLORS, [](KRPropertyValue& p) { p.SetBool(false); }},
        {KR_PI_PA_FRINGES_TYPE, [](KRPropertyValue& p) { p.SetInt(1); }},
        {KR_PB_PA_CONTOUR_LINES, [](KRPropertyValue& p) { p.SetBool(false); }},
        {KR_PC_PA_ALL_UNDEFINED_COLOR, [](KRPropertyValue& p) { p.SetByteColor(KRByteColor(1, 2, 3)); }},
        {KR_PB_PA_DRAW_VECTORS, [](KRPropertyValue& p) { p.SetBool(false); }},
        {KR_PB_PA_BACKFACE_CULLING, [](KRPropertyValue& p) { p.SetBool(true); }},
        {KR_PB_PA_VISUAL_PRIORITY, [](KRPropertyValue& p) { p.SetFloat(2.0f); }},
        {KR_PC_PA_PART_COLOR, [](KRPropertyValue& p) { p.SetByteColor(KRByteColor(10, 20, 30)); }},
        {KR_PC_PA_PART_COLOR_BACK, [](KRPropertyValue& p) { p.SetByteColor(KRByteColor(40, 50, 60)); }},
        {KR_PB_PA_TX_ENABLE_TM, [](KRPropertyValue& p) { p.SetBool(true); }},
        {KR_PB_PA_TX_ENVIRONMENTMAPPING, [](KRPropertyValue& p) { p.SetBool(true); }},
        {KR_PB_PA_TX_TEXTURE_DECAL, [](KRPropertyValue& p) { p.SetBool(true); }},
        {KR_PB_PA_TX_FILTER_NEAREST, [](KRPropertyValue& p) { p.SetBool(true); }},
        {KR_PB_PA_TX_TEXTURE_TILE, [](KRPropertyValue& p) { p.SetBool(false); }},
        {KR_PF_PA_TX_TILE_FACTOR, [](KRPropertyValue& p) { p.SetFloat(2.0f); }},
        {KR_PI_PA_TX_TEXTURE_PLANE, [](KRPropertyValue& p) { p.SetInt(2); }},
        {KR_PB_PA_TX_KEEP_TEXTURE_ASPECT, [](KRPropertyValue& p) { p.SetBool(true); }},
        {KR_PV_PA_TX_TEXTURE_MODEL_SCALE, [](KRPropertyValue& p) { p.SetVector(KRVector(2, 3, 4)); }},
        {KR_PB_PA_TX_AUTO_MODEL_SCALE, [](KRPropertyValue& p) { p.SetBool(false); }},
        {KR_PB_PA_TX_AUTO_COORD_BOX, [](KRPropertyValue& p) { p.SetBool(false); }},
        {KR_PB_PA_TX_AUTO_IMAGE_SCALE, [](KRPropertyValue& p) { p.SetBool(false); }},
        {KR_PS_PA_TX_TEXTURE_IMAGE_PTR, [&image](KRPropertyValue& p) { p.SetPointer(image.get()); }},
    };
    // One record serves all rows, so changes pile up. That works because no row resets a property
    // which a later row expects at its default.
    zvl::ref<KRFrameSetPartAttributes> r = new KRFrameSetPartAttributes;
    for (const Row& row : rows)
    {
        KRPropertyValue value(row.id);
        row.set(value);
        // Starts as true, so that reading false afterwards proves the call wrote it.
        bool bNotFound = true;
        EXPECT_TRUE(r->ApplyPartAttribute(&value, &bNotFound)) << row.id;
        EXPECT_FALSE(bNotFound) << row.id;
        // The same value again is no change.
        EXPECT_FALSE(r->ApplyPartAttribute(&value, &bNotFound)) << row.id;
        KRPropertyValue back(-1);
        EXPECT_TRUE(r->GetPartAttribute(row.id, &back)) << row.id;
        // The value read back must equal the one written, whatever its type: flag, number, colour,
        // vector or pointer.
        EXPECT_TRUE(back == value) << row.id;
    }
    // The tile row wrote false through the property, and the wrap mode shows it as clamp.
    EXPECT_EQ(KR_TEXTURE_WM_CLAMP, r->GetTextureAttributes().GetTextureWrapMode());
    // Colours are set as bytes and held as fractions of 255, so 10 becomes about 0.039.
    EXPECT_TRUE(r->GetMaterial().GetColor() == KRRGBColor(10 / 255.0f, 20 / 255.0f, 30 / 255.0f));

    // Ids that are only reported, an unknown id and a null image: not found.
    for (int id : {KR_PV_PA_TX_TEXTURE_COORD_BOX_MIN, KR_PV_PA_TX_TEXTURE_COORD_BOX_MAX,
                   KR_PF_PA_TX_TEXTURE_IMAGE_SCALE_I, KR_PF_PA_TX_TEXTURE_IMAGE_SCALE_J, KR_PI_PA_LINE_STIPPLE})
    {
        KRPropertyValue value(id);
        // The type of the value does not matter here, because these ids are refused in any case.
        value.SetBool(true);
        // Starts as false this time, the opposite of the loop above, so that true must come from
        // the call.
        bool bNotFound = false;
        EXPECT_FALSE(r->ApplyPartAttribute(&value, &bNotFound)) << id;
        EXPECT_TRUE(bNotFound) << id;
        // An arbitrary id that a failed read has to leave alone.
        KRPropertyValue untouched(5);
        EXPECT_FALSE(r->GetPartAttribute(id, &untouched)) << id;
        EXPECT_EQ(5, untouched.GetID());
    }
    // A null image is treated like an unknown id. It does not clear the texture: the image set by
    // the table is still there at the end.
    KRPropertyValue nullImage(KR_PS_PA_TX_TEXTURE_IMAGE_PTR);
    nullImage.SetPointer(nullptr);
    bool bNotFound = false;
    EXPECT_FALSE(r->ApplyPartAttribute(&nullImage, &bNotFound));
    EXPECT_TRUE(bNotFound);
    EXPECT_EQ(image.get(), r->GetTextureAttributes().GetImage());
}

// The copy takes over identity, settings and matrix. The image is shared by reference, while the
// matrix is duplicated, so the two records can change their matrices independently.
TEST(PartAttributes, CopyTakesEverythingButOwnerAndSharesTheImage)
{
    zvl::ref<KRRGBImage> image = new KRRGBImage;
    zvl::ref<KRFrameSetPartAttributes> a = new KRFrameSetPartAttributes;
    // One setting is changed in each group of attributes, so a group left out of the copy would
    // show up below.
    a->SetFrameSetPartIdent(KRFrameSetPartIdent(2, 7));
    a->GetPartAttributes().SetMesh(true);
    a->GetMaterial().SetAlpha(9);
    a->GetScalarAttributes().SetContourLines(false);
    a->GetTextureAttributes().SetImage(image.get());
    KRMatrix4 m;
    m.LoadIdentity();
    m.Translate(1, 2, 3);
    a->SetTransformationMatrix(&m);

    zvl::ref<KRFrameSetPartAttributes> b = new KRFrameSetPartAttributes;
    b->Copy(*a);
    EXPECT_TRUE(b->GetFrameSetPartIdent() == KRFrameSetPartIdent(2, 7));
    EXPECT_TRUE(b->GetPartAttributes().GetMesh());
    EXPECT_EQ(9, b->GetMaterial().GetAlpha());
    EXPECT_FALSE(b->GetScalarAttributes().GetContourLines());
    EXPECT_EQ(image.get(), b->GetTextureAttributes().GetImage());
    // Three references: the local variable, record a and record b.
    EXPECT_EQ(3, image->refCount());
    ASSERT_NE(nullptr, b->GetTransformationMatrix());
    // Different addresses show that the matrix was duplicated; the comparison further down shows
    // that its contents are equal.
    EXPECT_NE(a->GetTransformationMatrix(), b->GetTransformationMatrix());
    KRMatrix4 got;
    EXPECT_TRUE(b->GetTransformationMatrix(&got));
    EXPECT_TRUE(got == m);
    // The sub-records still report through their own container.
    EXPECT_EQ(b.get(), b->GetTextureAttributes().GetContainer());

    // Copying a record without matrix drops the matrix.
    zvl::ref<KRFrameSetPartAttributes> plain = new KRFrameSetPartAttributes;
    b->Copy(*plain);
    EXPECT_EQ(nullptr, b->GetTransformationMatrix());
    // Without a matrix the call answers false but still fills the argument with the identity. The
    // variable held the translation by (1, 2, 3) before, so the check below proves that it was
    // overwritten.
    EXPECT_FALSE(b->GetTransformationMatrix(&got));
    EXPECT_TRUE(got.IsIdentity());
    // Passing null removes the matrix instead of storing an identity.
    a->SetTransformationMatrix(nullptr);
    EXPECT_EQ(nullptr, a->GetTransformationMatrix());
}
