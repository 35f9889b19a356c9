#include "qlnRepReportComponent.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportComponentTest, VersionIsThatOfTheKit)
{
    EXPECT_EQ(qln::rep::ReportComponent::version(), 199424);
    EXPECT_EQ(qln::rep::ReportComponent::versionString().toStdString(), "3.11.0");
}

} // namespace
