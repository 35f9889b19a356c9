/*
 * Checks the parameter records for cut surfaces, iso surfaces and iso volumes: defaults, version
 * counting, comparison, reference counting and lookup by ID. Apart from the precomputed flag, the
 * setters tested raise the version by one when a value changes and leave it alone otherwise.
 * Compare needs equal versions as well as equal contents, so tests bring two versions level before
 * they check that a difference in contents is noticed. The cut surface record also holds
 * references to its face set and nodes, which are followed through refCount.
 */
#include "../Foundation/ExpectAssert.h"
#include "DataModel/KROCutSurfaceParameters.h"
#include "Foundation/KROIFS.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "DataModel/KROIsoVolumeParameters.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using krtest::ExpectAssert;

TEST(KRFeatureRequestParameters, Defaults)
{
    KRCutSurfaceParameters cut;
    EXPECT_EQ(-1, cut.GetID());
    EXPECT_EQ(KRString(""), cut.GetDescription());
    EXPECT_EQ(nullptr, cut.GetIFS());
    EXPECT_EQ(nullptr, cut.GetNodes());
    EXPECT_TRUE(cut.GetTransformationMatrix().IsIdentity());
    EXPECT_EQ(0, cut.GetVersion());

    KRIsoSurfaceParameters iso;
    EXPECT_EQ(KRString("Iso surface"), iso.GetDescription());
    EXPECT_EQ(0.0, iso.GetIsoScalarValue());
    EXPECT_TRUE(iso.GetUsePerNodeScalarResultForCompute() && iso.GetUsePerNodeScalarResultForMap() &&
                iso.GetUsePerNodeVectorResult());
    EXPECT_EQ(KR_NO_RESULT_ID, iso.GetIsoScalarID());
    EXPECT_FALSE(iso.GetPrecomputed());

    KRIsoVolumeParameters volume;
    EXPECT_EQ(KRString("Iso volume"), volume.GetDescription());
    EXPECT_EQ(0.0, volume.GetMinIsoScalarValue());
    EXPECT_EQ(0.0, volume.GetMaxIsoScalarValue());
    EXPECT_TRUE(volume.GetUsePerNodeScalarResultForCompute());
}

TEST(KRFeatureRequestParameters, SettersStepTheVersionOnlyOnChange)
{
    const KRResultID id(4, 2);
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* name;
        // The first call must leave a new record's version as it is, the second must raise it by
        // one; the exceptions are handled in the loop.
        std::function<void(KRIsoSurfaceParameters&)> same, change;
    };
    // Repeats mostly use the default value, so they change nothing. The NaN case guards against a
    // tolerance test such as fabs(a - b) > eps, which is false for NaN and would miss the change
    // from 0.0.
    const Case cases[] = {
        {"id", [](auto& p) { p.SetID(0); p.SetID(0); }, [](auto& p) { p.SetID(3); }},
        {"iso value", [](auto& p) { p.SetIsoScalarValue(0.0); }, [](auto& p) { p.SetIsoScalarValue(1.5); }},
        {"iso value NaN", [](auto&) {}, [kNaN](auto& p) { p.SetIsoScalarValue(kNaN); }},
        {"iso scalar", [](auto& p) { p.SetIsoScalarID(KR_NO_RESULT_ID); }, [id](auto& p) { p.SetIsoScalarID(id); }},
        {"contour", [](auto& p) { p.SetContourLinesID(KR_NO_RESULT_ID); }, [id](auto& p) { p.SetContourLinesID(id); }},
        {"per node", [](auto& p) { p.SetUsePerNodeVectorResult(true); },
         [](auto& p) { p.SetUsePerNodeVectorResult(false); }},
        {"mask", [](auto& p) { p.SetElementVisibleMask(0, 0); }, [](auto& p) { p.SetElementVisibleMask(4, 4); }},
        {"precomputed keeps the version", [](auto& p) { p.SetPrecomputed(true); }, [](auto&) {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KRIsoSurfaceParameters params;
        const int v0 = params.GetVersion();
        c.same(params);
        const int v1 = params.GetVersion();
        c.change(params);
        // A new record has ID -1, so the first SetID(0) is a real change and just the second is a
        // repeat: one step in all.
        EXPECT_EQ(c.name == std::string("id") ? v0 + 1 : v0, v1);
        // Setting the precomputed flag does alter the record, but its version must stay put, and
        // this case has no second change.
        const bool bChanges = c.name != std::string("precomputed keeps the version");
        EXPECT_EQ(bChanges ? v1 + 1 : v1, params.GetVersion());
    }
    KRIsoSurfaceParameters params;
    ExpectAssert([&] { params.SetID(-2); }, "iID >= 0");
    // The refused ID must not be stored, so the starting -1 is still there.
    EXPECT_EQ(-1, params.GetID());
    ExpectAssert([&] { params.GetElementVisibleMask(nullptr, nullptr); }, "pubElementVisibleMask");
}

TEST(KRFeatureRequestParameters, CompareVersionFirstAndIsoValuesRelatively)
{
    KRIsoSurfaceParameters a;
    a.SetIsoScalarValue(1.0);
    KRIsoSurfaceParameters b(a);
    EXPECT_TRUE(a.Compare(b));
    EXPECT_EQ(0, b.refCount()) << "a copy starts unreferenced";
    b.SetIsoScalarValue(1.0 + 1e-13);
    // The setter had put b one version ahead; assignment copies the version along with the value,
    // so the two compare equal again.
    b = a;
    EXPECT_TRUE(a.Compare(b));
    KRIsoSurfaceParameters close(a);
    close.SetIsoScalarValue(1.0 + 1e-13);
    // Even a change of 1e-13 counts as a step in the setter, so a needs one step as well to reach
    // the same version.
    a.IncreaseVersion();
    EXPECT_TRUE(a.Compare(close)) << "1e-13 apart compare equal at the same version";
    KRIsoSurfaceParameters far(a);
    far.SetIsoScalarValue(1.0001);
    far.IncreaseVersion();
    a.IncreaseVersion();
    // The copy started level with a, then gained one step from the setter and one by hand, so a
    // takes two. With versions equal, the value alone can make Compare fail.
    a.IncreaseVersion();
    EXPECT_EQ(a.GetVersion(), far.GetVersion());
    EXPECT_FALSE(a.Compare(far));
    KRIsoSurfaceParameters precomputed(a);
    // This setter leaves the version alone, so the flag is the one difference and no levelling is
    // needed.
    precomputed.SetPrecomputed(true);
    EXPECT_FALSE(a.Compare(precomputed));

    KRIsoVolumeParameters v1;
    v1.SetMinIsoScalarValue(2.0);
    v1.SetMaxIsoScalarValue(1.0);
    KRIsoVolumeParameters v2(v1);
    EXPECT_TRUE(v1.Compare(v2));
    v2.SetMaxIsoScalarValue(3.0);
    // Makes up for the step v2 took in its setter, so that the maximum is what differs.
    v1.IncreaseVersion();
    EXPECT_FALSE(v1.Compare(v2));
}

TEST(KRFeatureRequestParameters, CutSurfaceHoldsItsFaceSetAndNodes)
{
    KRIFS* pIFS = new KRIFS;
    KRIFS* pOther = new KRIFS;
    KRNodes* pNodes = new KRNodes(false, false);
    // The test keeps a reference of its own to all three objects, so they outlive the records and
    // their counts can still be read at the end.
    pIFS->addRef();
    pOther->addRef();
    pNodes->addRef();
    {
        KRCutSurfaceParameters cut;
        cut.SetIFS(pIFS);
        cut.SetNodes(pNodes);
        // One step for the face set and one for the nodes.
        EXPECT_EQ(2, cut.GetVersion());
        EXPECT_EQ(2, pIFS->refCount());
        cut.SetIFS(pIFS);
        EXPECT_EQ(2, cut.GetVersion()) << "the same face set changes nothing";

        KRCutSurfaceParameters copy(cut);
        // Held by the test, cut and copy.
        EXPECT_EQ(3, pIFS->refCount());
        EXPECT_TRUE(copy.Compare(cut));

        KRCutSurfaceParameters target;
        target.SetIFS(pOther);
        EXPECT_EQ(2, pOther->refCount());
        target = cut;
        // Assignment gives up the target's old face set, leaving the test's reference, and takes
        // one on the new set: test, cut, copy and target make 4.
        EXPECT_EQ(1, pOther->refCount());
        EXPECT_EQ(4, pIFS->refCount());

        // Mended: assignment released the target's face set and nodes before
        // taking them again, so a record assigned to itself freed them.
        KRCutSurfaceParameters& self = target;
        target = self;
        EXPECT_EQ(4, pIFS->refCount());
        EXPECT_EQ(pIFS, target.GetIFS());
        EXPECT_EQ(pNodes, target.GetNodes());

        cut.SetIFS(nullptr);
        // Clearing the pointer drops the reference, and it counts as a change like any other.
        EXPECT_EQ(3, pIFS->refCount());
        EXPECT_EQ(3, cut.GetVersion());

        KRCutSurfaceParameters distinct(copy);
        distinct.SetIFS(pOther);
        // Brings copy level with distinct, which took one step in SetIFS. Both face sets are newly
        // made, so they differ by pointer and not by contents.
        copy.IncreaseVersion();
        EXPECT_FALSE(copy.Compare(distinct)) << "equal contents in another face set differ";

        KRMatrix4 moved;
        moved.LoadIdentity();
        const int v = copy.GetVersion();
        copy.SetTransformationMatrix(moved);
        // A record starts with the identity matrix, so setting another identity is no change;
        // matrices are compared by value.
        EXPECT_EQ(v, copy.GetVersion());
        moved.v[12] = 1.0;
        copy.SetTransformationMatrix(moved);
        EXPECT_EQ(v + 1, copy.GetVersion());
    }
    // All the records are gone by now, so a higher count would mean a leaked reference and a lower
    // one a release too many.
    EXPECT_EQ(1, pIFS->refCount());
    EXPECT_EQ(1, pOther->refCount());
    EXPECT_EQ(1, pNodes->refCount());
    pIFS->release();
    pOther->release();
    pNodes->release();
}

TEST(KRFeatureRequestParameters, PointerArraysFindByID)
{
    KRIsoSurfaceParameters a;
    KRIsoSurfaceParameters b;
    a.SetID(3);
    b.SetID(5);
    KRIsoSurfaceParametersPtrArray array;
    // The null entry comes first, so Find has to step over it without reading an ID, yet it still
    // counts as a position: b is at index 2.
    array.Add(nullptr);
    array.Add(&a);
    array.Add(&b);
    EXPECT_EQ(2, array.Find(5));
    EXPECT_EQ(-1, array.Find(4));
}

} // namespace
