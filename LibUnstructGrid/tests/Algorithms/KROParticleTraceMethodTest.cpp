/*
 * Checks the base behaviour of trace methods through TestTraceMethod, which is built from an
 * identifier and one setting: lists of referenced results, cloning, comparing, and the asserts on
 * wrong arguments.
 */
#include "Algorithms/KROParticleTraceMethod.h"

#include "Foundation/KROResultIDArray.h"

#include "zvlRef.h"

#include "../Foundation/ExpectAssert.h"
#include "ParticleTraceTestMethod.h"

#include <gtest/gtest.h>

namespace {

using krtest::ExpectAssert;
using krtest::TestTraceMethod;

TEST(KRParticleTraceMethod, BaseReferencesNoFurtherResults)
{
    const zvl::ref<TestTraceMethod> method = new TestTraceMethod(1);
    KRResultIDArray ids;
    // An id is put in first, so the empty array afterwards shows that the call clears its output
    // even when it has nothing to add.
    ids.AddUniqueGrow(KRResultID(3, 0), nullptr);
    EXPECT_EQ(0, method->GetAllReferencedScalarIDs(&ids));
    EXPECT_EQ(0, ids.GetNumItems());
    ids.AddUniqueGrow(KRResultID(4, 1), nullptr);
    EXPECT_EQ(0, method->GetAllReferencedVectorIDs(&ids));
    EXPECT_EQ(0, ids.GetNumItems());
    EXPECT_EQ(1, method->GetMethodID());
}

TEST(KRParticleTraceMethod, ComparesByIdentifierAndSettings)
{
    const zvl::ref<TestTraceMethod> a = new TestTraceMethod(0, 5);
    const zvl::ref<KRParticleTraceMethod> clone = a->Clone();
    // The clone is held by this ref alone.
    EXPECT_EQ(1, clone->refCount());
    EXPECT_TRUE(a->Compare(clone.p()));
    // Same identifier but another setting, then the same setting under another identifier: either
    // difference is enough.
    EXPECT_FALSE(a->Compare(zvl::ref<TestTraceMethod>(new TestTraceMethod(0, 6)).p()));
    EXPECT_FALSE(a->Compare(zvl::ref<TestTraceMethod>(new TestTraceMethod(1, 5)).p()));
}

TEST(KRParticleTraceMethod, MisuseIsReported)
{
    const zvl::ref<TestTraceMethod> a = new TestTraceMethod(0);
    const zvl::ref<TestTraceMethod> b = new TestTraceMethod(1);
    ExpectAssert([&] { a->Copy(b.p()); }, "m_iMethodID == pOther->m_iMethodID");
    ExpectAssert([&] { a->Copy(nullptr); }, "pOther");
    ExpectAssert([&] { a->Compare(nullptr); }, "pOther");
    ExpectAssert([&] { a->SetMethodID(-1); }, "iID >= 0");
    ExpectAssert([&] { a->GetAllReferencedScalarIDs(nullptr); }, "paScalarIDs");
    ExpectAssert([&] { a->GetAllReferencedVectorIDs(nullptr); }, "paVectorIDs");
    // Neither the refused copy nor the refused -1 has changed the identifier.
    EXPECT_EQ(0, a->GetMethodID());
}

} // namespace
