// The data-source directory over the metadata of a source's database: its
// configuration, result lists and setters, lookups, flags, parts, states and
// groups, sets, sections, the custom-result registry and clearing.

#include "UgPlainSource.h"
#include "UgTestSupport.h"

#include "qlnUgConvert_p.h"
#include "qlnUgCustomResultGenerator.h"
#include "qlnUgDataSourceDirectory_p.h"
#include "qlnUgResultInfo_p.h"

#include "Database/KRODataFEMGeometryInfo.h"
#include "Database/KRODataFEMModelInfo.h"
#include "Database/KRODataFEMSimulationInfo.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabaseMetaData.h"

#include "qlnPtrRef.h"

using namespace qln::ug;

namespace {

struct UgDirectorySetup
{
    explicit UgDirectorySetup(size_t geometries = 3) : source(new ugtest::UgPlainSource(geometries)) {}
    DataSourceDirectory& dir() { return *source->directory(); }
    KRDatabaseMetaData& meta() { return *source->internal_database()->GetMetaData(); }
    qln::PtrRef<ugtest::UgPlainSource> source;
};

std::vector<int> ugIds(const std::vector<ResultInfo>& infos)
{
    std::vector<int> ids;
    for (const ResultInfo& i : infos) ids.push_back(i.id());
    return ids;
}

} // namespace

TEST(UgDataSourceDirectory, ConfiguredOverEmptyMetadata)
{
    ugtest::ContinueAndRecord recorder;
    UgDirectorySetup d;
    EXPECT_EQ(3u, d.dir().geometryCountPerState());
    for (size_t g = 0; g < 3; ++g)
    {
        EXPECT_TRUE(d.dir().partInfos(g).empty());
        EXPECT_EQ(static_cast<int>(g), d.meta().GetModels().GetAt(static_cast<int>(g))->GetID());
        EXPECT_EQ("Geometry " + std::to_string(g),
                  Convert::toStr(d.meta().GetGeometries().GetAt(static_cast<int>(g))->GetName()).toStdString());
        EXPECT_TRUE(d.meta().GetGeometries().GetAt(static_cast<int>(g))->FindID(static_cast<int>(g)));
    }
    EXPECT_EQ(0u, recorder.count());
    EXPECT_TRUE(d.dir().partInfos(3).empty());
    EXPECT_UG_CHECK(recorder, "", "Illegal globalGeometryIndex specified");

    // Metadata with models already: nothing added, whatever the count.
    const DataSourceDirectory* before = d.source->directory();
    d.source->internal_setGeometryCount(5);
    EXPECT_NE(before, d.source->directory()) << "a new directory each time";
    EXPECT_EQ(3u, d.dir().geometryCountPerState());
}

TEST(UgDataSourceDirectory, NoMetadataIsAMisuseWithEmptyAnswers)
{
    ugtest::ContinueAndRecord recorder;
    qln::PtrRef<DataSourceDirectory> dir = new DataSourceDirectory;
    EXPECT_TRUE(dir->scalarResultInfos().empty());
    EXPECT_UG_CHECK(recorder, "m_pimpl->krMetaData()", "");
    dir->setScalarResultInfo(ResultInfo(SCALAR, 1, "T", PER_NODE));
    EXPECT_EQ(0u, dir->geometryCountPerState());
    EXPECT_FALSE(dir->findScalarResultInfo(1).isValid());
    EXPECT_FALSE(dir->hasScalarResult(1, 1));
}

TEST(UgDataSourceDirectory, ANewResultJoinsTheStatesThatListTheirResults)
{
    UgDirectorySetup d;
    d.dir().setStateInfo(StateInfo(1, "listed", 0.0));
    d.dir().setStateInfo(StateInfo(2, "all", 0.0));
    KRIntArray listed;
    listed.AddGrow(3);
    d.meta().GetStates().GetByID(1)->SetScalarResultIDs(&listed);

    d.dir().setScalarResultInfo(ResultInfo(SCALAR, 8, "T", PER_NODE));
    EXPECT_TRUE(d.dir().hasScalarResult(1, 8));
    EXPECT_TRUE(d.dir().hasScalarResult(1, 3));
    EXPECT_FALSE(d.dir().hasScalarResult(1, 9));
    EXPECT_EQ(nullptr, d.meta().GetStates().GetByID(2)->GetScalarResultIDs()) << "no list: every result";
    EXPECT_TRUE(d.dir().hasScalarResult(2, 12345));
    EXPECT_FALSE(d.dir().hasScalarResult(77, 8)) << "unknown state";

    d.dir().setScalarResultInfo(ResultInfo(SCALAR, 8, "Renamed", PER_NODE));
    ASSERT_EQ(1u, d.dir().scalarResultInfos().size());
    EXPECT_EQ("Renamed", d.dir().scalarResultInfos()[0].name().toStdString());
}

TEST(UgDataSourceDirectory, SettingAgainKeepsTheDerivationAndWhatAnEmptyRecordLacks)
{
    UgDirectorySetup d;
    ResultInfo derived(SCALAR, 4, "X V", PER_NODE, VECTOR, 2, X_COMPONENT);
    derived.setSectionIds({3, 4});
    derived.setAttribute("a", "1");
    derived.setAttribute("b", "2");
    d.dir().setScalarResultInfo(derived);
    ResultInfo again(SCALAR, 4, "X V", PER_ELEMENT, SYMMETRIC_TENSOR, 9, VON_MISES);
    again.setAttribute("b", "5");
    d.dir().setScalarResultInfo(again);
    const ResultInfo back = d.dir().findScalarResultInfo(4);
    EXPECT_EQ(X_COMPONENT, back.deriveOperation());
    EXPECT_EQ(2, back.baseResultId());
    EXPECT_EQ(VECTOR, back.baseResultType());
    EXPECT_EQ(PER_ELEMENT, back.resultMapping());
    EXPECT_EQ((std::vector<int>{3, 4}), back.sectionIds()) << "an empty list keeps the stored ids";
    ASSERT_EQ(1u, back.attributeNames().size());
    EXPECT_EQ("5", back.attribute("b").toStdString());

    // A displacement is stored per node whatever the record says.
    d.dir().setDisplacementResultInfo(ResultInfo(DISPLACEMENT, 1, "D", PER_ELEMENT));
    EXPECT_EQ(PER_NODE, d.dir().findDisplacementResultInfo(1).resultMapping());

    // The tensor list carries no derivation.
    d.dir().setSymmetricTensorResultInfo(ResultInfo(SYMMETRIC_TENSOR, 2, "S", PER_NODE, VECTOR, 7, X_COMPONENT));
    const ResultInfo tensor = d.dir().findSymmetricTensorResultInfo(2);
    EXPECT_EQ(-1, tensor.baseResultId());
    EXPECT_EQ(NOT_DERIVED, tensor.deriveOperation());
}

TEST(UgDataSourceDirectory, KindsWithoutAList)
{
    UgDirectorySetup d;
    d.dir().setScalarResultInfo(ResultInfo(SCALAR, 1, "T", PER_NODE));
    for (int type : {5, 6, 7, 99})
    {
        ugtest::ContinueAndRecord recorder;
        ResultInfo info;
        info.m_pimpl->type = static_cast<ResultType>(type);
        info.m_pimpl->id = 3;
        d.dir().setResultInfo(info);
        EXPECT_UG_CHECK(recorder, "", "Cannot set result info - result type does not have a list of result infos");
        EXPECT_TRUE(d.dir().resultInfos(static_cast<ResultType>(type)).empty());
        EXPECT_UG_CHECK(recorder, "", "Cannot return result infos - there is no list for this result type.");
        EXPECT_FALSE(d.dir().findResultInfo(static_cast<ResultType>(type), 1).isValid());
        EXPECT_UG_CHECK(recorder, "", "Cannot find result info - result type does not have a list of result infos");
        d.dir().removeAllResultInfos(static_cast<ResultType>(type));
        EXPECT_UG_CHECK(recorder, "", "Cannot remove result infos - result type does not have a list of result infos");
        EXPECT_FALSE(d.dir().hasResult(1, info));
        EXPECT_UG_CHECK(recorder, "false", "hasResult only works for scalars, vectors, symmetric tensors and displacements.");
        EXPECT_EQ(1u, d.dir().scalarResultInfos().size()) << type;
    }
    ugtest::ContinueAndRecord recorder;
    d.dir().setScalarResultInfo(ResultInfo(VECTOR, 2, "V", PER_NODE));
    EXPECT_UG_CHECK(recorder, "resultInfo.type() == qln::ug::SCALAR", "");
    EXPECT_TRUE(d.dir().vectorResultInfos().empty());
}

TEST(UgDataSourceDirectory, LookupsByIdAndIdString)
{
    UgDirectorySetup d;
    for (int id : {1, 2, 3})
    {
        ResultInfo info(SCALAR, id, "R" + std::to_string(id), PER_NODE, VECTOR, id == 3 ? -1 : 5, X_COMPONENT);
        info.setIdString("ID" + std::to_string(id));
        info.setNature(id == 2 ? "" : (id == 1 ? "b" : "a"));
        d.dir().setScalarResultInfo(info);
    }
    ResultInfo tensor(SYMMETRIC_TENSOR, 4, "S", PER_NODE);
    tensor.setIdString("STRESS");
    d.dir().setSymmetricTensorResultInfo(tensor);
    EXPECT_EQ("R2", d.dir().findScalarResultInfo(2).name().toStdString());
    EXPECT_FALSE(d.dir().findScalarResultInfo(9).isValid());
    EXPECT_EQ(3, d.dir().findScalarResultInfo(qln::Str("ID3")).id());
    EXPECT_EQ(4, d.dir().findSymmetricTensorResultInfo(qln::Str("STRESS")).id());
    EXPECT_FALSE(d.dir().findVectorResultInfo(qln::Str("ID3")).isValid());
    EXPECT_EQ((std::vector<int>{1, 2}), ugIds(d.dir().derivedScalarResultInfos(5)));
    EXPECT_EQ((std::vector<int>{3}), ugIds(d.dir().derivedScalarResultInfos(-1)));
    const std::vector<qln::Str> natures = d.dir().resultNatures(SCALAR);
    ASSERT_EQ(2u, natures.size());
    EXPECT_EQ("a", natures[0].toStdString());
    // A lookup raises the counter as reading the whole list would.
    d.dir().setScalarResultInfo(ResultInfo(SCALAR, 100000, "High", PER_NODE));
    d.dir().findScalarResultInfo(1);
    EXPECT_GT(ResultInfo::nextId(SCALAR), 100000);
}

TEST(UgDataSourceDirectory, CustomResultRegistry)
{
    UgDirectorySetup d;
    qln::PtrRef<CustomResultGenerator> g1 = new CustomResultGenerator(2);
    qln::PtrRef<CustomResultGenerator> g2 = new CustomResultGenerator(1);
    std::vector<ResultInfo> args{ResultInfo(SCALAR, 1, "A", PER_NODE), ResultInfo(SCALAR, 3, "B", PER_NODE)};
    d.dir().setCustomResultInfo(ResultInfo(VECTOR, 20, "CV", PER_NODE, args, g2.p()));
    d.dir().setCustomResultInfo(ResultInfo(SCALAR, 10, "CS", PER_NODE, args, g1.p()));
    const std::vector<ResultInfo> customs = d.dir().customResultInfos();
    ASSERT_EQ(2u, customs.size());
    EXPECT_EQ(SCALAR, customs[0].type()) << "scalars first";
    EXPECT_EQ(g1.p(), customs[0].customResultGenerator());
    EXPECT_EQ(2u, customs[0].customResultArguments().size());
    EXPECT_TRUE(d.dir().findScalarResultInfo(10).isCustom());

    d.dir().removeAllScalarResultInfos();
    d.dir().setScalarResultInfo(ResultInfo(SCALAR, 10, "Plain", PER_NODE));
    EXPECT_TRUE(d.dir().findScalarResultInfo(10).isCustom()) << "the registry outlives the list";
    d.dir().removeCustomResultInfo(d.dir().findScalarResultInfo(10));
    EXPECT_FALSE(d.dir().findScalarResultInfo(10).isValid());
    EXPECT_EQ(nullptr, d.dir().m_pimpl->customResultGenerator(ResultInfo(SCALAR, 10, "", PER_NODE)));

    ugtest::ContinueAndRecord recorder;
    d.dir().setCustomResultInfo(ResultInfo(SCALAR, 11, "NotCustom", PER_NODE));
    EXPECT_UG_CHECK(recorder, "resultInfo.isCustom()", "");
    EXPECT_FALSE(d.dir().findScalarResultInfo(11).isValid());
}

TEST(UgDataSourceDirectory, BaseDependenciesExpandCustomArgumentsDepthFirst)
{
    UgDirectorySetup d;
    qln::PtrRef<CustomResultGenerator> g = new CustomResultGenerator(2);
    const ResultInfo s1(SCALAR, 1, "s1", PER_NODE);
    const ResultInfo s3(SCALAR, 3, "s3", PER_NODE);
    std::vector<ResultInfo> bArgs{s1, s3};
    const ResultInfo b(SCALAR, 50, "B", PER_NODE, bArgs, g.p());
    std::vector<ResultInfo> aArgs{b, s3};
    const ResultInfo a(SCALAR, 51, "A", PER_NODE, aArgs, g.p());
    EXPECT_EQ((std::vector<int>{1, 3, 3}), ugIds(d.dir().customResultBaseDependencies(a)));
    EXPECT_TRUE(d.dir().customResultBaseDependencies(s1).empty());
}

TEST(UgDataSourceDirectory, FlagsHoldAtMostOneInfo)
{
    UgDirectorySetup d;
    d.dir().setTransformationResult(true);
    d.dir().setTransformationResult(true);
    EXPECT_TRUE(d.dir().transformationResult());
    ASSERT_EQ(1, d.meta().GetTransformations().GetSize());
    EXPECT_EQ(1, d.meta().GetTransformations().GetAt(0)->GetID());
    EXPECT_EQ("Transformation Result", Convert::toStr(d.meta().GetTransformations().GetAt(0)->GetName()).toStdString());
    d.dir().setTransformationResult(false);
    EXPECT_FALSE(d.dir().transformationResult());

    d.dir().setVisibilityResult(true);
    d.dir().setVisibilityResult(true);
    EXPECT_TRUE(d.dir().visibilityResult());
    ASSERT_EQ(1, d.meta().GetVisibilityResults().GetSize());
    const KRDataResultInfo* visibility = d.meta().GetVisibilityResults().GetAt(0);
    EXPECT_EQ("Visibility Result", Convert::toStr(visibility->GetName()).toStdString());
    EXPECT_EQ("VISIBILITY_RESULT", Convert::toStr(visibility->GetIDString()).toStdString());
    d.dir().setVisibilityResult(false);
    EXPECT_FALSE(d.dir().visibilityResult());
}

TEST(UgDataSourceDirectory, PartInfos)
{
    UgDirectorySetup d;
    PartInfo a(10, "A");
    a.setPartData("x", "1");
    a.setPartData("y", "2");
    d.dir().setPartInfo(1, a);
    d.dir().setPartInfo(1, PartInfo(20, "B"));
    PartInfo again(10, "A2");
    again.setPartData("z", "3");
    again.setParentId(20);
    again.setBoundaryCondition(true);
    d.dir().setPartInfo(1, again);
    const std::vector<PartInfo> parts = d.dir().partInfos(1);
    ASSERT_EQ(2u, parts.size());
    EXPECT_EQ(10, parts[0].id());
    EXPECT_EQ("A2", parts[0].name().toStdString());
    EXPECT_EQ(1u, parts[0].partDataNames().size()) << "part data replaced wholesale";
    EXPECT_EQ(20, parts[0].parentId());
    EXPECT_TRUE(parts[0].isBoundaryCondition());
    EXPECT_EQ(20, parts[1].id());
    EXPECT_EQ("B", d.dir().findPartInfo(1, 20).name().toStdString());
    EXPECT_EQ(-1, d.dir().findPartInfo(1, 99).id());

    ugtest::ContinueAndRecord recorder;
    EXPECT_EQ(-1, d.dir().findPartInfo(3, 10).id());
    EXPECT_UG_CHECK(recorder, "", "Illegal globalGeometryIndex specified");
    recorder.clear();
    d.dir().setPartInfo(3, a);
    EXPECT_UG_CHECK(recorder, "", "Illegal globalGeometryIndex specified");
    d.dir().removeAllPartInfos(1);
    EXPECT_TRUE(d.dir().partInfos(1).empty());
}

TEST(UgDataSourceDirectory, StatesAndGroups)
{
    UgDirectorySetup d;
    for (int id : {1, 2, 3}) d.dir().setStateInfo(StateInfo(id, "S" + std::to_string(id), StateInfo::TIME, 0.1));
    StateGroupInfo group(10, "G");
    group.addStateId(1);
    group.addStateId(3);
    group.addStateId(42);  // absent: skipped
    d.dir().setStateGroupInfo(group);

    EXPECT_EQ(3u, d.dir().stateInfos().size());
    ASSERT_EQ(1u, d.dir().ungroupedStateInfos().size());
    EXPECT_EQ(2, d.dir().ungroupedStateInfos()[0].id());
    const std::vector<StateGroupInfo> groups = d.dir().stateGroupInfos();
    ASSERT_EQ(1u, groups.size());
    EXPECT_EQ(10, groups[0].id());
    EXPECT_EQ("G", groups[0].name().toStdString());
    ASSERT_EQ(2u, groups[0].stateCount());
    EXPECT_EQ(3, groups[0].stateId(1));
    EXPECT_EQ(-1, d.dir().findStateInfo(10).id()) << "a group is no state";
    EXPECT_EQ(2u, d.dir().findStateGroupInfo(10).stateCount());
    EXPECT_DOUBLE_EQ(0.10000000149011612, d.dir().findStateInfo(1).referenceValue()) << "kept at float precision";
    EXPECT_EQ(StateInfo::TIME, d.dir().findStateInfo(1).referenceType());

    d.dir().setStateInfo(StateInfo(3, "Renamed", StateInfo::NO_REFERENCE, 0.5));
    EXPECT_EQ(2u, d.dir().findStateGroupInfo(10).stateCount()) << "membership stays";
    EXPECT_EQ(StateInfo::NO_REFERENCE, d.dir().findStateInfo(3).referenceType());
    EXPECT_EQ(0.5, d.dir().findStateInfo(3).referenceValue());

    ugtest::ContinueAndRecord recorder;
    d.dir().addStateInfo(StateInfo(2, "again", 0.0));
    EXPECT_UG_CHECK(recorder, "m_pimpl->krMetaData()->GetStates()->GetByID(info.id()) == __null", "");
    recorder.clear();
    d.dir().setStateGroupInfo(StateGroupInfo(2, "a state"));
    EXPECT_UG_CHECK(recorder, "krStateGroupInfo->GetGroup()", "");

    d.dir().removeAllStateGroupInfos();
    EXPECT_EQ(3u, d.dir().ungroupedStateInfos().size());
    EXPECT_TRUE(d.dir().stateGroupInfos().empty());
    d.dir().setStateGroupInfo(group);
    d.dir().removeAllStateInfos();
    EXPECT_TRUE(d.dir().stateInfos().empty());
    EXPECT_TRUE(d.dir().stateGroupInfos().empty()) << "a group without members is not listed";
    EXPECT_EQ(1, d.meta().GetStates().GetSize()) << "the group entry stays";
}

TEST(UgDataSourceDirectory, SetsSectionsSimulationAndClear)
{
    UgDirectorySetup d;
    d.dir().setSetInfo(SetInfo(4, "Set", "desc"));
    d.dir().setSetInfo(SetInfo(4, "Set2", "desc2"));
    ASSERT_EQ(1u, d.dir().setInfos().size());
    EXPECT_EQ("Set2", d.dir().findSetInfo(4).name().toStdString());
    d.dir().removeSetInfo(99);
    EXPECT_FALSE(d.dir().findSetInfo(99).isValid());
    d.dir().removeSetInfo(4);
    EXPECT_TRUE(d.dir().setInfos().empty());

    const struct
    {
        int engine;
        SimulationType simulation;
        SolutionType solution;
    } cases[] = {{0, STRUCTURAL_SIMULATION, STATIC_SOLUTION},
                 {6, DIFFUSION_SIMULATION, FREQUENCY_RESPONSE_SOLUTION},
                 {7, OTHER_SIMULATION, COMPLEX_EIGENVALUES_SOLUTION},
                 {10, OTHER_SIMULATION, SINGULAR_SOLUTION},
                 {11, OTHER_SIMULATION, OTHER_SOLUTION},
                 {40, OTHER_SIMULATION, OTHER_SOLUTION}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.simulation, DataSourceDirectoryPrivate::simulationType(static_cast<KRFEMSimulationType>(c.engine)));
        EXPECT_EQ(c.solution, DataSourceDirectoryPrivate::solutionType(static_cast<KRFEMSolutionType>(c.engine)));
    }
    d.meta().GetSimulationInfo().SetTitle(Convert::toKRString(qln::Str("Title")));
    EXPECT_EQ("Title", d.dir().simulationInfo().title().toStdString());
    EXPECT_TRUE(d.dir().sectionInfos().empty());
    EXPECT_EQ(-1, d.dir().findSectionGroupInfo(1).id());

    d.dir().setScalarResultInfo(ResultInfo(SCALAR, 1, "T", PER_NODE));
    d.dir().setStateInfo(StateInfo(1, "S", 0.0));
    qln::PtrRef<CustomResultGenerator> g = new CustomResultGenerator(1);
    std::vector<ResultInfo> args{ResultInfo(SCALAR, 1, "T", PER_NODE)};
    d.dir().setCustomResultInfo(ResultInfo(SCALAR, 2, "C", PER_NODE, args, g.p()));
    d.dir().clear();
    EXPECT_EQ(0u, d.dir().geometryCountPerState());
    EXPECT_TRUE(d.dir().scalarResultInfos().empty());
    EXPECT_TRUE(d.dir().stateInfos().empty());
    d.dir().setScalarResultInfo(ResultInfo(SCALAR, 2, "C", PER_NODE));
    EXPECT_FALSE(d.dir().findScalarResultInfo(2).isCustom()) << "the registry is cleared too";
    ugtest::ContinueAndRecord recorder;
    d.dir().removeAllPartInfos(0);
    EXPECT_UG_CHECK(recorder, "", "Illegal globalGeometryIndex specified");
}
