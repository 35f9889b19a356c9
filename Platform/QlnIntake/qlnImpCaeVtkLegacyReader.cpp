// Results are keyed by name, mapping and kind in the order they are first
// met (the states' files in order, then the secondary files); ids count
// from 1 per kind. A state whose file lacks a listed array gets the
// undefined value (the largest finite double) for every item, so states
// of differing files still load.

#include "qlnImpCaeVtkLegacyReader_p.h"

#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataPartVector.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultVector.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgError.h"

#include "qlnPtrRef.h"

#include <cfloat>

namespace qln {
namespace imp {
namespace cae {

bool VtkLegacyReader::open(const qln::Str&, qln::ug::Error* error)
{
    if (grids.empty())
    {
        qln::ug::Error::safeSetErrorCode(error, qln::ug::Error::ERR_FILE_READ);
        return false;
    }
    return true;
}

void VtkLegacyReader::close() {}

size_t VtkLegacyReader::geometryCount()
{
    return 1;
}

void VtkLegacyReader::collectResultKeys()
{
    m_scalarKeys.clear();
    m_vectorKeys.clear();
    const auto add = [this](const VtkLegacyArray& array) {
        std::vector<VtkResultKey>& keys = array.components == 3 ? m_vectorKeys : m_scalarKeys;
        for (const VtkResultKey& key : keys)
            if (key.name == array.name && key.perCell == array.perCell) return;
        keys.push_back({array.name, array.perCell, array.components});
    };
    for (const VtkLegacyGrid& grid : grids)
        for (const VtkLegacyArray& array : grid.arrays) add(array);
    for (const VtkLegacyArray& array : sharedArrays) add(array);
}

bool VtkLegacyReader::initializeDirectory(qln::ug::DataSourceDirectory* directory, qln::ug::Error*)
{
    using namespace qln::ug;
    const std::string title = grids.empty() || grids[0].title.empty() ? std::string("Part 1") : grids[0].title;
    directory->setPartInfo(0, PartInfo(1, qln::Str(title)));
    for (size_t s = 0; s < grids.size(); ++s)
    {
        const int id = static_cast<int>(s + 1);
        directory->setStateInfo(StateInfo(id, qln::Str(stateNames[s]), StateInfo::NO_REFERENCE, DBL_MAX));
    }
    collectResultKeys();
    for (size_t i = 0; i < m_scalarKeys.size(); ++i)
        directory->setScalarResultInfo(ResultInfo(SCALAR, static_cast<int>(i + 1), qln::Str(m_scalarKeys[i].name),
                                                  m_scalarKeys[i].perCell ? PER_ELEMENT : PER_NODE));
    for (size_t i = 0; i < m_vectorKeys.size(); ++i)
        directory->setVectorResultInfo(ResultInfo(VECTOR, static_cast<int>(i + 1), qln::Str(m_vectorKeys[i].name),
                                                  m_vectorKeys[i].perCell ? PER_ELEMENT : PER_NODE));
    return true;
}

bool VtkLegacyReader::hasNewGeometryForEachState(size_t) const
{
    return grids.size() > 1;
}

bool VtkLegacyReader::readGeometry(int stateId, size_t, qln::ug::DataGeometry* geometry, qln::ug::Error* error)
{
    using namespace qln::ug;
    if (stateId < 1 || static_cast<size_t>(stateId) > grids.size())
    {
        Error::safeSetErrorCode(error, Error::ERR_GENERAL);
        return false;
    }
    const VtkLegacyGrid& grid = grids[static_cast<size_t>(stateId - 1)];
    qln::PtrRef<DataNodes> nodes = new DataNodes(false);
    nodes->setNodes(grid.points.data(), grid.pointCount());
    qln::PtrRef<DataElements> elements = new DataElements(false, 0);
    elements->reserve(grid.cellCount(), grid.connectivity.size());
    // Runs of one cell type go in at once.
    size_t cell = 0, offset = 0;
    while (cell < grid.cellCount())
    {
        const unsigned char type = grid.cellTypes[cell];
        size_t end = cell;
        while (end < grid.cellCount() && grid.cellTypes[end] == type) ++end;
        const Element::Type kitType = static_cast<Element::Type>(type);
        const size_t runNodes = (end - cell) * Element::nodesPerElement(kitType);
        elements->addElements(kitType, end - cell, grid.connectivity.data() + offset, runNodes);
        offset += runNodes;
        cell = end;
    }
    qln::PtrRef<DataPart> part = new DataPart(1);
    part->setNodes(nodes.p());
    part->setElements(elements.p());
    geometry->addPart(part.p());
    return true;
}

const VtkLegacyArray* VtkLegacyReader::findArray(int stateId, size_t components, int resultId, size_t* itemCount) const
{
    const std::vector<VtkResultKey>& keys = components == 3 ? m_vectorKeys : m_scalarKeys;
    if (stateId < 1 || static_cast<size_t>(stateId) > grids.size() || resultId < 1 ||
        static_cast<size_t>(resultId) > keys.size())
        return nullptr;
    const VtkResultKey& key = keys[static_cast<size_t>(resultId - 1)];
    const VtkLegacyGrid& grid = grids[static_cast<size_t>(stateId - 1)];
    *itemCount = key.perCell ? grid.cellCount() : grid.pointCount();
    for (const std::vector<VtkLegacyArray>* arrays : {&grid.arrays, &sharedArrays})
        for (const VtkLegacyArray& array : *arrays)
            if (array.components == components && array.perCell == key.perCell && array.name == key.name)
                return &array;
    return nullptr;
}

bool VtkLegacyReader::readScalarResult(int stateId, size_t, int resultId, qln::ug::DataResultScalar* result,
                                       qln::ug::Error* error)
{
    size_t count = 0;
    const VtkLegacyArray* array = findArray(stateId, 1, resultId, &count);
    if (count == 0 && !array)
    {
        qln::ug::Error::safeSetErrorCode(error, qln::ug::Error::ERR_GENERAL);
        return false;
    }
    qln::PtrRef<qln::ug::DataPartScalar> part = new qln::ug::DataPartScalar;
    if (array)
        part->setValues(array->values.data(), count);
    else
        part->setValues(std::vector<double>(count, DBL_MAX));
    result->addPart(part.p());
    return true;
}

bool VtkLegacyReader::readVectorResult(int stateId, size_t, int resultId, qln::ug::DataResultVector* result,
                                       qln::ug::Error* error)
{
    size_t count = 0;
    const VtkLegacyArray* array = findArray(stateId, 3, resultId, &count);
    if (count == 0 && !array)
    {
        qln::ug::Error::safeSetErrorCode(error, qln::ug::Error::ERR_GENERAL);
        return false;
    }
    qln::PtrRef<qln::ug::DataPartVector> part = new qln::ug::DataPartVector;
    if (array)
        part->setValues(array->values.data(), count);
    else
        part->setValues(std::vector<double>(3 * count, DBL_MAX).data(), count);
    result->addPart(part.p());
    return true;
}

} // namespace cae
} // namespace imp
} // namespace qln
