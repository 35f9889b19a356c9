// Point-set tests of a plane partitioner from per-node codes.
//
// Strategy: the set class of a plane (ON when a node is on the plane or
// nodes lie on both sides, else POSITIVE when a node is on the positive
// side, else NEGATIVE) depends only on which of the three point classes
// occur among the nodes. Two bits per node and plane record that (positive
// 01, negative 10, on 11), so OR-ing the codes of a node list yields every
// plane's set class at once. Whether the partitioner's plane walk accepts a
// set depends only on which planes match, so it is tabulated once per setup:
// per OR-ed code when the codes are short (up to eight planes, at most 64K
// entries), else per pattern of matching planes. Each node is classified
// once per plane with the same distance and zero test as the partitioner,
// so the answers are its answers.

#include "Algorithms/KROPartitionerNodeCodes.h"

#include "Foundation/KROMath.h"
#include "Algorithms/KROPartitioner.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"

namespace {

constexpr uint32_t kPositive = 1;
constexpr uint32_t kNegative = 2;
constexpr uint32_t kOn = 3;

// The position-class bit of a two-bit set class.
unsigned char PositionClass(uint32_t uiSetClass)
{
    switch (uiSetClass)
    {
    case kPositive:
        return KRPartitionPlane::POSITIVE;
    case kNegative:
        return KRPartitionPlane::NEGATIVE;
    case kOn:
        return KRPartitionPlane::ON;
    default:
        return 0;
    }
}

} // namespace

bool KRPartitionerNodeCodes::Setup(const KRPartitionerPlanes& partitioner, const KRVectorArray& aCoords)
{
    m_auiCodes.clear();
    m_aubAcceptByMatches.clear();
    m_aubAcceptByCode.clear();
    m_iNumPlanes = partitioner.GetNumPlanes();
    if (m_iNumPlanes > MAX_PLANES)
        return false;

    // The plane walk of the partitioner, per pattern of matching planes.
    const int iRequired = partitioner.GetMinNumMatches() >= 0 ? partitioner.GetMinNumMatches() : m_iNumPlanes;
    m_aubAcceptByMatches.assign(size_t(1) << m_iNumPlanes, 0);
    for (size_t uiMatches = 0; uiMatches < m_aubAcceptByMatches.size(); ++uiMatches)
    {
        int iNumMatches = 0;
        for (int p = 0; p < m_iNumPlanes; ++p)
        {
            const bool bMatch = (uiMatches >> p) & 1u;
            if (partitioner.GetPlane(p)->GetRequireMatch() && !bMatch)
                break;
            if (bMatch)
                ++iNumMatches;
            if (iNumMatches >= iRequired)
            {
                m_aubAcceptByMatches[uiMatches] = 1;
                break;
            }
        }
    }
    for (int p = 0; p < m_iNumPlanes; ++p)
    {
        const unsigned char ubMask = partitioner.GetPlane(p)->GetPositionMask();
        for (uint32_t uiClass = 0; uiClass < 4; ++uiClass)
            m_aubPlaneMatch[p][uiClass] = (PositionClass(uiClass) & ubMask) != 0 ? 1 : 0;
    }
    if (m_iNumPlanes <= 8)
    {
        m_aubAcceptByCode.assign(size_t(1) << (2 * m_iNumPlanes), 0);
        for (size_t uiCode = 0; uiCode < m_aubAcceptByCode.size(); ++uiCode)
        {
            unsigned int uiMatches = 0;
            for (int p = 0; p < m_iNumPlanes; ++p)
                uiMatches |= static_cast<unsigned int>(m_aubPlaneMatch[p][(uiCode >> (2 * p)) & 3u]) << p;
            m_aubAcceptByCode[uiCode] = m_aubAcceptByMatches[uiMatches];
        }
    }

    // The nodes one by one, all planes at once, so that every code is
    // written once. The distance is KRPlane::GetDistanceSignOnly's
    // expression, so points on a plane are found as the partitioner finds
    // them.
    double aPlanes[MAX_PLANES][4];
    for (int p = 0; p < m_iNumPlanes; ++p)
    {
        const KRPlane& plane = *partitioner.GetPlane(p)->GetPlane();
        aPlanes[p][0] = plane.A;
        aPlanes[p][1] = plane.B;
        aPlanes[p][2] = plane.C;
        aPlanes[p][3] = plane.D;
    }
    const int iNumCoords = aCoords.GetNumItems() > 0 ? aCoords.GetNumItems() : 0;
    const KRVector* pCoords = aCoords.GetDataPtr();
    m_auiCodes.resize(static_cast<size_t>(iNumCoords));
    uint32_t* puiCodes = m_auiCodes.data();
    for (int i = 0; i < iNumCoords; ++i)
    {
        const KRVector& point = pCoords[i];
        uint32_t uiCode = 0;
        for (int p = 0; p < m_iNumPlanes; ++p)
        {
            const double fDistance = aPlanes[p][0] * point.x + aPlanes[p][1] * point.y + aPlanes[p][2] * point.z + aPlanes[p][3];
            const uint32_t uiClass = KRFeqZero(fDistance) ? kOn : (fDistance > 0.0 ? kPositive : kNegative);
            uiCode |= uiClass << (2 * p);
        }
        puiCodes[i] = uiCode;
    }
    return true;
}
