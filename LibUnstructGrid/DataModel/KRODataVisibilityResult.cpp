/*
 * Owns one byte array from construction to destruction; the setter empties it or swaps in another.
 */
#include "DataModel/KRODataVisibilityResult.h"

#include "Foundation/KROUbyteArray.h"
#include "zvlAssert.h"

KRDataPartVisibilityResult::KRDataPartVisibilityResult() : m_paubVisibility(new KRUbyteArray) {}

KRDataPartVisibilityResult::~KRDataPartVisibilityResult()
{
    delete m_paubVisibility;
}

void KRDataPartVisibilityResult::SetVisibility(KRUbyteArray* paubVisibility)
{
    ZVL_ASSERT_RETURN(m_paubVisibility, );
    if (!paubVisibility)
    {
        // The emptied array stays allocated, so GetVisibility keeps returning an object.
        m_paubVisibility->SetNumItems(0);
        return;
    }
    // Deleting the array already held would leave the member dangling.
    if (paubVisibility == m_paubVisibility)
        return;
    delete m_paubVisibility;
    m_paubVisibility = paubVisibility;
}
