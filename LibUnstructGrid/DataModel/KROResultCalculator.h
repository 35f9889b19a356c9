#pragma once

// KRResultCalculator: what a result calculator must answer to derive one new
// result (a scalar, vector, tensor or displacement) from results a database
// already offers; KRResultCalculatorFactory makes new, uninitialised ones.
// The engine only calls these interfaces; plug-ins implement them.
//
// The contract a calculator keeps:
// - initializeCalculator answers true when it can produce its output from the
//   database's metadata and has fixed its output type, mapping and inputs;
//   false with an empty message when it does not apply to that database (no
//   error); false with a message when initialisation failed for that reason.
// - After a successful initialisation its output type is scalar, vector,
//   tensor or displacement, its mapping is not the unknown one, and it has at
//   least one input, each of one of those four types.
// - calculateResultForModel adds the result to the model under the given id,
//   replacing a result of that id; true when a result was added.

#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROString.h"
#include "zvlObject.h"
#include "zvlRef.h"

#include <cstddef>

class KRDatabaseMetaData;
class KRDataFEMModel;
class KRResultCalculatorParams;
class KRResultID;

class KRResultCalculator : public zvl::Object
{
public:
    // One input result: its kind and its id in the database's metadata.
    struct InputResultSpec
    {
        KRFEMResultType resultType;
        int resultId;
    };

    ~KRResultCalculator() override;

    // The error message pointer is never null.
    [[nodiscard]] virtual bool initializeCalculator(const KRDatabaseMetaData& metaData, const KRString& initString,
                                                    const KRString& resultIdString, KRString* errorMessage) = 0;
    // The id its factory is registered under.
    virtual KRString calculatorIdString() const = 0;
    virtual KRString outputResultName() const = 0;
    virtual KRFEMResultType outputResultType() const = 0;
    // May be blank.
    virtual KRString outputResultIdString() const = 0;
    virtual KRFEMResultMappingType resultMapping() const = 0;
    virtual size_t inputResultCount() const = 0;
    // The index is below inputResultCount().
    virtual InputResultSpec inputResultSpec(size_t index) const = 0;
    virtual void getCalculatorParams(KRResultCalculatorParams* params) const = 0;
    // False when the settings are refused.
    [[nodiscard]] virtual bool setCalculatorParams(KRResultCalculatorParams const& params) = 0;
    // The flag asks for node-averaged input values.
    [[nodiscard]] virtual bool calculateResultForModel(const KRResultID& resultId, bool nodeAveraged,
                                                       KRDataFEMModel* model) const = 0;
};

class KRResultCalculatorFactory : public zvl::Object
{
public:
    ~KRResultCalculatorFactory() override;

    // A new calculator, not yet initialised.
    virtual zvl::ref<KRResultCalculator> createNewCalculatorInstance() const = 0;
};
