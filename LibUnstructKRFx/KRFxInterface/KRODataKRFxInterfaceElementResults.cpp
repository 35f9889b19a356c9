// Element (position) and visibility results of a KRFx case.
//
// Both follow the road of the other result getters (...Results.cpp): the
// Results block of the kind, the state's entry, and its values blocks read,
// applied and released one by one. A block reaches the parts built on its
// element block through the geometry's part index, built once per call.
// Element indices, counts and values come from the archive: a point whose
// element index lies outside the part is skipped, and the per-point arrays
// are read only up to the shortest of them.

#include "KRFxInterface/KRODataKRFxInterface.h"
#include "KRFxInterface/KRODataKRFxResultsSupport.h"

#include "DataModel/KRODataElementResults.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataVisibilityResult.h"
#include "Foundation/KROError.h"
#include "Database/KROFEMResultSpec.h"
#include "Foundation/KROFloatArray.h"
#include "KRFxBlocks/KROKRFxPositionResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "Foundation/KROUbyteArray.h"

#include "zvlAssert.h"

#include <algorithm>

// Fills the element and visibility results of the data model from the values blocks of a KRFx
// case. Each getter describes its kind of result in a ResultRoad and gives FollowPartResultRoad a
// callback, which passes the geometry, the part index and one values block to the matching Apply
// method; that method writes into the caller's result. The two methods that take a ready block end
// in the same Apply methods, so both ways place values alike. A part's result object is made by
// the first block that reaches the part and used again by later ones.
bool KRDataKRFxInterface::GetElementResult(const KRFEMResultSpec& spec, KRDataElementResult* pResult,
                                           KRProgress* pProgress, KRError* pError)
{
    const ResultRoad road{KRFEM_RESTYPE_ELEMENT,   KRResultID(spec.GetResultID(), spec.GetResultSectionID()),
                          KRFX_BLOCK_POSITION_RESULT_VALUES, L"Getting Element Result...",
                          false,                   KRFX_READ_FAILURE_RESULT_IDS};
    return FollowPartResultRoad<KRFxPositionResultValuesBlock, false>(
        road, spec, pResult, pProgress, pError,
        [&](const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
            const KRFxPositionResultValuesBlock& values, const KRFxResultBlock&)
        { ApplyElementResults(geometry, index, values, *pResult); });
}

// Applies one block the caller already holds, without a walk through the archive.
// KRFxApplyToGivenBlock turns the pointers into references and supplies the part index; the
// placing is left to ApplyElementResults, so a change made there reaches GetElementResult as well.
bool KRDataKRFxInterface::ApplyElementResultBlock(const KRDataFEMGeometry* pFEMGeo,
                                                  KRFxPositionResultValuesBlock* pPositionResultBlock,
                                                  KRDataElementResult* pResult)
{
    return KRFxApplyToGivenBlock(pFEMGeo, pPositionResultBlock, "pPositionResultBlock", pResult,
                                 [&](const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                                     const auto& block, auto& result) {
                                     ApplyElementResults(geometry, index, block, result);
                                 });
}

// The stored IDs are used as zero-based element positions within the part. Points naming the same
// element gather in one entry: IDs 4, 4, 7 leave two points on element 4 and one on element 7.
void KRDataKRFxInterface::ApplyElementResults(const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                                              const KRFxPositionResultValuesBlock& block, KRDataElementResult& result)
{
    // A document without a dimension reads its vector entries.
    const int iNumDimensions = block.GetDimension() == -1 ? 3 : block.GetDimension();
    ZVL_ASSERT_AS(iNumDimensions == 1 || iNumDimensions == 3, "iNumDimensions == 1 || iNumDimensions == 3");
    // The assertion only reports, so this return is what keeps another dimension out. Without it a
    // block of dimension 2 would count as not 1D and be read as vectors.
    if (iNumDimensions != 1 && iNumDimensions != 3)
        return;
    const bool b1D = iNumDimensions == 1;
    const KRIntArray& aiElements = block.GetIDs();
    const KRVectorFloatArray& aPositions = block.GetPositions();
    const KRFloatArray& afValues = block.Get1DResults();
    const KRVectorFloatArray& aVectors = block.Get3DResults();
    const KRIntArray& aiTypes = block.GetVectorTypes();
    // Points with an element, a position and a value (and an arrow style).
    int iNumPoints = std::min(aiElements.GetNumItems(), aPositions.GetNumItems());
    // Ten elements, nine positions and twelve scalar values give nine points. In the vector case
    // the style array counts as well, since each arrow takes its type from it.
    iNumPoints = std::min(iNumPoints, b1D ? afValues.GetNumItems()
                                          : std::min(aVectors.GetNumItems(), aiTypes.GetNumItems()));
    // Several parts may be built on the same element block; each of them gets the full set of
    // points in its own result object.
    for (const int p : index.ByElementBlock(block.GetMapToBlockID()))
    {
        const KRDataFEMPart* pPart = geometry.GetPart(p);
        ZVL_ASSERT_AS(pPart, "pPart");
        // The index p comes from the geometry, while the result has a part count of its own. A
        // part the result has no place for is left out and the remaining parts are still served.
        if (!pPart || p >= result.GetNumParts())
            continue;
        const int iNumElements = pPart->GetNumElements();
        KRDataPartElementResult* pPartResult = result.GetPart(p);
        // Colour and scaling factor are taken from the block that creates the part's result. A
        // later block for the same part adds its points and leaves both settings as they are.
        if (!pPartResult)
        {
            pPartResult = new KRDataPartElementResult;
            pPartResult->SetVectorColor(block.GetVectorColor());
            pPartResult->SetScalingFactor(block.GetScalingFactor());
            result.SetPart(p, pPartResult);
        }
        // The entry table has to span the part's elements before an entry is asked for, because
        // the loop below bounds e by this same count.
        if (b1D)
            pPartResult->SetNum1DResults(iNumElements);
        else
            pPartResult->SetNum3DResults(iNumElements);
        for (int i = 0; i < iNumPoints; ++i)
        {
            // A negative index is as foreign to the part as one past its end.
            const int e = aiElements[i];
            if (e < 0 || e >= iNumElements)
                continue;
            const KRVector position(aPositions[i].x, aPositions[i].y, aPositions[i].z);
            if (b1D)
            {
                KRDataElementResult1D* pEntry = pPartResult->Get1DResult(e);
                // Entries are made when the first point of an element turns up, so an element
                // without points keeps a null entry.
                if (!pEntry)
                {
                    pEntry = new KRDataElementResult1D;
                    pPartResult->Set1DResult(e, pEntry);
                }
                pEntry->Add(position, afValues[i]);
            }
            else
            {
                KRDataElementResult3D* pEntry = pPartResult->Get3DResult(e);
                if (!pEntry)
                {
                    pEntry = new KRDataElementResult3D;
                    pPartResult->Set3DResult(e, pEntry);
                }
                pEntry->Add(position, KRVector(aVectors[i].x, aVectors[i].y, aVectors[i].z),
                            static_cast<KRVectorType>(aiTypes[i]));
            }
        }
    }
}

// Visibility is stored as one float per element, so this road reads the general result values
// blocks and not the position blocks used for element results.
bool KRDataKRFxInterface::GetVisibility(const KRFEMResultSpec& spec, KRDataVisibilityResult* pResult,
                                        KRProgress* pProgress, KRError* pError)
{
    const ResultRoad road{KRFEM_RESTYPE_VISIBILITY, KRResultID(spec.GetResultID(), spec.GetResultSectionID()),
                          KRFX_BLOCK_RESULT_VALUES, L"Getting Visibility Result...",
                          false,                    KRFX_READ_FAILURE_PLAIN};
    return FollowPartResultRoad<KRFxResultValuesBlock, true>(
        road, spec, pResult, pProgress, pError,
        [&](const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index, const KRFxResultValuesBlock& values,
            const KRFxResultBlock&) { ApplyVisibility(geometry, index, values, *pResult); });
}

bool KRDataKRFxInterface::ApplyVisibilityResultBlock(const KRDataFEMGeometry* pFEMGeo,
                                                     const KRFxResultValuesBlock* pResultBlock,
                                                     KRDataVisibilityResult* pResult)
{
    ZVL_ASSERT_AS(pFEMGeo && pResultBlock && pResult, "pFEMGeo && pResultBlock && pResult");
    // The part index is built for this one call. The return value is true even when an argument is
    // null and nothing was applied, so it says nothing about whether values were set.
    if (pFEMGeo && pResultBlock && pResult)
        ApplyVisibility(*pFEMGeo, KRPartBlockIndex(*pFEMGeo), *pResultBlock, *pResult);
    return true;
}

void KRDataKRFxInterface::ApplyVisibility(const KRDataFEMGeometry& geometry, const KRPartBlockIndex& index,
                                          const KRFxResultValuesBlock& block, KRDataVisibilityResult& result)
{
    const KRFloatArray* pValues = block.Get1DValues();
    // A block without one-component values leaves the parts as they were; it does not mark them
    // visible.
    if (!pValues || pValues->GetNumItems() == 0)
        return;
    const float* pfValues = pValues->GetDataPtr();
    for (const int p : index.ByElementBlock(block.GetMapToBlockID()))
    {
        const KRDataFEMPart* pPart = geometry.GetPart(p);
        ZVL_ASSERT_AS(pPart, "pPart");
        if (!pPart || p >= result.GetNumParts())
            continue;
        const int iNumElements = pPart->GetNumElements();
        KRUbyteArray* paubVisible = new KRUbyteArray;
        // Every element starts as visible, and only a matching value can hide it. An element the
        // block has no value for therefore stays shown.
        KRResizeFilled(*paubVisible, iNumElements, static_cast<unsigned char>(1));
        // Values by element position, or by element ID when the block and
        // the elements carry IDs, as per-element scalars are matched.
        if (iNumElements > 0)
        {
            unsigned char* pubOut = paubVisible->GetDataPtr();
            KRFxForEachItemSource(block, *pPart, KRFEM_RESMAPPING_ELEMENT, iNumElements, pValues->GetNumItems(),
                                  [&](int k, int s) {
                                      // Here k is the element's position in the part and s the
                                      // position of its value, negative when it has none. A value
                                      // of 0.0 hides the element, while 0.5 and 1.0 keep it; a NaN
                                      // also keeps it, because the comparison is false.
                                      if (s >= 0 && pfValues[s] < 0.5f)
                                          pubOut[k] = 0;
                                  });
        }
        KRDataPartVisibilityResult* pPartResult = result.GetPart(p);
        if (!pPartResult)
        {
            pPartResult = new KRDataPartVisibilityResult;
            result.SetPart(p, pPartResult);
        }
        // The array was built afresh from all-visible, so flags set by an earlier block for the
        // same part are not merged into it.
        pPartResult->SetVisibility(paubVisible);
    }
}
