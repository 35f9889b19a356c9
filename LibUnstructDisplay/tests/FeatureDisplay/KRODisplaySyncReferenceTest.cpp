// The synchronisations of the per-frame display lists against a plain
// transcription of moving matches forward one slot at a time, on random
// sequences of requests.

#include "FeatureDisplay/KRODisplayFeatureLists.h"
#include "FeatureDisplay/KRODisplayParticleTrace.h"
#include "FeatureDisplay/KRODisplayParticleTracePtrArray.h"
#include "FeatureDisplay/KRODisplaySlotChains.h"
#include "DisplayModel/KROFrame.h"
#include "FeatureDisplay/KROParticleTraceGroup.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <vector>

namespace {

// One slot of the transcription: a match key (group id and seed point for
// traces), a seed-points version and where the object came from (its slot
// before the synchronisation, -1 for a new one, -2 for a null slot).
struct RefSlot
{
    // The origin alone marks a null slot. Key 0 and seed 0 are also values of real slots, so a
    // null slot can't be told by its key, and whoever compares keys has to ask IsNull first.
    int iKey;
    int iSeed;
    int iVersion;
    int iOrigin;
    bool IsNull() const { return iOrigin == -2; }
};
const RefSlot kRefNull = {0, 0, 0, -2};

// Returns the first match at or after iStart, or -1. An iStart equal to the list's size is allowed
// and finds nothing, which happens when the last slot is being filled. The version plays no part
// in the match; RefSyncTraces compares it afterwards.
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
    // Works on its own copy of the list and returns, for each requested id in order, the old slot
    // its object came from or -1. Example: old ids {5, 7}, requested {7, 5}. At slot 0 a null goes
    // in before 5, giving {null, 5, 7}; 7 moves forward, giving {7, 5, null}; slot 1 already holds
    // 5; the cut to two slots leaves the origins {1, 0}.
    const size_t n = aiRequested.size();
    // The list only grows here, so that list[i] exists for each request. Surplus old slots have to
    // stay until the end, because a later request may still find its object in them.
    if (list.size() < n)
        list.resize(n, kRefNull);
    for (size_t i = 0; i < n; ++i)
    {
        const int iID = aiRequested[i];
        if (!list[i].IsNull() && list[i].iKey == iID)
            continue;
        // The occupant isn't wanted here but may be wanted further on, so it is pushed back by one
        // slot instead of being overwritten. A slot that is already null is filled without an
        // insertion, and nothing behind it shifts.
        if (!list[i].IsNull())
            list.insert(list.begin() + static_cast<long>(i), kRefNull);
        const int j = RefFind(list, iID, 0, i + 1);
        if (j >= 0)
        {
            // The source becomes null rather than being erased, so the slots behind it keep their
            // positions and the object can't be matched a second time.
            list[i] = list[j];
            list[j] = kRefNull;
        }
        else
        {
            // Origin -1 stands for an object that has to be made. An old slot with key -1 never
            // gets matched by the ids requested in these tests, which are 0 or more, so uncomputed
            // objects are never reused.
            list[i] = {iID, 0, 0, -1};
        }
    }
    // Slots below n are all filled by now, so no -2 reaches the result. What was pushed behind
    // them is what no request took: removed ids, further duplicates and uncomputed objects.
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
    // Same walk as RefSyncKeyed, with one slot per seed point, the groups in order and the seeds 0
    // to nSeeds - 1 within each. A group without seeds adds no slot. Example: groups with 2, 0 and
    // 1 seeds ask for three slots, and k runs on across the groups.
    size_t nTotal = 0;
    for (const RefGroup& g : groups) nTotal += static_cast<size_t>(g.nSeeds);
    if (list.size() < nTotal)
        list.resize(nTotal, kRefNull);
    size_t k = 0;
    for (const RefGroup& g : groups)
    {
        for (int s = 0; s < g.nSeeds; ++s, ++k)
        {
            // This reference is good only up to the insertion below, which may move the vector's
            // storage, so the slot is addressed as list[k] from there on.
            const RefSlot& here = list[k];
            if (!here.IsNull() && here.iKey == g.iID && here.iSeed == s && here.iVersion == g.iVersion)
                continue;
            if (!here.IsNull())
                list.insert(list.begin() + static_cast<long>(k), kRefNull);
            const int j = RefFind(list, g.iID, s, k + 1);
            // Only the first slot with this group and seed is considered. If its version differs,
            // a new trace is made and the search doesn't go on to a later slot. The outdated one
            // stays where it is, gets pushed back by later insertions and falls to the final cut.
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

// Translates a real list into the form the transcriptions return. The map is filled from the list
// before the synchronisation, so a pointer it doesn't know counts as a new object. TList needs no
// more than GetSize and GetAt, which lets the cut planes and the traces share it.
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
    // The generator has a fixed seed, so the same build runs the same rounds each time and the
    // round number in a failure message is enough to find the case again.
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
            // Gives -1 to 9. The cast comes before the subtraction because the generator's values
            // are unsigned, and 0 - 1 would otherwise wrap around instead of giving -1.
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
        // Cutting a shuffled list keeps the ids distinct while their number varies from 0 to 9.
        // Ids 10 and 11 never occur in an old list, so a request for them must end in a new
        // object.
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
        // A kept object carries the requested id. A new one may still report -1, since the
        // synchronisation only makes the object and computed parameters come later.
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
        // Between 0 and 3 seeds per group, so groups that take up no slot at all are part of the
        // test too.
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
            // The snapshot has to be taken before the change and the synchronisation, because it
            // describes the list that the transcription starts from. Each step goes on from the
            // list the step before it left behind.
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
            // The checks for an empty manager also keep the modulo from dividing by zero. Once no
            // group is left, either of the first two choices falls through to adding one.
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
            // Read back from the manager and not from the groups vector: that one still holds
            // groups already removed, so its order and content no longer match the manager's.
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

// The chains against a plain per-key queue of slots, for key patterns that
// fill the table's blocks (runs), leave one entry per block (stride 16),
// collide in their low bits, repeat, or are 64-bit trace keys.
TEST(DisplaySlotChains, TakesTheFirstUntakenSlotOfItsKeyForEveryKeyPattern)
{
    struct Pattern
    {
        const char* name;
        std::vector<unsigned long long> keys;
    };
    std::vector<Pattern> patterns = {{"run", {}}, {"stride 16", {}}, {"stride 2^20", {}},
                                     {"repeats", {}}, {"trace keys", {}}, {"one key", {}}};
    // 700 keys per pattern, filled by position, so the order of the names above matters. Trace
    // keys have the group in the upper 32 bits and the seed in the lower ones: k = 85 gives group
    // 1 + 85 / 40 = 3 and seed 85 % 40 = 5. The last pattern puts all 700 slots into a single
    // chain.
    for (unsigned long long k = 0; k < 700; ++k)
    {
        patterns[0].keys.push_back(k);
        patterns[1].keys.push_back(16 * k);
        patterns[2].keys.push_back(k << 20);
        patterns[3].keys.push_back(k % 37);
        patterns[4].keys.push_back(((1 + k / 40) << 32) | (k % 40));
        patterns[5].keys.push_back(5);
    }
    std::mt19937 random(41);
    for (const Pattern& pattern : patterns)
    {
        std::vector<unsigned long long> keys = pattern.keys;
        std::shuffle(keys.begin(), keys.end(), random);
        const int n = static_cast<int>(keys.size());
        KRDisplaySlotChains<unsigned long long> chains(n);
        std::map<unsigned long long, std::deque<int>> reference;
        // Slots are added from the last to the first, since each one goes in front of its chain.
        // That leaves the lowest slot at the head, which is the first match the transcription's
        // forward search would find.
        for (int j = n - 1; j >= 0; --j)
        {
            chains.AddInFront(j, keys[static_cast<size_t>(j)]);
            reference[keys[static_cast<size_t>(j)]].push_front(j);
        }
        // Every key asked for once more than it is there, plus keys that
        // never were; every fifth first match is refused and must stay first.
        std::vector<unsigned long long> requests = keys;
        // With 700 keys this repeats the first 233, so some chains are asked again after they may
        // have run out. The 50 keys of the next line bring the total to 983 requests. The first of
        // them is key 3, which the run and the repeats do contain; the reference queue settles the
        // expected answer in either case.
        requests.insert(requests.end(), keys.begin(), keys.begin() + n / 3);
        for (unsigned long long k = 0; k < 50; ++k) requests.push_back((k << 40) + 3);
        std::shuffle(requests.begin(), requests.end(), random);
        for (size_t r = 0; r < requests.size(); ++r)
        {
            std::deque<int>& slots = reference[requests[r]];
            const bool bAccept = r % 5 != 0;
            const int iExpected = slots.empty() || !bAccept ? -1 : slots.front();
            // The predicate records the slot it was offered. If TakeIf went on to the next slot of
            // the key after a refusal, iSeen would hold that later slot and differ from the front
            // of the queue. This is the rule RefSyncTraces follows when the first match has
            // another version.
            int iSeen = -2;
            const int iTaken = chains.TakeIf(requests[r], [&](int iSlot) {
                iSeen = iSlot;
                return bAccept;
            });
            ASSERT_EQ(iExpected, iTaken) << pattern.name << " request " << r;
            if (!slots.empty())
            {
                ASSERT_EQ(slots.front(), iSeen) << pattern.name << " request " << r;
            }
            // A refused slot stays at the front of the queue, so the next request for the same key
            // must be offered it again.
            if (iTaken >= 0)
                slots.pop_front();
        }
    }
}

// A keyed list of 100 computed planes (ids 0..99, several table blocks)
// against the transcription, one case per typical change.
TEST(DisplayListSync, KeyedListMatchesTheTranscriptionOnATableOfCases)
{
    std::vector<int> aiAll;
    for (int i = 0; i < 100; ++i) aiAll.push_back(i);
    // The id must be one of 0 to 99; for another one, find would return end(), which erase doesn't
    // accept.
    auto without = [&](int iID) {
        std::vector<int> a = aiAll;
        a.erase(std::find(a.begin(), a.end(), iID));
        return a;
    };
    std::vector<int> aiReversed(aiAll.rbegin(), aiAll.rend());
    std::vector<int> aiWithNewInMiddle = aiAll;
    // Makes 101 requests against 100 old objects, so the list has to grow as well as shift.
    aiWithNewInMiddle.insert(aiWithNewInMiddle.begin() + 50, 1000);
    std::vector<int> aiRotated = aiAll;
    std::rotate(aiRotated.begin(), aiRotated.begin() + 30, aiRotated.end());
    // Old lists: all ids once; id 7 also at slot 60 and 90 (the first match
    // wins, the others are deleted); with uncomputed objects between.
    std::vector<int> aiOldDuplicates = aiAll;
    // Overwriting these slots also takes ids 60 and 90 out of the old list, so requests for them
    // must give new objects, while 7 must come from slot 7.
    aiOldDuplicates[60] = 7;
    aiOldDuplicates[90] = 7;
    std::vector<int> aiOldWithUncomputed = aiAll;
    // Clears slots 0, 9, 18 and so on up to 99, twelve in all. With id 0 not requested, eleven of
    // the requested ids have to be made anew.
    for (int j = 0; j < 100; j += 9) aiOldWithUncomputed[static_cast<size_t>(j)] = -1;

    struct Case
    {
        const char* name;
        std::vector<int> aiOld;
        std::vector<int> aiRequested;
    };
    const std::vector<Case> cases = {
        {"first removed", aiAll, without(0)},
        {"middle removed", aiAll, without(50)},
        {"last removed", aiAll, without(99)},
        {"reversed", aiAll, aiReversed},
        {"rotated", aiAll, aiRotated},
        {"new id in the middle", aiAll, aiWithNewInMiddle},
        {"duplicates, first wins", aiOldDuplicates, without(50)},
        {"duplicates reversed", aiOldDuplicates, aiReversed},
        {"uncomputed objects", aiOldWithUncomputed, without(0)},
        {"all removed", aiAll, {}},
        {"from empty", {}, aiAll},
    };
    // Worked example, middle removed: slots 0 to 49 keep their objects, and slot 50 gets the one
    // from slot 51, slot 51 the one from 52, up to slot 98 with the one from 99. The object of id
    // 50 is left over.
    for (const Case& c : cases)
    {
        KRDisplayCutPlanePtrArray list;
        std::vector<RefSlot> ref;
        std::map<const void*, int> origins;
        for (size_t j = 0; j < c.aiOld.size(); ++j)
        {
            KRDisplayCutPlane* pPlane = new KRDisplayCutPlane;
            if (c.aiOld[j] >= 0)
            {
                KRCutPlaneParameters parameters;
                parameters.SetID(c.aiOld[j]);
                pPlane->SetComputedParameters(parameters);
            }
            list.Add(pPlane);
            ref.push_back({c.aiOld[j], 0, 0, static_cast<int>(j)});
            origins[pPlane] = static_cast<int>(j);
        }
        std::vector<zvl::ref<KRCutPlaneParameters>> records;
        KRCutPlaneParametersPtrArray requested;
        for (int iID : c.aiRequested)
        {
            records.emplace_back(new KRCutPlaneParameters);
            records.back()->SetID(iID);
            requested.Add(records.back().p());
        }

        ASSERT_TRUE(list.SyncWithParameterArray(requested));
        EXPECT_EQ(RefSyncKeyed(ref, c.aiRequested), OriginsAfter(list, origins)) << c.name;
        list.DeleteFrom(0);
    }
}

// Five groups of 30 display traces against the transcription, one case per
// typical change of the manager.
TEST(DisplayListSync, TraceListMatchesTheTranscriptionOnATableOfCases)
{
    auto seeds = [](int n) {
        KRVectorArray a;
        for (int i = 0; i < n; ++i) a.AddGrow(KRVector(i, 0, 0));
        return a;
    };
    struct Case
    {
        const char* name;
        std::function<void(KRParticleTraceManager&, std::vector<zvl::ref<KRParticleTraceGroup>>&)> change;
    };
    // Group g starts with slots 30 * g to 30 * g + 29. Removing index 2 should therefore leave
    // origins 0 to 59 and then 90 to 149. Reseeding it with equal points still raises its
    // seed-points version, so slots 60 to 89 become new while the others keep their traces.
    const std::vector<Case> cases = {
        {"first group removed", [](KRParticleTraceManager& m, auto&) { m.RemoveGroup(0); }},
        {"middle group removed", [](KRParticleTraceManager& m, auto&) { m.RemoveGroup(2); }},
        {"last group removed", [](KRParticleTraceManager& m, auto&) { m.RemoveGroup(4); }},
        {"middle group reseeded", [&](KRParticleTraceManager& m, auto&) { m.GetGroup(2)->SetSeedPoints(seeds(30)); }},
        {"first group shrunk", [&](KRParticleTraceManager& m, auto&) { m.GetGroup(0)->SetSeedPoints(seeds(10)); }},
        {"first group moved last",
         [&](KRParticleTraceManager& m, auto& groups) {
             // The pointer is fetched before the removal, since index 0 means a different group
             // afterwards, and the reference keeps the group alive while the manager doesn't hold
             // it. With id and seed-points version unchanged, its traces move to the end: origins
             // 30 to 149, then 0 to 29.
             groups.emplace_back(m.GetGroup(0));
             m.RemoveGroup(0);
             m.AddGroup(groups.back().p());
         }},
        {"group added",
         [&](KRParticleTraceManager& m, auto& groups) {
             groups.emplace_back(new KRParticleTraceGroup);
             groups.back()->SetID(m.GetUnusedGroupID());
             groups.back()->SetSeedPoints(seeds(30));
             m.AddGroup(groups.back().p());
         }},
    };
    for (const Case& c : cases)
    {
        KRFrame frame;
        KRParticleTraceManager manager;
        KRDisplayParticleTracePtrArray& list = *frame.GetParticleTraceList();
        std::vector<zvl::ref<KRParticleTraceGroup>> groups;
        for (int g = 0; g < 5; ++g)
        {
            groups.emplace_back(new KRParticleTraceGroup);
            groups.back()->SetID(g + 1);
            groups.back()->SetSeedPoints(seeds(30));
            manager.AddGroup(groups.back().p());
        }
        ASSERT_TRUE(list.SyncWithParameterArray(&manager, &frame));
        std::vector<RefSlot> ref;
        std::map<const void*, int> origins;
        for (int j = 0; j < list.GetSize(); ++j)
        {
            const KRDisplayParticleTrace* pTrace = list[j];
            ref.push_back({pTrace->GetGroupID(), pTrace->GetSeedPointIndex(), pTrace->GetSeedPointsVersion(), j});
            origins[pTrace] = j;
        }

        // Runs between the snapshot and the reading of the requests: ref has to describe the old
        // state and requested the new one.
        c.change(manager, groups);
        std::vector<RefGroup> requested;
        for (int g = 0; g < manager.GetNumGroups(); ++g)
        {
            const KRParticleTraceGroup* pGroup = manager.GetGroup(g);
            requested.push_back({pGroup->GetID(), pGroup->GetNumTraces(), pGroup->GetSeedPointsVersion()});
        }
        ASSERT_TRUE(list.SyncWithParameterArray(&manager, &frame));
        EXPECT_EQ(RefSyncTraces(ref, requested), OriginsAfter(list, origins)) << c.name;
    }
}

} // namespace
