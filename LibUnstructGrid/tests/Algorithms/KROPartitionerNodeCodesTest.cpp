/*
 * Checks that per-node codes give the same verdict on a node list as the partitioner they were set
 * up from. Setup takes the partitioner and the coordinates, so the later Evaluate calls pass
 * indices alone. A seeded random comparison covers the agreement, and two small tests cover the
 * lists left UNDECIDED and the plane count at which Setup returns false.
 */
#include "Algorithms/KROPartitionerNodeCodes.h"

#include "Algorithms/KROPartitioner.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"

#include "../Foundation/EngineTestRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Random planes with random masks, require flags and minimum match counts,
// over points on a coarse lattice so that many lie exactly on planes
// through lattice points.
void RandomPartitioner(krtest::Lcg* pRng, int iNumPlanes, KRPartitionerPlanes* pPartitioner)
{
    KRPartitionerPlanes& partitioner = *pPartitioner;
    // The cast truncates towards zero: a draw of 0.9 gives 2, -0.5 gives -1, and draws between
    // -1/3 and 1/3 give 0.
    auto lattice = [pRng]() { return static_cast<double>(static_cast<int>(pRng->Next() * 3.0)); };
    for (int p = 0; p < iNumPlanes; ++p)
    {
        KRPartitionPlane plane;
        // Drawn into locals because C++ leaves the evaluation order of arguments open; one seed
        // thus gives the same planes with every compiler.
        const double a = lattice();
        const double b = lattice();
        const double c = lattice();
        plane.SetPlane(KRPlane(a, b, c, lattice()));
        // The leading 1 keeps the mask from being 0, which a plane asserts against when evaluated.
        // A draw of 0 gives 1 + 3 = 4.
        plane.SetPositionMask(static_cast<unsigned char>(1 + static_cast<int>((pRng->Next() + 1.0) * 3.5)));
        plane.SetRequireMatch(pRng->Next() > 0.3);
        partitioner.AddPlane(plane);
    }
    // The lowest result, -1, asks for all planes to match. With 3 planes a draw of 0 gives 2 - 1 =
    // 1.
    partitioner.SetMinNumMatches(static_cast<int>((pRng->Next() + 1.0) * 0.5 * (iNumPlanes + 1)) - 1);
}

} // namespace

// The codes answer every node list as the partitioner's own point-set test
// does, over partitioners of few planes (answers tabulated per code) and of
// many (answers per matching-plane pattern).
TEST(KRPartitionerNodeCodes, AnswersAsThePartitionersPointSetTest)
{
    krtest::Lcg rng(7);
    KRVectorArray aCoords;
    for (int i = 0; i < 200; ++i)
    {
        const KRVector v = rng.NextVector();
        // x and y land on whole numbers and z is often exactly 1, so points can fall exactly on
        // the planes.
        aCoords.AddGrow(KRVector(static_cast<int>(v.x * 3.0), static_cast<int>(v.y * 3.0), v.z > 0.5 ? v.z : 1.0));
    }
    int iNumAccepted = 0;
    int iNumRejected = 0;
    // Zero planes belong here too: the partitioner then matches nothing, and the codes must say
    // REJECTED, not UNDECIDED.
    for (int iNumPlanes : {0, 1, 3, 6, 8, 9, 16})
    {
        for (int iRound = 0; iRound < 30; ++iRound)
        {
            KRPartitionerPlanes partitioner;
            RandomPartitioner(&rng, iNumPlanes, &partitioner);
            KRPartitionerNodeCodes codes;
            ASSERT_TRUE(codes.Setup(partitioner, aCoords));
            for (int iList = 0; iList < 40; ++iList)
            {
                int aiNodes[8];
                // Lengths cycle from 1 to 8 and skip 0, since an empty list is answered UNDECIDED.
                const int iNumNodes = 1 + iList % 8;
                for (int n = 0; n < iNumNodes; ++n)
                    aiNodes[n] = static_cast<int>((rng.Next() + 1.0) * 100.0) % 200;
                const bool bExpected = partitioner.Evaluate(aCoords, aiNodes, iNumNodes);
                const KRPartitionerNodeCodes::Answer answer = codes.Evaluate(aiNodes, iNumNodes);
                ASSERT_EQ(bExpected ? KRPartitionerNodeCodes::ACCEPTED : KRPartitionerNodeCodes::REJECTED, answer)
                        << iNumPlanes << " planes, round " << iRound << ", list " << iList;
                (bExpected ? iNumAccepted : iNumRejected)++;
            }
        }
    }
    // Both answers occur often enough for the comparison to mean something.
    EXPECT_GT(iNumAccepted, 500);
    EXPECT_GT(iNumRejected, 500);
}

TEST(KRPartitionerNodeCodes, LeavesEmptyListsAndForeignIndicesToThePartitioner)
{
    KRPartitionerPlanes partitioner;
    KRPartitionPlane plane;
    plane.SetPositionMask(KRPartitionPlane::POSITIVE);
    partitioner.AddPlane(plane);
    KRVectorArray aCoords;
    aCoords.AddGrow(KRVector(0, 0, 1));
    aCoords.AddGrow(KRVector(0, 0, 2));
    KRPartitionerNodeCodes codes;
    ASSERT_TRUE(codes.Setup(partitioner, aCoords));

    // Only 0 and 1 name points; 2 is one past the end.
    const int aiNodes[] = {0, 1, 2, -1};
    EXPECT_EQ(KRPartitionerNodeCodes::ACCEPTED, codes.Evaluate(aiNodes, 2));
    EXPECT_EQ(KRPartitionerNodeCodes::UNDECIDED, codes.Evaluate(aiNodes, 0));
    EXPECT_EQ(KRPartitionerNodeCodes::UNDECIDED, codes.Evaluate(nullptr, 2));
    // One foreign index leaves the whole list undecided, though nodes 0 and 1 alone are accepted.
    EXPECT_EQ(KRPartitionerNodeCodes::UNDECIDED, codes.Evaluate(aiNodes, 3));
    EXPECT_EQ(KRPartitionerNodeCodes::UNDECIDED, codes.Evaluate(aiNodes + 3, 1));
}

TEST(KRPartitionerNodeCodes, RefusesMorePlanesThanACodeHolds)
{
    KRPartitionerPlanes partitioner;
    KRPartitionPlane plane;
    plane.SetPositionMask(KRPartitionPlane::POSITIVE);
    // The <= adds one plane more than MAX_PLANES.
    for (int p = 0; p <= KRPartitionerNodeCodes::MAX_PLANES; ++p)
        partitioner.AddPlane(plane);
    KRVectorArray aCoords;
    aCoords.AddGrow(KRVector(0, 0, 1));
    KRPartitionerNodeCodes codes;
    EXPECT_FALSE(codes.Setup(partitioner, aCoords));
}
