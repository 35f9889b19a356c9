// The model refuses to update while the grid component is not initialized:
// these cases run in processes that never initialize it.

#include "../UgTestReaders.h"
#include "../UgTestSupport.h"

#include "qlnUgDataSourceReader.h"
#include "qlnUgError.h"
#include "qlnUgUnstructGridComponent.h"
#include "qlnUgUnstructGridModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qln::ug;

TEST(UgModelUninitialized, UpdatesAreRefusedWithCodeTwo)
{
    // The whole case rests on this precondition, so it stops here if something in the process has
    // initialized the component.
    ASSERT_FALSE(UnstructGridComponent::isInitialized());
    qln::PtrRef<ugtest::UgCountingReader> reader = new ugtest::UgCountingReader;
    qln::PtrRef<DataSourceReader> source = new DataSourceReader(1, reader.p());
    // The source is opened and a state is chosen below, so the missing initialization is the only
    // reason left for a refusal.
    ASSERT_TRUE(source->open("x", nullptr));
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.p());
    const char* const message = "UnstructGrid component has not been properly initialized.";
    for (int action : {0, 1, 12})
    {
        // The failed update keeps only the states the source holds: none.
        model->modelSpec().setStateIds({1});
        // Both recorders are made anew in each pass, so the exact comparisons below also show that
        // one refusal logs one error and one assertion, not several.
        ugtest::ContinueAndRecord record;
        ugtest::UgLogRecorder log;
        Error error;
        EXPECT_FALSE(model->updateVisualization(UnstructGridModel::UpdateAction(action), nullptr, &error));
        EXPECT_EQ(Error::ERR_GENERAL, error.errorCode());
        EXPECT_EQ(std::vector<std::string>{message}, log.errors());
        // The assertion carries the message alone, no condition text.
        EXPECT_EQ(std::vector<std::string>{std::string("ASSERT:  '") + message + "'"}, record.messages());
    }
    // The last pass of the loop has emptied the states again, and without one this call would be
    // refused for a different reason.
    model->modelSpec().setStateIds({1});
    ugtest::ContinueAndRecord record;
    ugtest::UgLogRecorder log;
    Error error;
    EXPECT_EQ(0u, model->startUpdateVisualizationPerFrame(&error));
    EXPECT_EQ(Error::ERR_GENERAL, error.errorCode());
    EXPECT_EQ(std::vector<std::string>{message}, log.errors());
    // The refused start must leave no frames behind, in line with the 0 it returned.
    EXPECT_EQ(0u, model->frameCount());
}

// Two things are wrong at each call here, the misuse and the uninitialized component, and the
// misuse must be the one reported. The null error object shows that a refusal does not need one.
TEST(UgModelUninitialized, MisuseIsCheckedBeforeTheComponent)
{
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    ugtest::ContinueAndRecord record;
    EXPECT_FALSE(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    EXPECT_UG_CHECK(record, "m_dataSource", "The model has no data source");
    qln::PtrRef<ugtest::UgCountingReader> reader = new ugtest::UgCountingReader;
    qln::PtrRef<DataSourceReader> source = new DataSourceReader(1, reader.p());
    ASSERT_TRUE(source->open("x", nullptr));
    model->setDataSource(source.p());
    // Clearing leaves only the checks of the next call, so the match below cannot come from the
    // first one. With the source now set, the empty state list is the next misuse found.
    record.clear();
    EXPECT_FALSE(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    EXPECT_UG_CHECK(record, "m_modelSpec.stateIds().size() > 0",
                    "No states specified in ModelSpec. Need at least one state specified in ModelSpec::stateIds");
}
