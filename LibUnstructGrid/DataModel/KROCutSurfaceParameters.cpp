/*
 * Manages the two counted references of a cut-surface request, its face set and its nodes, along
 * with its transformation. Constructors, assignment and setters change the pointers through
 * Rebind, and the destructor gives both references back.
 */
#include "DataModel/KROCutSurfaceParameters.h"

#include "Foundation/KROIFS.h"
#include "Foundation/KRONodes.h"

namespace {

// Points *ppHeld at pNew with a reference taken first and the old one
// released after, which is safe when both are the same object.
template <class T>
void Rebind(T** ppHeld, T* pNew)
{
    // If both are one object with a count of 1, the count goes 1, 2, 1; releasing first would drop
    // it to 0.
    KRRefCountClass::SafeAddRef(pNew);
    T* pOld = *ppHeld;
    *ppHeld = pNew;
    KRRefCountClass::SafeRelease(pOld);
}

} // namespace

KRCutSurfaceParameters::KRCutSurfaceParameters()
    : KRFeatureRequestFields(""), m_pIFS(nullptr), m_pNodes(nullptr)
{
    m_transformation.LoadIdentity();
}

// The pointers must start null, because Rebind releases whatever they held before.
KRCutSurfaceParameters::KRCutSurfaceParameters(const KRCutSurfaceParameters& other)
    : KRFeatureRequestFields(other), m_pIFS(nullptr), m_pNodes(nullptr), m_transformation(other.m_transformation)
{
    Rebind(&m_pIFS, other.m_pIFS);
    Rebind(&m_pNodes, other.m_pNodes);
}

KRCutSurfaceParameters& KRCutSurfaceParameters::operator=(const KRCutSurfaceParameters& other)
{
    KRFeatureRequestFields::operator=(other);
    Rebind(&m_pIFS, other.m_pIFS);
    Rebind(&m_pNodes, other.m_pNodes);
    m_transformation = other.m_transformation;
    return *this;
}

KRCutSurfaceParameters::~KRCutSurfaceParameters()
{
    KRRefCountClass::SafeRelease(m_pIFS);
    KRRefCountClass::SafeRelease(m_pNodes);
}

void KRCutSurfaceParameters::SetIFS(KRIFS* pIFS)
{
    // Only identity is tested, so editing the held face set in place raises no version here.
    if (pIFS == m_pIFS)
        return;
    Rebind(&m_pIFS, pIFS);
    IncreaseVersion();
}

void KRCutSurfaceParameters::SetNodes(KRNodes* pNodes)
{
    if (pNodes == m_pNodes)
        return;
    Rebind(&m_pNodes, pNodes);
    IncreaseVersion();
}

void KRCutSurfaceParameters::SetTransformationMatrix(const KRMatrix4& matrix)
{
    StoreAndStep(m_transformation, matrix);
}

bool KRCutSurfaceParameters::Compare(const KRCutSurfaceParameters& other) const
{
    // Two face sets with equal contents but separate objects make the records differ.
    return SameFields(other) && m_pIFS == other.m_pIFS && m_pNodes == other.m_pNodes &&
           m_transformation == other.m_transformation;
}

int KRCutSurfaceParametersPtrArray::Find(int iID) const
{
    return KRFindRequestByID(*this, iID);
}
