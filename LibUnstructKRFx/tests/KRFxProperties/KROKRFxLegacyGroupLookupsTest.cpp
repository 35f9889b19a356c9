// The indexed lookups of the legacy converter against the walk over all
// groups, on random small trees where ids, part types and values collide
// often.

#include "LegacyConverterTestSupport.h"

#include "AssertTestSupport.h"
#include "KRFxProperties/KROKRFxLegacyGroupLookups.h"

#include "zvlString.h"

#include <random>

using namespace legacyconvtest;

namespace {

// A tree of n random groups of the classes the lookups read, with ids and
// part types from small ranges and each looked-up value present or not.
void FillRandomTree(std::mt19937& random, int iNumGroups, LegacyTree* pTree)
{
    // The distribution's range is closed, so pick(0, 2) gives 0, 1 or 2. Both lambdas draw from
    // the caller's engine, so adding, removing or moving a draw in this function changes the rest
    // of the tree and the trees built after it.
    auto pick = [&](int iMin, int iMax) { return std::uniform_int_distribution<int>(iMin, iMax)(random); };
    auto maybe = [&]() { return pick(0, 2) == 0; };
    // An id may become a scalar, a vector, both or neither, so the result lookups also meet ids
    // known to one kind and not to the other.
    for (int iID = 0; iID < 4; ++iID)
    {
        if (maybe()) pTree->AddScalar(iID);
        if (maybe()) pTree->AddVector(iID);
    }
    // Part attributes fill three of the fourteen entries, so they come up three times as often as
    // any other class and groups that compete for one answer are common.
    const int aiClasses[] = {KR_CT_PART_ATTRIBUTES, KR_CT_PART_ATTRIBUTES,      KR_CT_PART_ATTRIBUTES,
                             KR_CT_CUTPLANE,        KR_CT_ISO_SURFACE,          KR_CT_ISO_VOLUME,
                             KR_CT_PARTICLE_TRACE,  KR_CT_PARTICLE_TRACE_ATTRIBUTES, KR_CT_SCALAR_SETTINGS,
                             KR_CT_VECTOR_SETTINGS, KR_CT_ANIMATION_FRAME,      KR_CT_FRAME_GENERATOR_SETTINGS,
                             KR_CT_COLOR_LEGEND_SETTINGS, KR_CT_COLOR_LEGEND_LEVEL};
    for (int i = 0; i < iNumGroups; ++i)
    {
        const int iClass = aiClasses[pick(0, static_cast<int>(sizeof(aiClasses) / sizeof(aiClasses[0])) - 1)];
        // -1 belongs to no scalar or vector, since those take ids 0 to 3. With five possible ids
        // and up to 40 groups, several groups often share one.
        const int iID = pick(-1, 3);
        KRLegacyPropertyGroupAPI* pGroup = nullptr;
        // The id has its own place in the context list of each class: fourth for part attributes,
        // third for the legend classes, second for the settings and for the default case. An id
        // put elsewhere would leave the lookups few matches to disagree on. Animation frames and
        // frame generators get no list here and ignore iID.
        switch (iClass)
        {
        case KR_CT_PART_ATTRIBUTES: pGroup = &pTree->Add(iClass, {0, pick(0, 4), 0, iID}); break;
        case KR_CT_SCALAR_SETTINGS:
        case KR_CT_VECTOR_SETTINGS: pGroup = &pTree->Add(iClass, {0, iID, 0}); break;
        case KR_CT_COLOR_LEGEND_SETTINGS: pGroup = &pTree->Add(iClass, {0, pick(0, 1), iID, 0}); break;
        case KR_CT_COLOR_LEGEND_LEVEL: pGroup = &pTree->Add(iClass, {0, 0, iID, 0, pick(-1, 3)}); break;
        case KR_CT_ANIMATION_FRAME:
        case KR_CT_FRAME_GENERATOR_SETTINGS: pGroup = &pTree->Add(iClass); break;
        default: pGroup = &pTree->Add(iClass, {0, iID}); break;
        }
        KRLegacyPropertyGroupAPI& g = *pGroup;
        // The values below are added whatever the class of the group, so a trace group may carry a
        // cutting plane's value. A lookup that went by the value id in one mode, but checked the
        // class in the other, would show up as a difference.
        if (maybe()) g.AddBool(KR_PB_PA_VISIBLE, maybe(), false);
        if (maybe()) g.AddByteColor(KR_PC_PA_PART_COLOR, KRByteColor(pick(0, 255), 0, 0), false);
        if (maybe()) g.AddInt(KR_PI_PA_DRAW_STYLE, pick(0, 7), false);
        if (maybe()) g.AddBool(KR_PB_PA_MESH, maybe(), false);
        if (maybe()) g.AddBool(KR_PB_PA_OUTLINE_MESH, maybe(), false);
        if (maybe()) g.AddBool(KR_PB_PA_DRAW_FRINGE_COLORS, maybe(), false);
        if (maybe()) g.AddInt(KR_PI_PA_FRINGES_TYPE, pick(0, 1), false);
        // Present in one group of three and true in one of four of those, so about one group in
        // twelve says true and small trees often have none.
        if (maybe()) g.AddBool(KR_PB_CP_USE_PER_NODE_SCALAR_RES, pick(0, 3) == 0, false);
        if (maybe()) g.AddInt(KR_PI_AF_NUM_PARTICLE_STEPS, pick(1, 300), false);
        if (maybe()) g.AddInt(KR_PI_TA_EMIT_FACTOR, pick(0, 5), false);
        if (maybe()) g.AddVector(KR_PV_PT_START_POSITION, KRVector(pick(0, 9), 0, 0), false);
        if (maybe()) g.AddResultID(KR_PR_IS_MAP_SCALAR_RESULT_ID, KRResultID(pick(-1, 3), -1), false);
        if (maybe()) g.AddResultID(KR_PR_IS_ISO_SCALAR_RESULT_ID, KRResultID(pick(0, 3), -1), false);
        if (maybe()) g.AddInt(KR_PI_CL_NUM_LEVELS, pick(0, 3), false);
        // The minimum is 0 to 2 and the maximum 2 to 4, so the range is never reversed, but both
        // can be 2, which gives a level of no width.
        if (maybe()) g.AddFloat(KR_PF_LL_RANGE_MIN, static_cast<float>(pick(0, 2)), false);
        if (maybe()) g.AddFloat(KR_PF_LL_RANGE_MAX, static_cast<float>(pick(2, 4)), false);
        // With two possible colours, the top and bottom of a level and the colours of neighbouring
        // levels are often equal.
        if (maybe()) g.AddByteColor(KR_PC_LL_TOP_COLOR, KRByteColor(pick(0, 1), 0, 0), false);
        if (maybe()) g.AddByteColor(KR_PC_LL_BOTTOM_COLOR, KRByteColor(pick(0, 1), 0, 0), false);
        if (maybe()) g.AddFloat(KR_PF_LL_SIZE, static_cast<float>(pick(-1, 1)), false);
    }
}

} // namespace

TEST(KRFxLegacyGroupLookups, IndexedAnswersAreTheWalksAnswers)
{
    // The fixed seed repeats the same trees from run to run. The standard fixes the engine's
    // sequence but not how the distribution maps it, so another standard library may build other
    // trees.
    std::mt19937 random(20261217u);
    for (int iTree = 0; iTree < 300; ++iTree)
    {
        SCOPED_TRACE(iTree);
        LegacyTree tree;
        // Tree sizes cycle through 1 to 40 groups. The engine runs on between trees, so tree 0 and
        // tree 40 both have one group but are drawn separately.
        FillRandomTree(random, 1 + iTree % 40, &tree);
        // Both objects read the same tree, so the pointer answers below are compared by address:
        // equal means the very same group, not one with equal contents.
        const KRFxLegacyGroupLookups indexed(tree.Root(), tree.Meta(), KRFxLegacyGroupLookups::INDEXED);
        const KRFxLegacyGroupLookups walk(tree.Root(), tree.Meta(), KRFxLegacyGroupLookups::WALK);
        EXPECT_EQ(indexed.isNodeAverageEnabled(), walk.isNodeAverageEnabled());
        EXPECT_EQ(indexed.numParticleSteps(), walk.numParticleSteps());
        EXPECT_EQ(indexed.frameGeneratorGroup(), walk.frameGeneratorGroup());
        // -2, 4 and 5 lie outside the ids drawn for groups and results, so the answers for an
        // unknown id are compared as well.
        for (int iID = -2; iID <= 5; ++iID)
        {
            EXPECT_EQ(indexed.isScalarResult(iID), walk.isScalarResult(iID)) << iID;
            EXPECT_EQ(indexed.isVectorResult(iID), walk.isVectorResult(iID)) << iID;
            EXPECT_EQ(indexed.traceAttributes(iID), walk.traceAttributes(iID)) << iID;
            EXPECT_EQ(indexed.isIsosurfaceGeometryVisible(iID), walk.isIsosurfaceGeometryVisible(iID)) << iID;
            EXPECT_EQ(indexed.isIsovolumeGeometryVisible(iID), walk.isIsovolumeGeometryVisible(iID)) << iID;
            // The fringes flag is started as false and then as true. If one mode wrote the flag
            // and the other left it alone, a single start value could hide that whenever the
            // written value happened to equal it.
            for (int iStart = 0; iStart < 2; ++iStart)
            {
                bool bIndexedFringes = iStart != 0;
                bool bWalkFringes = iStart != 0;
                EXPECT_EQ(indexed.isosurfaceColor(iID, &bIndexedFringes), walk.isosurfaceColor(iID, &bWalkFringes));
                EXPECT_EQ(bIndexedFringes, bWalkFringes) << iID;
                // The flags are not reset here, so the isovolume lookup starts from what the
                // isosurface lookup left. After a mismatch above, a failure here may only be its
                // consequence.
                EXPECT_EQ(indexed.isovolumeColor(iID, &bIndexedFringes), walk.isovolumeColor(iID, &bWalkFringes));
                EXPECT_EQ(bIndexedFringes, bWalkFringes) << iID;
            }
            // A flag that a mode leaves unwritten stays false, so one mode writing true where the
            // other writes nothing is noticed.
            bool bIndexedVisible = false, bWalkVisible = false;
            zvl::Color3f indexedColor, walkColor;
            zvl::String sIndexedStyle, sWalkStyle;
            indexed.cuttingPlaneSettings(iID, &bIndexedVisible, &indexedColor, &sIndexedStyle);
            walk.cuttingPlaneSettings(iID, &bWalkVisible, &walkColor, &sWalkStyle);
            EXPECT_EQ(bIndexedVisible, bWalkVisible) << iID;
            EXPECT_EQ(indexedColor, walkColor) << iID;
            EXPECT_EQ(sIndexedStyle, sWalkStyle) << iID;
        }
        // And so the whole conversion.
        EXPECT_EQ(CollectionText(*tree.ConvertIndexed()), CollectionText(*tree.ConvertWalking()));
    }
}

TEST(KRFxLegacyGroupLookups, FirstMatchingGroupsAnswer)
{
    LegacyTree tree;
    // This frame has no step count and is passed over; the second one answers with 50 and the
    // third is not asked.
    tree.Add(KR_CT_ANIMATION_FRAME);
    tree.Add(KR_CT_ANIMATION_FRAME).AddInt(KR_PI_AF_NUM_PARTICLE_STEPS, 50, false);
    tree.Add(KR_CT_ANIMATION_FRAME).AddInt(KR_PI_AF_NUM_PARTICLE_STEPS, 200, false);
    // The reference is used after more groups have been added, so the tree must not move its
    // groups when it grows.
    KRLegacyPropertyGroupAPI& firstAttributes = tree.Add(KR_CT_PARTICLE_TRACE_ATTRIBUTES, {0, 4});
    tree.Add(KR_CT_PARTICLE_TRACE_ATTRIBUTES, {0, 4});
    KRLegacyPropertyGroupAPI& firstGenerator = tree.Add(KR_CT_FRAME_GENERATOR_SETTINGS);
    tree.Add(KR_CT_FRAME_GENERATOR_SETTINGS);
    for (KRFxLegacyGroupLookups::Mode mode : {KRFxLegacyGroupLookups::INDEXED, KRFxLegacyGroupLookups::WALK})
    {
        const KRFxLegacyGroupLookups lookups(tree.Root(), tree.Meta(), mode);
        EXPECT_EQ(lookups.numParticleSteps(), 50);
        // The second attributes group has the same context list, so the address alone tells the
        // two apart.
        EXPECT_EQ(lookups.traceAttributes(4), &firstAttributes);
        EXPECT_EQ(lookups.traceAttributes(5), nullptr);
        EXPECT_EQ(lookups.frameGeneratorGroup(), &firstGenerator);
        // No group here carries the per-node value, and its absence counts as false.
        EXPECT_FALSE(lookups.isNodeAverageEnabled());
    }
    LegacyTree empty;
    EXPECT_EQ(KRFxLegacyGroupLookups(empty.Root(), empty.Meta(), KRFxLegacyGroupLookups::INDEXED).numParticleSteps(),
              100);
}

// Legacy values come from files: a value of another type than the rule reads
// is reported by its getter and converts to that getter's default, never to
// a read outside its payload.
TEST(KRFxLegacyGroupLookups, ValuesOfOtherTypesConvertWithoutHarm)
{
    // Must live until the last check: it lets the conversions run on past the getters' assertions
    // and counts them.
    asserttest::ContinueOnAssert goOn;
    std::mt19937 random(7u);
    auto pick = [&](int iMin, int iMax) { return std::uniform_int_distribution<int>(iMin, iMax)(random); };
    const int aiClasses[] = {KR_CT_VIEW_SETTINGS,   KR_CT_BACKGROUND,      KR_CT_ANIMATION_CONTROL,
                             KR_CT_ANIMATION_FRAME, KR_CT_NAVIGATION_SETUP, KR_CT_SCALAR_SETTINGS,
                             KR_CT_VECTOR_SETTINGS, KR_CT_COLOR_LEGEND_SETTINGS, KR_CT_COLOR_LEGEND_LEVEL,
                             KR_CT_FRAME_GENERATOR_SETTINGS, KR_CT_CUTPLANE, KR_CT_ISO_SURFACE,
                             KR_CT_PARTICLE_TRACE,  KR_CT_PARTICLE_TRACE_ATTRIBUTES, KR_CT_PART_ATTRIBUTES,
                             KR_CT_MIRROR_SETTINGS, KR_CT_ISO_VOLUME};
    // Every id some rule reads, by the range of its class.
    const int aiIDRanges[][2] = {{1001, 1070}, {1401, 1408}, {2001, 2006}, {3002, 3011}, {3503, 3503},
                                 {4001, 4011}, {7001, 7006}, {8003, 8024}, {9001, 9036}, {9501, 9505},
                                 {12002, 12023}, {13002, 13035}, {14002, 14006}, {15003, 15008},
                                 {15502, 15546}, {16001, 16117}, {17001, 17020}, {24002, 24007}};
    for (int iTree = 0; iTree < 20; ++iTree)
    {
        SCOPED_TRACE(iTree);
        LegacyTree tree;
        tree.AddScalar(1);
        tree.AddVector(1);
        for (int iClass : aiClasses)
        {
            // The list is sized by the class, as a group expects; a class without context items
            // gets an empty list and the loop below does nothing.
            const int iNumContext = KRLegacyPropertyGroupAPI::GetNumContextItems(iClass);
            std::vector<int> aiContext(static_cast<size_t>(iNumContext), 0);
            for (int& iEntry : aiContext) iEntry = pick(0, 2);
            // The part type is the second entry and gets the same wider range, 0 to 4, as in
            // FillRandomTree.
            if (iClass == KR_CT_PART_ATTRIBUTES) aiContext[1] = pick(0, 4);
            KRLegacyPropertyGroupAPI& group = tree.Add(iClass, aiContext);
            for (const auto& range : aiIDRanges)
            {
                for (int iID = range[0]; iID <= range[1]; ++iID)
                {
                    // Draws 0 to 6 add a value of one type and 7 and 8 add nothing, so about two
                    // ids in nine are absent. The ranges do not overlap, so a group holds at most
                    // one value per id.
                    switch (pick(0, 8))
                    {
                    case 0: group.AddString(iID, KRString(L"7"), false); break;
                    case 1: group.AddFloat(iID, 1.5f, false); break;
                    case 2: group.AddInt(iID, pick(-1, 3), false); break;
                    case 3: group.AddBool(iID, true, false); break;
                    case 4: group.AddVector(iID, KRVector(1, 2, 3), false); break;
                    case 5: group.AddByteColor(iID, KRByteColor(1, 2, 3), false); break;
                    case 6: group.AddResultID(iID, KRResultID(1, 0), false); break;
                    default: break;
                    }
                }
            }
        }
        zvl::ref<zvl::PropertySetCollection> pSets = ConvertChecked(tree);
        // The tree has groups, and a set selection comes out even for a group without usable
        // values, so the result cannot be empty.
        EXPECT_GT(pSets->count(), 0u);
    }
    // Shows that wrong types really reached the getters; without it the test could pass with
    // nothing put to the proof.
    EXPECT_GT(goOn.count(), 0u);
}
