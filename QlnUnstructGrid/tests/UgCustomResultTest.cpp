// Custom result functions and generators, and the default generation over
// the states of a reader source (two geometries of three parts each).

#include "UgTestReaders.h"
#include "UgTestSupport.h"

#include "qlnUgCustomResultFunction.h"
#include "qlnUgCustomResultGenerator.h"
#include "qlnUgDataPartScalar_p.h"
#include "qlnUgDataPartVector.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar_p.h"
#include "qlnUgDataResultVector.h"
#include "qlnUgDataSourceReader.h"
#include "qlnUgDataState.h"
#include "qlnUgDataStateSpec.h"

#include "qlnConstants.h"

#include <cfloat>
#include <limits>

using namespace qln::ug;

namespace {

// Records the dimensions it was given; out = sum of the first value of each
// argument, the rest of the output item numbered 1, 2, ...
class UgRecordingFunction : public CustomResultFunction
{
public:
    // The base class calls this once per item, so the function object doubles as a probe: items
    // and seenInputs are read by the tests after a generation. Reading only the first value of
    // each argument lets scalars and vectors be mixed without asking for input dimensions.
    bool computeItem(const std::vector<const double*>& in, double* out) override
    {
        // Never reset, so the count runs on over parts, geometries and repeated generations that
        // use the same function object.
        ++items;
        // Taken from the function's own setting, not from in.size(), so it shows what the
        // generator had set when the item was computed.
        seenInputs = inputCount();
        double sum = 0.0;
        for (const double* p : in) sum += p[0];
        out[0] = sum;
        // Starts at 1 because out[0] holds the sum. A scalar output has dimension 1 and skips the
        // loop; a symmetric tensor gets sum, 1, 2, 3, 4, 5.
        for (size_t k = 1; k < outputDimension(); ++k) out[k] = static_cast<double>(k);
        return true;
    }
    size_t items = 0;
    size_t seenInputs = 0;
};

// out = every component of every argument summed, then that sum times 2, 3,
// ... in the further output components: a cursor that steps by anything
// but its argument's dimension reads other components.
class UgComponentSumFunction : public CustomResultFunction
{
public:
    // Reads each argument over its full dimension, so both the input dimensions and the pointers
    // must be right for the sum to come out. With temperature 112 and velocity (1, 2, 0) the sum
    // is 115 and a vector output becomes 115, 230, 345.
    bool computeItem(const std::vector<const double*>& in, double* out) override
    {
        double sum = 0.0;
        for (size_t j = 0; j < in.size(); ++j)
            for (size_t c = 0; c < inputDimension(j); ++c) sum += in[j][c];
        // The factor k + 1 makes the output components differ, so a write to the wrong component
        // or item shows up as a wrong value.
        for (size_t k = 0; k < outputDimension(); ++k) out[k] = sum * static_cast<double>(k + 1);
        return true;
    }
};

// Exposes the argument check.
class UgCheckingGenerator : public CustomResultGenerator
{
public:
    explicit UgCheckingGenerator(size_t n) : CustomResultGenerator(n) {}
    // Takes the base's default constructor, which leaves the argument count at the largest size_t
    // and the list of argument kinds empty.
    UgCheckingGenerator() {}
    bool check(const std::vector<ResultInfo>& arguments) const { return checkArguments(arguments); }
};

// Shared set-up of the generation tests: a reader, a source with one loaded state, and one
// recording function. The tests build a ResultInfo with custom(), run its generator on state and
// look up the output by id through group(). Results added with addScalar() go straight into the
// state's groups and can then be named as arguments like the ones the reader supplied.
struct UgGenerationSource
{
    UgGenerationSource() : reader(new ugtest::UgCountingReader), function(new UgRecordingFunction)
    {
        // The sizes are set before the source is created and opened, so open and loadState already
        // meet two geometries of three parts.
        reader->geometries = 2;
        reader->partCount = 3;
        source = new DataSourceReader(3, reader.p());
        // EXPECT is used here because the ASSERT macros contain a return statement, which a
        // constructor does not accept.
        EXPECT_TRUE(source->open("m", nullptr));
        DataStateSpec spec;
        // These ids are what the tests name as arguments: scalar 1 is the temperature, vector 2
        // the velocity.
        spec.setScalarResultIds({1, 5});
        spec.setVectorResultIds({2});
        EXPECT_TRUE(source->loadState(1, spec, nullptr));
        // A plain pointer to the first loaded state. It stays usable as long as the source member
        // of this struct does.
        state = source->state(0);
    }
    DataResultGroup* group(size_t g) { return state->results(state->geometry(g)); }
    // Callers pass a pointer taken from a temporary PtrRef and use the generator in later
    // statements, so they depend on the returned ResultInfo keeping the generator alive.
    ResultInfo custom(ResultType type, int id, std::vector<ResultInfo> arguments, CustomResultGenerator* generator)
    {
        return ResultInfo(type, id, "Custom", PER_NODE, arguments, generator);
    }
    // Each call makes a new generator, but all of them share the one recording function.
    // Dimensions set by a later generation therefore replace those of an earlier one, and the item
    // count adds up over both.
    qln::PtrRef<CustomResultGenerator> generator(size_t n)
    {
        qln::PtrRef<CustomResultGenerator> g = new CustomResultGenerator(n);
        g->setFunction(function.p());
        return g;
    }
    // A scalar result of the group under the id with parts of these sizes
    // (a negative size leaves the slot empty).
    DataResultScalar* addScalar(size_t g, int id, std::vector<int> sizes)
    {
        qln::PtrRef<DataResultScalar> result = new DataResultScalar(id, PER_NODE);
        for (int n : sizes)
        {
            if (n < 0)
            {
                // The empty slot is still added so that later parts keep their index: sizes {12,
                // -1, 12} give three slots with parts at 0 and 2.
                result->addPart(nullptr);
                continue;
            }
            qln::PtrRef<DataPartScalar> part = new DataPartScalar;
            // The cast relies on the test for negative sizes above; -1 would turn into the largest
            // size_t. The value 1.5 differs from every temperature the reader gives, as those
            // start at 100.
            part->setValues(std::vector<double>(static_cast<size_t>(n), 1.5));
            result->addPart(part.p());
        }
        group(g)->addScalar(result.p());
        // The plain pointer outlives the local reference because the group now holds the result.
        // Tests use it to change parts between two generations.
        return result.p();
    }

    qln::PtrRef<ugtest::UgCountingReader> reader;
    qln::PtrRef<UgRecordingFunction> function;
    qln::PtrRef<DataSourceReader> source;
    DataState* state = nullptr;
};

// Carries no generator, so it names a result that must already be in the group. Type and id select
// it; the results made by addScalar() are found this way although they are given no name.
ResultInfo ugArg(ResultType type, int id) { return ResultInfo(type, id, "Arg", PER_NODE); }

} // namespace

TEST(UgCustomResultFunction, DimensionsAndTheBaseItem)
{
    ugtest::ContinueAndRecord recorder;
    qln::PtrRef<CustomResultFunction> function = new CustomResultFunction;
    EXPECT_EQ(0u, function->inputCount());
    // The largest size_t stands for an output dimension that has not been set yet.
    EXPECT_EQ(static_cast<size_t>(-1), function->outputDimension());
    function->setInputDimensions({1, 3});
    EXPECT_EQ(3u, function->inputDimension(1));
    // Confirms that the valid index raised nothing, so the record examined below comes from index
    // 2, the first one past the two dimensions.
    EXPECT_EQ(0u, recorder.count());
    EXPECT_EQ(0u, function->inputDimension(2));
    EXPECT_UG_CHECK(recorder, "argumentIndex < m_pimpl->inputDimensions.size()", "Argument index is out of bounds");
    // 7.0 is a marker: if it is still there after the call, the output was left alone.
    double out = 7.0;
    const double in = 1.0;
    EXPECT_FALSE(function->computeItem({&in, &in}, &out));
    EXPECT_EQ(7.0, out) << "the base writes nothing";
}

TEST(UgCustomResultGenerator, ArgumentsFunctionAndEquality)
{
    qln::PtrRef<CustomResultGenerator> a = new CustomResultGenerator(2);
    EXPECT_EQ(2u, a->argumentCount());
    // Kinds start as ANY_RESULT_TYPE, so a generator with only a count accepts arguments of any
    // kind until setArgumentType narrows one.
    EXPECT_EQ(ANY_RESULT_TYPE, a->argumentType(0));
    EXPECT_EQ(ANY_RESULT_TYPE, a->argumentType(1));
    EXPECT_FALSE(a->hasFunction());
    qln::PtrRef<CustomResultFunction> f = new CustomResultFunction;
    qln::PtrRef<CustomResultFunction> g = new CustomResultFunction;
    a->setFunction(f.p());
    EXPECT_TRUE(a->hasFunction());
    EXPECT_EQ(f.p(), a->function());
    qln::PtrRef<CustomResultGenerator> b = new CustomResultGenerator(2);
    b->setFunction(f.p());
    EXPECT_TRUE(*a == *b);
    // f and g are alike in content, both being default functions, so only their identity can make
    // the generators differ.
    b->setFunction(g.p());
    EXPECT_TRUE(*a != *b) << "functions compare by identity";
    // The function is set back to f first, which leaves the kind at index 1 as the single
    // difference in the next comparison.
    b->setFunction(f.p());
    b->setArgumentType(1, SCALAR);
    EXPECT_TRUE(*a != *b);
    a->setFunction(nullptr);
    EXPECT_FALSE(a->hasFunction());
}

// Mended fault: the default generator declares the largest count but holds
// no kinds, so a check against the count alone let any index into the empty
// list.
TEST(UgCustomResultGenerator, ADefaultGeneratorChecksIndicesAgainstItsKinds)
{
    ugtest::ContinueAndRecord recorder;
    UgCheckingGenerator generator;
    EXPECT_EQ(static_cast<size_t>(-1), generator.argumentCount());
    EXPECT_EQ(UNKNOWN_RESULT_TYPE, generator.argumentType(0));
    EXPECT_UG_CHECK(recorder, "index < m_pimpl->argumentTypes.size()", "");
    // Cleared so that the next expectation sees the setter's record and not the one left by the
    // getter.
    recorder.clear();
    generator.setArgumentType(5, SCALAR);
    EXPECT_UG_CHECK(recorder, "index < m_pimpl->argumentTypes.size()", "");
    EXPECT_FALSE(generator.check({ugArg(SCALAR, 1)})) << "no argument list is accepted";
    // The empty list fails as well, because the declared count is the largest size_t and not 0.
    EXPECT_FALSE(generator.check({}));

    recorder.clear();
    UgCheckingGenerator two(2);
    // Two arguments allow indices 0 and 1. Index 2 is stopped by the check against the count, a
    // different condition from the one the default generator runs into.
    EXPECT_EQ(UNKNOWN_RESULT_TYPE, two.argumentType(2));
    EXPECT_UG_CHECK(recorder, "index < m_pimpl->argumentCount", "");
    recorder.clear();
    qln::PtrRef<CustomResultGenerator> none = new CustomResultGenerator(0);
    EXPECT_UG_CHECK(recorder, "argCount > 0", "");
}

TEST(UgCustomResultGenerator, ArgumentCheck)
{
    UgCheckingGenerator generator(2);
    // Index 1 keeps ANY_RESULT_TYPE, so the cases below test one fixed and one open kind.
    generator.setArgumentType(0, SCALAR);
    // Rows 0 and 1 pass because the second argument may be of any kind. Row 2 has the same kinds
    // as row 0 but in the other order and fails at index 0. Rows 3 and 4 fail on their counts, 3
    // and 1 against 2.
    const struct
    {
        std::vector<ResultInfo> arguments;
        bool accepted;
    } cases[] = {
        {{ugArg(SCALAR, 1), ugArg(VECTOR, 2)}, true},
        {{ugArg(SCALAR, 1), ugArg(SCALAR, 2)}, true},
        {{ugArg(VECTOR, 2), ugArg(SCALAR, 1)}, false},
        {{ugArg(SCALAR, 1), ugArg(VECTOR, 2), ugArg(SCALAR, 1)}, false},
        {{ugArg(SCALAR, 1)}, false},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(cases[i].accepted, generator.check(cases[i].arguments)) << i;
}

TEST(UgCustomResultGeneration, AScalarOfTwoScalarsOverTwoGeometries)
{
    UgGenerationSource s;
    // The other steps go through state, so the test stops here if loading failed.
    ASSERT_NE(nullptr, s.state);
    qln::PtrRef<CustomResultGenerator> generator = s.generator(2);
    // The same scalar is named twice, so each output item is twice the temperature; duplicate
    // arguments count as two inputs.
    const ResultInfo info = s.custom(SCALAR, 700, {ugArg(SCALAR, 1), ugArg(SCALAR, 1)}, generator.p());
    ASSERT_TRUE(generator->generate(s.source.p(), info, info.customResultArguments(), s.state));
    // One generate call fills the groups of both geometries, so each is checked on its own.
    for (size_t g = 0; g < 2; ++g)
    {
        const DataResultGroup* group = s.group(g);
        const size_t index = group->scalarIndex(700);
        ASSERT_NE(qln::UNDEFINED_SIZE_T, index);
        const DataResultScalar* result = group->scalar(index);
        ASSERT_EQ(3u, result->partCount());
        for (size_t p = 0; p < 3; ++p)
        {
            ASSERT_EQ(12u, result->part(p)->count());
            // The reader's temperature is 100 + 10 p + i in part p at node i. For part 2, node 4
            // that is 124, so the output holds 248.
            EXPECT_DOUBLE_EQ(2.0 * (100.0 + 10.0 * p + 4.0), result->part(p)->value(4));
        }
        double min = 0.0;
        double max = 0.0;
        EXPECT_TRUE(result->part(0)->valueRange(&min, &max)) << "the range is updated";
        // The smallest value of part 0 is at node 0: 2 * 100.
        EXPECT_DOUBLE_EQ(200.0, min);
    }
    // 72 calls in all, so no item is skipped or computed twice.
    EXPECT_EQ(2u * 3u * 12u, s.function->items);
    EXPECT_EQ(2u, s.function->seenInputs);
}

TEST(UgCustomResultGeneration, DimensionsFollowTheKinds)
{
    UgGenerationSource s;
    qln::PtrRef<CustomResultGenerator> generator = s.generator(2);
    const ResultInfo info = s.custom(SYMMETRIC_TENSOR, 701, {ugArg(SCALAR, 1), ugArg(VECTOR, 2)}, generator.p());
    ASSERT_TRUE(generator->generate(s.source.p(), info, info.customResultArguments(), s.state));
    // The dimensions are read after generate because the generator derives them from the result
    // types and sets them on the function: scalar 1, vector 3, symmetric tensor 6. The generator
    // used for the displacement further down sets them anew on the same function.
    EXPECT_EQ(1u, s.function->inputDimension(0));
    EXPECT_EQ(3u, s.function->inputDimension(1));
    EXPECT_EQ(6u, s.function->outputDimension());
    const DataResultGroup* group = s.group(0);
    const DataResultSymmetricTensor* tensor = group->symmetricTensor(group->symmetricTensorIndex(701));
    ASSERT_NE(nullptr, tensor);
    // Node 3 of part 1: temperature 113 plus velocity x 1; then 1 .. 5.
    const double* v = tensor->part(1)->rawValuePointer() + 6 * 3;
    EXPECT_DOUBLE_EQ(114.0, v[0]);
    EXPECT_DOUBLE_EQ(5.0, v[5]);

    // A displacement output is a displacement result with the info's id.
    const ResultInfo displacement = s.custom(DISPLACEMENT, 702, {ugArg(VECTOR, 2)}, s.generator(1).p());
    ASSERT_TRUE(displacement.customResultGenerator()->generate(s.source.p(), displacement,
                                                               displacement.customResultArguments(), s.state));
    // The group fetched before this generation is still the right one, since outputs are added to
    // the existing group.
    EXPECT_NE(qln::UNDEFINED_SIZE_T, group->displacementIndex(702));
}

// One, two and more arguments of mixed dimensions into a vector output:
// every item of every part, each argument read at its own item.
TEST(UgCustomResultGeneration, ArgumentsStepByTheirDimensions)
{
    UgGenerationSource s;
    const ResultInfo T = ugArg(SCALAR, 1);
    const ResultInfo V = ugArg(VECTOR, 2);
    // Temperature 100 + 10 p + i, velocity (1, i, 0) at node i of part p.
    const struct
    {
        std::vector<ResultInfo> arguments;
        // Lambdas without captures convert to this plain function pointer, which lets the table
        // hold the expected formula beside its arguments.
        double (*expected)(double p, double i);
    } cases[] = {
        {{V}, [](double, double i) { return 1.0 + i; }},
        {{T, V}, [](double p, double i) { return 100.0 + 10.0 * p + i + 1.0 + i; }},
        {{V, T, V}, [](double p, double i) { return 2.0 * (1.0 + i) + 100.0 + 10.0 * p + i; }},
    };
    int id = 760;
    for (const auto& c : cases)
    {
        qln::PtrRef<CustomResultGenerator> generator = new CustomResultGenerator(c.arguments.size());
        // A fresh function per case, so no dimensions are carried over from a case with another
        // number of arguments.
        generator->setFunction(qln::PtrRef<CustomResultFunction>(new UgComponentSumFunction).p());
        // The id is raised before use, giving 761 to 763, so each case creates its own output
        // instead of refilling the last one.
        const ResultInfo info = s.custom(VECTOR, ++id, c.arguments, generator.p());
        ASSERT_TRUE(generator->generate(s.source.p(), info, info.customResultArguments(), s.state)) << id;
        const DataResultVector* out = s.group(1)->vector(s.group(1)->vectorIndex(id));
        ASSERT_NE(nullptr, out);
        for (size_t p = 0; p < 3; ++p)
        {
            ASSERT_EQ(12u, out->part(p)->count()) << id;
            const double* v = out->part(p)->rawValuePointer();
            // Items lie one after another with three values each. For {T, V}, part 1, item 2 the
            // sum is 112 + 1 + 2 = 115, so v[6], v[7], v[8] are 115, 230, 345. Exact comparison is
            // fine as all values are small whole numbers.
            for (size_t i = 0; i < 12; ++i)
                for (size_t k = 0; k < 3; ++k)
                    ASSERT_EQ(c.expected(static_cast<double>(p), static_cast<double>(i)) * static_cast<double>(k + 1),
                              v[3 * i + k])
                        << id << " part " << p << " item " << i << " component " << k;
        }
    }
}

TEST(UgCustomResultGeneration, MissingArgumentPartsAndDifferingCounts)
{
    UgGenerationSource s;
    // Generation runs over both geometries, so both need the arguments; otherwise a refusal could
    // come from a missing result instead of the part sizes under test.
    for (size_t g = 0; g < 2; ++g)
    {
        s.addScalar(g, 801, {12, -1, 12});
        s.addScalar(g, 802, {12, 12, 12});
        s.addScalar(g, 803, {12, 11, 12});
    }
    // One argument without part 1: part 1 of the output stays empty.
    const ResultInfo single = s.custom(SCALAR, 710, {ugArg(SCALAR, 801)}, s.generator(1).p());
    ASSERT_TRUE(single.customResultGenerator()->generate(s.source.p(), single, single.customResultArguments(), s.state));
    const DataResultScalar* out = s.group(0)->scalar(s.group(0)->scalarIndex(710));
    // The output keeps three slots although one is empty, so part indices still match those of the
    // argument and the geometry.
    ASSERT_EQ(3u, out->partCount());
    EXPECT_NE(nullptr, out->part(0));
    EXPECT_EQ(nullptr, out->part(1));
    EXPECT_NE(nullptr, out->part(2));

    // Item counts 0 and 12, or 11 and 12, in one part: refused.
    const ResultInfo mixed = s.custom(SCALAR, 711, {ugArg(SCALAR, 801), ugArg(SCALAR, 802)}, s.generator(2).p());
    EXPECT_FALSE(mixed.customResultGenerator()->generate(s.source.p(), mixed, mixed.customResultArguments(), s.state));
    const ResultInfo counts = s.custom(SCALAR, 712, {ugArg(SCALAR, 803), ugArg(SCALAR, 802)}, s.generator(2).p());
    EXPECT_FALSE(counts.customResultGenerator()->generate(s.source.p(), counts, counts.customResultArguments(), s.state));
    // An argument missing from the group, or with another part count.
    const ResultInfo missing = s.custom(SCALAR, 713, {ugArg(SCALAR, 999)}, s.generator(1).p());
    EXPECT_FALSE(missing.customResultGenerator()->generate(s.source.p(), missing, missing.customResultArguments(), s.state));
    // One part against the geometry's three, and added to geometry 0 only.
    s.addScalar(0, 804, {12});
    const ResultInfo short_ = s.custom(SCALAR, 714, {ugArg(SCALAR, 804)}, s.generator(1).p());
    EXPECT_FALSE(short_.customResultGenerator()->generate(s.source.p(), short_, short_.customResultArguments(), s.state));
}

// Mended fault: an output slot left empty by an earlier generation while the
// inputs are now complete used to be resized though no part was there.
TEST(UgCustomResultGeneration, AnEmptyOutputSlotGetsAPartOnceItsInputsAreComplete)
{
    UgGenerationSource s;
    DataResultScalar* argument = nullptr;
    // After the loop argument points to the result of geometry 1, which is why the output is
    // looked up in group 1.
    for (size_t g = 0; g < 2; ++g) argument = s.addScalar(g, 801, {12, -1, 12});
    const ResultInfo info = s.custom(SCALAR, 720, {ugArg(SCALAR, 801)}, s.generator(1).p());
    const CustomResultGenerator* generator = info.customResultGenerator();
    ASSERT_TRUE(generator->generate(s.source.p(), info, info.customResultArguments(), s.state));
    const DataResultScalar* out = s.group(1)->scalar(s.group(1)->scalarIndex(720));
    ASSERT_EQ(nullptr, out->part(1));

    // 4.0 instead of 1.5, so the value found at the end can only come from this new part.
    qln::PtrRef<DataPartScalar> filled = new DataPartScalar;
    filled->setValues(std::vector<double>(12, 4.0));
    argument->m_pimpl->setPart(1, filled.p());
    // Created after the first generation, so its count covers the second one alone.
    ugtest::ContinueAndRecord recorder;
    ASSERT_TRUE(generator->generate(s.source.p(), info, info.customResultArguments(), s.state));
    EXPECT_EQ(0u, recorder.count()) << recorder.all();
    ASSERT_NE(nullptr, out->part(1));
    ASSERT_EQ(12u, out->part(1)->count());
    EXPECT_DOUBLE_EQ(4.0, out->part(1)->value(11));
}

TEST(UgCustomResultGeneration, AnOutputPartWhoseInputsWentMissingIsAMisuse)
{
    UgGenerationSource s;
    DataResultScalar* argument = nullptr;
    for (size_t g = 0; g < 2; ++g) argument = s.addScalar(g, 801, {12, 12, 12});
    const ResultInfo info = s.custom(SCALAR, 721, {ugArg(SCALAR, 801)}, s.generator(1).p());
    ASSERT_TRUE(info.customResultGenerator()->generate(s.source.p(), info, info.customResultArguments(), s.state));
    // The first generation has already made output part 1. Taking the input away now leaves an
    // output part with nothing to compute it from.
    argument->m_pimpl->setPart(1, nullptr);
    ugtest::ContinueAndRecord recorder;
    // The misuse is reported through the check, while generate itself still returns true.
    EXPECT_TRUE(info.customResultGenerator()->generate(s.source.p(), info, info.customResultArguments(), s.state));
    EXPECT_UG_CHECK(recorder, "outputDataResult.scalar->part(partIndex) == NULL", "");
}

TEST(UgCustomResultGeneration, GeneratingAgainReusesTheOutputAndOverwritesIt)
{
    UgGenerationSource s;
    const ResultInfo info = s.custom(SCALAR, 730, {ugArg(SCALAR, 1)}, s.generator(1).p());
    const CustomResultGenerator* generator = info.customResultGenerator();
    ASSERT_TRUE(generator->generate(s.source.p(), info, info.customResultArguments(), s.state));
    const DataResultScalar* out = s.group(0)->scalar(s.group(0)->scalarIndex(730));
    const DataPartScalar* part = out->part(0);
    // Plants a wrong value in the output, so that finding 100 again proves the second generation
    // wrote the item and did not merely keep the old part.
    const_cast<DataPartScalar*>(part)->setValue(0, -1.0);
    ASSERT_TRUE(generator->generate(s.source.p(), info, info.customResultArguments(), s.state));
    // Equal pointers show that result and part are reused, so pointers held by a caller stay
    // usable across generations.
    EXPECT_EQ(out, s.group(0)->scalar(s.group(0)->scalarIndex(730)));
    EXPECT_EQ(part, out->part(0));
    EXPECT_DOUBLE_EQ(100.0, out->part(0)->value(0));
}

// The range of a scalar output is measured as its items are computed, a
// block at a time: extremes and their first positions in later blocks,
// undefined values and NaNs left out, and a generation again measures the
// new values alone.
TEST(UgCustomResultGeneration, TheScalarRangeCoversEveryBlockOfItems)
{
    UgGenerationSource s;
    std::vector<double> values(2600);
    // The background lies between 0 and 96/97, so the values planted below are the extremes.
    // DBL_MAX marks an undefined value and, like the NaN, must not become one.
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i % 97) / 97.0;
    values[100] = DBL_MAX;
    values[1200] = 12.0;
    values[1300] = std::numeric_limits<double>::quiet_NaN();
    values[1700] = -9.0;
    // Repeats the maximum of item 1200, as item 2400 repeats the minimum of item 1700. The
    // expected indices are those of the first occurrence, so a later equal value must not replace
    // an earlier one.
    values[2000] = 12.0;
    values[2400] = -9.0;
    DataPartScalar* argument = nullptr;
    for (size_t g = 0; g < 2; ++g)
    {
        DataResultScalar* result = s.addScalar(g, 850, {12, 12, 12});
        if (g == 0) argument = result->part(0);
    }
    // Replaces the 12 values by 2600 before the first generation, in geometry 0, part 0 only; the
    // other parts keep 12 items of 1.5.
    argument->setValues(values);
    const ResultInfo info = s.custom(SCALAR, 750, {ugArg(SCALAR, 850)}, s.generator(1).p());
    const CustomResultGenerator* generator = info.customResultGenerator();
    ASSERT_TRUE(generator->generate(s.source.p(), info, info.customResultArguments(), s.state));
    DataPartScalar* out = s.group(0)->scalar(s.group(0)->scalarIndex(750))->part(0);
    ASSERT_EQ(values.size(), out->count());
    // Read from the underlying part because valueRange gives the two values but not the positions
    // where they occur.
    const KRRealMinMax& record = out->m_pimpl->krPart()->GetMinMax();
    EXPECT_EQ(-9.0, record.min);
    EXPECT_EQ(1700, record.iMinIdx);
    EXPECT_EQ(12.0, record.max);
    EXPECT_EQ(1200, record.iMaxIdx);

    // Both occurrences of 12 have to go, or the one at item 2000 would remain in the data.
    values[1200] = 0.5;
    values[2000] = 0.5;
    // The new maximum sits in the very last item, so it is found only if the final block is
    // measured to its end.
    values[2599] = 30.0;
    argument->setValues(values);
    ASSERT_TRUE(generator->generate(s.source.p(), info, info.customResultArguments(), s.state));
    double lo = 0.0, hi = 0.0;
    ASSERT_TRUE(out->valueRange(&lo, &hi));
    EXPECT_EQ(-9.0, lo);
    EXPECT_EQ(30.0, hi);
    EXPECT_EQ(2599, out->m_pimpl->krPart()->GetMinMax().iMaxIdx);
    // Parts of 12 items: one block each, their range as well.
    ASSERT_TRUE(s.group(1)->scalar(s.group(1)->scalarIndex(750))->part(2)->valueRange(&lo, &hi));
    EXPECT_EQ(1.5, lo);
    EXPECT_EQ(1.5, hi);
}

TEST(UgCustomResultGeneration, NestedArgumentsFirstAndTheFailures)
{
    UgGenerationSource s;
    const ResultInfo inner = s.custom(SCALAR, 740, {ugArg(SCALAR, 1)}, s.generator(1).p());
    // The argument here is itself a custom result with its own generator. Only the outer one is
    // started, so 740 can appear in the group only if generate works through its arguments first.
    const ResultInfo outer = s.custom(SCALAR, 741, {inner}, s.generator(1).p());
    ASSERT_TRUE(outer.customResultGenerator()->generate(s.source.p(), outer, outer.customResultArguments(), s.state));
    EXPECT_NE(qln::UNDEFINED_SIZE_T, s.group(0)->scalarIndex(740)) << "the inner result is computed first";

    // Argument count and argument are both valid, which leaves the absent function as the reason
    // for the refusal.
    qln::PtrRef<CustomResultGenerator> bare = new CustomResultGenerator(1);
    const ResultInfo noFunction = s.custom(SCALAR, 742, {ugArg(SCALAR, 1)}, bare.p());
    EXPECT_FALSE(bare->generate(s.source.p(), noFunction, noFunction.customResultArguments(), s.state));
    // A default ResultInfo passes as far as the count goes, and the argument kind is open, so it
    // is its invalidity that makes the generation fail.
    const ResultInfo invalidArgument = s.custom(SCALAR, 743, {ResultInfo()}, s.generator(1).p());
    EXPECT_FALSE(invalidArgument.customResultGenerator()->generate(s.source.p(), invalidArgument,
                                                                   invalidArgument.customResultArguments(), s.state));
    ugtest::ContinueAndRecord recorder;  // a visibility record has no id counter
    const ResultInfo visibility = s.custom(VISIBILITY_RESULT, 744, {ugArg(SCALAR, 1)}, s.generator(1).p());
    EXPECT_FALSE(visibility.customResultGenerator()->generate(s.source.p(), visibility,
                                                              visibility.customResultArguments(), s.state));
}
