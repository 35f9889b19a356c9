#pragma once

// Walks the part settings of every part of a model's data source (or of one
// geometry), creating them on demand. The list of parts is taken when the
// iterator is made.

#include "qlnPimplPointerHolder.h"

#include <cstddef>

namespace qln {
namespace ug {

class PartSettings;
class PartSettingsIteratorPrivate;
class UnstructGridModel;

class PartSettingsIterator
{
public:
    explicit PartSettingsIterator(UnstructGridModel* model);
    PartSettingsIterator(UnstructGridModel* model, size_t geometryIndex);
    ~PartSettingsIterator();

    bool hasNext() const;
    // Null past the end.
    PartSettings* next();

    qln::internal::PimplPointerHolder<PartSettingsIteratorPrivate> m_pimpl;

private:
    PartSettingsIterator(const PartSettingsIterator&) = delete;
    PartSettingsIterator& operator=(const PartSettingsIterator&) = delete;
};

} // namespace ug
} // namespace qln
