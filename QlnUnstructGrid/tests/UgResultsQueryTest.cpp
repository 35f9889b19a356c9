// The results query over a KRFx file written by the block classes: values at
// nodes and elements of parts with and without ids (element nodes and
// element surfaces as sub-items, duplicates answered once), min/max
// positions with their ties and undefined parts, the ordered selections,
// the state added on first use, and the data interface's answers that do
// not match the request.

#include "UgTestSupport.h"

#include "../../LibUnstructKRFx/tests/KRFxInterface/KRFxModelArchiveSupport.h"

#include "qlnUgConvert_p.h"
#include "qlnUgDataSourceInterface.h"
#include "qlnUgDataSourceKRFx.h"
#include "qlnUgResultsQuery.h"

#include "DataModel/KRODataValueCollection.h"
#include "Database/KRODatabase.h"
#include "Database/KROFEMQuerySpec.h"
#include "Foundation/KROFEMElement.h"
#include "Foundation/KROStringArray.h"

#include "qlnPtrRef.h"

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace qln::ug;
using namespace krfxtest;

namespace {

const float kUgQueryUndefined = 3.4e38f;

// Part 1 (id 1): a hexahedron with id 7 over node block 1 (node ids 101 to
// 108, node i at (10 + i, 1, 2)). Part 2 (id 2): a quad without ids over
// node block 2 (node i at (20 + i, 1, 2)). States 1 to 3. Results (values
// block per part, blocks of part 2 one above those of part 1):
//   10 scalar per node: state 1 {5 3 9 1 4 8 2 6} and {7 9 0.5 9};
//      state 2 {1..8} and all undefined
//   11 vector per node, state 1; 12 tensor per element, state 1
//   13 scalar per element node, state 1: {10..17} and {20..23}
//   14 scalar per element surface, state 1: {30..35} and {40..}
//   15 scalar per node, state 1: all undefined
//   16 scalar per node, state 1, NaNs among the numbers:
//      {NaN 3 NaN 8 1 NaN 2 NaN} and {NaN NaN 5 NaN}
//   17 scalar per node, state 1, the edges of the floats:
//      {-inf 4 U 4 NaN -2 7 7} and {U 1e-30 -inf 3}
KRFxModelSpec ugQueryModel(int quadSurfaces)
{
    KRFxModelSpec model;
    model.nodes = {{1, 8, {101, 102, 103, 104, 105, 106, 107, 108}}, {2, 4}};
    model.elements = {{1, 1, {{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}, {7}}}},
                      {2, 2, {{KRFEM_QUADS, {0, 1, 2, 3}}}}};
    model.geometryStates = {{1, {{{1, 1}, {2, 2}}}}, {2, {{{1, 1}, {2, 2}}}}, {3, {{{1, 1}, {2, 2}}}}};
    model.geometryInfos = {{{1, "Solid"}, {2, "Shell"}}};
    model.states = {{1, "One"}, {2, "Two"}, {3, "Three"}};
    model.results = {{10, KRFEM_RESTYPE_SCALAR, 10, "Pressure", {{1, {100, 101}}, {2, {102, 103}}}},
                     {11, KRFEM_RESTYPE_VECTOR, 11, "Velocity", {{1, {110, 111}}}},
                     {12, KRFEM_RESTYPE_TENSOR, 12, "Stress", {{1, {120, 121}}}, -1, KRFEM_RESMAPPING_ELEMENT},
                     {13, KRFEM_RESTYPE_SCALAR, 13, "Corners", {{1, {130, 131}}}, -1, KRFEM_RESMAPPING_ELEMENT_NODES},
                     {14, KRFEM_RESTYPE_SCALAR, 14, "Faces", {{1, {140, 141}}}, -1,
                      KRFEM_RESMAPPING_ELEMENT_SURFACES},
                     {15, KRFEM_RESTYPE_SCALAR, 15, "Nothing", {{1, {150, 151}}}},
                     {16, KRFEM_RESTYPE_SCALAR, 16, "Damaged", {{1, {160, 161}}}},
                     {17, KRFEM_RESTYPE_SCALAR, 17, "Edges", {{1, {170, 171}}}}};
    const float u = kUgQueryUndefined;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> quadFaces;
    for (int s = 0; s < quadSurfaces; ++s) quadFaces.push_back(40.0f + s);
    model.values = {{100, 1, 1, {5, 3, 9, 1, 4, 8, 2, 6}},
                    {101, 2, 1, {7, 9, 0.5f, 9}},
                    {102, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
                    {103, 2, 1, {u, u, u, u}},
                    {110, 1, 3, {1, 0, 0, 0, 2, 0, 0, 0, 3, 4, 0, 0, 0, 0, 5, 0, 6, 0, 7, 0, 0, 0, 0, 0.5f}},
                    {111, 2, 3, {0, 0, 9, 1, 1, 1, 0, 0, 0.25f, 2, 0, 0}},
                    {120, 1, 6, {1, 2, 3, 4, 5, 6}},
                    {121, 2, 6, {6, 5, 4, 3, 2, 1}},
                    {130, 1, 1, {10, 11, 12, 13, 14, 15, 16, 17}},
                    {131, 2, 1, {20, 21, 22, 23}},
                    {140, 1, 1, {30, 31, 32, 33, 34, 35}},
                    {141, 2, 1, quadFaces},
                    {150, 1, 1, {u, u, u, u, u, u, u, u}},
                    {151, 2, 1, {u, u, u, u}},
                    {160, 1, 1, {nan, 3, nan, 8, 1, nan, 2, nan}},
                    {161, 2, 1, {nan, nan, 5, nan}},
                    {170, 1, 1, {-inf, 4, u, 4, nan, -2, 7, 7}},
                    {171, 2, 1, {u, 1e-30f, -inf, 3}}};
    return model;
}

int ugQuadSurfaces() { return KRFEM_ELEMENT_DESCRIPTIONS[KRFEM_QUADS].ubNumSurfaces; }

const std::string& ugQueryArchive()
{
    static const std::string path = KRFxModelArchive("ug-results-query", KRFX_DEFLATED, ugQueryModel(ugQuadSurfaces()));
    return path;
}

// How the interface below changes the answer of its value queries.
enum class UgQueryTamper
{
    NONE,
    DROP_LAST,
    OTHER_PART,
    EXTRA_COMPONENT,
    FAIL
};

// The KRFx interface counting its value queries and, when told, answering
// them wrongly as a damaged file could.
class UgTamperingKRFxInterface : public KRDataKRFxInterface
{
public:
    bool Query(const KRFEMQuerySpec& spec, KRDataValueCollection* values, KRProgress* progress,
               KRError* error) override
    {
        ++queries;
        lastItemCount = spec.GetNumItems();
        if (tamper == UgQueryTamper::FAIL) return false;
        KRDataValueCollection answer;
        if (!KRDataKRFxInterface::Query(spec, &answer, progress, error)) return false;
        const KRDataValuePtrArray& records = answer.GetValues();
        for (int i = 0; i < records.GetSize(); ++i)
        {
            KRDataValue record(*records.GetAt(i));
            if (tamper == UgQueryTamper::DROP_LAST && i + 1 == records.GetSize()) continue;
            if (tamper == UgQueryTamper::OTHER_PART && i == 0) record.SetPartID(99);
            if (tamper == UgQueryTamper::EXTRA_COMPONENT && i == 0) record.SetValue(1.0);
            values->AddValue(record);
        }
        return true;
    }
    UgQueryTamper tamper = UgQueryTamper::NONE;
    int queries = 0;
    int lastItemCount = 0;
};

class UgTamperingKRFxSource : public DataSourceInterface
{
public:
    UgTamperingKRFxSource() : DataSourceInterface(3) {}
    bool open(const qln::Str& filename, Error*) override
    {
        krfx = new UgTamperingKRFxInterface;
        zvl::ref<KRDatabase> database(new KRDatabase(krfx));
        database->SetID(id());
        KRStringArray files;
        files.AddGrow(Convert::toKRString(filename));
        database->SetFilenames(files);
        if (!database->Open(nullptr, nullptr)) return false;
        internal_setDatabase(database.p());
        updateDirectoryFromDatabase();
        return true;
    }
    void close() override {}
    UgTamperingKRFxInterface* krfx = nullptr;
};

struct UgQueryFixture
{
    UgQueryFixture() : source(new UgTamperingKRFxSource), query(nullptr)
    {
        EXPECT_TRUE(source->open(ugQueryArchive().c_str(), nullptr));
        query.reset(new ResultsQuery(source.p()));
    }
    qln::PtrRef<UgTamperingKRFxSource> source;
    std::unique_ptr<ResultsQuery> query;
};

std::vector<double> ugScalarsOf(const ResultsQueryResult& result)
{
    std::vector<double> values;
    for (size_t i = 0; i < result.subItemCount(); ++i) values.push_back(result.subItemScalar(i));
    return values;
}

// (part id, item id) of each position, in order.
std::vector<std::pair<int, int>> ugItemsOf(const std::vector<ResultsQueryResultPosition>& positions)
{
    std::vector<std::pair<int, int>> out;
    for (const auto& p : positions) out.emplace_back(p.partId(), p.itemId());
    return out;
}

} // namespace

TEST(UgResultsQuery, ScalarsAtNodesWithAndWithoutIdsAnswerDuplicatesOnce)
{
    UgQueryFixture f;
    EXPECT_EQ(nullptr, f.source->internal_database()->GetStateByID(1));
    const std::vector<ResultsQueryItem> items = {{0, 0}, {0, 3}, {1, 2}, {0, 0}, {1, 2}};
    std::vector<ResultsQueryResult> results;
    ASSERT_TRUE(f.query->scalars(10, 1, 0, &items, &results));
    ASSERT_EQ(5u, results.size());
    const double expected[] = {5, 1, 0.5, 5, 0.5};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(1u, results[i].subItemCount()) << i;
        EXPECT_EQ(expected[i], results[i].scalar()) << i;
    }
    EXPECT_EQ(1, f.source->krfx->queries) << "one interface query per call";
    EXPECT_EQ(3, f.source->krfx->lastItemCount) << "duplicates are not asked";
    EXPECT_NE(nullptr, f.source->internal_database()->GetStateByID(1)) << "the state stays loaded";

    ASSERT_TRUE(f.query->scalars(10, 2, 0, &items, &results));
    EXPECT_EQ(1.0, results[0].scalar()) << "state 2 reads its own values";
    // The file's single-precision marker comes back as the largest double.
    EXPECT_EQ(DBL_MAX, results[2].scalar()) << "undefined in state 2";
}

TEST(UgResultsQuery, AnEmptyItemListTouchesNothing)
{
    UgQueryFixture f;
    const std::vector<ResultsQueryItem> items;
    std::vector<ResultsQueryResult> results(3);
    EXPECT_TRUE(f.query->scalars(10, 1, 0, &items, &results));
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(0, f.source->krfx->queries);
    EXPECT_EQ(nullptr, f.source->internal_database()->GetStateByID(1));
}

TEST(UgResultsQuery, SubItemsOfElementNodesAndSurfacesVectorsAndTensors)
{
    UgQueryFixture f;
    std::vector<ResultsQueryResult> results;
    const std::vector<ResultsQueryItem> elements = {{0, 0}, {1, 0}};
    ASSERT_TRUE(f.query->scalars(13, 1, 0, &elements, &results));
    EXPECT_EQ((std::vector<double>{10, 11, 12, 13, 14, 15, 16, 17}), ugScalarsOf(results[0]));
    EXPECT_EQ((std::vector<double>{20, 21, 22, 23}), ugScalarsOf(results[1]));
    EXPECT_EQ(13.5, results[0].averageSubItemScalar());

    ASSERT_TRUE(f.query->scalars(14, 1, 0, &elements, &results));
    // One sub-item per surface of the element's type; the KRFx interface
    // answers their values only for blocks with a surface start table.
    EXPECT_EQ(6u, results[0].subItemCount());
    EXPECT_EQ(static_cast<size_t>(ugQuadSurfaces()), results[1].subItemCount());

    ASSERT_TRUE(f.query->tensors(12, 1, 0, &elements, &results));
    EXPECT_EQ(qln::SymmetricTensor(1, 2, 3, 4, 5, 6), results[0].tensor());
    EXPECT_EQ(qln::SymmetricTensor(6, 5, 4, 3, 2, 1), results[1].tensor());

    const std::vector<ResultsQueryItem> nodes = {{0, 1}, {1, 3}};
    ASSERT_TRUE(f.query->vectors(11, 1, 0, &nodes, &results));
    EXPECT_EQ(qln::Vec3d(0, 2, 0), results[0].vector());
    EXPECT_EQ(qln::Vec3d(2, 0, 0), results[1].vector());
}

TEST(UgResultsQuery, RefusesUnknownStatesResultsAndParts)
{
    UgQueryFixture f;
    std::vector<ResultsQueryResult> results;
    const std::vector<ResultsQueryItem> items = {{0, 0}};
    EXPECT_FALSE(f.query->scalars(10, 42, 0, &items, &results)) << "no state info";
    ugtest::ContinueAndRecord recorder;
    EXPECT_FALSE(f.query->scalars(77, 1, 0, &items, &results)) << "no result info";
    const std::vector<ResultsQueryItem> badPart = {{2, 0}};
    recorder.clear();
    EXPECT_FALSE(f.query->scalars(10, 1, 0, &badPart, &results));
    EXPECT_UG_CHECK(recorder, "part", "Invalid part index");
    const std::vector<ResultsQueryItem> badNode = {{1, 4}};
    recorder.clear();
    EXPECT_FALSE(f.query->scalars(10, 1, 0, &badNode, &results));
    EXPECT_UG_CHECK(recorder, "", "Invalid node index");
    f.source->krfx->tamper = UgQueryTamper::FAIL;
    EXPECT_FALSE(f.query->scalars(10, 1, 0, &items, &results));
    f.source->krfx->tamper = UgQueryTamper::NONE;
    EXPECT_FALSE(f.query->scalars(10, 1, 5, &items, &results)) << "no geometry 5";
    EXPECT_TRUE(f.query->scalars(10, 1, 0, &items, &results)) << "geometry 0 of the state still answers";
}

// The interface's answer comes from a file: an answer that does not match
// the request fails the call instead of filling results from it.
TEST(UgResultsQuery, AMismatchedAnswerFailsTheCall)
{
    const struct
    {
        UgQueryTamper tamper;
        const char* message;
    } cases[] = {
        {UgQueryTamper::DROP_LAST, "The data interface answered another number of values than items asked"},
        {UgQueryTamper::OTHER_PART, "The data interface answered a value for an item not asked"},
        {UgQueryTamper::EXTRA_COMPONENT, "The data interface answered a value of another dimension"},
    };
    for (const auto& c : cases)
    {
        UgQueryFixture f;
        f.source->krfx->tamper = c.tamper;
        ugtest::ContinueAndRecord recorder;
        std::vector<ResultsQueryResult> results;
        const std::vector<ResultsQueryItem> items = {{0, 0}, {1, 1}};
        EXPECT_FALSE(f.query->scalars(10, 1, 0, &items, &results)) << c.message;
        EXPECT_UG_CHECK(recorder, "", c.message);
        ASSERT_EQ(2u, results.size());
        EXPECT_EQ(0u, results[0].subItemCount()) << c.message;
    }
}

TEST(UgResultsQuery, MinimumAndMaximumPositions)
{
    UgQueryFixture f;
    ResultsQueryResultPosition minimum, maximum;
    ASSERT_TRUE(f.query->minimumAndMaximumScalar(10, 1, 0, &minimum, &maximum));
    // 0.5 at node 2 of the part without ids: the raw index is the item id.
    EXPECT_EQ(0.5, minimum.scalar());
    EXPECT_EQ(2, minimum.partId());
    EXPECT_EQ(2, minimum.itemId());
    EXPECT_EQ(qln::Vec3d(22, 1, 2), minimum.position());
    EXPECT_EQ(PER_NODE, minimum.mapping());
    // 9 at node 103 of part 1 and at nodes 1 and 3 of part 2 (the first of
    // each part is its maximum): the smaller item id wins.
    EXPECT_EQ(9.0, maximum.scalar());
    EXPECT_EQ(2, maximum.partId());
    EXPECT_EQ(1, maximum.itemId());

    ASSERT_TRUE(f.query->minimumAndMaximumScalar(10, 2, 0, &minimum, &maximum));
    EXPECT_EQ(1, minimum.partId()) << "the undefined part gives no candidate";
    EXPECT_EQ(1.0, minimum.scalar());
    EXPECT_EQ(101, minimum.itemId());
    EXPECT_EQ(108, maximum.itemId());

    ASSERT_TRUE(f.query->minimumAndMaximumVector(11, 1, 0, &minimum, &maximum));
    EXPECT_EQ(qln::Vec3d(0, 0, 0.25), minimum.vector());
    EXPECT_EQ(qln::Vec3d(0, 0, 9), maximum.vector());
    EXPECT_EQ(VECTOR, maximum.type());

    ASSERT_TRUE(f.query->minimumAndMaximumScalar(13, 1, 0, &minimum, &maximum));
    EXPECT_EQ(101, minimum.itemId()) << "element-node values name their node";
    ASSERT_TRUE(f.query->minimumAndMaximumScalar(14, 1, 0, &minimum, &maximum));
    EXPECT_EQ(7, minimum.itemId()) << "element-surface values name their element";
    EXPECT_EQ(PER_ELEMENT_SURFACE, minimum.mapping());
}

TEST(UgResultsQuery, AResultWithoutDefinedValuesGivesUndefinedPositions)
{
    UgQueryFixture f;
    ResultsQueryResultPosition minimum, maximum;
    ASSERT_TRUE(f.query->minimumAndMaximumScalar(15, 1, 0, &minimum, &maximum));
    for (const ResultsQueryResultPosition* p : {&minimum, &maximum})
    {
        EXPECT_EQ(-1, p->partId());
        EXPECT_EQ(-1, p->itemId());
        EXPECT_EQ(UNKNOWN_RESULT_MAPPING, p->mapping());
        EXPECT_EQ(qln::UNDEFINED_VECTOR, p->position());
        EXPECT_EQ(DBL_MAX, p->scalar());
    }
}

TEST(UgResultsQuery, OrderedSelections)
{
    UgQueryFixture f;
    std::vector<ResultsQueryResultPosition> positions;
    const auto itemsOf = [&positions] { return ugItemsOf(positions); };
    ASSERT_TRUE(f.query->maximumScalars(3, 10, 1, 0, &positions));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{2, 1}, {2, 3}, {1, 103}}), itemsOf()) << "ties by item id";
    EXPECT_EQ(9.0, positions[2].scalar());

    // Part 2 holds 4 values: it gives them all and the selection goes on.
    ASSERT_TRUE(f.query->minimumScalars(5, 10, 1, 0, &positions));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{2, 2}, {1, 104}, {1, 107}, {1, 102}, {1, 105}}), itemsOf());

    // More asked than there are values: the rest are default positions.
    ASSERT_TRUE(f.query->minimumScalars(13, 10, 1, 0, &positions));
    ASSERT_EQ(13u, positions.size());
    EXPECT_EQ(9.0, positions[11].scalar());
    EXPECT_TRUE(positions[12] == ResultsQueryResultPosition());

    ASSERT_TRUE(f.query->maximumScalars(0, 10, 1, 0, &positions));
    EXPECT_TRUE(positions.empty());

    ASSERT_TRUE(f.query->maximumVectors(2, 11, 1, 0, &positions));
    EXPECT_EQ(qln::Vec3d(0, 0, 9), positions[0].vector());
    EXPECT_EQ(qln::Vec3d(7, 0, 0), positions[1].vector());
    EXPECT_EQ(107, positions[1].itemId());
    ASSERT_TRUE(f.query->minimumVectors(1, 11, 1, 0, &positions));
    EXPECT_EQ(qln::Vec3d(0, 0, 0.25), positions[0].vector());
    EXPECT_EQ(2, positions[0].itemId());
}

// Pins a mended fault: NaNs from a file reached the sorts through a
// comparison that is no order (undefined behaviour); a NaN now follows every
// number, NaNs among themselves by item id, and min/max passes over them.
TEST(UgResultsQuery, NaNsFollowEveryNumberInTheOrderedSelections)
{
    UgQueryFixture f;
    std::vector<ResultsQueryResultPosition> positions;
    const auto itemsOf = [&positions] { return ugItemsOf(positions); };
    ASSERT_TRUE(f.query->maximumScalars(8, 16, 1, 0, &positions));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 104}, {2, 2}, {1, 102}, {1, 107}, {1, 105}, {2, 0}, {2, 1}, {2, 3}}),
              itemsOf());
    EXPECT_EQ(8.0, positions[0].scalar());
    EXPECT_TRUE(std::isnan(positions[5].scalar()));
    ASSERT_TRUE(f.query->minimumScalars(3, 16, 1, 0, &positions));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 105}, {1, 107}, {1, 102}}), itemsOf());

    ResultsQueryResultPosition minimum, maximum;
    ASSERT_TRUE(f.query->minimumAndMaximumScalar(16, 1, 0, &minimum, &maximum));
    EXPECT_EQ(1.0, minimum.scalar());
    EXPECT_EQ(8.0, maximum.scalar());
}

// The values as the file's floats: minus infinity is a number below every
// other, a single-precision marker is undefined and orders as the largest
// value, NaN follows every number; equal keys by item id across parts.
TEST(UgResultsQuery, OrderedSelectionsOverTheEdgesOfTheFloats)
{
    UgQueryFixture f;
    std::vector<ResultsQueryResultPosition> positions;
    const auto itemsOf = [&positions] { return ugItemsOf(positions); };
    ASSERT_TRUE(f.query->minimumScalars(12, 17, 1, 0, &positions));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{2, 2}, {1, 101}, {1, 106}, {2, 1}, {2, 3}, {1, 102}, {1, 104},
                                                 {1, 107}, {1, 108}, {2, 0}, {1, 103}, {1, 105}}),
              itemsOf());
    EXPECT_EQ(-std::numeric_limits<double>::infinity(), positions[0].scalar());
    EXPECT_EQ(static_cast<double>(1e-30f), positions[3].scalar());
    EXPECT_EQ(DBL_MAX, positions[9].scalar());
    EXPECT_TRUE(std::isnan(positions[11].scalar()));
    // Fewer than a part holds: each part's own best three, then the best of
    // those.
    ASSERT_TRUE(f.query->minimumScalars(4, 17, 1, 0, &positions));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{2, 2}, {1, 101}, {1, 106}, {2, 1}}), itemsOf());
    ASSERT_TRUE(f.query->maximumScalars(4, 17, 1, 0, &positions));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{2, 0}, {1, 103}, {1, 107}, {1, 108}}), itemsOf());

    ResultsQueryResultPosition minimum, maximum;
    ASSERT_TRUE(f.query->minimumAndMaximumScalar(17, 1, 0, &minimum, &maximum));
    EXPECT_EQ(-std::numeric_limits<double>::infinity(), minimum.scalar());
    EXPECT_EQ(2, minimum.itemId());
    EXPECT_EQ(7.0, maximum.scalar());
    EXPECT_EQ(107, maximum.itemId());
}

// The records handed in are emptied before they are filled: no sub-item of
// an earlier query stays, also when the call fails on the answer.
TEST(UgResultsQuery, RecordsHandedInStartEmpty)
{
    UgQueryFixture f;
    const std::vector<ResultsQueryItem> elements = {{0, 0}, {1, 0}, {0, 0}};
    std::vector<ResultsQueryResult> results;
    ASSERT_TRUE(f.query->scalars(13, 1, 0, &elements, &results));
    ASSERT_EQ(8u, results[2].subItemCount());

    const std::vector<ResultsQueryItem> nodes = {{0, 1}, {1, 3}};
    ASSERT_TRUE(f.query->vectors(11, 1, 0, &nodes, &results));
    ASSERT_EQ(2u, results.size());
    EXPECT_EQ(1u, results[0].subItemCount());
    EXPECT_EQ(qln::Vec3d(0, 2, 0), results[0].vector());
    EXPECT_EQ(qln::Vec3d(2, 0, 0), results[1].vector());

    ASSERT_TRUE(f.query->scalars(13, 1, 0, &elements, &results));
    f.source->krfx->tamper = UgQueryTamper::DROP_LAST;
    ugtest::ContinueAndRecord recorder;
    EXPECT_FALSE(f.query->scalars(10, 1, 0, &elements, &results));
    ASSERT_EQ(3u, results.size());
    for (const ResultsQueryResult& result : results)
    {
        EXPECT_EQ(0u, result.subItemCount());
        EXPECT_TRUE(result == ResultsQueryResult()) << "as a fresh record";
    }
}

TEST(UgResultsQuery, NothingIsWrittenWhenTheResultCannotBeRead)
{
    UgQueryFixture f;
    std::vector<ResultsQueryResultPosition> positions(2);
    ResultsQueryResultPosition minimum, maximum;
    EXPECT_FALSE(f.query->maximumScalars(3, 77, 1, 0, &positions));
    EXPECT_EQ(2u, positions.size());
    EXPECT_FALSE(f.query->minimumAndMaximumScalar(10, 42, 0, &minimum, &maximum));
    EXPECT_TRUE(minimum == ResultsQueryResultPosition());
    // A state the database has not loaded is added before the result check.
    EXPECT_EQ(nullptr, f.source->internal_database()->GetStateByID(3));
    EXPECT_FALSE(f.query->minimumAndMaximumScalar(77, 3, 0, &minimum, &maximum));
    EXPECT_NE(nullptr, f.source->internal_database()->GetStateByID(3));
}

TEST(UgResultsQuery, ANullSourceIsRefused)
{
    ugtest::ContinueAndRecord recorder;
    ResultsQuery query(nullptr);
    EXPECT_UG_CHECK(recorder, "", "dataSource cannot be NULL");
    std::vector<ResultsQueryResult> results;
    const std::vector<ResultsQueryItem> items = {{0, 0}};
    EXPECT_FALSE(query.scalars(1, 1, 0, &items, &results));
    ResultsQueryResultPosition minimum, maximum;
    EXPECT_FALSE(query.minimumAndMaximumScalar(1, 1, 0, &minimum, &maximum));
}
