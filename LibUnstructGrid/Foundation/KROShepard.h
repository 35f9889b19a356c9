#pragma once

// Shepard's inverse-distance interpolation of scalar and vector values at a
// point from the nodes of one element.

class KRVector;

namespace zvl {
template <typename T>
class Array;
template <typename T>
class Vector3;
} // namespace zvl

// Interpolates at *pPoint from the nodes piNodes[0 .. iNumNodes - 1] (the
// first 16 at most), whose positions are pNodes[piNodes[i]] and whose values
// are pfScalars[piNodes[i]] and pVectors[piNodes[i]]. The weights fall off with the squared distance
// for iWeighting 1 and with its fourth power otherwise. A node at the point
// (squared distance zero by KRFeqZero) gives its own values, the first such
// node of the list winning. The outputs, each optional, are cleared first and
// stay zero when their value array is missing. Nothing happens without the
// positions, the node list or the point; a negative node index is asserted
// and leaves the cleared outputs.
void KRShepard3D(KRVector const* pNodes, int const* piNodes, int iNumNodes, double const* pfScalars,
                 KRVector const* pVectors, int iWeighting, KRVector const* pPoint, double* pfScalar,
                 KRVector* pVector);
// The same with float positions in a framework array (widened to double
// before subtracting); a node index beyond the array is asserted and leaves
// the cleared outputs.
void KRShepard3D(zvl::Array<zvl::Vector3<float> > const* pNodes, unsigned int const* puiNodes, int iNumNodes,
                 double const* pfScalars, KRVector const* pVectors, int iWeighting, KRVector const* pPoint,
                 double* pfScalar, KRVector* pVector);
