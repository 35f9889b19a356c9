/*
 * Keeps one byte per element in the engine's visibility array and presents it as booleans. Access
 * goes through a helper that yields null when the engine part or its array is absent, which counts
 * as zero elements. The bulk setters build a new array and install it, or remove the array for an
 * empty input, while resize() works on the existing one.
 */
#include "qlnUgDataPartVisibility.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataPartVisibility_p.h"

#include "Foundation/KROUbyteArray.h"

#include <cstring>
#include <limits>

namespace qln {
namespace ug {

DataPartVisibility::DataPartVisibility()
    : m_pimpl(new DataPartVisibilityPrivate)
{
}

DataPartVisibility::~DataPartVisibility() = default;

namespace {

// The engine's byte array, after the checks that it exists.
KRUbyteArray* ugVisibilityBytes(const DataPartVisibilityPrivate& pimpl)
{
    if (!QLNUG_CHECK_AS(pimpl.krPart(), "m_pimpl->krPart()", nullptr)) return nullptr;
    KRUbyteArray* bytes = pimpl.krPart()->GetVisibility();
    // The outcome is not tested here: a missing array goes through the check and is still returned
    // as null, which callers have to handle.
    QLNUG_CHECK_AS(bytes, "m_pimpl->krPart()->GetVisibility()", nullptr);
    return bytes;
}

} // namespace

size_t DataPartVisibility::count() const
{
    const KRUbyteArray* bytes = ugVisibilityBytes(*m_pimpl);
    return bytes ? static_cast<size_t>(bytes->GetNumItems()) : 0;
}

bool DataPartVisibility::value(size_t index) const
{
    // Both conditions are evaluated before the decision. count() is 0 without an array, so a
    // passed range check also means the helper's pointer below is not null.
    const bool inRange = QLNUG_CHECK(index < count(), "Invalid index");
    const bool inLimit = QLNUG_CHECK(index < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    if (!inRange || !inLimit) return false;
    return ugVisibilityBytes(*m_pimpl)->GetDataPtr()[index] == 1;
}

void DataPartVisibility::setValue(size_t index, bool visible)
{
    const bool inRange = QLNUG_CHECK(index < count(), "Invalid index");
    const bool inLimit = QLNUG_CHECK(index < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    if (!inRange || !inLimit) return;
    ugVisibilityBytes(*m_pimpl)->Set(static_cast<int>(index), visible ? 1 : 0);
}

void DataPartVisibility::setValues(const std::vector<bool>& values)
{
    if (!QLNUG_CHECK_AS(m_pimpl->krPart(), "m_pimpl->krPart()", nullptr)) return;
    if (!QLNUG_CHECK(values.size() < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr)) return;
    if (values.empty())
    {
        m_pimpl->krPart()->SetVisibility(nullptr);
        return;
    }
    KRUbyteArray* bytes = new KRUbyteArray;
    bytes->Alloc(static_cast<int>(values.size()), -1, true);
    unsigned char* target = bytes->GetDataPtr();
    // A vector of bool packs its values and offers no pointer to them, so they are unpacked one at
    // a time into bytes of 0 or 1.
    for (size_t i = 0; i < values.size(); ++i) target[i] = values[i] ? 1 : 0;
    m_pimpl->krPart()->SetVisibility(bytes);
}

// A null pointer with a count is refused and changes nothing.
void DataPartVisibility::setValues(const bool* values, size_t elementCount)
{
    if (!QLNUG_CHECK(elementCount < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr)) return;
    if (!QLNUG_CHECK_AS(m_pimpl->krPart(), "m_pimpl->krPart()", nullptr)) return;
    // Zero is handled before the pointer check, so a null pointer with no elements clears the
    // visibility.
    if (elementCount == 0)
    {
        m_pimpl->krPart()->SetVisibility(nullptr);
        return;
    }
    if (!QLNUG_CHECK(values, "values cannot be NULL")) return;
    KRUbyteArray* bytes = new KRUbyteArray;
    bytes->Alloc(static_cast<int>(elementCount), -1, true);
    unsigned char* target = bytes->GetDataPtr();
    for (size_t i = 0; i < elementCount; ++i) target[i] = values[i] ? 1 : 0;
    m_pimpl->krPart()->SetVisibility(bytes);
}

void DataPartVisibility::resize(size_t count)
{
    if (!QLNUG_CHECK(count < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr)) return;
    KRUbyteArray* bytes = ugVisibilityBytes(*m_pimpl);
    if (!bytes) return;
    if (count == 0)
    {
        // Keeps the array object and empties it, unlike an empty setValues(), which removes it
        // from the engine part.
        bytes->SetNumItems(0);
        return;
    }
    // Read before Realloc() changes it; growing from 3 to 5 then clears bytes 3 and 4, and
    // shrinking clears nothing.
    const int oldCount = bytes->GetNumItems();
    bytes->Realloc(static_cast<int>(count), -1, true);
    if (static_cast<size_t>(oldCount) < count)
        std::memset(bytes->GetDataPtr() + oldCount, 0, count - static_cast<size_t>(oldCount));
}

unsigned char* DataPartVisibility::rawValuePointer()
{
    KRUbyteArray* bytes = ugVisibilityBytes(*m_pimpl);
    return bytes && bytes->GetNumItems() > 0 ? bytes->GetDataPtr() : nullptr;
}

const unsigned char* DataPartVisibility::rawValuePointer() const
{
    const KRUbyteArray* bytes = ugVisibilityBytes(*m_pimpl);
    return bytes && bytes->GetNumItems() > 0 ? bytes->GetDataPtr() : nullptr;
}

} // namespace ug
} // namespace qln
