#pragma once

// Draws a scene model on the fixed-function pipeline of the current OpenGL
// context, for pictures made without a window (HeadlessOpenGLContext):
// the model's enabled parts by ascending priority, each under its
// transform's world matrix with its effect's fixed-function states (lighting
// with a headlight, two-sided lighting, material, shade model, texture
// mapping of a Texture2D_FF's image with its filters and wrap mode, depth,
// blending, colour mask, line width, point size, cull face, front face,
// polygon offset) and its drawable drawn from client arrays. A colour-legend
// overlay is drawn from the calls it recorded: the bar from its scalar
// mapper's texture exactly as fringes sample it, tick marks at its tick
// values, labels in its numeric format and scaling, and the title.

#include "zvlBoundingBox.h"
#include "zvlObject.h"

#include <vector>

namespace zvl {

class Camera;
class Font;
class Model;
class OpenGLContext;
class OverlayColorLegendContinuousDomain;
class Part;
class TextureImage;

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

    // Where a legend's bar was drawn (pixels from the lower-left corner).
    struct LegendBar
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // The legend in the rectangle (pixels from the lower-left corner of a
    // viewportWidth x viewportHeight viewport): title on top, the bar below
    // it, tick marks and labels to its right. A bar row shows the texel
    // that the value at its middle samples in the mapper's texture (the
    // mapper's colour when it has no texture), so the bar's bands are the
    // fringes' bands. The ends of the range are always labelled; an inner
    // label that would come closer to another than the minimum distance is
    // skipped while the overlay skips overlapping labels (its default).
    // False when the overlay was not set up from a scalar mapper. The bar's
    // place goes to *bar.
    static bool renderColorLegend(OpenGLContext* oglContext, const OverlayColorLegendContinuousDomain& overlay, Font* font, int x, int y,
                                  unsigned int width, unsigned int height, unsigned int viewportWidth,
                                  unsigned int viewportHeight, LegendBar* bar = nullptr);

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

    std::vector<unsigned int> m_textureIds;
};

} // namespace zvl
