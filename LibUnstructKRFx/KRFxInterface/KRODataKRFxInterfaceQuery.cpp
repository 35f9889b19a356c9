// Value queries of a KRFx case: the values of single nodes or elements over
// states and results, read straight from the values blocks of each state's
// Results block entry without loading whole states; derived results are
// computed from their base result's values item by item.
//
// Items are resolved to indices once per query. Every position that reaches
// a values array (value positions, node source indices, element and element
// surface starts, sub-indices) is checked against the part, the element and
// the values first, in 64 bits; what falls outside gives the undefined value
// (DBL_MAX, or the undefined vector).

#include "KRFxInterface/KRODataKRFxInterface.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataValueCollection.h"
#include "Foundation/KROError.h"
#include "DataModel/KROFEMGeometryItem.h"
#include "Database/KROFEMQuerySpec.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxGeometryBlock.h"
#include "KRFxBlocks/KROKRFxGeometryState.h"
#include "KRFxBlocks/KROKRFxIndexedFaceSetBlock.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "KRFxBlocks/KROKRFxResultValuesBlock.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROProgress.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROTensorMath.h"
#include "Foundation/KROVector.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <cfloat>
#include <cmath>
#include <memory>

namespace {

// A base number counts as undefined above the stored single-precision
// marker's threshold (query values keep stored markers as they are) and as
// NaN.
bool KRFxQueryUndefined(double dValue)
{
    return !(dValue <= static_cast<double>(KR_UNDEFINED_FLOAT_LIMIT));
}

const KRDataFEMPart* KRFxQueryPart(const KRDataFEMGeometry* pGeometry, int iPartIndex)
{
    return pGeometry && iPartIndex >= 0 && iPartIndex < pGeometry->GetNumParts() ? pGeometry->GetPart(iPartIndex)
                                                                                 : nullptr;
}

// The value position of a per-node item of a values block without IDs: the
// source index of node iNodeIndex of the part; -1 without the part, the
// node or source indices.
long long KRFxQueryNodeSource(const KRDataFEMGeometry* pGeometry, int iPartIndex, int iNodeIndex)
{
    const KRDataFEMPart* pPart = KRFxQueryPart(pGeometry, iPartIndex);
    const KRNodes* pNodes = pPart ? pPart->GetNodes() : nullptr;
    if (!pNodes || !pNodes->IsValidNodeIdx(iNodeIndex) || !pNodes->HasSourceIndices() ||
        iNodeIndex >= pNodes->GetSourceIndexArray()->GetNumItems())
        return -1;
    return pNodes->GetSourceIndex(iNodeIndex);
}

// The position of sub-item ubSubIndex of the element in the part's running
// numbering of element nodes (or, with bSurfaces, of element surfaces); -1
// when the part, the element or the sub-item (255: none) is not there.
long long KRFxQuerySubPosition(const KRDataFEMGeometry* pGeometry, int iPartIndex, long long iElementIndex,
                               unsigned char ubSubIndex, bool bSurfaces)
{
    const KRDataFEMPart* pPart = KRFxQueryPart(pGeometry, iPartIndex);
    const KRDataFEMElements* pElements = pPart ? pPart->GetElements() : nullptr;
    if (!pElements || iElementIndex < 0 || iElementIndex >= pElements->GetNumElements() ||
        ubSubIndex == KRFEMGeometryItem::NO_SUB_INDEX)
        return -1;
    const int e = static_cast<int>(iElementIndex);
    const int iNumSubItems = bSurfaces ? pElements->GetNumElementSurfaces(e) : pElements->GetNumElementNodes(e);
    if (ubSubIndex >= iNumSubItems)
        return -1;
    const int iStart = bSurfaces ? pElements->GetElementSurfaceStart(e) : pElements->GetElementStart(e);
    return iStart < 0 ? -1 : static_cast<long long>(iStart) + ubSubIndex;
}

} // namespace

bool KRDataKRFxInterface::Query(const KRFEMQuerySpec& spec, KRDataValueCollection* pCollection, KRProgress* pProgress,
                                KRError* pError)
{
    ZVL_ASSERT_AS(pCollection, "pCollection");
    if (!pCollection)
        return false;
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    const int iDatabaseID = m_pDatabase->GetID();
    if (spec.GetModelID() != 0)
        return Fail(pError, KRError::KR_ERR_INVALID_REQUEST,
                    zvl::String("Only model ID 0 is available from the KRFx interface"), ZVL_CODE_LOCATION);
    if (spec.GetMappingType() == KRFEM_RESMAPPING_UNKNOWN)
        return Fail(pError, KRError::KR_ERR_INVALID_REQUEST, zvl::String("No mapping specified for query"),
                    ZVL_CODE_LOCATION);
    KRProgress::SafeSetMessage(pProgress, KRString(L"Processing Query..."));
    KRFEMQuerySpec query(spec);
    // A failure leaves its code and message; the items resolved so far are
    // queried, the others find no value or the undefined one.
    static_cast<void>(ComputeIndices(&query, pError));

    const KRIntArray& aiStateIDs = spec.GetStateIDs();
    const KRIntArray& aiResultIDs = spec.GetResultIDs();
    const int iNumStates = aiStateIDs.GetNumItems();
    const int iNumResults = aiResultIDs.GetNumItems();
    // What each result reads: its own block, or its base result's.
    struct Source
    {
        int iID;
        KRFEMResultType eType;
        KRFEMResultDeriveOperation eOperation;
    };
    std::unique_ptr<Source[]> sources(new Source[static_cast<size_t>(iNumResults > 0 ? iNumResults : 1)]);
    for (int k = 0; k < iNumResults; ++k)
    {
        const KRDataResultInfo derived = FindDerivedResult(spec.GetResultType(), aiResultIDs[k]);
        if (derived.GetID() >= 0)
            sources[k] = {derived.GetBaseResultID(), derived.GetBaseResultType(), derived.GetDeriveOperation()};
        else
            sources[k] = {aiResultIDs[k], spec.GetResultType(), KRFEM_DERIVE_NONE};
    }

    const long long iTotal = static_cast<long long>(iNumStates) * iNumResults;
    long long iCount = 0;
    KRDataValueCollection derivedBase;
    for (int s = 0; s < iNumStates; ++s)
    {
        const int iStateID = aiStateIDs[s];
        for (int k = 0; k < iNumResults; ++k)
        {
            KRProgress::SafeUpdate(pProgress, static_cast<int>(100 * iCount / iTotal));
            ++iCount;
            const Source& source = sources[k];
            const bool bDerived = source.eOperation != KRFEM_DERIVE_NONE;
            derivedBase.ClearValues();
            KRDataValueCollection* pTarget = bDerived ? &derivedBase : pCollection;
            query.SetResultType(source.eType);
            KRFxResultBlock* pResults = GetResultBlock(source.eType, KRResultID(source.iID, spec.GetResultSectionID()));
            if (!pResults)
                return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                            zvl::String("Cannot find result block (DB ID %1)").arg(iDatabaseID), ZVL_CODE_LOCATION);
            if (!pResults->ReadBlock())
                return Fail(pError, KRError::KR_ERR_READ_FAILED,
                            zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID), ZVL_CODE_LOCATION);
            const KRFxResultState* pState = pResults->GetStateByID(iStateID);
            if (!pState)
                continue;
            for (int b = 0; b < pState->aiValuesBlockIDs.GetNumItems(); ++b)
            {
                const int iValuesID = pState->aiValuesBlockIDs[b];
                auto* pValues =
                    dynamic_cast<KRFxResultValuesBlock*>(m_pDatabase->GetBlockByID(KRFX_BLOCK_RESULT_VALUES, iValuesID));
                if (!pValues)
                    return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                                zvl::String("Could not find result values block (block ID %1) referenced by result "
                                            "block (block ID %2) (DB ID %3)")
                                    .arg(iValuesID)
                                    .arg(pResults->GetID())
                                    .arg(iDatabaseID),
                                ZVL_CODE_LOCATION);
                if (!pValues->ReadBlock())
                    return Fail(pError, KRError::KR_ERR_READ_FAILED,
                                zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID), ZVL_CODE_LOCATION);
                const bool bQueried = QueryBaseResultValues(query, pTarget, pValues, iStateID, source.iID);
                pValues->FreeBlock();
                if (!bQueried)
                    return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                                zvl::String("Error querying results from KRFx file."), ZVL_CODE_LOCATION);
            }
            if (!bDerived)
                continue;
            const bool bEngineeringStrain = pResults->GetStrainType() == KRFEM_STRAIN_ENGINEERING;
            const KRDataValuePtrArray& apBase = derivedBase.GetValues();
            for (int v = 0; v < apBase.GetSize(); ++v)
            {
                const KRDataValue* pBase = apBase.GetAt(v);
                ZVL_ASSERT_AS(pBase, "pBaseValues");
                if (!pBase)
                    continue;
                double dScalar = KR_UNDEFINED_REAL;
                KRVector vector;
                bool bScalar = true;
                if (!DeriveFromBaseValues(source.eOperation, &pBase->GetValues(), &dScalar, &vector, &bScalar,
                                          bEngineeringStrain))
                    return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                                zvl::String("Error deriving queried results from KRFx file."), ZVL_CODE_LOCATION);
                KRDataValue value(*pBase);
                value.SetResultID(aiResultIDs[k]);
                if (bScalar)
                {
                    KRRealArray afScalar;
                    afScalar.AddGrow(dScalar);
                    value.SetValue(afScalar);
                }
                else
                {
                    value.SetValue(vector);
                }
                pCollection->AddValue(value);
            }
        }
    }
    KRProgress::SafeUpdate(pProgress, 100);
    return true;
}

bool KRDataKRFxInterface::ComputeIndices(KRFEMQuerySpec* pSpec, KRError* pError)
{
    ZVL_ASSERT_AS(pSpec && m_pDatabase, "pSpec && m_pDatabase");
    if (!pSpec || !m_pDatabase)
        return false;
    if (pSpec->ComputeIndices())
        return true;
    const int iDatabaseID = m_pDatabase->GetID();
    const KRFEMResultMappingType eMapping = pSpec->GetMappingType();
    const bool bElementMapping = eMapping == KRFEM_RESMAPPING_ELEMENT || eMapping == KRFEM_RESMAPPING_ELEMENT_NODES ||
                                 eMapping == KRFEM_RESMAPPING_ELEMENT_SURFACES;
    const auto readFailed = [&](const zvl::CodeLocation& location) {
        return Fail(pError, KRError::KR_ERR_READ_FAILED, zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID),
                    location);
    };
    for (int k = 0; k < pSpec->GetNumItems(); ++k)
    {
        KRFEMGeometryItem* pItem = pSpec->GetItemPtr(k);
        KRIndexID part = pItem->GetPart();
        KRIndexID item = pItem->GetItem();
        if (part.iID >= 0)
            part.iIdx = part.iID - 1;
        if (pSpec->GetStateIDs().GetNumItems() > 0 && item.iID >= 0)
        {
            auto* pGeometry = dynamic_cast<KRFxGeometryBlock*>(m_pDatabase->GetGeometryBlock());
            if (!pGeometry)
                return false;
            if (!pGeometry->ReadBlock())
                return readFailed(ZVL_CODE_LOCATION);
            if (pGeometry->GetNumStates() <= 0)
                return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                            zvl::String("No states defined in database geometry. (DB ID %1)").arg(iDatabaseID),
                            ZVL_CODE_LOCATION);
            const KRFxGeometryState* pState = pGeometry->GetState(0);
            ZVL_ASSERT_AS(pState, "pState");
            const int iGeometryIndex = pSpec->GetModelID();
            ZVL_ASSERT_MSG(iGeometryIndex >= 0, "iGeometryIndex >= 0");
            // A part the first geometry state does not hold: the item stays
            // unresolved.
            if (pState && iGeometryIndex >= 0 && iGeometryIndex < pState->GetGeometryCountPerState() &&
                part.iIdx >= 0 && part.iIdx < pState->GetPartCount(iGeometryIndex))
            {
                const KRFxGeometryPart geoPart = pState->GetPart(iGeometryIndex, part.iIdx);
                int iNodeBlockID = -1;
                if (geoPart.blockType == KRFX_BLOCK_ELEMENTS)
                {
                    auto* pElements =
                        dynamic_cast<KRFxElementBlock*>(m_pDatabase->GetBlockByID(KRFX_BLOCK_ELEMENTS, geoPart.blockID));
                    if (!pElements)
                        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                                    zvl::String("Element block (block ID %1) not found. (DB ID %2)")
                                        .arg(geoPart.blockID)
                                        .arg(iDatabaseID),
                                    ZVL_CODE_LOCATION);
                    iNodeBlockID = pElements->GetOrParseNodeBlockID();
                    if (bElementMapping)
                    {
                        if (!pElements->ReadBlock())
                            return readFailed(ZVL_CODE_LOCATION);
                        const int iIndex = pElements->GetElementIndex(item.iID);
                        item.iIdx = iIndex >= 0 ? iIndex : item.iID - 1;
                    }
                    else
                    {
                        ZVL_ASSERT_MSG(eMapping == KRFEM_RESMAPPING_NODES, "Illegal result mapping");
                    }
                }
                else if (geoPart.blockType == KRFX_BLOCK_INDEXED_FACE_SET)
                {
                    auto* pFaceSet = dynamic_cast<KRFxIndexedFaceSetBlock*>(
                        m_pDatabase->GetBlockByID(KRFX_BLOCK_INDEXED_FACE_SET, geoPart.blockID));
                    if (!pFaceSet)
                        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                                    zvl::String("IFS block (block ID %1) not found. (DB ID %2)")
                                        .arg(geoPart.blockID)
                                        .arg(iDatabaseID),
                                    ZVL_CODE_LOCATION);
                    if (!pFaceSet->ReadBlock())
                        return readFailed(ZVL_CODE_LOCATION);
                    iNodeBlockID = pFaceSet->GetOrParseNodeBlockID();
                }
                else
                {
                    return false;
                }
                if (eMapping == KRFEM_RESMAPPING_NODES)
                {
                    auto* pNodes =
                        dynamic_cast<KRFxNodeBlock*>(m_pDatabase->GetBlockByID(KRFX_BLOCK_NODES, iNodeBlockID));
                    if (!pNodes)
                        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                                    zvl::String("Node block (block ID %1) not found. (DB ID %2)")
                                        .arg(iNodeBlockID)
                                        .arg(iDatabaseID),
                                    ZVL_CODE_LOCATION);
                    if (!pNodes->ReadBlock())
                        return readFailed(ZVL_CODE_LOCATION);
                    if (const KRIntArray* paiIDs = pNodes->GetIDs())
                    {
                        item.iIdx = -1;
                        const int* piIDs = paiIDs->GetDataPtr();
                        for (int i = 0; i < paiIDs->GetNumItems(); ++i)
                        {
                            if (piIDs[i] == item.iID)
                            {
                                item.iIdx = i;
                                break;
                            }
                        }
                    }
                    else
                    {
                        item.iIdx = item.iID - 1;
                    }
                }
            }
        }
        pItem->SetPart(part);
        pItem->SetItem(item);
    }
    return true;
}

bool KRDataKRFxInterface::QueryBaseResultValues(const KRFEMQuerySpec& spec, KRDataValueCollection* pCollection,
                                                KRFxResultValuesBlock* pResultBlock, int iStateID, int iResultID)
{
    ZVL_ASSERT_AS(pCollection && pResultBlock, "pCollection && pResultBlock");
    if (!pCollection || !pResultBlock || !m_pDatabase)
        return false;
    const int iMapTo = pResultBlock->GetMapToBlockID();
    if (iMapTo < 0)
        return false;
    const int iDimension = spec.GetResultDim();
    if (iDimension != pResultBlock->GetDimension())
    {
        LogError(zvl::String("Query dimension %1 not equal to result block dimension %2 (DB ID %3)")
                     .arg(iDimension)
                     .arg(pResultBlock->GetDimension())
                     .arg(m_pDatabase->GetID()),
                 ZVL_CODE_LOCATION);
        return false;
    }
    const KRFEMResultMappingType eMapping = spec.GetMappingType();
    const KRDataFEMGeometry* pGeometry = spec.GetFEMGeometry();
    for (int k = 0; k < spec.GetNumItems(); ++k)
    {
        const KRFEMGeometryItem& item = *spec.GetItem(k);
        const KRIndexID part = item.GetPart();
        const KRIndexID itemPair = item.GetItem();
        if (GetMapResultBlockID(part.iID, spec.GetModelID(), eMapping, iStateID) != iMapTo)
            continue;
        if (!pResultBlock->ReadBlock())
        {
            LogError(zvl::String("Error reading block (DB ID %1)").arg(m_pDatabase->GetID()), ZVL_CODE_LOCATION);
            return false;
        }
        KRDataValue value;
        value.SetModelID(spec.GetModelID());
        value.SetStateID(iStateID);
        value.SetResultID(iResultID);
        value.SetPartID(part.iID);
        value.SetItemID(itemPair.iID >= 0 ? itemPair.iID : itemPair.iIdx + 1);
        value.SetSubIndex(item.GetSubIndex());
        // With IDs the block names positions by item ID; else by the item's
        // index in its part.
        const bool bWithID = pResultBlock->WithID();
        const long long iIndex =
            bWithID ? (itemPair.iID >= 0 ? pResultBlock->GetIndex(itemPair.iID) : -1) : itemPair.iIdx;
        if (iDimension == 1)
        {
            const KRFloatArray* pValues = pResultBlock->Get1DValues();
            if (!pValues)
                continue;
            const long long iNumValues = pValues->GetNumItems();
            long long iPosition = -1;
            if (eMapping == KRFEM_RESMAPPING_NODES)
                iPosition = bWithID ? iIndex : KRFxQueryNodeSource(pGeometry, part.iIdx, itemPair.iIdx);
            else
                iPosition = iIndex;
            double dValue = DBL_MAX;
            if (iPosition >= 0 && iPosition < iNumValues)
            {
                long long iRead = -1;
                if (eMapping == KRFEM_RESMAPPING_NODES || eMapping == KRFEM_RESMAPPING_ELEMENT)
                    iRead = iPosition;
                else if (eMapping == KRFEM_RESMAPPING_ELEMENT_NODES || eMapping == KRFEM_RESMAPPING_ELEMENT_SURFACES)
                    iRead = KRFxQuerySubPosition(pGeometry, part.iIdx, iPosition, item.GetSubIndex(),
                                                 eMapping == KRFEM_RESMAPPING_ELEMENT_SURFACES);
                if (iRead >= 0 && iRead < iNumValues)
                    dValue = static_cast<double>(pValues->GetDataPtr()[iRead]);
            }
            value.SetValue(dValue);
        }
        else if (iDimension == 3)
        {
            const KRVectorFloatArray* pVectors = pResultBlock->Get3DValues();
            if (!pVectors)
                continue;
            KRVector vector = KR_UNDEFINED_VECTOR;
            if (iIndex >= 0 && iIndex < pVectors->GetNumItems())
            {
                const KRVectorFloat& v = pVectors->GetDataPtr()[iIndex];
                vector = KRVector(v.x, v.y, v.z);
            }
            value.SetValue(vector);
        }
        else
        {
            const KRFloatArray* pValues = pResultBlock->Get1DValues();
            if (!pValues)
                continue;
            const long long iNumFloats = pValues->GetNumItems();
            long long iTensor = -1;
            if (iIndex >= 0 && iIndex < iNumFloats / 6)
            {
                if (eMapping == KRFEM_RESMAPPING_NODES || eMapping == KRFEM_RESMAPPING_ELEMENT)
                    iTensor = iIndex;
                else if (eMapping == KRFEM_RESMAPPING_ELEMENT_NODES || eMapping == KRFEM_RESMAPPING_ELEMENT_SURFACES)
                    iTensor = KRFxQuerySubPosition(pGeometry, part.iIdx, iIndex, item.GetSubIndex(),
                                                   eMapping == KRFEM_RESMAPPING_ELEMENT_SURFACES);
            }
            KRRealArray afTensor;
            for (int c = 0; c < 6; ++c)
                afTensor.AddGrow(DBL_MAX);
            if (iTensor >= 0 && iTensor < iNumFloats / 6)
            {
                const float* pf = pValues->GetDataPtr() + 6 * iTensor;
                for (int c = 0; c < 6; ++c)
                    afTensor[c] = static_cast<double>(pf[c]);
            }
            value.SetValue(afTensor);
        }
        pCollection->AddValue(value);
    }
    return true;
}

bool KRDataKRFxInterface::DeriveFromBaseValues(KRFEMResultDeriveOperation eOperation, const KRRealArray* pBaseValues,
                                               double* derivedScalar, KRVector* derivedVector, bool* isScalar,
                                               bool bEngineeringStrain)
{
    ZVL_ASSERT_AS(pBaseValues, "pBaseValues");
    ZVL_ASSERT_AS(derivedScalar, "derivedScalar");
    ZVL_ASSERT_AS(derivedVector, "derivedVector");
    ZVL_ASSERT_AS(isScalar, "isScalar");
    if (!pBaseValues || !derivedScalar || !derivedVector || !isScalar)
        return false;
    *isScalar = true;
    const int iNumBase = pBaseValues->GetNumItems();
    const double* b = iNumBase > 0 ? pBaseValues->GetDataPtr() : nullptr;
    // The base numbers an operation reads must all be there and defined;
    // else its value is undefined.
    const auto defined = [&](int iCount) {
        if (iNumBase < iCount)
            return false;
        for (int c = 0; c < iCount; ++c)
        {
            if (KRFxQueryUndefined(b[c]))
                return false;
        }
        return true;
    };
    // The tensor with the shear components halved for engineering strain.
    const auto tensor = [&](bool bHalveShear, double* pfTensor) {
        for (int c = 0; c < 6; ++c)
            pfTensor[c] = b[c];
        if (bHalveShear)
        {
            pfTensor[3] *= 0.5;
            pfTensor[4] *= 0.5;
            pfTensor[5] *= 0.5;
        }
    };
    switch (eOperation)
    {
    case KRFEM_DERIVE_X:
    case KRFEM_DERIVE_Y:
    case KRFEM_DERIVE_Z:
    case KRFEM_DERIVE_XX:
    case KRFEM_DERIVE_YY:
    case KRFEM_DERIVE_ZZ:
    case KRFEM_DERIVE_XY:
    case KRFEM_DERIVE_YZ:
    case KRFEM_DERIVE_ZX:
    {
        const int c = eOperation <= KRFEM_DERIVE_Z ? eOperation - KRFEM_DERIVE_X : eOperation - KRFEM_DERIVE_XX;
        *derivedScalar = iNumBase > c && !KRFxQueryUndefined(b[c]) ? b[c] : KR_UNDEFINED_REAL;
        return true;
    }
    case KRFEM_DERIVE_MAGNITUDE:
        *derivedScalar = defined(3) ? std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]) : KR_UNDEFINED_REAL;
        return true;
    case KRFEM_DERIVE_VON_MISES:
    case KRFEM_DERIVE_PRINCIPAL_1:
    case KRFEM_DERIVE_PRINCIPAL_2:
    case KRFEM_DERIVE_PRINCIPAL_3:
    {
        *derivedScalar = KR_UNDEFINED_REAL;
        if (!defined(6))
            return true;
        double afTensor[6];
        // Von Mises takes the components as stored, also for engineering
        // strain.
        const bool bVonMises = eOperation == KRFEM_DERIVE_VON_MISES;
        tensor(!bVonMises && bEngineeringStrain, afTensor);
        *derivedScalar = bVonMises ? KRComputeVonMises(afTensor, 6)
                                   : KRComputePrincipal(afTensor, 6, eOperation - KRFEM_DERIVE_PRINCIPAL_1);
        return true;
    }
    case KRFEM_DERIVE_PRINCIPAL_DIR_1:
    case KRFEM_DERIVE_PRINCIPAL_DIR_2:
    case KRFEM_DERIVE_PRINCIPAL_DIR_3:
    {
        *isScalar = false;
        *derivedVector = KR_UNDEFINED_VECTOR;
        if (!defined(6))
            return true;
        // Per call, not shared: interfaces of several databases may derive
        // on their own threads at once.
        double afTensor[6];
        double afValues[3];
        KRVector aDirections[3];
        tensor(bEngineeringStrain, afTensor);
        KRComputePrincipals3D(afTensor, afValues, aDirections);
        const int i = eOperation - KRFEM_DERIVE_PRINCIPAL_DIR_1;
        if (!aDirections[i].IsUndefined() && !KRIsUndefined(afValues[i]))
            *derivedVector = aDirections[i] * afValues[i];
        return true;
    }
    case KRFEM_DERIVE_DISPLACEMENT_VECTOR:
        *isScalar = false;
        *derivedVector = defined(3) ? KRVector(b[0], b[1], b[2]) : KR_UNDEFINED_VECTOR;
        return true;
    default:
        ZVL_ASSERT_AS(false, "Unhandled derive operation");
        return false;
    }
}
