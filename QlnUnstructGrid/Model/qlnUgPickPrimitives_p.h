#pragma once

// The walk that region and polygon picks share: a part's render primitives
// (triangles, then line segments, then points), each handed to the caller's
// classifier as one to three double points in a reused array, so the walk
// allocates nothing per primitive. The classifier answers whether the part
// test succeeds or fails at once, counts the primitive as inside, or goes
// on; at the end the test succeeds when any primitive counted. Primitives
// whose indices lie outside the vertex arrays are skipped. *classified
// grows by the primitives handed to the classifier.

#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"
#include "Algorithms/KROPartitioner.h"
#include "Foundation/KROVectorArray.h"

namespace qln {
namespace ug {

enum class PickPrimitiveAnswer
{
    SUCCEED,
    FAIL,
    COUNT,
    GO_ON
};

// Whether a display part takes part in region and polygon picks: present,
// visible and intersectable.
inline bool pickPartCandidate(const KRPart* part)
{
    const KRFrameSetPartAttributes* attributes = part ? part->GetPartAttributes() : nullptr;
    return attributes && attributes->GetPartAttributes().GetVisible() &&
           attributes->GetPartAttributes().GetIntersectable();
}

// Whether the partitioner accepts the primitive of `count` points.
inline bool pickPrimitiveMatches(const KRPartitionerPlanes& partitioner, const KRVectorArray& points, int count)
{
    static const int kCorners[3] = {0, 1, 2};
    if (count == 3) return partitioner.EvaluatePolygon(points, kCorners, 3);
    if (count == 2) return partitioner.EvaluateLine(points[size_t(0)], points[size_t(1)]);
    return partitioner.Evaluate(points[size_t(0)]);
}

template <class Classify>
[[nodiscard]] bool pickWalkPartPrimitives(const KRVizDataIFS& ifs, const KRVizDataVertices& vertices, size_t* classified,
                            Classify classify)
{
    KRVectorArray points;
    points.Alloc(3, -1, true);
    int counted = 0;
    // One kind of primitive: `per` indices each into `coords`; false when
    // the classifier decided the test (its answer in *decided).
    auto walk = [&](const zvl::Array<unsigned int>* indices, const KRVizDataVertices::VertexArray* coords, int per,
                    bool* decided) {
        if (!indices || !coords) return true;
        const size_t vertexCount = coords->size();
        const size_t end = indices->size() - indices->size() % static_cast<size_t>(per);
        for (size_t i = 0; i < end; i += static_cast<size_t>(per))
        {
            bool valid = true;
            for (int k = 0; k < per && valid; ++k)
            {
                const unsigned int v = (*indices)[i + static_cast<size_t>(k)];
                valid = v < vertexCount;
                if (valid)
                {
                    const zvl::Vector3<float>& p = (*coords)[v];
                    points[static_cast<size_t>(k)] = KRVector(p.x(), p.y(), p.z());
                }
            }
            if (!valid) continue;
            ++*classified;
            switch (classify(points, per))
            {
            case PickPrimitiveAnswer::SUCCEED: *decided = true; return false;
            case PickPrimitiveAnswer::FAIL: *decided = false; return false;
            case PickPrimitiveAnswer::COUNT: ++counted; break;
            case PickPrimitiveAnswer::GO_ON: break;
            }
        }
        return true;
    };
    bool decided = false;
    if (!walk(ifs.trianglesIndices(), vertices.trianglesVertexArray(), 3, &decided)) return decided;
    if (!walk(ifs.linesIndices.p(), vertices.linesVertexArray.p(), 2, &decided)) return decided;
    if (!walk(ifs.pointsIndices.p(), vertices.pointsVertexArray.p(), 1, &decided)) return decided;
    return counted > 0;
}

} // namespace ug
} // namespace qln
