// The view properties a case stores and its part textures: the reworked
// collections (display model only, relative values, plot indices) are new
// sets, and what a case writes reads back through the KRFx data interface.

#include "KRFxExportResultsTestSupport.h"
#include "../KRFx/KRFxTestSupport.h"

#include "DataModel/KROImage.h"
#include "DataModel/KROImageCollection.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DisplayModel/KROVectorSettings.h"
#include "KROColorLegend.h"
#include "KRFxProperties/KROKRFxPropDef.h"

#include "zvlPropertySet.h"
#include "zvlPropertySetCollection.h"
#include "zvlVariant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace krfxrtest;
using krfxtest::TempPath;
using krfxtest::U;

namespace {

// Builds a property set of class pszClass and sets the pairs in list order; an empty list gives a
// set with a class and no values. Callers pass .p() of the returned temporary to a collection, so
// from the end of that statement the collection's own reference is what keeps the set alive.
zvl::ref<zvl::PropertySet> PropsSet(const char* pszClass, const std::vector<std::pair<const char*, zvl::Variant>>& values)
{
    zvl::ref<zvl::PropertySet> set = new zvl::PropertySet(zvl::String(pszClass));
    for (const auto& v : values)
        set->setValue(zvl::String(v.first), v.second);
    return set;
}

// Lists the class names in collection order, so a single comparison checks which sets are there,
// how many, and in what sequence.
std::vector<std::string> PropsClasses(const zvl::PropertySetCollection& collection)
{
    std::vector<std::string> classes;
    for (size_t i = 0; i < collection.count(); ++i)
        classes.push_back(collection.propertySet(i)->classType().toStdString());
    return classes;
}

// Makes a named image whose colour tells the position: red is 10 * x, green 20 * y, blue a
// constant 200. In a 4 by 3 image pixel (3, 2) is (30, 40, 200), so swapped axes or flipped rows
// show in an exact comparison. The casts wrap past 255, so positions stay distinct up to a width
// of 26 and a height of 13.
zvl::ref<KRRGBImage> PropsImage(const char* pszName, int iWidth, int iHeight)
{
    zvl::ref<KRRGBImage> image = new KRRGBImage;
    // ASSERT_TRUE cannot stand here: it returns without a value, and this function returns an
    // image. A failed Alloc is therefore reported and the pixel loop still runs.
    EXPECT_TRUE(image->Alloc(iWidth, iHeight, true));
    for (int y = 0; y < iHeight; ++y)
        for (int x = 0; x < iWidth; ++x)
            image->SetPixel(x, y, KRByteColor(static_cast<unsigned char>(10 * x), static_cast<unsigned char>(20 * y), 200));
    // The name links the image to its users: a part_settings set refers to it by
    // texture_image_name, and the archive entry is built from it, so "wall" ends up in
    // PartTexture_wall.
    image->SetName(KRString(pszName));
    return image;
}

} // namespace

TEST(KRFxExportProperties, DisplayModelPropertiesDropFeaturesAndFreezeAutomaticValues)
{
    RFrameSet model(RModelFile("props-display"));
    ASSERT_TRUE(model.Generate());
    const KRResultID vectorID(kNodeVector, -1);
    KRVectorSettings* pVectors = model.frameSet->GetVectorSettings(vectorID);
    KRScalarSettings* pScalars = model.frameSet->GetScalarSettings(KRResultID(kNodeScalar, -1));
    ASSERT_TRUE(pVectors && pScalars);
    // Both automatic modes are on before the export, so the frozen values have to come from the
    // current state of the frame set, not from the given sets.
    pVectors->EnableAutoScale(true);
    pScalars->SetAutoFullRange(true);
    // Copied by value while the automatic range is on; the later switch to a manual range cannot
    // change what the stored mapper is compared with.
    const KRRealRange range = model.frameSet->GetColorLegend(KRLegendType(0), KRResultID(kNodeScalar, -1))->GetRange();

    // Eight sets go in and four come out. The sets at 0, 5, 6 and 7 are dropped, so given 1, 2, 3
    // and 4 become stored 0, 1, 2 and 3. The index checks below rely on this shift by one.
    zvl::ref<zvl::PropertySetCollection> given = new zvl::PropertySetCollection;
    given->addPropertySet(PropsSet("cutting_plane", {{"visible", zvl::Variant(true)}}).p());
    given->addPropertySet(PropsSet("particle_trace_group", {{"id", zvl::Variant(3)}}).p());
    // context_result_id ties the set to the settings of the vector result above. It starts as
    // "relative", so an "absolute" in the stored set can only come from the writer.
    given->addPropertySet(PropsSet("vector_settings", {{"context_result_id", zvl::Variant(kNodeVector)},
                                                       {"scale_mode", zvl::Variant("relative")}}).p());
    given->addPropertySet(PropsSet("color_mapper_continuous", {{"context_result_id", zvl::Variant(kNodeScalar)}}).p());
    given->addPropertySet(PropsSet("color_mapper_continuous", {{"color_scheme", zvl::Variant("thermal_1")}}).p());
    given->addPropertySet(PropsSet("set_selection", {{"show_complement", zvl::Variant(false)}}).p());
    given->addPropertySet(PropsSet("isosurface", {}).p());
    given->addPropertySet(PropsSet("isovolume", {}).p());

    KRFxExport writer;
    zvl::ref<zvl::PropertySetCollection> stored = writer.CreatePolygonModelProperties(model.frameSet.p(), given.p());
    ASSERT_TRUE(stored.notNull());
    EXPECT_EQ(PropsClasses(*stored), (std::vector<std::string>{"particle_trace_group", "vector_settings",
                                                               "color_mapper_continuous", "color_mapper_continuous"}));
    const zvl::PropertySet& vectors = *stored->propertySet(1);
    EXPECT_EQ(vectors.value(zvl::String("scale_mode")), zvl::Variant("absolute"));
    // The given set has no scale_factor. The writer adds the factor in force at the time of the
    // export, which together with the absolute mode fixes the arrow size.
    EXPECT_EQ(vectors.value(zvl::String("scale_factor")), zvl::Variant(pVectors->GetCurrentAutoScaleFactor()));
    // Neither range key is in the given mapper; both are added from the legend of the scalar
    // result that its context_result_id names.
    EXPECT_EQ(stored->propertySet(2)->value(zvl::String("range_min")), zvl::Variant(range.min));
    EXPECT_EQ(stored->propertySet(2)->value(zvl::String("range_max")), zvl::Variant(range.max));
    // A mapper of no result stays as it was.
    EXPECT_EQ(stored->propertySet(3)->count(), 1u);
    // The given sets are untouched.
    EXPECT_EQ(given->propertySet(2)->value(zvl::String("scale_mode")), zvl::Variant("relative"));
    // Had the writer put the given mapper itself into the new collection, the range keys would
    // show up here as well.
    EXPECT_FALSE(given->propertySet(3)->hasKey(zvl::String("range_min")));

    // Automatic scaling and range off: the copies equal the given sets.
    pVectors->EnableAutoScale(false);
    pScalars->SetAutoFullRange(false);
    // The same writer and the same given sets are used again, so the outcome must follow the
    // settings as they are now and not what the first call worked out.
    stored = writer.CreatePolygonModelProperties(model.frameSet.p(), given.p());
    // With automatic scaling off the mode stays "relative" and no scale_factor is added; allValues
    // compares the whole set, so an extra key would fail too.
    EXPECT_EQ(stored->propertySet(1)->allValues(), given->propertySet(2)->allValues());
    EXPECT_EQ(stored->propertySet(2)->allValues(), given->propertySet(3)->allValues());
}

TEST(KRFxExportProperties, RelativeValuesGiveEveryMapperTheUnitRange)
{
    // The three mappers start with no range, only a minimum and only a maximum. Together they show
    // that missing keys are added and present ones replaced. The camera stands for a set that is
    // no mapper.
    zvl::ref<zvl::PropertySetCollection> given = new zvl::PropertySetCollection;
    given->addPropertySet(PropsSet("color_mapper_continuous", {}).p());
    given->addPropertySet(PropsSet("color_mapper_filled_contours", {{"range_min", zvl::Variant(-4.0)}}).p());
    given->addPropertySet(PropsSet("color_mapper_filled_contours_uniform", {{"range_max", zvl::Variant(9.0)}}).p());
    given->addPropertySet(PropsSet("camera", {}).p());
    KRFxExport writer;
    zvl::ref<zvl::PropertySetCollection> relative = writer.CreateRelativeValueProperties(given.p());
    ASSERT_EQ(relative->count(), 4u);
    // Stops before index 3, the camera, which must not gain a range.
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(relative->propertySet(i)->value(zvl::String("range_min")), zvl::Variant(0.0)) << i;
        EXPECT_EQ(relative->propertySet(i)->value(zvl::String("range_max")), zvl::Variant(1.0)) << i;
    }
    EXPECT_TRUE(relative->propertySet(3)->isEmpty());
    // The caller's mappers keep their ranges.
    EXPECT_TRUE(given->propertySet(0)->isEmpty());
    // The minimum was replaced by 0 in the result, so finding -4 here proves that the mapper was
    // copied before it was changed.
    EXPECT_EQ(given->propertySet(1)->value(zvl::String("range_min")), zvl::Variant(-4.0));
    EXPECT_EQ(given->propertySet(2)->value(zvl::String("range_max")), zvl::Variant(9.0));
}

TEST(KRFxExportProperties, PlotCurvesMoveByTheOffset)
{
    // Unlike the two functions tested above, this conversion hands back no new collection: the
    // moved indices are read from the collection that was passed in.
    zvl::ref<zvl::PropertySetCollection> collection = new zvl::PropertySetCollection;
    collection->addPropertySet(PropsSet("overlay_plot_curve", {{"plot_data_index", zvl::Variant(0u)}}).p());
    collection->addPropertySet(PropsSet("overlay_plot", {{"plot_data_index", zvl::Variant(0u)}}).p());
    collection->addPropertySet(PropsSet("overlay_plot_curve", {}).p());
    collection->addPropertySet(PropsSet("overlay_plot_curve", {{"plot_data_index", zvl::Variant(2)}}).p());
    KRFxExport writer;
    EXPECT_TRUE(writer.Convert2DPlotProperties(collection.p(), 3));
    // 0 + 3 = 3 for the curve. The next set holds the same key with the same value but is of class
    // overlay_plot, so it stays at 0: the class decides, not the key.
    EXPECT_EQ(collection->propertySet(0)->value(zvl::String("plot_data_index")), zvl::Variant(3u));
    EXPECT_EQ(collection->propertySet(1)->value(zvl::String("plot_data_index")), zvl::Variant(0u));
    // A curve without an index gets none; a missing key is not taken as 0 and moved to 3.
    EXPECT_FALSE(collection->propertySet(2)->hasKey(zvl::String("plot_data_index")));
    // This index was given as a signed 2 and still moves, 2 + 3 = 5, compared as unsigned like the
    // first curve.
    EXPECT_EQ(collection->propertySet(3)->value(zvl::String("plot_data_index")), zvl::Variant(5u));
}

TEST(KRFxExportProperties, CasePropertiesAndTexturesReadBack)
{
    RFrameSet model(RModelFile("props-case"));
    ASSERT_TRUE(model.Generate());
    zvl::ref<zvl::PropertySetCollection> given = new zvl::PropertySetCollection;
    given->addPropertySet(PropsSet("cutting_plane", {}).p());
    given->addPropertySet(PropsSet("part_settings", {{"context_part_id", zvl::Variant(1)},
                                                     {"texture_image_name", zvl::Variant("wall")}}).p());
    given->addPropertySet(PropsSet("color_mapper_continuous", {{"range_min", zvl::Variant(-4.0)}}).p());
    // The given sets and the images are shared by both passes of the loop, so a change made by the
    // first export would carry over into the second.
    zvl::ref<KRImageCollection> images = new KRImageCollection;
    zvl::ref<KRRGBImage> wall = PropsImage("wall", 4, 3);
    images->AddImage(wall.p());
    for (bool bRaw : {true, false})
    {
        SCOPED_TRACE(bRaw ? "raw" : "jpeg");
        const std::string path = TempPath(std::string("props-case-") + (bRaw ? "raw" : "jpg") + ".krfx");
        KRFxExport writer;
        // Both settings are in place before AddCase, the call that writes the properties and the
        // textures according to them.
        writer.GetExportSettings()->m_bRawTextures = bRaw;
        writer.GetExportSettings()->m_bExportRelativeValues = true;
        ASSERT_TRUE(writer.Create(K(path)));
        // The first case gets number 1. The reader asks for its properties by that number, and its
        // entries lie under Case001.
        ASSERT_EQ(writer.AddCase(model.frameSet.p(), given.p(), images.p(), nullptr, nullptr), 1);
        // The archive has to be closed before the reader opens the same path.
        ASSERT_TRUE(writer.Close());

        KRDataKRFxInterface reader;
        KRStringArray asFiles;
        asFiles.AddGrow(K(path));
        ASSERT_TRUE(reader.Open(asFiles, nullptr, nullptr));
        // Looks up the entry by image name and case folder without naming a format; the extension
        // found shows which format was written.
        EXPECT_EQ(U(reader.FindTextureEntry(KRString(L"wall"), KRString(L"Case001"))),
                  bRaw ? "Case001\\Textures\\PartTexture_wall.raw" : "Case001\\Textures\\PartTexture_wall.jpg");
        zvl::ref<zvl::PropertySetCollection> read = new zvl::PropertySetCollection;
        zvl::ref<KRImageCollection> readImages = new KRImageCollection;
        // Fills both collections passed in, which start empty, so all they hold afterwards comes
        // from the file.
        ASSERT_TRUE(reader.GetCaseProperties(1, read.p(), readImages.p()));
        // Display model only and relative: no cutting plane, the mapper
        // over 0 to 1.
        EXPECT_EQ(PropsClasses(*read), (std::vector<std::string>{"part_settings", "color_mapper_continuous"}));
        // The given minimum was -4; the unit range shows that m_bExportRelativeValues reached the
        // properties and not only the result values.
        EXPECT_EQ(read->propertySet(1)->value(zvl::String("range_min")).getDouble(), 0.0);
        EXPECT_EQ(read->propertySet(1)->value(zvl::String("range_max")).getDouble(), 1.0);
        ASSERT_EQ(readImages->GetNumImages(), 1);
        const KRRGBImage& back = *readImages->GetImage(0);
        // The size is asserted first, because the loop below reads pixels at fixed coordinates and
        // must not run on a smaller image.
        ASSERT_EQ(back.GetSize().width, 4);
        ASSERT_EQ(back.GetSize().height, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const KRByteColor a = back.GetPixel(x, y);
                const KRByteColor b = wall->GetPixel(x, y);
                // JPEG keeps colours near, raw keeps them exactly.
                const int iTolerance = bRaw ? 0 : 40;
                EXPECT_LE(std::abs(int(a.r) - int(b.r)), iTolerance) << x << " " << y;
                EXPECT_LE(std::abs(int(a.g) - int(b.g)), iTolerance) << x << " " << y;
                EXPECT_LE(std::abs(int(a.b) - int(b.b)), iTolerance) << x << " " << y;
            }
        EXPECT_TRUE(reader.Close());
    }
    // The caller's collection is as it was.
    EXPECT_EQ(PropsClasses(*given), (std::vector<std::string>{"cutting_plane", "part_settings", "color_mapper_continuous"}));
    // Checked after both passes: the export with relative values worked on copies.
    EXPECT_EQ(given->propertySet(2)->value(zvl::String("range_min")), zvl::Variant(-4.0));
}

TEST(KRFxExportProperties, AnEmptyImageCollectionWritesNothing)
{
    const std::string path = TempPath("props-no-images.krfx");
    KRFxExport writer;
    ASSERT_TRUE(writer.Create(K(path)));
    zvl::ref<KRImageCollection> images = new KRImageCollection;
    // Having no textures counts as success, so a caller need not test for an empty collection
    // first. The case folder is passed as plain text; no case has to be added before.
    EXPECT_TRUE(writer.ExportPartTextures(images.p(), KRString(L"Case001")));
    ASSERT_TRUE(writer.Close());
    KRFxAccess access;
    // The archive is opened at the lowest level here, since the test asks about single entries and
    // not about a case.
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    EXPECT_FALSE(access.IsFileInArchive(KRString(L"Case001\\Textures\\PartTexture_wall.raw")));
    EXPECT_TRUE(access.Close());
}

// An image that cannot be stored (no pixels to encode) ends the export with
// its entry named; the textures written before stay.
TEST(KRFxExportProperties, ATextureThatCannotBeWrittenEndsTheExport)
{
    const std::string path = TempPath("props-texture-fails.krfx");
    KRFxExport writer;
    // JPEG is chosen because it has to encode the pixels, the step at which the blank image fails.
    writer.GetExportSettings()->m_bRawTextures = false;
    ASSERT_TRUE(writer.Create(K(path)));
    zvl::ref<KRImageCollection> images = new KRImageCollection;
    zvl::ref<KRRGBImage> wall = PropsImage("wall", 4, 3);
    // Alloc is never called on this image: it has a name, from which the entry in the message is
    // built, but no pixels.
    zvl::ref<KRRGBImage> blank = new KRRGBImage;
    blank->SetName(KRString(L"blank"));
    // The order matters: "wall" comes first, so it is already in the archive when "blank" fails.
    images->AddImage(wall.p());
    images->AddImage(blank.p());
    {
        // Collects the messages raised during the export, so it is created before the failing
        // call.
        krfxtest::Messages messages;
        EXPECT_FALSE(writer.ExportPartTextures(images.p(), KRString(L"Case001")));
        EXPECT_TRUE(messages.Has("Error writing texture: 'Case001\\Textures\\PartTexture_blank.jpg' to the KRFx file."));
    }
    // A failed texture does not spoil the archive: it still closes and can be opened again below.
    ASSERT_TRUE(writer.Close());
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    EXPECT_TRUE(access.IsFileInArchive(KRString(L"Case001\\Textures\\PartTexture_wall.jpg")));
    // The failed image leaves no entry behind, not even an empty one.
    EXPECT_FALSE(access.IsFileInArchive(KRString(L"Case001\\Textures\\PartTexture_blank.jpg")));
    EXPECT_TRUE(access.Close());
}
