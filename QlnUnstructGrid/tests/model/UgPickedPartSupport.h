#pragma once

// A picked-part scene for the queries over a model frame: part 4 of a
// memory source holds a unit hexahedron (element 0, nodes 0..7 with node i
// at (i / 4, (i % 4) / 2, i % 2)), a tetrahedron against its x = 1 face
// (element 1, apex node 8), a beam (element 2, to node 9) and a point
// element (element 3, node 10). The displacement result 3 moves every node
// by (0, 0, 10); scalar 1 is per element (2.5, 3, undefined, 5), scalar 2
// per node (the node index); a transformation result moves by 100 in x.

#include "../UgCubeScenePositions.h"
#include "UgModelTestSupport.h"

#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartDisplacement.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataResultDisplacement.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultTransformation.h"
#include "qlnUgDataState.h"
#include "qlnUgElement.h"

#include "qlnMat4d.h"

#include <cfloat>
#include <vector>

namespace ugtest {

using namespace qln::ug;

inline std::vector<qln::Vec3d> hlPositions()
{
    return ugCubeScenePositions();
}

inline qln::PtrRef<DataState> hlState(bool elementIds, bool transformed)
{
    qln::PtrRef<DataState> state = new DataState(1, 1);
    qln::PtrRef<DataGeometry> geometry = new DataGeometry;
    qln::PtrRef<DataPart> part = new DataPart(4);
    qln::PtrRef<DataNodes> nodes = new DataNodes(false);
    nodes->setNodes(hlPositions());
    qln::PtrRef<DataElements> elements = new DataElements(elementIds, 0);
    elements->addElement(Element::HEXAHEDRONS, {0, 4, 6, 2, 1, 5, 7, 3});
    elements->addElement(Element::TETRAHEDRONS, {4, 6, 5, 8});
    elements->addElement(Element::BEAMS, {0, 9});
    elements->addElement(Element::POINTS, {10});
    if (elementIds)
        for (size_t e = 0; e < 4; ++e) elements->setElementId(e, static_cast<int>(17 + e));
    part->setNodes(nodes.p());
    part->setElements(elements.p());
    geometry->addPart(part.p());
    state->setGeometry(0, geometry.p());
    DataResultGroup* results = state->results(geometry.p());

    qln::PtrRef<DataResultScalar> perElement = new DataResultScalar(1, PER_ELEMENT);
    qln::PtrRef<DataPartScalar> elementValues = new DataPartScalar;
    elementValues->setValues({2.5, 3, DBL_MAX, 5});
    perElement->addPart(elementValues.p());
    results->addScalar(perElement.p());
    qln::PtrRef<DataResultScalar> perNode = new DataResultScalar(2, PER_NODE);
    qln::PtrRef<DataPartScalar> nodeValues = new DataPartScalar;
    std::vector<double> v;
    for (size_t n = 0; n < 11; ++n) v.push_back(static_cast<double>(n));
    nodeValues->setValues(v);
    perNode->addPart(nodeValues.p());
    results->addScalar(perNode.p());

    qln::PtrRef<DataResultDisplacement> displacement = new DataResultDisplacement(3);
    qln::PtrRef<DataPartDisplacement> displaced = new DataPartDisplacement;
    std::vector<qln::Vec3d> moved = hlPositions();
    for (qln::Vec3d& p : moved) p = p + qln::Vec3d(0, 0, 10);
    displaced->setValues(moved);
    displacement->addPart(displaced.p());
    results->addDisplacement(displacement.p());
    if (transformed)
    {
        qln::PtrRef<DataResultTransformation> transformation = new DataResultTransformation;
        transformation->addPart(qln::Mat4d(1, 0, 0, 100, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
        results->setTransformation(transformation.p());
    }
    return state;
}

} // namespace ugtest
