// The whole-result generators share one walk over the geometries and parts
// of a state (WholeResultWalk): it finds the argument and output results of
// each geometry through the base generator's helpers, sizes each output
// part once and hands the part's raw input and output values to the
// generator's own pass. Each pass reads and writes the contiguous value
// arrays directly; the node lists are read from the element block's
// connectivity and start arrays, not copied per element. The only extra
// storage is the node-to-element counter per node, one array reused for
// every part.
//
// A displacement argument holds displaced positions; the minimum, maximum
// and average are those of its displacements (displaced position - node
// position), taken block by block through one buffer, and a displacement
// output holds position + the value. A displacement has no mean over an
// element's nodes that is a displacement of the element (an element has
// no position), so neither conversion takes one.
//
// Node indices, element starts and item counts come from files or hosts:
// a node list that does not fit the connectivity counts as empty, and a
// node beyond the argument's values (node to element) leaves that element
// undefined, a node beyond the part's nodes or an element beyond the
// argument's values (element to node) adds nothing, so no pass reads or
// writes outside the arrays even when the data breaks the model's rules.

#include "ResultOperators/qlnAppResultGenerators_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgCustomResultGenerator_p.h"
#include "qlnUgDataElements.h"
#include "qlnUgDataElements_p.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataState.h"
#include "qlnUgResultInfo.h"

#include "DataModel/KRODataFEMElements.h"

#include "zvlConstants.h"

#include <algorithm>
#include <cfloat>

namespace qln {
namespace app {

namespace {

constexpr double kGeneratorUndefined = zvl::UNDEFINED_DOUBLE;
// Items of a displacement told from their positions at a time: 24 KB of
// displacements, in the first-level cache when the figures take them.
constexpr size_t kDisplacementBlock = 1024;

// The connectivity of a part's elements as the engine stores it: element e
// lists nodes[starts[e]] up to the next element's start (the end of the
// connectivity for the last element).
struct NodeLists
{
    const int* starts = nullptr;
    const int* nodes = nullptr;
    size_t elementCount = 0;
    size_t nodeEntryCount = 0;

    explicit NodeLists(const qln::ug::DataPart& part)
    {
        const qln::ug::DataElements* elements = part.elements();
        const KRDataFEMElements* kr = elements ? elements->m_pimpl->krElements() : nullptr;
        if (!kr || kr->GetNumElements() <= 0) return;
        starts = kr->GetElementStartsPtr();
        nodes = kr->GetElementNodes().GetDataPtr();
        elementCount = static_cast<size_t>(kr->GetNumElements());
        nodeEntryCount = static_cast<size_t>(std::max(0, kr->GetElementNodes().GetNumItems()));
    }

    // The entries [*begin, *end) of element e; false (an empty list) when
    // they do not fit the connectivity.
    bool range(size_t e, size_t* begin, size_t* end) const
    {
        const int first = starts[e];
        const int next = e + 1 < elementCount ? starts[e + 1] : static_cast<int>(nodeEntryCount);
        if (first < 0 || next <= first || static_cast<size_t>(next) > nodeEntryCount) return false;
        *begin = static_cast<size_t>(first);
        *end = static_cast<size_t>(next);
        return true;
    }
};

// Each element's mean over its node list (Dim components per item). The
// sums are kept in registers: the output may not be read back per entry.
template <size_t Dim>
void averageNodesToElements(const NodeLists& lists, const double* in, size_t inCount, double* out, size_t outCount)
{
    const size_t computed = std::min(outCount, lists.elementCount);
    for (size_t e = 0; e < computed; ++e)
    {
        double* o = out + e * Dim;
        size_t begin = 0, end = 0;
        bool defined = lists.range(e, &begin, &end);
        double sum[Dim];
        for (size_t c = 0; c < Dim; ++c) sum[c] = 0.0;
        for (size_t k = begin; defined && k < end; ++k)
        {
            const size_t node = static_cast<unsigned int>(lists.nodes[k]);
            if (node >= inCount)
            {
                defined = false;
                break;
            }
            const double* v = in + node * Dim;
            for (size_t c = 0; c < Dim; ++c) sum[c] += v[c];
        }
        const double n = static_cast<double>(end - begin);
        for (size_t c = 0; c < Dim; ++c) o[c] = defined ? sum[c] / n : kGeneratorUndefined;
    }
    // Elements the connectivity does not hold have no node list.
    std::fill(out + computed * Dim, out + outCount * Dim, kGeneratorUndefined);
}

template <size_t Dim>
void averageElementsToNodes(const NodeLists& lists, const double* in, size_t inCount, double* out, size_t nodeCount,
                            std::vector<double>& counters)
{
    const size_t dim = Dim;
    counters.assign(nodeCount, 0.0);
    std::fill(out, out + nodeCount * dim, 0.0);
    const size_t elements = std::min(inCount, lists.elementCount);
    for (size_t e = 0; e < elements; ++e)
    {
        size_t begin = 0, end = 0;
        if (!lists.range(e, &begin, &end)) continue;
        const double* v = in + e * dim;
        for (size_t k = begin; k < end; ++k)
        {
            const size_t node = static_cast<unsigned int>(lists.nodes[k]);
            if (node >= nodeCount) continue;
            counters[node] += 1.0;
            double* o = out + node * dim;
            for (size_t c = 0; c < dim; ++c) o[c] += v[c];
        }
    }
    for (size_t node = 0; node < nodeCount; ++node)
    {
        const double n = counters[node];
        if (n == 0.0) continue;
        double* o = out + node * dim;
        for (size_t c = 0; c < dim; ++c) o[c] /= n;
    }
}

// The running figures of the minimum, maximum and average generator; the
// undefined value is passed over, every other value counts (NaN too).
struct ValueStatistics
{
    double minimum = DBL_MAX;
    double maximum = -DBL_MAX;
    double sum = 0.0;
    size_t count = 0;

    // Kept out of line: inlined into the walk, the compiler left the sum in
    // memory, which made the pass several times slower.
    [[gnu::noinline]] void take(const double* values, size_t n)
    {
        double lo = minimum, hi = maximum, s = sum;
        size_t taken = count;
        // Without branches: an undefined value leaves the figures as they
        // are (adding 0.0 to a sum that starts at 0.0 changes nothing).
        for (size_t i = 0; i < n; ++i)
        {
            const double v = values[i];
            const bool take = v != kGeneratorUndefined;
            const double lower = lo < v ? lo : v;
            const double upper = v < hi ? hi : v;
            lo = take ? lower : lo;
            hi = take ? upper : hi;
            s += take ? v : 0.0;
            taken += take ? 1 : 0;
        }
        minimum = lo;
        maximum = hi;
        sum = s;
        count = taken;
    }

    double value(int operation) const
    {
        switch (operation)
        {
            case MinMaxAvgValueResultGenerator::MINIMUM: return minimum;
            case MinMaxAvgValueResultGenerator::MAXIMUM: return maximum;
            default: return count > 0 ? sum / static_cast<double>(count) : 0.0;
        }
    }
};

} // namespace

// The traversal the three generators share; a friend of each, so that it
// calls their base's argument and output helpers.
class WholeResultWalk
{
public:
    // The checks before the generator's own: given state and source,
    // arguments of the declared count and kinds, custom arguments computed,
    // a directory.
    template <class Generator>
    static bool begin(const Generator& generator, const qln::ug::DataSource* dataSource,
                      const std::vector<qln::ug::ResultInfo>& arguments, qln::ug::DataState* state)
    {
        if (!QLNUG_CHECK_AS(state, "state", nullptr)) return false;
        if (!QLNUG_CHECK_AS(dataSource, "dataSource", nullptr)) return false;
        if (!generator.checkArguments(arguments)) return false;
        if (!generator.computeCustomArguments(dataSource, arguments, state)) return false;
        if (!QLNUG_CHECK_AS(dataSource->directory(), "directory", nullptr)) return false;
        return !arguments.empty();
    }

    // Every part of every geometry: itemCount(part, input) sizes the
    // output part, pass(part, input, output) fills it when the inputs are
    // complete (false ends the generation with false). compareCounts
    // refuses arguments of unequal item counts; updateRange refreshes a
    // scalar output part's range afterwards.
    template <class Generator, class ItemCount, class Pass>
    static bool parts(const Generator& generator, const qln::ug::ResultInfo& result,
                      const std::vector<qln::ug::ResultInfo>& arguments, qln::ug::DataState* state,
                      bool compareCounts, bool updateRange, ItemCount itemCount, Pass pass)
    {
        typename Generator::InputDataResults inputResults;
        typename Generator::InputValueData input;
        typename Generator::OutputDataResult output;
        typename Generator::OutputValueData outputValues;
        const size_t argCount = arguments.size();
        for (size_t g = 0; g < state->geometryCount(); ++g)
        {
            const qln::ug::DataGeometry* geo = state->geometry(g);
            if (!QLNUG_CHECK_AS(geo, "geo", nullptr)) return false;
            const size_t partCount = geo->partCount();
            qln::ug::DataResultGroup* group = state->results(geo);
            if (!QLNUG_CHECK_AS(group, "group", nullptr)) return false;
            if (!generator.gatherInputDataResults(group, arguments, partCount, &inputResults)) return false;
            if (!generator.getOuputDataResult(group, result, &output)) return false;
            for (size_t p = 0; p < partCount; ++p)
            {
                const qln::ug::DataPart* geoPart = geo->part(p);
                if (!QLNUG_CHECK_AS(geoPart, "geoPart", nullptr)) return false;
                // Always true; what it gathered is checked next.
                static_cast<void>(generator.gatherInputValuePointers(arguments, p, inputResults, &input));
                if (!QLNUG_CHECK_AS(input.counts.size() == argCount, "inputValueData.counts.size() == argCount",
                                    nullptr))
                    return false;
                if (compareCounts)
                    for (size_t j = 1; j < argCount; ++j)
                        if (input.counts[j] != input.counts[0]) return false;
                if (!generator.getOutputValuePointer(p, output, input, itemCount(*geoPart, input), &outputValues))
                    return false;
                if (outputValues.valuePointer && !pass(*geoPart, input, outputValues)) return false;
                if (updateRange && output.scalar && p < output.scalar->partCount())
                    if (qln::ug::DataPartScalar* part = output.scalar->part(p)) part->updateMinMax();
            }
        }
        return true;
    }
};

NodeToElementResultGenerator::~NodeToElementResultGenerator() = default;
ElementToNodeResultGenerator::~ElementToNodeResultGenerator() = default;
MinMaxAvgValueResultGenerator::~MinMaxAvgValueResultGenerator() = default;

bool NodeToElementResultGenerator::generate(const qln::ug::DataSource* dataSource, const qln::ug::ResultInfo& result,
                                            const std::vector<qln::ug::ResultInfo>& arguments,
                                            qln::ug::DataState* state) const
{
    if (!WholeResultWalk::begin(*this, dataSource, arguments, state)) return false;
    const qln::ug::ResultInfo& argInfo = arguments[0];
    if (argInfo.type() == qln::ug::DISPLACEMENT) return false;
    QLNUG_CHECK_AS(argInfo.resultMapping() == qln::ug::PER_NODE, "argInfo.resultMapping() == PER_NODE",
                   "Node to element conversion is only valid from node-mapped results");
    QLNUG_CHECK_AS(result.resultMapping() == qln::ug::PER_ELEMENT, "result.resultMapping() == PER_ELEMENT",
                   "Node to element conversion is only valid to element-mapped results");
    // Items of another kind have another component count: no mean exists.
    if (!QLNUG_CHECK_AS(result.type() == argInfo.type(), "result.type() == argInfo.type()",
                        "Node to element conversion is only valid if input and output have the same result type "
                        "(scalar, vector, displacement or symmetric tensor)"))
        return false;

    const auto elementCount = [](const qln::ug::DataPart& part, const InputValueData&) {
        return part.elements() ? part.elements()->elementCount() : size_t(0);
    };
    const auto pass = [](const qln::ug::DataPart& part, const InputValueData& in, const OutputValueData& out) {
        const NodeLists lists(part);
        const double* values = in.valuePointers[0];
        const size_t inCount = in.counts[0];
        // The output has the argument's kind: 1, 3 or 6 components.
        switch (out.dimension)
        {
            case 1: averageNodesToElements<1>(lists, values, inCount, out.valuePointer, out.count); break;
            case 3: averageNodesToElements<3>(lists, values, inCount, out.valuePointer, out.count); break;
            case 6: averageNodesToElements<6>(lists, values, inCount, out.valuePointer, out.count); break;
            default: break;
        }
        return true;
    };
    return WholeResultWalk::parts(*this, result, arguments, state, true, true, elementCount, pass);
}

bool ElementToNodeResultGenerator::generate(const qln::ug::DataSource* dataSource, const qln::ug::ResultInfo& result,
                                            const std::vector<qln::ug::ResultInfo>& arguments,
                                            qln::ug::DataState* state) const
{
    if (!WholeResultWalk::begin(*this, dataSource, arguments, state)) return false;
    const qln::ug::ResultInfo& argInfo = arguments[0];
    if (argInfo.type() == qln::ug::DISPLACEMENT) return false;
    QLNUG_CHECK_AS(argInfo.resultMapping() == qln::ug::PER_ELEMENT, "argInfo.resultMapping() == PER_ELEMENT",
                   "Element to node conversion is only valid from element-mapped results");
    QLNUG_CHECK_AS(result.resultMapping() == qln::ug::PER_NODE, "result.resultMapping() == PER_NODE",
                   "Element to node conversion is only valid to node-mapped results");
    if (!QLNUG_CHECK_AS(result.type() == argInfo.type(), "result.type() == argInfo.type()",
                        "Element to node conversion is only valid if input and output have the same result type "
                        "(scalar, vector, displacement or symmetric tensor)"))
        return false;

    std::vector<double> counters;
    const auto nodeCount = [](const qln::ug::DataPart& part, const InputValueData&) {
        return part.nodes() ? part.nodes()->nodeCount() : size_t(0);
    };
    const auto pass = [&counters](const qln::ug::DataPart& part, const InputValueData& in,
                                  const OutputValueData& out) {
        const NodeLists lists(part);
        const double* values = in.valuePointers[0];
        const size_t inCount = in.counts[0];
        switch (out.dimension)
        {
            case 1: averageElementsToNodes<1>(lists, values, inCount, out.valuePointer, out.count, counters); break;
            case 3: averageElementsToNodes<3>(lists, values, inCount, out.valuePointer, out.count, counters); break;
            case 6: averageElementsToNodes<6>(lists, values, inCount, out.valuePointer, out.count, counters); break;
            default: break;
        }
        return true;
    };
    return WholeResultWalk::parts(*this, result, arguments, state, true, true, nodeCount, pass);
}

bool MinMaxAvgValueResultGenerator::generate(const qln::ug::DataSource* dataSource, const qln::ug::ResultInfo& result,
                                             const std::vector<qln::ug::ResultInfo>& arguments,
                                             qln::ug::DataState* state) const
{
    if (!WholeResultWalk::begin(*this, dataSource, arguments, state)) return false;
    const qln::ug::ResultInfo& argInfo = arguments[0];
    // Only the first argument is read, and the output has one item per
    // item of it whatever the kinds, so the walk stays in bounds after any
    // of these.
    QLNUG_CHECK_AS(arguments.size() == 1, "argCount == 1",
                   "Computation of min, max or average value only accepts one argument.");
    QLNUG_CHECK_AS(result.type() == argInfo.type(), "result.type() == argInfo.type()",
                   "Computation of min, max or average value  is only valid if input and output have the same result "
                   "type (scalar, vector, displacement or symmetric tensor)");
    QLNUG_CHECK_AS(result.resultMapping() == argInfo.resultMapping(),
                   "result.resultMapping() == argInfo.resultMapping()",
                   "Computation of min, max or average value is only valid if input and output have the same mapping");

    const auto inputCount = [](const qln::ug::DataPart&, const InputValueData& in) { return in.counts[0]; };
    const int operation = m_operation;
    const bool displacementInput = argInfo.type() == qln::ug::DISPLACEMENT;
    const bool displacementOutput = result.type() == qln::ug::DISPLACEMENT;
    // The part's values, or a displacement's displacements, into the
    // figures; false when the part has no node per displacement.
    std::vector<double> offsets(displacementInput ? 3 * kDisplacementBlock : 0);
    const auto take = [&](const qln::ug::DataPart& part, const InputValueData& in, ValueStatistics* figures) {
        const size_t count = in.counts[0];
        if (!displacementInput)
        {
            figures->take(in.valuePointers[0], count * in.dimensions[0]);
            return true;
        }
        const double* nodes = qln::ug::ugCustomNodePositions(&part, count);
        if (!nodes) return false;
        for (size_t first = 0; first < count; first += kDisplacementBlock)
        {
            const size_t values = 3 * (std::min(count, first + kDisplacementBlock) - first);
            qln::ug::ugCustomDisplacements(in.valuePointers[0] + 3 * first, nodes + 3 * first, values, offsets.data());
            figures->take(offsets.data(), values);
        }
        return true;
    };
    const auto fill = [displacementOutput](const qln::ug::DataPart& part, const OutputValueData& out, double value) {
        std::fill(out.valuePointer, out.valuePointer + out.count * out.dimension, value);
        if (!displacementOutput) return true;
        const double* nodes = qln::ug::ugCustomNodePositions(&part, out.count);
        if (!nodes) return false;
        qln::ug::ugCustomDisplace(out.valuePointer, nodes, 3 * out.count);
        return true;
    };
    if (m_perPart)
    {
        const auto perPart = [&](const qln::ug::DataPart& part, const InputValueData& in, const OutputValueData& out) {
            ValueStatistics figures;
            return take(part, in, &figures) && fill(part, out, figures.value(operation));
        };
        return WholeResultWalk::parts(*this, result, arguments, state, true, true, inputCount, perPart);
    }

    ValueStatistics whole;
    const auto gather = [&](const qln::ug::DataPart& part, const InputValueData& in, const OutputValueData&) {
        return take(part, in, &whole);
    };
    if (!WholeResultWalk::parts(*this, result, arguments, state, true, false, inputCount, gather)) return false;
    const double value = whole.value(operation);
    const auto write = [&](const qln::ug::DataPart& part, const InputValueData&, const OutputValueData& out) {
        return fill(part, out, value);
    };
    return WholeResultWalk::parts(*this, result, arguments, state, false, true, inputCount, write);
}

} // namespace app
} // namespace qln
