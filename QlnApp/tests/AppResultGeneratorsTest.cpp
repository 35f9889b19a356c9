// The whole-result generators on states built in the test: node to element
// and element to node means, the minimum, maximum and average per part and
// over the whole state, the parts without an argument, the refused
// arguments and checks, and node lists that break the model's rules.

#include "ResultOperators/qlnAppResultGenerators_p.h"

#include "../../QlnUnstructGrid/tests/UgTestSupport.h"

#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataPartVector.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultVector.h"
#include "qlnUgDataSourceMemory.h"
#include "qlnUgDataState.h"
#include "qlnUgElement.h"
#include "qlnUgResultInfo.h"

#include "qlnConstants.h"
#include "qlnPtrRef.h"
#include "qlnVector.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace qln::ug;
using qln::app::ElementToNodeResultGenerator;
using qln::app::MinMaxAvgValueResultGenerator;
using qln::app::NodeToElementResultGenerator;

namespace gentest {

// The value that stands for undefined in these tests. Sums with it stay finite: 6 is lost in
// rounding beside DBL_MAX, so (6 + U) / 2 comes out as U / 2, a large ordinary number and no
// longer the undefined value.
const double U = DBL_MAX;
const int kArgumentId = 1;
const int kOutputId = 90;

// A part: its node count and node lists (the element type follows from the
// list's length; an empty list is an element of no type).
struct PartSpec
{
    size_t nodes;
    std::vector<std::vector<unsigned int>> elements;
};

// A length without a case of its own becomes a hexahedron, so a list of five, six or seven nodes
// would get a type that needs eight. Keep to lengths 0 to 4 or 8.
Element::Type typeOf(size_t nodeCount)
{
    switch (nodeCount)
    {
        case 0: return Element::UNKNOWN_ELEMENT_TYPE;
        case 1: return Element::POINTS;
        case 2: return Element::BEAMS;
        case 3: return Element::TRIANGLES;
        case 4: return Element::QUADS;
        default: return Element::HEXAHEDRONS;
    }
}

qln::PtrRef<DataPart> makePart(int id, const PartSpec& spec)
{
    qln::PtrRef<DataPart> part = new DataPart(id);
    qln::PtrRef<DataNodes> nodes = new DataNodes(false);
    std::vector<qln::Vec3d> positions;
    // Node i sits at (i, 0, 0), so parts with the same node count have coinciding nodes.
    // ElementToNodeAveragesWithinTheNodesOwnPart uses this to show that equal positions do not
    // join nodes across parts.
    for (size_t i = 0; i < spec.nodes; ++i) positions.emplace_back(static_cast<double>(i), 0.0, 0.0);
    nodes->setNodes(positions);
    qln::PtrRef<DataElements> elements = new DataElements(false, 0);
    // EXPECT_NE and not ASSERT_NE, since googletest's ASSERT macros return without a value and do
    // not compile in a function that returns a part. A refused element is reported and the
    // building goes on.
    for (const std::vector<unsigned int>& list : spec.elements)
        EXPECT_NE(qln::UNDEFINED_SIZE_T, elements->addElement(typeOf(list.size()), list));
    part->setNodes(nodes.p());
    part->setElements(elements.p());
    return part;
}

// Per geometry its parts.
using Shape = std::vector<std::vector<PartSpec>>;

// A state of geometries of parts, and a source whose directory the
// generators ask for.
struct Fixture
{
    explicit Fixture(const Shape& geometries)
        : source(new DataSourceMemory(1, geometries.size())), state(new DataState(1, geometries.size()))
    {
        for (size_t g = 0; g < geometries.size(); ++g)
        {
            qln::PtrRef<DataGeometry> geometry = new DataGeometry;
            // Part ids are the index plus one and start again at 1 in each geometry. The PtrRef
            // that makePart returns is a temporary living until the end of the statement, so it
            // still holds the part while addPart runs.
            for (size_t p = 0; p < geometries[g].size(); ++p)
                geometry->addPart(makePart(static_cast<int>(p + 1), geometries[g][p]).p());
            state->setGeometry(g, geometry.p());
        }
    }

    DataResultGroup* group(size_t g) { return state->results(state->geometry(g)); }

    // A scalar argument in geometry g: one value list per part, an empty list
    // leaves the part without values.
    void addScalar(size_t g, int id, ResultMapping mapping, const std::vector<std::vector<double>>& parts)
    {
        qln::PtrRef<DataResultScalar> result = new DataResultScalar(id, mapping);
        for (const std::vector<double>& values : parts)
        {
            // An empty list adds a null part and is not skipped, because the result's parts match
            // the geometry's parts by index. Skipping the second list of {{1, 2}, {}, {3}} would
            // hand the 3 to the second part.
            if (values.empty())
            {
                result->addPart(nullptr);
                continue;
            }
            qln::PtrRef<DataPartScalar> part = new DataPartScalar;
            part->setValues(values);
            result->addPart(part.p());
        }
        group(g)->addScalar(result.p());
    }

    void addVector(size_t g, int id, ResultMapping mapping, const std::vector<std::vector<double>>& parts)
    {
        qln::PtrRef<DataResultVector> result = new DataResultVector(id, mapping);
        for (const std::vector<double>& values : parts)
        {
            qln::PtrRef<DataPartVector> part = new DataPartVector;
            // The list is flat x, y, z triples, so its length has to be a multiple of three; 12
            // numbers make 4 vectors. Unlike in addScalar, an empty list makes a part with no
            // items and not a null part.
            part->setValues(values.data(), values.size() / 3);
            result->addPart(part.p());
        }
        group(g)->addVector(result.p());
    }

    // The output's part p of geometry g; null when absent.
    const DataPartScalar* scalarOut(size_t g, size_t p)
    {
        // Null comes back in three cases: the group has no result with the output's id, p lies
        // past the result's parts, or the part itself is null.
        const size_t index = group(g)->scalarIndex(kOutputId);
        if (index == qln::UNDEFINED_SIZE_T) return nullptr;
        const DataResultScalar* result = group(g)->scalar(index);
        return p < result->partCount() ? result->part(p) : nullptr;
    }

    std::vector<double> scalarValues(size_t g, size_t p)
    {
        const DataPartScalar* part = scalarOut(g, p);
        if (!part) return {};
        return std::vector<double>(part->rawValuePointer(), part->rawValuePointer() + part->count());
    }

    std::vector<double> vectorValues(size_t g, size_t p)
    {
        const size_t index = group(g)->vectorIndex(kOutputId);
        if (index == qln::UNDEFINED_SIZE_T) return {};
        const DataPartVector* part = group(g)->vector(index)->part(p);
        return part ? std::vector<double>(part->rawValuePointer(), part->rawValuePointer() + 3 * part->count())
                    : std::vector<double>();
    }

    // Runs the generator over one argument of the kind and mapping into an
    // output of the given kind and mapping.
    bool run(CustomResultGenerator* generator, ResultType type, ResultMapping argMapping, ResultMapping outMapping,
             ResultType outType = UNKNOWN_RESULT_TYPE)
    {
        // Callers pass a bare new. The PtrRef takes it over first and is declared before output,
        // which also refers to the generator, so it is destroyed later than output. A caller must
        // not use the pointer again once run() has returned.
        qln::PtrRef<CustomResultGenerator> held = generator;
        // Declares slot 0 with the argument's own type, because generate() refuses an argument
        // whose type differs from the declared one, as MissingArgumentsFailTheGeneration shows.
        held->setArgumentType(0, type);
        std::vector<ResultInfo> arguments{ResultInfo(type, kArgumentId, "A", argMapping)};
        const ResultInfo output(outType == UNKNOWN_RESULT_TYPE ? type : outType, kOutputId, "Out", outMapping,
                                arguments, held.p());
        return held->generate(source.p(), output, arguments, state.p());
    }

    qln::PtrRef<DataSourceMemory> source;
    qln::PtrRef<DataState> state;
};

} // namespace gentest

TEST(AppResultGenerators, NodeToElementAveragesEachNodeListEntry)
{
    using namespace gentest;
    // Part 0: a quad over nodes 0..3, a triangle listing node 0 twice, a beam
    // over an undefined node, an element without nodes. Part 1: no values.
    Fixture f(Shape{{{5, {{0, 1, 2, 3}, {0, 0, 1}, {3, 4}, {}}}, {2, {{0, 1}}}}});
    f.addScalar(0, kArgumentId, PER_NODE, {{1, 2, 3, 6, U}, {}});
    ASSERT_TRUE(f.run(new NodeToElementResultGenerator(1), SCALAR, PER_NODE, PER_ELEMENT));
    // The quad gives (1 + 2 + 3 + 6) / 4 = 3. The triangle counts node 0 once per entry, (1 + 1 +
    // 2) / 3. The beam sums the undefined value like an ordinary number, and the element without
    // nodes has nothing to divide by and stays undefined.
    const std::vector<double> expected = {3.0, 4.0 / 3.0, (6.0 + U) / 2.0, U};
    EXPECT_EQ(expected, f.scalarValues(0, 0));
    EXPECT_EQ(nullptr, f.scalarOut(0, 1)) << "a part without the argument's values gets no output part";
    double lo = 0, hi = 0;
    // The last element's U is larger than (6 + U) / 2, yet the upper bound is the beam's value, so
    // the range leaves undefined items out.
    ASSERT_TRUE(f.scalarOut(0, 0)->valueRange(&lo, &hi));
    EXPECT_EQ(4.0 / 3.0, lo) << "the range is refreshed";
    EXPECT_EQ((6.0 + U) / 2.0, hi);

    // Vectors: each component on its own.
    Fixture v(Shape{{{4, {{0, 1, 2, 3}}}}});
    // Four nodes as x, y, z triples. The means are (1 + 2 + 3 + 6) / 4 = 3 for x, (0 + 0 + 4 + 0)
    // / 4 = 1 for y and (10 + 20 + 30 - 40) / 4 = 5 for z.
    v.addVector(0, kArgumentId, PER_NODE, {{1, 0, 10, 2, 0, 20, 3, 4, 30, 6, 0, -40}});
    ASSERT_TRUE(v.run(new NodeToElementResultGenerator(1), VECTOR, PER_NODE, PER_ELEMENT));
    EXPECT_EQ((std::vector<double>{3.0, 1.0, 5.0}), v.vectorValues(0, 0));
}

// A state computed again (other values, the output parts already sized)
// gets the new values and their range.
TEST(AppResultGenerators, AGenerationAgainWritesOverTheOutput)
{
    using namespace gentest;
    Fixture f(Shape{{{4, {{0, 1, 2, 3}, {0, 1}}}}});
    f.addScalar(0, kArgumentId, PER_NODE, {{1, 2, 3, 6}});
    ASSERT_TRUE(f.run(new NodeToElementResultGenerator(1), SCALAR, PER_NODE, PER_ELEMENT));
    EXPECT_EQ((std::vector<double>{3.0, 1.5}), f.scalarValues(0, 0));
    DataResultGroup* group = f.group(0);
    // Changes the argument's part in place, so the second run meets the output of the first under
    // the same id. The new means are (-4 + 0 + 4 + 8) / 4 = 2 and (-4 + 0) / 2 = -2.
    group->scalar(group->scalarIndex(kArgumentId))->part(0)->setValues(std::vector<double>{-4, 0, 4, 8});
    ASSERT_TRUE(f.run(new NodeToElementResultGenerator(1), SCALAR, PER_NODE, PER_ELEMENT));
    EXPECT_EQ((std::vector<double>{2.0, -2.0}), f.scalarValues(0, 0));
    double lo = 0, hi = 0;
    ASSERT_TRUE(f.scalarOut(0, 0)->valueRange(&lo, &hi));
    EXPECT_EQ(-2.0, lo);
    EXPECT_EQ(2.0, hi);
}

TEST(AppResultGenerators, ElementToNodeAveragesWithinTheNodesOwnPart)
{
    using namespace gentest;
    // Part 0: elements 2 and 4 share node 1, node 3 is listed by none. Part 1
    // lies at the same positions; its node 1 is its own.
    Fixture f(Shape{{{4, {{0, 1}, {1, 2}}}, {4, {{1, 2}}}}});
    f.addScalar(0, kArgumentId, PER_ELEMENT, {{2.0, 4.0}, {10.0}});
    ASSERT_TRUE(f.run(new ElementToNodeResultGenerator(1), SCALAR, PER_ELEMENT, PER_NODE));
    // Node 1 gets (2 + 4) / 2 = 3, nodes 0 and 2 the value of their one element. Node 3, which no
    // element lists, gets 0 and not the undefined value.
    EXPECT_EQ((std::vector<double>{2.0, 3.0, 4.0, 0.0}), f.scalarValues(0, 0));
    EXPECT_EQ((std::vector<double>{0.0, 10.0, 10.0, 0.0}), f.scalarValues(0, 1));

    // Undefined values are summed like others; vectors by component.
    Fixture v(Shape{{{3, {{0, 1}, {1, 2}}}}});
    v.addVector(0, kArgumentId, PER_ELEMENT, {{1, 2, U, 3, -2, 1}});
    ASSERT_TRUE(v.run(new ElementToNodeResultGenerator(1), VECTOR, PER_ELEMENT, PER_NODE));
    // Node 1 lies in both elements: (1 + 3) / 2 = 2, (2 - 2) / 2 = 0 and (U + 1) / 2, which is
    // finite. Nodes 0 and 2 repeat their element's vector.
    EXPECT_EQ((std::vector<double>{1, 2, U, 2, 0, (U + 1.0) / 2.0, 3, -2, 1}), v.vectorValues(0, 0));
}

// Host data may list nodes beyond a part's values or hold fewer values than
// elements: no pass reads or writes past the arrays.
TEST(AppResultGenerators, NodeListsBeyondTheValuesStayInBounds)
{
    using namespace gentest;
    Fixture f(Shape{{{3, {{0, 1}, {1, 7}}}}});
    // Element 0 averages to (1 + 3) / 2 = 2. Element 1 lists node 7 of a part with three values;
    // its mean becomes undefined as a whole and is not taken over node 1 alone.
    f.addScalar(0, kArgumentId, PER_NODE, {{1.0, 3.0, 5.0}});
    ASSERT_TRUE(f.run(new NodeToElementResultGenerator(1), SCALAR, PER_NODE, PER_ELEMENT));
    EXPECT_EQ((std::vector<double>{2.0, U}), f.scalarValues(0, 0)) << "a node without a value: no mean";

    // Three elements, two values; the second lists a node past the part's.
    Fixture g(Shape{{{3, {{0, 1}, {1, 9}, {2, 1}}}}});
    // Here a bad entry costs only itself. Element 1 still adds its 4 to node 1, giving (2 + 4) / 2
    // = 3, while node 9 is dropped. Element 2 has no value, so node 2, which it alone lists, ends
    // at 0.
    g.addScalar(0, kArgumentId, PER_ELEMENT, {{2.0, 4.0}});
    ASSERT_TRUE(g.run(new ElementToNodeResultGenerator(1), SCALAR, PER_ELEMENT, PER_NODE));
    EXPECT_EQ((std::vector<double>{2.0, 3.0, 0.0}), g.scalarValues(0, 0));
}

TEST(AppResultGenerators, MinimumMaximumAndAveragePerPart)
{
    using namespace gentest;
    struct Case
    {
        // Also the index into noValue below, so MINIMUM, MAXIMUM and AVERAGE have to be 0, 1 and
        // 2.
        int operation;
        // The expected figure once per item: the generator also writes it to an item whose
        // argument was undefined. Part 0 averages (5 - 2) / 2 = 1.5, because U is left out of both
        // sum and count; part 1 averages (-7 - 1) / 2 = -4.
        std::vector<double> part0, part1;
    };
    // Part 0 holds 5, undefined, -2; part 1 only negatives; part 2 only
    // undefined values; part 3 no values at all.
    const Case cases[] = {
        {MinMaxAvgValueResultGenerator::MINIMUM, {-2, -2, -2}, {-7, -7}},
        {MinMaxAvgValueResultGenerator::MAXIMUM, {5, 5, 5}, {-1, -1}},
        {MinMaxAvgValueResultGenerator::AVERAGE, {1.5, 1.5, 1.5}, {-4, -4}},
    };
    // What a part with only undefined values ends with: the running figures before a first value.
    // A maximum that started at 0 would report 0 for part 1, which holds -7 and -1.
    const double noValue[] = {DBL_MAX, -DBL_MAX, 0.0};
    for (const Case& c : cases)
    {
        Fixture f(Shape{{{3, {}}, {2, {}}, {2, {}}, {1, {}}}});
        f.addScalar(0, kArgumentId, PER_NODE, {{5, U, -2}, {-7, -1}, {U, U}, {}});
        ASSERT_TRUE(f.run(new MinMaxAvgValueResultGenerator(1, c.operation, true), SCALAR, PER_NODE, PER_NODE));
        EXPECT_EQ(c.part0, f.scalarValues(0, 0)) << c.operation;
        EXPECT_EQ(c.part1, f.scalarValues(0, 1)) << c.operation;
        EXPECT_EQ(std::vector<double>(2, noValue[c.operation]), f.scalarValues(0, 2)) << c.operation;
        EXPECT_EQ(nullptr, f.scalarOut(0, 3)) << c.operation;
    }
}

TEST(AppResultGenerators, MinimumMaximumAndAverageOverTheWholeState)
{
    using namespace gentest;
    // Two geometries: every item of every output part gets the one value;
    // the part without values gets no output part and counts for nothing.
    struct Case
    {
        int operation;
        // Taken over both geometries together: minimum and maximum lie in the second, and the
        // average is (5 - 2 - 7 + 8) / 4 = 1, with U not counted.
        double value;
    };
    const Case cases[] = {{MinMaxAvgValueResultGenerator::MINIMUM, -7.0},
                          {MinMaxAvgValueResultGenerator::MAXIMUM, 8.0},
                          {MinMaxAvgValueResultGenerator::AVERAGE, 1.0}};
    for (const Case& c : cases)
    {
        Fixture f(Shape{{{3, {}}, {1, {}}}, {{2, {}}}});
        f.addScalar(0, kArgumentId, PER_NODE, {{5, U, -2}, {}});
        f.addScalar(1, kArgumentId, PER_NODE, {{-7, 8}});
        ASSERT_TRUE(f.run(new MinMaxAvgValueResultGenerator(1, c.operation, false), SCALAR, PER_NODE, PER_NODE));
        // Geometry 0 has to carry -7 or 8 although both stand in geometry 1, so no item can be
        // written before each geometry has been read.
        EXPECT_EQ(std::vector<double>(3, c.value), f.scalarValues(0, 0)) << c.operation;
        EXPECT_EQ(std::vector<double>(2, c.value), f.scalarValues(1, 0)) << c.operation;
        EXPECT_EQ(nullptr, f.scalarOut(0, 1)) << c.operation;
        double lo = 0, hi = 0;
        ASSERT_TRUE(f.scalarOut(1, 0)->valueRange(&lo, &hi));
        EXPECT_EQ(c.value, lo) << "the range follows the second pass";
    }

    // Nothing defined anywhere: the starting figures.
    const double noValue[] = {DBL_MAX, -DBL_MAX, 0.0};
    for (int operation = 0; operation < 3; ++operation)
    {
        // The parts have no elements, so the two and one output items follow the argument's value
        // counts and not an element count.
        Fixture f(Shape{{{2, {}}}, {{1, {}}}});
        f.addScalar(0, kArgumentId, PER_ELEMENT, {{U, U}});
        f.addScalar(1, kArgumentId, PER_ELEMENT, {{U}});
        ASSERT_TRUE(f.run(new MinMaxAvgValueResultGenerator(1, operation, false), SCALAR, PER_ELEMENT, PER_ELEMENT));
        EXPECT_EQ(std::vector<double>(2, noValue[operation]), f.scalarValues(0, 0)) << operation;
        EXPECT_EQ(std::vector<double>(1, noValue[operation]), f.scalarValues(1, 0)) << operation;
    }
}

// A NaN is a value: it becomes the running minimum and maximum, and the
// next value replaces it, since no comparison with it holds.
TEST(AppResultGenerators, ANanIsTakenAndReplacedByTheNextValue)
{
    using namespace gentest;
    const double NaN = std::nan("");
    for (int operation = 0; operation < 3; ++operation)
    {
        Fixture f(Shape{{{3, {}}, {2, {}}}});
        // Part 0 runs 3, NaN, 5. The NaN displaces 3, then 5 displaces the NaN, so even the
        // minimum is 5 and the earlier 3 is lost. In part 1 the NaN comes last and nothing
        // replaces it.
        f.addScalar(0, kArgumentId, PER_NODE, {{3, NaN, 5}, {-1, NaN}});
        ASSERT_TRUE(f.run(new MinMaxAvgValueResultGenerator(1, operation, true), SCALAR, PER_NODE, PER_NODE));
        const std::vector<double> part0 = f.scalarValues(0, 0), part1 = f.scalarValues(0, 1);
        ASSERT_EQ(3u, part0.size());
        ASSERT_EQ(2u, part1.size());
        // A sum that has met a NaN stays NaN whatever follows, so a later value cannot repair the
        // average.
        if (operation == MinMaxAvgValueResultGenerator::AVERAGE)
        {
            EXPECT_TRUE(std::isnan(part0[0]) && std::isnan(part1[0]));
            continue;
        }
        EXPECT_EQ(5.0, part0[0]) << operation;
        EXPECT_TRUE(std::isnan(part1[0])) << operation << ": a NaN last stays";
    }
}

TEST(AppResultGenerators, VectorStatisticsRunOverEveryComponent)
{
    using namespace gentest;
    Fixture f(Shape{{{2, {}}}});
    // Two vectors, (4, -3, 8) and (1, 2, 0). One figure covers all six numbers: the minimum is -3,
    // where a minimum by component would be (1, -3, 0), and the average is 12 / 6 = 2.
    f.addVector(0, kArgumentId, PER_NODE, {{4, -3, 8, 1, 2, 0}});
    ASSERT_TRUE(f.run(new MinMaxAvgValueResultGenerator(1, MinMaxAvgValueResultGenerator::MINIMUM, false), VECTOR,
                      PER_NODE, PER_NODE));
    EXPECT_EQ(std::vector<double>(6, -3.0), f.vectorValues(0, 0));
    Fixture g(Shape{{{2, {}}}});
    g.addVector(0, kArgumentId, PER_NODE, {{4, -3, 8, 1, 2, 0}});
    ASSERT_TRUE(g.run(new MinMaxAvgValueResultGenerator(1, MinMaxAvgValueResultGenerator::AVERAGE, true), VECTOR,
                      PER_NODE, PER_NODE));
    EXPECT_EQ(std::vector<double>(6, 2.0), g.vectorValues(0, 0));
}

TEST(AppResultGenerators, MissingArgumentsFailTheGeneration)
{
    using namespace gentest;
    // A function and not a fixed list, because run() takes over each generator it gets. A batch
    // serves one loop, and the second loop has to make its own.
    const auto generators = [] {
        return std::vector<CustomResultGenerator*>{new NodeToElementResultGenerator(1),
                                                   new ElementToNodeResultGenerator(1),
                                                   new MinMaxAvgValueResultGenerator(1, 0, false)};
    };
    const ResultMapping argMappings[] = {PER_NODE, PER_ELEMENT, PER_NODE};
    const ResultMapping outMappings[] = {PER_ELEMENT, PER_NODE, PER_NODE};

    // The argument is absent from the second geometry's group.
    std::vector<CustomResultGenerator*> made = generators();
    for (size_t i = 0; i < made.size(); ++i)
    {
        Fixture f(Shape{{{2, {{0, 1}}}}, {{2, {{0, 1}}}}});
        // Geometry 1 has no result with the argument's id at all. That differs from a null part
        // inside the argument, which only leaves the output without that part.
        f.addScalar(0, kArgumentId, argMappings[i], {{1, 2}});
        EXPECT_FALSE(f.run(made[i], SCALAR, argMappings[i], outMappings[i])) << i;
    }
    // The argument holds another part count than its geometry.
    made = generators();
    for (size_t i = 0; i < made.size(); ++i)
    {
        Fixture f(Shape{{{2, {{0, 1}}}, {2, {{0, 1}}}}});
        f.addScalar(0, kArgumentId, argMappings[i], {{1, 2}});
        EXPECT_FALSE(f.run(made[i], SCALAR, argMappings[i], outMappings[i])) << i;
    }
    // An argument of another kind than declared.
    Fixture f(Shape{{{2, {{0, 1}}}}});
    f.addScalar(0, kArgumentId, PER_NODE, {{1, 2}});
    // Set up by hand, since run() would declare the slot with the argument's own type. Here the
    // slot says VECTOR while the argument is SCALAR.
    qln::PtrRef<CustomResultGenerator> generator = new NodeToElementResultGenerator(1);
    generator->setArgumentType(0, VECTOR);
    std::vector<ResultInfo> arguments{ResultInfo(SCALAR, kArgumentId, "A", PER_NODE)};
    const ResultInfo output(SCALAR, kOutputId, "Out", PER_ELEMENT, arguments, generator.p());
    EXPECT_FALSE(generator->generate(f.source.p(), output, arguments, f.state.p()));
    ugtest::ContinueAndRecord misuse;
    // The kind mismatch alone already makes generate() answer false, so the recorded check is what
    // shows that the null state was noticed.
    EXPECT_FALSE(generator->generate(f.source.p(), output, arguments, nullptr));
    EXPECT_TRUE(misuse.has("state")) << misuse.all();
    misuse.clear();
    EXPECT_FALSE(generator->generate(nullptr, output, arguments, f.state.p()));
    EXPECT_TRUE(misuse.has("dataSource")) << misuse.all();
}

TEST(AppResultGenerators, RefusedKindsAndMappingsAreReported)
{
    using namespace gentest;
    struct Case
    {
        const char* what;
        std::function<CustomResultGenerator*()> make;
        ResultType argType, outType;
        ResultMapping argMapping, outMapping;
        const char* condition;
        const char* message;
        // Whether the generation goes on (and succeeds) after the check.
        bool answer;
    };
    const auto toElements = [] { return new NodeToElementResultGenerator(1); };
    const auto toNodes = [] { return new ElementToNodeResultGenerator(1); };
    const auto minimum = [] { return new MinMaxAvgValueResultGenerator(1, 0, true); };
    // Each row breaks one rule and keeps the others. The two conversions stop at a kind mismatch;
    // a wrong mapping, and the kind mismatch of the minimum, are recorded and the generation still
    // succeeds.
    const Case cases[] = {
        {"node to element from elements", toElements, SCALAR, SCALAR, PER_ELEMENT, PER_ELEMENT,
         "argInfo.resultMapping() == PER_NODE", "Node to element conversion is only valid from node-mapped results",
         true},
        {"node to element to nodes", toElements, SCALAR, SCALAR, PER_NODE, PER_NODE,
         "result.resultMapping() == PER_ELEMENT", "Node to element conversion is only valid to element-mapped results",
         true},
        {"node to element of another kind", toElements, SCALAR, VECTOR, PER_NODE, PER_ELEMENT,
         "result.type() == argInfo.type()",
         "Node to element conversion is only valid if input and output have the same result type (scalar, vector, "
         "displacement or symmetric tensor)",
         false},
        {"element to node from nodes", toNodes, SCALAR, SCALAR, PER_NODE, PER_NODE,
         "argInfo.resultMapping() == PER_ELEMENT", "Element to node conversion is only valid from element-mapped results",
         true},
        {"element to node to elements", toNodes, SCALAR, SCALAR, PER_ELEMENT, PER_ELEMENT,
         "result.resultMapping() == PER_NODE", "Element to node conversion is only valid to node-mapped results", true},
        {"element to node of another kind", toNodes, SCALAR, VECTOR, PER_ELEMENT, PER_NODE,
         "result.type() == argInfo.type()",
         "Element to node conversion is only valid if input and output have the same result type (scalar, vector, "
         "displacement or symmetric tensor)",
         false},
        {"minimum of another kind", minimum, SCALAR, VECTOR, PER_NODE, PER_NODE, "result.type() == argInfo.type()",
         "Computation of min, max or average value  is only valid if input and output have the same result type "
         "(scalar, vector, displacement or symmetric tensor)",
         true},
        {"minimum of another mapping", minimum, SCALAR, SCALAR, PER_NODE, PER_ELEMENT,
         "result.resultMapping() == argInfo.resultMapping()",
         "Computation of min, max or average value is only valid if input and output have the same mapping", true},
    };
    for (const Case& c : cases)
    {
        // Two nodes, two elements: every mapping has two items.
        Fixture f(Shape{{{2, {{0, 1}, {1, 0}}}}});
        f.addScalar(0, kArgumentId, c.argMapping, {{1, 2}});
        ugtest::ContinueAndRecord misuse;
        EXPECT_EQ(c.answer, f.run(c.make(), c.argType, c.argMapping, c.outMapping, c.outType)) << c.what;
        EXPECT_EQ(1u, misuse.count()) << c.what << "\n" << misuse.all();
        EXPECT_TRUE(misuse.has(c.condition, c.message)) << c.what << "\n" << misuse.all();
    }

    // More than one argument.
    Fixture f(Shape{{{2, {}}}});
    f.addScalar(0, kArgumentId, PER_NODE, {{1, 2}});
    f.addScalar(0, kArgumentId + 1, PER_NODE, {{3, 4}});
    // Operation 1 is the maximum. The second argument holds 3 and 4, so any use of it would show
    // as 4 in place of 2.
    qln::PtrRef<CustomResultGenerator> generator = new MinMaxAvgValueResultGenerator(2, 1, true);
    std::vector<ResultInfo> arguments{ResultInfo(SCALAR, kArgumentId, "A", PER_NODE),
                                      ResultInfo(SCALAR, kArgumentId + 1, "B", PER_NODE)};
    const ResultInfo output(SCALAR, kOutputId, "Out", PER_NODE, arguments, generator.p());
    ugtest::ContinueAndRecord misuse;
    EXPECT_TRUE(generator->generate(f.source.p(), output, arguments, f.state.p()));
    EXPECT_TRUE(misuse.has("argCount == 1", "Computation of min, max or average value only accepts one argument."))
        << misuse.all();
    EXPECT_EQ((std::vector<double>{2, 2}), f.scalarValues(0, 0)) << "the first argument's maximum";
}
