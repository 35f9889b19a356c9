/*
 * Hands one factory's averaging switch to another; the target's type and display-model flag stay
 * untouched.
 */
#include "Database/KRODataInterfaceFactory.h"

#include "zvlAssert.h"

void KRDataInterfaceFactory::CopySettings(const KRDataInterfaceFactory* pFactory)
{
    ZVL_ASSERT_RETURN(pFactory, );
    ZVL_ASSERT(m_type == pFactory->GetType());
    m_bComputeNodeAverage = pFactory->GetComputeNodeAverage();
}
