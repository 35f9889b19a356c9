#pragma once

// The detail of a hit on a vector glyph drawable: the vector hit.

#include "zvlHitDetail.h"

#include <cstddef>

namespace zvl {

class HitDetailDrawableVectors : public HitDetail
{
public:
    explicit HitDetailDrawableVectors(size_t vectorIndex);
    ~HitDetailDrawableVectors() override;

    size_t vectorIndex() const { return m_vectorIndex; }

private:
    size_t m_vectorIndex;
};

} // namespace zvl
