// The default generation of a custom result and the helpers it shares with
// derived generators: the arguments are found once per geometry in the
// state's result group, their value pointers once per part, and the
// function runs item after item on raw pointers into the part results, with
// one reused list of argument pointers and each output part sized once.
//
// The result operators' generators hand a displacement argument to the
// function as what a displacement's components are, d = displaced position -
// node position, and store a displacement output's d as position + d (the
// displaced positions a displacement result holds): block by block, in a
// buffer of one block per displacement argument, with the part's node
// positions read once per part.
//
// The item loop is the hot path: a call per item is the price of the
// function, so nothing else may cost much. The argument cursors and the
// output pointer live in registers (one and two arguments have loops of
// their own; the list the function reads is only written, never read
// back), and a scalar output is measured for its range block by block,
// right after a block of items is computed, while the values are still in
// the first-level cache: no second pass over the part's values in memory.

#include "qlnUgCustomResultGenerator_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgCustomResultFunction.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartDisplacement.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataPartScalar_p.h"
#include "qlnUgDataPartSymmetricTensor.h"
#include "qlnUgDataPartVector.h"
#include "qlnUgDataResultDisplacement_p.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar_p.h"
#include "qlnUgDataResultSymmetricTensor_p.h"
#include "qlnUgDataResultVector_p.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataState.h"
#include "qlnUgResultInfo.h"

#include "qlnConstants.h"
#include "qlnPtrRef.h"

#include "DataModel/KRODataScalarResult.h"
#include "Foundation/KRORange.h"

#include <algorithm>

namespace qln {
namespace ug {

const double* ugCustomNodePositions(const DataPart* part, size_t count)
{
    const DataNodes* nodes = part ? part->nodes() : nullptr;
    return nodes && nodes->nodeCount() == count ? nodes->rawNodesPointer() : nullptr;
}

void ugCustomDisplacements(const double* displaced, const double* nodes, size_t values, double* d)
{
    for (size_t v = 0; v < values; ++v) d[v] = displaced[v] - nodes[v];
}

void ugCustomDisplace(double* displacements, const double* nodes, size_t values)
{
    for (size_t v = 0; v < values; ++v) displacements[v] += nodes[v];
}

namespace {

// Doubles per item of a result kind; 0 for kinds without per-item values.
size_t ugCustomValuesPerItem(ResultType type)
{
    switch (type)
    {
        case SCALAR: return 1;
        case VECTOR:
        case DISPLACEMENT: return 3;
        case SYMMETRIC_TENSOR: return 6;
        default: return 0;
    }
}

template <class TResult>
void ugCustomTakePart(const TResult* result, size_t partIndex, size_t dimension, size_t j,
                      std::vector<const double*>& pointers,
                      std::vector<size_t>& dimensions, std::vector<size_t>& counts)
{
    if (partIndex >= result->partCount()) return;
    const auto* part = result->part(partIndex);
    if (!part) return;
    counts[j] = part->count();
    pointers[j] = part->rawValuePointer();
    dimensions[j] = dimension;
}

// Sizes the output part at partIndex (appending it, or making one for an
// empty slot) and answers its values; null after a refused index.
template <class TResult, class TPart>
double* ugCustomOutputPart(TResult* result, size_t partIndex, size_t itemCount)
{
    const size_t partCount = result->partCount();
    if (!QLNUG_CHECK(partIndex <= partCount, "Invalid index")) return nullptr;
    TPart* part = partIndex < partCount ? result->part(partIndex) : nullptr;
    if (!part)
    {
        // An empty slot left by an earlier generation whose inputs were
        // incomplete gets a part now that they are complete.
        qln::PtrRef<TPart> made = new TPart;
        if (partIndex == partCount)
            result->addPart(made.p());
        else
            result->m_pimpl->setPart(partIndex, made.p());
        part = made.p();
    }
    // A part of the right size is written over as it is: resizing it would
    // recompute its cached range from the values about to be replaced.
    if (part->count() != itemCount) part->resize(itemCount);
    if (part->count() != itemCount) return nullptr;
    return part->rawValuePointer();
}

// Items computed between two measurements of a scalar output's range: 8 KB
// of values, still in the first-level cache when measured.
constexpr size_t kUgCustomItemBlock = 1024;

// The function over items [first, end) of one part for N arguments: the
// cursors stay in registers (the list the function reads is only written),
// and the loop ends at the output's end, so nothing it carries from item to
// item goes through memory. Cursor j starts at item first of argument j,
// whose items are dims[j] doubles apart; the output points at item first.
template <size_t N>
[[gnu::noinline]] void ugCustomComputeFixed(CustomResultFunction* function, std::vector<const double*>& slots,
                          const double* const* starts, const size_t* dims, size_t first, size_t end, double* output,
                          size_t outputDimension)
{
    const double* cursors[N];
    size_t steps[N];
    for (size_t j = 0; j < N; ++j)
    {
        cursors[j] = starts[j] + first * dims[j];
        steps[j] = dims[j];
    }
    const double** slot = slots.data();
    for (double* const outputEnd = output + (end - first) * outputDimension; output != outputEnd;
         output += outputDimension)
    {
        for (size_t j = 0; j < N; ++j) slot[j] = cursors[j];
        // An item the function does not compute keeps what its output
        // holds; the other items still are computed.
        static_cast<void>(function->computeItem(slots, output));
        for (size_t j = 0; j < N; ++j) cursors[j] += steps[j];
    }
}

// The same for any argument count; one and two arguments, the usual ones,
// get loops of their own, each kept out of its caller so that the
// registers are its own.
void ugCustomComputeItems(CustomResultFunction* function, std::vector<const double*>& slots,
                                            const double* const* starts, const size_t* dims, size_t first,
                                            size_t end, double* output, size_t outputDimension)
{
    const size_t argCount = slots.size();
    if (argCount == 1)
        return ugCustomComputeFixed<1>(function, slots, starts, dims, first, end, output, outputDimension);
    if (argCount == 2)
        return ugCustomComputeFixed<2>(function, slots, starts, dims, first, end, output, outputDimension);
    const double** slot = slots.data();
    for (size_t k = first; k < end; ++k, output += outputDimension)
    {
        for (size_t j = 0; j < argCount; ++j) slot[j] = starts[j] + k * dims[j];
        static_cast<void>(function->computeItem(slots, output));
    }
}

// With incomplete inputs the output part stays empty: a part object already
// in the slot is a misuse; past the end an empty slot is appended.
template <class TResult>
void ugCustomEmptyOutputPart(TResult* result, size_t partIndex, const char* text)
{
    if (partIndex < result->partCount())
        QLNUG_CHECK_AS(result->part(partIndex) == nullptr, text, nullptr);
    else
        result->addPart(nullptr);
}

} // namespace

bool CustomResultGenerator::checkArguments(const std::vector<ResultInfo>& arguments) const
{
    if (arguments.size() != argumentCount()) return false;
    for (size_t j = 0; j < arguments.size(); ++j)
    {
        const ResultType declared = argumentType(j);
        if (declared != ANY_RESULT_TYPE && arguments[j].type() != declared) return false;
    }
    return true;
}

bool CustomResultGenerator::computeCustomArguments(const DataSource* dataSource,
                                                   const std::vector<ResultInfo>& arguments, DataState* state) const
{
    for (const ResultInfo& argument : arguments)
    {
        if (!argument.isValid()) return false;
        if (!argument.isCustom()) continue;
        if (!argument.customResultGenerator()->generate(dataSource, argument, argument.customResultArguments(), state))
            return false;
    }
    return true;
}

bool CustomResultGenerator::gatherInputDataResults(const DataResultGroup* group,
                                                   const std::vector<ResultInfo>& arguments, size_t partCount,
                                                   InputDataResults* inputDataResults) const
{
    if (!QLNUG_CHECK(group && inputDataResults, nullptr)) return false;
    const size_t n = arguments.size();
    inputDataResults->scalars.assign(n, nullptr);
    inputDataResults->vectors.assign(n, nullptr);
    inputDataResults->displacements.assign(n, nullptr);
    inputDataResults->symmetricTensors.assign(n, nullptr);
    for (size_t j = 0; j < n; ++j)
    {
        const int id = arguments[j].id();
        size_t found = 0;
        switch (arguments[j].type())
        {
            case SCALAR:
                if ((found = group->scalarIndex(id)) == qln::UNDEFINED_SIZE_T) return false;
                inputDataResults->scalars[j] = group->scalar(found);
                if (!QLNUG_CHECK_AS(inputDataResults->scalars[j], "(*inputDataResults).scalars[j] != NULL", nullptr)) return false;
                if (inputDataResults->scalars[j]->partCount() != partCount) return false;
                break;
            case VECTOR:
                if ((found = group->vectorIndex(id)) == qln::UNDEFINED_SIZE_T) return false;
                inputDataResults->vectors[j] = group->vector(found);
                if (!QLNUG_CHECK_AS(inputDataResults->vectors[j], "(*inputDataResults).vectors[j] != NULL", nullptr)) return false;
                if (inputDataResults->vectors[j]->partCount() != partCount) return false;
                break;
            case DISPLACEMENT:
                if ((found = group->displacementIndex(id)) == qln::UNDEFINED_SIZE_T) return false;
                inputDataResults->displacements[j] = group->displacement(found);
                if (!QLNUG_CHECK_AS(inputDataResults->displacements[j], "(*inputDataResults).displacements[j] != NULL", nullptr))
                    return false;
                if (inputDataResults->displacements[j]->partCount() != partCount) return false;
                break;
            case SYMMETRIC_TENSOR:
                if ((found = group->symmetricTensorIndex(id)) == qln::UNDEFINED_SIZE_T) return false;
                inputDataResults->symmetricTensors[j] = group->symmetricTensor(found);
                if (!QLNUG_CHECK_AS(inputDataResults->symmetricTensors[j], "(*inputDataResults).symmetricTensors[j] != NULL",
                                    nullptr))
                    return false;
                if (inputDataResults->symmetricTensors[j]->partCount() != partCount) return false;
                break;
            default: return false;
        }
    }
    return true;
}

bool CustomResultGenerator::gatherInputValuePointers(const std::vector<ResultInfo>& arguments, size_t partIndex,
                                                     const InputDataResults& in, InputValueData* inputValueData) const
{
    if (!QLNUG_CHECK(inputValueData, nullptr)) return false;
    const size_t n = arguments.size();
    inputValueData->valuePointers.assign(n, nullptr);
    inputValueData->dimensions.assign(n, 0);
    inputValueData->counts.assign(n, 0);
    std::vector<const double*>& pointers = inputValueData->valuePointers;
    std::vector<size_t>& dimensions = inputValueData->dimensions;
    std::vector<size_t>& counts = inputValueData->counts;
    for (size_t j = 0; j < n; ++j)
    {
        switch (arguments[j].type())
        {
            case SCALAR:
                if (QLNUG_CHECK_AS(j < in.scalars.size() && in.scalars[j], "inputDataResults.scalars[j] != NULL", nullptr))
                    ugCustomTakePart(in.scalars[j], partIndex, 1, j, pointers, dimensions, counts);
                break;
            case VECTOR:
                if (QLNUG_CHECK_AS(j < in.vectors.size() && in.vectors[j], "inputDataResults.vectors[j] != NULL", nullptr))
                    ugCustomTakePart(in.vectors[j], partIndex, 3, j, pointers, dimensions, counts);
                break;
            case DISPLACEMENT:
                if (QLNUG_CHECK_AS(j < in.displacements.size() && in.displacements[j],
                                   "inputDataResults.displacements[j] != NULL", nullptr))
                    ugCustomTakePart(in.displacements[j], partIndex, 3, j, pointers, dimensions, counts);
                break;
            case SYMMETRIC_TENSOR:
                if (QLNUG_CHECK_AS(j < in.symmetricTensors.size() && in.symmetricTensors[j],
                                   "inputDataResults.symmetricTensors[j] != NULL", nullptr))
                    ugCustomTakePart(in.symmetricTensors[j], partIndex, 6, j, pointers, dimensions, counts);
                break;
            default: QLNUG_CHECK_AS(false, "0", nullptr); break;
        }
    }
    return true;
}

bool CustomResultGenerator::getOuputDataResult(DataResultGroup* group, const ResultInfo& info,
                                               OutputDataResult* outputDataResult) const
{
    if (!QLNUG_CHECK(group && outputDataResult, nullptr)) return false;
    *outputDataResult = OutputDataResult();
    const int id = info.id();
    switch (info.type())
    {
        case SCALAR:
        {
            size_t index = group->scalarIndex(id);
            if (index == qln::UNDEFINED_SIZE_T)
            {
                group->addScalar(qln::PtrRef<DataResultScalar>(new DataResultScalar(id, info.resultMapping())).p());
                index = group->scalarIndex(id);
            }
            if (index == qln::UNDEFINED_SIZE_T) return false;
            outputDataResult->scalar = group->scalar(index);
            return QLNUG_CHECK_AS(outputDataResult->scalar, "(*outputDataResult).scalar", nullptr);
        }
        case VECTOR:
        {
            size_t index = group->vectorIndex(id);
            if (index == qln::UNDEFINED_SIZE_T)
            {
                group->addVector(qln::PtrRef<DataResultVector>(new DataResultVector(id, info.resultMapping())).p());
                index = group->vectorIndex(id);
            }
            if (index == qln::UNDEFINED_SIZE_T) return false;
            outputDataResult->vector = group->vector(index);
            return QLNUG_CHECK_AS(outputDataResult->vector, "(*outputDataResult).vector", nullptr);
        }
        case DISPLACEMENT:
        {
            size_t index = group->displacementIndex(id);
            if (index == qln::UNDEFINED_SIZE_T)
            {
                group->addDisplacement(qln::PtrRef<DataResultDisplacement>(new DataResultDisplacement(id)).p());
                index = group->displacementIndex(id);
            }
            if (index == qln::UNDEFINED_SIZE_T) return false;
            outputDataResult->displacement = group->displacement(index);
            return QLNUG_CHECK_AS(outputDataResult->displacement, "(*outputDataResult).displacement", nullptr);
        }
        case SYMMETRIC_TENSOR:
        {
            size_t index = group->symmetricTensorIndex(id);
            if (index == qln::UNDEFINED_SIZE_T)
            {
                group->addSymmetricTensor(
                    qln::PtrRef<DataResultSymmetricTensor>(new DataResultSymmetricTensor(id, info.resultMapping())).p());
                index = group->symmetricTensorIndex(id);
            }
            if (index == qln::UNDEFINED_SIZE_T) return false;
            outputDataResult->symmetricTensor = group->symmetricTensor(index);
            return QLNUG_CHECK_AS(outputDataResult->symmetricTensor, "(*outputDataResult).symmetricTensor", nullptr);
        }
        default: return false;
    }
}

bool CustomResultGenerator::getOutputValuePointer(size_t partIndex, const OutputDataResult& out,
                                                  const InputValueData& inputValueData, size_t itemCount,
                                                  OutputValueData* outputValueData) const
{
    if (!QLNUG_CHECK(outputValueData, nullptr)) return false;
    outputValueData->valuePointer = nullptr;
    outputValueData->dimension = 0;
    bool complete = true;
    for (const double* p : inputValueData.valuePointers)
        if (!p) complete = false;

    if (!complete)
    {
        if (out.scalar)
            ugCustomEmptyOutputPart(out.scalar, partIndex, "outputDataResult.scalar->part(partIndex) == NULL");
        else if (out.vector)
            ugCustomEmptyOutputPart(out.vector, partIndex, "outputDataResult.vector->part(partIndex) == NULL");
        else if (out.displacement)
            ugCustomEmptyOutputPart(out.displacement, partIndex, "outputDataResult.displacement->part(partIndex) == NULL");
        else if (out.symmetricTensor)
            ugCustomEmptyOutputPart(out.symmetricTensor, partIndex,
                                    "outputDataResult.symmetricTensor->part(partIndex) == NULL");
        return true;
    }

    outputValueData->count = itemCount;
    double* values = nullptr;
    size_t dimension = 0;
    if (out.scalar)
    {
        values = ugCustomOutputPart<DataResultScalar, DataPartScalar>(out.scalar, partIndex, itemCount);
        dimension = 1;
    }
    else if (out.vector)
    {
        values = ugCustomOutputPart<DataResultVector, DataPartVector>(out.vector, partIndex, itemCount);
        dimension = 3;
    }
    else if (out.displacement)
    {
        values = ugCustomOutputPart<DataResultDisplacement, DataPartDisplacement>(out.displacement, partIndex, itemCount);
        dimension = 3;
    }
    else if (out.symmetricTensor)
    {
        values = ugCustomOutputPart<DataResultSymmetricTensor, DataPartSymmetricTensor>(out.symmetricTensor, partIndex,
                                                                                         itemCount);
        dimension = 6;
    }
    else
    {
        QLNUG_CHECK_AS(false, "0", nullptr);
        return false;
    }
    if (!values) return itemCount == 0;
    outputValueData->valuePointer = values;
    outputValueData->dimension = dimension;
    return true;
}

bool CustomResultGenerator::generate(const DataSource* dataSource, const ResultInfo& info,
                                     const std::vector<ResultInfo>& arguments, DataState* state) const
{
    if (!QLNUG_CHECK(state, nullptr)) return false;
    if (!QLNUG_CHECK(dataSource, nullptr)) return false;
    if (!checkArguments(arguments)) return false;
    if (!computeCustomArguments(dataSource, arguments, state)) return false;
    if (!QLNUG_CHECK_AS(dataSource->directory(), "directory", nullptr)) return false;
    CustomResultFunction* function = m_pimpl->function.p();
    if (!function) return false;

    const size_t outputDimension = ugCustomValuesPerItem(info.type());
    if (outputDimension == 0) return false;
    const size_t argCount = arguments.size();
    std::vector<size_t> inputDimensions(argCount);
    for (size_t j = 0; j < argCount; ++j)
        if ((inputDimensions[j] = ugCustomValuesPerItem(arguments[j].type())) == 0) return false;
    function->setInputDimensions(inputDimensions);
    function->setOutputDimension(outputDimension);

    InputDataResults inputDataResults;
    InputValueData inputValueData;
    OutputDataResult outputDataResult;
    OutputValueData outputValueData;
    // The list the function reads, argument j's pointer at the current item.
    std::vector<const double*> itemInputs(argCount, nullptr);
    const bool offsets = m_pimpl->displacementOffsets;
    bool displacementInputs = false;
    for (const ResultInfo& argument : arguments)
        if (argument.type() == DISPLACEMENT) displacementInputs = true;
    const bool displacementOutput = info.type() == DISPLACEMENT;
    // Argument j's items of the current block, and the displacements of a
    // block of a displacement argument (three doubles an item).
    std::vector<const double*> blockStarts(argCount, nullptr);
    std::vector<double> blockOffsets(offsets && displacementInputs ? argCount * 3 * kUgCustomItemBlock : 0);
    for (size_t g = 0; g < state->geometryCount(); ++g)
    {
        const DataGeometry* geo = state->geometry(g);
        if (!QLNUG_CHECK(geo, nullptr)) return false;
        const size_t partCount = geo->partCount();
        DataResultGroup* group = state->results(geo);
        if (!QLNUG_CHECK(group, nullptr)) return false;
        if (!gatherInputDataResults(group, arguments, partCount, &inputDataResults)) return false;
        if (!getOuputDataResult(group, info, &outputDataResult)) return false;
        for (size_t p = 0; p < partCount; ++p)
        {
            // What it gathered is checked next.
            static_cast<void>(gatherInputValuePointers(arguments, p, inputDataResults, &inputValueData));
            if (!QLNUG_CHECK(inputValueData.counts.size() == argCount, nullptr)) return false;
            const size_t count = argCount > 0 ? inputValueData.counts[0] : 0;
            for (size_t j = 1; j < argCount; ++j)
                if (inputValueData.counts[j] != count) return false;
            if (!getOutputValuePointer(p, outputDataResult, inputValueData, count, &outputValueData)) return false;
            DataPartScalar* scalarPart = outputDataResult.scalar && p < outputDataResult.scalar->partCount()
                                             ? outputDataResult.scalar->part(p)
                                             : nullptr;
            if (outputValueData.valuePointer)
            {
                const double* const* starts = inputValueData.valuePointers.data();
                const size_t* dims = inputValueData.dimensions.data();
                double* output = outputValueData.valuePointer;
                // Displacements are told from positions by the part's nodes,
                // one per item.
                const double* positions = nullptr;
                if (offsets && (displacementInputs || displacementOutput))
                {
                    positions = ugCustomNodePositions(geo->part(p), count);
                    if (!positions) return false;
                }
                // The output part holds count items (fewer than INT_MAX, as
                // sizing it checked), so they index the range record.
                KRRealMinMax range;
                for (size_t first = 0; first < count; first += kUgCustomItemBlock)
                {
                    const size_t end = std::min(count, first + kUgCustomItemBlock);
                    for (size_t j = 0; j < argCount; ++j)
                    {
                        blockStarts[j] = starts[j] + first * dims[j];
                        if (!positions || arguments[j].type() != DISPLACEMENT) continue;
                        double* d = blockOffsets.data() + j * 3 * kUgCustomItemBlock;
                        ugCustomDisplacements(blockStarts[j], positions + 3 * first, 3 * (end - first), d);
                        blockStarts[j] = d;
                    }
                    double* blockOutput = output + first * outputDimension;
                    ugCustomComputeItems(function, itemInputs, blockStarts.data(), dims, 0, end - first, blockOutput,
                                         outputDimension);
                    if (positions && displacementOutput)
                        ugCustomDisplace(blockOutput, positions + 3 * first, 3 * (end - first));
                    if (scalarPart)
                        KRDataPartScalarResult::TrackValues(range, output + first, static_cast<int>(end - first),
                                                            static_cast<int>(first));
                }
                if (scalarPart) scalarPart->m_pimpl->krPart()->TakeMeasuredMinMax(range);
            }
            else if (scalarPart)
            {
                scalarPart->updateMinMax();
            }
        }
    }
    return true;
}

} // namespace ug
} // namespace qln
