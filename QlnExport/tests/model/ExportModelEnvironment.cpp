// The exporters that take a model run after the export component is
// initialized (which brings up the grid component the model needs to
// update), with failed assertions throwing so the tests see which check
// refused a call.

#include "qlnExpExportComponent.h"

#include "qlnInstance.h"

#include <gtest/gtest.h>

namespace {

class ExportModelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        qln::InitializationOptions options;
        options.setFailedAssertAction(qln::InitializationOptions::FAILED_ASSERT_THROW_EXCEPTION);
        static qln::Instance instance{options, qln::Instance::CURRENT_VERSION};
        ASSERT_TRUE(qln::exp::ExportComponent::initialize(&instance));
    }
};

[[maybe_unused]] ::testing::Environment* const exportModelEnvironment =
        ::testing::AddGlobalTestEnvironment(new ExportModelEnvironment);

} // namespace
