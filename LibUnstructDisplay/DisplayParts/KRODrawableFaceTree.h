#pragma once

// KRDrawableFaceTree: the pick search structure of one drawable, a bounding
// volume hierarchy over its faces (leaves of a few triangles, segments or
// points), hung on the drawable as its face index. Without it a pick ray
// tests every face of a part; with it only the faces in the boxes the ray
// meets, nearest boxes first, so a pick of a million-triangle part costs a
// few dozen face tests instead of a million.
//
// It is built lazily, the first time a ray picks the drawable, and shared by
// every part that shows the drawable (the clones of a frame share their
// render parts). Since that first pick pays for the build, the build is a
// few passes over contiguous arrays (see the source). The drawable drops it
// when its geometry changes, and the next pick builds a new one. The tree keeps face numbers and boxes only:
// the drawable resolves and tests every face it names against its arrays as
// they are, so a tree can never make a pick read outside them.
//
// Segments and points are met within the ray's pick tolerance: the boxes are
// widened by it at query time. Faces with a corner that is not a finite
// number have no box; the few there are go to every ray. Faces whose corners
// name no vertex are left out, as the drawable skips them.

#include "zvlDrawableGeoFaceIndex.h"
#include "zvlRef.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zvl {
class DrawableGeo;
}

class KRDrawableFaceTree : public zvl::DrawableGeoFaceIndex
{
public:
    // Drawables of fewer faces are tested face by face: a tree would not
    // pay for itself.
    static constexpr size_t MIN_FACES = 64;

    ~KRDrawableFaceTree() override;

    // Hangs a tree on the drawable unless it has one that fits its faces or
    // has fewer than MIN_FACES of them. Nothing is hung when the tree
    // cannot be made (memory, more faces than a tree numbers); the drawable
    // then tests every face.
    static void AttachTo(const zvl::DrawableGeo& geo);
    // The tree over the drawable's faces as they are now; null when it
    // cannot be made.
    static zvl::ref<KRDrawableFaceTree> Build(const zvl::DrawableGeo& geo);

    void findFaces(const zvl::Ray& ray, Visitor* visitor) const override;
    size_t faceCount() const override { return m_faceCount; }

    // Faces in the tree, and faces every ray is given (a corner that is not
    // finite).
    size_t GetNumTreeFaces() const { return m_numTreeFaces; }
    size_t GetNumAlwaysTestedFaces() const { return m_aiAlwaysTested.size(); }
    // Bytes the tree holds (its nodes and lists).
    size_t GetMemorySize() const;

private:
    // A node's box (single precision, as the corners are) and either its
    // faces, m_aiFaces[uFirst, uFirst + uCount), or, when uCount is 0, its
    // children: the next node and node uFirst.
    struct Node
    {
        float afMin[3];
        float afMax[3];
        uint32_t uFirst;
        uint32_t uCount;
    };
    class Builder;

    KRDrawableFaceTree();

    std::vector<Node> m_nodes;
    std::vector<int> m_aiFaces;
    std::vector<int> m_aiAlwaysTested;
    size_t m_faceCount = 0;
    size_t m_numTreeFaces = 0;
    // Widening of every box against rounding in the box and hit tests.
    double m_fPadding = 0.0;
};
