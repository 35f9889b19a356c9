// Curves, the curve legend and the marker lines of a plot.
//
// Curves are drawn in axis units under an orthographic projection of the
// drawn ranges onto the plot area, so OpenGL's clipping cuts every segment
// at the plot area's edge. The segments are built straight from each
// curve's stored values (no copies per render) into vertex and index
// storage sized once for the largest possible count; a segment with an
// undefined y end (DBL_MAX) is left out, which leaves a gap.

#include "qlnPltPlot.h"

#include "qlnConvert.h"
#include "qlnPltCurve_p.h"
#include "qlnPltPlotGLPass.h"
#include "zvlCamera.h"
#include "zvlFont.h"
#include "zvlMatrixState.h"
#include "zvlOpenGLFunctions.h"
#include "zvlRenderStateLine.h"
#include "zvlShaderProgram.h"
#include "zvlTextDrawer.h"
#include "zvlViewport.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace qln {
namespace plt {

namespace {

// Turns a value into decades above the axis minimum: 1000 with a minimum exponent of -1 gives 3 +
// 1 = 4. The floor of 1e-30 keeps the result finite for zero and negative values; zero gives -29
// on the same axis.
double pltLogPosition(double v, int logMinimumValue)
{
    return std::log10(std::max(v, 1e-30)) - static_cast<double>(logMinimumValue);
}

// A view of one curve's stored values. The pointers are borrowed, so the curve must not change
// while it is in use; n must not exceed the length of either array, and each minimum exponent is
// read only if its axis is logarithmic.
struct PltSegmentInput
{
    const double* xs;
    const double* ys;
    size_t n;
    int xLogMin;
    int yLogMin;
};

// Appends one curve: every point once as a vertex, and two indices per
// segment drawn, so a point shared by two segments is stored once. The axis
// kinds are template arguments so the loop carries no branch for them.
// Returns the number of indices written; the vertex count is in.n.
template <bool X_LOG, bool Y_LOG>
size_t pltAppendSegments(const PltSegmentInput& in, float* v, unsigned int* idx, unsigned int firstVertex)
{
    if (in.n < 2) return 0;
    for (size_t j = 0; j < in.n; ++j)
    {
        const double y = in.ys[j];
        v[0] = static_cast<float>(X_LOG ? pltLogPosition(in.xs[j], in.xLogMin) : in.xs[j]);
        // An undefined point is never an end of a drawn segment.
        v[1] = y == DBL_MAX ? 0.0f : static_cast<float>(Y_LOG ? pltLogPosition(y, in.yLogMin) : y);
        v[2] = 0.0f;
        v += 3;
    }
    unsigned int* const start = idx;
    for (size_t j = 0; j + 1 < in.n; ++j)
    {
        // An undefined point removes the segments on both sides of it, but its vertex stays, so
        // indices still equal point numbers plus firstVertex. With four points, the second
        // undefined and firstVertex 10, only the pair 12, 13 is written and 2 is returned.
        if (in.ys[j] == DBL_MAX || in.ys[j + 1] == DBL_MAX) continue;
        idx[0] = firstVertex + static_cast<unsigned int>(j);
        idx[1] = firstVertex + static_cast<unsigned int>(j + 1);
        idx += 2;
    }
    return static_cast<size_t>(idx - start);
}

} // namespace

// Works in two passes: the first adds up the largest possible sizes, the second fills the storage
// through raw pointers without bounds checks. Both passes must take n in the same way and skip the
// same curves, or the writes would run past the reserved room.
void Plot::buildCurveSegments(PlotCurveSegments* segments) const
{
    size_t maxVertices = 0;
    size_t maxIndices = 0;
    for (const Curve& curve : m_curves)
    {
        const size_t n = std::min(curve.m_pimpl->m_valuesX.size(), curve.m_pimpl->m_valuesY.size());
        if (n > 1)
        {
            maxVertices += n;
            // n points have at most n - 1 segments of two indices each, so 5 points need room for
            // 8 indices; gaps only lower the number used.
            maxIndices += 2 * (n - 1);
        }
    }
    // Must come before the data pointers are fetched, as it may replace the arrays. It also sets
    // every curve's index count to 0, which is the right value for the curves skipped below.
    segments->reserve(maxVertices, maxIndices, m_curves.size());

    const bool xLog = m_xAxis.useLogarithmicScale();
    const bool yLog = m_yAxis.useLogarithmicScale();
    float* v = segments->vertexData();
    unsigned int* idx = segments->indexData();
    size_t vertexCount = 0;
    size_t indexCount = 0;
    for (size_t c = 0; c < m_curves.size(); ++c)
    {
        const CurvePrivate& curve = *m_curves[c].m_pimpl;
        // Only points with both values: a short y vector is never read past
        // its end.
        const size_t n = std::min(curve.m_valuesX.size(), curve.m_valuesY.size());
        if (n < 2) continue;
        const PltSegmentInput input{curve.m_valuesX.data(), curve.m_valuesY.data(), n, m_xAxis.logMinimumValue(),
                                    m_yAxis.logMinimumValue()};
        // All curves share one vertex array, so a curve's indices start at the number of vertices
        // stored before it.
        const unsigned int first = static_cast<unsigned int>(vertexCount);
        size_t count = 0;
        // The axis kinds are tested here once per curve, which selects the loop compiled for that
        // combination.
        if (xLog && yLog) count = pltAppendSegments<true, true>(input, v, idx, first);
        else if (xLog) count = pltAppendSegments<true, false>(input, v, idx, first);
        else if (yLog) count = pltAppendSegments<false, true>(input, v, idx, first);
        else count = pltAppendSegments<false, false>(input, v, idx, first);
        // Vertices advance by all points but indices only by those written. A curve of 5 points
        // whose last is undefined moves v by 15 floats and idx by 6.
        v += 3 * n;
        vertexCount += n;
        idx += count;
        indexCount += count;
        segments->curveIndexCounts()[c] = count;
    }
    segments->setCounts(vertexCount, indexCount);
}

void Plot::renderCurves(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position,
                        const zvl::Vector2<unsigned int>& size, bool software)
{
    PlotGLPass pass(oglContext, software);
    if (!pass.isUsable()) return;
    const DoubleMinMax xr = drawnRange(m_xAxis);
    const DoubleMinMax yr = drawnRange(m_yAxis);
    zvl::Camera* camera = pass.camera();
    camera->setViewport(position.x(), position.y(), size.x(), size.y());
    // The projection maps the drawn ranges to the whole viewport, so position and size must
    // describe the plot area here, not the overlay as in the pixel-based steps. The vertices lie
    // at z = 0, inside the depth range of -1 to 1.
    camera->setProjectionAsOrtho(zvl::Vec2d(xr.m_min, yr.m_min), zvl::Vec2d(xr.m_max, yr.m_max), -1.0, 1.0);
    camera->setViewMatrix(zvl::Mat4d());
    pass.applyDepthAndViewport(true);

    // The storage is a member, so its arrays are reused by the next render, while the contents are
    // rebuilt each time.
    PlotCurveSegments& segments = m_curveSegments;
    buildCurveSegments(&segments);
    const float* vertices = segments.vertexData();
    const unsigned int* indices = segments.indexData();
    const std::vector<size_t>& counts = segments.curveIndexCounts();
    // Comes after the build, because reserve may have moved the vertex array, and the shader path
    // keeps this pointer until the draws below.
    pass.prepare(vertices);

    zvl::OpenGLFunctions* gl = pass.gl();
    zvl::OpenGLFunctionsFF* ff = pass.ff();
    size_t offset = 0;
    for (size_t c = 0; c < m_curves.size(); ++c)
    {
        const Color3f color = m_curves[c].m_pimpl->m_color;
        const size_t count = counts[c];
        if (software)
        {
            gl->glLineWidth(m_curveWidth);
            ff->glColor3f(color.r(), color.g(), color.b());
            ff->glBegin(GL_LINES);
            // Immediate mode has no index array, so each index is looked up here to find its
            // vertex.
            for (size_t i = offset; i < offset + count; ++i) ff->glVertex3fv(vertices + 3 * static_cast<size_t>(indices[i]));
            ff->glEnd();
            gl->glLineWidth(1.0f);
        }
        else
        {
            pass.setColor(zvl::Color4f(color.r(), color.g(), color.b(), 1.0f));
            zvl::RenderStateLine(m_curveWidth).applyOpenGL(oglContext);
            gl->glDrawElements(GL_LINES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, indices + offset);
            zvl::RenderStateLine(1.0f).applyOpenGL(oglContext);
        }
        // The curves' indices lie back to back, so this sum finds the next curve's first one.
        // Counts of 8, 0 and 6 give offsets 0, 8 and 8; a curve without segments draws nothing and
        // shifts nobody.
        offset += count;
    }
}

void Plot::renderCurveLegend(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position,
                             const zvl::Vector2<unsigned int>& size, bool software)
{
    PlotGLPass pass(oglContext, software);
    if (!pass.isUsable()) return;
    pass.setupPixelCamera(position, size);
    // The frame and sample lines are overlay pixels: the overlay's viewport
    // must be current, whichever step drew before.
    pass.applyDepthAndViewport(true);

    // A legend addresses its vertices with 16-bit indices.
    const size_t entryLimit = 32766;
    // 4 frame vertices plus 2 * 32766 line ends make 65536 vertices, whose last index, 65535, is
    // the largest a 16-bit value holds. Curves beyond the limit get no entry.
    const size_t curveCount = std::min(m_curves.size(), entryLimit);
    const size_t vertexCount = 4 + 2 * curveCount;
    std::vector<float> vertices(3 * vertexCount, 0.0f);
    std::vector<unsigned short> indices(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) indices[i] = static_cast<unsigned short>(i);
    // The array is still all zeros here. The coordinates are written in place further down, before
    // the draws read them, which works only as long as the vector isn't resized after this call.
    pass.prepare(vertices.data());

    // Without a font the legend still gets its frame and sample lines, only no titles.
    zvl::ref<zvl::TextDrawer> drawer = m_font.notNull() ? new zvl::TextDrawer(m_font.p()) : nullptr;
    if (drawer.notNull())
    {
        drawer->setTextColor(m_axisTextColor);
        drawer->setVerticalAlignment(1);
    }

    const ViewPort2D& overlay = m_layoutInfo.m_overlayViewPort;
    const ViewPort2D& plotArea = m_layoutInfo.m_plotAreaViewPort;
    const int width = static_cast<int>(m_curveLegend.m_extent.x());
    const int height = static_cast<int>(m_curveLegend.m_extent.y());
    int x0 = 0;
    int y0 = 0;
    if (m_curveLegend.m_position == PlotCurveLegend::BELOW)
    {
        const zvl::Vector2<float> a = overlay.mapCoord(plotArea.clipLeft(), 0.0f, plotArea);
        // Centred under the plot area in whole pixels: a left edge of 60, a plot width of 400 and
        // a legend width of 120 give 60 + 200 - 60 = 200.
        x0 = static_cast<int>(a.x()) + static_cast<int>(plotArea.m_size.x()) / 2 - width / 2;
        y0 = static_cast<int>(overlay.clipBottom()) + 7;
    }
    else
    {
        const DoubleMinMax xr = drawnRange(m_xAxis);
        const DoubleMinMax yr = drawnRange(m_yAxis);
        const zvl::Vector2<float> b = mapDataToOverlay(static_cast<float>(xr.m_max), static_cast<float>(yr.m_max));
        // Beside the plot, the legend ends 7 pixels before the overlay's right edge, and its top
        // is level with the upper end of the drawn y range.
        x0 = static_cast<int>(overlay.clipRight()) - width - 7;
        y0 = static_cast<int>(b.y()) - height;
    }
    const int x1 = x0 + width;
    const int y1 = y0 + height;
    const float frame[12] = {float(x0), float(y0), 0.0f, float(x1), float(y0), 0.0f,
                             float(x1), float(y1), 0.0f, float(x0), float(y1), 0.0f};
    std::copy(frame, frame + 12, vertices.begin());

    const float s = m_curveLegend.m_scale;
    // Sample line and title offsets grow with the legend's scale. At scale 1 and x0 = 100, the
    // line runs from 104 to 124 and the title starts at 126.
    const float lineStart = static_cast<float>(x0) + 4.0f * s;
    const float lineLength = 20.0f * s;
    const float textStart = lineStart + lineLength + 2.0f * s;
    const float h = static_cast<float>(m_font.notNull() ? m_font->textExtent("dummy").y() : 0);
    // y is the centre of the current row, starting 4 pixels below the frame's top. With y0 = 10, a
    // height of 60 and h = 12, the first row is at 60 and the next, 16 lower, at 44.
    float y = static_cast<float>(y0 + height - 4) - h / 2.0f;
    size_t entryCount = 0;
    // Writes entry i's two line ends behind the four frame vertices, leaving z at 0. It reads y by
    // reference, so it follows the row steps made by the loops below. Calls must come in ascending
    // order of i, since entryCount is simply the last index plus one.
    auto addEntry = [&](size_t i, float xLine, float xText) {
        if (drawer.notNull()) drawer->addText(Convert::toZvlString(m_curves[i].title()), zvl::Vec3f(xText, y, 0.0f));
        float* v = &vertices[3 * (4 + 2 * i)];
        v[0] = xLine;
        v[1] = y;
        v[3] = xLine + lineLength;
        v[4] = y;
        entryCount = i + 1;
    };
    if (m_curveLegend.m_position == PlotCurveLegend::BELOW)
    {
        // The widest title sets the step for all columns, so entries line up from row to row. At
        // scale 1 and a widest title of 50, columns are 50 + 20 + 8 = 78 pixels apart.
        float widest = 0.0f;
        for (size_t i = 0; i < curveCount; ++i)
            widest = std::max(widest, static_cast<float>(textExtent(Convert::toZvlString(m_curves[i].title())).x()));
        for (size_t r = 0; r < m_curveLegend.m_rowCount; ++r)
        {
            float xLine = lineStart;
            float xText = textStart;
            for (size_t k = 0; k < m_curveLegend.m_columnCount; ++k)
            {
                const size_t i = r * m_curveLegend.m_columnCount + k;
                if (i >= curveCount) break;
                addEntry(i, xLine, xText);
                xLine += widest + lineLength + 8.0f;
                xText += widest + lineLength + 8.0f;
            }
            y -= h + 4.0f;
        }
    }
    else
    {
        // Stops at the first row whose lower half would reach the frame's bottom. With y0 = 10, h
        // = 12 and a first row at 60, the limit is 16: rows at 60, 44 and 28 are drawn, the one at
        // 12 is not.
        for (size_t i = 0; i < curveCount && y > static_cast<float>(y0) + h / 2.0f; ++i)
        {
            addEntry(i, lineStart, textStart);
            y -= h + 4.0f;
        }
    }

    zvl::OpenGLFunctions* gl = pass.gl();
    zvl::OpenGLFunctionsFF* ff = pass.ff();
    if (software)
    {
        gl->glLineWidth(m_curveWidth);
        ff->glColor3fv(m_borderColor.ptr());
        pass.drawArrays(GL_LINE_LOOP, vertices.data(), 0, 4);
        // Only entries that were placed are drawn; the vertices of the others are still zero.
        for (size_t i = 0; i < entryCount; ++i)
        {
            const Color3f color = m_curves[i].m_pimpl->m_color;
            ff->glColor3f(color.r(), color.g(), color.b());
            pass.drawArrays(GL_LINE_STRIP, vertices.data(), static_cast<int>(4 + 2 * i), 2);
        }
        gl->glLineWidth(1.0f);
    }
    else
    {
        pass.setColor(m_borderColor);
        zvl::RenderStateLine(m_curveWidth).applyOpenGL(oglContext);
        gl->glDrawElements(GL_LINE_LOOP, 4, GL_UNSIGNED_SHORT, indices.data());
        for (size_t i = 0; i < entryCount; ++i)
        {
            const Color3f color = m_curves[i].m_pimpl->m_color;
            pass.setColor(zvl::Color4f(color.r(), color.g(), color.b(), 1.0f));
            // The index list simply counts upwards, so starting at position 4 + 2 * i picks the
            // two ends of entry i's line.
            gl->glDrawElements(GL_LINES, 2, GL_UNSIGNED_SHORT, indices.data() + 4 + 2 * i);
        }
        zvl::RenderStateLine(1.0f).applyOpenGL(oglContext);
    }
    if (drawer.notNull()) drawer->render(oglContext, zvl::MatrixState(*pass.camera()), software);
}

void Plot::renderMarkerLines(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position,
                             const zvl::Vector2<unsigned int>& size, bool software)
{
    PlotGLPass pass(oglContext, software);
    if (!pass.isUsable()) return;
    pass.setupPixelCamera(position, size);
    pass.applyDepthAndViewport(true);

    const DoubleMinMax xr = drawnRange(m_xAxis);
    const DoubleMinMax yr = drawnRange(m_yAxis);
    // The marker values are data values, while the drawn ranges and mapDataToOverlay use axis
    // units, so logarithmic axes need the conversion below before the range test. A marker at 100
    // with a minimum exponent of 0 becomes 2.
    double mx = m_markerLines.m_xValue;
    double my = m_markerLines.m_yValue;
    // No lower limit here: zero gives minus infinity and a negative value
    // NaN, and neither lies in a range.
    if (m_xAxis.useLogarithmicScale()) mx = std::log10(mx) - m_xAxis.logMinimumValue();
    if (m_yAxis.useLogarithmicScale()) my = std::log10(my) - m_yAxis.logMinimumValue();
    // Room for both lines, two vertices of three floats each. z is never written and keeps its
    // initial 0.
    float vertices[12] = {};
    int count = 0;
    auto addVertex = [&vertices, &count](const zvl::Vector2<float>& p) {
        vertices[3 * count] = p.x();
        vertices[3 * count + 1] = p.y();
        ++count;
    };
    // A marker outside the drawn range is left out rather than moved to the edge. NaN fails both
    // comparisons and so drops out here too.
    if (m_markerLines.m_drawX && xr.m_min <= mx && mx <= xr.m_max)
    {
        addVertex(mapDataToOverlay(static_cast<float>(mx), static_cast<float>(yr.m_min)));
        addVertex(mapDataToOverlay(static_cast<float>(mx), static_cast<float>(yr.m_max)));
    }
    if (m_markerLines.m_drawY && yr.m_min <= my && my <= yr.m_max)
    {
        addVertex(mapDataToOverlay(static_cast<float>(xr.m_min), static_cast<float>(my)));
        addVertex(mapDataToOverlay(static_cast<float>(xr.m_max), static_cast<float>(my)));
    }
    pass.prepare(vertices);
    if (software)
    {
        // On this path marker lines look like the axes.
        pass.gl()->glLineWidth(m_axisLineWidth);
        pass.ff()->glColor3fv(m_axisColor.ptr());
        pass.drawArrays(GL_LINES, vertices, 0, count);
        pass.gl()->glLineWidth(1.0f);
    }
    else
    {
        pass.setColor(m_markerLines.m_color);
        zvl::RenderStateLine(1.0f).applyOpenGL(oglContext);
        // If neither marker is drawn, count is 0 and this call draws nothing.
        pass.gl()->glDrawArrays(GL_LINES, 0, count);
        zvl::RenderStateLine(1.0f).applyOpenGL(oglContext);
    }
}

} // namespace plt
} // namespace qln
