// The drawable's face tree: faces are classified once (left out, given to
// every ray, or boxed), the boxed ones become the leaves of the engine's AABB
// tree with group nodes, and a ray walks the tree nearest box first, handing
// each group's faces to the drawable, which tests them and answers with its
// nearest hit so far so that farther boxes are passed over.
//
// Boxes are exact for the single-precision corners, but the tree keeps them
// as centre and half-extent and the ray test divides: every box is widened by
// a padding far above those roundings (a billionth of the model's size) and
// by the ray's pick tolerance, so a face the drawable would hit always lies
// in a box the ray meets before the nearest hit.

#include "DisplayParts/KRODrawableFaceTree.h"

#include "Foundation/KROBBTree.h"
#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROVector.h"
#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlDrawableGeo.h"
#include "zvlRay.h"
#include "zvlVector3.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <utility>

namespace {

enum KRFaceTreeClass
{
    KR_FACE_TREE_LEFT_OUT,
    KR_FACE_TREE_ALWAYS,
    KR_FACE_TREE_BOXED
};

// What the tree does with a face, and its box when it is boxed.
KRFaceTreeClass KRFaceTreeClassify(const zvl::DrawableGeoFaceCorners& corners, const zvl::Array<zvl::Vec3f>* pVertices,
                                   size_t iFace, KRBox* pBox)
{
    unsigned int c[3];
    const int n = corners.corners(iFace, c);
    const size_t iNumVertices = pVertices ? pVertices->size() : 0;
    if (n == 0)
        return KR_FACE_TREE_LEFT_OUT;
    for (int k = 0; k < n; ++k)
        if (c[k] >= iNumVertices)
            return KR_FACE_TREE_LEFT_OUT;
    const zvl::Vec3f* v = pVertices->ptr();
    for (int k = 0; k < n; ++k)
        if (!std::isfinite(v[c[k]].x()) || !std::isfinite(v[c[k]].y()) || !std::isfinite(v[c[k]].z()))
            return KR_FACE_TREE_ALWAYS;
    if (pBox)
    {
        pBox->Reset();
        for (int k = 0; k < n; ++k)
            pBox->Add(KRVector(v[c[k]].x(), v[c[k]].y(), v[c[k]].z()));
    }
    return KR_FACE_TREE_BOXED;
}

// The tree's walk handing each terminal node's faces to the drawable.
class KRFaceTreeVisitor : public KRAABBTreeRayVisitor
{
public:
    explicit KRFaceTreeVisitor(zvl::DrawableGeoFaceIndex::Visitor* pVisitor) : m_pVisitor(pVisitor) {}
    double VisitItems(int const* piIds, int iNumIds) override
    {
        return m_pVisitor->visitFaces(piIds, static_cast<size_t>(iNumIds));
    }

private:
    zvl::DrawableGeoFaceIndex::Visitor* m_pVisitor;
};

} // namespace

class KRDrawableFaceTree::Tree : public KRAABBTree
{
public:
    Tree() { SetUseGroupNodes(true); }

    // Builds over the boxed faces, iNumBoxed of them; the corners and
    // vertices are read during the build only.
    bool Build(const zvl::DrawableGeoFaceCorners& corners, const zvl::Array<zvl::Vec3f>* pVertices, size_t iNumBoxed)
    {
        m_pCorners = &corners;
        m_pVertices = pVertices;
        m_iNumBoxed = iNumBoxed;
        const bool bBuilt = BuildTree();
        m_pCorners = nullptr;
        m_pVertices = nullptr;
        // A tree that lost leaves to a failed allocation would lose hits.
        return bBuilt && static_cast<size_t>(GetNumLeaves()) == iNumBoxed;
    }

protected:
    void CreateLeaves() override
    {
        if (!m_pCorners || m_iNumBoxed == 0 || !AllocateLeafBlock(static_cast<int>(m_iNumBoxed)))
            return;
        int iLeaf = 0;
        KRBox box;
        for (size_t f = 0; f < m_pCorners->faceCount() && iLeaf < m_iNumLeaves; ++f)
        {
            if (KRFaceTreeClassify(*m_pCorners, m_pVertices, f, &box) != KR_FACE_TREE_BOXED)
                continue;
            KRAABBTreeNodeLeaf* pLeaf = m_ppLeaves[iLeaf++];
            pLeaf->m_boundingBox = box;
            pLeaf->m_iId = static_cast<int>(f);
        }
        ZVL_ASSERT(iLeaf == m_iNumLeaves);
    }

private:
    const zvl::DrawableGeoFaceCorners* m_pCorners = nullptr;
    const zvl::Array<zvl::Vec3f>* m_pVertices = nullptr;
    size_t m_iNumBoxed = 0;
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
        // Leaf ids are ints.
        if (iNumFaces > static_cast<size_t>(INT_MAX))
            return nullptr;
        const zvl::Array<zvl::Vec3f>* pVertices = geo.vertexArray().p();

        zvl::ref<KRDrawableFaceTree> result = new KRDrawableFaceTree;
        result->m_faceCount = iNumFaces;
        size_t iNumBoxed = 0;
        for (size_t f = 0; f < iNumFaces; ++f)
        {
            const KRFaceTreeClass eClass = KRFaceTreeClassify(corners, pVertices, f, nullptr);
            if (eClass == KR_FACE_TREE_BOXED)
                ++iNumBoxed;
            else if (eClass == KR_FACE_TREE_ALWAYS)
                result->m_aiAlwaysTested.push_back(static_cast<int>(f));
        }

        std::unique_ptr<Tree> pTree(new Tree);
        if (!pTree->Build(corners, pVertices, iNumBoxed))
            return nullptr;
        KRBox box;
        if (pTree->GetBoundingBox(&box))
        {
            double fScale = 0.0;
            for (int a = 0; a < 3; ++a)
                fScale = std::max(fScale, std::max(std::fabs(box.m_min[a]), std::fabs(box.m_max[a])));
            result->m_fPadding = fScale * 1e-9;
        }
        result->m_pTree = std::move(pTree);
        result->m_numTreeFaces = iNumBoxed;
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
    if (!m_pTree)
        return;
    // A negative or NaN tolerance meets no segment or point: it must not
    // shrink the boxes of the triangles.
    const double fTolerance = ray.pickTolerance() > 0.0 ? ray.pickTolerance() : 0.0;
    const zvl::Vec3d& o = ray.origin();
    const zvl::Vec3d& d = ray.direction();
    KRFaceTreeVisitor walk(visitor);
    m_pTree->FindRay(KRVector(o.x(), o.y(), o.z()), KRVector(d.x(), d.y(), d.z()), fTolerance + m_fPadding, &walk);
}

size_t KRDrawableFaceTree::GetMemorySize() const
{
    size_t iSize = sizeof(*this) + m_aiAlwaysTested.capacity() * sizeof(int);
    if (m_pTree)
        iSize += static_cast<size_t>(m_pTree->GetTreeSize());
    return iSize;
}
