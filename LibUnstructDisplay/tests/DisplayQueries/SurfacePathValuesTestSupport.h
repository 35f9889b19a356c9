#pragma once

// The loaded two-hexahedra model of the display feature tests, drawn by its
// floor, for surface paths whose values come from loaded states.

#include "../PartFeatureTestSupport.h"

#include "Database/KROFEMQuerySpec.h"
#include "DataModel/KROSelection.h"
#include "DisplayQueries/KROSurfacePath.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"

#include <vector>

namespace surfacepathtest {

// Answers queries from the loaded states, as a source without its own query
// would, and counts them with the items each one asked for.
class CountingQueryInterface : public KRDataKRFInterface
{
public:
    const KRFrameSet* pFrameSet = nullptr;
    std::vector<int> itemsPerQuery;
    bool Query(const KRFEMQuerySpec& spec, KRDataValueCollection* pValues, KRProgress*, KRError*) override
    {
        itemsPerQuery.push_back(spec.GetNumItems());
        return KRSurfacePath::DataSourceQuery(pFrameSet, spec, pValues);
    }
};

// The loaded two-hexahedra part (x 0..2, y and z 0..1, node n = x + 3y + 6z,
// node scalar 1 = 10 + n) drawn by its floor z = 0: triangles (0 1 4)
// (0 4 3) of hexahedron 0 and (1 2 5) (1 5 4) of hexahedron 1, one render
// vertex per node.
struct FloorPathModel
{
    CountingQueryInterface* pInterface = new CountingQueryInterface;
    partfeattest::PartFeatModel model{"surface-path-floor", pInterface};

    FloorPathModel()
    {
        pInterface->pFrameSet = model.frameSet.p();
        zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
        const std::vector<unsigned int> tri = {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4};
        const std::vector<unsigned int> orig = {0, 1, 2, 3, 4, 5};
        const std::vector<unsigned int> src = {0, 0, 1, 1};
        ifs->setTriangleIndices(new zvl::Array<unsigned int>(tri.data(), tri.size()), 5);
        ifs->trianglesVertexOrigIndices = new zvl::Array<unsigned int>(orig.data(), orig.size());
        ifs->trianglesSourceElementIndices = new zvl::Array<unsigned int>(src.data(), src.size());
        model.pPart->SetVizDataIFS(ifs.p());
        std::vector<zvl::Vector3<float>> v;
        for (int n = 0; n < 6; ++n)
            v.emplace_back(static_cast<float>(n % 3), static_cast<float>(n / 3), 0.0f);
        zvl::ref<KRVizDataVertices> vertices = new KRVizDataVertices;
        vertices->setTrianglesVertexArray(new KRVizDataVertices::VertexArray(v.data(), v.size()));
        model.pPart->SetVizDataVertices(vertices.p());
        model.pPart->ComputeBoundingBox(true);
    }

    KRSelectItem Node(int iNode) const
    {
        KRSelectItem item;
        item.ubPartType = 0;
        item.frame.Set(0, 1);
        item.part.Set(model.pPart->GetPartIndex(), model.pPart->GetID().iID);
        item.node.Set(iNode, -1);
        return item;
    }

    // A path along the floor's front edge from node 0 to node 2.
    bool Compute(KRSurfacePath& path, bool bSampling, int iNumSamples = 5)
    {
        path.SetSampling(bSampling);
        path.SetNumSamples(iNumSamples);
        return path.SetupFromSelection(model.frameSet.p(), KR_ITEM_NODE, {Node(0), Node(2)}, true);
    }
};

} // namespace surfacepathtest
