// The synchronisations of the per-frame display lists against a plain
// transcription of moving matches forward one slot at a time, on random
// sequences of requests.

#include "KRODisplayFeatureLists.h"
#include "KRODisplayParticleTrace.h"
#include "KRODisplayParticleTracePtrArray.h"
#include "KROFrame.h"
#include "KROParticleTraceGroup.h"
#include "KROParticleTraceManager.h"
#include "KROVectorArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace {

// One slot of the transcription: a match key (group id and seed point for
// traces), a seed-points version and where the object came from (its slot
// before the synchronisation, -1 for a new one, -2 for a null slot).
struct RefSlot
{
    int iKey;
    int iSeed;
    int iVersion;
    int iOrigin;
    bool IsNull() const { return iOrigin == -2; }
};
const RefSlot kRefNull = {0, 0, 0, -2};

int RefFind(const std::vector<RefSlot>& list, int iKey, int iSeed, size_t iStart)
{
    for (size_t j = iStart; j < list.size(); ++j)
        if (!list[j].IsNull() && list[j].iKey == iKey && list[j].iSeed == iSeed)
            return static_cast<int>(j);
    return -1;
}

// Keyed lists: requests are ids (seed 0); versions are not compared.
std::vector<int> RefSyncKeyed(std::vector<RefSlot> list, const std::vector<int>& aiRequested)
{
    const size_t n = aiRequested.size();
    if (list.size() < n)
        list.resize(n, kRefNull);
    for (size_t i = 0; i < n; ++i)
    {
        const int iID = aiRequested[i];
        if (!list[i].IsNull() && list[i].iKey == iID)
            continue;
        if (!list[i].IsNull())
            list.insert(list.begin() + static_cast<long>(i), kRefNull);
        const int j = RefFind(list, iID, 0, i + 1);
        if (j >= 0)
        {
            list[i] = list[j];
            list[j] = kRefNull;
        }
        else
        {
            list[i] = {iID, 0, 0, -1};
        }
    }
    list.resize(n);
    std::vector<int> origins;
    for (const RefSlot& slot : list) origins.push_back(slot.iOrigin);
    return origins;
}

// Traces: requests are (group id, seed count, version) per group.
struct RefGroup
{
    int iID;
    int nSeeds;
    int iVersion;
};
std::vector<int> RefSyncTraces(std::vector<RefSlot> list, const std::vector<RefGroup>& groups)
{
    size_t nTotal = 0;
    for (const RefGroup& g : groups) nTotal += static_cast<size_t>(g.nSeeds);
    if (list.size() < nTotal)
        list.resize(nTotal, kRefNull);
    size_t k = 0;
    for (const RefGroup& g : groups)
    {
        for (int s = 0; s < g.nSeeds; ++s, ++k)
        {
            const RefSlot& here = list[k];
            if (!here.IsNull() && here.iKey == g.iID && here.iSeed == s && here.iVersion == g.iVersion)
                continue;
            if (!here.IsNull())
                list.insert(list.begin() + static_cast<long>(k), kRefNull);
            const int j = RefFind(list, g.iID, s, k + 1);
            if (j >= 0 && list[j].iVersion == g.iVersion)
            {
                list[k] = list[j];
                list[j] = kRefNull;
            }
            else
            {
                list[k] = {g.iID, s, g.iVersion, -1};
            }
        }
    }
    list.resize(nTotal);
    std::vector<int> origins;
    for (const RefSlot& slot : list) origins.push_back(slot.iOrigin);
    return origins;
}

template <class TList>
std::vector<int> OriginsAfter(const TList& list, const std::map<const void*, int>& origins)
{
    std::vector<int> result;
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const auto it = origins.find(list.GetAt(i));
        result.push_back(it == origins.end() ? -1 : it->second);
    }
    return result;
}

TEST(DisplayListSync, KeyedListMatchesTheTranscriptionOnRandomRequests)
{
    std::mt19937 random(17);
    for (int round = 0; round < 300; ++round)
    {
        // A list of computed objects (ids 0..9, repeats allowed) and
        // uncomputed ones (-1).
        KRDisplayCutPlanePtrArray list;
        std::vector<RefSlot> ref;
        std::map<const void*, int> origins;
        const int nOld = static_cast<int>(random() % 12);
        for (int j = 0; j < nOld; ++j)
        {
            const int iID = static_cast<int>(random() % 11) - 1;
            KRDisplayCutPlane* pPlane = new KRDisplayCutPlane;
            if (iID >= 0)
            {
                KRCutPlaneParameters parameters;
                parameters.SetID(iID);
                pPlane->SetComputedParameters(parameters);
            }
            list.Add(pPlane);
            ref.push_back({iID, 0, 0, j});
            origins[pPlane] = j;
        }
        // Requests of distinct ids, as a manager holds them.
        std::vector<int> aiIDs = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        std::shuffle(aiIDs.begin(), aiIDs.end(), random);
        aiIDs.resize(random() % 10);
        std::vector<zvl::ref<KRCutPlaneParameters>> records;
        KRCutPlaneParametersPtrArray requested;
        for (int iID : aiIDs)
        {
            records.emplace_back(new KRCutPlaneParameters);
            records.back()->SetID(iID);
            requested.Add(records.back().p());
        }

        ASSERT_TRUE(list.SyncWithParameterArray(requested));
        const std::vector<int> expected = RefSyncKeyed(ref, aiIDs);
        ASSERT_EQ(expected, OriginsAfter(list, origins)) << "round " << round;
        for (int i = 0; i < list.GetSize(); ++i)
            EXPECT_TRUE(list[i]->GetID() == aiIDs[i] || (expected[i] == -1 && list[i]->GetID() == -1));
        list.DeleteFrom(0);
    }
}

TEST(DisplayListSync, TraceListMatchesTheTranscriptionOnRandomGroupChanges)
{
    std::mt19937 random(29);
    for (int round = 0; round < 100; ++round)
    {
        KRFrame frame;
        KRParticleTraceManager manager;
        KRDisplayParticleTracePtrArray& list = *frame.GetParticleTraceList();
        std::vector<zvl::ref<KRParticleTraceGroup>> groups;
        auto seeds = [](int n) {
            KRVectorArray a;
            for (int i = 0; i < n; ++i) a.AddGrow(KRVector(i, 0, 0));
            return a;
        };
        for (int g = 0; g < 4; ++g)
        {
            groups.emplace_back(new KRParticleTraceGroup);
            groups.back()->SetID(g + 1);
            groups.back()->SetSeedPoints(seeds(static_cast<int>(random() % 4)));
            manager.AddGroup(groups.back().p());
        }
        ASSERT_TRUE(list.SyncWithParameterArray(&manager, &frame));

        for (int step = 0; step < 4; ++step)
        {
            std::vector<RefSlot> ref;
            std::map<const void*, int> origins;
            for (int j = 0; j < list.GetSize(); ++j)
            {
                const KRDisplayParticleTrace* pTrace = list[j];
                ref.push_back({pTrace->GetGroupID(), pTrace->GetSeedPointIndex(), pTrace->GetSeedPointsVersion(), j});
                origins[pTrace] = j;
            }
            // One random change: new seeds for a group, a group removed or
            // a group added.
            const int iChange = static_cast<int>(random() % 3);
            if (iChange == 0 && manager.GetNumGroups() > 0)
                manager.GetGroup(static_cast<int>(random() % manager.GetNumGroups()))
                    ->SetSeedPoints(seeds(static_cast<int>(random() % 4)));
            else if (iChange == 1 && manager.GetNumGroups() > 0)
                manager.RemoveGroup(static_cast<int>(random() % manager.GetNumGroups()));
            else
            {
                groups.emplace_back(new KRParticleTraceGroup);
                groups.back()->SetID(manager.GetUnusedGroupID());
                groups.back()->SetSeedPoints(seeds(1 + static_cast<int>(random() % 3)));
                manager.AddGroup(groups.back().p());
            }
            std::vector<RefGroup> requested;
            for (int g = 0; g < manager.GetNumGroups(); ++g)
            {
                const KRParticleTraceGroup* pGroup = manager.GetGroup(g);
                requested.push_back({pGroup->GetID(), pGroup->GetNumTraces(), pGroup->GetSeedPointsVersion()});
            }

            ASSERT_TRUE(list.SyncWithParameterArray(&manager, &frame));
            ASSERT_EQ(RefSyncTraces(ref, requested), OriginsAfter(list, origins))
                << "round " << round << " step " << step;
        }
    }
}

} // namespace
