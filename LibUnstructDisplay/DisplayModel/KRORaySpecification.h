#pragma once

// KRRaySpecification: a pick request: the ray (model space, with its
// optional distance filter and point/line pick data) and the pick mode,
// which says what of a frame is tried and in which order (see
// KRFrame::Pick). Callers build it with the default mode and set the ray.

#include "zvlRay.h"

class KRRaySpecification
{
public:
    KRRaySpecification() : m_iPickMode(2) {}
    KRRaySpecification(const KRRaySpecification& other) = default;
    KRRaySpecification& operator=(const KRRaySpecification& other) = default;
    ~KRRaySpecification() = default;

    zvl::Ray m_ray;
    // 0 every part, then features; 1 surface parts and features, else the
    // other parts; 2 as 1 with outline parts in the fallback (the default);
    // 3 surface parts and features; 4 non-outline parts and features; 5
    // non-outline parts, else outline parts; 6 features; others nothing.
    int m_iPickMode;
};
