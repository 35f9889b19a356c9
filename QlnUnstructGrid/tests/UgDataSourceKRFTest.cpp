// The native-format file source: opening the three forms and the Brisk
// variant (and the failures with their codes and lines), close, the view
// properties with their textures, the format tests, the snapshot, 2D plot
// data and the file summary.

#include "UgTestSupport.h"

#include "../../LibUnstructGrid/tests/KRF/KRFBriskTestSupport.h"
#include "../../LibUnstructGrid/tests/KRFInterface/KRFInterfaceFileSupport.h"
#include "../../LibUnstructGrid/tests/KRFInterface/KRFModelFileSupport.h"
#include "../../LibUnstructGrid/tests/KRFInterface/KRFResultsTestSupport.h"
#include "../../LibUnstructGrid/tests/KRFInterface/KRFStatesModelSupport.h"

#include "qlnUgConvert_p.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgError.h"

#include "KRFBlocks/KROKRF2DPlotDataBlock.h"
#include "KRFBlocks/KROKRFPropertiesBlock.h"
#include "KRFBlocks/KROKRFTextureBlock.h"
#include "Database/KRODatabase.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "Database/KRODatabase.h"

#include "qlnImage.h"
#include "qlnImageResources.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

using namespace qln::ug;

namespace {

// Writes a small texture whose bytes depend on the block id, so that two textures in a file
// differ. Callers choose the category: 0 for the ordinary texture and 1 for the snapshot.
void ugTexture(KRFParser& writer, int blockId, const wchar_t* name, int category, int width, int height)
{
    KRFTextureBlock block(&writer, blockId);
    block.SetName(KRString(name));
    block.SetSize(width, height);
    block.SetImageCategory(category);
    // Three bytes per pixel, so a texture of 2 by 1 takes 6 bytes.
    const size_t bytes = static_cast<size_t>(width * height * 3);
    unsigned char* data = new unsigned char[bytes];
    // Block 2 gets the bytes 20, 21, 22 and so on. The cast keeps larger sums within one byte.
    for (size_t i = 0; i < bytes; ++i) data[i] = static_cast<unsigned char>(blockId * 10 + i);
    block.SetTextureData(data);
    EXPECT_TRUE(block.WriteBlock());
}

// Writes a plot with one column per name. Its values encode where they belong, so a test can tell
// from a number which block, row and variable it came from.
void ugPlot(KRFParser& writer, int blockId, const std::vector<std::wstring>& names, int rows)
{
    KRF2DPlotDataBlock block(&writer, blockId);
    block.SetName(KRString(L"Plot"));
    block.SetNumVariables(static_cast<int>(names.size()));
    for (size_t v = 0; v < names.size(); ++v)
    {
        EXPECT_TRUE(block.SetVariableName(static_cast<int>(v), KRString(names[v].c_str())));
        EXPECT_TRUE(block.SetVariableUnit(static_cast<int>(v), KRString(L"s")));
        EXPECT_TRUE(block.SetVariableType(static_cast<int>(v), 0));
    }
    for (int r = 0; r < rows; ++r)
    {
        // The row has to be added first, since the calls that follow name only the variable and
        // fill the row just added.
        block.AddRow();
        // The value is block id times 100, plus the row, plus half the variable index. Row 2 of
        // variable 1 in block 1 is 100 + 2 + 0.5 = 102.5.
        for (size_t v = 0; v < names.size(); ++v)
            EXPECT_TRUE(block.SetVariableValue(static_cast<int>(v), static_cast<float>(blockId * 100 + r) + 0.5f * static_cast<float>(v)));
    }
    EXPECT_TRUE(block.WriteBlock());
}

// The context numbers are stored by position, so their order in the argument matters. The texture
// name is optional; null leaves the property out.
void ugGroup(KRFParser& writer, int blockId, int classType, const std::vector<int>& context,
             const wchar_t* texture = nullptr)
{
    KRFPropertiesBlock block(&writer, blockId);
    KRLegacyPropertyGroupAPI& group = *block.GetProperties();
    group.SetClassType(classType);
    for (size_t i = 0; i < context.size(); ++i) group.SetContext(static_cast<int>(i), context[i]);
    if (texture) group.AddString(KR_PS_PA_TX_TEXTURE_IMAGE_NAME, KRString(texture), false);
    EXPECT_TRUE(block.WriteBlock());
}

// The states model with two 2D plots; in the binary forms also a texture,
// a view group the converter turns into a property set and a part group
// naming the texture.
krftest::ModelSpec ugRichModel(bool binary = true)
{
    krftest::ModelSpec model = krfres::StatesResultModel(2);
    // Copies the model's own writer before it is replaced. The new function captures that copy by
    // value, since it is called after this function has returned, and calling model.fMore from
    // inside it instead would mean calling itself.
    const auto states = model.fMore;
    model.fMore = [states, binary](KRFParser& writer) {
        // Without this call the states and their results would be missing, as the new function
        // takes the place of the one that writes them.
        states(writer);
        if (binary)
        {
            // Uses block id 2 because ugFile() gives id 1 to the snapshot texture.
            ugTexture(writer, 2, L"brick", 0, 2, 1);
            ugGroup(writer, 1, KR_CT_FRAME_GENERATOR_SETTINGS, {1});
            ugGroup(writer, 2, KR_CT_PART_ATTRIBUTES, {1, 2, 5, 1}, L"brick");
        }
        // Two plots of different shape: two variables with three rows, and one variable with two
        // rows.
        ugPlot(writer, 1, {L"time", L"force"}, 3);
        ugPlot(writer, 2, {L"x"}, 2);
    };
    return model;
}

std::string ugFile(const std::string& name, const krftest::FileForm& form, const krftest::ModelSpec& model,
                   bool snapshot)
{
    // The form's name is part of the path, so one test can write the same name in several forms
    // without overwriting its own file.
    const std::string path = krftest::TempPath(name + "-" + form.pszName);
    krftest::WriteFile(path, krftest::WrittenFile(name + "-written-" + form.pszName, form.bBinary, form.bCompressed,
                                                  [&](KRFParser& writer) {
                                                      // The snapshot goes in ahead of the model. It is 2
                                                      // by 2 pixels, a width the snapshot test recognises.
                                                      if (snapshot) ugTexture(writer, 1, L"snapshot", 1, 2, 2);
                                                      krftest::WriteModel(writer, model);
                                                  }));
    return path;
}

std::string ugBytes(const std::string& path)
{
    // Binary mode keeps every byte as it is. The tests cut and extend these bytes, so a translated
    // line end would spoil them.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes the plain model with two states, without the textures, view groups and plots of
// ugRichModel().
std::string ugBriskFile(const std::string& name)
{
    const std::string path = krftest::TempPath(name);
    krftest::WriteFile(path, krftest::BriskFile(name + "-bytes", [](KRFParser& writer) {
        krftest::WriteModel(writer, krfres::StatesResultModel(2));
    }));
    return path;
}

} // namespace

// The same steps run on every form and on the Brisk variant: open, list two states, load the
// second, close. Every path must behave alike.
TEST(UgDataSourceKRF, OpensEveryFormAndLoadsItsStates)
{
    std::vector<std::string> paths;
    // The form's binary flag is passed to the model too, so a text form is written without texture
    // and view groups.
    for (const krftest::FileForm& form : krftest::AllForms())
        paths.push_back(ugFile("ug-krf-forms", form, ugRichModel(form.bBinary), false));
    paths.push_back(ugBriskFile("ug-krf-brisk"));
    for (const std::string& path : paths)
    {
        // The id given here is expected back from the database, which shows that the source passes
        // it on.
        qln::PtrRef<DataSourceKRF> source = new DataSourceKRF(5);
        EXPECT_FALSE(source->isOpen());
        Error error;
        ASSERT_TRUE(source->open(path.c_str(), &error)) << path;
        EXPECT_TRUE(source->isOpen());
        EXPECT_EQ(5, source->internal_database()->GetID());
        EXPECT_EQ(path, source->primaryFilename().toStdString());
        EXPECT_EQ(2u, source->directory()->stateInfos().size()) << path;
        DataStateSpec spec;
        spec.setScalarResultIds({1});
        ASSERT_TRUE(source->loadState(2, spec, &error)) << path;
        EXPECT_EQ(1u, source->stateCount());
        source->close();
        EXPECT_TRUE(source->isOpen()) << "the database stays set";
    }
}

// Each case has its own reason to fail, and the reason must survive in two forms: the public error
// code and the engine's number in the log line.
TEST(UgDataSourceKRF, OpenFailuresCarryTheMappedCode)
{
    const std::string text = krftest::TempPath("ug-krf-not-krf.txt");
    krftest::WriteFile(text, "just some words\n");
    // A binary file cut in the middle of its blocks.
    const std::string whole = ugFile("ug-krf-whole", krftest::AllForms()[1], krfres::StatesResultModel(1), false);
    std::string damaged = ugBytes(whole);
    // Half the length leaves the start of the file intact, so it is still recognised as KRF and
    // fails while being read. The text file, in contrast, fails as the wrong type.
    damaged.resize(damaged.size() / 2);
    const std::string cut = krftest::TempPath("ug-krf-damaged.krfb");
    krftest::WriteFile(cut, damaged);
    const std::string missing = krftest::TempPath("ug-krf-missing.krf");
    const std::string locked = ugFile("ug-krf-locked", krftest::AllForms()[1], krfres::StatesResultModel(1), false);
    // Takes away all permissions so that the file exists but can't be opened. This has no effect
    // for root, which is why the case is skipped there.
    ASSERT_EQ(0, chmod(locked.c_str(), 0));
    const bool root = geteuid() == 0;

    const struct
    {
        std::string path;
        Error::Code code;
        // The number expected in the log text, separate from the public code: a missing file gives
        // 4 there and ERR_FILE_NOT_FOUND in the error object.
        int engineCode;
        bool skipAsRoot;
    } cases[] = {
        {missing, Error::ERR_FILE_NOT_FOUND, 4, false},
        {locked, Error::ERR_FILE_OPEN, 5, true},
        {text, Error::ERR_WRONG_FILE_TYPE, 8, false},
        {cut, Error::ERR_FILE_READ, 7, false},
    };
    for (const auto& c : cases)
    {
        if (c.skipAsRoot && root) continue;  // root reads every file
        qln::PtrRef<DataSourceKRF> source = new DataSourceKRF(1);
        // Listens to the log category of the file source. The recorder is made for each case, so
        // exactly one line is expected from the first open.
        ugtest::UgLogRecorder log("qln.comp.UnstructGrid.krf");
        Error error;
        EXPECT_FALSE(source->open(c.path.c_str(), &error)) << c.path;
        EXPECT_EQ(c.code, error.errorCode()) << c.path;
        EXPECT_EQ((std::vector<std::string>{"Error opening KRF file. (UnstructError: " + std::to_string(c.engineCode) +
                                            ") '" + c.path + "'"}),
                  log.errors());
        EXPECT_FALSE(source->isOpen());
        EXPECT_FALSE(source->open(c.path.c_str(), nullptr)) << "a null error object is accepted";
    }
    // Gives the permissions back, so that a later run can write the file again.
    chmod(locked.c_str(), 0644);
}

// Pins a mended fault: a binary file that ends one to three bytes into the
// type of a block after its last opened as whole, while the tools said it
// was cut short. The source says so too, in their words; the file that
// ends whole and one that ends a whole word later (an unreadable block
// type, which the reader refuses on its own) are not told so.
TEST(UgDataSourceKRF, RefusesABinaryFileCutShortAfterItsLastBlock)
{
    const std::string whole = ugFile("ug-krf-stray", krftest::AllForms()[1], krfres::StatesResultModel(1), false);
    const std::string bytes = ugBytes(whole);
    // 0 is the control that must open, 1 to 3 end inside a word, and 4 completes one. The three
    // groups have different expected outcomes below.
    for (size_t stray : {0u, 1u, 2u, 3u, 4u})
    {
        SCOPED_TRACE(stray);
        const std::string path = krftest::TempPath("ug-krf-stray-" + std::to_string(stray) + ".krfb");
        krftest::WriteFile(path, bytes + std::string(stray, '\x07'));
        qln::PtrRef<DataSourceKRF> source = new DataSourceKRF(1);
        ugtest::UgLogRecorder log("qln.comp.UnstructGrid.krf");
        Error error;
        const bool opened = source->open(path.c_str(), &error);
        // Only the file without extra bytes may open; for the other four the comparison expects
        // false.
        EXPECT_EQ(stray == 0, opened && source->isOpen());
        // Four bytes make a complete block type that nothing can read. That is a plain read error,
        // with no text of its own.
        if (stray == 4)
        {
            EXPECT_EQ(Error::ERR_FILE_READ, error.errorCode());
            EXPECT_EQ(std::string(), error.userDefinedErrorMessage().toStdString());
        }
        // What follows is about the cut-short message, which applies to 1, 2 and 3 extra bytes
        // only.
        if (stray == 0 || stray == 4)
            continue;
        EXPECT_EQ(Error::ERR_USER_DEFINED, error.errorCode());
        const std::string why = error.userDefinedErrorMessage().toStdString();
        // The message quotes the last block between these two pieces. The test matches the pieces
        // around it and leaves the quoted part open.
        EXPECT_EQ(0u, why.find("the file ends inside the block after \"")) << why;
        EXPECT_NE(std::string::npos, why.find("\": it seems cut short")) << why;
        // The log has to carry the same words as the error object, with the path in front.
        EXPECT_EQ((std::vector<std::string>{"Error opening KRF file '" + path + "': " + why}), log.errors());
    }
}

// A source opens once. The second call fails because it is already open, and the recorded check
// says so, even though the path given doesn't exist either.
TEST(UgDataSourceKRF, AFailedOpenKeepsTheDatabaseItHad)
{
    qln::PtrRef<DataSourceKRF> source = new DataSourceKRF(1);
    ASSERT_TRUE(source->open(ugFile("ug-krf-keep", krftest::AllForms()[1], ugRichModel(), false).c_str(), nullptr));
    // Only the address is kept, for comparison: the same pointer afterwards means that the
    // database wasn't replaced.
    const KRDatabase* before = source->internal_database();
    ugtest::ContinueAndRecord recorder;
    EXPECT_FALSE(source->open(krftest::TempPath("ug-krf-keep-missing").c_str(), nullptr));
    EXPECT_UG_CHECK(recorder, "!isOpen()", "");
    EXPECT_EQ(before, source->internal_database());
}

TEST(UgDataSourceKRF, ViewPropertiesAndTextures)
{
    qln::PtrRef<DataSourceKRF> source = new DataSourceKRF(1);
    ASSERT_TRUE(source->open(ugFile("ug-krf-props", krftest::AllForms()[1], ugRichModel(), false).c_str(), nullptr));
    qln::PtrRef<qln::PropertySetCollection> sets = new qln::PropertySetCollection;
    qln::PtrRef<qln::ImageResources> images = new qln::ImageResources;
    ASSERT_TRUE(source->fileProperties(sets.p(), images.p()));
    // Asks for at least one set and doesn't fix the number, since the file has two property groups
    // and only the first set is examined.
    ASSERT_GE(sets->count(), 1u);
    EXPECT_FALSE(sets->propertySet(0)->classType().isEmpty());
    // The image is filed under the texture's name, the same "brick" that the part group refers to.
    // Its size of 2 by 1 matches the block written.
    const qln::Image* brick = images->imageResource("brick");
    ASSERT_NE(nullptr, brick);
    EXPECT_EQ(2u, brick->width());
    EXPECT_EQ(1u, brick->height());

    // Without view groups: false and nothing appended.
    qln::PtrRef<DataSourceKRF> plain = new DataSourceKRF(2);
    ASSERT_TRUE(plain->open(ugFile("ug-krf-noprops", krftest::AllForms()[1], krfres::StatesResultModel(1), false).c_str(),
                            nullptr));
    qln::PtrRef<qln::PropertySetCollection> none = new qln::PropertySetCollection;
    // The image collection still holds the texture of the first file, so only the property sets
    // are checked for being empty.
    EXPECT_FALSE(plain->fileProperties(none.p(), images.p()));
    EXPECT_EQ(0u, none->count());

    ugtest::ContinueAndRecord recorder;
    EXPECT_FALSE(source->fileProperties(nullptr, images.p()));
    EXPECT_UG_CHECK(recorder, "propSetCollection", "propSetCollection cannot be NULL");
    EXPECT_FALSE(source->fileProperties(sets.p(), nullptr));
    EXPECT_UG_CHECK(recorder, "imageResources", "imageResources cannot be NULL");
    // Both lists are valid here, so the failed check can only be about the source not being open.
    qln::PtrRef<DataSourceKRF> closed = new DataSourceKRF(3);
    EXPECT_FALSE(closed->fileProperties(sets.p(), images.p()));
    EXPECT_UG_CHECK(recorder, "isOpen()", "");
}

// Every path goes through the three static functions, none of which needs an open source. A Brisk
// file counts as KRF as well, while the text file and the missing one answer false throughout.
TEST(UgDataSourceKRF, FormatTestsAndSnapshots)
{
    const std::string ascii = ugFile("ug-krf-fmt", krftest::AllForms()[0], krfres::StatesResultModel(1), false);
    // The one file written with a snapshot, and so the only case that expects an image.
    const std::string binary = ugFile("ug-krf-fmt", krftest::AllForms()[1], krfres::StatesResultModel(1), true);
    const std::string brisk = ugBriskFile("ug-krf-fmt-brisk");
    const std::string text = krftest::TempPath("ug-krf-fmt.txt");
    krftest::WriteFile(text, "no header\n");
    const struct
    {
        std::string path;
        bool krf;
        bool isBrisk;
        bool snapshot;
    } cases[] = {
        {ascii, true, false, false},
        {binary, true, false, true},
        {brisk, true, true, false},
        {text, false, false, false},
        {krftest::TempPath("ug-krf-fmt-missing"), false, false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.krf, DataSourceKRF::isKRFFile(c.path.c_str())) << c.path;
        EXPECT_EQ(c.isBrisk, DataSourceKRF::isBriskFile(c.path.c_str())) << c.path;
        // Starts at 1 by 1, so the width tells the outcomes apart: 2 once the snapshot is read, 1
        // if the image was left alone.
        qln::PtrRef<qln::Image> image = new qln::Image(1, 1);
        EXPECT_EQ(c.snapshot, DataSourceKRF::snapshotImage(c.path.c_str(), image.p())) << c.path;
        EXPECT_EQ(c.snapshot ? 2u : 1u, image->width()) << "unchanged without a snapshot";
    }
    ugtest::ContinueAndRecord recorder;
    EXPECT_FALSE(DataSourceKRF::snapshotImage(binary.c_str(), nullptr));
    EXPECT_UG_CHECK(recorder, "image", "image cannot be NULL");
}

TEST(UgDataSourceKRF, PlotDataIsAppended)
{
    const std::string path = ugFile("ug-krf-plots", krftest::AllForms()[1], ugRichModel(), false);
    EXPECT_EQ(2u, DataSourceKRF::plotDataCount(path.c_str()));
    EXPECT_EQ(0u, DataSourceKRF::plotDataCount(
                      ugFile("ug-krf-noplots", krftest::AllForms()[1], krfres::StatesResultModel(1), false).c_str()));
    // An unreadable file gives the largest size_t and not 0, because 0 already means a readable
    // file without plots. Callers must test for it before using the count as a loop limit.
    EXPECT_EQ(std::numeric_limits<size_t>::max(), DataSourceKRF::plotDataCount(krftest::TempPath("ug-krf-nofile").c_str()));

    std::vector<qln::Str> names, units;
    std::vector<std::vector<double>> values;
    ASSERT_TRUE(DataSourceKRF::read2dPlotData(path.c_str(), 0, &names, &units, &values));
    // The second, identical call has to add to the lists without clearing them: two variables read
    // twice give four names, and the last is "force" again.
    ASSERT_TRUE(DataSourceKRF::read2dPlotData(path.c_str(), 0, &names, &units, &values));
    ASSERT_EQ(4u, names.size()) << "appended twice";
    EXPECT_EQ("force", names[3].toStdString());
    // The block keeps units only where the file has them.
    ASSERT_TRUE(units.empty() || units.size() == 4u) << units.size();
    ASSERT_EQ(4u, values.size());
    // Entry 1 is "force" of plot block 1: 100 plus the rows 0, 1 and 2, plus 0.5 for the second
    // variable.
    EXPECT_EQ((std::vector<double>{100.5, 101.5, 102.5}), values[1]);
    // The index counts from 0, so with two plots 2 is just past the end. The call fails and the
    // lists keep their four entries.
    EXPECT_FALSE(DataSourceKRF::read2dPlotData(path.c_str(), 2, &names, &units, &values));
    EXPECT_EQ(4u, names.size());

    ugtest::ContinueAndRecord recorder;
    // One null list is enough for a refusal, and the other lists must not be touched.
    EXPECT_FALSE(DataSourceKRF::read2dPlotData(path.c_str(), 0, nullptr, &units, &values));
    EXPECT_UG_CHECK(recorder, "", "The output lists cannot be NULL");
    EXPECT_EQ(4u, values.size());
}

TEST(UgDataSourceKRF, FileSummary)
{
    const std::string path = krftest::TempPath("ug-krf-summary.krf");
    krftest::WriteFile(path, krftest::WrittenFile("ug-krf-summary-written", false, false, [](KRFParser& writer) {
                           // Three node blocks and one element block. The summary groups them by
                           // block name, so it shows counts of 3 and 1 and a total of 4.
                           for (int id = 1; id <= 3; ++id) krftest::WriteNodes(writer, id, {{0, 0, 0}, {1, 0, 0}});
                           krftest::WriteModel(writer, krftest::ModelSpec{{}, {{2, 1, 1, {{KRFEM_BEAMS, {0, 1}}}}}, {}, {}, {}});
                       }));
    EXPECT_EQ("KRF file info:\nFilename: " + path +
                  "\nTotal num blocks: 4\n\nBlock: *NODES - Count: 3\nBlock: *ELEMENTS - Count: 1\n",
              DataSourceKRF::fileContentsInfo(path.c_str()).toStdString());
    // A file that can't be read gives an empty string, without even the heading.
    EXPECT_TRUE(DataSourceKRF::fileContentsInfo(krftest::TempPath("ug-krf-summary-missing").c_str()).isEmpty());
}
