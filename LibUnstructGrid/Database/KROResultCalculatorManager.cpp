/*
 * Turns registered calculators into entries with result ids of their own and plans which of them
 * must run for a state request. Whether an entry comes from population or from an init string, its
 * calculator is initialised and its output checked before an id is drawn from the shared counter.
 * Contributing to the metadata publishes those ids, so a later request can name them. The request
 * is split by id lookup: ids of entries schedule a run and pull in that calculator's inputs, other
 * ids pass on as native. The lookup needs entries sorted by id, which adding, re-creating and
 * deleting all preserve.
 */
#include "Database/KROResultCalculatorManager.h"

// Calculators come from plug-ins, so everything they answer is checked before
// the manager relies on it: a calculator that breaks the output contract is
// reported by assertion and never becomes an entry. Expanding a state request
// is linear in the request: calculator results are found by halves in the
// id-sorted entries, and inputs are kept unique through hashed id sets
// instead of a search of the native lists per input.

#include "Database/KRODataResultInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabaseMetaData.h"
#include "DataModel/KROResultCalculatorRegistry.h"
#include "Database/KROStateSpec.h"
#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_set>

namespace {

// Marks a failed lookup; no entry can sit at this position, so it cannot be mistaken for an index.
constexpr size_t NO_INDEX = std::numeric_limits<size_t>::max();

// Calculator ids and result id strings compare as framework strings, so a
// null engine string equals an empty one.
bool SameText(const KRString& a, const KRString& b)
{
    return zvl::String(a) == zvl::String(b);
}

// The four kinds a calculator may produce or take as input. ListInState, the kinds in
// contributeResultInfoToMetaData and the input switch of the planning handle the same four, so a
// further kind has to be added in all of these places.
bool IsCalculatedResultType(KRFEMResultType eType)
{
    return eType == KRFEM_RESTYPE_SCALAR || eType == KRFEM_RESTYPE_VECTOR || eType == KRFEM_RESTYPE_TENSOR ||
           eType == KRFEM_RESTYPE_DISPLACEMENT;
}

// A new calculator from the first registry entry with that id string; null
// when the registry has none.
zvl::ref<KRResultCalculator> NewRegisteredCalculator(const KRResultCalculatorRegistry& registry,
                                                     const KRString& calculatorId)
{
    const zvl::String id(calculatorId);
    for (size_t i = 0; i < registry.calculatorCount(); ++i)
    {
        // A null instance from the registry reaches the caller just as an unknown id does; both
        // callers test for null and give up.
        if (registry.calculatorIdString(i) == id)
            return registry.createNewCalculatorInstance(i);
    }
    return nullptr;
}

// Adds the ids to the state's list of that kind, when it has one.
void ListInState(KRDataStateInfo& state, KRFEMResultType eType, const std::vector<int>& aiIDs)
{
    if (aiIDs.empty())
        return;
    // The list pointer only tells whether this state keeps a list of that kind. The ids themselves
    // go in through the state's own add method, picked here as a member pointer so that one loop
    // serves all four kinds.
    const KRIntArray* paiList = nullptr;
    void (KRDataStateInfo::*add)(int) = nullptr;
    switch (eType)
    {
    case KRFEM_RESTYPE_SCALAR:
        paiList = state.GetScalarResultIDs();
        add = &KRDataStateInfo::AddScalarResultID;
        break;
    case KRFEM_RESTYPE_VECTOR:
        paiList = state.GetVectorResultIDs();
        add = &KRDataStateInfo::AddVectorResultID;
        break;
    case KRFEM_RESTYPE_TENSOR:
        paiList = state.GetTensorResultIDs();
        add = &KRDataStateInfo::AddTensorResultID;
        break;
    case KRFEM_RESTYPE_DISPLACEMENT:
        paiList = state.GetDisplacementResultIDs();
        add = &KRDataStateInfo::AddDisplacementResultID;
        break;
    default:
        return;
    }
    if (!paiList)
        return;
    for (int iID : aiIDs)
        (state.*add)(iID);
}

// Packs the result id into the upper 32 bits and the section id into the lower 32, so two keys are
// equal only when both parts are. The step through uint32_t keeps a negative section from
// spreading its sign bits over the result id: id 7 with section -1 gives 0x00000007FFFFFFFF.
uint64_t ResultKey(const KRResultID& id)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(id.iID)) << 32) | static_cast<uint32_t>(id.iSectionID);
}

// Appends ids to a native list unless the list holds them already (whatever
// the caller put there before included).
class UniqueResultIDs
{
public:
    // Only a reference to the list is kept, so the list must outlive this object, and ids put into
    // the list by other means after construction are not noticed. Duplicates that are already in
    // the list stay there and share one key.
    explicit UniqueResultIDs(KRResultIDArray& aIDs) : m_aIDs(aIDs)
    {
        for (int i = 0; i < aIDs.GetNumItems(); ++i)
            m_present.insert(ResultKey(aIDs.Get(i)));
    }
    void Add(const KRResultID& id)
    {
        // The second member of what insert returns tells whether the key was new, so test and
        // record take a single hash lookup.
        if (m_present.insert(ResultKey(id)).second)
            m_aIDs.AddGrow(id);
    }

private:
    KRResultIDArray& m_aIDs;
    std::unordered_set<uint64_t> m_present;
};

// The same for plain ids without a section, as the displacement list holds them; the id itself is
// the key.
class UniqueIDs
{
public:
    explicit UniqueIDs(KRIntArray& aiIDs) : m_aiIDs(aiIDs)
    {
        for (int i = 0; i < aiIDs.GetNumItems(); ++i)
            m_present.insert(aiIDs.Get(i));
    }
    void Add(int iID)
    {
        if (m_present.insert(iID).second)
            m_aiIDs.AddGrow(iID);
    }

private:
    KRIntArray& m_aiIDs;
    std::unordered_set<int> m_present;
};

} // namespace

KRResultCalculatorManager::KRResultCalculatorManager()
    : m_logger(zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct"))),
      m_nextResultId(FIRST_RESULT_ID)
{
}

KRResultCalculatorManager::~KRResultCalculatorManager() = default;

void KRResultCalculatorManager::populateWithCompatibleResultCalculators(KRResultCalculatorRegistry const& registry,
                                                                        KRDatabaseMetaData const& metaData)
{
    // Only the entries go, not the counter. If three entries held 4242000 to 4242002 and the
    // counter stands at 4242003, the first calculator accepted now gets 4242003, so an id from
    // before cannot come to mean a different calculator.
    m_calculatorArr.clear();
    for (size_t i = 0; i < registry.calculatorCount(); ++i)
    {
        const KRString calculatorId(registry.calculatorIdString(i));
        zvl::ref<KRResultCalculator> calc = registry.createNewCalculatorInstance(i);
        if (calc.isNull())
            continue;

        KRString errorMessage(L"");
        // With both strings empty the calculator has nothing but the metadata to judge by. The
        // message is new in each round, so one calculator's reason cannot be logged for the next.
        if (!calc->initializeCalculator(metaData, KRString(L""), KRString(L""), &errorMessage))
        {
            logRefusal(calculatorId, errorMessage, zvl::Logger::LL_ERROR, ZVL_CODE_LOCATION);
            continue;
        }
        if (!hasValidOutput(*calc))
            continue;

        CalcEntry entry;
        // The id is drawn after the last check, so a rejected calculator leaves no gap in the
        // numbering. Drawing and appending in the same step keeps the entries sorted by id.
        entry.resultId = m_nextResultId++;
        entry.calculator = calc;
        entry.resultIdString = calc->outputResultIdString();
        m_calculatorArr.push_back(entry);
        if (m_logger->isInfoEnabled())
        {
            m_logger->info(zvl::String("Adding compatible result calculator, calculatorId: %1, resultName: %2")
                               .arg(zvl::String(calculatorId))
                               .arg(zvl::String(calc->outputResultName())),
                           ZVL_CODE_LOCATION);
        }
    }
}

// Creates and checks the calculator completely before touching the entries or the counter, so each
// early return leaves both as they were. An entry with the same pair of ids is not looked for: a
// repeated call adds a second entry with the next result id.
bool KRResultCalculatorManager::addInitStringCalculator(KRString const& calculatorId, KRString const& resultIdString,
                                                        KRString const& initString,
                                                        KRResultCalculatorRegistry const& registry,
                                                        KRDatabaseMetaData const& metaData, KRString* errorMessage)
{
    ZVL_ASSERT_RETURN(errorMessage, false);
    zvl::ref<KRResultCalculator> calc = NewRegisteredCalculator(registry, calculatorId);
    if (calc.isNull())
        return false;

    // Emptied first: text the caller left there is no reason of this
    // calculator's.
    *errorMessage = KRString(L"");
    if (!calc->initializeCalculator(metaData, initString, resultIdString, errorMessage))
    {
        // Asked for by the host, so a refusal with a reason is only a warning.
        logRefusal(calculatorId, *errorMessage, zvl::Logger::LL_WARNING, ZVL_CODE_LOCATION);
        return false;
    }
    // The output is examined only after initialisation, when the init string has been applied.
    if (!keepsResultIdString(calculatorId, *calc, resultIdString, ZVL_CODE_LOCATION) || !hasValidOutput(*calc))
        return false;

    CalcEntry entry;
    entry.resultId = m_nextResultId++;
    entry.calculator = calc;
    // The calculator's own id string may be blank and still pass the check above, so the requested
    // one is stored; re-creating and deleting find the entry by it.
    entry.resultIdString = resultIdString;
    m_calculatorArr.push_back(entry);
    logEntryChange("Adding result calculator, calculatorId: %1, resultName: %2, idString: %3", calculatorId, *calc,
                   resultIdString, ZVL_CODE_LOCATION);
    return true;
}

// Sets up the replacement apart from the entry and swaps it in only once it has initialised and
// passed the output checks, so until then the old calculator stays in place. When no entry
// matches, the result is false and the message is left as the caller passed it.
bool KRResultCalculatorManager::recreateInitStringCalculator(KRString const& calculatorId,
                                                             KRString const& resultIdString,
                                                             KRString const& initString,
                                                             KRResultCalculatorRegistry const& registry,
                                                             KRDatabaseMetaData const& metaData, KRString* errorMessage)
{
    ZVL_ASSERT_RETURN(errorMessage, false);
    zvl::ref<KRResultCalculator> calc = NewRegisteredCalculator(registry, calculatorId);
    if (calc.isNull())
        return false;

    for (size_t i = 0; i < m_calculatorArr.size(); ++i)
    {
        CalcEntry& entry = m_calculatorArr[i];
        ZVL_ASSERT_AS(entry.calculator.notNull(), "m_calculatorArr[i].calculator.notNull()");
        // An entry does not store the calculator id, so its calculator is asked for it. The result
        // id string is taken from the entry instead, because the calculator's own may be blank.
        if (entry.calculator.isNull() || !SameText(entry.calculator->calculatorIdString(), calculatorId) ||
            !SameText(entry.resultIdString, resultIdString))
            continue;

        *errorMessage = KRString(L"");
        if (!calc->initializeCalculator(metaData, initString, resultIdString, errorMessage))
        {
            logRefusal(calculatorId, *errorMessage, zvl::Logger::LL_ERROR, ZVL_CODE_LOCATION);
            if (errorMessage->IsEmpty())
                continue;
            return false;
        }
        if (!keepsResultIdString(calculatorId, *calc, resultIdString, ZVL_CODE_LOCATION) || !hasValidOutput(*calc))
            return false;

        // Only the calculator changes. Position and result id stay, which preserves the sort order
        // the lookup depends on and lets metadata and requests that carry the id still reach this
        // entry.
        entry.calculator = calc;
        logEntryChange("Recreating result calculator, calculatorId: %1, resultName: %2, idString: %3", calculatorId,
                       *calc, resultIdString, ZVL_CODE_LOCATION);
        return true;
    }
    return false;
}

bool KRResultCalculatorManager::deleteResultCalculator(KRString const& calculatorId, KRString const& resultIdString)
{
    for (auto it = m_calculatorArr.begin(); it != m_calculatorArr.end(); ++it)
    {
        if (it->calculator.notNull() && SameText(it->calculator->calculatorIdString(), calculatorId) &&
            SameText(it->resultIdString, resultIdString))
        {
            // Later entries move down by one, so an index taken earlier may now name another
            // entry, while result ids stay valid and sorted. The loop must end here, since erase
            // invalidates its iterator.
            m_calculatorArr.erase(it);
            return true;
        }
    }
    return false;
}

// Works in two passes: the first puts one info per entry into the list of its kind and notes the
// ids that were new there, the second lists just those new ids in the states. Calling it again for
// the same metadata therefore refreshes the infos without listing an id twice in a state.
void KRResultCalculatorManager::contributeResultInfoToMetaData(KRDatabaseMetaData* metaData) const
{
    ZVL_ASSERT_RETURN(metaData, );

    // Per kind, in the order scalar, vector, tensor, displacement: the list
    // of the metadata and the ids newly added to it.
    struct Kind
    {
        KRFEMResultType eType;
        // A reference, so adding through it changes the metadata's own list.
        KRDataResultInfoINPArray& aInfos;
        std::vector<int> aiAdded;
    };
    Kind aKinds[] = {{KRFEM_RESTYPE_SCALAR, metaData->GetScalars(), {}},
                     {KRFEM_RESTYPE_VECTOR, metaData->GetVectors(), {}},
                     {KRFEM_RESTYPE_TENSOR, metaData->GetTensors(), {}},
                     {KRFEM_RESTYPE_DISPLACEMENT, metaData->GetDisplacements(), {}}};

    for (const CalcEntry& entry : m_calculatorArr)
    {
        if (entry.calculator.isNull())
            continue;
        const KRResultCalculator& calc = *entry.calculator;
        const KRFEMResultType eType = calc.outputResultType();
        Kind* pKind = nullptr;
        for (Kind& kind : aKinds)
        {
            if (kind.eType == eType)
                pKind = &kind;
        }
        if (!pKind)
            continue;

        KRDataResultInfo info;
        info.SetID(entry.resultId);
        info.SetIDString(entry.resultIdString);
        info.SetResultCalculatorId(calc.calculatorIdString());
        info.SetName(calc.outputResultName());
        info.SetResultType(eType);
        info.SetMappingType(calc.resultMapping());

        // An id found here was not new to the metadata, so it is not noted for the states. The
        // assignment leaves the info object where it is in the list.
        if (KRDataResultInfo* pExisting = pKind->aInfos.GetByID(entry.resultId))
        {
            *pExisting = info;
            continue;
        }
        // The list receives a heap copy because info is a local that ends with this round.
        pKind->aInfos.Add(new KRDataResultInfo(info));
        pKind->aiAdded.push_back(entry.resultId);
    }

    // This waits until all entries are through, so the states are walked once and not once per
    // entry.
    KRDataStateInfoINPArray& aStates = metaData->GetStates();
    for (int s = 0; s < aStates.GetSize(); ++s)
    {
        KRDataStateInfo* pState = aStates.GetAt(s);
        if (!pState)
            continue;
        for (const Kind& kind : aKinds)
            ListInState(*pState, kind.eType, kind.aiAdded);
    }
}

KRResultCalculator* KRResultCalculatorManager::calculator(size_t index)
{
    // A failed lookup's NO_INDEX lies outside the range too and ends in this assertion.
    ZVL_ASSERT_RETURN(index < m_calculatorArr.size(), nullptr);
    // The pointer is borrowed from the entry: deleting or re-creating the entry, or populating
    // again, drops the entry's reference to the calculator.
    return m_calculatorArr[index].calculator.p();
}

KRResultCalculator const* KRResultCalculatorManager::calculator(size_t index) const
{
    ZVL_ASSERT_RETURN(index < m_calculatorArr.size(), nullptr);
    return m_calculatorArr[index].calculator.p();
}

size_t KRResultCalculatorManager::indexOfCalculatorForResultId(int resultId) const
{
    // The search yields the first entry whose id is not below the wanted one, which need not be a
    // match. With 4242000 and 4242002 left after a deletion, looking for 4242001 stops at 4242002,
    // and the comparison below turns that into NO_INDEX.
    const auto it = std::lower_bound(m_calculatorArr.begin(), m_calculatorArr.end(), resultId,
                                     [](const CalcEntry& entry, int id) { return entry.resultId < id; });
    if (it == m_calculatorArr.end() || it->resultId != resultId)
        return NO_INDEX;
    return static_cast<size_t>(it - m_calculatorArr.begin());
}

// First splits the requested ids, then walks the entries and adds the inputs of the scheduled
// ones. Inputs go to the native lists as they are, without being looked up among the entries, so
// one calculator's result is not chained into another. For example, scalars 5 and 4242001 are
// requested and entry 4242001 reads vector 8: the outcome is native scalar 5, native vector 8 and
// one run for 4242001.
void KRResultCalculatorManager::determineRequiredNativeResultsAndCalculators(
    KRStateSpec const& stateSpec, KRResultCalculatorManager::ResutIds* allRequiredNativeResultIds,
    std::vector<KRResultCalculatorManager::CalculatorInvokation>* requiredCalculators) const
{
    ZVL_ASSERT_RETURN(allRequiredNativeResultIds, );
    ZVL_ASSERT_RETURN(requiredCalculators, );
    ResutIds& native = *allRequiredNativeResultIds;

    // The entries to run, by index: ascending, each once.
    std::vector<char> abScheduled(m_calculatorArr.size(), 0);
    bool bAnyScheduled = false;
    // Setting a flag instead of appending a run makes repeats harmless: requests (4242000, -1) and
    // (4242000, 3) set the same flag and give one run. It also frees the order of the runs from
    // the order of the request.
    auto schedule = [&](int resultId) {
        const size_t index = indexOfCalculatorForResultId(resultId);
        if (index == NO_INDEX)
            return false;
        abScheduled[index] = 1;
        bAnyScheduled = true;
        return true;
    };
    auto split = [&](const KRResultIDArray* paRequested, KRResultIDArray& aNative) {
        if (!paRequested)
            return;
        for (int i = 0; i < paRequested->GetNumItems(); ++i)
        {
            const KRResultID id = paRequested->Get(i);
            // A calculated result is recognised by its result id alone. A native id keeps its
            // section and is appended without a test for duplicates; only calculator inputs are
            // filtered later.
            if (!schedule(id.iID))
                aNative.AddGrow(id);
        }
    };
    split(stateSpec.m_paScalarResultIDs, native.scalarIds);
    split(stateSpec.m_paVectorResultIDs, native.vectorIds);
    split(stateSpec.m_paTensorResultIDs, native.tensorIds);
    // Displacement ids are plain integers without a section, so split cannot take them.
    if (const KRIntArray* paiRequested = stateSpec.m_paiDisplacementIDs)
    {
        for (int i = 0; i < paiRequested->GetNumItems(); ++i)
        {
            if (!schedule(paiRequested->Get(i)))
                native.displacementIds.AddGrow(paiRequested->Get(i));
        }
    }
    // With nothing scheduled there are no inputs to merge, so a purely native request does not pay
    // for the hash sets.
    if (!bAnyScheduled)
        return;

    // These must be built after the split, because they read the lists once, on construction. Only
    // so is an id that was requested directly and is also an input found as present and not added
    // again.
    UniqueResultIDs scalars(native.scalarIds);
    UniqueResultIDs vectors(native.vectorIds);
    UniqueResultIDs tensors(native.tensorIds);
    UniqueIDs displacements(native.displacementIds);
    for (size_t index = 0; index < m_calculatorArr.size(); ++index)
    {
        const CalcEntry& entry = m_calculatorArr[index];
        if (!abScheduled[index] || entry.calculator.isNull())
            continue;
        const KRResultCalculator& calc = *entry.calculator;
        const size_t inputCount = calc.inputResultCount();
        for (size_t i = 0; i < inputCount; ++i)
        {
            const KRResultCalculator::InputResultSpec input = calc.inputResultSpec(i);
            switch (input.resultType)
            {
            case KRFEM_RESTYPE_SCALAR:
                // The section is part of the key, so input (12, -1) is added even when (12, 3) was
                // requested, and the list then holds both.
                scalars.Add(KRResultID(input.resultId, -1));
                break;
            case KRFEM_RESTYPE_VECTOR:
                vectors.Add(KRResultID(input.resultId, -1));
                break;
            case KRFEM_RESTYPE_TENSOR:
                tensors.Add(KRResultID(input.resultId, -1));
                break;
            case KRFEM_RESTYPE_DISPLACEMENT:
                displacements.Add(input.resultId);
                break;
            // Input kinds were checked when the entry was made, so this is reached only if the
            // calculator now answers differently than it did then.
            default:
                ZVL_FAIL_MSG("Invalid result type");
                break;
            }
        }
        // The planned result carries section -1, whatever section the request named.
        requiredCalculators->push_back(CalculatorInvokation{entry.calculator, KRResultID(entry.resultId, -1)});
    }
}

// The checks on mapping, output kind and input count are all made even after one has failed, so
// each broken rule gets its own assertion. The inputs are looked at only while nothing has failed,
// and the loop stops after the first bad one.
bool KRResultCalculatorManager::hasValidOutput(KRResultCalculator const& calc) const
{
    bool bValid = true;
    auto check = [&bValid](bool bCondition, const char* pszText) {
        ZVL_ASSERT_AS(bCondition, pszText);
        // Combining with the earlier value keeps a failure: a later check that passes cannot make
        // the result true again.
        bValid = bValid && bCondition;
    };
    check(calc.resultMapping() != KRFEM_RESMAPPING_UNKNOWN, "calculator.resultMapping() != KRFEM_RESMAPPING_UNKNOWN");
    check(IsCalculatedResultType(calc.outputResultType()), "valid output result type");
    const size_t inputCount = calc.inputResultCount();
    check(inputCount > 0, "calculator.inputResultCount() > 0");
    for (size_t i = 0; i < inputCount && bValid; ++i)
        check(IsCalculatedResultType(calc.inputResultSpec(i).resultType), "valid input result type");
    return bValid;
}

void KRResultCalculatorManager::logRefusal(KRString const& calculatorId, KRString const& message,
                                           zvl::Logger::Level errorLevel, zvl::CodeLocation const& location) const
{
    // No message means that the calculator simply does not fit this database, which is logged as
    // information whatever error level was passed.
    if (message.IsEmpty())
    {
        if (m_logger->isInfoEnabled())
            m_logger->info(zvl::String("Ignoring incompatible result calculator, calculatorId: ") +
                               zvl::String(calculatorId),
                           location);
        return;
    }
    // The logger's level has to reach the severity given by the caller, an error or a warning.
    if (m_logger->level() >= errorLevel)
    {
        m_logger->log(zvl::String("Error initializing result calculator, calculatorId: %1. Error '%2'")
                          .arg(zvl::String(calculatorId))
                          .arg(zvl::String(message)),
                      errorLevel, location);
    }
}

void KRResultCalculatorManager::logEntryChange(const char* format, KRString const& calculatorId,
                                               KRResultCalculator const& calc, KRString const& resultIdString,
                                               zvl::CodeLocation const& location) const
{
    // Leaving here spares building the text, including the question to the calculator for its
    // output name, when it would not be logged.
    if (!m_logger->isInfoEnabled())
        return;
    m_logger->info(zvl::String(format)
                       .arg(zvl::String(calculatorId))
                       .arg(zvl::String(calc.outputResultName()))
                       .arg(zvl::String(resultIdString)),
                   location);
}

bool KRResultCalculatorManager::keepsResultIdString(KRString const& calculatorId, KRResultCalculator const& calc,
                                                    KRString const& resultIdString,
                                                    zvl::CodeLocation const& location) const
{
    const KRString outputIdString = calc.outputResultIdString();
    // A blank id string counts as agreement, so a calculator need not name one. If "A" was
    // requested, blank and "A" pass, while "B" is refused.
    if (outputIdString.IsBlank() || SameText(outputIdString, resultIdString))
        return true;
    // The log level decides only about the message; the refusal below holds either way.
    if (m_logger->isErrorEnabled())
    {
        m_logger->error(zvl::String("Ignoring calculator %1: Calculator sets a different resultIdString than the one "
                                    "in initOptions. '%2' != '%3'")
                            .arg(zvl::String(calculatorId))
                            .arg(zvl::String(outputIdString))
                            .arg(zvl::String(resultIdString)),
                        location);
    }
    return false;
}
