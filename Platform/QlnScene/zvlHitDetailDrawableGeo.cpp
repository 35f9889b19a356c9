/*
 * Stores the face index as given, without checking it against a drawable.
 */
#include "zvlHitDetailDrawableGeo.h"

namespace zvl {

HitDetailDrawableGeo::HitDetailDrawableGeo(size_t faceIndex) : m_faceIndex(faceIndex) {}

HitDetailDrawableGeo::~HitDetailDrawableGeo() = default;

} // namespace zvl
