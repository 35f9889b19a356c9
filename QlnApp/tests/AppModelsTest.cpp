// Opening, reloading and closing models: the routing by extension, the
// KRFx case suffix, the cache by whole file name, files without states,
// secondary result files and the checks of misuse.

#include "AppTestSupport.h"

#include "qlnAppModels.h"
#include "qlnAppParts.h"
#include "qlnAppStates.h"

#include "qlnImpCaeDataSourceCae.h"

#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgDataSourceKRFx.h"
#include "qlnUgError.h"
#include "qlnUgModelSpec.h"

#include <cstdio>

using qln::app::Models;
using qln::ug::UnstructGridModel;

namespace {

class AppModels : public apptest::AppFacadeTest
{
};

// Answers null for a null model, so a failed open shows up as a failed comparison instead of a
// crash.
qln::ug::DataSource* sourceOf(UnstructGridModel* model)
{
    return model ? model->dataSource() : nullptr;
}

} // namespace

// The extension is matched without regard to case and after a case suffix is set aside. It must
// match in full, so "krfb" is not "krf", and a dot in a folder name does not count:
// "folder.krf/file" has no extension. Whatever is neither KRF nor KRFx goes to the import library.
TEST_F(AppModels, TheExtensionOfTheWholeNamePicksTheDataSource)
{
    // Missing files: the source that tried logs its own failure.
    const std::string dir = apptest::tempPath("routing");
    struct Case
    {
        std::string name;
        // Name of the logger that belongs to the source expected to try the file.
        const char* logger;
    };
    const Case cases[] = {
        {dir + "/missing.KRFX", "qln.comp.UnstructGrid.krfx"},
        {dir + "/missing.krfx|7", "qln.comp.UnstructGrid.krfx"},
        {dir + "/missing.krf", "qln.comp.UnstructGrid.krf"},
        {dir + "/missing.KRF", "qln.comp.UnstructGrid.krf"},
        {dir + "/missing.krfb", "qln.comp.ImportCae"},
        {dir + "/missing.vtk", "qln.comp.ImportCae"},
        {dir + "/noextension", "qln.comp.ImportCae"},
        {dir + "/folder.krf/file", "qln.comp.ImportCae"},
    };
    for (const Case& c : cases)
    {
        // A recorder is made for each row and listens to one logger only, so an error there shows
        // which source was picked.
        ugtest::UgLogRecorder log(c.logger, zvl::Logger::LL_ERROR);
        qln::ug::Error error;
        EXPECT_EQ(nullptr, Models::instance()->open(qln::Str(c.name), &error)) << c.name;
        EXPECT_FALSE(log.errors().empty()) << c.name << " did not go to " << c.logger;
        // The caller's error object must have been filled as well, since ERR_NOT_SET is what it
        // holds when no one reports.
        EXPECT_NE(qln::ug::Error::ERR_NOT_SET, error.errorCode()) << c.name;
        // A model is listed only once its source has opened, so a failed open leaves no empty
        // entry behind.
        EXPECT_EQ(0u, Models::instance()->count()) << c.name;
    }
}

TEST_F(AppModels, OpensTheThreeFormatsAndShowsTheFirstStateWithDefaultResults)
{
    const std::string krf = apptest::krfFile("app-open", 3);
    const std::string krfx = apptest::krfxFile("app-open.krfx");
    const std::string vtk = apptest::vtkFile("app-open.vtk", apptest::vtkHexRowText(2, 0.0));
    UnstructGridModel* krfModel = Models::instance()->open(qln::Str(krf), nullptr);
    ASSERT_NE(nullptr, krfModel);
    EXPECT_NE(nullptr, dynamic_cast<qln::ug::DataSourceKRF*>(sourceOf(krfModel)));
    UnstructGridModel* krfxModel = Models::instance()->open(qln::Str(krfx), nullptr);
    ASSERT_NE(nullptr, krfxModel);
    EXPECT_NE(nullptr, dynamic_cast<qln::ug::DataSourceKRFx*>(sourceOf(krfxModel)));
    UnstructGridModel* vtkModel = Models::instance()->open(qln::Str(vtk), nullptr);
    ASSERT_NE(nullptr, vtkModel);
    EXPECT_NE(nullptr, dynamic_cast<qln::imp::cae::DataSourceCae*>(sourceOf(vtkModel)));

    EXPECT_EQ(3u, Models::instance()->count());
    // Each open appends its model and makes it current, so after three opens the last index, 2, is
    // current.
    EXPECT_EQ(2u, Models::instance()->currentIndex());
    EXPECT_EQ(vtkModel, Models::instance()->current());
    for (UnstructGridModel* model : {krfModel, krfxModel, vtkModel})
    {
        // The three sources all carry id 1, so the id cannot be used to tell the sources of
        // different models apart.
        EXPECT_EQ(1, sourceOf(model)->id());
        // Only the first state is put in the spec, although the KRF file has three; showing
        // another is a later choice.
        EXPECT_EQ(std::vector<int>{1}, model->modelSpec().stateIds());
    }
    // The id comes from the source, so the spec has to be filled after the file was opened.
    EXPECT_EQ(sourceOf(krfModel)->defaultDispacementResultId(), krfModel->modelSpec().displacementResultId())
        << "the default displacement";
    // Not updated yet: no state shown, no part current.
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, qln::app::Parts::instance()->currentIndex());
    EXPECT_EQ(0u, qln::app::Parts::instance()->count());
}

TEST_F(AppModels, AKRFxCaseSuffixOpensThatCaseAndEachSuffixHasItsOwnSource)
{
    const std::string path = apptest::krfxFile("app-cases.krfx");
    UnstructGridModel* first = Models::instance()->open(qln::Str(path), nullptr);
    UnstructGridModel* three = Models::instance()->open(qln::Str(path + "|3"), nullptr);
    UnstructGridModel* four = Models::instance()->open(qln::Str(path + "|4"), nullptr);
    ASSERT_TRUE(first && three && four);
    const auto caseOf = [](UnstructGridModel* m) {
        // The case is read from the source, because the model itself does not tell which one was
        // opened.
        return dynamic_cast<qln::ug::DataSourceKRFx*>(m->dataSource())->caseId();
    };
    // The archive's first case has id 3, so the bare name and the suffix "|3" lead to the same
    // case.
    EXPECT_EQ(3, caseOf(first)) << "the bare name opens the first case";
    EXPECT_EQ(3, caseOf(three));
    EXPECT_EQ(4, caseOf(four));
    // Both show case 3, yet "app-cases.krfx" and "app-cases.krfx|3" are different cache names, so
    // the file is opened once for each.
    EXPECT_NE(sourceOf(first), sourceOf(three)) << "the cache compares whole names";
    EXPECT_NE(sourceOf(three), sourceOf(four));
}

TEST_F(AppModels, ModelsOfOneFileNameShareASourceUntilTheLastOneCloses)
{
    const std::string path = apptest::krfFile("app-shared", 2);
    UnstructGridModel* a = Models::instance()->open(qln::Str(path), nullptr);
    UnstructGridModel* b = Models::instance()->open(qln::Str(path), nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // This reference keeps the first source alive to the end of the test. Without it a new source
    // could be given the freed address, and the last comparison could not tell the two apart.
    const qln::PtrRef<qln::ug::DataSource> shared = sourceOf(a);
    EXPECT_EQ(shared.p(), sourceOf(b));

    // Model b still uses the source, so the cache entry has to survive; opening c then finds it.
    Models::instance()->close(a);
    UnstructGridModel* c = Models::instance()->open(qln::Str(path), nullptr);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(shared.p(), sourceOf(c)) << "closing one of two keeps the cache entry";

    Models::instance()->close(b);
    // With b and c gone no listed model uses the source, so the entry is dropped even though the
    // reference above still holds the object.
    Models::instance()->close(c);
    UnstructGridModel* d = Models::instance()->open(qln::Str(path), nullptr);
    ASSERT_NE(nullptr, d);
    EXPECT_NE(shared.p(), sourceOf(d)) << "the last close dropped the cache entry";
}

TEST_F(AppModels, AFileWithoutStatesOpensNoModelAndStaysCached)
{
    // Nodes alone: no geometry steps, so no states.
    const std::string path = apptest::tempPath("app-no-states.krf");
    krftest::ModelSpec nodesOnly;
    nodesOnly.nodes = {{1, 4, {}}};
    krftest::WriteFile(path, krftest::WrittenFile("app-no-states-written", true, false,
                                                  [&](KRFParser& w) { krftest::WriteModel(w, nodesOnly); }));
    // The first round reads the file from disk and the second finds it in the cache; both must end
    // with the same message and no model.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        ugtest::UgLogRecorder app("qln.comp.app", zvl::Logger::LL_ERROR);
        ugtest::UgLogRecorder krf("qln.comp.UnstructGrid.krf", zvl::Logger::LL_ERROR);
        EXPECT_EQ(nullptr, Models::instance()->open(qln::Str(path), nullptr)) << attempt;
        EXPECT_EQ(std::vector<std::string>{"Cannot load model. There are no states in the file."}, app.errors())
            << attempt;
        EXPECT_TRUE(krf.errors().empty()) << attempt << ": the second open takes the cached source";
        EXPECT_EQ(0u, Models::instance()->count());
        // Gone from disk: only the cache can serve the second open.
        std::remove(path.c_str());
    }
}

TEST_F(AppModels, AListGoesWholeToTheImportLibraryAndOnlyItsFirstNameIsCached)
{
    const std::string a = apptest::vtkFile("app-list-a.vtk", apptest::vtkHexRowText(1, 0.0));
    const std::string b = apptest::vtkFile("app-list-b.vtk", apptest::vtkHexRowText(1, 10.0));
    // The list becomes one source with a state for each file, cached under the name of the first
    // file alone.
    ASSERT_NE(nullptr, Models::instance()->open(std::vector<qln::Str>{qln::Str(a), qln::Str(b)}, nullptr));
    EXPECT_EQ(2u, qln::app::States::instance()->count());
    // The first name alone finds the cached source of both files.
    ASSERT_NE(nullptr, Models::instance()->open(qln::Str(a), nullptr));
    // Read afresh, the first file would give one state; two states show that the source of the
    // whole list was reused. Code that opens a single name has to expect this while such a model
    // is open.
    EXPECT_EQ(2u, qln::app::States::instance()->count());
}

TEST_F(AppModels, TheImportLibraryTakesKRFxWhenItNamesTheFormat)
{
    const std::string path = apptest::krfxFile("app-routed.krfx");
    // The import library is asked before the built-in KRFx reader, so naming the extension here
    // diverts the file to it. The list of formats is shared by the whole process.
    qln::imp::cae::DataSourceCae::internal_addSupportedFormat({"KRFx", "krfx"});
    ugtest::UgLogRecorder log("qln.comp.ImportCae", zvl::Logger::LL_ERROR);
    EXPECT_EQ(nullptr, Models::instance()->open(qln::Str(path), nullptr)) << "the stand-in reads VTK only";
    // The reset has to come before the second open, which must reach the KRFx reader again, and
    // before other tests that open KRFx files.
    qln::imp::cae::DataSourceCae::internal_resetSupportedFormats();
    EXPECT_FALSE(log.errors().empty());
    // The same name opens now, so the failed attempt left nothing in the cache that would block
    // it.
    EXPECT_NE(nullptr, Models::instance()->open(qln::Str(path), nullptr));
}

TEST_F(AppModels, ReopenKeepsThePlaceAndResetsTheSpec)
{
    const std::string krf = apptest::krfFile("app-reopen", 3);
    const std::string vtk = apptest::vtkFile("app-reopen.vtk", apptest::vtkHexRowText(1, 0.0));
    UnstructGridModel* first = Models::instance()->open(qln::Str(krf), nullptr);
    UnstructGridModel* second = Models::instance()->open(qln::Str(krf), nullptr);
    ASSERT_TRUE(first && second);
    // The second open made index 1 current; going back to 0 lets the later check show that a
    // reopen keeps the current index.
    Models::instance()->setCurrentIndex(0);
    const qln::PtrRef<qln::ug::DataSource> source = sourceOf(first);
    // Two states other than the default are set so that the reset to state 1 can be seen.
    first->modelSpec().setStateIds({2, 3});

    EXPECT_TRUE(Models::instance()->reopen(first, qln::Str(krf), nullptr));
    EXPECT_EQ(source.p(), sourceOf(first)) << "the cached source of its own name";
    EXPECT_EQ(std::vector<int>{1}, first->modelSpec().stateIds());

    // The cast picks the overload taking an index, since a bare 0 could also stand for a null
    // model pointer.
    EXPECT_TRUE(Models::instance()->reopen(size_t(0), qln::Str(vtk), nullptr));
    EXPECT_NE(nullptr, dynamic_cast<qln::imp::cae::DataSourceCae*>(sourceOf(first)));
    EXPECT_EQ(first, Models::instance()->get(0));
    EXPECT_EQ(0u, Models::instance()->currentIndex());

    // A failed reopen leaves the former source with a cleared spec.
    qln::ug::Error error;
    // The spec is cleared before the new file is opened, while the source is replaced only on
    // success. After a failure the model therefore still has its data but names no state to show.
    EXPECT_FALSE(Models::instance()->reopen(size_t(1), qln::Str(apptest::tempPath("app-missing.krf")), &error));
    EXPECT_EQ(qln::ug::Error::ERR_FILE_NOT_FOUND, error.errorCode());
    EXPECT_EQ(source.p(), sourceOf(second));
    EXPECT_TRUE(second->modelSpec().stateIds().empty());
}

TEST_F(AppModels, SecondaryFilesGoOnlyToTheImportLibrarysSources)
{
    const std::string krf = apptest::krfFile("app-secondary", 1);
    const std::string vtk = apptest::vtkFile("app-secondary.vtk", apptest::vtkHexRowText(2, 0.0));
    std::string extra = "# vtk DataFile Version 3.0\nextra\nASCII\nDATASET UNSTRUCTURED_GRID\n";
    // Keeps everything from "POINTS" on under a header of its own, so the secondary file has the
    // same two hexahedra as the primary one.
    extra += apptest::vtkHexRowText(2, 0.0).substr(apptest::vtkHexRowText(2, 0.0).find("POINTS"));
    const std::string more = apptest::vtkFile("app-secondary-more.vtk",
                                              [&] {
                                                  std::string t = extra;
                                                  const size_t at = t.find("Temperature");
                                                  // Replaces the 11 letters of "Temperature", so the
                                                  // file brings a result under a new name and the
                                                  // count of scalars can rise by one.
                                                  return t.replace(at, 11, "Strain");
                                              }());
    {
        ugtest::ContinueAndRecord misuse;
        EXPECT_FALSE(Models::instance()->openSecondary(qln::Str(more), nullptr));
        // GCC and Clang expand NULL to __null, and the recorded condition carries that spelling.
        EXPECT_TRUE(misuse.has("model != __null")) << misuse.all();
    }
    // Makes a KRF model current: secondary files are added to the current model, and this one's
    // source is not the import library's.
    ASSERT_NE(nullptr, Models::instance()->open(qln::Str(krf), nullptr));
    {
        ugtest::UgLogRecorder log("qln.comp.app", zvl::Logger::LL_ERROR);
        qln::ug::Error error;
        EXPECT_FALSE(Models::instance()->openSecondary(qln::Str(more), &error));
        EXPECT_EQ(std::vector<std::string>{"Cannot add result file to model. This is only valid for Cae data sources."},
                  log.errors());
        // This refusal is logged but does not fill the error object, so a caller has to go by the
        // return value.
        EXPECT_EQ(qln::ug::Error::ERR_NOT_SET, error.errorCode());
    }
    UnstructGridModel* model = Models::instance()->open(qln::Str(vtk), nullptr);
    ASSERT_NE(nullptr, model);
    const size_t before = model->dataSource()->directory()->scalarResultInfos().size();
    EXPECT_TRUE(Models::instance()->openSecondary(qln::Str(more), nullptr));
    // The new result is listed in the source's directory right after the call, with no update of
    // the model in between.
    EXPECT_EQ(before + 1, model->dataSource()->directory()->scalarResultInfos().size());
}

TEST_F(AppModels, ClosingMovesTheCurrentIndexByTheRemovalRule)
{
    // These references keep the models alive after they are closed, since the test compares with
    // them and adds one again later.
    std::vector<qln::PtrRef<UnstructGridModel>> models;
    for (int i = 0; i < 3; ++i)
    {
        // An empty model can be listed: add and close work on the list and need no data source.
        models.emplace_back(new UnstructGridModel);
        EXPECT_EQ(static_cast<size_t>(i), Models::instance()->add(models.back().p()));
    }
    Models::instance()->setCurrentIndex(1);
    Models::instance()->close(size_t(0));
    EXPECT_EQ(2u, Models::instance()->count());
    EXPECT_EQ(1u, Models::instance()->currentIndex());
    // Index 1 is unchanged, but the items behind the closed one moved down, so the former third
    // model is now current.
    EXPECT_EQ(models[2].p(), Models::instance()->current());

    Models::instance()->setCurrentIndex(qln::UNDEFINED_SIZE_T);
    EXPECT_EQ(nullptr, Models::instance()->current());
    // This closes the entry at index 0 while none is current. One entry is left, and the removal
    // rule makes it current although it was not chosen.
    Models::instance()->close(models[1].p());
    EXPECT_EQ(models[2].p(), Models::instance()->current()) << "none current: the last one becomes current";
    EXPECT_TRUE(Models::instance()->closeCurrent());
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, Models::instance()->currentIndex());
    EXPECT_TRUE(Models::instance()->closeCurrent()) << "true with nothing to close";

    Models::instance()->add(models[0].p());
    // Null is accepted as the choice of no model and fails no check, unlike a model that is not in
    // the list.
    Models::instance()->setCurrent(nullptr);
    EXPECT_EQ(nullptr, Models::instance()->current());
    Models::instance()->setCurrent(models[0].p());
    EXPECT_EQ(0u, Models::instance()->currentIndex());
}

TEST_F(AppModels, CloseAllLeavesTheCurrentPartIndex)
{
    const std::string krf = apptest::krfFile("app-close-all", 2);
    ASSERT_NE(nullptr, Models::instance()->open(qln::Str(krf), nullptr));
    ASSERT_TRUE(apptest::updateCurrentModel());
    // The file has two parts, so index 1 is a valid choice that differs from the first part.
    qln::app::Parts::instance()->setCurrentIndex(1);
    Models::instance()->closeAll();
    EXPECT_EQ(0u, Models::instance()->count());
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, Models::instance()->currentIndex());
    // Index 1 stays although no model is left, so a current part index alone does not prove that
    // there is a part.
    EXPECT_EQ(1u, qln::app::Parts::instance()->currentIndex());
}

TEST_F(AppModels, AnUpdatedModelAddedMakesItsFirstPartCurrent)
{
    const std::string krf = apptest::krfFile("app-add-updated", 1);
    UnstructGridModel* opened = Models::instance()->open(qln::Str(krf), nullptr);
    ASSERT_NE(nullptr, opened);
    ASSERT_TRUE(apptest::updateCurrentModel());
    // Holds the model across closeAll, so the same updated object can be added again.
    const qln::PtrRef<UnstructGridModel> model = opened;
    Models::instance()->closeAll();
    EXPECT_EQ(0u, Models::instance()->add(model.p()));
    // An opened model has no parts until it is updated, so open sets no current part; this one
    // brings its parts along.
    EXPECT_EQ(0u, qln::app::Parts::instance()->currentIndex());
}

TEST_F(AppModels, SimulationInfoOfListedModels)
{
    EXPECT_EQ(qln::Str(), Models::instance()->currentInfo().filename());
    const std::string krf = apptest::krfFile("app-info", 1);
    UnstructGridModel* model = Models::instance()->open(qln::Str(krf), nullptr);
    ASSERT_NE(nullptr, model);
    // The info comes from the directory of the model's source. Asking by model, by index or for
    // the current model leads to the same record.
    EXPECT_EQ(model->dataSource()->directory()->simulationInfo().filename(), Models::instance()->info(model).filename());
    EXPECT_EQ(Models::instance()->info(size_t(0)).filename(), Models::instance()->currentInfo().filename());
    Models::instance()->setCurrentIndex(qln::UNDEFINED_SIZE_T);
    EXPECT_EQ(qln::Str(), Models::instance()->currentInfo().filename()) << "none current: a default info";
}

TEST_F(AppModels, MisuseFailsItsCheckAndAnswersEmpty)
{
    const qln::PtrRef<UnstructGridModel> unlisted = new UnstructGridModel;
    const qln::PtrRef<UnstructGridModel> bare = new UnstructGridModel;
    // The list holds just this model, which has no data source. Index 1 is thus the first one past
    // the end, and index 0 serves the rows that need a model without a source.
    Models::instance()->add(bare.p());
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* condition;
        // Null where the check gives no text of its own; the loop then compares the condition
        // only.
        const char* message;
    };
    const Case cases[] = {
        {"get past the end", [] { EXPECT_EQ(nullptr, Models::instance()->get(1)); }, "index < count()", nullptr},
        {"info past the end", [] { Models::instance()->info(size_t(5)); }, "index < count()", nullptr},
        {"reopen past the end",
         [] { EXPECT_FALSE(Models::instance()->reopen(size_t(1), qln::Str("x.krf"), nullptr)); }, "index < count()",
         nullptr},
        {"close past the end", [] { Models::instance()->close(size_t(1)); }, "index < count()", nullptr},
        {"set an unlisted model current", [&] { Models::instance()->setCurrent(unlisted.p()); },
         "index != qln::UNDEFINED_SIZE_T", "Model not found : cannot set it as current."},
        {"close an unlisted model", [&] { Models::instance()->close(unlisted.p()); }, "index != qln::UNDEFINED_SIZE_T",
         "Model not found : cannot remove it"},
        {"open an empty list",
         [] { EXPECT_EQ(nullptr, Models::instance()->open(std::vector<qln::Str>(), nullptr)); },
         "filenameArr.size() > 0", "At least one file must be provided."},
        {"current past the end", [] { Models::instance()->setCurrentIndex(3); },
         "index < count() || index == qln::UNDEFINED_SIZE_T", nullptr},
        {"info of a model without source", [] { Models::instance()->info(size_t(0)); }, "source", nullptr},
        {"current info of a model without source", [] { Models::instance()->currentInfo(); }, "source", nullptr},
    };
    for (const Case& c : cases)
    {
        ugtest::ContinueAndRecord misuse;
        // Runs while failed checks are recorded and execution continues, so the answer given after
        // the failed check can be tested as well.
        c.call();
        EXPECT_TRUE(misuse.has(c.condition, c.message ? c.message : "")) << c.what << "\n" << misuse.all();
        // Exactly one failed check means that the call returns after it and does not go on to fail
        // a second one with the bad argument.
        EXPECT_EQ(1u, misuse.count()) << c.what << "\n" << misuse.all();
    }
    // None of the refused calls changed the list or the current index, so every row started from
    // the same state.
    EXPECT_EQ(1u, Models::instance()->count());
    EXPECT_EQ(0u, Models::instance()->currentIndex());
    // The list form with a password takes an empty list without a check.
    ugtest::ContinueAndRecord none;
    // The extra string argument selects another overload; it answers null for the empty list just
    // as the shorter form does, but quietly.
    EXPECT_EQ(nullptr, Models::instance()->open(std::vector<qln::Str>(), qln::Str(), nullptr));
    EXPECT_EQ(0u, none.count());
}
