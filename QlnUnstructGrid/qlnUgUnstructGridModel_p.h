#pragma once

// The model's private side, spread over sources by topic in Model/: the
// object, its data source, frames and boxes (...Private.cpp), the full and
// partial updates (...Update.cpp), the generator's inputs and the directory
// check (...UpdateInputs.cpp), host-reader loads and the discard of states
// (...UpdateData.cpp), the per-frame update (...PerFrame.cpp), rendering
// capabilities (...Capabilities.cpp), displacement settings
// (...Displacement.cpp), and the hooks into the model's settings
// (...SettingsHooks.cpp), each named qlnUgUnstructGridModel....cpp. Each
// topic adds its members to this class in its own section.

#include "qlnUgUnstructGridModel.h"

#include "qlnUgDisplacementSettings.h"
#include "Model/qlnUgFrameSet_p.h"
#include "qlnUgModelSpec.h"

#include "DisplayModel/KROZvlFrameSetModel.h"
#include "Foundation/KROIdentifiers.h"

#include "qlnPtrRef.h"
#include "qlnStr.h"
#include "qlnVisFont.h"

#include "zvlOpenGLCapabilities.h"
#include "zvlRef.h"

#include <cstddef>
#include <map>
#include <vector>

class KRDatabase;

namespace qln {
namespace ug {

class DataSource;
class DataSourceReader;
class DataStateSpec;
class Error;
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
    bool updateVisualization(UnstructGridModel::UpdateAction action, Progress* progress, Error* error);
    bool handleOptimizedUpdateAction(UnstructGridModel::UpdateAction action, Progress* progress);
    // Steps 1 to 3 of the display pipeline for one frame (-1: all).
    bool generateDisplayModel(int frameIndex, bool reload, Progress* progress, Error* error);
    void updateNqObjects(size_t frameIndex, int stateId);
    // False, with the report, while the component is not initialized.
    bool componentReady(Error* error) const;

    // ---- generator inputs and the directory check (qlnUgUnstructGridModelUpdateInputs.cpp) ----
    bool verifyModelSpecItemsInDataSourceDirectory() const;
    // The specification into the generator; the full update passes what the
    // per-frame start leaves as it is (overrides, contour lines, sets).
    bool passGeneratorInputs(bool fullUpdate, Error* error);
    void updateCutIsoParticleResultSectionIDs();
    void updateNodeAveragingSettings();
    std::vector<int> allReferencedScalarIds() const;
    std::vector<int> allReferencedVectorIds() const;
    // The results a state needs: referenced scalars and vectors, the
    // displacement and the transformation flag.
    void fillDataStateSpec(DataStateSpec* spec) const;
    KRResultID krResultId(int kind, int resultId) const;

    // ---- data loads and discards (qlnUgUnstructGridModelUpdateData.cpp) ----
    bool loadDataFromReader(DataSourceReader* reader, Progress* progress, Error* error);
    bool loadDataFromReaderForState(int stateId, DataSourceReader* reader, Error* error);
    void makeSureAllKRDataFEMGeometriesHasID();
    // Loaded states that no frame of any model holds (full update), or
    // that the specification does not name (per-frame start).
    void discardStatesNotInUse();
    void discardStatesNotSpecified();

    // ---- per-frame update (qlnUgUnstructGridModelPerFrame.cpp) ----
    size_t startUpdateVisualizationPerFrame(Error* error);
    bool updateVisualizationForFrame(size_t frameIndex, Error* error);

    // ---- rendering capabilities (qlnUgUnstructGridModelCapabilities.cpp) ----
    void setViewCapabilities(const zvl::OpenGLCapabilities& capabilities, bool basicHighlightOff);
    zvl::OpenGLCapabilities viewCapabilities() const { return m_openGLCapabilities; }
    bool setUseShaderPrograms(bool use);
    bool useShaderPrograms() const;
    void configureFrameSetFromCapablities();

    // ---- displacement settings (qlnUgUnstructGridModelDisplacement.cpp) ----
    DisplacementSettings* displacementSettings(int resultId);
    DisplacementSettings* existingDisplacementSettings(int resultId) const;
    void createAddDisplacementSettingsForResult(int resultId);

    // ---- hooks into the model's settings (qlnUgUnstructGridModelSettingsHooks.cpp) ----
    void updateScalarSettingsFromAPI(int resultId);
    void updateVectorSettingsFromAPI(int resultId);
    void synchPartSettings();
    void updateModelColorSource();
    void updateColorLegendsNoValueText();
    // The overlay items of the model's colour legends from the frame set's
    // legends of their results.
    void configureOverlayColorLegends();
    // Whether the API scalar settings of the result ask for node-averaged
    // values; *exists tells whether there are any (made when asked to).
    bool scalarSettingsNodeAveraged(int resultId, bool createWhenMissing, bool* exists);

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
    zvl::OpenGLCapabilities m_openGLCapabilities;
    bool m_basicHighlightOff;
    bool m_useShaderPrograms;

private:
    UnstructGridModel* m_model;
};

} // namespace ug
} // namespace qln
