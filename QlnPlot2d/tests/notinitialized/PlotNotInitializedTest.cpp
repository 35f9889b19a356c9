// The component is never initialized in this process: only addCurve refuses
// work; everything else of the plot works.

#include "LogTestSupport.h"
#include "qlnPltAxisSettings.h"
#include "qlnPltOverlayPlot.h"
#include "qlnPltPlot2dComponent.h"
#include "qlnPtrRef.h"
#include "qlnVisFont.h"
#include "zvlAssert.h"
#include "zvlFontFreeType.h"
#include "zvlLogEvent.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

// Makes the same refused call under both assertion actions: first throwing, then continuing, where
// the caller gets nullptr and one logged event.
TEST(PlotNotInitialized, AddCurveRefusesAndLogsWhileEverythingElseWorks)
{
    ASSERT_FALSE(qln::plt::Plot2dComponent::isInitialized());
    qln::PtrRef<qln::vis::Font> font = qln::vis::Font::createDefault(12);
    ASSERT_TRUE(font.notNull());
    qln::PtrRef<qln::plt::OverlayPlot> plot = new qln::plt::OverlayPlot(font.p());

    try
    {
        plot->addCurve("c", {0, 1}, {0, 1});
        ADD_FAILURE() << "no assertion";
    }
    catch (const std::logic_error& e)
    {
        EXPECT_NE(std::string(e.what()).find("Plot2d component has not been properly initialized."), std::string::npos);
    }

    // CONTINUE lets addCurve return after the failed assertion, so that its result can be checked.
    // The action is a static setting, so THROW is put back right after the call.
    zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE);
    // Created after the throwing call, so the one event counted below can come from the second
    // call alone.
    logtest::CaptureLogger capture("qln.comp.Plot2d");
    EXPECT_EQ(plot->addCurve("c", {0, 1}, {0, 1}), nullptr);
    zvl::Assert::setFailedAssertAction(zvl::Assert::THROW);
    EXPECT_EQ(plot->curveCount(), 0u);
    ASSERT_EQ(capture.events().size(), 1u);
    EXPECT_EQ(capture.events()[0].message().toStdString(), "Plot2d component has not been properly initialized.");

    plot->setTitle("works");
    plot->axisSettings()->setXAxisRange(0, 5);
    EXPECT_EQ(plot->title(), qln::Str("works"));
    EXPECT_EQ(plot->axisSettings()->xAxisRangeMaximum(), 5.0);
}
