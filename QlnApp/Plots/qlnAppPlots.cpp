// Plots: the list, and the curves computed into its plots.
//
// A history curve asks the data source directly, one results query per
// state for the one picked item, so the states need not be loaded into the
// model; the query items are built once from the result's mapping. A
// length curve reads the frame the model's last update left: the path
// query runs over the visible surfaces (or the cutting plane) of the
// current frame.
//
// After a failed check that the handler lets pass, each operation goes on
// with its next step; it stops only where a missing plot, model or data
// source would be read.

#include "qlnAppPlots.h"

#include "Plots/qlnAppPlots_p.h"
#include "Component/qlnAppCurrentItem_p.h"
#include "qlnAppAppComponent.h"
#include "qlnAppSelection.h"
#include "qlnAppViews.h"

#include "qlnUgCheck_p.h"
#include "qlnUgCuttingPlane.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgEnums.h"
#include "qlnUgLog_p.h"
#include "qlnUgModelSpec.h"
#include "qlnUgProgress.h"
#include "qlnUgResultInfo.h"
#include "qlnUgResultsQuery.h"
#include "qlnUgResultsQueryItem.h"
#include "qlnUgResultsQueryResult.h"
#include "qlnUgStateGroupInfo.h"
#include "qlnUgStateInfo.h"
#include "qlnUgSurfacePathQuery.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnPltAxisSettings.h"
#include "qlnPltCurve.h"
#include "qlnPltOverlayPlot.h"

#include "qlnConstants.h"
#include "qlnConvert.h"
#include "qlnPtrRef.h"
#include "qlnStr.h"
#include "qlnVisFont.h"

#include "zvlString.h"

#include <cfloat>
#include <utility>
#include <vector>

namespace qln {
namespace app {

namespace {

// Sends the plot errors to one log category, so the messages of both curve computations can be
// filtered together.
#define QLNAPP_PLOT_ERROR(message) QLNUG_LOG_ERROR_ON("qln.comp.app", message)

// The format needs a %1, which takes the result id: id 7 gives "Scalar with id 7 not found in
// results" and so on.
zvl::String plotMessage(const char* format, int resultId)
{
    return zvl::String(format).arg(resultId);
}

// The query items of the hit item for the result's mapping; false for a
// mapping the queries do not know. A hit without the index the mapping
// needs gives no item.
bool plotQueryItems(qln::ug::ResultMapping mapping, const qln::ug::HitItem& hitItem,
                    std::vector<qln::ug::ResultsQueryItem>* items)
{
    // The return value tells only whether the mapping is known. A known mapping whose index is
    // undefined returns true with nothing added, so a caller that needs an item must look at the
    // vector too.
    switch (mapping)
    {
    case qln::ug::PER_NODE:
        if (hitItem.nodeIndex() != qln::UNDEFINED_SIZE_T)
            items->emplace_back(hitItem.itemIndex(), hitItem.nodeIndex());
        return true;
    // The three element mappings share one kind of item, the part item plus the element index; the
    // node index of the hit plays no role here.
    case qln::ug::PER_ELEMENT:
    case qln::ug::PER_ELEMENT_NODE:
    case qln::ug::PER_ELEMENT_SURFACE:
        if (hitItem.elementIndex() != qln::UNDEFINED_SIZE_T)
            items->emplace_back(hitItem.itemIndex(), hitItem.elementIndex());
        return true;
    default: return false;
    }
}

// The states a history curve covers: those of the group that holds the
// model's current state (or the first state) when the source has groups,
// else all of them.
std::vector<qln::ug::StateInfo> plotHistoryStates(const qln::ug::DataSourceDirectory& directory,
                                                  const qln::ug::UnstructGridModel& model)
{
    // With groups {1, 2} and {3, 4} and current state 3, the curve covers states 3 and 4 only.
    // Without groups it covers the whole list.
    const std::vector<qln::ug::StateGroupInfo> groups = directory.stateGroupInfos();
    if (groups.empty()) return directory.stateInfos();
    int currentStateId = model.currentStateId();
    // A model that shows no state yet has a negative id; the first state of the source then picks
    // the group.
    if (currentStateId < 0)
    {
        const std::vector<qln::ug::StateInfo> all = directory.stateInfos();
        if (!all.empty()) currentStateId = all.front().id();
    }
    static_cast<void>(QLNUG_CHECK_AS(currentStateId >= 0, "currentStateId >= 0", nullptr));
    std::vector<qln::ug::StateInfo> states;
    for (const qln::ug::StateGroupInfo& group : groups)
    {
        // The first group with the id wins, and its own order is the order of the curve's points.
        // If no group holds the id, the list stays empty and addHistoryCurve returns null.
        if (!group.hasStateId(currentStateId)) continue;
        states.reserve(group.stateCount());
        for (size_t i = 0; i < group.stateCount(); ++i) states.push_back(directory.findStateInfo(group.stateId(i)));
        break;
    }
    return states;
}

const char* plotXAxisTitle(qln::ug::StateInfo::ReferenceType type)
{
    switch (type)
    {
    case qln::ug::StateInfo::TIME: return "Time";
    case qln::ug::StateInfo::FREQUENCY: return "Frequency";
    case qln::ug::StateInfo::LOAD_CASE: return "LoadCase";
    default: return "State";
    }
}

// Progress is optional: without an instance the call does nothing.
void plotReportProgress(int percentage)
{
    if (qln::ug::Progress* progress = AppComponent::progressInstance()) progress->setProgress(percentage);
}

// Gate for code that reads through model->dataSource(). The model is tested first, so a null one
// is not dereferenced.
bool plotHasModel(const qln::ug::UnstructGridModel* model)
{
    return QLNUG_CHECK_AS(model && model->dataSource(), "model && model->dataSource()", nullptr);
}

} // namespace

Plots* Plots::instance()
{
    static qln::PtrRef<Plots> s_instance;
    if (s_instance.isNull()) s_instance = new Plots;
    return s_instance.p();
}

Plots::Plots() : m_pimpl(new PlotsPrivate) {}

Plots::~Plots() = default;

// Like the other public methods, this forwards to the private part of instance(), not to that of
// the object it is called on, so there is one list for the whole application.
size_t Plots::count() const
{
    return instance()->m_pimpl->count();
}

qln::plt::OverlayPlot* Plots::get(size_t index)
{
    return instance()->m_pimpl->get(index);
}

qln::plt::OverlayPlot* Plots::add()
{
    return instance()->m_pimpl->add();
}

void Plots::add(qln::plt::OverlayPlot* plot)
{
    instance()->m_pimpl->add(plot);
}

bool Plots::remove(size_t index)
{
    return instance()->m_pimpl->remove(index);
}

void Plots::removeAll()
{
    instance()->m_pimpl->removeAll();
}

size_t Plots::index(qln::plt::OverlayPlot* plot)
{
    return instance()->m_pimpl->index(plot);
}

qln::plt::Curve* Plots::addHistoryCurve(size_t plotIndex, const qln::ug::HitItem& hitItem,
                                        const qln::ug::UnstructGridModel* model, int scalarResultId)
{
    return instance()->m_pimpl->addHistoryCurve(plotIndex, hitItem, model, scalarResultId);
}

qln::plt::Curve* Plots::addLengthCurve(size_t plotIndex, const qln::ug::UnstructGridModel* model,
                                       std::vector<qln::Vec3d>* pathPoints)
{
    return instance()->m_pimpl->addLengthCurve(plotIndex, model, pathPoints);
}

size_t PlotsPrivate::count() const
{
    return m_plots.size();
}

// The pointer is borrowed: the list keeps its reference, and a caller that wants the plot to
// outlive its removal needs one of its own.
qln::plt::OverlayPlot* PlotsPrivate::get(size_t index) const
{
    if (!QLNAPP_CHECK_INDEX(index, count())) return nullptr;
    return m_plots[index].p();
}

qln::plt::OverlayPlot* PlotsPrivate::add()
{
    // The plot keeps the font it draws with.
    const qln::PtrRef<qln::vis::Font> font = qln::vis::Font::createNormalFont();
    m_plots.emplace_back(new qln::plt::OverlayPlot(font.p()));
    return m_plots.back().p();
}

// Appends without searching the list, so a plot added twice has two entries.
void PlotsPrivate::add(qln::plt::OverlayPlot* plot)
{
    m_plots.emplace_back(plot);
}

bool PlotsPrivate::remove(size_t index)
{
    if (QLNAPP_CHECK_INDEX(index, count())) internal::appEraseAt(&m_plots, index);
    return true;
}

void PlotsPrivate::removeAll()
{
    m_plots.clear();
}

size_t PlotsPrivate::index(const qln::plt::OverlayPlot* plot) const
{
    // Entries are matched by object, not by content; the lambda hands out the raw pointer behind
    // each reference.
    return internal::appIndexOfObject(m_plots, plot,
                                      [](const qln::PtrRef<qln::plt::OverlayPlot>& entry) { return entry.p(); });
}

// Validates hit, scalar and model, then asks for one value per state and collects the points
// before the plot is touched. A null return therefore leaves the plot's titles and curves as they
// were.
qln::plt::Curve* PlotsPrivate::addHistoryCurve(size_t plotIndex, const qln::ug::HitItem& hitItem,
                                               const qln::ug::UnstructGridModel* model, int scalarResultId)
{
    qln::plt::OverlayPlot* plot = get(plotIndex);
    static_cast<void>(QLNUG_CHECK_AS(plot, "plot", nullptr));
    // One defined index is enough here, because the mapping that decides which one is needed is
    // known only after the scalar has been looked up.
    if (hitItem.nodeIndex() == qln::UNDEFINED_SIZE_T && hitItem.elementIndex() == qln::UNDEFINED_SIZE_T)
    {
        QLNAPP_PLOT_ERROR(zvl::String("Hit item is undefined, cannot add scalar evolution curve to plot"));
        return nullptr;
    }
    if (scalarResultId == -1)
    {
        QLNAPP_PLOT_ERROR(zvl::String("Scalar id is undefined (equal to -1), cannot add scalar evolution curve to plot"));
        return nullptr;
    }
    if (!plotHasModel(model)) return nullptr;
    const qln::ug::DataSourceDirectory* directory = model->dataSource()->directory();
    if (!QLNUG_CHECK_AS(directory, "directory", nullptr)) return nullptr;
    const qln::ug::ResultInfo info = directory->findScalarResultInfo(scalarResultId);
    // The directory answers an unknown scalar with an info whose id is -1.
    if (info.id() == -1)
    {
        QLNAPP_PLOT_ERROR(plotMessage("Scalar with id %1 not found in results, cannot add scalar evolution curve to plot",
                                      scalarResultId));
        return nullptr;
    }
    std::vector<qln::ug::ResultsQueryItem> items;
    if (!plotQueryItems(info.resultMapping(), hitItem, &items))
    {
        QLNAPP_PLOT_ERROR(plotMessage("Scalar with id %1 has unknown mapping, cannot add scalar evolution curve to plot",
                                      scalarResultId));
        return nullptr;
    }
    // The query only reads the source through its data interface.
    qln::ug::ResultsQuery query(const_cast<qln::ug::DataSource*>(model->dataSource()));
    const std::vector<qln::ug::StateInfo> states = plotHistoryStates(*directory, *model);
    // No states means no curve, and this return logs nothing.
    if (states.empty()) return nullptr;
    // The first state's reference type names the axis for the whole curve.
    const char* xTitle = plotXAxisTitle(states.front().referenceType());

    std::vector<double> xValues;
    std::vector<double> yValues;
    xValues.reserve(states.size());
    yValues.reserve(states.size());
    std::vector<qln::ug::ResultsQueryResult> results;
    for (const qln::ug::StateInfo& state : states)
    {
        // The vector is reused for each state; without clearing it, the tests and front() below
        // could see the previous state's value.
        results.clear();
        // A state without a value adds neither x nor y, so both vectors keep the same length and
        // the curve just has one point less.
        if (!query.scalars(scalarResultId, state.id(), hitItem.geometryIndex(), &items, &results) || results.empty())
            continue;
        // A state without a reference value goes one step after the last point kept, or to 0 when
        // it is the first: three such states give 0, 1, 2, and one that follows 2.5 gives 3.5.
        // Skipped states leave no gap in this count.
        double x = state.referenceValue();
        // The largest finite double: the state has no reference value.
        if (x == DBL_MAX) x = xValues.empty() ? 0.0 : xValues.back() + 1.0;
        xValues.push_back(x);
        // The query was given at most one item, so the first result is the one for the hit.
        yValues.push_back(results.front().averageSubItemScalar());
    }
    // The plot was fetched at the start but is first used below, so a null one is caught here.
    if (xValues.empty() || !plot) return nullptr;
    // The titles belong to the plot, not to the curve: a further curve with another scalar
    // replaces them.
    plot->axisSettings()->setXAxisTitle(xTitle);
    plot->axisSettings()->setYAxisTitle(info.name());
    return plot->addCurve(info.name(), std::move(xValues), std::move(yValues));
}

// Works in three stages: it checks the selection and settles point type and scalar, titles the
// plot, then runs the path query and adds the curve. The selection comes from the current view,
// while the surfaces and the frame come from the given model.
qln::plt::Curve* PlotsPrivate::addLengthCurve(size_t plotIndex, const qln::ug::UnstructGridModel* model,
                                              std::vector<qln::Vec3d>* pathPoints)
{
    // The outcome is not used here; the plot is fetched and tested only once the scalar is known,
    // so selection errors are logged first.
    static_cast<void>(QLNUG_CHECK_AS(plotIndex < count(), "plotIndex < count()", nullptr));
    Selection* selection = Views::instance()->currentViewSelection();
    // A missing selection counts as an empty one and ends in the same message.
    const size_t itemCount = selection ? selection->count() : 0;
    if (itemCount == 0)
    {
        QLNAPP_PLOT_ERROR(zvl::String("No items are selected. Cannot add length curve."));
        return nullptr;
    }
    std::vector<qln::ug::HitItem> hitItems;
    hitItems.reserve(itemCount);
    // The items keep their selection order, and the path query receives them in that order.
    for (size_t i = 0; i < itemCount; ++i) hitItems.push_back(selection->get(i));
    // This reference points into the vector, so nothing may be added to hitItems after this line.
    const qln::ug::HitItem& first = hitItems.front();
    for (const qln::ug::HitItem& item : hitItems)
    {
        if (item.itemType() != first.itemType())
        {
            QLNAPP_PLOT_ERROR(zvl::String("All selected items must be on the same item type (cutting plane or part). "
                                          "Cannot add length curve."));
            return nullptr;
        }
    }
    const bool onCuttingPlane = first.itemType() == qln::ug::HitItem::CUTTING_PLANE;
    if (onCuttingPlane)
    {
        // For a cutting plane the item index names the plane, so it must be equal throughout.
        // Parts have no such rule: a path may run over several of them.
        for (const qln::ug::HitItem& item : hitItems)
        {
            if (item.itemIndex() != first.itemIndex())
            {
                QLNAPP_PLOT_ERROR(
                    zvl::String("All selected items must be on the same cutting plane. Cannot add length curve."));
                return nullptr;
            }
        }
    }
    // The selection's item type chooses the kind of path point, with nodes as the default. For
    // cutting planes the choice is overridden further down.
    qln::ug::SurfacePathQuery::PointType pointType = qln::ug::SurfacePathQuery::NODE;
    if (selection->itemType() == Selection::ELEMENT)
        pointType = qln::ug::SurfacePathQuery::ELEMENT;
    else if (selection->itemType() == Selection::COORDINATE)
        pointType = qln::ug::SurfacePathQuery::INTERSECTION_POINT;

    if (!plotHasModel(model)) return nullptr;
    // Stays -1 when no scalar can be found, which the test after both branches turns into an
    // error.
    int resultId = -1;
    if (onCuttingPlane)
    {
        // A selection kept from before a plane was removed names no plane:
        // it has no scalar.
        const qln::ug::CuttingPlane* plane =
            first.itemIndex() < model->cuttingPlaneCount() ? model->cuttingPlane(first.itemIndex()) : nullptr;
        if (plane) resultId = plane->mapScalarResultId();
        // Replaces the choice made from the selection's item type: on a plane the path uses
        // intersection points even when elements were selected.
        pointType = qln::ug::SurfacePathQuery::INTERSECTION_POINT;
    }
    else
    {
        // Only the first item's geometry and part decide the scalar; it is then used along the
        // whole path, also where the path crosses other parts.
        resultId = model->modelSpec().effectiveFringesResultId(first.geometryIndex(), first.partId());
    }
    if (resultId == -1)
    {
        QLNAPP_PLOT_ERROR(zvl::String("Could not determine scalar to plot. Cannot add length curve."));
        return nullptr;
    }

    qln::plt::OverlayPlot* plot = get(plotIndex);
    if (!QLNUG_CHECK_AS(plot, "plot", nullptr)) return nullptr;
    // The plot is changed from here on, so if the path fails below, its new titles remain although
    // no curve is added.
    plot->setTitle(qln::Str("Plot %1").arg(static_cast<unsigned long long>(count())));
    const qln::ug::DataSourceDirectory* directory = model->dataSource()->directory();
    plot->axisSettings()->setYAxisTitle(directory ? directory->findScalarResultInfo(resultId).name() : qln::Str());
    plot->axisSettings()->setXAxisTitle("Length");

    // The steps 20, 50 and 100 are fixed marks around the two query calls, not measured work. When
    // no path is found, 20 is the last value reported.
    plotReportProgress(20);
    // The query reads the model's current frame and changes nothing in it.
    qln::ug::SurfacePathQuery query(const_cast<qln::ug::UnstructGridModel*>(model), model->currentFrameIndex(),
                                    pointType, hitItems);
    std::vector<qln::Vec3d> points;
    // Success is judged by the points, not by the return value: an empty path is the failure.
    static_cast<void>(query.generatePath(&points));
    if (points.empty())
    {
        QLNAPP_PLOT_ERROR(zvl::String(
            "Could not create path on surface along the given selected items. Cannot add length curve."));
        return nullptr;
    }
    plotReportProgress(50);
    std::vector<double> lengths;
    std::vector<double> values;
    static_cast<void>(query.getScalarResultValues(resultId, &lengths, &values));
    plotReportProgress(100);
    // The caller's vector is optional and is written only here, so each earlier null return leaves
    // its content alone. The points are not needed afterwards and can be moved out.
    if (pathPoints) *pathPoints = std::move(points);
    return plot->addCurve("Scalar vs. Length", std::move(lengths), std::move(values));
}

} // namespace app
} // namespace qln
