/*
 * Holds the index lists beside the inherited vertices and turns the object dirty when either is
 * replaced or emptied.
 */
#include "qlnGeoDataIndexedPolylines_p.h"

#include "qlnGeoGeometryModel_p.h"

namespace qln {
namespace geo {

DataIndexedPolylinesPrivate::DataIndexedPolylinesPrivate() : DataVerticesPrivate(GeometryModelPrivate::DATA_INDEXED_POLYLINES)
{
}

DataIndexedPolylinesPrivate::~DataIndexedPolylinesPrivate()
{
    removeAll();
}

void DataIndexedPolylinesPrivate::setPolylinesIndices(const std::vector<std::vector<unsigned int>>& polylinesIndices)
{
    // Only empty over empty counts as no change; setting equal, non-empty lists again still marks
    // the model.
    if (polylinesIndices.empty() && m_polylinesIndices.empty()) return;
    m_polylinesIndices = polylinesIndices;
    setDirty(true);
}

void DataIndexedPolylinesPrivate::removeAll()
{
    if (vertices().empty() && m_polylinesIndices.empty()) return;
    // The lists go first because clearVertices() ends by setting the object dirty, so the model is
    // marked once, with both parts already empty.
    m_polylinesIndices.clear();
    clearVertices();
}

} // namespace geo
} // namespace qln
