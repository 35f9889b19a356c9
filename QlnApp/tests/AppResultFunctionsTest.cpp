// The per-item formulas of the result operators, one table per formula:
// inputs (the undefined value and NaN among them), the answer, the values
// written and that nothing is written past them (or at all, when the call
// is refused).

#include "ResultOperators/qlnAppResultFunctions_p.h"

#include "qlnAppMathFunctionCallBack.h"

#include "qlnPtrRef.h"
#include "qlnSymmetricTensor.h"
#include "qlnVector.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace qln::app;

namespace fntest {

// Marks a component as undefined, yet it is an ordinary finite double. Arithmetic that doesn't
// test for it still gives numbers: U + 1.0 rounds back to U, U + U overflows to infinity, and -U
// or U / 2 no longer compares equal to the marker.
const double U = DBL_MAX;
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// What the output buffer holds before the call.
const double kUntouched = -777.0;
// Larger than the longest answer in the tables, six tensor components, so at least two trailing
// doubles always remain to reveal a write past the end. A row whose answer exceeded eight values
// would have its tail ignored by the comparison loop.
constexpr size_t kBuffer = 8;

// One table row. The tables fill it with positional braces, so the order of the fields matters,
// and a new field belongs at the end with a default, as the output dimension has.
struct Case
{
    const char* what;
    // A factory instead of an object, so that run() builds a fresh function for the row and no
    // state carries over from the previous one.
    std::function<qln::ug::CustomResultFunction*()> make;
    // One inner vector per operand, holding that operand's components; a scalar is a vector of
    // length one.
    std::vector<std::vector<double>> inputs;
    // Expected return value of computeItem. A false answer usually goes with an empty list of
    // written values, but average, minimum and maximum of no operands answer false and still write
    // one 0.0.
    bool answer;
    // The values written from the first output double on; the rest of the
    // buffer keeps kUntouched.
    std::vector<double> written;
    // The output dimension the generator would set (the principal values
    // check it).
    size_t outputDimension = 1;
};

// Compares exactly, with no tolerance. The NaN clause is needed because NaN == NaN is false;
// infinities match themselves, and 0.0 matches -0.0.
bool sameValue(double expected, double actual)
{
    return (std::isnan(expected) && std::isnan(actual)) || expected == actual;
}

// Formats the expected values for failure messages. The undefined value becomes the letter U,
// since std::to_string would spell DBL_MAX out in over 300 digits.
std::string show(const std::vector<double>& values)
{
    std::string s;
    for (double v : values) s += (v == U ? std::string("U") : std::to_string(v)) + " ";
    return s;
}

void run(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
    {
        qln::PtrRef<qln::ug::CustomResultFunction> function = c.make();
        // Has to come before computeItem, because the principal functions refuse an item whose
        // output dimension doesn't fit what they produce.
        function->setOutputDimension(c.outputDimension);
        std::vector<const double*> inputs;
        // Only bare pointers reach the function, without lengths. The size passed to a constructor
        // must therefore agree with the row's data: a SumFunction of 3 needs three doubles in both
        // operands, or it would read past the end of a vector.
        for (const std::vector<double>& in : c.inputs) inputs.push_back(in.data());
        std::vector<double> output(kBuffer, kUntouched);
        // EXPECT lets the run continue after a mismatch, so the buffer is still compared for a
        // refused call and the later rows still execute.
        EXPECT_EQ(c.answer, function->computeItem(inputs, output.data())) << c.what;
        for (size_t i = 0; i < kBuffer; ++i)
        {
            // With written = {5, U, 9}, components 0 to 2 are compared with those values and
            // components 3 to 7 must still be -777.
            const double expected = i < c.written.size() ? c.written[i] : kUntouched;
            EXPECT_TRUE(sameValue(expected, output[i]))
                << c.what << ": component " << i << " is " << output[i] << ", expected " << show(c.written);
        }
    }
}

// F is named by the caller and the argument types are deduced. The arguments are captured by copy,
// but a copied pointer still refers to the caller's object, which is how the callback test can
// read its call counts afterwards.
template <class F, class... Args>
std::function<qln::ug::CustomResultFunction*()> make(Args... args)
{
    return [=] { return new F(args...); };
}

} // namespace fntest

// The constructor argument is the number of components, and an undefined one spoils only its own
// position: {1, U, 3} + {4, 5, 6} gives {5, U, 9}. Subtraction and opposite need an explicit test
// for the marker, because 3 - U and -U would both give -DBL_MAX. Sum and difference accept exactly
// two operands, opposite exactly one.
TEST(AppResultFunctions, SumSubtractAndOpposite)
{
    using namespace fntest;
    run({
        {"1 + 2", make<SumFunction>(1ul), {{1.0}, {2.0}}, true, {3.0}},
        {"1 + undefined", make<SumFunction>(1ul), {{1.0}, {U}}, true, {U}},
        {"undefined + 1", make<SumFunction>(1ul), {{U}, {1.0}}, true, {U}},
        {"NaN + 1 is NaN", make<SumFunction>(1ul), {{NaN}, {1.0}}, true, {NaN}},
        {"vectors, one component undefined", make<SumFunction>(3ul), {{1, U, 3}, {4, 5, 6}}, true, {5, U, 9}},
        {"tensors", make<SumFunction>(6ul), {{1, 2, 3, 4, 5, 6}, {10, 20, 30, 40, 50, 60}}, true,
         {11, 22, 33, 44, 55, 66}},
        {"sum of one", make<SumFunction>(1ul), {{1.0}}, false, {}},
        {"sum of three", make<SumFunction>(1ul), {{1.0}, {2.0}, {3.0}}, false, {}},
        {"5 - 2", make<SubtractFunction>(1ul), {{5.0}, {2.0}}, true, {3.0}},
        {"vectors in order", make<SubtractFunction>(3ul), {{1, 2, 3}, {3, 2, U}}, true, {-2, 0, U}},
        {"undefined - 1", make<SubtractFunction>(1ul), {{U}, {1.0}}, true, {U}},
        {"difference of one", make<SubtractFunction>(1ul), {{1.0}}, false, {}},
        {"-2", make<OppositeFunction>(1ul), {{2.0}}, true, {-2.0}},
        {"opposite of undefined", make<OppositeFunction>(1ul), {{U}}, true, {U}},
        {"vector", make<OppositeFunction>(3ul), {{1, U, -3}}, true, {-1, U, 3}},
        {"opposite of two", make<OppositeFunction>(1ul), {{1.0}, {2.0}}, false, {}},
    });
}

// A zero divisor of either sign yields the undefined value, where plain division would give an
// infinity, or NaN for 0 / 0. An undefined divisor needs its own test too: 2 / DBL_MAX is a tiny
// number close to zero, which would pass for a real result.
TEST(AppResultFunctions, DivisionNeverGivesAnInfinity)
{
    using namespace fntest;
    run({
        {"6 / 3", make<DivisionOfScalars>(), {{6.0}, {3.0}}, true, {2.0}},
        {"1 / 0", make<DivisionOfScalars>(), {{1.0}, {0.0}}, true, {U}},
        {"0 / 0", make<DivisionOfScalars>(), {{0.0}, {0.0}}, true, {U}},
        {"1 / -0", make<DivisionOfScalars>(), {{1.0}, {-0.0}}, true, {U}},
        {"undefined / 2", make<DivisionOfScalars>(), {{U}, {2.0}}, true, {U}},
        {"2 / undefined", make<DivisionOfScalars>(), {{2.0}, {U}}, true, {U}},
        {"tiny divisor", make<DivisionOfScalars>(), {{1.0}, {0.5}}, true, {2.0}},
        {"one operand", make<DivisionOfScalars>(), {{1.0}}, false, {}},
    });
}

TEST(AppResultFunctions, ProductsAreScalarOrDotAndCross)
{
    using namespace fntest;
    // Pins the order of summation. From left to right, big + 1 rounds back to big and subtracting
    // big leaves 0; cancelling the two big terms first would leave 1.
    const double big = 9007199254740992.0; // 2^53: adding 1 to it is lost
    // The size given to PerItemProduct picks the formula: 1 multiplies scalars, 3 makes a dot
    // product with a single output, 6 is refused. In the cross product one undefined component
    // spoils all three outputs: for {1, 2, 3} and {4, 5, U} the last would be 1*5 - 2*4 = -3
    // without touching U, yet U is expected.
    run({
        {"3 * 4", make<PerItemProduct>(1ul), {{3.0}, {4.0}}, true, {12.0}},
        {"undefined * 4", make<PerItemProduct>(1ul), {{U}, {4.0}}, true, {U}},
        {"dot product", make<PerItemProduct>(3ul), {{1, 2, 3}, {4, 5, 6}}, true, {32.0}},
        {"dot, undefined in the first", make<PerItemProduct>(3ul), {{1, 2, U}, {4, 5, 6}}, true, {U}},
        {"dot, undefined in the second", make<PerItemProduct>(3ul), {{1, 2, 3}, {U, 5, 6}}, true, {U}},
        {"dot, added left to right", make<PerItemProduct>(3ul), {{big, 1, -big}, {1, 1, 1}}, true, {0.0}},
        {"tensor product", make<PerItemProduct>(6ul), {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}}, false, {}},
        {"product of one", make<PerItemProduct>(1ul), {{1.0}}, false, {}},
        {"x cross y", make<CrossProduct>(), {{1, 0, 0}, {0, 1, 0}}, true, {0, 0, 1}},
        {"cross in order", make<CrossProduct>(), {{1, 2, 3}, {4, 5, 6}}, true, {-3, 6, -3}},
        {"cross with undefined", make<CrossProduct>(), {{1, 2, 3}, {4, 5, U}}, true, {U, U, U}},
        {"cross of undefined x", make<CrossProduct>(), {{U, 0, 0}, {0, 1, 0}}, true, {U, U, U}},
        {"cross of one", make<CrossProduct>(), {{1, 0, 0}}, false, {}},
    });
}

// Undefined components must be skipped, not computed: U * 2.5 would overflow to infinity, and U /
// 2 would be a finite number no longer recognised as undefined. Dividing by a zero constant isn't
// a refusal; the call answers true and all components become undefined.
TEST(AppResultFunctions, ConstantsApplyToEveryDefinedComponent)
{
    using namespace fntest;
    run({
        {"times 2.5", make<MultiplyByConstantFunction>(3ul, 2.5), {{1, U, -2}}, true, {2.5, U, -5}},
        {"times with two inputs", make<MultiplyByConstantFunction>(1ul, 2.0), {{1.0}, {1.0}}, false, {}},
        {"plus 0.5", make<AddConstantFunction>(1ul, 0.5), {{1.0}}, true, {1.5}},
        {"undefined plus", make<AddConstantFunction>(1ul, 0.5), {{U}}, true, {U}},
        {"tensor plus", make<AddConstantFunction>(6ul, 1.0), {{0, 1, 2, 3, 4, U}}, true, {1, 2, 3, 4, 5, U}},
        {"minus 0.5", make<SubtractConstantFunction>(1ul, 0.5), {{1.0}}, true, {0.5}},
        {"undefined minus", make<SubtractConstantFunction>(3ul, 0.5), {{U, 1, U}}, true, {U, 0.5, U}},
        {"divided by 2", make<DivideByConstantFunction>(3ul, 2.0), {{1, U, 4}}, true, {0.5, U, 2}},
        {"vector divided by 0", make<DivideByConstantFunction>(3ul, 0.0), {{1, 2, 3}}, true, {U, U, U}},
        {"0 divided by 0", make<DivideByConstantFunction>(1ul, 0.0), {{0.0}}, true, {U}},
        {"divided with no input", make<DivideByConstantFunction>(1ul, 2.0), {}, false, {}},
    });
}

// Unlike the operators above, the norms treat the marker as a plain number. L1 of {U, -1, 0} is U
// + 1.0, which rounds to U, while two markers overflow to infinity; L2 already reaches infinity
// with one, since its square overflows. The extracted component is a zero-based index in stored
// order, so 5 picks the sixth value.
TEST(AppResultFunctions, ComponentsAndNorms)
{
    using namespace fntest;
    run({
        {"ZX of a tensor", make<ExtractComponentFunction>(5ul), {{1, 2, 3, 4, 5, 6}}, true, {6.0}},
        {"X of a vector", make<ExtractComponentFunction>(0ul), {{7, 8, 9}}, true, {7.0}},
        {"undefined stays", make<ExtractComponentFunction>(1ul), {{0, U, 0}}, true, {U}},
        {"component of two", make<ExtractComponentFunction>(0ul), {{1, 2, 3}, {1, 2, 3}}, false, {}},
        {"L1 of (-1, 2, -3)", make<L1NormFunction>(), {{-1, 2, -3}}, true, {6.0}},
        {"L1 with undefined", make<L1NormFunction>(), {{U, -1, 0}}, true, {U + 1.0}},
        {"L1 with two undefined", make<L1NormFunction>(), {{U, 0, U}}, true, {kInf}},
        {"L1 of two", make<L1NormFunction>(), {{1, 2, 3}, {1, 2, 3}}, false, {}},
        {"L2 of (3, 4, 0)", make<L2NormFunction>(), {{3, 4, 0}}, true, {5.0}},
        {"L2 of (0, 0, -2)", make<L2NormFunction>(), {{0, 0, -2}}, true, {2.0}},
        {"L2 with undefined", make<L2NormFunction>(), {{0, U, 0}}, true, {kInf}},
        {"L2 of none", make<L2NormFunction>(), {}, false, {}},
    });
}

// Average returns undefined as soon as one operand is, since (1 + U + 3) / 3 would look like a
// finite result. Minimum and maximum follow from U being the largest double: it loses to 3 in a
// minimum and wins in a maximum. NaN survives only as the first operand, because comparisons with
// it are false. With no operands a single 0.0 is written, even for three components.
TEST(AppResultFunctions, AverageMinimumAndMaximum)
{
    using namespace fntest;
    run({
        {"average of 1, 2, 6", make<AverageFunction>(1ul), {{1.0}, {2.0}, {6.0}}, true, {3.0}},
        {"average of one", make<AverageFunction>(1ul), {{5.0}}, true, {5.0}},
        {"average over an undefined argument", make<AverageFunction>(1ul), {{1.0}, {U}, {3.0}}, true, {U}},
        {"average of undefined only", make<AverageFunction>(1ul), {{U}, {U}}, true, {U}},
        {"average with NaN", make<AverageFunction>(1ul), {{NaN}, {1.0}}, true, {NaN}},
        {"vector average by component", make<AverageFunction>(3ul), {{1, 2, U}, {3, 4, 5}}, true, {2, 3, U}},
        {"average of none", make<AverageFunction>(3ul), {}, false, {0.0}},
        {"min of (undefined, 3)", make<MinFunction>(1ul), {{U}, {3.0}}, true, {3.0}},
        {"min of (3, undefined)", make<MinFunction>(1ul), {{3.0}, {U}}, true, {3.0}},
        {"min of undefined only", make<MinFunction>(1ul), {{U}, {U}}, true, {U}},
        {"min of (NaN, 3)", make<MinFunction>(1ul), {{NaN}, {3.0}}, true, {NaN}},
        {"min of (3, NaN)", make<MinFunction>(1ul), {{3.0}, {NaN}}, true, {3.0}},
        {"min by component", make<MinFunction>(3ul), {{1, 5, U}, {2, 4, 3}, {3, 6, 7}}, true, {1, 4, 3}},
        {"min of none", make<MinFunction>(1ul), {}, false, {0.0}},
        {"max of (undefined, 3)", make<MaxFunction>(1ul), {{U}, {3.0}}, true, {U}},
        {"max of (3, undefined)", make<MaxFunction>(1ul), {{3.0}, {U}}, true, {U}},
        {"max of (NaN, 3)", make<MaxFunction>(1ul), {{NaN}, {3.0}}, true, {NaN}},
        {"max of (3, NaN)", make<MaxFunction>(1ul), {{3.0}, {NaN}}, true, {3.0}},
        {"max by component", make<MaxFunction>(3ul), {{1, 5, -2}, {2, 4, -3}}, true, {2, 5, -2}},
        {"max of negatives", make<MaxFunction>(1ul), {{-5.0}, {-1.0}, {-3.0}}, true, {-1.0}},
        {"max of none", make<MaxFunction>(3ul), {}, false, {0.0}},
    });
}

TEST(AppResultFunctions, TensorsGoInInStoredOrder)
{
    using namespace fntest;
    // Components that differ, so any other order gives other answers.
    const std::vector<double> t = {4.0, -1.0, 2.5, 0.75, -0.5, 1.25};
    // Expected values come from SymmetricTensor itself, so they can be compared exactly. These
    // rows check which component goes where and which principal is picked; the numbers worked out
    // by hand are the uniaxial row and the diagonal tensor.
    const qln::SymmetricTensor s(t[0], t[1], t[2], t[3], t[4], t[5]);
    const qln::Vec3d v[3] = {s.firstPrincipalVector(), s.secondPrincipalVector(), s.thirdPrincipalVector()};
    // The diagonal is deliberately unsorted: the principal values are 3, 2, 1, so the third is
    // 1.0, which sits in the second position. The first direction lies along x and, scaled by 3,
    // is (3, 0, 0).
    const double diagonal[] = {3.0, 1.0, 2.0, 0.0, 0.0, 0.0};
    const std::vector<double> d(diagonal, diagonal + 6);
    // The last column is the output dimension: 3 for a principal vector, 1 for a principal value.
    // A mismatch is refused with nothing written, as is an index above 2.
    run({
        {"von Mises", make<VonMisesFunction>(), {t}, true, {s.vonMises()}},
        {"uniaxial von Mises", make<VonMisesFunction>(), {{2, 0, 0, 0, 0, 0}}, true, {2.0}},
        {"von Mises of two", make<VonMisesFunction>(), {t, t}, false, {}},
        {"1st vector", make<PrincipalsFunction>(true, 0ul), {t}, true, {v[0].x(), v[0].y(), v[0].z()}, 3},
        {"2nd vector", make<PrincipalsFunction>(true, 1ul), {t}, true, {v[1].x(), v[1].y(), v[1].z()}, 3},
        {"3rd vector", make<PrincipalsFunction>(true, 2ul), {t}, true, {v[2].x(), v[2].y(), v[2].z()}, 3},
        {"1st value", make<PrincipalsFunction>(false, 0ul), {t}, true, {s.firstPrincipalValue()}, 1},
        {"2nd value", make<PrincipalsFunction>(false, 1ul), {t}, true, {s.secondPrincipalValue()}, 1},
        {"3rd value", make<PrincipalsFunction>(false, 2ul), {t}, true, {s.thirdPrincipalValue()}, 1},
        {"index 3", make<PrincipalsFunction>(false, 3ul), {t}, false, {}, 1},
        {"vector of a scalar result", make<PrincipalsFunction>(true, 0ul), {t}, false, {}, 1},
        {"value of a vector result", make<PrincipalsFunction>(false, 0ul), {t}, false, {}, 3},
        {"principal of two", make<PrincipalsFunction>(false, 0ul), {t, t}, false, {}, 1},
    });
    // The largest value comes first, and its direction is scaled by it.
    qln::PtrRef<qln::ug::CustomResultFunction> first = new PrincipalsFunction(true, 0);
    first->setOutputDimension(3);
    double out[3] = {0, 0, 0};
    EXPECT_TRUE(first->computeItem({d.data()}, out));
    // A tolerance is used here because the expected numbers are written by hand and not produced
    // by the same computation. The sign of the direction is fixed as well: (-3, 0, 0) would fail.
    EXPECT_NEAR(3.0, out[0], 1e-12);
    EXPECT_NEAR(0.0, out[1], 1e-12);
    EXPECT_NEAR(0.0, out[2], 1e-12);
    qln::PtrRef<qln::ug::CustomResultFunction> third = new PrincipalsFunction(false, 2);
    third->setOutputDimension(1);
    // The array is reused and out[0] still holds about 3 from the previous call, so finding 1
    // there shows that this call wrote it.
    EXPECT_TRUE(third->computeItem({d.data()}, out));
    EXPECT_NEAR(1.0, out[0], 1e-12);
}

namespace fntest {

// Squares its value; throws for the value 2 (as an int or as an exception
// object), and counts its calls.
class SquareCallBack : public MathFunctionCallBack
{
public:
    // Kind 0 doesn't throw, 1 throws an int and 2 a std::runtime_error. The int matters because a
    // handler for std::exception alone wouldn't catch it.
    explicit SquareCallBack(int throwKind) : MathFunctionCallBack(qln::Str("sq")), m_throwKind(throwKind) {}
    double evaluate(double value) override
    {
        // Counted before the throw, so a call that fails is included in the total.
        ++calls;
        if (value == 2.0 && m_throwKind == 1) throw 7;
        if (value == 2.0 && m_throwKind == 2) throw std::runtime_error("no square");
        return value * value;
    }
    int calls = 0;

private:
    int m_throwKind;
};

} // namespace fntest

TEST(AppResultFunctions, AHostFunctionRunsOnceForEachDefinedComponent)
{
    using namespace fntest;
    // The callbacks live on the test's stack and are passed by pointer, so they have to outlive
    // run(), and their counters can be read once it returns.
    SquareCallBack plain(0);
    EXPECT_EQ(qln::Str("sq"), plain.functionName());
    SquareCallBack throwsInt(1);
    SquareCallBack throwsObject(2);
    // A throw must not leave computeItem: the component concerned becomes undefined, the others
    // are still computed and the answer stays true. {1, 2, 3} thus gives {1, U, 9}.
    run({
        {"squares", make<ApplyMathFunction>(3ul, static_cast<MathFunctionCallBack*>(&plain)), {{1, U, 3}}, true,
         {1, U, 9}},
        {"a thrown int", make<ApplyMathFunction>(3ul, static_cast<MathFunctionCallBack*>(&throwsInt)), {{1, 2, 3}},
         true, {1, U, 9}},
        {"a thrown exception", make<ApplyMathFunction>(3ul, static_cast<MathFunctionCallBack*>(&throwsObject)),
         {{3, 2, 1}}, true, {9, U, 1}},
        {"two inputs", make<ApplyMathFunction>(1ul, static_cast<MathFunctionCallBack*>(&plain)), {{1}, {2}}, false,
         {}},
    });
    // Two rows share this callback. {1, U, 3} accounts for both calls, and the row with two inputs
    // adds none because it is refused before any evaluation.
    EXPECT_EQ(2, plain.calls) << "not called for the undefined component nor for a refused item";
    // The throw happens on the second of three components, so a loop that stopped there would have
    // counted 2.
    EXPECT_EQ(3, throwsInt.calls) << "the loop goes on after the throw";
}
