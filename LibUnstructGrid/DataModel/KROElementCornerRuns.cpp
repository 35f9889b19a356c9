#include "DataModel/KROElementCornerRuns.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KR_CORNER_SLOTS_WIDE 1
#endif

namespace {

// The windows of a run of r consecutive groups from g: windows at g, g + 2,
// ... and, for an odd r above 1, a last one at g + r - 2 overlapping the one
// before; a run of one group gets a window that reads the group after it.
inline __attribute__((always_inline)) void PushRunWindows(uint32_t uFirst, uint32_t uCount, KRWordStore* pWindows)
{
    uint32_t k = 0;
    for (; k + 2 <= uCount; k += 2)
        pWindows->Push((uFirst + k) << KRElementCornerRuns::kGroupShift);
    if (k < uCount)
        pWindows->Push((uCount > 1 ? uFirst + uCount - 2 : uFirst) << KRElementCornerRuns::kGroupShift);
}

// Covers the runs of sorted, distinct groups with windows.
class WindowWriter
{
public:
    explicit WindowWriter(KRWordStore* pWindows) : m_pWindows(pWindows) {}
    void Add(uint32_t g)
    {
        if (m_uCount > 0 && g == m_uFirst + m_uCount)
        {
            ++m_uCount;
            return;
        }
        Flush();
        m_uFirst = g;
        m_uCount = 1;
    }
    void Flush()
    {
        if (m_uCount == 0)
            return;
        PushRunWindows(m_uFirst, m_uCount, m_pWindows);
        m_uCount = 0;
    }

private:
    KRWordStore* m_pWindows;
    uint32_t m_uFirst = 0;
    uint32_t m_uCount = 0;
};

// The most windows PushIntervalWindows writes.
constexpr size_t kMaxIntervalWindows = 128 + 16;

// What the corner slots of a chunk tell (see SlotIntervals).
enum SlotsAnswer
{
    SLOTS_INTERVALS,
    SLOTS_SHIFTED,
    SLOTS_TWO_RUNS,
    SLOTS_NOT_VOUCHED,
    SLOTS_GROUP_BY_GROUP
};

#if defined(KR_CORNER_SLOTS_WIDE)
// Whether every element of [e0, e1) starts in the connectivity with room
// for its corners: its start at least 0 and at most iNumConn - iNumCorners,
// its end (the next start, or iNumConn for the block's last element) at most
// iNumConn and at least iNumCorners past its start. A whole chunk before the
// block's last element has its sixteen starts and the sixteen after them
// tested in four loads.
__attribute__((target("avx2"))) bool ChunkStartsHoldCorners(const int* piStarts, int e0, int e1, int iNumElements,
                                                             int iNumConn, int iNumCorners)
{
    if (e1 - e0 == KRElementCornerRuns::kChunkSize && e1 < iNumElements)
    {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i lastStart = _mm256_set1_epi32(iNumConn - iNumCorners);
        const __m256i numConn = _mm256_set1_epi32(iNumConn);
        const __m256i corners = _mm256_set1_epi32(iNumCorners);
        __m256i bad = zero;
        for (int h = 0; h < 2; ++h)
        {
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(piStarts + e0 + 8 * h));
            const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(piStarts + e0 + 8 * h + 1));
            // With 0 <= start <= iNumConn - iNumCorners and 0 <= end the
            // difference cannot wrap.
            bad = _mm256_or_si256(bad, _mm256_cmpgt_epi32(zero, s));
            bad = _mm256_or_si256(bad, _mm256_cmpgt_epi32(s, lastStart));
            bad = _mm256_or_si256(bad, _mm256_cmpgt_epi32(zero, e));
            bad = _mm256_or_si256(bad, _mm256_cmpgt_epi32(e, numConn));
            bad = _mm256_or_si256(bad, _mm256_cmpgt_epi32(corners, _mm256_sub_epi32(e, s)));
        }
        return _mm256_testz_si256(bad, bad) != 0;
    }
    for (int e = e0; e < e1; ++e)
    {
        const int s = piStarts[e];
        const int end = e + 1 < iNumElements ? piStarts[e + 1] : iNumConn;
        if (s < 0 || s > iNumConn - iNumCorners || end < 0 || end > iNumConn || end - s < iNumCorners)
            return false;
    }
    return true;
}

// The corners of element e, eight lanes (read through the mask when fewer:
// nothing past the element's corners is read, the other lanes hold 0).
template <bool bEight>
__attribute__((target("avx2"), always_inline)) inline __m256i LoadCorners(const int* piStarts, const int* piConn,
                                                                          int e, __m256i mask)
{
    const int* p = piConn + piStarts[e];
    return bEight ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)) : _mm256_maskload_epi32(p, mask);
}

__attribute__((target("avx2"), always_inline)) inline __m256i CornerMask(int iNumCorners)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(iNumCorners), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// The corners' intervals of groups over elements a, a + 1, ... of a chunk
// whose starts were checked, into aiMin[0 .. 7] and aiMax[0 .. 7], up to the
// first element at which a corner steps by more than one group from the
// element before, or else up to b: that element (b when none steps so).
template <bool bEight>
__attribute__((target("avx2"))) int GroupIntervals(const int* piStarts, const int* piConn, int a, int b,
                                                   int iNumCorners, int* aiMin, int* aiMax)
{
    const __m256i mask = CornerMask(iNumCorners);
    const __m256i one = _mm256_set1_epi32(1);
    __m256i vPrevious =
        _mm256_srai_epi32(LoadCorners<bEight>(piStarts, piConn, a, mask), KRElementCornerRuns::kGroupShift);
    __m256i vMin = vPrevious;
    __m256i vMax = vPrevious;
    int e = a + 1;
    for (; e < b; ++e)
    {
        const __m256i g =
            _mm256_srai_epi32(LoadCorners<bEight>(piStarts, piConn, e, mask), KRElementCornerRuns::kGroupShift);
        const __m256i far = _mm256_cmpgt_epi32(_mm256_abs_epi32(_mm256_sub_epi32(g, vPrevious)), one);
        if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(far, mask))) != 0)
            break;
        vPrevious = g;
        vMin = _mm256_min_epi32(vMin, g);
        vMax = _mm256_max_epi32(vMax, g);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(aiMin), vMin);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(aiMax), vMax);
    return e;
}

// Whether any of the first n of the values is negative.
bool AnyNegative(const int* piValues, int n)
{
    bool bNegative = false;
    for (int i = 0; i < n; ++i)
        bNegative = bNegative || piValues[i] < 0;
    return bNegative;
}

// The groups corner k of the chunk's elements (k < iNumCorners <= 8) passes
// through, when it moves by at most one group from element to element: then
// they are every group from aiMin[k] to aiMax[k] (an integer that never
// steps by more than one meets every value between its least and its
// greatest), and the union of the corners' intervals is the chunk's set of
// groups, as collecting them one by one finds it. Eight corners a step in a
// 256-bit register once the chunk's starts are checked. Not vouched for, as
// group by group: a start outside the connectivity, fewer nodes than
// corners, a negative node (a negative group: the shift keeps the sign). A
// chunk whose corners step farther more than once (a numbering that jumps,
// as from one layer of a grid to the next) is collected group by group
// (which finds the same chunks not vouched for). The intervals replace those
// in aiMin and aiMax, the last chunk's when bLast; when each of them is its
// interval moved by the same number of groups, the answer is SLOTS_SHIFTED
// with that number in *piShift.
template <bool bEight>
__attribute__((target("avx2"))) SlotsAnswer SlotIntervalsOf(const int* piStarts, int e0, int e1, int iNumElements,
                                                             const int* piConn, int iNumConn, int iNumCorners,
                                                             bool bLast, int* aiMin, int* aiMax, int* piShift,
                                                             int* aiRunMin, int* aiRunMax)
{
    if (e1 <= e0 || !ChunkStartsHoldCorners(piStarts, e0, e1, iNumElements, iNumConn, iNumCorners))
        return SLOTS_NOT_VOUCHED;
    const __m256i mask = CornerMask(iNumCorners);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i vFirst = LoadCorners<bEight>(piStarts, piConn, e0, mask);
    // First the common case, in fewer steps: each corner one node on from
    // the element before (the elements along a row of a grid). With the
    // first and the last element's nodes not negative, no step wrapped past
    // the largest int, so the nodes ascend one by one: every group between
    // the first element's and the last's is met, none is skipped.
    __m256i vLast = vFirst;
    __m256i vOneOn = _mm256_set1_epi32(-1);
    for (int e = e0 + 1; e < e1; ++e)
    {
        const __m256i v = LoadCorners<bEight>(piStarts, piConn, e, mask);
        vOneOn = _mm256_and_si256(vOneOn, _mm256_cmpeq_epi32(_mm256_sub_epi32(v, vLast), one));
        vLast = v;
    }
    __m256i vMin;
    __m256i vMax;
    // Lanes past the corners read 0 and stay out of every test.
    if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(vOneOn, mask))) == 0)
    {
        if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(_mm256_or_si256(vFirst, vLast), mask))) != 0)
            return SLOTS_NOT_VOUCHED;
        vMin = _mm256_srai_epi32(vFirst, KRElementCornerRuns::kGroupShift);
        vMax = _mm256_srai_epi32(vLast, KRElementCornerRuns::kGroupShift);
    }
    else
    {
        // Any other numbering: every element's groups, read again from the
        // cache.
        const int iStop = GroupIntervals<bEight>(piStarts, piConn, e0, e1, iNumCorners, aiRunMin, aiRunMax);
        if (iStop < e1)
        {
            // One jump of the numbering (a chunk across the end of a grid's
            // row or layer): the corners' intervals before it and after it,
            // when the part after it does not jump again, are the chunk's
            // groups as well.
            if (GroupIntervals<bEight>(piStarts, piConn, iStop, e1, iNumCorners, aiRunMin + iNumCorners,
                                       aiRunMax + iNumCorners) < e1)
                return SLOTS_GROUP_BY_GROUP;
            return AnyNegative(aiRunMin, 2 * iNumCorners) ? SLOTS_NOT_VOUCHED : SLOTS_TWO_RUNS;
        }
        if (AnyNegative(aiRunMin, iNumCorners))
            return SLOTS_NOT_VOUCHED;
        vMin = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aiRunMin));
        vMax = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aiRunMax));
    }
    bool bShifted = false;
    if (bLast)
    {
        const __m256i vMinMove = _mm256_sub_epi32(vMin, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aiMin)));
        const __m256i vMaxMove = _mm256_sub_epi32(vMax, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aiMax)));
        const __m256i vShift = _mm256_broadcastd_epi32(_mm256_castsi256_si128(vMinMove));
        const __m256i vSame =
            _mm256_and_si256(_mm256_cmpeq_epi32(vMinMove, vShift), _mm256_cmpeq_epi32(vMaxMove, vShift));
        // Lanes past the corners count as the same.
        const __m256i vOutside = _mm256_xor_si256(mask, _mm256_set1_epi32(-1));
        bShifted = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_or_si256(vSame, vOutside))) == 0xff;
        *piShift = _mm256_cvtsi256_si32(vMinMove);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(aiMin), vMin);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(aiMax), vMax);
    return bShifted ? SLOTS_SHIFTED : SLOTS_INTERVALS;
}

// With SLOTS_TWO_RUNS, the 2 * iNumCorners intervals of the chunk's two
// runs are in aiRunMin and aiRunMax (room for 16 each, eight written per
// run) and those in aiMin and aiMax are left as they were.
SlotsAnswer SlotIntervals(const int* piStarts, int e0, int e1, int iNumElements, const int* piConn, int iNumConn,
                          int iNumCorners, bool bLast, int* aiMin, int* aiMax, int* piShift, int* aiRunMin,
                          int* aiRunMax)
{
    return iNumCorners == 8 ? SlotIntervalsOf<true>(piStarts, e0, e1, iNumElements, piConn, iNumConn, iNumCorners,
                                                    bLast, aiMin, aiMax, piShift, aiRunMin, aiRunMax)
                            : SlotIntervalsOf<false>(piStarts, e0, e1, iNumElements, piConn, iNumConn, iNumCorners,
                                                     bLast, aiMin, aiMax, piShift, aiRunMin, aiRunMax);
}

bool SlotIntervalsCanBeWide()
{
    static const bool s_bCan = __builtin_cpu_supports("avx2");
    return s_bCan;
}

// The corners of element j of elements packed from p, iNumCorners each
// (as LoadCorners).
template <bool bEight>
__attribute__((target("avx2"), always_inline)) inline __m256i LoadPackedCorners(const int* p, int j, int iNumCorners,
                                                                                __m256i mask)
{
    return bEight ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 8 * j))
                  : _mm256_maskload_epi32(p + iNumCorners * j, mask);
}

void PushIntervalWindows(int* aiMin, int* aiMax, int n, KRWordStore* pWindows);

// The chunks from c on, up to iEndChunk, that SlotIntervals would find
// SLOTS_SHIFTED or SLOTS_INTERVALS, in one tight loop: chunks whose
// elements lie one after another in the connectivity (each start its
// predecessor's plus iNumCorners, so the corners are read without waiting
// on the starts) and whose corners each move by no group or one group up
// from element to element: those that step one node at a time (along a
// row of a grid, most of a grid's chunks), tested first, and those across
// the end of a row (a step of two nodes there). Each such chunk gets the
// windows of the chunk before moved by the same number of groups when
// *pbLast (aiMin and aiMax hold the chunk before's intervals) and its
// intervals are those moved alike, else the windows of its intervals, and
// its offsets entry and step flag, as AppendChunks gives them; its
// intervals replace those in aiMin and aiMax, and *pbLast becomes true.
// Stops at the first chunk that is not such (the last of the block among
// them, whose end is not a start), which SlotIntervals then answers. The
// number of chunks done.
template <bool bEight>
__attribute__((target("avx2"))) int AppendMovedChunks(const int* piStarts, const int* piConn, int iNumElements,
                                                      int iNumConn, int iNumCorners, int c, int iEndChunk, int* aiMin,
                                                      int* aiMax, bool* pbLast, KRWordStore* pOffsets,
                                                      KRWordStore* pWindows, unsigned char* pubSteps,
                                                      uint32_t uScanBit)
{
    constexpr int kChunk = KRElementCornerRuns::kChunkSize;
    constexpr int kShift = KRElementCornerRuns::kGroupShift;
    const __m256i mask = CornerMask(iNumCorners);
    const __m256i outside = _mm256_xor_si256(mask, _mm256_set1_epi32(-1));
    const __m256i corners = _mm256_set1_epi32(iNumCorners);
    const __m256i one = _mm256_set1_epi32(1);
    // One in the corners' lanes: the others stay 0, as their loads read.
    const __m256i oneIn = _mm256_and_si256(one, mask);
    const long long llChunkConn = static_cast<long long>(kChunk) * iNumCorners;
    __m256i vLastMin = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aiMin));
    __m256i vLastMax = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aiMax));
    const int iFirst = c;
    for (; c < iEndChunk; ++c)
    {
        const int e0 = c * kChunk;
        // The start after the chunk must be another element's.
        if (e0 + kChunk >= iNumElements)
            break;
        const int s0 = piStarts[e0];
        if (s0 < 0 || s0 + llChunkConn > iNumConn)
            break;
        // Each element's end its start plus the corners: with the first
        // start in range, every start and end follows from it exactly.
        const __m256i sLow = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(piStarts + e0));
        const __m256i sHigh = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(piStarts + e0 + 8));
        const __m256i eLow = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(piStarts + e0 + 1));
        const __m256i eHigh = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(piStarts + e0 + 9));
        const __m256i packed = _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_sub_epi32(eLow, sLow), corners),
                                                _mm256_cmpeq_epi32(_mm256_sub_epi32(eHigh, sHigh), corners));
        if (_mm256_movemask_ps(_mm256_castsi256_ps(packed)) != 0xff)
            break;
        const int* p = piConn + s0;
        // Each corner one node on from the element before: corner k of
        // element j the first element's plus j (lanes past the corners read
        // 0 and count as on). With the first and the last element's nodes
        // not negative, no step wrapped.
        const __m256i vFirst = LoadPackedCorners<bEight>(p, 0, iNumCorners, mask);
        __m256i vNext = vFirst;
        __m256i vOneOn = _mm256_set1_epi32(-1);
        // Unrolled by three: three operations an element (the empty asm
        // keeps the adds one after another: left alone, the compiler forms
        // each element's expected corners from a constant of its own and
        // keeps every element's corners in registers of their own).
#pragma GCC unroll 3
        for (int j = 1; j < kChunk; ++j)
        {
            vNext = _mm256_add_epi32(vNext, oneIn);
            __asm__("" : "+x"(vNext));
            vOneOn = _mm256_and_si256(vOneOn,
                                      _mm256_cmpeq_epi32(LoadPackedCorners<bEight>(p, j, iNumCorners, mask), vNext));
        }
        const bool bSteps = _mm256_movemask_ps(_mm256_castsi256_ps(vOneOn)) == 0xff;
        __m256i vMin = _mm256_srai_epi32(vFirst, kShift);
        __m256i vMax;
        if (bSteps)
        {
            if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(_mm256_or_si256(vFirst, vNext), mask))) !=
                0)
                break;
            vMax = _mm256_srai_epi32(vNext, kShift);
        }
        else
        {
            // Each corner's group the one of the element before or the one
            // after it (as at the end of a grid's row, where the corners
            // step two nodes): the groups do not descend, so from a first
            // element of no negative node none is negative, and every group
            // from the first element's to the last's is met (GroupIntervals
            // finds these intervals).
            if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(vFirst, mask))) != 0)
                break;
            __m256i vPrevious = vMin;
            __m256i vUp = _mm256_set1_epi32(-1);
#pragma GCC unroll 16
            for (int j = 1; j < kChunk; ++j)
            {
                const __m256i g = _mm256_srai_epi32(LoadPackedCorners<bEight>(p, j, iNumCorners, mask), kShift);
                const __m256i d = _mm256_sub_epi32(g, vPrevious);
                vUp = _mm256_and_si256(vUp, _mm256_cmpeq_epi32(_mm256_max_epu32(d, one), one));
                vPrevious = g;
            }
            if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_or_si256(vUp, outside))) != 0xff)
                break;
            vMax = vPrevious;
        }
        const __m256i vMinMove = _mm256_sub_epi32(vMin, vLastMin);
        const __m256i vMaxMove = _mm256_sub_epi32(vMax, vLastMax);
        const __m256i vShift = _mm256_broadcastd_epi32(_mm256_castsi256_si128(vMinMove));
        const __m256i vSame = _mm256_or_si256(
            _mm256_and_si256(_mm256_cmpeq_epi32(vMinMove, vShift), _mm256_cmpeq_epi32(vMaxMove, vShift)), outside);
        const size_t uiFirstWindow = pWindows->Size();
        if (*pbLast && _mm256_movemask_ps(_mm256_castsi256_ps(vSame)) == 0xff)
        {
            // The chunk before's windows, eight a step: room for as many
            // more as a step may write past them.
            const uint32_t uOffset = static_cast<uint32_t>(_mm256_cvtsi256_si32(vMinMove)) << kShift;
            const size_t uiLastFirst = (*pOffsets)[static_cast<size_t>(c) - 1] & ~uScanBit;
            const size_t uiCount = uiFirstWindow - uiLastFirst;
            uint32_t* pTo = pWindows->Room(uiCount + 8);
            const uint32_t* pFrom = pTo - uiCount;
            const __m256i vOffset = _mm256_set1_epi32(static_cast<int>(uOffset));
            // The words read past the chunk before's lie in the room just
            // made; what they give lies past the chunk's windows.
            for (size_t w = 0; w < uiCount; w += 8)
                _mm256_storeu_si256(
                    reinterpret_cast<__m256i*>(pTo + w),
                    _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pFrom + w)), vOffset));
            pWindows->Extend(uiCount);
        }
        else
        {
            int aiChunkMin[8];
            int aiChunkMax[8];
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(aiChunkMin), vMin);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(aiChunkMax), vMax);
            PushIntervalWindows(aiChunkMin, aiChunkMax, iNumCorners, pWindows);
            // As AppendChunks refuses it (no chunk of corners that step
            // one node at a time comes near).
            if (pWindows->Size() - uiFirstWindow > static_cast<size_t>(KRElementCornerRuns::kMaxWindowsPerChunk))
            {
                pWindows->Truncate(uiFirstWindow);
                break;
            }
        }
        (*pOffsets)[pOffsets->Size() - 1] = static_cast<uint32_t>(uiFirstWindow);
        pOffsets->Push(static_cast<uint32_t>(pWindows->Size()));
        pubSteps[c] = bSteps ? 1 : 0;
        vLastMin = vMin;
        vLastMax = vMax;
        *pbLast = true;
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(aiMin), vLastMin);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(aiMax), vLastMax);
    return c - iFirst;
}
#endif

// PushRunWindows into room made for them: where the next window goes.
inline __attribute__((always_inline)) uint32_t* WriteRunWindows(uint32_t uFirst, uint32_t uCount, uint32_t* pTo)
{
    uint32_t k = 0;
    for (; k + 2 <= uCount; k += 2)
        *pTo++ = (uFirst + k) << KRElementCornerRuns::kGroupShift;
    if (k < uCount)
        *pTo++ = (uCount > 1 ? uFirst + uCount - 2 : uFirst) << KRElementCornerRuns::kGroupShift;
    return pTo;
}

// The windows of the union of n intervals of groups [aiMin[k], aiMax[k]]:
// sorted by their first group, joined where they overlap or touch, each
// maximal run covered as WindowWriter covers it. At most sixteen
// intervals, each of at most sixteen groups (a chunk's elements, each
// corner a group at most from the element before), so at most 256 groups:
// room for 128 windows and one per interval is made once.
void PushIntervalWindows(int* aiMin, int* aiMax, int n, KRWordStore* pWindows)
{
    for (int i = 1; i < n; ++i)
    {
        const int iLow = aiMin[i];
        const int iHigh = aiMax[i];
        int j = i;
        for (; j > 0 && aiMin[j - 1] > iLow; --j)
        {
            aiMin[j] = aiMin[j - 1];
            aiMax[j] = aiMax[j - 1];
        }
        aiMin[j] = iLow;
        aiMax[j] = iHigh;
    }
    uint32_t* const pBegin = pWindows->Room(kMaxIntervalWindows);
    uint32_t* pTo = pBegin;
    int iFirst = aiMin[0];
    int iLast = aiMax[0];
    for (int i = 1; i < n; ++i)
    {
        if (aiMin[i] <= iLast + 1)
        {
            iLast = std::max(iLast, aiMax[i]);
            continue;
        }
        pTo = WriteRunWindows(static_cast<uint32_t>(iFirst), static_cast<uint32_t>(iLast - iFirst + 1), pTo);
        iFirst = aiMin[i];
        iLast = aiMax[i];
    }
    pTo = WriteRunWindows(static_cast<uint32_t>(iFirst), static_cast<uint32_t>(iLast - iFirst + 1), pTo);
    pWindows->Extend(static_cast<size_t>(pTo - pBegin));
}

} // namespace

void KRWordStore::Reserve(size_t uiCapacity)
{
    if (uiCapacity > m_uiCapacity)
        Resize(uiCapacity);
}

void KRWordStore::Grow()
{
    Resize(m_uiCapacity + m_uiCapacity / 2 + 16);
}

void KRWordStore::Trim()
{
    if (m_uiCapacity > m_uiSize + m_uiSize / 4)
        Resize(m_uiSize);
}

void KRWordStore::Resize(size_t uiCapacity)
{
    // Unvalued room: the words are written as they are pushed.
    std::unique_ptr<uint32_t[]> pWords(uiCapacity > 0 ? new uint32_t[uiCapacity] : nullptr);
    if (m_uiSize > 0)
        std::memcpy(pWords.get(), m_pWords.get(), m_uiSize * sizeof(uint32_t));
    m_pWords = std::move(pWords);
    m_uiCapacity = uiCapacity;
}

KRElementCornerRuns::KRElementCornerRuns(const int* piStarts, int iNumElements, const int* piConn, int iNumConn,
                                         int iNumCorners)
    : KRElementCornerRuns(iNumElements, iNumConn, iNumCorners)
{
    AppendChunks(piStarts, piConn, GetNumChunksOfBlock());
}

KRElementCornerRuns::KRElementCornerRuns(int iNumElements, int iNumConn, int iNumCorners)
    : m_iNumElements(iNumElements), m_iNumConn(iNumConn), m_iNumCorners(iNumCorners)
{
    const int iNumChunks = GetNumChunksOfBlock();
    m_offsets.Reserve(static_cast<size_t>(iNumChunks) + 1);
    m_offsets.Push(0);
    m_steps.assign(static_cast<size_t>(iNumChunks), 0);
#if defined(KR_CORNER_SLOTS_WIDE)
    m_bBySlots = iNumCorners > 0 && iNumCorners <= 8 && SlotIntervalsCanBeWide();
    // A grid's chunk has a few windows per pair of corners; the room the
    // build asks for past the last window (a chunk's most and a step of
    // eight) as well, so that a grid's windows are not moved.
    m_windows.Reserve(m_bBySlots ? static_cast<size_t>(iNumChunks) * static_cast<size_t>(iNumCorners) +
                                       kMaxIntervalWindows + 8
                                 : 0);
#endif
}

void KRElementCornerRuns::AppendChunks(const int* piStarts, const int* piConn, int iEndChunk)
{
    const int iNumElements = m_iNumElements;
    const int iNumConn = m_iNumConn;
    const int iNumCorners = m_iNumCorners;
    // The scan takes elements of at most 31 corners; more are never vouched.
    const bool bCornersFit = iNumCorners > 0 && iNumCorners <= 31;
    iEndChunk = std::min(iEndChunk, GetNumChunksOfBlock());
    for (int c = GetNumChunks(); c < iEndChunk; ++c)
    {
#if defined(KR_CORNER_SLOTS_WIDE)
        if (m_bBySlots && (m_bLastIntervals || m_bLastTwoRuns || c == 0))
        {
            c += iNumCorners == 8 ? AppendMovedChunks<true>(piStarts, piConn, iNumElements, iNumConn, iNumCorners, c,
                                                            iEndChunk, m_aiLastMin, m_aiLastMax, &m_bLastIntervals,
                                                            &m_offsets, &m_windows, m_steps.data(), kScanBit)
                                  : AppendMovedChunks<false>(piStarts, piConn, iNumElements, iNumConn, iNumCorners, c,
                                                             iEndChunk, m_aiLastMin, m_aiLastMax, &m_bLastIntervals,
                                                             &m_offsets, &m_windows, m_steps.data(), kScanBit);
            if (c == iEndChunk)
                break;
        }
#endif
        const uint32_t uFirstWindow = static_cast<uint32_t>(m_windows.Size());
        const int e0 = c << kChunkShift;
        const int e1 = std::min(e0 + kChunkSize, iNumElements);
        bool bVouched = bCornersFit;
        bool bDone = false;
#if defined(KR_CORNER_SLOTS_WIDE)
        if (m_bBySlots)
        {
            int iShift = 0;
            int aiRunMin[16];
            int aiRunMax[16];
            const SlotsAnswer eAnswer =
                SlotIntervals(piStarts, e0, e1, iNumElements, piConn, iNumConn, iNumCorners, m_bLastIntervals,
                              m_aiLastMin, m_aiLastMax, &iShift, aiRunMin, aiRunMax);
            if (eAnswer == SLOTS_SHIFTED)
            {
                // Every corner's interval that of the chunk before, moved by
                // the same number of groups (the chunks along a row of a
                // grid): so are the windows, since sorting and joining the
                // intervals do not depend on where they lie.
                const size_t uiLastFirst = m_offsets[static_cast<size_t>(c) - 1] & ~kScanBit;
                const size_t uiCount = uFirstWindow - uiLastFirst;
                const uint32_t uOffset = static_cast<uint32_t>(iShift) << kGroupShift;
                // Read by index: a push may move the words.
                for (size_t w = 0; w < uiCount; ++w)
                    m_windows.Push(m_windows[uiLastFirst + w] + uOffset);
            }
            else if (eAnswer == SLOTS_TWO_RUNS)
            {
                PushIntervalWindows(aiRunMin, aiRunMax, 2 * iNumCorners, &m_windows);
            }
            else if (eAnswer == SLOTS_INTERVALS)
            {
                int aiMin[8];
                int aiMax[8];
                // All eight: a copy of a known size is inlined (the lanes
                // past the corners are not read).
                std::copy(m_aiLastMin, m_aiLastMin + 8, aiMin);
                std::copy(m_aiLastMax, m_aiLastMax + 8, aiMax);
                PushIntervalWindows(aiMin, aiMax, iNumCorners, &m_windows);
            }
            bVouched = eAnswer != SLOTS_NOT_VOUCHED;
            bDone = eAnswer != SLOTS_GROUP_BY_GROUP;
            m_bLastIntervals = eAnswer == SLOTS_INTERVALS || eAnswer == SLOTS_SHIFTED;
            m_bLastTwoRuns = eAnswer == SLOTS_TWO_RUNS;
        }
#endif
        if (bVouched && !bDone)
            bVouched = AppendGroupByGroup(piStarts, piConn, e0, e1);
        bVouched = bVouched && m_windows.Size() - uFirstWindow <= static_cast<size_t>(kMaxWindowsPerChunk);
        if (!bVouched)
        {
            m_windows.Truncate(uFirstWindow);
            m_bLastIntervals = false;
        }
        // The last entry, where the chunk's windows end, becomes the chunk's
        // own; a new one follows it.
        m_offsets[m_offsets.Size() - 1] = bVouched ? uFirstWindow : (uFirstWindow | kScanBit);
        m_offsets.Push(static_cast<uint32_t>(m_windows.Size()));
        m_steps[static_cast<size_t>(c)] = 0;
    }
    if (GetNumChunks() == GetNumChunksOfBlock())
    {
        std::vector<uint32_t>().swap(m_groups);
        std::vector<uint64_t>().swap(m_bits);
        m_windows.Trim();
    }
}

bool KRElementCornerRuns::AppendGroupByGroup(const int* piStarts, const int* piConn, int e0, int e1)
{
    const int iNumElements = m_iNumElements;
    const int iNumConn = m_iNumConn;
    const int iNumCorners = m_iNumCorners;
    if (m_groups.empty())
    {
        m_groups.resize(static_cast<size_t>(kChunkSize) * 31);
        m_bits.assign(kMaxSpanWords, 0);
    }
    size_t uiNumGroups = 0;
    uint32_t uMin = UINT32_MAX;
    uint32_t uMax = 0;
    uint32_t auPrevious[31];
    std::fill(auPrevious, auPrevious + 31, UINT32_MAX);
    bool bVouched = true;
    for (int e = e0; e < e1 && bVouched; ++e)
    {
        const int s = piStarts[e];
        const int end = e + 1 < iNumElements ? piStarts[e + 1] : iNumConn;
        if (s < 0 || end > iNumConn || end - s < iNumCorners)
            return false;
        // Corner k of the next element mostly lies in the same group as
        // corner k of this one: such repeats are left out here.
        for (int k = 0; k < iNumCorners; ++k)
        {
            const int iNode = piConn[s + k];
            bVouched = bVouched && iNode >= 0;
            const uint32_t g = static_cast<uint32_t>(iNode) >> kGroupShift;
            if (g == auPrevious[k])
                continue;
            auPrevious[k] = g;
            uMin = std::min(uMin, g);
            uMax = std::max(uMax, g);
            m_groups[uiNumGroups++] = g;
        }
    }
    if (!bVouched || uiNumGroups == 0)
        return bVouched;
    WindowWriter writer(&m_windows);
    const size_t uiNumWords = ((uMax - uMin) >> 6) + 1;
    if (uiNumWords <= kMaxSpanWords)
    {
        for (size_t i = 0; i < uiNumGroups; ++i)
            m_bits[(m_groups[i] - uMin) >> 6] |= 1ull << ((m_groups[i] - uMin) & 63u);
        for (size_t w = 0; w < uiNumWords; ++w)
        {
            for (uint64_t u = m_bits[w]; u != 0; u &= u - 1)
                writer.Add(uMin + static_cast<uint32_t>(w << 6) + static_cast<uint32_t>(__builtin_ctzll(u)));
            m_bits[w] = 0;
        }
    }
    else
    {
        std::sort(m_groups.begin(), m_groups.begin() + static_cast<std::ptrdiff_t>(uiNumGroups));
        for (size_t i = 0; i < uiNumGroups; ++i)
            if (i == 0 || m_groups[i] != m_groups[i - 1])
                writer.Add(m_groups[i]);
    }
    writer.Flush();
    return true;
}

bool KRElementCornerRuns::BytesHoldBothSides(const unsigned char* pubSides, size_t uiFirst, size_t uiEnd)
{
    KRSideBytesSummary summary;
    size_t i = uiFirst;
    for (; i + 16 <= uiEnd; i += 16)
        summary.Add16(pubSides + i);
    bool bAbove = false;
    bool bBelow = false;
    for (; i < uiEnd; ++i)
    {
        bAbove = bAbove || pubSides[i] == 1;
        bBelow = bBelow || pubSides[i] == 0;
    }
    if (bAbove && bBelow)
        return true;
    // The tail's sides joined with the pieces': a piece of the one side it
    // found repeated.
    unsigned char aubTail[16];
    std::memset(aubTail, bAbove ? 1 : (bBelow ? 0 : 2), sizeof(aubTail));
    summary.Add16(aubTail);
    return summary.HoldsBothSides();
}

uint64_t KRElementCornerRuns::MayCrossByNodesMask(int iFirst, int iEnd, const unsigned char* pubSides,
                                                  size_t uiNumSides) const
{
    const uint32_t* puOffsets = m_offsets.Data();
    const uint32_t* puWindows = m_windows.Data();
    uint64_t uMask = 0;
    // Each chunk's end is the next one's start: one offset read a chunk.
    uint32_t uNext = iFirst < iEnd ? puOffsets[iFirst] : 0;
    for (int c = iFirst; c < iEnd; ++c)
    {
        const uint32_t uThis = uNext;
        uNext = puOffsets[c + 1];
        const uint32_t* pBegin = puWindows + (uThis & ~kScanBit);
        const uint32_t* pEnd = puWindows + (uNext & ~kScanBit);
        bool bMay = false;
        if ((uThis & kScanBit) != 0)
            bMay = true;
        else if (pBegin != pEnd)
            bMay = static_cast<size_t>(pEnd[-1]) + kWindowSize > uiNumSides ||
                   WindowsHoldBothSides(pBegin, pEnd, pubSides);
        uMask |= static_cast<uint64_t>(bMay) << (c - iFirst);
    }
    return uMask;
}

bool KRElementCornerRuns::MayCrossByElementNodes(int c, const int* piStarts, int iNumConn,
                                                 const unsigned char* pubSides, size_t uiNumSides) const
{
    if (IsScanned(c))
        return true;
    const int e0 = c << kChunkShift;
    const int e1 = std::min(e0 + kChunkSize, m_iNumElements);
    const int iFirst = piStarts[e0];
    const int iEnd = e1 < m_iNumElements ? piStarts[e1] : iNumConn;
    if (iFirst < 0 || iEnd < iFirst || iEnd > iNumConn || static_cast<size_t>(iEnd) > uiNumSides)
        return true;
    return BytesHoldBothSides(pubSides, static_cast<size_t>(iFirst), static_cast<size_t>(iEnd));
}
