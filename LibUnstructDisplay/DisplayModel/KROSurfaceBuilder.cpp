// The frame generator's surface building: the vertex splits that give flat
// shading (one extra vertex per triangle), element-face vertices and
// per-face normals, and the tessellated solids of expanded beams appended to
// a part's triangles.
//
// All work is done in flat arrays: one pass over the triangles, tables
// indexed by element surface instead of maps, no allocation per triangle.
// Triangle corners and keys are made by the surface extraction; a corner
// outside the vertices or a key outside the surface table is reported and
// handled without reading out of bounds.

#include "DisplayModel/KROFrameGenerator.h"

#include "Algorithms/KROBeamCrossSection.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataSets.h"
#include "DataModel/KRODataState.h"
#include "DataModel/KRODataVisibilityResult.h"
#include "Database/KRODatabase.h"
#include "DataModel/KROElementExpansionManager.h"
#include "Foundation/KROFEMElement.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROUbyteArray.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"
#include "zvlAssert.h"

#include <cmath>

namespace {

typedef zvl::Vector3<float> KRSurfBuildVec3f;

KRSurfBuildVec3f KRSurfBuildUnitFaceNormal(const KRSurfBuildVec3f& a, const KRSurfBuildVec3f& b,
                                           const KRSurfBuildVec3f& c)
{
    // The normal's side follows the corner order: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), and
    // swapping two corners flips it.
    KRSurfBuildVec3f normal = (b - a).cross(c - a);
    // The test below is written as "not greater than zero" so that a NaN length, which fails every
    // comparison, also ends in the zero vector instead of spreading through the division.
    const float fLength = normal.length();
    // A degenerate (or not finite) triangle gets the zero vector.
    if (!(fLength > 0.0f) || !std::isfinite(fLength))
        return KRSurfBuildVec3f();
    return normal * (1.0f / fLength);
}

} // namespace

// ---------------------------------------------------------------------------
// Element flags

bool KRFrameGenerator::ComputeElementFlags(const KRFrame* pFrame, const KRPart* pPart, unsigned char* pubFlags) const
{
    // Writes one byte per element in up to three passes: set membership, scalar filter, visibility
    // result. The caller's buffer must hold at least as many bytes as the part has elements. False
    // means that there were no elements or that the filter could not list them.
    ZVL_ASSERT_RETURN(pubFlags && pPart, false);
    const KRDatabase* pDatabase = GetDatabase();
    const KRDataSetManager* pSetManager = pDatabase ? pDatabase->GetSetManager() : nullptr;
    ZVL_ASSERT(pSetManager);
    const KRDataFEMPart* pDataPart = pPart->GetDataPart();
    const KRDataFEMElements* pElements = pDataPart ? pDataPart->GetElements() : nullptr;
    const int iNumElements = pElements ? pElements->GetNumElements() : 0;
    if (iNumElements <= 0)
        return false;

    const KRFrameSetPartAttributes* pAttributes = pPart->GetPartAttributes();
    const bool bSetFiltering = pAttributes && pAttributes->GetPartAttributes().GetElementSetFiltering();
    // Without set filtering every element counts as being in a visible set. With it all bytes
    // start at 0 and the set manager marks the members, so with no visible sets listed they stay
    // 0.
    std::fill(pubFlags, pubFlags + iNumElements, bSetFiltering ? 0 : KR_ELEMENT_FLAG_IN_VISIBLE_SET);
    if (pSetManager && bSetFiltering && m_aiVisibleSetIDs.GetNumItems() > 0)
        pSetManager->UpdatePerElementFlagForPart(pPart->GetID(), m_aiVisibleSetIDs, pubFlags, iNumElements);

    // The elements passing the part's scalar filter get their bit; when the
    // part cannot list them the flags stay as they are.
    if (pAttributes && IsScalarFilteringEnabledForPart(pAttributes->GetFrameSetPartIdent()))
    {
        KRIntArray aiVisible;
        if (!pPart->GetVisibleElementsBasedOnFiltering(&aiVisible))
            return false;
        const int* piVisible = aiVisible.GetDataPtr();
        for (int i = 0; i < aiVisible.GetNumItems(); ++i)
        {
            const int e = piVisible[i];
            ZVL_ASSERT(e >= 0 && e < iNumElements);
            // The bit is added to what the set pass wrote, so both answers can be read separately.
            // An index outside the part is asserted and then ignored.
            if (e >= 0 && e < iNumElements)
                pubFlags[e] |= KR_ELEMENT_FLAG_PASSES_SCALAR_FILTER;
        }
    }

    if (m_iVisibilityResultID >= 0)
    {
        const KRDataState* pState = pFrame ? pFrame->GetDataState() : nullptr;
        // From here on a missing state or model returns true, because the flags from the first two
        // passes are complete without a visibility result.
        ZVL_ASSERT_RETURN(pState, true);
        const KRDataFEMModel* pModel = pState->GetFEMModelByID(pPart->GetID().iModelID);
        ZVL_ASSERT_RETURN(pModel, true);
        const KRDataVisibilityResult* pResult = pModel->GetVisibilityResultByID(m_iVisibilityResultID);
        // Part results are stored by position in the model, so the part id is first turned into a
        // slot. A slot beyond the result's parts means that there is no data for this part.
        const int iSlot = pResult ? pModel->GetPartIndex(pPart->GetID().iID) : -1;
        const KRDataPartVisibilityResult* pPartResult =
            (iSlot >= 0 && iSlot < pResult->GetNumParts()) ? pResult->GetPart(iSlot) : nullptr;
        if (pPartResult)
        {
            const KRUbyteArray* paubVisibility = pPartResult->GetVisibility();
            ZVL_ASSERT(paubVisibility);
            // A result of another element count belongs to another mesh.
            if (paubVisibility && paubVisibility->GetNumItems() == iNumElements)
            {
                const unsigned char* pubVisible = paubVisibility->GetDataPtr();
                // Runs last because it assigns instead of adding a bit: a hidden element loses its
                // set and filter bits. Only the value 1 keeps an element as it was; 0 or 2 hides
                // it.
                for (int i = 0; i < iNumElements; ++i)
                    if (pubVisible[i] != 1)
                        pubFlags[i] = KR_ELEMENT_FLAG_HIDDEN;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Flat-shading split

void KRFrameGenerator::SplitNodesForFlatShading(KRVizDataIFS* pIFS, KRVizDataVertices* pVertices, bool bOnlyTriangles,
                                                zvl::Array<unsigned int>* paKeys, int iNumElementSurfaces) const
{
    // Gives each triangle a vertex of its own by replacing its third corner with a new one, which
    // can then carry the face normal while the first two corners stay shared.
    ZVL_ASSERT_RETURN(pIFS && pVertices, );
    // Keys may be missing only when triangles are treated singly, since they are what joins
    // triangles into element surfaces.
    ZVL_ASSERT_RETURN(bOnlyTriangles || paKeys, );
    const zvl::Array<unsigned int>* paIndices = pIFS->trianglesIndices();
    const KRVizDataVertices::VertexArray* paPositions = pVertices->trianglesVertexArray();
    const size_t iNumTriangles = pIFS->triangleCount();
    const size_t iNumVertices = paPositions ? paPositions->size() : 0;
    // Two triangles (0,1,2) and (0,2,3) on 4 vertices give 6 vertices and become (0,1,4) and
    // (0,2,5); vertex 4 copies vertex 2 and vertex 5 copies vertex 3.
    const size_t iNumNew = iNumVertices + iNumTriangles;
    // The new vertex indices must fit the 32-bit index list.
    ZVL_ASSERT_RETURN(iNumNew <= KRVizDataIFS::UNDEFINED_UINT, );

    zvl::ref<zvl::Array<unsigned int>> paNewIndices = new zvl::Array<unsigned int>(3 * iNumTriangles);
    zvl::ref<KRVizDataVertices::VertexArray> paNewPositions = new KRVizDataVertices::VertexArray(iNumNew);
    zvl::ref<KRVizDataVertices::VertexArray> paNewNormals = new KRVizDataVertices::VertexArray(iNumNew);
    zvl::ref<zvl::Array<unsigned int>> paNewOrig = new zvl::Array<unsigned int>(iNumNew);
    zvl::ref<zvl::Array<unsigned int>> paNormalSources;
    std::vector<size_t> aiFirstVertexOfSurface;
    const size_t iNumSurfaces = (!bOnlyTriangles && iNumElementSurfaces > 0) ? size_t(iNumElementSurfaces) : 0;
    if (!bOnlyTriangles)
    {
        paNormalSources = new zvl::Array<unsigned int>(iNumNew);
        // An undefined source means that the vertex owns its normal; otherwise the entry names the
        // vertex whose normal it repeats.
        std::fill(paNormalSources->begin(), paNormalSources->end(), KRVizDataIFS::UNDEFINED_UINT);
        // For each element surface the new vertex of its first triangle, with size_t(-1) meaning
        // that none has been met yet.
        aiFirstVertexOfSurface.assign(iNumSurfaces, size_t(-1));
    }

    // The first V vertices keep position, normal and node.
    KRSurfBuildVec3f* pPos = paNewPositions->ptr();
    KRSurfBuildVec3f* pNrm = paNewNormals->ptr();
    unsigned int* pOrig = paNewOrig->ptr();
    if (iNumVertices > 0)
        std::copy(paPositions->begin(), paPositions->end(), pPos);
    const KRVizDataVertices::VertexArray* paNormals = pVertices->trianglesVertexNormals.p();
    // Normals are taken over only if there is one for every vertex; a shorter array is replaced by
    // zero vectors rather than copied in part.
    if (paNormals && paNormals->size() >= iNumVertices)
        std::copy(paNormals->begin(), paNormals->begin() + iNumVertices, pNrm);
    else
        std::fill(pNrm, pNrm + iNumVertices, KRSurfBuildVec3f());
    const zvl::Array<unsigned int>* paOrig = pIFS->trianglesVertexOrigIndices.p();
    const bool bHasOrig = paOrig && paOrig->size() >= iNumVertices;
    if (bHasOrig)
        std::copy(paOrig->begin(), paOrig->begin() + iNumVertices, pOrig);
    else
        std::fill(pOrig, pOrig + iNumVertices, KRVizDataIFS::UNDEFINED_UINT);

    const unsigned int* pIn = paIndices ? paIndices->ptr() : nullptr;
    unsigned int* pOut = paNewIndices->ptr();
    const unsigned int* pKeys = paKeys ? paKeys->ptr() : nullptr;
    const size_t iNumKeys = paKeys ? paKeys->size() : 0;
    unsigned int* pSources = paNormalSources.notNull() ? paNormalSources->ptr() : nullptr;
    bool bBadCorner = false, bBadKey = false;
    size_t next = iNumVertices;
    // The new vertex of triangle t is always V + t, where V is the old vertex count, so both
    // counters advance together.
    for (size_t t = 0; t < iNumTriangles; ++t, ++next)
    {
        unsigned int a = pIn[3 * t], b = pIn[3 * t + 1], c = pIn[3 * t + 2];
        if (a >= iNumVertices || b >= iNumVertices || c >= iNumVertices)
        {
            // Keep the triangle's slot but let it use its new vertex only.
            bBadCorner = true;
            // All three corners on one vertex make a triangle without area. It still takes its
            // place in the list, so the per-triangle arrays stay aligned.
            a = b = c = static_cast<unsigned int>(next);
            pPos[next] = KRSurfBuildVec3f();
            pOrig[next] = KRVizDataIFS::UNDEFINED_UINT;
        }
        else
        {
            pPos[next] = pPos[c];
            pOrig[next] = pOrig[c];
        }
        pOut[3 * t] = a;
        pOut[3 * t + 1] = b;
        pOut[3 * t + 2] = static_cast<unsigned int>(next);
        bool bOwnNormal = true;
        if (!bOnlyTriangles)
        {
            // A triangle without a key gets the largest size_t value, fails the range test below
            // and ends up with its own normal like any other bad key.
            const size_t s = t < iNumKeys ? pKeys[t] : size_t(-1);
            if (s < iNumSurfaces)
            {
                if (aiFirstVertexOfSurface[s] == size_t(-1))
                    aiFirstVertexOfSurface[s] = next;
                else
                {
                    // Later triangles of a surface repeat the first one's normal, so both halves
                    // of a warped quad shade alike. With 4 old vertices and keys 7, 7, 8, vertex 4
                    // gets a computed normal, vertex 5 copies it with source 4, and vertex 6
                    // computes its own.
                    pNrm[next] = pNrm[aiFirstVertexOfSurface[s]];
                    pSources[next] = static_cast<unsigned int>(aiFirstVertexOfSurface[s]);
                    bOwnNormal = false;
                }
            }
            else
                bBadKey = true;
        }
        // Only a triangle with a bad corner has its first index equal to the new vertex, and it
        // has no shape to compute from. The positions of a and b are old ones, already copied, so
        // the order of triangles does not matter.
        if (bOwnNormal)
            pNrm[next] = a == next ? KRSurfBuildVec3f() : KRSurfBuildUnitFaceNormal(pPos[a], pPos[b], pPos[c]);
    }
    // Asserted after the loop, so bad input is reported once per call and not once per triangle.
    ZVL_ASSERT(!bBadCorner);
    ZVL_ASSERT(!bBadKey);

    // The new arrays go in only now, because the loop still read indices through pointers into the
    // old ones.
    pVertices->setTrianglesVertexArray(paNewPositions.p());
    pVertices->trianglesVertexNormals = paNewNormals;
    pIFS->trianglesVertexOrigIndices = paNewOrig;
    // The second argument is the highest vertex index: 5 for 6 vertices, and 0 when there are
    // none.
    pIFS->setTriangleIndices(paNewIndices.p(), iNumNew > 0 ? iNumNew - 1 : 0);
    // When only triangles were split this is null, which also drops a source table left from an
    // earlier call.
    pIFS->trianglesFlatNormalSourceIndices = paNormalSources;
}

// ---------------------------------------------------------------------------
// Element-face split

void KRFrameGenerator::SplitNodesPerElementFace(KRVizDataIFS* pIFS, KRVizDataVertices* pVertices,
                                                zvl::Array<unsigned int>* paKeys) const
{
    // Gives every element face its own vertices: corners are shared within a face and duplicated
    // between faces. Triangles of one face must follow each other in the list, because a face ends
    // where the key changes. Two quads on 6 vertices with keys 0, 0, 1, 1 come out with 8.
    ZVL_ASSERT_RETURN(pIFS && pVertices && paKeys, );
    const size_t iNumTriangles = pIFS->triangleCount();
    if (iNumTriangles == 0)
        return;
    const zvl::Array<unsigned int>& aIndices = *pIFS->trianglesIndices();
    const KRVizDataVertices::VertexArray* paPositions = pVertices->trianglesVertexArray();
    const size_t iNumVertices = paPositions ? paPositions->size() : 0;
    const KRVizDataVertices::VertexArray* paNormals = pVertices->trianglesVertexNormals.p();
    const bool bHasNormals = paNormals && paNormals->size() >= iNumVertices;
    const zvl::Array<unsigned int>* paOrig = pIFS->trianglesVertexOrigIndices.p();
    const bool bHasOrig = paOrig && paOrig->size() >= iNumVertices;
    // One vertex per corner at most.
    ZVL_ASSERT_RETURN(3 * iNumTriangles <= KRVizDataIFS::UNDEFINED_UINT, );

    zvl::ref<zvl::Array<unsigned int>> paNewIndices = new zvl::Array<unsigned int>();
    zvl::ref<KRVizDataVertices::VertexArray> paNewPositions = new KRVizDataVertices::VertexArray();
    zvl::ref<KRVizDataVertices::VertexArray> paNewNormals;
    zvl::ref<zvl::Array<unsigned int>> paNewOrig = new zvl::Array<unsigned int>();
    zvl::ref<zvl::Array<unsigned int>> paSources = new zvl::Array<unsigned int>();
    // Three vertices per triangle is the upper bound, so adding never reallocates; the unused rest
    // is given back by squeeze at the end.
    paNewIndices->reserve(3 * iNumTriangles);
    paNewPositions->reserve(3 * iNumTriangles);
    paNewOrig->reserve(3 * iNumTriangles);
    paSources->reserve(3 * iNumTriangles);
    if (bHasNormals)
    {
        paNewNormals = new KRVizDataVertices::VertexArray();
        paNewNormals->reserve(3 * iNumTriangles);
    }

    // Working lists of the current element face, reused for every face.
    std::vector<unsigned int> aiGroupCorners, aiGroupVertices, aiGroupLocal;
    // Only a starting capacity; a face with more corners makes the lists grow.
    aiGroupCorners.reserve(768);
    aiGroupVertices.reserve(768);
    aiGroupLocal.reserve(768);
    const unsigned int* pKeys = paKeys->ptr();
    const size_t iNumKeys = paKeys->size();
    ZVL_ASSERT(iNumKeys >= iNumTriangles);
    bool bBadCorner = false;
    for (size_t t = 0; t < iNumTriangles; ++t)
    {
        for (int k = 0; k < 3; ++k)
        {
            unsigned int v = aIndices[3 * t + k];
            if (v >= iNumVertices)
            {
                bBadCorner = true;
                // The undefined value serves as a marker. All bad corners of a face then fall
                // together into one vertex at the origin, with no original node.
                v = KRVizDataIFS::UNDEFINED_UINT;
            }
            aiGroupCorners.push_back(v);
        }
        // Triangles past the keys each form a face of their own.
        if (t + 1 < iNumTriangles && t + 1 < iNumKeys && pKeys[t + 1] == pKeys[t])
            continue;

        // Reached at the last triangle of a face, that is, when the next key differs or the
        // triangles or keys run out. Keys 4, 4, 9 close a face after the second triangle and after
        // the third.
        aiGroupVertices.clear();
        aiGroupLocal.clear();
        for (unsigned int v : aiGroupCorners)
        {
            // A face has few corners: a linear search beats any table.
            size_t iLocal = 0;
            while (iLocal < aiGroupVertices.size() && aiGroupVertices[iLocal] != v)
                ++iLocal;
            if (iLocal == aiGroupVertices.size())
                aiGroupVertices.push_back(v);
            // Corners 10, 11, 12, 10, 12, 13 give the vertices 10, 11, 12, 13 and the local
            // numbers 0, 1, 2, 0, 2, 3.
            aiGroupLocal.push_back(static_cast<unsigned int>(iLocal));
        }
        // Taken before the face's vertices are added, so base is the index its first vertex will
        // get. With base 8 the local numbers 0, 1, 2, 0, 2, 3 become 8, 9, 10, 8, 10, 11.
        const unsigned int base = static_cast<unsigned int>(paNewPositions->size());
        for (unsigned int iLocal : aiGroupLocal)
            paNewIndices->add(base + iLocal);
        for (unsigned int v : aiGroupVertices)
        {
            const bool bValid = v != KRVizDataIFS::UNDEFINED_UINT;
            paNewPositions->add(bValid ? paPositions->get(v) : KRSurfBuildVec3f());
            if (bHasNormals)
                paNewNormals->add(bValid ? paNormals->get(v) : KRSurfBuildVec3f());
            paNewOrig->add(bValid && bHasOrig ? paOrig->get(v) : KRVizDataIFS::UNDEFINED_UINT);
            // Every vertex of the face names the first one as normal source, the first one
            // included. SplitNodesForFlatShading differs here: it leaves the owner's source
            // undefined.
            paSources->add(base);
        }
        // Cleared only when a face is finished, since the corners of several triangles collect
        // here until then.
        aiGroupCorners.clear();
    }
    ZVL_ASSERT(!bBadCorner);

    paNewIndices->squeeze();
    paNewPositions->squeeze();
    paNewOrig->squeeze();
    paSources->squeeze();
    const size_t iNumOut = paNewPositions->size();
    // The old positions, normals and indices were read up to the end of the loop, so nothing may
    // be replaced earlier.
    pVertices->setTrianglesVertexArray(paNewPositions.p());
    if (bHasNormals)
    {
        paNewNormals->squeeze();
        pVertices->trianglesVertexNormals = paNewNormals;
    }
    pIFS->trianglesVertexOrigIndices = paNewOrig;
    pIFS->setTriangleIndices(paNewIndices.p(), iNumOut > 0 ? iNumOut - 1 : 0);
    pIFS->trianglesFlatNormalSourceIndices = paSources;
}

// ---------------------------------------------------------------------------
// Per-face normals

void KRFrameGenerator::ComputeFlatShadingNormals(const zvl::Array<unsigned int>* paKeys, KRVizDataIFS* pIFS,
                                                 KRVizDataVertices* pVertices) const
{
    // Computes no geometry: the normal of the first vertex met on each surface is copied to the
    // surface's other vertices. That suits vertices belonging to one surface, as after
    // SplitNodesPerElementFace; one shared by two surfaces would be written by both.
    if (!pIFS || !pIFS->hasTriangles())
        return;
    ZVL_ASSERT_RETURN(paKeys && pVertices, );
    KRVizDataVertices::VertexArray* paNormals = pVertices->trianglesVertexNormals.p();
    const size_t iNumNormals = paNormals ? paNormals->size() : 0;
    if (iNumNormals > 0)
    {
        // When normals exist the source table is made anew with one entry for each, so entries
        // from an earlier split cannot remain.
        zvl::ref<zvl::Array<unsigned int>> paSources = new zvl::Array<unsigned int>(iNumNormals);
        std::fill(paSources->begin(), paSources->end(), KRVizDataIFS::UNDEFINED_UINT);
        pIFS->trianglesFlatNormalSourceIndices = paSources;
    }
    zvl::Array<unsigned int>* paSources = pIFS->trianglesFlatNormalSourceIndices.p();
    const size_t iNumSources = paSources ? paSources->size() : 0;
    if (iNumNormals == 0 && iNumSources == 0)
        return;

    // The first vertex of every element surface in a flat table over the
    // keys: they number the element surfaces of the part's elements, so the
    // table holds at most one entry per element surface.
    const zvl::Array<unsigned int>& aIndices = *pIFS->trianglesIndices();
    const size_t iNumCorners = 3 * pIFS->triangleCount();
    const size_t iNumKeys = paKeys->size();
    unsigned int iMaxKey = 0;
    for (size_t t = 0; t < iNumKeys && t < iNumCorners / 3; ++t)
        iMaxKey = std::max(iMaxKey, (*paKeys)[t]);
    // The loop below reads a key for every triangle, so too few keys must end the call here,
    // before the normals are touched.
    ZVL_ASSERT_RETURN(iNumKeys >= iNumCorners / 3, );
    // Sized by the largest key in use: keys 3, 3, 7 make a table of 8 entries, of which only 3 and
    // 7 are filled.
    std::vector<unsigned int> aiFirstVertex(size_t(iMaxKey) + 1, KRVizDataIFS::UNDEFINED_UINT);
    bool bBadCorner = false;
    for (size_t i = 0; i < iNumCorners; ++i)
    {
        const unsigned int v = aIndices[i];
        // Three corners share one key, so corners 6, 7 and 8 read the key of triangle 2.
        const unsigned int key = (*paKeys)[i / 3];
        unsigned int& first = aiFirstVertex[key];
        if (first == KRVizDataIFS::UNDEFINED_UINT)
        {
            first = v;
            // The first vertex is marked as owner of its normal, whatever its source entry said
            // before.
            if (v < iNumSources)
                (*paSources)[v] = KRVizDataIFS::UNDEFINED_UINT;
            continue;
        }
        // The face's first vertex met again at a later corner keeps owning
        // its normal (its source stays undefined).
        if (v == first)
            continue;
        if (v >= iNumNormals || first >= iNumNormals)
        {
            // An index without a normal is skipped and reported after the loop, so the remaining
            // corners are still handled.
            bBadCorner = true;
            continue;
        }
        (*paNormals)[v] = (*paNormals)[first];
        if (v < iNumSources)
            (*paSources)[v] = first;
    }
    ZVL_ASSERT(!bBadCorner);
}

// ---------------------------------------------------------------------------
// Expanded beams

zvl::ref<zvl::Array<unsigned int>> KRFrameGenerator::concatenateArrays(const zvl::Array<unsigned int>* paArray,
                                                                       const std::vector<unsigned int>& aList,
                                                                       unsigned int iOffset)
{
    // A null array counts as empty. The result is a new array and the input is not changed, so it
    // may still be in use elsewhere.
    const size_t iNumOld = paArray ? paArray->size() : 0;
    zvl::ref<zvl::Array<unsigned int>> paResult = new zvl::Array<unsigned int>(iNumOld + aList.size());
    unsigned int* pOut = paResult->ptr();
    if (iNumOld > 0)
        std::copy(paArray->begin(), paArray->end(), pOut);
    // The offset applies only to the appended values. Joining the list 0, 1, 2 to a part with 4
    // vertices appends 4, 5, 6.
    for (size_t i = 0; i < aList.size(); ++i)
        pOut[iNumOld + i] = aList[i] + iOffset;
    return paResult;
}

zvl::ref<zvl::Array<unsigned char>> KRFrameGenerator::concatenateArrays(const zvl::Array<unsigned char>* paArray,
                                                                        const std::vector<unsigned char>& aList)
{
    const size_t iNumOld = paArray ? paArray->size() : 0;
    zvl::ref<zvl::Array<unsigned char>> paResult = new zvl::Array<unsigned char>(iNumOld + aList.size());
    if (iNumOld > 0)
        std::copy(paArray->begin(), paArray->end(), paResult->ptr());
    std::copy(aList.begin(), aList.end(), paResult->ptr() + iNumOld);
    return paResult;
}

void KRFrameGenerator::AddExpandedElements(KRVizDataIFS* pIFS, KRVizDataVertices* pVertices,
                                           const KRDataFEMElements* pElements, const KRNodes* pNodes,
                                           bool bFlatShading, const unsigned char* pubFlags) const
{
    ZVL_ASSERT_RETURN(pIFS && pVertices && pElements && pNodes, );
    const KRElementExpansionManager* pManager = pElements->GetExpansionManager();
    if (!pManager)
        return;

    // The solids of all beams are collected here first and joined to the part once, so the
    // existing arrays are copied a single time and not for every beam.
    std::vector<unsigned int> aiIndices, aiVertexNodes, aiSourceElements;
    std::vector<zvl::Vector3<float>> aPositions;
    std::vector<unsigned char> aubSourceFaces;
    const int iNumElements = pElements->GetNumElements();
    bool bBadNode = false;
    for (int i = 0; i < iNumElements; ++i)
    {
        // Null flags draw every beam; otherwise a byte of 0 leaves the element out.
        if (pubFlags && pubFlags[i] == 0)
            continue;
        const KRElementExpansion* pExpansion = pManager->GetElementExpansion(i);
        if (!pExpansion || pExpansion->GetType() != KR_ELEMENT_EXPANSION_BEAM_CROSS_SECTION)
            continue;
        // Only beams have the segment nodes the solid is drawn along; the
        // mapping comes from a file and may name any element.
        const KRFEMElementType type = pElements->GetElementType(i);
        if (type != KRFEM_BEAMS && type != KRFEM_BEAMS_3)
            continue;
        // A three-node beam is drawn as two pieces, from node 0 to 1 and from 1 to 2, so it needs
        // three valid nodes; a plain beam needs two.
        const int iNumSegments = type == KRFEM_BEAMS_3 ? 2 : 1;
        const int* piNodes = pElements->GetElementNodes(i);
        if (!piNodes || pElements->GetNumElementNodes(i) < iNumSegments + 1)
        {
            bBadNode = true;
            continue;
        }
        // The cast is valid because the expansion's type was checked above.
        const KRBeamCrossSection* pCrossSection = static_cast<const KRBeamCrossSection*>(pExpansion);
        const KRVector& direction = pManager->GetDirection(i);
        for (int iSeg = 0; iSeg < iNumSegments; ++iSeg)
        {
            const int iStart = piNodes[iSeg], iEnd = piNodes[iSeg + 1];
            if (!pNodes->IsValidNodeIdx(iStart) || !pNodes->IsValidNodeIdx(iEnd))
            {
                bBadNode = true;
                // Skips only this segment; the other half of a three-node beam can still be drawn.
                continue;
            }
            // Remembered so that the number of triangles made by this call can be worked out
            // afterwards.
            const size_t iFirstIndex = aiIndices.size();
            // Both segments of a three-node beam use the eccentricity at position 1 for the node
            // they share. The vertex numbers in the index list count from the start of the
            // collected positions, not of the part.
            pCrossSection->AddTessellation(pNodes->Get(iStart), pNodes->Get(iEnd), direction,
                                           pManager->GetEccentricity(i, iSeg), pManager->GetEccentricity(i, iSeg + 1),
                                           1.0f, iStart, iEnd, &aiIndices, &aPositions, &aiVertexNodes, bFlatShading);
            const size_t iNumAdded = (aiIndices.size() - iFirstIndex) / 3;
            // The arrays with one entry per triangle must grow by exactly the triangles added, or
            // later triangles would name the wrong element. 36 new indices mean 12 entries in
            // each.
            aiSourceElements.insert(aiSourceElements.end(), iNumAdded, static_cast<unsigned int>(i));
            aubSourceFaces.insert(aubSourceFaces.end(), iNumAdded, static_cast<unsigned char>(255));
        }
    }
    ZVL_ASSERT(!bBadNode);
    // Without any beam solid the part keeps its arrays and normals untouched.
    if (aiSourceElements.empty())
        return;

    const KRVizDataVertices::VertexArray* paOld = pVertices->trianglesVertexArray();
    const size_t iNumOld = paOld ? paOld->size() : 0;
    const size_t iNumAll = iNumOld + aPositions.size();
    ZVL_ASSERT_RETURN(iNumAll <= KRVizDataIFS::UNDEFINED_UINT, );
    zvl::ref<KRVizDataVertices::VertexArray> paPositions = new KRVizDataVertices::VertexArray(iNumAll);
    if (iNumOld > 0)
        std::copy(paOld->begin(), paOld->end(), paPositions->ptr());
    // The beam vertices go behind the existing ones, so the indices of the old triangles stay
    // valid without change.
    std::copy(aPositions.begin(), aPositions.end(), paPositions->ptr() + iNumOld);
    pVertices->setTrianglesVertexArray(paPositions.p());

    // Beam indices are shifted by the old vertex count to point at the appended positions. The
    // source elements and nodes below refer to the mesh, not to these vertices, so their offset is
    // 0.
    zvl::ref<zvl::Array<unsigned int>> paIndices =
        concatenateArrays(pIFS->trianglesIndices(), aiIndices, static_cast<unsigned int>(iNumOld));
    pIFS->setTriangleIndices(paIndices.p(), iNumAll - 1);
    pIFS->trianglesSourceElementIndices =
        concatenateArrays(pIFS->trianglesSourceElementIndices.p(), aiSourceElements, 0);
    pIFS->trianglesSourceElementSurfaceLocalIndices =
        concatenateArrays(pIFS->trianglesSourceElementSurfaceLocalIndices.p(), aubSourceFaces);
    pIFS->trianglesVertexOrigIndices = concatenateArrays(pIFS->trianglesVertexOrigIndices.p(), aiVertexNodes, 0);
    if (pIFS->trianglesFlatNormalSourceIndices.notNull())
    {
        // The source table is extended only if the part has one. It needs an entry for each
        // vertex, and undefined says that the new vertices own their normals.
        const std::vector<unsigned int> aiUndefined(aPositions.size(), KRVizDataIFS::UNDEFINED_UINT);
        pIFS->trianglesFlatNormalSourceIndices =
            concatenateArrays(pIFS->trianglesFlatNormalSourceIndices.p(), aiUndefined, 0);
    }
    // Comes last because it needs the joined positions and indices; normals made earlier do not
    // cover the appended vertices.
    pVertices->computeTriangleNormals(pIFS->trianglesIndices());
}
