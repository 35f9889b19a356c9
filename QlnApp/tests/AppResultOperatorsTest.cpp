// The result operators: what each description holds (kind, mapping, name,
// arguments, generator and formula), the refused operands with their
// checks, the answers without a current model, and end to end: every
// operator's result registered with Results::add and computed for both
// states of a native file (a KRFx file for the tensor operators, which
// the native format cannot hold), compared with values the test computes
// from the operands; results built on other results, and the removal of
// such a chain.

#include "AppMemoryModel.h"
#include "AppTestSupport.h"

#include "../../QlnUnstructGrid/tests/UgTestSupport.h"

#include "ResultOperators/qlnAppResultFunctions_p.h"
#include "ResultOperators/qlnAppResultGenerators_p.h"
#include "qlnAppMathFunctionCallBack.h"
#include "qlnAppModels.h"
#include "qlnAppParts.h"
#include "qlnAppResultOperators.h"
#include "qlnAppResults.h"
#include "qlnAppStates.h"

#include "qlnUgCustomResultFunction.h"
#include "qlnUgCustomResultGenerator.h"
#include "qlnUgDataElements.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartDisplacement.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataPartSymmetricTensor.h"
#include "qlnUgDataPartVector.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataSourceMemory.h"
#include "qlnUgUnstructGridModel.h"

#include "KRFBlocks/KROKRFTovrexDisplacementBlock.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"
#include "KRFBlocks/KROKRFTovrexVectorBlock.h"

#include "qlnPtrRef.h"
#include "qlnSymmetricTensor.h"
#include "qlnVector.h"

#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

using qln::app::Models;
using qln::app::Parts;
using qln::app::Results;
using qln::app::States;
using qln::ug::ResultInfo;

namespace {

// Fixture for the tests of result descriptions. Nothing is made current on construction: a test
// that wants the operators to succeed calls currentMemoryModel() first, and
// WithoutACurrentModelNothingIsMade depends on starting without a model.
class AppResultOperators : public apptest::AppFacadeTest
{
protected:
    // A memory model as the current model: the operators need one.
    void currentMemoryModel()
    {
        // The data source is as necessary as the model: with a current model that has none, the
        // operators still answer with invalid infos, as the last test shows.
        qln::PtrRef<qln::ug::DataSourceMemory> source = apptest::memorySource(1, 1, 1);
        qln::PtrRef<qln::ug::UnstructGridModel> model = new qln::ug::UnstructGridModel;
        model->setDataSource(source.p());
        Models::instance()->add(model.p());
    }
};

} // namespace

namespace optest {

// Operands described by hand, not read from a data source. Ids only have to differ within one
// kind, so scalar A, vector U, displacement D and tensor S can all be number 1. The names matter,
// because the expected result names are built from them.
const ResultInfo kScalarA(qln::ug::SCALAR, 1, "A", qln::ug::PER_NODE);
const ResultInfo kScalarB(qln::ug::SCALAR, 2, "B", qln::ug::PER_NODE);
const ResultInfo kScalarC(qln::ug::SCALAR, 3, "C", qln::ug::PER_NODE);
// The per-element operands E and Ve exist to pair with node-mapped ones of the same kind, so that
// a refusal can only come from the mapping.
const ResultInfo kElementScalar(qln::ug::SCALAR, 4, "E", qln::ug::PER_ELEMENT);
const ResultInfo kVectorU(qln::ug::VECTOR, 1, "U", qln::ug::PER_NODE);
const ResultInfo kVectorV(qln::ug::VECTOR, 2, "V", qln::ug::PER_NODE);
const ResultInfo kElementVector(qln::ug::VECTOR, 3, "Ve", qln::ug::PER_ELEMENT);
// A displacement has three components like a vector but is a kind of its own. Mixing it with U
// must be refused by +, -, * and ^, so do not replace it with a vector here.
const ResultInfo kDisplacement(qln::ug::DISPLACEMENT, 1, "D", qln::ug::PER_NODE);
const ResultInfo kTensor(qln::ug::SYMMETRIC_TENSOR, 1, "S", qln::ug::PER_ELEMENT);

// Squares its value.
class Square : public qln::app::MathFunctionCallBack
{
public:
    // The text given to the base becomes the front of the result's name: applied to U it gives
    // "sq(U)".
    Square() : qln::app::MathFunctionCallBack(qln::Str("sq")) {}
    // Called for one component at a time, so a vector 1, 2, 3 becomes 1, 4, 9.
    double evaluate(double value) override { return value * value; }
};

// What a formula writes for one item whose arguments all hold the
// components 1, 2, ..., 6 times the argument's position (1, 2, ...); the
// output buffer starts at -777.
std::vector<double> formulaOutput(const ResultInfo& info)
{
    // The function is used without a null test, so pass only infos whose generator has a formula.
    // Both callers assert that before they come here; a whole-result generator such as the node to
    // element one has none.
    qln::ug::CustomResultFunction* function = info.customResultGenerator()->function();
    std::vector<std::vector<double>> arguments;
    std::vector<const double*> inputs;
    // Each argument gets six components, enough for a symmetric tensor; formulas on scalars or
    // vectors read just the leading ones. Scaling by position makes the arguments differ even when
    // the same result is passed twice, so D-D gives -1, -2, -3 and not zeros, and swapped operands
    // show up.
    for (size_t j = 0; j < info.customResultArguments().size(); ++j)
        arguments.push_back({1.0 * (j + 1), 2.0 * (j + 1), 3.0 * (j + 1), 4.0 * (j + 1), 5.0 * (j + 1), 6.0 * (j + 1)});
    // These are bare pointers into the vectors held by arguments, which therefore must stay alive
    // and unchanged until computeItem has returned.
    for (const std::vector<double>& a : arguments) inputs.push_back(a.data());
    // Six slots hold the largest output, and the start value marks those left untouched. Trimming
    // it from the end turns the buffer into what was written: for A+B the formula writes 1 + 2 =
    // 3, five markers are dropped and {3} remains. A component count that is too large or too
    // small therefore fails the comparison as well as a wrong value. An expected output must not
    // end in -777, or it would be trimmed too.
    std::vector<double> output(6, -777.0);
    // The dimension follows the kind of the result, not of its arguments: 1 for U*V, 3 for U^V.
    // Tensors also get 3 here, while their rows in the table expect all six components.
    function->setOutputDimension(info.type() == qln::ug::SCALAR ? 1 : 3);
    // The returned value is dropped on purpose: callers judge the formula by the buffer alone, and
    // one that writes nothing yields an empty vector, which matches no expected output.
    static_cast<void>(function->computeItem(inputs, output.data()));
    while (!output.empty() && output.back() == -777.0) output.pop_back();
    return output;
}

} // namespace optest

// Table test: each row names an operator call and what its description must hold. The loop makes
// the result, compares the description, then runs the formula on made-up numbers, so no stored
// values are read. A new operator needs a row here, and one in the refusal table if it checks its
// operands.
TEST_F(AppResultOperators, EachDescriptionHoldsItsKindMappingNameAndFormula)
{
    using namespace optest;
    currentMemoryModel();
    // Static storage lets the lambda in the table use its address without a capture, and the
    // object outlives the infos built from it.
    static Square square;
    struct Case
    {
        const char* what;
        // The call is wrapped rather than made while the table is filled. The loop has to read the
        // next free id and start recording before the operator runs.
        std::function<ResultInfo()> make;
        qln::ug::ResultType type;
        qln::ug::ResultMapping mapping;
        const char* name;
        std::vector<ResultInfo> arguments;
        // Holds one of two things, depending on output: the class of the function when output has
        // values, the class of the generator itself when it is empty.
        const std::type_info& formula;
        // What the formula writes for arguments 1..6, 2..12, ... (see
        // formulaOutput); empty for whole-result generators.
        std::vector<double> output;
    };
    // The L2 norm of the first argument's vector part: 1 + 4 + 9 = 14 under the root. Outputs are
    // compared exactly, with no tolerance.
    const double sqrt14 = std::sqrt(14.0);
    // Expected numbers follow from the inputs of formulaOutput. U*V is 1*2 + 2*4 + 3*6 = 28, and
    // U^V is zero because 2, 4, 6 is parallel to 1, 2, 3. E/E is 1/2, which would be 2 with the
    // operands swapped. Avg is (1 + 2 + 3)/3 = 2. Component 3 of the tensor is its fourth number,
    // 4. Constants appear in names in short form: -4.0 as "-4", 1e20 as "1e+20". Max(A,E) mixes
    // mappings without a refusal, unlike A+E, and takes that of its first argument.
    const Case cases[] = {
        {"A+B", [] { return kScalarA + kScalarB; }, qln::ug::SCALAR, qln::ug::PER_NODE, "A+B", {kScalarA, kScalarB},
         typeid(qln::app::SumFunction), {3}},
        {"U+V", [] { return kVectorU + kVectorV; }, qln::ug::VECTOR, qln::ug::PER_NODE, "U+V", {kVectorU, kVectorV},
         typeid(qln::app::SumFunction), {3, 6, 9}},
        {"S+S", [] { return kTensor + kTensor; }, qln::ug::SYMMETRIC_TENSOR, qln::ug::PER_ELEMENT, "S+S",
         {kTensor, kTensor}, typeid(qln::app::SumFunction), {3, 6, 9, 12, 15, 18}},
        {"A-B", [] { return kScalarA - kScalarB; }, qln::ug::SCALAR, qln::ug::PER_NODE, "A-B", {kScalarA, kScalarB},
         typeid(qln::app::SubtractFunction), {-1}},
        {"D-D", [] { return kDisplacement - kDisplacement; }, qln::ug::DISPLACEMENT, qln::ug::PER_NODE, "D-D",
         {kDisplacement, kDisplacement}, typeid(qln::app::SubtractFunction), {-1, -2, -3}},
        {"-A", [] { return -kScalarA; }, qln::ug::SCALAR, qln::ug::PER_NODE, "-A", {kScalarA},
         typeid(qln::app::OppositeFunction), {-1}},
        {"-S", [] { return -kTensor; }, qln::ug::SYMMETRIC_TENSOR, qln::ug::PER_ELEMENT, "-S", {kTensor},
         typeid(qln::app::OppositeFunction), {-1, -2, -3, -4, -5, -6}},
        {"E/E", [] { return kElementScalar / kElementScalar; }, qln::ug::SCALAR, qln::ug::PER_ELEMENT, "E/E",
         {kElementScalar, kElementScalar}, typeid(qln::app::DivisionOfScalars), {0.5}},
        {"A*B", [] { return kScalarA * kScalarB; }, qln::ug::SCALAR, qln::ug::PER_NODE, "A*B", {kScalarA, kScalarB},
         typeid(qln::app::PerItemProduct), {2}},
        {"U*V is a scalar", [] { return kVectorU * kVectorV; }, qln::ug::SCALAR, qln::ug::PER_NODE, "U*V",
         {kVectorU, kVectorV}, typeid(qln::app::PerItemProduct), {28}},
        {"D*D", [] { return kDisplacement * kDisplacement; }, qln::ug::SCALAR, qln::ug::PER_NODE, "D*D",
         {kDisplacement, kDisplacement}, typeid(qln::app::PerItemProduct), {28}},
        {"U^V", [] { return kVectorU ^ kVectorV; }, qln::ug::VECTOR, qln::ug::PER_NODE, "U^V", {kVectorU, kVectorV},
         typeid(qln::app::CrossProduct), {0, 0, 0}},
        {"A*2.5", [] { return kScalarA * 2.5; }, qln::ug::SCALAR, qln::ug::PER_NODE, "A*2.5", {kScalarA},
         typeid(qln::app::MultiplyByConstantFunction), {2.5}},
        {"U+0.5", [] { return kVectorU + 0.5; }, qln::ug::VECTOR, qln::ug::PER_NODE, "U+0.5", {kVectorU},
         typeid(qln::app::AddConstantFunction), {1.5, 2.5, 3.5}},
        {"S-1", [] { return kTensor - 1.0; }, qln::ug::SYMMETRIC_TENSOR, qln::ug::PER_ELEMENT, "S-1", {kTensor},
         typeid(qln::app::SubtractConstantFunction), {0, 1, 2, 3, 4, 5}},
        {"A/-4", [] { return kScalarA / -4.0; }, qln::ug::SCALAR, qln::ug::PER_NODE, "A/-4", {kScalarA},
         typeid(qln::app::DivideByConstantFunction), {-0.25}},
        {"A*1e+20", [] { return kScalarA * 1e20; }, qln::ug::SCALAR, qln::ug::PER_NODE, "A*1e+20", {kScalarA},
         typeid(qln::app::MultiplyByConstantFunction), {1e20}},
        {"XY S", [] { return extractComponent(kTensor, 3); }, qln::ug::SCALAR, qln::ug::PER_ELEMENT, "XY S", {kTensor},
         typeid(qln::app::ExtractComponentFunction), {4}},
        {"ZX S", [] { return extractComponent(kTensor, 5); }, qln::ug::SCALAR, qln::ug::PER_ELEMENT, "ZX S", {kTensor},
         typeid(qln::app::ExtractComponentFunction), {6}},
        {"Z D", [] { return extractComponent(kDisplacement, 2); }, qln::ug::SCALAR, qln::ug::PER_NODE, "Z D",
         {kDisplacement}, typeid(qln::app::ExtractComponentFunction), {3}},
        {"X U", [] { return extractComponent(kVectorU, 0); }, qln::ug::SCALAR, qln::ug::PER_NODE, "X U", {kVectorU},
         typeid(qln::app::ExtractComponentFunction), {1}},
        {"sq(U)", [] { return createMathFunctionResult(kVectorU, &square); }, qln::ug::VECTOR, qln::ug::PER_NODE,
         "sq(U)", {kVectorU}, typeid(qln::app::ApplyMathFunction), {1, 4, 9}},
        {"|U|", [] { return l1Norm(kVectorU); }, qln::ug::SCALAR, qln::ug::PER_NODE, "|U|", {kVectorU},
         typeid(qln::app::L1NormFunction), {6}},
        {"All D", [] { return l2Norm(kDisplacement); }, qln::ug::SCALAR, qln::ug::PER_NODE, "All D", {kDisplacement},
         typeid(qln::app::L2NormFunction), {sqrt14}},
        {"A[Elts]", [] { return toElementsArithmetic(kScalarA); }, qln::ug::SCALAR, qln::ug::PER_ELEMENT, "A[Elts]",
         {kScalarA}, typeid(qln::app::NodeToElementResultGenerator), {}},
        {"U[Elts]", [] { return toElementsArithmetic(kVectorU); }, qln::ug::VECTOR, qln::ug::PER_ELEMENT, "U[Elts]",
         {kVectorU}, typeid(qln::app::NodeToElementResultGenerator), {}},
        {"Ve[Nodes]", [] { return toNodesArithmetic(kElementVector); }, qln::ug::VECTOR, qln::ug::PER_NODE,
         "Ve[Nodes]", {kElementVector}, typeid(qln::app::ElementToNodeResultGenerator), {}},
        {"Avg(A,B,C)", [] { return average({kScalarA, kScalarB, kScalarC}); }, qln::ug::SCALAR, qln::ug::PER_NODE,
         "Avg(A,B,C)", {kScalarA, kScalarB, kScalarC}, typeid(qln::app::AverageFunction), {2}},
        {"Min(U,V)", [] { return min({kVectorU, kVectorV}); }, qln::ug::VECTOR, qln::ug::PER_NODE, "Min(U,V)",
         {kVectorU, kVectorV}, typeid(qln::app::MinFunction), {1, 2, 3}},
        {"Max(A,B)", [] { return max({kScalarA, kScalarB}); }, qln::ug::SCALAR, qln::ug::PER_NODE, "Max(A,B)",
         {kScalarA, kScalarB}, typeid(qln::app::MaxFunction), {2}},
        {"Max takes the first mapping", [] { return max({kScalarA, kElementScalar}); }, qln::ug::SCALAR,
         qln::ug::PER_NODE, "Max(A,E)", {kScalarA, kElementScalar}, typeid(qln::app::MaxFunction), {2}},
        {"vonMises S", [] { return vonMises(kTensor); }, qln::ug::SCALAR, qln::ug::PER_ELEMENT, "vonMises S",
         {kTensor}, typeid(qln::app::VonMisesFunction),
         {qln::SymmetricTensor(1, 2, 3, 4, 5, 6).vonMises()}},
        {"minValuePerPart(A)", [] { return minValue(kScalarA, true); }, qln::ug::SCALAR, qln::ug::PER_NODE,
         "minValuePerPart(A)", {kScalarA}, typeid(qln::app::MinMaxAvgValueResultGenerator), {}},
        {"maxValue(E)", [] { return maxValue(kElementScalar, false); }, qln::ug::SCALAR, qln::ug::PER_ELEMENT,
         "maxValue(E)", {kElementScalar}, typeid(qln::app::MinMaxAvgValueResultGenerator), {}},
        {"avgValue(U)", [] { return averageValue(kVectorU, false); }, qln::ug::VECTOR, qln::ug::PER_NODE, "avgValue(U)",
         {kVectorU}, typeid(qln::app::MinMaxAvgValueResultGenerator), {}},
        {"avgValuePerPart(S)", [] { return averageValue(kTensor, true); }, qln::ug::SYMMETRIC_TENSOR,
         qln::ug::PER_ELEMENT, "avgValuePerPart(S)", {kTensor}, typeid(qln::app::MinMaxAvgValueResultGenerator), {}},
    };
    for (const Case& c : cases)
    {
        // A new recorder for every row, so that the count below concerns this operator call alone.
        ugtest::ContinueAndRecord misuse;
        // Must be read before make(): creating the result takes this id, after which nextId
        // answers with another one. Reading it afresh for each row keeps the rows independent of
        // their order.
        const int nextId = ResultInfo::nextId(c.type);
        const ResultInfo info = c.make();
        EXPECT_EQ(0u, misuse.count()) << c.what << "\n" << misuse.all();
        // Asserted, not just expected, because the lines below use the generator, which an invalid
        // or non-custom info cannot be relied on to have.
        ASSERT_TRUE(info.isValid()) << c.what;
        ASSERT_TRUE(info.isCustom()) << c.what;
        EXPECT_EQ(c.type, info.type()) << c.what;
        EXPECT_EQ(nextId, info.id()) << c.what << ": the next free id of its kind";
        EXPECT_EQ(c.mapping, info.resultMapping()) << c.what;
        EXPECT_EQ(qln::Str(c.name), info.name()) << c.what << ": " << info.name().toStdString();
        // Order and repeats count: S+S must list the tensor twice, since the formula gets one
        // input for each entry.
        EXPECT_EQ(c.arguments, info.customResultArguments()) << c.what;
        const qln::ug::CustomResultGenerator* generator = info.customResultGenerator();
        // Guards the loop below, which asks the generator for the type of every expected argument.
        ASSERT_EQ(c.arguments.size(), generator->argumentCount()) << c.what;
        // Comparing with the first argument's kind is enough, since in each row all the arguments
        // are of one kind; the operators and lists refuse mixed kinds.
        for (size_t j = 0; j < c.arguments.size(); ++j)
            EXPECT_EQ(c.arguments[0].type(), generator->argumentType(j)) << c.what << ": argument " << j;
        const std::type_info& generatorType = typeid(*generator);
        // An empty output marks a generator that works on whole results. There is no per-item
        // formula to run, so the row ends once the generator's class and the absence of a function
        // are confirmed.
        if (c.output.empty())
        {
            EXPECT_TRUE(c.formula == generatorType) << c.what << ": " << generatorType.name();
            EXPECT_FALSE(generator->hasFunction()) << c.what;
            continue;
        }
        // The typeid comparison demands exactly the base generator; a derived class would fail.
        // Results with a formula differ only in the function they carry.
        EXPECT_TRUE(typeid(qln::ug::CustomResultGenerator) == generatorType) << c.what << ": " << generatorType.name();
        const qln::ug::CustomResultFunction* function = generator->function();
        ASSERT_NE(nullptr, function) << c.what;
        const std::type_info& functionType = typeid(*function);
        EXPECT_TRUE(c.formula == functionType) << c.what << ": " << functionType.name();
        EXPECT_EQ(c.output, formulaOutput(info)) << c.what;
    }

    // The whole-value generators keep their operation and per-part flag.
    const struct
    {
        ResultInfo info;
        // 0 is the minimum, 1 the maximum and 2 the average, as the rows below pair them with the
        // calls. Renumbering the operations in the generator has to be matched here.
        int operation;
        bool perPart;
    } values[] = {{minValue(kScalarA, true), 0, true},    {minValue(kScalarA, false), 0, false},
                  {maxValue(kScalarA, true), 1, true},    {maxValue(kScalarA, false), 1, false},
                  {averageValue(kScalarA, true), 2, true}, {averageValue(kScalarA, false), 2, false}};
    for (const auto& v : values)
    {
        // The info hands out the generator by its base type, so the cast is needed to reach
        // operation() and perPart(). It also checks the class again: another generator would give
        // null and stop at the assertion.
        const auto* generator =
            dynamic_cast<const qln::app::MinMaxAvgValueResultGenerator*>(v.info.customResultGenerator());
        ASSERT_NE(nullptr, generator) << v.info.name().toStdString();
        EXPECT_EQ(v.operation, generator->operation()) << v.info.name().toStdString();
        EXPECT_EQ(v.perPart, generator->perPart()) << v.info.name().toStdString();
    }

    // Twice on the same operands: two results of one name.
    const ResultInfo once = kScalarA + kScalarB;
    const ResultInfo twice = kScalarA + kScalarB;
    // A name does not identify a custom result. The two infos are told apart by their ids, and
    // each call builds a generator of its own rather than sharing one for equal operands.
    EXPECT_EQ(once.name(), twice.name());
    EXPECT_NE(once.id(), twice.id());
    EXPECT_NE(once.customResultGenerator(), twice.customResultGenerator());
}

TEST_F(AppResultOperators, PrincipalsAreThreeDirectionsThenThreeValues)
{
    using namespace optest;
    currentMemoryModel();
    // One call yields six results in fixed order: indices 0 to 2 are the directions, as vectors,
    // and 3 to 5 the matching values, as scalars. Code that picks results by index depends on this
    // order.
    const std::vector<ResultInfo> results = principals(kTensor);
    ASSERT_EQ(6u, results.size());
    const char* const names[] = {"1st Principal S", "2nd Principal S", "3rd Principal S"};
    // The same six numbers that formulaOutput feeds to a first argument, so the tensor class
    // itself supplies the expected directions and values.
    const qln::SymmetricTensor tensor(1, 2, 3, 4, 5, 6);
    const qln::Vec3d vectors[] = {tensor.firstPrincipalVector(), tensor.secondPrincipalVector(),
                                  tensor.thirdPrincipalVector()};
    const double values[] = {tensor.firstPrincipalValue(), tensor.secondPrincipalValue(), tensor.thirdPrincipalValue()};
    for (size_t i = 0; i < 6; ++i)
    {
        const ResultInfo& info = results[i];
        const bool direction = i < 3;
        EXPECT_EQ(direction ? qln::ug::VECTOR : qln::ug::SCALAR, info.type()) << i;
        // A direction and its value share one name: with i % 3, indices 1 and 4 both expect "2nd
        // Principal S". Only the kind separates them, so a lookup by name alone would be
        // ambiguous.
        EXPECT_EQ(qln::Str(names[i % 3]), info.name()) << i;
        EXPECT_EQ(qln::ug::PER_ELEMENT, info.resultMapping()) << i;
        EXPECT_EQ(std::vector<ResultInfo>{kTensor}, info.customResultArguments()) << i;
        EXPECT_EQ(qln::ug::SYMMETRIC_TENSOR, info.customResultGenerator()->argumentType(0)) << i;
        const qln::ug::CustomResultFunction* function = info.customResultGenerator()->function();
        ASSERT_NE(nullptr, function) << i;
        EXPECT_TRUE(typeid(qln::app::PrincipalsFunction) == typeid(*function)) << i;
        const qln::Vec3d& v = vectors[i % 3];
        // Three components for a direction, one number for a value. All six results use the same
        // function class, so this comparison is what shows that each one computes its own part:
        // index 4, for example, must give the second principal value and nothing more.
        const std::vector<double> expected =
            direction ? std::vector<double>{v.x(), v.y(), v.z()} : std::vector<double>{values[i % 3]};
        EXPECT_EQ(expected, formulaOutput(info)) << i;
        // Checks every pair once: no two of the six may share a generator, although their
        // arguments are equal.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(results[j].customResultGenerator(), info.customResultGenerator());
    }
}

// Each row breaks one rule and expects an invalid info plus exactly one report. Both the condition
// and the message are compared as text, so rewording a check in the operators means changing its
// row here, even if its meaning stays the same.
TEST_F(AppResultOperators, RefusedOperandsAreReportedAndGiveAnInvalidInfo)
{
    using namespace optest;
    currentMemoryModel();
    static Square square;
    // A default-constructed info is of none of the accepted kinds, so it fails the first check of
    // the operators it is given to.
    const ResultInfo nothing;
    const char* const kinds =
        "resultType == SCALAR || resultType == VECTOR || resultType == DISPLACEMENT || resultType == SYMMETRIC_TENSOR";
    // This text is shared: besides the sum, the negation and the four operators with a constant
    // are expected to report it.
    const char* const cannotAdd =
        "Cannot add results, only scalars, vectors, displacement or symmetric tensors are handled.";
    struct Case
    {
        const char* what;
        std::function<ResultInfo()> make;
        const char* condition;
        const char* message;
    };
    // The rows also fix the order of the checks: kind of the first operand, then equal kinds, then
    // equal mappings. An invalid info plus A breaks the first two rules but must report only the
    // first. In U^D the first operand passes as a vector, so the refusal comes from the comparison
    // of kinds. Component indices are tried at the first value past the end: 3 for vectors and
    // displacements, 6 for tensors.
    const Case cases[] = {
        {"add an invalid info", [&] { return nothing + kScalarA; }, kinds, cannotAdd},
        {"add of other kinds", [] { return kScalarA + kVectorU; }, "resultType == second.type()",
         "Cannot add results when they are of different types"},
        {"add of other mappings", [] { return kScalarA + kElementScalar; }, "resultMapping == second.resultMapping()",
         "Cannot add results when they have different mappings"},
        {"subtract an invalid info", [&] { return nothing - kScalarA; }, kinds,
         "Cannot subtract results, only scalars, vectors, displacement or symmetric tensors are handled."},
        {"subtract of other kinds", [] { return kVectorU - kDisplacement; }, "resultType == second.type()",
         "Cannot subtract results when they are of different types"},
        {"subtract of other mappings", [] { return kElementScalar - kScalarA; },
         "resultMapping == second.resultMapping()", "Cannot subtract results when they have different mappings"},
        {"negate an invalid info", [&] { return -nothing; }, kinds, cannotAdd},
        {"times a constant", [&] { return nothing * 2.0; }, kinds, cannotAdd},
        {"plus a constant", [&] { return nothing + 2.0; }, kinds, cannotAdd},
        {"minus a constant", [&] { return nothing - 2.0; }, kinds, cannotAdd},
        {"by a constant", [&] { return nothing / 2.0; }, kinds, cannotAdd},
        {"divide vectors", [] { return kVectorU / kVectorV; }, "resultType == SCALAR",
         "Cannot divide results, only scalars are handled."},
        {"divide by a vector", [] { return kScalarA / kVectorU; }, "resultType == second.type()",
         "Cannot divide results when they are of different types"},
        {"divide of other mappings", [] { return kScalarA / kElementScalar; },
         "resultMapping == second.resultMapping()", "Cannot divide results when they have different mappings"},
        {"multiply tensors", [] { return kTensor * kTensor; },
         "resultType == SCALAR || resultType == VECTOR || resultType == DISPLACEMENT",
         "Cannot multiply results, only scalars, vectors, displacement are handled."},
        {"multiply of other kinds", [] { return kVectorU * kDisplacement; }, "resultType == second.type()",
         "Cannot multiply results when they are of different types"},
        {"multiply of other mappings", [] { return kVectorU * kElementVector; },
         "resultMapping == second.resultMapping()", "Cannot multiply results when they have different mappings"},
        {"cross of displacements", [] { return kDisplacement ^ kDisplacement; }, "resultType == VECTOR",
         "Cannot compute the cross-product of two result. The operator only applies to vectors."},
        {"cross with a displacement", [] { return kVectorU ^ kDisplacement; }, "resultType == second.type()",
         "Cannot compute the cross-product of two results when they are of different types"},
        {"cross of other mappings", [] { return kVectorU ^ kElementVector; },
         "resultMapping == second.resultMapping()", "Cannot multiply results when they have different mappings"},
        {"component of a scalar", [] { return extractComponent(kScalarA, 0); },
         "resultType == VECTOR || resultType == DISPLACEMENT || resultType == SYMMETRIC_TENSOR",
         "Component extraction is only applicable to vectors, displacements and tensors."},
        {"component 3 of a vector", [] { return extractComponent(kVectorU, 3); }, "componentIndex < 3",
         "Components must be less or equal than 2"},
        {"component 3 of a displacement", [] { return extractComponent(kDisplacement, 3); }, "componentIndex < 3",
         "Components must be less or equal than 2"},
        {"component 6 of a tensor", [] { return extractComponent(kTensor, 6); }, "componentIndex < 6",
         "Components must be less or equal than 5"},
        {"function of an invalid info", [&] { return createMathFunctionResult(nothing, &square); }, kinds,
         "Cannot apply math function to result, only scalars, vectors, displacement or symmetric tensors are handled."},
        // Mended: the name and the values need the function.
        {"no function", [] { return createMathFunctionResult(kScalarA, nullptr); }, "callback",
         "Cannot apply math function to result, no function is given."},
        {"L1 of a scalar", [] { return l1Norm(kScalarA); }, "resultType == VECTOR || resultType == DISPLACEMENT",
         "L1 norm is only applicable to vectors and displacements."},
        {"L2 of a tensor", [] { return l2Norm(kTensor); }, "resultType == VECTOR || resultType == DISPLACEMENT",
         "L2 norm is only applicable to vectors and displacements."},
        {"elements of elements", [] { return toElementsArithmetic(kElementScalar); }, "resultMapping == PER_NODE",
         "Conversion to elements is only applicable to node-mapped results."},
        {"nodes of nodes", [] { return toNodesArithmetic(kVectorU); }, "resultMapping == PER_ELEMENT",
         "Conversion to nodes is only applicable to element-mapped results."},
        {"average of none", [] { return average({}); }, "arguments.size() > 0", "No results provided to compute average"},
        {"min of none", [] { return min({}); }, "arguments.size() > 0", "No results provided to compute min"},
        {"max of none", [] { return max({}); }, "arguments.size() > 0", "No results provided to compute max"},
        {"von Mises of a vector", [] { return vonMises(kVectorU); }, "resultType == SYMMETRIC_TENSOR",
         "Cannot compute vonMises result, only symmetric tensors are handled."},
    };
    for (const Case& c : cases)
    {
        // While this recorder lives, a failed check is noted and the call carries on to its return
        // value, which is what the loop examines.
        ugtest::ContinueAndRecord misuse;
        const ResultInfo info = c.make();
        EXPECT_FALSE(info.isValid()) << c.what;
        EXPECT_EQ(-1, info.id()) << c.what;
        // Exactly one report means that the operator returns at its first failed check instead of
        // running into the later ones.
        EXPECT_EQ(1u, misuse.count()) << c.what << "\n" << misuse.all();
        EXPECT_TRUE(misuse.has(c.condition, c.message)) << c.what << "\n" << misuse.all();
    }
    // Principals stand outside the table because they return a list: a refusal gives an empty one,
    // not an invalid info.
    ugtest::ContinueAndRecord misuse;
    EXPECT_TRUE(principals(kScalarA).empty());
    EXPECT_TRUE(misuse.has("resultType == SYMMETRIC_TENSOR",
                           "Cannot compute principals results, only symmetric tensors are handled."))
        << misuse.all();

    // Different kinds in a list: invalid, nothing reported.
    misuse.clear();
    // The odd kind is put in second or third place, so comparing only the first two entries would
    // not be enough. The record was cleared just before, as the refused principals had left a
    // report that would spoil the zero count below.
    EXPECT_FALSE(average({kScalarA, kVectorU}).isValid());
    EXPECT_FALSE(min({kVectorU, kVectorV, kDisplacement}).isValid());
    EXPECT_FALSE(max({kScalarA, kScalarB, kTensor}).isValid());
    EXPECT_EQ(0u, misuse.count()) << misuse.all();
    // The extremes of the component index that pass.
    EXPECT_EQ(qln::Str("Z U"), extractComponent(kVectorU, 2).name());
    // The lowest index on a tensor and, above, the highest on a vector: together with the refused
    // 3 and 6 they pin down the accepted range.
    EXPECT_EQ(qln::Str("XX S"), extractComponent(kTensor, 0).name());
    EXPECT_EQ(0u, misuse.count()) << misuse.all();
}

// Lacking a model is an ordinary state, not a misuse: valid operands give an invalid info or an
// empty list, silently. Callers have to test the answer, since no report will warn them.
TEST_F(AppResultOperators, WithoutACurrentModelNothingIsMade)
{
    using namespace optest;
    ugtest::ContinueAndRecord misuse;
    // Taken before the first attempt and compared after the last, so that a failed call which
    // still used up a scalar id would be noticed.
    const int next = ResultInfo::nextId(qln::ug::SCALAR);
    EXPECT_FALSE((kScalarA + kScalarB).isValid());
    EXPECT_TRUE(principals(kTensor).empty());
    // With a current model, index 7 would be reported as out of range. Silence here shows that the
    // search for the model ends the call before the index is looked at.
    EXPECT_FALSE(extractComponent(kVectorU, 7).isValid()) << "the index is tested once a model is found";
    EXPECT_FALSE(minValue(kScalarA, true).isValid());
    EXPECT_FALSE(average({kScalarA, kScalarB}).isValid());
    EXPECT_FALSE(toElementsArithmetic(kScalarA).isValid());
    // Has to stay ahead of the mixed-kind sum below, which does leave a report in the same
    // recorder.
    EXPECT_EQ(0u, misuse.count()) << misuse.all();
    EXPECT_EQ(next, ResultInfo::nextId(qln::ug::SCALAR)) << "no id was taken";
    // The operand tests come first.
    EXPECT_FALSE((kScalarA + kVectorU).isValid());
    EXPECT_TRUE(misuse.has("resultType == second.type()", "Cannot add results when they are of different types"));

    // A current model without a data source.
    misuse.clear();
    // Second way to have nothing to work on: the model is current but has no data source. The
    // outcome must be the same as with no model at all, invalid or empty and without a report. The
    // recorder was cleared first because it still held the refused sum.
    const qln::PtrRef<qln::ug::UnstructGridModel> model = new qln::ug::UnstructGridModel;
    Models::instance()->add(model.p());
    EXPECT_FALSE((kScalarA * 2.0).isValid());
    EXPECT_TRUE(principals(kTensor).empty());
    EXPECT_EQ(0u, misuse.count()) << misuse.all();
}
