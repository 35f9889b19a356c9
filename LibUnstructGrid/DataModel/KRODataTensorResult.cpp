/*
 * Keeps one part's tensors in a single flat buffer that lives as long as the object. SetResults
 * swaps or empties that buffer, and SetNumResults sizes it in steps of six values.
 */
#include "DataModel/KRODataTensorResult.h"

#include "Foundation/KROBaseTypes.h"
#include "Foundation/KRORealArray.h"
#include "zvlAssert.h"

#include <climits>

namespace {

constexpr int kComponentsPerTensor = 6;

} // namespace

KRDataPartTensorResult::KRDataPartTensorResult() : m_pafData(new KRRealArray), m_mapping(KRFEM_RESMAPPING_UNKNOWN) {}

KRDataPartTensorResult::~KRDataPartTensorResult()
{
    delete m_pafData;
}

KRRealArray* KRDataPartTensorResult::GetResults()
{
    ZVL_ASSERT(m_pafData);
    return m_pafData;
}

const KRRealArray* KRDataPartTensorResult::GetResults() const
{
    ZVL_ASSERT(m_pafData);
    return m_pafData;
}

void KRDataPartTensorResult::SetResults(KRRealArray* pafComponents)
{
    ZVL_ASSERT_RETURN(m_pafData, );
    if (!pafComponents)
    {
        m_pafData->SetNumItems(0);
        return;
    }
    // Handing back the array already held must do nothing: the delete below would free the very
    // buffer that is then stored.
    if (pafComponents == m_pafData)
        return;
    delete m_pafData;
    m_pafData = pafComponents;
}

int KRDataPartTensorResult::GetNumTensors() const
{
    // Integer division drops an incomplete last tensor: 13 components count as 2.
    return m_pafData ? m_pafData->GetNumItems() / kComponentsPerTensor : 0;
}

bool KRDataPartTensorResult::SetNumResults(int iNumResults)
{
    ZVL_ASSERT_RETURN(iNumResults >= 0, false);
    ZVL_ASSERT_RETURN(m_pafData, false);
    // Checked before multiplying: 357913941 tensors need 2147483646 components, and one more would
    // overflow int.
    ZVL_ASSERT_RETURN(iNumResults <= INT_MAX / kComponentsPerTensor, false);
    KRResizeFilled(*m_pafData, kComponentsPerTensor * iNumResults, KR_UNDEFINED_REAL);
    return true;
}
