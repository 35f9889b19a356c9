/*
 * Stores a part's symmetric tensors in the engine's flat array of doubles, six per item, and gives
 * access to them in place. The public class checks indices and forwards to the private object,
 * which holds the engine part and a block of raw storage with one view slot per item. Whatever
 * changes the item count has to be followed by rebuildViews(), so that slots and engine items stay
 * equal in number. References returned by value() for accepted indices live in those slots, so
 * they must not be kept across a resize or a bulk setValues().
 */
#include "qlnUgDataPartSymmetricTensor.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataPartSymmetricTensor_p.h"

#include "Foundation/KRORealArray.h"

#include <cfloat>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace qln {
namespace ug {

// tensorAt() builds a new view over an old one in the same slot, and the release frees the block
// without calling destructors; both need a view type whose destructor does nothing.
static_assert(std::is_trivially_destructible<qln::SharedMemorySymmetricTensor>::value,
              "views are dropped without destruction");

namespace {

// The view handed out after a refused index: it points at six undefined
// doubles of its own, so neither reading nor writing it touches the part.
qln::SymmetricTensor& ugDetachedTensor()
{
    thread_local qln::SymmetricTensor detached;
    // Refused calls on one thread share this tensor, so it is refilled each time; otherwise a
    // value written through an earlier refused reference would show up here.
    detached.set(DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX);
    return detached;
}

} // namespace

// Matches the raw ::operator new in rebuildViews(); a plain delete would run a destructor on a
// slot that may not have held a view yet.
void DataPartSymmetricTensorPrivate::ViewStorageRelease::operator()(qln::SharedMemorySymmetricTensor* p) const
{
    ::operator delete(static_cast<void*>(p));
}

DataPartSymmetricTensorPrivate::DataPartSymmetricTensorPrivate()
    : m_krPart(new KRDataPartTensorResult), m_viewCount(0)
{
}

DataPartSymmetricTensorPrivate::~DataPartSymmetricTensorPrivate() = default;

void DataPartSymmetricTensorPrivate::setKRPart(KRDataPartTensorResult* krPart)
{
    // The new part must be in place first, because rebuildViews() takes the item count from it; a
    // null part leaves no slots.
    m_krPart = krPart;
    rebuildViews();
}

void DataPartSymmetricTensorPrivate::rebuildViews()
{
    const int krCount = m_krPart.notNull() ? m_krPart->GetNumTensors() : 0;
    const size_t count = krCount > 0 ? static_cast<size_t>(krCount) : 0;
    m_views.reset();
    // The count goes to zero before the allocation and is set again after it, so a throwing
    // operator new leaves no count without storage.
    m_viewCount = 0;
    if (count == 0) return;
    m_views.reset(static_cast<qln::SharedMemorySymmetricTensor*>(
        ::operator new(count * sizeof(qln::SharedMemorySymmetricTensor))));
    m_viewCount = count;
}

qln::SharedMemorySymmetricTensor* DataPartSymmetricTensorPrivate::tensorAt(size_t i)
{
    if (!QLNUG_CHECK(m_krPart.notNull(), nullptr)) return nullptr;
    if (!QLNUG_CHECK(i < static_cast<size_t>(m_krPart->GetNumTensors()), nullptr)) return nullptr;
    if (i >= m_viewCount) return nullptr;
    // Six doubles per item: item 2 covers doubles 12 to 17.
    double* components = m_krPart->GetResults()->GetDataPtr() + 6 * i;
    return new (m_views.get() + i) qln::SharedMemorySymmetricTensor(components);
}

void DataPartSymmetricTensorPrivate::resize(size_t count)
{
    if (!QLNUG_CHECK(count < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr)) return;
    m_krPart->SetNumResults(static_cast<int>(count));
    rebuildViews();
}

DataPartSymmetricTensor::DataPartSymmetricTensor()
    : m_pimpl(new DataPartSymmetricTensorPrivate)
{
}

DataPartSymmetricTensor::~DataPartSymmetricTensor() = default;

size_t DataPartSymmetricTensor::count() const
{
    return static_cast<size_t>(m_pimpl->krPart()->GetNumTensors());
}

const qln::SymmetricTensor& DataPartSymmetricTensor::value(size_t index) const
{
    const bool inLimit = QLNUG_CHECK(index < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    if (!inLimit || !QLNUG_CHECK(index < count(), "Invalid index")) return ugDetachedTensor();
    qln::SymmetricTensor* view = m_pimpl->tensorAt(index);
    return view ? *view : ugDetachedTensor();
}

qln::SymmetricTensor& DataPartSymmetricTensor::value(size_t index)
{
    const bool inLimit = QLNUG_CHECK(index < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    if (!inLimit || !QLNUG_CHECK(index < count(), "Invalid index")) return ugDetachedTensor();
    qln::SymmetricTensor* view = m_pimpl->tensorAt(index);
    return view ? *view : ugDetachedTensor();
}

void DataPartSymmetricTensor::setValue(size_t index, const qln::SymmetricTensor& value)
{
    const bool inLimit = QLNUG_CHECK(index < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    if (!inLimit || !QLNUG_CHECK(index < count(), "Invalid index")) return;
    std::memcpy(m_pimpl->krPart()->GetResults()->GetDataPtr() + 6 * index, value.ptr(), 6 * sizeof(double));
}

void DataPartSymmetricTensor::setValueUndefined(size_t index)
{
    KRRealArray* components = m_pimpl->krPart()->GetResults();
    // The engine array checks each position itself.
    for (size_t k = 0; k < 6; ++k)
    {
        // The bound is tested in doubles, not items: 2 tensors have 12 positions, so index 2 is
        // refused at its first position, 12.
        const size_t position = 6 * index + k;
        if (!QLNUG_CHECK(position < static_cast<size_t>(components->GetNumItems()), nullptr)) return;
        components->Set(static_cast<int>(position), DBL_MAX);
    }
}

void DataPartSymmetricTensor::setValues(const std::vector<qln::SymmetricTensor>& values)
{
    resize(values.size());
    // A refused resize keeps the old count, so the loop is held to the smaller of the two sizes.
    const size_t n = count() < values.size() ? count() : values.size();
    for (size_t i = 0; i < n; ++i)
    {
        const qln::SymmetricTensor& t = values[i];
        m_pimpl->tensorAt(i)->set(t.xx(), t.yy(), t.zz(), t.xy(), t.yz(), t.zx());
    }
}

void DataPartSymmetricTensor::setValues(const double* values, size_t count)
{
    if (!values || count == 0)
    {
        resize(0);
        return;
    }
    // The limit makes 6 * count fit an int: 357913941 items give 2147483646 doubles, and one more
    // item would overflow.
    if (!QLNUG_CHECK(count <= static_cast<size_t>(std::numeric_limits<int>::max() / 6), nullptr)) return;
    KRRealArray* components = new KRRealArray;
    components->Alloc(static_cast<int>(6 * count), -1, true);
    std::memcpy(components->GetDataPtr(), values, 6 * count * sizeof(double));
    m_pimpl->krPart()->SetResults(components);
    m_pimpl->rebuildViews();
}

void DataPartSymmetricTensor::resize(size_t count)
{
    m_pimpl->resize(count);
}

double* DataPartSymmetricTensor::rawValuePointer()
{
    KRRealArray* components = m_pimpl->krPart()->GetResults();
    return components && components->GetNumItems() > 0 ? components->GetDataPtr() : nullptr;
}

const double* DataPartSymmetricTensor::rawValuePointer() const
{
    const KRRealArray* components = m_pimpl->krPart()->GetResults();
    return components && components->GetNumItems() > 0 ? components->GetDataPtr() : nullptr;
}

} // namespace ug
} // namespace qln
