#include "Database/KRODataInterface.h"

#include "DataModel/KRODataValueCollection.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROError.h"
#include "Database/KROFEMGeometrySpec.h"
#include "Database/KROFEMQuerySpec.h"
#include "Database/KROFEMResultSpec.h"
#include "Database/KROFEMSetSpec.h"
#include "Foundation/KRORange.h"

#include "DatabaseTestSupport.h"
#include "FakeDataInterface.h"
#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using dbtest::FakeDataInterface;
using dbtest::Strings;
using dbtest::Narrow;

namespace {

// A reference for parameters of types that are only declared here; the base
// operations never read them.
template <class T>
const T& Unread()
{
    alignas(std::max_align_t) static unsigned char s_buffer[256];
    return *reinterpret_cast<const T*>(s_buffer);
}

} // namespace

TEST(KRDataInterfaceInfo, StartsUnknownWithoutDescriptionOrMasks)
{
    KRDataInterfaceInfo info;
    EXPECT_EQ(Narrow(info.GetInterfaceName()), "UNKNOWN");
    EXPECT_TRUE(info.GetFileDescription().IsEmpty());
    EXPECT_TRUE(info.GetFileMasks().IsEmpty());

    info.SetInterfaceName(KRString("KRF"));
    info.SetFileDescription(KRString("KRF files"));
    info.SetFileMasks(KRString("*.krf"));
    const KRDataInterfaceInfo copy = info;
    EXPECT_EQ(Narrow(copy.GetInterfaceName()), "KRF");
    EXPECT_EQ(Narrow(copy.GetFileDescription()), "KRF files");
    EXPECT_EQ(Narrow(copy.GetFileMasks()), "*.krf");
}

TEST(KRDataInterface, StartsClosedWithItsTypeAndNodeAveraging)
{
    const FakeDataInterface iface(KRDataInterfaceFactory::TYPE_ZIPPED);
    EXPECT_EQ(iface.GetType(), 2);
    EXPECT_FALSE(iface.IsOpen());
    EXPECT_TRUE(iface.GetComputeNodeAverage());
    EXPECT_FALSE(iface.IsDisplayModelInterface());
}

TEST(KRDataInterface, OpensThroughTheBaseStepAndCloses)
{
    FakeDataInterface iface;
    EXPECT_TRUE(iface.KRDataInterface::Open());
    EXPECT_TRUE(iface.IsOpen());
    EXPECT_TRUE(iface.Close());
    EXPECT_FALSE(iface.IsOpen());

    KRError error;
    EXPECT_TRUE(iface.Open(Strings({"a.fake", "b.fake"}), nullptr, &error));
    EXPECT_TRUE(iface.IsOpen());
    EXPECT_EQ(dbtest::Names(iface.openedFiles), (std::vector<std::string>{"a.fake", "b.fake"}));
    EXPECT_TRUE(iface.Close());

    iface.failOpen = true;
    EXPECT_FALSE(iface.Open(Strings({"c.fake"}), nullptr, &error));
    EXPECT_FALSE(iface.IsOpen());
    EXPECT_EQ(error.GetError(), KRError::KR_ERR_OPEN_FAILED);
    EXPECT_EQ(iface.calls, (std::vector<std::string>{"Close", "Open", "Close", "Open"}));
}

TEST(KRDataInterface, CopiesOnlyTheNodeAveragingSwitchFromItsOwnType)
{
    FakeDataInterface prototype;
    prototype.SetComputeNodeAverage(false);
    FakeDataInterface target;
    target.CopySettings(&prototype);
    EXPECT_FALSE(target.GetComputeNodeAverage());
    EXPECT_EQ(target.GetType(), FakeDataInterface::FAKE_TYPE);
    EXPECT_FALSE(target.IsDisplayModelInterface());

    const FakeDataInterface other(FakeDataInterface::FAKE_TYPE + 1);
    krtest::ExpectAssert([&] { target.CopySettings(&other); }, "m_type == pFactory->GetType()");
    krtest::ExpectAssert([&] { target.CopySettings(static_cast<const KRDataInterface*>(nullptr)); }, "pInterface");
    krtest::ExpectAssert([&] { target.CopySettings(static_cast<const KRDataInterfaceFactory*>(nullptr)); },
                         "pFactory");
}

TEST(KRDataInterface, CreatesClosedInstancesWithThePrototypesSettings)
{
    FakeDataInterface prototype(12, ".abc");
    prototype.SetComputeNodeAverage(false);
    EXPECT_TRUE(prototype.KRDataInterface::Open());

    const std::unique_ptr<KRDataInterface> pCreated(prototype.CreateInterface());
    ASSERT_TRUE(pCreated);
    EXPECT_EQ(pCreated->GetType(), 12);
    EXPECT_FALSE(pCreated->GetComputeNodeAverage());
    EXPECT_FALSE(pCreated->IsOpen());
    EXPECT_TRUE(pCreated->IsDatabase(Strings({"x.abc"})));
    EXPECT_FALSE(pCreated->IsDatabase(Strings({"x.abc", "y.fake"})));
    EXPECT_FALSE(pCreated->IsDatabase(Strings({})));
}

TEST(KRDataInterface, BaseDataGettersReportNotImplemented)
{
    FakeDataInterface iface;
    const KRFEMGeometrySpec geometrySpec;
    const KRFEMResultSpec resultSpec;
    const KRFEMSetSpec setSpec;
    const KRFEMQuerySpec querySpec;
    KRDatabaseMetaData metaData;
    KRDataValueCollection values;
    KRRealMinMax minMax;
    const std::vector<std::pair<const char*, std::function<bool()>>> getters = {
        {"GetMetaData", [&] { return iface.KRDataInterface::GetMetaData(&metaData, nullptr, nullptr); }},
        {"GetResultMinMax",
         [&] { return iface.GetResultMinMax(KRFEM_RESTYPE_SCALAR, KRResultID(1, -1), 0, 1, &minMax); }},
        {"GetGeometry", [&] { return iface.GetGeometry(geometrySpec, nullptr, nullptr, nullptr); }},
        {"GetSet", [&] { return iface.GetSet(setSpec, nullptr, nullptr, nullptr); }},
        {"GetScalar", [&] { return iface.GetScalar(resultSpec, nullptr, nullptr, nullptr); }},
        {"GetVector", [&] { return iface.GetVector(resultSpec, nullptr, nullptr, nullptr); }},
        {"GetDisplacement", [&] { return iface.GetDisplacement(resultSpec, nullptr, nullptr, nullptr); }},
        {"GetVisibility", [&] { return iface.GetVisibility(resultSpec, nullptr, nullptr, nullptr); }},
        {"GetTensor", [&] { return iface.GetTensor(resultSpec, nullptr, nullptr, nullptr); }},
        {"GetElementResult", [&] { return iface.GetElementResult(resultSpec, nullptr, nullptr, nullptr); }},
        {"Query", [&] { return iface.KRDataInterface::Query(querySpec, &values, nullptr, nullptr); }},
        {"GetTransformations", [&] { return iface.GetTransformations(resultSpec, nullptr, nullptr, nullptr); }},
    };
    for (const auto& getter : getters)
    {
        SCOPED_TRACE(getter.first);
        dbtest::ExpectAssertMessage(getter.second, "Not implemented");
        krtest::ContinueOnAssert cont;
        EXPECT_FALSE(getter.second());
    }
    EXPECT_EQ(values.GetNumValues(), 0);
}

TEST(KRDataInterface, FeatureGettersAndSecondaryFilesAnswerFalseSilently)
{
    FakeDataInterface iface;
    logtest::CaptureLogger capture("qln.zvl");
    EXPECT_FALSE(iface.OpenSecondaryFiles(Strings({"more.fake"}), nullptr, nullptr));
    EXPECT_FALSE(iface.GetCutPlane(Unread<KRCutPlaneParameters>(), 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(iface.GetIsoSurface(Unread<KRIsoSurfaceParameters>(), 1, nullptr, nullptr, nullptr));
    EXPECT_FALSE(iface.GetIsoVolume(Unread<KRIsoVolumeParameters>(), 1, nullptr, nullptr, nullptr));
    EXPECT_FALSE(iface.GetCutSurface(Unread<KRCutSurfaceParameters>(), 1, nullptr, nullptr, nullptr));
    EXPECT_FALSE(iface.GetParticleTrace(3, 0, Unread<KRParticleTraceParameters>(), 1, nullptr, nullptr, nullptr));
    iface.EnableResultCaching(true);
    iface.ClearCachedResults();
    EXPECT_TRUE(capture.events().empty());
    EXPECT_FALSE(iface.IsOpen());
}

// The fake's own answers, which the database tests build on.
TEST(FakeDataInterface, AnswersOneValueRecordPerItemInItemOrder)
{
    FakeDataInterface iface;
    KRFEMQuerySpec spec;
    spec.SetResultType(KRFEM_RESTYPE_VECTOR);
    spec.SetStateIDs(dbtest::Ints({4}));
    spec.SetResultIDs(dbtest::Ints({9}));
    KRFEMGeometryItemArray items;
    items.Add(KRFEMGeometryItem(KRIndexID(0, 1), KRIndexID(3, 30)));
    items.Add(KRFEMGeometryItem(KRIndexID(0, 1), KRIndexID(2, 20), 1));
    spec.SetItems(items);

    KRDataValueCollection values;
    ASSERT_TRUE(iface.Query(spec, &values, nullptr, nullptr));
    ASSERT_EQ(values.GetNumValues(), 2);
    const KRDataValue* pSecond = values.GetValues()[1];
    EXPECT_EQ(pSecond->GetItemID(), 20);
    EXPECT_EQ(pSecond->GetSubIndex(), 1);
    EXPECT_EQ(pSecond->GetStateID(), 4);
    EXPECT_EQ(pSecond->GetResultID(), 9);
    ASSERT_EQ(pSecond->GetValues().GetNumItems(), 3);
    EXPECT_DOUBLE_EQ(pSecond->GetValues().Get(2), 20.2);
    EXPECT_EQ(values.GetValues()[0]->GetItemID(), 30);

    iface.fillMetaData = [](KRDatabaseMetaData* pMetaData) {
        pMetaData->GetSimulationInfo().SetTitle(KRString("fake run"));
        return true;
    };
    KRDatabaseMetaData metaData;
    EXPECT_TRUE(iface.GetMetaData(&metaData, nullptr, nullptr));
    EXPECT_EQ(Narrow(metaData.GetSimulationInfo().GetTitle()), "fake run");
}
