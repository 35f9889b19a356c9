#pragma once

// One element of a set: geometry id, part id and the element's index within
// the part. A plain copyable value.

#include <cstddef>

namespace qln {
namespace ug {

struct DataElementSetItemPrivate
{
    int geometryId;
    int partId;
    size_t elementIndex;
};

class DataElementSetItem
{
public:
    // Geometry and part id -1, element index UNDEFINED_SIZE_T.
    DataElementSetItem();
    DataElementSetItem(int geometryId, int partId, size_t elementIndex);

    bool operator==(const DataElementSetItem& other) const;
    bool operator!=(const DataElementSetItem& other) const { return !(*this == other); }

    int geometryId() const { return m_pimpl.geometryId; }
    void setGeometryId(int geometryId) { m_pimpl.geometryId = geometryId; }
    int partId() const { return m_pimpl.partId; }
    void setPartId(int partId) { m_pimpl.partId = partId; }
    size_t elementIndex() const { return m_pimpl.elementIndex; }
    void setElementIndex(size_t elementIndex) { m_pimpl.elementIndex = elementIndex; }

private:
    DataElementSetItemPrivate m_pimpl;
};

} // namespace ug
} // namespace qln
