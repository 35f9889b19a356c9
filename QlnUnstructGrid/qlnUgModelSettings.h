#pragma once

// Model-wide display options of a model: colours of the mesh, highlighting
// and the undeformed model, lighting, rendering switches, surface extraction,
// clipping, and the fonts and text of the colour legends. The object keeps
// no values of its own: every getter reads and every setter writes the
// engine frame set of the model that owns it (or the model itself), and the
// engine applies them at the model's next update. Each model hands out its
// own; one made by the public constructor belongs to no model, reads the
// defaults and changes nothing.

#include "qlnColor.h"
#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

namespace qln {
namespace vis {
class Font;
}
namespace ug {

class ModelSettingsPrivate;

class ModelSettings
{
public:
    // How the undeformed model is drawn beside the deformed one.
    enum UndeformedDrawStyle : int
    {
        LINES = 0,
        OUTLINE = 1
    };
    // Back-face culling of transparent parts: only where the part's surface
    // is closed, never, or always.
    enum SimpleTransparencyCullMode : int
    {
        AUTOMATIC = 0,
        NO_CULLING = 1,
        CULL_BACK_FACES = 2
    };

    ModelSettings();
    virtual ~ModelSettings();

    Color3f meshColor() const;
    // Every component must lie in 0..1.
    void setMeshColor(const Color3f& meshColor);
    Color3f highlightColor() const;
    void setHighlightColor(const Color3f& color);
    float ambientIntensity() const;
    // Rebuilds the model's shader and effect factories with the intensity.
    void setAmbientIntensity(float intensity);

    bool showUndeformedModel() const;
    void setShowUndeformedModel(bool show);
    UndeformedDrawStyle undeformedModelDrawStyle() const;
    void setUndeformedModelDrawStyle(UndeformedDrawStyle drawStyle);
    Color3f undeformedModelColor() const;
    void setUndeformedModelColor(Color3f color);
    bool undeformedModelUsePartColor() const;
    void setUndeformedModelUsePartColor(bool usePartColor);

    bool useShaderPrograms() const;
    // The model's answer: false when the view's context cannot follow.
    [[nodiscard]] bool setUseShaderPrograms(bool use);
    bool optimizePartRendering() const;
    // Also drops every frame: the next update builds them anew.
    void setOptimizePartRendering(bool optimize);

    vis::Font* colorLegendTitleFont();
    void setColorLegendTitleFont(vis::Font* font);
    vis::Font* colorLegendDetailsFont();
    void setColorLegendDetailsFont(vis::Font* font);

    double outlineMeshCreaseAngleDegrees() const;
    void setOutlineMeshCreaseAngleDegrees(double degrees);
    double maximumOutlineMeshCreaseAngleDegrees() const;
    void setMaximumOutlineMeshCreaseAngleDegrees(double degrees);
    double smoothSurfaceNormalsCreaseAngleDegrees() const;
    void setSmoothSurfaceNormalsCreaseAngleDegrees(double degrees);

    bool removeInternalSurfaces() const;
    void setRemoveInternalSurfaces(bool remove);
    bool mustBeBehindAllCuttingPlanesToClip() const;
    void setMustBeBehindAllCuttingPlanesToClip(bool mustBeBehindAll);
    // Ignoring the view's clip planes: the pictures show what they would
    // remove, and picks in the view find it.
    bool isViewClippingIgnored() const;
    void setIgnoreViewClipping(bool ignore);
    bool useFirstOrderElementNodesOnly() const;
    void setUseFirstOrderElementNodesOnly(bool firstOrderOnly);

    bool useVertexBufferObjects() const;
    void setUseVertexBufferObjects(bool use);
    bool useShaderComputedFlatNormals() const;
    void setUseShaderComputedFlatNormals(bool use);
    bool useShaderBasedModeShapeAnimation() const;
    void setUseShaderBasedModeShapeAnimation(bool use);

    Str colorLegendNoResultOverrideTickMarksText() const;
    void setColorLegendNoResultOverrideTickMarksText(const Str& text);

    SimpleTransparencyCullMode simpleTransparencyCullMode() const;
    // Values outside the enumeration store AUTOMATIC.
    void setSimpleTransparencyCullMode(SimpleTransparencyCullMode mode);

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<ModelSettingsPrivate> m_pimpl;

private:
    ModelSettings(const ModelSettings&) = delete;
    ModelSettings& operator=(const ModelSettings&) = delete;
};

} // namespace ug
} // namespace qln
