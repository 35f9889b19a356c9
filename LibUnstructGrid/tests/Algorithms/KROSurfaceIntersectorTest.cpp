/*
 * Checks how the plane and iso surface intersectors cut elements and edges, on one tetrahedron, a
 * cube, small hexahedron grids and long value arrays. A test wraps its fields, nodes and
 * parameters in arrays, hands their addresses to an intersector, and then asks which edges of an
 * element are cut or where one edge is cut. The same question is often put two ways, with and
 * without ClassifyNodes, or as a batch and edge by edge, and the answers must agree. Sides are
 * read back as bytes, 0 at or below the surface, 1 above it and 2 for an undefined value, followed
 * by a guard byte. The expected numbers are small enough to work out by hand, and many are
 * compared without a tolerance.
 */
#include "Algorithms/KROSurfaceIntersector.h"

#include "../DataModel/ElementBlockTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using krtest::BlockRef;
using krtest::ElementSpec;
using krtest::ExpectAssert;

// Callers keep the returned array in a named local, because the intersectors are handed its
// address and not its values.
KRRealArray IntersectorReals(const std::vector<double>& values)
{
    KRRealArray array;
    array.CopyData(values.data(), static_cast<int>(values.size()));
    return array;
}

KRVectorArray Vecs(const std::vector<KRVector>& values)
{
    KRVectorArray array;
    array.CopyData(values.data(), static_cast<int>(values.size()));
    return array;
}

// Widens the bytes to int, so that a list of edge numbers compares with a plain int vector and a
// failure prints numbers instead of characters.
std::vector<int> Edges(const KRUbyteArray& edges)
{
    return std::vector<int>(edges.GetDataPtr(), edges.GetDataPtr() + edges.GetNumItems());
}

// The unit tetrahedron: corner 3 on the z axis.
struct Tet
{
    // The block holds this one tetrahedron as element 0. Its corners are nodes 0 to 3 in order, so
    // for this element a node index and an element node index are the same number, and tests often
    // pass one value for both.
    BlockRef block{krtest::MakeMixedBlock({{KRFEM_TETRAHEDRONS, {0, 1, 2, 3}}})};
    // Not const, because some tests move corner 3 to get other cut positions. They do so before
    // building the intersector that relies on the new place.
    KRVectorArray nodes = Vecs({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
};

// A corner is above only when its value is strictly greater than fIso. A value equal to fIso
// counts as below.
KRIsoSurfaceParameters IsoParams(double fIso)
{
    KRIsoSurfaceParameters params;
    params.SetIsoScalarValue(fIso);
    return params;
}

// With values 0, 0, 0, 1 and the iso value 0.5 only corner 3 is above, so the three edges that
// meet there are cut and the three of the base are not.
TEST(KRSurfaceIntersector, IsoCutsTheEdgesToTheCornerAbove)
{
    Tet tet;
    const KRRealArray iso = IntersectorReals({0, 0, 0, 1});
    const KRIsoSurfaceParameters params = IsoParams(0.5);
    // The arguments run: parameters, iso field, mapped scalars, the mapping of each of these two,
    // vectors and their mapping, contour values and their mapping, nodes, and an optional node
    // box. Passing the iso field a second time makes it the mapped scalar as well.
    KRIsoSurfaceIntersector intersector(params, &iso, &iso, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES, nullptr,
                                        KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES, &tet.nodes, nullptr);
    KRUbyteArray cut;
    int iMask = -1;
    // Tetrahedron edges 0 (0-3), 2 (1-3) and 5 (2-3) meet at corner 3.
    ASSERT_EQ(3, intersector.EvaluateElement(*tet.block, 0, &iMask, &cut));
    EXPECT_EQ((std::vector<int>{0, 2, 5}), Edges(cut));
    // Bit n of the mask stands for edge n, so edges 0, 2 and 5 give 1 + 4 + 32 = 37, the same set
    // as the list above.
    EXPECT_EQ(1 + 4 + 32, iMask);

    for (int iOther : {0, 1, 2})
    {
        // Each cut edge is run both ways, since a caller may hold its ends in either order. The
        // position, normal and scalar must not depend on that order.
        for (bool bReversed : {false, true})
        {
            const int a = bReversed ? 3 : iOther;
            const int b = bReversed ? iOther : 3;
            KRVector pos, normal, vector;
            double fScalar = 0, fContour = 0, t = -1;
            // The first two arguments are the end nodes, the third the element, the next two the
            // ends as element nodes. The rest are outputs.
            intersector.IntersectEdge(a, b, 0, a, b, &pos, &fScalar, &vector, &fContour, &normal, &t);
            // t runs from the first end to the second: (0.5 - 0) / (1 - 0) one way and (0.5 - 1) /
            // (0 - 1) the other. Both give 0.5, as the cut lies in the middle of the edge.
            EXPECT_DOUBLE_EQ(0.5, t);
            EXPECT_EQ((tet.nodes[iOther] + tet.nodes[3]) * 0.5, pos);
            // The normal is the plain difference of the end positions, not scaled to length 1. For
            // corner 1 it is (0, 0, 1) - (1, 0, 0) = (-1, 0, 1), whichever end comes first.
            EXPECT_EQ(tet.nodes[3] - tet.nodes[iOther], normal) << "points towards the higher value";
            EXPECT_EQ(0.5, fScalar) << "the iso scalars mapped give the iso value itself";
            // No vectors and no contour values were given to the intersector, so asking for them
            // yields the undefined values instead of leaving the outputs as they were.
            EXPECT_TRUE(vector.IsUndefined());
            EXPECT_EQ(KR_UNDEFINED_REAL, fContour);
        }
    }
    // An iso surface builds its normals from what the cut edges contribute, so its own constant
    // contribution is zero. A plane has a constant normal to give, as PlaneToleranceAndOutputs
    // shows.
    EXPECT_TRUE(intersector.ReturnsNormalContribution());
    EXPECT_EQ(KRVector(0, 0, 0), intersector.GetNormalContribution());
}

// Corner 0 sits exactly on 0.5 and counts as below, so edge 0 - 3 is still cut, at its very end.
// Were the value taken as above, the same element would have two corners above and a different set
// of cut edges.
TEST(KRSurfaceIntersector, IsoValueOnACornerCountsAsBelow)
{
    Tet tet;
    const KRRealArray iso = IntersectorReals({0.5, 0, 0, 1});
    const KRRealArray mapped = IntersectorReals({10, 20, 30, 40});
    const KRIsoSurfaceParameters params = IsoParams(0.5);
    KRIsoSurfaceIntersector intersector(params, &iso, &mapped, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES,
                                        nullptr, KRFEM_RESMAPPING_NODES, &mapped, KRFEM_RESMAPPING_NODES, &tet.nodes,
                                        nullptr);
    KRUbyteArray cut;
    // The mask pointer may be null. The list of cut edges is filled all the same.
    EXPECT_EQ(3, intersector.EvaluateElement(*tet.block, 0, nullptr, &cut));
    double t = -1, fScalar = 0, fContour = 0;
    // t = (0.5 - 0.5) / (1 - 0.5) = 0, so the cut is corner 0 itself and both mapped values are
    // that corner's 10.
    intersector.IntersectEdge(0, 3, 0, 0, 3, nullptr, &fScalar, nullptr, &fContour, nullptr, &t);
    EXPECT_EQ(0.0, t);
    EXPECT_EQ(10.0, fScalar);
    EXPECT_EQ(10.0, fContour);
    // The same edge from the other end: t = (0.5 - 1) / (0.5 - 1) = 1, which is corner 0 again.
    intersector.IntersectEdge(3, 0, 0, 3, 0, nullptr, &fScalar, nullptr, nullptr, nullptr, &t);
    EXPECT_EQ(1.0, t);
    // Here the cut is in the middle, and the mapped value is interpolated with the same t: 20 +
    // 0.5 * (40 - 20) = 30.
    intersector.IntersectEdge(1, 3, 0, 1, 3, nullptr, &fScalar, nullptr, nullptr, nullptr, &t);
    EXPECT_EQ(0.5, t);
    EXPECT_EQ(30.0, fScalar);
}

// An edge whose ends hold the same iso value has a difference of 0 to divide by. IntersectEdge
// must still return a t within 0 to 1, so that the position stays on the edge.
TEST(KRSurfaceIntersector, EqualEndValuesClampTheTinyDenominator)
{
    Tet tet;
    const KRRealArray iso = IntersectorReals({0, 0, 1, 1});
    const KRIsoSurfaceParameters params = IsoParams(0.5);
    KRIsoSurfaceIntersector intersector(params, &iso, &iso, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES, nullptr,
                                        KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES, &tet.nodes, nullptr);
    double t = -1;
    // Both ends are 0, below the iso value. The numerator 0.5 - 0 is positive, so over a tiny
    // denominator t becomes huge and is held at 1.
    intersector.IntersectEdge(0, 1, 0, 0, 1, nullptr, nullptr, nullptr, nullptr, nullptr, &t);
    EXPECT_EQ(1.0, t);
    // Both ends are 1, above the iso value. The numerator 0.5 - 1 is negative, so t is held at 0.
    intersector.IntersectEdge(2, 3, 0, 2, 3, nullptr, nullptr, nullptr, nullptr, nullptr, &t);
    EXPECT_EQ(0.0, t);
}

// Elements that give no cut edges must leave the caller's list as it is, so that results already
// collected in it survive.
TEST(KRSurfaceIntersector, UncutElementsAndUndefinedCorners)
{
    Tet tet;
    const KRIsoSurfaceParameters params = IsoParams(0.5);
    struct Case
    {
        const char* name;
        std::vector<double> iso;
    };
    // The third case rests on the strict comparison: four corners at 0.5 are all below. In the
    // last case corners 0 and 1 are below and corner 3 above, yet the one undefined corner leaves
    // the element uncut.
    const Case cases[] = {{"all above", {1, 2, 3, 4}},
                          {"all below", {0, 0.1, 0.2, 0.3}},
                          {"all on the value", {0.5, 0.5, 0.5, 0.5}},
                          {"undefined corner", {0, 0, KR_UNDEFINED_REAL, 1}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const KRRealArray iso = IntersectorReals(c.iso);
        KRIsoSurfaceIntersector intersector(params, &iso, &iso, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES,
                                            nullptr, KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES,
                                            &tet.nodes, nullptr);
        KRUbyteArray cut;
        // The entry 7 is a marker. If EvaluateElement cleared the list or added to it for an uncut
        // element, the comparison with {7} would fail.
        cut.Alloc(2);
        cut.Add(7);
        // 99 is no result of these cases, so it tells a mask that was written as 0 from one that
        // was never written.
        int iMask = 99;
        // The same intersector is asked first from the raw values and then from the classified
        // sides. The mask is not reset in between, so in the undefined case neither way may touch
        // it.
        for (bool bClassified : {false, true})
        {
            if (bClassified)
                intersector.ClassifyNodes();
            EXPECT_EQ(0, intersector.EvaluateElement(*tet.block, 0, &iMask, &cut));
            EXPECT_EQ((std::vector<int>{7}), Edges(cut)) << "the cut-edge list is left alone";
        }
        // An undefined corner returns before the mask is touched.
        EXPECT_EQ(c.iso[2] == KR_UNDEFINED_REAL ? 99 : 0, iMask);
    }
}

// A plane's tolerance moves the limit between below and above: a node counts as above only when
// its distance along the normal exceeds the tolerance.
TEST(KRSurfaceIntersector, PlaneToleranceAndOutputs)
{
    Tet tet;
    // The height 5e-8 lies between 0 and the tolerance of 1e-7 set further down, so corner 3
    // changes side when the tolerance is set.
    tet.nodes.Set(3, KRVector(0, 0, 5e-8));
    KRCutPlaneParameters params;
    params.SetPos(KRVector(0, 0, 0));
    params.SetNormal(KRVector(0, 0, 1));
    const KRRealArray contours = IntersectorReals({1, 2, 3, 4});
    const KRVectorArray perElement = Vecs({{1, 2, 3}});
    KRPlaneIntersector plane(params, nullptr, KRFEM_RESMAPPING_NODES, &contours, KRFEM_RESMAPPING_NODES, &perElement,
                             KRFEM_RESMAPPING_ELEMENT, &tet.nodes, nullptr);
    KRUbyteArray cut;
    EXPECT_EQ(3, plane.EvaluateElement(*tet.block, 0, nullptr, &cut)) << "without tolerance corner 3 is above";
    // The sides are classified before the tolerance changes, on purpose. The 0 expected next shows
    // that SetTolerance does not leave sides made under the old tolerance in use.
    plane.ClassifyNodes();
    plane.SetTolerance(1e-7);
    EXPECT_EQ(0, plane.EvaluateElement(*tet.block, 0, nullptr, &cut)) << "within the tolerance it is below";
    // Classifying again under the new tolerance must give the same answer as the evaluation before
    // it.
    plane.ClassifyNodes();
    EXPECT_EQ(0, plane.EvaluateElement(*tet.block, 0, nullptr, &cut));

    // The plane z = 0.5 cuts edge 0 - 3 of the lifted tetrahedron at t = 0.25;
    // per-element vectors are carried unchanged, no mapped scalars give the
    // undefined value.
    tet.nodes.Set(3, KRVector(0, 0, 2));
    params.SetPos(KRVector(0, 0, 0.5));
    KRPlaneIntersector lifted(params, nullptr, KRFEM_RESMAPPING_NODES, &contours, KRFEM_RESMAPPING_NODES, &perElement,
                              KRFEM_RESMAPPING_ELEMENT, &tet.nodes, nullptr);
    KRVector pos, normal, vector;
    double fScalar = 0, fContour = 0, t = -1;
    // The ends lie 0.5 below and 1.5 above the plane, so t = 0.5 / (0.5 + 1.5) = 0.25 and the
    // height is 0.25 * 2 = 0.5.
    lifted.IntersectEdge(0, 3, 0, 0, 3, &pos, &fScalar, &vector, &fContour, &normal, &t);
    EXPECT_EQ(0.25, t);
    EXPECT_EQ(KRVector(0, 0, 0.5), pos);
    EXPECT_EQ(KR_UNDEFINED_REAL, fScalar);
    // Contour values are weighted by 1 - t and t, which gives 0.75 + 1 = 1.75 here.
    EXPECT_EQ(0.75 * 1 + 0.25 * 4, fContour);
    EXPECT_EQ(KRVector(1, 2, 3), vector);
    EXPECT_EQ(KRVector(0, 0, 1), normal);
    // For a plane the contribution is the plane's own normal, the same vector that IntersectEdge
    // gives at the cut.
    EXPECT_EQ(KRVector(0, 0, 1), lifted.GetNormalContribution());

    // An edge parallel to the plane: t clamps to an end.
    lifted.IntersectEdge(0, 1, 0, 0, 1, nullptr, nullptr, nullptr, nullptr, nullptr, &t);
    // Both ends lie 0.5 below the plane, so the numerator is positive over a tiny denominator and
    // t ends at 1, as for an iso edge with both ends below.
    EXPECT_EQ(1.0, t);
}

// IntersectEdges gives, edge by edge, what IntersectEdge gives: for the
// plane and the iso surface, values per node, per element and per element
// node (and the iso field itself mapped), edges run either way, an edge
// parallel to the plane or between equal iso values, and the outputs left
// out.
TEST(KRSurfaceIntersector, EdgeBatchesGiveWhatSingleEdgesGive)
{
    Tet tet;
    // Corner 3 is moved off the z axis so that x, y and z all vary along the edges to it. A mix-up
    // of components would not show on an edge along one axis.
    tet.nodes.Set(3, KRVector(0.1, 0.2, 2));
    const KRRealArray perNode = IntersectorReals({1, 2, 3, 4});
    // Corners 0 and 1 share the value 0.2, which puts the equal-ends case into the batch beside
    // ordinary cuts.
    const KRRealArray iso = IntersectorReals({0.2, 0.2, 0.7, 1.5});
    const KRRealArray perElementNode = IntersectorReals({10, 20, 30, 40});
    const KRRealArray perElement = IntersectorReals({7});
    const KRVectorArray vectors = Vecs({{1, 0, 0}, {0, 2, 0}, {0, 0, 3}, {4, 5, 6}});
    KRCutPlaneParameters planeParams;
    planeParams.SetPos(KRVector(0, 0, 0.5));
    planeParams.SetNormal(KRVector(0.3, 0.1, 1));
    const KRIsoSurfaceParameters isoParams = IsoParams(0.5);
    // Held through the base class, so that one loop can run the plane and the iso surface through
    // the same calls.
    std::vector<std::unique_ptr<KRSurfaceIntersector>> intersectors;
    intersectors.emplace_back(new KRPlaneIntersector(planeParams, &perNode, KRFEM_RESMAPPING_NODES, &perElementNode,
                                                     KRFEM_RESMAPPING_ELEMENT_NODES, &vectors,
                                                     KRFEM_RESMAPPING_NODES, &tet.nodes, nullptr));
    // One value for the whole element, and neither contours nor vectors. The batch must then fill
    // those outputs as the single call does when there is no source for them.
    intersectors.emplace_back(new KRPlaneIntersector(planeParams, &perElement, KRFEM_RESMAPPING_ELEMENT, nullptr,
                                                     KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES,
                                                     &tet.nodes, nullptr));
    intersectors.emplace_back(new KRIsoSurfaceIntersector(isoParams, &iso, &perNode, KRFEM_RESMAPPING_NODES,
                                                          KRFEM_RESMAPPING_NODES, &vectors, KRFEM_RESMAPPING_NODES,
                                                          &perElementNode, KRFEM_RESMAPPING_ELEMENT_NODES,
                                                          &tet.nodes, nullptr));
    intersectors.emplace_back(new KRIsoSurfaceIntersector(isoParams, &iso, &iso, KRFEM_RESMAPPING_NODES,
                                                          KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES,
                                                          &iso, KRFEM_RESMAPPING_NODES, &tet.nodes, nullptr));
    // The iso field itself is per element node here. Its values 10 to 40 all exceed 0.5, so no
    // edge truly crosses the surface. The test asks only that batch and single call agree on what
    // they return for such edges.
    intersectors.emplace_back(new KRIsoSurfaceIntersector(isoParams, &perElementNode, &perElement,
                                                          KRFEM_RESMAPPING_ELEMENT_NODES, KRFEM_RESMAPPING_ELEMENT,
                                                          nullptr, KRFEM_RESMAPPING_NODES, nullptr,
                                                          KRFEM_RESMAPPING_NODES, &tet.nodes, nullptr));
    // Every edge of the tetrahedron both ways; 0 - 1 is parallel to no
    // plane here but has equal iso values.
    const std::vector<int> nodes1 = {0, 3, 1, 3, 0, 2, 1, 0, 2, 1, 0, 3};
    const std::vector<int> nodes2 = {3, 0, 3, 1, 2, 0, 0, 1, 1, 2, 3, 2};
    // Element nodes numbered apart from the nodes, so that a value looked up
    // by the wrong index shows.
    std::vector<int> elementNodes1;
    std::vector<int> elementNodes2;
    for (size_t i = 0; i < nodes1.size(); ++i)
    {
        // Node 0 becomes element node 3, node 1 becomes 2, and so on. A per-element-node lookup
        // for node 0 must therefore give 40, and 10 if the node index were used by mistake. The
        // result stays within 0 to 3, so both kinds of index are valid for the four-entry arrays.
        elementNodes1.push_back(3 - nodes1[i]);
        elementNodes2.push_back(3 - nodes2[i]);
    }
    const int n = static_cast<int>(nodes1.size());
    for (size_t c = 0; c < intersectors.size(); ++c)
    {
        const KRSurfaceIntersector& intersector = *intersectors[c];
        // The second round leaves out scalars, vectors, contours and normals, and keeps positions
        // and t.
        for (bool bAll : {true, false})
        {
            std::vector<KRVector> pos(n), vec(n), normal(n);
            std::vector<double> scalar(n, -1), contour(n, -1), t(n, -1);
            // The fields are the edge count, the element shared by all edges, the end nodes, the
            // end element nodes, and then the output arrays in the order positions, scalars,
            // vectors, contours, normals, t. A null output array means that the value is not
            // wanted.
            const KRIsecEdgeBatch batch{n,
                                        0,
                                        nodes1.data(),
                                        nodes2.data(),
                                        elementNodes1.data(),
                                        elementNodes2.data(),
                                        pos.data(),
                                        bAll ? scalar.data() : nullptr,
                                        bAll ? vec.data() : nullptr,
                                        bAll ? contour.data() : nullptr,
                                        bAll ? normal.data() : nullptr,
                                        t.data()};
            intersector.IntersectEdges(batch);
            for (int i = 0; i < n; ++i)
            {
                KRVector onePos, oneVec, oneNormal;
                double fOneScalar = -1, fOneContour = -1, fOneT = -1;
                intersector.IntersectEdge(nodes1[i], nodes2[i], 0, elementNodes1[i], elementNodes2[i], &onePos,
                                          bAll ? &fOneScalar : nullptr, bAll ? &oneVec : nullptr,
                                          bAll ? &fOneContour : nullptr, bAll ? &oneNormal : nullptr, &fOneT);
                const std::string what = "intersector " + std::to_string(c) + " edge " + std::to_string(i);
                EXPECT_EQ(onePos, pos[i]) << what;
                // Doubles are compared without a tolerance, so a batch path must do its arithmetic
                // such that each result equals the single one exactly. A reordered formula can
                // fail here by one rounding step.
                EXPECT_EQ(fOneT, t[i]) << what;
                EXPECT_EQ(fOneScalar, scalar[i]) << what;
                EXPECT_EQ(fOneContour, contour[i]) << what;
                if (bAll)
                {
                    EXPECT_EQ(oneVec, vec[i]) << what;
                    EXPECT_EQ(oneNormal, normal[i]) << what;
                }
            }
        }
    }
}

// Which asks the inline cut of node edges serves: values per node only, no
// vectors and no contours, and the iso surface's scalars only when they are
// its own field.
TEST(KRSurfaceIntersector, NodeEdgeCutServesNodeValuesWithoutVectorsOrContours)
{
    Tet tet;
    const KRRealArray perNode = IntersectorReals({1, 2, 3, 4});
    const KRRealArray iso = IntersectorReals({0.2, 0.2, 0.7, 1.5});
    // The default plane will do, because this test looks only at whether the inline cut is offered
    // and computes no intersection.
    KRCutPlaneParameters planeParams;
    const KRIsoSurfaceParameters isoParams = IsoParams(0.5);
    const KRPlaneIntersector plane(planeParams, &perNode, KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES,
                                   nullptr, KRFEM_RESMAPPING_NODES, &tet.nodes, nullptr);
    // The scalars are the same array as above but declared per element. It is the mapping that
    // makes the inline cut refuse them.
    const KRPlaneIntersector planeByElement(planeParams, &perNode, KRFEM_RESMAPPING_ELEMENT, nullptr,
                                            KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES, &tet.nodes,
                                            nullptr);
    const KRIsoSurfaceIntersector isoSelf(isoParams, &iso, &iso, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES,
                                          nullptr, KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES, &tet.nodes,
                                          nullptr);
    const KRIsoSurfaceIntersector isoOther(isoParams, &iso, &perNode, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES,
                                           nullptr, KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES,
                                           &tet.nodes, nullptr);
    // The iso field is declared per element node. Finding the cut itself needs that field, so this
    // one is refused even when no output is asked for.
    const KRIsoSurfaceIntersector isoByElementNode(isoParams, &iso, &iso, KRFEM_RESMAPPING_ELEMENT_NODES,
                                                   KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES, nullptr,
                                                   KRFEM_RESMAPPING_NODES, &tet.nodes, nullptr);
    // The three flags say which outputs the caller wants, and bServes is the expected answer.
    struct Case
    {
        const char* name;
        const KRSurfaceIntersector* pIntersector;
        bool bScalars;
        bool bVectors;
        bool bContours;
        bool bServes;
    };
    // What counts is the request, not just what the intersector holds: element scalars or another
    // field do no harm while scalars are not asked for. Asking for vectors or contours is refused
    // even though these intersectors have no such arrays. A caller that gets false has to cut its
    // edges by the general way.
    const Case kCases[] = {
        {"plane, node scalars", &plane, true, false, false, true},
        {"plane, no scalars", &plane, false, false, false, true},
        {"plane, vectors", &plane, true, true, false, false},
        {"plane, contours", &plane, false, false, true, false},
        {"plane, element scalars", &planeByElement, true, false, false, false},
        {"plane, element scalars not asked for", &planeByElement, false, false, false, true},
        {"iso, its own field", &isoSelf, true, false, false, true},
        {"iso, another field", &isoOther, true, false, false, false},
        {"iso, another field not asked for", &isoOther, false, false, false, true},
        {"iso, vectors", &isoSelf, false, true, false, false},
        {"iso, contours", &isoSelf, false, false, true, false},
        {"iso, values per element node", &isoByElementNode, false, false, false, false},
    };
    for (const Case& c : kCases)
    {
        KRNodeEdgeCut cut;
        EXPECT_EQ(c.bServes, c.pIntersector->GetNodeEdgeCut(c.bScalars, c.bVectors, c.bContours, &cut)) << c.name;
    }
}

// Through the inline node cut, every choice of outputs gives edge by edge
// what IntersectEdge gives, also where the plane's scalars end before the
// nodes (undefined there) and where the iso field is longer than the
// positions; an edge to the first node past the readable ones is reported
// by IntersectEdge's check, one to the last readable node is cut.
TEST(KRSurfaceIntersector, NodeEdgeCutBatchesGiveWhatSingleEdgesGive)
{
    Tet tet;
    tet.nodes.Set(3, KRVector(0.1, 0.2, 2));
    // Three scalars for four nodes: node 3 can be cut but has no scalar to interpolate.
    const KRRealArray shortScalars = IntersectorReals({1, 2, 3});
    // Five iso values for four positions: index 4 has a value, but no place in space. A check
    // against the field's length alone would let it through.
    const KRRealArray longIso = IntersectorReals({0.2, 0.2, 0.7, 1.5, 9.0});
    KRCutPlaneParameters planeParams;
    planeParams.SetPos(KRVector(0, 0, 0.5));
    planeParams.SetNormal(KRVector(0.3, 0.1, 1));
    const KRIsoSurfaceParameters isoParams = IsoParams(0.5);
    const KRPlaneIntersector plane(planeParams, &shortScalars, KRFEM_RESMAPPING_NODES, nullptr,
                                   KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES, &tet.nodes, nullptr);
    const KRIsoSurfaceIntersector iso(isoParams, &longIso, &longIso, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES,
                                      nullptr, KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES, &tet.nodes,
                                      nullptr);
    const KRSurfaceIntersector* apIntersectors[] = {&plane, &iso};
    const std::vector<int> nodes1 = {0, 3, 1, 3, 0, 2, 1, 0, 2, 1, 0, 3};
    const std::vector<int> nodes2 = {3, 0, 3, 1, 2, 0, 0, 1, 1, 2, 3, 2};
    const int n = static_cast<int>(nodes1.size());
    for (const KRSurfaceIntersector* pIntersector : apIntersectors)
    {
        // Each bit of uOutputs switches one output, so 0 to 15 covers every combination. For
        // example, 10 = 2 + 8 asks for scalars and t, and leaves positions and normals null.
        for (unsigned int uOutputs = 0; uOutputs < 16; ++uOutputs)
        {
            const bool bPositions = (uOutputs & 1u) != 0;
            const bool bScalars = (uOutputs & 2u) != 0;
            const bool bNormals = (uOutputs & 4u) != 0;
            const bool bT = (uOutputs & 8u) != 0;
            // A start value that differs from the results expected here, so that an entry written
            // without being asked for is noticed.
            const KRVector unset(-1, -1, -1);
            std::vector<KRVector> pos(n, unset), normal(n, unset);
            std::vector<double> scalar(n, -1), t(n, -1);
            // Vectors and contours stay null, since asking for either would rule out the inline
            // cut. Node indices stand in for element nodes too, as the values are per node.
            const KRIsecEdgeBatch batch{n,
                                        0,
                                        nodes1.data(),
                                        nodes2.data(),
                                        nodes1.data(),
                                        nodes2.data(),
                                        bPositions ? pos.data() : nullptr,
                                        bScalars ? scalar.data() : nullptr,
                                        nullptr,
                                        nullptr,
                                        bNormals ? normal.data() : nullptr,
                                        bT ? t.data() : nullptr};
            pIntersector->IntersectEdges(batch);
            for (int i = 0; i < n; ++i)
            {
                KRVector onePos, oneNormal;
                double fOneScalar = -1, fOneT = -1;
                // The single call asks for the full set each time, so a batch with fewer outputs
                // is measured against values that do not depend on the choice.
                pIntersector->IntersectEdge(nodes1[i], nodes2[i], 0, nodes1[i], nodes2[i], &onePos, &fOneScalar,
                                            nullptr, nullptr, &oneNormal, &fOneT);
                const std::string what = std::string(pIntersector == &plane ? "plane" : "iso") + " outputs " +
                                         std::to_string(uOutputs) + " edge " + std::to_string(i);
                // Outputs left out keep what they held.
                EXPECT_EQ(bPositions ? onePos : unset, pos[i]) << what;
                EXPECT_EQ(bScalars ? fOneScalar : -1.0, scalar[i]) << what;
                EXPECT_EQ(bNormals ? oneNormal : unset, normal[i]) << what;
                EXPECT_EQ(bT ? fOneT : -1.0, t[i]) << what;
            }
        }
    }
    // Node 0 does have a scalar, but a missing one at either end makes the result undefined, not
    // an error. A missing iso value is treated differently: IndicesOutsideTheArraysAreReported
    // expects a failed check.
    EXPECT_EQ(KR_UNDEFINED_REAL, [&] {
        double fScalar = -1;
        plane.IntersectEdge(0, 3, 0, 0, 3, nullptr, &fScalar, nullptr, nullptr, nullptr, nullptr);
        return fScalar;
    }()) << "node 3 has no scalar";

    // One edge from node 0 to iNode2, tried at the last node that can be read and at the first one
    // that cannot.
    struct EndCase
    {
        const char* name;
        const KRSurfaceIntersector* pIntersector;
        int iNode2;
        const char* pszCheck; // null: cut
    };
    // The check is named by its expression. The two intersectors use different index names in
    // theirs, so the text also shows which of them reported. Renaming such a variable means
    // changing the text here.
    const EndCase kEnds[] = {
        {"plane, the last node", &plane, 3, nullptr},
        {"plane, one past it", &plane, 4, "m_paNodes->IsValidIndex(nodeIdx2)"},
        {"iso, the last position", &iso, 3, nullptr},
        {"iso, one past it with an iso value", &iso, 4, "m_paNodes->IsValidIndex(iNode2)"},
    };
    for (const EndCase& c : kEnds)
    {
        const int aiNodes1[] = {0};
        const int aiNodes2[] = {c.iNode2};
        KRVector pos(-1, -1, -1);
        double t = -1;
        const KRIsecEdgeBatch batch{1, 0, aiNodes1, aiNodes2, aiNodes1, aiNodes2, &pos, nullptr, nullptr, nullptr,
                                    nullptr, &t};
        if (c.pszCheck)
        {
            ExpectAssert([&] { c.pIntersector->IntersectEdges(batch); }, c.pszCheck);
            // After a failed check there is no result to compare.
            continue;
        }
        c.pIntersector->IntersectEdges(batch);
        KRVector onePos;
        double fOneT = -1;
        c.pIntersector->IntersectEdge(0, c.iNode2, 0, 0, c.iNode2, &onePos, nullptr, nullptr, nullptr, nullptr,
                                      &fOneT);
        EXPECT_EQ(onePos, pos) << c.name;
        EXPECT_EQ(fOneT, t) << c.name;
        // Also shows that t was written, since it began at -1. For the iso surface it is (0.5 -
        // 0.2) / (1.5 - 0.2), about 0.23.
        EXPECT_GT(t, 0.0) << c.name;
    }
}

TEST(KRSurfaceIntersector, NodeBoxGivenOrComputed)
{
    Tet tet;
    KRCutPlaneParameters params;
    // A null box makes the intersector work it out from the nodes, which for the unit tetrahedron
    // is 0 to 1 along each axis.
    KRPlaneIntersector computed(params, nullptr, KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES, nullptr,
                                KRFEM_RESMAPPING_NODES, &tet.nodes, nullptr);
    KRBox box;
    ASSERT_TRUE(computed.GetNodesBoundingBox(&box));
    EXPECT_EQ(KRBox(0, 0, 0, 1, 1, 1), box);
    const KRBox given(-5, -5, -5, 5, 5, 5);
    // A given box is returned as it stands and is not shrunk to the nodes. It is wider than the
    // tetrahedron here so that the two cases can be told apart.
    KRPlaneIntersector withBox(params, nullptr, KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES, nullptr,
                               KRFEM_RESMAPPING_NODES, &tet.nodes, &given);
    ASSERT_TRUE(withBox.GetNodesBoundingBox(&box));
    EXPECT_EQ(given, box);
    EXPECT_EQ(4, withBox.GetNumNodes());
    EXPECT_EQ(params.GetRemoveDuplicateNodeDistThreshold(), withBox.GetRemoveDuplicateNodeDistThreshold());
}

TEST(KRSurfaceIntersector, EdgeMaskOfTableTypesOnly)
{
    // Corner 0 of a cube above the plane: hexahedron edges 1 (0-1), 2 (0-4)
    // and 3 (0-3) are cut; the same cube as a polyhedron gives three cut
    // edges of its own numbering and no mask.
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}},
                                           {KRFEM_POLYHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}));
    const KRVectorArray nodes =
        Vecs({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
    KRCutPlaneParameters params;
    // With the normal pointing back to the origin, corner 0 gives 3 * 0.25 = 0.75, above. Its
    // neighbour (1, 0, 0) gives -0.75 + 0.25 + 0.25 = -0.25, below, and corners further out are
    // lower still.
    params.SetPos(KRVector(0.25, 0.25, 0.25));
    params.SetNormal(KRVector(-1, -1, -1));
    KRPlaneIntersector plane(params, nullptr, KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES, nullptr,
                             KRFEM_RESMAPPING_NODES, &nodes, nullptr);
    KRUbyteArray cut;
    int iMask = -1;
    ASSERT_EQ(3, plane.EvaluateElement(*block, 0, &iMask, &cut));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Edges(cut));
    // Bits 1, 2 and 3 give 14. This value is still in iMask at the next call, so the 0 expected
    // there has to be written by EvaluateElement.
    EXPECT_EQ(2 + 4 + 8, iMask);
    ASSERT_EQ(3, plane.EvaluateElement(*block, 1, &iMask, &cut));
    EXPECT_EQ(0, iMask);
    // Six faces with four edges each name 24 edges, and each edge is shared by two faces, which
    // leaves 12.
    EXPECT_EQ(12, cut.GetNumAllocated()) << "room for exactly the element's edges";
}

TEST(KRSurfaceIntersector, ClassifiedSidesGiveTheSameAnswers)
{
    // Random iso values on a grid of hexahedra, per node and per element
    // node, some undefined: EvaluateElement answers the same with and
    // without classified sides, and MayCutElement never rejects an element
    // that EvaluateElement cuts.
    const krtest::HexGrid grid{4, 3, 3};
    BlockRef block(krtest::MakeHexBlock(grid));
    // The fixed seed repeats the same engine sequence, so a failure can be run again.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> value(0.0, 1.0);
    KRVectorArray nodes;
    // One node for each grid corner, x running fastest: 5 * 4 * 4 = 80 nodes for 4 by 3 by 3
    // cells.
    for (int k = 0; k <= grid.nz; ++k)
        for (int j = 0; j <= grid.ny; ++j)
            for (int i = 0; i <= grid.nx; ++i)
                nodes.AddGrow(KRVector(i, j, k));
    const KRIsoSurfaceParameters params = IsoParams(0.5);
    for (KRFEMResultMappingType mapping : {KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_ELEMENT_NODES})
    {
        // The field needs one value per node or one per entry of the element node list, depending
        // on the mapping. In the second case two elements may see different values at the same
        // node.
        const int iNum = mapping == KRFEM_RESMAPPING_NODES ? nodes.GetNumItems() : block->GetNumElementNodes();
        KRRealArray iso;
        // The first draw makes about 3 in 100 values undefined, and a second draw gives the value
        // otherwise. At that rate roughly 0.97^8, or 78 in 100, of the eight-corner elements have
        // no undefined corner, so enough of them can be cut.
        for (int i = 0; i < iNum; ++i)
            iso.AddGrow(value(rng) < 0.03 ? KR_UNDEFINED_REAL : value(rng));
        KRIsoSurfaceIntersector direct(params, &iso, &iso, mapping, mapping, nullptr, KRFEM_RESMAPPING_NODES, nullptr,
                                       KRFEM_RESMAPPING_NODES, &nodes, nullptr);
        KRIsoSurfaceIntersector classified(params, &iso, &iso, mapping, mapping, nullptr, KRFEM_RESMAPPING_NODES,
                                           nullptr, KRFEM_RESMAPPING_NODES, &nodes, nullptr);
        // Only this one is classified. The other keeps deriving the sides from the field during
        // each evaluation, which makes it the reference.
        classified.ClassifyNodes();
        size_t uiNumSides = 0;
        KRFEMResultMappingType sideMapping = KRFEM_RESMAPPING_UNKNOWN;
        const unsigned char* pubSides = classified.GetSides(&uiNumSides, &sideMapping);
        ASSERT_EQ(static_cast<size_t>(iNum), uiNumSides);
        EXPECT_EQ(mapping, sideMapping);
        // The count leaves out the guard byte, so the entry at index uiNumSides exists and can be
        // read.
        EXPECT_EQ(KRSurfaceIntersector::kGuardSide, pubSides[uiNumSides]) << "the guard byte past the sides";
        int iNumCut = 0;
        for (int e = 0; e < block->GetNumElements(); ++e)
        {
            KRUbyteArray cutA, cutB;
            int iMaskA = -1, iMaskB = -1;
            const int a = direct.EvaluateElement(*block, e, &iMaskA, &cutA);
            const int b = classified.EvaluateElement(*block, e, &iMaskB, &cutB);
            ASSERT_EQ(a, b) << e;
            // Holds for elements with an undefined corner too: neither call touches its mask, and
            // both stay at -1.
            EXPECT_EQ(iMaskA, iMaskB);
            const int* piNodes = block->GetElementNodes(e);
            if (a > 0)
            {
                EXPECT_EQ(Edges(cutA), Edges(cutB));
                // The promise goes one way. MayCutElement may answer true for an element that
                // turns out uncut, so nothing is asserted for those, but a false for a cut element
                // would lose a piece of the surface.
                EXPECT_TRUE(classified.MayCutElement(e, block->GetElementStart(e), piNodes, 8)) << e;
            }
            iNumCut += a > 0;
        }
        // Keeps the comparison from passing on a field that cuts hardly anything.
        EXPECT_GT(iNumCut, 10);
    }
}

// The sides of an intersector as a vector, with the guard byte.
std::vector<int> SidesWithGuard(const KRSurfaceIntersector& intersector)
{
    size_t uiNumSides = 0;
    KRFEMResultMappingType mapping = KRFEM_RESMAPPING_UNKNOWN;
    const unsigned char* pubSides = intersector.GetSides(&uiNumSides, &mapping);
    // The extra 1 takes in the guard byte. Without sides the pointer is null and the result is
    // empty, which the callers' size checks then report.
    return pubSides ? std::vector<int>(pubSides, pubSides + uiNumSides + 1) : std::vector<int>();
}

// The plane sides of a whole node array (classified several nodes a step
// where the processor allows) are those of the rule node · normal - c >
// tolerance taken node by node, for nodes on, beside and just off the plane,
// with counts that leave every kind of remainder.
TEST(KRSurfaceIntersector, PlaneSidesOfAllNodesFollowTheRule)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coord(-1.0, 1.0);
    std::uniform_int_distribution<int> kind(0, 3);
    KRCutPlaneParameters params;
    params.SetPos(KRVector(0.3, -0.2, 0.1));
    // The normal has length 1 (0.2304 + 0.36 + 0.4096 = 1), so moving a node along it by 1e-7
    // changes its distance by 1e-7, up to rounding.
    params.SetNormal(KRVector(0.48, 0.6, 0.64));
    for (int n : {1, 7, 8, 9, 13, 64, 1027})
    {
        KRVectorArray nodes;
        const KRVector normal = params.GetNormal();
        for (int i = 0; i < n; ++i)
        {
            KRVector p(coord(rng), coord(rng), coord(rng));
            // Moved onto the plane, within or just past the tolerance.
            const double fOff = p * normal - params.GetPos() * normal;
            const int k = kind(rng);
            // Kind 0 stays where it fell. The others are first dropped onto the plane by taking
            // away their signed distance, and then lifted by nothing, by the tolerance, or by
            // slightly more.
            if (k > 0)
                p = p - normal * fOff + normal * (k == 1 ? 0.0 : (k == 2 ? 1e-7 : 1.0000001e-7));
            nodes.AddGrow(p);
        }
        KRPlaneIntersector plane(params, nullptr, KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES, nullptr,
                                 KRFEM_RESMAPPING_NODES, &nodes, nullptr);
        plane.SetTolerance(1e-7);
        plane.ClassifyNodes();
        size_t uiNumSides = 0;
        KRFEMResultMappingType mapping = KRFEM_RESMAPPING_UNKNOWN;
        const unsigned char* pubSides = plane.GetSides(&uiNumSides, &mapping);
        ASSERT_EQ(static_cast<size_t>(n), uiNumSides);
        const double fConstant = plane.GetPlanePosition() * plane.GetPlaneNormal();
        for (int i = 0; i < n; ++i)
        {
            // The expected side is worked out from the stored node and not from its kind, because
            // rounding while the node was moved can put it on either side of the tolerance.
            const bool bAbove = nodes.GetDataPtr()[i] * plane.GetPlaneNormal() - fConstant > 1e-7;
            EXPECT_EQ(bAbove ? 1 : 0, pubSides[i]) << n << " nodes, node " << i;
        }
        EXPECT_EQ(KRSurfaceIntersector::kGuardSide, pubSides[n]);
    }
}

// The iso sides of a whole value array (classified several values a step
// where the processor allows) are those of the rule value by value: 2 for
// a value not below the undefined limit (NaN and the infinities among
// them, the limit itself included, the largest double below it not), else
// 1 strictly above the iso value and 0 at or below it. Each kind of value
// stands at every position of a wide step, in counts that leave every kind
// of remainder.
TEST(KRSurfaceIntersector, IsoSidesOfAllValuesFollowTheRule)
{
    const double fIso = 0.25;
    // The order matters: the checks of the rule below pick entries 0, 1, 6 and 7 by index.
    const double kinds[] = {fIso,
                            std::nextafter(fIso, 1.0),
                            std::nextafter(fIso, 0.0),
                            -1.0,
                            1.0,
                            KR_UNDEFINED_REAL,
                            KR_UNDEFINED_REAL_LIMIT,
                            std::nextafter(KR_UNDEFINED_REAL_LIMIT, 0.0),
                            std::nan(""),
                            HUGE_VAL,
                            -HUGE_VAL};
    const int iNumKinds = static_cast<int>(sizeof(kinds) / sizeof(kinds[0]));
    // Written as not below the limit, because a comparison with NaN is false, and NaN thus falls
    // into 2. Plus infinity gives 2 as well, while minus infinity is below the limit and below the
    // iso value and gives 0.
    auto rule = [&](double v) { return !(v < KR_UNDEFINED_REAL_LIMIT) ? 2 : (v > fIso ? 1 : 0); };
    EXPECT_EQ(0, rule(kinds[0]));
    EXPECT_EQ(1, rule(kinds[1]));
    EXPECT_EQ(2, rule(kinds[6]));
    EXPECT_EQ(1, rule(kinds[7]));
    // The counts lie just under, at and just over multiples of 16, and 211 = 13 * 16 + 3 gives a
    // long run with a remainder.
    for (int n : {1, 2, 3, 15, 16, 17, 31, 32, 33, 47, 211})
    {
        // The step of 7 shares no factor with the 11 kinds, so eleven values in a row show each
        // kind once. The shift then brings each kind to each position, even for a single value.
        for (int iShift = 0; iShift < iNumKinds; ++iShift)
        {
            std::vector<double> values(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                values[static_cast<size_t>(i)] = kinds[(i * 7 + iShift) % iNumKinds];
            const KRRealArray iso = IntersectorReals(values);
            // The nodes all lie at the origin, since the sides of an iso surface come from the
            // field and not from positions.
            const KRVectorArray nodes = Vecs(std::vector<KRVector>(static_cast<size_t>(n), KRVector(0, 0, 0)));
            KRIsoSurfaceIntersector intersector(IsoParams(fIso), &iso, &iso, KRFEM_RESMAPPING_NODES,
                                                KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES, nullptr,
                                                KRFEM_RESMAPPING_NODES, &nodes, nullptr);
            intersector.ClassifyNodes();
            const std::vector<int> sides = SidesWithGuard(intersector);
            ASSERT_EQ(static_cast<size_t>(n) + 1, sides.size()) << n;
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(rule(values[static_cast<size_t>(i)]), sides[static_cast<size_t>(i)])
                    << n << " values, shift " << iShift << ", value " << i << " = " << values[static_cast<size_t>(i)];
            EXPECT_EQ(KRSurfaceIntersector::kGuardSide, sides[static_cast<size_t>(n)]);
        }
    }
}

// A node exactly at the tolerance is below, in the wide steps as in the
// narrow ones and one by one: an axis normal and a tolerance exact in
// binary make the distance equal the tolerance with no rounding, so the
// comparison itself decides. The first eight nodes of each array all lie
// there (one whole wide step); the rest mix them with nodes one step of
// the doubles past the tolerance (above) and on the plane, in counts that
// leave every kind of remainder.
TEST(KRSurfaceIntersector, NodesExactlyAtTheToleranceAreBelow)
{
    const double fTolerance = 0.125;
    // The next double after 0.125, so the smallest step that must turn a node from below to above.
    const double fJustPast = std::nextafter(fTolerance, 1.0);
    for (int axis = 0; axis < 3; ++axis)
    {
        KRVector normal(0, 0, 0);
        (&normal.x)[axis] = 1.0;
        KRCutPlaneParameters params;
        params.SetPos(KRVector(0, 0, 0));
        params.SetNormal(normal);
        // After the first eight nodes these counts leave 0, 1, 3, 8, 11 and 19 more.
        for (int n : {8, 9, 11, 16, 19, 27})
        {
            KRVectorArray nodes;
            std::vector<int> expected;
            for (int i = 0; i < n; ++i)
            {
                // 0: at the tolerance, 1: just past it, 2: on the plane.
                const int kind = i < 8 ? 0 : i % 3;
                // The other two coordinates vary but are multiplied by a zero of the normal, so
                // they add nothing to the distance. Node 8 is on the plane, node 9 at the
                // tolerance, node 10 just past it.
                KRVector p(3.5 + i, -1.25 * i, 0.5 - i);
                (&p.x)[axis] = kind == 0 ? fTolerance : (kind == 1 ? fJustPast : 0.0);
                nodes.AddGrow(p);
                expected.push_back(kind == 1 ? 1 : 0);
            }
            KRPlaneIntersector plane(params, nullptr, KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES, nullptr,
                                     KRFEM_RESMAPPING_NODES, &nodes, nullptr);
            plane.SetTolerance(fTolerance);
            plane.ClassifyNodes();
            size_t uiNumSides = 0;
            KRFEMResultMappingType mapping = KRFEM_RESMAPPING_UNKNOWN;
            const unsigned char* pubSides = plane.GetSides(&uiNumSides, &mapping);
            ASSERT_EQ(static_cast<size_t>(n), uiNumSides);
            EXPECT_EQ(expected, std::vector<int>(pubSides, pubSides + n)) << "axis " << axis << ", " << n << " nodes";
        }
    }
}

TEST(KRSurfaceIntersector, SideBuffersPassFromOneIntersectorToTheNext)
{
    // A finished intersector leaves its buffer to the next one on the
    // thread; a smaller classification in a larger buffer, and one made
    // while another is alive, must each hold exactly their own sides.
    Tet tet;
    // The undefined value at index 7 and the plain ones around it give the long array a side that
    // can be found again after a buffer has changed hands.
    std::vector<double> many(1000, 2.0);
    many[7] = KR_UNDEFINED_REAL;
    const KRRealArray large = IntersectorReals(many);
    const KRRealArray small = IntersectorReals({0, 1, KR_UNDEFINED_REAL, 0.2});
    const int g = KRSurfaceIntersector::kGuardSide;
    // The field is taken by reference and its address passed on, so it has to outlive the
    // intersector. Only four nodes go with a field of 1000 values: the number of sides follows the
    // field.
    auto make = [&](const KRRealArray& field, double fIso) {
        return std::unique_ptr<KRIsoSurfaceIntersector>(new KRIsoSurfaceIntersector(
            IsoParams(fIso), &field, &field, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES, nullptr,
            KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES, &tet.nodes, nullptr));
    };
    {
        // The inner block ends this intersector before the next one is made, so its large buffer
        // is free to be taken over.
        std::unique_ptr<KRIsoSurfaceIntersector> pLarge = make(large, 0.5);
        pLarge->ClassifyNodes();
        EXPECT_EQ(1001u, SidesWithGuard(*pLarge).size());
    }
    std::unique_ptr<KRIsoSurfaceIntersector> pFirst = make(small, 0.5);
    pFirst->ClassifyNodes();
    // Made while pFirst still holds its sides. If both used one buffer, the lists compared below
    // could not differ.
    std::unique_ptr<KRIsoSurfaceIntersector> pSecond = make(small, 0.1);
    pSecond->ClassifyNodes();
    // The value 0.2 is below 0.5 here and above 0.1 in the second list, so the two results differ
    // in just that entry. The guard must follow the fourth side, even if the buffer is far longer.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0, g}), SidesWithGuard(*pFirst));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 1, g}), SidesWithGuard(*pSecond));
    // A second classification replaces the sides and does not add to them.
    pFirst->ClassifyNodes();
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0, g}), SidesWithGuard(*pFirst)) << "classified again";
    // Gives up a buffer that was last used for four sides, before one for 1000 is needed.
    pFirst.reset();
    std::unique_ptr<KRIsoSurfaceIntersector> pThird = make(large, 1.5);
    pThird->ClassifyNodes();
    const std::vector<int> third = SidesWithGuard(*pThird);
    ASSERT_EQ(1001u, third.size());
    EXPECT_EQ(2, third[7]);
    // The last side and the guard after it show that the array was written to its full length. The
    // value 2.0 is above the iso value 1.5.
    EXPECT_EQ(1, third[999]);
    EXPECT_EQ(g, third[1000]);
}

TEST(KRSurfaceIntersector, IndicesOutsideTheArraysAreReported)
{
    Tet tet;
    // Three iso values for four nodes, so corner 3 has a position but no value to classify.
    const KRRealArray shortIso = IntersectorReals({0, 0, 1});
    const KRIsoSurfaceParameters params = IsoParams(0.5);
    KRIsoSurfaceIntersector iso(params, &shortIso, &shortIso, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES, nullptr,
                                KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES, &tet.nodes, nullptr);
    KRUbyteArray cut;
    ExpectAssert([&] { iso.EvaluateElement(*tet.block, 0, nullptr, &cut); },
                 "m_pafIsoScalars->IsValidIndex(iScalarIndex)");
    // Without classified sides the check sits in the lookup of the second end's iso value, and it
    // is made even when no output is wanted.
    ExpectAssert([&] { iso.IntersectEdge(0, 3, 0, 0, 3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); },
                 "m_pafIsoScalars->IsValidIndex(isoScalarIndex2)");
    // ValidateVertex answers false where the calls above fail a check. The first argument is 3
    // both times, so the second one decides: 3 is past the three iso values, 2 is the last of
    // them.
    EXPECT_FALSE(iso.ValidateVertex(3, 3, 0));
    EXPECT_TRUE(iso.ValidateVertex(3, 2, 0));
}

} // namespace
