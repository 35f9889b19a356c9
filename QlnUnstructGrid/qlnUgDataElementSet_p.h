#pragma once

#include "qlnUgDataElementSet.h"

#include "DataModel/KRODataSets.h"

#include "zvlRef.h"

namespace qln {
namespace ug {

class DataElementSetPrivate
{
public:
    DataElementSetPrivate() {}

    KRDataSet* krSet() const { return m_krSet.p(); }
    // Points the set at an engine set that the data source owns.
    void setKRSet(KRDataSet* krSet) { m_krSet = krSet; }

    // The engine item of a public item; false (nothing usable) when the
    // element index does not fit the engine's int.
    static bool toKRItem(const DataElementSetItem& item, KRDataSetItem* krItem);

private:
    zvl::ref<KRDataSet> m_krSet;
};

} // namespace ug
} // namespace qln
