#include "KRFInterface/KROPartNodeCompaction.h"

#include "../Foundation/EngineTestRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The numbering by its definition: the used nodes, distinct, in block order
// (or in the order of their first reference), each reference replaced by
// its node's place among them; the first reference outside the block is
// named and nothing is rewritten.
struct PlainNumbering
{
    std::vector<int> aiUsed;
    std::vector<int> aiRefs;
    bool bBadReference = false;
    int iBadReference = 0;
};

PlainNumbering NumberPlainly(int iNumNodes, bool bBlockOrder, const std::vector<int>& aiRefs)
{
    PlainNumbering result;
    result.aiRefs = aiRefs;
    for (const int iRef : aiRefs)
    {
        if (iRef < 0 || iRef >= iNumNodes)
        {
            result.bBadReference = true;
            result.iBadReference = iRef;
            result.aiUsed.clear();
            return result;
        }
        if (std::find(result.aiUsed.begin(), result.aiUsed.end(), iRef) == result.aiUsed.end())
            result.aiUsed.push_back(iRef);
    }
    if (bBlockOrder)
        std::sort(result.aiUsed.begin(), result.aiUsed.end());
    for (int& iRef : result.aiRefs)
        iRef = static_cast<int>(std::find(result.aiUsed.begin(), result.aiUsed.end(), iRef) - result.aiUsed.begin());
    return result;
}

} // namespace

// Parts with fewer references than the block has nodes and parts with as
// many or more (a whole block: the used nodes are marked and listed by a
// scan) number their nodes as the definition does, in block order and in
// order of first reference, all nodes used or some, a reference outside the
// block first, in the middle or last; the shared map is all -1 again.
TEST(KRPartNodeCompaction, NumbersNodesAsTheirDefinitionDoes)
{
    krtest::Lcg random(11);
    const auto fNext = [&random](int iBelow) {
        return std::min(iBelow - 1, static_cast<int>((random.Next() + 1.0) * 0.5 * iBelow));
    };
    for (const int iNumNodes : {1, 7, 64, 300})
    {
        for (const int iNumRefs : {1, iNumNodes / 2 + 1, iNumNodes, 3 * iNumNodes + 2})
        {
            for (const int iCase : {0, 1, 2, 3, 4})
            {
                // 0: references over a few nodes, 1: every node, 2-4: a
                // reference outside the block first, in the middle, last.
                std::vector<int> aiRefs(static_cast<size_t>(iNumRefs));
                const int iSpan = iCase == 0 ? std::max(1, iNumNodes / 3) : iNumNodes;
                const int iOffset = iCase == 0 ? iNumNodes - iSpan : 0;
                for (int r = 0; r < iNumRefs; ++r)
                    aiRefs[static_cast<size_t>(r)] = iOffset + fNext(iSpan);
                if (iCase == 1 && iNumRefs >= iNumNodes)
                    for (int i = 0; i < iNumNodes; ++i)
                        aiRefs[static_cast<size_t>(fNext(iNumRefs))] = i;
                if (iCase >= 2)
                    aiRefs[static_cast<size_t>(iCase == 2 ? 0 : iCase == 3 ? iNumRefs / 2 : iNumRefs - 1)] =
                        iCase == 3 ? -1 : iNumNodes;
                for (const bool bBlockOrder : {true, false})
                {
                    const std::string context = std::to_string(iNumNodes) + " nodes, " + std::to_string(iNumRefs) +
                                                " references, case " + std::to_string(iCase) +
                                                (bBlockOrder ? ", block order" : ", first-reference order");
                    const PlainNumbering expected = NumberPlainly(iNumNodes, bBlockOrder, aiRefs);
                    std::vector<int> aiMap(static_cast<size_t>(iNumNodes), -1);
                    std::vector<int> aiRewritten = aiRefs;
                    KRPartNodeNumbering numbering;
                    KRNumberPartNodes(
                        aiMap.data(), iNumNodes, false, [](int iID) { return iID; }, bBlockOrder, aiRewritten.data(),
                        iNumRefs, &numbering);
                    EXPECT_EQ(expected.bBadReference, numbering.bBadReference) << context;
                    EXPECT_EQ(expected.aiUsed, numbering.aiUsed) << context;
                    if (expected.bBadReference)
                        EXPECT_EQ(expected.iBadReference, numbering.iBadReference) << context;
                    else
                        EXPECT_EQ(expected.aiRefs, aiRewritten) << context;
                    EXPECT_EQ(std::vector<int>(static_cast<size_t>(iNumNodes), -1), aiMap) << context;
                }
            }
        }
    }
}
