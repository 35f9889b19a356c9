#pragma once

// A displacement result of one geometry: per part the displaced node
// positions, over the engine displacements.

#include "qlnUgEnums.h"

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

#include <cstddef>

namespace qln {
namespace ug {

class DataGeometry;
class DataPartDisplacement;
class DataResultScalar;
class DataResultVector;
class DataResultDisplacementPrivate;

class DataResultDisplacement : public qln::RefCountedObject
{
public:
    explicit DataResultDisplacement(int resultId);
    ~DataResultDisplacement() override;

    // -1 when no engine result is bound.
    int resultId() const;
    size_t partCount() const;
    DataPartDisplacement* part(size_t partIndex);
    const DataPartDisplacement* part(size_t partIndex) const;
    void addPart(DataPartDisplacement* part);
    void removeAllParts();
    // From the displacement vectors (position minus the geometry's node):
    // components (1 to 3), magnitude (4), the vector itself (18).
    [[nodiscard]] bool deriveScalar(DeriveOperation operation, DataResultScalar* derivedScalar,
                                    const DataGeometry* geometry) const;
    [[nodiscard]] bool deriveVector(DeriveOperation operation, DataResultVector* derivedVector,
                                    const DataGeometry* geometry) const;

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<DataResultDisplacementPrivate> m_pimpl;

private:
    DataResultDisplacement(const DataResultDisplacement&) = delete;
    DataResultDisplacement& operator=(const DataResultDisplacement&) = delete;
};

} // namespace ug
} // namespace qln
