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

#include <algorithm>
#include <cfloat>

namespace qln {
namespace imp {
namespace cae {

// The filename is ignored: whoever owns the reader fills grids and stateNames first, and an empty
// grids is reported as a read failure.
bool VtkLegacyReader::open(const qln::Str&, qln::ug::Error* error)
{
    if (grids.empty())
    {
        qln::ug::Error::safeSetErrorCode(error, qln::ug::Error::ERR_FILE_READ);
        return false;
    }
    return true;
}

// The grids stay in place, so a later open() still succeeds.
void VtkLegacyReader::close() {}

size_t VtkLegacyReader::geometryCount()
{
    return 1;
}

void VtkLegacyReader::collectResultKeys()
{
    // Each array's key and place, met in file order; sorted by key without
    // changing that order, they list every key's places by file.
    struct Met
    {
        size_t key;
        VtkArrayPlace place;
    };
    std::vector<Met> met[2];
    m_scalarKeys = VtkResultKeys();
    m_vectorKeys = VtkResultKeys();
    for (size_t file = 0; file <= grids.size(); ++file)
    {
        const std::vector<VtkLegacyArray>& arrays = fileArrays(file);
        for (size_t a = 0; a < arrays.size(); ++a)
        {
            const VtkLegacyArray& array = arrays[a];
            // Exactly three components make a vector; an array with any other count is filed with
            // the scalars.
            const bool vector = array.components == 3;
            VtkResultKeys& kind = vector ? m_vectorKeys : m_scalarKeys;
            const VtkResultKey key{array.name, array.perCell, array.components};
            // find() gives keys.size() for a new key, which is also the position push_back then
            // gives it, so k is right in both cases.
            const size_t k = kind.index.find(kind.keys, key);
            if (k == kind.keys.size())
            {
                kind.keys.push_back(key);
                kind.index.added(kind.keys);
            }
            // The bool picks the list: met[0] holds scalars, met[1] vectors.
            met[vector].push_back({k, {file, a}});
        }
    }
    for (const bool vector : {false, true})
    {
        VtkResultKeys& kind = vector ? m_vectorKeys : m_scalarKeys;
        std::vector<Met>& list = met[vector];
        // The sort must be stable: the duplicate test below looks just one entry back, and
        // findArray() does a binary search by file, so each key's places have to stay in file
        // order.
        std::stable_sort(list.begin(), list.end(), [](const Met& a, const Met& b) { return a.key < b.key; });
        // Slot k + 1 first counts the places of key k, and the running sum then turns counts into
        // starts. Say two states hold Heat, Heat, Zone and Other, Zone, and a secondary file holds
        // Heat, Extra. The keys Heat, Zone, Other, Extra keep 2, 2, 1, 1 places, so placeStart
        // becomes 0, 2, 4, 5, 6.
        kind.placeStart.assign(kind.keys.size() + 1, 0);
        kind.places.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i)
        {
            // A file that holds a key twice gives its first array.
            if (i > 0 && list[i - 1].key == list[i].key && list[i - 1].place.file == list[i].place.file)
                continue;
            kind.places.push_back(list[i].place);
            ++kind.placeStart[list[i].key + 1];
        }
        for (size_t k = 0; k < kind.keys.size(); ++k)
            kind.placeStart[k + 1] += kind.placeStart[k];
    }
}

bool VtkLegacyReader::initializeDirectory(qln::ug::DataSourceDirectory* directory, qln::ug::Error*)
{
    using namespace qln::ug;
    const std::string title = grids.empty() || grids[0].title.empty() ? std::string("Part 1") : grids[0].title;
    directory->setPartInfo(0, PartInfo(1, qln::Str(title)));
    // stateNames needs a name for each grid, as it is indexed by the same position.
    for (size_t s = 0; s < grids.size(); ++s)
    {
        const int id = static_cast<int>(s + 1);
        directory->setStateInfo(StateInfo(id, qln::Str(stateNames[s]), StateInfo::NO_REFERENCE, DBL_MAX));
    }
    // Has to come before the result infos below and before any read. The places are indexes into
    // grids and sharedArrays, so a change to either calls for this step again.
    collectResultKeys();
    // The id is the key's position plus 1, which findArray() undoes.
    for (size_t i = 0; i < m_scalarKeys.keys.size(); ++i)
        directory->setScalarResultInfo(ResultInfo(SCALAR, static_cast<int>(i + 1), qln::Str(m_scalarKeys.keys[i].name),
                                                  m_scalarKeys.keys[i].perCell ? PER_ELEMENT : PER_NODE));
    for (size_t i = 0; i < m_vectorKeys.keys.size(); ++i)
        directory->setVectorResultInfo(ResultInfo(VECTOR, static_cast<int>(i + 1), qln::Str(m_vectorKeys.keys[i].name),
                                                  m_vectorKeys.keys[i].perCell ? PER_ELEMENT : PER_NODE));
    return true;
}

bool VtkLegacyReader::hasNewGeometryForEachState(size_t) const
{
    // The grids are not compared: several states count as changing geometry even when their grids
    // are equal.
    return grids.size() > 1;
}

bool VtkLegacyReader::readGeometry(int stateId, size_t, qln::ug::DataGeometry* geometry, qln::ug::Error* error)
{
    using namespace qln::ug;
    // The sign is tested first, so a negative id is not cast to a huge unsigned number.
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
        // The connectivity has node indices without per-cell counts, so the type alone tells how
        // far a run reaches. Two triangles followed by a line take 2 * 3 = 6 indices, and the
        // line's run starts at offset 6. Cell order is kept, so per-cell values still match their
        // elements.
        const size_t runNodes = (end - cell) * Element::nodesPerElement(kitType);
        elements->addElements(kitType, end - cell, grid.connectivity.data() + offset, runNodes);
        offset += runNodes;
        cell = end;
    }
    // The id matches the PartInfo set in initializeDirectory().
    qln::PtrRef<DataPart> part = new DataPart(1);
    part->setNodes(nodes.p());
    part->setElements(elements.p());
    geometry->addPart(part.p());
    return true;
}

// Returns a pointer into grids or sharedArrays, valid while those vectors are unchanged. On a bad
// state or result id, itemCount is left untouched.
const VtkLegacyArray* VtkLegacyReader::findArray(int stateId, size_t components, int resultId, size_t* itemCount) const
{
    const VtkResultKeys& kind = components == 3 ? m_vectorKeys : m_scalarKeys;
    if (stateId < 1 || static_cast<size_t>(stateId) > grids.size() || resultId < 1 ||
        static_cast<size_t>(resultId) > kind.keys.size())
        return nullptr;
    const size_t k = static_cast<size_t>(resultId - 1);
    // The item count is set before the array is looked for, so a caller that gets null can still
    // size a list of undefined values.
    const size_t file = static_cast<size_t>(stateId - 1);
    *itemCount = kind.keys[k].perCell ? grids[file].cellCount() : grids[file].pointCount();
    if (kind.keys[k].components != components)
        return nullptr;
    // The state's own file first, then the secondary files.
    const VtkArrayPlace* first = kind.places.data() + kind.placeStart[k];
    const VtkArrayPlace* last = kind.places.data() + kind.placeStart[k + 1];
    // With two states and Heat in files 0 and 2, state 2 searches for file 1 and lands on file 2.
    // That is not its own file, so the fallback below applies.
    const VtkArrayPlace* own =
        std::lower_bound(first, last, file, [](const VtkArrayPlace& p, size_t f) { return p.file < f; });
    if (own != last && own->file == file)
        return &grids[file].arrays[own->array];
    // Secondary arrays have the highest file number, so a key's shared array can only be its last
    // place.
    if (first != last && (last - 1)->file == grids.size())
        return &sharedArrays[(last - 1)->array];
    return nullptr;
}

bool VtkLegacyReader::readScalarResult(int stateId, size_t, int resultId, qln::ug::DataResultScalar* result,
                                       qln::ug::Error* error)
{
    size_t count = 0;
    const VtkLegacyArray* array = findArray(stateId, 1, resultId, &count);
    // The count starts at 0 and stays so for a bad id, which is an error; a null array with a
    // count means undefined values. A grid without items of that mapping and without the array
    // fails too.
    if (count == 0 && !array)
    {
        qln::ug::Error::safeSetErrorCode(error, qln::ug::Error::ERR_GENERAL);
        return false;
    }
    // The count comes from the state's grid even for a secondary array, so that array must hold a
    // value for each item of the grid.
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
    // Here count is in vectors, so the undefined list needs three doubles for each: 4 points take
    // 12.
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
