// The merged source over native-file sources: appends refused and accepted,
// the merged directory and loads through it, the next id, and open.

#include "UgTestSupport.h"

#include "../../LibUnstructGrid/tests/KRFInterface/KRFModelFileSupport.h"
#include "../../LibUnstructGrid/tests/KRFInterface/KRFResultsTestSupport.h"
#include "../../LibUnstructGrid/tests/KRFInterface/KRFStatesModelSupport.h"

#include "qlnUgConvert_p.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgDataSourceMerged.h"
#include "qlnUgDataState.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgError.h"

#include "Database/KRODataInterfaceMerged.h"
#include "Database/KRODatabase.h"

#include "qlnPtrRef.h"

#include <string>
#include <vector>

using namespace qln::ug;

namespace {

// A native source of the states model with `states` states (one geometry
// of two parts: the quads and a face set).
qln::PtrRef<DataSourceKRF> ugMergeSource(const std::string& name, int id, int states,
                                         krftest::ModelSpec (*model)(int) = krfres::StatesResultModel)
{
    // The model is written to a file first because the source under test opens files by path. The
    // step count is passed on to whichever model builder the caller picked, so both kinds of
    // source are made the same way.
    const KRStringArray files = krftest::ModelFile(name, krftest::AllForms()[1], model(states));
    qln::PtrRef<DataSourceKRF> source = new DataSourceKRF(id);
    // A failed open is reported but does not stop the helper: the caller still gets a source, only
    // one that is not open.
    EXPECT_TRUE(source->open(Convert::toStr(files.Get(0)), nullptr));
    return source;
}

// The same states, but the face set dropped: one part fewer.
krftest::ModelSpec ugOnePartModel(int states)
{
    krftest::ModelSpec model = krfres::StatesResultModel(states);
    // The face set has to go from the model and from its first step alike, so that neither still
    // refers to a part the other lacks. The step access needs `states` to be at least 1.
    model.faceSets.clear();
    model.steps[0].faceSets.clear();
    return model;
}

} // namespace

TEST(UgDataSourceMerged, MergesTheStatesOfCompatibleSources)
{
    // Ids and state counts differ on purpose, so each expected number has one origin: next id 4 is
    // 3 + 1, later 8 is 7 + 1, and five states are 2 + 3.
    qln::PtrRef<DataSourceKRF> first = ugMergeSource("ug-merge-a", 3, 2);
    qln::PtrRef<DataSourceKRF> second = ugMergeSource("ug-merge-b", 7, 3);
    qln::PtrRef<DataSourceMerged> merged = new DataSourceMerged(1, first.p());
    ASSERT_NE(nullptr, merged->internal_database());
    EXPECT_EQ(3, merged->internal_database()->GetID()) << "the main source's id";
    EXPECT_EQ(2u, merged->directory()->stateInfos().size()) << "the main source alone";
    EXPECT_EQ(4, merged->nextDataSourceId());

    ASSERT_TRUE(merged->append(second.p()));
    EXPECT_EQ(8, merged->nextDataSourceId());
    EXPECT_EQ(first->geometryCountPerState(), merged->geometryCountPerState());
    // A copy of the list is taken after the append, since the ids used for loading below must be
    // those of the merged directory and not those of either source.
    const std::vector<StateInfo> states = merged->directory()->stateInfos();
    ASSERT_EQ(5u, states.size());
    auto* mergedInterface = dynamic_cast<KRDataInterfaceMerged*>(merged->internal_database()->GetInterface());
    ASSERT_NE(nullptr, mergedInterface);
    EXPECT_EQ(2u, mergedInterface->GetNumInterfaces());

    // A state of each source through its global id.
    DataStateSpec spec;
    spec.setScalarResultIds({merged->directory()->scalarResultInfos().at(0).id()});
    Error error;
    ASSERT_TRUE(merged->loadState(states[0].id(), spec, &error));
    // With two states from the first source in front, index 4 is the last of the second source's
    // three. Loading it shows that a global id finds its way to the right source.
    ASSERT_TRUE(merged->loadState(states[4].id(), spec, &error));
    EXPECT_EQ(2u, merged->stateCount());
}

TEST(UgDataSourceMerged, IncompatibleSourcesAreRefused)
{
    qln::PtrRef<DataSourceKRF> main = ugMergeSource("ug-merge-main", 1, 1);
    qln::PtrRef<DataSourceKRF> fewerParts = ugMergeSource("ug-merge-fewer", 2, 1, ugOnePartModel);
    qln::PtrRef<DataSourceKRF> otherPartIds = ugMergeSource("ug-merge-same", 4, 1);
    // Part count stays at two while the ids become 50 and 60, so this source differs from the main
    // one in part ids alone.
    otherPartIds->directory()->removeAllPartInfos(0);
    otherPartIds->directory()->setPartInfo(0, PartInfo(50, "x"));
    otherPartIds->directory()->setPartInfo(0, PartInfo(60, "y"));
    // Built without a main source, so the first append has to supply it; the later ones are
    // compared with it.
    qln::PtrRef<DataSourceMerged> merged = new DataSourceMerged(9);
    ASSERT_TRUE(merged->append(main.p()));
    // Kept as a plain pointer: a refused append must leave this very directory in place, not an
    // equal rebuilt one.
    const DataSourceDirectory* before = merged->directory();

    ugtest::UgLogRecorder log("qln.comp.ImportCae");
    EXPECT_FALSE(merged->append(fewerParts.p()));
    EXPECT_EQ((std::vector<std::string>{
                  "Incompatible data source for merging - the number of parts in geometry 0 is not identical."}),
              log.errors());
    EXPECT_EQ(before, merged->directory()) << "nothing changed";
    // Still the main source's id 1 plus one. Had the refused source with id 2 been counted, this
    // would be 3.
    EXPECT_EQ(2, merged->nextDataSourceId());
    EXPECT_TRUE(DataSourceMerged::areDataSourcesCompatible(main.p(), otherPartIds.p())) << "part ids are not compared";

    // Another geometry count per state.
    log.clear();
    qln::PtrRef<DataSourceKRF> twoGeometries = ugMergeSource("ug-merge-two", 5, 1);
    // Only the geometry count is changed, on a source that otherwise matches, so the line logged
    // below can come from that comparison alone.
    twoGeometries->internal_setGeometryCount(2);
    EXPECT_FALSE(DataSourceMerged::areDataSourcesCompatible(main.p(), twoGeometries.p()));
    EXPECT_EQ((std::vector<std::string>{
                  "Incompatible data source for merging - geometry count per state is not identical"}),
              log.errors());
}

TEST(UgDataSourceMerged, AMainSourceThatIsNotOpenedIsRefused)
{
    qln::PtrRef<DataSourceKRF> closed = new DataSourceKRF(1);
    qln::PtrRef<DataSourceMerged> merged = new DataSourceMerged(2);
    // The failed check is recorded and execution continues, which lets the test see the return
    // value and the state after the refusal.
    ugtest::ContinueAndRecord recorder;
    EXPECT_FALSE(merged->append(closed.p()));
    EXPECT_UG_CHECK(recorder, "krInterface", "");
    EXPECT_EQ(nullptr, merged->internal_database()) << "nothing built";
    EXPECT_EQ(1, merged->nextDataSourceId()) << "nothing appended";
}

TEST(UgDataSourceMerged, CannotBeOpened)
{
    qln::PtrRef<DataSourceMerged> merged = new DataSourceMerged(2);
    ugtest::UgLogRecorder log("qln.comp.ImportCae");
    Error error;
    // A code is set beforehand so that an untouched error object can be told from one that was
    // reset or given another code.
    error.setErrorCode(Error::ERR_FILE_READ);
    EXPECT_FALSE(merged->open("some.krf", &error));
    EXPECT_EQ(Error::ERR_FILE_READ, error.errorCode()) << "the error object is not touched";
    EXPECT_EQ((std::vector<std::string>{
                  "Error opening database 'some.krf' : a DataSourceMerged datasource does not support opening"}),
              log.errors());
    // Closing after the refused open must simply return; there is no database behind it to close.
    merged->close();
}
