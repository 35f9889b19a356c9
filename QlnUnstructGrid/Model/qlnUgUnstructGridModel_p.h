#pragma once

// The model's private side, spread over sources by topic in Model/: the
// object, its data source, frames and boxes (...Private.cpp), the full and
// partial updates (...Update.cpp), the generator's inputs and the directory
// check (...UpdateInputs.cpp), host-reader loads and the discard of states
// (...UpdateData.cpp), the per-frame update (...PerFrame.cpp), rendering
// capabilities (...Capabilities.cpp), displacement settings
// (...Displacement.cpp), scalar and vector settings (...ResultSettings.cpp),
// part settings (...PartSettings.cpp), the colour source
// (...ColorSource.cpp), the overlay legends (...OverlayLegends.cpp) and the
// lists of visual features (...Features.cpp), each named
// qlnUgUnstructGridModel....cpp. Each topic adds its members to this class in
// its own section.

#include "qlnUgUnstructGridModel.h"

#include "qlnUgCuttingPlane.h"
#include "qlnUgIsosurface.h"
#include "qlnUgIsovolume.h"
#include "qlnUgParticleTraceGroup.h"

#include "qlnUgDisplacementSettings.h"
#include "Model/qlnUgFrameSet_p.h"
#include "qlnUgMirrorSettings.h"
#include "qlnUgModelSettings.h"
#include "qlnUgModelSpec.h"
#include "qlnUgOverlayColorLegend.h"
#include "qlnUgPartSettings.h"
#include "qlnUgScalarSettings.h"
#include "qlnUgVectorSettings.h"

#include "DisplayModel/KROZvlFrameSetModel.h"
#include "Foundation/KROIdentifiers.h"

#include "qlnPtrRef.h"
#include "qlnStr.h"
#include "qlnVisFont.h"
#include "qlnVisOverlayCategoryLegend.h"

#include "zvlOpenGLCapabilities.h"
#include "zvlRef.h"

#include <cstddef>
#include <map>
#include <vector>

namespace zvl {
class ClipPlaneSet;
class Ray;
} // namespace zvl

class KRColorLegend;
class KRDatabase;
class KRDataSet;
class KRFrame;
class KRPart;
class KRPartitionerPlanes;
class KRPartitionerPlanesArray;
class KRPickItem;

namespace qln {
namespace ug {

class DataSource;
class DataSourceReader;
class DataStateSpec;
class Error;
class HitItem;
class HitItemCollection;
class PartHitItems;
class Progress;

class UnstructGridModelPrivate
{
public:
    explicit UnstructGridModelPrivate(UnstructGridModel* model);
    ~UnstructGridModelPrivate();
    UnstructGridModelPrivate(const UnstructGridModelPrivate&) = delete;
    UnstructGridModelPrivate& operator=(const UnstructGridModelPrivate&) = delete;

    // ---- object, data source, frames (qlnUgUnstructGridModelPrivate.cpp) ----
    FrameSet* krFrameSet() { return m_krFrameSet.p(); }
    const FrameSet* krFrameSet() const { return m_krFrameSet.p(); }
    // The data source's engine database, or null.
    KRDatabase* krDatabase();
    KRZvlFrameSetModel* zvlModel() { return m_zvlModel.p(); }
    const KRZvlFrameSetModel* zvlModel() const { return m_zvlModel.p(); }
    DataSource* dataSource() { return m_dataSource.p(); }
    const DataSource* dataSource() const { return m_dataSource.p(); }
    UnstructGridModel* publicModel() { return m_model; }

    void setDataSource(DataSource* dataSource);
    size_t frameCount() const;
    size_t currentFrameIndex() const;
    int currentStateId() const;
    // Shows the frame (kept also when out of range) and tells the views.
    void showFrame(size_t frameIndex);
    qln::BoundingBox frameBoundingBox(size_t frameIndex) const;
    qln::BoundingBox partBoundingBox(size_t frameIndex, size_t geometryIndex, int partId) const;
    qln::Str modelInfo() const;
    void expandBeamsOfFrameZero();
    // After a failed update: only the state ids the source holds, else the
    // state of frame 0.
    void repairStateIds();
    // notifyObservingViews with action 1.
    void notifyViews(const qln::vis::View* view = nullptr);

    // ---- full and partial updates (qlnUgUnstructGridModelUpdate.cpp) ----
    [[nodiscard]] bool updateVisualization(UnstructGridModel::UpdateAction action, Progress* progress, Error* error);
    [[nodiscard]] bool handleOptimizedUpdateAction(UnstructGridModel::UpdateAction action, Progress* progress);
    // Steps 1 to 3 of the display pipeline for one frame (-1: all).
    [[nodiscard]] bool generateDisplayModel(int frameIndex, bool reload, Progress* progress, Error* error);
    void updateNqObjects(size_t frameIndex, int stateId);
    // False, with the report, while the component is not initialized.
    [[nodiscard]] bool componentReady(Error* error) const;

    // ---- generator inputs and the directory check (qlnUgUnstructGridModelUpdateInputs.cpp) ----
    bool verifyModelSpecItemsInDataSourceDirectory() const;
    // The spec into the generator; the full update passes what the
    // per-frame start leaves as it is (overrides, contour lines, sets).
    [[nodiscard]] bool passGeneratorInputs(bool fullUpdate, Error* error);
    void updateCutIsoParticleResultSectionIDs();
    void updateNodeAveragingSettings();
    std::vector<int> allReferencedScalarIds() const;
    std::vector<int> allReferencedVectorIds() const;
    // The results a state needs: referenced scalars and vectors, the
    // displacement and the transformation flag.
    void fillDataStateSpec(DataStateSpec* spec) const;
    KRResultID krResultId(int kind, int resultId) const;

    // ---- data loads and discards (qlnUgUnstructGridModelUpdateData.cpp) ----
    [[nodiscard]] bool loadDataFromReader(DataSourceReader* reader, Progress* progress, Error* error);
    [[nodiscard]] bool loadDataFromReaderForState(int stateId, DataSourceReader* reader, Error* error);
    void makeSureAllKRDataFEMGeometriesHasID();
    // Loaded states that no frame of any model holds (full update), or
    // that the spec does not name (per-frame start).
    void discardStatesNotInUse();
    void discardStatesNotSpecified();

    // ---- per-frame update (qlnUgUnstructGridModelPerFrame.cpp) ----
    size_t startUpdateVisualizationPerFrame(Error* error);
    [[nodiscard]] bool updateVisualizationForFrame(size_t frameIndex, Error* error);

    // ---- rendering capabilities (qlnUgUnstructGridModelCapabilities.cpp) ----
    void setViewCapabilities(const zvl::OpenGLCapabilities& capabilities, bool basicHighlightOff);
    zvl::OpenGLCapabilities viewCapabilities() const { return m_openGLCapabilities; }
    [[nodiscard]] bool setUseShaderPrograms(bool use);
    bool useShaderPrograms() const;
    void configureFrameSetFromCapablities();

    // ---- displacement settings (qlnUgUnstructGridModelDisplacement.cpp) ----
    DisplacementSettings* displacementSettings(int resultId);
    DisplacementSettings* existingDisplacementSettings(int resultId) const;
    void createAddDisplacementSettingsForResult(int resultId);

    // ---- scalar and vector settings (qlnUgUnstructGridModelResultSettings.cpp) ----
    // Get-or-create for an id the directory lists; null otherwise.
    ScalarSettings* scalarSettings(int resultId);
    ScalarSettings* existingScalarSettings(int resultId) const;
    // The frame set's new or replaced engine settings and legends of the
    // result reach its API object (made when missing).
    void updateScalarSettingsFromAPI(const KRResultID& resultId);
    bool isScalarResultInUse(int resultId);
    [[nodiscard]] bool scalarRange(int resultId, double* min, double* max) const;
    VectorSettings* vectorSettings(int resultId);
    VectorSettings* existingVectorSettings(int resultId) const;
    void updateVectorSettingsFromAPI(const KRResultID& resultId);
    [[nodiscard]] bool vectorRange(int resultId, double* min, double* max) const;
    // Whether the API scalar settings of the result ask for node-averaged
    // values; *exists tells whether there are any (made when asked to).
    bool scalarSettingsNodeAveraged(int resultId, bool createWhenMissing, bool* exists);

    // ---- picking (qlnUgUnstructGridModelPicking.cpp, ...RegionPick.cpp, ...PolygonPick.cpp) ----
    [[nodiscard]] bool rayIntersect(const zvl::Ray& ray, HitItem* hitItem) const;
    [[nodiscard]] bool rayIntersectAllHits(const zvl::Ray& ray, HitItemCollection* hitItems) const;
    // The pick ray of the pixel's centre in the view, limited to what the
    // view's clip planes leave (pickClipPlanes).
    zvl::Ray viewPickRay(int x, int y, const qln::vis::View& view) const;
    // The view's clip planes, which picks in the view honour as its picture
    // does: null when it has none or the model ignores view clipping.
    const zvl::ClipPlaneSet* pickClipPlanes(const qln::vis::View& view) const;
    // Limits the ray's hits to what the planes leave visible; nothing for
    // null planes.
    static void restrictPickRayToClipPlanes(const zvl::ClipPlaneSet* planes, zvl::Ray* ray);
    // Appends the planes so that the partitioner matches only what does not
    // lie wholly behind them (behind any plane, or with the set's
    // must-be-behind-all behind every one); nothing for null planes or
    // planes without a normal.
    static void addClipPlanesToPartitioner(const zvl::ClipPlaneSet* planes, KRPartitionerPlanes* partitioner);
    [[nodiscard]] bool regionIntersect(int x, int y, unsigned int width, unsigned int height, const qln::vis::View& view,
                         bool acceptPartiallyContainedItems, bool includeElementIndices,
                         std::vector<PartHitItems>* partHitItems) const;
    [[nodiscard]] bool polygonIntersect(const std::vector<qln::Vec2f>& polygon, const qln::vis::View& view,
                          bool acceptPartiallyContainedItems, bool includeElementIndices,
                          std::vector<PartHitItems>* partHitItems) const;
    // The part test of a region pick: whether the part's render primitives
    // lie wholly (or, accepting partly contained items, at least partly) in
    // the partitioner's region. With `visible` (the view's clip planes
    // alone) the primitives it does not match, those wholly clipped away,
    // are left out, as the picture leaves them out.
    bool partItemsIntersect(const KRPartitionerPlanes& partitioner, bool acceptPartiallyContainedItems,
                            const KRPart* part, const KRPartitionerPlanes* visible = nullptr) const;
    // The part test of a polygon pick; a null edge array accepts partly
    // contained items; `visible` as above.
    bool partItemsIntersect(const KRPartitionerPlanesArray& partiallyContainedPartitioners,
                            const KRPartitionerPlanesArray* polygonEdgePartitioners, const KRPart* part,
                            const KRPartitionerPlanes* visible = nullptr) const;
    // Appends the six frustum planes of the window rectangle; false when
    // an unprojection fails.
    [[nodiscard]] static bool partitionerFromViewRegion(int x, int y, unsigned int width, unsigned int height,
                                          const qln::vis::View& view, bool acceptPartiallyContainedItems,
                                          KRPartitionerPlanes* partitioner);
    // The rays through the rectangle's four corners (window positions x,
    // y, x + width, y + height) meet the part, or add the elements they
    // meet; with clip planes only where these leave the rays visible.
    static bool partHitByCornersOfRegion(int x, int y, unsigned int width, unsigned int height,
                                         const qln::vis::View& view, const KRPart* part,
                                         const zvl::ClipPlaneSet* clipPlanes = nullptr);
    static bool addElementsIntersectingCornersOfRegionToSet(int x, int y, unsigned int width, unsigned int height,
                                                            const qln::vis::View& view, const KRFrame* frame,
                                                            KRDataSet* elementSet,
                                                            const zvl::ClipPlaneSet* clipPlanes = nullptr);
    // One five-plane frustum per triangle of the polygon (new partitioners
    // the caller deletes), and with an edge array one three-plane
    // partitioner per polygon edge; false when triangulation or an
    // unprojection fails (what was made stays in the arrays).
    [[nodiscard]] static bool partitionersFromViewPolygon(const std::vector<qln::Vec2f>& polygon, const qln::vis::View& view,
                                            KRPartitionerPlanesArray* partiallyContainedPartitioners,
                                            KRPartitionerPlanesArray* polygonEdgePartitioners);
    // The frame shown, with its index; null when no frame exists there.
    const KRFrame* pickFrame(int* frameIndex) const;
    // One record per (geometry id, part id) of the sorted element set.
    static void appendElementSetGroups(const KRFrame& frame, const KRDataSet& elementSet, size_t frameIndex,
                                       std::vector<PartHitItems>* partHitItems);
    // A part-level record of the display part at partIndex of the frame.
    static PartHitItems partLevelHitItems(const KRFrame& frame, const KRPart& part, int partIndex, size_t frameIndex);
    void fillHitItem(const KRPickItem& item, HitItem* hitItem) const;
    // ---- end of picking ----
    // ---- part settings (qlnUgUnstructGridModelPartSettings.cpp) ----
    PartSettings* partSettings(size_t geometryIndex, int partId);
    PartSettings* existingPartSettings(size_t geometryIndex, int partId) const;
    // Every part attribute record of the frame set gets (and keeps) its
    // public settings; values set on other records move along.
    void synchPartSettings();

    // ---- colour source (qlnUgUnstructGridModelColorSource.cpp) ----
    void updateModelColorSource();
    qln::vis::OverlayCategoryLegend* categoryLegend() { return m_categoryLegend.p(); }

    // ---- overlay legends (qlnUgUnstructGridModelOverlayLegends.cpp) ----
    std::vector<qln::vis::OverlayItem*> overlayColorLegends();
    void syncOverlayColorLegends();
    // Every existing overlay from its engine legend.
    void configureOverlayColorLegends();
    void updateColorLegendsNoValueText();
    bool anyResultWithinRange(KRColorLegend* legend);
    qln::vis::Font* colorLegendTitleFont() { return m_colorLegendTitleFont.p(); }
    void setColorLegendTitleFont(qln::vis::Font* font) { m_colorLegendTitleFont = font; }
    qln::vis::Font* colorLegendTickMarksFont() { return m_colorLegendTickMarksFont.p(); }
    void setColorLegendTickMarksFont(qln::vis::Font* font) { m_colorLegendTickMarksFont = font; }
    qln::Str colorLegendNoResultsOverrideTickMarksText() const { return m_noResultsTickMarksText; }
    void setColorLegendNoResultOverrideTickMarksText(const qln::Str& text) { m_noResultsTickMarksText = text; }
    // ---- visual features (qlnUgUnstructGridModelFeatures.cpp) ----
    CuttingPlane* cuttingPlane(size_t index) const;
    void addCuttingPlane(CuttingPlane* cuttingPlane);
    void removeCuttingPlane(const CuttingPlane* cuttingPlane);
    void removeAllCuttingPlanes();
    // Wraps the precomputed planes a file source registered with the manager.
    void addPrecomputedCuttingPlanes();
    Isosurface* isosurface(size_t index) const;
    void addIsosurface(Isosurface* isosurface);
    void removeIsosurface(const Isosurface* isosurface);
    void removeAllIsosurfaces();
    void addPrecomputedIsosurfaces();
    Isovolume* isovolume(size_t index) const;
    void addIsovolume(Isovolume* isovolume);
    void removeIsovolume(const Isovolume* isovolume);
    void removeAllIsovolumes();
    void addPrecomputedIsovolumes();
    ParticleTraceGroup* particleTraceGroup(size_t index) const;
    void addParticleTraceGroup(ParticleTraceGroup* group);
    void removeParticleTraceGroup(const ParticleTraceGroup* group);
    void removeAllParticleTraceGroups();
    [[nodiscard]] bool particleTraceTimeRange(size_t frameIndex, double* minimumTime, double* maximumTime) const;
    // Unlinks every feature and empties the lists (the managers are left to
    // the caller): a new data source, or the model going.
    void detachAllFeatures();

    // Members, in construction order.
    ModelSpec m_modelSpec;
    zvl::ref<FrameSet> m_krFrameSet;
    qln::PtrRef<DataSource> m_dataSource;
    zvl::ref<KRZvlFrameSetModel> m_zvlModel;
    zvl::ref<zvl::Logger> m_logger;
    qln::PtrRef<qln::vis::Font> m_colorLegendTitleFont;
    qln::PtrRef<qln::vis::Font> m_colorLegendTickMarksFont;
    qln::Str m_noResultsTickMarksText;
    std::map<int, qln::PtrRef<DisplacementSettings>> m_displacementSettings;
    std::map<int, qln::PtrRef<ScalarSettings>> m_scalarSettings;
    std::map<int, qln::PtrRef<VectorSettings>> m_vectorSettings;
    // Per geometry index: part id to settings.
    std::vector<std::map<int, qln::PtrRef<PartSettings>>> m_partSettings;
    std::vector<qln::PtrRef<OverlayColorLegend>> m_legends;
    qln::PtrRef<qln::vis::OverlayCategoryLegend> m_categoryLegend;
    zvl::OpenGLCapabilities m_openGLCapabilities;
    bool m_basicHighlightOff;
    bool m_useShaderPrograms;
    // ---- model-wide settings (bound to this model at construction) and picking ----
    ModelSettings m_modelSettings;
    MirrorSettings m_mirrorSettings;
    // Render primitives the part tests of region and polygon picks have
    // classified, over the model's life (read by tests of the early exits).
    mutable size_t m_pickPrimitivesClassified = 0;
    // ---- end of model-wide settings and picking ----
    std::vector<qln::PtrRef<CuttingPlane>> m_cuttingPlanes;
    std::vector<qln::PtrRef<Isosurface>> m_isoSurfaces;
    std::vector<qln::PtrRef<Isovolume>> m_isoVolumes;
    std::vector<qln::PtrRef<ParticleTraceGroup>> m_particleTraceGroups;

private:
    UnstructGridModel* m_model;
};

} // namespace ug
} // namespace qln
