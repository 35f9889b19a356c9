#pragma once

// KRFrame: one picture of the simulation: the display parts of one data
// state (one per model part, indexed by part index) and that state's
// computed features. The frame owns its parts; its frame set owns it. A
// mode-shape animation clones a state's frame once per step; the clones'
// parts share holders and render data with the source's.

#include "Foundation/KROBoundingBox.h"
#include "Foundation/KRODrawStyle.h"
#include "DisplayModel/KROFirstSlotIndex.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROTemplateArray.h"
#include "DisplayModel/KROZvlPartOptimizer.h"
#include "zvlModelBasicList.h"
#include "zvlRef.h"

class KRCutPlaneParameters;
class KRCutPlaneParametersPtrArray;
class KRCutSurfaceParameters;
class KRCutSurfaceParametersPtrArray;
class KRDataPartScalarResult;
class KRDataPartVectorResult;
class KRDataSet;
class KRDataState;
class KRPartitioner;
class KRDisplayCutPlane;
class KRDisplayCutPlanePtrArray;
class KRDisplayCutSurface;
class KRDisplayCutSurfacePtrArray;
class KRDisplayIsoSurface;
class KRDisplayIsoSurfacePtrArray;
class KRDisplayIsoVolume;
class KRDisplayIsoVolumePtrArray;
class KRDisplayParticleTrace;
class KRDisplayParticleTracePtrArray;
class KRFeatureExtractionResultPtrArray;
class KRFrameSet;
class KRIsoSurfaceParameters;
class KRIsoSurfaceParametersPtrArray;
class KRIsoVolumeParameters;
class KRIsoVolumeParametersPtrArray;
class KRMirrorHandler;
class KRParticleTraceManager;
class KRPart;
class KRPartInstanceIDArray;
class KRProgress;
class KRRealMinMax;
class KRRealRange;
class KRIntArray;
class KRPickResult;
class KRRaySpecification;
class KRParticleTraceData;
class KRParticleTraceParameters;
class KRVector;
enum KRQuickUpdateTask : int;
namespace zvl {
class Ray;
}

class KRPartPtrArray : public KROArray<KRPart*, KRPart*>
{
};

enum KRFrameType : int
{
    KR_FRAME_TYPE_STATE = 0,
    KR_FRAME_TYPE_INTERPOLATED = 1,
    KR_FRAME_TYPE_MODE_SHAPE = 2
};

class KRFrame
{
public:
    KRFrame();
    virtual ~KRFrame();
    KRFrame(const KRFrame&) = delete;
    KRFrame& operator=(const KRFrame&) = delete;

    // A new frame owned by the caller: same state, type, box and parent;
    // a clone of every part; no features, factor 1.
    virtual KRFrame* Clone() const;

    void SetParent(KRFrameSet* pFrameSet)
    {
        m_pParent = pFrameSet;
        m_partOptimizer.SetFrameSet(pFrameSet);
    }
    KRFrameSet* GetParent() { return m_pParent; }
    const KRFrameSet* GetParent() const { return m_pParent; }

    void SetDataStateID(int iStateID) { m_iDataStateID = iStateID; }
    // A mode-shape frame adds its position in the frame list to the stored id.
    int GetDataStateID() const;
    // Counted reference; no reference is added for the caller.
    void SetDataState(KRDataState* pState);
    KRDataState* GetDataState() { return m_pDataState; }
    const KRDataState* GetDataState() const { return m_pDataState; }

    KRFrameType GetFrameType() const { return m_frameType; }
    void SetFrameType(KRFrameType type) { m_frameType = type; }
    float GetModeShapeInterpolationFactor() const { return m_fModeShapeInterpolationFactor; }
    void SetModeShapeInterpolationFactor(float fFactor) { m_fModeShapeInterpolationFactor = fFactor; }
    // The state's time; the largest double when the state has no time.
    double GetTime() const;
    // The position in the parent's frame list; -1 (asserted) when not there.
    int GetFrameIndex() const;

    // Parts; the frame owns them.
    int GetNumParts() const { return m_apParts.GetSize(); }
    KRPart* GetPart(int iIndex);
    const KRPart* GetPart(int iIndex) const;
    bool SetNumParts(int iNumParts);
    void SetPart(int iIndex, KRPart* pPart);
    // -1 (the part not taken) when a part of the same id is there already.
    int AddPart(KRPart* pPart);
    // The caller owns the part afterwards.
    KRPart* StealPart(int iIndex);
    // Part ids and FEM model ids compared, -1 on either side matching any.
    KRPart* GetPartByID(const KRPartInstanceID& id);
    const KRPart* GetPartByID(const KRPartInstanceID& id) const;
    bool GetPartIDs(int iFirst, int iLast, KRPartInstanceIDArray* pIDs) const;
    // A part's id changed: lookups by id must not use the old one.
    void OnPartIDChanged() { m_partIndex.Drop(); }

    // Feature display objects, one list per kind, kept in step with the
    // frame set's managers when the frame updates that kind.
    int GetNumCutPlanes() const;
    int GetNumCutSurfaces() const;
    int GetNumIsoSurfaces() const;
    int GetNumIsoVolumes() const;
    int GetNumParticleTraces() const;
    KRDisplayParticleTrace* GetParticleTrace(int iIndex);
    const KRDisplayParticleTrace* GetParticleTrace(int iIndex) const;
    int FindParticleTrace(int iGroupID, int iSeedPointIndex) const;
    KRDisplayParticleTracePtrArray* GetParticleTraceList() { return m_papParticleTraces; }
    KRDisplayCutPlane* GetCutPlane(int iIndex);
    const KRDisplayCutPlane* GetCutPlane(int iIndex) const;
    KRDisplayCutSurface* GetCutSurface(int iIndex);
    KRDisplayIsoSurface* GetIsoSurface(int iIndex);
    const KRDisplayIsoSurface* GetIsoSurface(int iIndex) const;
    KRDisplayIsoVolume* GetIsoVolume(int iIndex);
    const KRDisplayIsoVolume* GetIsoVolume(int iIndex) const;
    // The index of the display object of a feature id, -1 when none.
    int FindCutPlane(int iID) const;
    int FindCutSurface(int iID) const;
    int FindIsoSurface(int iID) const;
    int FindIsoVolume(int iID) const;
    KRDisplayCutPlanePtrArray* GetCutPlaneList() { return m_papCutPlanes; }
    KRDisplayCutSurfacePtrArray* GetCutSurfaceList() { return m_papCutSurfaces; }
    KRDisplayIsoSurfacePtrArray* GetIsoSurfaceList() { return m_papIsoSurfaces; }
    KRDisplayIsoVolumePtrArray* GetIsoVolumeList() { return m_papIsoVolumes; }

    // Features (KROFrameFeatures.cpp). An update synchronises the kind's
    // list with the manager's parameters and computes the display objects
    // whose parameters changed since their last computation (every one when
    // forced; every cutting plane when a changed one clips); true when one
    // was computed. A pre-computed database's interface is asked first.
    bool UpdateCutPlanes(const KRCutPlaneParametersPtrArray& apParams, bool bForce, KRProgress* pProgress);
    bool UpdateCutSurfaces(const KRCutSurfaceParametersPtrArray& apParams, bool bForce, KRProgress* pProgress);
    bool UpdateIsoSurfaces(const KRIsoSurfaceParametersPtrArray& apParams, bool bForce, KRProgress* pProgress);
    bool UpdateIsoVolumes(const KRIsoVolumeParametersPtrArray& apParams, bool bForce, KRProgress* pProgress);
    // iIndex: the feature's position in its manager (attributes, log).
    bool ComputeCutPlane(const KRCutPlaneParameters& params, int iIndex, KRDisplayCutPlane* pDisplay,
                         KRProgress* pProgress);
    bool ComputeCutSurface(const KRCutSurfaceParameters& params, int iIndex, KRDisplayCutSurface* pDisplay,
                           KRProgress* pProgress);
    bool ComputeIsoSurface(const KRIsoSurfaceParameters& params, int iIndex, KRDisplayIsoSurface* pDisplay,
                           KRProgress* pProgress);
    bool ComputeIsoVolume(const KRIsoVolumeParameters& params, int iIndex, KRDisplayIsoVolume* pDisplay,
                          KRProgress* pProgress);
    void AddMirrorCuttingPlanes(const KRMirrorHandler& mirror, const KRCutPlaneParameters& params,
                                KRDisplayCutPlane* pDisplay);
    void DeleteAllCutPlanes();
    void DeleteAllCutSurfaces();
    void DeleteAllIsoSurfaces();
    void DeleteAllIsoVolumes();

    // Particle traces (KROFrameParticleTraces.cpp): one display trace per
    // trace of the manager, in group and seed-point order.
    void DeleteAllParticleTraces();
    void SyncDisplayParticleTracesWithManager(const KRParticleTraceManager* pManager);
    // Reads the out-of-date traces (all when forced) from a pre-computed
    // database's interface; true when every trace is up to date afterwards.
    bool LoadPrecomputedParticleTraces(const KRParticleTraceManager* pManager, bool bForce, KRProgress* pProgress);
    // The union of the traces' time ranges; invalid without trace data.
    KRRealRange GetParticleTraceTimeRange() const;

    void FlagBoundingBoxDirty() { m_boundingBox.SetDirty(true); }

    // ---- boxes and value ranges (KROFrameRanges.cpp) ----
    // The union of the part and feature boxes (with the mirror flag, and
    // the mirror handler's copies); false when nothing contributed, the
    // output then untouched.
    bool GetBoundingBox(KRBox* pBox, bool bExcludeTransformations, bool bUseCached, bool bMirror) const;
    void UpdateBoundingBox(bool bForce);
    // Widens the given range (not reset first) by the parts, falling back on
    // the data state and then the features.
    bool GetScalarMinMax(const KRResultID& id, KRRealMinMax* pMinMax) const;
    bool GetVectorMinMax(KRRealMinMax* pMinMax, const KRResultID& id) const;
    bool GetDisplacementMinMax(KRRealMinMax* pMinMax) const;
    // ---- end of boxes and value ranges ----

    // ---- picking and point location (KROFramePicking.cpp) ----
    // What the ray hits among the parts and features, in the order the
    // request's pick mode gives, once per mirror pass (the ray moved into the
    // pass, hit points moved back); the nearest pass wins. Pick keeps the
    // nearest hits of each step, PickReturnAll every hit. Items carry the
    // frame's stored data-state id. Both empty the result first.
    bool Pick(const KRRaySpecification& spec, KRPickResult* pPickResult) const;
    bool PickReturnAll(const KRRaySpecification& spec, KRPickResult* pPickResult) const;
    // The parts passing the draw-style filter (KR_DRAWSTYLE_NONE: every
    // style but outline), the ray clipped by the clipping cutting planes.
    bool PickNormalParts(const zvl::Ray& ray, KRPickResult* pPickResult, KRDrawStyle eFilter, bool bAllHits) const;
    // Cutting planes, cut surfaces, isosurfaces and isovolumes; then every
    // item of the result with an element but no node gets the element's node
    // nearest to the hit, and its element id.
    bool PickCutAndIso(const zvl::Ray& ray, KRPickResult* pPickResult, bool bAllHits) const;
    // The part (index), element and face holding the point: of the parts
    // not in the skip list whose node box holds it, the one nearest to it;
    // the earlier part on a tie.
    bool FindElementFromPoint(const KRVector& point, int* piPartIndex, int* piElementIndex, int* piSurfaceIndex,
                              const KRIntArray* paiSkipParts, double fTolerance, bool bUseSearchTree) const;
    // Traces one particle of the parameters through the parts from its
    // start position, backward then forward as asked, and hands the path to
    // the display trace; false (the display trace without data) when the
    // start lies in no part or a part fails to trace
    // (KROFrameParticleTraces.cpp).
    bool ComputeParticleTrace(const KRParticleTraceParameters& params, KRDisplayParticleTrace* pDisplay);
    // Traces from the location in one direction, from part to part, and
    // appends the points (a backward run from its far end to the start).
    bool ComputeParticleTraceOneDirection(const KRParticleTraceParameters& params, KRParticleTraceData* pData,
                                          int iPartIndex, int iElementIndex, int iSurfaceIndex,
                                          bool bBackward) const;
    // ---- end of picking and point location ----
    // Appends to pModel the mirror copies of the parts, pass by pass (and,
    // with a master plane, once more reflected across it): shallow copies
    // sharing drawable and effect, each placed by a new transform; a copy
    // whose placement reflects gets its own effect drawing clockwise faces
    // as front faces (KROFrameMirrorModel.cpp).
    static void BuildMirrorZvlModel(const KRMirrorHandler& handler, zvl::Collection<zvl::Part>* pParts,
                                    zvl::ModelBasicList* pModel);

    // ---- quick update, item lookups and counts (KROFrameQuickUpdate.cpp) ----
    // Hands the task to every display part with the frame's visible-vector
    // total, batches cleared before and rebuilt after. With task 0 a visible
    // part lacking render data for its draw style makes the generator build
    // the frame at iFrameIndex instead (no part gets the task then). The
    // frame's cutting planes, isosurfaces, isovolumes and particle traces
    // get the task after the parts.
    void QuickUpdate(KRQuickUpdateTask task, int iFrameIndex);
    // GetNumVisibleVectors of every part, visible or not, summed over the
    // generator's vector results.
    int GetNumVisibleVectors() const;
    // An item of one of the frame's parts, found by its instance id; false
    // for an item not valid for the kind or a part the frame lacks.
    bool GetPartItemPosition(KRItemType eType, const KRPartItem& item, const KRVector* pOffset,
                             KRVector* pPosition) const;
    bool GetPartItemBoundaryPosition(KRItemType eType, const KRPartItem& item, const KRVector& boundaryPoint,
                                     const KRVector* pOffset, KRVector* pPosition) const;
    bool GetPartItemScalarValue(KRItemType eType, const KRPartItem& item, double* pfValue, bool* pbDerived) const;
    // The data state's part results; null without a data state.
    KRDataPartScalarResult* GetDataPartScalar(const KRPartInstanceID& id, const KRResultID& resultID) const;
    KRDataPartVectorResult* GetDataPartVector(const KRPartInstanceID& id, const KRResultID& resultID) const;
    // Sums over the present parts.
    int GetNumPolygons() const;
    int GetNumNodes() const;
    int GetNumConnects() const;
    int GetNumElements() const;
    // Adds the elements of the visible parts (the intersectable ones only
    // when asked) in the partitioner's region, then sorts the set; false at
    // the first part that fails (KROFrameExtractSet.cpp).
    bool ExtractSet(const KRPartitioner* pPartitioner, KRDataSet* pSet, bool bIntersectableOnly) const;
    // ---- end of quick update, item lookups and counts ----

    // ---- render models (KROFrameZvlModels.cpp) ----
    // The frame's render model, emptied and refilled on every call (a kept
    // pointer sees the next refill): the render parts of the visible display
    // parts, the optimizer's batches when the frame set optimizes, the
    // isosurfaces', isovolumes' and cut surfaces' parts, the mirror copies of
    // all of these, then the cutting planes' parts (never mirrored here);
    // boxes updated. A frame outside a frame set yields an empty list.
    zvl::ModelBasicList* GetZvlModel();
    // The particle traces' render model for a trace time, refilled the same
    // way, with mirror copies.
    zvl::ModelBasicList* GetParticleTraceZvlModel(double fTraceTime);
    // The particle-trace list as last filled.
    zvl::ModelBasicList* GetZvlParticleTraceModel() { return m_zvlParticleTraceModel.p(); }
    // ---- end of render models ----
    // Merges the render parts of the frame's display parts when the frame
    // set optimizes them.
    KRZvlPartOptimizer& GetPartOptimizer() { return m_partOptimizer; }
    const KRZvlPartOptimizer& GetPartOptimizer() const { return m_partOptimizer; }

protected:
    void CopyMembers(const KRFrame& other);

    int m_iDataStateID;
    KRFrameType m_frameType;
    float m_fModeShapeInterpolationFactor;
    KRPartPtrArray m_apParts;
    KRBox m_boundingBox;
    KRFrameSet* m_pParent;
    KRDataState* m_pDataState;
    KRDisplayCutPlanePtrArray* m_papCutPlanes;
    KRDisplayCutSurfacePtrArray* m_papCutSurfaces;
    KRDisplayIsoSurfacePtrArray* m_papIsoSurfaces;
    KRDisplayIsoVolumePtrArray* m_papIsoVolumes;
    KRDisplayParticleTracePtrArray* m_papParticleTraces;
    zvl::ref<zvl::ModelBasicList> m_zvlModel;
    zvl::ref<zvl::ModelBasicList> m_zvlParticleTraceModel;
    KRZvlPartOptimizer m_partOptimizer;

private:
    // The feature half of QuickUpdate.
    void QuickUpdateFeatures(KRQuickUpdateTask task);
    int FindPartSlotByID(const KRPartInstanceID& id) const;
    void BuildPartIndex() const;

    // Exact (geometry id, part id, FEM model id) to first slot.
    mutable KRFirstSlotIndex m_partIndex;
};
