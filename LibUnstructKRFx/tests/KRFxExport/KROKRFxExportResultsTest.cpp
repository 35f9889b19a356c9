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

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace krfxrtest;
using krfxtest::TempPath;

namespace {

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
    const KRResultID scalars[] = {KRResultID(kNodeScalar, -1), KRResultID(kElementScalar, -1),
                                  KRResultID(kCornerScalar, -1), KRResultID(kFaceScalar, kFaceSection)};
    for (int iPartID : {1, 2})
    {
        int iSourceSlot = -1, iReadSlot = -1;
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
            const KRRealRange range =
                bRelativeScalars ? pFrameSet->GetColorLegend(KRLegendType(0), id)->GetRange() : KRRealRange();
            for (int i = 0; i < got.GetNumItems(); ++i)
            {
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
            for (int i = 0; i < pGot->GetNumVectors(); ++i)
                EXPECT_EQ(KRVectorFloat(pGot->GetVector(i)).GetAsKRVector(),
                          KRVectorFloat(pExpected->GetVector(i)).GetAsKRVector())
                    << i;
        }
    }
}

} // namespace

TEST(KRFxExportResults, FullElementModelKeepsEveryResultOfEveryPart)
{
    RFrameSet model(RModelFile("results-full"));
    ASSERT_TRUE(model.Generate());
    const std::string path = TempPath("results-full.krfx");
    KRFxExport writer;
    writer.GetExportSettings()->m_bPolygonModel = false;
    ASSERT_EQ(krfxwtest::WriteCase(writer, path, model.frameSet.p()), 1);
    zvl::ref<KRDatabase> read = RReadBack(path, {1, 2});
    ASSERT_TRUE(read.notNull());
    for (int s : {1, 2})
        ExpectSameArrays(*model.database, *read, s, false, model.frameSet.p());
}
