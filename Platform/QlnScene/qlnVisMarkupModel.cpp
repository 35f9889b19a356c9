// The markup keeps each part's creation arguments as given and draws the
// parts itself when a view draws its picture: the geometry straight from
// the kept positions through the fixed-function renderer's plain
// primitives, the labels through the text drawer at their projected places.

#include "qlnVisMarkupModel.h"

#include "qlnConvert.h"
#include "qlnVisBackground.h"
#include "qlnVisFont.h"
#include "qlnVisView.h"
#include "zvlCamera.h"
#include "zvlFont.h"
#include "zvlMatrixState.h"
#include "zvlModelBasicList.h"
#include "zvlModelRendererFF.h"
#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"
#include "zvlTextDrawer.h"
#include "zvlVector4.h"
#include "zvlViewport.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qln {
namespace vis {

namespace {

// The positions are handed to OpenGL as they are kept.
static_assert(sizeof(Vec3d) == 3 * sizeof(double), "a position is three doubles");

// Reads one creation argument by its slot, whose meaning depends on the part's kind. A missing,
// infinite or NaN value gives the fallback, so the renderer receives finite numbers.
float markupFloat(const MarkupPart& part, size_t index, float fallback)
{
    const std::vector<float>& floats = part.floatArguments();
    return index < floats.size() && std::isfinite(floats[index]) ? floats[index] : fallback;
}

// Decides which of the two passes a part belongs to: labels by their draw mode, lines and points
// by their first bool. Triangles are never on top.
bool markupDrawsOnTop(const MarkupPart& part)
{
    if (part.kind() == MarkupPart::LABELS)
        return static_cast<const MarkupPartLabels&>(part).drawMode() == MarkupPartLabels::ON_TOP;
    const std::vector<bool>& bools = part.boolArguments();
    return part.kind() != MarkupPart::TRIANGLES && !bools.empty() && bools[0];
}

// Triangles shrunk towards their centroids, three doubles a vertex.
void markupShrunkTriangles(const std::vector<Vec3d>& vertices, double shrink, std::vector<double>* shrunk)
{
    // Each vertex keeps this share of its distance from the centroid: with shrink 0.5, a vertex at
    // x = 3 around a centroid at x = 1 moves to 1 + 2 * 0.5 = 2.
    const double keep = 1.0 - shrink;
    shrunk->clear();
    shrunk->reserve(vertices.size() / 3 * 9);
    // A trailing incomplete triangle is left out: 7 vertices give t = 0 and 3, and at t = 6 the
    // test 8 < 7 ends the loop. Adding to t rather than subtracting from the unsigned size keeps
    // an empty list from wrapping round.
    for (size_t t = 0; t + 2 < vertices.size(); t += 3)
    {
        const Vec3d centroid = (vertices[t] + vertices[t + 1] + vertices[t + 2]) * (1.0 / 3.0);
        for (size_t v = t; v < t + 3; ++v)
        {
            const Vec3d p = centroid + (vertices[v] - centroid) * keep;
            shrunk->insert(shrunk->end(), {p.x(), p.y(), p.z()});
        }
    }
}

void markupRenderGeometry(const MarkupPart& part, const zvl::Camera& camera, bool onTop)
{
    zvl::ModelRendererFF::PlainPrimitives primitives;
    // front() must not be called on an empty vector, so no vertices means a null pointer with a
    // count of zero.
    primitives.vertices = part.vertices().empty() ? nullptr : part.vertices().front().ptr();
    primitives.vertexCount = part.vertices().size();
    primitives.strideBytes = sizeof(Vec3d);
    primitives.color = Convert::toZvlColor3f(part.color());
    primitives.depthTest = !onTop;
    // Declared out here because primitives.vertices may point into it until the render call at the
    // end.
    std::vector<double> shrunk;
    float depthOffset = 0.0f;
    if (part.kind() == MarkupPart::TRIANGLES)
    {
        primitives.kind = zvl::ModelRendererFF::PLAIN_TRIANGLES;
        primitives.alpha = markupFloat(part, 0, 1.0f);
        // Clamped to 0..1: at 1 every triangle collapses onto its centroid, and beyond that it
        // would turn inside out through it.
        const double shrink = std::min(std::max(static_cast<double>(markupFloat(part, 1, 0.0f)), 0.0), 1.0);
        if (shrink > 0.0)
        {
            markupShrunkTriangles(part.vertices(), shrink, &shrunk);
            primitives.vertices = shrunk.empty() ? nullptr : shrunk.data();
            primitives.vertexCount = shrunk.size() / 3;
            primitives.strideBytes = 3 * sizeof(double);
        }
        depthOffset = markupFloat(part, 2, 0.0f);
    }
    else
    {
        primitives.kind = part.kind() == MarkupPart::LINES ? zvl::ModelRendererFF::PLAIN_LINES
                                                           : zvl::ModelRendererFF::PLAIN_POINTS;
        // Slot 0 is the line width or the point size, slot 1 the depth offset, in the order the
        // create methods store them.
        primitives.size = markupFloat(part, 0, 1.0f);
        depthOffset = markupFloat(part, 1, 0.0f);
    }
    // On top there is no depth test, so a shift would have no use.
    primitives.depthShift = onTop ? 0.0 : depthOffset * MarkupModel::DEPTH_OFFSET_UNIT;
    zvl::ModelRendererFF::renderPlainPrimitives(camera, primitives);
}

// Black over a light background, white over a dark one.
zvl::Color3f markupLabelColor(const Background& background)
{
    const Color3f& top = background.topColor();
    const Color3f& bottom = background.bottomColor();
    // The mean luminance of the two ends: greys of 0.8 and 0.4 give 0.5 * 1.2 = 0.6, hence black
    // text.
    const double luminance = 0.5 * (0.299 * (top.r() + bottom.r()) + 0.587 * (top.g() + bottom.g()) +
                                    0.114 * (top.b() + bottom.b()));
    return luminance >= 0.5 ? zvl::Color3f(0.0f, 0.0f, 0.0f) : zvl::Color3f(1.0f, 1.0f, 1.0f);
}

// Where the camera shows the position: pixels from the viewport's
// lower-left corner and window depth; false behind the eye or beyond the
// near or far plane, where the position is not in the picture.
bool markupProject(const zvl::Camera& camera, const Vec3d& position, zvl::Vec3d* window)
{
    const zvl::Vec4d clip = camera.projectionMatrix() * (camera.viewMatrix() *
                                                         zvl::Vec4d(position.x(), position.y(), position.z(), 1.0));
    // Written as a negated comparison so that a NaN w is refused along with zero and negative
    // ones.
    if (!(clip.w() > 0.0)) return false;
    const double x = clip.x() / clip.w();
    const double y = clip.y() / clip.w();
    const double z = clip.z() / clip.w();
    // Only depth is held to -1..1. x and y may lie outside it, because a label anchored beyond a
    // side edge can still reach into the picture.
    if (!std::isfinite(x) || !std::isfinite(y) || !(z >= -1.0 && z <= 1.0)) return false;
    // The viewport's own x and y are not added: renderLabels draws through a camera with the same
    // viewport, which supplies them. At width 800, x = 0.5 becomes 0.5 * 1.5 * 800 = 600.
    const zvl::Viewport& viewport = *camera.viewport();
    *window = zvl::Vec3d(0.5 * (x + 1.0) * viewport.width(), 0.5 * (y + 1.0) * viewport.height(), 0.5 * (z + 1.0));
    return true;
}

} // namespace

MarkupPartTriangles* MarkupPartTriangles::create(const std::vector<Vec3d>& vertices, const Color3f& color,
                                                 float opacity, float shrinkFactor, float depthOffset)
{
    MarkupPartTriangles* part = new MarkupPartTriangles;
    part->m_vertices = vertices;
    part->m_color = color;
    // markupRenderGeometry reads these by position: opacity, shrink factor, depth offset. Change
    // the order in both places together.
    part->m_floats = {opacity, shrinkFactor, depthOffset};
    return part;
}

MarkupPartLines* MarkupPartLines::create(const std::vector<Vec3d>& vertices, const Color3f& color, float lineWidth,
                                         bool drawOnTop, float depthOffset)
{
    MarkupPartLines* part = new MarkupPartLines;
    part->m_vertices = vertices;
    part->m_color = color;
    part->m_floats = {lineWidth, depthOffset};
    // The first bool is what markupDrawsOnTop looks at.
    part->m_bools = {drawOnTop};
    return part;
}

MarkupPartLines* MarkupPartLines::create(const Vec3d& from, const Vec3d& to, const Color3f& color, float lineWidth,
                                         bool drawOnTop, float depthOffset)
{
    return create(std::vector<Vec3d>{from, to}, color, lineWidth, drawOnTop, depthOffset);
}

MarkupPartPoints* MarkupPartPoints::create(const Vec3d& point, const Color3f& color, float pointSize, bool drawOnTop,
                                           float depthOffset)
{
    MarkupPartPoints* part = new MarkupPartPoints;
    part->m_vertices = {point};
    part->m_color = color;
    part->m_floats = {pointSize, depthOffset};
    part->m_bools = {drawOnTop};
    return part;
}

MarkupPartLabels* MarkupPartLabels::create(const Vec3d& position, const Str& text, LabelDrawMode drawMode)
{
    MarkupPartLabels* part = new MarkupPartLabels;
    part->m_vertices = {position};
    part->m_text = text;
    part->m_drawMode = drawMode;
    return part;
}

void MarkupPartLabels::setFont(Font* font)
{
    m_font = font;
}

MarkupModel::MarkupModel() : m_zvlModel(new zvl::ModelBasicList) {}

MarkupModel::~MarkupModel() = default;

void MarkupModel::addPart(MarkupPart* part)
{
    // Null is dropped here, so the loops over the parts can dereference without a test.
    if (part) m_parts.push_back(PtrRef<MarkupPart>(part));
}

void MarkupModel::removeAllParts()
{
    m_parts.clear();
}

BoundingBox MarkupModel::boundingBox()
{
    BoundingBox box;
    // A label adds just its anchor, as the text has no size in model space; triangles count at
    // their full, unshrunk size.
    for (const PtrRef<MarkupPart>& part : m_parts)
        for (const Vec3d& v : part->vertices()) box.add(v);
    return box;
}

zvl::Model* MarkupModel::internal_zvlModel()
{
    // addPart does not fill this list; the parts are drawn by internal_renderInView instead.
    return m_zvlModel.p();
}

// Draws one of two passes. A part matches exactly one value of onTop, so the whole markup takes a
// call with each.
void MarkupModel::internal_renderInView(const View& view, zvl::OpenGLContext* context, const zvl::Camera& camera,
                                        bool onTop)
{
    if (!context || !camera.viewport() || camera.viewport()->width() == 0 || camera.viewport()->height() == 0) return;
    for (const PtrRef<MarkupPart>& part : m_parts)
        if (part->kind() != MarkupPart::LABELS && markupDrawsOnTop(*part) == onTop)
            markupRenderGeometry(*part, camera, onTop);
    // Labels follow the pass's geometry, so that on-top text is painted over on-top lines and
    // points.
    renderLabels(view, context, camera, onTop);
}

// Works in two stages: the loop projects the labels and queues their lines in one drawer per font,
// then the drawers render together under a single depth state.
void MarkupModel::renderLabels(const View& view, zvl::OpenGLContext* context, const zvl::Camera& camera, bool onTop)
{
    zvl::OpenGLFunctions* gl = context->functions();
    if (!gl) return;
    // A pixel camera over the viewport: its depth -1..1 runs from window
    // depth 1 to 0, so a text at z = 1 - 2 d stands at window depth d.
    zvl::Camera pixels;
    const zvl::Viewport& viewport = *camera.viewport();
    pixels.setViewport(viewport.x(), viewport.y(), viewport.width(), viewport.height());
    pixels.setProjectionAsPixelExact2D();
    const zvl::Color3f color = markupLabelColor(*view.background());
    const double labelShift = LABEL_DEPTH_OFFSET * DEPTH_OFFSET_UNIT;

    // One drawer per font, the labels of each in the order added.
    std::vector<std::pair<zvl::Font*, zvl::ref<zvl::TextDrawer>>> drawers;
    for (const PtrRef<MarkupPart>& part : m_parts)
    {
        if (part->kind() != MarkupPart::LABELS || markupDrawsOnTop(*part) != onTop) continue;
        const auto& label = static_cast<const MarkupPartLabels&>(*part);
        zvl::Vec3d window;
        // Labels without a place in the picture leave before a font is looked up, so they never
        // cause the default font to be loaded.
        if (label.vertices().empty() || !markupProject(camera, label.vertices().front(), &window)) continue;
        const Font* font = label.font();
        if (!font)
        {
            // The flag remembers the attempt, not its success: where no default font can be
            // loaded, the file is not tried again for each label and picture.
            if (!m_defaultFontTried) m_defaultFont = Font::createNormalFont();
            m_defaultFontTried = true;
            font = m_defaultFont.p();
        }
        zvl::Font* zvlFont = font ? font->internal_zvlFont() : nullptr;
        if (!zvlFont) continue;
        auto drawer = std::find_if(drawers.begin(), drawers.end(),
                                   [zvlFont](const std::pair<zvl::Font*, zvl::ref<zvl::TextDrawer>>& d) {
                                       return d.first == zvlFont;
                                   });
        if (drawer == drawers.end())
        {
            zvl::ref<zvl::TextDrawer> made = new zvl::TextDrawer(zvlFont);
            made->setTextColor(color);
            // Each line centred across on the anchor, its bottom on it.
            made->setVerticalAlignment(2);
            made->setRelativeOffset(zvl::Vec2d(-0.5, 0.0));
            drawers.emplace_back(zvlFont, made);
            drawer = drawers.end() - 1;
        }
        // Lines are placed one by one below, since each is centred on the anchor by its own width.
        const std::vector<Str> lines = label.text().split("\n");
        const double lineHeight = zvlFont->ascent() + zvlFont->descent();
        // The block is centred on the anchor in height: at y = 100 with two lines of 20, top is
        // 120 and the lines' bottoms are at 100 and 80.
        const double top = window.y() + 0.5 * lineHeight * static_cast<double>(lines.size());
        // On top, 0.5 merely places the text at z = 0, inside the pixel camera's range. Otherwise
        // the text is drawn slightly nearer than its anchor, and stopping at 0 keeps it from
        // passing the near plane.
        const double depth = onTop ? 0.5 : std::max(window.z() - labelShift, 0.0);
        for (size_t i = 0; i < lines.size(); ++i)
            drawer->second->addText(Convert::toZvlString(lines[i]),
                                    zvl::Vec3f(static_cast<float>(window.x()),
                                               static_cast<float>(top - lineHeight * static_cast<double>(i + 1)),
                                               static_cast<float>(1.0 - 2.0 * depth)));
    }
    // With nothing queued, the depth state below is left untouched.
    if (drawers.empty()) return;

    if (onTop)
    {
        gl->glDisable(GL_DEPTH_TEST);
    }
    else
    {
        gl->glEnable(GL_DEPTH_TEST);
        // Text at the same depth as what is already drawn still passes.
        gl->glDepthFunc(GL_LEQUAL);
    }
    // Labels are tested against depth but write none, so the quads of one text cannot hide
    // another.
    gl->glDepthMask(GL_FALSE);
    const bool fixedFunction = gl->fixedFunction() != nullptr;
    const zvl::MatrixState matrices(pixels);
    for (const auto& drawer : drawers) drawer.second->render(context, matrices, fixedFunction);
    // These are fixed values, not the ones found on entry: a caller working with another depth
    // state has to set it again afterwards.
    gl->glDepthMask(GL_TRUE);
    gl->glDepthFunc(GL_LESS);
    gl->glEnable(GL_DEPTH_TEST);
}

} // namespace vis
} // namespace qln
