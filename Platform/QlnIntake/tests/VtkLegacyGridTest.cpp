// The legacy VTK reader of the import library's stand-in: what it reads,
// and the files it refuses, each with the check that refused it (a forged
// count must not make it reserve memory the file cannot fill).

#include "qlnImpCaeDataSourceCae.h"
#include "qlnImpCaeVtkLegacyGrid_p.h"
#include "qlnImpCaeVtkLegacyReader_p.h"

#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataPartVector.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultVector.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceReader.h"
#include "qlnUgDataState.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgError.h"

#include "LogTestSupport.h"
#include "QlnTestSupport.h"
#include "ScalingTestSupport.h"

#include "qlnPtrRef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using qln::imp::cae::VtkLegacyGrid;

namespace {

const char* const kVtkTwoTriangles =
    "# vtk DataFile Version 2.0\n"
    "Two triangles\n"
    "ASCII\n"
    "DATASET UNSTRUCTURED_GRID\n"
    "POINTS 4 float\n"
    "0 0 0  1 0 0  1 1 0  0 1 0\n"
    "CELLS 2 8\n"
    "3 0 1 2\n"
    "3 0 2 3\n"
    "CELL_TYPES 2\n"
    "5\n5\n"
    "POINT_DATA 4\n"
    "SCALARS Heat double\n"
    "LOOKUP_TABLE default\n"
    "1.5 2.5 3.5 4.5\n"
    "VECTORS Flow float\n"
    "1 0 0  0 1 0  0 0 1  1 1 1\n"
    "CELL_DATA 2\n"
    "SCALARS Zone int 1\n"
    "LOOKUP_TABLE default\n"
    "7 8\n";

std::string vtkReplaced(const std::string& from, const std::string& to)
{
    std::string text = kVtkTwoTriangles;
    const size_t at = text.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    return text.replace(at, from.size(), to);
}

std::string vtkWrite(const std::string& name, const std::string& text)
{
    const std::string path = qlntest::tempDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The values of a scalar result of the state, read through the source.
std::vector<double> vtkScalarValues(qln::imp::cae::DataSourceCae* source, int stateId, const qln::ug::ResultInfo& info)
{
    qln::ug::DataStateSpec spec;
    spec.setResultIds({info});
    EXPECT_TRUE(source->loadState(stateId, spec, nullptr));
    qln::ug::DataState* state = source->state(source->stateIndex(stateId));
    if (!state)
        return {};
    const qln::ug::DataResultGroup* group = state->results(state->geometry(0));
    const qln::ug::DataResultScalar* result = group ? group->scalar(group->scalarIndex(info.id())) : nullptr;
    std::vector<double> values;
    for (size_t i = 0; result && i < result->part(0)->count(); ++i)
        values.push_back(result->part(0)->value(i));
    return values;
}

} // namespace

TEST(VtkLegacyGrid, ReadsPointsCellsAndArrays)
{
    VtkLegacyGrid grid;
    std::string message;
    ASSERT_TRUE(qln::imp::cae::parseVtkLegacyGrid(kVtkTwoTriangles, &grid, &message)) << message;
    EXPECT_EQ("Two triangles", grid.title);
    EXPECT_EQ(4u, grid.pointCount());
    ASSERT_EQ(2u, grid.cellCount());
    EXPECT_EQ(qln::ug::Element::TRIANGLES, grid.cellTypes[1]);
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 2, 0, 2, 3}), grid.connectivity);
    ASSERT_EQ(3u, grid.arrays.size());
    EXPECT_EQ("Heat", grid.arrays[0].name);
    EXPECT_EQ((std::vector<double>{1.5, 2.5, 3.5, 4.5}), grid.arrays[0].values);
    EXPECT_EQ(3u, grid.arrays[1].components);
    EXPECT_TRUE(grid.arrays[2].perCell);
    EXPECT_EQ((std::vector<double>{7, 8}), grid.arrays[2].values);
}

TEST(VtkLegacyGrid, RefusesWhatItDoesNotReadWithTheReason)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"not VTK", "hello\n", "not a legacy VTK file"},
        {"binary", vtkReplaced("ASCII", "BINARY"), "binary VTK files are not read"},
        {"other data set", vtkReplaced("UNSTRUCTURED_GRID", "POLYDATA"), "only the data set UNSTRUCTURED_GRID"},
        {"forged point count", vtkReplaced("POINTS 4", "POINTS 4000000000"), "POINTS count beyond the file's size"},
        {"forged cell size", vtkReplaced("CELLS 2 8", "CELLS 2 4000000000"), "CELLS size beyond the file's size"},
        {"node index past the points", vtkReplaced("3 0 2 3", "3 0 2 4"), "cell node index beyond the points"},
        {"cell size too small", vtkReplaced("CELLS 2 8", "CELLS 2 7"), "bad cell node count"},
        {"cell size too large", vtkReplaced("CELLS 2 8", "CELLS 2 9"), "CELLS size differs from the cells read"},
        {"type count differs", vtkReplaced("CELL_TYPES 2", "CELL_TYPES 3"), "CELL_TYPES count differs"},
        {"unknown cell type", vtkReplaced("5\n5\n", "5\n7\n"), "unsupported cell type 7"},
        {"node count of the type", vtkReplaced("5\n5\n", "5\n9\n"), "cell node count differs from its type"},
        {"point data count", vtkReplaced("POINT_DATA 4", "POINT_DATA 5"), "POINT_DATA count differs"},
        {"scalars of three components", vtkReplaced("Heat double", "Heat double 3"), "only scalars of one component"},
        {"missing value", vtkReplaced("1.5 2.5 3.5 4.5", "1.5 2.5 3.5"), "bad value of Heat"},
        {"a value that is no number", vtkReplaced("3.5 4.5", "3.5 x4"), "bad value of Heat"},
        {"field data", vtkReplaced("CELL_DATA 2", "FIELD FieldData 1"), "unsupported section FIELD"},
        {"no cells", "# vtk DataFile Version 2.0\nt\nASCII\nDATASET UNSTRUCTURED_GRID\nPOINTS 1 float\n0 0 0\n",
         "POINTS, CELLS or CELL_TYPES missing"},
        // Data before the grid has no count to be held to: it was read as
        // arrays of no values, which a state then read past their end.
        {"cell data before the cells",
         "# vtk DataFile Version 2.0\nt\nASCII\nDATASET UNSTRUCTURED_GRID\nCELL_DATA 0\nSCALARS Zone int 1\n"
         "LOOKUP_TABLE default\nPOINTS 1 float\n0 0 0\nCELLS 1 2\n1 0\nCELL_TYPES 1\n1\n",
         "line 5: CELL_DATA before CELLS"},
        {"cell data between points and cells", vtkReplaced("CELLS 2 8", "CELL_DATA 0\nCELLS 2 8"),
         "line 7: CELL_DATA before CELLS"},
        {"point data before the points",
         "# vtk DataFile Version 2.0\nt\nASCII\nDATASET UNSTRUCTURED_GRID\nPOINT_DATA 0\nVECTORS Flow float\n"
         "POINTS 1 float\n0 0 0\nCELLS 1 2\n1 0\nCELL_TYPES 1\n1\n",
         "line 5: POINT_DATA before POINTS"},
    };
    for (const Case& c : cases)
    {
        VtkLegacyGrid grid;
        std::string message;
        EXPECT_FALSE(qln::imp::cae::parseVtkLegacyGrid(c.text, &grid, &message)) << c.what;
        EXPECT_NE(std::string::npos, message.find(c.reason)) << c.what << ": " << message;
        EXPECT_LE(grid.points.capacity(), 12u) << c.what;
    }
}

TEST(VtkLegacyGrid, EachFileOfTheListIsAStateAndASecondaryFileAddsResults)
{
    const std::string first = vtkWrite("vtk-state-1.vtk", kVtkTwoTriangles);
    const std::string second = vtkWrite("vtk-state-2.vtk", vtkReplaced("1.5 2.5 3.5 4.5", "10 20 30 40"));
    qln::PtrRef<qln::imp::cae::DataSourceCae> source = new qln::imp::cae::DataSourceCae(1);
    ASSERT_TRUE(source->openFiles({qln::Str(first), qln::Str(second)}, nullptr));
    const qln::ug::DataSourceDirectory* dir = source->directory();
    ASSERT_EQ(2u, dir->stateInfos().size());
    EXPECT_EQ(qln::Str("vtk-state-2.vtk"), dir->stateInfos()[1].name());
    EXPECT_EQ(qln::Str("Two triangles"), dir->partInfos(0)[0].name());
    const qln::ug::ResultInfo heat = dir->scalarResultInfos()[0];
    EXPECT_EQ(qln::Str("Heat"), heat.name());
    EXPECT_EQ(qln::ug::PER_NODE, heat.resultMapping());
    EXPECT_EQ(qln::Str("Flow"), dir->vectorResultInfos()[0].name());

    qln::ug::DataStateSpec spec;
    spec.setResultIds({heat});
    ASSERT_TRUE(source->loadState(2, spec, nullptr));
    qln::ug::DataState* state = source->state(source->stateIndex(2));
    ASSERT_NE(nullptr, state);
    const qln::ug::DataPart* part = state->geometry(0)->part(0);
    EXPECT_EQ(2u, part->elements()->elementCount());
    const qln::ug::DataResultGroup* group = state->results(state->geometry(0));
    const qln::ug::DataResultScalar* values = group->scalar(group->scalarIndex(heat.id()));
    ASSERT_NE(nullptr, values);
    EXPECT_EQ(40.0, values->part(0)->value(3));

    // Arrays of a file of another grid are refused; of the same grid added.
    qln::ug::Error error;
    const std::string other = vtkWrite("vtk-other.vtk", vtkReplaced("POINTS 4 float\n0 0 0  1 0 0  1 1 0  0 1 0",
                                                                   "POINTS 5 float\n0 0 0  1 0 0  1 1 0  0 1 0  2 2 2"));
    EXPECT_FALSE(source->addSecondaryFile(qln::Str(other), &error));
    EXPECT_EQ(qln::ug::Error::ERR_INVALID_FILE_STRUCTURE, error.errorCode());
    const std::string extra = vtkWrite("vtk-extra.vtk", vtkReplaced("SCALARS Zone", "SCALARS Region"));
    ASSERT_TRUE(source->addSecondaryFile(qln::Str(extra), nullptr));
    bool region = false;
    for (const qln::ug::ResultInfo& info : source->directory()->scalarResultInfos())
        region = region || info.name() == qln::Str("Region");
    EXPECT_TRUE(region);

    qln::ug::Error missing;
    qln::PtrRef<qln::imp::cae::DataSourceCae> none = new qln::imp::cae::DataSourceCae(1);
    EXPECT_FALSE(none->openFiles({qln::Str(qlntest::tempDir() + "/absent.vtk")}, &missing));
    EXPECT_EQ(qln::ug::Error::ERR_FILE_NOT_FOUND, missing.errorCode());
    EXPECT_FALSE(none->addSecondaryFile(qln::Str(extra), nullptr)) << "nothing open";
}

TEST(VtkLegacyGrid, ListsItsFormatAndATestHookAddsOne)
{
    ASSERT_EQ(1u, qln::imp::cae::DataSourceCae::supportedFormats().size());
    EXPECT_EQ(qln::Str("vtk"), qln::imp::cae::DataSourceCae::supportedFormats()[0].extensions);
    qln::imp::cae::DataSourceCae::internal_addSupportedFormat({"KRFx", "krfx"});
    EXPECT_EQ(2u, qln::imp::cae::DataSourceCae::supportedFormats().size());
    qln::imp::cae::DataSourceCae::internal_resetSupportedFormats();
    EXPECT_EQ(1u, qln::imp::cae::DataSourceCae::supportedFormats().size());
}

// Point and cell data right after the part of the grid that sizes them
// are read (the other refusals are in the table above).
TEST(VtkLegacyGrid, ReadsDataRightAfterThePartOfTheGridThatSizesIt)
{
    VtkLegacyGrid grid;
    std::string message;
    const std::string text =
        vtkReplaced("CELLS 2 8", "POINT_DATA 4\nSCALARS Early double\nLOOKUP_TABLE default\n9 8 7 6\nCELLS 2 8");
    ASSERT_TRUE(qln::imp::cae::parseVtkLegacyGrid(text, &grid, &message)) << message;
    ASSERT_EQ(4u, grid.arrays.size());
    EXPECT_EQ("Early", grid.arrays[0].name);
    EXPECT_EQ((std::vector<double>{9, 8, 7, 6}), grid.arrays[0].values);
}

// A state's result is its own file's first array of that name and
// mapping; a state whose file has none takes the first of the secondary
// files; with neither it is undefined.
TEST(VtkLegacyGrid, AResultComesFromTheStatesFileThenTheSecondaryFiles)
{
    const std::string twice =
        vtkReplaced("1.5 2.5 3.5 4.5\n", "1.5 2.5 3.5 4.5\nSCALARS Heat double\nLOOKUP_TABLE default\n9 9 9 9\n");
    const std::string first = vtkWrite("vtk-own-1.vtk", twice);
    const std::string second = vtkWrite("vtk-own-2.vtk", vtkReplaced("SCALARS Heat", "SCALARS Other"));
    qln::PtrRef<qln::imp::cae::DataSourceCae> source = new qln::imp::cae::DataSourceCae(1);
    ASSERT_TRUE(source->openFiles({qln::Str(first), qln::Str(second)}, nullptr));
    std::string shared = vtkReplaced("1.5 2.5 3.5 4.5", "100 200 300 400");
    shared.replace(shared.find("SCALARS Zone"), 12, "SCALARS Extra");
    ASSERT_TRUE(source->addSecondaryFile(qln::Str(vtkWrite("vtk-own-shared.vtk", shared)), nullptr));

    const std::vector<qln::ug::ResultInfo> infos = source->directory()->scalarResultInfos();
    std::vector<std::string> names;
    for (const qln::ug::ResultInfo& info : infos)
        names.push_back(info.name().toStdString());
    names.resize(std::min<size_t>(names.size(), 4));
    ASSERT_EQ((std::vector<std::string>{"Heat", "Zone", "Other", "Extra"}), names);
    const std::vector<double> undefined(4, DBL_MAX);
    const struct
    {
        int state;
        size_t result;
        std::vector<double> values;
    } cases[] = {
        {1, 0, {1.5, 2.5, 3.5, 4.5}},
        {2, 0, {100, 200, 300, 400}},
        {1, 1, {7, 8}},
        {2, 1, {7, 8}},
        {1, 2, undefined},
        {2, 2, {1.5, 2.5, 3.5, 4.5}},
        {1, 3, {7, 8}},
        {2, 3, {7, 8}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.values, vtkScalarValues(source.p(), c.state, infos[c.result])) << c.state << " " << names[c.result];
}

namespace {

// A reader under a source of its own, which lists its results, over one
// grid of one point with `scalars` scalar arrays a0, a1, ... (array a holding
// a) and `vectors` vector arrays v0, v1, ... (holding (b, 0, 0)), opened;
// with `points` 2, a grid of one line whose scalar arrays hold a and a + 0.5
// (and no vectors).
struct VtkManyArrays
{
    qln::imp::cae::VtkLegacyReader* reader = new qln::imp::cae::VtkLegacyReader;
    qln::PtrRef<qln::ug::DataSourceReader> source = new qln::ug::DataSourceReader(1, reader);
    int results = 0;
};

void vtkOpenManyArrays(int scalars, int vectors, VtkManyArrays* opened, int points = 1)
{
    // Two points make a line whose array a holds a and a + 0.5.
    std::string text = points == 2 ? "# vtk DataFile Version 2.0\nMany\nASCII\nDATASET UNSTRUCTURED_GRID\nPOINTS 2 float\n"
                                     "0 0 0  1 0 0\nCELLS 1 3\n2 0 1\nCELL_TYPES 1\n3\nPOINT_DATA 2\n"
                                   : "# vtk DataFile Version 2.0\nMany\nASCII\nDATASET UNSTRUCTURED_GRID\nPOINTS 1 float\n"
                                     "0 0 0\nCELLS 1 2\n1 0\nCELL_TYPES 1\n1\nPOINT_DATA 1\n";
    for (int a = 0; a < scalars; ++a)
        text += "SCALARS a" + std::to_string(a) + " double\nLOOKUP_TABLE default\n" + std::to_string(a) +
                (points == 2 ? " " + std::to_string(a) + ".5\n" : "\n");
    for (int b = 0; b < vectors; ++b)
        text += "VECTORS v" + std::to_string(b) + " double\n" + std::to_string(b) + " 0 0\n";
    opened->reader->grids.resize(1);
    opened->reader->stateNames = {"one"};
    std::string message;
    ASSERT_TRUE(qln::imp::cae::parseVtkLegacyGrid(text, &opened->reader->grids[0], &message)) << message;
    ASSERT_TRUE(opened->source->open(qln::Str("many.vtk"), nullptr));
    opened->results = scalars;
}

// The errors a captured logger was given.
std::vector<std::string> vtkErrors(const logtest::CaptureLogger& log)
{
    std::vector<std::string> errors;
    for (const zvl::LogEvent& event : log.events())
        if (event.level() == zvl::Logger::LL_ERROR) errors.push_back(event.message().toStdString());
    return errors;
}

} // namespace

// A file of n arrays against one of 10n: listing its results and reading
// each grow with the arrays (a search of the results per array, and of
// the arrays per result read, took their square: a file of 40,000 arrays
// took 6.5 s to open).
TEST(VtkLegacyGrid, ReadsTheResultsOfAFileInTimeLinearInItsArrays)
{
    const auto readAll = [](VtkManyArrays& opened) {
        double sum = 0;
        for (int id = 1; id <= opened.results; ++id)
        {
            qln::PtrRef<qln::ug::DataResultScalar> result = new qln::ug::DataResultScalar(id, qln::ug::PER_NODE);
            EXPECT_TRUE(opened.reader->readScalarResult(1, 0, id, result.p(), nullptr));
            sum += result->part(0)->value(0);
        }
        return sum;
    };
    VtkManyArrays small, large;
    vtkOpenManyArrays(500, 0, &small);
    vtkOpenManyArrays(5000, 0, &large);
    const double ratio = qlntest::growthRatio([&] { readAll(small); }, [&] { readAll(large); });
    EXPECT_LT(ratio, qlntest::kLinearGrowthBound);

    EXPECT_EQ(5000.0 * 4999.0 / 2.0, readAll(large));
    const std::vector<qln::ug::ResultInfo> infos = large.source->directory()->scalarResultInfos();
    ASSERT_EQ(5000u, infos.size());
    EXPECT_EQ(qln::Str("a4999"), infos[4999].name());
}

// Opening a file of n arrays and loading a state of all its results, against
// 10n: the source set each array's result, and the load looked each result
// up, by a search of the directory's list of that kind (a file of 40,000
// arrays took 6.5 s to open). Opening costs enough per array that the
// search shows only from some thousands of arrays on.
TEST(VtkLegacyGrid, OpensAndLoadsAFileInTimeLinearInItsArrays)
{
    VtkManyArrays smallFile, largeFile;
    vtkOpenManyArrays(3000, 0, &smallFile);
    vtkOpenManyArrays(30000, 0, &largeFile);
    const auto open = [](VtkManyArrays& opened) { ASSERT_TRUE(opened.source->open(qln::Str("many.vtk"), nullptr)); };
    EXPECT_LT(qlntest::growthRatio([&] { open(smallFile); }, [&] { open(largeFile); }), qlntest::kLinearGrowthBound);
    ASSERT_EQ(30000u, largeFile.source->directory()->scalarResultInfos().size());
    EXPECT_EQ(qln::Str("a29999"), largeFile.source->directory()->findScalarResultInfo(30000).name());

    // Every scalar, those derived from the vectors (four each) included, and
    // every vector.
    VtkManyArrays small, large;
    vtkOpenManyArrays(400, 100, &small);
    vtkOpenManyArrays(4000, 1000, &large);
    const auto everything = [](VtkManyArrays& opened, qln::ug::DataStateSpec* spec) {
        std::vector<qln::ug::ResultInfo> infos = opened.source->directory()->scalarResultInfos();
        const std::vector<qln::ug::ResultInfo> vectors = opened.source->directory()->vectorResultInfos();
        infos.insert(infos.end(), vectors.begin(), vectors.end());
        spec->setResultIds(infos);
    };
    qln::ug::DataStateSpec smallSpec, largeSpec;
    everything(small, &smallSpec);
    everything(large, &largeSpec);
    const auto load = [](VtkManyArrays& opened, const qln::ug::DataStateSpec& spec) {
        opened.source->discardState(1);
        ASSERT_TRUE(opened.source->loadState(1, spec, nullptr));
    };
    EXPECT_LT(qlntest::growthRatio([&] { load(small, smallSpec); }, [&] { load(large, largeSpec); }),
              qlntest::kLinearGrowthBound);

    const qln::ug::DataSourceDirectory* dir = large.source->directory();
    ASSERT_EQ(8000u, dir->scalarResultInfos().size()) << "4,000 arrays and four per vector";
    ASSERT_EQ(1000u, dir->vectorResultInfos().size());
    EXPECT_EQ(qln::Str("Magnitude v999"), dir->findScalarResultInfo(8000).name());
    const qln::ug::DataState* state = large.source->state(large.source->stateIndex(1));
    ASSERT_NE(nullptr, state);
    const qln::ug::DataResultGroup* group = state->results(state->geometry(0));
    ASSERT_NE(nullptr, group);
    ASSERT_EQ(8000u, group->scalarCount());
    ASSERT_EQ(1000u, group->vectorCount());
    EXPECT_EQ(3999.0, group->scalar(group->scalarIndex(4000))->part(0)->value(0));
    EXPECT_EQ(999.0, group->scalar(group->scalarIndex(8000))->part(0)->value(0));
}

// The range of each result of a file of n arrays against 10n, with the
// state loaded: each call looked its result up by a walk of the source's
// engine list and of the state's results, and one of the directory's list
// when the range came from the file (40,000 calls after a file of 40,000
// arrays took 35 s). The ranges are each array's values; an id no array
// has is refused with the reason.
TEST(VtkLegacyGrid, AsksTheRangeOfEachResultInTimeLinearInItsArrays)
{
    const auto loaded = [](int arrays, VtkManyArrays* opened) {
        vtkOpenManyArrays(arrays, 0, opened, 2);
        qln::ug::DataStateSpec spec;
        spec.setResultIds(opened->source->directory()->scalarResultInfos());
        ASSERT_TRUE(opened->source->loadState(1, spec, nullptr));
    };
    const auto rangeOfAll = [](VtkManyArrays& opened) {
        double sum = 0;
        for (int id = 1; id <= opened.results; ++id)
        {
            double min = 0.0;
            double max = 0.0;
            EXPECT_TRUE(opened.source->scalarRange(1, id, &min, &max)) << id;
            EXPECT_EQ(min + 0.5, max) << id;
            sum += min;
        }
        return sum;
    };
    VtkManyArrays small, large;
    loaded(500, &small);
    loaded(5000, &large);
    EXPECT_LT(qlntest::growthRatio([&] { rangeOfAll(small); }, [&] { rangeOfAll(large); }),
              qlntest::kLinearGrowthBound);
    EXPECT_EQ(5000.0 * 4999.0 / 2.0, rangeOfAll(large));

    VtkManyArrays unloaded;
    vtkOpenManyArrays(500, 0, &unloaded, 2);
    const struct
    {
        VtkManyArrays* opened;
        int id;
        bool found;
    } cases[] = {{&large, 4321, true}, {&unloaded, 433, true}, {&large, 5001, false}, {&unloaded, 0, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.id) + (c.opened == &large ? " loaded" : " not loaded"));
        logtest::CaptureLogger log("qln.comp.UnstructGrid");
        double min = 0.0;
        double max = 0.0;
        EXPECT_EQ(c.found, c.opened->source->scalarRange(1, c.id, &min, &max));
        if (c.found)
        {
            EXPECT_EQ(std::make_pair(c.id - 1.0, c.id - 0.5), std::make_pair(min, max));
        }
        const std::string refusal =
            "Result of type 1 with ID " + std::to_string(c.id) + " did not have any corresponding result Info.";
        EXPECT_EQ(c.found ? std::vector<std::string>{} : std::vector<std::string>{refusal}, vtkErrors(log));
    }
}

