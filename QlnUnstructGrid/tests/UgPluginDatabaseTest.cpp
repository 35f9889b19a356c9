// Plug-ins through the grid API: loading a library registers one factory
// per new calculator in the process-wide registry, and a database opened
// over a native file with that registry lists the plug-in's results and
// computes them when a state loads.

#include "UgPluginTestSupport.h"
#include "UgTestSupport.h"

#include "qlnUgDataSourceInterface.h"
#include "qlnUgPluginResultCalculator_p.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "DataModel/KROResultCalculatorRegistry.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROResultIDArray.h"
#include "Foundation/KROStringArray.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "LogTestSupport.h"
#include "QlnTestSupport.h"

#include "kvcalCalculatorInstance.h"
#include "kvcalCalculatorParams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using qln::ug::DataSourceInterface;

namespace {

std::vector<std::string> Messages(const std::vector<zvl::LogEvent>& events, zvl::Logger::Level level)
{
    std::vector<std::string> out;
    for (const zvl::LogEvent& e : events)
        if (e.level() == level) out.push_back(e.message().toStdString());
    return out;
}

TEST(UgPluginLoading, RegistersOneFactoryPerNewCalculator)
{
    ugtest::PluginLogToFramework pluginLog;
    logtest::CaptureAllLevels grid("qln.comp.UnstructGrid");
    logtest::CaptureLogger plugins("qln.comp.ImportCae");
    KRResultCalculatorRegistry* registry = DataSourceInterface::internal_resultCalculatorRegistryInstance();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(DataSourceInterface::internal_resultCalculatorRegistryInstance(), registry);
    EXPECT_TRUE(DataSourceInterface::supportsResultCalculatorPlugins());
    const size_t before = registry->calculatorCount();

    ASSERT_TRUE(DataSourceInterface::loadResultCalculatorPlugin(ugtest::ugPluginPath("kvctest_uglog")));
    EXPECT_EQ(Messages(grid.events(), zvl::Logger::LL_INFO),
              (std::vector<std::string>{"Registered result calculator 'uglog.sum'",
                                        "Registered result calculator 'uglog.magnitude'"}));
    EXPECT_EQ(registry->calculatorCount(), before + 2);

    // A second library reusing a registered id: the host refuses that one
    // calculator, registers the other, and the load succeeds.
    ASSERT_TRUE(DataSourceInterface::loadResultCalculatorPlugin(ugtest::ugPluginPath("kvctest_uglog_again")));
    EXPECT_EQ(Messages(plugins.events(), zvl::Logger::LL_ERROR),
              (std::vector<std::string>{"A calculator with idString 'uglog.sum' is already present"}));
    EXPECT_EQ(Messages(grid.events(), zvl::Logger::LL_INFO).back(), "Registered result calculator 'uglog.pack'");
    EXPECT_EQ(registry->calculatorCount(), before + 3);
    EXPECT_TRUE(Messages(grid.events(), zvl::Logger::LL_ERROR).empty());

    // A library that cannot be loaded.
    EXPECT_FALSE(DataSourceInterface::loadResultCalculatorPlugin(ugtest::ugPluginPath("kvctest_missing")));
    EXPECT_EQ(registry->calculatorCount(), before + 3);
}

// A registry id taken by another factory: the plug-in's calculator is loaded
// but not registered, the others are.
class UgOtherFactory : public KRResultCalculatorFactory
{
public:
    zvl::ref<KRResultCalculator> createNewCalculatorInstance() const override { return nullptr; }
};

TEST(UgPluginLoading, ReportsAnIdTheRegistryHasAlready)
{
    KRResultCalculatorRegistry* registry = DataSourceInterface::internal_resultCalculatorRegistryInstance();
    zvl::ref<UgOtherFactory> other(new UgOtherFactory);
    ASSERT_TRUE(registry->registerCalculator(zvl::String("ugtaken.sum"), other.p()));
    logtest::CaptureAllLevels grid("qln.comp.UnstructGrid");
    ASSERT_TRUE(DataSourceInterface::loadResultCalculatorPlugin(ugtest::ugPluginPath("kvctest_ugtaken")));
    EXPECT_EQ(Messages(grid.events(), zvl::Logger::LL_ERROR),
              (std::vector<std::string>{"Error registering result calculator 'ugtaken.sum'"}));
    EXPECT_EQ(Messages(grid.events(), zvl::Logger::LL_INFO),
              (std::vector<std::string>{"Registered result calculator 'ugtaken.magnitude'"}));
    EXPECT_TRUE(kvcal::PluginManager::instance()->hasCalculatorWithId("ugtaken.sum"));
}

// Two parts over six nodes; per node Pressure n, Temperature 10 n and a
// velocity whose lengths are 5, 2, 3, 0, 10 and 7.
const char* const kUgPluginKrf = R"(*KRF-1.00

*NODES 1
0 0 0
1 0 0
2 0 0
0 1 0
1 1 0
2 1 0

*ELEMENTS 2
%NODES #1
%WITH_ID
%MAP_NODE_INDICES
%PART_ID 1
%QUADS
11 1 2 5 4 
12 2 3 6 5 

*ELEMENTS 3
%NODES #1
%WITH_ID
%MAP_NODE_INDICES
%PART_ID 2
%BEAMS
21 1 6 

*TOVREXGEOMETRY 1
%STEP 1
%GEOMETRY_ID 1
%ELEMENTS
2, 3

*TOVREXSTATEINFO 1
%STATE_ID 1
%STEP 1
%STATE_NAME "Only"
%REF_VALUE 0.5
%REF_TIME

*RESULTS 11
%NO_ID
%DIMENSION 1
%PER_NODE #1
1
2
3
4
5
6

*RESULTS 12
%NO_ID
%DIMENSION 1
%PER_NODE #1
10
20
30
40
50
60

*RESULTS 21
%NO_ID
%DIMENSION 3
%PER_NODE #1
3 4 0
0 0 2
1 2 2
0 0 0
6 8 0
2 3 6

*TOVREXSCALAR 5
%NAME "Pressure"
%STEP 1
11

*TOVREXSCALAR 8
%NAME "Temperature"
%STEP 1
12

*TOVREXVECTOR 6
%NAME "Velocity"
%STEP 1
21
)";

class UgPluginDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ugtest::ensurePluginLoaded("kvctest_ug", "ug.sum");
        path = qlntest::tempDir() + "/ug-plugin.krf";
        std::ofstream(path) << kUgPluginKrf;
    }
    zvl::ref<KRDatabase> Open()
    {
        zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFInterface));
        database->SetID(1);
        KRStringArray files;
        files.AddGrow(KRString(path.c_str()));
        database->SetFilenames(files);
        database->SetResultCalculatorRegistry(DataSourceInterface::internal_resultCalculatorRegistryInstance());
        EXPECT_TRUE(database->Open(nullptr, nullptr));
        return database;
    }
    // The info of the result that calculator makes, or null.
    static const KRDataResultInfo* Made(const KRDatabase& database, KRFEMResultType type, const char* calculatorId)
    {
        const KRDataResultInfoINPArray* infos = database.GetMetaData()->GetResults(type);
        for (int i = 0; i < infos->GetSize(); ++i)
            if (zvl::String(infos->GetAt(i)->GetResultCalculatorId()).toStdString() == calculatorId)
                return infos->GetAt(i);
        return nullptr;
    }

    std::string path;
};

// The request lists scalars only; the magnitude's vector input is read all
// the same.
TEST_F(UgPluginDatabaseTest, ListsThePluginResultsAndComputesThemForALoadedState)
{
    zvl::ref<KRDatabase> database = Open();
    const KRDataResultInfo* sum = Made(*database, KRFEM_RESTYPE_SCALAR, "ug.sum");
    const KRDataResultInfo* magnitude = Made(*database, KRFEM_RESTYPE_SCALAR, "ug.magnitude");
    ASSERT_NE(sum, nullptr);
    ASSERT_NE(magnitude, nullptr);
    EXPECT_EQ(std::string(sum->GetName().ShortChar()), "Sum");
    EXPECT_EQ(sum->GetMappingType(), KRFEM_RESMAPPING_NODES);
    // Pack needs an init string: not listed.
    EXPECT_EQ(Made(*database, KRFEM_RESTYPE_VECTOR, "ug.pack"), nullptr);

    KRResultIDArray scalars;
    scalars.AddGrow(KRResultID(sum->GetID(), -1));
    scalars.AddGrow(KRResultID(magnitude->GetID(), -1));
    KRStateSpec spec;
    spec.m_paScalarResultIDs = &scalars;
    ASSERT_TRUE(database->AddState(1, spec, false, nullptr, nullptr));
    const KRDataFEMModel* model = database->GetFEMModel(1, 0);
    ASSERT_NE(model, nullptr);
    const KRDataScalarResult* pressure = model->GetScalarByID(KRResultID(5, -1));
    const KRDataScalarResult* temperature = model->GetScalarByID(KRResultID(8, -1));
    const KRDataScalarResult* sums = model->GetScalarByID(KRResultID(sum->GetID(), -1));
    const KRDataScalarResult* lengths = model->GetScalarByID(KRResultID(magnitude->GetID(), -1));
    ASSERT_TRUE(pressure && temperature && sums && lengths);
    ASSERT_EQ(sums->GetNumParts(), model->GetGeometry()->GetNumParts());

    std::vector<double> allSums, allLengths;
    for (int p = 0; p < sums->GetNumParts(); ++p)
    {
        const KRDataPartScalarResult* part = sums->GetPart(p);
        ASSERT_NE(part, nullptr) << p;
        ASSERT_EQ(part->GetNumResults(), pressure->GetPart(p)->GetNumResults());
        for (int v = 0; v < part->GetNumResults(); ++v)
        {
            // Value v of the output from value v of both inputs.
            EXPECT_EQ(part->GetValue(v), pressure->GetPart(p)->GetValue(v) + temperature->GetPart(p)->GetValue(v));
            allSums.push_back(part->GetValue(v));
            allLengths.push_back(lengths->GetPart(p)->GetValue(v));
        }
    }
    std::sort(allSums.begin(), allSums.end());
    std::sort(allLengths.begin(), allLengths.end());
    // Part 1 holds the six nodes, part 2 (the beam) nodes 1 and 6.
    EXPECT_EQ(allSums, (std::vector<double>{11, 11, 22, 33, 44, 55, 66, 66}));
    EXPECT_EQ(allLengths, (std::vector<double>{0, 2, 3, 5, 5, 7, 7, 10}));
}

TEST_F(UgPluginDatabaseTest, ACalculatorCreatedWithAnInitStringPacksScalarsBeforeVectors)
{
    zvl::ref<KRDatabase> database = Open();
    // The host list holds every scalar (the file's and the calculators')
    // before the vectors: Velocity comes right after the last scalar.
    const std::string init = "0," + std::to_string(database->GetMetaData()->GetScalars().GetSize());
    KRString message;
    ASSERT_TRUE(database->CreateResultCalculator(KRString("ug.pack"), KRString("PACKED"), KRString(init.c_str()),
                                                 &message))
        << message.ShortChar();
    const KRDataResultInfo* packed = Made(*database, KRFEM_RESTYPE_VECTOR, "ug.pack");
    ASSERT_NE(packed, nullptr);

    KRResultIDArray vectors;
    vectors.AddGrow(KRResultID(packed->GetID(), -1));
    KRStateSpec spec;
    spec.m_paVectorResultIDs = &vectors;
    ASSERT_TRUE(database->AddState(1, spec, false, nullptr, nullptr));
    const KRDataFEMModel* model = database->GetFEMModel(1, 0);
    const KRDataScalarResult* pressure = model->GetScalarByID(KRResultID(5, -1));
    const KRDataVectorResult* velocity = model->GetVectorByID(KRResultID(6, -1));
    const KRDataVectorResult* out = model->GetVectorByID(KRResultID(packed->GetID(), -1));
    ASSERT_TRUE(pressure && velocity && out);
    for (int p = 0; p < out->GetNumParts(); ++p)
    {
        ASSERT_NE(out->GetPart(p), nullptr);
        for (int v = 0; v < out->GetPart(p)->GetNumVectors(); ++v)
        {
            const double pv = pressure->GetPart(p)->GetValue(v);
            const KRVector vel = velocity->GetPart(p)->GetVector(v);
            const KRVector got = out->GetPart(p)->GetVector(v);
            EXPECT_EQ(got.x, 4.0);
            EXPECT_EQ(got.y, pv + 2 * vel.x + 3 * vel.y + 4 * vel.z);
            EXPECT_EQ(got.z, vel.z);
        }
    }
}

// A create function that gives no calculator: no engine calculator is built
// over it, and the database goes on without that calculator.
TEST_F(UgPluginDatabaseTest, ACalculatorThePluginCannotCreateIsLeftOut)
{
    kvcal::PluginManager* manager = kvcal::PluginManager::instance();
    std::unique_ptr<kvcal::CalculatorInstance> nullable(
        manager->createCalculatorInstance(ugtest::pluginCalculatorIndex("ug.nullable")));
    ASSERT_TRUE(nullable);
    kvcal::CalculatorParams params;
    params.setValue(KVCString::fromUtf8("createReturnsNull"), 1.0);
    ASSERT_TRUE(nullable->setCalculatorParams(params));

    PluginResultCalculatorFactory factory(manager, ugtest::pluginCalculatorIndex("ug.nullable"));
    EXPECT_TRUE(factory.createNewCalculatorInstance().isNull());
    zvl::ref<KRDatabase> database = Open();
    EXPECT_EQ(Made(*database, KRFEM_RESTYPE_SCALAR, "ug.nullable"), nullptr);
    EXPECT_NE(Made(*database, KRFEM_RESTYPE_SCALAR, "ug.magnitude"), nullptr);

    params.setValue(KVCString::fromUtf8("createReturnsNull"), 0.0);
    ASSERT_TRUE(nullable->setCalculatorParams(params));
    EXPECT_TRUE(factory.createNewCalculatorInstance().notNull());
    zvl::ref<KRDatabase> again = Open();
    EXPECT_NE(Made(*again, KRFEM_RESTYPE_SCALAR, "ug.nullable"), nullptr);
}

} // namespace
