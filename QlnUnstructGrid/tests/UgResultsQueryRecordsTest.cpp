// The records of the results query: items, results of sub-items with their
// accessors and averages, and result positions, each with the checks that
// refuse a wrong use and the undefined values given after them.

#include "UgTestSupport.h"

#include "qlnUgResultsQueryItem.h"
#include "qlnUgResultsQueryResult.h"
#include "qlnUgResultsQueryResultPosition.h"

#include "qlnConstants.h"

#include <cfloat>
#include <functional>
#include <vector>

using namespace qln::ug;

namespace {

// Cuts the flat list into sub-items of the given dimension: six values with dimension 3 make two
// sub-items. Values left over at the end that don't fill a sub-item are ignored. The dimension has
// to be set before the first addSubItem, which checks the count against it, and must be at least
// 1, because the loop advances by it.
ResultsQueryResult ugQueryResultOf(int dimension, std::vector<double> values)
{
    ResultsQueryResult result;
    result.setSpatialDimension(dimension);
    for (size_t i = 0; i + static_cast<size_t>(dimension) <= values.size(); i += static_cast<size_t>(dimension))
        EXPECT_TRUE(result.addSubItem(values.data() + i, static_cast<size_t>(dimension)));
    return result;
}

} // namespace

TEST(UgResultsQueryItem, DefaultsAndEquality)
{
    const ResultsQueryItem item;
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, item.partIndex());
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, item.index());
    EXPECT_TRUE(ResultsQueryItem(1, 2) == ResultsQueryItem(1, 2));
    // The same two numbers in swapped roles are not equal, so the part index and the item index
    // are compared each with its own counterpart.
    EXPECT_FALSE(ResultsQueryItem(1, 2) == ResultsQueryItem(2, 1));
    EXPECT_FALSE(ResultsQueryItem(1, 2) == ResultsQueryItem(1, 3));
}

// Averages are taken component by component over the sub-items: 1, 2, 3 give 2, and the vectors
// (1, 2, 3) and (3, 4, 5) give (2, 3, 4). The accessors without an index, scalar(), vector() and
// tensor(), are for a result with exactly one sub-item.
TEST(UgResultsQueryResult, SubItemsOfEachDimension)
{
    EXPECT_EQ(0u, ResultsQueryResult().subItemCount());
    const ResultsQueryResult scalars = ugQueryResultOf(1, {1, 2, 3});
    EXPECT_EQ(3u, scalars.subItemCount());
    EXPECT_EQ(3.0, scalars.subItemScalar(2));
    EXPECT_EQ(2.0, scalars.averageSubItemScalar());
    const ResultsQueryResult vectors = ugQueryResultOf(3, {1, 2, 3, 3, 4, 5});
    EXPECT_EQ(2u, vectors.subItemCount());
    EXPECT_EQ(qln::Vec3d(3, 4, 5), vectors.subItemVector(1));
    EXPECT_EQ(qln::Vec3d(2, 3, 4), vectors.averageSubItemVector());
    const ResultsQueryResult tensor = ugQueryResultOf(6, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(qln::SymmetricTensor(1, 2, 3, 4, 5, 6), tensor.tensor());
    EXPECT_EQ(qln::SymmetricTensor(1, 2, 3, 4, 5, 6), tensor.averageSubItemTensor());
    EXPECT_EQ(7.0, ugQueryResultOf(1, {7}).scalar());
    EXPECT_EQ(qln::Vec3d(1, 2, 3), ugQueryResultOf(3, {1, 2, 3}).vector());
    // Undefined components are averaged like any other value.
    EXPECT_EQ(DBL_MAX / 2 + 0.5, ugQueryResultOf(1, {DBL_MAX, 1}).averageSubItemScalar());
}

TEST(UgResultsQueryResult, CopiesAndEquality)
{
    const ResultsQueryResult a = ugQueryResultOf(1, {1, 2});
    // The copy has its own data: the value added to b below makes the two differ, and assigning a
    // makes them equal again.
    ResultsQueryResult b(a);
    EXPECT_TRUE(a == b);
    double more = 3;
    EXPECT_TRUE(b.addSubItem(&more, 1));
    EXPECT_TRUE(a != b);
    b = a;
    EXPECT_TRUE(a == b);
    ResultsQueryResult other = a;
    other.setSpatialDimension(2);
    EXPECT_TRUE(a != other) << "the dimension takes part";
    // The two stored values now count as one sub-item of dimension 2, so the count follows from
    // the amount of data and the current dimension.
    EXPECT_EQ(1u, other.subItemCount()) << "the data stays when the dimension changes";
}

// Each wrong use reports its check; past it the accessor reads nothing and
// answers undefined values.
TEST(UgResultsQueryResult, WrongUsesAreRefusedWithUndefinedValues)
{
    // Execution continues after a failed check, which makes the fallback values of the accessors
    // visible.
    ugtest::ContinueAndRecord recorder;
    ResultsQueryResult scalars = ugQueryResultOf(1, {1, 2, 3});
    double three[3] = {1, 2, 3};
    // Three values don't fit dimension 1. They are refused as a whole and not split into three
    // scalars.
    EXPECT_FALSE(scalars.addSubItem(three, 3));
    EXPECT_UG_CHECK(recorder, "dataCount == m_spatialDimension", "");
    EXPECT_EQ(3u, scalars.subItemCount()) << "nothing added";

    const ResultsQueryResult vectors = ugQueryResultOf(3, {1, 2, 3});
    const ResultsQueryResult tensors = ugQueryResultOf(6, {1, 2, 3, 4, 5, 6});
    // The dimension is set to 1 so that the scalar average meets the right dimension and fails
    // only for want of data.
    const ResultsQueryResult empty = [] {
        ResultsQueryResult r;
        r.setSpatialDimension(1);
        return r;
    }();
    const qln::Vec3d undefinedVector(DBL_MAX, DBL_MAX, DBL_MAX);
    const qln::SymmetricTensor undefinedTensor(DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX);
    const struct
    {
        const char* name;
        // The access is wrapped in a function so that it runs inside the loop, after the recorder
        // has been cleared, and not while the table is being built.
        std::function<bool()> undefined;
        // A check is identified by its condition text or by its message; the one that doesn't
        // apply to a row is left empty.
        const char* condition;
        const char* message;
    } cases[] = {
        {"scalar of three sub-items", [&] { return scalars.scalar() == DBL_MAX; }, "subItemCount() == 1", ""},
        {"scalar past the end", [&] { return scalars.subItemScalar(3) == DBL_MAX; }, "",
         "requested item out of bounds"},
        {"scalar of vectors", [&] { return vectors.subItemScalar(0) == DBL_MAX; }, "",
         "spatial dimension does not match the Scalar only call"},
        {"vector of scalars", [&] { return scalars.subItemVector(0) == undefinedVector; }, "",
         "spatial dimension does not match the Vector only call"},
        {"vector past the end", [&] { return vectors.subItemVector(1) == undefinedVector; }, "",
         "requested item out of bounds"},
        {"tensor of vectors", [&] { return vectors.subItemTensor(0) == undefinedTensor; }, "",
         "spatial dimension does not match the SymmetricTensor only call"},
        {"tensor past the end", [&] { return tensors.subItemTensor(1) == undefinedTensor; }, "",
         "requested item out of bounds"},
        {"average of nothing", [&] { return empty.averageSubItemScalar() == DBL_MAX; }, "m_data.size() > 0", ""},
        {"vector average of scalars", [&] { return scalars.averageSubItemVector() == undefinedVector; }, "",
         "spatial dimension does not match the Vector only call"},
        {"tensor average of scalars", [&] { return scalars.averageSubItemTensor() == undefinedTensor; }, "",
         "spatial dimension does not match the SymmetricTensor only call"},
        {"tensor of nothing", [&] { return empty.tensor() == undefinedTensor; }, "subItemCount() == 1", ""},
    };
    for (const auto& c : cases)
    {
        // Each row must be judged by its own failure, so the records of the row before are dropped
        // first.
        recorder.clear();
        EXPECT_TRUE(c.undefined()) << c.name;
        EXPECT_UG_CHECK(recorder, c.condition, c.message) << c.name;
    }
}

TEST(UgResultsQueryResultPosition, DefaultsAndTypesFollowTheStoredCount)
{
    const ResultsQueryResultPosition position;
    EXPECT_EQ(-1, position.partId());
    EXPECT_EQ(-1, position.itemId());
    EXPECT_EQ(UNKNOWN_RESULT_MAPPING, position.mapping());
    EXPECT_EQ(UNKNOWN_RESULT_TYPE, position.type());
    // An unknown type reports the full capacity of six components, so the size alone doesn't tell
    // it from a tensor; type() does.
    EXPECT_EQ(6u, position.resultSize());
    EXPECT_EQ(qln::UNDEFINED_VECTOR, position.position());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(DBL_MAX, position.rawValuePointer()[i]);

    const struct
    {
        // Only the counts 1, 3 and 6 have a type. The counts 2 and 0 are accepted but give the
        // unknown type, and the size then reads 6 and not the count passed in.
        size_t count;
        ResultType type;
        size_t size;
    } rows[] = {{1, SCALAR, 1}, {3, VECTOR, 3}, {6, SYMMETRIC_TENSOR, 6}, {2, UNKNOWN_RESULT_TYPE, 6},
                {0, UNKNOWN_RESULT_TYPE, 6}};
    const double values[6] = {1, 2, 3, 4, 5, 6};
    for (const auto& row : rows)
    {
        ResultsQueryResultPosition p;
        p.setRawPointer(values, row.count);
        EXPECT_EQ(row.type, p.type()) << row.count;
        EXPECT_EQ(row.size, p.resultSize()) << row.count;
    }

    ResultsQueryResultPosition p;
    p.setRawPointer(values, 1);
    EXPECT_EQ(1.0, p.scalar());
    const double later[3] = {7, 8, 9};
    // The values are copied into the position's own six slots. Index 3 still holds the initial
    // DBL_MAX afterwards, although the source array has only three elements.
    p.setRawPointer(later, 3);
    EXPECT_EQ(VECTOR, p.type());
    EXPECT_EQ(qln::Vec3d(7, 8, 9), p.vector());
    EXPECT_EQ(DBL_MAX, p.rawValuePointer()[3]) << "components past the count keep their values";
    p.setRawPointer(values, 6);
    EXPECT_EQ(qln::SymmetricTensor(1, 2, 3, 4, 5, 6), p.tensor());
}

TEST(UgResultsQueryResultPosition, InitializeSettersAndComparison)
{
    ResultsQueryResultPosition a;
    const double value = 2.5;
    // After the location come the values and their count, then part id 4, item id 5 and the
    // mapping. The two ids are neighbours of the same kind, so different numbers are used to
    // reveal a swap.
    a.initialize(qln::Vec3d(1, 2, 3), &value, 1, 4, 5, PER_ELEMENT);
    EXPECT_EQ(4, a.partId());
    EXPECT_EQ(5, a.itemId());
    EXPECT_EQ(PER_ELEMENT, a.mapping());
    EXPECT_EQ(qln::Vec3d(1, 2, 3), a.position());
    EXPECT_EQ(2.5, a.scalar());

    ResultsQueryResultPosition b(a);
    const double other = 9.0;
    b.setRawPointer(&other, 1);
    EXPECT_TRUE(a == b) << "values take no part";
    // A count of 0 copies no value but changes the type from scalar to unknown, and that alone
    // makes the positions unequal.
    b.setRawPointer(&other, 0);
    EXPECT_TRUE(a != b) << "the result type takes part";
    b = a;
    EXPECT_TRUE(a == b);
    // setMapping can be called through a const reference, so a const position may still change its
    // mapping and with it the outcome of a comparison.
    const ResultsQueryResultPosition& constB = b;
    constB.setMapping(PER_NODE);
    EXPECT_EQ(PER_NODE, b.mapping());
    EXPECT_TRUE(a != b);
    // Assigning a again before each setter leaves one field different at a time, so every
    // inequality is due to the field just changed.
    b = a;
    b.setPartId(1);
    EXPECT_TRUE(a != b);
    b = a;
    b.setItemId(1);
    EXPECT_TRUE(a != b);
    b = a;
    b.setPosition(qln::Vec3d(0, 0, 0));
    EXPECT_TRUE(a != b);
}

// A copy takes the result type as it is: deriving it from resultSize()
// would turn a default position into a tensor and a copy would not equal
// its source.
TEST(UgResultsQueryResultPosition, CopiesEqualTheirSourceWhateverTheType)
{
    const ResultsQueryResultPosition undefined;
    const ResultsQueryResultPosition copy(undefined);
    EXPECT_EQ(UNKNOWN_RESULT_TYPE, copy.type());
    EXPECT_TRUE(copy == undefined);
    ResultsQueryResultPosition assigned;
    const double values[3] = {1, 2, 3};
    // The target holds a vector before the assignment, so the test fails if the assignment leaves
    // the old type in place.
    assigned.setRawPointer(values, 3);
    assigned = undefined;
    EXPECT_TRUE(assigned == undefined);
}

TEST(UgResultsQueryResultPosition, WrongUsesAreRefused)
{
    ugtest::ContinueAndRecord recorder;
    ResultsQueryResultPosition p;
    const double values[7] = {1, 2, 3, 4, 5, 6, 7};
    p.setRawPointer(values, 1);
    // The source starts at the second element: if any of it were copied, the first component would
    // read 2 and not the 1 stored before.
    p.setRawPointer(values + 1, 7);
    EXPECT_UG_CHECK(recorder, "resultSize <= 6", "could hold a maximum of 6 components");
    EXPECT_EQ(SCALAR, p.type()) << "a count above 6 changes nothing";
    EXPECT_EQ(1.0, p.rawValuePointer()[0]);
    recorder.clear();
    // The position still holds one scalar, so the vector and tensor accessors both fail their size
    // check and answer with undefined components.
    EXPECT_EQ(qln::Vec3d(DBL_MAX, DBL_MAX, DBL_MAX), p.vector());
    EXPECT_UG_CHECK(recorder, "resultSize() == 3", "spatial dimension does not match to retrieve a Vector");
    EXPECT_EQ(DBL_MAX, p.tensor().xx());
    EXPECT_UG_CHECK(recorder, "resultSize() == 6", "spatial dimension does not match to retrieve a SymmetricTensor");
    // With three components stored, it is now the scalar accessor that doesn't fit.
    p.setRawPointer(values, 3);
    EXPECT_EQ(DBL_MAX, p.scalar());
    EXPECT_UG_CHECK(recorder, "resultSize() == 1", "spatial dimension does not match to retrieve a Scalar");
}
