#pragma once

#include "qlnUgDataElements.h"

#include "DataModel/KRODataFEMElements.h"

#include "zvlRef.h"

namespace qln {
namespace ug {

class DataElementsPrivate
{
public:
    DataElementsPrivate() {}

    KRDataFEMElements* krElements() const { return m_krElements.p(); }
    void setKRElements(KRDataFEMElements* elements) { m_krElements = elements; }

    bool withElementIds() const { return m_krElements.notNull() && m_krElements->GetIDArray() != nullptr; }
    size_t userPropertyCount() const
    {
        return m_krElements.notNull() ? static_cast<size_t>(m_krElements->GetNumUserProperties()) : 0;
    }

    // Appends elementCount elements of one type from int node indices that
    // have passed their checks; the shared tail of every add operation.
    void appendElements(KRFEMElementType krType, size_t elementCount, const int* nodes, size_t nodesPerElement);

private:
    zvl::ref<KRDataFEMElements> m_krElements;
};

} // namespace ug
} // namespace qln
