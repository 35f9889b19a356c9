#pragma once

// Helpers of the export library's tests: a native-format (KRF) source model
// written by the format's own block classes, databases opened on it and on
// the KRFx files the whole-database writer makes, the spec of
// every base result of a directory, and comparisons of what two databases
// hold for a state, part by part, as the written floats.

#include "../../../LibUnstructGrid/tests/KRFInterface/KRFInterfaceTestSupport.h"
#include "../../../LibUnstructGrid/tests/KRFInterface/KRFModelFileSupport.h"
#include "../../../LibUnstructGrid/tests/KRFInterface/KRFResultsTestSupport.h"
#include "../../../LibUnstructKRFx/tests/KRFx/KRFxTestSupport.h"
#include "../../../LibUnstructKRFx/tests/KRFxInterface/KRFxModelArchiveSupport.h"
#include "../../../LibUnstructGrid/tests/DataModel/ElementBlockTestSupport.h"

#include "KRFxDatabaseExport/KROKRFxDatabaseExport.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataState.h"
#include "DataModel/KRODataTensorResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "DataModel/KRODataVisibilityResult.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROBaseTypes.h"
#include "Foundation/KROError.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROUbyteArray.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFSetBlock.h"
#include "KRFBlocks/KROKRFTovrexDisplacementBlock.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"
#include "KRFBlocks/KROKRFTovrexStateInfoBlock.h"
#include "KRFBlocks/KROKRFTovrexTransformationBlock.h"
#include "KRFBlocks/KROKRFTovrexVectorBlock.h"
#include "KRFBlocks/KROKRFTransformationResultBlock.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFx/KROKRFxInfoCase.h"
#include "KRFx/KROKRFxInfoDatabase.h"
#include "KRFxBlocks/KROKRFxGeometryBlock.h"
#include "KRFxBlocks/KROKRFxGeometryInfoBlock.h"
#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "KRFxBlocks/KROKRFxResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxStateInfoBlock.h"
#include "KRFxBlocks/KROKRFxTransformationResultsBlock.h"
#include "KRFxBlocks/KROKRFxTransformationResultValuesBlock.h"

#include "zvlRef.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace exptest {

using krfxtest::K;
using krfxtest::U;

inline std::string TempPath(const std::string& name)
{
    return krfxtest::TempPath(name);
}

inline bool FileExists(const std::string& path)
{
    std::FILE* pFile = std::fopen(path.c_str(), "rb");
    if (pFile) std::fclose(pFile);
    return pFile != nullptr;
}

// ---- The native-format source ----------------------------------------------

// Element blocks of the source: 2 (part 1, two hexahedra sharing a face, IDs
// 1001 and 1002), 3 (part 2, a quad and a triangle, IDs 2001 and 2002), 4
// (part 1 of geometry 2, one hexahedron, ID 1001). Per block its element
// node count and its face count. Face set 40 is part 3 of geometry 1.
struct SourceBlock
{
    int iBlockID;
    int iNumElements;
    int iNumElementNodes;
    int iNumFaces;
};
inline const std::vector<SourceBlock>& SourceBlocks()
{
    static const std::vector<SourceBlock> blocks = {{2, 2, 16, 12}, {3, 2, 7, 2}, {4, 1, 8, 6}};
    return blocks;
}

// The element blocks of a state's geometry: states 1 and 2 (and the group
// 10) geometry 1 of blocks 2 and 3 (with face set 40), state 3 geometry 2 of
// block 4.
inline std::vector<SourceBlock> SourceBlocksOfState(int iStateID)
{
    if (iStateID == 3) return {SourceBlocks()[2]};
    return {SourceBlocks()[0], SourceBlocks()[1]};
}

// Result IDs of the source.
enum SourceResult
{
    NODE_SCALAR = 1,      // per node, sections 1 and 2
    ELEMENT_SCALAR = 2,   // per element
    ELEMENT_NODE_SCALAR = 3,
    ELEMENT_FACE_SCALAR = 4, // not on part 2
    NODE_VECTOR = 5,
    DISPLACEMENT = 6,     // absolute positions
    TRANSFORMATION = 7,
    ELEMENT_SET = 5
};

// The value a source result holds for item i of a block in state s.
inline float SourceValue(int iResult, int iSection, int iStateID, int iBlockID, int i)
{
    return static_cast<float>(1000 * iResult + 100 * iSection + 10 * iStateID + iBlockID) + 0.25f * i;
}

// Node block 1 of twelve nodes (IDs 101 to 112, node i at (10 + i, 1, 2))
// in two layers of six; the blocks above; geometry steps 1 (geometry 1) and
// 3 (geometry 2); states 1 and 2 (steps 1 and 2) in group 10 (at step 1),
// state 3 without a group; per state 1 to 3 the results of SourceResult;
// element set 5 of hexahedron 1002 and the triangle.
inline krftest::ModelSpec SourceModel()
{
    krftest::ModelSpec model;
    std::vector<int> ids;
    for (int i = 0; i < 12; ++i) ids.push_back(101 + i);
    model.nodes = {{1, 12, ids}};
    const auto byID = [](std::vector<int> nodes) {
        for (int& n : nodes) n += 101;
        return nodes;
    };
    model.elements = {
        {2, 1, 1, {{KRFEM_HEXAHEDRONS, byID({0, 1, 4, 3, 6, 7, 10, 9, 1, 2, 5, 4, 7, 8, 11, 10}), -1, -1, {1001, 1002}}}},
        {3, 1, 2, {{KRFEM_QUADS, byID({0, 1, 7, 6}), -1, -1, {2001}}, {KRFEM_TRIANGLES, byID({2, 5, 8}), -1, -1, {2002}}}},
        {4, 1, 1, {{KRFEM_HEXAHEDRONS, byID({0, 1, 4, 3, 6, 7, 10, 9}), -1, -1, {1001}}}},
    };
    // Part 3 of geometry 1 is a face set: a part without elements.
    model.faceSets = {{40, 1, 3, {byID({0, 1, 2})}}};
    model.steps = {{1, 1, {40}, {2, 3}}, {3, 2, {}, {4}}};
    model.fMore = [](KRFParser& writer) {
        {
            KRFTovrexStateInfoBlock states(&writer, 1);
            const struct
            {
                int iID, iStep, iParent;
                bool bGroup;
                const wchar_t* pszName;
            } records[] = {{1, 1, 10, false, L"First"},
                           {2, 2, 10, false, L"Second"},
                           {3, 3, -1, false, L"Third"},
                           {10, 1, -1, true, L"Loads"}};
            for (const auto& r : records)
            {
                auto* pInfo = new KRFTovrexStateInfo;
                pInfo->m_iStateID = r.iID;
                pInfo->m_iStepNumber = r.iStep;
                pInfo->m_sName = KRString(r.pszName);
                pInfo->m_fRefValue = 0.5f * r.iID;
                pInfo->m_iRefType = 1;
                pInfo->m_bGroup = r.bGroup;
                pInfo->m_iParentID = r.iParent;
                states.AddStateInfo(pInfo);
            }
            EXPECT_TRUE(states.WriteBlock());
        }
        int iNextValues = 1000;
        // Values blocks of one result per state; the step lists.
        const auto values = [&](int iResult, int iSection, int iDimension, int iMapping,
                                bool bPerNode) -> std::vector<krfres::StepIDs> {
            std::vector<krfres::StepIDs> steps;
            for (int s = 1; s <= 3; ++s)
            {
                krfres::StepIDs step{s, {}};
                std::vector<std::pair<int, int>> targets; // map-to block, item count
                if (bPerNode) targets.push_back({1, 12});
                for (const SourceBlock& b : bPerNode ? std::vector<SourceBlock>() : SourceBlocksOfState(s))
                {
                    // The face scalar leaves part 2 out.
                    if (iMapping == KRF_RESULT_PER_ELEMENT_FACE && b.iBlockID == 3) continue;
                    targets.push_back({b.iBlockID, iMapping == KRF_RESULT_PER_ELEMENT        ? b.iNumElements
                                                   : iMapping == KRF_RESULT_PER_ELEMENT_NODE ? b.iNumElementNodes
                                                                                             : b.iNumFaces});
                }
                for (const auto& t : targets)
                {
                    std::vector<float> afValues;
                    for (int i = 0; i < t.second; ++i)
                        for (int k = 0; k < iDimension; ++k)
                            afValues.push_back(SourceValue(iResult, iSection + k, s, t.first, i));
                    krfres::WriteValues(writer, {iNextValues, iDimension, iMapping, t.first, afValues, {}});
                    step.aiIDs.push_back(iNextValues++);
                }
                steps.push_back(step);
            }
            return steps;
        };
        int iNextStepBlock = 1;
        for (int iSection : {1, 2})
        {
            KRFTovrexScalarBlock block(&writer, iNextStepBlock++);
            block.SetResultSection(iSection);
            block.SetName(KRString(L"Temperature"));
            krfres::WriteStepBlock(NODE_SCALAR, values(NODE_SCALAR, iSection, 1, KRF_RESULT_PER_NODE, true), &block);
        }
        const struct
        {
            int iResult;
            int iMapping;
            const wchar_t* pszName;
        } elementScalars[] = {{ELEMENT_SCALAR, KRF_RESULT_PER_ELEMENT, L"Pressure"},
                              {ELEMENT_NODE_SCALAR, KRF_RESULT_PER_ELEMENT_NODE, L"Strain"},
                              {ELEMENT_FACE_SCALAR, KRF_RESULT_PER_ELEMENT_FACE, L"Flux"}};
        for (const auto& e : elementScalars)
        {
            KRFTovrexScalarBlock block(&writer, iNextStepBlock++);
            block.SetName(KRString(e.pszName));
            krfres::WriteStepBlock(e.iResult, values(e.iResult, 0, 1, e.iMapping, false), &block);
        }
        {
            KRFTovrexVectorBlock block(&writer, iNextStepBlock++);
            block.SetName(KRString(L"Velocity"));
            krfres::WriteStepBlock(NODE_VECTOR, values(NODE_VECTOR, 0, 3, KRF_RESULT_PER_NODE, true), &block);
        }
        {
            KRFTovrexDisplacementBlock block(&writer, iNextStepBlock++);
            block.SetRelativeDisplacementResults(false);
            block.SetName(KRString(L"Displacement"));
            krfres::WriteStepBlock(DISPLACEMENT, values(DISPLACEMENT, 0, 3, KRF_RESULT_PER_NODE, true), &block);
        }
        {
            std::vector<krfres::StepIDs> steps;
            int iNextMatrix = 5000;
            for (int s = 1; s <= 3; ++s)
            {
                krfres::StepIDs step{s, {}};
                for (const SourceBlock& b : SourceBlocksOfState(s))
                {
                    KRFTransformationResultBlock matrix(&writer, iNextMatrix);
                    matrix.SetElementBlockID(b.iBlockID);
                    matrix.SetIFSBlockID(-1);
                    KRMatrix4 m;
                    m.LoadIdentity();
                    m[3][0] = s;
                    m[3][1] = b.iBlockID;
                    matrix.SetMatrix(m);
                    EXPECT_TRUE(matrix.WriteBlock());
                    step.aiIDs.push_back(iNextMatrix++);
                }
                steps.push_back(step);
            }
            KRFTovrexTransformationBlock block(&writer, iNextStepBlock++);
            block.SetName(KRString(L"Motion"));
            krfres::WriteStepBlock(TRANSFORMATION, steps, &block);
        }
        KRFSetBlock set(&writer, 1);
        set.SetSetID(ELEMENT_SET);
        set.SetName(KRString(L"Corner"));
        set.SetItemsSpecifiedAsIDs(false);
        const int aiHex[] = {1};
        const int aiTriangle[] = {1};
        EXPECT_TRUE(set.AddItems(aiHex, 1, 2));
        EXPECT_TRUE(set.AddItems(aiTriangle, 1, 3));
        EXPECT_TRUE(set.WriteBlock());
    };
    return model;
}

// The source model as a binary file of that name; its path.
inline std::string SourceFile(const std::string& name)
{
    const std::string path = TempPath(name + ".krf");
    krftest::WriteFile(path, krftest::WrittenFile(name + "-written", true, false,
                                                  [](KRFParser& writer) { krftest::WriteModel(writer, SourceModel()); }));
    return path;
}

// ---- The KRFx source ------------------------------------------------------------

// What the native format cannot hold: polyhedra, tensors, visibility and
// derived results. Node block 1 of eighteen nodes (IDs 301 to 318); element
// block 2 (part 1, IDs 11 to 13): a cube and a pentagonal prism as
// polyhedra over nodes 0 to 7 and 8 to 17, and a hexahedron over nodes 0 to
// 7. States 1 and 2 share the geometry. Per state: tensor 1 per element,
// vector 2 per node, vector 3 the first principal direction of tensor 1
// (stored with its derivation and its values), visibility 4 per element
// (the prism hidden in state 2).
// The reader derives components of the vectors and of the tensor itself.
enum KRFxSourceResult
{
    KRFX_TENSOR = 1,
    KRFX_VECTOR = 2,
    KRFX_PRINCIPAL = 3,
    KRFX_VISIBILITY = 4
};

inline krfxtest::KRFxModelSpec KRFxSourceModel()
{
    krfxtest::KRFxModelSpec model;
    std::vector<int> ids;
    for (int i = 0; i < 18; ++i) ids.push_back(301 + i);
    model.nodes = {{1, 18, ids}};
    model.geometryStates = {{1, {{{1, 2}}}}, {2, {{{1, 2}}}}};
    model.geometryInfos = {{{1, "Cells"}}};
    model.states = {{1, "Early", 0.5f}, {2, "Late", 1.5f}};
    int iNextValues = 100;
    const auto values = [&](int iDimension, int iCount, int iResult, int iStateID) {
        std::vector<float> v;
        for (int i = 0; i < iCount; ++i)
            for (int k = 0; k < iDimension; ++k)
                v.push_back(static_cast<float>(100 * iResult + 10 * iStateID + k) + 0.5f * i + (k == i % 3 ? 7.0f : 0.0f));
        model.values.push_back({iNextValues, 2, iDimension, v});
        return iNextValues++;
    };
    for (int s : {1, 2})
    {
        const int iTensor = values(6, 3, KRFX_TENSOR, s);
        const int iVector = values(3, 18, KRFX_VECTOR, s);
        const int iPrincipal = values(3, 3, KRFX_PRINCIPAL, s);
        if (s == 1)
        {
            model.results.push_back({1, KRFEM_RESTYPE_TENSOR, KRFX_TENSOR, "Stress", {}, -1, KRFEM_RESMAPPING_ELEMENT});
            model.results.push_back({2, KRFEM_RESTYPE_VECTOR, KRFX_VECTOR, "Velocity", {}, -1, KRFEM_RESMAPPING_NODES});
            model.results.push_back({3, KRFEM_RESTYPE_VECTOR, KRFX_PRINCIPAL, "Direction", {}, -1,
                                     KRFEM_RESMAPPING_ELEMENT, KRFX_TENSOR, KRFEM_RESTYPE_TENSOR,
                                     KRFEM_DERIVE_PRINCIPAL_DIR_1});
            model.results.push_back(
                {4, KRFEM_RESTYPE_VISIBILITY, KRFX_VISIBILITY, "Alive", {}, -1, KRFEM_RESMAPPING_ELEMENT});
        }
        model.results[0].states.push_back({s, {iTensor}});
        model.results[1].states.push_back({s, {iVector}});
        model.results[2].states.push_back({s, {iPrincipal}});
        model.values.push_back({iNextValues, 2, 1, {1.0f, 1.0f, s == 2 ? 0.0f : 1.0f}});
        model.results[3].states.push_back({s, {iNextValues++}});
    }
    model.fMore = [](KRFxDatabase& db) {
        zvl::ref<KRFxElementBlock> block = new KRFxElementBlock(&db, 2);
        block->SetNodeBlockID(1);
        block->SetElementNodeIDMapping(false);
        // The polyhedra at element positions 0 and 2, the hexahedron at 1.
        KRFxElementBlockGroup* pPolyhedra = new KRFxElementBlockGroup;
        pPolyhedra->elementType = KRFEM_POLYHEDRONS;
        pPolyhedra->iNumElements = 2;
        std::vector<int> connects(18);
        for (int i = 0; i < 18; ++i) connects[static_cast<size_t>(i)] = i;
        pPolyhedra->aiConnects = krfxtest::KRFxIntArrayOf(connects);
        pPolyhedra->aiIDs = krfxtest::KRFxIntArrayOf({11, 13});
        pPolyhedra->aiElementIndices = krfxtest::KRFxIntArrayOf({0, 2});
        pPolyhedra->aiPolyhedronElementNodeCounts = krfxtest::KRFxIntArrayOf({8, 10});
        pPolyhedra->aiPolyhedronFaceCounts = krfxtest::KRFxIntArrayOf({6, 7});
        std::vector<int> faceNodeCounts(6, 4);
        faceNodeCounts.insert(faceNodeCounts.end(), {5, 5, 4, 4, 4, 4, 4});
        pPolyhedra->aiPolyhedronFaceNodeCounts = krfxtest::KRFxIntArrayOf(faceNodeCounts);
        std::vector<int> localNodes(krtest::CubeFaceLocalNodes().begin(), krtest::CubeFaceLocalNodes().end());
        localNodes.insert(localNodes.end(),
                          {0, 1, 2, 3, 4, 5, 9, 8, 7, 6, 0, 5, 6, 1, 1, 6, 7, 2, 2, 7, 8, 3, 3, 8, 9, 4, 4, 9, 5, 0});
        pPolyhedra->aiPolyhedronFaceLocalNodes = krfxtest::KRFxIntArrayOf(localNodes);
        EXPECT_TRUE(block->AddElementGroup(pPolyhedra));
        KRFxElementBlockGroup* pHexahedra = new KRFxElementBlockGroup;
        pHexahedra->elementType = KRFEM_HEXAHEDRONS;
        pHexahedra->iNumElements = 1;
        pHexahedra->aiConnects = krfxtest::KRFxIntArrayOf({0, 1, 2, 3, 4, 5, 6, 7});
        pHexahedra->aiIDs = krfxtest::KRFxIntArrayOf({12});
        pHexahedra->aiElementIndices = krfxtest::KRFxIntArrayOf({1});
        EXPECT_TRUE(block->AddElementGroup(pHexahedra));
        EXPECT_TRUE(block->WriteBlock());
    };
    return model;
}

inline std::string KRFxSourceFile(const std::string& name)
{
    return krfxtest::KRFxModelArchive(name, krfxtest::KRFX_DEFLATED, KRFxSourceModel());
}

// A database opened on a native-format file, no state loaded.
inline zvl::ref<KRDatabase> OpenKRF(const std::string& path)
{
    zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFInterface));
    database->SetID(1);
    database->SetFilename(K(path));
    KRError error;
    EXPECT_TRUE(database->Open(nullptr, &error)) << path;
    return database;
}

// A database opened on the first case of a written KRFx file.
inline zvl::ref<KRDatabase> OpenKRFx(const std::string& path, const char* pszPassword = nullptr)
{
    KRDataKRFxInterface* pInterface = new KRDataKRFxInterface;
    if (pszPassword) pInterface->SetPassword(K(pszPassword));
    zvl::ref<KRDatabase> database(new KRDatabase(pInterface));
    database->SetID(1);
    database->SetFilename(K(path));
    KRError error;
    if (!database->Open(nullptr, &error))
    {
        ADD_FAILURE() << "cannot open " << path;
        return nullptr;
    }
    return database;
}

// Every base result of a directory's lists, kept for a spec.
struct AllResults
{
    explicit AllResults(const KRDatabaseMetaData& meta)
    {
        KRFxDatabaseExport::GetAllBaseResultIDs(&meta, &meta.GetScalars(), &scalars);
        KRFxDatabaseExport::GetAllBaseResultIDs(&meta, &meta.GetVectors(), &vectors);
        KRFxDatabaseExport::GetAllBaseResultIDs(&meta, &meta.GetTensors(), &tensors);
        meta.GetAllDisplacementIDs(&displacements);
        meta.GetAllVisibilityIDs(&visibilities);
        meta.GetAllTransformationResultIDs(&transformations);
        spec.m_paScalarResultIDs = &scalars;
        spec.m_paVectorResultIDs = &vectors;
        spec.m_paTensorResultIDs = &tensors;
        spec.m_paiDisplacementIDs = &displacements;
        spec.m_paiVisibilityIDs = &visibilities;
        spec.m_paiTransformationIDs = &transformations;
    }
    AllResults(const AllResults&) = delete;
    AllResults& operator=(const AllResults&) = delete;

    KRResultIDArray scalars, vectors, tensors;
    KRIntArray displacements, visibilities, transformations;
    KRStateSpec spec;
};

inline KRIntArray IDs(const std::vector<int>& values)
{
    KRIntArray a;
    for (int v : values) a.AddGrow(v);
    return a;
}

inline std::vector<int> LoadedStateIDs(const KRDatabase& database)
{
    std::vector<int> ids;
    for (int i = 0; i < database.GetNumStates(); ++i)
        if (database.GetState(i)) ids.push_back(database.GetState(i)->GetID());
    return ids;
}

// ---- Comparing what two databases hold ----------------------------------------

// Values as a file stores them.
inline std::vector<float> Floats(const KRRealArray* pafValues)
{
    std::vector<float> out;
    for (int i = 0; pafValues && i < pafValues->GetNumItems(); ++i) out.push_back(KRToStoredFloat(pafValues->Get(i)));
    return out;
}

inline std::vector<float> Floats(const KRVectorArray* paValues)
{
    std::vector<float> out;
    for (int i = 0; paValues && i < paValues->GetNumItems(); ++i)
    {
        const KRVector& v = paValues->Get(i);
        out.insert(out.end(), {KRToStoredFloat(v.x), KRToStoredFloat(v.y), KRToStoredFloat(v.z)});
    }
    return out;
}

// A part's nodes (positions as floats, IDs) and elements (type, ID, node
// indices), in order.
struct PartShape
{
    std::vector<float> positions;
    std::vector<int> nodeIDs;
    std::vector<std::tuple<int, int, std::vector<int>>> elements;
    bool operator==(const PartShape& o) const
    {
        return positions == o.positions && nodeIDs == o.nodeIDs && elements == o.elements;
    }
};

inline PartShape ShapeOf(const KRDataFEMPart& part)
{
    PartShape shape;
    if (const KRNodes* pNodes = part.GetNodes())
    {
        shape.positions = Floats(pNodes->GetNodeArray());
        for (int i = 0; i < pNodes->GetNumNodes(); ++i) shape.nodeIDs.push_back(pNodes->GetID(i));
    }
    if (const KRDataFEMElements* pElements = part.GetElements())
    {
        for (int e = 0; e < pElements->GetNumElements(); ++e)
        {
            const int* piNodes = pElements->GetElementNodes(e);
            const int n = pElements->GetNumElementNodes(e);
            shape.elements.emplace_back(static_cast<int>(pElements->GetElementType(e)), pElements->GetElementID(e),
                                        std::vector<int>(piNodes, piNodes + n));
        }
    }
    return shape;
}

// The parts with elements of a loaded state, by (model index, part ID).
inline std::map<std::pair<int, int>, const KRDataFEMPart*> PartsOf(const KRDataState& state)
{
    std::map<std::pair<int, int>, const KRDataFEMPart*> parts;
    for (int m = 0; m < state.GetNumFEMModels(); ++m)
    {
        const KRDataFEMModel* pModel = state.GetFEMModel(m);
        const KRDataFEMGeometry* pGeometry = pModel ? pModel->GetGeometry() : nullptr;
        for (int p = 0; pGeometry && p < pGeometry->GetNumParts(); ++p)
        {
            const KRDataFEMPart* pPart = pGeometry->GetPart(p);
            if (pPart && pPart->GetElements() && pPart->GetElements()->GetNumElementNodes() > 0)
                parts[{m, pPart->GetID()}] = pPart;
        }
    }
    return parts;
}

// Every value of every result the spec names, of one part of a
// loaded state, keyed by kind and ID: what two databases must agree on.
inline std::map<std::string, std::vector<float>> ValuesOf(KRDataState& state, int iModelIndex, int iPartID,
                                                          const KRStateSpec& spec)
{
    std::map<std::string, std::vector<float>> values;
    KRDataFEMModel* pModel = state.GetFEMModel(iModelIndex);
    if (!pModel || !pModel->GetGeometry()) return values;
    const KRPartInstanceID instance(state.GetID(), pModel->GetID(), pModel->GetGeometry()->GetID(), iPartID);
    const auto key = [](const char* pszKind, KRResultID id) {
        return std::string(pszKind) + " " + std::to_string(id.iID) + "/" + std::to_string(id.iSectionID);
    };
    for (int i = 0; spec.m_paScalarResultIDs && i < spec.m_paScalarResultIDs->GetNumItems(); ++i)
    {
        const KRResultID id = spec.m_paScalarResultIDs->Get(i);
        if (const KRDataPartScalarResult* p = state.GetScalarPart(instance, id))
            if (p->GetNumResults() > 0) values[key("scalar", id)] = Floats(p->GetResults());
    }
    for (int i = 0; spec.m_paVectorResultIDs && i < spec.m_paVectorResultIDs->GetNumItems(); ++i)
    {
        const KRResultID id = spec.m_paVectorResultIDs->Get(i);
        if (const KRDataPartVectorResult* p = state.GetVectorPart(instance, id))
            if (p->GetNumVectors() > 0) values[key("vector", id)] = Floats(p->GetVectors());
    }
    for (int i = 0; spec.m_paTensorResultIDs && i < spec.m_paTensorResultIDs->GetNumItems(); ++i)
    {
        const KRResultID id = spec.m_paTensorResultIDs->Get(i);
        if (const KRDataPartTensorResult* p = state.GetTensorPart(instance, id))
            if (p->GetNumTensors() > 0) values[key("tensor", id)] = Floats(p->GetResults());
    }
    for (int i = 0; spec.m_paiDisplacementIDs && i < spec.m_paiDisplacementIDs->GetNumItems(); ++i)
    {
        const int iID = spec.m_paiDisplacementIDs->Get(i);
        if (const KRDataPartDisplacements* p = state.GetDisplacementPart(instance, iID))
            if (p->GetNodes()) values[key("displacement", KRResultID(iID, -1))] = Floats(p->GetNodes()->GetNodeArray());
    }
    for (int i = 0; spec.m_paiVisibilityIDs && i < spec.m_paiVisibilityIDs->GetNumItems(); ++i)
    {
        const int iID = spec.m_paiVisibilityIDs->Get(i);
        const KRDataPartVisibilityResult* p = state.GetVisibilityPart(instance, iID);
        if (p && p->GetVisibility())
        {
            std::vector<float>& bytes = values[key("visibility", KRResultID(iID, -1))];
            for (int k = 0; k < p->GetVisibility()->GetNumItems(); ++k) bytes.push_back(p->GetVisibility()->Get(k));
        }
    }
    for (int i = 0; spec.m_paiTransformationIDs && i < spec.m_paiTransformationIDs->GetNumItems(); ++i)
    {
        const int iID = spec.m_paiTransformationIDs->Get(i);
        if (const KRMatrix4* pMatrix =
                state.GetTransformationMatrix(KRPartInstanceID(-1, pModel->GetID(), -1, iPartID), iID))
        {
            std::vector<float>& m = values[key("transformation", KRResultID(iID, -1))];
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) m.push_back(static_cast<float>((*pMatrix)[r][c]));
        }
    }
    return values;
}

// Loads the state in both databases with the spec and expects the
// same parts, shapes and values.
inline void ExpectSameState(KRDatabase& source, KRDatabase& written, int iStateID, const KRStateSpec& spec)
{
    SCOPED_TRACE("state " + std::to_string(iStateID));
    KRError error;
    ASSERT_TRUE(source.AddState(iStateID, spec, false, nullptr, &error));
    ASSERT_TRUE(written.AddState(iStateID, spec, false, nullptr, &error));
    KRDataState* pSource = source.GetStateByID(iStateID);
    KRDataState* pWritten = written.GetStateByID(iStateID);
    ASSERT_TRUE(pSource && pWritten);
    const auto sourceParts = PartsOf(*pSource);
    const auto writtenParts = PartsOf(*pWritten);
    ASSERT_EQ(sourceParts.size(), writtenParts.size());
    for (const auto& entry : sourceParts)
    {
        SCOPED_TRACE("part " + std::to_string(entry.first.second));
        const auto found = writtenParts.find(entry.first);
        ASSERT_TRUE(found != writtenParts.end());
        EXPECT_TRUE(ShapeOf(*entry.second) == ShapeOf(*found->second));
        const auto expected = ValuesOf(*pSource, entry.first.first, entry.first.second, spec);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(expected, ValuesOf(*pWritten, entry.first.first, entry.first.second, spec));
    }
}

// ---- The written archive as blocks ---------------------------------------------

// A written file opened read-only, its one database parsed; blocks read on
// request.
class WrittenArchive
{
public:
    explicit WrittenArchive(const std::string& path, const char* pszPassword = nullptr)
    {
        m_bOpen = m_access.Open(K(path), KR_ZIP_OPEN_READ_ONLY);
        if (pszPassword) m_bOpen = m_bOpen && m_access.SetPassword(K(pszPassword));
        KRFxInfoDatabase info;
        m_bOpen = m_bOpen && m_access.GetDatabase(0, &info) && info.m_iID >= 0;
        m_database.reset(new KRFxDatabase(&m_access));
        m_bOpen = m_bOpen && m_database->Parse(info.m_sPath, nullptr);
    }
    bool IsOpen() const { return m_bOpen; }
    KRFxAccess& Access() { return m_access; }
    KRFxDatabase& Database() { return *m_database; }
    // The block of that kind and ID, read; null (a test failure) when absent.
    template <class TBlock>
    TBlock* Block(KRFxBlockType eType, int iID)
    {
        auto* pBlock = static_cast<TBlock*>(m_database->GetBlockByID(eType, iID));
        if (!pBlock || !pBlock->ReadBlock())
        {
            ADD_FAILURE() << "no block of kind " << eType << " with ID " << iID;
            return nullptr;
        }
        return pBlock;
    }
    // The IDs of the blocks of a kind, in the table's order.
    std::vector<int> BlockIDs(KRFxBlockType eType)
    {
        std::vector<int> ids;
        for (int i = 0; i < m_database->GetNumBlocks(eType); ++i)
            ids.push_back(m_database->GetBlockByIndex(eType, i)->GetID());
        return ids;
    }

private:
    KRFxAccess m_access;
    std::unique_ptr<KRFxDatabase> m_database;
    bool m_bOpen = false;
};

// Per state of the Geometry block, its part references of geometry index 0
// as (part ID, block ID).
inline std::map<int, std::vector<std::pair<int, int>>> PartReferences(WrittenArchive& archive)
{
    std::map<int, std::vector<std::pair<int, int>>> references;
    KRFxGeometryBlock* pBlock = archive.Block<KRFxGeometryBlock>(KRFX_BLOCK_GEOMETRY, 1);
    for (int s = 0; pBlock && s < pBlock->GetNumStates(); ++s)
    {
        const KRFxGeometryState* pState = pBlock->GetState(s);
        std::vector<std::pair<int, int>>& parts = references[pState->GetStateID()];
        for (int p = 0; p < pState->GetPartCount(0); ++p)
            parts.push_back({pState->GetPart(0, p).partID, pState->GetPart(0, p).blockID});
    }
    return references;
}

// Standard output of the call, as text.
template <class Call>
std::string Printed(Call call)
{
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

} // namespace exptest
