// The application layer: the process-wide models, parts, states, views
// with their selections, results with results defined by operators and a
// host function, plots with a history curve, and situations with their
// recovery copy, export and import.

#include "Host.h"

#include "qlnAppAppComponent.h"
#include "qlnAppMathFunctionCallBack.h"
#include "qlnAppModels.h"
#include "qlnAppParts.h"
#include "qlnAppPlots.h"
#include "qlnAppResultOperators.h"
#include "qlnAppResults.h"
#include "qlnAppSelection.h"
#include "qlnAppSituations.h"
#include "qlnAppStates.h"
#include "qlnAppViewInfo.h"
#include "qlnAppViews.h"

#include "qlnPltCurve.h"
#include "qlnPltOverlayPlot.h"

#include "qlnUgDataPart.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataState.h"
#include "qlnUgError.h"
#include "qlnUgHitItem.h"
#include "qlnUgModelSpec.h"
#include "qlnUgPartInfo.h"
#include "qlnUgProgress.h"
#include "qlnUgResultInfo.h"
#include "qlnUgSimulationInfo.h"
#include "qlnUgSituation.h"
#include "qlnUgStateInfo.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnPtrRef.h"
#include "qlnVisView.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace host {
namespace {

// The square root of every value, as a host function of the layer.
class SquareRoot : public qln::app::MathFunctionCallBack
{
public:
    SquareRoot() : MathFunctionCallBack("sqrt") {}
    // A negative value gives NaN, which would fail the comparison with a tolerance further down,
    // so the example relies on a first pressure value that is not negative.
    double evaluate(double value) override { return std::sqrt(value); }
};

// Shows nothing and never asks for an abort, so no operation of the layer is cut short by it.
class Silent : public qln::ug::Progress
{
public:
    void setProgress(int) override {}
    bool isAbortRequested() override { return false; }
};

} // namespace

// Works through the layer's process-wide objects in the order they depend on each other: the model
// has to be open before its parts and states can be current, and the picked node and the pressure
// found on the way are used again for the history curve. The end of the function empties the layer
// again.
void useApplication(Run& run)
{
    using namespace qln::app;
    Silent progress;
    AppComponent::setProgressInstance(&progress);
    run.check(AppComponent::isInitialized() && AppComponent::progressInstance() == &progress,
              "the application layer is up and holds the host's progress");

    Models* models = Models::instance();
    qln::ug::Error error;
    qln::ug::UnstructGridModel* model = models->open(qln::Str(run.krfFile.c_str()), &error);
    if (!run.check(model && models->count() == 1 && models->current() == model, "the layer opens the sample"))
        return;
    // These three states are what later checks count: three entries in the state list and three
    // values in the history curve.
    model->modelSpec().setStateIds({1, 2, 3});
    model->modelSpec().setFringesResultId(5);
    run.check(model->updateVisualization(qln::ug::UnstructGridModel::FULL_UPDATE, nullptr, &error),
              "the layer's model updates");
    const qln::ug::SimulationInfo simulation = models->currentInfo();
    run.check(models->indexOf(model) == 0 && !simulation.filename().isEmpty(), "the layer knows the model's file");

    Parts* parts = Parts::instance();
    // Positions start at 0 while ids come from the file, so position 0 holds the part with id 1.
    // In the same way, state position 2 below selects the state with id 3.
    parts->setCurrentIndex(0);
    const qln::ug::PartInfo part = parts->currentInfo();
    run.check(parts->count() == 2 && parts->current() != nullptr && part.id() == 1 && parts->geometryIndex(size_t(0)) == 0,
              "the layer lists the model's parts");
    States* states = States::instance();
    states->setCurrentIndex(2);
    run.check(states->count() == 3 && states->currentInfo().name() == qln::Str("Final") &&
                  model->currentStateId() == 3 && states->current() != nullptr,
              "the layer moves the model to its last state");

    Views* views = Views::instance();
    qln::PtrRef<qln::vis::View> view = views->add();
    views->setCurrent(view.p());
    // Taken only to use the type; nothing is checked on it.
    const ViewInfo info = views->currentViewInfo();
    (void)info;
    // The selection belongs to the current view, so the new view has to be made current before
    // this call.
    Selection* selection = views->currentViewSelection();
    selection->enableMultiSelection(true);
    selection->setItemType(Selection::NODE);
    qln::ug::HitItem node;
    // Describes the pick by hand: state id 3 and frame index 2 match the state made current above,
    // and part id 1 is the model's first part. The item and node indices count from 0.
    node.setStateId(3);
    node.setFrameIndex(2);
    node.setPartId(1);
    node.setItemIndex(0);
    node.setNodeIndex(1);
    run.check(views->count() == 1 && selection->add(node) == 1 && selection->get(0).nodeIndex() == 1,
              "the current view's selection keeps a picked node");

    // Results: the listed ones, then ones defined from them.
    Results* results = Results::instance();
    const qln::ug::ResultInfo pressure = results->scalarInfo("Pressure");
    qln::ug::DataResultScalar* values = results->currentDataResultScalar(pressure);
    run.check(pressure.isValid() && results->scalarCount() >= 1 && values != nullptr &&
                  results->currentDataPartScalar(pressure) != nullptr,
              "the layer finds the pressure and its values in the current state");
    // Handed over by address, so it has to live as long as the result that calls it. That result
    // is removed again before this function returns.
    SquareRoot squareRoot;
    const qln::ug::ResultInfo doubled = pressure * 2.0;
    const qln::ug::ResultInfo root = createMathFunctionResult(pressure, &squareRoot);
    const qln::ug::ResultInfo highest = maxValue(pressure, false);
    // Added under a name, by which it is looked up below; the square root is added without one and
    // is found through its ResultInfo.
    results->add(doubled, "Twice the pressure");
    results->add(root);
    results->add(highest);
    qln::ug::DataResultScalar* doubledValues = results->currentDataResultScalar("Twice the pressure");
    qln::ug::DataResultScalar* rootValues = results->currentDataResultScalar(root);
    // A first pressure of 9 would have to give 18 and 3. Doubling is exact in binary and is
    // compared for equality, while the square root is rounded and gets a tolerance. The pointers
    // are tested first, since a result that cannot be computed may have no values to read.
    run.check(doubledValues && rootValues && values &&
                  doubledValues->part(0)->value(0) == 2.0 * values->part(0)->value(0) &&
                  std::fabs(rootValues->part(0)->value(0) - std::sqrt(values->part(0)->value(0))) < 1e-9,
              "results defined by an operator and a host function compute");
    results->remove(root);

    // A history curve of the picked node's pressure through the states.
    Plots* plots = Plots::instance();
    qln::plt::OverlayPlot* plot = plots->add();
    // Without a plot the curve stays null, and the check below reports the failure instead of the
    // code using a null plot.
    qln::plt::Curve* history =
        plot ? plots->addHistoryCurve(plots->index(plot), selection->get(0), model, pressure.id()) : nullptr;
    run.check(plots->count() == 1 && history && history->valueCount() == 3, "a history curve has a value per state");

    // Situations of the current model and view.
    Situations* situations = Situations::instance();
    qln::PtrRef<qln::ug::Situation> now = situations->captureCurrent();
    situations->add(now.p());
    // The folder has to be known before the recovery copy is saved to it and looked for there.
    situations->setRecoveryFolder(run.path("recovery"));
    situations->captureRecovery();
    situations->saveRecovery();
    // The export takes plain pointers, so this list owns nothing; the situation has to stay in the
    // layer until the export is done.
    const std::vector<const qln::ug::Situation*> listed{situations->situation(0)};
    situations->exportSituations(listed, run.path("situations.zip"));
    // Imported situations are only returned, not added to the layer: the count checked below is
    // still 1 after the import.
    const std::vector<qln::PtrRef<qln::ug::Situation>> imported = situations->importSituations(run.path("situations.zip"));
    run.check(now.notNull() && situations->situationsCount() == 1 && situations->recoverySituationExists() &&
                  situations->loadRecovery().notNull() && imported.size() == 1,
              "situations are captured, kept for recovery, exported and imported");
    std::printf("application layer: %zu model, %zu parts, %zu states, %zu results, %zu situation\n", models->count(),
                parts->count(), states->count(), results->count(), situations->situationsCount());

    // The layer outlives this function, so everything added is taken out again. The counts are
    // printed before this, and the models are closed last because the curve, the results and the
    // situation were made from them.
    situations->removeRecovery();
    situations->removeAll();
    plots->removeAll();
    results->removeAll();
    views->remove(view.p());
    models->closeAll();
    // The progress object is a local of this function, so the layer lets go of it once the last
    // call that might report to it is over.
    AppComponent::setProgressInstance(nullptr);
}

} // namespace host
