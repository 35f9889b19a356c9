#pragma once

// Cuts the primitives bucketed in a uniform grid into batches of a fixed
// size that stay spatially compact: a walk takes whole cells, nearest first
// from where it stands, and emits a full batch whenever enough primitives
// have gathered; what is left over starts the next batch. The last batch
// holds the remainder.
//
// Two ways to go on after a batch: the surface chunker turns around the
// cell it has just taken (RESORT_AROUND_LAST_CELL); the feature chunkers
// start a new walk from the first cell, in cell order, not yet taken
// (RESTART_AT_NEXT_CELL).
//
// The visiting order is the grid's: cells by the squared distance of their
// centres (as float), then by cell index. A walk usually needs only its
// nearest few cells before the next batch is full, so the order is not
// sorted in full: the keys of the cells not yet taken are computed once per
// walk and brought into order a block at a time (selection, then a sort of
// the block), which gives the same sequence as a full sort.

#include "zvlUniformGrid.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace zvlwpx {

class ChunkGridWalk
{
public:
    enum AfterBatch
    {
        RESORT_AROUND_LAST_CELL,
        RESTART_AT_NEXT_CELL
    };

    // Receives each batch: the primitive ids in batch order and their count.
    typedef std::function<void(const size_t* primitives, size_t count)> EmitBatch;

    ChunkGridWalk(const zvl::UniformGrid& grid, size_t maxPrimitivesPerBatch, AfterBatch afterBatch);

    // Walks all non-empty cells and emits every batch.
    void run(const EmitBatch& emit);

    // The visiting order around a cell as the walk builds it (all non-empty
    // cells other than it that are not taken), for tests that compare it
    // with the grid's full sort.
    std::vector<size_t> visitingOrderAround(size_t cell);

private:
    // Starts a visiting order around the cell over the cells not yet taken.
    void startOrder(size_t cell);
    // The next cell of the order, or NONE when it is exhausted.
    size_t nextInOrder();
    // Takes the cell's primitives into the pending list; emits full batches.
    // True when at least one batch was emitted.
    bool takeCell(size_t cell, const EmitBatch& emit);

    static constexpr size_t NONE = static_cast<size_t>(-1);

    const zvl::UniformGrid& m_grid;
    size_t m_maxPrimitives;
    AfterBatch m_afterBatch;
    std::vector<size_t> m_nonEmptyCells;
    // Per non-empty cell (parallel to m_nonEmptyCells): its centre.
    std::vector<double> m_centres;
    // Per grid cell: 1 once taken.
    std::vector<uint8_t> m_cellTaken;
    // Positions in m_nonEmptyCells of the cells not yet taken (compacted
    // when an order starts).
    std::vector<size_t> m_remaining;
    std::vector<std::pair<float, size_t>> m_order;
    size_t m_orderPosition;
    size_t m_orderSortedEnd;
    std::vector<size_t> m_pending;
};

} // namespace zvlwpx
