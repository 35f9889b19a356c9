#pragma once

// One part of a geometry: a part id and its node and element containers. A
// front over the engine part, which references the same engine containers.

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

namespace qln {
namespace ug {

class DataElements;
class DataNodes;
class DataPartPrivate;

class DataPart : public qln::RefCountedObject
{
public:
    explicit DataPart(int partId);
    ~DataPart() override;

    int partId() const;

    DataNodes* nodes();
    const DataNodes* nodes() const;
    DataElements* elements();
    const DataElements* elements() const;

    // Null clears. Setting nodes recomputes their bounding box.
    void setNodes(DataNodes* nodes);
    void setElements(DataElements* elements);

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<DataPartPrivate> m_pimpl;

private:
    DataPart(const DataPart&) = delete;
    DataPart& operator=(const DataPart&) = delete;
};

} // namespace ug
} // namespace qln
