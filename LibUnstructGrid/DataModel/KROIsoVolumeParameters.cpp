/*
 * Copies and compares isovolume request records, adding the two bounds to what the base class
 * handles for the shared fields.
 */
#include "DataModel/KROIsoVolumeParameters.h"

#include "Foundation/KROMath.h"

KRIsoVolumeParameters::KRIsoVolumeParameters() : KRIsoRequestFields("Iso volume"), m_fMin(0.0), m_fMax(0.0) {}

KRIsoVolumeParameters::KRIsoVolumeParameters(const KRIsoVolumeParameters& other)
    : KRRefCountClass(), KRIsoRequestFields(other), m_fMin(other.m_fMin), m_fMax(other.m_fMax)
{
}

KRIsoVolumeParameters& KRIsoVolumeParameters::operator=(const KRIsoVolumeParameters& other)
{
    // Only the request fields are assigned; the reference count stays with this object and its
    // holders.
    KRIsoRequestFields::operator=(other);
    m_fMin = other.m_fMin;
    m_fMax = other.m_fMax;
    return *this;
}

KRIsoVolumeParameters::~KRIsoVolumeParameters() = default;

bool KRIsoVolumeParameters::Compare(const KRIsoVolumeParameters& other) const
{
    // Bounds are matched by role, so a record of 2 to 5 differs from one of 5 to 2.
    return SameIsoFields(other) && KRFeq(m_fMin, other.m_fMin, KR_DOUBLE_TOLERANCE) &&
           KRFeq(m_fMax, other.m_fMax, KR_DOUBLE_TOLERANCE);
}

int KRIsoVolumeParametersPtrArray::Find(int iID) const
{
    return KRFindRequestByID(*this, iID);
}
