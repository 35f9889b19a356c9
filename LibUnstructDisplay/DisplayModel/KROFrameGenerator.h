#pragma once

// KRFrameGenerator: what the display model shows (the model spec)
// and, in the pipeline steps, the builder of the frames that show it. This
// part of the class holds the model spec: the states shown, the FEM
// models, the element sets, the results mapped as fringes, contour lines,
// vectors, displacements, element results, transformations and visibility,
// and the mode-shape options, with the queries the loaders and the display
// parts ask of it. Owned by its frame set.

#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROIntArray.h"
#include "DisplayParts/KROPartItemColors.h"
#include "Foundation/KROResultIDArray.h"
#include "zvlArray.h"
#include "zvlRef.h"

#include <map>
#include <vector>

class KRDatabase;
class KRDataFEMElements;
class KRDataState;
class KRError;
class KRFrame;
class KRFrameGeneratorEqualParts;
class KRFrameSet;
class KRNodes;
class KRPart;
class KRProgress;
class KRVizDataIFS;
class KRVizDataVertices;
class KRZvlPartOptimizerSplitBatches;

namespace zvl {
class Logger;
template <typename T>
class Vector3;
} // namespace zvl

// How the visible sets restrict elements.
enum KRSetMode : int
{
    KR_SET_MODE_NONE = 0,
    KR_SET_MODE_SHOW_MEMBERS = 1,
    KR_SET_MODE_HIDE_MEMBERS = 2
};

enum KRModeShapeInterpolationType : int
{
    KR_MODE_SHAPE_INTERPOLATION_SINE = 0,
    KR_MODE_SHAPE_INTERPOLATION_LINEAR = 1
};

// Element flag bits tested against the visible mask and criterion.
enum KRElementFlagBits : unsigned char
{
    KR_ELEMENT_FLAG_HIDDEN = 1,
    KR_ELEMENT_FLAG_IN_VISIBLE_SET = 4,
    KR_ELEMENT_FLAG_PASSES_SCALAR_FILTER = 8
};

class KRFrameGenerator
{
public:
    typedef std::map<KRFrameSetPartIdent, KRResultID> OverrideFringesMap;

    explicit KRFrameGenerator(KRFrameSet* pFrameSet);
    virtual ~KRFrameGenerator();
    KRFrameGenerator(const KRFrameGenerator&) = delete;
    KRFrameGenerator& operator=(const KRFrameGenerator&) = delete;

    // Back to the defaults; the per-part overrides stay.
    void Reset();

    KRFrameSet* GetFrameSet() const { return m_pFrameSet; }
    KRDatabase* GetDatabase();
    const KRDatabase* GetDatabase() const;
    int GetDatabaseID() const;

    // State ids: one frame per state, in this order.
    void GetStateIDs(KRIntArray* paiStateIDs) const;
    const KRIntArray& GetStateIDs() const { return m_aiStateIDs; }
    void SetStateIDs(const KRIntArray& aiStateIDs);
    void SetStateID(int iStateID);
    int AddStateID(int iStateID, bool* pbAdded = nullptr);
    bool DeleteStateID(int iStateID);

    void GetFEMModelIDs(KRIntArray* paiFEMModelIDs) const;
    const KRIntArray& GetFEMModelIDs() const { return m_aiFEMModelIDs; }
    void SetFEMModelIDs(const KRIntArray& aiFEMModelIDs) { m_aiFEMModelIDs = aiFEMModelIDs; }
    void SetFEMModelID(int iFEMModelID);
    int AddFEMModelID(int iFEMModelID, bool* pbAdded = nullptr);
    bool DeleteFEMModelID(int iFEMModelID);

    void GetVisibleSetIDs(KRIntArray* paiVisibleSetIDs) const;
    const KRIntArray& GetVisibleSetIDs() const { return m_aiVisibleSetIDs; }
    void SetVisibleSetIDs(const KRIntArray& aiVisibleSetIDs) { m_aiVisibleSetIDs = aiVisibleSetIDs; }
    void SetVisibleSetID(int iSetID);
    int AddVisibleSetID(int iSetID, bool* pbAdded = nullptr);
    bool DeleteVisibleSetID(int iSetID);

    void GetTransformationResultIDs(KRIntArray* paiTransformationResultIDs) const;
    const KRIntArray& GetTransformationResultIDs() const { return m_aiTransformationResultIDs; }
    void SetTransformationResultIDs(const KRIntArray& aiIDs) { m_aiTransformationResultIDs = aiIDs; }
    void SetTransformationResultID(int iID);
    int AddTransformationResultID(int iID, bool* pbAdded = nullptr);
    bool DeleteTransformationResultID(int iID);

    void GetVectorResultIDs(KRResultIDArray* paVectorResultIDs) const;
    const KRResultIDArray& GetVectorResultIDs() const { return m_aVectorResultIDs; }
    void SetVectorResultIDs(const KRResultIDArray& aIDs) { m_aVectorResultIDs = aIDs; }
    void SetVectorResultID(const KRResultID& id);
    int AddVectorResultID(const KRResultID& id, bool* pbAdded = nullptr);
    bool DeleteVectorResultID(const KRResultID& id);

    void GetElementResultIDs(KRResultIDArray* paElementResultIDs) const;
    const KRResultIDArray& GetElementResultIDs() const { return m_aElementResultIDs; }
    void SetElementResultIDs(const KRResultIDArray& aIDs) { m_aElementResultIDs = aIDs; }
    void SetElementResultID(const KRResultID& id);
    int AddElementResultID(const KRResultID& id, bool* pbAdded = nullptr);
    bool DeleteElementResultID(const KRResultID& id);

    KRResultID GetFringeResultID() const { return m_fringeResultID; }
    void SetFringeResultID(const KRResultID& id);
    const KRResultID& GetContourLinesResultID() const { return m_contourLinesResultID; }
    void SetContourLinesResultID(const KRResultID& id);
    int GetDisplacementID() const { return m_iDisplacementID; }
    void SetDisplacementID(int iID) { m_iDisplacementID = iID; }
    int GetVisibilityResultID() const { return m_iVisibilityResultID; }
    void SetVisibilityResultID(int iID) { m_iVisibilityResultID = iID; }
    KRSetMode GetSetMode() const { return m_setMode; }
    void SetSetMode(KRSetMode mode) { m_setMode = mode; }
    KRItemColorSource GetItemColorSource() const { return m_itemColorSource; }
    int GetItemColorSourceID() const { return m_iItemColorSourceID; }
    bool GetRemoveInnerSurfaces() const { return m_bRemoveInnerSurfaces; }
    void SetRemoveInnerSurfaces(bool bRemove) { m_bRemoveInnerSurfaces = bRemove; }
    bool GetUseFirstOrderSurfaces() const { return m_bUseFirstOrderSurfaces; }
    void SetUseFirstOrderSurfaces(bool bUse) { m_bUseFirstOrderSurfaces = bUse; }
    bool GetReuseEqualPartsBetweenFrames() const { return m_bReuseEqualPartsBetweenFrames; }

    // Mode-shape animation.
    int GetNumModeShapeFrames() const { return m_iNumModeShapeFrames; }
    void SetNumModeShapeFrames(int iNumFrames);
    bool GetModeShapeBounce() const { return m_bModeShapeBounce; }
    void SetModeShapeBounce(bool bBounce);
    bool GetModeShapeOnlyPositive() const { return m_bModeShapeOnlyPositive; }
    void SetModeShapeOnlyPositive(bool bOnlyPositive);
    KRModeShapeInterpolationType GetModeShapeInterpolationType() const { return m_modeShapeInterpolationType; }
    void SetModeShapeInterpolationType(KRModeShapeInterpolationType type);
    bool GetModeShapeInterpolateScalars() const { return m_bModeShapeInterpolateScalars; }
    void SetModeShapeInterpolateScalars(bool bInterpolate);
    int GetNumInterstateFrames() const { return m_iNumInterstateFrames; }
    bool GetModeShapeAnimationParamsDirty() const { return m_bModeShapeAnimationParamsDirty; }
    void SetModeShapeAnimationParamsDirty() { m_bModeShapeAnimationParamsDirty = true; }
    void ClearModeShapeAnimationParamsDirty() { m_bModeShapeAnimationParamsDirty = false; }
    int GetNumFrames() const;
    // The scale of frame iFrame's displacements in the mode-shape animation
    // (1 outside it).
    float GetModeShapeInterpolationFactor(int iFrame) const;
    // Frames 1 .. N - 1 become clones of frame 0 that differ only in their
    // factor; false without frame 0.
    bool CreateModeShapeFrames(KRProgress* pProgress);
    // Between consecutive state frames, clones with results interpolated
    // linearly between them.
    bool CreateInterpolatedFrames(KRProgress* pProgress);

    // Per-part fringe results; an entry of (-1, -1) means no override.
    void SetOverridePartFringesResultID(const KRFrameSetPartIdent& part, const KRResultID& id);
    void RemoveAllOverridePartFringesResultIDs() { m_overrideFringes.clear(); }
    OverrideFringesMap GetOverridePartFringesResultIDMap() const { return m_overrideFringes; }
    KRResultID GetEffectiveFringesResultID(const KRFrameSetPartIdent& part) const;
    // A new array (owned by the caller): the fringe result, then every
    // override in part order; duplicates stay.
    KRResultIDArray* GetAllFringesResultIDs() const;

    // The ids to load and map.
    void GetScalarIDs(KRResultIDArray* paScalarIDs, bool bIncludeFringes, bool bIncludeContourLines,
                      bool bAlwaysIncludeFeatureResults) const;
    void GetVectorIDs(KRResultIDArray* paVectorIDs, bool bIncludeVectorResults, bool bAlwaysIncludeFeatureResults) const;
    void GetDisplacementIDs(KRIntArray* paiDisplacementIDs) const;

    // An element is shown when its flag byte masked with the mask equals
    // the criterion.
    unsigned char GetElementVisibleMask() const;
    unsigned char GetElementVisibleCriterion() const;
    bool IsScalarFilteringEnabledForPart(const KRFrameSetPartIdent& part) const;

    // The batch store every frame's part optimizer shares in one update:
    // none at first; renewed when frame 0 is updated with a limit.
    KRZvlPartOptimizerSplitBatches* GetPartOptimizerSplitBatches() { return m_partOptimizerSplitBatches.p(); }
    void SetPartOptimizerSplitBatches(KRZvlPartOptimizerSplitBatches* pBatches);

    // The display pipeline's first steps. Step 1 loads every state of the
    // model spec (or only iStateID when it is >= 0) with the results the
    // display needs, and the visible sets.
    bool PopulateDataModel(KRProgress* pProgress, int iStateID, bool bReload, KRError* pError);
    // Step 2: one frame per state and one part per part of the state, their
    // results bound to the state, mode-shape frames; reuses what it can
    // unless bDiscardFrames.
    bool SetupDisplayModelStructures(KRProgress* pProgress, int iStateID, bool bDiscardFrames, KRError* pError);
    // The visible sets of a state (true when the metadata has no such state).
    bool LoadStateSets(KRDatabase* pDatabase, int iStateID, KRError* pError);
    // Makes the part's result objects match the model spec for the state;
    // *pbDisplacementsChanged tells whether its displacements changed. False
    // without a database.
    bool UpdatePartResults(KRPart* pPart, KRDataState* pState, bool bForce, bool* pbDisplacementsChanged);

    // ---- legends, result settings and item colours (KROFrameGeneratorLegends.cpp) ----
    // The item colour source and, for source 1, the index of the element
    // user property; only these setters change them.
    void SetItemColorSource(KRItemColorSource source) { m_itemColorSource = source; }
    void SetItemColorSourceID(int iSourceID) { m_iItemColorSourceID = iSourceID; }
    // A legend with a description for every scalar result shown, buffers
    // freed for unused ones, and the item-colour legend of the source;
    // false without a database.
    bool UpdateScalarAndItemColorLegends();
    // The frame set's part-colour legend (through its virtual operation).
    bool UpdatePartLegend();
    // Scalar and vector settings for every result the display uses.
    bool UpdateResultsSettings();
    // One level per set attribute of the frame set; bCreatedNow announces
    // the legend to the frame set.
    bool UpdateSetLegend(class KRColorLegend* pLegend, bool bCreatedNow);
    // The part's item colours from the legend, or none (source 2, no legend
    // or no level).
    bool UpdatePartItemColors(KRPart* pPart, const class KRColorLegend* pLegend, KRDatabase* pDatabase);
    // Item colours of every part of every frame; sets are loaded first.
    bool UpdateItemColors(KRDatabase* pDatabase, KRProgress* pProgress);
    // ---- end of legends, result settings and item colours ----

    // Surface building of a display part's index and vertex data. The keys
    // are the global element-surface index of every triangle.
    // One flag byte per element of the part (see KRElementFlagBits); false
    // without elements (bytes untouched) or when the scalar filter cannot
    // list the part's visible elements.
    bool ComputeElementFlags(const KRFrame* pFrame, const KRPart* pPart, unsigned char* pubFlags) const;
    // Every triangle gets a third vertex of its own carrying the face normal
    // (with keys: the normal of its element surface's first triangle).
    void SplitNodesForFlatShading(KRVizDataIFS* pIFS, KRVizDataVertices* pVertices, bool bOnlyTriangles,
                                  zvl::Array<unsigned int>* paKeys, int iNumElementSurfaces) const;
    // Every element surface (run of triangles with one key) gets vertices
    // of its own.
    void SplitNodesPerElementFace(KRVizDataIFS* pIFS, KRVizDataVertices* pVertices,
                                  zvl::Array<unsigned int>* paKeys) const;
    // Every vertex of an element surface takes the normal of the surface's
    // first vertex; the normal sources record where it came from.
    void ComputeFlatShadingNormals(const zvl::Array<unsigned int>* paKeys, KRVizDataIFS* pIFS,
                                   KRVizDataVertices* pVertices) const;
    // Appends the tessellated cross-section solids of the part's beams.
    void AddExpandedElements(KRVizDataIFS* pIFS, KRVizDataVertices* pVertices, const KRDataFEMElements* pElements,
                             const KRNodes* pNodes, bool bFlatShading, const unsigned char* pubFlags) const;
    // A new array: the array's values (none when null) followed by every
    // list value plus the offset.
    static zvl::ref<zvl::Array<unsigned int>> concatenateArrays(const zvl::Array<unsigned int>* paArray,
                                                                const std::vector<unsigned int>& aList,
                                                                unsigned int iOffset);
    static zvl::ref<zvl::Array<unsigned char>> concatenateArrays(const zvl::Array<unsigned char>* paArray,
                                                                 const std::vector<unsigned char>& aList);

    // Visualization model update. The first earlier frame's part with the
    // same geometry id and part id (state and model ignored); null in frame
    // 0, when there is none, or when reuse between frames is off.
    KRPart* FindEqualPart(const KRPartInstanceID& id, int iFrameIndex) const;
    // True when the part's current triangle data was built from exactly
    // these inputs (objects, versions and settings) without element-flag
    // filtering, so a new build may share it.
    bool canReuseTriangleData(const KRPart* pPart, const KRNodes* pNodes, bool bSplitPerElementFace,
                              bool bFlatShading, bool bTextured, bool bRemoveInnerSurfaces,
                              bool bUseFirstOrderSurfaces, double dDisplacementScaleFactor,
                              double dOutlineCreaseAngle) const;

    // ---- visualization model update and the whole pipeline
    //      (KROVizModelUpdate.cpp, KROFrameGeneratorPopulate.cpp) ----
    // Step 3: the render data of every visible part of frame iFrameIndex
    // (-1: every frame), boxes, vector scaling, part optimization, fringe
    // ranges and feature versions. bFreeMemory drops what only rebuilding
    // needs (and the frames' states). False when the user aborted.
    bool UpdateVizModel(int iFrameIndex, KRProgress* pProgress, bool bFreeMemory);
    // Steps 1 to 3 in one call, in the progress windows [0, 50], [51, 60]
    // and [61, 100]. False, with an error logged, when iFrameIndex names no
    // entry of the state ids.
    bool GenerateDisplayModel(int iFrameIndex, KRProgress* pProgress, bool bDiscardFrames, bool bReload,
                              KRError* pError);
    bool ParallelGenerateDisplayModel(int iFrameIndex, KRProgress* pProgress, bool bDiscardFrames, bool bReload);
    // Debug checks: whether the part's current index and vertex data equal
    // the given data (false when any is missing or differs).
    static bool DbgCheckIfReuseWasIndeedPossible(const KRPart* pPart, const KRVizDataIFS* pIFS,
                                                 const KRVizDataVertices* pVertices);
    static bool DbgArrayEqual(const zvl::Array<unsigned short>* pA, const zvl::Array<unsigned short>* pB);
    static bool DbgArrayEqual(const zvl::Array<unsigned int>* pA, const zvl::Array<unsigned int>* pB);
    static bool DbgArrayEqual(const zvl::Array<zvl::Vector3<float>>* pA, const zvl::Array<zvl::Vector3<float>>* pB);
    // ---- end of visualization model update ----

    bool RemoveInvalidSpecifications();
    bool HasEqualGeometrySpecification(const KRFrameGenerator* pOther) const;
    void CopyData(KRFrameGenerator* pOther);

private:
    bool FeatureResultsWanted(bool bAlways) const;
    bool IsScalarFilteringEnabledForAnyPart() const;

    KRIntArray m_aiStateIDs;
    KRIntArray m_aiFEMModelIDs;
    KRIntArray m_aiVisibleSetIDs;
    KRItemColorSource m_itemColorSource;
    int m_iItemColorSourceID;
    KRResultID m_fringeResultID;
    OverrideFringesMap m_overrideFringes;
    KRResultID m_contourLinesResultID;
    int m_iDisplacementID;
    KRResultIDArray m_aVectorResultIDs;
    KRResultIDArray m_aElementResultIDs;
    int m_iVisibilityResultID;
    KRIntArray m_aiTransformationResultIDs;
    int m_iNumModeShapeFrames;
    bool m_bModeShapeBounce;
    bool m_bModeShapeOnlyPositive;
    int m_iNumInterstateFrames;
    KRModeShapeInterpolationType m_modeShapeInterpolationType;
    bool m_bModeShapeInterpolateScalars;
    KRSetMode m_setMode;
    KRFrameSet* m_pFrameSet;
    bool m_bRemoveInnerSurfaces;
    bool m_bUseFirstOrderSurfaces;
    bool m_bModeShapeAnimationParamsDirty;
    bool m_bReuseEqualPartsBetweenFrames;
    zvl::ref<zvl::Logger> m_logger;
    zvl::ref<KRZvlPartOptimizerSplitBatches> m_partOptimizerSplitBatches;
    // During UpdateVizModel: the first part of every (geometry id, part id),
    // so that FindEqualPart needs no scan; null otherwise.
    const KRFrameGeneratorEqualParts* m_pEqualParts = nullptr;
};
