// The nearest of several parts under one pixel, wherever the nearest one
// stands in the frame's part order: the pick chooses by distance, not by
// the order in which the parts were hit.

#include "UgPickTestSupport.h"

#include "qlnVisCamera.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace qln::ug;
using ugtest::UgPickPart;

TEST(UgModelRayPickNearest, TheNearestPartWinsInEveryFrameOrder)
{
    // Three layers of different footprints over the pixel (31, 27), at
    // heights 0, 10 and 20, dealt to parts 1, 2 and 3 in every order.
    std::vector<double> heights = {0.0, 10.0, 20.0};
    do
    {
        const std::string order =
                std::to_string(int(heights[0])) + " " + std::to_string(int(heights[1])) + " " + std::to_string(int(heights[2]));
        SCOPED_TRACE("heights " + order);
        ugtest::UgPickScene s({{UgPickPart{1, 20.25, 20.25, 4, 4, 5.0, heights[0], qln::Vec3d()},
                                UgPickPart{2, 25.25, 15.25, 2, 3, 5.0, heights[1], qln::Vec3d()},
                                UgPickPart{3, 10.25, 10.25, 6, 6, 5.0, heights[2], qln::Vec3d()}}});
        const size_t nearestIndex = size_t(std::max_element(heights.begin(), heights.end()) - heights.begin());

        HitItem nearest;
        ASSERT_TRUE(s.model->rayIntersect(31, 27, *s.view, &nearest));
        EXPECT_EQ(int(nearestIndex) + 1, nearest.partId());
        EXPECT_EQ(nearestIndex, nearest.itemIndex());
        EXPECT_NEAR(21.0, nearest.intersectionPoint().z(), 1e-4) << "the top of the highest layer";

        HitItem byRay;
        ASSERT_TRUE(s.model->rayIntersect(s.view->camera()->rayFromWindowCoordinates(31, 27), &byRay));
        EXPECT_EQ(nearest.partId(), byRay.partId());
        EXPECT_EQ(nearest.distanceAlongRay(), byRay.distanceAlongRay());

        // Every hit lies no nearer than the one reported.
        HitItemCollection all;
        ASSERT_TRUE(s.model->rayIntersectAllHits(31, 27, *s.view, &all));
        ASSERT_EQ(6u, all.count()) << "two faces of each of three parts";
        for (size_t i = 0; i < all.count(); ++i) EXPECT_LE(nearest.distanceAlongRay(), all.item(i).distanceAlongRay());
    } while (std::next_permutation(heights.begin(), heights.end()));
}
