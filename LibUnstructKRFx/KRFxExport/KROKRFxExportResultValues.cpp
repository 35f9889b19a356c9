// The value writers: one part's (or one feature's) result data become one
// values block of 32-bit floats, in the order of the written geometry
// (through a result-to-export map) and converted as the settings ask
// (relative to the legend range or the longest vector, displacements at
// factor 1, scaled or relative). Each writer owns its block only while it
// fills and writes it.
//
// A value the source does not have is written as the largest float, a
// vector as three of them; a map entry outside the source array stands for
// such a value, so no file and no map can make a writer read past its
// values. Doubles beyond the float range become infinities explicitly
// (readers take anything not below 2.99e38 as undefined).

#include "KRFxExport/KROKRFxExport.h"

#include "Algorithms/KROFeatureExtractionResult.h"
#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataElementResults.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "DataModel/KRODataVisibilityResult.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartResults.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"
#include "Foundation/KROBaseTypes.h"
#include "Foundation/KROMath.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORange.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROVectorArray.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxPositionResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxResultValuesBlock.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <cfloat>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The largest float: what a values block holds for a value the source lacks.
const double kKRValuesUndefinedFloat = static_cast<double>(FLT_MAX);

// A double as a float; beyond the float range an infinity of its sign.
float KRValuesToFloat(double dValue)
{
    // Casting a double outside the float range is undefined in C++, so both limits are tested
    // before the cast. 1e39 becomes +infinity and -1e39 becomes -infinity. FLT_MAX itself is not
    // greater than the limit, so the undefined marker passes unchanged, and a NaN fails both tests
    // and stays a NaN.
    if (dValue > kKRValuesUndefinedFloat) return std::numeric_limits<float>::infinity();
    if (dValue < -kKRValuesUndefinedFloat) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(dValue);
}

// Each component is converted on its own: (1e39, 2, 3) becomes (infinity, 2, 3), so one
// overflowing component leaves the other two usable.
KRVectorFloat KRValuesToFloat(const KRVector& v)
{
    return KRVectorFloat(KRValuesToFloat(v.x), KRValuesToFloat(v.y), KRValuesToFloat(v.z));
}

const KRVectorFloat kKRValuesUndefinedVector(FLT_MAX, FLT_MAX, FLT_MAX);

// Source item iIndex of iCount, or -1 when the map entry lies outside.
inline int KRValuesSource(int iEntry, int iCount)
{
    // With iCount 4 the entry 3 is returned as 3, while 4 and -1 both give -1. Writers must test
    // for the negative result before they index their source.
    return iEntry >= 0 && iEntry < iCount ? iEntry : -1;
}

// A scalar as stored: relative to the range when asked. An undefined value
// stays undefined: its relative position would be a number.
inline double KRValuesScalar(double dValue, const KRRealRange& range, bool bRelative)
{
    // Two kinds of undefined value are kept out of the range calculation: those KRIsUndefined
    // recognises, and the FLT_MAX marker that the writers pass for a map entry without a source.
    // The second is caught by the comparison with kKRValuesUndefinedFloat.
    return bRelative && !KRIsUndefined(dValue) && !(dValue >= kKRValuesUndefinedFloat)
               ? range.GetRelativeValue(dValue)
               : dValue;
}

// A new values block of one dimension mapped to the geometry block.
// Sets an item of a block the writer allocated: the writers' indices stay
// below the count they allocated, which SetResult always takes.
template <class TValue>
void KRValuesSetItem(KRFxResultValuesBlock* pBlock, int iIndex, TValue value)
{
    // TValue has to fit the dimension given to KRValuesNewBlock: a float for blocks of dimension
    // 1, a KRVectorFloat for blocks of dimension 3.
    static_cast<void>(pBlock->SetResult(iIndex, value, -1));
}

// The dimension is set here, before any writer allocates or fills the block. The returned
// reference is what keeps the block alive, so it is released when the writer returns, whether or
// not the write succeeded.
zvl::ref<KRFxResultValuesBlock> KRValuesNewBlock(KRFxDatabase* pDatabase, int iValuesBlockID, int iDimension,
                                                 int iBlockID)
{
    zvl::ref<KRFxResultValuesBlock> block = new KRFxResultValuesBlock(pDatabase, iValuesBlockID);
    block->SetDimension(iDimension);
    block->SetMapToBlockID(iBlockID);
    return block;
}

// The positions a displacement writer starts from: those held, or those of
// a private copy moved to factor 1 (unchanged at factor 0).
class KRValuesDisplacedPositions
{
public:
    // Three cases end with the caller's own nodes: bAsHeld, no nodes at all, and a factor that is
    // already 1 within the tolerance. Otherwise a copy is scaled, because the source belongs to
    // the display model and must not move. A node at 10 that is held at 15 with factor 5 has a
    // displacement of 1, so it is written at 11.
    KRValuesDisplacedPositions(const KRDataPartDisplacements& data, const KRNodes* pUndeformed, bool bAsHeld)
    {
        m_pNodes = data.GetNodes();
        if (bAsHeld || !m_pNodes || KRFeq(data.GetCurrentScaleFactor(), 1.0, KR_DOUBLE_TOLERANCE)) return;
        m_copy = new KRDataPartDisplacements;
        if (!m_copy->Copy(data))
        {
            // Without this reset a failed copy would leave the nodes at the held factor, and they
            // would be written as if they were at factor 1. A null from Nodes() makes both callers
            // return false.
            m_pNodes = nullptr;
            return;
        }
        KRDataPartDisplacements::ScaleDisplacementPart(m_copy.p(), 1.0, pUndeformed, nullptr);
        // The nodes are fetched again because m_pNodes still points into the source. The cast
        // selects the const access, which matches the pointer's type.
        m_pNodes = static_cast<const KRDataPartDisplacements*>(m_copy.p())->GetNodes();
    }
    // The pointer is borrowed: it leads into the source data or into m_copy, so it must not be
    // used after this object or the source is gone.
    const KRNodes* Nodes() const { return m_pNodes; }

private:
    // This stays null when the positions are used as held. When it is set it owns the nodes that
    // m_pNodes points to.
    zvl::ref<KRDataPartDisplacements> m_copy;
    const KRNodes* m_pNodes = nullptr;
};

} // namespace

// There are three outcomes: false for a failure, true with *pbWritten false when there was nothing
// to write, and true with *pbWritten true when the block was written. ExportFrame relies on this
// difference, since it lists a values block and uses up its ID only in the last case.
bool KRFxExport::Write1DResults(KRFxDatabase* pDatabase, const KRDataPartScalarResult* pResult, int iValuesBlockID,
                                int iBlockID, const KRRealRange& range, const KRIntArray* paiMap,
                                KRFEMResultMappingType eMapping, bool* pbWritten)
{
    if (pbWritten) *pbWritten = false;
    ZVL_ASSERT_RETURN(pResult, false);
    // A caller that passes a known mapping chooses which set of values is read, even if the result
    // has another mapping of its own. ExportScalarPart uses this to ask for node values on outline
    // parts.
    const KRFEMResultMappingType eUsed = eMapping == KRFEM_RESMAPPING_UNKNOWN ? pResult->GetResultMapping() : eMapping;
    const KRRealArray* pafValues = pResult->GetResults(eUsed);
    const int iCount = pafValues ? pafValues->GetNumItems() : 0;
    if (iCount < 1) return true;
    const double* pdValues = pafValues->GetDataPtr();
    const bool bRelative = m_settings.m_bExportRelativeValues;
    zvl::ref<KRFxResultValuesBlock> block = KRValuesNewBlock(pDatabase, iValuesBlockID, 1, iBlockID);
    // With a map, its length and order decide what is written, not the source. The map {4, 0, 7}
    // over five values gives three items: value 4, value 0 and an undefined one. An empty map
    // still gives a written block, with no values in it.
    const int iNum = paiMap ? paiMap->GetNumItems() : iCount;
    if (iNum > 0 && block->Allocate(iNum, false, true))
    {
        const int* piMap = paiMap ? paiMap->GetDataPtr() : nullptr;
        for (int i = 0; i < iNum; ++i)
        {
            const int iSource = piMap ? KRValuesSource(piMap[i], iCount) : i;
            // The marker passes the next line unchanged: KRValuesScalar returns it because it is
            // not below FLT_MAX, and KRValuesToFloat keeps it because it is not above.
            const double dValue = iSource < 0 ? kKRValuesUndefinedFloat : pdValues[iSource];
            // The relative value is computed in double precision first and only then narrowed. In
            // the other order a large value could already be infinity before the range is applied.
            KRValuesSetItem(block.p(), i, KRValuesToFloat(KRValuesScalar(dValue, range, bRelative)));
        }
    }
    if (!WriteBlockOrLog(block.p(), ZVL_CODE_LOCATION)) return false;
    // This is set only after the write succeeded, so a caller never lists a block that did not
    // reach the database.
    if (pbWritten) *pbWritten = true;
    return true;
}

// The outcomes are those of Write1DResults except for an empty source, which is a failure here.
// Callers therefore have to rule that out first, as ExportVectorPart does by asking for the same
// vectors.
bool KRFxExport::Write3DResults(KRFxDatabase* pDatabase, const KRDataPartVectorResult* pResult, int iValuesBlockID,
                                int iBlockID, double dMaxLength, const KRIntArray* paiMap,
                                KRFEMResultMappingType eMapping, bool* pbWritten)
{
    if (pbWritten) *pbWritten = false;
    ZVL_ASSERT_RETURN(pResult, false);
    const KRFEMResultMappingType eUsed = eMapping == KRFEM_RESMAPPING_UNKNOWN ? pResult->GetResultMapping() : eMapping;
    const KRVectorArray* paVectors = pResult->GetVectors(eUsed);
    const int iCount = paVectors ? paVectors->GetNumItems() : 0;
    if (iCount < 1) return false;
    const KRVector* pVectors = paVectors->GetDataPtr();
    // A longest vector of zero length turns the division off, and the vectors are then written
    // unscaled. With a longest vector of 4, the vector (2, 0, 0) becomes (0.5, 0, 0).
    const bool bDivide = m_settings.m_bExportRelativeValues && !KRFeqZero(dMaxLength);
    const double dScale = bDivide ? 1.0 / dMaxLength : 1.0;
    zvl::ref<KRFxResultValuesBlock> block = KRValuesNewBlock(pDatabase, iValuesBlockID, 3, iBlockID);
    // When there is neither a map nor a division, order and values are those of the source, and
    // the block takes the whole array in one call. Each of the two cases needs the loop below.
    if (!paiMap && !bDivide)
    {
        // The block was made with three dimensions, all this call checks.
        static_cast<void>(block->SetResultsFromKRVectorArray(*paVectors, nullptr));
    }
    else
    {
        const int iNum = paiMap ? paiMap->GetNumItems() : iCount;
        if (iNum > 0 && block->Allocate(iNum, false, true))
        {
            const int* piMap = paiMap ? paiMap->GetDataPtr() : nullptr;
            for (int i = 0; i < iNum; ++i)
            {
                const int iSource = piMap ? KRValuesSource(piMap[i], iCount) : i;
                // The undefined vector is chosen before any scaling. Multiplied by dScale, FLT_MAX
                // could become an ordinary number, and readers would then take the missing vector
                // for a real one.
                KRValuesSetItem(block.p(), i,
                                iSource < 0
                                    ? kKRValuesUndefinedVector
                                    : KRValuesToFloat(bDivide ? pVectors[iSource] * dScale : pVectors[iSource]));
            }
        }
    }
    if (!WriteBlockOrLog(block.p(), ZVL_CODE_LOCATION)) return false;
    if (pbWritten) *pbWritten = true;
    return true;
}

namespace {

// The displacement block of the positions (bRelative: minus the undeformed
// positions), per map entry or per node.
zvl::ref<KRFxResultValuesBlock> KRValuesDisplacementBlock(KRFxDatabase* pDatabase, int iValuesBlockID, int iBlockID,
                                                          const KRNodes& positions, const KRNodes* pUndeformed,
                                                          const KRIntArray* paiMap)
{
    // The block is returned even when it could not be filled, never null, so the caller can hand
    // it to WriteBlockOrLog without a test.
    zvl::ref<KRFxResultValuesBlock> block = KRValuesNewBlock(pDatabase, iValuesBlockID, 3, iBlockID);
    const int iCount = positions.GetNumNodes();
    const KRVector* pPositions = positions.GetNodePtr();
    // A null base selects absolute positions. When a base is given, it is indexed with the same
    // node number as the positions, so it must have at least as many nodes.
    // WriteDisplacementValues checks the counts before it passes one.
    const KRVector* pBase = pUndeformed ? pUndeformed->GetNodePtr() : nullptr;
    const int iNum = paiMap ? paiMap->GetNumItems() : iCount;
    if (iNum < 1 || !pPositions || !block->Allocate(iNum, false, true)) return block;
    const int* piMap = paiMap ? paiMap->GetDataPtr() : nullptr;
    for (int i = 0; i < iNum; ++i)
    {
        // The range is checked against the number of positions, and this one check also covers
        // pBase because both arrays have the same length.
        const int n = piMap ? KRValuesSource(piMap[i], iCount) : i;
        if (n < 0)
            KRValuesSetItem(block.p(), i, kKRValuesUndefinedVector);
        else
            KRValuesSetItem(block.p(), i, KRValuesToFloat(pBase ? pPositions[n] - pBase[n] : pPositions[n]));
    }
    return block;
}

} // namespace

// The common part of the three displacement writers below. bAsHeld keeps the factor the data are
// held at, and bRelative writes the difference to the undeformed nodes. With bRelative,
// pUndeformed must not be null, which WriteRelativeDisplacementResults ensures.
bool KRFxExport::WriteDisplacementValues(KRFxDatabase* pDatabase, const KRDataPartDisplacements& data,
                                         int iValuesBlockID, int iBlockID, const KRNodes* pUndeformed,
                                         const KRIntArray* paiMap, bool bAsHeld, bool bRelative)
{
    // This object has to live until the block is filled, because it may own the scaled copy that
    // the nodes are read from.
    const KRValuesDisplacedPositions positions(data, pUndeformed, bAsHeld);
    if (!positions.Nodes()) return false;
    if (bRelative)
    {
        ZVL_ASSERT_AS(positions.Nodes()->GetNumNodes() == pUndeformed->GetNumNodes(),
                      "paOrigValues->GetNumItems() == paUndisplacedValues->GetNumItems()");
        // One node number indexes both arrays. With 100 positions and 90 undeformed nodes, the
        // difference for node 90 would read past the end of the base.
        if (positions.Nodes()->GetNumNodes() != pUndeformed->GetNumNodes()) return false;
    }
    // The undeformed nodes have two uses: the scaling above gets them in any case, but the block
    // gets them only when differences are wanted.
    zvl::ref<KRFxResultValuesBlock> block = KRValuesDisplacementBlock(
        pDatabase, iValuesBlockID, iBlockID, *positions.Nodes(), bRelative ? pUndeformed : nullptr, paiMap);
    if (!WriteBlockOrLog(block.p(), ZVL_CODE_LOCATION)) return false;
    return true;
}

bool KRFxExport::WriteDisplacementResults(KRFxDatabase* pDatabase, const KRDataPartDisplacements* pResult,
                                          int iValuesBlockID, int iBlockID, const KRNodes* pUndeformed,
                                          const KRIntArray* paiMap)
{
    ZVL_ASSERT_RETURN(pResult, false);
    // The settings for scaled and relative displacements exclude each other. With both on, this
    // writer and the two after it all return false, so no displacement values are written.
    if (m_settings.m_bScaledDisplacements || m_settings.m_bRelativeDisplacements || !pResult->HasPositions())
        return false;
    return WriteDisplacementValues(pDatabase, *pResult, iValuesBlockID, iBlockID, pUndeformed, paiMap, false, false);
}

bool KRFxExport::WriteScaledDisplacementResults(KRFxDatabase* pDatabase, const KRDataPartDisplacements* pResult,
                                                int iValuesBlockID, int iBlockID, const KRNodes* pUndeformed,
                                                const KRIntArray* paiMap)
{
    ZVL_ASSERT_RETURN(pResult, false);
    if (!m_settings.m_bScaledDisplacements || m_settings.m_bRelativeDisplacements || !pResult->HasPositions())
        return false;
    // The positions are taken at the factor they are held at. The default factor of 1 that
    // FindOrCreateBlock sets for this case belongs to it, because the factor is already contained
    // in the values.
    return WriteDisplacementValues(pDatabase, *pResult, iValuesBlockID, iBlockID, pUndeformed, paiMap, true, false);
}

bool KRFxExport::WriteRelativeDisplacementResults(KRFxDatabase* pDatabase, const KRDataPartDisplacements* pResult,
                                                  int iValuesBlockID, int iBlockID, const KRNodes* pUndeformed,
                                                  const KRIntArray* paiMap)
{
    ZVL_ASSERT_RETURN(pResult, false);
    // The undeformed nodes are tested here because WriteDisplacementValues uses them without a
    // test of its own once bRelative is set.
    if (!m_settings.m_bRelativeDisplacements || m_settings.m_bScaledDisplacements || !pResult->HasPositions() ||
        !pUndeformed || !pUndeformed->GetNodePtr())
        return false;
    return WriteDisplacementValues(pDatabase, *pResult, iValuesBlockID, iBlockID, pUndeformed, paiMap, false, true);
}

// Writes one value per drawn vertex instead of one per node, because an expanded element draws
// several vertices for the same node. The items are appended group by group: triangles, then
// lines, then points.
bool KRFxExport::WritePolygonModeDisplacementResultsForExpandedElementsPart(KRFxDatabase* pDatabase,
                                                                            const KRPart* pPart,
                                                                            const KRDataPartDisplacements* pResult,
                                                                            int iValuesBlockID, int iBlockID,
                                                                            const KRNodes* pUndeformed)
{
    ZVL_ASSERT_RETURN(pResult && pPart, false);
    const KRVizDataIFS* pVizIfs = pPart->GetVizDataIFS();
    const KRVizDataVertices* pVizVertices = pPart->GetVizDataVertices();
    ZVL_ASSERT_AS(pVizIfs && pVizVertices, "pVizIfs && pVizVertices");
    const KRNodes* currentNodes = pPart->GetCurrentNodes();
    ZVL_ASSERT_AS(currentNodes, "currentNodes");
    if (!pVizIfs || !pVizVertices || !currentNodes || !pResult->HasPositions()) return false;
    const KRValuesDisplacedPositions positions(*pResult, pUndeformed, m_settings.m_bScaledDisplacements);
    if (!positions.Nodes()) return false;
    const KRVector* pPositions = positions.Nodes()->GetNodePtr();
    const int iNumPositions = positions.Nodes()->GetNumNodes();
    const KRVector* pCurrent = currentNodes->GetNodePtr();
    const int iNumCurrent = currentNodes->GetNumNodes();
    // Relative displacements of a vertex: its node's, since the written
    // vertex keeps its offset from the node.
    const KRVector* pBase = m_settings.m_bRelativeDisplacements && pUndeformed &&
                                    pUndeformed->GetNumNodes() == iNumPositions
                                ? pUndeformed->GetNodePtr()
                                : nullptr;
    zvl::ref<KRFxResultValuesBlock> block = KRValuesNewBlock(pDatabase, iValuesBlockID, 3, iBlockID);
    // The total over all groups is known before filling. It is a size_t while the block counts in
    // int, hence the upper limit before the cast.
    const size_t nTotal = pVizVertices->totalVertexCount();
    if (nTotal > 0 && nTotal <= 0x7fffffff && block->Allocate(static_cast<int>(nTotal), false, false))
    {
        // This array and apNodes are read with the same k, so their groups must stay in the same
        // order. That order also decides where each vertex ends up in the block.
        const KRVizDataVertices::VertexArray* const apDrawn[3] = {
            pVizVertices->trianglesVertexArray(), pVizVertices->linesVertexArray.p(), pVizVertices->pointsVertexArray.p()};
        const zvl::Array<unsigned int>* const apNodes[3] = {pVizIfs->trianglesVertexOrigIndices.p(),
                                                            pVizIfs->linesVertexOrigIndices.p(),
                                                            pVizIfs->pointsVertexOrigIndices.p()};
        for (int k = 0; k < 3; ++k)
        {
            const KRVizDataVertices::VertexArray* pDrawn = apDrawn[k];
            for (size_t v = 0; pDrawn && v < pDrawn->size(); ++v)
            {
                // A vertex without a recorded node gets the largest unsigned value. No int node
                // count reaches it, so the range test below turns it into an undefined vector
                // without a separate case.
                const unsigned int uiNode = apNodes[k] && v < apNodes[k]->size() ? (*apNodes[k])[v] : 0xFFFFFFFFu;
                // An undefined vector is still appended for such a vertex. Leaving it out would
                // move every later value to the wrong vertex, since the position in the block is
                // the only link between them.
                if (uiNode >= static_cast<unsigned int>(iNumPositions))
                {
                    (void)block->AddResult(kKRValuesUndefinedVector, -1);
                    continue;
                }
                KRVector value = pBase ? pPositions[uiNode] - pBase[uiNode] : pPositions[uiNode];
                // A triangle vertex of an expanded solid keeps its offset
                // from its node.
                if (k == 0 && !pBase && uiNode < static_cast<unsigned int>(iNumCurrent))
                {
                    // With the node now at 10, the drawn vertex at 10.5 and the written node
                    // position at 12, the vertex is written at 12.5. Lines and points skip this
                    // step and take the node's position itself. So do relative values, because the
                    // offset cancels out in a difference.
                    const zvl::Vector3<float>& drawn = (*pDrawn)[v];
                    const KRVector& current = pCurrent[uiNode];
                    value = KRVector(value.x + (drawn.x() - current.x), value.y + (drawn.y() - current.y),
                                     value.z + (drawn.z() - current.z));
                }
                (void)block->AddResult(KRValuesToFloat(value), -1);
            }
        }
    }
    if (!WriteBlockOrLog(block.p(), ZVL_CODE_LOCATION)) return false;
    return true;
}

// Follows the pattern of Write1DResults, including its outcomes, but leaves out the relative
// conversion: a flag has no place in a legend range. The map must hold element numbers, which is
// what ExportVisibilityPart asks for.
bool KRFxExport::WriteVisibilityResult(KRFxDatabase* pDatabase, const KRDataPartVisibilityResult* pResult,
                                       int iValuesBlockID, int iBlockID, const KRIntArray* paiMap, bool* pbWritten)
{
    if (pbWritten) *pbWritten = false;
    ZVL_ASSERT_RETURN(pResult, false);
    const KRUbyteArray* paubVisibility = pResult->GetVisibility();
    const int iCount = paubVisibility ? paubVisibility->GetNumItems() : 0;
    if (iCount < 1) return true;
    const unsigned char* pubVisibility = paubVisibility->GetDataPtr();
    zvl::ref<KRFxResultValuesBlock> block = KRValuesNewBlock(pDatabase, iValuesBlockID, 1, iBlockID);
    const int iNum = paiMap ? paiMap->GetNumItems() : iCount;
    if (iNum > 0 && block->Allocate(iNum, false, true))
    {
        const int* piMap = paiMap ? paiMap->GetDataPtr() : nullptr;
        for (int i = 0; i < iNum; ++i)
        {
            const int iSource = piMap ? KRValuesSource(piMap[i], iCount) : i;
            // Only the byte 1 counts as visible. Bytes such as 0, 2 or 255 give 0.0, and a map
            // entry without a source gives the undefined value rather than hidden.
            const float fValue = iSource < 0 ? FLT_MAX : (pubVisibility[iSource] == 1 ? 1.0f : 0.0f);
            KRValuesSetItem(block.p(), i, fValue);
        }
    }
    if (!WriteBlockOrLog(block.p(), ZVL_CODE_LOCATION)) return false;
    if (pbWritten) *pbWritten = true;
    return true;
}

// Works in two passes over the elements: the first counts the points of the written elements so
// that the block can be allocated once, the second fills it. Both must skip the same elements, or
// the running index n would no longer match the allocated size.
bool KRFxExport::WriteElementResults(KRFxDatabase* pDatabase, const KRPartElementResult* pResult, int iValuesBlockID,
                                     int iBlockID, const KRPart* pPart, const KRIntArray* paiElements)
{
    ZVL_ASSERT_AS(pDatabase && pResult && pPart, "pDatabase && pResult && pPart");
    ZVL_ASSERT_AS(iBlockID >= 0, "iRefBlockID >= 0");
    if (!pDatabase || !pResult || !pPart) return false;
    const KRDataPartElementResult* pData = pResult->GetDataElementResultPart();
    if (!pData)
    {
        LogError(zvl::String("Inconsistent data"), ZVL_CODE_LOCATION);
        return false;
    }
    // A block holds either vectors or scalars. As soon as there are vector results they decide the
    // dimension and the number of entries, and scalars are not looked at.
    const bool bVectors = pData->GetNum3DResults() > 0;
    const int iNumEntries = bVectors ? pData->GetNum3DResults() : pData->GetNum1DResults();
    // Entry e is taken as the result of element e of the part, so the two counts have to agree
    // before any index is used.
    if (pPart->GetNumElements() != iNumEntries)
    {
        LogError(zvl::String("Mismatch between number of elements in the part and in the element result."),
                 ZVL_CODE_LOCATION);
        return false;
    }
    // The written index of every entry (-1: the element is not written).
    const int iNumMapped = paiElements ? paiElements->GetNumItems() : 0;
    // With paiElements {-1, 0, 1}, element 0 is left out while elements 1 and 2 are written as 0
    // and 1. An element past the end of the map is left out as well, and without a map each keeps
    // its number.
    auto writtenIndex = [&](int e) { return !paiElements ? e : (e < iNumMapped ? paiElements->Get(e) : -1); };
    int iNumPoints = 0;
    for (int e = 0; e < iNumEntries; ++e)
    {
        if (writtenIndex(e) < 0) continue;
        if (bVectors)
            iNumPoints += pData->Get3DResult(e) ? pData->Get3DResult(e)->GetNumResults() : 0;
        else
            iNumPoints += pData->Get1DResult(e) ? pData->Get1DResult(e)->GetNumResults() : 0;
    }
    zvl::ref<KRFxPositionResultValuesBlock> block = new KRFxPositionResultValuesBlock(pDatabase, iValuesBlockID);
    block->SetDimension(bVectors ? 3 : 1);
    // The settings are phrased as local and the block as global, hence the negation here and on
    // the next line.
    block->SetGlobalPositions(!m_settings.m_bLocalPositions);
    block->SetGlobalResults(!m_settings.m_bLocalResults);
    block->SetMapToBlockID(iBlockID);
    block->Allocate(iNumPoints);
    // The index of the next point over all elements. It is advanced by the inner loops and not
    // reset between elements: two elements with 3 and 2 points fill 0 to 2 and 3 to 4.
    int n = 0;
    if (bVectors)
    {
        block->SetVectorColor(pData->GetVectorColor());
        block->SetScalingFactor(static_cast<float>(pResult->GetScaleFactor()));
    }
    for (int e = 0; e < iNumEntries; ++e)
    {
        const int iWritten = writtenIndex(e);
        if (iWritten < 0) continue;
        if (bVectors)
        {
            // A null entry writes nothing, which agrees with the counting pass, where it added 0
            // points.
            const KRDataElementResult3D* pEntry = pData->Get3DResult(e);
            for (int j = 0; pEntry && j < pEntry->GetNumResults(); ++j, ++n)
            {
                (void)block->SetPosition(n, KRValuesToFloat(pEntry->GetPosition(j)), iWritten);
                (void)block->Set3DResult(n, KRValuesToFloat(pEntry->GetResult(j)), iWritten);
                (void)block->SetVectorType(n, pEntry->GetVectorType(j), iWritten);
            }
        }
        else
        {
            const KRDataElementResult1D* pEntry = pData->Get1DResult(e);
            for (int j = 0; pEntry && j < pEntry->GetNumResults(); ++j, ++n)
            {
                (void)block->SetPosition(n, KRValuesToFloat(pEntry->GetPosition(j)), iWritten);
                (void)block->Set1DResult(n, KRValuesToFloat(pEntry->GetResult(j)), iWritten);
            }
        }
    }
    if (!WriteBlockOrLog(block.p(), ZVL_CODE_LOCATION)) return false;
    return true;
}

// Writes the scalars of an extracted feature. There is no export map here: the order is that of
// the feature's own values or, for node values with unshared vertices, that of the vertex copies.
bool KRFxExport::WriteFeatureExtraction1DResults(KRFxDatabase* pDatabase, const KRFeatureExtractionResult* pResult,
                                                 int iValuesBlockID, int iBlockID, const KRRealRange& range,
                                                 bool* pbWritten)
{
    if (pbWritten) *pbWritten = false;
    ZVL_ASSERT_RETURN(pResult && pResult->pDataScl, false);
    const KRDataPartScalarResult* pScalars = pResult->pDataScl;
    const KRRealArray* pafValues = pScalars->GetResults(pScalars->GetResultMapping());
    const int iCount = pafValues ? pafValues->GetNumItems() : 0;
    if (iCount < 1) return true;
    const double* pdValues = pafValues->GetDataPtr();
    // Unshared vertices take the value of the vertex they were copied from.
    const zvl::Array<unsigned int>* pOriginals =
        pResult->splittedVertexArray.notNull() && pScalars->GetResultMapping() == KRFEM_RESMAPPING_NODES
            ? pResult->perVertexOriginalIndices.p()
            : nullptr;
    // The number of items follows the geometry: one per vertex copy when the vertices were split
    // and the values are per node, otherwise one per source value. Splitting does not change the
    // number of elements, so element values keep their count.
    const size_t nNum = pResult->splittedVertexArray.notNull() && pScalars->GetResultMapping() == KRFEM_RESMAPPING_NODES
                            ? pResult->splittedVertexArray->size()
                            : static_cast<size_t>(iCount);
    const bool bRelative = m_settings.m_bExportRelativeValues;
    zvl::ref<KRFxResultValuesBlock> block = KRValuesNewBlock(pDatabase, iValuesBlockID, 1, iBlockID);
    if (nNum > 0 && nNum <= 0x7fffffff && block->Allocate(static_cast<int>(nNum), false, true))
    {
        for (size_t i = 0; i < nNum; ++i)
        {
            int iSource = static_cast<int>(i);
            // With original indices {2, 2, 0} and the values {10, 20, 30}, the copies get 30, 30
            // and 10. A copy without a recorded original, or with one outside the values, becomes
            // undefined.
            if (pOriginals)
                iSource = i < pOriginals->size() && (*pOriginals)[i] < static_cast<unsigned int>(iCount)
                              ? static_cast<int>((*pOriginals)[i])
                              : -1;
            const double dValue = iSource < 0 ? kKRValuesUndefinedFloat : pdValues[iSource];
            KRValuesSetItem(block.p(), static_cast<int>(i), KRValuesToFloat(KRValuesScalar(dValue, range, bRelative)));
        }
    }
    if (!WriteBlockOrLog(block.p(), ZVL_CODE_LOCATION)) return false;
    if (pbWritten) *pbWritten = true;
    return true;
}

bool KRFxExport::WriteCrinkleCutFeatureExtraction1DResults(KRFxDatabase* pDatabase, const KRPart* pPart,
                                                           const KRDataPartScalarResult* pScalars,
                                                           const KRFeatureExtractionResult* pResult,
                                                           int iValuesBlockID, int iBlockID, const KRRealRange& range,
                                                           bool* pbWritten)
{
    if (pbWritten) *pbWritten = false;
    ZVL_ASSERT_RETURN(pPart && pResult, false);
    const KRDataFEMPart* pDataPart = pPart->GetDataPart();
    std::vector<double> values;
    // The cut geometry is worked out again for its scalars alone. The vector is local and is
    // filled by this call, so everything below depends on its size and not on that of pScalars.
    pResult->GetCrinkleCutGeometry(pDataPart ? pDataPart->GetElements() : nullptr, pPart->GetCurrentNodes(), pScalars,
                                   nullptr, nullptr, &values);
    const bool bPerTriangle = pResult->pDataScl && pResult->pDataScl->GetResultMapping() == KRFEM_RESMAPPING_ELEMENT;
    // For element values only the first of each three consecutive entries is taken, one per
    // triangle. Twelve entries give four items, read from the positions 0, 3, 6 and 9.
    const size_t nNum = bPerTriangle ? values.size() / 3 : values.size();
    const size_t nStep = bPerTriangle ? 3 : 1;
    // This leaves before a block is made, so the caller sees success with *pbWritten still false
    // and keeps the ID for the next block.
    if (nNum == 0 || nNum > 0x7fffffff) return true;
    const bool bRelative = m_settings.m_bExportRelativeValues;
    zvl::ref<KRFxResultValuesBlock> block = KRValuesNewBlock(pDatabase, iValuesBlockID, 1, iBlockID);
    if (block->Allocate(static_cast<int>(nNum), false, true))
    {
        for (size_t i = 0; i < nNum; ++i)
            KRValuesSetItem(block.p(), static_cast<int>(i),
                            KRValuesToFloat(KRValuesScalar(values[i * nStep], range, bRelative)));
    }
    if (!WriteBlockOrLog(block.p(), ZVL_CODE_LOCATION)) return false;
    if (pbWritten) *pbWritten = true;
    return true;
}
