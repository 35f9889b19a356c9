#pragma once

// One 4x4 transformation matrix per part of a geometry, kept in the engine
// transformation result.

#include "qlnUgEnums.h"

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"
#include "qlnMat4d.h"

#include <cstddef>

namespace qln {
namespace ug {

class DataResultTransformationPrivate;

class DataResultTransformation : public qln::RefCountedObject
{
public:
    DataResultTransformation();
    ~DataResultTransformation() override;

    // The engine result's matrix count.
    size_t partCount() const;
    qln::Mat4d part(size_t partIndex) const;
    void addPart(const qln::Mat4d& matrix);
    void removeAllParts();

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<DataResultTransformationPrivate> m_pimpl;

private:
    DataResultTransformation(const DataResultTransformation&) = delete;
    DataResultTransformation& operator=(const DataResultTransformation&) = delete;
};

} // namespace ug
} // namespace qln
