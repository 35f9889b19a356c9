/*
 * Checks the counting smart pointers zvl::ref and zvl::cref by watching two things: the count kept
 * inside the object, and how often its destructor has run. Objects start at a count of 0, each
 * non-null pointer adds one, and the release that brings the count back to 0 deletes. Each test
 * owns the deletion counter and declares it first, so it outlives the objects that write to it.
 */
#include "zvlObject.h"
#include "zvlRef.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>
#include <vector>
#include <stdexcept>
#include <utility>

namespace {

// Counts destructor runs, so a test sees an object deleted exactly once.
struct Tracked : public zvl::Object
{
    explicit Tracked(int* deletions) : m_deletions(deletions) {}
    ~Tracked() override { ++*m_deletions; }
    int* m_deletions;
};

struct DerivedTracked : public Tracked
{
    using Tracked::Tracked;
};

// An engine-style base that is not a zvl::Object: its own count, deleting
// itself at the last release. The smart pointer must only call addRef and
// release on it.
class SelfDeleting
{
public:
    explicit SelfDeleting(int* deletions) : m_deletions(deletions) {}
    virtual ~SelfDeleting() { ++*m_deletions; }
    int addRef() const { return ++m_count; }
    int release() const
    {
        const int left = --m_count;
        // `left` is read beforehand because m_count no longer exists after the delete.
        if (left == 0) delete this;
        return left;
    }
    int refCount() const { return m_count; }

private:
    // Mutable because addRef() and release() are const, which lets a cref count a const object.
    mutable int m_count = 0;
    int* m_deletions;
};

TEST(Ref, LastReleaseDeletesObjectOnce)
{
    int deletions = 0;
    {
        zvl::ref<Tracked> a = new Tracked(&deletions);
        EXPECT_EQ(a->refCount(), 1);
        {
            zvl::ref<Tracked> b = a;
            zvl::cref<Tracked> c = a;
            EXPECT_EQ(a->refCount(), 3);
            // A move hands over b's reference instead of adding one: the three holders are now a,
            // c and moved.
            zvl::ref<Tracked> moved = std::move(b);
            EXPECT_TRUE(b.isNull());
            EXPECT_EQ(a->refCount(), 3);
        }
        EXPECT_EQ(a->refCount(), 1);
        EXPECT_EQ(deletions, 0);
    }
    EXPECT_EQ(deletions, 1);
}

TEST(Ref, AssignmentReleasesOldAndSurvivesSelfAssignment)
{
    int deletions = 0;
    zvl::ref<Tracked> a = new Tracked(&deletions);
    zvl::ref<Tracked>& alias = a;
    // With a count of 1, releasing the old object before taking the new reference would delete the
    // very object being assigned, both here and through the raw pointer below.
    a = alias;
    a = a.p();
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(a->refCount(), 1);

    a = new Tracked(&deletions);
    EXPECT_EQ(deletions, 1);
    a = nullptr;
    EXPECT_EQ(deletions, 2);
    EXPECT_TRUE(a.isNull());
}

TEST(Ref, ConvertsFromDerivedAndToConst)
{
    int deletions = 0;
    {
        zvl::ref<DerivedTracked> derived = new DerivedTracked(&deletions);
        zvl::ref<Tracked> base = derived;
        zvl::cref<Tracked> constBase = derived;
        EXPECT_EQ(derived->refCount(), 3);
        EXPECT_TRUE(base == derived);
        EXPECT_TRUE(constBase == base);
    }
    EXPECT_EQ(deletions, 1);
}

TEST(Ref, HoldsSelfDeletingBaseWithoutDeletingItself)
{
    int deletions = 0;
    SelfDeleting* raw = new SelfDeleting(&deletions);
    raw->addRef();   // a raw holder's reference
    {
        zvl::ref<SelfDeleting> r = raw;
        zvl::cref<SelfDeleting> c = raw;
        EXPECT_EQ(raw->refCount(), 3);
    }
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(raw->refCount(), 1);
    {
        // The count goes 1, 2 with `last`, 1 after the raw release, then 0 at the closing brace,
        // where the object deletes itself. `raw` dangles from there on.
        zvl::ref<SelfDeleting> last = raw;
        raw->release();
    }
    EXPECT_EQ(deletions, 1);
}

TEST(Ref, OrdersAndComparesByAddress)
{
    int deletions = 0;
    zvl::ref<Tracked> a = new Tracked(&deletions);
    zvl::ref<Tracked> b = new Tracked(&deletions);
    zvl::ref<Tracked> null;
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(null.notNull());
    EXPECT_TRUE(null == nullptr);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a == a.p());
    // std::less orders pointers to unrelated objects, which the built-in < doesn't promise.
    EXPECT_EQ(a < b, std::less<const void*>()(a.p(), b.p()));
    EXPECT_NE(a < b, b < a);

    std::set<zvl::ref<Tracked>> set;
    set.insert(a);
    set.insert(b);
    set.insert(a);
    EXPECT_EQ(set.size(), 2u);
    // One reference from `a` and one from the set's key; the repeated insert left none behind.
    EXPECT_EQ(a->refCount(), 2);
    set.clear();
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(&*a, a.p());
}

TEST(Ref, CopiedObjectStartsUnreferenced)
{
    int deletions = 0;
    zvl::ref<Tracked> a = new Tracked(&deletions);
    zvl::ref<Tracked> b = new Tracked(&deletions);
    zvl::ref<Tracked> keep = b;
    Tracked copy(*a);
    // The count belongs to the object, not to its value. Had `copy` or `*b` taken over a's count
    // of 1, the number would no longer match the pointers held, and *b could be deleted while
    // still in use.
    EXPECT_EQ(copy.refCount(), 0);
    *b = *a;
    EXPECT_EQ(b->refCount(), 2);
}

TEST(Ref, ReleaseWithoutReferenceIsRefused)
{
    int deletions = 0;
    Tracked* t = new Tracked(&deletions);
    // The refused release must leave the count at 0, which the addRef() below confirms by
    // returning 1.
    EXPECT_THROW(t->release(), std::logic_error);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(t->addRef(), 1);
    EXPECT_EQ(t->release(), 0);
    EXPECT_EQ(deletions, 1);
}

TEST(Ref, CountIsSafeAcrossThreads)
{
    int deletions = 0;
    zvl::ref<Tracked> shared = new Tracked(&deletions);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&shared] {
            // The four threads make 80000 copies and releases in total, so a count that is not
            // atomic would be likely to lose updates. The threads only read `shared` itself.
            for (int i = 0; i < 20000; ++i)
            {
                zvl::ref<Tracked> local = shared;
            }
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(shared->refCount(), 1);
    EXPECT_EQ(deletions, 0);
    shared = nullptr;
    EXPECT_EQ(deletions, 1);
}

} // namespace
