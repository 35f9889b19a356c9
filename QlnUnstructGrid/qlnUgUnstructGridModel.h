#pragma once

// The public model of the grid API: a scene model that views show. It holds
// a data source and a model spec and turns them, through an
// update, into the frames of an engine frame set; its renderable model
// draws one frame at a time. Views drive it through the internal_ hooks of
// the scene library's model.

#include "qlnUgModelSpec.h"

#include "qlnBoundingBox.h"
#include "qlnColor.h"
#include "qlnPimplPointerHolder.h"
#include "qlnRay.h"
#include "qlnStr.h"
#include "qlnVector.h"
#include "qlnVisModel.h"

#include <cstddef>
#include <vector>

class KRFrameSet;

namespace qln {
namespace vis {
class OverlayItem;
}
namespace ug {

class CuttingPlane;
class DataSource;
class DisplacementSettings;
class Error;
class HitItem;
class HitItemCollection;
class MirrorSettings;
class ModelSettings;
class PartHitItems;
class Isosurface;
class Isovolume;
class ParticleTraceGroup;
class PartSettings;
class Progress;
class ScalarSettings;
class UnstructGridModelPrivate;
class VectorSettings;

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
    // The update of the action, then the repair of the spec's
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
    // -1 without a frame; the spec's single state id when it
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

    // Scalar, vector and part settings: created on first request (scalar
    // and vector settings for an id the directory lists, part settings for
    // any part of a geometry); null without a data source.
    ScalarSettings* scalarSettings(int resultId);
    ScalarSettings* existingScalarSettings(int resultId) const;
    // The result's range over all frames; false when none is valid.
    [[nodiscard]] bool scalarRange(int resultId, double* min, double* max) const;
    VectorSettings* vectorSettings(int resultId);
    VectorSettings* existingVectorSettings(int resultId) const;
    [[nodiscard]] bool vectorRange(int resultId, double* min, double* max) const;
    PartSettings* partSettings(size_t geometryIndex, int partId);
    PartSettings* existingPartSettings(size_t geometryIndex, int partId) const;

    // White for a set the frame set has no attributes for.
    qln::Color3f elementSetColor(int setId) const;
    void setElementSetColor(int setId, const qln::Color3f& color);

    void setParticleTraceTime(double time);
    double particleTraceTime() const;

    // ---- model-wide settings and picking ----
    // The model's own settings objects, bound to it for its life.
    ModelSettings& modelSettings();
    const ModelSettings& modelSettings() const;
    MirrorSettings& mirrorSettings();
    const MirrorSettings& mirrorSettings() const;

    // Picks in the frame shown. Window coordinates are the view camera's
    // (pixels, x to the right, y upwards): a pixel's ray passes through its
    // centre, a rectangle or polygon runs through the window positions
    // given. Picks in a view find what its picture shows: nothing that the
    // view's clip planes remove, unless the model ignores view clipping
    // (ModelSettings::setIgnoreViewClipping). Rays are in model coordinates
    // and belong to no view: they are not clipped. The nearest hit into
    // hitItem (fields the hit does not set keep their value); false, item
    // untouched, without a frame or a hit.
    [[nodiscard]] bool rayIntersect(int x, int y, const qln::vis::View& view, HitItem* hitItem) const;
    [[nodiscard]] bool rayIntersect(const qln::Ray& ray, HitItem* hitItem) const;
    // Every hit appended; true when the collection holds any item after.
    [[nodiscard]] bool rayIntersectAllHits(int x, int y, const qln::vis::View& view, HitItemCollection* hitItems) const;
    [[nodiscard]] bool rayIntersectAllHits(const qln::Ray& ray, HitItemCollection* hitItems) const;
    // The visible, intersectable parts (or with includeElementIndices their
    // elements) in the rectangle from (x, y) width to the right and height
    // upwards, wholly or (acceptPartiallyContainedItems) at least partly;
    // appended one record per part. False, nothing appended, without a
    // frame or when the camera cannot unproject.
    [[nodiscard]] bool regionIntersect(int x, int y, unsigned int width, unsigned int height, const qln::vis::View& view,
                         bool acceptPartiallyContainedItems, bool includeElementIndices,
                         std::vector<PartHitItems>* partHitItems) const;
    // The same for a closed window polygon (concave allowed); also false
    // when the polygon cannot be triangulated.
    [[nodiscard]] bool polygonIntersect(const std::vector<qln::Vec2f>& polygon, const qln::vis::View& view,
                          bool acceptPartiallyContainedItems, bool includeElementIndices,
                          std::vector<PartHitItems>* partHitItems) const;
    // ---- end of model-wide settings and picking ----
    // Visual features, in order of addition; the model keeps each alive
    // while it holds it. A feature belongs to one model at a time, until it
    // is removed or the model gets a data source (which brings the features
    // stored in its file). An index must be below the count (else null).
    size_t cuttingPlaneCount() const;
    CuttingPlane* cuttingPlane(size_t index);
    const CuttingPlane* cuttingPlane(size_t index) const;
    void addCuttingPlane(CuttingPlane* cuttingPlane);
    // Every frame computes its remaining planes again, found or not.
    void removeCuttingPlane(const CuttingPlane* cuttingPlane);
    void removeAllCuttingPlanes();
    size_t isosurfaceCount() const;
    Isosurface* isosurface(size_t index);
    const Isosurface* isosurface(size_t index) const;
    void addIsosurface(Isosurface* isosurface);
    void removeIsosurface(const Isosurface* isosurface);
    void removeAllIsosurfaces();
    size_t isovolumeCount() const;
    Isovolume* isovolume(size_t index);
    const Isovolume* isovolume(size_t index) const;
    void addIsovolume(Isovolume* isovolume);
    void removeIsovolume(const Isovolume* isovolume);
    void removeAllIsovolumes();
    size_t particleTraceGroupCount() const;
    ParticleTraceGroup* particleTraceGroup(size_t index);
    const ParticleTraceGroup* particleTraceGroup(size_t index) const;
    // The groups added to a model over a file with stored traces show those
    // traces, the first group the first stored one and so on.
    void addParticleTraceGroup(ParticleTraceGroup* group);
    // Every frame drops its traces (of all groups), found or not.
    void removeParticleTraceGroup(const ParticleTraceGroup* group);
    void removeAllParticleTraceGroups();
    // The time range of the traces of all groups in the frame; false when
    // there is none.
    [[nodiscard]] bool particleTraceTimeRange(size_t frameIndex, double* minimumTime, double* maximumTime) const;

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
