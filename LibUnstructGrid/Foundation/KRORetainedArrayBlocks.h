#pragma once

// KRRetainedArrayBlocks: the bookkeeping of released large array blocks that
// are kept mapped for the next allocation instead of being handed back to
// the system.
//
// Why: the first write to a page the process has not touched before is the
// dearest step of loading a model (on the virtual machines the kit runs on,
// filling fresh memory takes three to four times as long as filling memory
// the process wrote before: FreshPagesBench), and the system's allocator
// hands blocks of many megabytes back as soon as they are freed. A program
// that loads the states of one model in turn, or a pass that frees its
// scratch while the model lives, asks for blocks of the same sizes again,
// so released blocks are kept, up to a cap, and an allocation takes the
// smallest kept block that holds it, cut to the length asked for; the
// oldest kept blocks go first when the cap is reached. The cap is small and
// fixed (KROLargeBuffer.cpp): kept blocks are memory the program no longer
// holds, so a program that lets its model go must not keep it.
//
// Only bookkeeping: the owner maps and unmaps (the ranges to unmap come back
// from Keep and Take), so the policy is tested without memory.

#include <cstddef>
#include <cstdint>
#include <vector>

class KRRetainedArrayBlocks
{
public:
    // A range of the address space: a whole block, or a part to unmap.
    struct Range
    {
        uintptr_t uiStart;
        size_t uiLength;
    };

    explicit KRRetainedArrayBlocks(size_t uiCap) : m_uiCap(uiCap) {}

    // Keeps a released block; appends to *pToUnmap what no longer fits
    // under the cap (the oldest kept blocks, or this one when it alone is
    // larger than the cap).
    void Keep(Range block, std::vector<Range>* pToUnmap);
    // The smallest kept block of at least uiLength bytes, cut to uiLength
    // (the cut tail is appended to *pToUnmap); false when none is that
    // large. uiLength and the kept lengths are whole pages.
    [[nodiscard]] bool Take(size_t uiLength, Range* pBlock, std::vector<Range>* pToUnmap);

    size_t GetKeptBytes() const { return m_uiKept; }
    size_t GetNumKept() const { return m_aBlocks.size(); }

private:
    size_t m_uiCap;
    size_t m_uiKept = 0;
    // Oldest first.
    std::vector<Range> m_aBlocks;
};
