#pragma once

// The heap of an allocation test's executable, counted by the replacement
// of the global operator new in QlnHeapCount.cpp, which such an executable
// links (the qln_heap_count library) and no other: the bytes held now, the
// most held and all handed out since a measure began, and a budget past
// which operator new refuses, so that a reader that sizes by a forged count
// fails at once instead of taking the machine's memory.

namespace qlntest {

// The bytes operator new has handed out and not yet taken back.
long long heapLiveBytes();
// Begins a measure: the most held from now on, starting from what is held,
// and what is handed out from now on.
void heapStartPeak();
// The most held since the measure began.
long long heapPeakBytes();
// The bytes operator new has handed out since the measure began, whether
// they were taken back or not.
long long heapAllocatedBytes();
// From now on operator new throws std::bad_alloc rather than hold more
// than the bytes in all; 0: no limit.
void heapSetBudget(long long bytes);
// The same for one allocation only: the first that would hold more than the
// bytes in all is refused, and from then on there is no limit, as when one
// large block of a system's address space cannot be had while the small
// ones that the refusal's report takes still can.
void heapRefuseOnceOver(long long bytes);
// Whether the allocation heapRefuseOnceOver armed has been refused.
bool heapRefused();

} // namespace qlntest
