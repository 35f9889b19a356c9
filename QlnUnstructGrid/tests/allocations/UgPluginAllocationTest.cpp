// Counts the allocations of a plug-in computation: whatever the number of
// values, the host allocates the same (per part and per computation, never
// per value). The count replaces the global operator new
// (UgAllocationCounter.h), so this runs in an executable of its own.

#include "../../../LibUnstructGrid/tests/DataModel/ModelTestSupport.h"
#include "../UgPluginTestSupport.h"
#include "UgAllocationCounter.h"

#include "qlnUgPluginResultCalculator_p.h"

#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabaseMetaData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Allocations of one computation of the calculator over two parts of n
// values each.
long AllocationsFor(PluginResultCalculator& calculator, int n, bool vectorInput)
{
    krtest::GeometryRef geometry = krtest::MakeGeometry(1, {nullptr, nullptr});
    krtest::ModelRef model = krtest::MakeModel(1, geometry.p());
    const krtest::PartValues<double> scalars{KRFEM_RESMAPPING_NODES, std::vector<double>(n, 2.0)};
    const krtest::PartValues<KRVector> vectors{KRFEM_RESMAPPING_NODES, std::vector<KRVector>(n, KRVector(1, 2, 2))};
    model->AddScalar(krtest::MakeScalarResult(KRResultID(1, -1), {scalars, scalars}).p());
    model->AddScalar(krtest::MakeScalarResult(KRResultID(2, -1), {scalars, scalars}).p());
    model->AddVector(krtest::MakeVectorResult(KRResultID(3, -1), {vectors, vectors}).p());

    const long before = ugAllocationCount();
    EXPECT_TRUE(calculator.calculateResultForModel(KRResultID(9, -1), false, model.p()));
    const long count = ugAllocationCount() - before;
    const KRDataScalarResult* out = model->GetScalarByID(KRResultID(9, -1));
    EXPECT_TRUE(out && out->GetPart(1) && out->GetPart(1)->GetNumResults() == n);
    EXPECT_EQ(out->GetPart(1)->GetValue(n - 1), vectorInput ? 3.0 : 4.0);
    return count;
}

TEST(UgPluginAllocations, NoAllocationPerValue)
{
    ugtest::ensurePluginLoaded("kvctest_ugbench", "ugbench.sum");
    KRDatabaseMetaData meta;
    const struct
    {
        int id;
        KRFEMResultType type;
    } infos[] = {{1, KRFEM_RESTYPE_SCALAR}, {2, KRFEM_RESTYPE_SCALAR}, {3, KRFEM_RESTYPE_VECTOR}};
    for (const auto& i : infos)
    {
        auto* info = new KRDataResultInfo;
        info->SetID(i.id);
        info->SetResultType(i.type);
        info->SetMappingType(KRFEM_RESMAPPING_NODES);
        meta.GetResults(i.type)->Add(info);
    }
    for (const char* id : {"ugbench.sum", "ugbench.magnitude"})
    {
        SCOPED_TRACE(id);
        zvl::ref<PluginResultCalculator> calculator(new PluginResultCalculator(
            kvcal::PluginManager::instance()->createCalculatorInstance(ugtest::pluginCalculatorIndex(id))));
        KRString message;
        ASSERT_TRUE(calculator->initializeCalculator(meta, KRString(""), KRString(""), &message));
        const bool vectorInput = std::string(id) == "ugbench.magnitude";
        EXPECT_EQ(AllocationsFor(*calculator, 10, vectorInput), AllocationsFor(*calculator, 10000, vectorInput));
    }
}

} // namespace
