#pragma once

// KRElementCornerRuns: where the corners of a block of one element type lie
// in the node numbering, chunk by chunk, so that a whole-part cut can pass
// over chunks the surface cannot cross without reading their connectivity.
//
// A chunk is kChunkSize consecutive elements. Its corner nodes are taken in
// groups of kGroupSize consecutive node indices (group g holds nodes 8g ..
// 8g + 7); the distinct groups, sorted, are covered by windows of two groups
// (sixteen nodes), overlapping where a run of consecutive groups has an odd
// length. A cut classifies every node into a side byte per call; one
// sixteen-byte load per window then tells which sides the window holds. A
// chunk whose windows hold one side only (undefined sides aside) has no
// element the surface crosses, whatever its elements are: the windows cover
// every corner of every element in the chunk (and some nodes beside them,
// which can only make a chunk be scanned that need not be).
//
// The windows depend on the connectivity only, so one build serves every
// plane, iso value, result and displaced node set; the sides come from the
// call, so changed values or positions are never judged by stale data. The
// element block keeps the windows beside its other connectivity lookups and
// drops them with them. The block's first whole-part cut builds them chunk
// by chunk as its scan comes to each chunk (AppendChunks), so that their
// build reads the connectivity once, at memory speed: a chunk's groups are
// taken corner by corner (corner k of sixteen elements, eight corners at a
// time), where each corner moves by at most one group from element to
// element they are an interval (corners one node a step, as along a
// grid's row, are told in fewer steps), a chunk across one jump of the
// numbering (the end of a row) is two such runs, and the chunk along a
// grid's row after another has its windows moved by as many groups. Chunks
// of other numberings have their groups collected one by one; the windows
// are the same either way.
//
// A chunk is scanned element by element, as without the windows, when its
// elements cannot be vouched for (a start outside the connectivity, fewer
// nodes than corners, a negative node index) or when its corners scatter
// over more than kMaxWindowsPerChunk windows (a numbering without locality,
// where testing the windows would cost about as much as the scan).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Which sides sixteen-byte pieces of side bytes hold, gathered piece by
// piece without a branch. Side bytes are 0, 1, 2 or the guard byte 64.
class KRSideBytesSummary
{
public:
#if defined(__SSE2__)
    // The lanes' union and their least byte (a lane met a side below when
    // its least byte is 0): one operation each a piece, the zero test once
    // at the end.
    void Add16(const unsigned char* p)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        m_any = _mm_or_si128(m_any, v);
        m_least = _mm_min_epu8(v, m_least);
    }
    [[nodiscard]] bool HoldsBothSides() const
    {
        const __m128i ones = _mm_set1_epi8(1);
        const bool bAbove = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(m_any, ones), ones)) != 0;
        return bAbove && _mm_movemask_epi8(_mm_cmpeq_epi8(m_least, _mm_setzero_si128())) != 0;
    }

private:
    __m128i m_any = _mm_setzero_si128();
    __m128i m_least = _mm_set1_epi8(static_cast<char>(0xff));
#else
    void Add16(const unsigned char* p)
    {
        Add8(p);
        Add8(p + 8);
    }
    [[nodiscard]] bool HoldsBothSides() const { return (m_uAny & kOnes) != 0 && m_uZero != 0; }

private:
    static constexpr uint64_t kOnes = 0x0101010101010101ull;
    void Add8(const unsigned char* p)
    {
        uint64_t w;
        std::memcpy(&w, p, sizeof(w));
        m_uAny |= w;
        // Exact for bytes below 0x80, which all side bytes are.
        m_uZero |= (w - kOnes) & ~w & 0x8080808080808080ull;
    }
    uint64_t m_uAny = 0;
    uint64_t m_uZero = 0;
#endif
};

// A growing array of 32-bit words that a build appends to a few words per
// chunk: Push is inline (a vector's growth check came out of line as a call
// per word, a tenth of the build), the room is grown out of line by half
// again, and the words are left unvalued until pushed.
class KRWordStore
{
public:
    void Reserve(size_t uiCapacity);
    __attribute__((always_inline)) void Push(uint32_t u)
    {
        if (m_uiSize == m_uiCapacity)
            Grow();
        m_pWords[m_uiSize++] = u;
    }
    // Room for uiCount more words past the last, unvalued: the build
    // writes a chunk's words there without a check per word and counts
    // them in (Extend).
    __attribute__((always_inline)) uint32_t* Room(size_t uiCount)
    {
        if (m_uiCapacity - m_uiSize < uiCount)
            Resize(m_uiSize + uiCount + m_uiCapacity / 2 + 16);
        return m_pWords.get() + m_uiSize;
    }
    void Extend(size_t uiCount) { m_uiSize += uiCount; }
    // Drops the words from uiSize on.
    void Truncate(size_t uiSize) { m_uiSize = uiSize < m_uiSize ? uiSize : m_uiSize; }
    // Gives back room beyond a quarter more than the words.
    void Trim();
    size_t Size() const { return m_uiSize; }
    const uint32_t* Data() const { return m_pWords.get(); }
    uint32_t& operator[](size_t i) { return m_pWords[i]; }
    uint32_t operator[](size_t i) const { return m_pWords[i]; }

private:
    void Grow();
    void Resize(size_t uiCapacity);
    std::unique_ptr<uint32_t[]> m_pWords;
    size_t m_uiSize = 0;
    size_t m_uiCapacity = 0;
};

class KRElementCornerRuns
{
public:
    static constexpr int kChunkShift = 4;
    static constexpr int kChunkSize = 1 << kChunkShift;
    static constexpr int kGroupShift = 3;
    static constexpr int kGroupSize = 1 << kGroupShift;
    static constexpr int kMaxWindowsPerChunk = 32;
    static constexpr int kWindowSize = 2 * kGroupSize;

    // The windows of elements of iNumCorners corners each over the block's
    // starts and connectivity.
    KRElementCornerRuns(const int* piStarts, int iNumElements, const int* piConn, int iNumConn, int iNumCorners);
    // No chunk yet, for a block of these counts: the chunks are appended in
    // order (AppendChunks), so that a whole-part cut can build the windows
    // chunk by chunk as its scan comes to them, while the connectivity it
    // reads is at hand, and hand them to the block once all are there.
    KRElementCornerRuns(int iNumElements, int iNumConn, int iNumCorners);

    // Appends the windows of the chunks from GetNumChunks() up to iEndChunk
    // (exclusive, at most the block's chunk count) over the block's starts
    // and connectivity, of the counts given at construction.
    void AppendChunks(const int* piStarts, const int* piConn, int iEndChunk);
    // Whether every chunk of the block has its windows.
    [[nodiscard]] bool IsComplete() const { return GetNumChunks() == GetNumChunksOfBlock(); }
    int GetNumChunksOfBlock() const { return m_iNumElements > 0 ? ((m_iNumElements - 1) >> kChunkShift) + 1 : 0; }

    // Whether the windows were built for a block of these counts.
    [[nodiscard]] bool Matches(int iNumElements, int iNumConn, int iNumCorners) const
    {
        return iNumElements == m_iNumElements && iNumConn == m_iNumConn && iNumCorners == m_iNumCorners;
    }
    // The chunks that have their windows.
    int GetNumChunks() const { return static_cast<int>(m_offsets.Size()) - 1; }
    // Whether chunk c must be scanned element by element.
    [[nodiscard]] bool IsScanned(int c) const { return (m_offsets[static_cast<size_t>(c)] & kScanBit) != 0; }
    // The windows of chunk c, ascending: the first node of each (none for
    // a scanned chunk).
    const uint32_t* WindowsBegin(int c) const
    {
        return m_windows.Data() + (m_offsets[static_cast<size_t>(c)] & ~kScanBit);
    }
    const uint32_t* WindowsEnd(int c) const
    {
        return m_windows.Data() + (m_offsets[static_cast<size_t>(c) + 1] & ~kScanBit);
    }

    // Whether the side bytes (0 below, 1 above, 2 undefined) of the chunk's
    // windows hold both a side below and one above; true as well for a
    // scanned chunk and for a window that reaches past the uiNumSides bytes
    // (a corner may lie past them: the scan then reports that element).
    // Inline: a cut asks it for every chunk.
    [[nodiscard]] __attribute__((always_inline)) bool MayCrossByNodes(int c, const unsigned char* pubSides,
                                                                      size_t uiNumSides) const
    {
        if (IsScanned(c))
            return true;
        const uint32_t* pBegin = WindowsBegin(c);
        const uint32_t* pEnd = WindowsEnd(c);
        if (pBegin == pEnd)
            return false;
        if (static_cast<size_t>(pEnd[-1]) + kWindowSize > uiNumSides)
            return true;
        return WindowsHoldBothSides(pBegin, pEnd, pubSides);
    }
    // MayCrossByNodes of chunks iFirst .. iEnd - 1 (at most 64 of those
    // that have their windows), bit j for chunk iFirst + j: one pass over
    // their offsets and windows, as a cut tests them ahead of its scan.
    [[nodiscard]] uint64_t MayCrossByNodesMask(int iFirst, int iEnd, const unsigned char* pubSides,
                                               size_t uiNumSides) const;
    // Whether chunk c is sixteen elements packed one after another in the
    // connectivity whose every corner steps one node from element to element
    // (corner k of the chunk's element j is corner k of its first element
    // plus j), as along a row of a grid.
    [[nodiscard]] bool StepsOneNode(int c) const { return m_steps[static_cast<size_t>(c)] != 0; }
    // Whether the chunk's elements can be read without checks: a chunk
    // with windows holds elements whose starts lie in the connectivity with
    // room for their corners, and whose corners lie in its windows, so when
    // the last window ends within uiNumSides every corner is below it.
    // False for a scanned chunk and one without windows.
    [[nodiscard]] bool HoldsCornersBelow(int c, size_t uiNumSides) const
    {
        if (IsScanned(c))
            return false;
        const uint32_t* pBegin = WindowsBegin(c);
        const uint32_t* pEnd = WindowsEnd(c);
        return pBegin != pEnd && static_cast<size_t>(pEnd[-1]) + kWindowSize <= uiNumSides;
    }
    // The same over the side bytes of every connectivity position of the
    // chunk's elements, for sides kept per element node; piStarts and
    // iNumConn are the block's.
    [[nodiscard]] bool MayCrossByElementNodes(int c, const int* piStarts, int iNumConn, const unsigned char* pubSides,
                                              size_t uiNumSides) const;

    // Whether bytes [uiFirst, uiEnd) of the sides hold both 0 and 1.
    static bool BytesHoldBothSides(const unsigned char* pubSides, size_t uiFirst, size_t uiEnd);

private:
    static constexpr uint32_t kScanBit = 0x80000000u;

    // Whether the side bytes of the windows [pBegin, pEnd) (at least one,
    // all within the sides) hold both a side below and one above.
    __attribute__((always_inline)) static bool WindowsHoldBothSides(const uint32_t* pBegin, const uint32_t* pEnd,
                                                                    const unsigned char* pubSides)
    {
        KRSideBytesSummary summary;
        // Four windows a step (a grid's chunk has eight): the loop's count
        // and test once per four.
        const uint32_t* pWindow = pBegin;
        for (; pEnd - pWindow >= 4; pWindow += 4)
        {
            summary.Add16(pubSides + pWindow[0]);
            summary.Add16(pubSides + pWindow[1]);
            summary.Add16(pubSides + pWindow[2]);
            summary.Add16(pubSides + pWindow[3]);
        }
        for (; pWindow != pEnd; ++pWindow)
            summary.Add16(pubSides + *pWindow);
        return summary.HoldsBothSides();
    }
    // The words of the bit set that marks a chunk's groups over their span:
    // the groups of a chunk mostly lie within a few layers of the
    // numbering, so marking them and reading the set back in order costs a
    // pass over the groups and the span's words instead of a sort. Wider
    // spans are sorted.
    static constexpr size_t kMaxSpanWords = 1024;

    // The windows of elements [e0, e1) from their corners' groups collected
    // one by one; false when the chunk cannot be vouched for.
    bool AppendGroupByGroup(const int* piStarts, const int* piConn, int e0, int e1);

    int m_iNumElements;
    int m_iNumConn;
    int m_iNumCorners;
    // Whether chunks are first tried corner by corner (see the source), and
    // the corners' intervals of groups of the last chunk appended, when it
    // was built from them.
    bool m_bBySlots = false;
    bool m_bLastIntervals = false;
    // Whether the last chunk appended was two runs of intervals (across a
    // jump of the numbering): the chunk after it mostly steps one node at a
    // time again, which the chunks after one collected group by group
    // seldom do (they are not tried so first).
    bool m_bLastTwoRuns = false;
    int m_aiLastMin[8] = {};
    int m_aiLastMax[8] = {};
    // Per chunk the first of its windows (kScanBit for a scanned chunk),
    // and one more entry past the last chunk.
    KRWordStore m_offsets;
    KRWordStore m_windows;
    // Per chunk of the block whether it steps one node at a time
    // (StepsOneNode), sized for all of them at construction.
    std::vector<unsigned char> m_steps;
    // Scratch of the chunks collected group by group, while chunks are
    // appended.
    std::vector<uint32_t> m_groups;
    std::vector<uint64_t> m_bits;
};

// The element block's slot for its windows: built once under the lock,
// read without it once ready.
struct KRElementCornerRunsSlot
{
    std::mutex mutex;
    std::atomic<const KRElementCornerRuns*> pReady{nullptr};
    std::unique_ptr<KRElementCornerRuns> pRuns;
};
