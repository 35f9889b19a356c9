/*
 * Forwards the public texture coordinate calls to the private object, which stores the array and
 * marks the change.
 */
#include "qlnGeoTextureCoordinates.h"

#include "qlnGeoTextureCoordinates_p.h"

namespace qln {
namespace geo {

TextureCoordinates::TextureCoordinates() : m_pimpl(new TextureCoordinatesPrivate)
{
}

TextureCoordinates::TextureCoordinates(const std::vector<Vec2f>& coordinates) : TextureCoordinates()
{
    m_pimpl->setCoordinates(coordinates);
}

TextureCoordinates::~TextureCoordinates() = default;

void TextureCoordinates::setCoordinates(const std::vector<Vec2f>& coordinates)
{
    m_pimpl->setCoordinates(coordinates);
}

// Returns a copy; edits to it take effect only when passed back through setCoordinates.
std::vector<Vec2f> TextureCoordinates::coordinates() const
{
    return m_pimpl->coordinates();
}

} // namespace geo
} // namespace qln
