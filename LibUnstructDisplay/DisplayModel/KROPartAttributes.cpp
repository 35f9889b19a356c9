/*
 * Brings a part's display settings to life in two stages. The constructor fills the fields
 * directly, so no change is reported while the object is being built. SetDefaults then assigns
 * every field through its setter, so only fields that really change report: on a new object
 * visibility does, while the mesh switch, already false, does not.
 */
#include "DisplayModel/KROPartAttributes.h"

KRPartAttributes::KRPartAttributes()
    : m_bVisible(false), m_drawStyle(KR_DRAWSTYLE_SURFACE), m_bVectors(false), m_bDisplacements(false),
      m_bTransformations(false), m_bSmooth(false), m_bMesh(false), m_bShowReferencedNodesOnly(false),
      m_bOutlineMesh(false), m_bOutlineMeshPartColor(false), m_bTransparent(false), m_bLighting(false),
      m_iPointSize(0), m_iLineWidth(0), m_iMeshLineWidth(0), m_bShrunkenElements(false), m_fShrinkFactor(0.0f),
      m_bShrunkenIncludeAll(false), m_bExpandElements(false), m_bHighlight(false), m_bBackfaceCulling(false),
      m_fVisualPriority(0.0f), m_bForcePolygonOffset(false), m_iRenderingOrderPriority(0),
      m_depthTestFunc(KR_DEPTH_TEST_DEFAULT), m_bElementSetFiltering(false), m_bIntersectable(false)
{}

void KRPartAttributes::SetDefaults()
{
    SetVisible(true);
    SetDrawStyle(KR_DRAWSTYLE_SURFACE);
    SetVectors(true);
    SetDisplacements(true);
    SetTransformations(true);
    SetSmooth(true);
    SetMesh(false);
    SetShowReferencedNodesOnly(true);
    SetOutlineMesh(false);
    SetOutlineMeshPartColor(true);
    SetTransparent(false);
    SetLighting(true);
    SetPointSize(1);
    SetLineWidth(1);
    SetMeshLineWidth(1);
    SetShrunkenElements(false);
    // The factor is set although shrinking is off, so switching shrinking on later already has a
    // usable value.
    SetShrinkFactor(0.3f);
    SetShrunkenIncludeAll(false);
    SetExpandElements(true);
    SetHighlight(false);
    SetBackfaceCulling(false);
    SetVisualPriority(0.0f);
    SetForcePolygonOffset(false);
    SetRenderingOrderPriority(0);
    SetDepthTestFunc(KR_DEPTH_TEST_DEFAULT);
    SetElementSetFiltering(true);
    SetIntersectable(true);
}
