/*
 * Drives particle tracing methods through small hexahedral grids, one element at a time, and
 * checks where each step ends. ComputePoint reads one status and fills the next one with position,
 * element, face, time and state, so a trace is made by feeding the result back in, as the first
 * test does. UpdateBouncingParticle is tested by itself with particles on a face, a corner or an
 * edge, where the element to go on in has to be chosen first. Face numbers on shared nodes are
 * looked up by FaceWithNodes instead of being written down. The later tests cover the hand-over to
 * a neighbour, the interpolation of mapped values, and how methods clone, compare and copy.
 */
#include "Algorithms/KROBasicParticle.h"

#include "Algorithms/KROElementStepParticle.h"
#include "Foundation/KROResultIDArray.h"

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "ParticleFieldTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

using krtest::ExpectAssert;
using krtest::HexGrid;
using krtest::ParticleField;

// The speed is 2 everywhere, so the time of a step is half the distance travelled; the expected
// times below rest on this.
KRVector Uniform(const KRVector&)
{
    return KRVector(2, 0, 0);
}

void ExpectVector(const KRVector& expected, const KRVector& actual)
{
    // Positions and velocities come out of interpolation and intersection, so they are compared
    // with a small tolerance and not for equality.
    EXPECT_NEAR(expected.x, actual.x, 1e-12);
    EXPECT_NEAR(expected.y, actual.y, 1e-12);
    EXPECT_NEAR(expected.z, actual.z, 1e-12);
}

// The face of the element that holds all the given nodes.
int FaceWithNodes(const KRDataFEMElements& block, int iElement, const std::vector<int>& nodes)
{
    // Counts the matches per face and takes the first face that reaches the full number. Two
    // diagonal nodes of a cube's side fit one face only, while an edge fits two and a corner
    // three; then the lowest face number wins. With no match the result is -1.
    for (int s = 0; s < block.GetNumElementSurfaces(iElement); ++s)
    {
        KRIntArray aiFace;
        EXPECT_TRUE(block.GetElementSurface(iElement, static_cast<unsigned char>(s), &aiFace));
        int iFound = 0;
        for (int n : nodes)
            for (int k = 0; k < aiFace.GetNumItems(); ++k)
                iFound += aiFace.Get(k) == n ? 1 : 0;
        if (iFound == static_cast<int>(nodes.size()))
            return s;
    }
    return -1;
}

} // namespace

// Through a row of three cubes in a uniform field: one call per element,
// each ending on the shared face in the next element; the last leaves the
// part.
TEST(KRBasicParticle, CrossesARowOfElementsFaceByFace)
{
    // Cubes have unit edges, so the shared faces lie at x = 1 and x = 2 and the far wall at x = 3.
    const HexGrid grid{3, 1, 1};
    ParticleField field(grid, Uniform);
    KRBasicParticle method;
    KRParticleComputeStatus status = ParticleField::At(KRVector(0.25, 0.5, 0.5), 0);

    // What one call must give: the x of the exit point, the element entered there and the state.
    struct Step
    {
        double x;
        int iElement;
        KRParticleStatus eStatus;
    };
    // From x = 0.25 the distances are 0.75, 1 and 1, which at speed 2 gives the times 0.375, 0.875
    // and 1.375. The element index -1 goes with leaving the part.
    const Step steps[] = {{1, 1, KR_PARTICLE_MOVED}, {2, 2, KR_PARTICLE_MOVED}, {3, -1, KR_PARTICLE_LEFT_PART}};
    double fTime = 0.0;
    double fLastX = 0.25;
    for (const Step& step : steps)
    {
        KRParticleComputeStatus next;
        KRVector velocity;
        ASSERT_TRUE(method.ComputePoint(field.params, false, status, &next, &velocity));
        ExpectVector(KRVector(2, 0, 0), velocity);
        ExpectVector(KRVector(step.x, 0.5, 0.5), next.m_position);
        EXPECT_EQ(step.eStatus, next.m_eStatus);
        EXPECT_EQ(step.iElement, next.m_iElementIndex);
        // The time in the status is the sum over the whole trace and not that of the last step, so
        // the expected value is summed up too.
        fTime += (step.x - fLastX) / 2.0;
        EXPECT_NEAR(fTime, next.m_fTime, 1e-12);
        // The mapped scalar (x of the nodes) from the exit face's corners.
        EXPECT_NEAR(step.x, next.m_fMapScalar, 1e-12);
        // After the last step there is no element left whose face could be looked up.
        if (step.iElement >= 0)
        {
            const int iX = static_cast<int>(step.x);
            // The face number must be the one the shared face has in the element entered, which
            // need not be its number in the element just left. Two diagonal corners are enough to
            // name the face.
            EXPECT_EQ(FaceWithNodes(*field.block, step.iElement, {grid.Node(iX, 0, 0), grid.Node(iX, 1, 1)}),
                      next.m_iSurfaceIndex);
        }
        fLastX = step.x;
        // The next call starts from this result, so element and face must already belong to the
        // element ahead or the following step would go wrong.
        status = next;
    }
}

TEST(KRBasicParticle, BackwardStepsGoAgainstTheFieldAndBackInTime)
{
    ParticleField field(HexGrid{3, 1, 1}, Uniform);
    KRBasicParticle method;
    KRParticleComputeStatus start = ParticleField::At(KRVector(2.5, 0.5, 0.5), 2);
    // A start time other than zero shows that the step is subtracted from the given time: half a
    // unit at speed 2 takes 0.25, leaving 9.75.
    start.m_fTime = 10.0;
    KRParticleComputeStatus next;
    // The second argument turns the direction round. The velocity output is optional, and null is
    // passed for it here.
    ASSERT_TRUE(method.ComputePoint(field.params, true, start, &next, nullptr));
    ExpectVector(KRVector(2, 0.5, 0.5), next.m_position);
    EXPECT_EQ(1, next.m_iElementIndex);
    EXPECT_EQ(KR_PARTICLE_MOVED, next.m_eStatus);
    EXPECT_NEAR(10.0 - 0.25, next.m_fTime, 1e-12);
}

// Too slow: status 3 at once, the particle where it was.
TEST(KRBasicParticle, StopsWhereTheFieldIsTooSlow)
{
    ParticleField field(HexGrid{2, 1, 1}, [](const KRVector&) { return KRVector(1e-3, 0, 0); });
    KRBasicParticle method;
    // Face 3 is given on purpose: the stopped result must report -1 and not carry the old face
    // over.
    const KRParticleComputeStatus start = ParticleField::At(KRVector(0.5, 0.5, 0.5), 0, 3);
    // The squared speed is 1e-6, so the first limit is met exactly and the second is far above it.
    // Reaching the limit already counts as too slow.
    for (double fMinSquaredSpeed : {1e-6, 1.0})
    {
        field.params.m_fMinSquaredSpeed = fMinSquaredSpeed;
        KRParticleComputeStatus next;
        // Stopping is a valid outcome: the call returns true and the reason is in the status.
        ASSERT_TRUE(method.ComputePoint(field.params, false, start, &next, nullptr));
        EXPECT_EQ(KR_PARTICLE_STOPPED, next.m_eStatus);
        ExpectVector(start.m_position, next.m_position);
        EXPECT_EQ(0, next.m_iElementIndex);
        EXPECT_EQ(-1, next.m_iSurfaceIndex);
        EXPECT_EQ(0.0, next.m_fTime);
    }
}

TEST(KRBasicParticle, FailsWithoutUsablePartOrElement)
{
    ParticleField field(HexGrid{1, 1, 1}, Uniform);
    KRBasicParticle method;
    KRParticleComputeStatus next;
    // An element that is not in the block gives no vertices.
    EXPECT_FALSE(method.ComputePoint(field.params, false, ParticleField::At(KRVector(0.5, 0.5, 0.5), 7), &next, nullptr));
    // Scalars report failure as DBL_MAX and vectors as KR_UNDEFINED_VECTOR; there is no separate
    // error flag to test.
    EXPECT_EQ(DBL_MAX, method.ComputeMapScalar(field.params, ParticleField::At(KRVector(0.5, 0.5, 0.5), 7)));
    EXPECT_EQ(KR_UNDEFINED_VECTOR, method.ComputeMapVector(field.params, ParticleField::At(KRVector(0.5, 0.5, 0.5), 7)));

    // Part parameters without vectors.
    KRParticlePartParams incomplete = field.params;
    incomplete.m_pNodeVectors = nullptr;
    // The calls below are expected to run on past a failed assertion, so that their return values
    // can be checked.
    krtest::ContinueOnAssert go;
    EXPECT_FALSE(method.ComputePoint(incomplete, false, ParticleField::At(KRVector(0.5, 0.5, 0.5), 0), &next, nullptr));
    EXPECT_EQ(DBL_MAX, method.ComputeMapScalar(incomplete, ParticleField::At(KRVector(0.5, 0.5, 0.5), 0)));
}

// An element of fewer than three faces has no exit: status 4, the particle
// stays.
TEST(KRBasicParticle, FindsNoExitFromAnElementWithFewFaces)
{
    // A single flat quadrilateral in the plane z = 0, with the particle at its centre. The field
    // runs along the plane, so the speed is not what ends the step.
    zvl::ref<KRNodes> nodes(krtest::MakeNodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    ParticleField field(krtest::MakeMixedBlock({{KRFEM_QUADS, {0, 1, 2, 3}}}), nodes.get(), Uniform);
    KRBasicParticle method;
    const KRParticleComputeStatus start = ParticleField::At(KRVector(0.5, 0.5, 0), 0);
    KRParticleComputeStatus next;
    ASSERT_TRUE(method.ComputePoint(field.params, false, start, &next, nullptr));
    EXPECT_EQ(KR_PARTICLE_NO_POSITION, next.m_eStatus);
    ExpectVector(start.m_position, next.m_position);
    EXPECT_EQ(0.0, next.m_fTime);
}

// A particle inside a face: on across it only when the direction has a
// positive part along the face's outward normal.
TEST(KRBasicParticle, ContinuesFromAFaceByItsNormal)
{
    const HexGrid grid{2, 1, 1};
    ParticleField field(grid, Uniform);
    KRBasicParticle method;
    // One geometric face, two numbers: each element counts its own faces, so both are needed to
    // tell staying from crossing.
    const int iShared1 = FaceWithNodes(*field.block, 1, {grid.Node(1, 0, 0), grid.Node(1, 1, 1)});
    const int iShared0 = FaceWithNodes(*field.block, 0, {grid.Node(1, 0, 0), grid.Node(1, 1, 1)});
    const KRParticleComputeStatus onFace = ParticleField::At(KRVector(1, 0.5, 0.5), 1, iShared1);

    struct Case
    {
        KRVector direction;
        int iElement;
        int iSurface;
    };
    // Seen from element 1 the outward normal of the shared face is -x. The products with the three
    // directions are -1, 0 and 1, so only the last one crosses into element 0; moving within the
    // face keeps the element.
    for (const Case& c : {Case{{1, 0, 0}, 1, iShared1}, Case{{0, 1, 0}, 1, iShared1}, Case{{-1, 0, 0}, 0, iShared0}})
    {
        // Neither a valid index nor the -1 used for none, so an output that was not written shows
        // up.
        int iElement = -2;
        int iSurface = -2;
        method.UpdateBouncingParticle(field.params, onFace, c.direction, &iElement, &iSurface);
        EXPECT_EQ(c.iElement, iElement);
        EXPECT_EQ(c.iSurface, iSurface);
    }
}

// On a corner node shared by four elements: the element whose box centre
// lies farthest along the direction, the first candidate on a tie, and in
// it the first face holding the node.
TEST(KRBasicParticle, ContinuesFromACornerIntoTheElementAhead)
{
    const HexGrid grid{2, 2, 1};
    ParticleField field(grid, Uniform);
    KRBasicParticle method;
    const int iNode = grid.Node(1, 1, 0);
    const KRParticleComputeStatus onCorner =
            ParticleField::At(KRVector(1, 1, 0), 0, FaceWithNodes(*field.block, 0, {iNode}));

    struct Case
    {
        KRVector direction;
        int iElement;
    };
    // Box centres lie at 0.5 or 1.5 in x and y and at 0.5 in z. Along (1, 1, 0.1) the element (1,
    // 1, 0) reaches 3.05 against 2.05 and 1.05; along (-1, 1, 0) the element (0, 1, 0) reaches 1
    // against 0 and -1. Along z all four give 0.5, which is the tie.
    for (const Case& c : {Case{{1, 1, 0.1}, grid.Element(1, 1, 0)}, Case{{-1, 1, 0}, grid.Element(0, 1, 0)},
                          Case{{0, 0, 1}, grid.Element(0, 0, 0)}})
    {
        int iElement = -2;
        int iSurface = -2;
        method.UpdateBouncingParticle(field.params, onCorner, c.direction.GetNormalized(), &iElement, &iSurface);
        EXPECT_EQ(c.iElement, iElement);
        EXPECT_EQ(FaceWithNodes(*field.block, c.iElement, {iNode}), iSurface);
    }
}

TEST(KRBasicParticle, ContinuesFromAnEdgeIntoTheElementAhead)
{
    const HexGrid grid{2, 1, 1};
    ParticleField field(grid, Uniform);
    KRBasicParticle method;
    const int a = grid.Node(1, 0, 0);
    const int b = grid.Node(1, 1, 0);
    // On the bottom edge between the two cubes, seen from the first one.
    const KRParticleComputeStatus onEdge = ParticleField::At(KRVector(1, 0.5, 0), 0, FaceWithNodes(*field.block, 0, {a, b}));
    int iElement = -2;
    int iSurface = -2;
    // Before scaling, the centre of the first cube lies at 0.6 along this direction and that of
    // the second at 1.6, so the second is ahead.
    method.UpdateBouncingParticle(field.params, onEdge, KRVector(1, 0, 0.2).GetNormalized(), &iElement, &iSurface);
    EXPECT_EQ(1, iElement);
    EXPECT_EQ(FaceWithNodes(*field.block, 1, {a, b}), iSurface);

    // A whole trace from that edge goes on through the second cube.
    KRParticleComputeStatus next;
    // The status still names the first cube, so the step has to change to the second one before it
    // looks for an exit. That exit is the outer wall at x = 2.
    ASSERT_TRUE(method.ComputePoint(field.params, false, onEdge, &next, nullptr));
    ExpectVector(KRVector(2, 0.5, 0), next.m_position);
    EXPECT_EQ(KR_PARTICLE_LEFT_PART, next.m_eStatus);
}

// Pins a mended fault: without neighbour information the hand-over fails
// its assertion and leaves status 4 and the location as it was, instead of
// taking outputs that the lookup never wrote.
TEST(KRBasicParticle, HandOverWithoutNeighboursLeavesStatusFour)
{
    ParticleField field(HexGrid{2, 1, 1}, Uniform);
    field.block->DeleteNeighbourInformation();
    KRBasicParticle method;
    KRParticleComputeStatus status = ParticleField::At(KRVector(1, 0.5, 0.5), 0, 3);
    // The expected text is the asserted expression itself, so rewording that expression in the
    // method means changing it here too.
    ExpectAssert([&] { method.FindNeighbourElement(field.params, &status); },
                 "params.m_pElements->GetNeighbour(pOutStatus->m_iElementIndex, pOutStatus->m_iSurfaceIndex, "
                 "&iNewElmt, &iNewSurf)");
    krtest::ContinueOnAssert go;
    // Set up afresh, because the call above has already worked on this status.
    status = ParticleField::At(KRVector(1, 0.5, 0.5), 0, 3);
    method.FindNeighbourElement(field.params, &status);
    EXPECT_EQ(KR_PARTICLE_NO_POSITION, status.m_eStatus);
    EXPECT_EQ(0, status.m_iElementIndex);
    EXPECT_EQ(3, status.m_iSurfaceIndex);
}

// A hexahedron of 20 nodes is interpolated from its first 16.
TEST(KRBasicParticle, InterpolatesFromTheFirstSixteenNodes)
{
    std::vector<KRVector> positions;
    std::vector<int> elementNodes;
    for (int n = 0; n < 20; ++n)
    {
        // Layers of four nodes at z = 0 to 4; nodes 16 to 19 form the top layer.
        positions.emplace_back(n % 2, (n / 2) % 2, n / 4);
        elementNodes.push_back(n);
    }
    zvl::ref<KRNodes> nodes(krtest::MakeNodes(positions));
    ParticleField field(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS_20, elementNodes}}), nodes.get(), Uniform);
    // The point asked for, at z = 4.5, is nearest to the top layer, so a value of 100 used by
    // mistake would pull the result clearly away from 1.
    for (int n = 0; n < 20; ++n)
        field.scalars[static_cast<size_t>(n)] = n < 16 ? 1.0 : 100.0;
    KRBasicParticle method;
    EXPECT_NEAR(1.0, method.ComputeMapScalar(field.params, ParticleField::At(KRVector(0.5, 0.5, 4.5), 0)), 1e-12);
    field.params.m_pfMapScalars = nullptr;
    // Having no mapped scalars is not a failure: the result is 0.0, unlike the DBL_MAX for an
    // element that is not there.
    EXPECT_EQ(0.0, method.ComputeMapScalar(field.params, ParticleField::At(KRVector(0.5, 0.5, 4.5), 0)));
    EXPECT_EQ(KR_UNDEFINED_VECTOR, method.ComputeOrientation(field.params, ParticleField::At(KRVector(0.5, 0.5, 4.5), 0)));
}

TEST(KRBasicParticle, ClonesComparesAndCopiesItsSettings)
{
    zvl::ref<KRBasicParticle> basic(new KRBasicParticle);
    EXPECT_EQ(0, basic->GetMethodID());
    EXPECT_EQ(1, basic->GetInterpolationNorm());
    EXPECT_TRUE(basic->GetSurfaceVertsOnly());
    zvl::ref<KRParticleTraceMethod> clone(basic->Clone());
    EXPECT_TRUE(basic->Compare(clone.get()));
    // Clone hands back the base type, so the cast is what proves that the copy is of the same
    // class.
    EXPECT_NE(nullptr, dynamic_cast<KRBasicParticle*>(clone.get()));

    zvl::ref<KRElementStepParticle> step(new KRElementStepParticle);
    EXPECT_EQ(1, step->GetMethodID());
    EXPECT_EQ(20, step->GetNumStepsPerElement());
    zvl::ref<KRParticleTraceMethod> stepClone(step->Clone());
    EXPECT_TRUE(step->Compare(stepClone.get()));
    EXPECT_NE(nullptr, dynamic_cast<KRElementStepParticle*>(stepClone.get()));
    // Tested both ways round, since each class could have its own comparison.
    EXPECT_FALSE(basic->Compare(step.get()));
    EXPECT_FALSE(step->Compare(basic.get()));

    // Settings can be copied only between methods with the same ID; a null source has its own
    // assertion.
    ExpectAssert([&] { basic->Copy(step.get()); }, "GetMethodID() == pOther->GetMethodID()");
    ExpectAssert([&] { step->Copy(basic.get()); }, "GetMethodID() == pOther->GetMethodID()");
    ExpectAssert([&] { basic->Copy(nullptr); }, "pOther");

    KRResultIDArray ids;
    EXPECT_EQ(0, basic->GetAllReferencedScalarIDs(&ids));
    KRParticlePartParams params;
    // Neither needs further results nor further part data: no IDs are reported, and the update
    // succeeds on empty parameters.
    EXPECT_TRUE(basic->UpdateAdditionalPartParams(KRParticleComputeStatus(), &params));
}
