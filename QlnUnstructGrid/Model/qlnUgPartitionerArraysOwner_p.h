#pragma once

// Owner of the partitioners that the model's polygon helpers hand over in
// plain pointer arrays: every partitioner in the arrays is deleted when the
// owner goes, on every return path of the code that asked for them.

#include "Algorithms/KROPartitioner.h"

#include <initializer_list>
#include <vector>

namespace qln {
namespace ug {

class PartitionerArraysOwner
{
public:
    explicit PartitionerArraysOwner(std::initializer_list<KRPartitionerPlanesArray*> arrays) : m_arrays(arrays) {}
    ~PartitionerArraysOwner()
    {
        for (KRPartitionerPlanesArray* array : m_arrays)
        {
            for (int i = 0; i < array->GetSize(); ++i) delete (*array)[i];
            array->RemoveAll();
        }
    }
    PartitionerArraysOwner(const PartitionerArraysOwner&) = delete;
    PartitionerArraysOwner& operator=(const PartitionerArraysOwner&) = delete;

private:
    std::vector<KRPartitionerPlanesArray*> m_arrays;
};

} // namespace ug
} // namespace qln
