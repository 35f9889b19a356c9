/*
 * Checks the static tables of property definitions that the KRFxPC_ tag classes carry: their
 * sizes, order, keywords, value types, defaults and texts. PropDefAllClasses flattens the
 * differently typed tags into plain PropDefClassView records, so that one loop can walk all 22
 * classes. The expected data is matched by position, first by class and then by slot, so the order
 * of that list is part of what the tests rely on. Keyword lookups run through
 * PropDefFindByKeyword, while the slot test compares addresses to tie a static member to its
 * registry entry. The last two tests take a snapshot of a registry before an operation and compare
 * it afterwards, to show that the shared tables were left alone.
 */
#include "KRFxProperties/KROKRFxPropDef.h"

#include "AssertTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// One class of the schema seen through its tag's statics.
struct PropDefClassView
{
    // The tag's name as written in the source. It serves failure messages alone; the stored name
    // of the class is classType, and the two can differ.
    const char* tagName;
    const char* classType;
    const char* description;
    // Number of slots in registry. Loops have to stop here, because the pointer itself carries no
    // length.
    size_t count;
    // Points at the class's own static array and is not a copy, so a view shows the slots as they
    // are when it is read, not as they were when the view was made.
    const KRFxPropDef* const* registry;
};

// Works on the tag type alone, without an instance. A tag fits when it offers classType() and the
// three statics named here; one that lacks any of them fails to compile.
template <class TPropClass>
PropDefClassView PropDefViewOf(const char* tagName)
{
    return {tagName, TPropClass::classType(), TPropClass::sm_classDescription, TPropClass::sm_propDefsCount,
            TPropClass::sm_propDefsArr};
}

// A macro is needed because the tag is used both as a type and, through the # operator, as text.
// KRFX_PROPDEF_VIEW(KRFxPC_Camera) becomes PropDefViewOf<KRFxPC_Camera>("KRFxPC_Camera").
#define KRFX_PROPDEF_VIEW(tag) PropDefViewOf<tag>(#tag)

// Every class in schema order.
std::vector<PropDefClassView> PropDefAllClasses()
{
    // Other tests index their expected arrays by this order: entry 0 is the background with 3
    // definitions, entry 2 the camera with 6. A class inserted or moved here needs the same change
    // in expectedCounts and in the list of class type strings, and it also shifts the order in
    // which internal and shared keywords are collected.
    return {KRFX_PROPDEF_VIEW(KRFxPC_Background),
            KRFX_PROPDEF_VIEW(KRFxPC_OverlayImage),
            KRFX_PROPDEF_VIEW(KRFxPC_Camera),
            KRFX_PROPDEF_VIEW(KRFxPC_ViewClippingPlane),
            KRFX_PROPDEF_VIEW(KRFxPC_ResultSelection),
            KRFX_PROPDEF_VIEW(KRFxPC_SetProperties),
            KRFX_PROPDEF_VIEW(KRFxPC_StateSelection),
            KRFX_PROPDEF_VIEW(KRFxPC_ColorMapperFilledContoursUniform),
            KRFX_PROPDEF_VIEW(KRFxPC_ColorMapperFilledContours),
            KRFX_PROPDEF_VIEW(KRFxPC_ColorMapperContinuous),
            KRFX_PROPDEF_VIEW(KRFxPC_OverlayColorLegend),
            KRFX_PROPDEF_VIEW(KRFxPC_ScalarSettings),
            KRFX_PROPDEF_VIEW(KRFxPC_VectorSettings),
            KRFX_PROPDEF_VIEW(KRFxPC_PartSettings),
            KRFX_PROPDEF_VIEW(KRFxPC_CuttingPlane),
            KRFX_PROPDEF_VIEW(KRFxPC_Isosurface),
            KRFX_PROPDEF_VIEW(KRFxPC_Isovolume),
            KRFX_PROPDEF_VIEW(KRFxPC_ParticleTraceGroup),
            KRFX_PROPDEF_VIEW(KRFxPC_MirrorSettings),
            KRFX_PROPDEF_VIEW(KRFxPC_ViewerProperties),
            KRFX_PROPDEF_VIEW(KRFxPC_OverlayPlot),
            KRFX_PROPDEF_VIEW(KRFxPC_OverlayPlotCurve)};
}

// The first definition of the class with exactly that keyword, as users look
// keys up; null when the class has none.
const KRFxPropDef* PropDefFindByKeyword(const PropDefClassView& view, const std::string& keyword)
{
    // The scan is linear and stops at the first match. Empty slots are skipped, but a definition
    // that is present must have a non-null keyword, because comparing a std::string with a null
    // pointer is undefined; the completeness test asserts this for the registries.
    for (size_t i = 0; i < view.count; ++i)
    {
        if (view.registry[i] && keyword == view.registry[i]->keyword()) return view.registry[i];
    }
    // Null is an expected answer and not a failure: the shared keyword test uses it to tell which
    // classes lack a keyword.
    return nullptr;
}

// Returns a reference into the vector passed in, so that vector must outlive the result and must
// not be empty. An unknown class type is recorded as a test failure, and the first view is
// returned so that the caller can carry on without a null check.
const PropDefClassView& PropDefViewByType(const std::vector<PropDefClassView>& all, const std::string& classType)
{
    for (const PropDefClassView& view : all)
    {
        if (classType == view.classType) return view;
    }
    ADD_FAILURE() << "no class " << classType;
    return all.front();
}

// Splits at a comma followed by one blank, the separator used in the legal value texts. "above,
// below" has its comma at 5, so the first value is characters 0 to 4 and the next search starts at
// 7, giving "above" and "below".
std::vector<std::string> PropDefSplitLegalValues(const std::string& legal)
{
    std::vector<std::string> values;
    size_t start = 0;
    // With <= an empty text still enters the loop once and gives one empty value, and a text
    // ending in the separator gives a last empty value. Calling substr with a start equal to the
    // size is valid and returns an empty string.
    while (start <= legal.size())
    {
        const size_t comma = legal.find(", ", start);
        values.push_back(legal.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        // Steps over both characters of the separator; stepping over one would leave a leading
        // blank on the value, which would then match no default.
        start = comma + 2;
    }
    return values;
}

} // namespace

TEST(KRFxPropDef, RegistriesAreCompleteInSchemaOrder)
{
    const std::vector<PropDefClassView> all = PropDefAllClasses();
    // One entry per class in the order of PropDefAllClasses. The entries add up to the 268 checked
    // at the end of the test.
    const size_t expectedCounts[] = {3, 7, 6, 2, 7, 2, 5, 11, 9, 10, 25, 9, 19, 27, 22, 13, 16, 19, 14, 10, 26, 6};
    // This has to be a fatal check, because the loop below uses the index of the class to read
    // expectedCounts, which has 22 entries.
    ASSERT_EQ(all.size(), 22u);
    size_t total = 0;
    // Lives outside the class loop, so a definition object that sits in two slots is found even
    // when the slots belong to different classes.
    std::set<const KRFxPropDef*> seen;
    for (size_t c = 0; c < all.size(); ++c)
    {
        const PropDefClassView& view = all[c];
        EXPECT_EQ(view.count, expectedCounts[c]) << view.tagName;
        // Starts afresh for each class: a keyword must be unique within its class, but several
        // classes may use the same one, as "visible" does.
        std::set<std::string> keywords;
        for (size_t i = 0; i < view.count; ++i)
        {
            const KRFxPropDef* pDef = view.registry[i];
            // Fatal, since the lines below dereference the pointer. The test ends at the first
            // empty slot and reports the tag and the index.
            ASSERT_NE(pDef, nullptr) << view.tagName << " slot " << i;
            EXPECT_TRUE(seen.insert(pDef).second) << view.tagName << " slot " << i << " holds a definition twice";
            // Also fatal, because the next line builds a std::string from the keyword, which must
            // not be done with a null pointer.
            ASSERT_NE(pDef->keyword(), nullptr);
            EXPECT_TRUE(keywords.insert(pDef->keyword()).second) << view.tagName << " repeats " << pDef->keyword();
            // Registered definitions always carry their texts, empty or not.
            EXPECT_NE(pDef->defaultString(), nullptr);
            EXPECT_NE(pDef->legalValues(), nullptr);
            EXPECT_NE(pDef->description(), nullptr);
            // INVALID is the type of the placeholder made by createInvalidPropDef, so a
            // placeholder left in a slot would show up here.
            EXPECT_NE(pDef->valueType(), zvl::Variant::INVALID);
        }
        total += view.count;
    }
    // A grand total over the actual counts, independent of the table above: if a count and its
    // table entry are changed together, this number must be changed as well.
    EXPECT_EQ(total, 268u);
}

TEST(KRFxPropDef, CountsPerValueType)
{
    // Indexing a missing key creates it with zero, so a type gets an entry only once a definition
    // uses it.
    std::map<zvl::Variant::Type, int> counts;
    for (const PropDefClassView& view : PropDefAllClasses())
    {
        for (size_t i = 0; i < view.count; ++i) ++counts[view.registry[i]->valueType()];
    }
    // The numbers add up to 268, the size of all registries together. Because whole maps are
    // compared, a definition of a type that is not listed, such as INVALID, fails the test just as
    // a wrong number does. Changing the type of one property therefore alters two entries here,
    // one down and one up.
    const std::map<zvl::Variant::Type, int> expected = {
        {zvl::Variant::INT, 39},  {zvl::Variant::UINT, 15},  {zvl::Variant::DOUBLE, 49},
        {zvl::Variant::FLOAT, 18}, {zvl::Variant::BOOL, 58},   {zvl::Variant::VEC3D, 7},
        {zvl::Variant::COLOR3F, 30}, {zvl::Variant::STRING, 40}, {zvl::Variant::ARRAY, 12}};
    EXPECT_EQ(counts, expected);
}

TEST(KRFxPropDef, ClassTypeStringsAreDistinctLowerCaseWords)
{
    const std::vector<PropDefClassView> all = PropDefAllClasses();
    // Indexed by class like expectedCounts, so it needs one string for each class. The strings
    // differ from one another, which is how matching them one by one also shows that the class
    // types are distinct.
    const char* const expected[] = {"background",
                                    "overlay_image",
                                    "camera",
                                    "view_clipping_plane",
                                    "result_selection",
                                    "set_selection",
                                    "state_selection",
                                    "color_mapper_filled_contours_uniform",
                                    "color_mapper_filled_contours",
                                    "color_mapper_continuous",
                                    "overlay_color_legend",
                                    "scalar_settings",
                                    "vector_settings",
                                    "part_settings",
                                    "cutting_plane",
                                    "isosurface",
                                    "isovolume",
                                    "particle_trace_group",
                                    "mirror_settings",
                                    "viewer",
                                    "overlay_plot",
                                    "overlay_plot_curve"};
    for (size_t c = 0; c < all.size(); ++c)
    {
        EXPECT_STREQ(all[c].classType, expected[c]) << all[c].tagName;
        const std::string text = all[c].classType;
        // Searches for the first character outside the permitted set, so npos means there is none.
        // A digit, a blank, a hyphen or a capital letter would be reported with the full text.
        EXPECT_EQ(text.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string::npos) << text;
    }
    // Compares addresses and not characters: classType() has to hand out the tag's own string, not
    // an equal text stored elsewhere.
    EXPECT_EQ(KRFxPropClassDef<KRFxPC_Camera>::classType(), KRFxPC_Camera::sm_classTypeString);
    // Two tags are named otherwise than their sets.
    EXPECT_STREQ(KRFxPC_SetProperties::classType(), "set_selection");
    EXPECT_STREQ(KRFxPC_ViewerProperties::classType(), "viewer");
}

TEST(KRFxPropDef, OnlyFiveDefinitionsAreInternal)
{
    // Filled class by class and slot by slot, so the comparison below checks the order as well as
    // the names.
    std::vector<std::string> internals;
    for (const PropDefClassView& view : PropDefAllClasses())
    {
        for (size_t i = 0; i < view.count; ++i)
        {
            // The class type is put in front because a keyword alone is ambiguous:
            // "contour_lines_single_color" exists in scalar_settings too, where it is not
            // internal.
            if (view.registry[i]->internal())
                internals.push_back(std::string(view.classType) + "." + view.registry[i]->keyword());
        }
    }
    const std::vector<std::string> expected = {
        "overlay_color_legend.max_num_tick_marks", "part_settings.contour_lines_type",
        "part_settings.contour_lines_color_by_scalar", "part_settings.contour_lines_line_width",
        "part_settings.contour_lines_single_color"};
    EXPECT_EQ(internals, expected);
}

TEST(KRFxPropDef, DefaultsOfEnumeratedPropertiesAreLegalValues)
{
    // Counts the comparisons that really take place. Without it the test would also pass if each
    // property were skipped for lack of a default or of legal values.
    int iChecked = 0;
    for (const PropDefClassView& view : PropDefAllClasses())
    {
        for (size_t i = 0; i < view.count; ++i)
        {
            const KRFxPropDef* pDef = view.registry[i];
            // Turning these pointers into std::string requires them to be non-null, which holds
            // for registered definitions, as their missing texts are empty strings.
            const std::string legal = pDef->legalValues();
            const std::string def = pDef->defaultString();
            // A property without legal values is not enumerated, and one without a default has
            // nothing to look up. Isovolume's DRAW_STYLE, for instance, lists five styles but has
            // an empty default, so it is left out of the count.
            if (legal.empty() || def.empty()) continue;
            const std::vector<std::string> values = PropDefSplitLegalValues(legal);
            // Compares whole values. A plain text search would be too weak: "line" also occurs
            // inside "surface_outline_mesh", so a default could appear legal without being a value
            // of its own.
            EXPECT_NE(std::find(values.begin(), values.end(), def), values.end())
                << view.classType << "." << pDef->keyword() << " default " << def;
            ++iChecked;
        }
    }
    // "projection_type", three "color_scheme", "visibility_mode",
    // "above_below_range_marker_mode", "tickmarks_position", "direction",
    // the part's "draw_style".
    EXPECT_EQ(iChecked, 9);
}

// A keyword that several classes share names one definition in each, and a
// lookup in one class never finds another's.
TEST(KRFxPropDef, SharedKeywordsAreSeparateDefinitions)
{
    const std::vector<PropDefClassView> all = PropDefAllClasses();
    struct Shared
    {
        const char* keyword;
        // Has to be written in schema order, since the classes found are collected in that order
        // and the two vectors are compared element by element.
        std::vector<std::string> classes;
    };
    const Shared table[] = {
        {"visible", {"overlay_color_legend", "part_settings", "cutting_plane", "isosurface", "isovolume",
                     "particle_trace_group"}},
        {"context_result_id", {"color_mapper_filled_contours_uniform", "color_mapper_filled_contours",
                               "color_mapper_continuous", "overlay_color_legend", "scalar_settings",
                               "vector_settings"}},
        {"point", {"view_clipping_plane", "cutting_plane"}},
        {"id", {"cutting_plane", "isosurface", "isovolume", "particle_trace_group"}},
        {"plot_title", {"overlay_plot", "overlay_plot_curve"}},
        {"contour_lines_single_color", {"scalar_settings", "part_settings"}},
    };
    for (const Shared& s : table)
    {
        std::vector<std::string> found;
        // Collects addresses. If two classes shared one definition object, the set would end up
        // smaller than the list of classes; "visible" must give six different pointers for its six
        // classes.
        std::set<const KRFxPropDef*> defs;
        for (const PropDefClassView& view : all)
        {
            const KRFxPropDef* pDef = PropDefFindByKeyword(view, s.keyword);
            // Classes without the keyword are passed over here; one that should have it is then
            // missing from found and fails the comparison after the loop.
            if (!pDef) continue;
            found.push_back(view.classType);
            defs.insert(pDef);
            // The definition found lies in the class's own registry.
            EXPECT_NE(std::find(view.registry, view.registry + view.count, pDef), view.registry + view.count);
        }
        EXPECT_EQ(found, s.classes) << s.keyword;
        EXPECT_EQ(defs.size(), s.classes.size()) << s.keyword;
    }
    // Checks identity with the static member, so the lookup must lead to the same object that code
    // reaches by naming KRFxPC_PartSettings::VISIBLE.
    EXPECT_EQ(PropDefFindByKeyword(PropDefViewByType(all, "part_settings"), "visible"), &KRFxPC_PartSettings::VISIBLE);
    EXPECT_EQ(PropDefFindByKeyword(PropDefViewByType(all, "cutting_plane"), "visible"), &KRFxPC_CuttingPlane::VISIBLE);
    // Both classes have a member called NORMAL, yet each has its own wording, so a text cannot be
    // carried over from one class to the other.
    EXPECT_STREQ(KRFxPC_ViewClippingPlane::NORMAL.description(), "Plane normal");
    EXPECT_STREQ(KRFxPC_CuttingPlane::NORMAL.description(), "Normal of plane");
    // Keywords are compared whole and case-sensitively.
    EXPECT_EQ(PropDefFindByKeyword(PropDefViewByType(all, "part_settings"), "Visible"), nullptr);
    // The stored keyword of COMET_LENGTH is "cometh_length", so a keyword guessed from the member
    // name finds nothing. Files are matched by the stored spelling, as the slot table below also
    // records.
    EXPECT_EQ(PropDefFindByKeyword(PropDefViewByType(all, "particle_trace_group"), "comet_length"), nullptr);
    // "global_alpha" is a keyword and a legal value of the same class.
    EXPECT_EQ(KRFxPC_OverlayImage::GLOBAL_ALPHA.valueType(), zvl::Variant::FLOAT);
    EXPECT_NE(std::string(KRFxPC_OverlayImage::BLENDING_MODE.legalValues()).find("global_alpha"), std::string::npos);
}

// The static members are the registered definitions, in their slots; their
// keywords are the stored ones, where they differ from the member names.
TEST(KRFxPropDef, MembersSitInTheirSlotsWithTheirKeywords)
{
    struct Slot
    {
        // Address of the static member, to be compared with the pointer held in the registry slot.
        const KRFxPropDef* member;
        const KRFxPropDef* registered;
        const char* keyword;
        zvl::Variant::Type type;
    };
    // A sample of slots rather than a full list, chosen to include several last ones: 24 of 25 in
    // the colour legend, 26 of 27 in the part settings, 5 of 6 in the plot curve. A definition
    // inserted further up shifts the later ones and shows here. The rows need not follow slot
    // order; in the scalar settings slot 7 comes before slot 6.
    const Slot table[] = {
        {&KRFxPC_Background::SINGLE_BACKGROUND_COLOR, KRFxPC_Background::sm_propDefsArr[0], "single_background_color",
         zvl::Variant::COLOR3F},
        {&KRFxPC_ViewerProperties::ANIMATION_FRAMES_PER_SECOND, KRFxPC_ViewerProperties::sm_propDefsArr[0],
         "animation_fps", zvl::Variant::DOUBLE},
        {&KRFxPC_ViewerProperties::CUTTING_PLANE_NUM_ANIM_FRAMES, KRFxPC_ViewerProperties::sm_propDefsArr[6],
         "cutting_plane_anim_num_frames", zvl::Variant::INT},
        {&KRFxPC_ViewerProperties::VIEW_TITLE, KRFxPC_ViewerProperties::sm_propDefsArr[9], "view_title",
         zvl::Variant::STRING},
        {&KRFxPC_SetProperties::SET_IDS, KRFxPC_SetProperties::sm_propDefsArr[0], "visible_set_ids",
         zvl::Variant::ARRAY},
        {&KRFxPC_SetProperties::SET_MODE, KRFxPC_SetProperties::sm_propDefsArr[1], "show_complement",
         zvl::Variant::BOOL},
        {&KRFxPC_StateSelection::MODE_SHAPE_NUM_FRAMES, KRFxPC_StateSelection::sm_propDefsArr[1],
         "num_mode_shape_frames", zvl::Variant::INT},
        {&KRFxPC_OverlayColorLegend::COLOR_MARKER_POSITIONS, KRFxPC_OverlayColorLegend::sm_propDefsArr[5],
         "marker_position", zvl::Variant::ARRAY},
        {&KRFxPC_OverlayColorLegend::TICKMARKS_MINIMUM_LABEL_DISTANCE, KRFxPC_OverlayColorLegend::sm_propDefsArr[21],
         "tickmarks_minimum_distance", zvl::Variant::UINT},
        {&KRFxPC_OverlayColorLegend::MAX_NUM_TICK_MARKS, KRFxPC_OverlayColorLegend::sm_propDefsArr[24],
         "max_num_tick_marks", zvl::Variant::INT},
        {&KRFxPC_ScalarSettings::CONTOUR_LINES_COLOR_MODE, KRFxPC_ScalarSettings::sm_propDefsArr[7],
         "contour_lines_mode", zvl::Variant::STRING},
        {&KRFxPC_ScalarSettings::CONTOUR_LINES_WIDTH, KRFxPC_ScalarSettings::sm_propDefsArr[6],
         "contour_lines_width", zvl::Variant::UINT},
        {&KRFxPC_PartSettings::CONTEXT_GEOMETRY_INDEX, KRFxPC_PartSettings::sm_propDefsArr[0],
         "context_geometry_index", zvl::Variant::UINT},
        {&KRFxPC_PartSettings::ELEMENTSET_FILTERING_ENABLED, KRFxPC_PartSettings::sm_propDefsArr[22],
         "element_set_filtering_enabled", zvl::Variant::BOOL},
        {&KRFxPC_PartSettings::CONTOUR_LINES_LINE_WIDTH, KRFxPC_PartSettings::sm_propDefsArr[25],
         "contour_lines_line_width", zvl::Variant::INT},
        {&KRFxPC_PartSettings::CONTOUR_LINES_SINGLE_COLOR, KRFxPC_PartSettings::sm_propDefsArr[26],
         "contour_lines_single_color", zvl::Variant::COLOR3F},
        {&KRFxPC_CuttingPlane::SHOW_REG_GRID_VECTORS, KRFxPC_CuttingPlane::sm_propDefsArr[21], "show_grid_vectors",
         zvl::Variant::BOOL},
        {&KRFxPC_CuttingPlane::ID, KRFxPC_CuttingPlane::sm_propDefsArr[18], "id", zvl::Variant::INT},
        {&KRFxPC_CuttingPlane::DESCRIPTION, KRFxPC_CuttingPlane::sm_propDefsArr[19], "description",
         zvl::Variant::STRING},
        {&KRFxPC_Isosurface::ID, KRFxPC_Isosurface::sm_propDefsArr[8], "id", zvl::Variant::INT},
        {&KRFxPC_Isovolume::DESCRIPTION, KRFxPC_Isovolume::sm_propDefsArr[10], "description", zvl::Variant::STRING},
        {&KRFxPC_ParticleTraceGroup::COLOR, KRFxPC_ParticleTraceGroup::sm_propDefsArr[5], "single_color",
         zvl::Variant::COLOR3F},
        {&KRFxPC_ParticleTraceGroup::COMET_LENGTH, KRFxPC_ParticleTraceGroup::sm_propDefsArr[9], "cometh_length",
         zvl::Variant::DOUBLE},
        {&KRFxPC_ParticleTraceGroup::POINT_SAMPLING_NUM_PULSES, KRFxPC_ParticleTraceGroup::sm_propDefsArr[8],
         "point_sampling_num_pulses", zvl::Variant::DOUBLE},
        {&KRFxPC_ParticleTraceGroup::DESCRIPTION, KRFxPC_ParticleTraceGroup::sm_propDefsArr[15], "description",
         zvl::Variant::STRING},
        {&KRFxPC_MirrorSettings::REFLECTIVE, KRFxPC_MirrorSettings::sm_propDefsArr[13], "reflective",
         zvl::Variant::BOOL},
        {&KRFxPC_OverlayPlot::TITLE, KRFxPC_OverlayPlot::sm_propDefsArr[1], "plot_title", zvl::Variant::STRING},
        {&KRFxPC_OverlayPlot::LOGARITHMIC_SCALE_Y, KRFxPC_OverlayPlot::sm_propDefsArr[25], "logarithmic_scale_y",
         zvl::Variant::BOOL},
        {&KRFxPC_OverlayPlotCurve::KRFX_PLOT_VARIABLE_INDEX_Y, KRFxPC_OverlayPlotCurve::sm_propDefsArr[5],
         "plot_data_variable_index_y", zvl::Variant::UINT},
    };
    for (const Slot& s : table)
    {
        // Equal addresses prove that the slot holds the member itself. The keyword and type are
        // then read through the member, which covers the registered definition as well.
        EXPECT_EQ(s.member, s.registered) << s.keyword;
        EXPECT_STREQ(s.member->keyword(), s.keyword);
        EXPECT_EQ(s.member->valueType(), s.type) << s.keyword;
    }
}

// Texts are stored exactly as written, blanks, entities and all.
TEST(KRFxPropDef, TextsAreStoredExactly)
{
    struct Text
    {
        const char* actual;
        const char* expected;
    };
    // Small differences here are intended to be kept. \xC2\xA0 is a no-break space in UTF-8,
    // "0.0f" keeps its suffix because defaults are text, and the two filled contour mappers'
    // descriptions differ just by a final full stop. The last row adds the length less 11 to the
    // start of the description, which leaves its last eleven characters: a blank, "property", a
    // full stop and a closing blank.
    const Text table[] = {
        {KRFxPC_OverlayImage::LAYOUT_DIRECTION.description(), "Direction from the given corner to layout the item "},
        {KRFxPC_ScalarSettings::sm_classDescription,
         "Settings for the scalar result with the result id specified in the context_result_id property.\xC2\xA0"
         "This group is used to apply scalar filtering and control if the scalar should be node averaged or not."},
        {KRFxPC_PartSettings::EYE_LIFT_FACTOR.defaultString(), "0.0f"},
        {KRFxPC_ColorMapperContinuous::COLORS_AT_VALUES.description(),
         "Pairs of &lt;value,color&gt; to configure a custom color scheme"},
        {KRFxPC_PartSettings::TEXTURE_IMAGE_NAME.description(),
         "Name of the texture to use. The file name in the KRFx file must be 'PartTexture_<TextureName>.{raw|jpg}'"},
        {KRFxPC_Isovolume::TEXTURE_IMAGE_NAME.description(),
         "Name of the texture to use. The file name in the KRFx file must be "
         "'IsoVolTexture_<TextureName>.{raw|jpg}'."},
        {KRFxPC_ColorMapperFilledContours::CONTEXT_RESULT_ID.description(),
         "Context: Result id of scalar result that the mapper is valid for."},
        {KRFxPC_ColorMapperFilledContoursUniform::CONTEXT_RESULT_ID.description(),
         "Context: Result id of scalar result that the mapper is valid for"},
        {KRFxPC_ResultSelection::PER_PART_FRINGES_RESULT_IDS.description(),
         "Array with strings describing the part fringes result id map: 'RES_ID,FEM_MODEL_ID,PART_ID'"},
        {KRFxPC_OverlayColorLegend::NUMERIC_FORMAT.legalValues(), "g, G, e, E, f, F"},
        {KRFxPC_OverlayColorLegend::COLOR_MARKER_POSITIONS.legalValues(), "above, below"},
        {KRFxPC_PartSettings::DRAW_STYLE.legalValues(),
         "surface, surface_mesh, surface_outline_mesh, line, point, outline, hidden_line_removed, none"},
        {KRFxPC_Isovolume::DRAW_STYLE.legalValues(), "surface, surface_mesh, surface_outline_mesh, line, outline"},
        {KRFxPC_Isovolume::DRAW_STYLE.defaultString(), ""},
        {KRFxPC_StateSelection::MODE_SHAPE_NUM_FRAMES.defaultString(), "0"},
        {KRFxPC_StateSelection::MODE_SHAPE_ANIMATION_TYPE.defaultString(), ""},
        {KRFxPC_VectorSettings::ARROW_SHAFT_RELATIVE_RADIUS.defaultString(), ""},
        {KRFxPC_Camera::PROJECTION_TYPE.defaultString(), "perspective"},
        {KRFxPC_Camera::sm_classDescription,
         "Spesification of the default camera configuration to use when the file is opened. Only one camera group "
         "is supported in one property set."},
        {KRFxPC_ColorMapperContinuous::sm_classDescription +
             std::strlen(KRFxPC_ColorMapperContinuous::sm_classDescription) - 11,
         " property. "},
    };
    // EXPECT_STREQ compares characters and treats null and "" as different, so a row that expects
    // "" also demands a text that is present.
    for (const Text& t : table) EXPECT_STREQ(t.actual, t.expected);
    // Looks for one passage in the middle of a longer description, to show that the markup in it
    // is stored as plain characters with no blank added around it.
    EXPECT_NE(std::string(KRFxPC_ParticleTraceGroup::sm_classDescription).find("property.<br>The property set"),
              std::string::npos);
    // "custom" is not a legal colour scheme, whatever the writers store.
    const KRFxPropDef* const apSchemes[] = {&KRFxPC_ColorMapperFilledContoursUniform::COLOR_SCHEME,
                                            &KRFxPC_ColorMapperFilledContours::COLOR_SCHEME,
                                            &KRFxPC_ColorMapperContinuous::COLOR_SCHEME};
    // The three mappers have separate definitions, so the list of schemes and the default are
    // checked on each; a new scheme has to be added to all of them together.
    for (const KRFxPropDef* pDef : apSchemes)
    {
        EXPECT_STREQ(pDef->legalValues(), "normal, normal_inverted, black_to_white, white_to_black, green_to_brown, "
                                          "white_to_brown, metal_casting, thermal_1, thermal_2, thermal_3");
        EXPECT_STREQ(pDef->defaultString(), "normal");
    }
}

TEST(KRFxPropDef, PlaceholderIsEmptyAndUnregistered)
{
    const KRFxPropDef* const* registry = KRFxPC_PartSettings::sm_propDefsArr;
    // Copies the pointers out of the registry before the placeholder is made. Keeping just the
    // registry pointer would compare the array with itself later on.
    const std::vector<const KRFxPropDef*> before(registry, registry + KRFxPC_PartSettings::sm_propDefsCount);
    const KRFxPropDefTempl<KRFxPC_PartSettings> placeholder =
        KRFxPropDefTempl<KRFxPC_PartSettings>::createInvalidPropDef();
    EXPECT_EQ(placeholder.valueType(), zvl::Variant::INVALID);
    // The texts of a placeholder are null, unlike those of registered definitions, which are at
    // least empty strings. Code that may meet a placeholder must therefore check before it builds
    // a string from one of them.
    EXPECT_EQ(placeholder.keyword(), nullptr);
    EXPECT_EQ(placeholder.defaultString(), nullptr);
    EXPECT_EQ(placeholder.legalValues(), nullptr);
    EXPECT_EQ(placeholder.description(), nullptr);
    EXPECT_FALSE(placeholder.internal());
    const std::vector<const KRFxPropDef*> after(registry, registry + KRFxPC_PartSettings::sm_propDefsCount);
    // Same pointers in the same slots: making a placeholder for a class must not enter it in that
    // class's registry.
    EXPECT_EQ(before, after);

    // A copy shares the texts of its original.
    const KRFxPropDefTempl<KRFxPC_PartSettings> copy = KRFxPC_PartSettings::DRAW_STYLE;
    // These compare addresses, so the copy is shown to point at the same characters instead of
    // owning duplicates. The texts must therefore outlive every copy.
    EXPECT_EQ(copy.keyword(), KRFxPC_PartSettings::DRAW_STYLE.keyword());
    EXPECT_EQ(copy.legalValues(), KRFxPC_PartSettings::DRAW_STYLE.legalValues());
}

TEST(KRFxPropDef, RegistrationPastTheCountIsRefused)
{
    // The six camera slots as they stand before the attempts, for the comparison at the end.
    const std::vector<const KRFxPropDef*> before(KRFxPC_Camera::sm_propDefsArr,
                                                 KRFxPC_Camera::sm_propDefsArr + KRFxPC_Camera::sm_propDefsCount);
    const KRFxPropDefTempl<KRFxPC_Camera> extra = KRFxPropDefTempl<KRFxPC_Camera>::createInvalidPropDef();
    // The camera has 6 definitions in slots 0 to 5, so an index equal to the count is the smallest
    // one that must be refused. The expected message is the text of the asserted condition, so
    // rewording that condition means changing it here and in the block below.
    asserttest::expectAssertRefused(
        [&] { KRFxPropClassDef<KRFxPC_Camera>::registerPropDef(KRFxPC_Camera::sm_propDefsCount, &extra); },
        "indexOfPropDef < TDerivedPropClassDef::sm_propDefsCount", nullptr, asserttest::MessagePlace::Anywhere);
    {
        // Lives in a block of its own, so that its effect ends before the registry is compared.
        asserttest::ContinueOnAssert goOn;
        // Converted to size_t, -2 becomes the second largest value of the type, far above the
        // count of 6. This tries the other end of the refused range, where the index is huge
        // instead of one too high.
        KRFxPropClassDef<KRFxPC_Camera>::registerPropDef(static_cast<size_t>(-2), &extra);
        EXPECT_EQ(goOn.countOf("indexOfPropDef < TDerivedPropClassDef::sm_propDefsCount"), 1u);
    }
    const std::vector<const KRFxPropDef*> after(KRFxPC_Camera::sm_propDefsArr,
                                                KRFxPC_Camera::sm_propDefsArr + KRFxPC_Camera::sm_propDefsCount);
    // Both refused calls must leave each slot with its earlier pointer; extra is a local object,
    // and a registry that kept its address would point to a dead object once the test ends.
    EXPECT_EQ(before, after);
}
