#pragma once

// The model description of a web export: one JSON text that tells a remote
// viewer what the packets mean (frame and fragment counts, the model box and
// default camera, the shown results, per part its identity and look, the
// colour legends, the simulation, per frame its state, the result infos, the
// features and the particle-trace groups). It is read from the frame set
// after all packets were written; nothing here changes the frame set.
//
// The text is concatenated from fixed lines whose placeholders %1 to %3 are
// filled through zvl::String::arg, so a viewer that compares lines sees the
// layout it expects. Reals use printf's %g with six digits; a value that is
// not finite has no JSON number, so plus and minus infinity are written as
// the largest double of their sign (as an undefined camera value reads) and
// NaN as null. Texts are escaped so the document stays valid JSON for every
// name a model may carry.

#include "zvlString.h"

#include <cstddef>

class KRDataResultInfo;
class KRFrameSet;

namespace zvlwpx {

class CameraSpec;

class ModelInfoJsonGenerator
{
public:
    static constexpr int DATA_FORMAT_VERSION = 2;

    explicit ModelInfoJsonGenerator(const KRFrameSet& frameSet);

    // The whole document, ending with the closing brace and a line break.
    zvl::String createModelInfoJson(size_t fragmentCount, bool hasLowResGrid, size_t totalDataSize,
                                    int particleTraceStepCount, const CameraSpec* defaultCamera) const;

    // The sections, each as its lines.
    zvl::String modelSpecJson() const;
    zvl::String partInfoArrJson() const;
    zvl::String partAppearanceArrJson() const;
    zvl::String colorLegendsJson() const;
    zvl::String simulationInfoJson() const;
    zvl::String frameInfosJson() const;
    zvl::String resultInfoArrJson() const;
    // One element of "resultInfoArr", without a separator after it.
    zvl::String resultInfoJson(const KRDataResultInfo& resultInfo) const;
    zvl::String cuttingPlanesJson() const;
    zvl::String isosurfacesJson() const;
    zvl::String isovolumesJson() const;
    zvl::String particleTraceInfoAndAppearanceJson() const;

    // Backslash, double quote, backspace, tab, line feed, form feed and
    // carriage return as their two-character escapes; every other control
    // character (below U+0020, and U+007F) as \u00XX.
    static zvl::String escapeString(const zvl::String& text);
    // A real as the document writes it: %g with six significant digits;
    // +-1.79769e+308 for an infinity, null for NaN.
    static zvl::String realText(double value);

private:
    // The two part lists, appended to the text.
    void appendPartInfoArrJson(zvl::String* json) const;
    void appendPartAppearanceArrJson(zvl::String* json) const;

    const KRFrameSet& m_frameSet;
};

} // namespace zvlwpx
