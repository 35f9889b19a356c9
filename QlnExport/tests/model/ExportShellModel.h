#pragma once

// Models for the exporters' tests and benchmarks: a memory source of one
// state (id 1) and one geometry whose parts are flat quad shells (nx by ny
// quads at a height) and, on request, a part 9 of a quad, a beam and a point
// element, so the frame shows triangles, lines and points. The scalar
// result 1 per node is x + y of the node; the model shows it as fringes on
// request.

#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceMemory.h"
#include "qlnUgDataState.h"
#include "qlnUgElement.h"
#include "qlnUgModelSpec.h"
#include "qlnUgPartInfo.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnPtrRef.h"
#include "qlnVector.h"

#include <vector>

namespace exptest {

struct ShellPart
{
    int partId;
    unsigned int nx;
    unsigned int ny;
    double z;
};

inline void AddShellPart(const ShellPart& spec, qln::ug::DataGeometry* geometry, qln::ug::DataResultScalar* scalar)
{
    using namespace qln::ug;
    qln::PtrRef<DataPart> part = new DataPart(spec.partId);
    qln::PtrRef<DataNodes> nodes = new DataNodes(false);
    std::vector<double> xyz;
    std::vector<double> values;
    xyz.reserve(size_t(spec.nx + 1) * (spec.ny + 1) * 3);
    for (unsigned int j = 0; j <= spec.ny; ++j)
        for (unsigned int i = 0; i <= spec.nx; ++i)
        {
            xyz.insert(xyz.end(), {double(i), double(j), spec.z});
            values.push_back(double(i) + double(j));
        }
    nodes->setNodes(xyz.data(), xyz.size() / 3);
    qln::PtrRef<DataElements> elements = new DataElements(false, 0);
    std::vector<unsigned int> corners;
    corners.reserve(size_t(spec.nx) * spec.ny * 4);
    for (unsigned int j = 0; j < spec.ny; ++j)
        for (unsigned int i = 0; i < spec.nx; ++i)
        {
            const unsigned int n0 = j * (spec.nx + 1) + i;
            corners.insert(corners.end(), {n0, n0 + 1, n0 + spec.nx + 2, n0 + spec.nx + 1});
        }
    elements->addElements(Element::QUADS, size_t(spec.nx) * spec.ny, corners);
    part->setNodes(nodes.p());
    part->setElements(elements.p());
    geometry->addPart(part.p());
    qln::PtrRef<DataPartScalar> partValues = new DataPartScalar;
    partValues->setValues(values);
    scalar->addPart(partValues.p());
}

// Part 9: a unit quad at height -1 (nodes 0 to 3), a beam from node 0 to
// node 4 and a point element at node 5.
inline void AddMixedPart(qln::ug::DataGeometry* geometry, qln::ug::DataResultScalar* scalar)
{
    using namespace qln::ug;
    qln::PtrRef<DataPart> part = new DataPart(9);
    qln::PtrRef<DataNodes> nodes = new DataNodes(false);
    nodes->setNodes(std::vector<qln::Vec3d>{{0, 0, -1}, {1, 0, -1}, {1, 1, -1}, {0, 1, -1}, {-1, 0, -1}, {-2, 0, -1}});
    qln::PtrRef<DataElements> elements = new DataElements(false, 0);
    elements->addElement(Element::QUADS, {0, 1, 2, 3});
    elements->addElement(Element::BEAMS, {0, 4});
    elements->addElement(Element::POINTS, {5});
    part->setNodes(nodes.p());
    part->setElements(elements.p());
    geometry->addPart(part.p());
    qln::PtrRef<DataPartScalar> partValues = new DataPartScalar;
    partValues->setValues(std::vector<double>{0, 1, 2, 1, -1, -2});
    scalar->addPart(partValues.p());
}

// Part 20: one hexahedron, the unit cube lifted to z = 2 .. 3.
inline void AddBlockPart(qln::ug::DataGeometry* geometry, qln::ug::DataResultScalar* scalar)
{
    using namespace qln::ug;
    qln::PtrRef<DataPart> part = new DataPart(20);
    qln::PtrRef<DataNodes> nodes = new DataNodes(false);
    std::vector<qln::Vec3d> positions;
    std::vector<double> values;
    for (int i = 0; i < 8; ++i)
    {
        positions.push_back(qln::Vec3d(i / 4, (i % 4) / 2, 2 + i % 2));
        values.push_back(i / 4 + (i % 4) / 2);
    }
    nodes->setNodes(positions);
    qln::PtrRef<DataElements> elements = new DataElements(false, 0);
    elements->addElement(Element::HEXAHEDRONS, {0, 4, 6, 2, 1, 5, 7, 3});
    part->setNodes(nodes.p());
    part->setElements(elements.p());
    geometry->addPart(part.p());
    qln::PtrRef<DataPartScalar> partValues = new DataPartScalar;
    partValues->setValues(values);
    scalar->addPart(partValues.p());
}

struct ShellModel
{
    explicit ShellModel(const std::vector<ShellPart>& parts, bool mixedPart = false, bool blockPart = false)
        : source(new qln::ug::DataSourceMemory(11, 1)), model(new qln::ug::UnstructGridModel)
    {
        using namespace qln::ug;
        qln::PtrRef<DataState> state = new DataState(1, 1);
        qln::PtrRef<DataGeometry> geometry = new DataGeometry;
        qln::PtrRef<DataResultScalar> scalar = new DataResultScalar(1, PER_NODE);
        for (const ShellPart& part : parts) AddShellPart(part, geometry.p(), scalar.p());
        if (mixedPart) AddMixedPart(geometry.p(), scalar.p());
        if (blockPart) AddBlockPart(geometry.p(), scalar.p());
        state->setGeometry(0, geometry.p());
        state->results(geometry.p())->addScalar(scalar.p());
        added = source->addState(state.p());
        source->updateDirectoryFromStates();
        model->setDataSource(source.p());
        model->modelSpec().setStateId(1);
    }
    // Names a part in the directory (the memory source leaves names empty).
    void namePart(int partId, const qln::Str& name)
    {
        source->directory()->setPartInfo(0, qln::ug::PartInfo(partId, name));
    }
    bool update(bool fringes)
    {
        model->modelSpec().setFringesResultId(fringes ? 1 : -1);
        return model->updateVisualization(qln::ug::UnstructGridModel::FULL_UPDATE, nullptr, nullptr);
    }

    bool added = false;
    qln::PtrRef<qln::ug::DataSourceMemory> source;
    qln::PtrRef<qln::ug::UnstructGridModel> model;
};

} // namespace exptest
