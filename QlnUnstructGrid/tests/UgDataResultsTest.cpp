/*
 * Covers whole results, which hold one value part per geometry part, and the work done across
 * those parts: deriving scalars and vectors, averaging at nodes, and rebuilding the public list
 * from the engine's. Parts are matched by position, so a null part still takes a slot, and a
 * derived result has the same slots as its source. The derive calls answer false when a required
 * argument is null. Trouble inside a single part fails a check but still gives true, so the tests
 * look at the recorded checks and the target's values as well. Displacements and node averaging
 * also need the geometry, whose part count may differ from the result's.
 */
#include "UgTestSupport.h"

#include "qlnPtrRef.h"
#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartDisplacement.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataPartScalar_p.h"
#include "qlnUgDataPartSymmetricTensor.h"
#include "qlnUgDataPartVector.h"
#include "qlnUgDataPartVisibility.h"
#include "qlnUgDataResultDisplacement.h"
#include "qlnUgDataResultDisplacement_p.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultScalar_p.h"
#include "qlnUgDataResultSymmetricTensor.h"
#include "qlnUgDataResultTransformation.h"
#include "qlnUgDataResultTransformation_p.h"
#include "qlnUgDataResultVector.h"
#include "qlnUgDataResultVisibility.h"
#include "qlnUgDataResultVisibility_p.h"

#include <cfloat>
#include <cmath>

using qln::PtrRef;
using namespace qln::ug;

namespace {

// A geometry of one part with the given nodes and one element per pair of
// consecutive nodes (beams).
PtrRef<DataGeometry> ugTestGeometry(const std::vector<qln::Vec3d>& positions)
{
    PtrRef<DataGeometry> geometry = new DataGeometry;
    PtrRef<DataPart> part = new DataPart(1);
    PtrRef<DataNodes> nodes = new DataNodes(false);
    nodes->setNodes(positions);
    PtrRef<DataElements> elements = new DataElements(false, 0);
    // Comparing i + 1 with the size avoids size() - 1, which would wrap around for an empty list.
    // Three positions give the beams {0, 1} and {1, 2}, and a single position gives none.
    for (unsigned int i = 0; i + 1 < positions.size(); ++i) elements->addElement(Element::BEAMS, {i, i + 1});
    part->setNodes(nodes.p());
    part->setElements(elements.p());
    geometry->addPart(part.p());
    // The local references to the part, nodes and elements end here, so the geometry has to keep
    // the whole chain alive.
    return geometry;
}

} // namespace

TEST(UgDataResults, ScalarResultIdentityMappingAndParts)
{
    PtrRef<DataResultScalar> result = new DataResultScalar(7, PER_ELEMENT);
    EXPECT_EQ(7, result->resultId());
    EXPECT_EQ(PER_ELEMENT, result->resultMapping());
    EXPECT_EQ(0u, result->partCount());
    // The engine id is a pair: the public result id and a second number, -1 here.
    EXPECT_EQ(KRResultID(7, -1), result->m_pimpl->krScalarResult()->GetID());

    PtrRef<DataPartScalar> part = new DataPartScalar;
    // A null part is stored like the others and fills position 0 in both lists. Skipping it would
    // shift the later parts away from their geometry parts.
    result->addPart(nullptr);
    result->addPart(part.p());
    ASSERT_EQ(2u, result->partCount());
    EXPECT_EQ(nullptr, result->part(0));
    EXPECT_EQ(part.p(), result->part(1));
    KRDataScalarResult* krResult = result->m_pimpl->krScalarResult();
    ASSERT_EQ(2, krResult->GetNumParts());
    EXPECT_EQ(nullptr, krResult->GetPart(0));
    EXPECT_EQ(part->m_pimpl->krPart(), krResult->GetPart(1));
    // The part was created without a mapping of its own, and joining the result gave its engine
    // part the per-element mapping.
    EXPECT_EQ(KRFEM_RESMAPPING_ELEMENT, part->m_pimpl->krPart()->GetResultMapping());

    result->removeAllParts();
    EXPECT_EQ(0u, result->partCount());
    EXPECT_EQ(0, krResult->GetNumParts());

    PtrRef<DataResultDisplacement> displacement = new DataResultDisplacement(4);
    EXPECT_EQ(4, displacement->resultId());
    PtrRef<DataPartDisplacement> displaced = new DataPartDisplacement;
    displacement->addPart(displaced.p());
    EXPECT_EQ(displaced.p(), displacement->part(0));
    PtrRef<DataResultVisibility> visibility = new DataResultVisibility;
    // A visibility result takes no id from the caller, and its engine object gets 1.
    EXPECT_EQ(1, visibility->m_pimpl->krVisibilityResult()->GetID());
}

TEST(UgDataResults, TransformationMatricesLiveInTheEngine)
{
    PtrRef<DataResultTransformation> transformation = new DataResultTransformation;
    EXPECT_EQ(1, transformation->m_pimpl->krTransformations()->GetID());
    qln::Mat4d m;
    m.setRowCol(0, 3, 5.0);
    m.setRowCol(2, 1, -2.0);
    transformation->addPart(m);
    ASSERT_EQ(1u, transformation->partCount());
    EXPECT_TRUE(transformation->part(0) == m);
    // The engine indexes the column first: row 0, column 3 of the public matrix is found at
    // [3][0].
    EXPECT_EQ(5.0, transformation->m_pimpl->krTransformations()->GetMatrix(0)[3][0]);
    transformation->removeAllParts();
    EXPECT_EQ(0u, transformation->partCount());
    ugtest::ContinueAndRecord record;
    // A refused index gives the identity matrix, so a caller that ignores the failed check applies
    // no transformation.
    EXPECT_TRUE(transformation->part(0).isIdentity());
    EXPECT_UG_CHECK(record, "partIndex < partCount()", "");
}

TEST(UgDataResults, VectorDerivesComponentsAndMagnitude)
{
    PtrRef<DataResultVector> vectors = new DataResultVector(3, PER_NODE);
    PtrRef<DataPartVector> part = new DataPartVector;
    part->setValues(std::vector<qln::Vec3d>{qln::Vec3d(3, 4, 0)});
    vectors->addPart(part.p());
    // The source now has a filled, a null and an empty part, and the target has to show the same
    // three kinds at the same positions.
    vectors->addPart(nullptr);
    PtrRef<DataPartVector> empty = new DataPartVector;
    vectors->addPart(empty.p());
    // For (3, 4, 0) the components are 3, 4 and 0, and the magnitude is 5. Indexing with op - 1
    // relies on the four operations being numbered 1 to 4 in this order.
    const double expected[] = {3, 4, 0, 5};
    for (int op = X_COMPONENT; op <= MAGNITUDE; ++op)
    {
        // The source is per node and the target per element: the derived parts must take the
        // target's own mapping, not the source's.
        PtrRef<DataResultScalar> target = new DataResultScalar(100 + op, PER_ELEMENT);
        ASSERT_TRUE(vectors->deriveScalar(static_cast<DeriveOperation>(op), target.p()));
        ASSERT_EQ(3u, target->partCount());
        ASSERT_NE(nullptr, target->part(0));
        EXPECT_EQ(expected[op - 1], target->part(0)->value(0)) << op;
        double lo = 0, hi = 0;
        // Deriving also has to bring the value range up to date, not just the values.
        ASSERT_TRUE(target->part(0)->valueRange(&lo, &hi));
        EXPECT_EQ(expected[op - 1], hi);
        EXPECT_EQ(nullptr, target->part(1));
        ASSERT_NE(nullptr, target->part(2));
        EXPECT_EQ(0u, target->part(2)->count());
        EXPECT_EQ(KRFEM_RESMAPPING_ELEMENT, target->part(0)->m_pimpl->krPart()->GetResultMapping());
    }
    // An operation the kind does not offer fails once per non-empty part and
    // still answers true.
    ugtest::ContinueAndRecord record;
    PtrRef<DataResultScalar> target = new DataResultScalar(1, PER_NODE);
    EXPECT_TRUE(vectors->deriveScalar(VON_MISES, target.p()));
    // The null part and the empty part are passed over, so only the filled one fails a check.
    EXPECT_EQ(1u, record.count());
    EXPECT_UG_CHECK(record, "0", "");
    // The target part already has its full size, but its value stays undefined.
    EXPECT_EQ(1u, target->part(0)->count());
    EXPECT_EQ(DBL_MAX, target->part(0)->value(0));
}

TEST(UgDataResults, TensorDerivesComponentsInvariantsAndPrincipals)
{
    PtrRef<DataResultSymmetricTensor> tensors = new DataResultSymmetricTensor(5, PER_ELEMENT);
    PtrRef<DataPartSymmetricTensor> part = new DataPartSymmetricTensor;
    // The second tensor has xx = yy = 2, zz = 5 and xy = 1. The x-y block has the principal values
    // 2 + 1 = 3 and 2 - 1 = 1, so in falling order they are 5, 3 and 1, the numbers used in the
    // table.
    const double components[12] = {1, 2, 3, 4, 5, 6, 2, 2, 5, 1, 0, 0};
    part->setValues(components, 2);
    tensors->addPart(part.p());
    struct Case { DeriveOperation op; double item0; double item1; };
    const Case cases[] = {{XY_COMPONENT, 4, 1}, {ZX_COMPONENT, 6, 0}, {XX_COMPONENT, 1, 2},
                          {VON_MISES, qln::SymmetricTensor(1, 2, 3, 4, 5, 6).vonMises(), qln::SymmetricTensor(2, 2, 5, 1, 0, 0).vonMises()},
                          {PRINCIPAL_1, qln::SymmetricTensor(1, 2, 3, 4, 5, 6).firstPrincipalValue(), 5},
                          {PRINCIPAL_2, qln::SymmetricTensor(1, 2, 3, 4, 5, 6).secondPrincipalValue(), 3},
                          {PRINCIPAL_3, qln::SymmetricTensor(1, 2, 3, 4, 5, 6).thirdPrincipalValue(), 1}};
    for (const Case& c : cases)
    {
        PtrRef<DataResultScalar> target = new DataResultScalar(1, PER_ELEMENT);
        ASSERT_TRUE(tensors->deriveScalar(c.op, target.p()));
        EXPECT_NEAR(c.item0, target->part(0)->value(0), 1e-12) << c.op;
        EXPECT_NEAR(c.item1, target->part(0)->value(1), 1e-12) << c.op;
    }
    PtrRef<DataResultVector> principal = new DataResultVector(2, PER_ELEMENT);
    ASSERT_TRUE(tensors->deriveVector(PRINCIPAL_VECTOR_1, principal.p()));
    // The vector is the principal direction scaled by its value, not a unit vector: the largest
    // value, 5, lies along z and gives (0, 0, 5).
    const qln::Vec3d v = principal->part(0)->value(1);
    EXPECT_NEAR(0.0, v.x(), 1e-12);
    EXPECT_NEAR(5.0, v.z(), 1e-12);
    ugtest::ContinueAndRecord record;
    // MAGNITUDE is no vector operation for tensors. That fails a check, but the answer is still
    // true, unlike the null target below.
    EXPECT_TRUE(tensors->deriveVector(MAGNITUDE, principal.p()));
    EXPECT_UG_CHECK(record, "0", "");
    record.clear();
    EXPECT_FALSE(tensors->deriveScalar(VON_MISES, nullptr));
    EXPECT_UG_CHECK(record, "derivedScalar", "");
}

TEST(UgDataResults, DisplacementDerivesFromPositionsMinusNodes)
{
    PtrRef<DataGeometry> geometry = ugTestGeometry({qln::Vec3d(1, 1, 1)});
    PtrRef<DataResultDisplacement> displacement = new DataResultDisplacement(4);
    PtrRef<DataPartDisplacement> part = new DataPartDisplacement;
    part->setValues(std::vector<qln::Vec3d>{qln::Vec3d(1, 2, 3)});
    displacement->addPart(part.p());
    // A displacement part stores displaced positions, so the node is subtracted first: (1, 2, 3) -
    // (1, 1, 1) = (0, 1, 2), whose length is the root of 5.
    const double expected[] = {0, 1, 2, std::sqrt(5.0)};
    for (int op = X_COMPONENT; op <= MAGNITUDE; ++op)
    {
        PtrRef<DataResultScalar> target = new DataResultScalar(1, PER_NODE);
        ASSERT_TRUE(displacement->deriveScalar(static_cast<DeriveOperation>(op), target.p(), geometry.p()));
        EXPECT_DOUBLE_EQ(expected[op - 1], target->part(0)->value(0)) << op;
    }
    PtrRef<DataResultVector> vector = new DataResultVector(1, PER_NODE);
    ASSERT_TRUE(displacement->deriveVector(DISPLACEMENT_VECTOR, vector.p(), geometry.p()));
    EXPECT_EQ(qln::Vec3d(0, 1, 2), vector->part(0)->value(0));

    // A node count that differs leaves the target part empty.
    PtrRef<DataGeometry> other = ugTestGeometry({qln::Vec3d(), qln::Vec3d(1, 0, 0)});
    ugtest::ContinueAndRecord record;
    PtrRef<DataResultScalar> target = new DataResultScalar(1, PER_NODE);
    // This geometry part has two nodes but the result part one position. The target keeps an empty
    // part in that slot, so positions still match.
    EXPECT_TRUE(displacement->deriveScalar(MAGNITUDE, target.p(), other.p()));
    EXPECT_UG_CHECK(record, "nodes->nodeCount() == count", "");
    EXPECT_EQ(0u, target->part(0)->count());
    record.clear();
    EXPECT_FALSE(displacement->deriveVector(DISPLACEMENT_VECTOR, vector.p(), nullptr));
    EXPECT_UG_CHECK(record, "geometry", "");
    // More result parts than geometry parts: the missing geometry part is
    // refused, nothing is read past the geometry's list.
    displacement->addPart(part.p());
    record.clear();
    // Two checks are expected: one for the differing part counts and one for the slot without a
    // geometry part.
    EXPECT_TRUE(displacement->deriveScalar(X_COMPONENT, target.p(), geometry.p()));
    EXPECT_UG_CHECK(record, "geometry->partCount() == partCount()", "");
    EXPECT_UG_CHECK(record, "geoPart", "");
    // The target already held one part from the earlier call. A count of 2 instead of 3 shows that
    // deriving replaces the list and does not append to it.
    EXPECT_EQ(2u, target->partCount());
}

TEST(UgDataResults, NodeAveragingOverTheGeometryParts)
{
    PtrRef<DataGeometry> geometry = ugTestGeometry({qln::Vec3d(0, 0, 0), qln::Vec3d(1, 0, 0), qln::Vec3d(2, 0, 0)});
    PtrRef<DataResultScalar> result = new DataResultScalar(1, PER_ELEMENT);
    PtrRef<DataPartScalar> part = new DataPartScalar;
    part->setValues(std::vector<double>{2.0, 4.0});
    result->addPart(part.p());
    result->computeNodeAverage(geometry.p());
    ASSERT_TRUE(part->hasNodeAverageValues());
    // Nodes 0 and 2 each touch one beam and take its value. Node 1 is shared by both, so it gets
    // (2 + 4) / 2 = 3.
    EXPECT_EQ(2.0, part->nodeAverageValue(0));
    EXPECT_EQ(3.0, part->nodeAverageValue(1));
    EXPECT_EQ(4.0, part->nodeAverageValue(2));

    PtrRef<DataResultScalar> perNode = new DataResultScalar(2, PER_NODE);
    PtrRef<DataPartScalar> nodal = new DataPartScalar;
    nodal->setValues(std::vector<double>{1, 2, 3});
    perNode->addPart(nodal.p());
    // The values are already per node, so the call leaves the part without averages.
    perNode->computeNodeAverage(geometry.p());
    EXPECT_FALSE(nodal->hasNodeAverageValues());
}

// Mended: node averaging with more result parts than geometry parts averages
// the parts that both hold and reads nothing past the geometry's parts.
TEST(UgDataResults, NodeAveragingStopsAtTheGeometrysParts)
{
    PtrRef<DataGeometry> geometry = ugTestGeometry({qln::Vec3d(0, 0, 0), qln::Vec3d(1, 0, 0)});
    PtrRef<DataResultScalar> result = new DataResultScalar(1, PER_ELEMENT);
    PtrRef<DataPartScalar> first = new DataPartScalar;
    first->setValues(std::vector<double>{6.0});
    PtrRef<DataPartScalar> second = new DataPartScalar;
    second->setValues(std::vector<double>{1.0});
    result->addPart(first.p());
    result->addPart(second.p());
    ugtest::ContinueAndRecord record;
    result->computeNodeAverage(geometry.p());
    EXPECT_UG_CHECK(record, "geometry && geometry->partCount() == partCount()",
                    "Geometry part count does not match the scalar result part count");
    EXPECT_TRUE(first->hasNodeAverageValues());
    EXPECT_FALSE(second->hasNodeAverageValues());
    // Just the part count check fails; the surplus part is passed over without one of its own.
    EXPECT_EQ(1u, record.count());
    record.clear();
    // A null geometry is caught by the same check, because its condition tests the pointer before
    // asking for the part count.
    result->computeNodeAverage(nullptr);
    EXPECT_EQ(1u, record.count());

    PtrRef<DataResultVector> vectors = new DataResultVector(1, PER_ELEMENT);
    // Null parts count too: two empty slots against one geometry part are still a mismatch.
    vectors->addPart(nullptr);
    vectors->addPart(nullptr);
    record.clear();
    vectors->computeNodeAverage(geometry.p());
    EXPECT_UG_CHECK(record, "geometry && geometry->partCount() == partCount()", "");
}

// Mended: part() of every result kind refuses an index past the list.
TEST(UgDataResults, PartPastTheListIsRefused)
{
    ugtest::ContinueAndRecord record;
    // Both kinds of bad index are covered: 0 on an empty list and 3, well past it. Each call gives
    // null and fails one check, five in all.
    EXPECT_EQ(nullptr, PtrRef<DataResultScalar>(new DataResultScalar(1, PER_NODE))->part(0));
    EXPECT_EQ(nullptr, PtrRef<DataResultVector>(new DataResultVector(1, PER_NODE))->part(3));
    EXPECT_EQ(nullptr, PtrRef<DataResultSymmetricTensor>(new DataResultSymmetricTensor(1, PER_NODE))->part(0));
    EXPECT_EQ(nullptr, PtrRef<DataResultDisplacement>(new DataResultDisplacement(1))->part(0));
    EXPECT_EQ(nullptr, PtrRef<DataResultVisibility>(new DataResultVisibility)->part(0));
    EXPECT_EQ(5u, record.count());
    EXPECT_UG_CHECK(record, "partIndex < partCount()", "");
}

TEST(UgDataResults, RebuildWrapsEngineSlotsReusingParts)
{
    PtrRef<DataResultScalar> result = new DataResultScalar(1, PER_NODE);
    PtrRef<DataPartScalar> kept = new DataPartScalar;
    result->addPart(kept.p());
    KRDataScalarResult* krResult = result->m_pimpl->krScalarResult();
    zvl::ref<KRDataPartScalarResult> fresh(new KRDataPartScalarResult);
    // These parts go straight into the engine result, so the public list still has one entry until
    // updateNqObjects() runs.
    krResult->AddPart(nullptr);
    krResult->AddPart(fresh.p());
    result->m_pimpl->updateNqObjects(nullptr);
    ASSERT_EQ(3u, result->partCount());
    // The part already known must come back as the same object, since callers may hold references
    // to it. The null slot stays null, and only the unknown engine part gets a new wrapper.
    EXPECT_EQ(kept.p(), result->part(0));
    EXPECT_EQ(nullptr, result->part(1));
    ASSERT_NE(nullptr, result->part(2));
    EXPECT_EQ(fresh.p(), result->part(2)->m_pimpl->krPart());
    // findPart() goes the other way, from an engine part to the public part that wraps it.
    EXPECT_EQ(result->part(2), result->m_pimpl->findPart(fresh.p()));

    PtrRef<DataResultVisibility> visibility = new DataResultVisibility;
    zvl::ref<KRDataPartVisibilityResult> krVisible(new KRDataPartVisibilityResult);
    visibility->m_pimpl->krVisibilityResult()->AddPart(krVisible.p());
    // The public list starts out empty here, so its one entry can only come from the engine part
    // added above.
    visibility->m_pimpl->updateNqObjects(nullptr);
    EXPECT_EQ(1u, visibility->partCount());
}
