// Seeing and touching what the host built: the block (testdata/block.krf)
// drawn with its stress as fringes into a picture of the host's own, the
// fringe colours found where the model's colour legend says they must be
// and the background around them; the element under a pixel picked through
// the camera's viewport; a situation captured from a view and applied to a
// new view, which picks and draws as the captured one did, in parallel and
// in perspective; a view clip plane, behind which the picture shows the
// background and no pick finds an element; an overlay plot handed to the
// view and found in its corner; a geometry model of the host's own
// triangles drawn and picked; an element picked and highlighted, and
// another labelled, through a markup model and found in the block's
// picture; and a log destination of the host's that hears a failed open.
// Every view is made as a host first makes one, with no arguments.
//
// The pictures come from View::renderToImage, which needs an offscreen
// OpenGL context (Mesa's EGL). Where none can be made it returns false and
// logs why: the drawing is skipped with a line saying so, the picks still
// run (they need the camera's viewport, not a picture).

#include "Host.h"

#include "qlnColor.h"
#include "qlnCoreComponent.h"
#include "qlnGeoDataIndexedTriangles.h"
#include "qlnGeoEffectColor.h"
#include "qlnGeoEffectLighting.h"
#include "qlnGeoGeometryModel.h"
#include "qlnGeoHitItem.h"
#include "qlnGeoPart.h"
#include "qlnGeoPartSettings.h"
#include "qlnImage.h"
#include "qlnLogManager.h"
#include "qlnPlane.h"
#include "qlnPltCurve.h"
#include "qlnPltOverlayPlot.h"
#include "qlnPtrRef.h"
#include "qlnUgColorMapper.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgElementHighlighter.h"
#include "qlnUgElementsQuery.h"
#include "qlnUgError.h"
#include "qlnUgHitItem.h"
#include "qlnUgModelSpec.h"
#include "qlnUgPartHitItems.h"
#include "qlnUgResultsQuery.h"
#include "qlnUgResultsQueryItem.h"
#include "qlnUgResultsQueryResult.h"
#include "qlnUgScalarSettings.h"
#include "qlnUgSituation.h"
#include "qlnUgUnstructGridModel.h"
#include "qlnVisBackground.h"
#include "qlnVisCamera.h"
#include "qlnVisClipping.h"
#include "qlnVisFont.h"
#include "qlnVisMarkupModel.h"
#include "qlnVisOverlayItem.h"
#include "qlnVisView.h"
#include "zvlLogDestination.h"
#include "zvlLogEvent.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlRef.h"
#include "zvlString.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace host {
namespace {

// A pixel's colour, 0xRRGGBB.
using Rgb = unsigned int;

Rgb pixelAt(const qln::Image& image, unsigned int x, unsigned int y)
{
    const uint8_t* p = image.rawPointer() + (static_cast<size_t>(y) * image.width() + x) * 4;
    return (static_cast<Rgb>(p[0]) << 16) | (static_cast<Rgb>(p[1]) << 8) | p[2];
}

// A colour of the API as the picture holds it: the colours of the legend
// are whole bytes, and so are the host's own, steps of 0.2.
Rgb pictureColor(const qln::Color3f& color)
{
    auto byte = [](float c) { return static_cast<Rgb>(std::lround(c * 255.0f)); };
    return (byte(color.r()) << 16) | (byte(color.g()) << 8) | byte(color.b());
}

// A view made with no arguments: it has the capabilities of the pipeline
// renderToImage draws with, the fixed-function one, so that its models
// build looks it can draw.
qln::PtrRef<qln::vis::View> drawingView(Run& run, const qln::Color3f& background)
{
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    const zvl::OpenGLCapabilities& capabilities = view->capabilities();
    run.check(capabilities.supportsFixedFunction() && !capabilities.supportsShaderBasedPipeline(),
              "a view made with no arguments draws with the fixed-function pipeline");
    view->background()->setSingleColor(background);
    return view;
}

// Keeps what the kit says, as "LEVEL LOGGER: MESSAGE".
class HeardLines : public zvl::LogDestination
{
public:
    void log(const zvl::LogEvent& logEvent) override
    {
        lines.push_back(std::to_string(static_cast<int>(logEvent.level())) + " " + logEvent.source().toStdString() +
                        ": " + logEvent.message().toStdString());
    }
    zvl::String targetName() const override { return zvl::String("HeardLines"); }

    std::vector<std::string> lines;
};

// The picture of the view. renderToImage says on "qln.zvl" why it fails:
// where no offscreen context can be made on this machine the drawing is
// skipped with a line saying so; any other refusal fails the check, so that
// a fault of the drawing cannot pass for a machine without EGL.
bool drawPicture(Run& run, qln::vis::View* view, unsigned int width, unsigned int height, qln::Image* image,
                 const char* what)
{
    zvl::Logger* logger = qln::CoreComponent::logManager()->internal_zvlLogManager()->logger("qln.zvl");
    const int level = logger->level();
    const zvl::ref<zvl::LogDestination> destination = logger->destination();
    const zvl::ref<HeardLines> heard = new HeardLines;
    if (level < zvl::Logger::LL_ERROR) logger->setLevel(zvl::Logger::LL_ERROR);
    logger->setDestination(heard.p());
    const bool drawn = view->renderToImage(width, height, image);
    logger->setLevel(level);
    logger->setDestination(destination.p());
    if (drawn) return true;
    const std::string noContext = "1 qln.zvl: renderToImage(): No offscreen OpenGL context could be made: ";
    for (const std::string& line : heard->lines)
        if (line.rfind(noContext, 0) == 0)
        {
            std::printf("skipped: drawing %s: no offscreen picture can be made on this machine (%s)\n", what,
                        line.substr(noContext.size()).c_str());
            return false;
        }
    run.check(false, "the view draws its picture");
    for (const std::string& line : heard->lines) std::fprintf(stderr, "qlnhost: heard %s\n", line.c_str());
    return false;
}

// The block of testdata/block.krf: 20 x 10 x 4 hexahedra of 0.1 units from
// the origin, element i + 20 j + 200 k at column i, row j and layer k; its
// top face lies at z = 0.4.
constexpr int g_columns = 20;
constexpr int g_rows = 10;
constexpr int g_layers = 4;
constexpr double g_cell = 0.1;
constexpr double g_top = g_layers * g_cell;

// The block's picture: 500 x 300 pixels looking down at the top face, 100
// pixels a unit, the block's corner (0, 0) at pixel (120, 150), so that
// its top face covers pixels 120..319 across and 150..249 up. The model's
// colour legend sits in the top-left corner, 10..89 across (its size is
// set), the overlay plot in the bottom-right corner, below y = 150.
constexpr unsigned int g_width = 500;
constexpr unsigned int g_height = 300;
constexpr int g_blockX = 120;
constexpr int g_blockY = 150;
constexpr double g_pixelsPerUnit = 100.0;
constexpr unsigned int g_legendWidth = 80;
constexpr unsigned int g_legendHeight = 200;
constexpr unsigned int g_plotWidth = 180;
constexpr unsigned int g_plotHeight = 120;

// The pixel whose lower-left corner sees world (x, y) of the top face.
int pixelX(double x)
{
    return g_blockX + static_cast<int>(std::lround(x * g_pixelsPerUnit));
}
int pixelY(double y)
{
    return g_blockY + static_cast<int>(std::lround(y * g_pixelsPerUnit));
}

// Where on the top face the centre of a pixel looks: the picture samples a
// pixel there, and the pixel's pick ray passes there.
double worldXAtPixel(int x)
{
    return (x - g_blockX + 0.5) / g_pixelsPerUnit;
}
double worldYAtPixel(int y)
{
    return (y - g_blockY + 0.5) / g_pixelsPerUnit;
}

void lookDownAtTheBlock(Run& run, qln::vis::View* view)
{
    qln::vis::Camera* camera = view->camera();
    const double centreX = (g_width / 2.0 - g_blockX) / g_pixelsPerUnit;
    const double centreY = (g_height / 2.0 - g_blockY) / g_pixelsPerUnit;
    run.check(camera->setFromLookAt(qln::Vec3d(centreX, centreY, 10), qln::Vec3d(centreX, centreY, 0),
                                    qln::Vec3d(0, 1, 0)),
              "the camera looks down at the block");
    camera->setProjectionAsOrtho(g_height / g_pixelsPerUnit, 1.0, 20.0);
    // The picture's rectangle: picks go through it also where no picture
    // can be drawn (renderToImage sets the same).
    camera->setViewport(0, 0, g_width, g_height);
}

// The stress (scalar 5) of state 1 at the four top corners of the element
// (from the source), and the level of the model's colour legend that holds
// all four: the colour every pixel of the element's top face must show.
// -1 when the corners lie in different levels.
int levelOfTopFace(const qln::ug::UnstructGridModel& model, qln::ug::DataSource* source, size_t element,
                   const std::vector<double>& levelValues)
{
    qln::ug::ElementsQuery elements(&model, 0, 0, 1);
    const std::vector<unsigned int> nodes = elements.elementVertices(element);
    const std::vector<qln::Vec3d> corners = elements.elementCoordinates(element);
    std::vector<qln::ug::ResultsQueryItem> items;
    for (size_t i = 0; i < nodes.size() && i < corners.size(); ++i)
        if (std::fabs(corners[i].z() - g_top) < 1e-6) items.emplace_back(0, nodes[i]);
    std::vector<qln::ug::ResultsQueryResult> stress;
    qln::ug::ResultsQuery query(source);
    if (items.size() != 4 || !query.scalars(5, 1, 0, &items, &stress) || stress.size() != 4) return -1;
    int level = -1;
    for (const qln::ug::ResultsQueryResult& value : stress)
    {
        int found = -1;
        for (size_t i = 0; i + 1 < levelValues.size(); ++i)
            if (value.scalar() > levelValues[i] && value.scalar() < levelValues[i + 1]) found = static_cast<int>(i);
        if (found < 0 || (level >= 0 && found != level)) return -1;
        level = found;
    }
    return level;
}

// The fringes at the top-face elements of a table, each in the colour of
// its level, and the background around the block and between it and the
// legend.
void findFringes(Run& run, const qln::Image& image, const qln::ug::UnstructGridModel& model,
                 qln::ug::DataSource* source, Rgb background)
{
    const qln::ug::ColorMapper* mapper = model.existingScalarSettings(5)->colorMapper();
    const std::vector<double> levelValues = mapper->filledContoursLevelValues();
    const std::vector<qln::Color3f> levelColors = mapper->filledContoursColors();
    if (!run.check(levelColors.size() >= 5 && levelValues.size() == levelColors.size() + 1,
                   "the stress shows as filled contours of several levels"))
        return;
    // Columns and rows of the top layer whose four top corners share a
    // level, across the block: the stress rises from the ends towards the
    // middle of the near long side (y = 0) and falls towards the middle of
    // the far one. Every pixel inside such an element's top face, a
    // picture of its corners' values, shows that level's colour.
    const struct
    {
        int column, row;
    } cells[] = {{9, 9}, {3, 8}, {1, 9}, {0, 5}, {1, 0}, {9, 1}, {16, 8}, {18, 0}};
    std::set<Rgb> shown;
    for (const auto& cell : cells)
    {
        const size_t element = static_cast<size_t>(cell.column + g_columns * (cell.row + g_rows * (g_layers - 1)));
        const int level = levelOfTopFace(model, source, element, levelValues);
        if (!run.check(level >= 0, "the top corners of a chosen element share a level of the legend")) continue;
        const Rgb expected = pictureColor(levelColors[static_cast<size_t>(level)]);
        // The element's pixels but those on its edges.
        const int x0 = pixelX(cell.column * g_cell) + 1, x1 = pixelX((cell.column + 1) * g_cell) - 2;
        const int y0 = pixelY(cell.row * g_cell) + 1, y1 = pixelY((cell.row + 1) * g_cell) - 2;
        size_t wrong = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (pixelAt(image, static_cast<unsigned int>(x), static_cast<unsigned int>(y)) != expected) ++wrong;
        if (!run.check(wrong == 0, "an element's top face shows its level's colour"))
            std::fprintf(stderr, "qlnhost: %zu pixels of %d..%d x %d..%d are not %06x (level %d)\n", wrong, x0, x1, y0,
                         y1, expected, level);
        shown.insert(expected);
    }
    run.check(shown.size() >= 5, "the fringes show several levels");

    // The model's legend, in the top-left corner, shows every level's
    // colour.
    const std::set<Rgb> levels = [&levelColors] {
        std::set<Rgb> colors;
        for (const qln::Color3f& color : levelColors) colors.insert(pictureColor(color));
        return colors;
    }();
    std::set<Rgb> onLegend;
    const int legendX = static_cast<int>(qln::vis::View::OVERLAY_MARGIN);
    const int legendY = static_cast<int>(g_height - qln::vis::View::OVERLAY_MARGIN - g_legendHeight);
    for (int y = legendY; y < legendY + static_cast<int>(g_legendHeight); ++y)
        for (int x = legendX; x < legendX + static_cast<int>(g_legendWidth); ++x)
        {
            const Rgb c = pixelAt(image, static_cast<unsigned int>(x), static_cast<unsigned int>(y));
            if (levels.count(c)) onLegend.insert(c);
        }
    run.check(onLegend == levels, "the model's colour legend in the top-left corner shows every level's colour");

    // Three pixels beyond each edge of the top face, and between the legend
    // and the block.
    const int left = pixelX(0), right = pixelX(g_columns * g_cell), bottom = pixelY(0), top = pixelY(g_rows * g_cell);
    const int middleX = (left + right) / 2, middleY = (bottom + top) / 2;
    const int around[][2] = {{left - 3, middleY}, {right + 2, middleY},     {middleX, bottom - 3},
                             {middleX, top + 2},  {g_blockX - 15, middleY}, {middleX, 290}};
    for (const auto& p : around)
        if (!run.check(pixelAt(image, static_cast<unsigned int>(p[0]), static_cast<unsigned int>(p[1])) == background,
                       "the background lies around the block"))
            std::fprintf(stderr, "qlnhost: pixel (%d, %d) is %06x\n", p[0], p[1],
                         pixelAt(image, static_cast<unsigned int>(p[0]), static_cast<unsigned int>(p[1])));
    std::printf("drawn: block.krf with fringes in %zu colours of its legend on %zu elements, the background around\n",
                shown.size(), sizeof(cells) / sizeof(cells[0]));
}

// The overlay plot of the picture, 10 pixels from the right and bottom
// edges: its border along its rectangle's edges, inside it, its background
// inside the border, its curve inside; none of its colours outside the
// rectangle.
void findPlot(Run& run, const qln::Image& image, Rgb border, Rgb inside, Rgb curve)
{
    const int x0 = static_cast<int>(g_width - qln::vis::View::OVERLAY_MARGIN - g_plotWidth);
    const int y0 = static_cast<int>(qln::vis::View::OVERLAY_MARGIN);
    const int x1 = x0 + static_cast<int>(g_plotWidth) - 1;
    const int y1 = y0 + static_cast<int>(g_plotHeight) - 1;
    auto at = [&image](int x, int y) {
        return pixelAt(image, static_cast<unsigned int>(x), static_cast<unsigned int>(y));
    };
    const int middleX = (x0 + x1) / 2, middleY = (y0 + y1) / 2;
    run.check(at(x0, middleY) == border && at(x1, middleY) == border && at(middleX, y0) == border &&
                  at(middleX, y1) == border,
              "the plot's border lies on its rectangle in the bottom-right corner");
    run.check(at(x0 - 1, middleY) != border && at(x1 + 1, middleY) != border && at(middleX, y0 - 1) != border &&
                  at(middleX, y1 + 1) != border,
              "the plot's border stays inside its rectangle on every edge");
    run.check(at(x0 + 6, y0 + 6) == inside && at(x1 - 6, y0 + 6) == inside && at(x0 + 6, y1 - 6) == inside &&
                  at(x1 - 6, y1 - 6) == inside,
              "the plot's background fills its rectangle inside the border");
    size_t curvePixels = 0;
    size_t outside = 0;
    for (int y = 0; y < static_cast<int>(g_height); ++y)
        for (int x = 0; x < static_cast<int>(g_width); ++x)
        {
            const Rgb c = at(x, y);
            const bool inRectangle = x >= x0 && x <= x1 && y >= y0 && y <= y1;
            if (inRectangle && c == curve) ++curvePixels;
            if (!inRectangle && (c == border || c == inside || c == curve)) ++outside;
        }
    run.check(curvePixels >= 20, "the plot's curve is drawn inside its rectangle");
    run.check(outside == 0, "nothing of the plot lies outside its rectangle");
    std::printf("drawn: the overlay plot in the bottom-right corner, %d x %d pixels from (%d, %d)\n", x1 - x0 + 1,
                y1 - y0 + 1, x0, y0);
}

// An overlay plot of the stress along the block, in colours the fringes do
// not use.
qln::PtrRef<qln::plt::OverlayPlot> stressPlot(Run& run, const qln::Color3f& border, const qln::Color3f& inside,
                                              const qln::Color3f& curveColor)
{
    qln::PtrRef<qln::vis::Font> font = qln::vis::Font::createDefault(10);
    if (!run.check(font.notNull(), "the scene library's default font is installed")) return nullptr;
    qln::PtrRef<qln::plt::OverlayPlot> plot = new qln::plt::OverlayPlot(font.p());
    plot->setTitle("Stress");
    plot->setSize(g_plotWidth, g_plotHeight);
    plot->setBackgroundColor(inside);
    plot->setBackgroundOpacity(1.0f);
    plot->setBorderColor(border);
    qln::plt::Curve* curve = plot->addCurve("Top edge", {0, 0.5, 1, 1.5, 2}, {25, 95.7, 125, 95.7, 25});
    if (!run.check(curve != nullptr, "the stress curve is added")) return nullptr;
    curve->setColor(curveColor);
    return plot;
}

// The pick at a pixel of the top face: part 1, the element of that column
// and row in the top layer, the point on the top face's plane inside the
// element's extent where the pixel's centre looks; nothing at a corner of
// the picture.
void pickTheBlock(Run& run, const qln::ug::UnstructGridModel& model, const qln::vis::View& view)
{
    const int column = 13, row = 3;
    const int x = pixelX((column + 0.3) * g_cell), y = pixelY((row + 0.6) * g_cell);
    const double worldX = worldXAtPixel(x), worldY = worldYAtPixel(y);
    qln::ug::HitItem hit;
    if (!run.check(model.rayIntersect(x, y, view, &hit), "a pixel of the top face picks the block")) return;
    const size_t element = static_cast<size_t>(column + g_columns * (row + g_rows * (g_layers - 1)));
    const qln::Vec3d& point = hit.intersectionPoint();
    run.check(hit.partId() == 1 && hit.elementIndex() == element, "the pick finds the element under the pixel");
    qln::ug::ElementsQuery elements(&model, model.currentFrameIndex(), hit.geometryIndex(), hit.partId());
    qln::Vec3d low(1e30, 1e30, 1e30), high(-1e30, -1e30, -1e30);
    for (const qln::Vec3d& corner : elements.elementCoordinates(hit.elementIndex()))
    {
        low =
            qln::Vec3d(std::fmin(low.x(), corner.x()), std::fmin(low.y(), corner.y()), std::fmin(low.z(), corner.z()));
        high = qln::Vec3d(std::fmax(high.x(), corner.x()), std::fmax(high.y(), corner.y()),
                          std::fmax(high.z(), corner.z()));
    }
    run.check(std::fabs(point.z() - g_top) < 1e-6 && std::fabs(high.z() - g_top) < 1e-6,
              "the picked point lies on the top face's plane");
    run.check(point.x() > low.x() && point.x() < high.x() && point.y() > low.y() && point.y() < high.y(),
              "the picked point lies inside the element's extent");
    run.check(std::fabs(point.x() - worldX) < 1e-9 && std::fabs(point.y() - worldY) < 1e-9,
              "the picked point is where the pixel looks");
    qln::ug::HitItem miss;
    miss.setElementIndex(77);
    run.check(!model.rayIntersect(2, 2, view, &miss) && miss.elementIndex() == 77,
              "a corner of the picture picks nothing");
    std::printf("view: pixel (%d, %d) picks element %zu of part %d at (%g, %g, %g)\n", x, y, hit.elementIndex(),
                hit.partId(), point.x(), point.y(), point.z());
}

// The element under a pixel of the block's top face highlighted by the
// grid API's element highlighter into a markup model the view shows, and
// another element labelled: the picked element's top face in the
// highlight's colour inside its edges and the outline's colour along them,
// the label's text over the block round the other element, and the rest of
// the picture as it was without the markup.
void highlightAnElement(Run& run, const qln::ug::UnstructGridModel& model, qln::vis::View* view)
{
    // The elements of the top layer at columns 2 and 16, rows 2 and 7,
    // picked at the middles of their top faces: clear of the legend, the
    // plot and each other.
    const int column = 2, row = 2, labelColumn = 16, labelRow = 7;
    const size_t element = static_cast<size_t>(column + g_columns * (row + g_rows * (g_layers - 1)));
    qln::ug::HitItem hit;
    qln::ug::HitItem labelled;
    if (!run.check(model.rayIntersect(pixelX((column + 0.5) * g_cell), pixelY((row + 0.5) * g_cell), *view, &hit) &&
                       hit.elementIndex() == element,
                   "the element to highlight is picked") ||
        !run.check(model.rayIntersect(pixelX((labelColumn + 0.5) * g_cell), pixelY((labelRow + 0.5) * g_cell), *view,
                                      &labelled),
                   "the element to label is picked"))
        return;
    qln::PtrRef<qln::vis::Font> font = qln::vis::Font::createNormalFont();
    if (!run.check(font.notNull(), "the normal font for labels is installed")) return;

    qln::PtrRef<qln::Image> plain = new qln::Image;
    if (!drawPicture(run, view, g_width, g_height, plain.p(), "the block before its highlight")) return;
    qln::PtrRef<qln::vis::MarkupModel> markup = new qln::vis::MarkupModel;
    if (!run.check(view->addModel(markup.p()), "the view takes the markup model")) return;
    qln::ug::ElementHighlighter highlighter(&model, markup.p());
    const qln::Color3f face(1.0f, 0.0f, 1.0f), edge(0.0f, 0.0f, 0.0f);
    highlighter.addElementHighlight(hit, face, edge);
    highlighter.addElementLabel(labelled, qln::vis::MarkupPartLabels::ON_TOP, font.p());
    qln::PtrRef<qln::Image> marked = new qln::Image;
    const bool drawn = drawPicture(run, view, g_width, g_height, marked.p(), "the highlighted block");
    view->removeModel(markup.p());
    if (!drawn) return;

    // The face's pixels x0..x1 by y0..y1; the outline runs along their
    // edges, on the pixels just inside or just outside.
    const int x0 = pixelX(column * g_cell), x1 = pixelX((column + 1) * g_cell) - 1;
    const int y0 = pixelY(row * g_cell), y1 = pixelY((row + 1) * g_cell) - 1;
    const int labelX = pixelX((labelColumn + 0.5) * g_cell), labelY = pixelY((labelRow + 0.5) * g_cell);
    const Rgb faceRgb = pictureColor(face), edgeRgb = pictureColor(edge), white = 0xffffff;
    size_t inside = 0, notFace = 0, onEdges = 0, text = 0, textBefore = 0, changedElsewhere = 0;
    for (unsigned int y = 0; y < g_height; ++y)
        for (unsigned int x = 0; x < g_width; ++x)
        {
            const Rgb before = pixelAt(*plain, x, y), after = pixelAt(*marked, x, y);
            const int px = static_cast<int>(x), py = static_cast<int>(y);
            const bool interior = px > x0 && px < x1 && py > y0 && py < y1;
            const bool ring = !interior && px >= x0 - 1 && px <= x1 + 1 && py >= y0 - 1 && py <= y1 + 1;
            const bool byLabel = std::abs(px - labelX) <= 110 && std::abs(py - labelY) <= 30;
            inside += interior ? 1 : 0;
            if (interior && after != faceRgb) ++notFace;
            if (ring && after == edgeRgb) ++onEdges;
            if (byLabel && after == white) ++text;
            if (byLabel && before == white) ++textBefore;
            if (!interior && !ring && !byLabel && after != before) ++changedElsewhere;
        }
    if (!run.check(inside == 64 && notFace == 0, "the highlighted element's top face shows the highlight's colour"))
        std::fprintf(stderr, "qlnhost: %zu of %zu pixels of %d..%d x %d..%d are not %06x\n", notFace, inside, x0 + 1,
                     x1 - 1, y0 + 1, y1 - 1, faceRgb);
    run.check(onEdges >= 36, "the highlight's outline runs along the element's edges");
    run.check(textBefore == 0 && text >= 20, "the other element's label shows over the block");
    run.check(changedElsewhere == 0, "the rest of the picture stays as it was without the markup");
    std::printf("drawn: element %zu highlighted in its colour inside its outline, element %zu labelled over the "
                "block\n",
                element, labelled.elementIndex());
}

// ---- a captured situation applied to a new view ----

// A view of the block's above, made with no arguments, in perspective: the
// camera 10 units above the block's middle, its planes the host's own.
qln::PtrRef<qln::vis::View> perspectiveViewOfTheBlock(Run& run, const qln::Color3f& background)
{
    qln::PtrRef<qln::vis::View> view = drawingView(run, background);
    qln::vis::Camera* camera = view->camera();
    const double middleX = g_columns * g_cell / 2.0, middleY = g_rows * g_cell / 2.0;
    run.check(camera->setFromLookAt(qln::Vec3d(middleX, middleY, 10), qln::Vec3d(middleX, middleY, 0),
                                    qln::Vec3d(0, 1, 0)),
              "the perspective camera looks down at the block");
    camera->setProjectionAsPerspective(20.0, 2.0, 30.0);
    camera->setViewport(0, 0, g_width, g_height);
    return view;
}

// The element a pixel picks (the all-ones value for none) and where.
struct PixelPick
{
    size_t element = static_cast<size_t>(-1);
    qln::Vec3d point;
};

PixelPick pickAt(const qln::ug::UnstructGridModel& model, const qln::vis::View& view, int x, int y)
{
    PixelPick pick;
    qln::ug::HitItem hit;
    if (model.rayIntersect(x, y, view, &hit))
    {
        pick.element = hit.elementIndex();
        pick.point = hit.intersectionPoint();
    }
    return pick;
}

// The elements a rectangle of pixels finds, with those it touches.
size_t elementsInRectangle(const qln::ug::UnstructGridModel& model, const qln::vis::View& view, int x, int y)
{
    std::vector<qln::ug::PartHitItems> found;
    if (!model.regionIntersect(x, y, 20, 20, view, true, true, &found)) return 0;
    size_t count = 0;
    for (const qln::ug::PartHitItems& part : found) count += part.elementCount();
    return count;
}

// A situation captured from the captured view and applied to a view made
// with no arguments, whose camera keeps a new camera's near and far planes:
// the pixels across the block pick what they pick in the captured view,
// rectangles find as many elements, and its picture shows the block where
// the captured one does. The number of pixels that picked an element.
size_t compareRestoredView(Run& run, qln::ug::UnstructGridModel* model, const qln::vis::View& captured,
                           const qln::Color3f& background, const char* what)
{
    qln::PtrRef<qln::ug::Situation> situation = new qln::ug::Situation;
    situation->capture(*model, captured);
    qln::PtrRef<qln::vis::View> restored = new qln::vis::View;
    situation->updateView(restored.p());
    restored->background()->setSingleColor(background);
    restored->camera()->setViewport(0, 0, g_width, g_height);
    if (!run.check(restored->addModel(model), "a new view takes the block's model")) return 0;
    const qln::vis::Camera* camera = restored->camera();
    run.check(camera->projection() == captured.camera()->projection() && camera->nearPlane() > 0.0 &&
                  camera->nearPlane() < camera->farPlane(),
              "the restored view keeps its projection and planes that see");

    size_t picked = 0;
    bool same = true;
    for (int y = 5; y < static_cast<int>(g_height); y += 10)
        for (int x = 5; x < static_cast<int>(g_width); x += 10)
        {
            const PixelPick inCaptured = pickAt(*model, captured, x, y), inRestored = pickAt(*model, *restored, x, y);
            if (inCaptured.element != inRestored.element ||
                (inCaptured.point - inRestored.point).length() > 1e-6)
                same = false;
            if (inRestored.element != static_cast<size_t>(-1)) ++picked;
        }
    run.check(same, "the restored view's pixels pick what the captured view's pick");
    run.check(picked > 100, "the restored view's pixels pick the block");
    const int middleX = static_cast<int>(g_width / 2) - 10, middleY = static_cast<int>(g_height / 2) - 10;
    const size_t inRectangle = elementsInRectangle(*model, *restored, middleX, middleY);
    run.check(inRectangle > 0 && inRectangle == elementsInRectangle(*model, captured, middleX, middleY),
              "a rectangle in the restored view finds what it finds in the captured view");
    std::printf("situation: a new view of the captured %s view picks the block at %zu pixels, %zu elements in a "
                "rectangle\n",
                what, picked, inRectangle);

    qln::PtrRef<qln::Image> image = new qln::Image;
    if (drawPicture(run, restored.p(), g_width, g_height, image.p(), "the restored view"))
    {
        const Rgb around = pictureColor(background);
        size_t disagreeing = 0;
        for (int y = 5; y < static_cast<int>(g_height); y += 10)
            for (int x = 5; x < static_cast<int>(g_width); x += 10)
            {
                // The colour legend, a model's overlay item, lies over the
                // top-left corner.
                if (x < 100 && y > static_cast<int>(g_height - 220)) continue;
                const bool shown = pixelAt(*image, static_cast<unsigned int>(x), static_cast<unsigned int>(y)) != around;
                if (shown != (pickAt(*model, *restored, x, y).element != static_cast<size_t>(-1))) ++disagreeing;
            }
        run.check(disagreeing == 0, "the restored view draws the block where its pixels pick it");
        std::printf("drawn: the restored %s view, the block where its pixels pick it\n", what);
    }
    restored->removeModel(model);
    return picked;
}

void pickInRestoredSituations(Run& run, qln::ug::UnstructGridModel* model, const qln::vis::View& parallel,
                              const qln::Color3f& background)
{
    static_cast<void>(compareRestoredView(run, model, parallel, background, "parallel"));
    qln::PtrRef<qln::vis::View> perspective = perspectiveViewOfTheBlock(run, background);
    if (!run.check(perspective->addModel(model), "the perspective view takes the block's model")) return;
    static_cast<void>(compareRestoredView(run, model, *perspective, background, "perspective"));
    perspective->removeModel(model);
}

// ---- a view clip plane ----

// A view made with no arguments looking down at the block, clipped from
// x = 1 on: the pixels whose centres lie left of the plane pick nothing,
// those right of it the block, and the picture shows the background where
// no pixel picks an element.
void pickInAClippedView(Run& run, qln::ug::UnstructGridModel* model, const qln::Color3f& background)
{
    qln::PtrRef<qln::vis::View> view = drawingView(run, background);
    lookDownAtTheBlock(run, view.p());
    view->clipping()->addPlane(qln::Plane(1, 0, 0, -1));
    if (!run.check(view->addModel(model), "the clipped view takes the block's model")) return;
    const int y = pixelY(0.55);
    size_t left = 0, right = 0;
    bool asClipped = true;
    for (int x = pixelX(0.0) + 1; x < pixelX(g_columns * g_cell) - 1; ++x)
    {
        const bool picked = pickAt(*model, *view, x, y).element != static_cast<size_t>(-1);
        const bool kept = worldXAtPixel(x) >= 1.0;
        if (picked != kept) asClipped = false;
        ++(kept ? right : left);
    }
    run.check(asClipped, "the pixels behind the view's clip plane pick nothing, the others the block");
    std::printf("clipped view: %zu pixels of the block behind the clip plane pick nothing, %zu beside it pick it\n",
                left, right);

    qln::PtrRef<qln::Image> image = new qln::Image;
    if (drawPicture(run, view.p(), g_width, g_height, image.p(), "the clipped view"))
    {
        const Rgb around = pictureColor(background);
        size_t disagreeing = 0, hidden = 0;
        for (int py = pixelY(0.0) + 2; py < pixelY(g_rows * g_cell) - 1; py += 3)
            for (int px = pixelX(0.0) + 2; px < pixelX(g_columns * g_cell) - 1; px += 3)
            {
                const bool shown =
                    pixelAt(*image, static_cast<unsigned int>(px), static_cast<unsigned int>(py)) != around;
                const bool picked = pickAt(*model, *view, px, py).element != static_cast<size_t>(-1);
                if (shown != picked) ++disagreeing;
                if (!shown) ++hidden;
            }
        run.check(hidden > 1000, "the clipped half of the block shows the background");
        run.check(disagreeing == 0, "where the clipped view shows the background, no pixel picks an element");
        std::printf("drawn: the clipped view, the background where no pixel picks an element\n");
    }
    view->removeModel(model);
}

void useBlockView(Run& run)
{
    qln::PtrRef<qln::ug::DataSourceKRF> source = new qln::ug::DataSourceKRF(2);
    qln::ug::Error error;
    if (!run.check(source->open(qln::Str(run.blockFile.c_str()), &error), "block.krf opens")) return;
    qln::PtrRef<qln::ug::UnstructGridModel> model = new qln::ug::UnstructGridModel;
    model->setDataSource(source.p());
    model->modelSpec().setStateIds({1});
    model->modelSpec().setFringesResultId(5);
    const qln::Color3f background(0.2f, 0.2f, 0.2f);
    qln::PtrRef<qln::vis::View> view = drawingView(run, background);
    if (!run.check(view->addModel(model.p()), "a view that draws takes the model") ||
        !run.check(model->updateVisualization(qln::ug::UnstructGridModel::FULL_UPDATE, nullptr, &error),
                   "the block's model updates"))
        return;
    // The model's own legend, sized to stay left of the block.
    for (qln::vis::OverlayItem* item : model->internal_overlayItems()) item->setSize(g_legendWidth, g_legendHeight);
    lookDownAtTheBlock(run, view.p());
    pickTheBlock(run, *model, *view);
    pickInRestoredSituations(run, model.p(), *view, background);
    pickInAClippedView(run, model.p(), background);
    const qln::Color3f border(0.4f, 0.2f, 0.0f), inside(1.0f, 0.8f, 0.8f), curve(0.6f, 0.0f, 0.6f);
    qln::PtrRef<qln::plt::OverlayPlot> plot = stressPlot(run, border, inside, curve);
    if (plot.isNull()) return;
    view->addOverlayItem(plot.p(), qln::vis::OverlayItem::BOTTOM_RIGHT, qln::vis::OverlayItem::VERTICAL);
    qln::PtrRef<qln::Image> image = new qln::Image;
    if (!drawPicture(run, view.p(), g_width, g_height, image.p(), "block.krf and the overlay plot")) return;
    run.check(image->width() == g_width && image->height() == g_height, "the picture has the size asked for");
    findFringes(run, *image, *model, source.p(), pictureColor(background));
    findPlot(run, *image, pictureColor(border), pictureColor(inside), pictureColor(curve));
    highlightAnElement(run, *model, view.p());
}

// The host's own triangles: a square of two, 20..60 in x and y at z = 0,
// unlit in one colour, seen from above one unit a pixel in a 100 x 100
// picture whose viewport begins at the window's corner.
void useGeometryView(Run& run)
{
    qln::PtrRef<qln::geo::Part> square = new qln::geo::Part(new qln::geo::DataIndexedTriangles(
        {qln::Vec3d(20, 20, 0), qln::Vec3d(60, 20, 0), qln::Vec3d(60, 60, 0), qln::Vec3d(20, 60, 0)},
        {0, 1, 2, 0, 2, 3}));
    square->setId(1);
    const qln::Color3f color(0.8f, 0.6f, 0.2f);
    square->settings()->addEffect(new qln::geo::EffectColor(color));
    square->settings()->addEffect(new qln::geo::EffectLighting(false));
    qln::PtrRef<qln::geo::GeometryModel> model = new qln::geo::GeometryModel;
    model->addPart(square.p());
    const qln::Color3f background(0.0f, 0.0f, 0.4f);
    qln::PtrRef<qln::vis::View> view = drawingView(run, background);
    if (!run.check(view->addModel(model.p()), "a view that draws takes the geometry model")) return;
    run.check(view->camera()->setFromLookAt(qln::Vec3d(50, 50, 50), qln::Vec3d(50, 50, 0), qln::Vec3d(0, 1, 0)),
              "the camera looks down at the triangles");
    view->camera()->setProjectionAsOrtho(100.0, 1.0, 100.0);
    view->camera()->setViewport(0, 0, 100, 100);

    // Below the diagonal the first triangle, above it the second.
    const struct
    {
        int x, y;
        size_t triangle;
    } picks[] = {{50, 30, 0}, {30, 50, 1}};
    for (const auto& pick : picks)
    {
        qln::geo::HitItem hit;
        run.check(model->rayIntersect(pick.x, pick.y, *view, &hit) && hit.part() == square.p() &&
                      hit.itemIndex() == pick.triangle &&
                      std::fabs(hit.intersectionPoint().x() - (pick.x + 0.5)) < 1e-9 &&
                      std::fabs(hit.intersectionPoint().y() - (pick.y + 0.5)) < 1e-9,
                  "a pixel picks the triangle under it, where its centre looks");
    }
    qln::geo::HitItem miss;
    run.check(!model->rayIntersect(5, 95, *view, &miss) && miss.part() == nullptr,
              "a pixel beside the triangles picks nothing");
    std::printf("geometry view: pixels (50, 30) and (30, 50) pick triangles 0 and 1\n");

    qln::PtrRef<qln::Image> image = new qln::Image;
    if (!drawPicture(run, view.p(), 100, 100, image.p(), "the host's triangles")) return;
    const Rgb expected = pictureColor(color), around = pictureColor(background);
    for (const auto& pick : picks)
        run.check(pixelAt(*image, static_cast<unsigned int>(pick.x), static_cast<unsigned int>(pick.y)) == expected,
                  "a triangle shows its colour");
    run.check(pixelAt(*image, 15, 40) == around && pixelAt(*image, 64, 40) == around &&
                  pixelAt(*image, 40, 15) == around && pixelAt(*image, 40, 64) == around,
              "the background lies around the triangles");
    std::printf("drawn: the host's triangles in their colour, the background around\n");
}

// The host's own destination on "qln", at the error level, after the
// components were initialized: it hears the error lines of a failed open,
// not the info line the open starts with. What "qln" had is set back.
void hearAFailedOpen(Run& run)
{
    const zvl::ref<zvl::LogManager> manager = qln::CoreComponent::logManager()->internal_zvlLogManager();
    if (!run.check(manager.notNull(), "the core library's log manager is there")) return;
    zvl::Logger* kit = manager->logger("qln");
    const int level = kit->level();
    const zvl::ref<zvl::LogDestination> destination = kit->destination();
    const zvl::ref<HeardLines> heard = new HeardLines;
    manager->setLevelRecursive("qln", zvl::Logger::LL_ERROR);
    manager->setDestinationRecursive("qln", heard.p());

    const std::string missing = run.path("no-such-file.krf").toStdString();
    qln::PtrRef<qln::ug::DataSourceKRF> source = new qln::ug::DataSourceKRF(3);
    qln::ug::Error error;
    const bool opened = source->open(qln::Str(missing.c_str()), &error);
    manager->setLevelRecursive("qln", level);
    manager->setDestinationRecursive("qln", destination.p());
    const size_t heardBefore = heard->lines.size();
    run.check(!source->open(qln::Str(missing.c_str()), &error) && heard->lines.size() == heardBefore,
              "once the kit's destination is set back, the host's hears no more");

    const std::vector<std::string> expected = {
        "1 qln.zvl.unstruct.krf: Error opening file, file not found: '" + missing + "'",
        "1 qln.zvl.unstruct: Error opening database via interface.",
        "1 qln.comp.UnstructGrid.krf: Error opening KRF file. (UnstructError: 4) '" + missing + "'",
    };
    run.check(!opened, "a file that is not there does not open");
    if (!run.check(heard->lines == expected, "the host's destination hears the failed open's error lines"))
        for (const std::string& line : heard->lines) std::fprintf(stderr, "qlnhost: heard %s\n", line.c_str());
    std::printf("log: the host's destination heard %zu error lines of a failed open\n", heard->lines.size());
}

} // namespace

void useView(Run& run)
{
    useBlockView(run);
    useGeometryView(run);
    hearAFailedOpen(run);
}

} // namespace host
