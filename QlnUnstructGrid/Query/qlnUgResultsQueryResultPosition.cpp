// One value with where it lies. The six components live in the object; the
// result type always follows the count of components stored last, so a
// position never claims more components than were written to it.

#include "Query/qlnUgResultsQueryResultPosition_p.h"

#include "qlnUgCheck_p.h"

namespace qln {
namespace ug {

void ResultsQueryResultPositionPrivate::storeValues(const double* source, size_t count)
{
    if (!QLNUG_CHECK_AS(count <= 6, "resultSize <= 6", "could hold a maximum of 6 components")) return;
    if (count > 0 && !QLNUG_CHECK(source, nullptr)) return;
    for (size_t i = 0; i < count; ++i) values[i] = source[i];
    switch (count)
    {
        case 1: type = SCALAR; break;
        case 3: type = VECTOR; break;
        case 6: type = SYMMETRIC_TENSOR; break;
        default: type = UNKNOWN_RESULT_TYPE; break;
    }
}

ResultsQueryResultPosition::ResultsQueryResultPosition() : m_pimpl(new ResultsQueryResultPositionPrivate) {}

// A copy takes every field as it is, the result type included: deriving the
// type from resultSize() would turn a default (unknown) position into a
// tensor and a displacement into a vector, and the copy would no longer
// equal its source.
ResultsQueryResultPosition::ResultsQueryResultPosition(const ResultsQueryResultPosition& other)
    : m_pimpl(new ResultsQueryResultPositionPrivate(*other.m_pimpl))
{
}

ResultsQueryResultPosition& ResultsQueryResultPosition::operator=(const ResultsQueryResultPosition& other)
{
    if (this != &other) *m_pimpl = *other.m_pimpl;
    return *this;
}

ResultsQueryResultPosition::~ResultsQueryResultPosition() = default;

int ResultsQueryResultPosition::itemId() const { return m_pimpl->itemId; }
int ResultsQueryResultPosition::partId() const { return m_pimpl->partId; }
qln::Vec3d ResultsQueryResultPosition::position() const { return m_pimpl->position; }
ResultMapping ResultsQueryResultPosition::mapping() const { return m_pimpl->mapping; }
ResultType ResultsQueryResultPosition::type() const { return m_pimpl->type; }

size_t ResultsQueryResultPosition::resultSize() const
{
    switch (m_pimpl->type)
    {
        case SCALAR: return 1;
        case VECTOR:
        case DISPLACEMENT: return 3;
        default: return 6;
    }
}

const double* ResultsQueryResultPosition::rawValuePointer() const { return m_pimpl->values; }

double ResultsQueryResultPosition::scalar() const
{
    if (!QLNUG_CHECK_AS(resultSize() == 1, "resultSize() == 1", "spatial dimension does not match to retrieve a Scalar"))
        return DBL_MAX;
    return m_pimpl->values[0];
}

qln::Vec3d ResultsQueryResultPosition::vector() const
{
    if (!QLNUG_CHECK_AS(resultSize() == 3, "resultSize() == 3", "spatial dimension does not match to retrieve a Vector"))
        return qln::Vec3d(DBL_MAX, DBL_MAX, DBL_MAX);
    const double* v = m_pimpl->values;
    return qln::Vec3d(v[0], v[1], v[2]);
}

qln::SymmetricTensor ResultsQueryResultPosition::tensor() const
{
    if (!QLNUG_CHECK_AS(resultSize() == 6, "resultSize() == 6",
                        "spatial dimension does not match to retrieve a SymmetricTensor"))
        return qln::SymmetricTensor(DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX);
    const double* t = m_pimpl->values;
    return qln::SymmetricTensor(t[0], t[1], t[2], t[3], t[4], t[5]);
}

void ResultsQueryResultPosition::initialize(qln::Vec3d position, const double* values, size_t count, int partId,
                                            int itemId, ResultMapping mapping)
{
    m_pimpl->itemId = itemId;
    m_pimpl->partId = partId;
    m_pimpl->position = position;
    m_pimpl->mapping = mapping;
    m_pimpl->storeValues(values, count);
}

void ResultsQueryResultPosition::setRawPointer(const double* values, size_t dataSize)
{
    m_pimpl->storeValues(values, dataSize);
}

void ResultsQueryResultPosition::setPartId(int partId) { m_pimpl->partId = partId; }
void ResultsQueryResultPosition::setItemId(int itemId) { m_pimpl->itemId = itemId; }
void ResultsQueryResultPosition::setPosition(const qln::Vec3d& position) { m_pimpl->position = position; }
void ResultsQueryResultPosition::setMapping(ResultMapping mapping) const { m_pimpl->mapping = mapping; }

bool ResultsQueryResultPosition::operator==(const ResultsQueryResultPosition& other) const
{
    const ResultsQueryResultPositionPrivate& a = *m_pimpl;
    const ResultsQueryResultPositionPrivate& b = *other.m_pimpl;
    return a.mapping == b.mapping && a.itemId == b.itemId && a.partId == b.partId && a.position == b.position &&
           a.type == b.type;
}

} // namespace ug
} // namespace qln
