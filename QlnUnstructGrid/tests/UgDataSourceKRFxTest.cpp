// The KRFx file source over archives written by the block classes: two
// cases (the second with ID 7), a password, new-style and legacy case
// properties with an image, and 2D plots; opened by position, by id and
// from memory, with every failure's line and code; and the memory file.

#include "UgTestSupport.h"

#include "../../LibUnstructKRFx/tests/KRFxInterface/KRFxModelArchiveSupport.h"

#include "qlnUgConvert_p.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceKRFx.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgError.h"
#include "qlnUgKRFxFileBrowser.h"
#include "qlnUgKRFxMemoryFile.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KROImage.h"
#include "Database/KRODatabase.h"
#include "Foundation/KROUbyteArray.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxZipMemFile.h"
#include "KRFxBlocks/KROKRFx2DPlotDataBlock.h"

#include "qlnImageResources.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"

#include "zvlPropertySetCollection.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace qln::ug;
using namespace krfxtest;

namespace {

// The same constant encrypts the archive and later opens it, so the two sides of the password test
// cannot drift apart.
const char* const kUgPassword = "s3cret";

// One hexahedron part (no shell) over node block 1, states 1 and 2, and two
// 2D plots.
KRFxModelSpec ugKRFxModel()
{
    KRFxModelSpec model;
    // The hexahedron's connectivity runs from 0 to 7, so block 1 needs exactly these 8 nodes;
    // fewer would leave an index pointing at nothing.
    model.nodes = {{1, 8}};
    model.elements = {{1, 1, {{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}}};
    model.geometryStates = {{1, {{{1, 1}}}}, {2, {{{1, 1}}}}};
    model.geometryInfos = {{{1, "Plate"}}};
    model.states = {{1, "One"}, {2, "Two"}};
    // The hook is handed the model's database, so the plot blocks are written next to the geometry
    // and results instead of into an archive of their own.
    model.fMore = [](KRFxDatabase& db) {
        for (int plot = 1; plot <= 2; ++plot)
        {
            zvl::ref<KRFx2DPlotDataBlock> block = new KRFx2DPlotDataBlock(&db, plot);
            block->SetName(K("Plot " + std::to_string(plot)));
            // Plot p gets p variables: plot 1 has only var0, plot 2 has var0 and var1. PlotData
            // relies on this difference to ask an existing plot for a variable it does not have.
            for (int v = 0; v < plot; ++v)
            {
                KRFx2DPlotVariable* variable = new KRFx2DPlotVariable;
                variable->m_iID = v;
                variable->m_sName = K("var" + std::to_string(v));
                // Steps of 0.25 are exact in a float, so the values can later be compared as
                // doubles without a tolerance. Plot 2, var1 gives 2 * 10 + 1 = 21, then 21.25 and
                // 21.5.
                for (int i = 0; i < 3; ++i) variable->m_afValues.AddGrow(static_cast<float>(plot * 10 + v) + 0.25f * i);
                EXPECT_TRUE(block->AddVariable(variable));
            }
            EXPECT_TRUE(block->WriteBlock());
        }
    };
    return model;
}

// Case 1 "First" with new-style properties naming an image, case 7
// "Second" with legacy properties only; encrypted when a password is given.
std::string ugKRFxArchive(const std::string& name, const char* password = nullptr)
{
    KRFxArchiveForm form = KRFX_DEFLATED;
    // A null password leaves the archive unencrypted, which is what every test but the password
    // one uses.
    form.pszPassword = password;
    KRFxCaseSpec first;
    first.iID = 1;
    first.pszName = "First";
    KRFxCaseSpec second;
    second.iID = 7;
    second.pszName = "Second";
    // Only the second case gets the legacy document. The first gets its new-style file further
    // down, so each case exercises one of the two ways caseProperties can take.
    second.legacyProperties = LegacyGroupsDocument({{"KR_CT_FRAME_GENERATOR_SETTINGS", 1, {1}, {}}});
    // Both cases are built from the same model, so state counts and element counts are equal
    // whichever case a test opens.
    const std::string path = KRFxModelArchive(name, form, ugKRFxModel(), {first, second});

    KRFxAccess access;
    // The finished archive is opened a second time to add entries to the first case's folder, and
    // the content already there has to survive. The checks are EXPECT, not ASSERT, because ASSERT
    // can only be used in a function returning void.
    EXPECT_TRUE(access.Open(K(path), KR_ZIP_OPEN));
    if (password)
    {
        // The password is given after Open and before the first write, so that the entries added
        // below come under it like those already in the archive.
        EXPECT_TRUE(access.SetPassword(K(password)));
    }
    // The case entry is written again so that it names a properties file and a description file.
    // Description holds a file name, not the text itself. The text written next has a length of
    // 21: 20 characters plus the terminator.
    EXPECT_TRUE(WriteText(access, "Case001\\Case.xml",
                          "<Case ID=\"1\" Name=\"First\" Folder=\"Case001\" DatabaseID=\"1\" FullDatabase=\"True\" "
                          "KRFxProperties=\"KRFxProperties.xml\"><Description>Desc.txt</Description></Case>",
                          true));
    // Text entries are stored with their terminator.
    EXPECT_TRUE(WriteText(access, "Case001\\Desc.txt", std::string("About the first case", 21), true));
    // The texture name "Steel" set here and the entry PartTexture_Steel.raw below belong together:
    // the properties test looks the image up as "Steel", so changing one means changing the other.
    zvl::ref<zvl::PropertySetCollection> sets(new zvl::PropertySetCollection);
    zvl::ref<zvl::PropertySet> part(new zvl::PropertySet(zvl::String("part_settings")));
    part->setValue(zvl::String("texture_image_name"), zvl::Variant("Steel"));
    sets->addPropertySet(part.p());
    EXPECT_TRUE(access.WriteProperties(K("Case001\\KRFxProperties.xml"), *sets));
    zvl::ref<KRRGBImage> steel(new KRRGBImage);
    // Width 2 and height 3 differ on purpose for the check: a height of 3 read back shows that the
    // two were not swapped.
    EXPECT_TRUE(steel->Alloc(2, 3, true));
    EXPECT_TRUE(access.WriteImage(K("Case001\\Textures\\PartTexture_Steel.raw"), *steel));
    // The archive has to be closed before the path is handed out, since callers open the file
    // again or read its raw bytes.
    EXPECT_TRUE(access.Close());
    return path;
}

// Reads the whole file in binary mode, so no byte is translated. A file that cannot be opened
// gives an empty string, just like an empty file, so a caller expecting emptiness must first
// assert that the file was written.
std::string ugBytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// Runs the three open methods through one table of lambdas, which hide their different signatures,
// and then follows a single source through open, close and reopen.
TEST(UgDataSourceKRFx, OpensCasesByPositionAndById)
{
    const std::string path = ugKRFxArchive("ug-krfx-cases");
    EXPECT_TRUE(DataSourceKRFx::isKRFxFile(path.c_str()));
    EXPECT_TRUE(KRFxFileBrowser::isKRFxFile(path.c_str()));

    const struct
    {
        const char* what;
        std::function<bool(DataSourceKRFx&, Error*)> open;
        int caseId;
        // The first case is named by the plain path, a later one by the path, " | " and the case
        // id. It is the id and not the position: position 1 ends in 7.
        std::string fileName;
    } cases[] = {
        {"open", [&](DataSourceKRFx& s, Error* e) { return s.open(path.c_str(), e); }, 1, path},
        {"position 0", [&](DataSourceKRFx& s, Error* e) { return s.openCase(path.c_str(), 0, e); }, 1, path},
        {"position 1", [&](DataSourceKRFx& s, Error* e) { return s.openCase(path.c_str(), 1, e); }, 7, path + " | 7"},
        {"id 7", [&](DataSourceKRFx& s, Error* e) { return s.openCaseById(path.c_str(), 7, e); }, 7, path + " | 7"},
    };
    for (const auto& c : cases)
    {
        qln::PtrRef<DataSourceKRFx> source = new DataSourceKRFx(4);
        Error error;
        ASSERT_TRUE(c.open(*source, &error)) << c.what;
        EXPECT_TRUE(source->isOpen()) << c.what;
        EXPECT_EQ(c.caseId, source->caseId()) << c.what;
        EXPECT_EQ(c.fileName, source->primaryFilename().toStdString()) << c.what;
        EXPECT_EQ(4, source->internal_database()->GetID());
        // Opening already lists both states in the directory, but only a loaded state counts as
        // held: after loading state 2 the source has one state against two infos.
        EXPECT_EQ(2u, source->directory()->stateInfos().size()) << c.what;
        DataStateSpec spec;
        ASSERT_TRUE(source->loadState(2, spec, &error)) << c.what;
        EXPECT_EQ(1u, source->stateCount());
    }

    qln::PtrRef<DataSourceKRFx> source = new DataSourceKRFx(1);
    // Passing null for the error is allowed, as here and in several opens below.
    ASSERT_TRUE(source->open(path.c_str(), nullptr));
    EXPECT_EQ("First", source->caseName().toStdString());
    EXPECT_EQ("About the first case", source->caseDescription().toStdString());
    EXPECT_FALSE(source->description().isEmpty()) << "the interface's file summary";
    source->close();
    EXPECT_FALSE(source->isOpen());
    EXPECT_EQ(1, source->caseId()) << "the getters still answer";
    // The recorder starts after close(), so its count covers the reopening alone. It keeps failed
    // checks from ending the run and makes them countable.
    ugtest::ContinueAndRecord recorder;
    ASSERT_TRUE(source->openCase(path.c_str(), 1, nullptr));
    EXPECT_EQ(0u, recorder.count()) << "a closed source opens again without a check";
    EXPECT_EQ(7, source->caseId());
}

// Each row gives one way to fail, with the error code and the one log line expected for it.
// Missing files appear twice because position 0 reports the interface's numbered error, while
// position 1 needs the case list first and fails in the checks made for that.
TEST(UgDataSourceKRFx, FailuresOfTheCaseLookupAndTheOpen)
{
    const std::string path = ugKRFxArchive("ug-krfx-fail");
    const std::string missing = TempPath("ug-krfx-missing.krfx");
    const std::string notKRFx = TempPath("ug-krfx-not.krfx");
    {
        std::ofstream out(notKRFx);
        out << "plain text";
    }
    const std::string locked = TempPath("ug-krfx-locked.krfx");
    {
        // The unreadable file is a copy of a good archive, so only its permissions can make the
        // open fail. The inner scope closes the stream before the mode is changed.
        std::ofstream out(locked, std::ios::binary);
        out << ugBytesOf(path);
    }
    chmod(locked.c_str(), 0);
    const bool root = geteuid() == 0;

    const struct
    {
        const char* what;
        std::string file;
        size_t caseIndex;
        // A value of -1 selects the open by position; otherwise caseIndex is not used for the
        // call, as in the last row with its id 3.
        int caseId;  // openCaseById when not -1
        Error::Code code;
        std::string line;
        bool skipAsRoot;
    } cases[] = {
        // The interface's own code, mapped.
        {"missing, first case", missing, 0, -1, Error::ERR_FILE_NOT_FOUND,
         "Error opening KRFx file. (UnstructError: 4) '" + missing + "'", false},
        {"missing, second case", missing, 1, -1, Error::ERR_FILE_NOT_FOUND,
         "Error opening file, file not found: '" + missing + "'", false},
        {"not readable", locked, 1, -1, Error::ERR_FILE_OPEN, "Error opening file, have not read access: '" + locked + "'",
         true},
        {"not KRFx", notKRFx, 1, -1, Error::ERR_WRONG_FILE_TYPE,
         "Error opening file. The file is not a KRFx file: '" + notKRFx + "'", false},
        {"past the case list", path, 2, -1, Error::ERR_FILE_READ, "Error getting case info from file: '" + path + "'",
         false},
        {"no case with the id", path, 0, 3, Error::ERR_INVALID_FILE_STRUCTURE,
         "Error opening KRFx file. (UnstructError: 9) '" + path + " | 3'", false},
    };
    for (const auto& c : cases)
    {
        if (c.skipAsRoot && root) continue;  // root reads every file
        qln::PtrRef<DataSourceKRFx> source = new DataSourceKRFx(1);
        // The row past the case list trips a check inside openCase; the recorder lets the call go
        // on to its return value, so that code and log line can be compared too.
        ugtest::ContinueAndRecord misuse;
        ugtest::UgLogRecorder log("qln.comp.UnstructGrid.krfx");
        Error error;
        // The code is preset to one that no row expects, so a match shows that the failing open
        // really set it.
        error.setErrorCode(Error::ERR_USER_ABORT);
        const bool opened = c.caseId >= 0 ? source->openCaseById(c.file.c_str(), c.caseId, &error)
                                          : source->openCase(c.file.c_str(), c.caseIndex, &error);
        EXPECT_FALSE(opened) << c.what;
        EXPECT_EQ(c.code, error.errorCode()) << c.what;
        // Comparing the whole list also fails on a second line, so each failure must be reported
        // exactly once.
        EXPECT_EQ(std::vector<std::string>{c.line}, log.errors()) << c.what;
        EXPECT_EQ(nullptr, source->internal_database()) << c.what;
        // Index 2 equals the number of cases, the first position out of range; only this row
        // breaks the precondition on the index.
        if (c.caseIndex == 2)
        {
            EXPECT_UG_CHECK(misuse, "caseIndex < static_cast<size_t>(numCasesInFile)", "");
        }
    }
    // The mode is restored so that the file can be written again if a later run meets it under the
    // same name.
    chmod(locked.c_str(), 0644);
}

// One source goes through a missing, a wrong and the right password. The last open succeeds on the
// same object, so failed opens leave it usable and the password set most recently is the one that
// counts.
TEST(UgDataSourceKRFx, ThePasswordAppliesToTheNextOpen)
{
    const std::string path = ugKRFxArchive("ug-krfx-password", kUgPassword);
    qln::PtrRef<DataSourceKRFx> source = new DataSourceKRFx(1);
    Error error;
    EXPECT_FALSE(source->openCase(path.c_str(), 1, &error)) << "no password";
    source->setPassword("wrong");
    EXPECT_FALSE(source->open(path.c_str(), &error));
    source->setPassword(kUgPassword);
    ASSERT_TRUE(source->openCase(path.c_str(), 1, &error));
    EXPECT_EQ(7, source->caseId());
    // A wrong password fails in the interface with its own code, mapped.
    qln::PtrRef<DataSourceKRFx> wrong = new DataSourceKRFx(2);
    wrong->setPassword("wrong");
    // The log recorder is created only now, so the lines of the two failed opens above are not in
    // its list.
    ugtest::UgLogRecorder log("qln.comp.UnstructGrid.krfx");
    error.setErrorCode(Error::ERR_USER_ABORT);
    EXPECT_FALSE(wrong->open(path.c_str(), &error));
    EXPECT_EQ(Error::ERR_WRONG_PASSWORD, error.errorCode());
    EXPECT_EQ((std::vector<std::string>{"Error opening KRFx file. (UnstructError: 10) '" + path + "'"}), log.errors());
}

TEST(UgDataSourceKRFx, ReadShellsOnlyAppliesToTheOpensByPosition)
{
    // The hexahedron is no shell: with the flag a load finds no elements.
    const std::string path = ugKRFxArchive("ug-krfx-shells");
    // The round without the flag is the control: the same file then gives one element, so the zero
    // in the other round comes from the flag and not from the archive.
    for (bool shellsOnly : {false, true})
    {
        qln::PtrRef<DataSourceKRFx> shells = new DataSourceKRFx(2);
        // The flag has to be set before the open it is meant for.
        shells->setReadShellsOnly(shellsOnly);
        ASSERT_TRUE(shells->openCase(path.c_str(), 1, nullptr));
        ASSERT_TRUE(shells->loadState(1, DataStateSpec(), nullptr));
        EXPECT_EQ(shellsOnly ? 0 : 1,
                  shells->internal_database()->GetStateByID(1)->GetFEMModel(0)->GetGeometry()->GetTotalNumElements());
    }
    qln::PtrRef<DataSourceKRFx> byId = new DataSourceKRFx(3);
    // The flag is set here too, and the count still is 1 where openCase gives 0. This opens case 1
    // instead of case 7, but both hold the same model, so the counts can be compared.
    byId->setReadShellsOnly(true);
    ASSERT_TRUE(byId->openCaseById(path.c_str(), 1, nullptr));
    ASSERT_TRUE(byId->loadState(1, DataStateSpec(), nullptr));
    EXPECT_EQ(1, byId->internal_database()->GetStateByID(1)->GetFEMModel(0)->GetGeometry()->GetTotalNumElements())
        << "the id open reads every element";
}

TEST(UgDataSourceKRFx, OpensFromMemory)
{
    const std::string path = ugKRFxArchive("ug-krfx-memory");
    // The string is not const because setFromRawData takes a pointer to modifiable bytes.
    std::string bytes = ugBytesOf(path);
    qln::PtrRef<KRFxMemoryFile> memory = new KRFxMemoryFile;
    memory->setFromRawData(reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size());
    qln::PtrRef<KRFxMemoryFile> copy = new KRFxMemoryFile(*memory);

    // The original and its copy go through the same steps, which shows that copying carries over
    // the whole archive and not just a handle.
    for (KRFxMemoryFile* file : {memory.p(), copy.p()})
    {
        qln::PtrRef<DataSourceKRFx> source = new DataSourceKRFx(1);
        Error error;
        ASSERT_TRUE(source->openCase(file, 1, &error));
        EXPECT_EQ(7, source->caseId());
        EXPECT_TRUE(source->primaryFilename().isEmpty()) << "a memory archive has no file name";
        EXPECT_EQ(2u, source->directory()->stateInfos().size());
        ASSERT_TRUE(source->loadState(1, DataStateSpec(), &error));
    }

    // A memory file saved is the file again.
    const std::string saved = TempPath("ug-krfx-memory-saved.krfx");
    ASSERT_TRUE(copy->save(saved.c_str()));
    EXPECT_EQ(bytes, ugBytesOf(saved));
    // The folder does not exist, so save must report false instead of creating it.
    EXPECT_FALSE(copy->save(TempPath("no-such-folder/x.krfx").c_str()));

    // Sixty-four equal letters are content, but no archive; together with the empty file below
    // this separates bad data from no data.
    std::string noise(64, 'x');
    qln::PtrRef<KRFxMemoryFile> garbage = new KRFxMemoryFile;
    garbage->setFromRawData(reinterpret_cast<unsigned char*>(&noise[0]), noise.size());
    qln::PtrRef<KRFxMemoryFile> empty = new KRFxMemoryFile;
    const struct
    {
        const KRFxMemoryFile* file;
        size_t caseIndex;
        Error::Code code;
        std::string line;
    } failures[] = {
        {garbage.p(), 0, Error::ERR_FILE_OPEN, "Error opening memory KRFx file"},
        {empty.p(), 0, Error::ERR_FILE_READ, "Error getting num cases from memory file"},
        {memory.p(), 2, Error::ERR_FILE_READ, "Error getting case info from memory file"},
    };
    for (const auto& f : failures)
    {
        qln::PtrRef<DataSourceKRFx> source = new DataSourceKRFx(1);
        ugtest::ContinueAndRecord misuse;
        ugtest::UgLogRecorder log("qln.comp.UnstructGrid.krfx");
        Error error;
        EXPECT_FALSE(source->openCase(f.file, f.caseIndex, &error)) << f.line;
        EXPECT_EQ(f.code, error.errorCode()) << f.line;
        EXPECT_EQ(std::vector<std::string>{f.line}, log.errors());
    }
    ugtest::ContinueAndRecord misuse;
    qln::PtrRef<DataSourceKRFx> source = new DataSourceKRFx(1);
    // The cast picks the overload: openCase takes a file name or a memory file, and a bare nullptr
    // would fit both.
    EXPECT_FALSE(source->openCase(static_cast<const KRFxMemoryFile*>(nullptr), 0, nullptr));
    EXPECT_UG_CHECK(misuse, "memoryFile", "memoryFile cannot be NULL");
}

TEST(UgDataSourceKRFx, CasePropertiesNewStyleFirstLegacyConverted)
{
    const std::string path = ugKRFxArchive("ug-krfx-props");
    // Position 0 is the case with the new-style file and its image, position 1 the one with only
    // legacy groups.
    for (size_t caseIndex : {size_t(0), size_t(1)})
    {
        qln::PtrRef<DataSourceKRFx> source = new DataSourceKRFx(1);
        ASSERT_TRUE(source->openCase(path.c_str(), caseIndex, nullptr));
        qln::PtrRef<qln::PropertySetCollection> sets = new qln::PropertySetCollection;
        qln::PtrRef<qln::ImageResources> images = new qln::ImageResources;
        ASSERT_TRUE(source->caseProperties(sets.p(), images.p())) << caseIndex;
        // Only a lower bound holds for both cases; the exact count is asserted just for the
        // new-style one, where it is the single set written by the helper.
        ASSERT_GE(sets->count(), 1u);
        if (caseIndex == 0)
        {
            ASSERT_EQ(1u, sets->count()) << "only the new-style sets";
            EXPECT_EQ("part_settings", sets->propertySet(0)->classType().toStdString());
            const qln::Image* steel = images->imageResource("Steel");
            ASSERT_NE(nullptr, steel);
            EXPECT_EQ(3u, steel->height());
        }
        else
        {
            // The legacy groups name no texture, so their conversion must not produce any image.
            EXPECT_EQ(0u, images->count());
        }
    }
    qln::PtrRef<DataSourceKRFx> source = new DataSourceKRFx(1);
    ASSERT_TRUE(source->open(path.c_str(), nullptr));
    // One recorder serves both null arguments; each expectation follows its own call directly, so
    // the two messages are not mixed up.
    ugtest::ContinueAndRecord recorder;
    qln::PtrRef<qln::ImageResources> images = new qln::ImageResources;
    EXPECT_FALSE(source->caseProperties(nullptr, images.p()));
    EXPECT_UG_CHECK(recorder, "propSetCollection", "propSetCollection cannot be NULL");
    qln::PtrRef<qln::PropertySetCollection> sets = new qln::PropertySetCollection;
    EXPECT_FALSE(source->caseProperties(sets.p(), nullptr));
    EXPECT_UG_CHECK(recorder, "imageResources", "imageResources cannot be NULL");
    // This case does have properties, so an empty collection shows that both arguments are checked
    // before anything is filled in.
    EXPECT_EQ(0u, sets->count());
}

TEST(UgDataSourceKRFx, PlotData)
{
    qln::PtrRef<DataSourceKRFx> source = new DataSourceKRFx(1);
    ASSERT_TRUE(source->open(ugKRFxArchive("ug-krfx-plots").c_str(), nullptr));
    EXPECT_EQ(2u, source->plotDataCount());
    EXPECT_EQ("Plot 2", source->plotDataName(1).toStdString());
    // Plots and variables are addressed by position from 0, so index 1 is "Plot 2" with its two
    // variables. For a plot that does not exist the count is the largest size_t and not 0, so a
    // loop must test for it first.
    EXPECT_EQ(2u, source->plotDataVariableCount(1));
    EXPECT_EQ("var1", source->plotDataVariableName(1, 1).toStdString());
    EXPECT_EQ((std::vector<double>{21.0, 21.25, 21.5}), source->plotDataVariableValues(1, 1));

    // Indices that name nothing answer empty.
    EXPECT_EQ(std::numeric_limits<size_t>::max(), source->plotDataVariableCount(5));
    EXPECT_TRUE(source->plotDataName(5).isEmpty());
    EXPECT_TRUE(source->plotDataVariableValues(5, 0).empty());
    // Here the plot exists and only the variable does not, so the second index has to be checked
    // on its own.
    EXPECT_TRUE(source->plotDataVariableName(0, 1).isEmpty()) << "plot 1 has one variable";
    EXPECT_TRUE(source->plotDataVariableValues(0, 1).empty());
}

TEST(UgKRFxMemoryFile, CopiesOwnTheirBytes)
{
    const std::string path = ugKRFxArchive("ug-krfx-memfile");
    qln::PtrRef<KRFxMemoryFile> original = new KRFxMemoryFile;
    // The archive is loaded straight into the wrapped memory file, so this test does not depend on
    // setFromRawData.
    ASSERT_TRUE(original->internal_krfxZipMemFile()->Load(K(path)));
    qln::PtrRef<KRFxMemoryFile> copy = new KRFxMemoryFile(*original);
    EXPECT_NE(original->internal_krfxZipMemFile(), copy->internal_krfxZipMemFile());
    *copy = *copy;  // itself: nothing changes
    qln::PtrRef<KRFxMemoryFile> assigned = new KRFxMemoryFile;
    *assigned = *original;
    // Writing into the original leaves the copies as they were.
    KRUbyteArray bytes;
    // A single zero byte replaces the original's content. Had the copies shared its storage, they
    // would now save one byte instead of the archive.
    bytes.AddGrow(0);
    ASSERT_TRUE(original->internal_krfxZipMemFile()->CopyData(bytes));
    for (KRFxMemoryFile* file : {copy.p(), assigned.p()})
    {
        // Both rounds save to the same path, which works because each result is compared before
        // the next one overwrites it.
        const std::string saved = TempPath("ug-krfx-memfile-copy.krfx");
        ASSERT_TRUE(file->save(saved.c_str()));
        EXPECT_EQ(ugBytesOf(path), ugBytesOf(saved));
    }

    // An empty memory file saves as an empty file.
    qln::PtrRef<KRFxMemoryFile> empty = new KRFxMemoryFile;
    const std::string emptyPath = TempPath("ug-krfx-memfile-empty.krfx");
    // The save is asserted first, since ugBytesOf also returns an empty string for a file that was
    // never written.
    ASSERT_TRUE(empty->save(emptyPath.c_str()));
    EXPECT_TRUE(ugBytesOf(emptyPath).empty());
}
