/*
 * Stores a part's vectors in an engine array, three doubles per item, and converts between the
 * library's vector type and the engine's at the boundary. Single reads and writes check the index
 * and go through the engine part; the bulk setters fill a new array and install it as a whole, so
 * a refused count leaves the old vectors as they were. Empty or null bulk input ends in resize(0).
 */
#include "qlnUgDataPartVector.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgDataPartVector_p.h"
#include "qlnUgDataPart_p.h"

#include "qlnConstants.h"

#include "Foundation/KROVectorArray.h"

#include <cstring>
#include <limits>

namespace qln {
namespace ug {

DataPartVector::DataPartVector()
    : m_pimpl(new DataPartVectorPrivate)
{
}

DataPartVector::~DataPartVector() = default;

size_t DataPartVector::count() const
{
    return static_cast<size_t>(m_pimpl->krPart()->GetNumVectors());
}

qln::Vec3d DataPartVector::value(size_t index) const
{
    // The index has to fit the engine's int range as well as the count; a refused one yields the
    // undefined vector.
    const bool inLimit = QLNUG_CHECK(index < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    if (!inLimit || !QLNUG_CHECK(index < count(), "Invalid index")) return qln::UNDEFINED_VECTOR;
    return Convert::toVec3d(m_pimpl->krPart()->GetVectors()->Get(index));
}

// The components are read one by one: a caller that has just stored them one
// by one would stall on a wide load spanning its stores.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-slp-vectorize")))
#endif
void DataPartVector::setValue(size_t index, const qln::Vec3d& value)
{
    KRDataPartVectorResult* krPart = m_pimpl->krPart();
    const bool inLimit = QLNUG_CHECK(index < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    // Compares with the engine part fetched above rather than calling count(); the check is passed
    // the text of the public condition.
    if (!inLimit || !QLNUG_CHECK_AS(index < static_cast<size_t>(krPart->GetNumVectors()), "index < count()", "Invalid index"))
        return;
    krPart->SetVector(static_cast<int>(index), Convert::toKRVector(value));
}

void DataPartVector::setValueUndefined(size_t index)
{
    const bool inLimit = QLNUG_CHECK(index < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    if (!inLimit || !QLNUG_CHECK(index < count(), "Invalid index")) return;
    m_pimpl->krPart()->SetVector(static_cast<int>(index), KR_UNDEFINED_VECTOR);
}

void DataPartVector::setValues(const std::vector<qln::Vec3d>& values)
{
    // An empty vector has no values[0], so that case is split off. The other one relies on the
    // vectors lying end to end as plain doubles.
    if (values.empty())
        resize(0);
    else
        setValues(values[0].ptr(), values.size());
}

namespace {

// A new engine vector array of exactly count items, to be filled and handed
// to the engine object; null when refused.
KRVectorArray* ugNewVectorArray(size_t count)
{
    if (!QLNUG_CHECK(count < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr)) return nullptr;
    KRVectorArray* array = new KRVectorArray;
    array->Alloc(static_cast<int>(count), -1, true);
    return array;
}

} // namespace

void DataPartVector::setValues(const double* values, size_t count)
{
    if (!values || count == 0)
    {
        resize(0);
        return;
    }
    KRVectorArray* array = ugNewVectorArray(count);
    if (!array) return;
    // Two vectors take 6 doubles, 48 bytes. The copy is done before SetVectors(), so values may
    // point into the array being replaced.
    std::memcpy(array->GetDataPtr()->GetPtr(), values, count * 3 * sizeof(double));
    m_pimpl->krPart()->SetVectors(array);
}

void DataPartVector::setValuesFloat(const float* values, size_t count)
{
    if (!values || count == 0)
    {
        resize(0);
        return;
    }
    KRVectorArray* array = ugNewVectorArray(count);
    if (!array) return;
    double* target = array->GetDataPtr()->GetPtr();
    // Each float is converted on its own since the element sizes differ; a FLT_MAX component stays
    // about 3.4e38 and does not become DBL_MAX.
    for (size_t i = 0; i < 3 * count; ++i) target[i] = values[i];
    m_pimpl->krPart()->SetVectors(array);
}

void DataPartVector::resize(size_t count)
{
    const size_t valueCount = count;
    if (!QLNUG_CHECK(valueCount < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr)) return;
    m_pimpl->krPart()->SetNumVectors(static_cast<int>(valueCount));
}

double* DataPartVector::rawValuePointer()
{
    KRVectorArray* vectors = m_pimpl->krPart()->GetVectors();
    return vectors && vectors->GetNumItems() > 0 ? vectors->GetDataPtr()->GetPtr() : nullptr;
}

const double* DataPartVector::rawValuePointer() const
{
    const KRVectorArray* vectors = m_pimpl->krPart()->GetVectors();
    return vectors && vectors->GetNumItems() > 0 ? vectors->GetDataPtr()->GetPtr() : nullptr;
}

bool DataPartVector::magnitudeRange(double* min, double* max) const
{
    if (!QLNUG_CHECK(min && max, "min and max cannot be NULL")) return false;
    const KRRealMinMax& range = m_pimpl->krPart()->GetVectorMinMax();
    // A minimum above the maximum means an empty range; the outputs are then left unwritten.
    if (range.min > range.max) return false;
    *min = range.min;
    *max = range.max;
    return true;
}

void DataPartVectorPrivate::computeNodeAverage(const DataPart* part)
{
    // A null part computes nothing; otherwise the engine part behind it is handed over.
    if (!part) return;
    m_krPart->ComputeNodeAverage(part->m_pimpl->krPart());
}

} // namespace ug
} // namespace qln
