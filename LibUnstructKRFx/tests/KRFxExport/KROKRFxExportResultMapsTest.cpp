// The result-to-export maps of a hand-drawn display part: per value of a
// values block, in the order of the written geometry, the source item.

#include "KRFxExportDrawnPartSupport.h"

#include "../../../LibUnstructGrid/tests/DataModel/ElementBlockTestSupport.h"

#include "KRFxExport/KROPartSurfaceElementGenerator.h"

#include <gtest/gtest.h>

#include <vector>

using namespace krfxwtest;

namespace {

// A quad drawn as two triangles, a beam and a point, over seven nodes
// (vertex i of every kind shows node i): elements 0 (start 0), 1 (start 4)
// and 2 (start 6).
GenDrawing MapDrawing()
{
    GenDrawing drawing;
    drawing.triangles = {0, 1, 2, 0, 2, 3};
    drawing.triangleElements = {0, 0};
    drawing.triangleFaces = {0, 0};
    drawing.lines = {4, 5};
    drawing.lineElements = {1};
    drawing.points = {6};
    drawing.pointElements = {2};
    return drawing;
}

KRDataFEMElements* MapElements()
{
    KRDataFEMElements* pElements =
        krtest::MakeMixedBlock({{KRFEM_QUADS, {0, 1, 2, 3}}, {KRFEM_BEAMS, {4, 5}}, {KRFEM_POINTS, {6}}});
    // Faces are numbered once the neighbours are known.
    pElements->ComputeNeighbourInformation();
    return pElements;
}

std::vector<int> MapOf(const KRPart* pPart, KRFEMResultMappingType eMapping, bool bOutline)
{
    KRFxExport writer;
    KRIntArray aiMap;
    writer.GetResultToExportMap(pPart, eMapping, &aiMap, bOutline);
    return Values(aiMap);
}

} // namespace

TEST(KRFxExportResultMaps, DrawnPrimitivesMapVerticesPrimitivesAndCorners)
{
    GenPart part(MapElements(), 7, MapDrawing());
    // Lines style: the drawn primitives themselves.
    part.SetDrawStyle(KR_DRAWSTYLE_LINES);
    const std::vector<int> vertices = Range(0, 7);
    EXPECT_EQ(MapOf(part.Part(), KRFEM_RESMAPPING_NODES, false), Concat(Concat(vertices, vertices), vertices));
    EXPECT_EQ(MapOf(part.Part(), KRFEM_RESMAPPING_ELEMENT, false), (std::vector<int>{0, 0, 1, 2}));
    EXPECT_EQ(MapOf(part.Part(), KRFEM_RESMAPPING_ELEMENT_NODES, false),
              (std::vector<int>{0, 1, 2, 0, 2, 3, 4, 5, 6}));
    // One entry per triangle: the shell's face (its face numbering counts
    // elements); segments and points add none.
    EXPECT_EQ(MapOf(part.Part(), KRFEM_RESMAPPING_ELEMENT_SURFACES, false), (std::vector<int>{0, 0}));

    // A vertex whose node its element does not hold has no value: -1, not
    // the value of the element before.
    GenDrawing stray = MapDrawing();
    stray.triangles = {0, 1, 4, 0, 2, 3};
    stray.triangleElements = {1, 0};
    GenPart strayPart(MapElements(), 7, stray);
    strayPart.SetDrawStyle(KR_DRAWSTYLE_LINES);
    EXPECT_EQ(MapOf(strayPart.Part(), KRFEM_RESMAPPING_ELEMENT_NODES, false),
              (std::vector<int>{-1, -1, 4, 0, 2, 3, 4, 5, 6}));
}

TEST(KRFxExportResultMaps, SurfacePartsFollowTheGeneratorAndTheSwitch)
{
    GenPart part(MapElements(), 7, MapDrawing());
    part.SetDrawStyle(KR_DRAWSTYLE_SURFACE);
    PartSurfaceElementGenerator generator(part.Part());
    KRIntArray aiNodes, aiElements, aiCorners;
    generator.setNodeIndices(&aiNodes);
    generator.setElementIndices(&aiElements);
    generator.setElementNodeIndices(&aiCorners);
    EXPECT_EQ(MapOf(part.Part(), KRFEM_RESMAPPING_NODES, false), Values(aiNodes));
    EXPECT_EQ(MapOf(part.Part(), KRFEM_RESMAPPING_ELEMENT, false), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(MapOf(part.Part(), KRFEM_RESMAPPING_ELEMENT, false), Values(aiElements));
    EXPECT_EQ(MapOf(part.Part(), KRFEM_RESMAPPING_ELEMENT_NODES, false), Values(aiCorners));
    // With the switch off the part maps its drawn primitives.
    FEATURE_FLAG_SURFACE_EXPORT = false;
    const std::vector<int> elements = MapOf(part.Part(), KRFEM_RESMAPPING_ELEMENT, false);
    FEATURE_FLAG_SURFACE_EXPORT = true;
    EXPECT_EQ(elements, (std::vector<int>{0, 0, 1, 2}));
}

TEST(KRFxExportResultMaps, FacesOfVolumeElementsCountFromTheElementsFirstFace)
{
    // Two hexahedra side by side: element 1's faces start at 6.
    KRDataFEMElements* pElements = krtest::MakeMixedBlock(
        {{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}, {KRFEM_HEXAHEDRONS, {1, 8, 9, 2, 5, 10, 11, 6}}});
    pElements->ComputeNeighbourInformation();
    ASSERT_EQ(pElements->GetElementSurfaceStart(1), 6);
    KRIntArray aiFace;
    ASSERT_TRUE(pElements->GetElementSurface(1, 2, &aiFace));
    GenDrawing drawing;
    const std::vector<int> face = Values(aiFace);
    drawing.triangles = {static_cast<unsigned int>(face[0]), static_cast<unsigned int>(face[1]),
                         static_cast<unsigned int>(face[2])};
    drawing.triangleElements = {1};
    drawing.triangleFaces = {2};
    drawing.points = {0};
    drawing.pointElements = {0};
    GenPart part(pElements, 12, drawing);
    part.SetDrawStyle(KR_DRAWSTYLE_LINES);
    EXPECT_EQ(MapOf(part.Part(), KRFEM_RESMAPPING_ELEMENT_SURFACES, false), (std::vector<int>{8}));
}

TEST(KRFxExportResultMaps, OutlineMapsHoldNodes)
{
    // Outline segments 0-1, 1-2, 2-0 over the triangle vertices, four line
    // vertices in two segments.
    GenDrawing drawing = MapDrawing();
    drawing.lines = {0, 1, 2, 3};
    drawing.lineElements = {1, 1};
    GenPart part(MapElements(), 7, drawing);
    part.SetOutline({0, 1, 1, 2, 2, 0});
    part.SetDrawStyle(KR_DRAWSTYLE_OUTLINE);
    // Per segment its first node: outline indices 0, 2, 4, then line
    // segments at line vertices 0 and 2.
    EXPECT_EQ(MapOf(part.Part(), KRFEM_RESMAPPING_ELEMENT, true), (std::vector<int>{0, 1, 2, 0, 2}));
    // Per node: the three outline vertices, then every line vertex; points
    // are not part of an outline.
    EXPECT_EQ(MapOf(part.Part(), KRFEM_RESMAPPING_NODES, true), Concat({0, 1, 2}, Range(0, 7)));
    EXPECT_EQ(MapOf(part.Part(), KRFEM_RESMAPPING_ELEMENT_NODES, true),
              (std::vector<int>{0, 1, 1, 2, 2, 0, 0, 1, 2, 3}));
}

TEST(KRFxExportResultMaps, APartThatDrawsNothingLeavesTheMapAlone)
{
    GenDrawing nothing;
    GenPart part(MapElements(), 7, nothing);
    KRFxExport writer;
    KRIntArray aiMap;
    aiMap.AddGrow(-7);
    writer.GetResultToExportMap(part.Part(), KRFEM_RESMAPPING_NODES, &aiMap, false);
    EXPECT_EQ(Values(aiMap), std::vector<int>{-7});
}
