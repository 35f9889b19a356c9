#pragma once

// The element block's slot for its neighbour tables (KRODataFEMElements.h):
// the tables are built on first use under the lock, and read without it
// once their flag is set.

#include <atomic>
#include <mutex>

struct KRNeighbourTablesSlot
{
    std::mutex mutex;
    std::atomic<bool> bSurfaceStarts{false};
    std::atomic<bool> bNeighbours{false};
};
