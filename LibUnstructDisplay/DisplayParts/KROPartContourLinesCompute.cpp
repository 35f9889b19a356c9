// Contour lines by marching the levels through each triangle. The level
// table (test value, stored value) is built once per call; when the test
// values ascend, a triangle starts at its first level not below its minimum
// value (binary search) and stops past its maximum, so the many levels that
// miss a triangle cost nothing and the segments come out in the same order
// as a full scan. Outputs are reserved once; nothing is allocated per
// triangle.
//
// Values and positions are read at indices taken from index data, element
// topology and files; each index is compared with its array first. A corner
// whose value cannot be read is undefined, and a triangle with a corner
// without position is skipped.

#include "DisplayParts/KROPartContourLines.h"

#include "KROColorLegend.h"
#include "DisplayModel/KROContourLines.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROIntArray.h"
#include "KROLegendLevel.h"
#include "Foundation/KROMath.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayModel/KROScalarSettings.h"
#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlVector3.h"

#include <algorithm>
#include <vector>

namespace {

// Test value (where the line lies) and stored value (what it is coloured
// by) per level.
struct KRContourLevelTable
{
    // Both vectors have one entry per level and share the index k: a line is placed by adTest[k]
    // and handed on with adStored[k].
    std::vector<double> adTest;
    std::vector<double> adStored;
    // Starts true and Build only ever clears it, so a table is meant to be built once. An equal
    // neighbour still counts as ascending, which is all that lower_bound in March needs.
    bool bAscending = true;

    // Fills the table from either the legend's own levels or an even division of its range, and
    // returns false when there is no level to draw. March reads the table only after a successful
    // Build.
    bool Build(const KRScalarSettings& settings, const KRColorLegend& legend)
    {
        int n = settings.GetContourLines().GetNumLevels();
        // A negative level count in the settings hands the choice to the legend, provided it is in
        // level mode and has at least two levels. In other modes a negative count ends in the n <
        // 1 return below.
        const bool bLegendLevels = n < 0 && legend.GetMode() == KR_LEGEND_LEVELS && legend.GetNumLevels() > 1;
        // Lines are drawn on the borders between neighbouring levels, so m levels give m - 1
        // lines. The top of the last level is no border and gets none.
        if (bLegendLevels)
            n = legend.GetNumLevels() - 1;
        if (n < 1)
            return false;
        const KRRealRange range = legend.GetRange();
        adTest.resize(size_t(n));
        adStored.resize(size_t(n));
        for (int k = 0; k < n; ++k)
        {
            if (bLegendLevels && k < legend.GetNumLevels())
            {
                const KRRealRange& level = legend.GetLevel(k).GetRange();
                // The line lies on the level's upper end, but the stored value is pulled 1% back
                // into the level so that it doesn't sit on the border shared with the next one. A
                // level from 0 to 10 tests at 10 and stores about 9.9.
                adTest[k] = level.max;
                adStored[k] = level.min + double(0.99f) * (level.max - level.min);
            }
            else
            {
                // Even steps start at the range minimum and leave out the maximum: a range of 0 to
                // 10 with n = 5 gives 0, 2, 4, 6 and 8. Here the test and stored values are the
                // same.
                adTest[k] = adStored[k] = range.min + k * (range.max - range.min) / n;
            }
        }
        // One descending pair is enough to turn off both shortcuts in March, the binary search and
        // the early break. With a single level the loop doesn't run and the table counts as
        // ascending.
        for (size_t k = 1; k < adTest.size(); ++k)
            bAscending = bAscending && adTest[k - 1] <= adTest[k];
        return true;
    }

    // Appends the segments of one triangle.
    void March(const KRVector* aP, const double* ad, KRVectorArray* paVertices, KRRealArray* pafLevels) const
    {
        const double dMin = std::min({ad[0], ad[1], ad[2]});
        const double dMax = std::max({ad[0], ad[1], ad[2]});
        size_t k = 0;
        // Skips the levels below the triangle. For levels 0, 2, 4, 6, 8 and a minimum of 3 the
        // search starts at k = 2. An unordered table is scanned from the start instead.
        if (bAscending)
            k = size_t(std::lower_bound(adTest.begin(), adTest.end(), dMin) - adTest.begin());
        for (; k < adTest.size(); ++k)
        {
            const double L = adTest[k];
            if (L > dMax)
            {
                // In an ascending table all later levels are also above the maximum. In an
                // unordered one a later level may still hit, so only this one is passed over.
                if (bAscending)
                    break;
                continue;
            }
            if (L < dMin)
                continue;
            KRVector aFound[2];
            int iFound = 0;
            for (int e = 0; e < 3; ++e)
            {
                const int i0 = e;
                const int i1 = (e + 1) % 3;
                const double a = ad[i0];
                const double b = ad[i1];
                const double lo = std::min(a, b);
                const double hi = std::max(a, b);
                // The half-open test sorts corners into "at or below L" and "above L", and an edge
                // counts when its ends differ. A triangle thus has either no such edge or exactly
                // two. With corner values 0, 5, 10 and L = 5, edge 0-1 fails, edge 1-2 gives
                // corner 1 and edge 2-0 gives its midpoint. An edge lying on the level is drawn by
                // a triangle rising from it, not by one falling away.
                if (!(lo <= L && L < hi))
                    continue;
                // Ends that count as equal within the tolerance would make b - a a tiny divisor,
                // so the whole edge becomes the segment. It replaces a point found on an earlier
                // edge, and the break keeps later edges from adding to it.
                if (KRFeq(lo, hi, KR_DOUBLE_TOLERANCE))
                {
                    aFound[0] = aP[i0];
                    aFound[1] = aP[i1];
                    iFound = 2;
                    break;
                }
                // Linear interpolation from corner i0: for a = 2, b = 6 and L = 3 the point lies a
                // quarter of the way to i1. The signs also work out for a falling edge, since both
                // differences are then negative.
                if (iFound < 2)
                    aFound[iFound++] = aP[i0] + (aP[i1] - aP[i0]) * ((L - a) / (b - a));
            }
            if (iFound == 2)
            {
                paVertices->AddGrow(aFound[0]);
                paVertices->AddGrow(aFound[1]);
                pafLevels->AddGrow(adStored[k]);
            }
        }
    }
};

void KRContourOutputsReset(KRVectorArray* paVertices, KRRealArray* pafLevels, int iNumTriangles)
{
    // Drops the lines of an earlier call, so a result never mixes two runs. The reserve assumes
    // about one segment per triangle; a triangle crossed by several levels adds more, which
    // AddGrow has to make room for.
    paVertices->Free();
    pafLevels->Free();
    paVertices->ReserveCapacity(2 * iNumTriangles);
    pafLevels->ReserveCapacity(iNumTriangles);
}

// Node count of the positions a part's contour lines are drawn at.
int KRContourPartNodeCount(const KRPart& part)
{
    const KRNodes* pNodes = part.GetCurrentNodes();
    return pNodes ? pNodes->GetNumNodes() : 0;
}

} // namespace

// Expects one value per polygon corner, in corner order, and pNodes as the position array of the
// part's current nodes, because that node count is the bound for reading it.
bool KRComputeContourVertices(const KRScalarSettings& settings, const KRColorLegend* pLegend, const KRPart* pPart,
                              const KRVector* pNodes, const KRRealArray& afValues, KRVectorArray* paVertices,
                              KRRealArray* pafLevels)
{
    ZVL_ASSERT_RETURN(pPart, false);
    // A part without polygons succeeds before the legend, node and output pointers are checked,
    // and the outputs are not touched.
    if (pPart->GetNumPolygons() == 0)
        return true;
    ZVL_ASSERT_RETURN(pLegend && pNodes, false);
    ZVL_ASSERT_RETURN(paVertices && pafLevels, false);
    const KRVizDataIFS* pIFS = pPart->GetVizDataIFS();
    const int iNumTriangles = pIFS ? int(pIFS->triangleCount()) : 0;
    // The outputs are emptied before the table is built, so a call that fails for lack of levels
    // leaves them empty rather than holding old lines.
    KRContourOutputsReset(paVertices, pafLevels, iNumTriangles);
    KRContourLevelTable table;
    if (!table.Build(settings, *pLegend))
        return false;
    const int iNumNodes = KRContourPartNodeCount(*pPart);
    const int iNumValues = afValues.GetNumItems();
    const double* pdValues = afValues.GetDataPtr();
    // Line segments and points have fewer than three corners: only the
    // triangles, which come first in the corner order, carry lines.
    for (int t = 0; t < iNumTriangles; ++t)
    {
        KRVector aP[3];
        double ad[3];
        bool bPositions = true;
        for (int k = 0; k < 3; ++k)
        {
            const int iNode = pPart->GetPolygonNode(t, k);
            // Once a corner fails, the flag stays false and the remaining positions aren't read.
            // The triangle is then dropped as a whole after the loop.
            bPositions = bPositions && iNode >= 0 && iNode < iNumNodes;
            if (bPositions)
                aP[k] = pNodes[iNode];
            // Triangle t owns the entries 3t to 3t + 2, so triangle 4 reads 12, 13 and 14. This
            // holds only while the triangles precede all other polygons in the corner order.
            const int iCorner = 3 * t + k;
            ad[k] = iCorner < iNumValues ? pdValues[iCorner] : KR_UNDEFINED_REAL;
        }
        if (bPositions)
            table.March(aP, ad, paVertices, pafLevels);
    }
    return true;
}

// Variant for a plain indexed triangle mesh. The indices pick the positions, while afValues is
// read by corner position and not by vertex index, so a vertex shared by two triangles may have a
// different value in each.
bool KRComputeContourVertices(const KRScalarSettings& settings, const KRColorLegend& legend,
                              const zvl::Array<unsigned int>& triangleIndices,
                              const zvl::Array<zvl::Vector3<float>>& vertices, const KRRealArray& afValues,
                              KRVectorArray* paVertices, KRRealArray* pafLevels)
{
    ZVL_ASSERT_RETURN(paVertices && pafLevels, false);
    // Integer division ignores one or two leftover indices at the end.
    const size_t uiNumTriangles = triangleIndices.size() / 3;
    // The cap keeps the doubled vertex reserve within int: 2 * 0x3FFFFFFF is 2147483646. It limits
    // only the reserve, not the number of triangles processed.
    KRContourOutputsReset(paVertices, pafLevels, int(std::min<size_t>(uiNumTriangles, 0x3FFFFFFF)));
    KRContourLevelTable table;
    if (!table.Build(settings, legend))
        return false;
    const size_t uiNumValues = size_t(afValues.GetNumItems());
    const double* pdValues = afValues.GetDataPtr();
    for (size_t t = 0; t < uiNumTriangles; ++t)
    {
        KRVector aP[3];
        double ad[3];
        bool bPositions = true;
        for (size_t k = 0; k < 3; ++k)
        {
            const unsigned int uiVertex = triangleIndices[3 * t + k];
            // The index is unsigned, so the upper bound is the only one to test.
            bPositions = bPositions && uiVertex < vertices.size();
            if (bPositions)
                aP[k].Set(vertices[uiVertex].x(), vertices[uiVertex].y(), vertices[uiVertex].z());
            ad[k] = 3 * t + k < uiNumValues ? pdValues[3 * t + k] : KR_UNDEFINED_REAL;
        }
        if (bPositions)
            table.March(aP, ad, paVertices, pafLevels);
    }
    return true;
}

// Spreads the part's results to one value per corner and computes up to two sets of lines, one
// from per-node and one from per-element-node results. Each set has its own output members.
bool KRPartContourLines::UpdateVertices(const KRScalarSettings& settings, const KRColorLegend* pLegend,
                                        const KRPart* pPart, const KRVector* pNodes,
                                        const KRDataFEMElements* pElements)
{
    ZVL_ASSERT_RETURN(pPart, false);
    if (pPart->GetNumPolygons() == 0)
        return true;
    ZVL_ASSERT_RETURN(pLegend && pNodes, false);
    const int iNumConnects = pPart->GetNumConnects();
    if (iNumConnects == 0 || !m_pDataScalarPart)
        return false;
    KRIntArray aiCorners;
    pPart->GetConnectsOrigIndices(&aiCorners);
    const int* piCorners = aiCorners.GetDataPtr();
    // The smaller of the two counts bounds every read of piCorners; corners past it get node -1
    // and so find no value.
    const int iNumCorners = std::min(aiCorners.GetNumItems(), iNumConnects);
    KRRealArray afValues;
    afValues.Alloc(iNumConnects, -1, true);
    double* pdEntries = afValues.GetDataPtr();
    // Entries that no pass reaches stay undefined.
    std::fill(pdEntries, pdEntries + iNumConnects, KR_UNDEFINED_REAL);
    bool bResult = true;

    if (const KRRealArray* pafNodeValues = m_pDataScalarPart->GetResults(KRFEM_RESMAPPING_NODES))
    {
        const int iNumValues = pafNodeValues->GetNumItems();
        const double* pdValues = pafNodeValues->GetDataPtr();
        for (int i = 0; i < iNumConnects; ++i)
        {
            // Per-node results are indexed by the node number that the corner had in the source
            // data.
            const int iNode = i < iNumCorners ? piCorners[i] : -1;
            pdEntries[i] = iNode >= 0 && iNode < iNumValues ? pdValues[iNode] : KR_UNDEFINED_REAL;
        }
        // The call stands before && bResult so that it runs whatever the earlier state was;
        // swapping the operands in the second pass would skip it after a failed first one.
        bResult = KRComputeContourVertices(settings, pLegend, pPart, pNodes, afValues, &m_aNodeVertices,
                                           &m_afNodeLevels) && bResult;
    }

    const KRRealArray* pafElementNodeValues = m_pDataScalarPart->GetResults(KRFEM_RESMAPPING_ELEMENT_NODES);
    if (pafElementNodeValues && pElements)
    {
        // A corner whose node the element lacks keeps its per-node value.
        const int iNumValues = pafElementNodeValues->GetNumItems();
        const double* pdValues = pafElementNodeValues->GetDataPtr();
        const int iNumElements = pElements->GetNumElements();
        const int iNumPolygons = pPart->GetNumPolygons();
        // Running index of the polygon's first corner. Polygons may differ in corner count, so it
        // can't be computed from p.
        int iOffset = 0;
        for (int p = 0; p < iNumPolygons; ++p)
        {
            const int iPolygonCorners = pPart->GetNumPolygonVertices(p);
            const int iElement = pPart->GetSourceIndex(p);
            const int* piElementNodes = iElement >= 0 && iElement < iNumElements ? pElements->GetElementNodes(iElement)
                                                                                  : nullptr;
            if (piElementNodes)
            {
                const int iStart = pElements->GetElementStart(iElement);
                const int iNumElementNodes = pElements->GetNumElementNodes(iElement);
                for (int k = 0; k < iPolygonCorners && iOffset + k < iNumConnects; ++k)
                {
                    const int iNode = iOffset + k < iNumCorners ? piCorners[iOffset + k] : -1;
                    for (int d = 0; d < iNumElementNodes; ++d)
                    {
                        // Element-node values lie element by element. If an element starts at 8
                        // and has nodes 4, 7, 9, 2, a corner on node 9 matches d = 2 and reads
                        // value 10. The sum is formed in long long so that it can't overflow
                        // before the bound check.
                        const long long iValue = (long long)iStart + d;
                        if (piElementNodes[d] == iNode && iValue < iNumValues)
                            pdEntries[iOffset + k] = pdValues[iValue];
                    }
                }
            }
            // Must also advance for a polygon without a valid element, or every later polygon
            // would write to the wrong corners.
            iOffset += iPolygonCorners;
        }
        bResult = KRComputeContourVertices(settings, pLegend, pPart, pNodes, afValues, &m_aElementNodeVertices,
                                           &m_afElementNodeLevels) && bResult;
    }
    return bResult;
}

// Maps the extraction's results to one value per triangle corner and passes them to the
// indexed-mesh variant. Missing or empty results return false, while an extraction without
// triangles is a success.
bool KRPartContourLines::ComputeContourLinesFromFeatureExtraction(const KRFeatureExtractionResult* pFeatRes,
                                                                   const KRScalarSettings& settings,
                                                                   const KRColorLegend& legend,
                                                                   KRVectorArray* paVertices, KRRealArray* pafLevels)
{
    ZVL_ASSERT_RETURN(pFeatRes, false);
    const KRDataPartScalarResult* pData = pFeatRes->pDataContour;
    const KRRealArray* pafValues = pData ? pData->GetResults() : nullptr;
    if (!pafValues || pafValues->GetNumItems() == 0)
        return false;
    const zvl::Array<unsigned int>* pIndices = pFeatRes->trianglesIndices.p();
    const zvl::Array<zvl::Vec3f>* pVertices = pFeatRes->CurrentVertexArray();
    if (!pIndices || pIndices->empty())
        return true;
    ZVL_ASSERT_RETURN(pVertices, false);
    const size_t uiNumEntries = pIndices->size();
    const zvl::Array<unsigned int>* pOriginal = pFeatRes->originalTrianglesIndices.p();
    const size_t uiNumValues = size_t(pafValues->GetNumItems());
    const double* pdValues = pafValues->GetDataPtr();
    KRRealArray afEntries;
    // The entry count is capped at the largest int before the cast; corners beyond it are treated
    // as undefined by the compute function.
    afEntries.Alloc(int(std::min<size_t>(uiNumEntries, 0x7FFFFFFF)), -1, true);
    double* pdEntries = afEntries.GetDataPtr();
    const KRFEMResultMappingType mapping = pData->GetResultMapping();
    for (size_t i = 0; i < size_t(afEntries.GetNumItems()); ++i)
    {
        // The largest size_t stands for "no value" and fails the bound check below. A mapping
        // other than the two handled here therefore leaves all corners undefined.
        size_t uiValue = size_t(-1);
        if (mapping == KRFEM_RESMAPPING_NODES)
        {
            uiValue = (*pIndices)[i];
            // Where original indices exist they replace the extraction's own vertex index for
            // looking up the result, while the positions still come from pIndices.
            if (pOriginal)
                uiValue = i < pOriginal->size() ? (*pOriginal)[i] : size_t(-1);
        }
        else if (mapping == KRFEM_RESMAPPING_ELEMENT_NODES)
        {
            uiValue = i;
        }
        pdEntries[i] = uiValue < uiNumValues ? pdValues[uiValue] : KR_UNDEFINED_REAL;
    }
    return KRComputeContourVertices(settings, legend, *pIndices, *pVertices, afEntries, paVertices, pafLevels);
}

// Recomputes the lines with the legend and settings that the frame set holds for the contour
// result. It does nothing when no contour result is set.
void KRPart::UpdateContourLines()
{
    if (GetNumPolygons() == 0)
    {
        SetContourLines(nullptr);
        return;
    }
    if (!m_pContourLines || m_pContourLines->GetID().iID < 0)
        return;
    const KRFrameSet* pFrameSet = GetParentFrameSet();
    ZVL_ASSERT_RETURN(pFrameSet, );
    const KRResultID id = m_pContourLines->GetID();
    const KRColorLegend* pLegend = pFrameSet->GetColorLegend(KRLegendType(0), id);
    const KRScalarSettings* pSettings = pFrameSet->GetScalarSettings(id);
    ZVL_ASSERT_RETURN(pLegend && pSettings, );
    const KRNodes* pNodes = GetCurrentNodes();
    ZVL_ASSERT_RETURN(pNodes && pNodes->GetNumNodes() > 0, );
    // The node pointer comes from the same GetCurrentNodes that supplies the bound for the
    // position reads, so the two must not be taken from different node sets. Without a data part
    // the element-node pass is skipped.
    m_pContourLines->UpdateVertices(*pSettings, pLegend, this, pNodes->GetNodePtr(),
                                    m_pDataPart ? m_pDataPart->GetElements() : nullptr);
}
