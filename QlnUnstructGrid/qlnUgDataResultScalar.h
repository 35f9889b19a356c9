#pragma once

// A scalar result of one geometry: one part result per geometry part (or
// none), over the engine scalar result that the state's engine model holds.

#include "qlnUgEnums.h"

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

#include <cstddef>

namespace qln {
namespace ug {

class DataGeometry;
class DataPartScalar;
class DataResultScalarPrivate;

class DataResultScalar : public qln::RefCountedObject
{
public:
    DataResultScalar(int resultId, ResultMapping mapping);
    ~DataResultScalar() override;

    int resultId() const;
    ResultMapping resultMapping() const;
    size_t partCount() const;
    DataPartScalar* part(size_t partIndex);
    const DataPartScalar* part(size_t partIndex) const;
    // Null allowed (a part without values); stamps the mapping on the part.
    void addPart(DataPartScalar* part);
    void removeAllParts();
    // Node averages of every part over the matching geometry part.
    void computeNodeAverage(const DataGeometry* geometry);

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<DataResultScalarPrivate> m_pimpl;

private:
    DataResultScalar(const DataResultScalar&) = delete;
    DataResultScalar& operator=(const DataResultScalar&) = delete;
};

} // namespace ug
} // namespace qln
