// Where a display part is and what its values span. Boxes come from the
// render vertex data (stored, refreshed on demand) or from the current
// nodes (their cached box); the current transformation is the user's
// attribute matrix applied after the part's own matrix. Ranges come from
// the model-side result data: its precomputed ranges, or, for the visible
// items only, one walk over the part's primitives. Values are read at
// indices taken from the render data and the element topology, so each is
// compared with the value count first: an index past the values (a surface
// start of -1, a face of 255, a mesh that does not match the result) adds
// nothing to the range.

#include "DisplayParts/KROPart.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataState.h"
#include "DataModel/KRODataVectorResult.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPartContourLines.h"
#include "DisplayParts/KROPartItemColors.h"
#include "DisplayParts/KROPartResults.h"
#include "Foundation/KRORange.h"
#include "DisplayModel/KROScalarAttributes.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlAssert.h"

namespace {

// The nodes a box is taken from: the displaced ones when the attributes show
// displacements and there are any. Writable, since the nodes compute their
// cached box on first use.
KRNodes* PartBoxesNodesShown(const KRPart& part)
{
    KRPart& writable = const_cast<KRPart&>(part);
    const KRFrameSetPartAttributes* pAttributes = part.GetPartAttributes();
    KRNodes* pDisplaced = writable.GetDisplacedNodes();
    if (pAttributes && pAttributes->GetPartAttributes().GetDisplacements() && pDisplaced)
        return pDisplaced;
    return writable.GetNodes();
}

} // namespace

// True means the caller has a matrix to apply; on false the output must not be used, and the exit
// for switched-off transformations leaves it unwritten.
bool KRPart::GetCurrentTransformationMatrix(KRMatrix4* pMatrix) const
{
    ZVL_ASSERT_RETURN(pMatrix, false);
    const KRFrameSetPartAttributes* pAttributes = GetPartAttributes();
    // Attributes that switch transformations off win over both matrices, so the part's own matrix
    // is ignored as well.
    if (pAttributes && !pAttributes->GetPartAttributes().GetTransformations())
        return false;
    if (pAttributes && pAttributes->GetTransformationMatrix(pMatrix))
    {
        if (m_pTransformationMatrix)
            *pMatrix *= *m_pTransformationMatrix;
        return true;
    }
    if (!pAttributes)
        pMatrix->LoadIdentity();
    if (!m_pTransformationMatrix)
        return false;
    *pMatrix = *m_pTransformationMatrix;
    return true;
}

// Rebuilds the part's own matrix for one state: the model's matrix, multiplied in list order by
// the matrices of the transformation results the generator has selected. Without a parent frame
// set or a state the previous matrix stays in place.
void KRPart::UpdateCurrentTransformationMatrix(KRDataState* pState)
{
    const KRFrameSet* pFrameSet = GetParentFrameSet();
    if (!pFrameSet || !pState)
        return;
    const KRFrameGenerator* pGenerator = pFrameSet->GetGenerator();
    const KRMatrix4* pDataMatrix = m_pDataPart ? m_pDataPart->GetTransformationMatrix() : nullptr;
    const KRIntArray* paiIDs = pGenerator ? &pGenerator->GetTransformationResultIDs() : nullptr;
    // With no results selected the model's matrix is passed on as it is, including null when the
    // part has none.
    if (!paiIDs || paiIDs->GetNumItems() == 0)
    {
        SetPartTransformationMatrix(pDataMatrix);
        return;
    }
    KRMatrix4 matrix;
    matrix.LoadIdentity();
    if (pDataMatrix)
        matrix = *pDataMatrix;
    // Each product goes on the right, so the order of the ids matters: a model matrix D with
    // results A and B gives D * A * B. A result without a matrix for this part is skipped and acts
    // as identity.
    for (int i = 0; i < paiIDs->GetNumItems(); ++i)
    {
        if (const KRMatrix4* pResultMatrix = pState->GetTransformationMatrix(GetID(), paiIDs->Get(i)))
            matrix *= *pResultMatrix;
    }
    SetPartTransformationMatrix(&matrix);
}

// A part without polygons has no box here, even if its nodes exist; GetNodesBoundingBox makes no
// such check.
bool KRPart::GetLocalBoundingBox(KRBox* pBox, bool bUseStoredBox) const
{
    ZVL_ASSERT_RETURN(pBox, false);
    if (GetNumPolygons() == 0)
        return false;
    if (bUseStoredBox)
    {
        // The stored box is only returned, not computed, so ComputeBoundingBox or SetBoundingBox
        // has to run before it is asked for.
        ZVL_ASSERT(!m_boundingBox.IsDirty());
        *pBox = m_boundingBox;
        return true;
    }
    KRNodes* pNodes = PartBoxesNodesShown(*this);
    return pNodes && pNodes->GetBoundingBox(pBox) != nullptr;
}

bool KRPart::GetBoundingBox(KRBox* pBox, bool bLocal, bool bUseStoredBox) const
{
    ZVL_ASSERT_RETURN(pBox, false);
    if (!GetLocalBoundingBox(pBox, bUseStoredBox))
        return false;
    KRMatrix4 matrix;
    // Having no current transformation is not a failure: the local box is then returned unchanged,
    // with true.
    if (!bLocal && GetCurrentTransformationMatrix(&matrix))
        pBox->Transform(matrix);
    return true;
}

bool KRPart::GetNodesBoundingBox(KRBox* pBox) const
{
    ZVL_ASSERT_RETURN(pBox, false);
    KRNodes* pNodes = PartBoxesNodesShown(*this);
    if (!pNodes || !pNodes->GetBoundingBox(pBox))
        return false;
    KRMatrix4 matrix;
    if (GetCurrentTransformationMatrix(&matrix))
        pBox->Transform(matrix);
    return true;
}

// Refreshes the stored box from the render vertices. Unless forced, a box that is not dirty is
// kept, so a caller that changed the vertices without marking the box dirty has to pass bForce.
// Without vertex data the box is reset and the result is false.
bool KRPart::ComputeBoundingBox(bool bForce)
{
    const KRVizDataVertices* pVertices = m_pVizDataVertices.p();
    if (!pVertices)
    {
        m_boundingBox.Reset();
        return false;
    }
    if (bForce || m_boundingBox.IsDirty())
    {
        // Add only enlarges a box, so the old extent has to go first or the box could never
        // shrink.
        m_boundingBox.Reset();
        if (pVertices->trianglesVertexArray())
            m_boundingBox.Add(KRZvlConvertApi::toKRBox(pVertices->trianglesBoundingBox()));
        // Triangles bring their own box, while line and point vertices are walked here; either
        // array may be null.
        for (const KRVizDataVertices::VertexArray* pArray :
             {pVertices->linesVertexArray.p(), pVertices->pointsVertexArray.p()})
        {
            if (!pArray)
                continue;
            zvl::BoundingBox box;
            box.add(*pArray);
            m_boundingBox.Add(KRZvlConvertApi::toKRBox(box));
        }
        // Cleared only after all the arrays are in, since GetLocalBoundingBox takes a box that is
        // not dirty as complete.
        m_boundingBox.SetDirty(false);
    }
    return true;
}

// Enlarges the stored box by the positions the vertices take at one animation factor. The box is
// not reset when vertices exist, so calls with different factors add up to a box around all those
// positions.
bool KRPart::ComputeShaderBasedModeShapeAnimationBoundingBox(float fFactor)
{
    const KRVizDataVertices* pVertices = m_pVizDataVertices.p();
    if (!pVertices)
    {
        m_boundingBox.Reset();
        return false;
    }
    const KRVizDataVertices::VertexArray* apPairs[3][2] = {
        {pVertices->trianglesVertexArray(), pVertices->undisplacedTrianglesVertexArray.p()},
        {pVertices->linesVertexArray.p(), pVertices->undisplacedLinesVertexArray.p()},
        {pVertices->pointsVertexArray.p(), pVertices->undisplacedPointsVertexArray.p()}};
    for (const auto& pair : apPairs)
    {
        // Interpolation needs both ends, so a kind of primitive without its undisplaced copy adds
        // nothing.
        if (!pair[0] || !pair[1])
            continue;
        ZVL_ASSERT(pair[0]->size() == pair[1]->size());
        const size_t n = std::min(pair[0]->size(), pair[1]->size());
        zvl::BoundingBox box;
        for (size_t i = 0; i < n; ++i)
        {
            const zvl::Vector3<float>& d = (*pair[0])[i];
            const zvl::Vector3<float>& u = (*pair[1])[i];
            // Linear from the undisplaced position u to the displaced d: factor 0 gives u, 1 gives
            // d, and negative factors swing to the other side. With u = 2, d = 5 and factor -1 the
            // result is 2 + 3 * -1 = -1.
            box.add(zvl::Vector3<float>(u.x() + (d.x() - u.x()) * fFactor, u.y() + (d.y() - u.y()) * fFactor,
                                        u.z() + (d.z() - u.z()) * fFactor));
        }
        m_boundingBox.Add(KRZvlConvertApi::toKRBox(box));
    }
    return true;
}

void KRPart::SetBoundingBox(const KRBox& box)
{
    ZVL_ASSERT(!box.IsDirty());
    m_boundingBox = box;
}

// Resolves the automatic type, so callers never get KR_FRINGES_AUTO back: item colors if the part
// has them, otherwise the result. A part without attributes shows the result.
KRFringesDisplayType KRPart::GetFringesDisplayType() const
{
    const KRFrameSetPartAttributes* pAttributes = GetPartAttributes();
    const KRFringesDisplayType type =
        pAttributes ? pAttributes->GetScalarAttributes().GetFringesType() : KR_FRINGES_RESULT;
    if (type == KR_FRINGES_AUTO)
        return m_pItemColors ? KR_FRINGES_ITEM_COLORS : KR_FRINGES_RESULT;
    return type;
}

// Tells which value array the fringes read. Node averages are per node whatever the result's own
// mapping is; item colors, or a missing result, give the unknown mapping.
KRFEMResultMappingType KRPart::GetFringesResultMapping() const
{
    const KRFringesDisplayType type = GetFringesDisplayType();
    if (type == KR_FRINGES_NODE_AVERAGE)
        return KRFEM_RESMAPPING_NODES;
    const KRDataPartScalarResult* pData = m_pScalarResult ? m_pScalarResult->GetDataScalarPart() : nullptr;
    if (type == KR_FRINGES_RESULT && pData)
        return pData->GetResultMapping();
    return KRFEM_RESMAPPING_UNKNOWN;
}

// Finds the value range of the result with this id, which may belong to the contour lines, the
// fringes or both. False means that no source matched, it has no values in the mapping used, or no
// valid range came out.
bool KRPart::GetScalarMinMax(const KRResultID& id, KRRealMinMax* pMinMax, bool bVisibleItems,
                             bool bCurrentMapping) const
{
    ZVL_ASSERT_RETURN(pMinMax, false);
    pMinMax->Reset();
    const KRDataPartScalarResult* pSource = nullptr;
    KRFEMResultMappingType mapping = KRFEM_RESMAPPING_NODES;
    if (m_pContourLines && m_pContourLines->GetID() == id)
        pSource = m_pContourLines->GetDataScalarPart();
    // Checked after the contour lines, so when both show the same id the fringes decide the source
    // and the mapping. Contour lines alone keep the per-node mapping.
    if (m_pScalarResult && m_pScalarResult->GetID() == id)
    {
        pSource = m_pScalarResult->GetDataScalarPart();
        mapping = GetFringesResultMapping();
    }
    const bool bNodeAverage = GetFringesDisplayType() == KR_FRINGES_NODE_AVERAGE && bCurrentMapping;
    if (bNodeAverage)
        mapping = KRFEM_RESMAPPING_NODES;
    if (!pSource || pSource->GetNumResults(mapping) == 0)
        return false;
    // The whole range is the result's record: values kept as the file's
    // floats need not be widened for it.
    if (!bVisibleItems)
    {
        *pMinMax = bNodeAverage ? pSource->GetNodeAverageMinMax() : pSource->GetMinMax(mapping);
        return pMinMax->IsValid(false);
    }
    const KRRealArray* paValues = pSource->GetResults(mapping);
    if (!paValues || paValues->GetNumItems() == 0)
        return false;

    const double* pdValues = paValues->GetDataPtr();
    const long long iNumValues = paValues->GetNumItems();
    // The index is 64-bit so that a surface start plus a face number cannot overflow before it is
    // compared with the count.
    auto addValue = [&](long long i) {
        if (i >= 0 && i < iNumValues)
            pMinMax->Update(pdValues[i], -1, false);
    };
    const KRDataFEMElements* pElements = m_pDataPart ? m_pDataPart->GetElements() : nullptr;
    const int iNumElements = pElements ? pElements->GetNumElements() : 0;
    const int iNumPolygons = GetNumPolygons();
    for (int p = 0; p < iNumPolygons; ++p)
    {
        if (mapping == KRFEM_RESMAPPING_ELEMENT || mapping == KRFEM_RESMAPPING_ELEMENT_SURFACES)
        {
            // Polygons lead back to their element through the source index; several polygons of
            // one element repeat its value, which does not change a minimum or maximum.
            const int iElement = GetSourceIndex(p);
            if (iElement < 0 || iElement >= iNumElements)
                continue;
            if (mapping == KRFEM_RESMAPPING_ELEMENT)
            {
                addValue(iElement);
                continue;
            }
            // No surface numbering (start -1) or no surface (255): no value.
            const int iSurfaceStart = pElements->GetElementSurfaceStart(iElement);
            const unsigned char ubSurface = GetSourceSubIndex(p);
            // Both parts are tested before adding, because the sum can hide a bad one: start -1
            // with face 3 gives 2, a valid index belonging to something else. A start of 12 with
            // face 3 reads value 15.
            if (iSurfaceStart >= 0 && ubSurface != 255)
                addValue((long long)iSurfaceStart + ubSurface);
            continue;
        }
        const int iNumCorners = GetNumPolygonVertices(p);
        for (int k = 0; k < iNumCorners; ++k)
        {
            if (mapping == KRFEM_RESMAPPING_NODES)
                addValue(GetPolygonNode(p, k));
            else if (mapping == KRFEM_RESMAPPING_ELEMENT_NODES && pElements)
                addValue(GetElementNodeFromPolygonNode(p, k));
        }
    }
    return pMinMax->IsValid(false);
}

bool KRPart::GetVectorMinMax(KRRealMinMax* pMinMax, const KRResultID& id) const
{
    ZVL_ASSERT_RETURN(pMinMax, false);
    pMinMax->Reset();
    bool bFound = false;
    for (int i = 0; i < m_apVectors.GetSize(); ++i)
    {
        const KRPartVectorResult* pVector = m_apVectors.GetAt(i);
        if (!pVector || pVector->GetID() != id || !pVector->GetDataVectorPart())
            continue;
        // Vectors sharing the id are merged into one range, which is why the reset comes before
        // the loop and not inside it.
        pMinMax->Update(pVector->GetDataVectorPart()->GetVectorMinMax(), true);
        if (pMinMax->IsValid(false))
            bFound = true;
    }
    return bFound;
}

// Measures displacement as the distance between the displaced and the original nodes, divided by
// the scale they were drawn with, so the range is in unscaled lengths.
bool KRPart::GetDisplacementMinMax(KRRealMinMax* pMinMax) const
{
    ZVL_ASSERT_RETURN(pMinMax, false);
    pMinMax->Reset();
    const KRNodes* pDisplaced = GetDisplacedNodes();
    if (!m_pNodes || !pDisplaced)
        return false;
    ZVL_ASSERT(m_pNodes->GetNumNodes() == pDisplaced->GetNumNodes());
    // The smaller count bounds the loop, so neither position array is read past its end if the two
    // differ.
    const int iNumNodes = std::min(m_pNodes->GetNumNodes(), pDisplaced->GetNumNodes());
    const KRDataPartDisplacements* pData = m_pDisplacements ? m_pDisplacements->GetDataPart() : nullptr;
    double dScale = pData ? pData->GetCurrentScaleFactor() : KR_UNDEFINED_REAL;
    // An undefined, zero or negative scale counts as 1, which also avoids dividing by zero. With a
    // scale of 10, a node drawn 5 away from its origin counts as 0.5.
    if (KRIsUndefined(dScale) || dScale <= 0.0)
        dScale = 1.0;
    const KRVector* pUndeformed = m_pNodes->GetNodePtr();
    const KRVector* pDisplacedPos = pDisplaced->GetNodePtr();
    for (int i = 0; i < iNumNodes; ++i)
        pMinMax->Update((pDisplacedPos[i] - pUndeformed[i]).Length() / dScale, i, false);
    return pMinMax->IsValid(false);
}
