// Result ranges of a KRFx case without loading the state: the values blocks
// of the result's (or, for a registered derived scalar, its base result's)
// entry for the state are read one by one and merged into the caller's
// range, each released after use. Undefined values and vectors with an
// undefined component are skipped, as they are when a loaded result gives
// its range; a stored marker would otherwise make the maximum 3.4e38 or a
// length infinite.

#include "KRFxInterface/KRODataKRFxInterface.h"

#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "KRFxBlocks/KROKRFxResultValuesBlock.h"
#include "Foundation/KRORange.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVector.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <cmath>

namespace {

// Merges the smallest and then the largest defined value, if any.
void KRFxMergeDefined(const float* pfValues, long long iCount, KRRealMinMax* pRange)
{
    bool bAny = false;
    float fMin = 0.0f;
    float fMax = 0.0f;
    for (long long i = 0; i < iCount; ++i)
    {
        const float f = pfValues[i];
        if (KRIsUndefined(f))
            continue;
        if (!bAny || f < fMin)
            fMin = f;
        if (!bAny || f > fMax)
            fMax = f;
        bAny = true;
    }
    if (bAny)
    {
        pRange->Update(static_cast<double>(fMin), -1, false);
        pRange->Update(static_cast<double>(fMax), -1, false);
    }
}

} // namespace

bool KRDataKRFxInterface::GetResultMinMax(KRFEMResultType eType, KRResultID resultID, int /*iGeometryIndex*/,
                                          int iStateID, KRRealMinMax* pResultMinMax)
{
    ZVL_ASSERT_AS(pResultMinMax, "pResultMinMax");
    if (!pResultMinMax)
        return false;
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    const int iDatabaseID = m_pDatabase->GetID();
    KRFEMResultType eLookupType = eType;
    KRResultID lookupID = resultID;
    KRFEMResultDeriveOperation eOperation = KRFEM_DERIVE_NONE;
    const KRDataResultInfo derived = FindDerivedResult(eType, resultID.iID);
    if (derived.GetID() >= 0)
    {
        if (!IsComputableDerivedResult(derived))
            return false;
        eLookupType = derived.GetBaseResultType();
        lookupID.iID = derived.GetBaseResultID();
        eOperation = derived.GetDeriveOperation();
    }
    KRFxResultBlock* pResults = GetResultBlock(eLookupType, lookupID);
    if (!pResults)
    {
        LogError(zvl::String("Cannot find block for result (ID %1, section ID %2) (DB ID %3)")
                     .arg(lookupID.iID)
                     .arg(lookupID.iSectionID)
                     .arg(iDatabaseID),
                 ZVL_CODE_LOCATION);
        return false;
    }
    if (!pResults->ReadBlock())
    {
        LogError(zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID), ZVL_CODE_LOCATION);
        return false;
    }
    const KRFxResultState* pState = pResults->GetStateByID(iStateID);
    if (!pState)
        return true;
    const bool bDerived = eOperation != KRFEM_DERIVE_NONE;
    const bool bEngineeringStrain = pResults->GetStrainType() == KRFEM_STRAIN_ENGINEERING;
    // The base numbers of one item, reused for every item.
    KRRealArray afBase;
    for (int b = 0; b < pState->aiValuesBlockIDs.GetNumItems(); ++b)
    {
        const int iValuesID = pState->aiValuesBlockIDs[b];
        auto* pValues =
            dynamic_cast<KRFxResultValuesBlock*>(m_pDatabase->GetBlockByID(KRFX_BLOCK_RESULT_VALUES, iValuesID));
        if (!pValues)
        {
            LogError(zvl::String("Could not find result values block (block ID %1) referenced by result block (block "
                                 "ID %2) (result ID %3, section ID %4) (DB ID %5)")
                         .arg(iValuesID)
                         .arg(pResults->GetID())
                         .arg(lookupID.iID)
                         .arg(lookupID.iSectionID)
                         .arg(iDatabaseID),
                     ZVL_CODE_LOCATION);
            return false;
        }
        if (!pValues->ReadBlock())
        {
            LogError(zvl::String("Error reading results (result ID %1, section ID %2) (DB ID %3)")
                         .arg(lookupID.iID)
                         .arg(lookupID.iSectionID)
                         .arg(iDatabaseID),
                     ZVL_CODE_LOCATION);
            return false;
        }
        const KRFloatArray* pFloats = pValues->Get1DValues();
        const KRVectorFloatArray* pVectors = pValues->Get3DValues();
        const bool bVectors = pValues->GetDimension() == 3;
        if (!bDerived)
        {
            if (bVectors && pVectors)
            {
                const KRVectorFloat* pv = pVectors->GetDataPtr();
                for (int i = 0; i < pVectors->GetNumItems(); ++i)
                {
                    if (KRIsUndefined(pv[i].x) || KRIsUndefined(pv[i].y) || KRIsUndefined(pv[i].z))
                        continue;
                    const float fLength = std::sqrt(pv[i].x * pv[i].x + pv[i].y * pv[i].y + pv[i].z * pv[i].z);
                    pResultMinMax->Update(static_cast<double>(fLength), -1, false);
                }
            }
            else if (!bVectors && pFloats)
            {
                KRFxMergeDefined(pFloats->GetDataPtr(), pFloats->GetNumItems(), pResultMinMax);
            }
            pValues->FreeBlock();
            continue;
        }
        if (pResults->GetRelativeDisplacementResults())
        {
            pValues->FreeBlock();
            LogError(zvl::String("Cannot get min/max of a result derived from displacements with relative values "
                                 "(result ID %1, section ID %2) (DB ID %3)")
                         .arg(lookupID.iID)
                         .arg(lookupID.iSectionID)
                         .arg(iDatabaseID),
                     ZVL_CODE_LOCATION);
            return false;
        }
        // Displacements stored as positions need the undeformed node
        // positions of the parts, which a range request does not have.
        if (eLookupType == KRFEM_RESTYPE_DISPLACEMENT)
        {
            pValues->FreeBlock();
            LogError(zvl::String("Cannot get min/max of a result derived from displacements stored as positions "
                                 "(result ID %1, section ID %2) (DB ID %3)")
                         .arg(lookupID.iID)
                         .arg(lookupID.iSectionID)
                         .arg(iDatabaseID),
                     ZVL_CODE_LOCATION);
            return false;
        }
        // Base values: float triples of a vector block, six floats per item
        // of a tensor block; another layout gives nothing.
        const float* pfBase = nullptr;
        int iDim = 0;
        long long iNumItems = 0;
        if (eLookupType == KRFEM_RESTYPE_VECTOR && bVectors && pVectors && pVectors->GetNumItems() > 0)
        {
            pfBase = &pVectors->GetDataPtr()->x;
            iDim = 3;
            iNumItems = pVectors->GetNumItems();
        }
        else if (eLookupType == KRFEM_RESTYPE_TENSOR && !bVectors && pFloats)
        {
            pfBase = pFloats->GetDataPtr();
            iDim = 6;
            iNumItems = pFloats->GetNumItems() / 6;
        }
        if (pfBase && iNumItems > 0)
        {
            if (!afBase.SizeUnfilled(iDim)) return false;
            double* pfItem = afBase.GetDataPtr();
            // A derived vector (principal direction) ranges by its length.
            for (long long i = 0; i < iNumItems; ++i)
            {
                for (int c = 0; c < iDim; ++c)
                    pfItem[c] = static_cast<double>(pfBase[i * iDim + c]);
                double dScalar = KR_UNDEFINED_REAL;
                KRVector vector;
                bool bScalar = true;
                if (!DeriveFromBaseValues(eOperation, &afBase, &dScalar, &vector, &bScalar, bEngineeringStrain))
                    break;
                const double dValue = bScalar ? dScalar : (vector.IsUndefined() ? KR_UNDEFINED_REAL : vector.Length());
                if (!KRIsUndefined(dValue))
                    pResultMinMax->Update(dValue, -1, false);
            }
        }
        pValues->FreeBlock();
    }
    return true;
}
