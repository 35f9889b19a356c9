// Results of a KRFx case: the road every result getter follows, the scalar,
// vector, tensor and displacement getters, the displacement a vector result
// defines, and the values derived from stored vectors, displacements and
// tensors.
//
// A Results block describes one result and lists, per state, the values
// blocks holding its numbers; each values block maps to one node or element
// block, and the parts of the geometry remember which blocks they were built
// from. Each getter indexes the geometry's parts by those blocks once, so a
// values block goes straight to its parts however many parts the geometry
// has. Every values block is read, applied and released again, so at most
// one block's values are held at a time. Values are single-precision floats;
// a float above 2.99e38 marks an undefined value and becomes the engine's
// undefined value once placed.

#include "KRFxInterface/KRODataKRFxInterface.h"
#include "KRFxInterface/KRODataKRFxResultsSupport.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataTensorResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROError.h"
#include "Database/KROFEMResultSpec.h"
#include "Foundation/KROFloatArray.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "KRFxBlocks/KROKRFxResultState.h"
#include "KRFxBlocks/KROKRFxResultValuesBlock.h"
#include "Foundation/KROProgress.h"
#include "Foundation/KRORange.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROTensorMath.h"
#include "Foundation/KROVectorArray.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace {

// The single-precision undefined threshold widened to double.
const double kKRFxFloatUndefined = static_cast<double>(KR_UNDEFINED_FLOAT_LIMIT);

// The two overloads let KRFxPlaceVectors take either input type: ApplyVectors hands it the block's
// float vectors, ApplyDerivedVectors hands it vectors already computed in double. The caller
// compares against the undefined limit after widening, so both kinds go through the same test.
inline KRVector KRFxWiden(const KRVectorFloat& v)
{
    return KRVector(v.x, v.y, v.z);
}

// The identity case: a derived vector is in double already and must not pass through float, which
// would round it.
inline KRVector KRFxWiden(const KRVector& v)
{
    return v;
}

// A new array of n items, all set to the fill value (tensors, whose items
// the blocks of a state fill in place).
template <class Array, class T>
Array* KRFxNewFilledArray(int iNumItems, const T& fill)
{
    // The unique_ptr holds the array until the fill is done, so the bad_alloc below does not leak
    // it. The caller takes ownership of the released pointer; ApplyTensors passes it straight to
    // SetResults.
    std::unique_ptr<Array> pArray(new Array);
    // SizeUnfilled leaves the items unset, which is why the fill has to follow. A negative count
    // is treated as zero and gives an empty array, whose data pointer is then not touched.
    if (!pArray->SizeUnfilled(std::max(iNumItems, 0)))
        throw std::bad_alloc();
    if (iNumItems > 0)
        std::fill(pArray->GetDataPtr(), pArray->GetDataPtr() + iNumItems, fill);
    return pArray.release();
}

// Places v floats of a block onto part slot p: a per-part array that does
// not hold n values is replaced by n values, undefined where the block
// gives none; one that does keeps the items the block gives no value, so a
// second block for the same part overwrites only its own items.
void KRFxPlaceScalars(const KRDataFEMPart& part, int p, const KRFxResultValuesBlock& block,
                      KRFEMResultMappingType eMapping, const float* pfValues, int iNumValues,
                      KRDataScalarResult& result)
{
    // Two counts meet here: iNumItems is what the part has under this mapping, iNumValues is what
    // the block holds. They need not agree. KRFxForEachItemSource pairs item k of the part with
    // value s of the block and reports a negative s when the block has none for it.
    const int iNumItems = KRFxResultItemCount(part, eMapping);
    KRDataPartScalarResult* pPartResult = result.GetPart(p);
    if (!pPartResult)
    {
        // The new part result is handed to the result at once, so a bad_alloc thrown further down
        // leaves it reachable from there and not stray.
        pPartResult = new KRDataPartScalarResult;
        result.SetPart(p, pPartResult);
    }
    // Whether a placed value is a float marked undefined, found while
    // placing: a second scan of millions of values would cost as much.
    unsigned int uiAnyUndefined = 0;
    // The test runs in double against the widened limit, so an undefined 3.4e38 and an infinite
    // length both set the flag, while a NaN compares false and does not. OR-ing the comparison in
    // keeps a branch out of the loop. The value itself passes through unchanged and is converted
    // later, if at all.
    const auto fTake = [&uiAnyUndefined](double dValue) {
        uiAnyUndefined |= static_cast<unsigned int>(dValue > kKRFxFloatUndefined);
        return dValue;
    };
    // A differing count means a first block or a part result left from other items, so the array
    // is built anew. With a matching count the values of earlier blocks stay. For a part of 4
    // nodes, a block giving nodes 0 and 1 leaves 2 and 3 undefined, and a second block giving 2
    // and 3 then completes the part.
    if (pPartResult->GetNumResults() != iNumItems)
    {
        std::unique_ptr<KRRealArray> pafNew(new KRRealArray);
        if (!pafNew->SizeUnfilled(iNumItems))
            throw std::bad_alloc();
        double* pfOut = iNumItems > 0 ? pafNew->GetDataPtr() : nullptr;
        // The array came from SizeUnfilled, so the callback has to write both cases: an item
        // without a source gets the engine's undefined value here, or it would hold whatever was
        // in memory. Such items do not set the flag, as they need no conversion.
        KRFxForEachItemSource(block, part, eMapping, iNumItems, iNumValues, [&](int k, int s) {
            pfOut[k] = s < 0 ? KR_UNDEFINED_REAL : fTake(pfValues[s]);
        });
        pPartResult->SetResults(pafNew.release()); // measures them
    }
    else
    {
        // The pointer is fetched only when there are items, as a part without items may have no
        // array to ask for it.
        double* pfOut = iNumItems > 0 ? pPartResult->GetResults()->GetDataPtr() : nullptr;
        KRFxForEachItemSource(block, part, eMapping, iNumItems, iNumValues, [&](int k, int s) {
            if (s >= 0)
                pfOut[k] = fTake(pfValues[s]);
        });
        // The items were changed behind the part result's back, so its stored range has to be
        // measured again. The other branch gets this from SetResults.
        pPartResult->RecomputeMinMax();
    }
    ZVL_ASSERT_AS(pPartResult->GetNumResults() == iNumItems, "pafValues->GetNumItems() == iNumValues");
    // The conversion walks the whole array a second time, so it is worth its cost only if a float
    // above the limit was really placed.
    if (uiAnyUndefined)
        pPartResult->ConvertUndefinedFloatToUndefinedRealIfNeeded();
    pPartResult->SetResultMapping(eMapping);
}

// Places v vectors onto part slot p. With bReset the per-part vectors start
// undefined for every block; without it only when they do not number n.
template <class In>
void KRFxPlaceVectors(const KRDataFEMPart& part, int p, const KRFxResultValuesBlock& block,
                      KRFEMResultMappingType eMapping, const In* pValues, int iNumValues, KRDataVectorResult& result,
                      bool bReset)
{
    // Same scheme as KRFxPlaceScalars, with three components to an item. In is KRVectorFloat for
    // stored vectors and KRVector for derived ones.
    const int iNumItems = KRFxResultItemCount(part, eMapping);
    KRDataPartVectorResult* pPartResult = result.GetPart(p);
    if (!pPartResult)
    {
        pPartResult = new KRDataPartVectorResult;
        result.SetPart(p, pPartResult);
    }
    KRVector undefined;
    undefined.SetUndefined();
    unsigned int uiAnyUndefined = 0;
    // One component above the limit is enough to flag the array. The vector is stored with all its
    // components as they are, and the conversion after the loop deals with it.
    const auto fTake = [&uiAnyUndefined](const KRVector& v) {
        uiAnyUndefined |= static_cast<unsigned int>(v.x > kKRFxFloatUndefined) |
                          static_cast<unsigned int>(v.y > kKRFxFloatUndefined) |
                          static_cast<unsigned int>(v.z > kKRFxFloatUndefined);
        return v;
    };
    // ApplyVectors passes bReset as true, ApplyDerivedVectors as false. Take a part of 3 nodes, a
    // first block giving node 0 and a second giving node 2: with a reset node 2 alone ends up
    // defined, without one nodes 0 and 2 both are.
    if (bReset || !pPartResult->GetVectors() || pPartResult->GetNumVectors() != iNumItems)
    {
        std::unique_ptr<KRVectorArray> paNew(new KRVectorArray);
        if (!paNew->SizeUnfilled(iNumItems))
            throw std::bad_alloc();
        KRVector* pOut = iNumItems > 0 ? paNew->GetDataPtr() : nullptr;
        KRFxForEachItemSource(block, part, eMapping, iNumItems, iNumValues, [&](int k, int s) {
            pOut[k] = s < 0 ? undefined : fTake(KRFxWiden(pValues[s]));
        });
        pPartResult->SetVectors(paNew.release()); // measures them
    }
    else
    {
        KRVector* pOut = iNumItems > 0 ? pPartResult->GetVectors()->GetDataPtr() : nullptr;
        KRFxForEachItemSource(block, part, eMapping, iNumItems, iNumValues, [&](int k, int s) {
            if (s >= 0)
                pOut[k] = fTake(KRFxWiden(pValues[s]));
        });
        pPartResult->RecomputeMinMax();
    }
    ZVL_ASSERT_AS(pPartResult->GetNumVectors() == iNumItems, "paValues->GetNumItems() == iNumValues");
    if (uiAnyUndefined)
        pPartResult->ConvertUndefinedFloatToUndefinedRealIfNeeded();
    pPartResult->SetResultMapping(eMapping);
}

// Per base item, the undeformed position of the part node that takes it
// (the origin for items no node takes).
std::vector<KRVector> KRFxUndeformedPositions(const KRFxResultValuesBlock& block, const KRDataFEMPart& part,
                                              int iNumValues)
{
    // The walk is used backwards here: the output is indexed by the block's item s, not by the
    // part's node k, so that entry s lines up with base value s when a position is subtracted.
    // Where several nodes take the same item, the last one visited sets the position.
    std::vector<KRVector> aPositions(static_cast<size_t>(iNumValues), KRVector(0.0, 0.0, 0.0));
    const KRNodes* pNodes = part.GetNodes();
    const KRVector* pPositions = pNodes ? pNodes->GetNodePtr() : nullptr;
    if (!pPositions)
        return aPositions;
    // An item that no node takes keeps the origin, which does no harm: the derived value computed
    // for it is not placed on this part, because the placement walks the same block and part with
    // the same pairing.
    KRFxForEachItemSource(block, part, KRFEM_RESMAPPING_NODES, part.GetNumNodes(), iNumValues, [&](int k, int s) {
        if (s >= 0)
            aPositions[static_cast<size_t>(s)] = pPositions[k];
    });
    return aPositions;
}

// The six components of item i widened to double; false when one of them
// is undefined (its derived values are then undefined too).
bool KRFxTensorOf(const float* pfBase, int i, bool bEngineeringStrain, double* pfTensor)
{
    // All six components are written even after an undefined one is met. The comparison is phrased
    // as "at most the limit", so a NaN also makes the tensor undefined, unlike the "above the
    // limit" test used while placing.
    bool bDefined = true;
    for (int c = 0; c < 6; ++c)
    {
        pfTensor[c] = pfBase[6 * static_cast<size_t>(i) + c];
        bDefined = bDefined && pfTensor[c] <= kKRFxFloatUndefined;
    }
    // Items 3 to 5 are the shears, and an engineering shear strain is twice the tensor one: a
    // stored 0.004 becomes 0.002. The halving must come after the test above, since half of an
    // undefined 3.4e38 is 1.7e38, which would pass as a defined value.
    if (bEngineeringStrain)
    {
        pfTensor[3] *= 0.5;
        pfTensor[4] *= 0.5;
        pfTensor[5] *= 0.5;
    }
    return bDefined;
}

} // namespace

// ---------------------------------------------------------------------------
// The road of a result getter

bool KRDataKRFxInterface::FollowResultRoad(const ResultRoad& road, const KRFEMResultSpec& spec, KRProgress* pProgress,
                                           KRError* pError, const std::function<void(const KRFxResultBlock&)>& fStart,
                                           const std::function<void(KRFxBlock&, const KRFxResultBlock&)>& fApply,
                                           const std::function<bool(KRFxBlock&, const KRFxResultBlock&, bool*)>& fDirect)
{
    // The steps run in a fixed order: find the Results block, read it, check its mapping, let
    // fStart prepare the result, find the state, then take its values blocks one by one. For each
    // of these fDirect, if given, has the first try, and fApply gets the block only when fDirect
    // did not place it. A failure part way returns false and leaves the values of earlier blocks
    // in the result.
    ZVL_ASSERT_AS(m_pDatabase, "m_pDatabase");
    if (!m_pDatabase)
        return false;
    const int iDatabaseID = m_pDatabase->GetID();
    const int iResultID = spec.GetResultID();
    const int iSectionID = spec.GetResultSectionID();
    // The lookup goes by the road's ID, not the spec's. For a derived result the road carries the
    // base result, while the spec still names the derived one, so messages built from iResultID
    // and those built from road.blockID may show different numbers.
    KRFxResultBlock* pBlock = GetResultBlock(road.eKind, road.blockID);
    if (!pBlock)
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Cannot find block for result (ID %1, section ID %2) (DB ID %3)")
                        .arg(iResultID)
                        .arg(iSectionID)
                        .arg(iDatabaseID),
                    ZVL_CODE_LOCATION);
    // Mapping and states are asked for below, so the block has to be read before either is used.
    if (!pBlock->ReadBlock())
        return Fail(pError, KRError::KR_ERR_READ_FAILED, zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID),
                    ZVL_CODE_LOCATION);
    if (road.bMapped && pBlock->GetResultMapping() == KRFEM_RESMAPPING_UNKNOWN)
        return Fail(pError, KRError::KR_ERR_READ_FAILED,
                    zvl::String("Result (ID %1, section ID %2) has no mapping its values can be placed by (Results "
                                "block ID %3) (DB ID %4)")
                        .arg(road.blockID.iID)
                        .arg(road.blockID.iSectionID)
                        .arg(pBlock->GetID())
                        .arg(iDatabaseID),
                    ZVL_CODE_LOCATION);
    // This comes before the state lookup on purpose of order: when a missing state counts as
    // success, the caller still receives a result that fStart has prepared, just without values.
    fStart(*pBlock);
    KRProgress::SafeSetMessage(pProgress, KRString(road.pszProgress));
    const KRFxResultState* pState = pBlock->GetStateByID(spec.GetStateID());
    if (!pState)
    {
        // For roads with this flag a state without an entry in the Results block is no error: the
        // getter succeeds and places nothing.
        if (road.bMissingStateSucceeds)
            return true;
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Cannot find result definition for state ID %1 (result ID %2, section ID %3) (DB ID %4)")
                        .arg(spec.GetStateID())
                        .arg(iResultID)
                        .arg(iSectionID)
                        .arg(iDatabaseID),
                    ZVL_CODE_LOCATION);
    }
    const KRIntArray& aiValuesBlockIDs = pState->aiValuesBlockIDs;
    const int iNumBlocks = aiValuesBlockIDs.GetNumItems();
    for (int i = 0; i < iNumBlocks; ++i)
    {
        // The product is formed in 64 bits because i * 100 leaves the int range once i passes
        // 21,474,836. With 4 blocks the loop reports 0, 25, 50 and 75, and the call after the loop
        // reports 100. A count of zero does not reach the division.
        KRProgress::SafeUpdate(pProgress, static_cast<int>(static_cast<long long>(i) * 100 / iNumBlocks));
        const int iValuesID = aiValuesBlockIDs.Get(i);
        KRFxBlock* pValues = m_pDatabase->GetBlockByID(road.eValuesType, iValuesID);
        if (!pValues)
            return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                        zvl::String("Could not find result values block (block ID %1) referenced by result block "
                                    "(block ID %2) (result ID %3, section ID %4) (DB ID %5)")
                            .arg(iValuesID)
                            .arg(pBlock->GetID())
                            .arg(iResultID)
                            .arg(iSectionID)
                            .arg(iDatabaseID),
                        ZVL_CODE_LOCATION);
        // The direct try has three outcomes. bPlaced true means the values are in the result, so
        // the read, the width check and fApply are skipped. True with bPlaced false means the
        // block does not suit that way and takes the general one. False means reading or storing
        // failed.
        bool bPlaced = false;
        const bool bDirectOk = !fDirect || fDirect(*pValues, *pBlock, &bPlaced);
        if (bPlaced) continue;
        // A failed direct try is not repeated with ReadBlock: the short circuit goes straight to
        // the error below. Which text it reports is set by the road, from a plain sentence to one
        // with result, section and database IDs.
        if (!bDirectOk || !pValues->ReadBlock())
        {
            // What a failed read left behind goes too.
            pValues->FreeBlock();
            zvl::String sMessage("Error reading results");
            if (road.eReadFailure == KRFX_READ_FAILURE_RESULT_IDS)
                sMessage = zvl::String("Error reading results (result ID %1, section ID %2) (DB ID %3)")
                               .arg(iResultID)
                               .arg(iSectionID)
                               .arg(iDatabaseID);
            else if (road.eReadFailure == KRFX_READ_FAILURE_BLOCK)
                sMessage = zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID);
            return Fail(pError, KRError::KR_ERR_READ_FAILED, sMessage, ZVL_CODE_LOCATION);
        }
        // Vectors and displacements (and what derives from them) take three
        // floats per item: values of another width would leave them nothing
        // to read, yet the result would load as if whole.
        const auto* pResultValues =
            road.eValuesType == KRFX_BLOCK_RESULT_VALUES ? dynamic_cast<const KRFxResultValuesBlock*>(pValues) : nullptr;
        if (pResultValues && (road.eKind == KRFEM_RESTYPE_VECTOR || road.eKind == KRFEM_RESTYPE_DISPLACEMENT) &&
            pResultValues->GetDimension() != 3)
        {
            // Taken before the block is released, since the message is put together afterwards.
            const int iDimension = pResultValues->GetDimension();
            pValues->FreeBlock();
            return Fail(pError, KRError::KR_ERR_READ_FAILED,
                        zvl::String("Result values block (block ID %1) holds %2 values per item, not the 3 of a "
                                    "vector (result ID %3, section ID %4) (DB ID %5)")
                            .arg(iValuesID)
                            .arg(iDimension)
                            .arg(road.blockID.iID)
                            .arg(road.blockID.iSectionID)
                            .arg(iDatabaseID),
                        ZVL_CODE_LOCATION);
        }
        // fApply has to copy what it needs, because the block's arrays are given up on the next
        // line. It returns nothing, so a block it cannot place, such as one linked to no part, is
        // passed over without an error.
        fApply(*pValues, *pBlock);
        pValues->FreeBlock();
    }
    KRProgress::SafeUpdate(pProgress, 100);
    return true;
}

// ---------------------------------------------------------------------------
// Scalars and vectors

template <class TResult, class FGetDerived, class FApply>
bool KRDataKRFxInterface::FollowStoredOrDerivedRoad(const ResultRoad& road, const KRFEMResultSpec& spec,
                                                    TResult* pResult, KRProgress* pProgress, KRError* pError,
                                                    FGetDerived fGetDerived, FApply fApply)
{
    // Shared by GetScalar and GetVector. It decides whether the requested ID is a stored result,
    // read and placed by fApply, or a derived one, computed from its base by fGetDerived. Both are
    // member function pointers, so each getter plugs in its own pair.
    const KRDataFEMGeometry* pFEMGeo = spec.GetFEMGeometry();
    ZVL_ASSERT_AS(pResult && pFEMGeo, "pResult && pFEMGeo");
    if (!pResult || !pFEMGeo)
        return false;
    // A negative ID in the returned info means that the requested result is not a derived one, and
    // the stored road is taken.
    const KRDataResultInfo derived = FindDerivedResult(road.eKind, spec.GetResultID());
    if (derived.GetID() >= 0)
    {
        if (!IsComputableDerivedResult(derived))
            return false;
        // The base's ID and type replace the requested ones, but the spec goes along whole: the
        // state, the section and the geometry are still taken from it.
        return (this->*fGetDerived)(derived.GetBaseResultID(), derived.GetBaseResultType(),
                                    derived.GetDeriveOperation(), spec, pResult, pProgress, pError);
    }
    // The mapping comes from the Results block and not from the values block, so it is passed down
    // to fApply beside the values.
    return FollowPartResultRoad<KRFxResultValuesBlock, false>(
        road, spec, pResult, pProgress, pError,
        [&](const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index, const KRFxResultValuesBlock& values,
            const KRFxResultBlock& results)
        { (this->*fApply)(geometry, index, values, results.GetResultMapping(), *pResult); },
        true);
}

namespace {

// The part a values block places its values on directly, with their count:
// per-node values of a block without IDs that maps to the node block of
// exactly one part, whose nodes are that block's in block order and as
// many as the values. Null otherwise.
const KRDataFEMPart* KRFxDirectPart(const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                                    const KRFxResultValuesBlock& values, KRFEMResultMappingType eMapping,
                                    int iComponents, int iNumResultParts, int* piSlot)
{
    // A values block with an IDs entry chooses its items by ID, so position k in it need not be
    // node k. A wrong component count or an empty block also rules the direct way out. These cases
    // return null and go through the general placement.
    if (eMapping != KRFEM_RESMAPPING_NODES || values.HasIDsEntry() || values.GetDimension() != iComponents ||
        values.GetNumValuesItems() < 1)
        return nullptr;
    // The floats are handed over as one whole array, so exactly one part may be linked to the node
    // block. With two parts the values have to be placed on each, which the general way does.
    const std::vector<int>& aiSlots = KRFxLinkedSlots(index, eMapping, values.GetMapToBlockID());
    if (aiSlots.size() != 1 || aiSlots[0] >= iNumResultParts) return nullptr;
    const KRDataFEMPart* pPart = geometry.GetPart(aiSlots[0]);
    const KRNodes* pNodes = pPart ? pPart->GetNodes() : nullptr;
    // Node k of the part is node k of the block: no source indices, or
    // ones known to count 0, 1, 2, ... (a part that uses every node).
    if (!pNodes || (pNodes->HasSourceIndices() && !pNodes->SourceIndicesInOrder()) ||
        pNodes->GetNumNodes() != values.GetNumValuesItems())
        return nullptr;
    *piSlot = aiSlots[0];
    // For a block of 100 nodes, a part that uses all 100 in order qualifies. One that uses 80 of
    // them fails the count check, and one that uses all 100 in another order fails the source
    // index check. Both would show values on the wrong nodes if the array were taken as it stands.
    return pPart;
}

} // namespace

namespace {

// The file's floats kept as the part's pending values or vectors, with the
// record the read measured them into: a load of many states widens none
// of them, and takes half the memory doubles would.
bool KRFxSetPendingValues(KRDataPartScalarResult& part, std::shared_ptr<KRFloatArray> pafValues, int iNumItems,
                          const KRRealMinMax& record)
{
    // The scalar half of an overload pair: KRFxPlaceDirectly calls one name, and the type of the
    // part result picks the setter. A false from the setter is passed back and ends the load as a
    // read failure.
    return part.SetPendingValues(std::move(pafValues), iNumItems, &record);
}

// The vector half; here the record belongs to squared values, as the parameter says, so it must
// not be exchanged with a scalar record.
bool KRFxSetPendingValues(KRDataPartVectorResult& part, std::shared_ptr<KRVectorFloatArray> pavValues, int iNumItems,
                          const KRRealMinMax& squared)
{
    return part.SetPendingVectors(std::move(pavValues), iNumItems, &squared);
}

// The direct placement of either kind: the values entry read into TFloats
// (measured as it is read) and kept pending in the part result TPartResult.
template <class TPartResult, class TFloats, class TResult>
bool KRFxPlaceDirectly(const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                       KRFxResultValuesBlock& values, KRFEMResultMappingType eMapping, TResult& result,
                       int iComponents, bool* pbPlaced)
{
    *pbPlaced = false;
    // Stays -1 until KRFxDirectPart finds a part, and is not used before that.
    int p = -1;
    // The document is read first because the checks ask the block for its entries, dimension and
    // count, none of which needs the values themselves. Returning true with *pbPlaced false sends
    // the block to the general way. That also covers a document that cannot be read: ReadBlock is
    // tried next and its failure is the one reported.
    if (!values.ReadDocument() ||
        !KRFxDirectPart(geometry, index, values, eMapping, iComponents, result.GetNumParts(), &p))
        return true;
    // Shared ownership lets the part result keep these floats after this call without copying
    // them; the pointer is moved into it below.
    auto pFloats = std::make_shared<TFloats>();
    KRRealMinMax record;
    // Returning false while *pbPlaced is still false is what makes FollowResultRoad report a read
    // error.
    if (!values.ReadValuesAsFloats(pFloats.get(), &record)) return false;
    // The part result is looked up or created after the read has succeeded, so a failed read adds
    // no empty part to the result.
    TPartResult* pPartResult = result.GetPart(p);
    if (!pPartResult)
    {
        pPartResult = new TPartResult;
        result.SetPart(p, pPartResult);
    }
    // The read checked the count: the floats are the part's nodes.
    if (!KRFxSetPendingValues(*pPartResult, std::move(pFloats), values.GetNumValuesItems(), record)) return false;
    // The flag is raised after this, as the last step, so it is true only when both the values and
    // their mapping are in the part.
    pPartResult->SetResultMapping(eMapping);
    *pbPlaced = true;
    return true;
}

} // namespace

// One component is asked for, so a vector block referenced by a scalar result is declined here. It
// then reaches ApplyScalars, which places the lengths of its vectors.
bool KRDataKRFxInterface::PlaceValuesDirectly(const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                                              KRFxResultValuesBlock& values, KRFEMResultMappingType eMapping,
                                              KRDataScalarResult& result, bool* pbPlaced)
{
    return KRFxPlaceDirectly<KRDataPartScalarResult, KRFloatArray>(geometry, index, values, eMapping, result, 1,
                                                                  pbPlaced);
}

// Three components are asked for. A block of another width is declined here and then refused with
// an error by the width check in FollowResultRoad.
bool KRDataKRFxInterface::PlaceValuesDirectly(const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                                              KRFxResultValuesBlock& values, KRFEMResultMappingType eMapping,
                                              KRDataVectorResult& result, bool* pbPlaced)
{
    return KRFxPlaceDirectly<KRDataPartVectorResult, KRVectorFloatArray>(geometry, index, values, eMapping, result, 3,
                                                                    pbPlaced);
}

// Builds the road for the requested ID and section and leaves the choice between stored and
// derived to FollowStoredOrDerivedRoad. If a values block cannot be read, the message names the
// result, the section and the database.
bool KRDataKRFxInterface::GetScalar(const KRFEMResultSpec& spec, KRDataScalarResult* pResult, KRProgress* pProgress,
                                    KRError* pError)
{
    const ResultRoad road{KRFEM_RESTYPE_SCALAR,        KRResultID(spec.GetResultID(), spec.GetResultSectionID()),
                          KRFX_BLOCK_RESULT_VALUES,    L"Getting Scalar Result...",
                          true,                        KRFX_READ_FAILURE_RESULT_IDS,
                          true};
    return FollowStoredOrDerivedRoad(road, spec, pResult, pProgress, pError, &KRDataKRFxInterface::GetDerivedScalar,
                                     &KRDataKRFxInterface::ApplyScalars);
}

// Works as GetScalar does, with the vector pair of functions. CreateDisplacementFromVector also
// calls it, so derived vectors can be turned into displacements as well as stored ones.
bool KRDataKRFxInterface::GetVector(const KRFEMResultSpec& spec, KRDataVectorResult* pResult, KRProgress* pProgress,
                                    KRError* pError)
{
    const ResultRoad road{KRFEM_RESTYPE_VECTOR,        KRResultID(spec.GetResultID(), spec.GetResultSectionID()),
                          KRFX_BLOCK_RESULT_VALUES,    L"Getting Vector Result...",
                          false,                       KRFX_READ_FAILURE_BLOCK,
                          true};
    return FollowStoredOrDerivedRoad(road, spec, pResult, pProgress, pError, &KRDataKRFxInterface::GetDerivedVector,
                                     &KRDataKRFxInterface::ApplyVectors);
}

// Places one values block the caller already has, without following a road. There is no Results
// block to ask, so the caller states the mapping. The placing is done by the same ApplyScalars
// that GetScalar uses, so both ways treat items alike.
bool KRDataKRFxInterface::ApplyScalarResultBlock(const KRDataFEMGeometry* pFEMGeo,
                                                 const KRFxResultValuesBlock* pResultBlock,
                                                 KRFEMResultMappingType eMapping, KRDataScalarResult* pResult)
{
    return KRFxApplyToGivenBlock(pFEMGeo, pResultBlock, "pResultBlock", pResult,
                                 [&](const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                                     const auto& block, auto& result) {
                                     ApplyScalars(geometry, index, block, eMapping, result);
                                 });
}

// The vector counterpart. ApplyVectors resets a part for each block, so calling this twice for the
// same part keeps the vectors of the second block alone.
bool KRDataKRFxInterface::ApplyVectorResultBlock(const KRDataFEMGeometry* pFEMGeo,
                                                 const KRFxResultValuesBlock* pResultBlock,
                                                 KRFEMResultMappingType eMapping, KRDataVectorResult* pResult)
{
    return KRFxApplyToGivenBlock(pFEMGeo, pResultBlock, "pResultBlock", pResult,
                                 [&](const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                                     const auto& block, auto& result) {
                                     ApplyVectors(geometry, index, block, eMapping, result);
                                 });
}

// Places the block on all parts linked to it. The source array is chosen once, before the loop:
// the block's own floats if it has them, otherwise the lengths of its vectors. A vector (3, 4, 0)
// thus appears as the scalar 5.
void KRDataKRFxInterface::ApplyScalars(const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                                       const KRFxResultValuesBlock& block, KRFEMResultMappingType eMapping,
                                       KRDataScalarResult& result)
{
    ZVL_ASSERT_AS(eMapping != KRFEM_RESMAPPING_UNKNOWN, "Illegal mapping");
    const std::vector<int>& aiSlots = KRFxLinkedSlots(index, eMapping, block.GetMapToBlockID());
    if (aiSlots.empty())
        return;
    // The floats, or the single-precision lengths of a vector block's
    // vectors (an undefined vector's length overflows to infinity).
    KRFloatArray afLengths;
    const KRFloatArray* pValues = block.Get1DValues();
    if (!pValues)
    {
        const KRVectorFloatArray* pVectors = block.Get3DValues();
        if (!pVectors || pVectors->GetNumItems() == 0)
            return;
        if (!afLengths.SizeUnfilled(pVectors->GetNumItems()))
            throw std::bad_alloc();
        const KRVectorFloat* pIn = pVectors->GetDataPtr();
        float* pOut = afLengths.GetDataPtr();
        for (int i = 0; i < pVectors->GetNumItems(); ++i)
            pOut[i] = std::sqrt(pIn[i].x * pIn[i].x + pIn[i].y * pIn[i].y + pIn[i].z * pIn[i].z);
        // pValues now points at the local array, which is why afLengths is declared outside this
        // branch: it has to live until the loop over the parts is done.
        pValues = &afLengths;
    }
    if (pValues->GetNumItems() == 0)
        return;
    for (const int p : aiSlots)
    {
        const KRDataFEMPart* pPart = geometry.GetPart(p);
        ZVL_ASSERT_AS(pPart, "pPart");
        // The index speaks of the geometry's slots, while the result may have been sized with
        // fewer parts. A slot beyond its end is skipped, as is a part without nodes.
        if (!pPart || !pPart->GetNodes() || p >= result.GetNumParts())
            continue;
        KRFxPlaceScalars(*pPart, p, block, eMapping, pValues->GetDataPtr(), pValues->GetNumItems(), result);
    }
}

// Needs float triples: a block without 3D values places nothing. Parts that are not linked to the
// block are left alone.
void KRDataKRFxInterface::ApplyVectors(const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                                       const KRFxResultValuesBlock& block, KRFEMResultMappingType eMapping,
                                       KRDataVectorResult& result)
{
    ZVL_ASSERT_AS(eMapping != KRFEM_RESMAPPING_UNKNOWN, "Illegal mapping type");
    const KRVectorFloatArray* pVectors = block.Get3DValues();
    if (!pVectors || pVectors->GetNumItems() == 0)
        return;
    for (const int p : KRFxLinkedSlots(index, eMapping, block.GetMapToBlockID()))
    {
        const KRDataFEMPart* pPart = geometry.GetPart(p);
        ZVL_ASSERT_AS(pPart, "pPart");
        if (!pPart || !pPart->GetNodes() || p >= result.GetNumParts())
            continue;
        KRFxPlaceVectors(*pPart, p, block, eMapping, pVectors->GetDataPtr(), pVectors->GetNumItems(), result, true);
    }
}

// ApplyTensors runs this on its arrays; scalar and vector parts convert through their own part
// results. Running it twice changes nothing more, so an array that several blocks fill may pass
// through it after each one. A null array triggers the assert and is otherwise ignored.
void KRDataKRFxInterface::ConvertUndefinedFloatToUndefinedRealIfNeeded(KRRealArray* realArray)
{
    ZVL_ASSERT_AS(realArray, "realArray");
    if (!realArray || realArray->GetNumItems() == 0)
        return;
    double* pfValues = realArray->GetDataPtr();
    for (int i = 0; i < realArray->GetNumItems(); ++i)
        if (pfValues[i] > kKRFxFloatUndefined)
            pfValues[i] = KR_UNDEFINED_REAL;
}

// ---------------------------------------------------------------------------
// Tensors

bool KRDataKRFxInterface::GetTensor(const KRFEMResultSpec& spec, KRDataTensorResult* pResult, KRProgress* pProgress,
                                    KRError* pError)
{
    // Tensors are read as stored and there is no lookup for a derived one, so this goes to the
    // part road directly and not through FollowStoredOrDerivedRoad.
    const ResultRoad road{KRFEM_RESTYPE_TENSOR,        KRResultID(spec.GetResultID(), spec.GetResultSectionID()),
                          KRFX_BLOCK_RESULT_VALUES,    L"Getting Scalar Result...",
                          true,                        KRFX_READ_FAILURE_RESULT_IDS,
                          true};
    return FollowPartResultRoad<KRFxResultValuesBlock, false>(
        road, spec, pResult, pProgress, pError,
        [&](const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index, const KRFxResultValuesBlock& values,
            const KRFxResultBlock& results)
        { ApplyTensors(geometry, index, values, results.GetResultMapping(), *pResult); });
}

// For a block already in the caller's hands: the mapping is given by the caller, and the placing
// is that of GetTensor.
bool KRDataKRFxInterface::ApplyTensorResultBlock(const KRDataFEMGeometry* pFEMGeo,
                                                 const KRFxResultValuesBlock* pResultBlock,
                                                 KRFEMResultMappingType eMapping, KRDataTensorResult* pResult)
{
    return KRFxApplyToGivenBlock(pFEMGeo, pResultBlock, "pResultBlock", pResult,
                                 [&](const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                                     const auto& block, auto& result) {
                                     ApplyTensors(geometry, index, block, eMapping, result);
                                 });
}

// Tensors stay flat, six values to an item, in the block as well as in the part. Item k of the
// part therefore starts at 6 * k and its source at 6 * s.
void KRDataKRFxInterface::ApplyTensors(const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                                       const KRFxResultValuesBlock& block, KRFEMResultMappingType eMapping,
                                       KRDataTensorResult& result)
{
    ZVL_ASSERT_AS(eMapping != KRFEM_RESMAPPING_UNKNOWN, "Illegal mapping type");
    const KRFloatArray* pValues = block.Get1DValues();
    // Floats beyond the last whole group of six are ignored: 20 floats give 3 tensors and the last
    // 2 are not read. Fewer than six give none, and the block is passed over.
    const int iNumTensors = pValues ? pValues->GetNumItems() / 6 : 0;
    if (iNumTensors == 0)
        return;
    const float* pfValues = pValues->GetDataPtr();
    for (const int p : KRFxLinkedSlots(index, eMapping, block.GetMapToBlockID()))
    {
        const KRDataFEMPart* pPart = geometry.GetPart(p);
        ZVL_ASSERT_AS(pPart, "pPart");
        if (!pPart || p >= result.GetNumParts())
            continue;
        // A part of elements without nodes (a group of a type the table
        // does not know reads as one) takes no values.
        if (!pPart->GetNodes())
            continue;
        // The limit tested below comes to 357,913,941 items: six times that is 2,147,483,646,
        // which still fits an int, and one item more does not. The 64-bit product keeps the test
        // itself from overflowing.
        const int iNumItems = KRFxResultItemCount(*pPart, eMapping);
        // Six doubles per item must still be countable.
        if (static_cast<long long>(iNumItems) * 6 > INT_MAX)
            continue;
        KRDataPartTensorResult* pPartResult = result.GetPart(p);
        if (!pPartResult)
        {
            pPartResult = new KRDataPartTensorResult;
            result.SetPart(p, pPartResult);
        }
        // An array of the right size is kept, so blocks that cover different items of a part add
        // up. Any other size is replaced by one filled with undefined values, and the placing
        // below then needs to write only the items that have a source.
        if (!pPartResult->GetResults() || pPartResult->GetResults()->GetNumItems() != 6 * iNumItems)
            pPartResult->SetResults(KRFxNewFilledArray<KRRealArray>(6 * iNumItems, KR_UNDEFINED_REAL));
        KRRealArray* paValues = pPartResult->GetResults();
        ZVL_ASSERT_AS(paValues && paValues->GetNumItems() == iNumItems * 6, "paValues->GetNumItems() == iNumValues*6");
        if (!paValues || paValues->GetNumItems() != iNumItems * 6)
            continue;
        if (iNumItems > 0)
        {
            double* pfOut = paValues->GetDataPtr();
            // With a negative s the inner loop does not run, so the item keeps what it had:
            // undefined from the fill, or the tensor an earlier block gave it.
            KRFxForEachItemSource(block, *pPart, eMapping, iNumItems, iNumTensors, [&](int k, int s) {
                for (int c = 0; c < 6 && s >= 0; ++c)
                    pfOut[6 * static_cast<size_t>(k) + c] = pfValues[6 * static_cast<size_t>(s) + c];
            });
        }
        ConvertUndefinedFloatToUndefinedRealIfNeeded(paValues);
        pPartResult->SetResultMapping(eMapping);
    }
}

// ---------------------------------------------------------------------------
// Displacements

bool KRDataKRFxInterface::GetDisplacement(const KRFEMResultSpec& spec, KRDataDisplacements* pResult,
                                          KRProgress* pProgress, KRError* pError)
{
    // Displacements have no derived variant here, so the stored road is taken directly. Whether
    // the vectors are moves or final positions is a property of the Results block and is passed to
    // ApplyDisplacements with each block.
    const ResultRoad road{KRFEM_RESTYPE_DISPLACEMENT,   KRResultID(spec.GetResultID(), spec.GetResultSectionID()),
                          KRFX_BLOCK_RESULT_VALUES,     L"Getting Displacement Result...",
                          false,                        KRFX_READ_FAILURE_PLAIN};
    return FollowPartResultRoad<KRFxResultValuesBlock, true>(
        road, spec, pResult, pProgress, pError,
        [&](const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index, const KRFxResultValuesBlock& values,
            const KRFxResultBlock& results)
        { ApplyDisplacements(geometry, index, values, *pResult, results.GetRelativeDisplacementResults()); });
}

// The caller says whether the vectors are moves, since no Results block is at hand to tell. No
// mapping is asked for, because displacements are placed on nodes.
bool KRDataKRFxInterface::ApplyDisplacementResultBlock(const KRDataFEMGeometry* pFEMGeo,
                                                       const KRFxResultValuesBlock* pResultBlock,
                                                       KRDataDisplacements* pResult, bool bRelative)
{
    return KRFxApplyToGivenBlock(pFEMGeo, pResultBlock, "pResultBlock", pResult,
                                 [&](const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                                     const auto& block, auto& result) {
                                     ApplyDisplacements(geometry, index, block, result, bRelative);
                                 });
}

// Turns a block's vectors into a full set of displaced nodes for each linked part. The result
// holds positions, not moves, whichever way the block stores them.
void KRDataKRFxInterface::ApplyDisplacements(const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                                             const KRFxResultValuesBlock& block, KRDataDisplacements& result,
                                             bool bRelative)
{
    const KRVectorFloatArray* pVectors = block.Get3DValues();
    if (!pVectors || pVectors->GetNumItems() == 0)
        return;
    const KRVectorFloat* pIn = pVectors->GetDataPtr();
    const int iNumValues = pVectors->GetNumItems();
    // Parts are found by node block without asking for a mapping, as a displacement moves nodes
    // and nothing else.
    for (const int p : index.ByNodeBlock(block.GetMapToBlockID()))
    {
        const KRDataFEMPart* pPart = geometry.GetPart(p);
        const KRNodes* pNodes = pPart ? pPart->GetNodes() : nullptr;
        if (!pNodes || p >= result.GetNumParts())
            continue;
        const int iNumNodes = pNodes->GetNumNodes();
        const KRVectorArray* paPositions = pNodes->GetNodeArray();
        // A position array shorter than the node count would be read past its end below, so such a
        // part is skipped. A part with no nodes passes and receives an empty node set.
        if (iNumNodes > 0 && (!paPositions || paPositions->GetNumItems() < iNumNodes))
            continue;
        KRDataPartDisplacements* pPartResult = result.GetPart(p);
        if (!pPartResult)
        {
            pPartResult = new KRDataPartDisplacements;
            result.SetPart(p, pPartResult);
        }
        // The part's own positions, moved (or replaced) where the block
        // gives a vector.
        std::unique_ptr<KRVectorArray> paOut(new KRVectorArray);
        if (!paOut->SizeUnfilled(iNumNodes))
            throw std::bad_alloc();
        // The nodes the block gives a vector for, for callers that say
        // when a block covers only some.
        int iGiven = 0;
        if (iNumNodes > 0)
        {
            const KRVector* pPositions = paPositions->GetDataPtr();
            KRVector* pOut = paOut->GetDataPtr();
            // One pass writes every position: nodes without a vector keep
            // their own.
            if (bRelative)
                KRFxForEachItemSource(block, *pPart, KRFEM_RESMAPPING_NODES, iNumNodes, iNumValues, [&](int k, int s) {
                    // The block gives moves: a node at (1, 0, 0) with the vector (0.5, 0, 0) ends
                    // at (1.5, 0, 0). The sum is formed in double, as the float vector is widened
                    // first.
                    pOut[k] = s < 0 ? pPositions[k] : pPositions[k] + KRFxWiden(pIn[s]);
                    iGiven += s < 0 ? 0 : 1;
                });
            else
                KRFxForEachItemSource(block, *pPart, KRFEM_RESMAPPING_NODES, iNumNodes, iNumValues, [&](int k, int s) {
                    // The block gives final positions: the same vector (0.5, 0, 0) puts the node
                    // at (0.5, 0, 0), wherever it stood before.
                    pOut[k] = s < 0 ? pPositions[k] : KRFxWiden(pIn[s]);
                    iGiven += s < 0 ? 0 : 1;
                });
        }
        KRNodes* pDisplaced = new KRNodes(false, false);
        pDisplaced->SetNodeArray(paOut.release());
        // The positions were put in as a whole array, so any box known for these nodes is marked
        // as out of date.
        pDisplaced->FlagBoundingBoxDirty();
        // The new nodes start from the geometry's positions and not from an earlier displacement,
        // so applying the same moves twice does not move a node twice. The count set next belongs
        // to this block as well.
        pPartResult->SetNodes(pDisplaced);
        pPartResult->SetNumNodesGiven(iGiven);
    }
}

// Reads a vector result and takes its vectors as moves of the nodes. The vectors live in a
// temporary result, and the displaced positions are written to new arrays, so nothing of it is
// needed after the return.
bool KRDataKRFxInterface::CreateDisplacementFromVector(const KRFEMResultSpec& spec, KRDataDisplacements* pResult,
                                                       KRProgress* pProgress, KRError* pError)
{
    ZVL_ASSERT_AS(pResult, "pResult");
    if (!pResult)
        return false;
    zvl::ref<KRDataVectorResult> vectors(new KRDataVectorResult);
    // No error object is passed on: whatever stopped GetVector, the caller sees the one message
    // below.
    if (!GetVector(spec, vectors.p(), pProgress, nullptr))
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Could not get vector result to create displacement result."), ZVL_CODE_LOCATION);
    const KRDataFEMGeometry* pFEMGeo = spec.GetFEMGeometry();
    const int iNumSlots = vectors->GetNumParts();
    pResult->SetNumParts(iNumSlots);
    pResult->SetID(spec.GetResultID());
    KRProgress::SafeSetMessage(pProgress, KRString(L"Getting Displacement Result..."));
    for (int p = 0; p < iNumSlots; ++p)
    {
        KRProgress::SafeUpdate(pProgress, static_cast<int>(static_cast<long long>(p) * 100 / iNumSlots));
        // A part is set for each slot before the checks, so a slot that is skipped afterwards
        // holds a displacement without new nodes and not a null entry. Slots keep the numbering of
        // the geometry's parts.
        KRDataPartDisplacements* pPartResult = new KRDataPartDisplacements;
        pResult->SetPart(p, pPartResult);
        const KRDataPartVectorResult* pVectors = vectors->GetPart(p);
        const KRDataFEMPart* pPart = pFEMGeo && p < pFEMGeo->GetNumParts() ? pFEMGeo->GetPart(p) : nullptr;
        const KRNodes* pNodes = pPart ? pPart->GetNodes() : nullptr;
        if (!pVectors || !pNodes)
            continue;
        // Only vectors of the nodes, one per node, move them: per-element
        // vectors or a count that differs belong to other items.
        const int iNumNodes = pNodes->GetNumNodes();
        const KRVectorArray* paPositions = pNodes->GetNodeArray();
        if (pVectors->GetResultMapping() != KRFEM_RESMAPPING_NODES || !pVectors->GetVectors() ||
            pVectors->GetNumVectors() != iNumNodes || (iNumNodes > 0 && (!paPositions ||
                                                                          paPositions->GetNumItems() < iNumNodes)))
            continue;
        std::unique_ptr<KRVectorArray> paOut(new KRVectorArray);
        if (!paOut->SizeUnfilled(iNumNodes))
            throw std::bad_alloc();
        if (iNumNodes > 0)
        {
            const KRVector* pPositions = paPositions->GetDataPtr();
            const KRVector* pMoves = pVectors->GetVectors()->GetDataPtr();
            KRVector* pOut = paOut->GetDataPtr();
            for (int i = 0; i < iNumNodes; ++i)
            {
                // An undefined move makes the position undefined, since adding the marker to a
                // coordinate would give a meaningless point. This differs from ApplyDisplacements,
                // where a node the block gives no vector for keeps its own position.
                if (pMoves[i].IsUndefined())
                    pOut[i].SetUndefined();
                else
                    pOut[i] = pPositions[i] + pMoves[i];
            }
        }
        KRNodes* pDisplaced = new KRNodes(false, false);
        pDisplaced->SetNodeArray(paOut.release());
        pDisplaced->FlagBoundingBoxDirty();
        pPartResult->SetNodes(pDisplaced);
    }
    KRProgress::SafeUpdate(pProgress, 100);
    return true;
}

// ---------------------------------------------------------------------------
// Derived values

namespace {

// Tells which operations work on the components of a displacement, and so need the undeformed
// position taken away when the base is absolute. The range test relies on X, Y, Z and magnitude
// being neighbours in the enumeration; a value inserted between them would be included.
bool KRFxDerivesFromDisplacementVector(KRFEMResultDeriveOperation eOperation)
{
    return (eOperation >= KRFEM_DERIVE_X && eOperation <= KRFEM_DERIVE_MAGNITUDE) ||
           eOperation == KRFEM_DERIVE_DISPLACEMENT_VECTOR;
}

} // namespace

// The common road of derived scalars and vectors: it reads the base result and lets fApply turn
// each values block into derived values while placing it. Nothing derived is kept in the
// interface, so a repeated request reads and computes again.
template <class TResult, class FApply>
bool KRDataKRFxInterface::FollowDerivedRoad(int iBaseResultID, KRFEMResultType eBaseType,
                                            KRFEMResultDeriveOperation eOperation, const KRFEMResultSpec& spec,
                                            TResult* pResult, KRProgress* pProgress, KRError* pError, FApply fApply)
{
    ZVL_ASSERT_AS(iBaseResultID >= 0, "iBaseResultID >= 0");
    ZVL_ASSERT_AS(eOperation != KRFEM_DERIVE_NONE && eOperation != KRFEM_DERIVE_UNSPECIFIED,
                  "deriveOperation != KR_DERIVE_NONE && deriveOperation != KR_DERIVE_UNKNOWN");
    if (iBaseResultID < 0)
        return false;
    // The kind and ID are the base's, so the road opens the base's Results block, while the
    // section is the requested one. The kind also switches on the three-component check for vector
    // and displacement bases.
    const ResultRoad road{eBaseType, KRResultID(iBaseResultID, spec.GetResultSectionID()), KRFX_BLOCK_RESULT_VALUES,
                          L"Getting Scalar Result...", true, KRFX_READ_FAILURE_RESULT_IDS, true};
    // An absolute displacement takes the undeformed position of the node of
    // each item away: a base stored per element cannot give one.
    if (eBaseType == KRFEM_RESTYPE_DISPLACEMENT && KRFxDerivesFromDisplacementVector(eOperation))
    {
        // Checked before the road starts, so that this failure leaves the result untouched. If the
        // base is missing or cannot be read, the condition is false and the road reports that with
        // its own message. A relative base passes with any mapping, since nothing is subtracted
        // from it.
        KRFxResultBlock* pBase = GetResultBlock(eBaseType, road.blockID);
        if (pBase && pBase->ReadBlock() && !pBase->GetRelativeDisplacementResults() &&
            pBase->GetResultMapping() != KRFEM_RESMAPPING_NODES)
            return Fail(pError, KRError::KR_ERR_READ_FAILED,
                        zvl::String("Displacement (ID %1) is not stored per node: no absolute value derives from it "
                                    "(DB ID %2)")
                            .arg(iBaseResultID)
                            .arg(m_pDatabase ? m_pDatabase->GetID() : -1),
                        ZVL_CODE_LOCATION);
    }
    // Mapping, relative flag and strain type are taken from the base's Results block, because they
    // describe how the stored numbers are to be read. The type and operation come from the derived
    // result's definition.
    return FollowPartResultRoad<KRFxResultValuesBlock, false>(
        road, spec, pResult, pProgress, pError,
        [&](const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index, const KRFxResultValuesBlock& values,
            const KRFxResultBlock& base)
        {
            (this->*fApply)(geometry, index, values, eBaseType, eOperation, base.GetResultMapping(), *pResult,
                            base.GetRelativeDisplacementResults(), base.GetStrainType() == KRFEM_STRAIN_ENGINEERING);
        });
}

// Components, magnitude, von Mises and principal values come through here;
// ComputeDerivedScalarArray holds the arithmetic.
bool KRDataKRFxInterface::GetDerivedScalar(int iBaseResultID, KRFEMResultType eBaseType,
                                           KRFEMResultDeriveOperation eOperation, const KRFEMResultSpec& spec,
                                           KRDataScalarResult* pResult, KRProgress* pProgress, KRError* pError)
{
    return FollowDerivedRoad(iBaseResultID, eBaseType, eOperation, spec, pResult, pProgress, pError,
                             &KRDataKRFxInterface::ApplyDerivedScalars);
}

// Principal directions and the displacement vector come through here; ApplyDerivedVectors computes
// them itself.
bool KRDataKRFxInterface::GetDerivedVector(int iBaseResultID, KRFEMResultType eBaseType,
                                           KRFEMResultDeriveOperation eOperation, const KRFEMResultSpec& spec,
                                           KRDataVectorResult* pResult, KRProgress* pProgress, KRError* pError)
{
    return FollowDerivedRoad(iBaseResultID, eBaseType, eOperation, spec, pResult, pProgress, pError,
                             &KRDataKRFxInterface::ApplyDerivedVectors);
}

// Derives from one given base block. What the road would read from the base's Results block,
// namely mapping, relative flag and strain kind, has to be supplied by the caller and must match
// how the block was stored, as it decides the arithmetic.
bool KRDataKRFxInterface::ApplyDerivedScalarResultBlock(const KRDataFEMGeometry* pFEMGeo,
                                                        const KRFxResultValuesBlock* pBaseResultBlock,
                                                        const KRFEMResultType& eBaseType,
                                                        const KRFEMResultDeriveOperation& eOperation,
                                                        KRFEMResultMappingType eMapping, KRDataScalarResult* pResult,
                                                        bool bRelative, bool bEngineeringStrain)
{
    return KRFxApplyToGivenBlock(pFEMGeo, pBaseResultBlock, "pBaseResultBlock", pResult,
                                 [&](const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                                     const auto& block, auto& result) {
                                     ApplyDerivedScalars(geometry, index, block, eBaseType, eOperation, eMapping,
                                                         result, bRelative, bEngineeringStrain);
                                 });
}

// Here the strain flag matters for the principal directions, and the relative flag for the
// displacement vector of a displacement base.
bool KRDataKRFxInterface::ApplyDerivedVectorResultBlock(const KRDataFEMGeometry* pFEMGeo,
                                                        const KRFxResultValuesBlock* pBaseResultBlock,
                                                        const KRFEMResultType& eBaseType,
                                                        const KRFEMResultDeriveOperation& eOperation,
                                                        KRFEMResultMappingType eMapping, KRDataVectorResult* pResult,
                                                        bool bRelative, bool bEngineeringStrain)
{
    return KRFxApplyToGivenBlock(pFEMGeo, pBaseResultBlock, "pBaseResultBlock", pResult,
                                 [&](const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                                     const auto& block, auto& result) {
                                     ApplyDerivedVectors(geometry, index, block, eBaseType, eOperation, eMapping,
                                                         result, bRelative, bEngineeringStrain);
                                 });
}

namespace {

// The base values of a block for the base type: float triples of a vector
// or displacement block, six floats per item of a tensor block. False when
// the block lacks them or has no item.
bool KRFxBaseValues(const KRFxResultValuesBlock& block, KRFEMResultType eBaseType, const float** ppfBase, int* piDim,
                    int* piNumItems)
{
    // The pointer handed out leads into the block's own array and stays good no longer than the
    // block's values do, so derived values must be computed before the road frees the block. The
    // outputs are written only when the function returns true.
    if (eBaseType == KRFEM_RESTYPE_VECTOR || eBaseType == KRFEM_RESTYPE_DISPLACEMENT)
    {
        const KRVectorFloatArray* pVectors = block.Get3DValues();
        ZVL_ASSERT_AS(pVectors, "pBaseResultBlock->Get3DValues()");
        if (!pVectors || pVectors->GetNumItems() == 0)
            return false;
        // Vectors are read as one flat run of floats, with item i at 3 * i. Padding inside or
        // behind the struct would shift all items after the first, so the build stops if the sizes
        // disagree.
        static_assert(sizeof(KRVectorFloat) == 3 * sizeof(float), "vectors are float triples");
        *ppfBase = &pVectors->GetDataPtr()->x;
        *piDim = 3;
        *piNumItems = pVectors->GetNumItems();
        return true;
    }
    // A base that is neither vector, displacement nor tensor, a scalar for instance, triggers the
    // assert and then returns false, so no values are derived from it.
    ZVL_ASSERT_AS(eBaseType == KRFEM_RESTYPE_TENSOR, "baseType == KR_RESTYPE_TENSOR");
    const KRFloatArray* pValues = eBaseType == KRFEM_RESTYPE_TENSOR ? block.Get1DValues() : nullptr;
    if (!pValues || pValues->GetNumItems() / 6 == 0)
        return false;
    *ppfBase = pValues->GetDataPtr();
    *piDim = 6;
    *piNumItems = pValues->GetNumItems() / 6;
    return true;
}

} // namespace

// Computes one derived float per item of the block and places them like stored scalars. Values
// that do not depend on the part are computed once and shared by the linked parts.
void KRDataKRFxInterface::ApplyDerivedScalars(const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                                              const KRFxResultValuesBlock& block, KRFEMResultType eBaseType,
                                              KRFEMResultDeriveOperation eOperation, KRFEMResultMappingType eMapping,
                                              KRDataScalarResult& result, bool bRelative, bool bEngineeringStrain)
{
    const float* pfBase = nullptr;
    int iDim = 0;
    int iNumItems = 0;
    if (!KRFxBaseValues(block, eBaseType, &pfBase, &iDim, &iNumItems))
        return;
    ZVL_ASSERT_AS(eMapping != KRFEM_RESMAPPING_UNKNOWN, "Illegal mapping");
    // An absolute displacement subtracts the undeformed position of the
    // node that takes each item, so each part computes its own values.
    const bool bAbsolute = eBaseType == KRFEM_RESTYPE_DISPLACEMENT && !bRelative &&
                           KRFxDerivesFromDisplacementVector(eOperation);
    if (bAbsolute)
        ZVL_ASSERT_AS(eMapping == KRFEM_RESMAPPING_NODES, "resMapping == KRFEM_RESMAPPING_NODES");
    const bool bPerPart = bAbsolute && eMapping == KRFEM_RESMAPPING_NODES;
    KRFloatArray afDerived;
    bool bComputed = false;
    for (const int p : KRFxLinkedSlots(index, eMapping, block.GetMapToBlockID()))
    {
        const KRDataFEMPart* pPart = geometry.GetPart(p);
        ZVL_ASSERT_AS(pPart, "pPart");
        if (!pPart || !pPart->GetNodes() || p >= result.GetNumParts())
            continue;
        // Computing waits for the first part that can take values. For a block linked to 3 usable
        // parts, von Mises is computed once, but the X of an absolute displacement 3 times,
        // because each part supplies its own undeformed positions.
        if (!bComputed || bPerPart)
        {
            // Sizing sets the number of items ComputeDerivedScalarArray works on, and that
            // function fills the array before it computes, so leftovers of a previous part do not
            // show through.
            if (!afDerived.SizeUnfilled(iNumItems))
                throw std::bad_alloc();
            const std::vector<KRVector> aUndeformed =
                bPerPart ? KRFxUndeformedPositions(block, *pPart, iNumItems) : std::vector<KRVector>();
            // bRelative || !bPerPart reports the base as relative whenever no positions were
            // gathered, so a null position pointer and the subtraction cannot meet.
            ComputeDerivedScalarArray(eOperation, eBaseType, eMapping, bRelative || !bPerPart, bEngineeringStrain,
                                      pfBase, iDim, bPerPart ? aUndeformed.data() : nullptr, &afDerived);
            bComputed = true;
        }
        KRFxPlaceScalars(*pPart, p, block, eMapping, afDerived.GetDataPtr(), iNumItems, result);
    }
}

// pfBase holds iDim floats for each item, and the size of pafOut gives the number of items, so the
// caller has to size it first. Results are floats, so undefined ones carry FLT_MAX, which lies
// above the limit and is turned into the engine's undefined value when placed.
void KRDataKRFxInterface::ComputeDerivedScalarArray(const KRFEMResultDeriveOperation& eOperation,
                                                    const KRFEMResultType& eBaseType, KRFEMResultMappingType eMapping,
                                                    bool bRelative, bool bEngineeringStrain, const float* pfBase,
                                                    int iDim, const KRVector* paUndeformed, KRFloatArray* pafOut)
{
    ZVL_ASSERT_AS(pfBase && pafOut, "pfBase && pafOut");
    if (!pfBase || !pafOut)
        return;
    const int iNumItems = pafOut->GetNumItems();
    float* pfOut = iNumItems > 0 ? pafOut->GetDataPtr() : nullptr;
    // Whatever an operation cannot compute stays undefined.
    std::fill(pfOut, pfOut + iNumItems, FLT_MAX);
    const bool bAbsolute = eBaseType == KRFEM_RESTYPE_DISPLACEMENT && !bRelative;
    if (bAbsolute)
        ZVL_ASSERT_AS(eMapping == KRFEM_RESMAPPING_NODES, "resMapping == KRFEM_RESMAPPING_NODES");
    // Positions passed for a relative or non-displacement base are dropped here, so the loops
    // below need to test one pointer only.
    const KRVector* pUndeformed = bAbsolute ? paUndeformed : nullptr;
    const size_t d = static_cast<size_t>(iDim);
    switch (eOperation)
    {
    case KRFEM_DERIVE_X:
    case KRFEM_DERIVE_Y:
    case KRFEM_DERIVE_Z:
    {
        ZVL_ASSERT_AS(iDim == 3 || iDim == 6, "iDim == 3 || iDim == 6");
        if (iDim != 3 && iDim != 6)
            return;
        // Relies on X, Y and Z following each other in the enumeration, which gives 0, 1 and 2.
        // With six components the same offsets pick the first three.
        const int c = eOperation - KRFEM_DERIVE_X;
        for (int i = 0; i < iNumItems; ++i)
        {
            const float f = pfBase[d * i + c];
            // The subtraction is done in double and rounded once: a stored 1000.5 over an
            // undeformed 1000.25 gives 0.25. An undefined FLT_MAX stays above the limit, as a
            // coordinate of ordinary size is far too small to change it.
            pfOut[i] = pUndeformed ? static_cast<float>(static_cast<double>(f) - (&pUndeformed[i].x)[c]) : f;
        }
        return;
    }
    case KRFEM_DERIVE_MAGNITUDE:
    {
        ZVL_ASSERT_AS(iDim == 3 || iDim == 6, "iDim == 3 || iDim == 6");
        if (iDim != 3 && iDim != 6)
            return;
        // The length is computed in single precision: (3, 4, 12) gives 13. An undefined component
        // overflows to infinity when squared, and infinity is above the limit, so the length
        // becomes undefined without a test of its own.
        for (int i = 0; i < iNumItems; ++i)
        {
            float x = pfBase[d * i];
            float y = pfBase[d * i + 1];
            float z = pfBase[d * i + 2];
            if (pUndeformed)
            {
                x -= static_cast<float>(pUndeformed[i].x);
                y -= static_cast<float>(pUndeformed[i].y);
                z -= static_cast<float>(pUndeformed[i].z);
            }
            pfOut[i] = std::sqrt(x * x + y * y + z * z);
        }
        return;
    }
    case KRFEM_DERIVE_XX:
    case KRFEM_DERIVE_YY:
    case KRFEM_DERIVE_ZZ:
    case KRFEM_DERIVE_XY:
    case KRFEM_DERIVE_YZ:
    case KRFEM_DERIVE_ZX:
    {
        ZVL_ASSERT_AS(iDim == 6, "iDim == 6");
        if (iDim != 6)
            return;
        // The enumeration order XX, YY, ZZ, XY, YZ, ZX matches the storage order, giving offsets 0
        // to 5. Shears are returned as stored: an engineering strain is not halved here.
        const int c = eOperation - KRFEM_DERIVE_XX;
        for (int i = 0; i < iNumItems; ++i)
            pfOut[i] = pfBase[6 * static_cast<size_t>(i) + c];
        return;
    }
    case KRFEM_DERIVE_VON_MISES:
    case KRFEM_DERIVE_PRINCIPAL_1:
    case KRFEM_DERIVE_PRINCIPAL_2:
    case KRFEM_DERIVE_PRINCIPAL_3:
    {
        ZVL_ASSERT_AS(iDim == 6, "iDim == 6");
        if (iDim != 6)
            return;
        double afTensor[6];
        for (int i = 0; i < iNumItems; ++i)
        {
            // Von Mises takes the shear components as stored; the principal
            // values take tensor shears (half an engineering strain's).
            const bool bPrincipal = eOperation != KRFEM_DERIVE_VON_MISES;
            // An undefined tensor is skipped and its entry keeps the FLT_MAX from the fill, so the
            // solver does not see marker values as if they were numbers.
            if (!KRFxTensorOf(pfBase, i, bPrincipal && bEngineeringStrain, afTensor))
                continue;
            // The index runs from 0 to 2 and depends on the three principal operations being
            // neighbours in the enumeration.
            pfOut[i] = static_cast<float>(
                bPrincipal ? KRComputePrincipal(afTensor, 6, eOperation - KRFEM_DERIVE_PRINCIPAL_1)
                           : KRComputeVonMises(afTensor, 6));
        }
        return;
    }
    // An unknown operation leaves the whole array at FLT_MAX, so the parts end up with undefined
    // values and not with stale ones.
    default:
        ZVL_ASSERT_AS(false, "Unhandled derive operation");
        return;
    }
}

// Follows the pattern of ApplyDerivedScalars, but computes in double vectors and does its
// arithmetic here, inside the loop over the parts.
void KRDataKRFxInterface::ApplyDerivedVectors(const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                                              const KRFxResultValuesBlock& block, KRFEMResultType eBaseType,
                                              KRFEMResultDeriveOperation eOperation, KRFEMResultMappingType eMapping,
                                              KRDataVectorResult& result, bool bRelative, bool bEngineeringStrain)
{
    const float* pfBase = nullptr;
    int iDim = 0;
    int iNumItems = 0;
    if (!KRFxBaseValues(block, eBaseType, &pfBase, &iDim, &iNumItems))
        return;
    ZVL_ASSERT_AS(eMapping != KRFEM_RESMAPPING_UNKNOWN, "Illegal mapping");
    const bool bAbsolute = eBaseType == KRFEM_RESTYPE_DISPLACEMENT && !bRelative &&
                           eOperation == KRFEM_DERIVE_DISPLACEMENT_VECTOR;
    if (bAbsolute)
        ZVL_ASSERT_AS(eMapping == KRFEM_RESMAPPING_NODES, "resMapping == KRFEM_RESMAPPING_NODES");
    const bool bPerPart = bAbsolute && eMapping == KRFEM_RESMAPPING_NODES;
    const size_t d = static_cast<size_t>(iDim);
    KRVector undefined;
    undefined.SetUndefined();
    std::vector<KRVector> aDerived;
    bool bComputed = false;
    for (const int p : KRFxLinkedSlots(index, eMapping, block.GetMapToBlockID()))
    {
        const KRDataFEMPart* pPart = geometry.GetPart(p);
        ZVL_ASSERT_AS(pPart, "pPart");
        if (!pPart || !pPart->GetNodes() || p >= result.GetNumParts())
            continue;
        // Principal directions are computed for the first usable part and reused for the others.
        // An absolute displacement is computed again for each part, from that part's positions.
        if (!bComputed || bPerPart)
        {
            // Starting from undefined on each pass means that a skipped tensor or an unhandled
            // operation yields undefined vectors and not those of the part before.
            aDerived.assign(static_cast<size_t>(iNumItems), undefined);
            switch (eOperation)
            {
            case KRFEM_DERIVE_PRINCIPAL_DIR_1:
            case KRFEM_DERIVE_PRINCIPAL_DIR_2:
            case KRFEM_DERIVE_PRINCIPAL_DIR_3:
            {
                ZVL_ASSERT_AS(iDim == 6, "iDim == 6");
                if (iDim != 6)
                    break;
                const int iIndex = eOperation - KRFEM_DERIVE_PRINCIPAL_DIR_1;
                // Per call: several interfaces may derive on their own
                // threads at once.
                double afTensor[6];
                double afValues[3];
                KRVector aDirections[3];
                for (int j = 0; j < iNumItems; ++j)
                {
                    // Shears of an engineering strain are halved before the solve, as the
                    // directions of a tensor with doubled shears would be turned.
                    if (!KRFxTensorOf(pfBase, j, bEngineeringStrain, afTensor))
                        continue;
                    KRComputePrincipals3D(afTensor, afValues, aDirections);
                    // The direction is scaled by its principal value, so the sign survives: a
                    // value of -20 along (1, 0, 0) gives (-20, 0, 0). A principal value of zero
                    // gives a zero vector, which no longer shows its direction.
                    aDerived[static_cast<size_t>(j)] = aDirections[iIndex] * afValues[iIndex];
                }
                break;
            }
            case KRFEM_DERIVE_DISPLACEMENT_VECTOR:
            {
                ZVL_ASSERT_AS(iDim == 3 || iDim == 6, "iDim == 3 || iDim == 6");
                if (iDim != 3 && iDim != 6)
                    break;
                const std::vector<KRVector> aUndeformed =
                    bPerPart ? KRFxUndeformedPositions(block, *pPart, iNumItems) : std::vector<KRVector>();
                for (int j = 0; j < iNumItems; ++j)
                {
                    // The first three floats of an item are taken, whether it has three or six.
                    const float* pf = pfBase + d * j;
                    KRVector v(pf[0], pf[1], pf[2]);
                    // For an absolute base the stored vector is a position: (5, 2, 0) over an
                    // undeformed (4, 2, 0) gives the move (1, 0, 0). Entry j of the positions
                    // belongs to base item j, not to node j of the part.
                    if (bPerPart)
                        v = v - aUndeformed[static_cast<size_t>(j)];
                    aDerived[static_cast<size_t>(j)] = v;
                }
                break;
            }
            default:
                ZVL_ASSERT_AS(false, "Unhandled derive operation");
                break;
            }
            bComputed = true;
        }
        // Without a reset, so several base blocks linked to one part complete each other, as
        // derived scalars do. The vectors are placed as doubles, and floats marked undefined that
        // were carried over are found and converted there.
        KRFxPlaceVectors(*pPart, p, block, eMapping, aDerived.data(), iNumItems, result, false);
    }
}
