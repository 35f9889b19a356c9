/*
 * Ties a part's settings, data and texture coordinates to the model the part belongs to, and
 * reports changes to that model as dirty bits. Attachment runs downward through refModel, where
 * null means detach. Change marks run upward: a setter sets the dirty flag, then the model's PART
 * bit if a model is attached. A change made while detached stays in the dirty flag and is reported
 * once refModel attaches the part.
 */
#include "qlnGeoPart_p.h"

#include "qlnGeoDataIndexedPolylines.h"
#include "qlnGeoDataIndexedPolylines_p.h"
#include "qlnGeoDataIndexedTriangles.h"
#include "qlnGeoDataIndexedTriangles_p.h"
#include "qlnGeoDataPoints.h"
#include "qlnGeoDataPoints_p.h"
#include "qlnGeoDataTriangleFan.h"
#include "qlnGeoDataTriangleFan_p.h"
#include "qlnGeoDataTriangleStrip.h"
#include "qlnGeoDataTriangleStrip_p.h"
#include "qlnGeoGeometryModel_p.h"
#include "qlnGeoPartSettings.h"
#include "qlnGeoPartSettings_p.h"
#include "qlnGeoTextureCoordinates.h"
#include "qlnGeoTextureCoordinates_p.h"

namespace qln {
namespace geo {

namespace {

// The private object behind a data object of a known kind, or null.
GeometryModelPrivateObject* geoDataPrivateObject(Data* data)
{
    // The kind selects the cast and the cast confirms it, so an object whose type() disagrees with
    // its class gives null, as an unknown kind does.
    switch (data->type())
    {
    case Data::INDEXED_TRIANGLES:
        if (auto* typed = dynamic_cast<DataIndexedTriangles*>(data)) return typed->m_pimpl.get();
        break;
    case Data::TRIANGLE_FAN:
        if (auto* typed = dynamic_cast<DataTriangleFan*>(data)) return typed->m_pimpl.get();
        break;
    case Data::TRIANGLE_STRIP:
        if (auto* typed = dynamic_cast<DataTriangleStrip*>(data)) return typed->m_pimpl.get();
        break;
    case Data::INDEXED_POLYLINES:
        if (auto* typed = dynamic_cast<DataIndexedPolylines*>(data)) return typed->m_pimpl.get();
        break;
    case Data::POINTS:
        if (auto* typed = dynamic_cast<DataPoints*>(data)) return typed->m_pimpl.get();
        break;
    default:
        break;
    }
    return nullptr;
}

} // namespace

PartPrivate::PartPrivate()
    : m_waitingToBeAddedTo(nullptr), m_waitingToBeRemovedFrom(nullptr), m_id(-1), m_hasTransformation(false),
      m_settings(new PartSettings)
{
}

PartPrivate::~PartPrivate() = default;

void PartPrivate::refModel(GeometryModelPrivate* model)
{
    GeometryModelPrivateObject::refModel(model);
    // No null test is needed: the constructor creates the settings and no method replaces them.
    m_settings->m_pimpl->refModel(model);
    if (m_data) refData(m_data.p(), model);
    if (m_textureCoordinates) m_textureCoordinates->m_pimpl->refModel(model);
    if (model && dirty()) model->addDirtyMask(GeometryModelPrivate::PART);
}

bool PartPrivate::refData(Data* data, GeometryModelPrivate* model)
{
    GeometryModelPrivateObject* dataPrivate = geoDataPrivateObject(data);
    if (!dataPrivate) return false;
    dataPrivate->refModel(model);
    return true;
}

void PartPrivate::markPart()
{
    setDirty(true);
    if (model()) model()->addDirtyMask(GeometryModelPrivate::PART);
}

void PartPrivate::setData(Data* data)
{
    if (data == m_data.p()) return;
    // The new data is attached before the old is let go, so data of an unknown kind returns here
    // with the old data still held and attached.
    if (!refData(data, model())) return;
    if (m_data) refData(m_data.p(), nullptr);
    m_data = data;
    markPart();
}

void PartPrivate::setTransformation(const Mat4d& matrix)
{
    if (matrix == m_transformation) return;
    m_hasTransformation = !matrix.isIdentity();
    m_transformation = matrix;
    markPart();
}

void PartPrivate::setTextureCoordinates(TextureCoordinates* coords)
{
    if (coords == m_textureCoordinates.p()) return;
    // Detach while the reference is still held, as the assignment below may drop the last one.
    if (m_textureCoordinates) m_textureCoordinates->m_pimpl->refModel(nullptr);
    m_textureCoordinates = coords;
    setDirty(true);
    if (coords)
    {
        // Must come before refModel, which reports the texture coordinate bit only for a dirty
        // object.
        coords->m_pimpl->setDirty(true);
        coords->m_pimpl->refModel(model());
    }
    markPart();
}

} // namespace geo
} // namespace qln
