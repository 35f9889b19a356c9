// Results of a native file: value ranges and the scalar, vector and
// displacement results of one state.
//
// A result is one step block that lists, per step, the *RESULTS blocks
// holding that step's values; each *RESULTS block maps to one node or
// element block, and the parts of the geometry remember which blocks they
// were built from. Two lookups keep a state's cost independent of how many
// states, results and parts the file has: the step blocks of each result id
// are indexed once after opening (first block in block-id order wins), and
// each getter indexes the geometry's parts by node and element block id once,
// so a *RESULTS block goes straight to its parts instead of walking them all.
//
// Every *RESULTS block is read, applied and freed again, so at most one
// block's values are held at a time. Values from the file are floats: an
// index from the file that falls outside the values gives no value, and
// values at or above the single-precision undefined threshold become the
// engine's undefined value.

#include "KRFInterface/KRODataKRFInterface.h"
#include "KRFInterface/KRODataKRFResultsSupport.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KROError.h"
#include "Database/KROFEMResultSpec.h"
#include "Foundation/KROFloatArray.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFResultBlock.h"
#include "KRFBlocks/KROKRFTovrexDisplacementBlock.h"
#include "KRFBlocks/KROKRFTovrexPositionResultBlock.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"
#include "KRFBlocks/KROKRFTovrexVectorBlock.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROProgress.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The single-precision undefined threshold widened to double: file values
// arrive as widened floats, so an undefined float never exceeds 1e308.
const double kFloatUndefinedLimit = static_cast<double>(KR_UNDEFINED_FLOAT_LIMIT);

inline bool IsUndefinedFileVector(const KRVector& v)
{
    return v.x > kFloatUndefinedLimit || v.y > kFloatUndefinedLimit || v.z > kFloatUndefinedLimit;
}

// The number of items a part has for a *RESULTS mapping code.
int ItemCount(const KRDataFEMPart& part, int iMapping)
{
    const KRDataFEMElements* pElements = part.GetElements();
    switch (iMapping)
    {
    case KRF_RESULT_PER_NODE:
        return part.GetNumNodes();
    case KRF_RESULT_PER_ELEMENT:
        return part.GetNumElements();
    case KRF_RESULT_PER_ELEMENT_NODE:
        return pElements ? pElements->GetNumElementNodes() : 0;
    case KRF_RESULT_PER_ELEMENT_FACE:
        return pElements ? pElements->GetNumElementSurfaces(-1) : 0;
    default:
        return 0;
    }
}

const wchar_t* MappingName(int iMapping)
{
    if (iMapping == KRF_RESULT_PER_ELEMENT_NODE)
        return L"PER_ELEMENT_NODE";
    if (iMapping == KRF_RESULT_PER_ELEMENT_FACE)
        return L"PER_ELEMENT_FACE";
    return L"Unknown";
}

// Where value k of a part comes from in a *RESULTS block: by the id of item
// k when the block and the items carry ids, else by position (per element)
// or by the node's source index (per node). -1: no value.
class ValueSource
{
public:
    ValueSource(KRFResultBlock& block, const KRDataFEMPart& part, int iMapping)
        : m_block(block), m_bWithID(block.WithID())
    {
        if (iMapping == KRF_RESULT_PER_NODE)
        {
            m_pNodes = part.GetNodes();
            if (m_pNodes && m_pNodes->HasIDs())
                m_pIDs = m_pNodes->GetIDArray();
        }
        else if (iMapping == KRF_RESULT_PER_ELEMENT && part.GetElements())
        {
            m_pIDs = part.GetElements()->GetIDArray();
        }
        m_bByID = m_bWithID && m_pIDs && m_pIDs->GetNumItems() > 0;
    }

    bool ByID() const { return m_bByID; }

    // Calls f(k, Index(k)) for every k below iCount. The usual sources (a
    // part's nodes through their source indices, or values in item order)
    // are walked as plain arrays, so that a copy of a million values is a
    // gather rather than a million checked calls.
    template <class F>
    void ForEachIndex(int iCount, F f) const
    {
        int k = 0;
        if (!m_bByID && m_pNodes && m_pNodes->HasSourceIndices())
        {
            const KRIntArray& aiSources = *m_pNodes->GetSourceIndexArray();
            const int* piSources = aiSources.GetDataPtr();
            const int iDense = std::min({iCount, m_pNodes->GetNumNodes(), aiSources.GetNumItems()});
            if (m_pNodes->SourceIndicesInOrder())
            {
                for (; k < iDense; ++k)
                    f(k, k);
            }
            else
            {
                for (; k < iDense; ++k)
                    f(k, piSources[k]);
            }
        }
        else if (!m_bByID && !m_pNodes)
        {
            for (; k < iCount; ++k)
                f(k, k);
        }
        for (; k < iCount; ++k)
            f(k, Index(k));
    }

    int Index(int k) const
    {
        if (m_bByID)
        {
            // Ids come from the file too: a negative one names no value.
            const int iID = k < m_pIDs->GetNumItems() ? m_pIDs->Get(k) : -1;
            return iID >= 0 ? m_block.GetIndex(iID) : -1;
        }
        if (m_pNodes)
            return m_pNodes->HasSourceIndices() && k < m_pNodes->GetNumNodes() ? m_pNodes->GetSourceIndex(k) : -1;
        return k;
    }

private:
    KRFResultBlock& m_block;
    bool m_bWithID;
    const KRNodes* m_pNodes = nullptr;
    const KRIntArray* m_pIDs = nullptr;
    bool m_bByID = false;
};

// Copies a block's values onto one part's items: through the part's item map
// for node and element mappings (every item when the block names its items
// by id), else in order. False for a block with ids under another mapping,
// which the file cannot map.
// With pFill, pOut holds no values yet: every item that gets no value gets
// *pFill in the same pass, so a fresh array is written once. Each copied
// value goes through fTake(item, value), in item order, which gives the
// value to store.
struct KRFKeepCopiedValue
{
    template <class Out>
    Out operator()(int, Out value) const
    {
        return value;
    }
};

template <class In, class Out, class Take = KRFKeepCopiedValue>
bool CopyPartValues(KRFResultBlock& block, const KRDataFEMPart& part, int iMapping, const In* pIn, int iNumValues,
                    Out* pOut, int iNumItems, const Out* pFill = nullptr, Take fTake = Take())
{
    int iCount = std::min(iNumItems, iNumValues);
    const auto fFillFrom = [&](int iFirst) {
        if (pFill && iFirst < iNumItems)
            std::fill(pOut + iFirst, pOut + iNumItems, *pFill);
    };
    if (iMapping == KRF_RESULT_PER_NODE || iMapping == KRF_RESULT_PER_ELEMENT)
    {
        const ValueSource source(block, part, iMapping);
        if (source.ByID())
            iCount = iNumItems;
        if (pFill)
        {
            const Out fill = *pFill;
            source.ForEachIndex(iCount, [&](int k, int iIndex) {
                pOut[k] = iIndex >= 0 && iIndex < iNumValues ? fTake(k, Out(pIn[iIndex])) : fill;
            });
        }
        else
        {
            source.ForEachIndex(iCount, [&](int k, int iIndex) {
                if (iIndex >= 0 && iIndex < iNumValues)
                    pOut[k] = fTake(k, Out(pIn[iIndex]));
            });
        }
        fFillFrom(std::max(iCount, 0));
        return true;
    }
    if (block.WithID())
    {
        fFillFrom(0);
        return false;
    }
    for (int i = 0; i < iCount; ++i)
        pOut[i] = fTake(i, Out(pIn[i]));
    fFillFrom(std::max(iCount, 0));
    return true;
}

// A new array of iNumItems items whose values are not written yet (the copy
// above writes every one); null for no items.
template <class Array>
Array* NewUnfilledArray(int iNumItems)
{
    if (iNumItems <= 0)
        return nullptr;
    std::unique_ptr<Array> pArray(new Array);
    if (!pArray->SizeUnfilled(iNumItems))
        throw std::bad_alloc();
    return pArray.release();
}

zvl::String IDMappingUnsupported(int iMapping, int iMapTo)
{
    return zvl::String("ID mapped results not supported for %1 mapping (*RESULTS block %2)")
        .arg(zvl::String(MappingName(iMapping)))
        .arg(iMapTo);
}

// One result of a step block: the block found and read, the result sized to
// the geometry's parts, then every *RESULTS block the state's step lists
// handed to fApply (read by fRead). A failure reports through fail, which
// discards the result.
template <class StepBlock, class Result, class Fail, class Apply, class Read = KRReadWholeListedBlock>
bool LoadStepResult(KRFParser& parser, StepBlock* pStep, int iStepIndex, const KRDataFEMGeometry& geometry,
                    Result& result, const char* pszStepKeyword, const char* pszReadError, const wchar_t* pszProgress,
                    KRProgress* pProgress, Fail fail, Apply fApply, Read fRead = Read())
{
    if (!pStep)
        return fail(KRError::KR_ERR_MISSING_DATA, zvl::String("Could not find the block in the KRF file."));
    if (!pStep->ReadBlock())
        return fail(KRError::KR_ERR_READ_FAILED, zvl::String(pszReadError));
    result.SetNumParts(geometry.GetNumParts());
    KRProgress::SafeSetMessage(pProgress, KRString(pszProgress));
    return KRForEachListedBlock<KRFResultBlock>(parser, *pStep, iStepIndex, KRF_RESULTS, "*RESULTS", pszStepKeyword,
                                                pProgress, fail, fApply, fRead);
}

} // namespace

// ---------------------------------------------------------------------------
// Step blocks by result id

void KRDataKRFInterface::ClearResultCaches()
{
    m_resultBlockIndex = ResultBlockIndex();
    m_iMapCacheGeometryID = -1;
    m_aiMapCacheBlockIDs.clear();
    m_aiMapCacheNodeBlockIDs.clear();
    m_nodePositionsByID.clear();
    m_displacedBase = nullptr;
}

double KRDataKRFInterface::DisplacedBaseLargest(const KRNodes& nodes)
{
    if (m_displacedBase.p() != static_cast<const KRRefCountClass*>(&nodes) || m_iDisplacedBaseVersion != nodes.GetVersion() ||
        m_pDisplacedBasePositions != nodes.GetNodePtr() || m_iDisplacedBaseCount != nodes.GetNumNodes())
    {
        m_displacedBase = &nodes;
        m_iDisplacedBaseVersion = nodes.GetVersion();
        m_pDisplacedBasePositions = nodes.GetNodePtr();
        m_iDisplacedBaseCount = nodes.GetNumNodes();
        m_dDisplacedBaseLargest = KRDataPartDisplacements::LargestPositionComponent(nodes);
    }
    return m_dDisplacedBaseLargest;
}

const KRDataKRFInterface::ResultBlockIndex& KRDataKRFInterface::GetResultBlockIndex()
{
    ResultBlockIndex& index = m_resultBlockIndex;
    if (index.bBuilt || !m_pParser)
        return index;
    for (int i = 0; i < m_pParser->GetNumBlocks(KRF_TOVREXSCALAR); ++i)
        if (auto* pBlock = dynamic_cast<KRFTovrexScalarBlock*>(m_pParser->GetBlockByIndex(KRF_TOVREXSCALAR, i)))
            index.scalars[pBlock->GetResultID()].push_back(pBlock);
    for (int i = 0; i < m_pParser->GetNumBlocks(KRF_TOVREXVECTOR); ++i)
        if (auto* pBlock = dynamic_cast<KRFTovrexVectorBlock*>(m_pParser->GetBlockByIndex(KRF_TOVREXVECTOR, i)))
            index.vectors[pBlock->GetResultID()].push_back(pBlock);
    for (int i = 0; i < m_pParser->GetNumBlocks(KRF_TOVREXDISPLACEMENT); ++i)
        if (auto* pBlock =
                dynamic_cast<KRFTovrexDisplacementBlock*>(m_pParser->GetBlockByIndex(KRF_TOVREXDISPLACEMENT, i)))
            index.displacements.emplace(pBlock->GetResultID(), pBlock); // keeps the first
    for (int i = 0; i < m_pParser->GetNumBlocks(KRF_TOVREXPOSITIONRESULT); ++i)
        if (auto* pBlock = dynamic_cast<KRFTovrexPositionResultBlock*>(
                m_pParser->GetBlockByIndex(KRF_TOVREXPOSITIONRESULT, i)))
            index.positionResults.emplace(pBlock->GetResultID(), pBlock);
    index.bBuilt = true;
    return index;
}

namespace {

template <class Block>
Block* FirstOfSection(const std::unordered_map<int, std::vector<Block*>>& index, int iResultID, int iSectionID)
{
    const auto it = index.find(iResultID);
    if (it == index.end())
        return nullptr;
    for (Block* pBlock : it->second)
        if (iSectionID < 0 || pBlock->GetSectionID() == iSectionID)
            return pBlock;
    return nullptr;
}

} // namespace

KRFTovrexScalarBlock* KRDataKRFInterface::GetScalarBlock(int iResultID, int iSectionID)
{
    return FirstOfSection(GetResultBlockIndex().scalars, iResultID, iSectionID);
}

KRFTovrexVectorBlock* KRDataKRFInterface::GetVectorBlock(int iResultID, int iSectionID)
{
    return FirstOfSection(GetResultBlockIndex().vectors, iResultID, iSectionID);
}

KRFTovrexDisplacementBlock* KRDataKRFInterface::GetDisplacementBlock(int iResultID)
{
    const auto& displacements = GetResultBlockIndex().displacements;
    const auto it = displacements.find(iResultID);
    return it == displacements.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------
// Value ranges

namespace {

// Widens the range by the length of every defined vector.
void WidenByLengths(const KRVectorArray& aVectors, KRRealMinMax* pRange)
{
    const KRVector* pVectors = aVectors.GetDataPtr();
    for (int i = 0; i < aVectors.GetNumItems(); ++i)
    {
        if (!IsUndefinedFileVector(pVectors[i]))
            pRange->Update(pVectors[i].Length(), -1, false);
    }
}

} // namespace

bool KRDataKRFInterface::ReadResultMinMax(KRFEMResultType eType, KRResultID resultID, int /*iModelID*/, int iStateID,
                                         KRRealMinMax* pResultMinMax)
{
    ZVL_ASSERT_AS(pResultMinMax, "pResultMinMax");
    if (!pResultMinMax)
        return false;
    ZVL_ASSERT_RETURN(m_pParser, false);
    pResultMinMax->Reset();
    const int iStepIndex = GetStepIndex(iStateID);
    const bool bDisplacementBlocks = m_pParser->GetNumBlocks(KRF_TOVREXDISPLACEMENT) > 0;
    const auto fail = [&](const char* pszMessage) {
        LogError(zvl::String(pszMessage), ZVL_CODE_LOCATION);
        return false;
    };
    // Reads, scans and frees one listed *RESULTS block after the other.
    const auto scan = [&](KRFResultStepBlock& step, auto fScan) {
        const int iNumBlocks = step.GetNumResultBlocks(iStepIndex);
        const KRLastListings last(step, iStepIndex);
        for (int i = 0; i < iNumBlocks; ++i)
        {
            auto* pBlock = dynamic_cast<KRFResultBlock*>(m_pParser->GetBlock(KRF_RESULTS, step.GetResultBlockID(iStepIndex, i)));
            if (!pBlock || !last.IsLast(i))
                continue;
            if (pBlock->ReadBlock())
                fScan(*pBlock);
            pBlock->FreeBlock();
        }
        return true;
    };

    if (eType == KRFEM_RESTYPE_SCALAR)
    {
        KRFTovrexScalarBlock* pStep = GetScalarBlock(resultID.iID, resultID.iSectionID);
        if (!pStep)
            return fail("Could not find the block in the KRF file.");
        if (!pStep->ReadBlock())
            return fail("Error reading scalar block.");
        return scan(*pStep, [&](KRFResultBlock& block) {
            const KRFloatArray* pValues = block.Get1DValues();
            if (!pValues || pValues->GetNumItems() == 0)
                return;
            const float* pfValues = pValues->GetDataPtr();
            const auto minMax = std::minmax_element(pfValues, pfValues + pValues->GetNumItems());
            const float fMin = *minMax.first;
            const float fMax = *minMax.second;
            if (!KRIsUndefined(fMin) && !KRIsUndefined(fMax) && fMin <= fMax)
            {
                pResultMinMax->Update(static_cast<double>(fMin), -1, false);
                pResultMinMax->Update(static_cast<double>(fMax), -1, false);
            }
        });
    }
    const auto scanVectors = [&](KRFResultBlock& block) {
        if (const KRVectorArray* pVectors = block.Get3DValues())
            WidenByLengths(*pVectors, pResultMinMax);
    };
    if (eType == KRFEM_RESTYPE_VECTOR || (eType == KRFEM_RESTYPE_DISPLACEMENT && !bDisplacementBlocks))
    {
        KRFTovrexVectorBlock* pStep = GetVectorBlock(resultID.iID, resultID.iSectionID);
        if (!pStep)
            return fail("Could not find the block in the KRF file.");
        if (!pStep->ReadBlock())
            return fail("Error reading vector block.");
        return scan(*pStep, scanVectors);
    }
    if (eType == KRFEM_RESTYPE_DISPLACEMENT)
    {
        KRFTovrexDisplacementBlock* pStep = GetDisplacementBlock(resultID.iID);
        if (!pStep)
            return fail("Could not find the block in the KRF file.");
        if (!pStep->ReadBlock())
            return fail("Error reading displacement block.");
        if (!pStep->GetRelativeDisplacementResults())
            return fail("Cannot get min/max displacement out of non-relative displacements in the file.");
        const int iNumBlocks = pStep->GetNumResultBlocks(iStepIndex);
        const KRLastListings last(*pStep, iStepIndex);
        for (int i = 0; i < iNumBlocks; ++i)
        {
            const int iID = pStep->GetResultBlockID(iStepIndex, i);
            auto* pBlock = dynamic_cast<KRFResultBlock*>(m_pParser->GetBlock(KRF_RESULTS, iID));
            if (!pBlock)
            {
                LogError(zvl::String("Could not find *RESULTS block with ID #%1. Referenced by *TOVREXDISPLACEMENT "
                                     "block with ID #%2")
                             .arg(iID)
                             .arg(pStep->GetID()),
                         ZVL_CODE_LOCATION);
                return false;
            }
            if (!last.IsLast(i))
                continue;
            if (!pBlock->ReadBlock())
                return fail("Error reading block.");
            scanVectors(*pBlock);
            pBlock->FreeBlock();
        }
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Conversions

KRFEMResultMappingType KRDataKRFInterface::GetFEMMappingType(int iKRFMappingType)
{
    switch (iKRFMappingType)
    {
    case KRF_RESULT_PER_NODE:
        return KRFEM_RESMAPPING_NODES;
    case KRF_RESULT_PER_ELEMENT:
        return KRFEM_RESMAPPING_ELEMENT;
    case KRF_RESULT_PER_ELEMENT_NODE:
        return KRFEM_RESMAPPING_ELEMENT_NODES;
    case KRF_RESULT_PER_ELEMENT_FACE:
        return KRFEM_RESMAPPING_ELEMENT_SURFACES;
    default:
        return KRFEM_RESMAPPING_UNKNOWN;
    }
}

void KRDataKRFInterface::ConvertUndefinedFloatToUndefinedRealIfNeeded(KRRealArray* realArray)
{
    ZVL_ASSERT_AS(realArray, "realArray");
    if (!realArray)
        return;
    double* pfValues = realArray->GetNumItems() > 0 ? realArray->GetDataPtr() : nullptr;
    for (int i = 0; i < realArray->GetNumItems(); ++i)
        if (pfValues[i] > kFloatUndefinedLimit)
            pfValues[i] = KR_UNDEFINED_REAL;
}

void KRDataKRFInterface::ConvertUndefinedFloatToUndefinedRealIfNeeded(KRVectorArray* vecArray)
{
    ZVL_ASSERT_AS(vecArray, "vecArray");
    if (!vecArray)
        return;
    KRVector* pVectors = vecArray->GetNumItems() > 0 ? vecArray->GetDataPtr() : nullptr;
    for (int i = 0; i < vecArray->GetNumItems(); ++i)
        if (IsUndefinedFileVector(pVectors[i]))
            pVectors[i].SetUndefined();
}

// ---------------------------------------------------------------------------
// Placing one *RESULTS block

namespace {

// The checks of the public block appliers, in order, the first missing
// argument ending them.
bool KRFApplyArgumentsGiven(const void* pFEMGeo, const void* pResultBlock, const void* pResult)
{
    ZVL_ASSERT_AS(pFEMGeo, "pFEMGeo");
    if (!pFEMGeo)
        return false;
    ZVL_ASSERT_AS(pResultBlock, "pResultBlock");
    if (!pResultBlock)
        return false;
    ZVL_ASSERT_AS(pResult, "pResult");
    return pResult != nullptr;
}

} // namespace

bool KRDataKRFInterface::ApplyScalarResultBlock(const KRDataFEMGeometry* pFEMGeo, KRFResultBlock* pResultBlock,
                                                KRDataScalarResult* pResult)
{
    if (!KRFApplyArgumentsGiven(pFEMGeo, pResultBlock, pResult))
        return false;
    return ApplyScalarValues(*pFEMGeo, PartBlockIndex(*pFEMGeo), *pResultBlock, *pResult);
}

bool KRDataKRFInterface::ApplyVectorResultBlock(const KRDataFEMGeometry* pFEMGeo, KRFResultBlock* pResultBlock,
                                                KRDataVectorResult* pResult)
{
    if (!KRFApplyArgumentsGiven(pFEMGeo, pResultBlock, pResult))
        return false;
    return ApplyVectorValues(*pFEMGeo, PartBlockIndex(*pFEMGeo), *pResultBlock, *pResult);
}

bool KRDataKRFInterface::ApplyDisplacementResultBlock(const KRDataFEMGeometry* pFEMGeo, KRFResultBlock* pResultBlock,
                                                      KRDataDisplacements* pResult, bool bRelative)
{
    if (!KRFApplyArgumentsGiven(pFEMGeo, pResultBlock, pResult))
        return false;
    ApplyDisplacementValues(*pFEMGeo, PartBlockIndex(*pFEMGeo), *pResultBlock, *pResult, bRelative);
    return true;
}

namespace {

// Whether item k of the part takes value k of a block without ids, for every
// item below iCount, as CopyPartValues maps them: node values through the
// nodes' source indices (all of them the identity), every other mapping in
// order.
bool KRFPartTakesValuesInOrder(const KRDataFEMPart& part, int iMapping, int iCount)
{
    if (iMapping != KRF_RESULT_PER_NODE || iCount <= 0)
        return true;
    const KRNodes* pNodes = part.GetNodes();
    if (!pNodes)
        return true;
    const KRIntArray* paiSources = pNodes->HasSourceIndices() ? pNodes->GetSourceIndexArray() : nullptr;
    if (!paiSources || paiSources->GetNumItems() < iCount)
        return false;
    // Nodes made with their sources in order answer without a look at them
    // (every state of a model asks again).
    if (pNodes->SourceIndicesInOrder())
        return true;
    // Whole runs of 1,024 compared without branches (four a step where the
    // machine has vectors), each run ending the walk at its first difference.
    const int* piSources = paiSources->GetDataPtr();
    constexpr int kRun = 1024;
    for (int iFirst = 0; iFirst < iCount; iFirst += kRun)
    {
        const int iEnd = std::min(iCount, iFirst + kRun);
        int k = iFirst;
        unsigned int uiDifferent = 0;
#if defined(__SSE2__)
        __m128i different = _mm_setzero_si128();
        __m128i position = _mm_setr_epi32(k, k + 1, k + 2, k + 3);
        const __m128i step = _mm_set1_epi32(4);
        for (; k + 4 <= iEnd; k += 4)
        {
            different = _mm_or_si128(
                different, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(piSources + k)), position));
            position = _mm_add_epi32(position, step);
        }
        uiDifferent = static_cast<unsigned int>(_mm_movemask_epi8(_mm_cmpeq_epi32(different, _mm_setzero_si128())) ^
                                                0xffff);
#endif
        for (; k < iEnd; ++k)
            uiDifferent |= static_cast<unsigned int>(piSources[k] ^ k);
        if (uiDifferent != 0)
            return false;
    }
    return true;
}

} // namespace

bool KRDataKRFInterface::ApplyScalarValues(const KRDataFEMGeometry& geometry, const PartBlockIndex& parts,
                                           KRFResultBlock& block, KRDataScalarResult& result,
                                           const std::shared_ptr<const KRFloatArray>& pafFileScalars,
                                           const KRRealMinMax* pFileScalarsRecord)
{
    const int iMapTo = block.GetMapToBlockID(-1);
    const int iMapping = block.GetMappingType();
    const std::vector<int>& aiSlots = parts.Parts(iMapping, iMapTo);
    if (aiSlots.empty())
        return true;

    // The values: floats, or the lengths of 3-component values (as floats).
    KRFloatArray afLengths;
    const KRFloatArray* pValues = pafFileScalars ? pafFileScalars.get() : block.Get1DValues();
    if (!pValues)
    {
        const KRVectorArray* pVectors = block.Get3DValues();
        if (pVectors && pVectors->GetNumItems() > 0)
        {
            afLengths.Alloc(pVectors->GetNumItems(), -1, true);
            for (int i = 0; i < pVectors->GetNumItems(); ++i)
                afLengths[i] = static_cast<float>(pVectors->Get(i).Length());
            pValues = &afLengths;
        }
    }
    if (!pValues || pValues->GetNumItems() == 0)
        return true;
    const float* pfValues = pValues->GetDataPtr();
    const int iNumValues = pValues->GetNumItems();

    for (const int p : aiSlots)
    {
        const KRDataFEMPart* pPart = geometry.GetPart(p);
        if (!pPart || p >= result.GetNumParts())
            continue;
        const int iNumItems = ItemCount(*pPart, iMapping);
        KRDataPartScalarResult* pPartResult = result.GetPart(p);
        if (!pPartResult)
        {
            pPartResult = new KRDataPartScalarResult;
            result.SetPart(p, pPartResult);
        }
        // A new array is filled before the part takes it, undefined where
        // the block gives no value; its values are converted and measured
        // while they are written (the fill is undefined, so unmeasured).
        const double fUndefined = KR_UNDEFINED_REAL;
        const bool bNew = pPartResult->GetNumResults() != iNumItems;
        // A new result of a part that takes the values in order keeps the
        // file's floats, widened when first asked for: loading many states
        // converts no values nobody reads.
        if (bNew && pafFileScalars &&
            KRFPartTakesValuesInOrder(*pPart, iMapping, std::min(iNumItems, iNumValues)) &&
            pPartResult->SetPendingValues(pafFileScalars, iNumItems, pFileScalarsRecord))
        {
            pPartResult->SetResultMapping(GetFEMMappingType(iMapping));
            continue;
        }
        std::unique_ptr<KRRealArray> pafNew(bNew ? NewUnfilledArray<KRRealArray>(iNumItems) : nullptr);
        double* pfOut = pafNew ? pafNew->GetDataPtr()
                               : (iNumItems > 0 ? pPartResult->GetResults()->GetDataPtr() : nullptr);
        bool bCopied = false;
        if (bNew)
        {
            KRRealMinMax record;
            record.Reset();
            bCopied = CopyPartValues(block, *pPart, iMapping, pfValues, iNumValues, pfOut, iNumItems, &fUndefined,
                                     [&record](int k, double dValue) {
                                         dValue = KRDataPartScalarResult::ConvertedValue(dValue);
                                         if (!KRIsUndefined(dValue))
                                             record.Update(dValue, k, false);
                                         return dValue;
                                     });
            pPartResult->TakeMeasuredResults(pafNew ? pafNew.release() : new KRRealArray, record);
        }
        else
        {
            bCopied = CopyPartValues(block, *pPart, iMapping, pfValues, iNumValues, pfOut, iNumItems);
            pPartResult->RecomputeMinMax();
        }
        if (!bCopied)
        {
            LogError(IDMappingUnsupported(iMapping, iMapTo), ZVL_CODE_LOCATION);
            return false;
        }
        if (!bNew)
            pPartResult->ConvertUndefinedFloatToUndefinedRealIfNeeded();
        pPartResult->SetResultMapping(GetFEMMappingType(iMapping));
    }
    return true;
}

bool KRDataKRFInterface::ApplyVectorValues(const KRDataFEMGeometry& geometry, const PartBlockIndex& parts,
                                           KRFResultBlock& block, KRDataVectorResult& result)
{
    const int iMapTo = block.GetMapToBlockID(-1);
    const int iMapping = block.GetMappingType();
    const std::vector<int>& aiSlots = parts.Parts(iMapping, iMapTo);
    if (aiSlots.empty() || block.Get1DValues())
        return true;
    const KRVectorArray* pValues = block.Get3DValues();
    if (!pValues || pValues->GetNumItems() == 0)
        return true;
    const KRVector* pVectors = pValues->GetDataPtr();
    const int iNumValues = pValues->GetNumItems();

    for (const int p : aiSlots)
    {
        const KRDataFEMPart* pPart = geometry.GetPart(p);
        if (!pPart || p >= result.GetNumParts())
            continue;
        const int iNumItems = ItemCount(*pPart, iMapping);
        KRDataPartVectorResult* pPartResult = result.GetPart(p);
        if (!pPartResult)
        {
            pPartResult = new KRDataPartVectorResult;
            result.SetPart(p, pPartResult);
        }
        // Every application starts from undefined vectors: a new array,
        // filled before the part takes it (which measures it).
        KRVector undefined;
        undefined.SetUndefined();
        std::unique_ptr<KRVectorArray> paNew(NewUnfilledArray<KRVectorArray>(iNumItems));
        KRVector* pOut = paNew ? paNew->GetDataPtr() : nullptr;
        const bool bCopied = CopyPartValues(block, *pPart, iMapping, pVectors, iNumValues, pOut, iNumItems,
                                            paNew ? &undefined : nullptr);
        if (paNew)
            pPartResult->SetVectors(paNew.release());
        else
            pPartResult->RecomputeMinMax();
        if (!bCopied)
        {
            LogError(IDMappingUnsupported(iMapping, iMapTo), ZVL_CODE_LOCATION);
            return false;
        }
        pPartResult->ConvertUndefinedFloatToUndefinedRealIfNeeded();
        pPartResult->SetResultMapping(GetFEMMappingType(iMapping));
    }
    return true;
}

void KRDataKRFInterface::ApplyDisplacementValues(const KRDataFEMGeometry& geometry, const PartBlockIndex& parts,
                                                 KRFResultBlock& block, KRDataDisplacements& result, bool bRelative,
                                                 const std::shared_ptr<const KRFloatArray>& pafFileVectors,
                                                 double dFileVectorsLargest)
{
    // Only per-node blocks of vectors displace anything.
    const int iMapTo = block.GetMapToBlockID(KRF_RESULT_PER_NODE);
    if ((iMapTo < 0 && block.GetMappingType() != KRF_RESULT_PER_NODE) || block.GetDimension() != 3)
    {
        block.PassedOver(block.GetKeywordLine(),
                         block.KeywordLineName() + L" as a displacement without %DIMENSION 3 and %PER_NODE");
        return;
    }
    const std::vector<int>& aiSlots = parts.Parts(KRF_RESULT_PER_NODE, iMapTo);
    if (aiSlots.empty())
        return;
    // The block's own vectors, read only when a part needs them.
    const KRVectorArray* pValues = nullptr;
    if (pafFileVectors)
    {
        if (pafFileVectors->GetNumItems() == 0)
            return;
    }
    else
    {
        pValues = block.Get3DValues();
        if (!pValues || pValues->GetNumItems() == 0)
            return;
    }
    for (const int p : aiSlots)
    {
        const KRDataFEMPart* pPart = geometry.GetPart(p);
        const KRNodes* pNodes = pPart ? pPart->GetNodes() : nullptr;
        if (!pNodes || p >= result.GetNumParts())
            continue;
        KRDataPartDisplacements* pPartResult = result.GetPart(p);
        if (!pPartResult)
        {
            pPartResult = new KRDataPartDisplacements;
            result.SetPart(p, pPartResult);
        }
        // Nodes that take their values through source indices keep the
        // file's values: their positions are computed when first asked for,
        // so a load of many states writes no positions nobody reads.
        if (pafFileVectors &&
            pPartResult->SetPendingPositions(pNodes, pafFileVectors, bRelative, DisplacedBaseLargest(*pNodes),
                                             dFileVectorsLargest))
            continue;
        if (!pValues)
        {
            pValues = block.Get3DValues();
            if (!pValues || pValues->GetNumItems() == 0)
                return;
        }
        const KRVector* pVectors = pValues->GetDataPtr();
        const int iNumValues = pValues->GetNumItems();
        const int iNumNodes = pNodes->GetNumNodes();
        KRNodes* pDisplaced = new KRNodes(false, false);
        const KRVectorArray* paPositions = pNodes->GetNodeArray();
        // Whether a written position has an undefined component, found
        // while writing it: loads refuse such positions, and searching every
        // state's positions again would cost as much as writing them.
        unsigned int uiAnyUndefined = 0;
        // The nodes the block gives a vector for: a block cut short leaves
        // the others where they are, and its callers may say so.
        int iGiven = 0;
        if (iNumNodes > 0 && paPositions && paPositions->GetNumItems() >= iNumNodes)
        {
            // One pass writes every displaced node: the positions are
            // neither cleared nor copied first and then overwritten.
            KRVector* pOut = KRVectorArray::NewBuffer(static_cast<size_t>(iNumNodes));
            if (!pOut)
                throw std::bad_alloc();
            const KRVector* pIn = paPositions->GetDataPtr();
            const ValueSource source(block, *pPart, KRF_RESULT_PER_NODE);
            const int iCount = std::min(iNumNodes, iNumValues);
            // The test of KRVector::IsUndefined, without branches and with
            // independent compares (a running maximum would chain them).
            const auto fTake = [&uiAnyUndefined](const KRVector& v) {
                uiAnyUndefined |= static_cast<unsigned int>(v.x > KR_UNDEFINED_REAL_LIMIT) |
                                  static_cast<unsigned int>(v.y > KR_UNDEFINED_REAL_LIMIT) |
                                  static_cast<unsigned int>(v.z > KR_UNDEFINED_REAL_LIMIT);
            };
            if (bRelative)
            {
                source.ForEachIndex(iCount, [&](int k, int iIndex) {
                    const bool bGiven = iIndex >= 0 && iIndex < iNumValues;
                    pOut[k] = bGiven ? pIn[k] + pVectors[iIndex] : pIn[k];
                    iGiven += bGiven ? 1 : 0;
                    fTake(pOut[k]);
                });
            }
            else
            {
                source.ForEachIndex(iCount, [&](int k, int iIndex) {
                    const bool bGiven = iIndex >= 0 && iIndex < iNumValues;
                    pOut[k] = bGiven ? pVectors[iIndex] : pIn[k];
                    iGiven += bGiven ? 1 : 0;
                    fTake(pOut[k]);
                });
            }
            for (int k = iCount; k < iNumNodes; ++k)
            {
                pOut[k] = pIn[k];
                fTake(pOut[k]);
            }
            KRVectorArray* paOut = new KRVectorArray;
            paOut->SetDataPtr(pOut, iNumNodes);
            pDisplaced->SetNodeArray(paOut);
        }
        pDisplaced->FlagBoundingBoxDirty();
        pPartResult->SetNodes(pDisplaced, uiAnyUndefined == 0);
        pPartResult->SetNumNodesGiven(iGiven);
    }
}

// ---------------------------------------------------------------------------
// The getters

void KRDataKRFInterface::ReportError(KRError* pError, int iCode, const zvl::String& sMessage) const
{
    KRError::SafeSetError(pError, static_cast<KRError::ErrorCode>(iCode));
    LogError(sMessage, ZVL_CODE_LOCATION);
}

bool KRDataKRFInterface::ReadScalar(const KRFEMResultSpec& spec, KRDataScalarResult* pResult, KRProgress* pProgress,
                                   KRError* pError)
{
    const KRDataFEMGeometry* pFEMGeo = spec.GetFEMGeometry();
    ZVL_ASSERT_AS(pResult && pFEMGeo, "pResult && pFEMGeo");
    if (!pResult || !pFEMGeo || !m_pParser)
        return KRDiscardResult(pResult);
    const auto fail = [&](KRError::ErrorCode iCode, const zvl::String& sMessage) {
        ReportError(pError, iCode, sMessage);
        return KRDiscardResult(pResult);
    };
    const int iStepIndex = GetStepIndex(spec.GetStateID());
    const PartBlockIndex parts(*pFEMGeo);
    // Blocks of plain single values are read as the file's floats, which
    // the parts may keep instead of doubles; other blocks are read whole.
    // Their min/max is measured piece by piece as they are read.
    std::shared_ptr<KRFloatArray> pafFileScalars;
    KRRealMinMax fileRecord;
    const auto fRead = [&pafFileScalars, &fileRecord](KRFResultBlock& block) {
        pafFileScalars.reset();
        fileRecord.Reset();
        if (!block.CanReadFileScalars())
            return block.ReadBlock();
        pafFileScalars = std::make_shared<KRFloatArray>();
        int iMeasured = 0;
        return block.ReadFileScalars(pafFileScalars.get(), [&fileRecord, &iMeasured](const float* pfValues, int iCount) {
            fileRecord.Update(KRDataPartScalarResult::MeasureFileValues(pfValues, iCount, iMeasured), false);
            iMeasured += iCount;
        });
    };
    return LoadStepResult(
        *m_pParser, GetScalarBlock(spec.GetResultID(), spec.GetResultSectionID()), iStepIndex, *pFEMGeo, *pResult,
        "*TOVREXSCALAR", "Error reading scalar block.", L"Getting Scalar Result...", pProgress, fail,
        [&](KRFResultBlock& block) {
            const bool bApplied = ApplyScalarValues(*pFEMGeo, parts, block, *pResult, pafFileScalars, &fileRecord);
            pafFileScalars.reset();
            return bApplied ||
                   fail(KRError::KR_ERR_MISSING_DATA, zvl::String("Error applying scalar results from KRF file."));
        },
        fRead);
}

bool KRDataKRFInterface::ReadVector(const KRFEMResultSpec& spec, KRDataVectorResult* pResult, KRProgress* pProgress,
                                   KRError* pError)
{
    const KRDataFEMGeometry* pFEMGeo = spec.GetFEMGeometry();
    ZVL_ASSERT_AS(pResult && pFEMGeo, "pResult && pFEMGeo");
    if (!pResult || !pFEMGeo || !m_pParser)
        return KRDiscardResult(pResult);
    const auto fail = [&](KRError::ErrorCode iCode, const zvl::String& sMessage) {
        ReportError(pError, iCode, sMessage);
        return KRDiscardResult(pResult);
    };
    const int iStepIndex = GetStepIndex(spec.GetStateID());
    const PartBlockIndex parts(*pFEMGeo);
    return LoadStepResult(
        *m_pParser, GetVectorBlock(spec.GetResultID(), spec.GetResultSectionID()), iStepIndex, *pFEMGeo, *pResult,
        "*TOVREXVECTOR", "Error reading vector block.", L"Getting Vector Result...", pProgress, fail,
        [&](KRFResultBlock& block) {
            return ApplyVectorValues(*pFEMGeo, parts, block, *pResult) ||
                   fail(KRError::KR_ERR_MISSING_DATA, zvl::String("Error applying vector results from KRF file."));
        });
}

bool KRDataKRFInterface::ReadDisplacement(const KRFEMResultSpec& spec, KRDataDisplacements* pResult,
                                         KRProgress* pProgress, KRError* pError)
{
    ZVL_ASSERT_AS(pResult, "pResult");
    if (!pResult || !m_pParser)
        return KRDiscardResult(pResult);
    if (m_pParser->GetNumBlocks(KRF_TOVREXDISPLACEMENT) == 0)
        return CreateDisplacementFromVector(spec, pResult, pProgress, pError) || KRDiscardResult(pResult);
    const KRDataFEMGeometry* pFEMGeo = spec.GetFEMGeometry();
    ZVL_ASSERT_AS(pFEMGeo, "pFEMGeo");
    if (!pFEMGeo)
        return KRDiscardResult(pResult);
    const auto fail = [&](KRError::ErrorCode iCode, const zvl::String& sMessage) {
        ReportError(pError, iCode, sMessage);
        return KRDiscardResult(pResult);
    };
    const int iStepIndex = GetStepIndex(spec.GetStateID());
    pResult->SetID(spec.GetResultID());
    KRFTovrexDisplacementBlock* pStep = GetDisplacementBlock(spec.GetResultID());
    const PartBlockIndex parts(*pFEMGeo);
    // Blocks of plain vectors are read as the file's floats, which the parts
    // keep instead of positions (half the bytes, nothing widened or summed
    // before use); other blocks are read whole.
    // Their largest value is measured as they are read.
    std::shared_ptr<KRFloatArray> pafFileVectors;
    double dLargest = 0.0;
    const auto fRead = [&pafFileVectors, &dLargest](KRFResultBlock& block) {
        pafFileVectors.reset();
        if (!block.CanReadFileVectors())
            return block.ReadBlock();
        pafFileVectors = std::make_shared<KRFloatArray>();
        dLargest = -std::numeric_limits<double>::infinity();
        return block.ReadFileVectors(pafFileVectors.get(), [&dLargest](const float* pfValues, int iCount) {
            dLargest = std::max(dLargest, KRDataPartDisplacements::LargestValue(pfValues, static_cast<size_t>(iCount)));
        });
    };
    return LoadStepResult(
        *m_pParser, pStep, iStepIndex, *pFEMGeo, *pResult, "*TOVREXDISPLACEMENT", "Error reading displacement block.",
        L"Getting Displacement Result...", pProgress, fail,
        [&](KRFResultBlock& block) {
            // Read with the step block, so known by the first listed block.
            ApplyDisplacementValues(*pFEMGeo, parts, block, *pResult, pStep->GetRelativeDisplacementResults(),
                                    pafFileVectors, dLargest);
            pafFileVectors.reset();
            return true;
        },
        fRead);
}

bool KRDataKRFInterface::CreateDisplacementFromVector(const KRFEMResultSpec& spec, KRDataDisplacements* pResult,
                                                      KRProgress* pProgress, KRError* pError)
{
    ZVL_ASSERT_AS(pResult, "pResult");
    if (!pResult)
        return false;
    zvl::ref<KRDataVectorResult> vectors(new KRDataVectorResult);
    if (!GetVector(spec, vectors.p(), pProgress, pError))
        return false;
    const KRDataFEMGeometry* pFEMGeo = spec.GetFEMGeometry();
    const int iNumSlots = vectors->GetNumParts();
    pResult->SetNumParts(iNumSlots);
    pResult->SetID(spec.GetResultID());
    KRProgress::SafeSetMessage(pProgress, KRString(L"Getting Displacement Result..."));
    for (int p = 0; p < iNumSlots; ++p)
    {
        KRProgress::SafeUpdate(pProgress, p * 100 / iNumSlots);
        pResult->SetPart(p, nullptr);
        const KRDataPartVectorResult* pVectors = vectors->GetPart(p);
        const KRDataFEMPart* pPart = pFEMGeo ? pFEMGeo->GetPart(p) : nullptr;
        const KRNodes* pNodes = pPart ? pPart->GetNodes() : nullptr;
        if (!pVectors || !pNodes)
            continue;
        const int iNumNodes = pNodes->GetNumNodes();
        KRNodes* pDisplaced = new KRNodes(false, false);
        if (iNumNodes > 0)
            pDisplaced->CopyNodeArray(*pNodes->GetNodeArray());
        KRVector* pOut = iNumNodes > 0 ? pDisplaced->GetNodePtr() : nullptr;
        const int iCount = std::min(iNumNodes, pVectors->GetNumVectors());
        for (int i = 0; i < iCount; ++i)
        {
            const KRVector v = pVectors->GetVector(i);
            if (v.IsUndefined())
                pOut[i].SetUndefined();
            else
                pOut[i] = pOut[i] + v;
        }
        pDisplaced->FlagBoundingBoxDirty();
        KRDataPartDisplacements* pPartResult = new KRDataPartDisplacements;
        pPartResult->SetNodes(pDisplaced);
        pResult->SetPart(p, pPartResult);
    }
    KRProgress::SafeUpdate(pProgress, 100);
    return true;
}
