#pragma once

// A memory source of states over one bar of unit hexahedra along x (one
// geometry, part 10; nodes at x = 0..n, y and z 0 or 1; node k at x = k / 4).
// Per state: scalar 1 per node, x + 10 * state id; scalar 2 per element,
// 100 * state id + element index; scalar 3 per element, the state id, only
// in the states asked for; scalar 4 per element node, 1000 * state id + 10 *
// element index + the node's place in the element (0..7). Values are known exactly at every node and
// element, so history and length curves can be checked by value. Shared by
// the plot tests and the situations benchmark.

#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataSourceMemory.h"
#include "qlnUgDataState.h"
#include "qlnUgElement.h"
#include "qlnUgEnums.h"

#include "qlnPtrRef.h"
#include "qlnVector.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace apptest {

const int BAR_PART_ID = 10;

inline void addBarScalar(qln::ug::DataState* state, qln::ug::DataGeometry* geometry, int resultId,
                         qln::ug::ResultMapping mapping, std::vector<double> values)
{
    qln::PtrRef<qln::ug::DataResultScalar> scalar = new qln::ug::DataResultScalar(resultId, mapping);
    qln::PtrRef<qln::ug::DataPartScalar> partValues = new qln::ug::DataPartScalar;
    partValues->setValues(std::move(values));
    scalar->addPart(partValues.p());
    state->results(geometry)->addScalar(scalar.p());
}

inline qln::PtrRef<qln::ug::DataState> barState(int stateId, unsigned int hexCount, bool withThirdScalar)
{
    using namespace qln::ug;
    qln::PtrRef<DataState> state = new DataState(stateId, 1);
    qln::PtrRef<DataGeometry> geometry = new DataGeometry;
    qln::PtrRef<DataPart> part = new DataPart(BAR_PART_ID);
    qln::PtrRef<DataNodes> nodes = new DataNodes(false);
    std::vector<qln::Vec3d> positions;
    std::vector<double> nodeValues;
    for (unsigned int n = 0; n < 4 * (hexCount + 1); ++n)
    {
        const double x = n / 4;
        positions.emplace_back(x, (n % 4) / 2, n % 2);
        nodeValues.push_back(x + 10.0 * stateId);
    }
    nodes->setNodes(positions);
    qln::PtrRef<DataElements> elements = new DataElements(false, 0);
    std::vector<double> elementValues;
    std::vector<double> elementNodeValues;
    for (unsigned int h = 0; h < hexCount; ++h)
    {
        const unsigned int b = 4 * h;
        elements->addElement(Element::HEXAHEDRONS, {b, b + 4, b + 6, b + 2, b + 1, b + 5, b + 7, b + 3});
        elementValues.push_back(100.0 * stateId + h);
        for (int j = 0; j < 8; ++j) elementNodeValues.push_back(1000.0 * stateId + 10.0 * h + j);
    }
    part->setNodes(nodes.p());
    part->setElements(elements.p());
    geometry->addPart(part.p());
    state->setGeometry(0, geometry.p());
    addBarScalar(state.p(), geometry.p(), 1, PER_NODE, nodeValues);
    addBarScalar(state.p(), geometry.p(), 2, PER_ELEMENT, elementValues);
    addBarScalar(state.p(), geometry.p(), 4, PER_ELEMENT_NODE, elementNodeValues);
    if (withThirdScalar)
        addBarScalar(state.p(), geometry.p(), 3, PER_ELEMENT, std::vector<double>(hexCount, double(stateId)));
    return state;
}

inline qln::PtrRef<qln::ug::DataSourceMemory> barSource(const std::vector<int>& stateIds, unsigned int hexCount,
                                                        const std::vector<int>& thirdScalarStates = {})
{
    qln::PtrRef<qln::ug::DataSourceMemory> source = new qln::ug::DataSourceMemory(31, 1);
    for (int id : stateIds)
    {
        const bool third = std::find(thirdScalarStates.begin(), thirdScalarStates.end(), id) != thirdScalarStates.end();
        static_cast<void>(source->addState(barState(id, hexCount, third).p()));
    }
    source->updateDirectoryFromStates();
    return source;
}

} // namespace apptest
