// The outer surfaces of an element block (the surfaces the neighbour table
// leaves without a neighbour) found without that table, which holds four
// bytes per element face and takes as much again to build, for a surface
// that in a solid mesh is a few percent of the faces.
//
// Strategy: every face holding a node lies in an element that lists it, so
// once the walk in element order has passed the last element listing some
// node of a face, every face equal to it has been met. Of a face's nodes the
// one whose last element comes first leads the face (the smallest such node
// on a tie), and equal faces have the same lead. A pass over the
// connectivity notes each node's last element; the walk then sends every
// face whose lead is listed again later to the lead's last element, and at
// each element gathers what was sent to it with its own faces whose lead it
// lists last: these are whole groups of equal faces, none of which can come
// later. In a mesh numbered as meshers number it a face's lead is last
// listed by the face's second element (or, for an outer face, by its own),
// so an interior face is sent once, a layer of elements ahead, and met
// there by its partner, and an outer face is decided where it stands. What
// is sent waits in a ring of small boxes, one per element ahead, written and
// read in the walk's order: the pass streams through memory instead of
// probing a table at random (such a pass is bound by memory latency, not by
// comparisons), and holds a layer of elements' faces, not the mesh's. A face
// sent further than the ring reaches, or to a full box, waits in a heap. In
// a block of one type the ring holds eight bytes a face (a print of its key
// and where it comes from), the key taken again from the connectivity when
// a print matches: the boxes of a layer then stay in the nearer caches, and
// the faces of a hexahedron get their keys side by side in vector lanes.
//
// Each group gets the answer the table's pairing gives its faces
// (KRODataFEMElementsTopology.cpp: the newest face pairs with every later
// one of another element and, once paired, with all the rest): when all its
// faces belong to one element they all stay unpaired, otherwise the faces
// of its last element but the last one do. Faces of up to four nodes are
// compared by their sorted nodes; larger faces keep their four smallest
// nodes and a sum of a mix of all their nodes, and are compared node by node
// when those match.
//
// Surfaces the table never buckets (those of elements that are not volumes,
// faces of no nodes, and elements whose node list does not fit their type)
// are outer surfaces too. The found surfaces are sorted into element and
// surface order at the end: the lists are exactly the table's.
//
// A large block is walked in a few contiguous ranges of elements side by
// side. The pass noting each node's last element runs per range, each range
// writing the nodes of an interval of its own and keeping its listings of
// the others (in a mesh numbered as meshers number it, the layer of nodes
// its neighbour range lists too) for the calling thread; it also notes the
// nodes that one range's elements alone list. Every face of a group lists
// all its nodes, so when one of them is a range's alone, the whole group
// lies in that range and is settled by its walk as above; otherwise none is,
// and each range leaves its copies to the seams (in a numbered mesh a layer
// of faces at each), settled after the walks by the same rule over the
// groups of equal faces, in running order. A split that leaves too much to
// the seams (a badly numbered mesh) gives way to the walk on one thread:
// the lists are the same either way.
//
// Blocks the walk cannot serve (node indices negative or far beyond the
// connectivity's size, which only a forged block has) get the lists from the
// neighbour table, built and dropped again.

#include "DataModel/KRODataFEMElements.h"

#include "DataModel/KRODataFEMElementsOuterFaces.h"
#include "DataModel/KROFaceNodeKeys.h"
#include "Foundation/KROProcessCores.h"
#include "Foundation/KROScratchAllocator.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KR_OUTER_KEYS_WIDE 1
#endif

namespace {

// Room for the nodes of the largest face (a polyhedron face lists up to 255).
constexpr int kOuterMaxFaceNodes = 256;

// What a range's walk grows (the walk may run on a helper thread).
template <class T>
using OuterVector = std::vector<T, KRScratchAllocator<T>>;
using OuterList = OuterVector<uint64_t>;

bool IsOuterSearchVolumeType(KRFEMElementType type)
{
    return KRFEMIsValidElementType(type) && KRFEM_ELEMENT_DESCRIPTIONS[type].bVolume;
}

// A face on its way: its key (the four smallest nodes, -1 past a face's
// count; for larger faces also the high half of the mixed node sum), its
// node count, its element and surface.
struct OuterFace
{
    int aiNodes[4];
    uint32_t uiMix;
    int iElement;
    unsigned char ubSurface;
    unsigned char ubNumNodes;
};

} // namespace

// One range of a walk split over threads, and what its walk found.
struct KROuterWalkRange
{
    // Batches in which the deferred faces are counted in all ranges, and
    // elements between looks at the count.
    static constexpr size_t kCountedAtOnce = 256;
    static constexpr int kLookEvery = 4096;

    int iFirst = 0;
    int iEnd = 0;
    unsigned char ubRange = 0;
    // Per node, the range whose elements alone list it (another value when
    // none does); null when the walk is not split, every group then being
    // the range's own.
    const unsigned char* pubHome = nullptr;
    // The faces no node of which this range's elements alone list (other
    // ranges may hold equal faces), in running order, for the seams.
    OuterList deferred;
    OuterList outer;
    bool bElementNodesMatchTypes = true;
    // The faces all ranges have deferred (counted a batch at a time), and
    // the count past which the split gives way.
    std::atomic<size_t>* puiDeferredInAll = nullptr;
    size_t uiDeferredBound = 0;
    size_t uiUncounted = 0;
    bool bGaveUp = false;

    // A deferred face: the high bits of its print (they choose who settles
    // it) over its element and surface.
    static constexpr int kPrintShift = 39;
    void Defer(uint32_t uiPrint, int iElement, int iSurface)
    {
        if (++uiUncounted == kCountedAtOnce)
            Count();
        deferred.push_back(static_cast<uint64_t>(uiPrint >> 7) << kPrintShift |
                           static_cast<uint64_t>(static_cast<uint32_t>(iElement)) << 8 |
                           static_cast<unsigned char>(iSurface));
    }
    void Count()
    {
        if (puiDeferredInAll && uiUncounted > 0)
            bGaveUp = bGaveUp ||
                      puiDeferredInAll->fetch_add(uiUncounted, std::memory_order_relaxed) + uiUncounted > uiDeferredBound;
        uiUncounted = 0;
    }
    // Whether the walk stops before element e: this range or another has
    // deferred past the bound (looked at now and then).
    bool GivesUp(int e)
    {
        if (!bGaveUp && e % kLookEvery == 0 && puiDeferredInAll)
            bGaveUp = puiDeferredInAll->load(std::memory_order_relaxed) > uiDeferredBound;
        return bGaveUp;
    }
};

namespace {

// Without branches: the settling compares every face with every other.
inline bool OuterSameKey(const OuterFace& a, const OuterFace& b)
{
    const uint32_t uiDiffers = static_cast<uint32_t>(a.aiNodes[0] ^ b.aiNodes[0]) |
                               static_cast<uint32_t>(a.aiNodes[1] ^ b.aiNodes[1]) |
                               static_cast<uint32_t>(a.aiNodes[2] ^ b.aiNodes[2]) |
                               static_cast<uint32_t>(a.aiNodes[3] ^ b.aiNodes[3]) | (a.uiMix ^ b.uiMix) |
                               static_cast<uint32_t>(a.ubNumNodes ^ b.ubNumNodes);
    return uiDiffers == 0;
}

bool OuterKeyBefore(const OuterFace& a, const OuterFace& b)
{
    if (a.ubNumNodes != b.ubNumNodes)
        return a.ubNumNodes < b.ubNumNodes;
    if (a.uiMix != b.uiMix)
        return a.uiMix < b.uiMix;
    for (int k = 0; k < 4; ++k)
        if (a.aiNodes[k] != b.aiNodes[k])
            return a.aiNodes[k] < b.aiNodes[k];
    return false;
}

inline void OuterOrder(int& a, int& b)
{
    const int lo = std::min(a, b);
    b = std::max(a, b);
    a = lo;
}

// A print of the sorted nodes of a face of up to four nodes: equal faces
// have equal prints, so most faces that differ are told apart by one
// compare.
inline uint32_t OuterPrint(const int* piNodes)
{
    return static_cast<uint32_t>(piNodes[0]) * 0x9E3779B1u + static_cast<uint32_t>(piNodes[1]) * 0x85EBCA77u +
           static_cast<uint32_t>(piNodes[2]) * 0xC2B2AE3Du + static_cast<uint32_t>(piNodes[3]) * 0x27D4EB2Fu;
}

// The sorted nodes, and their print, of a face of N (3 or 4) nodes.
template <int N>
inline void OuterSmallKey(const int* piNodes, const unsigned char* pubLocal, OuterFace* pFace)
{
    int a = piNodes[pubLocal[0]];
    int b = piNodes[pubLocal[1]];
    int c = piNodes[pubLocal[2]];
    int d = N == 4 ? piNodes[pubLocal[3 % N]] : INT_MAX;
    OuterOrder(a, b);
    OuterOrder(c, d);
    OuterOrder(a, c);
    OuterOrder(b, d);
    OuterOrder(b, c);
    pFace->aiNodes[0] = a;
    pFace->aiNodes[1] = b;
    pFace->aiNodes[2] = c;
    pFace->aiNodes[3] = N == 4 ? d : -1;
    pFace->uiMix = OuterPrint(pFace->aiNodes);
}


// The keys of the six quadrilateral faces of a hexahedron, all at once: one
// face a lane (lanes 6 and 7 repeat face 0 and are not used). aiKey[s] the
// sorted corner nodes of face s, auiPrint[s] their print (OuterPrint),
// aiTo[s] the last element of the face's lead (the smallest of its nodes'
// last elements).
struct OuterHexKeys
{
    int aiKey[8][4];
    uint32_t auiPrint[8];
    int aiTo[8];
};

#if defined(KR_OUTER_KEYS_WIDE)
bool OuterKeysCanBeWide()
{
    static const bool s_bCan = __builtin_cpu_supports("avx2");
    return s_bCan;
}

__attribute__((target("avx2"), always_inline)) inline void OuterOrderWide(__m256i& a, __m256i& b)
{
    const __m256i lo = _mm256_min_epi32(a, b);
    b = _mm256_max_epi32(a, b);
    a = lo;
}

// From the element's first eight nodes (all present, each indexing piLast)
// and aiLocal[k][s], face s's k-th local corner (s < 8, k < 4).
__attribute__((target("avx2"))) void OuterHexKeysWide(const int* piNodes, const int* piLast,
                                                      const int (*aiLocal)[8], OuterHexKeys* pKeys)
{
    const __m256i nodes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(piNodes));
    // Eight loads, not a gather: a gather of eight lanes costs more than
    // them on some processors.
    const __m256i last = _mm256_setr_epi32(piLast[piNodes[0]], piLast[piNodes[1]], piLast[piNodes[2]],
                                           piLast[piNodes[3]], piLast[piNodes[4]], piLast[piNodes[5]],
                                           piLast[piNodes[6]], piLast[piNodes[7]]);
    const __m256i local[4] = {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(aiLocal[0])),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aiLocal[1])),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aiLocal[2])),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aiLocal[3]))};
    __m256i corner[4] = {
            _mm256_permutevar8x32_epi32(nodes, local[0]), _mm256_permutevar8x32_epi32(nodes, local[1]),
            _mm256_permutevar8x32_epi32(nodes, local[2]), _mm256_permutevar8x32_epi32(nodes, local[3])};
    const __m256i to = _mm256_min_epi32(
            _mm256_min_epi32(_mm256_permutevar8x32_epi32(last, local[0]), _mm256_permutevar8x32_epi32(last, local[1])),
            _mm256_min_epi32(_mm256_permutevar8x32_epi32(last, local[2]), _mm256_permutevar8x32_epi32(last, local[3])));
    // The network of OuterSmallKey<4>, a face a lane.
    OuterOrderWide(corner[0], corner[1]);
    OuterOrderWide(corner[2], corner[3]);
    OuterOrderWide(corner[0], corner[2]);
    OuterOrderWide(corner[1], corner[3]);
    OuterOrderWide(corner[1], corner[2]);
    const __m256i print = _mm256_add_epi32(
            _mm256_add_epi32(_mm256_mullo_epi32(corner[0], _mm256_set1_epi32(static_cast<int>(0x9E3779B1u))),
                             _mm256_mullo_epi32(corner[1], _mm256_set1_epi32(static_cast<int>(0x85EBCA77u)))),
            _mm256_add_epi32(_mm256_mullo_epi32(corner[2], _mm256_set1_epi32(static_cast<int>(0xC2B2AE3Du))),
                             _mm256_mullo_epi32(corner[3], _mm256_set1_epi32(static_cast<int>(0x27D4EB2Fu)))));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pKeys->auiPrint), print);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pKeys->aiTo), to);
    // Lanes to rows: a 4 x 4 transpose in each half (faces 0-3 low, 4-7
    // high).
    const __m256i ab0 = _mm256_unpacklo_epi32(corner[0], corner[1]);
    const __m256i ab1 = _mm256_unpackhi_epi32(corner[0], corner[1]);
    const __m256i cd0 = _mm256_unpacklo_epi32(corner[2], corner[3]);
    const __m256i cd1 = _mm256_unpackhi_epi32(corner[2], corner[3]);
    const __m256i rows[4] = {_mm256_unpacklo_epi64(ab0, cd0), _mm256_unpackhi_epi64(ab0, cd0),
                             _mm256_unpacklo_epi64(ab1, cd1), _mm256_unpackhi_epi64(ab1, cd1)};
    for (int r = 0; r < 4; ++r)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pKeys->aiKey[r]), _mm256_castsi256_si128(rows[r]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pKeys->aiKey[r + 4]), _mm256_extracti128_si256(rows[r], 1));
    }
}

// The smallest and the largest of n values, eight a step.
__attribute__((target("avx2"))) void OuterRangeWide(const int* piValues, int n, int* piSmallest, int* piLargest)
{
    __m256i smallest = _mm256_set1_epi32(*piSmallest);
    __m256i largest = _mm256_set1_epi32(*piLargest);
    int i = 0;
    for (; n - i >= 8; i += 8)
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(piValues + i));
        smallest = _mm256_min_epi32(smallest, v);
        largest = _mm256_max_epi32(largest, v);
    }
    int aiSmallest[8];
    int aiLargest[8];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(aiSmallest), smallest);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(aiLargest), largest);
    for (int k = 0; k < 8; ++k)
    {
        *piSmallest = std::min(*piSmallest, aiSmallest[k]);
        *piLargest = std::max(*piLargest, aiLargest[k]);
    }
    for (; i < n; ++i)
    {
        *piSmallest = std::min(*piSmallest, piValues[i]);
        *piLargest = std::max(*piLargest, piValues[i]);
    }
}
#endif

// [*piSmallest, *piLargest] widened to hold n values.
void OuterRange(const int* piValues, int n, int* piSmallest, int* piLargest)
{
#if defined(KR_OUTER_KEYS_WIDE)
    if (OuterKeysCanBeWide())
        return OuterRangeWide(piValues, n, piSmallest, piLargest);
#endif
    for (int i = 0; i < n; ++i)
    {
        *piSmallest = std::min(*piSmallest, piValues[i]);
        *piLargest = std::max(*piLargest, piValues[i]);
    }
}

// The key of a face (its nodes piNodes[pubLocal[k]]) into face, its sorted
// nodes into piSorted (room for 256) when it has more than four.
inline void OuterKey(const int* piNodes, const unsigned char* pubLocal, int iNumNodes, OuterFace* pFace,
                     int* piSorted)
{
    if (iNumNodes == 4)
        return OuterSmallKey<4>(piNodes, pubLocal, pFace);
    if (iNumNodes == 3)
        return OuterSmallKey<3>(piNodes, pubLocal, pFace);
    KRFaceNodeKeys::SortedFaceNodes(piNodes, pubLocal, iNumNodes, piSorted);
    for (int k = 0; k < 4; ++k)
        pFace->aiNodes[k] = k < iNumNodes ? piSorted[k] : -1;
    if (iNumNodes < 3)
    {
        pFace->uiMix = OuterPrint(pFace->aiNodes);
        return;
    }
    uint64_t uiSum = 0;
    for (int k = 0; k < iNumNodes; ++k)
        uiSum += KRFaceNodeKeys::MixNode(piSorted[k]);
    pFace->uiMix = static_cast<uint32_t>(uiSum >> 32);
}

uint64_t OuterFaceCode(int iElement, int iSurface)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(iElement)) << 8) | static_cast<unsigned char>(iSurface);
}

bool OuterRunningBefore(const OuterFace& a, const OuterFace& b)
{
    return a.iElement != b.iElement ? a.iElement < b.iElement : a.ubSurface < b.ubSurface;
}

// Appends the unpaired faces of one group (faces[group[k]], in running
// order): all when they belong to one element, else those of its last
// element but the last one.
template <class Faces>
void OuterCloseGroup(const Faces& faces, const std::vector<size_t>& group, OuterList* pOuter)
{
    const int iLast = faces[group.back()].iElement;
    const bool bOneElement = faces[group.front()].iElement == iLast;
    for (size_t k = 0; k < group.size(); ++k)
    {
        const OuterFace& face = faces[group[k]];
        if (bOneElement || (face.iElement == iLast && k + 1 < group.size()))
            pOuter->push_back(OuterFaceCode(face.iElement, face.ubSurface));
    }
}

// Splits faces uiFirst .. uiEnd - 1, in running order, into groups of
// equal faces (same(a, b) given equal keys) by comparing each with the
// rest, and closes each.
template <class Faces, class Same>
void OuterGatherGroups(const Faces& faces, size_t uiFirst, size_t uiEnd, Same& same, std::vector<size_t>* pGroup,
                       std::vector<unsigned char>* pTaken, OuterList* pOuter)
{
    std::vector<unsigned char>& taken = *pTaken;
    taken.assign(uiEnd - uiFirst, 0);
    for (size_t i = uiFirst; i < uiEnd; ++i)
    {
        if (taken[i - uiFirst])
            continue;
        pGroup->assign(1, i);
        for (size_t j = i + 1; j < uiEnd; ++j)
            if (!taken[j - uiFirst] && OuterSameKey(faces[i], faces[j]) && same(faces[i], faces[j]))
            {
                taken[j - uiFirst] = 1;
                pGroup->push_back(j);
            }
        OuterCloseGroup(faces, *pGroup, pOuter);
    }
}

// Closes the groups of faces sorted by key, those of equal keys in running
// order.
template <class Faces, class Same>
void OuterCloseSortedGroups(const Faces& faces, Same same, std::vector<size_t>* pGroup, OuterList* pOuter)
{
    std::vector<unsigned char> taken;
    const size_t n = faces.size();
    for (size_t i = 0; i < n;)
    {
        size_t uiEnd = i + 1;
        while (uiEnd < n && OuterSameKey(faces[i], faces[uiEnd]))
            ++uiEnd;
        OuterGatherGroups(faces, i, uiEnd, same, pGroup, &taken, pOuter);
        i = uiEnd;
    }
}

// Splits faces gathered at an element, in running order, into groups of
// equal faces (same(a, b) given equal keys) and closes each: few by
// comparing each with the rest, many after a stable sort by key.
template <class Same>
void OuterCloseGroups(std::vector<OuterFace>& faces, Same same, std::vector<size_t>* pGroup, OuterList* pOuter)
{
    if (faces.size() <= 64)
    {
        std::vector<unsigned char> taken;
        OuterGatherGroups(faces, 0, faces.size(), same, pGroup, &taken, pOuter);
        return;
    }
    std::stable_sort(faces.begin(), faces.end(), OuterKeyBefore);
    OuterCloseSortedGroups(faces, same, pGroup, pOuter);
}

// Both stores of sent faces keep a ring of boxes, one box per element ahead.
// 2^17 boxes hold a layer of a 360^3-cell block; farther faces, rare in a
// numbered mesh, wait elsewhere.
constexpr size_t kOuterRingFirstBoxes = 1024;
constexpr size_t kOuterRingMaxBoxes = size_t(1) << 17;

// The ring grown to reach past uiDistance (to at most kOuterRingMaxBoxes
// boxes), the boxes waiting for elements iNow .. iNow + the old reach moved
// to their places in the larger ring by moveBox(old box, new box, count).
// The new mask.
template <class MoveBox>
size_t GrowOuterRing(OuterVector<unsigned char>& counts, size_t uiMask, size_t uiDistance, int iNow,
                     const MoveBox& moveBox)
{
    size_t uiBoxes = counts.size();
    while (uiBoxes <= uiDistance && uiBoxes < kOuterRingMaxBoxes)
        uiBoxes *= 2;
    OuterVector<unsigned char> grown(uiBoxes, 0);
    const size_t uiNewMask = uiBoxes - 1;
    moveBox.Resize(uiBoxes);
    for (size_t b = 0; b < counts.size(); ++b)
    {
        if (!counts[b])
            continue;
        const size_t uiTo = static_cast<size_t>(iNow) + ((b - static_cast<size_t>(iNow)) & uiMask);
        moveBox(b, uiTo & uiNewMask, counts[b]);
        grown[uiTo & uiNewMask] = counts[b];
    }
    counts.swap(grown);
    moveBox.Commit();
    return uiNewMask;
}

// Where sent faces wait for their element: a ring of boxes of kBox faces,
// one box per element ahead, and a heap (by element) for the rest.
class OuterMail
{
public:
    static constexpr int kBox = 4;

    OuterMail() : m_counts(kFirstBoxes, 0), m_faces(kFirstBoxes * kBox), m_uiMask(kFirstBoxes - 1) {}

    // Room for a face sent from element iNow to element iTo, filled in by
    // the caller before Sent: a place in the box, or one that Sent moves
    // to the heap. The ring grows to reach as far as faces are sent.
    OuterFace* Room(int iTo, int iNow)
    {
        if (static_cast<size_t>(iTo - iNow) > m_uiMask && m_counts.size() < kMaxBoxes)
            Grow(static_cast<size_t>(iTo - iNow), iNow);
        const size_t uiBox = static_cast<size_t>(iTo) & m_uiMask;
        m_bPending = static_cast<size_t>(iTo - iNow) > m_uiMask || m_counts[uiBox] >= kBox;
        return m_bPending ? &m_pending : &m_faces[uiBox * kBox + m_counts[uiBox]++];
    }
    void Sent(int iTo)
    {
        if (!m_bPending)
            return;
        m_heap.push_back(Waiting{iTo, m_pending});
        std::push_heap(m_heap.begin(), m_heap.end(), Later);
    }

    bool HeapHolds(int e) const { return !m_heap.empty() && m_heap.front().iTo == e; }

    // Whether faces wait for element e (in its box or in the heap).
    bool Holds(int e) const { return m_counts[static_cast<size_t>(e) & m_uiMask] != 0 || HeapHolds(e); }
    // A face sent from iNow to iTo that its box cannot take: the ring grows
    // to reach it, else it waits in the heap.
    void Far(int iTo, int iNow, const OuterFace& face)
    {
        OuterFace* pRoom = Room(iTo, iNow);
        *pRoom = face;
        Sent(iTo);
    }

    // Appends what was sent to element e, and forgets it; true when some
    // came from the heap (they then need not follow the box's in running
    // order).
    bool Collect(int e, std::vector<OuterFace>* pFaces)
    {
        const size_t uiBox = static_cast<size_t>(e) & m_uiMask;
        pFaces->insert(pFaces->end(), m_faces.begin() + static_cast<std::ptrdiff_t>(uiBox * kBox),
                       m_faces.begin() + static_cast<std::ptrdiff_t>(uiBox * kBox + m_counts[uiBox]));
        m_counts[uiBox] = 0;
        bool bHeap = false;
        while (!m_heap.empty() && m_heap.front().iTo == e)
        {
            pFaces->push_back(m_heap.front().face);
            std::pop_heap(m_heap.begin(), m_heap.end(), Later);
            m_heap.pop_back();
            bHeap = true;
        }
        return bHeap;
    }

    // Settles element e's groups in place when they are the common ones:
    // each of its closing faces (keys of at most four nodes, equal keys
    // being equal faces) meets at most one face sent to it, and no two of
    // those or of the closing faces are equal, and the heap has none for it.
    // A met pair is paired and every other face stays unpaired. False, with
    // nothing done, otherwise.
    bool Settle(int e, const OuterFace* pClosing, int iNumClosing, OuterList* pOuter,
                bool bCheckSizes = false)
    {
        if (HeapHolds(e))
            return false;
        const size_t uiBox = static_cast<size_t>(e) & m_uiMask;
        const int iNumSent = m_counts[uiBox];
        const OuterFace* pSent = &m_faces[uiBox * kBox];
        for (int i = 0; bCheckSizes && i < iNumSent; ++i)
            if (pSent[i].ubNumNodes > 4)
                return false;
        // Which sent faces each closing face meets; the prints pick the
        // candidates, the keys decide.
        bool bDuplicates = false;
        for (int i = 0; i < iNumSent; ++i)
            for (int j = i + 1; j < iNumSent; ++j)
                if (pSent[i].uiMix == pSent[j].uiMix)
                    bDuplicates |= OuterSameKey(pSent[i], pSent[j]);
        unsigned int uiMet = 0;
        unsigned int uiAlone = 0;
        for (int c = 0; c < iNumClosing; ++c)
        {
            unsigned int uiMeets = 0;
            for (int j = 0; j < iNumSent; ++j)
                uiMeets |= static_cast<unsigned int>(pClosing[c].uiMix == pSent[j].uiMix) << j;
            for (unsigned int uiCandidates = uiMeets; uiCandidates; uiCandidates &= uiCandidates - 1)
            {
                const int j = __builtin_ctz(uiCandidates);
                if (!OuterSameKey(pClosing[c], pSent[j]))
                    uiMeets &= ~(1u << j);
            }
            // More than one, or one met already: not the common case.
            bDuplicates |= (uiMeets & (uiMeets - 1)) != 0 || (uiMeets & uiMet) != 0;
            uiMet |= uiMeets;
            uiAlone |= static_cast<unsigned int>(uiMeets == 0) << c;
        }
        // Two closing faces that meet nothing may still be equal.
        for (int c = 0; c < iNumClosing; ++c)
            for (int k = 0; k < c; ++k)
                if ((uiAlone >> c) & (uiAlone >> k) & 1 && pClosing[c].uiMix == pClosing[k].uiMix)
                    bDuplicates |= OuterSameKey(pClosing[c], pClosing[k]);
        if (bDuplicates)
            return false;
        for (int c = 0; c < iNumClosing; ++c)
            if ((uiAlone >> c) & 1)
                pOuter->push_back(OuterFaceCode(pClosing[c].iElement, pClosing[c].ubSurface));
        for (int j = 0; j < iNumSent; ++j)
            if (!((uiMet >> j) & 1))
                pOuter->push_back(OuterFaceCode(pSent[j].iElement, pSent[j].ubSurface));
        m_counts[uiBox] = 0;
        return true;
    }

private:
    static constexpr size_t kFirstBoxes = kOuterRingFirstBoxes;
    static constexpr size_t kMaxBoxes = kOuterRingMaxBoxes;

    // The faces a box holds, moved into the grown ring.
    struct MoveFaces
    {
        OuterVector<OuterFace>& faces;
        mutable OuterVector<OuterFace> grown;
        void Resize(size_t uiBoxes) const { grown.resize(uiBoxes * kBox); }
        void operator()(size_t uiFrom, size_t uiTo, unsigned char ubCount) const
        {
            std::copy(faces.begin() + static_cast<std::ptrdiff_t>(uiFrom * kBox),
                      faces.begin() + static_cast<std::ptrdiff_t>(uiFrom * kBox + ubCount),
                      grown.begin() + static_cast<std::ptrdiff_t>(uiTo * kBox));
        }
        void Commit() const { faces.swap(grown); }
    };

    // A ring reaching past uiDistance, the faces waiting (for elements
    // iNow .. iNow + the old reach) moved into it; the heap keeps the rest.
    void Grow(size_t uiDistance, int iNow)
    {
        m_uiMask = GrowOuterRing(m_counts, m_uiMask, uiDistance, iNow, MoveFaces{m_faces, {}});
    }
    struct Waiting
    {
        int iTo;
        OuterFace face;
    };
    static bool Later(const Waiting& a, const Waiting& b) { return a.iTo > b.iTo; }

    OuterVector<unsigned char> m_counts;
    OuterVector<OuterFace> m_faces;
    OuterVector<Waiting> m_heap;
    size_t m_uiMask = 0;
    OuterFace m_pending{};
    bool m_bPending = false;
};


// Faces sent ahead by the walk over a block of one table type, in eight
// bytes each: the face's print and its element << 3 | surface. A box (four
// faces, 32 bytes) is a quarter of what full records take, so a layer of
// elements' sends stays in the nearer caches; the key of a sent face is
// taken again from the connectivity when a print matches. A face that the
// ring cannot take goes to the full mail.
class OuterCompactRing
{
public:
    static constexpr int kBox = 4;
    // Element indices that fit beside a surface in a code.
    static constexpr int kMaxElements = 1 << 28;

    struct Box
    {
        uint32_t auiPrint[kBox];
        uint32_t auiCode[kBox];
    };

    OuterCompactRing() : m_counts(kFirstBoxes, 0), m_boxes(kFirstBoxes), m_uiMask(kFirstBoxes - 1) {}

    static uint32_t Code(int iElement, int iSurface)
    {
        return static_cast<uint32_t>(iElement) << 3 | static_cast<uint32_t>(iSurface);
    }

    // Puts a face sent from element iNow to element iTo; false when its box
    // is full or beyond the ring's largest reach.
    bool Put(int iTo, int iNow, uint32_t uiPrint, uint32_t uiCode)
    {
        const size_t uiDistance = static_cast<size_t>(iTo - iNow);
        if (uiDistance > m_uiMask && m_counts.size() < kMaxBoxes)
            Grow(uiDistance, iNow);
        // Even the largest ring may not reach.
        if (uiDistance > m_uiMask)
            return false;
        const size_t uiBox = static_cast<size_t>(iTo) & m_uiMask;
        unsigned char& ubCount = m_counts[uiBox];
        if (ubCount >= kBox)
            return false;
        m_boxes[uiBox].auiPrint[ubCount] = uiPrint;
        m_boxes[uiBox].auiCode[ubCount] = uiCode;
        ++ubCount;
        return true;
    }

    void Prefetch(int e) const
    {
        const size_t uiBox = static_cast<size_t>(e) & m_uiMask;
        __builtin_prefetch(&m_boxes[uiBox]);
        __builtin_prefetch(&m_counts[uiBox]);
    }

    // The faces sent to element e (count and box), valid until the next Put.
    int Count(int e) const { return m_counts[static_cast<size_t>(e) & m_uiMask]; }
    const Box& BoxOf(int e) const { return m_boxes[static_cast<size_t>(e) & m_uiMask]; }
    void Clear(int e) { m_counts[static_cast<size_t>(e) & m_uiMask] = 0; }

private:
    static constexpr size_t kFirstBoxes = kOuterRingFirstBoxes;
    static constexpr size_t kMaxBoxes = kOuterRingMaxBoxes;

    // A box, moved whole into the grown ring.
    struct MoveBoxes
    {
        OuterVector<Box>& boxes;
        mutable OuterVector<Box> grown;
        void Resize(size_t uiBoxes) const { grown.resize(uiBoxes); }
        void operator()(size_t uiFrom, size_t uiTo, unsigned char) const { grown[uiTo] = boxes[uiFrom]; }
        void Commit() const { boxes.swap(grown); }
    };

    // A ring reaching past uiDistance, the faces waiting (for elements
    // iNow .. iNow + the old reach) moved into it.
    void Grow(size_t uiDistance, int iNow)
    {
        m_uiMask = GrowOuterRing(m_counts, m_uiMask, uiDistance, iNow, MoveBoxes{m_boxes, {}});
    }

    OuterVector<unsigned char> m_counts;
    OuterVector<Box> m_boxes;
    size_t m_uiMask = 0;
};

// Settles element e's groups in place when they are the common ones, as
// OuterMail::Settle does for its boxes: no two faces sent to e have
// the same print, each closing face meets at most one of them (prints pick
// the candidates, the sent face's key taken again decides), no two closing
// faces that meet nothing are equal. A met pair is paired and every other
// face stays unpaired. False, with nothing done, otherwise.
template <class SentFace>
bool OuterSettleCompact(OuterCompactRing& ring, int e, const OuterFace* pClosing, int iNumClosing,
                        const SentFace& sentFace, OuterList* pOuter)
{
    const int iNumSent = ring.Count(e);
    const OuterCompactRing::Box& box = ring.BoxOf(e);
    for (int i = 0; i < iNumSent; ++i)
        for (int j = i + 1; j < iNumSent; ++j)
            if (box.auiPrint[i] == box.auiPrint[j])
                return false;
    unsigned int uiMet = 0;
    unsigned int uiAlone = 0;
    OuterFace sent;
    for (int c = 0; c < iNumClosing; ++c)
    {
        unsigned int uiMeets = 0;
        for (int j = 0; j < iNumSent; ++j)
            if (pClosing[c].uiMix == box.auiPrint[j])
            {
                sentFace(box.auiCode[j], &sent);
                uiMeets |= static_cast<unsigned int>(OuterSameKey(pClosing[c], sent)) << j;
            }
        // With prints apart, at most one meets; one met already is not the
        // common case.
        if ((uiMeets & uiMet) != 0)
            return false;
        uiMet |= uiMeets;
        uiAlone |= static_cast<unsigned int>(uiMeets == 0) << c;
    }
    // Two closing faces that meet nothing may still be equal.
    if (uiAlone & (uiAlone - 1))
        for (int c = 0; c < iNumClosing; ++c)
            for (int k = 0; k < c; ++k)
                if ((uiAlone >> c) & (uiAlone >> k) & 1 && pClosing[c].uiMix == pClosing[k].uiMix &&
                    OuterSameKey(pClosing[c], pClosing[k]))
                    return false;
    for (unsigned int uiFace = uiAlone; uiFace; uiFace &= uiFace - 1)
    {
        const OuterFace& face = pClosing[__builtin_ctz(uiFace)];
        pOuter->push_back(OuterFaceCode(face.iElement, face.ubSurface));
    }
    for (unsigned int uiFace = ((1u << iNumSent) - 1) & ~uiMet; uiFace; uiFace &= uiFace - 1)
    {
        const uint32_t uiCode = box.auiCode[__builtin_ctz(uiFace)];
        pOuter->push_back(OuterFaceCode(static_cast<int>(uiCode >> 3), static_cast<int>(uiCode & 7)));
    }
    ring.Clear(e);
    return true;
}

// The walk over a block of one table type whose F faces all have N (3 or
// 4) nodes (hexahedra, tetrahedra): the faces' local nodes taken once, no
// per-element lookups of the type. An element whose node list is shorter
// than its type needs keeps its faces out of the groups, as the table does.
// Sent faces wait in the compact ring; the full mail takes what the ring
// cannot (and is then looked at for every element). Walks the elements of
// the range, given each node's last element.
template <int F, int N>
void OuterWalkUniform(KRFEMElementType type, const int* piStarts, int iNumElements, const int* piConnectivity,
                      int iNumConnectivity, const int* piLast, KROuterWalkRange& range)
{
    static_assert(F <= 8, "surfaces fit in three bits");
    const KRFEMElementDescription& description = KRFEM_ELEMENT_DESCRIPTIONS[type];
    unsigned char aubLocal[F][4] = {};
    for (int s = 0; s < F; ++s)
        for (int k = 0; k < N; ++k)
            aubLocal[s][k] = description.pSurfaces[s].aubNodes[k];
    const int iNumTypeNodes = description.ubNumNodes;
    // The nodes the faces use: the first ones (the caller makes sure they
    // are at most 8), whose node list the type's node count covers.
    int kCorners = 0;
    // Each face's corners as bits, for the test whose faces are the range's
    // own.
    unsigned int auiFaceCorners[F] = {};
    for (int s = 0; s < F; ++s)
        for (int k = 0; k < N; ++k)
        {
            kCorners = std::max(kCorners, aubLocal[s][k] + 1);
            auiFaceCorners[s] |= 1u << aubLocal[s][k];
        }
    OuterList* pOuter = &range.outer;
    const unsigned char* pubHome = range.pubHome;
    // Made when the ring first cannot take a face (rare in a numbered mesh).
    std::unique_ptr<OuterMail> pMail;
#if defined(KR_OUTER_KEYS_WIDE)
    // Hexahedra get their faces' keys a face a lane.
    const bool bWide = F == 6 && N == 4 && iNumTypeNodes >= 8 && kCorners <= 8 && OuterKeysCanBeWide();
    int aiLocalLanes[4][8];
    for (int k = 0; k < 4; ++k)
        for (int s = 0; s < 8; ++s)
            aiLocalLanes[k][s] = aubLocal[s < F ? s : 0][k % N];
#else
    const bool bWide = false;
#endif
    // The full record of a face sent in the compact ring (its element's node
    // range was whole when it was sent).
    const auto sentFace = [&](uint32_t uiCode, OuterFace* pFace) {
        const int j = static_cast<int>(uiCode >> 3);
        const int s = static_cast<int>(uiCode & 7);
        OuterSmallKey<N>(piConnectivity + piStarts[j], aubLocal[s], pFace);
        pFace->iElement = j;
        pFace->ubSurface = static_cast<unsigned char>(s);
        pFace->ubNumNodes = static_cast<unsigned char>(N);
    };
    OuterHexKeys keys{};
    bool bElementNodesMatchTypes = true;
    bool bMailUsed = false;
    OuterFace aClosing[F];
    std::vector<OuterFace> faces;
    std::vector<size_t> group;
    OuterCompactRing ring;
    for (int e = range.iFirst; e < range.iEnd; ++e)
    {
        if (range.GivesUp(e))
            return;
        ring.Prefetch(e + 8);
        const int iStart = piStarts[e];
        const int iEnd = e + 1 < iNumElements ? piStarts[e + 1] : iNumConnectivity;
        const bool bRange = iStart >= 0 && iEnd >= iStart && iEnd <= iNumConnectivity;
        int iNumClosing = 0;
        if (!bRange || iEnd - iStart < iNumTypeNodes)
        {
            // Outside the buckets: outer, as the table leaves them.
            bElementNodesMatchTypes = false;
            for (int s = 0; s < F; ++s)
                pOuter->push_back(OuterFaceCode(e, s));
        }
        else
        {
            const int* piNodes = piConnectivity + iStart;
            // The last elements of the nodes the faces use (the corners).
            int aiLast[8];
#if defined(KR_OUTER_KEYS_WIDE)
            if (bWide)
                OuterHexKeysWide(piNodes, piLast, aiLocalLanes, &keys);
            else
#endif
                for (int k = 0; k < kCorners; ++k)
                    aiLast[k] = piLast[piNodes[k]];
            // The corners this range's elements alone list: a face holding
            // one is the range's own, with all its equal faces.
            unsigned int uiOwnCorners = ~0u;
            if (pubHome)
            {
                uiOwnCorners = 0;
                for (int k = 0; k < kCorners; ++k)
                    uiOwnCorners |= static_cast<unsigned int>(pubHome[piNodes[k]] == range.ubRange) << k;
            }
            for (int s = 0; s < F; ++s)
            {
                int iTo = keys.aiTo[s % 8];
                if (!bWide)
                {
                    iTo = aiLast[aubLocal[s][0]];
                    for (int k = 1; k < N; ++k)
                        iTo = std::min(iTo, aiLast[aubLocal[s][k]]);
                }
                const bool bOwn = (uiOwnCorners & auiFaceCorners[s]) != 0;
                // A face sent on needs its print alone unless the ring
                // cannot take it.
                if (bWide && bOwn && iTo > e &&
                    ring.Put(iTo, e, keys.auiPrint[s % 8], OuterCompactRing::Code(e, s)))
                    continue;
                OuterFace far;
                OuterFace* pFace = !bOwn || iTo > e ? &far : &aClosing[iNumClosing++];
                if (bWide)
                {
                    std::memcpy(pFace->aiNodes, keys.aiKey[s % 8], sizeof pFace->aiNodes);
                    pFace->uiMix = keys.auiPrint[s % 8];
                }
                else
                {
                    OuterSmallKey<N>(piNodes, aubLocal[s], pFace);
                }
                pFace->iElement = e;
                pFace->ubSurface = static_cast<unsigned char>(s);
                pFace->ubNumNodes = static_cast<unsigned char>(N);
                if (!bOwn)
                {
                    range.Defer(pFace->uiMix, e, s);
                    continue;
                }
                if (iTo > e && (bWide || !ring.Put(iTo, e, pFace->uiMix, OuterCompactRing::Code(e, s))))
                {
                    if (!pMail)
                        pMail = std::make_unique<OuterMail>();
                    pMail->Far(iTo, e, far);
                    bMailUsed = true;
                }
            }
        }
        const bool bMailHolds = bMailUsed && pMail->Holds(e);
        if (!bMailHolds && OuterSettleCompact(ring, e, aClosing, iNumClosing, sentFace, pOuter))
            continue;
        // All of it by groups, in running order: what was sent (from earlier
        // elements), then the element's own.
        faces.clear();
        const int iNumSent = ring.Count(e);
        const OuterCompactRing::Box& box = ring.BoxOf(e);
        for (int j = 0; j < iNumSent; ++j)
            sentFace(box.auiCode[j], &faces.emplace_back());
        ring.Clear(e);
        if (bMailHolds)
        {
            static_cast<void>(pMail->Collect(e, &faces));
            std::sort(faces.begin(), faces.end(), OuterRunningBefore);
        }
        faces.insert(faces.end(), aClosing, aClosing + iNumClosing);
        OuterCloseGroups(faces, [](const OuterFace&, const OuterFace&) { return true; }, &group, pOuter);
    }
    range.bElementNodesMatchTypes = bElementNodesMatchTypes;
}

// Splits beyond what the cores give: at most so many ranges for a block
// split by them.
constexpr int kOuterMostRangesByCores = 4;
// Node marks of the split pass: a node no range lists, or several do.
constexpr unsigned char kOuterNoRange = 0xFF;
constexpr unsigned char kOuterSeveralRanges = 0xFE;
static_assert(KROuterWalkSplit::kMaxRanges < kOuterSeveralRanges, "range numbers fit the node marks");

std::atomic<int> s_iSplitRanges{0};
std::atomic<int> s_iSmallestSplitBlock{KROuterWalkSplit::kSmallestSplitBlock};
std::atomic<long long> s_llDeferredBound{-1};
std::atomic<int> s_iLastRanges{0};
std::atomic<size_t> s_uiLastDeferred{0};

// Ranges to walk a block of iNumElements in.
int OuterWalkRanges(int iNumElements)
{
    if (iNumElements < std::max(2, s_iSmallestSplitBlock.load(std::memory_order_relaxed)))
        return 1;
    const int iAsked = s_iSplitRanges.load(std::memory_order_relaxed);
    const int iRanges = iAsked > 0 ? std::min(iAsked, KROuterWalkSplit::kMaxRanges)
                                   : static_cast<int>(std::min<unsigned>(KRProcessCores(), kOuterMostRangesByCores));
    return std::max(1, std::min(iRanges, iNumElements));
}

// A node listed by an element of a range that does not write it.
struct OuterListing
{
    int iNode;
    int iElement;
};

// Notes each node's last element among elements iFirst .. iEnd - 1 (node
// lists checked as ElementRange checks them); split, only for the nodes
// from iOwnFirst on that the range writes (marked as range ubRange's),
// keeping its listings of the others. Stops once the listings kept by all
// ranges pass uiBound. All by value: the loop's stores then make it read
// nothing again.
template <bool bSplit>
void OuterNoteLastElements(const int* piStarts, int iNumElements, const int* piConnectivity, int iNumConnectivity,
                           int iFirst, int iEnd, int iOwnFirst, unsigned int uiOwnCount, unsigned char ubRange,
                           int* piLast, unsigned char* pubHome, OuterVector<OuterListing>* pKept,
                           std::atomic<size_t>* puiKeptInAll, size_t uiBound)
{
    size_t uiCounted = 0;
    for (int e = iFirst; e < iEnd; ++e)
    {
        const int iStart = piStarts[e];
        const int iStop = e + 1 < iNumElements ? piStarts[e + 1] : iNumConnectivity;
        if (iStart < 0 || iStop < iStart || iStop > iNumConnectivity)
            continue;
        for (int i = iStart; i < iStop; ++i)
        {
            const int iNode = piConnectivity[i];
            if (!bSplit || static_cast<unsigned int>(iNode - iOwnFirst) < uiOwnCount)
            {
                piLast[iNode] = e;
                if (bSplit)
                    pubHome[iNode] = ubRange;
            }
            else
            {
                pKept->push_back(OuterListing{iNode, e});
            }
        }
        if (bSplit && pKept->size() - uiCounted >= KROuterWalkRange::kCountedAtOnce)
        {
            const size_t uiNew = pKept->size() - uiCounted;
            uiCounted = pKept->size();
            if (puiKeptInAll->fetch_add(uiNew, std::memory_order_relaxed) + uiNew > uiBound)
                return;
        }
    }
}

// The share (of iRanges) of the seams' faces whose prints have these high
// bits.
int OuterShareOf(uint32_t uiPrintBits, int iRanges)
{
    return static_cast<int>(((uiPrintBits * 0x9E3779B1u) >> 8) % static_cast<uint32_t>(iRanges));
}

// Runs work(t) for t in 0 .. iRanges - 1, range 0 and those whose thread
// cannot start on the calling thread, the others on threads of their own;
// the first exception a range threw (by range) is thrown again once all
// are done.
template <class Work>
void OuterRunRanges(int iRanges, const Work& work)
{
    std::exception_ptr apErrors[KROuterWalkSplit::kMaxRanges];
    std::thread aThreads[KROuterWalkSplit::kMaxRanges];
    const auto run = [&](int t) {
        try
        {
            work(t);
        }
        catch (...)
        {
            apErrors[t] = std::current_exception();
        }
    };
    for (int t = 1; t < iRanges; ++t)
    {
        try
        {
            aThreads[t] = std::thread(run, t);
        }
        catch (const std::system_error&)
        {
        }
        catch (const std::bad_alloc&)
        {
        }
    }
    run(0);
    for (int t = 1; t < iRanges; ++t)
        if (!aThreads[t].joinable())
            run(t);
    for (int t = 1; t < iRanges; ++t)
        if (aThreads[t].joinable())
            aThreads[t].join();
    for (int t = 0; t < iRanges; ++t)
        if (apErrors[t])
            std::rethrow_exception(apErrors[t]);
}

} // namespace

bool KRDataFEMElements::FindOuterSurfaces()
{
    std::vector<int>().swap(m_outerSurfaceElements);
    std::vector<unsigned char>().swap(m_outerSurfaceIndices);
    bool bElementNodesMatchTypes = true;
    try
    {
        std::vector<uint64_t> outer;
        if (WalkOuterSurfaces(&outer, &bElementNodesMatchTypes))
        {
            std::sort(outer.begin(), outer.end());
            m_outerSurfaceElements.resize(outer.size());
            m_outerSurfaceIndices.resize(outer.size());
            for (size_t i = 0; i < outer.size(); ++i)
            {
                m_outerSurfaceElements[i] = static_cast<int>(outer[i] >> 8);
                m_outerSurfaceIndices[i] = static_cast<unsigned char>(outer[i] & 0xFF);
            }
            return bElementNodesMatchTypes;
        }
    }
    catch (const std::bad_alloc&)
    {
        std::vector<int>().swap(m_outerSurfaceElements);
        std::vector<unsigned char>().swap(m_outerSurfaceIndices);
    }
    return OuterSurfacesFromTable();
}

bool KRDataFEMElements::OuterSurfacesFromTable()
{
    // Built outside the lazy slots and dropped again.
    BuildSurfaceStartTable();
    BuildNeighbourTable();
    bool bElementNodesMatchTypes = true;
    try
    {
        const int* piNeighbours = m_paiNeighbours->GetDataPtr();
        const int iNumEntries = m_paiNeighbours->GetNumItems();
        int r = 0;
        for (int e = 0; e < GetNumElements(); ++e)
        {
            const KRFEMElementType type = TypeAt(e);
            const int iCount = SurfaceCount(e, type);
            int iStart = 0;
            int iNumElementNodes = 0;
            const bool bRange = ElementRange(e, &iStart, &iNumElementNodes);
            for (int s = 0; s < iCount; ++s, ++r)
            {
                const unsigned char* pubLocal = nullptr;
                if (IsOuterSearchVolumeType(type))
                    bElementNodesMatchTypes = bElementNodesMatchTypes && bRange &&
                                              SurfaceLocalNodes(e, type, s, false, iNumElementNodes, &pubLocal) >= 0;
                if (r < iNumEntries && piNeighbours[r] >= 0)
                    continue;
                m_outerSurfaceElements.push_back(e);
                m_outerSurfaceIndices.push_back(static_cast<unsigned char>(s));
            }
        }
    }
    catch (const std::bad_alloc&)
    {
        std::vector<int>().swap(m_outerSurfaceElements);
        std::vector<unsigned char>().swap(m_outerSurfaceIndices);
    }
    delete m_paiNeighbours;
    m_paiNeighbours = nullptr;
    delete m_paiElementSurfaceStart;
    m_paiElementSurfaceStart = nullptr;
    return bElementNodesMatchTypes;
}

KROuterWalkSplit KRSetOuterWalkSplit(const KROuterWalkSplit& split)
{
    KROuterWalkSplit before;
    before.iRanges = s_iSplitRanges.exchange(split.iRanges);
    before.iSmallestSplitBlock = s_iSmallestSplitBlock.exchange(split.iSmallestSplitBlock);
    before.llDeferredBound = s_llDeferredBound.exchange(split.llDeferredBound);
    return before;
}

KROuterWalkOutcome KRLastOuterWalk()
{
    KROuterWalkOutcome outcome;
    outcome.iRanges = s_iLastRanges.load();
    outcome.uiDeferred = s_uiLastDeferred.load();
    return outcome;
}

bool KRDataFEMElements::WalkOuterSurfaces(std::vector<uint64_t>* pOuter, bool* pbElementNodesMatchTypes) const
{
    const int iRanges = OuterWalkRanges(GetNumElements());
    s_uiLastDeferred.store(0);
    if (iRanges > 1)
    {
        const int iWalked = WalkOuterSurfacesInRanges(iRanges, pOuter, pbElementNodesMatchTypes);
        if (iWalked >= 0)
        {
            s_iLastRanges.store(iWalked > 0 ? iRanges : 1);
            return iWalked > 0;
        }
        // Too much at the seams: the walk on one thread instead.
        std::vector<uint64_t>().swap(*pOuter);
        *pbElementNodesMatchTypes = true;
    }
    s_iLastRanges.store(1);
    return WalkOuterSurfacesInRanges(1, pOuter, pbElementNodesMatchTypes) > 0;
}

bool KRDataFEMElements::SameOuterFaceNodes(int iElementA, int iSurfaceA, int iElementB, int iSurfaceB, int iNumNodes,
                                           int* piScratchA, int* piScratchB) const
{
    const int* piConnectivity = m_aiElementNodes.GetDataPtr();
    for (int k = 0; k < 2; ++k)
    {
        const int iElement = k == 0 ? iElementA : iElementB;
        const int iSurface = k == 0 ? iSurfaceA : iSurfaceB;
        int iStart = 0;
        int iNumElementNodes = 0;
        const unsigned char* pubLocal = nullptr;
        if (!ElementRange(iElement, &iStart, &iNumElementNodes) ||
            SurfaceLocalNodes(iElement, TypeAt(iElement), iSurface, false, iNumElementNodes, &pubLocal) != iNumNodes)
            return false;
        KRFaceNodeKeys::SortedFaceNodes(piConnectivity + iStart, pubLocal, iNumNodes, k == 0 ? piScratchA : piScratchB);
    }
    return std::equal(piScratchA, piScratchA + iNumNodes, piScratchB);
}

int KRDataFEMElements::WalkOuterSurfacesInRanges(int iRanges, std::vector<uint64_t>* pOuter,
                                                 bool* pbElementNodesMatchTypes) const
{
    const int iNumElements = GetNumElements();
    const int* piConnectivity = m_aiElementNodes.GetDataPtr();
    const int iNumConnectivity = GetNumElementNodes();
    const int* piStarts = m_aiStartNodes.GetDataPtr();

    // The ranges' elements, and the slices of the connectivity they start
    // (kept in order whatever the starts say: together they cover it).
    int aiFirst[KROuterWalkSplit::kMaxRanges + 1];
    int aiSlice[KROuterWalkSplit::kMaxRanges + 1];
    aiFirst[0] = 0;
    aiSlice[0] = 0;
    for (int t = 1; t < iRanges; ++t)
    {
        aiFirst[t] = static_cast<int>(static_cast<long long>(iNumElements) * t / iRanges);
        aiSlice[t] = std::max(aiSlice[t - 1], std::min(piStarts[aiFirst[t]], iNumConnectivity));
    }
    aiFirst[iRanges] = iNumElements;
    aiSlice[iRanges] = iNumConnectivity;

    // The node indices of each slice; the walk needs them in a range of the
    // connectivity's size.
    int aiSmallest[KROuterWalkSplit::kMaxRanges];
    int aiLargest[KROuterWalkSplit::kMaxRanges];
    OuterRunRanges(iRanges, [&](int t) {
        aiSmallest[t] = INT_MAX;
        aiLargest[t] = INT_MIN;
        OuterRange(piConnectivity + aiSlice[t], aiSlice[t + 1] - aiSlice[t], &aiSmallest[t], &aiLargest[t]);
    });
    int iSmallestNode = 0;
    int iLargestNode = -1;
    for (int t = 0; t < iRanges; ++t)
    {
        iSmallestNode = std::min(iSmallestNode, aiSmallest[t]);
        iLargestNode = std::max(iLargestNode, aiLargest[t]);
    }
    if (iSmallestNode < 0 || static_cast<long long>(iLargestNode) > 2LL * iNumConnectivity + 1024)
        return 0;
    const int iNumNodes = iLargestNode + 1;

    // The last element listing each node, and the range whose elements alone
    // list it. Range t writes the nodes from aiOwn[t] to aiOwn[t + 1] (from
    // the smallest its slice lists), keeping its listings of the others.
    int aiOwn[KROuterWalkSplit::kMaxRanges + 1];
    aiOwn[0] = 0;
    for (int t = 1; t < iRanges; ++t)
        aiOwn[t] = std::max(aiOwn[t - 1], std::min(aiSmallest[t], iNumNodes));
    aiOwn[iRanges] = iNumNodes;
    std::unique_ptr<int[]> lastElement(new int[static_cast<size_t>(iNumNodes)]);
    std::unique_ptr<unsigned char[]> home(iRanges > 1 ? new unsigned char[static_cast<size_t>(iNumNodes)]
                                                            : nullptr);
    int* piLast = lastElement.get();
    unsigned char* pubHome = home.get();
    OuterVector<OuterListing> listings[KROuterWalkSplit::kMaxRanges];
    // Listings kept past this bound (a badly numbered mesh) give the split up.
    const size_t uiListingBound = static_cast<size_t>(iNumConnectivity) / 8 + 4096;
    std::atomic<size_t> uiListingsInAll{0};
    OuterRunRanges(iRanges, [&](int t) {
        std::fill(piLast + aiOwn[t], piLast + aiOwn[t + 1], -1);
        if (!pubHome)
            return OuterNoteLastElements<false>(piStarts, iNumElements, piConnectivity, iNumConnectivity, 0,
                                                iNumElements, 0, 0, 0, piLast, nullptr, &listings[t],
                                                &uiListingsInAll, uiListingBound);
        std::fill(pubHome + aiOwn[t], pubHome + aiOwn[t + 1], kOuterNoRange);
        OuterNoteLastElements<true>(piStarts, iNumElements, piConnectivity, iNumConnectivity, aiFirst[t],
                                    aiFirst[t + 1], aiOwn[t], static_cast<unsigned int>(aiOwn[t + 1] - aiOwn[t]),
                                    static_cast<unsigned char>(t), piLast, pubHome, &listings[t], &uiListingsInAll,
                                    uiListingBound);
    });
    size_t uiListings = 0;
    for (int t = 0; t < iRanges; ++t)
        uiListings += listings[t].size();
    if (uiListingsInAll.load() > uiListingBound || uiListings > uiListingBound)
        return -1;
    for (int t = 0; t < iRanges; ++t)
    {
        const unsigned char ubRange = static_cast<unsigned char>(t);
        for (const OuterListing& listing : listings[t])
        {
            piLast[listing.iNode] = std::max(piLast[listing.iNode], listing.iElement);
            unsigned char& ubHome = pubHome[listing.iNode];
            ubHome = ubHome == kOuterNoRange || ubHome == ubRange ? ubRange : kOuterSeveralRanges;
        }
        OuterVector<OuterListing>().swap(listings[t]);
    }

    // The walks.
    KROuterWalkRange aRanges[KROuterWalkSplit::kMaxRanges];
    const long long llBound = s_llDeferredBound.load(std::memory_order_relaxed);
    std::atomic<size_t> uiDeferredInAll{0};
    for (int t = 0; t < iRanges; ++t)
    {
        KROuterWalkRange& range = aRanges[t];
        range.iFirst = aiFirst[t];
        range.iEnd = aiFirst[t + 1];
        range.ubRange = static_cast<unsigned char>(t);
        range.pubHome = pubHome;
        range.puiDeferredInAll = pubHome ? &uiDeferredInAll : nullptr;
        range.uiDeferredBound = llBound >= 0 ? static_cast<size_t>(llBound) : static_cast<size_t>(iNumElements) / 8 + 4096;
    }
    const KRFEMElementType singleType = m_singleElementType;
    int iUniform = 0;
    if (!m_pElementTypes && IsOuterSearchVolumeType(singleType) && singleType != KRFEM_POLYHEDRONS &&
        iNumElements < OuterCompactRing::kMaxElements)
    {
        const KRFEMElementDescription& description = KRFEM_ELEMENT_DESCRIPTIONS[singleType];
        bool bQuads = true;
        bool bTriangles = true;
        bool bFirstNodes = true;
        for (int s = 0; s < description.ubNumSurfaces; ++s)
        {
            const KRFEMElementSurface& surface = description.pSurfaces[s];
            bQuads = bQuads && surface.ubNumNodes == 4;
            bTriangles = bTriangles && surface.ubNumNodes == 3;
            for (int k = 0; k < surface.ubNumNodes; ++k)
                bFirstNodes = bFirstNodes && surface.aubNodes[k] < 8 && surface.aubNodes[k] < description.ubNumNodes;
        }
        if (bQuads && bFirstNodes && description.ubNumSurfaces == 6)
            iUniform = 6;
        else if (bTriangles && bFirstNodes && description.ubNumSurfaces == 4)
            iUniform = 4;
    }
    OuterRunRanges(iRanges, [&](int t) {
        KROuterWalkRange& range = aRanges[t];
        if (iUniform == 6)
            OuterWalkUniform<6, 4>(singleType, piStarts, iNumElements, piConnectivity, iNumConnectivity, piLast, range);
        else if (iUniform == 4)
            OuterWalkUniform<4, 3>(singleType, piStarts, iNumElements, piConnectivity, iNumConnectivity, piLast, range);
        else
            WalkOuterSurfaceRange(piLast, range);
        range.Count();
    });
    size_t uiDeferred = 0;
    bool bGaveUp = false;
    for (int t = 0; t < iRanges; ++t)
    {
        uiDeferred += aRanges[t].deferred.size();
        bGaveUp = bGaveUp || aRanges[t].bGaveUp;
    }
    if (iRanges > 1)
        s_uiLastDeferred.store(uiDeferred);
    if (bGaveUp || (iRanges > 1 && uiDeferred > aRanges[0].uiDeferredBound))
        return -1;
    lastElement.reset();
    home.reset();

    // The ranges' lists, then the groups left to the seams: equal faces
    // have equal prints, so the ranges settle a share of the prints each,
    // side by side, their faces' keys taken again from the connectivity and
    // sorted by key and running order.
    OuterList seamOuter[KROuterWalkSplit::kMaxRanges];
    if (uiDeferred > 0)
        OuterRunRanges(iRanges, [&](int t) {
            int aiSorted[kOuterMaxFaceNodes];
            int aiOther[kOuterMaxFaceNodes];
            OuterVector<OuterFace> share;
            for (int r = 0; r < iRanges; ++r)
                for (const uint64_t uiEntry : aRanges[r].deferred)
                {
                    if (OuterShareOf(static_cast<uint32_t>(uiEntry >> KROuterWalkRange::kPrintShift), iRanges) != t)
                        continue;
                    const int e = static_cast<int>((uiEntry >> 8) & 0x7FFFFFFF);
                    const int iSurface = static_cast<int>(uiEntry & 0xFF);
                    int iStart = 0;
                    int iNumElementNodes = 0;
                    const unsigned char* pubLocal = nullptr;
                    // Deferred faces are of elements whose nodes fit their type.
                    if (!ElementRange(e, &iStart, &iNumElementNodes))
                        continue;
                    int iNumNodes = 0;
                    if (iUniform)
                    {
                        // The walk's faces of its table type.
                        const KRFEMElementSurface& surface = KRFEM_ELEMENT_DESCRIPTIONS[singleType].pSurfaces[iSurface];
                        pubLocal = surface.aubNodes;
                        iNumNodes = surface.ubNumNodes;
                    }
                    else
                    {
                        iNumNodes = SurfaceLocalNodes(e, TypeAt(e), iSurface, false, iNumElementNodes, &pubLocal);
                    }
                    if (iNumNodes <= 0)
                        continue;
                    OuterFace& face = share.emplace_back();
                    OuterKey(piConnectivity + iStart, pubLocal, iNumNodes, &face, aiSorted);
                    face.iElement = e;
                    face.ubSurface = static_cast<unsigned char>(iSurface);
                    face.ubNumNodes = static_cast<unsigned char>(iNumNodes);
                }
            std::sort(share.begin(), share.end(), [](const OuterFace& a, const OuterFace& b) {
                return OuterKeyBefore(a, b) || (!OuterKeyBefore(b, a) && OuterRunningBefore(a, b));
            });
            std::vector<size_t> group;
            OuterCloseSortedGroups(
                    share,
                    [&](const OuterFace& a, const OuterFace& b) {
                        return a.ubNumNodes <= 4 || SameOuterFaceNodes(a.iElement, a.ubSurface, b.iElement,
                                                                       b.ubSurface, a.ubNumNodes, aiSorted, aiOther);
                    },
                    &group, &seamOuter[t]);
        });
    size_t uiOuter = 0;
    for (int t = 0; t < iRanges; ++t)
        uiOuter += aRanges[t].outer.size() + seamOuter[t].size();
    pOuter->clear();
    pOuter->reserve(uiOuter);
    for (int t = 0; t < iRanges; ++t)
    {
        pOuter->insert(pOuter->end(), aRanges[t].outer.begin(), aRanges[t].outer.end());
        OuterList().swap(aRanges[t].outer);
        pOuter->insert(pOuter->end(), seamOuter[t].begin(), seamOuter[t].end());
        *pbElementNodesMatchTypes = *pbElementNodesMatchTypes && aRanges[t].bElementNodesMatchTypes;
    }
    return 1;
}

void KRDataFEMElements::WalkOuterSurfaceRange(const int* piLastElement, KROuterWalkRange& range) const
{
    const int* piConnectivity = m_aiElementNodes.GetDataPtr();
    OuterList* pOuter = &range.outer;
    bool* pbElementNodesMatchTypes = &range.bElementNodesMatchTypes;
    const unsigned char* pubHome = range.pubHome;
    OuterMail mail;
    std::vector<OuterFace> here;
    std::vector<size_t> group;
    int aiSorted[kOuterMaxFaceNodes];
    int aiOther[kOuterMaxFaceNodes];
    // Whether two faces of equal keys have the same nodes (only faces of
    // more than four nodes need a look at the nodes).
    auto sameNodes = [&](const OuterFace& a, const OuterFace& b) {
        return a.ubNumNodes <= 4 ||
               SameOuterFaceNodes(a.iElement, a.ubSurface, b.iElement, b.ubSurface, a.ubNumNodes, aiSorted, aiOther);
    };

    // Elements of any type: what the element closes goes to its own list
    // (kept in place for the common case when small), the rest is sent on.
    constexpr int kInPlaceFaces = 8;
    OuterFace aClosing[kInPlaceFaces];
    int aiLast[kOuterMaxFaceNodes];
    // Which of the element's nodes this range's elements alone list.
    unsigned char abOwn[kOuterMaxFaceNodes];
    for (int e = range.iFirst; e < range.iEnd; ++e)
    {
        if (range.GivesUp(e))
            return;
        const KRFEMElementType type = TypeAt(e);
        const int iCount = SurfaceCount(e, type);
        int iStart = 0;
        int iNumElementNodes = 0;
        const bool bRange = ElementRange(e, &iStart, &iNumElementNodes);
        const bool bBucketed = iCount > 0 && bRange && IsOuterSearchVolumeType(type);
        if (iCount > 0 && !bBucketed)
        {
            *pbElementNodesMatchTypes = *pbElementNodesMatchTypes && !IsOuterSearchVolumeType(type);
            for (int s = 0; s < iCount; ++s)
                pOuter->push_back(OuterFaceCode(e, s));
        }
        // The last elements of the element's nodes (local node indices are
        // bytes).
        const int* piNodes = piConnectivity + iStart;
        const int iNumLast = bBucketed ? std::min(iNumElementNodes, kOuterMaxFaceNodes) : 0;
        for (int k = 0; k < iNumLast; ++k)
            aiLast[k] = piLastElement[static_cast<size_t>(piNodes[k])];
        for (int k = 0; k < iNumLast && pubHome; ++k)
            abOwn[k] = pubHome[static_cast<size_t>(piNodes[k])] == range.ubRange;
        int iNumClosing = 0;
        bool bInPlace = iCount <= kInPlaceFaces;
        here.clear();
        for (int s = 0; s < iCount && bBucketed; ++s)
        {
            const unsigned char* pubLocal = nullptr;
            const int iNumNodes = SurfaceLocalNodes(e, type, s, false, iNumElementNodes, &pubLocal);
            if (iNumNodes <= 0)
            {
                *pbElementNodesMatchTypes = *pbElementNodesMatchTypes && iNumNodes == 0;
                pOuter->push_back(OuterFaceCode(e, s));
                continue;
            }
            // The lead's last element: the node listed last the soonest.
            int iTo = aiLast[pubLocal[0]];
            bool bOwn = !pubHome || abOwn[pubLocal[0]];
            for (int k = 1; k < iNumNodes; ++k)
            {
                iTo = std::min(iTo, aiLast[pubLocal[k]]);
                bOwn = bOwn || abOwn[pubLocal[k]];
            }
            bInPlace = bInPlace && (iNumNodes <= 4 || !bOwn);
            // Filled in where it waits (no copy of a half-written record).
            OuterFace aside;
            OuterFace* pFace = !bOwn                        ? &aside
                               : iTo > e                    ? mail.Room(iTo, e)
                               : iNumClosing < kInPlaceFaces ? &aClosing[iNumClosing++]
                                                             : &here.emplace_back();
            OuterKey(piNodes, pubLocal, iNumNodes, pFace, aiSorted);
            pFace->iElement = e;
            pFace->ubSurface = static_cast<unsigned char>(s);
            pFace->ubNumNodes = static_cast<unsigned char>(iNumNodes);
            if (!bOwn)
                range.Defer(pFace->uiMix, e, s);
            else if (iTo > e)
                mail.Sent(iTo);
        }
        // Faces of more than four nodes sent to it rule out the in-place
        // settling too (their keys do not tell equal faces).
        if (bInPlace && mail.Settle(e, aClosing, iNumClosing, pOuter, true))
            continue;
        // Otherwise all of it by groups, in running order: what was sent
        // (from earlier elements), then the element's own.
        std::vector<OuterFace> own(aClosing, aClosing + iNumClosing);
        own.insert(own.end(), here.begin(), here.end());
        here.clear();
        if (mail.Collect(e, &here))
            std::sort(here.begin(), here.end(), OuterRunningBefore);
        here.insert(here.end(), own.begin(), own.end());
        OuterCloseGroups(here, sameNodes, &group, pOuter);
    }
}
