// Mended: showing a solid block's outer surface held its neighbour table
// (4 bytes per element face and the starts, 28 bytes a hexahedron) and took
// 45 bytes a hexahedron more to build it, and the vertex splitter took every
// node of the model in single precision with four records per node (some
// 37 bytes a node) for a surface that touches a few percent of the nodes.
// The heap is counted through operator new (so this runs in an executable
// of its own; under the sanitizers the array blocks are heap blocks too): a
// grid of 50^3 hexahedra, whose surface touches 11 % of its nodes, holds
// and takes per element no more than the bounds below, which the old build
// passed several times over.

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMElementsOuterFaces.h"
#include "DataModel/KRODataFEMSurfaceExtractor.h"
#include "Foundation/KRONodes.h"
#include "KROZvlTriangleVertexSplitter.h"

#include "zvlArray.h"
#include "zvlRef.h"
#include "zvlVector3.h"

#include "QlnHeapCount.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kCells = 50;

// The grid's block, numbered as meshers number one (x fastest).
KRDataFEMElements* SurfaceGridBlock()
{
    const int m = kCells + 1;
    const int n = kCells * kCells * kCells;
    KRDataFEMElements* pBlock = new KRDataFEMElements;
    pBlock->addRef();
    EXPECT_TRUE(pBlock->Allocate(n, 8 * n, false, false, false, 0, true));
    pBlock->SetSingleElementType(KRFEM_HEXAHEDRONS);
    int e = 0;
    for (int k = 0; k < kCells; ++k)
        for (int j = 0; j < kCells; ++j)
            for (int i = 0; i < kCells; ++i, ++e)
            {
                const int v = i + m * (j + m * k);
                const int aiCell[8] = {v, v + 1, v + 1 + m, v + m, v + m * m, v + 1 + m * m, v + 1 + m + m * m,
                                       v + m + m * m};
                pBlock->SetElementStart(e, 8 * e);
                pBlock->SetElementNodes(e, 8, aiCell);
            }
    pBlock->SetNumElements(n);
    return pBlock;
}

struct HeapUse
{
    double dHeldPerElement;
    double dPeakPerElement;
};

template <class Work>
HeapUse MeasureHeap(Work work)
{
    const long long llBefore = qlntest::heapLiveBytes();
    qlntest::heapStartPeak();
    work();
    const double dElements = static_cast<double>(kCells) * kCells * kCells;
    return HeapUse{static_cast<double>(qlntest::heapLiveBytes() - llBefore) / dElements,
                   static_cast<double>(qlntest::heapPeakBytes() - llBefore) / dElements};
}

// On one thread and split over four (each range with its ring of sent
// faces, the faces left to the seams and the nodes' marks), within the
// same bounds.
TEST(SurfaceBuildAllocations, NeighbourInformationHoldsTheOuterSurfaceAlone)
{
    for (int iRanges : {1, 4})
    {
        SCOPED_TRACE(iRanges);
        KROuterWalkSplit split;
        split.iRanges = iRanges;
        split.iSmallestSplitBlock = 0;
        const KROuterWalkSplit before = KRSetOuterWalkSplit(split);
        KRDataFEMElements* pBlock = SurfaceGridBlock();
        const HeapUse use = MeasureHeap([&] { pBlock->ComputeNeighbourInformation(); });
        KRSetOuterWalkSplit(before);
        EXPECT_EQ(iRanges, KRLastOuterWalk().iRanges);
        EXPECT_EQ(6u * kCells * kCells, pBlock->GetOuterSurfaceElements().size());
        // The lists: 5 bytes an outer face, 0.6 bytes an element here.
        EXPECT_LE(use.dHeldPerElement, 1.0);
        EXPECT_LE(use.dPeakPerElement, 16.0);
        pBlock->release();
    }
}

TEST(SurfaceBuildAllocations, SplitterKeepsRecordsOfTheSurfacesNodesOnly)
{
    KRDataFEMElements* pBlock = SurfaceGridBlock();
    pBlock->ComputeNeighbourInformation();
    KRDataFEMSurfaceExtractor extractor(*pBlock);
    const zvl::ref<zvl::Array<unsigned int>> triangles = extractor.generateTriangles(nullptr, nullptr, nullptr);
    ASSERT_EQ(6u * kCells * kCells * 2u * 3u, triangles->size());
    const int m = kCells + 1;
    KRNodes nodes(false, false);
    for (int k = 0; k <= kCells; ++k)
        for (int j = 0; j <= kCells; ++j)
            for (int i = 0; i <= kCells; ++i)
                nodes.AddGrow(KRVector(0.1 * i, 0.1 * j, 0.1 * k));
    ASSERT_EQ(m * m * m, nodes.GetNumNodes());

    size_t uiNumVertices = 0;
    const HeapUse use = MeasureHeap([&] {
        std::vector<zvl::Vec3f> triangleNormals;
        KRZvlTriangleVertexSplitter splitter(0.5, *triangles, &nodes, &triangleNormals);
        const zvl::ref<zvl::Array<unsigned int>> indices = splitter.triangleIndices();
        const zvl::ref<zvl::Array<zvl::Vec3f>> vertices = splitter.vertexArray();
        const zvl::ref<zvl::Array<unsigned int>> original = splitter.perVertexOriginalIndices();
        const zvl::ref<zvl::Array<zvl::Vec3f>> normals = splitter.vertexNormals();
        uiNumVertices = vertices->size();
    });
    // The surface's nodes, those on the cube's edges split: 6 * 50^2 + 2
    // nodes, of which the 12 * 49 on edges twice and the 8 corners thrice.
    EXPECT_EQ(6u * kCells * kCells + 2u + 12u * (kCells - 1) + 16u, uiNumVertices);
    // What it holds after is gone with the splitter; its peak, with all its
    // outputs, stays below a record per model node.
    EXPECT_LE(use.dHeldPerElement, 0.5);
    EXPECT_LE(use.dPeakPerElement, 24.0);
    pBlock->release();
}

} // namespace
