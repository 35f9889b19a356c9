#pragma once

#include "qlnGeoGeometryModelPrivateObject_p.h"
#include "qlnVector.h"

#include <vector>

namespace qln {
namespace geo {

class TextureCoordinatesPrivate : public GeometryModelPrivateObject
{
public:
    TextureCoordinatesPrivate();
    ~TextureCoordinatesPrivate() override;

    void refModel(GeometryModelPrivate* model) override;

    const std::vector<Vec2f>& coordinates() const { return m_coordinates; }
    // Always stores and marks, even an empty or unchanged array.
    void setCoordinates(const std::vector<Vec2f>& coordinates);

private:
    std::vector<Vec2f> m_coordinates;
};

} // namespace geo
} // namespace qln
