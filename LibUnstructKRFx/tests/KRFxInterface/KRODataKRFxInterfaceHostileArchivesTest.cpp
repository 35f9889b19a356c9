// Mended: hostile archives of an outside review (crashes, assertions file
// data could reach, minutes of parsing, bombs, misleading messages). Each is
// made by KRFxHostileArchives.h from a small valid model, written to a file
// and opened through a database the way an application opens one; each
// must be refused by its own check, which the logged message names, and the
// valid model must load whole.

#include "../KRFx/KRFxHostileArchives.h"
#include "KRFxInterfaceTestSupport.h"
#include "KRFxModelArchiveSupport.h"

#include "Algorithms/KROParticleTraceData.h"
#include "Algorithms/KROParticleTraceParameters.h"
#include "DataModel/KRODataElementResults.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataScalarResult.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROError.h"
#include "Foundation/KROResultIDArray.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "KRFx/KROKRFxInfoCase.h"

#include "zvlAssert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

using namespace krfxtest;

namespace {

// Every archive once per test program: some take a deflate of 32 MiB.
const std::map<std::string, std::string>& KRFxHostileByName()
{
    static const std::map<std::string, std::string> s_archives = [] {
        std::map<std::string, std::string> archives;
        for (krfxhostile::HostileArchive& a : krfxhostile::HostileArchives()) archives[a.name] = std::move(a.bytes);
        return archives;
    }();
    return s_archives;
}

std::string KRFxHostileFile(const std::string& name)
{
    const std::string path = TempPath("hostile-" + name + ".krfx");
    FILE* pFile = std::fopen(path.c_str(), "wb");
    const std::string& bytes = KRFxHostileByName().at(name);
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), pFile), bytes.size());
    std::fclose(pFile);
    return path;
}

// Opens the archive through a database and loads its one state with its
// scalar; the outcome, the error code of the first step that failed, and
// which step that was.
struct KRFxHostileLoad
{
    explicit KRFxHostileLoad(const std::string& path)
        : pInterface(new KRDataKRFxInterface), database(new KRDatabase(pInterface))
    {
        database->SetID(1);
        KRStringArray asFiles;
        asFiles.AddGrow(K(path));
        database->SetFilenames(asFiles);
        if (!database->Open(nullptr, &error))
        {
            pszFailedStep = "open";
            return;
        }
        // Every scalar (derived ones too), vector, tensor and element
        // result the meta data lists.
        const KRDatabaseMetaData* pMetaData = database->GetMetaData();
        for (int i = 0; i < pMetaData->GetScalars().GetSize(); ++i)
            aScalars.AddGrow(KRResultID(pMetaData->GetScalars()[i]->GetID(), -1));
        for (int i = 0; i < pMetaData->GetVectors().GetSize(); ++i)
            aVectors.AddGrow(KRResultID(pMetaData->GetVectors()[i]->GetID(), -1));
        for (int i = 0; i < pMetaData->GetTensors().GetSize(); ++i)
            aTensors.AddGrow(KRResultID(pMetaData->GetTensors()[i]->GetID(), -1));
        for (int i = 0; i < pMetaData->GetElementResults().GetSize(); ++i)
            aElementResults.AddGrow(KRResultID(pMetaData->GetElementResults()[i]->GetID(), -1));
        KRStateSpec spec;
        spec.m_paScalarResultIDs = &aScalars;
        spec.m_paVectorResultIDs = &aVectors;
        spec.m_paTensorResultIDs = &aTensors;
        spec.m_paElementResultIDs = &aElementResults;
        if (!database->AddState(1, spec, false, nullptr, &error)) pszFailedStep = "state";
    }

    KRResultIDArray aScalars;
    KRResultIDArray aVectors;
    KRResultIDArray aTensors;
    KRResultIDArray aElementResults;

    KRDataKRFxInterface* pInterface;
    zvl::ref<KRDatabase> database;
    KRError error;
    const char* pszFailedStep = nullptr;
};

// Under the default assertion action an assertion that file data reaches
// ends the program; here it would fail the test.
class KRFxHostileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_eAction = zvl::Assert::failedAssertAction();
        zvl::Assert::setFailedAssertAction(zvl::Assert::THROW);
    }
    void TearDown() override { zvl::Assert::setFailedAssertAction(m_eAction); }

private:
    zvl::Assert::FailedAction m_eAction = zvl::Assert::CONTINUE;
};

TEST_F(KRFxHostileTest, ValidModelLoadsWhole)
{
    const KRFxHostileLoad load(KRFxHostileFile("model"));
    ASSERT_EQ(load.pszFailedStep, nullptr);
    const KRDataFEMModel* pModel = load.database->GetFEMModel(1, 0);
    ASSERT_NE(pModel, nullptr);
    ASSERT_NE(pModel->GetGeometry(), nullptr);
    EXPECT_EQ(pModel->GetGeometry()->GetNumParts(), 1);
    // The scalar, the tensor and the tensor's derived scalars.
    EXPECT_EQ(load.aTensors.GetNumItems(), 1);
    EXPECT_GT(load.aScalars.GetNumItems(), 1);
}

TEST_F(KRFxHostileTest, EachArchiveIsRefusedByItsOwnCheck)
{
    struct Case
    {
        const char* pszName;
        const char* pszStep;
        KRError::ErrorCode eCode;
        std::string message;
    };
    const Case cases[] = {
        // A crash: 60,000 levels behind a declaration's unclosed quote.
        {"nested-after-declaration", "open", KRError::KR_ERR_MISSING_DATA,
         "Xml file 'KRF.xml' refused: it nests elements deeper than 256 levels"},
        // Minutes: attributes looked up one by one, quadratic.
        {"attributes-5000", "open", KRError::KR_ERR_MISSING_DATA,
         "Xml file 'KRF.xml' refused: it gives an element more than 64 attributes"},
        // Memory: a 46 KB archive holding a 32 MiB attribute.
        {"attribute-32mib", "open", KRError::KR_ERR_MISSING_DATA,
         "Xml file 'KRF.xml' declares 33554468 bytes, more than the 33554432 an Xml document may hold"},
        // Inflated before the count was looked at; the CRC is damaged, so an
        // extraction would say "CRC error" instead.
        {"nodes-inflate-32mib", "state", KRError::KR_ERR_READ_FAILED,
         "Number of specified items (8) does not match number of items (2796202) in "
         "'Database001\\Nodes\\Nodes0001.dat'"},
        // Their small seeds: sizes backed by bytes that are no deflate
        // stream, refused by the same checks before any extraction.
        {"attribute-32mib-forged", "open", KRError::KR_ERR_MISSING_DATA,
         "Xml file 'KRF.xml' declares 33554468 bytes, more than the 33554432 an Xml document may hold"},
        {"nodes-inflate-32mib-forged", "state", KRError::KR_ERR_READ_FAILED,
         "Number of specified items (8) does not match number of items (2796202) in "
         "'Database001\\Nodes\\Nodes0001.dat'"},
        // "Wrong password" for archives that are not encrypted.
        {"main-document-crc", "open", KRError::KR_ERR_MISSING_DATA,
         "Error returned from file access library : CRC error"},
        {"main-document-method", "open", KRError::KR_ERR_MISSING_DATA,
         "Unable to read raw data from 'KRF.xml', its compression method is not supported."},
        {"main-document-broken-xml", "open", KRError::KR_ERR_MISSING_DATA, "Error parsing Xml contents"},
        // Two readers, two databases.
        {"main-document-twice", "open", KRError::KR_ERR_WRONG_FORMAT,
         "is not a .krfx file: Two entries of the archive are named 'KRF.xml'."},
        {"toc-crc", "open", KRError::KR_ERR_READ_FAILED,
         "Database TOC file 'Database001\\Database-TOC.xml' is damaged."},
        // Assertions an archive reached: a mapping outside the table (the
        // tensor's, under its derived scalars too).
        {"result-mapping-bogus", "state", KRError::KR_ERR_READ_FAILED,
         "Result (ID 2, section ID -1) has no mapping its values can be placed by (Results block ID 2) (DB ID 1)"},
        {"node-index-zero", "state", KRError::KR_ERR_READ_FAILED,
         "Node index 0 or below in 'Elements\\Elements0001-0001.dat' (node indices count from 1) "
         "(group 1, Element block ID 1)"},
        // A vector of one float per item, its derived scalars first.
        {"vector-values-of-one-float", "state", KRError::KR_ERR_READ_FAILED,
         "Result values block (block ID 3) holds 1 values per item, not the 3 of a vector (result ID 3, section ID "
         "-1) (DB ID 1)"},
        {"position-dimension-2", "state", KRError::KR_ERR_READ_FAILED,
         "Position result values block (block ID 1) gives 2 dimensions: its values have 1 or 3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        Messages messages;
        const KRFxHostileLoad load(KRFxHostileFile(c.pszName));
        ASSERT_NE(load.pszFailedStep, nullptr);
        EXPECT_STREQ(load.pszFailedStep, c.pszStep);
        EXPECT_EQ(load.error.GetError(), c.eCode);
        bool bFound = false;
        for (const std::string& line : messages.All()) bFound = bFound || line.find(c.message) != std::string::npos;
        EXPECT_TRUE(bFound) << c.message << "\nlogged: " << ::testing::PrintToString(messages.All());
        EXPECT_FALSE(messages.Has("The password set for the password-protected KRFx file is incorrect"));
    }
}

// Mended: an element group of a type the table does not know reads as a
// group without nodes (as it always did), and its part then reached an
// assertion when tensors were placed on it. The part loads, without nodes
// and without values, and nothing asserts (assertions throw here).
TEST_F(KRFxHostileTest, GroupsOfUnknownTypeLoadAsPartsWithoutNodes)
{
    for (const char* pszName : {"element-type-blob", "element-type-empty"})
    {
        SCOPED_TRACE(pszName);
        const KRFxHostileLoad load(KRFxHostileFile(pszName));
        EXPECT_EQ(load.pszFailedStep, nullptr);
        const KRDataFEMModel* pModel = load.database->GetFEMModel(1, 0);
        ASSERT_NE(pModel, nullptr);
        ASSERT_NE(pModel->GetGeometry(), nullptr);
        ASSERT_EQ(pModel->GetGeometry()->GetNumParts(), 1);
        EXPECT_EQ(pModel->GetGeometry()->GetPart(0)->GetNodes(), nullptr);
    }
}

// Mended: a position values document without a dimension reads its vector
// entries, and placing them then reached an assertion: the element result
// loads its one vector.
TEST_F(KRFxHostileTest, PositionValuesWithoutDimensionLoadAsVectors)
{
    const KRFxHostileLoad load(KRFxHostileFile("position-dimension-absent"));
    EXPECT_EQ(load.pszFailedStep, nullptr);
    ASSERT_EQ(load.aElementResults.GetNumItems(), 1);
    const KRDataFEMModel* pModel = load.database->GetFEMModel(1, 0);
    ASSERT_NE(pModel, nullptr);
    const KRDataElementResult* pResult = pModel->GetElementResult(0);
    ASSERT_NE(pResult, nullptr);
    ASSERT_GE(pResult->GetNumParts(), 1);
    ASSERT_NE(pResult->GetPart(0), nullptr);
    EXPECT_EQ(pResult->GetPart(0)->GetNum3DResultPoints(), 1);
}

// Mended: a stored trace whose state named no node block for its positions
// reached an assertion; it is refused by name.
TEST_F(KRFxHostileTest, TraceWithoutPositionsIsRefused)
{
    KRDataKRFxInterface krfx;
    ASSERT_TRUE(OpenKRFxArchive(krfx, KRFxHostileFile("trace-without-positions")));
    Messages messages;
    KRParticleTraceData trace;
    KRError error;
    EXPECT_FALSE(krfx.GetParticleTrace(7, 0, KRParticleTraceParameters(), 1, &trace, nullptr, &error));
    EXPECT_EQ(error.GetError(), KRError::KR_ERR_MISSING_DATA);
    EXPECT_TRUE(messages.Has("Particle trace (ID 7) names no node block for its positions in state ID 1 (DB ID 1)"));
}

// Mended: a missing file, a folder and a truncated archive all said "is not
// a .krfx file", and the file-not-found code went unused.
TEST_F(KRFxHostileTest, OpenSaysWhatIsWrongWithTheFile)
{
    const std::string folder = TempPath("hostile-folder.krfx");
    const std::string missing = TempPath("hostile-missing.krfx");
    std::filesystem::create_directories(folder);
    const std::string truncated = KRFxHostileFile("truncated");
    struct Case
    {
        std::string path;
        KRError::ErrorCode eCode;
        std::string message;
    };
    const Case cases[] = {
        {missing, KRError::KR_ERR_FILE_NOT_FOUND, "File not found. '" + missing + "'"},
        {folder, KRError::KR_ERR_WRONG_FORMAT, "'" + folder + "' is not a .krfx file: it is a folder"},
        {truncated, KRError::KR_ERR_WRONG_FORMAT,
         "'" + truncated + "' is not a .krfx file: it is a damaged or truncated zip archive (Not a zip archive)"},
    };
    for (const Case& c : cases)
    {
        Messages messages;
        KRDataKRFxInterface krfx;
        KRError error;
        EXPECT_FALSE(OpenKRFxArchive(krfx, c.path, &error)) << c.path;
        EXPECT_EQ(error.GetError(), c.eCode) << c.path;
        EXPECT_TRUE(messages.Has(c.message)) << c.message;
    }
}

// Mended: every case query parsed the main document again (25,000 cases
// took minutes). It is read once per open: after the first query the
// archive's bytes can be damaged and the queries still answer.
TEST_F(KRFxHostileTest, MainDocumentIsReadOncePerOpen)
{
    std::string bytes = KRFxHostileByName().at("cases-2000");
    std::vector<unsigned char> buffer(bytes.begin(), bytes.end());
    zvl::ref<KRFxZipMemFile> mem(new KRFxZipMemFile());
    mem->SetData(buffer.data(), static_cast<int>(buffer.size()));
    KRDataKRFxInterface krfx;
    ASSERT_TRUE(krfx.Open(mem.p(), -1, nullptr, nullptr));
    ASSERT_EQ(krfx.GetNumCases(), 2000);
    // The main document's deflated bytes: a read now fails its CRC.
    const std::string deflatedStart = krfxhostile::RawDeflate(krfxhostile::MainDocumentWithCases(2000)).substr(0, 64);
    const size_t uAt = bytes.find(deflatedStart);
    ASSERT_NE(uAt, std::string::npos);
    for (size_t i = uAt; i < uAt + 64; ++i) buffer[i] ^= 0xFF;
    Messages messages;
    for (int i = 0; i < 2000; ++i)
    {
        KRFxInfoCase info;
        ASSERT_TRUE(krfx.GetCase(i, &info)) << i;
        EXPECT_EQ(info.m_iID, i + 1);
    }
    KRFxInfoCase last;
    bool bChanged = false;
    EXPECT_TRUE(krfx.SetCurrentCaseID(2000, &bChanged));
    EXPECT_EQ(messages.Count(), 0u);
    // A new open reads it afresh, and finds the damage.
    EXPECT_TRUE(krfx.Close());
    EXPECT_FALSE(krfx.Open(mem.p(), -1, nullptr, nullptr));
}

} // namespace
