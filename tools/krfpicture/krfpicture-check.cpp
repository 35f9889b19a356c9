// krfpicture-check: checks a picture krfpicture wrote against what it said
// of it. Reads the PNG and tests its size; that every pixel is opaque (the
// alpha read as the file stores it); that the legend bar shows the
// fringes' bands, BANDS runs of one colour each, each colour once; that the
// model covers a good part of its projected box and draws nothing else in
// its part of the picture; and, with "fringes", that every pixel there
// shows a colour of the bar as the light darkens it (a colour c of the bar
// times a factor from 0.2 to 1). Numbers are pixels from the lower-left
// corner, as krfpicture prints them. Exit code 0 when every check holds;
// otherwise each failed check is printed and the exit code is 1.
//
//   krfpicture-check OUT.png W H  VX0  MX0 MY0 MX1 MY1  BX0 BY0 BX1 BY1  BANDS [fringes]
//
// VX0: where the model's part of the picture starts.

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

struct CheckPicture
{
    unsigned int width = 0;
    unsigned int height = 0;
    std::vector<unsigned char> rgba; // top row first, as stored

    // Pixel (x, y) counted from the lower-left corner.
    const unsigned char* At(int x, int y) const
    {
        return &rgba[(static_cast<size_t>(height - 1 - static_cast<unsigned int>(y)) * width + x) * 4];
    }
    bool Inside(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < static_cast<int>(width) && y < static_cast<int>(height);
    }
};

bool CheckReadPng(const char* pszFile, CheckPicture* pPicture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, pszFile))
        return false;
    image.format = PNG_FORMAT_RGBA;
    pPicture->width = image.width;
    pPicture->height = image.height;
    pPicture->rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pPicture->rgba.data(), 0, nullptr))
    {
        png_image_free(&image);
        return false;
    }
    return true;
}

unsigned int CheckRgb(const unsigned char* p)
{
    return (static_cast<unsigned int>(p[0]) << 16) | (static_cast<unsigned int>(p[1]) << 8) | p[2];
}

// Whether the pixel is a colour of the bar times a light factor from 0.2 to
// 1 (the headlight's ambient and diffuse parts add up to 1), within the
// rounding of both.
bool CheckOnLegend(const unsigned char* p, const std::vector<unsigned int>& bands)
{
    for (unsigned int band : bands)
    {
        const double c[3] = {static_cast<double>(band >> 16), static_cast<double>((band >> 8) & 255),
                             static_cast<double>(band & 255)};
        const double cc = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
        if (cc <= 0.0)
            continue;
        const double k = (p[0] * c[0] + p[1] * c[1] + p[2] * c[2]) / cc;
        if (k < 0.2 || k > 1.02)
            continue;
        bool bClose = true;
        for (int i = 0; i < 3; ++i)
            bClose = bClose && std::fabs(p[i] - k * c[i]) <= 3.0;
        if (bClose)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const bool bFringes = argc == 15 && std::strcmp(argv[14], "fringes") == 0;
    if (argc != 14 && !bFringes)
    {
        std::fprintf(stderr,
                     "usage: krfpicture-check OUT.png W H VX0 MX0 MY0 MX1 MY1 BX0 BY0 BX1 BY1 BANDS [fringes]\n");
        return 2;
    }
    int a[12];
    for (int i = 2; i < 14; ++i)
        a[i - 2] = std::atoi(argv[i]);
    CheckPicture picture;
    if (!CheckReadPng(argv[1], &picture))
    {
        std::fprintf(stderr, "%s: not a readable PNG picture\n", argv[1]);
        return 1;
    }
    int iFailed = 0;
    auto fail = [&iFailed](const char* pszWhat) {
        std::fprintf(stderr, "check failed: %s\n", pszWhat);
        ++iFailed;
    };
    if (picture.width != static_cast<unsigned int>(a[0]) || picture.height != static_cast<unsigned int>(a[1]))
    {
        fail("picture size");
        return 1;
    }
    // Opaque over any page: glyph edges blended into the alpha once showed
    // a halo (mended).
    long lTranslucent = 0;
    for (size_t i = 3; i < picture.rgba.size(); i += 4)
        lTranslucent += picture.rgba[i] != 255 ? 1 : 0;
    if (lTranslucent != 0)
        fail("every pixel opaque");
    const int vx0 = a[2];
    const int mx0 = a[3], my0 = a[4], mx1 = a[5], my1 = a[6];
    const int bx0 = a[7], by0 = a[8], bx1 = a[9], by1 = a[10];
    const int iBands = a[11];
    if (!picture.Inside(bx0, by0) || !picture.Inside(bx1 - 1, by1 - 1) || bx1 - bx0 < 4 || by1 - by0 < 2 * iBands ||
        iBands < 2)
    {
        fail("legend bar inside the picture, two rows a band at least");
        return 1;
    }

    // The bar inside its outline (a row at each end): runs of one colour,
    // as many as the bands, no colour twice. (Their heights follow the
    // legend's texture coordinates, which give its colour stops' levels
    // spans of their own: not all bands cover the same values.)
    const int iColumn = (bx0 + bx1) / 2;
    std::vector<unsigned int> bands;
    for (int y = by0 + 1; y < by1 - 1; ++y)
    {
        const unsigned int rgb = CheckRgb(picture.At(iColumn, y));
        if (bands.empty() || bands.back() != rgb)
            bands.push_back(rgb);
    }
    if (static_cast<int>(bands.size()) != iBands)
        fail("legend bar shows as many bands as the fringes");
    if (std::set<unsigned int>(bands.begin(), bands.end()).size() != bands.size())
        fail("each band colour once");

    // The model: in its part of the picture, inside its projected box only.
    const int iLegendRight = vx0;
    // The background is what the top-right corner shows.
    const unsigned int background =
            CheckRgb(picture.At(static_cast<int>(picture.width) - 1, static_cast<int>(picture.height) - 1));
    long lInside = 0;
    long lOutside = 0;
    long lOffLegend = 0;
    for (int y = 0; y < static_cast<int>(picture.height); ++y)
    {
        for (int x = iLegendRight; x < static_cast<int>(picture.width); ++x)
        {
            const unsigned char* p = picture.At(x, y);
            if (CheckRgb(p) == background)
                continue;
            if (x >= mx0 - 2 && x <= mx1 + 2 && y >= my0 - 2 && y <= my1 + 2)
                ++lInside;
            else
                ++lOutside;
            if (bFringes && !CheckOnLegend(p, bands))
                ++lOffLegend;
        }
    }
    const long lBoxArea = static_cast<long>(mx1 - mx0) * (my1 - my0);
    if (lBoxArea <= 0 || lInside * 5 < lBoxArea)
        fail("model covers a fifth of its projected box");
    if (lOutside != 0)
        fail("nothing drawn outside the model's projected box");
    if (lOffLegend != 0)
        fail("every model pixel shows a colour of the legend");
    std::printf("%s: %ux%u, %ld pixels not opaque, legend bar %zu bands, model %ld pixels in a box of %ld, %ld outside, "
                "%ld off the legend\n",
                argv[1], picture.width, picture.height, lTranslucent, bands.size(), lInside, lBoxArea, lOutside,
                lOffLegend);
    return iFailed ? 1 : 0;
}
