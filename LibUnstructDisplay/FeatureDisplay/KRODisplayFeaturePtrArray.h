#pragma once

// The per-frame lists of feature display objects, one per feature kind,
// kept in step with the feature manager's parameter list: after a
// synchronisation slot i holds the display object of parameter i, display
// objects are matched by id wherever they stood (so reordering or inserting
// features moves them instead of recomputing them), new ids get fresh,
// uncomputed objects and objects of ids no longer asked for are deleted.
// The list does not own its objects; the frame deletes them.

#include "FeatureDisplay/KRODisplaySlotChains.h"
#include "Foundation/KROTemplateArray.h"
#include "zvlAssert.h"

#include <vector>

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

    // Slot i ends up with the first object of the list as it was (in list
    // order) carrying the id of parameter i and not taken by an earlier
    // slot, or with a new, uncomputed object; the objects left over are
    // deleted. This is what moving matches forward one slot at a time gives,
    // found through a key-to-slot map in linear time.
    bool SyncWithParameterArray(const TParamsArray& apParameters)
    {
        const int n = apParameters.GetSize();
        const int nOld = Base::GetSize();
        TDisplay* const* apOld = nOld > 0 ? Base::GetData(0) : nullptr;
        // Each old object is read once, from the last to the first; the
        // objects lie scattered in memory, so their ids are fetched ahead.
        KRDisplaySlotChains<int> chains(nOld);
        for (int j = nOld - 1; j >= 0; --j)
        {
            if (j >= kSyncPrefetchDistance && apOld[j - kSyncPrefetchDistance])
                __builtin_prefetch(apOld[j - kSyncPrefetchDistance]);
            if (const TDisplay* pDisplay = apOld[j])
                chains.AddInFront(j, pDisplay->GetID());
        }

        std::vector<TDisplay*> apNew(static_cast<size_t>(n), nullptr);
        for (int i = 0; i < n; ++i)
        {
            if (i + kSyncPrefetchDistance < n && apParameters.GetAt(i + kSyncPrefetchDistance))
                __builtin_prefetch(apParameters.GetAt(i + kSyncPrefetchDistance));
            const auto* pParameters = apParameters.GetAt(i);
            ZVL_ASSERT(pParameters && pParameters->GetID() >= 0);
            const int iID = pParameters ? pParameters->GetID() : -1;
            const int j = iID >= 0 ? chains.Take(iID) : -1;
            if (j >= 0)
            {
                apNew[i] = apOld[j];
                Base::SetAt(j, nullptr);
            }
            else
            {
                apNew[i] = new TDisplay;
            }
        }
        // What is still in the old slots is no longer asked for; the storage
        // is reused for the new order.
        for (int j = 0; j < nOld; ++j)
            delete Base::GetAt(j);
        Base::SetSize(n, -1);
        for (int i = 0; i < n; ++i)
            Base::SetAt(i, apNew[i]);
        ZVL_ASSERT(Base::GetSize() == n);
        return true;
    }

private:
    // How many objects ahead of the one being read its successor is fetched.
    static constexpr int kSyncPrefetchDistance = 8;

public:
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
