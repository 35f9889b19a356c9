#pragma once

// Helpers of the result writer's tests: a native-format model with results
// of every kind (a solid of 2 x 2 x 2 hexahedra under a shell skin on its
// top, in two states), a frame set that shows them, and the expected values
// of a written part worked out from what the source model holds: per node,
// element, element node or element face of the read part, found through the
// node and element IDs that the written geometry carries, never through the
// writer's own maps.

#include "KRFxExportTestSupport.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataElementResults.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataTransformations.h"
#include "DataModel/KRODataVectorResult.h"
#include "DataModel/KRODataVisibilityResult.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Foundation/KROFEMElement.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROResultIDArray.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROVectorArray.h"
#include "KRFBlocks/KROKRFPositionResultBlock.h"
#include "KRFBlocks/KROKRFResultStepBlock.h"
#include "KRFBlocks/KROKRFTovrexPositionResultBlock.h"
#include "KRFBlocks/KROKRFTovrexTransformationBlock.h"
#include "KRFBlocks/KROKRFTransformationResultBlock.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace krfxrtest {

using krfxtest::K;

// Result IDs of the model.
enum : int
{
    kNodeScalar = 1,     // per node, node 13 undefined in state 2
    kElementScalar = 2,  // per element
    kCornerScalar = 3,   // per element node
    kFaceScalar = 4,     // per element face, section 7
    kFaceSection = 7,
    kNodeVector = 5,
    kElementVector = 6,
    kDisplacement = 7,   // relative, per node
    kVisibility = 8,
    kTransformation = 9, // moves the skin by (0, 0, s)
    kPoints = 10         // element position values in the solid
};

// Node n = i + 3 j + 9 k of the 3 x 3 x 3 grid lies at (i, j, k) and has
// ID 1000 + n.
inline KRVector RModelNode(int n)
{
    return KRVector(n % 3, (n / 3) % 3, n / 9);
}

inline std::vector<int> RModelSolidConnects()
{
    std::vector<int> connects;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
            {
                const int b = i + 3 * j + 9 * k;
                connects.insert(connects.end(), {b, b + 1, b + 4, b + 3, b + 9, b + 10, b + 13, b + 12});
            }
    return connects;
}

// The skin on z = 2 (nodes 18 .. 26): three quads and the fourth square as
// two triangles, a beam along an edge and a point.
struct RModelSkin
{
    std::vector<int> quads = {18, 19, 22, 21, 19, 20, 23, 22, 21, 22, 25, 24};
    std::vector<int> triangles = {22, 23, 26, 22, 26, 25};
    std::vector<int> beams = {18, 21};
    std::vector<int> points = {26};
};

// The scalar of each kind in state s: the value of item i.
inline double RNodeValue(int s, int n)
{
    const KRVector p = RModelNode(n);
    return 10.0 * s + p.x + 0.25 * p.y + 0.5 * p.z;
}
inline double RItemValue(int iResultID, int s, int i)
{
    return 1000.0 * iResultID + 100.0 * s + i;
}

inline void RWriteValues(KRFParser& writer, int iBlockID, int iDimension, int iMapping, int iMapTo,
                         const std::vector<float>& values)
{
    KRFResultBlock block(&writer, iBlockID);
    block.SetDimension(iDimension);
    block.SetMappingType(iMapping);
    block.SetMapToBlockID(iMapTo);
    EXPECT_TRUE(block.SetResults(values.data(), static_cast<int>(values.size()) / iDimension, nullptr));
    EXPECT_TRUE(block.WriteBlock());
}

// A named step block of the result (with its section), over the steps.
template <class TBlock>
void RWriteSteps(KRFParser& writer, int iResultID, const wchar_t* pszName, const std::vector<krfres::StepIDs>& steps,
                 int iSectionID = -1)
{
    TBlock block(&writer, iResultID);
    block.SetName(KRString(pszName));
    if constexpr (std::is_same<TBlock, KRFTovrexScalarBlock>::value || std::is_same<TBlock, KRFTovrexVectorBlock>::value)
        block.SetResultSection(iSectionID);
    if constexpr (std::is_same<TBlock, KRFTovrexDisplacementBlock>::value) block.SetRelativeDisplacementResults(true);
    krfres::WriteStepBlock(iResultID, steps, &block);
}

// Counts per element block: elements, element nodes, element faces.
struct RBlockCounts
{
    int iElements = 0;
    int iCorners = 0;
    int iFaces = 0;
};

inline RBlockCounts RCounts(const std::vector<std::pair<KRFEMElementType, int>>& groups)
{
    RBlockCounts counts;
    for (const auto& g : groups)
    {
        counts.iElements += g.second;
        counts.iCorners += g.second * KRFEMGetNumElementNodes(g.first);
        counts.iFaces += g.second * KRFEMGetNumElementSurfaces(g.first);
    }
    return counts;
}

inline const std::vector<std::pair<KRFEMElementType, int>>& RSolidGroups()
{
    static const std::vector<std::pair<KRFEMElementType, int>> groups = {{KRFEM_HEXAHEDRONS, 8}};
    return groups;
}

inline const std::vector<std::pair<KRFEMElementType, int>>& RSkinGroups()
{
    // The element block keeps groups in the order they are added.
    static const std::vector<std::pair<KRFEMElementType, int>> groups = {
        {KRFEM_QUADS, 3}, {KRFEM_TRIANGLES, 2}, {KRFEM_BEAMS, 1}, {KRFEM_POINTS, 1}};
    return groups;
}

// The model: node block 1, the solid (element block 2, part 1, element IDs
// 100 + e) and the skin (element block 3, part 2, IDs 200 + e), states 1 and
// 2, set 5 of solid elements 0, 1 and 7 and skin element 2, and every result
// but the visibility; bText: only the states and the node scalar, as the
// text form writes no sections, displacements or position values.
inline krftest::ModelSpec RModel(bool bText = false)
{
    krftest::ModelSpec model;
    std::vector<int> ids;
    std::vector<KRVector> positions;
    for (int n = 0; n < 27; ++n)
    {
        ids.push_back(1000 + n);
        positions.push_back(RModelNode(n));
    }
    // The file refers to nodes by their IDs.
    auto byID = [](std::vector<int> nodes) {
        for (int& n : nodes)
            n += 1000;
        return nodes;
    };
    const RModelSkin skin;
    model.nodes = {{1, 27, ids, positions}};
    model.elements = {
        {2, 1, 1, {{KRFEM_HEXAHEDRONS, byID(RModelSolidConnects()), -1, -1, {100, 101, 102, 103, 104, 105, 106, 107}}}},
        {3, 1, 2,
         {{KRFEM_QUADS, byID(skin.quads), -1, -1, {200, 201, 202}},
          {KRFEM_TRIANGLES, byID(skin.triangles), -1, -1, {203, 204}},
          {KRFEM_BEAMS, byID(skin.beams), -1, -1, {205}},
          {KRFEM_POINTS, byID(skin.points), -1, -1, {206}}}},
    };
    model.steps = {{1, 1, {}, {2, 3}}};
    model.fMore = [bText](KRFParser& writer) {
        krfres::WriteStates(writer, 2);
        if (bText)
        {
            std::vector<krfres::StepIDs> steps;
            for (int s = 1; s <= 2; ++s)
            {
                std::vector<float> nodes;
                for (int n = 0; n < 27; ++n)
                    nodes.push_back(static_cast<float>(RNodeValue(s, n)));
                RWriteValues(writer, 100 * s + 1, 1, KRF_RESULT_PER_NODE, 1, nodes);
                steps.push_back({s, {100 * s + 1}});
            }
            RWriteSteps<KRFTovrexScalarBlock>(writer, kNodeScalar, L"Temperature", steps);
            return;
        }
        const RBlockCounts solid = RCounts(RSolidGroups());
        const RBlockCounts skin = RCounts(RSkinGroups());
        std::vector<krfres::StepIDs> steps[11];
        for (int s = 1; s <= 2; ++s)
        {
            const int b = 100 * s;
            std::vector<float> nodes, nodeVectors, moves;
            for (int n = 0; n < 27; ++n)
            {
                const KRVector p = RModelNode(n);
                nodes.push_back(s == 2 && n == 13 ? FLT_MAX : static_cast<float>(RNodeValue(s, n)));
                nodeVectors.insert(nodeVectors.end(), {static_cast<float>(s), static_cast<float>(p.x),
                                                       static_cast<float>(p.y - p.z)});
                moves.insert(moves.end(), {0.125f * s * static_cast<float>(p.x), 0.0f, 0.25f * s});
            }
            RWriteValues(writer, b + 1, 1, KRF_RESULT_PER_NODE, 1, nodes);
            RWriteValues(writer, b + 5, 3, KRF_RESULT_PER_NODE, 1, nodeVectors);
            RWriteValues(writer, b + 7, 3, KRF_RESULT_PER_NODE, 1, moves);
            steps[kNodeScalar].push_back({s, {b + 1}});
            steps[kNodeVector].push_back({s, {b + 5}});
            steps[kDisplacement].push_back({s, {b + 7}});
            // Per element, element node and element face on each element
            // block; values of block 3 continue the numbering of block 2.
            const struct
            {
                int iResultID;
                int iMapping;
                int iDimension;
                int iSolid;
                int iSkin;
            } kinds[] = {{kElementScalar, KRF_RESULT_PER_ELEMENT, 1, solid.iElements, skin.iElements},
                         {kCornerScalar, KRF_RESULT_PER_ELEMENT_NODE, 1, solid.iCorners, skin.iCorners},
                         {kFaceScalar, KRF_RESULT_PER_ELEMENT_FACE, 1, solid.iFaces, skin.iFaces},
                         {kElementVector, KRF_RESULT_PER_ELEMENT, 3, solid.iElements, skin.iElements}};
            for (const auto& kind : kinds)
            {
                std::vector<float> onSolid, onSkin;
                for (int i = 0; i < kind.iSolid + kind.iSkin; ++i)
                {
                    std::vector<float>& out = i < kind.iSolid ? onSolid : onSkin;
                    const float v = static_cast<float>(RItemValue(kind.iResultID, s, i));
                    if (kind.iDimension == 1)
                        out.push_back(v);
                    else
                        out.insert(out.end(), {v, static_cast<float>(s), 1.0f});
                }
                RWriteValues(writer, b + 10 * kind.iResultID, kind.iDimension, kind.iMapping, 2, onSolid);
                RWriteValues(writer, b + 10 * kind.iResultID + 1, kind.iDimension, kind.iMapping, 3, onSkin);
                steps[kind.iResultID].push_back({s, {b + 10 * kind.iResultID, b + 10 * kind.iResultID + 1}});
            }
            // The skin moves up by s.
            KRFTransformationResultBlock move(&writer, b + 90);
            move.SetElementBlockID(3);
            move.SetIFSBlockID(-1);
            KRMatrix4 matrix;
            matrix.LoadIdentity();
            matrix[3][2] = s;
            move.SetMatrix(matrix);
            EXPECT_TRUE(move.WriteBlock());
            steps[kTransformation].push_back({s, {b + 90}});
            // Two points in solid element 1 and one in element 6.
            KRFPositionResultBlock points(&writer, b + 95);
            points.SetDimension(1);
            points.SetMappingType(KRF_ITEMREFERENCE_ID);
            points.SetMapToBlockType(1);
            points.SetMapToBlockID(2);
            points.Allocate(3, true, true);
            const int aiElements[] = {101, 101, 106};
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_TRUE(points.SetPosition(i, KRVector(0.25 * i, 0.5, 0.75)));
                EXPECT_TRUE(points.Set1DResult(i, static_cast<float>(RItemValue(kPoints, s, i)), aiElements[i]));
            }
            EXPECT_TRUE(points.WriteBlock());
            steps[kPoints].push_back({s, {b + 95}});
        }
        RWriteSteps<KRFTovrexScalarBlock>(writer, kNodeScalar, L"Temperature", steps[kNodeScalar]);
        RWriteSteps<KRFTovrexScalarBlock>(writer, kElementScalar, L"Pressure", steps[kElementScalar]);
        RWriteSteps<KRFTovrexScalarBlock>(writer, kCornerScalar, L"Strain", steps[kCornerScalar]);
        RWriteSteps<KRFTovrexScalarBlock>(writer, kFaceScalar, L"Flux", steps[kFaceScalar], kFaceSection);
        RWriteSteps<KRFTovrexVectorBlock>(writer, kNodeVector, L"Velocity", steps[kNodeVector]);
        RWriteSteps<KRFTovrexVectorBlock>(writer, kElementVector, L"Force", steps[kElementVector]);
        RWriteSteps<KRFTovrexDisplacementBlock>(writer, kDisplacement, L"Deformation", steps[kDisplacement]);
        RWriteSteps<KRFTovrexTransformationBlock>(writer, kTransformation, L"Motion", steps[kTransformation]);
        KRFTovrexPositionResultBlock positions(&writer, kPoints);
        positions.SetName(KRString(L"Gauss"));
        krfres::WriteStepBlock(kPoints, steps[kPoints], &positions);
        KRFSetBlock set(&writer, 1);
        set.SetSetID(5);
        set.SetName(KRString(L"Corner"));
        set.SetItemsSpecifiedAsIDs(false);
        const int aiSolid[] = {0, 1, 7};
        const int aiSkin[] = {2};
        EXPECT_TRUE(set.AddItems(aiSolid, 3, 2));
        EXPECT_TRUE(set.AddItems(aiSkin, 1, 3));
        EXPECT_TRUE(set.WriteBlock());
    };
    return model;
}

// The model in the binary form.
inline KRStringArray RModelFile(const std::string& name)
{
    return krftest::ModelFile(name, krftest::AllForms()[1], RModel());
}

// The text form of the model with the visibility result (which only the
// text form has): solid element 3 hidden in state 2, the skin always shown.
inline KRStringArray RVisibilityModelFile(const std::string& name)
{
    std::string text = krftest::ModelText(name, RModel(true));
    std::string solid1, solid2, skin;
    for (int e = 0; e < 8; ++e)
    {
        solid1 += "1\n";
        solid2 += e == 3 ? "0\n" : "1\n";
    }
    for (int e = 0; e < 7; ++e)
        skin += "1\n";
    text += "*RESULTS 801\n%NO_ID\n%DIMENSION 1\n%PER_ELEMENT #2\n" + solid1 + "*RESULTS 802\n%NO_ID\n%DIMENSION 1\n%PER_ELEMENT #3\n" +
            skin + "*RESULTS 803\n%NO_ID\n%DIMENSION 1\n%PER_ELEMENT #2\n" + solid2 + "*TOVREXVISIBILITY " +
            std::to_string(kVisibility) + "\n%DESCRIPTION \"Shown\"\n%DEFAULTINVISIBLE\n%STEP 1\n801\n802\n%STEP 2\n803\n802\n";
    return krftest::TextFile(name + ".krf", text);
}

// The part of a loaded state by its ID, with its slot (in the first model).
inline const KRDataFEMPart* RPart(const KRDatabase& database, int iStateID, int iPartID, int* piSlot = nullptr)
{
    const KRDataFEMModel* pModel = database.GetFEMModel(iStateID, 0);
    const KRDataFEMGeometry* pGeometry = pModel ? pModel->GetGeometry() : nullptr;
    for (int p = 0; pGeometry && p < pGeometry->GetNumParts(); ++p)
    {
        const KRDataFEMPart* pPart = pGeometry->GetPart(p);
        if (pPart && pPart->GetID() == iPartID)
        {
            if (piSlot) *piSlot = p;
            return pPart;
        }
    }
    return nullptr;
}

// Reads a written archive back with every result of the model loaded.
inline zvl::ref<KRDatabase> RReadBack(const std::string& path, const std::vector<int>& stateIDs)
{
    zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFxInterface));
    database->SetID(1);
    KRStringArray asFiles;
    asFiles.AddGrow(K(path));
    database->SetFilenames(asFiles);
    KRError error;
    if (!database->Open(nullptr, &error))
    {
        ADD_FAILURE() << "cannot open " << path;
        return nullptr;
    }
    const KRDatabaseMetaData& meta = *database->GetMetaData();
    KRResultIDArray aScalars, aVectors, aElements;
    for (int i = 0; i < meta.GetScalars().GetSize(); ++i)
    {
        const KRDataResultInfo* pInfo = meta.GetScalars().GetAt(i);
        if (pInfo->GetBaseResultID() >= 0) continue;
        const KRIntArray& aiSections = pInfo->GetResultSectionIDs();
        aScalars.AddGrow(KRResultID(pInfo->GetID(), aiSections.GetNumItems() > 0 ? aiSections.Get(0) : -1));
    }
    for (int i = 0; i < meta.GetVectors().GetSize(); ++i)
    {
        if (meta.GetVectors().GetAt(i)->GetBaseResultID() < 0)
            aVectors.AddGrow(KRResultID(meta.GetVectors().GetAt(i)->GetID(), -1));
    }
    for (int i = 0; i < meta.GetElementResults().GetSize(); ++i)
        aElements.AddGrow(KRResultID(meta.GetElementResults().GetAt(i)->GetID(), -1));
    KRIntArray aiDisplacements, aiVisibility, aiTransformations;
    for (int i = 0; i < meta.GetDisplacements().GetSize(); ++i)
        aiDisplacements.AddGrow(meta.GetDisplacements().GetAt(i)->GetID());
    for (int i = 0; i < meta.GetVisibilityResults().GetSize(); ++i)
        aiVisibility.AddGrow(meta.GetVisibilityResults().GetAt(i)->GetID());
    for (int i = 0; i < meta.GetTransformations().GetSize(); ++i)
        aiTransformations.AddGrow(meta.GetTransformations().GetAt(i)->GetID());
    KRStateSpec spec;
    spec.m_paScalarResultIDs = &aScalars;
    spec.m_paVectorResultIDs = &aVectors;
    spec.m_paElementResultIDs = &aElements;
    spec.m_paiDisplacementIDs = &aiDisplacements;
    spec.m_paiVisibilityIDs = &aiVisibility;
    spec.m_paiTransformationIDs = &aiTransformations;
    for (int s : stateIDs)
        EXPECT_TRUE(database->AddState(s, spec, false, nullptr, &error)) << s;
    return database;
}

// A frame set over the model that shows every result: fringes of the node
// scalar, the face scalar on the solid and the corner scalar as contour
// lines; both vectors, the displacement, the visibility, the
// transformation and the element position values. The element scalar is
// only referenced by an isosurface.
struct RFrameSet : krfxwtest::WriterFrameSet
{
    explicit RFrameSet(const KRStringArray& asFiles, const std::vector<int>& stateIDs = {1, 2},
                       const std::vector<int>& visibleSets = {})
        : WriterFrameSet(asFiles, stateIDs, visibleSets)
    {
        pGenerator->SetFringeResultID(KRResultID(kNodeScalar, -1));
        const KRDataFEMModelInfoINPArray& models = database->GetMetaData()->GetModels();
        const int iModelID = models.GetSize() > 0 ? models.GetAt(0)->GetID() : -1;
        pGenerator->SetOverridePartFringesResultID(KRFrameSetPartIdent(iModelID, 1),
                                                   KRResultID(kFaceScalar, kFaceSection));
        pGenerator->SetContourLinesResultID(KRResultID(kCornerScalar, -1));
        KRResultIDArray vectors;
        vectors.AddGrow(KRResultID(kNodeVector, -1));
        vectors.AddGrow(KRResultID(kElementVector, -1));
        pGenerator->SetVectorResultIDs(vectors);
        pGenerator->SetDisplacementID(kDisplacement);
        pGenerator->SetTransformationResultID(kTransformation);
        KRResultIDArray points;
        points.AddGrow(KRResultID(kPoints, -1));
        pGenerator->SetElementResultIDs(points);
        KRIsoSurfaceManager* pManager = frameSet->GetIsoSurfaceManager();
        KRIsoSurfaceParameters* pIso = pManager->GetParameters(pManager->Add(-1, false));
        pIso->SetIsoScalarID(KRResultID(kNodeScalar, -1));
        pIso->SetIsoScalarValue(11.5);
        pIso->SetMapScalarID(KRResultID(kElementScalar, -1));
    }
};

// The values a written part of the display model must hold, worked out from
// the source part through the IDs its nodes and elements carry: per node,
// the source node value; per element, the source element value; per
// element node, the value of the source element at the node; per element
// face, the value of the source element's face that holds all its nodes.
class RExpectedByIDs
{
public:
    RExpectedByIDs(const KRDataFEMPart& source, const KRDataFEMPart& written) : m_source(source), m_written(written)
    {
        const KRNodes& nodes = *source.GetNodes();
        for (int n = 0; n < nodes.GetNumNodes(); ++n)
            m_nodeOfID[nodes.GetID(n)] = n;
        const KRDataFEMElements& elements = *source.GetElements();
        for (int e = 0; e < elements.GetNumElements(); ++e)
            m_elementOfID[elements.GetElementID(e)] = e;
    }

    // The source index of every value the written part holds for the
    // mapping, in the written part's order (-1: none). bAllFaces: the
    // written elements are source elements, with all their faces.
    std::vector<int> SourceItems(KRFEMResultMappingType eMapping, bool bAllFaces = false) const
    {
        std::vector<int> items;
        const KRNodes& nodes = *m_written.GetNodes();
        if (eMapping == KRFEM_RESMAPPING_NODES)
        {
            for (int k = 0; k < nodes.GetNumNodes(); ++k)
                items.push_back(SourceNode(nodes.GetID(k)));
            return items;
        }
        const KRDataFEMElements& written = *m_written.GetElements();
        const KRDataFEMElements& elements = *m_source.GetElements();
        for (int k = 0; k < written.GetNumElements(); ++k)
        {
            const auto found = m_elementOfID.find(written.GetElementID(k));
            const int e = found == m_elementOfID.end() ? -1 : found->second;
            const int* piNodes = written.GetElementNodes(k);
            const int iNumNodes = written.GetNumElementNodes(k);
            if (eMapping == KRFEM_RESMAPPING_ELEMENT)
            {
                items.push_back(e);
            }
            else if (eMapping == KRFEM_RESMAPPING_ELEMENT_NODES)
            {
                for (int j = 0; j < iNumNodes; ++j)
                {
                    const int n = SourceNode(nodes.GetID(piNodes[j]));
                    int iAt = -1;
                    for (int m = 0; e >= 0 && m < elements.GetNumElementNodes(e) && iAt < 0; ++m)
                        iAt = elements.GetElementNodes(e)[m] == n ? elements.GetElementStart(e) + m : -1;
                    items.push_back(iAt);
                }
            }
            else if (bAllFaces)
            {
                for (int f = 0; e >= 0 && f < elements.GetNumElementSurfaces(e); ++f)
                    items.push_back(elements.GetElementSurfaceStart(e) + f);
            }
            else
            {
                int iFace = -1;
                for (int f = 0; e >= 0 && f < elements.GetNumElementSurfaces(e) && iFace < 0; ++f)
                {
                    KRIntArray aiFace;
                    EXPECT_TRUE(elements.GetElementSurface(e, static_cast<unsigned char>(f), &aiFace));
                    bool bAll = true;
                    for (int j = 0; j < iNumNodes && bAll; ++j)
                        bAll = aiFace.Find(SourceNode(nodes.GetID(piNodes[j]))) >= 0;
                    if (bAll) iFace = elements.GetElementSurfaceStart(e) + f;
                }
                items.push_back(iFace);
            }
        }
        return items;
    }

private:
    int SourceNode(int iID) const
    {
        const auto found = m_nodeOfID.find(iID);
        return found == m_nodeOfID.end() ? -1 : found->second;
    }

    const KRDataFEMPart& m_source;
    const KRDataFEMPart& m_written;
    std::map<int, int> m_nodeOfID;
    std::map<int, int> m_elementOfID;
};

// The slot of the read part's result, or null.
template <class TResult>
const auto* RSlot(const TResult* pResult, int iSlot)
{
    return pResult && iSlot >= 0 && iSlot < pResult->GetNumParts() ? pResult->GetPart(iSlot) : nullptr;
}

// A double as a values block stores it.
inline double RStored(double d)
{
    return d >= 3.4e38 ? static_cast<double>(FLT_MAX) : static_cast<double>(static_cast<float>(d));
}

// Whether a read value equals the stored form of the expected one (both
// undefined counts as equal).
inline bool RSame(double dRead, double dExpected)
{
    const bool bReadUndefined = !(dRead < 2.99e38);
    const bool bExpectedUndefined = !(dExpected < 2.99e38);
    if (bReadUndefined || bExpectedUndefined) return bReadUndefined == bExpectedUndefined;
    return dRead == RStored(dExpected);
}

} // namespace krfxrtest
