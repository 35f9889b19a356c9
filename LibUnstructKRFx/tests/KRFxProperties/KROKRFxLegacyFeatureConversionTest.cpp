// The legacy converter's part settings, cutting planes, isosurfaces and
// isovolumes, and its scalar, vector and particle-trace settings.

#include "LegacyConverterTestSupport.h"

#include <cmath>
#include <functional>

using namespace legacyconvtest;

namespace {

// The conversion of one normal part (id 4) set up by the call, after a
// frame generator whose contour-lines result is 2, so that the contour-lines
// rule stays out of the way.
zvl::ref<zvl::PropertySetCollection> ConvertPart(const GroupSetup& setup)
{
    // The frame generator group goes in ahead of the part, and the setup callback runs on the part
    // group while the tree is still local. The callback therefore only needs to stay valid for the
    // duration of this call.
    LegacyTree tree;
    tree.Add(KR_CT_FRAME_GENERATOR_SETTINGS).AddResultID(KR_PR_FG_CONTOUR_RESULT_ID, KRResultID(2, -1), false);
    // The second context number is the part type and the fourth is the part id. Type 0 is what
    // makes this a normal part, since types 1 to 4 give no part settings at all, and the 4 comes
    // back as context_part_id.
    setup(tree.Add(KR_CT_PART_ATTRIBUTES, {0, 0, 0, 4}));
    return ConvertChecked(tree);
}

// The keys every converted part holds, before the case's own.
Fields PartFields(const Fields& own, bool bFringesFlagPresent = false)
{
    // These three keys are expected even from a part group with no properties. The index and the
    // id differ in type, 0u being unsigned and 4 signed, so keep the suffix when editing.
    Fields fields = {{"context_geometry_index", 0u}, {"context_part_id", 4}, {"lighting", true}};
    // A part without the fringe flag is expected to say fringes_visible false outright. When the
    // group does hold the flag, the case must list the key itself, because nothing is added for it
    // here.
    if (!bFringesFlagPresent) fields.emplace_back("fringes_visible", false);
    for (const auto& field : own)
    {
        // An own field overrides a common one in place instead of being appended, so that no key
        // is listed twice with two values. A case with lighting false thus turns the common
        // lighting true into false and leaves the list at the same length.
        bool bReplaced = false;
        for (auto& existing : fields)
            if (existing.first == field.first) existing.second = field.second, bReplaced = true;
        // Keys that are not among the common ones go to the end, in the order the case gives them.
        if (!bReplaced) fields.push_back(field);
    }
    return fields;
}

} // namespace

// Mesh flags alter the result only for a surface or for an absent style. Style 0 with mesh gives 5
// and with outline mesh alone gives 6, while style 1 stays 1 whatever the flags say. Precedence
// depends on the style: with both flags set, a stated style 0 gives 5 but an absent style gives 6.
TEST(KRFxLegacyFeatureConversion, PartDrawStyleCodes)
{
    struct Case
    {
        const char* name;
        // Because -1 means that no property is added, the case for a negative code has to use
        // another negative number, here -1000.
        int iDrawStyle;   // -1 absent
        int iMesh;        // -1 absent, else the bool
        // Uses the same three states as iMesh: -1 leaves the property out, 0 adds it as false and
        // 1 adds it as true. A flag stated as false and a missing flag are thus separate inputs.
        int iOutlineMesh;
        int iExpected;    // -1: no key
    };
    const Case cases[] = {
        {"surface", 0, -1, -1, 0},          {"surface, mesh and outline mesh", 0, 1, 1, 5},
        {"surface, outline mesh", 0, 0, 1, 6}, {"lines keep their code", 1, 1, 1, 1},
        {"hidden lines", 4, -1, -1, 4},     {"code 9 becomes surface", 9, -1, -1, 0},
        {"negative code becomes surface", -1000, -1, -1, 0},
        {"absent, both flags: outline mesh wins", -1, 1, 1, 6}, {"absent, mesh", -1, 1, 0, 5},
        {"absent, no flags", -1, 0, 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The collection is kept in a local reference because FirstSet hands back a plain pointer
        // into it, which is read after this statement.
        zvl::ref<zvl::PropertySetCollection> pSets = ConvertPart([&](KRLegacyPropertyGroupAPI& part) {
            // The check is for exactly -1 and not for any negative value, so that -1000 still
            // reaches the converter. The two mesh flags below can use a plain sign check.
            if (c.iDrawStyle != -1) part.AddInt(KR_PI_PA_DRAW_STYLE, c.iDrawStyle, false);
            if (c.iMesh >= 0) part.AddBool(KR_PB_PA_MESH, c.iMesh != 0, false);
            if (c.iOutlineMesh >= 0) part.AddBool(KR_PB_PA_OUTLINE_MESH, c.iOutlineMesh != 0, false);
        });
        // A negative expectation means the common fields alone, with no draw_style among them.
        // That is the case for an absent style with both mesh flags stated as false.
        ExpectFields(FirstSet(*pSets, "part_settings"), c.iExpected < 0 ? PartFields({}) : PartFields({{"draw_style", c.iExpected}}));
    }
}

// Each case sets a few properties on one part and lists only the keys that differ from or add to
// the common ones. An empty list means that the properties set have no effect on the expected
// fields, as with a transparent flag that has no alpha beside it.
TEST(KRFxLegacyFeatureConversion, PartValueRules)
{
    struct Case
    {
        const char* name;
        GroupSetup setup;
        Fields expected;
        // Must be true exactly when the setup adds the fringe flag, as it decides whether
        // PartFields puts in the default fringes_visible false.
        bool bFringesFlagPresent;
    };
    const Case cases[] = {
        {"transparent, alpha 127",
         [](KRLegacyPropertyGroupAPI& p) {
             // Alpha counts only together with the transparent flag: 127 / 255.0 is about 0.498,
             // divided in double and then narrowed to float. The next case has the same alpha with
             // the flag off and expects an opacity of 1.
             p.AddBool(KR_PB_PA_TRANSPARENT, true, false);
             p.AddInt(KR_PI_PA_ALPHA_FRONT, 127, false);
         },
         {{"opacity", static_cast<float>(127 / 255.0)}}, false},
        {"opaque, alpha 127",
         [](KRLegacyPropertyGroupAPI& p) {
             p.AddBool(KR_PB_PA_TRANSPARENT, false, false);
             p.AddInt(KR_PI_PA_ALPHA_FRONT, 127, false);
         },
         {{"opacity", 1.0f}}, false},
        {"transparent without alpha", [](KRLegacyPropertyGroupAPI& p) { p.AddBool(KR_PB_PA_TRANSPARENT, true, false); },
         {}, false},
        {"visual priority off",
         [](KRLegacyPropertyGroupAPI& p) { p.AddBool(KR_PB_PA_VISUAL_PRIORITY, false, false); },
         {{"eye_lift_factor", 0.0f}}, false},
        {"visual priority on", [](KRLegacyPropertyGroupAPI& p) { p.AddBool(KR_PB_PA_VISUAL_PRIORITY, true, false); },
         {{"eye_lift_factor", 0.5f}}, false},
        {"both line widths and point sizes",
         [](KRLegacyPropertyGroupAPI& p) {
             // The plain width and size win over their polygon counterparts, so 3 and 5 are
             // expected and not 2 and 4. The polygon value is a fallback, as the next case shows:
             // with only a polygon width of 2, line_width becomes 2.
             p.AddInt(KR_PI_PA_LINE_WIDTH, 3, false);
             p.AddInt(KR_PI_PA_POLYGON_LINE_WIDTH, 2, false);
             p.AddInt(KR_PI_PA_POINT_SIZE, 5, false);
             p.AddInt(KR_PI_PA_POLYGON_POINT_SIZE, 4, false);
         },
         {{"line_width", 3u}, {"point_size", 5u}}, false},
        {"polygon line width only", [](KRLegacyPropertyGroupAPI& p) { p.AddInt(KR_PI_PA_POLYGON_LINE_WIDTH, 2, false); },
         {{"line_width", 2u}}, false},
        {"copied flags and colour",
         [](KRLegacyPropertyGroupAPI& p) {
             // Most flags here are set opposite to one another, so that a value written under the
             // wrong key would be noticed. The false lighting replaces the common true, and the
             // fringe flag is present, which is why this case ends in true.
             p.AddBool(KR_PB_PA_VISIBLE, false, false);
             p.AddBool(KR_PB_PA_SMOOTH, true, false);
             p.AddBool(KR_PB_PA_DRAW_FRINGE_COLORS, true, false);
             p.AddBool(KR_PB_PA_CONTOUR_LINES, false, false);
             p.AddBool(KR_PB_PA_DRAW_VECTORS, true, false);
             p.AddBool(KR_PB_PA_DISPLACEMENTS, false, false);
             p.AddByteColor(KR_PC_PA_PART_COLOR, KRByteColor(255, 0, 51), false);
             p.AddBool(KR_PB_PA_LIGHTING, false, false);
         },
         {{"visible", false},
          {"smooth_shading", true},
          {"fringes_visible", true},
          {"contour_lines_visible", false},
          {"vectors_visible", true},
          {"displacement_visible", false},
          {"color", Bytes(255, 0, 51)},
          {"lighting", false}},
         true},
        {"texture, decal, one-character name",
         [](KRLegacyPropertyGroupAPI& p) {
             // A decal texture with a name switches lighting off although the group has no
             // lighting property, and it also sets texture_modulate to false. Without the
             // replacement in PartFields the common lighting true would contradict this.
             p.AddBool(KR_PB_PA_TX_ENABLE_TM, true, false);
             p.AddBool(KR_PB_PA_TX_TEXTURE_DECAL, true, false);
             p.AddString(KR_PS_PA_TX_TEXTURE_IMAGE_PTR, KRString(L"x"), false);
             p.AddBool(KR_PB_PA_TX_ENVIRONMENTMAPPING, true, false);
             p.AddBool(KR_PB_PA_TX_AUTO_IMAGE_SCALE, false, false);
             p.AddBool(KR_PB_PA_TX_FILTER_NEAREST, true, false);
         },
         {{"texture_image_name", "x"},
          {"texture_modulate", false},
          {"lighting", false},
          {"texture_environment_mapping", true},
          {"texture_auto_image_scale", false},
          {"texture_filter_nearest", true}},
         false},
        {"texture, decal, empty name: lighting as stated",
         [](KRLegacyPropertyGroupAPI& p) {
             p.AddBool(KR_PB_PA_TX_ENABLE_TM, true, false);
             p.AddBool(KR_PB_PA_TX_TEXTURE_DECAL, true, false);
             p.AddString(KR_PS_PA_TX_TEXTURE_IMAGE_PTR, KRString(L""), false);
             p.AddBool(KR_PB_PA_LIGHTING, true, false);
         },
         {{"texture_image_name", ""}, {"texture_modulate", false}, {"lighting", true}}, false},
        {"texture disabled: no name",
         [](KRLegacyPropertyGroupAPI& p) {
             // With texturing switched off the image name is ignored, so the name given here must
             // leave no trace in the result.
             p.AddBool(KR_PB_PA_TX_ENABLE_TM, false, false);
             p.AddString(KR_PS_PA_TX_TEXTURE_IMAGE_PTR, KRString(L"x"), false);
         },
         {}, false},
        {"tiling off with factor 8",
         [](KRLegacyPropertyGroupAPI& p) {
             // Tiling off forces a repeat factor of 1 and drops the stated 8. With tiling on, the
             // 8 is used, and with tiling on but no factor no repeat key is expected, so the value
             // 1 is not a general default.
             p.AddBool(KR_PB_PA_TX_TEXTURE_TILE, false, false);
             p.AddFloat(KR_PF_PA_TX_TILE_FACTOR, 8.0f, false);
         },
         {{"texture_repeat_factor", 1.0f}}, false},
        {"tiling on with factor 8",
         [](KRLegacyPropertyGroupAPI& p) {
             p.AddBool(KR_PB_PA_TX_TEXTURE_TILE, true, false);
             p.AddFloat(KR_PF_PA_TX_TILE_FACTOR, 8.0f, false);
         },
         {{"texture_repeat_factor", 8.0f}}, false},
        {"tiling on without factor", [](KRLegacyPropertyGroupAPI& p) { p.AddBool(KR_PB_PA_TX_TEXTURE_TILE, true, false); },
         {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The temporary collection lives until the end of this full statement, so the pointer from
        // FirstSet stays valid while ExpectFields reads it. Splitting the line would need a local
        // reference to the collection.
        ExpectFields(FirstSet(*ConvertPart(c.setup), "part_settings"), PartFields(c.expected, c.bFringesFlagPresent));
    }
}

// A negative contour result id makes contour lines visible on both parts, overriding even a flag
// stated as false. With id 0, which counts as a real result, each part follows its own flag and a
// part without the flag gets no key.
TEST(KRFxLegacyFeatureConversion, ContourLinesShownOnEveryPartWithoutContourResult)
{
    // The values -1 and 0 sit on either side of the boundary, so a check for "greater than zero"
    // in the converter would fail here.
    for (int iContourResult : {-1, 0})
    {
        LegacyTree tree;
        tree.Add(KR_CT_FRAME_GENERATOR_SETTINGS)
            .AddResultID(KR_PR_FG_CONTOUR_RESULT_ID, KRResultID(iContourResult, -1), false);
        // Part 1 states the flag as false and part 2 leaves it out. Both are needed: the first
        // shows that a negative id overrides the flag, the second that it also fills in a missing
        // one.
        tree.Add(KR_CT_PART_ATTRIBUTES, {0, 0, 0, 1}).AddBool(KR_PB_PA_CONTOUR_LINES, false, false);
        tree.Add(KR_CT_PART_ATTRIBUTES, {0, 0, 0, 2});
        zvl::ref<zvl::PropertySetCollection> pSets = ConvertChecked(tree);
        // The loop relies on the two part sets being the last in the collection, in the order
        // their groups were added. A new kind of set written after them would shift these
        // positions.
        for (size_t i = pSets->count() - 2; i < pSets->count(); ++i)
        {
            // A key that is not there is expected to read as an empty variant, which lets one
            // comparison tell true, false and absent apart.
            const zvl::Variant shown = pSets->propertySet(i)->value("contour_lines_visible");
            if (iContourResult < 0)
                EXPECT_EQ(shown, zvl::Variant(true)) << i;
            else
                EXPECT_EQ(shown, i + 2 == pSets->count() ? zvl::Variant(false) : zvl::Variant()) << i;
        }
    }
}

// Part groups with a type other than 0 describe the look of features. Types 1, 2 and 4 are read
// for isosurfaces, cutting planes and isovolumes in the tests below, and must not also turn up as
// parts of the model.
TEST(KRFxLegacyFeatureConversion, FeaturePartGroupsMakeNoPartSettings)
{
    LegacyTree tree;
    for (int iPartType : {1, 2, 3, 4}) tree.Add(KR_CT_PART_ATTRIBUTES, {0, iPartType, 0, 1});
    // The full list of class types is compared, so an extra set of any type fails the test. The
    // set_selection entry is there even when nothing else is converted.
    EXPECT_EQ(ClassTypes(*ConvertChecked(tree)), std::vector<std::string>{"set_selection"});
}

// A cutting plane's look is gathered from the part groups of type 2 that carry its id, and its
// geometry and results come from its own group. The part groups are merged per property, with a
// later draw style replacing an earlier one.
TEST(KRFxLegacyFeatureConversion, CuttingPlane)
{
    struct Case
    {
        const char* name;
        std::vector<GroupSetup> parts;   // part-attribute groups of cutting plane 7, in order
        GroupSetup plane;
        Fields expected;
    };
    // These four keys are expected for a plane with neither part groups nor properties of its own,
    // so each case lists only its differences.
    const Fields defaults = {{"surface_visible", true},
                             {"surface_color", zvl::Color3f(0.5f, 0.5f, 0.5f)},
                             {"draw_style", "surface"},
                             {"clip_model", false}};
    // Works as PartFields does, replacing a default in place or appending a new key. It copies the
    // defaults on each call, so one case cannot change what the next one expects.
    auto with = [&](const Fields& own) {
        Fields fields = defaults;
        for (const auto& field : own)
        {
            bool bReplaced = false;
            for (auto& existing : fields)
                if (existing.first == field.first) existing.second = field.second, bReplaced = true;
            if (!bReplaced) fields.push_back(field);
        }
        return fields;
    };
    const Case cases[] = {
        {"no part group", {}, [](KRLegacyPropertyGroupAPI&) {}, defaults},
        {"draw style 5 hides, style stays",
         {[](KRLegacyPropertyGroupAPI& p) { p.AddInt(KR_PI_PA_DRAW_STYLE, 5, false); }},
         [](KRLegacyPropertyGroupAPI&) {}, with({{"surface_visible", false}})},
        {"second group's style wins, first group's colour stays",
         {[](KRLegacyPropertyGroupAPI& p) {
              // The first group alone would give a surface with mesh, but the second group's style
              // 1 replaces that with a line and the mesh flag no longer matters. The second group
              // has no colour, so the green of the first one is kept.
              p.AddInt(KR_PI_PA_DRAW_STYLE, 0, false);
              p.AddBool(KR_PB_PA_MESH, true, false);
              p.AddByteColor(KR_PC_PA_PART_COLOR, KRByteColor(0, 255, 0), false);
          },
          [](KRLegacyPropertyGroupAPI& p) { p.AddInt(KR_PI_PA_DRAW_STYLE, 1, false); }},
         [](KRLegacyPropertyGroupAPI&) {}, with({{"draw_style", "line"}, {"surface_color", Bytes(0, 255, 0)}})},
        {"surface with outline mesh; outline; visible flag",
         {[](KRLegacyPropertyGroupAPI& p) {
              // Style and visibility come from different groups here, and both must survive the
              // merge. Hiding the surface by its flag leaves the draw style as it is.
              p.AddInt(KR_PI_PA_DRAW_STYLE, 0, false);
              p.AddBool(KR_PB_PA_OUTLINE_MESH, true, false);
          },
          [](KRLegacyPropertyGroupAPI& p) { p.AddBool(KR_PB_PA_VISIBLE, false, false); }},
         [](KRLegacyPropertyGroupAPI&) {}, with({{"draw_style", "surface_outline_mesh"}, {"surface_visible", false}})},
        {"plane values",
         {},
         [](KRLegacyPropertyGroupAPI& g) {
             g.AddVector(KR_PV_CP_POSITION, KRVector(1, 2, 3), false);
             g.AddVector(KR_PV_CP_NORMAL, KRVector(0, 0, 1), false);
             g.AddResultID(KR_PR_CP_MAP_SCALAR_RES_ID, KRResultID(4, 1), false);
             // The vector result is passed on because the grid is computed and no property turns
             // the grid vectors off. The next case adds that property as false, and
             // map_vector_result_id is then missing from the expected fields.
             g.AddResultID(KR_PR_CP_MAP_VECTOR_RES_ID, KRResultID(5, 1), false);
             g.AddBool(KR_PB_CP_COMPUTE_GRID, true, false);
             // No relative flag is given, and the expected mode is "relative", so absence counts
             // as relative. Only a flag stated as false, as in the next case, gives "absolute".
             g.AddFloat(KR_PF_CP_GRID_SPACING, 0.5f, false);
             // The id 0 is a valid clip plane and turns clip_model on, whereas a missing property
             // leaves the default false.
             g.AddInt(KR_PI_CP_ASSOCIATED_CLIP_PLANE_ID, 0, false);
             g.AddBool(KR_PB_CP_VISIBLE_PARTS_ONLY, true, false);
             g.AddBool(KR_PB_CP_SHOW_REG_GRID_LINES, false, false);
         },
         with({{"point", zvl::Vec3d(1, 2, 3)},
               {"normal", zvl::Vec3d(0, 0, 1)},
               {"map_scalar_result_id", 4},
               {"map_vector_result_id", 5},
               {"vector_grid_spacing_mode", "relative"},
               {"vector_grid_spacing", 0.5},
               {"clip_model", true},
               {"compute_from_visible_parts", true},
               {"grid_lines_visible", false}})},
        {"vector result needs grid vectors and a computed grid; absolute spacing",
         {},
         [](KRLegacyPropertyGroupAPI& g) {
             g.AddResultID(KR_PR_CP_MAP_VECTOR_RES_ID, KRResultID(5, 1), false);
             g.AddBool(KR_PB_CP_COMPUTE_GRID, true, false);
             g.AddBool(KR_PB_CP_SHOW_REG_GRID_VECTORS, false, false);
             // Spacing is still written when the grid vectors are off, but only if it is above
             // zero. The two cases that follow use 0 and -1 and expect the bare defaults, with
             // neither a spacing nor a mode.
             g.AddFloat(KR_PF_CP_GRID_SPACING, 2.0f, false);
             g.AddBool(KR_PB_CP_RELATIVE_GRID_SPACING, false, false);
         },
         with({{"vector_grid_spacing_mode", "absolute"}, {"vector_grid_spacing", 2.0}})},
        {"spacing 0", {}, [](KRLegacyPropertyGroupAPI& g) { g.AddFloat(KR_PF_CP_GRID_SPACING, 0.0f, false); }, defaults},
        {"negative spacing", {}, [](KRLegacyPropertyGroupAPI& g) { g.AddFloat(KR_PF_CP_GRID_SPACING, -1.0f, false); },
         defaults},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LegacyTree tree;
        // The groups are added in the order the case lists them, which matters because the merge
        // rules depend on which group comes first.
        for (const GroupSetup& part : c.parts) part(tree.Add(KR_CT_PART_ATTRIBUTES, {0, 2, 0, 7}));
        // Groups of another id or part type do not count.
        tree.Add(KR_CT_PART_ATTRIBUTES, {0, 2, 0, 8}).AddBool(KR_PB_PA_VISIBLE, false, false);
        // This group shares the id 7 but has type 1. If the converter matched on the id alone, the
        // style 1 would show up as "line" in every case that expects "surface".
        tree.Add(KR_CT_PART_ATTRIBUTES, {0, 1, 0, 7}).AddInt(KR_PI_PA_DRAW_STYLE, 1, false);
        // The feature group has its id as the second context number, while part groups have it as
        // the fourth. The 7 in both places is the only link between them.
        c.plane(tree.Add(KR_CT_CUTPLANE, {0, 7}));
        ExpectFields(FirstSet(*ConvertChecked(tree), "cutting_plane"), c.expected);
    }
}

// Both features follow the same rules and differ in key names, surface_ for one and volume_ for
// the other. When fringes are on and the map result is given as -1, the iso result takes its place
// as the mapped one; a map result that is absent altogether stays absent.
TEST(KRFxLegacyFeatureConversion, IsosurfaceAndIsovolume)
{
    struct Case
    {
        const char* name;
        int iFeatureClass;
        // 1 goes with isosurfaces and 4 with isovolumes. The loop uses 5 minus this value for a
        // group that must be ignored, so 1 gives 4 and 4 gives 1; a third feature type would need
        // another way to choose it.
        int iPartType;
        // Order matters: for visibility the first group that states it decides. With an empty
        // group, then false, then true, the expected result is false.
        std::vector<GroupSetup> parts;
        GroupSetup feature;
        Fields expected;
    };
    const zvl::Color3f grey(0.5f, 0.5f, 0.5f);
    const Case cases[] = {
        {"isosurface part reaches its isosurface", KR_CT_ISO_SURFACE, 1,
         {[](KRLegacyPropertyGroupAPI& p) {
             p.AddBool(KR_PB_PA_VISIBLE, false, false);
             p.AddByteColor(KR_PC_PA_PART_COLOR, KRByteColor(0, 0, 255), false);
         }},
         [](KRLegacyPropertyGroupAPI& g) {
             g.AddFloat(KR_PF_IS_ISO_SCALAR_VALUE, 1.5f, false);
             g.AddBool(KR_PB_IS_VISIBLE_PARTS_ONLY, true, false);
         },
         {{"iso_value", 1.5}, {"surface_visible", false}, {"surface_color", Bytes(0, 0, 255)},
          {"compute_from_visible_parts", true}}},
        {"fringes with no map result show the iso result", KR_CT_ISO_SURFACE, 1,
         {[](KRLegacyPropertyGroupAPI& p) { p.AddBool(KR_PB_PA_DRAW_FRINGE_COLORS, true, false); }},
         [](KRLegacyPropertyGroupAPI& g) {
             // With fringes on, the map id -1 is replaced by the iso id 3. The vector result 6 is
             // copied as it stands.
             g.AddResultID(KR_PR_IS_ISO_SCALAR_RESULT_ID, KRResultID(3, 0), false);
             g.AddResultID(KR_PR_IS_MAP_SCALAR_RESULT_ID, KRResultID(-1, -1), false);
             g.AddResultID(KR_PR_IS_MAP_VECTOR_RESULT_ID, KRResultID(6, 0), false);
         },
         {{"iso_scalar_result_id", 3}, {"map_scalar_result_id", 3}, {"map_vector_result_id", 6},
          {"surface_visible", true}, {"surface_color", grey}}},
        {"fringes with the map result absent", KR_CT_ISO_SURFACE, 1,
         {[](KRLegacyPropertyGroupAPI& p) { p.AddBool(KR_PB_PA_DRAW_FRINGE_COLORS, true, false); }},
         [](KRLegacyPropertyGroupAPI& g) { g.AddResultID(KR_PR_IS_ISO_SCALAR_RESULT_ID, KRResultID(3, 0), false); },
         {{"iso_scalar_result_id", 3}, {"surface_visible", true}, {"surface_color", grey}}},
        {"fringe flag after the colour does not count", KR_CT_ISO_SURFACE, 1,
         {[](KRLegacyPropertyGroupAPI& p) { p.AddByteColor(KR_PC_PA_PART_COLOR, KRByteColor(1, 2, 3), false); },
          [](KRLegacyPropertyGroupAPI& p) { p.AddBool(KR_PB_PA_DRAW_FRINGE_COLORS, true, false); }},
         [](KRLegacyPropertyGroupAPI& g) {
             // The colour is in the first part group and the fringe flag only in the second, so
             // the flag comes too late and the map id stays -1. If both were in one group, the
             // flag would count, as in the isovolume fringe case below.
             g.AddResultID(KR_PR_IS_ISO_SCALAR_RESULT_ID, KRResultID(3, 0), false);
             g.AddResultID(KR_PR_IS_MAP_SCALAR_RESULT_ID, KRResultID(-1, -1), false);
         },
         {{"iso_scalar_result_id", 3}, {"map_scalar_result_id", -1}, {"surface_visible", true},
          {"surface_color", Bytes(1, 2, 3)}}},
        {"first deciding group gives the visibility", KR_CT_ISO_SURFACE, 1,
         {[](KRLegacyPropertyGroupAPI&) {},
          [](KRLegacyPropertyGroupAPI& p) { p.AddBool(KR_PB_PA_VISIBLE, false, false); },
          [](KRLegacyPropertyGroupAPI& p) { p.AddBool(KR_PB_PA_VISIBLE, true, false); }},
         [](KRLegacyPropertyGroupAPI&) {}, {{"surface_visible", false}, {"surface_color", grey}}},
        {"isovolume part with draw style 7 is hidden", KR_CT_ISO_VOLUME, 4,
         {[](KRLegacyPropertyGroupAPI& p) {
             // Draw style 7 hides the volume even though the same group states that it is visible,
             // so the style takes precedence over the flag.
             p.AddInt(KR_PI_PA_DRAW_STYLE, 7, false);
             p.AddBool(KR_PB_PA_VISIBLE, true, false);
         }},
         [](KRLegacyPropertyGroupAPI& g) {
             g.AddFloat(KR_PF_IV_ISO_SCALAR_MIN_VALUE, -1.0f, false);
             g.AddFloat(KR_PF_IV_ISO_SCALAR_MAX_VALUE, 2.0f, false);
             g.AddBool(KR_PB_IV_VISIBLE_PARTS_ONLY, false, false);
         },
         {{"min_iso_value", -1.0}, {"max_iso_value", 2.0}, {"volume_visible", false}, {"volume_color", grey},
          {"compute_from_visible_parts", false}}},
        {"isovolume fringes", KR_CT_ISO_VOLUME, 4,
         {[](KRLegacyPropertyGroupAPI& p) {
             // Flag and colour share a group, so the fringes count and the map id becomes 8, the
             // iso result. The part colour is still written.
             p.AddBool(KR_PB_PA_DRAW_FRINGE_COLORS, true, false);
             p.AddByteColor(KR_PC_PA_PART_COLOR, KRByteColor(9, 9, 9), false);
         }},
         [](KRLegacyPropertyGroupAPI& g) {
             g.AddResultID(KR_PR_IV_ISO_SCALAR_RESULT_ID, KRResultID(8, 0), false);
             g.AddInt(KR_PR_IV_MAP_SCALAR_RESULT_ID, -1, false);
             g.AddResultID(KR_PR_IV_MAP_VECTOR_RESULT_ID, KRResultID(2, 0), false);
         },
         {{"iso_scalar_result_id", 8}, {"map_scalar_result_id", 8}, {"map_vector_result_id", 2},
          {"volume_visible", true}, {"volume_color", Bytes(9, 9, 9)}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LegacyTree tree;
        for (const GroupSetup& part : c.parts) part(tree.Add(KR_CT_PART_ATTRIBUTES, {0, c.iPartType, 0, 3}));
        // The other feature's part type with the same id does not count.
        tree.Add(KR_CT_PART_ATTRIBUTES, {0, 5 - c.iPartType, 0, 3}).AddBool(KR_PB_PA_VISIBLE, false, false);
        c.feature(tree.Add(c.iFeatureClass, {0, 3}));
        zvl::ref<zvl::PropertySetCollection> pSets = ConvertChecked(tree);
        // The feature group was added last, and its set is expected last in the collection.
        // Reading by position lets one line serve both features without a class name in the case
        // table. The local reference above keeps the set alive.
        ExpectFields(pSets->propertySet(pSets->count() - 1), c.expected);
    }
}

// The filter bounds are written as a pair or not at all. They need the filter flag to be on and
// the minimum to be no greater than the maximum, so 3 and 3 pass while 5 and 2 are dropped.
TEST(KRFxLegacyFeatureConversion, ScalarSettings)
{
    struct Case
    {
        const char* name;
        int iFilter;   // -1 absent, else the bool
        // A minimum that is not a number compares false with everything, so it must be rejected
        // like inverted bounds. A check written as "drop if min is greater than max" would let it
        // through.
        float fMin, fMax;
        Fields expected;
    };
    const Case cases[] = {
        {"filter with bounds 2 and 5", 1, 2.0f, 5.0f, {{"filter_min", 2.0}, {"filter_max", 5.0}}},
        {"inverted bounds", 1, 5.0f, 2.0f, {}},
        {"equal bounds", 1, 3.0f, 3.0f, {{"filter_min", 3.0}, {"filter_max", 3.0}}},
        {"filter off", 0, 2.0f, 5.0f, {}},
        {"filter absent", -1, 2.0f, 5.0f, {}},
        {"not a number", 1, std::nanf(""), 5.0f, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LegacyTree tree;
        // Registers result 12 in the database part of the tree. Without it the settings for 12
        // would convert to nothing, as the last block of this test shows.
        tree.AddScalar(12);
        KRLegacyPropertyGroupAPI& s = tree.Add(KR_CT_SCALAR_SETTINGS, {0, 12, 0});
        if (c.iFilter >= 0) s.AddBool(KR_PB_SA_FILTER, c.iFilter != 0, false);
        // Both bounds are added in every case, even with the filter off or absent, so that a
        // missing filter key can only come from the flag or from the values.
        s.AddFloat(KR_PF_SA_VISIBLE_RANGE_MIN, c.fMin, false);
        s.AddFloat(KR_PF_SA_VISIBLE_RANGE_MAX, c.fMax, false);
        Fields expected = {{"context_result_id", 12}};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        ExpectFields(FirstSet(*ConvertChecked(tree), "scalar_settings"), expected);
    }
    // A result the database does not hold converts to nothing.
    LegacyTree tree;
    // The database holds 11 but the settings name 12, so the ids have to match and it is not
    // enough that some scalar result exists.
    tree.AddScalar(11);
    tree.Add(KR_CT_SCALAR_SETTINGS, {0, 12, 0});
    EXPECT_EQ(FirstSet(*ConvertChecked(tree), "scalar_settings"), nullptr);
}

// Node averaging is a property of a single part or cutting plane in the old settings but is
// written on scalar sets. One such group is enough to mark both scalar results, though neither is
// named by it.
TEST(KRFxLegacyFeatureConversion, NodeAveragingMarksEveryScalarSet)
{
    struct Case
    {
        const char* name;
        GroupSetup extra;
        int iExtraClass;
        // The length depends on the class: four numbers for a part group and two for a cutting
        // plane.
        std::vector<int> aiContext;
        bool bNodeAverage;
    };
    const Case cases[] = {
        {"part with fringes type 1", [](KRLegacyPropertyGroupAPI& g) { g.AddInt(KR_PI_PA_FRINGES_TYPE, 1, false); },
         KR_CT_PART_ATTRIBUTES, {0, 0, 0, 9}, true},
        {"fringes type 0", [](KRLegacyPropertyGroupAPI& g) { g.AddInt(KR_PI_PA_FRINGES_TYPE, 0, false); },
         KR_CT_PART_ATTRIBUTES, {0, 0, 0, 9}, false},
        {"cutting plane with per-node values",
         [](KRLegacyPropertyGroupAPI& g) { g.AddBool(KR_PB_CP_USE_PER_NODE_SCALAR_RES, true, false); }, KR_CT_CUTPLANE,
         {0, 9}, true},
        {"cutting plane without", [](KRLegacyPropertyGroupAPI& g) { g.AddBool(KR_PB_CP_USE_PER_NODE_SCALAR_RES, false, false); },
         KR_CT_CUTPLANE, {0, 9}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LegacyTree tree;
        tree.AddScalar(1);
        tree.AddScalar(2);
        tree.Add(KR_CT_SCALAR_SETTINGS, {0, 1, 0});
        tree.Add(KR_CT_SCALAR_SETTINGS, {0, 2, 0});
        // This group comes after both scalar settings in the tree, so the converter must look
        // through all groups before it decides on the mark.
        c.extra(tree.Add(c.iExtraClass, c.aiContext));
        zvl::ref<zvl::PropertySetCollection> pSets = ConvertChecked(tree);
        int iScalarSets = 0;
        for (size_t i = 0; i < pSets->count(); ++i)
        {
            const zvl::PropertySet* pSet = pSets->propertySet(i);
            if (pSet->classType() != zvl::String("scalar_settings")) continue;
            ++iScalarSets;
            // When averaging is not asked for, the key must be absent and not just false, hence
            // the check on the key before its value.
            EXPECT_EQ(pSet->hasKey("node_average"), c.bNodeAverage);
            if (c.bNodeAverage)
            {
                EXPECT_EQ(pSet->value("node_average"), zvl::Variant(true));
            }
        }
        // Makes sure that the loop did compare both sets; with no scalar set in the collection the
        // checks above would never run.
        EXPECT_EQ(iScalarSets, 2);
    }
}

// Scale mode and factor go together: if the auto-scale flag or the value that belongs to its state
// is missing, neither key is written. Clamping and filtering each depend on their own flag, and
// their bounds are written one by one.
TEST(KRFxLegacyFeatureConversion, VectorSettings)
{
    struct Case
    {
        const char* name;
        GroupSetup setup;
        Fields expected;
    };
    const Case cases[] = {
        {"auto-scaling absent, ratio 0.2",
         [](KRLegacyPropertyGroupAPI& g) { g.AddFloat(KR_PF_VA_MAX_VECTOR_MODEL_EXT_RAT, 0.25f, false); }, {}},
        {"auto-scaling with ratio",
         [](KRLegacyPropertyGroupAPI& g) {
             // With auto-scaling on, the ratio 0.25 becomes the factor and the fixed factor 3 is
             // ignored. The next case has the same two numbers with the flag off and expects 3 in
             // absolute mode.
             g.AddBool(KR_PB_VA_AUTO_SCALE, true, false);
             g.AddFloat(KR_PF_VA_MAX_VECTOR_MODEL_EXT_RAT, 0.25f, false);
             g.AddFloat(KR_PF_VA_VECTOR_SCALE_FACTOR, 3.0f, false);
         },
         {{"scale_mode", "relative"}, {"scale_factor", 0.25}}},
        {"fixed scale",
         [](KRLegacyPropertyGroupAPI& g) {
             g.AddBool(KR_PB_VA_AUTO_SCALE, false, false);
             g.AddFloat(KR_PF_VA_MAX_VECTOR_MODEL_EXT_RAT, 0.25f, false);
             g.AddFloat(KR_PF_VA_VECTOR_SCALE_FACTOR, 3.0f, false);
         },
         {{"scale_mode", "absolute"}, {"scale_factor", 3.0}}},
        {"fixed scale without factor", [](KRLegacyPropertyGroupAPI& g) { g.AddBool(KR_PB_VA_AUTO_SCALE, false, false); },
         {}},
        {"colour mode 2, draw mode 0",
         [](KRLegacyPropertyGroupAPI& g) {
             // Colour mode 2 yields no color_mode key, while mode 1 in the next case yields
             // "color_by_fringes". Draw mode 0 is a valid value and must not be taken for a
             // missing one.
             g.AddInt(KR_PI_VA_COLOR_MODE, 2, false);
             g.AddInt(KR_PI_VA_VECTOR_DRAW_MODE, 0, false);
         },
         {{"draw_mode", "simple"}}},
        {"colour modes and draw mode 1",
         [](KRLegacyPropertyGroupAPI& g) {
             g.AddInt(KR_PI_VA_COLOR_MODE, 1, false);
             g.AddInt(KR_PI_VA_VECTOR_DRAW_MODE, 1, false);
             g.AddByteColor(KR_PC_VA_VECTOR_COLOR, KRByteColor(0, 128, 255), false);
             g.AddInt(KR_PI_VA_LINE_WIDTH, 3, false);
         },
         {{"color_mode", "color_by_fringes"}, {"draw_mode", "normal"}, {"single_color", Bytes(0, 128, 255)},
          {"simple_vector_line_width", 3}}},
        {"clamping on with only a maximum",
         [](KRLegacyPropertyGroupAPI& g) {
             // One clamp bound alone is enough for its own key. The visible minimum is left out
             // because no filter flag is present.
             g.AddBool(KR_PB_VA_CLAMP, true, false);
             g.AddFloat(KR_PF_VA_CLAMP_RANGE_MAX, 4.0f, false);
             g.AddFloat(KR_PF_VA_VISIBLE_RANGE_MIN, 1.0f, false);
         },
         {{"clamp_max_length", 4.0}}},
        {"filter on with both bounds, clamping off",
         [](KRLegacyPropertyGroupAPI& g) {
             // This is the reverse of the case above: the filter is on, so both its bounds are
             // written, and the clamp minimum of 0.5 is dropped because clamping is off.
             g.AddBool(KR_PB_VA_FILTER, true, false);
             g.AddFloat(KR_PF_VA_VISIBLE_RANGE_MIN, 1.0f, false);
             g.AddFloat(KR_PF_VA_VISIBLE_RANGE_MAX, 2.0f, false);
             g.AddBool(KR_PB_VA_CLAMP, false, false);
             g.AddFloat(KR_PF_VA_CLAMP_RANGE_MIN, 0.5f, false);
         },
         {{"filter_min_length", 1.0}, {"filter_max_length", 2.0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LegacyTree tree;
        tree.AddVector(21);
        c.setup(tree.Add(KR_CT_VECTOR_SETTINGS, {0, 21, 0}));
        // Not a vector result of the database: nothing.
        tree.Add(KR_CT_VECTOR_SETTINGS, {0, 22, 0}).AddInt(KR_PI_VA_LINE_WIDTH, 3, false);
        zvl::ref<zvl::PropertySetCollection> pSets = ConvertChecked(tree);
        // Comparing the whole list shows that the settings for result 22 made no set, and it also
        // fixes the order, with set_selection last.
        EXPECT_EQ(ClassTypes(*pSets), (std::vector<std::string>{"vector_settings", "set_selection"}));
        Fields expected = {{"context_result_id", 21}};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        ExpectFields(FirstSet(*pSets, "vector_settings"), expected);
    }
}

// A trace takes its look from the first attribute group that has its id. The 3D-primitives flag
// decides first: when it is off or absent the style is "lines", and only when it is on does the
// draw style code count.
TEST(KRFxLegacyFeatureConversion, ParticleTraces)
{
    struct Case
    {
        const char* name;
        // The pulse count is the step number of the first frame divided by the emit factor, so 50
        // and 4 give 12.5, and the 200 of the second frame is unused. Without frames, factor 4
        // gives 25, which corresponds to 100 steps. Factor 0 cannot be divided by and gives 10.
        std::vector<int> aiAnimationSteps;   // one animation-frame group each
        GroupSetup attributes;               // null: no attribute group
        Fields expected;                     // beyond the trace's own three keys
    };
    const Case cases[] = {
        {"no attribute group", {}, nullptr, {}},
        {"no primitives, style 3",
         {},
         [](KRLegacyPropertyGroupAPI& a) {
             // The draw style 3 has no effect here, since with primitives off the result is
             // "lines".
             a.AddBool(KR_PB_TA_DRAW_3D_PRIMITIVES, false, false);
             a.AddInt(KR_PI_TA_DRAW_STYLE, 3, false);
         },
         {{"visualization_style", "lines"}}},
        {"primitives, style 4",
         {},
         [](KRLegacyPropertyGroupAPI& a) {
             a.AddBool(KR_PB_TA_DRAW_3D_PRIMITIVES, true, false);
             a.AddInt(KR_PI_TA_DRAW_STYLE, 4, false);
         },
         {{"visualization_style", "comets"}}},
        {"primitives, style 5", {},
         [](KRLegacyPropertyGroupAPI& a) {
             // Code 5 has no counterpart, so no visualization_style is expected at all, not even
             // the "lines" used when primitives are off.
             a.AddBool(KR_PB_TA_DRAW_3D_PRIMITIVES, true, false);
             a.AddInt(KR_PI_TA_DRAW_STYLE, 5, false);
         },
         {}},
        {"emit factor 4 without animation frames", {},
         [](KRLegacyPropertyGroupAPI& a) { a.AddInt(KR_PI_TA_EMIT_FACTOR, 4, false); },
         {{"visualization_style", "lines"}, {"point_sampling_num_pulses", 25.0}}},
        {"emit factor 0", {}, [](KRLegacyPropertyGroupAPI& a) { a.AddInt(KR_PI_TA_EMIT_FACTOR, 0, false); },
         {{"visualization_style", "lines"}, {"point_sampling_num_pulses", 10.0}}},
        {"the first animation frame's steps", {50, 200},
         [](KRLegacyPropertyGroupAPI& a) { a.AddInt(KR_PI_TA_EMIT_FACTOR, 4, false); },
         {{"visualization_style", "lines"}, {"point_sampling_num_pulses", 12.5}}},
        {"sizes and colour",
         {},
         [](KRLegacyPropertyGroupAPI& a) {
             a.AddByteColor(KR_PC_TA_COLOR, KRByteColor(255, 255, 0), false);
             // The sizes are sums of powers of two, such as 0.5 and 0.125, so the float input
             // equals the double expectation exactly. A value like 0.1 would not.
             a.AddFloat(KR_PF_TA_FEATURE_SIZE, 0.5f, false);
             // A stated false gives the absolute radius mode; the last case leaves the flag out
             // and expects "relative".
             a.AddBool(KR_PB_TA_RELATIVE_FEATURE_SIZE, false, false);
             a.AddFloat(KR_PF_TA_COMET_LENGTH, 2.0f, false);
             a.AddFloat(KR_PF_TA_RIBBON_REL_WIDTH, 0.25f, false);
             a.AddFloat(KR_PF_TA_RIBBON_REL_THICKNESS, 0.125f, false);
             a.AddFloat(KR_PF_TA_ARROW_LENGTH, 1.5f, false);
         },
         {{"visualization_style", "lines"}, {"single_color", Bytes(255, 255, 0)}, {"radius_scale_mode", "absolute"},
          {"radius_scale_factor", 0.5}, {"cometh_length", 2.0}, {"ribbon_relative_width", 0.25},
          {"ribbon_relative_thickness", 0.125}, {"arrow_length", 1.5}}},
        {"relative size when the flag is absent", {},
         [](KRLegacyPropertyGroupAPI& a) { a.AddFloat(KR_PF_TA_FEATURE_SIZE, 0.5f, false); },
         {{"visualization_style", "lines"}, {"radius_scale_mode", "relative"}, {"radius_scale_factor", 0.5}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LegacyTree tree;
        for (int iSteps : c.aiAnimationSteps) tree.Add(KR_CT_ANIMATION_FRAME).AddInt(KR_PI_AF_NUM_PARTICLE_STEPS, iSteps, false);
        // The reference is used only for the three properties below and before any further group
        // is added to the tree.
        KRLegacyPropertyGroupAPI& trace = tree.Add(KR_CT_PARTICLE_TRACE, {0, 6});
        trace.AddVector(KR_PV_PT_START_POSITION, KRVector(1, 0, 0), false);
        trace.AddResultID(KR_PR_PT_TRACE_VECTOR_ID, KRResultID(2, 0), false);
        // An id of -1 is passed through unchanged, as the expected map_scalar_result_id shows.
        trace.AddResultID(KR_PR_PT_MAP_SCALAR_RES_ID, KRResultID(-1, -1), false);
        // Attribute groups of another trace, and a second one of this trace,
        // are not read.
        tree.Add(KR_CT_PARTICLE_TRACE_ATTRIBUTES, {0, 5}).AddInt(KR_PI_TA_EMIT_FACTOR, 1, false);
        // With no callback, trace 6 has no attribute group, and the one for trace 5 above must not
        // be used in its place.
        if (c.attributes)
        {
            c.attributes(tree.Add(KR_CT_PARTICLE_TRACE_ATTRIBUTES, {0, 6}));
            // If this second group were read, its factor of 1 would raise the pulses from 25 to
            // 100 in the case without frames, and would add pulses to cases that expect none.
            tree.Add(KR_CT_PARTICLE_TRACE_ATTRIBUTES, {0, 6}).AddInt(KR_PI_TA_EMIT_FACTOR, 1, false);
        }
        // A trace without a start position yields no set.
        tree.Add(KR_CT_PARTICLE_TRACE, {0, 7});
        zvl::ref<zvl::PropertySetCollection> pSets = ConvertChecked(tree);
        // The single start position becomes a list with one point, because the new set describes a
        // group of seeds.
        Fields expected = {{"seed_points", zvl::Variant(std::vector<zvl::Variant>{zvl::Vec3d(1, 0, 0)})},
                           {"vector_result_id", 2},
                           {"map_scalar_result_id", -1}};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        ExpectFields(FirstSet(*pSets, "particle_trace_group"), expected);
        int iTraceSets = 0;
        // The comparison yields 0 or 1, so the sum is the number of trace sets. One is expected
        // for trace 6 and none for trace 7, which FirstSet alone would not show.
        for (const std::string& type : ClassTypes(*pSets)) iTraceSets += type == "particle_trace_group";
        EXPECT_EQ(iTraceSets, 1);
    }
}
