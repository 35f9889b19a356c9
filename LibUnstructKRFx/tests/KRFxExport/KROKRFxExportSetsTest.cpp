/*
 * Checks how element sets and extracted feature geometry are stored in a written archive. The set
 * tests export a small model as an element model and look at the file in two ways: ReadBack opens
 * it as a database whose interface hands out the sets, while WrittenBlocks gives access to the
 * stored blocks. Sets are compared as lists of plain triples, so a set read back can be held
 * against the loaded one. The geometry tests skip the case export: they pass hand-made input
 * straight to the writer inside WriteBlocks and then check the node and face set blocks.
 */
#include "KRFxExportTestSupport.h"

#include "../../../LibUnstructGrid/tests/DataModel/ElementBlockTestSupport.h"

#include "Algorithms/KROFeatureExtractionResult.h"
#include "Database/KRODataSetInfo.h"
#include "Database/KROFEMSetSpec.h"
#include "DataModel/KRODataSets.h"
#include "KRFxBlocks/KROKRFxIndexedFaceSetBlock.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "KRFxBlocks/KROKRFxSetBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using krfxtest::Messages;
using namespace krfxwtest;

namespace {

// Geometry ID, part ID and element index, in that order. A tuple brings its own comparison, so
// whole lists can be tested for equality.
typedef std::tuple<int, int, int> SetsItem;

// Keeps the order of the set's items, so two lists are equal only if their items also come in the
// same order.
std::vector<SetsItem> SetItems(const KRDataSet& set)
{
    std::vector<SetsItem> items;
    for (const KRDataSetItem& item : set.itemSet())
        items.emplace_back(item.GetGeometryID(), item.GetPartID(), item.GetElementIndex());
    return items;
}

// The set of that ID as the written archive's interface gives it.
std::vector<SetsItem> ReadSet(KRDatabase& database, int iSetID)
{
    // The set specification needs the geometries of the database that was read, so they are
    // gathered before it is filled in.
    KRDataFEMGeometryPtrArray geometries;
    database.GatherFEMGeometries(&geometries, nullptr, nullptr);
    KRFEMSetSpec spec;
    spec.SetSetID(iSetID);
    spec.SetFEMGeometries(geometries);
    zvl::ref<KRDataSet> set = new KRDataSet;
    // The function returns a value and so cannot use ASSERT; after a failed read the list of
    // whatever the set holds is returned and compared.
    EXPECT_TRUE(database.GetInterface()->GetSet(spec, set.p(), nullptr, nullptr)) << iSetID;
    return SetItems(*set);
}

} // namespace

TEST(KRFxExportSets, SetsReadBackWithTheirNamesAndItems)
{
    // Serves as the reference for all three rows. The exported model cannot do that itself, since
    // it has no set loaded in the last row.
    WriterFrameSet source(WriterModelFile("writer-sets-source", 1), {1}, {5, 6});
    ASSERT_TRUE(source.Generate());
    const KRDataSetManager& loaded = *source.database->GetSetManager();
    ASSERT_EQ(loaded.GetNumSets(), 2);
    struct Case
    {
        const char* name;
        std::vector<int> visibleSets;
        bool bAllSets;
    };
    // Without visible sets, exporting all of them loads each one for the
    // export only.
    const Case table[] = {{"visible", {5, 6}, false}, {"all, loaded", {5, 6}, true}, {"all, not loaded", {}, true}};
    for (const Case& c : table)
    {
        SCOPED_TRACE(c.name);
        WriterFrameSet model(WriterModelFile("writer-sets", 1), {1}, c.visibleSets);
        ASSERT_TRUE(model.Generate());
        const std::string path = TempPath(std::string("writer-sets-") + (c.bAllSets ? "all" : "visible") +
                                          (c.visibleSets.empty() ? "-unloaded" : "") + ".krfx");
        KRFxExport writer;
        writer.GetExportSettings()->m_bPolygonModel = false;
        writer.GetExportSettings()->m_bExportAllSets = c.bAllSets;
        ASSERT_EQ(WriteCase(writer, path, model.frameSet.p()), 1);
        // The export must leave the set manager as it found it: 2, 2 and 0 sets for the three
        // rows. In the last row this shows that the sets loaded for the export are gone again.
        EXPECT_EQ(model.database->GetSetManager()->GetNumSets(), static_cast<int>(c.visibleSets.size()));
        {
            WrittenBlocks blocks(path);
            EXPECT_EQ(blocks.Count(KRFX_BLOCK_SET), 2);
        }
        zvl::ref<KRDatabase> read = ReadBack(path);
        ASSERT_TRUE(read.notNull());
        const KRDataSetInfoINPArray& infos = read->GetMetaData()->GetSets();
        ASSERT_EQ(infos.GetSize(), 2);
        EXPECT_EQ(U(infos.GetByID(5)->GetName()), "Right");
        EXPECT_EQ(U(infos.GetByID(6)->GetName()), "Corner");
        for (int iSetID : {5, 6})
            EXPECT_EQ(ReadSet(*read, iSetID), SetItems(*loaded.GetSetByID(iSetID))) << iSetID;
    }
}

TEST(KRFxExportSets, OnlyVisibleElementSetsWithItemsAreWritten)
{
    WriterFrameSet model(WriterModelFile("writer-sets-visible-only", 1), {1}, {6});
    ASSERT_TRUE(model.Generate());
    // Slots: set 6 (loaded as visible), an empty slot, a visible node set.
    KRDataSetManager& manager = *model.database->GetSetManager();
    zvl::ref<KRDataSet> nodes = new KRDataSet;
    nodes->SetID(8);
    nodes->SetType(KR_ITEM_NODE);
    nodes->Add(KRDataSetItem(1, 1, 0));
    // Three slots have to exist before slot 2 can be filled; slot 1 stays empty and must not upset
    // the writer.
    ASSERT_TRUE(manager.SetNumSets(3));
    manager.SetSet(2, nodes.p());
    // The node set is made visible as well, so that its item type is the reason it is left out and
    // not its visibility.
    model.pGenerator->AddVisibleSetID(8);
    const std::string path = TempPath("writer-sets-visible-only.krfx");
    KRFxExport writer;
    writer.GetExportSettings()->m_bPolygonModel = false;
    ASSERT_EQ(WriteCase(writer, path, model.frameSet.p()), 1);
    WrittenBlocks blocks(path);
    // Set 6 sits in slot 0, so its block is fetched with ID 0 + 1 = 1.
    ASSERT_EQ(blocks.Count(KRFX_BLOCK_SET), 1);
    // The block ID follows the set's slot.
    KRFxSetBlock* pBlock = blocks.Block<KRFxSetBlock>(KRFX_BLOCK_SET, manager.GetSetIndex(6) + 1);
    ASSERT_TRUE(pBlock);
    EXPECT_EQ(pBlock->GetSetID(), 6);
    EXPECT_EQ(pBlock->GetTotalNumItems(), 1);
    // The items are stored as element indexes and not as element IDs.
    EXPECT_FALSE(pBlock->GetItemsSpecifiedAsIDs());
}

TEST(KRFxExportSets, SetItemsInAFaceSetPartAreInconsistent)
{
    WriterFrameSet model(WriterModelFile("writer-sets-face-set", 1), {1}, {6});
    ASSERT_TRUE(model.Generate());
    // Part 3 is a face set: its items cannot name elements.
    KRDataSet* pSet = model.database->GetSetManager()->GetSetByID(6);
    ASSERT_TRUE(pSet);
    pSet->Add(KRDataSetItem(1, 3, 0));
    const std::string path = TempPath("writer-sets-face-set.krfx");
    KRFxExport writer;
    writer.GetExportSettings()->m_bPolygonModel = false;
    // Create and AddCase are called separately, so the failure can be placed in AddCase and the
    // archive is known to have been created.
    ASSERT_TRUE(writer.Create(K(path)));
    Messages messages;
    EXPECT_EQ(writer.AddCase(model.frameSet.p(), nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_TRUE(messages.Has("Inconsistent data"));
    // Closing has to succeed even after a case that failed.
    ASSERT_TRUE(writer.Close());
}

TEST(KRFxExportSets, FeatureGeometryBecomesNodesAndAFaceSet)
{
    KRFeatureExtractionResult result;
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>(4);
    for (size_t i = 0; i < 4; ++i)
        (*vertices)[i] = zvl::Vec3f(static_cast<float>(i), 1.0f, 2.0f);
    result.SetVertexArray(vertices.p());
    // Two triangles that share the edge between vertices 0 and 2, and one line from vertex 1 to
    // vertex 3.
    const unsigned int aTriangles[6] = {0, 1, 2, 0, 2, 3};
    const unsigned int aLines[2] = {1, 3};
    result.trianglesIndices = new zvl::Array<unsigned int>(aTriangles, 6);
    result.linesIndices = new zvl::Array<unsigned int>(aLines, 2);
    for (bool bMoved : {false, true})
    {
        SCOPED_TRACE(bMoved);
        // The matrix is set anew in both passes, as the result object is shared between them.
        result.transformationMatrix = zvl::Mat4d();
        if (bMoved) result.transformationMatrix.setTranslation(zvl::Vec3d(10.0, 0.0, 0.0));
        KRFxExport writer;
        const std::string path = WriteBlocks("writer-feature", [&](KRFxDatabase& database) {
            EXPECT_TRUE(writer.WriteFeatureExtractionGeometry(&database, &result, 4));
        });
        WrittenBlocks blocks(path);
        KRFxNodeBlock* pNodes = blocks.Block<KRFxNodeBlock>(KRFX_BLOCK_NODES, 4);
        ASSERT_TRUE(pNodes);
        ASSERT_EQ(pNodes->GetNodes().GetNumItems(), 4);
        EXPECT_FALSE(pNodes->WithID());
        // The transformation is applied to the stored coordinates: vertex 3 has x = 3, and moved
        // by 10 it is written as 13.
        EXPECT_EQ(pNodes->GetNodes().Get(3).x, bMoved ? 13.0f : 3.0f);
        KRFxIndexedFaceSetBlock* pFaces = blocks.Block<KRFxIndexedFaceSetBlock>(KRFX_BLOCK_INDEXED_FACE_SET, 4);
        ASSERT_TRUE(pFaces);
        EXPECT_EQ(pFaces->GetNodeBlockID(), 4);
        // The line follows the triangles in the same connectivity list, which gives 6 + 2 = 8
        // entries.
        EXPECT_EQ(Values(pFaces->GetConnects()), (std::vector<int>{0, 1, 2, 0, 2, 3, 1, 3}));
        // The third polygon starts at 6 and runs to the end of the list, so the line is stored as
        // a polygon of two nodes.
        EXPECT_EQ(Values(pFaces->GetPolygonStart()), (std::vector<int>{0, 3, 6}));
    }
}

TEST(KRFxExportSets, CrinkleCutGeometryWritesUnsharedTriangles)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    zvl::ref<KRDataFEMPart> data = new KRDataFEMPart;
    KRNodes* pNodes = new KRNodes(false, false);
    for (const KRVector& v : {KRVector(0, 0, 0), KRVector(1, 0, 0), KRVector(0, 1, 0), KRVector(0, 0, 1)})
        pNodes->AddGrow(v);
    data->SetNodes(pNodes);
    data->SetElements(krtest::MakeMixedBlock({{KRFEM_TETRAHEDRONS, {0, 1, 2, 3}}}));
    frameSet->SetNumParts(1);
    frameSet->SetNumFrames(1);
    KRFrame* pFrame = frameSet->CreateFrame();
    frameSet->SetFrame(0, pFrame);
    pFrame->SetNumParts(1);
    KRPart* pPart = frameSet->CreatePart();
    pFrame->SetPart(0, pPart);
    pPart->SetPartIndex(0);
    pPart->SetDataPart(data.p());
    // The frame's part and the data part use the same node object.
    pPart->SetNodes(pNodes);
    KRFeatureExtractionResult result;
    // Names element 0, the single tetrahedron, as the source. No vertices are set on the result,
    // so the written geometry has to come from the part.
    const unsigned int aSource[1] = {0};
    result.trianglesSourceElementIndices = new zvl::Array<unsigned int>(aSource, 1);
    KRFxExport writer;
    const std::string path = WriteBlocks("writer-crinkle", [&](KRFxDatabase& database) {
        EXPECT_TRUE(writer.WriteCrinkleCutFeatureExtractionGeometry(&database, pPart, &result, 2));
    });
    // The frame is dropped only now, after WriteBlocks has run the callback that uses pPart.
    frameSet->SetNumFrames(0);
    WrittenBlocks blocks(path);
    KRFxNodeBlock* pNodeBlock = blocks.Block<KRFxNodeBlock>(KRFX_BLOCK_NODES, 2);
    ASSERT_TRUE(pNodeBlock);
    // A tetrahedron has four triangular faces, and their corners are written separately: 4 * 3 =
    // 12 nodes in place of the 4 it was built from.
    EXPECT_EQ(pNodeBlock->GetNodes().GetNumItems(), 12);
    KRFxIndexedFaceSetBlock* pFaces = blocks.Block<KRFxIndexedFaceSetBlock>(KRFX_BLOCK_INDEXED_FACE_SET, 2);
    ASSERT_TRUE(pFaces);
    // As no node is shared, the connectivity simply counts from 0 to 11, with a new triangle at
    // every third entry.
    EXPECT_EQ(Values(pFaces->GetConnects()), Range(0, 12));
    EXPECT_EQ(Values(pFaces->GetPolygonStart()), (std::vector<int>{0, 3, 6, 9}));
}
