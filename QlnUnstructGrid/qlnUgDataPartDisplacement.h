#pragma once

// The displaced node positions of one part (a node's position plus its
// displacement, in model coordinates), one item per node, over the engine's
// per-part displacements and their node container.

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"
#include "qlnVector.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class DataPartDisplacementPrivate;

class DataPartDisplacement : public qln::RefCountedObject
{
public:
    DataPartDisplacement();
    ~DataPartDisplacement() override;

    size_t count() const;
    qln::Vec3d value(size_t index) const;
    void setValue(size_t index, const qln::Vec3d& value);
    // An empty vector leaves the part as it is.
    void setValues(const std::vector<qln::Vec3d>& values);
    void setValues(const double* values, size_t count);
    void setValuesFloat(const float* values, size_t count);
    void resize(size_t count);
    double* rawValuePointer();
    const double* rawValuePointer() const;

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<DataPartDisplacementPrivate> m_pimpl;

private:
    DataPartDisplacement(const DataPartDisplacement&) = delete;
    DataPartDisplacement& operator=(const DataPartDisplacement&) = delete;
};

} // namespace ug
} // namespace qln
