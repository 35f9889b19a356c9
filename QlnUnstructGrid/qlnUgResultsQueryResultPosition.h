#pragma once

// One value of at most six components and where it lies: part, item (node
// or element id, or a raw value index), mapping and position. The result
// type follows from the number of components stored last (1 scalar, 3
// vector, 6 symmetric tensor). A default position is undefined: ids -1,
// mapping and type unknown, every component and coordinate the largest
// double.

#include "qlnUgEnums.h"

#include "qlnPimplPointerHolder.h"
#include "qlnSymmetricTensor.h"
#include "qlnVector.h"

#include <cstddef>

namespace qln {
namespace ug {

class ResultsQueryResultPositionPrivate;

class ResultsQueryResultPosition
{
public:
    ResultsQueryResultPosition();
    ResultsQueryResultPosition(const ResultsQueryResultPosition& other);
    ResultsQueryResultPosition& operator=(const ResultsQueryResultPosition& other);
    ~ResultsQueryResultPosition();

    int itemId() const;
    int partId() const;
    qln::Vec3d position() const;
    ResultMapping mapping() const;
    ResultType type() const;
    // 1 for scalars, 3 for vectors and displacements, 6 otherwise.
    size_t resultSize() const;
    // The six stored components.
    const double* rawValuePointer() const;

    // Undefined values when the position holds another kind.
    double scalar() const;
    qln::Vec3d vector() const;
    qln::SymmetricTensor tensor() const;

    // Ids, position, mapping, then the values.
    void initialize(qln::Vec3d position, const double* values, size_t count, int partId, int itemId,
                    ResultMapping mapping);
    // Stores the first dataSize (at most 6) components and sets the type
    // from their count; the others keep their values.
    void setRawPointer(const double* values, size_t dataSize);
    void setPartId(int partId);
    void setItemId(int itemId);
    void setPosition(const qln::Vec3d& position);
    // Declared const, as hosts call it on positions they were handed.
    void setMapping(ResultMapping mapping) const;

    // Mapping, ids, position and result type; not the values.
    bool operator==(const ResultsQueryResultPosition& other) const;
    bool operator!=(const ResultsQueryResultPosition& other) const { return !(*this == other); }

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<ResultsQueryResultPositionPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
