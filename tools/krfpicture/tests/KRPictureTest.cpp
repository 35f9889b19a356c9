// Pixel tests of the pictures: blocks of hexahedra with linear fields,
// looked at straight on, so that the faces facing the camera show the
// legend's colours unchanged (the headlight's ambient and diffuse parts add
// up to one) and pixel positions give the values.

#include "KRPicture.h"

#include "QlnTestSupport.h"
#include "qlnImage.h"
#include "qlnUgDataSourceInterface.h"
#include "zvlFontFreeType.h"
#include "zvlTextDrawer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// A block of nx x ny x nz hexahedra over (0,0,0)-(sx,sy,sz), one state with
// the scalar 5 "Field" per node and, with a lift, the relative
// displacement 7 that raises node (x, y, z) by lift(x).
std::string PictureBlockFile(const std::string& sName, int nx, int ny, int nz, double sx, double sy, double sz,
                             const std::function<double(double, double, double)>& field,
                             const std::function<double(double)>& lift = nullptr)
{
    const std::string sPath = qlntest::tempDir() + "/" + sName + ".krf";
    std::FILE* f = std::fopen(sPath.c_str(), "w");
    EXPECT_NE(nullptr, f);
    if (!f)
        return sPath;
    std::vector<double> adX, adY, adZ;
    std::fprintf(f, "*KRF-1.00\n\n*NODES 1\n");
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i)
            {
                adX.push_back(sx * i / nx);
                adY.push_back(sy * j / ny);
                adZ.push_back(sz * k / nz);
                std::fprintf(f, "%.9g %.9g %.9g\n", adX.back(), adY.back(), adZ.back());
            }
    const auto node = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
    std::fprintf(f, "\n*ELEMENTS 2\n%%NODES #1\n%%WITH_ID\n%%MAP_NODE_INDICES\n%%PART_ID 1\n%%HEXAHEDRONS\n");
    int iElement = 1;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                std::fprintf(f, "%d %d %d %d %d %d %d %d %d\n", iElement++, node(i, j, k), node(i + 1, j, k),
                             node(i + 1, j + 1, k), node(i, j + 1, k), node(i, j, k + 1), node(i + 1, j, k + 1),
                             node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1));
    std::fprintf(f, "\n*TOVREXGEOMETRY 1\n%%STEP 1\n%%GEOMETRY_ID 1\n%%ELEMENTS\n2\n\n*TOVREXSTATEINFO 1\n"
                    "%%STATE_ID 1\n%%STEP 1\n%%STATE_NAME \"Step 1\"\n%%REF_VALUE 1\n%%REF_TIME\n");
    std::fprintf(f, "\n*RESULTS 11\n%%NO_ID\n%%DIMENSION 1\n%%PER_NODE #1\n");
    for (size_t n = 0; n < adX.size(); ++n)
        std::fprintf(f, "%.9g\n", field(adX[n], adY[n], adZ[n]));
    if (lift)
    {
        std::fprintf(f, "\n*RESULTS 21\n%%NO_ID\n%%DIMENSION 3\n%%PER_NODE #1\n");
        for (size_t n = 0; n < adX.size(); ++n)
            std::fprintf(f, "0 0 %.9g\n", lift(adX[n]));
    }
    std::fprintf(f, "\n*TOVREXSCALAR 5\n%%NAME \"Field\"\n%%STEP 1\n11\n");
    if (lift)
        std::fprintf(f, "\n*TOVREXDISPLACEMENT 7\n%%NAME \"Lift\"\n%%RELATIVE\n%%STEP 1\n21\n");
    std::fclose(f);
    return sPath;
}

// A picture of the file and what its drawing reported.
struct PictureOf
{
    qln::PtrRef<qln::Image> image = new qln::Image;
    KRPictureReport report;

    PictureOf(const std::string& sFile, const KRPictureRequest& request)
    {
        std::string sWhy;
        qln::PtrRef<qln::ug::DataSourceInterface> source = KROpenPictureSource(sFile, 0, &sWhy);
        EXPECT_TRUE(source.notNull()) << sWhy;
        if (source.isNull())
            return;
        KRPicture picture(source.p());
        EXPECT_TRUE(picture.Build(request, &sWhy)) << sWhy;
        EXPECT_TRUE(picture.Draw(image.p(), &report, &sWhy)) << sWhy;
        EXPECT_EQ(request.uWidth, image->width());
    }
    // Pixel (x, y) from the lower-left corner, as RGB in one number.
    unsigned int At(int x, int y) const
    {
        const unsigned char* p = image->rawPointer() + (static_cast<size_t>(y) * image->width() + x) * 4;
        return (static_cast<unsigned int>(p[0]) << 16) | (static_cast<unsigned int>(p[1]) << 8) | p[2];
    }
    // The bar's colour at a position of the range, 0 to 1.
    unsigned int BarAt(double dPosition) const
    {
        const auto& bar = report.legendBar;
        return At(bar.x + bar.width / 2, bar.y + static_cast<int>(std::floor(dPosition * bar.height)));
    }
    // The model box's projection, shrunk by iInset pixels.
    int BoxX0(int iInset) const { return static_cast<int>(std::ceil(report.adModelBox[0])) + iInset; }
    int BoxX1(int iInset) const { return static_cast<int>(std::floor(report.adModelBox[2])) - iInset; }
    int BoxY0(int iInset) const { return static_cast<int>(std::ceil(report.adModelBox[1])) + iInset; }
    int BoxY1(int iInset) const { return static_cast<int>(std::floor(report.adModelBox[3])) - iInset; }
};

// Runs of one colour along a line of pixels: colour and first pixel.
struct ColourRun
{
    unsigned int colour;
    int iStart;
};

std::vector<ColourRun> PictureRuns(const std::function<unsigned int(int)>& pixel, int iFirst, int iLast)
{
    std::vector<ColourRun> runs;
    for (int i = iFirst; i <= iLast; ++i)
    {
        const unsigned int colour = pixel(i);
        if (runs.empty() || runs.back().colour != colour)
            runs.push_back({colour, i});
    }
    return runs;
}

KRPictureRequest PictureRequest(unsigned int uWidth, unsigned int uHeight, const zvl::Vec3d& view)
{
    KRPictureRequest request;
    request.iStateID = 1;
    request.iScalarID = 5;
    request.uWidth = uWidth;
    request.uHeight = uHeight;
    request.viewDirection = view;
    return request;
}

} // namespace

// The model's fringes and the legend bar come from one texture through one
// mapping: along a field rising linearly across the model, the model shows
// the bar's bands, in the same order, each over the same part of the range.
TEST(KRPicture, LegendBandsAreTheModelsBands)
{
    const std::string sFile = PictureBlockFile("linear-plate", 40, 2, 1, 2.0, 0.2, 0.05,
                                               [](double x, double, double) { return 10.0 * x - 4.0; });
    const PictureOf picture(sFile, PictureRequest(900, 420, zvl::Vec3d(0.0, 0.0, -1.0)));
    ASSERT_TRUE(picture.report.bLegend);
    const auto& bar = picture.report.legendBar;
    const double* pdBox = picture.report.adModelBox;
    const int iRow = (picture.BoxY0(0) + picture.BoxY1(0)) / 2;
    // The model's row inside its edges; the bar inside its outline, which
    // takes a row at each end.
    const std::vector<ColourRun> model = PictureRuns([&](int x) { return picture.At(x, iRow); },
                                                     picture.BoxX0(1), picture.BoxX1(1));
    const std::vector<ColourRun> legend = PictureRuns(
            [&](int y) { return picture.At(bar.x + bar.width / 2, y); }, bar.y + 1, bar.y + bar.height - 2);
    ASSERT_EQ(24u, legend.size());
    ASSERT_EQ(legend.size(), model.size());
    // Where a band starts, as a fraction of the range: a pixel column's
    // left edge along the model, a row's lower edge along the bar.
    const double dModelPixel = 1.0 / (pdBox[2] - pdBox[0]);
    const double dBarRow = 1.0 / bar.height;
    for (size_t i = 0; i < model.size(); ++i)
    {
        EXPECT_EQ(legend[i].colour, model[i].colour) << "band " << i;
        if (i == 0)
            continue;
        const double dModelStart = (model[i].iStart - pdBox[0]) * dModelPixel;
        const double dBarStart = (legend[i].iStart - bar.y) * dBarRow;
        EXPECT_NEAR(dBarStart, dModelStart, dModelPixel + dBarRow) << "band " << i;
    }
}

// A cutting plane faced straight on, the model only its outline behind it:
// inside its edges the cut shows the legend's colours and no other, the
// colour of each pixel's value.
TEST(KRPicture, CutColoursLieOnTheLegend)
{
    const std::string sFile = PictureBlockFile("cut-block", 20, 10, 4, 2.0, 1.0, 0.4,
                                               [](double x, double y, double z) { return x + 2.0 * y - 5.0 * z; });
    KRPictureRequest request = PictureRequest(800, 480, zvl::Vec3d(0.0, 0.0, -1.0));
    request.cuts.push_back(KRPictureCut{KRVector(1.0, 0.5, 0.2), KRVector(0.0, 0.0, 1.0)});
    const PictureOf picture(sFile, request);
    ASSERT_TRUE(picture.report.bLegend);
    // The field's range: -2 (x = 0, y = 0, z = 0.4) to 4 (x = 2, y = 1, z = 0).
    const double dMin = -2.0;
    const double dMax = 4.0;
    std::vector<unsigned int> bars;
    for (int y = 1; y < picture.report.legendBar.height - 1; ++y)
        bars.push_back(picture.At(picture.report.legendBar.x + picture.report.legendBar.width / 2,
                                  picture.report.legendBar.y + y));
    int iChecked = 0;
    int iOffLegend = 0;
    int iWrongValue = 0;
    const int x0 = picture.BoxX0(3), x1 = picture.BoxX1(3), y0 = picture.BoxY0(3), y1 = picture.BoxY1(3);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            const unsigned int colour = picture.At(x, y);
            ++iChecked;
            if (std::find(bars.begin(), bars.end(), colour) == bars.end())
            {
                ++iOffLegend;
                continue;
            }
            // The value at the pixel's middle on the cut (z = 0.2), and the
            // bar's colour there, where the bar does not change within a
            // pixel's worth of value around it.
            const double px = 2.0 * (x + 0.5 - picture.report.adModelBox[0]) /
                              (picture.report.adModelBox[2] - picture.report.adModelBox[0]);
            const double py = 1.0 * (y + 0.5 - picture.report.adModelBox[1]) /
                              (picture.report.adModelBox[3] - picture.report.adModelBox[1]);
            const double dPosition = (px + 2.0 * py - 1.0 - dMin) / (dMax - dMin);
            const double dSlack = 6.0 / (picture.report.adModelBox[2] - picture.report.adModelBox[0]);
            const unsigned int expected = picture.BarAt(dPosition);
            if (picture.BarAt(dPosition - dSlack) == expected && picture.BarAt(dPosition + dSlack) == expected &&
                colour != expected)
                ++iWrongValue;
        }
    EXPECT_GT(iChecked, 50000);
    EXPECT_EQ(0, iOffLegend);
    EXPECT_EQ(0, iWrongValue);
}

// An isosurface of the fringe result faced straight on: every pixel inside
// its edges has the colour the legend shows for the iso value. Values in
// the middle of two of the bar's bands, read off a picture without it.
TEST(KRPicture, IsosurfaceHasTheColourOfItsValue)
{
    const std::string sFile =
            PictureBlockFile("iso-block", 20, 4, 4, 2.0, 1.0, 1.0, [](double x, double, double) { return 5.0 * x; });
    const KRPictureRequest plain = PictureRequest(600, 400, zvl::Vec3d(-1.0, 0.0, 0.0));
    const PictureOf legendOnly(sFile, plain);
    const auto& bar = legendOnly.report.legendBar;
    const std::vector<ColourRun> bands = PictureRuns(
            [&](int y) { return legendOnly.At(bar.x + bar.width / 2, y); }, bar.y + 1, bar.y + bar.height - 2);
    ASSERT_EQ(24u, bands.size());
    for (const size_t iBand : {size_t(5), size_t(17)})
    {
        // The field runs from 0 to 10 over the bar.
        const double dMiddleRow = 0.5 * (bands[iBand].iStart + bands[iBand + 1].iStart);
        const double dValue = 10.0 * (dMiddleRow - bar.y) / bar.height;
        KRPictureRequest request = plain;
        request.isos.push_back(KRPictureIso{5, dValue});
        const PictureOf picture(sFile, request);
        ASSERT_TRUE(picture.report.bLegend);
        int iChecked = 0;
        int iOther = 0;
        for (int y = picture.BoxY0(3); y <= picture.BoxY1(3); ++y)
            for (int x = picture.BoxX0(3); x <= picture.BoxX1(3); ++x)
            {
                ++iChecked;
                iOther += picture.At(x, y) == bands[iBand].colour ? 0 : 1;
            }
        EXPECT_GT(iChecked, 20000) << dValue;
        EXPECT_EQ(0, iOther) << dValue;
    }
}

// The displacement moves the model by the scale asked for, and not at all
// when the picture is of the undeformed model. The picture's box shows it:
// a block 0.1 high, raised by 0.3 x at x.
TEST(KRPicture, ScaleAndUndeformedSetTheDisplacement)
{
    const std::string sFile = PictureBlockFile(
            "lifted-block", 10, 2, 1, 1.0, 0.2, 0.1, [](double x, double, double) { return x; },
            [](double x) { return 0.3 * x; });
    struct Case
    {
        double dScale;
        bool bUndeformed;
        double dTop;
    };
    for (const Case& c : {Case{1.0, false, 0.4}, Case{3.0, false, 1.0}, Case{1.0, true, 0.1}})
    {
        KRPictureRequest request = PictureRequest(400, 300, zvl::Vec3d(0.0, 1.0, 0.0));
        request.dScale = c.dScale;
        request.bUndeformed = c.bUndeformed;
        const PictureOf picture(sFile, request);
        EXPECT_NEAR(c.dTop, picture.report.modelBox.max().z(), 1e-6) << c.dScale << " " << c.bUndeformed;
        EXPECT_NEAR(0.0, picture.report.modelBox.min().z(), 1e-6) << c.dScale << " " << c.bUndeformed;
    }
}

// A long thin model fills a wide picture.
TEST(KRPicture, LongThinModelFillsAWidePicture)
{
    const std::string sFile = PictureBlockFile("beam", 40, 2, 2, 2.0, 0.1, 0.1,
                                               [](double x, double, double) { return x; });
    const PictureOf picture(sFile, PictureRequest(1200, 300, zvl::Vec3d(-0.45, 0.8, -0.55)));
    // The side that limits the box's projection spans all but the margin
    // (5% of the projection).
    const double dWidth = (picture.report.adModelBox[2] - picture.report.adModelBox[0]) /
                          (1200.0 - picture.report.uModelViewportX);
    const double dHeight = (picture.report.adModelBox[3] - picture.report.adModelBox[1]) / 300.0;
    EXPECT_NEAR(1.0 / 1.05, std::max(dWidth, dHeight), 0.01);
}

namespace {

struct PictureTexts
{
    std::vector<std::string> texts;
    bool bAllFreeType = true;
};

void PictureTextObserver(const zvl::TextDrawer& drawer, void* pUserData)
{
    PictureTexts* pTexts = static_cast<PictureTexts*>(pUserData);
    for (const zvl::TextDrawer::Entry& entry : drawer.texts())
        pTexts->texts.push_back(entry.text.toStdString());
    pTexts->bAllFreeType = pTexts->bAllFreeType && dynamic_cast<zvl::FontFreeType*>(drawer.font()) != nullptr;
}

} // namespace

// Labels are drawn with FreeType, the range ends among them; without the
// font file the bitmap font stands in and the report names the file.
TEST(KRPicture, LabelsInFreeTypeWithTheRangeEndsOrInTheBitmapFont)
{
    const std::string sFile = PictureBlockFile("labels", 4, 1, 1, 1.0, 0.2, 0.2,
                                               [](double x, double, double) { return 147.24 * x; });
    for (const bool bFontFile : {true, false})
    {
        KRPictureRequest request = PictureRequest(480, 360, zvl::Vec3d(-0.45, 0.8, -0.55));
        if (!bFontFile)
            request.sFontFile = qlntest::tempDir() + "/no-such-font.ttf";
        PictureTexts texts;
        zvl::TextDrawer::setRenderObserver(&PictureTextObserver, &texts);
        const PictureOf picture(sFile, request);
        zvl::TextDrawer::setRenderObserver(nullptr, nullptr);
        ASSERT_TRUE(picture.report.bLegend);
        EXPECT_EQ(bFontFile, texts.bAllFreeType);
        EXPECT_EQ(bFontFile ? std::string() : request.sFontFile, picture.report.sMissingFont);
        // The boundaries of the 24 levels from 0 to 147.24, then the title:
        // in DejaVu Sans every other one, as the ones between would come
        // too close to their neighbours; in the smaller bitmap font every
        // one.
        std::vector<std::string> expected;
        for (int i = 0; i <= 24; ++i)
        {
            if (bFontFile && i % 2 == 1)
                continue;
            char acLabel[32];
            std::snprintf(acLabel, sizeof acLabel, "%g", 147.24 * i / 24);
            expected.push_back(acLabel);
        }
        expected.push_back("Field");
        EXPECT_EQ(expected, texts.texts);
    }
}

// The legend grows with the picture as its font does, from the figures of
// 800 x 600 on (a bar 25 pixels wide, lines and tick marks 1 pixel thick,
// ticks 5 long), measured in the picture: the bar's width across a row of
// its middle, each tick's thickness down a column just right of the bar,
// a tick's length along its row. The font, and with it the legend, stays
// as it is up to a height of 619 and grows from 620 on (mended: the bar
// and ticks kept their pixel widths at any size).
TEST(KRPicture, LegendBarAndTicksGrowWithThePicture)
{
    const std::string sFile = PictureBlockFile("legend-size", 4, 1, 1, 1.0, 0.2, 0.2,
                                               [](double x, double, double) { return 100.0 * x; });
    struct Case
    {
        unsigned int uWidth, uHeight;
        int iBar, iLine;
    } const aCases[] = {{800, 600, 25, 1}, {826, 619, 25, 1}, {827, 620, 27, 1}, {3200, 2400, 100, 4}};
    for (const Case& c : aCases)
    {
        const PictureOf picture(sFile, PictureRequest(c.uWidth, c.uHeight, zvl::Vec3d(-0.45, 0.8, -0.55)));
        ASSERT_TRUE(picture.report.bLegend) << c.uHeight;
        const auto& bar = picture.report.legendBar;
        const unsigned int background = picture.At(0, 0);
        // Across the bar at rows of its middle: from its left edge to the
        // first background pixel; the narrowest run is a row without a tick.
        int iBarWidth = 1 << 30;
        for (int y = bar.y + bar.height / 3; y < bar.y + 2 * bar.height / 3; ++y)
        {
            int x = bar.x;
            while (x < static_cast<int>(c.uWidth) && picture.At(x, y) != background)
                ++x;
            iBarWidth = std::min(iBarWidth, x - bar.x);
        }
        EXPECT_EQ(c.iBar, iBarWidth) << c.uHeight;
        EXPECT_EQ(background, picture.At(bar.x - 1, bar.y + bar.height / 2)) << "the bar starts where it is said to";
        // Down a column just right of the bar: every tick as thick as a line.
        const int iColumn = bar.x + c.iBar + 1;
        const unsigned int line = picture.At(iColumn, bar.y);
        const std::vector<ColourRun> runs = PictureRuns([&](int y) { return picture.At(iColumn, y); },
                                                        bar.y - 2 * c.iLine, bar.y + bar.height + 2 * c.iLine);
        int iTicks = 0;
        for (size_t i = 0; i + 1 < runs.size(); ++i)
        {
            if (runs[i].colour != line)
                continue;
            ++iTicks;
            EXPECT_EQ(c.iLine, runs[i + 1].iStart - runs[i].iStart) << c.uHeight << " tick at " << runs[i].iStart;
        }
        EXPECT_GE(iTicks, 3) << c.uHeight;
        // The bottom tick, on the outline's lowest row, runs five lines long.
        int iLength = 0;
        while (picture.At(bar.x + c.iBar + iLength, bar.y) == line)
            ++iLength;
        EXPECT_EQ(5 * c.iLine, iLength) << c.uHeight;
    }
}

// A picture more than twice as tall as wide sizes its legend by twice its
// width, not its height (mended: at 64 x 8192 the margin alone was wider
// than the legend's strip, whose width then wrapped around, and the bar
// was drawn outside the picture). Up to twice as tall, nothing changes:
// the font grows at a height of 620, so 310 x 620 has the grown bar and
// 309 x 620 the bar of 800 x 600.
TEST(KRPicture, ATallNarrowPictureKeepsItsLegendInside)
{
    const std::string sFile = PictureBlockFile("legend-narrow", 4, 1, 1, 1.0, 0.2, 0.2,
                                               [](double x, double, double) { return 100.0 * x; });
    struct Case
    {
        unsigned int uWidth, uHeight;
        int iBarLeast, iBarMost; // the narrowest strip narrows the bar to leave its labels room
    } const aCases[] = {{310, 620, 27, 27}, {309, 620, 25, 25}, {64, 8192, 1, 25}, {200, 8192, 25, 25},
                        {4096, 8192, 342, 342}};
    for (const Case& c : aCases)
    {
        const PictureOf picture(sFile, PictureRequest(c.uWidth, c.uHeight, zvl::Vec3d(-0.45, 0.8, -0.55)));
        ASSERT_TRUE(picture.report.bLegend) << c.uWidth << "x" << c.uHeight;
        const auto& bar = picture.report.legendBar;
        EXPECT_GE(bar.width, c.iBarLeast) << c.uWidth << "x" << c.uHeight;
        EXPECT_LE(bar.width, c.iBarMost) << c.uWidth << "x" << c.uHeight;
        EXPECT_GT(bar.x, 0) << c.uWidth << "x" << c.uHeight;
        EXPECT_LE(bar.x + bar.width, static_cast<int>(picture.report.uModelViewportX))
            << c.uWidth << "x" << c.uHeight << ": the bar stays in the legend's strip";
        EXPECT_GT(bar.y, 0) << c.uWidth << "x" << c.uHeight;
        EXPECT_LT(bar.y + bar.height, static_cast<int>(c.uHeight)) << c.uWidth << "x" << c.uHeight;
    }
}

// The outline the model shows behind cutting planes and isosurfaces is as
// wide as the legend's lines, growing with the picture (mended: 1 pixel at
// any size, while the legend grew to four times its width at 3200 x 2400).
// Looked at from above, with an isosurface at a value no element takes,
// the block shows its outline alone: a column through the middle crosses
// its two long edges, each as many rows thick as the line is wide.
TEST(KRPicture, OutlineGrowsWithThePicture)
{
    const std::string sFile = PictureBlockFile("outline-size", 4, 2, 1, 1.0, 0.5, 0.2,
                                               [](double x, double, double) { return 100.0 * x; });
    struct Case
    {
        unsigned int uWidth, uHeight;
        int iLine;
    } const aCases[] = {{800, 600, 1}, {826, 619, 1}, {1600, 1200, 2}, {3200, 2400, 4}};
    for (const Case& c : aCases)
    {
        EXPECT_EQ(static_cast<unsigned int>(c.iLine), KRFramePicture::LineWidth(c.uWidth, c.uHeight));
        KRPictureRequest request = PictureRequest(c.uWidth, c.uHeight, zvl::Vec3d(0, 0, -1));
        request.isos.push_back(KRPictureIso{5, 1000.0});
        const PictureOf picture(sFile, request);
        const unsigned int background = picture.At(0, 0);
        const int iColumn = (picture.BoxX0(0) + picture.BoxX1(0)) / 2;
        const std::vector<ColourRun> runs =
                PictureRuns([&](int y) { return picture.At(iColumn, y) == background ? 0u : 1u; }, 0,
                            static_cast<int>(c.uHeight) - 1);
        std::vector<int> thickness;
        for (size_t i = 0; i + 1 < runs.size(); ++i)
            if (runs[i].colour == 1u)
                thickness.push_back(runs[i + 1].iStart - runs[i].iStart);
        EXPECT_EQ((std::vector<int>{c.iLine, c.iLine}), thickness) << c.uWidth << "x" << c.uHeight;
    }
    EXPECT_EQ(1u, KRFramePicture::LineWidth(64, 8192)) << "a tall, narrow picture sizes by twice its width";
}

// A label or title cut at the legend's edge is warned of, with what it
// needed and had: on the limit nothing is said, a pixel past it is.
TEST(KRPicture, TextsCutAtTheLegendsEdgeAreWarnedOf)
{
    KRPictureReport report;
    report.bLegend = true;
    report.sLegendTitle = "Bending stress";
    report.legendBar.labelWidth = 25;
    report.legendBar.labelRoom = 25;
    report.legendBar.titleWidth = 84;
    report.legendBar.titleRoom = 84;
    EXPECT_TRUE(KRFramePicture::CutTextWarnings(report).empty());
    report.legendBar.labelRoom = 24;
    report.legendBar.titleRoom = 83;
    EXPECT_EQ((std::vector<std::string>{
                      "the legend's labels are cut: the widest needs 25 pixels and has 24 beside the bar (a wider "
                      "picture shows them whole)",
                      "the legend's title \"Bending stress\" is cut: it needs 84 pixels and the legend is 83 wide (a "
                      "wider picture shows it whole)"}),
              KRFramePicture::CutTextWarnings(report));
    report.legendBar.labelRoom = -3;
    EXPECT_EQ(0u, KRFramePicture::CutTextWarnings(report)[0].find("the legend's labels are cut: the widest needs 25 "
                                                                   "pixels and has 0 beside"));
    report.bLegend = false;
    EXPECT_TRUE(KRFramePicture::CutTextWarnings(report).empty()) << "no legend drawn, nothing of it cut";

    // Drawn: at 64 x 64 the labels have 7 pixels beside the bar, at 160 x 600
    // the legend is 80 wide for its labels, not for a long title.
    const std::string sFile = PictureBlockFile("cut-texts", 4, 1, 1, 1.0, 0.2, 0.2,
                                               [](double x, double, double) { return 147.24 * x; });
    const PictureOf small(sFile, PictureRequest(64, 64, zvl::Vec3d(-0.45, 0.8, -0.55)));
    ASSERT_TRUE(small.report.bLegend);
    EXPECT_EQ("Field", small.report.sLegendTitle);
    EXPECT_GT(small.report.legendBar.labelWidth, small.report.legendBar.labelRoom);
    EXPECT_EQ(0u, KRFramePicture::CutTextWarnings(small.report).at(0).find("the legend's labels are cut"));
    const PictureOf large(sFile, PictureRequest(800, 600, zvl::Vec3d(-0.45, 0.8, -0.55)));
    EXPECT_TRUE(KRFramePicture::CutTextWarnings(large.report).empty());
}
