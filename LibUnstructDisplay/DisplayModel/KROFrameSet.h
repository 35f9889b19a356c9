#pragma once

// KRFrameSet: the root of the display model. It turns one database into a
// sequence of frames (one per shown state or mode-shape step), each holding
// one display part per model part, and owns what all frames share: the
// per-part, per-set and global display attributes, the result settings, the
// frame generator, the feature managers, the legend handler, the selection
// manager, the mirror handler, the clipping data, the rendering factories,
// the mode-shape uniforms and the shared polygon-offset state.
//
// The class is spread over several sources by topic: this header's main
// source (construction, frames, part-attribute slots), the rendering
// configuration and clipping, the boxes, the set attributes, the part legend,
// and the result settings and part-attribute access of the sections marked
// below.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROBoundingBox.h"
#include "DisplayModel/KROClippingData.h"
#include "DisplayModel/KROFirstSlotIndex.h"
#include "DisplayModel/KROFrameSetAttributes.h"
#include "Foundation/KROIdentifiers.h"
#include "KROLegendTypes.h"
#include "Foundation/KROTemplateArray.h"
#include "KROZvlEffectFactory.h"
#include "KROZvlShaderProgramFactory.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlRef.h"
#include "zvlRenderStatePolygonOffset.h"
#include "zvlTransform.h"
#include "zvlUniformFloat.h"

// ---- part attributes and result settings: names they use ----
#include "Foundation/KRODrawStyle.h"
class KRByteColor;
class KRPropertyValue;
// ---- end of part attributes and result settings: names they use ----
class KRColorLegend;
class KRColorLegendConstPtrArray;
class KRColorLegendHandler;
class KRCutPlaneManager;
class KRCutSurfaceManager;
class KRDatabase;
class KRFrame;
class KRRealMinMax;
class KRFrameGenerator;
class KRFrameSetPartAttributes;
class KRFrameSetSetAttributes;
class KRIntArray;
class KRIsoSurfaceManager;
class KRIsoVolumeManager;
class KRMirrorHandler;
class KRParticleTraceManager;
class KRPart;
class KRPartInstanceIDArray;
class KRPickResult;
class KRProgress;
class KRRaySpecification;
class KRPartPtrArray;
class KRVector;
class KRScalarSettings;
class KRSelectionManager;
class KRString;
class KRVectorSettings;

namespace zvl {
class Camera;
class CameraDependentObject;
class RenderStateClipPlanes_FF;
class UniformSet;
class ClipPlaneSet;
class Logger;
class Plane;
} // namespace zvl

class KRFramePtrArray : public KROArray<KRFrame*, KRFrame*>
{
};
class KRFrameSetPartAttributesPtrArray : public KROArray<KRFrameSetPartAttributes*, KRFrameSetPartAttributes*>
{
};
class KRFrameSetSetAttributesPtrArray : public KROArray<KRFrameSetSetAttributes*, KRFrameSetSetAttributes*>
{
};
class KRScalarSettingsPtrArray : public KROArray<KRScalarSettings*, KRScalarSettings*>
{
};
class KRVectorSettingsPtrArray : public KROArray<KRVectorSettings*, KRVectorSettings*>
{
};

// The codes of a quick update: what changed since the render parts were
// built (values above 8 do nothing).
enum KRQuickUpdateTask : int
{
    KR_QUICK_UPDATE_VISIBILITY = 0,
    KR_QUICK_UPDATE_PART_SETTINGS = 1,
    KR_QUICK_UPDATE_PART_SETTINGS_PRIORITY = 2,
    KR_QUICK_UPDATE_TEXTURE_COORDINATES = 3,
    KR_QUICK_UPDATE_TRANSFORMATIONS = 4,
    KR_QUICK_UPDATE_LEGEND = 5,
    KR_QUICK_UPDATE_REBUILD = 6,
    KR_QUICK_UPDATE_NODE_POSITIONS = 7,
    KR_QUICK_UPDATE_FEATURE_SETTINGS = 8
};

class KRFrameSet : public KRRefCountClass
{
public:
    KRFrameSet();
    ~KRFrameSet() override;
    KRFrameSet(const KRFrameSet&) = delete;
    KRFrameSet& operator=(const KRFrameSet&) = delete;

    // Factories and notifications, in slot order; a derived frame set
    // decides the classes of the display model through the first three.
    virtual KRFrame* CreateFrame() const;
    virtual KRPart* CreatePart() const;
    virtual KRColorLegend* CreateColorLegend() const;
    // Back to the empty state after the database was replaced; the global
    // and set attributes, the rendering configuration and the switches stay.
    virtual void OnDatabaseChanged();
    virtual void OnNewLegendCreated(KRColorLegend* pLegend);
    virtual bool OnNewScalarSettings(KRScalarSettings* pSettings);
    virtual void OnNewVectorSettings(KRVectorSettings* pSettings);
    virtual void OnNewPartAttributes(KRFrameSetPartAttributes* pAttributes);
    virtual void OnNewParticleTracesComputed();
    // ---- part attributes and result settings (KROFrameSetPartAttributesAccess.cpp,
    //      KROFrameSetResultSettings.cpp): virtual members ----
    // Brings the slot list in step with the parts of frame 0: records follow
    // their part by identity; a new part gets default attributes. False,
    // list unchanged, when frame 0 is missing.
    virtual bool UpdatePartAttributes();
    // ---- end of part attributes and result settings: virtual members ----
    // The part-colour legend: one level per part slot, at most 25; false
    // without a database.
    virtual bool UpdatePartLegend();
    // ---- colour legends (KROFrameSetColorLegends.cpp): virtual member ----
    // Appends (without emptying) the legends to draw: the part-colour and
    // item-colour legends when current, then result legends by result id;
    // only legends placed automatically.
    virtual void GetColorLegendDrawOrder(KRColorLegendConstPtrArray* papLegends) const;
    // ---- end of colour legends: virtual member ----
    // ---- picking (KROFrameSetPicking.cpp): virtual members ----
    // The frame at iFrameIndex picks (nearest hits, or every hit) with the
    // ray moved into model space; items get the frame index and world-space
    // hit points. Both empty the result first.
    virtual bool Pick(const KRRaySpecification& spec, int iFrameIndex, KRPickResult* pPickResult) const;
    // Pick, then the result (a local one when none is given) goes to the
    // selection manager, hit or not.
    virtual bool PickAndUpdateSelectionManager(const KRRaySpecification& spec, int iFrameIndex,
                                               KRPickResult* pPickResult);
    virtual bool PickReturnAll(const KRRaySpecification& spec, int iFrameIndex, KRPickResult* pPickResult) const;
    // ---- end of picking: virtual members ----
    // ---- part queries across frames (KROFrameSetPicking.cpp) ----
    // The matching display part of every frame: the one at the part index,
    // else the one of the id's part, else every part of the id's geometry
    // (geometry id -1: every part); a geometry id other than -1 must match.
    // The list's size.
    int GatherParts(int iPartIndex, KRPartInstanceID id, KRPartPtrArray* paParts);
    // The element search tree of every data part, on the part's current
    // nodes; false at the first that cannot be built.
    bool CreateElementSearchTrees();
    void DeleteElementSearchTrees();
    // The position of an item of a part of the frame (see
    // KRPart::GetItemPosition); false for an item not valid for the type or
    // of no part of the frame.
    bool GetPartItemPosition(int iFrameIndex, KRItemType eType, const KRPartItem& item, const KRVector* pOffset,
                             KRVector* pPosition) const;
    bool GetPartItemBoundaryPosition(int iFrameIndex, KRItemType eType, const KRPartItem& item,
                                     const KRVector& boundaryPoint, const KRVector* pOffset,
                                     KRVector* pPosition) const;
    // ---- end of part queries across frames ----
    virtual void OnStartUpdateDisplayModel();
    virtual void OnEndUpdateDisplayModel();

    // Database. The frame set is one of the database's clients.
    void SetDatabase(KRDatabase* pDatabase);
    KRDatabase* GetDatabase() { return m_pDatabase; }
    const KRDatabase* GetDatabase() const { return m_pDatabase; }

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }

    KRFrameGenerator* GetGenerator();
    const KRFrameGenerator* GetGenerator() const;
    KRColorLegendHandler* GetLegendHandler();
    const KRColorLegendHandler* GetLegendHandler() const;
    KRSelectionManager* GetSelectionManager() { return m_pSelectionManager; }
    KRMirrorHandler* GetMirrorHandler() { return m_pMirrorHandler; }
    const KRMirrorHandler* GetMirrorHandler() const { return m_pMirrorHandler; }

    // The feature managers (asserted to exist).
    KRCutPlaneManager* GetCutPlaneManager();
    const KRCutPlaneManager* GetCutPlaneManager() const;
    KRCutSurfaceManager* GetCutSurfaceManager();
    const KRCutSurfaceManager* GetCutSurfaceManager() const;
    KRIsoSurfaceManager* GetIsoSurfaceManager();
    const KRIsoSurfaceManager* GetIsoSurfaceManager() const;
    KRIsoVolumeManager* GetIsoVolumeManager();
    const KRIsoVolumeManager* GetIsoVolumeManager() const;
    KRParticleTraceManager* GetParticleTraceManager();
    const KRParticleTraceManager* GetParticleTraceManager() const;
    int GetNumParticleTraceGroups() const;

    // ---- feature updates (KROFrameSetFeatureUpdates.cpp) ----
    // Brings the frame's features up to date (each kind recomputes only what
    // changed since it was computed), widens precomputed features' legends
    // to their full range when anything changed, and stores the frame's
    // cutting-plane clip planes in the clipping data.
    void UpdateCutIsoParticle(int iFrameIndex);
    // One kind for one frame, or every frame for -1 (other negative indices:
    // false); true when a frame recomputed any feature.
    bool UpdateCutPlanes(int iFrameIndex, bool bForce, KRProgress* pProgress);
    bool UpdateCutSurfaces(int iFrameIndex, bool bForce, KRProgress* pProgress);
    bool UpdateIsoSurfaces(int iFrameIndex, bool bForce, KRProgress* pProgress);
    bool UpdateIsoVolumes(int iFrameIndex, bool bForce, KRProgress* pProgress);
    // The clipping cutting planes as placed in that frame, in manager order.
    void RetrieveCuttingPlaneClipPlaneSetForFrame(int iFrameIndex, zvl::ClipPlaneSet* pClipPlanes) const;
    // Takes the manager (not null); the current one is deleted.
    void SetParticleTraceManager(KRParticleTraceManager* pManager);
    // ---- end of feature updates ----

    KRFrameSetAttributes& GetAttributes() { return m_attributes; }
    const KRFrameSetAttributes& GetAttributes() const { return m_attributes; }

    // Frames; the frame set owns them.
    bool SetNumFrames(int iNumFrames);
    int GetNumFrames() const { return m_apFrames.GetSize(); }
    KRFrame* GetFrame(int iIndex);
    const KRFrame* GetFrame(int iIndex) const;
    void SetFrame(int iIndex, KRFrame* pFrame);
    // The index of the first frame showing the state id, -1 when none.
    int FindFrame(int iStateID) const;

    // Per-part attribute slots, one per part index; one reference each.
    bool SetNumParts(int iNumParts);
    int GetNumParts() const { return m_apParts.GetSize(); }
    KRFrameSetPartAttributes* GetPartAttributes(int iIndex);
    const KRFrameSetPartAttributes* GetPartAttributes(int iIndex) const;
    void SetPartAttributes(int iIndex, const KRFrameSetPartAttributes& attributes);
    int FindPartAttributes(const KRPartInstanceID& id) const;
    KRFrameSetPartAttributes* GetPartAttributesByID(const KRPartInstanceID& id);
    const KRFrameSetPartAttributes* GetPartAttributesByID(const KRPartInstanceID& id) const;
    int GetPartAttributesArrayByID(const KRPartInstanceIDArray* pIDs, KRFrameSetPartAttributesPtrArray* pOut);
    // A slot record's identity was changed in place (not through
    // SetPartAttributes): lookups must not use the old one.
    void PartAttributesIdentsChanged();
    bool GetPartIDs(int iFirst, int iLast, KRIntArray* pPartIDs, KRIntArray* pModelIDs) const;
    KRString GetPartName(int iPartIndex) const;

    // ---- colour legends (KROFrameSetColorLegends.cpp): non-virtual members ----
    // The scalar results needing legends, without negative ids: with
    // bWithModelResults the fringe results (duplicates kept) and the
    // contour-lines result first, then each feature-mapped result once.
    void GetColorLegendResultIDs(class KRResultIDArray* paResultIDs, bool bWithModelResults) const;
    // The legend kind the model shows: item colours (1) when a part asks
    // for them, a result legend (0) when a part shows a scalar fringe, else
    // the part-colour legend (2).
    KRLegendType GetCurrentLegendType() const;
    // ---- end of colour legends: non-virtual members ----

    // Set attributes: one record per database set.
    int GetNumSetAttributes() const { return m_apSetAttributes.GetSize(); }
    KRFrameSetSetAttributes* GetSetAttributes(int iIndex);
    const KRFrameSetSetAttributes* GetSetAttributes(int iIndex) const;
    KRFrameSetSetAttributes* GetSetAttributesByID(int iSetID);
    const KRFrameSetSetAttributes* GetSetAttributesByID(int iSetID) const;
    void SetSetAttributes(int iIndex, const KRFrameSetSetAttributes& attributes);
    bool SetNumSetAttributes(int iNumSetAttributes);
    // One record per set of the database, in its order; a set keeps its
    // colour while its id stays.
    bool UpdateSetAttributes();

    // ---- part attributes and result settings (KROFrameSetPartAttributesAccess.cpp,
    //      KROFrameSetResultSettings.cpp): non-virtual members ----
    // The attributes of a new part: palette colour of the part index, or
    // the database's default colour of the part when it stores them.
    void GetDefaultPartAttributes(const KRPartInstanceID& id, int iPartIndex,
                                  KRFrameSetPartAttributes* pPartAttrib) const;
    // Property access over the slots iFromPartIdx..iToPartIdx (a negative
    // iToPartIdx: the last slot). Set: true when any record changed. Get:
    // true, and the value, when every record of the range holds the same.
    bool SetPartAttribute(const KRPropertyValue& property, int iFromPartIdx, int iToPartIdx);
    bool GetPartAttribute(KRPropertyValue* pProperty, int iFromPartIdx, int iToPartIdx) const;
    bool SetPartAttributeBool(int iID, bool bValue, int iFromPartIdx, int iToPartIdx);
    bool SetPartAttributeInt(int iID, int iValue, int iFromPartIdx, int iToPartIdx);
    bool SetPartAttributeFloat(int iID, float fValue, int iFromPartIdx, int iToPartIdx);
    bool SetPartAttributeDrawStyle(int iID, KRDrawStyle drawStyle, int iFromPartIdx, int iToPartIdx);
    bool SetPartAttributeColor(int iID, KRByteColor color, int iFromPartIdx, int iToPartIdx);
    bool GetPartAttributeBool(int iID, bool* pbValue, int iFromPartIdx, int iToPartIdx) const;
    bool GetPartAttributeInt(int iID, int* piValue, int iFromPartIdx, int iToPartIdx) const;
    bool GetPartAttributeFloat(int iID, float* pfValue, int iFromPartIdx, int iToPartIdx) const;
    bool GetPartAttributeDrawStyle(int iID, KRDrawStyle* pDrawStyle, int iFromPartIdx, int iToPartIdx) const;
    bool GetPartAttributeColor(int iID, KRByteColor* pColor, int iFromPartIdx, int iToPartIdx) const;
    // Invalidates what depends on a changed part attribute (a change code):
    // feature versions and bounding boxes.
    void AttributeChanged(int iCode);

    // Settings registry: one entry per result id, one reference each.
    bool AddScalarSettings(KRScalarSettings* pSettings);
    int FindScalarSettings(KRResultID id) const;
    bool DeleteScalarSettings(KRResultID id);
    // The no-result id stands for the generator's fringe result.
    KRScalarSettings* GetScalarSettings(KRResultID id);
    const KRScalarSettings* GetScalarSettings(KRResultID id) const;
    KRScalarSettings* GetScalarSettingsByIndex(int iIndex);
    const KRScalarSettings* GetScalarSettingsByIndex(int iIndex) const;
    int GetNumScalarSettings() const { return m_apScalarSettings.GetSize(); }
    bool AddVectorSettings(KRVectorSettings* pSettings);
    int FindVectorSettings(KRResultID id) const;
    bool DeleteVectorSettings(KRResultID id);
    // Exactly this id; the no-result id is not replaced.
    KRVectorSettings* GetVectorSettings(KRResultID id);
    const KRVectorSettings* GetVectorSettings(KRResultID id) const;
    KRVectorSettings* GetVectorSettingsByIndex(int iIndex);
    const KRVectorSettings* GetVectorSettingsByIndex(int iIndex) const;
    int GetNumVectorSettings() const { return m_apVectorSettings.GetSize(); }

    // Sets the vector scale factor of the result's settings; false when the
    // result has none.
    bool SetVectorScale(float fScale, KRResultID id);
    // Scalar-result legends of the no-result id: the fringe result's.
    KRColorLegend* GetColorLegend(KRLegendType type, KRResultID id);
    const KRColorLegend* GetColorLegend(KRLegendType type, KRResultID id) const;
    // Ranges over all frames (KROFrameSetRanges.cpp): true when the merged
    // range is valid.
    bool GetScalarMinMax(KRResultID id, KRRealMinMax* pMinMax) const;
    bool GetVectorMinMax(KRRealMinMax* pMinMax, KRResultID id) const;
    bool GetDisplacementMinMax(KRRealMinMax* pMinMax) const;
    // Legend ranges of the result's settings (every result's for the
    // no-result id); min > max asks for each result's full range.
    bool SetFringeRange(double fMin, double fMax, KRResultID id);
    bool SetFullFringeRange(KRResultID id);
    // Every part of every frame recomputes its contour lines.
    void UpdateContourLines();
    bool UpdateVectorAutoScaling(KRResultID id);
    // The displacement scale making the largest displacement the given
    // fraction of the model's largest extent; the largest double when there
    // is none.
    double ComputeScaleDisplacementsRelativeToModelFactor(double fRelativeFactor) const;
    // ---- end of part attributes and result settings: non-virtual members ----

    // Rendering configuration: four pairs of an effect factory and a shader
    // program factory, chosen by clipping and shader mode-shape animation.
    void ConfigureRenderingCapabilities(const zvl::OpenGLCapabilities& capabilities,
                                        KRZvlEffectFactory* pEffect0, KRZvlShaderProgramFactory* pProgram0,
                                        KRZvlEffectFactory* pEffect1, KRZvlShaderProgramFactory* pProgram1,
                                        KRZvlEffectFactory* pEffect2, KRZvlShaderProgramFactory* pProgram2,
                                        KRZvlEffectFactory* pEffect3, KRZvlShaderProgramFactory* pProgram3);
    void ConfigureRenderingCapabilities(const zvl::OpenGLCapabilities& capabilities);
    zvl::OpenGLCapabilities GetOpenGLCapabilities() const { return m_zvlOpenGLCapabilities; }
    KRZvlEffectFactory* GetEffectFactory();
    const KRZvlEffectFactory* GetEffectFactory() const;
    KRZvlShaderProgramFactory* GetShaderProgramFactory();
    const KRZvlShaderProgramFactory* GetShaderProgramFactory() const;
    KRZvlEffectFactory* GetEffectFactoryNoShaderModeShape();
    KRZvlShaderProgramFactory* GetShaderProgramFactoryNoClipping();
    bool IsAnyClippingActive() const;
    bool GetShaderBasedModeShapeAnimationActive() const;
    // While render parts are built, the parts of frame 0 with expanded
    // elements are counted once instead of on every request: Begin counts
    // them, OnFrameZeroPartReleasingData takes out a part about to drop its
    // data part (it then has no expanded elements), End forgets the count.
    // Nothing else may change frame 0's parts between Begin and End.
    void BeginExpandedPartsCount();
    void OnFrameZeroPartReleasingData(const KRPart& part);
    void EndExpandedPartsCount() { m_iExpandedPartsCount = -1; }
    zvl::UniformFloat* GetModeShapeUniform();
    zvl::UniformFloat* GetModeShapeScalarUniform();
    zvl::RenderStatePolygonOffset* GetRenderStatePolygonOffset();
    bool IsInC3Mode() const { return m_bC3Mode; }

    // Clipping: the view's flags and planes and the shared clipping state.
    bool SetViewClippingActive(bool bViewClipping, bool bDropShadowClipping);
    void SetIgnoreExplicitViewClipping(bool bIgnore) { m_bIgnoreExplicitViewClipping = bIgnore; }
    bool IsExplicitViewClippingIgnored() const { return m_bIgnoreExplicitViewClipping; }
    void ApplyViewClippingPlanes(const zvl::ClipPlaneSet* pViewPlanes, const zvl::Plane* pDropShadowPlane);
    void ApplyCameraTransformationToClippingPlanes(const zvl::Camera& camera);
    zvl::CameraDependentObject* GetCameraDependentClippingUpdater();
    zvl::UniformSet* GetSharedClippingUniformSet();
    zvl::RenderStateClipPlanes_FF* GetSharedRenderStateClipPlanes_FF();
    KRClippingData& GetClippingData() { return m_clippingData; }
    const KRClippingData& GetClippingData() const { return m_clippingData; }

    void QuickUpdate(KRQuickUpdateTask task);

    // ---- particle traces (KROFrameSetParticleTraces.cpp) ----
    // Traces where needed: stationary traces in the frame asked for (every
    // frame for a negative index), transient traces in every frame, each
    // frame continuing where the previous frame's trace ended; then remakes
    // the visuals whose attributes changed. True when anything was traced.
    bool UpdateParticleTraces(int iFrameIndex, bool bForce, KRProgress* pProgress);
    // Remakes the visuals of the frame's traces whose group attributes
    // changed since they were made (all of them when forced).
    void UpdateParticleTracesVisualRepresentation(int iFrameIndex, bool bForce);
    // ---- end of particle traces ----
    bool GetDisplayModelBeingUpdated() const { return m_bDisplayModelBeingUpdated; }

    void SetModelTransform(zvl::Transform* pTransform);
    zvl::Transform* GetModelTransform();

    // Switches steering how render parts are built.
    bool GetOptimizeZvlParts() const { return m_bOptimizeZvlParts; }
    void SetOptimizeZvlParts(bool bOptimize) { m_bOptimizeZvlParts = bOptimize; }
    bool GetOptimizeSplitOnlyParts() const { return m_bOptimizeSplitOnlyParts; }
    void SetOptimizeSplitOnlyParts(bool bSplitOnly) { m_bOptimizeSplitOnlyParts = bSplitOnly; }
    bool GetAllowCombineTransformedParts() const { return m_bAllowCombineTransformedParts; }
    void SetAllowCombineTransformedParts(bool bAllow) { m_bAllowCombineTransformedParts = bAllow; }
    int GetOptimizeZvlPartsBatchSize() const { return m_iOptimizeZvlPartsBatchSize; }
    // Also the limit of every frame's part optimizer (a negative size as 0).
    void SetOptimizeZvlPartsBatchSize(int iBatchSize);
    bool GetUseVBOs() const { return m_bUseVBOs; }
    void SetUseVBOs(bool bUse) { m_bUseVBOs = bUse; }
    bool GetUseShaderComputedFlatNormals() const { return m_bUseShaderComputedFlatNormals; }
    void SetUseShaderComputedFlatNormals(bool bUse) { m_bUseShaderComputedFlatNormals = bUse; }
    bool GetUseShaderBasedModeShapeAnimation() const { return m_bUseShaderBasedModeShapeAnimation; }
    void SetUseShaderBasedModeShapeAnimation(bool bUse) { m_bUseShaderBasedModeShapeAnimation = bUse; }
    bool GetFlatShadingSplitAllVertices() const { return m_bFlatShadingSplitAllVertices; }
    void SetFlatShadingSplitAllVertices(bool bSplit) { m_bFlatShadingSplitAllVertices = bSplit; }

    // Boxes: the cached box of all frames and an extra user-defined box.
    bool GetBoundingBox(KRBox* pBox, bool bExcludeTransformations, bool bUseCached, bool bMirror) const;
    void UpdateBoundingBox(bool bForce);
    void SetUserDefinedBoundingBox(const KRBox& box);
    const KRBox& GetUserDefinedBoundingBox() const { return m_userDefinedBoundingBox; }
    void FlagBoundingBoxDirty() { m_boundingBox.SetDirty(true); }

protected:
    // Declaration order is construction order.
    KRDatabase* m_pDatabase;
    int m_iID;
    KRBox m_boundingBox;
    KRBox m_userDefinedBoundingBox;
    KRFramePtrArray m_apFrames;
    KRFrameSetAttributes m_attributes;
    KRFrameSetPartAttributesPtrArray m_apParts;
    KRFrameSetSetAttributesPtrArray m_apSetAttributes;
    KRScalarSettingsPtrArray m_apScalarSettings;
    KRVectorSettingsPtrArray m_apVectorSettings;
    KRFrameGenerator* m_pGenerator;
    KRSelectionManager* m_pSelectionManager;
    KRMirrorHandler* m_pMirrorHandler;
    KRCutPlaneManager* m_pCutPlaneManager;
    KRCutSurfaceManager* m_pCutSurfaceManager;
    KRIsoSurfaceManager* m_pIsoSurfaceManager;
    KRIsoVolumeManager* m_pIsoVolumeManager;
    KRParticleTraceManager* m_pParticleTraceManager;
    KRColorLegendHandler* m_pLegendHandler;
    // Pairs 0 and 1 (no mode-shape animation in shaders), then 2 and 3.
    zvl::ref<KRZvlEffectFactory> m_effectFactory;
    zvl::ref<KRZvlEffectFactory> m_effectFactoryClipping;
    zvl::ref<KRZvlShaderProgramFactory> m_shaderProgramFactory;
    zvl::ref<KRZvlShaderProgramFactory> m_shaderProgramFactoryClipping;
    zvl::ref<KRZvlEffectFactory> m_effectFactoryModeShape;
    zvl::ref<KRZvlEffectFactory> m_effectFactoryClippingModeShape;
    zvl::ref<KRZvlShaderProgramFactory> m_shaderProgramFactoryModeShape;
    zvl::ref<KRZvlShaderProgramFactory> m_shaderProgramFactoryClippingModeShape;
    bool m_bUseVBOs;
    bool m_bUseShaderComputedFlatNormals;
    bool m_bUseShaderBasedModeShapeAnimation;
    // Frame 0's parts with expanded elements during a build; -1 outside.
    int m_iExpandedPartsCount = -1;
    bool m_bFlatShadingSplitAllVertices;
    zvl::OpenGLCapabilities m_zvlOpenGLCapabilities;
    zvl::ref<zvl::UniformFloat> m_modeShapeUniform;
    zvl::ref<zvl::UniformFloat> m_modeShapeScalarUniform;
    zvl::ref<zvl::Logger> m_logger;
    zvl::ref<zvl::RenderStatePolygonOffset> m_renderStatePolygonOffset;
    bool m_bViewClippingActive;
    bool m_bDropShadowClippingActive;
    bool m_bIgnoreExplicitViewClipping;
    KRClippingData m_clippingData;
    bool m_bOptimizeZvlParts;
    bool m_bOptimizeSplitOnlyParts;
    bool m_bAllowCombineTransformedParts;
    int m_iOptimizeZvlPartsBatchSize;
    bool m_bDisplayModelBeingUpdated;
    bool m_bC3Mode;
    zvl::ref<zvl::Transform> m_modelTransform;

private:
    int FindPartAttributesByScan(const KRPartInstanceID& id) const;
    // Exact (FEM model id, part id) of the part-attribute slots.
    mutable KRFirstSlotIndex m_partAttributesIndex;

protected:
    // ---- part attributes and result settings: data members ----
    // A displacement change over a range of slots recomputes contour lines
    // once after the range, not once per slot.
    int m_iContourLinePassDeferral = 0;
    bool m_bContourLinePassPending = false;
    // ---- end of part attributes and result settings: data members ----
};
