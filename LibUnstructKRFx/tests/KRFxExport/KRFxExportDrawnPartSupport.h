#pragma once

// A display part whose drawing is given by hand (triangles with their
// source elements and faces, segments and points), in a frame set of one
// frame: the input of the surface element generator and of the result maps.

#include "KRFxExportTestSupport.h"

#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"

#include <vector>

namespace krfxwtest {

typedef zvl::Array<unsigned int> GenUIntArray;

inline zvl::ref<GenUIntArray> GenArray(const std::vector<unsigned int>& values)
{
    return new GenUIntArray(values.data(), values.size());
}

// What a display part draws, given by hand: triangles with their source
// element and local face, segments and points with their source elements.
// Vertex i of every kind shows node i.
struct GenDrawing
{
    std::vector<unsigned int> triangles;
    std::vector<unsigned int> triangleElements;
    std::vector<unsigned char> triangleFaces;
    std::vector<unsigned int> lines;
    std::vector<unsigned int> lineElements;
    std::vector<unsigned int> points;
    std::vector<unsigned int> pointElements;
};

// One frame of one smooth-shaded display part over the elements, its data
// part holding iNumNodes nodes, and the drawing as its render data.
class GenPart
{
public:
    GenPart(KRDataFEMElements* pElements, int iNumNodes, const GenDrawing& drawing,
            const std::vector<KRVector>& positions = {})
    {
        KRNodes* pNodes = new KRNodes(false, false);
        for (int i = 0; i < iNumNodes; ++i)
            pNodes->AddGrow(positions.empty() ? KRVector(i, (i * i) % 7, i % 3) : positions[static_cast<size_t>(i)]);
        m_data = new KRDataFEMPart;
        m_data->SetID(1);
        m_data->SetNodes(pNodes);
        m_data->SetElements(pElements);
        m_frameSet->SetNumParts(1);
        m_frameSet->GetPartAttributes(0)->GetPartAttributes().SetSmooth(true);
        m_frameSet->SetNumFrames(1);
        KRFrame* pFrame = m_frameSet->CreateFrame();
        m_frameSet->SetFrame(0, pFrame);
        pFrame->SetNumParts(1);
        m_pPart = m_frameSet->CreatePart();
        pFrame->SetPart(0, m_pPart);
        m_pPart->SetPartIndex(0);
        m_pPart->SetDataPart(m_data.p());
        m_pPart->SetNodes(pNodes);

        zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
        zvl::ref<KRVizDataVertices> vertices = new KRVizDataVertices;
        std::vector<unsigned int> identity;
        for (int i = 0; i < iNumNodes; ++i)
            identity.push_back(static_cast<unsigned int>(i));
        zvl::ref<KRVizDataVertices::VertexArray> vertexPositions =
            new KRVizDataVertices::VertexArray(static_cast<size_t>(iNumNodes));
        for (int i = 0; i < iNumNodes; ++i)
        {
            const KRVector& v = pNodes->Get(i);
            (*vertexPositions)[static_cast<size_t>(i)] =
                zvl::Vec3f(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
        }
        ifs->setTriangleIndices(GenArray(drawing.triangles).p(), static_cast<unsigned long>(iNumNodes - 1));
        ifs->trianglesSourceElementIndices = GenArray(drawing.triangleElements);
        ifs->trianglesSourceElementSurfaceLocalIndices =
            new zvl::Array<unsigned char>(drawing.triangleFaces.data(), drawing.triangleFaces.size());
        ifs->trianglesVertexOrigIndices = GenArray(identity);
        vertices->setTrianglesVertexArray(vertexPositions.p());
        if (!drawing.lines.empty())
        {
            ifs->linesIndices = GenArray(drawing.lines);
            ifs->linesSourceElementIndices = GenArray(drawing.lineElements);
            ifs->linesVertexOrigIndices = GenArray(identity);
            vertices->linesVertexArray = new KRVizDataVertices::VertexArray(*vertexPositions);
        }
        if (!drawing.points.empty())
        {
            ifs->pointsIndices = GenArray(drawing.points);
            ifs->pointsSourceElementIndices = GenArray(drawing.pointElements);
            ifs->pointsVertexOrigIndices = GenArray(identity);
            vertices->pointsVertexArray = new KRVizDataVertices::VertexArray(*vertexPositions);
        }
        m_pPart->SetVizDataIFS(ifs.p());
        m_pPart->SetVizDataVertices(vertices.p());
    }
    ~GenPart() { m_frameSet->SetNumFrames(0); }
    const KRPart* Part() const { return m_pPart; }
    void SetSmooth(bool bSmooth) { m_frameSet->GetPartAttributes(0)->GetPartAttributes().SetSmooth(bSmooth); }
    void SetDrawStyle(KRDrawStyle style) { m_frameSet->GetPartAttributes(0)->GetPartAttributes().SetDrawStyle(style); }
    // Segments over the triangle vertices.
    void SetOutline(const std::vector<unsigned int>& indices)
    {
        m_pPart->GetVizDataIFS()->setOutlineMeshIndices(GenArray(indices).p());
    }
    const KRDataFEMElements& Elements() const { return *m_data->GetElements(); }

    // The face's nodes in the element type table's order.
    std::vector<unsigned int> Face(int e, int s) const
    {
        KRIntArray aiNodes;
        EXPECT_TRUE(Elements().GetElementSurface(e, static_cast<unsigned char>(s), &aiNodes));
        return std::vector<unsigned int>(aiNodes.GetDataPtr(), aiNodes.GetDataPtr() + aiNodes.GetNumItems());
    }

private:
    zvl::ref<KRFrameSet> m_frameSet = new KRFrameSet;
    zvl::ref<KRDataFEMPart> m_data;
    KRPart* m_pPart = nullptr;
};

} // namespace krfxwtest
