// The boundary between the native reader and its host: every step a host
// asks of the interface (the open, the directory, each part of a state's
// load, ranges and queries) runs here, and an allocation that fails inside
// it refuses that step instead of leaving the reader as std::bad_alloc,
// which ended the host. A file's counts are checked against its bytes before
// they size anything, so what may still fail is memory that a large genuine
// file really needs, or an address-space limit of the host: the reader then
// drops what the step filled, ends the data section the failed read left
// open and goes on, and the next request starts afresh.

#include "KRFInterface/KRODataKRFInterface.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataElementResults.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataTransformations.h"
#include "DataModel/KRODataVectorResult.h"
#include "DataModel/KRODataVisibilityResult.h"
#include "Database/KRODatabaseMetaData.h"
#include "Database/KROFEMGeometrySpec.h"
#include "Database/KROFEMResultSpec.h"
#include "Database/KROFEMSetSpec.h"
#include "Foundation/KROError.h"
#include "Foundation/KRORange.h"
#include "KRF/KROKRFParser.h"

#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <new>

namespace {

// Leaves a result of the step without parts: the caller holds it.
template <class Result>
auto DiscardParts(Result* pResult)
{
    return [pResult] {
        if (pResult)
            static_cast<void>(pResult->SetNumParts(0));
    };
}

const auto kNothingToDiscard = [] {};

zvl::String OfState(const char* pszWhat, int iStateID)
{
    return zvl::String("%1 of state %2").arg(zvl::String(pszWhat)).arg(iStateID);
}

zvl::String ResultOfState(const char* pszKind, const KRFEMResultSpec& spec)
{
    return zvl::String("load %1 %2 of state %3").arg(zvl::String(pszKind)).arg(spec.GetResultID()).arg(spec.GetStateID());
}

} // namespace

template <class Step, class Discard>
bool KRDataKRFInterface::RefuseWhenMemoryFails(KRError* pError, const zvl::String& sWhat, Step fStep, Discard fDiscard)
{
    try
    {
        return fStep();
    }
    catch (const std::bad_alloc&)
    {
        fDiscard();
        if (m_pParser)
            m_pParser->FinishReadDataBlock();
        KRError::SafeSetError(pError, KRError::KR_ERR_READ_FAILED);
        LogError(zvl::String("Not enough memory to %1").arg(sWhat), ZVL_CODE_LOCATION);
        return false;
    }
}

bool KRDataKRFInterface::Open(const KRStringArray& asFileNames, KRProgress* pProgress, KRError* pError)
{
    return RefuseWhenMemoryFails(
        pError, zvl::String("open the KRF file"), [&] { return OpenFile(asFileNames, pProgress, pError); },
        [this] { ClearStepInfo(); });
}

bool KRDataKRFInterface::GetMetaData(KRDatabaseMetaData* pMetaData, KRProgress* pProgress, KRError* pError)
{
    return RefuseWhenMemoryFails(
        pError, zvl::String("read the directory of the KRF file"),
        [&] { return ReadMetaData(pMetaData, pProgress, pError); }, kNothingToDiscard);
}

bool KRDataKRFInterface::GetGeometry(const KRFEMGeometrySpec& spec, KRDataFEMGeometry* pGeometry,
                                     KRProgress* pProgress, KRError* pError)
{
    return RefuseWhenMemoryFails(
        pError, zvl::String("load ") + OfState("the geometry", spec.GetStateID()),
        [&] { return ReadGeometry(spec, pGeometry, pProgress, pError); }, DiscardParts(pGeometry));
}

bool KRDataKRFInterface::GetScalar(const KRFEMResultSpec& spec, KRDataScalarResult* pResult, KRProgress* pProgress,
                                   KRError* pError)
{
    return RefuseWhenMemoryFails(
        pError, ResultOfState("scalar", spec), [&] { return ReadScalar(spec, pResult, pProgress, pError); },
        DiscardParts(pResult));
}

bool KRDataKRFInterface::GetVector(const KRFEMResultSpec& spec, KRDataVectorResult* pResult, KRProgress* pProgress,
                                   KRError* pError)
{
    return RefuseWhenMemoryFails(
        pError, ResultOfState("vector", spec), [&] { return ReadVector(spec, pResult, pProgress, pError); },
        DiscardParts(pResult));
}

bool KRDataKRFInterface::GetDisplacement(const KRFEMResultSpec& spec, KRDataDisplacements* pResult,
                                         KRProgress* pProgress, KRError* pError)
{
    return RefuseWhenMemoryFails(
        pError, ResultOfState("displacement", spec),
        [&] { return ReadDisplacement(spec, pResult, pProgress, pError); }, DiscardParts(pResult));
}

bool KRDataKRFInterface::GetVisibility(const KRFEMResultSpec& spec, KRDataVisibilityResult* pResult,
                                       KRProgress* pProgress, KRError* pError)
{
    return RefuseWhenMemoryFails(
        pError, ResultOfState("visibility", spec), [&] { return ReadVisibility(spec, pResult, pProgress, pError); },
        DiscardParts(pResult));
}

bool KRDataKRFInterface::GetElementResult(const KRFEMResultSpec& spec, KRDataElementResult* pResult,
                                          KRProgress* pProgress, KRError* pError)
{
    return RefuseWhenMemoryFails(
        pError, ResultOfState("element result", spec),
        [&] { return ReadElementResult(spec, pResult, pProgress, pError); }, DiscardParts(pResult));
}

bool KRDataKRFInterface::GetTransformations(const KRFEMResultSpec& spec, KRDataTransformations* pTransformations,
                                            KRProgress* pProgress, KRError* pError)
{
    return RefuseWhenMemoryFails(
        pError, ResultOfState("transformation", spec),
        [&] { return ReadTransformations(spec, pTransformations, pProgress, pError); },
        [pTransformations] {
            if (pTransformations)
                pTransformations->SetNumMatrices(0);
        });
}

bool KRDataKRFInterface::GetSet(const KRFEMSetSpec& spec, KRDataSet* pSet, KRProgress* pProgress, KRError* pError)
{
    return RefuseWhenMemoryFails(
        pError, zvl::String("load set %1").arg(spec.GetSetID()),
        [&] { return ReadSet(spec, pSet, pProgress, pError); }, kNothingToDiscard);
}

bool KRDataKRFInterface::GetResultMinMax(KRFEMResultType eType, KRResultID resultID, int iModelID, int iStateID,
                                         KRRealMinMax* pResultMinMax)
{
    return RefuseWhenMemoryFails(
        nullptr, zvl::String("find the range of result %1 of state %2").arg(resultID.iID).arg(iStateID),
        [&] { return ReadResultMinMax(eType, resultID, iModelID, iStateID, pResultMinMax); },
        [pResultMinMax] {
            if (pResultMinMax)
                pResultMinMax->Reset();
        });
}

bool KRDataKRFInterface::Query(const KRFEMQuerySpec& spec, KRDataValueCollection* pCollection, KRProgress* pProgress,
                               KRError* pError)
{
    return RefuseWhenMemoryFails(
        pError, zvl::String("query the values of the KRF file"),
        [&] { return ReadQuery(spec, pCollection, pProgress, pError); }, kNothingToDiscard);
}
