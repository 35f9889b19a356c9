// The "viewer" set's getters and setters with the values they answer for
// absent keys, and the keyed access of the two overlay plot handlers, whose
// key orders differ from the schema's.

#include "UgPropertyHandlerTestSupport.h"

#include "PropertyHandlers/qlnUgOverlayPlotCurvePropertyHandler_p.h"
#include "PropertyHandlers/qlnUgOverlayPlotPropertyHandler_p.h"
#include "PropertyHandlers/qlnUgViewerPropertyHandler_p.h"
#include "qlnUgOverlayPlotCurvePropertyHandler.h"
#include "qlnUgOverlayPlotPropertyHandler.h"
#include "qlnUgViewerPropertyHandler.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

using namespace qln::ug;
using ugprop::ugSet;

namespace {

// Casts 0 to count - 1 to the key type and collects the keyword of the definition that P gives for
// each, so the position in the result is the key's number. Comparing it with a written-out list
// therefore pins both the keywords and their order. The caller passes the exact number of keys,
// because a value past the last one stands for no key.
template <class P, class K>
std::vector<std::string> ugKeywordsOf(int count)
{
    std::vector<std::string> keywords;
    for (int k = 0; k < count; ++k) keywords.push_back(P::keyEnumToPropDef(static_cast<K>(k)).keyword());
    return keywords;
}

} // namespace

// The keyword list is the contract between the enumeration and the stored data: inserting or
// moving an enumerator without moving its definition shifts the list and fails here.
TEST(UgViewerPropertyHandler, KeysStandForTheSchemaDefinitions)
{
    // The extra parentheses around both arguments are needed because the preprocessor splits macro
    // arguments at commas inside braces and template argument lists.
    EXPECT_EQ((std::vector<std::string>{"animation_fps", "animation_first_frame_delay", "animation_last_frame_delay",
                                        "num_particle_trace_steps", "start_animation", "halo_color",
                                        "cutting_plane_index_to_animate", "cutting_plane_anim_num_frames",
                                        "cutting_plane_anim_per_frame_distance", "view_title"}),
              (ugKeywordsOf<ViewerPropertyHandlerPrivate, ViewerPropertyHandler::PropertyKey>(10)));
    EXPECT_EQ("viewer", ViewerPropertyHandler::propertySetClassType().toStdString());
    EXPECT_TRUE(ViewerPropertyHandler::isValidPropertySet(*ugSet("viewer")));
    EXPECT_FALSE(ViewerPropertyHandler::isValidPropertySet(*ugSet("camera")));
}

// Works on the handler of a set nobody has written to, so each answer comes from the getter's own
// fallback and not from a stored value.
TEST(UgViewerPropertyHandler, AnEmptySetGivesTheValuesForAbsentKeys)
{
    qln::PtrRef<qln::PropertySet> set = ugSet("viewer");
    const ViewerPropertyHandler handler(set.p());
    // DBL_MAX and the literal in the next check are the same double, so both floating-point
    // getters share one marker for an absent key.
    EXPECT_EQ(DBL_MAX, handler.defaultFramesPerSecond());
    EXPECT_EQ(1.7976931348623157e308, handler.animatedCuttingPlaneDistancePerFrame());
    // The step count and the plane index fall back to -1, which keeps a stored 0 distinct from an
    // absent key. The two delays and the number of frames fall back to 0, so for them the getter
    // alone can't tell the two cases apart.
    EXPECT_EQ(-1, handler.numberOfParticleTraceAnimationSteps());
    EXPECT_EQ(-1, handler.animatedCuttingPlaneIndex());
    EXPECT_EQ(0, handler.firstFrameDelay());
    EXPECT_EQ(0, handler.lastFrameDelay());
    EXPECT_EQ(0, handler.animatedCuttingPlaneNumberOfFrames());
    EXPECT_FALSE(handler.hasStartAnimation());
    EXPECT_EQ("", handler.viewTitle().toStdString());
    // The colour for an absent key is marked by components outside the usual 0 to 1 range: red is
    // -1, and isValid() answers false.
    EXPECT_FALSE(handler.haloColor().isValid());
    EXPECT_EQ(-1.0f, handler.haloColor().r());
    // Checked after all the getters have run: reading an absent key must not create an entry
    // holding the fallback, or a set would change by being looked at.
    EXPECT_EQ(0u, set->count());
}

// Checks in two steps, first the set by keyword and then the getters. A round trip through the
// handler alone would also pass if a setter and its getter agreed on the wrong keyword.
TEST(UgViewerPropertyHandler, SettersStoreUnderTheirKeywordsAndGettersReadThemBack)
{
    qln::PtrRef<qln::PropertySet> set = ugSet("viewer");
    ViewerPropertyHandler handler(set.p());
    // The fractions used here (12.5, 0.25, 0.5, 0.125) are exact in binary, so they can be
    // compared with plain equality, also after passing through a float.
    handler.setDefaultFramesPerSecond(12.5);
    // This 0 equals what the getter answers for an absent key, so the later look into the set
    // itself is what proves that the setter wrote it.
    handler.setFirstFrameDelay(0);
    handler.setLastFrameDelay(-300);
    handler.setNumberOfParticleTraceAnimationSteps(0);
    handler.setStartAnimation(true);
    handler.setHaloColor(qln::Color3f(0.25f, 0.5f, 1.0f));
    handler.setAnimatedCuttingPlaneIndex(2);
    handler.setAnimatedCuttingPlaneNumberOfFrames(30);
    handler.setAnimatedCuttingPlaneDistancePerFrame(0.125);
    handler.setViewTitle("Front view");

    EXPECT_EQ(qln::Variant(12.5), set->value("animation_fps"));
    EXPECT_EQ(qln::Variant(0), set->value("animation_first_frame_delay")) << "0 is stored, not left out";
    EXPECT_EQ(qln::Variant(-300), set->value("animation_last_frame_delay")) << "setters do not check";
    EXPECT_EQ(qln::Variant(0), set->value("num_particle_trace_steps"));
    EXPECT_EQ(qln::Variant(true), set->value("start_animation"));
    EXPECT_EQ(qln::Variant(qln::Color3f(0.25f, 0.5f, 1.0f)), set->value("halo_color"));
    EXPECT_EQ(qln::Variant(2), set->value("cutting_plane_index_to_animate"));
    EXPECT_EQ(qln::Variant(30), set->value("cutting_plane_anim_num_frames"));
    EXPECT_EQ(qln::Variant(0.125), set->value("cutting_plane_anim_per_frame_distance"));
    EXPECT_EQ(qln::Variant("Front view"), set->value("view_title"));
    // An empty list means that the values, including the negative delay, raise no schema problem.
    EXPECT_EQ(std::vector<std::string>(), ugprop::ugSchemaProblems(*set));

    EXPECT_EQ(12.5, handler.defaultFramesPerSecond());
    EXPECT_EQ(0, handler.firstFrameDelay());
    EXPECT_EQ(-300, handler.lastFrameDelay());
    EXPECT_EQ(0, handler.numberOfParticleTraceAnimationSteps());
    EXPECT_TRUE(handler.hasStartAnimation());
    EXPECT_EQ(qln::Color3f(0.25f, 0.5f, 1.0f), handler.haloColor());
    EXPECT_EQ(2, handler.animatedCuttingPlaneIndex());
    EXPECT_EQ(30, handler.animatedCuttingPlaneNumberOfFrames());
    EXPECT_EQ(0.125, handler.animatedCuttingPlaneDistancePerFrame());
    EXPECT_EQ("Front view", handler.viewTitle().toStdString());
}

// Covers the two ways to misuse the handler: wrapping a set of the wrong class, which is refused
// on construction, and asking for a key that does not exist, which is refused on access.
TEST(UgViewerPropertyHandler, RefusesASetOfAnotherClassAndAKeyOutsideTheEnumeration)
{
    qln::PtrRef<qln::PropertySet> camera = ugSet("camera");
    // The handler is built inside the lambda because the constructor is what refuses. The expected
    // text is the checked condition, which tests for null first, so that the class test has a set
    // to dereference.
    asserttest::expectAssertRefused([&] { ViewerPropertyHandler handler(camera.p()); },
                                    "propSet && isValidPropertySet(*propSet)", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    qln::PtrRef<qln::PropertySet> set = ugSet("viewer");
    ViewerPropertyHandler handler(set.p());
    // The ten viewer keys run from 0 to 9, so 10 is the first value past them. Here the message is
    // expected and the condition left null, the reverse of the call above.
    asserttest::expectAssertRefused([&] { handler.propertyValue(static_cast<ViewerPropertyHandler::PropertyKey>(10)); },
                                    nullptr, "Unhandled property enum", asserttest::MessagePlace::Anywhere);
}

// The plot and curve handlers have separate enumerations whose numbers do not match, even where
// they share a keyword: plot_title is key 3 of the plot but key 4 of the curve.
TEST(UgOverlayPlotPropertyHandlers, KeysStandForTheSchemaDefinitionsInTheHandlersOrder)
{
    // Height is key 1 and width key 2. The 26 entries give 25 as the highest valid key.
    EXPECT_EQ((std::vector<std::string>{"context_overlay_plot_id", "height", "width", "plot_title", "draw_background",
                                        "background_color", "background_opacity", "border_color", "border_width",
                                        "draw_border", "x_axis_title", "y_axis_title", "x_axis_range_min",
                                        "x_axis_range_max", "y_axis_range_min", "y_axis_range_max", "draw_legend",
                                        "text_color", "draw_grid_lines", "draw_marker_line", "marker_line_value",
                                        "marker_line_color", "axis_color", "axis_grid_lines_color",
                                        "logarithmic_scale_x", "logarithmic_scale_y"}),
              (ugKeywordsOf<OverlayPlotPropertyHandlerPrivate, OverlayPlotPropertyHandler::PropertyKey>(26)));
    EXPECT_EQ((std::vector<std::string>{"context_overlay_plot_id", "plot_data_index", "plot_data_variable_index_x",
                                        "plot_data_variable_index_y", "plot_title", "color"}),
              (ugKeywordsOf<OverlayPlotCurvePropertyHandlerPrivate, OverlayPlotCurvePropertyHandler::PropertyKey>(6)));
    EXPECT_EQ("overlay_plot", OverlayPlotPropertyHandler::propertySetClassType().toStdString());
    EXPECT_EQ("overlay_plot_curve", OverlayPlotCurvePropertyHandler::propertySetClassType().toStdString());
    // The class name overlay_plot is a prefix of overlay_plot_curve, so these two checks also show
    // that the names are compared in full.
    EXPECT_FALSE(OverlayPlotPropertyHandler::isValidPropertySet(*ugSet("overlay_plot_curve")));
    EXPECT_FALSE(OverlayPlotCurvePropertyHandler::isValidPropertySet(*ugSet("overlay_plot")));
}

// Writes through the enumerators and reads back by keyword, then tries values of the wrong type
// and keys out of range on the same handlers.
TEST(UgOverlayPlotPropertyHandlers, ValuesGoUnderTheirKeywordsWithTheSchemasTypes)
{
    qln::PtrRef<qln::PropertySet> plot = ugSet("overlay_plot");
    OverlayPlotPropertyHandler plotHandler(plot.p());
    // Width and height get different numbers so that a mix-up shows. Swapped definitions would
    // cancel out when written and read by the same key, which is why the set is also asked by
    // keyword below.
    plotHandler.setPropertyValue(OverlayPlotPropertyHandler::WIDTH, qln::Variant(640u));
    plotHandler.setPropertyValue(OverlayPlotPropertyHandler::HEIGHT, qln::Variant(480u));
    plotHandler.setPropertyValue(OverlayPlotPropertyHandler::TITLE, qln::Variant("Pressure"));
    plotHandler.setPropertyValue(OverlayPlotPropertyHandler::BACKGROUND_OPACITY, qln::Variant(0.5f));
    EXPECT_EQ(qln::Variant(640u), plot->value("width"));
    EXPECT_EQ(qln::Variant(480u), plot->value("height"));
    EXPECT_EQ(qln::Variant(480u), plotHandler.propertyValue(OverlayPlotPropertyHandler::HEIGHT));
    EXPECT_EQ(qln::Variant(640u), plotHandler.propertyValue(OverlayPlotPropertyHandler::WIDTH));
    // Keyed access has no fallback of its own: a key that was not set answers an invalid Variant,
    // unlike the typed getters of the viewer handler.
    EXPECT_FALSE(plotHandler.propertyValue(OverlayPlotPropertyHandler::DRAW_BORDER).isValid());

    qln::PtrRef<qln::PropertySet> curve = ugSet("overlay_plot_curve");
    OverlayPlotCurvePropertyHandler curveHandler(curve.p());
    curveHandler.setPropertyValue(OverlayPlotCurvePropertyHandler::TITLE, qln::Variant("Inlet"));
    curveHandler.setPropertyValue(OverlayPlotCurvePropertyHandler::KRFX_PLOT_DATA_INDEX, qln::Variant(1u));
    EXPECT_EQ(qln::Variant("Inlet"), curve->value("plot_title"));
    EXPECT_EQ(qln::Variant("Pressure"), plot->value("plot_title")) << "each title lives in its own set";
    EXPECT_EQ(qln::Variant(1u), curve->value("plot_data_index"));
    EXPECT_EQ(std::vector<std::string>(), ugprop::ugSchemaProblems(*plot));
    EXPECT_EQ(std::vector<std::string>(), ugprop::ugSchemaProblems(*curve));

    // Text of the condition that setPropertyValue checks before it stores, shared by the two
    // refusals below.
    const char* const typeCheck = "data.type() == PropertyConvert::toVariantType(propDef.valueType())";
    // 800 is a signed int, while the 640u accepted above is unsigned. The types must match
    // exactly, so a caller has to write the u suffix or convert first, even if the number would
    // fit.
    asserttest::expectAssertRefused(
            [&] { plotHandler.setPropertyValue(OverlayPlotPropertyHandler::WIDTH, qln::Variant(800)); }, typeCheck,
            nullptr, asserttest::MessagePlace::Anywhere);
    // Even 0, which has the same meaning in both integer types, is refused when it arrives signed.
    asserttest::expectAssertRefused(
            [&] { curveHandler.setPropertyValue(OverlayPlotCurvePropertyHandler::KRFX_PLOT_VARIABLE_INDEX_X, qln::Variant(0)); },
            typeCheck, nullptr, asserttest::MessagePlace::Anywhere);
    // The width is still the 640 from before the refused 800, so the type check comes ahead of any
    // change to the set.
    EXPECT_EQ(qln::Variant(640u), plot->value("width")) << "a refused value is not stored";
    // Both keys are one past the end: the curve's six keys run from 0 to 5 and the plot's 26 from
    // 0 to 25.
    asserttest::expectAssertRefused(
            [&] { curveHandler.propertyValue(static_cast<OverlayPlotCurvePropertyHandler::PropertyKey>(6)); }, nullptr,
            "Unhandled property enum", asserttest::MessagePlace::Anywhere);
    asserttest::expectAssertRefused(
            [&] { plotHandler.propertyValue(static_cast<OverlayPlotPropertyHandler::PropertyKey>(26)); }, nullptr,
            "Unhandled property enum", asserttest::MessagePlace::Anywhere);
}
