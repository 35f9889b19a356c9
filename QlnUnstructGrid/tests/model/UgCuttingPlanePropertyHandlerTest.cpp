// One cutting plane as a "cutting_plane" set: the keys against the schema,
// a build from a plane with every setting changed applied to a fresh one,
// the spacing pair with its warnings, the draw-style words, the two vector
// flags read by keyword only, each key applied alone, and a precomputed
// plane refusing its geometry.

#include "UgFeatureTestSupport.h"
#include "UgPropertyHandlerTestSupport.h"

#include "PropertyHandlers/qlnUgCuttingPlanePropertyHandler_p.h"
#include "VisualFeatures/qlnUgCuttingPlane_p.h"
#include "qlnUgCuttingPlane.h"
#include "qlnUgCuttingPlanePropertyHandler.h"

#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "Features/KROCutPlaneAttributes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace qln::ug;
using ugprop::ugSet;
using ugtest::ContinueAndRecord;

namespace {

// The set comes in by counted reference and the handler gets its bare pointer, so the caller's
// reference keeps the set alive while the handler reads it.
void ugApplyCut(const qln::PtrRef<qln::PropertySet>& set, CuttingPlane* plane)
{
    CuttingPlanePropertyHandler(set.p()).applyToCuttingPlane(plane);
}

// Starts from a new set of class "cutting_plane", so the keys found in the result were put there
// by buildProperties. The count of 18 in the round-trip test relies on that.
qln::PtrRef<qln::PropertySet> ugBuildCut(const CuttingPlane& plane)
{
    qln::PtrRef<qln::PropertySet> set = ugSet("cutting_plane");
    CuttingPlanePropertyHandler(set.p()).buildProperties(plane);
    return set;
}

// Every setting the set holds away from its default.
qln::PtrRef<CuttingPlane> ugFilledCut()
{
    // A setting left at its default would hide a dropped key: the fresh plane would read the
    // expected value without the key having been applied. When a key is added to the handler, set
    // it here to something a new plane does not hold.
    qln::PtrRef<CuttingPlane> plane = new CuttingPlane;
    plane->setVisible(false);
    plane->setPoint(qln::Vec3d(1.5, -2, 3));
    plane->setNormal(qln::Vec3d(0, 1, 0));
    plane->setMapScalarResultId(2);
    plane->setMapVectorResultId(5);
    // 0.125 is exact in binary, as are 0.25 and 0.75 further down, so the tests can compare the
    // values that come back without a tolerance.
    plane->setVectorGridSpacing(CuttingPlane::ABSOLUTE, 0.125);
    plane->setPlaneSurfaceVisible(false);
    // Colours are kept as bytes, so the components are whole steps of 1/255: 0.2 is 51/255, 0.4 is
    // 102/255 and 1.0 is 255/255. A value such as 0.5 would come back as 128/255 and fail the
    // exact comparison.
    plane->setSurfaceColor(qln::Color3f(0.2f, 0.4f, 1.0f));
    plane->setClipping(true);
    plane->setComputeFromVisibleParts(true);
    plane->setDrawStyle(CuttingPlane::LINES);
    plane->setOpacity(0.25f);
    plane->setSpecularIntensity(0.75f);
    plane->setUseSourcePartColor(true);
    plane->setGridLinesVisible(true);
    plane->setProjectVectorsOnPlane(true);
    plane->setCrinkleCutSurface(true);
    return plane;
}

// Hands out the plane's own attributes, not a copy, so the tests can both read and write the two
// vector flags. The reference is good for as long as the plane lives.
KRCutPlaneAttributes& ugCutFlags(CuttingPlane& plane) { return *plane.m_pimpl->m_krAttributes; }

} // namespace

TEST(UgCuttingPlanePropertyHandler, KeysStandForTheSchemaDefinitions)
{
    std::vector<std::string> keywords;
    // Walks the enum by number from 0 to 17, so the declaration order of PropertyKey is part of
    // what is tested: a key inserted in the middle shifts every later keyword. A key appended at
    // the end is reached once the 18 is raised together with the list below.
    for (int k = 0; k < 18; ++k)
        keywords.push_back(CuttingPlanePropertyHandlerPrivate::keyEnumToPropDef(
                                   static_cast<CuttingPlanePropertyHandler::PropertyKey>(k))
                                   .keyword());
    EXPECT_EQ((std::vector<std::string>{"visible", "point", "normal", "map_scalar_result_id", "map_vector_result_id",
                                        "vector_grid_spacing_mode", "vector_grid_spacing", "surface_visible",
                                        "surface_color", "clip_model", "compute_from_visible_parts", "draw_style",
                                        "opacity", "specular_intensity", "use_source_part_color",
                                        "grid_lines_visible", "project_vectors_on_plane", "crinkle_cut_surface"}),
              keywords);
    EXPECT_EQ("cutting_plane", CuttingPlanePropertyHandler::propertySetClassType().toStdString());
}

TEST(UgCuttingPlanePropertyHandler, BuiltSetRestoresEverySettingOnAFreshPlane)
{
    const qln::PtrRef<CuttingPlane> built = ugFilledCut();
    // Written straight to the attributes of the source plane. The set must carry no trace of it,
    // neither as a key nor as a changed flag on the fresh plane.
    ugCutFlags(*built).SetShowVectors(true);
    const qln::PtrRef<qln::PropertySet> set = ugBuildCut(*built);
    EXPECT_EQ(18u, set->count());
    // These names must be missing from a built set, although show_vectors and show_grid_vectors
    // are understood when a set that holds them is read.
    for (const char* never : {"id", "description", "show_vectors", "show_grid_vectors"})
        EXPECT_FALSE(set->hasKey(never)) << never;
    EXPECT_EQ(std::vector<std::string>(), ugprop::ugSchemaProblems(*set));

    // The second plane has had no setter called on it, so a value that differs from the defaults
    // can have come from the set alone.
    qln::PtrRef<CuttingPlane> fresh = new CuttingPlane;
    ugApplyCut(set, fresh.p());
    EXPECT_FALSE(fresh->visible());
    EXPECT_EQ(qln::Vec3d(1.5, -2, 3), fresh->point());
    EXPECT_EQ(qln::Vec3d(0, 1, 0), fresh->normal());
    EXPECT_EQ(2, fresh->mapScalarResultId());
    EXPECT_EQ(5, fresh->mapVectorResultId());
    EXPECT_EQ(CuttingPlane::ABSOLUTE, fresh->vectorGridSpacingMode());
    EXPECT_EQ(0.125, fresh->vectorGridSpacing());
    EXPECT_FALSE(fresh->planeSurfaceVisible());
    EXPECT_EQ(qln::Color3f(0.2f, 0.4f, 1.0f), fresh->surfaceColor());
    EXPECT_TRUE(fresh->clipping());
    EXPECT_TRUE(fresh->computeFromVisibleParts());
    EXPECT_EQ(CuttingPlane::LINES, fresh->drawStyle());
    EXPECT_EQ(0.25f, fresh->opacity());
    EXPECT_EQ(0.75f, fresh->specularIntensity());
    EXPECT_TRUE(fresh->useSourcePartColor());
    EXPECT_TRUE(fresh->gridLinesVisible());
    EXPECT_TRUE(fresh->projectVectorsOnPlane());
    EXPECT_TRUE(fresh->crinkleCutSurface());
    // Building again from the restored plane has to give equal values, which compares every key at
    // once, including one that has no getter check above.
    EXPECT_EQ(set->allValues(), ugBuildCut(*fresh)->allValues());
    // The flags were not written: the grid flag follows the mapped vector
    // result, the show-vectors flag stays at the new plane's default.
    const KRCutPlaneAttributes defaults;
    // The mapped id 5 is not negative, which keeps the grid flag on; mapping -1 would turn it off.
    EXPECT_TRUE(ugCutFlags(*fresh).GetShowRegGridVectors());
    EXPECT_EQ(defaults.GetShowVectors(), ugCutFlags(*fresh).GetShowVectors());
}

TEST(UgCuttingPlanePropertyHandler, VectorFlagsReadByKeywordOverrideTheMappedResult)
{
    const struct
    {
        bool showVectors;
        bool showGridVectors;
    } cases[] = {{true, false}, {false, true}};
    // Between them the two rows give each flag once as true and once as false, with the other flag
    // opposite, so swapped keywords would show up.
    for (const auto& c : cases)
    {
        qln::PtrRef<qln::PropertySet> set = ugSet("cutting_plane");
        // Mapping result 3 turns the grid flag on by itself. The first row asks for false, so the
        // handler has to apply show_grid_vectors after the mapped id; in the other order the id
        // would switch the flag back on.
        set->setValue("map_vector_result_id", qln::Variant(3));
        set->setValue("show_vectors", qln::Variant(c.showVectors));
        set->setValue("show_grid_vectors", qln::Variant(c.showGridVectors));
        qln::PtrRef<CuttingPlane> plane = new CuttingPlane;
        // Starts the flag at the opposite of the wanted value, so it reads correctly later only if
        // the keyword was really applied.
        ugCutFlags(*plane).SetShowVectors(!c.showVectors);
        ugApplyCut(set, plane.p());
        EXPECT_EQ(3, plane->mapVectorResultId());
        EXPECT_EQ(c.showVectors, ugCutFlags(*plane).GetShowVectors());
        EXPECT_EQ(c.showGridVectors, ugCutFlags(*plane).GetShowRegGridVectors());
    }
}

TEST(UgCuttingPlanePropertyHandler, SpacingTravelsAsAPairWithItsWarnings)
{
    const struct
    {
        const char* mode; // null: absent
        bool withSpacing;
        CuttingPlane::SpacingMode expectedMode;
        // 0.025 is the spacing of a new plane. A row that expects it, though 0.1 may be in the
        // set, says the pair was dropped as a whole: "absolut" loses the valid 0.1 along with the
        // misspelt mode.
        double expectedSpacing;
        // Null stands for a row that must raise no warning.
        const char* warning;
    } cases[] = {
            {"ABSOLUTE", true, CuttingPlane::ABSOLUTE, 0.1, nullptr},
            {"relative", true, CuttingPlane::RELATIVE, 0.1, nullptr},
            {"Relative", true, CuttingPlane::RELATIVE, 0.1, nullptr},
            {"absolut", true, CuttingPlane::RELATIVE, 0.025, "Unknown value for VECTOR_GRID_SPACING_MODE."},
            {nullptr, true, CuttingPlane::RELATIVE, 0.025,
             "Both VECTOR_GRID_SPACING_MODE and VECTOR_GRID_SPACING must be set"},
            {"absolute", false, CuttingPlane::RELATIVE, 0.025,
             "Both VECTOR_GRID_SPACING_MODE and VECTOR_GRID_SPACING must be set"},
    };
    for (const auto& c : cases)
    {
        qln::PtrRef<qln::PropertySet> set = ugSet("cutting_plane");
        // A null mode leaves the key out of the set altogether, which is a different case from a
        // key with an unknown word.
        if (c.mode) set->setValue("vector_grid_spacing_mode", qln::Variant(c.mode));
        // The same double literal is expected back exactly, so the spacing must not pass through a
        // float on its way, which would turn 0.1 into about 0.1000000015.
        if (c.withSpacing) set->setValue("vector_grid_spacing", qln::Variant(0.1));
        // Comes after the spacing pair in key order and is off by default, so it shows whether a
        // warning cut the applying short.
        set->setValue("clip_model", qln::Variant(true));
        qln::PtrRef<CuttingPlane> plane = new CuttingPlane;
        // Set up before the apply call that may warn, and anew for each row, so one row's message
        // is not counted in the next.
        ugprop::UgWarnings warnings;
        ugApplyCut(set, plane.p());
        EXPECT_EQ(c.expectedMode, plane->vectorGridSpacingMode()) << (c.mode ? c.mode : "-");
        EXPECT_EQ(c.expectedSpacing, plane->vectorGridSpacing()) << (c.mode ? c.mode : "-");
        EXPECT_EQ(c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>(), warnings.messages());
        warnings.expectWarningsFrom("qlnUgCuttingPlanePropertyHandler.cpp");
        EXPECT_TRUE(plane->clipping()) << "the keys after the pair are still applied";
    }
    const qln::PtrRef<CuttingPlane> untouched = new CuttingPlane;
    // The word is written in lower case, while reading accepts any mix of cases.
    EXPECT_EQ("relative", ugBuildCut(*untouched)->value("vector_grid_spacing_mode").getString().toStdString());
}

TEST(UgCuttingPlanePropertyHandler, DrawStyleWordsWithoutRegardToCaseAndUnknownSkippedSilently)
{
    const struct
    {
        const char* word;
        CuttingPlane::DrawStyle expected;
    } cases[] = {{"OUTLINE", CuttingPlane::OUTLINE},          {"surface_mesh", CuttingPlane::SURFACE_MESH},
                 {"Surface_Outline_Mesh", CuttingPlane::SURFACE_OUTLINE_MESH}, {"line", CuttingPlane::LINES},
                 {"surface", CuttingPlane::SURFACE},          {"wireframe", CuttingPlane::SURFACE_MESH}};
    for (const auto& c : cases)
    {
        qln::PtrRef<CuttingPlane> plane = new CuttingPlane;
        // Begins away from the default SURFACE, so the "surface" row has to change something, and
        // the unknown "wireframe" is seen to leave the earlier style alone rather than reset it.
        plane->setDrawStyle(CuttingPlane::SURFACE_MESH);
        qln::PtrRef<qln::PropertySet> set = ugSet("cutting_plane");
        set->setValue("draw_style", qln::Variant(c.word));
        ugprop::UgWarnings warnings;
        ugApplyCut(set, plane.p());
        EXPECT_EQ(c.expected, plane->drawStyle()) << c.word;
        // Unlike an unknown spacing mode, an unknown style word raises no warning.
        EXPECT_EQ(std::vector<std::string>(), warnings.messages()) << c.word;
    }
}

TEST(UgCuttingPlanePropertyHandler, EachKeyAppliedAloneChangesOnlyItsSetting)
{
    const qln::PtrRef<qln::PropertySet> full = ugBuildCut(*ugFilledCut());
    // The two spacing keys form one group, because either of them alone changes nothing and warns.
    std::vector<ugprop::UgKeyGroup> groups = {{{"vector_grid_spacing_mode", "vector_grid_spacing"}, {}}};
    // Drops both spacing keys by their common beginning, as they are already grouped. That leaves
    // 16 single keys plus the pair, hence 17 groups for 18 keys.
    for (const qln::Str& key : full->allKeys())
        if (key.toStdString().find("vector_grid_spacing") != 0) groups.push_back({{key.toStdString()}, {}});
    EXPECT_EQ(17u, groups.size());
    // Every call makes a new plane. Both lambdas hold a counted reference to it, so applying and
    // building back work on the same plane, and it lives as long as either of them.
    ugprop::ugExpectEachKeyAlone(*full, groups, [] {
        qln::PtrRef<CuttingPlane> c = new CuttingPlane;
        return ugprop::UgTarget{[c](qln::PropertySet* set) { CuttingPlanePropertyHandler(set).applyToCuttingPlane(c.p()); },
                                [c] { return ugBuildCut(*c); }};
    });
}

// The applier only meets new planes; on a precomputed one each refused
// setter is reported and the keys after it are still applied.
TEST(UgCuttingPlanePropertyHandler, PrecomputedPlaneRefusesItsGeometry)
{
    qln::PtrRef<CuttingPlane> plane = new CuttingPlane;
    // Marked on the engine parameters directly, before the set is applied, since the setters look
    // at this state when they are called.
    plane->m_pimpl->m_krParameters->SetPrecomputed(true);
    qln::PtrRef<qln::PropertySet> set = ugSet("cutting_plane");
    set->setValue("point", qln::Variant(qln::Vec3d(1, 2, 3)));
    // Result 0 is a real result and is refused; a negative id, which clears the mapping, would
    // pass the check.
    set->setValue("map_scalar_result_id", qln::Variant(0));
    set->setValue("opacity", qln::Variant(0.5f));
    // Must exist before the apply call: it records the failed checks and lets the run go on to the
    // later keys.
    ContinueAndRecord record;
    ugApplyCut(set, plane.p());
    // The two refusals are the point and the scalar result. Opacity is appearance, which a
    // precomputed plane still accepts.
    EXPECT_EQ(2u, record.count()) << record.all();
    EXPECT_TRUE(record.has("!isPrecomputed()", "Cannot set the position of a precomputed cutting plane."))
            << record.all();
    EXPECT_TRUE(record.has("!isPrecomputed() || (resultId < 0)", "Cannot set the map scalar of a precomputed cutting plane."));
    EXPECT_EQ(0.5f, plane->opacity());
}
