#pragma once

// Helpers of the case writer's tests: a small native-format model (mixed
// shells, a hexahedron, a face set, element sets, node and element IDs)
// loaded through the native reader into a frame set as the display model's
// pipeline makes it, cases written from it with the writer, and the written
// archives read back through the KRFx data interface and a database.

#include "../KRFx/KRFxTestSupport.h"
#include "../../../LibUnstructGrid/tests/KRFInterface/KRFModelFileSupport.h"
#include "../../../LibUnstructGrid/tests/KRFInterface/KRFResultsTestSupport.h"

#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Database/KROStateSpec.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataState.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROError.h"
#include "Foundation/KRONodes.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFSetBlock.h"
#include "KRFxExport/KROKRFxExport.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFx/KROKRFxInfoDatabase.h"
#include "KRFxInterface/KRODataKRFxInterface.h"

#include "zvlOpenGLCapabilities.h"
#include "zvlXmlDocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace krfxwtest {

using krfxtest::K;
using krfxtest::TempPath;
using krfxtest::U;

// Node block 1: twelve nodes with IDs 100 + i at (10 + i, 1, 2). Part 1
// (element block 2): quads 0 and 1, a triangle and a point, IDs 11 to 14;
// part 2 (block 3): one hexahedron over nodes 4 to 11, ID 21; part 3: a face
// set (block 40). Sets: 5 holds quad 1 of part 1 and the hexahedron, 6 the
// triangle. States 1 .. iNumStates named "State s" with reference value s.
inline krftest::ModelSpec WriterModel(int iNumStates)
{
    krftest::ModelSpec model;
    std::vector<int> ids;
    for (int i = 0; i < 12; ++i)
        ids.push_back(100 + i);
    model.nodes = {{1, 12, ids}};
    // The file refers to nodes by their IDs.
    auto byID = [](std::vector<int> nodes) {
        for (int& n : nodes)
            n += 100;
        return nodes;
    };
    model.elements = {
        {2, 1, 1,
         {{KRFEM_QUADS, byID({0, 1, 5, 4, 1, 2, 6, 5}), -1, -1, {11, 12}},
          {KRFEM_TRIANGLES, byID({2, 3, 7}), -1, -1, {13}},
          {KRFEM_POINTS, byID({3}), -1, -1, {14}}}},
        {3, 1, 2, {{KRFEM_HEXAHEDRONS, byID({4, 5, 6, 7, 8, 9, 10, 11}), -1, -1, {21}}}},
    };
    model.faceSets = {{40, 1, 3, {byID({8, 9, 10})}}};
    model.steps = {{1, 1, {40}, {2, 3}}};
    model.fMore = [iNumStates](KRFParser& writer) {
        krfres::WriteStates(writer, iNumStates);
        auto writeSet = [&writer](int iBlockID, int iSetID, const wchar_t* pszName,
                                  const std::vector<std::pair<int, std::vector<int>>>& entries) {
            KRFSetBlock block(&writer, iBlockID);
            block.SetSetID(iSetID);
            block.SetName(KRString(pszName));
            block.SetItemsSpecifiedAsIDs(false);
            for (const auto& e : entries)
                EXPECT_TRUE(block.AddItems(e.second.data(), static_cast<int>(e.second.size()), e.first));
            EXPECT_TRUE(block.WriteBlock());
        };
        writeSet(1, 5, L"Right", {{2, {1}}, {3, {0}}});
        writeSet(2, 6, L"Corner", {{2, {2}}});
    };
    return model;
}

// The model's file of that name in the binary form.
inline KRStringArray WriterModelFile(const std::string& name, int iNumStates)
{
    return krftest::ModelFile(name, krftest::AllForms()[1], WriterModel(iNumStates));
}

// A frame set over the model's states as the display pipeline makes it:
// frames, display parts, render data and part attributes.
struct WriterFrameSet
{
    zvl::ref<KRDatabase> database;
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrameGenerator* pGenerator = nullptr;

    WriterFrameSet(const KRStringArray& asFiles, const std::vector<int>& stateIDs,
                   const std::vector<int>& visibleSets = {})
        : database(new KRDatabase(new KRDataKRFInterface))
    {
        database->SetID(1);
        database->SetFilenames(asFiles);
        KRError error;
        EXPECT_TRUE(database->Open(nullptr, &error));
        zvl::OpenGLCapabilities caps;
        caps.setSupportsFixedFunction(true);
        frameSet->ConfigureRenderingCapabilities(caps);
        frameSet->SetDatabase(database.p());
        pGenerator = frameSet->GetGenerator();
        KRIntArray aiStates;
        for (int s : stateIDs)
            aiStates.AddGrow(s);
        pGenerator->SetStateIDs(aiStates);
        const KRDataStateInfo* pInfo = database->GetMetaData()->GetStates().GetByID(stateIDs.front());
        EXPECT_TRUE(pInfo);
        if (pInfo) pGenerator->SetFEMModelIDs(pInfo->GetModelIDs());
        KRIntArray aiSets;
        for (int s : visibleSets)
            aiSets.AddGrow(s);
        pGenerator->SetVisibleSetIDs(aiSets);
    }
    ~WriterFrameSet()
    {
        frameSet->SetNumFrames(0);
        frameSet->SetDatabase(nullptr);
    }
    bool Generate() { return pGenerator->GenerateDisplayModel(-1, nullptr, false, false, nullptr); }
};

// A written archive opened as a database on one case (-1: the first), with
// every state loaded without results.
inline zvl::ref<KRDatabase> ReadBack(const std::string& path, int iCaseID = -1, const char* pszPassword = nullptr)
{
    KRDataKRFxInterface* pInterface = new KRDataKRFxInterface;
    if (pszPassword) pInterface->SetPassword(K(pszPassword));
    zvl::ref<KRDatabase> database(new KRDatabase(pInterface));
    database->SetID(1);
    KRStringArray asFiles;
    asFiles.AddGrow(K(iCaseID < 0 ? path : path + " | " + std::to_string(iCaseID)));
    database->SetFilenames(asFiles);
    KRError error;
    if (!database->Open(nullptr, &error))
    {
        ADD_FAILURE() << "cannot open " << path;
        return nullptr;
    }
    KRStateSpec spec;
    const KRDataStateInfoINPArray& states = database->GetMetaData()->GetStates();
    for (int i = 0; i < states.GetSize(); ++i)
    {
        EXPECT_TRUE(database->AddState(states.GetAt(i)->GetID(), spec, false, nullptr, &error));
    }
    return database;
}

// Writes one case of the frame set into a new archive; its case ID.
inline int WriteCase(KRFxExport& writer, const std::string& path, KRFrameSet* pFrameSet)
{
    EXPECT_TRUE(writer.Create(K(path)));
    const int iCaseID = writer.AddCase(pFrameSet, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(writer.Close());
    return iCaseID;
}

// What one part holds, in comparable form: node positions as floats with
// node IDs, and per element its type, ID and node positions.
struct PartContent
{
    std::vector<std::tuple<float, float, float, int>> nodes;
    std::vector<std::tuple<int, int, std::vector<std::tuple<float, float, float>>>> elements;
    bool operator==(const PartContent& o) const { return nodes == o.nodes && elements == o.elements; }
};

inline std::tuple<float, float, float> FloatPosition(const KRNodes& nodes, int i)
{
    const KRVector& v = nodes.Get(i);
    return std::make_tuple(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// Elements in element order; with bOnlyElements the listed ones.
inline PartContent ContentOf(const KRDataFEMPart& part, const std::vector<int>* pElementsWanted = nullptr,
                             bool bAllNodes = true)
{
    PartContent content;
    const KRNodes* pNodes = part.GetNodes();
    const KRDataFEMElements* pElements = part.GetElements();
    std::vector<bool> used(static_cast<size_t>(pNodes ? pNodes->GetNumNodes() : 0), bAllNodes);
    std::vector<int> wanted;
    if (pElements)
    {
        for (int e = 0; e < pElements->GetNumElements(); ++e)
            wanted.push_back(e);
    }
    if (pElementsWanted) wanted = *pElementsWanted;
    for (int e : wanted)
    {
        std::vector<std::tuple<float, float, float>> positions;
        const int* piNodes = pElements->GetElementNodes(e);
        for (int k = 0; k < pElements->GetNumElementNodes(e); ++k)
        {
            positions.push_back(FloatPosition(*pNodes, piNodes[k]));
            used[static_cast<size_t>(piNodes[k])] = true;
        }
        content.elements.emplace_back(pElements->GetElementType(e), pElements->GetElementID(e), positions);
    }
    for (int i = 0; pNodes && i < pNodes->GetNumNodes(); ++i)
    {
        if (!used[static_cast<size_t>(i)]) continue;
        const auto p = FloatPosition(*pNodes, i);
        content.nodes.emplace_back(std::get<0>(p), std::get<1>(p), std::get<2>(p), pNodes->GetID(i));
    }
    return content;
}

// The part of a loaded state by its ID (in the state's first model).
inline const KRDataFEMPart* StatePart(const KRDatabase& database, int iStateID, int iPartID)
{
    const KRDataState* pState = database.GetStateByID(iStateID);
    for (int m = 0; pState && m < pState->GetNumFEMModels(); ++m)
    {
        const KRDataFEMModel* pModel = pState->GetFEMModel(m);
        const KRDataFEMGeometry* pGeometry = pModel ? pModel->GetGeometry() : nullptr;
        if (pGeometry && pGeometry->GetPartByID(iPartID)) return pGeometry->GetPartByID(iPartID);
    }
    return nullptr;
}

// A database folder written by the given steps into a new archive.
inline std::string WriteBlocks(const std::string& name, const std::function<void(KRFxDatabase&)>& fWrite)
{
    const std::string path = TempPath(name + ".krfx");
    KRFxAccess access;
    EXPECT_TRUE(access.Open(K(path), KR_ZIP_CREATE));
    EXPECT_TRUE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(K("Test"), nullptr)));
    KRFxDatabase database(&access);
    EXPECT_TRUE(database.Create(K("Blocks"), 1, K(""), KRFEM_SIMULATION_STRUCTURAL, KRFEM_SOLUTION_STATIC, K("")));
    fWrite(database);
    EXPECT_TRUE(database.WriteTOC());
    EXPECT_TRUE(access.Close());
    return path;
}

// The blocks of a written database, read back.
class WrittenBlocks
{
public:
    explicit WrittenBlocks(const std::string& path, int iDatabaseID = 1) : m_database(&m_access)
    {
        EXPECT_TRUE(m_access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
        KRFxInfoDatabase info;
        EXPECT_TRUE(m_access.GetDatabaseByID(iDatabaseID, &info));
        EXPECT_TRUE(m_database.Parse(info.m_sPath, nullptr));
    }
    ~WrittenBlocks() { EXPECT_TRUE(m_access.Close()); }
    template <class TBlock>
    TBlock* Block(KRFxBlockType eType, int iID)
    {
        auto* pBlock = static_cast<TBlock*>(m_database.GetBlockByID(eType, iID));
        EXPECT_TRUE(pBlock && pBlock->ReadBlock()) << eType << " " << iID;
        return pBlock;
    }
    int Count(KRFxBlockType eType) const { return m_database.GetNumBlocks(eType); }

private:
    KRFxAccess m_access;
    KRFxDatabase m_database;
};

inline std::vector<int> Values(const KRIntArray& a)
{
    return std::vector<int>(a.GetDataPtr(), a.GetDataPtr() + a.GetNumItems());
}

inline std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline std::vector<int> Range(int iFirst, int iCount)
{
    std::vector<int> v;
    for (int i = 0; i < iCount; ++i)
        v.push_back(iFirst + i);
    return v;
}

} // namespace krfxwtest
