// The undeformed overlay of a displaced part: line elements, the element or
// outline mesh and point elements at the undeformed node positions, in one
// colour, never triangles. Every frame of a state sequence shows the same
// overlay, so a part whose equal part of an earlier frame has one takes
// those very render parts instead of building its own. The mesh overlay
// draws only the vertices its lines use: they are compacted (mark, number
// in ascending order, copy) so that a surface of a million vertices does
// not pay for a copy of all of them.

#include "DisplayParts/KROPart.h"

#include "DataModel/KRODataFEMPart.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetAttributes.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROString.h"
#include "KROZvlEffectFactory.h"
#include "KROZvlPartSourceInfoWriter.h"
#include "zvlAssert.h"
#include "zvlEffect.h"
#include "zvlPart.h"
#include "zvlRenderStateClipPlanes_FF.h"
#include "zvlTransform.h"
#include "zvlUniformSet.h"

#include "DisplayParts/KROPartRenderLook.h"

#include <climits>
#include <vector>

namespace {

// The overlay's lines sort after the part's own; the user's priority
// saturates instead of overflowing.
constexpr int kUndeformedLinesPriorityOffset = 100000;

int KRPartUndeformedLinesPriority(int iPriority)
{
    return KRPartLookOffsetPriority(iPriority, kUndeformedLinesPriorityOffset);
}

// Both vertex builders below convert through here, so a node used by line elements, mesh and
// points gets the same float position in each and the overlay pieces meet exactly.
zvl::Vector3<float> KRPartUndeformedToFloat(const KRVector& v)
{
    return zvl::Vector3<float>(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

} // namespace

// The result has one position per original vertex, in the original order, so the existing index
// arrays can draw it unchanged. Only the size of origVertexArray is read; the positions come from
// the nodes. With source indices {4, 4, 9}, vertices 0 and 1 both get the position of node 4 and
// vertex 2 that of node 9.
zvl::ref<zvl::Array<zvl::Vector3<float>>> KRPart::CreateUndisplacedVertexArray(
    const zvl::Array<zvl::Vector3<float>>* origVertexArray, const zvl::Array<unsigned int>* sourceVertexIndices) const
{
    // A null result tells the caller to leave this piece out of the overlay; the other pieces are
    // still built.
    ZVL_ASSERT_RETURN(origVertexArray && sourceVertexIndices, nullptr);
    ZVL_ASSERT_RETURN(m_pNodes, nullptr);
    const size_t n = origVertexArray->size();
    zvl::ref<zvl::Array<zvl::Vector3<float>>> vertices = new zvl::Array<zvl::Vector3<float>>(n);
    const size_t iNumNodes = static_cast<size_t>(m_pNodes->GetNumNodes());
    const KRVector* pNodes = m_pNodes->GetNodePtr();
    // Bad entries are collected in a flag and asserted once after the loop, so the array is filled
    // to its end whatever the source indices hold.
    bool bOutOfRange = false;
    for (size_t i = 0; i < n; ++i)
    {
        // A vertex without a node entry, or naming no node, sits at the origin.
        const unsigned int o = i < sourceVertexIndices->size() ? (*sourceVertexIndices)[i] : UINT_MAX;
        // UINT_MAX stands for a missing entry, so this one comparison catches both a too short
        // source array and a node number past the end.
        if (o >= iNumNodes)
        {
            bOutOfRange = true;
            (*vertices)[i] = zvl::Vector3<float>();
            continue;
        }
        (*vertices)[i] = KRPartUndeformedToFloat(pNodes[o]);
    }
    ZVL_ASSERT(!bOutOfRange);
    return vertices;
}

// Does the work of CreateUndisplacedVertexArray for the used vertices only, which changes the
// vertex numbers and therefore needs new indices too. For indices {7, 2, 2, 5} the vertices 2, 5
// and 7 become 0, 1 and 2, the result holds three positions, and compactIndices receives {2, 0, 0,
// 1}. The input indices are left alone.
zvl::ref<zvl::Array<zvl::Vector3<float>>> KRPart::CreateCompactUndisplacedVertexArray(
    const zvl::Array<unsigned int>* indices, const zvl::Array<zvl::Vector3<float>>* origVertexArray,
    const zvl::Array<unsigned int>* sourceVertexIndices, zvl::Array<unsigned int>* compactIndices) const
{
    ZVL_ASSERT_RETURN(indices && origVertexArray && sourceVertexIndices && compactIndices, nullptr);
    ZVL_ASSERT_RETURN(m_pNodes, nullptr);
    // The caller allocates compactIndices; the last loop writes one entry per input index without
    // checking bounds, so the sizes have to agree beforehand.
    ZVL_ASSERT_RETURN(compactIndices->size() == indices->size(), nullptr);
    const size_t nVertices = origVertexArray->size();
    const size_t nIndices = indices->size();

    // Mark the vertices the lines use, then number them in ascending order.
    std::vector<unsigned int> number(nVertices, UINT_MAX);
    bool bOutOfRange = false;
    for (size_t j = 0; j < nIndices; ++j)
    {
        // The 1 is only a mark and is replaced by the real number in the next pass. A vertex
        // shared by several lines is simply marked again, so it still gets a single compact slot.
        const unsigned int v = (*indices)[j];
        if (v < nVertices)
            number[v] = 1;
        else
            bOutOfRange = true;
    }
    // After the numbering pass uNext is the count of distinct used vertices, which is why the
    // array can be allocated only after it.
    unsigned int uNext = 0;
    for (size_t v = 0; v < nVertices; ++v)
        if (number[v] != UINT_MAX)
            number[v] = uNext++;

    zvl::ref<zvl::Array<zvl::Vector3<float>>> vertices = new zvl::Array<zvl::Vector3<float>>(uNext);
    const size_t iNumNodes = static_cast<size_t>(m_pNodes->GetNumNodes());
    const KRVector* pNodes = m_pNodes->GetNodePtr();
    for (size_t v = 0; v < nVertices; ++v)
    {
        if (number[v] == UINT_MAX)
            continue;
        const unsigned int o = v < sourceVertexIndices->size() ? (*sourceVertexIndices)[v] : UINT_MAX;
        if (o >= iNumNodes)
        {
            bOutOfRange = true;
            continue; // stays at the origin
        }
        (*vertices)[number[v]] = KRPartUndeformedToFloat(pNodes[o]);
    }
    // An index beyond the vertices draws the first compact vertex.
    for (size_t j = 0; j < nIndices; ++j)
    {
        const unsigned int v = (*indices)[j];
        (*compactIndices)[j] = v < nVertices ? number[v] : 0u;
    }
    ZVL_ASSERT(!bOutOfRange);
    return vertices;
}

// Works on whatever the bundle holds at the time of the call, so the parts must have been added
// first.
void KRPart::UpdateZvlEffectsOnGeometryUndeformedModel(KRFrameSet* pFrameSet, KRFrameSetPartAttributes* pAttributes)
{
    ZVL_ASSERT_RETURN(pFrameSet && pAttributes, );
    KRZvlEffectFactory* pFactory = pFrameSet->GetEffectFactoryNoShaderModeShape();
    ZVL_ASSERT_RETURN(pFactory, );
    const KRFrameSetAttributes& frameSetAttributes = pFrameSet->GetAttributes();
    // The overlay takes either the part's own material colour or the one undeformed colour set for
    // the whole frame set.
    const KRRGBColor color = frameSetAttributes.GetUndeformedColorFollowPartColor()
                                 ? KRRGBColor(pAttributes->GetMaterial().GetColor())
                                 : KRRGBColor(frameSetAttributes.GetUndeformedColor());
    const KRPartAttributes& partAttributes = pAttributes->GetPartAttributes();
    // Null means that no clipping is active; both effects below test it before taking the clipping
    // uniforms.
    zvl::UniformSet* pClipping = pFrameSet->IsAnyClippingActive() ? pFrameSet->GetSharedClippingUniformSet() : nullptr;
    if (m_undeformedVizPartBundle.hasPartType(KRVizPartBundle::LINES))
    {
        // One effect serves the line elements and the mesh alike, since both are stored under the
        // type LINES.
        zvl::ref<zvl::Effect> effect = pFactory->createNormalLines(color, partAttributes.GetLineWidth());
        if (pClipping)
            effect->setUniformsFromUniformSet(*pClipping);
        m_undeformedVizPartBundle.setEffectOnParts(KRVizPartBundle::LINES, effect.p());
    }
    if (m_undeformedVizPartBundle.hasPartType(KRVizPartBundle::POINTS))
    {
        zvl::ref<zvl::Effect> effect = pFactory->createNormalPoints(color, partAttributes.GetPointSize());
        if (pClipping)
            effect->setUniformsFromUniformSet(*pClipping);
        m_undeformedVizPartBundle.setEffectOnParts(KRVizPartBundle::POINTS, effect.p());
    }
}

// Fills the bundle first, then applies effects, priority, source info and clip planes to all of
// it, whether the parts were built here or taken from pReusePart. False means there is no overlay;
// true does not promise a part, as a model without lines, mesh or points leaves the bundle empty.
bool KRPart::UpdateZvlPartsForUndeformedModel(KRFrameSet* pFrameSet, KRFrameSetPartAttributes* pAttributes,
                                              const KRPart* pReusePart)
{
    // Clearing comes before the checks, so switching the overlay off also drops the old parts, and
    // a repeated update does not add them twice.
    m_undeformedVizPartBundle.removeAllParts();
    ZVL_ASSERT_RETURN(pFrameSet, false);
    KRVizDataIFS* pIFS = m_pVizDataIFS.p();
    KRVizDataVertices* pVertices = m_pVizDataVertices.p();
    if (!pFrameSet->GetAttributes().GetUndeformedModel() || !pIFS || !pVertices || !pAttributes)
        return false;

    const KRDrawStyle style = pFrameSet->GetAttributes().GetUndeformedDrawStyle();
    const zvl::ref<zvl::Transform> transform = CreateZvlTransform(*pAttributes);
    const bool bUseVBOs = pFrameSet->GetUseVBOs();

    if (pReusePart)
    {
        // One overlay for every frame: the earlier part's render parts.
        const KRVizPartBundle& shared = pReusePart->GetUndeformedVizPartBundle();
        // The types are carried over with the parts because the later calls select by type. The
        // transform is not set again; the parts keep the one they were built with.
        for (size_t i = 0; i < shared.partCount(); ++i)
            m_undeformedVizPartBundle.addPart(const_cast<zvl::Part*>(shared.part(i)), shared.partType(i));
    }
    else
    {
        auto add = [&](const zvl::ref<zvl::Part>& part, KRVizPartBundle::PartType type) {
            if (part.isNull())
                return;
            part->setTransform(transform.p());
            m_undeformedVizPartBundle.addPart(part.p(), type);
        };
        const bool bLinesStyle = style == KR_DRAWSTYLE_LINES;
        const bool bOutlineStyle = style == KR_DRAWSTYLE_OUTLINE;
        // Line elements are drawn in both the lines and the outline style, while the mesh below
        // differs between the two.
        if ((bLinesStyle || bOutlineStyle) && pIFS->hasLines() && pVertices->linesVertexArray.notNull() &&
            pIFS->linesVertexOrigIndices.notNull())
        {
            const zvl::ref<zvl::Array<zvl::Vector3<float>>> vertices =
                CreateUndisplacedVertexArray(pVertices->linesVertexArray.p(), pIFS->linesVertexOrigIndices.p());
            if (vertices.notNull())
                add(CreateZvlPart("undef_linesPart", pIFS->linesIndices.p(), nullptr, zvl::PT_LINES, zvl::PT_LINES,
                                  vertices.p(), nullptr, nullptr, bUseVBOs, true, nullptr, nullptr),
                    KRVizPartBundle::LINES);
        }
        // Stays null when the style asks for no mesh or the wanted one is absent; an empty outline
        // counts as absent, so no part is made for it.
        const zvl::Array<unsigned int>* pMesh = nullptr;
        if (pIFS->hasTriangles() && pVertices->trianglesVertexArray() && pIFS->trianglesVertexOrigIndices.notNull())
        {
            if (bLinesStyle && pIFS->elementMeshIndices())
                pMesh = pIFS->elementMeshIndices();
            else if (bOutlineStyle && pIFS->outlineMeshIndices() && !pIFS->outlineMeshIndices()->empty())
                pMesh = pIFS->outlineMeshIndices();
        }
        if (pMesh)
        {
            zvl::ref<zvl::Array<unsigned int>> compact = new zvl::Array<unsigned int>(pMesh->size());
            const zvl::ref<zvl::Array<zvl::Vector3<float>>> vertices = CreateCompactUndisplacedVertexArray(
                pMesh, pVertices->trianglesVertexArray(), pIFS->trianglesVertexOrigIndices.p(), compact.p());
            // The compact indices fit only the compact vertices; pMesh still counts in the full
            // triangle vertex array and must not be paired with them.
            if (vertices.notNull())
                add(CreateZvlPart("undef_trianglesAsLinesPart", compact.p(), nullptr, zvl::PT_LINES, zvl::PT_LINES,
                                  vertices.p(), nullptr, nullptr, bUseVBOs, true, nullptr, nullptr),
                    KRVizPartBundle::LINES);
        }
        // Points do not depend on the draw style.
        if (pIFS->hasPoints() && pVertices->pointsVertexArray.notNull() && pIFS->pointsVertexOrigIndices.notNull())
        {
            const zvl::ref<zvl::Array<zvl::Vector3<float>>> vertices =
                CreateUndisplacedVertexArray(pVertices->pointsVertexArray.p(), pIFS->pointsVertexOrigIndices.p());
            if (vertices.notNull())
                add(CreateZvlPart("undef_pointsPart", pIFS->pointsIndices.p(), nullptr, zvl::PT_POINTS,
                                  zvl::PT_POINTS, vertices.p(), nullptr, nullptr, bUseVBOs, true, nullptr, nullptr),
                    KRVizPartBundle::POINTS);
        }
    }

    UpdateZvlEffectsOnGeometryUndeformedModel(pFrameSet, pAttributes);
    // The priority is set on the lines only; points are not given one here.
    m_undeformedVizPartBundle.setPriorityOnParts(
        KRVizPartBundle::LINES,
        KRPartUndeformedLinesPriority(pAttributes->GetPartAttributes().GetRenderingOrderPriority()));
    // Overlay parts carry the IDs and index of this part, as a normal part.
    for (size_t i = 0; i < m_undeformedVizPartBundle.partCount(); ++i)
    {
        zvl::Part* part = m_undeformedVizPartBundle.part(i);
        ZVL_ASSERT(part);
        if (part)
            KRZvlPartSourceInfoWriter::writeCoreInfo(part, KR_NORMAL_PART, m_partID.iID, m_partID.iModelID,
                                                     m_iPartIndex, 0);
    }
    // Without a shader program factory the clip planes are set as fixed-function render state,
    // provided OpenGL still supports it.
    if (!pFrameSet->GetShaderProgramFactory() && pFrameSet->GetOpenGLCapabilities().supportsFixedFunction())
        m_undeformedVizPartBundle.setRenderStateOnParts(pFrameSet->GetSharedRenderStateClipPlanes_FF());
    return true;
}
