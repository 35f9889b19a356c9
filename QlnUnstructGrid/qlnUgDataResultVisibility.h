#pragma once

// The element visibility of one geometry, one part result per geometry part.

#include "qlnUgEnums.h"

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

#include <cstddef>

namespace qln {
namespace ug {

class DataPartVisibility;
class DataResultVisibilityPrivate;

class DataResultVisibility : public qln::RefCountedObject
{
public:
    DataResultVisibility();
    ~DataResultVisibility() override;

    size_t partCount() const;
    DataPartVisibility* part(size_t partIndex);
    const DataPartVisibility* part(size_t partIndex) const;
    void addPart(DataPartVisibility* part);
    void removeAllParts();

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<DataResultVisibilityPrivate> m_pimpl;

private:
    DataResultVisibility(const DataResultVisibility&) = delete;
    DataResultVisibility& operator=(const DataResultVisibility&) = delete;
};

} // namespace ug
} // namespace qln
