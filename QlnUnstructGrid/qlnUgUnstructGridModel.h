#pragma once

// The public model of the grid API: a scene model that views show. It holds
// a data source and a model specification and turns them, through an
// update, into the frames of an engine frame set; its renderable model
// draws one frame at a time. Views drive it through the internal_ hooks of
// the scene library's model.

#include "qlnUgModelSpec.h"

#include "qlnBoundingBox.h"
#include "qlnColor.h"
#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVisModel.h"

#include <cstddef>
#include <vector>

class KRFrameSet;

namespace qln {
namespace vis {
class OverlayItem;
}
namespace ug {

class DataSource;
class DisplacementSettings;
class Error;
class Progress;
class UnstructGridModelPrivate;

class UnstructGridModel : public qln::vis::Model
{
public:
    // Values fixed: 0 and 12 are full updates (12 reloads every state and
    // drops every frame first), 1 to 11 update the existing frames.
    enum UpdateAction : int
    {
        FULL_UPDATE = 0,
        PART_SETTINGS_VISUALS = 1,
        PART_SETTINGS_VISIBILITY = 2,
        PART_SETTINGS_VISUALS_AND_FEATURES = 3,
        COLOR_LEGENDS = 4,
        COLOR_LEGEND_NO_VALUE_TEXT = 5,
        NODE_POSITIONS = 6,
        TRANSFORMATIONS = 7,
        CUTTING_PLANES = 8,
        ISOSURFACES = 9,
        ISOVOLUMES = 10,
        PARTICLE_TRACES = 11,
        FULL_UPDATE_RELOAD = 12
    };

    UnstructGridModel();
    ~UnstructGridModel() override;

    // Scene-model hooks, in the base's order.
    qln::BoundingBox boundingBox() override;
    qln::Str modelInfo() const override;
    zvl::Model* internal_zvlModel() override;
    std::vector<qln::vis::OverlayItem*> internal_overlayItems() override;
    void internal_setViewCapabilities(const zvl::OpenGLCapabilities& capabilities, bool basicHighlightOff) override;
    bool internal_canAddToViewWithCapabilities(const zvl::OpenGLCapabilities& capabilities) const override;
    unsigned int internal_detectAndConfigureViewClippingInModel(const qln::vis::View& view,
                                                                zvl::OpenGLContext* context) override;
    void internal_applyViewClippingPlanesBeforeRendering(const zvl::ClipPlaneSet* clipPlaneSet,
                                                         const zvl::Plane* extraPlane) override;
    void internal_applyCameraTransformationToClippingPlanes(const zvl::Camera& camera) override;

    // The model's own, in slot order.
    // The update of the action, then the repair of the specification's
    // state ids when it failed; the views are told either way.
    [[nodiscard]] virtual bool updateVisualization(UpdateAction action, Progress* progress, Error* error);
    // Prepares a frame-by-frame build; the number of frames (0 on failure).
    virtual size_t startUpdateVisualizationPerFrame(Error* error);
    // Builds and shows one frame; the views are told either way.
    [[nodiscard]] virtual bool updateVisualizationForFrame(size_t frameIndex, Error* error);
    // Empty for a frame or part that does not exist.
    virtual qln::BoundingBox frameBoundingBox(size_t frameIndex);
    virtual qln::BoundingBox partBoundingBox(size_t frameIndex, size_t geometryIndex, int partId);

    // Setting a source (the same one again too) clears settings, features
    // and frames.
    void setDataSource(DataSource* dataSource);
    DataSource* dataSource();
    const DataSource* dataSource() const;
    ModelSpec& modelSpec();
    const ModelSpec& modelSpec() const;
    // Drops every frame; source, settings and features stay.
    void clearVisualization();

    size_t frameCount() const;
    // UNDEFINED_SIZE_T without frames.
    size_t currentFrameIndex() const;
    // -1 without a frame; the specification's single state id when it
    // lists one; its state id at the current frame index when it lists one
    // there; -1 past the list (a frame that shows another state).
    int currentStateId() const;
    void setCurrentFrameIndex(size_t frameIndex);

    // Displacement settings per displacement result id: created on first
    // request for an id the directory lists; null otherwise.
    DisplacementSettings* displacementSettings(int resultId);
    DisplacementSettings* existingDisplacementSettings(int resultId) const;
    // The displacement range over all frames; false when none is valid.
    [[nodiscard]] bool displacementRange(double* min, double* max) const;

    // White for a set the frame set has no attributes for.
    qln::Color3f elementSetColor(int setId) const;
    void setElementSetColor(int setId, const qln::Color3f& color);

    void setParticleTraceTime(double time);
    double particleTraceTime() const;

    KRFrameSet* internal_krFrameSet();
    // Code 1 expands beams of frame 0 into cylinders; others do nothing.
    void internal_debug(int code);

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<UnstructGridModelPrivate> m_pimpl;

private:
    UnstructGridModel(const UnstructGridModel&) = delete;
    UnstructGridModel& operator=(const UnstructGridModel&) = delete;
};

} // namespace ug
} // namespace qln
