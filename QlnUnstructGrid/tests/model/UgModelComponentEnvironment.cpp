// The model updates only once the grid component is initialized: this
// executable initializes it before its first test, keeping the assertion
// action the tests run under. The refusal while it is not initialized is
// tested in the component tests, whose processes never initialize it.

#include "qlnUgUnstructGridComponent.h"

#include "qlnInstance.h"

#include "zvlAssert.h"

#include <gtest/gtest.h>

namespace {

class UgModelComponentEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const zvl::Assert::FailedAction action = zvl::Assert::failedAssertAction();
        static qln::Instance instance{qln::InitializationOptions(), qln::Instance::CURRENT_VERSION};
        ASSERT_TRUE(qln::ug::UnstructGridComponent::initialize(&instance));
        zvl::Assert::setFailedAssertAction(action);
    }
};

[[maybe_unused]] ::testing::Environment* const ugModelEnvironment =
        ::testing::AddGlobalTestEnvironment(new UgModelComponentEnvironment);

} // namespace
