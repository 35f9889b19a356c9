// The database's side of result calculators. The manager does the work on
// its entries; the database keeps the metadata in step with them (a created
// calculator's result is listed, a deleted one's is removed) and marks
// loaded results stale when their calculator changes, so that the next state
// load computes them again.

#include "Database/KRODatabase.h"

#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabaseMetaData.h"
#include "DataModel/KROResultCalculatorParams.h"
#include "Foundation/KROString.h"
#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogManager.h"

namespace {

// Callers test isErrorEnabled() on the returned logger before they build a text, so a message that
// is switched off costs no string work.
zvl::Logger* DatabaseLogger()
{
    return zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct"));
}

} // namespace

// Storing the registry chooses nothing by itself: m_compatibleResCalcs stays as it was until
// ChooseResultCalculators() runs.
void KRDatabase::SetResultCalculatorRegistry(const KRResultCalculatorRegistry* pRegistry)
{
    m_resultCalculatorRegistry = pRegistry;
}

// Needs the registry and the metadata to be in place. It builds a new manager from them each time,
// so calculators added to the previous manager by CreateResultCalculator() are not carried over.
void KRDatabase::ChooseResultCalculators()
{
    // Cleared before the checks, so that an early return leaves null, which the methods below take
    // as having no calculators.
    m_compatibleResCalcs = nullptr;
    if (m_resultCalculatorRegistry.isNull() || m_resultCalculatorRegistry->calculatorCount() == 0 || !m_pMetaData)
        return;
    m_compatibleResCalcs = new KRResultCalculatorManager;
    m_compatibleResCalcs->populateWithCompatibleResultCalculators(*m_resultCalculatorRegistry, *m_pMetaData);
    m_compatibleResCalcs->contributeResultInfoToMetaData(m_pMetaData);
}

// Works only after ChooseResultCalculators() has installed a manager. Without one the reason goes
// to the log and psErrorMessage is left untouched. The metadata is updated only once the manager
// has accepted the calculator.
bool KRDatabase::CreateResultCalculator(const KRString& sCalculatorId, const KRString& sResultIdString,
                                        const KRString& sInitString, KRString* psErrorMessage)
{
    if (m_compatibleResCalcs.isNull())
    {
        zvl::Logger* pLogger = DatabaseLogger();
        if (pLogger->isErrorEnabled())
            pLogger->error(zvl::String("No result calculators available"), ZVL_CODE_LOCATION);
        return false;
    }
    ZVL_ASSERT_RETURN(m_resultCalculatorRegistry.notNull(), false);
    ZVL_ASSERT_RETURN(m_pMetaData, false);
    if (!m_compatibleResCalcs->addInitStringCalculator(sCalculatorId, sResultIdString, sInitString,
                                                       *m_resultCalculatorRegistry, *m_pMetaData, psErrorMessage))
        return false;
    m_compatibleResCalcs->contributeResultInfoToMetaData(m_pMetaData);
    return true;
}

// Differs from creation in that the result may already be loaded with values of the old
// definition, so those have to be marked stale as well.
bool KRDatabase::RecreateResultCalculator(const KRString& sCalculatorId, const KRString& sResultIdString,
                                          const KRString& sInitString, KRString* psErrorMessage)
{
    if (m_compatibleResCalcs.isNull())
        return false;
    ZVL_ASSERT_RETURN(m_resultCalculatorRegistry.notNull(), false);
    ZVL_ASSERT_RETURN(m_pMetaData, false);
    if (!m_compatibleResCalcs->recreateInitStringCalculator(sCalculatorId, sResultIdString, sInitString,
                                                            *m_resultCalculatorRegistry, *m_pMetaData, psErrorMessage))
        return false;
    m_compatibleResCalcs->contributeResultInfoToMetaData(m_pMetaData);

    KRFEMResultType eType = KRFEM_RESTYPE_NONE;
    int iResultID = -1;
    // The lookup relies on the contribution made just above. If no entry is found nothing is
    // marked, and the call still succeeds.
    if (m_pMetaData->FindResultCalculatorResult(sCalculatorId, sResultIdString, &eType, &iResultID))
        SetResultAsStale(eType, KRResultID(iResultID, -1));
    return true;
}

// The manager goes first and the metadata entry second. False can therefore also mean that the
// calculator was deleted but no entry for its result was listed.
bool KRDatabase::DeleteResultCalculator(const KRString& sCalculatorId, const KRString& sResultIdString)
{
    if (m_compatibleResCalcs.isNull() || !m_compatibleResCalcs->deleteResultCalculator(sCalculatorId, sResultIdString))
        return false;
    ZVL_ASSERT_RETURN(m_pMetaData, false);

    KRFEMResultType eType = KRFEM_RESTYPE_NONE;
    int iIndex = -1;
    // Asks for the position in the list of eType instead of the result id; the position holds only
    // while that list is unchanged, so it is used at once.
    if (!m_pMetaData->FindResultCalculatorResult(sCalculatorId, sResultIdString, &eType, nullptr, &iIndex))
        return false;
    KRDataResultInfoINPArray* paInfos = m_pMetaData->GetResults(eType);
    ZVL_ASSERT_RETURN(paInfos, false);
    paInfos->RemoveAt(iIndex);
    return true;
}

// Every failed check gives null, which both parameter methods turn into false.
KRResultCalculator* KRDatabase::FindResultCalculator(KRFEMResultType resultType, int resultId) const
{
    ZVL_ASSERT_RETURN(m_compatibleResCalcs.notNull(), nullptr);
    ZVL_ASSERT_RETURN(m_compatibleResCalcs->calculatorCount() > 0, nullptr);
    const size_t calcIdx = m_compatibleResCalcs->indexOfCalculatorForResultId(resultId);
    // An index at or past the count means not found: with 3 calculators only 0 to 2 pass.
    ZVL_ASSERT_RETURN(calcIdx < m_compatibleResCalcs->calculatorCount(), nullptr);
    KRResultCalculator* calculator = m_compatibleResCalcs->calculator(calcIdx);
    ZVL_ASSERT_RETURN(calculator, nullptr);
    // The index was looked up by result id alone, so the type has to be compared separately.
    ZVL_ASSERT_RETURN(calculator->outputResultType() == resultType, nullptr);
    return calculator;
}

// Loaded values are marked stale only when the calculator accepts the parameters; after a refusal
// they still count as current.
bool KRDatabase::SetResultCalculatorParams(KRFEMResultType resultType, int resultId,
                                           const KRResultCalculatorParams& params)
{
    KRResultCalculator* calculator = FindResultCalculator(resultType, resultId);
    if (!calculator)
        return false;
    if (calculator->setCalculatorParams(params))
    {
        SetResultAsStale(resultType, KRResultID(resultId, -1));
        return true;
    }
    zvl::Logger* pLogger = DatabaseLogger();
    if (pLogger->isErrorEnabled())
    {
        pLogger->error(zvl::String("Failed to set calculator parameters for calculator with result '%1'")
                           .arg(zvl::String(calculator->outputResultName())),
                       ZVL_CODE_LOCATION);
    }
    return false;
}

bool KRDatabase::GetResultCalculatorParams(KRFEMResultType resultType, int resultId,
                                           KRResultCalculatorParams* pParams) const
{
    ZVL_ASSERT_RETURN(pParams, false);
    const KRResultCalculator* calculator = FindResultCalculator(resultType, resultId);
    if (!calculator)
        return false;
    calculator->getCalculatorParams(pParams);
    return true;
}
