#include "qlnSymmetricTensor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

void qlnTestExpectNear(const qln::Vec3d& a, const qln::Vec3d& b, double tol)
{
    EXPECT_NEAR(a.x(), b.x(), tol);
    EXPECT_NEAR(a.y(), b.y(), tol);
    EXPECT_NEAR(a.z(), b.z(), tol);
}

// A times v, A given as the six components.
qln::Vec3d qlnTestApply(const qln::SymmetricTensor& t, const qln::Vec3d& v)
{
    return qln::Vec3d(t.xx() * v.x() + t.xy() * v.y() + t.zx() * v.z(),
                      t.xy() * v.x() + t.yy() * v.y() + t.yz() * v.z(),
                      t.zx() * v.x() + t.yz() * v.y() + t.zz() * v.z());
}

} // namespace

TEST(QlnSymmetricTensor, VonMisesOfUniaxialAndPureShear)
{
    EXPECT_DOUBLE_EQ(100.0, qln::SymmetricTensor(100, 0, 0, 0, 0, 0).vonMises());
    EXPECT_NEAR(std::sqrt(3.0) * 10.0, qln::SymmetricTensor(0, 0, 0, 10, 0, 0).vonMises(), 1e-12);
    EXPECT_DOUBLE_EQ(0.0, qln::SymmetricTensor(5, 5, 5, 0, 0, 0).vonMises());
}

TEST(QlnSymmetricTensor, PrincipalValuesLargestFirst)
{
    struct Case { double c[6]; double e[3]; };
    const Case cases[] = {
        {{1, 2, 3, 0, 0, 0}, {3, 2, 1}},
        {{-4, 0, 0, 0, 0, 0}, {0, 0, -4}},
        {{0, 0, 0, 1, 0, 0}, {1, 0, -1}},
        {{2, 2, 2, 0, 0, 0}, {2, 2, 2}},
        {{2, 2, 5, 1, 0, 0}, {5, 3, 1}},
    };
    for (const Case& c : cases)
    {
        const qln::SymmetricTensor t(c.c[0], c.c[1], c.c[2], c.c[3], c.c[4], c.c[5]);
        EXPECT_NEAR(c.e[0], t.firstPrincipalValue(), 1e-12);
        EXPECT_NEAR(c.e[1], t.secondPrincipalValue(), 1e-12);
        EXPECT_NEAR(c.e[2], t.thirdPrincipalValue(), 1e-12);
    }
}

TEST(QlnSymmetricTensor, PrincipalDirectionsAreOrthonormalEigenvectorsOnRandomTensors)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> d(-100.0, 100.0);
    for (int n = 0; n < 500; ++n)
    {
        const qln::SymmetricTensor t(d(rng), d(rng), d(rng), d(rng), d(rng), d(rng));
        double e[3];
        qln::Vec3d dir[3];
        t.principals(e, dir);
        EXPECT_GE(e[0], e[1]);
        EXPECT_GE(e[1], e[2]);
        EXPECT_NEAR(e[0] + e[1] + e[2], t.xx() + t.yy() + t.zz(), 1e-9);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(1.0, dir[i].length(), 1e-9);
            qlnTestExpectNear(qlnTestApply(t, dir[i]), dir[i] * e[i], 1e-6);
            for (int j = i + 1; j < 3; ++j) EXPECT_NEAR(0.0, dir[i].dot(dir[j]), 1e-9);
        }
    }
}

TEST(QlnSymmetricTensor, PrincipalVectorIsValueTimesDirectionWithLargestComponentPositive)
{
    // Eigenvalues 5 (z), 3 and 1 (in the xy plane along (1,1) and (1,-1)).
    const qln::SymmetricTensor t(2, 2, 5, 1, 0, 0);
    qlnTestExpectNear(qln::Vec3d(0, 0, 5), t.firstPrincipalVector(), 1e-12);
    const double h = std::sqrt(0.5);
    qlnTestExpectNear(qln::Vec3d(3 * h, 3 * h, 0), t.secondPrincipalVector(), 1e-12);
    // (1,-1)/sqrt2 and (-1,1)/sqrt2 tie in magnitude: the first component decides.
    qlnTestExpectNear(qln::Vec3d(h, -h, 0), t.thirdPrincipalVector(), 1e-12);
}

TEST(QlnSymmetricTensor, RepeatedValuesStillGiveOrthonormalDirections)
{
    const qln::SymmetricTensor cases[] = {qln::SymmetricTensor(3, 3, 3, 0, 0, 0), qln::SymmetricTensor(1, 1, 4, 0, 0, 0),
                                          qln::SymmetricTensor(4, 1, 1, 0, 0, 0), qln::SymmetricTensor(2, 2, 2, 1, 1, 1)};
    for (const qln::SymmetricTensor& t : cases)
    {
        double e[3];
        qln::Vec3d dir[3];
        t.principals(e, dir);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(1.0, dir[i].length(), 1e-9);
            qlnTestExpectNear(qlnTestApply(t, dir[i]), dir[i] * e[i], 1e-9);
            for (int j = i + 1; j < 3; ++j) EXPECT_NEAR(0.0, dir[i].dot(dir[j]), 1e-9);
        }
    }
}

TEST(QlnSymmetricTensor, SharedViewReadsAndWritesTheArray)
{
    double data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    qln::SharedMemorySymmetricTensor view(data + 6);
    EXPECT_EQ(10.0, view.xy());
    view.set(0, 0, 0, 0, 0, 1);
    EXPECT_EQ(1.0, data[11]);
    EXPECT_EQ(6.0, data[5]);
    qln::SymmetricTensor& asBase = view;
    asBase = qln::SymmetricTensor(9, 9, 9, 9, 9, 9);
    EXPECT_EQ(9.0, data[6]);
    // A copy of a view is a view; a copy as a plain tensor owns its values.
    qln::SharedMemorySymmetricTensor viewCopy(view);
    qln::SymmetricTensor owned(view);
    data[6] = -1;
    EXPECT_EQ(-1.0, viewCopy.xx());
    EXPECT_EQ(9.0, owned.xx());
}
