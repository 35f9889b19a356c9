// The result export end to end: cases of a native model with results of
// every kind written by the case writer and read back through a database
// on the KRFx data interface. Values are compared as the floats a values
// block holds, item by item; in the display model the expected item of a
// written node or element is found through its ID.

#include "KRFxExportResultsTestSupport.h"

#include "DisplayModel/KROScalarSettings.h"
#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "KRFxBlocks/KROKRFxResultValuesBlock.h"
#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace krfxrtest;
using krfxtest::TempPath;

namespace {

// The fatal gtest assertions can only be used in functions that return void, so a missing model is
// recorded here with EXPECT and handed back as null. ExpectSameArrays, ExpectSameDisplacements and
// ExpectSameMotionAndPoints assert the pointer before they use it.
const KRDataFEMModel* RModelOf(const KRDatabase& database, int s)
{
    const KRDataFEMModel* pModel = database.GetFEMModel(s, 0);
    EXPECT_TRUE(pModel) << s;
    return pModel;
}

// Every scalar and vector of both parts, value by value as stored.
void ExpectSameArrays(const KRDatabase& source, const KRDatabase& read, int s, bool bRelativeScalars,
                      const KRFrameSet* pFrameSet)
{
    const KRDataFEMModel* pSource = RModelOf(source, s);
    const KRDataFEMModel* pRead = RModelOf(read, s);
    ASSERT_TRUE(pSource && pRead);
    // The face scalar is looked up with its section; the other three results carry -1 in that
    // place of the ID.
    const KRResultID scalars[] = {KRResultID(kNodeScalar, -1), KRResultID(kElementScalar, -1),
                                  KRResultID(kCornerScalar, -1), KRResultID(kFaceScalar, kFaceSection)};
    for (int iPartID : {1, 2})
    {
        int iSourceSlot = -1, iReadSlot = -1;
        // Parts are matched by ID, and the slot is looked up separately in both databases, so the
        // written file may hold the parts in another order than the source.
        ASSERT_TRUE(RPart(source, s, iPartID, &iSourceSlot) && RPart(read, s, iPartID, &iReadSlot));
        for (const KRResultID& id : scalars)
        {
            SCOPED_TRACE(testing::Message() << "state " << s << " part " << iPartID << " scalar " << id.iID);
            const KRDataPartScalarResult* pExpected = RSlot(pSource->GetScalarByID(id), iSourceSlot);
            const KRDataPartScalarResult* pGot = RSlot(pRead->GetScalarByID(id), iReadSlot);
            ASSERT_TRUE(pExpected && pGot);
            const KRRealArray& expected = *pExpected->GetResults();
            const KRRealArray& got = *pGot->GetResults();
            ASSERT_EQ(got.GetNumItems(), expected.GetNumItems());
            // The legend is needed only for relative values: those are stored as a position within
            // the legend's range, not as the value itself. The frame set must therefore have a
            // legend for all four scalars when bRelativeScalars is set.
            const KRRealRange range =
                bRelativeScalars ? pFrameSet->GetColorLegend(KRLegendType(0), id)->GetRange() : KRRealRange();
            for (int i = 0; i < got.GetNumItems(); ++i)
            {
                // DBL_MAX, about 1.8e308, marks an undefined value. It has to come back as it was:
                // put through GetRelativeValue it would turn into an ordinary number and a lost
                // marker would go unnoticed. The limit 1e308 separates the marker from real values
                // without an exact comparison.
                const double dExpected = bRelativeScalars && expected.Get(i) < 1e308
                                             ? range.GetRelativeValue(expected.Get(i))
                                             : expected.Get(i);
                EXPECT_TRUE(RSame(got.Get(i), dExpected)) << i << ": " << got.Get(i) << " " << dExpected;
            }
        }
        for (int iVector : {kNodeVector, kElementVector})
        {
            SCOPED_TRACE(testing::Message() << "state " << s << " part " << iPartID << " vector " << iVector);
            const KRDataPartVectorResult* pExpected =
                RSlot(pSource->GetVectorByID(KRResultID(iVector, -1)), iSourceSlot);
            const KRDataPartVectorResult* pGot = RSlot(pRead->GetVectorByID(KRResultID(iVector, -1)), iReadSlot);
            ASSERT_TRUE(pExpected && pGot);
            ASSERT_EQ(pGot->GetNumVectors(), pExpected->GetNumVectors());
            // Relative vectors are divided by the largest value GetVectorMinMax reports for the
            // result. With a maximum of 4, the source vector (2, 0, 0) is expected as (0.5, 0, 0).
            // Otherwise the factor stays 1.
            double dScale = 1.0;
            if (bRelativeScalars)
            {
                KRRealMinMax range;
                pFrameSet->GetVectorMinMax(&range, KRResultID(iVector, -1));
                dScale = 1.0 / range.max;
            }
            // Both sides are rounded to float before the exact comparison, since the source works
            // in double and would differ from the stored value in digits a float cannot hold.
            for (int i = 0; i < pGot->GetNumVectors(); ++i)
                EXPECT_EQ(KRVectorFloat(pGot->GetVector(i)).GetAsKRVector(),
                          KRVectorFloat(pExpected->GetVector(i) * dScale).GetAsKRVector())
                    << i;
        }
    }
}

// The displaced positions of both parts: the source's moved from their
// factor to dFactor (relative displacements read back as the undeformed
// positions plus the stored displacements).
void ExpectSameDisplacements(const KRDatabase& source, const KRDatabase& read, int s, double dFactor = 1.0)
{
    const KRDataFEMModel* pSource = RModelOf(source, s);
    const KRDataFEMModel* pRead = RModelOf(read, s);
    ASSERT_TRUE(pSource && pRead);
    for (int iPartID : {1, 2})
    {
        SCOPED_TRACE(testing::Message() << "state " << s << " part " << iPartID);
        int iSourceSlot = -1, iReadSlot = -1;
        ASSERT_TRUE(RPart(source, s, iPartID, &iSourceSlot) && RPart(read, s, iPartID, &iReadSlot));
        const KRDataPartDisplacements* pExpected = RSlot(pSource->GetDisplacementsByID(kDisplacement), iSourceSlot);
        const KRDataPartDisplacements* pGot = RSlot(pRead->GetDisplacementsByID(kDisplacement), iReadSlot);
        ASSERT_TRUE(pExpected && pGot && pExpected->GetNodes() && pGot->GetNodes());
        ASSERT_EQ(pGot->GetNodes()->GetNumNodes(), pExpected->GetNodes()->GetNumNodes());
        // The undeformed nodes are those of the source part, not of the part read back, so the
        // expected positions do not depend on anything the file says.
        const KRNodes& undeformed = *RPart(source, s, iPartID)->GetNodes();
        // The source positions already include their own scale factor, so only the ratio of the
        // two factors is applied to the offset from the undeformed node. A node at x = 1 shown at
        // 1.5 with factor 10 has an offset of 0.5; for dFactor 1 the ratio is 0.1 and the expected
        // x is 1.05. The source factor must not be zero.
        const double dRatio = dFactor / pExpected->GetCurrentScaleFactor();
        for (int n = 0; n < pGot->GetNodes()->GetNumNodes(); ++n)
        {
            const KRVector u = undeformed.Get(n);
            const KRVector expected = KRVectorFloat(u + (pExpected->GetNodes()->Get(n) - u) * dRatio).GetAsKRVector();
            const KRVector got = pGot->GetNodes()->Get(n);
            // A tolerance is used because these positions are the outcome of sums and products,
            // which may round differently on the way through the file than in the expectation
            // above.
            EXPECT_NEAR(got.x, expected.x, 1e-6) << n;
            EXPECT_NEAR(got.y, expected.y, 1e-6) << n;
            EXPECT_NEAR(got.z, expected.z, 1e-6) << n;
        }
    }
}

// The skin moves by (0, 0, s), the solid stays; the solid's element
// position values are those of the source, point by point.
void ExpectSameMotionAndPoints(const KRDatabase& read, int s)
{
    const KRDataFEMModel* pRead = RModelOf(read, s);
    ASSERT_TRUE(pRead);
    int iSolid = -1, iSkin = -1;
    ASSERT_TRUE(RPart(read, s, 1, &iSolid) && RPart(read, s, 2, &iSkin));
    const KRDataTransformations* pMotion = pRead->GetTransformationsByID(kTransformation);
    ASSERT_TRUE(pMotion);
    // One check against the larger slot covers both matrix lookups below.
    ASSERT_GT(pMotion->GetNumMatrices(), std::max(iSolid, iSkin));
    // Row 3 of the matrix holds the translation, and column 2 its z part: 1 in state 1 and 2 in
    // state 2. Whole numbers this small are exact in floating point, so equality is fine.
    EXPECT_EQ(pMotion->GetMatrix(iSkin)[3][2], static_cast<double>(s));
    EXPECT_EQ(pMotion->GetMatrix(iSolid)[3][2], 0.0);
    const KRDataPartElementResult* pPoints = RSlot(pRead->GetElementResultByID(KRResultID(kPoints, -1)), iSolid);
    ASSERT_TRUE(pPoints);
    ASSERT_EQ(pPoints->GetNum1DResultPoints(), 3);
    // Pairs of element index and running number of the point: element 1 holds points 0 and 1,
    // element 6 holds point 2. The running number also gives the position, so point 2 lies at x =
    // 0.25 * 2 = 0.5.
    const std::vector<std::pair<int, int>> points = {{1, 0}, {1, 1}, {6, 2}};
    // Counts the points met so far per element, which turns the running number into the index
    // within the element's entry. The three pairs give the indexes 0, 1 and 0. Eight counters are
    // enough because the highest element index in the table is 6.
    std::vector<int> seen(8, 0);
    for (const auto& point : points)
    {
        const KRDataElementResult1D* pEntry = pPoints->Get1DResult(point.first);
        ASSERT_TRUE(pEntry) << point.first;
        const int j = seen[static_cast<size_t>(point.first)]++;
        ASSERT_LT(j, pEntry->GetNumResults());
        EXPECT_EQ(pEntry->GetResult(j), RStored(RItemValue(kPoints, s, point.second)));
        EXPECT_EQ(pEntry->GetPosition(j), KRVectorFloat(KRVector(0.25 * point.second, 0.5, 0.75)).GetAsKRVector());
    }
}

} // namespace

TEST(KRFxExportResults, FullElementModelKeepsEveryResultOfEveryPart)
{
    // The source must be generated before the export, because the case is written from the frame
    // set and its database.
    RFrameSet model(RModelFile("results-full"));
    ASSERT_TRUE(model.Generate());
    const std::string path = TempPath("results-full.krfx");
    KRFxExport writer;
    // As an element model the parts keep the node and element order of the source, which lets the
    // helpers compare item i with item i. The display model needs the lookup through IDs in
    // ExpectByIDs instead.
    writer.GetExportSettings()->m_bPolygonModel = false;
    // WriteCase returns the ID of the new case, 1 for the first one in a file, or -1 when the
    // export fails.
    ASSERT_EQ(krfxwtest::WriteCase(writer, path, model.frameSet.p()), 1);
    zvl::ref<KRDatabase> read = RReadBack(path, {1, 2});
    ASSERT_TRUE(read.notNull());
    for (int s : {1, 2})
    {
        ExpectSameArrays(*model.database, *read, s, false, model.frameSet.p());
        ExpectSameDisplacements(*model.database, *read, s);
        ExpectSameMotionAndPoints(*read, s);
    }
}

TEST(KRFxExportResults, RelativeValuesAndDisplacementForms)
{
    RFrameSet model(RModelFile("results-relative"));
    ASSERT_TRUE(model.Generate());
    // Shown ten times as large: the plain and relative forms store factor 1
    // with the default factor 10, the scaled form the shown positions with
    // the default factor 1; a reader shows the same either way.
    model.database->ScaleDisplacements(10.0, kDisplacement, KRResultID(-1, -1));
    // Exactly one flag is set per row, so a mismatch can be put down to the form that SCOPED_TRACE
    // names.
    struct Form
    {
        const char* name;
        bool bRelativeValues;
        bool bScaled;
        bool bRelativeDisplacements;
    };
    for (const Form& form : {Form{"relative values", true, false, false}, Form{"scaled", false, true, false},
                             Form{"relative displacements", false, false, true}})
    {
        SCOPED_TRACE(form.name);
        // The form's name goes into the file name, so the three passes do not overwrite one
        // another.
        const std::string path = TempPath(std::string("results-") + form.name + ".krfx");
        KRFxExport writer;
        KRFxExportSettings& settings = *writer.GetExportSettings();
        settings.m_bPolygonModel = false;
        settings.m_bExportRelativeValues = form.bRelativeValues;
        settings.m_bScaledDisplacements = form.bScaled;
        settings.m_bRelativeDisplacements = form.bRelativeDisplacements;
        ASSERT_EQ(krfxwtest::WriteCase(writer, path, model.frameSet.p()), 1);
        zvl::ref<KRDatabase> read = RReadBack(path, {1, 2});
        ASSERT_TRUE(read.notNull());
        for (int s : {1, 2})
        {
            // Scalars and vectors are expected as relative values in the first form only; the two
            // displacement forms must leave them as plain values.
            ExpectSameArrays(*model.database, *read, s, form.bRelativeValues, model.frameSet.p());
            // The source is shown with factor 10 by now, so the ratio in ExpectSameDisplacements
            // is 10 / 10 = 1 and the positions are compared as they are shown.
            ExpectSameDisplacements(*model.database, *read, s, 10.0);
        }
        const KRDataResultInfo* pInfo = read->GetMetaData()->GetDisplacements().GetByID(kDisplacement);
        ASSERT_TRUE(pInfo);
        // The scaled file already contains the enlarged positions, so a default factor of 10 would
        // enlarge them a second time.
        EXPECT_EQ(pInfo->GetDefaultScaleFactor(), form.bScaled ? 1.0f : 10.0f);
    }
}

namespace {

// The part's values of a result in the display model, item by item through
// the IDs of the written nodes and elements.
void ExpectByIDs(const KRDatabase& source, const KRDatabase& read, int s, int iPartID, const KRResultID& id,
                 KRFEMResultMappingType eMapping, bool bVector, bool bAllFaces = false)
{
    SCOPED_TRACE(testing::Message() << "state " << s << " part " << iPartID << " result " << id.iID);
    int iSourceSlot = -1, iReadSlot = -1;
    const KRDataFEMPart* pSourcePart = RPart(source, s, iPartID, &iSourceSlot);
    const KRDataFEMPart* pReadPart = RPart(read, s, iPartID, &iReadSlot);
    ASSERT_TRUE(pSourcePart && pReadPart);
    // Gives one entry per written item, in written order: the index of the matching item in the
    // source, or a negative number where there is none. The mapping decides whether items are
    // nodes, elements, element nodes or element surfaces.
    const std::vector<int> items = RExpectedByIDs(*pSourcePart, *pReadPart).SourceItems(eMapping, bAllFaces);
    // With an empty list the loops below would compare nothing and the test would pass without
    // having checked a value.
    ASSERT_FALSE(items.empty());
    if (!bVector)
    {
        const KRDataPartScalarResult* pExpected = RSlot(RModelOf(source, s)->GetScalarByID(id), iSourceSlot);
        const KRDataPartScalarResult* pGot = RSlot(RModelOf(read, s)->GetScalarByID(id), iReadSlot);
        // The source array is fetched for the same mapping that numbered the items; with another
        // mapping the indexes would point at unrelated values.
        ASSERT_TRUE(pExpected && pGot && pExpected->GetResults(eMapping));
        const KRRealArray& expected = *pExpected->GetResults(eMapping);
        // Equal counts come first, as the loop uses the index of items to read the written values.
        ASSERT_EQ(pGot->GetNumResults(), static_cast<int>(items.size()));
        for (size_t i = 0; i < items.size(); ++i)
        {
            // A written item without a source item must hold the undefined marker. For items {4,
            // -1} the file has to give source value 4 followed by DBL_MAX.
            const double dExpected = items[i] < 0 ? DBL_MAX : expected.Get(items[i]);
            EXPECT_TRUE(RSame(pGot->GetValue(static_cast<int>(i)), dExpected))
                << i << ": " << pGot->GetValue(static_cast<int>(i)) << " " << dExpected;
        }
        return;
    }
    const KRDataPartVectorResult* pExpected = RSlot(RModelOf(source, s)->GetVectorByID(id), iSourceSlot);
    const KRDataPartVectorResult* pGot = RSlot(RModelOf(read, s)->GetVectorByID(id), iReadSlot);
    ASSERT_TRUE(pExpected && pGot);
    ASSERT_EQ(pGot->GetNumVectors(), static_cast<int>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
    {
        // Vectors get no undefined marker in this comparison: a written item without a source item
        // is a failure, and the assertion also keeps the negative index out of GetVector.
        ASSERT_GE(items[i], 0) << i;
        EXPECT_EQ(KRVectorFloat(pGot->GetVector(static_cast<int>(i))).GetAsKRVector(),
                  KRVectorFloat(pExpected->GetVector(items[i])).GetAsKRVector())
            << i;
    }
}

// Every part written as its drawn geometry, in state order.
void ExpectDisplayModel(const KRDatabase& source, const KRDatabase& read)
{
    for (int s : {1, 2})
    {
        // bAllFaces keeps its default of false here, since the display model writes the drawn
        // surfaces and not all the faces of an element.
        ExpectByIDs(source, read, s, 1, KRResultID(kFaceScalar, kFaceSection), KRFEM_RESMAPPING_ELEMENT_SURFACES,
                    false);
        ExpectByIDs(source, read, s, 2, KRResultID(kNodeScalar, -1), KRFEM_RESMAPPING_NODES, false);
        for (int iPartID : {1, 2})
        {
            ExpectByIDs(source, read, s, iPartID, KRResultID(kCornerScalar, -1), KRFEM_RESMAPPING_ELEMENT_NODES,
                        false);
            ExpectByIDs(source, read, s, iPartID, KRResultID(kNodeVector, -1), KRFEM_RESMAPPING_NODES, true);
            ExpectByIDs(source, read, s, iPartID, KRResultID(kElementVector, -1), KRFEM_RESMAPPING_ELEMENT, true);
        }
    }
}

} // namespace

TEST(KRFxExportResults, DisplayModelValuesFollowTheWrittenNodesAndElements)
{
    RFrameSet model(RModelFile("results-display"));
    ASSERT_TRUE(model.Generate());
    // The same model is exported twice, once per way of writing the drawn geometry, and both files
    // must pass the same checks. The writer's settings are left at their defaults, unlike in the
    // element model tests.
    for (bool bSurfaceElements : {true, false})
    {
        SCOPED_TRACE(bSurfaceElements ? "surface elements" : "drawn primitives");
        // This flag is global, so it must be set before WriteCase runs and affects whatever is
        // exported while it stands.
        FEATURE_FLAG_SURFACE_EXPORT = bSurfaceElements;
        const std::string path = TempPath(std::string("results-display-") + (bSurfaceElements ? "1" : "0") + ".krfx");
        KRFxExport writer;
        // The case ID is kept and checked later, so that the flag can be put back first.
        const int iCaseID = krfxwtest::WriteCase(writer, path, model.frameSet.p());
        // Reset before any assertion: a failing ASSERT leaves the test at once, and the flag would
        // then stay false for the tests that follow.
        FEATURE_FLAG_SURFACE_EXPORT = true;
        ASSERT_EQ(iCaseID, 1);
        zvl::ref<KRDatabase> read = RReadBack(path, {1, 2});
        ASSERT_TRUE(read.notNull());
        ExpectDisplayModel(*model.database, *read);
    }
}

TEST(KRFxExportResults, OutlineBeamsCarryNodeValuesOnly)
{
    RFrameSet model(RModelFile("results-outline"));
    // Without the overrides both parts show the same scalar, which lets the node scalar be checked
    // on part 1 as well as on part 2.
    model.pGenerator->RemoveAllOverridePartFringesResultIDs();
    // The loop below reaches the part attributes through the generated frame set, so a first
    // Generate has to come before it. The second one lets the drawn geometry follow the new draw
    // style.
    ASSERT_TRUE(model.Generate());
    for (int p = 0; p < model.frameSet->GetNumParts(); ++p)
    {
        KRPartAttributes& attributes = model.frameSet->GetPartAttributes(p)->GetPartAttributes();
        attributes.SetDrawStyle(KR_DRAWSTYLE_OUTLINE);
        // Drawing of vectors is switched off, yet the node vector is still expected in the file
        // further down.
        attributes.SetVectors(false);
    }
    ASSERT_TRUE(model.Generate());
    const std::string path = TempPath("results-outline.krfx");
    KRFxExport writer;
    ASSERT_EQ(krfxwtest::WriteCase(writer, path, model.frameSet.p()), 1);
    zvl::ref<KRDatabase> read = RReadBack(path, {1, 2});
    ASSERT_TRUE(read.notNull());
    for (int s : {1, 2})
    {
        for (int iPartID : {1, 2})
        {
            ExpectByIDs(*model.database, *read, s, iPartID, KRResultID(kNodeScalar, -1), KRFEM_RESMAPPING_NODES,
                        false);
            ExpectByIDs(*model.database, *read, s, iPartID, KRResultID(kNodeVector, -1), KRFEM_RESMAPPING_NODES,
                        true);
            // Per-element vectors have no place on the beams: no values.
            int iSlot = -1;
            ASSERT_TRUE(RPart(*read, s, iPartID, &iSlot));
            // The slot itself must be empty. An array filled with undefined values would not pass.
            EXPECT_EQ(RSlot(RModelOf(*read, s)->GetVectorByID(KRResultID(kElementVector, -1)), iSlot), nullptr);
        }
        // Node values throughout, as the whole model is outline beams.
        const KRDataResultInfo* pInfo = read->GetMetaData()->GetScalars().GetByID(kNodeScalar);
        ASSERT_TRUE(pInfo);
        EXPECT_EQ(pInfo->GetMappingType(), KRFEM_RESMAPPING_NODES);
    }
}

TEST(KRFxExportResults, OnlyVisibleElementsKeepTheirValuesInCompactOrder)
{
    // Set 5 decides which elements are visible, and the set mode below shows its members.
    RFrameSet model(RModelFile("results-visible"), {1, 2}, {5});
    model.pGenerator->SetSetMode(KR_SET_MODE_SHOW_MEMBERS);
    ASSERT_TRUE(model.Generate());
    // The filter is an attribute of the single part, so it is switched on for all of them. No
    // Generate follows, so the writer meets the change on the frame set as it stands.
    for (int p = 0; p < model.frameSet->GetNumParts(); ++p)
        model.frameSet->GetPartAttributes(p)->GetPartAttributes().SetElementSetFiltering(true);
    const std::string path = TempPath("results-visible.krfx");
    KRFxExport writer;
    writer.GetExportSettings()->m_bPolygonModel = false;
    writer.GetExportSettings()->m_bOnlyVisibleElements = true;
    ASSERT_EQ(krfxwtest::WriteCase(writer, path, model.frameSet.p()), 1);
    zvl::ref<KRDatabase> read = RReadBack(path, {1, 2});
    ASSERT_TRUE(read.notNull());
    for (int s : {1, 2})
    {
        // ExpectByIDs matches items by ID and would also accept a file that holds all the
        // elements. These two counts are what proves that the hidden ones were left out.
        ASSERT_EQ(RPart(*read, s, 1)->GetNumElements(), 3);
        ASSERT_EQ(RPart(*read, s, 2)->GetNumElements(), 1);
        for (int iPartID : {1, 2})
        {
            ExpectByIDs(*model.database, *read, s, iPartID, KRResultID(kNodeScalar, -1), KRFEM_RESMAPPING_NODES,
                        false);
            ExpectByIDs(*model.database, *read, s, iPartID, KRResultID(kElementScalar, -1), KRFEM_RESMAPPING_ELEMENT,
                        false);
            ExpectByIDs(*model.database, *read, s, iPartID, KRResultID(kCornerScalar, -1),
                        KRFEM_RESMAPPING_ELEMENT_NODES, false);
            // The last argument asks for all faces of the written elements, because whole elements
            // are stored here and not just their drawn surfaces.
            ExpectByIDs(*model.database, *read, s, iPartID, KRResultID(kFaceScalar, kFaceSection),
                        KRFEM_RESMAPPING_ELEMENT_SURFACES, false, true);
            ExpectByIDs(*model.database, *read, s, iPartID, KRResultID(kNodeVector, -1), KRFEM_RESMAPPING_NODES,
                        true);
            ExpectByIDs(*model.database, *read, s, iPartID, KRResultID(kElementVector, -1), KRFEM_RESMAPPING_ELEMENT,
                        true);
        }
        // Solid element 1 is the second written one and keeps its two
        // points; element 6 is not written.
        int iSolid = -1;
        ASSERT_TRUE(RPart(*read, s, 1, &iSolid));
        const KRDataPartElementResult* pPoints =
            RSlot(RModelOf(*read, s)->GetElementResultByID(KRResultID(kPoints, -1)), iSolid);
        ASSERT_TRUE(pPoints);
        EXPECT_EQ(pPoints->GetNum1DResultPoints(), 2);
        // The lookup goes by the written order, where solid element 1 is again at index 1. Its
        // second point is the pair {1, 1} of the table in ExpectSameMotionAndPoints.
        ASSERT_TRUE(pPoints->Get1DResult(1));
        EXPECT_EQ(pPoints->Get1DResult(1)->GetResult(1), RStored(RItemValue(kPoints, s, 1)));
    }
}

TEST(KRFxExportResults, VisibilityIsStoredAsResultOneInBothModels)
{
    krfxwtest::WriterFrameSet model(RVisibilityModelFile("results-visibility"), {1, 2});
    model.pGenerator->SetFringeResultID(KRResultID(kNodeScalar, -1));
    model.pGenerator->SetVisibilityResultID(kVisibility);
    ASSERT_TRUE(model.Generate());
    for (bool bPolygonModel : {false, true})
    {
        SCOPED_TRACE(bPolygonModel ? "display model" : "element model");
        const std::string path = TempPath(std::string("results-visibility-") + (bPolygonModel ? "1" : "0") + ".krfx");
        KRFxExport writer;
        writer.GetExportSettings()->m_bPolygonModel = bPolygonModel;
        ASSERT_EQ(krfxwtest::WriteCase(writer, path, model.frameSet.p()), 1);
        zvl::ref<KRDatabase> read = RReadBack(path, {1, 2});
        ASSERT_TRUE(read.notNull());
        const KRDataResultInfoINPArray& infos = read->GetMetaData()->GetVisibilityResults();
        ASSERT_EQ(infos.GetSize(), 1);
        // The reader finds the visibility under ID 1, whatever ID kVisibility stands for in the
        // source.
        EXPECT_EQ(infos.GetAt(0)->GetID(), 1);
        for (int s : {1, 2})
        {
            int iSlot = -1;
            const KRDataFEMPart* pSolid = RPart(*read, s, 1, &iSlot);
            ASSERT_TRUE(pSolid);
            const KRDataPartVisibilityResult* pShown = RSlot(RModelOf(*read, s)->GetVisibilityResultByID(1), iSlot);
            ASSERT_TRUE(pShown && pShown->GetVisibility());
            const KRUbyteArray& shown = *pShown->GetVisibility();
            // One byte per written element. The count is taken from the part of the same state, as
            // the display model may write fewer elements in state 2.
            ASSERT_EQ(shown.GetNumItems(), pSolid->GetNumElements());
            for (int e = 0; e < shown.GetNumItems(); ++e)
            {
                // The display model draws only what is visible; the element
                // model keeps solid element 3, hidden in state 2.
                const bool bHidden = !bPolygonModel && s == 2 && pSolid->GetElements()->GetElementID(e) == 103;
                // Elements are recognised by ID because their index can differ between the two
                // models. In the element model, ID 103 gives 1 in state 1 and 0 in state 2. In the
                // display model bHidden stays false, so any element written there with 0 fails.
                EXPECT_EQ(shown.Get(e), bHidden ? 0 : 1) << s << " " << e;
            }
        }
    }
}

namespace {

// Per result block of the written database (by ID): its state IDs and the
// values block IDs of each state.
std::map<int, std::vector<std::vector<int>>> RStateEntries(const std::string& path)
{
    krfxwtest::WrittenBlocks blocks(path);
    std::map<int, std::vector<std::vector<int>>> entries;
    // Block IDs are taken to run from 1 up to the count.
    for (int b = 1; b <= blocks.Count(KRFX_BLOCK_RESULTS); ++b)
    {
        KRFxResultBlock* pBlock = blocks.Block<KRFxResultBlock>(KRFX_BLOCK_RESULTS, b);
        // A block that cannot be fetched gets no key in the map, and neither does one without
        // states, so both show up as a smaller map.
        if (!pBlock) continue;
        for (int i = 0; i < pBlock->GetNumStates(); ++i)
        {
            // The state ID comes first and the values blocks follow: {1, 5, 6} means state 1 with
            // its values in blocks 5 and 6.
            std::vector<int> ids = {pBlock->GetState(i)->iStateID};
            const std::vector<int> values = krfxwtest::Values(pBlock->GetState(i)->aiValuesBlockIDs);
            ids.insert(ids.end(), values.begin(), values.end());
            entries[b].push_back(ids);
        }
    }
    return entries;
}

} // namespace

TEST(KRFxExportResults, ASecondCaseOfTheSameStatesAddsNoValues)
{
    RFrameSet model(RModelFile("results-two-cases"));
    ASSERT_TRUE(model.Generate());
    const std::string path = TempPath("results-two-cases.krfx");
    KRFxExport writer;
    writer.GetExportSettings()->m_bPolygonModel = false;
    // The case is added by hand instead of through WriteCase, because the same archive is opened
    // again later to take the second case.
    ASSERT_TRUE(writer.Create(K(path)));
    ASSERT_EQ(writer.AddCase(model.frameSet.p(), nullptr, nullptr, nullptr, nullptr), 1);
    ASSERT_TRUE(writer.Close());
    const auto first = RStateEntries(path);
    int iValues = 0;
    {
        // The inner scope destroys this reader before the writer opens the same path again.
        krfxwtest::WrittenBlocks blocks(path);
        iValues = blocks.Count(KRFX_BLOCK_RESULT_VALUES);
    }
    // Every state entry names one values block per part with values:
    // seven results on both parts, the element position values (block 8)
    // on the solid only.
    ASSERT_EQ(first.size(), 8u);
    for (const auto& block : first)
    {
        ASSERT_EQ(block.second.size(), 2u) << block.first;
        // The state ID counts as one entry, so a result on both parts gives 1 + 2 = 3 and the one
        // on the solid alone 1 + 1 = 2.
        for (const std::vector<int>& state : block.second)
            EXPECT_EQ(state.size(), block.first == 8 ? 2u : 3u) << block.first;
    }
    ASSERT_TRUE(writer.Open(K(path)));
    ASSERT_EQ(writer.AddCase(model.frameSet.p(), nullptr, nullptr, nullptr, nullptr), 2);
    ASSERT_TRUE(writer.Close());
    // Equal maps show that the second case neither entered a state twice nor pointed an existing
    // state at other values.
    EXPECT_EQ(RStateEntries(path), first);
    krfxwtest::WrittenBlocks blocks(path);
    // The entries alone would not reveal a values block that was written and then left
    // unreferenced; the unchanged count does.
    EXPECT_EQ(blocks.Count(KRFX_BLOCK_RESULT_VALUES), iValues);
}

TEST(KRFxExportResults, FailuresEndTheExportWithTheirMessage)
{
    RFrameSet model(RModelFile("results-failures"));
    ASSERT_TRUE(model.Generate());
    {
        // Both displacement forms at once: the scaled writer refuses.
        krfxtest::Messages messages;
        KRFxExport writer;
        writer.GetExportSettings()->m_bPolygonModel = false;
        writer.GetExportSettings()->m_bScaledDisplacements = true;
        writer.GetExportSettings()->m_bRelativeDisplacements = true;
        EXPECT_EQ(krfxwtest::WriteCase(writer, TempPath("results-both-forms.krfx"), model.frameSet.p()), -1);
    }
    // This changes the shared frame set for good, so it has to come after the case above, which
    // could otherwise fail for the missing legend and not for its two displacement forms.
    model.frameSet->GetLegendHandler()->DeleteAllLegends();
    krfxtest::Messages messages;
    KRFxExport writer;
    EXPECT_EQ(krfxwtest::WriteCase(writer, TempPath("results-no-legend.krfx"), model.frameSet.p()), -1);
    // The return value of -1 does not tell one failure from another; the message shows that the
    // missing legend ended this export.
    EXPECT_TRUE(messages.Has("No color legend found for scalar result"));
}

TEST(KRFxExportResults, ModeShapeFramesExportTheFirstFrameOnly)
{
    RFrameSet model(RModelFile("results-mode-shape"), {1});
    // A single state is spread over four animation frames, which differ only in the shown phase of
    // the mode shape.
    model.pGenerator->SetNumModeShapeFrames(4);
    ASSERT_TRUE(model.Generate());
    // Without the four frames the check for a single state entry below would prove nothing.
    ASSERT_EQ(model.frameSet->GetNumFrames(), 4);
    const std::string path = TempPath("results-mode-shape.krfx");
    KRFxExport writer;
    writer.GetExportSettings()->m_bPolygonModel = false;
    ASSERT_EQ(krfxwtest::WriteCase(writer, path, model.frameSet.p()), 1);
    for (const auto& block : RStateEntries(path))
    {
        ASSERT_EQ(block.second.size(), 1u) << block.first;
        // The first number of an entry is the state ID, so the one entry left must belong to state
        // 1.
        EXPECT_EQ(block.second[0][0], 1) << block.first;
    }
}
