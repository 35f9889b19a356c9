// A model's mirroring as a "mirror_settings" set: when a set asks for
// mirroring (a positive pass count or a master plane with a normal),
// planes carried only as all four coefficients, a build from mirroring
// that is off, and the negative pass count a file may hold.

#include "UgPropertyHandlerTestSupport.h"

#include "PropertyHandlers/qlnUgMirrorSettingsPropertyHandler_p.h"
#include "qlnUgMirrorSettings.h"
#include "qlnUgMirrorSettingsPropertyHandler.h"
#include "qlnUgUnstructGridModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace qln::ug;
using ugprop::ugSet;

namespace {

// Starts with mirroring on and with values that the tests can recognise afterwards: three passes,
// reflective, and two planes with different normals. The master plane is left unset, and some
// tests depend on that.
struct UgMirrorFixture
{
    UgMirrorFixture() : model(new UnstructGridModel), mirror(model->mirrorSettings())
    {
        mirror.enableMirroring(true);
        mirror.setNumberOfMirrorPasses(3);
        mirror.setReflective(true);
        mirror.setFirstPlane(qln::Plane(1, 0, 0, 1));
        mirror.setSecondPlane(qln::Plane(0, 1, 0, 2));
    }
    // The handler works on a reference-counted set, so a copy is made on the heap and owned here.
    // The method can be const because the settings are reached through a reference member, which
    // const does not protect.
    void apply(const qln::PropertySet& set) const
    {
        qln::PtrRef<qln::PropertySet> shared = new qln::PropertySet(set);
        MirrorSettingsPropertyHandler(shared.p()).applyToMirrorSettings(&mirror);
    }
    // The model must be declared before the reference: members are initialised in this order, and
    // the settings belong to the model and live only as long as it does.
    qln::PtrRef<UnstructGridModel> model;
    MirrorSettings& mirror;
};

// Writes one key for each coefficient given, so a short list makes an incomplete plane: {0, 0, 1}
// writes a, b and c but no d, and an empty list writes nothing. More than four would read past the
// letters.
void ugSetPlane(qln::PropertySet* set, const char* which, const std::vector<double>& coefficients)
{
    const char* const letters[] = {"a", "b", "c", "d"};
    for (size_t i = 0; i < coefficients.size(); ++i)
        set->setValue(std::string("plane_") + which + "_" + letters[i], qln::Variant(coefficients[i]));
}

} // namespace

TEST(UgMirrorSettingsPropertyHandler, KeysStandForTheSchemaDefinitions)
{
    std::vector<std::string> keywords;
    // One pass count, three planes of four coefficients and the reflective flag give 14 keys,
    // numbered from 0 without a gap.
    for (int k = 0; k < 14; ++k)
        keywords.push_back(MirrorSettingsPropertyHandlerPrivate::keyEnumToPropDef(
                                   static_cast<MirrorSettingsPropertyHandler::PropertyKey>(k))
                                   .keyword());
    EXPECT_EQ((std::vector<std::string>{"num_mirror_passes", "plane_first_a", "plane_first_b", "plane_first_c",
                                        "plane_first_d", "plane_second_a", "plane_second_b", "plane_second_c",
                                        "plane_second_d", "plane_master_a", "plane_master_b", "plane_master_c",
                                        "plane_master_d", "reflective"}),
              keywords);
    EXPECT_EQ("mirror_settings", MirrorSettingsPropertyHandler::propertySetClassType().toStdString());
}

TEST(UgMirrorSettingsPropertyHandler, BuiltSetRestoresMirroringOnAnotherModel)
{
    UgMirrorFixture built;
    built.mirror.setReflective(false);
    // The fixture has no master plane. With this one all three planes are valid, which is what
    // brings the count of the built set to the full 14.
    built.mirror.setMasterPlane(qln::Plane(0, 0, 1, -5));
    qln::PtrRef<qln::PropertySet> set = ugSet("mirror_settings");
    MirrorSettingsPropertyHandler(set.p()).buildProperties(built.mirror);
    EXPECT_EQ(14u, set->count());
    EXPECT_EQ(std::vector<std::string>(), ugprop::ugSchemaProblems(*set));

    qln::PtrRef<UnstructGridModel> other = new UnstructGridModel;
    MirrorSettings& mirror = other->mirrorSettings();
    MirrorSettingsPropertyHandler(set.p()).applyToMirrorSettings(&mirror);
    EXPECT_TRUE(mirror.isMirrorEnabled());
    EXPECT_EQ(3u, mirror.numberOfMirrorPasses());
    EXPECT_FALSE(mirror.isReflective());
    EXPECT_EQ(qln::Plane(1, 0, 0, 1), mirror.firstPlane());
    EXPECT_EQ(qln::Plane(0, 1, 0, 2), mirror.secondPlane());
    EXPECT_EQ(qln::Plane(0, 0, 1, -5), mirror.masterPlane());
}

// The decision rests on the pass count and the master plane alone. Each set also carries a
// complete first plane and a reflective flag, and the "empty" case shows that these do not switch
// mirroring on.
TEST(UgMirrorSettingsPropertyHandler, OnlyAPassCountOrAMasterNormalAsksForMirroring)
{
    struct Case
    {
        const char* name;
        int passes; // -99: absent
        std::vector<double> master;
        bool on;
    };
    // A master plane counts only if it is complete and has a normal: {0, 0, 0, 5} has just a
    // distance, and {0, 0, 1} lacks d. A NaN in the normal counts as a normal, so that case is on.
    const std::vector<Case> cases = {{"empty", -99, {}, false},
                                     {"zero passes", 0, {}, false},
                                     {"negative passes", -2, {}, false},
                                     {"one pass", 1, {}, true},
                                     {"master without normal", 0, {0, 0, 0, 5}, false},
                                     {"master with normal", -99, {0, 0, 1, 5}, true},
                                     {"master with NaN", -99, {NAN, 0, 0, 5}, true},
                                     {"three of the master", 0, {0, 0, 1}, false}};
    for (const Case& c : cases)
    {
        UgMirrorFixture f;
        qln::PtrRef<qln::PropertySet> set = ugSet("mirror_settings");
        if (c.passes != -99) set->setValue("num_mirror_passes", qln::Variant(c.passes));
        ugSetPlane(set.p(), "master", c.master);
        ugSetPlane(set.p(), "first", {0, 0, 2, 2});
        set->setValue("reflective", qln::Variant(false));
        f.apply(*set);
        EXPECT_EQ(c.on, f.mirror.isMirrorEnabled()) << c.name;
        // The set says false and the fixture true. When mirroring is on the flag is therefore
        // taken over, and when it is off the fixture's true remains, as does its first plane
        // below.
        EXPECT_EQ(!c.on, f.mirror.isReflective()) << c.name << ": nothing else is touched when off";
        EXPECT_EQ(c.on ? qln::Plane(0, 0, 2, 2) : qln::Plane(1, 0, 0, 1), f.mirror.firstPlane()) << c.name;
    }
}

TEST(UgMirrorSettingsPropertyHandler, APlaneNeedsAllFourCoefficients)
{
    UgMirrorFixture f;
    qln::PtrRef<qln::PropertySet> set = ugSet("mirror_settings");
    set->setValue("num_mirror_passes", qln::Variant(2));
    // Three coefficients do not make a plane, so the fixture's first plane stays whole instead of
    // being mixed with the new values. The pass count of the same set is still applied.
    ugSetPlane(set.p(), "first", {0, 0, 1});
    f.apply(*set);
    EXPECT_TRUE(f.mirror.isMirrorEnabled());
    EXPECT_EQ(2u, f.mirror.numberOfMirrorPasses());
    EXPECT_EQ(qln::Plane(1, 0, 0, 1), f.mirror.firstPlane());
}

// A negative pass count beside a master plane that asks for mirroring is
// skipped, not widened to 4,294,967,294 passes.
TEST(UgMirrorSettingsPropertyHandler, NegativePassCountIsSkipped)
{
    UgMirrorFixture f;
    qln::PtrRef<qln::PropertySet> set = ugSet("mirror_settings");
    set->setValue("num_mirror_passes", qln::Variant(-2));
    // All four keys are present and the normal is (0, 1, 0), so the plane asks for mirroring by
    // itself; a d of 0 is a proper value, not a missing one. The pass count stays at the fixture's
    // 3.
    ugSetPlane(set.p(), "master", {0, 1, 0, 0});
    ugprop::UgWarnings warnings;
    f.apply(*set);
    EXPECT_TRUE(f.mirror.isMirrorEnabled());
    EXPECT_EQ(3u, f.mirror.numberOfMirrorPasses());
    EXPECT_EQ(qln::Plane(0, 1, 0, 0), f.mirror.masterPlane());
    EXPECT_TRUE(warnings.messages().empty()) << "this handler reports nothing";
}

// Mirroring that is off is carried as an empty set, and applying an empty set switches mirroring
// off. The two directions have to agree on this, as there is no key for the switch itself.
TEST(UgMirrorSettingsPropertyHandler, MirroringOffBuildsNothingAndThatSwitchesItOff)
{
    UgMirrorFixture off;
    off.mirror.enableMirroring(false);
    qln::PtrRef<qln::PropertySet> set = ugSet("mirror_settings");
    MirrorSettingsPropertyHandler(set.p()).buildProperties(off.mirror);
    EXPECT_EQ(0u, set->count());
    UgMirrorFixture on;
    on.apply(*set);
    EXPECT_FALSE(on.mirror.isMirrorEnabled());
    // Only the switch is changed. The pass count is kept, so turning mirroring on again finds the
    // old values.
    EXPECT_EQ(3u, on.mirror.numberOfMirrorPasses());

    // An invalid (zero) plane writes none of its keys.
    on.mirror.enableMirroring(true);
    on.mirror.setSecondPlane(qln::Plane());
    MirrorSettingsPropertyHandler(set.p()).buildProperties(on.mirror);
    EXPECT_FALSE(set->hasKey("plane_second_a"));
    // The fixture never sets a master plane, so it is left out just like the second plane that was
    // cleared above. The set was still empty before this build, so no key can be a leftover.
    EXPECT_FALSE(set->hasKey("plane_master_d"));
    EXPECT_TRUE(set->hasKey("plane_first_d"));
    // A null target is a caller's error that the handler's assertion on "mirrorSettings" has to
    // catch, rather than a case that is quietly skipped.
    asserttest::expectAssertRefused([&] { MirrorSettingsPropertyHandler(set.p()).applyToMirrorSettings(nullptr); },
                                    "mirrorSettings", nullptr, asserttest::MessagePlace::Anywhere);
}
