#pragma once

// The grid API benchmarks' 1M-triangle part: a wavy surface of 708 x 708
// quads (1,002,528 triangles) in a memory source, shown by a model updated
// headlessly, built once per program. The Python peers (vtk_*.py beside
// this file) write the same vertices.

#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataSourceMemory.h"
#include "qlnUgDataState.h"
#include "qlnUgElement.h"
#include "qlnUgUnstructGridComponent.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnInstance.h"
#include "qlnPtrRef.h"

#include <cmath>
#include <vector>

namespace ugbench {

constexpr unsigned int kWavyCells = 708;

// Vertex (i, j) of the (cells + 1)^2 grid.
inline qln::Vec3d WavyPoint(unsigned int i, unsigned int j)
{
    const double x = i * 0.05, y = j * 0.05;
    return qln::Vec3d(x, y, 0.3 * std::sin(x) * std::cos(y));
}

// The model of part 1 (the surface) in state 1; null when it cannot be
// made.
inline qln::ug::UnstructGridModel* WavySurfaceModel()
{
    using namespace qln::ug;
    static qln::PtrRef<UnstructGridModel> model;
    if (model.notNull()) return model.p();
    static qln::Instance instance;
    if (!UnstructGridComponent::initialize(&instance)) return nullptr;
    const unsigned int n = kWavyCells + 1;
    qln::PtrRef<DataState> state = new DataState(1, 1);
    qln::PtrRef<DataGeometry> geometry = new DataGeometry;
    qln::PtrRef<DataPart> part = new DataPart(1);
    qln::PtrRef<DataNodes> nodes = new DataNodes(false);
    std::vector<qln::Vec3d> positions;
    positions.reserve(static_cast<size_t>(n) * n);
    for (unsigned int j = 0; j < n; ++j)
        for (unsigned int i = 0; i < n; ++i) positions.push_back(WavyPoint(i, j));
    nodes->setNodes(positions);
    qln::PtrRef<DataElements> elements = new DataElements(false, 0);
    for (unsigned int j = 0; j < kWavyCells; ++j)
        for (unsigned int i = 0; i < kWavyCells; ++i)
        {
            const unsigned int a = j * n + i;
            elements->addElement(Element::QUADS, {a, a + 1, a + n + 1, a + n});
        }
    part->setNodes(nodes.p());
    part->setElements(elements.p());
    geometry->addPart(part.p());
    state->setGeometry(0, geometry.p());
    qln::PtrRef<DataSourceMemory> source = new DataSourceMemory(1, 1);
    if (!source->addState(state.p())) return nullptr;
    source->updateDirectoryFromStates();
    qln::PtrRef<UnstructGridModel> made = new UnstructGridModel;
    made->setDataSource(source.p());
    made->modelSpec().setStateId(1);
    if (!made->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr)) return nullptr;
    model = made;
    return model.p();
}

} // namespace ugbench
