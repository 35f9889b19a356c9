#include "Foundation/KROShepard.h"

// Both overloads share one implementation over a position accessor, so the
// float positions of the framework's arrays are read in place, without a
// converted copy. At most 16 nodes take part: the distances live in a fixed
// local array, and a sample costs no allocation.

#include "Foundation/KROMath.h"
#include "Foundation/KROVector.h"
#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlVector3.h"

#include <algorithm>

namespace {

// Longer node lists are cut to this many nodes.
const int kMaxNodes = 16;

// Sum of the squared coordinate differences; KRSquared counts a difference
// below 1e-18 as zero.
double squaredDistance(KRVector const& p, double x, double y, double z)
{
    return KRSquared(p.x - x, false) + KRSquared(p.y - y, false) + KRSquared(p.z - z, false);
}

template <typename Index, typename Distance>
void shepard(Index const* piNodes, int iNumNodes, Distance distanceTo, double const* pfScalars,
             KRVector const* pVectors, int iWeighting, double* pfScalar, KRVector* pVector)
{
    double dist[kMaxNodes];
    for (int i = 0; i < iNumNodes; ++i)
    {
        double d = distanceTo(piNodes[i]);
        if (iWeighting != 1)
            d = KRSquared(d, false);
        if (KRFeqZero(d))
        {
            if (pfScalar && pfScalars)
                *pfScalar = pfScalars[piNodes[i]];
            if (pVector && pVectors)
                *pVector = pVectors[piNodes[i]];
            return;
        }
        dist[i] = d;
    }

    double fSum = 0.0;
    for (int i = 0; i < iNumNodes; ++i)
        fSum += 1.0 / dist[i];
    for (int i = 0; i < iNumNodes; ++i)
    {
        const double w = 1.0 / (dist[i] * fSum);
        if (pfScalar && pfScalars)
            *pfScalar += pfScalars[piNodes[i]] * w;
        if (pVector && pVectors)
            *pVector += pVectors[piNodes[i]] * w;
    }
}

// Clears the outputs and gives the number of nodes that take part.
int prepare(int iNumNodes, double* pfScalar, KRVector* pVector)
{
    if (pfScalar)
        *pfScalar = 0.0;
    if (pVector)
        pVector->SetZero();
    return std::max(0, std::min(iNumNodes, kMaxNodes));
}

} // namespace

void KRShepard3D(KRVector const* pNodes, int const* piNodes, int iNumNodes, double const* pfScalars,
                 KRVector const* pVectors, int iWeighting, KRVector const* pPoint, double* pfScalar,
                 KRVector* pVector)
{
    if (!pNodes || !piNodes || !pPoint)
        return;
    const int n = prepare(iNumNodes, pfScalar, pVector);
    // Indices come from element connectivity; a negative one would read
    // before the arrays.
    for (int i = 0; i < n; ++i)
        ZVL_ASSERT_RETURN(piNodes[i] >= 0, );

    const KRVector& p = *pPoint;
    shepard(piNodes, n, [&](int iNode) {
        KRVector const& q = pNodes[iNode];
        return squaredDistance(p, q.x, q.y, q.z);
    }, pfScalars, pVectors, iWeighting, pfScalar, pVector);
}

void KRShepard3D(zvl::Array<zvl::Vector3<float> > const* pNodes, unsigned int const* puiNodes, int iNumNodes,
                 double const* pfScalars, KRVector const* pVectors, int iWeighting, KRVector const* pPoint,
                 double* pfScalar, KRVector* pVector)
{
    if (!pNodes || !puiNodes || !pPoint)
        return;
    const int n = prepare(iNumNodes, pfScalar, pVector);
    const size_t uiNumPositions = pNodes->size();
    for (int i = 0; i < n; ++i)
        ZVL_ASSERT_RETURN(puiNodes[i] < uiNumPositions, );

    const KRVector& p = *pPoint;
    zvl::Vector3<float> const* pPositions = pNodes->ptr();
    shepard(puiNodes, n, [&](unsigned int uiNode) {
        zvl::Vector3<float> const& q = pPositions[uiNode];
        return squaredDistance(p, static_cast<double>(q.x()), static_cast<double>(q.y()),
                               static_cast<double>(q.z()));
    }, pfScalars, pVectors, iWeighting, pfScalar, pVector);
}
