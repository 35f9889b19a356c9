// The values of one queried item. Every accessor checks the dimension and
// the index against the stored data before it reads; a failed check gives
// undefined values (the largest double), since the data may come from a
// file whose answer did not match the request.

#include "Query/qlnUgResultsQueryResult_p.h"

#include "qlnUgCheck_p.h"

#include <cfloat>

namespace qln {
namespace ug {

namespace {

// Stores the sub-items of one result back to back in a single flat array of doubles, with one
// spatial dimension that tells where each item ends. The dimension has to be set before values are
// added, because an added item must have exactly that many components. The single-value readers
// require exactly one sub-item and then go through the indexed readers, which check the dimension.
// The averaging readers fold the whole array into one item. Copies own their data, so changing one
// result leaves the other as it was.
const char* const kUgQueryScalarMismatch = "spatial dimension does not match the Scalar only call";
const char* const kUgQueryVectorMismatch = "spatial dimension does not match the Vector only call";
const char* const kUgQueryTensorMismatch = "spatial dimension does not match the SymmetricTensor only call";
const char* const kUgQueryOutOfBounds = "requested item out of bounds";

qln::Vec3d ugQueryUndefinedVector() { return qln::Vec3d(DBL_MAX, DBL_MAX, DBL_MAX); }

qln::SymmetricTensor ugQueryUndefinedTensor()
{
    return qln::SymmetricTensor(DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX);
}

// Component-wise mean of all sub-items of a dimension into out.
void ugQueryAverage(const std::vector<double>& data, size_t dimension, double* out)
{
    for (size_t c = 0; c < dimension; ++c) out[c] = 0.0;
    // The remainder picks the component: with dimension 3, the data 1, 2, 3, 5, 6, 7 sums to 6, 8,
    // 10, and the count of 2 gives the mean 3, 4, 5.
    for (size_t i = 0; i < data.size(); ++i) out[i % dimension] += data[i];
    const double count = static_cast<double>(data.size() / dimension);
    for (size_t c = 0; c < dimension; ++c) out[c] /= count;
}

} // namespace

ResultsQueryResult::ResultsQueryResult() : m_pimpl(new ResultsQueryResultPrivate) {}

ResultsQueryResult::ResultsQueryResult(const ResultsQueryResult& other)
    : m_pimpl(new ResultsQueryResultPrivate(*other.m_pimpl))
{
}

ResultsQueryResult& ResultsQueryResult::operator=(const ResultsQueryResult& other)
{
    // Copies the contents into the private object this result already owns, so the two never share
    // one.
    if (this != &other) *m_pimpl = *other.m_pimpl;
    return *this;
}

ResultsQueryResult::~ResultsQueryResult() = default;

// Values already stored are neither cleared nor rearranged; the same six doubles count as two
// items at dimension 3 and as one at dimension 6.
void ResultsQueryResult::setSpatialDimension(int dimension) { m_pimpl->m_spatialDimension = dimension; }

bool ResultsQueryResult::addSubItem(double* values, size_t dataCount)
{
    const int dimension = m_pimpl->m_spatialDimension;
    // Testing for a positive dimension first keeps a negative one from turning into a huge size_t
    // in the cast, and also rejects empty items.
    if (!QLNUG_CHECK_AS(dimension > 0 && dataCount == static_cast<size_t>(dimension),
                        "dataCount == m_spatialDimension", nullptr))
        return false;
    if (!QLNUG_CHECK(values, nullptr)) return false;
    // The values are copied to the end, so the caller keeps its buffer and the new item gets the
    // highest index.
    m_pimpl->m_data.insert(m_pimpl->m_data.end(), values, values + dataCount);
    return true;
}

size_t ResultsQueryResult::subItemCount() const
{
    const int dimension = m_pimpl->m_spatialDimension;
    // A dimension of zero or less yields no items, which also avoids a division by zero.
    return dimension > 0 ? m_pimpl->m_data.size() / static_cast<size_t>(dimension) : 0;
}

double ResultsQueryResult::scalar() const
{
    // A lone vector passes this check too; it is the dimension check in subItemScalar that turns
    // it away.
    if (!QLNUG_CHECK(subItemCount() == 1, nullptr)) return DBL_MAX;
    return subItemScalar(0);
}

qln::Vec3d ResultsQueryResult::vector() const
{
    if (!QLNUG_CHECK(subItemCount() == 1, nullptr)) return ugQueryUndefinedVector();
    return subItemVector(0);
}

qln::SymmetricTensor ResultsQueryResult::tensor() const
{
    if (!QLNUG_CHECK(subItemCount() == 1, nullptr)) return ugQueryUndefinedTensor();
    return subItemTensor(0);
}

double ResultsQueryResult::subItemScalar(size_t subItemIndex) const
{
    const std::vector<double>& data = m_pimpl->m_data;
    if (!QLNUG_CHECK_AS(m_pimpl->m_spatialDimension == 1, "m_spatialDimension == 1", kUgQueryScalarMismatch))
        return DBL_MAX;
    if (!QLNUG_CHECK_AS(subItemIndex < data.size(), "subItemIndex < m_data.size()", kUgQueryOutOfBounds))
        return DBL_MAX;
    return data[subItemIndex];
}

qln::Vec3d ResultsQueryResult::subItemVector(size_t subItemIndex) const
{
    const std::vector<double>& data = m_pimpl->m_data;
    if (!QLNUG_CHECK_AS(m_pimpl->m_spatialDimension == 3, "m_spatialDimension == 3", kUgQueryVectorMismatch))
        return ugQueryUndefinedVector();
    // Dividing the size, not multiplying the index, means a huge index cannot overflow and slip
    // through. Six doubles allow indices 0 and 1, and index 1 reads elements 3 to 5.
    if (!QLNUG_CHECK_AS(subItemIndex < data.size() / 3, "subItemIndex < m_data.size() / 3", kUgQueryOutOfBounds))
        return ugQueryUndefinedVector();
    const double* v = data.data() + 3 * subItemIndex;
    return qln::Vec3d(v[0], v[1], v[2]);
}

qln::SymmetricTensor ResultsQueryResult::subItemTensor(size_t subItemIndex) const
{
    const std::vector<double>& data = m_pimpl->m_data;
    if (!QLNUG_CHECK_AS(m_pimpl->m_spatialDimension == 6, "m_spatialDimension == 6", kUgQueryTensorMismatch))
        return ugQueryUndefinedTensor();
    if (!QLNUG_CHECK_AS(subItemIndex < data.size() / 6, "subItemIndex < m_data.size() / 6", kUgQueryOutOfBounds))
        return ugQueryUndefinedTensor();
    // The components come back in the order they were added; item 1 starts at element 6.
    const double* t = data.data() + 6 * subItemIndex;
    return qln::SymmetricTensor(t[0], t[1], t[2], t[3], t[4], t[5]);
}

double ResultsQueryResult::averageSubItemScalar() const
{
    const std::vector<double>& data = m_pimpl->m_data;
    // Without values the mean would be zero divided by zero, so this must come before the
    // averaging.
    if (!QLNUG_CHECK_AS(!data.empty(), "m_data.size() > 0", nullptr)) return DBL_MAX;
    if (!QLNUG_CHECK_AS(m_pimpl->m_spatialDimension == 1, "m_spatialDimension == 1", kUgQueryScalarMismatch))
        return DBL_MAX;
    double mean;
    ugQueryAverage(data, 1, &mean);
    return mean;
}

qln::Vec3d ResultsQueryResult::averageSubItemVector() const
{
    const std::vector<double>& data = m_pimpl->m_data;
    if (!QLNUG_CHECK_AS(!data.empty(), "m_data.size() > 0", nullptr)) return ugQueryUndefinedVector();
    if (!QLNUG_CHECK_AS(m_pimpl->m_spatialDimension == 3, "m_spatialDimension == 3", kUgQueryVectorMismatch))
        return ugQueryUndefinedVector();
    double mean[3];
    ugQueryAverage(data, 3, mean);
    return qln::Vec3d(mean[0], mean[1], mean[2]);
}

qln::SymmetricTensor ResultsQueryResult::averageSubItemTensor() const
{
    const std::vector<double>& data = m_pimpl->m_data;
    if (!QLNUG_CHECK_AS(!data.empty(), "m_data.size() > 0", nullptr)) return ugQueryUndefinedTensor();
    if (!QLNUG_CHECK_AS(m_pimpl->m_spatialDimension == 6, "m_spatialDimension == 6", kUgQueryTensorMismatch))
        return ugQueryUndefinedTensor();
    double mean[6];
    ugQueryAverage(data, 6, mean);
    return qln::SymmetricTensor(mean[0], mean[1], mean[2], mean[3], mean[4], mean[5]);
}

bool ResultsQueryResult::operator==(const ResultsQueryResult& other) const
{
    // Doubles are compared exactly, without tolerance, and in order. Two empty results with
    // different dimensions are unequal, and a stored NaN makes a result unequal even to its own
    // copy.
    return m_pimpl->m_spatialDimension == other.m_pimpl->m_spatialDimension &&
           m_pimpl->m_data == other.m_pimpl->m_data;
}

} // namespace ug
} // namespace qln
