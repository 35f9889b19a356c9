/*
 * Checks the extents a curve derives from its values, the independence of copies, and access when
 * the vectors differ in length or the index is too large. The tests build their own curves; a
 * failing assertion is either expected through expectAssert or passed over with ContinueOnAssert
 * to see what the call returns.
 */
#include "PlotTestSupport.h"
#include "qlnPltCurve.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

using qln::plt::Curve;

TEST(Curve, ExtentsSkipUndefinedValuesAndRoundThroughFloat)
{
    Curve curve("c", {0.1, DBL_MAX, 2.0, NAN}, {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX});
    EXPECT_EQ(curve.xValuesMinimum(), static_cast<double>(0.1f));
    EXPECT_EQ(curve.xValuesMaximum(), 2.0);
    // With no defined y value the range stays inverted, minimum above maximum.
    EXPECT_EQ(curve.yValuesMinimum(), HUGE_VAL);
    EXPECT_EQ(curve.yValuesMaximum(), -HUGE_VAL);

    Curve huge("h", {-1e39, 1e39}, {1e300, 3e38});
    // 1e39 is beyond the float range and turns into infinity, while 3e38 still fits.
    EXPECT_EQ(huge.xValuesMinimum(), -HUGE_VAL);
    EXPECT_EQ(huge.xValuesMaximum(), HUGE_VAL);
    EXPECT_EQ(huge.yValuesMinimum(), static_cast<double>(3e38f));
    EXPECT_EQ(huge.yValuesMaximum(), HUGE_VAL);
}

TEST(Curve, CopiesAreDeepAndEmptyValuesKeepTheExtents)
{
    Curve a("a", {1, 2, 3}, {4, 5, 6});
    a.setColor(qln::Color3f(0.5f, 0.25f, 1.0f));
    Curve b(a);
    b.setValues({10, 20}, {30, 40});
    EXPECT_EQ(a.xValues(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(a.xValuesMaximum(), 3.0);
    EXPECT_EQ(b.color(), a.color());
    EXPECT_EQ(b.title(), qln::Str("a"));
    EXPECT_EQ(b.xValuesMaximum(), 20.0);

    b = a;
    EXPECT_EQ(b.yValues(), (std::vector<double>{4, 5, 6}));
    b.setValues({}, {});
    // Setting empty vectors drops the values but leaves the extents of the copied 1..3 and 4..6.
    EXPECT_EQ(b.xValuesMinimum(), 1.0);
    EXPECT_EQ(b.yValuesMaximum(), 6.0);
    EXPECT_EQ(b.valueCount(), 0u);
}

// Mended: with fewer y than x values, a curve has only the points with both.
TEST(Curve, ShortYVectorIsNeverReadPastItsEnd)
{
    Curve curve("c", {1, 2, 3, 4}, {5, 6});
    plottest::expectAssert([&curve] { curve.valueCount(); }, "size == m_pimpl->m_valuesY.size()", nullptr);
    plottest::ContinueOnAssert goOn;
    EXPECT_EQ(curve.valueCount(), 2u);
    EXPECT_EQ(curve.value(1).y(), 6.0);
    EXPECT_EQ(curve.value(3).x(), 4.0);
    // Index 3 has an x but no y, so the missing half reads as DBL_MAX without an assertion.
    EXPECT_EQ(curve.value(3).y(), DBL_MAX);
    EXPECT_EQ(curve.value(9).x(), DBL_MAX);
    EXPECT_EQ(goOn.countOf("valueIndex < m_pimpl->m_valuesX.size()"), 1u);
}

TEST(Curve, ValueOutOfRangeFailsItsAssertion)
{
    Curve curve("c", {1, 2}, {3, 4});
    EXPECT_EQ(curve.value(1).x(), 2.0);
    plottest::expectAssert([&curve] { curve.value(2); }, "valueIndex < m_pimpl->m_valuesX.size()", nullptr);
}
