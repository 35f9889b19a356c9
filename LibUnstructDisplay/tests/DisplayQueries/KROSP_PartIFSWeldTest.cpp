#include "AssertTestSupport.h"
#include "Foundation/KROIntArray.h"
#include "DisplayQueries/KROSP_PartIFSWeld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using UInts = std::vector<unsigned int>;

std::vector<int> Items(const KRIntArray& a)
{
    return std::vector<int>(a.GetDataPtr(), a.GetDataPtr() + a.GetNumItems());
}

// Two triangles of two elements meeting along the edge (1,0,0)-(0,1,0); the
// second triangle's render vertices of that edge are copies with nodes of
// their own (3 and 4), as between two parts or at a crease.
struct WeldFixture
{
    std::vector<zvl::Vec3f> v = {zvl::Vec3f(0, 0, 0), zvl::Vec3f(1, 0, 0), zvl::Vec3f(0, 1, 0),
                                 zvl::Vec3f(1, 0, 0), zvl::Vec3f(0, 1, 0), zvl::Vec3f(1, 1, 0)};
    UInts tri = {0, 1, 2, 3, 5, 4};
    UInts node = {0, 1, 2, 3, 4, 5};
};

TEST(PartIFSWeld, CoincidentCornersOfNeighbouringElementsShareTheFirstCornersNode)
{
    WeldFixture f;
    KRIntArray corners, nodeToWelded;
    KRSP_PartIFSWeld::WeldCorners(zvl::Array<zvl::Vec3f>(f.v.data(), f.v.size()),
                                  zvl::Array<unsigned int>(f.tri.data(), f.tri.size()),
                                  zvl::Array<unsigned int>(f.node.data(), f.node.size()), 7, 0.01, &corners,
                                  &nodeToWelded);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 1, 5, 2}), Items(corners));
    // Node 6 is used by no corner.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 1, 2, 5, -1}), Items(nodeToWelded));
}

TEST(PartIFSWeld, CornerOutsideTheArraysIsLeftOutOfTheWeld)
{
    WeldFixture f;
    f.tri[4] = 99;   // render vertex beyond the vertices
    f.node[2] = 50;  // node beyond the node count
    KRIntArray corners, nodeToWelded;
    asserttest::ContinueOnAssert asserts;
    KRSP_PartIFSWeld::WeldCorners(zvl::Array<zvl::Vec3f>(f.v.data(), f.v.size()),
                                  zvl::Array<unsigned int>(f.tri.data(), f.tri.size()),
                                  zvl::Array<unsigned int>(f.node.data(), f.node.size()), 6, 0.01, &corners,
                                  &nodeToWelded);
    EXPECT_EQ((std::vector<int>{0, 1, -1, 1, -1, 4}), Items(corners));
    EXPECT_EQ((std::vector<int>{0, 1, -1, 1, 4, -1}), Items(nodeToWelded));
    EXPECT_EQ(2u, asserts.countOf("origIndex >= 0"));
}

} // namespace
