/*
 * Checks the settings of one particle trace and the version number that tells when they have
 * changed. SetDefault gives the starting state at version 0, setters raise the version when a
 * value really changes, and Compare looks at version, settings and method together. Copy and Clone
 * carry the version along but leave out the maximum time, and they share or clone the method as
 * asked. A table with an entry for each of the plain setters drives both the version test and the
 * comparison test.
 */
#include "Algorithms/KROParticleTraceParameters.h"

#include "Algorithms/KROParticleTraceMethod.h"

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "ParticleTraceTestMethod.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace {

using krtest::ExpectAssert;
using krtest::TestTraceMethod;

TEST(KRParticleTraceParameters, ConstructionAndDefaults)
{
    KRParticleTraceParameters params;
    // A newly built object is not yet in the default state: it has no method and a limit of zero
    // points until SetDefault is called.
    EXPECT_EQ(nullptr, params.GetMethod());
    EXPECT_EQ(0, params.GetMaxNumPoints());
    EXPECT_EQ(0.0, params.GetPointOnSurfaceThreshold());
    EXPECT_EQ(0, params.GetNumExtrapolateIterations());
    EXPECT_EQ(0.0, params.GetExtrapolateLengthRatio());
    EXPECT_EQ(DBL_MAX, params.GetMaxTime());
    EXPECT_TRUE(params.GetForward());
    EXPECT_TRUE(params.GetBackward());
    EXPECT_TRUE(params.GetExtrapolateOutOfPart());
    EXPECT_FALSE(params.IsTransientTrace());
    EXPECT_EQ(KR_NO_RESULT_ID, params.GetVectorID());
    EXPECT_EQ(KR_NO_RESULT_ID, params.GetMapScalarID());
    EXPECT_EQ(KR_ZERO_VEC, params.GetStartPosition());
    EXPECT_EQ(KRString(""), params.GetDescription());
    EXPECT_EQ(0, params.GetVersion());

    const zvl::ref<TestTraceMethod> method = new TestTraceMethod(1);
    // These values are moved away from their defaults so that SetDefault has something to reset.
    // The version these setters raised must return to 0 as well.
    params.SetVectorID(KRResultID(4, 0));
    params.SetStartPosition(KRVector(1.0, 2.0, 3.0));
    params.SetMaxTime(7.0);
    params.SetForward(false);
    EXPECT_TRUE(params.SetDefault(method.p()));
    EXPECT_EQ(method.p(), params.GetMethod());
    // One reference is the local one and the other belongs to the parameters. SetDefault(nullptr)
    // further down gives the second one back.
    EXPECT_EQ(2, method->refCount());
    EXPECT_EQ(1, params.GetMethodID());
    EXPECT_EQ(5000, params.GetMaxNumPoints());
    EXPECT_EQ(DBL_MAX, params.GetMaxTime());
    // This and the ratio below are the floats 1e-6 and 0.2 widened to double, so the plain double
    // literals would not compare equal.
    EXPECT_EQ(9.999999974752427e-7, params.GetPointOnSurfaceThreshold());
    EXPECT_EQ(20, params.GetNumExtrapolateIterations());
    EXPECT_EQ(0.20000000298023224, params.GetExtrapolateLengthRatio());
    EXPECT_TRUE(params.GetForward());
    EXPECT_TRUE(params.GetBackward());
    EXPECT_TRUE(params.GetExtrapolateOutOfPart());
    EXPECT_EQ(KR_ZERO_VEC, params.GetStartPosition());
    EXPECT_EQ(KRResultID(4, 0), params.GetVectorID());   // result ids stay
    EXPECT_EQ(0, params.GetVersion());

    EXPECT_TRUE(params.SetDefault(nullptr));
    EXPECT_EQ(1, method->refCount());
}

// Each setter with a value that differs from the default state, and a check
// that it arrived.
struct SetterRow
{
    std::string name;
    // Writes the value that SetDefault has already set, or one within tolerance of it, so the
    // version must not move.
    std::function<void(KRParticleTraceParameters&)> setDefaultValue;
    std::function<void(KRParticleTraceParameters&)> setOther;
    std::function<bool(const KRParticleTraceParameters&)> hasOther;
};

std::vector<SetterRow> SetterRows()
{
    using P = KRParticleTraceParameters;
    // The threshold and ratio rows write their defaults off by a relative 1e-13, which these
    // setters must treat as no change. The comparison test looks for the name "max time", so that
    // text has to stay the same in both places. A new setting is covered by the two table tests
    // only once it has a row here.
    return {
            {"description", [](P& p) { p.SetDescription(KRString("")); }, [](P& p) { p.SetDescription(KRString("a")); },
             [](const P& p) { return p.GetDescription() == KRString("a"); }},
            {"start position", [](P& p) { p.SetStartPosition(KR_ZERO_VEC); },
             [](P& p) { p.SetStartPosition(KR_UNIT_VEC); }, [](const P& p) { return p.GetStartPosition() == KR_UNIT_VEC; }},
            {"start velocity", [](P& p) { p.SetStartVelocity(KR_ZERO_VEC); },
             [](P& p) { p.SetStartVelocity(KR_XAXIS_VEC); },
             [](const P& p) { return p.GetStartVelocity() == KR_XAXIS_VEC; }},
            {"forward", [](P& p) { p.SetForward(true); }, [](P& p) { p.SetForward(false); },
             [](const P& p) { return !p.GetForward(); }},
            {"backward", [](P& p) { p.SetBackward(true); }, [](P& p) { p.SetBackward(false); },
             [](const P& p) { return !p.GetBackward(); }},
            {"points", [](P& p) { p.SetMaxNumPoints(5000); }, [](P& p) { p.SetMaxNumPoints(10); },
             [](const P& p) { return p.GetMaxNumPoints() == 10; }},
            {"vector", [](P& p) { p.SetVectorID(KR_NO_RESULT_ID); }, [](P& p) { p.SetVectorID(KRResultID(2, -1)); },
             [](const P& p) { return p.GetVectorID() == KRResultID(2, -1); }},
            {"map scalar", [](P& p) { p.SetMapScalarID(KR_NO_RESULT_ID); },
             [](P& p) { p.SetMapScalarID(KRResultID(-1, 3)); },
             [](const P& p) { return p.GetMapScalarID() == KRResultID(-1, 3); }},
            {"threshold", [](P& p) { p.SetPointOnSurfaceThreshold(9.999999974752427e-7 * (1.0 + 1e-13)); },
             [](P& p) { p.SetPointOnSurfaceThreshold(1e-5); },
             [](const P& p) { return p.GetPointOnSurfaceThreshold() == 1e-5; }},
            {"extrapolate", [](P& p) { p.SetExtrapolateOutOfPart(true); }, [](P& p) { p.SetExtrapolateOutOfPart(false); },
             [](const P& p) { return !p.GetExtrapolateOutOfPart(); }},
            {"iterations", [](P& p) { p.SetNumExtrapolateIterations(20); }, [](P& p) { p.SetNumExtrapolateIterations(3); },
             [](const P& p) { return p.GetNumExtrapolateIterations() == 3; }},
            {"ratio", [](P& p) { p.SetExtrapolateLengthRatio(0.20000000298023224 * (1.0 - 1e-13)); },
             [](P& p) { p.SetExtrapolateLengthRatio(0.5); },
             [](const P& p) { return p.GetExtrapolateLengthRatio() == 0.5; }},
            {"max time", [](P& p) { p.SetMaxTime(DBL_MAX); }, [](P& p) { p.SetMaxTime(2.0); },
             [](const P& p) { return p.GetMaxTime() == 2.0; }},
            {"transient", [](P& p) { p.SetTransientTrace(false); }, [](P& p) { p.SetTransientTrace(true); },
             [](const P& p) { return p.IsTransientTrace(); }},
    };
}

TEST(KRParticleTraceParameters, OnlyEffectiveChangesRaiseTheVersion)
{
    const zvl::ref<TestTraceMethod> method = new TestTraceMethod;
    for (const SetterRow& row : SetterRows())
    {
        // Each row gets a fresh object, so the version counts the calls of this one setter only.
        KRParticleTraceParameters params;
        params.SetDefault(method.p());
        row.setDefaultValue(params);
        EXPECT_EQ(0, params.GetVersion()) << row.name;
        row.setOther(params);
        EXPECT_TRUE(row.hasOther(params)) << row.name;
        EXPECT_EQ(1, params.GetVersion()) << row.name;
        // The same value a second time is no change, so the version stays at 1.
        row.setOther(params);
        EXPECT_EQ(1, params.GetVersion()) << row.name;
    }
}

TEST(KRParticleTraceParameters, CompareSeesEveryComparedSetting)
{
    const zvl::ref<TestTraceMethod> method = new TestTraceMethod;
    for (const SetterRow& row : SetterRows())
    {
        KRParticleTraceParameters changed, same;
        changed.SetDefault(method.p());
        same.SetDefault(method.p());
        row.setOther(changed);
        // The other setter has raised the first object to version 1. Raising this one by hand
        // makes the versions equal, so a false answer can only come from the setting itself.
        same.IncreaseVersion();   // equal versions, one setting apart
        // The maximum time is not compared.
        EXPECT_EQ(row.name == "max time", changed.Compare(same)) << row.name;
        EXPECT_EQ(row.name == "max time", same.Compare(changed)) << row.name;
        // Now both have the same setting, but this object is at version 2 and the other at 1.
        // Compare must refuse on that alone, for the maximum time too, until the other is raised
        // to 2.
        row.setOther(same);
        EXPECT_FALSE(changed.Compare(same)) << row.name;   // versions now differ
        changed.IncreaseVersion();
        EXPECT_TRUE(changed.Compare(same)) << row.name;
    }
}

TEST(KRParticleTraceParameters, NewMethodRaisesTheVersion)
{
    // Pins a mended fault: SetMethod left the version alone, so the frame set,
    // which recomputes a trace only when versions differ, kept traces of the
    // old method after a group pushed a new one.
    const zvl::ref<TestTraceMethod> first = new TestTraceMethod(0);
    const zvl::ref<TestTraceMethod> second = new TestTraceMethod(1);
    KRParticleTraceParameters params;
    params.SetDefault(first.p());
    // Setting the method already held changes nothing and must not raise the version.
    params.SetMethod(first.p());
    EXPECT_EQ(0, params.GetVersion());
    params.SetMethod(second.p());
    EXPECT_EQ(1, params.GetVersion());
    EXPECT_EQ(1, params.GetMethodID());
    // The old method is left with the local reference only, while the new one is held both here
    // and by the parameters.
    EXPECT_EQ(1, first->refCount());
    EXPECT_EQ(2, second->refCount());
    ExpectAssert([&] { params.SetMethod(nullptr); }, "pMethod");
    // The refused null leaves the present method in place.
    EXPECT_EQ(second.p(), params.GetMethod());
}

TEST(KRParticleTraceParameters, ZeroRatioSwitchesExtrapolationOff)
{
    KRParticleTraceParameters params;
    params.SetDefault(nullptr);
    // A group pushes its double 0.2, which differs from the widened float default.
    params.SetExtrapolateLengthRatio(0.2);
    // The two values are about 3e-9 apart, far more than the relative 1e-13 that counts as equal,
    // so the new ratio is stored and the version rises.
    EXPECT_EQ(0.2, params.GetExtrapolateLengthRatio());
    EXPECT_EQ(1, params.GetVersion());

    // The ratio and the extrapolation flag both change here, yet the version rises by one step
    // only.
    params.SetExtrapolateLengthRatio(0.0);
    EXPECT_FALSE(params.GetExtrapolateOutOfPart());
    EXPECT_EQ(2, params.GetVersion());
    params.SetExtrapolateLengthRatio(1e-70);   // zero as well, and still a change
    EXPECT_EQ(0.0, params.GetExtrapolateLengthRatio());
    EXPECT_EQ(3, params.GetVersion());

    // A new ratio above zero switches extrapolation on again, with no call to
    // SetExtrapolateOutOfPart.
    params.SetExtrapolateLengthRatio(0.3);
    EXPECT_TRUE(params.GetExtrapolateOutOfPart());
    params.SetExtrapolateOutOfPart(false);
    const int iVersion = params.GetVersion();
    // The ratio is the one already stored, so the call has no effect and the flag switched off
    // just before stays off.
    params.SetExtrapolateLengthRatio(0.3);
    EXPECT_FALSE(params.GetExtrapolateOutOfPart());
    EXPECT_EQ(iVersion, params.GetVersion());
    // A ratio that really changes overrides the explicit switch-off, again with a single version
    // step for both values.
    params.SetExtrapolateLengthRatio(0.4);
    EXPECT_TRUE(params.GetExtrapolateOutOfPart());
    EXPECT_EQ(iVersion + 1, params.GetVersion());
}

TEST(KRParticleTraceParameters, NaNMaxTimeIsAlwaysAChange)
{
    KRParticleTraceParameters params;
    // NaN is not equal to itself, so the second call counts as a change just as the first one
    // does.
    params.SetMaxTime(std::numeric_limits<double>::quiet_NaN());
    params.SetMaxTime(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(2, params.GetVersion());
}

TEST(KRParticleTraceParameters, NegativePointCountIsRefused)
{
    KRParticleTraceParameters params;
    params.SetDefault(nullptr);
    // The refused value must leave both the earlier limit and the version untouched.
    ExpectAssert([&] { params.SetMaxNumPoints(-1); }, "iMaxNumPoints >= 0");
    EXPECT_EQ(5000, params.GetMaxNumPoints());
    EXPECT_EQ(0, params.GetVersion());
}

TEST(KRParticleTraceParameters, CloneKeepsTheVersionButNotTheMaximumTime)
{
    const zvl::ref<TestTraceMethod> method = new TestTraceMethod(0, 4);
    KRParticleTraceParameters params;
    params.SetDefault(method.p());
    params.SetMaxTime(12.0);
    params.SetMapScalarID(KRResultID(5, 1));
    params.SetDescription(KRString("seed"));

    // Clone hands over a raw pointer that the caller has to delete, hence the unique_ptr. With
    // false the copy shares the method object.
    const std::unique_ptr<KRParticleTraceParameters> shared(params.Clone(false));
    EXPECT_EQ(DBL_MAX, shared->GetMaxTime());
    EXPECT_EQ(params.GetVersion(), shared->GetVersion());
    EXPECT_EQ(KRResultID(5, 1), shared->GetMapScalarID());
    EXPECT_EQ(method.p(), shared->GetMethod());
    // Equal although the maximum times are 12.0 and DBL_MAX, because Compare leaves that setting
    // out.
    EXPECT_TRUE(params.Compare(*shared));
    shared->SetForward(false);
    EXPECT_FALSE(params.Compare(*shared));

    const std::unique_ptr<KRParticleTraceParameters> own(params.Clone(true));
    // An ASSERT, because the write below would reach the original's method if the two were still
    // shared.
    ASSERT_NE(method.p(), own->GetMethod());
    EXPECT_TRUE(params.Compare(*own));
    // Changes the method behind the parameters' back, so no version rises and only the comparison
    // of the methods can notice it.
    static_cast<TestTraceMethod*>(own->GetMethod())->m_iSetting = 9;
    EXPECT_EQ(4, method->m_iSetting);
    EXPECT_FALSE(params.Compare(*own));   // versions equal, methods not
}

TEST(KRParticleTraceParameters, CopyTakesEverythingButTheMaximumTime)
{
    const zvl::ref<TestTraceMethod> method = new TestTraceMethod;
    KRParticleTraceParameters source;
    source.SetDefault(method.p());
    source.SetStartPosition(KRVector(1.0, 1.0, 0.0));
    source.SetTransientTrace(true);
    source.SetMaxTime(3.0);
    KRParticleTraceParameters target;
    // The target has a maximum time of its own, which must survive the copy instead of giving way
    // to the source's 3.0.
    target.SetMaxTime(8.0);
    target.Copy(source, false);
    EXPECT_EQ(8.0, target.GetMaxTime());
    EXPECT_EQ(source.GetVersion(), target.GetVersion());
    EXPECT_TRUE(target.IsTransientTrace());
    EXPECT_EQ(KRVector(1.0, 1.0, 0.0), target.GetStartPosition());
    EXPECT_EQ(method.p(), target.GetMethod());
    // Source and target are the same object here, so the method must still be available for
    // cloning when the old reference is given up.
    target.Copy(target, true);   // its own method, cloned
    EXPECT_NE(method.p(), target.GetMethod());
    // The local reference and the source's remain. The target has swapped its share for the clone.
    EXPECT_EQ(2, method->refCount());
}

TEST(KRParticleTraceParameters, MissingMethodsAreReported)
{
    KRParticleTraceParameters none;
    KRParticleTraceParameters withMethod;
    withMethod.SetDefault(zvl::ref<TestTraceMethod>(new TestTraceMethod).p());
    none.SetDefault(nullptr);
    // The reported condition tells which side lacks a method: first the object itself, then the
    // one it is compared with.
    ExpectAssert([&] { static_cast<void>(none.Compare(withMethod)); }, "m_pMethod");
    ExpectAssert([&] { static_cast<void>(withMethod.Compare(none)); }, "other.m_pMethod");
    ExpectAssert([&] { none.GetMethodID(); }, "m_pMethod");
    ExpectAssert([&] { withMethod.Copy(none, true); }, "other.m_pMethod");

    // With asserts allowed to continue, the fallbacks show: Compare answers false and the
    // identifier is -1. Copy leaves the target without a method rather than with its old one.
    krtest::ContinueOnAssert continueOnAssert;
    EXPECT_FALSE(none.Compare(withMethod));
    EXPECT_EQ(-1, none.GetMethodID());
    withMethod.Copy(none, true);
    EXPECT_EQ(nullptr, withMethod.GetMethod());
}

} // namespace
