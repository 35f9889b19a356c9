#pragma once

// The engine's result calculator over one plug-in calculator: it shows the
// plug-in the database's scalar and vector results, keeps the plug-in's
// metadata and inputs, and computes the output result of a model part by
// part, one plug-in call per value. The factory makes one per database for
// one calculator of the plug-in manager.

#include "DataModel/KROResultCalculator.h"
#include "kvcalCalculatorMetaData.h"

#include "zvlLogger.h"
#include "zvlRef.h"

#include <cstddef>
#include <string>
#include <vector>

class KRDataScalarResult;
class KRDataVectorResult;

namespace kvcal {
class CalculatorInstance;
class PluginManager;
}

class PluginResultCalculator : public KRResultCalculator
{
public:
    // Takes ownership of the instance, which must be given.
    explicit PluginResultCalculator(kvcal::CalculatorInstance* calculator);
    ~PluginResultCalculator() override;

    bool initializeCalculator(const KRDatabaseMetaData& metaData, const KRString& initString,
                              const KRString& resultIdString, KRString* errorMessage) override;
    KRString calculatorIdString() const override;
    KRString outputResultName() const override;
    KRFEMResultType outputResultType() const override;
    KRString outputResultIdString() const override;
    KRFEMResultMappingType resultMapping() const override { return m_resultMapping; }
    size_t inputResultCount() const override { return m_inputResultSpecArr.size(); }
    InputResultSpec inputResultSpec(size_t index) const override;
    void getCalculatorParams(KRResultCalculatorParams* params) const override;
    bool setCalculatorParams(const KRResultCalculatorParams& params) override;
    bool calculateResultForModel(const KRResultID& resultId, bool nodeAveraged, KRDataFEMModel* model) const override;

private:
    // The output values of every part; false (nothing added) when a
    // precondition fails.
    bool computeScalarResult(const KRDataFEMModel& model, KRDataScalarResult* result) const;
    bool computeVectorResult(const KRDataFEMModel& model, KRDataVectorResult* result) const;
    // Whether the plug-in threw in a call (the instance then refuses every
    // call); the text is logged when it is first seen.
    bool pluginThrew() const;

    kvcal::CalculatorInstance* m_calculator;
    kvcal::CalculatorMetaData m_calcMetaData;
    bool m_initOk;
    KRFEMResultMappingType m_resultMapping;
    std::vector<InputResultSpec> m_inputResultSpecArr;
    zvl::ref<zvl::Logger> m_logger;
    mutable bool m_throwLogged = false;
};

class PluginResultCalculatorFactory : public KRResultCalculatorFactory
{
public:
    // The index must be below the manager's calculator count.
    PluginResultCalculatorFactory(kvcal::PluginManager* manager, size_t calculatorIndex);
    ~PluginResultCalculatorFactory() override;

    // Null when the plug-in's create function gives no calculator: no
    // engine calculator is built over a missing one.
    zvl::ref<KRResultCalculator> createNewCalculatorInstance() const override;

private:
    kvcal::PluginManager* m_pluginManager;
    size_t m_calculatorIndex;
    // The id the index named when the factory was made: after the manager
    // shut down, the index may name another calculator or none.
    std::string m_calculatorId;
};
