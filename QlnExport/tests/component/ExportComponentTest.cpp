// The export component's life cycle. Initialization is once per process, so
// every case here runs in a process of its own.

#include "qlnExpExportComponent.h"

#include "qlnUgUnstructGridComponent.h"

#include "qlnCoreComponent.h"
#include "qlnInstance.h"
#include "qlnLogManager.h"
#include "qlnPltPlot2dComponent.h"
#include "qlnVisVisualizationComponent.h"

#include "AssertTestSupport.h"
#include "zvlAssert.h"
#include "zvlLogManager.h"

#include <gtest/gtest.h>

#include <stdexcept>

using qln::exp::ExportComponent;

namespace {

// The default version is the library's own, so the version check passes; only the mismatch test
// gives another. The instance is returned by value, so a test must hold it in a local while it
// passes its address on.
qln::Instance InstanceWith(int failedAssertAction, unsigned int version = qln::Instance::CURRENT_VERSION)
{
    qln::InitializationOptions options;
    options.setFailedAssertAction(failedAssertAction);
    return qln::Instance(options, version);
}

TEST(ExportComponent, WithoutAnInstanceNothingIsInitialized)
{
    // The packed number follows from 3.11.0: 3 * 65536 + 11 * 256 + 0 = 199424.
    EXPECT_EQ(199424, ExportComponent::version());
    EXPECT_EQ(qln::Str("3.11.0"), ExportComponent::versionString());
    EXPECT_FALSE(ExportComponent::isInitialized());
    // A null instance is asserted as well as refused, so the assertion has to be recorded here
    // instead of ending the test before the result is seen.
    asserttest::ContinueOnAssert asserts;
    EXPECT_FALSE(ExportComponent::initialize(nullptr));
    EXPECT_EQ(1u, asserts.count());
    EXPECT_EQ(1u, asserts.countOf("(instance)"));
    EXPECT_FALSE(ExportComponent::isInitialized());
    EXPECT_FALSE(qln::ug::UnstructGridComponent::isInitialized());
    EXPECT_FALSE(qln::vis::VisualizationComponent::isInitialized());
}

TEST(ExportComponent, TheFirstInitializeBringsUpGridAndSceneAndLaterOnesChangeNothing)
{
    // Starting from CONTINUE makes the THROW found after initialization proof that the instance's
    // option was carried over to the scene library.
    zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE);
    qln::Instance throwing = InstanceWith(qln::InitializationOptions::FAILED_ASSERT_THROW_EXCEPTION);
    ASSERT_TRUE(ExportComponent::initialize(&throwing));
    EXPECT_TRUE(ExportComponent::isInitialized());
    EXPECT_TRUE(qln::ug::UnstructGridComponent::isInitialized());
    EXPECT_TRUE(qln::plt::Plot2dComponent::isInitialized());
    EXPECT_TRUE(qln::vis::VisualizationComponent::isInitialized());
    EXPECT_EQ(zvl::Assert::THROW, zvl::Assert::failedAssertAction());
    EXPECT_EQ(zvl::LogManager::instance(), qln::CoreComponent::logManager()->internal_zvlLogManager().p());
    EXPECT_THROW(ZVL_ASSERT_MSG(1 == 2, "anywhere"), std::logic_error);

    // A later call with other options returns at once.
    qln::Instance continuing = InstanceWith(qln::InitializationOptions::FAILED_ASSERT_CONTINUE);
    // The answer is still true, because the component is initialized, but the second instance's
    // CONTINUE must not replace the THROW of the first.
    EXPECT_TRUE(ExportComponent::initialize(&continuing));
    EXPECT_EQ(zvl::Assert::THROW, zvl::Assert::failedAssertAction());
}

TEST(ExportComponent, AVersionMismatchIsReportedAndInitializationGoesOn)
{
    asserttest::ContinueOnAssert asserts;
    // One below 199424, the smallest possible mismatch: the check asks for equality, not for a
    // minimum version.
    qln::Instance older = InstanceWith(qln::InitializationOptions::FAILED_ASSERT_CONTINUE, 199423);
    EXPECT_TRUE(ExportComponent::initialize(&older));
    // The export component's check, then those of the components it brings up.
    ASSERT_GE(asserts.lines().size(), 1u);
    EXPECT_NE(std::string::npos, asserts.lines()[0].find("instance->version() == version()"));
    EXPECT_NE(std::string::npos, asserts.lines()[0].find("Component version mismatch"));
    // The mismatch is only reported. With assertions set to continue, the component and the grid
    // component below it still come up.
    EXPECT_TRUE(ExportComponent::isInitialized());
    EXPECT_TRUE(qln::ug::UnstructGridComponent::isInitialized());
}

} // namespace
