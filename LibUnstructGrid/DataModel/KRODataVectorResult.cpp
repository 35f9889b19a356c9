#include "DataModel/KRODataVectorResult.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataResultEvaluation.h"
#include "Foundation/KRORange.h"
#include "Foundation/KROVectorArray.h"
#include "zvlAssert.h"

#include <cmath>
#include <limits>
#include <new>

namespace {

const double kFloatUndefinedLimit = static_cast<double>(KR_UNDEFINED_FLOAT_LIMIT);

// Whether the conversion of single-precision markers turns the vector into
// the undefined vector: a component above the float limit, and not the
// undefined vector already.
bool IsFloatMarkedVector(const KRVector& v)
{
    return (v.x > kFloatUndefinedLimit || v.y > kFloatUndefinedLimit || v.z > kFloatUndefinedLimit) &&
           (v.x != KR_UNDEFINED_REAL || v.y != KR_UNDEFINED_REAL || v.z != KR_UNDEFINED_REAL);
}

// Squared lengths of the defined vectors are compared; the two roots are
// taken once at the end (FinishLengthRecord).
void MeasureVectorLength(const KRVector& v, int i, KRRealMinMax* pMinMax)
{
    if (!v.IsUndefined())
        pMinMax->Update(v.L2Norm(), i, false);
}

void FinishLengthRecord(KRRealMinMax* pMinMax)
{
    if (pMinMax->min <= pMinMax->max && pMinMax->min >= 0.0)
    {
        pMinMax->min = std::sqrt(pMinMax->min);
        pMinMax->max = std::sqrt(pMinMax->max);
    }
}

void RecomputeLengthRecord(const KRVectorArray* paVectors, KRRealMinMax* pMinMax)
{
    pMinMax->Reset();
    if (!paVectors)
        return;
    KRDataPartVectorResult::TrackSquaredLengths(paVectors->GetDataPtr(), paVectors->GetNumItems(), 0, pMinMax);
    FinishLengthRecord(pMinMax);
}

double TrackedLength(const KRVector& vector)
{
    return vector.IsUndefined() ? KR_UNDEFINED_REAL : vector.Length();
}

} // namespace

KRDataPartVectorResult::KRDataPartVectorResult()
    : m_paData(new KRVectorArray), m_mapping(KRFEM_RESMAPPING_NODES), m_paNodeAverageData(nullptr)
{
}

KRDataPartVectorResult::~KRDataPartVectorResult()
{
    delete m_paData;
    delete m_paNodeAverageData;
}

// ---------------------------------------------------------------------------
// Vectors

const KRVectorArray* KRDataPartVectorResult::GetVectors(KRFEMResultMappingType mapping) const
{
    if (mapping == m_mapping)
        return m_paData;
    return mapping == KRFEM_RESMAPPING_NODES ? m_paNodeAverageData : nullptr;
}

void KRDataPartVectorResult::SetVectors(KRVectorArray* paVectors)
{
    if (paVectors == m_paData)
        return;
    delete m_paData;
    m_paData = paVectors;
    RecomputeMinMax();
}

void KRDataPartVectorResult::TrackSquaredLengths(const KRVector* pVectors, int iNumVectors, int iFirstIndex,
                                                 KRRealMinMax* pSquared)
{
    ZVL_ASSERT_RETURN(pSquared && (pVectors || iNumVectors <= 0), );
    // The squared lengths of a run of vectors, NaN for an undefined one
    // (which no comparison takes), tracked as MeasureVectorLength tracks
    // them one by one.
    constexpr int kRun = 1024;
    double adLengths[kRun];
    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    for (int iFirst = 0; iFirst < iNumVectors; iFirst += kRun)
    {
        const int iCount = iNumVectors - iFirst < kRun ? iNumVectors - iFirst : kRun;
        const KRVector* pRun = pVectors + iFirst;
        for (int k = 0; k < iCount; ++k)
            adLengths[k] = pRun[k].IsUndefined() ? dNaN : pRun[k].L2Norm();
        KRTrackValues(adLengths, iCount, false, iFirstIndex + iFirst, pSquared);
    }
}

void KRDataPartVectorResult::TakeMeasuredVectors(KRVectorArray* paVectors, const KRRealMinMax& squared)
{
    ZVL_ASSERT_RETURN(paVectors, );
    if (paVectors != m_paData)
    {
        delete m_paData;
        m_paData = paVectors;
    }
    m_lengthMinMax = squared;
    FinishLengthRecord(&m_lengthMinMax);
}

void KRDataPartVectorResult::SetFloatVectors(const KRVectorFloat* pVectors, int iNumVectors)
{
    ZVL_ASSERT_RETURN(iNumVectors >= 0 && (iNumVectors == 0 || pVectors), );
    auto* paNew = new KRVectorArray;
    if (!paNew->SizeUnfilled(iNumVectors))
    {
        delete paNew;
        throw std::bad_alloc();
    }
    KRVector* pOut = iNumVectors > 0 ? paNew->GetDataPtr() : nullptr;
    KRRealMinMax record;
    for (int i = 0; i < iNumVectors; ++i)
    {
        KRVector v(pVectors[i].x, pVectors[i].y, pVectors[i].z);
        if (IsFloatMarkedVector(v))
            v = KR_UNDEFINED_VECTOR;
        MeasureVectorLength(v, i, &record);
        pOut[i] = v;
    }
    FinishLengthRecord(&record);
    if (m_paData != paNew)
        delete m_paData;
    m_paData = paNew;
    m_lengthMinMax = record;
}

void KRDataPartVectorResult::CopyVectors(const KRVectorArray& aVectors)
{
    if (!m_paData)
        m_paData = new KRVectorArray;
    *m_paData = aVectors;
    RecomputeMinMax();
}

bool KRDataPartVectorResult::SetNumVectors(int iNumVectors)
{
    ZVL_ASSERT_RETURN(iNumVectors >= 0, false);
    m_lengthMinMax.Reset();
    if (iNumVectors == 0)
    {
        delete m_paData;
        m_paData = nullptr;
        return true;
    }
    if (!m_paData)
        m_paData = new KRVectorArray;
    const bool bHadVectors = m_paData->GetNumItems() > 0;
    KRResizeFilled(*m_paData, iNumVectors, KR_UNDEFINED_VECTOR);
    if (bHadVectors)
        RecomputeMinMax();
    return true;
}

KRVector KRDataPartVectorResult::GetVector(int iIndex) const
{
    if (!m_paData)
        return KR_UNDEFINED_VECTOR;
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_paData->GetNumItems(), KR_UNDEFINED_VECTOR);
    return m_paData->GetDataPtr()[iIndex];
}

void KRDataPartVectorResult::SetVector(int iIndex, const KRVector& vector)
{
    ZVL_ASSERT_RETURN(iIndex >= 0, );
    if (!m_paData)
        return;
    ZVL_ASSERT_RETURN(iIndex < m_paData->GetNumItems(), );
    const bool bRecompute = krresult::TrackWrite(m_lengthMinMax, iIndex, TrackedLength(vector));
    m_paData->Set(iIndex, vector);
    if (bRecompute)
        RecomputeMinMax();
}

void KRDataPartVectorResult::CopyResultData(const KRDataPartVectorResult* pSource, int iSourceStart,
                                            int iDestinationStart, int iCount)
{
    ZVL_ASSERT_RETURN(pSource && pSource->m_paData, );
    if (!m_paData)
        m_paData = new KRVectorArray;
    m_paData->CopyData(*pSource->m_paData, iCount, iDestinationStart, iSourceStart);
    RecomputeMinMax();
}

void KRDataPartVectorResult::ConvertUndefinedFloatToUndefinedRealIfNeeded()
{
    bool bChanged = false;
    KRVector* pVectors = GetNumVectors() > 0 ? m_paData->GetDataPtr() : nullptr;
    for (int i = 0; i < GetNumVectors(); ++i)
    {
        KRVector& v = pVectors[i];
        if (IsFloatMarkedVector(v))
        {
            v = KR_UNDEFINED_VECTOR;
            bChanged = true;
        }
    }
    if (bChanged)
        RecomputeMinMax();
}

void KRDataPartVectorResult::RecomputeMinMax()
{
    RecomputeLengthRecord(m_paData, &m_lengthMinMax);
}

// ---------------------------------------------------------------------------
// Node averages

int KRDataPartVectorResult::GetNumNodeAverageResults() const
{
    return m_paNodeAverageData ? m_paNodeAverageData->GetNumItems() : 0;
}

void KRDataPartVectorResult::DeleteNodeAverageResults()
{
    delete m_paNodeAverageData;
    m_paNodeAverageData = nullptr;
    m_nodeAverageMinMax.Reset();
}

void KRDataPartVectorResult::RecomputeNodeAverageMinMax()
{
    RecomputeLengthRecord(m_paNodeAverageData, &m_nodeAverageMinMax);
}

bool KRDataPartVectorResult::ComputeNodeAverage(const KRDataFEMPart* pDataPart)
{
    ZVL_ASSERT_RETURN(pDataPart, true);
    if (!m_paData)
        return true;
    const KRFEMResultMappingType mapping = m_mapping;
    DeleteNodeAverageResults();
    const int iNumNodes = pDataPart->GetNumNodes();
    const KRDataFEMElements* pElements = pDataPart->GetElements();
    if (iNumNodes <= 0 || mapping == KRFEM_RESMAPPING_NODES || !pElements)
        return true;

    m_paNodeAverageData = krresult::NewNodeAverages<KRVectorArray>(*pElements, mapping, m_paData->GetDataPtr(),
                                                                   GetNumVectors(), iNumNodes);
    RecomputeNodeAverageMinMax();
    return true;
}

KRVector KRDataPartVectorResult::GetElementValue(int iElement, const KRDataFEMElements* pElements, bool* pbDerived,
                                                 KRInterpolationType how, int* piExtremeNode) const
{
    ZVL_ASSERT_RETURN(pElements, KR_UNDEFINED_VECTOR);
    ZVL_ASSERT_RETURN(m_paData, KR_UNDEFINED_VECTOR);
    if (pbDerived)
        *pbDerived = m_mapping != KRFEM_RESMAPPING_ELEMENT;
    if (GetNumVectors() == 0)
        return KR_UNDEFINED_VECTOR;
    return krresult::ElementValue(*pElements, m_mapping, m_paData->GetDataPtr(), GetNumVectors(), iElement, how,
                                  piExtremeNode);
}

// ---------------------------------------------------------------------------
// Whole results

void KRDataPartVectorResult::CreateInterpolatedResult(const KRDataPartVectorResult& res0,
                                                      const KRDataPartVectorResult& res1, double fT)
{
    ZVL_ASSERT_RETURN((res0.m_paData && res1.m_paData) || (!res0.m_paData && !res1.m_paData), );
    m_lengthMinMax.Reset();
    if (!res0.m_paData)
    {
        delete m_paData;
        m_paData = nullptr;
        return;
    }
    ZVL_ASSERT_RETURN(res0.m_paData->GetNumItems() == res1.m_paData->GetNumItems(), );
    // Blended into a new array, so either input may be this result.
    KRVectorArray* paBlend = new KRVectorArray;
    paBlend->Interpolate(*res0.m_paData, *res1.m_paData, fT, true, true);
    delete m_paData;
    m_paData = paBlend;
    RecomputeMinMax();
}

void KRDataPartVectorResult::Copy(const KRDataPartVectorResult& other)
{
    if (&other == this)
        return;
    if (other.m_paData)
    {
        delete m_paData;
        m_paData = new KRVectorArray(*other.m_paData);
    }
    m_lengthMinMax = other.m_lengthMinMax;
    m_mapping = other.m_mapping;
    m_nodeAverageMinMax = other.m_nodeAverageMinMax;
    if (other.m_paNodeAverageData)
    {
        delete m_paNodeAverageData;
        m_paNodeAverageData = new KRVectorArray(*other.m_paNodeAverageData);
    }
}

// ---------------------------------------------------------------------------
// KRDataVectorResult

KRRealMinMax KRDataVectorResult::GetVectorMinMax() const
{
    return UnionOverParts([](const KRDataPartVectorResult& part) { return part.GetVectorMinMax(); });
}

bool KRDataVectorResult::ComputeNodeAverage(const KRDataFEMGeometry* pGeometry)
{
    ZVL_ASSERT_RETURN(pGeometry, false);
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        KRDataPartVectorResult* pPart = m_apParts.GetAt(i);
        const KRDataFEMPart* pGeometryPart = pPart ? pGeometry->GetPart(i) : nullptr;
        if (pGeometryPart && !pPart->ComputeNodeAverage(pGeometryPart))
            return false;
    }
    return true;
}
