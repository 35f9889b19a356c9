#pragma once

// Declares the arguments of a custom result (their number and kinds) and
// computes the result for one state. The default generate applies the
// generator's CustomResultFunction item by item over every part of every
// geometry; a derived generator whose output is no per-item formula can use
// the protected helpers for the same argument collection and output
// allocation, called in the order generate calls them.

#include "qlnUgEnums.h"

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class CustomResultFunction;
class CustomResultGeneratorPrivate;
class DataResultDisplacement;
class DataResultGroup;
class DataResultScalar;
class DataResultSymmetricTensor;
class DataResultVector;
class DataSource;
class DataState;
class ResultInfo;

class CustomResultGenerator : public qln::RefCountedObject
{
public:
    // argCount arguments, each of any kind (ANY_RESULT_TYPE), no function.
    explicit CustomResultGenerator(size_t argCount);
    // Declares the largest argument count but no argument kinds: no
    // argument list is accepted.
    CustomResultGenerator();
    ~CustomResultGenerator() override;

    // Equal kinds, equal counts and the very same function (or none).
    bool operator==(const CustomResultGenerator& other) const;
    bool operator!=(const CustomResultGenerator& other) const { return !(*this == other); }

    size_t argumentCount() const;
    // Only indices of declared argument kinds are read or written: an index
    // past them is refused (UNKNOWN_RESULT_TYPE, nothing set).
    ResultType argumentType(size_t index) const;
    void setArgumentType(size_t index, ResultType type);

    // Shares the function (null clears it).
    void setFunction(CustomResultFunction* function);
    CustomResultFunction* function() const;
    [[nodiscard]] bool hasFunction() const;

    // Computes the custom result info for the state from its arguments and
    // writes it into the state's result groups. True on success.
    [[nodiscard]] virtual bool generate(const DataSource* dataSource, const ResultInfo& info,
                                        const std::vector<ResultInfo>& arguments, DataState* state) const;

protected:
    // One slot per argument; only the slot of the argument's kind is set.
    struct InputDataResults
    {
        std::vector<const DataResultScalar*> scalars;
        std::vector<const DataResultVector*> vectors;
        std::vector<const DataResultDisplacement*> displacements;
        std::vector<const DataResultSymmetricTensor*> symmetricTensors;
    };

    // The arguments' values in one part: null, 0, 0 where an argument has none.
    struct InputValueData
    {
        std::vector<const double*> valuePointers;
        std::vector<size_t> dimensions;
        std::vector<size_t> counts;
    };

    // Exactly one is set once the output result is found or made.
    struct OutputDataResult
    {
        DataResultScalar* scalar = nullptr;
        DataResultVector* vector = nullptr;
        DataResultDisplacement* displacement = nullptr;
        DataResultSymmetricTensor* symmetricTensor = nullptr;
    };

    // The output part's values; a null pointer when nothing is computed.
    struct OutputValueData
    {
        double* valuePointer = nullptr;
        size_t dimension = 0;
        size_t count = 0;
    };

    [[nodiscard]] bool checkArguments(const std::vector<ResultInfo>& arguments) const;
    [[nodiscard]] bool computeCustomArguments(const DataSource* dataSource, const std::vector<ResultInfo>& arguments,
                                              DataState* state) const;
    [[nodiscard]] bool gatherInputDataResults(const DataResultGroup* group, const std::vector<ResultInfo>& arguments,
                                              size_t partCount, InputDataResults* inputDataResults) const;
    [[nodiscard]] bool gatherInputValuePointers(const std::vector<ResultInfo>& arguments, size_t partIndex,
                                                const InputDataResults& inputDataResults,
                                                InputValueData* inputValueData) const;
    [[nodiscard]] bool getOuputDataResult(DataResultGroup* group, const ResultInfo& info,
                                          OutputDataResult* outputDataResult) const;
    [[nodiscard]] bool getOutputValuePointer(size_t partIndex, const OutputDataResult& outputDataResult,
                                             const InputValueData& inputValueData, size_t itemCount,
                                             OutputValueData* outputValueData) const;

private:
    CustomResultGenerator(const CustomResultGenerator&) = delete;
    CustomResultGenerator& operator=(const CustomResultGenerator&) = delete;

    friend class CustomResultGeneratorAccess;
    qln::internal::PimplPointerHolder<CustomResultGeneratorPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
