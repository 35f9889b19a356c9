/*
 * Tests isosurface and isovolume displays: the parts they build, their effects, picking, vectors,
 * clipping and quick updates. A test adds extraction results to a display, calls UpdateZvlParts
 * with a frame set and attributes, and reads the parts from two lists, one for surface, lines and
 * vectors, the other for the mesh. The recorder in the frame set tells which kind of effect a part
 * got. A result pointer added to a display is also the key for finding its surface and lines
 * parts, so tests hold on to it. Both displays share the build checks through a template, while
 * tests with differing expectations treat them side by side.
 */
#include "FeatureDisplayTestSupport.h"

#include "../../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "KeptObjectsTestSupport.h"
#include "FeatureDisplay/KRODisplayIsoSurface.h"
#include "FeatureDisplay/KRODisplayIsoVolume.h"
#include "DataModel/KROImage.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DataModel/KROSelection.h"
#include "KROZvlPartSourceInfo.h"
#include "zvlDrawableGeo.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"
#include "zvlRay.h"
#include "zvlRenderStateClipPlanes_FF.h"
#include "zvlRenderStatePolygonOffset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using featuretest::FeatureEffectRecorder;

// Fringes need this id in the parameters and a legend for it in the frame set.
const KRResultID kIsoMapScalar(5, 0);

// One unit square (two triangles) and one segment.
KRFeatureExtractionResult* IsoSquare(bool bScalars)
{
    KRFeatureExtractionResult* pResult = featuretest::SquareStrip(0, 0, 1);
    // Joins the first two vertices of the square and gives the surface lines part something to
    // draw.
    const unsigned int seg[] = {0, 1};
    pResult->linesIndices = new zvl::Array<unsigned int>(seg, 2);
    // Comes back as the master part index in the source info, where RunIsoCase expects 6.
    pResult->partIndex = 6;
    // A result without scalars draws no fringes even when an id is mapped; the last test relies on
    // a pair of such unlike results.
    if (bScalars)
        featuretest::AddNodeScalars(pResult);
    return pResult;
}

// Keeps the part order, so one comparison with the expected vector checks names, count and order
// together.
std::vector<std::string> PartNames(const zvl::ModelBasicList* pList)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < pList->partCount(); ++i) names.push_back(pList->part(i)->name());
    return names;
}

zvl::ref<KRRGBImage> IsoImage()
{
    zvl::ref<KRRGBImage> image = new KRRGBImage;
    // 2 x 2 pixels of three bytes each make the 12 bytes.
    const unsigned char rgb[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
    EXPECT_TRUE(image->SetRGBData(rgb, 2, 2));
    return image;
}

struct IsoCase
{
    const char* name;
    // A plain int, so that a row can hold a number outside the known draw styles, such as 7.
    int iDrawStyle;
    bool bMapped;
    bool bImage;
    float fOpacity;
    bool bHighlight;
    // What comes out: the part names of both lists, the surface part's
    // effect kind (empty: no surface part), the surface-lines effect,
    // priority, hint flags and whether the surface carries texture
    // coordinates and a polygon offset.
    std::vector<std::string> mainNames;
    // Filled only for styles 1 and 2, the ones with mesh lines.
    std::vector<std::string> meshNames;
    std::string surfaceEffect;
    // Follows the fringes but not the image: rows with only an image still expect plain lines
    // here.
    std::string linesEffect;
    // 500000 for a transparent surface, otherwise 0.
    int iPriority;
    // Transparency adds 1 and highlight adds 2, so opacity 0.5 with highlight gives 3 and an
    // opaque highlighted part gives 2.
    unsigned int uHints;
    bool bTexCoords;
    bool bOffset;
};

// Builds one display from a row and compares what comes out. The caller names the display and
// parameter types, which cannot be deduced from the arguments. The attributes arrive by value:
// style, opacity and highlight are set on a copy, while an image the caller has set is carried
// along. A failed ASSERT ends only this function, so the caller still runs the next row.
template <class TDisplay, class TParams, class TAttributes>
void RunIsoCase(const IsoCase& c, int iID, KREntityType entityType, TAttributes attributes)
{
    SCOPED_TRACE(c.name);
    zvl::ref<FeatureEffectRecorder> factory = new FeatureEffectRecorder;
    zvl::ref<KRFrameSet> frameSet = featuretest::FrameSetRecording(factory.p());
    featuretest::AddScalarLegend(frameSet.p(), kIsoMapScalar);
    zvl::ref<TParams> parameters = new TParams;
    parameters->SetID(iID);
    if (c.bMapped)
        parameters->SetMapScalarID(kIsoMapScalar);
    TDisplay display;
    display.SetComputedParameters(*parameters);
    // Kept because the surface and lines parts are looked up by this pointer below.
    KRFeatureExtractionResult* pResult = IsoSquare(c.bMapped);
    display.AddFeatureExtractionResults(pResult);
    attributes.SetDrawStyle(static_cast<KRFeatureDrawStyle>(c.iDrawStyle));
    attributes.SetOpacity(c.fOpacity);
    attributes.SetHighlight(c.bHighlight);

    EXPECT_TRUE(display.UpdateZvlParts(frameSet.p(), attributes));
    EXPECT_EQ(c.mainNames, PartNames(display.GetMainPartList()));
    EXPECT_EQ(c.meshNames, PartNames(display.GetLinePartList()));
    const zvl::Part* pSurface = display.GetSurfacePart(pResult);
    // An empty effect string stands for no surface part, as with style 7; presence and absence are
    // both checked.
    ASSERT_EQ(!c.surfaceEffect.empty(), pSurface != nullptr);
    if (pSurface)
    {
        EXPECT_EQ(c.surfaceEffect, factory->KindOf(pSurface->effect()));
        EXPECT_EQ(c.iPriority, pSurface->priority());
        EXPECT_EQ(c.uHints, pSurface->visualHintFlags());
        const FeatureEffectRecorder::Made* pMade = factory->Find(pSurface->effect());
        ASSERT_NE(nullptr, pMade);
        // The transparency and highlight flags are compared for filled surfaces only; for line
        // effects the row is judged by kind, priority and hints.
        if (c.surfaceEffect.find("lines") == std::string::npos)
        {
            // Opacity 0.998 counts as transparent and 0.999 as opaque. The 0.999 row uses a line
            // style, so there the limit shows through priority and hints of 0.
            EXPECT_EQ(c.fOpacity < 0.999f, pMade->bTransparent);
            EXPECT_EQ(c.bHighlight, pMade->bHighlight);
        }
        if (c.surfaceEffect == "textured")
        {
            EXPECT_EQ(KR_TEXTURE_PLANE_NEAREST, pMade->iPlane);
        }
        // Fringes are drawn through texture coordinates as well, so fringe rows expect them with
        // or without an image.
        EXPECT_EQ(c.bTexCoords, pSurface->drawable()->textureCoordArray().notNull());
        // The offset appears only where mesh lines lie on the surface, and keeps the two from
        // competing in depth.
        EXPECT_EQ(c.bOffset, pSurface->effect()->renderState(zvl::RenderState::POLYGON_OFFSET) != nullptr);
        const auto* pInfo = dynamic_cast<const KRZvlPartSourceInfo*>(pSurface->sourceInfo());
        ASSERT_NE(nullptr, pInfo);
        EXPECT_EQ(entityType, pInfo->entityType());
        EXPECT_EQ(iID, pInfo->entityId());
        EXPECT_EQ(6, pInfo->masterPartFrameSetIndex());
    }
    // The segment gets its part in every row, even for the unknown draw style, and takes no hints
    // from opacity or highlight.
    const zvl::Part* pLines = display.GetSurfaceLinesPart(pResult);
    ASSERT_NE(nullptr, pLines);
    EXPECT_EQ(c.linesEffect, factory->KindOf(pLines->effect()));
    EXPECT_EQ(0u, pLines->visualHintFlags());
}

} // namespace

// The single result is numbered FER: 0 in the surface and lines names, while mesh names carry the
// id alone. Style 7 yields no surface part, yet the update still has to return true.
TEST(DisplayIsoSurface, BuildTableGivesPartsNamesEffectsPrioritiesAndHints)
{
    const std::string surface = "Iso ID: 3, FER: 0 : Surface";
    const std::string lines = "Iso ID: 3, FER: 0 : Surface lines";
    // The third row traced: style 2 puts one outline mesh part into the mesh list and so an offset
    // on the surface; 0.998 is below 0.999, so the priority is 500000; highlight brings the hints
    // to 1 + 2 = 3.
    const IsoCase cases[] = {
        {"plain surface", 0, false, false, 1.0f, false, {surface, lines}, {}, "triangles", "lines", 0, 0, false, false},
        {"mesh over fringes", 1, true, false, 1.0f, false, {surface, lines}, {"Isosurface Mesh ID: 3"},
         "fringe triangles", "fringe lines", 0, 0, true, true},
        {"outline mesh, transparent, highlighted", 2, false, false, 0.998f, true, {surface, lines},
         {"Isosurface Outline Mesh ID: 3"}, "triangles", "lines", 500000, 3, false, true},
        {"lines with fringes", 3, true, false, 1.0f, false, {surface, lines}, {}, "fringe lines", "fringe lines", 0,
         0, true, false},
        {"outline, opacity 0.999 is opaque", 4, false, false, 0.999f, false, {surface, lines}, {}, "lines", "lines",
         0, 0, false, false},
        {"unknown draw style: surface lines only", 7, false, false, 1.0f, false, {lines}, {}, "", "lines", 0, 0,
         false, false},
    };
    for (const IsoCase& c : cases)
        RunIsoCase<KRDisplayIsoSurface, KRIsoSurfaceParameters>(c, 3, KR_ISO_SURFACE, KRIsoSurfaceAttributes());
}

// Adds an image to the cases and fixes which source of colour wins. Line styles ignore the image,
// fringes win over it, and it replaces the plain colour on a filled surface. Only the filled
// surface with an image gets projected coordinates, since fringes bring their own.
TEST(DisplayIsoVolume, BuildTableGivesPartsNamesEffectsPrioritiesHintsAndTexture)
{
    const std::string volume = "Iso ID: 5, FER: 0 : Volume";
    const std::string lines = "Iso ID: 5, FER: 0 : Volume lines";
    const IsoCase cases[] = {
        {"plain volume", 0, false, false, 1.0f, false, {volume, lines}, {}, "triangles", "lines", 0, 0, false, false},
        {"image projected per vertex", 0, false, true, 1.0f, false, {volume, lines}, {}, "textured", "lines", 0, 0,
         true, false},
        {"image under the outline mesh", 2, false, true, 0.5f, true, {volume, lines},
         {"Isovolume Outline Mesh ID: 5"}, "textured", "lines", 500000, 3, true, true},
        {"fringes win over the image", 1, true, true, 1.0f, false, {volume, lines}, {"Isovolume Mesh ID: 5"},
         "fringe triangles", "fringe lines", 0, 0, true, true},
        {"image with lines: no coordinates", 3, false, true, 1.0f, false, {volume, lines}, {}, "lines", "lines", 0,
         0, false, false},
        {"outline with fringes", 4, true, false, 1.0f, true, {volume, lines}, {}, "fringe lines", "fringe lines", 0,
         2, true, false},
    };
    for (const IsoCase& c : cases)
    {
        KRIsoVolumeAttributes attributes;
        zvl::ref<KRRGBImage> image = IsoImage();
        // Set before the call because RunIsoCase knows nothing of images; its copy of the
        // attributes carries this one along.
        if (c.bImage)
            attributes.SetTextureImage(image.p());
        RunIsoCase<KRDisplayIsoVolume, KRIsoVolumeParameters>(c, 5, KR_ISO_VOLUME, attributes);
    }
}

// Counterpart of the row with the image projected per vertex. With environment mapping the part is
// still textured, but no coordinates are stored on its vertices.
TEST(DisplayIsoVolume, EnvironmentMappedImageIsTexturedWithoutVertexCoordinates)
{
    zvl::ref<FeatureEffectRecorder> factory = new FeatureEffectRecorder;
    zvl::ref<KRFrameSet> frameSet = featuretest::FrameSetRecording(factory.p());
    zvl::ref<KRIsoVolumeParameters> parameters = new KRIsoVolumeParameters;
    parameters->SetID(1);
    KRDisplayIsoVolume display;
    display.SetComputedParameters(*parameters);
    KRFeatureExtractionResult* pResult = IsoSquare(false);
    display.AddFeatureExtractionResults(pResult);
    KRIsoVolumeAttributes attributes;
    zvl::ref<KRRGBImage> image = IsoImage();
    attributes.SetTextureImage(image.p());
    attributes.SetEnvironmentMapping(true);
    display.UpdateZvlParts(frameSet.p(), attributes);
    EXPECT_EQ("textured", factory->KindOf(display.GetSurfacePart(pResult)->effect()));
    EXPECT_TRUE(display.GetSurfacePart(pResult)->drawable()->textureCoordArray().isNull());
}

TEST(DisplayIsoVolume, TextureAttributesFollowTheImage)
{
    KRIsoVolumeAttributes attributes;
    KRTextureAttributes texture;
    // Switched on first, so the false below shows that the call overwrites the flag when there is
    // no image.
    texture.Enable(true);
    attributes.GetTextureAttributes(&texture);
    EXPECT_FALSE(texture.IsEnabled());

    zvl::ref<KRRGBImage> image = IsoImage();
    attributes.SetTextureImage(image.p());
    attributes.SetEnvironmentMapping(true);
    attributes.GetTextureAttributes(&texture);
    EXPECT_TRUE(texture.IsEnabled());
    EXPECT_TRUE(texture.GetEnvironmentMapping());
    EXPECT_EQ(image.p(), texture.GetImage());
    // Apart from the image and the environment flag nothing was set on the attributes, so these
    // are the values an isovolume image gets without further input.
    EXPECT_EQ(KR_TEXTURE_WM_REPEAT, texture.GetTextureWrapMode());
    EXPECT_FLOAT_EQ(4.0f, texture.GetTileFactor());
    EXPECT_EQ(KR_TEXTURE_PLANE_NEAREST, texture.GetPlane());
    EXPECT_TRUE(texture.GetAutoModelScale());
    EXPECT_TRUE(texture.GetAutoCoordinateBox());
    EXPECT_TRUE(texture.GetAutoImageScale());
    EXPECT_FALSE(texture.GetDecal());
}

TEST(DisplayIsoFeature, PickNumbersTrianglesAcrossResultsPastANullResult)
{
    // Results [A with 100 triangles, null, B with 50]: B's triangle 7 is
    // polygon 107, whether picked on the drawable or on the source triangles.
    struct Case
    {
        // Style 0 draws triangles while 3 and 4 draw lines, so the rows cover both ways of picking
        // for both displays.
        int iDrawStyle;
        bool bVolume;
    } cases[] = {{0, false}, {3, false}, {0, true}, {4, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.iDrawStyle);
        zvl::ref<FeatureEffectRecorder> factory = new FeatureEffectRecorder;
        zvl::ref<KRFrameSet> frameSet = featuretest::FrameSetRecording(factory.p());
        // Neither display is given parameters: building, picking and numbering have to work
        // without an id.
        KRDisplayIsoSurface surface;
        KRDisplayIsoVolume volume;
        // A generic lambda, because the two displays are filled alike but have different types.
        auto fill = [&](auto& display) {
            // 50 squares, moved out of the ray's way by the 10. None is hit, but their 100
            // triangles still count in the numbering.
            display.AddFeatureExtractionResults(featuretest::SquareStrip(0, 10, 50));
            display.AddFeatureExtractionResults(nullptr);
            display.AddFeatureExtractionResults(featuretest::SquareStrip(0, 0, 25));
        };
        KRPickResult picks;
        // x = 3.25 falls into square 3 of B, which owns triangles 6 and 7. At 0.25 across and 0.75
        // up the point lies in the second one, 7; A adds 100 and the null result nothing, which
        // gives 107.
        const zvl::Ray ray(zvl::Vec3d(3.25, 0.75, 5), zvl::Vec3d(0, 0, -1));
        bool bHit = false;
        if (c.bVolume)
        {
            fill(volume);
            KRIsoVolumeAttributes attributes;
            attributes.SetDrawStyle(static_cast<KRFeatureDrawStyle>(c.iDrawStyle));
            volume.UpdateZvlParts(frameSet.p(), attributes);
            bHit = volume.Pick(ray, &picks);
        }
        else
        {
            fill(surface);
            KRIsoSurfaceAttributes attributes;
            attributes.SetDrawStyle(static_cast<KRFeatureDrawStyle>(c.iDrawStyle));
            surface.UpdateZvlParts(frameSet.p(), attributes);
            bHit = surface.Pick(ray, &picks);
        }
        ASSERT_TRUE(bHit);
        ASSERT_EQ(1, picks.GetNumItems());
        // The part type tells an isovolume, 4, from an isosurface, 1.
        EXPECT_EQ(c.bVolume ? 4 : 1, picks.GetItem(0)->ubPartType);
        EXPECT_EQ(107, picks.GetItem(0)->iPolygonIdx);
    }
}

// Takes one display through hidden, visible with the surface off, and fully shown. The last step
// proves that the results survive the empty updates and that parts can be built from them again.
TEST(DisplayIsoFeature, HiddenOrSurfaceOffBuildsNothingToPick)
{
    zvl::ref<FeatureEffectRecorder> factory = new FeatureEffectRecorder;
    zvl::ref<KRFrameSet> frameSet = featuretest::FrameSetRecording(factory.p());
    KRDisplayIsoSurface display;
    display.AddFeatureExtractionResults(IsoSquare(false));
    KRIsoSurfaceAttributes attributes;
    attributes.SetVisible(false);
    display.UpdateZvlParts(frameSet.p(), attributes);
    EXPECT_EQ(0u, display.GetMainPartList()->partCount());
    // The box follows what was built: it is invalid while nothing is shown, although the result
    // still has its vertices.
    EXPECT_FALSE(display.GetBoundingBox().IsValid());
    KRPickResult picks;
    // Passes through the unit square, so it hits as soon as the surface is built.
    const zvl::Ray ray(zvl::Vec3d(0.75, 0.25, 5), zvl::Vec3d(0, 0, -1));
    EXPECT_FALSE(display.Pick(ray, &picks));

    attributes.SetVisible(true);
    attributes.SetShowSurface(false);
    display.UpdateZvlParts(frameSet.p(), attributes);
    EXPECT_EQ(0u, display.GetMainPartList()->partCount());
    EXPECT_FALSE(display.Pick(ray, &picks));
    attributes.SetShowSurface(true);
    display.UpdateZvlParts(frameSet.p(), attributes);
    EXPECT_TRUE(display.GetBoundingBox().IsValid());
    EXPECT_TRUE(display.Pick(ray, &picks));
}

TEST(DisplayIsoFeature, VectorPartsFollowTheMapVectorIdAndClipping)
{
    const KRResultID vectorID(8, -1);
    zvl::ref<FeatureEffectRecorder> factory = new FeatureEffectRecorder;
    zvl::ref<KRFrameSet> frameSet = featuretest::FrameSetRecording(factory.p());
    featuretest::AddVectorSettings(frameSet.p(), vectorID);

    // The isosurface needs the map-vector id set.
    KRDisplayIsoSurface surface;
    zvl::ref<KRIsoSurfaceParameters> surfaceParameters = new KRIsoSurfaceParameters;
    surfaceParameters->SetID(2);
    surface.SetComputedParameters(*surfaceParameters);
    KRFeatureExtractionResult* pResult = IsoSquare(false);
    featuretest::AddNodeVectors(pResult);
    surface.AddFeatureExtractionResults(pResult);
    surface.UpdateZvlParts(frameSet.p(), KRIsoSurfaceAttributes());
    // Surface and lines only: the result has vectors, but no vector id is mapped yet.
    EXPECT_EQ(2u, surface.GetMainPartList()->partCount());
    surfaceParameters->SetMapVectorID(vectorID);
    // The changed id reaches the display through this call, and the parts follow with the next
    // update.
    surface.SetComputedParameters(*surfaceParameters);
    surface.UpdateZvlParts(frameSet.p(), KRIsoSurfaceAttributes());
    ASSERT_EQ(3u, surface.GetMainPartList()->partCount());
    // Vectors come last in the main list, after surface and lines.
    const zvl::Part* pVectors = surface.GetMainPartList()->part(2);
    EXPECT_EQ("Iso Vector ID: 2, FER: 0 : Surface", pVectors->name());
    EXPECT_NE(nullptr, pVectors->anyDrawable());
    const auto* pInfo = dynamic_cast<const KRZvlPartSourceInfo*>(pVectors->sourceInfo());
    ASSERT_NE(nullptr, pInfo);
    EXPECT_EQ(KR_ISO_SURFACE, pInfo->entityType());

    // The isovolume builds them without testing the id; its vector settings
    // are still those of the id, so an unset id is refused by the assertion.
    KRDisplayIsoVolume volume;
    zvl::ref<KRIsoVolumeParameters> volumeParameters = new KRIsoVolumeParameters;
    volumeParameters->SetID(4);
    volume.SetComputedParameters(*volumeParameters);
    KRFeatureExtractionResult* pVolumeResult = IsoSquare(false);
    featuretest::AddNodeVectors(pVolumeResult);
    volume.AddFeatureExtractionResults(pVolumeResult);
    krtest::ExpectAssert([&] { volume.UpdateZvlParts(frameSet.p(), KRIsoVolumeAttributes()); }, "pSettings");
    volumeParameters->SetMapVectorID(vectorID);
    volume.SetComputedParameters(*volumeParameters);
    // The refused update must leave the display usable: the same object and result now give the
    // third part.
    volume.UpdateZvlParts(frameSet.p(), KRIsoVolumeAttributes());
    ASSERT_EQ(3u, volume.GetMainPartList()->partCount());
    EXPECT_EQ("Iso Vector ID: 4, FER: 0 : Volume", volume.GetMainPartList()->part(2)->name());
}

// Both displays get the same frame set, draw style and kind of result, so the clip state is the
// only difference. The isosurface asks for fixed-function support, finds none and adds no clip
// state; the isovolume adds it to its parts without asking.
TEST(DisplayIsoFeature, FixedFunctionClippingAsksCapabilitiesOnlyForIsosurfaces)
{
    zvl::ref<FeatureEffectRecorder> factory = new FeatureEffectRecorder;
    // Neither a shader program factory nor fixed-function support.
    zvl::ref<KRFrameSet> frameSet = featuretest::FrameSetRecording(factory.p(), false);
    KRDisplayIsoSurface surface;
    KRFeatureExtractionResult* pSurfaceResult = IsoSquare(false);
    surface.AddFeatureExtractionResults(pSurfaceResult);
    KRIsoSurfaceAttributes surfaceAttributes;
    // The mesh style, used for the isovolume as well, puts a part into the second list, so the
    // loop below has something to check in both.
    surfaceAttributes.SetDrawStyle(KR_FEATURE_DS_SURFACE_MESH);
    surface.UpdateZvlParts(frameSet.p(), surfaceAttributes);
    KRDisplayIsoVolume volume;
    KRFeatureExtractionResult* pVolumeResult = IsoSquare(false);
    volume.AddFeatureExtractionResults(pVolumeResult);
    KRIsoVolumeAttributes volumeAttributes;
    volumeAttributes.SetDrawStyle(KR_FEATURE_DS_SURFACE_MESH);
    volume.UpdateZvlParts(frameSet.p(), volumeAttributes);

    EXPECT_EQ(nullptr, surface.GetSurfacePart(pSurfaceResult)->effect()->renderState(zvl::RenderState::CLIP_PLANES_FF));
    for (const zvl::ModelBasicList* pList : {volume.GetMainPartList(), volume.GetLinePartList()})
    {
        // An empty list would get through the inner loop without a single check.
        ASSERT_LT(0u, pList->partCount());
        for (size_t i = 0; i < pList->partCount(); ++i)
            EXPECT_NE(nullptr, pList->part(i)->effect()->renderState(zvl::RenderState::CLIP_PLANES_FF)) << i;
    }
}

namespace {

// The part objects of both lists, in order.
template <class TDisplay>
std::vector<const zvl::Part*> IsoPartObjects(TDisplay& display)
{
    // With the mesh style the order is surface, lines, mesh, so the same index names the same part
    // before and after an update.
    std::vector<const zvl::Part*> parts;
    for (const zvl::ModelBasicList* pList : {display.GetMainPartList(), display.GetLinePartList()})
        for (size_t i = 0; i < pList->partCount(); ++i) parts.push_back(pList->part(i));
    return parts;
}

} // namespace

// Builds once, changes the opacity, runs a quick update and compares the parts by address.
// Settings and plain legend updates work on the existing parts. Visibility, transformations and a
// legend update on a display with contour lines make new ones, so pointers to the old parts must
// not be used after them.
TEST(DisplayIsoFeature, QuickUpdatesKeepOrRenewThePartObjects)
{
    struct Case
    {
        const char* name;
        KRQuickUpdateTask task;
        bool bVolume;
        // Read for the isosurface only; the isovolume rows leave it false.
        bool bContourID;
        bool bSameParts;
    } cases[] = {
        {"isosurface settings", KR_QUICK_UPDATE_PART_SETTINGS, false, false, true},
        {"isosurface legend", KR_QUICK_UPDATE_LEGEND, false, false, true},
        {"isosurface legend with contour lines", KR_QUICK_UPDATE_LEGEND, false, true, false},
        {"isosurface visibility", KR_QUICK_UPDATE_VISIBILITY, false, false, false},
        {"isovolume settings", KR_QUICK_UPDATE_PART_SETTINGS, true, false, true},
        {"isovolume legend", KR_QUICK_UPDATE_LEGEND, true, false, true},
        {"isovolume transformations", KR_QUICK_UPDATE_TRANSFORMATIONS, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zvl::ref<FeatureEffectRecorder> factory = new FeatureEffectRecorder;
        zvl::ref<KRFrameSet> frameSet = featuretest::FrameSetRecording(factory.p());
        featuretest::AddScalarLegend(frameSet.p(), kIsoMapScalar);
        // Contour lines have an id of their own, apart from the fringe id, with its own legend and
        // scalar settings. They are present in every row, but only the contour row refers to them.
        featuretest::AddScalarLegend(frameSet.p(), KRResultID(9, 0));
        zvl::ref<KRScalarSettings> contourSettings = new KRScalarSettings;
        contourSettings->SetResultID(KRResultID(9, 0));
        frameSet->AddScalarSettings(contourSettings.p());
        KRDisplayIsoSurface surface;
        KRDisplayIsoVolume volume;
        KRFeatureExtractionResult* pResult = IsoSquare(true);
        // Comparing addresses proves something only while the old parts are alive, since freed
        // memory can be given to a new part. Bare pointers, as in the vector below, keep nothing
        // alive.
        qlntest::KeptObjects<zvl::Part> before;
        std::vector<const zvl::Part*> after;
        const zvl::Part* pSurface = nullptr;
        if (c.bVolume)
        {
            zvl::ref<KRIsoVolumeParameters> parameters = new KRIsoVolumeParameters;
            parameters->SetID(1);
            parameters->SetMapScalarID(kIsoMapScalar);
            volume.SetComputedParameters(*parameters);
            volume.AddFeatureExtractionResults(pResult);
            KRIsoVolumeAttributes attributes;
            attributes.SetDrawStyle(KR_FEATURE_DS_SURFACE_MESH);
            volume.UpdateZvlParts(frameSet.p(), attributes);
            before.add(IsoPartObjects(volume));
            // Changed after the build, so it can reach an effect only through the quick update
            // that follows.
            attributes.SetOpacity(0.5f);
            volume.QuickUpdate(c.task, frameSet.p(), attributes);
            after = IsoPartObjects(volume);
            pSurface = volume.GetSurfacePart(pResult);
        }
        else
        {
            zvl::ref<KRIsoSurfaceParameters> parameters = new KRIsoSurfaceParameters;
            parameters->SetID(1);
            parameters->SetMapScalarID(kIsoMapScalar);
            if (c.bContourID)
                parameters->SetContourLinesID(KRResultID(9, 0));
            surface.SetComputedParameters(*parameters);
            surface.AddFeatureExtractionResults(pResult);
            KRIsoSurfaceAttributes attributes;
            attributes.SetDrawStyle(KR_FEATURE_DS_SURFACE_MESH);
            surface.UpdateZvlParts(frameSet.p(), attributes);
            before.add(IsoPartObjects(surface));
            attributes.SetOpacity(0.5f);
            surface.QuickUpdate(c.task, frameSet.p(), attributes);
            after = IsoPartObjects(surface);
            pSurface = surface.GetSurfacePart(pResult);
        }
        // Surface, lines and mesh. The counts are asserted first because the loop indexes both
        // containers together.
        ASSERT_EQ(3u, before.size());
        ASSERT_EQ(3u, after.size());
        for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(c.bSameParts, before[i] == after[i]) << i;
        // Every one of these tasks renews the effects: the new opacity shows.
        ASSERT_NE(nullptr, pSurface);
        EXPECT_EQ("fringe triangles", factory->KindOf(pSurface->effect()));
        EXPECT_TRUE(factory->Find(pSurface->effect())->bTransparent);
        // Fringes are lost without coordinates on the vertices, so an update that drops them has
        // to make them again.
        EXPECT_TRUE(pSurface->drawable()->textureCoordArray().notNull());
    }
}

// The legend refresh drops every part's texture coordinates; an isovolume's
// image coordinates on a result without fringes are made again.
TEST(DisplayIsoVolume, LegendQuickUpdateKeepsTheProjectedImageCoordinates)
{
    zvl::ref<FeatureEffectRecorder> factory = new FeatureEffectRecorder;
    zvl::ref<KRFrameSet> frameSet = featuretest::FrameSetRecording(factory.p());
    featuretest::AddScalarLegend(frameSet.p(), kIsoMapScalar);
    zvl::ref<KRIsoVolumeParameters> parameters = new KRIsoVolumeParameters;
    parameters->SetID(1);
    parameters->SetMapScalarID(kIsoMapScalar);
    KRDisplayIsoVolume volume;
    volume.SetComputedParameters(*parameters);
    // Two results under one mapped id, only the first with scalars. The first takes fringes, which
    // win over the image; the second has no values to map and shows the image.
    KRFeatureExtractionResult* pFringes = IsoSquare(true);
    KRFeatureExtractionResult* pPlain = IsoSquare(false);
    volume.AddFeatureExtractionResults(pFringes);
    volume.AddFeatureExtractionResults(pPlain);
    KRIsoVolumeAttributes attributes;
    zvl::ref<KRRGBImage> image = IsoImage();
    attributes.SetTextureImage(image.p());
    // The full update gives both parts their coordinates, so there is something for the legend
    // refresh to drop and restore.
    volume.UpdateZvlParts(frameSet.p(), attributes);
    volume.QuickUpdate(KR_QUICK_UPDATE_LEGEND, frameSet.p(), attributes);
    EXPECT_EQ("fringe triangles", factory->KindOf(volume.GetSurfacePart(pFringes)->effect()));
    EXPECT_EQ("textured", factory->KindOf(volume.GetSurfacePart(pPlain)->effect()));
    EXPECT_TRUE(volume.GetSurfacePart(pFringes)->drawable()->textureCoordArray().notNull());
    // This result has no scalars to make coordinates from, so they must be the projected ones. A
    // refresh that renewed only fringe coordinates would leave null here and the image without a
    // mapping.
    EXPECT_TRUE(volume.GetSurfacePart(pPlain)->drawable()->textureCoordArray().notNull());
}
