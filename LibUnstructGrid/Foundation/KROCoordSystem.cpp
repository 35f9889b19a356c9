#include "Foundation/KROCoordSystem.h"

// The transformation is built as two rotations, each about the normal of the
// plane of the vectors it aligns: the first turns the first basis vector onto
// its new direction, the second turns the (already turned) second basis vector
// about the new first one. Composing the quaternions keeps the result a pure
// rotation, whatever the rounding of the intermediate matrix.

#include "Foundation/KROMath.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROVector.h"
#include "zvlAssert.h"

namespace {

// The rotation that turns `from` onto `to` by the angle between them, about
// their common normal or, when they are opposite, about `fallbackAxis`. The
// angle is negated because the deprecated quaternion conversion builds the
// transposed rotation. False, and the identity, when the vectors are aligned.
bool alignmentQuat(KRVector const& from, KRVector const& to, KRVector const& fallbackAxis, KRVector4* pQuat)
{
    pQuat->Set(0.0, 0.0, 0.0, 1.0);
    const double fAngle = KRVectorGetAngle(from, to, false);
    if (KRFeqZero(fAngle))
        return false;
    KRVector axis = from ^ to;
    if (axis == KR_ZERO_VEC)
        axis = fallbackAxis;
    KRAxisToQuat(axis, -fAngle, pQuat);
    return true;
}

} // namespace

bool KRGetCoordSystemTransformation(KRVector const* pOrgB, KRVector const* pNewB, KRVector const* pOrgOrigin,
                                    KRVector const* pNewOrigin, KRMatrix4* pM)
{
    ZVL_ASSERT_RETURN(pOrgB && pNewB, false);
    ZVL_ASSERT_RETURN(pM, false);

    KRVector4 q;
    alignmentQuat(pOrgB[0], pNewB[0], pNewB[1], &q);
    pM->SetFromRotQuat_Deprecated(q);

    KRVector turned = pOrgB[1];
    turned.TransformVector(*pM);
    KRVector4 q2;
    if (alignmentQuat(turned, pNewB[1], pNewB[0], &q2))
    {
        KRMultiplyQuats(q, q2, &q);
        pM->SetFromRotQuat_Deprecated(q);
    }

    if (pOrgOrigin && pNewOrigin)
    {
        KRVector moved = *pOrgOrigin;
        moved.TransformPoint(*pM);
        pM->Translate(*pNewOrigin - moved);
    }
    return true;
}
