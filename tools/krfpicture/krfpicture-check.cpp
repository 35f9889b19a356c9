// krfpicture-check: checks a picture krfpicture wrote against what it said
// of it. Reads the PNG and tests its size, the legend bar's ends against the
// legend's colours at the ends of its range (and that the bar shades through
// several colours), and that the model covers a good part of its projected
// box and draws nothing outside it. Numbers are pixels from the lower-left
// corner, as krfpicture prints them. Exit code 0 when every check holds;
// otherwise each failed check is printed and the exit code is 1.
//
//   krfpicture-check OUT.png W H  MX0 MY0 MX1 MY1  BX0 BY0 BX1 BY1  R G B  R G B

#include <png.h>

#include <cstdio>
#include <cstdlib>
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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 18)
    {
        std::fprintf(stderr, "usage: krfpicture-check OUT.png W H MX0 MY0 MX1 MY1 BX0 BY0 BX1 BY1 R G B R G B\n");
        return 2;
    }
    int a[17];
    for (int i = 2; i < argc; ++i)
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
    const int mx0 = a[2], my0 = a[3], mx1 = a[4], my1 = a[5];
    const int bx0 = a[6], by0 = a[7], bx1 = a[8], by1 = a[9];
    if (!picture.Inside(bx0, by0) || !picture.Inside(bx1 - 1, by1 - 1) || bx1 - bx0 < 4 || by1 - by0 < 10)
    {
        fail("legend bar inside the picture");
        return 1;
    }

    // The bar: its lowest row inside the outline shows the minimum's colour,
    // its highest the maximum's (a smooth legend moves a few units a row,
    // hence the tolerance), and it shades through several colours between.
    const int iColumn = (bx0 + bx1) / 2;
    auto same = [](const unsigned char* p, const int* rgb) { return p[0] == rgb[0] && p[1] == rgb[1] && p[2] == rgb[2]; };
    auto near = [](const unsigned char* p, const int* rgb) {
        return std::abs(p[0] - rgb[0]) <= 16 && std::abs(p[1] - rgb[1]) <= 16 && std::abs(p[2] - rgb[2]) <= 16;
    };
    if (!near(picture.At(iColumn, by0 + 1), a + 10))
        fail("legend bar bottom shows the minimum colour");
    if (!near(picture.At(iColumn, by1 - 2), a + 13))
        fail("legend bar top shows the maximum colour");
    if (near(picture.At(iColumn, by0 + 1), a + 13) || near(picture.At(iColumn, by1 - 2), a + 10))
        fail("legend bar ends differ");
    std::set<unsigned int> colors;
    for (int y = by0 + 1; y < by1 - 1; ++y)
    {
        const unsigned char* p = picture.At(iColumn, y);
        colors.insert((p[0] << 16) | (p[1] << 8) | p[2]);
    }
    if (colors.size() < 5)
        fail("legend bar shades through at least 5 colours");

    // The model: right of the legend, inside its projected box only.
    const int iLegendRight = bx1 + static_cast<int>(picture.width) / 8;
    // The background is what the top-right corner shows.
    const unsigned char* pBackground = picture.At(static_cast<int>(picture.width) - 1, static_cast<int>(picture.height) - 1);
    const int aiBackground[3] = {pBackground[0], pBackground[1], pBackground[2]};
    long lInside = 0;
    long lOutside = 0;
    for (int y = 0; y < static_cast<int>(picture.height); ++y)
    {
        for (int x = iLegendRight; x < static_cast<int>(picture.width); ++x)
        {
            const unsigned char* p = picture.At(x, y);
            if (same(p, aiBackground))
                continue;
            if (x >= mx0 - 2 && x <= mx1 + 2 && y >= my0 - 2 && y <= my1 + 2)
                ++lInside;
            else
                ++lOutside;
        }
    }
    const long lBoxArea = static_cast<long>(mx1 - mx0) * (my1 - my0);
    if (lBoxArea <= 0 || lInside * 5 < lBoxArea)
        fail("model covers a fifth of its projected box");
    if (lOutside != 0)
        fail("nothing drawn outside the model's projected box");
    std::printf("%s: %ux%u, legend bar %zu colours, model %ld pixels in a box of %ld, %ld outside\n", argv[1],
                picture.width, picture.height, colors.size(), lInside, lBoxArea, lOutside);
    return iFailed ? 1 : 0;
}
