#pragma once

// All results of one geometry slot of one state: any number of scalar,
// vector, displacement and symmetric tensor results, at most one
// transformation and one visibility result. Every result added here is added
// to the slot's engine model too, which the database and display read.

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

#include <cstddef>

namespace qln {
namespace ug {

class DataGeometry;
class DataResultDisplacement;
class DataResultGroupPrivate;
class DataResultScalar;
class DataResultSymmetricTensor;
class DataResultTransformation;
class DataResultVector;
class DataResultVisibility;

class DataResultGroup : public qln::RefCountedObject
{
public:
    explicit DataResultGroup(DataGeometry* geometry);
    ~DataResultGroup() override;

    const DataGeometry* geometry() const;

    size_t scalarCount() const;
    DataResultScalar* scalar(size_t index);
    const DataResultScalar* scalar(size_t index) const;
    // The first with the result id, UNDEFINED_SIZE_T when none.
    size_t scalarIndex(int resultId) const;
    void addScalar(DataResultScalar* scalar);
    void removeAllScalars();

    size_t vectorCount() const;
    DataResultVector* vector(size_t index);
    const DataResultVector* vector(size_t index) const;
    size_t vectorIndex(int resultId) const;
    void addVector(DataResultVector* vector);
    void removeAllVectors();

    size_t displacementCount() const;
    DataResultDisplacement* displacement(size_t index);
    const DataResultDisplacement* displacement(size_t index) const;
    size_t displacementIndex(int resultId) const;
    void addDisplacement(DataResultDisplacement* displacement);
    void removeAllDisplacements();

    size_t symmetricTensorCount() const;
    DataResultSymmetricTensor* symmetricTensor(size_t index);
    const DataResultSymmetricTensor* symmetricTensor(size_t index) const;
    size_t symmetricTensorIndex(int resultId) const;
    void addSymmetricTensor(DataResultSymmetricTensor* symmetricTensor);
    void removeAllSymmetricTensors();

    DataResultTransformation* transformation();
    const DataResultTransformation* transformation() const;
    void setTransformation(DataResultTransformation* transformation);
    void removeTransformation();

    DataResultVisibility* visibility();
    const DataResultVisibility* visibility() const;
    void setVisibility(DataResultVisibility* visibility);
    void removeVisibility();

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<DataResultGroupPrivate> m_pimpl;

private:
    DataResultGroup(const DataResultGroup&) = delete;
    DataResultGroup& operator=(const DataResultGroup&) = delete;
};

} // namespace ug
} // namespace qln
