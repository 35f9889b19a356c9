#pragma once

// The transformation that carries one coordinate system onto another.

class KRVector;
class KRMatrix4;

// Sets *pM to the rigid transformation that turns the first old basis vector
// pOrgB[0] onto the direction of pNewB[0] and, for orthogonal bases, pOrgB[1]
// onto the direction of pNewB[1]; with both origins given it also moves the
// old origin onto the new one. Only the first two vectors of each basis are
// read. True; false only after a failed assertion on a missing argument.
bool KRGetCoordSystemTransformation(KRVector const* pOrgB, KRVector const* pNewB,
                                    KRVector const* pOrgOrigin, KRVector const* pNewOrigin,
                                    KRMatrix4* pM);
