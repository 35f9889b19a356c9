/*
 * Implements the parts of the cutting-plane record that take more than a compare-and-store:
 * defaults, copying, setters with a precondition or paired values, and comparison. A setter stores
 * through a helper that reports whether the value changed, and steps m_iVersion on that answer;
 * SetPrecomputed and SetPerFrameTransformationMatrices decide about the step themselves. The copy
 * constructor runs through operator=, which lists the fields by hand, as Compare does, so a new
 * field has to be added to both. The array lookup at the end finds a record by its id.
 */
#include "DataModel/KROCutPlaneParameters.h"

#include "Foundation/KROGeometryMath.h"
#include "Foundation/KROMath.h"
#include "zvlAssert.h"

namespace {

// Exact or relative at the engine tolerance, as the comparison asks.
bool RealEq(double a, double b)
{
    return KRFeq(a, b, KR_DOUBLE_TOLERANCE);
}

} // namespace

// The default spacing is the float 0.1 widened to double, about 0.1000000015, so
// SetGridSpacing(0.1, true) on a new record still counts as a change. Mask 0 with criterion 0 lets
// every element take part, because (byte & 0) == 0 holds for any visibility byte.
KRCutPlaneParameters::KRCutPlaneParameters()
    : m_iID(-1),
      m_sDescription("Cutting plane"),
      m_pos(0.0, 0.0, 0.0),
      m_normal(0.0, 0.0, 1.0),
      m_mapScalarID(KR_NO_RESULT_ID),
      m_bUsePerNodeScalarResult(true),
      m_contourLinesID(KR_NO_RESULT_ID),
      m_bUsePerNodeVectorResult(false),
      m_mapVectorID(KR_NO_RESULT_ID),
      m_bComputeGrid(false),
      m_fGridSpacing(static_cast<double>(0.1f)),
      m_bRelativeGridSpacing(true),
      m_fGridOffsetI(0.5),
      m_fGridOffsetJ(0.5),
      m_fGridRotation(0.0),
      m_bVisiblePartsOnly(false),
      m_bAlsoComputeForUndeformedModel(false),
      m_ubElementVisibleMask(0),
      m_ubElementVisibleCriterion(0),
      m_fRemoveDuplicateNodeDistThreshold(1e-10),
      m_bUseMappedVectorAsDisplacements(false),
      m_bPrecomputed(false),
      m_iVersion(0)
{
}

KRCutPlaneParameters::KRCutPlaneParameters(const KRCutPlaneParameters& other) : KRRefCountClass()
{
    *this = other;
}

// The base class is left out on purpose of the reference count: the target keeps its own count
// while its fields are replaced. The version is copied, not stepped, so a target at version 7
// assigned from a record at version 3 ends at 3.
KRCutPlaneParameters& KRCutPlaneParameters::operator=(const KRCutPlaneParameters& other)
{
    if (this == &other)
        return *this;
    m_iID = other.m_iID;
    m_sDescription = other.m_sDescription;
    m_pos = other.m_pos;
    m_normal = other.m_normal;
    m_mapScalarID = other.m_mapScalarID;
    m_bUsePerNodeScalarResult = other.m_bUsePerNodeScalarResult;
    m_contourLinesID = other.m_contourLinesID;
    m_bUsePerNodeVectorResult = other.m_bUsePerNodeVectorResult;
    m_mapVectorID = other.m_mapVectorID;
    m_bComputeGrid = other.m_bComputeGrid;
    m_fGridSpacing = other.m_fGridSpacing;
    m_bRelativeGridSpacing = other.m_bRelativeGridSpacing;
    m_fGridOffsetI = other.m_fGridOffsetI;
    m_fGridOffsetJ = other.m_fGridOffsetJ;
    m_fGridRotation = other.m_fGridRotation;
    m_bVisiblePartsOnly = other.m_bVisiblePartsOnly;
    m_bAlsoComputeForUndeformedModel = other.m_bAlsoComputeForUndeformedModel;
    m_ubElementVisibleMask = other.m_ubElementVisibleMask;
    m_ubElementVisibleCriterion = other.m_ubElementVisibleCriterion;
    m_fRemoveDuplicateNodeDistThreshold = other.m_fRemoveDuplicateNodeDistThreshold;
    m_bUseMappedVectorAsDisplacements = other.m_bUseMappedVectorAsDisplacements;
    m_bPrecomputed = other.m_bPrecomputed;
    m_aPerFrameTransformations = other.m_aPerFrameTransformations;
    m_iVersion = other.m_iVersion;
    return *this;
}

KRCutPlaneParameters::~KRCutPlaneParameters() = default;


void KRCutPlaneParameters::SetID(int iID)
{
    // A negative id leaves the record unchanged, so the initial -1 cannot be set again through
    // this method.
    ZVL_ASSERT_RETURN(iID >= 0, );
    StoreAndStep(m_iID, iID);
}

void KRCutPlaneParameters::SetGridSpacing(double fSpacing, bool bRelative)
{
    // Written as a negated comparison so that a NaN is refused too; fSpacing <= 0.0 would let it
    // through.
    if (!(fSpacing > 0.0))
    {
        zvl::Assert::handleFailedAssert(__FILE__, __LINE__, "fSpacing > 0.0f", nullptr);
        return;
    }
    // Both are stored; either change makes one version step.
    const bool bSpacingChanged = KRStoreIfChanged(m_fGridSpacing, fSpacing);
    // Stored in its own statement before the test below: inside the ||, a changed spacing would
    // short-circuit and the flag would not be stored.
    const bool bRelativeChanged = KRStoreIfChanged(m_bRelativeGridSpacing, bRelative);
    if (bSpacingChanged || bRelativeChanged)
        IncreaseVersion();
}

void KRCutPlaneParameters::GetElementVisibleMask(unsigned char* pubElementVisibleMask,
                                                 unsigned char* pubElementVisibleCriterion) const
{
    KRReadElementVisibleMask(m_ubElementVisibleMask, m_ubElementVisibleCriterion, pubElementVisibleMask,
                             pubElementVisibleCriterion);
}

void KRCutPlaneParameters::SetElementVisibleMask(unsigned char ubMask, unsigned char ubCriterion)
{
    if (KRStoreElementVisibleMask(m_ubElementVisibleMask, m_ubElementVisibleCriterion, ubMask, ubCriterion))
        IncreaseVersion();
}

void KRCutPlaneParameters::SetPrecomputed(bool bPrecomputed)
{
    // Compare still tells two records apart by this flag, even when their versions are equal.
    m_bPrecomputed = bPrecomputed;
}

void KRCutPlaneParameters::SetPerFrameTransformationMatrices(const KRMatrix4Array& aMatrices)
{
    // The getter returns a reference to this same array, so a caller may hand it back; then only
    // the version steps.
    if (&aMatrices != &m_aPerFrameTransformations)
        m_aPerFrameTransformations = aMatrices;
    IncreaseVersion();
}

bool KRCutPlaneParameters::Compare(const KRCutPlaneParameters& other) const
{
    // Records with identical settings are unequal here if they took a different number of steps to
    // reach them.
    if (m_iVersion != other.m_iVersion || m_iID != other.m_iID || m_sDescription != other.m_sDescription)
        return false;
    if (!KRPlanesEqual(m_pos, m_normal, other.m_pos, other.m_normal))
        return false;
    if (m_mapScalarID != other.m_mapScalarID || m_bUsePerNodeScalarResult != other.m_bUsePerNodeScalarResult ||
        m_contourLinesID != other.m_contourLinesID || m_bUsePerNodeVectorResult != other.m_bUsePerNodeVectorResult ||
        m_mapVectorID != other.m_mapVectorID || m_bComputeGrid != other.m_bComputeGrid)
        return false;
    // The relative test matters for the small duplicate distance: 1e-10 and 1.001e-10 are only
    // 1e-13 apart, which an absolute tolerance of 1e-12 would take as equal.
    if (!RealEq(m_fGridSpacing, other.m_fGridSpacing) || m_bRelativeGridSpacing != other.m_bRelativeGridSpacing ||
        !RealEq(m_fGridOffsetI, other.m_fGridOffsetI) || !RealEq(m_fGridOffsetJ, other.m_fGridOffsetJ) ||
        !RealEq(m_fGridRotation, other.m_fGridRotation) ||
        !RealEq(m_fRemoveDuplicateNodeDistThreshold, other.m_fRemoveDuplicateNodeDistThreshold))
        return false;
    if (m_bAlsoComputeForUndeformedModel != other.m_bAlsoComputeForUndeformedModel ||
        m_bVisiblePartsOnly != other.m_bVisiblePartsOnly || m_ubElementVisibleMask != other.m_ubElementVisibleMask ||
        m_ubElementVisibleCriterion != other.m_ubElementVisibleCriterion ||
        m_bUseMappedVectorAsDisplacements != other.m_bUseMappedVectorAsDisplacements ||
        m_bPrecomputed != other.m_bPrecomputed)
        return false;
    return !(m_aPerFrameTransformations != other.m_aPerFrameTransformations);
}

// With duplicate ids the lowest index wins, and null entries are skipped. A record whose id was
// never set still has -1, so Find(-1) can return its index.
int KRCutPlaneParametersPtrArray::Find(int iID) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        const KRCutPlaneParameters* pParams = m_pData[i];
        if (pParams && pParams->GetID() == iID)
            return i;
    }
    return -1;
}
