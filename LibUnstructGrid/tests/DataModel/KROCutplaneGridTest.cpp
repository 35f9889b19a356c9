/*
 * Checks how a cutting-plane grid is laid out when it is built: point count, starting values,
 * optional scalar and vector arrays, index order and the outcome of refused sizes. A valid grid
 * has iNumI * iNumJ entries in each of its arrays, and a refused one reports 0 by 0 points with no
 * scalar or vector array.
 */
#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "DataModel/KROCutplaneGrid.h"
#include "Foundation/KRORealArray.h"

#include <gtest/gtest.h>

#include <climits>

using krtest::ExpectAssert;

TEST(KRCutPlaneGrid, StartsUndefinedAndNotComputed)
{
    struct Case
    {
        int iNumI, iNumJ;
        bool bScalars, bVectors;
    };
    const Case cases[] = {{1, 1, false, false}, {3, 2, true, false}, {2, 5, false, true}, {4, 4, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.iNumI << "x" << c.iNumJ);
        const KRCutPlaneGrid grid(c.iNumI, c.iNumJ, c.bScalars, c.bVectors);
        const int n = c.iNumI * c.iNumJ;
        EXPECT_EQ(c.iNumI, grid.GetNumI());
        EXPECT_EQ(c.iNumJ, grid.GetNumJ());
        // Fatal on a mismatch, because the loop below indexes the arrays up to n.
        ASSERT_EQ(n, grid.GetNodes().GetNumItems());
        ASSERT_EQ(n, grid.GetComputed().GetNumItems());
        ASSERT_EQ(c.bScalars, grid.GetScalars() != nullptr);
        ASSERT_EQ(c.bVectors, grid.GetVectors() != nullptr);
        for (int i = 0; i < n; ++i)
        {
            EXPECT_TRUE(grid.GetNodes().Get(i) == KR_UNDEFINED_VECTOR);
            EXPECT_EQ(0, grid.GetComputed()[i]);
            if (c.bScalars)
            {
                EXPECT_EQ(KR_UNDEFINED_REAL, grid.GetScalars()->Get(i));
            }
            if (c.bVectors)
            {
                EXPECT_TRUE(grid.GetVectors()->Get(i) == KR_UNDEFINED_VECTOR);
            }
        }
        if (c.bScalars)
        {
            EXPECT_EQ(n, grid.GetScalars()->GetNumItems());
        }
        if (c.bVectors)
        {
            EXPECT_EQ(n, grid.GetVectors()->GetNumItems());
        }
    }
}

TEST(KRCutPlaneGrid, PointIJIsItemIPlusJTimesNumI)
{
    KRCutPlaneGrid grid(3, 2, true, false);
    // Filled the way a sampler does: row by row.
    for (int j = 0; j < grid.GetNumJ(); ++j)
        for (int i = 0; i < grid.GetNumI(); ++i)
            grid.GetNodes().Set(static_cast<size_t>(i + j * grid.GetNumI()), KRVector(i, j, 0));
    // Point (2, 1) is item 2 + 1 * 3 = 5, the last one; point (0, 1) is item 0 + 1 * 3 = 3, the
    // start of the second row.
    EXPECT_TRUE(grid.GetNodes().Get(5) == KRVector(2, 1, 0));
    EXPECT_TRUE(grid.GetNodes().Get(3) == KRVector(0, 1, 0));
}

TEST(KRCutPlaneGrid, RefusedCountsLeaveAnEmptyGrid)
{
    ExpectAssert([] { KRCutPlaneGrid grid(0, 3, true, true); }, "iNumI > 0");
    ExpectAssert([] { KRCutPlaneGrid grid(3, -1, true, true); }, "iNumJ > 0");
    krtest::ContinueOnAssert cont;
    // The last case would wrap an int point count.
    const int counts[][2] = {{0, 3}, {3, 0}, {-2, -2}, {65536, 65536}};
    for (const auto& c : counts)
    {
        const KRCutPlaneGrid grid(c[0], c[1], true, true);
        EXPECT_EQ(0, grid.GetNumI());
        EXPECT_EQ(0, grid.GetNumJ());
        EXPECT_EQ(0, grid.GetNodes().GetNumItems());
        EXPECT_EQ(0, grid.GetComputed().GetNumItems());
        EXPECT_EQ(nullptr, grid.GetScalars());
        EXPECT_EQ(nullptr, grid.GetVectors());
    }
}
