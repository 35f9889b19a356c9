/*
 * Checks the reference count that KRRefCountClass keeps inside the object, driven through zvl::ref
 * and zvl::cref, through direct member calls and through the static Safe functions. Each test
 * passes the address of a local int to Counted, whose destructor increments it, so the test can
 * still read the result once the object is gone. The misuse tests expect a failed assertion to
 * throw std::logic_error, unless a krtest::ContinueOnAssert is in scope; then the call carries on
 * and the logged text is inspected.
 */
#include "Foundation/KROBaseAPI.h"

#include "EngineTestSupport.h"
#include "LogTestSupport.h"
#include "zvlLogEvent.h"
#include "zvlRef.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Counts how often each instance's destructor ran, through a counter that
// outlives the object.
class Counted : public KRRefCountClass
{
public:
    explicit Counted(int* piDestroyed, int iValue = 0) : m_piDestroyed(piDestroyed), m_iValue(iValue) {}
    ~Counted() override { ++*m_piDestroyed; }

    int Value() const { return m_iValue; }
    void SetValue(int iValue) { m_iValue = iValue; }

private:
    int* m_piDestroyed;
    int m_iValue;
};

// The texts of the assertion lines logged while the capture lives.
std::vector<std::string> Lines(const logtest::CaptureLogger& capture)
{
    std::vector<std::string> lines;
    for (const zvl::LogEvent& e : capture.events()) lines.push_back(e.message().toStdString());
    return lines;
}

TEST(KRRefCountClass, LastSmartPointerDeletesObjectOnce)
{
    int iDestroyed = 0;
    {
        zvl::ref<Counted> first(new Counted(&iDestroyed));
        EXPECT_EQ(first->refCount(), 1);
        {
            zvl::ref<Counted> second = first;
            zvl::cref<Counted> readOnly(first.p());
            zvl::ref<KRRefCountClass> asBase(first.p());
            // The count lives in the object, so holders built from the raw pointer join the same
            // count: first, second, readOnly and asBase make 4.
            EXPECT_EQ(first->refCount(), 4);
        }
        EXPECT_EQ(first->refCount(), 1);
        EXPECT_EQ(iDestroyed, 0);

        // A move hands over the existing reference, so the count stays 1 and the block's end
        // releases it once.
        zvl::ref<Counted> moved(std::move(first));
        EXPECT_EQ(moved->refCount(), 1);
        EXPECT_EQ(iDestroyed, 0);
    }
    EXPECT_EQ(iDestroyed, 1);
}

TEST(KRRefCountClass, ConstHolderKeepsObjectAlive)
{
    int iDestroyed = 0;
    zvl::cref<Counted> readOnly;
    {
        zvl::ref<Counted> owner(new Counted(&iDestroyed, 7));
        // The const holder must take its reference before owner goes out of scope, otherwise the
        // object would die at the closing brace.
        readOnly = owner.p();
    }
    EXPECT_EQ(iDestroyed, 0);
    EXPECT_EQ(readOnly->Value(), 7);
    readOnly = nullptr;
    EXPECT_EQ(iDestroyed, 1);
}

TEST(KRRefCountClass, MembersReturnCounts)
{
    int iDestroyed = 0;
    Counted* p = new Counted(&iDestroyed);
    EXPECT_EQ(p->refCount(), 0);
    EXPECT_EQ(p->addRef(), 1);
    EXPECT_EQ(p->addRef(), 2);
    EXPECT_EQ(p->release(), 1);
    EXPECT_EQ(iDestroyed, 0);
    // The release that reaches 0 deletes the object, so p is dangling from here on.
    EXPECT_EQ(p->release(), 0);
    EXPECT_EQ(iDestroyed, 1);
}

TEST(KRRefCountClass, StaticsTolerateNullAndCount)
{
    EXPECT_EQ(KRRefCountClass::SafeAddRef(nullptr), 0);
    EXPECT_EQ(KRRefCountClass::SafeRelease(nullptr), 0);
    EXPECT_EQ(KRRefCountClass::SafeGetRefCount(nullptr), 0);

    int iDestroyed = 0;
    // Counting works through a pointer to const, which is what lets a cref keep an object alive.
    const Counted* p = new Counted(&iDestroyed);
    EXPECT_EQ(KRRefCountClass::SafeGetRefCount(p), 0);
    EXPECT_EQ(KRRefCountClass::SafeAddRef(p), 1);
    EXPECT_EQ(KRRefCountClass::SafeAddRef(p), 2);
    EXPECT_EQ(KRRefCountClass::SafeGetRefCount(p), 2);
    EXPECT_EQ(KRRefCountClass::SafeRelease(p), 1);
    EXPECT_EQ(KRRefCountClass::SafeRelease(p), 0);
    EXPECT_EQ(iDestroyed, 1);
}

TEST(KRRefCountClass, CopyStartsUnreferencedAndAssignmentKeepsCount)
{
    int iDestroyed = 0;
    zvl::ref<Counted> a(new Counted(&iDestroyed, 1));
    zvl::ref<Counted> a2 = a;
    zvl::ref<Counted> a3 = a;
    ASSERT_EQ(a->refCount(), 3);

    zvl::ref<Counted> copy(new Counted(*a));
    EXPECT_EQ(copy->refCount(), 1);
    EXPECT_EQ(copy->Value(), 1);

    // Only the value is assigned, 2 becoming 1. Had b also taken over the count of 3, its single
    // holder could never bring it to 0.
    zvl::ref<Counted> b(new Counted(&iDestroyed, 2));
    *b = *a;
    EXPECT_EQ(b->refCount(), 1);
    EXPECT_EQ(b->Value(), 1);
    EXPECT_EQ(a->refCount(), 3);
}

TEST(KRRefCountClass, ReleasingUnreferencedObjectIsReportedWithoutDeleting)
{
    int iDestroyed = 0;
    // The object is on the stack, so a release that deleted it would be invalid.
    Counted object(&iDestroyed);
    EXPECT_THROW(object.release(), std::logic_error);
    EXPECT_THROW(KRRefCountClass::SafeRelease(&object), std::logic_error);
    EXPECT_EQ(object.refCount(), 0);

    {
        krtest::ContinueOnAssert cont;
        logtest::CaptureLogger capture("qln.zvl");
        // The count goes from 0 to -1, and the addRef that follows brings it back to 0 without
        // logging a second line.
        EXPECT_EQ(object.release(), -1);   // reported, decremented, not deleted
        EXPECT_EQ(object.addRef(), 0);
        ASSERT_EQ(Lines(capture).size(), 1u);
        EXPECT_NE(Lines(capture)[0].find("m_refCount > 0"), std::string::npos);
    }
    EXPECT_EQ(iDestroyed, 0);
}

// Pins a mended fault: the destructor's assertion threw under the throw action.
TEST(KRRefCountClass, DestroyingReferencedObjectIsReportedWithoutThrowing)
{
    int iDestroyed = 0;
    Counted* p = new Counted(&iDestroyed);
    p->addRef();

    logtest::CaptureLogger capture("qln.zvl");
    // Deleting directly bypasses release while the count is 1. Destructors are noexcept by
    // default, so an exception leaving one would end the process.
    EXPECT_NO_THROW(delete p);
    EXPECT_EQ(iDestroyed, 1);
    ASSERT_EQ(Lines(capture).size(), 1u);
    EXPECT_NE(Lines(capture)[0].find("m_refCount == 0"), std::string::npos);
}

TEST(KRRefCountClass, ConcurrentHoldersDeleteOnce)
{
    int iDestroyed = 0;
    {
        zvl::ref<Counted> owner(new Counted(&iDestroyed));
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
        {
            // The lambda captures owner by reference and adds no count, so the threads must be
            // joined before owner leaves its block.
            threads.emplace_back([&owner] {
                for (int i = 0; i < 20000; ++i)
                {
                    // Each pass adds two references and drops both. With four threads the count
                    // moves between 1 and 9, and a lost update would show as a final count other
                    // than 1.
                    zvl::cref<Counted> holder(owner.p());
                    KRRefCountClass::SafeAddRef(holder.p());
                    KRRefCountClass::SafeRelease(holder.p());
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(owner->refCount(), 1);
        EXPECT_EQ(iDestroyed, 0);
    }
    EXPECT_EQ(iDestroyed, 1);
}

} // namespace
