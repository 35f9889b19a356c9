/*
 * Checks how KRZvlPartSourceInfoWriter fills the source info slot of a zvl::Part and how the
 * values read back through KRZvlPartSourceInfo. writeCoreInfo has to come first, since the two
 * addInfo calls only change a record that is already in the slot. Later core writes keep that
 * record and its added fields.
 */
#include "../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"

#include "KROZvlPartSourceInfoWriter.h"
#include "zvlAssert.h"
#include "zvlPart.h"

#include <gtest/gtest.h>

using krtest::ExpectAssert;

namespace {

// Gives null for an empty slot and also for an object of another type, because dynamic_cast yields
// null in both cases.
const KRZvlPartSourceInfo* SourceInfoOf(const zvl::Part& part)
{
    return dynamic_cast<const KRZvlPartSourceInfo*>(part.sourceInfo());
}

} // namespace

TEST(PartSourceInfo, NewRecordHasTheDefaults)
{
    zvl::ref<KRZvlPartSourceInfo> info = new KRZvlPartSourceInfo;
    EXPECT_EQ(KR_NORMAL_PART, info->entityType());
    EXPECT_EQ(-1, info->entityId());
    EXPECT_EQ(-1, info->femModelId());
    EXPECT_EQ(-1, info->masterPartFrameSetIndex());
    EXPECT_EQ(-1, info->disableClippingAgainstPlaneIndex());
    EXPECT_FALSE(info->isPartOptimizerSplittingArtifact());
}

TEST(PartSourceInfo, WriteCoreInfoAttachesOneRecord)
{
    zvl::ref<zvl::Part> part = new zvl::Part;
    KRZvlPartSourceInfoWriter::writeCoreInfo(part.p(), KR_ISO_SURFACE, 12, -1, 3, 250);
    const KRZvlPartSourceInfo* info = SourceInfoOf(*part);
    // ASSERT ends the test here on null, so the lines below never dereference it.
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(KR_ISO_SURFACE, info->entityType());
    EXPECT_EQ(12, info->entityId());
    EXPECT_EQ(-1, info->femModelId());
    EXPECT_EQ(3, info->masterPartFrameSetIndex());
    EXPECT_EQ(-1, info->disableClippingAgainstPlaneIndex());
    EXPECT_FALSE(info->isPartOptimizerSplittingArtifact());
}

TEST(PartSourceInfo, RewritingReusesTheRecordAndKeepsTheAddedFields)
{
    zvl::ref<zvl::Part> part = new zvl::Part;
    KRZvlPartSourceInfoWriter::writeCoreInfo(part.p(), KR_CUTPLANE, 4, -1, -1, 0);
    const KRZvlPartSourceInfo* first = SourceInfoOf(*part);
    // Both added values differ from the defaults of -1 and false, so a second core write that
    // reset them would show below.
    KRZvlPartSourceInfoWriter::addInfoDisableClippingAgainstPlaneIndex(part.p(), 2);
    KRZvlPartSourceInfoWriter::addInfoIsPartOptimizerSplittingArtifact(part.p(), true);
    KRZvlPartSourceInfoWriter::writeCoreInfo(part.p(), KR_NORMAL_PART, 7, 1, 5, 0);
    const KRZvlPartSourceInfo* info = SourceInfoOf(*part);
    // The same address means the record was updated in place, so a pointer taken before the second
    // write still sees the new values.
    EXPECT_EQ(first, info);
    EXPECT_EQ(KR_NORMAL_PART, info->entityType());
    EXPECT_EQ(7, info->entityId());
    EXPECT_EQ(1, info->femModelId());
    EXPECT_EQ(5, info->masterPartFrameSetIndex());
    EXPECT_EQ(2, info->disableClippingAgainstPlaneIndex());
    EXPECT_TRUE(info->isPartOptimizerSplittingArtifact());
}

TEST(PartSourceInfo, AddInfoWithoutRecordChangesNothing)
{
    zvl::ref<zvl::Part> part = new zvl::Part;
    ExpectAssert([&] { KRZvlPartSourceInfoWriter::addInfoDisableClippingAgainstPlaneIndex(part.p(), 1); },
                 "srcInfoObj");
    ExpectAssert([&] { KRZvlPartSourceInfoWriter::addInfoIsPartOptimizerSplittingArtifact(part.p(), true); },
                 "srcInfoObj");
    // Neither call may create a record on its own: the slot is as empty as before.
    EXPECT_EQ(nullptr, part->sourceInfo());
}

TEST(PartSourceInfo, ForeignSlotObjectIsReportedAndReplaced)
{
    zvl::ref<zvl::Part> part = new zvl::Part;
    // A second part serves as an object that is not a KRZvlPartSourceInfo.
    part->setSourceInfo(new zvl::Part);
    ExpectAssert([&] { KRZvlPartSourceInfoWriter::writeCoreInfo(part.p(), KR_ISO_VOLUME, 9, -1, 0, 0); },
                 "part->sourceInfo() == NULL");
    // Under the continue action the record replaces the foreign object.
    zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE);
    KRZvlPartSourceInfoWriter::writeCoreInfo(part.p(), KR_ISO_VOLUME, 9, -1, 0, 0);
    // The action is shared by the whole process, so it is set back before the ASSERT below can
    // leave the test early.
    zvl::Assert::setFailedAssertAction(zvl::Assert::THROW);
    const KRZvlPartSourceInfo* info = SourceInfoOf(*part);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(KR_ISO_VOLUME, info->entityType());
    EXPECT_EQ(9, info->entityId());
}
