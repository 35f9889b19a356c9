/*
 * Checks that what the case writer stores of a model's geometry comes back unchanged, from whole
 * cases down to single element blocks. Two tests load a native-format model, generate its display
 * model, write a case with AddCase and compare parts of the reopened database with the source
 * database. The others build a data part by hand, call one writer method inside WriteBlocks and
 * inspect the raw blocks through WrittenBlocks. An archive has to be closed before it is read,
 * which WriteCase and WriteBlocks do themselves. Expected values are derived from MixedPart's
 * numbering, so a change to its nodes, IDs or properties has to be carried into the tests.
 */
#include "KRFxExportTestSupport.h"

#include "../../../LibUnstructGrid/tests/DataModel/ElementBlockTestSupport.h"

#include "Algorithms/KROBeamCrossSection.h"
#include "DataModel/KROElementExpansionManager.h"
#include "Foundation/KROIFS.h"
#include "DataModel/KRODataSets.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFx/KROKRFxInfoDatabase.h"
#include "KRFx/KROKRFxZipMemFile.h"
#include "KRFxBlocks/KROKRFxCrossSectionsBlock.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxGeometryBlock.h"
#include "KRFxBlocks/KROKRFxIndexedFaceSetBlock.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using krfxtest::Messages;
using namespace krfxwtest;

namespace {

// Elements 0 .. 5: Quad (ID 10), polyhedron cube (11), Triangle (12),
// polyhedron cube whose faces are listed in reverse (13), Beam (14) and
// Point (15), over twelve nodes with IDs 500 + i; user property 7 e.
zvl::ref<KRDataFEMPart> MixedPart()
{
    // Neighbouring elements share nodes on purpose: the second cube starts at node 4, and the beam
    // and the point reuse nodes 10 and 11. A test that keeps only some elements can then tell
    // whether nodes are gathered by use and written once.
    const std::vector<krtest::ElementSpec> specs = {
        {KRFEM_QUADS, {0, 1, 2, 3}}, {KRFEM_POLYHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}, {KRFEM_TRIANGLES, {8, 9, 10}},
        {KRFEM_POLYHEDRONS, {4, 5, 6, 7, 8, 9, 10, 11}}, {KRFEM_BEAMS, {10, 11}}, {KRFEM_POINTS, {11}}};
    // Allocate takes the total connectivity length up front. Here it is 4 + 8 + 3 + 8 + 2 + 1 =
    // 26.
    int iNumConnects = 0;
    for (const krtest::ElementSpec& spec : specs)
        iNumConnects += static_cast<int>(spec.nodes.size());
    KRDataFEMElements* pElements = new KRDataFEMElements;
    EXPECT_TRUE(pElements->Allocate(static_cast<int>(specs.size()), iNumConnects, true, true, false, 0, true));
    KRIntArray aiProperty;
    // Running offset of each element's first entry in the connectivity: 0, 4, 12, 15, 23 and 25
    // for the six elements.
    int iStart = 0;
    for (size_t e = 0; e < specs.size(); ++e)
    {
        const int i = static_cast<int>(e);
        pElements->SetElementStart(i, iStart);
        pElements->SetElementType(i, specs[e].type);
        pElements->SetElementNodes(i, static_cast<int>(specs[e].nodes.size()), specs[e].nodes.data());
        pElements->SetElementID(i, 10 + i);
        iStart += static_cast<int>(specs[e].nodes.size());
        // Each element gets a different value, so a property list shows by its numbers alone which
        // elements it covers and in what order.
        aiProperty.AddGrow(7 * i);
    }
    // Polyhedra have a dense numbering of their own besides the element index: element 1 is
    // polyhedron 0 and element 3 is polyhedron 1. The face arrays below follow the polyhedron
    // order.
    pElements->SetNumPolyhedrons(2);
    pElements->SetElementPolyhedronIndex(1, 0);
    pElements->SetElementPolyhedronIndex(3, 1);
    pElements->SetPolyhedronFaceCounts({6, 6});
    // Starts as a copy of the cube's 24 entries for the first polyhedron. The loop then appends
    // the same faces from 5 down to 0 for the second one. Only the order of the faces is turned
    // round; the four nodes within a face keep theirs, so the two lists differ although both
    // describe a cube.
    std::vector<unsigned char> localNodes = krtest::CubeFaceLocalNodes();
    for (int f = 5; f >= 0; --f)
        localNodes.insert(localNodes.end(), krtest::CubeFaceLocalNodes().begin() + 4 * f,
                          krtest::CubeFaceLocalNodes().begin() + 4 * f + 4);
    pElements->SetPolyhedronFaceLocalNodes(localNodes);
    // Twelve faces of four nodes account for the 48 local node entries set above; the three face
    // arrays have to agree with each other.
    pElements->SetPolyhedronFaceNodeCounts(std::vector<unsigned char>(12, 4));
    // Comes last of the polyhedron calls because it works from the counts and local nodes set
    // before it.
    EXPECT_TRUE(pElements->ComputeDerivedPolyhedronData());
    EXPECT_TRUE(pElements->AddUserProperty(aiProperty));
    KRNodes* pNodes = new KRNodes(true, false);
    // The y coordinate is twice the node index, so a node can be recognised by position as well as
    // by ID after renumbering: node 4 has ID 504 and y = 8.
    for (int i = 0; i < 12; ++i)
        pNodes->AddGrow(KRVector(i, 2.0 * i, 0.5), 500 + i);
    zvl::ref<KRDataFEMPart> part = new KRDataFEMPart;
    // HandFrameSet uses the same 7 in its set items and in the display part's instance ID, so the
    // three places have to change together.
    part->SetID(7);
    part->SetNodes(pNodes);
    part->SetElements(pElements);
    return part;
}

// A frame set of one frame and one display part over the data part, in a
// database whose set 5 holds the listed elements of it; the generator shows
// the members of set 5.
struct HandFrameSet
{
    zvl::ref<KRDatabase> database = new KRDatabase(new KRDataKRFInterface);
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    // Plain pointer to the display part that the frame holds; use it only while the frame set
    // still has its frame.
    KRPart* pPart = nullptr;

    // Builds by hand what WriterFrameSet gets from GenerateDisplayModel, so a data part that comes
    // from no file can be shown. The members are element indices in the data part, not element
    // IDs.
    HandFrameSet(KRDataFEMPart* pDataPart, const std::vector<int>& members)
    {
        zvl::ref<KRDataSet> set = new KRDataSet;
        set->SetID(5);
        set->SetType(KR_ITEM_ELEMENT);
        for (int e : members)
            set->Add(KRDataSetItem(1, 7, e));
        // AddSet returns an index, so a negative result means that the set was not added.
        EXPECT_GE(database->GetSetManager()->AddSet(set.p()), 0);
        frameSet->SetDatabase(database.p());
        frameSet->GetGenerator()->SetSetMode(KR_SET_MODE_SHOW_MEMBERS);
        frameSet->GetGenerator()->SetVisibleSetID(5);
        frameSet->SetNumParts(1);
        // Needed besides the generator's set mode: the filter is switched on per part, and the
        // attributes at index 0 exist only after SetNumParts.
        frameSet->GetPartAttributes(0)->GetPartAttributes().SetElementSetFiltering(true);
        frameSet->SetNumFrames(1);
        KRFrame* pFrame = frameSet->CreateFrame();
        frameSet->SetFrame(0, pFrame);
        pFrame->SetNumParts(1);
        pPart = frameSet->CreatePart();
        pFrame->SetPart(0, pPart);
        pPart->SetPartIndex(0);
        pPart->SetDataPart(pDataPart);
        pPart->SetID(KRPartInstanceID(1, 1, 1, 7));
        // The display part gets the very node object of the data part, so its node indices are the
        // data part's node indices.
        pPart->SetNodes(pDataPart->GetNodes());
    }
    ~HandFrameSet()
    {
        // The frames are dropped while the database is still attached, in the same order as in
        // WriterFrameSet.
        frameSet->SetNumFrames(0);
        frameSet->SetDatabase(nullptr);
    }
};

// Per group: type, element indices, connectivity and IDs.
struct GroupContent
{
    KRFEMElementType type;
    // Positions in the element order of the written block. A group of single-type elements may
    // leave this empty.
    std::vector<int> indices;
    // Indices into the node block, not node IDs: the beam of MixedPart has 10, 11 here while its
    // nodes have the IDs 510 and 511.
    std::vector<int> connects;
    std::vector<int> ids;
};

// Compares the groups by position, so their order in the block is part of the expectation. The
// count is asserted first because the loop fetches each group by index.
void ExpectGroups(KRFxElementBlock& block, const std::vector<GroupContent>& expected)
{
    ASSERT_EQ(block.GetNumElementGroups(), static_cast<int>(expected.size()));
    for (size_t g = 0; g < expected.size(); ++g)
    {
        const KRFxElementBlockGroup& group = *block.GetElementGroup(static_cast<int>(g));
        EXPECT_EQ(group.elementType, expected[g].type) << g;
        EXPECT_EQ(group.iNumElements, static_cast<int>(expected[g].indices.size())) << g;
        EXPECT_EQ(Values(group.aiElementIndices), expected[g].indices) << g;
        EXPECT_EQ(Values(group.aiConnects), expected[g].connects) << g;
        EXPECT_EQ(Values(group.aiIDs), expected[g].ids) << g;
    }
}

// The cube's face lists in the block's form.
std::vector<int> CubeLocalNodes(bool bReversed)
{
    std::vector<int> v;
    for (int f = 0; f < 6; ++f)
    {
        // Reversed, face 0 of the result is the cube's face 5, entries 20 to 23, as in the second
        // polyhedron of MixedPart.
        const int iFace = bReversed ? 5 - f : f;
        for (int k = 0; k < 4; ++k)
            v.push_back(krtest::CubeFaceLocalNodes()[static_cast<size_t>(4 * iFace + k)]);
    }
    return v;
}

} // namespace

// Runs the same two-state model through each way of storing an archive; the content read back must
// not depend on compression, target, password, digest or text entries.
TEST(KRFxExportGeometry, FullElementModelReadsBackWithTheSameStatesPartsAndElements)
{
    WriterFrameSet model(WriterModelFile("writer-fem-round-trip", 2), {1, 2});
    ASSERT_TRUE(model.Generate());
    struct Form
    {
        const char* name;
        int iLevel;
        bool bMemory;
        const char* pszPassword;
        bool bDigest;
        bool bAscii;
    };
    const Form forms[] = {
        {"deflated", 6, false, nullptr, false, false},   {"stored", 0, false, nullptr, false, false},
        {"memory", 6, true, nullptr, false, false},      {"password and digest", 6, false, "secret", true, false},
        {"text data entries", 6, false, nullptr, false, true},
    };
    for (const Form& form : forms)
    {
        SCOPED_TRACE(form.name);
        const std::string path = TempPath(std::string("writer-fem-") + (form.bMemory ? "memory" : form.name) + ".krfx");
        KRFxExport writer;
        KRFxExportSettings& settings = *writer.GetExportSettings();
        settings.m_bPolygonModel = false;
        settings.m_iCompressionLevel = form.iLevel;
        settings.m_bUsePassword = form.pszPassword != nullptr;
        settings.m_sPassword = K(form.pszPassword ? form.pszPassword : "");
        settings.m_bCreateSignature = form.bDigest;
        settings.m_bWriteAsciiDataFiles = form.bAscii;
        zvl::ref<KRFxZipMemFile> memory = new KRFxZipMemFile;
        // The memory file is created for each form but is the target only when the form asks for
        // it; the others write straight to the path.
        ASSERT_TRUE(form.bMemory ? writer.Create(memory.p()) : writer.Create(K(path)));
        EXPECT_TRUE(writer.IsPasswordValid());
        // The first case of a new archive gets ID 1.
        ASSERT_EQ(writer.AddCase(model.frameSet.p(), nullptr, nullptr, nullptr, nullptr), 1);
        ASSERT_TRUE(writer.Close());
        if (form.bMemory)
        {
            // Saved only after Close, when the archive is complete. From here on the memory form
            // is read from disk like the others.
            ASSERT_TRUE(memory->Save(K(path)));
        }
        if (form.bDigest)
        {
            KRFxAccess access;
            ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
            // The archive is reopened without the writer's settings, so the password has to be
            // given again before the digest is validated.
            ASSERT_TRUE(access.SetPassword(K(form.pszPassword)));
            EXPECT_TRUE(access.ValidateDigitalSignature());
            EXPECT_TRUE(access.Close());
        }
        zvl::ref<KRDatabase> read = ReadBack(path, -1, form.pszPassword);
        ASSERT_TRUE(read.notNull());
        const KRDataStateInfoINPArray& states = read->GetMetaData()->GetStates();
        ASSERT_EQ(states.GetSize(), 2);
        for (int s = 1; s <= 2; ++s)
        {
            const KRDataStateInfo* pInfo = states.GetByID(s);
            ASSERT_TRUE(pInfo);
            EXPECT_EQ(U(pInfo->GetName()), "State " + std::to_string(s));
            EXPECT_EQ(pInfo->GetReferenceValue(), s);
            for (int iPart : {1, 2})
            {
                const KRDataFEMPart* pSource = StatePart(*model.database, s, iPart);
                const KRDataFEMPart* pWritten = StatePart(*read, s, iPart);
                ASSERT_TRUE(pSource && pWritten) << s << " " << iPart;
                // Equality here is exact, on positions narrowed to float together with node IDs,
                // element types and element IDs. Both the order of nodes and the order of elements
                // count.
                EXPECT_TRUE(ContentOf(*pSource) == ContentOf(*pWritten)) << s << " " << iPart;
            }
            // The face set part stays a face set over the same positions.
            const KRDataFEMPart* pFaces = StatePart(*read, s, 3);
            ASSERT_TRUE(pFaces && pFaces->GetIFS() && !pFaces->GetElements());
            ASSERT_EQ(pFaces->GetIFS()->GetNumPolygons(), 1);
            const int* piConnects = pFaces->GetIFS()->GetConnects(0);
            // Compares the corners by position rather than by index, so the written part may
            // number its nodes differently from the source.
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(FloatPosition(*pFaces->GetNodes(), piConnects[k]),
                          FloatPosition(*StatePart(*model.database, s, 3)->GetNodes(),
                                        StatePart(*model.database, s, 3)->GetIFS()->GetConnects(0)[k]));
        }
        const KRDataFEMGeometryInfoINPArray& geometries = read->GetMetaData()->GetGeometries();
        // The two states refer to one geometry with all three parts; a second entry would mean
        // that the unchanged mesh was stored once per state.
        ASSERT_EQ(geometries.GetSize(), 1);
        EXPECT_EQ(geometries.GetAt(0)->GetParts().GetSize(), 3);
    }
}

TEST(KRFxExportGeometry, OnlyVisibleElementsCompactsNodesAndElements)
{
    WriterFrameSet model(WriterModelFile("writer-visible-elements", 1), {1}, {5});
    // Has to be set before Generate, since the display model is built from the generator's
    // settings. The filter flags follow after it, when the frame set has its parts.
    model.pGenerator->SetSetMode(KR_SET_MODE_SHOW_MEMBERS);
    ASSERT_TRUE(model.Generate());
    for (int p = 0; p < model.frameSet->GetNumParts(); ++p)
        model.frameSet->GetPartAttributes(p)->GetPartAttributes().SetElementSetFiltering(true);
    const std::string path = TempPath("writer-visible-elements.krfx");
    KRFxExport writer;
    writer.GetExportSettings()->m_bPolygonModel = false;
    writer.GetExportSettings()->m_bOnlyVisibleElements = true;
    ASSERT_EQ(WriteCase(writer, path, model.frameSet.p()), 1);
    zvl::ref<KRDatabase> read = ReadBack(path);
    ASSERT_TRUE(read.notNull());
    // Set 5 holds quad 1 of part 1 and the hexahedron of part 2.
    const std::vector<int> quad = {1};
    const KRDataFEMPart* pShells = StatePart(*read, 1, 1);
    ASSERT_TRUE(pShells);
    // With the last argument false, ContentOf keeps only the nodes that the listed elements use.
    // Quad 1 uses nodes 1, 2, 6 and 5, so the written part must hold IDs 101, 102, 105 and 106 in
    // that order and nothing of the other quad, the triangle or the point.
    EXPECT_TRUE(ContentOf(*pShells) == ContentOf(*StatePart(*model.database, 1, 1), &quad, false));
    const KRDataFEMPart* pSolid = StatePart(*read, 1, 2);
    ASSERT_TRUE(pSolid);
    // The hexahedron is all of part 2, so here nothing may be dropped and the whole source part is
    // the expectation.
    EXPECT_TRUE(ContentOf(*pSolid) == ContentOf(*StatePart(*model.database, 1, 2)));
}

TEST(KRFxExportGeometry, MixedElementsGroupByTypeWithPolyhedraCrossSectionsAndProperties)
{
    zvl::ref<KRDataFEMPart> part = MixedPart();
    KRElementExpansionManager* pManager = new KRElementExpansionManager(false, 0);
    pManager->SetNumItems(6, true);
    // Only element 4, the beam, is mapped. The other two expansions are used by no element; they
    // check that the list is written whole, with the null one in the middle.
    pManager->SetMapping(4, pManager->AddExpansion(new KRBeamCrossSectionBar));
    pManager->AddExpansion(nullptr);
    pManager->AddExpansion(new KRBeamCrossSectionBar);
    part->GetElements()->SetExpansionManager(pManager);
    KRFxExport writer;
    writer.GetExportSettings()->m_bWriteCrossSections = true;
    writer.GetExportSettings()->m_bWriteElementProperties = true;
    const std::string path = WriteBlocks("writer-mixed-groups", [&](KRFxDatabase& database) {
        EXPECT_TRUE(writer.WriteNodes(&database, part->GetNodes(), 3, nullptr, nullptr));
        // The one ID 3 serves for the element block and also for the node and cross-section blocks
        // it refers to, so the nodes have to be written under the same ID.
        EXPECT_TRUE(writer.WriteElementsGrouped(&database, part.p(), 3));
    });
    WrittenBlocks blocks(path);
    KRFxElementBlock* pBlock = blocks.Block<KRFxElementBlock>(KRFX_BLOCK_ELEMENTS, 3);
    ASSERT_TRUE(pBlock);
    EXPECT_EQ(pBlock->GetNodeBlockID(), 3);
    // The groups come in a fixed order of types that differs from the element order: the beam is
    // element 4 but stands in the first group. The element indices keep the way back, and both
    // polyhedra share the last group with their connectivity joined, 0 to 7 and then 4 to 11.
    ExpectGroups(*pBlock, {{KRFEM_BEAMS, {4}, {10, 11}, {14}},
                           {KRFEM_TRIANGLES, {2}, {8, 9, 10}, {12}},
                           {KRFEM_QUADS, {0}, {0, 1, 2, 3}, {10}},
                           {KRFEM_POINTS, {5}, {11}, {15}},
                           {KRFEM_POLYHEDRONS, {1, 3}, Concat(Range(0, 8), Range(4, 8)), {11, 13}}});
    const KRFxElementBlockGroup& polyhedra = *pBlock->GetElementGroup(4);
    EXPECT_EQ(Values(polyhedra.aiPolyhedronElementNodeCounts), (std::vector<int>{8, 8}));
    EXPECT_EQ(Values(polyhedra.aiPolyhedronFaceCounts), (std::vector<int>{6, 6}));
    std::vector<int> localNodes = CubeLocalNodes(false);
    const std::vector<int> reversed = CubeLocalNodes(true);
    localNodes.insert(localNodes.end(), reversed.begin(), reversed.end());
    EXPECT_EQ(Values(polyhedra.aiPolyhedronFaceLocalNodes), localNodes);
    ASSERT_EQ(pBlock->GetNumProperties(), 1);
    // Properties stay in element order and are not regrouped: the beam's 28 is at position 4, not
    // at the front.
    EXPECT_EQ(Values(*pBlock->GetProperties(0)), (std::vector<int>{0, 7, 14, 21, 28, 35}));
    EXPECT_EQ(pBlock->GetCrossSectionsBlockID(), 3);
    KRFxCrossSectionsBlock* pSections = blocks.Block<KRFxCrossSectionsBlock>(KRFX_BLOCK_CROSS_SECTIONS, 3);
    ASSERT_TRUE(pSections);
    ASSERT_EQ(pSections->GetNumCrossSections(), 3);
    // The null expansion keeps its place as an entry without a section. Leaving it out would shift
    // the third section to index 1 and break mappings that refer to it.
    EXPECT_EQ(pSections->GetCrossSection(1)->m_eType, KR_CROSSECTION_NONE);
    EXPECT_EQ(pSections->GetCrossSection(0)->m_eType, pManager->GetExpansion(0)->GetCrossSectionType());
    // The reader makes the same element set of it.
    krtest::BlockRef elements(pBlock->GetFEMElements());
    ASSERT_TRUE(elements.get());
    const KRDataFEMElements& source = *part->GetElements();
    ASSERT_EQ(elements->GetNumElements(), source.GetNumElements());
    // Reading has to undo the grouping through the element indices, so the beam from the first
    // group is element 4 again with its own ID and nodes.
    for (int e = 0; e < source.GetNumElements(); ++e)
    {
        EXPECT_EQ(elements->GetElementType(e), source.GetElementType(e)) << e;
        EXPECT_EQ(elements->GetElementID(e), source.GetElementID(e)) << e;
        EXPECT_EQ(std::vector<int>(elements->GetElementNodes(e), elements->GetElementNodes(e) + elements->GetNumElementNodes(e)),
                  std::vector<int>(source.GetElementNodes(e), source.GetElementNodes(e) + source.GetNumElementNodes(e)))
            << e;
    }
    KRFxNodeBlock* pNodeBlock = blocks.Block<KRFxNodeBlock>(KRFX_BLOCK_NODES, 3);
    ASSERT_TRUE(pNodeBlock && pNodeBlock->GetIDs());
    EXPECT_EQ(Values(*pNodeBlock->GetIDs()), Range(500, 12));
}

// The element properties travel with the visible elements, in their compact
// order (they used to stay indexed by all elements of the part).
TEST(KRFxExportGeometry, VisibleElementsKeepTheirPolyhedronFacesAndProperties)
{
    zvl::ref<KRDataFEMPart> part = MixedPart();
    // Triangle, reversed cube and point. They use nodes 4 to 11, so each node index drops by 4,
    // and the elements 2, 3 and 5 become 0, 1 and 2.
    HandFrameSet hand(part.p(), {2, 3, 5});
    KRFxExport writer;
    writer.GetExportSettings()->m_bWriteElementProperties = true;
    const std::string path = WriteBlocks("writer-visible-polyhedra", [&](KRFxDatabase& database) {
        EXPECT_TRUE(writer.WriteVisibleNodesAndElementsForPart(&database, hand.frameSet.p(),
                                                               hand.frameSet->GetFrame(0), hand.pPart, 2));
    });
    WrittenBlocks blocks(path);
    KRFxNodeBlock* pNodes = blocks.Block<KRFxNodeBlock>(KRFX_BLOCK_NODES, 2);
    ASSERT_TRUE(pNodes && pNodes->GetIDs());
    // Nodes 4 .. 11 are used, in node order.
    EXPECT_EQ(Values(*pNodes->GetIDs()), Range(504, 8));
    // The first node written is source node 4, whose y is 2 * 4.
    EXPECT_EQ(pNodes->GetNodes().Get(0).y, 8.0f);
    KRFxElementBlock* pBlock = blocks.Block<KRFxElementBlock>(KRFX_BLOCK_ELEMENTS, 2);
    ASSERT_TRUE(pBlock);
    // The indices and connectivity are the compact ones while the IDs are still those of the
    // source: the triangle's nodes 8, 9, 10 become 4, 5, 6 and its ID stays 12.
    ExpectGroups(*pBlock, {{KRFEM_TRIANGLES, {0}, {4, 5, 6}, {12}},
                           {KRFEM_POINTS, {2}, {7}, {15}},
                           {KRFEM_POLYHEDRONS, {1}, Range(0, 8), {13}}});
    const KRFxElementBlockGroup& polyhedra = *pBlock->GetElementGroup(2);
    EXPECT_EQ(Values(polyhedra.aiPolyhedronFaceCounts), (std::vector<int>{6}));
    // Local nodes count within the element, so compacting the nodes leaves them unchanged. The
    // reversed list shows that the faces of the second polyhedron were taken, not those of the
    // first.
    EXPECT_EQ(Values(polyhedra.aiPolyhedronFaceLocalNodes), CubeLocalNodes(true));
    EXPECT_EQ(Values(polyhedra.aiPolyhedronFaceNodeCounts), std::vector<int>(6, 4));
    ASSERT_EQ(pBlock->GetNumProperties(), 1);
    // The values 7 e of the elements 2, 3 and 5, one per written element.
    EXPECT_EQ(Values(*pBlock->GetProperties(0)), (std::vector<int>{14, 21, 35}));
}

// A part with neither elements nor a face set used to reach the grouped
// writer with no element set to read.
TEST(KRFxExportGeometry, PartWithoutElementsOrFaceSetGetsAnEmptyElementBlock)
{
    zvl::ref<KRDataFEMPart> empty = new KRDataFEMPart;
    KRNodes* pNodes = new KRNodes(false, false);
    pNodes->AddGrow(KRVector(1.0, 2.0, 3.0));
    empty->SetNodes(pNodes);
    KRFxExport writer;
    const std::string path = WriteBlocks("writer-empty-part", [&](KRFxDatabase& database) {
        // The call has to succeed and still leave a readable block, so that block 4 can be found
        // even though it has no groups.
        EXPECT_TRUE(writer.WriteElementsGrouped(&database, empty.p(), 4));
    });
    WrittenBlocks blocks(path);
    KRFxElementBlock* pBlock = blocks.Block<KRFxElementBlock>(KRFX_BLOCK_ELEMENTS, 4);
    ASSERT_TRUE(pBlock);
    EXPECT_EQ(pBlock->GetNumElementGroups(), 0);
}

TEST(KRFxExportGeometry, SingleTypeBeamsCarryTheirExpansionMapping)
{
    zvl::ref<KRDataFEMPart> part = new KRDataFEMPart;
    KRNodes* pNodes = new KRNodes(false, false);
    for (int i = 0; i < 3; ++i)
        pNodes->AddGrow(KRVector(i, 0.0, 0.0));
    part->SetNodes(pNodes);
    KRDataFEMElements* pElements = new KRDataFEMElements;
    const int aiNodes[4] = {0, 1, 1, 2};
    EXPECT_TRUE(pElements->Allocate(2, 4, false, false, false, 0, true));
    // One type holds for the whole element set, unlike MixedPart with its type per element; the
    // writer then has nothing to sort into groups.
    pElements->SetSingleElementType(KRFEM_BEAMS);
    for (int e = 0; e < 2; ++e)
    {
        pElements->SetElementStart(e, 2 * e);
        pElements->SetElementNodes(e, 2, aiNodes + 2 * e);
    }
    KRElementExpansionManager* pManager = new KRElementExpansionManager(false, 0);
    pManager->SetNumItems(2, true);
    // Only beam 0 gets a section and a direction; beam 1 stays unmapped to show how the writer
    // stores that.
    pManager->SetMapping(0, pManager->AddExpansion(new KRBeamCrossSectionBar));
    pManager->SetDirection(0, KRVector(0.0, 0.0, 1.0));
    pElements->SetExpansionManager(pManager);
    part->SetElements(pElements);
    for (bool bSections : {true, false})
    {
        SCOPED_TRACE(bSections);
        KRFxExport writer;
        writer.GetExportSettings()->m_bWriteCrossSections = bSections;
        const std::string path = WriteBlocks(bSections ? "writer-beams-sections" : "writer-beams-plain",
                                             [&](KRFxDatabase& database) {
                                                 EXPECT_TRUE(writer.WriteElementsGrouped(&database, part.p(), 1));
                                             });
        WrittenBlocks blocks(path);
        KRFxElementBlock* pBlock = blocks.Block<KRFxElementBlock>(KRFX_BLOCK_ELEMENTS, 1);
        ASSERT_TRUE(pBlock);
        ASSERT_EQ(pBlock->GetNumElementGroups(), 1);
        const KRFxElementBlockGroup& group = *pBlock->GetElementGroup(0);
        EXPECT_EQ(group.elementType, KRFEM_BEAMS);
        EXPECT_EQ(group.iNumElements, 2);
        EXPECT_EQ(Values(group.aiConnects), (std::vector<int>{0, 1, 1, 2}));
        // With a single group the elements are already in their own order, so no index list is
        // stored.
        EXPECT_EQ(group.aiElementIndices.GetNumItems(), 0);
        // Beam 0 points to section 0 and the unmapped beam 1 is stored as -1. With sections
        // switched off the mapping is empty rather than filled with -1.
        EXPECT_EQ(Values(group.aiCrossSectionMapping), bSections ? (std::vector<int>{0, -1}) : std::vector<int>());
        // Directions are stored one per element, so there are two although only beam 0 was given
        // one.
        EXPECT_EQ(group.avDirections.GetNumItems(), bSections ? 2 : 0);
        // Switching sections off must also leave out the block itself, not just the references to
        // it.
        EXPECT_EQ(blocks.Count(KRFX_BLOCK_CROSS_SECTIONS), bSections ? 1 : 0);
    }
}
