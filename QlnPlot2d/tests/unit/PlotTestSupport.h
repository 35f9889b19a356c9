#pragma once

// Shared set-up of the plot tests: the component initialized once per
// process (failed assertions throw, as the test main sets), checks of which
// assertion refused a call, a scope in which failed assertions let the call
// go on, a font of fixed metrics (8 pixels per character, 12 high) and a
// recorder of what the text drawers draw.

#include "LogTestSupport.h"
#include "qlnInstance.h"
#include "qlnPltPlot2dComponent.h"
#include "zvlAssert.h"
#include "zvlFont.h"
#include "zvlTextDrawer.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace plottest {

inline void initializeComponent()
{
    qln::InitializationOptions options;
    options.setFailedAssertAction(qln::InitializationOptions::FAILED_ASSERT_THROW_EXCEPTION);
    qln::Instance instance(options);
    ASSERT_TRUE(qln::plt::Plot2dComponent::initialize(&instance));
}

// Runs the call and checks that it failed the assertion with this condition
// and (when given) this message.
inline void expectAssert(const std::function<void()>& call, const char* condition, const char* message)
{
    try
    {
        call();
        ADD_FAILURE() << "no assertion failed; expected " << (condition ? condition : "") << " / "
                      << (message ? message : "");
    }
    catch (const std::logic_error& e)
    {
        const std::string what = e.what();
        if (condition)
        {
            EXPECT_NE(std::string::npos, what.find(std::string("Assertion: ") + condition)) << what;
        }
        if (message)
        {
            EXPECT_NE(std::string::npos, what.find(message)) << what;
        }
    }
}

// Failed assertions go on; their "ASSERT: " lines are collected.
class ContinueOnAssert
{
public:
    ContinueOnAssert() : m_capture("qln.zvl") { zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE); }
    ~ContinueOnAssert() { zvl::Assert::setFailedAssertAction(zvl::Assert::THROW); }

    size_t countOf(const std::string& text) const
    {
        size_t n = 0;
        for (const std::string& line : m_capture.messages())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

private:
    logtest::CaptureAllLevels m_capture;
};

// Every character advances 8 pixels; ascent 9, descent 3. Glyphs are solid
// boxes one pixel inside their cell.
class FixedMetricFont : public zvl::Font
{
public:
    FixedMetricFont() { setLineMetrics(9, 3); }

protected:
    bool loadGlyph(wchar_t, Glyph* glyph, std::vector<unsigned char>* coverage) override
    {
        glyph->advance = 8;
        glyph->left = 1;
        glyph->top = 8;
        glyph->width = 6;
        glyph->height = 8;
        coverage->assign(48, 255);
        return true;
    }
};

// What one text drawer drew: its settings and its texts.
struct DrawnTexts
{
    int verticalAlignment;
    int horizontalAlignment;
    zvl::Vec2d relativeOffset;
    int orientation;
    zvl::Color3f color;
    std::vector<zvl::TextDrawer::Entry> texts;

    std::vector<std::string> strings() const
    {
        std::vector<std::string> out;
        for (const auto& e : texts) out.push_back(e.text.toStdString());
        return out;
    }
};

// Watches every text drawer that renders while it lives.
class TextRecorder
{
public:
    TextRecorder() { zvl::TextDrawer::setRenderObserver(&TextRecorder::observe, this); }
    ~TextRecorder() { zvl::TextDrawer::setRenderObserver(nullptr, nullptr); }

    const std::vector<DrawnTexts>& drawers() const { return m_drawers; }
    void clear() { m_drawers.clear(); }

private:
    static void observe(const zvl::TextDrawer& drawer, void* userData)
    {
        static_cast<TextRecorder*>(userData)->m_drawers.push_back(
            DrawnTexts{drawer.verticalAlignment(), drawer.horizontalAlignment(), drawer.relativeOffset(),
                       drawer.textOrientation(), drawer.textColor(), drawer.texts()});
    }

    std::vector<DrawnTexts> m_drawers;
};

} // namespace plottest
