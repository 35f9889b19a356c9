// The legacy VTK reader of the import library's stand-in: what it reads,
// and the files it refuses, each with the check that refused it (a forged
// count must not make it reserve memory the file cannot fill).

#include "qlnImpCaeDataSourceCae.h"
#include "qlnImpCaeVtkLegacyGrid_p.h"

#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataPartVector.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultVector.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataState.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgError.h"

#include "QlnTestSupport.h"

#include "qlnPtrRef.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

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
