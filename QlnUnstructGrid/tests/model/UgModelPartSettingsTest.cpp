// Part settings, texture settings and the iterator: every setter read back
// through the attribute field it writes, the draw-style and opacity rules,
// colour and priority checks, texture repeat and image cache, the registry
// with its refusals, and values set before a full update surviving the
// frame set's new attribute records.

#include "UgModelTestSupport.h"

#include "Model/qlnUgPartSettings_p.h"
#include "qlnUgPartSettings.h"
#include "qlnUgPartSettingsIterator.h"
#include "qlnUgPartSettingsTexture.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "DisplayModel/KROFrameSetPartAttributes.h"

#include "qlnImage.h"

#include <functional>
#include <vector>

using namespace qln::ug;
using ugtest::UgReaderModel;

namespace {

// One row of the setter table: set changes the settings, engineHolds looks at the attribute record
// underneath, and readsBack asks the public getters. Checking both sides catches a setter and
// getter that agree with each other but use the wrong engine field.
struct UgPartCase
{
    // Printed when an expectation of the row fails, since all rows share the same two EXPECT
    // lines.
    const char* name;
    std::function<void(PartSettings&)> set;
    std::function<bool(const KRFrameSetPartAttributes&)> engineHolds;
    std::function<bool(const PartSettings&)> readsBack;
};

const KRPartAttributes& ugAttr(const KRFrameSetPartAttributes& r) { return r.GetPartAttributes(); }

// Finds the frame set's own record for a part by comparing identifiers, and gives null when no
// record matches. The pointer is borrowed from the frame set, so look it up again after an update
// instead of keeping it.
KRFrameSetPartAttributes* ugFrameSetRecord(FrameSet* fs, int geometryIndex, int partId)
{
    for (int i = 0; i < fs->GetNumParts(); ++i)
        if (fs->GetPartAttributes(i)->GetFrameSetPartIdent() == KRFrameSetPartIdent(geometryIndex, partId))
            return fs->GetPartAttributes(i);
    return nullptr;
}

} // namespace

// Runs a table of setter calls against one settings object, then writes one state directly into
// the record to test how the getter decides.
TEST(UgPartSettings, SettersWriteTheAttributeRecordAndReadBack)
{
    UgReaderModel m;
    PartSettings* s = m.model->partSettings(0, 20);
    ASSERT_NE(nullptr, s);
    // The rows run in order on the same object and are not reset in between, so their order
    // matters. "Depth outside changes nothing" expects the value left by the row before it,
    // "colour makes the back equal" needs the different back colour set just above, and "almost
    // opaque" expects the alpha of 127 that "half opacity" stored. Insert new rows where they
    // don't disturb such a pair.
    const std::vector<UgPartCase> cases = {
            {"visible", [](PartSettings& x) { x.setVisible(false); },
             [](const KRFrameSetPartAttributes& r) { return !ugAttr(r).GetVisible(); },
             [](const PartSettings& x) { return !x.visible(); }},
            {"mesh", [](PartSettings& x) { x.setDrawStyle(PartSettings::SURFACE_MESH); },
             [](const KRFrameSetPartAttributes& r) {
                 // The engine draw style alone can't tell this style from a plain surface, as both
                 // are KR_DRAWSTYLE_SURFACE; the mesh flag makes the difference, and the outline
                 // flag must be off.
                 return ugAttr(r).GetDrawStyle() == KR_DRAWSTYLE_SURFACE && ugAttr(r).GetMesh() && !ugAttr(r).GetOutlineMesh();
             },
             [](const PartSettings& x) { return x.drawStyle() == PartSettings::SURFACE_MESH; }},
            {"lines clear the mesh", [](PartSettings& x) { x.setDrawStyle(PartSettings::LINES); },
             [](const KRFrameSetPartAttributes& r) { return ugAttr(r).GetDrawStyle() == KR_DRAWSTYLE_LINES && !ugAttr(r).GetMesh(); },
             [](const PartSettings& x) { return x.drawStyle() == PartSettings::LINES; }},
            {"outline mesh", [](PartSettings& x) { x.setDrawStyle(PartSettings::SURFACE_OUTLINE_MESH); },
             [](const KRFrameSetPartAttributes& r) { return ugAttr(r).GetOutlineMesh(); },
             [](const PartSettings& x) { return x.drawStyle() == PartSettings::SURFACE_OUTLINE_MESH; }},
            {"none", [](PartSettings& x) { x.setDrawStyle(PartSettings::NONE); },
             [](const KRFrameSetPartAttributes& r) { return ugAttr(r).GetDrawStyle() == KR_DRAWSTYLE_NONE; },
             [](const PartSettings& x) { return x.drawStyle() == PartSettings::NONE; }},
            {"style outside", [](PartSettings& x) { x.setDrawStyle(PartSettings::DrawStyle(12)); },
             [](const KRFrameSetPartAttributes& r) { return ugAttr(r).GetDrawStyle() == KR_DRAWSTYLE_SURFACE; },
             [](const PartSettings& x) { return x.drawStyle() == PartSettings::SURFACE; }},
            {"shown results", [](PartSettings& x) {
                 // All four are switched off in one row because they are stored in two places:
                 // fringes and contour lines in the scalar attributes, vectors and displacements
                 // in the part attributes.
                 x.setFringesVisible(false);
                 x.setContourLinesVisible(false);
                 x.setVectorsVisible(false);
                 x.setDisplacementVisible(false);
             },
             [](const KRFrameSetPartAttributes& r) {
                 return !r.GetScalarAttributes().GetFringes() && !r.GetScalarAttributes().GetContourLines() &&
                        !ugAttr(r).GetVectors() && !ugAttr(r).GetDisplacements();
             },
             [](const PartSettings& x) {
                 return !x.fringesVisible() && !x.contourLinesVisible() && !x.vectorsVisible() && !x.displacementVisible();
             }},
            {"filtering, picking, offset", [](PartSettings& x) {
                 // Two flags are turned off and one on, so that a setter writing a fixed value or
                 // a neighbour's field would show up.
                 x.setElementSetFilteringEnabled(false);
                 x.setIntersectable(false);
                 x.setAlwaysUsePolygonOffset(true);
             },
             [](const KRFrameSetPartAttributes& r) {
                 return !ugAttr(r).GetElementSetFiltering() && !ugAttr(r).GetIntersectable() && ugAttr(r).GetForcePolygonOffset();
             },
             [](const PartSettings& x) {
                 return !x.elementSetFilteringEnabled() && !x.intersectable() && x.alwaysUsePolygonOffset();
             }},
            {"priority", [](PartSettings& x) { x.setPriority(-5); },
             [](const KRFrameSetPartAttributes& r) { return ugAttr(r).GetRenderingOrderPriority() == -5; },
             [](const PartSettings& x) { return x.priority() == -5; }},
            {"depth", [](PartSettings& x) { x.setDepthTestFunction(PartSettings::DEPTH_TEST_ALTERNATIVE); },
             [](const KRFrameSetPartAttributes& r) { return ugAttr(r).GetDepthTestFunc() == KR_DEPTH_TEST_ALTERNATIVE; },
             [](const PartSettings& x) { return x.depthTestFunction() == PartSettings::DEPTH_TEST_ALTERNATIVE; }},
            {"depth outside changes nothing", [](PartSettings& x) { x.setDepthTestFunction(PartSettings::DepthTestFunc(2)); },
             [](const KRFrameSetPartAttributes& r) { return ugAttr(r).GetDepthTestFunc() == KR_DEPTH_TEST_ALTERNATIVE; },
             [](const PartSettings& x) { return x.depthTestFunction() == PartSettings::DEPTH_TEST_ALTERNATIVE; }},
            {"front and back", [](PartSettings& x) { x.setFrontAndBackColor(qln::Color3f(1, 0, 0), qln::Color3f(0, 0, 1)); },
             [](const KRFrameSetPartAttributes& r) {
                 // The flag for differing sides is what makes the back colour count. One component
                 // is enough on the engine side, as readsBack compares both colours in full.
                 return r.GetMaterial().GetDifferentFrontAndBack() && r.GetMaterial().GetBackColor().b == 1.0f;
             },
             [](const PartSettings& x) { return x.color() == qln::Color3f(1, 0, 0) && x.backColor() == qln::Color3f(0, 0, 1); }},
            {"colour makes the back equal", [](PartSettings& x) { x.setColor(qln::Color3f(0.3f, 0.4f, 0.5f)); },
             [](const KRFrameSetPartAttributes& r) { return !r.GetMaterial().GetDifferentFrontAndBack(); },
             [](const PartSettings& x) { return x.backColor() == qln::Color3f(0.3f, 0.4f, 0.5f) && x.color() == x.backColor(); }},
            {"half opacity", [](PartSettings& x) { x.setOpacity(0.5f); },
             [](const KRFrameSetPartAttributes& r) { return ugAttr(r).GetTransparent() && r.GetMaterial().GetAlpha() == 127; },
             [](const PartSettings& x) { return x.opacity() == 127.0f / 255.0f; }},
            {"almost opaque", [](PartSettings& x) { x.setOpacity(0.9991f); },
             [](const KRFrameSetPartAttributes& r) { return !ugAttr(r).GetTransparent() && r.GetMaterial().GetAlpha() == 127; },
             [](const PartSettings& x) { return x.opacity() == 1.0f; }},
            {"negative opacity", [](PartSettings& x) { x.setOpacity(-1.0f); },
             [](const KRFrameSetPartAttributes& r) { return ugAttr(r).GetTransparent() && r.GetMaterial().GetAlpha() == 0; },
             [](const PartSettings& x) { return x.opacity() == 0.0f; }},
            {"specular", [](PartSettings& x) { x.setSpecularIntensity(0.25f); },
             [](const KRFrameSetPartAttributes& r) { return r.GetMaterial().GetSpecularIntensity() == 0.25f; },
             [](const PartSettings& x) { return x.specularIntensity() == 0.25f; }},
            {"sizes", [](PartSettings& x) { x.setLineWidth(2); x.setPointSize(3); x.setMeshLineWidth(4); },
             [](const KRFrameSetPartAttributes& r) {
                 // Three different numbers, so that sizes written to each other's fields can't
                 // pass unnoticed.
                 return ugAttr(r).GetLineWidth() == 2 && ugAttr(r).GetPointSize() == 3 && ugAttr(r).GetMeshLineWidth() == 4;
             },
             [](const PartSettings& x) { return x.lineWidth() == 2 && x.pointSize() == 3 && x.meshLineWidth() == 4; }},
            {"shading", [](PartSettings& x) {
                 x.setSmoothShading(false);
                 x.setLighting(false);
                 x.setHighlight(true);
                 // The eye lift factor ends up in the engine's visual priority. That is a
                 // different field from the rendering order priority which setPriority writes.
                 x.setEyeLiftFactor(2.5f);
             },
             [](const KRFrameSetPartAttributes& r) {
                 return !ugAttr(r).GetSmooth() && !ugAttr(r).GetLighting() && ugAttr(r).GetHighlight() &&
                        ugAttr(r).GetVisualPriority() == 2.5f;
             },
             [](const PartSettings& x) {
                 return !x.smoothShading() && !x.lighting() && x.highlight() && x.eyeLiftFactor() == 2.5f;
             }},
    };
    // In the opacity rows the alpha is a whole number up to 255: 0.5 * 255 = 127.5 is stored as
    // 127 and reads back as 127/255, about 0.498. For 0.9991 the transparent flag is cleared and
    // the alpha stays at 127, yet opacity() gives 1.0, so the getter must go by the flag before
    // the alpha. A negative opacity is stored as 0.
    for (const UgPartCase& c : cases)
    {
        c.set(*s);
        // The record is fetched anew for each row, and EXPECT lets the later rows run after a
        // failure. A failing row can therefore make a later one fail that builds on its state.
        EXPECT_TRUE(c.engineHolds(*s->m_pimpl->krPartAttribs())) << c.name;
        EXPECT_TRUE(c.readsBack(*s)) << c.name;
    }
    // A record with both mesh flags reads as surface with mesh.
    s->m_pimpl->krPartAttribs()->GetPartAttributes().SetDrawStyle(KR_DRAWSTYLE_SURFACE);
    // Written past setDrawStyle, whose SURFACE_MESH row expects the outline flag to be off, so
    // that both flags stand at once.
    s->m_pimpl->krPartAttribs()->GetPartAttributes().SetMesh(true);
    s->m_pimpl->krPartAttribs()->GetPartAttributes().SetOutlineMesh(true);
    // The getter has to let the mesh flag win over the outline flag.
    EXPECT_EQ(PartSettings::SURFACE_MESH, s->drawStyle());
}

// Pins what a host reads before it has set anything, for a known part, for an id the geometry
// lacks and for settings that belong to no model.
TEST(UgPartSettings, NewSettingsHaveThePartDefaults)
{
    UgReaderModel m;
    const PartSettings* second = m.model->partSettings(0, 20);
    EXPECT_EQ(0u, second->geometryIndex());
    EXPECT_EQ(20, second->partId());
    EXPECT_TRUE(second->visible());
    EXPECT_EQ(PartSettings::SURFACE, second->drawStyle());
    EXPECT_EQ(1.0f, second->opacity());
    EXPECT_EQ(0.5f, second->specularIntensity());
    // The default colour follows the part's position in the geometry, not its id: part 20 is the
    // second part, hence index 1.
    EXPECT_EQ(Convert::toColor3f(KRFrameSetPartAttributes::GetDefaultPartColor(1)), second->color());
    EXPECT_EQ(4.0f, second->textureSettings().repeatFactor());
    EXPECT_TRUE(second->textureSettings().autoScaling());
    EXPECT_TRUE(second->textureSettings().modulate());
    // A part id the geometry lacks still gets settings, in the first colour.
    const PartSettings* unknown = m.model->partSettings(0, 999);
    // Stops the test here on null, because the next line dereferences the pointer.
    ASSERT_NE(nullptr, unknown);
    EXPECT_EQ(Convert::toColor3f(KRFrameSetPartAttributes::GetDefaultPartColor(0)), unknown->color());
    qln::PtrRef<PartSettings> detached = new PartSettings;
    // 4294967295 is 2^32 - 1, the largest 32-bit unsigned value. Where size_t has 64 bits this is
    // not the largest size_t, so a comparison with size_t(-1) would fail there.
    EXPECT_EQ(size_t(4294967295u), detached->geometryIndex());
    EXPECT_EQ(-1, detached->partId());
}

// These checks report a bad value but do not refuse it: the priority of 100000 and the intensity
// of 1.5 are both read back after their reports. Texture repeat factors behave differently, see
// the next test.
TEST(UgPartSettings, ChecksReportAndStillStore)
{
    UgReaderModel m;
    PartSettings* s = m.model->partSettings(0, 10);
    // Has to exist before the first failing setter, as it collects the reports that the has()
    // calls look up by condition and, where given, by message.
    ugtest::ContinueAndRecord record;
    s->setColor(qln::Color3f(2, 0, 0));
    EXPECT_TRUE(record.has("color.isValid()", "Invalid color specified. All components must be in the 0.0 to 1.0 range."));
    // The front colour is valid and only the back one has a component below 0, so the report must
    // name backColor.
    s->setFrontAndBackColor(qln::Color3f(0, 0, 0), qln::Color3f(0, 0, -1));
    EXPECT_TRUE(record.has("backColor.isValid()"));
    // The limit is exclusive: 100000 itself is reported, and 99999 is the highest priority that
    // meets the condition.
    s->setPriority(100000);
    EXPECT_TRUE(record.has("drawOrderPriority < 100000", "drawOrderPriority has to be < 100000"));
    EXPECT_EQ(100000, s->priority());
    s->setPriority(99999);
    s->setSpecularIntensity(1.5f);
    EXPECT_TRUE(record.has("(intensity >= 0.0) && (intensity <= 1.0)",
                           "Invalid specular intensity specified. Must be in the 0.0 to 1.0 range."));
    EXPECT_EQ(1.5f, s->specularIntensity());
}

// Follows the texture settings into the record's texture attributes: wrap mode and tile factor,
// the four flags, then setting and removing an image.
TEST(UgPartSettings, TextureRepeatAndImage)
{
    UgReaderModel m;
    PartSettingsTexture& t = m.model->partSettings(0, 10)->textureSettings();
    // A reference into the part's current attribute record. It can be kept through the test
    // because no update runs here that could give the part another record.
    const KRTextureAttributes& engine = m.model->partSettings(0, 10)->m_pimpl->krPartAttribs()->GetTextureAttributes();
    // A factor of exactly 1 selects clamping, while 2.5 below selects repeating. The same setter
    // thus has to switch the wrap mode both ways.
    t.setRepeatFactor(1);
    EXPECT_EQ(KR_TEXTURE_WM_CLAMP, engine.GetTextureWrapMode());
    EXPECT_EQ(1.0f, t.repeatFactor());
    t.setRepeatFactor(2.5f);
    EXPECT_EQ(KR_TEXTURE_WM_REPEAT, engine.GetTextureWrapMode());
    EXPECT_EQ(2.5f, t.repeatFactor());
    {
        // The inner scope limits the recorder to the one call that is meant to fail; outside it,
        // the test expects no report.
        ugtest::ContinueAndRecord record;
        t.setRepeatFactor(0);
        EXPECT_TRUE(record.has("fFactor > 0.0f")) << record.all();
        // Zero is reported and not stored, so the 2.5 set before stays in the record.
        EXPECT_EQ(2.5f, engine.GetTileFactor());
    }
    t.setEnvironmentMapping(true);
    t.setAutoScaling(false);
    // Modulate is kept inverted: switching it off turns the engine's decal flag on, which is why
    // the next line expects GetDecal() to be true.
    t.setModulate(false);
    t.setFilterNearest(true);
    EXPECT_TRUE(engine.GetEnvironmentMapping() && !engine.GetAutoImageScale() && engine.GetDecal() && engine.GetFilterNearest());
    EXPECT_TRUE(t.environmentMapping() && !t.autoScaling() && !t.modulate() && t.filterNearest());

    // Two pixels wide and one high, so the width checked below differs from the height.
    qln::PtrRef<qln::Image> image = new qln::Image(2, 1);
    image->setPixel(1, 0, 10, 20, 30, 40);
    t.setImage(image.p());
    EXPECT_TRUE(engine.IsEnabled());
    // Guards the size check that follows, which dereferences the engine's image.
    ASSERT_NE(nullptr, engine.GetImage());
    EXPECT_EQ(2, engine.GetImage()->GetSize().width);
    // The getter returns the very object the host passed in, compared by address, and not an image
    // rebuilt from the engine's data.
    EXPECT_EQ(image.p(), t.image());
    // Another settings object over the same record makes its own image.
    PartSettingsTexture& again = m.model->partSettings(0, 10)->textureSettings();
    // partSettings gives the same object on each call for a part, so its texture settings are the
    // same object as well.
    EXPECT_EQ(&t, &again);
    // Null is a valid argument and removes the image: texturing is disabled and the getter returns
    // null again.
    t.setImage(nullptr);
    EXPECT_FALSE(engine.IsEnabled());
    EXPECT_EQ(nullptr, t.image());
}

// partSettings makes an entry on first use, whereas existingPartSettings only looks one up and
// returns null if there is none.
TEST(UgPartSettings, RegistryAndItsRefusals)
{
    UgReaderModel m;
    // Must come before the first partSettings call for part 10, which would create the entry.
    EXPECT_EQ(nullptr, m.model->existingPartSettings(0, 10));
    PartSettings* s = m.model->partSettings(0, 10);
    EXPECT_EQ(s, m.model->partSettings(0, 10));
    EXPECT_EQ(s, m.model->existingPartSettings(0, 10));
    // Making the settings of part 10 doesn't make those of its neighbour.
    EXPECT_EQ(nullptr, m.model->existingPartSettings(0, 20));
    // The mended fault: past the registry there is no entry to use.
    ugtest::ContinueAndRecord record;
    // The model has one geometry, so index 3 lies past the registry. The call reports the failed
    // condition and returns null, which callers have to expect.
    EXPECT_EQ(nullptr, m.model->partSettings(3, 10));
    EXPECT_TRUE(record.has("globalGeometryIndex < m_partSettings.size()")) << record.all();
    qln::PtrRef<UnstructGridModel> bare = new UnstructGridModel;
    // A model without a data source has no entry even for index 0. The recorder above is still in
    // scope here.
    EXPECT_EQ(nullptr, bare->partSettings(0, 10));
}

// Covers the iterator over all parts, over one geometry, over a geometry index out of range and
// over a model without data.
TEST(UgPartSettings, IteratorVisitsEveryPart)
{
    // Three parts here, with the ids 10, 20 and 30. None has been asked for before, so the
    // iterator must deliver settings for parts not yet touched.
    UgReaderModel m({1}, 3);
    PartSettingsIterator all(m.model.p());
    std::vector<int> ids;
    while (all.hasNext()) ids.push_back(all.next()->partId());
    EXPECT_EQ((std::vector<int>{10, 20, 30}), ids);
    // Calling next() past the end gives null and does not wrap round or repeat the last part.
    EXPECT_EQ(nullptr, all.next());
    // The second argument restricts the iterator to one geometry; an index out of range, as below,
    // gives an empty iterator.
    PartSettingsIterator one(m.model.p(), 0);
    EXPECT_TRUE(one.hasNext());
    PartSettingsIterator outside(m.model.p(), 4);
    EXPECT_FALSE(outside.hasNext());
    qln::PtrRef<UnstructGridModel> bare = new UnstructGridModel;
    PartSettingsIterator none(bare.p());
    EXPECT_FALSE(none.hasNext());
    EXPECT_EQ(nullptr, none.next());
}

// A full update gives the frame set its own attribute records. The settings object must then refer
// to the new record and carry over the values the host set earlier.
TEST(UgPartSettings, ValuesSetBeforeAFullUpdateSurviveIt)
{
    UgReaderModel m;
    PartSettings* s = m.model->partSettings(0, 20);
    // Set before the first update, so these values have to be moved into the frame set's record
    // when it appears.
    s->setColor(qln::Color3f(0, 1, 0));
    s->setDrawStyle(PartSettings::POINTS);
    s->setOpacity(0.5f);
    m.model->modelSpec().setStateId(1);
    ASSERT_TRUE(m.update());
    FrameSet* fs = m.model->m_pimpl->krFrameSet();
    KRFrameSetPartAttributes* record = ugFrameSetRecord(fs, 0, 20);
    ASSERT_NE(nullptr, record);
    // Compares addresses: equal values in a separate copy would not do, since later setter calls
    // would then miss the record that is drawn.
    EXPECT_EQ(record, s->m_pimpl->krPartAttribs());
    EXPECT_EQ(qln::Color3f(0, 1, 0), s->color());
    EXPECT_EQ(PartSettings::POINTS, s->drawStyle());
    // Not 0.5, because the opacity went through the whole-number alpha: 127 of 255.
    EXPECT_EQ(127.0f / 255.0f, s->opacity());
    // Every part of the display model has settings afterwards.
    EXPECT_NE(nullptr, m.model->existingPartSettings(0, 10));
    // A second full update replaces nothing the host set.
    s->setVisible(false);
    // The reload variant is the stricter case, as the data is fetched again as well.
    ASSERT_TRUE(m.update(UnstructGridModel::FULL_UPDATE_RELOAD));
    EXPECT_FALSE(s->visible());
    // The record is looked up again rather than compared with the earlier pointer, so the update
    // may replace the record as long as the settings follow it.
    EXPECT_EQ(s->m_pimpl->krPartAttribs(), ugFrameSetRecord(fs, 0, 20));
}
