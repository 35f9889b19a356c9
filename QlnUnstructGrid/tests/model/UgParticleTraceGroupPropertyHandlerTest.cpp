// One particle trace group as a "particle_trace_group" set: the keys
// against the schema (with the stored spelling of the comet length), a
// build from a group with every setting changed applied to a fresh one,
// the style and radius words with their warnings, the arrow style kept
// through a set, seed points cleared and kept, keywords without a key
// ignored, and each key applied alone.

#include "UgPropertyHandlerTestSupport.h"

#include "PropertyHandlers/qlnUgParticleTraceGroupPropertyHandler_p.h"
#include "qlnUgParticleTraceGroup.h"
#include "qlnUgParticleTraceGroupPropertyHandler.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace qln::ug;
using ugprop::ugSet;

namespace {

void ugApplyTrace(const qln::PtrRef<qln::PropertySet>& set, ParticleTraceGroup* group)
{
    ParticleTraceGroupPropertyHandler(set.p()).applyToParticleTraceGroup(group);
}

// The build reads the group through a const reference and writes to a new set, so it can be
// repeated on one group to compare states before and after a change.
qln::PtrRef<qln::PropertySet> ugBuildTrace(const ParticleTraceGroup& group)
{
    qln::PtrRef<qln::PropertySet> set = ugSet("particle_trace_group");
    ParticleTraceGroupPropertyHandler(set.p()).buildProperties(group);
    return set;
}

// The points are deliberately unsorted and include the origin, a negative and a fraction. Lists
// are compared element by element, so any sorting or dropping of points on the way through a set
// would show.
const std::vector<qln::Vec3d> kUgTraceSeeds = {{3, 2, 1}, {0, 0, 0}, {-1, 0.5, 7}};

// Every setting the set holds away from its default.
qln::PtrRef<ParticleTraceGroup> ugFilledTrace()
{
    qln::PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
    group->setVisible(false);
    // Both ids differ from the default of -1 and from each other, so mixing up the vector and the
    // scalar key would be noticed.
    group->setVectorResultId(4);
    group->setMapScalarResultId(2);
    group->setSeedPoints(kUgTraceSeeds);
    group->setVisualizationStyle(ParticleTraceGroup::RIBBONS);
    // 0.2, 0.4 and 1.0 are the 8-bit steps 51, 102 and 255, so they read back unchanged. A value
    // such as 0.5 would come back as 128 / 255.
    group->setColor(qln::Color3f(0.2f, 0.4f, 1.0f));
    // Mode and factor are set in one call, and in a set they also count only as a pair.
    group->set3DPrimitiveRadius(ParticleTraceGroup::ABSOLUTE, 0.25);
    group->setPointSamplingNumberOfPulses(12.0);
    // 0.3 is not exact in binary and is later compared with EXPECT_EQ, so it has to travel as a
    // double; a detour through float would change it.
    group->setCometLength(0.3);
    group->setRibbonRelativeWidth(3.5);
    group->setRibbonRelativeThickness(0.25);
    group->setArrowLength(0.75);
    group->setIgnoreClipping(true);
    return group;
}

} // namespace

TEST(UgParticleTraceGroupPropertyHandler, KeysStandForTheSchemaDefinitions)
{
    std::vector<std::string> keywords;
    // The bound must follow the enum: a key added behind the 14 would otherwise never be compared
    // with the schema.
    for (int k = 0; k < 14; ++k)
        keywords.push_back(ParticleTraceGroupPropertyHandlerPrivate::keyEnumToPropDef(
                                   static_cast<ParticleTraceGroupPropertyHandler::PropertyKey>(k))
                                   .keyword());
    // The list fixes both order and spelling. "cometh_length" has to stay as it is here, because
    // sets are written and read under that very word.
    EXPECT_EQ((std::vector<std::string>{"visible", "seed_points", "vector_result_id", "map_scalar_result_id",
                                        "visualization_style", "single_color", "radius_scale_mode",
                                        "radius_scale_factor", "point_sampling_num_pulses", "cometh_length",
                                        "ribbon_relative_width", "ribbon_relative_thickness", "arrow_length",
                                        "ignore_clipping"}),
              keywords);
    EXPECT_EQ("particle_trace_group", ParticleTraceGroupPropertyHandler::propertySetClassType().toStdString());
}

TEST(UgParticleTraceGroupPropertyHandler, BuiltSetRestoresEverySettingOnAFreshGroup)
{
    // The filled group is a temporary that lives to the end of this statement. That is long
    // enough, as the build has finished with it by then.
    const qln::PtrRef<qln::PropertySet> set = ugBuildTrace(*ugFilledTrace());
    EXPECT_EQ(14u, set->count());
    // None of these words belongs to the 14 keys, so a build must not produce them. The trace
    // directions are therefore not carried from one group to another by a set.
    for (const char* never : {"id", "show_fringes", "description", "trace_forward", "trace_backward"})
        EXPECT_FALSE(set->hasKey(never)) << never;
    EXPECT_EQ(std::vector<std::string>(), ugprop::ugSchemaProblems(*set));
    // The points are stored as an array of vectors in their original order. The size is asserted
    // first because items[2] is read next.
    const std::vector<qln::Variant> items = set->value("seed_points").arrayItems();
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ(qln::Vec3d(-1, 0.5, 7), items[2].getVec3d());

    qln::PtrRef<ParticleTraceGroup> fresh = new ParticleTraceGroup;
    ugApplyTrace(set, fresh.p());
    EXPECT_FALSE(fresh->visible());
    EXPECT_EQ(4, fresh->vectorResultId());
    EXPECT_EQ(2, fresh->mapScalarResultId());
    EXPECT_EQ(kUgTraceSeeds, fresh->seedPoints());
    EXPECT_EQ(ParticleTraceGroup::RIBBONS, fresh->visualizationStyle());
    EXPECT_EQ(qln::Color3f(0.2f, 0.4f, 1.0f), fresh->color());
    EXPECT_EQ(ParticleTraceGroup::ABSOLUTE, fresh->scaleMode());
    EXPECT_EQ(0.25, fresh->scaleFactor());
    EXPECT_EQ(12.0, fresh->pointSamplingNumberOfPulses());
    EXPECT_EQ(0.3, fresh->cometLength());
    EXPECT_EQ(3.5, fresh->ribbonRelativeWidth());
    EXPECT_EQ(0.25, fresh->ribbonRelativeThickness());
    EXPECT_EQ(0.75, fresh->arrowLength());
    EXPECT_TRUE(fresh->ignoreClipping());
    // A second build from the restored group must equal the first set, which also covers values
    // changed slightly by being applied.
    EXPECT_EQ(set->allValues(), ugBuildTrace(*fresh)->allValues());
}

// Groups drawn as arrows are written as "arrows", which the schema's list
// of legal words lacks; applying maps it back so the style survives.
TEST(UgParticleTraceGroupPropertyHandler, ArrowStyleSurvivesASet)
{
    qln::PtrRef<ParticleTraceGroup> arrows = new ParticleTraceGroup;
    arrows->setVisualizationStyle(ParticleTraceGroup::ARROWS);
    const qln::PtrRef<qln::PropertySet> set = ugBuildTrace(*arrows);
    EXPECT_EQ("arrows", set->value("visualization_style").getString().toStdString());
    // Only the number of problems is compared, and the list on the left has one entry: the style
    // word is the single thing the schema objects to.
    EXPECT_EQ(std::vector<std::string>{"Value is 'arrows'"}.size(), ugprop::ugSchemaProblems(*set).size());
    // With "arrows" named as an accepted word the same set has no problems left, so nothing else
    // hides behind the first complaint.
    EXPECT_EQ(std::vector<std::string>(), ugprop::ugSchemaProblems(*set, {"arrows"}));
    qln::PtrRef<ParticleTraceGroup> fresh = new ParticleTraceGroup;
    ugprop::UgWarnings warnings;
    ugApplyTrace(set, fresh.p());
    // A new group starts as CYLINDERS, so ARROWS can only have come from the set.
    EXPECT_EQ(ParticleTraceGroup::ARROWS, fresh->visualizationStyle());
    EXPECT_EQ(std::vector<std::string>(), warnings.messages());
}

TEST(UgParticleTraceGroupPropertyHandler, StyleAndRadiusWordsWithTheirWarnings)
{
    struct Case
    {
        std::vector<std::pair<const char*, qln::Variant>> values;
        ParticleTraceGroup::VisualizationStyle style;
        ParticleTraceGroup::ScaleMode mode;
        double factor;
        std::vector<std::string> warnings;
    };
    // The same message is expected whether the mode or the factor is the one missing.
    const char* both = "Both RADIUS_SCALE_MODE and RADIUS_SCALE_FACTOR must be set";
    // Words are matched without regard to case, so "Comets" and "RELATIVE" are accepted. The
    // radius changes only as a whole: with the unknown mode "percent" the valid factor 0.05 is
    // dropped too and 1.0 stays, and a mode or factor on its own changes neither.
    const std::vector<Case> cases = {
            {{{"visualization_style", qln::Variant("Comets")}}, ParticleTraceGroup::COMETS,
             ParticleTraceGroup::RELATIVE, 1.0, {}},
            {{{"visualization_style", qln::Variant("tubes")}}, ParticleTraceGroup::SPHERES,
             ParticleTraceGroup::RELATIVE, 1.0, {"Unknown value for VISUALIZATION_STYLE."}},
            {{{"radius_scale_mode", qln::Variant("RELATIVE")}, {"radius_scale_factor", qln::Variant(0.05)}},
             ParticleTraceGroup::SPHERES, ParticleTraceGroup::RELATIVE, 0.05, {}},
            {{{"radius_scale_mode", qln::Variant("Absolute")}, {"radius_scale_factor", qln::Variant(0.5)}},
             ParticleTraceGroup::SPHERES, ParticleTraceGroup::ABSOLUTE, 0.5, {}},
            {{{"radius_scale_mode", qln::Variant("percent")}, {"radius_scale_factor", qln::Variant(0.05)}},
             ParticleTraceGroup::SPHERES, ParticleTraceGroup::RELATIVE, 1.0, {"Unknown value for RADIUS_SCALE_MODE."}},
            {{{"radius_scale_factor", qln::Variant(0.05)}}, ParticleTraceGroup::SPHERES, ParticleTraceGroup::RELATIVE,
             1.0, {both}},
            {{{"radius_scale_mode", qln::Variant("absolute")}}, ParticleTraceGroup::SPHERES,
             ParticleTraceGroup::RELATIVE, 1.0, {both}},
    };
    for (const Case& c : cases)
    {
        qln::PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
        // SPHERES is not the default, so the row with "tubes" shows that an unknown word keeps the
        // current style and does not reset it to CYLINDERS.
        group->setVisualizationStyle(ParticleTraceGroup::SPHERES);
        qln::PtrRef<qln::PropertySet> set = ugSet("particle_trace_group");
        for (const auto& kv : c.values) set->setValue(kv.first, kv.second);
        // This valid setting rides along in every row. Finding it applied at the end shows that a
        // bad style or radius is skipped by itself and does not stop the remaining keys.
        set->setValue("ignore_clipping", qln::Variant(true));
        ugprop::UgWarnings warnings;
        ugApplyTrace(set, group.p());
        const std::string label = c.values.front().first;
        EXPECT_EQ(c.style, group->visualizationStyle()) << label;
        EXPECT_EQ(c.mode, group->scaleMode()) << label;
        EXPECT_EQ(c.factor, group->scaleFactor()) << label;
        EXPECT_EQ(c.warnings, warnings.messages()) << label;
        warnings.expectWarningsFrom("qlnUgParticleTraceGroupPropertyHandler.cpp");
        EXPECT_TRUE(group->ignoreClipping()) << label;
    }
}

TEST(UgParticleTraceGroupPropertyHandler, EmptySeedArrayClearsAbsentKeepsAndKeywordsWithoutKeyIgnored)
{
    qln::PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
    group->setSeedPoints(kUgTraceSeeds);
    qln::PtrRef<qln::PropertySet> set = ugSet("particle_trace_group");
    // Both directions are on in a new group, so if these keywords were honored the checks for true
    // below would fail.
    set->setValue("trace_forward", qln::Variant(false));
    set->setValue("trace_backward", qln::Variant(false));
    set->setValue("show_fringes", qln::Variant(true));
    ugApplyTrace(set, group.p());
    // The set has no seed_points yet, and a missing key leaves the group's points alone.
    EXPECT_EQ(kUgTraceSeeds, group->seedPoints());
    EXPECT_TRUE(group->computeForward());
    EXPECT_TRUE(group->computeBackward());
    // The same set is used again with an empty array added. Present but empty is a value of its
    // own, meaning no points, unlike the missing key just before.
    set->setValue("seed_points", qln::Variant(std::vector<qln::Variant>()));
    ugApplyTrace(set, group.p());
    EXPECT_TRUE(group->seedPoints().empty());
    const qln::PtrRef<qln::PropertySet> built = ugBuildTrace(*group);
    // An empty list is still written. If it were left out, applying the set to a group with points
    // would keep them instead of clearing them.
    ASSERT_TRUE(built->hasKey("seed_points"));
    EXPECT_TRUE(built->value("seed_points").arrayItems().empty());
}

TEST(UgParticleTraceGroupPropertyHandler, EachKeyAppliedAloneChangesOnlyItsSetting)
{
    const qln::PtrRef<qln::PropertySet> full = ugBuildTrace(*ugFilledTrace());
    // Mode and factor form one group because either one alone only gives a warning and changes
    // nothing.
    std::vector<ugprop::UgKeyGroup> groups = {{{"radius_scale_mode", "radius_scale_factor"}, {}}};
    for (const qln::Str& key : full->allKeys())
        if (key.toStdString().find("radius_scale") != 0) groups.push_back({{key.toStdString()}, {}});
    // 14 keys with two of them joined make 13 groups. The test above for the prefix keeps the pair
    // from being added a second time as single keys.
    EXPECT_EQ(13u, groups.size());
    // Each call supplies a new group, and both functions hold a counted reference to it, so the
    // group lives for as long as either function does.
    ugprop::ugExpectEachKeyAlone(*full, groups, [] {
        qln::PtrRef<ParticleTraceGroup> g = new ParticleTraceGroup;
        return ugprop::UgTarget{
                [g](qln::PropertySet* set) { ParticleTraceGroupPropertyHandler(set).applyToParticleTraceGroup(g.p()); },
                [g] { return ugBuildTrace(*g); }};
    });
}
