#pragma once

// Model files for the tests of the native interface's geometry: node, element
// and face-set blocks and the geometry block's steps described as data and
// written by the blocks themselves in any of the three file forms, with a
// hook for further blocks.

#include "../KRFBlocks/KRFBlocksTestSupport.h"

#include "Foundation/KROIntArray.h"
#include "KRF/KROKRFElementBlock.h"
#include "KRF/KROKRFIndexedFaceSetBlock.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROVectorArray.h"

#include "zvlTriState.h"

#include <functional>
#include <string>
#include <vector>

namespace krftest {

struct NodeBlockSpec
{
    int iID;
    // Node i lies at NodePosition(iID, i), or at positions[i] when given;
    // with ids when given.
    int iNumNodes;
    std::vector<int> ids;
    std::vector<KRVector> positions = {};
};

struct ElementGroupSpec
{
    KRFEMElementType type;
    std::vector<int> connects;
    int iCrossections = -1;
    int iDirections = -1;
    std::vector<int> ids = {};
};

struct ElementBlockSpec
{
    int iID;
    int iNodeBlockID;
    int iPartID;
    std::vector<ElementGroupSpec> groups;
    zvl::TriState tsMapping = zvl::TS_UNDEFINED;
};

struct FaceSetSpec
{
    int iID;
    int iNodeBlockID;
    int iPartID;
    std::vector<std::vector<int>> polygons;
    zvl::TriState tsMapping = zvl::TS_UNDEFINED;
};

struct GeometryStepSpec
{
    int iStepNumber;
    int iGeometryID;
    std::vector<int> faceSets;
    std::vector<int> elements;
};

struct ModelSpec
{
    std::vector<NodeBlockSpec> nodes;
    std::vector<ElementBlockSpec> elements;
    std::vector<FaceSetSpec> faceSets;
    std::vector<GeometryStepSpec> steps;
    // Writes further blocks after the model's.
    std::function<void(KRFParser&)> fMore;
};

inline KRIntArray IntArrayOf(const std::vector<int>& values)
{
    KRIntArray a;
    for (int v : values)
        a.AddGrow(v);
    return a;
}

inline std::vector<int> ValuesOf(const KRIntArray& a)
{
    return std::vector<int>(a.GetDataPtr(), a.GetDataPtr() + a.GetNumItems());
}

// Node i of a block: x = 10 * block id + i, so that positions tell blocks and
// nodes apart.
inline KRVector NodePosition(int iNodeBlockID, int i)
{
    return KRVector(10.0 * iNodeBlockID + i, 1.0, 2.0);
}

inline void WriteModel(KRFParser& writer, const ModelSpec& model)
{
    for (const NodeBlockSpec& n : model.nodes)
    {
        // Filed in the writer, so that the blocks written after it find it.
        KRFNodeBlock* pNodes = new KRFNodeBlock(&writer, n.iID);
        KRVectorArray aNodes;
        for (int i = 0; i < n.iNumNodes; ++i)
            aNodes.AddGrow(static_cast<size_t>(i) < n.positions.size() ? n.positions[static_cast<size_t>(i)]
                                                                       : NodePosition(n.iID, i));
        const KRIntArray aiIDs = IntArrayOf(n.ids);
        pNodes->SetNodes(aNodes, n.ids.empty() ? nullptr : &aiIDs);
        EXPECT_TRUE(pNodes->WriteBlock());
        EXPECT_TRUE(writer.AddBlock(pNodes));
    }
    for (const ElementBlockSpec& e : model.elements)
    {
        KRFElementBlock* pBlock = new KRFElementBlock(&writer, e.iID);
        pBlock->SetNodeBlockID(e.iNodeBlockID);
        pBlock->SetPartID(e.iPartID);
        pBlock->SetElementNodeIDMapping(e.tsMapping);
        for (const ElementGroupSpec& g : e.groups)
        {
            const int n = KRFElementBlock::NodesPerElement(g.type);
            EXPECT_TRUE(pBlock->AddElements(g.type, g.connects.data(), static_cast<int>(g.connects.size()) / n,
                                            g.ids.empty() ? nullptr : g.ids.data(), g.iCrossections,
                                            g.iDirections));
        }
        EXPECT_TRUE(pBlock->WriteBlock());
        EXPECT_TRUE(writer.AddBlock(pBlock));
    }
    for (const FaceSetSpec& f : model.faceSets)
    {
        KRFIndexedFaceSetBlock* pBlock = new KRFIndexedFaceSetBlock(&writer, f.iID);
        pBlock->SetNodeBlockID(f.iNodeBlockID);
        pBlock->SetPartID(f.iPartID);
        pBlock->SetPolygonNodeIDMapping(f.tsMapping);
        int iNumConnects = 0;
        for (const auto& polygon : f.polygons)
            iNumConnects += static_cast<int>(polygon.size());
        pBlock->Allocate(static_cast<int>(f.polygons.size()), iNumConnects, false);
        for (const auto& polygon : f.polygons)
            EXPECT_TRUE(pBlock->AddPolygon(polygon.data(), static_cast<int>(polygon.size()), -1));
        EXPECT_TRUE(pBlock->WriteBlock());
        EXPECT_TRUE(writer.AddBlock(pBlock));
    }
    if (!model.steps.empty())
    {
        KRFTovrexGeometryBlock geometry(&writer, 1);
        for (const GeometryStepSpec& s : model.steps)
        {
            auto* pStep = new KRFTovrexGeometryStep;
            pStep->iStepNumber = s.iStepNumber;
            pStep->iStateID = s.iStepNumber;
            pStep->iGeometryID = s.iGeometryID;
            pStep->fTime = static_cast<float>(s.iStepNumber);
            pStep->aiFaceSetIDs = IntArrayOf(s.faceSets);
            pStep->aiElementBlockIDs = IntArrayOf(s.elements);
            EXPECT_TRUE(geometry.AddStep(pStep));
        }
        EXPECT_TRUE(geometry.WriteBlock());
    }
    if (model.fMore)
        model.fMore(writer);
}

// The text of the model's ASCII file, to be altered by a test.
inline std::string ModelText(const std::string& name, const ModelSpec& model)
{
    return WrittenFile(name + "-text", false, false, [&](KRFParser& writer) { WriteModel(writer, model); });
}

// The one-file list of a new file of the given contents (text or bytes).
inline KRStringArray TextFile(const std::string& name, const std::string& contents)
{
    const std::string path = TempPath(name);
    WriteFile(path, contents);
    KRStringArray asFiles;
    asFiles.AddGrow(Path(path));
    return asFiles;
}

// The one-file list of a new file of the form holding the model.
inline KRStringArray ModelFile(const std::string& name, const FileForm& form, const ModelSpec& model)
{
    const std::string fileName = name + "-" + form.pszName;
    return TextFile(fileName, WrittenFile(fileName + "-written", form.bBinary, form.bCompressed,
                                          [&](KRFParser& writer) { WriteModel(writer, model); }));
}

} // namespace krftest
