// The drawable's face tree: faces are classified once (left out, given to
// every ray, or boxed); the boxed ones are ordered along a Morton curve in
// a grid of 16 x 16 x 16 cells over the drawable's box (a triangle in the
// cell of its first corner, coded once per vertex; other faces in the cell
// of their box centre), by a counting sort of the 12-bit codes in which the
// faces of a cell keep their order, which in a drawable mostly follows its
// surface. The hierarchy is split top-down where the codes of a range first
// differ, in the middle of a range of equal codes, down to leaves of a few
// faces. The first pick pays for the build, so it writes little beside the
// tree: two bytes a vertex and a face for the codes, and no box per face
// (fresh pages cost the first pick of a process their faults). The nodes
// lie in one array in depth-first order, the faces of every leaf side by
// side in another. A ray walks the tree nearest box first, handing each leaf's faces
// to the drawable, which tests them and answers with its nearest hit so far
// so that farther boxes are passed over.
//
// Boxes are exact for the single-precision corners, but the ray test divides:
// every box is widened by a padding far above those roundings (a billionth
// of the model's size) and by the ray's pick tolerance, so a face the
// drawable would hit always lies in a box the ray meets before the nearest
// hit.

#include "DisplayParts/KRODrawableFaceTree.h"

#include "Foundation/KRORaySlabs.h"

#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlBoundingBox.h"
#include "zvlDrawableGeo.h"
#include "zvlRay.h"
#include "zvlVector3.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

enum KRFaceTreeClass
{
    KR_FACE_TREE_LEFT_OUT,
    KR_FACE_TREE_ALWAYS,
    KR_FACE_TREE_BOXED
};

struct KRFaceTreeBox
{
    float afMin[3];
    float afMax[3];
};

// What the tree does with a face, and its box when it is boxed.
KRFaceTreeClass KRFaceTreeClassify(const zvl::DrawableGeoFaceCorners& corners, const zvl::Vec3f* pVertices,
                                   size_t iNumVertices, size_t iFace, KRFaceTreeBox* pBox)
{
    unsigned int c[3];
    const int n = corners.corners(iFace, c);
    if (n == 0)
        return KR_FACE_TREE_LEFT_OUT;
    for (int k = 0; k < n; ++k)
        if (c[k] >= iNumVertices)
            return KR_FACE_TREE_LEFT_OUT;
    for (int k = 0; k < n; ++k)
    {
        const zvl::Vec3f& v = pVertices[c[k]];
        if (!std::isfinite(v.x()) || !std::isfinite(v.y()) || !std::isfinite(v.z()))
            return KR_FACE_TREE_ALWAYS;
    }
    const zvl::Vec3f& v0 = pVertices[c[0]];
    for (int a = 0; a < 3; ++a)
        pBox->afMin[a] = pBox->afMax[a] = v0[a];
    for (int k = 1; k < n; ++k)
    {
        const zvl::Vec3f& v = pVertices[c[k]];
        for (int a = 0; a < 3; ++a)
        {
            pBox->afMin[a] = std::min(pBox->afMin[a], v[a]);
            pBox->afMax[a] = std::max(pBox->afMax[a], v[a]);
        }
    }
    return KR_FACE_TREE_BOXED;
}

// Whether every coordinate of the vertex is a finite number: x - x is zero
// for a finite x and NaN for an infinity or a NaN, and a NaN in a sum makes
// it NaN. No branch per coordinate, so the passes over millions of
// vertices stay straight lines.
inline bool KRFaceTreeFinite(const zvl::Vec3f& a)
{
    return (a.x() - a.x()) + (a.y() - a.y()) + (a.z() - a.z()) == 0.0f;
}

// The four bits of v spread to every third bit.
constexpr uint32_t KRFaceTreeSpread(uint32_t v)
{
    return (v & 1u) | ((v & 2u) << 2) | ((v & 4u) << 4) | ((v & 8u) << 6);
}

// The cells 0 to 15 spread.
constexpr uint32_t kFaceTreeSpread[16] = {
        KRFaceTreeSpread(0),  KRFaceTreeSpread(1),  KRFaceTreeSpread(2),  KRFaceTreeSpread(3),
        KRFaceTreeSpread(4),  KRFaceTreeSpread(5),  KRFaceTreeSpread(6),  KRFaceTreeSpread(7),
        KRFaceTreeSpread(8),  KRFaceTreeSpread(9),  KRFaceTreeSpread(10), KRFaceTreeSpread(11),
        KRFaceTreeSpread(12), KRFaceTreeSpread(13), KRFaceTreeSpread(14), KRFaceTreeSpread(15)};

// The spread cell of a coordinate along axis a in the grid over the coded
// extent (its low corner and 15 over its size per axis).
inline uint32_t KRFaceTreeCell(float fValue, int a, const float* afCellLow, const float* afCellScale)
{
    const float fCell = std::min(15.0f, std::max(0.0f, (fValue - afCellLow[a]) * afCellScale[a]));
    return kFaceTreeSpread[static_cast<uint32_t>(fCell)];
}

// The 12-bit code of the cell of a finite point.
inline uint32_t KRFaceTreePointCode(float x, float y, float z, const float* afCellLow, const float* afCellScale)
{
    return KRFaceTreeCell(x, 0, afCellLow, afCellScale) | (KRFaceTreeCell(y, 1, afCellLow, afCellScale) << 1) |
           (KRFaceTreeCell(z, 2, afCellLow, afCellScale) << 2);
}

// The box's corners when they are finite and in order.
bool KRFaceTreeBoxExtent(const zvl::BoundingBox& box, double* afMin, double* afMax)
{
    if (!box.isValid())
        return false;
    for (int a = 0; a < 3; ++a)
    {
        afMin[a] = box.min()[a];
        afMax[a] = box.max()[a];
        if (!std::isfinite(afMin[a]) || !std::isfinite(afMax[a]) || afMin[a] > afMax[a])
            return false;
    }
    return true;
}

// The extent of the finite vertices: six running values in registers, no
// branch but the skip of a vertex that is not finite.
void KRFaceTreeVertexExtent(const zvl::Vec3f* pVertices, size_t iNumVertices, double* afMin, double* afMax)
{
    const float fMaxFloat = std::numeric_limits<float>::max();
    float fMinX = fMaxFloat, fMinY = fMaxFloat, fMinZ = fMaxFloat;
    float fMaxX = -fMaxFloat, fMaxY = -fMaxFloat, fMaxZ = -fMaxFloat;
    for (size_t v = 0; v < iNumVertices; ++v)
    {
        const zvl::Vec3f& p = pVertices[v];
        if (!KRFaceTreeFinite(p))
            continue;
        const float x = p.x(), y = p.y(), z = p.z();
        fMinX = x < fMinX ? x : fMinX;
        fMaxX = x > fMaxX ? x : fMaxX;
        fMinY = y < fMinY ? y : fMinY;
        fMaxY = y > fMaxY ? y : fMaxY;
        fMinZ = z < fMinZ ? z : fMinZ;
        fMaxZ = z > fMaxZ ? z : fMaxZ;
    }
    const float afLow[3] = {fMinX, fMinY, fMinZ};
    const float afHigh[3] = {fMaxX, fMaxY, fMaxZ};
    for (int a = 0; a < 3; ++a)
    {
        afMin[a] = afLow[a];
        afMax[a] = afHigh[a];
    }
}

// The node's box widened by the margin, into the ray's test.
inline bool KRFaceTreeRayEntry(const KRRaySlabs& ray, const float* afMin, const float* afMax, double fMargin,
                               double* pfEnter)
{
    const double afLow[3] = {afMin[0] - fMargin, afMin[1] - fMargin, afMin[2] - fMargin};
    const double afHigh[3] = {afMax[0] + fMargin, afMax[1] + fMargin, afMax[2] + fMargin};
    return ray.Entry(afLow, afHigh, pfEnter);
}

// Cells of the Morton grid: 16 along each axis, 12-bit codes.
constexpr uint32_t kFaceTreeCells = 4096;
// The code of a face that is not boxed (left out or given to every ray).
constexpr uint16_t kFaceTreeNotBoxed = 0xffff;

#if defined(__SSE2__)
// The vertex in the low three lanes: eight bytes and four, no read past it.
inline __m128 KRFaceTreeLoad(const zvl::Vec3f& v)
{
    static_assert(sizeof(zvl::Vec3f) == 3 * sizeof(float), "a vertex is three packed floats");
    const float* pf = &v[0];
    const __m128 xy = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(pf)));
    return _mm_movelh_ps(xy, _mm_load_ss(pf + 2));
}
#endif

// A running box of points and boxes: in the low three lanes of two vector
// registers where there are any, else in six floats.
class KRFaceTreeExtent
{
public:
#if defined(__SSE2__)
    explicit KRFaceTreeExtent(const KRFaceTreeBox& box)
        : m_low(_mm_setr_ps(box.afMin[0], box.afMin[1], box.afMin[2], 0.0f)),
          m_high(_mm_setr_ps(box.afMax[0], box.afMax[1], box.afMax[2], 0.0f))
    {
    }
    void Add(const zvl::Vec3f& v)
    {
        const __m128 p = KRFaceTreeLoad(v);
        m_low = _mm_min_ps(m_low, p);
        m_high = _mm_max_ps(m_high, p);
    }
    void Add(const KRFaceTreeBox& box)
    {
        m_low = _mm_min_ps(m_low, _mm_setr_ps(box.afMin[0], box.afMin[1], box.afMin[2], 0.0f));
        m_high = _mm_max_ps(m_high, _mm_setr_ps(box.afMax[0], box.afMax[1], box.afMax[2], 0.0f));
    }
    void Get(KRFaceTreeBox* pBox) const
    {
        alignas(16) float afLow[4];
        alignas(16) float afHigh[4];
        _mm_store_ps(afLow, m_low);
        _mm_store_ps(afHigh, m_high);
        for (int a = 0; a < 3; ++a)
        {
            pBox->afMin[a] = afLow[a];
            pBox->afMax[a] = afHigh[a];
        }
    }

private:
    __m128 m_low;
    __m128 m_high;
#else
    explicit KRFaceTreeExtent(const KRFaceTreeBox& box) : m_box(box) {}
    void Add(const zvl::Vec3f& v)
    {
        for (int a = 0; a < 3; ++a)
        {
            m_box.afMin[a] = std::min(m_box.afMin[a], v[a]);
            m_box.afMax[a] = std::max(m_box.afMax[a], v[a]);
        }
    }
    void Add(const KRFaceTreeBox& box)
    {
        for (int a = 0; a < 3; ++a)
        {
            m_box.afMin[a] = std::min(m_box.afMin[a], box.afMin[a]);
            m_box.afMax[a] = std::max(m_box.afMax[a], box.afMax[a]);
        }
    }
    void Get(KRFaceTreeBox* pBox) const { *pBox = m_box; }

private:
    KRFaceTreeBox m_box;
#endif
};

// Each vertex's code, kFaceTreeNotBoxed for one with a coordinate that is
// not finite; the three cells of a vertex in one vector where there are
// vectors.
void KRFaceTreeVertexCodes(const zvl::Vec3f* pVertices, size_t iNumVertices, const float* afCellLow,
                           const float* afCellScale, uint16_t* puCodes)
{
#if defined(__SSE2__)
    const __m128 low = _mm_setr_ps(afCellLow[0], afCellLow[1], afCellLow[2], 0.0f);
    const __m128 scale = _mm_setr_ps(afCellScale[0], afCellScale[1], afCellScale[2], 0.0f);
    const __m128 zero = _mm_setzero_ps();
    const __m128 last = _mm_set1_ps(15.0f);
    for (size_t v = 0; v < iNumVertices; ++v)
    {
        const zvl::Vec3f& p = pVertices[v];
        if (!KRFaceTreeFinite(p))
        {
            puCodes[v] = kFaceTreeNotBoxed;
            continue;
        }
        // As KRFaceTreeCell: clamped to [0, 15], then truncated.
        const __m128 cell = _mm_min_ps(last, _mm_max_ps(zero, _mm_mul_ps(_mm_sub_ps(KRFaceTreeLoad(p), low), scale)));
        const __m128i index = _mm_cvttps_epi32(cell);
        const uint32_t x = static_cast<uint32_t>(_mm_cvtsi128_si32(index));
        const uint32_t y = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(index, 4)));
        const uint32_t z = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(index, 8)));
        puCodes[v] = static_cast<uint16_t>(kFaceTreeSpread[x] | (kFaceTreeSpread[y] << 1) | (kFaceTreeSpread[z] << 2));
    }
#else
    for (size_t v = 0; v < iNumVertices; ++v)
    {
        const zvl::Vec3f& p = pVertices[v];
        puCodes[v] = KRFaceTreeFinite(p)
                             ? static_cast<uint16_t>(KRFaceTreePointCode(p.x(), p.y(), p.z(), afCellLow, afCellScale))
                             : kFaceTreeNotBoxed;
    }
#endif
}

inline void KRFaceTreeTriangleBox(const zvl::Vec3f& a, const zvl::Vec3f& b, const zvl::Vec3f& d, KRFaceTreeBox* pBox)
{
    pBox->afMin[0] = std::min(std::min(a.x(), b.x()), d.x());
    pBox->afMax[0] = std::max(std::max(a.x(), b.x()), d.x());
    pBox->afMin[1] = std::min(std::min(a.y(), b.y()), d.y());
    pBox->afMax[1] = std::max(std::max(a.y(), b.y()), d.y());
    pBox->afMin[2] = std::min(std::min(a.z(), b.z()), d.z());
    pBox->afMax[2] = std::max(std::max(a.z(), b.z()), d.z());
}

// The boxes of the drawable's faces from its arrays as they are: triangle
// lists read in place, the other faces through the drawable's corners. The
// tree asks for boxed faces only, in runs of one set.
class KRFaceTreeFaceBoxes
{
public:
    KRFaceTreeFaceBoxes(const zvl::DrawableGeoFaceCorners& corners, const zvl::Vec3f* pVertices, size_t iNumVertices)
        : m_corners(corners), m_pVertices(pVertices), m_iNumVertices(iNumVertices)
    {
    }

    void Box(size_t iFace, KRFaceTreeBox* pBox) const
    {
        if (iFace - m_iFirst >= m_iCount)
            Find(iFace);
        const size_t i = 3 * (iFace - m_iFirst);
        if (m_puIndices)
            KRFaceTreeTriangleBox(m_pVertices[m_puIndices[i]], m_pVertices[m_puIndices[i + 1]],
                                  m_pVertices[m_puIndices[i + 2]], pBox);
        else if (m_puShortIndices)
            KRFaceTreeTriangleBox(m_pVertices[m_puShortIndices[i]], m_pVertices[m_puShortIndices[i + 1]],
                                  m_pVertices[m_puShortIndices[i + 2]], pBox);
        else
            static_cast<void>(KRFaceTreeClassify(m_corners, m_pVertices, m_iNumVertices, iFace, pBox));
    }

    // The box of the faces piFaces[0, n), n at least 1. The faces of a leaf
    // mostly come from one triangle list: their corners go straight into
    // the running extent.
    void FacesBox(const int* piFaces, uint32_t n, KRFaceTreeBox* pBox) const
    {
        // From an empty box: every face of the tree has finite corners.
        const float fMaxFloat = std::numeric_limits<float>::max();
        KRFaceTreeExtent extent(KRFaceTreeBox{{fMaxFloat, fMaxFloat, fMaxFloat}, {-fMaxFloat, -fMaxFloat, -fMaxFloat}});
        for (uint32_t k = 0; k < n; ++k)
        {
            const size_t iFace = static_cast<size_t>(piFaces[k]);
            if (iFace - m_iFirst < m_iCount)
            {
                const size_t i = 3 * (iFace - m_iFirst);
                if (m_puIndices)
                {
                    AddCorners(m_puIndices + i, &extent);
                    continue;
                }
                if (m_puShortIndices)
                {
                    AddCorners(m_puShortIndices + i, &extent);
                    continue;
                }
            }
            KRFaceTreeBox face;
            Box(iFace, &face);
            extent.Add(face);
        }
        extent.Get(pBox);
    }

private:
    template <class IndexT>
    void AddCorners(const IndexT* c, KRFaceTreeExtent* pExtent) const
    {
        pExtent->Add(m_pVertices[c[0]]);
        pExtent->Add(m_pVertices[c[1]]);
        pExtent->Add(m_pVertices[c[2]]);
    }

    void Find(size_t iFace) const
    {
        for (size_t s = 0; s < m_corners.setCount(); ++s)
        {
            m_iFirst = m_corners.setFirstFace(s);
            m_iCount = m_corners.setFaceCount(s);
            if (iFace - m_iFirst < m_iCount)
            {
                m_puIndices = m_corners.setTriangleIndices(s);
                m_puShortIndices = m_corners.setTriangleShortIndices(s);
                return;
            }
        }
        m_iFirst = m_iCount = 0;
        m_puIndices = nullptr;
        m_puShortIndices = nullptr;
    }

    const zvl::DrawableGeoFaceCorners& m_corners;
    const zvl::Vec3f* m_pVertices;
    size_t m_iNumVertices;
    // The set of the last face asked for.
    mutable size_t m_iFirst = 0;
    mutable size_t m_iCount = 0;
    mutable const unsigned int* m_puIndices = nullptr;
    mutable const unsigned short* m_puShortIndices = nullptr;
};

} // namespace

// The hierarchy over the boxed faces in Morton order: the faces sorted by
// code (each code's faces in face order), where each code's run starts, and
// the faces' codes by face number. Its shape follows from the codes alone,
// so it is laid out first (node count, then links), and the boxes after it
// in two flat passes: the leaves' from their faces' corners (the faces of
// a leaf mostly lie side by side in the drawable's arrays), then every
// inner node's from its children, last node first (children come after
// their parent in depth-first order).
class KRDrawableFaceTree::Builder
{
public:
    // At most this many faces share a leaf.
    static constexpr uint32_t kLeafFaces = 8;

    Builder(const int* piSorted, const uint32_t* puCodeStarts, const uint16_t* puCodes)
        : m_piSorted(piSorted), m_puCodeStarts(puCodeStarts), m_puCodes(puCodes)
    {
    }

    // The nodes over sorted faces [uFirst, uEnd): recursion over the runs of
    // differing codes only, a run of one code counted from its length.
    size_t Count(uint32_t uFirst, uint32_t uEnd) const
    {
        if (uEnd - uFirst <= kLeafFaces)
            return 1;
        const uint32_t uLow = Code(uFirst);
        if (uLow == Code(uEnd - 1))
            return 2 * EqualCodeLeaves(uEnd - uFirst) - 1;
        const uint32_t uSplit = CodeSplit(uLow, Code(uEnd - 1));
        return 1 + Count(uFirst, uSplit) + Count(uSplit, uEnd);
    }

    // The node over sorted faces [uFirst, uEnd) and everything below it,
    // appended depth first without boxes; its index.
    uint32_t Link(uint32_t uFirst, uint32_t uEnd, std::vector<Node>* pNodes) const
    {
        const uint32_t uIndex = static_cast<uint32_t>(pNodes->size());
        pNodes->emplace_back();
        if (uEnd - uFirst <= kLeafFaces)
        {
            Node& leaf = (*pNodes)[uIndex];
            leaf.uFirst = uFirst;
            leaf.uCount = uEnd - uFirst;
            return uIndex;
        }
        const uint32_t uLow = Code(uFirst);
        const uint32_t uHigh = Code(uEnd - 1);
        const uint32_t uSplit = uLow == uHigh ? uFirst + (uEnd - uFirst) / 2 : CodeSplit(uLow, uHigh);
        static_cast<void>(Link(uFirst, uSplit, pNodes));
        const uint32_t uRight = Link(uSplit, uEnd, pNodes);
        Node& node = (*pNodes)[uIndex];
        node.uFirst = uRight;
        node.uCount = 0;
        return uIndex;
    }

    // Every node's box: the leaves' from their faces, then the inner
    // nodes' from their children.
    static void Boxes(const KRFaceTreeFaceBoxes& boxes, const int* piSorted, std::vector<Node>* pNodes)
    {
        Node* pNode = pNodes->data();
        const size_t iNumNodes = pNodes->size();
        for (size_t i = 0; i < iNumNodes; ++i)
        {
            Node& leaf = pNode[i];
            if (leaf.uCount == 0)
                continue;
            KRFaceTreeBox box;
            boxes.FacesBox(piSorted + leaf.uFirst, leaf.uCount, &box);
            Set(box, &leaf);
        }
        for (size_t i = iNumNodes; i-- > 0;)
        {
            Node& node = pNode[i];
            if (node.uCount > 0)
                continue;
            Set(pNode[i + 1], &node);
            Join(pNode[node.uFirst], &node);
        }
    }

private:
    template <class BoxT, class ToT>
    static void Set(const BoxT& box, ToT* pTo)
    {
        for (int a = 0; a < 3; ++a)
        {
            pTo->afMin[a] = box.afMin[a];
            pTo->afMax[a] = box.afMax[a];
        }
    }
    template <class BoxT, class ToT>
    static void Join(const BoxT& box, ToT* pTo)
    {
        for (int a = 0; a < 3; ++a)
        {
            pTo->afMin[a] = std::min(pTo->afMin[a], box.afMin[a]);
            pTo->afMax[a] = std::max(pTo->afMax[a], box.afMax[a]);
        }
    }

    uint32_t Code(uint32_t i) const { return m_puCodes[m_piSorted[i]]; }

    // Where a range whose codes run from uLow to uHigh (uLow < uHigh) is
    // split: the start of the first code with the highest differing bit
    // set. The range holds every face of the codes between its ends, so
    // that start lies inside it.
    uint32_t CodeSplit(uint32_t uLow, uint32_t uHigh) const
    {
        const int iBit = 31 - __builtin_clz(uLow ^ uHigh);
        return m_puCodeStarts[((uLow >> iBit) | 1u) << iBit];
    }

    // Leaves under a run of n faces of one code, halved (the first half the
    // smaller) until at most kLeafFaces remain: after j halvings the parts
    // hold floor(n / 2^j) or one more, n mod 2^j of them one more.
    static size_t EqualCodeLeaves(size_t n)
    {
        if (n <= kLeafFaces)
            return 1;
        size_t iParts = 1;
        // The parts of the last level that is still split wholly or partly.
        while ((n + 2 * iParts - 1) / (2 * iParts) > kLeafFaces)
            iParts *= 2;
        // Every part of that level splits in two unless it holds kLeafFaces
        // already (the smaller parts when the larger hold one more).
        const size_t iSmall = n / iParts;
        if (iSmall > kLeafFaces)
            return 2 * iParts;
        return iParts + n % iParts;
    }

    const int* m_piSorted;
    const uint32_t* m_puCodeStarts;
    const uint16_t* m_puCodes;
};

KRDrawableFaceTree::KRDrawableFaceTree() = default;

KRDrawableFaceTree::~KRDrawableFaceTree() = default;

void KRDrawableFaceTree::AttachTo(const zvl::DrawableGeo& geo)
{
    const size_t iNumFaces = geo.faceCount();
    const zvl::DrawableGeoFaceIndex* pIndex = geo.faceIndex();
    if (iNumFaces < MIN_FACES || (pIndex && pIndex->faceCount() == iNumFaces))
        return;
    zvl::ref<KRDrawableFaceTree> tree = Build(geo);
    if (tree.notNull())
        geo.setFaceIndex(tree.p());
}

zvl::ref<KRDrawableFaceTree> KRDrawableFaceTree::Build(const zvl::DrawableGeo& geo)
{
    try
    {
        const zvl::DrawableGeoFaceCorners corners(geo);
        const size_t iNumFaces = corners.faceCount();
        // Face numbers are ints, and so are the node links.
        if (iNumFaces > static_cast<size_t>(INT_MAX))
            return nullptr;
        const zvl::Array<zvl::Vec3f>* pVertexArray = geo.vertexArray().p();
        const zvl::Vec3f* pVertices = pVertexArray && pVertexArray->size() > 0 ? pVertexArray->ptr() : nullptr;
        const size_t iNumVertices = pVertices ? pVertexArray->size() : 0;

        zvl::ref<KRDrawableFaceTree> result = new KRDrawableFaceTree;
        result->m_faceCount = iNumFaces;
        // The extent over which positions are coded: the drawable's box
        // when it is a finite one (kept with the vertices, so no pass), else
        // the extent of the finite vertices. Any extent gives the same hits
        // (codes only order the faces); a close one gives a shallow tree.
        // In double: the extent of finite floats may not be one.
        double afLow[3] = {0.0, 0.0, 0.0};
        double afScale[3] = {0.0, 0.0, 0.0};
        {
            double afMin[3] = {0.0, 0.0, 0.0};
            double afMax[3] = {0.0, 0.0, 0.0};
            if (!KRFaceTreeBoxExtent(geo.boundingBox(), afMin, afMax))
                KRFaceTreeVertexExtent(pVertices, iNumVertices, afMin, afMax);
            for (int a = 0; a < 3; ++a)
            {
                const double fExtent = afMax[a] - afMin[a];
                afLow[a] = afMin[a];
                afScale[a] = fExtent > 0.0 ? 15.0 / fExtent : 0.0;
            }
        }
        const float afCellLow[3] = {static_cast<float>(afLow[0]), static_cast<float>(afLow[1]),
                                    static_cast<float>(afLow[2])};
        const float afCellScale[3] = {static_cast<float>(afScale[0]), static_cast<float>(afScale[1]),
                                      static_cast<float>(afScale[2])};

        // Each vertex's cell, kFaceTreeNotBoxed when a coordinate is not
        // finite: a triangle then takes its cell from its first corner, and
        // the pass over the triangles reads no coordinate.
        std::unique_ptr<uint16_t[]> puVertexCodes(new uint16_t[iNumVertices > 0 ? iNumVertices : 1]);
        KRFaceTreeVertexCodes(pVertices, iNumVertices, afCellLow, afCellScale, puVertexCodes.get());

        // One pass over the faces: each boxed face's code, counted by code;
        // the others marked.
        std::unique_ptr<uint16_t[]> puCodes(new uint16_t[iNumFaces > 0 ? iNumFaces : 1]);
        std::vector<uint32_t> counts(kFaceTreeCells + 1, 0);
        // Triangle lists are read straight from their index arrays; the
        // other faces through the drawable's corners, coded by their box
        // centre.
        auto addTriangles = [&](const auto* puIndices, size_t iFirst, size_t iEnd) {
            const uint16_t* puVertex = puVertexCodes.get();
            for (size_t f = iFirst; f < iEnd; ++f)
            {
                const auto* c = puIndices + 3 * (f - iFirst);
                puCodes[f] = kFaceTreeNotBoxed;
                if (c[0] >= iNumVertices || c[1] >= iNumVertices || c[2] >= iNumVertices)
                    continue;
                const uint16_t uCode = puVertex[c[0]];
                if ((uCode | puVertex[c[1]] | puVertex[c[2]]) == kFaceTreeNotBoxed)
                {
                    result->m_aiAlwaysTested.push_back(static_cast<int>(f));
                    continue;
                }
                puCodes[f] = uCode;
                ++counts[uCode];
            }
        };
        for (size_t s = 0; s < corners.setCount(); ++s)
        {
            const size_t iFirst = corners.setFirstFace(s);
            const size_t iEnd = iFirst + corners.setFaceCount(s);
            if (const unsigned int* puIndices = corners.setTriangleIndices(s))
            {
                addTriangles(puIndices, iFirst, iEnd);
                continue;
            }
            if (const unsigned short* puIndices = corners.setTriangleShortIndices(s))
            {
                addTriangles(puIndices, iFirst, iEnd);
                continue;
            }
            KRFaceTreeBox box;
            for (size_t f = iFirst; f < iEnd; ++f)
            {
                puCodes[f] = kFaceTreeNotBoxed;
                const KRFaceTreeClass eClass = KRFaceTreeClassify(corners, pVertices, iNumVertices, f, &box);
                if (eClass == KR_FACE_TREE_ALWAYS)
                    result->m_aiAlwaysTested.push_back(static_cast<int>(f));
                else if (eClass == KR_FACE_TREE_BOXED)
                {
                    const uint32_t uCode = KRFaceTreePointCode(0.5f * box.afMin[0] + 0.5f * box.afMax[0],
                                                               0.5f * box.afMin[1] + 0.5f * box.afMax[1],
                                                               0.5f * box.afMin[2] + 0.5f * box.afMax[2],
                                                               afCellLow, afCellScale);
                    puCodes[f] = static_cast<uint16_t>(uCode);
                    ++counts[uCode];
                }
            }
        }

        // Where each code's faces start in the sorted list, and the faces
        // put there in face order (a counting sort, stable).
        uint32_t uNumBoxed = 0;
        for (uint32_t c = 0; c <= kFaceTreeCells; ++c)
        {
            const uint32_t uCount = counts[c];
            counts[c] = uNumBoxed;
            uNumBoxed += uCount;
        }
        result->m_numTreeFaces = uNumBoxed;
        if (uNumBoxed == 0)
            return result;
        result->m_aiFaces.resize(uNumBoxed);
        {
            std::vector<uint32_t> next(counts.begin(), counts.end() - 1);
            int* piFaces = result->m_aiFaces.data();
            for (size_t f = 0; f < iNumFaces; ++f)
            {
                const uint16_t uCode = puCodes[f];
                if (uCode != kFaceTreeNotBoxed)
                    piFaces[next[uCode]++] = static_cast<int>(f);
            }
        }

        const Builder builder(result->m_aiFaces.data(), counts.data(), puCodes.get());
        result->m_nodes.reserve(builder.Count(0, uNumBoxed));
        static_cast<void>(builder.Link(0, uNumBoxed, &result->m_nodes));
        ZVL_ASSERT(result->m_nodes.size() == result->m_nodes.capacity());
        Builder::Boxes(KRFaceTreeFaceBoxes(corners, pVertices, iNumVertices), result->m_aiFaces.data(),
                       &result->m_nodes);

        const Node& root = result->m_nodes.front();
        double fScale = 0.0;
        for (int a = 0; a < 3; ++a)
            fScale = std::max(fScale, std::max(std::fabs(static_cast<double>(root.afMin[a])),
                                               std::fabs(static_cast<double>(root.afMax[a]))));
        result->m_fPadding = fScale * 1e-9;
        return result;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void KRDrawableFaceTree::findFaces(const zvl::Ray& ray, Visitor* visitor) const
{
    ZVL_ASSERT_RETURN(visitor, );
    if (!m_aiAlwaysTested.empty())
        visitor->visitFaces(m_aiAlwaysTested.data(), m_aiAlwaysTested.size());
    if (m_nodes.empty())
        return;
    // A negative or NaN tolerance meets no segment or point: it must not
    // shrink the boxes of the triangles.
    const double fTolerance = ray.pickTolerance() > 0.0 ? ray.pickTolerance() : 0.0;
    const double fMargin = fTolerance + m_fPadding;
    const KRRaySlabs walk(ray.origin(), ray.direction());

    struct Entry
    {
        uint32_t uNode;
        double fEnter;
    };
    // Each level leaves at most one node on the stack beside the one it
    // descends into; the depth is at most the code's 12 bits and the halvings
    // of a range of equal codes (32), with room to spare.
    constexpr int kStackSize = 96;
    Entry aStack[kStackSize];
    int iTop = 0;
    double fMax = std::numeric_limits<double>::infinity();
    double fRootEnter = 0.0;
    if (KRFaceTreeRayEntry(walk, m_nodes[0].afMin, m_nodes[0].afMax, fMargin, &fRootEnter))
        aStack[iTop++] = Entry{0, fRootEnter};
    const Node* pNodes = m_nodes.data();
    while (iTop > 0)
    {
        const Entry entry = aStack[--iTop];
        // The visitor may have found a nearer hit since the node was pushed.
        if (entry.fEnter > fMax)
            continue;
        const Node& node = pNodes[entry.uNode];
        if (node.uCount > 0)
        {
            fMax = visitor->visitFaces(m_aiFaces.data() + node.uFirst, node.uCount);
            continue;
        }
        Entry aChildren[2] = {{entry.uNode + 1, 0.0}, {node.uFirst, 0.0}};
        bool abMet[2];
        for (int c = 0; c < 2; ++c)
        {
            const Node& child = pNodes[aChildren[c].uNode];
            abMet[c] = KRFaceTreeRayEntry(walk, child.afMin, child.afMax, fMargin, &aChildren[c].fEnter) &&
                       aChildren[c].fEnter <= fMax;
        }
        ZVL_ASSERT_RETURN(iTop + 2 <= kStackSize, );
        // The nearer child goes on top of the stack, so it is visited first.
        if (abMet[0] && abMet[1])
        {
            const int iNear = aChildren[1].fEnter < aChildren[0].fEnter ? 1 : 0;
            aStack[iTop++] = aChildren[1 - iNear];
            aStack[iTop++] = aChildren[iNear];
        }
        else
        {
            for (int c = 0; c < 2; ++c)
                if (abMet[c])
                    aStack[iTop++] = aChildren[c];
        }
    }
}

size_t KRDrawableFaceTree::GetMemorySize() const
{
    return sizeof(*this) + m_aiAlwaysTested.capacity() * sizeof(int) + m_aiFaces.capacity() * sizeof(int) +
           m_nodes.capacity() * sizeof(Node);
}
