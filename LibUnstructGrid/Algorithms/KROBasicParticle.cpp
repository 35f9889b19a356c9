// Face-to-face particle tracing.
//
// Strategy: a particle always knows its element and, when it sits on one,
// the face; a step only looks at that element: the velocity is interpolated
// (Shepard, over the element's nodes or the face's corners) at the particle,
// the ray along it is intersected with the element's other faces, and the
// exit face hands the particle to the element across it through the block's
// neighbour table. Nothing is searched over the block: a particle on a
// corner node or an edge picks among the elements that share it through the
// block's node adjacency, the only list a step may fill. Vertex lists live
// in fixed buffers on the stack, so a step allocates nothing else.
//
// Element and face data come from files: node indices outside the part's
// nodes give an empty vertex list, which the step reports as a failure, and
// nothing is read outside the arrays.

#include "Algorithms/KROBasicParticle.h"

#include "Foundation/KROBoundingBox.h"
#include "DataModel/KRODataFEMElements.h"
#include "Foundation/KROFEMElement.h"
#include "Foundation/KROGeometryMath.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMath.h"
#include "Foundation/KRONodes.h"
#include "Algorithms/KROParticleComputeStatus.h"
#include "Algorithms/KROParticlePartParams.h"
#include "Foundation/KROShepard.h"
#include "Foundation/KROVector.h"

#include "zvlAssert.h"

#include <cfloat>
#include <cmath>

namespace {

// The centre of the box of the element's nodes; false when the element has
// no usable node list.
bool ElementBoxCentre(const KRParticlePartParams& params, int iElement, KRVector* pCentre)
{
    // The pointers in params are used unchecked; the caller has to have tested params.IsValid().
    const KRDataFEMElements& block = *params.m_pElements;
    if (iElement < 0 || iElement >= block.GetNumElements())
        return false;
    const int* piNodes = block.GetElementNodes(iElement);
    const int iNumNodes = block.GetNumElementNodes(iElement);
    const int iNumPositions = params.m_pNodes->GetNumNodes();
    if (!piNodes || iNumNodes <= 0)
        return false;
    KRBox box;
    box.Reset();
    for (int i = 0; i < iNumNodes; ++i)
    {
        // One bad index rejects the whole element, because a box over part of its nodes would give
        // a misleading centre.
        if (piNodes[i] < 0 || piNodes[i] >= iNumPositions)
            return false;
        box.Add(params.m_pNodePositions[piNodes[i]]);
    }
    *pCentre = box.Center();
    return true;
}

// Whether the cyclic corner list holds a then b, or b then a, next to each
// other.
bool HasConsecutiveCorners(const int* piCorners, int iNumCorners, int a, int b)
{
    // The modulo closes the loop: in the list 4, 5, 6, 7 the pair 7, 4 counts as neighbours, while
    // 4, 6 does not. Both directions are accepted because elements sharing an edge may list it in
    // opposite order. An empty list never reaches the modulo.
    for (int k = 0; k < iNumCorners; ++k)
    {
        const int p = piCorners[k];
        const int q = piCorners[(k + 1) % iNumCorners];
        if ((p == a && q == b) || (p == b && q == a))
            return true;
    }
    return false;
}

} // namespace

// By default a particle on a face is interpolated from that face's corners alone; see
// GetElementOrSurfaceVerts.
KRBasicParticle::KRBasicParticle() : m_iInterpolationNorm(1), m_bSurfaceVertsOnly(true)
{
    SetMethodID(0);
}

KRBasicParticle::~KRBasicParticle() = default;

bool KRBasicParticle::UpdateAdditionalPartParams(const KRParticleComputeStatus& status,
                                                 KRParticlePartParams* pPartParams) const
{
    return KRParticleTraceMethod::UpdateAdditionalPartParams(status, pPartParams);
}

KRParticleTraceMethod* KRBasicParticle::Clone() const
{
    // The new object has method ID 0 from the constructor. If this object's ID differed, the check
    // in Copy would fail and the clone would keep the default settings.
    KRBasicParticle* pClone = new KRBasicParticle;
    pClone->Copy(this);
    return pClone;
}

void KRBasicParticle::Copy(const KRParticleTraceMethod* pOther)
{
    ZVL_ASSERT_RETURN(pOther, );
    ZVL_ASSERT_RETURN(GetMethodID() == pOther->GetMethodID(), );
    const KRBasicParticle* pBasic = dynamic_cast<const KRBasicParticle*>(pOther);
    // An object with the same ID but of another type leaves the settings as they are.
    if (!pBasic)
        return;
    m_iInterpolationNorm = pBasic->m_iInterpolationNorm;
    m_bSurfaceVertsOnly = pBasic->m_bSurfaceVertsOnly;
}

bool KRBasicParticle::Compare(const KRParticleTraceMethod* pOther) const
{
    ZVL_ASSERT_RETURN(pOther, false);
    if (!KRParticleTraceMethod::Compare(pOther))
        return false;
    const KRBasicParticle* pBasic = dynamic_cast<const KRBasicParticle*>(pOther);
    // A null cast, meaning another type behind an equal base, counts as different rather than as
    // an error.
    return pBasic && m_iInterpolationNorm == pBasic->m_iInterpolationNorm &&
           m_bSurfaceVertsOnly == pBasic->m_bSurfaceVertsOnly;
}

// ---------------------------------------------------------------------------
// Vertex lists

void KRBasicParticle::GetElementOrSurfaceVerts(const KRParticlePartParams& params,
                                               const KRParticleComputeStatus& status, int* piVerts,
                                               int* piNumVerts) const
{
    // On a face the four corners of a quad, say, replace the eight nodes of its hexahedron. Both
    // elements at a shared face then interpolate from the same nodes, so the velocity does not
    // jump when the particle passes from one to the other.
    if (status.m_iSurfaceIndex >= 0 && m_bSurfaceVertsOnly)
        GetSurfaceVerts(params, status.m_iElementIndex, status.m_iSurfaceIndex, piVerts, piNumVerts);
    else
        GetElementVerts(params, status.m_iElementIndex, piVerts, piNumVerts);
}

void KRBasicParticle::GetElementVerts(const KRParticlePartParams& params, int iElementIdx, int* piVerts,
                                      int* piNumVerts) const
{
    // The count is zeroed before the data is looked at and set last, so an early return reads as
    // "no vertices". piVerts needs room for KR_MAX_ELEMENT_NODES entries.
    ZVL_ASSERT_RETURN(piVerts, );
    ZVL_ASSERT_RETURN(piNumVerts, );
    *piNumVerts = 0;
    ZVL_ASSERT_RETURN(params.m_pElements && params.m_pNodes, );
    const KRDataFEMElements& block = *params.m_pElements;
    if (iElementIdx < 0 || iElementIdx >= block.GetNumElements())
        return;
    const int iNumNodes = block.GetNumElementNodes(iElementIdx);
    const int* piNodes = block.GetElementNodes(iElementIdx);
    if (iNumNodes <= 0 || !piNodes)
        return;
    // Too many for the buffer: the count alone tells the caller.
    if (iNumNodes > KR_MAX_ELEMENT_NODES)
    {
        *piNumVerts = iNumNodes;
        // piVerts is still unwritten here, so a caller has to compare the count with
        // KR_MAX_ELEMENT_NODES before it reads the list.
        return;
    }
    const int iNumPositions = params.m_pNodes->GetNumNodes();
    for (int i = 0; i < iNumNodes; ++i)
    {
        // One index outside the nodes voids the list: the count is still 0, and entries already
        // written are to be ignored.
        if (piNodes[i] < 0 || piNodes[i] >= iNumPositions)
            return;
        piVerts[i] = piNodes[i];
    }
    *piNumVerts = iNumNodes;
}

// Turns the face's corner numbers, which count within the element, into node indices of the part.
// In an element with the nodes 0, 1, 4, 3, 6, 7, 10, 9 the local corner 5 is node 7. As in
// GetElementVerts, a count of 0 means failure.
void KRBasicParticle::GetSurfaceVerts(const KRParticlePartParams& params, int iElementIdx, int iSurfaceIdx,
                                      int* piVerts, int* piNumVerts) const
{
    ZVL_ASSERT_RETURN(piVerts, );
    ZVL_ASSERT_RETURN(piNumVerts, );
    *piNumVerts = 0;
    // Negative indices are a caller's mistake and assert, whereas an element index past the block
    // just gives an empty list.
    ZVL_ASSERT_RETURN(iElementIdx >= 0, );
    ZVL_ASSERT_RETURN(iSurfaceIdx >= 0, );
    ZVL_ASSERT_RETURN(params.m_pElements && params.m_pNodes, );
    const KRDataFEMElements& block = *params.m_pElements;
    if (iElementIdx >= block.GetNumElements())
        return;
    const int iNumElementVerts = block.GetNumElementNodes(iElementIdx);
    if (iNumElementVerts <= 0)
        return;
    ZVL_ASSERT_RETURN(iNumElementVerts < KR_MAX_ELEMENT_NODES, );
    const int* piNodes = block.GetElementNodes(iElementIdx);
    if (!piNodes)
        return;

    const unsigned char* pubLocal = nullptr;
    int iNumCorners = 0;
    const KRFEMElementType type = block.GetElementType(iElementIdx);
    // A polyhedron's faces differ from element to element, so the block supplies them; other types
    // take theirs from a table by element type.
    if (type == KRFEM_POLYHEDRONS)
    {
        unsigned char ubNumNodes = 0;
        pubLocal = block.GetPolyhedronFaceLocalNodes(iElementIdx, static_cast<unsigned char>(iSurfaceIdx), &ubNumNodes);
        iNumCorners = pubLocal ? ubNumNodes : 0;
    }
    else
    {
        // The table takes an unsigned char, where 256 would wrap to face 0; larger indices
        // therefore become a null surface and assert.
        const KRFEMElementSurface* pSurf =
                iSurfaceIdx < 255 ? KRFEMGetElementFirstOrderSurface(type, static_cast<unsigned char>(iSurfaceIdx))
                                  : nullptr;
        ZVL_ASSERT_RETURN(pSurf, );
        pubLocal = pSurf->aubNodes;
        iNumCorners = pSurf->ubNumNodes;
    }
    const int iNumPositions = params.m_pNodes->GetNumNodes();
    for (int i = 0; i < iNumCorners; ++i)
    {
        // Two checks are needed: the local number has to lie within the element's node list before
        // it is used to read it, and the node found there has to lie within the part's nodes.
        if (pubLocal[i] >= iNumElementVerts)
            return;
        const int iNode = piNodes[pubLocal[i]];
        if (iNode < 0 || iNode >= iNumPositions)
            return;
        piVerts[i] = iNode;
    }
    *piNumVerts = iNumCorners;
}

// ---------------------------------------------------------------------------
// Values at a point

void KRBasicParticle::Interpolate(const KRParticlePartParams& params, const int* piVerts, int iNumVerts,
                                  const KRVector& point, const double* pfScalars, const KRVector* pVectors,
                                  double* pfScalar, KRVector* pVector) const
{
    KRShepard3D(params.m_pNodePositions, piVerts, iNumVerts, pfScalars, pVectors, m_iInterpolationNorm, &point,
                pfScalar, pVector);
}

bool KRBasicParticle::InterpolateMapValues(const KRParticlePartParams& params, const KRParticleComputeStatus& status,
                                           double* pfScalar, KRVector* pVector) const
{
    ZVL_ASSERT(params.IsValid());
    // The test is repeated because the assertion does not return by itself.
    if (!params.IsValid())
        return false;
    int aiVerts[KR_MAX_ELEMENT_NODES];
    int iNumVerts = 0;
    GetElementOrSurfaceVerts(params, status, aiVerts, &iNumVerts);
    // Covers both failures of the vertex lookup: 0 for unusable data, and a count above the limit,
    // for which aiVerts holds nothing.
    if (iNumVerts < 1 || iNumVerts > KR_MAX_ELEMENT_NODES)
        return false;
    // The source arrays follow the outputs asked for: ComputeMapScalar passes no vector output and
    // so gets no vectors read, and ComputeMapVector the reverse.
    Interpolate(params, aiVerts, iNumVerts, status.m_position, pfScalar ? params.m_pfMapScalars : nullptr,
                pVector ? params.m_pMapVectors : nullptr, pfScalar, pVector);
    return true;
}

double KRBasicParticle::ComputeMapScalar(const KRParticlePartParams& partParams,
                                         const KRParticleComputeStatus& status) const
{
    double fValue = 0.0;
    // DBL_MAX marks a failed lookup, since 0 is a possible map value.
    return InterpolateMapValues(partParams, status, &fValue, nullptr) ? fValue : DBL_MAX;
}

KRVector KRBasicParticle::ComputeMapVector(const KRParticlePartParams& partParams,
                                           const KRParticleComputeStatus& status) const
{
    KRVector value(0.0, 0.0, 0.0);
    return InterpolateMapValues(partParams, status, nullptr, &value) ? value : KR_UNDEFINED_VECTOR;
}

KRVector KRBasicParticle::ComputeOrientation(const KRParticlePartParams&, const KRParticleComputeStatus&) const
{
    return KR_UNDEFINED_VECTOR;
}

// ---------------------------------------------------------------------------
// One step

bool KRBasicParticle::ComputePoint(const KRParticlePartParams& partParams, bool bBackward,
                                   const KRParticleComputeStatus& inStatus, KRParticleComputeStatus* pOutStatus,
                                   KRVector* pVelocity) const
{
    // Returns false when the step could not be evaluated and true otherwise, even if the particle
    // stopped or found no way on; m_eStatus tells those cases apart. The order matters: velocity
    // at the old position, move, time, map scalar at the new position, and last the change of
    // element.
    ZVL_ASSERT_RETURN(pOutStatus, false);
    ZVL_ASSERT(partParams.IsValid());
    *pOutStatus = inStatus;
    // The face is cleared here but still read from inStatus below, so the two arguments must not
    // be the same object.
    pOutStatus->m_iSurfaceIndex = -1;
    if (!partParams.IsValid())
        return false;

    int aiVerts[KR_MAX_ELEMENT_NODES];
    int iNumVerts = 0;
    GetElementOrSurfaceVerts(partParams, inStatus, aiVerts, &iNumVerts);
    if (iNumVerts < 1 || iNumVerts > KR_MAX_ELEMENT_NODES)
        return false;
    KRVector velocity(0.0, 0.0, 0.0);
    Interpolate(partParams, aiVerts, iNumVerts, inStatus.m_position, nullptr, partParams.m_pNodeVectors, nullptr,
                &velocity);
    // The caller gets the velocity of the field itself; tracing backward turns only the direction.
    if (pVelocity)
        *pVelocity = velocity;
    const double fSquaredSpeed = velocity * velocity;
    // Comparing squares saves the root, and with a limit of zero or more it also keeps the
    // division by fSpeed below from seeing zero. A stopped particle keeps its position, time and
    // map scalar but no longer has a face.
    if (fSquaredSpeed <= partParams.m_fMinSquaredSpeed)
    {
        pOutStatus->m_eStatus = KR_PARTICLE_STOPPED;
        return true;
    }
    const double fSpeed = std::sqrt(fSquaredSpeed);
    KRVector direction = velocity / fSpeed;
    if (bBackward)
        direction = -direction;

    ComputeNewPosition(partParams, direction, inStatus, pOutStatus);

    // The velocity at the start is taken to hold over the whole step: a move of 0.5 at speed 2
    // lasts 0.25, so a backward step from time 1 ends at 0.75. If no exit was found the position
    // is unchanged and the time stays.
    const double fDuration = (pOutStatus->m_position - inStatus.m_position).Length() / fSpeed;
    pOutStatus->m_fTime = bBackward ? inStatus.m_fTime - fDuration : inStatus.m_fTime + fDuration;

    // The output status still names the element just crossed and its exit face, so the list is
    // read anew for the place reached. Without a move the face is -1 and the whole element is
    // used.
    GetElementOrSurfaceVerts(partParams, *pOutStatus, aiVerts, &iNumVerts);
    if (iNumVerts < 1 || iNumVerts > KR_MAX_ELEMENT_NODES)
        return false;
    double fMapScalar = 0.0;
    Interpolate(partParams, aiVerts, iNumVerts, pOutStatus->m_position, partParams.m_pfMapScalars, nullptr,
                &fMapScalar, nullptr);
    // Otherwise the value copied from inStatus stays.
    if (pOutStatus->m_mapScalarID.iID >= 0 && partParams.m_pfMapScalars)
        pOutStatus->m_fMapScalar = fMapScalar;

    // Comes last because it may set the element to -1 when the particle leaves the part; the
    // vertex lookup above would then fail and the finished step would be reported as an error.
    if (pOutStatus->m_eStatus == KR_PARTICLE_MOVED && pOutStatus->m_iSurfaceIndex >= 0)
        FindNeighbourElement(partParams, pOutStatus);
    return true;
}

bool KRBasicParticle::StartNewPosition(const KRParticlePartParams& params, const KRVector& direction,
                                       const KRParticleComputeStatus& inStatus, KRParticleComputeStatus* pOutStatus,
                                       int* piElement, int* piSurface) const
{
    ZVL_ASSERT_RETURN(params.IsValid(), false);
    ZVL_ASSERT_RETURN(pOutStatus, false);
    // The step counts as failed until ComputeNewPosition has found an exit face and overwrites
    // this.
    pOutStatus->m_eStatus = KR_PARTICLE_NO_POSITION;

    *piElement = inStatus.m_iElementIndex;
    *piSurface = inStatus.m_iSurfaceIndex;
    // A particle inside an element, with no face, simply starts there. One on a face may have to
    // go on in another element, which UpdateBouncingParticle picks; it also gives -1 where the way
    // leads out of the part.
    if (*piSurface >= 0)
    {
        UpdateBouncingParticle(params, inStatus, direction, piElement, piSurface);
        if (*piElement < 0 || *piSurface < 0)
            return false;
    }
    return true;
}

void KRBasicParticle::ComputeNewPosition(const KRParticlePartParams& params, const KRVector& direction,
                                         const KRParticleComputeStatus& inStatus,
                                         KRParticleComputeStatus* pOutStatus) const
{
    int iElement = -1;
    int iSurface = -1;
    if (!StartNewPosition(params, direction, inStatus, pOutStatus, &iElement, &iSurface))
        return;
    KRVector position = inStatus.m_position;
    // iSurface goes in as the face to leave out and comes back as the exit face, or -1. Position
    // is a local copy, so without an exit the output keeps the old one.
    ComputeElementIntersection(params, iElement, direction, &position, &iSurface);
    if (iSurface < 0)
        return;
    pOutStatus->m_position = position;
    // The element crossed, which after a change on a corner, edge or face need not be the one in
    // inStatus.
    pOutStatus->m_iElementIndex = iElement;
    pOutStatus->m_iSurfaceIndex = iSurface;
    pOutStatus->m_eStatus = KR_PARTICLE_MOVED;
}

// ---------------------------------------------------------------------------
// Faces, corners and edges

void KRBasicParticle::FindNeighbourElement(const KRParticlePartParams& params,
                                           KRParticleComputeStatus* pOutStatus) const
{
    ZVL_ASSERT_RETURN(params.IsValid(), );
    ZVL_ASSERT_RETURN(pOutStatus, );
    pOutStatus->m_eStatus = KR_PARTICLE_NO_POSITION;
    // Outputs that the lookup may leave unwritten start at "none"; a failed
    // lookup leaves the status at 4 and the location as it was, so a block
    // without neighbour information ends the step instead of sending the
    // particle to an arbitrary element.
    int iNewElmt = -1;
    int iNewSurf = -1;
    const bool bFound = params.m_pElements->GetNeighbour(pOutStatus->m_iElementIndex, pOutStatus->m_iSurfaceIndex,
                                                         &iNewElmt, &iNewSurf);
    ZVL_ASSERT_AS(bFound, "params.m_pElements->GetNeighbour(pOutStatus->m_iElementIndex, "
                          "pOutStatus->m_iSurfaceIndex, &iNewElmt, &iNewSurf)");
    if (!bFound)
        return;
    // Both indices change together, because a face number has meaning only within its element: the
    // same face usually has another number seen from the other side.
    pOutStatus->m_iElementIndex = iNewElmt;
    pOutStatus->m_iSurfaceIndex = iNewSurf;
    // A successful lookup with a negative element means that nothing lies across the face, which
    // ends the trace at the boundary; a failed lookup has already returned with
    // KR_PARTICLE_NO_POSITION.
    pOutStatus->m_eStatus = iNewElmt < 0 ? KR_PARTICLE_LEFT_PART : KR_PARTICLE_MOVED;
}

// Picks the element a particle on a face moves on in, and the face of that element it sits on.
// There are three cases: on a corner node, on an edge, or inside the face. Both outputs stay -1
// when no element can be given.
void KRBasicParticle::UpdateBouncingParticle(const KRParticlePartParams& params,
                                             const KRParticleComputeStatus& inStatus, const KRVector& direction,
                                             int* piNewElement, int* piNewSurface) const
{
    ZVL_ASSERT_RETURN(params.IsValid(), );
    ZVL_ASSERT_RETURN(piNewElement, );
    ZVL_ASSERT_RETURN(piNewSurface, );
    *piNewElement = -1;
    *piNewSurface = -1;
    const int iElement = inStatus.m_iElementIndex;
    const int iSurface = inStatus.m_iSurfaceIndex;
    int aiCorners[KR_MAX_ELEMENT_NODES];
    int iNumCorners = 0;
    GetSurfaceVerts(params, iElement, iSurface, aiCorners, &iNumCorners);
    // Fewer than three corners span no plane; an unusable face also ends here with its count of 0.
    if (iNumCorners < 3)
        return;
    const KRVector* pPositions = params.m_pNodePositions;
    const KRVector& position = inStatus.m_position;

    // Corners are tested before edges, since a corner also lies on two edges and would be taken
    // for one of them, leaving out elements that touch only the node.
    int iCornerNode = -1;
    for (int k = 0; k < iNumCorners && iCornerNode < 0; ++k)
        if (KRVectorsEqual(pPositions[aiCorners[k]], position))
            iCornerNode = aiCorners[k];
    int iEdgeA = -1;
    int iEdgeB = -1;
    // Not entered once a corner is found; the modulo adds the edge from the last corner back to
    // the first.
    for (int k = 0; k < iNumCorners && iCornerNode < 0 && iEdgeA < 0; ++k)
    {
        const int a = aiCorners[k];
        const int b = aiCorners[(k + 1) % iNumCorners];
        if (KRPointOnLineSegment(pPositions[a], pPositions[b], position))
        {
            iEdgeA = a;
            iEdgeB = b;
        }
    }

    if (iCornerNode < 0 && iEdgeA < 0)
    {
        // Inside the face: on across it when moving outwards, else on into
        // its own element.
        KRVector normal;
        KRComputePolygonNormal(aiCorners, iNumCorners, pPositions, &normal);
        // Relies on the corner order giving a normal that points out of the element. With normal
        // (1, 0, 0) the direction (0.6, 0.8, 0) gives 0.6 and crosses; a direction within the face
        // gives 0 and stays.
        if (normal * direction > 0.0)
        {
            // The lookup overwrites element and face, so it works on a copy.
            KRParticleComputeStatus across = inStatus;
            FindNeighbourElement(params, &across);
            if (across.m_eStatus == KR_PARTICLE_NO_POSITION)
                return;
            *piNewElement = across.m_iElementIndex;
            *piNewSurface = across.m_iSurfaceIndex;
        }
        else
        {
            *piNewElement = iElement;
            *piNewSurface = iSurface;
        }
        return;
    }

    // On a corner node or an edge: the element sharing it that lies farthest
    // along the direction, by its box centre.
    KRIntArray aiCandidates;
    // Where no element is found the list stays empty and no neighbour is
    // taken below.
    if (iCornerNode >= 0)
        static_cast<void>(params.m_pElements->GetElementsFromNode(iCornerNode, &aiCandidates));
    else
        static_cast<void>(params.m_pElements->GetElementsFromEdge(iEdgeA, iEdgeB, &aiCandidates));
    int iBest = -1;
    // Starts below any real score, so a candidate behind the particle can still win when there is
    // none ahead.
    double fBestScore = -DBL_MAX;
    for (int i = 0; i < aiCandidates.GetNumItems(); ++i)
    {
        const int iCandidate = aiCandidates.Get(i);
        KRVector centre;
        if (!ElementBoxCentre(params, iCandidate, &centre))
            continue;
        // Distance from the particle to the centre, measured along the direction. At (1, 0, 0)
        // moving along +x, centres at x = 0.5 and x = 1.5 score -0.5 and 0.5, so the second is
        // taken. On a tie the earlier candidate stays.
        const double fScore = direction * (centre - position);
        if (fScore > fBestScore)
        {
            fBestScore = fScore;
            iBest = iCandidate;
        }
    }
    if (iBest < 0)
        return;

    // The chosen element needs a face that touches the corner or edge, as the particle's location
    // is given by element and face. The first such face is taken, and ComputeElementIntersection
    // will leave it out.
    const int iNumSurfaces = params.m_pElements->GetNumElementSurfaces(iBest);
    for (int s = 0; s < iNumSurfaces && s < 255; ++s)
    {
        // Overwrites aiCorners, which is fine because the corner or edge was kept as node indices.
        GetSurfaceVerts(params, iBest, s, aiCorners, &iNumCorners);
        bool bHolds = false;
        if (iCornerNode >= 0)
        {
            for (int k = 0; k < iNumCorners && !bHolds; ++k)
                bHolds = aiCorners[k] == iCornerNode;
        }
        else
        {
            // Holding both nodes is not enough: on a quad they could be opposite corners, which
            // form no edge of it.
            bHolds = HasConsecutiveCorners(aiCorners, iNumCorners, iEdgeA, iEdgeB);
        }
        if (bHolds)
        {
            *piNewElement = iBest;
            *piNewSurface = s;
            return;
        }
    }
}

void KRBasicParticle::ComputeElementIntersection(const KRParticlePartParams& params, int iElementIdx,
                                                 const KRVector& direction, KRVector* pInOutPos,
                                                 int* piInOutSurfaceIdx) const
{
    ZVL_ASSERT_RETURN(params.IsValid(), );
    ZVL_ASSERT_RETURN(pInOutPos, );
    ZVL_ASSERT_RETURN(piInOutSurfaceIdx, );
    // On input the face the particle sits on, which is skipped so that the ray does not end where
    // it starts; -1 skips none. From the next line on it is the output, with -1 for no exit.
    const int iExcluded = *piInOutSurfaceIdx;
    *piInOutSurfaceIdx = -1;
    const KRDataFEMElements& block = *params.m_pElements;
    if (iElementIdx < 0 || iElementIdx >= block.GetNumElements())
        return;
    const int iNumSurfaces = block.GetNumElementSurfaces(iElementIdx);
    if (iNumSurfaces < 3)
        return;
    const KRVector* pPositions = params.m_pNodePositions;
    // Kept apart because *pInOutPos is overwritten with the hit.
    const KRVector origin = *pInOutPos;
    int aiCorners[KR_MAX_ELEMENT_NODES];
    int iNumCorners = 0;

    // The face polygon the ray leaves by.
    for (int s = 0; s < iNumSurfaces && s < 255; ++s)
    {
        if (s == iExcluded)
            continue;
        GetSurfaceVerts(params, iElementIdx, s, aiCorners, &iNumCorners);
        if (iNumCorners < 3)
            continue;
        KRVector hit;
        double t = 0.0;
        // Hits at or behind the origin are ignored. The first hit ahead is taken without comparing
        // distances, which is enough for a convex element, since a ray from inside leaves it once.
        if (KRRayIndexedPolygonIntersect(pPositions, aiCorners, iNumCorners, origin, direction, &hit, &t) && t > 0.0)
        {
            *pInOutPos = hit;
            *piInOutSurfaceIdx = s;
            return;
        }
    }

    // Missed every polygon (a ray along an edge or through a corner): a
    // face plane hit on one of the face's edges, else the face the particle
    // already lies in that faces the direction most.
    int iZeroFace = -1;
    double fBestScore = -DBL_MAX;
    for (int s = 0; s < iNumSurfaces && s < 255; ++s)
    {
        if (s == iExcluded)
            continue;
        GetSurfaceVerts(params, iElementIdx, s, aiCorners, &iNumCorners);
        if (iNumCorners < 3)
            continue;
        KRVector normal;
        KRComputePolygonNormal(aiCorners, iNumCorners, pPositions, &normal);
        KRVector hit;
        double t = 0.0;
        if (!KRPlaneRayIntersect(normal, pPositions[aiCorners[0]], origin, direction, &hit, &t))
            continue;
        // The plane is hit clearly ahead. The inside of the polygon was tried in the first pass,
        // so now the hit counts if it lies on one of the edges, where rounding can make the
        // polygon test miss.
        if (t > 0.0 && !KRFeqZero(t))
        {
            for (int k = 0; k < iNumCorners; ++k)
            {
                if (KRPointOnLineSegment(pPositions[aiCorners[k]], pPositions[aiCorners[(k + 1) % iNumCorners]], hit))
                {
                    *pInOutPos = hit;
                    *piInOutSurfaceIdx = s;
                    return;
                }
            }
        }
        else if (KRFeqZero(t))
        {
            // The particle is already in this face's plane. The face whose normal agrees best with
            // the direction wins: 0.8 beats 0.3. It is used only if no edge is hit in the whole
            // loop, and the position then stays, so the step has no length but still leads to the
            // neighbour.
            const double fScore = normal * direction;
            if (fScore > fBestScore)
            {
                fBestScore = fScore;
                iZeroFace = s;
            }
        }
    }
    *piInOutSurfaceIdx = iZeroFace;
}
