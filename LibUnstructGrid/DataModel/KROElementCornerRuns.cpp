#include "DataModel/KROElementCornerRuns.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace {

// Covers the runs of sorted, distinct groups with windows of two groups:
// a run of r groups starting at g gets windows at g, g + 2, ... and, for an
// odd r above 1, a last one at g + r - 2 overlapping the one before; a run
// of one group gets a window that reads the group after it too.
class WindowWriter
{
public:
    explicit WindowWriter(std::vector<uint32_t>* pWindows) : m_pWindows(pWindows) {}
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
        uint32_t k = 0;
        for (; k + 2 <= m_uCount; k += 2)
            Push(m_uFirst + k);
        if (k < m_uCount)
            Push(m_uCount > 1 ? m_uFirst + m_uCount - 2 : m_uFirst);
        m_uCount = 0;
    }

private:
    void Push(uint32_t g) { m_pWindows->push_back(g << KRElementCornerRuns::kGroupShift); }

    std::vector<uint32_t>* m_pWindows;
    uint32_t m_uFirst = 0;
    uint32_t m_uCount = 0;
};

// The words of the bit set that marks a chunk's groups over their span:
// the groups of a chunk mostly lie within a few layers of the numbering, so
// marking them and reading the set back in order costs a pass over the
// groups and the span's words instead of a sort. Wider spans are sorted.
constexpr size_t kMaxSpanWords = 1024;

} // namespace

KRElementCornerRuns::KRElementCornerRuns(const int* piStarts, int iNumElements, const int* piConn, int iNumConn,
                                         int iNumCorners)
    : m_iNumElements(iNumElements), m_iNumConn(iNumConn), m_iNumCorners(iNumCorners)
{
    const int iNumChunks = iNumElements > 0 ? ((iNumElements - 1) >> kChunkShift) + 1 : 0;
    m_offsets.reserve(static_cast<size_t>(iNumChunks) + 1);
    // The scan takes elements of at most 31 corners; more are never vouched.
    const bool bCornersFit = iNumCorners > 0 && iNumCorners <= 31;
    std::vector<uint32_t> groups(static_cast<size_t>(kChunkSize) * 31);
    std::vector<uint64_t> bits(kMaxSpanWords, 0);
    for (int c = 0; c < iNumChunks; ++c)
    {
        const uint32_t uFirstWindow = static_cast<uint32_t>(m_windows.size());
        const int e0 = c << kChunkShift;
        const int e1 = std::min(e0 + kChunkSize, iNumElements);
        size_t uiNumGroups = 0;
        uint32_t uMin = UINT32_MAX;
        uint32_t uMax = 0;
        bool bVouched = bCornersFit;
        uint32_t auPrevious[31];
        std::fill(auPrevious, auPrevious + 31, UINT32_MAX);
        for (int e = e0; e < e1 && bVouched; ++e)
        {
            const int s = piStarts[e];
            const int end = e + 1 < iNumElements ? piStarts[e + 1] : iNumConn;
            if (s < 0 || end > iNumConn || end - s < iNumCorners)
            {
                bVouched = false;
                break;
            }
            // Corner k of the next element mostly lies in the same group
            // as corner k of this one: such repeats are left out here.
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
                groups[uiNumGroups++] = g;
            }
        }
        if (bVouched && uiNumGroups > 0)
        {
            WindowWriter writer(&m_windows);
            const size_t uiNumWords = ((uMax - uMin) >> 6) + 1;
            if (uiNumWords <= kMaxSpanWords)
            {
                for (size_t i = 0; i < uiNumGroups; ++i)
                    bits[(groups[i] - uMin) >> 6] |= 1ull << ((groups[i] - uMin) & 63u);
                for (size_t w = 0; w < uiNumWords; ++w)
                {
                    for (uint64_t u = bits[w]; u != 0; u &= u - 1)
                        writer.Add(uMin + static_cast<uint32_t>(w << 6) + static_cast<uint32_t>(__builtin_ctzll(u)));
                    bits[w] = 0;
                }
            }
            else
            {
                std::sort(groups.begin(), groups.begin() + static_cast<std::ptrdiff_t>(uiNumGroups));
                for (size_t i = 0; i < uiNumGroups; ++i)
                    if (i == 0 || groups[i] != groups[i - 1])
                        writer.Add(groups[i]);
            }
            writer.Flush();
            bVouched = m_windows.size() - uFirstWindow <= static_cast<size_t>(kMaxWindowsPerChunk);
        }
        if (!bVouched)
            m_windows.resize(uFirstWindow);
        m_offsets.push_back(bVouched ? uFirstWindow : (uFirstWindow | kScanBit));
    }
    m_offsets.push_back(static_cast<uint32_t>(m_windows.size()));
    m_windows.shrink_to_fit();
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
