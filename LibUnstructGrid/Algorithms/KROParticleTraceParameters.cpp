/*
 * Keeps the settings of one particle trace together with a version number that tells consumers
 * when they changed. Setters send the new value and the outcome of a comparison through
 * SetChanged, which writes and raises the version only on a difference; SetExtrapolateLengthRatio
 * does this itself because it changes two fields. SetDefault and Copy write the fields directly,
 * so they set the version rather than raise it. The method object is held by reference count and
 * may be shared between sets.
 */
#include "Algorithms/KROParticleTraceParameters.h"

#include "Foundation/KROMath.h"
#include "Algorithms/KROParticleTraceMethod.h"

#include "zvlAssert.h"

#include <cfloat>

namespace {

// Single-precision defaults, kept as the doubles they widen to.
const double kDefaultPointOnSurfaceThreshold = static_cast<double>(1e-6f);
// The widened value is about 0.20000000298, so a later SetExtrapolateLengthRatio(0.2) lies outside
// the 1e-12 tolerance and counts as a change.
const double kDefaultExtrapolateLengthRatio = static_cast<double>(0.2f);
const int kDefaultMaxNumPoints = 5000;
const int kDefaultNumExtrapolateIterations = 20;

// Stores the value and raises the version when it differs.
template <class T>
void SetChanged(T& field, const T& value, bool bEqual, KRParticleTraceParameters* pParams)
{
    // The caller compares, because the test differs by field: within a tolerance for the surface
    // threshold, exact for the others. bEqual is worked out before the call, while the field still
    // holds its old value.
    if (bEqual)
        return;
    field = value;
    pParams->IncreaseVersion();
}

} // namespace

// m_pMethod starts null. Until SetDefault, SetMethod or Copy supplies a method, GetMethodID
// reports an assertion and answers -1, and Compare cannot answer true.
KRParticleTraceParameters::KRParticleTraceParameters()
    : m_sDescription(""),
      m_startPosition(KR_ZERO_VEC),
      m_startVelocity(KR_ZERO_VEC),
      m_bForward(true),
      m_bBackward(true),
      m_iMaxNumPoints(0),
      m_fMaxTime(DBL_MAX),
      m_fPointOnSurfaceThreshold(0.0),
      m_bExtrapolateOutOfPart(true),
      m_iNumExtrapolateIterations(0),
      m_fExtrapolateLengthRatio(0.0),
      m_vectorID(KR_NO_RESULT_ID),
      m_mapScalarID(KR_NO_RESULT_ID),
      m_bTransientTrace(false),
      m_iVersion(0)
{
}

// Defaulted here, where KRParticleTraceMethod is a complete type: the header only forward declares
// it, and destroying or copying the reference member may need the full class.
KRParticleTraceParameters::~KRParticleTraceParameters() = default;
KRParticleTraceParameters::KRParticleTraceParameters(const KRParticleTraceParameters&) = default;
KRParticleTraceParameters& KRParticleTraceParameters::operator=(const KRParticleTraceParameters&) = default;

// Going through the setters would raise the version once per changed field; direct writes let it
// restart at 0, even from 7.
bool KRParticleTraceParameters::SetDefault(KRParticleTraceMethod* pMethod)
{
    m_sDescription = KRString("");
    m_pMethod = pMethod;
    m_startPosition = KR_ZERO_VEC;
    m_startVelocity = KR_ZERO_VEC;
    m_bForward = true;
    m_bBackward = true;
    m_iMaxNumPoints = kDefaultMaxNumPoints;
    m_fMaxTime = DBL_MAX;
    m_fPointOnSurfaceThreshold = kDefaultPointOnSurfaceThreshold;
    m_bExtrapolateOutOfPart = true;
    m_iNumExtrapolateIterations = kDefaultNumExtrapolateIterations;
    m_fExtrapolateLengthRatio = kDefaultExtrapolateLengthRatio;
    m_bTransientTrace = false;
    m_iVersion = 0;
    return true;
}

void KRParticleTraceParameters::Copy(const KRParticleTraceParameters& other, bool bCloneMethod)
{
    if (bCloneMethod)
    {
        ZVL_ASSERT(other.m_pMethod);
        // Clone hands back an object with count 0, and this assignment takes the first reference.
        // A source without a method is reported but still copied, leaving m_pMethod null.
        m_pMethod = other.m_pMethod ? other.m_pMethod->Clone() : nullptr;
    }
    else
    {
        m_pMethod = other.m_pMethod;
    }
    m_sDescription = other.m_sDescription;
    m_startPosition = other.m_startPosition;
    m_startVelocity = other.m_startVelocity;
    m_bForward = other.m_bForward;
    m_bBackward = other.m_bBackward;
    m_iMaxNumPoints = other.m_iMaxNumPoints;
    m_fPointOnSurfaceThreshold = other.m_fPointOnSurfaceThreshold;
    m_bExtrapolateOutOfPart = other.m_bExtrapolateOutOfPart;
    m_iNumExtrapolateIterations = other.m_iNumExtrapolateIterations;
    m_fExtrapolateLengthRatio = other.m_fExtrapolateLengthRatio;
    m_vectorID = other.m_vectorID;
    m_mapScalarID = other.m_mapScalarID;
    m_bTransientTrace = other.m_bTransientTrace;
    m_iVersion = other.m_iVersion;
}

KRParticleTraceParameters* KRParticleTraceParameters::Clone(bool bCloneMethod) const
{
    KRParticleTraceParameters* pClone = new KRParticleTraceParameters;
    pClone->Copy(*this, bCloneMethod);
    return pClone;
}

// The version takes part, so equal settings reached by different routes compare unequal: switching
// forward off and on again restores the old value but leaves a version two higher.
bool KRParticleTraceParameters::Compare(const KRParticleTraceParameters& other) const
{
    if (m_iVersion != other.m_iVersion || m_sDescription != other.m_sDescription)
        return false;
    ZVL_ASSERT_RETURN(m_pMethod, false);
    ZVL_ASSERT_RETURN(other.m_pMethod, false);
    return m_pMethod->Compare(other.m_pMethod.p()) && m_startPosition == other.m_startPosition &&
           m_startVelocity == other.m_startVelocity && m_bForward == other.m_bForward &&
           m_bBackward == other.m_bBackward && m_iMaxNumPoints == other.m_iMaxNumPoints &&
           KRFeq(m_fPointOnSurfaceThreshold, other.m_fPointOnSurfaceThreshold, KR_DOUBLE_TOLERANCE) &&
           m_bExtrapolateOutOfPart == other.m_bExtrapolateOutOfPart &&
           m_iNumExtrapolateIterations == other.m_iNumExtrapolateIterations &&
           KRFeq(m_fExtrapolateLengthRatio, other.m_fExtrapolateLengthRatio, KR_DOUBLE_TOLERANCE) &&
           m_vectorID == other.m_vectorID && m_mapScalarID == other.m_mapScalarID &&
           m_bTransientTrace == other.m_bTransientTrace;
}

KRParticleTraceMethod* KRParticleTraceParameters::GetMethod() const
{
    return m_pMethod.p();
}

int KRParticleTraceParameters::GetMethodID() const
{
    ZVL_ASSERT_RETURN(m_pMethod, -1);
    return m_pMethod->GetMethodID();
}

void KRParticleTraceParameters::SetDescription(const KRString& sDescription)
{
    SetChanged(m_sDescription, sDescription, m_sDescription == sDescription, this);
}

// Identity decides, not content: a clone with equal settings is another pointer and raises the
// version, while a change made inside the shared method object leaves it as it is.
void KRParticleTraceParameters::SetMethod(KRParticleTraceMethod* pMethod)
{
    ZVL_ASSERT_RETURN(pMethod, );
    // Mended fault: the version stayed, so consumers that compare versions
    // kept traces computed with the old method.
    SetChanged(m_pMethod, zvl::ref<KRParticleTraceMethod>(pMethod), m_pMethod == pMethod, this);
}

void KRParticleTraceParameters::SetStartPosition(const KRVector& position)
{
    SetChanged(m_startPosition, position, m_startPosition == position, this);
}

void KRParticleTraceParameters::SetStartVelocity(const KRVector& velocity)
{
    SetChanged(m_startVelocity, velocity, m_startVelocity == velocity, this);
}

void KRParticleTraceParameters::SetForward(bool bForward)
{
    SetChanged(m_bForward, bForward, m_bForward == bForward, this);
}

void KRParticleTraceParameters::SetBackward(bool bBackward)
{
    SetChanged(m_bBackward, bBackward, m_bBackward == bBackward, this);
}

void KRParticleTraceParameters::SetMaxNumPoints(int iMaxNumPoints)
{
    // Zero is accepted; a negative count is reported and leaves value and version untouched.
    ZVL_ASSERT_RETURN(iMaxNumPoints >= 0, );
    SetChanged(m_iMaxNumPoints, iMaxNumPoints, m_iMaxNumPoints == iMaxNumPoints, this);
}

void KRParticleTraceParameters::SetMaxTime(double fMaxTime)
{
    SetChanged(m_fMaxTime, fMaxTime, m_fMaxTime == fMaxTime, this);
}

void KRParticleTraceParameters::SetVectorID(KRResultID vectorID)
{
    SetChanged(m_vectorID, vectorID, m_vectorID == vectorID, this);
}

void KRParticleTraceParameters::SetMapScalarID(KRResultID mapScalarID)
{
    SetChanged(m_mapScalarID, mapScalarID, m_mapScalarID == mapScalarID, this);
}

void KRParticleTraceParameters::SetPointOnSurfaceThreshold(double fThreshold)
{
    SetChanged(m_fPointOnSurfaceThreshold, fThreshold,
               KRFeq(m_fPointOnSurfaceThreshold, fThreshold, KR_DOUBLE_TOLERANCE), this);
}

void KRParticleTraceParameters::SetExtrapolateOutOfPart(bool bExtrapolate)
{
    SetChanged(m_bExtrapolateOutOfPart, bExtrapolate, m_bExtrapolateOutOfPart == bExtrapolate, this);
}

void KRParticleTraceParameters::SetNumExtrapolateIterations(int iNumIterations)
{
    SetChanged(m_iNumExtrapolateIterations, iNumIterations, m_iNumExtrapolateIterations == iNumIterations, this);
}

void KRParticleTraceParameters::SetExtrapolateLengthRatio(double fRatio)
{
    // Tested before the comparison below, so a ratio already at zero still switches the flag off,
    // and a nearly zero one is stored as exactly 0.0.
    if (KRFeqZero(fRatio))
    {
        m_fExtrapolateLengthRatio = 0.0;
        m_bExtrapolateOutOfPart = false;
        IncreaseVersion();
        return;
    }
    if (KRFeq(m_fExtrapolateLengthRatio, fRatio, KR_DOUBLE_TOLERANCE))
        return;
    m_fExtrapolateLengthRatio = fRatio;
    // Flag and ratio change under a single version step: from 0.0 and off, a call with 0.5 gives
    // 0.5, on, and a version one higher.
    m_bExtrapolateOutOfPart = true;
    IncreaseVersion();
}

void KRParticleTraceParameters::SetTransientTrace(bool bTransient)
{
    SetChanged(m_bTransientTrace, bTransient, m_bTransientTrace == bTransient, this);
}
