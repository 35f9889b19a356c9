#pragma once

// A display part bent along a crease, in a frame set of one frame: quad shell
// element 0 in z = 0 over nodes 0 (0,0,0), 1 (1,0,0), 2 (1,1,0), 3 (0,1,0),
// quad element 1 standing in x = 1 over nodes 4 (1,0,0), 5 (1,0,1),
// 6 (1,1,1), 7 (1,1,0), beam element 2 over nodes 5 and 8 (1,0,2), and
// tetrahedron 3 over nodes 0, 1, 3, 8 (not drawn). Node i has the user id
// 100 + i, element e the id 10 + e.
// Nodes 4 and 7 repeat 1 and 2 as their own nodes; the render vertices are
// split per element (vertices 0..3 of element 0, 4..7 of element 1), so only
// the weld joins the two elements. Triangles 0, 1 come from element 0 and
// 2, 3 from element 1; polygon 4 is the beam's segment.

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DisplayQueries/KROIFSPathData.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "DataModel/KROSelection.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"

#include <vector>

namespace surfacepathtest {

inline zvl::Array<unsigned int>* UIntArray(const std::vector<unsigned int>& values)
{
    return new zvl::Array<unsigned int>(values.data(), values.size());
}

struct BentPart
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRPart* pPart = nullptr;
    zvl::ref<KRDataFEMPart> dataPart = new KRDataFEMPart;
    zvl::ref<KRNodes> nodes = new KRNodes(true, false);
    const KRPartInstanceID id = KRPartInstanceID(1, 0, 7, 1);

    BentPart()
    {
        frameSet->SetNumParts(1);
        frameSet->SetNumFrames(1);
        KRFrame* pFrame = frameSet->CreateFrame();
        frameSet->SetFrame(0, pFrame);
        pFrame->SetNumParts(1);
        pPart = frameSet->CreatePart();
        pFrame->SetPart(0, pPart);
        pPart->SetID(id);
        const KRVector positions[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0},
                                      {1, 0, 1}, {1, 1, 1}, {1, 1, 0}, {1, 0, 2}};
        EXPECT_TRUE(nodes->SetNumNodes(9));
        for (int i = 0; i < 9; ++i)
        {
            nodes->Set(i, positions[i]);
            nodes->SetID(i, 100 + i);
        }
        pPart->SetNodes(nodes.p());
        dataPart->SetNodes(nodes.p());
        KRDataFEMElements* pElements = new KRDataFEMElements;
        const int aiQuad0[] = {0, 1, 2, 3};
        const int aiQuad1[] = {4, 5, 6, 7};
        const int aiBeam[] = {5, 8};
        const int aiTet[] = {0, 1, 3, 8};
        EXPECT_TRUE(pElements->AddElement(KRFEM_QUADS, aiQuad0, 4, 10, -1));
        EXPECT_TRUE(pElements->AddElement(KRFEM_QUADS, aiQuad1, 4, 11, -1));
        EXPECT_TRUE(pElements->AddElement(KRFEM_BEAMS, aiBeam, 2, 12, -1));
        EXPECT_TRUE(pElements->AddElement(KRFEM_TETRAHEDRONS, aiTet, 4, 13, -1));
        pElements->ComputeNeighbourInformation();
        dataPart->SetElements(pElements);
        dataPart->SetID(id.iID);
        pPart->SetDataPart(dataPart.p());

        zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
        ifs->setTriangleIndices(UIntArray({0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}), 7);
        ifs->trianglesVertexOrigIndices = UIntArray({0, 1, 2, 3, 4, 5, 6, 7});
        ifs->trianglesSourceElementIndices = UIntArray({0, 0, 1, 1});
        ifs->linesIndices = UIntArray({0, 1});
        ifs->linesVertexOrigIndices = UIntArray({5, 8});
        ifs->linesSourceElementIndices = UIntArray({2});
        pPart->SetVizDataIFS(ifs.p());
        zvl::ref<KRVizDataVertices> vertices = new KRVizDataVertices;
        std::vector<zvl::Vector3<float>> v;
        for (int i = 0; i < 8; ++i)
            v.emplace_back(static_cast<float>(positions[i].x), static_cast<float>(positions[i].y),
                           static_cast<float>(positions[i].z));
        vertices->setTrianglesVertexArray(new KRVizDataVertices::VertexArray(v.data(), v.size()));
        pPart->SetVizDataVertices(vertices.p());
        pPart->ComputeBoundingBox(true);
    }

    // A way point on a node of the part.
    static KRSelectItem Node(int iNode)
    {
        KRSelectItem item;
        item.ubPartType = 0;
        item.frame.Set(0, 1);
        item.part.Set(0, 7);
        item.node.Set(iNode, -1);
        return item;
    }
};

// Appends a path point put by hand: its polygons, with elements as given
// (the polygons themselves when none are).
inline void AddPathPoint(KRIFSPathData& path, const KRVector& point, const std::vector<int>& polygons,
                         std::vector<int> elements = {}, int iNode = -1, int iEdge0 = -1, int iEdge1 = -1)
{
    if (elements.empty())
        elements = polygons;
    path.avPoints.AddGrow(point);
    path.aiNodeIndices.AddGrow(iNode);
    path.aiEdgeIndices.AddGrow(iEdge0);
    path.aiEdgeIndices.AddGrow(iEdge1);
    path.aiFirstAssociated.AddGrow(path.aiAssociatedPolygons.GetNumItems());
    path.aiNumAssociatedPolygons.AddGrow(static_cast<int>(polygons.size()));
    for (size_t k = 0; k < polygons.size(); ++k)
    {
        path.aiAssociatedPolygons.AddGrow(polygons[k]);
        path.aiAssociatedElements.AddGrow(elements[k]);
    }
}

} // namespace surfacepathtest
