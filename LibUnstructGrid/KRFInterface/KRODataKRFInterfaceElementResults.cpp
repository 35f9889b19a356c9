// Visibility and element (position) results of a native file.
//
// Both follow the scalar getters: the state's step lists value blocks, and
// each value block reaches the parts built on its element block through the
// geometry's part index, so a step costs the same whatever the number of
// states, and each block only touches its own parts. Counts and ids come
// from the file: per-item arrays of a position block are read only up to
// the shortest of them.

#include "KRFInterface/KRODataKRFInterface.h"
#include "KRFInterface/KRODataKRFResultsSupport.h"

#include "DataModel/KRODataElementResults.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataVisibilityResult.h"
#include "Foundation/KROError.h"
#include "Database/KROFEMResultSpec.h"
#include "Foundation/KROFloatArray.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFPositionResultBlock.h"
#include "KRFBlocks/KROKRFResultBlock.h"
#include "KRFBlocks/KROKRFTovrexPositionResultBlock.h"
#include "KRFBlocks/KROKRFTovrexVisibilityBlock.h"
#include "Foundation/KROProgress.h"
#include "Foundation/KROUbyteArray.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <algorithm>

// Results start at the default visibility and single elements are flipped away from it by the
// values of the step's blocks. Parts that no listed block maps to get no part result here. Every
// failing exit hands pResult to KRDiscardResult and returns its answer.
bool KRDataKRFInterface::ReadVisibility(const KRFEMResultSpec& spec, KRDataVisibilityResult* pResult,
                                       KRProgress* pProgress, KRError* pError)
{
    const KRDataFEMGeometry* pFEMGeo = spec.GetFEMGeometry();
    ZVL_ASSERT_AS(pResult && pFEMGeo, "pResult && pFEMGeo");
    // The assert is backed by a real test because the code below dereferences both pointers. A
    // missing parser or geometry ends the call without filling pError; only the exits through fail
    // report an error.
    if (!pResult || !pFEMGeo || !m_pParser)
        return KRDiscardResult(pResult);
    const auto fail = [&](KRError::ErrorCode iCode, const char* pszMessage) {
        ReportError(pError, iCode, zvl::String(pszMessage));
        return KRDiscardResult(pResult);
    };
    const int iStepIndex = GetStepIndex(spec.GetStateID());
    // The result ID of the spec is used directly as the block ID. The cast gives null both for an
    // absent block and for one of another class, so the two cases share one error.
    auto* pStep = dynamic_cast<KRFTovrexVisibilityBlock*>(m_pParser->GetBlock(KRF_TOVREXVISIBILITY, spec.GetResultID()));
    if (!pStep)
        return fail(KRError::KR_ERR_MISSING_DATA, "Could not find the block in the KRF file.");
    if (!pStep->ReadBlock())
        return fail(KRError::KR_ERR_READ_FAILED, "Error reading TovrexVisibilityBlock block.");
    const int iNumBlocks = pStep->GetNumResultBlocks(iStepIndex);
    const unsigned char ubDefault = pStep->GetDefaultVisible() ? 1 : 0;
    // A value block does not say "visible" or "hidden"; it marks the elements that differ from the
    // default. With a default of 1 the marked elements get 0, with a default of 0 they get 1.
    const unsigned char ubOther = 1 - ubDefault;
    // The part slots must exist before the loop, which looks parts up and sets them by their
    // geometry index.
    pResult->SetNumParts(pFEMGeo->GetNumParts());
    KRProgress::SafeSetMessage(pProgress, KRString(L"Getting Visibility Result..."));
    const PartBlockIndex parts(*pFEMGeo);
    const KRLastListings last(*pStep, iStepIndex);
    for (int i = 0; i < iNumBlocks; ++i)
    {
        auto* pBlock = dynamic_cast<KRFResultBlock*>(m_pParser->GetBlock(KRF_RESULTS, pStep->GetResultBlockID(iStepIndex, i)));
        // Tested before ReadBlock, so a listing that is passed over costs no read. An absent value
        // block is no error either: its parts are left as they are, whereas a block that is
        // present but unreadable fails the whole call.
        if (!pBlock || !last.IsLast(i))
            continue;
        if (!pBlock->ReadBlock())
        {
            KRProgress::SafeUpdate(pProgress, 100);
            return fail(KRError::KR_ERR_READ_FAILED, "Error reading ResultBlock.");
        }
        const int iMapTo = pBlock->GetMapToBlockID(KRF_RESULT_PER_ELEMENT);
        const KRFloatArray* pValues = pBlock->Get1DValues();
        if (iMapTo >= 0 && pValues)
        {
            // The pointer stays null for an empty array. That is harmless, as iCount is then 0 and
            // the loop over the values does not run.
            const float* pfValues = pValues->GetNumItems() > 0 ? pValues->GetDataPtr() : nullptr;
            for (const int p : parts.Parts(KRF_RESULT_PER_ELEMENT, iMapTo))
            {
                const KRDataFEMPart* pPart = pFEMGeo->GetPart(p);
                const int iNumElements = pPart ? pPart->GetNumElements() : 0;
                auto* paubVisible = new KRUbyteArray;
                // Elements beyond the end of the values keep this default. Example: default 1,
                // four elements and the values 0, 1, 0.5 give iCount = 3 and the visibility 1, 0,
                // 1, 1; 0.5 does not pass the strict comparison, and the fourth element has no
                // value.
                KRResizeFilled(*paubVisible, iNumElements, ubDefault);
                const int iCount = std::min(iNumElements, pValues->GetNumItems());
                for (int j = 0; j < iCount; ++j)
                    if (pfValues[j] > 0.5f)
                        (*paubVisible)[j] = ubOther;
                KRDataPartVisibilityResult* pPartResult = pResult->GetPart(p);
                if (!pPartResult)
                {
                    pPartResult = new KRDataPartVisibilityResult;
                    pResult->SetPart(p, pPartResult);
                }
                // The array is handed to the part result and not deleted here. It is built afresh
                // for each block, so when two blocks reach the same part the later one replaces
                // the flags of the earlier one instead of merging with them.
                pPartResult->SetVisibility(paubVisible);
            }
        }
        KRProgress::SafeUpdate(pProgress, i + 1, iNumBlocks);
    }
    pResult->SetID(spec.GetResultID());
    KRProgress::SafeUpdate(pProgress, 100);
    return true;
}

// Looks the block up by result ID in the shared index and gives null for an unknown ID. It does
// not read the block; ReadElementResult does that before using it.
KRFTovrexPositionResultBlock* KRDataKRFInterface::GetElementResultBlock(int iResultID)
{
    const auto& positionResults = GetResultBlockIndex().positionResults;
    const auto it = positionResults.find(iResultID);
    return it == positionResults.end() ? nullptr : it->second;
}

bool KRDataKRFInterface::ReadElementResult(const KRFEMResultSpec& spec, KRDataElementResult* pResult,
                                          KRProgress* pProgress, KRError* pError)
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
    KRFTovrexPositionResultBlock* pStep = GetElementResultBlock(spec.GetResultID());
    if (!pStep)
        return fail(KRError::KR_ERR_MISSING_DATA, zvl::String("Could not find the block in the KRF file."));
    if (!pStep->ReadBlock())
        return fail(KRError::KR_ERR_READ_FAILED, zvl::String("Error reading block."));
    // Must come before the blocks are applied: ApplyElementValues skips each part index at or
    // above the result's number of parts, so an unsized result would stay empty.
    pResult->SetNumParts(pFEMGeo->GetNumParts());
    KRProgress::SafeSetMessage(pProgress, KRString(L"Getting element result..."));
    const PartBlockIndex parts(*pFEMGeo);
    return KRForEachListedBlock<KRFPositionResultBlock>(*m_pParser, *pStep, iStepIndex, KRF_POSITIONRESULTS,
                                                        "*POSITIONRESULTS", "*TOVREXPOSITIONRESULT", pProgress, fail,
                                                        [&](KRFPositionResultBlock& block) {
                                                            ApplyElementValues(parts, *pFEMGeo, block, *pResult);
                                                            return true;
                                                        });
}

// Applies one block outside the step loop, building a part index for this call alone. The caller
// must already have sized pResult to the geometry's parts, as parts beyond its size are skipped.
// The return value is true whether or not any value was stored.
bool KRDataKRFInterface::ApplyElementResultBlock(const KRDataFEMGeometry* pFEMGeo, KRFPositionResultBlock* pResultBlock,
                                                 KRDataElementResult* pResult)
{
    ZVL_ASSERT_AS(pFEMGeo, "pFEMGeo");
    ZVL_ASSERT_AS(pResultBlock, "pResultBlock");
    ZVL_ASSERT_AS(pResult, "pResult");
    if (pFEMGeo && pResultBlock && pResult)
        ApplyElementValues(PartBlockIndex(*pFEMGeo), *pFEMGeo, *pResultBlock, *pResult);
    return true;
}

// Adds the block's items to the parts built on the element block it maps to. Each such part goes
// through all items and keeps those whose element it holds. Existing entries are extended, so
// several blocks can contribute to one part.
void KRDataKRFInterface::ApplyElementValues(const PartBlockIndex& parts, const KRDataFEMGeometry& geometry,
                                            KRFPositionResultBlock& block, KRDataElementResult& result)
{
    const int iMapTo = block.GetMapToBlockID();
    if (iMapTo < 0)
        return;
    const bool b1D = block.GetDimension() == 1;
    const KRIntArray& aiItemIDs = *block.GetIDs();
    const KRVectorArray& aPositions = *block.GetPositions();
    const KRFloatArray& afValues = *block.Get1DResults();
    const KRVectorArray& aVectors = *block.Get3DResults();
    const KRIntArray& aiTypes = *block.GetVectorTypes();
    // Items with a number, a position and a value (and a vector type).
    int iNumItems = std::min(aiItemIDs.GetNumItems(), aPositions.GetNumItems());
    // Example for scalars: 10 IDs, 8 positions and 9 values give 8 items. For vectors the type
    // array counts too: 10 IDs, positions and vectors with 6 types give 6.
    iNumItems = std::min(iNumItems, b1D ? afValues.GetNumItems()
                                        : std::min(aVectors.GetNumItems(), aiTypes.GetNumItems()));
    for (const int p : parts.Parts(KRF_RESULT_PER_ELEMENT, iMapTo))
    {
        if (p >= result.GetNumParts())
            continue;
        const KRDataFEMPart* pPart = geometry.GetPart(p);
        const KRDataFEMElements* pElements = pPart ? pPart->GetElements() : nullptr;
        const int iNumElements = pPart ? pPart->GetNumElements() : 0;
        KRDataPartElementResult* pPartResult = result.GetPart(p);
        if (!pPartResult)
        {
            pPartResult = new KRDataPartElementResult;
            // Colour and scaling are taken from the block that creates the part result; later
            // blocks on the same part leave them unchanged.
            pPartResult->SetVectorColor(block.GetVectorColor());
            pPartResult->SetScalingFactor(block.GetScalingFactor());
            result.SetPart(p, pPartResult);
        }
        if (b1D)
            pPartResult->SetNum1DResults(iNumElements);
        else
            pPartResult->SetNum3DResults(iNumElements);
        // Tested only after the sizing, so a part without elements still gets a part result.
        if (!pElements)
            continue;
        for (int i = 0; i < iNumItems; ++i)
        {
            // Find turns the file's element ID into the part's element index. Items whose element
            // is not in this part are skipped, which is normal when several parts share one
            // element block.
            const int c = pElements->Find(aiItemIDs[i]);
            if (c < 0 || c >= iNumElements)
                continue;
            if (b1D)
            {
                KRDataElementResult1D* pEntry = pPartResult->Get1DResult(c);
                if (!pEntry)
                {
                    pEntry = new KRDataElementResult1D;
                    pPartResult->Set1DResult(c, pEntry);
                }
                // An element may carry several positions, so repeated IDs append to one entry.
                // Example: IDs 7, 7, 9 in a part that holds 7 but not 9 give one entry with two
                // position and value pairs.
                pEntry->Add(aPositions[i], afValues[i]);
            }
            else
            {
                KRDataElementResult3D* pEntry = pPartResult->Get3DResult(c);
                if (!pEntry)
                {
                    pEntry = new KRDataElementResult3D;
                    pPartResult->Set3DResult(c, pEntry);
                }
                pEntry->Add(aPositions[i], aVectors[i], static_cast<KRVectorType>(aiTypes[i]));
            }
        }
    }
}
