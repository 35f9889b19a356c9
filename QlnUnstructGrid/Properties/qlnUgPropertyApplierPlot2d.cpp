// A plot is configured from its set key by key, each key only when it is
// present (the plot library's defaults stand for the rest); then its curves
// are added in collection order, then the axis ranges. A curve without its
// plot data index or variable indices ends the plot there: what follows
// would be curves the user never saw in that order, and the ranges that
// fitted them.
//
// Finding a plot's curves goes through an index from plot id to curve set
// positions, made as the curve sets are first met, so that building every
// plot of a case costs one pass over its curves rather than one per plot.

#include "Properties/qlnUgPropertyApplierPlot2d_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgOverlayPlotCurvePropertyHandler.h"
#include "qlnUgOverlayPlotPropertyHandler.h"

#include "qlnPltAxisSettings.h"
#include "qlnPltCurve.h"
#include "qlnPltMarkerLine.h"
#include "qlnPltOverlayPlot.h"

#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlString.h"

#include <string>

namespace qln {
namespace ug {

namespace {

using UgPlotKey = OverlayPlotPropertyHandler;
using UgCurveKey = OverlayPlotCurvePropertyHandler;

const Str& ugPlotType()
{
    static const Str type = OverlayPlotPropertyHandler::propertySetClassType();
    return type;
}

const Str& ugCurveType()
{
    static const Str type = OverlayPlotCurvePropertyHandler::propertySetClassType();
    return type;
}

// The plot's look, each key only when present.
void ugPlotApplyLook(const OverlayPlotPropertyHandler& h, plt::OverlayPlot* plot)
{
    const Variant width = h.propertyValue(UgPlotKey::WIDTH);
    const Variant height = h.propertyValue(UgPlotKey::HEIGHT);
    if (width.isValid() && height.isValid()) plot->setSize(width.getUInt(), height.getUInt());
    Variant v;
    if ((v = h.propertyValue(UgPlotKey::DRAW_BACKGROUND)).isValid()) plot->setDrawBackground(v.getBool());
    if ((v = h.propertyValue(UgPlotKey::BACKGROUND_COLOR)).isValid()) plot->setBackgroundColor(v.getColor3f());
    if ((v = h.propertyValue(UgPlotKey::BACKGROUND_OPACITY)).isValid()) plot->setBackgroundOpacity(v.getFloat());
    if ((v = h.propertyValue(UgPlotKey::DRAW_BORDER)).isValid()) plot->setDrawBorder(v.getBool());
    if ((v = h.propertyValue(UgPlotKey::BORDER_COLOR)).isValid()) plot->setBorderColor(v.getColor3f());
    if ((v = h.propertyValue(UgPlotKey::BORDER_WIDTH)).isValid()) plot->setBorderWidth(v.getFloat());
    if ((v = h.propertyValue(UgPlotKey::TITLE)).isValid()) plot->setTitle(v.getString());
    plt::AxisSettings* axes = plot->axisSettings();
    if ((v = h.propertyValue(UgPlotKey::X_AXIS_TITLE)).isValid()) axes->setXAxisTitle(v.getString());
    if ((v = h.propertyValue(UgPlotKey::Y_AXIS_TITLE)).isValid()) axes->setYAxisTitle(v.getString());
    if ((v = h.propertyValue(UgPlotKey::DRAW_LEGEND)).isValid()) plot->setDrawCurveLegend(v.getBool());
    if ((v = h.propertyValue(UgPlotKey::TEXT_COLOR)).isValid()) plot->setTextColor(v.getColor3f());
    if ((v = h.propertyValue(UgPlotKey::DRAW_GRID_LINES)).isValid()) axes->setDrawGridLines(v.getBool());
    if ((v = h.propertyValue(UgPlotKey::AXIS_COLOR)).isValid()) axes->setAxisColor(v.getColor3f());
    if ((v = h.propertyValue(UgPlotKey::AXIS_GRID_LINES_COLOR)).isValid()) axes->setGridLinesColor(v.getColor3f());
    if ((v = h.propertyValue(UgPlotKey::LOGARITHMIC_SCALE_X)).isValid()) axes->setXAxisUseLogarithmicScale(v.getBool());
    if ((v = h.propertyValue(UgPlotKey::LOGARITHMIC_SCALE_Y)).isValid()) axes->setYAxisUseLogarithmicScale(v.getBool());
    plt::MarkerLine* marker = plot->markerLine();
    if ((v = h.propertyValue(UgPlotKey::DRAW_MARKER_LINE)).isValid()) marker->setDrawLine(v.getBool());
    if ((v = h.propertyValue(UgPlotKey::MARKER_LINE_VALUE)).isValid()) marker->setValue(v.getDouble());
    if ((v = h.propertyValue(UgPlotKey::MARKER_LINE_COLOR)).isValid()) marker->setColor(v.getColor3f());
}

// The ranges given by both of their ends; automatic ranging only when
// neither is given.
void ugPlotApplyRanges(const OverlayPlotPropertyHandler& h, plt::OverlayPlot* plot)
{
    const Variant xMin = h.propertyValue(UgPlotKey::X_AXIS_RANGE_MIN);
    const Variant xMax = h.propertyValue(UgPlotKey::X_AXIS_RANGE_MAX);
    const Variant yMin = h.propertyValue(UgPlotKey::Y_AXIS_RANGE_MIN);
    const Variant yMax = h.propertyValue(UgPlotKey::Y_AXIS_RANGE_MAX);
    const bool hasX = xMin.isValid() && xMax.isValid();
    const bool hasY = yMin.isValid() && yMax.isValid();
    plt::AxisSettings* axes = plot->axisSettings();
    axes->setUseAutoRange(!hasX && !hasY);
    if (hasX) axes->setXAxisRange(xMin.getDouble(), xMax.getDouble());
    if (hasY) axes->setYAxisRange(yMin.getDouble(), yMax.getDouble());
}

void ugPlotError(const PropertyApplierPlot2dPrivate& p, const zvl::String& message, const zvl::CodeLocation& where)
{
    if (p.logger->isErrorEnabled()) p.logger->error(message, where);
}

// The curves of the plot; false when one lacks its data indices (logged),
// which ends the plot.
bool ugPlotAddCurves(PropertyApplierPlot2dPrivate& p, int plotId, plt::OverlayPlot* plot,
                     const zvl::CodeLocation& where)
{
    for (size_t position : p.curvesOfPlot(plotId))
    {
        PropertySet* ps = p.collection->propertySetOfType(ugCurveType(), position);
        if (!QLNUG_CHECK(ps, nullptr)) continue;
        const OverlayPlotCurvePropertyHandler curve(ps);
        // The index was made when the set was first met; a set whose id
        // changed since then is not taken for this plot.
        if (curve.propertyValue(UgCurveKey::CONTEXT_OVERLAY_PLOT_ID).getInt() != plotId) continue;
        const Variant titleValue = curve.propertyValue(UgCurveKey::TITLE);
        const Str title = titleValue.isValid() ? titleValue.getString() : Str("Curve");
        const Variant dataIndex = curve.propertyValue(UgCurveKey::KRFX_PLOT_DATA_INDEX);
        if (!dataIndex.isValid())
        {
            ugPlotError(p, zvl::String("KRFX_PLOT_DATA_INDEX not found in curve properties"), where);
            return false;
        }
        const Variant xIndex = curve.propertyValue(UgCurveKey::KRFX_PLOT_VARIABLE_INDEX_X);
        const Variant yIndex = curve.propertyValue(UgCurveKey::KRFX_PLOT_VARIABLE_INDEX_Y);
        if (!xIndex.isValid() || !yIndex.isValid())
        {
            ugPlotError(p, zvl::String("KRFX_PLOT_VARIABLE_INDEX_X/Y not found in curve properties"), where);
            return false;
        }
        std::vector<double> x;
        std::vector<double> y;
        DataSourceKRFx* dataSource = p.dataSource.p();
        // Without an opened source the curve keeps its place, without values.
        if (QLNUG_CHECK(dataSource && dataSource->isOpen(), "Curves need an opened KRFx data source"))
        {
            x = dataSource->plotDataVariableValues(dataIndex.getUInt(), xIndex.getUInt());
            y = dataSource->plotDataVariableValues(dataIndex.getUInt(), yIndex.getUInt());
        }
        plt::Curve* added = plot->addCurve(title, std::move(x), std::move(y));
        const Variant color = curve.propertyValue(UgCurveKey::COLOR);
        if (color.isValid() && added) added->setColor(color.getColor3f());
    }
    return true;
}

} // namespace

const std::vector<size_t>& PropertyApplierPlot2dPrivate::curvesOfPlot(int plotId)
{
    const size_t curveCount = collection->countOfType(ugCurveType());
    for (; m_indexedCurveCount < curveCount; ++m_indexedCurveCount)
    {
        PropertySet* ps = collection->propertySetOfType(ugCurveType(), m_indexedCurveCount);
        if (!ps) continue;
        const int id = OverlayPlotCurvePropertyHandler(ps).propertyValue(UgCurveKey::CONTEXT_OVERLAY_PLOT_ID).getInt();
        m_curvesByPlotId[id].push_back(m_indexedCurveCount);
    }
    const auto it = m_curvesByPlotId.find(plotId);
    return it == m_curvesByPlotId.end() ? m_noCurves : it->second;
}

PropertyApplierPlot2d::PropertyApplierPlot2d(PropertySetCollection* collection, DataSourceKRFx* dataSource)
    : m_pimpl(new PropertyApplierPlot2dPrivate)
{
    static_cast<void>(QLNUG_CHECK(collection, nullptr));
    m_pimpl->collection = collection;
    m_pimpl->dataSource = dataSource;
    m_pimpl->logger = zvl::LogManager::instance()->logger(zvl::String("qln.comp.UnstructGrid"));
}

PropertyApplierPlot2d::~PropertyApplierPlot2d() = default;

size_t PropertyApplierPlot2d::plotCount() const
{
    return m_pimpl->collection.notNull() ? m_pimpl->collection->countOfType(ugPlotType()) : 0;
}

PtrRef<plt::OverlayPlot> PropertyApplierPlot2d::createOverlayPlot(size_t plotIndex, vis::Font* font)
{
    const zvl::CodeLocation where = ZVL_CODE_LOCATION;
    PtrRef<plt::OverlayPlot> plot = new plt::OverlayPlot(font);
    PropertyApplierPlot2dPrivate& p = *m_pimpl;
    PropertySet* set = p.collection.notNull() ? p.collection->propertySetOfType(ugPlotType(), plotIndex) : nullptr;
    if (!set)
    {
        ugPlotError(p, zvl::String("Plot index %1 not found in properties").arg(static_cast<unsigned long long>(plotIndex)),
                    where);
        return plot;
    }
    const OverlayPlotPropertyHandler handler(set);
    const Variant plotId = handler.propertyValue(UgPlotKey::CONTEXT_OVERLAY_PLOT_ID);
    if (!plotId.isValid())
    {
        ugPlotError(p, zvl::String("Unknown value for OverlayPlotPropertyHandler::CONTEXT_OVERLAY_PLOT_ID."), where);
        return plot;
    }
    ugPlotApplyLook(handler, plot.p());
    if (!ugPlotAddCurves(p, plotId.getInt(), plot.p(), where)) return plot;
    ugPlotApplyRanges(handler, plot.p());
    return plot;
}

} // namespace ug
} // namespace qln
