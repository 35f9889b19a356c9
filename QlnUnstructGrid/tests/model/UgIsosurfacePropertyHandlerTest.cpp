// One isosurface as an "isosurface" set: the keys against the schema, a
// build from a surface with every setting changed applied to a fresh one,
// a set with the iso result and value only, the draw-style words and their
// case rule, each key applied alone, and a precomputed surface refusing
// the iso keys.

#include "UgFeatureTestSupport.h"
#include "UgPropertyHandlerTestSupport.h"

#include "PropertyHandlers/qlnUgIsosurfacePropertyHandler_p.h"
#include "VisualFeatures/qlnUgIsosurface_p.h"
#include "qlnUgIsosurface.h"
#include "qlnUgIsosurfacePropertyHandler.h"

#include "FeatureDisplay/KRODisplayIsoSurface.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

using namespace qln::ug;
using ugprop::ugSet;
using ugtest::ContinueAndRecord;

namespace {

// The handler is a temporary made for this one call, so nothing it may hold carries over from one
// apply to the next; what links them is the set and the surface.
void ugApplyIsosurface(const qln::PtrRef<qln::PropertySet>& set, Isosurface* surface)
{
    IsosurfacePropertyHandler(set.p()).applyToIsosurface(surface);
}

qln::PtrRef<qln::PropertySet> ugBuildIsosurface(const Isosurface& surface)
{
    // The set has to be empty at this point: the tests compare its count and its keys with what
    // buildProperties alone writes.
    qln::PtrRef<qln::PropertySet> set = ugSet("isosurface");
    IsosurfacePropertyHandler(set.p()).buildProperties(surface);
    return set;
}

// Every setting the set holds away from its default.
qln::PtrRef<Isosurface> ugFilledIsosurface()
{
    // The three result ids (3, 4, 6) differ from each other, as do opacity 0.25 and specular
    // intensity 0.75, so two keys swapped in the handler would show up as wrong values. A new
    // setting needs a non-default value here, or the round trip cannot tell a restored value from
    // an untouched one.
    qln::PtrRef<Isosurface> surface = new Isosurface;
    surface->setVisible(false);
    surface->setIsoValue(2.5);
    surface->setIsoScalarResultId(3);
    surface->setMapScalarResultId(4);
    surface->setMapVectorResultId(6);
    surface->setSurfaceGeometryVisible(false);
    surface->setSurfaceColor(qln::Color3f(0.2f, 0.4f, 1.0f));
    surface->setComputeFromVisibleParts(true);
    surface->setDrawStyle(Isosurface::SURFACE_OUTLINE_MESH);
    surface->setOpacity(0.25f);
    surface->setSpecularIntensity(0.75f);
    return surface;
}

} // namespace

TEST(UgIsosurfacePropertyHandler, KeysStandForTheSchemaDefinitions)
{
    std::vector<std::string> keywords;
    // The bound is the number of keys, and the cast turns 0 to 10 into enumerators. A key appended
    // to the enum is not visited until this bound and the list below grow with it.
    for (int k = 0; k < 11; ++k)
        keywords.push_back(
                IsosurfacePropertyHandlerPrivate::keyEnumToPropDef(static_cast<IsosurfacePropertyHandler::PropertyKey>(k))
                        .keyword());
    // The vectors compare element by element, so order counts as well as spelling: index 0 must
    // give "visible" and index 8 "draw_style".
    EXPECT_EQ((std::vector<std::string>{"visible", "iso_value", "iso_scalar_result_id", "map_scalar_result_id",
                                        "map_vector_result_id", "surface_visible", "surface_color",
                                        "compute_from_visible_parts", "draw_style", "opacity", "specular_intensity"}),
              keywords);
    EXPECT_EQ("isosurface", IsosurfacePropertyHandler::propertySetClassType().toStdString());
}

TEST(UgIsosurfacePropertyHandler, BuiltSetRestoresEverySettingOnAFreshSurface)
{
    const qln::PtrRef<Isosurface> built = ugFilledIsosurface();
    const qln::PtrRef<qln::PropertySet> set = ugBuildIsosurface(*built);
    // One entry for each of the 11 keys, so the builder leaves out no setting of the filled
    // surface; id and description are not carried by the set.
    EXPECT_EQ(11u, set->count());
    EXPECT_FALSE(set->hasKey("id"));
    EXPECT_FALSE(set->hasKey("description"));
    // The helper returns its findings as a list, and comparing with an empty list makes a failure
    // print them.
    EXPECT_EQ(std::vector<std::string>(), ugprop::ugSchemaProblems(*set));
    EXPECT_EQ("surface_outline_mesh", set->value("draw_style").getString().toStdString());

    // A new surface still has its defaults, which the filled one avoids, so a key the applier
    // passed over fails its check below.
    qln::PtrRef<Isosurface> fresh = new Isosurface;
    ugApplyIsosurface(set, fresh.p());
    EXPECT_FALSE(fresh->visible());
    EXPECT_EQ(2.5, fresh->isoValue());
    EXPECT_EQ(3, fresh->isoScalarResultId());
    EXPECT_EQ(4, fresh->mapScalarResultId());
    EXPECT_EQ(6, fresh->mapVectorResultId());
    EXPECT_FALSE(fresh->surfaceGeometryVisible());
    // Exact comparison works here because both sides start from the same float literals; 0.2f has
    // no exact binary value, but it is never recomputed.
    EXPECT_EQ(qln::Color3f(0.2f, 0.4f, 1.0f), fresh->surfaceColor());
    EXPECT_TRUE(fresh->computeFromVisibleParts());
    EXPECT_EQ(Isosurface::SURFACE_OUTLINE_MESH, fresh->drawStyle());
    EXPECT_EQ(0.25f, fresh->opacity());
    EXPECT_EQ(0.75f, fresh->specularIntensity());
    // Building again from the restored surface closes the loop: both sets must agree in all
    // values, which also covers a key that has no check of its own above.
    EXPECT_EQ(set->allValues(), ugBuildIsosurface(*fresh)->allValues());
}

TEST(UgIsosurfacePropertyHandler, IsoResultAndValueAloneLeaveTheRestAtTheDefaults)
{
    qln::PtrRef<qln::PropertySet> set = ugSet("isosurface");
    set->setValue("iso_scalar_result_id", qln::Variant(2));
    set->setValue("iso_value", qln::Variant(-0.5));
    qln::PtrRef<Isosurface> surface = new Isosurface;
    // Taken before the apply, because the same surface is changed in place and built again
    // afterwards for the comparison.
    const qln::PtrRef<qln::PropertySet> before = ugBuildIsosurface(*surface);
    ugApplyIsosurface(set, surface.p());
    EXPECT_EQ(2, surface->isoScalarResultId());
    EXPECT_EQ(-0.5, surface->isoValue());
    // The differing keys must be exactly these two. That also requires 2 and -0.5 to differ from
    // the defaults, since a value equal to its default would drop out of the set.
    EXPECT_EQ((std::set<std::string>{"iso_scalar_result_id", "iso_value"}),
              ugprop::ugDifferingKeys(*before, *ugBuildIsosurface(*surface)));
}

TEST(UgIsosurfacePropertyHandler, DrawStyleWordsWithoutRegardToCaseAndUnknownSkippedSilently)
{
    // Each row pairs a word with the style expected after the apply. The word for LINES is the
    // singular "line", so "lines" counts as unknown, as does the empty word, and both rows expect
    // the starting style.
    const struct
    {
        const char* word;
        Isosurface::DrawStyle expected;
    } cases[] = {{"surface", Isosurface::SURFACE},
                 {"SURFACE_MESH", Isosurface::SURFACE_MESH},
                 {"surface_outline_mesh", Isosurface::SURFACE_OUTLINE_MESH},
                 {"Line", Isosurface::LINES},
                 {"outline", Isosurface::OUTLINE},
                 {"lines", Isosurface::SURFACE_MESH},
                 {"", Isosurface::SURFACE_MESH}};
    for (const auto& c : cases)
    {
        qln::PtrRef<Isosurface> surface = new Isosurface;
        // The starting style is set explicitly so that a skipped word can be seen to keep the
        // current style: "lines" leaves SURFACE_MESH in place.
        surface->setDrawStyle(Isosurface::SURFACE_MESH);
        qln::PtrRef<qln::PropertySet> set = ugSet("isosurface");
        set->setValue("draw_style", qln::Variant(c.word));
        // Has to exist before the apply to gather what is reported during it; an unknown word must
        // leave the list empty.
        ugprop::UgWarnings warnings;
        ugApplyIsosurface(set, surface.p());
        EXPECT_EQ(c.expected, surface->drawStyle()) << c.word;
        EXPECT_EQ(std::vector<std::string>(), warnings.messages()) << c.word;
    }
    for (const auto& c : cases)
    {
        // These two rows have no word of their own to build back: their expected SURFACE_MESH is
        // written as "surface_mesh", not as "lines" or an empty word.
        if (std::string(c.word) == "lines" || std::string(c.word).empty()) continue;
        qln::PtrRef<Isosurface> surface = new Isosurface;
        surface->setDrawStyle(c.expected);
        std::string lower = c.word;
        // tolower is undefined for negative values other than EOF, and a plain char may be signed,
        // hence the step through unsigned char.
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // The builder writes lower case whatever case the applier accepts: the "Line" row sets
        // LINES and must read back as "line".
        EXPECT_EQ(lower, ugBuildIsosurface(*surface)->value("draw_style").getString().toStdString());
    }
}

TEST(UgIsosurfacePropertyHandler, EachKeyAppliedAloneChangesOnlyItsSetting)
{
    // The filled surface is a temporary that lasts to the end of this statement, long enough for
    // the build; from here on only the set is used.
    const qln::PtrRef<qln::PropertySet> full = ugBuildIsosurface(*ugFilledIsosurface());
    std::vector<ugprop::UgKeyGroup> groups;
    // Each group holds a single key, so no key relies on another being applied with it. The second
    // member stays empty.
    for (const qln::Str& key : full->allKeys()) groups.push_back({{key.toStdString()}, {}});
    EXPECT_EQ(11u, groups.size());
    // Each call of this factory makes a new surface. Both inner lambdas hold a counted reference
    // to it, so it outlives the factory call, and the build reads the same surface that the apply
    // changed.
    ugprop::ugExpectEachKeyAlone(*full, groups, [] {
        qln::PtrRef<Isosurface> s = new Isosurface;
        return ugprop::UgTarget{[s](qln::PropertySet* set) { IsosurfacePropertyHandler(set).applyToIsosurface(s.p()); },
                                [s] { return ugBuildIsosurface(*s); }};
    });
}

// The applier only meets new surfaces; on a precomputed one each refused
// setter is reported and the keys after it are still applied.
TEST(UgIsosurfacePropertyHandler, PrecomputedSurfaceRefusesTheIsoKeys)
{
    qln::PtrRef<Isosurface> surface = new Isosurface;
    // The flag is set directly on the parameters behind the surface, and before the apply, since
    // the setters test isPrecomputed() when called.
    surface->m_pimpl->m_krParameters->SetPrecomputed(true);
    qln::PtrRef<qln::PropertySet> set = ugSet("isosurface");
    set->setValue("iso_value", qln::Variant(2.5));
    // The id must not be negative to be refused: the condition lets any id below 0 through, so 1
    // fails on a precomputed surface where -1 would pass.
    set->setValue("iso_scalar_result_id", qln::Variant(1));
    set->setValue("opacity", qln::Variant(0.5f));
    // Must be alive before the apply, so that the two expected failures are recorded and the run
    // goes on to the remaining key.
    ContinueAndRecord record;
    ugApplyIsosurface(set, surface.p());
    // One report each for iso_value and iso_scalar_result_id; opacity adds none.
    EXPECT_EQ(2u, record.count()) << record.all();
    EXPECT_TRUE(record.has("!isPrecomputed()", "Cannot set the iso value of a precomputed isosurface."));
    EXPECT_TRUE(record.has("!isPrecomputed() || (resultId < 0)",
                           "Cannot set the iso scalar result of a precomputed isosurface."));
    EXPECT_EQ(0.5f, surface->opacity());
}
