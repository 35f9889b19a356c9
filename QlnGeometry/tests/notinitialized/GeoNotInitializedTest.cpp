// Runs in a process of its own: the component's initialized flag, once set,
// stays set for the life of the process.

#include "LogTestSupport.h"
#include "qlnGeoDataPoints.h"
#include "qlnGeoGeometryComponent.h"
#include "qlnGeoGeometryModel.h"
#include "qlnGeoGeometryModel_p.h"
#include "qlnGeoPart.h"
#include "zvlAssert.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace qln;
using namespace qln::geo;

TEST(GeoNotInitialized, UpdateIsRefusedAndTheModelKeepsItsContent)
{
    ASSERT_FALSE(GeometryComponent::isInitialized());
    PtrRef<GeometryModel> model = new GeometryModel;
    model->addPart(new Part(new DataPoints({Vec3d(1, 1, 1)})));

    // Asserts throw at this point, so the first update must end in the catch below; reaching
    // ADD_FAILURE means the update ran.
    try
    {
        model->update(true);
        ADD_FAILURE() << "update went on";
    }
    catch (const std::logic_error& e)
    {
        EXPECT_EQ(0u, std::string(e.what()).find("GeometryComponent component has not been properly initialized."));
    }

    // The capture starts after the throwing call, so the three messages expected below belong to
    // the three calls made under CONTINUE.
    logtest::CaptureAllLevels geometryLog("qln.comp.Geometry");
    zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE);
    EXPECT_FALSE(model->m_pimpl->update(true));
    model->update(true);
    (void)model->boundingBox();
    // The action is static and would otherwise stay at CONTINUE after this test.
    zvl::Assert::setFailedAssertAction(zvl::Assert::THROW);

    // A refused update must leave no trace: no notification is raised, and the model stays dirty
    // so its changes remain pending.
    EXPECT_TRUE(model->notifications().empty());
    EXPECT_TRUE(model->m_pimpl->isDirty());
    ASSERT_EQ(3u, geometryLog.messages().size());
    EXPECT_EQ("GeometryComponent component has not been properly initialized.", geometryLog.messages()[0]);
    EXPECT_EQ(zvl::Logger::LL_ERROR, geometryLog.events()[0].level());
}
