// The element routines of the zipped format's geometry: beam expansions,
// polyhedron faces and the parts made from element and face-set blocks over
// compacted node sets, on archives written by the block classes.

#include "KRFxInterfaceTestSupport.h"
#include "LogTestSupport.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "DataModel/KROElementExpansion.h"
#include "DataModel/KROElementExpansionManager.h"
#include "Foundation/KROError.h"
#include "Foundation/KROIFS.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxCrossSectionsBlock.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxIndexedFaceSetBlock.h"
#include "KRFx/KROKRFxInfoDatabase.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROString.h"
#include "Foundation/KROStringArray.h"

#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace krfxtest;

namespace {

// AddGrow appends, so order and duplicates are kept: {2, 0, -1} becomes an array of three items in
// that order, and an empty list gives an empty array.
KRIntArray KRFxGeoInts(const std::vector<int>& values)
{
    KRIntArray a;
    for (int v : values) a.AddGrow(v);
    return a;
}

// Copies the half-open range from the data pointer, so an array without items gives an empty
// vector. The tests need a std::vector because it compares as a whole in EXPECT_EQ and prints its
// values on failure.
std::vector<int> KRFxGeoVector(const KRIntArray& a)
{
    return std::vector<int>(a.GetDataPtr(), a.GetDataPtr() + a.GetNumItems());
}

// Nothing here checks that the connects fit the count: the caller must pass iCount times the nodes
// of one element, so two beams take four entries. The group comes from new and is not deleted in
// this file; callers hand it on through AddElementGroup.
KRFxElementBlockGroup* KRFxGeoGroup(KRFEMElementType eType, int iCount, const std::vector<int>& connects)
{
    auto* pGroup = new KRFxElementBlockGroup;
    pGroup->elementType = eType;
    pGroup->iNumElements = iCount;
    pGroup->aiConnects = KRFxGeoInts(connects);
    return pGroup;
}

// A polyhedron of four nodes and four triangles (a tetrahedron written as a
// polyhedron), iCount of them over the given connects.
KRFxElementBlockGroup* KRFxGeoPolyhedra(int iCount, const std::vector<int>& connects)
{
    KRFxElementBlockGroup* pGroup = KRFxGeoGroup(KRFEM_POLYHEDRONS, iCount, connects);
    for (int p = 0; p < iCount; ++p)
    {
        // The counts and face lists are flat arrays shared by all polyhedra of the group, so each
        // one appends its own share. Two polyhedra give 2 node counts, 2 face counts, 8 face node
        // counts and 24 local nodes.
        pGroup->aiPolyhedronElementNodeCounts.AddGrow(4);
        pGroup->aiPolyhedronFaceCounts.AddGrow(4);
        for (int f = 0; f < 4; ++f) pGroup->aiPolyhedronFaceNodeCounts.AddGrow(3);
        // These are positions within one polyhedron's four nodes, not entries of the connects,
        // which is why the same twelve values serve each polyhedron. Read in threes they are the
        // faces 0-1-2, 0-1-3, 1-2-3 and 0-2-3.
        for (int v : {0, 1, 2, 0, 1, 3, 1, 2, 3, 0, 2, 3}) pGroup->aiPolyhedronFaceLocalNodes.AddGrow(v);
    }
    return pGroup;
}

// Database 1 of an archive, filled by the test's writer, and case 1 on it.
void WriteGeometryArchive(const std::string& path, const std::function<void(KRFxDatabase&)>& fill)
{
    // A failed ASSERT returns from this helper alone, not from the test that called it, so the
    // caller runs on with whatever was written up to then.
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_CREATE));
    ASSERT_TRUE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(K("Test"), nullptr)));
    {
        // The database holds a pointer to the access object, so its scope ends before the case is
        // added and the archive is closed.
        KRFxDatabase db(&access);
        ASSERT_TRUE(db.Create(K("Model"), 1, K(""), KRFEM_SIMULATION_STRUCTURAL, KRFEM_SOLUTION_STATIC, K("")));
        // The writer runs between Create and WriteTOC, so the blocks it writes are in place before
        // the table of contents goes out. An ASSERT failing inside the writer leaves just the
        // writer; WriteTOC still follows.
        fill(db);
        ASSERT_TRUE(db.WriteTOC());
    }
    // The case is described twice, by this document for AddCase and by the text written to
    // Case.xml below. ID, name, folder and database ID have to agree in both, and the database ID
    // has to be the 1 given to Create above.
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = doc->createRootElement(zvl::String("Case"), -1, zvl::String("ns"));
    pRoot->setAttributeString(zvl::String("ID"), zvl::String("1"));
    pRoot->setAttributeString(zvl::String("Name"), zvl::String("Case"));
    pRoot->setAttributeString(zvl::String("Folder"), zvl::String("Case001"));
    pRoot->setAttributeString(zvl::String("DatabaseID"), zvl::String("1"));
    ASSERT_TRUE(access.AddCase(doc.p(), false));
    ASSERT_TRUE(WriteText(access, "Case001\\Case.xml",
                          "<Case ID=\"1\" Name=\"Case\" Folder=\"Case001\" DatabaseID=\"1\"></Case>", true));
    // The close is asserted because the fixture opens the same path again, twice, straight after
    // this.
    ASSERT_TRUE(access.Close());
}

// Node i lies at (i, 2i, 0.5), so a test can tell from a position which block node it came from: y
// = 18 means node 9. When IDs are given there must be one for each node, as only the bare pointer
// is passed on; without them the block is written with no IDs.
void WriteNodeBlock(KRFxDatabase& db, int iID, int iNumNodes, const std::vector<int>& ids = {})
{
    std::vector<float> coords;
    for (int i = 0; i < iNumNodes; ++i)
    {
        coords.push_back(static_cast<float>(i));
        coords.push_back(static_cast<float>(2 * i));
        coords.push_back(0.5f);
    }
    zvl::ref<KRFxNodeBlock> nodes = new KRFxNodeBlock(&db, iID);
    // With no nodes SetNodes is skipped and the block is written as it was constructed, which
    // gives the empty node block that one of the tests needs.
    if (iNumNodes > 0)
    {
        ASSERT_TRUE(nodes->SetNodes(coords.data(), iNumNodes, ids.empty() ? nullptr : ids.data()));
    }
    ASSERT_TRUE(nodes->WriteBlock());
}

// The connects of the groups are node indices by default; with bNodeIDs they are node IDs. The
// node block ID is stored without a lookup here, so a test can name a block that does not exist.
void WriteElementBlock(KRFxDatabase& db, int iID, int iNodeBlockID, std::vector<KRFxElementBlockGroup*> groups,
                       bool bNodeIDs = false)
{
    zvl::ref<KRFxElementBlock> block = new KRFxElementBlock(&db, iID);
    block->SetNodeBlockID(iNodeBlockID);
    block->SetElementNodeIDMapping(bNodeIDs);
    for (KRFxElementBlockGroup* pGroup : groups) EXPECT_TRUE(block->AddElementGroup(pGroup));
    ASSERT_TRUE(block->WriteBlock());
}

// The interface open on an archive, and the same database parsed a second
// time, whose blocks are handed to the part routines.
class KRFxGeometryRoutines : public ::testing::Test
{
protected:
    // The file is opened twice, by the interface and by m_access, and each side has its own block
    // objects. A flag or a read state set on a block of m_pDatabase therefore does not reach the
    // interface's blocks.
    void Open(const std::function<void(KRFxDatabase&)>& fill)
    {
        m_path = TempPath("geometry-routines.krfx");
        WriteGeometryArchive(m_path, fill);
        KRStringArray asFiles;
        asFiles.AddGrow(K(m_path));
        ASSERT_TRUE(m_krfx.Open(asFiles, nullptr, nullptr));
        ASSERT_TRUE(m_access.Open(K(m_path), KR_ZIP_OPEN_READ_ONLY));
        KRFxInfoDatabase info;
        // The lookup by ID fills in the path that Parse needs below. ID 1 is the one
        // WriteGeometryArchive gave to the database.
        ASSERT_TRUE(m_access.GetDatabaseByID(1, &info));
        m_pDatabase.reset(new KRFxDatabase(&m_access));
        ASSERT_TRUE(m_pDatabase->Parse(info.m_sPath, nullptr));
    }
    void TearDown() override
    {
        // The database was built on a pointer to m_access, so it has to go before the access is
        // closed. Blocks held by a test's local references are gone already, since the test body
        // has ended by now.
        m_pDatabase.reset();
        EXPECT_TRUE(m_access.Close());
    }
    // The cast gives null for a block of another kind, and the tests that use the result directly
    // rely on the ID being one that their writer wrote.
    KRFxElementBlock* Elements(int iID)
    {
        return dynamic_cast<KRFxElementBlock*>(m_pDatabase->GetBlockByID(KRFX_BLOCK_ELEMENTS, iID));
    }
    KRFxIndexedFaceSetBlock* FaceSet(int iID)
    {
        return dynamic_cast<KRFxIndexedFaceSetBlock*>(m_pDatabase->GetBlockByID(KRFX_BLOCK_INDEXED_FACE_SET, iID));
    }
    // A block of the second database, built in memory, over its groups.
    zvl::ref<KRFxElementBlock> MemoryBlock(std::vector<KRFxElementBlockGroup*> groups)
    {
        // The ID 77 is not written to the archive by any test; it shows up again in the expected
        // log messages as "Element Block (ID:77". Changing it here means changing those texts.
        zvl::ref<KRFxElementBlock> block = new KRFxElementBlock(m_pDatabase.get(), 77);
        for (KRFxElementBlockGroup* pGroup : groups) EXPECT_TRUE(block->AddElementGroup(pGroup));
        return block;
    }

    std::string m_path;
    KRDataKRFxInterface m_krfx;
    KRFxAccess m_access;
    // Declared after m_access, so it is also destroyed before it, in line with the order TearDown
    // keeps.
    std::unique_ptr<KRFxDatabase> m_pDatabase;
};

// The order of the add calls sets the slot numbers that a group's cross section mapping uses: pipe
// 0, incomplete cylinder 1, full cylinder 2.
void WriteThreeSections(KRFxDatabase& db, int iID)
{
    zvl::ref<KRFxCrossSectionsBlock> sections = new KRFxCrossSectionsBlock(&db, iID);
    // Names and values go into two parallel arrays, so entry i of one belongs to entry i of the
    // other.
    const auto add = [&](KRCrossectionType eType, std::vector<std::pair<const char*, float>> values) {
        auto* pData = new KRFxCrossSectionData;
        pData->m_eType = eType;
        for (const auto& v : values)
        {
            pData->m_asParameterNames.AddGrow(K(v.first));
            pData->m_afParameterValues.AddGrow(v.second);
        }
        sections->Add(pData);
    };
    add(KR_CROSSECTION_PIPE, {{"OffsetY", 0.f}, {"OffsetZ", 0.f}, {"Radius", 2.f}, {"Thickness", 0.1f}});
    add(KR_CROSSECTION_CYLINDER, {{"OffsetY", 0.f}}); // too few values: keeps its slot, no profile
    add(KR_CROSSECTION_CYLINDER, {{"OffsetY", 1.f}, {"OffsetZ", 2.f}, {"Radius", 3.f}});
    ASSERT_TRUE(sections->WriteBlock());
}

} // namespace

// Checks that expansions are filled per element over the whole block, not per group: the second
// group's first beam is element 2, because the plain group before it takes elements 0 and 1.
TEST_F(KRFxGeometryRoutines, ExpansionsMapEachBeamToItsSectionDirectionAndEccentricities)
{
    Open([](KRFxDatabase& db) { WriteThreeSections(db, 4); });
    // A first group without mapping still moves the offset of the next.
    KRFxElementBlockGroup* pPlain = KRFxGeoGroup(KRFEM_BEAMS, 2, {0, 1, 1, 2});
    KRFxElementBlockGroup* pBeams = KRFxGeoGroup(KRFEM_BEAMS, 3, {0, 1, 1, 2, 2, 3});
    // One slot per beam of this group: the first takes the full cylinder, the second the pipe, and
    // -1 stands for no section.
    pBeams->aiCrossSectionMapping = KRFxGeoInts({2, 0, -1});
    for (int k = 0; k < 3; ++k)
    {
        // Each vector carries its own indices, so a mix-up shows in the result: beam k has
        // direction (0, 0, k + 1) and its end e has eccentricity (k, e, 0). Three beams with two
        // ends give the six vectors that the count of 2 per element calls for.
        pBeams->avDirections.AddGrow(KRVectorFloat(0.f, 0.f, static_cast<float>(k + 1)));
        for (int e = 0; e < 2; ++e)
            pBeams->avEccentricities.AddGrow(KRVectorFloat(static_cast<float>(k), static_cast<float>(e), 0.f));
    }
    zvl::ref<KRFxElementBlock> block = MemoryBlock({pPlain, pBeams});
    block->SetCrossSectionsBlockID(4);
    block->SetNumEccentricitiesPerElement(2);
    zvl::ref<KRDataFEMElements> elements(block->GetFEMElements());
    ASSERT_TRUE(elements);
    ASSERT_TRUE(m_krfx.CreateFEMElementExpansions(elements.p(), block.p()));
    const KRElementExpansionManager* pManager = elements->GetExpansionManager();
    ASSERT_NE(pManager, nullptr);
    // One entry for each section of the block, even though the incomplete one has no expansion.
    // Dropping that slot would shift the full cylinder from 2 to 1 and break the mapping.
    EXPECT_EQ(pManager->GetNumExpansions(), 3);
    EXPECT_NE(pManager->GetExpansion(0), nullptr);
    EXPECT_EQ(pManager->GetExpansion(1), nullptr);
    ASSERT_NE(pManager->GetExpansion(2), nullptr);
    EXPECT_EQ(pManager->GetExpansion(2)->GetCrossSectionType(), KR_CROSSECTION_CYLINDER);
    // The first two entries belong to the group without mapping and stay -1; the group's own {2,
    // 0, -1} follows from element 2 on.
    EXPECT_EQ(KRFxGeoVector(pManager->GetElementToExpansionMapping()), (std::vector<int>{-1, -1, 2, 0, -1}));
    // Element 3 is beam 1 of the second group, so its z is 1 + 1 = 2. Element 0 had no direction
    // given and reads as zero.
    EXPECT_EQ(pManager->GetDirection(3).z, 2.0);
    EXPECT_EQ(pManager->GetDirection(0).z, 0.0);
    // Element 3, end 1 is k = 1, e = 1, which gives (1, 1, 0); element 4, end 0 is k = 2, e = 0,
    // which gives x = 2.
    EXPECT_EQ(pManager->GetEccentricity(3, 1).x, 1.0);
    EXPECT_EQ(pManager->GetEccentricity(3, 1).y, 1.0);
    EXPECT_EQ(pManager->GetEccentricity(4, 0).x, 2.0);
}

// A cross sections block ID of 0 means that the element block has none. The archive does hold a
// block 0 and the beam maps to its slot 0, so looking the ID up would find sections; the call has
// to succeed and leave no manager instead.
TEST_F(KRFxGeometryRoutines, BlockWithoutCrossSectionsGetsNoManagerEvenWhenBlockZeroExists)
{
    Open([](KRFxDatabase& db) { WriteThreeSections(db, 0); });
    KRFxElementBlockGroup* pBeams = KRFxGeoGroup(KRFEM_BEAMS, 1, {0, 1});
    pBeams->aiCrossSectionMapping = KRFxGeoInts({0});
    pBeams->avDirections.AddGrow(KRVectorFloat(0.f, 0.f, 1.f));
    zvl::ref<KRFxElementBlock> block = MemoryBlock({pBeams});
    block->SetCrossSectionsBlockID(0);
    block->SetNumEccentricitiesPerElement(0);
    zvl::ref<KRDataFEMElements> elements(block->GetFEMElements());
    ASSERT_TRUE(elements);
    ASSERT_TRUE(m_krfx.CreateFEMElementExpansions(elements.p(), block.p()));
    EXPECT_EQ(elements->GetExpansionManager(), nullptr);
}

// Each case breaks one rule, and the refusal has to show in three ways: a false result, no
// expansion manager on the elements, and exactly one log message that names the place.
TEST_F(KRFxGeometryRoutines, ExpansionsRefuseWhatTheSectionsAndGroupsDoNotHold)
{
    Open([](KRFxDatabase& db) { WriteThreeSections(db, 4); });
    struct Case
    {
        const char* pszName;
        int iSectionsID;
        int iEcc;
        std::vector<int> mapping;
        int iEccVectors;
        std::string message;
    };
    // The counts are chosen so that just the named rule fails. Five vectors fall short of 3 beams
    // times 2; twelve do match 3 times 4, so there the 4 per element itself is refused. Slot 3 is
    // the first past slots 0 to 2, and -2 lies just below the -1 that means no section.
    const std::vector<Case> cases = {
        {"missing block", 9, 0, {0, 0, 0}, 0, "Could not find cross section 9. (DB ID 1)"},
        {"eccentricity count", 4, 2, {0, 0, 0}, 5,
         "Illegal number of eccentricities in Element Block (ID:77, Group Idx: 1). Found: 5, expected: 6"},
        // Mended: a mapping past the block's sections was used as a slot.
        {"section past the block", 4, 0, {0, 3, 0}, 0,
         "Cross section 3 of element 1 in Element Block (ID:77, Group Idx: 1) is not one of the 3 cross sections "
         "of block 4 (DB ID 1)"},
        {"section below none", 4, 0, {-2, 0, 0}, 0,
         "Cross section -2 of element 0 in Element Block (ID:77, Group Idx: 1) is not one of the 3 cross sections "
         "of block 4 (DB ID 1)"},
        {"eccentricities per element", 4, 4, {0, 0, 0}, 12,
         "Illegal number of eccentricities per element 4 in Element Block (ID:77) (DB ID 1)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        KRFxElementBlockGroup* pBeams = KRFxGeoGroup(KRFEM_BEAMS, 3, {0, 1, 1, 2, 2, 3});
        pBeams->aiCrossSectionMapping = KRFxGeoInts(c.mapping);
        for (int k = 0; k < 3; ++k) pBeams->avDirections.AddGrow(KRVectorFloat(0.f, 0.f, 1.f));
        for (int k = 0; k < c.iEccVectors; ++k) pBeams->avEccentricities.AddGrow(KRVectorFloat(0.f, 0.f, 0.f));
        zvl::ref<KRFxElementBlock> block = MemoryBlock({pBeams});
        block->SetCrossSectionsBlockID(c.iSectionsID);
        block->SetNumEccentricitiesPerElement(c.iEcc);
        zvl::ref<KRDataFEMElements> elements(new KRDataFEMElements);
        // The element set is made by hand, with room for 3 elements and the 6 node indices of
        // three beams, instead of coming from the block.
        ASSERT_TRUE(elements->Allocate(3, 6, false, false, false, 0, false));
        elements->SetNumElements(3);
        // The capture starts after the setup, so the count of one message below covers the call
        // under test and nothing logged while the block was built.
        logtest::CaptureAllLevels log("qln.zvl.unstruct.krfx");
        EXPECT_FALSE(m_krfx.CreateFEMElementExpansions(elements.p(), block.p()));
        EXPECT_EQ(elements->GetExpansionManager(), nullptr);
        // This has to be an ASSERT, since the next line reads the first message and there may be
        // none.
        ASSERT_EQ(log.messages().size(), 1u);
        EXPECT_EQ(log.messages()[0], c.message);
    }
}

// Polyhedra are numbered in group order and, within a group, in the order of its connects, while
// the element indices say which element each one is. Polyhedron 2 is thus element 7 and polyhedron
// 3 is element 3.
TEST_F(KRFxGeometryRoutines, PolyhedraOfLaterGroupsFollowAndPointFromTheirElementIndices)
{
    Open([](KRFxDatabase&) {});
    // Elements 0, 1 and 7, 3 are polyhedra; 2, 4, 5, 6 tetrahedra.
    KRFxElementBlockGroup* pFirst = KRFxGeoPolyhedra(2, {0, 1, 2, 3, 1, 2, 3, 4});
    pFirst->aiElementIndices = KRFxGeoInts({0, 1});
    KRFxElementBlockGroup* pTetras = KRFxGeoGroup(KRFEM_TETRAHEDRONS, 4, std::vector<int>(16, 0));
    pTetras->aiElementIndices = KRFxGeoInts({2, 4, 5, 6});
    KRFxElementBlockGroup* pSecond = KRFxGeoPolyhedra(2, {4, 5, 6, 7, 5, 6, 7, 8});
    pSecond->aiElementIndices = KRFxGeoInts({7, 3});
    // The value stays within the four local nodes 0 to 3, so the set still passes the consistency
    // check at the end.
    pSecond->aiPolyhedronFaceLocalNodes.Set(0, 3); // tells the second group's faces apart
    zvl::ref<KRFxElementBlock> block = MemoryBlock({pFirst, pTetras, pSecond});
    zvl::ref<KRDataFEMElements> elements(block->GetFEMElements());
    ASSERT_TRUE(elements);
    ASSERT_TRUE(m_krfx.CreatePolyhedronData(elements.p(), block.p()));
    EXPECT_EQ(elements->GetNumPolyhedrons(), 4);
    // Indexed by element: -1 marks the four tetrahedra, and the last entry is 2 because the second
    // group names element 7 first.
    const std::vector<int> expected = {0, 1, -1, 3, -1, -1, -1, 2};
    for (int e = 0; e < 8; ++e) EXPECT_EQ(elements->GetPolyhedronIndexFromElementIndex(e), expected[e]) << e;
    // Four polyhedra with 12 local nodes each make 48. The second group starts after the first
    // group's 2 times 12, so its changed first value must be at 24.
    ASSERT_EQ(elements->GetPolyhedronFaceLocalNodes().size(), 48u);
    EXPECT_EQ(elements->GetPolyhedronFaceLocalNodes()[24], 3);
    KRString sProblem;
    // The connects of the polyhedra go up to node 8, so 9 is the smallest node count that holds
    // them.
    EXPECT_TRUE(elements->CheckConsistency(9, &sProblem)) << U(sProblem);
}

// Success with nothing to do is told from a rewrite by the version number, which must be the same
// before and after the call.
TEST_F(KRFxGeometryRoutines, BlockWithoutPolyhedraLeavesTheSetUntouched)
{
    Open([](KRFxDatabase&) {});
    zvl::ref<KRFxElementBlock> block = MemoryBlock({KRFxGeoGroup(KRFEM_BEAMS, 1, {0, 1})});
    zvl::ref<KRDataFEMElements> elements(block->GetFEMElements());
    const unsigned int uiVersion = elements->GetVersion();
    ASSERT_TRUE(m_krfx.CreatePolyhedronData(elements.p(), block.p()));
    EXPECT_EQ(elements->GetNumPolyhedrons(), 0);
    EXPECT_EQ(elements->GetVersion(), uiVersion);
}

// Mended: face data on another group type was only asserted, and values
// above 255 were cut to their low byte.
TEST_F(KRFxGeometryRoutines, PolyhedronDataRefusesOtherGroupTypesAndValuesAboveAByte)
{
    Open([](KRFxDatabase&) {});
    struct Case
    {
        const char* pszName;
        // A function instead of a group, so that each case builds its group when its turn comes
        // and passes it on to its block.
        std::function<KRFxElementBlockGroup*()> make;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"face data on tetrahedra",
         [] {
             // The face lists agree with each other, one face of three nodes and three local
             // nodes, so the element type is what the refusal is about.
             KRFxElementBlockGroup* pGroup = KRFxGeoGroup(KRFEM_TETRAHEDRONS, 1, {0, 1, 2, 3});
             pGroup->aiPolyhedronFaceCounts = KRFxGeoInts({1});
             pGroup->aiPolyhedronFaceNodeCounts = KRFxGeoInts({3});
             pGroup->aiPolyhedronFaceLocalNodes = KRFxGeoInts({0, 1, 2});
             return pGroup;
         },
         "is given to a group of another element type"},
        {"local node 300",
         [] {
             // Local node 300 does not fit a byte; cut to its low byte it would be 44, so the
             // range check has to come before any narrowing.
             KRFxElementBlockGroup* pGroup = KRFxGeoPolyhedra(1, {0, 1, 2, 3});
             pGroup->aiPolyhedronFaceLocalNodes.Set(2, 300);
             return pGroup;
         },
         "holds a count or local node outside 0 to 255"},
        {"face of 256 nodes",
         [] {
             KRFxElementBlockGroup* pGroup = KRFxGeoPolyhedra(1, {0, 1, 2, 3});
             // 256 is the first count a byte cannot hold. The four face counts add up to 256 and
             // the list below has 256 local nodes, so the lengths agree and the range alone is at
             // fault.
             pGroup->aiPolyhedronFaceNodeCounts = KRFxGeoInts({256, 0, 0, 0});
             pGroup->aiPolyhedronFaceLocalNodes = KRFxGeoInts(std::vector<int>(256, 0));
             return pGroup;
         },
         "holds a count or local node outside 0 to 255"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        zvl::ref<KRFxElementBlock> block = MemoryBlock({c.make()});
        zvl::ref<KRDataFEMElements> elements(block->GetFEMElements());
        ASSERT_TRUE(elements);
        // Opened after GetFEMElements, so messages from turning the block into elements would not
        // be counted.
        logtest::CaptureAllLevels log("qln.zvl.unstruct.krfx");
        EXPECT_FALSE(m_krfx.CreatePolyhedronData(elements.p(), block.p()));
        ASSERT_EQ(log.messages().size(), 1u);
        EXPECT_EQ(log.messages()[0], "Polyhedron data of Element Block (ID:77, Group Idx: 1) " + c.why + " (DB ID 1)");
    }
}

// Both routines keep just the nodes the elements use and renumber them, but in different orders,
// so the same block gives different connects and source indices. The part has to be the same mesh
// either way.
TEST_F(KRFxGeometryRoutines, ElementPartsNumberNodesInBlockOrderOrByFirstReference)
{
    Open([](KRFxDatabase& db) {
        WriteNodeBlock(db, 3, 12, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111});
        WriteElementBlock(db, 5, 3, {KRFxGeoGroup(KRFEM_BEAMS, 2, {5, 2, 5, 9})});
    });
    KRError error;
    std::unique_ptr<KRDataFEMPart> ordered(m_krfx.CreateFEMPart(Elements(5), 8, &error));
    ASSERT_TRUE(ordered);
    EXPECT_EQ(ordered->GetID(), 8);
    EXPECT_EQ(ordered->GetInterfaceInfo().iElementBlockID, 5);
    EXPECT_EQ(ordered->GetInterfaceInfo().iIFSBlockID, -1);
    EXPECT_EQ(ordered->GetInterfaceInfo().iNodeBlockID, 3);
    // The beams use block nodes 5, 2, 5, 9. Sorted in block order these are 2, 5, 9 with new
    // numbers 0, 1, 2, so the connects become 1, 0, 1, 2.
    EXPECT_EQ(KRFxGeoVector(ordered->GetElements()->GetElementNodes()), (std::vector<int>{1, 0, 1, 2}));
    EXPECT_EQ(KRFxGeoVector(*ordered->GetNodes()->GetSourceIndexArray()), (std::vector<int>{2, 5, 9}));
    EXPECT_EQ(KRFxGeoVector(*ordered->GetNodes()->GetIDArray()), (std::vector<int>{102, 105, 109}));
    // New node 2 is block node 9, whose y was written as 2 times 9.
    EXPECT_EQ(ordered->GetNodes()->Get(2).y, 18.0);

    // Work buffers owned by the caller, so that several parts can share them. They start empty
    // here, and the call sizes them itself.
    std::vector<unsigned char> aubUsed;
    std::vector<int> aiNew;
    std::vector<int> aiOrder;
    std::unique_ptr<KRDataFEMPart> reused(m_krfx.CreateFEMPart_reuse(Elements(5), 9, &error, aubUsed, aiNew, aiOrder));
    ASSERT_TRUE(reused);
    // Numbered by first reference, 5 becomes 0, 2 becomes 1 and 9 becomes 2.
    EXPECT_EQ(KRFxGeoVector(reused->GetElements()->GetElementNodes()), (std::vector<int>{0, 1, 0, 2}));
    EXPECT_EQ(KRFxGeoVector(*reused->GetNodes()->GetSourceIndexArray()), (std::vector<int>{5, 2, 9}));
    // The flags go back to 0 for the next part.
    EXPECT_EQ(std::count(aubUsed.begin(), aubUsed.end(), 0), static_cast<long>(aubUsed.size()));
    // The same error object went through both calls, so this shows that neither success touched
    // it.
    EXPECT_EQ(error.GetError(), KRError::KR_ERR_NOT_SET);
}

// A part whose indices name every node of its block, in block order, is
// the block's nodes whole, with its IDs, in either state of the node block:
// unread (the positions come straight from the node entry) or read by an
// earlier part (they come from the block's floats). The interface reads the
// node block of its own database, which the test's second parse does not
// share, so the state is set through the interface: a part over some of
// the nodes reads the block and leaves it read. That the direct read leaves
// the block unread is the node block's own test.
TEST_F(KRFxGeometryRoutines, PartOverEveryNodeOfItsBlockTakesAllPositionsAndIDs)
{
    // The hexahedron names all eight nodes but not in ascending order, so a part numbered by first
    // reference would start with node 4. The beam block names two nodes, which makes its part a
    // partial one.
    Open([](KRFxDatabase& db) {
        WriteNodeBlock(db, 3, 8, {100, 101, 102, 103, 104, 105, 106, 107});
        WriteElementBlock(db, 5, 3, {KRFxGeoGroup(KRFEM_HEXAHEDRONS, 1, {4, 5, 6, 7, 0, 1, 2, 3})});
        WriteElementBlock(db, 6, 3, {KRFxGeoGroup(KRFEM_BEAMS, 1, {7, 6})});
    });
    const auto checkWholePart = [&](const char* pszWhen) {
        SCOPED_TRACE(pszWhen);
        KRError error;
        std::unique_ptr<KRDataFEMPart> part(m_krfx.CreateFEMPart(Elements(5), 1, &error));
        ASSERT_TRUE(part);
        EXPECT_EQ(error.GetError(), KRError::KR_ERR_NOT_SET);
        const KRNodes* pNodes = part->GetNodes();
        ASSERT_TRUE(pNodes);
        ASSERT_EQ(pNodes->GetNumNodes(), 8);
        // Numbering in block order over all nodes maps each index to itself, so the connects come
        // back unchanged.
        EXPECT_EQ(KRFxGeoVector(part->GetElements()->GetElementNodes()), (std::vector<int>{4, 5, 6, 7, 0, 1, 2, 3}));
        ASSERT_TRUE(pNodes->GetIDArray());
        EXPECT_EQ(KRFxGeoVector(*pNodes->GetIDArray()), (std::vector<int>{100, 101, 102, 103, 104, 105, 106, 107}));
        EXPECT_TRUE(pNodes->SourceIndicesInOrder());
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_EQ(pNodes->Get(i).x, i) << i;
            EXPECT_EQ(pNodes->Get(i).y, 2 * i) << i;
            EXPECT_EQ(pNodes->Get(i).z, 0.5) << i;
        }
    };
    // Has to come before the partial part below, which makes the interface read the node block;
    // afterwards the unread state cannot be had again in this test.
    checkWholePart("node block unread");
    std::unique_ptr<KRDataFEMPart> some(m_krfx.CreateFEMPart(Elements(6), 2, nullptr));
    ASSERT_TRUE(some);
    // Source indices 6 and 7 do not start at 0, so they are not the block's own order even though
    // they ascend.
    EXPECT_FALSE(some->GetNodes()->SourceIndicesInOrder());
    // Node 6 becomes 0 and node 7 becomes 1, so the beam 7, 6 turns into 1, 0.
    EXPECT_EQ(KRFxGeoVector(some->GetElements()->GetElementNodes()), (std::vector<int>{1, 0}));
    EXPECT_EQ(KRFxGeoVector(*some->GetNodes()->GetSourceIndexArray()), (std::vector<int>{6, 7}));
    EXPECT_EQ(KRFxGeoVector(*some->GetNodes()->GetIDArray()), (std::vector<int>{106, 107}));
    EXPECT_EQ(some->GetNodes()->Get(0).y, 12.0);
    checkWholePart("node block read by the part over some nodes");
}

// An element read makes room for the marks of its node block's count at
// once; that count is only a size. Whatever the node block's document
// claims (its true 8 nodes, fewer, far more, none, a negative count) or
// when the block is missing, the read answers what the indices name: all of
// 0 .. 7 (8), or 0 .. 6 (7).
TEST_F(KRFxGeometryRoutines, ElementReadTellsWhatItsIndicesNameWhateverItsNodeBlockClaims)
{
    const struct
    {
        int iNodeBlockID;
        const char* pszClaim; // the node document's NumItems; null keeps the true one
    } nodeBlocks[] = {{3, nullptr}, {4, "5"}, {6, "2147483647"}, {7, "0"}, {8, "-4"}};
    Open([&](KRFxDatabase& db) {
        for (const auto& n : nodeBlocks)
        {
            // The block is written with its true 8 nodes first; then the document alone is read
            // back, its NumItems replaced and written again, which leaves the coordinates as they
            // were.
            WriteNodeBlock(db, n.iNodeBlockID, 8);
            if (!n.pszClaim) continue;
            const KRString sDocument = KRString::MakeForm("Nodes\\Nodes%.4d.xml", n.iNodeBlockID);
            zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
            ASSERT_TRUE(db.ReadXmlFile(sDocument, doc.p()));
            zvl::XmlElement* pRoot = doc->getRootElement(zvl::String("Nodes"));
            zvl::XmlElement* pFile = pRoot ? pRoot->firstChildElement(zvl::String("File")) : nullptr;
            ASSERT_TRUE(pFile);
            pFile->setAttributeString(zvl::String("NumItems"), zvl::String(n.pszClaim));
            ASSERT_TRUE(db.WriteXmlFile(sDocument, *doc, true));
        }
        int iElementBlockID = 10;
        // Node block 9 is not among those written above, which is the missing block case. Six node
        // block IDs with two element blocks each give IDs 10 to 21: even ones hold the hexahedron,
        // odd ones the beams.
        for (const int iNodeBlockID : {3, 4, 6, 7, 8, 9})
        {
            WriteElementBlock(db, iElementBlockID++, iNodeBlockID,
                              {KRFxGeoGroup(KRFEM_HEXAHEDRONS, 1, {4, 5, 6, 7, 0, 1, 2, 3})});
            WriteElementBlock(db, iElementBlockID++, iNodeBlockID,
                              {KRFxGeoGroup(KRFEM_BEAMS, 6, {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6})});
        }
    });
    for (int iElementBlockID = 10; iElementBlockID < 22; ++iElementBlockID)
    {
        SCOPED_TRACE(iElementBlockID);
        KRFxElementBlock* pBlock = Elements(iElementBlockID);
        ASSERT_TRUE(pBlock);
        ASSERT_TRUE(pBlock->ReadBlock());
        // Even IDs name nodes 0 to 7, so the answer is 8; the six beams of the odd IDs stop at
        // node 6, so it is 7. With node block 4, which claims 5, both answers lie above the claim
        // and still hold.
        EXPECT_EQ(pBlock->EveryNodeUsedByRead(), iElementBlockID % 2 == 0 ? 8 : 7);
    }
}

// The starts 0 and 3 split the seven connects into the polygons 4-1-5 and 1-5-3-4, the last one
// running to the end of the list. Nodes 0 and 2 are in neither and must drop out.
TEST_F(KRFxGeometryRoutines, FaceSetPartKeepsTheNodesItUses)
{
    Open([](KRFxDatabase& db) {
        WriteNodeBlock(db, 2, 6);
        zvl::ref<KRFxIndexedFaceSetBlock> ifs = new KRFxIndexedFaceSetBlock(&db, 4);
        ifs->SetNodeBlockID(2);
        ifs->SetConnects(KRFxGeoInts({4, 1, 5, 1, 5, 3, 4}));
        ifs->SetPolygonStart(KRFxGeoInts({0, 3}));
        ASSERT_TRUE(ifs->WriteBlock());
    });
    std::unique_ptr<KRDataFEMPart> part(m_krfx.CreateFEMPart(FaceSet(4), 2, nullptr));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetInterfaceInfo().iElementBlockID, -1);
    EXPECT_EQ(part->GetInterfaceInfo().iIFSBlockID, 4);
    EXPECT_EQ(part->GetInterfaceInfo().iNodeBlockID, 2);
    // The used nodes 1, 3, 4, 5 become 0, 1, 2, 3 in block order, which turns 4, 1, 5 into 2, 0,
    // 3.
    EXPECT_EQ(KRFxGeoVector(*part->GetIFS()->GetConnects()), (std::vector<int>{2, 0, 3, 0, 3, 1, 2}));
    EXPECT_EQ(KRFxGeoVector(*part->GetNodes()->GetSourceIndexArray()), (std::vector<int>{1, 3, 4, 5}));
    // The node block was written without IDs, so the part has a null array rather than IDs made up
    // from the indices.
    EXPECT_EQ(part->GetNodes()->GetIDArray(), nullptr);
}

// Two cases where a part without elements is a success, not an error. They differ in the nodes: an
// empty node block gives an empty node set, a block with all its groups filtered out gives none at
// all.
TEST_F(KRFxGeometryRoutines, EmptyNodeBlockAndFilteredGroupsGiveBarePart)
{
    Open([](KRFxDatabase& db) {
        WriteNodeBlock(db, 1, 0);
        WriteNodeBlock(db, 2, 8);
        WriteElementBlock(db, 1, 1, {KRFxGeoGroup(KRFEM_BEAMS, 1, {0, 1})});
        WriteElementBlock(db, 2, 2, {KRFxGeoGroup(KRFEM_HEXAHEDRONS, 1, {0, 1, 2, 3, 4, 5, 6, 7})});
    });
    // The beam names nodes 0 and 1, which an empty block cannot hold. This is not reported as a
    // missing node; the part comes back with no elements.
    std::unique_ptr<KRDataFEMPart> empty(m_krfx.CreateFEMPart(Elements(1), 1, nullptr));
    ASSERT_TRUE(empty);
    ASSERT_NE(empty->GetNodes(), nullptr);
    EXPECT_EQ(empty->GetNodes()->GetNumNodes(), 0);
    EXPECT_EQ(empty->GetElements(), nullptr);
    // The flag is set before the block is used for the part, and relies on the next Elements(2)
    // returning the same object. Hexahedra are solids, so the filter leaves no group.
    Elements(2)->SetShellsOnlyFlag(true);
    std::unique_ptr<KRDataFEMPart> shells(m_krfx.CreateFEMPart(Elements(2), 2, nullptr));
    ASSERT_TRUE(shells);
    EXPECT_EQ(shells->GetID(), 2);
    EXPECT_EQ(shells->GetElements(), nullptr);
    EXPECT_EQ(shells->GetNodes(), nullptr);
    EXPECT_EQ(shells->GetInterfaceInfo().iElementBlockID, 2);
}

// Each refusal returns null, sets the same error code and logs one message, so it is the message
// that tells the cases apart.
TEST_F(KRFxGeometryRoutines, PartRoutinesRefuseWhatTheBlocksDoNotHold)
{
    Open([](KRFxDatabase& db) {
        WriteNodeBlock(db, 1, 4, {10, 20, 30, 40});
        WriteNodeBlock(db, 2, 4);
        // The true at the end makes the connects node IDs: 20 is in the block, 25 is not.
        WriteElementBlock(db, 1, 1, {KRFxGeoGroup(KRFEM_BEAMS, 1, {20, 25})}, true);
        // Four nodes have the indices 0 to 3, so 4 is the first one outside.
        WriteElementBlock(db, 2, 2, {KRFxGeoGroup(KRFEM_BEAMS, 1, {3, 4})});
        // A node block ID of -1 means no association, while the 6 on the next line names a block
        // that is not written here. The two are reported with different messages.
        WriteElementBlock(db, 3, -1, {KRFxGeoGroup(KRFEM_BEAMS, 1, {0, 1})});
        WriteElementBlock(db, 4, 6, {KRFxGeoGroup(KRFEM_BEAMS, 1, {0, 1})});
        KRFxElementBlockGroup* pPoly = KRFxGeoPolyhedra(1, {0, 1, 2, 3});
        // Each face takes three entries, so entry 5 is the last node of face 1, the face that the
        // expected message names.
        pPoly->aiPolyhedronFaceLocalNodes.Set(5, 7); // a local node past the polyhedron's four
        WriteElementBlock(db, 5, 2, {pPoly});
        zvl::ref<KRFxIndexedFaceSetBlock> ifs = new KRFxIndexedFaceSetBlock(&db, 1);
        ifs->SetNodeBlockID(1);
        ifs->SetPolygonNodeIDMapping(true);
        ifs->SetConnects(KRFxGeoInts({10, 20, 50}));
        ifs->SetPolygonStart(KRFxGeoInts({0}));
        ASSERT_TRUE(ifs->WriteBlock());
        zvl::ref<KRFxIndexedFaceSetBlock> lost = new KRFxIndexedFaceSetBlock(&db, 2);
        lost->SetNodeBlockID(9);
        lost->SetConnects(KRFxGeoInts({0, 1, 2}));
        lost->SetPolygonStart(KRFxGeoInts({0}));
        ASSERT_TRUE(lost->WriteBlock());
    });
    struct Case
    {
        const char* pszName;
        std::function<KRDataFEMPart*(KRError*)> make;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"missing node ID", [&](KRError* e) { return m_krfx.CreateFEMPart(Elements(1), 1, e); },
         "Node block (block ID 1) referenced by element block (block ID 1) does not contain node ID 25. (DB ID 1)"},
        {"index at the node count", [&](KRError* e) { return m_krfx.CreateFEMPart(Elements(2), 1, e); },
         "Node block (block ID 2) referenced by element block (block ID 2) does not contain node Idx 4. (DB ID 1)"},
        {"no node block", [&](KRError* e) { return m_krfx.CreateFEMPart(Elements(3), 1, e); },
         "Element block (block ID 3) is not associated with any node block. (DB ID 1)"},
        {"lost node block", [&](KRError* e) { return m_krfx.CreateFEMPart(Elements(4), 1, e); },
         "Element block (block ID 4) references node block (block ID 6) which does not exist. (DB ID 1)"},
        // Mended: polyhedron lists that do not fit their element reached the part.
        {"local node outside", [&](KRError* e) { return m_krfx.CreateFEMPart(Elements(5), 1, e); },
         "Element block (block ID 5) makes an inconsistent element set: face 1 of polyhedron element 0 names local "
         "node 7 of 4 (DB ID 1)"},
        {"face set node ID", [&](KRError* e) { return m_krfx.CreateFEMPart(FaceSet(1), 1, e); },
         "Node block (block ID 1) referenced by IFS block (block ID 1) does not contain node ID 50. (DB ID 1)"},
        {"face set lost node block", [&](KRError* e) { return m_krfx.CreateFEMPart(FaceSet(2), 1, e); },
         "IFS block (block ID 2) references node block (block ID 9) which does not exist. (DB ID 1)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // A new error object for each case, so a code left by an earlier one cannot satisfy the
        // check.
        KRError error;
        logtest::CaptureAllLevels log("qln.zvl.unstruct.krfx");
        EXPECT_EQ(c.make(&error), nullptr);
        EXPECT_EQ(error.GetError(), KRError::KR_ERR_MISSING_DATA);
        ASSERT_EQ(log.messages().size(), 1u);
        EXPECT_EQ(log.messages()[0], c.message);
    }
}
