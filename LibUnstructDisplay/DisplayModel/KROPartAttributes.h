/*
 * Holds the display settings of one part as plain fields, each behind a getter and a setter. Each
 * setter hands its field, the new value and a change code to Store of the base class, which does
 * the comparing, storing and reporting. The setters are independent: none adjusts another field,
 * so related settings must be set one by one. Writing a field without its setter changes it
 * silently.
 */
#pragma once

// KRPartAttributes: the general display settings of one part slot of a frame
// set (visibility, draw style, shading, meshes, shrinking, picking ...).
// Every setter returns whether the value changed and reports the field's
// change code (the legacy part-attribute property id) when it did; fields
// without a code report nothing (KROPartAttributeRecord.h).

#include "Foundation/KRODrawStyle.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "KROPartAttributeRecord.h"

// The depth test of a part: 0 the default function, 1 the alternative one.
enum KRDepthTestFunc : int
{
    // The default function has value 0, so the constructor's depth test fits its rule that every
    // field starts as zero.
    KR_DEPTH_TEST_DEFAULT = 0,
    KR_DEPTH_TEST_ALTERNATIVE = 1
};

class KRPartAttributes : public KRPartAttributeRecord
{
public:
    // Every field zero or false; the container sets the defaults.
    KRPartAttributes();
    KRPartAttributes(const KRPartAttributes&) = default;
    // Copy relies on this memberwise assignment. It bypasses this class's setters, so the copied
    // fields are not reported through Store one by one; a caller that depends on change codes must
    // announce the copy itself.
    KRPartAttributes& operator=(const KRPartAttributes&) = default;
    // Every field; the container pointer stays.
    void Copy(const KRPartAttributes& other) { *this = other; }
    // The defaults of a new part, through the setters.
    void SetDefaults();

    bool GetVisible() const { return m_bVisible; }
    // KRFrame::GetZvlModel asks for this before it appends a part's own render parts. Iso
    // surfaces, iso volumes and cuts are appended there without this test.
    bool SetVisible(bool b) { return Store(m_bVisible, b, KR_PB_PA_VISIBLE); }
    KRDrawStyle GetDrawStyle() const { return m_drawStyle; }
    bool SetDrawStyle(KRDrawStyle s) { return Store(m_drawStyle, s, KR_PI_PA_DRAW_STYLE); }
    bool GetVectors() const { return m_bVectors; }
    bool SetVectors(bool b) { return Store(m_bVectors, b, KR_PB_PA_DRAW_VECTORS); }
    bool GetDisplacements() const { return m_bDisplacements; }
    bool SetDisplacements(bool b) { return Store(m_bDisplacements, b, KR_PB_PA_DISPLACEMENTS); }
    bool GetTransformations() const { return m_bTransformations; }
    bool SetTransformations(bool b) { return Store(m_bTransformations, b, KR_PB_PA_TRANSFORMATIONS); }
    bool GetSmooth() const { return m_bSmooth; }
    bool SetSmooth(bool b) { return Store(m_bSmooth, b, KR_PB_PA_SMOOTH); }
    bool GetMesh() const { return m_bMesh; }
    bool SetMesh(bool b) { return Store(m_bMesh, b, KR_PB_PA_MESH); }
    bool GetShowReferencedNodesOnly() const { return m_bShowReferencedNodesOnly; }
    bool SetShowReferencedNodesOnly(bool b)
    {
        return Store(m_bShowReferencedNodesOnly, b, KR_PB_PA_SHOW_REFERENCED_NODES_ONLY);
    }
    bool GetOutlineMesh() const { return m_bOutlineMesh; }
    bool SetOutlineMesh(bool b) { return Store(m_bOutlineMesh, b, KR_PB_PA_OUTLINE_MESH); }
    bool GetOutlineMeshPartColor() const { return m_bOutlineMeshPartColor; }
    // Independent of the outline mesh switch; as the default is on, an outline mesh switched on
    // later starts with this setting active.
    bool SetOutlineMeshPartColor(bool b) { return Store(m_bOutlineMeshPartColor, b, KR_PB_PA_OUTLINE_MESH_PART_COLOR); }
    bool GetTransparent() const { return m_bTransparent; }
    // Only the switch is here. The blending factor is the alpha of KRPartMaterial, which this
    // setter does not touch.
    bool SetTransparent(bool b) { return Store(m_bTransparent, b, KR_PB_PA_TRANSPARENT); }
    bool GetLighting() const { return m_bLighting; }
    bool SetLighting(bool b) { return Store(m_bLighting, b, KR_PB_PA_LIGHTING); }
    int GetPointSize() const { return m_iPointSize; }
    // As with the two line widths below, the number is passed on with no range check in this
    // class.
    bool SetPointSize(int i) { return Store(m_iPointSize, i, KR_PI_PA_POINT_SIZE); }
    int GetLineWidth() const { return m_iLineWidth; }
    bool SetLineWidth(int i) { return Store(m_iLineWidth, i, KR_PI_PA_LINE_WIDTH); }
    int GetMeshLineWidth() const { return m_iMeshLineWidth; }
    bool SetMeshLineWidth(int i) { return Store(m_iMeshLineWidth, i, KR_PI_PA_MESH_LINE_WIDTH); }
    bool GetShrunkenElements() const { return m_bShrunkenElements; }
    bool SetShrunkenElements(bool b) { return Store(m_bShrunkenElements, b, KR_PB_PA_SHRUNKEN_ELEMENTS); }
    float GetShrinkFactor() const { return m_fShrinkFactor; }
    // Setting the factor does not turn shrinking on; SetShrunkenElements does that, and each of
    // the two reports its own code.
    bool SetShrinkFactor(float f) { return Store(m_fShrinkFactor, f, KR_PF_PA_SHRINK_FACTOR); }
    bool GetShrunkenIncludeAll() const { return m_bShrunkenIncludeAll; }
    bool SetShrunkenIncludeAll(bool b) { return Store(m_bShrunkenIncludeAll, b, KR_PB_PA_SHRUNKEN_INCLUDE_ALL); }
    bool GetExpandElements() const { return m_bExpandElements; }
    bool SetExpandElements(bool b) { return Store(m_bExpandElements, b, KR_PB_PA_EXPAND_ELEMENTS); }
    // For parts drawn as lines or outline, highlighting shows only in the
    // frame set's part highlight mode 2.
    bool GetHighlight() const { return m_bHighlight; }
    bool SetHighlight(bool b) { return Store(m_bHighlight, b, KR_PB_PA_HIGHLIGH); }
    bool GetBackfaceCulling() const { return m_bBackfaceCulling; }
    bool SetBackfaceCulling(bool b) { return Store(m_bBackfaceCulling, b, KR_PB_PA_BACKFACE_CULLING); }
    // The eye-lift factor against coincident polygons.
    float GetVisualPriority() const { return m_fVisualPriority; }
    bool SetVisualPriority(float f) { return Store(m_fVisualPriority, f, KR_PB_PA_VISUAL_PRIORITY); }
    bool GetForcePolygonOffset() const { return m_bForcePolygonOffset; }
    // The -1 means that the field has no change code. This and the setters for rendering order,
    // depth test, element set filtering and intersectable therefore report nothing, and the return
    // value is the only sign that something changed.
    bool SetForcePolygonOffset(bool b) { return Store(m_bForcePolygonOffset, b, -1); }
    int GetRenderingOrderPriority() const { return m_iRenderingOrderPriority; }
    bool SetRenderingOrderPriority(int i) { return Store(m_iRenderingOrderPriority, i, -1); }
    KRDepthTestFunc GetDepthTestFunc() const { return m_depthTestFunc; }
    bool SetDepthTestFunc(KRDepthTestFunc f) { return Store(m_depthTestFunc, f, -1); }
    bool GetElementSetFiltering() const { return m_bElementSetFiltering; }
    bool SetElementSetFiltering(bool b) { return Store(m_bElementSetFiltering, b, -1); }
    bool GetIntersectable() const { return m_bIntersectable; }
    bool SetIntersectable(bool b) { return Store(m_bIntersectable, b, -1); }

private:
    // A new field needs an initialiser in the constructor, a setter that goes through Store and a
    // line in SetDefaults; Copy picks it up by itself through the default assignment. Members are
    // initialised in the order declared here, so keep the constructor's list in the same order.
    bool m_bVisible;
    KRDrawStyle m_drawStyle;
    bool m_bVectors;
    bool m_bDisplacements;
    bool m_bTransformations;
    bool m_bSmooth;
    bool m_bMesh;
    bool m_bShowReferencedNodesOnly;
    bool m_bOutlineMesh;
    bool m_bOutlineMeshPartColor;
    bool m_bTransparent;
    bool m_bLighting;
    int m_iPointSize;
    int m_iLineWidth;
    int m_iMeshLineWidth;
    bool m_bShrunkenElements;
    float m_fShrinkFactor;
    bool m_bShrunkenIncludeAll;
    bool m_bExpandElements;
    bool m_bHighlight;
    bool m_bBackfaceCulling;
    float m_fVisualPriority;
    bool m_bForcePolygonOffset;
    int m_iRenderingOrderPriority;
    KRDepthTestFunc m_depthTestFunc;
    bool m_bElementSetFiltering;
    bool m_bIntersectable;
};
