// Native files loaded end to end: opened through the database with their
// directory, every state's geometry read through the request the database
// makes and shared between the states of one geometry id, and every state's
// node scalar and displacement on the parts.

#include "KRFInterfaceFileSupport.h"
#include "KRFModelFileSupport.h"
#include "KRFResultsTestSupport.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataScalarResult.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROResultIDArray.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataState.h"
#include "Database/KRODatabase.h"
#include "Foundation/KROError.h"
#include "Foundation/KROIFS.h"
#include "Database/KROFEMGeometrySpec.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFTovrexStateInfoBlock.h"
#include "Foundation/KRONodes.h"
#include "Database/KROStateSpec.h"

#include "zvlRef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using krftest::AllForms;
using krftest::FileForm;
using krftest::ModelFile;
using krftest::ModelSpec;
using krftest::NodePosition;
using krftest::ValuesOf;

namespace {

// The interface with its parser in reach, to see which blocks stay read.
class InspectedInterface : public KRDataKRFInterface
{
public:
    // Hands out the base class's own parser, so IsRead on its blocks tells what GetGeometry left
    // in memory. A second parser on the same file would have its own read state and could not show
    // this.
    KRFParser* Parser() { return m_pParser; }
};

// Node i of node block 1 in state s: scalar 100 s + i, displacement
// (s, i, 0).
float ScalarAt(int iState, int iNode)
{
    // The first argument is the step number, not the state id: step 2, node 3 gives 203. With node
    // indices below 100 no two pairs of step and node share a value, so a value from the wrong
    // step or node shows up. Such small whole numbers are exact in float, which lets the test
    // compare with EXPECT_EQ.
    return static_cast<float>(100 * iState + iNode);
}

KRVector DisplacementAt(int iState, int iNode)
{
    // x carries the step and y the node, so a mismatch in one coordinate tells whether the step or
    // the node was mixed up. Step 2, node 3 gives (2, 3, 0).
    return KRVector(iState, iNode, 0);
}

// Three states: 10 and 20 over geometry 1 (a face set and a quad block),
// 30 over geometry 2 (the quad block and a beam block over a node block with
// ids).
ModelSpec ChangingModel()
{
    ModelSpec model;
    // Block 1 has six nodes without ids and block 2 has four with ids 11 to 14. The beam below
    // names its nodes by those ids, 12 and 14, which are the indices 1 and 3 that
    // ExpectStateGeometry looks for; the quads use plain indices.
    model.nodes = {{1, 6, {}}, {2, 4, {11, 12, 13, 14}}};
    model.elements = {{2, 1, 1, {{KRFEM_QUADS, {0, 1, 4, 3, 1, 2, 5, 4}}}},
                      {3, 2, 2, {{KRFEM_BEAMS, {12, 14}}}}};
    // The face lists its nodes as 5, 4, 2 in falling order on purpose. The loaded part keeps its
    // nodes as sources 2, 4, 5, so the face must come back as local indices 2, 1, 0; with a rising
    // list a reader that forgot to renumber by position could go unnoticed.
    model.faceSets = {{40, 1, 3, {{5, 4, 2}}}};
    // Geometry entries exist for steps 1 and 3 only. Step 2 has none and stays under the entry of
    // step 1, which is how states 10 and 20 come to share geometry id 1 while state 30 gets id 2.
    model.steps = {{1, 1, {40}, {2}}, {3, 2, {}, {2, 3}}};
    model.fMore = [](KRFParser& writer) {
        KRFTovrexStateInfoBlock block(&writer, 1);
        const struct
        {
            int iStateID;
            int iStep;
            const wchar_t* pszName;
        } states[] = {{10, 1, L"first"}, {20, 2, L"second"}, {30, 3, L"third"}};
        // State ids are ten times the step numbers, so code that takes one for the other finds no
        // match. Each record goes to the block by pointer and is not deleted here.
        for (const auto& s : states)
        {
            auto* pInfo = new KRFTovrexStateInfo;
            pInfo->m_iStateID = s.iStateID;
            pInfo->m_iStepNumber = s.iStep;
            pInfo->m_sName = KRString(s.pszName);
            pInfo->m_fRefValue = static_cast<float>(s.iStep);
            EXPECT_TRUE(block.AddStateInfo(pInfo));
        }
        EXPECT_TRUE(block.WriteBlock());
        // Per state a node scalar (result 5) and a relative displacement
        // (result 6) over node block 1.
        std::vector<krfres::StepIDs> scalarSteps;
        std::vector<krfres::StepIDs> displacementSteps;
        // Each step gets its own value blocks: 101 to 103 for the scalars and 201 to 203 for the
        // displacements. The step lists gathered here are written after the loop, once all the
        // blocks they name exist in the file.
        for (int iStep = 1; iStep <= 3; ++iStep)
        {
            std::vector<float> afScalars;
            std::vector<KRVector> aDisplacements;
            for (int i = 0; i < 6; ++i)
            {
                afScalars.push_back(ScalarAt(iStep, i));
                aDisplacements.push_back(DisplacementAt(iStep, i));
            }
            krftest::WriteScalars(writer, 100 + iStep, 1, afScalars);
            krftest::WriteVectors(writer, 200 + iStep, 1, aDisplacements);
            scalarSteps.push_back({iStep, {100 + iStep}});
            displacementSteps.push_back({iStep, {200 + iStep}});
        }
        krfres::WriteScalar(writer, 5, scalarSteps);
        // The last argument marks the displacements as relative, so the database test expects the
        // node's position plus this vector and not the vector alone.
        krfres::WriteDisplacement(writer, 6, displacementSteps, true);
    };
    return model;
}

// Maps a part's local node numbers back to indices in its node block. A part keeps just the nodes
// it uses: the face set part has three nodes with sources 2, 4, 5, so its local node 0 is node 2
// of the block.
std::vector<int> LoadSourcesOf(const KRDataFEMPart* pPart)
{
    std::vector<int> sources;
    for (int i = 0; i < pPart->GetNumNodes(); ++i)
        sources.push_back(pPart->GetNodes()->GetSourceIndex(i));
    return sources;
}

// What each state's geometry holds: per slot the part id, its block's
// source indices and, for the beam part, the node ids.
void ExpectStateGeometry(const KRDataFEMGeometry& geometry, int iStateID, const std::string& context)
{
    // Any id other than 30 is checked against geometry 1. The ASSERT macros leave only this
    // helper, so a caller goes on with its own checks after a failure here.
    if (iStateID == 30)
    {
        ASSERT_EQ(2, geometry.GetID()) << context;
        ASSERT_EQ(2, geometry.GetNumParts()) << context;
        EXPECT_EQ(1, geometry.GetPart(0)->GetID()) << context;
        EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), LoadSourcesOf(geometry.GetPart(0))) << context;
        const KRDataFEMPart* pBeams = geometry.GetPart(1);
        EXPECT_EQ(2, pBeams->GetID()) << context;
        EXPECT_EQ((std::vector<int>{1, 3}), LoadSourcesOf(pBeams)) << context;
        EXPECT_EQ(12, pBeams->GetNodes()->GetID(0)) << context;
        EXPECT_EQ(14, pBeams->GetNodes()->GetID(1)) << context;
        EXPECT_EQ(NodePosition(2, 3).x, pBeams->GetNodes()->Get(1).x) << context;
        return;
    }
    // The face set part comes first and the element part second, although the part ids are 3 and
    // 1: slots follow the kind of source, not the id.
    ASSERT_EQ(1, geometry.GetID()) << context;
    ASSERT_EQ(2, geometry.GetNumParts()) << context;
    const KRDataFEMPart* pSkin = geometry.GetPart(0);
    EXPECT_EQ(3, pSkin->GetID()) << context;
    EXPECT_EQ((std::vector<int>{2, 4, 5}), LoadSourcesOf(pSkin)) << context;
    EXPECT_EQ((std::vector<int>{2, 1, 0}), ValuesOf(*pSkin->GetIFS()->GetConnects())) << context;
    EXPECT_EQ(1, geometry.GetPart(1)->GetID()) << context;
    EXPECT_EQ(6, geometry.GetPart(1)->GetNumNodes()) << context;
}

} // namespace

TEST(KRDataKRFInterfaceLoad, EveryStateGetsTheGeometryInForceAtItsStep)
{
    for (const FileForm& form : AllForms())
    {
        InspectedInterface interface;
        KRError error;
        ASSERT_TRUE(interface.Open(ModelFile("load-changing", form, ChangingModel()), nullptr, &error))
            << form.pszName;
        for (int iStateID : {10, 20, 30})
        {
            const std::string context = std::string(form.pszName) + " state " + std::to_string(iStateID);
            KRFEMGeometrySpec spec;
            spec.SetStateID(iStateID);
            spec.SetModelID(0);
            // The geometry id is looked up by step index, so the state id is turned into an index
            // first. For state 20 that is the index of step 2, whose geometry in force is 1.
            spec.SetGeometryID(interface.GetGeometryID(interface.GetStepIndex(iStateID)));
            // Each state fills a fresh object, since sharing between states is the work of the
            // database, not of the interface. State 20 therefore makes the interface load geometry
            // 1 a second time, which works only if the blocks released after state 10 are read
            // again.
            zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
            ASSERT_TRUE(interface.GetGeometry(spec, geometry.p(), nullptr, &error)) << context;
            ExpectStateGeometry(*geometry, iStateID, context);
            // The element and node blocks are read again for the next
            // geometry; the face sets stay read.
            KRFParser& parser = *interface.Parser();
            for (int i = 0; i < parser.GetNumBlocks(KRF_ELEMENTS); ++i)
                EXPECT_FALSE(parser.GetBlockByIndex(KRF_ELEMENTS, i)->IsRead()) << context;
            for (int i = 0; i < parser.GetNumBlocks(KRF_NODES); ++i)
                EXPECT_FALSE(parser.GetBlockByIndex(KRF_NODES, i)->IsRead()) << context;
            if (iStateID != 30)
            {
                EXPECT_TRUE(parser.GetBlock(KRF_INDEXEDFACESET, 40)->IsRead()) << context;
            }
        }
    }
}

// Source indices of a part's nodes in node block 1, or none.
std::vector<int> BlockOneSources(const KRDataFEMPart* pPart)
{
    // The sources index the part's own node block, so they can select result values only when that
    // block is the one the results map to.
    return pPart->GetInterfaceInfo().iNodeBlockID == 1 ? LoadSourcesOf(pPart) : std::vector<int>{};
}

TEST(KRDataKRFInterfaceLoad, FileLoadsThroughTheDatabase)
{
    for (const FileForm& form : AllForms())
    {
        KRDataKRFInterface* pInterface = new KRDataKRFInterface;
        zvl::ref<KRDatabase> database(new KRDatabase(pInterface));
        database->SetID(1);
        database->SetFilenames(ModelFile("load-database", form, ChangingModel()));
        KRError error;
        ASSERT_TRUE(database->Open(nullptr, &error)) << form.pszName;
        const KRDatabaseMetaData& metaData = *database->GetMetaData();
        ASSERT_EQ(3, metaData.GetStates().GetSize()) << form.pszName;
        EXPECT_EQ(std::wstring(L"second"), std::wstring(~metaData.GetStates().GetByID(20)->GetName()));
        ASSERT_NE(nullptr, metaData.GetScalars().GetByID(5)) << form.pszName;
        ASSERT_NE(nullptr, metaData.GetDisplacements().GetByID(6)) << form.pszName;

        KRResultIDArray scalars;
        scalars.AddGrow(KRResultID(5, -1));
        KRIntArray displacements;
        displacements.AddGrow(6);
        KRStateSpec spec;
        // The spec holds pointers to these two local arrays, so they have to live until the last
        // AddState call below.
        spec.m_paScalarResultIDs = &scalars;
        spec.m_paiDisplacementIDs = &displacements;
        const int aiStates[] = {10, 20, 30};
        // All three states are loaded before the checks start, so the geometry pointers compared
        // at the end belong to models that are held at the same time.
        for (int iStateID : aiStates)
            ASSERT_TRUE(database->AddState(iStateID, spec, false, nullptr, &error)) << form.pszName << iStateID;
        for (int s = 0; s < 3; ++s)
        {
            const int iStateID = aiStates[s];
            const std::string context = std::string(form.pszName) + " state " + std::to_string(iStateID);
            const KRDataFEMModel* pModel = database->GetFEMModel(iStateID, 0);
            ASSERT_NE(nullptr, pModel) << context;
            const KRDataFEMGeometry& geometry = *pModel->GetGeometry();
            ExpectStateGeometry(geometry, iStateID, context);
            const KRDataScalarResult* pScalar = pModel->GetScalarByID(KRResultID(5, -1));
            const KRDataDisplacements* pDisplacements = pModel->GetDisplacementsByID(6);
            ASSERT_TRUE(pScalar && pDisplacements) << context;
            // Each part over node block 1 carries the state's values of its
            // own nodes, found through their source indices.
            for (int p = 0; p < geometry.GetNumParts(); ++p)
            {
                const std::vector<int> sources = BlockOneSources(geometry.GetPart(p));
                // This skips the beam part, whose nodes are in block 2, where the file has no
                // values.
                if (sources.empty())
                    continue;
                const KRDataPartScalarResult* pPartScalar = pScalar->GetPart(p);
                const KRDataPartDisplacements* pPartMoved = pDisplacements->GetPart(p);
                ASSERT_TRUE(pPartScalar && pPartMoved && pPartMoved->GetNodes()) << context << " part " << p;
                ASSERT_EQ(static_cast<int>(sources.size()), pPartScalar->GetNumResults()) << context;
                for (size_t i = 0; i < sources.size(); ++i)
                {
                    // The file numbers its values by step, which is s + 1. In state 20 (s = 1) the
                    // first node of the skin has source 2, so its scalar must be 202 and its shift
                    // (2, 2, 0) from its position in the block.
                    EXPECT_EQ(ScalarAt(s + 1, sources[i]), pPartScalar->GetValue(static_cast<int>(i)))
                        << context << " part " << p << " node " << i;
                    const KRVector moved = (*pPartMoved->GetNodes())[static_cast<int>(i)];
                    const KRVector expected = NodePosition(1, sources[i]) + DisplacementAt(s + 1, sources[i]);
                    EXPECT_EQ(expected.x, moved.x) << context << " part " << p << " node " << i;
                    EXPECT_EQ(expected.y, moved.y) << context << " part " << p << " node " << i;
                }
            }
        }
        // These compare addresses, not contents: two equal copies of geometry 1 would fail the
        // first check.
        EXPECT_EQ(database->GetFEMModel(10, 0)->GetGeometry(), database->GetFEMModel(20, 0)->GetGeometry())
            << form.pszName;
        EXPECT_NE(database->GetFEMModel(10, 0)->GetGeometry(), database->GetFEMModel(30, 0)->GetGeometry())
            << form.pszName;
    }
}
