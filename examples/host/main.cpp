// A host of the kit, built against the installed headers and libraries only:
// it initializes the grid, 2D plot and geometry components with one core
// library instance and prints their versions, then builds a small mesh
// through the grid API (one part holding one hexahedron) and prints what the
// grid API counts in it. Exit code 0 when every step worked.

#include "qlnGeoGeometryComponent.h"
#include "qlnInstance.h"
#include "qlnPltPlot2dComponent.h"
#include "qlnPtrRef.h"
#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgUnstructGridComponent.h"

#include <cstdio>

using qln::PtrRef;

int main()
{
    qln::Instance instance;
    if (!qln::ug::UnstructGridComponent::initialize(&instance) || !qln::plt::Plot2dComponent::initialize(&instance) ||
        !qln::geo::GeometryComponent::initialize(&instance))
    {
        std::fprintf(stderr, "qlnhost: a component refused the instance\n");
        return 1;
    }
    std::printf("qlnmesh %s\n", qln::ug::UnstructGridComponent::versionString().c_str());
    std::printf("qlnchart %s\n", qln::plt::Plot2dComponent::versionString().c_str());
    std::printf("qlnshapes %s\n", qln::geo::GeometryComponent::versionString().c_str());

    // The unit cube as one eight-node hexahedron.
    static const double corners[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    static const unsigned int hexahedron[] = {0, 1, 2, 3, 4, 5, 6, 7};
    PtrRef<qln::ug::DataNodes> nodes = new qln::ug::DataNodes(false);
    nodes->setNodes(corners, 8);
    PtrRef<qln::ug::DataElements> elements = new qln::ug::DataElements(false, 0);
    elements->addElement(qln::ug::Element::HEXAHEDRONS, hexahedron, 8);
    PtrRef<qln::ug::DataPart> part = new qln::ug::DataPart(1);
    part->setNodes(nodes.p());
    part->setElements(elements.p());
    PtrRef<qln::ug::DataGeometry> geometry = new qln::ug::DataGeometry;
    geometry->addPart(part.p());

    const qln::ug::DataPart* stored = geometry->part(0);
    std::printf("geometry: %zu part, %zu nodes, %zu element, %zu element surfaces\n", geometry->partCount(),
                stored->nodes()->nodeCount(), stored->elements()->elementCount(),
                stored->elements()->elementSurfaceCount());
    return 0;
}
