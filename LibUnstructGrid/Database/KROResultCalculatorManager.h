#pragma once

// KRResultCalculatorManager: the result calculators that serve one database:
// those that accepted the database when it opened and those the host added
// later with an init string. Every calculator result gets a result id of its
// own (4242000 upwards, never reused), is announced in the database's
// metadata like a result of the file, and, when a state loads, a request
// for it is turned into the native results it needs plus a planned run.
//
// Entries keep the order in which they were added. Ids are handed out in
// that same order and re-creating keeps an entry's id, so the entries stay
// sorted by result id: lookups by id search them by halves.

#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROIntArray.h"
#include "DataModel/KROResultCalculator.h"
#include "Foundation/KROResultIDArray.h"
#include "Foundation/KROString.h"
#include "zvlLogger.h"
#include "zvlObject.h"
#include "zvlRef.h"

#include <cstddef>
#include <vector>

class KRDatabaseMetaData;
class KRResultCalculatorRegistry;
class KRStateSpec;

class KRResultCalculatorManager : public zvl::Object
{
public:
    struct CalcEntry
    {
        int resultId = -1;
        zvl::ref<KRResultCalculator> calculator;
        // The requested id string, or the calculator's own for calculators
        // that accepted the database on population.
        KRString resultIdString;
    };

    // One planned run: the calculator and the result it must produce.
    struct CalculatorInvokation
    {
        zvl::cref<KRResultCalculator> calculator;
        KRResultID resultId;
    };

    // The native results a state request needs once calculated results are
    // replaced by their inputs.
    struct ResutIds
    {
        KRResultIDArray scalarIds;
        KRResultIDArray vectorIds;
        KRResultIDArray tensorIds;
        KRIntArray displacementIds;
    };

    static constexpr int FIRST_RESULT_ID = 4242000;

    KRResultCalculatorManager();
    ~KRResultCalculatorManager() override;

    // Replaces the entries by one per registered calculator that accepts the
    // metadata, in registry order; the id numbering continues.
    void populateWithCompatibleResultCalculators(KRResultCalculatorRegistry const& registry,
                                                 KRDatabaseMetaData const& metaData);
    // Adds an entry for the registered calculator with that id, initialised
    // with the init string. False, with the entries unchanged, when the
    // registry lacks the id, the calculator refuses (its reason, if any, in
    // the message) or it names another result id string.
    [[nodiscard]] bool addInitStringCalculator(KRString const& calculatorId, KRString const& resultIdString,
                                               KRString const& initString, KRResultCalculatorRegistry const& registry,
                                               KRDatabaseMetaData const& metaData, KRString* errorMessage);
    // Replaces the calculator of the entry with that calculator id and
    // result id string by a new one initialised with the init string; the
    // entry keeps its result id.
    [[nodiscard]] bool recreateInitStringCalculator(KRString const& calculatorId, KRString const& resultIdString,
                                                    KRString const& initString,
                                                    KRResultCalculatorRegistry const& registry,
                                                    KRDatabaseMetaData const& metaData, KRString* errorMessage);
    // Removes the first such entry; false when none matched.
    [[nodiscard]] bool deleteResultCalculator(KRString const& calculatorId, KRString const& resultIdString);

    // One result info per entry, overwriting the info with that id in the
    // list of its kind or appended there and listed in every state info that
    // has a list of that kind.
    void contributeResultInfoToMetaData(KRDatabaseMetaData* metaData) const;

    size_t calculatorCount() const { return m_calculatorArr.size(); }
    // No reference is taken for the caller; null outside the range.
    KRResultCalculator* calculator(size_t index);
    KRResultCalculator const* calculator(size_t index) const;
    // The largest size_t value when no entry produces the id.
    size_t indexOfCalculatorForResultId(int resultId) const;

    // Splits the request's scalar, vector, tensor and displacement ids: ids
    // that no calculator produces go to the native lists as they are; each
    // calculator that produces a requested id adds its inputs once (section
    // -1) and one run, runs in entry order. Appends to both outputs.
    void determineRequiredNativeResultsAndCalculators(
        KRStateSpec const& stateSpec, KRResultCalculatorManager::ResutIds* allRequiredNativeResultIds,
        std::vector<KRResultCalculatorManager::CalculatorInvokation>* requiredCalculators) const;

private:
    [[nodiscard]] bool hasValidOutput(KRResultCalculator const& calculator) const;
    // The calculator refused: logs why; the error level is used for a
    // refusal with a message.
    void logRefusal(KRString const& calculatorId, KRString const& message, zvl::Logger::Level errorLevel,
                    zvl::CodeLocation const& location) const;
    // Info message with the placeholders calculator id, output name and
    // result id string.
    void logEntryChange(const char* format, KRString const& calculatorId, KRResultCalculator const& calc,
                        KRString const& resultIdString, zvl::CodeLocation const& location) const;
    // The output id string check of the init-string calculators.
    [[nodiscard]] bool keepsResultIdString(KRString const& calculatorId, KRResultCalculator const& calculator,
                                           KRString const& resultIdString, zvl::CodeLocation const& location) const;

    std::vector<CalcEntry> m_calculatorArr;
    zvl::ref<zvl::Logger> m_logger;
    int m_nextResultId;
};
