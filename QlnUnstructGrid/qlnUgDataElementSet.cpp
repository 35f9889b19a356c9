/*
 * Keeps a set of (geometry, part, element) items in an engine KRDataSet and translates between the
 * public item type and the engine's on each access. Single items going in or being looked up pass
 * through toKRItem, which refuses indices the engine cannot hold; items coming out are widened
 * back to size_t. Methods fetch the engine set through ugCheckedSet and fall back to an empty or
 * undefined answer, or do nothing, when it is null. The set operations work directly on the two
 * engine sets and change only the one they are called on.
 */
#include "qlnUgDataElementSet.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataElementSet_p.h"

#include "qlnConstants.h"

#include <limits>

namespace qln {
namespace ug {

DataElementSetItem::DataElementSetItem()
    : m_pimpl{-1, -1, qln::UNDEFINED_SIZE_T}
{
}

DataElementSetItem::DataElementSetItem(int geometryId, int partId, size_t elementIndex)
    : m_pimpl{geometryId, partId, elementIndex}
{
}

bool DataElementSetItem::operator==(const DataElementSetItem& other) const
{
    return geometryId() == other.geometryId() && partId() == other.partId() && elementIndex() == other.elementIndex();
}

// The engine holds element indices as int: an index at or above its limit
// would wrap to another element, so it is refused.
bool DataElementSetPrivate::toKRItem(const DataElementSetItem& item, KRDataSetItem* krItem)
{
    const size_t elementIndex = item.elementIndex();
    // The limit itself is refused too: 2147483646 is the last index taken with a 32-bit int.
    // UNDEFINED_SIZE_T also fails here, so a default-constructed item is never stored or found. On
    // refusal krItem keeps its old contents, so callers must test the result before using it.
    if (!QLNUG_CHECK(elementIndex < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr)) return false;
    krItem->Set(item.geometryId(), item.partId(), static_cast<int>(elementIndex));
    return true;
}

namespace {

DataElementSetItem ugFromKRItem(const KRDataSetItem& krItem)
{
    // Widened with its sign: -1 reads as UNDEFINED_SIZE_T.
    return DataElementSetItem(krItem.GetGeometryID(), krItem.GetPartID(),
                              static_cast<size_t>(static_cast<long long>(krItem.GetElementIndex())));
}

// Reports a missing engine set through the check but still returns the null, so each caller has to
// test the pointer before using it.
KRDataSet* ugCheckedSet(const DataElementSetPrivate& pimpl)
{
    KRDataSet* krSet = pimpl.krSet();
    QLNUG_CHECK_AS(krSet, "m_pimpl->krSet()", nullptr);
    return krSet;
}

} // namespace

DataElementSet::DataElementSet(int setId)
    : m_pimpl(new DataElementSetPrivate)
{
    // The local reference keeps the new set alive while it is configured and handed to the private
    // object.
    zvl::ref<KRDataSet> krSet(new KRDataSet);
    krSet->SetID(setId);
    krSet->SetType(KR_ITEM_ELEMENT);
    m_pimpl->setKRSet(krSet.p());
}

// Delegates first so that the engine set exists before unionWith fills it; the id comes from
// setId, not from other.
DataElementSet::DataElementSet(const DataElementSet& other, int setId)
    : DataElementSet(setId)
{
    unionWith(other);
}

DataElementSet::~DataElementSet() = default;

int DataElementSet::id() const
{
    const KRDataSet* krSet = ugCheckedSet(*m_pimpl);
    return krSet ? krSet->GetID() : -1;
}

size_t DataElementSet::itemCount() const
{
    const KRDataSet* krSet = ugCheckedSet(*m_pimpl);
    return krSet ? static_cast<size_t>(krSet->GetNumItems()) : 0;
}

size_t DataElementSet::itemIndex(const DataElementSetItem& item) const
{
    const KRDataSet* krSet = ugCheckedSet(*m_pimpl);
    KRDataSetItem krItem;
    if (!krSet || !DataElementSetPrivate::toKRItem(item, &krItem)) return qln::UNDEFINED_SIZE_T;
    const int index = krSet->Find(krItem);
    // A negative position means not found, which gives the same answer as a refused element index.
    return index >= 0 ? static_cast<size_t>(index) : qln::UNDEFINED_SIZE_T;
}

DataElementSetItem DataElementSet::item(size_t index) const
{
    const KRDataSet* krSet = ugCheckedSet(*m_pimpl);
    // With three items, indices 0 to 2 pass; 3 yields the default item (-1, -1, UNDEFINED_SIZE_T).
    if (!krSet || !QLNUG_CHECK(index < itemCount(), "Invalid index")) return DataElementSetItem();
    return ugFromKRItem(krSet->itemSet()[index]);
}

void DataElementSet::addItem(const DataElementSetItem& item)
{
    KRDataSet* krSet = ugCheckedSet(*m_pimpl);
    KRDataSetItem krItem;
    if (!krSet || !DataElementSetPrivate::toKRItem(item, &krItem)) return;
    krSet->Add(krItem);
}

void DataElementSet::addItems(int geometryId, int partId, const std::vector<size_t>& elementIndices)
{
    KRDataSet* krSet = ugCheckedSet(*m_pimpl);
    if (!krSet) return;
    DataElementSetItem item(geometryId, partId, 0);
    KRDataSetItem krItem;
    for (size_t elementIndex : elementIndices)
    {
        item.setElementIndex(elementIndex);
        // A refused index is skipped and the remaining ones are still added.
        if (DataElementSetPrivate::toKRItem(item, &krItem)) krSet->AddUniqueSortLater(krItem);
    }
    // Must follow the loop, since the adds leave the order unsettled; sorting once spares a sorted
    // insert per item.
    krSet->Sort();
}

void DataElementSet::removeItem(const DataElementSetItem& item)
{
    KRDataSet* krSet = ugCheckedSet(*m_pimpl);
    KRDataSetItem krItem;
    if (!krSet || !DataElementSetPrivate::toKRItem(item, &krItem)) return;
    krSet->Remove(krItem);
}

void DataElementSet::removeAllItems()
{
    if (KRDataSet* krSet = ugCheckedSet(*m_pimpl)) krSet->Clear();
}

// Scans the whole set, so the cost grows with all its items, not just the part's; the indices come
// out in set order.
std::vector<size_t> DataElementSet::elementIndicesForPart(int geometryId, int partId) const
{
    std::vector<size_t> indices;
    const KRDataSet* krSet = ugCheckedSet(*m_pimpl);
    if (!krSet) return indices;
    for (const KRDataSetItem& krItem : krSet->itemSet())
    {
        if (krItem.GetGeometryID() == geometryId && krItem.GetPartID() == partId)
            indices.push_back(static_cast<size_t>(static_cast<long long>(krItem.GetElementIndex())));
    }
    return indices;
}

void DataElementSet::unionWith(const DataElementSet& other)
{
    KRDataSet* krSet = ugCheckedSet(*m_pimpl);
    const KRDataSet* otherSet = ugCheckedSet(*other.m_pimpl);
    if (krSet && otherSet) krSet->Union(*otherSet);
}

void DataElementSet::intersect(const DataElementSet& other)
{
    KRDataSet* krSet = ugCheckedSet(*m_pimpl);
    const KRDataSet* otherSet = ugCheckedSet(*other.m_pimpl);
    if (krSet && otherSet) krSet->Intersect(*otherSet);
}

void DataElementSet::subtract(const DataElementSet& other)
{
    KRDataSet* krSet = ugCheckedSet(*m_pimpl);
    const KRDataSet* otherSet = ugCheckedSet(*other.m_pimpl);
    if (krSet && otherSet) krSet->Subtract(*otherSet);
}

bool DataElementSet::isEqual(const DataElementSet& other) const
{
    const KRDataSet* krSet = ugCheckedSet(*m_pimpl);
    const KRDataSet* otherSet = ugCheckedSet(*other.m_pimpl);
    // A missing engine set on either side gives false, even when both are missing. The comparison
    // goes position by position, so it relies on both sets being sorted.
    return krSet && otherSet && krSet->itemSet() == otherSet->itemSet();
}

} // namespace ug
} // namespace qln
