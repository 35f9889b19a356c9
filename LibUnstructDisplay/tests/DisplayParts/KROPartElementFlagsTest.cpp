/*
 * Checks which elements of a part are flagged as passing a scalar filter and which ones ExtractSet
 * collects, for a single part and for a whole frame. ElementFlagsFixture supplies three elements
 * with known values, and FlagsTestPartitioner accepts everything, so an element missing from a set
 * was left out by the filter or by the part's attributes. The partitioner also logs the matrices
 * it is given, which shows how a transformed part moves the region.
 */
#include "DataModel/KRODataSets.h"
#include "Database/KRODatabase.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "Algorithms/KROPartitioner.h"
#include "DisplayModel/KROScalarSettings.h"
#include "RenderPartTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace renderparttest;

namespace {

// Takes every element; records the matrices its clones were moved by.
class FlagsTestPartitioner : public KRPartitioner
{
public:
    // The log is shared, not copied: a clone writes to the same vector, so a test can read the
    // moves after the clone is gone.
    explicit FlagsTestPartitioner(std::shared_ptr<std::vector<KRMatrix4>> pMoves) : m_pMoves(std::move(pMoves)) {}
    KRPartitioner* Clone() const override { return new FlagsTestPartitioner(m_pMoves); }
    void Transform(const KRMatrix4& m) override { m_pMoves->push_back(m); }
    bool Evaluate(const KRVector&) const override { return true; }
    bool Evaluate(const KRVectorArray&) const override { return true; }
    bool Evaluate(const KRVectorArray&, const int*, int) const override { return true; }
    bool EvaluatePolygon(const KRVectorArray&, const int*, int) const override { return true; }

private:
    std::shared_ptr<std::vector<KRMatrix4>> m_pMoves;
};

// The render-part fixture's part (elements: two triangles, one beam) with
// nodes, element values 1, 9, 0.5 as fringes, and a scalar filter 0..5
// switched on when asked.
struct ElementFlagsFixture : RenderPartFixture
{
    zvl::ref<KRNodes> nodes = new KRNodes(false, false);
    zvl::ref<KRScalarSettings> settings = new KRScalarSettings;
    // The generator reads the visible sets through the database.
    zvl::ref<KRDatabase> database = new KRDatabase(nullptr);

    explicit ElementFlagsFixture(bool bFilter)
    {
        frameSet->SetDatabase(database.p());
        const KRVector positions[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}};
        EXPECT_TRUE(nodes->SetNumNodes(5));
        for (int i = 0; i < 5; ++i)
            nodes->Set(i, positions[i]);
        pPart->SetNodes(nodes.p());
        const KRResultID id(5, -1);
        // One value per element, in index order. With the visible range 0 to 5, elements 0 (value
        // 1) and 2 (value 0.5) pass and element 1 (value 9) is filtered out.
        AddFringes(id, {1, 9, 0.5}, KRFEM_RESMAPPING_ELEMENT);
        settings->SetResultID(id);
        settings->SetVisibleRange(0, 5);
        // The settings are added to the frame set either way, so fixtures with and without the
        // filter differ in this switch alone.
        settings->EnableFiltering(bFilter);
        frameSet->AddScalarSettings(settings.p());
    }

    // Returns the element indices in the set's own order; the success flag is reported separately,
    // because an empty list alone does not mean failure.
    std::vector<int> Extract(bool bUseFlags, bool* pbOk = nullptr)
    {
        zvl::ref<KRDataSet> set = new KRDataSet;
        set->SetType(KR_ITEM_ELEMENT);
        FlagsTestPartitioner all(std::make_shared<std::vector<KRMatrix4>>());
        const bool bOk = pPart->ExtractSet(&all, set.p(), bUseFlags);
        if (pbOk)
            *pbOk = bOk;
        std::vector<int> indices;
        for (const KRDataSetItem& item : set->itemSet())
            indices.push_back(item.GetElementIndex());
        return indices;
    }
};

} // namespace

TEST(PartElementFlags, FlagsExistOnlyWhereAFilterApplies)
{
    ElementFlagsFixture plain(false);
    EXPECT_TRUE(plain.pPart->GetElementFlags().isNull());

    ElementFlagsFixture filtered(true);
    const zvl::ref<zvl::Array<unsigned char>> flags = filtered.pPart->GetElementFlags();
    ASSERT_TRUE(flags.notNull());
    ASSERT_EQ(3u, flags->size());
    const unsigned char pass = KR_ELEMENT_FLAG_PASSES_SCALAR_FILTER;
    // Masked, because the byte may carry other flags besides the filter bit.
    EXPECT_EQ(pass, (*flags)[0] & pass);
    EXPECT_EQ(0, (*flags)[1] & pass);
    EXPECT_EQ(pass, (*flags)[2] & pass);

    // No elements: no flags.
    filtered.dataPart->SetElements(nullptr);
    EXPECT_TRUE(filtered.pPart->GetElementFlags().isNull());
}

TEST(PartElementFlags, ExtractSetHonoursTheGeneratorsVisibilityWhenAsked)
{
    ElementFlagsFixture f(true);
    EXPECT_EQ(std::vector<int>({0, 2}), f.Extract(true));
    EXPECT_EQ(std::vector<int>({0, 1, 2}), f.Extract(false));
    f.pPart->SetDataPart(nullptr);
    // Starts as true so that the false expected below must come from the call.
    bool bOk = true;
    EXPECT_TRUE(f.Extract(false, &bOk).empty());
    EXPECT_FALSE(bOk);
}

TEST(PartElementFlags, TransformedPartMovesTheRegionIntoItsSpace)
{
    ElementFlagsFixture f(false);
    // The part is shifted by +3 in x, so the region has to be shifted by -3 to meet the part's
    // untransformed nodes; hence the inverse is expected in the log.
    KRMatrix4 matrix;
    matrix.LoadIdentity();
    matrix.Translate(3, 0, 0);
    f.pPart->SetPartTransformationMatrix(&matrix);
    auto moves = std::make_shared<std::vector<KRMatrix4>>();
    FlagsTestPartitioner all(moves);
    zvl::ref<KRDataSet> set = new KRDataSet;
    set->SetType(KR_ITEM_ELEMENT);
    // Transformations off: the partitioner is used as it is.
    f.General().SetTransformations(false);
    ASSERT_TRUE(f.pPart->ExtractSet(&all, set.p(), false));
    EXPECT_TRUE(moves->empty());
    f.General().SetTransformations(true);
    ASSERT_TRUE(f.pPart->ExtractSet(&all, set.p(), false));
    // Exactly one entry: the first extraction, with transformations off, left the log empty.
    ASSERT_EQ(1u, moves->size());
    EXPECT_EQ(matrix.GetInverse(), moves->front());
}

TEST(PartElementFlags, FrameExtractsFromVisibleAndIntersectablePartsSorted)
{
    struct Case
    {
        const char* what;
        bool visible;
        bool intersectable;
        bool intersectableOnly;
        size_t count;
    };
    const Case cases[] = {
        {"visible", true, true, false, 3},
        {"hidden", false, true, false, 0},
        {"not intersectable, all asked", true, false, false, 3},
        {"not intersectable, intersectable asked", true, false, true, 0},
    };
    for (const Case& c : cases)
    {
        // No filter, so a part that takes part contributes all three elements.
        ElementFlagsFixture f(false);
        f.General().SetVisible(c.visible);
        f.General().SetIntersectable(c.intersectable);
        zvl::ref<KRDataSet> set = new KRDataSet;
        set->SetType(KR_ITEM_ELEMENT);
        FlagsTestPartitioner all(std::make_shared<std::vector<KRMatrix4>>());
        // Success is expected even in the rows that collect nothing; skipping a hidden or
        // non-intersectable part is not a failure.
        EXPECT_TRUE(f.pFrame->ExtractSet(&all, set.p(), c.intersectableOnly)) << c.what;
        EXPECT_EQ(c.count, set->itemSet().size()) << c.what;
    }
}
