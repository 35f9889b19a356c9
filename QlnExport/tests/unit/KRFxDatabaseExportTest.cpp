// The whole-database writer's driver: the archive's main document and its
// one full-database case, the state list with its groups, shared geometry,
// parts without elements, the states it loads and unloads, the console
// lines, and every way an export fails (no file is left behind).

#include "ExportTestSupport.h"

#include "../../../testsupport/AssertTestSupport.h"

#include "KRFxDatabaseExport/KROKRFxDbExpResultBlocksToExport.h"

#include "zvlXmlDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <set>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace exptest;

namespace {

// Exports the states with the spec; the printed lines in *pPrinted.
bool ExportStates(KRFxDatabaseExport& writer, KRDatabase& database, const std::vector<int>& states,
                  const KRStateSpec& spec, const std::string& path, std::string* pPrinted = nullptr)
{
    bool bWritten = false;
    const std::string printed = Printed([&] { bWritten = writer.Export(IDs(states), spec, &database, K(path)); });
    if (pPrinted) *pPrinted = printed;
    return bWritten;
}

TEST(KRFxDatabaseExport, WritesOneDatabaseAndOneFullDatabaseCase)
{
    zvl::ref<KRDatabase> database = OpenKRF(SourceFile("driver-case"));
    const std::string path = TempPath("driver-case.krfx");
    KRFxDatabaseExport writer;
    writer.GetExportSettings()->m_sExportApplication = K("Exporter 7");
    AllResults all(*database->GetMetaData());
    ASSERT_TRUE(ExportStates(writer, *database, {1}, all.spec, path));

    WrittenArchive archive(path);
    ASSERT_TRUE(archive.IsOpen());
    int iNumCases = 0, iNumDatabases = 0;
    ASSERT_TRUE(archive.Access().GetNumCases(&iNumCases));
    ASSERT_TRUE(archive.Access().GetNumDatabases(&iNumDatabases));
    EXPECT_EQ(1, iNumCases);
    EXPECT_EQ(1, iNumDatabases);
    KRFxInfoCase info;
    ASSERT_TRUE(archive.Access().GetCase(0, &info));
    EXPECT_EQ(1, info.m_iID);
    EXPECT_EQ("Database 1", U(info.m_sName));
    EXPECT_EQ("Case001", U(info.m_sFolder));
    EXPECT_EQ(1, info.m_iDatabaseID);
    EXPECT_TRUE(info.m_bFullDatabase);
    EXPECT_EQ(1, archive.Database().GetID());
    bool bDisplayModelOnly = true;
    ASSERT_TRUE(archive.Access().IsDisplayModelOnly(&bDisplayModelOnly));
    EXPECT_FALSE(bDisplayModelOnly);
    EXPECT_NE(std::string::npos, krfxtest::ReadText(archive.Access(), "KRF.xml").find("Exporter 7"));
}

TEST(KRFxDatabaseExport, GroupsOfListedStatesAreAppendedAndExportedLast)
{
    zvl::ref<KRDatabase> database = OpenKRF(SourceFile("driver-groups"));
    const std::string path = TempPath("driver-groups.krfx");
    KRFxDatabaseExport writer;
    AllResults all(*database->GetMetaData());
    std::string printed;
    ASSERT_TRUE(ExportStates(writer, *database, {2, 1}, all.spec, path, &printed));
    // Part 1 is a face set and gets no blocks; the group shares the geometry
    // of state 1 and prints no part and no result.
    EXPECT_EQ(0u, printed.find("Exporting state (ID 2) : 1 out of 3\n\tWriting part 2 out of 3\n"
                               "\tWriting scalar Temperature [N]\n\tWriting scalar Temperature [N]\n"
                               "\tWriting scalar Pressure [E]\n\tWriting scalar Strain [EN]\n"
                               "\tWriting scalar Flux [EF]\n\tWriting vector Velocity [N]\n"
                               "\tWriting displacement Displacement [N]\n\tWriting part 3 out of 3\n"))
        << printed;
    EXPECT_NE(std::string::npos, printed.find("Exporting state (ID 1) : 2 out of 3\n\tWriting scalar")) << printed;
    const std::string groupLine = "Exporting state 3 out of 3 [this is a state group without results] \n";
    ASSERT_GE(printed.size(), groupLine.size());
    EXPECT_EQ(printed.size() - groupLine.size(), printed.find(groupLine)) << printed;

    WrittenArchive archive(path);
    KRFxStateInfoBlock* pStates = archive.Block<KRFxStateInfoBlock>(KRFX_BLOCK_STATE_INFO, 1);
    ASSERT_TRUE(pStates);
    ASSERT_EQ(3, pStates->GetNumStates());
    const int aiIDs[] = {2, 1, 10};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(aiIDs[i], pStates->GetStateInfo(i)->id);
    EXPECT_EQ(10, pStates->GetStateInfo(0)->parentID);
    EXPECT_TRUE(pStates->GetStateInfo(2)->group);
    EXPECT_EQ("Loads", U(pStates->GetStateInfo(2)->name));
    EXPECT_EQ(5.0f, pStates->GetStateInfo(2)->refValue);
    EXPECT_EQ(KRFEM_REFERENCE_FREQUENCY, pStates->GetStateInfo(2)->refType);
    EXPECT_FALSE(pStates->GetStateInfo(0)->polygonModel);
    // The group has geometry and no value block.
    KRFxResultBlock* pScalar = archive.Block<KRFxResultBlock>(KRFX_BLOCK_RESULTS, 1);
    ASSERT_TRUE(pScalar);
    EXPECT_EQ((std::vector<int>{2, 1}), krftest::ValuesOf(pScalar->GetStateIDs()));
    EXPECT_EQ(2, pScalar->GetNumStates());
    EXPECT_EQ(3u, PartReferences(archive).size());
}

TEST(KRFxDatabaseExport, PartsOfASharedGeometryAreWrittenOnce)
{
    zvl::ref<KRDatabase> database = OpenKRF(SourceFile("driver-shared"));
    const std::string path = TempPath("driver-shared.krfx");
    KRFxDatabaseExport writer;
    AllResults all(*database->GetMetaData());
    std::string printed;
    ASSERT_TRUE(ExportStates(writer, *database, {1, 2, 3}, all.spec, path, &printed));
    // States 1 and 2 share geometry 1; state 3 has a geometry of its own.
    const size_t second = printed.find("Exporting state (ID 2)");
    const size_t third = printed.find("Exporting state (ID 3)");
    ASSERT_TRUE(second != std::string::npos && third != std::string::npos);
    EXPECT_EQ(std::string::npos, printed.substr(second, third - second).find("Writing part"));

    WrittenArchive archive(path);
    const auto references = PartReferences(archive);
    // Block IDs advance for reused parts too; the face-set part has none.
    using Refs = std::vector<std::pair<int, int>>;
    EXPECT_EQ((Refs{{1, 1}, {2, 2}}), references.at(1));
    EXPECT_EQ((Refs{{1, 1}, {2, 2}}), references.at(2));
    EXPECT_EQ((Refs{{1, 5}}), references.at(3));
    EXPECT_EQ((std::vector<int>{1, 2, 5}), archive.BlockIDs(KRFX_BLOCK_ELEMENTS));
    EXPECT_EQ((std::vector<int>{1, 2, 5}), archive.BlockIDs(KRFX_BLOCK_NODES));
    // The archive itself holds the entries of those blocks once each: a
    // reused part adds no entry that the table of contents leaves out.
    KRStringArray names;
    ASSERT_TRUE(archive.Access().FindFiles(KRString(), true, &names));
    std::map<std::string, int> blockDocuments; // block file name -> its XML entries
    std::set<std::string> blocksWithData;
    std::string listed;
    for (int i = 0; i < names.GetNumItems(); ++i)
    {
        const std::string name = U(names.Get(i));
        listed += name + "\n";
        const size_t slash = name.find_last_of("/\\");
        const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
        if (file.compare(0, 5, "Nodes") != 0 && file.compare(0, 8, "Elements") != 0) continue;
        const std::string block = file.substr(0, file.find_first_of("-."));
        if (file == block + ".xml")
            ++blockDocuments[block];
        else
            blocksWithData.insert(block);
    }
    const std::map<std::string, int> expectedDocuments = {{"Elements0001", 1}, {"Elements0002", 1},
                                                          {"Elements0005", 1}, {"Nodes0001", 1},
                                                          {"Nodes0002", 1},    {"Nodes0005", 1}};
    EXPECT_EQ(expectedDocuments, blockDocuments) << listed;
    EXPECT_EQ((std::set<std::string>{"Elements0001", "Elements0002", "Elements0005", "Nodes0001", "Nodes0002",
                                     "Nodes0005"}),
              blocksWithData)
        << listed;
    // The face-set part's info left the geometry info.
    KRFxGeometryInfoBlock* pInfo = archive.Block<KRFxGeometryInfoBlock>(KRFX_BLOCK_GEOMETRY_INFO, 1);
    ASSERT_TRUE(pInfo);
    ASSERT_EQ(1, pInfo->GetGeometryCountPerState());
    const KRFxGeometryInfo geometry = pInfo->GetGeometryInfo(0);
    ASSERT_EQ(2, geometry.GetNumPartInfos());
    EXPECT_EQ(1, geometry.GetPartInfo(0).GetID());
    EXPECT_EQ(2, geometry.GetPartInfo(1).GetID());
}

TEST(KRFxDatabaseExport, StatesTheCallerLoadedStayLoadedAndTheOthersGo)
{
    zvl::ref<KRDatabase> database = OpenKRF(SourceFile("driver-loaded"));
    KRStateSpec none;
    KRError error;
    ASSERT_TRUE(database->AddState(2, none, false, nullptr, &error));
    KRFxDatabaseExport writer;
    std::string printed;
    bool bWritten = false;
    printed = Printed([&] { bWritten = writer.Export(database.p(), K(TempPath("driver-loaded.krfx"))); });
    ASSERT_TRUE(bWritten);
    EXPECT_EQ(std::vector<int>{2}, LoadedStateIDs(*database));
    // The whole database: every state that is no group, then the group.
    EXPECT_NE(std::string::npos, printed.find("Exporting state (ID 3) : 3 out of 4\n"));
    EXPECT_NE(std::string::npos, printed.find("Exporting state 4 out of 4 [this is a state group without results] \n"));
}

TEST(KRFxDatabaseExport, AKindNotRequestedGetsNoResultBlock)
{
    zvl::ref<KRDatabase> database = OpenKRF(SourceFile("driver-nullscalars"));
    AllResults all(*database->GetMetaData());
    KRStateSpec spec = all.spec;
    spec.m_paScalarResultIDs = nullptr;
    spec.m_paiTransformationIDs = nullptr;
    KRFxDatabaseExport writer;
    const std::string path = TempPath("driver-nullscalars.krfx");
    ASSERT_TRUE(ExportStates(writer, *database, {1}, spec, path));
    WrittenArchive archive(path);
    std::vector<int> types;
    for (int iID : archive.BlockIDs(KRFX_BLOCK_RESULTS))
        types.push_back(archive.Block<KRFxResultBlock>(KRFX_BLOCK_RESULTS, iID)->GetResultType());
    EXPECT_EQ((std::vector<int>{KRFEM_RESTYPE_VECTOR, KRFEM_RESTYPE_DISPLACEMENT}), types);
    // A transformation list that is not given selects every transformation
    // for a block, but no state loads one, so the block has no state entry.
    ASSERT_EQ(1u, archive.BlockIDs(KRFX_BLOCK_TRANSFORMATION_RESULTS).size());
    EXPECT_EQ(0, archive.Block<KRFxTransformationResultsBlock>(KRFX_BLOCK_TRANSFORMATION_RESULTS, 1)->GetNumStates());
}

// Base results: a result that is not derived, and a derived one that is the
// base of another; a derived one nothing derives from is left out.
TEST(KRFxDatabaseExport, BaseResultsAreTheUnderivedAndTheBasesOfOthers)
{
    zvl::ref<KRDatabaseMetaData> meta(new KRDatabaseMetaData);
    const auto add = [](KRDataResultInfoINPArray& list, int iID, KRFEMResultType eType, int iBase,
                        KRFEMResultType eBaseType, std::vector<int> sections) {
        KRDataResultInfo* pInfo = new KRDataResultInfo;
        pInfo->SetID(iID);
        pInfo->SetResultType(eType);
        pInfo->SetBaseResultID(iBase);
        pInfo->SetBaseResultType(eBaseType);
        pInfo->SetResultSectionIDs(IDs(sections));
        list.Add(pInfo);
    };
    add(meta->GetVectors(), 1, KRFEM_RESTYPE_VECTOR, -1, KRFEM_RESTYPE_NONE, {});
    // Vector 2 is derived from tensor 9 and the base of scalar 5.
    add(meta->GetVectors(), 2, KRFEM_RESTYPE_VECTOR, 9, KRFEM_RESTYPE_TENSOR, {3, 4});
    add(meta->GetVectors(), 3, KRFEM_RESTYPE_VECTOR, 9, KRFEM_RESTYPE_TENSOR, {});
    add(meta->GetScalars(), 5, KRFEM_RESTYPE_SCALAR, 2, KRFEM_RESTYPE_VECTOR, {});
    // Scalar 6 names base 1 of another type than vector 1's: 1 stays a base
    // anyway (it is not derived), and 6 is no base.
    add(meta->GetScalars(), 6, KRFEM_RESTYPE_SCALAR, 3, KRFEM_RESTYPE_SCALAR, {});
    KRResultIDArray ids;
    KRFxDatabaseExport::GetAllBaseResultIDs(meta.p(), &meta->GetVectors(), &ids);
    ASSERT_EQ(3, ids.GetNumItems());
    EXPECT_EQ(KRResultID(1, -1), ids.Get(0));
    EXPECT_EQ(KRResultID(2, 3), ids.Get(1));
    EXPECT_EQ(KRResultID(2, 4), ids.Get(2));
    KRFxDatabaseExport::GetAllBaseResultIDs(meta.p(), &meta->GetScalars(), &ids);
    EXPECT_EQ(0, ids.GetNumItems());
    EXPECT_FALSE(KRFxDatabaseExport::IsBaseResult(meta->GetVectors().GetAt(2), meta.p()));
    EXPECT_TRUE(KRFxDatabaseExport::IsBaseResult(meta->GetVectors().GetAt(1), meta.p()));
}

TEST(KRFxDatabaseExport, RemovesTheResultsAStateDoesNotList)
{
    KRIntArray ids = IDs({4, 1, 7, 1});
    const KRIntArray inState = IDs({1, 7});
    KRFxDatabaseExport::RemoveResultIDsNotInState(&ids, &inState);
    EXPECT_EQ((std::vector<int>{1, 7, 1}), krftest::ValuesOf(ids));
    // No list in the state: every result exists there.
    KRFxDatabaseExport::RemoveResultIDsNotInState(&ids, nullptr);
    EXPECT_EQ(3, ids.GetNumItems());
    KRResultIDArray results;
    results.AddGrow(KRResultID(7, 2));
    results.AddGrow(KRResultID(3, 2));
    KRFxDatabaseExport::RemoveResultIDsNotInState(&results, &inState);
    ASSERT_EQ(1, results.GetNumItems());
    EXPECT_EQ(KRResultID(7, 2), results.Get(0));
}

// ---- Failures ------------------------------------------------------------------

TEST(KRFxDatabaseExport, RefusesAFileItCannotCreate)
{
    zvl::ref<KRDatabase> database = OpenKRF(SourceFile("driver-nofolder"));
    KRFxDatabaseExport writer;
    krfxtest::Messages messages;
    EXPECT_FALSE(writer.Export(database.p(), K(TempPath("no-such-folder/out.krfx"))));
    EXPECT_TRUE(messages.Has("Cannot open KRFx file"));
}

TEST(KRFxDatabaseExport, RefusesStatesTheDatabaseDoesNotKnowBeforeMakingAFile)
{
    zvl::ref<KRDatabase> database = OpenKRF(SourceFile("driver-unknown"));
    const std::string path = TempPath("driver-unknown.krfx");
    KRFxDatabaseExport writer;
    AllResults all(*database->GetMetaData());
    asserttest::ContinueOnAssert asserts;
    EXPECT_FALSE(ExportStates(writer, *database, {1, 99}, all.spec, path));
    EXPECT_EQ(1u, asserts.countOf("pStateInfo"));
    EXPECT_FALSE(FileExists(path));
}

// A native-format database that keeps the most states it held at once, and
// answers the load of one state (when given) with a failure and no state.
class WatchedDatabase : public KRDatabase
{
public:
    explicit WatchedDatabase(int iRefused = -1) : KRDatabase(new KRDataKRFInterface), m_iRefused(iRefused) {}
    using KRDatabase::AddState;
    bool AddState(int iStateID, const KRStateSpec& spec, bool bForce, KRProgress* pProgress, KRError* pError) override
    {
        if (iStateID == m_iRefused) return false;
        const bool bLoaded = KRDatabase::AddState(iStateID, spec, bForce, pProgress, pError);
        m_iMostStates = std::max(m_iMostStates, GetNumStates());
        return bLoaded;
    }
    int m_iMostStates = 0;

private:
    int m_iRefused;
};

zvl::ref<WatchedDatabase> OpenWatched(const std::string& name, int iRefused = -1)
{
    zvl::ref<WatchedDatabase> database(new WatchedDatabase(iRefused));
    database->SetID(1);
    database->SetFilename(K(SourceFile(name)));
    KRError error;
    EXPECT_TRUE(database->Open(nullptr, &error));
    return database;
}

// The export loads one state at a time and removes it before the next: it
// never holds more than one state beyond the caller's.
TEST(KRFxDatabaseExport, HoldsAtMostOneStateBeyondTheCallers)
{
    const struct
    {
        const char* pszName;
        std::vector<int> callerStates;
    } cases[] = {{"caller holds none", {}}, {"caller holds one", {2}}, {"caller holds two", {1, 3}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        zvl::ref<WatchedDatabase> database = OpenWatched("driver-most");
        KRStateSpec none;
        KRError error;
        for (int iStateID : c.callerStates) ASSERT_TRUE(database->AddState(iStateID, none, false, nullptr, &error));
        database->m_iMostStates = 0;
        KRFxDatabaseExport writer;
        bool bWritten = false;
        (void)Printed([&] { bWritten = writer.Export(database.p(), K(TempPath("driver-most.krfx"))); });
        ASSERT_TRUE(bWritten);
        EXPECT_EQ(static_cast<int>(c.callerStates.size()) + 1, database->m_iMostStates);
        EXPECT_EQ(c.callerStates, LoadedStateIDs(*database));
    }
}

// Pins a mended fault: a state whose load failed was read as a null state.
TEST(KRFxDatabaseExport, AStateThatCannotBeLoadedFailsTheExportByName)
{
    zvl::ref<WatchedDatabase> database = OpenWatched("driver-refused", 2);
    const std::string path = TempPath("driver-refused.krfx");
    KRFxDatabaseExport writer;
    krfxtest::Messages messages;
    bool bWritten = true;
    (void)Printed([&] { bWritten = writer.Export(database.p(), K(path)); });
    EXPECT_FALSE(bWritten);
    EXPECT_TRUE(messages.Has("State 2 could not be loaded for the export"));
    EXPECT_TRUE(LoadedStateIDs(*database).empty());
    // Nothing half-written stays.
    EXPECT_FALSE(FileExists(path));
    // The writer is ready for the next export.
    (void)Printed([&] {
        EXPECT_TRUE(writer.Export(IDs({1}), AllResults(*database->GetMetaData()).spec, database.p(), K(path)));
    });
    EXPECT_TRUE(WrittenArchive(path).IsOpen());
}

// Writes beyond this many bytes fail as on a full disk while it lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_previous;
    void (*m_previousHandler)(int);
};

// Pins a mended fault: libzip writes every entry when the archive closes, and
// a close that failed (a full disk) was answered by true.
TEST(KRFxDatabaseExport, AFullDiskFailsTheExportAndLeavesNoFile)
{
    zvl::ref<KRDatabase> database = OpenKRF(SourceFile("driver-fulldisk"));
    const std::string path = TempPath("driver-fulldisk.krfx");
    KRFxDatabaseExport writer;
    krfxtest::Messages messages;
    bool bWritten = true;
    {
        const std::string printed = Printed([&] {
            FileSizeLimit limit(4096);
            bWritten = writer.Export(database.p(), K(path));
        });
    }
    EXPECT_FALSE(bWritten);
    EXPECT_TRUE(messages.Has("KRFx file close error"));
    EXPECT_FALSE(FileExists(path));
}

TEST(KRFxDatabaseExport, CaseTableOfContentsAndCloseAreEachChecked)
{
    KRFxDatabaseExport writer;
    // A closed archive takes no case.
    {
        KRFxAccess access;
        ASSERT_TRUE(access.Open(K(TempPath("driver-steps-a.krfx")), KR_ZIP_CREATE));
        KRFxDatabase folder(&access);
        ASSERT_TRUE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(K("Test"), nullptr)));
        ASSERT_TRUE(folder.Create(K("db"), 1, K("src"), KRFEM_SIMULATION_OTHER, KRFEM_SOLUTION_OTHER, K("")));
        access.Discard();
        krfxtest::Messages messages;
        EXPECT_FALSE(writer.WriteCaseAndClose(&access, &folder));
        EXPECT_TRUE(messages.Has("Case write error"));
        EXPECT_FALSE(messages.Has("Table of contents write error"));
    }
    // The case goes in, the database's folder (of another, closed archive)
    // cannot write its table of contents.
    {
        KRFxAccess access;
        KRFxAccess other;
        ASSERT_TRUE(access.Open(K(TempPath("driver-steps-b.krfx")), KR_ZIP_CREATE));
        ASSERT_TRUE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(K("Test"), nullptr)));
        ASSERT_TRUE(other.Open(K(TempPath("driver-steps-c.krfx")), KR_ZIP_CREATE));
        ASSERT_TRUE(other.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(K("Test"), nullptr)));
        KRFxDatabase folder(&other);
        ASSERT_TRUE(folder.Create(K("db"), 1, K("src"), KRFEM_SIMULATION_OTHER, KRFEM_SOLUTION_OTHER, K("")));
        other.Discard();
        krfxtest::Messages messages;
        EXPECT_FALSE(writer.WriteCaseAndClose(&access, &folder));
        EXPECT_TRUE(messages.Has("Table of contents write error"));
        EXPECT_FALSE(messages.Has("KRFx file close error"));
    }
}

} // namespace
