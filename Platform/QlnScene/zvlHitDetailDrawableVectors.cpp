/*
 * Keeps the vector index as given; its range is not checked here.
 */
#include "zvlHitDetailDrawableVectors.h"

namespace zvl {

HitDetailDrawableVectors::HitDetailDrawableVectors(size_t vectorIndex) : m_vectorIndex(vectorIndex) {}

HitDetailDrawableVectors::~HitDetailDrawableVectors() = default;

} // namespace zvl
