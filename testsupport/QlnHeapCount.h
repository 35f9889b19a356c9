#pragma once

// The heap of an allocation test's executable, counted by the replacement
// of the global operator new in QlnHeapCount.cpp, which such an executable
// links (the qln_heap_count library) and no other: the bytes held now, the
// most held since a measure began, and a budget past which operator new
// refuses, so that a reader that sizes by a forged count fails at once
// instead of taking the machine's memory.

namespace qlntest {

// The bytes operator new has handed out and not yet taken back.
long long heapLiveBytes();
// Begins a measure: the most held from now on, starting from what is held.
void heapStartPeak();
// The most held since the measure began.
long long heapPeakBytes();
// From now on operator new throws std::bad_alloc rather than hold more
// than the bytes in all; 0: no limit.
void heapSetBudget(long long bytes);

} // namespace qlntest
