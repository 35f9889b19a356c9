#pragma once

// Per-vertex texture coordinates of a part, one per vertex of its data in
// vertex order. Nothing is validated here; the merge of parts checks the
// count against the vertices.

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"
#include "qlnVector.h"

#include <vector>

namespace qln {
namespace geo {

class TextureCoordinatesPrivate;

class TextureCoordinates : public RefCountedObject
{
public:
    TextureCoordinates();
    explicit TextureCoordinates(const std::vector<Vec2f>& coordinates);
    ~TextureCoordinates() override;

    void setCoordinates(const std::vector<Vec2f>& coordinates);
    std::vector<Vec2f> coordinates() const;

    // The component's own side reaches the state through it.
    internal::PimplPointerHolder<TextureCoordinatesPrivate> m_pimpl;
};

} // namespace geo
} // namespace qln
