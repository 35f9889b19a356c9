// The drawable's face tree: faces are classified once (left out, given to
// every ray, or boxed); the boxed ones are ordered along a Morton curve of
// their box centres in a grid of 16 x 16 x 16 cells (one counting pass over
// 12-bit codes, zvlRadixSort.h; the faces of a cell keep their order, which
// in a drawable mostly follows its surface) and the hierarchy is split
// top-down where the codes of a range first differ, in the middle of a
// range of equal codes, down to leaves of a few faces. The nodes lie in
// one array in depth-first order, the faces of every leaf side by side in
// another. A ray walks the tree nearest box first, handing each leaf's faces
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
#include "zvlDrawableGeo.h"
#include "zvlRadixSort.h"
#include "zvlRay.h"
#include "zvlVector3.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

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

// Whether every coordinate of the three corners is a finite number, from
// their bits: an exponent of all ones is an infinity or a NaN.
inline bool KRFaceTreeFinite(const zvl::Vec3f& a, const zvl::Vec3f& b, const zvl::Vec3f& c)
{
    uint32_t au[9];
    std::memcpy(au, &a[0], 3 * sizeof(float));
    std::memcpy(au + 3, &b[0], 3 * sizeof(float));
    std::memcpy(au + 6, &c[0], 3 * sizeof(float));
    constexpr uint32_t kExponent = 0x7f800000u;
    uint32_t uAll = kExponent;
    for (const uint32_t u : au)
        uAll &= ((u & kExponent) == kExponent) ? 0u : kExponent;
    return uAll != 0;
}

// The four bits of v spread to every third bit.
constexpr uint32_t KRFaceTreeSpread(uint32_t v)
{
    return (v & 1u) | ((v & 2u) << 2) | ((v & 4u) << 4) | ((v & 8u) << 6);
}

// The node's box widened by the margin, into the ray's test.
inline bool KRFaceTreeRayEntry(const KRRaySlabs& ray, const float* afMin, const float* afMax, double fMargin,
                               double* pfEnter)
{
    const double afLow[3] = {afMin[0] - fMargin, afMin[1] - fMargin, afMin[2] - fMargin};
    const double afHigh[3] = {afMax[0] + fMargin, afMax[1] + fMargin, afMax[2] + fMargin};
    return ray.Entry(afLow, afHigh, pfEnter);
}

} // namespace

// The hierarchy over the boxed faces in Morton order: items (code << 32 |
// face), ascending, and the faces' boxes by face number.
class KRDrawableFaceTree::Builder
{
public:
    // At most this many faces share a leaf.
    static constexpr uint32_t kLeafFaces = 8;

    Builder(const uint64_t* pItems, const KRFaceTreeBox* pBoxes, std::vector<Node>* pNodes)
        : m_pItems(pItems), m_pBoxes(pBoxes), m_nodes(*pNodes)
    {
    }

    // The node over items [uFirst, uEnd) and everything below it, appended
    // depth first; its index.
    uint32_t Build(uint32_t uFirst, uint32_t uEnd)
    {
        const uint32_t uIndex = static_cast<uint32_t>(m_nodes.size());
        m_nodes.emplace_back();
        if (uEnd - uFirst <= kLeafFaces)
        {
            KRFaceTreeBox box = m_pBoxes[m_pItems[uFirst] & 0xffffffffu];
            for (uint32_t i = uFirst + 1; i < uEnd; ++i)
                Join(m_pBoxes[m_pItems[i] & 0xffffffffu], &box);
            Node& leaf = m_nodes[uIndex];
            Set(box, &leaf);
            leaf.uFirst = uFirst;
            leaf.uCount = uEnd - uFirst;
            return uIndex;
        }
        const uint32_t uSplit = Split(uFirst, uEnd);
        Build(uFirst, uSplit);
        const uint32_t uRight = Build(uSplit, uEnd);
        Node& node = m_nodes[uIndex];
        Set(m_nodes[uIndex + 1], &node);
        Join(m_nodes[uRight], &node);
        node.uFirst = uRight;
        node.uCount = 0;
        return uIndex;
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

    // Where the codes of the range first differ: the first item whose code
    // has the highest differing bit set; the middle when all are equal.
    uint32_t Split(uint32_t uFirst, uint32_t uEnd) const
    {
        const uint32_t uLow = static_cast<uint32_t>(m_pItems[uFirst] >> 32);
        const uint32_t uHigh = static_cast<uint32_t>(m_pItems[uEnd - 1] >> 32);
        if (uLow == uHigh)
            return uFirst + (uEnd - uFirst) / 2;
        const int iBit = 31 - __builtin_clz(uLow ^ uHigh);
        const uint64_t uBound = static_cast<uint64_t>(((uLow >> iBit) | 1u) << iBit) << 32;
        return static_cast<uint32_t>(std::lower_bound(m_pItems + uFirst, m_pItems + uEnd, uBound) - m_pItems);
    }

    const uint64_t* m_pItems;
    const KRFaceTreeBox* m_pBoxes;
    std::vector<Node>& m_nodes;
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
        // The extent of the finite vertices, over which the box centres are
        // coded (in double: the extent of finite floats may not be one).
        double afLow[3] = {0.0, 0.0, 0.0};
        double afScale[3] = {0.0, 0.0, 0.0};
        {
            float afMin[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::max()};
            float afMax[3] = {-afMin[0], -afMin[1], -afMin[2]};
            for (size_t v = 0; v < iNumVertices; ++v)
            {
                const zvl::Vec3f& p = pVertices[v];
                if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z()))
                    continue;
                for (int a = 0; a < 3; ++a)
                {
                    afMin[a] = std::min(afMin[a], p[a]);
                    afMax[a] = std::max(afMax[a], p[a]);
                }
            }
            for (int a = 0; a < 3; ++a)
            {
                const double fExtent = static_cast<double>(afMax[a]) - static_cast<double>(afMin[a]);
                afLow[a] = afMin[a];
                afScale[a] = fExtent > 0.0 ? 15.0 / fExtent : 0.0;
            }
        }

        // The boxed faces as items (code << 32 | face), in face order.
        std::vector<uint64_t> items;
        items.reserve(iNumFaces);
        std::unique_ptr<KRFaceTreeBox[]> pBoxes(new KRFaceTreeBox[iNumFaces > 0 ? iNumFaces : 1]);
        const float afCellLow[3] = {static_cast<float>(afLow[0]), static_cast<float>(afLow[1]),
                                    static_cast<float>(afLow[2])};
        const float afCellScale[3] = {static_cast<float>(afScale[0]), static_cast<float>(afScale[1]),
                                      static_cast<float>(afScale[2])};
        auto addBoxed = [&](const KRFaceTreeBox& box, size_t f) {
            uint32_t uCode = 0;
            for (int a = 0; a < 3; ++a)
            {
                const float fCentre = 0.5f * box.afMin[a] + 0.5f * box.afMax[a];
                const float fCell = std::min(15.0f, std::max(0.0f, (fCentre - afCellLow[a]) * afCellScale[a]));
                uCode |= KRFaceTreeSpread(static_cast<uint32_t>(fCell)) << a;
            }
            pBoxes[f] = box;
            items.push_back((static_cast<uint64_t>(uCode) << 32) | static_cast<uint64_t>(f));
        };
        // Triangle lists are read straight from their index arrays; the
        // other faces through the drawable's corners.
        auto addTriangles = [&](const auto* puIndices, size_t iFirst, size_t iEnd) {
            KRFaceTreeBox box;
            for (size_t f = iFirst; f < iEnd; ++f)
            {
                const auto* c = puIndices + 3 * (f - iFirst);
                if (c[0] >= iNumVertices || c[1] >= iNumVertices || c[2] >= iNumVertices)
                    continue;
                const zvl::Vec3f& a = pVertices[c[0]];
                const zvl::Vec3f& b = pVertices[c[1]];
                const zvl::Vec3f& d = pVertices[c[2]];
                if (!KRFaceTreeFinite(a, b, d))
                {
                    result->m_aiAlwaysTested.push_back(static_cast<int>(f));
                    continue;
                }
                for (int k = 0; k < 3; ++k)
                {
                    box.afMin[k] = std::min(std::min(a[k], b[k]), d[k]);
                    box.afMax[k] = std::max(std::max(a[k], b[k]), d[k]);
                }
                addBoxed(box, f);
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
                const KRFaceTreeClass eClass = KRFaceTreeClassify(corners, pVertices, iNumVertices, f, &box);
                if (eClass == KR_FACE_TREE_ALWAYS)
                    result->m_aiAlwaysTested.push_back(static_cast<int>(f));
                else if (eClass == KR_FACE_TREE_BOXED)
                    addBoxed(box, f);
            }
        }
        const size_t iNumBoxed = items.size();
        result->m_numTreeFaces = iNumBoxed;
        if (iNumBoxed == 0)
            return result;
        {
            std::vector<uint64_t> scratch;
            zvl::radixSortKeys(items, scratch, 32, 12);
        }
        const uint64_t* pSorted = items.data();

        result->m_nodes.reserve(iNumBoxed / 3 + 1);
        Builder builder(pSorted, pBoxes.get(), &result->m_nodes);
        static_cast<void>(builder.Build(0, static_cast<uint32_t>(iNumBoxed)));
        if (result->m_nodes.capacity() > result->m_nodes.size() + result->m_nodes.size() / 4)
            result->m_nodes.shrink_to_fit();
        result->m_aiFaces.resize(iNumBoxed);
        for (size_t i = 0; i < iNumBoxed; ++i)
            result->m_aiFaces[i] = static_cast<int>(pSorted[i] & 0xffffffffu);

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
