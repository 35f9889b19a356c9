// Every state's geometry of a KRFx case loaded through the database: both
// geometry forms, two geometries per state, shells only, parts a state
// lacks, stored and deflated archives; and archives with any number of their
// blocks replaced by a hostile one.

#include "KRFxModelArchiveSupport.h"
#include "LogTestSupport.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROError.h"
#include "Foundation/KROIFS.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxZipRawData.h"
#include "Foundation/KRONodes.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROStringArray.h"

#include "zvlAssert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace krfxtest;

namespace {

// A database over the archive, open with its meta data.
struct KRFxGeoLoaded
{
    // Opens the database as part of construction and keeps the outcome in bOpened instead of
    // asserting, so that a test may accept an archive that fails to open. Callers check bOpened
    // before they load a state.
    explicit KRFxGeoLoaded(const std::string& path, bool bShellsOnly = false)
        : pInterface(new KRDataKRFxInterface), database(new KRDatabase(pInterface))
    {
        // The flag is set before Open, so it already holds while the archive is opened and for
        // each state loaded afterwards.
        pInterface->SetReadShellsOnlyFlag(bShellsOnly);
        // This ID turns up in the expected log texts as "(DB ID 1)", so changing it breaks the
        // message comparisons in RefusesWhatTheGeometryCannotHold.
        database->SetID(1);
        KRStringArray asFiles;
        asFiles.AddGrow(K(path));
        database->SetFilenames(asFiles);
        bOpened = database->Open(nullptr, &error);
    }
    // Adds one state to the open database. A failure is reported twice: by the returned false and
    // by the code left in the member error, which Open also writes to.
    bool Load(int iStateID) { return database->AddState(iStateID, KRStateSpec(), false, nullptr, &error); }
    // The state is picked by ID and the geometry by zero-based index, so Geometry(2, 1) is the
    // second geometry of state 2. Gives null when the database has no such model, which is why the
    // tests assert on the result before using it.
    const KRDataFEMGeometry* Geometry(int iStateID, int iIndex)
    {
        const KRDataFEMModel* pModel = database->GetFEMModel(iStateID, iIndex);
        return pModel ? pModel->GetGeometry() : nullptr;
    }

    // Declared ahead of database because members are initialised in declaration order and the
    // database is constructed from this pointer. Nothing in this struct deletes it.
    KRDataKRFxInterface* pInterface;
    zvl::ref<KRDatabase> database;
    KRError error;
    bool bOpened = false;
};

// Lists the IDs in position order. An empty slot yields -1 rather than being skipped, so the
// result has one entry per part and a missing part shows up in the comparison.
std::vector<int> KRFxGeoPartIDs(const KRDataFEMGeometry& geometry)
{
    std::vector<int> ids;
    for (int p = 0; p < geometry.GetNumParts(); ++p)
        ids.push_back(geometry.GetPart(p) ? geometry.GetPart(p)->GetID() : -1);
    return ids;
}

// Two geometries per state over three states: geometry 0 a hexahedron and a
// quad over node block 1 and a face set over node block 2, geometry 1 a
// shell part of its own; state 2 lacks part 2 of geometry 0.
KRFxModelSpec KRFxGeoTwoGeometries()
{
    KRFxModelSpec model;
    // Block ID and node count. Block 1 has 12 nodes, more than any part uses, so the node counts
    // checked later show that a part receives just the nodes it refers to.
    model.nodes = {{1, 12}, {2, 4}, {3, 3}};
    model.elements = {{1, 1, {{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}},
                      {2, 1, {{KRFEM_QUADS, {4, 5, 10, 11}}}},
                      {3, 3, {{KRFEM_TRIANGLES, {2, 1, 0}}}}};
    model.faceSets = {{1, 2, {{3, 1, 2}}}};
    // Part ID, then block ID; the third value selects a face set. Parts 1 and 3 both name block 1,
    // one an element block and the other a face set block, so the two kinds must be looked up
    // separately.
    const std::vector<KRFxPartRefSpec> full = {{1, 1}, {2, 2}, {3, 1, true}};
    // The face set comes first here, unlike in the full list. The parts of state 2 must still come
    // out in the order 1, 2, 3.
    const std::vector<KRFxPartRefSpec> lacking = {{3, 1, true}, {1, 1}};
    model.geometryStates = {{1, {full, {{7, 3}}}}, {2, {lacking, {{7, 3}}}}, {3, {full, {{7, 3}}}}};
    model.geometryInfos = {{{1, "Solid"}, {2, "Skin"}, {3, "Faces"}}, {{7, "Shell"}}};
    model.states = {{1, "One"}, {2, "Two"}, {3, "Three"}};
    return model;
}

} // namespace

// The expectations do not depend on the archive form, so a difference between stored and deflated
// reading fails under the trace of the form concerned.
TEST(KRFxGeometryLoad, EveryStateLoadsBothGeometriesStoredAndDeflated)
{
    for (const KRFxArchiveForm& form : {KRFX_STORED, KRFX_DEFLATED})
    {
        SCOPED_TRACE(form.pszName);
        KRFxGeoLoaded loaded(KRFxModelArchive("geometry-load", form, KRFxGeoTwoGeometries()));
        ASSERT_TRUE(loaded.bOpened);
        for (int iStateID : {1, 2, 3})
        {
            SCOPED_TRACE(iStateID);
            ASSERT_TRUE(loaded.Load(iStateID));
            const KRDataFEMGeometry* pFirst = loaded.Geometry(iStateID, 0);
            const KRDataFEMGeometry* pSecond = loaded.Geometry(iStateID, 1);
            ASSERT_TRUE(pFirst && pSecond);
            // Holds for state 2 as well, although it lists just parts 3 and 1. This is an
            // assertion that ends the test because the fixed positions 0, 1 and 2 are dereferenced
            // below.
            ASSERT_EQ(KRFxGeoPartIDs(*pFirst), (std::vector<int>{1, 2, 3}));
            EXPECT_EQ(KRFxGeoPartIDs(*pSecond), (std::vector<int>{7}));
            const KRDataFEMPart* pHexes = pFirst->GetPart(0);
            ASSERT_NE(pHexes->GetElements(), nullptr);
            EXPECT_EQ(pHexes->GetElements()->GetNumElements(), 1);
            EXPECT_EQ(pHexes->GetNodes()->GetNumNodes(), 8);
            EXPECT_EQ(pHexes->GetInterfaceInfo().iElementBlockID, 1);
            const KRDataFEMPart* pFaces = pFirst->GetPart(2);
            ASSERT_NE(pFaces->GetIFS(), nullptr);
            // The one triangle uses nodes 3, 1 and 2 of a block of four, so node 0 is left out.
            EXPECT_EQ(pFaces->GetNodes()->GetNumNodes(), 3);
            EXPECT_EQ(pFaces->GetInterfaceInfo().iIFSBlockID, 1);
            EXPECT_EQ(pSecond->GetPart(0)->GetElements()->GetNumElements(), 1);
            EXPECT_EQ(pSecond->GetPart(0)->GetInterfaceInfo().iNodeBlockID, 3);
            const KRDataFEMPart* pQuad = pFirst->GetPart(1);
            if (iStateID == 2)
            {
                // The state lacks part 2: a part with its ID and nothing else.
                EXPECT_EQ(pQuad->GetElements(), nullptr);
                EXPECT_EQ(pQuad->GetNodes(), nullptr);
                EXPECT_EQ(pQuad->GetInterfaceInfo().iElementBlockID, -1);
            }
            else
            {
                ASSERT_NE(pQuad->GetElements(), nullptr);
                EXPECT_EQ(pQuad->GetNodes()->GetNumNodes(), 4);
                // The quad refers to block nodes 4, 5, 10 and 11, so its last node comes from
                // index 11. The indices ascend, so the check holds whether nodes are numbered by
                // first reference or in block order.
                EXPECT_EQ(pQuad->GetNodes()->GetSourceIndex(3), 11);
            }
        }
    }
}

TEST(KRFxGeometryLoad, OlderGeometryFormServesEveryStateFromItsOneState)
{
    KRFxModelSpec model;
    model.nodes = {{1, 8}};
    model.elements = {{1, 1, {{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}}, {2, 1, {{KRFEM_BEAMS, {7, 6, 6, 5}}}}};
    model.bGeometry = true;
    // One state of parts listed under it, no GeometryInfo block.
    model.replacedEntries = {{KRFxDocumentName(KRFX_BLOCK_GEOMETRY, 1),
                              "<Geometry ID=\"1\"><State ID=\"1\"><Elements BlockID=\"1\" PartID=\"4\"/>"
                              "<Elements BlockID=\"2\" PartID=\"9\"/></State></Geometry>"}};
    // The archive has two states while the geometry document has one, so state 2 must be given the
    // same parts 4 and 9 as state 1.
    model.states = {{1, "One"}, {2, "Two"}};
    KRFxGeoLoaded loaded(KRFxModelArchive("geometry-load-older", KRFX_STORED, model));
    ASSERT_TRUE(loaded.bOpened);
    for (int iStateID : {1, 2})
    {
        ASSERT_TRUE(loaded.Load(iStateID)) << iStateID;
        const KRDataFEMGeometry* pGeometry = loaded.Geometry(iStateID, 0);
        ASSERT_NE(pGeometry, nullptr);
        ASSERT_EQ(KRFxGeoPartIDs(*pGeometry), (std::vector<int>{4, 9}));
        // One hexahedron and two beams: the four connects 7, 6, 6, 5 make two beams of two nodes,
        // which share node 6.
        EXPECT_EQ(pGeometry->GetTotalNumElements(), 3);
        // The beams share node block 1 with the hexahedron: their nodes are
        // numbered as first referenced.
        const KRNodes* pBeamNodes = pGeometry->GetPart(1)->GetNodes();
        ASSERT_NE(pBeamNodes, nullptr);
        EXPECT_EQ(pBeamNodes->GetSourceIndex(0), 7);
        // Node 7 is met first, then 6, then 5, so they become 0, 1 and 2. Block order would have
        // put 5 first.
        EXPECT_EQ(pBeamNodes->GetSourceIndex(2), 5);
    }
}

TEST(KRFxGeometryLoad, NegativePartIDsTakeTheirPositionsNumber)
{
    KRFxModelSpec model = KRFxGeoTwoGeometries();
    // The value of a negative ID does not matter: -5 at index 1 becomes 2, the index plus one. The
    // two parts with -1 become 1 and 3, so they do not count as repeated.
    model.geometryStates[0].geometries[0] = {{-1, 1}, {-5, 2}, {-1, 1, true}};
    KRFxGeoLoaded loaded(KRFxModelArchive("geometry-load-negative-ids", KRFX_STORED, model));
    ASSERT_TRUE(loaded.bOpened);
    ASSERT_TRUE(loaded.Load(1));
    ASSERT_NE(loaded.Geometry(1, 0), nullptr);
    EXPECT_EQ(KRFxGeoPartIDs(*loaded.Geometry(1, 0)), (std::vector<int>{1, 2, 3}));
    // Renumbering must not disturb which block a part draws from: the part that had -5 still uses
    // element block 2.
    EXPECT_EQ(loaded.Geometry(1, 0)->GetPart(1)->GetInterfaceInfo().iElementBlockID, 2);
}

TEST(KRFxGeometryLoad, ShellsOnlyDropsVolumeElements)
{
    KRFxGeoLoaded loaded(KRFxModelArchive("geometry-load-shells", KRFX_STORED, KRFxGeoTwoGeometries()), true);
    ASSERT_TRUE(loaded.bOpened);
    ASSERT_TRUE(loaded.Load(1));
    const KRDataFEMGeometry* pGeometry = loaded.Geometry(1, 0);
    ASSERT_NE(pGeometry, nullptr);
    ASSERT_EQ(KRFxGeoPartIDs(*pGeometry), (std::vector<int>{1, 2, 3}));
    // The hexahedron part loses its elements but keeps its place and ID, so the quad is still
    // found at position 1.
    EXPECT_EQ(pGeometry->GetPart(0)->GetElements(), nullptr);
    ASSERT_NE(pGeometry->GetPart(1)->GetElements(), nullptr);
    EXPECT_EQ(pGeometry->GetPart(1)->GetElements()->GetNumElements(), 1);
}

// Every case opens normally and fails at loading state 1. It must give both the error code and the
// exact log text, so rewording a message in the interface means changing it here.
TEST(KRFxGeometryLoad, RefusesWhatTheGeometryCannotHold)
{
    struct Case
    {
        const char* pszName;
        // Edits a fresh copy of the two-geometry model, so that no case sees the change of
        // another.
        std::function<void(KRFxModelSpec&)> change;
        KRError::ErrorCode eCode;
        std::string message;
    };
    // In the second case, -1 at index 1 turns into ID 2, which the first part already has. In the
    // last case, node block 1 has 12 nodes with indices 0 to 11, so 12 is the first index past the
    // end.
    const std::vector<Case> cases = {
        // Mended: the second part with one ID was dropped while the load
        // succeeded.
        {"repeated part id",
         [](KRFxModelSpec& m) { m.geometryStates[0].geometries[0] = {{1, 1}, {1, 2}, {3, 1, true}}; },
         KRError::KR_ERR_MISSING_DATA, "Part id 1 is given to more than one part of the geometry."},
        {"negative id repeating a position",
         [](KRFxModelSpec& m) { m.geometryStates[0].geometries[0] = {{2, 1}, {-1, 2}, {3, 1, true}}; },
         KRError::KR_ERR_MISSING_DATA, "Part id 2 is given to more than one part of the geometry."},
        {"missing element block",
         [](KRFxModelSpec& m) { m.geometryStates[0].geometries[0][1].iBlockID = 9; },
         KRError::KR_ERR_MISSING_DATA,
         "The geometry part (Idx 1, ID 2) refers to an element block with ID 9 which does not exist. (DB ID 1)"},
        {"missing face set block",
         [](KRFxModelSpec& m) { m.geometryStates[0].geometries[0][2].iBlockID = 5; },
         KRError::KR_ERR_MISSING_DATA,
         "The geometry part (Idx 2, ID 3) refers to an IFS block with ID 5 which does not exist. (DB ID 1)"},
        {"element index past the nodes",
         [](KRFxModelSpec& m) { m.elements[1].groups[0].connects[3] = 12; },
         KRError::KR_ERR_MISSING_DATA,
         "Node block (block ID 1) referenced by element block (block ID 2) does not contain node Idx 12. (DB ID 1)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        KRFxModelSpec model = KRFxGeoTwoGeometries();
        c.change(model);
        KRFxGeoLoaded loaded(KRFxModelArchive("geometry-load-refused", KRFX_STORED, model));
        ASSERT_TRUE(loaded.bOpened);
        // Capturing starts after Open and before Load, so the messages searched below are those of
        // the load.
        logtest::CaptureAllLevels log("qln.zvl.unstruct.krfx");
        EXPECT_FALSE(loaded.Load(1));
        EXPECT_EQ(loaded.error.GetError(), c.eCode);
        bool bFound = false;
        // The expected text may stand anywhere among the captured messages, since a failed load
        // can log more than one. It must match in full.
        for (const std::string& message : log.messages()) bFound = bFound || message == c.message;
        EXPECT_TRUE(bFound) << (log.messages().empty() ? std::string("no message") : log.messages()[0]);
    }
}

// Each 32-bit word of every binary entry of a small archive, and each number
// of every block document, replaced by a hostile value: the archive may fail
// to open or a state to load, but nothing reads or writes out of range (the
// sanitizers watch). Assertions continue here, as they may in the field.
TEST(KRFxGeometryLoad, SurvivesAnyWordOfTheFileReplaced)
{
    KRFxModelSpec model = KRFxGeoTwoGeometries();
    // With these IDs and the mapping flag below, the hexahedron names its nodes by ID: 10 to 17
    // mean indices 0 to 7. The replaced words therefore also reach the ID lookup, while the other
    // blocks keep plain indices.
    model.nodes[0].ids = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    model.elements[0].bNodeIDMapping = true;
    model.elements[0].groups[0].connects = {10, 11, 12, 13, 14, 15, 16, 17};
    const std::string path = KRFxModelArchive("geometry-hostile", KRFX_STORED, model);
    KRStringArray asEntries;
    {
        KRFxAccess access;
        ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
        ASSERT_TRUE(access.FindFiles(K(""), true, &asEntries));
        EXPECT_TRUE(access.Close());
    }
    ContinueOnAssert continueOnAssert;
    logtest::CaptureAllLevels quietDatabase("qln.zvl.unstruct");
    logtest::CaptureAllLevels quietInterface("qln.zvl.unstruct.krfx");
    logtest::CaptureAllLevels quietBase("qln.zvl");
    // A negative number, the largest int32_t, a small number that can pass as a real count or
    // index, and 2 to the power of 30, which times four no longer fits in 32 bits. Each position
    // gets one of them in turn, not all four.
    const int32_t aiHostile[] = {-1, 0x7fffffff, 3, 0x40000000};
    int iVariants = 0;
    int iLoaded = 0;
    // Writes a copy of the model with one entry replaced and loads it in a database of its own,
    // which is gone when the call returns. Its archive has a different name from the one at path,
    // which stays the source of the original bytes.
    const auto loadVariant = [&](const std::string& entry, const std::string& bytes) {
        KRFxModelSpec changed = model;
        changed.replacedEntries = {{entry, bytes}};
        KRFxGeoLoaded loaded(KRFxModelArchive("geometry-hostile-word", KRFX_STORED, changed));
        ++iVariants;
        if (!loaded.bOpened) return;
        // Goes on to the next state after a failed one, so loading after a failure is exercised
        // too. The counter counts states, so one variant can add up to 3.
        for (int iStateID : {1, 2, 3}) iLoaded += loaded.Load(iStateID) ? 1 : 0;
    };
    for (int e = 0; e < asEntries.GetNumItems(); ++e)
    {
        const KRString sEntry = asEntries[e];
        const std::string name = U(sEntry);
        // Entries of the database folder, named inside it as the writer
        // names them.
        const std::string folder = "Database001/";
        if (name.compare(0, folder.size(), folder) != 0) continue;
        std::string entry = name.substr(folder.size());
        std::replace(entry.begin(), entry.end(), '/', '\\');
        // Declared outside the inner block because its bytes are used after the archive has been
        // closed.
        KRFxZipRawData raw;
        {
            KRFxAccess access;
            ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
            ASSERT_TRUE(access.ReadDataRaw(sEntry, &raw));
            EXPECT_TRUE(access.Close());
        }
        // The length is passed explicitly because binary entries may contain zero bytes.
        const std::string original(static_cast<const char*>(raw.DataPtr()), raw.NumBytes());
        // The size test comes first because the subtraction is unsigned and would wrap for a name
        // shorter than four characters.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
        {
            // Each number of the document in turn.
            size_t uiWord = 0;
            for (size_t at = 0; at < original.size(); ++at)
            {
                // Stops at the first digit of a run, so 12 is replaced once as a whole. A sign or
                // a decimal point is not part of the run: 0.25 counts as two numbers. The casts
                // are needed because isdigit is undefined for negative char values.
                if (!std::isdigit(static_cast<unsigned char>(original[at])) ||
                    (at > 0 && std::isdigit(static_cast<unsigned char>(original[at - 1]))))
                    continue;
                size_t end = at;
                while (end < original.size() && std::isdigit(static_cast<unsigned char>(original[end]))) ++end;
                std::string bytes = original;
                // Works on a fresh copy, so exactly one number differs per variant. The text may
                // grow or shrink, which is why the scan runs over the original and not over the
                // changed copy.
                bytes.replace(at, end - at, std::to_string(aiHostile[uiWord++ % 4]));
                loadVariant(entry, bytes);
            }
            continue;
        }
        // Steps over whole words and leaves a shorter tail alone: an entry of 10 bytes is changed
        // at offsets 0 and 4. The value sequence restarts with -1 at offset 16.
        for (size_t at = 0, uiWord = 0; at + 4 <= original.size(); at += 4, ++uiWord)
        {
            const int32_t iValue = aiHostile[uiWord % 4];
            std::string bytes = original;
            bytes.replace(at, 4, std::string(reinterpret_cast<const char*>(&iValue), 4));
            loadVariant(entry, bytes);
        }
    }
    // Guards against a walk that found no entries, for instance if the folder name no longer
    // matched; the test would then pass without having loaded anything.
    EXPECT_GT(iVariants, 0);
    EXPECT_GT(iLoaded, 0) << "some replaced values are harmless";
}

namespace {

// Copies the flat node list of the part's elements, in the part's own numbering. The part must
// have elements; the caller asserts that first.
std::vector<int> KRFxGeoConnects(const KRDataFEMPart& part)
{
    const KRIntArray& aiNodes = part.GetElements()->GetElementNodes();
    return std::vector<int>(aiNodes.GetDataPtr(), aiNodes.GetDataPtr() + aiNodes.GetNumItems());
}

// For each node of the part, gives its index in the node block. The part must have nodes; the
// caller asserts that first.
std::vector<int> KRFxGeoSources(const KRDataFEMPart& part)
{
    const KRIntArray& aiSources = *part.GetNodes()->GetSourceIndexArray();
    return std::vector<int>(aiSources.GetDataPtr(), aiSources.GetDataPtr() + aiSources.GetNumItems());
}

} // namespace

// An element block that a geometry lists twice: the first part copies its
// values, the last takes them over, and the block is read again for the
// next state's geometry; every part holds the same elements over the same
// nodes, with their element IDs.
TEST(KRFxGeometryLoad, BlockOfTwoPartsIsCopiedThenTakenAndReadAgain)
{
    KRFxModelSpec model;
    model.nodes = {{1, 12}};
    // Two quads with IDs 70 and 71. The first names node 9 twice, so eight connects refer to seven
    // different nodes, and neither quad lists its nodes in ascending order, which makes the two
    // numberings differ.
    model.elements = {{1, 1, {{KRFEM_QUADS, {9, 2, 3, 9, 4, 5, 11, 10}, {70, 71}}}}};
    // States 1 and 2 list block 1 twice, and state 3 lists it once, as part 2. Loading state 2
    // after state 1 shows that the block can be read again after its values were taken over.
    model.geometryStates = {{1, {{{1, 1}, {2, 1}}}}, {2, {{{1, 1}, {2, 1}}}}, {3, {{{2, 1}}}}};
    model.geometryInfos = {{{1, "First"}, {2, "Second"}}};
    model.states = {{1, "One"}, {2, "Two"}, {3, "Three"}};
    // Two element parts first on one node block number the nodes by first
    // reference (states 1 and 2); a single part in block order (state 3).
    const std::vector<int> firstReferenceConnects = {0, 1, 2, 0, 3, 4, 5, 6};
    // Traced from the connects 9, 2, 3, 9, 4, 5, 11, 10: node 9 becomes 0, 2 becomes 1, 3 becomes
    // 2, the second 9 is 0 again, and 4, 5, 11, 10 become 3 to 6.
    const std::vector<int> firstReferenceSources = {9, 2, 3, 4, 5, 11, 10};
    // The nodes used, in ascending order, are 2, 3, 4, 5, 9, 10, 11, so node 9 becomes 4, while 11
    // and 10 become 6 and 5.
    const std::vector<int> blockOrderConnects = {4, 0, 1, 4, 2, 3, 6, 5};
    const std::vector<int> blockOrderSources = {2, 3, 4, 5, 9, 10, 11};
    for (const KRFxArchiveForm& form : {KRFX_STORED, KRFX_DEFLATED})
    {
        SCOPED_TRACE(form.pszName);
        KRFxGeoLoaded loaded(KRFxModelArchive("geometry-take", form, model));
        ASSERT_TRUE(loaded.bOpened);
        for (int iStateID : {1, 2, 3})
        {
            SCOPED_TRACE(iStateID);
            ASSERT_TRUE(loaded.Load(iStateID));
            const KRDataFEMGeometry* pGeometry = loaded.Geometry(iStateID, 0);
            ASSERT_TRUE(pGeometry);
            ASSERT_EQ(KRFxGeoPartIDs(*pGeometry), (std::vector<int>{1, 2}));
            // In state 3 part 1 is known by its ID but not listed, so the checks start at position
            // 1.
            for (int p = iStateID == 3 ? 1 : 0; p < 2; ++p)
            {
                const KRDataFEMPart* pPart = pGeometry->GetPart(p);
                ASSERT_TRUE(pPart && pPart->GetElements() && pPart->GetNodes());
                const bool bBlockOrder = iStateID == 3;
                EXPECT_EQ(KRFxGeoConnects(*pPart), bBlockOrder ? blockOrderConnects : firstReferenceConnects);
                EXPECT_EQ(KRFxGeoSources(*pPart), bBlockOrder ? blockOrderSources : firstReferenceSources);
                EXPECT_EQ(pPart->GetElements()->GetElementID(1), 71);
                // Confirms that the coordinates follow the numbering. Part node 4 is block node 9
                // in block order and block node 5 by first reference, and in both cases the
                // expected x is the block index plus 10.
                EXPECT_EQ(pPart->GetNodes()->Get(4).x, bBlockOrder ? 19.0 : 15.0);
                EXPECT_EQ(pPart->GetInterfaceInfo().iElementBlockID, 1);
            }
        }
    }
}
