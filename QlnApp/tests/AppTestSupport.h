#pragma once

// Support for the application layer's tests. The facades live to process
// exit, so every test starts and ends by emptying them through their own
// operations (AppFacadeTest). Inputs are written by the tests: native files
// of the states model, KRFx archives of two geometries whose second state
// shows fewer parts (in cases 3 and 4), and legacy VTK grids for the import
// library's source.

#include "../../LibUnstructGrid/tests/KRF/KRFBlockTestSupport.h"
#include "../../LibUnstructGrid/tests/KRFInterface/KRFModelFileSupport.h"
#include "../../LibUnstructGrid/tests/KRFInterface/KRFStatesModelSupport.h"
#include "../../LibUnstructKRFx/tests/KRFxInterface/KRFxModelArchiveSupport.h"
#include "../../QlnUnstructGrid/tests/UgTestSupport.h"

#include "qlnAppModels.h"
#include "qlnAppParts.h"
#include "qlnAppViews.h"

#include "qlnUgUnstructGridModel.h"

#include "qlnConstants.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace apptest {

// The layer's logger.
const char* const APP_LOGGER = "qln.comp.app";

inline void resetFacades()
{
    qln::app::Models::instance()->closeAll();
    while (qln::app::Views::instance()->count() > 0) static_cast<void>(qln::app::Views::instance()->remove(size_t(0)));
    qln::app::Parts::instance()->setCurrentIndex(qln::UNDEFINED_SIZE_T);
}

class AppFacadeTest : public ::testing::Test
{
protected:
    void SetUp() override { resetFacades(); }
    void TearDown() override { resetFacades(); }
};

// How many recorded checks name this text (a condition or a message).
inline size_t countOf(const ugtest::ContinueAndRecord& misuse, const std::string& text)
{
    size_t n = 0;
    for (const std::string& line : misuse.messages())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

inline std::string tempPath(const std::string& name)
{
    return krftest::TempPath(name);
}

inline void writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The states model in a binary native file named *.krf: one geometry of
// part 1 (two quads) and part 3 (a face set); scalars 1 (per node) and 2
// (per element), vector 3, displacement 4, states 1..n.
inline std::string krfFile(const std::string& name, int stateCount)
{
    const std::string path = tempPath(name + ".krf");
    krftest::WriteFile(path, krftest::WrittenFile(name + "-written", true, false, [&](KRFParser& writer) {
                           krftest::WriteModel(writer, krfres::StatesResultModel(stateCount));
                       }));
    return path;
}

// Two geometries per state. State 1: geometry 0 holds parts 1 "Frame" and 2
// "Bolts", geometry 1 part 7 "Shell"; state 2: geometry 0 holds part 1
// alone and geometry 1 nothing. Every part is a hexahedron over the eight
// nodes of block 1. Scalar 1 "Temperature" (per node) in both states,
// scalar 2 "Pressure" (per node) in state 1 only, vector 1 "Velocity",
// tensor 1 "Stress" (per element), displacement 1 "Displacement".
inline krfxtest::KRFxModelSpec krfxTwoGeometryModel()
{
    krfxtest::KRFxModelSpec model;
    model.nodes = {{1, 8}};
    model.elements = {{1, 1, {{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}},
                      {2, 1, {{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}},
                      {3, 1, {{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}}};
    model.geometryStates = {{1, {{{1, 1}, {2, 2}}, {{7, 3}}}}, {2, {{{1, 1}}, {}}}};
    model.iGeometryCountPerState = 2;
    model.geometryInfos = {{{1, "Frame"}, {2, "Bolts"}}, {{7, "Shell"}}};
    model.states = {{1, "Load 1", 1.0f}, {2, "Load 2", 2.0f}};
    std::vector<float> scalars, pressures, vectors, moves;
    for (int i = 0; i < 8; ++i)
    {
        scalars.push_back(100.0f + i);
        pressures.push_back(7.0f);
        vectors.insert(vectors.end(), {static_cast<float>(i), 1.0f, 0.0f});
        moves.insert(moves.end(), {static_cast<float>(i), 0.0f, 0.0f});
    }
    model.values = {{11, 1, 1, scalars}, {12, 1, 1, pressures}, {13, 1, 3, vectors},
                    {14, 1, 6, {1, 2, 3, 0, 0, 0}}, {15, 1, 3, moves}};
    model.results = {{1, KRFEM_RESTYPE_SCALAR, 1, "Temperature", {{-1, {11}}}},
                     {2, KRFEM_RESTYPE_SCALAR, 2, "Pressure", {{1, {12}}}},
                     {3, KRFEM_RESTYPE_VECTOR, 1, "Velocity", {{-1, {13}}}},
                     {4, KRFEM_RESTYPE_TENSOR, 1, "Stress", {{-1, {14}}}, -1, KRFEM_RESMAPPING_ELEMENT},
                     {5, KRFEM_RESTYPE_DISPLACEMENT, 1, "Displacement", {{-1, {15}}}}};
    return model;
}

// The model above in cases 3 "Three" and 4 "Four" of one archive.
inline std::string krfxFile(const std::string& name)
{
    krfxtest::KRFxCaseSpec three;
    three.iID = 3;
    three.pszName = "Three";
    krfxtest::KRFxCaseSpec four;
    four.iID = 4;
    four.pszName = "Four";
    return krfxtest::KRFxModelArchive(name, krfxtest::KRFX_DEFLATED, krfxTwoGeometryModel(), {three, four});
}

// A legacy VTK grid of `cells` hexahedra in a row along x, with the point
// scalar "Temperature" (offset + point index), the cell scalar "Material"
// (cell index) and the point vector "Velocity" (point index, offset, 0).
inline std::string vtkHexRowText(int cells, double offset, const std::string& title = "Row")
{
    std::ostringstream s;
    const int points = 4 * (cells + 1);
    s << "# vtk DataFile Version 3.0\n" << title << "\nASCII\nDATASET UNSTRUCTURED_GRID\n";
    s << "POINTS " << points << " float\n";
    for (int i = 0; i < points; ++i) s << i / 4 << ' ' << (i % 4) / 2 << ' ' << i % 2 << '\n';
    s << "CELLS " << cells << ' ' << 9 * cells << '\n';
    for (int c = 0; c < cells; ++c)
    {
        const int b = 4 * c;
        s << "8 " << b << ' ' << b + 4 << ' ' << b + 6 << ' ' << b + 2 << ' ' << b + 1 << ' ' << b + 5 << ' '
          << b + 7 << ' ' << b + 3 << '\n';
    }
    s << "CELL_TYPES " << cells << '\n';
    for (int c = 0; c < cells; ++c) s << "12\n";
    s << "POINT_DATA " << points << "\nSCALARS Temperature float 1\nLOOKUP_TABLE default\n";
    for (int i = 0; i < points; ++i) s << offset + i << '\n';
    s << "VECTORS Velocity float\n";
    for (int i = 0; i < points; ++i) s << i << ' ' << offset << " 0\n";
    s << "CELL_DATA " << cells << "\nSCALARS Material int\nLOOKUP_TABLE default\n";
    for (int c = 0; c < cells; ++c) s << c << '\n';
    return s.str();
}

inline std::string vtkFile(const std::string& name, const std::string& text)
{
    const std::string path = tempPath(name);
    writeText(path, text);
    return path;
}

// Updates the current model (full update); true when it succeeded.
inline bool updateCurrentModel()
{
    qln::ug::UnstructGridModel* model = qln::app::Models::instance()->current();
    return model && model->updateVisualization(qln::ug::UnstructGridModel::FULL_UPDATE, nullptr, nullptr);
}

} // namespace apptest
