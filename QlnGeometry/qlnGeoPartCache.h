#pragma once

// References to parts kept in a list of chunks, each a vector reserved to a
// size hint, so adding many parts never moves those already held; merge()
// joins the chunks into one. Not locked: its user serialises calls.

#include "qlnPtrRef.h"

#include <cstddef>
#include <list>
#include <vector>

namespace qln {
namespace geo {

class Part;

class PartCache
{
public:
    PartCache();
    virtual ~PartCache();

    void setVectorSizeHint(size_t hint) { m_vectorSizeHint = hint; }
    size_t vectorSizeHint() const { return m_vectorSizeHint; }
    size_t size() const { return m_partCount; }
    const std::list<std::vector<PtrRef<Part>>>& cache() const { return m_cache; }

    [[nodiscard]] bool exist(Part* part) const;
    // Into the last chunk, or a new one when it holds the hint's count.
    void add(Part* part);
    // The parts as a chunk of their own, whatever their count.
    void add(const std::vector<PtrRef<Part>>& parts);
    // Removes the first entry of the part; a chunk left empty is dropped.
    [[nodiscard]] bool remove(Part* part);
    // One chunk of all parts, in the order the chunks held them.
    void merge();
    // Appends the parts behind what `output` holds (empties it when there
    // are none).
    void getAllParts(std::vector<PtrRef<Part>>* output) const;

private:
    std::list<std::vector<PtrRef<Part>>> m_cache;
    size_t m_partCount;
    size_t m_vectorSizeHint;
};

} // namespace geo
} // namespace qln
