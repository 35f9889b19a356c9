#pragma once

// The allocations of this executable, counted by its replacement of the
// global operator new (UgAllocationCounter.cpp): a test reads the count
// before and after the calls it measures.

long ugAllocationCount();
