#include "KRODataDisplacements.h"

#include "KROBoundingBox.h"
#include "KRODataFEMGeometry.h"
#include "KRODataFEMPart.h"
#include "KRODataVectorResult.h"
#include "KRONodes.h"
#include "KROVectorArray.h"
#include "zvlRef.h"

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "PartTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using krtest::ExpectAssert;
using DisplacementsRef = zvl::ref<KRDataPartDisplacements>;

// Four undeformed nodes at (i, 0, 0), displaced by (0, i, 0) at factor 1.
struct Displaced
{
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
    void Scale(double fFactor, const KRDataPartVectorResult* pVectors = nullptr)
    {
        KRDataPartDisplacements::ScaleDisplacementPart(displacements.p(), fFactor, undeformed.p(), pVectors);
    }
    zvl::ref<KRNodes> undeformed;
    DisplacementsRef displacements;
};

std::vector<KRVector> OffsetsTimes(double fFactor)
{
    return {{0, 0, 0}, {1, fFactor, 0}, {2, 2 * fFactor, 0}, {3, 3 * fFactor, 0}};
}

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
    EXPECT_EQ(displacements->GetMinMax().min, 1e300);
    EXPECT_EQ(displacements->GetMinMax().max, -1e300);
}

TEST(KRDataPartDisplacements, NodesAreShared)
{
    zvl::ref<KRNodes> nodes(krtest::MakeNodes({{0, 0, 0}}));
    DisplacementsRef displacements(new KRDataPartDisplacements);
    displacements->SetNodes(nodes.p());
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
        void (*fChange)(Displaced&);
    };
    const Case cases[] = {
        {"writable access", [](Displaced& d) { d.displacements->GetNodes(); }},
        {"rescaling", [](Displaced& d) { d.Scale(2.0); }},
        {"new nodes", [](Displaced& d) { d.displacements->SetNodes(krtest::MakeNodes({{0, 0, 0}})); }},
        {"copy of a part without the note",
         [](Displaced& d) {
             Displaced other;
             d.displacements->Copy(*other.displacements);
         }},
    };
    for (const Case& c : cases)
    {
        Displaced d;
        const KRDataPartDisplacements& part = *d.displacements;
        EXPECT_FALSE(part.PositionsKnownDefined()) << c.pszName;
        d.displacements->SetNodes(const_cast<KRNodes*>(part.GetNodes()), true);
        EXPECT_TRUE(part.PositionsKnownDefined()) << c.pszName;
        c.fChange(d);
        EXPECT_FALSE(part.PositionsKnownDefined()) << c.pszName;
    }
    DisplacementsRef none(new KRDataPartDisplacements);
    none->SetNodes(nullptr, true);
    EXPECT_FALSE(none->PositionsKnownDefined());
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
    empty->SetNodes(krtest::MakeNodes({}));
    empty->ComputeMinMax(none.p());
    EXPECT_EQ(empty->GetMinMax().min, 0);
    EXPECT_EQ(empty->GetMinMax().max, 0);
    EXPECT_EQ(empty->GetMinMax().iMinIdx, -1);

    ExpectAssert([&] { empty->ComputeMinMax(d.undeformed.p()); },
                 "pUndisplacedNodes->GetNumNodes() == m_pDisplacedNodes->GetNumNodes()");
}

TEST(KRDataPartDisplacements, CopyIsDeep)
{
    Displaced d;
    d.displacements->SetCurrentScaleFactor(2.0);
    d.displacements->ComputeMinMax(d.undeformed.p());
    DisplacementsRef copy(new KRDataPartDisplacements);
    ASSERT_TRUE(copy->Copy(*d.displacements));
    ASSERT_NE(copy->GetNodes(), nullptr);
    EXPECT_NE(copy->GetNodes(), d.displacements->GetNodes());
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
    EXPECT_EQ(box.m_max, KRVector(3, 6, 0));

    // The same factor again changes nothing, not even the version.
    const int iVersion = d.displacements->GetNodes()->GetVersion();
    d.Scale(2.0 * (1 + 1e-14));
    EXPECT_EQ(d.displacements->GetNodes()->GetVersion(), iVersion);
    EXPECT_EQ(d.displacements->GetCurrentScaleFactor(), 2.0);
}

TEST(KRDataPartDisplacements, RescalingWithNodeVectorsRebuildsFromTheUndeformedNodes)
{
    Displaced d;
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
    const zvl::ref<KRDataPartVectorResult> unusable[] = {
            Vectors(KRFEM_RESMAPPING_ELEMENT, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}),
            Vectors(KRFEM_RESMAPPING_NODES, {{0, 0, 1}}),
            Vectors(KRFEM_RESMAPPING_NODES, {}),
    };
    for (const zvl::ref<KRDataPartVectorResult>& vectors : unusable)
    {
        Displaced d;
        d.Scale(2.0, vectors.p());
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
    d.Scale(0.0);
    EXPECT_EQ(d.Positions(), OffsetsTimes(0.0));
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
    copy->Copy(*d.displacements);
    d.Scale(2.0);
    EXPECT_EQ(d.Positions(), OffsetsTimes(2.0));
    KRDataPartDisplacements::ScaleDisplacementPart(copy.p(), 4.0, d.undeformed.p(), nullptr);
    EXPECT_EQ(copy->GetNodes()->Get(2), KRVector(2, 8, 0));
}

TEST(KRDataPartDisplacements, ForgottenOffsetsAtZeroCannotBeRescaled)
{
    Displaced d;
    d.Scale(0.0);
    d.displacements->SetCurrentScaleFactor(0.0);   // an outside factor: the kept positions no longer match
    d.Scale(2.0);
    EXPECT_EQ(d.Positions(), OffsetsTimes(0.0));
    EXPECT_EQ(d.displacements->GetCurrentScaleFactor(), 0.0);
}

TEST(KRDataPartDisplacements, RescalingNeedsMatchingNodes)
{
    Displaced d;
    KRDataPartDisplacements::ScaleDisplacementPart(nullptr, 2.0, d.undeformed.p(), nullptr);
    KRDataPartDisplacements::ScaleDisplacementPart(d.displacements.p(), 2.0, nullptr, nullptr);
    zvl::ref<KRNodes> fewer(krtest::MakeNodes({{0, 0, 0}}));
    ExpectAssert([&] { KRDataPartDisplacements::ScaleDisplacementPart(d.displacements.p(), 2.0, fewer.p(), nullptr); },
                 "pNodes->GetNumNodes() == pDisplacedNodes->GetNumNodes()");
    EXPECT_EQ(d.Positions(), OffsetsTimes(1.0));
}

// A geometry of two parts: slot 0 with displacements, slot 1 without.
struct DisplacedModel
{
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
    m.displacements->ComputeMinMax(m.geometry.p(), true);
    EXPECT_EQ(m.displacements->GetVectorMinMax().min, 0);
    EXPECT_EQ(m.displacements->GetVectorMinMax().max, 3);
    EXPECT_EQ(m.displacements->GetVectorMinMax().iMaxIdx, 3);

    KRBox box;
    ASSERT_TRUE(m.displacements->GetBoundingBox(&box));
    EXPECT_EQ(box.m_min, KRVector(0, 0, 0));
    EXPECT_EQ(box.m_max, KRVector(3, 3, 0));
    zvl::ref<KRDataDisplacements> none(new KRDataDisplacements);
    box.SetZero();
    EXPECT_FALSE(none->GetBoundingBox(&box));
    EXPECT_EQ(box.m_max, KRVector(0, 0, 0));   // untouched

    m.displacements->AddPart(nullptr);
    ExpectAssert([&] { m.displacements->ComputeMinMax(m.geometry.p(), true); },
                 "GetNumParts() == pGeometry->GetNumParts()");
}

TEST(KRDataDisplacements, ScaleDisplacementsUsesTheVectorsOfTheSameSlot)
{
    DisplacedModel m;
    zvl::ref<KRDataVectorResult> vectors(new KRDataVectorResult);
    vectors->AddPart(Vectors(KRFEM_RESMAPPING_NODES, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}).p());
    m.displacements->ScaleDisplacements(2.0, m.geometry.p(), vectors.p());
    EXPECT_EQ(m.first.Positions(), (std::vector<KRVector>{{0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {3, 0, 2}}));

    zvl::ref<KRDataVectorResult> noSlots(new KRDataVectorResult);
    m.displacements->ScaleDisplacements(1.0, m.geometry.p(), noSlots.p());   // the path without vectors
    EXPECT_EQ(m.first.Positions(), (std::vector<KRVector>{{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}}));
    ExpectAssert([&] { m.displacements->ScaleDisplacements(1.0, nullptr, nullptr); }, "pGeometry");
}

} // namespace
