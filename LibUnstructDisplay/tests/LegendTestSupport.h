#pragma once

#include "../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "KROColorLegend.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace legendtest {

using krtest::ExpectAssert;

// Runs the call under the throw action and checks that it reports the
// message (the checks that have a message and no condition text).
template <class Fn>
void ExpectAssertMessage(Fn fn, std::string const& msg)
{
    try
    {
        fn();
        ADD_FAILURE() << "no assertion for " << msg;
    }
    catch (std::logic_error const& e)
    {
        EXPECT_EQ(0u, std::string(e.what()).find(msg)) << e.what();
    }
}

inline std::vector<double> Boundaries(const KRColorLegend& legend)
{
    std::vector<double> v;
    for (int i = 0; i < legend.GetNumLevels(); ++i)
    {
        if (i == 0)
            v.push_back(legend.GetLevel(i).GetRange().min);
        v.push_back(legend.GetLevel(i).GetRange().max);
    }
    return v;
}

inline std::vector<int> Rgb(const KRByteColor& c)
{
    return {c.r, c.g, c.b};
}

// A new legend switched to levels mode with the given range and n even levels.
inline zvl::ref<KRColorLegend> LevelsLegend(double dMin, double dMax, int n)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    legend->SetRange(KRRealRange(dMin, dMax), true);
    legend->SetMode(KR_LEGEND_LEVELS);
    legend->SetNumLevels(n, true);
    return legend;
}

} // namespace legendtest
