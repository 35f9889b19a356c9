// The blend function with separate alpha factors is not in the 1.1
// headers: its prototype comes from glext.h, which only this define asks for.
#define GL_GLEXT_PROTOTYPES 1

#include "zvlModelRendererFF.h"

#include "zvlCamera.h"
#include "zvlCollection.h"
#include "zvlColor3.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlFont.h"
#include "zvlMatrixState.h"
#include "zvlModel.h"
#include "zvlOverlayCategoryLegend.h"
#include "zvlOverlayColorLegendContinuousDomain.h"
#include "zvlPart.h"
#include "zvlPrimitiveSet.h"
#include "zvlRenderStateBlending.h"
#include "zvlRenderStateClipPlanes_FF.h"
#include "zvlRenderStateColorMask.h"
#include "zvlRenderStateCullFace.h"
#include "zvlRenderStateDepth.h"
#include "zvlRenderStateFrontFace.h"
#include "zvlRenderStateLighting_FF.h"
#include "zvlRenderStateLine.h"
#include "zvlRenderStateMaterial_FF.h"
#include "zvlRenderStatePoint.h"
#include "zvlRenderStatePolygonOffset.h"
#include "zvlRenderStateShadeModel_FF.h"
#include "zvlRenderStateTextureMapping_FF.h"
#include "zvlScalarMapper.h"
#include "zvlTextDrawer.h"
#include "zvlTexture2D_FF.h"
#include "zvlTextureImage.h"
#include "zvlTransform.h"
#include "zvlViewport.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace zvl {

namespace {

// The last recorded call of that name, or null.
const OverlayColorLegendContinuousDomain::Call* legendLastCall(const OverlayColorLegendContinuousDomain& overlay,
                                                               const char* name)
{
    const std::vector<OverlayColorLegendContinuousDomain::Call>& calls = overlay.calls();
    for (size_t i = calls.size(); i > 0; --i)
        if (calls[i - 1].name == name) return &calls[i - 1];
    return nullptr;
}

double legendNumberOr(const OverlayColorLegendContinuousDomain& overlay, const char* name, double fallback)
{
    const OverlayColorLegendContinuousDomain::Call* call = legendLastCall(overlay, name);
    return call && !call->numbers.empty() && std::isfinite(call->numbers[0]) ? call->numbers[0] : fallback;
}

// The colour legend's measures in pixels: the bar's width (4 to 4096), the
// width of the lines of its outline and tick marks (1 to 64), and from the
// line width the rest: tick marks five line widths long, labels eight line
// widths right of the bar, four line widths between the bar's top and the
// label above it. A host that draws larger pictures gives the legend a
// wider bar and wider lines (the engine legend's widths), and all of the
// legend follows; at the widths of a new legend, 25 and 1, the measures are
// 25, 1, 5, 8 and 4.
struct LegendMeasures
{
    int bar = 25;
    int line = 1;
    int tickLength = 5;
    int labelGap = 8;
    int topGap = 4;
};

LegendMeasures legendMeasures(const OverlayColorLegendContinuousDomain& overlay)
{
    LegendMeasures m;
    m.bar = static_cast<int>(std::min(std::max(legendNumberOr(overlay, "setLegendBarWidth", 25.0), 4.0), 4096.0));
    m.line = static_cast<int>(std::min(std::max(legendNumberOr(overlay, "setLineWidth", 1.0), 1.0), 64.0));
    m.tickLength = 5 * m.line;
    m.labelGap = 8 * m.line;
    m.topGap = 4 * m.line;
    return m;
}

// An axis-aligned rectangle of whole pixels, x0..x1 by y0..y1, in the
// current colour: each pixel whose middle lies inside is drawn, so lines
// as wide as the line width cover exactly that many pixels.
void legendRectangle(float x0, float y0, float x1, float y1)
{
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
}

// 1, 2 or 5 times a power of ten, the nearest at or above x.
double legendNiceStep(double x)
{
    const double power = std::pow(10.0, std::floor(std::log10(x)));
    const double fraction = x / power;
    return (fraction <= 1.0 ? 1.0 : fraction <= 2.0 ? 2.0 : fraction <= 5.0 ? 5.0 : 10.0) * power;
}

// The colour of a value as the fringes show it: the texel the value's
// texture coordinate samples (nearest, clamped to the edge), or, for a
// mapper without a texture, the colour it maps the value to.
Color3ub legendBarColor(const ScalarMapper& mapper, const TextureImage* texture, double value)
{
    if (!texture) return mapper.mapToColor(value);
    const Vec2f st = mapper.mapToTextureCoord(value);
    const auto texel = [](float coord, unsigned int size) {
        const double scaled = std::floor(static_cast<double>(coord) * size);
        if (!std::isfinite(scaled) || scaled < 0.0) return 0u;
        return static_cast<unsigned int>(std::min(scaled, size - 1.0));
    };
    const size_t column = texel(st.x(), texture->width());
    const size_t row = texel(st.y(), texture->height());
    const unsigned char* p = texture->ptr() + (row * texture->width() + column) * 4;
    return Color3ub(p[0], p[1], p[2]);
}

struct LegendTick
{
    double position = 0.0; // normalized, 0 to 1
    bool end = false;      // at an end of the range
    String label;
};

// The number as a label: scaled as the overlay was told, in its numeric
// format and precision (a negative precision is the default, six digits).
String legendLabel(const OverlayColorLegendContinuousDomain& overlay, double value)
{
    const OverlayColorLegendContinuousDomain::Call* scaling = legendLastCall(overlay, "setNumericScaling");
    if (scaling && scaling->numbers.size() >= 2 && std::isfinite(scaling->numbers[0]) &&
        std::isfinite(scaling->numbers[1]))
        value = scaling->numbers[0] + scaling->numbers[1] * value;
    if (std::fabs(value) < 1e-60) value = 0.0;
    const char format = static_cast<char>(legendNumberOr(overlay, "setNumericFormat", 'g'));
    const int precision = static_cast<int>(std::min(legendNumberOr(overlay, "setNumericPrecision", -1.0), 30.0));
    const String text = String::number(value, format, precision);
    return text.isEmpty() ? String::number(value, 'g', precision) : text;
}

// The tick values inside the mapper's domain, bottom up, one per place
// (a range end given twice, or an inner value on an end, counts once).
std::vector<LegendTick> legendTicks(const OverlayColorLegendContinuousDomain& overlay, const ScalarMapper& mapper)
{
    std::vector<LegendTick> ticks;
    for (double value : ModelRendererFF::legendTickValues(overlay))
    {
        double position = mapper.normalizedValue(value);
        if (!std::isfinite(position) || position < -1e-9 || position > 1.0 + 1e-9) continue;
        position = std::min(std::max(position, 0.0), 1.0);
        LegendTick tick;
        tick.position = position;
        tick.end = position <= 1e-9 || position >= 1.0 - 1e-9;
        tick.label = legendLabel(overlay, value);
        ticks.push_back(tick);
    }
    std::stable_sort(ticks.begin(), ticks.end(),
                     [](const LegendTick& a, const LegendTick& b) { return a.position < b.position; });
    ticks.erase(std::unique(ticks.begin(), ticks.end(),
                            [](const LegendTick& a, const LegendTick& b) {
                                return std::fabs(a.position - b.position) <= 1e-9;
                            }),
                ticks.end());
    return ticks;
}

// The ticks that get a label, in tick order. With skipping on (the
// overlay's default) the range ends are labelled first, then the inner
// ticks bottom up, each only where its text keeps the minimum distance to
// every label placed before it; with skipping off every tick is labelled.
std::vector<size_t> legendLabelledTicks(const OverlayColorLegendContinuousDomain& overlay,
                                        const std::vector<LegendTick>& ticks, const std::vector<float>& rows,
                                        float lineHeight)
{
    const bool skip = legendNumberOr(overlay, "setSkipOverlappingTickMarkLabels", 1.0) != 0.0;
    const float distance =
            lineHeight + static_cast<float>(std::max(legendNumberOr(overlay, "setMinimumTickMarksDistance", 0.0), 0.0));
    std::vector<char> labelled(ticks.size(), 0);
    std::vector<float> placed;
    for (const bool ends : {true, false})
    {
        for (size_t i = 0; i < ticks.size(); ++i)
        {
            if (ticks[i].end != ends) continue;
            const bool clear = std::none_of(placed.begin(), placed.end(),
                                            [&](float other) { return std::fabs(other - rows[i]) < distance; });
            if (skip && !clear) continue;
            labelled[i] = 1;
            placed.push_back(rows[i]);
        }
    }
    std::vector<size_t> order;
    for (size_t i = 0; i < ticks.size(); ++i)
        if (labelled[i]) order.push_back(i);
    return order;
}

void rendererApplyMaterial(const RenderStateMaterial_FF& material)
{
    const GLfloat front[4] = {material.frontAmbientAndDiffuse().r(), material.frontAmbientAndDiffuse().g(),
                              material.frontAmbientAndDiffuse().b(), material.frontAlpha()};
    const GLfloat back[4] = {material.backAmbientAndDiffuse().r(), material.backAmbientAndDiffuse().g(),
                             material.backAmbientAndDiffuse().b(), material.backAlpha()};
    const GLfloat emission[4] = {material.emission().r(), material.emission().g(), material.emission().b(), 1.0f};
    const GLfloat noSpecular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, front);
    glMaterialfv(GL_BACK, GL_AMBIENT_AND_DIFFUSE, back);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, noSpecular);
    // Unlit parts take the front colour as it is.
    glColor4fv(front);
    if (material.isColorMaterialEnabled())
    {
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glEnable(GL_COLOR_MATERIAL);
    }
}

// Transparency blending as RenderStateBlending sets it through the function
// table: the colour by the source's alpha, the alpha as the coverage of both,
// so that what is drawn on an opaque picture leaves it opaque.
void rendererEnableTransparencyBlending()
{
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// The fixed-function defaults every part starts from, so that no state of
// one part leaks into the next.
void rendererResetStates()
{
    glDisable(GL_LIGHTING);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glLineWidth(1.0f);
    glPointSize(1.0f);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_POLYGON_OFFSET_LINE);
    glDisable(GL_POLYGON_OFFSET_POINT);
    glColor4f(0.8f, 0.8f, 0.8f, 1.0f);
    const GLfloat grey[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, grey);
}

GLint rendererWrap(Texture2D_FF::WrapMode mode)
{
    return mode == Texture2D_FF::CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT;
}

GLint rendererFilter(Texture2D_FF::Filter filter)
{
    return filter == Texture2D_FF::LINEAR ? GL_LINEAR : GL_NEAREST;
}

template <typename IndexT>
long long rendererMaxOfIndices(const Array<IndexT>& indices)
{
    const IndexT* p = indices.ptr();
    IndexT maxIndex = 0;
    for (size_t i = 0; i < indices.size(); ++i) maxIndex = p[i] > maxIndex ? p[i] : maxIndex;
    return indices.size() ? static_cast<long long>(maxIndex) : -1;
}

// The largest index a set names, or -1 for an empty set. The indices
// themselves are read: a range given with them may be wrong.
long long rendererMaxIndex(const PrimitiveSet& set)
{
    const auto* uintSet = dynamic_cast<const PrimitiveSetIndexedUInt*>(&set);
    if (uintSet && uintSet->indices()) return rendererMaxOfIndices(*uintSet->indices());
    const auto* ushortSet = dynamic_cast<const PrimitiveSetIndexedUShort*>(&set);
    if (ushortSet && ushortSet->indices()) return rendererMaxOfIndices(*ushortSet->indices());
    long long maxIndex = -1;
    for (size_t i = 0; i < set.indexCount(); ++i) maxIndex = std::max(maxIndex, static_cast<long long>(set.index(i)));
    return maxIndex;
}

// Every primitive set of the drawable from the client arrays bound.
void rendererDrawPrimitiveSets(DrawableGeo* geo, std::vector<unsigned int>* otherIndices)
{
    for (size_t s = 0; s < geo->primitiveSetCount(); ++s)
    {
        PrimitiveSet* set = geo->primitiveSet(s);
        if (!set || set->indexCount() == 0) continue;
        const GLenum mode = set->primitiveTypeOpenGL();
        const GLsizei count = static_cast<GLsizei>(set->indexCount());
        if (auto* uintSet = dynamic_cast<PrimitiveSetIndexedUInt*>(set))
        {
            glDrawElements(mode, count, GL_UNSIGNED_INT, uintSet->indices()->ptr());
        }
        else if (auto* ushortSet = dynamic_cast<PrimitiveSetIndexedUShort*>(set))
        {
            glDrawElements(mode, count, GL_UNSIGNED_SHORT, ushortSet->indices()->ptr());
        }
        else
        {
            // Scoped and other sets: their indices as they name them.
            otherIndices->resize(set->indexCount());
            for (size_t i = 0; i < otherIndices->size(); ++i) (*otherIndices)[i] = set->index(i);
            glDrawElements(mode, count, GL_UNSIGNED_INT, otherIndices->data());
        }
    }
}

// The effect's clip planes (world coordinates, a point kept in front of
// every plane), given under the view matrix so that OpenGL keeps them in eye
// space; as many as the context has. The number switched on.
GLint rendererApplyClipPlanes(const RenderStateClipPlanes_FF& clipPlanes, const Camera& camera)
{
    GLint maxPlanes = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &maxPlanes);
    const GLint count = static_cast<GLint>(std::min(clipPlanes.planeCount(), static_cast<size_t>(std::max(maxPlanes, 0))));
    if (count == 0) return 0;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixd(camera.viewMatrix().ptr());
    for (GLint i = 0; i < count; ++i)
    {
        const Plane plane = clipPlanes.plane(static_cast<size_t>(i));
        const GLdouble equation[4] = {plane.A(), plane.B(), plane.C(), plane.D()};
        glClipPlane(static_cast<GLenum>(GL_CLIP_PLANE0 + i), equation);
        glEnable(static_cast<GLenum>(GL_CLIP_PLANE0 + i));
    }
    glPopMatrix();
    return count;
}

// A camera over the window rectangle, one unit a pixel, its origin at the
// rectangle's lower-left corner, loaded into the fixed-function matrices
// with the viewport set to the rectangle; the states reset, depth off.
void rendererBeginPixelPass(int x, int y, unsigned int width, unsigned int height, Camera* camera)
{
    camera->setViewport(x, y, width, height);
    camera->setProjectionAsPixelExact2D();
    glViewport(x, y, Viewport::glSize(width), Viewport::glSize(height));
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(camera->projectionMatrix().ptr());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    rendererResetStates();
    glDisable(GL_DEPTH_TEST);
}

} // namespace

ModelRendererFF::ModelRendererFF() {}

void ModelRendererFF::setHalo(bool enabled, const Color3f& color)
{
    m_haloEnabled = enabled;
    m_haloColor = color;
}

ModelRendererFF::~ModelRendererFF()
{
    if (!m_textureIds.empty()) glDeleteTextures(static_cast<GLsizei>(m_textureIds.size()), m_textureIds.data());
}

bool ModelRendererFF::fitCameraToBox(Camera* camera, const BoundingBox& box, const Vec3d& viewDirection,
                                     unsigned int width, unsigned int height)
{
    if (!camera || !box.isValid() || width == 0 || height == 0) return false;
    Vec3d direction = viewDirection;
    if (!direction.normalize()) return false;
    Vec3d up(0.0, 0.0, 1.0);
    if (std::fabs(direction.dot(up)) > 0.999) up = Vec3d(0.0, 1.0, 0.0);
    Vec3d right = direction.cross(up);
    right.normalize();
    Vec3d trueUp = right.cross(direction);
    trueUp.normalize();

    // The box's corners seen along the direction: the window fits their
    // projection, so a long thin model fills the picture's long side
    // instead of its bounding sphere filling the short one.
    Vec3d corners[8];
    box.cornerVertices(corners);
    const Vec3d center = box.center();
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
    for (const Vec3d& corner : corners)
    {
        const Vec3d offset = corner - center;
        minX = std::min(minX, offset.dot(right));
        maxX = std::max(maxX, offset.dot(right));
        minY = std::min(minY, offset.dot(trueUp));
        maxY = std::max(maxY, offset.dot(trueUp));
    }
    const double radius = std::max(box.radius(), 1e-30);
    const Vec3d middle = center + right * (0.5 * (minX + maxX)) + trueUp * (0.5 * (minY + maxY));
    const Vec3d eye = middle - direction * (3.0 * radius);
    Mat4d view;
    view.setIdentity();
    const Vec3d axes[3] = {right, trueUp, -direction};
    for (int row = 0; row < 3; ++row)
    {
        for (int col = 0; col < 3; ++col) view.setRowCol(row, col, axes[row][col]);
        view.setRowCol(row, 3, -axes[row].dot(eye));
    }
    camera->setViewport(0, 0, width, height);
    camera->setViewMatrix(view);
    // Half the projection plus a margin of 5% of it; the side with room to
    // spare widens to the viewport's aspect. A box seen edge-on (no extent
    // across the view) keeps a window a thousandth of its size.
    const double minimumHalf = radius * 1e-3;
    double halfX = std::max(0.5 * (maxX - minX), minimumHalf) * 1.05;
    double halfY = std::max(0.5 * (maxY - minY), minimumHalf) * 1.05;
    const double aspect = static_cast<double>(width) / static_cast<double>(height);
    if (halfX < halfY * aspect) halfX = halfY * aspect;
    else halfY = halfX / aspect;
    camera->setProjectionAsOrtho(Vec2d(-halfX, -halfY), Vec2d(halfX, halfY), radius, 5.0 * radius);
    return true;
}

size_t ModelRendererFF::render(Model* model, const Camera& camera)
{
    if (!model) return 0;
    Collection<Part> collected;
    model->allParts(&collected);
    std::vector<Part*> parts;
    parts.reserve(collected.size());
    for (size_t i = 0; i < collected.size(); ++i) parts.push_back(collected.at(i));
    parts.erase(std::remove_if(parts.begin(), parts.end(),
                               [model](const Part* part) {
                                   return !part || (part->enableMask() & model->partEnableMask()) == 0;
                               }),
                parts.end());
    std::stable_sort(parts.begin(), parts.end(),
                     [](const Part* a, const Part* b) { return a->priority() < b->priority(); });

    const Viewport* viewport = camera.viewport();
    if (viewport)
        glViewport(viewport->x(), viewport->y(), Viewport::glSize(viewport->width()), Viewport::glSize(viewport->height()));
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(camera.projectionMatrix().ptr());
    // A headlight: a white directional light along the view, set in eye space.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat lightDirection[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    // Ambient and diffuse add up to one: a face towards the viewer shows
    // its colour as it is, faces turned away darken.
    const GLfloat lightDiffuse[4] = {0.7f, 0.7f, 0.7f, 1.0f};
    const GLfloat lightAmbient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    const GLfloat noSceneAmbient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, noSceneAmbient);
    glLightfv(GL_LIGHT0, GL_POSITION, lightDirection);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, lightDiffuse);
    glLightfv(GL_LIGHT0, GL_AMBIENT, lightAmbient);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);

    size_t drawn = 0;
    for (Part* part : parts)
        if (renderPart(part, camera)) ++drawn;
    rendererResetStates();
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    return drawn;
}

void ModelRendererFF::renderPlainPrimitives(const Camera& camera, const PlainPrimitives& primitives)
{
    if (!primitives.vertices || primitives.vertexCount == 0) return;
    const Viewport* viewport = camera.viewport();
    if (!viewport || viewport->width() == 0 || viewport->height() == 0) return;
    glViewport(viewport->x(), viewport->y(), static_cast<GLsizei>(viewport->width()),
               static_cast<GLsizei>(viewport->height()));
    // The shift is made after the projection, in normalized depth (twice
    // window depth): x and y, and so the place on the picture, stay.
    Mat4d shift;
    const double depthShift = std::isfinite(primitives.depthShift) ? primitives.depthShift : 0.0;
    shift.setRowCol(2, 3, -2.0 * depthShift);
    const Mat4d projection = shift * camera.projectionMatrix();
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(projection.ptr());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(camera.viewMatrix().ptr());

    rendererResetStates();
    const float alpha = std::isfinite(primitives.alpha) ? std::min(std::max(primitives.alpha, 0.0f), 1.0f) : 1.0f;
    const float size = std::isfinite(primitives.size) && primitives.size > 0.0f ? primitives.size : 1.0f;
    if (primitives.depthTest)
    {
        glDepthFunc(GL_LEQUAL);
        glDepthMask(alpha < 1.0f ? GL_FALSE : GL_TRUE);
    }
    else
    {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    }
    if (alpha < 1.0f) rendererEnableTransparencyBlending();
    glLineWidth(size);
    glPointSize(size);
    glColor4f(primitives.color.r(), primitives.color.g(), primitives.color.b(), alpha);

    const GLenum mode = primitives.kind == PLAIN_TRIANGLES ? GL_TRIANGLES
                        : primitives.kind == PLAIN_LINES   ? GL_LINES
                                                           : GL_POINTS;
    const size_t count = std::min(primitives.vertexCount, static_cast<size_t>(INT32_MAX));
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_DOUBLE, static_cast<GLsizei>(primitives.strideBytes), primitives.vertices);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    glDisableClientState(GL_VERTEX_ARRAY);
    rendererResetStates();
}

bool ModelRendererFF::renderPart(Part* part, const Camera& camera)
{
    DrawableGeo* geo = part->drawable();
    if (!geo || geo->vertexArray().isNull() || geo->vertexArray()->size() == 0) return false;
    const size_t vertexCount = geo->vertexArray()->size();
    for (size_t s = 0; s < geo->primitiveSetCount(); ++s)
    {
        const PrimitiveSet* set = geo->primitiveSet(s);
        // The client arrays are read at every index: one past the vertices
        // would read outside them.
        if (set && rendererMaxIndex(*set) >= static_cast<long long>(vertexCount)) return false;
    }

    Mat4d modelView = camera.viewMatrix();
    if (part->transform()) modelView = modelView * part->transform()->worldTransform();
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(modelView.ptr());

    rendererResetStates();
    bool textured = false;
    const Effect* effect = part->effect();
    if (effect)
    {
        if (const auto* lighting = static_cast<const RenderStateLighting_FF*>(effect->renderState(RenderState::LIGHTING_FF)))
        {
            if (lighting->isEnabled()) glEnable(GL_LIGHTING);
            glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, lighting->isTwoSided() ? GL_TRUE : GL_FALSE);
        }
        if (const auto* material = static_cast<const RenderStateMaterial_FF*>(effect->renderState(RenderState::MATERIAL_FF)))
            rendererApplyMaterial(*material);
        if (const auto* shade = static_cast<const RenderStateShadeModel_FF*>(effect->renderState(RenderState::SHADE_MODEL_FF)))
            glShadeModel(shade->mode() == RenderStateShadeModel_FF::FLAT ? GL_FLAT : GL_SMOOTH);
        if (const auto* depth = static_cast<const RenderStateDepth*>(effect->renderState(RenderState::DEPTH)))
        {
            if (depth->depthTest()) glEnable(GL_DEPTH_TEST);
            else glDisable(GL_DEPTH_TEST);
            glDepthFunc(static_cast<GLenum>(GL_NEVER + (depth->function() & 7)));
            glDepthMask(depth->enableDepthWrite() ? GL_TRUE : GL_FALSE);
        }
        if (const auto* blending = static_cast<const RenderStateBlending*>(effect->renderState(RenderState::BLENDING)))
        {
            if (blending->isEnabled()) rendererEnableTransparencyBlending();
        }
        if (const auto* mask = static_cast<const RenderStateColorMask*>(effect->renderState(RenderState::COLOR_MASK)))
            glColorMask(mask->isRedEnabled(), mask->isGreenEnabled(), mask->isBlueEnabled(), mask->isAlphaEnabled());
        if (const auto* line = static_cast<const RenderStateLine*>(effect->renderState(RenderState::LINE_WIDTH)))
            glLineWidth(line->lineWidth() > 0.0f ? line->lineWidth() : 1.0f);
        if (const auto* point = static_cast<const RenderStatePoint*>(effect->renderState(RenderState::POINT_SIZE)))
            glPointSize(point->size() > 0.0f ? point->size() : 1.0f);
        if (const auto* cull = static_cast<const RenderStateCullFace*>(effect->renderState(RenderState::CULL_FACE)))
        {
            if (cull->isCullingEnabled())
            {
                glEnable(GL_CULL_FACE);
                glCullFace(cull->mode() == RenderStateCullFace::FRONT ? GL_FRONT
                           : cull->mode() == RenderStateCullFace::FRONT_AND_BACK ? GL_FRONT_AND_BACK
                                                                                 : GL_BACK);
            }
        }
        if (const auto* front = static_cast<const RenderStateFrontFace*>(effect->renderState(RenderState::FRONT_FACE)))
            glFrontFace(front->mode() == RenderStateFrontFace::CW ? GL_CW : GL_CCW);
        if (const auto* offset =
                    static_cast<const RenderStatePolygonOffset*>(effect->renderState(RenderState::POLYGON_OFFSET)))
        {
            if (offset->isFillModeEnabled()) glEnable(GL_POLYGON_OFFSET_FILL);
            if (offset->isLineModeEnabled()) glEnable(GL_POLYGON_OFFSET_LINE);
            if (offset->isPointModeEnabled()) glEnable(GL_POLYGON_OFFSET_POINT);
            glPolygonOffset(offset->factor(), offset->units());
        }
        const auto* mapping =
                static_cast<const RenderStateTextureMapping_FF*>(effect->renderState(RenderState::TEXTURE_MAPPING_FF));
        const Texture2D_FF* texture = mapping ? mapping->texture() : nullptr;
        const TextureImage* image = texture ? texture->image() : nullptr;
        if (image && image->ptr() && geo->textureCoordArray().notNull() &&
            geo->textureCoordArray()->size() >= vertexCount)
        {
            GLuint textureId = 0;
            glGenTextures(1, &textureId);
            m_textureIds.push_back(textureId);
            glBindTexture(GL_TEXTURE_2D, textureId);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(image->width()),
                         static_cast<GLsizei>(image->height()), 0, GL_RGBA, GL_UNSIGNED_BYTE, image->ptr());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, rendererWrap(texture->wrapMode()));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, rendererWrap(texture->wrapMode()));
            // No mipmaps are made: a mipmapped minification filter would
            // leave the texture incomplete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, rendererFilter(texture->minFilter()));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, rendererFilter(texture->magFilter()));
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE,
                      mapping->textureFunction() == RenderStateTextureMapping_FF::DECAL ? GL_DECAL : GL_MODULATE);
            glEnable(GL_TEXTURE_2D);
            // Modulated texels show their own colour where unlit.
            if (!glIsEnabled(GL_LIGHTING)) glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            textured = true;
        }
    }

    GLint clipPlaneCount = 0;
    if (effect)
    {
        if (const auto* clipPlanes =
                    static_cast<const RenderStateClipPlanes_FF*>(effect->renderState(RenderState::CLIP_PLANES_FF)))
            clipPlaneCount = rendererApplyClipPlanes(*clipPlanes, camera);
    }

    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, geo->vertexArray()->ptr());
    std::vector<unsigned int> otherIndices;
    if (m_haloEnabled && (part->visualHintFlags() & Part::HALO)) renderHalo(*part, &otherIndices);

    if (geo->normalArray().notNull() && geo->normalArray()->size() >= vertexCount)
    {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, geo->normalArray()->ptr());
    }
    else
    {
        glDisableClientState(GL_NORMAL_ARRAY);
        glNormal3f(0.0f, 0.0f, 1.0f);
    }
    if (textured)
    {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, geo->textureCoordArray()->ptr());
    }
    else
    {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }

    rendererDrawPrimitiveSets(geo, &otherIndices);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
    for (GLint i = 0; i < clipPlaneCount; ++i) glDisable(static_cast<GLenum>(GL_CLIP_PLANE0 + i));
    return true;
}

// The halo pass over the vertex array bound: the part's faces as wide lines
// and its points as wide points in the halo colour, unlit and untextured,
// depth-tested against what was drawn before but not written, so the part
// drawn next covers all of the lines but their outer half at its rim. The
// part's own states (and its clip planes) stay for the pass that follows.
void ModelRendererFF::renderHalo(const Part& part, std::vector<unsigned int>* otherIndices)
{
    GLboolean lighting = GL_FALSE;
    GLboolean texture = GL_FALSE;
    GLboolean depthWrite = GL_TRUE;
    GLfloat lineWidth = 1.0f;
    GLfloat pointSize = 1.0f;
    GLfloat color[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    glGetBooleanv(GL_LIGHTING, &lighting);
    glGetBooleanv(GL_TEXTURE_2D, &texture);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    glGetFloatv(GL_CURRENT_COLOR, color);

    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDepthMask(GL_FALSE);
    glLineWidth(HALO_LINE_WIDTH);
    glPointSize(HALO_LINE_WIDTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor4f(m_haloColor.r(), m_haloColor.g(), m_haloColor.b(), 1.0f);
    rendererDrawPrimitiveSets(part.drawable(), otherIndices);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    if (lighting) glEnable(GL_LIGHTING);
    if (texture) glEnable(GL_TEXTURE_2D);
    glDepthMask(depthWrite);
    glLineWidth(lineWidth);
    glPointSize(pointSize);
    glColor4fv(color);
}

std::vector<double> ModelRendererFF::legendTickValues(const OverlayColorLegendContinuousDomain& overlay)
{
    std::vector<double> ticks;
    const std::vector<OverlayColorLegendContinuousDomain::Call>& calls = overlay.calls();
    for (size_t i = calls.size(); i > 0; --i)
    {
        const OverlayColorLegendContinuousDomain::Call& call = calls[i - 1];
        if (call.name == "setTickValues") return call.numbers;
        if (call.name != "setupNiceNumbersTickmarks" && call.name != "setupNiceNumbersTickmarksLogarithmic") continue;
        const ScalarMapper* mapper = call.mapper;
        if (!mapper) return ticks;
        const Array<double> hint = mapper->tickValuesHint();
        if (hint.size() > 0)
        {
            for (size_t h = 0; h < hint.size(); ++h) ticks.push_back(hint[h]);
            return ticks;
        }
        const double lo = mapper->domainValue(0.0);
        const double hi = mapper->domainValue(1.0);
        const int maxCount = call.numbers.empty() ? 10 : static_cast<int>(std::min(std::max(call.numbers[0], 2.0), 50.0));
        if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo))
        {
            if (std::isfinite(lo)) ticks.push_back(lo);
            return ticks;
        }
        const double step = legendNiceStep((hi - lo) / (maxCount - 1));
        const double first = std::ceil(lo / step - 1e-9);
        const double last = std::floor(hi / step + 1e-9);
        for (double k = first; k <= last && ticks.size() < 100; k += 1.0) ticks.push_back(k == 0.0 ? 0.0 : k * step);
        return ticks;
    }
    // Asked for nothing (a legend of levels): the ticks the mapper it was
    // set up from prefers, its level boundaries.
    const OverlayColorLegendContinuousDomain::Call* setup = legendLastCall(overlay, "setupFromScalarMapper");
    if (setup && setup->mapper)
    {
        const Array<double> hint = setup->mapper->tickValuesHint();
        for (size_t h = 0; h < hint.size(); ++h) ticks.push_back(hint[h]);
    }
    return ticks;
}

unsigned int ModelRendererFF::legendWidth(const OverlayColorLegendContinuousDomain& overlay, Font* font)
{
    const OverlayColorLegendContinuousDomain::Call* setup = legendLastCall(overlay, "setupFromScalarMapper");
    if (!setup || !setup->mapper) return 0;
    const LegendMeasures measures = legendMeasures(overlay);
    unsigned int labelWidth = 0;
    unsigned int titleWidth = 0;
    if (font)
    {
        for (const LegendTick& tick : legendTicks(overlay, *setup->mapper))
            labelWidth = std::max(labelWidth, font->textExtent(tick.label).x());
        const OverlayColorLegendContinuousDomain::Call* title = legendLastCall(overlay, "setTitle");
        if (title) titleWidth = font->textExtent(title->text).x();
    }
    return std::max(static_cast<unsigned int>(measures.bar + measures.labelGap) + labelWidth, titleWidth);
}

bool ModelRendererFF::renderColorLegend(OpenGLContext* oglContext, const OverlayColorLegendContinuousDomain& overlay,
                                        Font* font, int x, int y, unsigned int width, unsigned int height,
                                        unsigned int viewportWidth, unsigned int viewportHeight, LegendBar* bar)
{
    Viewport viewport;
    viewport.set(0, 0, viewportWidth, viewportHeight);
    return renderColorLegend(oglContext, overlay, font, nullptr, x, y, width, height, viewport, bar);
}

bool ModelRendererFF::renderColorLegend(OpenGLContext* oglContext, const OverlayColorLegendContinuousDomain& overlay,
                                        Font* font, Font* titleFont, int x, int y, unsigned int width,
                                        unsigned int height, const Viewport& viewport, LegendBar* bar)
{
    const OverlayColorLegendContinuousDomain::Call* setup = legendLastCall(overlay, "setupFromScalarMapper");
    const ScalarMapper* mapper = setup ? setup->mapper : nullptr;
    if (!mapper || width == 0 || height == 0 || viewport.width() == 0 || viewport.height() == 0) return false;
    if (!titleFont) titleFont = font;

    const OverlayColorLegendContinuousDomain::Call* textColorCall = legendLastCall(overlay, "setTextColor");
    const Color3f textColor = textColorCall && textColorCall->numbers.size() >= 3
                                      ? Color3f(static_cast<float>(textColorCall->numbers[0]),
                                                static_cast<float>(textColorCall->numbers[1]),
                                                static_cast<float>(textColorCall->numbers[2]))
                                      : Color3f(0.0f, 0.0f, 0.0f);
    const OverlayColorLegendContinuousDomain::Call* lineColorCall = legendLastCall(overlay, "setLineColor");
    const Color3f lineColor = lineColorCall && lineColorCall->numbers.size() >= 3
                                      ? Color3f(static_cast<float>(lineColorCall->numbers[0]),
                                                static_cast<float>(lineColorCall->numbers[1]),
                                                static_cast<float>(lineColorCall->numbers[2]))
                                      : textColor;
    const LegendMeasures measures = legendMeasures(overlay);
    const int barWidth = static_cast<int>(std::min(static_cast<double>(measures.bar), static_cast<double>(width) / 2));
    const int lineWidth = std::min(measures.line, std::max(barWidth / 2, 1));
    const bool minimumOnTop = legendNumberOr(overlay, "setDrawLegendWithMinimumValueOnTop", 0.0) != 0.0;

    const int lineHeight = font ? font->ascent() + font->descent() : 0;
    const int titleHeight = titleFont ? titleFont->ascent() + titleFont->descent() : 0;
    const int barBottom = y + lineHeight / 2;
    const int barTop = y + static_cast<int>(height) - titleHeight - lineHeight - measures.topGap;
    if (barTop - barBottom < 2 * lineWidth) return false;

    Camera camera;
    rendererBeginPixelPass(viewport.x(), viewport.y(), viewport.width(), viewport.height(), &camera);

    // The bar: each row shows the value at its middle as the fringes show
    // it, so every band of the model has a band of the bar of the same
    // colour over the same values. Rows of one colour make one quad.
    const int barSpan = barTop - barBottom;
    if (bar)
    {
        bar->x = x;
        bar->y = barBottom;
        bar->width = barWidth;
        bar->height = barSpan;
    }
    TextureImage texture;
    const bool textured = mapper->updateTexture(&texture) && texture.ptr() && texture.width() > 0 &&
                          texture.height() > 0;
    glBegin(GL_QUADS);
    int runStart = 0;
    Color3ub runColor;
    for (int row = 0; row <= barSpan; ++row)
    {
        Color3ub color;
        if (row < barSpan)
        {
            double position = (row + 0.5) / barSpan;
            if (minimumOnTop) position = 1.0 - position;
            color = legendBarColor(*mapper, textured ? &texture : nullptr, mapper->domainValue(position));
            if (row == 0) runColor = color;
            if (color == runColor) continue;
        }
        glColor3ub(runColor.r(), runColor.g(), runColor.b());
        glVertex2i(x, barBottom + runStart);
        glVertex2i(x + barWidth, barBottom + runStart);
        glVertex2i(x + barWidth, barBottom + row);
        glVertex2i(x, barBottom + row);
        runStart = row;
        runColor = color;
    }
    glEnd();

    // Outline and tick marks, each line as wide as the line width: the
    // outline inside the bar's edges, a tick centred on its value's row
    // (the end ticks on the outline's rows).
    const std::vector<LegendTick> ticks = legendTicks(overlay, *mapper);
    glColor3f(lineColor.r(), lineColor.g(), lineColor.b());
    const float left = static_cast<float>(x);
    const float right = static_cast<float>(x + barWidth);
    const float bottom = static_cast<float>(barBottom);
    const float top = static_cast<float>(barTop);
    const float line = static_cast<float>(lineWidth);
    const float halfLine = 0.5f * line;
    std::vector<float> tickRows;
    glBegin(GL_QUADS);
    legendRectangle(left, bottom, left + line, top);
    legendRectangle(right - line, bottom, right, top);
    legendRectangle(left, bottom, right, bottom + line);
    legendRectangle(left, top - line, right, top);
    for (const LegendTick& tick : ticks)
    {
        const double position = minimumOnTop ? 1.0 - tick.position : tick.position;
        const float row = std::min(std::max(static_cast<float>(barBottom + position * barSpan), bottom + halfLine),
                                   top - halfLine);
        tickRows.push_back(row);
        legendRectangle(right, row - halfLine, right + static_cast<float>(measures.tickLength), row + halfLine);
    }
    glEnd();

    if (font)
    {
        TextDrawer labels(font);
        labels.setTextColor(textColor);
        labels.setVerticalAlignment(1);
        // A label centred on its tick with its box on whole pixels: glyphs
        // sampled between texels would lose a row (a minus sign all of it).
        const float halfText = 0.5f * static_cast<float>(lineHeight);
        int labelWidth = 0;
        for (size_t t : legendLabelledTicks(overlay, ticks, tickRows, static_cast<float>(lineHeight)))
        {
            labels.addText(ticks[t].label, Vec2f(static_cast<float>(x + barWidth + measures.labelGap),
                                                 std::round(tickRows[t] - halfText) + halfText));
            labelWidth = std::max(labelWidth, static_cast<int>(font->textExtent(ticks[t].label).x()));
        }
        if (bar)
        {
            bar->labelWidth = labelWidth;
            bar->labelRoom = static_cast<int>(width) - barWidth - measures.labelGap;
        }
        labels.render(oglContext, MatrixState(camera), true);
    }
    // The title in a drawer of its own: a drawer aligns all its texts alike,
    // and the title's alignment would move every label off its tick (half a
    // line up, onto half pixels for an odd line height).
    const OverlayColorLegendContinuousDomain::Call* title = legendLastCall(overlay, "setTitle");
    if (titleFont && title && !title->text.isEmpty())
    {
        // Above the top label, which reaches half a line over the bar.
        TextDrawer heading(titleFont);
        heading.setTextColor(textColor);
        heading.setVerticalAlignment(2);
        heading.addText(title->text, Vec2f(static_cast<float>(x), static_cast<float>(barTop + lineHeight)));
        heading.render(oglContext, MatrixState(camera), true);
        if (bar)
        {
            bar->titleWidth = static_cast<int>(titleFont->textExtent(title->text).x());
            bar->titleRoom = static_cast<int>(width);
        }
    }
    return true;
}

namespace {

// The category legend's measures: a padding round it, a gap between rows,
// and a box as high as a line of its font (or as a 12 pixel line without).
const int g_categoryPadding = 4;
const int g_categoryRowGap = 4;
const int g_categoryTextGap = 6;

int categoryLineHeight(Font* font)
{
    return font ? std::max(font->ascent() + font->descent(), 1) : 12;
}

// Runs a clear limited to the rectangle: glClear ignores the viewport.
template <typename Clear>
void rendererClearInside(const Viewport& viewport, Clear clear)
{
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x(), viewport.y(), Viewport::glSize(viewport.width()), Viewport::glSize(viewport.height()));
    glDepthMask(GL_TRUE);
    clear();
    glScissor(box[0], box[1], box[2], box[3]);
    if (!scissor) glDisable(GL_SCISSOR_TEST);
}

} // namespace

Vector2<unsigned int> ModelRendererFF::categoryLegendSize(const OverlayCategoryLegend& legend, Font* font)
{
    const int line = categoryLineHeight(font);
    unsigned int textWidth = 0;
    unsigned int titleWidth = 0;
    if (font)
    {
        for (const OverlayCategoryLegend::Category& category : legend.categories())
            textWidth = std::max(textWidth, font->textExtent(category.text).x());
        if (!legend.title().isEmpty()) titleWidth = font->textExtent(legend.title()).x();
    }
    const bool titled = font && !legend.title().isEmpty();
    const size_t rows = legend.categories().size() + (titled ? 1 : 0);
    const unsigned int rowsWidth =
            legend.categories().empty() ? 0u : static_cast<unsigned int>(line + g_categoryTextGap) + textWidth;
    const unsigned int width = 2 * g_categoryPadding + std::max(titleWidth, rowsWidth);
    const size_t height = 2 * g_categoryPadding + rows * line + (rows > 0 ? (rows - 1) * g_categoryRowGap : 0);
    return Vector2<unsigned int>(width, static_cast<unsigned int>(std::min<size_t>(height, 1u << 30)));
}

bool ModelRendererFF::renderCategoryLegend(OpenGLContext* oglContext, const OverlayCategoryLegend& legend, Font* font,
                                           int x, int y, unsigned int width, unsigned int height)
{
    if (width == 0 || height == 0) return false;
    Camera camera;
    rendererBeginPixelPass(x, y, width, height, &camera);
    const int line = categoryLineHeight(font);
    const Color3f& textColor = legend.textColor();
    TextDrawer texts(font);
    texts.setTextColor(textColor);
    texts.setVerticalAlignment(2);
    int top = static_cast<int>(height) - g_categoryPadding;
    if (font && !legend.title().isEmpty())
    {
        texts.addText(legend.title(), Vec2f(static_cast<float>(g_categoryPadding), static_cast<float>(top - line)));
        top -= line + g_categoryRowGap;
    }
    // Boxes filled, then their outlines; the rows that fit, top down.
    std::vector<int> rowBottoms;
    for (size_t i = 0; i < legend.categories().size() && top - line >= g_categoryPadding; ++i)
    {
        rowBottoms.push_back(top - line);
        top -= line + g_categoryRowGap;
    }
    const float left = static_cast<float>(g_categoryPadding);
    const float right = left + static_cast<float>(line);
    glBegin(GL_QUADS);
    for (size_t i = 0; i < rowBottoms.size(); ++i)
    {
        const Color3f& c = legend.categories()[i].color;
        const float bottom = static_cast<float>(rowBottoms[i]);
        glColor3f(c.r(), c.g(), c.b());
        glVertex2f(left, bottom);
        glVertex2f(right, bottom);
        glVertex2f(right, bottom + line);
        glVertex2f(left, bottom + line);
    }
    glEnd();
    glColor3f(textColor.r(), textColor.g(), textColor.b());
    for (size_t i = 0; i < rowBottoms.size(); ++i)
    {
        const float bottom = static_cast<float>(rowBottoms[i]);
        glBegin(GL_LINE_LOOP);
        glVertex2f(left + 0.5f, bottom + 0.5f);
        glVertex2f(right - 0.5f, bottom + 0.5f);
        glVertex2f(right - 0.5f, bottom + line - 0.5f);
        glVertex2f(left + 0.5f, bottom + line - 0.5f);
        glEnd();
        if (font)
            texts.addText(legend.categories()[i].text,
                          Vec2f(right + static_cast<float>(g_categoryTextGap), static_cast<float>(rowBottoms[i])));
    }
    if (font) texts.render(oglContext, MatrixState(camera), true);
    return true;
}

bool ModelRendererFF::renderImage(const unsigned char* rgba, unsigned int imageWidth, unsigned int imageHeight,
                                  int blending, float globalAlpha, int x, int y, unsigned int width,
                                  unsigned int height)
{
    if (!rgba || imageWidth == 0 || imageHeight == 0 || width == 0 || height == 0) return false;
    Camera camera;
    rendererBeginPixelPass(x, y, width, height, &camera);
    GLuint textureId = 0;
    glGenTextures(1, &textureId);
    glBindTexture(GL_TEXTURE_2D, textureId);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Without texture alpha the texels are made opaque as they are stored.
    glTexImage2D(GL_TEXTURE_2D, 0, blending == 2 ? GL_RGBA : GL_RGB, static_cast<GLsizei>(imageWidth),
                 static_cast<GLsizei>(imageHeight), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    const float alpha = blending == 1 ? std::min(std::max(globalAlpha, 0.0f), 1.0f) : 1.0f;
    if (blending == 1 || blending == 2)
    {
        rendererEnableTransparencyBlending();
    }
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(w, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(w, h);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, h);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &textureId);
    return true;
}

void ModelRendererFF::renderBackground(const Viewport& viewport, const Color3f& topColor, const Color3f& bottomColor)
{
    if (viewport.width() == 0 || viewport.height() == 0) return;
    rendererClearInside(viewport, [&] {
        glClearColor(bottomColor.r(), bottomColor.g(), bottomColor.b(), 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    });
    if (topColor == bottomColor) return;
    Camera camera;
    rendererBeginPixelPass(viewport.x(), viewport.y(), viewport.width(), viewport.height(), &camera);
    const float w = static_cast<float>(viewport.width());
    const float h = static_cast<float>(viewport.height());
    glBegin(GL_QUADS);
    glColor3f(bottomColor.r(), bottomColor.g(), bottomColor.b());
    glVertex2f(0.0f, 0.0f);
    glVertex2f(w, 0.0f);
    glColor3f(topColor.r(), topColor.g(), topColor.b());
    glVertex2f(w, h);
    glVertex2f(0.0f, h);
    glEnd();
    rendererResetStates();
}

void ModelRendererFF::clearDepth(const Viewport& viewport)
{
    if (viewport.width() == 0 || viewport.height() == 0) return;
    rendererClearInside(viewport, [] {
        glClearDepth(1.0);
        glClear(GL_DEPTH_BUFFER_BIT);
    });
}

bool ModelRendererFF::readPixels(unsigned int width, unsigned int height, TextureImage* image)
{
    if (!image || width == 0 || height == 0) return false;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    return image->setData(pixels.data(), width, height);
}

} // namespace zvl
