// Parts and states of the current model: numbering over geometries, the
// name search (also where the state holds fewer parts than its directory
// lists), the state a model shows and choosing another one.

#include "AppMemoryModel.h"
#include "AppTestSupport.h"

#include "qlnAppModels.h"
#include "qlnAppParts.h"
#include "qlnAppStates.h"

#include "qlnUgDataPart.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataState.h"
#include "qlnUgModelSpec.h"

using qln::app::Models;
using qln::app::Parts;
using qln::app::States;

namespace {

// Each test works through the facade singletons Models, Parts and States, which answer for the
// current model, so a model is opened or added first and updated before its parts are asked for.
// One helper opens a file whose parts lie in two geometries; the other builds a model in memory
// and keeps its source in m_source, so that a test can change the directory or add states
// afterwards.
class AppPartsStates : public apptest::AppFacadeTest
{
protected:
    // The two-geometry KRFx model, opened and showing state 1.
    qln::ug::UnstructGridModel* openTwoGeometries(const char* name)
    {
        qln::ug::UnstructGridModel* model = Models::instance()->open(qln::Str(apptest::krfxFile(name)), nullptr);
        EXPECT_NE(nullptr, model);
        // Opening alone lists the states but gives no parts, so the update belongs to the helper.
        // EXPECT is used because the ASSERT macros return without a value and this method has to
        // return the model.
        EXPECT_TRUE(apptest::updateCurrentModel());
        return model;
    }
    // A memory model of one geometry of two parts ("G0 P0", "G0 P1"), added
    // and showing state 1.
    void showMemoryModel()
    {
        m_source = apptest::memorySource(1, 2);
        m_model = new qln::ug::UnstructGridModel;
        m_model->setDataSource(m_source.p());
        // The state has to be in the model's spec before the update, which shows what the spec
        // names.
        m_model->modelSpec().setStateId(1);
        Models::instance()->add(m_model.p());
        EXPECT_TRUE(apptest::updateCurrentModel());
    }

    qln::PtrRef<qln::ug::DataSourceMemory> m_source;
    qln::PtrRef<qln::ug::UnstructGridModel> m_model;
};

} // namespace

TEST_F(AppPartsStates, AnOpenedModelListsItsStatesButShowsNoPartsUntilUpdated)
{
    ASSERT_NE(nullptr, Models::instance()->open(qln::Str(apptest::krfxFile("app-ps-open.krfx")), nullptr));
    EXPECT_EQ(2u, States::instance()->count());
    EXPECT_EQ(nullptr, States::instance()->current());
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, States::instance()->currentIndex());
    EXPECT_EQ(0u, Parts::instance()->count());
    EXPECT_EQ(nullptr, Parts::instance()->current());
    EXPECT_EQ(qln::Str("Load 2"), States::instance()->info(1).name());

    ASSERT_TRUE(apptest::updateCurrentModel());
    EXPECT_EQ(3u, Parts::instance()->count());
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, Parts::instance()->currentIndex());
    // With parts present and none chosen, current() fails a check, while at a count of 0 above it
    // simply answered null. The recorder is made just before the call that is meant to fail, so it
    // does not cover the lines before it.
    ugtest::ContinueAndRecord misuse;
    EXPECT_EQ(nullptr, Parts::instance()->current());
    EXPECT_TRUE(misuse.has("m_currentIndex != qln::UNDEFINED_SIZE_T")) << misuse.all();
}

TEST_F(AppPartsStates, PartsAreNumberedGeometryAfterGeometry)
{
    openTwoGeometries("app-ps-numbers.krfx");
    Parts* parts = Parts::instance();
    ASSERT_EQ(3u, parts->count());
    // Numbers run on across geometries: geometry 0 holds numbers 0 and 1, so the first part of
    // geometry 1 gets 2. In each row the part id differs from the number (1 for 0, 2 for 1, 7 for
    // 2), so a mix-up of the two would show.
    const struct
    {
        size_t number;
        int partId;
        size_t geometry;
        const char* name;
    } expected[] = {{0, 1, 0, "Frame"}, {1, 2, 0, "Bolts"}, {2, 7, 1, "Shell"}};
    for (const auto& e : expected)
    {
        qln::ug::DataPart* part = parts->get(e.number);
        ASSERT_NE(nullptr, part) << e.number;
        EXPECT_EQ(e.partId, part->partId()) << e.number;
        EXPECT_EQ(e.geometry, parts->geometryIndex(e.number)) << e.number;
        EXPECT_EQ(e.geometry, parts->geometryIndex(part)) << e.number;
        EXPECT_EQ(e.number, parts->indexOf(part)) << e.number;
        EXPECT_EQ(qln::Str(e.name), parts->info(e.number).name()) << e.number;
        EXPECT_EQ(part, parts->get(qln::Str(e.name))) << e.name;
    }
    parts->setCurrent(parts->get(2));
    EXPECT_EQ(2u, parts->currentIndex());
    EXPECT_EQ(qln::Str("Shell"), parts->currentInfo().name());
    // The question mark stands for one character, so of the three names only "Shell" fits.
    EXPECT_EQ(parts->get(2), parts->get(qln::Str("Sh?ll")));
    EXPECT_EQ(nullptr, parts->get(qln::Str("Nothing*"))) << "no match, no check";
    const qln::PtrRef<qln::ug::DataPart> stranger = new qln::ug::DataPart(1);
    // Asking for the number of a part the model does not hold is allowed and answers
    // UNDEFINED_SIZE_T; making such a part current is what fails a check, as the last test shows.
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, parts->indexOf(stranger.p()));
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, parts->geometryIndex(stranger.p()));
}

TEST_F(AppPartsStates, APatternOfTwoPartsFailsItsCheck)
{
    openTwoGeometries("app-ps-two.krfx");
    ugtest::ContinueAndRecord misuse;
    // "Frame" has no l, so two names match, the smallest number that breaks foundCount < 2. The
    // answer is null, not the first match.
    EXPECT_EQ(nullptr, Parts::instance()->get(qln::Str("*l*")));  // Shell and Bolts
    EXPECT_TRUE(misuse.has("foundCount < 2", "Found multiple part names sharing the given pattern.")) << misuse.all();
}

// The directory lists more parts than the shown state holds: those names
// stand for no part there (the positions are checked before a part is
// taken, so nothing is read past the geometry's list).
TEST_F(AppPartsStates, ANameTheShownStateDoesNotHoldFindsNoPart)
{
    showMemoryModel();
    m_source->directory()->setPartInfo(0, qln::ug::PartInfo(9, qln::Str("Ghost")));
    // These two lines make sure of the gap the test is about: three names listed, two parts held.
    ASSERT_EQ(3u, m_source->directory()->partInfos(0).size());
    ASSERT_EQ(2u, Parts::instance()->count());
    ugtest::ContinueAndRecord misuse;
    EXPECT_EQ(nullptr, Parts::instance()->get(qln::Str("Ghost")));
    EXPECT_EQ(Parts::instance()->get(1), Parts::instance()->get(qln::Str("G0 P1")));
    EXPECT_EQ(0u, misuse.count()) << misuse.all();
}

TEST_F(AppPartsStates, ChoosingAStateShowsItAlone)
{
    qln::ug::UnstructGridModel* model = openTwoGeometries("app-ps-choose.krfx");
    States* states = States::instance();
    EXPECT_EQ(0u, states->currentIndex());
    EXPECT_EQ(1, states->currentInfo().id());
    states->setCurrentIndex(1);
    // The choice replaces the list of shown states, giving {2} and not {1, 2}. It also brings the
    // model up to date: current() below answers with state 2 though the test asks for no update.
    EXPECT_EQ(std::vector<int>{2}, model->modelSpec().stateIds());
    EXPECT_EQ(1u, states->currentIndex());
    ASSERT_NE(nullptr, states->current());
    EXPECT_EQ(2, states->current()->id());
    EXPECT_EQ(qln::Str("Load 2"), states->currentInfo().name());

    // By id alone, whatever the name.
    const qln::ug::StateInfo renamed(1, qln::Str("Other name"), 0.0);
    EXPECT_EQ(0u, states->indexOf(renamed));
    states->setCurrentInfo(renamed);
    EXPECT_EQ(0u, states->currentIndex());
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, states->indexOf(qln::ug::StateInfo(9, qln::Str("x"), 0.0)));

    EXPECT_EQ(2, states->info(qln::Str("* 2")).id());
    EXPECT_EQ(-1, states->info(qln::Str("none")).id()) << "no match, no check";
    ugtest::ContinueAndRecord misuse;
    // This pattern fits both states, so the search fails its check and answers with the same id -1
    // as a search without a match.
    EXPECT_EQ(-1, states->info(qln::Str("Load ?")).id());
    EXPECT_TRUE(misuse.has("foundCount < 2", "Found multiple states sharing the given pattern.")) << misuse.all();
}

TEST_F(AppPartsStates, ThePartNumberStaysWhenTheShownStateChanges)
{
    showMemoryModel();
    // State 2 holds one part where state 1 holds two.
    ASSERT_TRUE(m_source->addState(apptest::memoryState(2, 1, 1, 0).p()));
    m_source->updateDirectoryFromStates();
    // Number 1 is the last part of state 1 and one past the end for state 2, whose only part is
    // number 0.
    Parts::instance()->setCurrentIndex(1);
    States::instance()->setCurrentIndex(1);
    ASSERT_EQ(1u, Parts::instance()->count());
    // The number is kept although it is out of range now, so code that changes the state has to
    // compare currentIndex() with count() before it calls current().
    EXPECT_EQ(1u, Parts::instance()->currentIndex()) << "the host sets it again";
    ugtest::ContinueAndRecord misuse;
    EXPECT_EQ(nullptr, Parts::instance()->current());
    EXPECT_TRUE(misuse.has("index < count()")) << misuse.all();
}

TEST_F(AppPartsStates, MisuseFailsItsCheckAndAnswersEmpty)
{
    openTwoGeometries("app-ps-misuse.krfx");
    const qln::PtrRef<qln::ug::DataPart> stranger = new qln::ug::DataPart(1);
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* condition;
        const char* message;
    };
    // The indices are the first ones out of range: 3 with three parts, 2 with two states. Parts
    // accept UNDEFINED_SIZE_T as the current index, meaning no part is chosen; the condition for
    // states has no such exception. The size_t casts pick the overload of info() that takes an
    // index, beside the one that takes a name.
    const Case cases[] = {
        {"part past the end", [] { EXPECT_EQ(nullptr, Parts::instance()->get(3)); }, "index < count()", nullptr},
        {"part info past the end", [] { EXPECT_EQ(-1, Parts::instance()->info(size_t(3)).id()); }, "index < count()",
         nullptr},
        {"current part past the end", [] { Parts::instance()->setCurrentIndex(3); },
         "index < count() || index == qln::UNDEFINED_SIZE_T", nullptr},
        {"unlisted part current", [&] { Parts::instance()->setCurrent(stranger.p()); },
         "index != qln::UNDEFINED_SIZE_T", "Part not found : cannot set it as current."},
        {"state info past the end", [] { EXPECT_EQ(-1, States::instance()->info(size_t(2)).id()); },
         "index < count()", nullptr},
        {"state past the end", [] { States::instance()->setCurrentIndex(2); }, "index < count()", nullptr},
        {"unlisted state", [] { States::instance()->setCurrentInfo(qln::ug::StateInfo(9, qln::Str("x"), 0.0)); },
         "index != qln::UNDEFINED_SIZE_T", nullptr},
    };
    for (const Case& c : cases)
    {
        // A fresh recorder for each case, so that a check failed by one call cannot satisfy the
        // next.
        ugtest::ContinueAndRecord misuse;
        c.call();
        EXPECT_TRUE(misuse.has(c.condition, c.message ? c.message : "")) << c.what << "\n" << misuse.all();
    }
    EXPECT_EQ(0u, States::instance()->currentIndex()) << "a refused choice changes nothing";
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, Parts::instance()->currentIndex());
}
