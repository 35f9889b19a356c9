/*
 * Checks that the geometry component initializes once, reports its version, and refuses a null or
 * mismatched instance.
 */
#include "GeoTestSupport.h"
#include "qlnGeoGeometryComponent.h"
#include "qlnInstance.h"

using namespace qln;
using namespace qln::geo;

TEST(GeoComponent, InitializesOnceAndReportsItsVersion)
{
    geotest::initializeComponent();
    geotest::initializeComponent();
    EXPECT_TRUE(GeometryComponent::isInitialized());
    // 3 * 65536 + 11 * 256 = 199424, matching 3.11.0.
    EXPECT_EQ(199424, GeometryComponent::version());
    EXPECT_EQ(Str("3.11.0"), GeometryComponent::versionString());
    // The second call returned before touching the assertion action.
    EXPECT_EQ(zvl::Assert::THROW, zvl::Assert::failedAssertAction());
}

TEST(GeoComponent, RefusesNullInstanceAndReportsVersionMismatch)
{
    geotest::expectAssert([] { static_cast<void>(GeometryComponent::initialize(nullptr)); }, "instance", nullptr);
    // Subtracting 256 lowers the minor number by one, enough to be refused.
    Instance old(InitializationOptions(), 199424 - 256);
    geotest::expectAssert([&] { static_cast<void>(GeometryComponent::initialize(&old)); }, "instance->version() == version()",
                          "Component version mismatch");
    // Without a throw, the refusal must come back as false.
    geotest::ContinueOnAssert continueOnAssert;
    EXPECT_FALSE(GeometryComponent::initialize(nullptr));
}
