#pragma once

// The per-frame lists of feature display objects, one per feature kind,
// kept in step with the feature manager's parameter list: after a
// synchronisation slot i holds the display object of parameter i, display
// objects are matched by id wherever they stood (so reordering or inserting
// features moves them instead of recomputing them), new ids get fresh,
// uncomputed objects and objects of ids no longer asked for are deleted.
// The list does not own its objects; the frame deletes them.

#include "KROTemplateArray.h"
#include "zvlAssert.h"

template <class TDisplay, class TParamsArray>
class KRDisplayFeaturePtrArray : public KROArray<TDisplay*, TDisplay*>
{
    using Base = KROArray<TDisplay*, TDisplay*>;

public:
    // The first slot from iStart on whose object carries the id, or -1.
    int Find(int iID, int iStart) const
    {
        ZVL_ASSERT_RETURN(iStart >= 0, -1);
        for (int i = iStart; i < Base::GetSize(); ++i)
        {
            const TDisplay* pDisplay = Base::GetAt(i);
            if (pDisplay && pDisplay->GetID() == iID)
                return i;
        }
        return -1;
    }

    bool SyncWithParameterArray(const TParamsArray& apParameters)
    {
        const int n = apParameters.GetSize();
        if (Base::GetSize() < n)
            Base::SetSize(n, -1);
        for (int i = 0; i < n; ++i)
        {
            const auto* pParameters = apParameters.GetAt(i);
            ZVL_ASSERT(pParameters && pParameters->GetID() >= 0);
            const int iID = pParameters ? pParameters->GetID() : -1;
            TDisplay* pHere = Base::GetAt(i);
            if (pHere && pHere->GetID() == iID)
                continue;
            if (pHere)
                Base::InsertAt(i, nullptr, 1);
            const int j = iID >= 0 ? Find(iID, i + 1) : -1;
            if (j >= 0)
            {
                Base::SetAt(i, Base::GetAt(j));
                Base::SetAt(j, nullptr);
            }
            else
            {
                Base::SetAt(i, new TDisplay);
            }
        }
        DeleteFrom(n);
        ZVL_ASSERT(Base::GetSize() == n);
        return true;
    }

    // Deletes the objects from the index on and cuts the list there.
    void DeleteFrom(int iIndex)
    {
        for (int i = iIndex; i < Base::GetSize(); ++i)
        {
            delete Base::GetAt(i);
            Base::SetAt(i, nullptr);
        }
        if (iIndex < Base::GetSize())
            Base::SetSize(iIndex, -1);
    }
};
