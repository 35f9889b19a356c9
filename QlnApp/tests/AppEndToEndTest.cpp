// One road through the facades for each format: open a KRF, a KRFx and a
// legacy VTK file, switch between them, update, follow parts, states,
// results and a view's selection, reopen one from another file and close
// them all.

#include "AppTestSupport.h"

#include "qlnAppModels.h"
#include "qlnAppParts.h"
#include "qlnAppResults.h"
#include "qlnAppSelection.h"
#include "qlnAppStates.h"
#include "qlnAppViews.h"

#include "qlnUgDataPart.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataState.h"

#include "qlnVisView.h"

using qln::app::Models;
using qln::app::Parts;
using qln::app::Results;
using qln::app::States;
using qln::app::Views;

namespace {

// Adds nothing to the shared facade fixture; it gives these tests a suite name of their own.
class AppEndToEnd : public apptest::AppFacadeTest
{
};

} // namespace

TEST_F(AppEndToEnd, ThreeFormatsOpenSwitchReopenAndClose)
{
    const std::string krf = apptest::krfFile("app-e2e", 3);
    // The suffix after the bar picks case 4 of the archive; it belongs to the name passed to open,
    // not to the file on disk.
    const std::string krfx = apptest::krfxFile("app-e2e.krfx") + "|4";
    const std::string vtkA = apptest::vtkFile("app-e2e-a.vtk", apptest::vtkHexRowText(3, 0.0));
    const std::string vtkB = apptest::vtkFile("app-e2e-b.vtk", apptest::vtkHexRowText(3, 100.0));
    qln::ug::UnstructGridModel* krfModel = Models::instance()->open(qln::Str(krf), nullptr);
    qln::ug::UnstructGridModel* krfxModel = Models::instance()->open(qln::Str(krfx), nullptr);
    // Two files in one list make one model with two states, one for each file, which is why the
    // table below expects 2 states and 1 part.
    qln::ug::UnstructGridModel* vtkModel =
        Models::instance()->open(std::vector<qln::Str>{qln::Str(vtkA), qln::Str(vtkB)}, nullptr);
    ASSERT_TRUE(krfModel && krfxModel && vtkModel);
    // The new view becomes the current one, and the selection asked for near the end is that
    // view's.
    Views::instance()->add();

    const struct
    {
        qln::ug::UnstructGridModel* model;
        size_t states;
        size_t parts;
    } roads[] = {{krfModel, 3, 2}, {krfxModel, 2, 3}, {vtkModel, 2, 1}};
    for (const auto& road : roads)
    {
        // States, parts and results follow the current model, so it has to be switched before any
        // of them is asked.
        Models::instance()->setCurrent(road.model);
        // Parts are counted from a model that has been updated; one that is just opened has none
        // to show yet.
        ASSERT_TRUE(apptest::updateCurrentModel());
        EXPECT_EQ(road.states, States::instance()->count());
        EXPECT_EQ(road.parts, Parts::instance()->count());
        Parts::instance()->setCurrentIndex(0);
        ASSERT_NE(nullptr, Parts::instance()->current());
        // Choosing a state updates the model at once, so the results below are read from the
        // second state without another update call. Each road has at least two states, which keeps
        // index 1 in range.
        States::instance()->setCurrentIndex(1);
        EXPECT_EQ(1u, States::instance()->currentIndex());
        ASSERT_NE(nullptr, States::instance()->current());
        EXPECT_GT(Results::instance()->count(), 0u);
        const qln::ug::ResultInfo scalar = Results::instance()->scalarInfo(size_t(0));
        // The info is used to look up values next, so an invalid one ends the test here.
        ASSERT_TRUE(scalar.isValid());
        EXPECT_NE(nullptr, Results::instance()->currentDataPartScalar(scalar)) << scalar.name().toStdString();
    }
    // The second VTK state's temperatures start at 100.
    Models::instance()->setCurrent(vtkModel);
    const qln::ug::DataPartScalar* temperature =
        Results::instance()->currentDataPartScalar(Results::instance()->scalarInfo(qln::Str("Temperature")));
    ASSERT_NE(nullptr, temperature);
    EXPECT_EQ(100.0, temperature->value(0));

    qln::app::Selection* selection = Views::instance()->currentViewSelection();
    ASSERT_NE(nullptr, selection);
    qln::ug::HitItem hit;
    hit.setStateId(States::instance()->current()->id());
    EXPECT_EQ(1u, selection->add(hit));

    // The KRFx model reloads from the KRF file in its place.
    EXPECT_TRUE(Models::instance()->reopen(krfxModel, qln::Str(krf), nullptr));
    EXPECT_EQ(krfxModel, Models::instance()->get(1));
    EXPECT_EQ(krfModel->dataSource(), krfxModel->dataSource()) << "the cached source of the KRF file";
    Models::instance()->setCurrent(krfxModel);
    // The test runs no update after the reopen, so the 3 comes from the new source's list of
    // states and not from a state that was loaded.
    EXPECT_EQ(3u, States::instance()->count());

    // Closes the reopened model, which was made current above; the other two are still listed and
    // are closed through their pointers.
    EXPECT_TRUE(Models::instance()->closeCurrent());
    EXPECT_EQ(2u, Models::instance()->count());
    Models::instance()->close(krfModel);
    Models::instance()->close(vtkModel);
    EXPECT_EQ(0u, Models::instance()->count());
    EXPECT_EQ(0u, States::instance()->count());
    EXPECT_EQ(0u, Parts::instance()->count());
}
