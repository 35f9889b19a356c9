#pragma once

// A symmetric tensor result of one geometry, one part result per geometry part.

#include "qlnUgEnums.h"

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

#include <cstddef>

namespace qln {
namespace ug {

class DataPartSymmetricTensor;
class DataResultScalar;
class DataResultVector;
class DataResultSymmetricTensorPrivate;

class DataResultSymmetricTensor : public qln::RefCountedObject
{
public:
    DataResultSymmetricTensor(int resultId, ResultMapping mapping);
    ~DataResultSymmetricTensor() override;

    int resultId() const;
    ResultMapping resultMapping() const;
    size_t partCount() const;
    DataPartSymmetricTensor* part(size_t partIndex);
    const DataPartSymmetricTensor* part(size_t partIndex) const;
    void addPart(DataPartSymmetricTensor* part);
    void removeAllParts();
    // Components (5 to 10), von Mises (11) or principal values (12 to 14).
    [[nodiscard]] bool deriveScalar(DeriveOperation operation, DataResultScalar* derivedScalar) const;
    // Principal vectors (15 to 17).
    [[nodiscard]] bool deriveVector(DeriveOperation operation, DataResultVector* derivedVector) const;

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<DataResultSymmetricTensorPrivate> m_pimpl;

private:
    DataResultSymmetricTensor(const DataResultSymmetricTensor&) = delete;
    DataResultSymmetricTensor& operator=(const DataResultSymmetricTensor&) = delete;
};

} // namespace ug
} // namespace qln
