// The data-source directory over the metadata of a source's database: its
// configuration, result lists and setters, lookups, flags, parts, states and
// groups, sets, sections, the custom-result registry and clearing.

#include "UgPlainSource.h"
#include "UgTestSupport.h"
#include "ScalingTestSupport.h"
#include "KeptObjectsTestSupport.h"

#include "qlnUgConvert_p.h"
#include "qlnUgCustomResultGenerator.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataSourceDirectory_p.h"
#include "qlnUgDataSource_p.h"
#include "qlnUgResultInfo_p.h"

#include "Database/KRODataFEMGeometryInfo.h"
#include "Database/KRODataFEMModelInfo.h"
#include "Database/KRODataFEMSimulationInfo.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODataResultSectionInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabaseMetaData.h"

#include "qlnPtrRef.h"

#include <cfloat>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace qln::ug;

namespace {

// Owns a source and reaches its directory and engine metadata afresh on each call. That matters
// because internal_setGeometryCount gives the source a new directory: a reference taken from dir()
// earlier would still mean the older one.
struct UgDirectorySetup
{
    explicit UgDirectorySetup(size_t geometries = 3) : source(new ugtest::UgPlainSource(geometries)) {}
    DataSourceDirectory& dir() { return *source->directory(); }
    // The engine's own lists, which the directory reads and writes. Tests use them to see what was
    // stored and to change entries without the directory taking part.
    KRDatabaseMetaData& meta() { return *source->internal_database()->GetMetaData(); }
    qln::PtrRef<ugtest::UgPlainSource> source;
};

// Reduces a result list to its ids in list order, so an expectation can state membership and order
// in one vector.
std::vector<int> ugIds(const std::vector<ResultInfo>& infos)
{
    std::vector<int> ids;
    for (const ResultInfo& i : infos) ids.push_back(i.id());
    return ids;
}

} // namespace

TEST(UgDataSourceDirectory, ConfiguredOverEmptyMetadata)
{
    // Set up ahead of the source, so a check raised while the directory is being configured would
    // be counted by the zero expected further down.
    ugtest::ContinueAndRecord recorder;
    UgDirectorySetup d;
    EXPECT_EQ(3u, d.dir().geometryCountPerState());
    for (size_t g = 0; g < 3; ++g)
    {
        EXPECT_TRUE(d.dir().partInfos(g).empty());
        // Model and geometry ids count from 0 and equal their position in the list.
        EXPECT_EQ(static_cast<int>(g), d.meta().GetModels().GetAt(static_cast<int>(g))->GetID());
        EXPECT_EQ("Geometry " + std::to_string(g),
                  Convert::toStr(d.meta().GetGeometries().GetAt(static_cast<int>(g))->GetName()).toStdString());
        EXPECT_TRUE(d.meta().GetGeometries().GetAt(static_cast<int>(g))->FindID(static_cast<int>(g)));
    }
    EXPECT_EQ(0u, recorder.count());
    // With three geometries the valid indices are 0 to 2, so 3 is the first illegal one. It gives
    // an empty list together with a recorded check.
    EXPECT_TRUE(d.dir().partInfos(3).empty());
    EXPECT_UG_CHECK(recorder, "", "Illegal globalGeometryIndex specified");

    // Metadata with models already: nothing added, whatever the count.
    const qlntest::KeptObjects<DataSourceDirectory> before(d.source->directory());
    // The metadata already holds three models, so asking for five replaces the directory object
    // but leaves the count at three.
    d.source->internal_setGeometryCount(5);
    EXPECT_NE(before[0], d.source->directory()) << "a new directory each time";
    EXPECT_EQ(3u, d.dir().geometryCountPerState());
}

TEST(UgDataSourceDirectory, NoMetadataIsAMisuseWithEmptyAnswers)
{
    ugtest::ContinueAndRecord recorder;
    // A directory made on its own, without a source, has no metadata to work on. Its setters and
    // lookups must then come back with zero, invalid or false answers.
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
    // State 1 gets an explicit list holding result 3, while state 2 is left without one. A missing
    // list means that the state has every result.
    KRIntArray listed;
    listed.AddGrow(3);
    d.meta().GetStates().GetByID(1)->SetScalarResultIDs(&listed);

    // Setting a result that is new to the directory appends its id to the lists that exist, so
    // state 1 now lists 3 and 8. State 2 must not gain a list, because a list with 8 alone would
    // hide its other results.
    d.dir().setScalarResultInfo(ResultInfo(SCALAR, 8, "T", PER_NODE));
    EXPECT_TRUE(d.dir().hasScalarResult(1, 8));
    EXPECT_TRUE(d.dir().hasScalarResult(1, 3));
    EXPECT_FALSE(d.dir().hasScalarResult(1, 9));
    EXPECT_EQ(nullptr, d.meta().GetStates().GetByID(2)->GetScalarResultIDs()) << "no list: every result";
    EXPECT_TRUE(d.dir().hasScalarResult(2, 12345));
    // A state that does not exist has no result, unlike an existing state without a list, which
    // has them all.
    EXPECT_FALSE(d.dir().hasScalarResult(77, 8)) << "unknown state";

    // The id is known already, so the entry is overwritten in place and the list still has one
    // entry.
    d.dir().setScalarResultInfo(ResultInfo(SCALAR, 8, "Renamed", PER_NODE));
    ASSERT_EQ(1u, d.dir().scalarResultInfos().size());
    EXPECT_EQ("Renamed", d.dir().scalarResultInfos()[0].name().toStdString());
}

TEST(UgDataSourceDirectory, SettingAgainKeepsTheDerivationAndWhatAnEmptyRecordLacks)
{
    UgDirectorySetup d;
    // The last three arguments are the derivation: base kind, base id and operation. It is fixed
    // when the entry is first stored.
    ResultInfo derived(SCALAR, 4, "X V", PER_NODE, VECTOR, 2, X_COMPONENT);
    derived.setSectionIds({3, 4});
    derived.setAttribute("a", "1");
    derived.setAttribute("b", "2");
    d.dir().setScalarResultInfo(derived);
    // The second record differs in mapping, derivation and attributes and has no section ids. The
    // expectations below show which of these replace what is stored and which do not.
    ResultInfo again(SCALAR, 4, "X V", PER_ELEMENT, SYMMETRIC_TENSOR, 9, VON_MISES);
    again.setAttribute("b", "5");
    d.dir().setScalarResultInfo(again);
    const ResultInfo back = d.dir().findScalarResultInfo(4);
    EXPECT_EQ(X_COMPONENT, back.deriveOperation());
    EXPECT_EQ(2, back.baseResultId());
    EXPECT_EQ(VECTOR, back.baseResultType());
    EXPECT_EQ(PER_ELEMENT, back.resultMapping());
    EXPECT_EQ((std::vector<int>{3, 4}), back.sectionIds()) << "an empty list keeps the stored ids";
    // Attributes are replaced as a whole: "a" is gone because the second record lacks it, and "b"
    // changes from 2 to 5.
    ASSERT_EQ(1u, back.attributeNames().size());
    EXPECT_EQ("5", back.attribute("b").toStdString());

    // A displacement is stored per node whatever the record says.
    d.dir().setDisplacementResultInfo(ResultInfo(DISPLACEMENT, 1, "D", PER_ELEMENT));
    EXPECT_EQ(PER_NODE, d.dir().findDisplacementResultInfo(1).resultMapping());

    // The tensor list carries no derivation.
    d.dir().setSymmetricTensorResultInfo(ResultInfo(SYMMETRIC_TENSOR, 2, "S", PER_NODE, VECTOR, 7, X_COMPONENT));
    // The record named base id 7 and X_COMPONENT, yet the tensor reads back as not derived.
    const ResultInfo tensor = d.dir().findSymmetricTensorResultInfo(2);
    EXPECT_EQ(-1, tensor.baseResultId());
    EXPECT_EQ(NOT_DERIVED, tensor.deriveOperation());
}

TEST(UgDataSourceDirectory, KindsWithoutAList)
{
    UgDirectorySetup d;
    d.dir().setScalarResultInfo(ResultInfo(SCALAR, 1, "T", PER_NODE));
    // These kinds have no list in the directory. The value 99 stands well outside the numbers used
    // here, so an arbitrary number cast to the type has to be refused as well.
    for (int type : {5, 6, 7, 99})
    {
        ugtest::ContinueAndRecord recorder;
        ResultInfo info;
        // Kind and id are written straight into the private data, which gives a record of a kind
        // without a list.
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
        // The scalar stored at the start must survive the calls above, so an unknown kind may not
        // fall through to the scalar list.
        EXPECT_EQ(1u, d.dir().scalarResultInfos().size()) << type;
    }
    ugtest::ContinueAndRecord recorder;
    // A setter for one kind refuses a record of another kind. It does not pass the record on to
    // the list it would fit, so the vector list stays empty.
    d.dir().setScalarResultInfo(ResultInfo(VECTOR, 2, "V", PER_NODE));
    EXPECT_UG_CHECK(recorder, "resultInfo.type() == qln::ug::SCALAR", "");
    EXPECT_TRUE(d.dir().vectorResultInfos().empty());
}

TEST(UgDataSourceDirectory, LookupsByIdAndIdString)
{
    UgDirectorySetup d;
    for (int id : {1, 2, 3})
    {
        // Results 1 and 2 are derived from base id 5. Result 3 has base id -1 although it still
        // names a kind and an operation, which the query for -1 below relies on.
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
    // Id strings are searched within one kind: ID3 belongs to a scalar, so the vector lookup finds
    // nothing.
    EXPECT_FALSE(d.dir().findVectorResultInfo(qln::Str("ID3")).isValid());
    EXPECT_EQ((std::vector<int>{1, 2}), ugIds(d.dir().derivedScalarResultInfos(5)));
    EXPECT_EQ((std::vector<int>{3}), ugIds(d.dir().derivedScalarResultInfos(-1)));
    // The natures b, empty and a come back as two entries with "a" in front: the empty one is left
    // out and the rest are sorted.
    const std::vector<qln::Str> natures = d.dir().resultNatures(SCALAR);
    ASSERT_EQ(2u, natures.size());
    EXPECT_EQ("a", natures[0].toStdString());
    // A lookup raises the counter as reading the whole list would.
    d.dir().setScalarResultInfo(ResultInfo(SCALAR, 100000, "High", PER_NODE));
    // The lookup asks for id 1, but it is the stored id 100000 that has to push the counter, so
    // that the next id handed out cannot collide with it.
    d.dir().findScalarResultInfo(1);
    EXPECT_GT(ResultInfo::nextId(SCALAR), 100000);
}

TEST(UgDataSourceDirectory, CustomResultRegistry)
{
    UgDirectorySetup d;
    qln::PtrRef<CustomResultGenerator> g1 = new CustomResultGenerator(2);
    qln::PtrRef<CustomResultGenerator> g2 = new CustomResultGenerator(1);
    std::vector<ResultInfo> args{ResultInfo(SCALAR, 1, "A", PER_NODE), ResultInfo(SCALAR, 3, "B", PER_NODE)};
    // The vector is set ahead of the scalar on purpose, so that the order of the answer cannot
    // simply be the order of setting.
    d.dir().setCustomResultInfo(ResultInfo(VECTOR, 20, "CV", PER_NODE, args, g2.p()));
    d.dir().setCustomResultInfo(ResultInfo(SCALAR, 10, "CS", PER_NODE, args, g1.p()));
    const std::vector<ResultInfo> customs = d.dir().customResultInfos();
    ASSERT_EQ(2u, customs.size());
    EXPECT_EQ(SCALAR, customs[0].type()) << "scalars first";
    EXPECT_EQ(g1.p(), customs[0].customResultGenerator());
    EXPECT_EQ(2u, customs[0].customResultArguments().size());
    // The ordinary lookup by kind and id also gives the result back as custom, since generator and
    // arguments are joined to the list entry from the registry.
    EXPECT_TRUE(d.dir().findScalarResultInfo(10).isCustom());

    // This empties the scalar list but leaves the registry alone. A plain record set with the same
    // kind and id therefore reads as custom again.
    d.dir().removeAllScalarResultInfos();
    d.dir().setScalarResultInfo(ResultInfo(SCALAR, 10, "Plain", PER_NODE));
    EXPECT_TRUE(d.dir().findScalarResultInfo(10).isCustom()) << "the registry outlives the list";
    // Takes out both halves, the list entry and the registry entry. The two expectations below
    // look at one half each.
    d.dir().removeCustomResultInfo(d.dir().findScalarResultInfo(10));
    EXPECT_FALSE(d.dir().findScalarResultInfo(10).isValid());
    EXPECT_EQ(nullptr, d.dir().m_pimpl->customResultGenerator(ResultInfo(SCALAR, 10, "", PER_NODE)));

    ugtest::ContinueAndRecord recorder;
    d.dir().setCustomResultInfo(ResultInfo(SCALAR, 11, "NotCustom", PER_NODE));
    EXPECT_UG_CHECK(recorder, "resultInfo.isCustom()", "");
    // The refused record must not reach the scalar list either.
    EXPECT_FALSE(d.dir().findScalarResultInfo(11).isValid());
}

TEST(UgDataSourceDirectory, BaseDependenciesExpandCustomArgumentsDepthFirst)
{
    UgDirectorySetup d;
    qln::PtrRef<CustomResultGenerator> g = new CustomResultGenerator(2);
    const ResultInfo s1(SCALAR, 1, "s1", PER_NODE);
    const ResultInfo s3(SCALAR, 3, "s3", PER_NODE);
    // B takes s1 and s3, and A takes B and s3. Expanding A replaces B by 1 and 3 and then adds its
    // own s3, which gives 1, 3, 3: repeats are kept and B itself is not listed.
    std::vector<ResultInfo> bArgs{s1, s3};
    const ResultInfo b(SCALAR, 50, "B", PER_NODE, bArgs, g.p());
    std::vector<ResultInfo> aArgs{b, s3};
    const ResultInfo a(SCALAR, 51, "A", PER_NODE, aArgs, g.p());
    // None of these results has been set in the directory, so the expansion works from the
    // arguments that the records carry.
    EXPECT_EQ((std::vector<int>{1, 3, 3}), ugIds(d.dir().customResultBaseDependencies(a)));
    EXPECT_TRUE(d.dir().customResultBaseDependencies(s1).empty());
}

TEST(UgDataSourceDirectory, FlagsHoldAtMostOneInfo)
{
    UgDirectorySetup d;
    d.dir().setTransformationResult(true);
    // The flag is stored as an entry in an engine list. Setting it twice must not add a second
    // entry, and setting it to false removes the one there is.
    d.dir().setTransformationResult(true);
    EXPECT_TRUE(d.dir().transformationResult());
    ASSERT_EQ(1, d.meta().GetTransformations().GetSize());
    EXPECT_EQ(1, d.meta().GetTransformations().GetAt(0)->GetID());
    EXPECT_EQ("Transformation Result", Convert::toStr(d.meta().GetTransformations().GetAt(0)->GetName()).toStdString());
    d.dir().setTransformationResult(false);
    EXPECT_FALSE(d.dir().transformationResult());

    d.dir().setVisibilityResult(true);
    // The same rule holds for visibility, whose entry also gets a fixed id string.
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
    // Uses id 10 again with other data, so it replaces the first part where it stands: part 10
    // stays ahead of part 20, and of the data names only z is left.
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
    // A part that is not found comes back as a default record with id -1.
    EXPECT_EQ(-1, d.dir().findPartInfo(1, 99).id());

    ugtest::ContinueAndRecord recorder;
    EXPECT_EQ(-1, d.dir().findPartInfo(3, 10).id());
    EXPECT_UG_CHECK(recorder, "", "Illegal globalGeometryIndex specified");
    // Cleared so that the next check is matched against what setPartInfo records and not against
    // the lookup before it.
    recorder.clear();
    d.dir().setPartInfo(3, a);
    EXPECT_UG_CHECK(recorder, "", "Illegal globalGeometryIndex specified");
    // Part lists belong to one geometry, so the removal names the geometry whose list it empties.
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
    // States 1 and 3 are in the group, which leaves 2 as the one ungrouped state.
    ASSERT_EQ(1u, d.dir().ungroupedStateInfos().size());
    EXPECT_EQ(2, d.dir().ungroupedStateInfos()[0].id());
    const std::vector<StateGroupInfo> groups = d.dir().stateGroupInfos();
    ASSERT_EQ(1u, groups.size());
    EXPECT_EQ(10, groups[0].id());
    EXPECT_EQ("G", groups[0].name().toStdString());
    ASSERT_EQ(2u, groups[0].stateCount());
    // Members are counted without the skipped 42, so position 1 holds state 3.
    EXPECT_EQ(3, groups[0].stateId(1));
    // Groups and states share one engine list and are told apart by a group mark. A state lookup
    // has to pass over the entry with id 10 for that reason.
    EXPECT_EQ(-1, d.dir().findStateInfo(10).id()) << "a group is no state";
    EXPECT_EQ(2u, d.dir().findStateGroupInfo(10).stateCount());
    EXPECT_DOUBLE_EQ(0.10000000149011612, d.dir().findStateInfo(1).referenceValue()) << "kept at float precision";
    EXPECT_EQ(StateInfo::TIME, d.dir().findStateInfo(1).referenceType());

    // Overwrites name, reference type and value of state 3 but not its parent, so the group still
    // counts two members.
    d.dir().setStateInfo(StateInfo(3, "Renamed", StateInfo::NO_REFERENCE, 0.5));
    EXPECT_EQ(2u, d.dir().findStateGroupInfo(10).stateCount()) << "membership stays";
    EXPECT_EQ(StateInfo::NO_REFERENCE, d.dir().findStateInfo(3).referenceType());
    EXPECT_EQ(0.5, d.dir().findStateInfo(3).referenceValue());

    ugtest::ContinueAndRecord recorder;
    // Unlike setStateInfo, which overwrites, addStateInfo demands an id that is not yet in use.
    d.dir().addStateInfo(StateInfo(2, "again", 0.0));
    EXPECT_UG_CHECK(recorder, "m_pimpl->krMetaData()->GetStates()->GetByID(info.id()) == __null", "");
    recorder.clear();
    // Id 2 is held by an ordinary state, and a state is not turned into a group.
    d.dir().setStateGroupInfo(StateGroupInfo(2, "a state"));
    EXPECT_UG_CHECK(recorder, "krStateGroupInfo->GetGroup()", "");

    // Removing the groups releases their members: the three states remain and all of them count as
    // ungrouped.
    d.dir().removeAllStateGroupInfos();
    EXPECT_EQ(3u, d.dir().ungroupedStateInfos().size());
    EXPECT_TRUE(d.dir().stateGroupInfos().empty());
    d.dir().setStateGroupInfo(group);
    // Removes the states and leaves the group entry, so the engine list ends up with one element
    // although both public lists are empty.
    d.dir().removeAllStateInfos();
    EXPECT_TRUE(d.dir().stateInfos().empty());
    EXPECT_TRUE(d.dir().stateGroupInfos().empty()) << "a group without members is not listed";
    EXPECT_EQ(1, d.meta().GetStates().GetSize()) << "the group entry stays";
}

TEST(UgDataSourceDirectory, SetsSectionsSimulationAndClear)
{
    UgDirectorySetup d;
    d.dir().setSetInfo(SetInfo(4, "Set", "desc"));
    // The same id again replaces name and description and does not add a second set.
    d.dir().setSetInfo(SetInfo(4, "Set2", "desc2"));
    ASSERT_EQ(1u, d.dir().setInfos().size());
    EXPECT_EQ("Set2", d.dir().findSetInfo(4).name().toStdString());
    // Removing an unknown id does nothing, and looking it up gives an invalid record.
    d.dir().removeSetInfo(99);
    EXPECT_FALSE(d.dir().findSetInfo(99).isValid());
    d.dir().removeSetInfo(4);
    EXPECT_TRUE(d.dir().setInfos().empty());

    // Each row feeds one engine number to both conversions, the simulation type and the solution
    // type. Values beyond the known range, such as 40, have to end at the OTHER kinds.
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
    // The title is written on the engine side, because the directory is expected to read it from
    // there.
    d.meta().GetSimulationInfo().SetTitle(Convert::toKRString(qln::Str("Title")));
    EXPECT_EQ("Title", d.dir().simulationInfo().title().toStdString());
    EXPECT_TRUE(d.dir().sectionInfos().empty());
    EXPECT_EQ(-1, d.dir().findSectionGroupInfo(1).id());

    // Gives the lists and the registry something to lose before the directory is cleared.
    d.dir().setScalarResultInfo(ResultInfo(SCALAR, 1, "T", PER_NODE));
    d.dir().setStateInfo(StateInfo(1, "S", 0.0));
    qln::PtrRef<CustomResultGenerator> g = new CustomResultGenerator(1);
    std::vector<ResultInfo> args{ResultInfo(SCALAR, 1, "T", PER_NODE)};
    d.dir().setCustomResultInfo(ResultInfo(SCALAR, 2, "C", PER_NODE, args, g.p()));
    d.dir().clear();
    // Clearing takes the geometries away too, which is why index 0 is illegal at the end of this
    // test.
    EXPECT_EQ(0u, d.dir().geometryCountPerState());
    EXPECT_TRUE(d.dir().scalarResultInfos().empty());
    EXPECT_TRUE(d.dir().stateInfos().empty());
    // Has the kind and id of the custom result set before the clear. If the registry entry had
    // survived, this plain record would read as custom.
    d.dir().setScalarResultInfo(ResultInfo(SCALAR, 2, "C", PER_NODE));
    EXPECT_FALSE(d.dir().findScalarResultInfo(2).isCustom()) << "the registry is cleared too";
    ugtest::ContinueAndRecord recorder;
    d.dir().removeAllPartInfos(0);
    EXPECT_UG_CHECK(recorder, "", "Illegal globalGeometryIndex specified");
}

TEST(UgDataSourceDirectory, ReferenceTypesAndValuesRoundTrip)
{
    UgDirectorySetup d;
    // The third column is what a round trip through the engine's float gives. 0.1 picks up the
    // float's rounding error, while 0.5 and 1e10 are exact in a float (1e10 is 9765625 times 2 to
    // the tenth) and come back unchanged.
    const struct
    {
        StateInfo::ReferenceType type;
        double value;
        double readBack;
    } cases[] = {
        {StateInfo::TIME, 0.1, 0.10000000149011612},
        {StateInfo::FREQUENCY, 0.5, 0.5},
        {StateInfo::LOAD_CASE, 1.0 / 3.0, static_cast<double>(1.0f / 3.0f)},
        {StateInfo::NO_REFERENCE, 1e10, 1e10},
        // Mended: values past the float range (the undefined value among
        // them) came back as infinity; they are kept. The range's ends
        // still read as floats.
        {StateInfo::NO_REFERENCE, DBL_MAX, DBL_MAX},
        {StateInfo::TIME, -1e300, -1e300},
        {StateInfo::TIME, FLT_MAX, static_cast<double>(FLT_MAX)},
        {StateInfo::TIME, -static_cast<double>(FLT_MAX), -static_cast<double>(FLT_MAX)},
    };
    int id = 1;
    for (const auto& c : cases)
    {
        // Each row gets a state id of its own, so one row cannot pick up what another row left
        // behind.
        d.dir().setStateInfo(StateInfo(id, "S", c.type, c.value));
        const StateInfo back = d.dir().findStateInfo(id);
        EXPECT_EQ(c.type, back.referenceType()) << id;
        // Compared exactly, because the expected value is already the rounded one and a tolerance
        // would hide a change in precision.
        EXPECT_EQ(c.readBack, back.referenceValue()) << id;
        ++id;
    }
    // An engine type the public numbering lacks reads as "none of these".
    d.meta().GetStates().GetByID(1)->SetReferenceType(static_cast<KRFEMReferenceType>(7));
    // Single lookup and full list are both asked, so that the two ways of reading a state agree on
    // the unknown type.
    EXPECT_EQ(StateInfo::NO_REFERENCE, d.dir().findStateInfo(1).referenceType());
    EXPECT_EQ(StateInfo::NO_REFERENCE, d.dir().stateInfos()[0].referenceType());
}

TEST(UgDataSourceDirectory, ResultPresenceByStateAndKind)
{
    UgDirectorySetup d;
    d.dir().setStateInfo(StateInfo(1, "all", 0.0));
    d.dir().setStateInfo(StateInfo(2, "listed", 0.0));
    d.dir().setStateGroupInfo(StateGroupInfo(10, "G"));
    KRIntArray three;
    three.AddGrow(3);
    // An empty list is not the same as no list: with an empty one the state has no result of that
    // kind, with none it has them all. State 2 gets the empty list for vectors.
    KRIntArray none;
    KRDataStateInfo* listed = d.meta().GetStates().GetByID(2);
    listed->SetScalarResultIDs(&three);
    listed->SetVectorResultIDs(&none);
    listed->SetDisplacementResultIDs(&three);
    listed->SetTensorResultIDs(&three);

    // Each kind is read from its own list: result 3 is present in state 2 as scalar, displacement
    // and tensor but not as vector. State 1 has no lists and so accepts even id 12345.
    const struct
    {
        ResultType type;
        int stateId;
        int resultId;
        bool present;
    } cases[] = {
        {SCALAR, 1, 12345, true},           {SCALAR, 2, 3, true},        {SCALAR, 2, 4, false},
        {VECTOR, 2, 3, false},              {DISPLACEMENT, 2, 3, true},  {DISPLACEMENT, 2, 1, false},
        {SYMMETRIC_TENSOR, 2, 3, true},     {SYMMETRIC_TENSOR, 2, 5, false}, {VECTOR, 77, 3, false},
        {SCALAR, 10, 3, true},  // a group id is looked up like a state id
    };
    for (const auto& c : cases)
    {
        const ResultInfo info(c.type, c.resultId, "R", PER_NODE);
        EXPECT_EQ(c.present, d.dir().hasResult(c.stateId, info)) << c.type << " " << c.stateId << " " << c.resultId;
        // The same question is put to the call made for the kind, and it must agree with the
        // general hasResult.
        bool byKind = false;
        switch (c.type)
        {
            case SCALAR: byKind = d.dir().hasScalarResult(c.stateId, c.resultId); break;
            case VECTOR: byKind = d.dir().hasVectorResult(c.stateId, c.resultId); break;
            case DISPLACEMENT: byKind = d.dir().hasDisplacementResult(c.stateId, c.resultId); break;
            // SYMMETRIC_TENSOR is the one kind of the table left for this branch.
            default: byKind = d.dir().hasSymmetricTensorResult(c.stateId, c.resultId); break;
        }
        EXPECT_EQ(c.present, byKind) << c.type << " " << c.stateId << " " << c.resultId;
    }
}

TEST(UgDataSourceDirectory, GroupRules)
{
    UgDirectorySetup d;
    for (int id : {1, 2, 3}) d.dir().setStateInfo(StateInfo(id, "S", 0.0));

    // Only absent members: the group entry exists but is not listed.
    StateGroupInfo ghosts(20, "Ghosts");
    // State 40 does not exist, so the group ends up with no member at all.
    ghosts.addStateId(40);
    d.dir().setStateGroupInfo(ghosts);
    EXPECT_NE(nullptr, d.meta().GetStates().GetByID(20));
    EXPECT_TRUE(d.dir().stateGroupInfos().empty());
    EXPECT_EQ(-1, d.dir().findStateGroupInfo(20).id());

    // A state listed for a second group moves there; earlier members that
    // are not listed again stay.
    StateGroupInfo a(10, "A");
    a.addStateId(1);
    a.addStateId(2);
    d.dir().setStateGroupInfo(a);
    StateGroupInfo b(30, "B");
    b.addStateId(2);
    // State 2 is taken over from group 10. State 1 is not named here and keeps its parent, so both
    // groups have one member.
    d.dir().setStateGroupInfo(b);
    const std::vector<StateGroupInfo> groups = d.dir().stateGroupInfos();
    ASSERT_EQ(2u, groups.size());
    EXPECT_EQ(10, groups[0].id()) << "ascending group ids";
    // Only state 1 is left after state 2 has moved.
    EXPECT_EQ(1u, groups[0].stateCount());
    EXPECT_EQ(30, groups[1].id());
    EXPECT_EQ(2, groups[1].stateId(0));

    // Setting a state with a group's id renames the group; it stays a group.
    d.dir().setStateInfo(StateInfo(10, "Renamed", StateInfo::TIME, 2.0));
    EXPECT_EQ("Renamed", d.dir().findStateGroupInfo(10).name().toStdString());
    // The entry with id 10 is still marked as a group after the renaming, so it shows up as a
    // group with a new name and not as a fourth state.
    EXPECT_EQ(-1, d.dir().findStateInfo(10).id());
    EXPECT_EQ(3u, d.dir().stateInfos().size());

    ugtest::ContinueAndRecord recorder;
    StateGroupInfo withGroup(30, "B");
    // Asks group 30 to take in entry 10, which is a group itself. The check refuses it and the
    // entry keeps the parent -1, so groups do not nest.
    withGroup.addStateId(10);
    d.dir().setStateGroupInfo(withGroup);
    EXPECT_UG_CHECK(recorder, "!krStateInfo->GetGroup()", "");
    EXPECT_EQ(-1, d.meta().GetStates().GetByID(10)->GetParentID()) << "a group never joins a group";

    // A parent id that names no entry, and a state listed twice.
    recorder.clear();
    // Written on the engine side, since the directory's setters in this test attach states to
    // groups that exist. State 3 now points to a missing parent and is left out of the answer.
    d.meta().GetStates().GetByID(3)->SetParentID(99);
    // A second entry with the id of state 1 and the same parent, so group 10 meets that id twice
    // while its members are collected.
    KRDataStateInfo* twin = new KRDataStateInfo;
    twin->SetID(1);
    twin->SetParentID(10);
    d.meta().GetStates().Add(twin);
    const std::vector<StateGroupInfo> odd = d.dir().stateGroupInfos();
    EXPECT_UG_CHECK(recorder, "krGroupStateInfo", "");
    EXPECT_UG_CHECK(recorder, "!hasStateId(stateId)", "");
    // Groups 10 and 30 remain; no group is made up for the missing parent 99.
    ASSERT_EQ(2u, odd.size());
    EXPECT_EQ(2u, odd[0].stateCount()) << "the twin is listed again after the check";
}

TEST(UgDataSourceDirectory, SectionsCategoriesAndGroups)
{
    UgDirectorySetup d;
    // Sections 1 and 3 share category 7 under different names, which is needed to show how the
    // name of a category is chosen.
    const struct
    {
        int id;
        int category;
        const char* categoryName;
    } sections[] = {{1, 7, "first"}, {2, 3, "three"}, {3, 7, "last"}};
    for (const auto& s : sections)
    {
        // The sections go straight into the engine list, and the directory is only asked to read
        // them.
        KRDataResultSectionInfo* info = new KRDataResultSectionInfo;
        info->SetID(s.id);
        info->SetName(KRString(("Section " + std::to_string(s.id)).c_str()));
        info->SetCategoryID(s.category);
        info->SetCategoryName(KRString(s.categoryName));
        d.meta().GetResultSections().Add(info);
    }
    for (int id : {5, 6})
    {
        KRDataResultSectionGroupInfo* group = new KRDataResultSectionGroupInfo;
        group->SetID(id);
        group->SetName(KRString("G"));
        // Group 5 gets its ids in descending order and group 6 gets none, so the test covers both
        // the order of the ids and an empty group.
        KRIntArray ids;
        if (id == 5)
        {
            ids.AddGrow(3);
            ids.AddGrow(1);
        }
        group->SetSectionIds(ids);
        d.meta().GetResultSectionGroups().Add(group);
    }

    const std::vector<SectionInfo> infos = d.dir().sectionInfos();
    ASSERT_EQ(3u, infos.size());
    // Position 1 is section 2: sections keep the order in which they were added.
    EXPECT_EQ(3, infos[1].categoryId());
    EXPECT_EQ("Section 3", d.dir().findSectionInfo(3).name().toStdString());
    EXPECT_EQ(-1, d.dir().findSectionInfo(4).id());
    // Categories are gathered from the sections, one for each category id and in ascending order.
    // Category 3 therefore comes ahead of 7, although a section of 7 was added first.
    const std::vector<SectionCategoryInfo> categories = d.dir().sectionCategoryInfos();
    ASSERT_EQ(2u, categories.size());
    EXPECT_EQ(3, categories[0].id());
    EXPECT_EQ(7, categories[1].id());
    EXPECT_EQ("last", categories[1].name().toStdString()) << "the last section's name wins";
    EXPECT_EQ("last", d.dir().findSectionCategoryInfo(7).name().toStdString());
    // 1 is the id of a section but of no category, so the two kinds of id are not mixed.
    EXPECT_EQ(-1, d.dir().findSectionCategoryInfo(1).id());
    // The ids come back in stored order and are not sorted.
    EXPECT_EQ((std::vector<int>{3, 1}), d.dir().findSectionGroupInfo(5).sectionIds());
    EXPECT_TRUE(d.dir().findSectionGroupInfo(6).sectionIds().empty());
    EXPECT_EQ(6, d.dir().findSectionGroupInfo(6).id());

    d.dir().clear();
    EXPECT_TRUE(d.dir().sectionInfos().empty());
    EXPECT_TRUE(d.dir().sectionGroupInfos().empty()) << "clearing the directory empties the section groups too";
}

TEST(UgDataSourceDirectory, RegistryRulesAndDerivedLists)
{
    UgDirectorySetup d;
    qln::PtrRef<CustomResultGenerator> first = new CustomResultGenerator(1);
    qln::PtrRef<CustomResultGenerator> second = new CustomResultGenerator(2);
    std::vector<ResultInfo> one{ResultInfo(SCALAR, 1, "a", PER_NODE)};
    std::vector<ResultInfo> two{ResultInfo(SCALAR, 1, "a", PER_NODE), ResultInfo(VECTOR, 2, "b", PER_NODE)};
    // The private half is used directly, so the registry can be tried without entries in the
    // result lists.
    DataSourceDirectoryPrivate& registry = *d.dir().m_pimpl;
    registry.registerCustomResultInfo(ResultInfo(SCALAR, 9, "C", PER_NODE, one, first.p()));
    registry.registerCustomResultInfo(ResultInfo(SCALAR, 9, "C", PER_NODE, two, second.p()));
    // A plain record is enough for asking, since the registry looks at kind and id. The name and
    // the missing generator play no part.
    const ResultInfo key(SCALAR, 9, "", PER_NODE);
    EXPECT_EQ(second.p(), registry.customResultGenerator(key)) << "the second registration replaces the first";
    EXPECT_EQ(2u, registry.customResultArguments(key).size());
    EXPECT_EQ(nullptr, registry.customResultGenerator(ResultInfo(VECTOR, 9, "", PER_NODE))) << "kind is part of the key";

    registry.unregisterCustomResultInfo(ResultInfo(SCALAR, 8, "C", PER_NODE, one, first.p()));
    EXPECT_EQ(second.p(), registry.customResultGenerator(key)) << "an absent key changes nothing";
    {
        ugtest::ContinueAndRecord recorder;
        // Removing demands a custom record, although asking does not. With a plain one the check
        // is raised and the entry stays.
        registry.unregisterCustomResultInfo(key);
        EXPECT_UG_CHECK(recorder, "info.isCustom()", "");
        EXPECT_EQ(second.p(), registry.customResultGenerator(key));
        recorder.clear();
        registry.registerCustomResultInfo(ResultInfo(SCALAR, 11, "", PER_NODE));
        EXPECT_UG_CHECK(recorder, "info.isCustom()", "");
    }
    // This record carries the first generator and one argument, while the entry holds the second
    // generator and two. It is removed all the same, because kind and id alone decide.
    registry.unregisterCustomResultInfo(ResultInfo(SCALAR, 9, "C", PER_NODE, one, first.p()));
    EXPECT_EQ(nullptr, registry.customResultGenerator(key));
    EXPECT_TRUE(registry.customResultArguments(key).empty());

    // Derived lists compare the base id alone, whatever its kind.
    d.dir().setScalarResultInfo(ResultInfo(SCALAR, 1, "X V", PER_NODE, VECTOR, 5, X_COMPONENT));
    d.dir().setScalarResultInfo(ResultInfo(SCALAR, 2, "Y V", PER_NODE, VECTOR, 5, Y_COMPONENT));
    d.dir().setScalarResultInfo(ResultInfo(SCALAR, 3, "Mises", PER_NODE, SYMMETRIC_TENSOR, 5, VON_MISES));
    d.dir().setScalarResultInfo(ResultInfo(SCALAR, 4, "Other", PER_NODE, VECTOR, 6, X_COMPONENT));
    d.dir().setVectorResultInfo(ResultInfo(VECTOR, 7, "P1", PER_NODE, SYMMETRIC_TENSOR, 5, PRINCIPAL_VECTOR_1));
    // Base id 5 stands for a vector in two of these results and for a tensor in the third, and all
    // three are listed. Result 4 has base id 6 and is left out.
    EXPECT_EQ((std::vector<int>{1, 2, 3}), ugIds(d.dir().derivedScalarResultInfos(5)));
    // Each query searches the list of its own kind, so vector 7 appears here and not among the
    // scalars derived from the same id.
    EXPECT_EQ((std::vector<int>{7}), ugIds(d.dir().derivedVectorResultInfos(5)));
    // Base id 6 is used by a scalar alone.
    EXPECT_TRUE(d.dir().derivedVectorResultInfos(6).empty());

    // The calculator id: read back for a scalar, never for a tensor.
    ResultInfo scalar(SCALAR, 20, "S", PER_NODE);
    scalar.m_pimpl->resultCalculatorId = "calc";
    d.dir().setScalarResultInfo(scalar);
    // Id 20 is used for a scalar as well as a tensor. The kinds have separate lists, so neither
    // overwrites the other.
    ResultInfo tensor(SYMMETRIC_TENSOR, 20, "T", PER_NODE);
    tensor.m_pimpl->resultCalculatorId = "calc";
    d.dir().setSymmetricTensorResultInfo(tensor);
    EXPECT_EQ("calc", d.dir().findScalarResultInfo(20).resultCalculatorId().toStdString());
    EXPECT_TRUE(d.dir().findSymmetricTensorResultInfo(20).resultCalculatorId().isEmpty());
    EXPECT_EQ("calc", Convert::toStr(d.meta().GetTensors().GetByID(20)->GetResultCalculatorId()).toStdString())
        << "stored all the same";
}

namespace {

// The scans the directory's state lookups must answer as: the first entry
// in list order.
const KRDataStateInfo* ugScanFirst(const KRDataStateInfoINPArray& states, int id)
{
    // Walks from the front and stops at the first match. With repeated ids that fixes which entry
    // counts.
    for (int i = 0; i < states.GetSize(); ++i)
        if (states.GetAt(i)->GetID() == id) return states.GetAt(i);
    return nullptr;
}

// The same walk, but group entries are passed over. If a group and a state share an id, the state
// is found even when the group stands ahead of it.
const KRDataStateInfo* ugScanFirstState(const KRDataStateInfoINPArray& states, int id)
{
    for (int i = 0; i < states.GetSize(); ++i)
        if (states.GetAt(i)->GetID() == id && !states.GetAt(i)->GetGroup()) return states.GetAt(i);
    return nullptr;
}

std::vector<std::pair<int, std::vector<int>>> ugScanGroups(const KRDataStateInfoINPArray& states)
{
    // The map sorts the groups by id, while the members of each keep the order of the engine list.
    std::map<int, std::vector<int>> groups;
    for (int i = 0; i < states.GetSize(); ++i)
    {
        const KRDataStateInfo* s = states.GetAt(i);
        // Skips groups, entries without a parent and entries whose parent id names nothing. The
        // parent only has to exist; it is not required to be marked as a group.
        if (s->GetGroup() || s->GetParentID() == -1 || !ugScanFirst(states, s->GetParentID())) continue;
        groups[s->GetParentID()].push_back(s->GetID());
    }
    return std::vector<std::pair<int, std::vector<int>>>(groups.begin(), groups.end());
}

} // namespace

TEST(UgDataSourceDirectory, StateLookupsAnswerAsTheScans)
{
    UgDirectorySetup d;
    // Groups set on ids of states, repeated members and parents without an
    // entry are misuses the answers must survive.
    ugtest::ContinueAndRecord misuses;
    // A reference to the engine's list, so the edits below and the scans that give the expected
    // answers work on the data the directory reads.
    KRDataStateInfoINPArray& states = d.meta().GetStates();
    // A fixed seed makes each run produce the same edits, so a failure can be repeated from the
    // round and id in its message.
    unsigned int seed = 12345u;
    auto next = [&seed](int n) {
        // A linear congruential step; unsigned overflow wraps and is well defined. The low eight
        // bits are shifted away before the modulo because they repeat after few steps in such a
        // generator.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned int>(n));
    };
    // Attached to states by one of the edits, so that result 2 is listed there. Another outcome of
    // the same edit removes the list again.
    KRIntArray listed;
    listed.AddGrow(2);
    for (int round = 0; round < 40; ++round)
    {
        // Random edits behind the directory's back and through it: new
        // states, groups, repeated ids, parents, removals and renumbering.
        const int edits = 1 + next(20);
        for (int e = 0; e < edits; ++e)
        {
            // Values 4 and 5 both add a state, which lets the list grow on the whole although
            // entries are also removed.
            const int what = next(6);
            // The size is tested first because next divides by its argument. On an empty list the
            // choice falls through to the last branch, which adds a state.
            if (what == 0 && states.GetSize() > 0)
                states.RemoveAt(next(states.GetSize()), 1, true);
            else if (what == 1 && states.GetSize() > 0)
                states.GetAt(next(states.GetSize()))->SetParentID(next(3) == 0 ? -1 : next(60));
            else if (what == 2)
                d.dir().setStateGroupInfo(StateGroupInfo(40 + next(20), "G"));
            else if (what == 3 && states.GetSize() > 0)
                states.GetAt(next(states.GetSize()))->SetScalarResultIDs(next(2) ? &listed : nullptr);
            else
            {
                KRDataStateInfo* info = new KRDataStateInfo;
                // Drawn from 60 values without looking at what exists, so repeated ids and ids
                // that are already groups do turn up.
                info->SetID(next(60));
                states.Add(info);
            }
        }
        // States get ids from 0 to 59, so the range also asks for ids just below and above those
        // in use.
        for (int id = -1; id < 62; ++id)
        {
            const KRDataStateInfo* first = ugScanFirst(states, id);
            // The rule in scan form: the first entry with the id decides, and it has result 2 if
            // it has no list or if its list contains 2.
            const bool expected = first && (!first->GetScalarResultIDs() || first->GetScalarResultIDs()->Find(2) >= 0);
            ASSERT_EQ(expected, d.dir().hasScalarResult(id, 2)) << round << " " << id;
            const KRDataStateInfo* state = ugScanFirstState(states, id);
            // For an id without a state the directory must give a default record, whose id is -1.
            ASSERT_EQ(state ? id : -1, d.dir().findStateInfo(id).id()) << round << " " << id;
        }
        const std::vector<StateGroupInfo> groups = d.dir().stateGroupInfos();
        const auto expected = ugScanGroups(states);
        // Sizes are compared first, since the loop below indexes both lists with one counter.
        ASSERT_EQ(expected.size(), groups.size()) << round;
        for (size_t g = 0; g < groups.size(); ++g)
        {
            ASSERT_EQ(expected[g].first, groups[g].id()) << round;
            std::vector<int> members;
            // Members are compared as whole vectors, so their order and any repeated ids have to
            // match too.
            for (size_t m = 0; m < groups[g].stateCount(); ++m) members.push_back(groups[g].stateId(m));
            ASSERT_EQ(expected[g].second, members) << round;
        }
    }
}

namespace {

// What a step does to one side: its directory, the older directory over
// the same metadata, its source.
struct UgDirectorySide
{
    // References only: the setup and the older directory have to outlive the side that a step is
    // given.
    DataSourceDirectory& dir;
    DataSourceDirectory& older;
    ugtest::UgPlainSource& source;
};

using UgDirectoryStep = std::function<void(UgDirectorySide&)>;

// Everything the lists hold in list order, and what the lookups answer for
// the ids around those used.
std::string ugDirectoryDump(UgDirectorySetup& d)
{
    std::ostringstream out;
    // Read afresh from the setup for each dump, through the source's current directory.
    DataSourceDirectory& dir = d.dir();
    for (ResultType kind : {SCALAR, VECTOR, DISPLACEMENT, SYMMETRIC_TENSOR})
    {
        out << "\nkind " << kind << ":";
        for (const ResultInfo& info : dir.resultInfos(kind))
            out << " " << info.id() << "=" << info.name().toStdString() << "/" << info.resultMapping() << "/"
                << info.baseResultId() << (info.isCustom() ? "c" : "");
        out << "\n  found:";
        // An id that is not found prints an empty name, so a missing entry leaves a bare space and
        // shows up as a difference just as a wrong name does.
        for (int id = -1; id <= 45; ++id) out << " " << dir.findResultInfo(kind, id).name().toStdString();
    }
    out << "\nstates:";
    // States are read from the engine's list and not through the directory, so group marks,
    // parents and the order of all entries are part of the dump.
    const KRDataStateInfoINPArray& states = d.meta().GetStates();
    for (int i = 0; i < states.GetSize(); ++i)
    {
        const KRDataStateInfo* s = states.GetAt(i);
        out << " " << s->GetID() << "=" << Convert::toStr(s->GetName()).toStdString() << (s->GetGroup() ? "g" : "")
            << "^" << s->GetParentID();
        for (const KRIntArray* ids : {s->GetScalarResultIDs(), s->GetVectorResultIDs(), s->GetDisplacementResultIDs(),
                                      s->GetTensorResultIDs()})
        {
            out << "[";
            // A null list prints the same empty brackets as an empty one. The scalar and vector
            // answers further down still tell them apart, because without a list every result
            // counts as present.
            for (int k = 0; ids && k < ids->GetNumItems(); ++k) out << ids->Get(k) << ",";
            out << "]";
        }
    }
    out << "\n  found:";
    // Reaches beyond 45 because the groups case uses state ids up to 110.
    for (int id = -1; id <= 110; ++id)
        out << " " << dir.findStateInfo(id).id() << dir.hasScalarResult(id, 7) << dir.hasVectorResult(id, 7);
    out << "\nsets:";
    for (const SetInfo& info : dir.setInfos()) out << " " << info.id() << "=" << info.name().toStdString();
    // Two geometries, matching the count with which the setup for the dumps is made.
    for (size_t g = 0; g < 2; ++g)
    {
        out << "\nparts " << g << ":";
        for (const PartInfo& info : dir.partInfos(g)) out << " " << info.id() << "=" << info.name().toStdString();
        out << "\n  found:";
        for (int id = -1; id <= 45; ++id) out << " " << dir.findPartInfo(g, id).name().toStdString();
    }
    return out.str();
}

// Results, states, sets and parts with the ids first to last, named `name`.
UgDirectoryStep ugSetAll(int first, int last, const char* name)
{
    // Captures by value, because the step is stored in a table and runs after this function has
    // returned.
    return [first, last, name](UgDirectorySide& s) {
        // With first above last the ids run downwards, which gives the lists an order that is not
        // sorted by id.
        const int step = first <= last ? 1 : -1;
        // Stops one step behind last, so last itself is set and equal ends give exactly one round:
        // 2 to 2 sets id 2 once.
        for (int id = first; id != last + step; id += step)
        {
            s.dir.setScalarResultInfo(ResultInfo(SCALAR, id, name, PER_NODE));
            s.dir.setVectorResultInfo(ResultInfo(VECTOR, id, name, PER_ELEMENT));
            s.dir.setDisplacementResultInfo(ResultInfo(DISPLACEMENT, id, name, PER_NODE));
            s.dir.setSymmetricTensorResultInfo(ResultInfo(SYMMETRIC_TENSOR, id, name, PER_ELEMENT));
            s.dir.setStateInfo(StateInfo(id, name, 0.0));
            s.dir.setSetInfo(SetInfo(id, name, "d"));
            s.dir.setPartInfo(0, PartInfo(id, name));
            // Part ids in geometry 1 are one higher than in geometry 0. An index that mixed up the
            // geometries would answer with a part the other one lacks.
            s.dir.setPartInfo(1, PartInfo(id + 1, name));
        }
    };
}

// The dump after each step, run on a directory that a fill holds in an id
// scope or on one without. Before the steps the metadata holds states whose
// explicit id lists the engine wrote when it read a file (1 lists scalars,
// 2 vectors and tensors, 3 nothing), and an older directory over the same
// metadata is still held.
std::vector<std::string> ugDumpsAfterSteps(const std::vector<UgDirectoryStep>& steps, bool inScope)
{
    UgDirectorySetup d(2);
    for (int s = 1; s <= 3; ++s) d.dir().setStateInfo(StateInfo(s, "Read", 0.0));
    // Holds 900, an id the steps do not set. The states therefore have explicit lists to which
    // each new result must be added.
    KRIntArray listed;
    listed.AddGrow(900);
    d.meta().GetStates().GetByID(1)->SetScalarResultIDs(&listed);
    d.meta().GetStates().GetByID(2)->SetVectorResultIDs(&listed);
    d.meta().GetStates().GetByID(2)->SetTensorResultIDs(&listed);
    // Has to be taken before the next line, which gives the source a new directory. Holding it
    // keeps the older one usable for steps that write through it.
    qln::PtrRef<DataSourceDirectory> older = d.source->directory();
    d.source->internal_setGeometryCount(2);
    // A pointer lets the scope be optional and still last through all the steps. Declared after
    // the setup and the older directory, it ends before they do.
    std::unique_ptr<DataSourceDirectoryIdScope> scope;
    if (inScope) scope.reset(new DataSourceDirectoryIdScope(d.source->directory()));
    UgDirectorySide side{d.dir(), *older, *d.source};
    std::vector<std::string> dumps;
    for (const UgDirectoryStep& step : steps)
    {
        step(side);
        // The dump makes many lookups of its own, so the index has been in use by the time the
        // next step changes the lists.
        dumps.push_back(ugDirectoryDump(d));
    }
    return dumps;
}

// Builds a geometry whose parts have these ids in the given order. A step hands it to the source
// so that the part infos take over its ids.
qln::PtrRef<DataGeometry> ugGeometryOfParts(const std::vector<int>& partIds)
{
    qln::PtrRef<DataGeometry> geometry = new DataGeometry;
    for (int id : partIds) geometry->addPart(qln::PtrRef<DataPart>(new DataPart(id)).p());
    return geometry;
}

} // namespace

// A fill looks every id up before it sets it. Inside an id scope the
// directory answers from its index; whatever the fill does between the
// setters, each step must leave the directory as the same steps leave one
// without a scope: one entry per id, in the order first set, named as last
// set, and the lookups answering the first entry with the id.
TEST(UgDataSourceDirectory, AnIdScopeAnswersAsTheListsWould)
{
    // Several steps contain setters that are refused. Recording the checks lets them go on, and
    // the dump then shows that nothing was changed.
    ugtest::ContinueAndRecord misuses;
    qln::PtrRef<CustomResultGenerator> generator = new CustomResultGenerator(1);
    std::vector<ResultInfo> none;
    const struct
    {
        const char* what;
        std::vector<UgDirectoryStep> steps;
    } cases[] = {
        {"the same ids set twice", {ugSetAll(1, 20, "first"), ugSetAll(1, 20, "again"), ugSetAll(10, 25, "third")}},
        {"ids out of order",
         {ugSetAll(30, 21, "down"), ugSetAll(2, 2, "two"), ugSetAll(17, 17, "x"), ugSetAll(2, 2, "two again"),
          ugSetAll(30, 30, "thirty"), ugSetAll(1, 12, "up")}},
        {"removals between the setters",
         {ugSetAll(1, 20, "first"),
          [&](UgDirectorySide& s) {
              // The custom result stands between 20 and 22, so removing it moves 22 up one place.
              // Setting 22 again must hit that entry, while 21 is then added behind it as a plain
              // result.
              s.dir.setCustomResultInfo(ResultInfo(SCALAR, 21, "custom", PER_NODE, none, generator.p()));
              s.dir.setScalarResultInfo(ResultInfo(SCALAR, 22, "after", PER_NODE));
              s.dir.removeCustomResultInfo(ResultInfo(SCALAR, 21, "custom", PER_NODE, none, generator.p()));
              s.dir.setScalarResultInfo(ResultInfo(SCALAR, 22, "after again", PER_NODE));
              s.dir.setScalarResultInfo(ResultInfo(SCALAR, 21, "plain", PER_NODE));
              s.dir.removeAllVectorResultInfos();
              // Removals from the middle of the sets, followed by whole lists being emptied. The
              // next step sets ids 3 to 8, some of which were removed here and some of which are
              // still present.
              s.dir.removeSetInfo(5);
              s.dir.removeSetInfo(6);
              s.dir.removeAllPartInfos(1);
              s.dir.removeAllStateInfos();
          },
          ugSetAll(3, 8, "back"),
          [](UgDirectorySide& s) { s.dir.removeAllSetInfos(); }, ugSetAll(8, 1, "down"),
          [](UgDirectorySide& s) { s.dir.clear(); }, ugSetAll(4, 12, "after clear")}},
        {"groups, flags and refused setters between the setters",
         {ugSetAll(1, 20, "first"),
          [](UgDirectorySide& s) {
              // Group 100 enters the list the states are in, so an index of states has to cope
              // with an entry that is a group.
              StateGroupInfo group(100, "group");
              group.addStateId(3);
              group.addStateId(4);
              s.dir.setStateGroupInfo(group);
              s.dir.setStateInfo(StateInfo(100, "renamed group", 0.0));
              // State 4 exists and is refused, while 101 below is new and is added. An index has
              // to learn of the second and ignore the first.
              s.dir.addStateInfo(StateInfo(4, "refused", 0.0));
              s.dir.addStateInfo(StateInfo(101, "added", 0.0));
              s.dir.setTransformationResult(true);
              s.dir.setVisibilityResult(true);
              // This kind has no list, so no entry may appear in any of the kinds dumped.
              s.dir.setResultInfo(ResultInfo(VISIBILITY_RESULT, 5, "refused", PER_NODE));
              s.dir.setStateGroupInfo(StateGroupInfo(102, "empty"));
              s.dir.removeAllStateGroupInfos();
          },
          ugSetAll(95, 110, "over the group")}},
        {"an older directory over the same metadata writes",
         {ugSetAll(1, 20, "first"),
          // One out and a new one in: the lists keep their lengths, and the
          // new ids are set again before anything else looks.
          [](UgDirectorySide& s) {
              std::vector<ResultInfo> noArguments;
              qln::PtrRef<CustomResultGenerator> custom = new CustomResultGenerator(1);
              // The removal asks for a custom record, so a generator is supplied, although result
              // 4 was set as a plain one.
              const ResultInfo removed(SCALAR, 4, "first", PER_NODE, noArguments, custom.p());
              s.older.removeCustomResultInfo(removed);
              s.older.setScalarResultInfo(ResultInfo(SCALAR, 33, "older", PER_NODE));
              s.older.removeSetInfo(4);
              s.older.setSetInfo(SetInfo(33, "older", ""));
              // Runs in the same step so that no dump comes in between. Id 33 was just added by
              // the older directory and must be overwritten, while 32 to 30 are new.
              ugSetAll(33, 30, "after the older")(s);
          },
          [](UgDirectorySide& s) {
              // Each list is emptied and given one entry again, so the current directory must
              // forget the ids it knew and find the one the older directory wrote.
              s.older.removeAllScalarResultInfos();
              s.older.setScalarResultInfo(ResultInfo(SCALAR, 12, "older", PER_NODE));
              s.older.removeSetInfo(3);
              s.older.setSetInfo(SetInfo(40, "older", ""));
              s.older.removeAllStateInfos();
              s.older.setStateInfo(StateInfo(7, "older", 0.0));
              s.older.removeAllPartInfos(0);
              s.older.setPartInfo(0, PartInfo(9, "older"));
          },
          ugSetAll(5, 15, "after the older"),
          [](UgDirectorySide& s) { s.older.clear(); },
          [](UgDirectorySide& s) { s.older.setScalarResultInfo(ResultInfo(SCALAR, 3, "older", PER_NODE)); },
          ugSetAll(1, 5, "after the older's clear")}},
        {"the source renumbers parts in place",
         {ugSetAll(1, 12, "first"),
          [](UgDirectorySide& s) {
              // Twelve ids, 40 down to 29, for the twelve parts that the first step made.
              std::vector<int> ids;
              for (int id = 40; id > 28; --id) ids.push_back(id);
              s.source.m_pimpl->updatePartInfoFromGeometry(0, ugGeometryOfParts(ids).p());
              // Covers the twelve new ids and one more at each end. The twelve must be overwritten
              // where they stand, and in geometry 0 only 28 and 41 are added.
              ugSetAll(28, 41, "renumbered")(s);
          }}},
    };
    for (const auto& c : cases)
    {
        // One run after the other: a directory's writes count as changes on
        // its thread, so writes of the plain run would drop the scoped run's
        // maps and hide a map that misses a change.
        const std::vector<std::string> plain = ugDumpsAfterSteps(c.steps, false);
        const std::vector<std::string> scoped = ugDumpsAfterSteps(c.steps, true);
        // Guards the loop below, which indexes both vectors with one counter.
        ASSERT_EQ(plain.size(), scoped.size());
        // Compared step by step, so a failure names the first step at which the two runs part,
        // before later steps blur the cause.
        for (size_t k = 0; k < plain.size(); ++k) ASSERT_EQ(plain[k], scoped[k]) << c.what << ", step " << k;
    }
}

// After a scope its index serves on, and the lists answer what it does not
// hold: ids changed in place behind the directory's back are found.
TEST(UgDataSourceDirectory, AfterAnIdScopeTheListsAnswerAgain)
{
    UgDirectorySetup d;
    {
        // The outer scope of two on one directory. The inner one ends first, and its end must not
        // close the outer.
        const DataSourceDirectoryIdScope fill(d.source->directory());
        {
            const DataSourceDirectoryIdScope nested(d.source->directory());
            // The directory also stands in for the older one, which this step does not touch.
            UgDirectorySide side{d.dir(), d.dir(), *d.source};
            ugSetAll(1, 20, "first")(side);
        }
        // The outer scope still answers, from the index or the lists.
        EXPECT_EQ("first", d.dir().findScalarResultInfo(20).name().toStdString());
        EXPECT_EQ(20, d.dir().findStateInfo(20).id());
    }
    // Ids 1 to 20 were set in order, so position 3 holds id 4. In the same way the next lines
    // renumber state 6, set 7 and part 8.
    d.meta().GetScalars().GetAt(3)->SetID(77);
    d.meta().GetStates().GetAt(5)->SetID(78);
    d.meta().GetSets().GetAt(6)->SetID(79);
    d.meta().GetGeometries().GetAt(0)->GetParts().GetAt(7)->SetID(80);
    EXPECT_EQ("first", d.dir().findScalarResultInfo(77).name().toStdString());
    // The old id has to be gone as well: an index that still led from 4 to this entry would give a
    // wrong answer.
    EXPECT_FALSE(d.dir().findScalarResultInfo(4).isValid());
    EXPECT_EQ(78, d.dir().findStateInfo(78).id());
    EXPECT_EQ("first", d.dir().findPartInfo(0, 80).name().toStdString());
    EXPECT_EQ(-1, d.dir().findPartInfo(0, 8).id());

    // After the renumbering no entry has id 4, so this one is appended as the 21st. Set 79 and
    // part 80 do exist and are overwritten where they stand.
    d.dir().setScalarResultInfo(ResultInfo(SCALAR, 4, "new", PER_NODE));
    d.dir().setSetInfo(SetInfo(79, "renamed", ""));
    d.dir().setPartInfo(0, PartInfo(80, "renamed"));
    ASSERT_EQ(21u, d.dir().scalarResultInfos().size());
    EXPECT_EQ("new", d.dir().scalarResultInfos()[20].name().toStdString());
    EXPECT_EQ(20u, d.dir().setInfos().size());
    // Position 6 is where set 7 stood before it became 79.
    EXPECT_EQ("renamed", d.dir().setInfos()[6].name().toStdString());
    EXPECT_EQ("renamed", d.dir().partInfos(0)[7].name().toStdString());
}

// Inside a scope the index answers an id it does not hold as missing, so
// the first scope drops the maps built before it: they may have missed what
// the engine changed behind the directory's back. An id renumbered in the
// engine's own list between lookups outside a scope and a fill is found
// inside the fill, and set there again it stays one entry.
TEST(UgDataSourceDirectory, TheFirstScopeDropsTheMapsBuiltOutsideAScope)
{
    UgDirectorySetup d;
    UgDirectorySide side{d.dir(), d.dir(), *d.source};
    // Runs without a scope, so whatever maps the directory builds here are built outside one.
    ugSetAll(1, 20, "first")(side);
    KRDatabaseMetaData& meta = d.meta();
    // One row for each list that has an index of ids. A list that is added to the directory's
    // index needs a row here too.
    const struct
    {
        const char* what;
        // The list's element at position 3 (id 4, or 5 in geometry 1).
        std::function<void(int)> renumber;
        std::function<int(int)> find;
        std::function<void(int)> set;
        std::function<size_t()> count;
        // Reads the name at position 3 through the public list. It shows whether the setter
        // reached the renumbered entry or left it alone.
        std::function<std::string()> fourthName;
    } cases[] = {
        {"scalars", [&](int id) { meta.GetScalars().GetAt(3)->SetID(id); },
         [&](int id) { return d.dir().findScalarResultInfo(id).id(); },
         [&](int id) { d.dir().setScalarResultInfo(ResultInfo(SCALAR, id, "fill", PER_NODE)); },
         [&] { return d.dir().scalarResultInfos().size(); },
         [&] { return d.dir().scalarResultInfos()[3].name().toStdString(); }},
        {"vectors", [&](int id) { meta.GetVectors().GetAt(3)->SetID(id); },
         [&](int id) { return d.dir().findVectorResultInfo(id).id(); },
         [&](int id) { d.dir().setVectorResultInfo(ResultInfo(VECTOR, id, "fill", PER_ELEMENT)); },
         [&] { return d.dir().vectorResultInfos().size(); },
         [&] { return d.dir().vectorResultInfos()[3].name().toStdString(); }},
        {"displacements", [&](int id) { meta.GetDisplacements().GetAt(3)->SetID(id); },
         [&](int id) { return d.dir().findDisplacementResultInfo(id).id(); },
         [&](int id) { d.dir().setDisplacementResultInfo(ResultInfo(DISPLACEMENT, id, "fill", PER_NODE)); },
         [&] { return d.dir().displacementResultInfos().size(); },
         [&] { return d.dir().displacementResultInfos()[3].name().toStdString(); }},
        {"tensors", [&](int id) { meta.GetTensors().GetAt(3)->SetID(id); },
         [&](int id) { return d.dir().findSymmetricTensorResultInfo(id).id(); },
         [&](int id) {
             d.dir().setSymmetricTensorResultInfo(ResultInfo(SYMMETRIC_TENSOR, id, "fill", PER_ELEMENT));
         },
         [&] { return d.dir().symmetricTensorResultInfos().size(); },
         [&] { return d.dir().symmetricTensorResultInfos()[3].name().toStdString(); }},
        {"states", [&](int id) { meta.GetStates().GetAt(3)->SetID(id); },
         [&](int id) { return d.dir().findStateInfo(id).id(); },
         [&](int id) { d.dir().setStateInfo(StateInfo(id, "fill", 0.0)); },
         [&] { return d.dir().stateInfos().size(); },
         [&] { return d.dir().stateInfos()[3].name().toStdString(); }},
        {"sets", [&](int id) { meta.GetSets().GetAt(3)->SetID(id); },
         [&](int id) { return d.dir().findSetInfo(id).id(); },
         [&](int id) { d.dir().setSetInfo(SetInfo(id, "fill", "d")); }, [&] { return d.dir().setInfos().size(); },
         [&] { return d.dir().setInfos()[3].name().toStdString(); }},
        {"parts of geometry 0", [&](int id) { meta.GetGeometries().GetAt(0)->GetParts().GetAt(3)->SetID(id); },
         [&](int id) { return d.dir().findPartInfo(0, id).id(); },
         [&](int id) { d.dir().setPartInfo(0, PartInfo(id, "fill")); },
         [&] { return d.dir().partInfos(0).size(); },
         [&] { return d.dir().partInfos(0)[3].name().toStdString(); }},
        {"parts of geometry 1", [&](int id) { meta.GetGeometries().GetAt(1)->GetParts().GetAt(3)->SetID(id); },
         [&](int id) { return d.dir().findPartInfo(1, id).id(); },
         [&](int id) { d.dir().setPartInfo(1, PartInfo(id, "fill")); },
         [&] { return d.dir().partInfos(1).size(); },
         [&] { return d.dir().partInfos(1)[3].name().toStdString(); }},
    };
    // Lookups outside a scope, enough to build every list's map.
    for (const auto& c : cases)
        for (int id = 20; id >= 1; --id)
        {
            // The step gave the parts of geometry 1 ids one higher, 2 to 21, so the lookup has to
            // be shifted to match.
            const int listed = std::string(c.what) == "parts of geometry 1" ? id + 1 : id;
            ASSERT_EQ(listed, c.find(listed)) << c.what << " builds its index";
        }
    // The engine renumbers in place, unseen by the directory.
    for (size_t k = 0; k < std::size(cases); ++k) cases[k].renumber(70 + static_cast<int>(k));

    // Must start after the renumbering, because the test is about what the start of a scope does
    // to maps that are already out of date.
    const DataSourceDirectoryIdScope fill(d.source->directory());
    for (size_t k = 0; k < std::size(cases); ++k)
    {
        const auto& c = cases[k];
        // Each list gets a number of its own, from 70 to 77, all outside the ids that were filled
        // in.
        const int renumbered = 70 + static_cast<int>(k);
        EXPECT_EQ(renumbered, c.find(renumbered)) << c.what;
        // If the id were taken as missing, this would append a 21st entry and leave the fourth
        // with its old name. The count and the name below rule that out.
        c.set(renumbered);
        EXPECT_EQ(20u, c.count()) << c.what << ": the entry set again, none added";
        EXPECT_EQ("fill", c.fourthName()) << c.what;
    }
}

// Outside a scope the lookups answer from the index once a few have asked
// (a host asking each result's range walked the list per call), and as the
// lists would whatever the engine changed behind the directory's back: an
// entry taken out and another put in (the list keeps its length), an id
// changed in place, a list emptied and filled again. The source's engine
// ids go through the same index.
TEST(UgDataSourceDirectory, OutsideAScopeLookupsAnswerAsTheListsAfterUnseenChanges)
{
    UgDirectorySetup d;
    for (int id = 1; id <= 40; ++id) d.dir().setScalarResultInfo(ResultInfo(SCALAR, id, "first", PER_NODE));
    // Gives section 9 to the result at position 30, which has id 31. It is the one result here
    // with a section id.
    KRIntArray sections;
    sections.AddGrow(9);
    d.meta().GetScalars().GetAt(30)->SetResultSectionIDs(sections);
    // Asks for the ids 40 down to 21, enough lookups in a row for the directory to move from
    // walking the list to its index.
    for (int round = 0; round < 20; ++round)
        ASSERT_EQ(40 - round, d.dir().findScalarResultInfo(40 - round).id()) << "the index is built";

    // Takes out the entry with id 6, appends one with id 100 and turns id 1 into 200. The length
    // is 40 before and after, so comparing lengths would not reveal the change.
    const auto unseenChanges = [](KRDataResultInfoINPArray& list) {
        list.RemoveAt(5);
        KRDataResultInfo* added = new KRDataResultInfo;
        added->SetID(100);
        added->SetName(KRString(L"added"));
        list.Add(added);
        list.GetAt(0)->SetID(200);
    };
    unseenChanges(d.meta().GetScalars());
    // Positions are those after the changes: entries behind the removed one move up by one, so 7
    // goes from 6 to 5 and 31 from 30 to 29. The ids 1 and 6 are gone, and 41 was never set.
    const struct
    {
        int id;
        const char* name;
        int position;
    } cases[] = {
        {100, "added", 39}, {200, "first", 0}, {1, nullptr, -1}, {6, nullptr, -1},
        {7, "first", 5},    {40, "first", 38}, {31, "first", 29}, {41, nullptr, -1},
    };
    // Its engine ids are asked for next to the directory's lookups, because both have to notice
    // the same changes.
    const DataSourcePrivate& source = *d.source->m_pimpl;
    // The second pass asks the same questions after the list has been emptied and refilled with
    // other objects.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.id) + (pass ? ", the list filled again" : ""));
            const ResultInfo found = d.dir().findScalarResultInfo(c.id);
            EXPECT_EQ(c.name ? c.id : -1, found.id());
            if (c.name)
            {
                EXPECT_EQ(c.name, found.name().toStdString());
            }
            // Made anew for each id, so the count of errors belongs to this one lookup: none when
            // the id is found and one when it is missing.
            ugtest::UgLogRecorder log;
            const KRResultID krId = source.getKRResultID(KRFEM_RESTYPE_SCALAR, c.id);
            EXPECT_EQ(c.name ? c.id : -1, krId.iID);
            // The section id comes along with the result id: 9 for result 31 and -1 for one
            // without sections.
            EXPECT_EQ(c.id == 31 ? 9 : -1, krId.iSectionID);
            EXPECT_EQ(c.name ? 0u : 1u, log.errors().size());
            // The engine's own search confirms the position in the table, so the expected values
            // do not rest on the directory alone.
            EXPECT_EQ(c.position, d.meta().GetScalars().FindID(c.id));
        }
        // Emptied and filled again as it was: other objects, the same ids.
        KRDataResultInfoINPArray& list = d.meta().GetScalars();
        // Copies by value, taken before the list is emptied. Pointers into the list would not do,
        // as the entries are to be replaced by new objects.
        std::vector<KRDataResultInfo> copies;
        for (int i = 0; i < list.GetSize(); ++i) copies.push_back(*list.GetAt(i));
        list.RemoveAll();
        for (const KRDataResultInfo& copy : copies) list.Add(new KRDataResultInfo(copy));
    }
}

// n results against 10n, each looked up by its id outside a scope, through
// the directory and through the source's engine ids: a walk of the list per
// lookup took the square of the count (a host asking the range of each of
// 40,000 results spent 35 s in such walks).
TEST(UgDataSourceDirectory, LookupsOutsideAScopeTakeTimeLinearInTheirCount)
{
    const auto filled = [](int count) {
        std::unique_ptr<UgDirectorySetup> d(new UgDirectorySetup(1));
        // Ends when the function returns, so the fill is quick but the lookups timed later run
        // outside any scope.
        const DataSourceDirectoryIdScope fill(d->source->directory());
        for (int id = 1; id <= count; ++id) d->dir().setScalarResultInfo(ResultInfo(SCALAR, id, "r", PER_NODE));
        return d;
    };
    const auto lookUpAll = [](UgDirectorySetup& d) {
        const int count = static_cast<int>(d.meta().GetScalars().GetSize());
        // From the last id to the first, so a walk from the front would go through nearly the
        // whole list for the early lookups.
        for (int id = count; id >= 1; --id)
        {
            ASSERT_EQ(id, d.dir().findScalarResultInfo(id).id());
            // Both ways of looking up are timed together, so a walk left in either of them would
            // show in the growth.
            ASSERT_EQ(id, d.source->m_pimpl->getKRResultID(KRFEM_RESTYPE_SCALAR, id).iID);
        }
    };
    const std::unique_ptr<UgDirectorySetup> small = filled(500);
    const std::unique_ptr<UgDirectorySetup> large = filled(5000);
    // Ten times the results means ten times the lookups. With walks the work would grow about a
    // hundredfold, from some 125,000 steps to 12.5 million for each kind of lookup, which is what
    // the bound has to tell from linear growth.
    EXPECT_LT(qlntest::growthRatio([&] { lookUpAll(*small); }, [&] { lookUpAll(*large); }), qlntest::kLinearGrowthBound);
    // An id one past the last is still reported as missing after all those lookups.
    EXPECT_FALSE(large->dir().findScalarResultInfo(5001).isValid());
}
