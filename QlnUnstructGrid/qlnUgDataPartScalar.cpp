/*
 * Wraps the engine's scalar results of a part, together with their value range and node averages.
 * The bulk setters size the engine array, fill it and then recompute the range, so that valueRange
 * fits the new values. Values written through rawValuePointer bypass the engine, so updateMinMax
 * has to be called after them. Node averages are computed in a separate step by the private
 * object, which needs the part as well.
 */
#include "qlnUgDataPartScalar.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataPartScalar_p.h"
#include "qlnUgDataPart_p.h"

#include "Foundation/KRORealArray.h"

#include <cfloat>
#include <cstring>
#include <limits>

namespace qln {
namespace ug {

DataPartScalar::DataPartScalar()
    : m_pimpl(new DataPartScalarPrivate)
{
}

DataPartScalar::~DataPartScalar() = default;

size_t DataPartScalar::count() const
{
    return static_cast<size_t>(m_pimpl->krPart()->GetNumResults());
}

// Past the end the engine writes nothing and reads the undefined value.
double DataPartScalar::value(size_t index) const
{
    const KRDataPartScalarResult* krPart = m_pimpl->krPart();
    const bool inRange = QLNUG_CHECK_AS(index < static_cast<size_t>(krPart->GetNumResults()), "index < count()", "Invalid index");
    const bool inLimit = QLNUG_CHECK(index < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    // DBL_MAX stands for a refused index here and in nodeAverageValue, so callers must test for it
    // before calculating with the result.
    if (!inRange || !inLimit) return DBL_MAX;
    return krPart->GetValue(static_cast<int>(index));
}

void DataPartScalar::setValue(size_t index, double value)
{
    KRDataPartScalarResult* krPart = m_pimpl->krPart();
    const bool inRange = QLNUG_CHECK_AS(index < static_cast<size_t>(krPart->GetNumResults()), "index < count()", "Invalid index");
    const bool inLimit = QLNUG_CHECK(index < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    if (!inRange || !inLimit) return;
    krPart->SetValue(static_cast<int>(index), value);
}

void DataPartScalar::setValues(const std::vector<double>& values)
{
    const KRDataPartScalarResult* partScalar = m_pimpl->krPart();
    if (!QLNUG_CHECK(partScalar, nullptr)) return;
    // An empty vector empties the part, unlike in DataPartDisplacement::setValues, which leaves
    // its positions as they are.
    if (values.empty())
        resize(0);
    else
        setValues(values.data(), values.size());
}

namespace {

// Reallocates the engine values to exactly count items (old values dropped)
// and answers the buffer to fill; null when refused.
double* ugScalarFillBuffer(KRDataPartScalarResult* krPart, size_t count)
{
    if (!QLNUG_CHECK(count < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr)) return nullptr;
    KRRealArray* krValues = krPart->GetResults();
    if (!QLNUG_CHECK(krValues, nullptr)) return nullptr;
    krValues->Alloc(static_cast<int>(count), -1, true);
    return krValues->GetDataPtr();
}

} // namespace

void DataPartScalar::setValues(const double* values, size_t count)
{
    // A null pointer is treated as no data even with a count: null with a count of 8 resizes to 0,
    // where the displacement setters refuse the call and keep the old values.
    if (!values || count == 0)
    {
        resize(0);
        return;
    }
    double* target = ugScalarFillBuffer(m_pimpl->krPart(), count);
    if (!target) return;
    std::memcpy(target, values, count * sizeof(double));
    // Must follow the copy, since the range is taken from the values just written.
    m_pimpl->krPart()->RecomputeMinMax();
}

void DataPartScalar::setValuesFloat(const float* values, size_t count)
{
    if (!values || count == 0)
    {
        resize(0);
        return;
    }
    double* target = ugScalarFillBuffer(m_pimpl->krPart(), count);
    if (!target) return;
    // Widens each float to double, which a block copy cannot do.
    for (size_t i = 0; i < count; ++i) target[i] = values[i];
    m_pimpl->krPart()->RecomputeMinMax();
}

void DataPartScalar::resize(size_t count)
{
    if (!QLNUG_CHECK(count < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr)) return;
    m_pimpl->krPart()->SetNumResults(static_cast<int>(count));
}

double* DataPartScalar::rawValuePointer()
{
    KRRealArray* krValues = m_pimpl->krPart()->GetResults();
    // The item count is tested so that an empty array gives null whatever its data pointer is.
    return krValues && krValues->GetNumItems() > 0 ? krValues->GetDataPtr() : nullptr;
}

const double* DataPartScalar::rawValuePointer() const
{
    const KRRealArray* krValues = m_pimpl->krPart()->GetResults();
    return krValues && krValues->GetNumItems() > 0 ? krValues->GetDataPtr() : nullptr;
}

void DataPartScalar::updateMinMax()
{
    m_pimpl->krPart()->RecomputeMinMax();
}

bool DataPartScalar::valueRange(double* min, double* max) const
{
    if (!QLNUG_CHECK(min && max, "min and max cannot be NULL")) return false;
    const KRRealMinMax& range = m_pimpl->krPart()->GetMinMax();
    // A minimum above the maximum counts as no range. The outputs are then left untouched, so
    // callers must look at the return value first.
    if (range.min > range.max) return false;
    *min = range.min;
    *max = range.max;
    return true;
}

bool DataPartScalar::hasNodeAverageValues() const
{
    return m_pimpl->krPart()->GetNodeAverageResults() != nullptr;
}

double DataPartScalar::nodeAverageValue(size_t nodeIndex) const
{
    // The index counts nodes, not results, so it is not compared with count(); the test here is
    // for the cast to int.
    if (!QLNUG_CHECK(nodeIndex < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr)) return DBL_MAX;
    return m_pimpl->krPart()->GetNodeAverageValue(static_cast<int>(nodeIndex));
}

void DataPartScalarPrivate::computeNodeAverage(const DataPart* part)
{
    // Without a part the call does nothing and leaves earlier averages in place.
    if (!part) return;
    m_krPart->ComputeNodeAverage(part->m_pimpl->krPart());
}

} // namespace ug
} // namespace qln
