#pragma once

// KRFxPrecomputedStateList: the owned state records of a precomputed
// feature block, in insertion order, with the lookup by state ID.

#include "Foundation/KROTemplateArray.h"

#include "zvlAssert.h"

template <class TState, class TArray>
class KRFxPrecomputedStateList
{
public:
    KRFxPrecomputedStateList() = default;
    ~KRFxPrecomputedStateList() { DeleteAll(); }
    KRFxPrecomputedStateList(const KRFxPrecomputedStateList&) = delete;
    KRFxPrecomputedStateList& operator=(const KRFxPrecomputedStateList&) = delete;

    // Takes the state over.
    bool Add(TState* pState)
    {
        ZVL_ASSERT_RETURN(pState, false);
        return m_apStates.Add(pState) >= 0;
    }
    int GetSize() const { return m_apStates.GetSize(); }
    // An index outside the list is a misuse (asserted; null).
    TState* Get(int iIndex) const
    {
        ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apStates.GetSize(), nullptr);
        return m_apStates.GetAt(iIndex);
    }
    // The first state of that ID; with bCatchAll, a list whose only state
    // has ID -1 answers that state for every ID.
    TState* FindByID(int iStateID, bool bCatchAll) const
    {
        if (bCatchAll && m_apStates.GetSize() == 1 && m_apStates.GetAt(0) && m_apStates.GetAt(0)->iStateID == -1)
            return m_apStates.GetAt(0);
        for (int i = 0; i < m_apStates.GetSize(); ++i)
        {
            TState* pState = m_apStates.GetAt(i);
            if (pState && pState->iStateID == iStateID) return pState;
        }
        return nullptr;
    }
    void DeleteAll()
    {
        for (int i = 0; i < m_apStates.GetSize(); ++i)
            delete m_apStates.GetAt(i);
        m_apStates.RemoveAll();
    }

private:
    TArray m_apStates;
};
