// The component's life cycle: a null instance is refused, the first
// initialize takes the instance's assertion action, later calls return at
// once. The flag is process-wide, so the steps run in one test, in order.

#include "qlnRepReportComponent.h"

#include "AssertTestSupport.h"

#include "qlnInstance.h"

#include <gtest/gtest.h>

using qln::rep::ReportComponent;

namespace {

TEST(ReportComponentTest, VersionIsThatOfTheKit)
{
    EXPECT_EQ(ReportComponent::version(), 199424);
    EXPECT_EQ(ReportComponent::versionString().toStdString(), "3.11.0");
}

TEST(ReportComponentTest, InitializesOnce)
{
    {
        asserttest::ContinueOnAssert continueOnAssert;
        const bool bWasInitialized = ReportComponent::isInitialized();
        EXPECT_FALSE(ReportComponent::initialize(nullptr));
        EXPECT_EQ(continueOnAssert.countOf("(instance)"), 1u);
        EXPECT_EQ(ReportComponent::isInitialized(), bWasInitialized);
    }
    asserttest::initializeThrowingComponent<ReportComponent>();
    EXPECT_TRUE(ReportComponent::isInitialized());
    // Another version is reported; the component stays as it was set up.
    qln::InitializationOptions consoleOptions;
    consoleOptions.setFailedAssertAction(qln::InitializationOptions::FAILED_ASSERT_CONSOLE);
    qln::Instance older(consoleOptions, 199423);
    asserttest::expectAssertRefused([&] { ReportComponent::initialize(&older); }, "instance->version() == version()",
                                    "Component version mismatch", asserttest::MessagePlace::AtStart);
    qln::Instance same(consoleOptions);
    EXPECT_TRUE(ReportComponent::initialize(&same));
    // Still throwing, not the console handler of the second call's options.
    EXPECT_THROW(zvl::Assert::handleFailedAssert(__FILE__, __LINE__, "x", "still throws"), std::logic_error);
}

} // namespace
