/*
 * Stores the coordinate array and announces changes to the attached model through the dirty flag
 * and the DATA_TEXTURE_COORDS bit.
 */
#include "qlnGeoTextureCoordinates_p.h"

#include "qlnGeoGeometryModel_p.h"

namespace qln {
namespace geo {

TextureCoordinatesPrivate::TextureCoordinatesPrivate() = default;

TextureCoordinatesPrivate::~TextureCoordinatesPrivate() = default;

void TextureCoordinatesPrivate::refModel(GeometryModelPrivate* model)
{
    GeometryModelPrivateObject::refModel(model);
    // Coordinates set before a model was attached are reported here; detaching reports nothing.
    if (model && dirty()) model->addDirtyMask(GeometryModelPrivate::DATA_TEXTURE_COORDS);
}

void TextureCoordinatesPrivate::setCoordinates(const std::vector<Vec2f>& coordinates)
{
    m_coordinates = coordinates;
    setDirty(true);
    if (model()) model()->addDirtyMask(GeometryModelPrivate::DATA_TEXTURE_COORDS);
}

} // namespace geo
} // namespace qln
