// The display part's feature wrappers: the data part cuts and iso-contours,
// the part chooses what it is given. Temporaries (interpolated nodes,
// transformed parameter and vector copies) die with the call.

#include "DisplayParts/KROPart.h"
#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KROCutSurfaceParameters.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataState.h"
#include "DataModel/KRODataVectorResult.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "DataModel/KROIsoVolumeParameters.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"
#include "DisplayModel/KROVectorSettings.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlAssert.h"

#include <memory>

namespace {

// The flag bytes of GetElementFlags, or none when no flags apply.
const unsigned char* KRPartFeatFlagsOf(const zvl::ref<zvl::Array<unsigned char>>& flags)
{
    // The bytes are borrowed from the array, so callers keep the reference in a local variable
    // until the data part has returned.
    return flags.notNull() ? flags->ptr() : nullptr;
}

// The frame's state results of one part; null without a frame or state.
const KRDataPartScalarResult* KRPartFeatScalarOf(const KRPart& part, const KRResultID& id)
{
    // The frame set is tested before the frame is asked for, so a part outside a frame set ends up
    // with a null result instead of a lookup on a missing parent.
    const KRFrame* pFrame = part.GetParentFrameSet() ? part.GetParentFrame() : nullptr;
    const KRDataState* pState = pFrame ? pFrame->GetDataState() : nullptr;
    // Results are filed under the part's instance id, not under its part index.
    return pState ? pState->GetScalarPart(part.GetID(), id) : nullptr;
}

// Follows the same chain as the scalar lookup; a null at any step means the part has no such
// vector result.
const KRDataPartVectorResult* KRPartFeatVectorOf(const KRPart& part, const KRResultID& id)
{
    const KRFrame* pFrame = part.GetParentFrameSet() ? part.GetParentFrame() : nullptr;
    const KRDataState* pState = pFrame ? pFrame->GetDataState() : nullptr;
    return pState ? pState->GetVectorPart(part.GetID(), id) : nullptr;
}

// A value array with the mapping it is read under; mapping 99 and no array
// when the state lacks the result.
struct KRPartFeatScalarPick
{
    KRFEMResultMappingType mapping = KRFEM_RESMAPPING_UNKNOWN;
    const KRRealArray* pValues = nullptr;
};

struct KRPartFeatVectorPick
{
    KRFEMResultMappingType mapping = KRFEM_RESMAPPING_UNKNOWN;
    const KRVectorArray* pVectors = nullptr;
};

// A result object that exists but holds no array, or an empty one, counts as missing, so the pick
// functions never look up a mapping for it.
bool KRPartFeatHasValues(const KRDataPartScalarResult* pResult)
{
    return pResult && pResult->GetResults() && pResult->GetResults()->GetNumItems() > 0;
}

bool KRPartFeatHasVectors(const KRDataPartVectorResult* pResult)
{
    return pResult && pResult->GetNumVectors() > 0;
}

// The cut plane's rule: the result's own mapping, node averages when its own
// array is missing or per-node values are asked for.
KRPartFeatScalarPick KRPartFeatCutScalar(const KRDataPartScalarResult* pResult, bool bPerNode)
{
    KRPartFeatScalarPick pick;
    // An absent or empty result leaves the pick at its defaults, and the feature is then computed
    // without that mapping.
    if (!KRPartFeatHasValues(pResult))
        return pick;
    pick.mapping = pResult->GetResultMapping();
    pick.pValues = pResult->GetResults(pick.mapping);
    // Mapping and array change together, because the data part reads the array under the mapping
    // passed beside it. Example: an element-node result with bPerNode false keeps its own mapping
    // and array; with bPerNode true both fields switch to node values.
    if (!pick.pValues || bPerNode)
    {
        pick.mapping = KRFEM_RESMAPPING_NODES;
        pick.pValues = pResult->GetResults(KRFEM_RESMAPPING_NODES);
    }
    return pick;
}

// Applies the cut plane's scalar rule to vectors, including the fall back to node vectors when the
// result's own array is missing.
KRPartFeatVectorPick KRPartFeatCutVector(const KRDataPartVectorResult* pResult, bool bPerNode)
{
    KRPartFeatVectorPick pick;
    if (!KRPartFeatHasVectors(pResult))
        return pick;
    pick.mapping = pResult->GetResultMapping();
    pick.pVectors = pResult->GetVectors(pick.mapping);
    if (!pick.pVectors || bPerNode)
    {
        pick.mapping = KRFEM_RESMAPPING_NODES;
        pick.pVectors = pResult->GetVectors(KRFEM_RESMAPPING_NODES);
    }
    return pick;
}

// The iso rule: the result's own mapping, node values when asked for or when
// the values are per element surface.
KRPartFeatScalarPick KRPartFeatIsoScalar(const KRDataPartScalarResult* pResult, bool bPerNode)
{
    KRPartFeatScalarPick pick;
    if (!KRPartFeatHasValues(pResult))
        return pick;
    pick.mapping = pResult->GetResultMapping();
    // The mapping is settled before the single lookup, so a missing array is not replaced as in
    // the cut rule. Example: ELEMENT_SURFACES with bPerNode false becomes NODES, while
    // ELEMENT_NODES stays as it is.
    if (bPerNode || pick.mapping == KRFEM_RESMAPPING_ELEMENT_SURFACES)
        pick.mapping = KRFEM_RESMAPPING_NODES;
    pick.pValues = pResult->GetResults(pick.mapping);
    return pick;
}

// Vectors have no element-surface exception: their own mapping is kept unless node values are
// asked for.
KRPartFeatVectorPick KRPartFeatIsoVector(const KRDataPartVectorResult* pResult, bool bPerNode)
{
    KRPartFeatVectorPick pick;
    if (!KRPartFeatHasVectors(pResult))
        return pick;
    pick.mapping = bPerNode ? KRFEM_RESMAPPING_NODES : pResult->GetResultMapping();
    pick.pVectors = pResult->GetVectors(pick.mapping);
    return pick;
}

// Ties a result to this part. The extraction runs in the part's own space, so the matrix attached
// here is what places the geometry in the world; without a part matrix the field keeps the value
// it had. A null result passes through, which lets callers stamp before testing.
void KRPartFeatStamp(const KRPart& part, KRFeatureExtractionResult* pResult)
{
    if (!pResult)
        return;
    pResult->partIndex = part.GetPartIndex();
    pResult->partInstanceID = part.GetID();
    if (const KRMatrix4* pMatrix = part.GetPartTransformationMatrix())
        pResult->transformationMatrix = KRZvlConvertApi::toMat4d(*pMatrix);
}

// The plane of the parameters moved into the part's space.
void KRPartFeatPlaneToPart(const KRMatrix4& inverse, KRCutPlaneParameters* pParams)
{
    // The parameters are changed in place, so callers hand in a copy. The position goes through as
    // a point and the normal as a direction, which a translation must not shift. The normal is not
    // brought back to unit length here.
    KRVector pos = pParams->GetPos();
    pos.TransformPoint(inverse);
    KRVector normal = pParams->GetNormal();
    normal.TransformVector(inverse);
    pParams->SetPos(pos);
    pParams->SetNormal(normal);
}

// The nodes a feature is computed on: the current ones, or in a mode-shape
// frame without shader animation those at the frame's factor (a new node
// array held by pTemporary).
const KRNodes* KRPartFeatShownNodes(const KRPart& part, zvl::ref<KRNodes>* pTemporary)
{
    const KRNodes* pCurrent = part.GetCurrentNodes();
    if (!pCurrent)
        return nullptr;
    const KRFrameSet* pFrameSet = part.GetParentFrameSet();
    const KRFrame* pFrame = pFrameSet ? part.GetParentFrame() : nullptr;
    if (!pFrame || pFrame->GetFrameType() != KR_FRAME_TYPE_MODE_SHAPE ||
        pFrameSet->GetShaderBasedModeShapeAnimationActive())
        return pCurrent;
    const KRNodes* pUndeformed = part.GetNodes();
    const KRNodes* pDisplaced = part.GetDisplacedNodes();
    const float fFactor = pFrame->GetModeShapeInterpolationFactor();
    if (!pUndeformed || !pDisplaced)
        return pCurrent;
    // At factor zero the shape is the undeformed one, so no array is built and pTemporary stays
    // empty.
    if (fFactor == 0.0f)
        return pUndeformed;
    // Interpolation pairs the nodes of both arrays by index, so arrays of different length fall
    // back to the current nodes.
    ZVL_ASSERT_RETURN(pUndeformed->GetNumNodes() == pDisplaced->GetNumNodes(), pCurrent);
    *pTemporary = new KRNodes(false, false);
    (*pTemporary)->CreateInterpolatedNodes(*pUndeformed, *pDisplaced, fFactor, false);
    // The caller's reference is the owner and this plain pointer only borrows from it, so the
    // reference must outlive every use of the returned nodes.
    return pTemporary->p();
}

} // namespace

// Cuts the part in its shown shape. The results are picked first, then the plane is moved into the
// part's space, the data part cuts, and the outcome is stamped and, on request, displaced. Returns
// null without a data part, without nodes or when the cut gives nothing.
KRFeatureExtractionResult* KRPart::ComputeCutPlane(const KRCutPlaneParameters& params) const
{
    if (!m_pDataPart)
        return nullptr;
    // None of the three picks can stop the cut: a missing scalar, vector or contour result only
    // leaves its pick empty.
    const KRPartFeatScalarPick scalar =
        KRPartFeatCutScalar(KRPartFeatScalarOf(*this, params.GetMapScalarID()), params.GetUsePerNodeScalarResult());
    KRPartFeatVectorPick vector =
        KRPartFeatCutVector(KRPartFeatVectorOf(*this, params.GetMapVectorID()), params.GetUsePerNodeVectorResult());
    // Contour lines follow the per-node switch of the mapped scalar.
    const KRPartFeatScalarPick contour = KRPartFeatCutScalar(KRPartFeatScalarOf(*this, params.GetContourLinesID()),
                                                             params.GetUsePerNodeScalarResult());

    const KRFrameSet* pFrameSet = GetParentFrameSet();
    const KRVectorSettings* pSettings = pFrameSet ? pFrameSet->GetVectorSettings(params.GetMapVectorID()) : nullptr;
    // The plane is rewritten below while params belongs to the caller, hence the copy. Later steps
    // must read the plane from local.
    KRCutPlaneParameters local(params);
    std::unique_ptr<KRVectorArray> pTransformedVectors;
    // Moving one plane into the part's space spares transforming all the nodes.
    if (m_pTransformationMatrix)
    {
        KRPartFeatPlaneToPart(m_pTransformationMatrix->GetInverse(), &local);
        if (vector.pVectors && pSettings && pSettings->GetLocalCoordinates())
        {
            // The state's vectors are const and serve other readers, so a copy is transformed. It
            // is owned outside this block because vector.pVectors points at it until the data part
            // has finished.
            pTransformedVectors.reset(new KRVectorArray(*vector.pVectors));
            pTransformedVectors->TransformVectors(*m_pTransformationMatrix);
            vector.pVectors = pTransformedVectors.get();
        }
    }

    zvl::ref<KRNodes> temporary;
    const KRNodes* pNodes = KRPartFeatShownNodes(*this, &temporary);
    if (!pNodes)
        return nullptr;
    const zvl::ref<zvl::Array<unsigned char>> flags = GetElementFlags();
    KRFeatureExtractionResult* pCutResult =
        m_pDataPart->ComputeCutPlane(local, scalar.mapping, vector.mapping, *pNodes, KRPartFeatFlagsOf(flags), scalar.pValues,
                                     vector.pVectors, contour.mapping, contour.pValues);
    // The stamp would accept null, but the displacement below dereferences the result.
    if (!pCutResult)
        return nullptr;
    KRPartFeatStamp(*this, pCutResult);

    // Vectors as displacements along the plane normal. The attached vectors
    // stay one per polygon when they are not node values, so the vertices
    // move only when there is one vector per vertex; without vector settings
    // there is no scale to move them by.
    if (local.GetUseMappedVectorAsDisplacements() && pSettings && pCutResult->pDataVec &&
        pCutResult->vertexArray.p())
    {
        const KRVectorArray* pArr = pCutResult->pDataVec->GetVectors(KRFEM_RESMAPPING_NODES);
        if (pArr && pCutResult->vertexArray->size() == static_cast<size_t>(pArr->GetNumItems()))
        {
            // This is the plane normal in the part's space, the space the vertices are in. It
            // needs unit length, since otherwise its length would enter the displacement twice,
            // through the dot product and through the move.
            KRVector n = local.GetNormal();
            n.Normalize();
            const float nx = static_cast<float>(n.x), ny = static_cast<float>(n.y), nz = static_cast<float>(n.z);
            const double fScale =
                pSettings->IsAutoscalingEnabled() ? pSettings->GetCurrentAutoScaleFactor() : pSettings->GetVectorScaleFactor();
            zvl::Array<zvl::Vec3f>& vertices = *pCutResult->vertexArray;
            for (size_t i = 0; i < vertices.size(); ++i)
            {
                const KRVector& w = pArr->Get(i);
                // Only the component along the normal counts. Example: normal (0, 0, 1), vector
                // (3, 4, 2) and scale 0.5 give fDot 2 and fMove 1, so the vertex moves by (0, 0,
                // 1) and the in-plane 3 and 4 have no effect. A negative fDot moves it to the
                // other side.
                const float fDot = nx * static_cast<float>(w.x) + ny * static_cast<float>(w.y) + nz * static_cast<float>(w.z);
                const float fMove = static_cast<float>(fDot * fScale);
                vertices[i] = zvl::Vec3f(vertices[i].x() + nx * fMove, vertices[i].y() + ny * fMove,
                                         vertices[i].z() + nz * fMove);
            }
        }
    }
    return pCutResult;
}

// Cuts m_pNodes whatever the frame shows, and passes unknown mappings with null arrays, so no
// result values are mapped and no vector displacement follows. The plane still has to be moved
// into the part's space as for the shown cut.
KRFeatureExtractionResult* KRPart::ComputeUndeformedCutPlane(const KRCutPlaneParameters& params) const
{
    if (!m_pDataPart || !m_pNodes)
        return nullptr;
    KRCutPlaneParameters local(params);
    if (m_pTransformationMatrix)
        KRPartFeatPlaneToPart(m_pTransformationMatrix->GetInverse(), &local);
    const zvl::ref<zvl::Array<unsigned char>> flags = GetElementFlags();
    KRFeatureExtractionResult* pResult =
        m_pDataPart->ComputeCutPlane(local, KRFEM_RESMAPPING_UNKNOWN, KRFEM_RESMAPPING_UNKNOWN, *m_pNodes,
                                     KRPartFeatFlagsOf(flags),
                                     nullptr, nullptr, KRFEM_RESMAPPING_UNKNOWN, nullptr);
    KRPartFeatStamp(*this, pResult);
    return pResult;
}

// Fills a result the caller has prepared instead of creating one: its pDataScl and pDataVec are
// handed to the data part for the sampled values. Element flags are not passed and the result is
// not stamped here.
bool KRPart::ComputeCutSurface(const KRCutSurfaceParameters& params, KRFeatureExtractionResult* pFeatureExtRes) const
{
    ZVL_ASSERT_RETURN(pFeatureExtRes, false);
    if (!m_pDataPart)
        return false;
    const KRNodes* pNodes = GetCurrentNodes();
    if (!pNodes)
        return false;
    // The sampled points go from the surface's space to the world (T), then
    // into the part's space: by the inverse of the part's matrix, which maps
    // the part's own coordinates to the world.
    KRMatrix4 transformation = params.GetTransformationMatrix();
    // The rightmost matrix acts first. Example: a surface matrix shifting x by 5 and a part matrix
    // shifting x by 2 take a sample at x = 1 to 6 in the world and to 4 in the part's space.
    if (m_pTransformationMatrix)
        transformation = m_pTransformationMatrix->GetInverse() * transformation;
    const KRDataPartScalarResult* pScalar = KRPartFeatScalarOf(*this, params.GetMapScalarID());
    // Empty results are turned into null, so the data part is given either a result with values or
    // none.
    if (!KRPartFeatHasValues(pScalar))
        pScalar = nullptr;
    const KRDataPartVectorResult* pVector = KRPartFeatVectorOf(*this, params.GetMapVectorID());
    if (!KRPartFeatHasVectors(pVector))
        pVector = nullptr;
    KRCutSurfaceResult surface;
    surface.pIFS = params.GetIFS();
    surface.pNodes = params.GetNodes();
    surface.pFringes = pFeatureExtRes->pDataScl;
    surface.pVectors = pFeatureExtRes->pDataVec;
    // With an identity the sample points already lie in the part's space, so null is passed in its
    // place.
    return m_pDataPart->ResampleResults(&surface, transformation.IsIdentity() ? nullptr : &transformation, pScalar,
                                        pVector, pNodes);
}

// The iso scalar defines the surface, so without its values the result is null; the mapped scalar,
// vector and contour lines are optional. The parameters go on unchanged, because an iso value,
// unlike a plane, does not depend on the part's matrix.
KRFeatureExtractionResult* KRPart::ComputeIsoSurface(const KRIsoSurfaceParameters& params) const
{
    if (!m_pDataPart)
        return nullptr;
    // Computing and mapping have separate per-node switches, so the surface can be built from node
    // values while the colours keep the result's own mapping.
    const KRPartFeatScalarPick iso =
        KRPartFeatIsoScalar(KRPartFeatScalarOf(*this, params.GetIsoScalarID()), params.GetUsePerNodeScalarResultForCompute());
    if (!iso.pValues)
        return nullptr;
    const KRPartFeatScalarPick scalar =
        KRPartFeatIsoScalar(KRPartFeatScalarOf(*this, params.GetMapScalarID()), params.GetUsePerNodeScalarResultForMap());
    const KRPartFeatVectorPick vector =
        KRPartFeatIsoVector(KRPartFeatVectorOf(*this, params.GetMapVectorID()), params.GetUsePerNodeVectorResult());
    KRPartFeatScalarPick contour;
    const KRDataPartScalarResult* pContour = KRPartFeatScalarOf(*this, params.GetContourLinesID());
    if (KRPartFeatHasValues(pContour))
    {
        // Contours are read per element node or per node, so a result with another mapping, such
        // as ELEMENT_SURFACES, is asked for its node values.
        contour.mapping = pContour->GetResultMapping() == KRFEM_RESMAPPING_ELEMENT_NODES
                              ? KRFEM_RESMAPPING_ELEMENT_NODES
                              : KRFEM_RESMAPPING_NODES;
        contour.pValues = pContour->GetResults(contour.mapping);
    }
    // Declared in this scope so that interpolated nodes stay alive through the extraction call.
    zvl::ref<KRNodes> temporary;
    const KRNodes* pNodes = KRPartFeatShownNodes(*this, &temporary);
    if (!pNodes)
        return nullptr;
    const zvl::ref<zvl::Array<unsigned char>> flags = GetElementFlags();
    KRFeatureExtractionResult* pResult =
        m_pDataPart->ComputeIsoSurface(params, iso.mapping, scalar.mapping, vector.mapping, *pNodes, iso.pValues,
                                       KRPartFeatFlagsOf(flags), scalar.pValues, vector.pVectors, contour.mapping, contour.pValues);
    KRPartFeatStamp(*this, pResult);
    return pResult;
}

// Takes its picks by the same rules and switches as ComputeIsoSurface, so both read a given result
// alike; it has no contour lines. Here too, missing iso values end the call with null.
KRFeatureExtractionResult* KRPart::ComputeIsoVolume(const KRIsoVolumeParameters& params) const
{
    if (!m_pDataPart)
        return nullptr;
    const KRPartFeatScalarPick iso =
        KRPartFeatIsoScalar(KRPartFeatScalarOf(*this, params.GetIsoScalarID()), params.GetUsePerNodeScalarResultForCompute());
    if (!iso.pValues)
        return nullptr;
    const KRPartFeatScalarPick scalar =
        KRPartFeatIsoScalar(KRPartFeatScalarOf(*this, params.GetMapScalarID()), params.GetUsePerNodeScalarResultForMap());
    const KRPartFeatVectorPick vector =
        KRPartFeatIsoVector(KRPartFeatVectorOf(*this, params.GetMapVectorID()), params.GetUsePerNodeVectorResult());
    zvl::ref<KRNodes> temporary;
    const KRNodes* pNodes = KRPartFeatShownNodes(*this, &temporary);
    if (!pNodes)
        return nullptr;
    const zvl::ref<zvl::Array<unsigned char>> flags = GetElementFlags();
    KRFeatureExtractionResult* pResult =
        m_pDataPart->ComputeIsoVolume(params, iso.mapping, scalar.mapping, vector.mapping, *pNodes, iso.pValues,
                                      KRPartFeatFlagsOf(flags), scalar.pValues, vector.pVectors);
    KRPartFeatStamp(*this, pResult);
    return pResult;
}
