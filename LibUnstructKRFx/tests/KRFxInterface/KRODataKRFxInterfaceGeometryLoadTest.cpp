// Every state's geometry of a KRFx case loaded through the database: both
// geometry forms, two geometries per state, shells only, parts a state
// lacks, stored and deflated archives; and archives with any number of their
// blocks replaced by a hostile one.

#include "KRFxInterfaceTestSupport.h"
#include "LogTestSupport.h"

#include "KRODataFEMElements.h"
#include "KRODataFEMGeometry.h"
#include "KRODataFEMModel.h"
#include "KRODataFEMPart.h"
#include "KRODataKRFxInterface.h"
#include "KRODatabase.h"
#include "KRODatabaseMetaData.h"
#include "KROError.h"
#include "KROIFS.h"
#include "KROKRFxAccess.h"
#include "KROKRFxElementBlock.h"
#include "KROKRFxGeometryBlock.h"
#include "KROKRFxGeometryInfoBlock.h"
#include "KROKRFxIndexedFaceSetBlock.h"
#include "KROKRFxNodeBlock.h"
#include "KROKRFxStateInfoBlock.h"
#include "KROKRFxZipRawData.h"
#include "KRONodes.h"
#include "KROStateSpec.h"
#include "KROStringArray.h"

#include "zvlAssert.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace krfxtest;

namespace {

// A KRFx case described as data.
struct KRFxGeoArchiveSpec
{
    struct NodeBlock
    {
        int iID;
        int iCount;
        std::vector<int> ids; // empty: no IDs
    };
    struct Group
    {
        KRFEMElementType eType;
        int iCount;
        std::vector<int> connects;
    };
    struct ElementBlock
    {
        int iID;
        int iNodeBlockID;
        std::vector<Group> groups;
    };
    struct FaceSet
    {
        int iID;
        int iNodeBlockID;
        std::vector<int> connects;
        std::vector<int> starts;
    };
    struct State
    {
        int iID;
        // Per geometry index, the parts.
        std::vector<std::vector<KRFxGeometryPart>> geometries;
    };

    std::vector<NodeBlock> nodes;
    std::vector<ElementBlock> elements;
    std::vector<FaceSet> faceSets;
    int iGeometryCount = 1;
    std::vector<State> geometryStates;
    // Part IDs per geometry index of the GeometryInfo block; without it the
    // Geometry block describes the geometry in its older form (one geometry
    // per state, parts listed under the state).
    std::vector<std::vector<int>> infoPartIDs;
    std::vector<int> states;
    bool bDeflated = false;
};

KRFxGeometryPart KRFxGeoPart(int iPartID, int iBlockID, KRFxBlockType eType = KRFX_BLOCK_ELEMENTS)
{
    KRFxGeometryPart part;
    part.partID = iPartID;
    part.blockID = iBlockID;
    part.blockType = eType;
    return part;
}

void WriteKRFxGeoBlocks(KRFxDatabase& db, const KRFxGeoArchiveSpec& spec)
{
    for (const auto& n : spec.nodes)
    {
        std::vector<float> coords;
        for (int i = 0; i < n.iCount; ++i)
            for (float f : {static_cast<float>(i), 1.0f, 2.0f}) coords.push_back(f);
        zvl::ref<KRFxNodeBlock> block = new KRFxNodeBlock(&db, n.iID);
        if (n.iCount > 0) block->SetNodes(coords.data(), n.iCount, n.ids.empty() ? nullptr : n.ids.data());
        ASSERT_TRUE(block->WriteBlock());
    }
    for (const auto& e : spec.elements)
    {
        zvl::ref<KRFxElementBlock> block = new KRFxElementBlock(&db, e.iID);
        block->SetNodeBlockID(e.iNodeBlockID);
        for (const auto& g : e.groups)
        {
            auto* pGroup = new KRFxElementBlockGroup;
            pGroup->elementType = g.eType;
            pGroup->iNumElements = g.iCount;
            for (int v : g.connects) pGroup->aiConnects.AddGrow(v);
            block->AddElementGroup(pGroup);
        }
        ASSERT_TRUE(block->WriteBlock());
    }
    for (const auto& f : spec.faceSets)
    {
        zvl::ref<KRFxIndexedFaceSetBlock> block = new KRFxIndexedFaceSetBlock(&db, f.iID);
        block->SetNodeBlockID(f.iNodeBlockID);
        block->SetConnects(f.connects.data(), static_cast<int>(f.connects.size()));
        block->SetPolygonStart(f.starts.data(), static_cast<int>(f.starts.size()));
        ASSERT_TRUE(block->WriteBlock());
    }
    if (spec.infoPartIDs.empty())
    {
        // The older form, written as its documents hold it.
        zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
        zvl::XmlElement* pRoot = doc->createRootElement(zvl::String("Geometry"), 1,
                                                        zvl::String(zvl::XmlDocument::formatNamespaceUri()));
        for (const auto& s : spec.geometryStates)
        {
            zvl::XmlElement* pState = pRoot->addChildElement(zvl::String("State"), zvl::String());
            pState->setAttributeInt(zvl::String("ID"), s.iID);
            for (const KRFxGeometryPart& part : s.geometries.at(0))
            {
                zvl::XmlElement* pPart = pState->addChildElement(
                    zvl::String(KRFxDatabase::GetBlockElementName(part.blockType)), zvl::String());
                pPart->setAttributeInt(zvl::String("BlockID"), part.blockID);
                pPart->setAttributeInt(zvl::String("PartID"), part.partID);
            }
        }
        ASSERT_TRUE(db.WriteBlock(K("Geometry"), 1, K("Geometry\\Geometry0001.xml"), *doc, true));
    }
    else
    {
        zvl::ref<KRFxGeometryBlock> geometry = new KRFxGeometryBlock(&db, 1);
        geometry->SetGeometryCountPerState(spec.iGeometryCount);
        for (const auto& s : spec.geometryStates)
        {
            auto* pState = new KRFxGeometryState(s.iID, spec.iGeometryCount);
            for (size_t g = 0; g < s.geometries.size(); ++g)
                pState->SetGeometryParts(static_cast<int>(g), s.geometries[g]);
            geometry->AddState(pState);
        }
        ASSERT_TRUE(geometry->WriteBlock());
        zvl::ref<KRFxGeometryInfoBlock> infos = new KRFxGeometryInfoBlock(&db, 1);
        infos->SetGeometryCountPerState(static_cast<int>(spec.infoPartIDs.size()));
        for (size_t g = 0; g < spec.infoPartIDs.size(); ++g)
        {
            KRFxGeometryInfo info;
            for (int id : spec.infoPartIDs[g]) info.AddPartInfo(id, -1, K("Part " + std::to_string(id)), false);
            infos->SetGeometryInfo(static_cast<int>(g), info);
        }
        ASSERT_TRUE(infos->WriteBlock());
    }
    zvl::ref<KRFxStateInfoBlock> states = new KRFxStateInfoBlock(&db, 1);
    for (int id : spec.states)
    {
        auto* pInfo = new KRFxStateInfo;
        pInfo->id = id;
        pInfo->name = K("State " + std::to_string(id));
        states->AddStateInfo(pInfo);
    }
    ASSERT_TRUE(states->WriteBlock());
}

// The archive, with an optional change to one entry before it is closed.
void WriteKRFxGeoArchive(const std::string& path, const KRFxGeoArchiveSpec& spec,
                         const std::function<void(KRFxAccess&)>& change = nullptr)
{
    KRFxAccess access;
    access.SetArchiveParameters(spec.bDeflated ? -1 : 0, 7, 65536, 65536);
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_CREATE));
    ASSERT_TRUE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(K("Test"), nullptr)));
    {
        KRFxDatabase db(&access);
        ASSERT_TRUE(db.Create(K("Model"), 1, K(""), KRFEM_SIMULATION_STRUCTURAL, KRFEM_SOLUTION_STATIC, K("")));
        WriteKRFxGeoBlocks(db, spec);
        ASSERT_TRUE(db.WriteTOC());
    }
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = doc->createRootElement(zvl::String("Case"), 1, zvl::String("ns"));
    pRoot->setAttributeString(zvl::String("Folder"), zvl::String("Case001"));
    pRoot->setAttributeInt(zvl::String("DatabaseID"), 1);
    ASSERT_TRUE(access.AddCase(doc.p(), false));
    if (change) change(access);
    ASSERT_TRUE(access.Close());
}

// A database over the archive, open with its meta data.
struct KRFxGeoLoaded
{
    explicit KRFxGeoLoaded(const std::string& path, bool bShellsOnly = false)
        : pInterface(new KRDataKRFxInterface), database(new KRDatabase(pInterface))
    {
        pInterface->SetReadShellsOnlyFlag(bShellsOnly);
        database->SetID(1);
        KRStringArray asFiles;
        asFiles.AddGrow(K(path));
        database->SetFilenames(asFiles);
        bOpened = database->Open(nullptr, &error);
    }
    bool Load(int iStateID) { return database->AddState(iStateID, KRStateSpec(), false, nullptr, &error); }
    const KRDataFEMGeometry* Geometry(int iStateID, int iIndex)
    {
        const KRDataFEMModel* pModel = database->GetFEMModel(iStateID, iIndex);
        return pModel ? pModel->GetGeometry() : nullptr;
    }

    KRDataKRFxInterface* pInterface;
    zvl::ref<KRDatabase> database;
    KRError error;
    bool bOpened = false;
};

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
KRFxGeoArchiveSpec KRFxGeoTwoGeometries()
{
    KRFxGeoArchiveSpec spec;
    spec.nodes = {{1, 12, {}}, {2, 4, {}}, {3, 3, {}}};
    spec.elements = {{1, 1, {{KRFEM_HEXAHEDRONS, 1, {0, 1, 2, 3, 4, 5, 6, 7}}}},
                     {2, 1, {{KRFEM_QUADS, 1, {4, 5, 10, 11}}}},
                     {3, 3, {{KRFEM_TRIANGLES, 1, {2, 1, 0}}}}};
    spec.faceSets = {{1, 2, {3, 1, 2}, {0}}};
    spec.iGeometryCount = 2;
    const std::vector<KRFxGeometryPart> full = {KRFxGeoPart(1, 1), KRFxGeoPart(2, 2),
                                                KRFxGeoPart(3, 1, KRFX_BLOCK_INDEXED_FACE_SET)};
    const std::vector<KRFxGeometryPart> lacking = {KRFxGeoPart(3, 1, KRFX_BLOCK_INDEXED_FACE_SET),
                                                   KRFxGeoPart(1, 1)};
    spec.geometryStates = {{1, {full, {KRFxGeoPart(7, 3)}}},
                           {2, {lacking, {KRFxGeoPart(7, 3)}}},
                           {3, {full, {KRFxGeoPart(7, 3)}}}};
    spec.infoPartIDs = {{1, 2, 3}, {7}};
    spec.states = {1, 2, 3};
    return spec;
}

} // namespace

TEST(KRFxGeometryLoad, EveryStateLoadsBothGeometriesStoredAndDeflated)
{
    for (const bool bDeflated : {false, true})
    {
        SCOPED_TRACE(bDeflated ? "deflated" : "stored");
        KRFxGeoArchiveSpec spec = KRFxGeoTwoGeometries();
        spec.bDeflated = bDeflated;
        const std::string path = TempPath(bDeflated ? "geometry-load-deflated.krfx" : "geometry-load-stored.krfx");
        WriteKRFxGeoArchive(path, spec);
        KRFxGeoLoaded loaded(path);
        ASSERT_TRUE(loaded.bOpened);
        for (int iStateID : {1, 2, 3})
        {
            SCOPED_TRACE(iStateID);
            ASSERT_TRUE(loaded.Load(iStateID));
            const KRDataFEMGeometry* pFirst = loaded.Geometry(iStateID, 0);
            const KRDataFEMGeometry* pSecond = loaded.Geometry(iStateID, 1);
            ASSERT_TRUE(pFirst && pSecond);
            ASSERT_EQ(KRFxGeoPartIDs(*pFirst), (std::vector<int>{1, 2, 3}));
            EXPECT_EQ(KRFxGeoPartIDs(*pSecond), (std::vector<int>{7}));
            const KRDataFEMPart* pHexes = pFirst->GetPart(0);
            ASSERT_NE(pHexes->GetElements(), nullptr);
            EXPECT_EQ(pHexes->GetElements()->GetNumElements(), 1);
            EXPECT_EQ(pHexes->GetNodes()->GetNumNodes(), 8);
            EXPECT_EQ(pHexes->GetInterfaceInfo().iElementBlockID, 1);
            const KRDataFEMPart* pFaces = pFirst->GetPart(2);
            ASSERT_NE(pFaces->GetIFS(), nullptr);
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
                EXPECT_EQ(pQuad->GetNodes()->GetSourceIndex(3), 11);
            }
        }
    }
}

TEST(KRFxGeometryLoad, OlderGeometryFormServesEveryStateFromItsOneState)
{
    KRFxGeoArchiveSpec spec;
    spec.nodes = {{1, 8, {}}};
    spec.elements = {{1, 1, {{KRFEM_HEXAHEDRONS, 1, {0, 1, 2, 3, 4, 5, 6, 7}}}},
                     {2, 1, {{KRFEM_BEAMS, 2, {7, 6, 6, 5}}}}};
    spec.geometryStates = {{1, {{KRFxGeoPart(4, 1), KRFxGeoPart(9, 2)}}}};
    spec.states = {1, 2};
    const std::string path = TempPath("geometry-load-older.krfx");
    WriteKRFxGeoArchive(path, spec);
    KRFxGeoLoaded loaded(path);
    ASSERT_TRUE(loaded.bOpened);
    for (int iStateID : {1, 2})
    {
        ASSERT_TRUE(loaded.Load(iStateID)) << iStateID;
        const KRDataFEMGeometry* pGeometry = loaded.Geometry(iStateID, 0);
        ASSERT_NE(pGeometry, nullptr);
        ASSERT_EQ(KRFxGeoPartIDs(*pGeometry), (std::vector<int>{4, 9}));
        EXPECT_EQ(pGeometry->GetTotalNumElements(), 3);
        // The beams share node block 1 with the hexahedron: their nodes are
        // numbered as first referenced.
        const KRNodes* pBeamNodes = pGeometry->GetPart(1)->GetNodes();
        ASSERT_NE(pBeamNodes, nullptr);
        EXPECT_EQ(pBeamNodes->GetSourceIndex(0), 7);
        EXPECT_EQ(pBeamNodes->GetSourceIndex(2), 5);
    }
}

TEST(KRFxGeometryLoad, NegativePartIDsTakeTheirPositionsNumber)
{
    KRFxGeoArchiveSpec spec = KRFxGeoTwoGeometries();
    spec.geometryStates[0].geometries[0] = {KRFxGeoPart(-1, 1), KRFxGeoPart(-5, 2),
                                            KRFxGeoPart(-1, 1, KRFX_BLOCK_INDEXED_FACE_SET)};
    const std::string path = TempPath("geometry-load-negative-ids.krfx");
    WriteKRFxGeoArchive(path, spec);
    KRFxGeoLoaded loaded(path);
    ASSERT_TRUE(loaded.bOpened);
    ASSERT_TRUE(loaded.Load(1));
    ASSERT_NE(loaded.Geometry(1, 0), nullptr);
    EXPECT_EQ(KRFxGeoPartIDs(*loaded.Geometry(1, 0)), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(loaded.Geometry(1, 0)->GetPart(1)->GetInterfaceInfo().iElementBlockID, 2);
}

TEST(KRFxGeometryLoad, ShellsOnlyDropsVolumeElements)
{
    const std::string path = TempPath("geometry-load-shells.krfx");
    WriteKRFxGeoArchive(path, KRFxGeoTwoGeometries());
    KRFxGeoLoaded loaded(path, true);
    ASSERT_TRUE(loaded.bOpened);
    ASSERT_TRUE(loaded.Load(1));
    const KRDataFEMGeometry* pGeometry = loaded.Geometry(1, 0);
    ASSERT_NE(pGeometry, nullptr);
    ASSERT_EQ(KRFxGeoPartIDs(*pGeometry), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(pGeometry->GetPart(0)->GetElements(), nullptr);
    ASSERT_NE(pGeometry->GetPart(1)->GetElements(), nullptr);
    EXPECT_EQ(pGeometry->GetPart(1)->GetElements()->GetNumElements(), 1);
}

TEST(KRFxGeometryLoad, RefusesWhatTheGeometryCannotHold)
{
    struct Case
    {
        const char* pszName;
        std::function<void(KRFxGeoArchiveSpec&)> change;
        KRError::ErrorCode eCode;
        std::string message;
    };
    const std::vector<Case> cases = {
        // Mended: the second part with one ID was dropped while the load
        // succeeded.
        {"repeated part id",
         [](KRFxGeoArchiveSpec& s) {
             s.geometryStates[0].geometries[0] = {KRFxGeoPart(1, 1), KRFxGeoPart(1, 2),
                                                  KRFxGeoPart(3, 1, KRFX_BLOCK_INDEXED_FACE_SET)};
         },
         KRError::KR_ERR_MISSING_DATA, "Part id 1 is given to more than one part of the geometry."},
        {"negative id repeating a position",
         [](KRFxGeoArchiveSpec& s) {
             s.geometryStates[0].geometries[0] = {KRFxGeoPart(2, 1), KRFxGeoPart(-1, 2),
                                                  KRFxGeoPart(3, 1, KRFX_BLOCK_INDEXED_FACE_SET)};
         },
         KRError::KR_ERR_MISSING_DATA, "Part id 2 is given to more than one part of the geometry."},
        {"missing element block",
         [](KRFxGeoArchiveSpec& s) { s.geometryStates[0].geometries[0][1].blockID = 9; },
         KRError::KR_ERR_MISSING_DATA,
         "The geometry part (Idx 1, ID 2) refers to an element block with ID 9 which does not exist. (DB ID 1)"},
        {"missing face set block",
         [](KRFxGeoArchiveSpec& s) { s.geometryStates[0].geometries[0][2].blockID = 5; },
         KRError::KR_ERR_MISSING_DATA,
         "The geometry part (Idx 2, ID 3) refers to an IFS block with ID 5 which does not exist. (DB ID 1)"},
        {"element index past the nodes",
         [](KRFxGeoArchiveSpec& s) { s.elements[1].groups[0].connects[3] = 12; },
         KRError::KR_ERR_MISSING_DATA,
         "Node block (block ID 1) referenced by element block (block ID 2) does not contain node Idx 12. (DB ID 1)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        KRFxGeoArchiveSpec spec = KRFxGeoTwoGeometries();
        c.change(spec);
        const std::string path = TempPath("geometry-load-refused.krfx");
        WriteKRFxGeoArchive(path, spec);
        KRFxGeoLoaded loaded(path);
        ASSERT_TRUE(loaded.bOpened);
        logtest::CaptureAllLevels log("qln.zvl.unstruct.krfx");
        EXPECT_FALSE(loaded.Load(1));
        EXPECT_EQ(loaded.error.GetError(), c.eCode);
        bool bFound = false;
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
    KRFxGeoArchiveSpec spec = KRFxGeoTwoGeometries();
    spec.nodes[0].ids = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    const std::string path = TempPath("geometry-hostile.krfx");
    WriteKRFxGeoArchive(path, spec);
    KRStringArray asEntries;
    {
        KRFxAccess access;
        ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
        ASSERT_TRUE(access.FindFiles(K(""), true, &asEntries));
        access.Close();
    }
    ContinueOnAssert continueOnAssert;
    logtest::CaptureAllLevels quietDatabase("qln.zvl.unstruct");
    logtest::CaptureAllLevels quietInterface("qln.zvl.unstruct.krfx");
    logtest::CaptureAllLevels quietBase("qln.zvl");
    const int32_t aiHostile[] = {-1, 0x7fffffff, 3, 0x40000000};
    const std::string hostilePath = TempPath("geometry-hostile-word.krfx");
    int iVariants = 0;
    int iLoaded = 0;
    const auto loadVariant = [&](const KRString& sEntry, const std::string& bytes) {
        WriteKRFxGeoArchive(hostilePath, spec, [&](KRFxAccess& access) {
            ASSERT_TRUE(access.WriteDataRaw(sEntry, bytes.data(), static_cast<unsigned int>(bytes.size()), true));
        });
        KRFxGeoLoaded loaded(hostilePath);
        ++iVariants;
        if (!loaded.bOpened) return;
        for (int iStateID : {1, 2, 3}) iLoaded += loaded.Load(iStateID) ? 1 : 0;
    };
    for (int e = 0; e < asEntries.GetNumItems(); ++e)
    {
        const KRString sEntry = asEntries[e];
        const std::string name = U(sEntry);
        if (name.find("Database") != 0) continue;
        KRFxZipRawData raw;
        {
            KRFxAccess access;
            ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
            ASSERT_TRUE(access.ReadDataRaw(sEntry, &raw));
            access.Close();
        }
        const std::string original(static_cast<const char*>(raw.DataPtr()), raw.NumBytes());
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
        {
            // Each number of the document in turn.
            size_t uiWord = 0;
            for (size_t at = 0; at < original.size(); ++at)
            {
                if (!std::isdigit(static_cast<unsigned char>(original[at])) ||
                    (at > 0 && std::isdigit(static_cast<unsigned char>(original[at - 1]))))
                    continue;
                size_t end = at;
                while (end < original.size() && std::isdigit(static_cast<unsigned char>(original[end]))) ++end;
                std::string bytes = original;
                bytes.replace(at, end - at, std::to_string(aiHostile[uiWord++ % 4]));
                loadVariant(sEntry, bytes);
            }
            continue;
        }
        for (size_t at = 0, uiWord = 0; at + 4 <= original.size(); at += 4, ++uiWord)
        {
            const int32_t iValue = aiHostile[uiWord % 4];
            std::string bytes = original;
            bytes.replace(at, 4, std::string(reinterpret_cast<const char*>(&iValue), 4));
            loadVariant(sEntry, bytes);
        }
    }
    EXPECT_GT(iVariants, 0);
    EXPECT_GT(iLoaded, 0) << "some replaced values are harmless";
}
