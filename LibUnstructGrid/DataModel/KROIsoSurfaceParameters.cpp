/*
 * Copies and compares isosurface request records, leaving the fields shared with other iso
 * requests to the base class and handling only the iso value and contour lines id here.
 */
#include "DataModel/KROIsoSurfaceParameters.h"

#include "Foundation/KROMath.h"

KRIsoSurfaceParameters::KRIsoSurfaceParameters()
    : KRIsoRequestFields("Iso surface"), m_fIsoValue(0.0), m_contourLinesID(KR_NO_RESULT_ID)
{
}

KRIsoSurfaceParameters::KRIsoSurfaceParameters(const KRIsoSurfaceParameters& other)
    : KRRefCountClass(), KRIsoRequestFields(other), m_fIsoValue(other.m_fIsoValue),
      m_contourLinesID(other.m_contourLinesID)
{
}

KRIsoSurfaceParameters& KRIsoSurfaceParameters::operator=(const KRIsoSurfaceParameters& other)
{
    // The reference-count base is not assigned, because this object's holders do not change; the
    // two members below are written directly, not through the stepping setters.
    KRIsoRequestFields::operator=(other);
    m_fIsoValue = other.m_fIsoValue;
    m_contourLinesID = other.m_contourLinesID;
    return *this;
}

KRIsoSurfaceParameters::~KRIsoSurfaceParameters() = default;

bool KRIsoSurfaceParameters::Compare(const KRIsoSurfaceParameters& other) const
{
    return SameIsoFields(other) && KRFeq(m_fIsoValue, other.m_fIsoValue, KR_DOUBLE_TOLERANCE) &&
           m_contourLinesID == other.m_contourLinesID;
}

int KRIsoSurfaceParametersPtrArray::Find(int iID) const
{
    return KRFindRequestByID(*this, iID);
}
