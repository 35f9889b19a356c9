/*
 * Generates legends and checks the texture row, the indices and coordinates that values map to,
 * and the copies and render states built from the image. Row 0 of the image holds the colours,
 * with samples in the middle and the below and above colours at the sides, and the other rows hold
 * the undefined colour. Index 0 stands for undefined, 1 for below, 2 for above, and samples start
 * at 3. A legend is set up first, then generated, then asked, since lookups by index assert on a
 * dirty legend. Expected values are worked out from the public levels or by a slower second route.
 */
#include "LegendTestSupport.h"

#include "DataModel/KROImage.h"
#include "zvlAssert.h"
#include "zvlRenderStateTextureBindings.h"
#include "zvlRenderStateTextureMapping_FF.h"
#include "zvlSampler.h"
#include "zvlTexture.h"
#include "zvlTexture2D_FF.h"
#include "zvlTextureImage.h"

#include <cfloat>

using namespace legendtest;

namespace {

// Runs a block under the continue action, for checks that report misuse and
// go on; the test main's throw action comes back afterwards.
class ContinueOnAssert
{
public:
    // The action is a global setting, so it is tied to a scope and comes back even if an ASSERT
    // returns early. The destructor sets THROW and not the action found before, so these objects
    // should not be nested.
    ContinueOnAssert() { zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE); }
    ~ContinueOnAssert() { zvl::Assert::setFailedAssertAction(zvl::Assert::THROW); }
};

// The row of a result legend as the normal texture variant writes it, from
// the legend's public levels: values by repeated addition of the step, the
// current level moving on when a value leaves it, colours interpolated in it.
std::vector<std::vector<int>> ReferenceRow(const KRColorLegend& legend, int iStart, int iEnd)
{
    const int N = iEnd - iStart + 1;
    const KRRealRange r = legend.GetRange();
    // A single sample has no distance to the next, so the division by N - 1 = 0 is avoided. The
    // default legend has 27 - 4 + 1 = 24 samples and so a step of 1 / 23 of its range.
    const double dStep = N < 2 ? 1.0 : (r.max - r.min) / (N - 1);
    double v = r.min;
    int iCur = 0;
    std::vector<std::vector<int>> row;
    for (int j = iStart; j <= iEnd; ++j)
    {
        // Moves on by at most one level per sample, which holds as long as no level is narrower
        // than the step. The last level is kept when rounding carries the value slightly above the
        // range.
        if (!legend.GetLevel(iCur).GetRange().ValueInRange(v) && iCur + 1 < legend.GetNumLevels())
            ++iCur;
        const KRLegendLevel& level = legend.GetLevel(iCur);
        double f = (v - level.GetRange().min) / level.GetRange().GetRange();
        // Keeps a value that is just outside its level through rounding from extrapolating beyond
        // the two colours.
        f = f < 0.0 ? 0.0 : (f > 1.0 ? 1.0 : f);
        const KRByteColor& t = level.GetTopColor();
        const KRByteColor& b = level.GetBottomColor();
        // The cast cuts off the fraction and does not round, so a different rounding rule would
        // shift some channels by one.
        row.push_back({static_cast<int>(b.r + (t.r - b.r) * f), static_cast<int>(b.g + (t.g - b.g) * f),
                       static_cast<int>(b.b + (t.b - b.b) * f)});
        // Adding the step again and again carries rounding errors along on purpose. Computing
        // r.min + k * dStep could differ in the last bit and change a channel that is cut to a
        // whole number.
        v += dStep;
    }
    return row;
}

// Checks the row from left to right: below colour, one copy of the first sample, the samples from
// iStart to iEnd, one copy of the last sample, above colour. With 32 pixels and samples 4 to 27,
// the copies are at 3 and 28, so filtering at the ends of the range does not mix in the side
// colours.
void ExpectRowLayout(const KRColorLegend& legend, int iWidth, int iStart, int iEnd)
{
    const KRRGBImage& image = *legend.GetTextureImage();
    ASSERT_EQ(iWidth, image.GetSize().width);
    ASSERT_EQ(8, image.GetSize().height);
    const std::vector<std::vector<int>> reference = ReferenceRow(legend, iStart, iEnd);
    for (int x = 0; x < iWidth; ++x)
    {
        std::vector<int> expected;
        if (x <= iStart - 2)
            expected = Rgb(legend.GetBelowColor());
        else if (x == iStart - 1)
            expected = reference.front();
        else if (x <= iEnd)
            expected = reference[static_cast<size_t>(x - iStart)];
        else if (x == iEnd + 1)
            expected = reference.back();
        else
            expected = Rgb(legend.GetAboveColor());
        EXPECT_EQ(expected, Rgb(image.GetPixel(x, 0))) << "pixel " << x;
        // The remaining seven rows are undefined colour over their full width, also under the
        // samples.
        for (int y = 1; y < 8; ++y)
            EXPECT_EQ(Rgb(legend.GetUndefinedColor()), Rgb(image.GetPixel(x, y))) << x << ", " << y;
    }
}

} // namespace

TEST(LegendTexture, DefaultLegendTexture32By8PixelByPixel)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    EXPECT_EQ(24, legend->GetNumTextureLevels());
    EXPECT_EQ(3, legend->GetTextureImage()->GetNumComponents());
    // 24 samples in 32 pixels leave (32 - 24) / 2 = 4 on the left, so they run from 4 to 4 + 24 -
    // 1 = 27.
    ExpectRowLayout(*legend, 32, 4, 27);
    const KRRGBImage& image = *legend->GetTextureImage();
    EXPECT_EQ((std::vector<int>{0, 0, 255}), Rgb(image.GetPixel(4, 0)));
    EXPECT_EQ((std::vector<int>{0, 0, 255}), Rgb(image.GetPixel(3, 0)));
    EXPECT_EQ(Rgb(image.GetPixel(27, 0)), Rgb(image.GetPixel(28, 0)));
    EXPECT_EQ((std::vector<int>{255, 0, 0}), Rgb(image.GetPixel(31, 0)));
    // The texture spans of the levels tile the row from pixel 4 to 28.
    EXPECT_FLOAT_EQ(4.0f / 32.0f, legend->GetLevel(0).GetFromSCoord());
    // Span ends are pixel edges and not pixel centres, so the last level ends at 28, the right
    // edge of pixel 27. Neighbouring spans are compared exactly below, since a gap would leave
    // coordinates that belong to no level.
    EXPECT_FLOAT_EQ(28.0f / 32.0f, legend->GetLevel(5).GetToSCoord());
    for (int i = 1; i < legend->GetNumLevels(); ++i)
        EXPECT_EQ(legend->GetLevel(i - 1).GetToSCoord(), legend->GetLevel(i).GetFromSCoord()) << i;
}

TEST(LegendTexture, LevelsLegendTexture1024WidePixelByPixel)
{
    zvl::ref<KRColorLegend> legend = LevelsLegend(-2.0, 7.0, 7);
    // Colours unlike those of the levels, so that a border off by one pixel is noticed.
    legend->SetBelowColor(KRByteColor(10, 20, 30), 255);
    legend->SetAboveColor(KRByteColor(40, 50, 60), 255);
    ASSERT_TRUE(legend->Generate());
    EXPECT_EQ(819, legend->GetMaxNumTextureLevels());
    EXPECT_EQ(819, legend->GetNumTextureLevels());
    // 1024 - 819 = 205 pixels remain, of which 205 / 2 = 102 are on the left in whole numbers; the
    // samples end at 102 + 819 - 1 = 920.
    ExpectRowLayout(*legend, 1024, 102, 920);
}

TEST(LegendTexture, TextureWidthFromLevelCount)
{
    struct Case
    {
        int iLevels;
        int iWidth;
        int iTextureLevels;
    };
    // The width leaves room for the side colours, so 512 levels already need 1024 pixels. 854
    // levels still keep their own count in that width, while 855 fall back to 819. A single level
    // gets a single pixel.
    const Case aCases[] = {{24, 32, 24}, {512, 1024, 512}, {854, 1024, 854}, {855, 1024, 819}, {1, 1, 1}};
    for (const Case& c : aCases)
    {
        zvl::ref<KRColorLegend> legend = new KRColorLegend;
        legend->SetNumInterpolationContourLevels(c.iLevels);
        ASSERT_TRUE(legend->Generate()) << c.iLevels;
        EXPECT_EQ(c.iWidth, legend->GetTextureImage()->GetSize().width) << c.iLevels;
        EXPECT_EQ(c.iTextureLevels, legend->GetNumTextureLevels()) << c.iLevels;
    }
}

TEST(LegendTexture, MapFringeColorsEdges)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    legend->SetRange(KRRealRange(10.0, 20.0), true);
    legend->Generate();
    const int n = legend->GetNumLevelColors();
    ASSERT_EQ(20000, n);
    struct Case
    {
        double v;
        int iIndex;
    };
    // With 20000 samples the valid indices run from 3 to 20002. The two bounds give the first and
    // last of them and not the below and above index. 9.99995 is off by 5e-6 relative to 10 and
    // counts as the bound, while 9.99 is off by 1e-3 and is below.
    const Case aCases[] = {
        {DBL_MAX, 0},
        {std::nan(""), 0},
        {10.0, 3},
        {20.0, 3 + n - 1},
        {9.99, 1},
        {20.01, 2},
        {10.0 - 10.0 / 200000.0, 3},        // within a relative 1e-5 of the bound: the end sample
        {20.0 + 20.0 / 200000.0, 3 + n - 1},
    };
    for (const Case& c : aCases)
        EXPECT_EQ(c.iIndex, legend->GetTextureLevelIndex(c.v)) << c.v;

    // An index list, indices out of range and outputs beyond the values.
    const double adValues[] = {10.0, 20.0, 5.0};
    const int aiIndices[] = {2, -1, 1, 3, 0};
    unsigned short aus[5] = {9, 9, 9, 9, 9};
    legend->MapFringeColors(adValues, 3, aiIndices, 5, aus);
    // Entry 2 picks 5.0, which is below the range, entries 1 and 0 pick the two bounds, and -1 and
    // 3 point to no value and give the undefined index without reading the array.
    EXPECT_EQ((std::vector<int>{1, 0, 3 + n - 1, 0, 3}), std::vector<int>(aus, aus + 5));
    // With no values the outputs asked for are still written, as undefined. With no outputs asked
    // for, as in the next call, the buffer is left alone.
    legend->MapFringeColors(adValues, 0, nullptr, 3, aus);
    EXPECT_EQ((std::vector<int>{0, 0, 0}), std::vector<int>(aus, aus + 3));
    aus[0] = 9;
    legend->MapFringeColors(adValues, 3, nullptr, 0, aus);
    EXPECT_EQ(9, aus[0]);
    ExpectAssert([&] { legend->MapFringeColors(nullptr, 3, nullptr, 1, aus); }, "pfValues");

    zvl::ref<KRColorLegend> flat = new KRColorLegend;
    // A range without width must not be divided by: the value itself gives the first sample, and
    // smaller and larger values still give below and above.
    flat->SetRange(KRRealRange(4.0, 4.0), true);
    flat->Generate();
    EXPECT_EQ(3, flat->GetTextureLevelIndex(4.0));
    EXPECT_EQ(1, flat->GetTextureLevelIndex(3.0));
    EXPECT_EQ(2, flat->GetTextureLevelIndex(5.0));
}

TEST(LegendTexture, MapFringeColorsLogarithmic)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    legend->SetRange(KRRealRange(1.0, 100.0), true);
    legend->SetLogarithmic(true, true);
    legend->Generate();
    const int n = legend->GetNumLevelColors();
    EXPECT_EQ(3, legend->GetTextureLevelIndex(1.0));
    // log10(10) is halfway between log10(1) and log10(100), and 0.5 * 20000 = 10000 samples up
    // from index 3.
    EXPECT_EQ(3 + 10000, legend->GetTextureLevelIndex(10.0));
    (void)n;
    EXPECT_EQ(3 + n - 1, legend->GetTextureLevelIndex(100.0));
    // A negative number has no logarithm, yet it is below the range and gets the below index, not
    // the undefined one.
    EXPECT_EQ(1, legend->GetTextureLevelIndex(-5.0));
}

// Mended fault: a logarithmic flag set without updating the levels leaves a
// range from zero, whose log terms made the position NaN and converted it to
// an integer. A NaN position now gives the undefined index, and generation
// and lookups stay defined.
TEST(LegendTexture, LogarithmicRangeFromZeroWithoutGuardGivesUndefinedIndex)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    legend->SetRange(KRRealRange(0.0, 10.0), true);
    // The second argument is false, so the levels keep their lower bound of 0. log10(0) is minus
    // infinity, and a position such as (log10(5) + inf) / (1 + inf) is NaN.
    ASSERT_TRUE(legend->SetLogarithmic(true, false));
    ASSERT_TRUE(legend->Generate());
    const double adValues[] = {5.0, 10.0, -1.0, 0.0};
    unsigned short aus[4] = {9, 9, 9, 9};
    legend->MapFringeColors(adValues, 4, nullptr, 4, aus);
    // 5 and 10 get the undefined index. -1 and also 0, although it equals the lower bound, get the
    // below index.
    EXPECT_EQ((std::vector<int>{0, 0, 1, 1}), std::vector<int>(aus, aus + 4));
    EXPECT_EQ(0.0, legend->normalizedValue(5.0));
    KRByteColor color;
    // The colour itself is not checked; the call has to get through without a failure.
    legend->GetInterpolatedColor(5.0, &color);
    // In the first level, whose lower bound is 0, the fraction is NaN and
    // counts as the start of the level's span.
    float s = -1.0f;
    float t = -1.0f;
    legend->GetTextureCoordinates(1.0, &s, &t);
    const KRLegendLevel& first = legend->GetLevel(0);
    EXPECT_FLOAT_EQ(first.GetFromSCoord() + (first.GetToSCoord() - first.GetFromSCoord()) * 0.0001f, s);
    EXPECT_EQ(0.11875f, t);
}

TEST(LegendTexture, TextureCoordinatesOfFixedIndices)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    struct Case
    {
        // The type matters: GetTextureCoordinates takes an unsigned short as an index and a double
        // as a value to look up.
        unsigned short us;
        float s, t;
    };
    // The t values pick a row out of eight: 0.11875 * 8 = 0.95 is in row 0, and 0.99375 * 8 = 7.95
    // is in row 7, which has the undefined colour. In 32 pixels, s = 0.01 is in pixel 0 and s =
    // 0.99 in pixel 31, the below and above colours.
    const Case aCases[] = {{0, 0.5f, 0.99375f}, {1, 0.01f, 0.11875f}, {2, 0.99f, 0.11875f}};
    for (const Case& c : aCases)
    {
        float s = -1.0f;
        float t = -1.0f;
        legend->GetTextureCoordinates(c.us, &s, &t);
        EXPECT_EQ(c.s, s) << c.us;
        EXPECT_EQ(c.t, t) << c.us;
    }
    // Samples run from the first texture level to the last.
    float s = 0.0f;
    float t = 0.0f;
    const unsigned short usFirst = 3;
    legend->GetTextureCoordinates(usFirst, &s, &t);
    EXPECT_FLOAT_EQ(4.0f / 32.0f, s);
    const unsigned short usLast = static_cast<unsigned short>(3 + legend->GetNumLevelColors() - 1);
    legend->GetTextureCoordinates(usLast, &s, &t);
    // The last index lands on the right edge of the last sample, 28 / 32, so the indices cover the
    // whole span of the levels.
    EXPECT_FLOAT_EQ(28.0f / 32.0f, s);
    const unsigned short usBad = static_cast<unsigned short>(3 + legend->GetNumLevelColors());
    ExpectAssert([&] { legend->GetTextureCoordinates(usBad, &s, &t); },
                 "usLevelIdx < KR_LEGEND_START_IDX + m_iNumLevelColors");
    // Coordinates depend on the generated layout, so asking a dirty legend is an error and not a
    // reason to generate.
    legend->SetDirty(true);
    ExpectAssert([&] { legend->GetTextureCoordinates(usFirst, &s, &t); }, "!m_bDirty");
}

TEST(LegendTexture, UnevenLevelsMapIntoTheirOwnSpan)
{
    zvl::ref<KRColorLegend> legend = LevelsLegend(0.0, 10.0, 2);
    // Splits the lower of the two levels 0 to 5 and 5 to 10, which gives 0 to 1, 1 to 5 and 5 to
    // 10. Level 1 is therefore 4 wide, and 3.0 is at its middle.
    legend->SetContourLevel(1.0);
    legend->Generate();
    const KRLegendLevel& level = legend->GetLevel(1);
    float s = 0.0f;
    float t = 0.0f;
    legend->GetTextureCoordinates(3.0, &s, &t);
    const float f = static_cast<float>((3.0 - 1.0) / 4.0);
    EXPECT_FLOAT_EQ(level.GetFromSCoord() + (level.GetToSCoord() - level.GetFromSCoord()) * f, s);
    EXPECT_EQ(0.11875f, t);
    // On a bound the fraction is kept off the span's ends.
    legend->GetTextureCoordinates(5.0, &s, &t);
    // 5.0 is shared by two levels and goes to the lower one, at fraction 1 cut to 0.9999, so that
    // the coordinate stays inside that level's pixels.
    EXPECT_FLOAT_EQ(level.GetFromSCoord() + (level.GetToSCoord() - level.GetFromSCoord()) * 0.9999f, s);
    // Outside the range: the colour index's coordinates.
    legend->GetTextureCoordinates(11.0, &s, &t);
    EXPECT_EQ(0.99f, s);
}

// Bisection for uneven ascending legends answers as the scan over levels.
TEST(LegendTexture, UnevenLookupsMatchScan)
{
    // Starts without levels, so that the loop can add its own of uneven width.
    zvl::ref<KRColorLegend> legend = LevelsLegend(0.0, 100.0, 0);
    double v = 0.0;
    for (int i = 0; i < 200; ++i)
    {
        // Widths run through 0.1 to 0.4 in steps of 0.05. The first 199 levels reach about 49.45,
        // and the last one is wide and ends at exactly 100, the top of the range.
        const double dHigh = i == 199 ? 100.0 : v + 0.1 + (i % 7) * 0.05;
        legend->AddLevel(KRByteColor(static_cast<unsigned char>(i), 0, 0), dHigh,
                         KRByteColor(0, static_cast<unsigned char>(i), 0), v);
        v = dHigh;
    }
    legend->Generate();
    // The step is well under the narrowest width of 0.1, so several values fall in each level, and
    // the loop starts and ends outside the range.
    for (double x = -1.0; x < 101.0; x += 0.0137)
    {
        float s = 0.0f;
        float t = 0.0f;
        legend->GetTextureCoordinates(x, &s, &t);
        float sRef = 0.0f;
        float tRef = 0.0f;
        int iScan = -1;
        for (int i = 0; i < legend->GetNumLevels() && x >= 0.0 && x <= 100.0; ++i)
        {
            // The first level whose upper bound reaches x wins, so a shared bound belongs to the
            // lower level. The bisection has to follow the same rule.
            if (legend->GetLevel(i).GetRange().max >= x)
            {
                iScan = i;
                break;
            }
        }
        if (iScan >= 0)
        {
            const KRLegendLevel& level = legend->GetLevel(iScan);
            float f = static_cast<float>((x - level.GetRange().min) / level.GetRange().GetRange());
            f = f < 0.0001f ? 0.0001f : (f > 0.9999f ? 0.9999f : f);
            sRef = level.GetFromSCoord() + (level.GetToSCoord() - level.GetFromSCoord()) * f;
        }
        else
        {
            // Outside the range there is no level to interpolate in, and the fixed coordinates of
            // the below or above index apply.
            legend->GetTextureCoordinates(legend->GetTextureLevelIndex(x), &sRef, &tRef);
        }
        EXPECT_EQ(sRef, s) << x;
        KRByteColor color;
        legend->GetInterpolatedColor(x, &color);
        // Starts with the colour for values outside the range, which stays if the scan finds no
        // level containing x.
        KRByteColor colorRef = x > 100.0 ? legend->GetAboveColor() : legend->GetBelowColor();
        for (int i = 0; i < legend->GetNumLevels(); ++i)
        {
            if (legend->GetLevel(i).GetRange().ValueInRange(x))
            {
                legend->Interpolate(&legend->GetLevel(i), x, &colorRef, nullptr);
                break;
            }
        }
        EXPECT_EQ(Rgb(colorRef), Rgb(color)) << x;
    }
}

TEST(LegendTexture, TransparencySwitchesImageKindKeepingVersion)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    legend->SetUndefinedColor(KRByteColor(150, 150, 150), 100);
    ASSERT_TRUE(legend->Generate());
    EXPECT_EQ(4, legend->GetTextureImage()->GetNumComponents());
    // Pixel 0 of row 5 is in the undefined part, so it shows the alpha of 100 set above.
    EXPECT_EQ(100, legend->GetTextureImage()->GetPixelAlpha(0, 5));
    const int iVersion = legend->GetTextureImageVersion();
    legend->SetUndefinedColor(KRByteColor(150, 150, 150), 255);
    ASSERT_TRUE(legend->Generate());
    EXPECT_EQ(3, legend->GetTextureImage()->GetNumComponents());
    // The image is of another kind now, but the version has to go on rising, or a user who
    // compares versions would miss the change.
    EXPECT_GT(legend->GetTextureImageVersion(), iVersion);
}

TEST(LegendTexture, ZeroRangeSingleColourMode)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    legend->SetRange(KRRealRange(2.0, 2.0), true);
    legend->SetSingleColorZeroRangeMode(KRByteColor(9, 8, 7));
    KRByteColor color;
    EXPECT_TRUE(legend->IsSingleColorZeroRangeModeEnabled(&color));
    EXPECT_EQ((std::vector<int>{9, 8, 7}), Rgb(color));
    ASSERT_TRUE(legend->Generate());
    // Pixels 3 to 28 are the 24 samples and the copy on either side, so the single colour fills
    // the whole row between the below and above colours.
    for (int x = 3; x <= 28; ++x)
        EXPECT_EQ((std::vector<int>{9, 8, 7}), Rgb(legend->GetTextureImage()->GetPixel(x, 0))) << x;
    legend->DisableSingleColorZeroRangeMode();
    EXPECT_FALSE(legend->IsSingleColorZeroRangeModeEnabled(nullptr));
}

TEST(LegendTexture, PartLegendHasNoTextureItemLegendOnePixelPerLevel)
{
    // The type is set first, as the frame set does, so that the level
    // count sizes the tables and texture of the kind.
    zvl::ref<KRColorLegend> part = new KRColorLegend;
    part->SetType(KRLegendType(2));
    part->SetMode(KR_LEGEND_LEVELS);
    // Removes the levels the legend starts with, so that those added below have positions 0 to 4.
    part->SetNumLevels(0, true);
    for (int i = 0; i < 5; ++i)
        part->AddLevel(i, "p", KRByteColor(static_cast<unsigned char>(10 * i), 0, 0));
    ASSERT_TRUE(part->Generate());
    // A legend of type 2 has no image data but still fills its colour table, with one colour for
    // each of the five levels.
    EXPECT_EQ(nullptr, part->GetTextureImage()->GetImageDataPtr());
    EXPECT_EQ(5, part->GetNumLevelColors());

    zvl::ref<KRColorLegend> item = new KRColorLegend;
    item->SetType(KRLegendType(1));
    item->SetMode(KR_LEGEND_LEVELS);
    item->SetNumLevels(0, true);
    for (int i = 0; i < 5; ++i)
        item->AddLevel(i + 100, "s", KRByteColor(static_cast<unsigned char>(10 * i), 1, 2));
    ASSERT_TRUE(item->Generate());
    EXPECT_EQ(5, item->GetNumTextureLevels());
    const KRRGBImage& image = *item->GetTextureImage();
    ASSERT_EQ(8, image.GetSize().width);
    // Whole-number division gives 1, so the five levels take pixels 1 to 5 of the 8.
    const int iStart = (8 - 5) / 2;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ((std::vector<int>{10 * i, 1, 2}), Rgb(image.GetPixel(iStart + i, 0))) << i;
    // ID 102 is the third level added, position 2, and sample indices start at 3. An unknown ID
    // and a negative position give the undefined index 0.
    EXPECT_EQ(3 + 2, item->GetColorIndexByLevelID(102));
    EXPECT_EQ(0, item->GetColorIndexByLevelID(7));
    EXPECT_EQ(0, item->GetColorIndex(-4));
}

// Mended fault: an item legend with more levels than the texture has room
// for wrote past row 0 (and past the image from about 8,090 levels); only
// the texture levels' pixels are written now.
TEST(LegendTexture, ItemLegendBeyondTextureWritesOnlyItsPixels)
{
    const int aCounts[] = {1000, 9000};
    for (int nLevels : aCounts)
    {
        zvl::ref<KRColorLegend> item = LevelsLegend(0.0, 1.0, 0);
        item->SetType(KRLegendType(1));
        // The colour repeats after 200 levels, so that it fits in a byte and a shifted pixel still
        // shows.
        for (int i = 0; i < nLevels; ++i)
            item->AddLevel(i, "s", KRByteColor(1, static_cast<unsigned char>(i % 200), 3));
        {
            // More levels than texture pixels trips a check inside Generate. The default action
            // would throw there, so the test lets it go on to look at the pixels written.
            ContinueOnAssert continueOnAssert;
            ASSERT_TRUE(item->Generate());
        }
        const KRRGBImage& image = *item->GetTextureImage();
        ASSERT_EQ(1024, image.GetSize().width);
        EXPECT_EQ(819, item->GetNumTextureLevels());
        // Level x - 102 belongs to pixel x, so levels from number 819 on get no pixel of their
        // own.
        for (int x = 102; x <= 920; ++x)
            EXPECT_EQ((std::vector<int>{1, (x - 102) % 200, 3}), Rgb(image.GetPixel(x, 0))) << x;
        // 922 is the first pixel past the copy of the last sample at 921. Row 1 is checked across
        // its width because pixels written beyond row 0 would land there first.
        EXPECT_EQ(Rgb(item->GetAboveColor()), Rgb(image.GetPixel(922, 0)));
        for (int x = 0; x < 1024; ++x)
            EXPECT_EQ(Rgb(item->GetUndefinedColor()), Rgb(image.GetPixel(x, 1))) << x;
    }
}

TEST(LegendTexture, UniformLevelsGiveEachLevelEqualPixels)
{
    zvl::ref<KRColorLegend> legend = LevelsLegend(0.0, 10.0, 2);
    legend->SetContourLevel(1.0);
    legend->SetForceUniformTextureLevels(true);
    ASSERT_TRUE(legend->Generate());
    // 819 pixels over three levels: p = 273; each level but the last takes
    // p + 1 pixels.
    const float W = 1024.0f;
    EXPECT_EQ(102.0f / W, legend->GetLevel(0).GetFromSCoord());
    // 102 + 274 = 376 and 376 + 274 = 650. The last level gets the rest, 921 - 650 = 271 pixels,
    // so the row is filled exactly despite the extra pixel given to the others.
    EXPECT_EQ(376.0f / W, legend->GetLevel(0).GetToSCoord());
    EXPECT_EQ(376.0f / W, legend->GetLevel(1).GetFromSCoord());
    EXPECT_EQ(650.0f / W, legend->GetLevel(1).GetToSCoord());
    EXPECT_EQ(921.0f / W, legend->GetLevel(2).GetToSCoord());
    // Pixel 400 lies in the span 376 to 650 of level 1, although that level covers 4 of the 10
    // units of the range.
    EXPECT_EQ(Rgb(legend->GetLevel(1).GetTopColor()), Rgb(legend->GetTextureImage()->GetPixel(400, 0)));
}

TEST(LegendTexture, ColourOfIndexFromTableOrTexture)
{
    zvl::ref<KRColorLegend> legend = LevelsLegend(0.0, 1.0, 2);
    legend->Generate();
    KRByteColor color;
    legend->GetColor(0, &color);
    EXPECT_EQ(Rgb(legend->GetUndefinedColor()), Rgb(color));
    legend->GetColor(3, &color);
    EXPECT_EQ((std::vector<int>{0, 0, 255}), Rgb(color));
    // From here the colour is looked up with textured fringes off; the below index must give the
    // same colour as the legend's own setting.
    legend->SetTexturedFringes(false);
    legend->GetColor(1, &color);
    EXPECT_EQ(Rgb(legend->GetBelowColor()), Rgb(color));
    // One past the last sample, the smallest index that is too large.
    const int iBad = 3 + legend->GetNumLevelColors();
    ExpectAssert([&] { legend->GetColor(iBad, &color); },
                 "iLevelIdx >= 0 && iLevelIdx < KR_LEGEND_START_IDX + m_iNumLevelColors");
}

TEST(LegendTexture, ScalarMapperOperations)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    legend->SetRange(KRRealRange(10.0, 20.0), true);
    legend->Generate();
    const zvl::ScalarMapper& mapper = *legend;
    EXPECT_EQ(0.25, mapper.normalizedValue(12.5));
    // Values outside the range are limited to 0 and 1 here, while the texture coordinate of 25
    // further down goes to the above colour at 0.99.
    EXPECT_EQ(0.0, mapper.normalizedValue(-100.0));
    EXPECT_EQ(1.0, mapper.normalizedValue(100.0));
    EXPECT_EQ(15.0, mapper.domainValue(0.5));
    const zvl::Color3ub c = mapper.mapToColor(10.0);
    EXPECT_EQ(255, c.b());
    const zvl::Vec2f st = mapper.mapToTextureCoord(25.0);
    EXPECT_EQ(0.99f, st.x());

    zvl::ref<KRColorLegend> log = new KRColorLegend;
    log->SetRange(KRRealRange(1.0, 1000.0), true);
    log->SetLogarithmic(true, true);
    // Both directions use the logarithmic scale: 10 is at 1 / 3 of 1 to 1000, and 2 / 3 goes back
    // to 10 to the power of 2. A value without a logarithm gives 0.
    EXPECT_DOUBLE_EQ(1.0 / 3.0, log->normalizedValue(10.0));
    EXPECT_EQ(0.0, log->normalizedValue(-1.0));
    EXPECT_DOUBLE_EQ(100.0, log->domainValue(2.0 / 3.0));
}

TEST(LegendTexture, UpdateTextureCopiesRgbaRows)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    zvl::ref<zvl::TextureImage> image = new zvl::TextureImage;
    ASSERT_TRUE(legend->updateTexture(image.p()));
    ASSERT_EQ(32u, image->width());
    ASSERT_EQ(8u, image->height());
    const unsigned char* pub = image->ptr();
    const KRRGBImage& src = *legend->GetTextureImage();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x)
        {
            // Four bytes per pixel, with the rows in the same order as in the legend's image. The
            // source has three components, so alpha is filled in as 255.
            const unsigned char* p = pub + (y * 32 + x) * 4;
            EXPECT_EQ(Rgb(src.GetPixel(x, y)), (std::vector<int>{p[0], p[1], p[2]}));
            EXPECT_EQ(255, p[3]);
        }
    legend->Free();
    // A freed legend has no image to copy, which is reported by the result and not by an
    // assertion.
    EXPECT_FALSE(legend->updateTexture(image.p()));
}

TEST(LegendTexture, CachedRenderStatesBuiltOnceAndDroppedByGenerate)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    // The Get functions return what is cached and build nothing; the goc functions build on the
    // first call and return the same object afterwards.
    EXPECT_EQ(nullptr, legend->GetLegendTextureBindings());
    // Makes the legend dirty, so that building the bindings has to generate first.
    legend->SetAboveColor(KRByteColor(1, 2, 3), 255);
    zvl::RenderStateTextureBindings* pBindings = legend->gocLegendTextureBindings();
    ASSERT_NE(nullptr, pBindings);
    EXPECT_FALSE(legend->GetDirty());
    EXPECT_EQ(pBindings, legend->gocLegendTextureBindings());
    ASSERT_EQ(1u, pBindings->bindingCount());
    EXPECT_EQ("u_texture2D", pBindings->samplerUniformName(0));
    const zvl::Sampler* pSampler = pBindings->sampler(0);
    EXPECT_EQ(0, static_cast<int>(pSampler->minFilter()));
    EXPECT_EQ(0, static_cast<int>(pSampler->magFilter()));
    EXPECT_EQ(0, static_cast<int>(pSampler->wrapModeS()));
    EXPECT_EQ(0, static_cast<int>(pSampler->wrapModeT()));
    const zvl::TextureImage* pImage = pBindings->texture(0)->image();
    ASSERT_EQ(32u, pImage->width());
    // Pixel 31 of row 0 is in the above part. Its third byte is the blue value 3 set above, which
    // shows that the image was generated after the change.
    EXPECT_EQ(3, pImage->ptr()[(31) * 4 + 2]);

    zvl::RenderStateTextureMapping_FF* pMapping = legend->gocLegendTextureMappingFF();
    ASSERT_NE(nullptr, pMapping);
    EXPECT_EQ(pMapping, legend->GetLegendTextureMappingFF());
    const zvl::Texture2D_FF* pTexture = pMapping->texture();
    EXPECT_EQ(2, static_cast<int>(pTexture->mipmapGeneration()));
    EXPECT_EQ(1, static_cast<int>(pTexture->wrapMode()));
    EXPECT_EQ(0, static_cast<int>(pTexture->minFilter()));
    EXPECT_EQ(0, static_cast<int>(pTexture->magFilter()));
    EXPECT_EQ(32u, pTexture->image()->width());

    // Drops both cached states, because they hold the old image. The plain pointers taken above
    // should not be used after this.
    legend->Generate();
    EXPECT_EQ(nullptr, legend->GetLegendTextureBindings());
    EXPECT_EQ(nullptr, legend->GetLegendTextureMappingFF());

    zvl::ref<KRColorLegend> part = LevelsLegend(0.0, 1.0, 2);
    part->SetType(KRLegendType(2));
    part->Free();
    EXPECT_EQ(nullptr, part->gocLegendTextureBindings());
}

TEST(LegendTexture, TransparentLevelsMakeTransparentTexture)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    EXPECT_FALSE(legend->GetTransparentTexture());
    legend->SetLegendColoring(KRLegendColoring(14), true);
    EXPECT_TRUE(legend->GetTransparentLevels());
    EXPECT_TRUE(legend->GetTransparentTexture());
    ASSERT_TRUE(legend->Generate());
    EXPECT_EQ(4, legend->GetTextureImage()->GetNumComponents());
    // The alpha of 0 below the range needs a fourth component, even though no colour was given an
    // alpha by hand.
    EXPECT_EQ(0, legend->GetTextureImage()->GetPixelAlpha(0, 0));  // below alpha 0
}

TEST(LegendTexture, ColourTableCountChecks)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    ExpectAssert([&] { legend->SetNumLevelColors(65001); },
                 "iNumLevels > 0 && iNumLevels <= KR_LEGEND_MAX_NUM_CONTINOUS_LEVELS");
    // Zero is a valid request that frees the legend and succeeds, although the condition checked
    // for other counts demands more than zero.
    EXPECT_TRUE(legend->SetNumLevelColors(0));
    EXPECT_TRUE(legend->IsFreed());
    ExpectAssert([&] { legend->SetNumGeneratedTextureLevels(-2); }, "iNumLevels > 0");
}

// Contiguous values take a blockwise fast path; an identity index list maps
// the same values one by one. Both must agree on values in, at and around
// the range, undefined ones and NaN.
TEST(LegendTexture, ContiguousMappingMatchesValueByValueMapping)
{
    zvl::ref<KRColorLegend> legend = new KRColorLegend;
    legend->SetRange(KRRealRange(-3.0, 17.0), true);
    legend->Generate();
    std::vector<double> values;
    unsigned int seed = 99u;
    for (int i = 0; i < 4000; ++i)
    {
        // Unsigned arithmetic wraps around by definition, so the fixed seed gives the same values
        // in each run and on each platform with 32-bit int.
        seed = seed * 1664525u + 1013904223u;
        const double u = (seed >> 8) / double(1u << 24);
        // The upper 24 bits divided by 2^24 give a number from 0 up to but not including 1, so the
        // values cover -3.5 to 17.5 and pass both ends of the range. Undefined values and NaN are
        // strewn in at intervals of 97 and 89, so they turn up at changing places within a block.
        values.push_back(i % 97 == 0 ? DBL_MAX : (i % 89 == 0 ? std::nan("") : -3.5 + 21.0 * u));
    }
    // Whole blocks inside the range, and the bounds and their tolerance band.
    for (int i = 0; i < 64; ++i)
        values.push_back(-3.0 + 20.0 * i / 63.0);
    // The tolerance is relative, 3e-5 at the lower bound and 17e-5 at the upper one, so the list
    // has values at that limit, inside it, and one step of a double above 17.
    const double aEdges[] = {-3.0, 17.0, -3.0 - 3e-5, 17.0 + 17e-5, -3.0 - 2e-5, 17.0 + 1e-4, std::nextafter(17.0, 18.0)};
    for (double d : aEdges)
        values.push_back(d);
    const int n = static_cast<int>(values.size());
    std::vector<int> identity(values.size());
    for (int i = 0; i < n; ++i)
        identity[static_cast<size_t>(i)] = i;
    std::vector<unsigned short> contiguous(values.size());
    std::vector<unsigned short> indexed(values.size());
    legend->MapFringeColors(values.data(), n, nullptr, n, contiguous.data());
    legend->MapFringeColors(values.data(), n, identity.data(), n, indexed.data());
    // The list route is the reference. Neither result is compared with fixed numbers, as the edge
    // cases have their own test above.
    EXPECT_EQ(indexed, contiguous);
}

// Logarithmic rows step in log10 over N (not N - 1) samples; the level spans
// tile the row in order, in both variants.
TEST(LegendTexture, LogarithmicRowsTileTheLevels)
{
    for (bool bUniform : {false, true})
    {
        zvl::ref<KRColorLegend> legend = LevelsLegend(1.0, 1000.0, 3);
        legend->SetLogarithmic(true, true);
        // The levels are 1 to 10, 10 to 100 and 100 to 1000 on the logarithmic scale. The new
        // bound splits the middle one into 10 to 20 and 20 to 100, which makes four.
        legend->SetContourLevel(20.0);
        legend->SetForceUniformTextureLevels(bUniform);
        ASSERT_TRUE(legend->Generate()) << bUniform;
        ASSERT_EQ(4, legend->GetNumLevels());
        EXPECT_FLOAT_EQ(102.0f / 1024.0f, legend->GetLevel(0).GetFromSCoord()) << bUniform;
        for (int i = 1; i < 4; ++i)
        {
            EXPECT_EQ(legend->GetLevel(i - 1).GetToSCoord(), legend->GetLevel(i).GetFromSCoord()) << i;
            // A narrow level must still get a span of its own, since an empty one would leave its
            // values without a colour.
            EXPECT_LT(legend->GetLevel(i).GetFromSCoord(), legend->GetLevel(i).GetToSCoord()) << i;
        }
        EXPECT_FLOAT_EQ(921.0f / 1024.0f, legend->GetLevel(3).GetToSCoord()) << bUniform;
        // Values map into their level's span.
        float s = 0.0f;
        float t = 0.0f;
        legend->GetTextureCoordinates(50.0, &s, &t);
        // 50 is in level 2, 20 to 100, and has to land strictly inside its span in both variants.
        EXPECT_GT(s, legend->GetLevel(2).GetFromSCoord());
        EXPECT_LT(s, legend->GetLevel(2).GetToSCoord());
    }
}
