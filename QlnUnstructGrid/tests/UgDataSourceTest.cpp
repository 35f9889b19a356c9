// The data source base: states, the validity check against the directory,
// the default displacement, the current state of a model, element sets, the
// custom-result operations and part infos made from host geometries.

#include "UgPlainSource.h"
#include "UgTestReaders.h"
#include "UgTestSupport.h"

#include "qlnUgCustomResultGenerator.h"
#include "qlnUgDataElementSet.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataSourceReader.h"
#include "qlnUgDataSource_p.h"
#include "qlnUgDataState.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgUnstructGridModel.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "DisplayModel/KROFrameSet.h"

#include "Database/KRODataResultInfo.h"
#include "Database/KRODataFEMModelInfo.h"
#include "DataModel/KRODataSets.h"
#include "Database/KRODatabaseMetaData.h"

#include "qlnConstants.h"

using namespace qln::ug;

namespace {

// A reader source with states 1 and 2 loaded (one geometry, parts 10, 20).
struct UgLoadedSource
{
    // The reader is built first and handed to the source as a raw pointer. The checks are EXPECT
    // because gtest's ASSERT macros return from the function and do not compile in a constructor.
    // A load that fails here is therefore reported while the test body still runs.
    UgLoadedSource() : reader(new ugtest::UgCountingReader), source(new DataSourceReader(1, reader.p()))
    {
        EXPECT_TRUE(source->open("m", nullptr));
        DataStateSpec spec;
        EXPECT_TRUE(source->loadState(1, spec, nullptr));
        EXPECT_TRUE(source->loadState(2, spec, nullptr));
    }
    // Declared before source: members are initialised in declaration order, and the initialiser of
    // source already reads reader.p().
    qln::PtrRef<ugtest::UgCountingReader> reader;
    qln::PtrRef<DataSourceReader> source;
};

} // namespace

TEST(UgDataSource, StatesByIndexAndId)
{
    UgLoadedSource s;
    ASSERT_EQ(2u, s.source->stateCount());
    // States are listed in load order, so ids 1 and 2 sit at indices 0 and 1. An id that was not
    // loaded gives UNDEFINED_SIZE_T.
    EXPECT_EQ(1u, s.source->stateIndex(2));
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, s.source->stateIndex(3));
    ugtest::ContinueAndRecord recorder;
    // state() takes an index, not an id. Id 2 exists, but with two states index 2 is one past the
    // end, so the call reports the check and returns null.
    EXPECT_EQ(nullptr, s.source->state(2));
    EXPECT_UG_CHECK(recorder, "stateIndex < stateCount()", "Invalid index");

    // The id index stays in step when a state is discarded.
    s.source->discardState(1);
    // With id 1 gone, id 2 moves from index 1 to index 0. A lookup that kept the old index would
    // now point past the list.
    EXPECT_EQ(0u, s.source->stateIndex(2));
    EXPECT_EQ(2, s.source->state(0)->id());
    // Discarding an id that is not listed changes nothing.
    s.source->discardState(99);
    EXPECT_EQ(1u, s.source->stateCount());
    s.source->discardState(2);  // the last state
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, s.source->stateIndex(2));
    EXPECT_EQ(0u, s.source->stateCount());
}

TEST(UgDataSource, AStateWithAnotherGeometryCountIsRefused)
{
    UgLoadedSource s;
    ugtest::ContinueAndRecord recorder;
    // Id 9 is free, but the state has two geometry slots while the source was made for one. The
    // slot count alone makes addState return false, and the refused state enters neither the list
    // nor the id lookup.
    qln::PtrRef<DataState> state = new DataState(9, 2);
    EXPECT_FALSE(s.source->m_pimpl->addState(state.p()));
    EXPECT_UG_CHECK(recorder, "", "All states in a DataSource must have the same number of geometries");
    EXPECT_EQ(2u, s.source->stateCount());
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, s.source->stateIndex(9));
}

TEST(UgDataSource, ValidityCheckMessages)
{
    // Each case starts from a consistent source and spoils one thing. A null message stands for a
    // source that must stay valid. The others name the message of the check that has to catch the
    // damage.
    const struct
    {
        const char* what;
        void (*spoil)(DataSourceReader&);
        const char* message;
    } cases[] = {
        {"consistent", [](DataSourceReader&) {}, nullptr},
        {"a model more in the metadata",
         [](DataSourceReader& src) {
             // The metadata now lists two models while each loaded state holds one geometry.
             KRDataFEMModelInfo* model = new KRDataFEMModelInfo;
             model->SetID(5);
             src.internal_database()->GetMetaData()->GetModels().Add(model);
         },
         "Geometry count in DataState does not match meta data"},
        {"a state without geometry",
         [](DataSourceReader& src) {
             // One slot matches the source's geometry count, so the state passes the count check
             // in addState. What is wrong with it is that the slot was never filled.
             qln::PtrRef<DataState> empty = new DataState(9, 1);
             src.m_pimpl->addState(empty.p());
         },
         "NULL DataGeometry in DataState's are not allowed"},
        {"a part info more",
         [](DataSourceReader& src) { src.directory()->setPartInfo(0, PartInfo(30, "extra")); },
         "Part count in DataGeometry does not match corresponding meta data"},
        {"another part id",
         [](DataSourceReader& src) {
             // The list is emptied and refilled with two entries, so the part count still agrees
             // with the geometry's parts 10 and 20. Only the id at position 1 differs, 99 against
             // 20, which takes the check past the count to the comparison of ids.
             src.directory()->removeAllPartInfos(0);
             src.directory()->setPartInfo(0, PartInfo(10, "a"));
             src.directory()->setPartInfo(0, PartInfo(99, "b"));
         },
         "DataPart ID does not match the PartInfo.id() in the meta data at the corresponding index"},
    };
    for (const auto& c : cases)
    {
        // A fresh source for each case, so that the damage of one case cannot reach the next.
        UgLoadedSource s;
        c.spoil(*s.source);
        // The preset text shows that a valid source leaves the caller's message alone, and that an
        // invalid one replaces it.
        qln::Str message("untouched");
        EXPECT_EQ(c.message == nullptr, s.source->isDataSourceValid(&message)) << c.what;
        EXPECT_EQ(c.message ? c.message : "untouched", message.toStdString()) << c.what;
        // The message pointer is optional, and the answer must be the same without it.
        EXPECT_EQ(c.message == nullptr, s.source->isDataSourceValid(nullptr)) << c.what;
    }
    qln::PtrRef<ugtest::UgPlainSource> empty = new ugtest::UgPlainSource(1);
    EXPECT_TRUE(empty->isDataSourceValid(nullptr)) << "no state: true";
}

TEST(UgDataSource, DefaultDisplacementIsTheFirstMarked)
{
    qln::PtrRef<ugtest::UgPlainSource> source = new ugtest::UgPlainSource(1);
    EXPECT_EQ(-1, source->defaultDispacementResultId());
    for (int id : {3, 4, 5})
        source->directory()->setDisplacementResultInfo(ResultInfo(DISPLACEMENT, id, "D", PER_NODE));
    // Three displacements are listed but none is marked as loaded by default, so there is still no
    // default and the answer stays -1.
    EXPECT_EQ(-1, source->defaultDispacementResultId());
    KRDataResultInfoINPArray& list = source->internal_database()->GetMetaData()->GetDisplacements();
    // Id 5 is marked before id 4, yet 4 is the answer: the place in the list decides, not the
    // order in which the marks were set.
    list.GetByID(5)->SetLoadDefault(true);
    list.GetByID(4)->SetLoadDefault(true);
    EXPECT_EQ(4, source->defaultDispacementResultId());
    // Without a database there is no list to search, and the answer falls back to -1.
    source->internal_setDatabase(nullptr);
    EXPECT_EQ(-1, source->defaultDispacementResultId());
}

TEST(UgDataSource, CurrentStateOfAModel)
{
    UgLoadedSource s;
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    EXPECT_EQ(nullptr, s.source->currentState(model.p())) << "no frame";
    // Three empty frames, each named by the spec's state ids.
    KRFrameSet* frameSet = model->internal_krFrameSet();
    // The cast discards the return value on purpose.
    static_cast<void>(frameSet->SetNumFrames(3));
    for (int f = 0; f < 3; ++f) frameSet->SetFrame(f, frameSet->CreateFrame());
    // The current state is found in two steps: the current frame index picks a state id from this
    // list, and the source looks that id up among its loaded states. Frame 1 gives id 2, which is
    // at state index 1.
    model->modelSpec().setStateIds({1, 2, 3});
    model->setCurrentFrameIndex(1);
    EXPECT_EQ(s.source->state(1), s.source->currentState(model.p()));
    // Frame 2 gives id 3. The frame exists, but the source has no such state, so the result is
    // null.
    model->setCurrentFrameIndex(2);
    EXPECT_EQ(nullptr, s.source->currentState(model.p())) << "state 3 is not loaded";
    EXPECT_EQ(nullptr, s.source->currentState(nullptr));
}

TEST(UgDataSource, ElementSetsStayInStepWithTheSetManager)
{
    qln::PtrRef<ugtest::UgPlainSource> source = new ugtest::UgPlainSource(1);
    qln::PtrRef<DataElementSet> a = new DataElementSet(1);
    qln::PtrRef<DataElementSet> b = new DataElementSet(2);
    qln::PtrRef<DataElementSet> c = new DataElementSet(3);
    for (DataElementSet* set : {a.p(), b.p(), c.p()}) source->addElementSet(set);
    EXPECT_EQ(2u, source->elementSetIndex(3));
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, source->elementSetIndex(4));
    {
        // The set manager refuses a second set with an id: not listed either.
        ugtest::ContinueAndRecord recorder;
        // The temporary reference releases the refused set at the end of the statement.
        source->addElementSet(qln::PtrRef<DataElementSet>(new DataElementSet(1)).p());
        EXPECT_UG_CHECK(recorder, "added >= 0", "An element set with this id is already in the DataSource");
        EXPECT_EQ(3u, source->elementSetCount());
    }
    // Removing the middle set moves c from index 2 to index 1, in the source's list and in the set
    // manager alike. The two lists are matched by position, so both have to close the gap.
    source->removeElementSet(b.p());
    ASSERT_EQ(2u, source->elementSetCount());
    EXPECT_EQ(c.p(), source->elementSet(1));
    const KRDataSetManager* manager = source->internal_database()->GetSetManager();
    ASSERT_EQ(2, manager->GetNumSets());
    EXPECT_EQ(c->id(), manager->GetSet(1)->GetID());
    source->removeAllElementSets();
    EXPECT_EQ(0u, source->elementSetCount());
    EXPECT_EQ(0, manager->GetNumSets());

    // Out of step with the manager (a set the source does not know): refused.
    ugtest::ContinueAndRecord recorder;
    // The set goes to the manager directly, which leaves it with one set and the source with none.
    // addElementSet compares the two counts before it adds, and refuses while they differ.
    source->internal_database()->GetSetManager()->AddSet(new KRDataSet);
    source->addElementSet(a.p());
    EXPECT_UG_CHECK(recorder, "m_dataElementSets.size() == (size_t)m_database->GetSetManager()->GetNumSets()", "");
    EXPECT_EQ(0u, source->elementSetCount());
}

TEST(UgDataSource, CustomResultOperations)
{
    qln::PtrRef<ugtest::UgPlainSource> source = new ugtest::UgPlainSource(1);
    // A spec without custom results still asks for the base results.
    DataStateSpec spec;
    // The test source counts the requests for base results and replies with dependencyAnswer. With
    // nothing custom to compute, that reply is the whole result, so turning it to false makes the
    // call fail.
    EXPECT_TRUE(source->computeCustomResults(1, spec));
    EXPECT_EQ(1, source->dependencyCalls);
    source->dependencyAnswer = false;
    EXPECT_FALSE(source->computeCustomResults(1, spec));

    ugtest::ContinueAndRecord recorder;
    // A default-made ResultInfo is not valid and is refused before any state is looked up.
    EXPECT_FALSE(source->computeCustomResult(1, ResultInfo()));
    EXPECT_UG_CHECK(recorder, "info.isValid()", "");
    recorder.clear();
    qln::PtrRef<CustomResultGenerator> g = new CustomResultGenerator(1);
    std::vector<ResultInfo> args{ResultInfo(SCALAR, 1, "T", PER_NODE)};
    // This info is valid, but the source has no state with id 1, so the next check is the one that
    // fails.
    EXPECT_FALSE(source->computeCustomResult(1, ResultInfo(SCALAR, 2, "C", PER_NODE, args, g.p())));
    EXPECT_UG_CHECK(recorder, "stateIdx != qln::UNDEFINED_SIZE_T", "");

    // Arguments of a custom result with those of its custom arguments.
    std::vector<ResultInfo> innerArgs{ResultInfo(SCALAR, 1, "T", PER_NODE), ResultInfo(SCALAR, 3, "P", PER_NODE)};
    const ResultInfo inner(SCALAR, 60, "Inner", PER_NODE, innerArgs, g.p());
    // The inner result is registered with the directory as a custom result before its arguments
    // are asked for through the outer one.
    source->directory()->setCustomResultInfo(inner);
    std::vector<ResultInfo> outerArgs{inner, ResultInfo(SCALAR, 4, "Q", PER_NODE)};
    const ResultInfo outer(SCALAR, 61, "Outer", PER_NODE, outerArgs, g.p());
    std::vector<int> ids;
    for (const ResultInfo& info : source->customResultArguments(1, outer)) ids.push_back(info.id());
    // The direct arguments of the outer result come first, 60 and 4, followed by those of its
    // custom argument, 1 and 3. The outer result itself, 61, is not in the list.
    EXPECT_EQ((std::vector<int>{60, 4, 1, 3}), ids);
}

TEST(UgDataSource, PartInfosMadeAndRenumberedFromAHostGeometry)
{
    qln::PtrRef<ugtest::UgPlainSource> source = new ugtest::UgPlainSource(1);
    // Builds a geometry whose parts carry only ids, in the order given, since ids and positions
    // are what the update works from.
    auto geometryOf = [](std::vector<int> partIds) {
        qln::PtrRef<DataGeometry> geometry = new DataGeometry;
        for (int id : partIds) geometry->addPart(new DataPart(id));
        return geometry;
    };
    // Reads the part infos of geometry 0 as pairs of id and name, so one comparison covers ids,
    // names and order.
    auto partsOf = [&source]() {
        std::vector<std::pair<int, std::string>> parts;
        for (const PartInfo& info : source->directory()->partInfos(0))
            parts.emplace_back(info.id(), info.name().toStdString());
        return parts;
    };
    using Parts = std::vector<std::pair<int, std::string>>;

    source->m_pimpl->updatePartInfoFromGeometry(0, geometryOf({10, 20}).p());
    EXPECT_EQ((Parts{{10, "Part Id: 10"}, {20, "Part Id: 20"}}), partsOf());
    // The same count: renumbered by position, names kept.
    source->m_pimpl->updatePartInfoFromGeometry(0, geometryOf({11, 21}).p());
    // Position 0 goes from id 10 to 11 and position 1 from 20 to 21. The names still show the old
    // ids because they are not made anew.
    EXPECT_EQ((Parts{{11, "Part Id: 10"}, {21, "Part Id: 20"}}), partsOf());
    // Another count: only ids without a part info are added.
    source->m_pimpl->updatePartInfoFromGeometry(0, geometryOf({21, 30, 11}).p());
    // Three parts against two infos: 21 and 11 are known, so only 30 is appended. The infos keep
    // their own order, not the geometry's order 21, 30, 11.
    EXPECT_EQ((Parts{{11, "Part Id: 10"}, {21, "Part Id: 20"}, {30, "Part Id: 30"}}), partsOf());

    ugtest::ContinueAndRecord recorder;
    // The source has one geometry, so index 1 is out of range. The call is refused and the three
    // infos of geometry 0 stay as they were.
    source->m_pimpl->updatePartInfoFromGeometry(1, geometryOf({5}).p());
    EXPECT_UG_CHECK(recorder, "geoIdx < (size_t)krMetaData->GetGeometries()->GetSize()", "");
    EXPECT_EQ(3u, partsOf().size());
}
