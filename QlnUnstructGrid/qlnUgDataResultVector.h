#pragma once

// A vector result of one geometry, one part result per geometry part.

#include "qlnUgEnums.h"

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

#include <cstddef>

namespace qln {
namespace ug {

class DataGeometry;
class DataPartVector;
class DataResultScalar;
class DataResultVectorPrivate;

class DataResultVector : public qln::RefCountedObject
{
public:
    DataResultVector(int resultId, ResultMapping mapping);
    ~DataResultVector() override;

    int resultId() const;
    ResultMapping resultMapping() const;
    size_t partCount() const;
    DataPartVector* part(size_t partIndex);
    const DataPartVector* part(size_t partIndex) const;
    void addPart(DataPartVector* part);
    void removeAllParts();
    void computeNodeAverage(const DataGeometry* geometry);
    // Components (1 to 3) or the magnitude (4) into the target, whose parts
    // are remade; the target keeps its own mapping.
    [[nodiscard]] bool deriveScalar(DeriveOperation operation, DataResultScalar* derivedScalar) const;

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<DataResultVectorPrivate> m_pimpl;

private:
    DataResultVector(const DataResultVector&) = delete;
    DataResultVector& operator=(const DataResultVector&) = delete;
};

} // namespace ug
} // namespace qln
