// Data-source export: a data source written whole and by a state
// spec, opened again through the KRFx data source, holds the same
// states, parts and result values (derived ones included); a surface-only
// file holds exactly the outer faces with their values; the settings reach
// the file; requests the directory cannot serve make no file.

#include "ExportTestSupport.h"

#include "../../../testsupport/AssertTestSupport.h"

#include "qlnExpExportDataSourceKRFx.h"

#include "qlnUgDataSourceKRF.h"
#include "qlnUgDataSourceKRFx.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgError.h"

#include "qlnPtrRef.h"

#include "zvlXmlDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace exptest;

namespace {

qln::PtrRef<qln::ug::DataSourceKRF> OpenedKRFSource(const std::string& name)
{
    // A failed open is recorded with EXPECT_TRUE because gtest's fatal assertions cannot be used
    // in a function that returns a value. The source is returned even then, so a caller goes on
    // with a source that holds no data.
    qln::PtrRef<qln::ug::DataSourceKRF> source = new qln::ug::DataSourceKRF(1);
    qln::ug::Error error;
    EXPECT_TRUE(source->open(qln::Str(SourceFile(name).c_str()), &error));
    return source;
}

qln::PtrRef<qln::ug::DataSourceKRFx> OpenedKRFx(const std::string& path, const char* pszPassword = nullptr)
{
    qln::PtrRef<qln::ug::DataSourceKRFx> source = new qln::ug::DataSourceKRFx(2);
    // The password has to be set before open, which needs it to read an encrypted archive. A null
    // pointer leaves the source without one.
    if (pszPassword) source->setPassword(qln::Str(pszPassword));
    qln::ug::Error error;
    EXPECT_TRUE(source->open(qln::Str(path.c_str()), &error)) << path;
    return source;
}

// Writes the whole source. The export runs inside Printed, which returns what was printed
// meanwhile, so the success flag has to leave the lambda by reference. A null pPrinted discards
// the text.
bool Write(qln::exp::ExportDataSourceKRFx& exporter, const std::string& path, std::string* pPrinted = nullptr)
{
    bool bWritten = false;
    const std::string printed = Printed([&] { bWritten = exporter.write(qln::Str(path.c_str())); });
    if (pPrinted) *pPrinted = printed;
    return bWritten;
}

// Writes only the given states, in the given order, with the results and sets named by the spec.
// The printed text is dropped.
bool Write(qln::exp::ExportDataSourceKRFx& exporter, const std::vector<int>& states,
           const qln::ug::DataStateSpec& spec, const std::string& path)
{
    bool bWritten = false;
    (void)Printed([&] { bWritten = exporter.write(states, spec, qln::Str(path.c_str())); });
    return bWritten;
}

// "id name ref parent group" per state of a directory.
std::vector<std::string> StatesOf(const KRDatabaseMetaData& meta)
{
    std::vector<std::string> states;
    for (int i = 0; i < meta.GetStates().GetSize(); ++i)
    {
        const KRDataStateInfo& s = *meta.GetStates().GetAt(i);
        // The reference value is compared in its stored float form, so digits that the file cannot
        // hold do not make two states differ.
        states.push_back(std::to_string(s.GetID()) + " " + U(s.GetName()) + " " +
                         std::to_string(KRToStoredFloat(s.GetReferenceValue())) + " " +
                         std::to_string(s.GetParentID()) + (s.GetGroup() ? " group" : ""));
    }
    // Sorting makes the comparison independent of directory order. The order is textual, so state
    // 10 comes before state 2; that does no harm, because both sides of a comparison are sorted
    // the same way.
    std::sort(states.begin(), states.end());
    return states;
}

// Every scalar, vector and tensor ID of a directory, derived ones included.
struct EveryResult
{
    // Starts from the spec of AllResults and replaces only its scalar and vector lists with the
    // complete ones, so the other requests stay as they were. The spec points at the arrays of
    // this very object: it must outlive each use of the spec, and a copy would still point into
    // the original.
    explicit EveryResult(const KRDatabaseMetaData& meta) : base(meta)
    {
        meta.GetAllScalarResultIDs(&scalars);
        meta.GetAllVectorResultIDs(&vectors);
        spec = base.spec;
        spec.m_paScalarResultIDs = &scalars;
        spec.m_paVectorResultIDs = &vectors;
    }
    AllResults base;
    KRResultIDArray scalars, vectors;
    KRStateSpec spec;
};

// State 2 is loaded beforehand so that the export has to work around a state it does not own. The
// file is then compared at three levels: the state directory, the result directory with its
// sections and mapping, and the values of each state.
TEST(ExportDataSourceKRFx, NativeSourceWrittenWholeReadsBackTheSame)
{
    qln::PtrRef<qln::ug::DataSourceKRF> source = OpenedKRFSource("facade-whole");
    // The host has state 2 loaded.
    qln::ug::DataStateSpec loaded;
    qln::ug::Error error;
    ASSERT_TRUE(source->loadState(2, loaded, &error));
    qln::exp::ExportDataSourceKRFx exporter(source.p());
    const std::string path = TempPath("facade-whole.krfx");
    ASSERT_TRUE(Write(exporter, path));
    // The caller's state stays, the export's are gone.
    EXPECT_EQ(std::vector<int>{2}, LoadedStateIDs(*source->internal_database()));
    EXPECT_EQ(1u, source->stateCount());

    qln::PtrRef<qln::ug::DataSourceKRFx> written = OpenedKRFx(path);
    KRDatabase& writtenDb = *written->internal_database();
    KRDatabase& sourceDb = *source->internal_database();
    EXPECT_EQ(StatesOf(*sourceDb.GetMetaData()), StatesOf(*writtenDb.GetMetaData()));
    // The comparison above would also pass for two empty directories; the fixed count rules that
    // out. The four are states 1, 2 and 3 and the group state 10.
    EXPECT_EQ(4, writtenDb.GetMetaData()->GetStates().GetSize());
    // The two section results are one result of two sections.
    const KRDataResultInfo* pScalar = writtenDb.GetMetaData()->GetScalars().GetByID(NODE_SCALAR);
    ASSERT_TRUE(pScalar);
    EXPECT_EQ((std::vector<int>{1, 2}), krftest::ValuesOf(pScalar->GetResultSectionIDs()));
    AllResults all(*sourceDb.GetMetaData());
    // The group state is left out here and is covered by the directory comparison only.
    for (int iStateID : {1, 2, 3}) ExpectSameState(sourceDb, writtenDb, iStateID, all.spec);
    const KRDataResultInfo* pName = writtenDb.GetMetaData()->GetScalars().GetByID(ELEMENT_NODE_SCALAR);
    ASSERT_TRUE(pName);
    EXPECT_EQ("Strain", U(pName->GetName()));
    EXPECT_EQ(KRFEM_RESMAPPING_ELEMENT_NODES, pName->GetMappingType());
    // The application string is looked up in the raw XML entry of the archive. It contains a
    // version number, so this expectation has to follow whenever the exporter writes another one.
    EXPECT_NE(std::string::npos, krfxtest::ReadText(WrittenArchive(path).Access(), "KRF.xml")
                                     .find("Quillon Studio Modules - QlnExport::ExportDataSourceKRFx - 3.11.0"));
}

// Makes a partial request and checks it from three sides: the raw state block for the order of
// states, the directory for what was left out, and the values for what was kept.
TEST(ExportDataSourceKRFx, StateSpecChoosesStatesResultsAndSections)
{
    qln::PtrRef<qln::ug::DataSourceKRF> source = OpenedKRFSource("facade-spec");
    qln::exp::ExportDataSourceKRFx exporter(source.p());
    qln::ug::DataStateSpec spec;
    spec.setScalarResultIds({NODE_SCALAR, ELEMENT_SCALAR});
    spec.setVectorResultIds({NODE_VECTOR});
    spec.setDisplacementResultIds({DISPLACEMENT});
    spec.setSetIds({ELEMENT_SET});
    spec.setLoadTransformationResult(true);
    const std::string path = TempPath("facade-spec.krfx");
    // The states are requested in descending order, so an exporter that sorted them would be
    // noticed below.
    ASSERT_TRUE(Write(exporter, {3, 1}, spec, path));

    qln::PtrRef<qln::ug::DataSourceKRFx> written = OpenedKRFx(path);
    KRDatabase& writtenDb = *written->internal_database();
    KRDatabase& sourceDb = *source->internal_database();
    // State 1's group follows the requested states.
    WrittenArchive archive(path);
    // The block is read straight from the archive because it shows the order in which the states
    // were written. The request {3, 1} becomes 3, 1, 10: the group was not asked for, but state 1
    // names it as its parent.
    KRFxStateInfoBlock* pStates = archive.Block<KRFxStateInfoBlock>(KRFX_BLOCK_STATE_INFO, 1);
    // Fatal for both the pointer and the count, as entries 0 to 2 are read next.
    ASSERT_TRUE(pStates && pStates->GetNumStates() == 3);
    EXPECT_EQ(3, pStates->GetStateInfo(0)->id);
    EXPECT_EQ(1, pStates->GetStateInfo(1)->id);
    EXPECT_EQ(10, pStates->GetStateInfo(2)->id);
    // A result with sections is requested with its first section.
    const KRDatabaseMetaData& meta = *writtenDb.GetMetaData();
    const KRDataResultInfo* pScalar = meta.GetScalars().GetByID(NODE_SCALAR);
    ASSERT_TRUE(pScalar);
    EXPECT_EQ(std::vector<int>{1}, krftest::ValuesOf(pScalar->GetResultSectionIDs()));
    EXPECT_TRUE(meta.GetScalars().GetByID(ELEMENT_SCALAR));
    EXPECT_FALSE(meta.GetScalars().GetByID(ELEMENT_NODE_SCALAR));
    ASSERT_EQ(1, meta.GetTransformations().GetSize());
    KRResultIDArray scalars;
    // This repeats the export request in the database's own terms. NODE_SCALAR names section 1,
    // the one that was exported, while -1 stands for a result without sections.
    scalars.AddGrow(KRResultID(NODE_SCALAR, 1));
    scalars.AddGrow(KRResultID(ELEMENT_SCALAR, -1));
    KRResultIDArray vectors;
    vectors.AddGrow(KRResultID(NODE_VECTOR, -1));
    KRIntArray displacements = IDs({DISPLACEMENT}), transformations = IDs({TRANSFORMATION});
    KRStateSpec asked;
    // The spec keeps pointers to the local arrays, so they have to stay alive until the
    // comparisons are done.
    asked.m_paScalarResultIDs = &scalars;
    asked.m_paVectorResultIDs = &vectors;
    asked.m_paiDisplacementIDs = &displacements;
    asked.m_paiTransformationIDs = &transformations;
    for (int iStateID : {1, 3}) ExpectSameState(sourceDb, writtenDb, iStateID, asked);
}

// Unlike scalar and vector IDs, which are checked against the directory and can stop the export,
// an unknown displacement or set ID does not make the write fail. It reaches the database, whose
// log message is the evidence looked for here.
TEST(ExportDataSourceKRFx, UnknownDisplacementAndSetIDsArePassedOn)
{
    qln::PtrRef<qln::ug::DataSourceKRF> source = OpenedKRFSource("facade-passed-on");
    qln::exp::ExportDataSourceKRFx exporter(source.p());
    qln::ug::DataStateSpec spec;
    spec.setDisplacementResultIds({99});
    spec.setSetIds({77});
    const std::string path = TempPath("facade-passed-on.krfx");
    // The database refuses to load what it does not know and says so; the
    // state is written with what it holds.
    logtest::CaptureLogger database("qln.zvl.unstruct");
    ASSERT_TRUE(Write(exporter, {1}, spec, path));
    // Other messages may be logged during the export, so the whole log is searched for the one
    // expected text instead of checking a position or a count.
    bool bRefused = false;
    for (const zvl::LogEvent& e : database.events())
        bRefused = bRefused || e.message().toStdString() == "Could not find meta data for displacement result with ID: 99";
    EXPECT_TRUE(bRefused);
    // The only result asked for was the unknown displacement, so no result block may appear.
    EXPECT_TRUE(WrittenArchive(path).BlockIDs(KRFX_BLOCK_RESULTS).empty());
    // The unknown set does not empty the geometry: two element blocks are still written.
    EXPECT_EQ(2u, WrittenArchive(path).BlockIDs(KRFX_BLOCK_ELEMENTS).size());
}

TEST(ExportDataSourceKRFx, TransformationsOnlyWhenAsked)
{
    qln::PtrRef<qln::ug::DataSourceKRF> source = OpenedKRFSource("facade-transformations");
    qln::exp::ExportDataSourceKRFx exporter(source.p());
    qln::ug::DataStateSpec spec;
    spec.setScalarResultIds({ELEMENT_SCALAR});
    const std::string path = TempPath("facade-transformations.krfx");
    ASSERT_TRUE(Write(exporter, {1}, spec, path));
    // The spec never calls setLoadTransformationResult, so this also pins down its default. The
    // test with the flag set finds one transformation.
    EXPECT_TRUE(WrittenArchive(path).BlockIDs(KRFX_BLOCK_TRANSFORMATION_RESULTS).empty());
}

// Each case has one reason to be refused, and the refusal must come before a file is created. IDs
// are looked up per kind, so a valid vector ID is still unknown as a scalar. One bad ID spoils the
// whole request: {ELEMENT_SCALAR, 99} writes nothing, although the first scalar exists.
TEST(ExportDataSourceKRFx, RequestsTheDirectoryCannotServeMakeNoFile)
{
    qln::PtrRef<qln::ug::DataSourceKRF> source = OpenedKRFSource("facade-refused");
    qln::exp::ExportDataSourceKRFx exporter(source.p());
    const struct
    {
        const char* pszName;
        std::vector<int> scalars, vectors, tensors;
    } cases[] = {
        {"scalar -1 is no result", {-1}, {}, {}},
        {"unknown scalar", {ELEMENT_SCALAR, 99}, {}, {}},
        {"vector given as scalar", {NODE_VECTOR}, {}, {}},
        {"unknown vector", {}, {3}, {}},
        {"no tensors in the source", {}, {}, {1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        qln::ug::DataStateSpec spec;
        spec.setScalarResultIds(c.scalars);
        spec.setVectorResultIds(c.vectors);
        spec.setSymmetricTensorResultIds(c.tensors);
        const std::string path = TempPath("facade-refused.krfx");
        EXPECT_FALSE(Write(exporter, {1}, spec, path));
        // The cases share one path, so a file left behind by one of them would also fail those
        // after it.
        EXPECT_FALSE(FileExists(path));
    }
    // A source that has opened nothing has no data to write.
    qln::PtrRef<qln::ug::DataSourceKRF> unopened = new qln::ug::DataSourceKRF(3);
    qln::exp::ExportDataSourceKRFx nothing(unopened.p());
    // Both forms of write are tried, since each has to notice on its own that there is no database
    // content.
    EXPECT_FALSE(Write(nothing, TempPath("facade-unopened.krfx")));
    EXPECT_FALSE(Write(nothing, {1}, qln::ug::DataStateSpec(), TempPath("facade-unopened.krfx")));
    EXPECT_FALSE(FileExists(TempPath("facade-unopened.krfx")));
}

// One exporter serves all cases, so settings carry over from one to the next and the order of the
// table matters. The default case has to come first, before a level is set, and the cleared
// password means something only after the case that set one.
TEST(ExportDataSourceKRFx, CompressionAndPasswordReachTheArchive)
{
    qln::PtrRef<qln::ug::DataSourceKRF> source = OpenedKRFSource("facade-settings");
    qln::exp::ExportDataSourceKRFx exporter(source.p());
    const struct
    {
        const char* pszName;
        int iLevel; // -1: default
        const char* pszPassword;
        bool bCompressed;
        bool bEncrypted;
    } cases[] = {
        {"default", -1, nullptr, true, false},
        {"stored", 0, nullptr, false, false},
        {"password", 9, "secret", true, true},
        // An empty password clears the password flag again.
        {"password cleared", 6, "", true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // The check skips the default case and also keeps -1 from being cast to a huge unsigned
        // level, which would break the limit of 9 tested at the end.
        if (c.iLevel >= 0) exporter.setCompressionLevel(static_cast<unsigned int>(c.iLevel));
        if (c.pszPassword) exporter.setPassword(qln::Str(c.pszPassword));
        const std::string path = TempPath(std::string("facade-settings-") + c.pszName + ".krfx");
        ASSERT_TRUE(Write(exporter, path));
        // The choice follows bEncrypted and not the pointer: in the cleared case the password is
        // an empty string, not null, and the archive must open without any.
        WrittenArchive archive(path, c.bEncrypted ? c.pszPassword : nullptr);
        ASSERT_TRUE(archive.IsOpen());
        bool bCompressed = false, bSigned = false, bEncrypted = false, bBinary = false;
        ASSERT_TRUE(archive.Access().GetFileDetails(&bCompressed, &bSigned, &bEncrypted, &bBinary));
        EXPECT_EQ(c.bCompressed, bCompressed);
        EXPECT_EQ(c.bEncrypted, archive.Access().IsEncrypted());
        EXPECT_TRUE(bBinary);
        if (c.bEncrypted)
        {
            // Readable with the password only.
            qln::PtrRef<qln::ug::DataSourceKRFx> written = OpenedKRFx(path, c.pszPassword);
            EXPECT_EQ(4, written->internal_database()->GetMetaData()->GetStates().GetSize());
        }
    }
    asserttest::ContinueOnAssert asserts;
    // Level 10 is the first value beyond the permitted range, and the object above counts the
    // assertion instead of letting it stop the test.
    exporter.setCompressionLevel(10);
    EXPECT_EQ(1u, asserts.countOf("compressionLevel <= 9"));
}

TEST(ExportDataSourceKRFx, SignatureAndTextDataFiles)
{
    qln::PtrRef<qln::ug::DataSourceKRF> source = OpenedKRFSource("facade-signed");
    qln::exp::ExportDataSourceKRFx exporter(source.p());
    exporter.setCreateSignature(true);
    exporter.setWriteAsciiDataFiles(true);
    const std::string path = TempPath("facade-signed.krfx");
    ASSERT_TRUE(Write(exporter, path));
    WrittenArchive archive(path);
    EXPECT_TRUE(archive.Access().ValidateDigitalSignature());
    // bBinary starts as true so that the false expected below can only come from the call. The
    // settings test expects true and starts from false for the same reason.
    bool bCompressed = false, bSigned = false, bEncrypted = false, bBinary = true;
    ASSERT_TRUE(archive.Access().GetFileDetails(&bCompressed, &bSigned, &bEncrypted, &bBinary));
    EXPECT_FALSE(bBinary);
    qln::PtrRef<qln::ug::DataSourceKRFx> written = OpenedKRFx(path);
    AllResults all(*source->internal_database()->GetMetaData());
    // Text data files have to carry the values back as well, so one state is read through the
    // normal data source and compared.
    ExpectSameState(*source->internal_database(), *written->internal_database(), 1, all.spec);
}

// Runs the same export twice, changing only how derived results are stored. With the flag off, the
// principal direction keeps its derive operation and its base tensor; with it on, it becomes a
// plain stored result with no operation and base -1. The values must agree with the source either
// way.
TEST(ExportDataSourceKRFx, PolyhedraTensorsVisibilityAndDerivedResultsReadBackTheSame)
{
    for (bool bSelfContained : {false, true})
    {
        SCOPED_TRACE(bSelfContained ? "self-contained" : "derived");
        qln::PtrRef<qln::ug::DataSourceKRFx> source = OpenedKRFx(KRFxSourceFile("facade-krfx"));
        KRDatabase& sourceDb = *source->internal_database();
        // The stored principal direction is the base of derived components.
        const KRDataResultInfo* pPrincipal = sourceDb.GetMetaData()->GetVectors().GetByID(KRFX_PRINCIPAL);
        ASSERT_TRUE(pPrincipal);
        ASSERT_EQ(KRFEM_DERIVE_PRINCIPAL_DIR_1, pPrincipal->GetDeriveOperation());
        // These checks are preconditions on the source file: unless the principal direction is
        // both derived and a base for further results, the two modes would not be told apart
        // below.
        ASSERT_TRUE(KRFxDatabaseExport::IsBaseResult(pPrincipal, sourceDb.GetMetaData()));

        qln::exp::ExportDataSourceKRFx exporter(source.p());
        exporter.setExportDerivedResultAsSelfContained(bSelfContained);
        // Both rounds write to the same path. The reader from the first round is local to the loop
        // body, so its reference is gone before the second write.
        const std::string path = TempPath("facade-krfx-out.krfx");
        ASSERT_TRUE(Write(exporter, path));
        qln::PtrRef<qln::ug::DataSourceKRFx> written = OpenedKRFx(path);
        KRDatabase& writtenDb = *written->internal_database();
        const KRDataResultInfo* pWritten = writtenDb.GetMetaData()->GetVectors().GetByID(KRFX_PRINCIPAL);
        ASSERT_TRUE(pWritten);
        EXPECT_EQ(bSelfContained ? KRFEM_DERIVE_NONE : KRFEM_DERIVE_PRINCIPAL_DIR_1, pWritten->GetDeriveOperation());
        EXPECT_EQ(bSelfContained ? -1 : KRFX_TENSOR, pWritten->GetBaseResultID());
        EXPECT_EQ(StatesOf(*sourceDb.GetMetaData()), StatesOf(*writtenDb.GetMetaData()));
        // Every scalar and vector, the derived components included.
        EveryResult every(*sourceDb.GetMetaData());
        // Guards against a source directory that lists few results, where the value comparison
        // would pass while covering hardly any derived components.
        EXPECT_GT(every.scalars.GetNumItems(), 10);
        for (int iStateID : {1, 2}) ExpectSameState(sourceDb, writtenDb, iStateID, every.spec);
    }
}

// ---- Surface only ----------------------------------------------------------------

// Per outer face of a part (found by comparing every face with every other),
// the IDs of its nodes in the face table's order, with the element's ID.
std::vector<std::pair<int, std::vector<int>>> OuterFaceNodeIDs(const KRDataFEMPart& part)
{
    // Finds the outer faces by plain comparison, independently of the exporter, so that it can
    // serve as the expected result. The cost grows with the square of the number of faces, which
    // suits small test parts only.
    const KRDataFEMElements& elements = *part.GetElements();
    // Runs parallel to keys: entry i of both describes the same face, which the filter at the end
    // relies on.
    std::vector<std::pair<int, std::vector<int>>> faces; // element, sorted node IDs
    std::vector<std::vector<int>> keys;
    for (int e = 0; e < elements.GetNumElements(); ++e)
        for (int s = 0; s < elements.GetNumElementSurfaces(e); ++s)
        {
            KRIntArray nodes;
            EXPECT_TRUE(elements.GetElementSurface(e, static_cast<unsigned char>(s), &nodes));
            std::vector<int> ids;
            // Nodes are recorded by ID and not by index, because a surface-only part drops inner
            // nodes and its indexes shift, while the IDs remain comparable.
            for (int k = 0; k < nodes.GetNumItems(); ++k) ids.push_back(part.GetNodes()->GetID(nodes.Get(k)));
            // Two elements list their common face from different corners and in opposite
            // directions. Sorting makes the keys equal: 5, 2, 9, 7 and 2, 5, 7, 9 both become 2,
            // 5, 7, 9.
            std::sort(ids.begin(), ids.end());
            keys.push_back(ids);
            faces.push_back({elements.GetElementID(e), ids});
        }
    std::vector<std::pair<int, std::vector<int>>> outer;
    // A key found once belongs to an outer face; a shared face is found twice and both copies are
    // dropped. Two hexahedra with one common face give 12 faces, of which 10 remain.
    for (size_t i = 0; i < faces.size(); ++i)
        if (std::count(keys.begin(), keys.end(), keys[i]) == 1) outer.push_back(faces[i]);
    return outer;
}

// Computes the expected faces from the source part and walks through them in step with the written
// elements, so a missing, extra or reordered face fails. Values are traced back by node ID and
// element ID, since the indexes of the two files differ.
TEST(ExportDataSourceKRFx, SurfaceOnlyWritesExactlyTheOuterFacesWithTheirValues)
{
    qln::PtrRef<qln::ug::DataSourceKRF> source = OpenedKRFSource("facade-surface");
    KRDatabase& sourceDb = *source->internal_database();
    qln::exp::ExportDataSourceKRFx exporter(source.p());
    exporter.setExportSurfaceOnly(true);
    const std::string path = TempPath("facade-surface.krfx");
    ASSERT_TRUE(Write(exporter, path));
    qln::PtrRef<qln::ug::DataSourceKRFx> written = OpenedKRFx(path);
    KRDatabase& writtenDb = *written->internal_database();
    AllResults all(*sourceDb.GetMetaData());
    KRError error;
    // State 1 is loaded into both databases with the same spec. The parts and values used below
    // belong to these states, which therefore stay loaded to the end.
    ASSERT_TRUE(sourceDb.AddState(1, all.spec, false, nullptr, &error));
    ASSERT_TRUE(writtenDb.AddState(1, all.spec, false, nullptr, &error));
    KRDataState& sourceState = *sourceDb.GetStateByID(1);
    KRDataState& writtenState = *writtenDb.GetStateByID(1);
    const auto sourceParts = PartsOf(sourceState);
    const auto writtenParts = PartsOf(writtenState);
    ASSERT_EQ(sourceParts.size(), writtenParts.size());
    for (const auto& entry : sourceParts)
    {
        SCOPED_TRACE("part " + std::to_string(entry.first.second));
        const KRDataFEMPart& sourcePart = *entry.second;
        // Parts are matched by the same two-part key in both files; at() throws if the written
        // file lacks one.
        const KRDataFEMPart& writtenPart = *writtenParts.at(entry.first);
        // The written elements are the outer faces, in element and face order.
        const auto expected = OuterFaceNodeIDs(sourcePart);
        const KRDataFEMElements& elements = *writtenPart.GetElements();
        ASSERT_EQ(static_cast<int>(expected.size()), elements.GetNumElements());
        const auto sourceValues = ValuesOf(sourceState, entry.first.first, entry.first.second, all.spec);
        const auto writtenValues = ValuesOf(writtenState, entry.first.first, entry.first.second, all.spec);
        // Node values follow the nodes by ID.
        std::map<int, int> sourceIndexOfID;
        for (int n = 0; n < sourcePart.GetNodes()->GetNumNodes(); ++n)
            sourceIndexOfID[sourcePart.GetNodes()->GetID(n)] = n;
        // The key gives the kind of result, then its ID and section; -1 after the slash means no
        // section.
        const std::vector<float>& sourceNodeScalar = sourceValues.at("scalar 1/1");
        const std::vector<float>& writtenNodeScalar = writtenValues.at("scalar 1/1");
        ASSERT_EQ(static_cast<size_t>(writtenPart.GetNodes()->GetNumNodes()), writtenNodeScalar.size());
        for (int n = 0; n < writtenPart.GetNodes()->GetNumNodes(); ++n)
        {
            // Leads from the index in the written part through the node ID to the index in the
            // source part. If inner nodes were dropped before it, source node 5 may be written
            // node 3, yet both must hold the same value.
            const int iSource = sourceIndexOfID.at(writtenPart.GetNodes()->GetID(n));
            EXPECT_EQ(sourceNodeScalar.at(static_cast<size_t>(iSource)), writtenNodeScalar[static_cast<size_t>(n)]);
            EXPECT_EQ(KRToStoredFloat(sourcePart.GetNodes()->Get(iSource).x),
                      KRToStoredFloat(writtenPart.GetNodes()->Get(n).x));
        }
        // Element values are those of the element whose face it is.
        std::map<int, int> elementOfID;
        // The expected faces carry element IDs, whereas the source values are ordered by element
        // index, so this map joins the two.
        for (int e = 0; e < sourcePart.GetElements()->GetNumElements(); ++e)
            elementOfID[sourcePart.GetElements()->GetElementID(e)] = e;
        const std::vector<float>& sourceElementScalar = sourceValues.at("scalar 2/-1");
        const std::vector<float>& writtenElementScalar = writtenValues.at("scalar 2/-1");
        ASSERT_EQ(expected.size(), writtenElementScalar.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            std::vector<int> ids;
            // The element's node list holds indexes into the written part, so they are turned into
            // IDs and sorted to match the form of the expected keys.
            const int* piNodes = elements.GetElementNodes(static_cast<int>(i));
            for (int k = 0; k < elements.GetNumElementNodes(static_cast<int>(i)); ++k)
                ids.push_back(writtenPart.GetNodes()->GetID(piNodes[k]));
            std::sort(ids.begin(), ids.end());
            EXPECT_EQ(expected[i].second, ids) << i;
            // An element's value is repeated for each of its outer faces: a corner element with
            // three of them gives the same number three times.
            EXPECT_EQ(sourceElementScalar.at(static_cast<size_t>(elementOfID.at(expected[i].first))),
                      writtenElementScalar[i])
                << i;
        }
    }
}

TEST(ExportDataSourceKRFx, SurfaceOnlyPolyhedraKeepTheirFacesAndVisibility)
{
    qln::PtrRef<qln::ug::DataSourceKRFx> source = OpenedKRFx(KRFxSourceFile("facade-surface-krfx"));
    KRDatabase& sourceDb = *source->internal_database();
    qln::exp::ExportDataSourceKRFx exporter(source.p());
    exporter.setExportSurfaceOnly(true);
    const std::string path = TempPath("facade-surface-krfx-out.krfx");
    ASSERT_TRUE(Write(exporter, path));
    qln::PtrRef<qln::ug::DataSourceKRFx> written = OpenedKRFx(path);
    KRDatabase& writtenDb = *written->internal_database();
    AllResults all(*sourceDb.GetMetaData());
    KRError error;
    ASSERT_TRUE(sourceDb.AddState(2, all.spec, false, nullptr, &error));
    ASSERT_TRUE(writtenDb.AddState(2, all.spec, false, nullptr, &error));
    // Only the first part of state 2 is examined in each file.
    const KRDataFEMPart& sourcePart = *PartsOf(*sourceDb.GetStateByID(2)).begin()->second;
    const KRDataFEMPart& writtenPart = *PartsOf(*writtenDb.GetStateByID(2)).begin()->second;
    // The cube and the hexahedron over the same nodes hide each other; the
    // prism's two pentagons stay polyhedra of one face, its sides quads.
    const auto expected = OuterFaceNodeIDs(sourcePart);
    // The cube and the hexahedron have six faces each, and each key occurs twice, so all twelve
    // drop out. What is left is the prism: two pentagons and five sides.
    ASSERT_EQ(7u, expected.size());
    const KRDataFEMElements& elements = *writtenPart.GetElements();
    ASSERT_EQ(7, elements.GetNumElements());
    std::vector<int> types;
    for (int e = 0; e < 7; ++e) types.push_back(elements.GetElementType(e));
    // The order is the prism's own face order, pentagons first. Four-sided faces become quads,
    // while a pentagon has no such simple type and is kept as a polyhedron.
    EXPECT_EQ((std::vector<int>{KRFEM_POLYHEDRONS, KRFEM_POLYHEDRONS, KRFEM_QUADS, KRFEM_QUADS, KRFEM_QUADS,
                                KRFEM_QUADS, KRFEM_QUADS}),
              types);
    // One visibility value per surface element: the prism is hidden.
    const auto values = ValuesOf(*writtenDb.GetStateByID(2), 0, 1, all.spec);
    // The value of the one prism is spread over its seven faces, so the result has seven entries
    // of zero and not one per source element.
    EXPECT_EQ(std::vector<float>(7, 0.0f), values.at("visibility 4/-1"));
}

} // namespace
