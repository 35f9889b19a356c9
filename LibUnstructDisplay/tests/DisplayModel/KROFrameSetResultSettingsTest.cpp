/*
 * Checks the per-result scalar and vector settings a KRFrameSet keeps, and its legend lookup.
 * Settings are found by result id, and reference counts show when the frame set holds or releases
 * them. The fringe result of the generator stands in for the no-result id in some lookups but not
 * in others, and the tests pin down which.
 */
#include "../../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DisplayModel/KROVectorSettings.h"

#include <gtest/gtest.h>

using krtest::ExpectAssert;

namespace {

// The returned reference is the only one, so a count of 1 in the tests means the frame set holds
// nothing.
zvl::ref<KRScalarSettings> ScalarSettingsOf(KRResultID id)
{
    zvl::ref<KRScalarSettings> s = new KRScalarSettings;
    s->SetResultID(id);
    return s;
}

zvl::ref<KRVectorSettings> VectorSettingsOf(KRResultID id)
{
    zvl::ref<KRVectorSettings> s = new KRVectorSettings;
    s->SetResultID(id);
    return s;
}

} // namespace

// Goes through adding, finding and deleting in one sequence; later indices and counts depend on
// the earlier steps.
TEST(FrameSetResultSettings, RegistryKeepsOneEntryPerResult)
{
    zvl::ref<KRFrameSet> fs = new KRFrameSet;
    zvl::ref<KRScalarSettings> a = ScalarSettingsOf(KRResultID(1, -1));
    zvl::ref<KRScalarSettings> b = ScalarSettingsOf(KRResultID(2, 0));
    zvl::ref<KRScalarSettings> dup = ScalarSettingsOf(KRResultID(1, -1));
    EXPECT_TRUE(fs->AddScalarSettings(a.get()));
    EXPECT_TRUE(fs->AddScalarSettings(b.get()));
    // One reference is the test's own, the other belongs to the registry.
    EXPECT_EQ(2, a->refCount());
    // A second entry for a result is refused and takes no reference.
    EXPECT_FALSE(fs->AddScalarSettings(dup.get()));
    EXPECT_EQ(1, dup->refCount());
    EXPECT_EQ(2, fs->GetNumScalarSettings());
    EXPECT_EQ(1, fs->FindScalarSettings(KRResultID(2, 0)));
    // Both parts of the id must match: (2, 1) is not found although (2, 0) is present.
    EXPECT_EQ(-1, fs->FindScalarSettings(KRResultID(2, 1)));
    EXPECT_EQ(b.get(), fs->GetScalarSettings(KRResultID(2, 0)));
    EXPECT_EQ(a.get(), fs->GetScalarSettingsByIndex(0));
    EXPECT_EQ(nullptr, fs->GetScalarSettings(KRResultID(9, 0)));

    // The no-result id stands for the fringe result in the lookup only.
    fs->GetGenerator()->SetFringeResultID(KRResultID(2, 0));
    EXPECT_EQ(b.get(), fs->GetScalarSettings(KR_NO_RESULT_ID));
    // Deleting does not replace the no-result id, so b stays even though the lookup just returned
    // it.
    EXPECT_FALSE(fs->DeleteScalarSettings(KR_NO_RESULT_ID));
    EXPECT_TRUE(fs->DeleteScalarSettings(KRResultID(1, -1)));
    EXPECT_EQ(1, a->refCount());
    // Removal closes the gap, so b moves from index 1 to 0.
    EXPECT_EQ(b.get(), fs->GetScalarSettingsByIndex(0));
    EXPECT_FALSE(fs->DeleteScalarSettings(KRResultID(1, -1)));
    ExpectAssert([&] { fs->AddScalarSettings(nullptr); }, "pSettings");
    // One entry is left, so index 1 is just past the end.
    ExpectAssert([&] { fs->GetScalarSettingsByIndex(1); }, "nIndex >= 0 && nIndex < m_nSize");

    zvl::ref<KRVectorSettings> v = VectorSettingsOf(KRResultID(3, -1));
    EXPECT_TRUE(fs->AddVectorSettings(v.get()));
    EXPECT_FALSE(fs->AddVectorSettings(VectorSettingsOf(KRResultID(3, -1)).get()));
    EXPECT_EQ(v.get(), fs->GetVectorSettings(KRResultID(3, -1)));
    // Vector lookups do not substitute the no-result id.
    fs->GetGenerator()->SetFringeResultID(KRResultID(3, -1));
    EXPECT_EQ(nullptr, fs->GetVectorSettings(KR_NO_RESULT_ID));
    EXPECT_TRUE(fs->SetVectorScale(2.5f, KRResultID(3, -1)));
    EXPECT_EQ(2.5, v->GetVectorScaleFactor());
    // Without settings for the result there is nothing to scale, and the call reports false.
    EXPECT_FALSE(fs->SetVectorScale(2.5f, KRResultID(4, -1)));
    EXPECT_TRUE(fs->DeleteVectorSettings(KRResultID(3, -1)));
    EXPECT_EQ(0, fs->GetNumVectorSettings());
    // Deleting released the registry's reference.
    EXPECT_EQ(1, v->refCount());
}

// Only legend type 0 is matched by result id here; type 2 is found with the no-result id as it
// stands.
TEST(FrameSetResultSettings, LegendLookupSubstitutesTheFringeResultForScalarLegends)
{
    zvl::ref<KRFrameSet> fs = new KRFrameSet;
    KRColorLegend* pScalar = new KRColorLegend;
    pScalar->SetType(KRLegendType(0));
    pScalar->SetTypeID(KRResultID(5, 0));
    fs->GetLegendHandler()->AddLegend(pScalar);
    KRColorLegend* pParts = new KRColorLegend;
    pParts->SetType(KRLegendType(2));
    fs->GetLegendHandler()->AddLegend(pParts);
    fs->GetGenerator()->SetFringeResultID(KRResultID(5, 0));
    EXPECT_EQ(pScalar, fs->GetColorLegend(KRLegendType(0), KR_NO_RESULT_ID));
    EXPECT_EQ(pScalar, fs->GetColorLegend(KRLegendType(0), KRResultID(5, 0)));
    EXPECT_EQ(pParts, fs->GetColorLegend(KRLegendType(2), KR_NO_RESULT_ID));
    // No legend of type 1 was added, so the result is null.
    EXPECT_EQ(nullptr, fs->GetColorLegend(KRLegendType(1), KR_NO_RESULT_ID));
    EXPECT_EQ(nullptr, fs->GetColorLegend(KRLegendType(0), KRResultID(5, 1)));
    // Selects the const overload, which must find the same legend.
    const KRFrameSet& cfs = *fs;
    EXPECT_EQ(pParts, cfs.GetColorLegend(KRLegendType(2), KR_NO_RESULT_ID));
}
