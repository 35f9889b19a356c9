#include "DataModel/KRODataDisplacements.h"

#include "Foundation/KROBoundingBox.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KROLargeBuffer.h"
#include "Foundation/KROMath.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROVectorArray.h"
#include "zvlAssert.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The vectors rebuild the positions only when there is one per node.
const KRVector* NodeVectors(const KRDataPartVectorResult* pVectors, int iNumNodes)
{
    if (!pVectors || pVectors->GetResultMapping() != KRFEM_RESMAPPING_NODES || !pVectors->GetVectors() ||
        pVectors->GetNumVectors() != iNumNodes)
        return nullptr;
    return pVectors->GetVectors()->GetDataPtr();
}

} // namespace

// Independent lanes, each keeping its value unless a number is larger,
// which also passes a NaN by (the vector maximum keeps its second operand
// unless the first is larger, exactly that test).
double KRDataPartDisplacements::LargestValue(const float* pfValues, size_t uiCount)
{
    constexpr float fLowest = -std::numeric_limits<float>::infinity();
    float afMax[4] = {fLowest, fLowest, fLowest, fLowest};
    size_t i = 0;
#if defined(__SSE2__)
    {
        __m128 lanes0 = _mm_set1_ps(fLowest);
        __m128 lanes1 = lanes0;
        __m128 lanes2 = lanes0;
        __m128 lanes3 = lanes0;
        for (; i + 16 <= uiCount; i += 16)
        {
            lanes0 = _mm_max_ps(_mm_loadu_ps(pfValues + i), lanes0);
            lanes1 = _mm_max_ps(_mm_loadu_ps(pfValues + i + 4), lanes1);
            lanes2 = _mm_max_ps(_mm_loadu_ps(pfValues + i + 8), lanes2);
            lanes3 = _mm_max_ps(_mm_loadu_ps(pfValues + i + 12), lanes3);
        }
        _mm_storeu_ps(afMax, _mm_max_ps(_mm_max_ps(lanes0, lanes1), _mm_max_ps(lanes2, lanes3)));
    }
#endif
    for (; i + 4 <= uiCount; i += 4)
        for (size_t j = 0; j < 4; ++j)
            afMax[j] = pfValues[i + j] > afMax[j] ? pfValues[i + j] : afMax[j];
    for (; i < uiCount; ++i)
        afMax[0] = pfValues[i] > afMax[0] ? pfValues[i] : afMax[0];
    return std::max({afMax[0], afMax[1], afMax[2], afMax[3]});
}

// A recipe for displaced positions: immutable once made, so copies of a part
// share it.
struct KRDataPartDisplacements::PendingPositions
{
    PendingPositions(const KRNodes* pNodes, std::shared_ptr<const KRFloatArray> pafValues, bool bOffsets)
        : pBaseNodes(pNodes), pafXYZ(std::move(pafValues)), bRelative(bOffsets)
    {
        KRRefCountClass::SafeAddRef(pBaseNodes);
    }
    ~PendingPositions() { KRRefCountClass::SafeRelease(pBaseNodes); }

    PendingPositions(const PendingPositions&) = delete;
    PendingPositions& operator=(const PendingPositions&) = delete;

    int NumNodes() const { return pBaseNodes->GetNumNodes(); }

    // Calls f(k, position of node k) for every node in order. The values
    // widen to the doubles a vector array read from the file holds, so the
    // sums are those of a load that stores the vectors first.
    template <class F>
    void ForEachPosition(F f) const
    {
        const int iNumNodes = NumNodes();
        if (iNumNodes <= 0)
            return;
        const KRVector* pIn = pBaseNodes->GetNodePtr();
        const KRIntArray* paiSources = pBaseNodes->GetSourceIndexArray();
        const int iNumValues = pafXYZ->GetNumItems() / 3;
        const float* pfValues = iNumValues > 0 ? pafXYZ->GetDataPtr() : nullptr;
        // The node and value counts bound the displaced nodes; nodes beyond
        // the source indices (should the nodes change) keep their place.
        const int iCount =
                std::min({iNumNodes, iNumValues, paiSources ? paiSources->GetNumItems() : 0});
        const int* piSources = iCount > 0 ? paiSources->GetDataPtr() : nullptr;
        const auto fValue = [pfValues](int i) {
            const float* pf = pfValues + 3 * static_cast<size_t>(i);
            return KRVector(pf[0], pf[1], pf[2]);
        };
        int k = 0;
        if (bRelative)
        {
            for (; k < iCount; ++k)
            {
                const int i = piSources[k];
                f(k, i < 0 || i >= iNumValues ? pIn[k] : pIn[k] + fValue(i));
            }
        }
        else
        {
            for (; k < iCount; ++k)
            {
                const int i = piSources[k];
                f(k, i < 0 || i >= iNumValues ? pIn[k] : fValue(i));
            }
        }
        for (; k < iNumNodes; ++k)
            f(k, pIn[k]);
    }

    // The nodes whose source index names a value: those the values move.
    int NumNodesGiven() const
    {
        const KRIntArray* paiSources = pBaseNodes->GetSourceIndexArray();
        const int iNumValues = pafXYZ->GetNumItems() / 3;
        const int iCount = std::min({NumNodes(), iNumValues, paiSources ? paiSources->GetNumItems() : 0});
        int iGiven = 0;
        for (int k = 0; k < iCount; ++k)
        {
            const int i = paiSources->GetDataPtr()[k];
            iGiven += i >= 0 && i < iNumValues ? 1 : 0;
        }
        return iGiven;
    }

    // The range (squared distances against pUndisplaced, indices of the
    // first extremes) and box of the positions, as the walk in node order
    // with KRRealMinMax::Update and KRBox::Add gives them; false, outputs
    // unspecified, when a position has an undefined component (the caller
    // then walks them one by one). See KRDisplacementRangeLanes.
    // bKnownDefined: no position has an undefined component (not tested).
    bool TakeRangeInLanes(const KRVector* pUndisplaced, bool bKnownDefined, KRRealMinMax* pSquared,
                          KRBox* pBox) const;

    // Whether a position may have an undefined component (above
    // KR_UNDEFINED_REAL_LIMIT). Usually answered by bounds: rounding is
    // monotonic, so no sum exceeds the sum of the largest base component
    // and the largest non-negative value, and no value or base position
    // exceeds the largest one (NaNs are never undefined and are left out).
    // Past the bounds every position is computed and tested, as the writer
    // of stored positions does.
    bool MayHaveUndefinedPosition(double dBaseLargest, double dValuesLargest) const
    {
        const double dBase = std::isnan(dBaseLargest) ? LargestPositionComponent(*pBaseNodes) : dBaseLargest;
        const double dValue = !std::isnan(dValuesLargest) ? dValuesLargest
                              : pafXYZ->GetNumItems() > 0
                                      ? LargestValue(pafXYZ->GetDataPtr(), static_cast<size_t>(pafXYZ->GetNumItems()))
                                      : -std::numeric_limits<double>::infinity();
        const double dBound = bRelative ? dBase + std::max(dValue, 0.0) : std::max(dBase, dValue);
        if (dBound <= KR_UNDEFINED_REAL_LIMIT)
            return false;
        // The test of KRVector::IsUndefined, without branches and with
        // independent compares (a running maximum would chain them and let
        // a NaN hide an undefined component).
        unsigned int uiAnyUndefined = 0;
        ForEachPosition([&uiAnyUndefined](int, const KRVector& v) {
            uiAnyUndefined |= static_cast<unsigned int>(v.x > KR_UNDEFINED_REAL_LIMIT) |
                              static_cast<unsigned int>(v.y > KR_UNDEFINED_REAL_LIMIT) |
                              static_cast<unsigned int>(v.z > KR_UNDEFINED_REAL_LIMIT);
        });
        return uiAnyUndefined != 0;
    }

    const KRNodes* pBaseNodes;
    const std::shared_ptr<const KRFloatArray> pafXYZ;
    const bool bRelative;
};

#if defined(__SSE2__)
namespace {

// The range pass works on two nodes at a time, in SSE2 lanes of doubles, and
// gives exactly the record and box of the walk in node order:
// - the same operations per node: base + widened value (or the value), the
//   difference to the undisplaced node and x*x + y*y + z*z in that order,
//   with no fused multiply-add;
// - minimum and maximum updates keep their value unless the new one is
//   strictly beyond it, as _mm_min_pd/_mm_max_pd with the new value first
//   do (a NaN is never taken); each lane keeps the index of the first node
//   holding its extreme, so joining the lanes by value, ties to the lower
//   index, gives the first node overall;
// - box corners join by value too; only a zero extreme can differ in its
//   bits (+0 and -0 compare equal), and then the first position holding it
//   decides, as in the walk.
// Nodes whose value index falls outside the values, and the nodes after the
// pairs, take the walk's own updates into the same record and box. The pass
// waits on memory (24 bytes of undeformed position a node, read again for
// every state, and 12 of values): the positions are prefetched 2 KiB ahead
// and the values 1 KiB past the pair's (values mostly follow node order),
// which took over half off its time on a million nodes.
constexpr int kRangeLanes = 2;

// Takes (dValue, iIndex) into the record's minimum when it is smaller, or
// equal with a lower index; an index below 0 is an untaken lane.
void KRDisplacementJoinMin(KRRealMinMax& record, double dValue, int iIndex)
{
    if (iIndex < 0)
        return;
    if (record.iMinIdx < 0 || dValue < record.min || (dValue == record.min && iIndex < record.iMinIdx))
        record.SetMin(dValue, iIndex);
}

void KRDisplacementJoinMax(KRRealMinMax& record, double dValue, int iIndex)
{
    if (iIndex < 0)
        return;
    if (record.iMaxIdx < 0 || dValue > record.max || (dValue == record.max && iIndex < record.iMaxIdx))
        record.SetMax(dValue, iIndex);
}

struct KRDisplacementRangeInput
{
    const KRVector* pIn;
    const KRVector* pUndisplaced;
    const int* piSources;
    const float* pfValues;
    int iNumValues;
    int iCount;
};

// Two packed triples (6 doubles from pd) as x, y and z lanes.
inline void KRDisplacementLoadPair(const double* pd, __m128d& x, __m128d& y, __m128d& z)
{
    const __m128d a = _mm_loadu_pd(pd);
    const __m128d b = _mm_loadu_pd(pd + 2);
    const __m128d c = _mm_loadu_pd(pd + 4);
    x = _mm_shuffle_pd(a, b, 2);
    y = _mm_shuffle_pd(a, c, 1);
    z = _mm_shuffle_pd(b, c, 2);
}

// The lanes of the range pass: records and box corners per lane.
class KRDisplacementRangeLanes
{
public:
    KRDisplacementRangeLanes(const KRRealMinMax& record, const KRBox& box)
        : m_smallest(_mm_set1_pd(record.min)), m_largest(_mm_set1_pd(record.max)),
          m_smallestAt(_mm_set1_pd(-1.0)), m_largestAt(_mm_set1_pd(-1.0)), m_undefined(_mm_setzero_pd())
    {
        for (int c = 0; c < 3; ++c)
        {
            m_low[c] = _mm_set1_pd(box.m_min[c]);
            m_high[c] = _mm_set1_pd(box.m_max[c]);
        }
    }

    // Takes the pairs of nodes below in.iCount; a pair with a node whose
    // value index falls outside the values goes to walkPair(first node).
    // Returns the first node after the pairs.
    template <bool kRelative, bool kSameNodes, bool kCheck, class WalkPair>
    int TakePairs(const KRDisplacementRangeInput& in, WalkPair walkPair)
    {
        __m128d smallest = m_smallest, largest = m_largest, smallestAt = m_smallestAt, largestAt = m_largestAt;
        __m128d undefined = m_undefined;
        __m128d lowX = m_low[0], lowY = m_low[1], lowZ = m_low[2];
        __m128d highX = m_high[0], highY = m_high[1], highZ = m_high[2];
        __m128d at = _mm_set_pd(1.0, 0.0);
        const __m128d step = _mm_set1_pd(static_cast<double>(kRangeLanes));
        const __m128d limit = _mm_set1_pd(KR_UNDEFINED_REAL_LIMIT);
        const unsigned uiNumValues = static_cast<unsigned>(in.iNumValues);
        int k = 0;
        for (; k + kRangeLanes <= in.iCount; k += kRangeLanes, at = _mm_add_pd(at, step))
        {
            const int i0 = in.piSources[k];
            const int i1 = in.piSources[k + 1];
            if (static_cast<unsigned>(i0) >= uiNumValues || static_cast<unsigned>(i1) >= uiNumValues)
            {
                walkPair(k);
                continue;
            }
            _mm_prefetch(reinterpret_cast<const char*>(&in.pIn[k].x) + 2048, _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(in.pfValues + 3 * static_cast<size_t>(i0)) + 1024, _MM_HINT_T0);
            __m128d baseX, baseY, baseZ;
            KRDisplacementLoadPair(&in.pIn[k].x, baseX, baseY, baseZ);
            const float* pf0 = in.pfValues + 3 * static_cast<size_t>(i0);
            const float* pf1 = in.pfValues + 3 * static_cast<size_t>(i1);
            __m128d x = _mm_set_pd(static_cast<double>(pf1[0]), static_cast<double>(pf0[0]));
            __m128d y = _mm_set_pd(static_cast<double>(pf1[1]), static_cast<double>(pf0[1]));
            __m128d z = _mm_set_pd(static_cast<double>(pf1[2]), static_cast<double>(pf0[2]));
            if (kRelative)
            {
                x = _mm_add_pd(baseX, x);
                y = _mm_add_pd(baseY, y);
                z = _mm_add_pd(baseZ, z);
            }
            if (!kSameNodes)
                KRDisplacementLoadPair(&in.pUndisplaced[k].x, baseX, baseY, baseZ);
            const __m128d dx = _mm_sub_pd(x, baseX);
            const __m128d dy = _mm_sub_pd(y, baseY);
            const __m128d dz = _mm_sub_pd(z, baseZ);
            const __m128d squared =
                    _mm_add_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)), _mm_mul_pd(dz, dz));
            if (kCheck)
                undefined = _mm_or_pd(undefined, _mm_or_pd(_mm_or_pd(_mm_cmpgt_pd(x, limit), _mm_cmpgt_pd(y, limit)),
                                                           _mm_cmpgt_pd(z, limit)));
            lowX = _mm_min_pd(x, lowX);
            lowY = _mm_min_pd(y, lowY);
            lowZ = _mm_min_pd(z, lowZ);
            highX = _mm_max_pd(x, highX);
            highY = _mm_max_pd(y, highY);
            highZ = _mm_max_pd(z, highZ);
            const __m128d below = _mm_cmplt_pd(squared, smallest);
            smallest = _mm_min_pd(squared, smallest);
            smallestAt = _mm_or_pd(_mm_and_pd(below, at), _mm_andnot_pd(below, smallestAt));
            const __m128d above = _mm_cmpgt_pd(squared, largest);
            largest = _mm_max_pd(squared, largest);
            largestAt = _mm_or_pd(_mm_and_pd(above, at), _mm_andnot_pd(above, largestAt));
        }
        m_smallest = smallest;
        m_largest = largest;
        m_smallestAt = smallestAt;
        m_largestAt = largestAt;
        m_undefined = undefined;
        m_low[0] = lowX;
        m_low[1] = lowY;
        m_low[2] = lowZ;
        m_high[0] = highX;
        m_high[1] = highY;
        m_high[2] = highZ;
        return k;
    }

    bool AnyUndefined() const { return _mm_movemask_pd(m_undefined) != 0; }

    // Joins the lanes into the record and box (which hold the walked nodes
    // among the pairs). A corner whose equal candidates are zeros of both
    // signs is set by firstZero(axis, &corner) to the first zero position.
    template <class FirstZero>
    void JoinInto(KRRealMinMax& record, KRBox& box, FirstZero firstZero) const
    {
        double adSmallest[kRangeLanes], adLargest[kRangeLanes], adSmallestAt[kRangeLanes], adLargestAt[kRangeLanes];
        _mm_storeu_pd(adSmallest, m_smallest);
        _mm_storeu_pd(adLargest, m_largest);
        _mm_storeu_pd(adSmallestAt, m_smallestAt);
        _mm_storeu_pd(adLargestAt, m_largestAt);
        for (int j = 0; j < kRangeLanes; ++j)
        {
            KRDisplacementJoinMin(record, adSmallest[j], static_cast<int>(adSmallestAt[j]));
            KRDisplacementJoinMax(record, adLargest[j], static_cast<int>(adLargestAt[j]));
        }
        for (int c = 0; c < 6; ++c)
        {
            double adCorner[kRangeLanes];
            _mm_storeu_pd(adCorner, c < 3 ? m_low[c] : m_high[c - 3]);
            double& dCorner = c < 3 ? box.m_min[c] : box.m_max[c - 3];
            bool bSignsDiffer = false;
            for (int j = 0; j < kRangeLanes; ++j)
            {
                const double d = adCorner[j];
                if (d == dCorner)
                    bSignsDiffer = bSignsDiffer || std::signbit(d) != std::signbit(dCorner);
                else if (c < 3 ? d < dCorner : d > dCorner)
                {
                    dCorner = d;
                    bSignsDiffer = false;
                }
            }
            // Equal values differ in their bits only as +0 and -0 (a reset
            // corner is no zero).
            if (bSignsDiffer)
                firstZero(c % 3, &dCorner);
        }
    }

private:
    __m128d m_smallest, m_largest, m_smallestAt, m_largestAt, m_undefined;
    __m128d m_low[3], m_high[3];
};

} // namespace
#endif

bool KRDataPartDisplacements::PendingPositions::TakeRangeInLanes(const KRVector* pUndisplaced, bool bKnownDefined,
                                                                 KRRealMinMax* pSquared, KRBox* pBox) const
{
    static_assert(sizeof(KRVector) == 3 * sizeof(double), "positions are packed triples");
    KRRealMinMax& record = *pSquared;
    KRBox& box = *pBox;
    record.Reset();
    box.Reset();
    const int iNumNodes = NumNodes();
    if (iNumNodes <= 0)
        return true;
    const KRVector* pIn = pBaseNodes->GetNodePtr();
    const KRIntArray* paiSources = pBaseNodes->GetSourceIndexArray();
    const int iNumValues = pafXYZ->GetNumItems() / 3;
    const float* pfValues = iNumValues > 0 ? pafXYZ->GetDataPtr() : nullptr;
    const int iCount = std::min({iNumNodes, iNumValues, paiSources ? paiSources->GetNumItems() : 0});
    const int* piSources = iCount > 0 ? paiSources->GetDataPtr() : nullptr;
    bool bUndefined = false;
    // The walk's own update of node k at position v.
    const auto walkNode = [&](int k, const KRVector& v) {
        if (v.IsUndefined())
            bUndefined = true;
        else
            record.Update((v - pUndisplaced[k]).L2Norm(), k, false);
        box.Add(v);
    };
    const auto valueAt = [pfValues](int i) {
        const float* pf = pfValues + 3 * static_cast<size_t>(i);
        return KRVector(pf[0], pf[1], pf[2]);
    };
    const auto walkSourced = [&](int k) {
        const int i = piSources[k];
        if (i < 0 || i >= iNumValues)
            walkNode(k, pIn[k]);
        else
            walkNode(k, bRelative ? pIn[k] + valueAt(i) : valueAt(i));
    };
    int k = 0;
#if defined(__SSE2__)
    if (iCount >= kRangeLanes)
    {
        KRDisplacementRangeLanes lanes(record, box);
        const auto walkPair = [&](int kPair) {
            walkSourced(kPair);
            walkSourced(kPair + 1);
        };
        const KRDisplacementRangeInput in = {pIn, pUndisplaced, piSources, pfValues, iNumValues, iCount};
        const bool bSameNodes = pUndisplaced == pIn;
        // Positions known to be defined need no test per node.
        const bool bCheck = !bKnownDefined;
        if (bRelative)
            k = bSameNodes ? (bCheck ? lanes.TakePairs<true, true, true>(in, walkPair)
                                     : lanes.TakePairs<true, true, false>(in, walkPair))
                           : (bCheck ? lanes.TakePairs<true, false, true>(in, walkPair)
                                     : lanes.TakePairs<true, false, false>(in, walkPair));
        else
            k = bSameNodes ? (bCheck ? lanes.TakePairs<false, true, true>(in, walkPair)
                                     : lanes.TakePairs<false, true, false>(in, walkPair))
                           : (bCheck ? lanes.TakePairs<false, false, true>(in, walkPair)
                                     : lanes.TakePairs<false, false, false>(in, walkPair));
        if (lanes.AnyUndefined())
            return false;
        lanes.JoinInto(record, box, [this](int iAxis, double* pdCorner) {
            bool bFound = false;
            ForEachPosition([&](int, const KRVector& v) {
                if (!bFound && v[iAxis] == 0.0)
                {
                    *pdCorner = v[iAxis];
                    bFound = true;
                }
            });
        });
    }
#else
    static_cast<void>(bKnownDefined);
#endif
    for (; k < iCount; ++k)
        walkSourced(k);
    for (; k < iNumNodes; ++k)
        walkNode(k, pIn[k]);
    return !bUndefined;
}

KRDataPartDisplacements::KRDataPartDisplacements()
    : m_fCurrentScaleFactor(1.0), m_pDisplacedNodes(nullptr), m_paKeptPositions(nullptr), m_fKeptScaleFactor(0.0)
{
}

KRDataPartDisplacements::~KRDataPartDisplacements()
{
    KRRefCountClass::SafeRelease(m_pDisplacedNodes);
    delete m_paKeptPositions;
}

void KRDataPartDisplacements::SetNodes(KRNodes* pNodes, bool bKnownDefined)
{
    m_bPositionsKnownDefined = bKnownDefined && pNodes;
    m_iNumNodesGiven = -1;
    const bool bWasPending = HasPendingPositions();
    DropPendingPositions();
    if (pNodes == m_pDisplacedNodes && !bWasPending)
        return;
    KRRefCountClass::SafeAddRef(pNodes);
    KRRefCountClass::SafeRelease(m_pDisplacedNodes);
    m_pDisplacedNodes = pNodes;
    ForgetKeptPositions();
}

// The same way, one lane per axis.
double KRDataPartDisplacements::LargestPositionComponent(const KRNodes& nodes)
{
    constexpr double dLowest = -std::numeric_limits<double>::infinity();
    const KRVector* pPositions = nodes.GetNodePtr();
    const int iNumNodes = nodes.GetNumNodes();
    double dX = dLowest;
    double dY = dLowest;
    double dZ = dLowest;
    for (int i = 0; i < iNumNodes; ++i)
    {
        dX = pPositions[i].x > dX ? pPositions[i].x : dX;
        dY = pPositions[i].y > dY ? pPositions[i].y : dY;
        dZ = pPositions[i].z > dZ ? pPositions[i].z : dZ;
    }
    return std::max({dX, dY, dZ});
}

bool KRDataPartDisplacements::SetPendingPositions(const KRNodes* pBaseNodes, std::shared_ptr<const KRFloatArray> pafXYZ,
                                                  bool bRelative, double dBaseLargest, double dValuesLargest)
{
    if (!pBaseNodes || !pafXYZ || pafXYZ->GetNumItems() % 3 != 0 || pBaseNodes->GetNumNodes() <= 0 ||
        !pBaseNodes->GetSourceIndexArray() ||
        pBaseNodes->GetSourceIndexArray()->GetNumItems() < pBaseNodes->GetNumNodes())
        return false;
    auto pPending = std::make_shared<const PendingPositions>(pBaseNodes, std::move(pafXYZ), bRelative);
    SetNodes(nullptr);
    m_bPositionsKnownDefined = !pPending->MayHaveUndefinedPosition(dBaseLargest, dValuesLargest);
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    m_pPending = std::move(pPending);
    m_bPending.store(true, std::memory_order_release);
    return true;
}

int KRDataPartDisplacements::GetNumNodesGiven() const
{
    if (HasPendingPositions())
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        if (m_bPending.load(std::memory_order_relaxed))
            return m_pPending->NumNodesGiven();
    }
    return m_iNumNodesGiven;
}

void KRDataPartDisplacements::ComputePendingPositions() const
{
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    if (!m_bPending.load(std::memory_order_relaxed))
        return;
    // A range still to be taken is taken from the recipe first, with the
    // box the positions then get.
    TakePendingRangeLocked();
    const PendingPositions& pending = *m_pPending;
    const int iNumNodes = pending.NumNodes();
    KRNodes* pDisplaced = nullptr;
    try
    {
        std::unique_ptr<KRNodes> pNew(new KRNodes(false, false));
        if (iNumNodes > 0)
        {
            // One pass writes every displaced node, in order: the fresh
            // pages are made ready a piece ahead (faulting them in one by
            // one cost as much as computing the positions).
            std::unique_ptr<KRVectorArray> paOut(new KRVectorArray);
            KRVector* pOut = KRVectorArray::NewBuffer(static_cast<size_t>(iNumNodes));
            if (!pOut)
                return;
            KRWriteAhead ahead(pOut, sizeof(KRVector) * static_cast<size_t>(iNumNodes));
            pending.ForEachPosition([pOut, &ahead](int k, const KRVector& v) {
                ahead.Reach(sizeof(KRVector) * (static_cast<size_t>(k) + 1));
                pOut[k] = v;
            });
            paOut->SetDataPtr(pOut, iNumNodes);
            pNew->SetNodeArray(paOut.release());
        }
        pDisplaced = pNew.release();
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    if (m_bPendingBoxKnown)
        pDisplaced->SetBoundingBox(m_pendingBox);
    else
        pDisplaced->FlagBoundingBoxDirty();
    KRRefCountClass::SafeAddRef(pDisplaced);
    KRRefCountClass::SafeRelease(m_pDisplacedNodes);
    m_pDisplacedNodes = pDisplaced;
    m_iNumNodesGiven = pending.NumNodesGiven();
    m_pPending.reset();
    m_bPending.store(false, std::memory_order_release);
}

void KRDataPartDisplacements::DropPendingPositions()
{
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    // The range describes the positions of its ComputeMinMax call: taken
    // before their recipe goes.
    TakePendingRangeLocked();
    m_pPending.reset();
    m_bPending.store(false, std::memory_order_release);
    m_bPendingBoxKnown = false;
}

void KRDataPartDisplacements::SetCurrentScaleFactor(double fFactor)
{
    m_fCurrentScaleFactor = fFactor;
    ForgetKeptPositions();
}

void KRDataPartDisplacements::KeepPositions(double fFactor)
{
    const KRVectorArray* paPositions = m_pDisplacedNodes->GetNodeArray();
    if (!paPositions)
        return;
    if (!m_paKeptPositions)
        m_paKeptPositions = new KRVectorArray;
    *m_paKeptPositions = *paPositions;
    m_fKeptScaleFactor = fFactor;
}

void KRDataPartDisplacements::ForgetKeptPositions()
{
    delete m_paKeptPositions;
    m_paKeptPositions = nullptr;
    m_fKeptScaleFactor = 0.0;
}

void KRDataPartDisplacements::ComputeMinMax(const KRNodes* pUndisplacedNodes)
{
    if (!pUndisplacedNodes || ComputePendingRange(pUndisplacedNodes) || !Positions())
        return;
    const int iNumNodes = pUndisplacedNodes->GetNumNodes();
    ZVL_ASSERT_RETURN(pUndisplacedNodes->GetNumNodes() == m_pDisplacedNodes->GetNumNodes(), );
    m_minMax.Reset();
    const KRVector* pUndisplaced = pUndisplacedNodes->GetNodePtr();
    const KRVector* pDisplaced = m_pDisplacedNodes->GetNodePtr();
    for (int i = 0; i < iNumNodes; ++i)
    {
        const bool bDefined = !pDisplaced[i].IsUndefined();
        ZVL_ASSERT_AS(bDefined, "!m_pDisplacedNodes->Get(i).IsUndefined()");
        if (bDefined)
            m_minMax.Update((pDisplaced[i] - pUndisplaced[i]).L2Norm(), i, false);
    }
    FinishMinMax();
}

bool KRDataPartDisplacements::ComputePendingRange(const KRNodes* pUndisplacedNodes)
{
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    if (!m_bPending.load(std::memory_order_relaxed))
        return false;
    const PendingPositions& pending = *m_pPending;
    if (pUndisplacedNodes->GetNumNodes() != pending.NumNodes())
        return false;
    // Against the recipe's own base nodes (which it holds, unchanged, as
    // the pending positions themselves need) the pass can wait; against
    // other nodes it is taken now, while they are as the caller gave them.
    // Positions that may be undefined are asserted now too, by the call
    // that takes their range.
    if (pUndisplacedNodes == pending.pBaseNodes && m_bPositionsKnownDefined)
    {
        m_bPendingBoxKnown = false;
        m_bRangePending.store(true, std::memory_order_release);
        return true;
    }
    m_bRangePending.store(false, std::memory_order_release);
    TakeRangeFromRecipe(pUndisplacedNodes);
    return true;
}

void KRDataPartDisplacements::TakeRangeFromRecipe(const KRNodes* pUndisplacedNodes) const
{
    const PendingPositions& pending = *m_pPending;
    const KRVector* pUndisplaced = pUndisplacedNodes->GetNodePtr();
    KRBox box;
    if (!pending.TakeRangeInLanes(pUndisplaced, m_bPositionsKnownDefined, &m_minMax, &box))
    {
        // A position has an undefined component: the walk in node order,
        // asserting each such node and leaving it out of the range (the
        // box takes every position, as KRNodes::ComputeBoundingBox does).
        m_minMax.Reset();
        box.Reset();
        // Inlined into the recipe's loops: a call per node would cost as
        // much as the work.
        pending.ForEachPosition([&](int k, const KRVector& v) __attribute__((always_inline)) {
            const bool bDefined = !v.IsUndefined();
            ZVL_ASSERT_AS(bDefined, "!m_pDisplacedNodes->Get(i).IsUndefined()");
            if (bDefined)
                m_minMax.Update((v - pUndisplaced[k]).L2Norm(), k, false);
            box.Add(v);
        });
    }
    FinishMinMax();
    m_pendingBox = box;
    m_pendingBox.SetDirty(false);
    m_bPendingBoxKnown = true;
}

void KRDataPartDisplacements::TakePendingRange() const
{
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    TakePendingRangeLocked();
}

void KRDataPartDisplacements::TakePendingRangeLocked() const
{
    if (!m_bRangePending.load(std::memory_order_relaxed))
        return;
    TakeRangeFromRecipe(m_pPending->pBaseNodes);
    m_bRangePending.store(false, std::memory_order_release);
}

void KRDataPartDisplacements::FinishMinMax() const
{
    if (m_minMax.min > m_minMax.max || m_minMax.min < 0.0)
    {
        m_minMax.min = 0.0;
        m_minMax.max = 0.0;
    }
    m_minMax.min = std::sqrt(m_minMax.min);
    m_minMax.max = std::sqrt(m_minMax.max);
}

bool KRDataPartDisplacements::IsPositionsBoundingBoxDirty() const
{
    if (HasPendingPositions())
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        if (m_bPending.load(std::memory_order_relaxed))
            return !m_bPendingBoxKnown && !m_bRangePending.load(std::memory_order_relaxed);
    }
    return m_pDisplacedNodes && m_pDisplacedNodes->IsBoundingBoxDirty();
}

void KRDataPartDisplacements::ComputePositionsBoundingBox()
{
    if (!IsPositionsBoundingBoxDirty())
        return;
    KRNodes* pNodes = Positions();
    if (pNodes && pNodes->IsBoundingBoxDirty())
        pNodes->ComputeBoundingBox();
}

bool KRDataPartDisplacements::Copy(const KRDataPartDisplacements& other)
{
    if (&other == this)
        return true;
    m_fCurrentScaleFactor = other.m_fCurrentScaleFactor;
    const KRRealMinMax otherMinMax = other.GetMinMax();
    // Our own range is replaced: not taken on the way out.
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        m_bRangePending.store(false, std::memory_order_release);
    }
    SetNodes(nullptr);
    m_minMax = otherMinMax;
    ForgetKeptPositions();
    // Pending positions are shared, not computed: the recipe never changes.
    std::shared_ptr<const PendingPositions> pOtherPending;
    const KRNodes* pOtherNodes = nullptr;
    {
        std::lock_guard<std::mutex> lock(other.m_pendingMutex);
        if (other.m_bPending.load(std::memory_order_relaxed))
            pOtherPending = other.m_pPending;
        else
            pOtherNodes = other.m_pDisplacedNodes;
    }
    m_iNumNodesGiven = other.GetNumNodesGiven();
    if (pOtherPending)
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        m_pPending = std::move(pOtherPending);
        m_bPending.store(true, std::memory_order_release);
    }
    try
    {
        if (pOtherNodes)
        {
            KRNodes* pCopy = new KRNodes(false, false);
            pCopy->Copy(*pOtherNodes);
            KRRefCountClass::SafeAddRef(pCopy);
            m_pDisplacedNodes = pCopy;
        }
        if (other.m_paKeptPositions)
        {
            m_paKeptPositions = new KRVectorArray(*other.m_paKeptPositions);
            m_fKeptScaleFactor = other.m_fKeptScaleFactor;
        }
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

void KRDataPartDisplacements::ScaleDisplacementPart(KRDataPartDisplacements* pPart, double fFactor,
                                                    const KRNodes* pNodes, const KRDataPartVectorResult* pVectors)
{
    if (!pPart || !pPart->Positions() || !pNodes)
        return;
    KRNodes* pDisplacedNodes = pPart->m_pDisplacedNodes;
    pPart->m_bPositionsKnownDefined = false;
    ZVL_ASSERT_RETURN(pNodes->GetNumNodes() == pDisplacedNodes->GetNumNodes(), );
    const int iNumNodes = pNodes->GetNumNodes();
    const KRVector* pUndeformed = pNodes->GetNodePtr();
    KRVector* pPositions = pDisplacedNodes->GetNodePtr();
    const double fCurrent = pPart->m_fCurrentScaleFactor;
    const bool bToZero = KRFeqZero(fFactor);

    if (const KRVector* pNodeVectors = NodeVectors(pVectors, iNumNodes))
    {
        if (bToZero && !KRFeqZero(fCurrent))
            pPart->KeepPositions(fCurrent);
        for (int i = 0; i < iNumNodes; ++i)
            pPositions[i] = pUndeformed[i] + pNodeVectors[i] * fFactor;
    }
    else
    {
        if (KRFeq(fFactor, fCurrent, KR_DOUBLE_TOLERANCE))
            return;
        // The offsets to scale: the stored ones, or at factor 0 those kept
        // from the last non-zero factor.
        const KRVector* pFrom = pPositions;
        double fFrom = fCurrent;
        if (KRFeqZero(fCurrent))
        {
            if (!pPart->m_paKeptPositions || pPart->m_paKeptPositions->GetNumItems() != iNumNodes)
                return;
            pFrom = pPart->m_paKeptPositions->GetDataPtr();
            fFrom = pPart->m_fKeptScaleFactor;
        }
        else if (bToZero)
        {
            pPart->KeepPositions(fCurrent);
        }
        const double fRatio = fFactor / fFrom;
        for (int i = 0; i < iNumNodes; ++i)
            pPositions[i] = pUndeformed[i] + (pFrom[i] - pUndeformed[i]) * fRatio;
    }
    if (!bToZero)
        pPart->ForgetKeptPositions();
    pPart->m_fCurrentScaleFactor = fFactor;
    // The positions moved in place: their box and version follow.
    pDisplacedNodes->FlagBoundingBoxDirty();
    pDisplacedNodes->ComputeBoundingBox();
}

// ---------------------------------------------------------------------------
// KRDataDisplacements

void KRDataDisplacements::ComputeMinMax(const KRDataFEMGeometry* pGeometry, bool bRecomputeParts)
{
    ZVL_ASSERT_RETURN(pGeometry, );
    ZVL_ASSERT_RETURN(GetNumParts() == pGeometry->GetNumParts(), );
    m_totalMinMax.Reset();
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        KRDataPartDisplacements* pPart = m_apParts.GetAt(i);
        const KRDataFEMPart* pGeometryPart = pPart ? pGeometry->GetPart(i) : nullptr;
        if (!pGeometryPart || !pGeometryPart->GetNodes())
            continue;
        if (bRecomputeParts)
            pPart->ComputeMinMax(pGeometryPart->GetNodes());
        m_totalMinMax.Update(pPart->GetMinMax(), false);
    }
}

bool KRDataDisplacements::GetBoundingBox(KRBox* pBox)
{
    ZVL_ASSERT_RETURN(pBox, false);
    bool bAny = false;
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        KRDataPartDisplacements* pPart = m_apParts.GetAt(i);
        KRNodes* pNodes = pPart ? pPart->GetNodes() : nullptr;
        KRBox partBox;
        if (!pNodes || !pNodes->GetBoundingBox(&partBox))
            continue;
        if (!bAny)
            pBox->Reset();
        pBox->Add(partBox);
        bAny = true;
    }
    return bAny;
}

void KRDataDisplacements::ScaleDisplacements(double fFactor, const KRDataFEMGeometry* pGeometry,
                                             const KRDataVectorResult* pVectors)
{
    ZVL_ASSERT_RETURN(pGeometry, );
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        KRDataPartDisplacements* pPart = m_apParts.GetAt(i);
        const KRDataFEMPart* pGeometryPart = pPart ? pGeometry->GetPart(i) : nullptr;
        if (!pGeometryPart)
            continue;
        // A vector result with fewer slots has no vectors for this part.
        const KRDataPartVectorResult* pPartVectors =
                (pVectors && i < pVectors->GetNumParts()) ? pVectors->GetPart(i) : nullptr;
        KRDataPartDisplacements::ScaleDisplacementPart(pPart, fFactor, pGeometryPart->GetNodes(), pPartVectors);
    }
}
