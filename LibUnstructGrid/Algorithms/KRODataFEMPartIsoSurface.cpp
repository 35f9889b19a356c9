// A part's share of an isosurface. Values per node or element node cut
// through the elements with an iso-value intersector (the part's
// intersection surface); values per element are constant inside an element,
// so the surface is made of the faces between neighbours whose values lie on
// opposite sides of the iso value. Undefined values (DBL_MAX) mark elements
// without a value: such a face is no part of the surface on either path.
// Members of KRDataFEMPart, defined here beside the intersectors that they
// drive (as KRODataFEMPartIntersect.cpp).

#include "DataModel/KRODataFEMPart.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "Foundation/KROGeometryMath.h"
#include "DataModel/KROIsecSurfBuffer.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Algorithms/KROSurfaceIntersector.h"
#include "Foundation/KROVectorArray.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlAssert.h"

#include <memory>
#include <unordered_set>
#include <vector>

// Returns a new object that the caller owns, or null when the part has no nodes, the field is
// empty or the intersector path fails. The per-element path reports no failure: where no face
// qualifies, the result comes back non-null but without triangles, so a non-null answer does not
// prove that there is a surface. Contour values reach the intersector only.
KRFeatureExtractionResult* KRDataFEMPart::ComputeIsoSurface(
    const KRIsoSurfaceParameters& params, KRFEMResultMappingType computeScalarMapping,
    KRFEMResultMappingType mapScalarMapping, KRFEMResultMappingType vectorMapping, const KRNodes& nodes,
    const KRRealArray* pafIsoSclField, const unsigned char* pubElementFlags, const KRRealArray* pafScalars,
    const KRVectorArray* paVectors, KRFEMResultMappingType contourMapping, const KRRealArray* pafContours) const
{
    ZVL_ASSERT_RETURN(pafIsoSclField, nullptr);
    if (!m_pNodes || pafIsoSclField->GetNumItems() == 0 || !nodes.GetNodeArray())
        return nullptr;
    // Without map scalars the intersector carries the iso field itself. The per-element call below
    // gets pafScalars as it stands, so on that path a null means that no scalars are stored.
    const KRRealArray* pafMapped = pafScalars ? pafScalars : pafIsoSclField;
    std::unique_ptr<KRFeatureExtractionResult> pResult(new KRFeatureExtractionResult);
    if (computeScalarMapping == KRFEM_RESMAPPING_ELEMENT)
    {
        ComputePerElementIsoSurface(pResult.get(), params, computeScalarMapping, mapScalarMapping, vectorMapping, nodes,
                                    pafIsoSclField, pubElementFlags, pafScalars, paVectors);
    }
    else
    {
        KRIsoSurfaceIntersector intersector(params, pafIsoSclField, pafMapped, computeScalarMapping, mapScalarMapping,
                                            paVectors, vectorMapping, pafContours, contourMapping,
                                            nodes.GetNodeArray(), nodes.GetBoundingBox());
        unsigned char ubMask = 0;
        unsigned char ubCriterion = 0;
        params.GetElementVisibleMask(&ubMask, &ubCriterion);
        if (!ComputeIntersectionSurface(pResult.get(), &intersector, pubElementFlags, ubMask, ubCriterion))
            return nullptr;
    }
    pResult->ComputeNodeAverageValues();
    // Iso and mapped scalar are the same result, so the mapped value is the same all over the
    // surface.
    if (params.GetIsoScalarID() == params.GetMapScalarID())
        pResult->SetMapScalarResultAllEqual();
    return pResult.release();
}

namespace {

// The value at an index, undefined outside the array.
double ValueAt(const KRRealArray* pa, int i)
{
    // The lower test also catches the -2 of CornerValueIndex, so a mapping that is not read gives
    // undefined values instead of a read before the array.
    return (pa && i >= 0 && i < pa->GetNumItems()) ? pa->GetDataPtr()[i] : KR_UNDEFINED_REAL;
}

// Vector counterpart of ValueAt with the same bounds rule: a missing value becomes an undefined
// vector, and the caller can push one entry per corner regardless.
KRVector VectorAt(const KRVectorArray* pa, int i)
{
    return (pa && i >= 0 && i < pa->GetNumItems()) ? pa->GetDataPtr()[i] : KR_UNDEFINED_VECTOR;
}

// The index of the value of one triangle corner under a mapping; -2 for a
// mapping the per-element path does not read.
int CornerValueIndex(KRFEMResultMappingType mapping, const KRDataFEMElements& elements, int e, int iNode)
{
    switch (mapping)
    {
        case KRFEM_RESMAPPING_ELEMENT: return e;
        // iNode is a node index of the part, while these values are stored per element and node,
        // so the slot depends on e as well: two elements that share a node can give it different
        // values.
        case KRFEM_RESMAPPING_ELEMENT_NODES: return elements.GetElementNodeFromElementAndNodeIndex(e, iNode);
        case KRFEM_RESMAPPING_NODES: return iNode;
        default: return -2;
    }
}

} // namespace

// Collects loose triangles first, with three positions of their own each, and keeps sources,
// scalars and vectors in the same triangle order; only then are corners joined and the arrays
// handed to pExtRes. Whatever is pushed for a triangle must keep that order, as nothing else links
// the arrays.
void KRDataFEMPart::ComputePerElementIsoSurface(KRFeatureExtractionResult* pExtRes,
                                                const KRIsoSurfaceParameters& params,
                                                KRFEMResultMappingType computeScalarMapping,
                                                KRFEMResultMappingType mapScalarMapping,
                                                KRFEMResultMappingType vectorMapping, const KRNodes& nodes,
                                                const KRRealArray* pafIsoSclField,
                                                const unsigned char* pubElementFlags, const KRRealArray* pafScalars,
                                                const KRVectorArray* paVectors) const
{
    ZVL_ASSERT_RETURN(pExtRes, );
    ZVL_ASSERT(computeScalarMapping == KRFEM_RESMAPPING_ELEMENT);
    if (!m_pElements || !pafIsoSclField)
        return;
    unsigned char ubMask = 0;
    unsigned char ubCriterion = 0;
    params.GetElementVisibleMask(&ubMask, &ubCriterion);
    const double fIso = params.GetIsoScalarValue();
    const bool bSameResult = params.GetIsoScalarID() == params.GetMapScalarID();
    const int iNumNodes = nodes.GetNumNodes();
    const KRVector* pPositions = nodes.GetNodeArray() ? nodes.GetNodeArray()->GetDataPtr() : nullptr;
    const KRDataFEMElements& elements = *m_pElements;
    const int n = elements.GetNumElements();
    // An element takes part when its masked flags equal the criterion: with mask 3 and criterion
    // 1, flags 5 pass (5 & 3 = 1) and flags 3 do not. Without flags all elements take part. Both
    // sides of a face must pass.
    auto visible = [&](int e) { return !pubElementFlags || (pubElementFlags[e] & ubMask) == ubCriterion; };

    std::vector<KRVector> positions;
    std::vector<int> sources;
    std::vector<double> scalars;
    std::vector<KRVector> vectors;
    std::unordered_set<unsigned long long> emitted;
    KRIntArray aiFace;
    bool bReportedScalarMapping = false;
    bool bReportedVectorMapping = false;

    for (int e = 0; e < n; ++e)
    {
        if (!visible(e))
            continue;
        const double fValue = ValueAt(pafIsoSclField, e);
        const int iNumFaces = elements.GetNumElementSurfaces(e);
        // The limit of 255 keeps the cast of s to unsigned char below from wrapping around.
        for (int s = 0; s < iNumFaces && s < 255; ++s)
        {
            int iNeighbour = -1;
            if (!elements.GetNeighbour(e, s, &iNeighbour) || iNeighbour < 0 || iNeighbour >= n ||
                !visible(iNeighbour))
                continue;
            const double fOther = ValueAt(pafIsoSclField, iNeighbour);
            // An undefined value is no value: the element has none, so the
            // face between it and a defined one is not where the field
            // crosses the iso value.
            if (KRIsUndefined(fValue) || KRIsUndefined(fOther))
                continue;
            // Both comparisons are strict: for iso value 5, neighbours with 3 and 8 give a face,
            // neighbours with 5 and 8 do not. A NaN fails each comparison and gives no face
            // either.
            if (!((fValue > fIso && fOther < fIso) || (fValue < fIso && fOther > fIso)))
                continue;
            // The smaller index goes into the high half, so elements 2 and 7 make the same key
            // whether the loop stands at 2 or at 7, and the second visit is skipped.
            const unsigned long long key = (static_cast<unsigned long long>(std::min(e, iNeighbour)) << 32) |
                                           static_cast<unsigned int>(std::max(e, iNeighbour));
            if (!emitted.insert(key).second)
                continue;
            if (!elements.GetElementSurface(e, static_cast<unsigned char>(s), &aiFace))
                continue;
            const int* piFace = aiFace.GetDataPtr();
            const int iFaceNodes = aiFace.GetNumItems();
            // All nodes of the face are checked before anything is pushed; a bad index found
            // halfway would otherwise leave the parallel arrays with part of a face.
            bool bReadable = pPositions != nullptr;
            for (int k = 0; k < iFaceNodes && bReadable; ++k)
                bReadable = piFace[k] >= 0 && piFace[k] < iNumNodes;
            if (!bReadable)
                continue;
            // Fan around the first node: a face with nodes 10, 11, 12, 13 gives (10, 11, 12) and
            // (10, 12, 13). Fewer than three nodes give nothing.
            for (int k = 0; k + 2 < iFaceNodes; ++k)
            {
                const int aiCorners[3] = {piFace[0], piFace[k + 1], piFace[k + 2]};
                for (int c : aiCorners)
                    positions.push_back(pPositions[c]);
                // The triangle belongs to the element the loop stands at, and its mapped values
                // are read from that element too, not from the neighbour.
                sources.push_back(e);
                if (pafScalars)
                {
                    // One value per triangle for a per-element mapping, otherwise one per corner.
                    const int iCount = mapScalarMapping == KRFEM_RESMAPPING_ELEMENT ? 1 : 3;
                    for (int c = 0; c < iCount; ++c)
                    {
                        // The values of both neighbours lie off the iso value, so neither would be
                        // right on the surface; the iso value itself is stored.
                        if (bSameResult)
                        {
                            scalars.push_back(fIso);
                            continue;
                        }
                        const int i = CornerValueIndex(mapScalarMapping, elements, e, aiCorners[c]);
                        // Reported once per call, not for each corner. The undefined value is
                        // still pushed below, so the count stays in step with the triangles.
                        if (i == -2 && !bReportedScalarMapping)
                        {
                            bReportedScalarMapping = true;
                            ZVL_ASSERT(mapScalarMapping == KRFEM_RESMAPPING_NODES);
                        }
                        scalars.push_back(ValueAt(pafScalars, i));
                    }
                }
                if (paVectors)
                {
                    const int iCount = vectorMapping == KRFEM_RESMAPPING_ELEMENT ? 1 : 3;
                    for (int c = 0; c < iCount; ++c)
                    {
                        const int i = CornerValueIndex(vectorMapping, elements, e, aiCorners[c]);
                        if (i == -2 && !bReportedVectorMapping)
                        {
                            bReportedVectorMapping = true;
                            ZVL_ASSERT(vectorMapping == KRFEM_RESMAPPING_NODES);
                        }
                        vectors.push_back(VectorAt(paVectors, i));
                    }
                }
            }
        }
    }
    // Leaves pExtRes untouched, so its arrays are not set to empty ones.
    if (sources.empty())
        return;

    // Each corner starts as its own vertex before coincident ones are joined through the indices.
    // The count is not reduced afterwards: all positions are stored, so any index below
    // iNumCorners stays valid, and with a per-node mapping value i still belongs to vertex i.
    const int iNumCorners = static_cast<int>(positions.size());
    std::vector<int> indices(positions.size());
    for (int i = 0; i < iNumCorners; ++i)
        indices[static_cast<size_t>(i)] = i;
    KRRemoveDuplicatedNodes(indices.data(), iNumCorners, positions.data(), iNumCorners);

    KRVectorArray aPositions;
    KRAppendValues(&aPositions, positions.data(), iNumCorners);
    pExtRes->SetVertexArray(KRZvlConvertApi::toVec3fArray(aPositions).p());
    pExtRes->trianglesIndices = new zvl::Array<unsigned int>(indices.size());
    for (size_t i = 0; i < indices.size(); ++i)
        pExtRes->trianglesIndices->set(i, static_cast<unsigned int>(indices[i]));
    pExtRes->trianglesSourceElementIndices = new zvl::Array<unsigned int>(sources.size());
    for (size_t i = 0; i < sources.size(); ++i)
        pExtRes->trianglesSourceElementIndices->set(i, static_cast<unsigned int>(sources[i]));
    if (pafScalars && !scalars.empty())
    {
        KRRealArray* pValues = new KRRealArray;
        KRAppendValues(pValues, scalars.data(), static_cast<int>(scalars.size()));
        // pDataScl is a plain pointer, so an earlier object has to be deleted before it is
        // replaced, or it would leak.
        delete pExtRes->pDataScl;
        pExtRes->pDataScl = new KRDataPartScalarResult;
        // The mapping tells readers whether the values count per triangle or per corner, so it has
        // to be the one that chose iCount above.
        pExtRes->pDataScl->SetResultMapping(mapScalarMapping);
        pExtRes->pDataScl->SetResults(pValues);
    }
    if (paVectors && !vectors.empty())
    {
        KRVectorArray* pValues = new KRVectorArray;
        KRAppendValues(pValues, vectors.data(), static_cast<int>(vectors.size()));
        delete pExtRes->pDataVec;
        pExtRes->pDataVec = new KRDataPartVectorResult;
        pExtRes->pDataVec->SetResultMapping(vectorMapping);
        pExtRes->pDataVec->SetVectors(pValues);
    }
}
