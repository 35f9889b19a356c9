// The legacy converter's order of steps, value rules, result, state and set
// selection and the view classes (background, camera, overlay image, viewer,
// mirror settings).

#include "LegacyConverterTestSupport.h"

#include "AssertTestSupport.h"
#include "KRFxProperties/KROKRFxPropDef.h"
#include "LegacyProperties/KROPropertyValue.h"

#include <cmath>

using namespace legacyconvtest;

namespace {

const double kConvTestPi = 3.14159265358979323846;

} // namespace

// With no group to visit, not even the set selection is made; the next test shows that a single
// group is enough for one.
TEST(KRFxLegacyPropertyConverter, RootWithoutGroupsGivesEmptyCollection)
{
    LegacyTree tree;
    zvl::ref<zvl::PropertySetCollection> pSets = ConvertChecked(tree);
    ASSERT_FALSE(pSets.isNull());
    EXPECT_EQ(pSets->count(), 0u);
}

TEST(KRFxLegacyPropertyConverter, EmptyFrameGeneratorGivesOnlyEmptySetSelection)
{
    LegacyTree tree;
    tree.Add(KR_CT_FRAME_GENERATOR_SETTINGS);
    zvl::ref<zvl::PropertySetCollection> pSets = ConvertChecked(tree);
    EXPECT_EQ(ClassTypes(*pSets), std::vector<std::string>{"set_selection"});
    // The set exists but holds no values, which is a different outcome from a missing set.
    ExpectFields(pSets->propertySet(0), {});
}

TEST(KRFxLegacyPropertyConverter, ResultSelection)
{
    LegacyTree tree;
    KRLegacyPropertyGroupAPI& fg = tree.Add(KR_CT_FRAME_GENERATOR_SETTINGS);
    // Of a result id only the first number is kept, so (5, 2) becomes 5. A first number of -1 is
    // still written.
    fg.AddResultID(KR_PR_FG_FRINGE_RESULT_ID, KRResultID(5, 2), false);
    fg.AddResultID(KR_PR_FG_CONTOUR_RESULT_ID, KRResultID(-1, -1), false);
    // An id may be stored as a plain int as well as a result id. The vector ids below mix both
    // under one property id and end up in one list in the order they were added: 3, then 4.
    fg.AddInt(KR_PI_FG_DISPLACEMENT_RESULT_ID, 7, false);
    fg.AddResultID(KR_PR_FG_VECTOR_RESULT_IDS, KRResultID(3, 1), false);
    fg.AddInt(KR_PR_FG_VECTOR_RESULT_IDS, 4, false);
    // The transformation and visibility ids are not copied but turned into flags: 11 and 0 both
    // become true, since 0 is an ordinary result id.
    fg.AddInt(KR_PI_FG_TRANSFORMATION_RESULT_IDS, 11, false);
    fg.AddInt(KR_PI_FG_VISIBILITY_RESULT_ID, 0, false);
    // A later frame-generator group is not read.
    tree.Add(KR_CT_FRAME_GENERATOR_SETTINGS).AddResultID(KR_PR_FG_FRINGE_RESULT_ID, KRResultID(9, -1), false);
    zvl::ref<zvl::PropertySetCollection> pSets = ConvertChecked(tree);
    ExpectFields(FirstSet(*pSets, "result_selection"), {{"fringes_result_id", 5},
                                                        {"contour_lines_result_id", -1},
                                                        {"displacement_result_id", 7},
                                                        {"vector_result_ids", IntList({3, 4})},
                                                        {"transformation_result", true},
                                                        {"visibility_result", true}});
    // No contour-lines result: every part would show contour lines.
    KRLegacyPropertyGroupAPI& part = tree.Add(KR_CT_PART_ATTRIBUTES, {0, 0, 0, 1});
    part.AddBool(KR_PB_PA_CONTOUR_LINES, false, false);
    // The part group was added after the first conversion, and part sets follow the selection
    // sets, so the old count is the index of the new set. The part's own value is false, yet the
    // result is true.
    EXPECT_EQ(ConvertChecked(tree)->propertySet(pSets->count())->value("contour_lines_visible"), zvl::Variant(true));
}

TEST(KRFxLegacyPropertyConverter, ResultSelectionEdgeValues)
{
    struct Case
    {
        const char* name;
        int iVisibility;       // -2: absent
        bool bWrongTypedVector;
        Fields expected;       // empty: no set
    };
    // -1 stands for no result and writes nothing, not even false, while 0 is a result.
    const Case cases[] = {
        {"visibility -1 writes nothing", -1, false, {}},
        {"visibility 0", 0, false, {{"visibility_result", true}}},
        {"a vector id of another type drops the list", -2, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LegacyTree tree;
        KRLegacyPropertyGroupAPI& fg = tree.Add(KR_CT_FRAME_GENERATOR_SETTINGS);
        if (c.iVisibility != -2) fg.AddInt(KR_PI_FG_VISIBILITY_RESULT_ID, c.iVisibility, false);
        if (c.bWrongTypedVector)
        {
            // The int alone would give the list {4}. The float after it voids the whole list
            // instead of just its own entry, and as nothing else is written the set is not made.
            fg.AddInt(KR_PR_FG_VECTOR_RESULT_IDS, 4, false);
            fg.AddFloat(KR_PR_FG_VECTOR_RESULT_IDS, 1.0f, false);
        }
        zvl::ref<zvl::PropertySetCollection> pSets = ConvertChecked(tree);
        // In this table an empty list means that the set is absent. In the tables for background
        // and camera it means a set without values, so the two must not be mixed up.
        if (c.expected.empty())
            EXPECT_EQ(FirstSet(*pSets, "result_selection"), nullptr);
        else
            ExpectFields(FirstSet(*pSets, "result_selection"), c.expected);
    }
}

TEST(KRFxLegacyPropertyConverter, StateSelectionModeShapeTypes)
{
    struct Case
    {
        int iBounce;         // -1 absent, else the bool
        int iOnlyPositive;   // -1 absent
        const char* type;
    };
    // An absent flag acts as false. Only-positive decides first: without it the type is full; with
    // it, bounce gives half and no bounce gives quarter, so {-1, 1} and {0, 1} agree.
    const Case cases[] = {{-1, -1, "full"}, {1, 0, "full"}, {1, 1, "half"}, {0, 0, "full"}, {0, 1, "quarter"},
                          {-1, 1, "quarter"}};
    for (const Case& c : cases)
    {
        LegacyTree tree;
        KRLegacyPropertyGroupAPI& fg = tree.Add(KR_CT_FRAME_GENERATOR_SETTINGS);
        // The frame count has to be above 0 for the mode shape values to be written; the next test
        // has 0 frames and gets none of them.
        fg.AddInt(KR_PI_FG_NUM_MODE_SHAPE_FRAMES, 8, false);
        if (c.iBounce >= 0) fg.AddBool(KR_PB_FG_MODE_SHAPE_BOUNCE, c.iBounce != 0, false);
        if (c.iOnlyPositive >= 0) fg.AddBool(KR_PB_FG_MODE_SHAPE_ONLY_POSITIVE, c.iOnlyPositive != 0, false);
        // No interpolation value: scalars are interpolated.
        ExpectFields(FirstSet(*ConvertChecked(tree), "state_selection"), {{"num_mode_shape_frames", 8},
                                                                   {"mode_shape_interpolate_scalars", true},
                                                                   {"mode_shape_animation_type", c.type}});
    }
}

TEST(KRFxLegacyPropertyConverter, StateSelectionStateIdsAndNoFrames)
{
    LegacyTree tree;
    KRLegacyPropertyGroupAPI& fg = tree.Add(KR_CT_FRAME_GENERATOR_SETTINGS);
    fg.AddInt(KR_PI_FG_STATE_IDS, 4, false);
    // The state ids mix an int and a result id in one list, like the vector ids, and (6, 2)
    // contributes 6.
    fg.AddResultID(KR_PI_FG_STATE_IDS, KRResultID(6, 2), false);
    fg.AddInt(KR_PI_FG_NUM_MODE_SHAPE_FRAMES, 0, false);
    // This value is present, but with 0 frames it is left out along with the frame count.
    fg.AddInt(KR_PI_FG_MODE_SHAPE_INTERPOLATE_SCL, 0, false);
    ExpectFields(FirstSet(*ConvertChecked(tree), "state_selection"), {{"state_ids", IntList({4, 6})}});
}

TEST(KRFxLegacyPropertyConverter, SetSelectionModes)
{
    struct Case
    {
        int iSetMode;   // -1 absent
        Fields expected;
    };
    // The ids 3 and 4 are present in each case. Mode 0 leaves them out, 1 shows them and 2 shows
    // everything else. Without a mode the ids are still written, but nothing is said about the
    // complement.
    const Case cases[] = {
        {0, {{"show_complement", false}}},
        {1, {{"show_complement", false}, {"visible_set_ids", IntList({3, 4})}}},
        {2, {{"show_complement", true}, {"visible_set_ids", IntList({3, 4})}}},
        {-1, {{"visible_set_ids", IntList({3, 4})}}},
    };
    for (const Case& c : cases)
    {
        LegacyTree tree;
        KRLegacyPropertyGroupAPI& fg = tree.Add(KR_CT_FRAME_GENERATOR_SETTINGS);
        if (c.iSetMode >= 0) fg.AddInt(KR_PI_FG_SET_MODE, c.iSetMode, false);
        fg.AddInt(KR_PI_FG_VISIBLE_SET_IDS, 3, false);
        fg.AddInt(KR_PI_FG_VISIBLE_SET_IDS, 4, false);
        zvl::ref<zvl::PropertySetCollection> pSets = ConvertChecked(tree);
        ExpectFields(FirstSet(*pSets, "set_selection"), c.expected);
        // The frame generator holds nothing for the result or state selection, so neither set may
        // appear, not even empty.
        EXPECT_EQ(pSets->count(), 1u) << CollectionText(*pSets);
    }
}

TEST(KRFxLegacyPropertyConverter, SetSelectionLaterListReplacesAndOneSetServesAll)
{
    LegacyTree tree;
    // The visible set ids are read from groups of other classes too. The last group that has some
    // wins as a whole, so the outcome is {2} and not {1, 2}.
    tree.Add(KR_CT_BACKGROUND).AddInt(KR_PI_FG_VISIBLE_SET_IDS, 1, false);
    tree.Add(KR_CT_VIEW_SETTINGS).AddInt(KR_PI_FG_VISIBLE_SET_IDS, 2, false);
    tree.Add(KR_CT_MIRROR_SETTINGS);   // no ids: the list stays
    zvl::ref<zvl::PropertySetCollection> pSets = ConvertChecked(tree);
    // The one set selection comes ahead of the set of the first group. The view settings and the
    // mirror settings hold nothing that would make a set of their own.
    EXPECT_EQ(ClassTypes(*pSets), (std::vector<std::string>{"set_selection", "background"}));
    ExpectFields(FirstSet(*pSets, "set_selection"), {{"visible_set_ids", IntList({2})}});
}

TEST(KRFxLegacyPropertyConverter, Background)
{
    struct Case
    {
        int iType;   // -1 absent
        Fields expected;
    };
    // All three colours are present each time, so the type alone decides: 0 takes the centre
    // colour, 1 the top left and bottom left ones. With no type or an unknown one, such as 3, the
    // background set is still made but stays empty.
    const Case cases[] = {
        {-1, {}},
        {0, {{"single_background_color", Bytes(10, 20, 30)}}},
        {1, {{"top_background_color", Bytes(40, 50, 60)}, {"bottom_background_color", Bytes(70, 80, 90)}}},
        {3, {}},
    };
    for (const Case& c : cases)
    {
        LegacyTree tree;
        KRLegacyPropertyGroupAPI& bg = tree.Add(KR_CT_BACKGROUND);
        if (c.iType >= 0) bg.AddInt(KR_PI_BG_TYPE, c.iType, false);
        bg.AddByteColor(KR_PC_BG_CENTER_COLOR, KRByteColor(10, 20, 30), false);
        bg.AddByteColor(KR_PC_BG_TOP_LEFT_COLOR, KRByteColor(40, 50, 60), false);
        bg.AddByteColor(KR_PC_BG_BOTTOM_LEFT_COLOR, KRByteColor(70, 80, 90), false);
        ExpectFields(FirstSet(*ConvertChecked(tree), "background"), c.expected);
    }
    // Type 1 needs both colours.
    LegacyTree tree;
    // The bottom colour is missing, so the top colour is not written on its own either.
    KRLegacyPropertyGroupAPI& bg = tree.Add(KR_CT_BACKGROUND);
    bg.AddInt(KR_PI_BG_TYPE, 1, false);
    bg.AddByteColor(KR_PC_BG_TOP_LEFT_COLOR, KRByteColor(40, 50, 60), false);
    ExpectFields(FirstSet(*ConvertChecked(tree), "background"), {});
}

TEST(KRFxLegacyPropertyConverter, CameraFromVectorsOrMatrix)
{
    // A view matrix looking from (1, 2, 10) towards -Z with +Y up.
    const KRMatrix4 view = KRZvlConvertApi::toKRMatrix4(zvl::Mat4d::fromTranslation(zvl::Vec3d(-1.0, -2.0, -10.0)));

    struct Case
    {
        const char* name;
        bool bEye, bVrp, bUp, bMatrix;
        Fields expected;
    };
    // The vectors count only as a complete set of three. If the up vector is missing, the eye and
    // reference point given are ignored too and the matrix supplies all three values. Inverting
    // the translation by (-1, -2, -10) gives the eye (1, 2, 10), and the reference point lies one
    // unit ahead along -Z, so 10 becomes 9.
    const Case cases[] = {
        {"all three vectors", true, true, true, true,
         {{"eye", zvl::Vec3d(1, 1, 1)}, {"vrp", zvl::Vec3d(0, 0, 0)}, {"vup", zvl::Vec3d(0, 0, 1)}}},
        {"up vector absent: the matrix", true, true, false, true,
         {{"eye", zvl::Vec3d(1, 2, 10)}, {"vrp", zvl::Vec3d(1, 2, 9)}, {"vup", zvl::Vec3d(0, 1, 0)}}},
        {"neither", true, false, false, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LegacyTree tree;
        KRLegacyPropertyGroupAPI& nav = tree.Add(KR_CT_NAVIGATION_SETUP);
        if (c.bEye) nav.AddVector(KR_PV_NS_EYE_POINT, KRVector(1, 1, 1), false);
        if (c.bVrp) nav.AddVector(KR_PV_NS_VIEW_REF_POINT, KRVector(0, 0, 0), false);
        if (c.bUp) nav.AddVector(KR_PV_NS_UP_VECTOR, KRVector(0, 0, 1), false);
        if (c.bMatrix) nav.AddMatrix4(KR_PM_NS_NAVIGATION_MATRIX, view, false);
        ExpectFields(FirstSet(*ConvertChecked(tree), "camera"), c.expected);
    }
    // A navigation matrix that cannot be inverted gives no look-at.
    LegacyTree tree;
    // The zero matrix has determinant 0. The camera set is still made, without values.
    KRMatrix4 singular;
    singular.SetZero();
    tree.Add(KR_CT_NAVIGATION_SETUP).AddMatrix4(KR_PM_NS_NAVIGATION_MATRIX, singular, false);
    ExpectFields(FirstSet(*ConvertChecked(tree), "camera"), {});
}

TEST(KRFxLegacyPropertyConverter, Projection)
{
    struct Case
    {
        const char* name;
        bool bNavigation;
        int iZoom;          // -1 absent
        int iPerspective;   // -1 absent, else the bool
        Fields expected;    // of the camera set
    };
    // The zoom divides the tangent of the half angle, not the angle. From 40 degrees at zoom 1 the
    // half angle is 20; tan 20 is about 0.364, half of it 0.182, whose arc tangent is about 10.31
    // degrees, so the full angle is 20.63 and not 20.
    const double dFov2 = 2.0 * std::atan(std::tan(20.0 * kConvTestPi / 180.0) / 2.0) * 180.0 / kConvTestPi;
    // Perspective needs a zoom above 0, since the zoom is a divisor; without it not even the
    // projection type is written. Orthographic projection ignores the zoom and writes no angle.
    // Without the flag the zoom has no effect.
    const Case cases[] = {
        {"zoom 1", true, 1, 1, {{"projection_type", "perspective"}, {"field_of_view_y_degrees", 40.0}}},
        {"zoom 2", true, 2, 1, {{"projection_type", "perspective"}, {"field_of_view_y_degrees", dFov2}}},
        {"zoom absent", true, -1, 1, {}},
        {"zoom 0", true, 0, 1, {}},
        {"orthographic", true, 2, 0, {{"projection_type", "ortho"}}},
        {"no projection flag", true, 2, -1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LegacyTree tree;
        KRLegacyPropertyGroupAPI& nav = tree.Add(KR_CT_NAVIGATION_SETUP);
        if (c.iZoom >= 0) nav.AddFloat(KR_PF_NS_ZOOM_FACTOR, static_cast<float>(c.iZoom), false);
        // The flag sits in the view settings while the zoom sits in the navigation setup, so the
        // camera set takes its values from two groups.
        if (c.iPerspective >= 0)
            tree.Add(KR_CT_VIEW_SETTINGS).AddBool(KR_PB_VS_PERSPECTIVE_PROJECTION, c.iPerspective != 0, false);
        ExpectFields(FirstSet(*ConvertChecked(tree), "camera"), c.expected);
    }
    // Ties the formula above to a plain number, so a slip in the expected value itself is noticed.
    EXPECT_NEAR(dFov2, 20.63, 0.01);
    // Perspective without a navigation setup group writes nothing at all.
    LegacyTree tree;
    tree.Add(KR_CT_VIEW_SETTINGS).AddBool(KR_PB_VS_PERSPECTIVE_PROJECTION, true, false);
    EXPECT_EQ(ConvertChecked(tree)->count(), 1u);   // the set selection only
}

TEST(KRFxLegacyPropertyConverter, LogoOverlayImage)
{
    struct Case
    {
        const char* name;
        int iPosition;   // -1 absent
        float fAlpha;    // < 0: absent
        Fields expected;
    };
    // Without a position the corner is the top right, but an unknown position, such as 7, writes
    // no corner. An alpha of 0.999 already counts as opaque and writes no blending, while 0.998 is
    // blended and kept as a float.
    const Case cases[] = {
        {"defaults", -1, -1.0f, {{"image_name", "logo.png"}, {"layout_corner", "top_right"}}},
        {"position 7", 7, -1.0f, {{"image_name", "logo.png"}}},
        {"position 1, alpha 0.999", 1, 0.999f, {{"image_name", "logo.png"}, {"layout_corner", "bottom_left"}}},
        {"alpha 0.998", 0, 0.998f,
         {{"image_name", "logo.png"}, {"layout_corner", "top_left"}, {"blending_mode", "global_alpha"},
          {"global_alpha", 0.998f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LegacyTree tree;
        KRLegacyPropertyGroupAPI& vs = tree.Add(KR_CT_VIEW_SETTINGS);
        vs.AddBool(KR_PB_VS_LO_LOGO_SHOW, true, false);
        vs.AddString(KR_PG_VS_LO_LOGO_IMAGE, KRString(L"logo.png"), false);
        if (c.iPosition >= 0) vs.AddInt(KR_PI_VS_LO_LOGO_POSITION, c.iPosition, false);
        if (c.fAlpha >= 0.0f) vs.AddFloat(KR_PF_VS_LO_LOGO_ALPHA, c.fAlpha, false);
        ExpectFields(FirstSet(*ConvertChecked(tree), "overlay_image"), c.expected);
    }
    // Scales are widened; a blank name, or the logo hidden, gives no image.
    LegacyTree tree;
    // This group alone gives an image. The two added after it must give none, which the list of
    // class types below checks by holding a single overlay image.
    KRLegacyPropertyGroupAPI& vs = tree.Add(KR_CT_VIEW_SETTINGS);
    vs.AddBool(KR_PB_VS_LO_LOGO_SHOW, true, false);
    vs.AddString(KR_PG_VS_LO_LOGO_IMAGE, KRString(L"a"), false);
    vs.AddFloat(KR_PF_VS_LO_LOGO_XSCALE, 0.5f, false);
    vs.AddFloat(KR_PF_VS_LO_LOGO_YSCALE, 2.0f, false);
    KRLegacyPropertyGroupAPI& blank = tree.Add(KR_CT_VIEW_SETTINGS);
    blank.AddBool(KR_PB_VS_LO_LOGO_SHOW, true, false);
    // A name of nothing but blanks, tabs and line ends counts as blank.
    blank.AddString(KR_PG_VS_LO_LOGO_IMAGE, KRString(L" \t\r\n"), false);
    KRLegacyPropertyGroupAPI& hidden = tree.Add(KR_CT_VIEW_SETTINGS);
    hidden.AddBool(KR_PB_VS_LO_LOGO_SHOW, false, false);
    hidden.AddString(KR_PG_VS_LO_LOGO_IMAGE, KRString(L"b"), false);
    zvl::ref<zvl::PropertySetCollection> pSets = ConvertChecked(tree);
    EXPECT_EQ(ClassTypes(*pSets), (std::vector<std::string>{"set_selection", "overlay_image"}));
    // 0.5 and 2.0 are exact as floats, so widening them to double changes nothing and they compare
    // equal.
    ExpectFields(FirstSet(*pSets, "overlay_image"), {{"image_name", "a"},
                                                     {"layout_corner", "top_right"},
                                                     {"image_scale_width", 0.5},
                                                     {"image_scale_height", 2.0}});
}

TEST(KRFxLegacyPropertyConverter, ViewerFromAnimationGroupsAndViewDescription)
{
    LegacyTree tree;
    KRLegacyPropertyGroupAPI& first = tree.Add(KR_CT_ANIMATION_CONTROL);
    // The delay is in milliseconds and becomes a rate: 1000 / 40 = 25 frames per second.
    first.AddInt(KR_PI_AC_FRAME_CHANGE_DELAY, 40, false);
    // Writes nothing, as the expected values show: there is a last frame delay of 300 but none for
    // the first frame.
    first.AddInt(KR_PI_AC_FIRST_FRAME_DELAY, 0, false);
    first.AddInt(KR_PI_AC_LAST_FRAME_DELAY, 300, false);
    // The values of both animation control groups and of the animation frames end up in one viewer
    // set.
    KRLegacyPropertyGroupAPI& second = tree.Add(KR_CT_ANIMATION_CONTROL);
    second.AddBool(KR_PB_AC_ANIMATION_RUNNING, false, false);
    second.AddFloat(KR_PF_AC_CUTPLANE_DISTANCE, 0.25f, false);
    // The index is copied as it stands, -1 included.
    second.AddInt(KR_PI_AC_CUTPLANE_INDEX, -1, false);
    second.AddInt(KR_PI_AC_CUTPLANE_NUM_FRAMES, 12, false);
    // Here the later frame replaces the earlier, so 200 is written. The group lookups'
    // numParticleSteps answers with the first count instead, which would be 50 for these two
    // frames.
    tree.Add(KR_CT_ANIMATION_FRAME).AddInt(KR_PI_AF_NUM_PARTICLE_STEPS, 50, false);
    tree.Add(KR_CT_ANIMATION_FRAME).AddInt(KR_PI_AF_NUM_PARTICLE_STEPS, 200, false);
    KRLegacyPropertyGroupAPI& vs = tree.Add(KR_CT_VIEW_SETTINGS);
    vs.AddBool(KR_PB_VS_SHOW_DESCRIPTION, true, false);
    // The description, and not the title, becomes the view title. It goes into a second viewer set
    // of its own rather than into the one from the animation groups.
    vs.AddString(KR_PS_VS_VIEW_DESCRIPTION, KRString(L"Load case 3"), false);
    vs.AddString(KR_PS_VS_VIEW_TITLE, KRString(L"not converted"), false);
    zvl::ref<zvl::PropertySetCollection> pSets = ConvertChecked(tree);
    EXPECT_EQ(ClassTypes(*pSets), (std::vector<std::string>{"set_selection", "viewer", "viewer"}));
    ExpectFields(pSets->propertySet(1), {{"animation_fps", 25.0},
                                         {"animation_last_frame_delay", 300},
                                         {"start_animation", false},
                                         {"cutting_plane_anim_per_frame_distance", 0.25},
                                         {"cutting_plane_index_to_animate", -1},
                                         {"cutting_plane_anim_num_frames", 12},
                                         {"num_particle_trace_steps", 200}});
    ExpectFields(pSets->propertySet(2), {{"view_title", "Load case 3"}});

    // A delay of 0 writes nothing and makes no viewer set.
    LegacyTree zero;
    // The rate is 1000 divided by the delay, so a delay of 0 has no rate.
    zero.Add(KR_CT_ANIMATION_CONTROL).AddInt(KR_PI_AC_FRAME_CHANGE_DELAY, 0, false);
    EXPECT_EQ(FirstSet(*ConvertChecked(zero), "viewer"), nullptr);
}

TEST(KRFxLegacyPropertyConverter, MirrorSettings)
{
    LegacyTree tree;
    // Only a flag that is present and true makes a set, so four groups give two: this one, which
    // stays empty, and the full one. The passes of the third group are lost because it has no
    // flag.
    tree.Add(KR_CT_MIRROR_SETTINGS).AddBool(KR_PB_MI_ENABLE_MIRRORING, true, false);
    tree.Add(KR_CT_MIRROR_SETTINGS).AddBool(KR_PB_MI_ENABLE_MIRRORING, false, false);
    tree.Add(KR_CT_MIRROR_SETTINGS).AddInt(KR_PI_MI_NUM_PASSES, 2, false);
    KRLegacyPropertyGroupAPI& full = tree.Add(KR_CT_MIRROR_SETTINGS);
    full.AddBool(KR_PB_MI_ENABLE_MIRRORING, true, false);
    full.AddInt(KR_PI_MI_NUM_PASSES, 2, false);
    // Just the plane coefficients that are present are written; the others are not filled in with
    // 0.
    full.AddFloat(KR_PF_MI_PLANE_1_A, 1.0f, false);
    full.AddFloat(KR_PF_MI_PLANE_2_D, -0.5f, false);
    full.AddFloat(KR_PF_MI_MASTER_PLANE_C, 0.25f, false);
    full.AddBool(KR_PB_MI_REFLECTIVE_SYMMETRY, true, false);
    zvl::ref<zvl::PropertySetCollection> pSets = ConvertChecked(tree);
    EXPECT_EQ(ClassTypes(*pSets), (std::vector<std::string>{"set_selection", "mirror_settings", "mirror_settings"}));
    ExpectFields(pSets->propertySet(1), {});
    ExpectFields(pSets->propertySet(2), {{"num_mirror_passes", 2},
                                         {"plane_first_a", 1.0},
                                         {"plane_second_d", -0.5},
                                         {"plane_master_c", 0.25},
                                         {"reflective", true}});
}

TEST(KRFxLegacyPropertyConverter, CopyByTypeAndResultIdRules)
{
    using Converter = KRFxLegacyPropertyConverter;
    zvl::ref<zvl::PropertySet> pSet = new zvl::PropertySet(zvl::String("part_settings"));
    KRPropertyValue intValue(1);
    intValue.SetInt(-3);
    KRPropertyValue floatValue(2);
    floatValue.SetFloat(0.1f);
    // The definition decides the type that is stored, not the value. Line width is unsigned, so -3
    // wraps around to 4294967293 with 32 bits, while the part id is a signed int and stays -3.
    Converter::setFromKrPropertyValue(pSet.p(), KRFxPC_PartSettings::LINE_WIDTH, &intValue);
    Converter::setFromKrPropertyValue(pSet.p(), KRFxPC_PartSettings::OPACITY, &floatValue);
    Converter::setFromKrPropertyValue(pSet.p(), KRFxPC_PartSettings::CONTEXT_PART_ID, &intValue);
    // A null value is allowed and writes nothing, so the set ends up with three values.
    Converter::setFromKrPropertyValue(pSet.p(), KRFxPC_PartSettings::VISIBLE, nullptr);
    ExpectFields(pSet.p(), {{"line_width", static_cast<unsigned int>(-3)},
                            {"opacity", 0.1f},
                            {"context_part_id", -3}});
    zvl::ref<zvl::PropertySet> pDoubles = new zvl::PropertySet(zvl::String("mirror_settings"));
    // The plane coefficient is a double. Widening 0.1f gives about 0.1000000015 and not 0.1, so
    // the expected value is widened in the same way.
    Converter::setFromKrPropertyValue(pDoubles.p(), KRFxPC_MirrorSettings::PLANE_FIRST_A, &floatValue);
    ExpectFields(pDoubles.p(), {{"plane_first_a", static_cast<double>(0.1f)}});

    // Copy by type refuses the types it cannot copy; copy a result id
    // refuses definitions and values that are not ints.
    asserttest::expectAssertRefused(
        [&] { Converter::setFromKrPropertyValue(pSet.p(), KRFxPC_PartSettings::COLOR, &intValue); }, nullptr,
        "Variant type not supported", asserttest::MessagePlace::Anywhere);
    // The value is an int and would do; it is the unsigned definition that is refused.
    asserttest::expectAssertRefused(
        [&] { Converter::setIntFromKrPropertyValueResultId(pSet.p(), KRFxPC_PartSettings::LINE_WIDTH, &intValue); },
        "propDef.valueType() == zvl::Variant::INT", nullptr, asserttest::MessagePlace::Anywhere);
    // The other way round: this definition is accepted, and the float value is refused.
    asserttest::expectAssertRefused(
        [&] { Converter::setIntFromKrPropertyValueResultId(pSet.p(), KRFxPC_Isosurface::ID, &floatValue); },
        "krPropType == KR_PT_RESULT_ID || krPropType == KR_PT_INT", nullptr, asserttest::MessagePlace::Anywhere);
    asserttest::expectAssertRefused(
        [&] { Converter::gocPropertySetOfClass(zvl::String("camera"), nullptr); }, "propSetCollection", nullptr,
        asserttest::MessagePlace::Anywhere);
    // The refused calls must leave the set as it was, with the three values from the start of the
    // test.
    EXPECT_EQ(pSet->count(), 3u);
}

TEST(KRFxLegacyPropertyConverter, GetOrCreateAppendsOnce)
{
    zvl::ref<zvl::PropertySetCollection> pSets = new zvl::PropertySetCollection;
    // The first call finds no viewer set and appends one. The second finds that one, so the same
    // address comes back and the collection does not grow.
    zvl::PropertySet* pFirst = KRFxLegacyPropertyConverter::gocPropertySetOfClass(zvl::String("viewer"), pSets.p());
    zvl::PropertySet* pAgain = KRFxLegacyPropertyConverter::gocPropertySetOfClass(zvl::String("viewer"), pSets.p());
    EXPECT_EQ(pFirst, pAgain);
    EXPECT_EQ(pSets->count(), 1u);
}

TEST(KRFxLegacyPropertyConverter, StepOrderOfAFullTree)
{
    // The groups are added in an order unlike that of the steps, so the list below shows which
    // sets have a fixed place. State selection, legend, scalar, vector and trace sets come first
    // although their groups are spread over the tree. The set selection follows, and then the
    // remaining sets, which here keep the order of their groups: part, camera, background, cutting
    // plane.
    LegacyTree tree;
    tree.AddScalar(1);
    tree.AddVector(2);
    tree.Add(KR_CT_PART_ATTRIBUTES, {0, 0, 0, 4});
    tree.Add(KR_CT_NAVIGATION_SETUP);
    tree.Add(KR_CT_PARTICLE_TRACE, {0, 1}).AddVector(KR_PV_PT_START_POSITION, KRVector(0, 0, 0), false);
    // Added ahead of the scalar settings on purpose of the check: the scalar set must still come
    // out before the vector set.
    tree.Add(KR_CT_VECTOR_SETTINGS, {0, 2, -1});
    tree.Add(KR_CT_SCALAR_SETTINGS, {0, 1, -1});
    tree.Add(KR_CT_BACKGROUND);
    tree.Add(KR_CT_FRAME_GENERATOR_SETTINGS).AddInt(KR_PI_FG_STATE_IDS, 3, false);
    tree.Add(KR_CT_CUTPLANE, {0, 0});
    EXPECT_EQ(ClassTypes(*ConvertChecked(tree)),
              (std::vector<std::string>{"state_selection", "overlay_color_legend", "scalar_settings",
                                        "vector_settings", "particle_trace_group", "set_selection",
                                        "part_settings", "camera", "background", "cutting_plane"}));
}
