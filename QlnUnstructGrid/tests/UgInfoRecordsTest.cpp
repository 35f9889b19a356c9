// The value records of the grid API's data sources: result infos with their
// id counters, state, group, set, section and simulation infos, part infos,
// state specs, calculator parameters and the model's current state.

#include "UgTestSupport.h"

#include "qlnUgCustomResultGenerator.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgPartInfo.h"
#include "qlnUgResultCalculatorParams.h"
#include "qlnUgResultInfo.h"
#include "qlnUgResultInfo_p.h"
#include "qlnUgSectionCategoryInfo.h"
#include "qlnUgSectionGroupInfo.h"
#include "qlnUgSectionInfo.h"
#include "qlnUgSetInfo.h"
#include "qlnUgSimulationInfo.h"
#include "qlnUgStateGroupInfo.h"
#include "qlnUgStateInfo.h"
#include "qlnUgUnstructGridModel.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "DisplayModel/KROFrameSet.h"

#include "qlnPtrRef.h"

#include <cmath>
#include <limits>

using namespace qln::ug;

TEST(UgResultInfo, ADefaultRecordIsInvalidWithTheDefaults)
{
    const ResultInfo info;
    EXPECT_EQ(UNKNOWN_RESULT_TYPE, info.type());
    EXPECT_EQ(-1, info.id());
    EXPECT_FALSE(info.isValid());
    EXPECT_FALSE(info.isCustom());
    EXPECT_EQ(UNKNOWN_RESULT_MAPPING, info.resultMapping());
    EXPECT_EQ(ANY_RESULT_TYPE, info.baseResultType());
    EXPECT_EQ(-1, info.baseResultId());
    EXPECT_EQ(NOT_DERIVED, info.deriveOperation());
    EXPECT_EQ(UNKNOWN_STRAIN_TYPE, info.strainType());
    EXPECT_TRUE(info.name().isEmpty());
    EXPECT_TRUE(info.sectionIds().empty());
    EXPECT_TRUE(info.attributeNames().empty());
    EXPECT_EQ(nullptr, info.customResultGenerator());
}

TEST(UgResultInfo, AutomaticIdsFollowTheHighestIdSeenForTheirKind)
{
    const int next = ResultInfo::nextId(VECTOR);
    EXPECT_EQ(next, ResultInfo::nextId(VECTOR)) << "nextId reserves nothing";
    qln::PtrRef<CustomResultGenerator> generator = new CustomResultGenerator(1);
    std::vector<ResultInfo> arguments;
    const ResultInfo first(VECTOR, "First", PER_NODE, arguments, generator.p());
    const ResultInfo second(VECTOR, "Second", PER_NODE, arguments, generator.p());
    EXPECT_EQ(next, first.id());
    EXPECT_EQ(next + 1, second.id());
    // A record with a higher id raises the counter, a lower one does not.
    const ResultInfo high(VECTOR, next + 100, "High", PER_NODE);
    EXPECT_EQ(next + 101, ResultInfo::nextId(VECTOR));
    const ResultInfo low(VECTOR, 0, "Low", PER_NODE);
    EXPECT_EQ(next + 101, ResultInfo::nextId(VECTOR));
    // Other kinds count apart.
    const ResultInfo scalar(SCALAR, next + 5000, "S", PER_NODE);
    EXPECT_EQ(next + 101, ResultInfo::nextId(VECTOR));
}

TEST(UgResultInfo, KindsWithoutACounterAreRefused)
{
    ugtest::ContinueAndRecord recorder;
    EXPECT_EQ(-1, ResultInfo::nextId(VISIBILITY_RESULT));
    EXPECT_UG_CHECK(recorder, "0", "");
    recorder.clear();
    ResultInfo info;
    info.setId(4);  // type 99 has no counter: the id is stored all the same
    EXPECT_EQ(4, info.id());
    EXPECT_UG_CHECK(recorder, "0", "");
}

TEST(UgResultInfo, EqualityIgnoresIdStringStrainSectionsAndAttributes)
{
    ResultInfo a(SCALAR, 3, "Stress", PER_ELEMENT, SYMMETRIC_TENSOR, 1, VON_MISES);
    ResultInfo b(a);
    b.setIdString("OTHER");
    b.setStrainType(ENGINEERING_STRAIN);
    b.setSectionIds({1, 2});
    b.setAttribute("unit", "Pa");
    EXPECT_TRUE(a == b);
    b.setNature("stress");
    EXPECT_TRUE(a != b);

    qln::PtrRef<CustomResultGenerator> g1 = new CustomResultGenerator(1);
    qln::PtrRef<CustomResultGenerator> g2 = new CustomResultGenerator(1);
    std::vector<ResultInfo> arguments{a};
    const ResultInfo c1(SCALAR, 9, "C", PER_NODE, arguments, g1.p());
    const ResultInfo c2(SCALAR, 9, "C", PER_NODE, arguments, g2.p());
    EXPECT_TRUE(c1 != c2) << "generators compare by identity";
    ResultInfo c3(c1);
    EXPECT_TRUE(c1 == c3);
    c3.setCustomResultGenerator(g1.p(), std::vector<ResultInfo>{a, a});
    EXPECT_TRUE(c1 != c3) << "argument lists compare element by element";
}

// Which fields take part in the comparison: each row changes one field of
// a copy through the private record and says whether the copy still equals
// its source.
TEST(UgResultInfo, ComparisonFieldTable)
{
    const struct
    {
        const char* field;
        void (*change)(ResultInfoPrivate&);
        bool equal;
    } rows[] = {
        {"type", [](ResultInfoPrivate& r) { r.type = VECTOR; }, false},
        {"id", [](ResultInfoPrivate& r) { r.id = 4; }, false},
        {"name", [](ResultInfoPrivate& r) { r.name = "Other"; }, false},
        {"nature", [](ResultInfoPrivate& r) { r.nature = "n"; }, false},
        {"resultMapping", [](ResultInfoPrivate& r) { r.resultMapping = PER_NODE; }, false},
        {"baseResultType", [](ResultInfoPrivate& r) { r.baseResultType = SCALAR; }, false},
        {"baseResultId", [](ResultInfoPrivate& r) { r.baseResultId = 2; }, false},
        {"deriveOperation", [](ResultInfoPrivate& r) { r.deriveOperation = MAGNITUDE; }, false},
        {"resultCalculatorId", [](ResultInfoPrivate& r) { r.resultCalculatorId = "calc"; }, false},
        {"customResultArguments", [](ResultInfoPrivate& r) { r.customResultArguments.push_back(ResultInfo()); },
         false},
        {"idString", [](ResultInfoPrivate& r) { r.idString = "ID"; }, true},
        {"strainType", [](ResultInfoPrivate& r) { r.strainType = ENGINEERING_STRAIN; }, true},
        {"sectionIds", [](ResultInfoPrivate& r) { r.sectionIds = {3}; }, true},
        {"attributes", [](ResultInfoPrivate& r) { r.attributes["unit"] = "Pa"; }, true},
    };
    const ResultInfo source(SCALAR, 3, "Stress", PER_ELEMENT, SYMMETRIC_TENSOR, 1, VON_MISES);
    for (const auto& row : rows)
    {
        ResultInfo copy(source);
        row.change(*copy.m_pimpl);
        EXPECT_EQ(row.equal, copy == source) << row.field;
        EXPECT_EQ(!row.equal, copy != source) << row.field;
    }
}

TEST(UgResultInfo, AttributesKeepTheirFirstValueInNameOrder)
{
    ResultInfo info(SCALAR, 1, "T", PER_NODE);
    info.setAttribute("b", "1");
    info.setAttribute("a", "2");
    info.setAttribute("b", "3");
    EXPECT_EQ("1", info.attribute("b").toStdString());
    EXPECT_TRUE(info.attribute("never").isEmpty());
    ASSERT_EQ(2u, info.attributeNames().size());
    EXPECT_EQ("a", info.attributeNames()[0].toStdString());
}

TEST(UgResultInfo, DeriveOperationNames)
{
    const struct
    {
        int operation;
        const char* name;
    } cases[] = {{0, "Not derived"}, {1, "X"},       {2, "Y"},          {3, "Z"},          {4, "Magnitude"},
                 {5, "XX"},          {6, "YY"},      {7, "ZZ"},         {8, "XY"},         {9, "YZ"},
                 {10, "ZX"},         {11, "vonMises"}, {12, "1st Principal"}, {13, "2nd Principal"},
                 {14, "3rd Principal"}, {15, "1st Principal"}, {16, "2nd Principal"}, {17, "3rd Principal"},
                 {18, "Displacement Vector"}, {99, "Unknown"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.name, ResultInfo::deriveOperationName(static_cast<DeriveOperation>(c.operation)).toStdString())
            << c.operation;

    ugtest::UgLogRecorder log;
    EXPECT_TRUE(ResultInfo::deriveOperationName(static_cast<DeriveOperation>(19)).isEmpty());
    ASSERT_EQ(1u, log.errors().size());
    EXPECT_EQ("Invalid derive operation : 19", log.errors()[0]);
    EXPECT_EQ("qlnUgResultInfo.cpp", log.errorLines()[0].file);
    EXPECT_GT(log.errorLines()[0].line, 0);
}

TEST(UgInfoRecords, StateInfoDefaultsAndComparison)
{
    const StateInfo plain;
    EXPECT_EQ(-1, plain.id());
    EXPECT_EQ(0.0, plain.referenceValue());
    EXPECT_EQ(StateInfo::NO_REFERENCE, plain.referenceType());
    EXPECT_EQ(StateInfo::NO_REFERENCE, StateInfo(1, "s", 2.0).referenceType());
    EXPECT_TRUE(StateInfo(1, "s", StateInfo::TIME, 2.0) != StateInfo(1, "s", StateInfo::NO_REFERENCE, 2.0));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(StateInfo(1, "s", nan) != StateInfo(1, "s", nan));
    EXPECT_TRUE(StateInfo(1, "s", 2.0) == StateInfo(1, "s", 2.0));
}

TEST(UgInfoRecords, StateGroupInfoListsEachStateOnce)
{
    ugtest::ContinueAndRecord recorder;
    StateGroupInfo group(10, "Group");
    group.addStateId(1);
    group.addStateId(3);
    EXPECT_EQ(2u, group.stateCount());
    EXPECT_EQ(3, group.stateId(1));
    EXPECT_EQ(0u, recorder.count());
    group.addStateId(3);
    EXPECT_UG_CHECK(recorder, "!hasStateId(stateId)", "");
    EXPECT_EQ(3u, group.stateCount()) << "appended all the same";
    EXPECT_EQ(0, group.stateId(3));
    EXPECT_UG_CHECK(recorder, "index < m_pimpl->stateIds.size()", "");
    group.clear();
    EXPECT_EQ(0u, group.stateCount());
    EXPECT_FALSE(group.hasStateId(1));
    EXPECT_EQ(10, group.id());
    EXPECT_EQ("Group", group.name().toStdString());
}

TEST(UgInfoRecords, SetSectionAndSimulationInfos)
{
    EXPECT_FALSE(SetInfo().isValid());
    EXPECT_TRUE(SetInfo(0, "", "").isValid());
    EXPECT_TRUE(SetInfo(1, "a", "b") != SetInfo(1, "a", "c"));
    EXPECT_TRUE(SectionGroupInfo(1, "g", {1, 2}) != SectionGroupInfo(1, "g", {2, 1}));
    EXPECT_TRUE(SectionInfo(1, "s", 7) == SectionInfo(1, "s", 7));
    EXPECT_TRUE(SectionCategoryInfo(1, "c") != SectionCategoryInfo(2, "c"));
    const SimulationInfo simulation;
    EXPECT_EQ(OTHER_SIMULATION, simulation.type());
    EXPECT_EQ(OTHER_SOLUTION, simulation.solutionType());
    EXPECT_TRUE(simulation.title().isEmpty());
}

TEST(UgInfoRecords, PartInfoComparesIdNameAndFlagOnly)
{
    PartInfo a(1, "Part");
    PartInfo b(1, "Part");
    b.setParentId(7);
    b.setPartData("x", "1");
    EXPECT_TRUE(a == b);
    b.setBoundaryCondition(true);
    EXPECT_TRUE(a != b);
    b.setPartData("x", "2");
    EXPECT_EQ("1", b.partDataValue("x").toStdString());
    EXPECT_TRUE(b.partDataValue("y").isEmpty());
    const PartInfo copy = b;
    EXPECT_EQ(7, copy.parentId());
    EXPECT_EQ(1u, copy.partDataNames().size());
}

TEST(UgInfoRecords, DataStateSpecKeepsTheCallersOrder)
{
    DataStateSpec spec;
    EXPECT_TRUE(spec.scalarResultIds().empty());
    EXPECT_FALSE(spec.loadTransformationResult());
    spec.setScalarResultIds({5, 1, 5});
    spec.setSymmetricTensorResultIds({2});
    spec.setLoadTransformationResult(true);
    EXPECT_EQ((std::vector<int>{5, 1, 5}), spec.scalarResultIds());
    EXPECT_EQ((std::vector<int>{2}), spec.symmetricTensorResultIds());
    EXPECT_TRUE(spec.loadTransformationResult());
}

TEST(UgInfoRecords, DataStateSpecFromResultInfosKeepsSetsAndFlag)
{
    DataStateSpec spec;
    spec.setSetIds({4, 2, 4});
    spec.setLoadTransformationResult(true);
    spec.setScalarResultIds({9});
    spec.setDisplacementResultIds({8});
    spec.setResultIds({ResultInfo(SCALAR, 5, "a", PER_NODE), ResultInfo(VECTOR, 7, "b", PER_NODE),
                       ResultInfo(SCALAR, 5, "a", PER_NODE), ResultInfo(SYMMETRIC_TENSOR, 3, "c", PER_ELEMENT)});
    EXPECT_EQ((std::vector<int>{5, 5}), spec.scalarResultIds());
    EXPECT_EQ((std::vector<int>{7}), spec.vectorResultIds());
    EXPECT_TRUE(spec.displacementResultIds().empty()) << "every result list is replaced";
    EXPECT_EQ((std::vector<int>{3}), spec.symmetricTensorResultIds());
    EXPECT_EQ((std::vector<int>{4, 2, 4}), spec.setIds());
    EXPECT_TRUE(spec.loadTransformationResult());

    // A kind without a list is refused and left out; the others still count.
    ugtest::ContinueAndRecord recorder;
    ResultInfo transformation;
    transformation.m_pimpl->type = static_cast<ResultType>(5);
    transformation.m_pimpl->id = 1;
    spec.setResultIds({transformation, ResultInfo(DISPLACEMENT, 2, "d", PER_NODE)});
    EXPECT_UG_CHECK(recorder, "0", "");
    EXPECT_TRUE(spec.scalarResultIds().empty());
    EXPECT_EQ((std::vector<int>{2}), spec.displacementResultIds());
}

TEST(UgInfoRecords, CalculatorParamsReadBackInNameOrder)
{
    ResultCalculatorParams params;
    EXPECT_FALSE(params.hasKey("b"));
    EXPECT_EQ(1.7976931348623157e308, params.value("b")) << "the undefined value for a missing name";
    EXPECT_TRUE(params.keyArray().empty());
    params.setValue("b", 2.0);
    params.setValue("a", -1.5);
    params.setValue("b", 3.0);
    EXPECT_TRUE(params.hasKey("b"));
    EXPECT_EQ(3.0, params.value("b"));
    const std::vector<qln::Str> keys = params.keyArray();
    ASSERT_EQ(2u, keys.size());
    EXPECT_EQ("a", keys[0].toStdString());
    EXPECT_EQ("b", keys[1].toStdString());
}

TEST(UgUnstructGridModel, CurrentStateIdFollowsTheFrame)
{
    ugtest::ContinueAndRecord recorder;
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    EXPECT_EQ(-1, model->currentStateId()) << "no frame";
    // Four empty frames, named by the spec's state ids.
    KRFrameSet* frameSet = model->internal_krFrameSet();
    static_cast<void>(frameSet->SetNumFrames(4));
    for (int f = 0; f < 4; ++f) frameSet->SetFrame(f, frameSet->CreateFrame());
    model->modelSpec().setStateIds({4});
    model->setCurrentFrameIndex(3);
    EXPECT_EQ(4, model->currentStateId()) << "a single state id whatever the frame";
    model->modelSpec().setStateIds({4, 5, 6});
    model->setCurrentFrameIndex(2);
    EXPECT_EQ(6, model->currentStateId());
    // Mended: a frame past the list (a cutting-plane animation fills such
    // frames with what they showed before) shows no listed state, which is
    // no misuse.
    model->setCurrentFrameIndex(3);
    EXPECT_EQ(-1, model->currentStateId());
    EXPECT_EQ(0u, recorder.count()) << recorder.all();
}
