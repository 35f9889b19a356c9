// Plots: the list, history curves over the states of a bar whose values
// are known at every node and element (with and without state groups), and
// length curves along the current view's selection over the bar's surface
// and over a cutting plane, checked against the path query run directly.

#include "AppBarSource.h"
#include "AppHistoryModel.h"
#include "AppTestSupport.h"

#include "qlnAppAppComponent.h"
#include "qlnAppModels.h"
#include "qlnAppPlots.h"
#include "qlnAppSelection.h"
#include "qlnAppViews.h"

#include "qlnUgCuttingPlane.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgHitItem.h"
#include "qlnUgModelSpec.h"
#include "qlnUgProgress.h"
#include "qlnUgResultInfo.h"
#include "qlnUgStateGroupInfo.h"
#include "qlnUgStateInfo.h"
#include "qlnUgSurfacePathQuery.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnPltAxisSettings.h"
#include "qlnPltCurve.h"
#include "qlnPltOverlayPlot.h"

#include "qlnConstants.h"
#include "qlnPtrRef.h"
#include "qlnVisFont.h"

#include "zvlLogger.h"

#include <cfloat>
#include <string>
#include <vector>

using qln::app::Plots;
using qln::app::Selection;
using qln::ug::HitItem;
using qln::ug::StateInfo;

namespace {

// Plots is one list shared by all tests and the progress object is a static setting of
// AppComponent, so the fixture clears both before and after each test. SetUp() runs once per test,
// so tests that loop over cases call resetFacades() and removeAll() themselves at the start of
// each pass.
class AppPlots : public apptest::AppFacadeTest
{
protected:
    void SetUp() override
    {
        apptest::AppFacadeTest::SetUp();
        Plots::instance()->removeAll();
        qln::app::AppComponent::setProgressInstance(nullptr);
    }
    void TearDown() override
    {
        Plots::instance()->removeAll();
        // Tests hand over the address of a local progress object, which is already destroyed when
        // TearDown() runs, so the pointer has to be dropped here.
        qln::app::AppComponent::setProgressInstance(nullptr);
        apptest::AppFacadeTest::TearDown();
    }

    // The current model over a native file of the history model's states;
    // updated to `shownState` when it is not -1 (the model's current
    // state), else left without frames.
    qln::ug::UnstructGridModel* historyModel(int stateCount, int shownState)
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and a counter make up the file name, since tests that loop ask for a new
        // file in each pass. The counter starts at 0 again with each test's fixture, so it is the
        // test's name that keeps the files of two tests apart.
        const std::string file =
            apptest::historyFile(std::string("history-") + info->name() + "-" + std::to_string(++m_files), stateCount);
        qln::ug::UnstructGridModel* model = qln::app::Models::instance()->open(file.c_str(), nullptr);
        EXPECT_NE(model, nullptr);
        // EXPECT does not stop the helper, so a failed open has to be kept away from the lines
        // that read through the model.
        if (model && shownState != -1)
        {
            model->modelSpec().setStateId(shownState);
            EXPECT_TRUE(apptest::updateCurrentModel());
        }
        return model;
    }
    // Reads through the current model, so a model must have been opened before the call. Changes
    // made here, such as other reference values or state groups, are seen by a history curve added
    // afterwards, without an update of the model.
    qln::ug::DataSourceDirectory* directory()
    {
        return qln::app::Models::instance()->current()->dataSource()->directory();
    }

    int m_files = 0;
};

// Node and element are indices from 0, and either may be UNDEFINED_SIZE_T to make a hit that lacks
// it. The state id stays 1 whatever state is shown: the history tests with groups use such a hit
// with state 4 shown and still expect states 3, 4 and 5.
HitItem barHit(size_t nodeIndex, size_t elementIndex)
{
    HitItem hit;
    hit.setItemType(HitItem::PART);
    hit.setStateId(1);
    hit.setFrameIndex(0);
    hit.setGeometryIndex(0);
    hit.setPartId(apptest::BAR_PART_ID);
    hit.setItemIndex(0);
    hit.setNodeIndex(nodeIndex);
    hit.setElementIndex(elementIndex);
    return hit;
}

// A hit on the first part of the first geometry (the history model's
// quads).
HitItem partHit(size_t nodeIndex, size_t elementIndex)
{
    HitItem hit = barHit(nodeIndex, elementIndex);
    hit.setPartId(1);
    return hit;
}

// A null curve gives an empty list, so a case that expects no curve can compare with {} without
// reading through null. Where null and an empty curve must be told apart, the tests check the
// pointer as well.
std::vector<double> xsOf(const qln::plt::Curve* curve)
{
    return curve ? curve->xValues() : std::vector<double>();
}

std::vector<double> ysOf(const qln::plt::Curve* curve)
{
    return curve ? curve->yValues() : std::vector<double>();
}

} // namespace

TEST_F(AppPlots, ListKeepsPlotsByIdentity)
{
    Plots* plots = Plots::instance();
    qln::plt::OverlayPlot* first = plots->add();
    qln::plt::OverlayPlot* second = plots->add();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(plots->count(), 2u);
    EXPECT_EQ(plots->index(second), 1u);
    // Removal closes the gap: the second plot moves from index 1 to 0.
    EXPECT_TRUE(plots->remove(0));
    EXPECT_EQ(plots->index(second), 0u);
    EXPECT_EQ(plots->get(0), second);

    // A plot of the host's: the list holds its own reference.
    const qln::PtrRef<qln::vis::Font> font = qln::vis::Font::createNormalFont();
    qln::PtrRef<qln::plt::OverlayPlot> own = new qln::plt::OverlayPlot(font.p());
    // The count is taken before the plot is added and compared as a difference, so the test does
    // not depend on how many references there are at the start.
    const int before = own->refCount();
    plots->add(own.p());
    // The same plot may be in the list twice. Each entry holds a reference, hence before + 2, and
    // index() answers with the first entry: the list is now second, own, own, so 1.
    plots->add(own.p());
    EXPECT_EQ(own->refCount(), before + 2);
    EXPECT_EQ(plots->index(own.p()), 1u);
    // Made the same way as the plot in the list but another object, so it is not found: the list
    // compares pointers, not contents.
    qln::PtrRef<qln::plt::OverlayPlot> stranger = new qln::plt::OverlayPlot(font.p());
    EXPECT_EQ(plots->index(stranger.p()), qln::UNDEFINED_SIZE_T);
    plots->removeAll();
    EXPECT_EQ(plots->count(), 0u);
    EXPECT_EQ(own->refCount(), before);
}

TEST_F(AppPlots, IndexPastTheEndFailsItsCheck)
{
    Plots* plots = Plots::instance();
    plots->add();
    plots->add();
    // The model is not updated and has no frames; a history curve does not need any.
    qln::ug::UnstructGridModel* model = historyModel(1, -1);
    // The last plot is the boundary that works.
    EXPECT_EQ(plots->get(1), plots->get(plots->count() - 1));
    EXPECT_NE(plots->addHistoryCurve(1, partHit(5, 1), model, 1), nullptr);

    ugtest::ContinueAndRecord misuse;
    EXPECT_EQ(plots->get(2), nullptr);
    EXPECT_UG_CHECK(misuse, "index < count()", "");
    misuse.clear();
    // remove() answers true here as well, so it is the unchanged count that shows nothing was
    // removed.
    EXPECT_TRUE(plots->remove(2));
    EXPECT_EQ(plots->count(), 2u);
    EXPECT_UG_CHECK(misuse, "index < count()", "");
    misuse.clear();
    // Two checks fail in one call: the lookup of the plot refuses the index, and the null it
    // answers then fails the check on the plot itself.
    EXPECT_EQ(plots->addHistoryCurve(2, partHit(5, 1), model, 1), nullptr);
    EXPECT_UG_CHECK(misuse, "index < count()", "");
    EXPECT_UG_CHECK(misuse, "plot", "");
    // The one curve is the one added at index 1 before the misuse.
    EXPECT_EQ(plots->get(0)->curveCount() + plots->get(1)->curveCount(), 1u);
}

// x from the states' reference values (the previous x + 1 where a state
// has none), the x title from the first state's kind, y the picked item's
// value in each state.
TEST_F(AppPlots, HistoryCurveFollowsTheStatesReferenceValues)
{
    const double none = DBL_MAX;
    struct Case
    {
        const char* name;
        std::vector<StateInfo::ReferenceType> types;
        std::vector<double> values;
        std::vector<double> xs;
        const char* xTitle;
    };
    // The value decides whether a state has a reference, not its kind: the third frequency state
    // has the kind but DBL_MAX as value, so it gets 10 + 1 = 11. A first state without a value
    // starts at 0, so {none, 4, none} gives 0, 4, 5. The title looks at the first state alone,
    // which is why that last case is titled "State" although a time follows.
    const Case cases[] = {
        {"times", {StateInfo::TIME, StateInfo::TIME, StateInfo::TIME}, {0.0, 0.5, 1.0}, {0.0, 0.5, 1.0}, "Time"},
        {"no references",
         {StateInfo::NO_REFERENCE, StateInfo::NO_REFERENCE, StateInfo::NO_REFERENCE},
         {none, none, none},
         {0.0, 1.0, 2.0},
         "State"},
        {"frequencies, the last without",
         {StateInfo::FREQUENCY, StateInfo::FREQUENCY, StateInfo::FREQUENCY},
         {5.0, 10.0, none},
         {5.0, 10.0, 11.0},
         "Frequency"},
        {"load cases first", {StateInfo::LOAD_CASE, StateInfo::TIME, StateInfo::TIME}, {1.0, 2.0, 3.0}, {1.0, 2.0, 3.0},
         "LoadCase"},
        {"a plain first state, a time after it",
         {StateInfo::NO_REFERENCE, StateInfo::TIME, StateInfo::TIME},
         {none, 4.0, none},
         {0.0, 4.0, 5.0},
         "State"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        apptest::resetFacades();
        Plots::instance()->removeAll();
        qln::plt::OverlayPlot* plot = Plots::instance()->add();
        qln::ug::UnstructGridModel* model = historyModel(3, -1);
        // The file's own references are replaced before the curve is added. State ids start at 1
        // and the table's indices at 0, hence s + 1.
        for (int s = 0; s < 3; ++s) directory()->setStateInfo(StateInfo(s + 1, "state", c.types[s], c.values[s]));
        // Scalar 1 at node 5 is 10 * state id + 5.
        const qln::plt::Curve* curve = Plots::instance()->addHistoryCurve(0, partHit(5, 1), model, 1);
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(xsOf(curve), c.xs);
        // The y values are the same in all cases, 10 * 1 + 5 = 15 up to 35, since the references
        // only move the points along x.
        EXPECT_EQ(ysOf(curve), (std::vector<double>{15.0, 25.0, 35.0}));
        EXPECT_EQ(curve->title(), "Temperature");
        EXPECT_EQ(plot->axisSettings()->xAxisTitle(), c.xTitle);
        EXPECT_EQ(plot->axisSettings()->yAxisTitle(), "Temperature");
        EXPECT_EQ(plot->curveCount(), 1u);
    }
}

// The mapping picks the item: a node, an element, or an element whose
// sub-items are averaged. A hit without the index a mapping needs gives no
// curve and no message.
TEST_F(AppPlots, HistoryCurveTakesTheItemOfTheResultsMapping)
{
    struct Case
    {
        const char* name;
        int resultId;
        size_t node;
        size_t element;
        std::vector<double> ys;
    };
    const size_t none = qln::UNDEFINED_SIZE_T;
    // Node values are 10 * state id + node, so node 5 gives 15 and 25; element values are 100 *
    // state id + element, so element 1 gives 101 and 201. Some of the working rows leave out the
    // index their mapping does not need. The last three leave out the one it does need but keep
    // the other, so the hit as a whole is not undefined; a hit without both is refused with an
    // error, as a later test shows.
    const Case cases[] = {
        {"node result at the first node", 1, 0, 1, {10.0, 20.0}},
        {"node result at the last node", 1, 5, none, {15.0, 25.0}},
        {"element result at the first element", 2, 4, 0, {100.0, 200.0}},
        {"element result at the last element", 2, none, 1, {101.0, 201.0}},
        {"element-node result averaged over element 1", 4, none, 1, {1011.5, 2011.5}},
        {"node result, hit without node", 1, none, 1, {}},
        {"element result, hit without element", 2, 4, none, {}},
        {"element-node result, hit without element", 4, 4, none, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        apptest::resetFacades();
        Plots::instance()->removeAll();
        qln::plt::OverlayPlot* plot = Plots::instance()->add();
        // Titles set beforehand show in the empty cases that a curve refused for its hit leaves
        // the axes alone.
        plot->axisSettings()->setXAxisTitle("kept x");
        plot->axisSettings()->setYAxisTitle("kept y");
        qln::ug::UnstructGridModel* model = historyModel(2, -1);
        // Made after the model is opened, so that only messages of the call under test are
        // counted, and at debug level, so that messages below an error count too.
        ugtest::UgLogRecorder log(apptest::APP_LOGGER, zvl::Logger::LL_DEBUG);
        const qln::plt::Curve* curve = Plots::instance()->addHistoryCurve(0, partHit(c.node, c.element), model, c.resultId);
        EXPECT_EQ(ysOf(curve), c.ys);
        EXPECT_TRUE(log.lines().empty());
        if (c.ys.empty())
        {
            EXPECT_EQ(curve, nullptr);
            EXPECT_EQ(plot->curveCount(), 0u);
            EXPECT_EQ(plot->axisSettings()->xAxisTitle(), "kept x");
            EXPECT_EQ(plot->axisSettings()->yAxisTitle(), "kept y");
        }
    }
}

TEST_F(AppPlots, HistoryCurveSkipsStatesWithoutTheResult)
{
    for (const bool withReference : {true, false})
    {
        SCOPED_TRACE(withReference ? "with reference values" : "without reference values");
        apptest::resetFacades();
        Plots::instance()->removeAll();
        Plots::instance()->add();
        const std::string file = apptest::sometimesFile(withReference ? "sometimes-times" : "sometimes-plain");
        qln::ug::UnstructGridModel* model = qln::app::Models::instance()->open(file.c_str(), nullptr);
        ASSERT_NE(model, nullptr);
        // Overwrites the references of all three states, so that the second pass runs on the same
        // kind of file without any x values to read.
        if (!withReference)
            for (int s = 1; s <= 3; ++s) directory()->setStateInfo(StateInfo(s, "t", StateInfo::NO_REFERENCE, DBL_MAX));
        // Makes sure that the result is present in one place and absent in another before the
        // curve is judged; otherwise a single point would not prove that states were skipped.
        ASSERT_TRUE(directory()->hasScalarResult(2, 2));
        ASSERT_FALSE(directory()->hasScalarResult(1, 2));
        ugtest::UgLogRecorder log(apptest::APP_LOGGER, zvl::Logger::LL_DEBUG);
        const qln::plt::Curve* curve = Plots::instance()->addHistoryCurve(0, partHit(0, 0), model, 2);
        ASSERT_NE(curve, nullptr);
        // With references the point keeps the x of its own state, 0.5. Without them the count
        // starts at the first state that has the result, so the point lies at 0.0: skipped states
        // do not move x on.
        EXPECT_EQ(xsOf(curve), (std::vector<double>{withReference ? 0.5 : 0.0}));
        EXPECT_EQ(ysOf(curve), (std::vector<double>{2.0}));
        EXPECT_EQ(curve->title(), "Sometimes");
        EXPECT_TRUE(log.lines().empty());
    }
}

// With state groups the curve covers the group of the model's current state
// (of the first state when the model shows none), in the group's order;
// a current state in no group gives no curve.
TEST_F(AppPlots, HistoryCurveCoversTheGroupOfTheCurrentState)
{
    struct Case
    {
        const char* name;
        int shownState;
        std::vector<int> states;
    };
    // The groups made below are {1, 2} and {3, 4, 5}, and state 6 is in neither. The shown state
    // only picks the group: with state 4 shown, the states before and after it in the group are
    // plotted too.
    const Case cases[] = {
        {"state 4 shown", 4, {3, 4, 5}},
        {"the last state of the group shown", 5, {3, 4, 5}},
        {"state 2 shown", 2, {1, 2}},
        {"nothing shown: the first state's group", -1, {1, 2}},
        {"a state of no group shown", 6, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        apptest::resetFacades();
        Plots::instance()->removeAll();
        Plots::instance()->add();
        // Scalar 2 at element 0 is 100 * state id, and each state's time is
        // its id: both tell which states were taken, in which order.
        qln::ug::UnstructGridModel* model = historyModel(6, c.shownState);
        for (int s = 1; s <= 6; ++s) directory()->setStateInfo(StateInfo(s, "t", StateInfo::TIME, s));
        qln::ug::StateGroupInfo early(100, "early");
        early.addStateId(1);
        early.addStateId(2);
        qln::ug::StateGroupInfo late(200, "late");
        late.addStateId(3);
        late.addStateId(4);
        late.addStateId(5);
        // The groups enter the directory after the model was updated, so the curve has to look
        // them up when it is added.
        directory()->setStateGroupInfo(early);
        directory()->setStateGroupInfo(late);
        ASSERT_EQ(directory()->stateGroupInfos().size(), 2u);
        // A model that was not updated answers -1 as its current state, the same value the table
        // uses for nothing shown, so one line covers all cases.
        ASSERT_EQ(model->currentStateId(), c.shownState);
        ugtest::UgLogRecorder log(apptest::APP_LOGGER, zvl::Logger::LL_DEBUG);
        const qln::plt::Curve* curve = Plots::instance()->addHistoryCurve(0, partHit(0, 0), model, 2);
        std::vector<double> xs;
        std::vector<double> ys;
        for (int s : c.states)
        {
            xs.push_back(s);
            ys.push_back(100.0 * s);
        }
        EXPECT_EQ(xsOf(curve), xs);
        EXPECT_EQ(ysOf(curve), ys);
        // The lists above are empty for a null curve and for a curve without points alike, so the
        // pointer is checked on its own: a state in no group gives no curve at all.
        EXPECT_EQ(curve == nullptr, c.states.empty());
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST_F(AppPlots, HistoryCurveRefusalsLogTheirError)
{
    struct Case
    {
        const char* name;
        HitItem hit;
        int resultId;
        std::string error;
    };
    // Each row breaks one condition and keeps the others, so the expected error does not depend on
    // the order in which the conditions are tested.
    const Case cases[] = {
        {"undefined hit", partHit(qln::UNDEFINED_SIZE_T, qln::UNDEFINED_SIZE_T), 1,
         "Hit item is undefined, cannot add scalar evolution curve to plot"},
        {"undefined scalar", partHit(1, 1), -1,
         "Scalar id is undefined (equal to -1), cannot add scalar evolution curve to plot"},
        {"unknown scalar", partHit(1, 1), 77,
         "Scalar with id 77 not found in results, cannot add scalar evolution curve to plot"},
        {"unknown mapping", partHit(1, 1), 9,
         "Scalar with id 9 has unknown mapping, cannot add scalar evolution curve to plot"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        apptest::resetFacades();
        Plots::instance()->removeAll();
        qln::plt::OverlayPlot* plot = Plots::instance()->add();
        qln::ug::UnstructGridModel* model = historyModel(2, -1);
        // Result 9 is put in the directory in each pass, but only the last row asks for it. Id 77
        // is never added, which separates an unknown result from a known one with an unknown
        // mapping.
        directory()->setResultInfo(qln::ug::ResultInfo(qln::ug::SCALAR, 9, "odd", qln::ug::UNKNOWN_RESULT_MAPPING));
        ugtest::UgLogRecorder log(apptest::APP_LOGGER, zvl::Logger::LL_DEBUG);
        EXPECT_EQ(Plots::instance()->addHistoryCurve(0, c.hit, model, c.resultId), nullptr);
        EXPECT_EQ(log.errors(), (std::vector<std::string>{c.error}));
        // One line in all, so the error comes without any further message at another level.
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(plot->curveCount(), 0u);
    }
}

namespace {

// The tests put the bar into the current model and view, add hits to the view's selection as way
// points, and compare the curve with what direct() gets from SurfacePathQuery for the same frame
// and hits. They therefore check which inputs addLengthCurve() chooses and how it fills the plot,
// not the numbers of the path itself. The fixture holds references to the source and the model,
// because the tests go on using both after the model has been added to Models.
class AppLengthCurves : public AppPlots
{
protected:
    // A model over the bar's states (a memory source: the path query reads
    // the model's frame, not the source's data interface); updated to
    // `shownState` when it is not -1.
    qln::ug::UnstructGridModel* barModel(const std::vector<int>& stateIds, int shownState)
    {
        // Each call replaces the source and the model of the call before, so a loop over cases
        // starts with a new bar in each pass.
        m_source = apptest::barSource(stateIds, 3);
        m_model = new qln::ug::UnstructGridModel;
        m_model->setDataSource(m_source.p());
        if (shownState != -1)
        {
            m_model->modelSpec().setStateId(shownState);
            EXPECT_TRUE(m_model->updateVisualization(qln::ug::UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
        }
        return m_model.p();
    }
    // The bar shown at state 1 in the current model and view, with a
    // cutting plane lengthwise at y = planeY (through the bar at 0.5) that
    // maps `planeScalar`, and fringes of `fringesResult` on the part; the
    // view's selection, with multi-selection on, of the kind given.
    Selection* setUpBar(Selection::ItemType type, int fringesResult = 1, int planeScalar = 1, double planeY = 0.5)
    {
        // Passes -1 to put off the update: the plane, the state and the fringes have to be set
        // first, so that the one update further down covers them all.
        qln::ug::UnstructGridModel* model = barModel({1}, -1);
        qln::PtrRef<qln::ug::CuttingPlane> plane = new qln::ug::CuttingPlane;
        // The normal points along y, so only planeY decides where the plane lies; 1.5 and 0.5
        // merely place the point within it.
        plane->setPoint(qln::Vec3d(1.5, planeY, 0.5));
        plane->setNormal(qln::Vec3d(0, 1, 0));
        plane->setMapScalarResultId(planeScalar);
        model->addCuttingPlane(plane.p());
        model->modelSpec().setStateId(1);
        model->modelSpec().setFringesResultId(fringesResult);
        qln::app::Models::instance()->add(model);
        EXPECT_TRUE(apptest::updateCurrentModel());
        static_cast<void>(qln::app::Views::instance()->add());
        // Asked for after a view has been added, since the selection belongs to the current view.
        Selection* selection = qln::app::Views::instance()->currentViewSelection();
        selection->setItemType(type);
        // The way points are added one by one and all have to stay selected, as a path needs at
        // least two.
        selection->enableMultiSelection(true);
        return selection;
    }
    // Carries a point but neither node nor element. The item index is the number of the plane in
    // the model; setUpBar() adds a single one, so index 1 names a plane the model does not hold.
    static HitItem planeHit(const qln::Vec3d& point, size_t plane = 0)
    {
        HitItem hit;
        hit.setItemType(HitItem::CUTTING_PLANE);
        hit.setItemIndex(plane);
        hit.setStateId(1);
        hit.setFrameIndex(0);
        hit.setIntersectionPoint(point);
        return hit;
    }
    // Part hits at bottom nodes 0 (x = 0, element 0) and 12 (x = 3,
    // element 2), the points on the bar's top face above them.
    static std::vector<HitItem> barHits()
    {
        // The picked points are set off from the nodes, x = 0.25 against 0 and 2.75 against 3, so
        // that a path through the nodes and one through the points have different ends.
        HitItem start = barHit(0, 0);
        start.setIntersectionPoint(qln::Vec3d(0.25, 0.5, 1.0));
        HitItem end = barHit(12, 2);
        end.setIntersectionPoint(qln::Vec3d(2.75, 0.5, 1.0));
        return {start, end};
    }
    struct Direct
    {
        std::vector<qln::Vec3d> points;
        std::vector<double> lengths;
        std::vector<double> values;
    };
    // Needs an updated model, since the query works on its current frame. The hits are passed in
    // and not read from the selection, so the result does not depend on what the view holds.
    Direct direct(qln::ug::SurfacePathQuery::PointType type, const std::vector<HitItem>& hits, int resultId)
    {
        Direct d;
        qln::ug::SurfacePathQuery query(m_model.p(), m_model->currentFrameIndex(), type, hits);
        // The path comes first, because the values are then taken along it.
        EXPECT_TRUE(query.generatePath(&d.points));
        EXPECT_TRUE(query.getScalarResultValues(resultId, &d.lengths, &d.values));
        return d;
    }

    qln::PtrRef<qln::ug::DataSourceMemory> m_source;
    qln::PtrRef<qln::ug::UnstructGridModel> m_model;
};

// Keeps the percentages in the order they are reported and never asks for an abort, so the call
// under test runs to its own end. AppComponent gets only its address, so the object has to live
// until the last call that reports to it.
class AppRecordedProgress : public qln::ug::Progress
{
public:
    void setProgress(int percentage) override { m_steps.push_back(percentage); }
    bool isAbortRequested() override { return false; }
    std::vector<int> m_steps;
};

} // namespace

// The selection's kind chooses where the path meets its way points:
// elements at point type 1, coordinates at 2, any other kind at 0.
TEST_F(AppLengthCurves, PathOverPartsMeetsItemsAsTheSelectionsKindSays)
{
    struct Case
    {
        Selection::ItemType selectionType;
        qln::ug::SurfacePathQuery::PointType pointType;
    };
    // The last row stands for the kinds without a point type of their own, which fall back to
    // nodes.
    const Case cases[] = {
        {Selection::ELEMENT, qln::ug::SurfacePathQuery::ELEMENT},
        {Selection::COORDINATE, qln::ug::SurfacePathQuery::INTERSECTION_POINT},
        {Selection::NODE, qln::ug::SurfacePathQuery::NODE},
        {Selection::ELEMENT_SURFACE, qln::ug::SurfacePathQuery::NODE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.selectionType));
        apptest::resetFacades();
        Plots::instance()->removeAll();
        qln::plt::OverlayPlot* plot = Plots::instance()->add();
        Selection* selection = setUpBar(c.selectionType);
        for (const HitItem& hit : barHits()) selection->add(hit);
        ASSERT_EQ(selection->count(), 2u);
        const Direct expected = direct(c.pointType, barHits(), 1);
        // The three point types give three paths here, so the path tells
        // which one was asked for.
        for (auto other : {qln::ug::SurfacePathQuery::NODE, qln::ug::SurfacePathQuery::ELEMENT,
                           qln::ug::SurfacePathQuery::INTERSECTION_POINT})
        {
            if (other != c.pointType)
            {
                EXPECT_NE(direct(other, barHits(), 1).points, expected.points) << other;
            }
        }

        // Starts with a point that is not on the path, to show that the list is replaced and not
        // added to.
        std::vector<qln::Vec3d> points = {qln::Vec3d(9, 9, 9)};
        const qln::plt::Curve* curve = Plots::instance()->addLengthCurve(0, m_model.p(), &points);
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(points, expected.points);
        EXPECT_EQ(curve->title(), "Scalar vs. Length");
        EXPECT_EQ(xsOf(curve), expected.lengths);
        EXPECT_EQ(ysOf(curve), expected.values);
        EXPECT_FALSE(expected.values.empty());
        EXPECT_EQ(plot->title(), "Plot 1");
        EXPECT_EQ(plot->axisSettings()->xAxisTitle(), "Length");
        EXPECT_EQ(plot->axisSettings()->yAxisTitle(), "Scalar result Id: 1");
    }
}

// On a cutting plane the plane's mapped scalar is plotted, with the way
// points taken as they were picked, whatever the part shows.
TEST_F(AppLengthCurves, PathOnACuttingPlaneTakesThePlanesScalar)
{
    qln::plt::OverlayPlot* plot = Plots::instance()->add();
    // The fringes are off with -1, which for a path over parts would be refused, so the values can
    // only come from the plane's scalar. The selection's kind is NODE, yet the path is expected
    // through the picked points: on a plane the kind is not looked at.
    Selection* selection = setUpBar(Selection::NODE, -1, 1);
    // The way points turn a corner, 2.8 along x and then 0.6 along z, all at y = 0.5 and so within
    // the plane.
    const std::vector<HitItem> hits = {planeHit({0.1, 0.5, 0.2}), planeHit({2.9, 0.5, 0.2}),
                                       planeHit({2.9, 0.5, 0.8})};
    for (const HitItem& hit : hits) selection->add(hit);
    const Direct expected = direct(qln::ug::SurfacePathQuery::INTERSECTION_POINT, hits, 1);
    std::vector<qln::Vec3d> points;
    const qln::plt::Curve* curve = Plots::instance()->addLengthCurve(0, m_model.p(), &points);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(points, expected.points);
    // The path has 100 points with these three way points, and as many with the two hits of the
    // test without values further down.
    EXPECT_EQ(points.size(), 100u);
    EXPECT_EQ(xsOf(curve), expected.lengths);
    EXPECT_EQ(ysOf(curve), expected.values);
    EXPECT_EQ(plot->axisSettings()->yAxisTitle(), "Scalar result Id: 1");
    // Without a points list the curve is the same.
    const qln::plt::Curve* again = Plots::instance()->addLengthCurve(0, m_model.p(), nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ysOf(again), expected.values);
    // A second call adds another curve beside the first and does not replace it.
    EXPECT_EQ(plot->curveCount(), 2u);
}

// The length curve's own check comes first, and the plot's lookup fails
// again before anything is titled.
TEST_F(AppLengthCurves, PlotIndexPastTheEndFailsBothChecks)
{
    Plots::instance()->add();
    Selection* selection = setUpBar(Selection::NODE);
    for (const HitItem& hit : barHits()) selection->add(hit);
    // The last plot is the boundary that works.
    ASSERT_NE(Plots::instance()->addLengthCurve(0, m_model.p(), nullptr), nullptr);
    // Set after the call that worked, because that call gives the plot a title of its own.
    Plots::instance()->get(0)->setTitle("kept");
    ugtest::ContinueAndRecord misuse;
    // There is one plot, so index 1 is the first past the end. The recorder lets the call go on
    // after a failed check, which is why one call leaves three conditions on record.
    EXPECT_EQ(Plots::instance()->addLengthCurve(1, m_model.p(), nullptr), nullptr);
    EXPECT_UG_CHECK(misuse, "plotIndex < count()", "");
    EXPECT_UG_CHECK(misuse, "index < count()", "");
    EXPECT_UG_CHECK(misuse, "plot", "");
    EXPECT_EQ(Plots::instance()->get(0)->curveCount(), 1u);
    EXPECT_EQ(Plots::instance()->get(0)->title(), "kept");
}

TEST_F(AppLengthCurves, TitleCountsThePlotsOfTheList)
{
    Plots::instance()->add();
    Plots::instance()->add();
    Plots::instance()->add();
    Selection* selection = setUpBar(Selection::NODE);
    for (const HitItem& hit : barHits()) selection->add(hit);
    ASSERT_NE(Plots::instance()->addLengthCurve(0, m_model.p(), nullptr), nullptr);
    // The number in the title is the count of plots, 3, and not the position of the plot that gets
    // the curve, which would give 1. The two other plots keep the title they were made with.
    EXPECT_EQ(Plots::instance()->get(0)->title(), "Plot 3");
    EXPECT_EQ(Plots::instance()->get(2)->title(), Plots::instance()->get(1)->title());
    EXPECT_NE(Plots::instance()->get(2)->title(), "Plot 3");
}

// The fringes of a result the shown frame does not hold (chosen after the
// last update) give a path without values: the curve is added, without
// points. (The path's interpolation reports the missing values as a
// failed check, which is let pass here.)
TEST_F(AppLengthCurves, PathWithoutValuesGivesAnEmptyCurve)
{
    qln::plt::OverlayPlot* plot = Plots::instance()->add();
    Selection* selection = setUpBar(Selection::NODE);
    for (const HitItem& hit : barHits()) selection->add(hit);
    // The order matters: setUpBar() has already updated the model, so the directory and the spec
    // now name result 8 while the frame was built without it. An update after these lines would
    // change what is tested.
    m_source->directory()->setResultInfo(qln::ug::ResultInfo(qln::ug::SCALAR, 8, "Later", qln::ug::PER_NODE));
    m_model->modelSpec().setFringesResultId(8);
    ugtest::ContinueAndRecord misuse;
    std::vector<qln::Vec3d> points;
    const qln::plt::Curve* curve = Plots::instance()->addLengthCurve(0, m_model.p(), &points);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->title(), "Scalar vs. Length");
    EXPECT_EQ(curve->valueCount(), 0u);
    // The path itself was found and is handed out in full; only the values along it are missing.
    EXPECT_EQ(points.size(), 100u);
    EXPECT_EQ(plot->curveCount(), 1u);
    // The title is the name the directory gives for the result, and it is set although there are
    // no values.
    EXPECT_EQ(plot->axisSettings()->yAxisTitle(), "Later");
}

TEST_F(AppLengthCurves, RefusalsLogTheirError)
{
    struct Case
    {
        const char* name;
        bool view;
        int fringesResult;
        std::vector<HitItem> hits;
        std::string error;
    };
    // The same part, node and element as a hit on the bar, so the item type alone makes it differ
    // from the hit it is paired with.
    HitItem onIsosurface = barHit(12, 2);
    onIsosurface.setItemType(HitItem::ISOSURFACE);
    // A missing view and an empty selection give the same message. "two planes" also names a plane
    // the model does not hold, but gets the error about different planes, so that test comes
    // before the search for the scalar. In the last row both hits are on plane 1; they pass that
    // test and fail only when the plane's scalar is looked for.
    const Case cases[] = {
        {"no view", false, 1, {}, "No items are selected. Cannot add length curve."},
        {"empty selection", true, 1, {}, "No items are selected. Cannot add length curve."},
        {"part and plane", true, 1, {barHit(0, 0), planeHit({1, 0.5, 0.5})},
         "All selected items must be on the same item type (cutting plane or part). Cannot add length curve."},
        {"part and isosurface", true, 1, {barHit(0, 0), onIsosurface},
         "All selected items must be on the same item type (cutting plane or part). Cannot add length curve."},
        {"two planes", true, 1, {planeHit({0.1, 0.5, 0.2}), planeHit({2.9, 0.5, 0.2}, 1)},
         "All selected items must be on the same cutting plane. Cannot add length curve."},
        {"no fringes on the part", true, -1, {barHit(0, 0), barHit(12, 2)},
         "Could not determine scalar to plot. Cannot add length curve."},
        {"a plane the model does not hold", true, 1, {planeHit({0.1, 0.5, 0.2}, 1), planeHit({2.9, 0.5, 0.2}, 1)},
         "Could not determine scalar to plot. Cannot add length curve."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        apptest::resetFacades();
        Plots::instance()->removeAll();
        qln::plt::OverlayPlot* plot = Plots::instance()->add();
        plot->setTitle("kept");
        Selection* selection = setUpBar(Selection::NODE, c.fringesResult);
        for (const HitItem& hit : c.hits) selection->add(hit);
        // The view goes last, since setUpBar() has to have one to return its selection.
        if (!c.view) static_cast<void>(qln::app::Views::instance()->removeCurrent());
        ugtest::UgLogRecorder log(apptest::APP_LOGGER, zvl::Logger::LL_DEBUG);
        EXPECT_EQ(Plots::instance()->addLengthCurve(0, m_model.p(), nullptr), nullptr);
        EXPECT_EQ(log.errors(), (std::vector<std::string>{c.error}));
        EXPECT_EQ(log.lines().size(), 1u);
        // These refusals come before the plot is touched, unlike a path that cannot be made, which
        // the next test covers.
        EXPECT_EQ(plot->title(), "kept");
        EXPECT_EQ(plot->curveCount(), 0u);
    }
}

// A way point alone makes no path: the plot keeps the titles already set
// and the points list stays as it was.
TEST_F(AppLengthCurves, NoPathLogsItsErrorAfterTheTitles)
{
    qln::plt::OverlayPlot* plot = Plots::instance()->add();
    Selection* selection = setUpBar(Selection::NODE);
    selection->add(planeHit({0.1, 0.5, 0.2}));
    AppRecordedProgress progress;
    qln::app::AppComponent::setProgressInstance(&progress);
    // Starts with one point, so that a list cleared or filled before the failure would show.
    std::vector<qln::Vec3d> points = {qln::Vec3d(1, 2, 3)};
    ugtest::UgLogRecorder log(apptest::APP_LOGGER, zvl::Logger::LL_DEBUG);
    EXPECT_EQ(Plots::instance()->addLengthCurve(0, m_model.p(), &points), nullptr);
    EXPECT_EQ(log.errors(), (std::vector<std::string>{
                                "Could not create path on surface along the given selected items. Cannot add length "
                                "curve."}));
    EXPECT_EQ(plot->title(), "Plot 1");
    EXPECT_EQ(plot->axisSettings()->xAxisTitle(), "Length");
    EXPECT_EQ(plot->axisSettings()->yAxisTitle(), "Scalar result Id: 1");
    EXPECT_EQ(plot->curveCount(), 0u);
    EXPECT_EQ(points, (std::vector<qln::Vec3d>{qln::Vec3d(1, 2, 3)}));
    // Progress stops at 20: the next step, 50, is reported only when the path has been made.
    EXPECT_EQ(progress.m_steps, (std::vector<int>{20}));
}

TEST_F(AppLengthCurves, ReportsProgressWhenAProgressObjectIsSet)
{
    Plots::instance()->add();
    Selection* selection = setUpBar(Selection::NODE);
    for (const HitItem& hit : barHits()) selection->add(hit);
    // The first call runs with no progress object set, as SetUp() left it, and has to work just
    // the same.
    ASSERT_NE(Plots::instance()->addLengthCurve(0, m_model.p(), nullptr), nullptr);
    AppRecordedProgress progress;
    qln::app::AppComponent::setProgressInstance(&progress);
    ASSERT_NE(Plots::instance()->addLengthCurve(0, m_model.p(), nullptr), nullptr);
    // One call reports these three steps; the call before the object was set left nothing in it.
    EXPECT_EQ(progress.m_steps, (std::vector<int>{20, 50, 100}));
}
