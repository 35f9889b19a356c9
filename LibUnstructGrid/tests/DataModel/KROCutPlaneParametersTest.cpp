/*
 * Checks the parameter record of a cutting-plane request: its defaults, version counter, copying,
 * comparison, refused arguments and the search of a record array by id. One table of setter cases
 * drives two of the tests, so a field listed there is checked both for stepping the version and
 * for taking part in Compare. Because Compare also looks at the version, tests that want a single
 * field to differ first bring the versions level with SetVersion. Tests of refused calls use
 * ExpectAssert for the failed condition and ContinueOnAssert to see what the record holds
 * afterwards.
 */
#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "DataModel/KROCutPlaneParameters.h"
#include "Foundation/KROMatrix4.h"
#include "zvlRef.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using krtest::ExpectAssert;

// NaN is unequal even to itself and not greater than 0, so it looks like a change to a setter and
// fails a test for a positive value.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One setter: the call that stores the default again, the call that changes
// it, and the check that the change arrived.
struct SetterCase
{
    // Also a key: the tests pick out ID, Pos and Normal by this text, so renaming one of those
    // rows changes how it is treated.
    const char* pszName;
    // Must store exactly the default, or the version would step where the test expects it to stay
    // at 0.
    std::function<void(KRCutPlaneParameters&)> setSame;
    std::function<void(KRCutPlaneParameters&)> setNew;
    std::function<bool(const KRCutPlaneParameters&)> hasNew;
};

// A new setter gets its version and Compare checks by adding one row here. The row's new value has
// to differ from the default, since the Compare test sets it on one of two default records and
// expects them to be unequal.
std::vector<SetterCase> SetterCases()
{
    // Captured by value in the lambdas below, because they are called after this function has
    // returned.
    const KRResultID id(4, 2);
    return {
        {"ID", [](auto& p) { p.SetID(0); }, [](auto& p) { p.SetID(7); }, [](auto& p) { return p.GetID() == 7; }},
        {"Description", [](auto& p) { p.SetDescription(KRString("Cutting plane")); },
         [](auto& p) { p.SetDescription(KRString("Cut A")); },
         [](auto& p) { return p.GetDescription() == KRString("Cut A"); }},
        {"Pos", [](auto& p) { p.SetPos(KRVector(0, 0, 0)); }, [](auto& p) { p.SetPos(KRVector(1, 2, 3)); },
         [](auto& p) { return p.GetPos() == KRVector(1, 2, 3); }},
        {"Normal", [](auto& p) { p.SetNormal(KRVector(0, 0, 1)); }, [](auto& p) { p.SetNormal(KRVector(0, 2, 0)); },
         [](auto& p) { return p.GetNormal() == KRVector(0, 2, 0); }},
        {"MapScalarID", [](auto& p) { p.SetMapScalarID(KR_NO_RESULT_ID); }, [id](auto& p) { p.SetMapScalarID(id); },
         [id](auto& p) { return p.GetMapScalarID() == id; }},
        {"PerNodeScalar", [](auto& p) { p.SetUsePerNodeScalarResult(true); },
         [](auto& p) { p.SetUsePerNodeScalarResult(false); }, [](auto& p) { return !p.GetUsePerNodeScalarResult(); }},
        {"ContourLinesID", [](auto& p) { p.SetContourLinesID(KR_NO_RESULT_ID); },
         [id](auto& p) { p.SetContourLinesID(id); }, [id](auto& p) { return p.GetContourLinesID() == id; }},
        {"PerNodeVector", [](auto& p) { p.SetUsePerNodeVectorResult(false); },
         [](auto& p) { p.SetUsePerNodeVectorResult(true); }, [](auto& p) { return p.GetUsePerNodeVectorResult(); }},
        {"MapVectorID", [](auto& p) { p.SetMapVectorID(KR_NO_RESULT_ID); }, [id](auto& p) { p.SetMapVectorID(id); },
         [id](auto& p) { return p.GetMapVectorID() == id; }},
        {"ComputeGrid", [](auto& p) { p.SetComputeGrid(false); }, [](auto& p) { p.SetComputeGrid(true); },
         [](auto& p) { return p.GetComputeGrid(); }},
        {"GridSpacing", [](auto& p) { p.SetGridSpacing(static_cast<double>(0.1f), true); },
         [](auto& p) { p.SetGridSpacing(2.5, false); },
         [](auto& p) { return p.GetGridSpacing() == 2.5 && !p.GetRelativeGridSpacing(); }},
        {"GridOffsetI", [](auto& p) { p.SetGridOffsetI(0.5); }, [](auto& p) { p.SetGridOffsetI(0.25); },
         [](auto& p) { return p.GetGridOffsetI() == 0.25; }},
        {"GridOffsetJ", [](auto& p) { p.SetGridOffsetJ(0.5); }, [](auto& p) { p.SetGridOffsetJ(0.75); },
         [](auto& p) { return p.GetGridOffsetJ() == 0.75; }},
        {"GridRotation", [](auto& p) { p.SetGridRotation(0.0); }, [](auto& p) { p.SetGridRotation(1.5); },
         [](auto& p) { return p.GetGridRotation() == 1.5; }},
        {"VisiblePartsOnly", [](auto& p) { p.SetVisiblePartsOnly(false); },
         [](auto& p) { p.SetVisiblePartsOnly(true); },
         [](auto& p) { return p.GetVisiblePartsOnly(); }},
        {"AlsoUndeformed", [](auto& p) { p.SetAlsoComputeForUndeformedModel(false); },
         [](auto& p) { p.SetAlsoComputeForUndeformedModel(true); },
         [](auto& p) { return p.GetAlsoComputeForUndeformedModel(); }},
        {"ElementVisibleMask", [](auto& p) { p.SetElementVisibleMask(0, 0); },
         [](auto& p) { p.SetElementVisibleMask(4, 4); },
         [](auto& p) {
             unsigned char ubMask = 0, ubCriterion = 0;
             p.GetElementVisibleMask(&ubMask, &ubCriterion);
             return ubMask == 4 && ubCriterion == 4;
         }},
        {"DuplicateDistance", [](auto& p) { p.SetRemoveDuplicateNodeDistThreshold(1e-10); },
         [](auto& p) { p.SetRemoveDuplicateNodeDistThreshold(1e-6); },
         [](auto& p) { return p.GetRemoveDuplicateNodeDistThreshold() == 1e-6; }},
        {"MappedVectorAsDisplacements", [](auto& p) { p.SetUseMappedVectorAsDisplacements(false); },
         [](auto& p) { p.SetUseMappedVectorAsDisplacements(true); },
         [](auto& p) { return p.GetUseMappedVectorAsDisplacements(); }},
    };
}

// Gives one matrix per entry, so the item count and the content of the array both follow from the
// list: {1.0, 2.0} gives two matrices that differ only in v[12].
KRMatrix4Array Translations(std::vector<double> const& xs)
{
    KRMatrix4Array a;
    for (double x : xs)
    {
        KRMatrix4 m;
        m.LoadIdentity();
        m.v[12] = x;   // translation along x
        a.AddGrow(m);
    }
    return a;
}

} // namespace

TEST(KRCutPlaneParameters, DefaultsAreThoseOfANewRequest)
{
    const KRCutPlaneParameters p;
    EXPECT_EQ(-1, p.GetID());
    EXPECT_TRUE(p.GetDescription() == KRString("Cutting plane"));
    EXPECT_TRUE(p.GetPos() == KRVector(0, 0, 0));
    EXPECT_TRUE(p.GetNormal() == KRVector(0, 0, 1));
    EXPECT_TRUE(p.GetMapScalarID() == KR_NO_RESULT_ID);
    EXPECT_TRUE(p.GetContourLinesID() == KR_NO_RESULT_ID);
    EXPECT_TRUE(p.GetMapVectorID() == KR_NO_RESULT_ID);
    EXPECT_TRUE(p.GetUsePerNodeScalarResult());
    EXPECT_FALSE(p.GetUsePerNodeVectorResult());
    EXPECT_FALSE(p.GetComputeGrid());
    // The single-precision 0.1 widened, not the double 0.1.
    EXPECT_EQ(0.10000000149011612, p.GetGridSpacing());
    EXPECT_TRUE(p.GetRelativeGridSpacing());
    EXPECT_EQ(0.5, p.GetGridOffsetI());
    EXPECT_EQ(0.5, p.GetGridOffsetJ());
    EXPECT_EQ(0.0, p.GetGridRotation());
    EXPECT_FALSE(p.GetVisiblePartsOnly());
    EXPECT_FALSE(p.GetAlsoComputeForUndeformedModel());
    // Started at 9 so that the expected 0 can only come from the getter.
    unsigned char ubMask = 9, ubCriterion = 9;
    p.GetElementVisibleMask(&ubMask, &ubCriterion);
    EXPECT_EQ(0, ubMask);
    EXPECT_EQ(0, ubCriterion);
    EXPECT_EQ(1e-10, p.GetRemoveDuplicateNodeDistThreshold());
    EXPECT_FALSE(p.GetUseMappedVectorAsDisplacements());
    EXPECT_FALSE(p.GetPrecomputed());
    EXPECT_EQ(0, p.GetPerFrameTransformationMatrices().GetNumItems());
    EXPECT_EQ(0, p.GetVersion());
}

TEST(KRCutPlaneParameters, SettersStepTheVersionOnlyOnARealChange)
{
    for (const SetterCase& c : SetterCases())
    {
        SCOPED_TRACE(c.pszName);
        KRCutPlaneParameters p;
        if (std::string(c.pszName) == "ID")
        {
            // -1 cannot be set again; start from a given id.
            p.SetID(0);
            // Going from -1 to 0 stepped the version; with it back at 0 the counts below hold for
            // this row as for the others.
            p.SetVersion(0);
        }
        c.setSame(p);
        EXPECT_EQ(0, p.GetVersion());
        c.setNew(p);
        EXPECT_EQ(1, p.GetVersion());
        EXPECT_TRUE(c.hasNew(p));
        c.setNew(p);
        EXPECT_EQ(1, p.GetVersion());
    }
}

TEST(KRCutPlaneParameters, PairedSettersCountOneChange)
{
    KRCutPlaneParameters p;
    p.SetGridSpacing(0.5, true);   // only the spacing differs
    EXPECT_EQ(1, p.GetVersion());
    p.SetGridSpacing(0.5, false);  // only the flag differs
    EXPECT_EQ(2, p.GetVersion());
    p.SetGridSpacing(0.75, true);  // both differ: still one step
    EXPECT_EQ(3, p.GetVersion());
    // (4, 0) changes the mask alone and (4, 4) the criterion alone, which takes the version from 3
    // to 5; the repeated (4, 4) adds nothing.
    p.SetElementVisibleMask(4, 0);
    p.SetElementVisibleMask(4, 4);
    p.SetElementVisibleMask(4, 4);
    EXPECT_EQ(5, p.GetVersion());
}

TEST(KRCutPlaneParameters, NotANumberAlwaysCountsAsAChange)
{
    KRCutPlaneParameters p;
    // The second call stores what is already there, yet NaN != NaN makes it a change; two scalar
    // and two vector calls give version 4.
    p.SetGridOffsetI(kNaN);
    p.SetGridOffsetI(kNaN);
    p.SetPos(KRVector(kNaN, 0, 0));
    p.SetPos(KRVector(kNaN, 0, 0));
    EXPECT_EQ(4, p.GetVersion());
}

TEST(KRCutPlaneParameters, TransformationsAlwaysStepAndPrecomputedNever)
{
    KRCutPlaneParameters p;
    const KRMatrix4Array a = Translations({1.0, 2.0});
    p.SetPerFrameTransformationMatrices(a);
    p.SetPerFrameTransformationMatrices(a);
    EXPECT_EQ(2, p.GetVersion());
    EXPECT_FALSE(p.GetPerFrameTransformationMatrices() != a);
    // Hands the record its own array. A setter that emptied its target before reading the source
    // would lose the matrices, hence the check for 2 items below.
    p.SetPerFrameTransformationMatrices(p.GetPerFrameTransformationMatrices());
    EXPECT_EQ(3, p.GetVersion());
    EXPECT_EQ(2, p.GetPerFrameTransformationMatrices().GetNumItems());

    p.SetPrecomputed(true);
    EXPECT_TRUE(p.GetPrecomputed());
    // Still 3 from the three matrix calls, so setting the flag is not noticed by code that watches
    // the version.
    EXPECT_EQ(3, p.GetVersion());
}

TEST(KRCutPlaneParameters, CopyIsEqualUnreferencedAndIndependent)
{
    // The reference gives the source a count of 1, which copying must neither take over nor
    // disturb; the copies are plain locals with a count of 0.
    zvl::ref<KRCutPlaneParameters> source = new KRCutPlaneParameters;
    source->SetID(3);
    source->SetDescription(KRString("X cut"));
    source->SetPerFrameTransformationMatrices(Translations({5.0}));
    source->SetPrecomputed(true);

    KRCutPlaneParameters copy(*source);
    EXPECT_EQ(0, copy.refCount());
    EXPECT_EQ(source->GetVersion(), copy.GetVersion());
    EXPECT_TRUE(copy.Compare(*source));
    EXPECT_TRUE(copy.GetPrecomputed());

    // A change restored later still leaves a different version.
    copy.SetGridRotation(0.3);
    // The rotation is 0.0 again as in the source, but the two steps leave the copy's version 2
    // ahead, and Compare sees that.
    copy.SetGridRotation(0.0);
    EXPECT_FALSE(copy.Compare(*source));

    KRCutPlaneParameters assigned;
    assigned = *source;
    EXPECT_TRUE(assigned.Compare(*source));
    EXPECT_EQ(0, assigned.refCount());
    EXPECT_EQ(1, source->refCount());
}

TEST(KRCutPlaneParameters, ComparesPlanesNotPoints)
{
    struct Case
    {
        KRVector pos, normal;
        bool bEqual;
    };
    // Each row is compared with the default plane z = 0. The point (5, 7, 0) has no component
    // along (0, 0, 1) and so lies in it, while (0, 0, 0.5) lies half a unit off.
    const Case cases[] = {
        {KRVector(5, 7, 0), KRVector(0, 0, 1), true},    // another point of the same plane
        {KRVector(0, 0, 0), KRVector(0, 0, -1), true},   // flipped normal
        {KRVector(0, 0, 0), KRVector(0, 0, 3), true},    // longer normal
        {KRVector(0, 0, 0.5), KRVector(0, 0, 1), false}, // parallel plane
        {KRVector(0, 0, 0), KRVector(0, 1, 1), false},   // tilted plane
    };
    for (const Case& c : cases)
    {
        KRCutPlaneParameters a, b;
        b.SetPos(c.pos);
        b.SetNormal(c.normal);
        b.SetVersion(a.GetVersion());
        EXPECT_EQ(c.bEqual, a.Compare(b)) << c.pos.x << " " << c.pos.z << " " << c.normal.z;
    }
}

TEST(KRCutPlaneParameters, EveryFieldTakesPartInCompare)
{
    for (const SetterCase& c : SetterCases())
    {
        if (std::string(c.pszName) == "Pos" || std::string(c.pszName) == "Normal")
            continue;   // covered as planes above
        SCOPED_TRACE(c.pszName);
        KRCutPlaneParameters a, b;
        c.setNew(b);
        // Takes back the step made by setNew, so that only the field itself can make the records
        // differ.
        b.SetVersion(0);
        EXPECT_FALSE(a.Compare(b));
        EXPECT_FALSE(b.Compare(a));
    }
    KRCutPlaneParameters a, b;
    b.SetPrecomputed(true);
    EXPECT_FALSE(a.Compare(b));
    b.SetPrecomputed(false);
    b.SetPerFrameTransformationMatrices(Translations({1.0}));
    b.SetVersion(0);
    EXPECT_FALSE(a.Compare(b));
    b.SetVersion(1);
    EXPECT_FALSE(a.Compare(b));   // the version alone differs
}

TEST(KRCutPlaneParameters, ComparesRealsRelatively)
{
    KRCutPlaneParameters a, b;
    a.SetGridSpacing(1.0, true);
    b.SetGridSpacing(1.0 + 1e-14, true);
    // After the two threshold calls a and b have both changed twice and stand at version 2, so
    // only the real values decide. A spacing off by 1e-14 of its size counts as equal, one off by
    // 1e-9 does not.
    a.SetRemoveDuplicateNodeDistThreshold(1e-8);
    b.SetRemoveDuplicateNodeDistThreshold(1e-8 * (1.0 + 1e-14));
    EXPECT_TRUE(a.Compare(b));
    b.SetGridSpacing(1.0 + 1e-9, true);
    b.SetVersion(a.GetVersion());
    EXPECT_FALSE(a.Compare(b));
}

TEST(KRCutPlaneParameters, RefusesBadArgumentsWithoutChange)
{
    KRCutPlaneParameters p;
    ExpectAssert([&] { p.SetID(-1); }, "iID >= 0");
    ExpectAssert([&] { p.SetGridSpacing(0.0, false); }, "fSpacing > 0.0f");
    // NaN > 0 is false, so the test for a positive spacing refuses it as well.
    ExpectAssert([&] { p.SetGridSpacing(kNaN, false); }, "fSpacing > 0.0f");
    {
        // While cont lives, a failed assert does not end the call, which shows what the refused
        // setters leave behind. It ends with this block, before the last ExpectAssert needs the
        // usual behaviour again.
        krtest::ContinueOnAssert cont;
        p.SetID(-5);
        p.SetGridSpacing(-1.0, false);
        // With one pointer null the other value is still delivered: the 7 is overwritten with the
        // default 0.
        unsigned char ubCriterion = 7;
        p.GetElementVisibleMask(nullptr, &ubCriterion);
        EXPECT_EQ(0, ubCriterion);
        unsigned char ubMask = 7;
        p.GetElementVisibleMask(&ubMask, nullptr);
        EXPECT_EQ(0, ubMask);
    }
    EXPECT_EQ(-1, p.GetID());
    EXPECT_EQ(0.10000000149011612, p.GetGridSpacing());
    EXPECT_TRUE(p.GetRelativeGridSpacing());
    EXPECT_EQ(0, p.GetVersion());
    ExpectAssert([&] { p.GetElementVisibleMask(nullptr, nullptr); }, "pubElementVisibleMask");
}

TEST(KRCutPlaneParametersPtrArray, FindsTheFirstRecordWithTheId)
{
    KRCutPlaneParametersPtrArray array;
    EXPECT_EQ(-1, array.Find(1));
    KRCutPlaneParameters a, b, c;
    a.SetID(1);
    b.SetID(2);
    c.SetID(2);
    array.Add(&a);
    array.Add(&b);
    array.Add(&c);
    EXPECT_EQ(0, array.Find(1));
    // b at index 1 and c at index 2 share the id 2; the lower index wins.
    EXPECT_EQ(1, array.Find(2));
    EXPECT_EQ(-1, array.Find(3));
    EXPECT_EQ(-1, array.Find(-1));
}
