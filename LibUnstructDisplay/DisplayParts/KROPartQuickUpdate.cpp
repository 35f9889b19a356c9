// Quick updates of a display part: a settings change that needs no new
// index data is patched onto the render parts that exist. Hints, priorities,
// transforms and texture coordinates are set on the parts in place; moved
// nodes rewrite only vertex positions (one pass over the vertices, the index
// arrays untouched) and the triangle normals. With batching on, the batches
// own the geometry, so every task ends in a rebuild after its preparation.

#include "DisplayParts/KROPart.h"

#include "KROColorLegend.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetAttributes.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPartContourLines.h"
#include "DisplayParts/KROPartVertexPositions.h"
#include "KROTextureAttributes.h"
#include "zvlAssert.h"
#include "zvlDrawableGeo.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"
#include "zvlTransform.h"

namespace {

// Line and point vertex arrays keep their identity: the render parts of the
// kind that draw the array are told it changed (the bounds are recomputed).
void KRPartQuickUpdateRefreshInPlace(KRVizPartBundle& bundle, KRVizPartBundle::PartType type,
                                     KRVizDataVertices::VertexArray* pVertices)
{
    for (size_t i = 0; i < bundle.partCount(); ++i)
    {
        if (bundle.partType(i) != type)
            continue;
        zvl::Part* pPart = bundle.part(i);
        zvl::DrawableGeo* pGeo = pPart ? pPart->drawable() : nullptr;
        if (!pGeo || pGeo->vertexArray().p() != pVertices)
            continue;
        pGeo->setVertexArray(pVertices);
        pPart->updateBoundingBox();
    }
}

} // namespace

void KRPart::QuickUpdate(KRQuickUpdateTask task, int iNumVisibleVectors)
{
    ZVL_ASSERT_RETURN(m_pParentFrame, );
    KRFrameSet* pFrameSet = m_pParentFrame->GetParent();
    if (!pFrameSet)
        return;
    KRFrameSetPartAttributes* pAttributes = GetPartAttributes();
    if (!pAttributes || !pAttributes->GetPartAttributes().GetVisible())
        return;

    // Contour lines follow a legend that may have changed.
    auto refreshContourLines = [&]() {
        if (!m_pContourLines)
            return;
        KRColorLegend* contourLegend = pFrameSet->GetColorLegend(KRLegendType(0), m_pContourLines->GetID());
        ZVL_ASSERT_RETURN(contourLegend, );
        if (contourLegend->GetDirty())
            contourLegend->Generate();
        UpdateContourLines();
    };

    if (pFrameSet->GetOptimizeZvlParts())
    {
        if (task == KR_QUICK_UPDATE_LEGEND)
            refreshContourLines();
        else if (task == KR_QUICK_UPDATE_NODE_POSITIONS)
            UpdateNodesChanged(pAttributes);
        else if (task == KR_QUICK_UPDATE_TRANSFORMATIONS)
            UpdateCurrentTransformationMatrix(m_pParentFrame->GetDataState());
        UpdateZvlParts(pFrameSet, pAttributes, nullptr, iNumVisibleVectors);
        return;
    }

    switch (task)
    {
    case KR_QUICK_UPDATE_PART_SETTINGS:
    case KR_QUICK_UPDATE_PART_SETTINGS_PRIORITY:
        UpdateVisualHintsInZvlParts(*pFrameSet, *pAttributes);
        UpdateZvlPartPriorities(pAttributes);
        ConfigureTransparentCulling(pAttributes);
        break;
    case KR_QUICK_UPDATE_TEXTURE_COORDINATES:
    {
        const KRTextureAttributes& texture = pAttributes->GetTextureAttributes();
        if (!texture.IsEnabled())
            break;
        const KRVizDataVertices* pVertices = m_pVizDataVertices.p();
        if (texture.GetImage() && !texture.GetEnvironmentMapping() && m_pVizDataIFS.notNull() &&
            m_pVizDataIFS->hasTriangles() && pVertices && pVertices->trianglesVertexArray())
        {
            // Computed once, shared by every render part of the part.
            const zvl::Array<zvl::Vector3<float>> noNormals;
            const KRVizDataVertices::VertexArray* pNormals = pVertices->trianglesVertexNormals.p();
            zvl::ref<zvl::Array<zvl::Vector2<float>>> coords = texture.CreateVertexTextureCoordinates(
                *pVertices->trianglesVertexArray(), pNormals ? *pNormals : noNormals);
            for (size_t i = 0; i < m_vizPartBundle.partCount(); ++i)
            {
                zvl::Part* part = m_vizPartBundle.part(i);
                ZVL_ASSERT(part);
                zvl::DrawableGeo* drawableGeo = part ? part->drawable() : nullptr;
                ZVL_ASSERT(drawableGeo);
                if (drawableGeo)
                    drawableGeo->setTextureCoordArray(coords.p());
            }
        }
        ConfigureTransparentCulling(pAttributes);
        break;
    }
    case KR_QUICK_UPDATE_TRANSFORMATIONS:
    {
        UpdateCurrentTransformationMatrix(m_pParentFrame->GetDataState());
        const zvl::ref<zvl::Transform> transform = CreateZvlTransform(*pAttributes);
        for (size_t i = 0; i < m_vizPartBundle.partCount(); ++i)
        {
            zvl::Part* part = m_vizPartBundle.part(i);
            ZVL_ASSERT(part);
            if (!part)
                continue;
            part->setTransform(transform.p());
            part->updateBoundingBox();
        }
        break;
    }
    case KR_QUICK_UPDATE_LEGEND:
        refreshContourLines();
        UpdateZvlParts(pFrameSet, pAttributes, nullptr, iNumVisibleVectors);
        break;
    case KR_QUICK_UPDATE_NODE_POSITIONS:
        UpdateNodesChanged(pAttributes);
        break;
    case KR_QUICK_UPDATE_VISIBILITY:
    case KR_QUICK_UPDATE_REBUILD:
        UpdateZvlParts(pFrameSet, pAttributes, nullptr, iNumVisibleVectors);
        break;
    default:
        // Features only (8) and unknown codes: nothing at the part.
        break;
    }
}

void KRPart::UpdateNodesChanged(KRFrameSetPartAttributes* pAttributes)
{
    KRVizDataIFS* pIFS = m_pVizDataIFS.p();
    KRVizDataVertices* pVertices = m_pVizDataVertices.p();
    if (!pIFS || !pVertices)
        return;
    const KRFrameSet* pFrameSet = GetParentFrameSet();
    if (m_pParentFrame && m_pParentFrame->GetFrameType() == KR_FRAME_TYPE_MODE_SHAPE &&
        !(pFrameSet && pFrameSet->GetShaderBasedModeShapeAnimationActive()))
    {
        // The undeformed nodes plus the scaled displacements: made afresh.
        SetVizDataVerticesFromModeShapeDisplacements(m_pParentFrame->GetModeShapeInterpolationFactor());
        return;
    }
    const KRNodes* currentNodes = GetCurrentNodes();
    ZVL_ASSERT_RETURN(currentNodes, );
    const KRNodes* pNodes = currentNodes;

    if (pIFS->hasTriangles() && pVertices->trianglesVertexArray() && pIFS->trianglesVertexOrigIndices.notNull())
    {
        const size_t n = pVertices->trianglesVertexArray()->size();
        ZVL_ASSERT_RETURN(m_pVizDataVertices->trianglesVertexArray()->size() ==
                              m_pVizDataIFS->trianglesVertexOrigIndices->size(), );
        const zvl::ref<KRVizDataVertices::VertexArray> old = pVertices->trianglesVertexArray();
        const zvl::ref<KRVizDataVertices::VertexArray> oldNormals = pVertices->trianglesVertexNormals;
        zvl::ref<KRVizDataVertices::VertexArray> fresh = new KRVizDataVertices::VertexArray(n);
        KRPartFillVerticesFromNodes(*pIFS->trianglesVertexOrigIndices, *pNodes, nullptr, 1.0, fresh.p());
        pVertices->setTrianglesVertexArray(fresh.p());
        pVertices->computeTriangleNormals(pIFS->trianglesIndices());

        // Flat shading: a vertex split off for a face takes that face's
        // normal from the vertex owning it.
        const KRDataFEMElements* pElements = m_pDataPart ? m_pDataPart->GetElements() : nullptr;
        const KRFEMElementType single = pElements ? pElements->GetSingleElementType() : KRFEM_NULL_ELEMENT;
        const bool bSingleType = single != KRFEM_NULL_ELEMENT && single != KRFEM_UNKNOWN_ELEMENT;
        KRVizDataVertices::VertexArray* pNormals = pVertices->trianglesVertexNormals.p();
        if (pAttributes && !pAttributes->GetPartAttributes().GetSmooth() &&
            pIFS->trianglesFlatNormalSourceIndices.notNull() && pNormals && bSingleType &&
            single != KRFEM_TRIANGLES && single != KRFEM_TETRAHEDRONS)
        {
            const zvl::Array<unsigned int>& sources = *pIFS->trianglesFlatNormalSourceIndices;
            const size_t nNormals = pNormals->size();
            const size_t m = sources.size() < nNormals ? sources.size() : nNormals;
            zvl::Vector3<float>* p = pNormals->ptr();
            for (size_t j = 0; j < m; ++j)
            {
                const unsigned int s = sources[j];
                if (s != KRVizDataIFS::UNDEFINED_UINT && s < nNormals)
                    p[j] = p[s];
            }
        }

        // Every drawable of the old vertices (triangles, meshes and
        // outlines over them) switches to the new ones.
        for (size_t i = 0; i < m_vizPartBundle.partCount(); ++i)
        {
            zvl::Part* pPart = m_vizPartBundle.part(i);
            zvl::DrawableGeo* pGeo = pPart ? pPart->drawable() : nullptr;
            if (!pGeo || pGeo->vertexArray().p() != old.p())
                continue;
            pGeo->setVertexArray(fresh.p(), pVertices->trianglesBoundingBox());
            // Only drawables that were lit by the triangle normals get the
            // new ones; line drawables over the same vertices stay unlit.
            if (pGeo->normalArray().notNull() && pGeo->normalArray().p() == oldNormals.p())
                pGeo->setNormalArray(pNormals);
            pPart->updateBoundingBox();
        }
    }

    if (pIFS->hasLines() && pVertices->linesVertexArray.notNull() && pIFS->linesVertexOrigIndices.notNull())
    {
        ZVL_ASSERT_RETURN(m_pVizDataVertices->linesVertexArray->size() ==
                              m_pVizDataIFS->linesVertexOrigIndices->size(), );
        KRPartFillVerticesFromNodes(*pIFS->linesVertexOrigIndices, *pNodes, nullptr, 1.0, pVertices->linesVertexArray.p());
        KRPartQuickUpdateRefreshInPlace(m_vizPartBundle, KRVizPartBundle::LINES, pVertices->linesVertexArray.p());
    }
    if (pIFS->hasPoints() && pVertices->pointsVertexArray.notNull() && pIFS->pointsVertexOrigIndices.notNull())
    {
        ZVL_ASSERT_RETURN(m_pVizDataVertices->pointsVertexArray->size() ==
                              m_pVizDataIFS->pointsVertexOrigIndices->size(), );
        KRPartFillVerticesFromNodes(*pIFS->pointsVertexOrigIndices, *pNodes, nullptr, 1.0, pVertices->pointsVertexArray.p());
        KRPartQuickUpdateRefreshInPlace(m_vizPartBundle, KRVizPartBundle::POINTS, pVertices->pointsVertexArray.p());
    }
}

