#pragma once

// Support for the visual-feature tests: a memory source of a bar of unit
// hexahedra along x (nodes at x = 0..n, y and z 0 or 1) whose scalar 1 is x
// times the state id at every node and whose vector 2 is (x, 1, 0), and a
// model over it updated to frames of the states asked for. Cuts and
// isosurfaces across the bar then have exactly known values.

#include "UgModelTestSupport.h"

#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataPartVector.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultVector.h"
#include "qlnUgDataSourceMemory.h"
#include "qlnUgDataState.h"
#include "qlnUgElement.h"
#include "qlnUgUnstructGridModel.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "DisplayModel/KROFrame.h"

#include "qlnPtrRef.h"

#include <vector>

namespace ugtest {

inline qln::PtrRef<qln::ug::DataState> ugBarState(int id, unsigned int hexCount)
{
    using namespace qln::ug;
    qln::PtrRef<DataState> state = new DataState(id, 1);
    qln::PtrRef<DataGeometry> geometry = new DataGeometry;
    qln::PtrRef<DataPart> part = new DataPart(10);
    qln::PtrRef<DataNodes> nodes = new DataNodes(false);
    std::vector<qln::Vec3d> positions;
    std::vector<double> scalars;
    std::vector<qln::Vec3d> vectors;
    for (unsigned int n = 0; n < 4 * (hexCount + 1); ++n)
    {
        const double x = n / 4;
        positions.push_back(qln::Vec3d(x, (n % 4) / 2, n % 2));
        scalars.push_back(x * id);
        vectors.push_back(qln::Vec3d(x, 1, 0));
    }
    nodes->setNodes(positions);
    qln::PtrRef<DataElements> elements = new DataElements(false, 0);
    for (unsigned int h = 0; h < hexCount; ++h)
    {
        const unsigned int b = 4 * h;
        elements->addElement(Element::HEXAHEDRONS, {b, b + 4, b + 6, b + 2, b + 1, b + 5, b + 7, b + 3});
    }
    part->setNodes(nodes.p());
    part->setElements(elements.p());
    geometry->addPart(part.p());
    state->setGeometry(0, geometry.p());
    qln::PtrRef<DataResultScalar> scalar = new DataResultScalar(1, PER_NODE);
    qln::PtrRef<DataPartScalar> scalarValues = new DataPartScalar;
    scalarValues->setValues(scalars);
    scalar->addPart(scalarValues.p());
    state->results(geometry.p())->addScalar(scalar.p());
    qln::PtrRef<DataResultVector> vector = new DataResultVector(2, PER_NODE);
    qln::PtrRef<DataPartVector> vectorValues = new DataPartVector;
    vectorValues->setValues(vectors);
    vector->addPart(vectorValues.p());
    state->results(geometry.p())->addVector(vector.p());
    return state;
}

// A model over the bar, not yet updated.
struct UgBarModel
{
    explicit UgBarModel(std::vector<int> stateIds = {1}, unsigned int hexCount = 3)
        : source(new qln::ug::DataSourceMemory(21, 1)), model(new qln::ug::UnstructGridModel)
    {
        for (int id : stateIds) EXPECT_TRUE(source->addState(ugBarState(id, hexCount).p()));
        source->updateDirectoryFromStates();
        model->setDataSource(source.p());
        model->modelSpec().setStateIds(stateIds);
    }
    bool update(qln::ug::UnstructGridModel::UpdateAction action = qln::ug::UnstructGridModel::FULL_UPDATE)
    {
        return model->updateVisualization(action, nullptr, nullptr);
    }
    KRFrame* frame(int index) { return model->m_pimpl->krFrameSet()->GetFrame(index); }
    qln::PtrRef<qln::ug::DataSourceMemory> source;
    qln::PtrRef<qln::ug::UnstructGridModel> model;
};

} // namespace ugtest
