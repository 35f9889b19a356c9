#pragma once

// One state of the simulation (a time step, load case or mode): a fixed
// number of geometry slots, each with a geometry and the result group of the
// results on it. A front over the engine state, slot i being its FEM model i.

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

#include <cstddef>

namespace qln {
namespace ug {

class DataGeometry;
class DataPart;
class DataResultGroup;
class DataStatePrivate;

class DataState : public qln::RefCountedObject
{
public:
    DataState(int stateId, size_t geometryCount);
    ~DataState() override;

    int id() const;
    size_t geometryCount() const;
    DataGeometry* geometry(size_t globalGeometryIndex);
    const DataGeometry* geometry(size_t globalGeometryIndex) const;
    DataGeometry* firstGeometry();
    const DataGeometry* firstGeometry() const;

    // Puts the geometry into the slot with a new, empty result group; a
    // group the slot held before gives its results up in the engine too.
    void setGeometry(size_t globalGeometryIndex, DataGeometry* geometry);

    // The group of the first slot holding this very geometry, or null.
    DataResultGroup* results(const DataGeometry* geometry);
    const DataResultGroup* results(const DataGeometry* geometry) const;
    DataResultGroup* resultsFirstGeometry();
    const DataResultGroup* resultsFirstGeometry() const;

    DataPart* findPart(size_t globalGeometryIndex, int partId);
    const DataPart* findPart(size_t globalGeometryIndex, int partId) const;

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<DataStatePrivate> m_pimpl;

private:
    DataState(const DataState&) = delete;
    DataState& operator=(const DataState&) = delete;
};

} // namespace ug
} // namespace qln
