#include "zvlVertexWelder.h"

#include <gtest/gtest.h>

namespace {

TEST(VertexWelder, GivesFirstComeIndicesAndWeldsAcrossCellBorders)
{
    zvl::VertexWelder w;
    w.initialize(0.05, 1.0, 7);
    w.reserveVertices(8);
    EXPECT_EQ(0u, w.weldVertex(zvl::Vec3f(0.99f, 0, 0)));
    EXPECT_EQ(1u, w.weldVertex(zvl::Vec3f(5, 5, 5)));
    // 1.01 lies in the next cell but within the tolerance of 0.99.
    EXPECT_EQ(0u, w.weldVertex(zvl::Vec3f(1.01f, 0, 0)));
    EXPECT_EQ(1u, w.weldVertex(zvl::Vec3f(5, 5, 5.04f)));
    // Just beyond the tolerance: a vertex of its own.
    EXPECT_EQ(2u, w.weldVertex(zvl::Vec3f(5, 5, 5.06f)));
    EXPECT_EQ(3u, w.vertexCount());
}

TEST(VertexWelder, DegenerateCellSizeStillWelds)
{
    zvl::VertexWelder w;
    w.initialize(1e-10, 0.0, 0); // a box of one point: radius 0, no buckets asked for
    EXPECT_EQ(0u, w.weldVertex(zvl::Vec3f(1, 2, 3)));
    EXPECT_EQ(0u, w.weldVertex(zvl::Vec3f(1, 2, 3)));
    EXPECT_EQ(1u, w.weldVertex(zvl::Vec3f(1, 2, 4)));
}

} // namespace
