#pragma once

// KRLargeBuffer: a scratch buffer of plain values for one pass over a whole
// model (millions of items), owned by the pass and freed with it. Its items
// are not initialised: the pass writes every item it reads.
//
// Why not a plain allocation: a pass over millions of elements needs tens to
// hundreds of megabytes of scratch that it touches once, and where page
// faults are expensive (virtual machines) faulting that memory in 4 KB pages
// costs more than the pass itself. On Linux, blocks of several megabytes are
// therefore mapped directly and advised for transparent huge pages (one
// fault per 2 MB); smaller blocks, and other systems, use the heap.

#include <cstddef>
#include <type_traits>

// The raw block behind a KRLargeBuffer: null when the memory cannot be had.
// *pbMapped tells KRReleaseLargeBlock how the block was obtained.
void* KRAllocateLargeBlock(size_t uiBytes, bool* pbMapped);
void KRReleaseLargeBlock(void* pBlock, size_t uiBytes, bool bMapped);
// Advises huge pages for the untouched memory of a large block that came
// from elsewhere (an engine array about to be filled): a hint only, which
// changes no contents and is ignored for small blocks and on other systems.
void KRAdviseLargeBlock(const void* pBlock, size_t uiBytes);

template <class T>
class KRLargeBuffer
{
    static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                  "KRLargeBuffer holds plain values only");

public:
    KRLargeBuffer() = default;
    ~KRLargeBuffer() { Release(); }

    KRLargeBuffer(const KRLargeBuffer&) = delete;
    KRLargeBuffer& operator=(const KRLargeBuffer&) = delete;

    // Room for uiCount items (none kept from before); false, and an empty
    // buffer, when the memory cannot be had.
    bool Allocate(size_t uiCount)
    {
        Release();
        if (uiCount == 0)
            return true;
        if (uiCount > static_cast<size_t>(-1) / sizeof(T))
            return false;
        void* pBlock = KRAllocateLargeBlock(uiCount * sizeof(T), &m_bMapped);
        if (!pBlock)
            return false;
        m_pItems = static_cast<T*>(pBlock);
        m_uiCount = uiCount;
        return true;
    }

    void Release()
    {
        if (m_pItems)
            KRReleaseLargeBlock(m_pItems, m_uiCount * sizeof(T), m_bMapped);
        m_pItems = nullptr;
        m_uiCount = 0;
        m_bMapped = false;
    }

    T* Get() { return m_pItems; }
    const T* Get() const { return m_pItems; }
    size_t Size() const { return m_uiCount; }
    T& operator[](size_t i) { return m_pItems[i]; }
    const T& operator[](size_t i) const { return m_pItems[i]; }

private:
    T* m_pItems = nullptr;
    size_t m_uiCount = 0;
    bool m_bMapped = false;
};
