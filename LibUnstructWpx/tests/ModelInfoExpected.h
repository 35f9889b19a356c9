/*
 * Builds the expected JSON text by plain concatenation, so a comparison is exact down to
 * indentation, commas and blank lines. ExpectedDocument reads the frame set, its database and its
 * generator and appends one section after the other, while the small helpers format numbers,
 * escaped texts and coordinate blocks. Fragment count, data size, step count and camera come from
 * the caller. The frame set must already have its database and generator, as both are used without
 * a null check.
 */
#pragma once

// The model description as its format lines read, written out independently
// of the generator: numbers through printf's %g, texts through a JSON
// escaper of its own, lines in the documented order. Tests compare the
// generator's text with this one for models without legends, features or
// particle-trace groups (their sections are empty lists here).

#include "Database/KRODataFEMSimulationInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayModel/KROPartAttributes.h"
#include "DisplayModel/KROPartMaterial.h"
#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROZvlConvertApi.h"

#include <cstdio>
#include <string>

namespace modelinfotest {

// %g keeps six significant digits and drops trailing zeros: 0.50 gives 0.5, and 1234567 gives
// 1.23457e+06. The buffer is ample, as the longest finite result has 13 characters.
inline std::string G(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

// Whole numbers go through here and not through G, which would round a data size of 1234567.
inline std::string I(long long value)
{
    return std::to_string(value);
}

inline std::string Escaped(const std::string& text)
{
    std::string out;
    // The unsigned type matters: as a negative signed char, a UTF-8 byte such as 0xC3 would pass
    // the c < 0x20 test and be escaped. This way bytes from 0x80 up are copied unchanged.
    for (unsigned char c : text)
    {
        switch (c)
        {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            // Control characters without a short form, and 0x7F, become six characters: a
            // backslash, the letter u and four hex digits, 001f for 0x1F. With the terminator that
            // takes 7 of the 8 bytes.
            if (c < 0x20 || c == 0x7F)
            {
                char hex[8];
                std::snprintf(hex, sizeof(hex), "\\u%04x", c);
                out += hex;
            }
            else
            {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

inline std::string Text(const KRString& text)
{
    return Escaped(KRZvlConvertApi::toUtf8StdString(text));
}

// Gives a named block of five lines, each with pad in front. comma must be false for the last
// block of its parent, since JSON allows no trailing comma.
inline std::string Xyz(const std::string& pad, const char* name, double x, double y, double z, bool comma)
{
    return pad + "\"" + name + "\": {\n" + pad + "  \"x\": " + G(x) + ",\n" + pad + "  \"y\": " + G(y) + ",\n" + pad +
           "  \"z\": " + G(z) + "\n" + pad + (comma ? "},\n" : "}\n");
}

// value is the vertical field of view in degrees when perspective is set, and the front plane
// frustum height otherwise. It is written under the matching key.
struct ExpectedCamera
{
    double eye[3];
    double direction[3];
    double up[3];
    bool perspective;
    double value;
};

// The document of a frame set without fringes, contour lines, vectors,
// legends, features and particle-trace groups, with surface-drawn untextured
// parts.
inline std::string ExpectedDocument(const KRFrameSet& frameSet, size_t fragmentCount, bool lowRes, size_t totalDataSize,
                                    int stepCount, const ExpectedCamera* camera)
{
    std::string d = "{\n";
    d += "  \"dataFormatVersion\": 2,\n";
    d += "  \"frameCount\": " + I(frameSet.GetNumFrames()) + ",\n";
    d += "  \"totalDataSize\": " + I(static_cast<long long>(totalDataSize)) + ",\n";
    d += "  \"fragmentCount\": " + I(static_cast<long long>(fragmentCount)) + ",\n";
    // 0 names frame 0 as the one with grids; -1 says that there is none.
    d += std::string("  \"hasLowResGridForFrameIndex\": ") + (lowRes ? "0" : "-1") + ",\n";
    KRBox box;
    static_cast<void>(frameSet.GetBoundingBox(&box, false, true, true));
    d += "  \"boundingBox\": {\n";
    d += Xyz("    ", "minimum", box.m_min.x, box.m_min.y, box.m_min.z, true);
    d += Xyz("    ", "maximum", box.m_max.x, box.m_max.y, box.m_max.z, false);
    d += "  },\n";
    // Without a camera the whole block is left out, key included.
    if (camera)
    {
        d += "  \"defaultCamera\": {\n";
        d += Xyz("    ", "eye", camera->eye[0], camera->eye[1], camera->eye[2], true);
        d += Xyz("    ", "direction", camera->direction[0], camera->direction[1], camera->direction[2], true);
        d += Xyz("    ", "up", camera->up[0], camera->up[1], camera->up[2], true);
        d += std::string("    \"") + (camera->perspective ? "fieldOfViewYDeg" : "frontPlaneFrustumHeight") +
             "\": " + G(camera->value) + "\n";
        d += "  },\n";
    }
    d += "  \"modelSpec\": {\n"
         "    \"fringesResultId\": -1,\n"
         "    \"contourLinesResultId\": -1,\n"
         "    \"vectorResultIdArr\": [\n"
         "    ],\n"
         "    \"displacementResultId\": -1,\n"
         "    \"overridePartFringesSpecArr\": [\n"
         "    ]\n"
         "  },\n";

    const KRDatabase* database = frameSet.GetDatabase();
    const KRFrameGenerator* generator = frameSet.GetGenerator();
    // Both lists are filled in one pass that skips hidden parts, so entry k of each describes the
    // same part.
    std::string infos, looks;
    for (int i = 0; i < frameSet.GetNumParts(); ++i)
    {
        const KRFrameSetPartAttributes* slot = frameSet.GetPartAttributes(i);
        if (!slot->GetPartAttributes().GetVisible()) continue;
        const KRFrameSetPartIdent& ident = slot->GetFrameSetPartIdent();
        // Looks up the model in the first state, so a visible part needs at least one state id.
        const KRDataFEMModel* model = database->GetFEMModel(generator->GetStateIDs()[0], ident.iModelID);
        // The separator goes in front of each entry but the first, as the number of visible parts
        // is not known ahead. Entries end without a newline, which is added with the closing
        // bracket.
        infos += infos.empty() ? "    {\n" : ",\n    {\n";
        infos += "      \"geometryIndex\": " + I(ident.iModelID) + ",\n";
        infos += "      \"partId\": " + I(ident.iPartID) + ",\n";
        infos += "      \"partIndex\": " + I(model->GetGeometry()->GetPartIndex(ident.iPartID)) + ",\n";
        infos += "      \"name\": \"" + Text(frameSet.GetPartName(i)) + "\",\n";
        infos += "      \"description\": \"N/A\"\n";
        infos += "    }";
        const KRPartAttributes& attributes = slot->GetPartAttributes();
        const KRRGBColor& color = slot->GetMaterial().GetColor();
        const float priority = attributes.GetVisualPriority();
        looks += looks.empty() ? "    {\n" : ",\n    {\n";
        looks += std::string("      \"lighting\": ") + (attributes.GetLighting() ? "true" : "false") + ",\n";
        looks += "      \"color\": {\"r\": " + G(color.r) + ", \"g\": " + G(color.g) + ", \"b\": " + G(color.b) + "},\n";
        // Alpha counts only for a transparent part: 128 gives 128 / 255, written as 0.501961.
        // Otherwise the opacity is 1, whatever the alpha.
        looks += "      \"opacity\": " +
                 G(attributes.GetTransparent() ? slot->GetMaterial().GetAlpha() / 255.0 : 1.0) + ",\n";
        // A priority of exactly 0.5 is written as 0.02; other values go out as they are, so 0.3
        // stays 0.3.
        looks += "      \"eyeLift\": " + G(priority == 0.5f ? 0.02f : priority) + ",\n";
        // Mesh wins over outline mesh: with both set the style is 1.
        looks += std::string("      \"auxDrawStyle\": ") +
                 (attributes.GetMesh() ? "1" : attributes.GetOutlineMesh() ? "2" : "0") + ",\n";
        looks += std::string("      \"flatShading\": ") + (attributes.GetSmooth() ? "false" : "true") + "\n";
        looks += "    }";
    }
    d += "  \"partInfoArr\": [\n" + infos + "\n  ],\n";
    d += "  \"partAppearanceArr\": [\n" + looks + "\n  ],\n";
    // This form of empty list has a blank line between its brackets, while vectorResultIdArr above
    // has none. The text is compared exactly, so the two forms must not be mixed.
    d += "  \"colorLegendArr\": [\n\n  ],\n";

    const KRDataFEMSimulationInfo& simulation = database->GetMetaData()->GetSimulationInfo();
    d += "  \"simulationInfo\": {\n";
    d += "    \"title\": \"" + Text(simulation.GetTitle()) + "\",\n";
    d += "    \"description\": \"" + Text(simulation.GetDescription()) + "\",\n";
    d += "    \"simulationType\": \"" +
         KRZvlConvertApi::toUtf8StdString(KRDataFEMSimulationInfo::GetSimulationTypeAsString(simulation.GetType())) +
         "\",\n";
    d += "    \"solutionType\": \"" +
         KRZvlConvertApi::toUtf8StdString(
                 KRDataFEMSimulationInfo::GetSolutionTypeAsString(simulation.GetSolutionType())) +
         "\"\n";
    d += "  },\n";

    d += "  \"frameInfoArr\": [\n";
    const KRIntArray& states = generator->GetStateIDs();
    for (int k = 0; k < states.GetNumItems(); ++k)
    {
        const KRDataStateInfo* state = database->GetMetaData()->GetStates().GetByID(states[k]);
        std::string name = KRZvlConvertApi::toUtf8StdString(state->GetName());
        // A newline in a state name becomes a backslash and an n here, and Escaped then doubles
        // the backslash. A JSON reader thus gets those two characters back and not a line break.
        for (size_t at = name.find('\n'); at != std::string::npos; at = name.find('\n', at + 2))
            name.replace(at, 1, "\\n");
        d += "    {\n";
        d += "      \"stateId\": " + I(state->GetID()) + ",\n";
        d += "      \"name\": \"" + Escaped(name) + "\"";
        // A reference value of 1e308 or more, or NaN, is left out. The comma is written together
        // with the value, so the name line stays valid as the last member.
        if (state->GetReferenceValue() < 1e308)
            d += ",\n      \"referenceValue\": " + G(state->GetReferenceValue()) + "\n";
        else
            d += "\n";
        d += k + 1 < states.GetNumItems() ? "    },\n" : "    }\n";
    }
    // The last entry has already ended its line, so this newline leaves a blank line before the
    // bracket, unlike in partInfoArr.
    d += "\n  ],\n";
    d += "  \"resultInfoArr\": [\n\n  ],\n";
    for (const char* feature : {"cuttingPlane", "isosurface", "isovolume"})
    {
        d += std::string("  \"") + feature + "InfoArr\": [\n\n  ],\n";
        d += std::string("  \"") + feature + "AppearanceArr\": [\n\n  ],\n";
    }
    d += "  \"particleTraceStepCount\": " + I(stepCount) + ",\n";
    d += "  \"particleTraceGroupInfoArr\": [\n  ],\n";
    d += "  \"particleTraceGroupAppearanceArr\": [\n  ]\n";
    d += "}\n";
    return d;
}

} // namespace modelinfotest
