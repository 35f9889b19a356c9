#pragma once

// A model over a memory source of one state (id 1): `geometries`
// geometries of `partsPerGeometry` parts, each part one unit hexahedron
// placed along x by its number (so a ray along -z through x = number + 0.5
// hits that part), part ids 1, 2, ... within each geometry, named
// "G<g> P<p>"; and `scalarCount` scalar results per element (ids 1, 2, ...,
// value: result id). Shared by the tests and the facade benchmark.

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

#include "qlnPtrRef.h"
#include "qlnStr.h"
#include "qlnVector.h"

#include <string>
#include <vector>

namespace apptest {

inline qln::PtrRef<qln::ug::DataPart> unitHexPart(int partId, double x)
{
    qln::PtrRef<qln::ug::DataPart> part = new qln::ug::DataPart(partId);
    qln::PtrRef<qln::ug::DataNodes> nodes = new qln::ug::DataNodes(false);
    std::vector<qln::Vec3d> positions;
    for (int i = 0; i < 8; ++i) positions.emplace_back(x + (i & 1), (i >> 1) & 1, (i >> 2) & 1);
    nodes->setNodes(positions);
    qln::PtrRef<qln::ug::DataElements> elements = new qln::ug::DataElements(false, 0);
    elements->addElement(qln::ug::Element::HEXAHEDRONS, {0, 1, 3, 2, 4, 5, 7, 6});
    part->setNodes(nodes.p());
    part->setElements(elements.p());
    return part;
}

// A state of the source's shape: its geometries, parts and scalars.
inline qln::PtrRef<qln::ug::DataState> memoryState(int stateId, size_t geometries, size_t partsPerGeometry,
                                                  size_t scalarCount)
{
    qln::PtrRef<qln::ug::DataState> state = new qln::ug::DataState(stateId, geometries);
    size_t number = 0;
    for (size_t g = 0; g < geometries; ++g)
    {
        qln::PtrRef<qln::ug::DataGeometry> geometry = new qln::ug::DataGeometry;
        for (size_t p = 0; p < partsPerGeometry; ++p, ++number)
            geometry->addPart(unitHexPart(static_cast<int>(p + 1), 2.0 * static_cast<double>(number)).p());
        state->setGeometry(g, geometry.p());
        qln::ug::DataResultGroup* group = state->results(geometry.p());
        for (size_t r = 0; r < scalarCount; ++r)
        {
            qln::PtrRef<qln::ug::DataResultScalar> scalar =
                new qln::ug::DataResultScalar(static_cast<int>(r + 1), qln::ug::PER_ELEMENT);
            for (size_t p = 0; p < partsPerGeometry; ++p)
            {
                qln::PtrRef<qln::ug::DataPartScalar> values = new qln::ug::DataPartScalar;
                values->setValues(std::vector<double>{static_cast<double>(r + 1)});
                scalar->addPart(values.p());
            }
            group->addScalar(scalar.p());
        }
    }
    return state;
}

inline qln::PtrRef<qln::ug::DataSourceMemory> memorySource(size_t geometries, size_t partsPerGeometry,
                                                           size_t scalarCount = 0)
{
    qln::PtrRef<qln::ug::DataSourceMemory> source = new qln::ug::DataSourceMemory(1, geometries);
    static_cast<void>(source->addState(memoryState(1, geometries, partsPerGeometry, scalarCount).p()));
    source->updateDirectoryFromStates();
    for (size_t g = 0; g < geometries; ++g)
        for (size_t p = 0; p < partsPerGeometry; ++p)
            source->directory()->setPartInfo(
                g, qln::ug::PartInfo(static_cast<int>(p + 1),
                                     qln::Str("G" + std::to_string(g) + " P" + std::to_string(p))));
    return source;
}

} // namespace apptest
