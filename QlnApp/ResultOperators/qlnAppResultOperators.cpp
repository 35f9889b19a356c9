// Every operator runs the same steps: its operand tests (each a check
// through the assertion handler), the current model's data source, then a
// new generator with its per-item function or whole-result generator and
// the description that holds it. A refused operand answers an invalid info
// at once, so that no formula is made for a kind without a component count
// and no component beyond a kind's is ever read.
//
// A displacement result holds displaced positions, but its components are
// those of the displacement, displaced position - node position: every
// generator made here computes on the displacements and stores a
// displacement output as displaced positions again ("Z D" is the z of the
// displacement, not the displaced z).

#include "qlnAppResultOperators.h"

#include "ResultOperators/qlnAppResultFunctions_p.h"
#include "ResultOperators/qlnAppResultGenerators_p.h"
#include "qlnAppModels.h"

#include "qlnUgCheck_p.h"
#include "qlnUgCustomResultFunction.h"
#include "qlnUgCustomResultGenerator.h"
#include "qlnUgCustomResultGenerator_p.h"
#include "qlnUgResultInfo.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnPtrRef.h"
#include "qlnStr.h"

#include <vector>

using qln::ug::ResultInfo;

namespace {

// The check macros report these texts as the condition, in place of the expression the code tests.
// For this one the test is hasComponents(), and the text spells out the four kinds for which that
// is true, so a kind added to componentCount() has to be added here too.
const char* const kKindsWithComponents =
    "resultType == SCALAR || resultType == VECTOR || resultType == DISPLACEMENT || resultType == SYMMETRIC_TENSOR";
const char* const kVectorsOrDisplacements = "resultType == VECTOR || resultType == DISPLACEMENT";
const char* const kSameType = "resultType == second.type()";
const char* const kSameMapping = "resultMapping == second.resultMapping()";
// Also the message of unary minus and of the operators that take a constant, multiplication and
// division included. Subtracting two results has a text of its own.
const char* const kCannotAdd =
    "Cannot add results, only scalars, vectors, displacement or symmetric tensors are handled.";

// Doubles per item of a kind; 0 for kinds without values per item.
unsigned long componentCount(qln::ug::ResultType type)
{
    // The count serves twice: hasComponents() turns it into the refusal test, and the
    // component-wise functions are constructed with it. Giving another kind a count here therefore
    // makes the sums, the constant operators, the list operators and the math functions accept it
    // at once.
    switch (type)
    {
        case qln::ug::SCALAR: return 1;
        case qln::ug::VECTOR:
        case qln::ug::DISPLACEMENT: return 3;
        // A symmetric tensor stores each off-diagonal value once, hence 6 and not 9.
        // extractComponent() shows the order: XX, YY, ZZ, XY, YZ, ZX.
        case qln::ug::SYMMETRIC_TENSOR: return 6;
        default: return 0;
    }
}

bool hasComponents(qln::ug::ResultType type)
{
    return componentCount(type) > 0;
}

// The operand tests of two results: the kinds, then the mappings, equal.
bool sameKindAndMapping(const ResultInfo& first, const ResultInfo& second, const char* typeMessage,
                        const char* mappingMessage)
{
    // Differing kinds end the test here, so a pair that differs in kind and in mapping is reported
    // once, for the kind. Equal kinds are required because callers build the function from the
    // first operand alone: a scalar paired with a vector would have counts 1 and 3.
    if (!QLNUG_CHECK_AS(first.type() == second.type(), kSameType, typeMessage)) return false;
    return QLNUG_CHECK_AS(first.resultMapping() == second.resultMapping(), kSameMapping, mappingMessage);
}

// Whether a current model with a data source exists; operators make
// nothing without one.
bool haveCurrentSource()
{
    // Read anew for every operator call. A missing model or source is answered without a report,
    // so an operator with valid operands can return an invalid info silently. The source found is
    // not compared with the operands and not stored in the new info.
    qln::ug::UnstructGridModel* model = qln::app::Models::instance()->current();
    return model && model->dataSource();
}

// The description of a custom result over the arguments: a generator for
// them, each declared of the first argument's kind, with the function.
ResultInfo customResult(qln::ug::ResultType outputType, const qln::Str& name, qln::ug::ResultMapping mapping,
                        std::vector<ResultInfo> arguments, qln::ug::CustomResultFunction* function)
{
    // Callers pass the function straight from new and keep no pointer to it. The reference is
    // taken first so that the function has an owner while the generator is being made; both local
    // references end on return, after the generator has the function and the info has the
    // generator.
    qln::PtrRef<qln::ug::CustomResultFunction> held = function;
    qln::PtrRef<qln::ug::CustomResultGenerator> generator = new qln::ug::CustomResultGenerator(arguments.size());
    // Using the kind of argument 0 for all of them is right because the callers have already
    // established equal kinds: sameKindAndMapping() for two operands, the loop in ofList() for a
    // list. An operator that mixes kinds would have to declare each argument separately.
    for (size_t j = 0; j < arguments.size(); ++j) generator->setArgumentType(j, arguments[0].type());
    generator->setFunction(held.p());
    // This switch implements the rule on displacements given at the top. For a node at z = 10
    // displaced to z = 10.5, the function is to see 0.5; without the flag it would work on
    // positions. It is set for every kind of argument, so callers need not treat displacements
    // specially.
    qln::ug::CustomResultGeneratorAccess::privateOf(*generator).displacementOffsets = true;
    return ResultInfo(outputType, name, mapping, arguments, generator.p());
}

// The same with a whole-result generator of one argument.
ResultInfo wholeResult(const qln::Str& name, qln::ug::ResultMapping mapping, const ResultInfo& first,
                       qln::ug::CustomResultGenerator* generator)
{
    // Held at once for the same reason as the function in customResult(): the caller passes a new
    // generator and keeps nothing. No function is set, because the generators passed here override
    // generate() and compute the whole output themselves.
    qln::PtrRef<qln::ug::CustomResultGenerator> held = generator;
    held->setArgumentType(0, first.type());
    std::vector<ResultInfo> arguments{first};
    // The output keeps the argument's kind, while the mapping comes from the caller. That is how a
    // vector per node becomes a vector per element in toElementsArithmetic().
    return ResultInfo(first.type(), name, mapping, arguments, held.p());
}

qln::Str formatted(double c)
{
    // Text of the constant for the name of the new result: a result P multiplied by 2.5 is named
    // P*2.5.
    return qln::Str("%1").arg(c, 'g', -1);
}

// A result and a constant: the kind test, then the function of the
// operand's component count.
template <class Function>
ResultInfo withConstant(const ResultInfo& first, double c, const char* op)
{
    // Passing this test means the component count below is at least 1. The function is allocated
    // after both tests, so a refusal leaves nothing to release.
    if (!QLNUG_CHECK_AS(hasComponents(first.type()), kKindsWithComponents, kCannotAdd)) return ResultInfo();
    if (!haveCurrentSource()) return ResultInfo();
    // Names are joined without brackets: (A+B)*2 gets the name A+B*2. The name is a label; the
    // structure of the formula is in the arguments, where A+B is itself one custom result.
    return customResult(first.type(), first.name() + qln::Str(op) + formatted(c), first.resultMapping(), {first},
                        new Function(componentCount(first.type()), c));
}

// Two results of one kind that the kind test accepts, combined component
// by component.
template <class Function>
ResultInfo ofTwo(const ResultInfo& first, const ResultInfo& second, const char* op, const char* kindMessage,
                 const char* typeMessage, const char* mappingMessage)
{
    // Testing the first operand is enough here, as the next test requires the second to be of the
    // same kind. For the same reason the output can take its kind, mapping and component count
    // from the first.
    if (!QLNUG_CHECK_AS(hasComponents(first.type()), kKindsWithComponents, kindMessage)) return ResultInfo();
    if (!sameKindAndMapping(first, second, typeMessage, mappingMessage)) return ResultInfo();
    if (!haveCurrentSource()) return ResultInfo();
    return customResult(first.type(), first.name() + qln::Str(op) + second.name(), first.resultMapping(),
                        {first, second}, new Function(componentCount(first.type())));
}

// The average, minimum and maximum of a list of results of one kind.
template <class Function>
ResultInfo ofList(const std::vector<ResultInfo>& arguments, const char* prefix, const char* emptyMessage)
{
    // Has to come before arguments[0] is read. An empty list is the one refusal of this function
    // that is reported; mixed kinds, a kind without components and a missing source give an
    // invalid info without a message.
    if (!QLNUG_CHECK_AS(!arguments.empty(), "arguments.size() > 0", emptyMessage)) return ResultInfo();
    const ResultInfo& first = arguments[0];
    // One function with one component count handles the whole list, so a single entry of another
    // kind refuses all of it. A list with one entry passes.
    for (const ResultInfo& argument : arguments)
        if (argument.type() != first.type()) return ResultInfo();
    // A kind without components has no formula.
    if (!hasComponents(first.type())) return ResultInfo();
    if (!haveCurrentSource()) return ResultInfo();
    // Builds names such as Avg(P,Q,R), with a comma before every entry but the first; a single
    // entry gives Avg(P).
    qln::Str name = qln::Str(prefix) + qln::Str("(");
    for (size_t j = 0; j < arguments.size(); ++j)
    {
        if (j > 0) name += qln::Str(",");
        name += arguments[j].name();
    }
    name += qln::Str(")");
    return customResult(first.type(), name, first.resultMapping(), arguments,
                        new Function(componentCount(first.type())));
}

ResultInfo valueResult(const ResultInfo& first, int operation, bool perPart, const char* name)
{
    // The operand's kind and mapping are not restricted here, and the output keeps both. The
    // extreme or mean of a vector result is therefore again a vector result, with the same number
    // in every component.
    if (!haveCurrentSource()) return ResultInfo();
    // The two variants get different names, minValuePerPart(P) and minValue(P), so both can be
    // listed side by side and still be told apart.
    const qln::Str suffix = perPart ? qln::Str("PerPart(") : qln::Str("(");
    return wholeResult(qln::Str(name) + suffix + first.name() + qln::Str(")"), first.resultMapping(), first,
                       new qln::app::MinMaxAvgValueResultGenerator(1, operation, perPart));
}

} // namespace

ResultInfo operator+(const ResultInfo& first, const ResultInfo& second)
{
    return ofTwo<qln::app::SumFunction>(first, second, "+", kCannotAdd,
                                         "Cannot add results when they are of different types",
                                         "Cannot add results when they have different mappings");
}

ResultInfo operator-(const ResultInfo& first, const ResultInfo& second)
{
    return ofTwo<qln::app::SubtractFunction>(
        first, second, "-", "Cannot subtract results, only scalars, vectors, displacement or symmetric tensors are handled.",
        "Cannot subtract results when they are of different types",
        "Cannot subtract results when they have different mappings");
}

ResultInfo operator-(const ResultInfo& first)
{
    if (!QLNUG_CHECK_AS(hasComponents(first.type()), kKindsWithComponents, kCannotAdd)) return ResultInfo();
    if (!haveCurrentSource()) return ResultInfo();
    return customResult(first.type(), qln::Str("-") + first.name(), first.resultMapping(), {first},
                        new qln::app::OppositeFunction(componentCount(first.type())));
}

ResultInfo operator/(const ResultInfo& first, const ResultInfo& second)
{
    // Only the first operand is tested for being a scalar; the next test extends that to the
    // second. The function needs no component count, since a scalar has one value per item.
    if (!QLNUG_CHECK_AS(first.type() == qln::ug::SCALAR, "resultType == SCALAR",
                        "Cannot divide results, only scalars are handled."))
        return ResultInfo();
    if (!sameKindAndMapping(first, second, "Cannot divide results when they are of different types",
                            "Cannot divide results when they have different mappings"))
        return ResultInfo();
    if (!haveCurrentSource()) return ResultInfo();
    return customResult(qln::ug::SCALAR, first.name() + qln::Str("/") + second.name(), first.resultMapping(),
                        {first, second}, new qln::app::DivisionOfScalars);
}

ResultInfo operator*(const ResultInfo& first, const ResultInfo& second)
{
    const qln::ug::ResultType type = first.type();
    // Symmetric tensors are refused although they have components, which is why hasComponents() is
    // not used. The overload that multiplies by a constant does accept them.
    if (!QLNUG_CHECK_AS(type == qln::ug::SCALAR || type == qln::ug::VECTOR || type == qln::ug::DISPLACEMENT,
                        "resultType == SCALAR || resultType == VECTOR || resultType == DISPLACEMENT",
                        "Cannot multiply results, only scalars, vectors, displacement are handled."))
        return ResultInfo();
    if (!sameKindAndMapping(first, second, "Cannot multiply results when they are of different types",
                            "Cannot multiply results when they have different mappings"))
        return ResultInfo();
    if (!haveCurrentSource()) return ResultInfo();
    // The output is a scalar for each accepted kind: two vectors go in with a count of 3 and one
    // number per item comes out. ofTwo() would give the output the operands' kind, so this
    // operator makes its result itself.
    return customResult(qln::ug::SCALAR, first.name() + qln::Str("*") + second.name(), first.resultMapping(),
                        {first, second}, new qln::app::PerItemProduct(componentCount(type)));
}

// In C++ this operator binds more weakly than + and *, so u ^ v + w means u ^ (v + w). Callers
// need brackets around a cross product that is part of a longer expression.
ResultInfo operator^(const ResultInfo& first, const ResultInfo& second)
{
    // Displacements are refused here, unlike in the product above, although they too have three
    // components.
    if (!QLNUG_CHECK_AS(first.type() == qln::ug::VECTOR, "resultType == VECTOR",
                        "Cannot compute the cross-product of two result. The operator only applies to vectors."))
        return ResultInfo();
    if (!sameKindAndMapping(first, second,
                            "Cannot compute the cross-product of two results when they are of different types",
                            "Cannot multiply results when they have different mappings"))
        return ResultInfo();
    if (!haveCurrentSource()) return ResultInfo();
    return customResult(qln::ug::VECTOR, first.name() + qln::Str("^") + second.name(), first.resultMapping(),
                        {first, second}, new qln::app::CrossProduct);
}

ResultInfo operator*(const ResultInfo& first, double c)
{
    return withConstant<qln::app::MultiplyByConstantFunction>(first, c, "*");
}

ResultInfo operator+(const ResultInfo& first, double c)
{
    return withConstant<qln::app::AddConstantFunction>(first, c, "+");
}

ResultInfo operator-(const ResultInfo& first, double c)
{
    return withConstant<qln::app::SubtractConstantFunction>(first, c, "-");
}

ResultInfo operator/(const ResultInfo& first, double c)
{
    // The constant is not tested: a zero goes into the function and into the name as given.
    return withConstant<qln::app::DivideByConstantFunction>(first, c, "/");
}

ResultInfo extractComponent(const ResultInfo& first, size_t componentIndex)
{
    // Position in these tables is the component index, so their order must follow the order in
    // which the values are stored, and their lengths must agree with the limits 3 and 6 tested
    // below.
    static const char* const s_vectorComponents[] = {"X", "Y", "Z"};
    static const char* const s_tensorComponents[] = {"XX", "YY", "ZZ", "XY", "YZ", "ZX"};
    const qln::ug::ResultType type = first.type();
    const bool tensor = type == qln::ug::SYMMETRIC_TENSOR;
    if (!QLNUG_CHECK_AS(type == qln::ug::VECTOR || type == qln::ug::DISPLACEMENT || tensor,
                        "resultType == VECTOR || resultType == DISPLACEMENT || resultType == SYMMETRIC_TENSOR",
                        "Component extraction is only applicable to vectors, displacements and tensors."))
        return ResultInfo();
    // Comes before the index test, so without a current source a bad index is not reported.
    if (!haveCurrentSource()) return ResultInfo();
    // The conditional evaluates one of the two checks, so at most one message appears. Index 4 is
    // YZ for a tensor and is refused for a vector. The index is unsigned, so a negative number
    // passed by a caller arrives as a huge one and is refused as well.
    const bool inRange = tensor ? QLNUG_CHECK_AS(componentIndex < 6, "componentIndex < 6",
                                                 "Components must be less or equal than 5")
                                : QLNUG_CHECK_AS(componentIndex < 3, "componentIndex < 3",
                                                 "Components must be less or equal than 2");
    if (!inRange) return ResultInfo();
    // Reads the table, so it has to stay below the range test.
    const char* component = tensor ? s_tensorComponents[componentIndex] : s_vectorComponents[componentIndex];
    return customResult(qln::ug::SCALAR, qln::Str(component) + qln::Str(" ") + first.name(), first.resultMapping(),
                        {first}, new qln::app::ExtractComponentFunction(componentIndex));
}

ResultInfo createMathFunctionResult(const ResultInfo& first, qln::app::MathFunctionCallBack* callback)
{
    if (!QLNUG_CHECK_AS(hasComponents(first.type()), kKindsWithComponents,
                        "Cannot apply math function to result, only scalars, vectors, displacement or symmetric "
                        "tensors are handled."))
        return ResultInfo();
    // The result is named after the function and computed by it: without
    // one there is neither.
    if (!QLNUG_CHECK_AS(callback, "callback", "Cannot apply math function to result, no function is given."))
        return ResultInfo();
    if (!haveCurrentSource()) return ResultInfo();
    // For a callback named sqrt and a result P the name is sqrt(P). This function takes no
    // reference to the callback; it hands the pointer on to ApplyMathFunction.
    return customResult(first.type(), callback->functionName() + qln::Str("(") + first.name() + qln::Str(")"),
                        first.resultMapping(), {first},
                        new qln::app::ApplyMathFunction(componentCount(first.type()), callback));
}

ResultInfo l1Norm(const ResultInfo& first)
{
    const qln::ug::ResultType type = first.type();
    if (!QLNUG_CHECK_AS(type == qln::ug::VECTOR || type == qln::ug::DISPLACEMENT, kVectorsOrDisplacements,
                        "L1 norm is only applicable to vectors and displacements."))
        return ResultInfo();
    if (!haveCurrentSource()) return ResultInfo();
    // No count is passed, since both accepted kinds have three components. The name is |U| for a
    // result U, whereas l2Norm() gives All U, so the two norms of one result can be told apart.
    return customResult(qln::ug::SCALAR, qln::Str("|") + first.name() + qln::Str("|"), first.resultMapping(), {first},
                        new qln::app::L1NormFunction);
}

ResultInfo l2Norm(const ResultInfo& first)
{
    const qln::ug::ResultType type = first.type();
    if (!QLNUG_CHECK_AS(type == qln::ug::VECTOR || type == qln::ug::DISPLACEMENT, kVectorsOrDisplacements,
                        "L2 norm is only applicable to vectors and displacements."))
        return ResultInfo();
    if (!haveCurrentSource()) return ResultInfo();
    return customResult(qln::ug::SCALAR, qln::Str("All ") + first.name(), first.resultMapping(), {first},
                        new qln::app::L2NormFunction);
}

ResultInfo toElementsArithmetic(const ResultInfo& first)
{
    // Only the mapping is tested; the kind is left open and carried over to the output. A result P
    // gives P[Elts].
    if (!QLNUG_CHECK_AS(first.resultMapping() == qln::ug::PER_NODE, "resultMapping == PER_NODE",
                        "Conversion to elements is only applicable to node-mapped results."))
        return ResultInfo();
    if (!haveCurrentSource()) return ResultInfo();
    return wholeResult(first.name() + qln::Str("[Elts]"), qln::ug::PER_ELEMENT, first,
                       new qln::app::NodeToElementResultGenerator(1));
}

ResultInfo toNodesArithmetic(const ResultInfo& first)
{
    // This does not undo toElementsArithmetic(), because each step averages. Nodes with 0, 3 and 6
    // joined by two line elements give element means 1.5 and 4.5; going back gives the nodes 1.5,
    // 3 and 4.5.
    if (!QLNUG_CHECK_AS(first.resultMapping() == qln::ug::PER_ELEMENT, "resultMapping == PER_ELEMENT",
                        "Conversion to nodes is only applicable to element-mapped results."))
        return ResultInfo();
    if (!haveCurrentSource()) return ResultInfo();
    return wholeResult(first.name() + qln::Str("[Nodes]"), qln::ug::PER_NODE, first,
                       new qln::app::ElementToNodeResultGenerator(1));
}

ResultInfo average(const std::vector<ResultInfo>& arguments)
{
    // Combines the results of the list with each other, item by item. averageValue() instead
    // combines the items of one result into a single number.
    return ofList<qln::app::AverageFunction>(arguments, "Avg", "No results provided to compute average");
}

ResultInfo min(const std::vector<ResultInfo>& arguments)
{
    return ofList<qln::app::MinFunction>(arguments, "Min", "No results provided to compute min");
}

ResultInfo max(const std::vector<ResultInfo>& arguments)
{
    return ofList<qln::app::MaxFunction>(arguments, "Max", "No results provided to compute max");
}

ResultInfo vonMises(const ResultInfo& first)
{
    if (!QLNUG_CHECK_AS(first.type() == qln::ug::SYMMETRIC_TENSOR, "resultType == SYMMETRIC_TENSOR",
                        "Cannot compute vonMises result, only symmetric tensors are handled."))
        return ResultInfo();
    if (!haveCurrentSource()) return ResultInfo();
    return customResult(qln::ug::SCALAR, qln::Str("vonMises ") + first.name(), first.resultMapping(), {first},
                        new qln::app::VonMisesFunction);
}

std::vector<ResultInfo> principals(const ResultInfo& first)
{
    // A refusal gives an empty list and not a list of invalid infos, so callers must test for
    // emptiness before they index it.
    if (!QLNUG_CHECK_AS(first.type() == qln::ug::SYMMETRIC_TENSOR, "resultType == SYMMETRIC_TENSOR",
                        "Cannot compute principals results, only symmetric tensors are handled."))
        return {};
    if (!haveCurrentSource()) return {};
    static const char* const s_prefixes[] = {"1st Principal ", "2nd Principal ", "3rd Principal "};
    std::vector<ResultInfo> results;
    results.reserve(6);
    // Vectors come first, then scalars: entries 0 to 2 are the vectors, 3 to 5 the scalars, and
    // entry 4 is the scalar of index 1. Entries 1 and 4 both get the prefix "2nd Principal ", so
    // the name does not tell a vector from its scalar; the kind does.
    for (bool vector : {true, false})
        for (unsigned long index = 0; index < 3; ++index)
            results.push_back(customResult(vector ? qln::ug::VECTOR : qln::ug::SCALAR,
                                           qln::Str(s_prefixes[index]) + first.name(), first.resultMapping(),
                                           {first}, new qln::app::PrincipalsFunction(vector, index)));
    return results;
}

ResultInfo minValue(const ResultInfo& first, bool perPart)
{
    return valueResult(first, qln::app::MinMaxAvgValueResultGenerator::MINIMUM, perPart, "minValue");
}

ResultInfo maxValue(const ResultInfo& first, bool perPart)
{
    return valueResult(first, qln::app::MinMaxAvgValueResultGenerator::MAXIMUM, perPart, "maxValue");
}

ResultInfo averageValue(const ResultInfo& first, bool perPart)
{
    // The mean runs over components as well as items: two vectors (1, 2, 3) and (4, 5, 6) give 21
    // / 6 = 3.5, stored in all three components of both.
    return valueResult(first, qln::app::MinMaxAvgValueResultGenerator::AVERAGE, perPart, "avgValue");
}
