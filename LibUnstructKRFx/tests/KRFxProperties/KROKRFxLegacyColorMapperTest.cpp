// The legacy converter's colour mappers and colour legends: which mapper a
// result's legend becomes, the values each mapper and legend carries, and
// level groups whose level index lies outside the legend.

#include "LegacyConverterTestSupport.h"

#include "KROColorLegend.h"

#include <functional>

using namespace legacyconvtest;

namespace {

// A legend of scalar result 5 with the given level groups (level index =
// list position unless the setup changes it).
struct LegendCase
{
    // Runs on the legend's settings group right after that group is added with context {0, 0, 5,
    // 0}, so it may also change the context. ConvertLegend calls it without a check and needs a
    // real function here; only LegendSet leaves it null, and that test builds its own tree.
    GroupSetup legend;
    // The setup at position i fills the level group with index i. The list may be shorter than the
    // level count the legend itself states: Legend(3) with two entries is a case of its own in
    // MapperChoice.
    std::vector<GroupSetup> levels;
};

// Builds the smallest tree that gives result 5 a legend and converts it. The third context number
// ties the legend and its level groups to the result; the fifth, present on level groups only, is
// the level index.
zvl::ref<zvl::PropertySetCollection> ConvertLegend(const LegendCase& c)
{
    LegacyTree tree;
    tree.AddScalar(5);
    c.legend(tree.Add(KR_CT_COLOR_LEGEND_SETTINGS, {0, 0, 5, 0}));
    for (size_t i = 0; i < c.levels.size(); ++i)
        c.levels[i](tree.Add(KR_CT_COLOR_LEGEND_LEVEL, {0, 0, 5, 0, static_cast<int>(i)}));
    return ConvertChecked(tree);
}

// Gives a setup for a level that has both colours and a range. The lambda copies its arguments, so
// a setup can sit in a case table and run long after this call has returned.
GroupSetup Level(KRByteColor top, KRByteColor bottom, float fMin, float fMax)
{
    return [=](KRLegacyPropertyGroupAPI& g) {
        g.AddByteColor(KR_PC_LL_TOP_COLOR, top, false);
        g.AddByteColor(KR_PC_LL_BOTTOM_COLOR, bottom, false);
        g.AddFloat(KR_PF_LL_RANGE_MIN, fMin, false);
        g.AddFloat(KR_PF_LL_RANGE_MAX, fMax, false);
    };
}

// Like Level but with both colours left unset, so the level adds to the range values and nothing
// to the colours. Tests use it to get value and colour counts that do not fit each other.
GroupSetup Range(float fMin, float fMax)
{
    return [=](KRLegacyPropertyGroupAPI& g) {
        g.AddFloat(KR_PF_LL_RANGE_MIN, fMin, false);
        g.AddFloat(KR_PF_LL_RANGE_MAX, fMax, false);
    };
}

// A negative argument means the property is not added at all, which is different from adding it
// with some value. Legend(-1, 1, 24) therefore writes no level count, only mode 1 and 24
// interpolated levels. Zero would be written.
GroupSetup Legend(int iNumLevels, int iMode = -1, int iInterpolated = -1)
{
    return [=](KRLegacyPropertyGroupAPI& g) {
        if (iNumLevels >= 0) g.AddInt(KR_PI_CL_NUM_LEVELS, iNumLevels, false);
        if (iMode >= 0) g.AddInt(KR_PI_CL_LEGEND_MODE, iMode, false);
        if (iInterpolated >= 0) g.AddInt(KR_PI_CL_NUM_INTERP_CONT_LEVELS, iInterpolated, false);
    };
}

// One entry of "colors_at_values": the colour comes first, the value second.
zvl::Variant Pair(const zvl::Color3f& color, double dValue)
{
    return zvl::Variant(std::vector<zvl::Variant>{zvl::Variant(color), zvl::Variant(dValue)});
}

// An empty vector still gives a list variant with no items. The case without colours in
// MapperChoice expects exactly that for "level_colors".
zvl::Variant List(const std::vector<zvl::Variant>& items)
{
    return zvl::Variant(items);
}

// Levels in the gradient test have different top and bottom colours, so a mix-up of the two ends
// shows in the expected values.
const KRByteColor kRed(255, 0, 0);
const KRByteColor kGreen(0, 255, 0);
const KRByteColor kBlue(0, 0, 255);
const KRByteColor kWhite(255, 255, 255);

} // namespace

// Checks which mapper class comes out, and that a legend may have no mapper of its own. With mode
// 2 the border is exact: 99 interpolated levels still give uniform contours, 100 give no mapper.
// With mode 1, 100 levels give a continuous mapper instead.
TEST(KRFxLegacyColorMapper, MapperChoice)
{
    struct Case
    {
        const char* name;
        LegendCase legend;
        // Expected class types in output order, without the closing "set_selection", which the
        // loop below appends for every case.
        std::vector<std::string> classTypes;
        Fields mapper;   // of the first set, when there is a mapper
    };
    // Widths are compared with some tolerance: 1.005 and 0.995 beside 1.0 count as uniform, 1.02
    // does not. Three levels with two groups of widths 1 and 4 are uniform all the same. Level
    // values are the first minimum and then each maximum, kept only when there is one more value
    // than colours. Widths 1.0 and 1.02 give three values and no colours, so both lists go; a
    // first level without range leaves just 2.0, and one value fits zero colours.
    const Case cases[] = {
        {"mode 1, 24 levels", {Legend(-1, 1, 24), {}},
         {"color_mapper_filled_contours_uniform", "overlay_color_legend"},
         {{"context_result_id", 5}, {"num_colors", 24}}},
        {"mode 1, 100 levels", {Legend(-1, 1, 100), {}}, {"color_mapper_continuous", "overlay_color_legend"},
         {{"context_result_id", 5}}},
        {"mode 2, 100 levels", {Legend(-1, 2, 100), {}}, {"overlay_color_legend"}, {}},
        {"mode 2, 99 levels", {Legend(-1, 2, 99), {}},
         {"color_mapper_filled_contours_uniform", "overlay_color_legend"},
         {{"context_result_id", 5}, {"num_colors", 99}}},
        {"levels mode, 9001 = 3 with two level groups: uniform without custom colours",
         {Legend(3), {Range(0, 1), Range(1, 5)}},
         {"color_mapper_filled_contours_uniform", "overlay_color_legend"},
         {{"context_result_id", 5}, {"num_colors", 3}}},
        {"widths 1.0, 1.005, 0.995: uniform",
         {Legend(3), {Range(0.0f, 1.0f), Range(1.0f, 2.005f), Range(2.005f, 3.0f)}},
         {"color_mapper_filled_contours_uniform", "overlay_color_legend"},
         {{"context_result_id", 5}, {"num_colors", 3}}},
        {"widths 1.0 and 1.02: level values", {Legend(2), {Range(0.0f, 1.0f), Range(1.0f, 2.02f)}},
         {"color_mapper_filled_contours", "overlay_color_legend"}, {{"context_result_id", 5}}},
        {"first level without range: not uniform; no colours and one value", {Legend(2), {[](KRLegacyPropertyGroupAPI&) {}, Range(1.0f, 2.0f)}},
         {"color_mapper_filled_contours", "overlay_color_legend"},
         {{"context_result_id", 5}, {"color_scheme", "custom"}, {"level_colors", List({})}, {"level_values", List({2.0})}}},
        {"a set legend alone names no result", {[](KRLegacyPropertyGroupAPI& g) { g.SetContext(1, 1); }, {}}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zvl::ref<zvl::PropertySetCollection> pSets = ConvertLegend(c.legend);
        std::vector<std::string> expectedTypes = c.classTypes;
        // The selection set closes the collection even when no legend is converted, so the last
        // case expects it alone.
        expectedTypes.push_back("set_selection");
        EXPECT_EQ(ClassTypes(*pSets), expectedTypes) << CollectionText(*pSets);
        // The mapper stands before its legend, so set 0 is a mapper only when at least two types
        // are expected. With a single type, set 0 would be the colour legend.
        if (c.classTypes.size() > 1) ExpectFields(pSets->propertySet(0), c.mapper);
    }
}

TEST(KRFxLegacyColorMapper, UniformLevelsCompareTheirOwnBuiltInColours)
{
    // Level groups whose top colours are those the colouring gives count as
    // built in; one other colour makes the levels custom.
    zvl::ref<KRColorLegend> pReference = new KRColorLegend;
    // The reference gets the same three levels and colouring 12 as the tree below. Its top colours
    // are then the ones the level groups must match to count as built in.
    pReference->SetMode(KR_LEGEND_LEVELS);
    pReference->SetNumLevels(3, true);
    pReference->SetLegendColoring(static_cast<KRLegendColoring>(12), true);
    std::vector<KRByteColor> builtIn;
    for (int i = 0; i < 3; ++i) builtIn.push_back(pReference->GetLevel(i).GetTopColor());

    for (bool bCustom : {false, true})
    {
        SCOPED_TRACE(bCustom ? "custom" : "built in");
        std::vector<KRByteColor> tops = builtIn;
        // Flipping the lowest bit of red is the smallest possible change and keeps the value
        // within a byte: 255 becomes 254, 0 becomes 1. One such step in one level is enough to
        // make the whole set custom.
        if (bCustom) tops[2] = KRByteColor(tops[2].r ^ 1, tops[2].g, tops[2].b);
        LegendCase legend{[](KRLegacyPropertyGroupAPI& g) {
                              g.AddInt(KR_PI_CL_NUM_LEVELS, 3, false);
                              g.AddInt(KR_PI_CL_LEGEND_COLORING, 12, false);
                          },
                          {}};
        // All levels share the range 0 to 1, so their widths are equal and the uniform mapper is
        // chosen in both rounds. Only the colours differ between the rounds.
        for (const KRByteColor& top : tops) legend.levels.push_back(Level(top, top, 0.0f, 1.0f));
        zvl::ref<zvl::PropertySetCollection> pSets = ConvertLegend(legend);
        Fields expected = {{"context_result_id", 5}, {"num_colors", 3}, {"color_scheme", "thermal_2"}};
        if (bCustom)
        {
            std::vector<zvl::Variant> colors;
            for (const KRByteColor& top : tops) colors.emplace_back(KRZvlConvertApi::toColor3f(top));
            // Entry 2 is "color_scheme", so the order of the list above matters here. A custom set
            // names the scheme "custom" and carries all three top colours, including the two that
            // still match.
            expected[2].second = "custom";
            expected.emplace_back("level_colors", List(colors));
        }
        ExpectFields(FirstSet(*pSets, "color_mapper_filled_contours_uniform"), expected);
    }
}

// Widths 1 and 3 are unequal, which leads to the mapper with explicit level values. Colouring 3 is
// set as well, but the red and blue level colours turn the scheme to "custom".
TEST(KRFxLegacyColorMapper, LevelValuesMapper)
{
    LegendCase legend{[](KRLegacyPropertyGroupAPI& g) {
                          g.AddInt(KR_PI_CL_NUM_LEVELS, 2, false);
                          g.AddBool(KR_PB_CL_LOGARITHMIC_MODE, true, false);
                          g.AddInt(KR_PI_CL_UNDEFINED_ALPHA, 255, false);
                          g.AddByteColor(KR_PC_CL_ABOVE_COLOR, kWhite, false);
                          g.AddFloat(KR_PF_CL_RANGE_MIN, 0.0f, false);
                          g.AddFloat(KR_PF_CL_RANGE_MAX, 4.0f, false);
                          g.AddInt(KR_PI_CL_LEGEND_COLORING, 3, false);
                      },
                      {Level(kRed, kRed, 0.0f, 1.0f), Level(kBlue, kBlue, 1.0f, 4.0f)}};
    // Two colours need three values: the first level's minimum 0.0, then the maxima 1.0 and 4.0.
    // The shared border at 1.0 appears once. Alpha 255 becomes opacity 1.0.
    ExpectFields(FirstSet(*ConvertLegend(legend), "color_mapper_filled_contours"),
                 {{"context_result_id", 5},
                  {"undefined_opacity", 1.0f},
                  {"logarithmic_scale", true},
                  {"above_range_color", Bytes(255, 255, 255)},
                  {"color_scheme", "custom"},
                  {"level_colors", List({Bytes(255, 0, 0), Bytes(0, 0, 255)})},
                  {"level_values", List({0.0, 1.0, 4.0})}});

    // Values that do not come out one more than the colours are left out.
    LegendCase uneven{Legend(2), {Range(0.0f, 1.0f), Level(kBlue, kBlue, 1.0f, 4.0f)}};
    // The first level has no colour, so there is one colour against the three values 0, 1 and 4.
    // The scheme is left out together with both lists, and only the result id remains.
    ExpectFields(FirstSet(*ConvertLegend(uneven), "color_mapper_filled_contours"), {{"context_result_id", 5}});
}

// A legend without mode or level count, but with coloured level groups, becomes a continuous
// mapper. Three levels give four points: the first level's bottom colour at its minimum, then each
// level's top colour at its maximum. Here that is green at 0, red at 1, blue at 2 and white at 3.
// The legend's own range, -1 to 3, is carried separately and need not match the levels.
TEST(KRFxLegacyColorMapper, LevelColoursBecomeAGradient)
{
    LegendCase legend{[](KRLegacyPropertyGroupAPI& g) {
                          g.AddFloat(KR_PF_CL_RANGE_MIN, -1.0f, false);
                          g.AddFloat(KR_PF_CL_RANGE_MAX, 3.0f, false);
                          g.AddByteColor(KR_PC_CL_BELOW_COLOR, kGreen, false);
                          g.AddInt(KR_PI_CL_UNDEFINED_ALPHA, 128, false);
                          g.AddBool(KR_PB_CL_LOGARITHMIC_MODE, true, false);
                      },
                      {Level(kRed, kGreen, 0.0f, 1.0f), Level(kBlue, kRed, 1.0f, 2.0f), Level(kWhite, kBlue, 2.0f, 3.0f)}};
    ExpectFields(FirstSet(*ConvertLegend(legend), "color_mapper_continuous"),
                 {{"context_result_id", 5},
                  {"range_min", -1.0},
                  {"range_max", 3.0},
                  {"below_range_color", Bytes(0, 255, 0)},
                  {"color_scheme", "custom"},
                  {"colors_at_values",
                   List({Pair(Bytes(0, 255, 0), 0.0), Pair(Bytes(255, 0, 0), 1.0), Pair(Bytes(0, 0, 255), 2.0),
                         Pair(Bytes(255, 255, 255), 3.0)})},
                  {"undefined_opacity", 128.0f / 255.0f}});
}

// Level indices come from the file: a level group whose index is not below
// the number of level groups (or is negative, or was never set) is passed
// over instead of writing past the colour array or failing the legend's
// level lookup.
TEST(KRFxLegacyColorMapper, LevelIndexOutsideTheLevelGroupsIsSkipped)
{
    // There are two level groups, so 2 is the first index past the end and 3 lies further out; the
    // other two are a negative index and one that was never set.
    for (int iBadIndex : {2, 3, -1, KR_CONTEXT_UNSET})
    {
        SCOPED_TRACE(iBadIndex);
        LegacyTree tree;
        tree.AddScalar(5);
        tree.Add(KR_CT_COLOR_LEGEND_SETTINGS, {0, 0, 5, 0});
        Level(kRed, kGreen, 0.0f, 1.0f)(tree.Add(KR_CT_COLOR_LEGEND_LEVEL, {0, 0, 5, 0, 0}));
        // This group is passed over, yet it still counts towards the number of points. Two groups
        // give room for three entries, and the last stays an empty variant. Neither blue nor the
        // values 5 and 6 may turn up in the result.
        Level(kBlue, kRed, 5.0f, 6.0f)(tree.Add(KR_CT_COLOR_LEGEND_LEVEL, {0, 0, 5, 0, iBadIndex}));
        ExpectFields(FirstSet(*ConvertChecked(tree), "color_mapper_continuous"),
                     {{"context_result_id", 5},
                      {"color_scheme", "custom"},
                      {"colors_at_values", List({Pair(Bytes(0, 255, 0), 0.0), Pair(Bytes(255, 0, 0), 1.0), zvl::Variant()})}});

        // The same index in the test for custom level colours.
        LegacyTree uniform;
        uniform.AddScalar(5);
        KRLegacyPropertyGroupAPI& legend = uniform.Add(KR_CT_COLOR_LEGEND_SETTINGS, {0, 0, 5, 0});
        legend.AddInt(KR_PI_CL_NUM_LEVELS, 2, false);
        // Both groups have the bad index, so no level colour is left to compare with the built-in
        // ones. The levels then do not count as custom, and neither a scheme nor level colours are
        // expected.
        Level(kRed, kRed, 0.0f, 1.0f)(uniform.Add(KR_CT_COLOR_LEGEND_LEVEL, {0, 0, 5, 0, iBadIndex}));
        Level(kBlue, kBlue, 1.0f, 2.0f)(uniform.Add(KR_CT_COLOR_LEGEND_LEVEL, {0, 0, 5, 0, iBadIndex}));
        ExpectFields(FirstSet(*ConvertChecked(uniform), "color_mapper_filled_contours_uniform"),
                     {{"context_result_id", 5}, {"num_colors", 2}});
    }
}

// Each case adds its own properties to a legend that is known to give the uniform mapper with 10
// colours, so the mapper choice stays fixed and the expected fields differ only by what the case
// sets.
TEST(KRFxLegacyColorMapper, SchemesRangesAndOpacity)
{
    struct Case
    {
        const char* name;
        GroupSetup legend;
        // Stored in the scalar settings of the result, not in its legend. When true, the legend's
        // range is left out even though it is valid.
        bool bAutoFullRange;
        Fields expected;   // beyond context and num_colors
    };
    auto coloring = [](int iColoring) {
        return [=](KRLegacyPropertyGroupAPI& g) { g.AddInt(KR_PI_CL_LEGEND_COLORING, iColoring, false); };
    };
    auto alpha = [](int iAlpha) {
        return [=](KRLegacyPropertyGroupAPI& g) { g.AddInt(KR_PI_CL_UNDEFINED_ALPHA, iAlpha, false); };
    };
    auto range = [](float fMin, float fMax) {
        return [=](KRLegacyPropertyGroupAPI& g) {
            g.AddFloat(KR_PF_CL_RANGE_MIN, fMin, false);
            g.AddFloat(KR_PF_CL_RANGE_MAX, fMax, false);
        };
    };
    // Colourings 18 and -1 have no scheme of their own and fall back to "normal". Alpha behaves as
    // if only its low byte counted: 256 gives 0 and so opacity 0.0, while -1 gives 255 and so 1.0.
    // An inverted range is dropped as a whole, not swapped.
    const Case cases[] = {
        {"coloring 9", coloring(9), false, {{"color_scheme", "normal"}}},
        {"coloring 17", coloring(17), false, {{"color_scheme", "blue_to_white_to_red"}}},
        {"coloring 0", coloring(0), false, {{"color_scheme", "normal"}}},
        {"coloring 1", coloring(1), false, {{"color_scheme", "normal_inverted"}}},
        {"coloring 8", coloring(8), false, {{"color_scheme", "metal_casting"}}},
        {"coloring 18", coloring(18), false, {{"color_scheme", "normal"}}},
        {"coloring -1", coloring(-1), false, {{"color_scheme", "normal"}}},
        {"undefined alpha 255", alpha(255), false, {{"undefined_opacity", 1.0f}}},
        {"undefined alpha 128", alpha(128), false, {{"undefined_opacity", 128.0f / 255.0f}}},
        {"undefined alpha 256", alpha(256), false, {{"undefined_opacity", 0.0f}}},
        {"undefined alpha -1", alpha(-1), false, {{"undefined_opacity", 1.0f}}},
        {"range", range(1.0f, 2.0f), false, {{"range_min", 1.0}, {"range_max", 2.0}}},
        {"inverted range", range(2.0f, 1.0f), false, {}},
        {"auto full range", range(1.0f, 2.0f), true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LegacyTree tree;
        tree.AddScalar(5);
        KRLegacyPropertyGroupAPI& legend = tree.Add(KR_CT_COLOR_LEGEND_SETTINGS, {0, 0, 5, 0});
        legend.AddInt(KR_PI_CL_LEGEND_MODE, 1, false);
        legend.AddInt(KR_PI_CL_NUM_INTERP_CONT_LEVELS, 10, false);
        // Runs after the base settings, so the mode and level count are already in the group when
        // the case adds its own.
        c.legend(legend);
        tree.Add(KR_CT_SCALAR_SETTINGS, {0, 5, 0}).AddBool(KR_PB_SA_AUTO_FULL_RANGE, c.bAutoFullRange, false);
        Fields expected = {{"context_result_id", 5}, {"num_colors", 10}};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        ExpectFields(FirstSet(*ConvertChecked(tree), "color_mapper_filled_contours_uniform"), expected);
    }
}

// The colouring number comes from the file: one that names no colouring is
// compared with the normal colouring (its scheme text is "normal") instead of
// being handed to the legend.
TEST(KRFxLegacyColorMapper, ColouringOutsideTheTableCountsAsNormal)
{
    zvl::ref<KRColorLegend> pReference = new KRColorLegend;
    pReference->SetMode(KR_LEGEND_LEVELS);
    pReference->SetNumLevels(2, true);
    // Colouring 0 is the normal one, as the "coloring 0" case of SchemesRangesAndOpacity shows.
    // The level groups below use its top colours.
    pReference->SetLegendColoring(static_cast<KRLegendColoring>(0), true);
    const KRByteColor normal0 = pReference->GetLevel(0).GetTopColor();
    const KRByteColor normal1 = pReference->GetLevel(1).GetTopColor();
    // One number below the table, the first one past it (17 still has its own scheme), and one far
    // outside.
    for (int iColoring : {-5, 18, 1000})
    {
        SCOPED_TRACE(iColoring);
        LegacyTree tree;
        tree.AddScalar(5);
        KRLegacyPropertyGroupAPI& legend = tree.Add(KR_CT_COLOR_LEGEND_SETTINGS, {0, 0, 5, 0});
        legend.AddInt(KR_PI_CL_NUM_LEVELS, 2, false);
        legend.AddInt(KR_PI_CL_LEGEND_COLORING, iColoring, false);
        // Both levels have width 1 and their number matches the legend's level count, so the
        // uniform mapper is chosen. The colours equal the normal ones; compared with any other set
        // they would come out as "custom" with a colour list.
        Level(normal0, normal0, 0.0f, 1.0f)(tree.Add(KR_CT_COLOR_LEGEND_LEVEL, {0, 0, 5, 0, 0}));
        Level(normal1, normal1, 1.0f, 2.0f)(tree.Add(KR_CT_COLOR_LEGEND_LEVEL, {0, 0, 5, 0, 1}));
        ExpectFields(FirstSet(*ConvertChecked(tree), "color_mapper_filled_contours_uniform"),
                     {{"context_result_id", 5}, {"num_colors", 2}, {"color_scheme", "normal"}});
    }
}

// Checks the colour legend's own set. It comes from several groups: the view settings, the
// background, the legend and the level groups. Any of them may be missing.
TEST(KRFxLegacyColorMapper, LegendSet)
{
    struct Case
    {
        const char* name;
        // Null and an empty function are different cases: null adds no group, while an empty
        // function adds a group without properties. The background case without colours relies on
        // this.
        GroupSetup view;         // null: no view-settings group
        GroupSetup background;   // null: no background group
        LegendCase legend;       // legend.legend null: no legend group
        Fields expected;         // beyond context_result_id
    };
    // The single text colour of the view is expected twice, as text and as line colour. Hiding the
    // legend in the view gives visibility "never".
    auto text = [](KRLegacyPropertyGroupAPI& g) {
        g.AddByteColor(KR_PC_VS_DS_TEXT_COLOR, KRByteColor(10, 20, 30), false);
        g.AddBool(KR_PB_VS_SHOW_LEGEND, false, false);
    };
    // Asks for a text colour that stands out from the background, so the outcome depends on the
    // background group: black on a light reference colour, white on a dark one.
    auto contrast = [](KRLegacyPropertyGroupAPI& g) { g.AddBool(KR_PB_CL_DRAW_TEXT_CONTRAST_COLOR, true, false); };
    const zvl::Color3f black(0.0f, 0.0f, 0.0f);
    const zvl::Color3f white(1.0f, 1.0f, 1.0f);
    // Equal level sizes of 2.0 force uniform spacing, but three equal sizes of -1.0 do not, so a
    // negative size is not accepted as equal spacing. The logarithmic legend with mode 1 and 200
    // levels forces it without any level sizes.
    const Case cases[] = {
        {"scalar settings only, with view settings", text, nullptr, {nullptr, {}},
         {{"force_uniform_level_spacing", false},
          {"text_color", Bytes(10, 20, 30)},
          {"line_color", Bytes(10, 20, 30)},
          {"visibility_mode", "never"}}},
        {"legend values",
         nullptr, nullptr,
         {[](KRLegacyPropertyGroupAPI& g) {
              g.AddInt(KR_PI_CL_DISPLAY_MODE, 1, false);
              g.AddFloat(KR_PF_CL_SCALE_CONSTANT_TERM, 2.0f, false);
              g.AddFloat(KR_PF_CL_SCALE_FIRST_DEGREE_TERM, 0.5f, false);
              g.AddString(KR_PS_CL_DESCRIPTION, KRString(L"Stress"), false);
              // The description becomes a custom title only while the automatic one is off. The
              // next case sets the same text with the flag on and expects no title.
              g.AddBool(KR_PB_CL_AUTO_DESCRIPTION, false, false);
              g.AddInt(KR_PI_CL_DRAW_ABOVE_BELOW_COLORS, 2, false);
          },
          {}},
         {{"force_uniform_level_spacing", false},
          {"visibility_mode", "always"},
          {"user_scaling_constant", 2.0},
          {"user_scaling_first_degree", 0.5},
          {"custom_legend_title", "Stress"},
          {"above_below_range_marker_mode", "auto"}}},
        {"display mode 2 replaces the view's, marker mode 0, automatic description", text, nullptr,
         {[](KRLegacyPropertyGroupAPI& g) {
              g.AddInt(KR_PI_CL_DISPLAY_MODE, 2, false);
              g.AddString(KR_PS_CL_DESCRIPTION, KRString(L"Stress"), false);
              g.AddBool(KR_PB_CL_AUTO_DESCRIPTION, true, false);
              g.AddInt(KR_PI_CL_DRAW_ABOVE_BELOW_COLORS, 0, false);
          },
          {}},
         {{"force_uniform_level_spacing", false},
          {"text_color", Bytes(10, 20, 30)},
          {"line_color", Bytes(10, 20, 30)},
          {"visibility_mode", "never"},
          {"above_below_range_marker_mode", "never"}}},
        {"white bottom-left of a two-colour background: black text",
         nullptr,
         [](KRLegacyPropertyGroupAPI& g) {
             // With type 1 the bottom-left colour is the reference for the contrast, and white
             // there calls for black text.
             g.AddInt(KR_PI_BG_TYPE, 1, false);
             g.AddByteColor(KR_PC_BG_BOTTOM_LEFT_COLOR, KRByteColor(255, 255, 255), false);
         },
         {contrast, {}},
         {{"force_uniform_level_spacing", false}, {"text_color", black}, {"line_color", black}}},
        {"dark centre colour: white text",
         nullptr,
         [](KRLegacyPropertyGroupAPI& g) {
             // With type 0 the centre colour decides. The white bottom-left colour is set on
             // purpose: if it were used instead, the text would come out black.
             g.AddInt(KR_PI_BG_TYPE, 0, false);
             g.AddByteColor(KR_PC_BG_CENTER_COLOR, KRByteColor(40, 40, 40), false);
             g.AddByteColor(KR_PC_BG_BOTTOM_LEFT_COLOR, KRByteColor(255, 255, 255), false);
         },
         {contrast, {}},
         {{"force_uniform_level_spacing", false}, {"text_color", white}, {"line_color", white}}},
        {"background without colours: black reference, white text",
         nullptr, [](KRLegacyPropertyGroupAPI&) {},
         {contrast, {}},
         {{"force_uniform_level_spacing", false}, {"text_color", white}, {"line_color", white}}},
        {"equal level sizes",
         nullptr, nullptr,
         {Legend(3),
          {[](KRLegacyPropertyGroupAPI& g) { g.AddFloat(KR_PF_LL_SIZE, 2.0f, false); },
           [](KRLegacyPropertyGroupAPI& g) { g.AddFloat(KR_PF_LL_SIZE, 2.0f, false); },
           [](KRLegacyPropertyGroupAPI& g) { g.AddFloat(KR_PF_LL_SIZE, 2.0f, false); }}},
         {{"force_uniform_level_spacing", true}}},
        {"negative first level size",
         nullptr, nullptr,
         {Legend(3),
          {[](KRLegacyPropertyGroupAPI& g) { g.AddFloat(KR_PF_LL_SIZE, -1.0f, false); },
           [](KRLegacyPropertyGroupAPI& g) { g.AddFloat(KR_PF_LL_SIZE, -1.0f, false); },
           [](KRLegacyPropertyGroupAPI& g) { g.AddFloat(KR_PF_LL_SIZE, -1.0f, false); }}},
         {{"force_uniform_level_spacing", false}}},
        {"logarithmic legend",
         nullptr, nullptr,
         {[](KRLegacyPropertyGroupAPI& g) {
              g.AddBool(KR_PB_CL_LOGARITHMIC_MODE, true, false);
              g.AddInt(KR_PI_CL_LEGEND_MODE, 1, false);
              g.AddInt(KR_PI_CL_NUM_INTERP_CONT_LEVELS, 200, false);
          },
          {}},
         {{"force_uniform_level_spacing", true}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LegacyTree tree;
        tree.AddScalar(5);
        if (c.view) c.view(tree.Add(KR_CT_VIEW_SETTINGS));
        if (c.background) c.background(tree.Add(KR_CT_BACKGROUND));
        // Added in every case, so result 5 has a colour legend set even when the case supplies no
        // legend group.
        tree.Add(KR_CT_SCALAR_SETTINGS, {0, 5, 0});
        // The check is needed because the first case has a null legend setup, and calling an empty
        // function would throw.
        if (c.legend.legend) c.legend.legend(tree.Add(KR_CT_COLOR_LEGEND_SETTINGS, {0, 0, 5, 0}));
        for (size_t i = 0; i < c.legend.levels.size(); ++i)
            c.legend.levels[i](tree.Add(KR_CT_COLOR_LEGEND_LEVEL, {0, 0, 5, 0, static_cast<int>(i)}));
        Fields expected = {{"context_result_id", 5}};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        ExpectFields(FirstSet(*ConvertChecked(tree), "overlay_color_legend"), expected);
    }
}

// Checks that groups are matched to results by id, not by their place in the tree, and that stray
// groups add no sets.
TEST(KRFxLegacyColorMapper, GroupsOfOtherResultsAndLegendTypes)
{
    LegacyTree tree;
    tree.AddScalar(3);
    tree.AddScalar(8);
    // Result 8 first in the tree, result 3 later: sets follow result ids.
    Legend(-1, 1, 24)(tree.Add(KR_CT_COLOR_LEGEND_SETTINGS, {0, 0, 8, 0}));
    Legend(-1, 1, 12)(tree.Add(KR_CT_COLOR_LEGEND_SETTINGS, {0, 0, 3, 0}));
    // A set legend (type 1) is ignored, as are groups of results the
    // database does not hold.
    Legend(-1, 1, 200)(tree.Add(KR_CT_COLOR_LEGEND_SETTINGS, {0, 1, 3, 0}));
    // Result 4 was never added to the tree's database. Were this group used, its 200 levels would
    // add a continuous mapper, which the list of class types would show.
    Legend(-1, 1, 200)(tree.Add(KR_CT_COLOR_LEGEND_SETTINGS, {0, 0, 4, 0}));
    tree.Add(KR_CT_SCALAR_SETTINGS, {0, 4, 0});
    tree.Add(KR_CT_COLOR_LEGEND_LEVEL, {0, 0, 4, 0, 0});
    // A level group counts whatever its legend type.
    Level(kRed, kGreen, 0.0f, 1.0f)(tree.Add(KR_CT_COLOR_LEGEND_LEVEL, {0, 1, 8, 0, 0}));
    zvl::ref<zvl::PropertySetCollection> pSets = ConvertChecked(tree);
    // Each of the two results gives a mapper followed by its colour legend, so the mappers are
    // sets 0 and 2. The 12 and 24 colours tell which result each belongs to: 3 comes before 8,
    // although its legend was added later.
    EXPECT_EQ(ClassTypes(*pSets),
              (std::vector<std::string>{"color_mapper_filled_contours_uniform", "overlay_color_legend",
                                        "color_mapper_filled_contours_uniform", "overlay_color_legend",
                                        "set_selection"}));
    ExpectFields(pSets->propertySet(0), {{"context_result_id", 3}, {"num_colors", 12}});
    ExpectFields(pSets->propertySet(2), {{"context_result_id", 8}, {"num_colors", 24}});
}
