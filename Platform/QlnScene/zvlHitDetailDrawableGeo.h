#pragma once

// The detail of a hit on a DrawableGeo: the face hit, numbered over the
// drawable's primitive sets in order (each triangle, line segment or point
// counts one, as DrawableGeo::faceCount() counts them).

#include "zvlHitDetail.h"

#include <cstddef>

namespace zvl {

class HitDetailDrawableGeo : public HitDetail
{
public:
    explicit HitDetailDrawableGeo(size_t faceIndex);
    ~HitDetailDrawableGeo() override;

    size_t faceIndex() const { return m_faceIndex; }

private:
    size_t m_faceIndex;
};

} // namespace zvl
