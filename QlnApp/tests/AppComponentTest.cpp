// The component's life cycle runs as one test in order, since its flag is
// never cleared: a null instance, then an instance of another version,
// then a second call that must change nothing.

#include "AppTestSupport.h"

#include "qlnAppAppComponent.h"
#include "qlnAppModels.h"
#include "qlnAppParts.h"
#include "qlnAppResults.h"
#include "qlnAppStates.h"
#include "qlnAppViews.h"

#include "qlnUgProgress.h"

#include "qlnCoreComponent.h"
#include "qlnInstance.h"
#include "qlnLogManager.h"

#include "zvlAssert.h"
#include "zvlLogManager.h"

using qln::app::AppComponent;

namespace {

// Ignores the progress it is given and asks for no abort; the life-cycle tests use an object of
// this class only for its address.
class AppNullProgress : public qln::ug::Progress
{
public:
    void setProgress(int) override {}
    bool isAbortRequested() override { return false; }
};

} // namespace

TEST(AppComponent, InitializesOnceWithAVersionMismatchReportedAndANullInstanceRefused)
{
    // The number packs the version text checked on the next line: 3 * 65536 + 11 * 256 + 0 =
    // 199424.
    EXPECT_EQ(199424, AppComponent::version());
    EXPECT_EQ(qln::Str("3.11.0"), AppComponent::versionString());
    {
        ugtest::ContinueAndRecord misuse;
        // The refusal must leave the flag unset, because the next block relies on being the first
        // call that initializes.
        EXPECT_FALSE(AppComponent::initialize(nullptr));
        EXPECT_TRUE(misuse.has("instance")) << misuse.all();
        EXPECT_EQ(1u, misuse.count());
        EXPECT_FALSE(AppComponent::isInitialized());
    }
    // The first accepted instance hands its assertion action to the process, so CONTINUE is chosen
    // here and then looked for after the call.
    qln::InitializationOptions continueOptions;
    continueOptions.setFailedAssertAction(qln::InitializationOptions::FAILED_ASSERT_CONTINUE);
    {
        ugtest::ContinueAndRecord misuse;
        // One above the component's own version is enough to fail the equality check. The mismatch
        // is reported, yet the call goes on: it returns true, sets the flag and installs the
        // instance's action and log manager.
        qln::Instance other(continueOptions, 199424 + 1);
        EXPECT_TRUE(AppComponent::initialize(&other));
        EXPECT_TRUE(misuse.has("instance->version() == version()", "Component version mismatch")) << misuse.all();
        EXPECT_TRUE(AppComponent::isInitialized());
        EXPECT_EQ(zvl::Assert::CONTINUE, zvl::Assert::failedAssertAction());
        EXPECT_EQ(qln::CoreComponent::logManager()->internal_zvlLogManager().p(), zvl::LogManager::instance());
    }
    // A second call with other options changes neither the action nor the
    // log manager.
    zvl::Assert::setFailedAssertAction(zvl::Assert::THROW);
    // CONSOLE differs from the THROW set just above, so an action taken over from the second
    // instance would show.
    qln::InitializationOptions consoleOptions;
    consoleOptions.setFailedAssertAction(qln::InitializationOptions::FAILED_ASSERT_CONSOLE);
    qln::Instance second(consoleOptions);
    const zvl::LogManager* manager = zvl::LogManager::instance();
    EXPECT_TRUE(AppComponent::initialize(&second));
    EXPECT_EQ(zvl::Assert::THROW, zvl::Assert::failedAssertAction());
    EXPECT_EQ(manager, zvl::LogManager::instance());
}

TEST(AppComponent, KeepsTheProgressObjectTheHostLendsIt)
{
    EXPECT_EQ(nullptr, AppComponent::progressInstance());
    AppNullProgress progress;
    AppComponent::setProgressInstance(&progress);
    EXPECT_EQ(&progress, AppComponent::progressInstance());
    // With false as first argument the call only reads: the null passed beside it does not replace
    // the stored pointer.
    EXPECT_EQ(&progress, AppComponent::setGetProgressSingleton(false, nullptr));
    // The component keeps a plain pointer to a local object, so it has to be taken back before the
    // test returns.
    AppComponent::setProgressInstance(nullptr);
    EXPECT_EQ(nullptr, AppComponent::progressInstance());
}

TEST(AppComponent, EachFacadeIsOneObjectPerProcess)
{
    EXPECT_EQ(qln::app::Models::instance(), qln::app::Models::instance());
    EXPECT_EQ(qln::app::Parts::instance(), qln::app::Parts::instance());
    EXPECT_EQ(qln::app::States::instance(), qln::app::States::instance());
    EXPECT_EQ(qln::app::Views::instance(), qln::app::Views::instance());
    EXPECT_EQ(qln::app::Results::instance(), qln::app::Results::instance());
    EXPECT_NE(nullptr, qln::app::Models::instance());
}
