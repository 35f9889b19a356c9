#pragma once

// An ordered list of parts, the mesh of one geometry slot of a state. A front
// over the engine geometry, whose part array holds the same parts' engine
// parts at the same positions. A geometry built by the host takes a new id
// from a process-wide counter starting at 800000.

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

#include <cstddef>

namespace qln {
namespace ug {

class DataGeometryPrivate;
class DataPart;

class DataGeometry : public qln::RefCountedObject
{
public:
    DataGeometry();
    ~DataGeometry() override;

    int id() const;
    size_t partCount() const;
    DataPart* part(size_t partIndex);
    const DataPart* part(size_t partIndex) const;
    // UNDEFINED_SIZE_T when no part has the id.
    size_t partIndex(int partId) const;

    // A part joins one geometry for good; a part whose id the geometry
    // already holds is refused.
    void addPart(DataPart* part);
    void removeAllParts();
    // Removes every part without nodes or without elements.
    void removeEmptyParts();

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<DataGeometryPrivate> m_pimpl;

private:
    DataGeometry(const DataGeometry&) = delete;
    DataGeometry& operator=(const DataGeometry&) = delete;
};

} // namespace ug
} // namespace qln
