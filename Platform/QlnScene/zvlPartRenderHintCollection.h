#pragma once

// What a model answers to a view asking which parts to draw: the parts in
// the order the model found them visible, each held by one reference.

#include "zvlCollection.h"
#include "zvlPart.h"

#include <cstddef>

namespace zvl {

class PartRenderHintCollection
{
public:
    PartRenderHintCollection();
    ~PartRenderHintCollection();

    void add(Part* part);
    size_t count() const { return m_parts.size(); }
    // Null (reported) past the end.
    Part* part(size_t index) const;
    void removeAll() { m_parts.clear(); }

private:
    Collection<Part> m_parts;
};

} // namespace zvl
