/*
 * Checks the JSON text that ModelInfoJsonGenerator writes for a generated frame set, and its
 * static helpers for escaping strings and writing reals. Apart from the two tests of those
 * helpers, each test builds an InfoModel, changes attributes or metadata through it where needed,
 * and then has the document written. Changes must therefore be made before the call to document()
 * or parsed() that is meant to show them. Values are compared after parsing with nlohmann::json,
 * while line breaks and separators, which a parser discards, are searched for in the raw text.
 */
#include "Chunks/ChunkTestModel.h"
#include "ModelInfoExpected.h"

#include "zvlwpxCameraSpec.h"
#include "zvlwpxModelInfoJsonGenerator.h"

#include "AssertTestSupport.h"

#include "Database/KRODataResultInfo.h"
#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "DataModel/KROIsoVolumeParameters.h"
#include "DataModel/KROImage.h"
#include "FeatureDisplay/KROParticleTraceGroup.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Features/KROCutPlaneAttributes.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeAttributes.h"
#include "Features/KROIsoVolumeManager.h"
#include "KROTextureAttributes.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using nlohmann::json;
using zvlwpx::ModelInfoJsonGenerator;

// The length is passed along because a string may hold a zero character, as one escaping case
// does. Built from the pointer alone, the result would end at that zero and the comparison with
// the parsed text would fail.
std::string Utf8(const zvl::String& text)
{
    const zvl::CharArray bytes = text.toUtf8();
    return std::string(bytes.ptr(), bytes.size());
}

// Owns a generated model for the length of one test and hands out the access the tests need:
// frameSet() for the generator, metaData() and slot() for changes. The document is written anew on
// each call, so one InfoModel can serve several rounds of change and check, as the texture cases
// do.
struct InfoModel
{
    chunktest::ChunkFrameSet model;
    explicit InfoModel(const std::string& name, int fringesID = -1) : model(name, chunktest::ChunkModelSpec(), fringesID)
    {
        // A failed generation is recorded but does not end the test, since a fatal gtest assertion
        // cannot be used in a constructor.
        EXPECT_TRUE(model.Generate());
    }
    const KRFrameSet& frameSet() const { return *model.frameSet; }
    KRDatabaseMetaData* metaData() { return model.database->GetMetaData(); }
    std::string document(const zvlwpx::CameraSpec* camera = nullptr, int steps = 0) const
    {
        // The arguments 5, true and 1234 are fixed here and repeated in the calls to
        // ExpectedDocument(). Changing one of them here means changing those calls too, or the
        // whole-text comparisons fail.
        return Utf8(ModelInfoJsonGenerator(frameSet()).createModelInfoJson(5, true, 1234, steps, camera));
    }
    json parsed(const zvlwpx::CameraSpec* camera = nullptr) const { return json::parse(document(camera)); }
    KRFrameSetPartAttributes* slot(int partIndex) { return model.frameSet->GetPartAttributes(partIndex); }
};

TEST(ModelInfoJsonGenerator, EscapesEveryCharacterJsonForbids)
{
    // The case with the zero character builds its string from a count and a character, because a
    // string made from a plain literal would stop at the zero. JSON demands escapes only for the
    // quote, the backslash and characters below 0x20. The generator is expected to escape 0x7f as
    // well, while accented and Chinese letters stay as they are.
    const struct
    {
        std::wstring in;
        std::string out;
    } cases[] = {
            {L"plain", "plain"},
            {L"a\"b", "a\\\"b"},
            {L"back\\slash", "back\\\\slash"},
            {L"\b\t\n\f\r", "\\b\\t\\n\\f\\r"},
            // Other control characters, which the plain escapes leave raw.
            {std::wstring(1, L'\x01') + L"x" + std::wstring(1, L'\x1f'), "\\u0001x\\u001f"},
            {std::wstring(1, L'\0') + L"\x7f", "\\u0000\\u007f"},
            {L"\u00e9\u4e2d", "\u00e9\u4e2d"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.out, Utf8(ModelInfoJsonGenerator::escapeString(zvl::String(c.in))));
        // Read back, the escaped text is the original.
        const std::string quoted = "\"" + c.out + "\"";
        // escapeString() returns the text without enclosing quotes, so they are added before
        // parsing. This second check would catch an expected value in the table that is itself not
        // valid JSON.
        EXPECT_EQ(Utf8(zvl::String(c.in)), json::parse(quoted).get<std::string>());
    }
}

TEST(ModelInfoJsonGenerator, WritesRealsAsPrintfGeneralFormat)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The general format keeps six significant digits: 1234567 becomes 1.23457e+06 and 12345678
    // becomes 1.23457e+07. JSON has no notation for infinity or NaN, hence the replacements. The
    // text 1.79769e+308 lies just below the largest double, so it still reads back as a finite
    // number.
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
            {0.5, "0.5"},           {1234567.0, "1.23457e+06"}, {0.00001, "1e-05"},
            {100.0, "100"},         {-0.00001234, "-1.234e-05"}, {12345678.0, "1.23457e+07"},
            {0.0, "0"},
            // Not finite: the largest double of its sign, NaN as null.
            {inf, "1.79769e+308"},  {-inf, "-1.79769e+308"},     {std::nan(""), "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, Utf8(ModelInfoJsonGenerator::realText(c.value))) << c.value;
}

TEST(ModelInfoJsonGenerator, DocumentFollowsTheFormatLines)
{
    InfoModel info("info-lines");
    // The expected text is built from the same frame set and the same arguments that document()
    // uses, and compared character by character. The parsed checks after it confirm that this text
    // is also valid JSON, with its three parts and two frames.
    EXPECT_EQ(modelinfotest::ExpectedDocument(info.frameSet(), 5, true, 1234, 0, nullptr), info.document());
    const json document = info.parsed();
    EXPECT_EQ(2, document["dataFormatVersion"]);
    EXPECT_EQ(3u, document["partInfoArr"].size());
    EXPECT_EQ(2u, document["frameInfoArr"].size());
}

TEST(ModelInfoJsonGenerator, CameraGivesItsOneProjectionParameter)
{
    InfoModel info("info-camera");
    const zvl::Vec3d eye(1, 2, 3), direction(0, 0, -1), up(0, 1, 0);
    const auto perspective = zvlwpx::CameraSpec::fromPerspectiveProj(eye, direction, up, 40.0);
    const auto ortho = zvlwpx::CameraSpec::fromOrthoProj(eye, direction, up, 12.5);
    // The flag tells a perspective camera from an orthographic one, and the last number is the
    // single parameter belonging to that projection: 40 for the first, 12.5 for the second. The
    // perspective case also passes 7 steps, so a steps value other than 0 is covered on the way.
    const modelinfotest::ExpectedCamera expectedPerspective{{1, 2, 3}, {0, 0, -1}, {0, 1, 0}, true, 40.0};
    const modelinfotest::ExpectedCamera expectedOrtho{{1, 2, 3}, {0, 0, -1}, {0, 1, 0}, false, 12.5};
    EXPECT_EQ(modelinfotest::ExpectedDocument(info.frameSet(), 5, true, 1234, 7, &expectedPerspective),
              info.document(perspective.get(), 7));
    EXPECT_EQ(modelinfotest::ExpectedDocument(info.frameSet(), 5, true, 1234, 0, &expectedOrtho),
              info.document(ortho.get()));
    // Without a camera the model spec follows the box.
    const std::string plain = info.document();
    EXPECT_EQ(std::string::npos, plain.find("defaultCamera"));
    EXPECT_NE(std::string::npos, plain.find("  },\n  \"modelSpec\""));
    // With false as the second argument the field is still present and holds -1, so a reader need
    // not test whether it exists.
    EXPECT_EQ(-1, json::parse(Utf8(ModelInfoJsonGenerator(info.frameSet()).createModelInfoJson(0, false, 0, 0, nullptr)))
                          ["hasLowResGridForFrameIndex"]);
}

TEST(ModelInfoJsonGenerator, NamesWithQuotesBreaksAndControlsReadBack)
{
    InfoModel info("info-names");
    const std::wstring partName = std::wstring(L"p\"a\\r\tt\n") + L'\x02';
    info.metaData()->GetFEMPartInfo(KRPartID(1, 1))->SetName(KRString(partName.c_str()));
    info.metaData()->GetStates().GetByID(1)->SetName(KRString(L"line\nbreak"));
    info.metaData()->GetSimulationInfo().SetTitle(KRString(L"t\x1b\"itle"));
    const std::string text = info.document();
    EXPECT_NE(std::string::npos, text.find("\"name\": \"p\\\"a\\\\r\\tt\\n\\u0002\""));
    const json document = json::parse(text);
    EXPECT_EQ(Utf8(zvl::String(partName)), document["partInfoArr"][0]["name"]);
    // A state name keeps one line: its break reads back as backslash and n.
    EXPECT_EQ("line\\nbreak", document["frameInfoArr"][0]["name"]);
    EXPECT_EQ("t\x1b\"itle", document["simulationInfo"]["title"]);
}

TEST(ModelInfoJsonGenerator, PartAppearanceRules)
{
    InfoModel info("info-look");
    // The expected eyeLift shows that the priority is not simply copied: 0.5 gives 0.02, while
    // 0.25 is written as 0.25. For the auxiliary style, slot 1 has both hidden lines and mesh and
    // gives 3, slot 2 has mesh alone and gives 1, and slot 0 has neither and gives 0.
    info.slot(0)->GetPartAttributes().SetVisualPriority(0.5f);
    info.slot(1)->GetPartAttributes().SetVisualPriority(0.25f);
    info.slot(1)->GetPartAttributes().SetDrawStyle(KR_DRAWSTYLE_HIDDEN_LINES);
    info.slot(1)->GetPartAttributes().SetMesh(true);
    info.slot(2)->GetPartAttributes().SetMesh(true);
    const json looks = info.parsed()["partAppearanceArr"];
    EXPECT_FLOAT_EQ(0.02f, looks[0]["eyeLift"].get<float>());
    EXPECT_FLOAT_EQ(0.25f, looks[1]["eyeLift"].get<float>());
    EXPECT_EQ(3, looks[1]["auxDrawStyle"]);
    EXPECT_EQ(1, looks[2]["auxDrawStyle"]);
    EXPECT_EQ(0, looks[0]["auxDrawStyle"]);

    // Wrapping: repeat stays only for square or power-of-two images.
    const struct
    {
        int width, height;
        KRTextureWrapMode mode;
        int wrapMode;
    } textures[] = {{100, 100, KR_TEXTURE_WM_REPEAT, 0}, {100, 50, KR_TEXTURE_WM_REPEAT, 1},
                    {128, 64, KR_TEXTURE_WM_REPEAT, 0}, {128, 64, KR_TEXTURE_WM_CLAMP, 1}};
    // Each turn replaces the texture of slot 0 and writes a new document. Of the repeat cases, 100
    // x 100 passes as a square, 128 x 64 as powers of two, and 100 x 50 is neither and becomes 1.
    // The last texture stays set after the loop, and the raw text search below depends on it.
    for (const auto& t : textures)
    {
        zvl::ref<KRRGBImage> image = new KRRGBImage;
        ASSERT_TRUE(image->Alloc(t.width, t.height, true));
        KRTextureAttributes& texture = info.slot(0)->GetTextureAttributes();
        texture.Enable(true);
        texture.SetImage(image.p());
        texture.SetTextureWrapMode(t.mode);
        texture.SetFilterNearest(true);
        const json texturing = info.parsed()["partAppearanceArr"][0]["texturing"];
        EXPECT_EQ(t.wrapMode, texturing["wrapMode"]) << t.width << "x" << t.height;
        EXPECT_EQ(0, texturing["minFilter"]);
        EXPECT_EQ(0, texturing["magFilter"]);
        EXPECT_EQ(false, texturing["envMapping"]);
    }
    // The texturing line ends the element with its own line break.
    EXPECT_NE(std::string::npos, info.document().find("\"envMapping\": false  }\n    }"));
}

TEST(ModelInfoJsonGenerator, FringesGiveLegendsRangesAndResultInfos)
{
    InfoModel info("info-fringes", 1);
    const json document = info.parsed();
    EXPECT_EQ(1, document["modelSpec"]["fringesResultId"]);
    ASSERT_EQ(1u, document["colorLegendArr"].size());
    const json legend = document["colorLegendArr"][0];
    EXPECT_EQ(1, legend["resultId"]);
    // One tick more than colours for levels, one colour more for a ramp.
    const size_t colours = legend["levelColorsArr"].size();
    const size_t ticks = legend["tickValuesArr"].size();
    // With type 0, four colours call for five ticks; with another type, four colours call for four
    // ticks.
    EXPECT_EQ(legend["type"] == 0 ? colours + 1 : colours, ticks);
    // Node scalar s + 0.01 n of 59 nodes: frame 0 (state 1) runs 1 .. 1.58.
    EXPECT_DOUBLE_EQ(1.0, document["frameInfoArr"][0]["fringesMinimumValue"].get<double>());
    // The last of the 59 nodes has n = 58, so state 1 ends at 1 + 0.58 and state 2 at 2 + 0.58.
    // The frame entry covers its own state, whereas the result entry below spans both frames and
    // so runs from 1 to 2.58. The tolerance allows for the six digits written.
    EXPECT_NEAR(1.58, document["frameInfoArr"][0]["fringesMaximumValue"].get<double>(), 1e-5);
    ASSERT_EQ(1u, document["resultInfoArr"].size());
    EXPECT_EQ(1, document["resultInfoArr"][0]["resultType"]);
    EXPECT_DOUBLE_EQ(1.0, document["resultInfoArr"][0]["minimumValue"].get<double>());
    EXPECT_NEAR(2.58, document["resultInfoArr"][0]["maximumValue"].get<double>(), 1e-5);
}

TEST(ModelInfoJsonGenerator, ResultInfoEntryCarriesItsRangeOnlyWhenValid)
{
    InfoModel info("info-result", 1);
    const ModelInfoJsonGenerator generator(info.frameSet());
    // This is a copy, so renaming it leaves the model's metadata alone. It keeps its type and id,
    // and with them the range that the entry is expected to carry.
    KRDataResultInfo scalar = *info.metaData()->GetScalars().GetByID(1);
    scalar.SetName(KRString(L"na\"me\n"));
    const std::string entry = Utf8(generator.resultInfoJson(scalar));
    EXPECT_EQ(0u, entry.find("    {\n      \"resultType\": 1,\n      \"id\": 1,\n"));
    EXPECT_NE(std::string::npos, entry.find("      \"name\": \"na\\\"me\\n\",\n"));
    EXPECT_NE(std::string::npos, entry.find(",\n      \"minimumValue\": 1,\n      \"maximumValue\": 2.58\n    }"));
    // The entry ends at its closing brace without a line break, so whoever joins several entries
    // has to add the separators.
    EXPECT_EQ(std::string::npos, entry.find("\n    }\n"));
    // A result no frame loaded (element scalar 2) has no range.
    const std::string unloaded = Utf8(generator.resultInfoJson(*info.metaData()->GetScalars().GetByID(2)));
    EXPECT_EQ(std::string::npos, unloaded.find("minimumValue"));
    EXPECT_NE(std::string::npos, unloaded.find("\"unit\": \"\"\n    }"));
    // Types past displacements never carry a range.
    KRDataResultInfo other = scalar;
    // The copy still has id 1, for which a range was written above. Only the type differs, so the
    // missing range can come from nothing else.
    other.SetResultType(static_cast<KRFEMResultType>(4));
    EXPECT_EQ(std::string::npos, Utf8(generator.resultInfoJson(other)).find("minimumValue"));
}

TEST(ModelInfoJsonGenerator, FeaturesAndParticleTraceGroups)
{
    InfoModel info("info-features");
    KRFrameSet& frameSet = *info.model.frameSet;
    KRCutPlaneManager* planes = frameSet.GetCutPlaneManager();
    // Four planes: hidden clipping, clipping, not clipping, clipping.
    for (int p = 0; p < 4; ++p)
    {
        const int index = planes->Add(-1, false);
        planes->GetAttributes(index)->SetVisible(p != 0);
        planes->GetAttributes(index)->SetUseClipping(p != 2);
        planes->GetParameters(index)->SetNormal(KRVector(0, 0, 1));
    }
    KRIsoSurfaceManager* surfaces = frameSet.GetIsoSurfaceManager();
    const int surface = surfaces->Add(-1, false);
    surfaces->GetParameters(surface)->SetIsoScalarValue(std::numeric_limits<double>::infinity());
    KRIsoVolumeManager* volumes = frameSet.GetIsoVolumeManager();
    const int volume = volumes->Add(-1, false);
    volumes->GetParameters(volume)->SetMinIsoScalarValue(std::nan(""));
    KRParticleTraceManager* traces = frameSet.GetParticleTraceManager();
    zvl::ref<KRParticleTraceGroup> ribbons = new KRParticleTraceGroup;
    ribbons->GetAttributes().SetDrawType(KR_PTDT_RIBBONS);
    KRVectorArray seeds;
    seeds.AddGrow(KRVector(1, 2, 3));
    seeds.AddGrow(KRVector(4, 5, 6));
    ribbons->SetSeedPoints(seeds);
    traces->AddGroup(ribbons.p());
    zvl::ref<KRParticleTraceGroup> spheres = new KRParticleTraceGroup;
    spheres->GetAttributes().SetDrawType(KR_PTDT_SPHERES);
    traces->AddGroup(spheres.p());

    const std::string text = info.document();
    const json document = json::parse(text);
    const json looks = document["cuttingPlaneAppearanceArr"];
    // Plane 0 is hidden and gets no entry, yet it counts among the clipping planes. Planes 0, 1
    // and 3 clip and have clipping indices 0, 1 and 2, so the entries for planes 1, 2 and 3 hold
    // 1, -1 and 2. Counting only visible planes would shift these indices by one.
    ASSERT_EQ(3u, looks.size());
    EXPECT_EQ(1, looks[0]["disableClippingAgainstPlaneIndex"]);
    EXPECT_EQ(-1, looks[1]["disableClippingAgainstPlaneIndex"]);
    EXPECT_EQ(2, looks[2]["disableClippingAgainstPlaneIndex"]);
    EXPECT_EQ(1.0, document["cuttingPlaneInfoArr"][0]["planeNormal"]["z"]);
    // The infinite and NaN values set above go through the same replacements as in realText(),
    // which keeps the document parseable.
    EXPECT_DOUBLE_EQ(1.79769e+308, document["isosurfaceInfoArr"][0]["isoValue"].get<double>());
    EXPECT_TRUE(document["isovolumeInfoArr"][0]["minimumIsoValue"].is_null());
    EXPECT_EQ(-1, document["isovolumeInfoArr"][0]["mapContourLinesResultId"]);
    ASSERT_EQ(2u, document["particleTraceGroupInfoArr"].size());
    EXPECT_EQ(2u, document["particleTraceGroupInfoArr"][0]["seedPointArr"].size());
    EXPECT_EQ(6.0, document["particleTraceGroupInfoArr"][0]["seedPointArr"][1]["z"]);
    EXPECT_EQ(1, document["particleTraceGroupAppearanceArr"][0]["visualizationStyle"]);
    EXPECT_EQ(2, document["particleTraceGroupAppearanceArr"][1]["visualizationStyle"]);
    // The group without seeds opens and closes its list on adjacent lines;
    // the document ends with the appearance list and the closing brace.
    EXPECT_NE(std::string::npos, text.find("      \"seedPointArr\": [\n      ],\n"));
    // The searched tail is 12 characters long, so finding it at size - 12 proves that nothing
    // follows the closing brace but its line break.
    EXPECT_EQ(text.size() - 12, text.rfind("    }\n  ]\n}\n"));
}

// Mended: missing state infos and FEM models were asserted and then read.
TEST(ModelInfoJsonGenerator, MissingStateAndModelAreLeftOutAfterTheAssertion)
{
    InfoModel info("info-missing", 1);
    KRIntArray states;
    states.AddGrow(99);
    states.AddGrow(2);
    // The frames were already generated when the ids are swapped. Frame 0 now names state 99,
    // which the metadata does not have, while frame 1 keeps state 2, which it does.
    info.model.pGenerator->SetStateIDs(states);
    // This has to exist before the document is written; it lets the generator run on past its
    // assertions and counts them by their condition text.
    asserttest::ContinueOnAssert asserts;
    const json document = info.parsed();
    EXPECT_GE(asserts.countOf("stateInfo"), 1u);
    EXPECT_GE(asserts.countOf("femModel && femModel->GetGeometry()"), 1u);
    EXPECT_EQ(-1, document["partInfoArr"][0]["partIndex"]);
    EXPECT_EQ(99, document["frameInfoArr"][0]["stateId"]);
    EXPECT_EQ("", document["frameInfoArr"][0]["name"]);
    // Absence is tested with count(), because operator[] on a const json object must not be given
    // a key that is not there.
    EXPECT_EQ(0u, document["frameInfoArr"][0].count("referenceValue"));
    EXPECT_EQ("State 2", document["frameInfoArr"][1]["name"]);
}

} // namespace
