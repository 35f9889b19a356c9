/*
 * Gives new request records their defaults and compares two records field by field. The setters
 * here step the version only when a value really changes. Equality counts that version too, so two
 * records agree only when they hold the same settings after the same number of steps. The iso
 * comparison runs the shared one first and then adds its own five fields.
 */
#include "DataModel/KROFeatureRequestFields.h"

#include "zvlAssert.h"

// Mask and criterion both 0 select every element, since (byte & 0) == 0 holds for any visibility
// byte.
KRFeatureRequestFields::KRFeatureRequestFields(const char* pszDescription)
    : m_iID(-1),
      m_sDescription(pszDescription),
      m_mapScalarID(KR_NO_RESULT_ID),
      m_mapVectorID(KR_NO_RESULT_ID),
      m_bVisiblePartsOnly(false),
      m_ubElementVisibleMask(0),
      m_ubElementVisibleCriterion(0),
      m_iVersion(0)
{
}

void KRFeatureRequestFields::SetID(int iID)
{
    // The -1 of a new record cannot be set again: a negative id returns here before the version
    // steps.
    ZVL_ASSERT_RETURN(iID >= 0, );
    StoreAndStep(m_iID, iID);
}

void KRFeatureRequestFields::GetElementVisibleMask(unsigned char* pubElementVisibleMask,
                                                   unsigned char* pubElementVisibleCriterion) const
{
    KRReadElementVisibleMask(m_ubElementVisibleMask, m_ubElementVisibleCriterion, pubElementVisibleMask,
                             pubElementVisibleCriterion);
}

void KRFeatureRequestFields::SetElementVisibleMask(unsigned char ubMask, unsigned char ubCriterion)
{
    if (KRStoreElementVisibleMask(m_ubElementVisibleMask, m_ubElementVisibleCriterion, ubMask, ubCriterion))
        IncreaseVersion();
}

bool KRFeatureRequestFields::SameFields(const KRFeatureRequestFields& other) const
{
    return m_iVersion == other.m_iVersion && m_iID == other.m_iID && m_sDescription == other.m_sDescription &&
           m_mapScalarID == other.m_mapScalarID && m_mapVectorID == other.m_mapVectorID &&
           m_bVisiblePartsOnly == other.m_bVisiblePartsOnly &&
           m_ubElementVisibleMask == other.m_ubElementVisibleMask &&
           m_ubElementVisibleCriterion == other.m_ubElementVisibleCriterion;
}

KRIsoRequestFields::KRIsoRequestFields(const char* pszDescription)
    : KRFeatureRequestFields(pszDescription),
      m_isoScalarID(KR_NO_RESULT_ID),
      m_bPerNodeCompute(true),
      m_bPerNodeMap(true),
      m_bPerNodeVector(true),
      m_bPrecomputed(false)
{
}

// The precomputed flag has to be compared by itself, because setting it leaves the version alone.
bool KRIsoRequestFields::SameIsoFields(const KRIsoRequestFields& other) const
{
    return SameFields(other) && m_isoScalarID == other.m_isoScalarID && m_bPerNodeCompute == other.m_bPerNodeCompute &&
           m_bPerNodeMap == other.m_bPerNodeMap && m_bPerNodeVector == other.m_bPerNodeVector &&
           m_bPrecomputed == other.m_bPrecomputed;
}
