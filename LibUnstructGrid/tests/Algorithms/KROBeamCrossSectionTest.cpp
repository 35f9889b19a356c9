/*
 * Checks the beam cross section classes and the factory that builds them from a type and a flat
 * float list. The table kProfiles pairs each type with its parameter names and a creator, and many
 * tests loop over it. A list holds OffsetY, OffsetZ and then the parameters in table order, both
 * when it is set and when it is read back. A failed check inside the classes normally throws,
 * which ExpectAssert or a try block picks up; while a ContinueOnAssert object lives, the call
 * returns instead and the tests look at the state it left.
 */
#include "Algorithms/KROBeamCrossSection.h"

#include "DataModel/KROElementExpansionManager.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KROStringArray.h"

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using krtest::ExpectAssert;

// One profile as the tests expect it. The order of names is the order of the values in a parameter
// list, so it is part of what is tested.
struct ProfileRow
{
    KRCrossectionType type;
    std::vector<std::string> names;   // after "OffsetY", "OffsetZ"
    // Returns a new section that the caller owns; each call site puts it straight into a
    // unique_ptr.
    KRBeamCrossSection* (*make)();
};

// A constructor has no address, so this wraps it in a plain function that fits ProfileRow::make
// and converts the result to the base class pointer.
template <class T>
KRBeamCrossSection* Make()
{
    return new T;
}

// Row order matters: aiExpected and aiRequired below are matched to these rows by index. A new
// profile needs an entry in both, or their loops read past the end of the arrays.
const ProfileRow kProfiles[] = {
        {KR_CROSSECTION_IORH,
         {"Height", "WidthTop", "ThicknessTop", "ThicknessWeb", "WidthBottom", "ThicknessBottom"},
         Make<KRBeamCrossSectionIORH>},
        {KR_CROSSECTION_PIPE, {"OuterDiameter", "Thickness"}, Make<KRBeamCrossSectionPipe>},
        {KR_CROSSECTION_BOX,
         {"Height", "Width", "ThicknessTop", "ThicknessWebs", "ThicknessBottom"},
         Make<KRBeamCrossSectionBox>},
        {KR_CROSSECTION_CYLINDER, {"OuterDiameter"}, Make<KRBeamCrossSectionCylinder>},
        {KR_CROSSECTION_L, {"Height", "Width", "ThicknessWeb", "ThicknessFlange", "Orientation"}, Make<KRBeamCrossSectionL>},
        {KR_CROSSECTION_CHANNEL,
         {"Height", "Width", "ThicknessWeb", "ThicknessFlange", "Orientation"},
         Make<KRBeamCrossSectionChannel>},
        {KR_CROSSECTION_BAR, {"Height", "WidthTop", "WidthBottom"}, Make<KRBeamCrossSectionBar>},
        {KR_CROSSECTION_UNSYMMETRIC_I,
         {"Height", "ThicknessWeb", "WidthTop", "WidthTopPos", "ThicknessTop", "WidthBottom", "WidthBottomPos",
          "ThicknessBottom"},
         Make<KRBeamCrossSectionUnsymmetricI>},
        {KR_CROSSECTION_CONE, {"OuterDiameter1", "OuterDiameter2"}, Make<KRBeamCrossSectionCone>},
};

// Building a std::string from a null pointer is undefined, so a null ShortChar() becomes an empty
// string.
std::string Narrow(const KRString& s)
{
    const char* psz = s.ShortChar();
    return psz ? std::string(psz) : std::string();
}

KRFloatArray Floats(const std::vector<float>& values)
{
    KRFloatArray a;
    for (float f : values)
        a.AddGrow(f);
    return a;
}

// The way back from Floats. As vectors, whole lists can be compared in one EXPECT_EQ, which also
// prints them on failure.
std::vector<float> Values(const KRFloatArray& a)
{
    std::vector<float> v;
    for (int i = 0; i < a.GetNumItems(); ++i)
        v.push_back(a.Get(i));
    return v;
}

// Offsets and parameters with distinct values; L and Channel get orientation 1.
std::vector<float> SampleValues(const ProfileRow& row)
{
    // These values are exact in binary, so tests may compare them with EXPECT_EQ and no tolerance.
    // A pipe gets {0.25, -0.75, 1.5, 2.5}.
    std::vector<float> v = {0.25f, -0.75f};
    for (size_t i = 0; i < row.names.size(); ++i)
        v.push_back(row.names[i] == "Orientation" ? 1.0f : 1.5f + static_cast<float>(i));
    return v;
}

TEST(KRBeamCrossSection, TypeNumbersAreThoseStoredInFiles)
{
    // Written as plain numbers, so that reordering the enum or inserting a type in the middle
    // fails here.
    const int aiExpected[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (size_t i = 0; i < std::size(kProfiles); ++i)
        EXPECT_EQ(aiExpected[i], static_cast<int>(kProfiles[i].type));
    EXPECT_EQ(-999, static_cast<int>(KR_CROSSECTION_NONE));
    EXPECT_EQ(0, static_cast<int>(KR_ELEMENT_EXPANSION_BEAM_CROSS_SECTION));
}

TEST(KRBeamCrossSection, DefaultSectionsListTheirNamesAndZeros)
{
    for (const ProfileRow& row : kProfiles)
    {
        SCOPED_TRACE(row.names[0] + " type " + std::to_string(row.type));
        std::unique_ptr<KRBeamCrossSection> pSection(row.make());
        EXPECT_EQ(row.type, pSection->GetCrossSectionType());
        EXPECT_EQ(KR_ELEMENT_EXPANSION_BEAM_CROSS_SECTION, pSection->GetType());
        // GetParameters leaves the offsets out: a pipe has 2 items here but 4 in the list from
        // GetParametersAndNames below.
        EXPECT_EQ(static_cast<int>(row.names.size()), pSection->GetParameters().GetNumItems());

        KRStringArray names;
        KRFloatArray values;
        pSection->GetParametersAndNames(names, values);
        std::vector<std::string> expected = {"OffsetY", "OffsetZ"};
        expected.insert(expected.end(), row.names.begin(), row.names.end());
        // Fatal on purpose, as the loop below indexes expected and values by the number of names.
        ASSERT_EQ(static_cast<int>(expected.size()), names.GetNumItems());
        ASSERT_EQ(names.GetNumItems(), values.GetNumItems());
        for (int i = 0; i < names.GetNumItems(); ++i)
        {
            EXPECT_EQ(expected[static_cast<size_t>(i)], Narrow(names.Get(i)));
            EXPECT_EQ(0.0f, values.Get(i));
        }
    }
}

TEST(KRBeamCrossSection, ParameterListsAppendWithoutClearing)
{
    KRBeamCrossSectionIORH section;
    KRStringArray names;
    KRFloatArray values;
    section.GetParametersAndNames(names, values);
    section.GetParametersAndNames(names, values);
    // Two calls with 2 offsets and 6 parameters each give 16 items, so the second run starts at
    // index 8 and ends at 15.
    ASSERT_EQ(16, names.GetNumItems());
    ASSERT_EQ(16, values.GetNumItems());
    EXPECT_EQ("OffsetY", Narrow(names.Get(8)));
    EXPECT_EQ("ThicknessBottom", Narrow(names.Get(15)));
}

TEST(KRBeamCrossSection, FactoryRebuildsEverySectionFromItsParameterList)
{
    for (const ProfileRow& row : kProfiles)
    {
        SCOPED_TRACE(row.names[0] + " type " + std::to_string(row.type));
        const std::vector<float> sample = SampleValues(row);
        std::unique_ptr<KRElementExpansion> pBuilt(
                KRElementExpansionManager::ElementExpansionFactory(row.type, Floats(sample)));
        ASSERT_NE(nullptr, pBuilt);
        EXPECT_EQ(row.type, pBuilt->GetCrossSectionType());
        KRStringArray names;
        KRFloatArray values;
        pBuilt->GetParametersAndNames(names, values);
        // Covers the orientation too, which is kept as an int: 1.0 goes in, becomes 1 and comes
        // back as 1.0.
        EXPECT_EQ(sample, Values(values));

        // The written list goes back in unchanged.
        std::unique_ptr<KRElementExpansion> pAgain(KRElementExpansionManager::ElementExpansionFactory(row.type, values));
        KRStringArray names2;
        KRFloatArray values2;
        pAgain->GetParametersAndNames(names2, values2);
        EXPECT_EQ(sample, Values(values2));
    }
}

TEST(KRBeamCrossSection, ShortParameterListsReportTheClassCount)
{
    // Two offsets plus the parameters of each row, for example 2 + 6 = 8 for the first and 2 + 8 =
    // 10 for the unsymmetric I.
    const int aiRequired[] = {8, 4, 7, 3, 7, 7, 5, 10, 4};
    for (size_t i = 0; i < std::size(kProfiles); ++i)
    {
        std::unique_ptr<KRBeamCrossSection> pSection(kProfiles[i].make());
        const int iRequired = aiRequired[i];
        KRFloatArray tooFew;
        for (int k = 0; k < iRequired - 1; ++k)
            tooFew.AddGrow(1.0f);
        // The expected text quotes the condition with its literal number, so rewording the check
        // in a class means changing this string as well.
        ExpectAssert([&] { pSection->SetParameterValues(tooFew); },
                     "afValues.GetNumItems() >= " + std::to_string(iRequired));
    }
}

// Pins a mended fault: a list one value short (file lists reach the factory)
// set the offsets and part of the parameters; now it changes nothing and
// reads nothing past its end (the sanitizers watch).
TEST(KRBeamCrossSection, ShortListsLeaveTheSectionUnchanged)
{
    // Without this the first short list would throw out of SetParameterValues, and the state left
    // behind could not be read.
    krtest::ContinueOnAssert keepGoing;
    for (const ProfileRow& row : kProfiles)
    {
        SCOPED_TRACE(static_cast<int>(row.type));
        std::unique_ptr<KRBeamCrossSection> pSection(row.make());
        const std::vector<float> sample = SampleValues(row);
        // A full list goes in first, so that an unchanged section differs from a default one with
        // its zeros.
        pSection->SetParameterValues(Floats(sample));
        // One value short, then too short even for both offsets, then empty.
        for (size_t iNum : {sample.size() - 1, size_t{1}, size_t{0}})
        {
            // 99 occurs in no sample, so a single value taken over from the short list shows up in
            // the comparison.
            std::vector<float> shortList(sample.size(), 99.0f);
            shortList.resize(iNum);
            pSection->SetParameterValues(Floats(shortList));
            KRStringArray names;
            KRFloatArray values;
            pSection->GetParametersAndNames(names, values);
            EXPECT_EQ(sample, Values(values)) << iNum;
        }
    }

    // The factory hands out a default section for a short list.
    std::unique_ptr<KRElementExpansion> pShort(KRElementExpansionManager::ElementExpansionFactory(
            KR_CROSSECTION_UNSYMMETRIC_I, Floats({1, 2, 3})));
    ASSERT_NE(nullptr, pShort);
    EXPECT_EQ(std::vector<float>(8, 0.0f), Values(pShort->GetParameters()));
    // The leading 1 would have been OffsetY; it is dropped with the rest of the list. The cast
    // holds because the factory built a beam section.
    EXPECT_EQ(0.0f, static_cast<KRBeamCrossSection*>(pShort.get())->GetOffsetY());
}

TEST(KRBeamCrossSection, ListsWithoutOffsetsReportTheBaseCountToo)
{
    KRBeamCrossSectionCylinder cylinder;
    // Two values are enough for the offsets but not for the diameter, so it is the cylinder's own
    // count of 3 that is reported.
    ExpectAssert([&] { cylinder.SetParameterValues(Floats({1, 2})); }, "afValues.GetNumItems() >= 3");
    krtest::ContinueOnAssert keepGoing;
    logtest::CaptureLogger capture("qln.zvl");
    // A single value fails both counts, 3 in the cylinder and 2 in the base class. Both reports
    // appear only because execution goes on after the first.
    cylinder.SetParameterValues(Floats({1}));
    std::vector<std::string> lines;
    for (const zvl::LogEvent& event : capture.events())
        lines.push_back(event.message().toStdString());
    // Comparing the whole vector pins the order, derived class first, and fails on any further
    // captured message.
    EXPECT_EQ((std::vector<std::string>{"ASSERT:  (afValues.GetNumItems() >= 3)", "ASSERT:  (afValues.GetNumItems() >= 2)"}),
              lines);
}

TEST(KRBeamCrossSection, OrientationIsTruncatedTowardZero)
{
    struct Case
    {
        float fValue;
        int iExpected;
    };
    // Rounding down would turn -0.5 into -1 and -1.7 into -2; rounding to nearest would turn 1.9
    // into 2.
    const Case cases[] = {{1.9f, 1}, {-0.5f, 0}, {-1.7f, -1}, {2.0f, 2}};
    for (const Case& c : cases)
    {
        KRBeamCrossSectionL angle;
        angle.SetParameterValues(Floats({0, 0, 10, 5, 1, 1, c.fValue}));
        EXPECT_EQ(c.iExpected, angle.GetOrientation()) << c.fValue;
        // Index 4 here is index 6 of the input list, since the offsets are left out. The truncated
        // value is read back, so 1.9 returns as 1.
        EXPECT_EQ(static_cast<float>(c.iExpected), angle.GetParameters().Get(4));
    }
}

// Pins a mended fault: converting an out-of-range float to int is undefined,
// and the orientation comes from files.
TEST(KRBeamCrossSection, OrientationFromAForgedValueStaysDefined)
{
    KRBeamCrossSectionChannel channel;
    // NaN is neither above nor below a limit, so limiting the range does not settle it; the
    // expected result is 0.
    channel.SetParameterValues(Floats({0, 0, 1, 1, 1, 1, std::numeric_limits<float>::quiet_NaN()}));
    EXPECT_EQ(0, channel.GetOrientation());
    channel.SetParameterValues(Floats({0, 0, 1, 1, 1, 1, 1e30f}));
    EXPECT_EQ(std::numeric_limits<int>::max(), channel.GetOrientation());
    channel.SetParameterValues(Floats({0, 0, 1, 1, 1, 1, -1e30f}));
    EXPECT_EQ(std::numeric_limits<int>::min(), channel.GetOrientation());
}

TEST(KRBeamCrossSection, ScaleMultipliesOffsetsAndLengthsOnly)
{
    KRBeamCrossSectionPipe pipe;
    pipe.SetParameterValues(Floats({1, -2, 10, 0.5f}));
    // The slice count is no length and must come through Scale unchanged.
    const unsigned int uiSlices = pipe.GetNumSlices();
    pipe.Scale(2.0f);
    EXPECT_EQ(2.0f, pipe.GetOffsetY());
    EXPECT_EQ(-4.0f, pipe.GetOffsetZ());
    EXPECT_EQ((std::vector<float>{20, 1}), Values(pipe.GetParameters()));
    EXPECT_EQ(uiSlices, pipe.GetNumSlices());

    KRBeamCrossSectionL angle;
    angle.SetParameterValues(Floats({0, 0, 10, 6, 1, 2, 1}));
    angle.Scale(3.0f);
    // The four lengths are multiplied by 3; the last value is the orientation, a choice and not a
    // length, and stays 1.
    EXPECT_EQ((std::vector<float>{30, 18, 3, 6, 1}), Values(angle.GetParameters()));

    for (const ProfileRow& row : kProfiles)
    {
        std::unique_ptr<KRElementExpansion> pSection(
                KRElementExpansionManager::ElementExpansionFactory(row.type, Floats(SampleValues(row))));
        const std::vector<float> before = Values(pSection->GetParameters());
        // Halving is exact in binary, so the results can be compared without a tolerance.
        pSection->Scale(0.5f);
        const std::vector<float> after = Values(pSection->GetParameters());
        for (size_t i = 0; i < before.size(); ++i)
        {
            const float fExpected = row.names[i] == "Orientation" ? before[i] : before[i] * 0.5f;
            EXPECT_EQ(fExpected, after[i]) << row.names[i];
        }
    }
}

TEST(KRBeamCrossSection, RadiusFollowsTheCircularProfiles)
{
    std::unique_ptr<KRElementExpansion> pCylinder(
            KRElementExpansionManager::ElementExpansionFactory(KR_CROSSECTION_CYLINDER, Floats({0.5f, -0.5f, 2})));
    auto* pBar = static_cast<KRBeamCrossSection*>(pCylinder.get());
    EXPECT_EQ(0.5f, pBar->GetOffsetY());
    EXPECT_EQ(-0.5f, pBar->GetOffsetZ());
    EXPECT_EQ(1.0f, pBar->GetRadius());

    KRBeamCrossSectionPipe pipe;
    pipe.SetParameterValues(Floats({0, 0, 3, 1}));
    EXPECT_EQ(3.0f, pipe.GetRadius());

    KRBeamCrossSectionCone cone;
    cone.SetParameterValues(Floats({0, 0, 2, 5}));
    EXPECT_EQ(5.0f, cone.GetRadius());
    // With the larger value at the other end, the result must follow it.
    cone.SetParameterValues(Floats({0, 0, 6, 5}));
    EXPECT_EQ(6.0f, cone.GetRadius());

    KRBeamCrossSectionIORH beam;
    // A profile without a radius answers -1, so the result cannot be used as a length unchecked.
    EXPECT_EQ(-1.0f, beam.GetRadius());
}

TEST(KRBeamCrossSection, SliceCountIsTakenAtConstruction)
{
    // The default is a writable global shared by all tests in the process. It is put back before
    // the slice checks, so a failure there leaves nothing changed for later tests.
    const int iSaved = DEFAULT_CYLINDER_NUM_SLICES;
    EXPECT_EQ(8, iSaved);
    KRBeamCrossSectionCylinder before;
    DEFAULT_CYLINDER_NUM_SLICES = 16;
    KRBeamCrossSectionCylinder after;
    KRBeamCrossSectionPipe pipe;
    KRBeamCrossSectionCone cone;
    DEFAULT_CYLINDER_NUM_SLICES = iSaved;
    // Still 8 although the global was 16 in between: the section keeps the count it was built
    // with.
    EXPECT_EQ(8u, before.GetNumSlices());
    EXPECT_EQ(16u, after.GetNumSlices());
    EXPECT_EQ(16u, pipe.GetNumSlices());
    EXPECT_EQ(16u, cone.GetNumSlices());
}

TEST(KRBeamCrossSection, OffsetsAreSetTogether)
{
    KRBeamCrossSectionBar bar;
    bar.SetYZOffsets(1.5f, -2.5f);
    EXPECT_EQ(1.5f, bar.GetOffsetY());
    EXPECT_EQ(-2.5f, bar.GetOffsetZ());
}

TEST(KRBeamCrossSection, FactoryRefusesTypesWithoutAProfile)
{
    try
    {
        KRElementExpansionManager::ElementExpansionFactory(KR_CROSSECTION_NONE, Floats({0, 0}));
        // Reached only if the call returned without throwing.
        ADD_FAILURE() << "no report";
    }
    catch (const std::logic_error& e)
    {
        // Position 0 means the message starts with this text; what follows it is left open.
        EXPECT_EQ(0u, std::string(e.what()).find("Unhandled cross section type"));
    }
    {
        // The inner block ends keepGoing before the last two checks. Were it still alive, a report
        // from them would go unnoticed.
        krtest::ContinueOnAssert keepGoing;
        EXPECT_EQ(nullptr, KRElementExpansionManager::ElementExpansionFactory(KR_CROSSECTION_NONE, Floats({0, 0})));
    }
    // Any other unknown number: null without a report (the throw action is on).
    EXPECT_EQ(nullptr,
              KRElementExpansionManager::ElementExpansionFactory(static_cast<KRCrossectionType>(9), Floats({0, 0})));
    // The valid types run from 0 to 8, so 9 and -1 are the nearest numbers outside them.
    EXPECT_EQ(nullptr,
              KRElementExpansionManager::ElementExpansionFactory(static_cast<KRCrossectionType>(-1), Floats({0, 0})));
}

} // namespace
