/*
 * Checks the displacements of parts and of whole models: storing displaced positions, computing
 * them on first use, their length range and box, copying and rescaling. Base nodes, source indices
 * and file floats form a recipe that can stand in for the positions. The tests of pending
 * positions compare such a part with one holding the positions written out by PositionsAtOnce.
 * Reading through a const part keeps the note that the positions are known to be defined, while
 * the writable GetNodes drops it, so the tests choose between the two on purpose.
 */
#include "DataModel/KRODataDisplacements.h"

#include "Foundation/KROBoundingBox.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROVectorArray.h"
#include "zvlRef.h"

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "PartTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using krtest::ExpectAssert;
using DisplacementsRef = zvl::ref<KRDataPartDisplacements>;

// Four undeformed nodes at (i, 0, 0), displaced by (0, i, 0) at factor 1.
struct Displaced
{
    // The displacement of node i has length i, so the expected range is 0 to 3 and an index mixed
    // up anywhere shows in the result.
    Displaced()
    {
        undeformed = krtest::MakeNodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
        KRNodes* pDisplaced = krtest::MakeNodes({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}});
        displacements = new KRDataPartDisplacements;
        displacements->SetNodes(pDisplaced);
    }
    std::vector<KRVector> Positions() const
    {
        std::vector<KRVector> positions;
        for (int i = 0; i < displacements->GetNodes()->GetNumNodes(); ++i)
            positions.push_back(displacements->GetNodes()->Get(i));
        return positions;
    }
    // Without vectors the part has to work from its own stored offsets; with them it can start
    // again from the undeformed nodes. The default argument selects the first way.
    void Scale(double fFactor, const KRDataPartVectorResult* pVectors = nullptr)
    {
        KRDataPartDisplacements::ScaleDisplacementPart(displacements.p(), fFactor, undeformed.p(), pVectors);
    }
    zvl::ref<KRNodes> undeformed;
    DisplacementsRef displacements;
};

// Expected positions of a Displaced part rescaled to the factor. Only y depends on it: at factor 2
// node 3 is at (3, 6, 0), at factor 0 the nodes are back on the x axis.
std::vector<KRVector> OffsetsTimes(double fFactor)
{
    return {{0, 0, 0}, {1, fFactor, 0}, {2, 2 * fFactor, 0}, {3, 3 * fFactor, 0}};
}

// Mapping and vector count are independent here, so a test can also build results that do not fit
// the nodes, such as one vector for four nodes or vectors mapped to elements.
zvl::ref<KRDataPartVectorResult> Vectors(KRFEMResultMappingType mapping, const std::vector<KRVector>& vectors)
{
    zvl::ref<KRDataPartVectorResult> result(new KRDataPartVectorResult);
    result->SetResultMapping(mapping);
    KRVectorArray aVectors;
    for (const KRVector& v : vectors)
        aVectors.AddGrow(v);
    result->CopyVectors(aVectors);
    return result;
}

TEST(KRDataPartDisplacements, NewDisplacementsHaveNoNodesAtFactorOne)
{
    DisplacementsRef displacements(new KRDataPartDisplacements);
    EXPECT_EQ(displacements->GetNodes(), nullptr);
    EXPECT_EQ(displacements->GetCurrentScaleFactor(), 1.0);
    // The range starts inverted, with min above max, which tells a range not yet taken from one
    // that was taken over no nodes: that one is 0 to 0.
    EXPECT_EQ(displacements->GetMinMax().min, 1e300);
    EXPECT_EQ(displacements->GetMinMax().max, -1e300);
}

TEST(KRDataPartDisplacements, NodesAreShared)
{
    zvl::ref<KRNodes> nodes(krtest::MakeNodes({{0, 0, 0}}));
    DisplacementsRef displacements(new KRDataPartDisplacements);
    displacements->SetNodes(nodes.p());
    // Setting the nodes it already holds must leave the part with one reference. The count of 2 is
    // the test's own reference plus the part's.
    displacements->SetNodes(nodes.p());
    EXPECT_EQ(nodes->refCount(), 2);
    displacements->SetNodes(nullptr);
    EXPECT_EQ(nodes->refCount(), 1);
}

// Positions set as known defined stay so only until something may change
// them: loads trust the note instead of searching the positions.
TEST(KRDataPartDisplacements, KnownDefinedIsForgottenWhenPositionsMayChange)
{
    struct Case
    {
        const char* pszName;
        // A plain function pointer, so the rows can only use lambdas without captures and get the
        // part through the argument.
        void (*fChange)(Displaced&);
    };
    const Case cases[] = {
        {"writable access", [](Displaced& d) { d.displacements->GetNodes(); }},
        {"rescaling", [](Displaced& d) { d.Scale(2.0); }},
        {"new nodes", [](Displaced& d) { d.displacements->SetNodes(krtest::MakeNodes({{0, 0, 0}})); }},
        {"copy of a part without the note",
         [](Displaced& d) {
             Displaced other;
             EXPECT_TRUE(d.displacements->Copy(*other.displacements));
         }},
    };
    for (const Case& c : cases)
    {
        Displaced d;
        // GetNodes through this const reference only reads and leaves the note alone. Through
        // d.displacements the same name is the writable access, which is the first change in the
        // table.
        const KRDataPartDisplacements& part = *d.displacements;
        EXPECT_FALSE(part.PositionsKnownDefined()) << c.pszName;
        // Sets the nodes the part already has, this time with the note. The positions stay the
        // same, so what follows tests the note alone.
        d.displacements->SetNodes(const_cast<KRNodes*>(part.GetNodes()), true);
        EXPECT_TRUE(part.PositionsKnownDefined()) << c.pszName;
        c.fChange(d);
        EXPECT_FALSE(part.PositionsKnownDefined()) << c.pszName;
    }
    DisplacementsRef none(new KRDataPartDisplacements);
    // The note needs positions to speak of: with null nodes the flag passed as true is not kept.
    none->SetNodes(nullptr, true);
    EXPECT_FALSE(none->PositionsKnownDefined());
}

// Pending positions: undeformed nodes with source indices and file floats.
struct PendingCase
{
    const char* pszName;
    std::vector<KRVector> base;
    // One entry per base node: the index of the value that moves it. -1 and indices past the
    // values leave the node where it is.
    std::vector<int> sources;
    std::vector<float> values; // x, y, z per value
    // True adds the value to the base node, false puts the node at the value itself.
    bool bRelative;
};

const double kInf = std::numeric_limits<double>::infinity();
const float kFloatInf = std::numeric_limits<float>::infinity();

// Each recipe appears twice, relative and absolute, because the two differ in which inputs matter:
// an undefined base node that gets a finite value stays undefined when moved, but is replaced when
// placed.
std::vector<PendingCase> PendingCases()
{
    const double dNaN = std::nan("");
    const float fNaN = std::nanf("");
    std::vector<PendingCase> cases;
    for (const bool bRelative : {true, false})
    {
        // In the second row three values serve five nodes. Node 0 takes value 2 and node 2 takes
        // value 0; node 1 has no source, node 3 asks for value 7, and node 4 stays although its
        // source 2 exists, because its own index 4 is not below 3.
        const std::vector<PendingCase> some = {
            {"in order", {{0, 0, 0}, {1, 0, 0}, {2, 0.5, 0}}, {0, 1, 2}, {0.1f, 0.2f, 0.3f, 1, 2, 3, -4, -5, -6},
             bRelative},
            {"out of order, repeated, missing and past the values", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}},
             {2, -1, 0, 7, 2}, {1, 0, 0, 0, 1, 0, 0.25f, 0, 0.125f}, bRelative},
            {"fewer values than nodes", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {0, 0, 0, 0}, {0, 0, 3},
             bRelative},
            {"no values", {{0, 0, 0}, {1, 0, 0}}, {0, 1}, {}, bRelative},
            {"the file's undefined float", {{0, 0, 0}, {1, 0, 0}}, {1, 0}, {FLT_MAX, 0, 0, 0, 1, FLT_MAX}, bRelative},
            {"an infinite value", {{0, 0, 0}, {1, 0, 0}}, {0, 1}, {0, 0, 0, 1, kFloatInf, 0}, bRelative},
            {"a NaN value", {{0, 0, 0}, {1, 0, 0}}, {0, 1}, {fNaN, 0, 0, 0, 0, 1}, bRelative},
            {"a NaN before an infinite value", {{0, 0, 0}, {1, 0, 0}}, {0, 1}, {0, 0, 0, fNaN, kFloatInf, 0}, bRelative},
            {"an undefined node", {{0, 0, 0}, {1, DBL_MAX, 0}}, {0, 1}, {1, 1, 1, 0, -1e30f, 0}, bRelative},
            {"an undefined node without a value", {{0, 0, DBL_MAX}, {1, 0, 0}}, {-1, 0}, {1, 1, 1}, bRelative},
            {"an undefined node past the values", {{0, 0, 0}, {1, 0, DBL_MAX}}, {0, 0}, {1, 1, 1}, bRelative},
            {"a NaN node before an undefined one", {{dNaN, 0, 0}, {1, 0, DBL_MAX}}, {0, 1}, {1, 1, 1, 0, 0, 0},
             bRelative},
            {"a NaN node only", {{dNaN, 0, 0}, {1, 0, 0}}, {0, 1}, {1, 1, 1, 0, 0, 0}, bRelative},
            {"an infinite node and value", {{-kInf, 0, 0}, {1, 0, 0}}, {0, 1}, {kFloatInf, 0, 0, 0, 0, 0}, bRelative},
            {"large but defined", {{1e308, 0, 0}, {-1e308, 0, 0}}, {1, 0}, {3e38f, 0, 0, -3e38f, 0, 0}, bRelative},
            // The range pass takes nodes in pairs: extremes tied across the
            // pair's lanes go to the first node (the smallest at node 1, the
            // largest at node 3, both in the second lane), and corners of
            // both zeros to the first zero, whichever lane holds it.
            {"tied lengths in both lanes", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
             {0, 1, 2, 3, 4, 5}, {0, 0.75f, 0, 0, 0, 0.5f, 0.5f, 0, 0, 0, 2, 0, 2, 0, 0, 0, 1, 0}, bRelative},
            {"zero corners of both signs", {{5, -0.0, 1}, {0.0, -0.0, 1}, {-0.0, -0.0, 1}, {-0.0, -0.0, 1}, {3, -0.0, 1}},
             {0, 1, 2, 3, 4}, {0, -0.0f, 0, -0.0f, 0.0f, 0, -0.0f, -0.0f, 0, 0.0f, -0.0f, 0, 0, -0.0f, 0}, bRelative},
            {"zero corners of both signs, the first in the second lane", {{-0.0, 1, 0}, {0.0, 1, 0}, {1, 0.0, 0}},
             {2, 1, 0}, {-0.0f, 0.0f, 0, 0.0f, -0.0f, 0, 7, 0, 0}, bRelative},
            {"pairs with a node past the values between lanes", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0},
                                                                 {5, 0, 0}, {6, 0, 0}},
             {0, 1, 2, -1, 3, 4, 9}, {0, 0, 0, 1, 0, 0, 0, 0, 9, 0, 2, 0, 0, 9, 0}, bRelative},
        };
        cases.insert(cases.end(), some.begin(), some.end());
    }
    return cases;
}

// Attaches the source indices to the nodes, since a recipe reads them from there;
// SetPendingPositions has no argument for them.
zvl::ref<KRNodes> PendingBase(const PendingCase& c)
{
    zvl::ref<KRNodes> nodes(krtest::MakeNodes(c.base));
    KRIntArray aiSources;
    for (int iSource : c.sources)
        aiSources.AddGrow(iSource);
    nodes->CopySourceIndexArray(aiSources);
    return nodes;
}

// Shared and const, so that several parts can refer to the same floats without one of them
// changing the values under another.
std::shared_ptr<const KRFloatArray> PendingValues(const std::vector<float>& values)
{
    auto pafValues = std::make_shared<KRFloatArray>();
    for (float f : values)
        pafValues->AddGrow(f);
    return pafValues;
}

// What a load that stores the positions at once writes: the vectors as the
// file's floats widened, node k moved by (or placed at) the value of its
// source index when k and the index are below the value count.
KRNodes* PositionsAtOnce(const PendingCase& c)
{
    // Three floats make one value, so {0, 0, 3} counts as 1.
    const int iNumValues = static_cast<int>(c.values.size() / 3);
    std::vector<KRVector> positions;
    for (size_t k = 0; k < c.base.size(); ++k)
    {
        const int i = c.sources[k];
        KRVector position = c.base[k];
        // The node's own index is limited as well as its source. With one value and four nodes
        // that all name source 0, only node 0 moves, to (0, 0, 3) if relative; nodes 1 to 3 stay.
        if (static_cast<int>(k) < iNumValues && i >= 0 && i < iNumValues)
        {
            // Widened before the addition, so the sum is made in double precision. Adding in
            // single precision would round differently and fail the comparison bit for bit.
            const KRVector value(c.values[3 * i], c.values[3 * i + 1], c.values[3 * i + 2]);
            position = c.bRelative ? c.base[k] + value : value;
        }
        positions.push_back(position);
    }
    return krtest::MakeNodes(positions);
}

// Bit for bit, so that NaNs compare too.
void ExpectSamePositions(const KRNodes& expected, const KRNodes& actual, const std::string& context)
{
    // A fatal failure leaves only this helper, but that is enough to keep the loop from reading
    // past the shorter of the two.
    ASSERT_EQ(expected.GetNumNodes(), actual.GetNumNodes()) << context;
    ASSERT_EQ(expected.HasIDs(), actual.HasIDs()) << context;
    for (int i = 0; i < expected.GetNumNodes(); ++i)
        EXPECT_EQ(0, std::memcmp(&expected[i], &actual[i], sizeof(KRVector)))
            << context << " node " << i << ": " << actual[i].x << " " << actual[i].y << " " << actual[i].z;
}

// Positions computed on first use are those a load writes at once, in every
// corner: relative and absolute values, source indices out of order, missing
// or past the values, fewer values than nodes, undefined and NaN nodes and
// values; their note of being defined agrees with a search.
TEST(KRDataPartDisplacements, PendingPositionsEqualThoseComputedAtOnce)
{
    // Counts the cases with undefined positions. Without it the test would still pass if the table
    // no longer held one, and the negative side of the note would go unchecked.
    int iUndefined = 0;
    for (const PendingCase& c : PendingCases())
    {
        const std::string context = std::string(c.pszName) + (c.bRelative ? " relative" : " absolute");
        zvl::ref<KRNodes> base = PendingBase(c);
        zvl::ref<KRNodes> atOnce(PositionsAtOnce(c));
        // Once with NaN in place of the largest base component and once with the component itself;
        // neither the note nor the positions may depend on which is passed.
        for (const bool bGivenLargest : {false, true})
        {
            DisplacementsRef part(new KRDataPartDisplacements);
            const double dLargest = bGivenLargest ? KRDataPartDisplacements::LargestPositionComponent(*base)
                                                  : std::numeric_limits<double>::quiet_NaN();
            ASSERT_TRUE(part->SetPendingPositions(base.p(), PendingValues(c.values), c.bRelative, dLargest)) << context;
            EXPECT_TRUE(part->HasPendingPositions()) << context;
            // FindUndefined gives an index, or a negative number if there is none. This search
            // over positions written at once is the truth that the note of the pending part must
            // match, before its positions are computed and after.
            const bool bFound = atOnce->GetNodeArray()->FindUndefined() >= 0;
            EXPECT_EQ(!bFound, part->PositionsKnownDefined()) << context;
            // The const view matters: the writable GetNodes would drop the note that is checked
            // again after the read.
            const KRDataPartDisplacements& constPart = *part;
            // This call computes the positions, which is why the part is no longer pending on the
            // next line.
            ASSERT_NE(nullptr, constPart.GetNodes()) << context;
            EXPECT_FALSE(part->HasPendingPositions()) << context;
            ExpectSamePositions(*atOnce, *constPart.GetNodes(), context);
            // Nobody asked for a range here, so no pass has produced a box to hand to the computed
            // positions.
            EXPECT_TRUE(constPart.GetNodes()->IsBoundingBoxDirty()) << context;
            EXPECT_EQ(!bFound, part->PositionsKnownDefined()) << context << ": a read keeps the note";
            iUndefined += bFound ? 1 : 0;
        }
    }
    EXPECT_GT(iUndefined, 0);
}

// The nodes the values move, counted from the recipe as a reader counts
// the nodes it moves: the same before and after the positions are
// computed, kept by a copy, forgotten by positions set without a count.
TEST(KRDataPartDisplacements, NodesGivenAreThoseTheValuesMove)
{
    // Makes sure the table holds a recipe that leaves nodes unmoved; otherwise a part that simply
    // returned its node count would pass.
    bool bSomeLeftOut = false;
    for (const PendingCase& c : PendingCases())
    {
        const std::string context = std::string(c.pszName) + (c.bRelative ? " relative" : " absolute");
        const int iNumValues = static_cast<int>(c.values.size() / 3);
        // Counts with the same two limits as PositionsAtOnce. For the row with sources {2, -1, 0,
        // 7, 2} and three values this gives 2, for nodes 0 and 2.
        int iExpected = 0;
        for (size_t k = 0; k < c.base.size(); ++k)
            iExpected += static_cast<int>(k) < iNumValues && c.sources[k] >= 0 && c.sources[k] < iNumValues ? 1 : 0;
        bSomeLeftOut = bSomeLeftOut || iExpected < static_cast<int>(c.base.size());
        zvl::ref<KRNodes> base = PendingBase(c);
        DisplacementsRef part(new KRDataPartDisplacements);
        ASSERT_TRUE(part->SetPendingPositions(base.p(), PendingValues(c.values), c.bRelative)) << context;
        EXPECT_EQ(iExpected, part->GetNumNodesGiven()) << context;
        // Copied while the original is still pending; computedCopy further down is taken after the
        // positions exist. The count has to survive both ways.
        DisplacementsRef copy(new KRDataPartDisplacements);
        ASSERT_TRUE(copy->Copy(*part));
        ASSERT_NE(nullptr, part->GetNodes()) << context;
        EXPECT_FALSE(part->HasPendingPositions()) << context;
        EXPECT_EQ(iExpected, part->GetNumNodesGiven()) << context;
        EXPECT_EQ(iExpected, copy->GetNumNodesGiven()) << context;
        DisplacementsRef computedCopy(new KRDataPartDisplacements);
        ASSERT_TRUE(computedCopy->Copy(*part));
        EXPECT_EQ(iExpected, computedCopy->GetNumNodesGiven()) << context;
        // These nodes come without a count, and the old one would describe other positions, so -1
        // stands for unknown.
        part->SetNodes(krtest::MakeNodes(c.base));
        EXPECT_EQ(-1, part->GetNumNodesGiven()) << context;
    }
    EXPECT_TRUE(bSomeLeftOut);
    Displaced stored;
    EXPECT_EQ(-1, stored.displacements->GetNumNodesGiven());
    // A part given its positions directly has no recipe to count from, so whoever stored them has
    // to supply the number.
    stored.displacements->SetNumNodesGiven(3);
    EXPECT_EQ(3, stored.displacements->GetNumNodesGiven());
}

// The range of pending positions comes from their recipe without
// computing them, equal to the range over the stored positions bit for bit
// (NaN distances too), with the box that the positions then carry.
TEST(KRDataPartDisplacements, PendingRangeAndBoxEqualThoseOfStoredPositions)
{
    // Cases with undefined positions are skipped below, so this count guards against a table where
    // hardly anything is left to compare.
    int iChecked = 0;
    for (const PendingCase& c : PendingCases())
    {
        const std::string context = std::string(c.pszName) + (c.bRelative ? " relative" : " absolute");
        zvl::ref<KRNodes> base = PendingBase(c);
        zvl::ref<KRNodes> atOnce(PositionsAtOnce(c));
        // Undefined positions are asserted by the range.
        if (atOnce->GetNodeArray()->FindUndefined() >= 0)
            continue;
        DisplacementsRef pending(new KRDataPartDisplacements);
        ASSERT_TRUE(pending->SetPendingPositions(base.p(), PendingValues(c.values), c.bRelative)) << context;
        DisplacementsRef stored(new KRDataPartDisplacements);
        // Passed with the note, as the search above has just found no undefined position.
        stored->SetNodes(PositionsAtOnce(c), true);
        EXPECT_TRUE(pending->IsPositionsBoundingBoxDirty()) << context;
        // Asked for against the recipe's own base nodes, so the pass may wait. The box already
        // counts as up to date afterwards, because the same pass delivers it.
        pending->ComputeMinMax(base.p());
        stored->ComputeMinMax(base.p());
        EXPECT_TRUE(pending->HasPendingPositions()) << context << ": the range computes no positions";
        EXPECT_FALSE(pending->IsPositionsBoundingBoxDirty()) << context;
        // The same pass taken at once: by a copy (which does not know the
        // positions to be defined, so tests each) and against other nodes.
        DisplacementsRef copied(new KRDataPartDisplacements);
        ASSERT_TRUE(copied->Copy(*pending));
        copied->ComputeMinMax(base.p());
        // Equal positions in another object. The part goes by the object and not by its content,
        // so the pass is taken at once.
        zvl::ref<KRNodes> otherNodes(krtest::MakeNodes(c.base));
        DisplacementsRef againstOther(new KRDataPartDisplacements);
        ASSERT_TRUE(againstOther->SetPendingPositions(base.p(), PendingValues(c.values), c.bRelative)) << context;
        againstOther->ComputeMinMax(otherNodes.p());
        EXPECT_FALSE(copied->HasPendingRange()) << context;
        EXPECT_FALSE(againstOther->HasPendingRange()) << context;
        const KRRealMinMax& a = stored->GetMinMax();
        for (const KRDataPartDisplacements* pPart : {pending.p(), copied.p(), againstOther.p()})
        {
            // For the part still waiting, this call is what takes the range, so the comparison
            // below covers the delayed pass too.
            const KRRealMinMax& b = pPart->GetMinMax();
            // Compared as bytes because a NaN distance is unequal to itself and because 0.0 and
            // -0.0 would pass as equal.
            EXPECT_EQ(0, std::memcmp(&a.min, &b.min, sizeof(double))) << context;
            EXPECT_EQ(0, std::memcmp(&a.max, &b.max, sizeof(double))) << context;
            EXPECT_EQ(a.iMinIdx, b.iMinIdx) << context;
            EXPECT_EQ(a.iMaxIdx, b.iMaxIdx) << context;
        }
        // The computed positions carry the box a pass over them gives.
        const KRNodes* pPositions = static_cast<const KRDataPartDisplacements&>(*pending).GetNodes();
        ASSERT_TRUE(pPositions) << context;
        EXPECT_FALSE(pPositions->IsBoundingBoxDirty()) << context;
        KRNodes* pStoredPositions = stored->GetNodes();
        // The stored part got its positions without a box, so the box to compare with is computed
        // by a separate pass over them.
        pStoredPositions->ComputeBoundingBox();
        KRBox expected, actual;
        static_cast<const KRNodes*>(pStoredPositions)->GetBoundingBox(&expected);
        pPositions->GetBoundingBox(&actual);
        EXPECT_EQ(0, std::memcmp(&expected.m_min, &actual.m_min, sizeof(KRVector))) << context;
        EXPECT_EQ(0, std::memcmp(&expected.m_max, &actual.m_max, sizeof(KRVector))) << context;
        ++iChecked;
    }
    EXPECT_GT(iChecked, 10);
}

// The range against the recipe's own base nodes is taken when first asked
// for (or when the recipe goes), and is the range of the positions at the
// ComputeMinMax call whatever changed since; against other nodes, or over
// positions that may be undefined (asserted by that call), it is taken at
// once.
TEST(KRDataPartDisplacements, PendingRangeIsTheRangeAtItsCallAfterAnyChange)
{
    // The displacements have lengths 0, 1, about 2.06, 3 and 1, so the range is 0 at node 0 to 3
    // at node 3. Node 4 moves to y = -1, which gives the box a corner that the undeformed nodes do
    // not have.
    const PendingCase c = {"", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, {0, 1, 2, 3, 4},
                           {0, 0, 0, 0, 1, 0, 0, 2, 0.5f, 0, 3, 0, 0, -1, 0}, true};
    zvl::ref<KRNodes> base = PendingBase(c);
    DisplacementsRef stored(new KRDataPartDisplacements);
    stored->SetNodes(PositionsAtOnce(c), true);
    stored->ComputeMinMax(base.p());
    // Held by value, so the expectation does not follow later changes of the part.
    const KRRealMinMax expected = stored->GetMinMax();
    ASSERT_EQ(3, expected.max);
    ASSERT_EQ(3, expected.iMaxIdx);
    // A recipe for a single node at (7, 7, 7). Its length and node count are unlike the first one,
    // so a range taken from the wrong recipe would show.
    const PendingCase later = {"", {{0, 0, 0}}, {0}, {7, 7, 7}, false};
    zvl::ref<KRNodes> laterBase = PendingBase(later);
    // These changes need std::function instead of a plain pointer, because some of them capture
    // the base nodes and the later recipe.
    struct Change
    {
        const char* pszName;
        std::function<void(KRDataPartDisplacements&)> fChange;
    };
    const Change changes[] = {
        {"none", [](KRDataPartDisplacements&) {}},
        {"positions computed", [](KRDataPartDisplacements& part) { part.GetNodes(); }},
        {"box computed", [](KRDataPartDisplacements& part) { part.ComputePositionsBoundingBox(); }},
        {"rescaled", [&](KRDataPartDisplacements& part) {
             // At factor 2.5 the longest displacement would be 7.5. The range must still say 3, so
             // the waiting pass has to be settled before the positions move.
             KRDataPartDisplacements::ScaleDisplacementPart(&part, 2.5, base.p(), nullptr);
         }},
        {"new positions", [](KRDataPartDisplacements& part) { part.SetNodes(krtest::MakeNodes({{9, 9, 9}})); }},
        {"no positions", [](KRDataPartDisplacements& part) { part.SetNodes(nullptr); }},
        {"a new recipe", [&](KRDataPartDisplacements& part) {
             static_cast<void>(part.SetPendingPositions(laterBase.p(), PendingValues(later.values), false));
         }},
    };
    for (const Change& change : changes)
    {
        DisplacementsRef part(new KRDataPartDisplacements);
        ASSERT_TRUE(part->SetPendingPositions(base.p(), PendingValues(c.values), true));
        // Only notes that a range is wanted. The change that follows comes between this request
        // and the first look at the result.
        part->ComputeMinMax(base.p());
        EXPECT_TRUE(part->HasPendingRange()) << change.pszName;
        EXPECT_FALSE(part->IsPositionsBoundingBoxDirty()) << change.pszName << ": the pass will give the box";
        // A copy made before the change takes the same range.
        DisplacementsRef copy(new KRDataPartDisplacements);
        // The copy is made while the range still waits and must reach the same numbers on its own,
        // even if the original has since lost its recipe.
        ASSERT_TRUE(copy->Copy(*part));
        change.fChange(*part);
        for (const KRDataPartDisplacements* pPart : {part.p(), copy.p()})
        {
            const std::string context = std::string(change.pszName) + (pPart == copy.p() ? " (copy)" : "");
            // Settles the range if it still waits, so it has to come before the check that nothing
            // is pending.
            const KRRealMinMax& actual = pPart->GetMinMax();
            EXPECT_FALSE(pPart->HasPendingRange()) << context;
            EXPECT_EQ(0, std::memcmp(&expected.min, &actual.min, sizeof(double))) << context;
            EXPECT_EQ(0, std::memcmp(&expected.max, &actual.max, sizeof(double))) << context;
            EXPECT_EQ(expected.iMinIdx, actual.iMinIdx) << context;
            EXPECT_EQ(expected.iMaxIdx, actual.iMaxIdx) << context;
        }
    }

    // Computed positions carry the box of the waiting pass.
    DisplacementsRef boxed(new KRDataPartDisplacements);
    ASSERT_TRUE(boxed->SetPendingPositions(base.p(), PendingValues(c.values), true));
    boxed->ComputeMinMax(base.p());
    // Computing the positions also settles the range, without any call of GetMinMax, since the box
    // they carry comes from that pass.
    const KRNodes* pPositions = static_cast<const KRDataPartDisplacements&>(*boxed).GetNodes();
    ASSERT_NE(nullptr, pPositions);
    EXPECT_FALSE(boxed->HasPendingRange());
    EXPECT_FALSE(pPositions->IsBoundingBoxDirty());
    KRBox box;
    pPositions->GetBoundingBox(&box);
    // The smallest y is -1 from node 4 and the largest 3 from node 3; node 2 gives z = 0.5, and x
    // runs from 0 to 4.
    EXPECT_EQ(KRVector(0, -1, 0), box.m_min);
    EXPECT_EQ(KRVector(4, 3, 0.5), box.m_max);

    // Other undisplaced nodes: taken at once.
    zvl::ref<KRNodes> copyOfBase(krtest::MakeNodes(c.base));
    // Same coordinates as the base but another object, which the part does not keep hold of as it
    // does its recipe. The positions themselves still stay pending.
    DisplacementsRef other(new KRDataPartDisplacements);
    ASSERT_TRUE(other->SetPendingPositions(base.p(), PendingValues(c.values), true));
    other->ComputeMinMax(copyOfBase.p());
    EXPECT_FALSE(other->HasPendingRange());
    EXPECT_TRUE(other->HasPendingPositions());
    EXPECT_EQ(expected.max, other->GetMinMax().max);

    // Positions that may be undefined: asserted by the call itself.
    const PendingCase undefined = {"", {{0, 0, 0}, {1, DBL_MAX, 0}}, {0, 1}, {1, 1, 1, 0, 0, 0}, true};
    zvl::ref<KRNodes> undefinedBase = PendingBase(undefined);
    DisplacementsRef asserted(new KRDataPartDisplacements);
    ASSERT_TRUE(asserted->SetPendingPositions(undefinedBase.p(), PendingValues(undefined.values), true));
    // Confirms the starting point: without the note the range may not be put off, or the assert
    // would come from some later, unrelated call.
    ASSERT_FALSE(asserted->PositionsKnownDefined());
    ExpectAssert([&] { asserted->ComputeMinMax(undefinedBase.p()); }, "!m_pDisplacedNodes->Get(i).IsUndefined()");
    EXPECT_FALSE(asserted->HasPendingRange());
}

// The largest value bounds undefined positions: it must be the largest
// number, NaNs left out, wherever it stands (every lane and the tail), at
// every length; -infinity when there is no number.
TEST(KRDataPartDisplacements, LargestValueIsTheLargestNumber)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    // Trying each position in each length up to 70 puts the largest value in every place a
    // block-wise search could treat specially, the leftover at the end included.
    for (size_t uiCount = 0; uiCount <= 70; ++uiCount)
    {
        for (size_t uiAt = 0; uiAt < uiCount; ++uiAt)
        {
            std::vector<float> values(uiCount);
            // Every third value is NaN and the others lie between -7 and -1, so a wrong start
            // value of 0 or a NaN taken as the largest would show.
            for (size_t i = 0; i < uiCount; ++i)
                values[i] = i % 3 == 1 ? fNaN : -static_cast<float>(i % 7) - 1.0f;
            // The only value above -1, and exact in single precision, so it can be compared
            // without a tolerance.
            values[uiAt] = 0.5f;
            EXPECT_EQ(0.5, KRDataPartDisplacements::LargestValue(values.data(), uiCount))
                << uiCount << " values, largest at " << uiAt;
            // With the largest value gone the answer is the largest of the negative ones, or
            // -infinity if only NaNs are left, as with a single value. The plain loop below works
            // it out.
            values[uiAt] = fNaN;
            double dExpected = -fInf;
            for (const float f : values)
                dExpected = std::isnan(f) ? dExpected : std::max(dExpected, static_cast<double>(f));
            EXPECT_EQ(dExpected, KRDataPartDisplacements::LargestValue(values.data(), uiCount))
                << uiCount << " values, NaN at " << uiAt;
        }
    }
    const std::vector<float> nans(33, fNaN);
    EXPECT_EQ(-fInf, KRDataPartDisplacements::LargestValue(nans.data(), nans.size()));
    std::vector<float> infinite(40, 1.0f);
    // Infinity is a number here, not something to leave out, so it wins over the 1.0 entries.
    infinite[37] = fInf;
    EXPECT_EQ(fInf, KRDataPartDisplacements::LargestValue(infinite.data(), infinite.size()));
}

TEST(KRDataPartDisplacements, PendingPositionsNeedASourceIndexPerNodeAndWholeTriples)
{
    const PendingCase c = {"", {{0, 0, 0}, {1, 0, 0}}, {0, 1}, {1, 2, 3, 4, 5, 6}, true};
    zvl::ref<KRNodes> withSources = PendingBase(c);
    zvl::ref<KRNodes> withoutSources(krtest::MakeNodes(c.base));
    zvl::ref<KRNodes> fewSources(krtest::MakeNodes(c.base));
    // One index for two nodes: reading a source for node 1 would run past the array.
    KRIntArray aiOne;
    aiOne.AddGrow(0);
    fewSources->CopySourceIndexArray(aiOne);
    // Its zero indices match its zero nodes, so this row is refused for being empty and not for a
    // mismatch.
    zvl::ref<KRNodes> none(krtest::MakeNodes({}));
    none->CopySourceIndexArray(KRIntArray());
    zvl::ref<KRNodes> stored(krtest::MakeNodes({{5, 5, 5}}));
    const struct
    {
        const char* pszName;
        const KRNodes* pNodes;
        std::shared_ptr<const KRFloatArray> pafValues;
    } refused[] = {
        {"no nodes object", nullptr, PendingValues(c.values)},
        {"no source indices", withoutSources.p(), PendingValues(c.values)},
        {"fewer source indices than nodes", fewSources.p(), PendingValues(c.values)},
        {"no nodes", none.p(), PendingValues(c.values)},
        {"no values object", withSources.p(), nullptr},
        {"a partial triple", withSources.p(), PendingValues({1, 2, 3, 4})},
    };
    for (const auto& r : refused)
    {
        DisplacementsRef part(new KRDataPartDisplacements);
        // The part starts with positions of its own, which makes it possible to see that a refused
        // call has replaced nothing.
        part->SetNodes(stored.p(), true);
        EXPECT_FALSE(part->SetPendingPositions(r.pNodes, r.pafValues, true)) << r.pszName;
        EXPECT_FALSE(part->HasPendingPositions()) << r.pszName;
        // Compares the pointer, not the coordinates: the very same nodes object has to be still in
        // place.
        EXPECT_EQ(stored.p(), part->GetNodes()) << r.pszName << ": the positions stay";
    }
}

// Every way to the positions sees what a part holding them at once sees:
// copies (which share the recipe), rescaling, min/max and the box; new
// positions replace a recipe, and a writable access forgets the note.
TEST(KRDataPartDisplacements, PendingPartsBehaveAsPartsWithStoredPositions)
{
    const PendingCase c = {"", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {0, 1, 2, 3},
                           {0, 0, 0, 0, 1, 0, 0, 2, 0.5f, 0, 3, 0}, true};
    zvl::ref<KRNodes> base = PendingBase(c);
    // Builds a new part on each call, since a part stops being pending once it is read. EXPECT is
    // used because the ASSERT macros return without a value and cannot stand in a lambda that
    // returns one.
    const auto fPending = [&] {
        DisplacementsRef part(new KRDataPartDisplacements);
        EXPECT_TRUE(part->SetPendingPositions(base.p(), PendingValues(c.values), true));
        return part;
    };
    const auto fStored = [&] {
        DisplacementsRef part(new KRDataPartDisplacements);
        part->SetNodes(PositionsAtOnce(c), true);
        return part;
    };

    // Copies: of a pending part (still pending, the original too), and a
    // copy into a part that was pending.
    DisplacementsRef original = fPending();
    DisplacementsRef copy(new KRDataPartDisplacements);
    ASSERT_TRUE(copy->Copy(*original));
    EXPECT_TRUE(copy->HasPendingPositions());
    EXPECT_TRUE(original->HasPendingPositions());
    EXPECT_FALSE(copy->PositionsKnownDefined()) << "a copy does not take the note, as with stored positions";
    // The temporary part from fStored lives until the end of this statement, so its nodes are
    // valid throughout the comparison.
    ExpectSamePositions(*fStored()->GetNodes(), *copy->GetNodes(), "copy");
    EXPECT_TRUE(original->HasPendingPositions()) << "the copy computes its own positions";
    // This access makes the original compute its positions, so it has to follow the check that the
    // original is still pending.
    EXPECT_NE(original->GetNodes(), copy->GetNodes());
    DisplacementsRef overwritten = fPending();
    ASSERT_TRUE(overwritten->Copy(*fStored()));
    EXPECT_FALSE(overwritten->HasPendingPositions());
    ExpectSamePositions(*fStored()->GetNodes(), *overwritten->GetNodes(), "copy over a pending part");

    // Rescaling, with and without vectors, and to 0 and back.
    zvl::ref<KRDataPartVectorResult> vectors =
        Vectors(KRFEM_RESMAPPING_NODES, {{0, 0, 0}, {0, 1, 0}, {0, 2, 0.5}, {0, 3, 0}});
    // The cast gives both list entries one type, which the deduction of the initializer list
    // needs.
    for (const KRDataPartVectorResult* pVectors : {static_cast<KRDataPartVectorResult*>(nullptr), vectors.p()})
    {
        DisplacementsRef pending = fPending();
        DisplacementsRef stored = fStored();
        // The order matters: at 0 the positions coincide with the base and hold no direction any
        // more, so reaching 1.0 afterwards shows that the offsets were not lost.
        for (const double fFactor : {2.5, 0.0, 1.0})
        {
            KRDataPartDisplacements::ScaleDisplacementPart(pending.p(), fFactor, base.p(), pVectors);
            KRDataPartDisplacements::ScaleDisplacementPart(stored.p(), fFactor, base.p(), pVectors);
            ExpectSamePositions(*stored->GetNodes(), *pending->GetNodes(),
                                "factor " + std::to_string(fFactor) + (pVectors ? " with vectors" : ""));
            EXPECT_EQ(stored->GetCurrentScaleFactor(), pending->GetCurrentScaleFactor());
        }
    }

    // Min/max and the box of a displacement result.
    DisplacementsRef pending = fPending();
    DisplacementsRef stored = fStored();
    pending->ComputeMinMax(base.p());
    stored->ComputeMinMax(base.p());
    EXPECT_EQ(stored->GetMinMax().max, pending->GetMinMax().max);
    EXPECT_EQ(stored->GetMinMax().iMaxIdx, pending->GetMinMax().iMaxIdx);
    EXPECT_EQ(stored->GetMinMax().min, pending->GetMinMax().min);

    // New positions replace the recipe, also null ones.
    DisplacementsRef replaced = fPending();
    // Another number of nodes than the recipe has, so leftovers of the recipe could not go
    // unnoticed.
    zvl::ref<KRNodes> other(krtest::MakeNodes({{9, 9, 9}}));
    replaced->SetNodes(other.p());
    EXPECT_FALSE(replaced->HasPendingPositions());
    EXPECT_EQ(other.p(), replaced->GetNodes());
    replaced = fPending();
    replaced->SetNodes(nullptr);
    EXPECT_FALSE(replaced->HasPendingPositions());
    EXPECT_EQ(nullptr, replaced->GetNodes());

    // A writable access may change them: the note goes.
    DisplacementsRef written = fPending();
    // The note is there at first because base and values are finite. The next access is the
    // writable one, and it both computes the positions and drops the note.
    EXPECT_TRUE(written->PositionsKnownDefined());
    ASSERT_NE(nullptr, written->GetNodes());
    EXPECT_FALSE(written->PositionsKnownDefined());
}

TEST(KRDataPartDisplacements, MinMaxOfDisplacementLengths)
{
    Displaced d;
    d.displacements->ComputeMinMax(d.undeformed.p());
    EXPECT_EQ(d.displacements->GetMinMax().min, 0);
    EXPECT_EQ(d.displacements->GetMinMax().iMinIdx, 0);
    EXPECT_EQ(d.displacements->GetMinMax().max, 3);
    EXPECT_EQ(d.displacements->GetMinMax().iMaxIdx, 3);

    zvl::ref<KRNodes> none(krtest::MakeNodes({}));
    DisplacementsRef empty(new KRDataPartDisplacements);
    // No nodes is a valid case: the range becomes 0 to 0 with index -1, not the inverted start
    // values.
    empty->SetNodes(krtest::MakeNodes({}));
    empty->ComputeMinMax(none.p());
    EXPECT_EQ(empty->GetMinMax().min, 0);
    EXPECT_EQ(empty->GetMinMax().max, 0);
    EXPECT_EQ(empty->GetMinMax().iMinIdx, -1);

    // Zero displaced nodes against four undeformed ones: lengths are taken node by node, so the
    // counts have to agree.
    ExpectAssert([&] { empty->ComputeMinMax(d.undeformed.p()); },
                 "pUndisplacedNodes->GetNumNodes() == m_pDisplacedNodes->GetNumNodes()");
}

TEST(KRDataPartDisplacements, CopyIsDeep)
{
    Displaced d;
    // Only records the factor and moves nothing, which is why node 3 of the copy is still at (3,
    // 3, 0).
    d.displacements->SetCurrentScaleFactor(2.0);
    d.displacements->ComputeMinMax(d.undeformed.p());
    DisplacementsRef copy(new KRDataPartDisplacements);
    ASSERT_TRUE(copy->Copy(*d.displacements));
    ASSERT_NE(copy->GetNodes(), nullptr);
    EXPECT_NE(copy->GetNodes(), d.displacements->GetNodes());
    // A count of 1 means that the copy alone holds its nodes; shared nodes would show 2.
    EXPECT_EQ(copy->GetNodes()->refCount(), 1);
    EXPECT_EQ(copy->GetNodes()->Get(3), KRVector(3, 3, 0));
    EXPECT_EQ(copy->GetCurrentScaleFactor(), 2.0);
    EXPECT_EQ(copy->GetMinMax().max, 3);
}

TEST(KRDataPartDisplacements, RescalingWithoutVectorsScalesTheStoredOffsets)
{
    Displaced d;
    const int iMovedFrom = d.displacements->GetNodes()->GetVersion();
    d.Scale(2.0);
    EXPECT_EQ(d.Positions(), OffsetsTimes(2.0));
    EXPECT_EQ(d.displacements->GetCurrentScaleFactor(), 2.0);
    EXPECT_GT(d.displacements->GetNodes()->GetVersion(), iMovedFrom);   // trees over them rebuild
    KRBox box;
    ASSERT_NE(d.displacements->GetNodes()->GetBoundingBox(&box), nullptr);
    // Node 3 has moved from y = 3 to y = 6, so the box was brought up to date along with the
    // positions.
    EXPECT_EQ(box.m_max, KRVector(3, 6, 0));

    // The same factor again changes nothing, not even the version.
    const int iVersion = d.displacements->GetNodes()->GetVersion();
    // Differs from 2.0 by about 2e-14. Treating this as the same factor spares the rebuild that a
    // new version would cause, and the stored factor stays exactly 2.0.
    d.Scale(2.0 * (1 + 1e-14));
    EXPECT_EQ(d.displacements->GetNodes()->GetVersion(), iVersion);
    EXPECT_EQ(d.displacements->GetCurrentScaleFactor(), 2.0);
}

TEST(KRDataPartDisplacements, RescalingWithNodeVectorsRebuildsFromTheUndeformedNodes)
{
    Displaced d;
    // These point along z while the stored offsets point along y, so the result tells where it
    // came from: node 1 ends at (1, 0, 3) and not at (1, 3, 0).
    zvl::ref<KRDataPartVectorResult> vectors =
            Vectors(KRFEM_RESMAPPING_NODES, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    d.Scale(3.0, vectors.p());
    EXPECT_EQ(d.Positions(), (std::vector<KRVector>{{0, 0, 3}, {1, 0, 3}, {2, 0, 3}, {3, 0, 3}}));
    d.Scale(0.0, vectors.p());
    EXPECT_EQ(d.Positions(), OffsetsTimes(0.0));
    EXPECT_EQ(d.displacements->GetCurrentScaleFactor(), 0.0);
    d.Scale(0.0, vectors.p());   // with vectors even an unchanged factor rebuilds
    EXPECT_EQ(d.Positions(), OffsetsTimes(0.0));
}

// Pins a mended fault: the vectors were read at every node index whatever
// their mapping and count; vectors that are not one per node are not used.
TEST(KRDataPartDisplacements, VectorsNotOnePerNodeTakeThePathWithoutVectors)
{
    // Wrong in turn by mapping with a fitting count of four, by having one vector for four nodes,
    // and by having none.
    const zvl::ref<KRDataPartVectorResult> unusable[] = {
            Vectors(KRFEM_RESMAPPING_ELEMENT, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}),
            Vectors(KRFEM_RESMAPPING_NODES, {{0, 0, 1}}),
            Vectors(KRFEM_RESMAPPING_NODES, {}),
    };
    for (const zvl::ref<KRDataPartVectorResult>& vectors : unusable)
    {
        Displaced d;
        d.Scale(2.0, vectors.p());
        // Offsets along y show that the z vectors were ignored and that the call still rescaled,
        // not just returned.
        EXPECT_EQ(d.Positions(), OffsetsTimes(2.0));
    }
}

// Pins a mended fault: scaling to 0 without vectors stored factor 0, after
// which nothing could be rescaled until a reload. The positions at the last
// non-zero factor are kept, so the deformation comes back.
TEST(KRDataPartDisplacements, ScalingToZeroWithoutVectorsCanBeUndone)
{
    Displaced d;
    d.Scale(2.0);
    d.Scale(0.0);
    EXPECT_EQ(d.Positions(), OffsetsTimes(0.0));
    EXPECT_EQ(d.displacements->GetCurrentScaleFactor(), 0.0);
    // A second 0 in a row must not replace the kept positions with the collapsed ones, or the step
    // to 3.0 would find no offsets.
    d.Scale(0.0);
    EXPECT_EQ(d.Positions(), OffsetsTimes(0.0));
    // Node 3 was at y = 6 at factor 2, so at factor 3 it has to be at 6 * 3 / 2 = 9.
    d.Scale(3.0);
    EXPECT_EQ(d.Positions(), OffsetsTimes(3.0));
    EXPECT_EQ(d.displacements->GetCurrentScaleFactor(), 3.0);
    d.Scale(1.5);
    EXPECT_EQ(d.Positions(), OffsetsTimes(1.5));

    // Also after going to 0 along the vectors, and in a copy made at 0.
    zvl::ref<KRDataPartVectorResult> vectors =
            Vectors(KRFEM_RESMAPPING_NODES, {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}});
    d.Scale(0.0, vectors.p());
    DisplacementsRef copy(new KRDataPartDisplacements);
    EXPECT_TRUE(copy->Copy(*d.displacements));
    d.Scale(2.0);
    EXPECT_EQ(d.Positions(), OffsetsTimes(2.0));
    // The copy was made at factor 0 and is rescaled alone; y = 2 * 4 = 8 at node 2 shows that it
    // took the kept positions along.
    KRDataPartDisplacements::ScaleDisplacementPart(copy.p(), 4.0, d.undeformed.p(), nullptr);
    EXPECT_EQ(copy->GetNodes()->Get(2), KRVector(2, 8, 0));
}

TEST(KRDataPartDisplacements, ForgottenOffsetsAtZeroCannotBeRescaled)
{
    Displaced d;
    d.Scale(0.0);
    d.displacements->SetCurrentScaleFactor(0.0);   // an outside factor: the kept positions no longer match
    // Nothing is left to scale from, so the request has no effect and the factor stays 0.
    // Recording 2.0 would claim a deformation that the positions do not show.
    d.Scale(2.0);
    EXPECT_EQ(d.Positions(), OffsetsTimes(0.0));
    EXPECT_EQ(d.displacements->GetCurrentScaleFactor(), 0.0);
}

TEST(KRDataPartDisplacements, RescalingNeedsMatchingNodes)
{
    Displaced d;
    // A null part and null nodes are passed over without an assert, unlike the differing node
    // counts below.
    KRDataPartDisplacements::ScaleDisplacementPart(nullptr, 2.0, d.undeformed.p(), nullptr);
    KRDataPartDisplacements::ScaleDisplacementPart(d.displacements.p(), 2.0, nullptr, nullptr);
    zvl::ref<KRNodes> fewer(krtest::MakeNodes({{0, 0, 0}}));
    ExpectAssert([&] { KRDataPartDisplacements::ScaleDisplacementPart(d.displacements.p(), 2.0, fewer.p(), nullptr); },
                 "pNodes->GetNumNodes() == pDisplacedNodes->GetNumNodes()");
    // Still factor 1 after all three calls: none of them may leave a part half rescaled.
    EXPECT_EQ(d.Positions(), OffsetsTimes(1.0));
}

// A geometry of two parts: slot 0 with displacements, slot 1 without.
struct DisplacedModel
{
    // Parts of the geometry and of the displacements belong together by slot number, so the part
    // without displacements needs a null entry to keep both at two slots.
    DisplacedModel()
    {
        part0 = krtest::MakePart(0, nullptr, first.undeformed.p());
        part1 = krtest::MakePart(1, nullptr, krtest::MakeNodes({{5, 5, 5}}));
        geometry = new KRDataFEMGeometry;
        geometry->AddPart(part0.p());
        geometry->AddPart(part1.p());
        displacements = new KRDataDisplacements;
        displacements->AddPart(first.displacements.p());
        displacements->AddPart(nullptr);
    }
    // Its displacement part is the very object in slot 0, so first.Positions() shows what scaling
    // the model has done.
    Displaced first;
    zvl::ref<KRDataFEMPart> part0;
    zvl::ref<KRDataFEMPart> part1;
    zvl::ref<KRDataFEMGeometry> geometry;
    zvl::ref<KRDataDisplacements> displacements;
};

TEST(KRDataDisplacements, ModelMinMaxAndBox)
{
    DisplacedModel m;
    EXPECT_EQ(m.displacements->GetID(), -1);
    m.displacements->SetID(6);
    EXPECT_EQ(m.displacements->GetID(), 6);
    // The null slot adds nothing, so the model's range is that of slot 0, including the node index
    // of the largest length.
    m.displacements->ComputeMinMax(m.geometry.p(), true);
    EXPECT_EQ(m.displacements->GetVectorMinMax().min, 0);
    EXPECT_EQ(m.displacements->GetVectorMinMax().max, 3);
    EXPECT_EQ(m.displacements->GetVectorMinMax().iMaxIdx, 3);

    KRBox box;
    ASSERT_TRUE(m.displacements->GetBoundingBox(&box));
    EXPECT_EQ(box.m_min, KRVector(0, 0, 0));
    // The second part's node at (5, 5, 5) is not included, since the box covers displaced
    // positions and that part has none.
    EXPECT_EQ(box.m_max, KRVector(3, 3, 0));
    zvl::ref<KRDataDisplacements> none(new KRDataDisplacements);
    // Set to a known value first, so that the check below can tell whether the failed call wrote
    // to it.
    box.SetZero();
    EXPECT_FALSE(none->GetBoundingBox(&box));
    EXPECT_EQ(box.m_max, KRVector(0, 0, 0));   // untouched

    // Three displacement slots against two parts: the slots no longer pair up, and the call is
    // refused.
    m.displacements->AddPart(nullptr);
    ExpectAssert([&] { m.displacements->ComputeMinMax(m.geometry.p(), true); },
                 "GetNumParts() == pGeometry->GetNumParts()");
}

TEST(KRDataDisplacements, ScaleDisplacementsUsesTheVectorsOfTheSameSlot)
{
    DisplacedModel m;
    zvl::ref<KRDataVectorResult> vectors(new KRDataVectorResult);
    // Vectors for slot 0 only. They point along z, unlike the stored offsets, so the result shows
    // that this slot's vectors were used.
    vectors->AddPart(Vectors(KRFEM_RESMAPPING_NODES, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}).p());
    m.displacements->ScaleDisplacements(2.0, m.geometry.p(), vectors.p());
    EXPECT_EQ(m.first.Positions(), (std::vector<KRVector>{{0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {3, 0, 2}}));

    zvl::ref<KRDataVectorResult> noSlots(new KRDataVectorResult);
    m.displacements->ScaleDisplacements(1.0, m.geometry.p(), noSlots.p());   // the path without vectors
    // The offsets are those left by the previous call, (0, 0, 2), halved on the way from factor 2
    // to 1. The first offsets along y are gone.
    EXPECT_EQ(m.first.Positions(), (std::vector<KRVector>{{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}}));
    ExpectAssert([&] { m.displacements->ScaleDisplacements(1.0, nullptr, nullptr); }, "pGeometry");
}

} // namespace
