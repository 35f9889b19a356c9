// Stored display features of a KRFx case: cutting planes (with their
// regular vector grids), isosurfaces and isovolumes, particle traces and the
// values of cut surfaces, computed when the file was written and handed to
// the display features instead of being computed from the model.
//
// Two block generations hold them: one block per feature (cutting plane,
// isosurface, isovolume, particle trace group) and the older precomputed
// items. Every block ID, count and node index comes from the file: a part's
// polygons are checked against its node block and its values against what
// their mapping needs, a grid's size against its blocks, before anything is
// built from them.

#include "KRFxInterface/KRODataKRFxInterface.h"

#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KROCutSurfaceParameters.h"
#include "DataModel/KROCutplaneGrid.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KROError.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KROIFS.h"
#include "Algorithms/KROIFSConverter.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "DataModel/KROIsoVolumeParameters.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxIndexedFaceSetBlock.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedCuttingPlaneBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsosurfaceBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsovolumeBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedItemBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedParticleTraceGroupBlock.h"
#include "KRFxBlocks/KROKRFxResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxStateInfo.h"
#include "KRFxBlocks/KROKRFxStateInfoBlock.h"
#include "KRFx/KROKRFxAccess.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KRONodes.h"
#include "Algorithms/KROParticleTraceData.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROUtils.h"
#include "Foundation/KROVectorArray.h"

#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// Values at or above the single-precision undefined threshold (compared in
// double: the arrays may hold the largest double already).
bool IsStoredFeatureUndefined(double dValue)
{
    // The test is written as a negated "less than" so that NaN counts as undefined: every
    // comparison with NaN is false, and the negation makes it true. Turning it into "greater or
    // equal" would let NaN through as an ordinary value.
    return !(dValue < static_cast<double>(KR_UNDEFINED_FLOAT_LIMIT));
}

// Works in place on values already widened to double. A marker stored in single precision does not
// become KR_UNDEFINED_REAL by widening alone, so arrays filled by a plain copy need this pass
// before they are handed on.
void ConvertStoredFeatureUndefined(KRRealArray* pafValues)
{
    double* pd = pafValues->GetDataPtr();
    for (int i = 0; i < pafValues->GetNumItems(); ++i)
    {
        if (IsStoredFeatureUndefined(pd[i])) pd[i] = KR_UNDEFINED_REAL;
    }
}

// The argument is a StoredFeatureReader cast to int, so the numbers 2 and 3 have to stay in step
// with IsoSurface and IsoVolume in that enumeration. Both cutting plane readers take the default.
// The noun is used in error texts only.
const char* StoredFeatureNoun(int iReader)
{
    switch (iReader)
    {
    case 2: return "iso surface";
    case 3: return "iso volume";
    default: return "cutplane";
    }
}

// The index of a kind in the interface's feature lookups.
int StoredFeatureIndexOf(KRFxBlockType eType)
{
    // The result is a subscript into m_storedFeatureIndex, which gives each kind a map of its own,
    // so a plane and an isosurface may share an ID. A further kind needs a number here and a slot
    // in that array; -1 makes FindStoredFeatureBlock return null without a walk.
    switch (eType)
    {
    case KRFX_BLOCK_PRECOMPUTED_CUTTING_PLANE: return 0;
    case KRFX_BLOCK_PRECOMPUTED_ISOSURFACE: return 1;
    case KRFX_BLOCK_PRECOMPUTED_ISOVOLUME: return 2;
    default: return -1;
    }
}


// Values a scalar result of that mapping needs over T triangles, S segments
// and N vertices; -1 for a mapping whose layout the drawables do not read.
long long StoredFeatureValuesNeeded(KRFEMResultMappingType eMapping, long long iNumTriangles, long long iNumSegments,
                                    long long iNumVertices)
{
    // With 10 triangles, 4 segments and 12 vertices the answers are 12 for nodes, 14 for either
    // element mapping and 38 for element nodes (30 + 8). The caller checks only a positive need,
    // so -1 switches the size check off. The 64-bit arithmetic keeps three times a large triangle
    // count from overflowing.
    switch (eMapping)
    {
    case KRFEM_RESMAPPING_NODES: return iNumVertices;
    case KRFEM_RESMAPPING_ELEMENT:
    case KRFEM_RESMAPPING_ELEMENT_SURFACES: return iNumTriangles + iNumSegments;
    case KRFEM_RESMAPPING_ELEMENT_NODES: return 3 * iNumTriangles + 2 * iNumSegments;
    default: return -1;
    }
}

size_t StoredFeatureSize(const zvl::ref<zvl::Array<unsigned int>>& pArray)
{
    // A null reference counts as an empty array, so callers can derive triangle and segment counts
    // without testing the pointer first.
    return pArray ? pArray->size() : 0;
}

// A computed flag: the stored value truncated to an integer, kept as a byte;
// a value beyond the integers gives 0.
unsigned char StoredGridFlag(float fValue)
{
    const double d = fValue;
    // The range test comes first because converting an out-of-range floating value to int is
    // undefined in C++. NaN fails both comparisons and gives 0. The second cast keeps the low
    // eight bits: 1.9 becomes 1, 256.0 becomes 0 and -1.0 becomes 255.
    return d > -2147483649.0 && d < 2147483648.0 ? static_cast<unsigned char>(static_cast<int>(d)) : 0;
}

// The stored values widened into a new array that the result takes, with
// single-precision undefined markers converted and the min/max measured
// while each value is written: what copying them, converting them and
// measuring them again would leave, in one pass. With pauiPick the k-th
// value is the stored value at pick k; false (nothing taken) when a pick
// lies past the stored values.
bool StoredFeatureTakeScalars(const KRFloatArray& afValues, const zvl::Array<unsigned int>* pauiPick,
                              KRDataPartScalarResult* pScalars)
{
    // With values 5 and 8 and the picks 0, 0, 1 the result holds 5, 5, 8. Without picks the stored
    // values are taken in their own order and the range test below cannot fail.
    const unsigned int uiNumValues = static_cast<unsigned int>(afValues.GetNumItems());
    const int iNumOut = pauiPick ? static_cast<int>(pauiPick->size()) : afValues.GetNumItems();
    std::unique_ptr<KRRealArray> pafOut(new KRRealArray);
    // The array is sized without being filled, which is sound because the loop writes each place
    // or returns before the array is handed over. Running out of memory is thrown, so that it is
    // not mistaken for the false that means a pick out of range.
    if (!pafOut->SizeUnfilled(iNumOut)) throw std::bad_alloc();
    double* pd = iNumOut > 0 ? pafOut->GetDataPtr() : nullptr;
    const float* pf = afValues.GetDataPtr();
    const unsigned int* puiPick = pauiPick && iNumOut > 0 ? pauiPick->ptr() : nullptr;
    KRRealMinMax record;
    for (int k = 0; k < iNumOut; ++k)
    {
        const unsigned int uiAt = puiPick ? puiPick[k] : static_cast<unsigned int>(k);
        // The unique_ptr still owns the new array here, so this return frees it and pScalars stays
        // untouched.
        if (uiAt >= uiNumValues) return false;
        const double dValue = KRDataPartScalarResult::ConvertedValue(pf[uiAt]);
        // Undefined values are written to the array like the others but kept out of the minimum
        // and maximum, which they would otherwise stretch to the marker.
        if (!KRIsUndefined(dValue)) record.Update(dValue, k, false);
        pd[k] = dValue;
    }
    pScalars->TakeMeasuredResults(pafOut.release(), record);
    return true;
}

// The block's vectors (none for a block of another dimension), widened,
// converted and measured in one pass.
void StoredFeatureTakeVectors(const KRFxResultValuesBlock& block, KRDataPartVectorResult* pVectors)
{
    // A block without three-component values ends as a null pointer and a count of 0. The caller
    // has to look at the number of vectors afterwards to tell whether there are any and whether
    // they suffice.
    const KRVectorFloatArray* pavValues = block.Get3DValues();
    const int iNumVectors = pavValues ? pavValues->GetNumItems() : 0;
    pVectors->SetFloatVectors(iNumVectors > 0 ? pavValues->GetDataPtr() : nullptr, iNumVectors);
}

// Copies iNumCorners corners into puiOut and tells whether all of them lie
// below uiLimit. The conversion to unsigned int keeps the bits; negative
// corners become large ones, so the largest corner checks both ends. The
// restrict-qualified parameters and the fixed runs are what let the
// optimiser turn this into vector loads, maxima and stores.
bool StoredFeatureCopyCornersBelow(const int* __restrict piIn, size_t iNumCorners, unsigned int uiLimit,
                                   unsigned int* __restrict puiOut)
{
    // With limit 6 the corners 0, 5, -1 fail, because -1 turns into 4294967295. There is no early
    // exit: all corners are copied even when one is out of range, so on false the contents of
    // puiOut must not be used. Eighteen corners take one run of 16 and two steps of the tail loop.
    constexpr size_t kCornersPerRun = 16;
    unsigned int uiLargest = 0;
    size_t i = 0;
    for (; i + kCornersPerRun <= iNumCorners; i += kCornersPerRun)
    {
        unsigned int uiRunLargest = 0;
        for (size_t k = 0; k < kCornersPerRun; ++k)
        {
            const unsigned int uiCorner = static_cast<unsigned int>(piIn[i + k]);
            uiRunLargest = uiRunLargest > uiCorner ? uiRunLargest : uiCorner;
            puiOut[i + k] = uiCorner;
        }
        uiLargest = uiLargest > uiRunLargest ? uiLargest : uiRunLargest;
    }
    for (; i < iNumCorners; ++i)
    {
        const unsigned int uiCorner = static_cast<unsigned int>(piIn[i]);
        uiLargest = uiLargest > uiCorner ? uiLargest : uiCorner;
        puiOut[i] = uiCorner;
    }
    // An empty list passes whatever the limit is; without the first test it would fail against a
    // limit of 0, since 0 is not below 0.
    return iNumCorners == 0 || uiLargest < uiLimit;
}

// Whether the iNumStarts polygon starts are 0, 3, 6, ... In fixed runs of
// XOR-compares, which the optimiser vectorises.
bool StoredFeatureStartsEveryThird(const int* __restrict piStarts, size_t iNumStarts)
{
    // XOR gives 0 only for equal numbers, and OR collects any difference. For starts 0, 3, 6, 10
    // the last one is compared with 9, leaves a nonzero remainder and makes the answer false. The
    // outer loop stops after the first run with a difference, so a block of mixed polygons usually
    // costs little here.
    constexpr size_t kStartsPerRun = 16;
    unsigned int uiOff = 0;
    unsigned int uiExpected = 0;
    size_t i = 0;
    for (; i + kStartsPerRun <= iNumStarts && uiOff == 0; i += kStartsPerRun)
    {
        unsigned int uiRunOff = 0;
        for (size_t k = 0; k < kStartsPerRun; ++k)
            uiRunOff |= static_cast<unsigned int>(piStarts[i + k]) ^ (uiExpected + 3u * static_cast<unsigned int>(k));
        uiOff |= uiRunOff;
        uiExpected += 3u * kStartsPerRun;
    }
    // Once a run has differed, the tail need not be looked at.
    if (uiOff != 0) return false;
    for (; i < iNumStarts; ++i, uiExpected += 3u)
        uiOff |= static_cast<unsigned int>(piStarts[i]) ^ uiExpected;
    return uiOff == 0;
}

// The fan triangles (c0, c(k+1), c(k+2)) of every polygon of three or more
// corners and the two-corner polygons as segments, straight from the
// block's corner list and polygon starts, with per triangle its polygon and
// per triangle corner its position in the corner list: what the face set's
// converter gives, without copying the block into a face set first. False
// (nothing written) when the block has no polygon starts or they do not fit
// its corners. *pbCornersBelow tells whether every corner of the block was
// found below uiNumNodes on the way (only a block of triangles alone is
// checked so, in the copy of its corner list; otherwise false).
bool StoredFeatureFanPolygons(const KRFxIndexedFaceSetBlock& block, zvl::Array<unsigned int>* pauiSources,
                              zvl::Array<unsigned int>* pauiCorners, unsigned int uiNumNodes, bool* pbCornersBelow,
                              KRFeatureExtractionResult* pResult)
{
    *pbCornersBelow = false;
    const int iNumPolygons = block.GetPolygonStart().GetNumItems();
    const int iNumConnects = block.GetConnects().GetNumItems();
    const int* piStarts = block.GetPolygonStart().GetDataPtr();
    // The first polygon has to begin at corner 0, or the corners before it would belong to no
    // polygon. The count is tested first because piStarts[0] may be read only when there is at
    // least one start.
    if (iNumPolygons < 1 || piStarts[0] != 0) return false;
    size_t iNumTriangles = 0;
    size_t iNumSegments = 0;
    // Starts 0, 3, 6, ... over three corners per polygon: triangles alone,
    // told by one branch-free compare per polygon instead of the general
    // count below.
    const bool bTrianglesAlone = 3LL * iNumPolygons == iNumConnects &&
                                 StoredFeatureStartsEveryThird(piStarts, static_cast<size_t>(iNumPolygons));
    // Both conditions are needed. Starts 0, 3, 6 over nine corners are three triangles, but over
    // ten corners the last polygon has four, and only the corner count shows that.
    if (bTrianglesAlone) iNumTriangles = static_cast<size_t>(iNumPolygons);
    // Counts and checks in one pass before anything is allocated. Starts 0, 3, 5, 9 over ten
    // corners give polygons of 3, 2, 4 and 1 corners, hence three triangles and one segment; the
    // single corner is accepted and draws nothing. The last polygon ends at the corner count.
    for (int p = 0; p < iNumPolygons && !bTrianglesAlone; ++p)
    {
        const long long llEnd = p + 1 < iNumPolygons ? piStarts[p + 1] : iNumConnects;
        const long long llCount = llEnd - piStarts[p];
        // A count of at least 1 makes the starts strictly ascending, and the end test keeps them
        // inside the corner list. The loops that write the output, and later
        // StoredLegacySegmentPicks, index with these starts and do not test them again.
        if (llCount < 1 || llCount > KRFxIndexedFaceSetBlock::kMaxPolygonVertices || llEnd > iNumConnects)
            return false;
        if (llCount >= 3)
            iNumTriangles += static_cast<size_t>(llCount - 2);
        else if (llCount == 2)
            ++iNumSegments;
    }
    const int* piConnects = block.GetConnects().GetDataPtr();
    if (iNumTriangles > 0)
    {
        // The size is exact, three corners per triangle counted above. The filling loop advances a
        // bare pointer, so its condition for a triangle has to agree with the counting loop.
        pResult->trianglesIndices = new zvl::Array<unsigned int>(3 * iNumTriangles);
        unsigned int* puiOut = pResult->trianglesIndices->ptr();
        unsigned int* puiSources = nullptr;
        unsigned int* puiCorners = nullptr;
        // Both maps are optional and are requested only by callers that must rearrange values or
        // name the source polygon. A null pointer skips the work.
        if (pauiSources)
        {
            pauiSources->resize(iNumTriangles);
            puiSources = pauiSources->ptr();
        }
        if (pauiCorners)
        {
            pauiCorners->resize(3 * iNumTriangles);
            puiCorners = pauiCorners->ptr();
        }
        // As many triangles as polygons over three corners each: every
        // polygon is a triangle (a one-corner polygon would leave a corner
        // over), so the corner list is the triangle list as it stands.
        if (iNumSegments == 0 && iNumTriangles == static_cast<size_t>(iNumPolygons) &&
            3 * iNumTriangles == static_cast<size_t>(iNumConnects))
        {
            *pbCornersBelow = StoredFeatureCopyCornersBelow(piConnects, 3 * iNumTriangles, uiNumNodes, puiOut);
            // In a block of triangles alone, triangle t comes from polygon t and each corner keeps
            // its place, so both maps simply count upwards.
            if (puiSources)
                for (size_t t = 0; t < iNumTriangles; ++t) puiSources[t] = static_cast<unsigned int>(t);
            if (puiCorners)
                for (size_t i = 0; i < 3 * iNumTriangles; ++i) puiCorners[i] = static_cast<unsigned int>(i);
            return true;
        }
        // A four-corner polygon p that starts at position 3 with nodes 7, 8, 9, 6 gives the
        // triangles 7, 8, 9 and 7, 9, 6. Its entries in the source map are p, p, and in the corner
        // map 3, 4, 5 and 3, 5, 6. Polygons of one or two corners pass the inner loop without a
        // step.
        for (int p = 0; p < iNumPolygons; ++p)
        {
            const int iStart = piStarts[p];
            const int iCount = (p + 1 < iNumPolygons ? piStarts[p + 1] : iNumConnects) - iStart;
            const int* piPoly = piConnects + iStart;
            for (int k = 0; k + 2 < iCount; ++k)
            {
                *puiOut++ = static_cast<unsigned int>(piPoly[0]);
                *puiOut++ = static_cast<unsigned int>(piPoly[k + 1]);
                *puiOut++ = static_cast<unsigned int>(piPoly[k + 2]);
                if (puiSources) *puiSources++ = static_cast<unsigned int>(p);
                if (puiCorners)
                {
                    *puiCorners++ = static_cast<unsigned int>(iStart);
                    *puiCorners++ = static_cast<unsigned int>(iStart + k + 1);
                    *puiCorners++ = static_cast<unsigned int>(iStart + k + 2);
                }
            }
        }
    }
    // Segments go into an array of their own in block order. They do not appear in the source and
    // corner maps, which cover triangles only; StoredLegacySegmentPicks adds them later and must
    // visit them in this same order.
    if (iNumSegments > 0)
    {
        pResult->linesIndices = new zvl::Array<unsigned int>(2 * iNumSegments);
        unsigned int* puiOut = pResult->linesIndices->ptr();
        for (int p = 0; p < iNumPolygons; ++p)
        {
            const int iStart = piStarts[p];
            if ((p + 1 < iNumPolygons ? piStarts[p + 1] : iNumConnects) - iStart != 2) continue;
            *puiOut++ = static_cast<unsigned int>(piConnects[iStart]);
            *puiOut++ = static_cast<unsigned int>(piConnects[iStart + 1]);
        }
    }
    return true;
}

// Older files store a part's values per polygon (mapping 2) or per polygon
// corner (mapping 3), segments among the polygons, while the result holds a
// segment's values after those of every triangle. Appends to the picks, per
// two-corner polygon in block order, its index or the positions of its two
// corners. The block's polygon starts were checked by the fan.
void StoredLegacySegmentPicks(const KRFxIndexedFaceSetBlock& block, bool bCorners, zvl::Array<unsigned int>* pauiPick)
{
    // Take starts 0, 3, 5 over nine corners: a triangle, a segment and a quad. The triangles'
    // polygon picks are 0, 2, 2, and this appends 1. In corner mode the triangles' nine picks are
    // followed by 3 and 4. The test for two corners has to match the one that built the segments,
    // or values would land on the wrong lines.
    const int iNumPolygons = block.GetPolygonStart().GetNumItems();
    const int iNumConnects = block.GetConnects().GetNumItems();
    const int* piStarts = block.GetPolygonStart().GetDataPtr();
    for (int p = 0; p < iNumPolygons; ++p)
    {
        const int iStart = piStarts[p];
        if ((p + 1 < iNumPolygons ? piStarts[p + 1] : iNumConnects) - iStart != 2) continue;
        if (!bCorners)
        {
            pauiPick->add(static_cast<unsigned int>(p));
            continue;
        }
        pauiPick->add(static_cast<unsigned int>(iStart));
        pauiPick->add(static_cast<unsigned int>(iStart + 1));
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Lookups

void KRDataKRFxInterface::ConvertUndefinedFloatToUndefinedRealIfNeeded(KRVectorArray* vecArray)
{
    // Works in place on vectors already widened to double, and is used for the vectors of a
    // cutting plane's grid.
    ZVL_ASSERT_MSG(vecArray, "vecArray");
    if (!vecArray) return;
    KRVector* pv = vecArray->GetDataPtr();
    for (int i = 0; i < vecArray->GetNumItems(); ++i)
    {
        // One undefined component is enough to replace the whole vector, so no vector remains with
        // two usable components and one marker.
        if (IsStoredFeatureUndefined(pv[i].x) || IsStoredFeatureUndefined(pv[i].y) ||
            IsStoredFeatureUndefined(pv[i].z))
            pv[i] = KR_UNDEFINED_VECTOR;
    }
}

// A feature is found by its own stored identifier. When that is -1, the block ID stands in for it,
// so a plane without an identifier in block 17 answers to ID 17. FindStoredFeatureBlock calls this
// after the block has been read.
int KRDataKRFxInterface::GetStoredFeatureKey(KRFxBlock* pBlock)
{
    int iFeatureID = -1;
    if (auto* pPlane = dynamic_cast<KRFxPrecomputedCuttingPlaneBlock*>(pBlock))
        iFeatureID = pPlane->GetCuttingPlaneID();
    else if (auto* pSurface = dynamic_cast<KRFxPrecomputedIsosurfaceBlock*>(pBlock))
        iFeatureID = pSurface->GetIsosurfaceID();
    else if (auto* pVolume = dynamic_cast<KRFxPrecomputedIsovolumeBlock*>(pBlock))
        iFeatureID = pVolume->GetIsovolumeID();
    return iFeatureID == -1 ? pBlock->GetID() : iFeatureID;
}

// Builds the map of a kind on the first request and answers later ones from it. The map holds
// plain pointers to blocks that belong to the database, so it is valid only as long as those
// blocks exist. Null with no error set means the ID is unknown, which the getters take as the
// signal to try the older items.
KRFxBlock* KRDataKRFxInterface::FindStoredFeatureBlock(KRFxBlockType eType, int iID, KRError* pError)
{
    ZVL_ASSERT_MSG(m_pDatabase, "m_pDatabase");
    const int iIndex = StoredFeatureIndexOf(eType);
    if (!m_pDatabase || iIndex < 0) return nullptr;
    StoredFeatureIndex& index = m_storedFeatureIndex[iIndex];
    if (!index.bBuilt)
    {
        // One walk in block-ID order; the first block of an identifier keeps
        // it, so the map answers what a walk per call would.
        index.bBuilt = true;
        // The built flag is set before this walk, so a walk that breaks off is not repeated on the
        // next call; bWalkFailed remembers how it ended.
        const int iNumBlocks = m_pDatabase->GetNumBlocks(eType);
        for (int i = 0; i < iNumBlocks; ++i)
        {
            KRFxBlock* pBlock = m_pDatabase->GetBlockByIndex(eType, i);
            // An unreadable block ends the walk, because its identifier cannot be learned. The
            // blocks entered before it remain in the map and can still be found.
            if (!pBlock || !pBlock->ReadBlock())
            {
                index.bWalkFailed = true;
                break;
            }
            index.blocks.emplace(GetStoredFeatureKey(pBlock), pBlock);
        }
    }
    const auto found = index.blocks.find(iID);
    if (found != index.blocks.end()) return found->second;
    // After a broken walk a missing ID may belong to a block that was not reached. The answer is
    // therefore a read error and not a plain "not there".
    if (index.bWalkFailed)
        Fail(pError, KRError::KR_ERR_READ_FAILED, zvl::String("Error reading block (DB ID %1)").arg(m_pDatabase->GetID()),
             ZVL_CODE_LOCATION);
    return nullptr;
}

// The cast gives null for a null lookup, so the caller sees one kind of failure here and learns
// from pError whether reading was the cause.
KRFxPrecomputedCuttingPlaneBlock* KRDataKRFxInterface::GetPrecomputedCuttingPlaneBlock(int iID, KRError* pError)
{
    return dynamic_cast<KRFxPrecomputedCuttingPlaneBlock*>(
        FindStoredFeatureBlock(KRFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, iID, pError));
}

KRFxPrecomputedIsosurfaceBlock* KRDataKRFxInterface::GetPrecomputedIsosurfaceBlock(int iID, KRError* pError)
{
    return dynamic_cast<KRFxPrecomputedIsosurfaceBlock*>(
        FindStoredFeatureBlock(KRFX_BLOCK_PRECOMPUTED_ISOSURFACE, iID, pError));
}

KRFxPrecomputedIsovolumeBlock* KRDataKRFxInterface::GetPrecomputedIsovolumeBlock(int iID, KRError* pError)
{
    return dynamic_cast<KRFxPrecomputedIsovolumeBlock*>(
        FindStoredFeatureBlock(KRFX_BLOCK_PRECOMPUTED_ISOVOLUME, iID, pError));
}

// Keeps two failures apart: a block that is not in the database gives missing data with the
// caller's text, and one that is there but does not read gives a read error. The block returned
// still belongs to the database; callers cast it to the class they need.
KRFxBlock* KRDataKRFxInterface::ReadStoredFeatureBlock(KRFxBlockType eType, int iBlockID, const zvl::String& sMissing,
                                                       KRError* pError)
{
    KRFxBlock* pBlock = m_pDatabase->GetBlockByID(eType, iBlockID);
    if (!pBlock)
    {
        Fail(pError, KRError::KR_ERR_MISSING_DATA, sMissing, ZVL_CODE_LOCATION);
        return nullptr;
    }
    if (!pBlock->ReadBlock())
    {
        Fail(pError, KRError::KR_ERR_READ_FAILED, zvl::String("Error reading block (DB ID %1)").arg(m_pDatabase->GetID()),
             ZVL_CODE_LOCATION);
        return nullptr;
    }
    return pBlock;
}

// ---------------------------------------------------------------------------
// Parts of cutting planes, isosurfaces and isovolumes

bool KRDataKRFxInterface::ReadStoredFeatureParts(StoredFeatureReader eReader, int iFeatureID,
                                                 const KRFxPrecomputedItemPartPtrArray& apParts,
                                                 KRFeatureExtractionResultPtrArray* papResults, KRError* pError)
{
    // Stops at the first part that fails. Results of earlier parts stay in papResults, so after
    // false the array may hold some of the feature's parts.
    for (int i = 0; i < apParts.GetSize(); ++i)
    {
        if (!ReadStoredFeaturePart(eReader, iFeatureID, apParts.GetAt(i), papResults, pError)) return false;
    }
    return true;
}

// Turns one stored part into one extraction result. The face set and node blocks are read and
// checked first, the result is appended next, and vertices, scalars and vectors are filled in
// after that. A failure before the append leaves papResults as it was; a failure after it leaves
// the unfinished result in the array.
bool KRDataKRFxInterface::ReadStoredFeaturePart(StoredFeatureReader eReader, int iFeatureID,
                                                const KRFxPrecomputedItemPart* pPart,
                                                KRFeatureExtractionResultPtrArray* papResults, KRError* pError)
{
    ZVL_ASSERT_MSG(pPart, "pPCPart");
    if (!pPart) return false;
    const char* pszNoun = StoredFeatureNoun(static_cast<int>(eReader));
    const int iDatabaseID = m_pDatabase->GetID();
    const bool bCutPlane = eReader == StoredFeatureReader::CutPlane || eReader == StoredFeatureReader::LegacyCutPlane;
    const bool bLegacy = eReader == StoredFeatureReader::LegacyCutPlane;
    // Only cutting planes store how their scalars are laid out. Isosurface and isovolume parts are
    // read with one value per node.
    const KRFEMResultMappingType eMapping = bCutPlane ? pPart->m_eFringesResultMapping : KRFEM_RESMAPPING_NODES;

    auto* pIFSBlock = dynamic_cast<KRFxIndexedFaceSetBlock*>(
        m_pDatabase->GetBlockByID(KRFX_BLOCK_INDEXED_FACE_SET, pPart->m_iIFSBlockID));
    if (!pIFSBlock)
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Could not find IFS block (block ID %1) for %2 (ID %3) (DB ID %4)")
                        .arg(pPart->m_iIFSBlockID)
                        .arg(zvl::String(pszNoun))
                        .arg(iFeatureID)
                        .arg(iDatabaseID),
                    ZVL_CODE_LOCATION);
    auto* pNodeBlock =
        dynamic_cast<KRFxNodeBlock*>(m_pDatabase->GetBlockByID(KRFX_BLOCK_NODES, pPart->m_iNodeBlockID));
    if (!pNodeBlock)
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Could not find node block (block ID %1) for %2 (ID %3) (DB ID %4)")
                        .arg(pPart->m_iNodeBlockID)
                        .arg(zvl::String(pszNoun))
                        .arg(iFeatureID)
                        .arg(iDatabaseID),
                    ZVL_CODE_LOCATION);
    const zvl::String sReadError = zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID);
    // Both blocks are looked up before either is read, so a part with a missing block is reported
    // as missing data without any reading.
    if (!pIFSBlock->ReadBlock() || !pNodeBlock->ReadBlock())
        return Fail(pError, KRError::KR_ERR_READ_FAILED, sReadError, ZVL_CODE_LOCATION);

    // Mended fault: node indices were used as stored, and the drawables
    // index the vertex array with them. A polygon naming a node outside its
    // node block makes the file unreadable here.
    const KRVectorFloatArray& avNodes = pNodeBlock->GetNodes();
    const int iNumNodes = avNodes.GetNumItems();
    const zvl::String sMisfit = zvl::String("Stored data do not fit their blocks (block ID %1) for %2 (ID %3) (DB ID %4)")
                                    .arg(pPart->m_iIFSBlockID)
                                    .arg(zvl::String(pszNoun))
                                    .arg(iFeatureID)
                                    .arg(iDatabaseID);
    // The triangles are made first, so that a block of triangles alone has
    // its corners checked in their copy; a misfit still appends nothing.
    std::unique_ptr<KRFeatureExtractionResult> pMade(new KRFeatureExtractionResult);
    // The bare pointer is kept because the unique_ptr gives the result away further down, and the
    // filling goes on after that.
    KRFeatureExtractionResult* pResult = pMade.get();
    // Per triangle its polygon; per triangle corner its position in the
    // block's corner list.
    zvl::Array<unsigned int> auiSources;
    zvl::Array<unsigned int> auiCorners;
    const bool bElementNodes = eMapping == KRFEM_RESMAPPING_ELEMENT_NODES;
    // The polygon of each triangle is needed in two cases: to spread older values over the
    // triangles, and to record source elements for a cutting plane with element-node values. The
    // corner positions are needed only for older element-node values.
    const bool bSources = bLegacy || (bCutPlane && bElementNodes);
    bool bCornersBelow = false;
    const bool bFanned = StoredFeatureFanPolygons(*pIFSBlock, bSources ? &auiSources : nullptr,
                                                  bLegacy && bElementNodes ? &auiCorners : nullptr,
                                                  static_cast<unsigned int>(iNumNodes), &bCornersBelow, pResult);
    // False here can mean two things: the block is not made of triangles alone, or one of its
    // corners is too large. The full check over the corner list settles both, and also covers a
    // block that could not be fanned. It has to stay ahead of the append below.
    if (!bCornersBelow)
    {
        const KRIntArray& aiConnects = pIFSBlock->GetConnects();
        if (!KRAllIndicesBelow(aiConnects.GetDataPtr(), aiConnects.GetNumItems(), iNumNodes))
            return Fail(pError, KRError::KR_ERR_READ_FAILED, sMisfit, ZVL_CODE_LOCATION);
    }

    // From here on the result belongs to the array, so the error returns that follow do not delete
    // it.
    papResults->Add(pMade.release());
    // The colour stored with the part is applied by the newer cutting plane reader only; older
    // planes and the iso features keep the result's own surface colour.
    if (eReader == StoredFeatureReader::CutPlane) pResult->SetOverrideSurfaceColor(pPart->m_color);

    // Nodes are copied in block order, so a corner index from the face set is also an index into
    // this vertex array and needs no translation.
    zvl::ref<zvl::Array<zvl::Vec3f>> pVertices(new zvl::Array<zvl::Vec3f>(static_cast<size_t>(iNumNodes)));
    const KRVectorFloat* pvNodes = avNodes.GetDataPtr();
    zvl::Vec3f* pvOut = pVertices->ptr();
    for (int i = 0; i < iNumNodes; ++i) pvOut[i] = zvl::Vec3f(pvNodes[i].x, pvNodes[i].y, pvNodes[i].z);
    pResult->SetVertexArray(pVertices.p());

    if (!bFanned)
    {
        // Blocks without polygon starts (or with starts that do not fit)
        // go the face set's own way.
        std::unique_ptr<KRIFS> pIFS(pIFSBlock->GetIFS());
        // The converter fills the same two maps as the fan, so the code below need not know which
        // way was taken. If no face set comes back, the result keeps its vertices and has neither
        // triangles nor segments.
        if (pIFS)
        {
            const KRIFSConverter converter(*pIFS);
            pResult->trianglesIndices = converter.generateTriangles(bSources ? &auiSources : nullptr,
                                                                    bLegacy && bElementNodes ? &auiCorners : nullptr);
            pResult->linesIndices = converter.generateLines();
        }
    }
    // Empty index arrays are replaced by null, so a result without triangles or lines looks the
    // same whichever way it was built.
    if (pResult->trianglesIndices && pResult->trianglesIndices->empty()) pResult->trianglesIndices = nullptr;
    if (pResult->linesIndices && pResult->linesIndices->empty()) pResult->linesIndices = nullptr;
    const long long iNumTriangles = static_cast<long long>(StoredFeatureSize(pResult->trianglesIndices) / 3);
    const long long iNumSegments = static_cast<long long>(StoredFeatureSize(pResult->linesIndices) / 2);
    // Entry t names the polygon triangle t was cut from; a quad stored as polygon 1 gives two
    // entries of 1. The map is copied, so the local array can go out of scope.
    if (bCutPlane && bElementNodes && !auiSources.empty())
        pResult->trianglesSourceElementIndices = new zvl::Array<unsigned int>(auiSources);

    // A negative block ID means the part has no fringes, which is no error. A block that is named
    // has to exist and hold one-component values.
    if (pPart->m_iFringesResultBlockID >= 0)
    {
        auto* pBlock = dynamic_cast<KRFxResultValuesBlock*>(ReadStoredFeatureBlock(
            KRFX_BLOCK_RESULT_VALUES, pPart->m_iFringesResultBlockID,
            zvl::String("Could not find fringes scalar result values block (block ID %1) for %2 (ID %3) (DB ID %4)")
                .arg(pPart->m_iFringesResultBlockID)
                .arg(zvl::String(pszNoun))
                .arg(iFeatureID)
                .arg(iDatabaseID),
            pError));
        if (!pBlock) return false;
        const KRFloatArray* pafValues = pBlock->Get1DValues();
        if (!pafValues) return Fail(pError, KRError::KR_ERR_READ_FAILED, sMisfit, ZVL_CODE_LOCATION);
        KRDataPartScalarResult* pScalars = new KRDataPartScalarResult;
        // The scalar object is attached before it is filled, so the error returns below need no
        // clean-up of their own.
        pResult->pDataScl = pScalars;
        pScalars->SetResultMapping(eMapping);
        // Older files store element values per polygon and element-node
        // values per polygon corner; the result holds them per triangle and
        // per triangle corner.
        zvl::Array<unsigned int>* pauiPick = nullptr;
        // Only older cutting planes need picks; newer values already lie in the order of the
        // result. Without triangles the stored order is used as it stands.
        if (bLegacy && bElementNodes && iNumTriangles > 0)
            pauiPick = &auiCorners;
        else if (bLegacy && eMapping == KRFEM_RESMAPPING_ELEMENT && iNumTriangles > 0)
            pauiPick = &auiSources;
        // Mended fault: the segments' values were left out of the
        // expansion, so that a part with triangles and segments held fewer
        // values than its layout and was refused.
        if (pauiPick && bFanned && iNumSegments > 0) StoredLegacySegmentPicks(*pIFSBlock, bElementNodes, pauiPick);
        // A pick past the stored values means the block has fewer values than polygons or corners,
        // and the part is refused as a misfit.
        if (!StoredFeatureTakeScalars(*pafValues, pauiPick, pScalars))
            return Fail(pError, KRError::KR_ERR_READ_FAILED, sMisfit, ZVL_CODE_LOCATION);
        // Mended fault: the drawables read as many values as the mapping
        // lays out; a shorter block is refused.
        const long long iNeeded = StoredFeatureValuesNeeded(eMapping, iNumTriangles, iNumSegments, iNumNodes);
        const KRRealArray* pafHeld = pScalars->GetResults();
        // For an older part made of a quad and a triangle with element values, the two stored
        // values are spread to three by the picks 0, 0, 1, and three are needed. A surplus of
        // values is accepted, and a mapping without a known layout is not checked.
        if (iNeeded > 0 && (!pafHeld || pafHeld->GetNumItems() < iNeeded))
            return Fail(pError, KRError::KR_ERR_READ_FAILED, sMisfit, ZVL_CODE_LOCATION);
    }
    // As with the fringes, a negative ID means no vectors. The vector object is attached to the
    // result before it is filled.
    if (pPart->m_iVectorResultBlockID >= 0)
    {
        auto* pBlock = dynamic_cast<KRFxResultValuesBlock*>(ReadStoredFeatureBlock(
            KRFX_BLOCK_RESULT_VALUES, pPart->m_iVectorResultBlockID,
            zvl::String("Could not find vector result values block (block ID %1) for %2 (ID %3) (DB ID %4)")
                .arg(pPart->m_iVectorResultBlockID)
                .arg(zvl::String(pszNoun))
                .arg(iFeatureID)
                .arg(iDatabaseID),
            pError));
        if (!pBlock) return false;
        KRDataPartVectorResult* pVectors = new KRDataPartVectorResult;
        pResult->pDataVec = pVectors;
        StoredFeatureTakeVectors(*pBlock, pVectors);
        // Vectors are drawn at the vertices: a block that holds some must
        // hold one per vertex.
        const int iNumVectors = pVectors->GetVectors() ? pVectors->GetVectors()->GetNumItems() : 0;
        // For ten nodes, eight vectors are refused, while ten or more pass. None at all passes
        // too: such a block is treated as a part without vectors.
        if (iNumVectors > 0 && iNumVectors < iNumNodes)
            return Fail(pError, KRError::KR_ERR_READ_FAILED, sMisfit, ZVL_CODE_LOCATION);
    }
    return true;
}

// Builds the regular grid of a cutting plane from a node block, a block of computed flags and up
// to two value blocks. The grid is handed to the caller in the last step, so on any failure
// *ppGrid keeps the value it had.
bool KRDataKRFxInterface::ReadStoredCutPlaneGrid(int iFeatureID, const KRFxPrecomputedGridFields& grid,
                                                 KRCutPlaneGrid** ppGrid, KRError* pError)
{
    const int iDatabaseID = m_pDatabase->GetID();
    KRFxBlock* pNodeBlockID = m_pDatabase->GetBlockByID(KRFX_BLOCK_NODES, grid.iGridNodeBlockID);
    auto* pNodeBlock = dynamic_cast<KRFxNodeBlock*>(pNodeBlockID);
    if (!pNodeBlock)
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Could not find node block (block ID %1) for cutplane (ID %2) regular grid. (DB ID %3)")
                        .arg(grid.iGridNodeBlockID)
                        .arg(iFeatureID)
                        .arg(iDatabaseID),
                    ZVL_CODE_LOCATION);
    auto* pFlagBlock = dynamic_cast<KRFxResultValuesBlock*>(
        m_pDatabase->GetBlockByID(KRFX_BLOCK_RESULT_VALUES, grid.iGridComputedResultBlockID));
    if (!pFlagBlock)
        return Fail(
            pError, KRError::KR_ERR_MISSING_DATA,
            zvl::String("Could not find result values block (block ID %1) for cutplane (ID %2) regular grid. (DB ID %3)")
                .arg(grid.iGridComputedResultBlockID)
                .arg(iFeatureID)
                .arg(iDatabaseID),
            ZVL_CODE_LOCATION);
    const zvl::String sReadError = zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID);
    if (!pNodeBlock->ReadBlock() || !pFlagBlock->ReadBlock())
        return Fail(pError, KRError::KR_ERR_READ_FAILED, sReadError, ZVL_CODE_LOCATION);

    // Mended fault: the grid was sized from the stored I and J before its
    // blocks were seen. Its points and flags come from these two blocks, so
    // both must hold exactly I x J items before anything is allocated.
    const long long iNumPoints = static_cast<long long>(grid.iGridNumI) * grid.iGridNumJ;
    const KRFloatArray* pafFlags = pFlagBlock->Get1DValues();
    // A grid of 20 by 30 needs exactly 600 nodes and 600 flags. The product is formed in 64 bits,
    // because 70000 by 70000 would wrap in 32 bits and might then match a small block. Demanding
    // at least 1 in each direction also rules out two negative sizes whose product is positive.
    if (grid.iGridNumI < 1 || grid.iGridNumJ < 1 || iNumPoints != pNodeBlock->GetNodes().GetNumItems() || !pafFlags ||
        iNumPoints != pafFlags->GetNumItems())
        return Fail(pError, KRError::KR_ERR_READ_FAILED,
                    zvl::String("Stored data do not fit their blocks (block ID %1) for cutplane (ID %2) regular "
                                "grid. (DB ID %3)")
                        .arg(grid.iGridNodeBlockID)
                        .arg(iFeatureID)
                        .arg(iDatabaseID),
                    ZVL_CODE_LOCATION);

    // The last two arguments tell the grid whether scalars and vectors will follow; GetScalars and
    // GetVectors are used below under the same conditions. The unique_ptr frees the grid on every
    // early return.
    std::unique_ptr<KRCutPlaneGrid> pGrid(new KRCutPlaneGrid(grid.iGridNumI, grid.iGridNumJ,
                                                             grid.iGridScalarResultBlockID >= 0,
                                                             grid.iGridVectorResultBlockID >= 0));
    {
        KRVectorArray& aPoints = pGrid->GetNodes();
        const KRVectorFloat* pv = pNodeBlock->GetNodes().GetDataPtr();
        KRVector* pOut = aPoints.GetDataPtr();
        ZVL_ASSERT_MSG(pOut && aPoints.GetNumItems() == iNumPoints, "paNodes && pabComputed");
        // The assertion only reports. This test is what keeps the copy loop inside the grid's
        // array if its size differs from the one asked for.
        if (!pOut || aPoints.GetNumItems() != iNumPoints) return false;
        for (long long i = 0; i < iNumPoints; ++i) pOut[i] = KRVector(pv[i].x, pv[i].y, pv[i].z);
        KRUbyteArray& aubFlags = pGrid->GetComputed();
        ZVL_ASSERT_MSG(aubFlags.GetNumItems() == pafFlags->GetNumItems(),
                       "pabComputed->GetNumItems() == pafComputed->GetNumItems()");
        if (aubFlags.GetNumItems() != pafFlags->GetNumItems()) return false;
        unsigned char* pub = aubFlags.GetDataPtr();
        const float* pf = pafFlags->GetDataPtr();
        // A stored 1.0 becomes 1, and NaN or a value beyond the integers becomes 0.
        for (long long i = 0; i < iNumPoints; ++i) pub[i] = StoredGridFlag(pf[i]);
    }
    if (grid.iGridScalarResultBlockID >= 0)
    {
        auto* pBlock = dynamic_cast<KRFxResultValuesBlock*>(ReadStoredFeatureBlock(
            KRFX_BLOCK_RESULT_VALUES, grid.iGridScalarResultBlockID,
            zvl::String(
                "Could not find scalar result values block (block ID %1) for cutplane (ID %2) regular grid. (DB ID %3)")
                .arg(grid.iGridScalarResultBlockID)
                .arg(iFeatureID)
                .arg(iDatabaseID),
            pError));
        if (!pBlock) return false;
        KRRealArray* pafScalars = pGrid->GetScalars();
        ZVL_ASSERT_MSG(pafScalars, "pafScl");
        // A block without one-component values is no error here; the grid keeps the scalars it was
        // made with.
        if (const KRFloatArray* pafValues = pBlock->Get1DValues(); pafValues && pafScalars)
        {
            // Points past the block keep their undefined value; a longer
            // block lengthens the array.
            for (int i = 0; i < pafValues->GetNumItems(); ++i) pafScalars->SetAtGrow(i, (*pafValues)[i]);
            // This has to follow the copy. The stored marker has been widened by then but is not
            // yet the double-precision one.
            ConvertUndefinedFloatToUndefinedRealIfNeeded(pafScalars);
        }
    }
    if (grid.iGridVectorResultBlockID >= 0)
    {
        auto* pBlock = dynamic_cast<KRFxResultValuesBlock*>(ReadStoredFeatureBlock(
            KRFX_BLOCK_RESULT_VALUES, grid.iGridVectorResultBlockID,
            zvl::String(
                "Could not find vector result values block (block ID %1) for cutplane (ID %2) regular grid. (DB ID %3)")
                .arg(grid.iGridVectorResultBlockID)
                .arg(iFeatureID)
                .arg(iDatabaseID),
            pError));
        if (!pBlock) return false;
        KRVectorArray* paVectors = pGrid->GetVectors();
        ZVL_ASSERT_MSG(paVectors, "paVec");
        if (const KRVectorFloatArray* pavValues = pBlock->Get3DValues(); pavValues && paVectors)
        {
            // An empty vector block empties the grid's vector array, whereas an empty scalar block
            // leaves the scalars in place.
            if (pavValues->GetNumItems() == 0) paVectors->Free();
            const KRVectorFloat* pv = pavValues->GetDataPtr();
            for (int i = 0; i < pavValues->GetNumItems(); ++i)
                paVectors->SetAtGrow(i, KRVector(pv[i].x, pv[i].y, pv[i].z));
            ConvertUndefinedFloatToUndefinedRealIfNeeded(paVectors);
        }
    }
    *ppGrid = pGrid.release();
    return true;
}

// ---------------------------------------------------------------------------
// Cutting planes, isosurfaces, isovolumes

bool KRDataKRFxInterface::GetCutPlane(const KRCutPlaneParameters& params, int iStateID,
                                      KRFeatureExtractionResultPtrArray* papResults, KRCutPlaneGrid** ppGrid,
                                      KRProgress* pProgress, KRError* pError)
{
    ZVL_ASSERT_MSG(m_pAccess, "m_pAccess");
    ZVL_ASSERT_MSG(m_pDatabase, "m_pDatabase");
    // Both output pointers are required, even for a plane that turns out to have no grid.
    if (!m_pAccess || !m_pDatabase || !papResults || !ppGrid) return false;
    const int iFeatureID = params.GetID();
    KRFxPrecomputedCuttingPlaneBlock* pBlock = GetPrecomputedCuttingPlaneBlock(iFeatureID, pError);
    // The older item is tried when no newer block answers to the ID. Once a newer block is found
    // its answer is final: a state it lacks is reported as missing and not searched for among the
    // older items.
    if (!pBlock) return GetLegacyCutPlane(params, iStateID, papResults, ppGrid, pProgress, pError);
    if (!pBlock->ReadBlock())
        return Fail(pError, KRError::KR_ERR_READ_FAILED,
                    zvl::String("Error reading block (DB ID %1)").arg(m_pDatabase->GetID()), ZVL_CODE_LOCATION);
    const KRFxPrecomputedCuttingPlaneState* pState = pBlock->GetStateByID(iStateID);
    if (!pState)
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Cutplane (ID %1) not defined for state ID %2 (DB ID %3)")
                        .arg(iFeatureID)
                        .arg(iStateID)
                        .arg(m_pDatabase->GetID()),
                    ZVL_CODE_LOCATION);
    // The parts are read before the grid, so when the grid fails papResults already holds the
    // plane's surfaces although the call returns false.
    if (!ReadStoredFeatureParts(StoredFeatureReader::CutPlane, iFeatureID, pState->apParts, papResults, pError))
        return false;
    // A negative node block ID means the plane was stored without a grid. The call succeeds and
    // leaves *ppGrid alone, so the caller should set it to null beforehand to be able to tell.
    if (pState->iGridNodeBlockID < 0) return true;
    return ReadStoredCutPlaneGrid(iFeatureID, *pState, ppGrid, pError);
}

// Takes the same steps as GetCutPlane over an older precomputed item, found by its type and ID. It
// can also be called directly, which is why the pointers are tested again.
bool KRDataKRFxInterface::GetLegacyCutPlane(const KRCutPlaneParameters& params, int iStateID,
                                            KRFeatureExtractionResultPtrArray* papResults, KRCutPlaneGrid** ppGrid,
                                            KRProgress* /*pProgress*/, KRError* pError)
{
    ZVL_ASSERT_MSG(m_pAccess, "m_pAccess");
    ZVL_ASSERT_MSG(m_pDatabase, "m_pDatabase");
    if (!m_pAccess || !m_pDatabase || !papResults || !ppGrid) return false;
    const int iFeatureID = params.GetID();
    KRFxPrecomputedItemBlock* pItem = GetPrecomputedItemBlock(KRFX_PRECOMPUTED_CUTPLANE, iFeatureID);
    if (!pItem)
        return Fail(pError, KRError::KR_ERR_MISSING_DATA, zvl::String("Could not find the block in the KRFx file"),
                    ZVL_CODE_LOCATION);
    if (!pItem->ReadBlock())
        return Fail(pError, KRError::KR_ERR_READ_FAILED,
                    zvl::String("Error reading block (DB ID %1)").arg(m_pDatabase->GetID()), ZVL_CODE_LOCATION);
    const KRFxPrecomputedItemState* pState = pItem->GetStateByID(iStateID);
    if (!pState)
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Cutplane (ID %1) not defined for state ID %2 (DB ID %3)")
                        .arg(iFeatureID)
                        .arg(iStateID)
                        .arg(m_pDatabase->GetID()),
                    ZVL_CODE_LOCATION);
    // The LegacyCutPlane reader is what makes the part code spread values stored per polygon or
    // per corner over the triangles. With the CutPlane reader the same values would be taken in
    // their stored order and end up on the wrong triangles.
    if (!ReadStoredFeatureParts(StoredFeatureReader::LegacyCutPlane, iFeatureID, pState->apParts, papResults, pError))
        return false;
    if (pState->iGridNodeBlockID < 0) return true;
    return ReadStoredCutPlaneGrid(iFeatureID, *pState, ppGrid, pError);
}

namespace {

// The new-format isosurface and isovolume readers differ in their block,
// their message and their legacy item type only.
template <class TBlock>
bool ReadStoredIsoFeature(TBlock* pBlock, int iFeatureID, int iStateID, int iDatabaseID, const char* pszTitle,
                          const std::function<bool(KRError*, int, const zvl::String&)>& fFail,
                          const std::function<bool(const KRFxPrecomputedItemPartPtrArray&)>& fParts, KRError* pError)
{
    // Works for the newer blocks and the older items alike, since it needs only ReadBlock,
    // GetStateByID and a state with apParts. The block is read first because its states are part
    // of its contents. Error reporting and part reading come in as functions, as this helper
    // stands outside the class.
    if (!pBlock->ReadBlock())
        return fFail(pError, KRError::KR_ERR_READ_FAILED, zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID));
    const auto* pState = pBlock->GetStateByID(iStateID);
    if (!pState)
        return fFail(pError, KRError::KR_ERR_MISSING_DATA,
                     zvl::String("%1 (ID %2) not defined for state ID %3 (DB ID %4)")
                         .arg(zvl::String(pszTitle))
                         .arg(iFeatureID)
                         .arg(iStateID)
                         .arg(iDatabaseID));
    return fParts(pState->apParts);
}

} // namespace

// The shared path of isosurfaces and isovolumes. TBlock is the newer block class, eLegacyType the
// matching kind of older item, and eReader decides the noun used in the part errors. Parts from
// both sources go through the same reader, because iso features hold their values per node in
// either case.
template <class TBlock>
bool KRDataKRFxInterface::GetStoredIsoFeature(KRFxBlockType eBlockType, KRFxPrecomputedType eLegacyType,
                                              StoredFeatureReader eReader, const char* pszTitle, int iID,
                                              int iStateID, bool bLegacyOnly,
                                              KRFeatureExtractionResultPtrArray* papResults, KRError* pError)
{
    ZVL_ASSERT_MSG(m_pAccess, "m_pAccess");
    ZVL_ASSERT_MSG(m_pDatabase, "m_pDatabase");
    if (!m_pAccess || !m_pDatabase || !papResults) return false;
    // The helper outside the class knows nothing of code locations, so this wrapper adds one and
    // passes the rest to Fail.
    const auto fFail = [this](KRError* pErr, int iCode, const zvl::String& s) {
        return Fail(pErr, iCode, s, ZVL_CODE_LOCATION);
    };
    const auto fParts = [&](const KRFxPrecomputedItemPartPtrArray& apParts) {
        return ReadStoredFeatureParts(eReader, iID, apParts, papResults, pError);
    };
    // A new-format block answers first; without one the legacy item does.
    if (!bLegacyOnly)
    {
        // A newer block that is found gives the final answer, even when it fails to read or lacks
        // the state. Only a lookup that returns null lets the call go on to the older item.
        if (TBlock* pBlock = dynamic_cast<TBlock*>(FindStoredFeatureBlock(eBlockType, iID, pError)))
            return ReadStoredIsoFeature(pBlock, iID, iStateID, m_pDatabase->GetID(), pszTitle, fFail, fParts, pError);
    }
    // Reached when bLegacyOnly is set or when no newer block has the ID. If there is no older item
    // either, the request ends as missing data.
    KRFxPrecomputedItemBlock* pItem = GetPrecomputedItemBlock(eLegacyType, iID);
    if (!pItem)
        return Fail(pError, KRError::KR_ERR_MISSING_DATA, zvl::String("Could not find the block in the KRFx file"),
                    ZVL_CODE_LOCATION);
    return ReadStoredIsoFeature(pItem, iID, iStateID, m_pDatabase->GetID(), pszTitle, fFail, fParts, pError);
}

bool KRDataKRFxInterface::GetIsoSurface(const KRIsoSurfaceParameters& params, int iStateID,
                                        KRFeatureExtractionResultPtrArray* papResults, KRProgress* /*pProgress*/,
                                        KRError* pError)
{
    // The false before papResults allows the newer blocks; GetLegacyIsoSurface makes the same call
    // with true.
    return GetStoredIsoFeature<KRFxPrecomputedIsosurfaceBlock>(
        KRFX_BLOCK_PRECOMPUTED_ISOSURFACE, KRFX_PRECOMPUTED_ISOSURFACE, StoredFeatureReader::IsoSurface, "Iso surface",
        params.GetID(), iStateID, false, papResults, pError);
}

bool KRDataKRFxInterface::GetLegacyIsoSurface(const KRIsoSurfaceParameters& params, int iStateID,
                                              KRFeatureExtractionResultPtrArray* papResults, KRProgress* /*pProgress*/,
                                              KRError* pError)
{
    // The true skips the newer blocks, so an isosurface stored only in a newer block is reported
    // as missing here.
    return GetStoredIsoFeature<KRFxPrecomputedIsosurfaceBlock>(
        KRFX_BLOCK_PRECOMPUTED_ISOSURFACE, KRFX_PRECOMPUTED_ISOSURFACE, StoredFeatureReader::IsoSurface, "Iso surface",
        params.GetID(), iStateID, true, papResults, pError);
}

bool KRDataKRFxInterface::GetIsoVolume(const KRIsoVolumeParameters& params, int iStateID,
                                       KRFeatureExtractionResultPtrArray* papResults, KRProgress* /*pProgress*/,
                                       KRError* pError)
{
    // The block kind, the older item type, the reader and the title have to name the same feature.
    // A mixed set would search one kind and describe another.
    return GetStoredIsoFeature<KRFxPrecomputedIsovolumeBlock>(
        KRFX_BLOCK_PRECOMPUTED_ISOVOLUME, KRFX_PRECOMPUTED_ISOVOLUME, StoredFeatureReader::IsoVolume, "Iso volume",
        params.GetID(), iStateID, false, papResults, pError);
}

bool KRDataKRFxInterface::GetLegacyIsoVolume(const KRIsoVolumeParameters& params, int iStateID,
                                             KRFeatureExtractionResultPtrArray* papResults, KRProgress* /*pProgress*/,
                                             KRError* pError)
{
    // Looks among the older items only, even when a newer isovolume block with the same ID exists.
    return GetStoredIsoFeature<KRFxPrecomputedIsovolumeBlock>(
        KRFX_BLOCK_PRECOMPUTED_ISOVOLUME, KRFX_PRECOMPUTED_ISOVOLUME, StoredFeatureReader::IsoVolume, "Iso volume",
        params.GetID(), iStateID, true, papResults, pError);
}

// ---------------------------------------------------------------------------
// Particle traces

bool KRDataKRFxInterface::GetParticleTrace(int iTraceGroupID, int iTraceIndex,
                                           const KRParticleTraceParameters& /*params*/, int iStateID,
                                           KRParticleTraceData* pTrace, KRProgress* pProgress, KRError* pError)
{
    // Looks for the trace group of the current case, then copies one of its traces point by point.
    // The newer groups are stored without regard to the state, so iStateID matters only when the
    // call goes on to the older item.
    ZVL_ASSERT_MSG(m_pAccess, "m_pAccess");
    ZVL_ASSERT_MSG(m_pDatabase, "m_pDatabase");
    if (!m_pAccess || !m_pDatabase || !pTrace) return false;
    const int iDatabaseID = m_pDatabase->GetID();
    const zvl::String sReadError = zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID);
    KRFxPrecomputedParticleTraceGroupBlock* pGroup = nullptr;
    const int iNumBlocks = m_pDatabase->GetNumBlocks(KRFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP);
    // Unlike planes and iso features, groups are searched anew on each call and not kept in a map.
    // The loop ends at the first match.
    for (int i = 0; i < iNumBlocks && !pGroup; ++i)
    {
        auto* pBlock = dynamic_cast<KRFxPrecomputedParticleTraceGroupBlock*>(
            m_pDatabase->GetBlockByIndex(KRFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP, i));
        // A group that does not read ends the call even if a later one might match, because its
        // case and group IDs are unknown.
        if (!pBlock || !pBlock->ReadBlock())
            return Fail(pError, KRError::KR_ERR_READ_FAILED, sReadError, ZVL_CODE_LOCATION);
        // Group IDs are compared within the current case, so two cases of one file may use the
        // same ID.
        if (pBlock->GetCaseID() == m_currentCase.m_iID && pBlock->GetGroupID() == iTraceGroupID) pGroup = pBlock;
    }
    // The older format has no groups: the group ID is used as the item ID, and the trace index
    // plays no part.
    if (!pGroup) return GetLegacyParticleTrace(iTraceGroupID, iStateID, pTrace, pProgress, pError);
    if (!pGroup->ReadBlock()) return Fail(pError, KRError::KR_ERR_READ_FAILED, sReadError, ZVL_CODE_LOCATION);
    // The index is zero-based within the group; for three traces 0 to 2 are accepted. The text of
    // the error names the group, not the index.
    if (iTraceIndex < 0 || iTraceIndex >= pGroup->GetNumTraces() || !pGroup->GetTrace(iTraceIndex))
        return Fail(pError, KRError::KR_ERR_INVALID_REQUEST,
                    zvl::String("Trace with the given ID not found in the file. TraceID: %1").arg(iTraceGroupID),
                    ZVL_CODE_LOCATION);
    const KRFxPrecomputedParticleTraceGroupTrace& trace = *pGroup->GetTrace(iTraceIndex);

    auto* pPositions = dynamic_cast<KRFxNodeBlock*>(m_pDatabase->GetBlockByID(KRFX_BLOCK_NODES, trace.m_iPositionsBlockID));
    if (!pPositions)
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Could not find node block (block ID %1) for particle trace (ID %2) (DB ID %3)")
                        .arg(trace.m_iPositionsBlockID)
                        .arg(iTraceGroupID)
                        .arg(iDatabaseID),
                    ZVL_CODE_LOCATION);
    auto* pTimes = dynamic_cast<KRFxResultValuesBlock*>(
        m_pDatabase->GetBlockByID(KRFX_BLOCK_RESULT_VALUES, trace.m_iTimeStampsBlockID));
    if (!pTimes)
        return Fail(
            pError, KRError::KR_ERR_MISSING_DATA,
            zvl::String("Could not find trace time result values block (block ID %1) for particle trace (ID %2) (DB ID %3)")
                .arg(trace.m_iTimeStampsBlockID)
                .arg(iTraceGroupID)
                .arg(iDatabaseID),
            ZVL_CODE_LOCATION);
    if (!pPositions->ReadBlock() || !pTimes->ReadBlock())
        return Fail(pError, KRError::KR_ERR_READ_FAILED, sReadError, ZVL_CODE_LOCATION);
    KRFxResultValuesBlock* pScalars = nullptr;
    // Map scalars are optional. A negative ID leaves pScalars null, and the trace is then set up
    // without them.
    if (trace.m_iMapScalarsBlockID >= 0)
    {
        pScalars = dynamic_cast<KRFxResultValuesBlock*>(ReadStoredFeatureBlock(
            KRFX_BLOCK_RESULT_VALUES, trace.m_iMapScalarsBlockID,
            zvl::String("Could not find trace scalar result values block (block ID %1) for particle trace (ID %2) (DB "
                        "ID %3)")
                .arg(trace.m_iMapScalarsBlockID)
                .arg(iTraceGroupID)
                .arg(iDatabaseID),
            pError));
        if (!pScalars) return false;
    }
    const KRVectorFloatArray& avPoints = pPositions->GetNodes();
    const int iNumPoints = avPoints.GetNumItems();
    const KRFloatArray* pafTimes = pTimes->Get1DValues();
    const KRFloatArray* pafScalars = pScalars ? pScalars->Get1DValues() : nullptr;
    // Times (and map scalars when named) must be one-component values, one
    // per point; a block of another kind counts as a mismatch.
    if (!pafTimes || pafTimes->GetNumItems() != iNumPoints ||
        (pScalars && (!pafScalars || pafScalars->GetNumItems() != iNumPoints)))
        return Fail(pError, KRError::KR_ERR_INVALID_REQUEST,
                    zvl::String("Precomputed particle traces: Number of items in positions time and (optionally) map "
                                "scalar does not match (DB ID %1)")
                        .arg(iDatabaseID),
                    ZVL_CODE_LOCATION);
    // Configure comes before the first AddPoint, and only after all counts have matched, so a
    // mismatch leaves the caller's trace unchanged. The second argument announces map scalars and
    // has to agree with the test inside the loop.
    pTrace->Configure(true, pafScalars != nullptr, false, iNumPoints);
    const KRVectorFloat* pv = avPoints.GetDataPtr();
    for (int j = 0; j < iNumPoints; ++j)
    {
        // Time and scalar are stored at the index AddPoint returns, not at j, so they stay with
        // their point whatever numbering the trace uses.
        const int iAt = pTrace->AddPoint(KRVector(pv[j].x, pv[j].y, pv[j].z));
        pTrace->SetTimeValue(iAt, (*pafTimes)[j]);
        if (pafScalars) pTrace->SetMapScalarValue(iAt, (*pafScalars)[j]);
    }
    return true;
}

// Reads a trace from an older item, where positions, times and scalars are named per state.
// Positions are required; times and scalars may each be absent. All arrays are gathered first and
// given to the trace in one call.
bool KRDataKRFxInterface::GetLegacyParticleTrace(int iItemID, int iStateID, KRParticleTraceData* pTrace,
                                                 KRProgress* /*pProgress*/, KRError* pError)
{
    ZVL_ASSERT_MSG(m_pAccess, "m_pAccess");
    ZVL_ASSERT_MSG(m_pDatabase, "m_pDatabase");
    if (!m_pAccess || !m_pDatabase || !pTrace) return false;
    const int iDatabaseID = m_pDatabase->GetID();
    KRFxPrecomputedItemBlock* pItem = GetPrecomputedItemBlock(KRFX_PRECOMPUTED_PARTICLETRACE, iItemID);
    if (!pItem)
        return Fail(pError, KRError::KR_ERR_MISSING_DATA, zvl::String("Could not find the block in the KRFx file"),
                    ZVL_CODE_LOCATION);
    if (!pItem->ReadBlock())
        return Fail(pError, KRError::KR_ERR_READ_FAILED, zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID),
                    ZVL_CODE_LOCATION);
    const KRFxPrecomputedItemState* pState = pItem->GetStateByID(iStateID);
    if (!pState)
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Particle trace (ID %1) not defined for state ID %2 (DB ID %3)")
                        .arg(iItemID)
                        .arg(iStateID)
                        .arg(iDatabaseID),
                    ZVL_CODE_LOCATION);
    // A state whose trace names no positions has no trace to give.
    if (pState->iTracePositionNodeBlockID < 0)
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Particle trace (ID %1) names no node block for its positions in state ID %2 (DB ID %3)")
                        .arg(iItemID)
                        .arg(iStateID)
                        .arg(iDatabaseID),
                    ZVL_CODE_LOCATION);
    auto* pPositions = dynamic_cast<KRFxNodeBlock*>(ReadStoredFeatureBlock(
        KRFX_BLOCK_NODES, pState->iTracePositionNodeBlockID,
        zvl::String("Could not find node block (block ID %1) for particle trace (ID %2) (DB ID %3)")
            .arg(pState->iTracePositionNodeBlockID)
            .arg(iItemID)
            .arg(iDatabaseID),
        pError));
    if (!pPositions) return false;
    const KRFloatArray* apafValues[2] = {nullptr, nullptr};
    // Place 0 stands for the times and place 1 for the map scalars in all the paired arrays below,
    // the error texts included.
    const int aiBlockIDs[2] = {pState->iTraceTimeResultBlockID, pState->iTraceScalarResultBlockID};
    const char* apszMissing[2] = {
        "Could not find trace time result values block (block ID %1) for particle trace (ID %2) (DB ID %3)",
        "Could not find trace scalar result values block (block ID %1) for particle trace (ID %2) (DB ID %3)"};
    for (int k = 0; k < 2; ++k)
    {
        // A negative ID leaves the pointer null, which later means that this kind of value is
        // absent.
        if (aiBlockIDs[k] < 0) continue;
        auto* pBlock = dynamic_cast<KRFxResultValuesBlock*>(ReadStoredFeatureBlock(
            KRFX_BLOCK_RESULT_VALUES, aiBlockIDs[k],
            zvl::String(apszMissing[k]).arg(aiBlockIDs[k]).arg(iItemID).arg(iDatabaseID), pError));
        if (!pBlock) return false;
        apafValues[k] = pBlock->Get1DValues();
    }
    std::unique_ptr<KRRealArray> apafWide[2];
    for (int k = 0; k < 2; ++k)
    {
        // An empty block is treated like one that was not named: no wide array is made and null is
        // passed on.
        if (!apafValues[k] || apafValues[k]->GetNumItems() < 1) continue;
        apafWide[k].reset(new KRRealArray);
        apafWide[k]->Alloc(apafValues[k]->GetNumItems(), -1, true);
        double* pd = apafWide[k]->GetDataPtr();
        const float* pf = apafValues[k]->GetDataPtr();
        for (int i = 0; i < apafValues[k]->GetNumItems(); ++i) pd[i] = pf[i];
    }
    // Only the scalars are searched for undefined markers; the times go on as they were stored.
    if (apafWide[1]) ConvertStoredFeatureUndefined(apafWide[1].get());
    KRVectorArray aPositions;
    pPositions->GetNodes(&aPositions);
    // Set refuses times or scalars whose count differs from the points.
    if (!pTrace->Set(aPositions, apafWide[0].get(), apafWide[1].get()))
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Failed to set data on particle trace (ID %1) (DB ID %2)").arg(iItemID).arg(iDatabaseID),
                    ZVL_CODE_LOCATION);
    return true;
}

// ---------------------------------------------------------------------------
// Cut surfaces

bool KRDataKRFxInterface::GetCutSurface(const KRCutSurfaceParameters& params, int iStateID, KRCutSurfaceResult* pResult,
                                        KRProgress* /*pProgress*/, KRError* pError)
{
    // Loads stored values onto a surface the caller already has. No polygons or nodes are read
    // here, and only the older precomputed items are searched.
    ZVL_ASSERT_MSG(m_pAccess, "m_pAccess");
    ZVL_ASSERT_MSG(m_pDatabase, "m_pDatabase");
    if (!m_pAccess || !m_pDatabase || !pResult) return false;
    const int iFeatureID = params.GetID();
    const int iDatabaseID = m_pDatabase->GetID();
    KRFxPrecomputedItemBlock* pItem = GetPrecomputedItemBlock(KRFX_PRECOMPUTED_CUTSURFACE, iFeatureID);
    if (!pItem)
        return Fail(pError, KRError::KR_ERR_MISSING_DATA, zvl::String("Could not find the block in the KRFx file"),
                    ZVL_CODE_LOCATION);
    if (!pItem->ReadBlock())
        return Fail(pError, KRError::KR_ERR_READ_FAILED, zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID),
                    ZVL_CODE_LOCATION);
    const KRFxPrecomputedItemState* pState = pItem->GetStateByID(iStateID);
    if (!pState)
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Cutsurface (ID %1) not defined for state ID %2 (DB ID %3)")
                        .arg(iFeatureID)
                        .arg(iStateID)
                        .arg(iDatabaseID),
                    ZVL_CODE_LOCATION);
    // The values are drawn on the caller's surface, one per node.
    const int iNumNodes = pResult->pNodes ? pResult->pNodes->GetNumNodes() : 0;
    const zvl::String sMisfit =
        zvl::String("Stored values do not fit the cut surface (ID %1) (DB ID %2)").arg(iFeatureID).arg(iDatabaseID);
    // All parts write to the same pFringes and pVectors of the caller, so there is no result per
    // part. A failure in a later part leaves the values set by earlier ones in place.
    for (int i = 0; i < pState->apParts.GetSize(); ++i)
    {
        const KRFxPrecomputedItemPart* pPart = pState->apParts.GetAt(i);
        ZVL_ASSERT_MSG(pPart, "pPCPart");
        if (!pPart) return false;
        // The result has to describe the very surface named in the parameters, since the values
        // are matched to its nodes by position alone.
        ZVL_ASSERT_MSG(pResult->pIFS == params.GetIFS(), "pSurface->pIFS == params.GetIFS()");
        ZVL_ASSERT_MSG(pResult->pNodes == params.GetNodes(), "pSurface->pNodes == params.GetNodes()");
        if (pPart->m_iFringesResultBlockID >= 0)
        {
            auto* pBlock = dynamic_cast<KRFxResultValuesBlock*>(ReadStoredFeatureBlock(
                KRFX_BLOCK_RESULT_VALUES, pPart->m_iFringesResultBlockID,
                zvl::String(
                    "Could not find fringes scalar result values block (block ID %1) for cut surface (ID %2) (DB ID %3)")
                    .arg(pPart->m_iFringesResultBlockID)
                    .arg(iFeatureID)
                    .arg(iDatabaseID),
                pError));
            if (!pBlock) return false;
            // The block is fetched before this test, so a missing or unreadable block is an error
            // even for a caller that did not ask for fringes.
            if (pResult->pFringes)
            {
                // Mended fault: values fewer than the surface's nodes were
                // taken, and the drawables read one per node.
                const KRFloatArray* pafValues = pBlock->Get1DValues();
                // A surface of 50 nodes refuses 49 values and accepts 50 or more. Without nodes
                // the count is 0 and any block of one-component values passes.
                if (!pafValues || pafValues->GetNumItems() < iNumNodes)
                    return Fail(pError, KRError::KR_ERR_READ_FAILED, sMisfit, ZVL_CODE_LOCATION);
                pResult->pFringes->SetResultMapping(KRFEM_RESMAPPING_NODES);
                pResult->pFringes->CopyResults(*pafValues);
                // The conversion works on the copied values, so it has to come after CopyResults.
                pResult->pFringes->ConvertUndefinedFloatToUndefinedRealIfNeeded();
            }
        }
        if (pPart->m_iVectorResultBlockID >= 0)
        {
            auto* pBlock = dynamic_cast<KRFxResultValuesBlock*>(ReadStoredFeatureBlock(
                KRFX_BLOCK_RESULT_VALUES, pPart->m_iVectorResultBlockID,
                zvl::String("Could not find vector result values block (block ID %1) for cut surface (ID %2) (DB ID %3)")
                    .arg(pPart->m_iVectorResultBlockID)
                    .arg(iFeatureID)
                    .arg(iDatabaseID),
                pError));
            if (!pBlock) return false;
            // A block without three-component values is passed over silently, in contrast to the
            // fringes above, where missing values are an error.
            if (pResult->pVectors && pBlock->Get3DValues())
            {
                // An empty vector array is refused as soon as the surface has nodes.
                // ReadStoredFeaturePart is more lenient and takes an empty one as no vectors.
                if (pBlock->Get3DValues()->GetNumItems() < iNumNodes)
                    return Fail(pError, KRError::KR_ERR_READ_FAILED, sMisfit, ZVL_CODE_LOCATION);
                StoredFeatureTakeVectors(*pBlock, pResult->pVectors);
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Stored display items

bool KRDataKRFxInterface::IsDisplayModelOnly()
{
    bool bDisplayModelOnly = false;
    // The access object is asked first. Its return value only says whether it could answer; the
    // answer itself arrives in the flag.
    if (m_pAccess && m_pAccess->IsDisplayModelOnly(&bDisplayModelOnly)) return bDisplayModelOnly;
    auto* pStates = m_pDatabase ? dynamic_cast<KRFxStateInfoBlock*>(m_pDatabase->GetStateInfoBlock()) : nullptr;
    // Without an answer from above, the state information decides. If it is absent, does not read
    // or lists no states, the result is false.
    if (!pStates || !pStates->ReadBlock() || pStates->GetNumStates() < 1) return false;
    const KRFxStateInfo* pStateInfo = pStates->GetStateInfo(0);
    ZVL_ASSERT_MSG(pStateInfo, "pStateInfo");
    // Only the first state is consulted and stands for the whole database.
    return pStateInfo && pStateInfo->polygonModel;
}

namespace {

// Whether the database holds a new block of the kind or a legacy item of
// the type, of any case; a legacy item that does not read ends the test.
bool HasStoredItemsOfKind(KRFxDatabase* pDatabase, KRFxBlockType eType, KRFxPrecomputedType eItemType,
                          const std::function<void(const zvl::String&)>& fLog)
{
    if (!pDatabase) return false;
    // For the newer format the mere number of blocks decides and nothing is read. Such a block may
    // therefore count here and still fail when it is loaded.
    if (pDatabase->GetNumBlocks(eType) > 0) return true;
    const int iNumItems = pDatabase->GetNumBlocks(KRFX_BLOCK_PRECOMPUTED_ITEM);
    for (int i = 0; i < iNumItems; ++i)
    {
        auto* pBlock = dynamic_cast<KRFxPrecomputedItemBlock*>(pDatabase->GetBlockByIndex(KRFX_BLOCK_PRECOMPUTED_ITEM, i));
        ZVL_ASSERT_MSG(pBlock, "pBlock");
        if (!pBlock) continue;
        // An older item has to be read before its type is known. An unreadable one is logged and
        // ends the search with false, even if a matching item follows it.
        if (!pBlock->ReadBlock())
        {
            fLog(zvl::String("Unable to read precomputed item block (block ID %1) (DB ID %2)")
                     .arg(pBlock->GetID())
                     .arg(pDatabase->GetID()));
            return false;
        }
        if (pBlock->GetItemType() == eItemType) return true;
    }
    return false;
}

} // namespace

bool KRDataKRFxInterface::HasPrecomputedCuttingPlanes()
{
    ZVL_ASSERT_MSG(m_pDatabase, "m_pDatabase");
    // LogError is a member, so it is passed in as a function. A null database is dealt with by the
    // helper, which answers false.
    return HasStoredItemsOfKind(m_pDatabase, KRFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, KRFX_PRECOMPUTED_CUTPLANE,
                                [this](const zvl::String& s) { LogError(s, ZVL_CODE_LOCATION); });
}

bool KRDataKRFxInterface::HasPrecomputedIsosurfaces()
{
    ZVL_ASSERT_MSG(m_pDatabase, "m_pDatabase");
    // This covers the whole database and not just the current case, so true does not promise an
    // isosurface for the case in use.
    return HasStoredItemsOfKind(m_pDatabase, KRFX_BLOCK_PRECOMPUTED_ISOSURFACE, KRFX_PRECOMPUTED_ISOSURFACE,
                                [this](const zvl::String& s) { LogError(s, ZVL_CODE_LOCATION); });
}

bool KRDataKRFxInterface::HasPrecomputedIsovolumes()
{
    ZVL_ASSERT_MSG(m_pDatabase, "m_pDatabase");
    return HasStoredItemsOfKind(m_pDatabase, KRFX_BLOCK_PRECOMPUTED_ISOVOLUME, KRFX_PRECOMPUTED_ISOVOLUME,
                                [this](const zvl::String& s) { LogError(s, ZVL_CODE_LOCATION); });
}

// Collects the IDs that GetParticleTrace accepts for the current case: group IDs from the newer
// blocks or, if there are none, item IDs from the older ones. The two are not mixed.
KRIntArray KRDataKRFxInterface::GetPrecomputedParticleTraceIDs()
{
    KRIntArray aiIDs;
    ZVL_ASSERT_MSG(m_pDatabase, "m_pDatabase");
    if (!m_pDatabase) return aiIDs;
    const auto fUnreadable = [this](const KRFxBlock* pBlock) {
        LogError(zvl::String("Unable to read precomputed item block (block ID %1) (DB ID %2)")
                     .arg(pBlock->GetID())
                     .arg(m_pDatabase->GetID()),
                 ZVL_CODE_LOCATION);
        // A read failure drops the IDs found so far. The caller gets either the full list or an
        // empty one, never a part of it.
        return KRIntArray();
    };
    const int iNumGroups = m_pDatabase->GetNumBlocks(KRFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP);
    // The number of blocks is an upper bound, since groups of other cases are filtered out below.
    if (iNumGroups > 0) aiIDs.ReserveCapacity(iNumGroups);
    for (int i = 0; i < iNumGroups; ++i)
    {
        auto* pBlock = dynamic_cast<KRFxPrecomputedParticleTraceGroupBlock*>(
            m_pDatabase->GetBlockByIndex(KRFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP, i));
        ZVL_ASSERT_MSG(pBlock, "pBlock");
        if (!pBlock) continue;
        if (!pBlock->ReadBlock()) return fUnreadable(pBlock);
        if (pBlock->GetCaseID() == m_currentCase.m_iID) aiIDs.AddGrow(pBlock->GetGroupID());
    }
    // The older items are looked at only when no group of the current case was found. Groups that
    // belong to other cases do not prevent that.
    if (aiIDs.GetNumItems() > 0) return aiIDs;
    const int iNumItems = m_pDatabase->GetNumBlocks(KRFX_BLOCK_PRECOMPUTED_ITEM);
    aiIDs = KRIntArray();
    if (iNumItems > 0) aiIDs.ReserveCapacity(iNumItems);
    for (int i = 0; i < iNumItems; ++i)
    {
        auto* pBlock =
            dynamic_cast<KRFxPrecomputedItemBlock*>(m_pDatabase->GetBlockByIndex(KRFX_BLOCK_PRECOMPUTED_ITEM, i));
        ZVL_ASSERT_MSG(pBlock, "pBlock");
        if (!pBlock) continue;
        if (!pBlock->ReadBlock()) return fUnreadable(pBlock);
        // Older items of all types share one block kind, so the type has to be tested along with
        // the case.
        if (pBlock->GetItemType() == KRFX_PRECOMPUTED_PARTICLETRACE && pBlock->GetCaseID() == m_currentCase.m_iID)
            aiIDs.AddGrow(pBlock->GetItemID());
    }
    return aiIDs;
}
