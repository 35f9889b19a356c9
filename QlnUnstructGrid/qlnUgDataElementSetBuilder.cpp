/*
 * Fills one engine data set through a public DataElementSet and hands that set out. Each addition
 * turns a public item into an engine item with DataElementSetPrivate::toKRItem and skips the item
 * if that fails. The two add routes share the same set and can be mixed, and createSet sorts what
 * they have gathered.
 */
#include "qlnUgDataElementSetBuilder.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataElementSet_p.h"

namespace qln {
namespace ug {

class DataElementSetBuilderPrivate
{
public:
    explicit DataElementSetBuilderPrivate(int setId) : m_set(new DataElementSet(setId)) {}
    virtual ~DataElementSetBuilderPrivate() {}

    // Reports a missing set and returns null, which callers test before touching the engine.
    KRDataSet* krSet() const
    {
        KRDataSet* krSet = m_set.notNull() ? m_set->m_pimpl->krSet() : nullptr;
        QLNUG_CHECK(krSet, nullptr);
        return krSet;
    }

    qln::PtrRef<DataElementSet> m_set;
};

DataElementSetBuilder::DataElementSetBuilder(int setId)
    : m_pimpl(new DataElementSetBuilderPrivate(setId))
{
}

DataElementSetBuilder::~DataElementSetBuilder() = default;

void DataElementSetBuilder::addItem(const DataElementSetItem& item)
{
    KRDataSet* krSet = m_pimpl->krSet();
    KRDataSetItem krItem;
    if (krSet && DataElementSetPrivate::toKRItem(item, &krItem)) krSet->Add(krItem);
}

void DataElementSetBuilder::addItems(int geometryId, int partId, const std::vector<size_t>& elementIndices)
{
    KRDataSet* krSet = m_pimpl->krSet();
    if (!krSet) return;
    // One item serves the whole loop; the 0 is a placeholder that setElementIndex overwrites
    // before each conversion.
    DataElementSetItem item(geometryId, partId, 0);
    KRDataSetItem krItem;
    for (size_t elementIndex : elementIndices)
    {
        item.setElementIndex(elementIndex);
        if (DataElementSetPrivate::toKRItem(item, &krItem)) krSet->Add(krItem);
    }
}

void DataElementSetBuilder::addUniqueItem(const DataElementSetItem& item)
{
    KRDataSet* krSet = m_pimpl->krSet();
    KRDataSetItem krItem;
    if (krSet && DataElementSetPrivate::toKRItem(item, &krItem)) krSet->AddUniqueSortLater(krItem);
}

void DataElementSetBuilder::addUniqueItems(int geometryId, int partId, const std::vector<size_t>& elementIndices)
{
    KRDataSet* krSet = m_pimpl->krSet();
    if (!krSet) return;
    DataElementSetItem item(geometryId, partId, 0);
    KRDataSetItem krItem;
    for (size_t elementIndex : elementIndices)
    {
        item.setElementIndex(elementIndex);
        if (DataElementSetPrivate::toKRItem(item, &krItem)) krSet->AddUniqueSortLater(krItem);
    }
}

qln::PtrRef<DataElementSet> DataElementSetBuilder::createSet()
{
    // Items from the unique route stay out of order until this sort. Since the set handed out is
    // the one still being filled, call createSet again after adding more.
    if (KRDataSet* krSet = m_pimpl->krSet()) krSet->Sort();
    return m_pimpl->m_set;
}

} // namespace ug
} // namespace qln
