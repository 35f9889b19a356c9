// Models update only once the grid component is initialized, and plots
// take curves only once the 2D plot component is: this executable
// initializes both before its first test, keeping the assertion action the
// tests run under. The application component itself is left alone here;
// its life cycle is one test of its own.

#include "qlnUgUnstructGridComponent.h"

#include "qlnPltPlot2dComponent.h"

#include "qlnInstance.h"

#include "zvlAssert.h"

#include <gtest/gtest.h>

namespace {

class AppGridComponentEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const zvl::Assert::FailedAction action = zvl::Assert::failedAssertAction();
        static qln::Instance instance{qln::InitializationOptions(), qln::Instance::CURRENT_VERSION};
        ASSERT_TRUE(qln::ug::UnstructGridComponent::initialize(&instance));
        ASSERT_TRUE(qln::plt::Plot2dComponent::initialize(&instance));
        zvl::Assert::setFailedAssertAction(action);
    }
};

[[maybe_unused]] ::testing::Environment* const appGridEnvironment =
    ::testing::AddGlobalTestEnvironment(new AppGridComponentEnvironment);

} // namespace
