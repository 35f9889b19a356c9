// The engine calculator over a plug-in calculator, on hand-built metadata
// and models: what the plug-in is shown, how its inputs are checked, how
// values are packed per part, and which parts stay empty.

#include "../../LibUnstructGrid/tests/DataModel/ModelTestSupport.h"

#include "UgPluginTestSupport.h"
#include "UgTestSupport.h"

#include "qlnUgPluginResultCalculator_p.h"

#include "DataModel/KROResultCalculatorParams.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabaseMetaData.h"
#include "LogTestSupport.h"

#include "kvcalCalculatorInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

namespace {

using krtest::PartValues;
using krtest::Slots;

constexpr KRFEMResultMappingType NODES = KRFEM_RESMAPPING_NODES;
constexpr KRFEMResultMappingType ELEMENTS = KRFEM_RESMAPPING_ELEMENT;

// Host list of the metadata below: 0 A, 1 B, 2 E, 3 F (scalars), 4 C
// (vector).
enum : int
{
    // The ids differ from the list positions, so the two can't be mistaken for each other: init
    // string "4,1" names positions 4 and 1 and has to come back as ids 20 and 11.
    ID_A = 10,
    ID_B = 11,
    ID_E = 12,
    ID_F = 13,
    ID_C = 20,
    // This id is never added to the metadata. It only names the computed result in a model.
    ID_OUT = 4242000
};

// The type is used twice, to tag the info and to pick the list that gets it, so the two agree. The
// info is allocated here and not deleted here; the list receives the bare pointer.
void AddInfo(KRDatabaseMetaData& meta, KRFEMResultType type, int id, const char* name, KRFEMResultMappingType mapping)
{
    auto* info = new KRDataResultInfo;
    info->SetID(id);
    info->SetName(KRString(name));
    info->SetResultType(type);
    info->SetMappingType(mapping);
    meta.GetResults(type)->Add(info);
}

// The messages a capture holds, in order.
std::vector<std::string> LoggedLines(const logtest::CaptureLogger& capture)
{
    // Only the texts are copied, not the levels, so a whole capture can be compared with a list of
    // literals, which checks count and order at once.
    std::vector<std::string> lines;
    for (const zvl::LogEvent& e : capture.events())
        lines.push_back(e.message().toStdString());
    return lines;
}

// A model of empty parts, one per slot, with the scalar A's values in them.
struct ModelOfA
{
    // The geometry reference is held next to the model, so the geometry lives at least as long as
    // this struct does.
    krtest::GeometryRef geometry;
    krtest::ModelRef model;
};

// The geometry gets one null part for each slot, so its part count equals that of the result: two
// slots make two parts. No mesh is needed, because the tests that use this model don't ask for
// node averages.
ModelOfA MakeModelOfA(const Slots<double>& slots)
{
    ModelOfA made;
    made.geometry = krtest::MakeGeometry(1, std::vector<KRDataFEMPart*>(slots.size(), nullptr));
    made.model = krtest::MakeModel(1, made.geometry.p());
    made.model->AddScalar(krtest::MakeScalarResult(KRResultID(ID_A, -1), slots).p());
    return made;
}

// Each test gets fresh metadata with two nodal scalars, two element scalars and a nodal vector, so
// inputs can be paired with equal or with different mappings. The plug-in, by contrast, is loaded
// once and stays for the later tests.
class UgPluginCalculatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One probe id stands for the plug-in: the tests also create "ug.pack" with no other load
        // than this. If the load fails, the fatal failure inside SetUp makes GoogleTest skip the
        // test body.
        ugtest::ensurePluginLoaded("kvctest_ug", "ug.sum");
        // C is added first and still ends up at index 4, because the host lists scalars before
        // vectors. Among the scalars the order of these calls counts: moving A, B, E or F would
        // change what "0,2" or "2,3" selects.
        AddInfo(meta, KRFEM_RESTYPE_VECTOR, ID_C, "C", NODES);
        AddInfo(meta, KRFEM_RESTYPE_SCALAR, ID_A, "A", NODES);
        AddInfo(meta, KRFEM_RESTYPE_SCALAR, ID_B, "B", NODES);
        AddInfo(meta, KRFEM_RESTYPE_SCALAR, ID_E, "E", ELEMENTS);
        AddInfo(meta, KRFEM_RESTYPE_SCALAR, ID_F, "F", ELEMENTS);
    }
    // Looks the id up in the plug-in manager and wraps a new instance that is not yet initialized.
    // An unknown id gives the index calculatorCount(), one past the last, and the check on the
    // instance then prints the id. It is an EXPECT because GoogleTest's fatal assertions can't be
    // used in a function that returns a value.
    zvl::ref<PluginResultCalculator> Calculator(const char* id)
    {
        kvcal::CalculatorInstance* instance =
            kvcal::PluginManager::instance()->createCalculatorInstance(ugtest::pluginCalculatorIndex(id));
        EXPECT_NE(instance, nullptr) << id;
        return zvl::ref<PluginResultCalculator>(new PluginResultCalculator(instance));
    }
    // A calculator of that id initialized with the init string.
    zvl::ref<PluginResultCalculator> Initialized(const char* id, const char* initString)
    {
        // The calculator is returned even when initialization fails, so the failure shows up here
        // with the init string and the caller's test carries on. The message text is not passed
        // on; tests that need it call initializeCalculator themselves.
        zvl::ref<PluginResultCalculator> calculator = Calculator(id);
        KRString message;
        EXPECT_TRUE(calculator->initializeCalculator(meta, KRString(initString), KRString(""), &message))
            << initString;
        return calculator;
    }

    // As a fixture member it outlives the calculators that the test bodies hold as locals.
    KRDatabaseMetaData meta;
};

// Two kinds of refusal are told apart here. When the engine's own check on the inputs fails, a
// line is logged and the caller's message stays empty. When the plug-in itself refuses, its text
// goes to the caller and nothing is logged.
TEST_F(UgPluginCalculatorTest, InitializationChecksWhatThePluginAsksFor)
{
    const struct
    {
        // Valid indices run from 0 to 4. "0,4" pairs the nodal A with the nodal C and passes;
        // "0,2" pairs the nodal A with the element result E and fails on the mapping; 7 lies past
        // the end of the list.
        const char* initString;
        bool accepted;
        const char* errorMessage;   // given back to the caller
        const char* logLine;        // on "qln.comp.ImportCae"
    } cases[] = {
        {"0,4", true, "", nullptr},
        {"0,2", false, "", "The specified input results do not all have the same result mapping"},
        {"0,7", false, "", "The specified input result index 7 is invalid"},
        {"none", false, "", "No input results specified for calculator 'ug.pack'"},
        {"refuse", false, "refused by request", nullptr},
        {"", false, "", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.initString);
        logtest::CaptureLogger capture("qln.comp.ImportCae");
        // Every row gets a new calculator, so a refused initialization can't affect the next row.
        zvl::ref<PluginResultCalculator> calculator = Calculator("ug.pack");
        KRString message(L"");
        EXPECT_EQ(calculator->initializeCalculator(meta, KRString(c.initString), KRString(""), &message), c.accepted);
        EXPECT_EQ(std::string(message.ShortChar()), c.errorMessage);
        std::vector<std::string> logged;
        for (const zvl::LogEvent& e : capture.events()) logged.push_back(e.message().toStdString());
        // A null logLine stands for an empty list, so a row that expects silence fails on any
        // captured line.
        EXPECT_EQ(logged, c.logLine ? std::vector<std::string>{c.logLine} : std::vector<std::string>{});
        if (!c.accepted)
        {
            // After a refusal the calculator must not report the mapping of the inputs it turned
            // down.
            EXPECT_EQ(calculator->resultMapping(), KRFEM_RESMAPPING_UNKNOWN);
        }
    }

    // Accepted: the inputs in the plug-in's order, scalars listed before
    // vectors, and the plug-in's output.
    zvl::ref<PluginResultCalculator> pack = Calculator("ug.pack");
    KRString message;
    // The vector is asked for first, so the specs have to keep the requested order and not the
    // host's order, in which B comes before C.
    ASSERT_TRUE(pack->initializeCalculator(meta, KRString("4,1"), KRString("MYPACK"), &message));
    // This one is fatal because the next lines index the specs.
    ASSERT_EQ(pack->inputResultCount(), 2u);
    EXPECT_EQ(pack->inputResultSpec(0).resultType, KRFEM_RESTYPE_VECTOR);
    EXPECT_EQ(pack->inputResultSpec(0).resultId, ID_C);
    EXPECT_EQ(pack->inputResultSpec(1).resultId, ID_B);
    EXPECT_EQ(pack->resultMapping(), NODES);
    EXPECT_EQ(pack->outputResultType(), KRFEM_RESTYPE_VECTOR);
    // The name comes from the plug-in, while the id string is the third argument of
    // initializeCalculator handed back unchanged.
    EXPECT_EQ(std::string(pack->outputResultName().ShortChar()), "Pack");
    EXPECT_EQ(std::string(pack->outputResultIdString().ShortChar()), "MYPACK");
    EXPECT_EQ(std::string(pack->calculatorIdString().ShortChar()), "ug.pack");
}

TEST_F(UgPluginCalculatorTest, PacksInputsPerValueAndLeavesPartsWithoutMatchingValuesEmpty)
{
    // Scalar A gives one number and vector C gives three, so the plug-in sees four inputs per
    // value, in the order A, C.x, C.y, C.z.
    zvl::ref<PluginResultCalculator> pack = Initialized("ug.pack", "0,4");
    const std::vector<double> ten(10, 1.0);
    const std::vector<KRVector> twelve(12, KRVector(1, 1, 1));
    krtest::GeometryRef geometry = krtest::MakeGeometry(1, {nullptr, nullptr, nullptr, nullptr});
    krtest::ModelRef model = krtest::MakeModel(1, geometry.p());
    model->AddScalar(krtest::MakeScalarResult(KRResultID(ID_A, -1),
                                              Slots<double>{PartValues<double>{NODES, {1, 5}},
                                                            PartValues<double>{NODES, {2}},
                                                            PartValues<double>{NODES, {7}},
                                                            PartValues<double>{NODES, ten}})
                         .p());
    // The nullopt slot leaves C without a part result in part 2, and part 3 has twelve vectors
    // against ten scalars. Parts 0 and 1 match in count.
    model->AddVector(krtest::MakeVectorResult(
                         KRResultID(ID_C, -1),
                         Slots<KRVector>{PartValues<KRVector>{NODES, {KRVector(2, 3, 4), KRVector(0, 0, 1)}},
                                         PartValues<KRVector>{NODES, {KRVector(1, 1, 1)}}, std::nullopt,
                                         PartValues<KRVector>{NODES, twelve}})
                         .p());
    // A result of the same id is replaced.
    model->AddVector(krtest::MakeVectorResult(KRResultID(ID_OUT, -1), Slots<KRVector>{}).p());

    // Parts that can't be computed don't make the call fail: it returns true and leaves them null
    // in the result.
    ASSERT_TRUE(pack->calculateResultForModel(KRResultID(ID_OUT, -1), false, model.p()));
    // The two vectors are C and the new output. Had the earlier result with the output's id
    // stayed, there would be three.
    EXPECT_EQ(model->GetNumVectors(), 2);
    const KRDataVectorResult* out = model->GetVectorByID(KRResultID(ID_OUT, -1));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->GetNumParts(), 4);
    // Per value: input count, sum of (k + 1) * input k, last input.
    const struct
    {
        // The weights make the sum depend on the input order. Value 0 of part 0 has the inputs 1,
        // 2, 3, 4 and gives 1 + 4 + 9 + 16 = 30; with C ahead of A the inputs would be 2, 3, 4, 1
        // and the sum 24. Part 1 has 2, 1, 1, 1 and gives 11.
        int part;
        std::vector<KRVector> values;
    } expected[] = {{0, {KRVector(4, 1 + 4 + 9 + 16, 4), KRVector(4, 5 + 0 + 0 + 4, 1)}},
                    {1, {KRVector(4, 2 + 2 + 3 + 4, 1)}}};
    for (const auto& e : expected)
    {
        const KRDataPartVectorResult* part = out->GetPart(e.part);
        ASSERT_NE(part, nullptr) << e.part;
        EXPECT_EQ(part->GetResultMapping(), NODES);
        ASSERT_EQ(part->GetNumVectors(), static_cast<int>(e.values.size()));
        for (size_t v = 0; v < e.values.size(); ++v)
        {
            const KRVector got = part->GetVector(static_cast<int>(v));
            // Exact comparison is fine here, since all values are small whole numbers that
            // floating point holds without rounding.
            EXPECT_EQ(got.x, e.values[v].x);
            EXPECT_EQ(got.y, e.values[v].y);
            EXPECT_EQ(got.z, e.values[v].z);
        }
    }
    // Part 2: the vector input has no part result; part 3: 10 against 12.
    EXPECT_EQ(out->GetPart(2), nullptr);
    // Unequal counts leave the whole part empty; the ten values that could be paired are not
    // computed.
    EXPECT_EQ(out->GetPart(3), nullptr);
}

TEST_F(UgPluginCalculatorTest, AValueThePluginLeavesUnwrittenRepeatsThePreviousOne)
{
    // With an empty init string this plug-in takes two inputs, which the values below show to be A
    // and B.
    zvl::ref<PluginResultCalculator> sum = Initialized("ug.sum", "");
    ASSERT_EQ(sum->inputResultCount(), 2u);
    krtest::GeometryRef geometry = krtest::MakeGeometry(1, {nullptr, nullptr});
    krtest::ModelRef model = krtest::MakeModel(1, geometry.p());
    // DBL_MAX marks an undefined value. It stands in the middle of part 0 and at the start of part
    // 1, so one case has a computed value before it and the other has none.
    model->AddScalar(krtest::MakeScalarResult(KRResultID(ID_A, -1),
                                              Slots<double>{PartValues<double>{NODES, {1, DBL_MAX, 3}},
                                                            PartValues<double>{NODES, {DBL_MAX, 4}}})
                         .p());
    model->AddScalar(krtest::MakeScalarResult(KRResultID(ID_B, -1),
                                              Slots<double>{PartValues<double>{NODES, {10, 20, 30}},
                                                            PartValues<double>{NODES, {1, 2}}})
                         .p());
    ASSERT_TRUE(sum->calculateResultForModel(KRResultID(ID_OUT, -1), false, model.p()));
    const KRDataScalarResult* out = model->GetScalarByID(KRResultID(ID_OUT, -1));
    ASSERT_NE(out, nullptr);
    ASSERT_NE(out->GetPart(0), nullptr);
    ASSERT_NE(out->GetPart(1), nullptr);
    // The sum skips undefined inputs; the output array starts undefined in
    // every part.
    EXPECT_EQ(out->GetPart(0)->GetValue(0), 11.0);
    // A is undefined here, so the plug-in writes nothing and the slot shows the 11 computed as 1 +
    // 10 just before. The next value, 3 + 30 = 33, is written as usual.
    EXPECT_EQ(out->GetPart(0)->GetValue(1), 11.0);
    EXPECT_EQ(out->GetPart(0)->GetValue(2), 33.0);
    // The value carried along doesn't cross parts: the first value of part 1 is undefined, not the
    // 33 that ended part 0. After it, 4 + 2 gives 6.
    EXPECT_EQ(out->GetPart(1)->GetValue(0), DBL_MAX);
    EXPECT_EQ(out->GetPart(1)->GetValue(1), 6.0);
    EXPECT_EQ(out->GetPart(0)->GetNodeAverageResults(), nullptr);
}

TEST_F(UgPluginCalculatorTest, NodeAveragingAppliesToScalarOutputs)
{
    // Two hexahedra in a row; element values 1 + 10 and 3 + 30.
    zvl::ref<PluginResultCalculator> sum = Initialized("ug.sum", "2,3");
    // A real part is needed here, unlike in the tests with null parts, because averaging at the
    // nodes depends on which elements share a node.
    krtest::PartRef part = krtest::MakeRowPart(1, 2);
    krtest::GeometryRef geometry = krtest::MakeGeometry(1, {part.p()});
    krtest::ModelRef model = krtest::MakeModel(1, geometry.p());
    model->AddScalar(
        krtest::MakeScalarResult(KRResultID(ID_E, -1), Slots<double>{PartValues<double>{ELEMENTS, {1, 3}}}).p());
    model->AddScalar(
        krtest::MakeScalarResult(KRResultID(ID_F, -1), Slots<double>{PartValues<double>{ELEMENTS, {10, 30}}}).p());

    // Both passes store under the same id, so the second one replaces the result of the first and
    // its averages appear on a fresh result.
    for (bool nodeAveraged : {false, true})
    {
        SCOPED_TRACE(nodeAveraged);
        ASSERT_TRUE(sum->calculateResultForModel(KRResultID(ID_OUT, -1), nodeAveraged, model.p()));
        const KRDataPartScalarResult* out = model->GetScalarByID(KRResultID(ID_OUT, -1))->GetPart(0);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->GetResultMapping(), ELEMENTS);
        // The element values are the same in both passes; averaging adds a second array and leaves
        // the values alone.
        EXPECT_EQ(out->GetValue(0), 11.0);
        EXPECT_EQ(out->GetValue(1), 33.0);
        const KRRealArray* averages = out->GetNodeAverageResults();
        if (!nodeAveraged)
        {
            EXPECT_EQ(averages, nullptr);
            continue;
        }
        ASSERT_NE(averages, nullptr);
        // The averages are sorted in a copy, so the check doesn't depend on how the part numbers
        // its nodes.
        std::vector<double> sorted(averages->GetDataPtr(), averages->GetDataPtr() + averages->GetNumItems());
        std::sort(sorted.begin(), sorted.end());
        // Two hexahedra in a row have three layers of four nodes. The outer layers touch one
        // element and keep 11 or 33; the middle layer touches both and gets (11 + 33) / 2 = 22.
        EXPECT_EQ(sorted, (std::vector<double>{11, 11, 11, 11, 22, 22, 22, 22, 33, 33, 33, 33}));
    }
}

TEST_F(UgPluginCalculatorTest, ParametersPassBothWaysAndRefusalsComeBack)
{
    zvl::ref<PluginResultCalculator> sum = Initialized("ug.sum", "");
    KRResultCalculatorParams params;
    // A key the plug-in doesn't know is put in first, to show that getCalculatorParams adds to the
    // given set and doesn't clear it.
    params.setValue(zvl::String("other"), 7.0);
    sum->getCalculatorParams(&params);
    EXPECT_EQ(params.value(zvl::String("factor")), 1.0);
    EXPECT_EQ(params.value(zvl::String("other")), 7.0);

    params.setValue(zvl::String("factor"), -2.0);
    // The plug-in's refusal of a negative factor comes back as false.
    EXPECT_FALSE(sum->setCalculatorParams(params));
    params.setValue(zvl::String("factor"), 3.0);
    // The set still holds "other", so an extra key is no reason for refusal.
    EXPECT_TRUE(sum->setCalculatorParams(params));
    KRResultCalculatorParams back;
    sum->getCalculatorParams(&back);
    EXPECT_EQ(back.value(zvl::String("factor")), 3.0);
    // Reading into an empty set yields "factor" alone: "other" was accepted but the calculator
    // doesn't hand it back.
    EXPECT_EQ(back.keyCount(), 1u);
}

TEST_F(UgPluginCalculatorTest, RefusesToComputeWithoutItsInputsInTheModel)
{
    zvl::ref<PluginResultCalculator> sum = Initialized("ug.sum", "");
    krtest::GeometryRef geometry = krtest::MakeGeometry(1, {nullptr});
    krtest::ModelRef model = krtest::MakeModel(1, geometry.p());
    // The recorder lets execution go on after a failed check, so the return value and the state of
    // the model can be examined as well.
    ugtest::ContinueAndRecord record;
    EXPECT_FALSE(sum->calculateResultForModel(KRResultID(ID_OUT, -1), false, model.p()));
    // The model has no results at all, so the search for the first input finds no index.
    EXPECT_UG_CHECK(record, "modelResultIndex >= 0", "");
    EXPECT_EQ(model->GetScalarByID(KRResultID(ID_OUT, -1)), nullptr);

    // Before initialization there is no output kind to compute.
    zvl::ref<PluginResultCalculator> fresh = Calculator("ug.sum");
    // Without clearing, the failure recorded above would still be there when the next check is
    // examined.
    record.clear();
    EXPECT_FALSE(fresh->calculateResultForModel(KRResultID(ID_OUT, -1), false, model.p()));
    EXPECT_UG_CHECK(record, "m_initOk", "");
    EXPECT_EQ(fresh->resultMapping(), KRFEM_RESMAPPING_UNKNOWN);
}

// A plug-in that throws: the calculator answers false and logs the text of
// the exception once; a computation that threw adds no result, and the
// plug-in is not called again.
TEST_F(UgPluginCalculatorTest, APluginThatThrowsIsRefusedWithItsMessage)
{
    ugtest::ensurePluginLoaded("kvctest_throwcalls", "throw.calc");
    const auto logged = LoggedLines;

    zvl::ref<PluginResultCalculator> refused = Calculator("throw.calc");
    KRString message;
    // An exception in initialize reaches the caller through the message parameter. The later calls
    // have no such parameter, and their exceptions are expected in the log.
    EXPECT_FALSE(refused->initializeCalculator(meta, KRString("throw"), KRString(""), &message));
    EXPECT_EQ(std::string(message.ShortChar()),
              "Calculator 'throw.calc' threw an exception in initialize: initialize broke");

    // Input 0 of the host's list is A.
    zvl::ref<PluginResultCalculator> calc = Initialized("throw.calc", "");
    // Part 0 can be computed in full. The 500 in part 1 sets off the exception, with one more
    // value left after it, so the test also covers stopping in the middle of a part.
    const ModelOfA made =
        MakeModelOfA(Slots<double>{PartValues<double>{NODES, {1, 2}}, PartValues<double>{NODES, {3, 500, 4}}});
    const krtest::ModelRef& model = made.model;
    logtest::CaptureLogger capture("qln.comp.ImportCae");
    EXPECT_FALSE(calc->calculateResultForModel(KRResultID(ID_OUT, -1), false, model.p()));
    EXPECT_EQ(model->GetScalarByID(KRResultID(ID_OUT, -1)), nullptr);
    EXPECT_EQ(logged(capture),
              (std::vector<std::string>{"Calculator 'throw.calc' threw an exception in calculateValue: "
                                        "calculateValue broke at 500.000000"}));

    KRResultCalculatorParams params;
    // From here on the same calculator has already thrown once. Setting parameters is refused,
    // reading them adds no key, and computing again answers false.
    EXPECT_FALSE(calc->setCalculatorParams(params));
    calc->getCalculatorParams(&params);
    EXPECT_EQ(params.keyCount(), 0u);
    EXPECT_FALSE(calc->calculateResultForModel(KRResultID(ID_OUT, -1), false, model.p()));
    // The capture has been open since before the first computation, so a count of one means that
    // none of the refused calls logged anything further.
    EXPECT_EQ(logged(capture).size(), 1u);

    // A throw while the parameters pass is refused the same way.
    const struct
    {
        // The key picks the call that throws. With "throw" the set fails, and the get after it
        // stays silent; with "throwOnGet" the set succeeds and the get is the one that logs.
        // Either way there is one line.
        const char* key;
        bool setAccepted;
        const char* logLine;
    } cases[] = {
        {"throw", false,
         "Calculator 'throw.calc' threw an exception in setCalculatorParams: setCalculatorParams broke"},
        {"throwOnGet", true,
         "Calculator 'throw.calc' threw an exception in getCalculatorParams: getCalculatorParams broke"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        // A new calculator is needed for each row, because one that has thrown refuses all further
        // calls.
        zvl::ref<PluginResultCalculator> other = Initialized("throw.calc", "");
        logtest::CaptureLogger paramCapture("qln.comp.ImportCae");
        KRResultCalculatorParams in;
        in.setValue(zvl::String(c.key), 1.0);
        EXPECT_EQ(other->setCalculatorParams(in), c.setAccepted);
        KRResultCalculatorParams out;
        other->getCalculatorParams(&out);
        EXPECT_EQ(out.keyCount(), 0u);
        EXPECT_EQ(logged(paramCapture), std::vector<std::string>{c.logLine});
    }
}

// A vector output that throws part-way: the parts computed before the
// throw do not make a result, an earlier result of the id is gone, and
// the exception's text is logged once.
TEST_F(UgPluginCalculatorTest, APluginThatThrowsWhileComputingAVectorAddsNoResult)
{
    ugtest::ensurePluginLoaded("kvctest_throwcalls", "throw.vector");
    zvl::ref<PluginResultCalculator> calc = Initialized("throw.vector", "");
    ASSERT_EQ(calc->outputResultType(), KRFEM_RESTYPE_VECTOR);
    // Part 0 computes; part 1 throws at its second value.
    const ModelOfA made =
        MakeModelOfA(Slots<double>{PartValues<double>{NODES, {1, 2}}, PartValues<double>{NODES, {3, 500, 4}}});
    const krtest::ModelRef& model = made.model;
    // An earlier result is stored under the output id, so the null lookup after the failed run
    // shows two things: the old result was removed and the partly computed one was not added.
    model->AddVector(krtest::MakeVectorResult(KRResultID(ID_OUT, -1),
                                              Slots<KRVector>{PartValues<KRVector>{NODES, {KRVector(7, 7, 7)}}})
                         .p());
    logtest::CaptureLogger capture("qln.comp.ImportCae");
    EXPECT_FALSE(calc->calculateResultForModel(KRResultID(ID_OUT, -1), false, model.p()));
    EXPECT_EQ(model->GetVectorByID(KRResultID(ID_OUT, -1)), nullptr);
    EXPECT_EQ(LoggedLines(capture), (std::vector<std::string>{"Calculator 'throw.vector' threw an exception in "
                                                              "calculateValue: calculateValue broke at 500.000000"}));

    // Below the throw the same calculator type computes all three
    // components.
    zvl::ref<PluginResultCalculator> sound = Initialized("throw.vector", "");
    const ModelOfA small =
        MakeModelOfA(Slots<double>{PartValues<double>{NODES, {1, 2}}, PartValues<double>{NODES, {3}}});
    ASSERT_TRUE(sound->calculateResultForModel(KRResultID(ID_OUT, -1), false, small.model.p()));
    const KRDataVectorResult* result = small.model->GetVectorByID(KRResultID(ID_OUT, -1));
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetNumParts(), 2);
    // Both pointers are tested before the next line reads through them.
    ASSERT_TRUE(result->GetPart(1) && result->GetPart(1)->GetVectors());
    // The input 3 gives 6, 9 and 12, which are two, three and four times the input. As the
    // components differ, one that was left out or swapped would be noticed.
    EXPECT_EQ(result->GetPart(1)->GetVectors()->Get(0), KRVector(6, 9, 12));
}

TEST(UgPluginLoggerAdapter, ForwardsTheFourLevelsAndDropsOthers)
{
    // All levels are captured, so a debug line can't go missing through level filtering and be
    // taken for one the adapter dropped.
    logtest::CaptureAllLevels capture("qln.comp.ImportCae");
    PluginResultCalculatorLoggerAdapter adapter(zvl::LogManager::instance()->logger(zvl::String("qln.comp.ImportCae")));
    // The four valid levels come first, so event i carries the text "line i + 1". The values 0 and
    // 5 lie just outside the range on either side and must leave no event.
    for (int level : {1, 2, 3, 4, 0, 5})
        adapter.log(static_cast<kvcal::Logger::Level>(level), "line " + std::to_string(level));
    ASSERT_EQ(capture.events().size(), 4u);
    const zvl::Logger::Level levels[] = {zvl::Logger::LL_ERROR, zvl::Logger::LL_WARNING, zvl::Logger::LL_INFO,
                                         zvl::Logger::LL_DEBUG};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(capture.events()[i].level(), levels[i]);
        EXPECT_EQ(capture.events()[i].message().toStdString(), "line " + std::to_string(i + 1));
    }

    // An adapter without a target logger accepts the call and discards the line, so the count
    // stays at four.
    PluginResultCalculatorLoggerAdapter silent(nullptr);
    silent.log(kvcal::Logger::LEVEL_ERROR, "nowhere");
    EXPECT_EQ(capture.events().size(), 4u);
}

} // namespace
