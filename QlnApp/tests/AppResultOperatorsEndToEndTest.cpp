// The result operators end to end: each operator's result registered with
// Results::add and computed through the data source for both states of a
// native file (tensors in a KRFx file, which the native format cannot
// hold), part by part, against values the test computes from the operands'
// values as the facade loads them; results built on results; the removal
// of such a chain.

#include "AppTestSupport.h"

#include "../../LibUnstructGrid/tests/KRF/KRFBlockTestSupport.h"
#include "../../LibUnstructGrid/tests/KRFInterface/KRFModelFileSupport.h"
#include "../../LibUnstructGrid/tests/KRFInterface/KRFResultsTestSupport.h"
#include "../../LibUnstructKRFx/tests/KRFxInterface/KRFxModelArchiveSupport.h"
#include "../../QlnUnstructGrid/tests/UgTestSupport.h"

#include "qlnAppMathFunctionCallBack.h"
#include "qlnAppModels.h"
#include "qlnAppParts.h"
#include "qlnAppResultOperators.h"
#include "qlnAppResults.h"
#include "qlnAppStates.h"

#include "qlnUgCustomResultGenerator.h"
#include "qlnUgDataElements.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartDisplacement.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataPartSymmetricTensor.h"
#include "qlnUgDataPartVector.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataState.h"
#include "qlnUgUnstructGridModel.h"

#include "KRFBlocks/KROKRFTovrexDisplacementBlock.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"
#include "KRFBlocks/KROKRFTovrexVectorBlock.h"

#include "qlnConstants.h"
#include "qlnSymmetricTensor.h"
#include "qlnVector.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using qln::app::Models;
using qln::app::Parts;
using qln::app::Results;
using qln::app::States;
using qln::ug::ResultInfo;

namespace {

class AppOperatorsEndToEnd : public apptest::AppFacadeTest
{
};

} // namespace

namespace e2etest {

const double U = DBL_MAX;

// The values blocks of a result are numbered from a base: with firstValuesBlock 100, state 1 reads
// block 101 and state 2 block 102. The base has to match the numbers operatorsKrfFile gives
// WriteValues. The name is set before WriteStepBlock gets the block.
template <class Block>
void writeNamedSteps(KRFParser& writer, int resultId, const wchar_t* name, int firstValuesBlock)
{
    Block block(&writer, resultId);
    block.SetName(KRString(name));
    krfres::WriteStepBlock(resultId, {{1, {firstValuesBlock + 1}}, {2, {firstValuesBlock + 2}}}, &block);
}

// Six nodes; part 1: two quads (0 1 4 3, 1 2 5 4), part 3: a triangle over
// nodes 5 4 2. Per state s and node i: scalars T = 10 s + i and P = s i - 2
// (zero at one node of each state), vectors U = (s, i, 1) and W = (i, -s,
// i / 2), the relative displacement D = (s / 2, i, 0); per quad the scalar
// E = (s + 1/2, -s).
std::string operatorsKrfFile(const std::string& name)
{
    krftest::ModelSpec model;
    model.nodes = {{1, 6, {}}};
    model.elements = {{2, 1, 1, {{KRFEM_QUADS, {0, 1, 4, 3, 1, 2, 5, 4}}}}};
    model.faceSets = {{40, 1, 3, {{5, 4, 2}}}};
    model.steps = {{1, 1, {40}, {2}}};
    model.fMore = [](KRFParser& writer) {
        krfres::WriteStates(writer, 2);
        for (int s = 1; s <= 2; ++s)
        {
            std::vector<float> t, p, u, w, d;
            for (int i = 0; i < 6; ++i)
            {
                // The values are whole numbers and halves, which float holds exactly. The file's
                // floats therefore load as the same doubles, and the tests can compare with ==.
                const float fs = static_cast<float>(s), fi = static_cast<float>(i);
                t.push_back(10.0f * fs + fi);
                // P is 0 at node 2 in state 1 (1 * 2 - 2) and at node 1 in state 2 (2 * 1 - 2). T
                // / P is undefined at that node, and the node differs between the states.
                p.push_back(fs * fi - 2.0f);
                u.insert(u.end(), {fs, fi, 1.0f});
                w.insert(w.end(), {fi, -fs, 0.5f * fi});
                d.insert(d.end(), {0.5f * fs, fi, 0.0f});
            }
            krfres::WriteValues(writer, {100 + s, 1, KRF_RESULT_PER_NODE, 1, t, {}});
            krfres::WriteValues(writer, {110 + s, 1, KRF_RESULT_PER_NODE, 1, p, {}});
            krfres::WriteValues(writer, {120 + s, 1, KRF_RESULT_PER_ELEMENT, 2,
                                         {static_cast<float>(s) + 0.5f, -static_cast<float>(s)}, {}});
            krfres::WriteValues(writer, {130 + s, 3, KRF_RESULT_PER_NODE, 1, u, {}});
            krfres::WriteValues(writer, {140 + s, 3, KRF_RESULT_PER_NODE, 1, w, {}});
            krfres::WriteValues(writer, {150 + s, 3, KRF_RESULT_PER_NODE, 1, d, {}});
        }
        writeNamedSteps<KRFTovrexScalarBlock>(writer, 1, L"T", 100);
        writeNamedSteps<KRFTovrexScalarBlock>(writer, 2, L"P", 110);
        writeNamedSteps<KRFTovrexScalarBlock>(writer, 3, L"E", 120);
        writeNamedSteps<KRFTovrexVectorBlock>(writer, 4, L"U", 130);
        writeNamedSteps<KRFTovrexVectorBlock>(writer, 5, L"W", 140);
        // Written without writeNamedSteps, because a displacement block also needs its relative
        // flag set before it is written. The block numbers 151 and 152 are the 150 + s used above.
        KRFTovrexDisplacementBlock displacement(&writer, 6);
        displacement.SetName(KRString(L"D"));
        displacement.SetRelativeDisplacementResults(true);
        krfres::WriteStepBlock(6, {{1, {151}}, {2, {152}}}, &displacement);
    };
    const std::string path = apptest::tempPath(name + ".krf");
    krftest::WriteFile(path, krftest::WrittenFile(name + "-written", true, false,
                                                  [&](KRFParser& writer) { krftest::WriteModel(writer, model); }));
    return path;
}

// Two hexahedra sharing a face, one part, two states; the tensor "Stress"
// per element, other values in each state.
std::string tensorKrfxFile(const std::string& name)
{
    krfxtest::KRFxModelSpec model;
    model.nodes = {{1, 12}};
    model.elements = {{1, 1, {{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7, 8, 9, 10, 11}}}}};
    model.geometryStates = {{1, {{{1, 1}}}}, {2, {{{1, 1}}}}};
    model.iGeometryCountPerState = 1;
    model.geometryInfos = {{{1, "Block"}}};
    model.states = {{1, "Load 1", 1.0f}, {2, "Load 2", 2.0f}};
    // Six components per hexahedron, two hexahedra per block: block 21 serves state 1 and block 22
    // state 2. Float holds all these fractions exactly, so nothing is lost on the way to double.
    model.values = {{21, 1, 6, {4, -1, 2.5f, 0.75f, -0.5f, 1.25f, 1, 2, 3, 0, 0, 0}},
                    {22, 1, 6, {-3, 0.5f, 2, 1, 1, -2, 5, 5, 5, 0.25f, 0, 0}}};
    model.results = {{4, KRFEM_RESTYPE_TENSOR, 1, "Stress", {{1, {21}}, {2, {22}}}, -1, KRFEM_RESMAPPING_ELEMENT}};
    return krfxtest::KRFxModelArchive(name, krfxtest::KRFX_DEFLATED, model, {krfxtest::KRFxCaseSpec()});
}

// Vectors and displacements share the answer 3, as does any type that is neither scalar nor
// symmetric tensor. perItem uses it as the step from item to item, so a wrong answer would mix up
// neighbouring items.
size_t componentsOf(qln::ug::ResultType type)
{
    return type == qln::ug::SCALAR ? 1 : type == qln::ug::SYMMETRIC_TENSOR ? 6 : 3;
}

// A result's values in the current part as the facade loads them; absent
// when the part has none.
struct Values
{
    // Kept apart from the list's length, since a part can have a result with no items, such as
    // element values on the triangle's part, and that is not the same as having no result.
    bool present = false;
    std::vector<double> values;
};

template <class Part>
Values valuesOf(const Part* part, size_t dimension)
{
    // dimension has to be the component count of Part's items, because count() counts items and
    // the pointer runs over single numbers. The copy stays valid when the facade moves on to
    // another part or state.
    Values v;
    if (!part) return v;
    v.present = true;
    v.values.assign(part->rawValuePointer(), part->rawValuePointer() + part->count() * dimension);
    return v;
}

// Reads the current part in the current state, so both have to be set first. A type that is none
// of scalar, vector or displacement is read as a tensor with six components.
Values current(const ResultInfo& info)
{
    Results* results = Results::instance();
    switch (info.type())
    {
        case qln::ug::SCALAR: return valuesOf(results->currentDataPartScalar(info), 1);
        case qln::ug::VECTOR: return valuesOf(results->currentDataPartVector(info), 3);
        case qln::ug::DISPLACEMENT: return valuesOf(results->currentDataPartDisplacement(info), 3);
        default: return valuesOf(results->currentDataPartTensor(info), 6);
    }
}

Values currentIn(const ResultInfo& info, size_t part)
{
    // The current part stays changed after the call. displacementsOf, displacedBy and
    // elementsToNodes rely on that when they read the nodes of the same part right after it.
    Parts::instance()->setCurrentIndex(part);
    return current(info);
}

using ItemFormula = std::function<void(const std::vector<const double*>&, double*)>;

// Item by item over the operands' values in a part.
std::function<Values(size_t)> perItem(std::vector<ResultInfo> operands, size_t outputDimension, ItemFormula formula)
{
    // Operands and formula are captured by value, because the function is kept in a Case and
    // called after perItem has returned. It reads the operands anew at each call and so follows
    // the current state.
    return [=](size_t part) {
        std::vector<Values> in;
        for (const ResultInfo& operand : operands)
        {
            in.push_back(currentIn(operand, part));
            if (!in.back().present) return Values();
        }
        // The first operand sets the number of items; the others must hold as many, or the
        // pointers below would run past their lists.
        const size_t items = in[0].values.size() / componentsOf(operands[0].type());
        Values out;
        out.present = true;
        // The filler stays visible in any component that the formula does not write, and the
        // comparison then fails.
        out.values.assign(items * outputDimension, -777.0);
        std::vector<const double*> pointers(operands.size());
        for (size_t k = 0; k < items; ++k)
        {
            // Each operand steps by its own component count: at item 2 a scalar's pointer stands
            // at index 2, a vector's at index 6.
            for (size_t j = 0; j < operands.size(); ++j)
                pointers[j] = in[j].values.data() + k * componentsOf(operands[j].type());
            formula(pointers, out.values.data() + k * outputDimension);
        }
        return out;
    };
}

// The node lists of a part's elements (none for a part of faces).
std::vector<std::vector<unsigned int>> nodeListsOf(size_t part)
{
    Parts::instance()->setCurrentIndex(part);
    const qln::ug::DataElements* elements = Parts::instance()->current()->elements();
    std::vector<std::vector<unsigned int>> lists;
    if (!elements) return lists;
    for (size_t e = 0; e < elements->elementCount(); ++e) lists.push_back(elements->elementNodes(e));
    return lists;
}

// The operand's values in a part, as the facade loads them.
std::function<Values(size_t)> loaded(ResultInfo operand)
{
    return [=](size_t part) { return currentIn(operand, part); };
}

// A displacement's displacements in a part: the displaced positions the
// facade loads less the part's node positions.
std::function<Values(size_t)> displacementsOf(ResultInfo displacement)
{
    return [=](size_t part) {
        // Reading the values also makes the part current, so the node positions fetched next
        // belong to the same part. Both lists are flat x, y, z per node, which lets one index
        // serve both.
        Values v = currentIn(displacement, part);
        if (!v.present) return v;
        const double* nodes = Parts::instance()->current()->nodes()->rawNodesPointer();
        for (size_t i = 0; i < v.values.size(); ++i) v.values[i] -= nodes[i];
        return v;
    };
}

// Displacements f(d) of each component d of the input, made the displaced
// positions a displacement result holds again (the node positions added).
std::function<Values(size_t)> displacedBy(std::function<Values(size_t)> displacements, double (*f)(double))
{
    return [=](size_t part) {
        Values v = displacements(part);
        if (!v.present) return v;
        const double* nodes = Parts::instance()->current()->nodes()->rawNodesPointer();
        // For a node at x = 1 moved by 0.5, halving gives 1 + 0.25 = 1.25. Applying f to the
        // loaded 1.5 would halve the position as well and give 0.75.
        for (size_t i = 0; i < v.values.size(); ++i) v.values[i] = nodes[i] + f(v.values[i]);
        return v;
    };
}

// The length of each vector of three the input gives.
std::function<Values(size_t)> lengthsOf(std::function<Values(size_t)> vectors)
{
    return [=](size_t part) {
        const Values in = vectors(part);
        Values out;
        out.present = in.present;
        // The bound i + 2 keeps the loop inside the list without an unsigned subtraction, which
        // would wrap around when a part without values gives an empty list.
        for (size_t i = 0; i + 2 < in.values.size(); i += 3)
            out.values.push_back(std::sqrt(in.values[i] * in.values[i] + in.values[i + 1] * in.values[i + 1] +
                                           in.values[i + 2] * in.values[i + 2]));
        return out;
    };
}

// Means over each element's node list of the values `input` gives (dim
// components per item).
std::function<Values(size_t)> nodesToElements(std::function<Values(size_t)> input, size_t dim)
{
    return [=](size_t part) {
        const Values in = input(part);
        if (!in.present) return in;
        Values out;
        out.present = true;
        for (const std::vector<unsigned int>& list : nodeListsOf(part))
            for (size_t c = 0; c < dim; ++c)
            {
                double sum = 0.0;
                for (unsigned int node : list) sum += in.values[node * dim + c];
                // Divides by the length of the list, so a node listed twice counts twice, and an
                // element without nodes would give 0 / 0. The quads these tests convert have four
                // nodes each.
                out.values.push_back(sum / static_cast<double>(list.size()));
            }
        return out;
    };
}

std::function<Values(size_t)> nodesToElements(ResultInfo operand)
{
    return nodesToElements(loaded(operand), componentsOf(operand.type()));
}

// Sums each element's value into the nodes it lists, then divides by how often a node was listed.
// In state 1 the quads hold 1.5 and -1: nodes 0 and 3 get 1.5, the shared nodes 1 and 4 get 0.25,
// nodes 2 and 5 get -1.
std::function<Values(size_t)> elementsToNodes(ResultInfo operand)
{
    return [=](size_t part) {
        const Values in = currentIn(operand, part);
        if (!in.present) return in;
        const size_t dim = componentsOf(operand.type());
        const size_t nodes = Parts::instance()->current()->nodes()->nodeCount();
        std::vector<double> sums(nodes * dim, 0.0), counts(nodes, 0.0);
        const std::vector<std::vector<unsigned int>> lists = nodeListsOf(part);
        for (size_t e = 0; e < lists.size(); ++e)
            for (unsigned int node : lists[e])
            {
                counts[node] += 1.0;
                for (size_t c = 0; c < dim; ++c) sums[node * dim + c] += in.values[e * dim + c];
            }
        Values out;
        out.present = true;
        // A node that no element lists gets 0, the answer ElementToNodeResultGenerator gives as
        // well, and not the undefined value.
        for (size_t n = 0; n < nodes; ++n)
            for (size_t c = 0; c < dim; ++c) out.values.push_back(counts[n] > 0 ? sums[n * dim + c] / counts[n] : 0.0);
        return out;
    };
}

// 0 minimum, 1 maximum, 2 average of the values of one part or of every
// part of the state, written to every component of the part's items.
std::function<Values(size_t)> statistic(ResultInfo operand, int operation, bool perPart)
{
    return [=](size_t part) {
        // Decides whether the part has a result at all, and later how many items it gets. Over the
        // whole state, too, a part without values of its own gets none, though the figure exists.
        const Values in = currentIn(operand, part);
        if (!in.present) return in;
        std::vector<double> all;
        if (perPart)
            all = in.values;
        else
            for (size_t q = 0; q < Parts::instance()->count(); ++q)
            {
                const Values other = currentIn(operand, q);
                all.insert(all.end(), other.values.begin(), other.values.end());
            }
        // Undefined values are not left out here, unlike in the generators, so an operand such as
        // T / P must not be passed.
        double lo = DBL_MAX, hi = -DBL_MAX, sum = 0.0;
        for (double v : all)
        {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            sum += v;
        }
        const double value = operation == 0 ? lo : operation == 1 ? hi : sum / static_cast<double>(all.size());
        Values out;
        out.present = true;
        out.values.assign(in.values.size(), value);
        return out;
    };
}

bool sameValues(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size()) return false;
    // The comparison is exact, with no tolerance, so the expected formulas have to round the same
    // way as the operators. A NaN is unequal to itself, which is why a pair of them needs its own
    // test.
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
    return true;
}

std::string show(const std::vector<double>& values)
{
    std::string s;
    // std::to_string prints six decimals, so two values that differ further down look the same in
    // a failure message.
    for (double v : values) s += (v == U ? std::string("U") : std::to_string(v)) + " ";
    return s;
}

struct Case
{
    ResultInfo info;
    // A function and not a list of numbers, since the operands change with the state. It is called
    // once per state and part, after the state has been set.
    std::function<Values(size_t)> expected;
};

// Registers every case's result, then for each state and part compares
// the facade's values with the expected ones.
void checkBothStates(const std::vector<Case>& cases, size_t* comparedParts)
{
    for (const Case& c : cases)
    {
        // A failed ASSERT leaves this function only, and the caller goes on. The count it checks
        // afterwards is then too low, so the test fails there as well.
        ASSERT_TRUE(c.info.isValid());
        Results::instance()->add(c.info);
    }
    ASSERT_EQ(2u, States::instance()->count());
    for (size_t state = 0; state < 2; ++state)
    {
        // The results are already registered when the state changes, so the facade has to bring
        // new values for them; values kept from state 1 would miss what the operands now give.
        States::instance()->setCurrentIndex(state);
        for (const Case& c : cases)
        {
            const std::string what = c.info.name().toStdString() + " in state " + std::to_string(state + 1);
            for (size_t part = 0; part < Parts::instance()->count(); ++part)
            {
                const Values expected = c.expected(part);
                const Values actual = currentIn(c.info, part);
                EXPECT_EQ(expected.present, actual.present) << what << ", part " << part;
                EXPECT_TRUE(sameValues(expected.values, actual.values))
                    << what << ", part " << part << ": " << show(actual.values) << " expected "
                    << show(expected.values);
                // Counts where values were expected. Without the count, a run in which both sides
                // found no values would pass unnoticed.
                if (expected.present) ++*comparedParts;
            }
        }
    }
}

// One quad over four nodes away from the origin, one state: the relative
// displacement D (the file holds the displacements d) and the absolute
// displacement A (the file holds the displaced positions, node + a).
const double kQuadNodes[4][3] = {{1, 2, 3}, {4, 0, -1}, {0, 5, 2}, {2, 2, 2}};
// Row i belongs to node i. Node 0 at (1, 2, 3) moved by (0.5, 0, 2) is loaded as (1.5, 2, 5).
const double kQuadD[4][3] = {{0.5, 0, 2}, {-1, 1, 0}, {0, 0, -3}, {1, 2, 2}};
const double kQuadA[4][3] = {{1, 1, 1}, {0, -2, 0}, {2, 0, 0}, {0, 0, -1}};

std::string displacementKrfFile(const std::string& name)
{
    krftest::ModelSpec model;
    krftest::NodeBlockSpec nodes{1, 4, {}};
    for (const auto& n : kQuadNodes) nodes.positions.push_back(KRVector(n[0], n[1], n[2]));
    model.nodes = {nodes};
    model.elements = {{2, 1, 1, {{KRFEM_QUADS, {0, 1, 2, 3}}}}};
    model.steps = {{1, 1, {}, {2}}};
    model.fMore = [](KRFParser& writer) {
        krfres::WriteStates(writer, 1);
        std::vector<float> d, a;
        for (int i = 0; i < 4; ++i)
            for (int c = 0; c < 3; ++c)
            {
                d.push_back(static_cast<float>(kQuadD[i][c]));
                // Here the displaced position goes into the file, (1, 2, 3) + (1, 1, 1) = (2, 3,
                // 4) for node 0, while d goes in as it is. The relative flag of each block says
                // which of the two it holds.
                a.push_back(static_cast<float>(kQuadNodes[i][c] + kQuadA[i][c]));
            }
        krfres::WriteValues(writer, {151, 3, KRF_RESULT_PER_NODE, 1, d, {}});
        krfres::WriteValues(writer, {161, 3, KRF_RESULT_PER_NODE, 1, a, {}});
        for (const bool relative : {true, false})
        {
            KRFTovrexDisplacementBlock displacement(&writer, relative ? 6 : 7);
            displacement.SetName(KRString(relative ? L"D" : L"A"));
            displacement.SetRelativeDisplacementResults(relative);
            krfres::WriteStepBlock(relative ? 6 : 7, {{1, {relative ? 151 : 161}}}, &displacement);
        }
    };
    const std::string path = apptest::tempPath(name + ".krf");
    krftest::WriteFile(path, krftest::WrittenFile(name + "-written", true, false,
                                                  [&](KRFParser& writer) { krftest::WriteModel(writer, model); }));
    return path;
}

class Square : public qln::app::MathFunctionCallBack
{
public:
    Square() : qln::app::MathFunctionCallBack(qln::Str("square")) {}
    // Called with one number at a time: a scalar's value, or for a displacement each component of
    // the displacement and not of the displaced position.
    double evaluate(double value) override { return value * value; }
};

} // namespace e2etest

TEST_F(AppOperatorsEndToEnd, EveryOperatorIsComputedForBothStatesOfANativeFile)
{
    using namespace e2etest;
    ASSERT_NE(nullptr, Models::instance()->open(qln::Str(operatorsKrfFile("app-ops-e2e")), nullptr));
    ASSERT_TRUE(apptest::updateCurrentModel());
    ASSERT_EQ(2u, Parts::instance()->count());
    Results* results = Results::instance();
    const ResultInfo T = results->scalarInfo(qln::Str("T"));
    const ResultInfo P = results->scalarInfo(qln::Str("P"));
    const ResultInfo E = results->scalarInfo(qln::Str("E"));
    const ResultInfo Uv = results->vectorInfo(qln::Str("U"));
    const ResultInfo W = results->vectorInfo(qln::Str("W"));
    const ResultInfo D = results->displacementInfo(qln::Str("D"));
    ASSERT_TRUE(T.isValid() && P.isValid() && E.isValid() && Uv.isValid() && W.isValid() && D.isValid());
    ASSERT_EQ(qln::ug::PER_ELEMENT, E.resultMapping());
    // The result made with &square is computed later, when its values are asked for, so the
    // callback has to be alive by then. As a static it lasts until the program ends.
    static Square square;

    // Turns a function for one component into a formula for n components. Both n and f are
    // captured by value, since the returned formula outlives this call.
    const auto each = [](size_t n, std::function<double(const std::vector<const double*>&, size_t)> f) {
        return [=](const std::vector<const double*>& in, double* out) {
            for (size_t c = 0; c < n; ++c) out[c] = f(in, c);
        };
    };
    const ResultInfo sum = T + P;
    // The expectations of results built on results go back to T and P and do not read sum, so an
    // error in sum cannot cancel out. T / P expects U where P is 0, and T / 0.0 expects it
    // everywhere.
    const std::vector<Case> cases = {
        {sum, perItem({T, P}, 1, [](auto& in, double* out) { out[0] = in[0][0] + in[1][0]; })},
        {Uv + W, perItem({Uv, W}, 3, each(3, [](auto& in, size_t c) { return in[0][c] + in[1][c]; }))},
        {T - P, perItem({T, P}, 1, [](auto& in, double* out) { out[0] = in[0][0] - in[1][0]; })},
        {-Uv, perItem({Uv}, 3, each(3, [](auto& in, size_t c) { return -in[0][c]; }))},
        {T / P, perItem({T, P}, 1, [](auto& in, double* out) { out[0] = in[1][0] == 0 ? U : in[0][0] / in[1][0]; })},
        {T * P, perItem({T, P}, 1, [](auto& in, double* out) { out[0] = in[0][0] * in[1][0]; })},
        {Uv * W, perItem({Uv, W}, 1, [](auto& in, double* out) {
             // With U = (s, i, 1) and W = (i, -s, i / 2) the first two products cancel and i / 2
             // is left.
             out[0] = in[0][0] * in[1][0] + in[0][1] * in[1][1] + in[0][2] * in[1][2];
         })},
        {Uv ^ W, perItem({Uv, W}, 3, [](auto& in, double* out) {
             // At node 2 in state 1 the vectors are (1, 2, 1) and (2, -1, 1), whose cross product
             // is (3, 1, -5). Swapped operands would flip every sign.
             const qln::Vec3d a(in[0][0], in[0][1], in[0][2]), b(in[1][0], in[1][1], in[1][2]);
             out[0] = a.y() * b.z() - a.z() * b.y();
             out[1] = a.z() * b.x() - a.x() * b.z();
             out[2] = a.x() * b.y() - a.y() * b.x();
         })},
        {T * 2.5, perItem({T}, 1, [](auto& in, double* out) { out[0] = 2.5 * in[0][0]; })},
        {Uv + 0.5, perItem({Uv}, 3, each(3, [](auto& in, size_t c) { return in[0][c] + 0.5; }))},
        {T - 0.5, perItem({T}, 1, [](auto& in, double* out) { out[0] = in[0][0] - 0.5; })},
        // Displacements are computed on d = displaced position - node
        // position, and stored as displaced positions again.
        {D / 2.0, displacedBy(displacementsOf(D), [](double d) { return d / 2.0; })},
        {T / 0.0, perItem({T}, 1, [](auto&, double* out) { out[0] = U; })},
        {extractComponent(W, 2), perItem({W}, 1, [](auto& in, double* out) { out[0] = in[0][2]; })},
        {createMathFunctionResult(T, &square), perItem({T}, 1, [](auto& in, double* out) {
             out[0] = in[0][0] * in[0][0];
         })},
        {l1Norm(W), perItem({W}, 1, [](auto& in, double* out) {
             out[0] = std::fabs(in[0][0]) + std::fabs(in[0][1]) + std::fabs(in[0][2]);
         })},
        {l2Norm(D), lengthsOf(displacementsOf(D))},
        {toElementsArithmetic(T), nodesToElements(T)},
        {toElementsArithmetic(Uv), nodesToElements(Uv)},
        {toNodesArithmetic(E), elementsToNodes(E)},
        {average({T, P, T}), perItem({T, P, T}, 1, [](auto& in, double* out) {
             // T is listed twice and counts twice: node 3 in state 1 gives (13 + 1 + 13) / 3 = 9.
             out[0] = (in[0][0] + in[1][0] + in[2][0]) / 3.0;
         })},
        {min({T, P}), perItem({T, P}, 1, [](auto& in, double* out) { out[0] = std::min(in[0][0], in[1][0]); })},
        {max({Uv, W}), perItem({Uv, W}, 3, each(3, [](auto& in, size_t c) { return std::max(in[0][c], in[1][c]); }))},
        {minValue(T, true), statistic(T, 0, true)},
        {maxValue(P, false), statistic(P, 1, false)},
        {averageValue(Uv, false), statistic(Uv, 2, false)},
        {averageValue(E, true), statistic(E, 2, true)},
        // Results over results.
        {sum * 2.0, perItem({T, P}, 1, [](auto& in, double* out) { out[0] = (in[0][0] + in[1][0]) * 2.0; })},
        {toElementsArithmetic(T - P),
         nodesToElements(perItem({T, P}, 1, [](auto& in, double* out) { out[0] = in[0][0] - in[1][0]; }), 1)},
        {min({T, sum}), perItem({T, P}, 1, [](auto& in, double* out) {
             out[0] = std::min(in[0][0], in[0][0] + in[1][0]);
         })},
        // An average over an undefined argument is undefined.
        {average({T, T / P}), perItem({T, P}, 1, [](auto& in, double* out) {
             // At node 2 in state 1, P is 0 and the whole average is undefined. At node 3 it is
             // (13 + 13 / 1) / 2 = 13.
             out[0] = in[1][0] == 0 ? U : (in[0][0] + in[0][0] / in[1][0]) / 2.0;
         })},
    };
    // Per state each case has values in both parts, except the two over E, toNodesArithmetic(E)
    // and averageValue(E, true), which have none on the triangle's part. That is the 2 taken away
    // in the expected count.
    size_t compared = 0;
    checkBothStates(cases, &compared);
    // Both parts have node values, only the quads element values.
    EXPECT_EQ(2u * (2 * cases.size() - 2), compared);
}

TEST_F(AppOperatorsEndToEnd, TensorOperatorsAreComputedForBothStatesOfAKrfxFile)
{
    using namespace e2etest;
    ASSERT_NE(nullptr, Models::instance()->open(qln::Str(tensorKrfxFile("app-ops-e2e.krfx")), nullptr));
    ASSERT_TRUE(apptest::updateCurrentModel());
    const ResultInfo S = Results::instance()->tensorInfo(qln::Str("Stress"));
    ASSERT_TRUE(S.isValid());
    // The components go into SymmetricTensor in the order they are loaded. The expected principal
    // values, principal vectors and von Mises figures come from that class, so the test ties the
    // operators to it and does not check the mathematics a second way.
    const auto tensorOf = [](const double* c) { return qln::SymmetricTensor(c[0], c[1], c[2], c[3], c[4], c[5]); };
    const std::vector<ResultInfo> p = principals(S);
    // principals() answers three vectors at 0 to 2 and three scalars at 3 to 5. The loop below
    // indexes both halves, so a shorter list must stop the test.
    ASSERT_EQ(6u, p.size());
    // maxValue(S, false) looks at all components of both hexahedra at once, so it is 4 in state 1
    // and 5 in state 2, written to all twelve numbers.
    std::vector<Case> cases = {
        {vonMises(S), perItem({S}, 1, [=](auto& in, double* out) { out[0] = tensorOf(in[0]).vonMises(); })},
        {extractComponent(S, 3), perItem({S}, 1, [](auto& in, double* out) { out[0] = in[0][3]; })},
        {maxValue(S, false), statistic(S, 1, false)},
        {S * 2.0, perItem({S}, 6, [](auto& in, double* out) {
             for (int c = 0; c < 6; ++c) out[c] = in[0][c] * 2.0;
         })},
    };
    for (int i = 0; i < 3; ++i)
    {
        // The formula captures i by value. It runs after the loop has ended, when a reference to i
        // would no longer be valid.
        cases.push_back({p[i], perItem({S}, 3, [=](auto& in, double* out) {
                             const qln::SymmetricTensor t = tensorOf(in[0]);
                             const qln::Vec3d v = i == 0   ? t.firstPrincipalVector()
                                                  : i == 1 ? t.secondPrincipalVector()
                                                           : t.thirdPrincipalVector();
                             out[0] = v.x();
                             out[1] = v.y();
                             out[2] = v.z();
                         })});
        cases.push_back({p[3 + i], perItem({S}, 1, [=](auto& in, double* out) {
                             const qln::SymmetricTensor t = tensorOf(in[0]);
                             out[0] = i == 0 ? t.firstPrincipalValue()
                                             : i == 1 ? t.secondPrincipalValue() : t.thirdPrincipalValue();
                         })});
    }
    size_t compared = 0;
    checkBothStates(cases, &compared);
    EXPECT_EQ(2u * cases.size(), compared);
}

// Mended: the operators computed on a displacement's displaced positions,
// so "Z D" answered each node's displaced z and "All D" the displaced
// position's distance from the origin. They compute on the displacements
// (displaced position - node position), and a displacement they make holds
// displaced positions (node + its computed displacement), as loaded ones
// do. Every value below is worked out by hand from the nodes, d and a.
TEST_F(AppOperatorsEndToEnd, DisplacementOperatorsWorkOnTheDisplacements)
{
    using namespace e2etest;
    ASSERT_NE(nullptr, Models::instance()->open(qln::Str(displacementKrfFile("app-ops-displacement")), nullptr));
    ASSERT_TRUE(apptest::updateCurrentModel());
    ASSERT_EQ(1u, Parts::instance()->count());
    // The comparisons below call current() without naming a part, so part 0 has to be made current
    // first.
    Parts::instance()->setCurrentIndex(0);
    Results* results = Results::instance();
    const ResultInfo D = results->displacementInfo(qln::Str("D"));
    const ResultInfo A = results->displacementInfo(qln::Str("A"));
    ASSERT_TRUE(D.isValid() && A.isValid());
    // Both are loaded as displaced positions.
    EXPECT_TRUE(sameValues({1.5, 2, 5, 3, 1, -1, 0, 5, -1, 3, 4, 4}, current(D).values)) << show(current(D).values);
    // A is stored displaced and D is not, yet both load alike: D comes back with the node
    // positions added, A as it stands in the file.
    EXPECT_TRUE(sameValues({2, 3, 4, 4, -2, -1, 2, 5, 2, 2, 2, 1}, current(A).values)) << show(current(A).values);
    static Square square;

    const ResultInfo twice = D * 2.0;
    // Worked for node 0 at (1, 2, 3) with d = (0.5, 0, 2) and a = (1, 1, 1): D * A is 0.5 + 0 + 2
    // = 2.5, the square is (1 + 0.25, 2 + 0, 3 + 4), and max({D, A}) compares d with a, giving (1,
    // 1, 2) on top of the node.
    const struct
    {
        ResultInfo info;
        std::vector<double> expected;
    } cases[] = {
        // Scalars of the displacements (the displaced z of D would be 5, -1, -1, 4).
        {extractComponent(D, 2), {2, 0, -3, 2}},
        {extractComponent(A, 0), {1, 0, 2, 0}},
        {l2Norm(D), {std::sqrt(4.25), std::sqrt(2.0), 3, 3}},
        {l1Norm(A), {3, 2, 2, 1}},
        {D * A, {2.5, -2, 0, -2}},
        // Displacements, held as node + the computed displacement.
        {D + A, {2.5, 3, 6, 3, -1, -1, 2, 5, -1, 3, 4, 3}},
        {D - A, {0.5, 1, 4, 3, 3, -1, -2, 5, -1, 3, 4, 5}},
        {-D, {0.5, 2, 1, 5, -1, -1, 0, 5, 5, 1, 0, 0}},
        {twice, {2, 2, 7, 2, 2, -1, 0, 5, -4, 4, 6, 6}},
        {D + 1.0, {2.5, 3, 6, 4, 2, 0, 1, 6, 0, 4, 5, 5}},
        {createMathFunctionResult(D, &square), {1.25, 2, 7, 5, 1, -1, 0, 5, 11, 3, 6, 6}},
        {max({D, A}), {2, 3, 5, 4, 1, -1, 2, 5, 2, 3, 4, 4}},
        // The largest component of d is 2, the smallest of a -2, the mean
        // of d's components 4.5 / 12.
        {maxValue(D, false), {3, 4, 5, 6, 2, 1, 2, 7, 4, 4, 4, 4}},
        {minValue(A, true), {-1, 0, 1, 2, -2, -3, -2, 3, 0, 0, 0, 0}},
        {averageValue(D, false), {1.375, 2.375, 3.375, 4.375, 0.375, -0.625, 0.375, 5.375, 2.375, 2.375, 2.375, 2.375}},
        // A displacement made by an operator is a displacement argument
        // like a loaded one: z of 2 d.
        {extractComponent(twice, 2), {4, 0, -6, 4}},
    };
    for (const auto& c : cases) results->add(c.info);
    for (const auto& c : cases)
    {
        const Values actual = current(c.info);
        EXPECT_TRUE(actual.present) << c.info.name().toStdString();
        EXPECT_TRUE(sameValues(c.expected, actual.values))
            << c.info.name().toStdString() << ": " << show(actual.values) << " expected " << show(c.expected);
    }
}

// An element has no position, so a mean of displacements over its nodes is
// no displacement of it: the conversion of a displacement to elements makes
// no values (it made a displacement of one item per element, which no
// display or derivation of displacements can take).
TEST_F(AppOperatorsEndToEnd, DisplacementsAreNotConvertedToElements)
{
    using namespace e2etest;
    const std::string path = displacementKrfFile("app-ops-displacement-elements");
    ASSERT_NE(nullptr, Models::instance()->open(qln::Str(path), nullptr));
    ASSERT_TRUE(apptest::updateCurrentModel());
    Parts::instance()->setCurrentIndex(0);
    const ResultInfo D = Results::instance()->displacementInfo(qln::Str("D"));
    ASSERT_TRUE(D.isValid());
    const ResultInfo elements = toElementsArithmetic(D);
    // The operator itself answers a valid result; the refusal comes when values are generated.
    // generate() is called directly to see its answer, with no add() before it.
    ASSERT_TRUE(elements.isValid());
    qln::ug::DataSource* source = Models::instance()->current()->dataSource();
    qln::ug::DataState* state = source->currentState(Models::instance()->current());
    ASSERT_NE(nullptr, state);
    EXPECT_FALSE(elements.customResultGenerator()->generate(source, elements, elements.customResultArguments(), state));
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, state->resultsFirstGeometry()->displacementIndex(elements.id()));
}

TEST_F(AppOperatorsEndToEnd, RemovingAResultRemovesTheResultsBuiltOnIt)
{
    using namespace e2etest;
    ASSERT_NE(nullptr, Models::instance()->open(qln::Str(operatorsKrfFile("app-ops-chain")), nullptr));
    ASSERT_TRUE(apptest::updateCurrentModel());
    Parts::instance()->setCurrentIndex(0);
    Results* results = Results::instance();
    qln::ug::DataSourceDirectory* directory = Models::instance()->current()->dataSource()->directory();
    const ResultInfo T = results->scalarInfo(qln::Str("T"));
    const ResultInfo P = results->scalarInfo(qln::Str("P"));
    const ResultInfo Uv = results->vectorInfo(qln::Str("U"));
    const size_t scalars = results->scalarCount();
    const size_t vectors = results->vectorCount();

    // Two chains: sum carries twice, which carries elements, and sum also carries lowest; scaled
    // carries length. They have no operator result in common, so removing sum must leave the
    // second chain alone.
    const ResultInfo sum = T + P;
    const ResultInfo twice = sum * 2.0;
    const ResultInfo elements = toElementsArithmetic(twice);
    const ResultInfo lowest = min({T, sum});
    const ResultInfo scaled = Uv * 3.0;
    const ResultInfo length = l2Norm(scaled);
    ugtest::ContinueAndRecord misuse;
    for (const ResultInfo& info : {sum, twice, elements, lowest, scaled, length}) results->add(info);
    // sum, twice, elements, lowest and length are scalars; scaled is the one vector.
    EXPECT_EQ(scalars + 5, results->scalarCount());
    EXPECT_EQ(vectors + 1, results->vectorCount());
    // The deepest result is computed through the whole chain.
    size_t elementsCompared = 0;
    for (size_t part = 0; part < Parts::instance()->count(); ++part)
    {
        // nodeListsOf also makes the part current, and the current() calls on the next line depend
        // on that, so the two lines must keep this order.
        const std::vector<std::vector<unsigned int>> lists = nodeListsOf(part);
        const Values t = current(T), p = current(P), mean = current(elements);
        ASSERT_TRUE(mean.present) << part;
        ASSERT_EQ(lists.size(), mean.values.size()) << part;
        for (size_t e = 0; e < lists.size(); ++e, ++elementsCompared)
        {
            double s = 0.0;
            // In state 1 the quad over nodes 0, 1, 4, 3 has T + P = 8, 10, 16, 14, which doubled
            // and averaged is 96 / 4 = 24.
            for (unsigned int node : lists[e]) s += (t.values[node] + p.values[node]) * 2.0;
            EXPECT_EQ(s / static_cast<double>(lists[e].size()), mean.values[e]) << e;
        }
    }
    // The triangle's part passes through the loop with no elements, so this count shows that both
    // quads were compared.
    EXPECT_EQ(2u, elementsCompared);

    // lowest goes too, although T, its other operand, remains: one removed operand is enough.
    results->remove(sum);
    for (const ResultInfo& info : {sum, twice, elements, lowest})
        EXPECT_FALSE(directory->findScalarResultInfo(info.id()).isValid()) << info.name().toStdString();
    EXPECT_TRUE(directory->findVectorResultInfo(scaled.id()).isValid());
    EXPECT_TRUE(directory->findScalarResultInfo(length.id()).isValid());
    EXPECT_EQ(scalars + 1, results->scalarCount());
    results->remove(scaled);
    EXPECT_FALSE(directory->findScalarResultInfo(length.id()).isValid());
    EXPECT_EQ(scalars, results->scalarCount());
    EXPECT_EQ(vectors, results->vectorCount());
    // Removal reaches the results built on the removed one and not its operands, so what was read
    // from the file stays.
    EXPECT_TRUE(directory->findScalarResultInfo(T.id()).isValid());
    EXPECT_EQ(0u, misuse.count()) << misuse.all();
}
