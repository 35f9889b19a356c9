#pragma once

// Draws a scene model on the fixed-function pipeline of the current OpenGL
// context (a view's, or one made without a window, HeadlessOpenGLContext):
// the model's enabled parts by ascending priority, each under its
// transform's world matrix with its effect's fixed-function states (lighting
// with a headlight, two-sided lighting, material, shade model, texture
// mapping of a Texture2D_FF's image with its filters and wrap mode, depth,
// blending, colour mask, line width, point size, cull face, front face,
// polygon offset, clip planes) and its drawable drawn from client arrays.
// The work per part is a handful of state calls and one draw call per
// primitive set over the drawable's own arrays: nothing is copied or visited
// per element, except the one pass over a set's indices that keeps a forged
// index from reading past the vertices.
//
// Halos, when switched on: a part whose visual hints ask for one is first
// drawn as wide lines (and points) in the halo colour, depth-tested but not
// written, then as itself over them, so that a rim of the halo colour shows
// around what the part covers and nothing in front of it is drawn over.
//
// The overlay drawings are here too, one home for the fixed-function 2D
// work: a colour legend from the calls its overlay recorded (the bar from
// its scalar mapper's texture exactly as fringes sample it, tick marks at
// its tick values, labels in its numeric format and scaling, and the
// title), a category legend, an image, and a view's background.

#include "zvlBoundingBox.h"
#include "zvlColor3.h"
#include "zvlObject.h"
#include "zvlVector2.h"

#include <cstddef>
#include <vector>

namespace zvl {

class Camera;
class Font;
class Model;
class OpenGLContext;
class OverlayCategoryLegend;
class OverlayColorLegendContinuousDomain;
class Part;
class TextureImage;
class Viewport;

class ModelRendererFF : public Object
{
public:
    ModelRendererFF();
    ~ModelRendererFF() override;

    // An orthographic camera over the whole viewport looking at the box
    // along viewDirection (z up, or y up when looking along z), the box's
    // projection centred and fitting the viewport with a margin of 5% on
    // the side that limits it. False for an invalid box or a zero
    // direction.
    static bool fitCameraToBox(Camera* camera, const BoundingBox& box, const Vec3d& viewDirection,
                               unsigned int width, unsigned int height);

    // Draws the model's enabled parts (those sharing a bit with its enable
    // mask) in ascending priority, parts of equal priority in model order.
    // Parts whose indices name no vertex are skipped whole. The number of
    // parts drawn.
    size_t render(Model* model, const Camera& camera);

    // Plain geometry in world coordinates, unlit in one colour (a view's
    // markup): vertexCount vertices of three doubles each, strideBytes
    // apart, drawn as triangles (three vertices each), line segments (two)
    // or points, lines `size` pixels wide and points `size` pixels large.
    // Depth-tested, with less or equal, so that geometry drawn before it at
    // the same depth does not hide it, or drawn over everything; its depth
    // moved towards the viewer by depthShift (in window depth, 0 to 1 over
    // the camera's depth range) without moving it on the picture. Below an
    // alpha of one it is blended over what lies behind it and writes no
    // depth. Not clipped by clip planes.
    enum PrimitiveKind
    {
        PLAIN_TRIANGLES,
        PLAIN_LINES,
        PLAIN_POINTS
    };
    struct PlainPrimitives
    {
        PrimitiveKind kind = PLAIN_TRIANGLES;
        const double* vertices = nullptr;
        size_t vertexCount = 0;
        size_t strideBytes = 3 * sizeof(double);
        Color3f color = Color3f(1.0f, 1.0f, 1.0f);
        float alpha = 1.0f;
        float size = 1.0f;
        bool depthTest = true;
        double depthShift = 0.0;
    };
    static void renderPlainPrimitives(const Camera& camera, const PlainPrimitives& primitives);

    // Halos around the parts that ask for one, in this colour; off until
    // switched on.
    void setHalo(bool enabled, const Color3f& color);
    bool isHaloEnabled() const { return m_haloEnabled; }
    // The width of a halo's lines in pixels: the rim shows about half of it.
    static constexpr float HALO_LINE_WIDTH = 5.0f;

    // Where a legend's bar was drawn (pixels from the lower-left corner),
    // and whether its texts fit the legend's rectangle, beyond which
    // nothing shows: the widest label drawn and the room right of the bar
    // for it, the title's width and the rectangle's.
    struct LegendBar
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int labelWidth = 0;
        int labelRoom = 0;
        int titleWidth = 0;
        int titleRoom = 0;
    };

    // The legend in the rectangle (pixels from the lower-left corner of a
    // viewportWidth x viewportHeight viewport): title on top, the bar below
    // it, tick marks and labels to its right. A bar row shows the texel
    // that the value at its middle samples in the mapper's texture (the
    // mapper's colour when it has no texture), so the bar's bands are the
    // fringes' bands. The ends of the range are always labelled; an inner
    // label that would come closer to another than the minimum distance is
    // skipped while the overlay skips overlapping labels (its default).
    // The bar is as wide as the overlay's bar width (at most half the
    // rectangle), its outline and tick marks as its line width; tick marks
    // are five line widths long and labels stand eight line widths right of
    // the bar, so that a legend given wider bar and lines for a larger
    // picture grows as a whole. False when the overlay was not set up from
    // a scalar mapper. The bar's place goes to *bar.
    static bool renderColorLegend(OpenGLContext* oglContext, const OverlayColorLegendContinuousDomain& overlay, Font* font, int x, int y,
                                  unsigned int width, unsigned int height, unsigned int viewportWidth,
                                  unsigned int viewportHeight, LegendBar* bar = nullptr);
    // The same in a viewport anywhere in the window (x and y from its
    // lower-left corner), the title in its own font (null: the labels').
    static bool renderColorLegend(OpenGLContext* oglContext, const OverlayColorLegendContinuousDomain& overlay,
                                  Font* font, Font* titleFont, int x, int y, unsigned int width, unsigned int height,
                                  const Viewport& viewport, LegendBar* bar = nullptr);

    // The category legend filling the window rectangle at (x, y): the
    // title on top, below it one row per category, a box of its colour with
    // an outline in the text colour and its text to the right, rows that do
    // not fit left out. Boxes are drawn without a font, texts only with one.
    // False for an empty rectangle.
    static bool renderCategoryLegend(OpenGLContext* oglContext, const OverlayCategoryLegend& legend, Font* font, int x,
                                     int y, unsigned int width, unsigned int height);
    // The size renderCategoryLegend needs for the legend in that font.
    static Vector2<unsigned int> categoryLegendSize(const OverlayCategoryLegend& legend, Font* font);

    // The image (RGBA, bottom row first) scaled onto the window rectangle at
    // (x, y). Blending 0 draws it opaque, 1 with the global alpha, 2 with
    // its own alpha. False for no pixels or an empty rectangle.
    static bool renderImage(const unsigned char* rgba, unsigned int imageWidth, unsigned int imageHeight, int blending,
                            float globalAlpha, int x, int y, unsigned int width, unsigned int height);

    // Clears the viewport's rectangle (and nothing outside it) to the
    // colour, or to a gradient from the bottom colour up to the top colour,
    // and its depth to the far plane.
    static void renderBackground(const Viewport& viewport, const Color3f& topColor, const Color3f& bottomColor);
    // Clears the depth of the viewport's rectangle only.
    static void clearDepth(const Viewport& viewport);

    // The width renderColorLegend needs for the overlay in that font: the
    // bar, its tick marks and the widest label, or the title when wider.
    // 0 when the overlay was not set up from a scalar mapper.
    static unsigned int legendWidth(const OverlayColorLegendContinuousDomain& overlay, Font* font);

    // The tick values the overlay asked for: set values, or nice numbers
    // over the mapper's domain (the mapper's hint first); when it asked
    // for neither, the hint of the mapper it was set up from (empty for a
    // mapper without one).
    static std::vector<double> legendTickValues(const OverlayColorLegendContinuousDomain& overlay);

    // The framebuffer's pixels (RGBA, bottom row first) into the image.
    static bool readPixels(unsigned int width, unsigned int height, TextureImage* image);

private:
    bool renderPart(Part* part, const Camera& camera);
    void renderHalo(const Part& part, std::vector<unsigned int>* otherIndices);

    std::vector<unsigned int> m_textureIds;
    bool m_haloEnabled = false;
    Color3f m_haloColor = Color3f(1.0f, 1.0f, 1.0f);
};

} // namespace zvl
