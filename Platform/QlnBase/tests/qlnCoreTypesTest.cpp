/*
 * Exercises the core library's small types (counter, reference counting, matrix, box, colour,
 * plane, ray, image) and a few of its global entry points against values worked out by hand. The
 * tests share no fixture, so each builds what it needs. Ownership is observed through two helper
 * types that add to a caller's int when destroyed. Conversions to the zvl types are mostly checked
 * by a round trip, with a direct look at some converted values. One test changes the process-wide
 * assert action and must put it back before it ends.
 */
#include "qlnAtomicCounter.h"
#include "qlnBoundingBox.h"
#include "qlnColor.h"
#include "qlnConstants.h"
#include "qlnConvert.h"
#include "qlnCoreComponent.h"
#include "qlnImage.h"
#include "qlnInitializationOptionsPrivate.h"
#include "qlnInstance.h"
#include "qlnMat4d.h"
#include "qlnPimplPointerHolder.h"
#include "qlnPtrRef.h"
#include "qlnRay.h"
#include "qlnRefCountedObject.h"
#include "zvlLogManager.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <thread>
#include <vector>

namespace {

// The count lives outside the object, so it can still be read after the object is gone; the int
// must outlive every holder.
struct QlnTestTracked : public qln::RefCountedObject
{
    explicit QlnTestTracked(int* deletions) : m_deletions(deletions) {}
    ~QlnTestTracked() override { ++*m_deletions; }
    int* m_deletions;
};

// Has no reference count of its own, so its deletions show what the holder alone does.
struct QlnTestPimpl
{
    explicit QlnTestPimpl(int* deletions) : m_deletions(deletions) {}
    ~QlnTestPimpl() { ++*m_deletions; }
    int* m_deletions;
};

} // namespace

TEST(QlnAtomicCounter, PostIncrementReturnsOldValue)
{
    qln::AtomicCounter c(5);
    EXPECT_EQ(6, ++c);
    EXPECT_EQ(6, c++);
    EXPECT_EQ(7, static_cast<int>(c));
    // The counter stands at 7 here: --c gives the new value 6, c-- gives the old value 6 and
    // leaves 5, which add(-5) brings to 0.
    EXPECT_EQ(6, --c);
    EXPECT_EQ(6, c--);
    c.add(-5);
    EXPECT_EQ(0, static_cast<int>(c));
}

TEST(QlnAtomicCounter, PostIncrementHandsOutDistinctValuesAcrossThreads)
{
    qln::AtomicCounter c(800000);
    // Sized before the threads start, so each thread appends to its own inner vector without a
    // lock; only the counter is shared.
    std::vector<std::vector<int>> got(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&c, &got, t] { for (int i = 0; i < 1000; ++i) got[t].push_back(c++); });
    for (std::thread& t : threads) t.join();
    std::vector<bool> seen(4000, false);
    for (const auto& v : got)
        for (int x : v)
        {
            // ASSERT, not EXPECT: x - 800000 indexes seen below, and 4 x 1000 increments may only
            // hand out 800000 to 803999.
            ASSERT_GE(x, 800000);
            ASSERT_LT(x, 804000);
            EXPECT_FALSE(seen[x - 800000]);
            seen[x - 800000] = true;
        }
}

TEST(QlnRefCountedObject, PtrRefDeletesAtLastRelease)
{
    int deletions = 0;
    {
        qln::PtrRef<QlnTestTracked> a = new QlnTestTracked(&deletions);
        EXPECT_EQ(1, a->refCount());
        qln::PtrRef<QlnTestTracked> b = a;
        EXPECT_EQ(2, a->refCount());
        a = a.p(); // self-assignment keeps the object
        b = nullptr;
        EXPECT_EQ(0, deletions);
        EXPECT_EQ(1, a->refCount());
        // A pointer to the base type shares the same count, so at the closing brace two holders
        // let go but the object is deleted once.
        qln::PtrRef<qln::RefCountedObject> base = a;
        EXPECT_TRUE(base == a);
    }
    EXPECT_EQ(1, deletions);
}

TEST(QlnPimplPointerHolder, OwnsAndReplacesPrivateObject)
{
    int deletions = 0;
    {
        qln::internal::PimplPointerHolder<QlnTestPimpl> holder(new QlnTestPimpl(&deletions));
        // The replaced object is deleted at once (count 1), the new one when the holder leaves its
        // scope (count 2).
        holder.reset(new QlnTestPimpl(&deletions));
        EXPECT_EQ(1, deletions);
        EXPECT_FALSE(holder.isNull());
    }
    EXPECT_EQ(2, deletions);
}

TEST(QlnMat4d, IdentityZeroAndRowColumnAccess)
{
    qln::Mat4d m;
    EXPECT_TRUE(m.isIdentity());
    EXPECT_FALSE(m.isZero());
    m.setRowCol(0, 3, 5.0);
    EXPECT_FALSE(m.isIdentity());
    EXPECT_EQ(5.0, m.rowCol(0, 3));
    // Storage is column by column: row 0, column 3 lies at 3 * 4 + 0 = 12.
    EXPECT_EQ(5.0, m.ptr()[12]);
    m.setZero();
    EXPECT_TRUE(m.isZero());
    // The constructor takes its values row by row, unlike the storage: row 1, column 2 is the
    // seventh argument.
    const qln::Mat4d r(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(7.0, r.rowCol(1, 2));
    EXPECT_TRUE(qln::Convert::toMat4d(qln::Convert::toZvlMat4d(r)) == r);
    // Looks at the converted matrix itself, since a round trip would also pass if both directions
    // transposed.
    EXPECT_EQ(7.0, qln::Convert::toZvlMat4d(r).rowCol(1, 2));
}

TEST(QlnBoundingBox, EmptyByDefaultAndTransformsCorners)
{
    qln::BoundingBox box;
    EXPECT_FALSE(box.isValid());
    // Scaling an empty box must not turn its placeholder limits into a real extent.
    box.transform(qln::Mat4d(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1));
    EXPECT_FALSE(box.isValid());
    EXPECT_FALSE(qln::Convert::toZvlBoundingBox(box).isValid());
    box.add(qln::Vec3d(0, 0, 0));
    box.add(qln::Vec3d(1, 2, 3));
    EXPECT_TRUE(box.isValid());
    // Rotation by 90 degrees about z, then a shift along x.
    box.transform(qln::Mat4d(0, -1, 0, 10, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    // x becomes 10 - y, so y from 0 to 2 gives 8 to 10; y becomes the old x, 0 to 1. The smallest
    // x comes from the old largest y, so the limits have to be sorted anew.
    EXPECT_EQ(qln::Vec3d(8, 0, 0), box.min());
    EXPECT_EQ(qln::Vec3d(10, 1, 3), box.max());
    EXPECT_TRUE(qln::Convert::toBoundingBox(qln::Convert::toZvlBoundingBox(box)) == box);
}

TEST(QlnColor, ValidityAndConversion)
{
    EXPECT_TRUE(qln::Color3f(0, 0.5f, 1).isValid());
    EXPECT_FALSE(qln::Color3f(0, 1.5f, 1).isValid());
    EXPECT_FALSE(qln::Color3f(-0.1f, 0, 0).isValid());
    // These fractions are exact in binary, so exact comparison holds after the conversions.
    const zvl::Color3f z = qln::Convert::toZvlColor3f(qln::Color3f(0.25f, 0.5f, 0.75f));
    EXPECT_EQ(0.5f, z.g());
    EXPECT_TRUE(qln::Convert::toColor3f(z) == qln::Color3f(0.25f, 0.5f, 0.75f));
    EXPECT_EQ(1.0f, qln::Color4f().a());
    EXPECT_EQ(0.5f, qln::Convert::toZvlColor4f(qln::Color4f(0, 0, 0, 0.5f)).a());
}

TEST(QlnPlaneAndRay, BasicGeometry)
{
    qln::Plane p;
    EXPECT_FALSE(p.isValid());
    EXPECT_TRUE(p.setFromPointAndNormal(qln::Vec3d(0, 0, 2), qln::Vec3d(0, 0, 5)));
    // The normal of length 5 is scaled to unit length: the point is 5 - 2 = 3 away, not 15.
    EXPECT_DOUBLE_EQ(3.0, p.distance(qln::Vec3d(1, 1, 5)));
    EXPECT_FALSE(p.setFromPointAndNormal(qln::Vec3d(), qln::Vec3d()));
    EXPECT_TRUE(qln::Convert::toPlane(qln::Convert::toZvlPlane(p)) == p);
    const qln::Ray ray(qln::Vec3d(1, 0, 0), qln::Vec3d(0, 2, 0));
    // The direction is not normalised: 2.0 times (0, 2, 0) moves 4 along y, where a unit direction
    // would give 2.
    EXPECT_EQ(qln::Vec3d(1, 4, 0), ray.pointAt(2.0));
}

TEST(QlnImage, RgbaWithRgbConversionsAndVersion)
{
    qln::PtrRef<qln::Image> image = new qln::Image;
    EXPECT_EQ(nullptr, image->rawPointer());
    EXPECT_TRUE(image->getAsRgb().empty());
    const uint8_t rgb[6] = {1, 2, 3, 4, 5, 6};
    const unsigned int v0 = image->version();
    image->setFromRgb(rgb, 2, 1);
    EXPECT_GT(image->version(), v0);
    EXPECT_EQ(2u, image->width());
    // Pixels are stored as RGBA, so byte 4 is the second pixel's red; byte 3 is the opaque alpha
    // that setFromRgb fills in.
    EXPECT_EQ(4, image->rawPointer()[3 + 1 + 0] );
    EXPECT_EQ(255, image->rawPointer()[3]);
    EXPECT_FALSE(image->hasTransparentPixels());
    EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 6), image->getAsRgb());
    const unsigned int v1 = image->version();
    image->setPixel(1, 0, 9, 9, 9, 128);
    EXPECT_GT(image->version(), v1);
    EXPECT_TRUE(image->hasTransparentPixels());
    image->setPixel(2, 0, 0, 0, 0, 0); // outside: ignored
    // One zero dimension empties the whole picture: the height reads 0 although 5 was passed.
    image->setFromRgb(rgb, 0, 5);
    EXPECT_EQ(0u, image->height());
    EXPECT_EQ(nullptr, image->rawPointer());
}

TEST(QlnConstants, UndefinedMarkers)
{
    EXPECT_EQ(~size_t(0), qln::UNDEFINED_SIZE_T);
    EXPECT_EQ(DBL_MAX, qln::UNDEFINED_VECTOR.x());
    EXPECT_EQ(DBL_MAX, qln::UNDEFINED_VECTOR.z());
}

TEST(QlnInstance, VersionAndFailedAssertActionTable)
{
    const qln::Instance instance;
    // The version packs one number per byte: 3 * 65536 + 11 * 256 + 0 = 199424, for 3.11.0.
    EXPECT_EQ(199424u, instance.version());
    EXPECT_EQ(qln::CoreComponent::version(), instance.version());
    EXPECT_STREQ("3.11.0", qln::CoreComponent::versionString());
    struct Case { int host; zvl::Assert::FailedAction zvlAction; };
    const Case cases[] = {{0, zvl::Assert::CONTINUE}, {1, zvl::Assert::THROW}, {2, zvl::Assert::CONSOLE},
                          {3, zvl::Assert::INTERACTIVE}};
    for (const Case& c : cases)
        EXPECT_EQ(c.zvlAction, qln::InitializationOptionsPrivate::toZvlFailedAssertAction(c.host));
}

TEST(QlnInstance, UnknownFailedAssertActionIsRefusedAsContinue)
{
    // The action is shared by the whole process, so it is kept here and restored at the end. The
    // checks between are EXPECTs, which do not leave the test early and skip that.
    const zvl::Assert::FailedAction previous = zvl::Assert::failedAssertAction();
    zvl::Assert::setFailedAssertAction(zvl::Assert::THROW);
    // 7 lies outside the known values 0 to 3. The refusal goes through the framework's assertion,
    // so it throws under THROW and yields CONTINUE when assertions continue.
    EXPECT_THROW(qln::InitializationOptionsPrivate::toZvlFailedAssertAction(7), std::logic_error);
    zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE);
    EXPECT_EQ(zvl::Assert::CONTINUE, qln::InitializationOptionsPrivate::toZvlFailedAssertAction(7));
    zvl::Assert::setFailedAssertAction(previous);
}

TEST(QlnCoreComponent, LogManagerWrapsTheFrameworkManager)
{
    qln::LogManager* manager = qln::CoreComponent::logManager();
    ASSERT_NE(nullptr, manager);
    // A second call hands back the same wrapper.
    EXPECT_EQ(manager, qln::CoreComponent::logManager());
    zvl::ref<zvl::LogManager> zvlManager = manager->internal_zvlLogManager();
    EXPECT_TRUE(zvlManager.notNull());
}

TEST(QlnVector, TransformPointAppliesRotationAndTranslation)
{
    // A quarter turn about z, then a move by (10, 20, 30).
    qln::Mat4d m(0, -1, 0, 10,
                 1, 0, 0, 20,
                 0, 0, 1, 30,
                 0, 0, 0, 1);
    // The rotation comes first: (1, 2, 3) turns to (-2, 1, 3), and the move then gives (8, 21,
    // 33).
    qln::Vec3d p(1, 2, 3);
    p.transformPoint(m);
    EXPECT_EQ(qln::Vec3d(8, 21, 33), p);
    qln::Vec3d origin;
    origin.transformPoint(qln::Mat4d());
    EXPECT_EQ(qln::Vec3d(0, 0, 0), origin);
}
