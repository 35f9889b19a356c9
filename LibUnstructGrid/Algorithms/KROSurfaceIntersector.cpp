// Plane and iso-value intersectors. The per-element work is split so that a
// whole-part computation pays the classification of a corner once: the side
// bytes (ClassifyNodes) are computed in one pass over the nodes or iso
// values, and EvaluateElement reads them. Without prepared sides each corner
// is classified directly by the same rule (ClassifyItem), so single-element
// callers get the same answers.

#include "Algorithms/KROSurfaceIntersector.h"

#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "Foundation/KROMath.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROVectorArray.h"
#include "zvlAssert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(__FMA__)
#include <immintrin.h>
#define KR_PLANE_SIDES_WIDE 1
#endif

namespace {


bool InArray(const KRRealArray* pa, int i)
{
    return pa && i >= 0 && i < pa->GetNumItems();
}

// The bodies of KRSurfaceIntersector::Interpolate, here so that the edge
// loops inline them.
inline double InterpolateValues(const KRRealArray* pafValues, int i1, int i2, double t)
{
    if (!InArray(pafValues, i1) || !InArray(pafValues, i2))
        return KR_UNDEFINED_REAL;
    const double* p = pafValues->GetDataPtr();
    return (1.0 - t) * p[i1] + t * p[i2];
}

inline KRVector InterpolateVectors(const KRVectorArray* paValues, int i1, int i2, double t)
{
    if (!paValues || !paValues->IsValidIndex(i1) || !paValues->IsValidIndex(i2))
        return KR_UNDEFINED_VECTOR;
    const KRVector* p = paValues->GetDataPtr();
    return p[i1] * (1.0 - t) + p[i2] * t;
}

// Edge i of the batch through the intersector's IntersectEdge, its outputs
// at place i. Where the intersector's class declares IntersectEdge final,
// the call is direct.
template <class TIntersector>
void IntersectBatchEdge(const TIntersector& intersector, const KRIsecEdgeBatch& batch, int i)
{
    intersector.IntersectEdge(batch.piNodes1[i], batch.piNodes2[i], batch.iElementIndex, batch.piElementNodes1[i],
                              batch.piElementNodes2[i], batch.pPositions ? batch.pPositions + i : nullptr,
                              batch.pfScalars ? batch.pfScalars + i : nullptr,
                              batch.pVectors ? batch.pVectors + i : nullptr,
                              batch.pfContours ? batch.pfContours + i : nullptr,
                              batch.pNormals ? batch.pNormals + i : nullptr, batch.pfT ? batch.pfT + i : nullptr);
}

// The edges of a batch through the intersector's inline node cut (see
// KRNodeEdgeCut), the outputs asked for known at compile time; an edge
// whose ends cannot be read goes through IntersectEdge.
template <class TIntersector, bool bPositions, bool bScalars, bool bNormals, bool bT>
void NodeEdges(const TIntersector& intersector, const KRIsecEdgeBatch& batch, const KRNodeEdgeCut& cut)
{
    constexpr bool bIso = std::is_same<TIntersector, KRIsoSurfaceIntersector>::value;
    const int n = batch.iNumEdges;
    const int* piNodes1 = batch.piNodes1;
    const int* piNodes2 = batch.piNodes2;
    KRVector* pPositions = batch.pPositions;
    double* pfScalars = batch.pfScalars;
    KRVector* pNormals = batch.pNormals;
    double* pfT = batch.pfT;
    for (int i = 0; i < n; ++i)
    {
        const int iNode1 = piNodes1[i];
        const int iNode2 = piNodes2[i];
        if (!cut.Readable(iNode1, iNode2))
        {
            IntersectBatchEdge(intersector, batch, i);
            continue;
        }
        double t = 0.0;
        cut.Cut<bIso, bPositions, bScalars, bNormals>(iNode1, iNode2, bPositions ? pPositions + i : nullptr,
                                                      bScalars ? pfScalars + i : nullptr,
                                                      bNormals ? pNormals + i : nullptr, &t);
        if (bT)
            pfT[i] = t;
    }
}

template <class TIntersector>
using NodeEdgesFn = void (*)(const TIntersector&, const KRIsecEdgeBatch&, const KRNodeEdgeCut&);

template <class TIntersector, size_t... K>
constexpr std::array<NodeEdgesFn<TIntersector>, 16> NodeEdgesTable(std::index_sequence<K...>)
{
    return {{NodeEdges<TIntersector, (K & 1u) != 0, (K & 2u) != 0, (K & 4u) != 0, (K & 8u) != 0>...}};
}

// The batch through the inline node cut when the intersector has one for
// what the batch asks; false (nothing done) when it has none.
template <class TIntersector>
bool IntersectNodeEdges(const TIntersector& intersector, const KRIsecEdgeBatch& batch)
{
    KRNodeEdgeCut cut;
    if (!intersector.GetNodeEdgeCut(batch.pfScalars != nullptr, batch.pVectors != nullptr,
                                    batch.pfContours != nullptr, &cut))
        return false;
    static constexpr std::array<NodeEdgesFn<TIntersector>, 16> kEdges =
        NodeEdgesTable<TIntersector>(std::make_index_sequence<16>());
    const size_t uiVariant = (batch.pPositions ? 1u : 0u) | (batch.pfScalars ? 2u : 0u) |
                             (batch.pNormals ? 4u : 0u) | (batch.pfT ? 8u : 0u);
    kEdges[uiVariant](intersector, batch, cut);
    return true;
}

// Outputs of an edge whose end points could not be read.
void FillUnreadable(KRVector* pPosition, double* pfScalar, KRVector* pVector, double* pfContour, KRVector* pNormal,
                    double* pfT)
{
    if (pPosition)
        pPosition->SetZero();
    if (pfScalar)
        *pfScalar = KR_UNDEFINED_REAL;
    if (pVector)
        *pVector = KR_UNDEFINED_VECTOR;
    if (pfContour)
        *pfContour = KR_UNDEFINED_REAL;
    if (pNormal)
        pNormal->SetZero();
    if (pfT)
        *pfT = 0.0;
}

// Asks for the cache line uiBytes past p (a hint: nothing is read, so it
// may lie past an array's end). Always inlined: as a call the compiler
// takes it for a pure function and drops it.
__attribute__((always_inline)) inline void PrefetchAhead(const void* p, uintptr_t uiBytes)
{
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(p) + uiBytes));
}

// The side buffer of the last intersector this thread finished, kept for
// the next one: a whole-part computation needs a byte per node, and a fresh
// buffer of millions of bytes costs a page fault per page on every call,
// which on a virtual machine outweighs the classification itself. Buffers
// above kMaxSpareSides are not kept.
struct SideBufferSpare
{
    std::unique_ptr<unsigned char[]> pBuffer;
    size_t uiCapacity = 0;
};

const size_t kMaxSpareSides = static_cast<size_t>(64) << 20;

SideBufferSpare& ThreadSideBufferSpare()
{
    thread_local SideBufferSpare spare;
    return spare;
}

#if defined(KR_PLANE_SIDES_WIDE)
// The above-bits of the four nodes at p (see PlaneSidesWide).
__attribute__((target("avx2"), always_inline)) inline unsigned int PlaneAbove4(const double* p, __m256d nx,
                                                                              __m256d ny, __m256d nz,
                                                                              __m256d constant, __m256d tolerance)
{
    const __m256d a = _mm256_loadu_pd(p);                 // x0 y0 z0 x1
    const __m256d b = _mm256_loadu_pd(p + 4);             // y1 z1 x2 y2
    const __m256d c = _mm256_loadu_pd(p + 8);             // z2 x3 y3 z3
    const __m256d l = _mm256_permute2f128_pd(a, b, 0x30); // x0 y0 | x2 y2
    const __m256d m = _mm256_permute2f128_pd(a, c, 0x21); // z0 x1 | z2 x3
    const __m256d r = _mm256_permute2f128_pd(b, c, 0x30); // y1 z1 | y3 z3
    const __m256d x = _mm256_shuffle_pd(l, m, 0xA);        // x0 x1 x2 x3
    const __m256d y = _mm256_shuffle_pd(l, r, 0x5);        // y0 y1 y2 y3
    const __m256d z = _mm256_shuffle_pd(m, r, 0xA);        // z0 z1 z2 z3
    const __m256d dot = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(x, nx), _mm256_mul_pd(y, ny)), _mm256_mul_pd(z, nz));
    return static_cast<unsigned int>(
        _mm256_movemask_pd(_mm256_cmp_pd(_mm256_sub_pd(dot, constant), tolerance, _CMP_GT_OQ)));
}

// The plane sides of the first nodes, eight a step in 256-bit registers
// where the processor has AVX2 (and the unit is built without fused
// multiply-adds, which the target leaves off): twelve doubles (four nodes)
// in three registers become the x, y and z of the four by three lane swaps
// and three shuffles; each lane is ((x nx + y ny) + z nz) - c > tolerance in
// that order, the roundings of the two-wide loop and of one by one. The
// above-bits of four nodes are spread to their bytes as there. The count of
// nodes done (a multiple of eight).
__attribute__((target("avx2"))) int PlaneSidesWide(const KRVector* pNodes, int n, const KRVector& normal,
                                                   double fConstant, double fTolerance, unsigned char* pSides)
{
    const __m256d nx = _mm256_set1_pd(normal.x);
    const __m256d ny = _mm256_set1_pd(normal.y);
    const __m256d nz = _mm256_set1_pd(normal.z);
    const __m256d constant = _mm256_set1_pd(fConstant);
    const __m256d tolerance = _mm256_set1_pd(fTolerance);
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        PrefetchAhead(pNodes + i, 2048);
        PrefetchAhead(pNodes + i, 2048 + 64);
        PrefetchAhead(pNodes + i, 2048 + 128);
        const unsigned int uLow = PlaneAbove4(&pNodes[i].x, nx, ny, nz, constant, tolerance);
        const unsigned int uHigh = PlaneAbove4(&pNodes[i + 4].x, nx, ny, nz, constant, tolerance);
        const uint64_t uSides = static_cast<uint64_t>((uLow * 0x00204081u) & 0x01010101u) |
                                (static_cast<uint64_t>((uHigh * 0x00204081u) & 0x01010101u) << 32);
        std::memcpy(pSides + i, &uSides, 8);
    }
    return i;
}

// The iso sides of the first values, sixteen a step in 256-bit registers
// where the processor has AVX2: the comparisons of the narrower steps, lane
// by lane (below the undefined limit, above the iso value; NaN neither).
// Each value's 64-bit lane mask is packed down to two bytes in value order
// (a pack works within the register's halves, so each is followed by a swap
// of its middle quarters), the sides (defined & above & 1) | (undefined & 2)
// are formed on the bytes, and every other byte is gathered into the
// sixteen sides. The count of values done (a multiple of sixteen).
__attribute__((target("avx2"), always_inline)) inline __m256i IsoMaskBytes(__m256d m0, __m256d m1, __m256d m2,
                                                                          __m256d m3)
{
    const __m256i low = _mm256_permute4x64_epi64(
        _mm256_packs_epi32(_mm256_castpd_si256(m0), _mm256_castpd_si256(m1)), 0xD8); // values 0 .. 7, twice
    const __m256i high = _mm256_permute4x64_epi64(
        _mm256_packs_epi32(_mm256_castpd_si256(m2), _mm256_castpd_si256(m3)), 0xD8); // values 8 .. 15, twice
    return _mm256_permute4x64_epi64(_mm256_packs_epi16(low, high), 0xD8);            // values 0 .. 15, twice
}

__attribute__((target("avx2"))) int IsoSidesWide(const double* pIso, int n, double fIso, unsigned char* pSides)
{
    const __m256d limit = _mm256_set1_pd(KR_UNDEFINED_REAL_LIMIT);
    const __m256d iso = _mm256_set1_pd(fIso);
    const __m256i one = _mm256_set1_epi8(1);
    const __m256i two = _mm256_set1_epi8(2);
    // The even bytes of each half to its first eight.
    const __m256i even = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, -1, -1, -1, -1, -1, -1, -1, -1, 0, 2, 4, 6, 8,
                                          10, 12, 14, -1, -1, -1, -1, -1, -1, -1, -1);
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        PrefetchAhead(pIso + i, 2048);
        PrefetchAhead(pIso + i, 2048 + 64);
        const __m256d v0 = _mm256_loadu_pd(pIso + i);
        const __m256d v1 = _mm256_loadu_pd(pIso + i + 4);
        const __m256d v2 = _mm256_loadu_pd(pIso + i + 8);
        const __m256d v3 = _mm256_loadu_pd(pIso + i + 12);
        const __m256i defined =
            IsoMaskBytes(_mm256_cmp_pd(v0, limit, _CMP_LT_OS), _mm256_cmp_pd(v1, limit, _CMP_LT_OS),
                         _mm256_cmp_pd(v2, limit, _CMP_LT_OS), _mm256_cmp_pd(v3, limit, _CMP_LT_OS));
        const __m256i above = IsoMaskBytes(_mm256_cmp_pd(v0, iso, _CMP_GT_OS), _mm256_cmp_pd(v1, iso, _CMP_GT_OS),
                                           _mm256_cmp_pd(v2, iso, _CMP_GT_OS), _mm256_cmp_pd(v3, iso, _CMP_GT_OS));
        const __m256i sides = _mm256_or_si256(_mm256_and_si256(_mm256_and_si256(above, defined), one),
                                              _mm256_andnot_si256(defined, two));
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(sides, even), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pSides + i), _mm256_castsi256_si128(packed));
    }
    return i;
}

// Whether the wide steps of the plane and iso sides may run.
bool SidesCanBeWide()
{
    static const bool s_bCan = __builtin_cpu_supports("avx2");
    return s_bCan;
}
#endif

} // namespace

// ---------------------------------------------------------------------------
// Base

KRSurfaceIntersector::KRSurfaceIntersector(KRResultID scalarID, const KRRealArray* pafScalars,
                                           KRFEMResultMappingType scalarMapping, KRResultID vectorID,
                                           const KRVectorArray* paVectors, KRFEMResultMappingType vectorMapping,
                                           KRResultID contourID, const KRRealArray* pafContours,
                                           KRFEMResultMappingType contourMapping, const KRVectorArray* paNodes,
                                           const KRBox* pNodeBox)
    : m_pafScalars(pafScalars),
      m_pafContours(pafContours),
      m_paVectors(paVectors),
      m_scalarID(scalarID),
      m_contourID(contourID),
      m_vectorID(vectorID),
      m_scalarMapping(scalarMapping),
      m_contourMapping(contourMapping),
      m_vectorMapping(vectorMapping),
      m_paNodes(paNodes),
      m_fDuplicateDistance(1e-10),
      m_uiNumSides(0),
      m_sideMapping(KRFEM_RESMAPPING_NODES)
{
    if (pNodeBox)
        m_nodeBox = *pNodeBox;
    else
        m_nodeBox.Reset();
    if (scalarMapping == KRFEM_RESMAPPING_NODES)
        m_pafNodeValues = pafScalars;
}

KRSurfaceIntersector::~KRSurfaceIntersector()
{
    DropSides();
}

int KRSurfaceIntersector::GetNumNodes() const
{
    return m_paNodes ? m_paNodes->GetNumItems() : 0;
}

bool KRSurfaceIntersector::GetNodesBoundingBox(KRBox* pBox) const
{
    ZVL_ASSERT_RETURN(pBox, false);
    if (m_nodeBox.IsValid())
    {
        *pBox = m_nodeBox;
        return true;
    }
    pBox->Reset();
    if (!m_paNodes)
        return false;
    pBox->Add(m_paNodes->GetDataPtr(), m_paNodes->GetNumItems());
    return true;
}

const KRVector& KRSurfaceIntersector::LookupNode(int iIndex) const
{
    static const KRVector kUndefined = KR_UNDEFINED_VECTOR;
    ZVL_ASSERT_RETURN(m_paNodes && m_paNodes->IsValidIndex(iIndex), kUndefined);
    return m_paNodes->GetDataPtr()[iIndex];
}

double KRSurfaceIntersector::LookupContour(int iIndex) const
{
    ZVL_ASSERT_RETURN(InArray(m_pafContours, iIndex), KR_UNDEFINED_REAL);
    return m_pafContours->GetDataPtr()[iIndex];
}

KRVector KRSurfaceIntersector::GetNormalContribution() const
{
    return KRVector(0.0, 0.0, 0.0);
}

bool KRSurfaceIntersector::ReturnsNormalContribution() const
{
    return false;
}

bool KRSurfaceIntersector::ValidateVertex(int iNode, int iScalarIndex, int iContourIndex) const
{
    if (!m_paNodes || iNode < 0 || iNode >= m_paNodes->GetNumItems())
        return false;
    if (m_pafScalars && !InArray(m_pafScalars, iScalarIndex))
        return false;
    if (m_pafContours && !InArray(m_pafContours, iContourIndex))
        return false;
    return !m_paVectors || iNode < m_paVectors->GetNumItems();
}

void KRSurfaceIntersector::IntersectEdges(const KRIsecEdgeBatch& batch) const
{
    for (int i = 0; i < batch.iNumEdges; ++i)
        IntersectBatchEdge(*this, batch, i);
}

void KRSurfaceIntersector::ClassifyNodes() const
{
    const int n = GetNumClassifiedItems();
    m_sideMapping = GetClassifiedMapping();
    m_llNumVisitedElements = 0;
    DropSides();
    if (n <= 0)
        return;
    const size_t uiNeeded = static_cast<size_t>(n) + 1;
    SideBufferSpare& spare = ThreadSideBufferSpare();
    if (spare.uiCapacity >= uiNeeded)
    {
        m_pSides = std::move(spare.pBuffer);
        m_uiSideCapacity = spare.uiCapacity;
        spare.uiCapacity = 0;
    }
    else
    {
        m_pSides.reset(new unsigned char[uiNeeded]);
        m_uiSideCapacity = uiNeeded;
    }
    m_uiNumSides = static_cast<size_t>(n);
    ClassifyAll(m_pSides.get(), n);
    m_pSides[static_cast<size_t>(n)] = kGuardSide;
}

void KRSurfaceIntersector::DropSides() const
{
    SideBufferSpare& spare = ThreadSideBufferSpare();
    if (m_pSides && m_uiSideCapacity <= kMaxSpareSides && m_uiSideCapacity > spare.uiCapacity)
    {
        spare.pBuffer = std::move(m_pSides);
        spare.uiCapacity = m_uiSideCapacity;
    }
    m_pSides.reset();
    m_uiSideCapacity = 0;
    m_uiNumSides = 0;
}

void KRSurfaceIntersector::ClassifyAll(unsigned char* pSides, int n) const
{
    for (int i = 0; i < n; ++i)
        pSides[i] = ClassifyItem(i);
}

int KRSurfaceIntersector::CornerSide(int iElementIndex, int iStart, int iNode, int k) const
{
    const size_t i = SideIndex(iElementIndex, iStart, iNode, k);
    if (i < m_uiNumSides)
        return m_pSides[i];
    const KRFEMResultMappingType mapping = GetClassifiedMapping();
    return ClassifyItem(ValueIndex(mapping, iNode, iElementIndex, iStart + k));
}

int KRSurfaceIntersector::EvaluateBySides(const KRDataFEMElements& elements, int iElementIndex, int* piEdgeMask,
                                          KRUbyteArray* paubCutEdges) const
{
    KRFEMElementType type = KRFEM_NULL_ELEMENT;
    int iStart = 0;
    const int* piNodes = nullptr;
    int p = 0;
    ZVL_ASSERT_RETURN(paubCutEdges, 0);
    ZVL_ASSERT_RETURN(elements.GetElementCorners(iElementIndex, &type, &iStart, &piNodes, &p), 0);

    unsigned char aubSides[256];
    int iBalance = 0;
    for (int k = 0; k < p; ++k)
    {
        const int iSide = m_uiNumSides == 0 ? ClassifyItem(ValueIndex(GetClassifiedMapping(), piNodes[k],
                                                                    iElementIndex, iStart + k))
                                          : CornerSide(iElementIndex, iStart, piNodes[k], k);
        if (iSide == kUndefined)
            return 0;
        aubSides[k] = static_cast<unsigned char>(iSide);
        iBalance += iSide == kAbove ? 1 : -1;
    }
    if (piEdgeMask)
        *piEdgeMask = 0;
    if (std::abs(iBalance) == p)
        return 0;

    const int iNumEdges = elements.GetNumElementEdges(iElementIndex, type);
    ZVL_ASSERT_RETURN(iNumEdges <= 255, 0);
    if (paubCutEdges->GetNumAllocated() != iNumEdges && iNumEdges > 0)
        paubCutEdges->Alloc(iNumEdges);
    paubCutEdges->SetNumItems(0);
    const bool bPolyhedron = type == KRFEM_POLYHEDRONS;
    const KRFEMElementEdge* pEdges = bPolyhedron ? nullptr : KRFEM_ELEMENT_DESCRIPTIONS[type].pEdges;
    int iMask = 0;
    for (int j = 0; j < iNumEdges; ++j)
    {
        unsigned char a = 0;
        unsigned char b = 0;
        if (pEdges)
        {
            a = pEdges[j].aubNodes[0];
            b = pEdges[j].aubNodes[1];
        }
        else if (!elements.GetElementEdge(iElementIndex, static_cast<unsigned char>(j), &a, &b))
        {
            continue;
        }
        if (a >= p || b >= p || aubSides[a] == aubSides[b])
            continue;
        paubCutEdges->AddGrow(static_cast<unsigned char>(j));
        if (!bPolyhedron)
            iMask |= static_cast<int>(KRPow2(static_cast<unsigned int>(j)));
    }
    if (piEdgeMask)
        *piEdgeMask = iMask;
    return paubCutEdges->GetNumItems();
}

double KRSurfaceIntersector::Interpolate(const KRRealArray* pafValues, int i1, int i2, double t)
{
    return InterpolateValues(pafValues, i1, i2, t);
}

KRVector KRSurfaceIntersector::Interpolate(const KRVectorArray* paValues, int i1, int i2, double t)
{
    return InterpolateVectors(paValues, i1, i2, t);
}

// ---------------------------------------------------------------------------
// Iso surface

KRIsoSurfaceIntersector::KRIsoSurfaceIntersector(const KRIsoSurfaceParameters& params,
                                                 const KRRealArray* pafIsoScalars, const KRRealArray* pafScalars,
                                                 KRFEMResultMappingType isoMapping,
                                                 KRFEMResultMappingType scalarMapping, const KRVectorArray* paVectors,
                                                 KRFEMResultMappingType vectorMapping,
                                                 const KRRealArray* pafContours,
                                                 KRFEMResultMappingType contourMapping,
                                                 const KRVectorArray* paNodes, const KRBox* pNodeBox)
    : KRSurfaceIntersector(pafScalars == pafIsoScalars ? params.GetIsoScalarID() : params.GetMapScalarID(),
                           pafScalars, scalarMapping, params.GetMapVectorID(), paVectors, vectorMapping,
                           params.GetContourLinesID(), pafContours, contourMapping, paNodes, pNodeBox),
      m_fIsoValue(params.GetIsoScalarValue()),
      m_pafIsoScalars(pafIsoScalars),
      m_isoScalarID(params.GetIsoScalarID()),
      m_isoMapping(isoMapping),
      m_normalContribution(0.0, 0.0, 0.0)
{
    ZVL_ASSERT(paNodes);
    ZVL_ASSERT(pafIsoScalars);
    if (isoMapping == KRFEM_RESMAPPING_NODES)
        m_pafNodeValues = pafIsoScalars;
}

KRIsoSurfaceIntersector::~KRIsoSurfaceIntersector() = default;

KRVector KRIsoSurfaceIntersector::GetNormalContribution() const
{
    return m_normalContribution;
}

bool KRIsoSurfaceIntersector::ReturnsNormalContribution() const
{
    return true;
}

int KRIsoSurfaceIntersector::GetNumClassifiedItems() const
{
    return m_pafIsoScalars ? m_pafIsoScalars->GetNumItems() : 0;
}

unsigned char KRIsoSurfaceIntersector::ClassifyItem(int iScalarIndex) const
{
    if (!m_pafIsoScalars || !m_pafIsoScalars->IsValidIndex(iScalarIndex))
    {
        ZVL_ASSERT_AS(false, "m_pafIsoScalars->IsValidIndex(iScalarIndex)");
        return kUndefined;
    }
    const double s = m_pafIsoScalars->GetDataPtr()[iScalarIndex];
    if (KRIsUndefined(s))
        return kUndefined;
    return s > m_fIsoValue ? kAbove : kBelow;
}

void KRIsoSurfaceIntersector::ClassifyAll(unsigned char* pSides, int n) const
{
    // Members copied to locals: a byte store may alias them, which would
    // make the compiler reload them for every item.
    const double* pIso = m_pafIsoScalars->GetDataPtr();
    const double fIso = m_fIsoValue;
    int i = 0;
#if defined(KR_PLANE_SIDES_WIDE)
    if (SidesCanBeWide())
        i = IsoSidesWide(pIso, n, fIso, pSides);
#endif
#if defined(__SSE2__)
    // Sixteen values at a time (those 2 kB on asked for, as the positions of
    // the plane classification): the same comparisons, lane by lane; their
    // masks (all ones or none per 64-bit lane, so either half of a lane
    // stands for it) packed down to one 16-bit lane per value in order, the
    // sides (defined & above & 1) | (undefined & 2) formed on eight lanes at
    // once, and the sixteen packed down to bytes.
    {
        const __m128d limit = _mm_set1_pd(KR_UNDEFINED_REAL_LIMIT);
        const __m128d iso = _mm_set1_pd(fIso);
        const __m128i one = _mm_set1_epi16(1);
        const __m128i two = _mm_set1_epi16(2);
        // Each pack halves the lanes and keeps their order; saturation
        // leaves all ones and none as they are.
        auto sides8 = [&](const double* p) __attribute__((always_inline)) {
            const __m128d v0 = _mm_loadu_pd(p);
            const __m128d v1 = _mm_loadu_pd(p + 2);
            const __m128d v2 = _mm_loadu_pd(p + 4);
            const __m128d v3 = _mm_loadu_pd(p + 6);
            const __m128i defined = _mm_packs_epi32(
                _mm_packs_epi32(_mm_castpd_si128(_mm_cmplt_pd(v0, limit)), _mm_castpd_si128(_mm_cmplt_pd(v1, limit))),
                _mm_packs_epi32(_mm_castpd_si128(_mm_cmplt_pd(v2, limit)), _mm_castpd_si128(_mm_cmplt_pd(v3, limit))));
            const __m128i above = _mm_packs_epi32(
                _mm_packs_epi32(_mm_castpd_si128(_mm_cmpgt_pd(v0, iso)), _mm_castpd_si128(_mm_cmpgt_pd(v1, iso))),
                _mm_packs_epi32(_mm_castpd_si128(_mm_cmpgt_pd(v2, iso)), _mm_castpd_si128(_mm_cmpgt_pd(v3, iso))));
            return _mm_or_si128(_mm_and_si128(_mm_and_si128(above, defined), one), _mm_andnot_si128(defined, two));
        };
        for (; i + 16 <= n; i += 16)
        {
            PrefetchAhead(pIso + i, 2048);
            PrefetchAhead(pIso + i, 2048 + 64);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pSides + i),
                             _mm_packs_epi16(sides8(pIso + i), sides8(pIso + i + 8)));
        }
    }
    // Two values at a time: the same comparisons, lane by lane; the two
    // sides come from a table by the lanes' defined and above bits.
    static const unsigned char kPairs[16][2] = {
        {2, 2}, {0, 2}, {2, 0}, {0, 0}, {2, 2}, {1, 2}, {2, 0}, {1, 0},
        {2, 2}, {0, 2}, {2, 1}, {0, 1}, {2, 2}, {1, 2}, {2, 1}, {1, 1}};
    const __m128d limit = _mm_set1_pd(KR_UNDEFINED_REAL_LIMIT);
    const __m128d iso = _mm_set1_pd(fIso);
    for (; i + 2 <= n; i += 2)
    {
        const __m128d v = _mm_loadu_pd(pIso + i);
        const int iDefined = _mm_movemask_pd(_mm_cmplt_pd(v, limit));
        const int iAbove = _mm_movemask_pd(_mm_cmpgt_pd(v, iso));
        std::memcpy(pSides + i, kPairs[iDefined | (iAbove << 2)], 2);
    }
#endif
    for (; i < n; ++i)
    {
        const double s = pIso[i];
        pSides[i] = KRIsUndefined(s) ? kUndefined : (s > fIso ? kAbove : kBelow);
    }
}

int KRIsoSurfaceIntersector::EvaluateElement(const KRDataFEMElements& elements, int iElementIndex, int* piEdgeMask,
                                             KRUbyteArray* paubCutEdges) const
{
    return EvaluateBySides(elements, iElementIndex, piEdgeMask, paubCutEdges);
}

void KRIsoSurfaceIntersector::IntersectEdge(int iNode1, int iNode2, int iElementIndex, int iElementNode1,
                                            int iElementNode2, KRVector* pPosition, double* pfScalar,
                                            KRVector* pVector, double* pfContour, KRVector* pNormal,
                                            double* pfT) const
{
    const int iIso1 = ValueIndex(m_isoMapping, iNode1, iElementIndex, iElementNode1);
    const int iIso2 = ValueIndex(m_isoMapping, iNode2, iElementIndex, iElementNode2);
    const bool bReadable = m_pafIsoScalars && m_paNodes && m_paNodes->IsValidIndex(iNode1) &&
                           m_paNodes->IsValidIndex(iNode2) && m_pafIsoScalars->IsValidIndex(iIso1) &&
                           m_pafIsoScalars->IsValidIndex(iIso2);
    if (!bReadable)
    {
        ZVL_ASSERT(m_pafIsoScalars);
        ZVL_ASSERT(m_paNodes);
        if (m_paNodes)
        {
            ZVL_ASSERT(m_paNodes->IsValidIndex(iNode1));
            ZVL_ASSERT(m_paNodes->IsValidIndex(iNode2));
        }
        if (m_pafIsoScalars)
        {
            ZVL_ASSERT_AS(m_pafIsoScalars->IsValidIndex(iIso1), "m_pafIsoScalars->IsValidIndex(isoScalarIndex1)");
            ZVL_ASSERT_AS(m_pafIsoScalars->IsValidIndex(iIso2), "m_pafIsoScalars->IsValidIndex(isoScalarIndex2)");
        }
        FillUnreadable(pPosition, pfScalar, pVector, pfContour, pNormal, pfT);
        return;
    }
    const double* pIso = m_pafIsoScalars->GetDataPtr();
    const double s1 = pIso[iIso1];
    const double s2 = pIso[iIso2];
    double d = 0.0;
    const double t = KRNodeEdgeCut::IsoParameter(m_fIsoValue, s1, s2, &d);

    if (pPosition || pNormal)
    {
        const KRVector* pNodes = m_paNodes->GetDataPtr();
        const KRVector& x1 = pNodes[iNode1];
        const KRVector edge = pNodes[iNode2] - x1;
        if (pPosition)
            *pPosition = x1 + edge * t;
        if (pNormal)
            *pNormal = d > 0.0 ? edge : edge * -1.0;
    }
    if (pfScalar)
    {
        if (m_pafScalars == m_pafIsoScalars)
            *pfScalar = m_fIsoValue;
        else
            *pfScalar = Interpolate(m_pafScalars, ValueIndex(m_scalarMapping, iNode1, iElementIndex, iElementNode1),
                                    ValueIndex(m_scalarMapping, iNode2, iElementIndex, iElementNode2), t);
    }
    if (pfContour)
    {
        if (!m_pafContours)
            *pfContour = KR_UNDEFINED_REAL;
        else if (m_pafContours == m_pafIsoScalars)
            *pfContour = m_fIsoValue;
        else
            *pfContour = Interpolate(m_pafContours, ValueIndex(m_contourMapping, iNode1, iElementIndex, iElementNode1),
                                     ValueIndex(m_contourMapping, iNode2, iElementIndex, iElementNode2), t);
    }
    if (pVector)
        *pVector = Interpolate(m_paVectors, ValueIndex(m_vectorMapping, iNode1, iElementIndex, iElementNode1),
                               ValueIndex(m_vectorMapping, iNode2, iElementIndex, iElementNode2), t);
    if (pfT)
        *pfT = t;
}

bool KRIsoSurfaceIntersector::GetNodeEdgeCut(bool bScalars, bool bVectors, bool bContours, KRNodeEdgeCut* pCut) const
{
    if (m_isoMapping != KRFEM_RESMAPPING_NODES || !m_paNodes || !m_pafIsoScalars || bVectors || bContours ||
        (bScalars && m_pafScalars != m_pafIsoScalars))
        return false;
    pCut->kind = KRNodeEdgeCut::Kind::kIso;
    pCut->pNodes = m_paNodes->GetDataPtr();
    const int iNumReadable = std::min(m_paNodes->GetNumItems(), m_pafIsoScalars->GetNumItems());
    pCut->uNumReadable = static_cast<unsigned int>(std::max(iNumReadable, 0));
    pCut->pIso = m_pafIsoScalars->GetDataPtr();
    pCut->fIsoValue = m_fIsoValue;
    return true;
}

void KRIsoSurfaceIntersector::IntersectEdges(const KRIsecEdgeBatch& batch) const
{
    if (IntersectNodeEdges(*this, batch))
        return;
    // IntersectEdge's steps with the members in locals (an output store may
    // alias them); an edge whose ends cannot be read goes through
    // IntersectEdge itself.
    const KRVector* pNodes = m_paNodes ? m_paNodes->GetDataPtr() : nullptr;
    const int iNumNodes = m_paNodes ? m_paNodes->GetNumItems() : 0;
    const double* pIso = m_pafIsoScalars ? m_pafIsoScalars->GetDataPtr() : nullptr;
    const int iNumIso = m_pafIsoScalars ? m_pafIsoScalars->GetNumItems() : 0;
    const double fIsoValue = m_fIsoValue;
    const KRFEMResultMappingType isoMapping = m_isoMapping;
    const bool bScalarsAreIso = m_pafScalars == m_pafIsoScalars;
    const bool bContoursAreIso = m_pafContours == m_pafIsoScalars;
    const int e = batch.iElementIndex;
    for (int i = 0; i < batch.iNumEdges; ++i)
    {
        const int iNode1 = batch.piNodes1[i];
        const int iNode2 = batch.piNodes2[i];
        const int iElementNode1 = batch.piElementNodes1[i];
        const int iElementNode2 = batch.piElementNodes2[i];
        const int iIso1 = ValueIndex(isoMapping, iNode1, e, iElementNode1);
        const int iIso2 = ValueIndex(isoMapping, iNode2, e, iElementNode2);
        if (!pIso || !pNodes || iNode1 < 0 || iNode1 >= iNumNodes || iNode2 < 0 || iNode2 >= iNumNodes || iIso1 < 0 ||
            iIso1 >= iNumIso || iIso2 < 0 || iIso2 >= iNumIso)
        {
            IntersectBatchEdge(*this, batch, i);
            continue;
        }
        const double s1 = pIso[iIso1];
        const double s2 = pIso[iIso2];
        double d = 0.0;
        const double t = KRNodeEdgeCut::IsoParameter(fIsoValue, s1, s2, &d);
        if (batch.pPositions || batch.pNormals)
        {
            const KRVector& x1 = pNodes[iNode1];
            const KRVector edge = pNodes[iNode2] - x1;
            if (batch.pPositions)
                batch.pPositions[i] = x1 + edge * t;
            if (batch.pNormals)
                batch.pNormals[i] = d > 0.0 ? edge : edge * -1.0;
        }
        if (batch.pfScalars)
        {
            if (bScalarsAreIso)
                batch.pfScalars[i] = fIsoValue;
            else
                batch.pfScalars[i] =
                    InterpolateValues(m_pafScalars, ValueIndex(m_scalarMapping, iNode1, e, iElementNode1),
                                      ValueIndex(m_scalarMapping, iNode2, e, iElementNode2), t);
        }
        if (batch.pfContours)
        {
            if (!m_pafContours)
                batch.pfContours[i] = KR_UNDEFINED_REAL;
            else if (bContoursAreIso)
                batch.pfContours[i] = fIsoValue;
            else
                batch.pfContours[i] =
                    InterpolateValues(m_pafContours, ValueIndex(m_contourMapping, iNode1, e, iElementNode1),
                                      ValueIndex(m_contourMapping, iNode2, e, iElementNode2), t);
        }
        if (batch.pVectors)
            batch.pVectors[i] = InterpolateVectors(m_paVectors, ValueIndex(m_vectorMapping, iNode1, e, iElementNode1),
                                                   ValueIndex(m_vectorMapping, iNode2, e, iElementNode2), t);
        if (batch.pfT)
            batch.pfT[i] = t;
    }
}

bool KRIsoSurfaceIntersector::ValidateVertex(int iNode, int iScalarIndex, int iContourIndex) const
{
    if (!m_pafIsoScalars)
        return false;
    if (!m_paNodes || iNode < 0 || iNode >= m_paNodes->GetNumItems())
        return false;
    if (!InArray(m_pafIsoScalars, iScalarIndex))
        return false;
    if (m_pafScalars && iScalarIndex >= m_pafScalars->GetNumItems())
        return false;
    if (iContourIndex < 0 || (m_pafContours && iContourIndex >= m_pafContours->GetNumItems()))
        return false;
    return !m_paVectors || iNode < m_paVectors->GetNumItems();
}

// ---------------------------------------------------------------------------
// Plane

KRPlaneIntersector::KRPlaneIntersector(const KRCutPlaneParameters& params, const KRRealArray* pafScalars,
                                       KRFEMResultMappingType scalarMapping, const KRRealArray* pafContours,
                                       KRFEMResultMappingType contourMapping, const KRVectorArray* paVectors,
                                       KRFEMResultMappingType vectorMapping, const KRVectorArray* paNodes,
                                       const KRBox* pNodeBox)
    : KRSurfaceIntersector(params.GetMapScalarID(), pafScalars, scalarMapping, params.GetMapVectorID(), paVectors,
                           vectorMapping, params.GetContourLinesID(), pafContours, contourMapping, paNodes, pNodeBox),
      m_pos(params.GetPos()),
      m_normal(params.GetNormal()),
      m_fPlaneConstant(params.GetPos() * params.GetNormal()),
      m_fTolerance(0.0)
{
    ZVL_ASSERT(paNodes);
    m_fDuplicateDistance = params.GetRemoveDuplicateNodeDistThreshold();
}

KRPlaneIntersector::~KRPlaneIntersector() = default;

void KRPlaneIntersector::SetTolerance(double fTolerance)
{
    m_fTolerance = fTolerance;
    DropSides();
}

KRVector KRPlaneIntersector::GetNormalContribution() const
{
    return m_normal;
}

bool KRPlaneIntersector::ReturnsNormalContribution() const
{
    return true;
}

unsigned char KRPlaneIntersector::ClassifyItem(int iNodeIndex) const
{
    if (!m_paNodes || !m_paNodes->IsValidIndex(iNodeIndex))
    {
        ZVL_ASSERT_AS(false, "(m_paNodes->IsValidIndex(iNodeIndex))");
        return kUndefined;
    }
    const double fDistance = m_paNodes->GetDataPtr()[iNodeIndex] * m_normal - m_fPlaneConstant;
    return fDistance > m_fTolerance ? kAbove : kBelow;
}

void KRPlaneIntersector::ClassifyAll(unsigned char* pSides, int n) const
{
    // Members copied to locals (see the iso classification).
    const KRVector* pNodes = m_paNodes->GetDataPtr();
    const KRVector normal = m_normal;
    const double fConstant = m_fPlaneConstant;
    const double fTolerance = m_fTolerance;
    int i = 0;
#if defined(KR_PLANE_SIDES_WIDE)
    if (SidesCanBeWide())
        i = PlaneSidesWide(pNodes, n, normal, fConstant, fTolerance, pSides);
#endif
#if defined(__SSE2__) && !defined(__FMA__)
    // Two nodes to a vector, each lane in the order of the dot product
    // ((x nx + y ny) + z nz) - c: the same roundings as one by one. (Where
    // the compiler may fuse multiplies and adds, the plain loop alone
    // classifies, so that the rule stays the one ClassifyItem applies.)
    const __m128d nx = _mm_set1_pd(normal.x);
    const __m128d ny = _mm_set1_pd(normal.y);
    const __m128d nz = _mm_set1_pd(normal.z);
    const __m128d constant = _mm_set1_pd(fConstant);
    const __m128d tolerance = _mm_set1_pd(fTolerance);
    auto above2 = [&](const double* p) {
        const __m128d a = _mm_loadu_pd(p);     // x0 y0
        const __m128d b = _mm_loadu_pd(p + 2); // z0 x1
        const __m128d c = _mm_loadu_pd(p + 4); // y1 z1
        const __m128d x = _mm_shuffle_pd(a, b, 2);
        const __m128d y = _mm_shuffle_pd(a, c, 1);
        const __m128d z = _mm_shuffle_pd(b, c, 2);
        const __m128d dot = _mm_add_pd(_mm_add_pd(_mm_mul_pd(x, nx), _mm_mul_pd(y, ny)), _mm_mul_pd(z, nz));
        return _mm_movemask_pd(_mm_cmpgt_pd(_mm_sub_pd(dot, constant), tolerance));
    };
    // Four nodes a step (the positions 2 kB on asked for: the stream of
    // tens of megabytes is read faster so than by the hardware's guesses
    // alone), their four side bytes stored at once: the
    // multiplication spreads above-bit k to bit 8k (the copies at bits 0,
    // 7, 14 and 21 do not overlap), the bytes in memory order on this
    // little-endian target.
    for (; i + 4 <= n; i += 4)
    {
        PrefetchAhead(pNodes + i, 2048);
        PrefetchAhead(pNodes + i, 2048 + 64);
        const unsigned int uAbove =
            static_cast<unsigned int>(above2(&pNodes[i].x) | (above2(&pNodes[i + 2].x) << 2));
        const uint32_t uSides = (uAbove * 0x00204081u) & 0x01010101u;
        std::memcpy(pSides + i, &uSides, 4);
    }
    for (; i + 2 <= n; i += 2)
    {
        const int iAbove = above2(&pNodes[i].x);
        pSides[i] = static_cast<unsigned char>(iAbove & 1);
        pSides[i + 1] = static_cast<unsigned char>(iAbove >> 1);
    }
#endif
    for (; i < n; ++i)
        pSides[i] = pNodes[i] * normal - fConstant > fTolerance ? kAbove : kBelow;
}

int KRPlaneIntersector::EvaluateElement(const KRDataFEMElements& elements, int iElementIndex, int* piEdgeMask,
                                        KRUbyteArray* paubCutEdges) const
{
    return EvaluateBySides(elements, iElementIndex, piEdgeMask, paubCutEdges);
}

void KRPlaneIntersector::IntersectEdge(int iNode1, int iNode2, int iElementIndex, int iElementNode1,
                                       int iElementNode2, KRVector* pPosition, double* pfScalar, KRVector* pVector,
                                       double* pfContour, KRVector* pNormal, double* pfT) const
{
    ZVL_ASSERT(m_paNodes);
    const bool bReadable = m_paNodes && m_paNodes->IsValidIndex(iNode1) && m_paNodes->IsValidIndex(iNode2);
    if (!bReadable)
    {
        if (m_paNodes)
        {
            ZVL_ASSERT_AS(m_paNodes->IsValidIndex(iNode1), "m_paNodes->IsValidIndex(nodeIdx1)");
            ZVL_ASSERT_AS(m_paNodes->IsValidIndex(iNode2), "m_paNodes->IsValidIndex(nodeIdx2)");
        }
        FillUnreadable(pPosition, pfScalar, pVector, pfContour, pNormal, pfT);
        return;
    }
    const KRVector* pNodes = m_paNodes->GetDataPtr();
    const KRVector& x1 = pNodes[iNode1];
    const KRVector edge = pNodes[iNode2] - x1;
    const double t = KRNodeEdgeCut::PlaneParameter(m_normal, m_fPlaneConstant, x1, edge);
    if (pPosition)
        *pPosition = x1 + edge * t;
    if (pfScalar)
        *pfScalar = Interpolate(m_pafScalars, ValueIndex(m_scalarMapping, iNode1, iElementIndex, iElementNode1),
                                ValueIndex(m_scalarMapping, iNode2, iElementIndex, iElementNode2), t);
    if (pfContour)
        *pfContour = Interpolate(m_pafContours, ValueIndex(m_contourMapping, iNode1, iElementIndex, iElementNode1),
                                 ValueIndex(m_contourMapping, iNode2, iElementIndex, iElementNode2), t);
    if (pVector)
        *pVector = Interpolate(m_paVectors, ValueIndex(m_vectorMapping, iNode1, iElementIndex, iElementNode1),
                               ValueIndex(m_vectorMapping, iNode2, iElementIndex, iElementNode2), t);
    if (pNormal)
        *pNormal = m_normal;
    if (pfT)
        *pfT = t;
}

bool KRPlaneIntersector::GetNodeEdgeCut(bool bScalars, bool bVectors, bool bContours, KRNodeEdgeCut* pCut) const
{
    if (!m_paNodes || bVectors || bContours || (bScalars && (!m_pafScalars || m_scalarMapping != KRFEM_RESMAPPING_NODES)))
        return false;
    pCut->kind = KRNodeEdgeCut::Kind::kPlane;
    pCut->pNodes = m_paNodes->GetDataPtr();
    pCut->uNumReadable = static_cast<unsigned int>(std::max(m_paNodes->GetNumItems(), 0));
    pCut->normal = m_normal;
    pCut->fConstant = m_fPlaneConstant;
    pCut->pScalars = bScalars ? m_pafScalars->GetDataPtr() : nullptr;
    pCut->uNumScalars = bScalars ? static_cast<unsigned int>(std::max(m_pafScalars->GetNumItems(), 0)) : 0u;
    return true;
}

void KRPlaneIntersector::IntersectEdges(const KRIsecEdgeBatch& batch) const
{
    if (IntersectNodeEdges(*this, batch))
        return;
    // IntersectEdge's steps with the members in locals (an output store may
    // alias them); an edge whose ends cannot be read goes through
    // IntersectEdge itself.
    const KRVector* pNodes = m_paNodes ? m_paNodes->GetDataPtr() : nullptr;
    const int iNumNodes = m_paNodes ? m_paNodes->GetNumItems() : 0;
    const KRVector normal = m_normal;
    const double fConstant = m_fPlaneConstant;
    const int e = batch.iElementIndex;
    for (int i = 0; i < batch.iNumEdges; ++i)
    {
        const int iNode1 = batch.piNodes1[i];
        const int iNode2 = batch.piNodes2[i];
        const int iElementNode1 = batch.piElementNodes1[i];
        const int iElementNode2 = batch.piElementNodes2[i];
        if (!pNodes || iNode1 < 0 || iNode1 >= iNumNodes || iNode2 < 0 || iNode2 >= iNumNodes)
        {
            IntersectBatchEdge(*this, batch, i);
            continue;
        }
        const KRVector& x1 = pNodes[iNode1];
        const KRVector edge = pNodes[iNode2] - x1;
        const double t = KRNodeEdgeCut::PlaneParameter(normal, fConstant, x1, edge);
        if (batch.pPositions)
            batch.pPositions[i] = x1 + edge * t;
        if (batch.pfScalars)
            batch.pfScalars[i] = InterpolateValues(m_pafScalars, ValueIndex(m_scalarMapping, iNode1, e, iElementNode1),
                                                   ValueIndex(m_scalarMapping, iNode2, e, iElementNode2), t);
        if (batch.pfContours)
            batch.pfContours[i] =
                InterpolateValues(m_pafContours, ValueIndex(m_contourMapping, iNode1, e, iElementNode1),
                                  ValueIndex(m_contourMapping, iNode2, e, iElementNode2), t);
        if (batch.pVectors)
            batch.pVectors[i] = InterpolateVectors(m_paVectors, ValueIndex(m_vectorMapping, iNode1, e, iElementNode1),
                                                   ValueIndex(m_vectorMapping, iNode2, e, iElementNode2), t);
        if (batch.pNormals)
            batch.pNormals[i] = normal;
        if (batch.pfT)
            batch.pfT[i] = t;
    }
}
