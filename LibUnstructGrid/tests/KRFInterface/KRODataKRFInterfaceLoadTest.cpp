// Native files loaded end to end: opened through the database, every state's
// geometry read through the request the database makes, shared between the
// states of one geometry id.

#include "KRFModelFileSupport.h"
#include "KRFStateDirectoryStandIn.h"

#include "KRODataFEMGeometry.h"
#include "KRODataFEMModel.h"
#include "KRODataFEMPart.h"
#include "KRODataState.h"
#include "KRODatabase.h"
#include "KROError.h"
#include "KROIFS.h"
#include "KROFEMGeometrySpec.h"
#include "KROKRFParser.h"
#include "KROKRFTovrexStateInfoBlock.h"
#include "KRONodes.h"
#include "KROStateSpec.h"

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

// Three states: 10 and 20 over geometry 1 (a face set and a quad block),
// 30 over geometry 2 (the quad block and a beam block over a node block with
// ids).
ModelSpec ChangingModel()
{
    ModelSpec model;
    model.nodes = {{1, 6, {}}, {2, 4, {11, 12, 13, 14}}};
    model.elements = {{2, 1, 1, {{KRFEM_QUADS, {0, 1, 4, 3, 1, 2, 5, 4}}}},
                      {3, 2, 2, {{KRFEM_BEAMS, {12, 14}}}}};
    model.faceSets = {{40, 1, 3, {{5, 4, 2}}}};
    model.steps = {{1, 1, {40}, {2}}, {3, 2, {}, {2, 3}}};
    model.fMore = [](KRFParser& writer) {
        KRFTovrexStateInfoBlock block(&writer, 1);
        const struct
        {
            int iStateID;
            int iStep;
            const wchar_t* pszName;
        } states[] = {{10, 1, L"first"}, {20, 2, L"second"}, {30, 3, L"third"}};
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
    };
    return model;
}

std::vector<int> SourcesOf(const KRDataFEMPart* pPart)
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
    if (iStateID == 30)
    {
        ASSERT_EQ(2, geometry.GetID()) << context;
        ASSERT_EQ(2, geometry.GetNumParts()) << context;
        EXPECT_EQ(1, geometry.GetPart(0)->GetID()) << context;
        EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), SourcesOf(geometry.GetPart(0))) << context;
        const KRDataFEMPart* pBeams = geometry.GetPart(1);
        EXPECT_EQ(2, pBeams->GetID()) << context;
        EXPECT_EQ((std::vector<int>{1, 3}), SourcesOf(pBeams)) << context;
        EXPECT_EQ(12, pBeams->GetNodes()->GetID(0)) << context;
        EXPECT_EQ(14, pBeams->GetNodes()->GetID(1)) << context;
        EXPECT_EQ(NodePosition(2, 3).x, pBeams->GetNodes()->Get(1).x) << context;
        return;
    }
    ASSERT_EQ(1, geometry.GetID()) << context;
    ASSERT_EQ(2, geometry.GetNumParts()) << context;
    const KRDataFEMPart* pSkin = geometry.GetPart(0);
    EXPECT_EQ(3, pSkin->GetID()) << context;
    EXPECT_EQ((std::vector<int>{2, 4, 5}), SourcesOf(pSkin)) << context;
    EXPECT_EQ((std::vector<int>{2, 1, 0}), ValuesOf(*pSkin->GetIFS()->GetConnects())) << context;
    EXPECT_EQ(1, geometry.GetPart(1)->GetID()) << context;
    EXPECT_EQ(6, geometry.GetPart(1)->GetNumNodes()) << context;
}

} // namespace

TEST(KRDataKRFInterfaceLoad, EveryStateGetsTheGeometryInForceAtItsStep)
{
    for (const FileForm& form : AllForms())
    {
        KRFInterfaceWithStateDirectory interface;
        KRError error;
        ASSERT_TRUE(interface.Open(ModelFile("load-changing", form, ChangingModel()), nullptr, &error))
            << form.pszName;
        for (int iStateID : {10, 20, 30})
        {
            const std::string context = std::string(form.pszName) + " state " + std::to_string(iStateID);
            KRFEMGeometrySpec spec;
            spec.SetStateID(iStateID);
            spec.SetModelID(0);
            spec.SetGeometryID(interface.GetGeometryID(interface.GetStepIndex(iStateID)));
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

TEST(KRDataKRFInterfaceLoad, FileLoadsThroughTheDatabase)
{
    for (const FileForm& form : AllForms())
    {
        KRFInterfaceWithStateDirectory* pInterface = new KRFInterfaceWithStateDirectory;
        zvl::ref<KRDatabase> database(new KRDatabase(pInterface));
        database->SetID(1);
        database->SetFilenames(ModelFile("load-database", form, ChangingModel()));
        KRError error;
        ASSERT_TRUE(database->Open(nullptr, &error)) << form.pszName;
        ASSERT_EQ(3, database->GetMetaData()->GetStates().GetSize()) << form.pszName;
        const KRStateSpec noResults;
        for (int iStateID : {10, 20, 30})
            ASSERT_TRUE(database->AddState(iStateID, noResults, false, nullptr, &error)) << form.pszName << iStateID;
        for (int iStateID : {10, 20, 30})
        {
            const KRDataFEMModel* pModel = database->GetFEMModel(iStateID, 0);
            ASSERT_NE(nullptr, pModel) << form.pszName << iStateID;
            ExpectStateGeometry(*pModel->GetGeometry(), iStateID,
                                std::string(form.pszName) + " state " + std::to_string(iStateID));
        }
        EXPECT_EQ(database->GetFEMModel(10, 0)->GetGeometry(), database->GetFEMModel(20, 0)->GetGeometry())
            << form.pszName;
        EXPECT_NE(database->GetFEMModel(10, 0)->GetGeometry(), database->GetFEMModel(30, 0)->GetGeometry())
            << form.pszName;
    }
}
